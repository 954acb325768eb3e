// The page's labels as a user handles them with the pointer: moved by their
// body across every edge of the curve graph, dragged to a free place or
// onto another and drawn as their outline showed them, hidden by a zoom and
// back at Unzoom, outlined under the pointer and no longer once it has
// gone; and the labels of a suite too large to label every member. Each
// picture is the program's own page, read back pixel by pixel.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "VOZUVar/Gngrid.h"
#include "VOZUVar/Strings.h"
#include "app/DrawLabel.h"
#include "app/PageLayout.h"
#include "tests/app/AppFixture.h"
#include "tests/app/KeptPicture.h"
#include "tests/app/PageInk.h"
#include "tests/support/GoldenPicture.h"
#include "toolkit/graphics/GraphicsState.h"

namespace {

using apptest::AppTest;

class PageLabels : public AppTest {
 protected:
  static int32_t Slot(const std::string& text) { return apptest::LabelSlotOf(text); }
  static bool Drawn(const std::string& text, std::array<float, 4>& box) { return apptest::DrawnOnPage(text, box); }
  // The label the pointer picks at a page point, by its text ("" none);
  // the pointer then leaves the page again.
  std::string PickedAt(float x, float y) {
    Pointer(x, y);
    const int32_t i = MainState().PickedLabel;
    const std::string text = i >= 1 && i <= LabelStore().LabelCount
                                 ? std::string(TrimTrailingBlanks(LabelStore().Slot(i).LabelText))
                                 : std::string();
    Pointer(0.1f, 0.1f);
    return text;
  }
  // Inches per pixel of the drawing area.
  float InchPerPixel() const {
    plat::Rect r;
    plat::getClientRect(Client(), r);
    return 10.0f / static_cast<float>(r.width());
  }
  // The pixels of a page rectangle (inches), widened by `grow` pixels.
  plat::Rect Pixels(float left, float right, float bottom, float top, int grow) const {
    plat::Rect r;
    plat::getClientRect(Client(), r);
    const float w = static_cast<float>(r.width()), h = static_cast<float>(r.height());
    return {static_cast<int>(std::floor(left / 10.0f * w)) - grow, static_cast<int>(std::floor((8.0f - top) / 8.0f * h)) - grow,
            static_cast<int>(std::ceil(right / 10.0f * w)) + grow, static_cast<int>(std::ceil((8.0f - bottom) / 8.0f * h)) + grow};
  }
  // Pixels that differ between two pictures inside (or, with outside,
  // outside) a rectangle.
  static int Differ(const plat::Surface& a, const plat::Surface& b, const plat::Rect& r, bool outside) {
    int n = 0;
    for (int y = 0; y < std::min(a.height, b.height); ++y)
      for (int x = 0; x < std::min(a.width, b.width); ++x) {
        const bool in = x >= r.left && x < r.right && y >= r.top && y < r.bottom;
        if (in != outside) n += (a.at(x, y) & 0xFFFFFF) != (b.at(x, y) & 0xFFFFFF);
      }
    return n;
  }
  // The room labels may take on the curve graph, in page inches.
  static std::array<float, 4> Room() {
    const GraphFrame& f = CurveGraphFrame()[0];
    const LabelRoomBox r = LabelRoom(f);
    return {r.x1 + f.OriginX, r.x2 + f.OriginX, r.y1 + f.OriginY, r.y2 + f.OriginY};
  }
  // The labels as the window shows them, by their text.
  std::vector<apptest::DrawnText> LabelsRead(plat::Surface& page) {
    std::vector<apptest::DrawnText> labels;
    for (apptest::DrawnText& t : apptest::PageTexts(Client(), page))
      if (apptest::IsLabel(t)) labels.push_back(std::move(t));
    return labels;
  }
  static const apptest::DrawnText* Read(const std::vector<apptest::DrawnText>& labels, const std::string& text) {
    const auto t =
        std::find_if(labels.begin(), labels.end(), [&](const apptest::DrawnText& l) { return l.text == text; });
    return t == labels.end() ? nullptr : &*t;
  }
  // A held drag of a label by its middle to a page point, as Drag makes
  // it, and the outline the window showed just before the button was let
  // go: the pixels the drag changed on the page then (its outline, drawn
  // over the page as it stood).
  plat::Rect DragShowingOutline(float x1, float y1, float x2, float y2) {
    Pointer(0.1f, 0.1f);
    const plat::Surface before = Picture();
    plat::Surface during;
    Drag(x1, y1, x2, y2, [&] { during = Picture(); });
    plat::Rect outline{during.width, during.height, -1, -1};
    for (int y = 0; y < during.height; ++y)
      for (int x = 0; x < during.width; ++x)
        if ((before.at(x, y) & 0xFFFFFF) != (during.at(x, y) & 0xFFFFFF))
          outline = {std::min(outline.left, x), std::min(outline.top, y), std::max(outline.right, x + 1),
                     std::max(outline.bottom, y + 1)};
    return outline;
  }
  static std::array<float, 4> GraphBox() {
    const GraphFrame& f = CurveGraphFrame()[0];
    return {f.OriginX, f.OriginX + static_cast<float>(f.XDivisions) * f.XDivLength, f.OriginY,
            f.OriginY + static_cast<float>(f.YDivisions) * f.YDivLength};
  }
};

// A label moved by its body across each edge and corner of the curve graph
// (just across, and far beyond with the pointer off the window) stops at
// the frame: it keeps the size it had when taken (a move draws a label no
// larger than that), lies whole inside, is drawn, is picked at
// its middle and survives View, Labels off and on; nothing is painted over
// the frame's line, its ticks or anything else outside the labels' room.
// Where its box at its size would lie over another label there (the wide
// caption against the bottom edge, over the block's column), it keeps off
// that one, drawn smaller, or, where its text would not read so, the drop
// does not take. (Each label on a page of its own.)
TEST_F(PageLabels, ALabelMovedAcrossAnyEdgeStopsAtTheFrameAndStaysDrawnAndPickable) {
  Start();
  ASSERT_TRUE(DisplaySettings().LLABELS);
  const std::string caption = "Resistivity of layer 1";
  const std::string member = std::string(TrimTrailingBlanks(LabelStore().Slot(3).LabelText));
  ASSERT_NE(Slot(caption), 0);
  struct Case {
    const char* what;
    int sx, sy;      // the edge: -1 left or bottom, 1 right or top, 0 neither
    float beyond;    // pixels the box (or, when far, the pointer) passes it
    bool far;
  };
  const Case cases[] = {
      {"right, 7 px across", 1, 0, 7, false},      {"right, the pointer 290 px beyond", 1, 0, 290, true},
      {"top, 7 px across", 0, 1, 7, false},        {"top, the pointer off the window", 0, 1, 400, true},
      {"left, 7 px across", -1, 0, 7, false},      {"left, the pointer off the window", -1, 0, 300, true},
      {"bottom, 7 px across", 0, -1, 7, false},    {"bottom, the pointer 290 px beyond", 0, -1, 290, true},
      {"top-right corner", 1, 1, 40, true},        {"bottom-left corner", -1, -1, 7, false},
      {"bottom-right corner", 1, -1, 7, false},    {"top-left corner", -1, 1, 500, true},
  };
  for (const std::string& text : {member, caption}) {
    EndRun();
    BeginRun();
    Start();
    const std::array<float, 4> frame = GraphBox(), room = Room();
    const float px = InchPerPixel();
    for (const Case& c : cases) {
      SCOPED_TRACE(text + ": " + c.what);
      std::array<float, 4> b{};
      ASSERT_TRUE(Drawn(text, b));
      const float cx = (b[0] + b[1]) / 2.0f, cy = (b[2] + b[3]) / 2.0f;
      const float hw = (b[1] - b[0]) / 2.0f, hh = (b[3] - b[2]) / 2.0f;
      // Where the pointer takes the label's middle.
      auto target = [&](int s, float lo, float hi, float half, float now) {
        if (s == 0) return now;
        const float edge = s > 0 ? hi : lo, way = static_cast<float>(s) * c.beyond * px;
        return c.far ? edge + way : edge + way - static_cast<float>(s) * half;
      };
      const float tx = target(c.sx, frame[0], frame[1], hw, cx), ty = target(c.sy, frame[2], frame[3], hh, cy);
      ASSERT_EQ(PickedAt(cx, cy), text);
      Drag(cx, cy, tx, ty);
      std::array<float, 4> a{};
      ASSERT_TRUE(Drawn(text, a)) << "the label is no longer drawn";
      constexpr float e = 2e-3f;
      // Its middle went with the pointer, as far as the box the user
      // carried (as shown when the drag began) stays inside the room: it
      // stops at the frame. There it is as large as when it was taken, slid
      // whole inside the room; where that box would lie over another label
      // (but the one its middle lies on, which it was dropped on), smaller
      // about its middle and clear of that one.
      // (the other way the pointer kept the middle where it was)
      auto middle = [&](int s, float lo, float hi, float half, float now) {
        return s > 0 ? hi - half : s < 0 ? lo + half : now;
      };
      const float mx = middle(c.sx, room[0], room[1], hw, cx), my = middle(c.sy, room[2], room[3], hh, cy);
      auto inside = [](float m, float size, float lo, float hi) {
        const float x = std::clamp(m - size / 2.0f, lo, hi - size);
        return std::array<float, 2>{x, x + size};
      };
      const std::array<float, 2> fx = inside(mx, 2.0f * hw, room[0], room[1]),
                                 fy = inside(my, 2.0f * hh, room[2], room[3]);
      const std::array<float, 4> full{fx[0], fx[1], fy[0], fy[1]};
      std::vector<std::array<float, 4>> others;
      for (int32_t i = 1; i <= LabelStore().LabelCount; ++i) {
        const std::string o(TrimTrailingBlanks(LabelStore().Slot(i).LabelText));
        std::array<float, 4> d{};
        if (o != text && Drawn(o, d) && !(d[0] < mx && mx < d[1] && d[2] < my && my < d[3])) others.push_back(d);
      }
      auto over = [&](const std::array<float, 4>& x) {
        return std::any_of(others.begin(), others.end(), [&](const std::array<float, 4>& d) {
          return x[0] < d[1] - e && d[0] < x[1] - e && x[2] < d[3] - e && d[2] < x[3] - e;
        });
      };
      const bool asItWas = std::all_of(a.begin(), a.end(), [&, k = 0](float v) mutable { return std::fabs(v - b[k++]) <= e; });
      if (over(full) && asItWas) {
        // Kept off that one, its text would not read there: the drop did
        // not take, and the label is as it was.
      } else if (over(full)) {
        // (its box slid inside the room, as far as it must)
        const std::array<float, 2> sx = inside(mx, a[1] - a[0], room[0], room[1]),
                                   sy = inside(my, a[3] - a[2], room[2], room[3]);
        EXPECT_LT(a[1] - a[0], 2.0f * hw - e);
        EXPECT_FALSE(over(a)) << "drawn over another label";
        EXPECT_NEAR(a[0], sx[0], c.sx == 0 ? 0.02f : e);
        EXPECT_NEAR(a[2], sy[0], c.sy == 0 ? 0.02f : e);
      } else {
        for (int k = 0; k < 4; ++k) EXPECT_NEAR(a[k], full[k], (k < 2 ? c.sx : c.sy) == 0 ? 0.02f : e) << k;
      }
      EXPECT_TRUE(LabelAtItsAnchor(LabelStore().Slot(Slot(text))));
      // Picked at its middle (it lies over any label it was put on).
      const float ax = (a[0] + a[1]) / 2.0f, ay = (a[2] + a[3]) / 2.0f;
      EXPECT_EQ(PickedAt(ax, ay), text);
      // Drawn: the page with labels differs from the page without them in
      // its box, and nowhere outside the labels' room, the frame's line and
      // ticks included.
      const plat::Surface with = Picture();
      Menu(40019);
      ASSERT_FALSE(Checked(40019));
      const plat::Surface without = Picture();
      Menu(40019);
      EXPECT_GT(Differ(with, without, Pixels(a[0], a[1], a[2], a[3], -2), false), 0);
      EXPECT_EQ(Differ(with, without, Pixels(room[0], room[1], room[2], room[3], 1), true), 0);
      // Labels off and on: the same page, the label picked where it was.
      EXPECT_EQ(Picture().pixels, with.pixels);
      EXPECT_EQ(PickedAt(ax, ay), text);
    }
  }
}

// A label dragged by its middle is drawn, when let go, as its outline
// showed it at the end of the drag, and as large as the user saw it before
// (a label moved out of the program's block is no larger than the block):
// from the block a 400 x 320 window squeezes below the legible size onto
// the middle of its neighbour, where it covers that one only, or to free
// places; and from the block a 512 x 384 window draws at its full size to
// free places, where it keeps its size to the pixel (its size a hair
// smaller once drew it a pixel smaller, with thinner strokes). On 800 x 600
// a label dropped on the block's heading beside one dropped there before
// keeps off that one while it is dragged as when let go.
TEST_F(PageLabels, ADraggedLabelIsDrawnAsItsOutlineShowedItAndAsLargeAsTheUserSawIt) {
  struct Case {
    int w, h;
    const char* label;
    const char* onto;  // "" a free place
    float x, y;        // the free place, inches from the curve graph's origin (onto a label: from its middle)
    const char* first = "";  // a label dropped on `onto` before, this far across from its middle
    float firstX = 0.0f;
  };
  const Case cases[] = {
      {400, 320, "1", "2", 0, 0},     {400, 320, "3", "", 1.5f, 1.5f}, {400, 320, "3", "", 2.5f, 3.0f},
      {400, 320, "3", "", 0.6f, 0.6f}, {512, 384, "4", "", 1.0f, 2.0f}, {512, 384, "4", "", 2.0f, 1.3f},
      {512, 384, "4", "", 1.7f, 3.3f}, {512, 384, "4", "", 0.5f, 0.5f},
      {800, 600, "2", "Resistivity of layer 1", -0.04f, 0, "1", 0.15f},
  };
  for (const Case& c : cases) {
    const std::string what = std::to_string(c.w) + "x" + std::to_string(c.h) + ", \"" + c.label + "\" " +
                             (*c.onto ? std::string("onto \"") + c.onto + "\"" : "to a free place");
    SCOPED_TRACE(what);
    BeginRun();
    StartWithOuterWindow(c.w, c.h);
    const GraphFrame& f = CurveGraphFrame()[0];
    std::array<float, 4> b{}, o{};
    if (*c.first) {
      ASSERT_TRUE(Drawn(c.first, b) && Drawn(c.onto, o));
      Drag((b[0] + b[1]) / 2.0f, (b[2] + b[3]) / 2.0f, (o[0] + o[1]) / 2.0f + c.firstX, (o[2] + o[3]) / 2.0f);
    }
    plat::Surface page;
    const std::vector<apptest::DrawnText> before = LabelsRead(page);
    const apptest::DrawnText* was = Read(before, c.label);
    ASSERT_TRUE(was != nullptr && Drawn(c.label, b));
    float tx = f.OriginX + c.x, ty = f.OriginY + c.y;
    if (*c.onto) {
      ASSERT_TRUE(Drawn(c.onto, o));
      tx = (o[0] + o[1]) / 2.0f + c.x;
      ty = (o[2] + o[3]) / 2.0f + c.y;
    }
    const plat::Rect outline = DragShowingOutline((b[0] + b[1]) / 2.0f, (b[2] + b[3]) / 2.0f, tx, ty);
    const std::vector<apptest::DrawnText> after = LabelsRead(page);
    const apptest::DrawnText* now = Read(after, c.label);
    ASSERT_TRUE(now != nullptr) << "not drawn once let go";
    // As the outline showed it: a box filled about its text is the
    // outline's rectangle (within a pixel, the outline's lines and the
    // box's filling rounding alike or not).
    EXPECT_TRUE(std::any_of(now->around.begin(), now->around.end(), [&](const plat::Rect& r) {
      return std::abs(r.left - outline.left) <= 1 && std::abs(r.right - outline.right) <= 1 &&
             std::abs(r.top - outline.top) <= 1 && std::abs(r.bottom - outline.bottom) <= 1;
    })) << "the outline " << outline.left << "," << outline.top << ".." << outline.right << "," << outline.bottom
        << ", the box drawn " << now->box.left << "," << now->box.top << ".." << now->box.right << ","
        << now->box.bottom;
    // As large as the user saw it: no larger, and where it went to a free
    // place as large, to the pixel.
    EXPECT_LE(now->cell, was->cell * 1.001f) << "drawn larger than it was";
    EXPECT_LE(now->ink.height(), was->ink.height()) << "drawn larger than it was";
    if (!*c.onto) {
      EXPECT_NEAR(now->cell, was->cell, 1e-3f * was->cell) << "not drawn as large as it was";
      EXPECT_EQ(now->ink.height(), was->ink.height()) << "drawn a pixel smaller";
      EXPECT_EQ(now->pixels.size(), was->pixels.size()) << "drawn with thinner strokes";
    }
    // Over the label it was put on only: every other text's ink shows.
    for (const apptest::DrawnText& t : after) {
      if (t.text == c.label || t.text == c.onto) continue;
      int lost = 0;
      for (const auto& [at, colour] : t.pixels) lost += page.pixels[static_cast<size_t>(at)] != colour;
      EXPECT_EQ(lost, 0) << "\"" << t.text << "\" lost ink under the label";
    }
    if (HasFailure()) std::printf("%s\n", apptest::KeepPicture(page, "dragged").c_str());
    EndRun();
  }
}

// A label dropped on another keeps its size on the page: on a 400 x 320
// window, where it is drawn as small as the block the window squeezes, its
// record holds the size it had; a larger window draws it as large as the
// block there, and paper at its size on the page.
TEST_F(PageLabels, ADroppedLabelKeepsItsSizeOnThePage) {
  StartWithOuterWindow(400, 320);
  const LabelRecord kept = LabelStore().Slot(Slot("1"));
  std::array<float, 4> b{}, o{};
  ASSERT_TRUE(Drawn("1", b) && Drawn("2", o));
  Drag((b[0] + b[1]) / 2.0f, (b[2] + b[3]) / 2.0f, (o[0] + o[1]) / 2.0f, (o[2] + o[3]) / 2.0f);
  const LabelRecord& dropped = LabelStore().Slot(Slot("1"));
  ASSERT_EQ(dropped.LabelPlacedBy, FitKind::kAsPut) << "not dropped on \"2\"";
  EXPECT_EQ(dropped.LabelSizeX, kept.LabelSizeX);
  EXPECT_EQ(dropped.LabelSizeY, kept.LabelSizeY);
  plat::test::dragFrameSize(Frame(), {1280, 1024});
  Drain();
  plat::Surface page;
  const std::vector<apptest::DrawnText> large = LabelsRead(page);
  const apptest::DrawnText *one = Read(large, "1"), *three = Read(large, "3");
  ASSERT_TRUE(one != nullptr && three != nullptr);
  EXPECT_NEAR(one->cell, three->cell, 1e-3f * three->cell) << "not as large as the block";
  // On paper: the curve graph where the printed page draws it, measured
  // while a hardcopy is open.
  GraphFrame paper = CurveGraphFrame()[0];
  PlaceFrame(paper, kCurveGraphPlace);
  GraphicsStateRecord& g = GraphicsState();
  const int32_t hardcopy = g.HardcopyActive;
  g.HardcopyActive = 1;
  const LabelBox printed = DrawnLabelBox(dropped, paper), asPage = PlottedBox(dropped, paper);
  g.HardcopyActive = hardcopy;
  ASSERT_TRUE(printed.valid);
  EXPECT_NEAR(printed.Width(), asPage.Width(), 1e-4f);
  EXPECT_NEAR(printed.Height(), asPage.Height(), 1e-4f);
}

// A zoom that leaves a label's place out of view hides it (neither drawn
// nor picked, even after Labels off and on); Unzoom brings it back where it
// was, as large as it was. A label whose place a zoom keeps in view but
// whose box would cross the new frame is drawn whole inside it.
TEST_F(PageLabels, ALabelAZoomHidesComesBackAtUnzoom) {
  Start();
  ASSERT_TRUE(Checked(40024));  // the pointer zooms
  const std::string text = std::string(TrimTrailingBlanks(LabelStore().Slot(3).LabelText));
  std::array<float, 4> b{};
  ASSERT_TRUE(Drawn(text, b));
  const std::array<float, 4> frame = GraphBox();
  const float cx = (b[0] + b[1]) / 2.0f, cy = (b[2] + b[3]) / 2.0f;
  // A zoom box on the half of the graph away from the label.
  const float midX = (frame[0] + frame[1]) / 2.0f;
  const bool labelLeft = cx < midX;
  const float zx1 = labelLeft ? midX + 0.3f : frame[0] + 0.3f, zx2 = labelLeft ? frame[1] - 0.3f : midX - 0.3f;
  Drag(zx1, frame[2] + 0.5f, zx2, frame[3] - 0.5f);
  EXPECT_FALSE(Drawn(text, b));
  EXPECT_EQ(PickedAt(cx, cy), "");
  Menu(40019);
  Menu(40019);
  EXPECT_FALSE(Drawn(text, b));
  Menu(40018);  // UnZoom
  std::array<float, 4> back{};
  ASSERT_TRUE(Drawn(text, back));
  for (int k = 0; k < 4; ++k) EXPECT_NEAR(back[k], b[k], 2e-3f) << k;
  EXPECT_EQ(PickedAt(cx, cy), text);

  // A zoom box whose left edge passes through the label, its middle inside
  // (the zoom takes whole decades, so the new frame may hold all of it):
  // drawn whole inside the zoomed frame, picked there; Unzoom puts it back.
  // The box is drawn from its far corner, off the label: a drag that starts
  // on a label moves the label instead of zooming.
  const float left = cx - 0.3f * (b[1] - b[0]);
  const GraphFrame unzoomed = CurveGraphFrame()[0];
  const float farX = std::min(frame[1] - 0.2f, left + 2.5f), farY = std::min(frame[3] - 0.2f, b[3] + 1.5f);
  ASSERT_EQ(PickedAt(farX, farY), "");
  Drag(farX, farY, left, std::max(frame[2] + 0.2f, b[2] - 1.0f));
  const GraphFrame& z = CurveGraphFrame()[0];
  EXPECT_TRUE(z.XStart != unzoomed.XStart || z.YStart != unzoomed.YStart || z.XDivisions != unzoomed.XDivisions ||
              z.YDivisions != unzoomed.YDivisions)
      << "the drag zoomed nothing";
  std::array<float, 4> zoomed{};
  ASSERT_TRUE(Drawn(text, zoomed));
  const std::array<float, 4> room = Room();
  EXPECT_GE(zoomed[0], room[0] - 2e-3f);
  EXPECT_LE(zoomed[1], room[1] + 2e-3f);
  EXPECT_GE(zoomed[2], room[2] - 2e-3f);
  EXPECT_LE(zoomed[3], room[3] + 2e-3f);
  EXPECT_EQ(PickedAt((zoomed[0] + zoomed[1]) / 2.0f, (zoomed[2] + zoomed[3]) / 2.0f), text);
  Menu(40018);
  ASSERT_TRUE(Drawn(text, back));
  for (int k = 0; k < 4; ++k) EXPECT_NEAR(back[k], b[k], 2e-3f) << k;
}

// A zoom keeps each label's size on the page, and Unzoom after zooms gives
// back the page as it was, pixel for pixel: at 440 x 360 two zooms into the
// graph's middle and Unzoom drew the heading's box 2 pixels wider and its
// text a pixel to the left (each zoom kept the sizes for the frame before
// the page gave way to its new numbers, which made it 3 % longer, and the
// sizes carried through the zooms' scales and back came back a rounding
// off).
TEST_F(PageLabels, AZoomKeepsTheLabelsSizesAndUnzoomGivesBackThePageAsItWas) {
  StartWithOuterWindow(440, 360);
  const plat::Surface before = Picture();
  auto sizes = [] {
    std::vector<std::array<float, 2>> out;
    for (int32_t i = 1; i <= LabelStore().LabelCount; ++i) {
      const LabelBox b = PlottedBox(LabelStore().Slot(i), CurveGraphFrame()[0]);
      out.push_back({b.Width(), b.Height()});
    }
    return out;
  };
  const std::vector<std::array<float, 2>> onPage = sizes();
  const std::vector<LabelRecord> kept(LabelStore().Labels.begin(), LabelStore().Labels.begin() + LabelStore().LabelCount);
  for (int zoom = 0; zoom < 2; ++zoom) {
    const std::array<float, 4> g = GraphBox();
    const float cx = (g[0] + g[1]) / 2.0f, cy = (g[2] + g[3]) / 2.0f, w = g[1] - g[0], h = g[3] - g[2];
    ASSERT_EQ(PickedAt(cx - 0.15f * w, cy - 0.15f * h), "") << "the zoom would move a label";
    const GraphFrame was = CurveGraphFrame()[0];
    Drag(cx - 0.15f * w, cy - 0.15f * h, cx + 0.15f * w, cy + 0.15f * h);
    const GraphFrame& z = CurveGraphFrame()[0];
    ASSERT_TRUE(z.XExponentOrMinor != was.XExponentOrMinor || z.XDivisions != was.XDivisions ||
                z.YExponentOrMinor != was.YExponentOrMinor || z.YDivisions != was.YDivisions)
        << "zoom " << zoom + 1 << " zoomed nothing";
    const std::vector<std::array<float, 2>> zoomed = sizes();
    for (size_t i = 0; i < onPage.size(); ++i)
      for (int k = 0; k < 2; ++k) EXPECT_NEAR(zoomed[i][k], onPage[i][k], 1e-4f) << "label " << i + 1;
  }
  Menu(40018);  // UnZoom
  // Each label's size back to the bit (carried through the zooms' scales
  // and back, a size came back a rounding off).
  for (size_t i = 0; i < kept.size(); ++i) {
    const LabelRecord& l = LabelStore().Slot(static_cast<int32_t>(i + 1));
    EXPECT_TRUE(l.LabelSizeX == kept[i].LabelSizeX && l.LabelSizeY == kept[i].LabelSizeY) << "label " << i + 1;
  }
  const plat::Surface after = Picture();
  ASSERT_EQ(after.width, before.width);
  ASSERT_EQ(after.height, before.height);
  int differ = 0;
  plat::Rect where{after.width, after.height, -1, -1};
  for (int y = 0; y < after.height; ++y)
    for (int x = 0; x < after.width; ++x)
      if ((after.at(x, y) & 0xFFFFFF) != (before.at(x, y) & 0xFFFFFF)) {
        ++differ;
        where = {std::min(where.left, x), std::min(where.top, y), std::max(where.right, x), std::max(where.bottom, y)};
      }
  EXPECT_EQ(differ, 0) << "pixels differ in " << where.left << "," << where.top << ".." << where.right << ","
                       << where.bottom;
}

// The outline of the label under the pointer goes when the pointer leaves
// it in one jump: to another label, onto the status bar, the toolbar, or off
// the program's windows; and a page redrawn under an outline never gets it
// back drawn the wrong way.
TEST_F(PageLabels, TheOutlineGoesWhenThePointerLeavesFast) {
  Start();
  Pointer(0.1f, 0.1f);
  const plat::Surface clean = Picture();
  std::array<float, 4> b{}, o{};
  const std::string text = std::string(TrimTrailingBlanks(LabelStore().Slot(2).LabelText));
  const std::string other = std::string(TrimTrailingBlanks(LabelStore().Slot(1).LabelText));
  ASSERT_TRUE(Drawn(text, b));
  ASSERT_TRUE(Drawn(other, o));
  const float cx = (b[0] + b[1]) / 2.0f, cy = (b[2] + b[3]) / 2.0f;
  plat::Rect bar;
  plat::getClientRect(StatusBar(), bar);
  plat::Rect tools;
  plat::getClientRect(Toolbar(), tools);
  plat::Rect whole;
  plat::getWindowRect(Frame(), whole);
  const struct {
    const char* what;
    plat::Point to;
  } leaves[] = {
      {"onto the status bar", plat::test::at(StatusBar(), {bar.width() / 2, bar.height() / 2})},
      {"onto the toolbar", plat::test::at(Toolbar(), {tools.width() - 5, tools.height() / 2})},
      {"off the program's windows", {whole.right + 40, whole.bottom + 40}},
  };
  for (const auto& leave : leaves) {
    SCOPED_TRACE(leave.what);
    Pointer(cx, cy);
    ASSERT_EQ(MainState().PickedLabel, Slot(text));
    EXPECT_NE(Picture().pixels, clean.pixels);  // outlined
    plat::test::mouseMove(leave.to);
    Drain();
    EXPECT_EQ(Picture().pixels, clean.pixels);
  }
  // From one label to the other in one move: only the other is outlined.
  Pointer(cx, cy);
  Pointer((o[0] + o[1]) / 2.0f, (o[2] + o[3]) / 2.0f);
  Pointer(0.1f, 0.1f);
  EXPECT_EQ(Picture().pixels, clean.pixels);
  // The page redrawn (a repaint, a command) while a label is outlined: the
  // pointer's next move leaves a clean page.
  Pointer(cx, cy);
  HandleEvent(EventRepaint, EventRecord{0});
  Menu(40008);
  Menu(40008);
  Pointer(0.1f, 0.1f);
  EXPECT_EQ(Picture().pixels, clean.pixels);
}

// The start model's suite of 200 members at the default window: the curves
// fill the graph but for its lower left, where the labels go; every few
// members are labelled, in their curves' colours, and the page says so.
// The block as the screen draws it finds no place wholly free of curves
// there for any stride, so the stride and the place are those whose block
// hides the least of the curves (as no other stride's block does: held by
// LabelsAsDrawn.AManyMemberSuiteHidesNoMoreOfTheCurvesThanAnyStridesBlock),
// every label drawn; one notice tells the user. The page is the golden
// picture.
TEST_F(PageLabels, TwoHundredMembersLeaveTheCurvesReadable) {
  // The notice as a user meets it: a box with an OK button to click.
  SetWinMsgHook(nullptr);
  plat::test::clearShownDialogs();
  int32_t clicks = 0;
  Steps({MemberCount("200"),
         Press(kNext), Press(kNext), Press(kNext), ClickOk(clicks)});
  QuillonStartup();
  started_ = true;
  Drain();
  ASSERT_TRUE(StepsDone());
  EXPECT_EQ(clicks, 1);
  const SuiteResultsRecord& r = SuiteResults();
  ASSERT_EQ(r.Snapshot.NSuite, 200);
  ASSERT_EQ(r.Snapshot.Computed, 200);
  // One notice, the box clicked above: what the page does not label.
  std::vector<std::string> boxes;
  for (const plat::test::ShownDialog& d : plat::test::shownDialogs())
    if (d.kind == "message box") boxes.push_back(d.text);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].rfind("Too many labels: the graph labels every ", 0), 0u) << boxes[0];
  const LabelStoreRecord& s = LabelStore();
  // The caption, the row that says which members are labelled, and those.
  ASSERT_GE(s.LabelCount, 3);
  EXPECT_EQ(TrimTrailingBlanks(s.Slot(1).LabelText), "Resistivity of layer 1");
  const std::string note(TrimTrailingBlanks(s.Slot(2).LabelText));
  ASSERT_EQ(note.rfind("every ", 0), 0u) << note;
  EXPECT_TRUE(note.ends_with(" of 200 labelled")) << note;
  const int32_t stride = std::atoi(note.c_str() + 6);
  ASSERT_GE(stride, 5);
  EXPECT_EQ(s.LabelCount, 2 + (200 + stride - 1) / stride);
  for (int32_t i = 3; i <= s.LabelCount; ++i) {
    const int32_t member = 1 + (i - 3) * stride;
    EXPECT_EQ(s.Slot(i).LabelMember, member);
    EXPECT_EQ(TrimTrailingBlanks(s.Slot(i).LabelText), std::to_string(static_cast<int>(r.Snapshot.VParam[member - 1])));
  }
  // Every label drawn.
  const GraphFrame& f = CurveGraphFrame()[0];
  for (int32_t i = 1; i <= s.LabelCount; ++i) {
    std::array<float, 4> b{};
    EXPECT_TRUE(apptest::DrawnBox(s.Slot(i), f, b)) << i;
  }
  testsupport::ExpectGoldenPicture(Picture(), "app/page_two_hundred_members.png");
  // The curves stay readable: the block hides no more of them than any
  // stride's block at any of its places would (the page measures the curves
  // on a map of cells 0.025 inch wide, so two blocks it finds alike may
  // differ by a tenth in pixels).
  const int hidden = HiddenCurvePixels();
  int fewestStride = stride;
  const int fewest = FewestCurvePixelsAnyStrideHides(fewestStride);
  EXPECT_LE(hidden, fewest + fewest / 10) << "every " << OrdinalText(stride) << " hides " << hidden
                                          << " pixels of the curves, every " << OrdinalText(fewestStride) << " "
                                          << fewest;
}

}  // namespace
