// Small things a user notices on the program's page and in its boxes, each
// through the program as it runs: an export the system refuses is told as a
// warning; the pointer's readout goes when the pointer leaves the graphs.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/app/AppFixture.h"

namespace {

using apptest::AppTest;

class PageDetails : public AppTest {
 protected:
  void Pointer(float x, float y) {
    plat::test::mouseMove(At(x, y));
    Drain();
  }
};

// Both exports to a name the system will not open for writing (a folder
// of that name, which the file dialog lets the user replace): the box that
// says the file was not written bears the warning's icon, not the
// information's.
TEST_F(PageDetails, AnExportTheSystemRefusesIsToldAsAWarning) {
  SetWinMsgHook(nullptr);  // the program's own boxes, as a user sees them
  Start();
  const std::string prt = dir_ / "suite.PRT", dat = dir_ / "suite.DAT";
  std::filesystem::create_directory(prt);
  std::filesystem::create_directory(dat);
  struct Case {
    const char* what;
    std::string path;
    int32_t command;
    std::function<void()> step;  // the page the export asks on after the file
  };
  const Case cases[] = {
      {".PRT", prt, 40016,
       [] {
         plat::test::typeText("a comment");
         plat::test::key(plat::vk::Return);
       }},
      {".DAT", dat, 40004, [] { plat::test::key(plat::vk::Return); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    plat::test::clearShownDialogs();
    plat::test::answerFileDialog({true, {c.path}});
    plat::test::answerMessageBox(plat::kIdYes);  // replace it
    plat::test::answerMessageBox(plat::kIdOk);   // the refusal
    Steps({c.step});
    Menu(c.command);
    std::vector<plat::test::ShownDialog> boxes;
    for (const plat::test::ShownDialog& d : plat::test::shownDialogs())
      if (d.kind == "message box") boxes.push_back(d);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_NE(boxes[1].text.find(c.path), std::string::npos) << boxes[1].text;
    EXPECT_EQ(boxes[1].flags & plat::mb::IconMask, plat::mb::IconExclamation) << boxes[1].text;
    EXPECT_TRUE(std::filesystem::is_directory(c.path));
  }
}

// The readout of the pointer's place shows while the pointer is over a
// graph and goes when it leaves them: to the page beside the graphs, and
// off the window in one jump.
TEST_F(PageDetails, ThePointersReadoutGoesWhenThePointerLeavesTheGraphs) {
  Start();
  const GraphFrame& c = CurveGraphFrame()[0];
  const GraphFrame& m = ModelGraphFrame()[0];
  auto middle = [](const GraphFrame& f) {
    return std::pair{f.OriginX + 0.5f * static_cast<float>(f.XDivisions) * f.XDivLength,
                     f.OriginY + 0.5f * static_cast<float>(f.YDivisions) * f.YDivLength};
  };
  for (const GraphFrame* f : {&c, &m}) {
    const auto [x, y] = middle(*f);
    Pointer(x, y);
    EXPECT_FALSE(Status(2).empty());
    EXPECT_FALSE(Status(3).empty());
    Pointer(0.1f, 0.1f);  // the page's corner, outside both graphs
    EXPECT_EQ(Status(2), "");
    EXPECT_EQ(Status(3), "");
    Pointer(x, y);
    EXPECT_FALSE(Status(2).empty());
    // Off the window in one jump: the window hears only that it left.
    plat::Rect frame;
    plat::getWindowRect(Frame(), frame);
    plat::test::mouseMove({frame.right + 200, frame.bottom + 200});
    Drain();
    EXPECT_EQ(Status(2), "");
    EXPECT_EQ(Status(3), "");
  }
}

}  // namespace
