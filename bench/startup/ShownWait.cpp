// Tells when a program's window shows a recorded image: the end of a start-up timed from outside (the
// wizard on page 1 with the catalogue), for programs that do not end by themselves there.
//   bench_startup_shown --record FILE CLASS -- COMMAND...
//       starts the program, waits until its window of CLASS is still for 3 s and records what it shows
//   bench_startup_shown --watch SOCKET --reference FILE CLASS
//       stays, and tells each bench_startup_launch that connects to SOCKET when the window of CLASS mapped
//       after it connected shows the recorded image
// Everything a watch needs (the X connection, the reference, memory for reading the window) is made once,
// before any timed run: else each run would also time it, and the bare window, which ends by itself, would
// not pay it. The window is read each time the X server reports something drawn on it (DAMAGE), never on a
// timer, into memory shared with the X server (MIT-SHM).
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <utility>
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

// The window is read into one segment shared with the X server, every page of it touched on both sides
// before anything is timed: a fresh buffer for each read, or pages met for the first time, cost megabytes
// of page faults while the program being timed started beside it.
class WindowReader {
 public:
  // Room for a window of bytes (4 a pixel).
  WindowReader(Display* display, std::size_t bytes) : display_(display) {
    segment_.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (segment_.shmid < 0) return;
    segment_.shmaddr = static_cast<char*>(shmat(segment_.shmid, nullptr, 0));
    // Removed now, freed once both sides have let it go.
    shmctl(segment_.shmid, IPC_RMID, nullptr);
    if (segment_.shmaddr == reinterpret_cast<char*>(-1)) return;
    segment_.readOnly = False;
    bytes_ = bytes;
    attached_ = XShmAttach(display, &segment_) != 0;
    XSync(display, False);
    if (attached_) Touch();
  }
  ~WindowReader() {
    if (attached_) XShmDetach(display_, &segment_);
    if (bytes_ > 0) shmdt(segment_.shmaddr);
  }
  WindowReader(const WindowReader&) = delete;
  WindowReader& operator=(const WindowReader&) = delete;

  bool Ready() const { return attached_; }

  // The window's pixels (0xRRGGBB in 32-bit words, row after row, width apart), valid until the next read;
  // nothing when the window cannot be read.
  const unsigned* Read(Window window, int& width, int& height) {
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display_, window, &attributes) == 0) return nullptr;
    if (static_cast<std::size_t>(attributes.width) * attributes.height * 4 > bytes_) return nullptr;
    XImage* image = XShmCreateImage(
        display_, attributes.visual, static_cast<unsigned>(attributes.depth), ZPixmap, segment_.shmaddr,
        &segment_, static_cast<unsigned>(attributes.width), static_cast<unsigned>(attributes.height));
    if (!image) return nullptr;
    // The rows are read in place: Xvfb gives 32-bit pixels at depth 24 and 32, with rows 4 x width apart.
    const bool read = image->bits_per_pixel == 32 && image->bytes_per_line == attributes.width * 4 &&
                      XShmGetImage(display_, window, image, 0, 0, AllPlanes) != 0;
    image->data = nullptr;  // the segment is ours, not the image's
    XDestroyImage(image);
    if (!read) return nullptr;
    width = attributes.width;
    height = attributes.height;
    return reinterpret_cast<const unsigned*>(segment_.shmaddr);
  }

 private:
  // Reads rows of the screen into the whole segment, so the X server has written each page once.
  void Touch() {
    Screen* screen = DefaultScreenOfDisplay(display_);
    const int width = WidthOfScreen(screen);
    const int rows = std::min(HeightOfScreen(screen), static_cast<int>(bytes_ / (width * 4u)));
    if (rows > 0) {
      XImage* image = XShmCreateImage(
          display_, DefaultVisualOfScreen(screen), static_cast<unsigned>(DefaultDepthOfScreen(screen)),
          ZPixmap, segment_.shmaddr, &segment_, static_cast<unsigned>(width), static_cast<unsigned>(rows));
      if (image) {
        XShmGetImage(display_, RootWindowOfScreen(screen), image, 0, 0, AllPlanes);
        image->data = nullptr;
        XDestroyImage(image);
      }
    }
    std::memset(segment_.shmaddr, 0, bytes_);
  }

  Display* display_;
  XShmSegmentInfo segment_{};
  std::size_t bytes_ = 0;
  bool attached_ = false;
};

