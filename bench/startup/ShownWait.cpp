// Starts a program and ends it once its window shows a recorded image: the time from the start of the
// process to its first painted frame with that content, for programs that do not end by themselves there
// (the wizard on page 1 with the catalogue). A program that ends by itself with status 0 first (the bare
// window) simply ends the wait.
//   bench_startup_shown --record FILE CLASS -- COMMAND...     waits until the window is still for 3 s
//                                                            and records what it shows
//   bench_startup_shown [--reference FILE] CLASS -- COMMAND...
// The window is read each time the X server reports something drawn on it (DAMAGE), never on a timer,
// into memory shared with the X server (MIT-SHM).
// The child's peak resident memory goes to standard error.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ipc.h>
#include <sys/resource.h>
#include <sys/shm.h>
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

// The window is read into one segment shared with the X server and made before the program starts, where
// a fresh buffer for each read (and a copy of it) faulted in megabytes of new pages every time, while the
// program being timed started beside it.
class WindowReader {
 public:
  // Room for a window of bytes (4 a pixel).
  WindowReader(Display* display, std::size_t bytes) : display_(display) {
    if (bytes == 0) return;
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
  // A recording may be of any size the screen holds; a reference is read at its own size; a run with
  // nothing to compare (the bare window, which ends itself) is never read.
  Screen* screen = DefaultScreenOfDisplay(display);
  const std::size_t readBytes =
      !record.empty()      ? static_cast<std::size_t>(WidthOfScreen(screen)) * HeightOfScreen(screen) * 4
      : !reference.empty() ? wanted.pixels.size() * 4
                           : 0;
  WindowReader reader(display, readBytes);
  if (readBytes > 0 && !reader.Ready())
    return std::fprintf(stderr, "the X server cannot share memory (MIT-SHM)\n"), 1;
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
  Shot last;  // recording: what the window showed when it last changed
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
    if (drawn && reader.Ready()) {
      drawn = false;
      // Cleared before the window is read, so drawing after this read is told again.
      XDamageSubtract(display, damage, None, None);
      int width = 0, height = 0;
      if (const unsigned* pixels = reader.Read(window, width, height)) {
        if (!reference.empty()) {
          const long differing = Differing(pixels, width, height, wanted);
          if (differing >= 0 && differing <= kMaxDifferingPixels) return Finish(child, true, 0);
        } else if (!record.empty() && Differing(pixels, width, height, last) != 0) {
          stillSince = Clock::now();
          last.width = width;
          last.height = height;
          last.pixels.resize(static_cast<std::size_t>(width) * height);
          for (std::size_t p = 0; p < last.pixels.size(); ++p) last.pixels[p] = pixels[p] & 0xFFFFFFu;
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
