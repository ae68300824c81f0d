#pragma once

#include <locale.h>

namespace install {

// Makes the calling thread's character type UTF-8 (C.UTF-8) for the object's life, whatever the process's
// locale. libarchive converts entry names through the current character type and loses non-ASCII names
// under any other; a thread's own locale leaves the UI thread and other workers alone.
class ThreadUtf8Locale {
 public:
  ThreadUtf8Locale();
  ~ThreadUtf8Locale();
  ThreadUtf8Locale(const ThreadUtf8Locale&) = delete;
  ThreadUtf8Locale& operator=(const ThreadUtf8Locale&) = delete;

  // False when the C library has no C.UTF-8 locale; the thread then keeps its locale.
  bool active() const { return locale_ != nullptr; }

 private:
  locale_t locale_ = nullptr;
  locale_t previous_ = nullptr;
};

}  // namespace install
