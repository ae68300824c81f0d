#include "install/ExtractionWarmUp.h"

#include <stdlib.h>
#include <time.h>

#include "install/Cp936Text.h"
#include "install/ThreadUtf8Locale.h"

namespace install {

void LoadWhatExtractionsShare() {
  // The C library frees a locale's data and unloads a converter's module with their last user: these two
  // stay in use until the process ends.
  static const ThreadUtf8Locale utf8;
  static Cp936Decoder cp936;
  // Without TZ the C library looks at /etc/localtime again, under its lock, on every time it converts: a
  // zip's reader converts several per entry, on every thread. Named, the same zone is read once.
  setenv("TZ", ":/etc/localtime", 0);
  tzset();
}

}  // namespace install