// A window of the run before may still be listed while the server destroys it; asking for it then is no
// reason to end (Xlib's default handler exits).
int IgnoreError(Display*, XErrorEvent*) {
  return 0;
}

// How many pixels differ between a window read and a shot; -1 when their sizes differ.
long Differing(const unsigned* pixels, int width, int height, const Shot& shot) {
  if (width != shot.width || height != shot.height) return -1;
  long count = 0;
  for (std::size_t i = 0; i < shot.pixels.size(); ++i) count += (pixels[i] & 0xFFFFFFu) != shot.pixels[i];
  return count;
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

// The first window of a class mapped from Reset on, and whether something was drawn on it since it was
// last read.
class WindowWatch {
 public:
  WindowWatch(Display* display, std::string className) : display_(display), className_(std::move(className)) {
    XDamageQueryExtension(display, &damageEvents_, &damageErrors_);
    // Told of each window mapped from now on.
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);
  }

  // Forgets the window watched and every event so far.
  void Reset() {
    if (damage_ != 0) XDamageDestroy(display_, damage_);
    XSync(display_, True);
    window_ = 0;
    damage_ = 0;
    drawn_ = false;
  }

  // Takes the events that have come; true when the window was mapped or drawn on since the last call.
  bool TakeDrawn() {
    while (XPending(display_) > 0) {
      XEvent event;
      XNextEvent(display_, &event);
      if (event.type == MapNotify && window_ == 0 && HasClass(display_, event.xmap.window, className_)) {
        window_ = event.xmap.window;
        damage_ = XDamageCreate(display_, window_, XDamageReportNonEmpty);
        drawn_ = true;
      } else if (event.type == damageEvents_ + XDamageNotify) {
        drawn_ = true;
      }
    }
    if (!drawn_) return false;
    drawn_ = false;
    // Cleared before the window is read, so drawing after this read is told again.
    XDamageSubtract(display_, damage_, None, None);
    return true;
  }

  Window window() const { return window_; }

 private:
  Display* display_;
  const std::string className_;
  int damageEvents_ = 0, damageErrors_ = 0;
  Window window_ = 0;
  Damage damage_ = 0;
  bool drawn_ = false;
};

bool ReadShot(const std::string& path, Shot& shot) {
  std::ifstream in(path, std::ios::binary);
  in.read(reinterpret_cast<char*>(&shot.width), sizeof shot.width);
  in.read(reinterpret_cast<char*>(&shot.height), sizeof shot.height);
  if (!in || shot.width <= 0 || shot.height <= 0) return false;
  shot.pixels.resize(static_cast<std::size_t>(shot.width) * shot.height);
  in.read(reinterpret_cast<char*>(shot.pixels.data()), static_cast<std::streamsize>(shot.pixels.size() * 4));
  return static_cast<bool>(in);
}

bool WriteShot(const std::string& path, const Shot& shot) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(&shot.width), sizeof shot.width);
  out.write(reinterpret_cast<const char*>(&shot.height), sizeof shot.height);
  out.write(reinterpret_cast<const char*>(shot.pixels.data()),
            static_cast<std::streamsize>(shot.pixels.size() * 4));
  return static_cast<bool>(out);
}

void WaitX(Display* display, int other, int milliseconds) {
  XFlush(display);
  pollfd waits[2] = {{ConnectionNumber(display), POLLIN, 0}, {other, POLLIN, 0}};
  poll(waits, other >= 0 ? 2 : 1, milliseconds);
}

