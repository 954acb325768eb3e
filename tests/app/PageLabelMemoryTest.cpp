// What the page remembers of its labels for drawing them lives as long as
// the labels do: suites computed one after another, on windows of other
// sizes, leave one memory for each label the page holds, and none of a
// label gone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/DisplaySettings.h"
#include "app/DrawLabel.h"
#include "app/LabelBox.h"
#include "app/LabelFitMemory.h"
#include "tests/app/AppFixture.h"

namespace {

using apptest::AppTest;

class LabelMemories : public AppTest {};

TEST_F(LabelMemories, EverySuiteComputedLeavesOneForEachLabelOfThePage) {
  Start();
  const plat::Size windows[] = {{900, 700}, {640, 480}, {1100, 820}};
  size_t round = 0;
  // The start-up suite three times, then 250 members three times, each
  // computed on a window of its own and drawn again on another.
  for (const bool many : {false, false, false, true, true, true}) {
    SCOPED_TRACE(std::string(many ? "250 members" : "the start-up suite") + ", round " + std::to_string(round));
    plat::test::dragFrameSize(Frame(), windows[round % 3]);
    Drain();
    if (many) Steps({MemberCount("250"), Press(kNext), Press(kNext), Press(kNext)});
    else DefaultSuitePages();
    Menu(40014);
    ASSERT_TRUE(StepsDone());
    ASSERT_TRUE(SuiteResults().Snapshot.Valid);
    EXPECT_EQ(LabelMemoriesKept(), static_cast<size_t>(LabelStore().LabelCount)) << "after the suite was computed";
    plat::test::dragFrameSize(Frame(), windows[(round + 1) % 3]);
    Drain();
    EXPECT_EQ(LabelMemoriesKept(), static_cast<size_t>(LabelStore().LabelCount)) << "after the page was drawn again";
    ++round;
  }
}

// Pages drawn on more scales than a label keeps the sizes of: each label
// keeps its sizes on the last kLabelSizesKept, the newest last, no more.
TEST_F(LabelMemories, ALabelKeepsItsSizesOnTheLastScalesDrawnAndNoMore) {
  Start();
  ASSERT_GT(LabelStore().LabelCount, 0);
  const int32_t owner = LabelStore().Slot(1).LabelOwner;
  GraphFrame before = CurveGraphFrame()[0];
  const size_t pages = kLabelSizesKept + 8;
  for (size_t k = 1; k <= pages; ++k) {
    GraphFrame after = CurveGraphFrame()[0];
    after.XDivLength *= 1.0f + 0.01f * static_cast<float>(k);
    KeepLabelSizesOnPage(owner, before, after);
    before = after;
  }
  for (int32_t i = 1; i <= LabelStore().LabelCount; ++i) {
    const std::vector<LabelSizesOn>& seen = LabelMemoryOf(LabelStore().Slot(i).LabelId).sizesSeen;
    ASSERT_EQ(seen.size(), kLabelSizesKept) << "label " << i;
    EXPECT_EQ(seen.back().scales, ScalesOf(before)) << "label " << i;
  }
}

// What a label put over another lies over is decided when the user lets
// it go, and kept: scales that now bring a third label's middle under it,
// the page fitted and drawn on them and on another window, never put that
// one under it.
TEST_F(LabelMemories, WhatALabelLiesOverIsKeptThroughNewScalesAndWindows) {
  StartWithOuterWindow(1024, 768);
  LabelStoreRecord& s = LabelStore();
  const int32_t put = apptest::LabelSlotOf("1"), under = apptest::LabelSlotOf("2"), third = apptest::LabelSlotOf("3");
  ASSERT_TRUE(put > 0 && under > 0 && third > 0);
  const uint32_t underId = s.Slot(under).LabelId, thirdId = s.Slot(third).LabelId;
  // "1" put over "2", where "2" stands.
  LabelRecord& p = s.Slot(put);
  p.LabelX = p.AnchorX = s.Slot(under).LabelX;
  p.LabelY = p.AnchorY = s.Slot(under).LabelY;
  p.LabelPlacedBy = FitKind::kAsPut;
  s.MemoryAt(put).over = {underId};
  const uint32_t putId = p.LabelId;
  const int32_t owner = p.LabelOwner;
  // Scales five times as close: "3"'s middle under "1".
  const GraphFrame before = CurveGraphFrame()[0];
  GraphFrame after = before;
  after.XDivLength *= 0.2f;
  after.YDivLength *= 0.2f;
  KeepLabelSizesOnPage(owner, before, after);
  const int32_t nowPut = LabelSlotWithId(putId), nowThird = LabelSlotWithId(thirdId);
  ASSERT_TRUE(CoversMiddle(PlottedBox(s.Slot(nowPut), after), PlottedBox(s.Slot(nowThird), after)) ||
              LiesOn(PlottedBox(s.Slot(nowPut), after), PlottedBox(s.Slot(nowThird), after)))
      << "the scales do not bring \"3\" under \"1\"";
  const std::vector<uint32_t> over{underId};
  EXPECT_EQ(LabelMemoryOf(putId).over, over) << "after new scales";
  KeepLabelSizesOnFrame(owner, after);
  LabelsShown(owner, after);
  KeepLabelsAsShown(owner, after);
  EXPECT_EQ(LabelMemoryOf(putId).over, over) << "after the page was fitted on them";
  KeepLabelSizesOnPage(owner, after, before);
  plat::test::dragFrameSize(Frame(), {700, 500});
  Drain();
  EXPECT_EQ(LabelMemoryOf(putId).over, over) << "after another window";
}

}  // namespace
