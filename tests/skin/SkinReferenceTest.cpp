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
#include "ui/controls/ComboUI.h"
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

  // Compares the window with its committed references, or rewrites them when rebaselining.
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
    if (!reference) {
      const std::filesystem::path outPath = TestOutputFolder("skin_references") / (name + ".out.png");
      EXPECT_TRUE(WriteFile(outPath, EncodeRgbaPng(*out))) << outPath;
      ADD_FAILURE() << "no readable reference " << referencePath << "; rendering written to " << outPath
                    << "; scripts/rebaseline-skin-references.sh writes the references";
      return;
    }
    ExpectLooksAs(*out, *reference, name);
  }

  // Passes when the rendering is within the tolerance of the reference. Otherwise writes the rendering,
  // the reference and a picture of the difference side by side, and fails naming them.
  void ExpectLooksAs(const RgbaImage& out, const RgbaImage& reference, const std::string& name) {
    const ImageDifference difference = CompareImages(out, reference, kTolerance);
    if (difference.sameSize && difference.differingPixels <= kMaxDifferingPixels) return;

    const std::filesystem::path folder = TestOutputFolder("skin_references");
    const std::filesystem::path outPath = folder / (name + ".out.png");
    const std::filesystem::path refPath = folder / (name + ".ref.png");
    const std::filesystem::path diffPath = folder / (name + ".diff.png");
    EXPECT_TRUE(WriteFile(outPath, EncodeRgbaPng(out))) << outPath;
    EXPECT_TRUE(WriteFile(refPath, EncodeRgbaPng(reference))) << refPath;
    if (difference.sameSize) {
      EXPECT_TRUE(WriteFile(diffPath, EncodeRgbaPng(difference.picture))) << diffPath;
    }

    if (!difference.sameSize) {
      ADD_FAILURE() << name << " is " << out.width << " x " << out.height << " (halved), its reference "
                    << reference.width << " x " << reference.height << "; see " << outPath << " and "
                    << refPath;
    } else {
      ADD_FAILURE() << name << ": " << difference.differingPixels << " pixels differ by more than "
                    << kTolerance << " (largest " << difference.largest << ", at most " << kMaxDifferingPixels
                    << " may); see " << outPath << ", " << refPath << " and " << diffPath;
    }
  }

  // At a desktop scale factor of 2 the window must look as it does at the same scale on a desktop of
  // factor 1: that rendering is the reference.
  void CheckAtDeviceScaleTwo(const SkinWindow& window, const std::string& name) {
    SCOPED_TRACE(name);
    host_->SetDeviceScale(1);
    const std::optional<RgbaImage> reference = Rendering(window);
    host_->SetDeviceScale(2);
    const std::optional<RgbaImage> out = Rendering(window);
    ASSERT_TRUE(reference && out);
    ExpectLooksAs(*out, *reference, name + "-device-scale-2");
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

// GDK_SCALE=2 on X11, or a Wayland output of scale 2, doubles GTK's device pixels and the DPI it
// reports: the window is drawn at 200 % on a surface whose device pixels are twice the context's units.
// Every page, the hot list, the open drop box and the dialogs look as at 200 % on a desktop of factor 1:
// nine-part borders keep their widths and the game picture, which has no 200 % variant, is smoothed.
TEST_F(SkinReferenceTest, AtADesktopScaleOfTwoEveryWindowLooksAsAtTwoHundredPercent) {
  constexpr int kTwoHundredPercentDpi = 192;
  host_->SetDpi(kTwoHundredPercentDpi);
  {
    SkinWindow window("MainWindow.xml");
    ASSERT_TRUE(window.Create(nullptr, "Vellicor-安装向导"));
    ASSERT_EQ(window.GetDPIObj().scale, 200);
    for (int page = 1; page <= kMainWindowPages; ++page) {
      ShowMainWindowPage(window, page);
      CheckAtDeviceScaleTwo(window, MainWindowSceneName(page, 200));
    }
    ShowMainWindowPage(window, 1);
    FillCatalogue(window);
    CheckAtDeviceScaleTwo(window, "MainWindow-hotlist-200");
    auto* versions = window.FindControl<ui::CComboUI>("ComboVersionList");
    versions->OpenDropBox();
    ASSERT_TRUE(versions->IsDropBoxOpen());
    CheckAtDeviceScaleTwo(window, "MainWindow-dropbox-200");
    window.Close(0);
    host_->Advance(0);
  }
  for (const DialogScene& scene : DialogScenes()) {
    SkinWindow window(scene.file);
    ASSERT_TRUE(window.Create(nullptr, "dialog"));
    FillDialog(window, scene);
    CheckAtDeviceScaleTwo(window, DialogSceneName(scene, 200));
    window.Close(0);
    host_->Advance(0);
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
