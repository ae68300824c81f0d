// Starts a program and ends it once its window shows a recorded image: the time from the start of the
// process to its first painted frame with that content, for programs that do not end by themselves there
// (the wizard on page 1 with the catalogue). A program that ends by itself with status 0 first (the bare
// window) simply ends the wait.
//   bench_startup_shown --record FILE CLASS -- COMMAND...     waits until the window is still for 3 s
//                                                            and records what it shows
//   bench_startup_shown [--reference FILE] CLASS -- COMMAND...
// The window is read each time the X server reports something drawn on it (DAMAGE), never on a timer.
// The child's peak resident memory goes to standard error.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// Pixels that may differ from the recording: a text caret or a hover may blink, the catalogue may not be
// missing.
constexpr long kMaxDifferingPixels = 200;

struct Shot {
  int width = 0;
  int height = 0;
  std::vector<unsigned> pixels;
};

bool Capture(Display* display, Window window, Shot& shot) {
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(display, window, &attributes) == 0) return false;
  XImage* image = XGetImage(display, window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
  if (!image) return false;
  shot.width = attributes.width;
  shot.height = attributes.height;
  shot.pixels.resize(static_cast<std::size_t>(shot.width) * shot.height);
  // Read straight from the 32-bit rows where the server gives them (Xvfb at depth 24 does): the waiting
  // must take as little of the processor as it can from the program it times.
  for (int y = 0; y < shot.height; ++y) {
    unsigned* row = &shot.pixels[static_cast<std::size_t>(y) * shot.width];
    if (image->bits_per_pixel == 32) {
      std::memcpy(row, image->data + static_cast<std::ptrdiff_t>(y) * image->bytes_per_line,
                  static_cast<std::size_t>(shot.width) * 4);
      for (int x = 0; x < shot.width; ++x) row[x] &= 0xFFFFFFu;
    } else {
      for (int x = 0; x < shot.width; ++x) row[x] = XGetPixel(image, x, y) & 0xFFFFFFu;
    }
  }
  XDestroyImage(image);
  return true;
}

// A window of the run before may still be listed while the server destroys it; asking for it then is no
// reason to end (Xlib's default handler exits).
int IgnoreError(Display*, XErrorEvent*) {
  return 0;
}

long Differing(const Shot& a, const Shot& b) {
  if (a.width != b.width || a.height != b.height) return -1;
  long count = 0;
  for (std::size_t i = 0; i < a.pixels.size(); ++i) count += a.pixels[i] != b.pixels[i];
  return count;
}

int Finish(pid_t child, bool kill, int code) {
  if (kill) ::kill(child, SIGKILL);
  int status = 0;
  rusage usage{};
  wait4(child, &status, 0, &usage);
  std::fprintf(stderr, "peak resident memory: %ld KiB\n", usage.ru_maxrss);
  return code;
}

bool HasClass(Display* display, Window window, const std::string& className) {
  XClassHint hint{};
  if (XGetClassHint(display, window, &hint) == 0) return false;
  const bool match =
      (hint.res_class && className == hint.res_class) || (hint.res_name && className == hint.res_name);
  if (hint.res_class) XFree(hint.res_class);
  if (hint.res_name) XFree(hint.res_name);
  return match;
}

}  // namespace

