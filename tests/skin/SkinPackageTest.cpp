/*
 * Checks the built skin package as a zip. It covers the framing, the folder entries, the layouts'
 * text encoding, the kinds of the named controls, and the images: each must be present, be 8-bit
 * RGBA, have the size its control needs, and have each scaled variant in proportion. The package
 * is read, and its layouts collected, once per suite into static state all tests share.
 * ExpectedSizes adds the sizes the program sets itself to what the layouts say.
 */
#include <gtest/gtest.h>
#include <zip.h>

#include <string>

#include "LayoutImages.h"
#include "PngFacts.h"
#include "ZipReader.h"
#include "skin/SkinPackage.h"

namespace {

// Layouts sit at the package root, outside any folder.
const char* const kLayouts[] = {"MainWindow.xml", "CloseDialog.xml", "CouponDialog.xml", "ServiceDialog.xml"};

bool EndsWith(const std::string& text, const std::string& end) {
  // The size check keeps the subtraction from wrapping before comparing the tail.
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

int Scaled(int size, int scale) {
  // Rounds to nearest: 37 at 125 % gives (4625 + 50) / 100 = 46.
  return (size * scale + 50) / 100;
}

class SkinPackageTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Runs once before the suite's tests. package_ and layouts_ are shared by every test and
    // deleted in TearDownTestSuite.
    package_ = new ZipFacts(ReadZip(SkinPackage()));
    std::map<std::string, std::string> texts;
    for (const char* layout : kLayouts) {
      // A layout missing from the package is left out of texts, so it produces no collector error.
      // The layout encoding test reports it instead.
      auto it = package_->entries.find(layout);
      if (it != package_->entries.end())
        texts[layout] = std::string(it->second.bytes.begin(), it->second.bytes.end());
    }
    layouts_ = new LayoutImages(CollectLayoutImages(texts));
  }
  static void TearDownTestSuite() {
    delete package_;
    delete layouts_;
  }

  // The size each image must have at 100 %: what the layouts say, plus the sizes the program fixes.
  static std::map<std::string, ImageSize> ExpectedSizes() {
    std::map<std::string, ImageSize> sizes = layouts_->sizes;
    // at() throws when MainWindow.xml is missing or did not parse, since only parsed layouts get a
    // window size.
    const auto [frameWidth, frameHeight] = layouts_->windows.at("MainWindow.xml");
    // The frame image covers the whole main window.
    sizes["1/a.png"] = {frameWidth, frameHeight};
    sizes["1/b.png"] = {900, 440};  // GameImage, whose background the program sets
    // The program sets the hot list's height: 40 + 8 pixels of inset and at most 11 rows of 32.
    sizes["MainWindow/VLayoutHotList/bkimage/a.png"].height = 48 + 32 * 11;
    // Scroll-bar thumbs are as wide as their bars: the toolkit's standard bar, and the hot list's,
    // whose entries get a 12-pixel left padding to stay centred beside it.
    for (const char* state : {"thumbnormalimage", "thumbhotimage"}) {
      // operator[] creates an entry the layouts never made, which leaves the other dimension unset
      // and unchecked.
      sizes[std::string("MainWindow/VScrollBar1/") + state + "/a.png"].width = 16;
      sizes[std::string("MainWindow/VScrollBar2/") + state + "/a.png"].width = 12;
    }
    // Images kept for a cancel button the service dialog does not show: the close dialog's size.
    for (const char* state : {"normalimage", "hotimage"})
      sizes[std::string("ServiceDialog/ButtonCancel/") + state + "/a.png"] =
          sizes.at(std::string("CloseDialog/ButtonCancel/") + state + "/a.png");
    // sizes.at above throws unless the close dialog's layout recorded those cancel button sizes.
    return sizes;
  }

  // Owned through new and delete in the suite hooks, and shared across tests.
  static ZipFacts* package_;
  static LayoutImages* layouts_;
};

ZipFacts* SkinPackageTest::package_ = nullptr;
LayoutImages* SkinPackageTest::layouts_ = nullptr;

TEST_F(SkinPackageTest, IsAPlainZipThatBeginsWithALocalHeader) {
  const auto bytes = SkinPackage();
  ASSERT_GE(bytes.size(), 4u);
  // Every zip local file header starts "PK\x03\x04", so the bytes must open with an entry and have
  // nothing before it.
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), std::string("PK\x03\x04", 4));
  ASSERT_TRUE(package_->opened);
  EXPECT_TRUE(package_->comment.empty());
  for (const auto& [name, entry] : package_->entries) {
    EXPECT_FALSE(entry.encrypted) << name;
    // Only stored or deflated entries are accepted.
    EXPECT_TRUE(entry.method == ZIP_CM_STORE || entry.method == ZIP_CM_DEFLATE) << name;
  }
  // Collecting the layouts in setup must have produced no errors.
  EXPECT_TRUE(layouts_->errors.empty()) << layouts_->errors.front();
}

