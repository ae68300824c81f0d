/*
 * Exercises the skin's resource zip, the image store that decodes PNG entries from it, and the
 * parsers for attribute values. SetResourceZip and SetResourceZipInPlace each replace the skin
 * before them, and bytes that do not form a zip leave no entries at all. ReadResource accepts
 * backslash or slash paths, and the parser tests pin the accepted syntax and numeric ranges of
 * rects, sizes, colours, booleans, attribute lists and image descriptions.
 */
#include <gtest/gtest.h>

#include "TestSkin.h"
#include "ui/AttributeValues.h"
#include "ui/ImageRef.h"
#include "ui/ImageStore.h"
#include "ui/Resources.h"

namespace uitest {
namespace {

TEST(Resources, EntriesAreFoundByPathWithBackslashesFromACopyOfTheBytes) {
  std::string zip = MakeZip({{"MainWindow/a.txt", "hello"}, {"b.png", SolidPng(3, 2, kNormal)}});
  ui::SetResourceZip(zip.data(), zip.size());
  zip.assign(zip.size(), '\0');  // the toolkit kept its own copy
  EXPECT_EQ(ui::ReadResource("MainWindow\\a.txt"), "hello");
  EXPECT_EQ(ui::ReadResource("MainWindow/a.txt"), "hello");
  EXPECT_EQ(ui::ReadResource("MainWindow/missing.txt"), std::nullopt);
  // At scale 100 the plain name is used; 3x2 is the size SolidPng was given.
  const ui::Image image = ui::ImageStore::Instance().Find("b.png", 100);
  ASSERT_NE(image.surface, nullptr);
  EXPECT_EQ(image.Width(), 3);
  EXPECT_EQ(image.Height(), 2);
}

TEST(Resources, BytesThatAreNotAZipLeaveNoSkin) {
  const std::string zip = MakeZip({{"a.txt", "x"}});
  // A zip signature with junk after it, no bytes at all, and the first half of a valid zip.
  for (const std::string& bad :
       {std::string("PK\x03\x04 truncated"), std::string(), zip.substr(0, zip.size() / 2)}) {
    // The good zip is loaded first on each pass, so the nullopt below shows the bad bytes removed
    // a working skin.
    ui::SetResourceZip(zip.data(), zip.size());
    ASSERT_TRUE(ui::ReadResource("a.txt").has_value());
    ui::SetResourceZip(bad.data(), bad.size());
    EXPECT_EQ(ui::ReadResource("a.txt"), std::nullopt) << bad.size();
  }
}

TEST(Resources, ASkinReadInPlaceServesItsEntriesAndReplacesTheOneBefore) {
  const std::string before = MakeZip({{"a.txt", "before"}, {"only-before.txt", "x"}});
  ui::SetResourceZip(before.data(), before.size());
  const std::string zip = MakeZip({{"MainWindow/a.txt", "hello"}, {"b.png", SolidPng(3, 2, kNormal)}});
  ui::SetResourceZipInPlace(zip.data(), zip.size());
  EXPECT_EQ(ui::ReadResource("MainWindow\\a.txt"), "hello");
  // The earlier skin's entries are gone, so loading in place replaces the skin rather than merging
  // with it.
  EXPECT_EQ(ui::ReadResource("only-before.txt"), std::nullopt);
  const ui::Image image = ui::ImageStore::Instance().Find("b.png", 100);
  ASSERT_NE(image.surface, nullptr);
  EXPECT_EQ(image.Width(), 3);

  const std::string bad("PK\x03\x04 truncated");
  ui::SetResourceZipInPlace(bad.data(), bad.size());
  EXPECT_EQ(ui::ReadResource("MainWindow/a.txt"), std::nullopt);
  // A null pointer with size zero also leaves no skin.
  ui::SetResourceZipInPlace(nullptr, 0);
  EXPECT_EQ(ui::ReadResource("MainWindow/a.txt"), std::nullopt);
}

TEST(Resources, AnEntryThatIsNotAPngGivesNoImage) {
  const std::string zip = MakeZip({{"fake.png", "not a png at all"}});
  ui::SetResourceZip(zip.data(), zip.size());
  // A non-PNG entry yields no surface at either scale.
  EXPECT_EQ(ui::ImageStore::Instance().Find("fake.png", 100).surface, nullptr);
  EXPECT_EQ(ui::ImageStore::Instance().Find("fake.png", 150).surface, nullptr);
}

TEST(AttributeValues, ParsersRefuseMalformedValues) {
  EXPECT_EQ(ui::ParseRect("710,70,180,40"), (ui::Rect{710, 70, 180, 40}));
  EXPECT_EQ(ui::ParseRect(" 1, 2 ,3,4 "), (ui::Rect{1, 2, 3, 4}));
  for (const char* bad : {"1,2,3", "1,2,3,4,5", "a,b,c,d", "", "1,,3,4", "99999999999,1,1,1", "10001,1,1,1",
                          "1,1,-10001,1", "0,0,100000000,100000000"}) {
    EXPECT_EQ(ui::ParseRect(bad), std::nullopt) << bad;
  }
  EXPECT_EQ(ui::ParseRect("-10000,0,10000,1"), (ui::Rect{-10000, 0, 10000, 1}));
  EXPECT_EQ(ui::ParseSize("10000,10000"), (ui::Point{10000, 10000}));
  // 10000 is accepted and 30000 is not.
  EXPECT_EQ(ui::ParseSize("30000,30000"), std::nullopt);
  EXPECT_EQ(ui::ParseColor("0x88ff8d1a"), 0x88ff8d1au);
  // These are refused: too few digits, a missing 0x, non-hex digits and ten digits, while 0x with
  // eight hex digits parses.
  for (const char* bad : {"0xff", "ff8d1a88", "0xgg000000", "0x1234567890"}) {
    EXPECT_EQ(ui::ParseColor(bad), std::nullopt) << bad;
  }
  EXPECT_EQ(ui::ParseBool("true"), true);
  EXPECT_EQ(ui::ParseBool("yes"), std::nullopt);
  EXPECT_EQ(ui::NormalizePath("\\MainWindow\\Btn\\a.png"), "MainWindow/Btn/a.png");
}

TEST(AttributeValues, AttributeListsAndImageDescriptions) {
  const auto list =
      ui::ParseAttributeList(R"(bkimage="file='a\b.png' corner='20,44,20,10'" inset="2,40,2,0")");
  ASSERT_TRUE(list.has_value());
  ASSERT_EQ(list->size(), 2u);
  EXPECT_EQ((*list)[1], (std::pair<std::string, std::string>{"inset", "2,40,2,0"}));
  const auto image = ui::ParseImageRef((*list)[0].second);
  ASSERT_TRUE(image.has_value());
  EXPECT_EQ(image->file, "a/b.png");
  EXPECT_EQ(image->corner, (ui::Edges{20, 44, 20, 10}));
  EXPECT_EQ(ui::ParseImageRef("MainWindow\\Mask\\bkimage\\a.png")->file, "MainWindow/Mask/bkimage/a.png");
  EXPECT_EQ(ui::ParseAttributeList("name=\"unterminated"), std::nullopt);
  EXPECT_EQ(ui::ParseAttributeList("noequals"), std::nullopt);
  // A two-number corner and the unrecognised key fade are both refused.
  EXPECT_EQ(ui::ParseImageRef("file='a.png' corner='1,2'"), std::nullopt);
  EXPECT_EQ(ui::ParseImageRef("file='a.png' fade='50'"), std::nullopt);
}

}  // namespace
}  // namespace uitest
