// What the page remembers of its labels for drawing them lives as long as
// the labels do: suites computed one after another, on windows of other
// sizes, leave one memory for each label the page holds, and none of a
// label gone.
#include <gtest/gtest.h>

#include <string>

#include "app/DisplaySettings.h"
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

}  // namespace
