/*
 * Asks the kernel for an interface's permanent hardware address through the ethtool ioctl, sent on
 * a short-lived datagram socket. The request mirrors the kernel's header and gives fixed room for
 * the answer. The socket closes itself on every return path.
 */
#include "platform/PermanentAddress.h"

#include <linux/ethtool.h>
#include <linux/sockios.h>
#include <net/if.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>

namespace platform {
namespace {

// Room for the longest hardware address a driver may report (MAX_ADDR_LEN in the kernel).
constexpr std::size_t kMaxPermanentAddressBytes = 32;

// The kernel's request header followed by room for the answer; its flexible array cannot be embedded.
struct PermanentAddressRequest {
  std::uint32_t cmd;
  std::uint32_t size;
  std::uint8_t data[kMaxPermanentAddressBytes];
};
// These checks keep the ioctl reading size and data at the offsets the kernel struct uses.
static_assert(offsetof(PermanentAddressRequest, size) == offsetof(ethtool_perm_addr, size));
static_assert(offsetof(PermanentAddressRequest, data) == offsetof(ethtool_perm_addr, data));

class Socket {
 public:
  Socket() : descriptor_(socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0)) {}
  ~Socket() {
    if (descriptor_ >= 0) close(descriptor_);
  }
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;
  int get() const { return descriptor_; }

 private:
  int descriptor_;
};

}  // namespace

std::vector<std::uint8_t> QueryPermanentAddress(const std::string& interfaceName) {
  // A name of IFNAMSIZ bytes or more would leave no room in ifr_name for the terminator, which the
  // zeroed ifreq supplies.
  if (interfaceName.empty() || interfaceName.size() >= IFNAMSIZ) return {};
  Socket socket;
  if (socket.get() < 0) return {};

  PermanentAddressRequest request{};
  request.cmd = ETHTOOL_GPERMADDR;
  // size goes in as the room in data and comes back as the address length the driver reports.
  request.size = kMaxPermanentAddressBytes;
  ifreq interfaceRequest{};
  std::memcpy(interfaceRequest.ifr_name, interfaceName.data(), interfaceName.size());
  interfaceRequest.ifr_data = reinterpret_cast<char*>(&request);
  if (ioctl(socket.get(), SIOCETHTOOL, &interfaceRequest) != 0) return {};
  // This check keeps the copy below inside data even if a larger length comes back.
  if (request.size > kMaxPermanentAddressBytes) return {};
  return std::vector<std::uint8_t>(request.data, request.data + request.size);
}

}  // namespace platform
