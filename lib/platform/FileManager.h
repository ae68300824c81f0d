#pragma once

#include <string>

namespace platform {

// Asks the file manager on the session bus (org.freedesktop.FileManager1.ShowItems, no startup id) to
// show the file at `fileUri` selected in its folder. Blocks until it answers, at most a few seconds,
// which leaves a file manager that the bus starts first time to answer; false when none answered.
bool ShowInFileManager(const std::string& fileUri);

}  // namespace platform
