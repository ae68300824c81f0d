#pragma once

#include <functional>

namespace install {

// Where a download or an extraction reports how far it has come, as curl's progress callback does: it is
// called on the working thread with the percentage done (1 to 100, or 0 while there is none to show yet)
// and is asked even when nothing moved, so that it can stop the work at any time by returning false.
using ProgressSink = std::function<bool(int percent)>;

}  // namespace install
