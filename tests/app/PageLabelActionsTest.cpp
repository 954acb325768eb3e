// What a user does to one label with the pointer changes that label alone:
// moved, dropped on another or sized, its outline shows at every step of
// the drag, it is drawn when let go where and as large as the outline
// showed it (a move no larger than when it was taken), and every other
// label keeps its place and size. Each case says whether its drag takes:
// one that does not (the label would have no room where the user puts it)
// leaves the label as it was, its outline back at its box. Each page is
// read off the window: the outline from the pixels the drag changed, the
// labels from the page as the program draws it.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "VOZUVar/Strings.h"
#include "app/DrawLabel.h"
#include "app/SuiteLabelPlacement.h"
#include "tests/app/AppFixture.h"
#include "tests/app/KeptPicture.h"
#include "tests/app/PageInk.h"

namespace {

using apptest::AppTest;
using apptest::DrawnText;

// Where a drag takes the label, or which of its parts it takes.
enum class To {
  kOnto,         // its middle onto the middle of `onto` (`by` inches above it)
  kOntoAtFrame,  // the pointer at the graph's left frame line, as high as `onto`'s middle
  kFrameLeft,    // its middle to the graph's left frame line (half out)
  kGraphBottom,  // its middle to the graph's bottom frame line
  kRightSide,    // its right side, `by` inches to the right
  kCorner,       // its lower right corner, `by` inches right and down
  kBeside,       // its middle `by` inches right of `onto`'s right side, as high as `onto`'s middle
  kPlace,        // its middle to the point (`by`, `up`) of the curve graph (inches from its origin)
};

struct Drop {
  std::string label;  // the label taken: its text, "heading" or "note"
  To to = To::kOnto;
  std::string onto;
  float by = 0.0f, up = 0.0f;
};

struct Case {
  const char* what;
  int w, h;             // the window the suite is computed on (outer size)
  const char* members;  // typed on the type page
  int laterW, laterH;   // the window made this size afterwards (0: not)
  std::vector<Drop> drops;  // one after another; the last is judged
  bool takes = true;        // the last drag takes (else the label stays as it was)
};
constexpr bool kTakes = true, kRefused = false;

class LabelActions : public AppTest {
 protected:
  static int32_t Slot(const std::string& text) { return apptest::LabelSlotOf(text); }
  static bool Drawn(const std::string& text, std::array<float, 4>& box) { return apptest::DrawnOnPage(text, box); }
  // The labels as the window draws them, by their text.
  std::map<std::string, DrawnText> Labels() {
    plat::Surface page;
    std::map<std::string, DrawnText> out;
    for (DrawnText& t : apptest::PageTexts(Client(), page))
      if (apptest::IsLabel(t) && !t.ink.empty()) out[t.text] = std::move(t);
    return out;
  }
  static std::string Text(const plat::Rect& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + ".." + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
  }
  // The drag a drop makes: from the label's middle (or the side or corner
  // it takes) to where it goes, in page inches.
  bool Path(const Drop& d, std::array<float, 4>& from) const {
    std::array<float, 4> b{}, o{};
    if (!Drawn(d.label, b)) return false;
    plat::Rect r;
    plat::getClientRect(Client(), r);
    const float in = std::min(3.0f * 10.0f / static_cast<float>(r.width()), 0.2f * (b[3] - b[2]));
    const GraphFrame& f = CurveGraphFrame()[0];
    const float cx = (b[0] + b[1]) / 2.0f, cy = (b[2] + b[3]) / 2.0f;
    switch (d.to) {
      case To::kOnto:
        if (!Drawn(d.onto, o)) return false;
        from = {cx, cy, (o[0] + o[1]) / 2.0f, (o[2] + o[3]) / 2.0f + d.by};
        return true;
      case To::kOntoAtFrame:
        if (!Drawn(d.onto, o)) return false;
        from = {cx, cy, f.OriginX, (o[2] + o[3]) / 2.0f};
        return true;
      case To::kBeside:
        if (!Drawn(d.onto, o)) return false;
        from = {cx, cy, o[1] + d.by, (o[2] + o[3]) / 2.0f};
        return true;
      case To::kPlace: from = {cx, cy, f.OriginX + d.by, f.OriginY + d.up}; return true;
      case To::kFrameLeft: from = {cx, cy, f.OriginX, cy}; return true;
      case To::kGraphBottom: from = {cx, cy, cx, f.OriginY}; return true;
      // (a little inside the side or corner: the label it touches is as near)
      case To::kRightSide: from = {b[1] - in, cy, b[1] + d.by, cy}; return true;
      case To::kCorner: from = {b[1] - in / 2.0f, b[2] + in / 2.0f, b[1] + d.by, b[2] - d.by}; return true;
    }
    return false;
  }
};

TEST_F(LabelActions, WhatTheUserDoesToOneLabelChangesThatLabelAlone) {
  const Case cases[] = {
      {"200 members on 1024x768, \"51\" widened over \"101\"", 1024, 768, "200", 0, 0,
       {{"51", To::kRightSide, "", 0.24f}}, kTakes},
      {"250 members on 1280x1024 seen on 600x500, \"241\" widened", 1280, 1024, "250", 600, 500,
       {{"241", To::kRightSide, "", 0.3f}}, kTakes},
      {"250 members on 1280x1024 seen on 600x500, \"241\" widened by its corner", 1280, 1024, "250", 600, 500,
       {{"241", To::kCorner, "", 0.2f}}, kTakes},
      {"200 members on 800x600 seen on 600x500, \"161\" widened", 800, 600, "200", 600, 500,
       {{"161", To::kRightSide, "", 0.3f}}, kTakes},
      // (the members' row stands at the graph's bottom: the heading or the
      // note row put there lies over the member whose box holds its middle,
      // where one does, and gives way to the others it meets, where it does
      // not read)
      {"200 members on 400x320, the heading to the graph's bottom", 400, 320, "200", 0, 0,
       {{"heading", To::kGraphBottom, "", 0}}, kRefused},
      {"200 members on 480x400, the note row to the graph's bottom", 480, 400, "200", 0, 0,
       {{"note", To::kGraphBottom, "", 0}}, kRefused},
      {"200 members on 648x582, the heading to the graph's bottom", 648, 582, "200", 0, 0,
       {{"heading", To::kGraphBottom, "", 0}}, kRefused},
      {"200 members on 648x582, the heading onto the note row", 648, 582, "200", 0, 0,
       {{"heading", To::kOnto, "note", 0}}, kTakes},
      // (the note row, wider than the room left of "1"'s middle, is slid
      // inside the room, its middle onto "151")
      {"200 members on 648x582, the note row onto \"1\"", 648, 582, "200", 0, 0,
       {{"note", To::kOnto, "1", 0}}, kRefused},
      // ("101", wider than "1", put on "1" or half out beside it, is held
      // inside the room over "1" and "51" beside it, which it gives way to)
      {"200 members on 648x582, \"101\" onto \"1\"", 648, 582, "200", 0, 0,
       {{"101", To::kOnto, "1", 0}}, kRefused},
      {"200 members on 648x582, \"101\" half out at the left frame line", 648, 582, "200", 0, 0,
       {{"101", To::kFrameLeft, "", 0}}, kRefused},
      {"200 members on 648x582, \"51\" half out onto \"1\"", 648, 582, "200", 0, 0,
       {{"51", To::kOntoAtFrame, "1", 0}}, kTakes},
      {"200 members on 1024x768, the heading to the graph's bottom", 1024, 768, "200", 0, 0,
       {{"heading", To::kGraphBottom, "", 0}}, kRefused},
      {"the start suite on 1024x768, \"1\" onto \"2\", then the heading just above them", 1024, 768, "", 0, 0,
       {{"1", To::kOnto, "2", 0}, {"heading", To::kOnto, "2", 0.2f}}, kTakes},
      // ("1" put beside "2", its box over "2"'s side, gives way to it: it
      // is drawn smaller than it may be, which a move then keeps)
      {"the start suite on 1024x768, \"1\" beside \"2\", then to a free place", 1024, 768, "", 0, 0,
       {{"1", To::kBeside, "2", 0.07f}, {"1", To::kPlace, "", 2.5f, 4.5f}}, kTakes},
  };
  const ::testing::TestResult& result = *::testing::UnitTest::GetInstance()->current_test_info()->result();
  // (each case in a call of its own: one that cannot go on leaves the next)
  const auto judge = [&](const Case& c) {
    if (started_) EndRun();
    BeginRun();
    if (*c.members) Steps({MemberCount(c.members), Press(kNext), Press(kNext), Press(kNext)});
    StartWithOuterWindow(c.w, c.h);
    if (c.laterW > 0) {
      plat::test::dragFrameSize(Frame(), {c.laterW, c.laterH});
      Drain();
    }
    for (size_t k = 0; k + 1 < c.drops.size(); ++k) {
      std::array<float, 4> p{};
      ASSERT_TRUE(Path(c.drops[k], p)) << "\"" << c.drops[k].label << "\" is not drawn";
      const std::map<std::string, DrawnText> was = Labels();
      Drag(p[0], p[1], p[2], p[3]);
      if (c.drops[k].to == To::kBeside) {
        ASSERT_LT(Labels().at(c.drops[k].label).cell, was.at(c.drops[k].label).cell)
            << "\"" << c.drops[k].label << "\" put beside \"" << c.drops[k].onto << "\" is drawn no smaller";
      }
    }
    const Drop& d = c.drops.back();
    std::array<float, 4> p{};
    ASSERT_TRUE(Path(d, p)) << "\"" << d.label << "\" is not drawn";
    const LabelRecord was = LabelStore().Slot(Slot(d.label));
    const std::string taken(TrimTrailingBlanks(was.LabelText));
    const std::map<std::string, DrawnText> before = Labels();
    Pointer(p[0], p[1]);
    EXPECT_EQ(MainState().PickedLabel, Slot(d.label)) << "another label is taken";
    const std::vector<plat::Rect> outlines = DragReadingOutlines(p[0], p[1], p[2], p[3], 0.1f, 0.1f, 4);
    const std::map<std::string, DrawnText> after = Labels();
    // The outline just after the press and at every step of the drag.
    for (size_t k = 0; k < outlines.size(); ++k) EXPECT_FALSE(outlines[k].empty()) << "no outline at step " << k;
    // Drawn as the outline showed it last, within a pixel.
    const auto now = after.find(taken);
    ASSERT_TRUE(now != after.end()) << "\"" << taken << "\" is not drawn once let go";
    const plat::Rect& o = outlines.back();
    const auto near = [&](const plat::Rect& r, const plat::Rect& to) {
      return std::abs(r.left - to.left) <= 1 && std::abs(r.right - to.right) <= 1 && std::abs(r.top - to.top) <= 1 &&
             std::abs(r.bottom - to.bottom) <= 1;
    };
    const auto boxed = [&](const DrawnText& t, const plat::Rect& to) {
      return near(t.box, to) ||
             std::any_of(t.around.begin(), t.around.end(), [&](const plat::Rect& r) { return near(r, to); });
    };
    EXPECT_TRUE(boxed(now->second, o)) << "the outline " << Text(o) << ", the box drawn " << Text(now->second.box);
    // Taken: its place or size is the one asked for, or it is put over
    // another; or left as it was, its outline back at its box.
    const LabelRecord& is = LabelStore().Slot(Slot(taken));
    const bool took = is.LabelX != was.LabelX || is.LabelY != was.LabelY || is.LabelSizeX != was.LabelSizeX ||
                      is.LabelSizeY != was.LabelSizeY || is.LabelPlacedBy != was.LabelPlacedBy;
    EXPECT_EQ(took, c.takes) << "\"" << taken << "\" is " << (took ? "moved or sized" : "left as it was");
    if (!c.takes) {
      const DrawnText& t = now->second;
      const DrawnText& b = before.at(taken);
      EXPECT_TRUE(near(o, b.box) && t.ink.left == b.ink.left && t.ink.top == b.ink.top && t.ink.right == b.ink.right &&
                  t.ink.bottom == b.ink.bottom && t.cell == b.cell)
          << "the drag did not take, yet the outline ends at " << Text(o) << " and \"" << taken
          << "\" is drawn with its ink " << Text(t.ink) << " and a cell of " << t.cell
          << " pixels; before the drag its box " << Text(b.box) << ", its ink " << Text(b.ink) << ", its cell " << b.cell;
    }
    // A move no larger than when the label was taken.
    if (d.to != To::kRightSide && d.to != To::kCorner) {
      EXPECT_LE(now->second.cell, before.at(taken).cell * 1.001f) << "\"" << taken << "\" drawn larger";
    }
    // Every other label as it was.
    for (const auto& [text, was] : before) {
      if (text == taken) continue;
      const auto is = after.find(text);
      if (is == after.end()) {
        ADD_FAILURE() << "\"" << text << "\" is no longer drawn";
        continue;
      }
      // (its text where and as large as it was, in its box: which may lie
      // under the label put over it)
      const DrawnText& now = is->second;
      const auto same = [](const plat::Rect& a, const plat::Rect& b) {
        return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
      };
      EXPECT_TRUE(same(now.ink, was.ink) && now.cell == was.cell && now.centreX == was.centreX &&
                  now.centreY == was.centreY &&
                  (same(now.box, was.box) ||
                   std::any_of(now.around.begin(), now.around.end(), [&](const plat::Rect& r) { return same(r, was.box); })))
          << "\"" << text << "\" moved or sized: its ink " << Text(was.ink) << " -> " << Text(now.ink) << ", its box "
          << Text(was.box) << " -> " << Text(now.box) << ", its cell " << was.cell << " -> " << now.cell;
    }
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int parts = result.total_part_count();
    judge(c);
    if (result.total_part_count() > parts)
      std::printf("%s: %s\n", c.what, apptest::KeepPicture(Picture(), "label-action").c_str());
  }
}

}  // namespace