int main(int argc, char** argv) {
  std::string record, reference;
  int i = 1;
  for (; i + 1 < argc && argv[i][0] == '-' && std::strcmp(argv[i], "--") != 0; i += 2) {
    if (std::strcmp(argv[i], "--record") == 0) record = argv[i + 1];
    if (std::strcmp(argv[i], "--reference") == 0) reference = argv[i + 1];
  }
  if (i + 2 >= argc || std::strcmp(argv[i + 1], "--") != 0) {
    std::fprintf(stderr,
                 "usage: bench_startup_shown [--record FILE | --reference FILE] CLASS -- COMMAND...\n");
    return 2;
  }
  const std::string className = argv[i];
  Shot wanted;
  if (!reference.empty()) {
    std::ifstream in(reference, std::ios::binary);
    in.read(reinterpret_cast<char*>(&wanted.width), sizeof wanted.width);
    in.read(reinterpret_cast<char*>(&wanted.height), sizeof wanted.height);
    wanted.pixels.resize(static_cast<std::size_t>(wanted.width) * wanted.height);
    in.read(reinterpret_cast<char*>(wanted.pixels.data()),
            static_cast<std::streamsize>(wanted.pixels.size() * 4));
    if (!in) return std::fprintf(stderr, "cannot read %s\n", reference.c_str()), 1;
  }
  Display* display = XOpenDisplay(nullptr);
  if (!display) return std::fprintf(stderr, "no X display\n"), 1;
  XSetErrorHandler(IgnoreError);
  int damageEvents = 0, damageErrors = 0;
  if (XDamageQueryExtension(display, &damageEvents, &damageErrors) == 0)
    return std::fprintf(stderr, "the X server has no DAMAGE extension\n"), 1;
  // Told of each window mapped from now on, before the program starts.
  XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
  XSync(display, False);

  pid_t child = 0;
  if (posix_spawnp(&child, argv[i + 2], nullptr, nullptr, argv + i + 2, environ) != 0) return 1;
  const int exited = static_cast<int>(syscall(SYS_pidfd_open, child, 0));
  if (exited < 0) return Finish(child, true, 1);
  const auto deadline = Clock::now() + std::chrono::seconds(30);
  Window window = 0;
  Damage damage = 0;
  bool drawn = false;
  Shot last;
  auto stillSince = Clock::now();
  // The window is read only when the server says something was drawn on it: reading it over and over
  // would take a processor and the server's time from the program being timed.
  while (Clock::now() < deadline) {
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type == MapNotify && window == 0 && HasClass(display, event.xmap.window, className)) {
        window = event.xmap.window;
        damage = XDamageCreate(display, window, XDamageReportNonEmpty);
        drawn = true;
      } else if (event.type == damageEvents + XDamageNotify) {
        drawn = true;
      }
    }
    Shot now;
    if (drawn) {
      drawn = false;
      // Cleared before the window is read, so drawing after this read is told again.
      XDamageSubtract(display, damage, None, None);
      if (Capture(display, window, now)) {
        if (!reference.empty()) {
          const long differing = Differing(now, wanted);
          if (differing >= 0 && differing <= kMaxDifferingPixels) return Finish(child, true, 0);
        } else if (!record.empty() && Differing(now, last) != 0) {
          stillSince = Clock::now();
          last = std::move(now);
        }
      }
    }
    if (!record.empty() && !last.pixels.empty() && Clock::now() - stillSince > std::chrono::seconds(3)) {
      std::ofstream out(record, std::ios::binary);
      out.write(reinterpret_cast<const char*>(&last.width), sizeof last.width);
      out.write(reinterpret_cast<const char*>(&last.height), sizeof last.height);
      out.write(reinterpret_cast<const char*>(last.pixels.data()),
                static_cast<std::streamsize>(last.pixels.size() * 4));
      return Finish(child, true, out ? 0 : 1);
    }
    XFlush(display);
    pollfd waits[2] = {{ConnectionNumber(display), POLLIN, 0}, {exited, POLLIN, 0}};
    poll(waits, 2, 100);
    int status = 0;
    if (waitpid(child, &status, WNOHANG) == child) {
      if (WIFEXITED(status) && WEXITSTATUS(status) == 0 && record.empty() && reference.empty()) return 0;
      std::fprintf(stderr, "the program ended (status %d) before its window showed the recorded image\n",
                   status);
      return 1;
    }
  }
  std::fprintf(stderr, "the window did not show the recorded image within 30 s\n");
  return Finish(child, true, 1);
}