TEST_F(SkinPackageTest, EveryFolderHasItsOwnStoredEntry) {
  for (const auto& [name, entry] : package_->entries) {
    // For "a/b/c.png" the loop checks "a/" and then "a/b/", so every prefix that ends in a slash
    // must be an entry itself.
    for (std::size_t slash = name.find('/'); slash != std::string::npos; slash = name.find('/', slash + 1)) {
      const std::string folder = name.substr(0, slash + 1);
      auto it = package_->entries.find(folder);
      ASSERT_NE(it, package_->entries.end()) << "no entry for " << folder;
      // Folder entries hold no bytes and are stored.
      EXPECT_TRUE(it->second.bytes.empty()) << folder;
      EXPECT_EQ(it->second.method, ZIP_CM_STORE) << folder;
    }
  }
}

TEST_F(SkinPackageTest, LayoutsAreDeflatedCrLfUtf8WithoutBomOrDeclaration) {
  for (const char* layout : kLayouts) {
    SCOPED_TRACE(layout);
    auto it = package_->entries.find(layout);
    ASSERT_NE(it, package_->entries.end());
    EXPECT_EQ(it->second.method, ZIP_CM_DEFLATE);
    const std::string text(it->second.bytes.begin(), it->second.bytes.end());
    ASSERT_FALSE(text.empty());
    // rfind(x, 0) can only match at position 0, so it tests for a prefix. Not 0 means the text
    // does not start with x.
    EXPECT_NE(text.rfind("\xEF\xBB\xBF", 0), 0u) << "byte-order mark";
    EXPECT_NE(text.rfind("<?xml", 0), 0u) << "XML declaration";
    EXPECT_EQ(text.rfind("<Window ", 0), 0u);
    EXPECT_TRUE(EndsWith(text, "\r\n"));
    // Every LF must follow a CR and every CR must precede an LF, so only CRLF line ends remain.
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '\n') {
        ASSERT_TRUE(i > 0 && text[i - 1] == '\r') << "bare LF at byte " << i;
      }
      if (text[i] == '\r') {
        ASSERT_TRUE(i + 1 < text.size() && text[i + 1] == '\n') << "bare CR at byte " << i;
      }
    }
  }
}

TEST_F(SkinPackageTest, ControlsTheProgramFindsHaveTheirKinds) {
  struct Case {
    const char* layout;
    const char* name;
    const char* tag;
  };
  const Case cases[] = {
      {"MainWindow.xml", "GameWindow", "Container"},
      {"MainWindow.xml", "GameImage", "Button"},
      {"MainWindow.xml", "VLayoutHotList", "VerticalLayout"},
      {"MainWindow.xml", "ComboVersionList", "Combo"},
      {"MainWindow.xml", "Loading", "Loading"},
      {"MainWindow.xml", "InitProgress", "Progress"},
      {"MainWindow.xml", "DownloadProgress", "Progress"},
      {"MainWindow.xml", "UnArchiveProgress", "Progress"},
      {"MainWindow.xml", "EditFolder", "Edit"},
      {"MainWindow.xml", "TextDiskLack", "Text"},
      {"MainWindow.xml", "PayQrcode", "Button"},
      {"MainWindow.xml", "Mask", "Container"},
      {"MainWindow.xml", "Page5", "Container"},
      {"CloseDialog.xml", "TextCaption", "Text"},
      {"CloseDialog.xml", "TextClose", "Text"},
      {"CloseDialog.xml", "ButtonCancel", "Button"},
      {"ServiceDialog.xml", "TextCaption", "Text"},
      {"ServiceDialog.xml", "TextService", "Text"},
      {"CouponDialog.xml", "TextCoupon", "Text"},
      {"CouponDialog.xml", "ButtonOK", "Button"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.layout) + " " + c.name);
    // tags uses operator[], so a missing layout yields an empty map, and the assertion fails there
    // instead of throwing.
    ASSERT_TRUE(layouts_->tags[c.layout].count(c.name));
    EXPECT_EQ(layouts_->tags[c.layout][c.name], c.tag);
  }
  // The service dialog must not name a cancel button, even though ExpectedSizes still sizes its
  // images.
  EXPECT_FALSE(layouts_->tags["ServiceDialog.xml"].count("ButtonCancel"));
}

TEST_F(SkinPackageTest, EveryImageALayoutNamesIsInThePackage) {
  ASSERT_FALSE(layouts_->named.empty());
  for (const std::string& path : layouts_->named) EXPECT_TRUE(package_->entries.count(path)) << path;
}

