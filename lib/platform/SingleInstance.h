#pragma once

#include <functional>
#include <memory>
#include <string>

typedef struct _GSocketService GSocketService;

namespace platform {

// Drops the reference an owning handle holds on a GLib object.
struct GObjectUnref {
  void operator()(void* object) const;
};

// One wizard per user session. The first instance holds an exclusive lock on a file in the user's runtime
// folder for the life of the process and listens on a Unix socket beside it; a later instance finds the
// lock taken and can ask the first one, through the socket, to present its window.
class SingleInstance {
 public:
  // `name` names the lock file and the socket ("<name>.lock", "<name>.sock"). `runtimeDir` is the folder
  // for both; empty means $XDG_RUNTIME_DIR, else a private per-user folder under the temporary folder.
  explicit SingleInstance(const std::string& name, std::string runtimeDir = {});
  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  // True for the instance that holds the lock. An instance that could not even make its folder or lock
  // file counts as the first: a broken runtime folder must not keep the wizard from starting.
  bool IsFirst() const { return m_first; }

  // Second instance: asks the first to present its window, passing the activation token of this start
  // (empty for none; an invalid one is not sent) so the desktop lets that window take the focus. Waits
  // for a busy first instance a second or two at most; false when it could not be reached by then.
  bool AskFirstToPresent(const std::string& activationToken = {}) const;

  // Called with the token a request carried: empty when it had none, or one that is not a valid token.
  using PresentHandler = std::function<void(const std::string& activationToken)>;
  // First instance: from now on, a request of another instance of this user calls onPresent on the
  // thread that runs the default GLib main context.
  void OnPresentRequest(PresentHandler onPresent);

 private:
  std::string m_socketPath;
  int m_lockFd = -1;
  bool m_first = true;
  // Shared with the requests being read, which outlive this object by their bounded read at most.
  std::shared_ptr<PresentHandler> m_onPresent;
  std::unique_ptr<GSocketService, GObjectUnref> m_service;
};

// The folder for per-session files: $XDG_RUNTIME_DIR when it is set and ours, else
// "<tmp>/<prefix>-<uid>" made with mode 0700 and checked to be a real folder owned by this user.
// Empty when no such folder can be had.
std::string PrivateRuntimeDir(const std::string& prefix);

}  // namespace platform
