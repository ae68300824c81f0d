#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ui/WindowImplBase.h"
#include "ui/headless/HeadlessHost.h"

// The windows of the embedded skin, each put into one fixed state, so that renderings of them can be kept
// as artefacts and compared with references.

class SkinWindow : public ui::WindowImplBase {
 public:
  explicit SkinWindow(std::string file) : file_(std::move(file)) {}
  std::string GetWindowClassName() const override { return "SkinLayoutTest"; }
  std::string GetSkinFile() override { return file_; }

 private:
  std::string file_;
};

// A headless host with the embedded skin loaded and room for the main window at 150 %.
class SkinHostTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  ui::HeadlessHost* host_ = nullptr;
};

// The monitor DPIs every window is rendered at: 100 % and 150 %.
inline constexpr int kSceneDpis[] = {96, 144};
inline constexpr int kMainWindowPages = 5;

// Gives the main window its backgrounds and a half-filled progress bar, hides the mask and shows only
// the given page (1 to 5).
void ShowMainWindowPage(SkinWindow& window, int page);
std::string MainWindowSceneName(int page, int scale);

// Page 1 as a catalogue leaves it: the versions in the combo, the first one chosen, and the hot list
// with its links beside the pages, the service button moved beside it, as the wizard fills them.
void FillCatalogue(SkinWindow& window);

struct DialogScene {
  const char* file;
  const char* text;  // the text control the caller fills
  bool cancel;       // whether the dialog has a cancel button
};
const std::vector<DialogScene>& DialogScenes();
// Fills the dialog's text with a message long enough to show its font and centring.
void FillDialog(SkinWindow& window, const DialogScene& scene);
std::string DialogSceneName(const DialogScene& scene, int scale);

// A folder under WIZARD_TEST_OUTPUT (or the temp folder), created if needed.
std::filesystem::path TestOutputFolder(const std::string& name);