int Record(Display* display, const std::string& path, const std::string& className, char** command) {
  Screen* screen = DefaultScreenOfDisplay(display);
  WindowReader reader(display, static_cast<std::size_t>(WidthOfScreen(screen)) * HeightOfScreen(screen) * 4);
  if (!reader.Ready()) return std::fprintf(stderr, "the X server cannot share memory (MIT-SHM)\n"), 1;
  WindowWatch watch(display, className);
  pid_t child = 0;
  if (posix_spawnp(&child, command[0], nullptr, nullptr, command, environ) != 0) return 1;
  const auto deadline = Clock::now() + std::chrono::seconds(30);
  Shot last;  // what the window showed when it last changed
  auto stillSince = Clock::now();
  int code = 1;
  while (Clock::now() < deadline) {
    int width = 0, height = 0;
    const unsigned* pixels = watch.TakeDrawn() ? reader.Read(watch.window(), width, height) : nullptr;
    if (pixels && Differing(pixels, width, height, last) != 0) {
      stillSince = Clock::now();
      last.width = width;
      last.height = height;
      last.pixels.resize(static_cast<std::size_t>(width) * height);
      for (std::size_t p = 0; p < last.pixels.size(); ++p) last.pixels[p] = pixels[p] & 0xFFFFFFu;
    }
    if (!last.pixels.empty() && Clock::now() - stillSince > std::chrono::seconds(3)) {
      code = WriteShot(path, last) ? 0 : 1;
      break;
    }
    WaitX(display, -1, 100);
  }
  if (code != 0) std::fprintf(stderr, "the window did not settle within 30 s\n");
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  return code;
}

int Listen(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) return -1;
  std::memcpy(address.sun_path, path.c_str(), path.size());
  const int listening = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
  unlink(path.c_str());
  if (listening < 0 || bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(listening, 1) != 0)
    return -1;
  return listening;
}

// One launch at a time: "r" once the watch has begun (the program may start), "s" once its window shows
// the reference. A launch that hangs up (its program ended) ends its watch.
int Watch(Display* display, const std::string& socketPath, const std::string& referencePath,
          const std::string& className) {
  Shot wanted;
  if (!ReadShot(referencePath, wanted))
    return std::fprintf(stderr, "cannot read %s\n", referencePath.c_str()), 1;
  WindowReader reader(display, wanted.pixels.size() * 4);
  if (!reader.Ready()) return std::fprintf(stderr, "the X server cannot share memory (MIT-SHM)\n"), 1;
  WindowWatch watch(display, className);
  const int listening = Listen(socketPath);
  if (listening < 0) return std::fprintf(stderr, "cannot listen on %s\n", socketPath.c_str()), 1;
  int launch = -1;
  for (;;) {
    if (launch < 0) {
      launch = accept4(listening, nullptr, nullptr, SOCK_CLOEXEC);
      if (launch < 0) continue;
      watch.Reset();
      if (send(launch, "r", 1, MSG_NOSIGNAL) != 1) close(launch), launch = -1;
      continue;
    }
    int width = 0, height = 0;
    const unsigned* pixels = watch.TakeDrawn() ? reader.Read(watch.window(), width, height) : nullptr;
    if (pixels) {
      const long differing = Differing(pixels, width, height, wanted);
      if (differing >= 0 && differing <= kMaxDifferingPixels) {
        send(launch, "s", 1, MSG_NOSIGNAL);
        close(launch);
        launch = -1;
        continue;
      }
    }
    WaitX(display, launch, -1);
    pollfd hangUp{launch, POLLIN, 0};
    if (poll(&hangUp, 1, 0) > 0) close(launch), launch = -1;
  }
}

}  // namespace

int main(int argc, char** argv) {
  const auto usage = [] {
    std::fprintf(stderr,
                 "usage: bench_startup_shown --record FILE CLASS -- COMMAND...\n"
                 "       bench_startup_shown --watch SOCKET --reference FILE CLASS\n");
    return 2;
  };
  Display* display = nullptr;
  const auto open = [&display] {
    display = XOpenDisplay(nullptr);
    if (!display) return std::fprintf(stderr, "no X display\n"), false;
    XSetErrorHandler(IgnoreError);
    int events = 0, errors = 0;
    if (XDamageQueryExtension(display, &events, &errors) == 0)
      return std::fprintf(stderr, "the X server has no DAMAGE extension\n"), false;
    return true;
  };
  if (argc >= 6 && std::strcmp(argv[1], "--record") == 0 && std::strcmp(argv[4], "--") == 0)
    return open() ? Record(display, argv[2], argv[3], argv + 5) : 1;
  if (argc == 6 && std::strcmp(argv[1], "--watch") == 0 && std::strcmp(argv[3], "--reference") == 0)
    return open() ? Watch(display, argv[2], argv[4], argv[5]) : 1;
  return usage();
}
