// A layout built on a worker thread against the same layout built where it is asked for.

#include <gtest/gtest.h>

#include "TestSkin.h"
#include "ui/LayoutDump.h"
#include "ui/LayoutOnWorker.h"
#include "ui/controls/ControlUI.h"

namespace uitest {
namespace {

TEST(LayoutOnWorker, GivesTheLayoutOrTheErrorThatLoadLayoutGives) {
  UseTestSkin();
  for (const char* file : {"Skin.xml", "Missing.xml"}) {
    const ui::LayoutResult here = ui::LoadLayout(file);
    ui::LayoutOnWorker worker(file);
    const ui::LayoutResult there = worker.Take();
    EXPECT_EQ(there.error, here.error) << file;
    ASSERT_EQ(there.layout != nullptr, here.layout != nullptr) << file;
    if (!here.layout) continue;
    EXPECT_EQ(there.layout->size, here.layout->size);
    EXPECT_EQ(ui::DumpLayout(*there.layout->root), ui::DumpLayout(*here.layout->root));
  }
}

TEST(LayoutOnWorker, AnOwnerThatNeverTakesItWaitsForTheWorkerOnItsWay) {
  UseTestSkin();
  { ui::LayoutOnWorker unused("Skin.xml"); }
  ui::LayoutOnWorker worker("Skin.xml");
  EXPECT_NE(worker.Take().layout, nullptr);
}

}  // namespace
}  // namespace uitest
