#include "platform/SingleInstance.h"

#include <fcntl.h>
#include <gio/gio.h>
#include <gio/gunixsocketaddress.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>

#include "platform/ActivationToken.h"
#include "platform/PresentMessage.h"

namespace platform {
namespace {

bool IsPrivateFolderOfUser(const std::string& path) {
  struct stat info {};
  return lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == getuid() &&
         (info.st_mode & 0077) == 0;
}

// The message of a request is the activation token and a line end. It comes from another process, so
// it is read without blocking the main loop, into a bounded buffer, for a bounded time.
constexpr guint kReadBoundSeconds = 2;
// How long a second instance waits for the first to take its request.
constexpr time_t kRequestBoundSeconds = 1;

// Owning handles for what is made here, so that every path frees it.
template <class T>
using GObjectHandle = std::unique_ptr<T, GObjectUnref>;
struct GErrorFree {
  void operator()(GError* error) const { g_error_free(error); }
};

// One request being read. It owns its connection, its cancellable and its read timeout; while a read is
// in flight the read owns the request, and whoever takes it back last frees it.
struct PendingRequest {
  PendingRequest(const PendingRequest&) = delete;
  PendingRequest& operator=(const PendingRequest&) = delete;
  PendingRequest(std::weak_ptr<SingleInstance::PresentHandler> handler, GSocketConnection* connection)
      : onPresent(std::move(handler)),
        connection(G_SOCKET_CONNECTION(g_object_ref(connection))),
        cancellable(g_cancellable_new()) {}
  ~PendingRequest() {
    if (timeout != 0) g_source_remove(timeout);
  }

  std::weak_ptr<SingleInstance::PresentHandler> onPresent;
  GObjectHandle<GSocketConnection> connection;
  GObjectHandle<GCancellable> cancellable;
  guint timeout = 0;
  PresentMessage message;
};

// The window comes forward for any request of this user; only the token depends on the message.
void Finish(std::unique_ptr<PendingRequest> request, bool whole) {
  if (request->timeout != 0) g_source_remove(std::exchange(request->timeout, 0));
  const std::string token = whole ? request->message.Token() : std::string();
  if (const auto onPresent = request->onPresent.lock(); onPresent && *onPresent) (*onPresent)(token);
}

gboolean OnReadTimeout(gpointer data) {
  auto* request = static_cast<PendingRequest*>(data);
  request->timeout = 0;
  g_cancellable_cancel(request->cancellable.get());
  return G_SOURCE_REMOVE;
}

void ReadMore(std::unique_ptr<PendingRequest> request);

void OnRead(GObject* stream, GAsyncResult* result, gpointer data) {
  std::unique_ptr<PendingRequest> request(static_cast<PendingRequest*>(data));
  GError* error = nullptr;
  const gssize read = g_input_stream_read_finish(G_INPUT_STREAM(stream), result, &error);
  const std::unique_ptr<GError, GErrorFree> failure(error);
  if (read < 0) {
    Finish(std::move(request), false);
  } else if (request->message.Add(static_cast<std::size_t>(read))) {
    Finish(std::move(request), true);
  } else {
    ReadMore(std::move(request));
  }
}

void ReadMore(std::unique_ptr<PendingRequest> request) {
  GInputStream* input = g_io_stream_get_input_stream(G_IO_STREAM(request->connection.get()));
  PendingRequest& reading = *request;
  g_input_stream_read_async(input, reading.message.Room(), reading.message.RoomLeft(), G_PRIORITY_DEFAULT,
                            reading.cancellable.get(), OnRead, request.release());
}

gboolean OnIncoming(GSocketService*, GSocketConnection* connection, GObject*, gpointer self) {
  GSocket* socket = g_socket_connection_get_socket(connection);
  const GObjectHandle<GCredentials> peer(g_socket_get_credentials(socket, nullptr));
  const bool sameUser = peer != nullptr && g_credentials_get_unix_user(peer.get(), nullptr) == getuid();
  const auto& onPresent = *static_cast<std::shared_ptr<SingleInstance::PresentHandler>*>(self);
  if (!sameUser || !onPresent) return TRUE;
  auto request = std::make_unique<PendingRequest>(onPresent, connection);
  request->timeout = g_timeout_add_seconds(kReadBoundSeconds, OnReadTimeout, request.get());
  ReadMore(std::move(request));
  return TRUE;
}

}  // namespace

void GObjectUnref::operator()(void* object) const {
  g_object_unref(object);
}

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
    g_signal_handlers_disconnect_by_data(m_service.get(), &m_onPresent);
    g_socket_service_stop(m_service.get());
  }
  // The lock goes with the process; closing it earlier would let a new wizard start beside this one.
}

bool SingleInstance::AskFirstToPresent(const std::string& activationToken) const {
  if (m_socketPath.empty() || m_socketPath.size() >= sizeof(sockaddr_un::sun_path)) return false;
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  // A first instance too busy to take connections (its run report at exit, say) fills its queue, and a
  // connect would wait for room there without end; the send timeout bounds that wait and the write.
  const timeval bound{kRequestBoundSeconds, 0};
  setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &bound, sizeof(bound));
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, m_socketPath.c_str(), m_socketPath.size() + 1);
  bool reached = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
  if (reached) {
    const std::string message =
        (IsValidActivationToken(activationToken) ? activationToken : std::string()) + "\n";
    reached = send(fd, message.data(), message.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(message.size());
  }
  close(fd);
  return reached;
}

void SingleInstance::OnPresentRequest(PresentHandler onPresent) {
  m_onPresent = std::make_shared<PresentHandler>(std::move(onPresent));
  if (m_service != nullptr || m_lockFd < 0 || !m_first) return;
  // A socket left behind by a wizard that ended is stale: the lock proves nobody listens on it.
  unlink(m_socketPath.c_str());
  const GObjectHandle<GSocketAddress> address(g_unix_socket_address_new(m_socketPath.c_str()));
  m_service.reset(g_socket_service_new());
  if (g_socket_listener_add_address(G_SOCKET_LISTENER(m_service.get()), address.get(), G_SOCKET_TYPE_STREAM,
                                    G_SOCKET_PROTOCOL_DEFAULT, nullptr, nullptr, nullptr) == FALSE) {
    m_service.reset();
    return;
  }
  g_signal_connect(m_service.get(), "incoming", G_CALLBACK(OnIncoming), &m_onPresent);
  g_socket_service_start(m_service.get());
}

}  // namespace platform
