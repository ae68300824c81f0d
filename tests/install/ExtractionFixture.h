#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/TempFolder.h"

namespace testarchive {

// What a stand-in main window received from one extraction worker.
struct ExtractionOutcome {
  std::vector<unsigned> messages;
  std::vector<int> percents;  // of the MSG_EXTRACT_PROGRESS messages, in order
};

// A download folder and, beside it, the folder the process works from during the test: every extraction
// must land in the download folder whatever the current folder is, and nothing may appear beside it. The
// process stays in the C locale throughout, as a user's session may be.
class ExtractionTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Starts the extraction worker on `archive` into the download folder, with a stand-in main window on
  // this thread showing the install page, and handles its messages until the worker has ended.
  // `onProgress` runs on this thread for each progress message, while the worker waits.
  ExtractionOutcome Extract(const std::filesystem::path& archive,
                            const std::function<void(int percent)>& onProgress = {});

  std::filesystem::path root() const { return root_.path(); }
  std::filesystem::path download_;
  std::filesystem::path elsewhere_;

 private:
  support::TempFolder root_;
  std::filesystem::path previousFolder_;
};

}  // namespace testarchive
