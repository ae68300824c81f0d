// The reader of the single-instance socket's message on arbitrary bytes, cut into pieces as a socket may
// deliver them: each piece is a length byte and up to that many bytes (never more than the room left),
// and the stream ends where the input does. Whatever arrives, the token is empty or a valid token, and a
// token is the message's first line exactly.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/ActivationToken.h"
#include "platform/PresentMessage.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  platform::PresentMessage message;
  std::string delivered;
  bool whole = false;
  std::size_t at = 0;
  while (!whole && at < size) {
    const std::size_t length = data[at];
    ++at;
    const std::size_t wanted = std::min(length, size - at);
    const std::size_t count = std::min(wanted, message.RoomLeft());
    std::copy_n(data + at, count, message.Room());
    delivered.append(reinterpret_cast<const char*>(data) + at, count);
    at += wanted;
    whole = message.Add(count);
  }
  if (!whole) Require(message.Add(0));

  const std::string token = message.Token();
  Require(delivered.size() <= platform::kMaxActivationTokenLength + 1);
  if (token.empty()) return 0;
  Require(platform::IsValidActivationToken(token));
  const std::string_view line = std::string_view(delivered).substr(0, delivered.find('\n'));
  Require(line == token);
  return 0;
}
