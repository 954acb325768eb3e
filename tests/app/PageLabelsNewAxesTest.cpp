// New axes from View Properties (more or fewer decades) move the labels'
// places against their boxes. Read off the window as a user sees the page:
// each label's text is drawn centred at its place (held inside the frame),
// no label's text is drawn larger than before the new axes, the suite's
// block keeps one size for all its labels, and axes that move the places
// apart never draw a label's text smaller.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "VOZUVar/Gngrid.h"
#include "VOZUVar/Strings.h"
#include "app/DrawLabel.h"
#include "app/PageLayout.h"
#include "toolkit/graphics/GraphicsState.h"
#include "tests/app/AppFixture.h"
#include "tests/app/KeptPicture.h"
#include "tests/app/PageInk.h"

namespace {

using apptest::AppTest;
using apptest::DrawnText;

// A label as the window shows it: its text's ink, and its box as drawn
// (inches from the curve graph's origin: left, right, bottom, top).
struct InkOfLabel {
  std::string text;
  int32_t member = 0;
  plat::Rect ink;
  std::array<float, 4> box{};
};

class LabelsThroughNewAxes : public AppTest {
 protected:
  // The labels whose text has ink on the window, by text, and the picture.
  std::map<std::string, InkOfLabel> LabelsInk(plat::Surface& page) {
    std::map<std::string, InkOfLabel> out;
    for (const DrawnText& t : apptest::PageTexts(Client(), page))
      if (apptest::IsLabel(t) && !t.ink.empty()) {
        const LabelRecord& l = LabelStore().Slot(t.label);
        out[t.text] = {t.text, l.LabelMember, t.ink, {}};
        EXPECT_TRUE(apptest::DrawnBox(l, CurveGraphFrame()[0], out[t.text].box)) << t.text;
      }
    return out;
  }
  // The label with this text.
  static const LabelRecord* Label(const std::string& text) {
    for (int32_t i = 1; i <= LabelStore().LabelCount; ++i)
      if (TrimTrailingBlanks(LabelStore().Slot(i).LabelText) == text) return &LabelStore().Slot(i);
    return nullptr;
  }
  void Decades(int32_t page, int32_t field, int value) {
    Steps({ViewPropertiesValue(page, field, std::to_string(value))});
    Menu(40021);
    ASSERT_TRUE(StepsDone());
  }
  // Each label drawn stands at its place: the middle of its text's ink
  // within a pixel or two of the place's pixel, or moved only towards the
  // inside of the frame, where its box would cross it.
  void ExpectAtTheirPlaces(const std::map<std::string, InkOfLabel>& labels, const plat::Surface& page) {
    const GraphFrame& f = CurveGraphFrame()[0];
    const LabelRoomBox room = LabelRoom(f);
    for (int32_t i = 1; i <= LabelStore().LabelCount; ++i) {
      const LabelRecord& l = LabelStore().Slot(i);
      const auto seen = labels.find(std::string(TrimTrailingBlanks(l.LabelText)));
      if (seen == labels.end()) continue;
      const float px = PLOFX(l.LabelX, f), py = PLOFY(l.LabelY, f);
      const plat::Rect place = apptest::PagePixels(f.OriginX + px, f.OriginY + py, f.OriginX + px, f.OriginY + py, page);
      const plat::Rect roomPixels = apptest::PagePixels(f.OriginX + room.x1, f.OriginY + room.y2, f.OriginX + room.x2,
                                                        f.OriginY + room.y1, page);
      const plat::Rect& ink = seen->second.ink;
      const int cx = (ink.left + ink.right) / 2, cy = (ink.top + ink.bottom) / 2;
      // Slid: towards the inside, and only where the place lies nearer the
      // room's side than half the label.
      const int near = 2 + ink.height() / 4;  // (descenders move the ink's middle)
      auto within = [near](int at, int want, int lo, int hi, int half) {
        if (std::abs(at - want) <= near) return true;
        if (at > want) return want - lo < half + 2;
        return hi - want < half + 2;
      };
      const std::array<float, 4> box = [&] {
        std::array<float, 4> b{};
        apptest::DrawnBox(l, f, b);
        return b;
      }();
      const plat::Rect boxPixels =
          apptest::PagePixels(f.OriginX + box[0], f.OriginY + box[3], f.OriginX + box[1], f.OriginY + box[2], page);
      EXPECT_TRUE(within(cx, place.left, roomPixels.left, roomPixels.right, boxPixels.width() / 2) &&
                  within(cy, place.top, roomPixels.top, roomPixels.bottom, boxPixels.height() / 2))
          << "\"" << seen->first << "\" is drawn at " << cx << "," << cy << ", its place is " << place.left << ","
          << place.top;
    }
  }
  // A window, a suite and new axes: the start suite or `members` (or the
  // start suite's Ex on the electric field's display), the window's outer
  // size, and the decades typed for the Time axis or the value axis.
  struct NewAxes {
    int w, h;
    const char* members;
    bool time;
    int decades;
    bool field = false;
    std::string Name() const {
      return std::to_string(w) + "x" + std::to_string(h) + ", " +
             (*members ? std::string(members) + " members" : std::string(field ? "Ex's field" : "the start suite")) +
             (time ? ", Time decades " : ", Rho-A decades ") + std::to_string(decades);
    }
  };
  // The labels' ink before and after the new axes, the page after them,
  // and each label drawn after them at its place.
  void Through(const NewAxes& c, std::map<std::string, InkOfLabel>& before, std::map<std::string, InkOfLabel>& after,
               plat::Surface& page) {
    BeginRun();
    if (*c.members) Steps({MemberCount(c.members), Press(kNext), Press(kNext), Press(kNext)});
    if (c.field) Steps({ComponentAndDisplay(1006, 1067), Press(kNext), Press(kNext), Press(kNext)});
    StartWithOuterWindow(c.w, c.h);
    before = LabelsInk(page);
    ASSERT_GE(before.size(), 3u);
    const GraphFrame& f = CurveGraphFrame()[0];
    decadesBefore_ = c.time ? f.XDivisions : f.YDivisions;
    Decades(c, c.decades);
    after = LabelsInk(page);
    ExpectAtTheirPlaces(after, page);
  }
  void Decades(const NewAxes& c, int decades) {
    if (c.time) {
      Decades(122, 1112, decades);
    } else {
      Decades(121, 1081, decades);
    }
  }
  int32_t decadesBefore_ = 0;
  void Keep(const NewAxes& c, const plat::Surface& page) {
    if (HasFailure() || std::getenv("QUILLON_KEEP_PAGES"))
      std::printf("%s: %s\n", c.Name().c_str(), apptest::KeepPicture(page, "new-axes").c_str());
    EndRun();
  }
};

// More decades squeeze the places: 200 members on 1280 x 1024 with Time
// decades 15 (the heading grew from 21 to 42 pixels and jumped to the top
// of the graph, the note row stood 341 pixels above its place, the rows
// spread over the whole graph and some members' digits were drawn at 8-10
// pixels, the others at 21), and the start suite on 1024 x 768 with Rho-A
// decades 15 (the heading grew and stood 129 pixels right of its place).
TEST_F(LabelsThroughNewAxes, MoreDecadesNeverDrawALabelLargerOrAwayFromItsPlace) {
  const NewAxes cases[] = {{1280, 1024, "200", true, 15}, {1024, 768, "", false, 15}, {648, 582, "250", true, 15},
                           {520, 454, "", true, 15}};
  for (const NewAxes& c : cases) {
    SCOPED_TRACE(c.Name());
    std::map<std::string, InkOfLabel> before, after;
    plat::Surface page;
    Through(c, before, after, page);
    int least = 1 << 20, most = 0;
    for (const auto& [text, seen] : after) {
      const auto was = before.find(text);
      ASSERT_NE(was, before.end()) << text;
      EXPECT_LE(seen.ink.height(), was->second.ink.height()) << "\"" << text << "\" is drawn taller than before";
      EXPECT_LE(seen.ink.width(), was->second.ink.width()) << "\"" << text << "\" is drawn wider than before";
      if (seen.member > 0) {
        least = std::min(least, seen.ink.height());
        most = std::max(most, seen.ink.height());
      }
    }
    // The members' values are digits alike: one size for the block (a
    // digit's ink a few pixels high differs by a pixel or two with its
    // shape).
    if (most > 0) {
      EXPECT_LE(most - least, std::max(2, most / 4)) << "the members' labels are drawn " << least << " to " << most
                                                     << " high";
    }
    Keep(c, page);
  }
}

// Fewer decades move the places apart: the start suite on 400 x 320 with
// Rho-A decades 3 (the digits dropped from 6 to 3-5 pixels and the heading
// became a smear), and Time decades 3 there and with 200 members on
// 512 x 384; and Rho-A decades 7 to 5 on 480 x 400 and 512 x 384, where
// label "2" comes to the frame's top line and its box, slid down 14 pixels
// onto "3", drew the whole block at 0.63 of its size (digits of 9 pixels
// at 6, and of 10 at 7). Each label stands at its place, and none is drawn
// smaller than before but one the frame slides (its box as drawn before
// would cross the frame at its place now by more than a pixel), which is
// drawn smaller alone where its slide brings it over another: so small, it
// may not be drawn at all. Any other label not drawn afterwards is one
// whose place the new axes leave off the graph.
TEST_F(LabelsThroughNewAxes, FewerDecadesNeverDrawALabelSmaller) {
  const NewAxes cases[] = {{400, 320, "", false, 3}, {400, 320, "", true, 3}, {512, 384, "200", false, 3},
                           {512, 384, "200", true, 3}, {480, 400, "", false, 5}, {512, 384, "", false, 5}};
  int judged = 0;
  for (const NewAxes& c : cases) {
    SCOPED_TRACE(c.Name());
    std::map<std::string, InkOfLabel> before, after;
    plat::Surface page;
    Through(c, before, after, page);
    const GraphFrame& f = CurveGraphFrame()[0];
    const LabelRoomBox frame = FrameBox(f), room = LabelRoom(f);
    const float pixel = std::max(10.0f / static_cast<float>(page.width), 8.0f / static_cast<float>(page.height));
    for (const auto& [text, was] : before) {
      const LabelRecord* l = Label(text);
      ASSERT_NE(l, nullptr) << text;
      const float px = PLOFX(l->LabelX, f), py = PLOFY(l->LabelY, f);
      const float w = was.box[1] - was.box[0] - 2.0f * pixel, h = was.box[3] - was.box[2] - 2.0f * pixel;
      const bool slid =
          px - w / 2.0f < room.x1 || px + w / 2.0f > room.x2 || py - h / 2.0f < room.y1 || py + h / 2.0f > room.y2;
      const auto seen = after.find(text);
      if (seen == after.end()) {
        constexpr float e = 0.002f;
        EXPECT_TRUE(slid || px < frame.x1 - e || px > frame.x2 + e || py < frame.y1 - e || py > frame.y2 + e)
            << "\"" << text << "\" is not drawn, though its place " << px << "," << py << " lies on the graph";
        continue;
      }
      if (slid) continue;
      ++judged;
      // (the page gives way to the new numbers, so the frame and the places
      // across it may come a little closer)
      const std::array<float, 4>& b = seen->second.box;
      EXPECT_GE(b[1] - b[0], (was.box[1] - was.box[0]) * 0.99f) << "\"" << text << "\" is drawn smaller than before";
      // (a box slid by less than a pixel may ink a pixel less)
      EXPECT_GE(seen->second.ink.height(), was.ink.height() - 1) << "\"" << text << "\" is drawn smaller than before";
    }
    Keep(c, page);
  }
  EXPECT_GE(judged, 12);
}

// Fifteen decades in the height of two squeeze the places 7.5-fold: Ex's
// field on 520 x 454 (its value axis spans 2 decades), Rho-A decades 15.
// The labels are drawn as small as their places leave them, too small to
// read (a text a pixel high may leave no ink), each at its place, or left
// out, and then not picked by the pointer either (one left out was picked
// and sized); the old axes bring them back as they were.
TEST_F(LabelsThroughNewAxes, AxesSqueezedPastReadingDrawTheLabelsThatSmallAndTheOldAxesBringThemBack) {
  const NewAxes c{520, 454, "", false, 15, true};
  SCOPED_TRACE(c.Name());
  std::map<std::string, InkOfLabel> before, after;
  plat::Surface page;
  Through(c, before, after, page);
  ASSERT_EQ(decadesBefore_, 2);
  for (const auto& [text, seen] : after)
    EXPECT_LE(seen.ink.height(), 3) << "\"" << text << "\" is drawn larger than its places leave it";
  // A label the window leaves out is not there to pick either: the pointer
  // at its place (where its box would stand, centred) picks no label.
  int leftOut = 0;
  const GraphFrame& f = CurveGraphFrame()[0];
  for (int32_t i = 1; i <= LabelStore().LabelCount; ++i) {
    const std::string text(TrimTrailingBlanks(LabelStore().Slot(i).LabelText));
    const LabelBox b = PlottedBox(LabelStore().Slot(i), f);
    if (after.count(text) > 0 || !b.valid) continue;
    ++leftOut;
    Pointer(f.OriginX + b.Cx(), f.OriginY + b.Cy());
    EXPECT_EQ(MainState().PickedLabel, 0) << "\"" << text << "\", left out, is picked";
    Pointer(0.1f, 0.1f);
  }
  EXPECT_GE(leftOut, 1);
  Decades(c, decadesBefore_);
  ASSERT_EQ(CurveGraphFrame()[0].YDivisions, decadesBefore_);
  const std::map<std::string, InkOfLabel> back = LabelsInk(page);
  ASSERT_EQ(back.size(), before.size());
  for (const auto& [text, was] : before) {
    const auto now = back.find(text);
    ASSERT_NE(now, back.end()) << text;
    const plat::Rect& ink = now->second.ink;
    EXPECT_TRUE(ink.left == was.ink.left && ink.top == was.ink.top && ink.right == was.ink.right &&
                ink.bottom == was.ink.bottom)
        << "\"" << text << "\" is not drawn as it was";
  }
  Keep(c, page);
}

// What else moves the places apart draws no label smaller either: the
// window made larger (the start suite and 200 members computed on
// 400 x 320, then 520 x 454 and 1024 x 768), and a zoom into the graph's
// lower left quarter, where the block stands.
TEST_F(LabelsThroughNewAxes, ALargerWindowOrAZoomNeverDrawsALabelSmaller) {
  for (const char* members : {"", "200"}) {
    const std::string what = *members ? std::string(members) + " members" : std::string("the start suite");
    SCOPED_TRACE(what);
    BeginRun();
    if (*members) Steps({MemberCount(members), Press(kNext), Press(kNext), Press(kNext)});
    StartWithOuterWindow(400, 320);
    plat::Surface page;
    std::map<std::string, InkOfLabel> before = LabelsInk(page);
    ASSERT_GE(before.size(), 3u);
    auto expectNoneSmaller = [&](const std::string& action) {
      SCOPED_TRACE(action);
      const std::map<std::string, InkOfLabel> after = LabelsInk(page);
      ExpectAtTheirPlaces(after, page);
      for (const auto& [text, was] : before) {
        const auto seen = after.find(text);
        if (seen == after.end()) continue;  // (a place the zoom leaves off the graph)
        EXPECT_GE(seen->second.ink.height(), was.ink.height()) << "\"" << text << "\" is drawn smaller than before";
      }
      before = after;
    };
    for (const plat::Size size : {plat::Size{520, 454}, plat::Size{1024, 768}}) {
      plat::test::dragFrameSize(Frame(), size);
      Drain();
      expectNoneSmaller("the window made " + std::to_string(size.cx) + "x" + std::to_string(size.cy));
    }
    const GraphFrame& f = CurveGraphFrame()[0];
    const float w = static_cast<float>(f.XDivisions) * f.XDivLength, h = static_cast<float>(f.YDivisions) * f.YDivLength;
    Drag(f.OriginX + 0.02f * w, f.OriginY + 0.6f * h, f.OriginX + 0.6f * w, f.OriginY + 0.02f * h);
    expectNoneSmaller("a zoom into the lower left");
    if (HasFailure() || std::getenv("QUILLON_KEEP_PAGES"))
      std::printf("%s: %s\n", what.c_str(), apptest::KeepPicture(page, "larger").c_str());
    EndRun();
  }
}

// Labels squeezed below what the screen draws to size: on tall narrow
// windows many Time decades leave the labels' boxes a pixel or two wide,
// and text asked for in a cell under two pixels either way came out in a
// font larger than asked ("1" and "101", "11" and "61" drew their ink past
// their boxes into each other). A label's ink stays inside its box, or the
// label is not drawn.
TEST_F(LabelsThroughNewAxes, NoLabelsInkReachesPastItsBox) {
  const NewAxes cases[] = {{400, 887, "250", true, 13}, {525, 880, "200", true, 15}, {424, 917, "250", true, 12},
                           {551, 903, "200", true, 15}, {520, 454, "", false, 15, true}};
  for (const NewAxes& c : cases) {
    SCOPED_TRACE(c.Name());
    std::map<std::string, InkOfLabel> before, after;
    plat::Surface page;
    Through(c, before, after, page);
    for (const DrawnText& t : apptest::PageTexts(Client(), page)) {
      if (!apptest::IsLabel(t) || t.ink.empty()) continue;
      EXPECT_TRUE(t.ink.left >= t.box.left && t.ink.right <= t.box.right && t.ink.top >= t.box.top &&
                  t.ink.bottom <= t.box.bottom)
          << "\"" << t.text << "\" inks " << t.ink.left << "," << t.ink.top << ".." << t.ink.right << "," << t.ink.bottom
          << " past its box " << t.box.left << "," << t.box.top << ".." << t.box.right << "," << t.box.bottom;
    }
    Keep(c, page);
  }
}

// Zooms whose boxes move the places apart and bring labels against the
// frame: 250 members on 1278 x 827 and a tall narrow box (the block's rows
// come to the frame's bottom), Hz's three resistivities on 767 x 393 (two
// labels come to the frame's top right corner), and the start suite on
// 572 x 414 after a zoom and Unzoom. Each label stands at its place, a box
// that would cross the frame slid inside only as far as it needs; where a
// slid box would come over a neighbour the block is drawn smaller (its
// boxes never overlap), and none is drawn larger than before (the page
// computed on the window drew them at their wanted size).
TEST_F(LabelsThroughNewAxes, AZoomAgainstTheFrameSlidesOnlyTheBoxesThatCrossIt) {
  struct Zoom {
    int w, h;
    const char* members;
    bool hz;
    float x1, y1, x2, y2;  // inches from the curve graph's origin
    bool unzoomFirst;
  } cases[] = {{1278, 827, "250", false, 1.512f, 5.994f, 0.734f, 1.417f, false},
               {767, 393, "", true, 0.112f, 0.740f, 4.203f, 3.728f, false},
               {572, 414, "", false, 0.431f, 0.780f, 4.100f, 3.096f, true},
               {648, 582, "200", false, 1.362f, 4.752f, 0.341f, 0.15f, false}};
  for (const Zoom& z : cases) {
    const std::string what = std::to_string(z.w) + "x" + std::to_string(z.h);
    SCOPED_TRACE(what);
    BeginRun();
    if (*z.members) Steps({MemberCount(z.members), Press(kNext), Press(kNext), Press(kNext)});
    if (z.hz) Steps({ComponentAndDisplay(1008, 1070), Press(kNext), Press(kNext), Press(kNext)});
    StartWithOuterWindow(z.w, z.h);
    auto zoom = [this](float x1, float y1, float x2, float y2) {
      const GraphFrame& f = CurveGraphFrame()[0];
      Drag(f.OriginX + x1, f.OriginY + y1, f.OriginX + x2, f.OriginY + y2);
    };
    if (z.unzoomFirst) {
      zoom(0.683f, 5.395f, 4.945f, 2.196f);
      Menu(40018);
    }
    plat::Surface page;
    const std::map<std::string, InkOfLabel> before = LabelsInk(page);
    zoom(z.x1, z.y1, z.x2, z.y2);
    const std::map<std::string, InkOfLabel> after = LabelsInk(page);
    ASSERT_FALSE(after.empty());
    ExpectAtTheirPlaces(after, page);
    std::vector<std::array<float, 4>> drawn;
    for (int32_t i = 1; i <= LabelStore().LabelCount; ++i) {
      std::array<float, 4> b{};
      if (apptest::DrawnBox(LabelStore().Slot(i), CurveGraphFrame()[0], b)) drawn.push_back(b);
    }
    for (size_t i = 0; i < drawn.size(); ++i)
      for (size_t j = i + 1; j < drawn.size(); ++j)
        EXPECT_FALSE(apptest::BoxesMeet(drawn[i], drawn[j], -2e-3f)) << "labels " << i + 1 << " and " << j + 1;
    // On paper too: each label at its place, or slid against the side of
    // the room (measured while a hardcopy is open, which draws the page's
    // own sizes).
    GraphFrame paper = CurveGraphFrame()[0];
    PlaceFrame(paper, kCurveGraphPlace);
    FINDAS(paper);
    const LabelRoomBox room = LabelRoom(paper);
    GraphicsStateRecord& g = GraphicsState();
    const int32_t hardcopy = g.HardcopyActive;
    g.HardcopyActive = 1;
    for (int32_t i = 1; i <= LabelStore().LabelCount; ++i) {
      const LabelRecord& l = LabelStore().Slot(i);
      std::array<float, 4> b{};
      if (!apptest::DrawnBox(l, paper, b)) continue;
      constexpr float e = 1e-3f;
      const bool slidX = b[0] <= room.x1 + e || b[1] >= room.x2 - e, slidY = b[2] <= room.y1 + e || b[3] >= room.y2 - e;
      EXPECT_TRUE(std::fabs((b[0] + b[1]) / 2.0f - PLOFX(l.LabelX, paper)) < e || slidX)
          << "on paper \"" << TrimTrailingBlanks(l.LabelText) << "\" stands off its place across";
      EXPECT_TRUE(std::fabs((b[2] + b[3]) / 2.0f - PLOFY(l.LabelY, paper)) < e || slidY)
          << "on paper \"" << TrimTrailingBlanks(l.LabelText) << "\" stands off its place up";
    }
    g.HardcopyActive = hardcopy;
    // (a glyph's ink may be a pixel taller at another place)
    for (const auto& [text, seen] : after) {
      const auto was = before.find(text);
      ASSERT_NE(was, before.end()) << text;
      EXPECT_LE(seen.ink.height(), was->second.ink.height() + 1) << "\"" << text << "\" is drawn larger than before";
    }
    if (HasFailure() || std::getenv("QUILLON_KEEP_PAGES"))
      std::printf("%s: %s\n", what.c_str(), apptest::KeepPicture(page, "zoom").c_str());
    EndRun();
  }
}

}  // namespace
