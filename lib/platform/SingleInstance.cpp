#include "platform/SingleInstance.h"

#include <fcntl.h>
#include <gio/gio.h>
#include <gio/gunixsocketaddress.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace platform {
namespace {

bool IsPrivateFolderOfUser(const std::string& path) {
  struct stat info {};
  return lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == getuid() &&
         (info.st_mode & 0077) == 0;
}

// The request carries no data: any connection from this user means "come to the front".
gboolean OnIncoming(GSocketService*, GSocketConnection* connection, GObject*, gpointer self) {
  GSocket* socket = g_socket_connection_get_socket(connection);
  GCredentials* peer = g_socket_get_credentials(socket, nullptr);
  const bool sameUser = peer != nullptr && g_credentials_get_unix_user(peer, nullptr) == getuid();
  if (peer != nullptr) g_object_unref(peer);
  auto* onPresent = static_cast<std::function<void()>*>(self);
  if (sameUser && *onPresent) (*onPresent)();
  return TRUE;
}

}  // namespace

std::string PrivateRuntimeDir(const std::string& prefix) {
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime != nullptr && *runtime == '/') {
    if (IsPrivateFolderOfUser(runtime)) return runtime;
  }
  const char* tmp = std::getenv("TMPDIR");
  const std::string folder = std::string(tmp != nullptr && *tmp == '/' ? tmp : "/tmp") + "/" + prefix + "-" +
                             std::to_string(getuid());
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return {};
  // Someone else may have made it first, or left a link there: use it only when it is ours alone.
  return IsPrivateFolderOfUser(folder) ? folder : std::string();
}

SingleInstance::SingleInstance(const std::string& name, std::string runtimeDir) {
  if (runtimeDir.empty()) runtimeDir = PrivateRuntimeDir("vellicor");
  if (runtimeDir.empty()) return;
  m_socketPath = runtimeDir + "/" + name + ".sock";
  const std::string lockPath = runtimeDir + "/" + name + ".lock";
  m_lockFd = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (m_lockFd < 0) return;
  if (flock(m_lockFd, LOCK_EX | LOCK_NB) != 0) m_first = errno != EWOULDBLOCK;
}

SingleInstance::~SingleInstance() {
  if (m_service != nullptr) {
    g_socket_service_stop(m_service);
    g_object_unref(m_service);
  }
  // The lock goes with the process; closing it earlier would let a new wizard start beside this one.
}

bool SingleInstance::AskFirstToPresent() const {
  if (m_socketPath.empty() || m_socketPath.size() >= sizeof(sockaddr_un::sun_path)) return false;
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, m_socketPath.c_str(), m_socketPath.size() + 1);
  const bool reached = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
  close(fd);
  return reached;
}

void SingleInstance::OnPresentRequest(std::function<void()> onPresent) {
  m_onPresent = std::move(onPresent);
  if (m_service != nullptr || m_lockFd < 0 || !m_first) return;
  // A socket left behind by a wizard that ended is stale: the lock proves nobody listens on it.
  unlink(m_socketPath.c_str());
  GSocketAddress* address = g_unix_socket_address_new(m_socketPath.c_str());
  m_service = g_socket_service_new();
  const bool listening =
      g_socket_listener_add_address(G_SOCKET_LISTENER(m_service), address, G_SOCKET_TYPE_STREAM,
                                    G_SOCKET_PROTOCOL_DEFAULT, nullptr, nullptr, nullptr) != FALSE;
  g_object_unref(address);
  if (!listening) {
    g_object_unref(m_service);
    m_service = nullptr;
    return;
  }
  g_signal_connect(m_service, "incoming", G_CALLBACK(OnIncoming), &m_onPresent);
  g_socket_service_start(m_service);
}

}  // namespace platform
