#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "ui/WindowImplBase.h"
#include "ui/headless/HeadlessHost.h"

namespace uitest {

// Colours of the test skin's images; every image is one flat colour so pixels tell which one was drawn.
constexpr std::uint32_t kNormal = 0xffc00000;
constexpr std::uint32_t kHot = 0xff00c000;
constexpr std::uint32_t kPushed = 0xff0000c0;
constexpr std::uint32_t kDisabled = 0xff808080;
constexpr std::uint32_t kNormal150 = 0xffc0c000;
constexpr std::uint32_t kFore = 0xff00c0c0;
constexpr std::uint32_t kFrameBorder = 0xff101010;
constexpr std::uint32_t kFrameFill = 0xfff0f0f0;

// A PNG of one colour, drawn with cairo.
std::string SolidPng(int width, int height, std::uint32_t argb);
// A PNG with a border of borderWidth pixels in one colour around a fill of another.
std::string FramedPng(int width, int height, int borderWidth, std::uint32_t border, std::uint32_t fill);
// A PNG of single pixels alternating between two colours in both directions, like a chessboard's squares.
std::string CheckerboardPng(int width, int height, std::uint32_t first, std::uint32_t second);
// A zip archive in memory with the given (name, bytes) entries.
std::string MakeZip(const std::vector<std::pair<std::string, std::string>>& entries);

// The test skin: "Skin.xml" with every control kind, and its images at 100 % (and some at 150 %).
std::string SkinZip();
// Installs SkinZip as the resource zip.
void UseTestSkin();

// Where a test writes its artefacts: $WIZARD_TEST_OUTPUT, else the temporary folder.
std::string OutputPath(const std::string& name);

// A window built from a layout of the skin that records what reaches it.
class TestWindow : public ui::WindowImplBase {
 public:
  explicit TestWindow(std::string skinFile = "Skin.xml") : skinFile_(std::move(skinFile)) {}

  std::string GetWindowClassName() const override { return "Test-Window"; }
  std::string GetSkinFile() override { return skinFile_; }
  void InitWindow() override { ++initCount; }
  std::intptr_t HandleCustomMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam,
                                    bool& handled) override;
  void Notify(ui::TNotifyUI& msg) override;

  struct Message {
    unsigned message;
    std::uintptr_t wParam;
    std::intptr_t lParam;
  };
  std::vector<Message> messages;
  std::vector<std::pair<std::string, ui::CControlUI*>> notifications;
  int initCount = 0;
  // Runs inside HandleCustomMessage; returns true to mark the message handled.
  std::function<bool(const Message&)> onMessage;
  std::function<void(ui::TNotifyUI&)> onNotify;

  int Count(unsigned message) const;

 private:
  std::string skinFile_;
};

// Installs a fresh headless host and the test skin for each test.
class HeadlessTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  ui::HeadlessHost& Host() { return *host_; }
  // A created window of the skin, or a failed test.
  std::unique_ptr<TestWindow> Open(const std::string& skinFile = "Skin.xml");

  ui::HeadlessHost* host_ = nullptr;
};

// A HeadlessTest with the skin's window open from the start.
class OpenWindowTest : public HeadlessTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  std::unique_ptr<TestWindow> window_;
};

}  // namespace uitest
