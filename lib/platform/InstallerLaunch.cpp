#include "platform/InstallerLaunch.h"

#include <fcntl.h>
#include <gio/gio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

namespace platform {

bool IsExecutableImage(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char head[4] = {};
  const ssize_t length = read(fd, head, sizeof head);
  close(fd);
  if (length >= 4 && std::memcmp(head,
                                 "\x7f"
                                 "ELF",
                                 4) == 0)
    return true;
  return length >= 2 && head[0] == '#' && head[1] == '!';
}

bool AddOwnerExecute(const std::string& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return false;
  return (info.st_mode & S_IXUSR) != 0 || chmod(path.c_str(), (info.st_mode & 07777) | S_IXUSR) == 0;
}

bool StartDetachedProgram(const std::string& path, const std::string& workingFolder) {
  gchar* argv[] = {const_cast<gchar*>(path.c_str()), nullptr};
  GError* error = nullptr;
  // Without G_SPAWN_DO_NOT_REAP_CHILD GLib forks twice and reaps the intermediate child itself; it also
  // closes every descriptor but the standard three, so the installer does not inherit the wizard's lock.
  const gboolean started =
      g_spawn_async(workingFolder.c_str(), argv, nullptr, G_SPAWN_DEFAULT, nullptr, nullptr, nullptr, &error);
  g_clear_error(&error);
  return started != FALSE;
}

}  // namespace platform
