#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include "ImageDifference.h"
#include "ReferenceImages.h"
#include "SkinScenes.h"
#include "ui/Host.h"
#include "ui/LayoutDump.h"
#include "ui/WindowCore.h"
#include "ui/controls/ControlUI.h"

namespace {

// A channel may be this far from the reference: the references' reduced precision plus a little for
// antialiasing.
constexpr int kTolerance = kReducedPrecisionError + 4;
// A few pixels beyond the tolerance pass (a glyph's edge); a moved control changes hundreds.
constexpr int kMaxDifferingPixels = 8;

bool Rebaselining() {
  const char* value = std::getenv("WIZARD_REBASELINE");
  return value != nullptr && std::string_view(value) == "1";
}

std::optional<std::vector<unsigned char>> ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

bool WriteFile(const std::filesystem::path& path, const std::vector<unsigned char>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

class SkinReferenceTest : public SkinHostTest {
 protected:
  // The rendering of a window as the references keep it.
  std::optional<RgbaImage> Rendering(const SkinWindow& window) {
    const std::optional<ui::Pixels> pixels = host_->Render(window);
    if (!pixels) return std::nullopt;
    return HalveRendering(*pixels);
  }

  // Compares the window's layout dump (each control's class, name, rectangle and visibility) with its
  // committed reference, or rewrites the reference when rebaselining. The dump names the control that
  // moved, where a picture only shows that something did.
  void CheckLayout(const SkinWindow& window, const std::string& name) {
    const std::string dump = ui::DumpWindow(window);
    ASSERT_FALSE(dump.empty());
    const std::filesystem::path path = std::filesystem::path(WIZARD_SKIN_REFERENCES) / (name + ".layout.txt");
    if (Rebaselining()) {
      ASSERT_TRUE(WriteFile(path, std::vector<unsigned char>(dump.begin(), dump.end()))) << path;
      return;
    }
    const std::optional<std::vector<unsigned char>> expected = ReadFile(path);
    ASSERT_TRUE(expected) << "no layout reference " << path
                          << "; scripts/rebaseline-skin-references.sh writes the references";
    EXPECT_EQ(dump, std::string(expected->begin(), expected->end())) << path;
  }

  // Compares the window with its committed references, or rewrites them when rebaselining. On a pixel
  // difference, writes the rendering, the reference and a picture of the difference side by side.
  void Check(const SkinWindow& window, const std::string& name) {
    SCOPED_TRACE(name);
    CheckLayout(window, name);
    const std::optional<RgbaImage> out = Rendering(window);
    ASSERT_TRUE(out);
    const std::filesystem::path referencePath =
        std::filesystem::path(WIZARD_SKIN_REFERENCES) / (name + ".png");
    if (Rebaselining()) {
      const std::vector<unsigned char> png = EncodeRgbaPng(ReduceChannelPrecision(*out));
      ASSERT_FALSE(png.empty());
      ASSERT_TRUE(WriteFile(referencePath, png)) << referencePath;
      return;
    }

    const std::optional<std::vector<unsigned char>> referencePng = ReadFile(referencePath);
    const std::optional<RgbaImage> reference = referencePng ? DecodeRgbaPng(*referencePng) : std::nullopt;
    const ImageDifference difference =
        reference ? CompareImages(*out, *reference, kTolerance) : ImageDifference{};
    if (difference.sameSize && difference.differingPixels <= kMaxDifferingPixels) return;

    const std::filesystem::path folder = TestOutputFolder("skin_references");
    const std::filesystem::path outPath = folder / (name + ".out.png");
    const std::filesystem::path refPath = folder / (name + ".ref.png");
    const std::filesystem::path diffPath = folder / (name + ".diff.png");
    EXPECT_TRUE(WriteFile(outPath, EncodeRgbaPng(*out))) << outPath;
    if (referencePng) {
      EXPECT_TRUE(WriteFile(refPath, *referencePng)) << refPath;
    }
    if (difference.sameSize) {
      EXPECT_TRUE(WriteFile(diffPath, EncodeRgbaPng(difference.picture))) << diffPath;
    }

    if (!reference) {
      ADD_FAILURE() << "no readable reference " << referencePath << "; rendering written to " << outPath
                    << "; scripts/rebaseline-skin-references.sh writes the references";
    } else if (!difference.sameSize) {
      ADD_FAILURE() << name << " is " << out->width << " x " << out->height << " (halved), its reference "
                    << reference->width << " x " << reference->height << "; see " << outPath << " and "
                    << refPath;
    } else {
      ADD_FAILURE() << name << ": " << difference.differingPixels << " pixels differ by more than "
                    << kTolerance << " (largest " << difference.largest << ", at most " << kMaxDifferingPixels
                    << " may); see " << outPath << ", " << refPath << " and " << diffPath;
    }
  }
};

TEST_F(SkinReferenceTest, EveryPageAndDialogLooksAsItsReference) {
  for (int dpi : kSceneDpis) {
    host_->SetDpi(dpi);
    SkinWindow window("MainWindow.xml");
    ASSERT_TRUE(window.Create(nullptr, "Vellicor-安装向导"));
    for (int page = 1; page <= kMainWindowPages; ++page) {
      ShowMainWindowPage(window, page);
      Check(window, MainWindowSceneName(page, window.GetDPIObj().scale));
    }
    window.Close(0);
    host_->Advance(0);
  }
  for (const DialogScene& scene : DialogScenes()) {
    for (int dpi : kSceneDpis) {
      host_->SetDpi(dpi);
      SkinWindow window(scene.file);
      ASSERT_TRUE(window.Create(nullptr, "dialog"));
      FillDialog(window, scene);
      Check(window, DialogSceneName(scene, window.GetDPIObj().scale));
      window.Close(0);
      host_->Advance(0);
    }
  }
}

// The focus ring after Tab has reached the start button, a dark and a light line round it over the
// skin's light panel. The other references show no ring: it shows only once the keyboard was used.
TEST_F(SkinReferenceTest, TheFocusRingLooksAsItsReference) {
  for (int dpi : kSceneDpis) {
    host_->SetDpi(dpi);
    SkinWindow window("MainWindow.xml");
    ASSERT_TRUE(window.Create(nullptr, "Vellicor-安装向导"));
    ShowMainWindowPage(window, 1);
    const ui::CControlUI* target = window.FindControl("ButtonInit");
    for (int i = 0; i < 10 && window.GetCore()->FocusedControl() != target; ++i)
      host_->Key(window, ui::kKeyTab);
    ASSERT_EQ(window.GetCore()->FocusedControl(), target);
    Check(window, "MainWindow-page1-focus-" + std::to_string(window.GetDPIObj().scale));
    window.Close(0);
    host_->Advance(0);
  }
}

// The references are halved and kept at reduced precision; the faults they are there to catch must
// still stand out from that loss.
TEST_F(SkinReferenceTest, ReducedReferencesStillCatchAMovedControlAMissingImageAndAWrongColour) {
  struct Mutation {
    const char* what;
    const char* file;
    const char* control;
    const char* attribute;
    const char* value;
  };
  const Mutation mutations[] = {
      {"a button moved by one pixel", "MainWindow.xml", "ButtonInit", "pos", "701,90,180,40"},
      {"a button without its image", "MainWindow.xml", "ButtonInit", "normalimage", ""},
      {"a text a shade too light", "CloseDialog.xml", "TextClose", "textcolor", "0x55808080"},
      {"the close glyph moved by one pixel", "CloseDialog.xml", "ButtonClose", "pos", "21,20,24,24"},
  };
  for (const Mutation& mutation : mutations) {
    for (int dpi : kSceneDpis) {
      SCOPED_TRACE(std::string(mutation.what) + " at " + std::to_string(dpi) + " dpi");
      host_->SetDpi(dpi);
      SkinWindow window(mutation.file);
      ASSERT_TRUE(window.Create(nullptr, "scene"));
      if (std::string_view(mutation.file) == "MainWindow.xml")
        ShowMainWindowPage(window, 1);
      else
        FillDialog(window, DialogScenes().front());
      const std::optional<RgbaImage> before = Rendering(window);
      ASSERT_TRUE(before);
      const RgbaImage reference = ReduceChannelPrecision(*before);

      const std::optional<RgbaImage> again = Rendering(window);
      ASSERT_TRUE(again);
      const ImageDifference unchanged = CompareImages(*again, reference, kTolerance);
      EXPECT_EQ(unchanged.differingPixels, 0);
      EXPECT_LE(unchanged.largest, kReducedPrecisionError);

      ui::CControlUI* control = window.FindControl(mutation.control);
      ASSERT_NE(control, nullptr);
      control->SetAttribute(mutation.attribute, mutation.value);
      const std::optional<RgbaImage> after = Rendering(window);
      ASSERT_TRUE(after);
      const ImageDifference changed = CompareImages(*after, reference, kTolerance);
      EXPECT_GT(changed.differingPixels, kMaxDifferingPixels);
      RecordProperty(std::string(mutation.control) + "-" + mutation.attribute + "-" + std::to_string(dpi),
                     changed.differingPixels);
      window.Close(0);
      host_->Advance(0);
    }
  }
}

}  // namespace
