/*
 * Switches the thread to a C.UTF-8 character type on construction and puts the previous locale
 * back on destruction.
 */
#include "install/ThreadUtf8Locale.h"

namespace install {

ThreadUtf8Locale::ThreadUtf8Locale() : locale_(newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr)) {
  if (locale_ != nullptr) previous_ = uselocale(locale_);
}

ThreadUtf8Locale::~ThreadUtf8Locale() {
  if (locale_ == nullptr) return;
  uselocale(previous_);
  freelocale(locale_);
}

}  // namespace install