TEST_F(SkinPackageTest, EachImageHasTheSizeOfTheControlThatShowsIt) {
  const std::map<std::string, ImageSize> expected = ExpectedSizes();
  std::size_t images = 0;
  for (const auto& [name, entry] : package_->entries) {
    // Only base images are checked here; the scaled variants end in "@<scale>.png".
    if (!EndsWith(name, "/a.png") && !EndsWith(name, "/b.png")) continue;
    ++images;
    SCOPED_TRACE(name);
    auto it = expected.find(name);
    // Each base image must be accounted for by the layouts or ExpectedSizes.
    ASSERT_NE(it, expected.end()) << "an image nothing shows";
    const std::optional<PngHeader> header = ReadPngHeader(entry.bytes);
    ASSERT_TRUE(header);
    // An unset dimension is not checked.
    if (it->second.width) {
      EXPECT_EQ(header->width, *it->second.width);
    }
    if (it->second.height) {
      EXPECT_EQ(header->height, *it->second.height);
    }
    // Every minimums entry has both parts set, from four corner numbers.
    if (auto minimum = layouts_->minimums.find(name); minimum != layouts_->minimums.end()) {
      EXPECT_GE(header->width, *minimum->second.width) << "corners wider than the image";
      EXPECT_GE(header->height, *minimum->second.height) << "corners taller than the image";
    }
  }
  // Each counted image was found in expected under a distinct name, so equal counts mean no
  // expected size is left without an image.
  EXPECT_EQ(images, expected.size());
}

TEST_F(SkinPackageTest, EveryImageHasItsScaledVariantsInProportion) {
  std::size_t variants = 0;
  for (const auto& [name, entry] : package_->entries) {
    if (!EndsWith(name, "/a.png")) continue;
    const std::optional<PngHeader> base = ReadPngHeader(entry.bytes);
    ASSERT_TRUE(base) << name;
    const std::string stem = name.substr(0, name.size() - 4);
    for (int scale = 125; scale <= 500; scale += 25) {
      const std::string variant = stem + "@" + std::to_string(scale) + ".png";
      SCOPED_TRACE(variant);
      auto it = package_->entries.find(variant);
      ASSERT_NE(it, package_->entries.end());
      const std::optional<PngHeader> header = ReadPngHeader(it->second.bytes);
      ASSERT_TRUE(header);
      EXPECT_EQ(header->width, Scaled(base->width, scale));
      EXPECT_EQ(header->height, Scaled(base->height, scale));
      ++variants;
    }
  }
  EXPECT_GT(variants, 0u);
  const std::optional<PngHeader> init =
      ReadPngHeader(package_->entries.at("MainWindow/ButtonInit/normalimage/a@150.png").bytes);
  ASSERT_TRUE(init);
  // A fixed point beside the proportional check: 270 x 60 at 150 % fits a 180 x 40 base.
  EXPECT_EQ(init->width, 270);
  EXPECT_EQ(init->height, 60);
  // "b.png" images must have no scaled variants.
  for (const auto& [name, entry] : package_->entries) EXPECT_EQ(name.find("/b@"), std::string::npos) << name;
}

TEST_F(SkinPackageTest, EveryEntryIsAFolderALayoutOrAnRgbaPng) {
  for (const auto& [name, entry] : package_->entries) {
    // Folders are skipped, root entries must be layouts, and everything else must be a PNG.
    if (EndsWith(name, "/")) continue;
    if (name.find('/') == std::string::npos) {
      EXPECT_TRUE(EndsWith(name, ".xml")) << name;
      continue;
    }
    SCOPED_TRACE(name);
    const std::optional<PngHeader> header = ReadPngHeader(entry.bytes);
    ASSERT_TRUE(header);
    EXPECT_EQ(header->bitDepth, 8);
    // Colour type 6 is RGBA in PNG.
    EXPECT_EQ(header->colourType, 6);
  }
}

TEST_F(SkinPackageTest, ImagesDecodeWithTheirDescribedLooks) {
  const std::optional<DecodedPng> mask =
      DecodePng(package_->entries.at("MainWindow/Mask/bkimage/a.png").bytes);
  ASSERT_TRUE(mask);
  // The centre must carry exactly the veil the encoder test also round-trips.
  const DecodedPng::Rgba veil = mask->At(mask->width / 2, mask->height / 2);
  EXPECT_EQ(veil.r, 56);
  EXPECT_EQ(veil.g, 56);
  EXPECT_EQ(veil.b, 56);
  EXPECT_EQ(veil.a, 229);
  EXPECT_EQ(mask->At(0, 0).a, 0) << "rounded corner";

  // The rows sampled below, 12 and 1200, are in pixels of the 200 % variant.
  const std::optional<DecodedPng> frame = DecodePng(package_->entries.at("1/a@200.png").bytes);
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->At(0, 0).a, 0) << "outside the shadow";
  const int shadow = frame->At(frame->width / 2, 12).a;
  EXPECT_GT(shadow, 0) << "the shadow is soft, not absent";
  EXPECT_LT(shadow, 255) << "the shadow is soft, not solid";
  const DecodedPng::Rgba panel = frame->At(frame->width / 2, 1200);
  EXPECT_EQ(panel.a, 255);
  // Requires an opaque panel whose channels average above 235.
  EXPECT_GT(panel.r + panel.g + panel.b, 3 * 235) << "white panel";

  const std::optional<DecodedPng> artwork = DecodePng(package_->entries.at("1/b.png").bytes);
  ASSERT_TRUE(artwork);
  for (int y = 0; y < artwork->height; y += 40)
    for (int x = 0; x < artwork->width; x += 40) ASSERT_EQ(artwork->At(x, y).a, 255) << x << "," << y;
}

}  // namespace
