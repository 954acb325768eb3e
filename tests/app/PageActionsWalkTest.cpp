// The page after any sequence of what a user does to it: seeded random
// walks of window sizes from 400x320 to 1280x1024, zoom boxes anywhere
// (one around the label block among them), Unzoom, View Properties decades
// (3..15) and first decades typed into either axis's page, labels dragged
// to free places, dropped on another label and sized by their sides and
// corners (picked a little inside the side or corner the user sees), and
// the labels hidden and shown again, on the suites a user computes first
// (the start suite, 200 and 250 members, the electric field of Ex, the
// three resistivities of Hz).
//
// After every action the page is read as a user reads it at 1:1, by the
// ink of its texts (a label is the text that View, Labels takes away):
// each text's ink shows and keeps a pixel clear of every other text's,
// whatever their colours (a label the user put over another excepted);
// every caption and the title have their ink on the window; every label
// lies inside its graph, centred within a pixel of its place or slid from
// it only as far as the frame needs, and no taller than its size on the
// page (on the screen, raised to the legible text height); the block's
// labels (heading, members and note row) are drawn at one factor of their
// wanted sizes, and a block drawn smaller than its wanted sizes is held
// there by two of its labels at the places the suite gave them (a label
// the user acted on counts at its own); a label the user moved, dropped or
// sized is drawn as large as it may be (its size on the page, the block's
// factor or as sized) but where a label before it holds it smaller; after
// an action that moves the places apart (fewer decades, a zoom, a larger
// window) none of the block's labels is drawn smaller than before it, and
// after one that brings them closer (more decades, Unzoom, a smaller
// window) none larger. A drag of a label is read off the window while the
// button is held: an outline shows for the whole drag, and let go the
// label is drawn as the outline last showed it (as it was, where the drag
// did not take), a move no larger than when it was taken, every other
// label where and as large as it was. A sizing into free room takes (the
// box it asks for, held to its least legible size and to the room, 3
// pixels or more from the box shown on a side and clear of every other
// label shown and text), and so does a drag a kept sequence says must
// take (a drop, a move). Two labels drawn on one point are read as two
// texts, and a label under one put over it by its own box. Now and then
// the page is printed and read back: it draws the labels the screen draws,
// each at its place.
//
// A failure names its seed and the actions that led to it;
// QUILLON_WALK_SEED=<seed> QUILLON_WALK_SEQUENCES=1 repeats it, and
// QUILLON_WALK_SEQUENCES=<n> walks n sequences (from QUILLON_WALK_SEED,
// else the first seed), every one of them, and ends by telling each that
// failed, with its actions written as a kept sequence below writes them.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "VOZUVar/PlotText.h"
#include "VOZUVar/Plotxy.h"
#include "VOZUVar/Strings.h"
#include "app/DrawLabel.h"
#include "app/PageLayout.h"
#include "platform/gdi/Png.h"
#include "platform/print/Printer.h"
#include "tests/app/AppFixture.h"
#include "tests/app/KeptPicture.h"
#include "tests/app/PageInk.h"
#include "tests/app/WalkPageJudgments.h"
#include "tests/support/ChildProcess.h"

namespace {

using apptest::AppTest;
using apptest::DrawnText;

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr int kSequences = 4;  // the sanitizers' builds run several times slower
constexpr size_t kKeptStride = 4;  // and walk every fourth kept sequence of the labels' faults
#else
constexpr int kSequences = 16;
constexpr size_t kKeptStride = 1;
#endif
constexpr int kActions = 10;  // per sequence
// Labels drawn at one factor of their wanted sizes: their factors agree
// within this share (a character cell is asked for in fractions of a
// pixel).
constexpr float kFactorSpread = 0.02f;
// A label drawn smaller than its wanted size is held there: this many
// pixels more on each side of its box, or this share of its size, brings
// it over a neighbour (boxes are read as the screen fills them, in whole
// pixels).
constexpr float kHeldPixels = 3.0f, kHeldShare = 0.03f;
// A label the window draws reads: each of its digits inks at least this
// many pixels high.
constexpr int kLeastDigitInk = 5;
constexpr uint32_t kFirstSeed = 1;
// A walk prints its page after about one action in this many (and a kept
// sequence that found a fault on paper after its last), where poppler's
// tools are there to read it.
constexpr int kPrintOneIn = 30;

using Box = apptest::InchBox;

// What a user does to the page, as data: a walk draws its actions from
// its seed, and a sequence that once found a fault keeps its actions as
// they were drawn then, whatever the generator draws now.
enum ActionKind { kWindow, kZoom, kUnzoom, kDecades, kFirstDecade, kMove, kSize, kDrop, kLabelsOffOn };
// The axes of View Properties' pages.
constexpr int kRhoA = 0, kTime = 1;
struct Action {
  ActionKind kind = kUnzoom;
  // kWindow: the window's outer width and height; kDecades, kFirstDecade:
  // the axis and the value typed; a drag (kZoom, kMove, kSize, kDrop):
  // from (a, b) to (c, d), inches from the curve graph's origin.
  float a = 0.0f, b = 0.0f, c = 0.0f, d = 0.0f;
  // A drag of a label that must take: a kept sequence says so where the
  // walk's own judgement of a drag does not reach (a drop, a move).
  bool mustTake = false;
};
constexpr bool kMustTake = true;
// The suites: the start suite, 200 and 250 members, Ex's electric field,
// Hz's three resistivities.
struct Sequence {
  uint32_t seed = 0;
  int suite = 0;
  int w = 0, h = 0;  // the first window, outer size
  std::vector<Action> actions;
  bool print = false;  // the page printed after the last action
};

// A label as the page showed it: its text and its white box (inches from
// the curve graph's origin), the height and width of its characters' cell
// (pixels), and whether the frame slid it from its place.
struct Shown {
  int32_t slot = 0;
  std::string text;
  Box box{};
  Box page{};  // its box as the page has it (the window reads it a pixel or so larger)
  float cell = 0.0f, cellWidth = 0.0f;
  // Slid by the frame: more than a pixel from its place, or its box,
  // centred at its place, would reach within half a pixel of the room's
  // side (a slide of less than a pixel shows in its box, not in its text).
  bool slid = false;
  float factor = 1.0f;  // the share of its wanted size it is drawn at
  float pageFactor = 1.0f;  // the share of its wanted size that is its size on the page
  float wantedW = 0.0f, wantedH = 0.0f;  // its wanted box (inches)
  // As the window drew it (pixels): its text's ink and middle, its box and
  // every box filled about its text.
  plat::Rect ink{}, boxPixels{};
  std::vector<plat::Rect> around;
  float centreX = 0.0f, centreY = 0.0f;
};

// A drag of a label as the window showed it: the label's text, whether a
// side or corner was taken, the outline read off the window just after
// the press, halfway and at the end, whether the label took the place or
// size asked for (its record changed), the label as the page showed it
// before, and why the drag must take (empty: it may be refused).
struct LabelDrag {
  std::string text;
  bool sizing = false;
  std::vector<plat::Rect> outlines;
  bool taken = false;
  Shown was;
  std::string mustTake;
  // A sizing into free room: the box it asks for (inches from the curve
  // graph's origin), which its first page draws it in.
  std::optional<Box> asked;
};

class PageActionsWalk : public AppTest {
 protected:
  // ---- what the walk reads of the page

  const GraphFrame& Curves() const { return CurveGraphFrame()[0]; }
  Box FrameBox() const {
    const GraphFrame& f = Curves();
    const float w = static_cast<float>(f.XDivisions) * f.XDivLength, h = static_cast<float>(f.YDivisions) * f.YDivLength;
    return {std::min(0.0f, w), std::max(0.0f, w), std::min(0.0f, h), std::max(0.0f, h)};
  }
  Box RoomBox() const {
    const LabelRoomBox r = LabelRoom(Curves());
    return {r.x1, r.x2, r.y1, r.y2};
  }
  float Uniform(float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng_); }
  int Integer(int a, int b) { return std::uniform_int_distribution<int>(a, b)(rng_); }
  std::string Text(int32_t slot) const { return std::string(TrimTrailingBlanks(LabelStore().Slot(slot).LabelText)); }
  std::vector<std::pair<int32_t, Box>> ShownBoxes() const {
    std::vector<std::pair<int32_t, Box>> out;
    for (const Shown& s : shown_) out.emplace_back(s.slot, s.box);
    return out;
  }

  // The label part the pointer picks at a point of the curve graph (inches
  // from its origin): the slot and the handle (0 the body; a corner 1).
  std::pair<int32_t, int32_t> PickedAt(float x, float y) {
    Pointer(Curves().OriginX + x, Curves().OriginY + y);
    const MainStateRecord& m = MainState();
    return {m.AnchorPicked ? 0 : m.PickedLabel, std::abs(m.HandleMode) == 1 ? 1 : m.HandleMode};
  }
  // A held drag between two points of the curve graph (inches from its
  // origin).
  void DragInGraph(float x1, float y1, float x2, float y2) {
    const GraphFrame& f = Curves();
    Drag(f.OriginX + x1, f.OriginY + y1, f.OriginX + x2, f.OriginY + y2);
  }

  // ---- the suites

  void ComputeSuite(int which) {
    switch (which) {
      case 0:
        log_ += "the start suite";
        break;
      case 1:
      case 2: {
        const std::string n = which == 1 ? "200" : "250";
        log_ += n + " members";
        Steps({MemberCount(n), Press(kNext), Press(kNext), Press(kNext)});
        break;
      }
      case 3:
        log_ += "Ex, electric field";
        Steps({ComponentAndDisplay(1006, 1067), Press(kNext), Press(kNext), Press(kNext)});
        break;
      default:
        log_ += "Hz, early, late and all-time resistivity";
        Steps({ComponentAndDisplay(1008, 1070), Press(kNext), Press(kNext), Press(kNext)});
        break;
    }
  }

  // ---- the actions a walk draws, from the page as it was last shown

  std::optional<Action> NextAction() {
    switch (Integer(0, 9)) {
      case 0: return Action{kWindow, static_cast<float>(Integer(400, 1280)), static_cast<float>(Integer(320, 1024))};
      case 1: return ZoomBox(false);
      case 2: return ZoomBox(true);
      case 3: return Action{kUnzoom};
      case 4:
      case 5: {
        const int axis = Integer(0, 1) == 1 ? kTime : kRhoA;
        const bool first = Integer(0, 3) == 0;
        const GraphFrame& f = Curves();
        const int value =
            first ? (axis == kTime ? f.XExponentOrMinor : f.YExponentOrMinor) + Integer(-2, 2) : Integer(3, 15);
        return Action{first ? kFirstDecade : kDecades, static_cast<float>(axis), static_cast<float>(value)};
      }
      case 6: return MoveToAFreePlace();
      case 7: return Integer(0, 2) == 0 ? DropOnAnother() : MoveToAFreePlace();
      case 8: {
        const int how = Integer(0, 3);
        return how == 3 ? SizePastTheFrame() : SizeALabel(how == 0);
      }
      default: return Action{kLabelsOffOn};
    }
  }
  // A zoom box from a point where no label is shown (a press on or beside
  // a label moves or sizes it), across at least a third of an inch.
  std::optional<Action> ZoomBox(bool aroundTheBlock) {
    const Box frame = FrameBox();
    if (aroundTheBlock && !shown_.empty()) {
      Box block = shown_[0].box;
      for (const Shown& s : shown_)
        block = {std::min(block[0], s.box[0]), std::max(block[1], s.box[1]), std::min(block[2], s.box[2]),
                 std::max(block[3], s.box[3])};
      const float m = Uniform(0.12f, 0.5f);
      Action z{kZoom, std::clamp(block[0] - m, frame[0], frame[1]), std::clamp(block[3] + m, frame[2], frame[3]),
               std::clamp(block[1] + m, frame[0], frame[1]), std::clamp(block[2] - m, frame[2], frame[3])};
      if (Integer(0, 1)) std::swap(z.a, z.c);
      return Clear(z);
    }
    for (int tries = 0; tries < 50; ++tries) {
      const Action z{kZoom, Uniform(frame[0], frame[1]), Uniform(frame[2], frame[3]), Uniform(frame[0], frame[1]),
                     Uniform(frame[2], frame[3])};
      if (std::abs(z.c - z.a) > 0.35f && std::abs(z.d - z.b) > 0.35f) return Clear(z);
    }
    return std::nullopt;
  }
  std::optional<Action> Clear(const Action& zoom) const {
    for (const Shown& s : shown_)
      if (apptest::BoxesMeet({zoom.a, zoom.a, zoom.b, zoom.b}, s.box, 0.1f)) return std::nullopt;
    return zoom;
  }
  // A label dragged by its middle to a place where its box lies clear of
  // every other label shown.
  std::optional<Action> MoveToAFreePlace() {
    if (shown_.empty()) return std::nullopt;
    const Shown& s = shown_[static_cast<size_t>(Integer(0, static_cast<int>(shown_.size()) - 1))];
    const Box& b = s.box;
    const float cx = (b[0] + b[1]) / 2.0f, cy = (b[2] + b[3]) / 2.0f, hw = (b[1] - b[0]) / 2.0f,
                hh = (b[3] - b[2]) / 2.0f;
    const Box room = RoomBox();
    const std::vector<std::pair<int32_t, Box>> others = ShownBoxes();
    for (int tries = 0; tries < 100; ++tries) {
      const float tx = Uniform(room[0] + hw, room[1] - hw), ty = Uniform(room[2] + hh, room[3] - hh);
      if (!(tx > room[0]) || !(ty > room[2]) ||
          !apptest::FreeForLabel({tx - hw, tx + hw, ty - hh, ty + hh}, s.slot, 0.06f, others))
        continue;
      if (PickedAt(cx, cy) != std::pair<int32_t, int32_t>{s.slot, 0}) return std::nullopt;
      return Action{kMove, cx, cy, tx, ty};
    }
    return std::nullopt;
  }
  // A label dragged by its middle onto the middle of another.
  std::optional<Action> DropOnAnother() {
    if (shown_.size() < 2) return std::nullopt;
    const int n = static_cast<int>(shown_.size());
    const int i = Integer(0, n - 1), j = (i + Integer(1, n - 1)) % n;
    const Box &b = shown_[static_cast<size_t>(i)].box, &o = shown_[static_cast<size_t>(j)].box;
    const float cx = (b[0] + b[1]) / 2.0f, cy = (b[2] + b[3]) / 2.0f;
    if (PickedAt(cx, cy) != std::pair<int32_t, int32_t>{shown_[static_cast<size_t>(i)].slot, 0}) return std::nullopt;
    return Action{kDrop, cx, cy, (o[0] + o[1]) / 2.0f, (o[2] + o[3]) / 2.0f};
  }
  // The size of a pixel of the window, in inches of the page across and
  // up.
  std::pair<float, float> PixelInches() const {
    plat::Rect client;
    plat::getClientRect(Client(), client);
    return {10.0f / static_cast<float>(std::max(1, client.width())),
            8.0f / static_cast<float>(std::max(1, client.height()))};
  }
  // Whether a box lies over a label shown but `slot` (the white boxes as
  // the screen fills them reach a pixel or two past the boxes' edges, so
  // neighbours' boxes shown overlap by as much: deeper than three pixels).
  bool OverAnother(const Box& b, int32_t slot) const {
    const auto [pixelX, pixelY] = PixelInches();
    for (const Shown& o : shown_)
      if (o.slot != slot && b[0] < o.box[1] - 3.0f * pixelX && o.box[0] < b[1] - 3.0f * pixelX &&
          b[2] < o.box[3] - 3.0f * pixelY && o.box[2] < b[3] - 3.0f * pixelY)
        return true;
    return false;
  }

  // A label shown, picked at random, sized by one of its sides or corners:
  // the handle is pressed a few pixels inside the label's box as shown (on
  // its own side of an edge it shares with a neighbour), the handles tried
  // in turn until one picks it and `to` (given the label, the handle's
  // sides: -1, 0 or 1 across and up, and the point pressed) says where the
  // pointer lets go, or nothing, to try the next.
  template <class To>
  std::optional<Action> SizeByAHandle(const To& to) {
    if (shown_.empty()) return std::nullopt;
    const Shown& s = shown_[static_cast<size_t>(Integer(0, static_cast<int>(shown_.size()) - 1))];
    const Box& b = s.box;
    std::array<std::array<int, 2>, 8> handles = {
        {{-1, 0}, {1, 0}, {0, -1}, {0, 1}, {-1, -1}, {-1, 1}, {1, -1}, {1, 1}}};
    std::shuffle(handles.begin(), handles.end(), rng_);
    const auto [pixelX, pixelY] = PixelInches();
    const float w = b[1] - b[0], ht = b[3] - b[2], cx = (b[0] + b[1]) / 2.0f, cy = (b[2] + b[3]) / 2.0f;
    const float inX = std::min(3.0f * pixelX, 0.2f * w), inY = std::min(3.0f * pixelY, 0.2f * ht);
    for (const std::array<int, 2>& h : handles) {
      const float px = h[0] < 0 ? b[0] + inX : h[0] > 0 ? b[1] - inX : cx;
      const float py = h[1] < 0 ? b[2] + inY : h[1] > 0 ? b[3] - inY : cy;
      const int32_t handle = h[0] != 0 && h[1] != 0 ? 1 : h[0] != 0 ? 2 : -2;
      if (PickedAt(px, py) != std::pair<int32_t, int32_t>{s.slot, handle}) continue;
      if (const std::optional<std::array<float, 2>> end = to(s, h, px, py))
        return Action{kSize, px, py, (*end)[0], (*end)[1]};
    }
    return std::nullopt;
  }
  // A label sized, grown or shrunk, its box then inside the labels' room
  // and over no other label shown (boxes that touch, as a block's do, may
  // go on touching), or, `overOthers`, grown over at least one.
  std::optional<Action> SizeALabel(bool overOthers) {
    const Box room = RoomBox();
    const float least = overOthers ? 0.1f : -0.3f, most = overOthers ? 2.5f : 0.8f;
    return SizeByAHandle([&](const Shown& s, const std::array<int, 2>& h, float px,
                             float py) -> std::optional<std::array<float, 2>> {
      const Box& b = s.box;
      const float w = b[1] - b[0], ht = b[3] - b[2];
      for (int tries = 0; tries < 30; ++tries) {
        const float dx = static_cast<float>(h[0]) * Uniform(least, most) * w,
                    dy = static_cast<float>(h[1]) * Uniform(least, most) * ht;
        Box sized = b;
        if (h[0] < 0) sized[0] += dx;
        if (h[0] > 0) sized[1] += dx;
        if (h[1] < 0) sized[2] += dy;
        if (h[1] > 0) sized[3] += dy;
        const bool clear = sized[0] >= room[0] && sized[1] <= room[1] && sized[2] >= room[2] &&
                           sized[3] <= room[3] && OverAnother(sized, s.slot) == overOthers;
        if (sized[1] - sized[0] < 0.3f * w || sized[3] - sized[2] < 0.3f * ht || !clear) continue;
        return std::array<float, 2>{px + dx, py + dy};
      }
      return std::nullopt;
    });
  }
  // A label's side or corner dragged past the graph's frame, the way the
  // picked sides face (the box is held to the labels' room).
  std::optional<Action> SizePastTheFrame() {
    const Box frame = FrameBox();
    return SizeByAHandle([&](const Shown&, const std::array<int, 2>& h, float px,
                             float py) -> std::optional<std::array<float, 2>> {
      const float tx = h[0] < 0 ? frame[0] - Uniform(0.05f, 0.4f) : h[0] > 0 ? frame[1] + Uniform(0.05f, 0.4f) : px;
      const float ty = h[1] < 0 ? frame[2] - Uniform(0.05f, 0.4f) : h[1] > 0 ? frame[3] + Uniform(0.05f, 0.4f) : py;
      return std::array<float, 2>{tx, ty};
    });
  }

  // ---- an action made, as a user makes it

  std::string Told(const Action& a) const {
    char where[160];
    switch (a.kind) {
      case kWindow: std::snprintf(where, sizeof where, "window %gx%g", a.a, a.b); break;
      case kUnzoom: return "Unzoom";
      case kDecades:
      case kFirstDecade:
        std::snprintf(where, sizeof where, "View Properties, %s %s %g", a.a == kTime ? "Time" : "Rho-A",
                      a.kind == kDecades ? "decades" : "first decade", a.b);
        break;
      case kLabelsOffOn: return "Labels off, on";
      default:
        std::snprintf(where, sizeof where, "%s from %.3f,%.3f to %.3f,%.3f",
                      a.kind == kZoom   ? "zoom"
                      : a.kind == kMove ? "a label dragged"
                      : a.kind == kSize ? "a label's side or corner dragged"
                                        : "a label dropped on another",
                      a.a, a.b, a.c, a.d);
        break;
    }
    return where;
  }
  // How far apart the curve graph puts the labels' places: the window's
  // pixels per decade (per unit on a linear axis) across and up, and the
  // labels whose places lie on its frame.
  struct Spread {
    float x = 0.0f, y = 0.0f;
    std::set<std::string> onFrame;
  };
  Spread PlacesSpread() const {
    const GraphFrame& f = Curves();
    const Box frame = FrameBox();
    const auto [pixelX, pixelY] = PixelInches();
    Spread out{std::fabs(f.XLog ? f.XDivLength : f.XScale) / pixelX,
               std::fabs(f.YLog ? f.YDivLength : f.YScale) / pixelY,
               {}};
    constexpr float e = 0.002f;
    for (int32_t i = 1; i <= LabelStore().LabelCount; ++i) {
      const LabelRecord& l = LabelStore().Slot(i);
      const float x = PLOFX(l.LabelX, f), y = PLOFY(l.LabelY, f);
      if (x >= frame[0] - e && x <= frame[1] + e && y >= frame[2] - e && y <= frame[3] + e) out.onFrame.insert(Text(i));
    }
    return out;
  }
  // Whether the places are as close as `before` or closer: no farther
  // apart either way, and each place on the frame before is on it still.
  bool Closer(const Spread& before) const {
    const Spread after = PlacesSpread();
    return after.x <= before.x * 1.001f && after.y <= before.y * 1.001f &&
           std::includes(after.onFrame.begin(), after.onFrame.end(), before.onFrame.begin(), before.onFrame.end());
  }

  // An action made, and whether it brought the places closer: of those
  // that change the window or the axes (a label moved changes its own
  // place).
  void Perform(const Action& a) {
    apart_ = closer_ = false;
    drag_.reset();
    const Spread before = PlacesSpread();
    PerformAction(a);
    const bool axesOrWindow = a.kind != kMove && a.kind != kSize && a.kind != kDrop && a.kind != kLabelsOffOn;
    closer_ = axesOrWindow && Closer(before);
  }
  // What the page around the labels is as far as how large they are drawn
  // goes: the window's size, the labels' room, and each label's home (the
  // place the suite gave it, kept for one the user acted on) on the page
  // with its wanted size there, as the page itself reads them (the walk's
  // own reading of a size carries it through the scales, which the page
  // keeps as it was set: a rounding off would tell a page as it was
  // changed).
  std::vector<float> AroundTheLabels() const {
    plat::Rect client;
    plat::getClientRect(Client(), client);
    const Box r = RoomBox();
    std::vector<float> out{static_cast<float>(client.width()), static_cast<float>(client.height()), r[0], r[1], r[2], r[3]};
    const GraphFrame& f = Curves();
    const TextDrawable on = CurrentTextDrawable();
    // (by their texts: a label taken comes last among the slots)
    std::vector<int32_t> slots;
    for (int32_t i = 1; i <= LabelStore().LabelCount; ++i) slots.push_back(i);
    std::sort(slots.begin(), slots.end(), [&](int32_t a, int32_t b) { return Text(a) < Text(b); });
    for (const int32_t i : slots) {
      const LabelRecord& l = LabelStore().Slot(i);
      const LabelRecord home = Home(l);
      const LabelBox there = RaisedToLegible(PlottedBox(home, f), TextUnits(home.LabelText), on.least);
      out.insert(out.end(), {there.x1, there.x2, there.y1, there.y2});
    }
    return out;
  }
  // A label at its home: the place and size the suite gave it, kept in it
  // once the user acted on it.
  LabelRecord Home(const LabelRecord& l) const {
    return moved_.count(std::string(TrimTrailingBlanks(l.LabelText))) > 0 ? LabelAtHome(l) : l;
  }
  void PerformAction(const Action& a) {
    switch (a.kind) {
      case kWindow: {
        plat::Rect was;
        plat::getWindowRect(Frame(), was);
        const int w = static_cast<int>(a.a), h = static_cast<int>(a.b);
        apart_ = w >= was.width() && h >= was.height();
        plat::test::dragFrameSize(Frame(), {w, h});
        Drain();
        break;
      }
      case kZoom:
        apart_ = true;
        DragInGraph(a.a, a.b, a.c, a.d);
        break;
      case kUnzoom: Menu(40018); break;
      case kDecades:
      case kFirstDecade: {
        const bool time = a.a == kTime;
        const int value = static_cast<int>(a.b);
        const int32_t page = time ? 122 : 121;
        const int32_t field = time ? (a.kind == kFirstDecade ? 1113 : 1112) : (a.kind == kFirstDecade ? 1082 : 1081);
        apart_ = a.kind == kDecades && value < std::abs(time ? Curves().XDivisions : Curves().YDivisions);
        Steps({ViewPropertiesValue(page, field, std::to_string(value))});
        Menu(40021);
        ASSERT_TRUE(StepsDone());
        break;
      }
      case kMove:
      case kSize:
      case kDrop: {
        // The label the press picks, and where the user puts it: its box
        // as shown, moved by the drag (by its middle) or with the picked
        // sides or corner moved. Put over another label shown, it is the
        // user's to keep there.
        const auto [slot, handle] = PickedAt(a.a, a.b);
        const auto shown = std::find_if(shown_.begin(), shown_.end(), [&](const Shown& s) { return s.slot == slot; });
        const LabelRecord was = slot > 0 && slot <= LabelStore().LabelCount ? LabelStore().Slot(slot) : LabelRecord{};
        const GraphFrame& f = Curves();
        std::vector<plat::Rect> outlines =
            DragReadingOutlines(f.OriginX + a.a, f.OriginY + a.b, f.OriginX + a.c, f.OriginY + a.d);
        if (slot <= 0 || shown == shown_.end()) break;
        // Taken: its place or size is the one the drag asked for, or it is
        // the user's now, or its outline ends elsewhere than it began (else
        // the label is left as it was). The page around it is kept as shown
        // when a label is taken: every other label (and one not taken) is
        // drawn as it was while the page around the labels is as it was
        // then.
        const LabelRecord& is = LabelStore().Slot(apptest::LabelSlotOf(shown->text));
        const plat::Rect &first = outlines.front(), &last = outlines.back();
        const bool taken = is.LabelX != was.LabelX || is.LabelY != was.LabelY || is.LabelSizeX != was.LabelSizeX ||
                           is.LabelSizeY != was.LabelSizeY || is.LabelPlacedBy != was.LabelPlacedBy ||
                           is.LabelSizedByUser != was.LabelSizedByUser || first.left != last.left ||
                           first.top != last.top || first.right != last.right || first.bottom != last.bottom;
        std::optional<Box> asked;
        const std::optional<std::set<std::string>> liesOver = LiesOver(a, *shown, handle);
        drag_ = LabelDrag{shown->text, handle != 0, std::move(outlines), taken, *shown,
                          MustTake(a, *shown, handle, liesOver, asked), asked};
        pagesDrawn_.clear();
        frozen_.clear();
        for (int32_t i = 1; i <= LabelStore().LabelCount; ++i) frozen_.insert(Text(i));
        keptAround_ = AroundTheLabels();
        if (!taken) break;
        frozen_.erase(shown->text);
        // (a move draws it no larger than when it was taken, a sizing no
        // larger than sized: as the page draws it once let go, which the
        // outline showed)
        ceilingKept_.clear();
        justSized_.clear();
        if (handle == 0) ceilingKept_[shown->text] = shown->factor;
        else justSized_ = shown->text;
        acted_.erase(std::remove(acted_.begin(), acted_.end(), shown->text), acted_.end());
        acted_.push_back(shown->text);
        moved_.insert(shown->text);
        if (handle != 0) sized_.insert(shown->text);
        keptAround_ = AroundTheLabels();  // (its home now the one the suite gave it)
        // (put over others as the page took it; what it lies over by the
        // rule, judged on the labels as shown when the drag began, where no
        // side of theirs lies within a pixel of where that is judged)
        liesOn_.erase(shown->text);
        if (liesOver) liesOn_[shown->text] = *liesOver;
        if (is.LabelPlacedBy == FitKind::kAsPut) over_.insert(shown->text);
        else over_.erase(shown->text);
        break;
      }
      case kLabelsOffOn:
        Menu(40019);
        Check();
        Menu(40019);
        break;
    }
  }

  // Where a drag of a label by its body puts it (inches from the curve
  // graph's origin): its box as shown moved so that its middle is at the
  // pointer, held inside the labels' room; the point it aims at is the
  // pointer, or where the pointer lies outside the room, the middle of the
  // box held there.
  Box Carried(const Action& a, const Box& b, std::array<float, 2>& aim) const {
    const Box room = RoomBox();
    auto into = [](float c, float half, float lo, float hi) {
      half = std::min(half, (hi - lo) / 2.0f);
      return std::clamp(c, lo + half, hi - half);
    };
    const float hw = (b[1] - b[0]) / 2.0f, hh = (b[3] - b[2]) / 2.0f;
    const float cx = into(a.c, hw, room[0], room[1]), cy = into(a.d, hh, room[2], room[3]);
    const bool outside = a.c < room[0] || a.c > room[1] || a.d < room[2] || a.d > room[3];
    aim = outside ? std::array<float, 2>{cx, cy} : std::array<float, 2>{a.c, a.d};
    return {cx - hw, cx + hw, cy - hh, cy + hh};
  }
  // The sizing a drag of a label's side or corner makes, as the window
  // showed the label.
  // With `asThePageHasIt`, the label's box as the page has it in place of
  // the one read off the window.
  walkpage::Sizing SizingOf(const Action& a, const Shown& s, int32_t handle, bool asThePageHasIt = false) const {
    const auto [pixelX, pixelY] = PixelInches();
    const Box& b = asThePageHasIt ? s.page : s.box;
    const float text = LegibleTextHeight(LabelTextMinimum(Curves()));
    const float units = TextUnits(s.text);
    walkpage::Sizing sizing;
    sizing.shown = b;
    if (handle != -2) sizing.across = a.a >= (b[0] + b[1]) / 2.0f ? 1 : -1;
    if (handle != 2) sizing.up = a.b >= (b[2] + b[3]) / 2.0f ? 1 : -1;
    sizing.toX = a.c;
    sizing.toY = a.d;
    sizing.leastW = std::min(BoxWidthFor(units, text), b[1] - b[0]);
    sizing.leastH = std::min(kBoxHeight * text, b[3] - b[2]);
    sizing.room = RoomBox();
    sizing.pixelX = pixelX;
    sizing.pixelY = pixelY;
    return sizing;
  }
  // What a label dragged lies over by the rule, judged on the labels as
  // the page showed them when the drag began: a drop (or a move), the one
  // on top of those whose box holds the point it aims at and those that one
  // lies over; a sizing, also those whose middle its box as asked covers or
  // whose box holds its middle. Nothing where a side of a box shown lies
  // within a pixel of where it is judged (the boxes are read off the
  // window a pixel or so larger than the page has them).
  std::optional<std::set<std::string>> LiesOver(const Action& a, const Shown& s, int32_t handle) const {
    const auto [pixelX, pixelY] = PixelInches();
    std::array<float, 2> aim{};
    const Box put = handle == 0 ? Carried(a, s.box, aim) : walkpage::AskedBox(SizingOf(a, s, handle));
    if (handle != 0) aim = {(put[0] + put[1]) / 2.0f, (put[2] + put[3]) / 2.0f};
    // (inside by more than a pixel: 1; outside by more than a pixel: -1;
    // within a pixel of a side: 0)
    const auto holds = [&](const Box& box, float x, float y) {
      const float in = std::min({x - box[0], box[1] - x, y - box[2], box[3] - y});
      const float margin = std::max(pixelX, pixelY);
      return in > margin ? 1 : in < -margin ? -1 : 0;
    };
    // (where several hold it, the one drawn on top: the user acted on it
    // last; a block's labels are drawn under all of those, never over one
    // another, so two of them are not told apart)
    const auto order = [&](const std::string& text) -> std::ptrdiff_t {
      const auto at = std::find(acted_.begin(), acted_.end(), text);
      return at == acted_.end() ? -1 : at - acted_.begin();
    };
    std::set<std::string> on;
    const Shown* nearest = nullptr;
    for (const Shown& o : shown_) {
      if (o.slot == s.slot) continue;
      const int h = holds(o.box, aim[0], aim[1]);
      if (h == 0) return std::nullopt;
      if (h > 0) {
        if (nearest != nullptr && order(o.text) == order(nearest->text)) return std::nullopt;
        if (nearest == nullptr || order(o.text) > order(nearest->text)) nearest = &o;
      }
      if (handle == 0) continue;
      const int covers = holds(put, (o.box[0] + o.box[1]) / 2.0f, (o.box[2] + o.box[3]) / 2.0f);
      if (covers == 0) return std::nullopt;
      if (covers > 0 || h > 0) on.insert(o.text);
    }
    if (nearest != nullptr) {
      on.insert(nearest->text);
      const auto chain = liesOn_.find(nearest->text);
      if (chain != liesOn_.end()) on.insert(chain->second.begin(), chain->second.end());
    }
    return on;
  }

  // Why a drag of a label must take (empty: it may be refused): its kept
  // sequence says so; or it sizes the label into free room
  // (walkpage::NotIntoFreeRoom: the box it asks for, held to the least size
  // its text is legible in and to the room, clear of every other label
  // shown and every other text: a label the screen leaves out leaves its
  // room free to the user's eye), the box asked given in `asked`; or it
  // moves the label by its body where its box, as shown (and no smaller
  // than its text at the legible height) held inside the room, lies a
  // pixel or more clear of every label shown that it does not lie over
  // (`liesOver`, by the rule) and of every other text, moved 3 pixels or
  // more.
  std::string MustTake(const Action& a, const Shown& s, int32_t handle,
                       const std::optional<std::set<std::string>>& liesOver, std::optional<Box>& asked) const {
    if (a.mustTake) return "its kept sequence says it must take";
    std::vector<Box> others = textsShown_;
    if (handle != 0) {
      std::vector<Box> othersOnPage;
      for (const Shown& o : shown_)
        if (o.slot != s.slot) {
          others.push_back(o.box);
          othersOnPage.push_back(o.page);
        }
      const walkpage::Sizing sizing = SizingOf(a, s, handle), onPage = SizingOf(a, s, handle, true);
      if (!walkpage::NotIntoFreeRoom(sizing, others, &onPage, othersOnPage).empty()) return "";
      asked = walkpage::AskedBox(sizing);
      return "it sizes the label into free room";
    }
    if (!liesOver) return "";
    for (const Shown& o : shown_)
      if (o.slot != s.slot && liesOver->count(o.text) == 0) others.push_back(o.box);
    const auto [pixelX, pixelY] = PixelInches();
    const float text = LegibleTextHeight(LabelTextMinimum(Curves()));
    const float units = TextUnits(s.text);
    const Box& b = s.box;
    const float hw = std::max(b[1] - b[0], BoxWidthFor(units, text)) / 2.0f,
                hh = std::max(b[3] - b[2], kBoxHeight * text) / 2.0f;
    const float cx = (b[0] + b[1]) / 2.0f, cy = (b[2] + b[3]) / 2.0f;
    const Box room = RoomBox();
    if (2.0f * hw > room[1] - room[0] || 2.0f * hh > room[3] - room[2]) return "";
    std::array<float, 2> aim{};
    const Box put = Carried(a, {cx - hw, cx + hw, cy - hh, cy + hh}, aim);
    // (a move of a few pixels may leave the label where it was)
    const float movedX = std::fabs((put[0] + put[1]) / 2.0f - cx) / pixelX,
                movedY = std::fabs((put[2] + put[3]) / 2.0f - cy) / pixelY;
    if (std::max(movedX, movedY) < walkpage::kFreeSizingPixels) return "";
    const Box judged{put[0] - pixelX, put[1] + pixelX, put[2] - pixelY, put[3] + pixelY};
    for (const Box& o : others)
      if (judged[0] < o[1] && o[0] < judged[1] && judged[2] < o[3] && o[2] < judged[3]) return "";
    return "it puts the label where it fits, apart from every label and text it does not lie over";
  }

  // ---- the checks, after every action

  // A point of the page (inches) in the window's pixels.
  float PixelX(float inches, const plat::Surface& page) const {
    return inches / 10.0f * static_cast<float>(page.width);
  }
  float PixelY(float inches, const plat::Surface& page) const {
    return (8.0f - inches) / 8.0f * static_cast<float>(page.height);
  }
  // A label's box on the frame at the size its record holds (inches from
  // the frame's origin: left, right, bottom, top): on a logarithmic axis
  // its size is a factor, the box reaching from v / sqrt(size) to
  // v * sqrt(size).
  static Box OnPage(const LabelRecord& l, const GraphFrame& f) {
    auto ends = [&](float v, float size, bool log, float (*plot)(float, const GraphFrame&)) {
      const float a = log ? plot(v / std::sqrt(size), f) : plot(v - size / 2.0f, f);
      const float b = log ? plot(v * std::sqrt(size), f) : plot(v + size / 2.0f, f);
      return std::pair{std::min(a, b), std::max(a, b)};
    };
    const auto [x1, x2] = ends(l.LabelX, l.LabelSizeX, f.XLog, PLOFX);
    const auto [y1, y2] = ends(l.LabelY, std::fabs(l.LabelSizeY), f.YLog, PLOFY);
    return {x1, x2, y1, y2};
  }

  // A label's text height and box (width, height) at its size on the page
  // raised, on a window, to the legible height about its middle (inches):
  // the largest it may be drawn there. A box is 1.25 times its text's
  // height high, and as wide as its characters' cells and 0.6 of the
  // height beside them.
  struct Wanted {
    float onPage = 0.0f, text = 0.0f, w = 0.0f, h = 0.0f;
  };
  static Wanted WantedOn(const LabelRecord& l, const GraphFrame& f, const TextDrawable& on) {
    const Box b = OnPage(l, f);
    const float units = static_cast<float>(TrimTrailingBlanks(l.LabelText).size());
    const float perChar = 4.0f * kCentredTextWidthFactor * 10.0f;
    Wanted wanted;
    wanted.onPage = std::min((b[3] - b[2]) / 1.25f, (b[1] - b[0]) / (perChar * units + 0.6f));
    wanted.text = LegibleTextHeight(wanted.onPage, on);
    const float k = wanted.onPage > 0.0f ? wanted.text / wanted.onPage : 1.0f;
    wanted.w = k * (b[1] - b[0]);
    wanted.h = k * (b[3] - b[2]);
    return wanted;
  }

  // Each label drawn stands centred within a pixel of its place, or slid
  // from it only as far as the frame needs: its box against the room's
  // side it was slid from; it is drawn no taller than its size on the page
  // (raised on the screen to the legible height), its digits high enough
  // to read; the block's labels are drawn at one factor of their wanted
  // sizes, and a label drawn smaller than its wanted size is held there by
  // a neighbour; after an action that moves the places apart, no label is
  // smaller than before it, and after one that brings them closer, none is
  // larger (below).
  void ExpectLabelsAsPlaced(const std::vector<DrawnText>& texts, const plat::Surface& page) {
    const GraphFrame& f = Curves();
    const TextDrawable on = CurrentTextDrawable();
    const LabelRoomBox r = LabelRoom(f);
    const float left = PixelX(f.OriginX + r.x1, page), right = PixelX(f.OriginX + r.x2, page),
                top = PixelY(f.OriginY + r.y2, page), bottom = PixelY(f.OriginY + r.y1, page);
    // The screen's cell per inch of text height (CENTSY's cell, 4 h of the
    // height factor of the drawable's height).
    const float cellPerInch = 4.0f * kTextHeightFactor * on.heightPixels;
    constexpr float kPixel = 1.0f, kEdge = 2.5f;
    // Whether a box centred at (x, y) reaches within half a pixel of the
    // room's side.
    const auto atTheRoom = [&](const plat::Rect& b, float x, float y) {
      const float halfW = static_cast<float>(b.width()) / 2.0f, halfH = static_cast<float>(b.height()) / 2.0f;
      return x - halfW < left + 0.5f || x + halfW > right - 0.5f || y - halfH < top + 0.5f ||
             y + halfH > bottom - 0.5f;
    };
    std::vector<Shown> now;
    const LabelBoxesShown onPage =
        LabelStore().LabelCount > 0 ? LabelsShown(LabelStore().Slot(1).LabelOwner, f) : LabelBoxesShown{};
    for (const DrawnText& t : texts) {
      if (!apptest::IsLabel(t)) continue;
      const LabelRecord& l = LabelStore().Slot(t.label);
      const float px = PixelX(f.OriginX + PLOFX(l.LabelX, f), page);
      const float py = PixelY(f.OriginY + PLOFY(l.LabelY, f), page);
      const float dx = t.centreX - px, dy = t.centreY - py;
      const bool slidX = std::fabs(dx) <= kPixel || (dx > 0.0f ? static_cast<float>(t.box.left) <= left + kEdge
                                                                : static_cast<float>(t.box.right) >= right - kEdge);
      const bool slidY = std::fabs(dy) <= kPixel || (dy > 0.0f ? static_cast<float>(t.box.top) <= top + kEdge
                                                                : static_cast<float>(t.box.bottom) >= bottom - kEdge);
      EXPECT_TRUE(slidX && slidY) << "\"" << t.text << "\" is drawn centred at " << t.centreX << "," << t.centreY
                                  << " (its box " << t.box.left << "," << t.box.top << ".." << t.box.right << ","
                                  << t.box.bottom << "), its place is " << px << "," << py << " (the room "
                                  << left << "," << top << ".." << right << "," << bottom << ")";
      const Wanted wanted = WantedOn(l, f, on);
      EXPECT_LE(t.cell, cellPerInch * wanted.text * 1.01f + 0.05f)
          << "\"" << t.text << "\" is drawn with a cell of " << t.cell << " pixels, its size on the page asks "
          << cellPerInch * wanted.onPage << " (raised to the legible " << cellPerInch * wanted.text << ")";
      // Drawn, its text reads at the size the window draws it, and its ink
      // stays inside its box.
      EXPECT_TRUE(CellReadsText(t.cellWidth, t.cell, t.text))
          << "\"" << t.text << "\" is drawn with a cell of " << t.cellWidth << " x " << t.cell << " pixels";
      EXPECT_TRUE(!t.ink.empty() && t.box.left <= t.ink.left && t.box.top <= t.ink.top && t.ink.right <= t.box.right &&
                  t.ink.bottom <= t.box.bottom)
          << "\"" << t.text << "\" has its ink " << t.ink.left << "," << t.ink.top << ".." << t.ink.right << ","
          << t.ink.bottom << " outside its box " << t.box.left << "," << t.box.top << ".." << t.box.right << ","
          << t.box.bottom;
      for (const auto& [piece, ink] : t.pieces) {
        const bool digit = piece.size() == 1 && piece[0] >= '0' && piece[0] <= '9';
        if (digit && ink.height() < kLeastDigitInk)
          ADD_FAILURE() << "\"" << t.text << "\" is drawn with its \"" << piece << "\" inking " << ink.height()
                        << " pixels high (at " << ink.left << "," << ink.top << ")";
      }
      const float w = static_cast<float>(page.width), h = static_cast<float>(page.height);
      const bool slid = std::fabs(dx) > kPixel || std::fabs(dy) > kPixel || atTheRoom(t.box, px, py);
      Shown& n = now.emplace_back();
      n.slot = t.label;
      n.text = t.text;
      n.box = {static_cast<float>(t.box.left) / w * 10.0f - f.OriginX,
               static_cast<float>(t.box.right) / w * 10.0f - f.OriginX,
               8.0f - static_cast<float>(t.box.bottom) / h * 8.0f - f.OriginY,
               8.0f - static_cast<float>(t.box.top) / h * 8.0f - f.OriginY};
      const size_t slot = static_cast<size_t>(t.label - 1);
      n.page = slot < onPage.size() && onPage[slot].valid
                   ? Box{onPage[slot].x1, onPage[slot].x2, onPage[slot].y1, onPage[slot].y2}
                   : n.box;
      n.cell = t.cell;
      n.cellWidth = t.cellWidth;
      n.slid = slid;
      n.factor = wanted.text > 0.0f ? t.cell / (cellPerInch * wanted.text) : 1.0f;
      n.pageFactor = wanted.text > 0.0f ? wanted.onPage / wanted.text : 1.0f;
      n.wantedW = wanted.w;
      n.wantedH = wanted.h;
      n.ink = t.ink;
      n.boxPixels = t.box;
      n.around = t.around;
      n.centreX = t.centreX;
      n.centreY = t.centreY;
    }
    // The block's labels (those the program placed: the heading, the
    // members and the note row) are drawn at one factor of their wanted
    // sizes, but those the frame slides, which may be drawn smaller alone
    // (never larger).
    const auto inBlock = [&](const Shown& n) { return moved_.count(n.text) == 0; };
    auto block = std::find_if(now.begin(), now.end(), [&](const Shown& n) { return inBlock(n) && !n.slid; });
    for (const Shown& n : now) {
      if (block == now.end() || !inBlock(n)) continue;
      const float share = n.factor / block->factor;
      if (share > 1.0f + kFactorSpread || (!n.slid && share < 1.0f - kFactorSpread))
        ADD_FAILURE() << "\"" << n.text << "\"" << (n.slid ? ", slid by the frame," : "") << " is drawn at "
                      << n.factor << " of its wanted size, \"" << block->text << "\" of the same block at "
                      << block->factor;
    }
    if (block == now.end()) block = std::find_if(now.begin(), now.end(), inBlock);
    const float blockFactor = block != now.end() ? block->factor : 0.0f;  // 0: none drawn
    // A label of the program's block whose place lies on the frame and
    // that is not drawn is one whose text, at the block's size, asks for a
    // character cell the window cannot draw it in so that it reads
    // (CellReadsText; a cell is 4 h kCentredTextWidthFactor of the window's width
    // wide and 4 h kTextHeightFactor of its height high), or one the frame
    // slides (its box at the block's size, at its place, would cross the
    // room), which is drawn smaller alone where its slide brings it over
    // another. Its words on paper are not compared with the screen.
    leftOut_.clear();
    std::vector<Shown> unseen;  // the labels left out, at the size they would have
    const Box frame = FrameBox();
    constexpr float e = 0.002f;
    for (int32_t i = 1; i <= LabelStore().LabelCount; ++i) {
      const LabelRecord& l = LabelStore().Slot(i);
      const std::string text(TrimTrailingBlanks(l.LabelText));
      const float x = PLOFX(l.LabelX, f), y = PLOFY(l.LabelY, f);
      if (!(x >= frame[0] - e && x <= frame[1] + e && y >= frame[2] - e && y <= frame[3] + e) ||
          std::any_of(now.begin(), now.end(), [&](const Shown& n) { return n.slot == i; }))
        continue;
      leftOut_.push_back(text);
      // (a label the user moved at its whole wanted size, the largest it
      // may be)
      const Wanted wanted = WantedOn(l, f, on);
      const float k = moved_.count(text) == 0 && blockFactor > 0.0f ? blockFactor : 1.0f;
      Shown& u = unseen.emplace_back();
      u.slot = i;
      u.text = text;
      u.box = InRoom({x - k * wanted.w / 2.0f, x + k * wanted.w / 2.0f, y - k * wanted.h / 2.0f, y + k * wanted.h / 2.0f});
      u.factor = k;
      // (the row that says which members are labelled goes with them)
      if (l.LabelMember == kLabelNoteRow || moved_.count(text) > 0 || !(blockFactor > 0.0f)) continue;
      // (judged at a little less than the block's size: text drawable so
      // is drawable at its size too)
      const float halfW = blockFactor * wanted.w / 2.0f, halfH = blockFactor * wanted.h / 2.0f;
      if (x - halfW < r.x1 - kTouch || x + halfW > r.x2 + kTouch || y - halfH < r.y1 - kTouch ||
          y + halfH > r.y2 + kTouch)
        continue;
      const float ht = 0.95f * blockFactor * wanted.text;
      const float cellWidth = 4.0f * ht * kCentredTextWidthFactor * on.widthPixels;
      const float cellHeight = 4.0f * ht * kTextHeightFactor * on.heightPixels;
      EXPECT_FALSE(CellReadsText(cellWidth, cellHeight, text))
          << "\"" << text << "\" is not drawn, though at the block's size (a factor " << blockFactor
          << ") its characters' cell would be " << cellWidth << " x " << cellHeight << " pixels";
    }
    // (the page's other texts, as inked, a pixel or two larger)
    std::vector<Box> others;
    for (const DrawnText& t : texts)
      if (!apptest::IsLabel(t) && !t.ink.empty()) {
        const float w = static_cast<float>(page.width), h = static_cast<float>(page.height);
        others.push_back({static_cast<float>(t.ink.left - 2) / w * 10.0f - f.OriginX,
                          static_cast<float>(t.ink.right + 2) / w * 10.0f - f.OriginX,
                          8.0f - static_cast<float>(t.ink.bottom + 2) / h * 8.0f - f.OriginY,
                          8.0f - static_cast<float>(t.ink.top - 2) / h * 8.0f - f.OriginY});
      }
    for (const Shown& n : now)
      if (n.text == justSized_) ceilingKept_[n.text] = n.factor;
    justSized_.clear();
    ExpectHeld(now, unseen, others, inBlock);
    textsShown_ = others;
    // After an action that moves the places apart, none of the block's
    // labels is smaller, and after one that brings them closer, none is
    // larger (a label the user acted on gives way to the block as drawn: it
    // may be smaller where the block grows, larger where it shrinks; ExpectHeld
    // judges it): of those the frame slides neither before nor after it (a
    // slid label does not set its block's factor: it may be drawn smaller
    // alone). Smaller: its cell smaller both ways; larger: larger both ways
    // (the legible height on the screen is that at which characters are a few
    // pixels wide and high enough to read: on a window of other proportions
    // it may be fewer pixels high and the characters wider, or narrower and
    // higher).
    if (apart_ || closer_) {
      for (const Shown& n : now) {
        const auto was = std::find_if(shown_.begin(), shown_.end(), [&](const Shown& s) { return s.text == n.text; });
        if (was == shown_.end() || n.slid || was->slid || !inBlock(n)) continue;
        const bool smaller = n.cellWidth < was->cellWidth * 0.99f - 0.05f && n.cell < was->cell * 0.99f - 0.05f;
        const bool larger = n.cellWidth > was->cellWidth * 1.01f + 0.05f && n.cell > was->cell * 1.01f + 0.05f;
        if ((apart_ && smaller) || (closer_ && larger))
          ADD_FAILURE() << "\"" << n.text << "\" is drawn " << (smaller ? "smaller" : "larger")
                        << " than before the action: a cell of " << n.cellWidth << " x " << n.cell
                        << " pixels, before it " << was->cellWidth << " x " << was->cell << " (the legible height "
                        << cellPerInch * on.least << ")";
      }
    }
    shown_ = now;
  }

  // A box slid inside the labels' room as far as it must be (as the frame
  // slides a label's box), where it fits there.
  Box InRoom(Box b) const {
    const Box room = RoomBox();
    auto slide = [](float& lo, float& hi, float a, float z) {
      const float d = lo < a ? a - lo : hi > z ? z - hi : 0.0f;
      lo += d;
      hi += d;
    };
    slide(b[0], b[1], room[0], room[1]);
    slide(b[2], b[3], room[2], room[3]);
    return b;
  }
  // A label drawn smaller than it may be is held there.
  //
  // The block, drawn at a factor of its wanted sizes under 1: two of its
  // labels at their homes (the places and sizes the suite gave them: a
  // label the user acted on still counts at its own, and one the screen
  // leaves out counts too), each a little larger than the factor has it
  // and taken as far as it lies inside the room, come over one another or
  // over another text of the page (`texts`), or one is larger than the
  // room. A box the frame would slide is judged where it stands, at its
  // place: a slide draws that label smaller alone, never the block.
  //
  // A label the user acted on, drawn at less than its ceiling, where the
  // fit drew it anew (it was just acted on, or the page changed since a
  // label was last taken, which keeps every other as the page showed it):
  // its box a few pixels larger on each side, slid inside the room as far
  // as it must be, comes over a label before it (the block's as drawn, or
  // at the size it would have where the screen leaves it out, or one the
  // user acted on earlier: a label gives way to none acted on after it;
  // for one put over others, one it does not lie on) or over another text,
  // or is larger than the room. Its ceiling is the room's, and for one whose size is still the
  // block's (moved, or put over another), the block's factor or its size
  // on the page, whichever is larger; just moved, no larger than when the
  // user took it. It is drawn no larger than its ceiling.
  void ExpectHeld(const std::vector<Shown>& drawn, const std::vector<Shown>& unseen, const std::vector<Box>& texts,
                  const std::function<bool(const Shown&)>& inBlock) const {
    const auto [pixelX, pixelY] = PixelInches();
    const Box room = RoomBox();
    const auto meet = [](const Box& a, const Box& b) {
      return a[0] <= a[1] && a[2] <= a[3] && b[0] <= b[1] && b[2] <= b[3] && a[0] < b[1] && b[0] < a[1] &&
             a[2] < b[3] && b[2] < a[3];
    };
    const auto blockShown = std::find_if(drawn.begin(), drawn.end(), [&](const Shown& n) { return inBlock(n) && !n.slid; });
    const float blockFactor = blockShown != drawn.end() ? blockShown->factor : 0.0f;
    if (blockShown != drawn.end() && blockFactor < 1.0f - kFactorSpread) {
      const GraphFrame& f = Curves();
      const TextDrawable on = CurrentTextDrawable();
      const Box frame = FrameBox();
      constexpr float e = 0.002f;
      const auto onFrame = [&](float x, float y) {
        return x >= frame[0] - e && x <= frame[1] + e && y >= frame[2] - e && y <= frame[3] + e;
      };
      // (the heading and the row under it speak of the members: they count
      // where a member's place lies on the frame)
      bool members = false, memberOn = false;
      for (int32_t i = 1; i <= LabelStore().LabelCount; ++i) {
        const LabelRecord& l = LabelStore().Slot(i);
        members = members || l.LabelMember > 0;
        memberOn = memberOn || (l.LabelMember > 0 && onFrame(PLOFX(l.LabelX, f), PLOFY(l.LabelY, f)));
      }
      const float k = blockFactor * (1.0f + kFactorSpread);
      bool held = false;
      std::vector<Box> homes;
      for (int32_t i = 1; i <= LabelStore().LabelCount && !held; ++i) {
        const LabelRecord& l = LabelStore().Slot(i);
        if (l.LabelType == 0 && l.LabelMember <= 0 && members && !memberOn) continue;
        const LabelRecord home = Home(l);
        const float x = PLOFX(home.LabelX, f), y = PLOFY(home.LabelY, f);
        if (!onFrame(x, y)) continue;
        const Wanted w = WantedOn(home, f, on);
        const float hw = k * w.w / 2.0f + pixelX / 2.0f, hh = k * w.h / 2.0f + pixelY / 2.0f;
        held = 2.0f * hw > room[1] - room[0] || 2.0f * hh > room[3] - room[2];
        homes.push_back({std::max(x - hw, room[0]), std::min(x + hw, room[1]), std::max(y - hh, room[2]),
                         std::min(y + hh, room[3])});
      }
      for (size_t a = 0; a < homes.size() && !held; ++a) {
        for (size_t b = a + 1; b < homes.size() && !held; ++b) held = meet(homes[a], homes[b]);
        for (const Box& t : texts) held = held || meet(homes[a], t);
      }
      if (!held)
        ADD_FAILURE() << "the block is drawn at " << blockFactor << " of its wanted size (\"" << blockShown->text
                      << "\"), though nothing holds it: its labels at the places the suite gave them, at "
                      << k << " of their wanted sizes, meet no other label nor text";
    }
    const auto order = [&](const std::string& text) {
      return std::find(acted_.begin(), acted_.end(), text) - acted_.begin();
    };
    // (a label put over others is not held by those it lies over: what
    // the walk judged it put over at the drag, by the rule (LiesOver); one
    // judged within a pixel of the rule's lines counts as held by every
    // label before it)
    // (the labels as the page showed them when one was last taken, while
    // the page around them is as it was then)
    const bool asKept = AroundTheLabels() == keptAround_;
    for (const Shown& n : drawn) {
      const bool sized = sized_.count(n.text) > 0;
      if (inBlock(n) || (asKept && frozen_.count(n.text) > 0) || (!sized && blockShown == drawn.end())) continue;
      float ceiling = std::min({1.0f, (room[1] - room[0]) / std::max(n.wantedW, 1e-6f),
                                (room[3] - room[2]) / std::max(n.wantedH, 1e-6f)});
      if (!sized) ceiling = std::min(ceiling, std::max(blockFactor, n.pageFactor));
      const auto kept = ceilingKept_.find(n.text);
      if (asKept && kept != ceilingKept_.end()) ceiling = std::min(ceiling, kept->second);
      const char* what = over_.count(n.text) > 0 ? "put over another" : sized ? "sized" : "moved";
      if (n.factor > ceiling * (1.0f + kFactorSpread))
        ADD_FAILURE() << "\"" << n.text << "\", " << what << " by the user, is drawn at " << n.factor
                      << " of its wanted size, larger than its ceiling " << ceiling;
      if (n.factor >= ceiling * (1.0f - kFactorSpread)) continue;
      const Box& b = n.box;
      const float mx = std::max(kHeldPixels * pixelX, kHeldShare * (b[1] - b[0])),
                  my = std::max(kHeldPixels * pixelY, kHeldShare * (b[3] - b[2]));
      const Box grown = InRoom({b[0] - mx, b[1] + mx, b[2] - my, b[3] + my});
      bool held = grown[1] - grown[0] > room[1] - room[0] || grown[3] - grown[2] > room[3] - room[2];
      const auto before = [&](const Shown& o) { return &o != &n && (inBlock(o) || order(o.text) < order(n.text)); };
      const auto on = liesOn_.find(n.text);
      const auto liesOn = [&](const Shown& o) { return on != liesOn_.end() && on->second.count(o.text) > 0; };
      for (const std::vector<Shown>* labels : {&drawn, &unseen})
        for (const Shown& o : *labels) held = held || (before(o) && !liesOn(o) && meet(grown, o.box));
      for (const Box& t : texts) held = held || meet(grown, t);
      if (!held)
        ADD_FAILURE() << "\"" << n.text << "\", " << what << " by the user, is drawn at " << n.factor
                      << " of its wanted size, though nothing before it holds it: its box " << kHeldPixels
                      << " pixels larger meets no label it does not lie on (its ceiling " << ceiling << ")";
    }
  }

  // A rectangle of the window's pixels, told.
  static std::string Told(const plat::Rect& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + ".." + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
  }
  // After a drag of a label: an outline showed the whole drag (just after
  // the press, halfway and at the end). Let go, the label is drawn where
  // and as large as the outline last showed it, within a pixel, a move no
  // larger than when the label was taken, and one the drag did not take
  // (no room where the user put it, or a sizing that would draw it
  // smaller) as it was. Every other label is drawn as it was, where it was
  // and as large.
  void ExpectOnlyTheLabelDragged(const std::vector<DrawnText>& texts) {
    if (!drag_) return;
    const LabelDrag d = *drag_;
    drag_.reset();
    static constexpr std::array<const char*, 3> kWhen = {"just after the press", "halfway", "at the end"};
    for (size_t k = 0; k < d.outlines.size() && k < kWhen.size(); ++k)
      if (d.outlines[k].empty()) ADD_FAILURE() << "no outline shows while \"" << d.text << "\" is dragged, " << kWhen[k];
    const auto drawn = [&](const std::string& text) -> const DrawnText* {
      for (const DrawnText& t : texts)
        if (apptest::IsLabel(t) && t.text == text) return &t;
      return nullptr;
    };
    const auto near = [](const plat::Rect& a, const plat::Rect& b, int by) {
      return std::abs(a.left - b.left) <= by && std::abs(a.right - b.right) <= by && std::abs(a.top - b.top) <= by &&
             std::abs(a.bottom - b.bottom) <= by;
    };
    // (a cell as large but for the page's arithmetic)
    const auto asLarge = [](float a, float b) { return std::fabs(a - b) <= 1.0e-4f * b; };
    // (its box: the one it stands in, or one filled about its text)
    const auto boxed = [&](const DrawnText& t, const plat::Rect& r, int by) {
      return near(t.box, r, by) || std::any_of(t.around.begin(), t.around.end(), [&](const plat::Rect& a) { return near(a, r, by); });
    };
    const plat::Rect& outline = d.outlines.back();
    if (!d.taken && !d.mustTake.empty())
      ADD_FAILURE() << "the drag of \"" << d.text << "\" did not take, though " << d.mustTake
                    << ": the label stays in the box " << Told(d.was.boxPixels) << ", its outline last showed "
                    << Told(outline);
    if (const DrawnText* t = drawn(d.text); t == nullptr) {
      ADD_FAILURE() << "\"" << d.text << "\" is not drawn once let go (its outline showed it at " << Told(outline)
                    << ")";
    } else {
      if (!outline.empty() && !boxed(*t, outline, 1))
        ADD_FAILURE() << "\"" << d.text << "\" is drawn in the box " << Told(t->box) << " once let go, its outline showed "
                      << Told(outline);
      if (d.taken && d.asked) {
        // (a sizing into free room: drawn in the box it asked for, as the
        // window reads a box, a pixel or so larger than the page has it)
        plat::Rect client;
        plat::getClientRect(Client(), client);
        const float w = static_cast<float>(client.width()), h = static_cast<float>(client.height());
        const GraphFrame& f = Curves();
        const Box& b = *d.asked;
        const std::array<float, 4> asked{(f.OriginX + b[0]) / 10.0f * w, (f.OriginX + b[1]) / 10.0f * w,
                                         (8.0f - f.OriginY - b[3]) / 8.0f * h, (8.0f - f.OriginY - b[2]) / 8.0f * h};
        const std::array<float, 4> is{static_cast<float>(t->box.left), static_cast<float>(t->box.right),
                                      static_cast<float>(t->box.top), static_cast<float>(t->box.bottom)};
        if (std::any_of(asked.begin(), asked.end(), [&, k = 0](float v) mutable { return std::fabs(v - is[k++]) > 2.0f; }))
          ADD_FAILURE() << "\"" << d.text << "\", sized into free room, is drawn in the box " << Told(t->box)
                        << ", not the one asked for: " << asked[0] << "," << asked[2] << ".." << asked[1] << ","
                        << asked[3];
      }
      if (!d.sizing && t->cell > d.was.cell * 1.001f)
        ADD_FAILURE() << "\"" << d.text << "\" is drawn larger once moved: a cell of " << t->cell << " pixels, "
                      << d.was.cell << " when it was taken";
      if (!d.taken && !(near(t->ink, d.was.ink, 0) && asLarge(t->cell, d.was.cell) && boxed(*t, d.was.boxPixels, 0)))
        ADD_FAILURE() << "the drag of \"" << d.text << "\" did not take, yet it is drawn otherwise: its ink "
                      << Told(d.was.ink) << " -> " << Told(t->ink) << ", its box " << Told(d.was.boxPixels) << " -> "
                      << Told(t->box) << ", its cell " << d.was.cell << " -> " << t->cell;
    }
    for (const Shown& s : shown_) {
      if (s.text == d.text) continue;
      const DrawnText* t = drawn(s.text);
      if (t == nullptr) {
        ADD_FAILURE() << "\"" << s.text << "\" is no longer drawn once \"" << d.text << "\" was dragged";
        continue;
      }
      if (!(near(t->ink, s.ink, 0) && asLarge(t->cell, s.cell) && std::fabs(t->centreX - s.centreX) < 0.01f &&
            std::fabs(t->centreY - s.centreY) < 0.01f && boxed(*t, s.boxPixels, 0)))
        ADD_FAILURE() << "\"" << s.text << "\" is moved or sized by the drag of \"" << d.text << "\": its ink "
                      << Told(s.ink) << " -> " << Told(t->ink) << ", its box " << Told(s.boxPixels) << " -> "
                      << Told(t->box) << ", its cell " << s.cell << " -> " << t->cell;
    }
  }

  // ---- the page printed

  // A word of the printed page as pdftotext reads it: its box in inches of
  // the page (left, right, bottom, top).
  struct Word {
    std::string text;
    Box box;
  };
  // The page printed to a PDF file (File, Print, to the file printer) and
  // read back by poppler's tools: the words inside the curve graph's frame,
  // the frame found by its lines (the rows of the picture pdftoppm makes at
  // 72 dpi whose blue runs are longest) and taken to stand at the place the
  // page gives it on paper.
  std::vector<Word> PrintedLabelWords(plat::Surface& paper) {
    const std::string pdf = dir_ / "walk.pdf", png = dir_ / "walk";
    std::filesystem::remove(pdf);
    plat::setFilePrinterPath(pdf);
    plat::test::answerPageSetup({true, 2, 0, false, {}});
    Menu(40023);
    plat::setFilePrinterPath("");
    EXPECT_EQ(testsupport::RunShell("pdftoppm -r 72 -png -singlefile '" + pdf + "' '" + png + "'").code(), 0);
    EXPECT_TRUE(plat::readPng(png + ".png", paper)) << "the page was not printed";
    // The curve graph's frame: its left and right lines are the first two
    // of the longest blue columns (the model graph's are as long), its top
    // and bottom lines the rows blue from one to the other.
    auto blue = [&](int x, int y) {
      const uint32_t c = paper.at(x, y);
      return (c & 0xFF) > 160 && ((c >> 8) & 0xFF) < 110 && ((c >> 16) & 0xFF) < 110;
    };
    // The middles of the runs of lines at least 0.95 of the longest.
    auto lines = [](const std::vector<int>& length) {
      const int longest = length.empty() ? 0 : *std::max_element(length.begin(), length.end());
      std::vector<float> out;
      for (size_t i = 0; i < length.size(); ++i) {
        if (longest == 0 || length[i] < longest * 95 / 100) continue;
        size_t j = i;
        while (j + 1 < length.size() && length[j + 1] >= longest * 95 / 100) ++j;
        out.push_back(static_cast<float>(i + j) / 2.0f);
        i = j;
      }
      return out;
    };
    std::vector<int> columns(static_cast<size_t>(paper.width), 0);
    for (int x = 0; x < paper.width; ++x)
      for (int y = 0, run = 0; y < paper.height; ++y) {
        run = blue(x, y) ? run + 1 : 0;
        columns[static_cast<size_t>(x)] = std::max(columns[static_cast<size_t>(x)], run);
      }
    const std::vector<float> xs = lines(columns);
    EXPECT_GE(xs.size(), 2u) << "no frame found on the printed page";
    if (xs.size() < 2) return {};
    const float left = xs[0], right = xs[1];
    std::vector<int> rows(static_cast<size_t>(paper.height), 0);
    for (int y = 0; y < paper.height; ++y)
      for (int x = static_cast<int>(left); x <= static_cast<int>(right); ++x)
        rows[static_cast<size_t>(y)] += blue(x, y) ? 1 : 0;
    const std::vector<float> ys = lines(rows);
    EXPECT_GE(ys.size(), 2u) << "no frame found on the printed page";
    if (ys.size() < 2) return {};
    const float top = ys.front(), bottom = ys.back();
    const FramePlace& place = kCurveGraphPlace;
    // (a pixel's middle stands half a pixel into it)
    const float sx = place.width / (right - left), sy = place.height / (bottom - top);
    const std::string words = testsupport::RunShell("pdftotext -bbox '" + pdf + "' -").output;
    static const std::regex kWord(
        R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>)re");
    std::vector<Word> out;
    for (std::sregex_iterator m(words.begin(), words.end(), kWord), end; m != end; ++m) {
      const float x1 = std::stof((*m)[1]), y1 = std::stof((*m)[2]), x2 = std::stof((*m)[3]), y2 = std::stof((*m)[4]);
      const Word w{(*m)[5], {place.x + (x1 - left - 0.5f) * sx, place.x + (x2 - left - 0.5f) * sx,
                             place.y + place.height - (y2 - top - 0.5f) * sy,
                             place.y + place.height - (y1 - top - 0.5f) * sy}};
      const float cx = (w.box[0] + w.box[1]) / 2.0f, cy = (w.box[2] + w.box[3]) / 2.0f;
      if (cx > place.x && cx < place.x + place.width && cy > place.y && cy < place.y + place.height) out.push_back(w);
    }
    return out;
  }
  // The page printed draws the labels the screen draws, each centred at
  // its place on paper (a point of the graph lies on paper as far across
  // the frame as on the screen), or slid from it towards the frame's side
  // it would cross, and no other text inside the graph. A label's text is
  // found as words that follow one another on one line and together read
  // it (pdftotext breaks the page's spaced glyphs into words where it
  // will), the nearest to its place; the longest texts first.
  void ExpectPrintedAsShown() {
    const ::testing::TestResult& result = *::testing::UnitTest::GetInstance()->current_test_info()->result();
    const int parts = result.total_part_count();
    plat::Surface paper;
    std::vector<Word> words = PrintedLabelWords(paper);
    const GraphFrame& f = Curves();
    const Box frame = FrameBox();
    const FramePlace& place = kCurveGraphPlace;
    // (a label put over another, and those it lies on, are drawn on paper
    // where they were put, over one another: their words mix; one the
    // screen leaves out lies on paper over the label its place is in)
    std::vector<std::pair<float, float>> putPlaces;
    for (int32_t i = 1; i <= LabelStore().LabelCount; ++i) {
      const LabelRecord& l = LabelStore().Slot(i);
      if (over_.count(std::string(TrimTrailingBlanks(l.LabelText))) > 0)
        putPlaces.emplace_back(PLOFX(l.LabelX, f), PLOFY(l.LabelY, f));
    }
    // (a label the user acted on whose place lies, on paper, in the box of
    // a label the screen leaves out is drawn there over it: it is printed,
    // and their words mix)
    const std::vector<std::pair<int32_t, apptest::InchBox>> printed = apptest::DrawnLabelBoxesOnPaper();
    const std::vector<int32_t> overOnPaper = walkpage::DrawnOverOnPaper(printed);
    std::vector<const Shown*> labels;
    std::string mixed;
    for (const Shown& s : shown_) {
      bool over = over_.count(s.text) > 0;
      for (const Shown& o : shown_)
        over = over || (over_.count(o.text) > 0 && &o != &s && apptest::BoxesMeet(o.box, s.box, 0.0f));
      for (const auto& [x, y] : putPlaces)
        over = over || (x >= s.box[0] && x <= s.box[1] && y >= s.box[2] && y <= s.box[3]);
      if (std::find(overOnPaper.begin(), overOnPaper.end(), s.slot) != overOnPaper.end()) {
        over = true;
        if (std::none_of(printed.begin(), printed.end(), [&](const auto& p) { return p.first == s.slot; }))
          ADD_FAILURE() << "the screen draws \"" << s.text << "\", the printed page does not";
      }
      if (!over) labels.push_back(&s);
      for (const char c : over ? s.text : std::string())
        if (c != ' ') mixed += c;
    }
    // (and the labels the screen leaves out are printed at their size)
    for (const std::string& text : leftOut_)
      for (const char c : text)
        if (c != ' ') mixed += c;
    std::stable_sort(labels.begin(), labels.end(),
                     [](const Shown* a, const Shown* b) { return a->text.size() > b->text.size(); });
    for (const Shown* s : labels) {
      const LabelRecord& l = LabelStore().Slot(s->slot);
      const float px = place.x + place.width * (PLOFX(l.LabelX, f) - frame[0]) / (frame[1] - frame[0]);
      const float py = place.y + place.height * (PLOFY(l.LabelY, f) - frame[2]) / (frame[3] - frame[2]);
      const walkpage::WordsRead read = walkpage::NearestReading(words, s->text, px, py);
      const size_t from = read.from, count = read.count;
      const Box at = read.box;
      if (count == 0) {
        ADD_FAILURE() << "the screen draws \"" << s->text << "\", the printed page does not";
        continue;
      }
      words.erase(words.begin() + static_cast<std::ptrdiff_t>(from),
                  words.begin() + static_cast<std::ptrdiff_t>(from + count));
      const float cx = (at[0] + at[1]) / 2.0f, cy = (at[2] + at[3]) / 2.0f;
      // Slid from its place, it was slid towards the inside of the frame
      // no farther than its box at its size on the page needs (drawn, it
      // is no larger) to stand inside the room, which lies within a fifth
      // of an inch inside the frame (its line, and the ticks that point
      // inwards).
      const Box onPage = OnPage(l, f);
      const float halfW = 0.5f * place.width * (onPage[1] - onPage[0]) / (frame[1] - frame[0]);
      const float halfH = 0.5f * place.height * (onPage[3] - onPage[2]) / (frame[3] - frame[2]);
      EXPECT_TRUE(walkpage::PrintedAtItsPlace(at, px, py, halfW, halfH, {place.x, place.y, place.width, place.height}))
          << "\"" << s->text << "\" is printed centred at " << cx << "," << cy << " in, its place on paper is " << px
          << "," << py;
    }
    walkpage::ExpectLeftOutPrintedAtTheirPlaces(leftOut_, words);
    std::string left;
    for (const Word& w : words)
      if (!walkpage::ReadsAsMixed(w.text, mixed)) left += " \"" + w.text + "\"";
    EXPECT_TRUE(left.empty()) << "the printed page has words inside the curve graph that the screen's labels do "
                                  "not:"
                               << left;
    if (result.total_part_count() > parts)
      std::printf("the printed page at 72 dpi: %s\n",
                  apptest::KeepPicture(paper, "walk-seed-" + std::to_string(seed_) + "-printed").c_str());
  }

  void Check() {
    plat::Surface page;
    std::vector<plat::Rect> boxesAlone;
    const std::vector<DrawnText> texts = apptest::PageTexts(Client(), page, &boxesAlone);
    const ::testing::TestResult& result = *::testing::UnitTest::GetInstance()->current_test_info()->result();
    const int parts = result.total_part_count();
    // A label the user put over another may hide it.
    const auto putOver = [&](const DrawnText& t) { return apptest::IsLabel(t) && over_.count(t.text) > 0; };
    apptest::ExpectEveryTextsInkShows(texts, page, putOver);
    apptest::ExpectTextsApart(texts, page, putOver);
    std::vector<const DrawnText*> all;
    for (const DrawnText& t : texts)
      if (t.text.find_first_not_of(' ') != std::string::npos) all.push_back(&t);
    apptest::ExpectEveryCaptionDrawn(all, &page);
    apptest::ExpectLabelsInsideTheirGraph(texts, page);
    ExpectOnlyTheLabelDragged(texts);
    ExpectLabelsAsPlaced(texts, page);
    ExpectAsDrawnBefore();
    walkpage::ExpectNoLabelLeftOutThatWouldRead(texts);
    walkpage::ExpectNoHeadingWithoutAMember(texts);
    walkpage::ExpectEveryAxisNumberedAtItsEnds(texts, page, Frame());
    // A label the window cannot draw is left out whole: no box without
    // its text.
    for (const plat::Rect& b : boxesAlone)
      ADD_FAILURE() << "a label's box is drawn without its text at " << b.left << "," << b.top << ".." << b.right << ","
                    << b.bottom;
    if (result.total_part_count() > parts) {
      // The labels as they stand, for the one who repeats the walk.
      const Box r = RoomBox();
      std::printf("after %s\nthe labels' room %g..%g x %g..%g in; the labels (box as shown; place):\n", log_.c_str(),
                  r[0], r[1], r[2], r[3]);
      for (const Shown& s : shown_) {
        const LabelRecord& l = LabelStore().Slot(s.slot);
        std::printf("  \"%s\" %g..%g x %g..%g; %g, %g\n", s.text.c_str(), s.box[0], s.box[1], s.box[2], s.box[3],
                    PLOFX(l.LabelX, Curves()), PLOFY(l.LabelY, Curves()));
      }
      // (and those not drawn: their boxes on the page, at their places)
      for (int32_t i = 1; i <= LabelStore().LabelCount; ++i) {
        if (std::any_of(shown_.begin(), shown_.end(), [&](const Shown& s) { return s.slot == i; })) continue;
        const LabelRecord& l = LabelStore().Slot(i);
        const Box b = OnPage(l, Curves());
        std::printf("  \"%s\" not drawn; on the page %g..%g x %g..%g\n",
                    std::string(TrimTrailingBlanks(l.LabelText)).c_str(), b[0], b[1], b[2], b[3]);
      }
      std::printf("%s\n", apptest::KeepPicture(page, "walk-seed-" + std::to_string(seed_)).c_str());
    }
  }

  // A page on a window, axes and zoom it was drawn on before, with no
  // label dragged in between, draws every label in the box it was drawn in
  // then, to a pixel.
  void ExpectAsDrawnBefore() {
    if (!DisplaySettings().LLABELS) return;
    plat::Rect client;
    plat::getClientRect(Client(), client);
    const GraphFrame& f = Curves();
    const GraphScales g = ScalesOf(f);
    char key[400];
    std::snprintf(key, sizeof key, "%dx%d %a %a %d %d %a %a %a %a %a %a %d %d %d %d", client.width(), client.height(),
                  f.OriginX, f.OriginY, g.XLog, g.YLog, g.XDivLength, g.XScale, g.XOffset, g.YDivLength, g.YScale,
                  g.YOffset, f.XDivisions, f.YDivisions, f.XExponentOrMinor, f.YExponentOrMinor);
    std::map<std::string, plat::Rect> boxes;
    for (const Shown& n : shown_) boxes[n.text] = n.boxPixels;
    const auto before = pagesDrawn_.find(key);
    if (before == pagesDrawn_.end()) {
      pagesDrawn_[key] = std::move(boxes);
      return;
    }
    const auto near = [](const plat::Rect& a, const plat::Rect& b) {
      return std::abs(a.left - b.left) <= 1 && std::abs(a.right - b.right) <= 1 && std::abs(a.top - b.top) <= 1 &&
             std::abs(a.bottom - b.bottom) <= 1;
    };
    for (const auto& [text, was] : before->second) {
      const auto is = boxes.find(text);
      if (is == boxes.end())
        ADD_FAILURE() << "\"" << text << "\" is not drawn on a page drawn before with it in the box " << Told(was);
      else if (!near(is->second, was))
        ADD_FAILURE() << "\"" << text << "\" is drawn in the box " << Told(is->second) << " on a page drawn before with it in "
                      << Told(was) << " (the same window, axes and zoom, no label dragged in between)";
    }
    for (const auto& [text, is] : boxes)
      if (before->second.count(text) == 0)
        ADD_FAILURE() << "\"" << text << "\" is drawn in the box " << Told(is) << " on a page drawn before without it";
  }

  // Whether a check of this walk failed.
  bool Failed() const {
    return ::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count() > partsBefore_;
  }

  // With QUILLON_WALK_BOXES=<file>, every label's box as drawn after each
  // action is appended to the file (by text, with who put it there, what
  // it lies over and whether the last drag took), with the window's size
  // and the curve graph's scales: two builds' walks compared step by step.
  void LogBoxes(size_t step, const std::string& action) const {
    const char* path = std::getenv("QUILLON_WALK_BOXES");
    if (path == nullptr || *path == '\0') return;
    FILE* out = std::fopen(path, "a");
    if (out == nullptr) return;
    plat::Rect client;
    plat::getClientRect(Client(), client);
    const GraphScales g = ScalesOf(Curves());
    std::fprintf(out, "%u %zu %s|win %dx%d|scales %d %d %.6g %.6g %.6g %.6g %.6g %.6g|drag %s|", seed_, step,
                 action.c_str(), client.width(), client.height(), g.XLog, g.YLog, g.XDivLength, g.XScale, g.XOffset,
                 g.YDivLength, g.YScale, g.YOffset, !drag_ ? "-" : drag_->taken ? "took" : "refused");
    const LabelBoxesShown boxes = LabelsShown(LabelStore().Slot(1).LabelOwner, Curves());
    std::vector<std::string> labels;
    for (int32_t i = 1; i <= LabelStore().LabelCount && static_cast<size_t>(i) <= boxes.size(); ++i) {
      const LabelRecord& l = LabelStore().Slot(i);
      const LabelBox& b = boxes[static_cast<size_t>(i - 1)];
      char line[200];
      if (b.valid) std::snprintf(line, sizeof line, "%.5f %.5f %.5f %.5f", b.x1, b.x2, b.y1, b.y2);
      else std::snprintf(line, sizeof line, "-");
      std::string over;
      for (const std::string& o : LiesOverTexts(i)) over += (over.empty() ? "" : ",") + o;
      labels.push_back(Text(i) + ":" + std::to_string(static_cast<int>(l.LabelPlacedBy)) + ":" + line + ":" + over);
    }
    std::sort(labels.begin(), labels.end());
    for (const std::string& l : labels) std::fprintf(out, "%s;", l.c_str());
    std::fprintf(out, "\n");
    std::fclose(out);
  }
  // The texts of the labels label `slot` lies over, as the page keeps them.
  std::vector<std::string> LiesOverTexts(int32_t slot) const {
    const LabelRecord& l = LabelStore().Slot(slot);
    std::vector<std::string> out;
    if (l.LabelPlacedBy != FitKind::kAsPut) return out;
    for (const uint32_t id : LabelMemoryOf(l.LabelId).over)
      if (const int32_t i = LabelSlotWithId(id); i != 0) out.push_back(Text(i));
    std::sort(out.begin(), out.end());
    return out;
  }

  // A sequence walked: its suite on its first window, each action made and
  // the page judged after it. Without actions, the actions are drawn from
  // the seed.
  void Walk(const Sequence& given) {
    partsBefore_ = ::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count();
    seed_ = given.seed;
    rng_.seed(given.seed);
    log_.clear();
    over_.clear();
    moved_.clear();
    sized_.clear();
    leftOut_.clear();
    acted_.clear();
    frozen_.clear();
    ceilingKept_.clear();
    justSized_.clear();
    liesOn_.clear();
    keptAround_.clear();
    drag_.reset();
    pagesDrawn_.clear();
    shown_.clear();
    textsShown_.clear();
    apart_ = closer_ = false;
    Sequence s = given;
    if (s.actions.empty()) {
      s.suite = Integer(0, 4);
      s.w = Integer(400, 1280);
      s.h = Integer(320, 1024);
    }
    walked_ = {s.seed, s.suite, s.w, s.h, {}, false};
    BeginRun();
    apptest::Notices().clear();
    ComputeSuite(s.suite);
    log_ += " on a window " + std::to_string(s.w) + "x" + std::to_string(s.h);
    StartWithOuterWindow(s.w, s.h);
    if (!SuiteResults().Snapshot.Valid) {
      ADD_FAILURE() << "the suite is not computed";
      EndRun();
      return;
    }
    LogBoxes(0, "start");
    Check();
    const bool drawn = given.actions.empty();
    for (size_t k = 0; k < (drawn ? static_cast<size_t>(kActions) : s.actions.size()) && !Failed(); ++k) {
      const std::optional<Action> a = drawn ? NextAction() : std::optional<Action>(s.actions[k]);
      if (!a) continue;
      log_ += "; " + Told(*a);
      walked_.actions.push_back(*a);
      Perform(*a);
      LogBoxes(k + 1, Told(*a));
      Check();
      // (drawn whether or not poppler's tools are there, so that a seed
      // walks alike on every machine)
      const bool printed = drawn ? Integer(0, kPrintOneIn - 1) == 0 : s.print && k + 1 == s.actions.size();
      walked_.print = print_ && printed && !Failed();
      if (walked_.print) {
        log_ += "; printed";
        ExpectPrintedAsShown();
      }
    }
    EndRun();
  }

  // A sequence as the lists of kept sequences below write it: a seed that
  // found a fault joins them so, once the fault is mended.
  static std::string Written(const Sequence& s) {
    static constexpr std::array<const char*, 9> kNames = {
        "kWindow", "kZoom", "kUnzoom", "kDecades", "kFirstDecade", "kMove", "kSize", "kDrop", "kLabelsOffOn"};
    auto number = [](float v) {
      char text[40];
      if (v == std::round(v)) std::snprintf(text, sizeof text, "%d", static_cast<int>(v));
      else std::snprintf(text, sizeof text, "%.9gf", static_cast<double>(v));
      return std::string(text);
    };
    std::string out = "{" + std::to_string(s.seed) + "u, " + std::to_string(s.suite) + ", " + std::to_string(s.w) +
                      ", " + std::to_string(s.h) + ",\n {";
    size_t line = out.size();
    for (size_t k = 0; k < s.actions.size(); ++k) {
      const Action& a = s.actions[k];
      std::string one = std::string("{") + kNames[static_cast<size_t>(a.kind)];
      switch (a.kind) {
        case kUnzoom:
        case kLabelsOffOn: break;
        case kWindow: one += ", " + number(a.a) + ", " + number(a.b); break;
        case kDecades:
        case kFirstDecade: one += std::string(a.a == kTime ? ", kTime, " : ", kRhoA, ") + number(a.b); break;
        default:
          one += ", " + number(a.a) + ", " + number(a.b) + ", " + number(a.c) + ", " + number(a.d) +
                 (a.mustTake ? ", kMustTake" : "");
          break;
      }
      one += "}";
      // (lines of at most 110 characters)
      if (k > 0) {
        const bool wrap = out.size() - line + one.size() + 2 > 110;
        out += wrap ? ",\n  " : ", ";
        if (wrap) line = out.size() - 2;
      }
      out += one;
    }
    return out + "}" + (s.print ? ", true" : "") + "},";
  }

  std::mt19937 rng_;
  uint32_t seed_ = 0;
  Sequence walked_;              // the sequence walked: its actions made so far
  int partsBefore_ = 0;
  std::string log_;              // the actions so far, as a user would tell them
  std::vector<Shown> shown_;     // the labels as the page last showed them
  std::vector<Box> textsShown_;  // and its other texts, as inked, a pixel or two larger
  std::set<std::string> over_;   // the labels the user put over another
  std::set<std::string> moved_;  // the labels the user moved or sized
  std::set<std::string> sized_;  // of those, the ones the user sized
  std::vector<std::string> leftOut_;  // the labels on the frame the screen does not draw
  std::vector<std::string> acted_;    // the labels the user acted on, the last acted on last
  std::set<std::string> frozen_;      // the labels kept as the page showed them when one was last taken
  std::map<std::string, float> ceilingKept_;  // the label then moved: its factor when taken; sized: as sized
  std::string justSized_;                     // the label the last drag sized, till its size is read
  // The labels each label the user put over others lies over, by text, as
  // first judged after the drag that put it there.
  mutable std::map<std::string, std::set<std::string>> liesOn_;
  std::vector<float> keptAround_;     // the page around the labels then (AroundTheLabels)
  std::optional<LabelDrag> drag_;     // the drag of a label the last action made
  // The labels' boxes (pixels) on each page drawn since a label was last
  // dragged, by the window's size and the curve graph's axes and scales.
  std::map<std::string, std::map<std::string, plat::Rect>> pagesDrawn_;
  bool apart_ = false;           // the last action moved the labels' places apart
  bool closer_ = false;          // it brought them closer, or left them as close
  const bool print_ = testsupport::RunShell("command -v pdftoppm && command -v pdftotext").code() == 0;
};

TEST_F(PageActionsWalk, EveryTextShowsAndEveryLabelStaysInsideWhateverTheUserDoes) {
  const char* seedText = std::getenv("QUILLON_WALK_SEED");
  const char* countText = std::getenv("QUILLON_WALK_SEQUENCES");
  const uint32_t first = seedText ? static_cast<uint32_t>(std::strtoul(seedText, nullptr, 10)) : kFirstSeed;
  const int sequences = countText ? std::max(1, std::atoi(countText)) : kSequences;
  // Every sequence is walked, whichever fail; each that fails is told with
  // its actions as it fails, and all of them again at the end.
  std::string failing, kept;
  for (int k = 0; k < sequences; ++k) {
    const uint32_t seed = first + static_cast<uint32_t>(k);
    SCOPED_TRACE("seed " + std::to_string(seed) + " (QUILLON_WALK_SEED=" + std::to_string(seed) +
                 " QUILLON_WALK_SEQUENCES=1 repeats it)");
    try {
      Walk({seed, 0, 0, 0, {}});
    } catch (const std::exception& e) {
      ADD_FAILURE() << e.what();
      // (the program ended as a run ends, for the next sequence's start)
      EndRun();
    }
    if (Failed()) {
      std::printf("seed %u: %s\n", seed, log_.c_str());
      failing += "\n  seed " + std::to_string(seed) + ": " + log_;
      kept += Written(walked_) + "\n";
    }
  }
  if (!failing.empty())
    std::printf("the sequences that fail:%s\nas kept sequences, once mended:\n%s", failing.c_str(), kept.c_str());
}

// Sequences that found a fault once, kept as the actions the walk drew
// for their seeds then, whatever it draws now. 269 sizes the caption
// label by its lower left corner to a free place after a drag step had
// drawn it elsewhere (grown with another group), and the box the user
// asked for was judged from there, as if put on the note. 20099 brings
// four labels of Ex's field so close, after zooms and more decades, that
// their boxes are a few pixels high: the screen drew their text at its
// default size, over one another. 20062 drags a label of a 250 member
// suite out of the block to a place clear of the caption as shown; on the
// way the screen drew it larger, alone, so that it reached over the
// caption, was judged put there, was left over it on paper, and after
// later zooms its box covered the caption's text. 63634 sizes "5" of the
// start suite by its lower left corner, narrower and taller, on 939x546,
// where the screen drew "4" (sized after it) a pixel into "5" rather
// than leave it out: its top stays a pixel under "4" as the page has
// them, which the window reads as edge to edge: the walk took the room
// for free and asked for the box as sized, where "5", giving way to "4",
// is drawn a tenth smaller (free room is judged on the page's boxes too).
// 426 widens "5" of Hz's suite by its right side past the frame, under
// "4" moved beside the block: its top, which stays, lies a pixel and a
// half over "4"'s bottom as the page has them, which the window reads as
// edge to edge; the sizing, made larger, would draw "5" smaller, and did
// not take.
// Drags that put a label where it is drawn readably and apart from every
// text it does not lie over take: a drop aimed at the heading's text where
// the frame slid the heading away from its place (Hz's suite on a window of
// 400x320); a corner pulled past the frame's bottom, the box held at the
// frame covering the middle of the label beside it (250 members at
// 400x320); the note row moved onto the time axis's caption, held inside
// the frame over curves alone, on a window smaller than the one the suite
// was computed on. And a page shown again on the window, axes and zoom it
// was drawn on before, no label touched in between, draws every label in
// the same box: after a zoom, a small window and Unzoom; after labels moved
// and dropped, new decades, a smaller window and Unzoom. And a label sized
// by its corner into room free on every side on a short window, where the
// screen raises the page's text, is drawn in the box the user asked for.
TEST_F(PageActionsWalk, DragsWhereTheLabelFitsTakeAndPagesShownAgainDrawAlike) {
  const std::vector<Sequence> sequences = {
      {112001u, 4, 400, 320,
       {{kMove, 3.67f, 1.53f, 4.06f, 1.53f}, {kSize, 3.85f, 2.40f, 3.74f, 2.40f}, {kDecades, kTime, 11},
        {kDecades, kTime, 13}, {kDrop, 1.41f, 1.50f, 1.93f, 3.72f, kMustTake}}},
      {112002u, 2, 400, 320, {{kSize, 0.94f, 0.06f, 1.40f, -0.23f, kMustTake}}},
      {112003u, 2, 1024, 768, {{kWindow, 600, 450}, {kMove, 1.27f, 1.33f, 2.50f, -0.45f, kMustTake}}},
      {112004u, 0, 1280, 1024, {{kZoom, 3.10f, 3.72f, 4.90f, 5.88f}, {kWindow, 480, 400}, {kUnzoom}, {kWindow, 1280, 1024}}},
      {112005u, 2, 906, 324,
       {{kMove, 2.09f, 1.04f, 0, 1.04f}, {kMove, 0.22f, 0.25f, 2.26f, 3.61f}, {kDrop, 2.26f, 3.61f, 0.70f, 0.25f},
        {kDecades, kTime, 12}, {kWindow, 600, 450}, {kUnzoom}, {kDecades, kRhoA, 11}, {kWindow, 906, 324}}},
      {112006u, 0, 553, 433,
       {{kDecades, kRhoA, 3}, {kWindow, 906, 324}, {kMove, 1.44f, 0.46f, 2.0f, 2.5f},
        {kSize, 2.122f, 2.595f, 2.30f, 2.85f}}},
  };
  for (const Sequence& s : sequences) {
    SCOPED_TRACE("seed " + std::to_string(s.seed));
    Walk(s);
    if (Failed()) std::printf("seed %u: %s\n", s.seed, log_.c_str());
  }
}

// Paper draws every label the screen draws: a label sized where the
// screen leaves the label under it out (its digits would not read there),
// and printed, is printed over that one (51810: "3" narrowed, after a drop
// onto "5" and seven decades; 52224: "101" after a small corner drag over
// the heading); labels printed over one another are read as their words
// mix (53474: "5" printed over "1", read "51"). A label the window leaves
// out for want of room is not printed over the one that leaves it none,
// which the window draws (55914: "1" moved onto the heading's place, then
// fourteen decades); nor is one dropped on another whose place lies, on
// paper, in the box of a label it does not lie over (64801: "81"). A
// label sized to fill the graph is printed centred at its place as large
// as it is (56633: "5", its corner pulled past the frame). A member the
// user moved into the heading's box, where fifteen decades leave both out
// on the screen, is printed over the heading, which is printed with it
// (63994).
TEST_F(PageActionsWalk, EveryLabelTheScreenDrawsIsPrinted) {
  const std::vector<Sequence> sequences = {
      {63994u, 3, 652, 453,
       {{kDecades, kRhoA, 8}, {kUnzoom}, {kFirstDecade, kRhoA, 2}, {kUnzoom},
        {kMove, 4.61956501f, 4.5188756f, 2.17586446f, 4.5220046f}, {kDecades, kRhoA, 15}, {kDecades, kTime, 4}},
       true},
      {56633u, 3, 1154, 976,
       {{kSize, 4.55279255f, 4.0165143f, -0.301314145f, -0.276704788f},
        {kMove, 4.65750456f, 4.73633289f, 2.06020379f, 5.16697788f}, {kLabelsOffOn}},
       true},
      {64801u, 1, 720, 904,
       {{kLabelsOffOn}, {kMove, 0.962078631f, 0.482009888f, 4.31304598f, 4.92472506f},
        {kSize, 1.22191012f, 0.482009888f, -0.0806160793f, 0.482009888f}, {kDecades, kTime, 10},
        {kDrop, 2.16292143f, 4.85275793f, 0.842696548f, 0.475586891f}, {kUnzoom}, {kUnzoom},
        {kMove, 0.568820238f, 0.199131489f, 3.69133615f, 2.54952645f},
        {kMove, 1.46769643f, 1.05272961f, 2.80744076f, 4.53680801f}, {kZoom, 0, 4.88998985f, 4.4560051f, 0}},
       true},
      {55914u, 0, 641, 832, {{kMove, 0.187598705f, 1.49659395f, 4.63430882f, 1.89801311f}, {kDecades, kTime, 14}}, true},
      {51810u, 3, 455, 597,
       {{kUnzoom}, {kZoom, 4.69478703f, 5.55141068f, 0.116012245f, 2.12049079f},
        {kDrop, 4.27846098f, 3.74429631f, 4.27846098f, 2.84650087f}, {kFirstDecade, kRhoA, 0}, {kLabelsOffOn},
        {kDecades, kRhoA, 7}, {kLabelsOffOn}, {kSize, 4.37689495f, 2.39760303f, 4.32972479f, 2.39760303f}},
       true},
      {52224u, 1, 1067, 389,
       {{kDrop, 0.753195524f, 0.270696759f, 2.26877618f, 1.12293065f}, {kUnzoom}, {kUnzoom}, {kDecades, kTime, 13},
        {kSize, 0.701259553f, 0.940257192f, 0.643324137f, 0.956544876f}},
       true},
      {53474u, 3, 990, 835,
       {{kUnzoom}, {kDrop, 4.6563139f, 5.3334465f, 4.6563139f, 4.13941669f}, {kDecades, kTime, 13},
        {kDecades, kRhoA, 8}, {kZoom, 2.07481432f, 1.33995843f, 1.51479888f, 0.729919136f}, {kLabelsOffOn},
        {kZoom, 4.63564682f, 0.616914392f, 2.36328101f, 1.69888139f}, {kDecades, kRhoA, 5}, {kDecades, kTime, 8}},
       true},
  };
  for (const Sequence& s : sequences) {
    SCOPED_TRACE("seed " + std::to_string(s.seed));
    Walk(s);
    if (Failed()) std::printf("seed %u: %s\n", s.seed, log_.c_str());
  }
}

TEST_F(PageActionsWalk, WalksThatFoundAFault) {
  const std::vector<Sequence> sequences = {
      // A corner drag the window's reading takes for one into free room,
      // which the page's own boxes show is not.
      {59879u, 4, 1183, 1021,
       {{kLabelsOffOn}, {kDecades, kRhoA, 12}, {kDecades, kTime, 12}, {kDecades, kRhoA, 12}, {kLabelsOffOn},
        {kMove, 0.128723383f, 0.470476627f, 2.01607537f, 5.35651731f}, {kZoom, 0, 5.84258366f, 2.50455141f, 0},
        {kDecades, kTime, 7}, {kSize, 0.0776596367f, 0.882177591f, 0.0840295702f, 0.978672981f}}},
      {269u, 1, 739, 413,
       {{kLabelsOffOn}, {kDecades, kRhoA, 6}, {kWindow, 792, 564}, {kDecades, kTime, 14}, {kWindow, 932, 507},
        {kSize, 0.0556250215f, 1.20709348f, 0.99903965f, 0.94184792f}, {kZoom, 5, 5.02770901f, 0, 0},
        {kWindow, 919, 825}, {kMove, 1.16339409f, 0.898258507f, 3.41821003f, 5.19025183f}}},
      {20099u, 3, 902, 777,
       {{kUnzoom}, {kMove, 4.65807772f, 5.33587551f, 0.202567577f, 4.88296461f},
        {kZoom, 4.99776363f, 5.99776363f, 0, 3.77698708f}, {kZoom, 4.55891371f, 5.77925348f, 0, 1.77024806f},
        {kWindow, 613, 368}, {kDecades, kTime, 5}, {kZoom, 1.98030925f, 1.89538491f, 4.59416819f, 5.19306087f},
        {kDecades, kRhoA, 14}, {kDecades, kTime, 12}}},
      {20062u, 2, 513, 454,
       {{kMove, 1.82684064f, 0.256169856f, 1.23965132f, 2.97221613f}, {kDecades, kTime, 14},
        {kMove, 0.127712667f, 0.409388065f, 3.70756173f, 2.56686306f}, {kZoom, 0, 3.10795569f, 4.93647575f, 0},
        {kSize, 0.865334034f, 4.57848835f, 1.23267031f, 4.47456217f}, {kZoom, 0, 5.09628487f, 4.99992895f, 0},
        {kFirstDecade, kRhoA, -10}, {kWindow, 1175, 540}, {kDecades, kRhoA, 8}}, true},
      {63634u, 0, 580, 585,
       {{kMove, 1.5559442f, 1.29641068f, 2.94414735f, 1.84559917f},
        {kSize, 0.603146911f, 0.590045571f, 0.846287966f, 0.590045571f}, {kFirstDecade, kRhoA, -5},
        {kSize, 0.603146911f, 0.943227887f, 0.705940962f, 0.943227887f}, {kWindow, 908, 955}, {kDecades, kRhoA, 11},
        {kWindow, 939, 546}, {kSize, 0.264500558f, 0.0964283943f, 0.324739158f, 0.156040296f},
        {kSize, 0.414876401f, 0.267857283f, 0.546007872f, 0.201994687f}}},      {426u, 4, 990, 611,
       {{kLabelsOffOn}, {kSize, 0.0840122849f, 1.69736838f, 0.212360084f, 1.69736838f},
        {kZoom, 0, 2.03276205f, 2.77873516f, 0}, {kMove, 0.302953124f, 1.17495131f, 1.23447597f, 0.754208803f},
        {kSize, 0.302953124f, 3.16325545f, 0.302953124f, 2.46857262f},
        {kZoom, 0, 4.37205648f, 3.78827357f, 0.0831092149f}, {kDecades, kTime, 5},
        {kSize, 0.287678242f, 0.480994225f, 5.06671476f, 0.480994225f}}},
  };
  for (const Sequence& s : sequences) {
    SCOPED_TRACE("seed " + std::to_string(s.seed));
    Walk(s);
    if (Failed()) std::printf("seed %u: %s\n", s.seed, log_.c_str());
  }
}

// Sequences that found a fault in the page's labels and texts, kept as the
// actions the walk drew for their seeds then:
// - 951, 1437, 2210, 3403, 3864, 4248, 4351 and 4578: a row's white box
//   of a 200 or 250 member block cut the descenders of the row above,
//   mostly on the first page (windows about 352-370 pixels high);
// - 1557, 2004, 3052 and 3852: after Time decades 12-15 the members were
//   drawn as strokes a pixel wide, and a neighbour's box covered one;
// - 323, 1627, 3084, 4310 and 4719: a label dragged or sized into a place
//   judged free was drawn over another text (323: Hz's suite at 957x397,
//   after Time's first decade -1, a zoom around the block and Time decades
//   14, the block's heading dragged onto label "1"; 4310: label "2" hidden
//   whole);
// - 51: Ex's field at 688x351 after Rho-A decades 11: the labels' cell was
//   two pixels across and a few high, where some digits ink nothing;
// - 1240 and 4027: two of Ex's labels dropped one after the other on one
//   label's middle: the page's reading took the two, drawn on one point,
//   for one text ("12", "21"); 1266 and 2448 likewise ("52", "54");
// - 517, 887, 691, 2336 and 4400: after a zoom or new axes an axis number
//   came within a pixel of the next power's raised exponent ("0.001" on
//   the "-4" of "10^-4");
// - 478, 1062, 1319 and 4020: a block's member left out though its digits
//   read at the block's size, and its heading or note row drawn without
//   it (1062: the note row full size over the curves);
// - 665, 1115, 1209, 1354 and 1885: a label drawn smaller after a zoom or
//   fewer decades, which move the places apart;
// - 2017, 3211 and 4508: after drags and drops a label drawn off its
//   place, not against the frame;
// - 2406, 3015 and 3207: after drops a text's ink covered by a
//   neighbour's box;
// - 1255: a note row dropped on a member, left out on the screen and
//   printed over that member, taken by the printed page's reading for a
//   label of its own;
// - 5550, 8622 and 9732: a moved label held by a neighbour that the screen
//   leaves out, which the walk weighed at the wrong size;
// - 5055, 9406 and 9576: a label dropped on another drawn smaller after a
//   zoom, giving way to a neighbour grown: the walk judged it as if it
//   were not put over another;
// - 2: a member moved beside its block of 250 drew the rest of the block
//   smaller; 60: the outline went while "51" of 200 was dropped on
//   another; 125 and 129: the heading of 250 dropped on a member was not
//   drawn once let go;
// - 0 (made by hand): "51" of 200 members on 1024x768 widened by its right
//   side over "101" was drawn narrower than its outline showed it;
// - 15516: a member of 200 dropped on its neighbour's middle: the walk
//   read the box of the label put over it as the box of the one under it,
//   and judged that one slid from its place;
// - 1 (made by hand): "4" of the start suite dropped on "5", moved to a
//   free place (the drop must take), then Rho-A decades 15, which squeeze
//   the block: the label put over another is drawn at its size on the
//   page, not the block's;
// - 68: 200 members after Time decades 13 on 661x580, every member left
//   out: the block's heading is left out with them;
// - 3 and 4 (made by hand; the walk's seeds passed a program whose label
//   acted on later did not give way to the earlier): two labels of the
//   start suite moved to free places near each other (the moves must
//   take), then new decades that bring their places closer than their
//   boxes: the later gives way, and the earlier keeps its size. 3: "5",
//   then "4" below it, and Rho-A decades 15 (where the earlier gave way
//   instead, it was drawn smaller, held by none before it); 4: "5", then
//   the heading left of it, and Time decades 8 (where neither gave way,
//   their texts met);
// - 7000058: the start suite on a short window (client 898x226), whose
//   block the window draws at half the legible height: label "2" sized by
//   its left side into room the screen shows free did not take (the box
//   the page drew was the asked one raised to the legible height again, and
//   it gave way to a label the screen leaves out); 1658 and 7693: "101"
//   sized larger into free room did not take, its text drawn smaller than
//   before by a rounding of the page's arithmetic.
TEST_F(PageActionsWalk, SequencesThatFoundFaultsInTheLabels) {
  const std::vector<Sequence> sequences = {
      {951u, 2, 642, 355,
       {{kFirstDecade, kRhoA, -6}, {kDecades, kRhoA, 14},
        {kZoom, 3.6783967f, 4.51395702f, 0.671607316f, 3.82370424f}, {kFirstDecade, kRhoA, 4},
        {kZoom, 3.95084715f, 4.47123003f, 0.585226178f, 1.96537864f}, {kLabelsOffOn}, {kUnzoom}, {kUnzoom},
        {kZoom, 0, 1.29870427f, 4.54925919f, 0}}},
      {1437u, 2, 953, 679,
       {{kLabelsOffOn}, {kMove, 0.837185144f, 0.908750057f, 2.74642515f, 1.87602937f}, {kUnzoom},
        {kWindow, 426, 356}, {kWindow, 1208, 625}, {kZoom, 0.403445363f, 5.49117947f, 2.68730521f, 2.8809514f},
        {kZoom, 3.69848013f, 4.35775185f, 4.42785931f, 5.12599945f},
        {kZoom, 2.21113181f, 2.18637395f, 0.559041381f, 0.0271768197f}}},
      {2210u, 1, 1272, 362,
       {{kLabelsOffOn}, {kDecades, kRhoA, 13}, {kMove, 3.79139733f, 0.170096382f, 3.8508215f, 2.76706648f},
        {kZoom, 4.64836264f, 3.16729498f, 0, 0}, {kDecades, kTime, 7}, {kDecades, kRhoA, 9}, {kLabelsOffOn},
        {kWindow, 829, 814}, {kMove, 0.159835204f, 0.343522072f, 3.94497252f, 2.67863226f}, {kWindow, 669, 851}}},
      {3403u, 2, 1051, 371,
       {{kUnzoom}, {kZoom, 4.68393993f, 1.2143271f, 0, 0}, {kFirstDecade, kRhoA, -8}, {kLabelsOffOn},
        {kMove, 0.897276878f, 0.735509396f, 2.62074351f, 3.17719197f}, {kWindow, 487, 847}, {kLabelsOffOn}}},
      {3864u, 2, 1049, 371,
       {{kZoom, 4.63578939f, 1.16670167f, 0, 0}, {kLabelsOffOn}, {kLabelsOffOn}, {kLabelsOffOn}}},
      {4248u, 1, 548, 370,
       {{kDecades, kRhoA, 3}, {kWindow, 545, 1006}, {kMove, 3.77244639f, 0.821238279f, 0.93160677f, 3.85200953f},
        {kLabelsOffOn}, {kSize, 0.0584115982f, 1.96054626f, 0.289479375f, 1.96054626f}, {kWindow, 431, 1021},
        {kMove, 3.71973085f, 0.770356178f, 3.51608682f, 4.58452606f}, {kUnzoom},
        {kMove, 0.171826616f, 0.244461402f, 2.27422404f, 2.54814148f}}},
      {4351u, 1, 615, 369,
       {{kWindow, 640, 682}, {kDecades, kTime, 5}, {kMove, 1.30040979f, 0.256022096f, 0.25177148f, 4.72221279f},
        {kMove, 3.14335489f, 0.256022096f, 1.3466723f, 3.80924654f}, {kDecades, kRhoA, 14},
        {kFirstDecade, kTime, -5}, {kDecades, kRhoA, 6}, {kDecades, kRhoA, 13},
        {kZoom, 0.701461911f, 5.37917089f, 1.87564552f, 3.5019803f}, {kDecades, kRhoA, 7}}},
      {4578u, 1, 456, 363,
       {{kFirstDecade, kTime, -4}, {kMove, 2.35685873f, 0.233452708f, 1.36928964f, 1.47526002f},
        {kDecades, kRhoA, 13}, {kZoom, 0, 1.61571836f, 4.67327738f, 0},
        {kZoom, 0, 2.7031846f, 4.66661072f, 0.00163251162f}, {kDecades, kRhoA, 10}, {kLabelsOffOn}}},
      {1557u, 2, 418, 952,
       {{kDecades, kRhoA, 4}, {kDecades, kTime, 12}, {kMove, 2.36388946f, 0.534924984f, 0.944019675f, 4.62048435f},
        {kDecades, kRhoA, 12}, {kWindow, 666, 389}, {kLabelsOffOn}, {kLabelsOffOn}}},
      {2004u, 2, 400, 887,
       {{kMove, 1.11539245f, 0.192588016f, 0.362138093f, 2.53294182f}, {kDecades, kTime, 13}, {kLabelsOffOn},
        {kLabelsOffOn}, {kUnzoom}, {kMove, 1.49669802f, 0.191333443f, 1.87026632f, 3.62958765f},
        {kFirstDecade, kRhoA, -10}, {kDecades, kTime, 5}, {kWindow, 520, 588}}},
      {3052u, 1, 1133, 834,
       {{kWindow, 525, 880}, {kDecades, kRhoA, 3}, {kMove, 1.31857967f, 2.83679986f, 3.98005486f, 2.81552625f},
        {kDecades, kTime, 15}, {kSize, 0.0556250289f, 4.2311182f, 0.234437257f, 4.21050692f},
        {kFirstDecade, kRhoA, -9}, {kMove, 0.955848694f, 3.88313198f, 0.982298017f, 2.47502589f},
        {kDecades, kTime, 15}}},
      {3852u, 2, 1247, 909,
       {{kFirstDecade, kTime, -4}, {kMove, 1.83718514f, 0.908750057f, 4.41837931f, 4.54311562f},
        {kDecades, kTime, 12}, {kMove, 0.544564426f, 0.457043409f, 2.6788764f, 4.78566885f}, {kWindow, 474, 830},
        {kLabelsOffOn}, {kMove, 1.18696439f, 0.109376788f, 1.47542274f, 3.94565845f},
        {kMove, 0.542174459f, 0.623303175f, 4.09798861f, 4.95943737f}}},
      {323u, 4, 957, 397,
       {{kFirstDecade, kTime, -1}, {kZoom, 4.64487171f, 5.4596262f, 0, 1.76474547f}, {kDecades, kTime, 14},
        {kMove, 1.9998399f, 2.09871554f, 0.87656486f, 1.17409468f}, {kLabelsOffOn},
        {kMove, 0.881475389f, 1.16788888f, 0.495859087f, 1.13366973f},
        {kMove, 2.23232031f, 4.20708942f, 2.34570432f, 3.793648f}, {kLabelsOffOn},
        {kMove, 1.47222173f, 3.23796225f, 0.637612343f, 0.436270356f}}},
      {1627u, 2, 1149, 966,
       {{kLabelsOffOn}, {kDecades, kTime, 12}, {kMove, 1.07643306f, 3.69850826f, 2.77302694f, 5.06116867f},
        {kUnzoom}, {kDecades, kTime, 3}, {kMove, 0.33840847f, 0.664999962f, 3.17842579f, 2.14293337f},
        {kZoom, 1.30077183f, 5.55340672f, 4.11909676f, 5.05096531f}, {kDecades, kRhoA, 6}, {kWindow, 1061, 520}}},
      {3084u, 0, 653, 495,
       {{kSize, 0.0556249991f, 1.11831105f, 0.843465149f, 0.925842226f},
        {kZoom, 0.933563113f, 2.28612041f, 2.01564574f, 1.7113589f}, {kDecades, kRhoA, 4}, {kFirstDecade, kRhoA, -5}}},
      {4310u, 4, 1181, 733,
       {{kDecades, kTime, 11}, {kDecades, kRhoA, 8}, {kMove, 0.997450948f, 1.5328083f, 2.59588909f, 5.35999107f},
        {kWindow, 705, 864}, {kSize, 0.180749834f, 2.43217087f, 0.180749834f, 2.23134637f},
        {kZoom, 0, 5.53342342f, 3.86052012f, 0}, {kSize, 1.9037466f, 5.40375519f, 2.17613363f, 5.46726274f},
        {kSize, 3.21104956f, 5.46172428f, 3.21104956f, 5.47879028f}, {kUnzoom},
        {kMove, 0.181922436f, 0.504125118f, 4.23356581f, 4.00964499f}}},
      {4719u, 3, 854, 573,
       {{kUnzoom}, {kUnzoom}, {kSize, 4.78437519f, 5.4853754f, 4.11157417f, 5.43095446f},
        {kMove, 4.65807724f, 4.73786926f, 2.63514447f, 3.17660451f},
        {kZoom, 4.34122276f, 3.46947813f, 3.45518208f, 4.69417953f},
        {kMove, 4.14519405f, 4.07374954f, 3.85972667f, 4.06018543f},
        {kMove, 4.14519405f, 2.27975082f, 2.8012085f, 2.90368176f}, {kDecades, kRhoA, 13}, {kUnzoom}}},
      {51u, 3, 688, 351, {{kDecades, kRhoA, 11}}},
      {1240u, 3, 1194, 409,
       {{kDrop, 4.59317017f, 4.6293211f, 2.86045527f, 5.07948208f},
        {kDrop, 4.59317017f, 4.17916059f, 2.86045527f, 5.07948208f}}},
      {4027u, 3, 449, 483,
       {{kDrop, 4.39119244f, 4.15670967f, 4.39119244f, 3.24242425f}, {kUnzoom},
        {kDrop, 4.39119244f, 4.6138525f, 4.39119244f, 3.24242425f}}},
      {1266u, 4, 901, 978,
       {{kLabelsOffOn}, {kDrop, 0.183f, 1.105f, 0.183f, 0.205f}, {kDecades, kTime, 12}}},
      {2448u, 0, 879, 952,
       {{kDecades, kTime, 3}, {kZoom, 3.676f, 2.035f, 0, 0}, {kDrop, 0.306f, 0.478f, 0.306f, 2.567f},
        {kDrop, 0.306f, 1.176f, 0.306f, 2.567f}}},
      {517u, 2, 1197, 332,
       {{kDecades, kTime, 6}, {kUnzoom}, {kZoom, 0, 1.604f, 4.425f, 0}}},
      {887u, 0, 766, 349,
       {{kUnzoom}, {kZoom, 4.425f, 4.564f, 0, 1.223f}}},
      {691u, 0, 734, 701,
       {{kLabelsOffOn}, {kZoom, 2.798f, 2.046f, 0, 0}, {kUnzoom}, {kZoom, 2.505f, 5.161f, 0.095f, 1.476f},
        {kSize, 2.214f, 0.873f, 2.214f, 0.956f}, {kDrop, 0.300f, 0.634f, 0.300f, 0.289f},
        {kZoom, 3.684f, 1.334f, 0, 0}, {kLabelsOffOn}, {kDecades, kRhoA, 15}}},
      {2336u, 4, 469, 655,
       {{kFirstDecade, kRhoA, -4}, {kDecades, kRhoA, 9}}},
      {4400u, 4, 635, 966,
       {{kMove, 1.433f, 1.828f, 2.169f, 3.763f}, {kUnzoom}, {kLabelsOffOn}, {kZoom, 3.745f, 4.113f, 0, 0},
        {kDecades, kRhoA, 5}, {kWindow, 1050, 654}, {kWindow, 403, 827},
        {kZoom, 3.100f, 2.989f, 1.935f, 1.277f}, {kDecades, kRhoA, 15}}},
      {478u, 4, 537, 914,
       {{kWindow, 800, 440}, {kWindow, 823, 349}, {kLabelsOffOn}, {kDecades, kTime, 11},
        {kSize, 0.485f, 0.150f, 0.437f, 0.135f}, {kZoom, 1.005f, 0.543f, 0, 0}}},
      {1062u, 2, 597, 581,
       {{kDecades, kTime, 14}, {kZoom, 1.095f, 0.532f, 0, 0}}},
      {1319u, 3, 776, 368,
       {{kDecades, kRhoA, 9}, {kLabelsOffOn}, {kFirstDecade, kTime, -3},
        {kSize, 4.296f, 0.549f, 4.374f, 0.510f}, {kZoom, 4.217f, 0.835f, 1.332f, 1.441f}}},
      {4020u, 1, 400, 388,
       {{kDecades, kTime, 11}, {kDecades, kRhoA, 9}, {kZoom, 0.909f, 0.799f, 0, 0}}},
      {665u, 2, 402, 574,
       {{kFirstDecade, kRhoA, -10}, {kWindow, 591, 430}, {kZoom, 0, 2.572f, 4.892f, 0.776f},
        {kDecades, kRhoA, 3}, {kZoom, 5, 4.951f, 0, 2.169f}}},
      {1115u, 2, 683, 787,
       {{kZoom, 0, 1.379f, 3.167f, 0}, {kWindow, 717, 320}, {kMove, 1.069f, 1.297f, 3.606f, 2.584f},
        {kLabelsOffOn}, {kUnzoom}, {kLabelsOffOn}, {kUnzoom}, {kMove, 1.311f, 0.774f, 2.578f, 2.054f},
        {kDecades, kRhoA, 9}}},
      {1209u, 1, 600, 987,
       {{kWindow, 823, 447}, {kUnzoom}, {kSize, 1.075f, 0.110f, 1.075f, 0.207f},
        {kZoom, 0, 1.531f, 4.115f, 0}, {kMove, 1.848f, 2.913f, 2.351f, 3.244f},
        {kMove, 0.578f, 0.724f, 4.057f, 1.544f}, {kMove, 0.210f, 0.724f, 3.774f, 0.417f},
        {kDecades, kTime, 4}, {kLabelsOffOn}, {kZoom, 0, 3.712f, 5, 0}}},
      {1354u, 2, 1280, 859,
       {{kMove, 0.204f, 0.421f, 4.619f, 3.246f}, {kLabelsOffOn}, {kSize, 1.006f, 1.152f, 0.906f, 1.152f},
        {kZoom, 0, 3.604f, 5, 0}}},
      {1885u, 1, 526, 651,
       {{kFirstDecade, kTime, -1}, {kUnzoom}, {kZoom, 0, 1.385f, 4.108f, 0},
        {kMove, 1.174f, 0.836f, 3.785f, 4.073f}, {kSize, 0.623f, 0.995f, 0.623f, 1.318f},
        {kDecades, kRhoA, 11}, {kDecades, kRhoA, 5}}},
      {2017u, 0, 1133, 860,
       {{kMove, 0.181f, 0.204f, 0.727f, 4.389f}, {kZoom, 3.248f, 1.866f, 0.703f, 0.586f},
        {kSize, 0.332f, 3.149f, 0.544f, 3.029f}, {kUnzoom}, {kUnzoom},
        {kMove, 1.328f, 1.700f, 1.876f, 3.924f}, {kUnzoom}, {kDrop, 0.181f, 1.102f, 0.261f, 1.380f}}},
      {3211u, 2, 929, 446,
       {{kSize, 0.643f, 0.111f, 0.643f, 0.194f}, {kZoom, 4.291f, 0.657f, 1.812f, 5.126f},
        {kSize, 0.078f, 0.674f, 0.295f, 0.674f}, {kZoom, 4.502f, 1.310f, 0, 0.038f}, {kUnzoom},
        {kZoom, 0, 1.657f, 4.959f, 0}, {kZoom, 4.635f, 3.724f, 2.663f, 0.597f},
        {kDrop, 1.941f, 3.910f, 2.066f, 2.427f}}},
      {4508u, 1, 833, 436,
       {{kSize, 1.238f, 0.116f, 1.238f, 0.251f}, {kLabelsOffOn}, {kLabelsOffOn},
        {kDrop, 1.238f, 0.270f, 0.226f, 0.270f}, {kMove, 2.123f, 1.098f, 2.590f, 1.580f}, {kLabelsOffOn},
        {kWindow, 958, 336}, {kDecades, kRhoA, 4}}},
      {2406u, 3, 876, 522,
       {{kWindow, 1029, 429}, {kDrop, 4.641f, 4.949f, 4.641f, 4.321f}, {kDecades, kRhoA, 14},
        {kSize, 4.711f, 0.459f, 4.605f, 0.551f}, {kUnzoom}}},
      {3015u, 4, 466, 829,
       {{kSize, 3.964f, 3.197f, 3.912f, 3.197f}, {kMove, 3.833f, 4.521f, 1.163f, 3.816f},
        {kDrop, 2.141f, 4.965f, 3.833f, 2.754f}, {kSize, 3.964f, 2.748f, 3.055f, 2.748f}}},
      {3207u, 4, 699, 506,
       {{kDecades, kTime, 13}, {kZoom, 0.457f, 1.140f, 0, 0}}},
      {1255u, 1, 662, 486,
       {{kWindow, 689, 872}, {kWindow, 495, 935}, {kDrop, 1.63027668f, 0.586251378f, 0.182638228f, 0.227828383f},
        {kMove, 0.942391872f, 0.232607245f, 3.03253317f, 3.53947687f}}, true},
      {5055u, 4, 532, 350,
       {{kDecades, kRhoA, 5}, {kDrop, 4.01972342f, 4.19718027f, 3.97201347f, 3.76860881f}, {kFirstDecade, kTime, -3},
        {kDecades, kRhoA, 6}, {kLabelsOffOn}, {kWindow, 1086, 677}, {kLabelsOffOn},
        {kZoom, 4.20537329f, 5.93060589f, 4.83451509f, 2.30514526f},
        {kMove, 2.69248629f, 0.974524975f, 1.50718641f, 2.64209652f}}},
      {5550u, 3, 635, 996,
       {{kZoom, 4.30773783f, 4.92765903f, 1.59294713f, 0.110917807f},
        {kSize, 4.50757599f, 5.44042301f, 4.50757599f, 5.57008934f},
        {kMove, 4.50757599f, 4.9771719f, 4.17385197f, 1.2153399f}, {kDecades, kRhoA, 13},
        {kZoom, 3.60751915f, 1.68498063f, 0.823928416f, 0.278429449f}, {kLabelsOffOn}, {kDecades, kTime, 5},
        {kZoom, 4.21556997f, 3.34639716f, 2.72621655f, 0},
        {kMove, 2.70534277f, 3.10189319f, 1.17479861f, 0.340539038f}}},
      {8622u, 2, 853, 567,
       {{kZoom, 0, 1.66824126f, 3.45663667f, 0}, {kMove, 1.93934906f, 2.21268654f, 2.74009967f, 2.42857695f},
        {kUnzoom}, {kMove, 0.241124272f, 0.199893475f, 3.40720344f, 2.94343901f}, {kWindow, 1209, 869},
        {kMove, 1.95982516f, 0.20784688f, 1.90695262f, 2.36984897f}, {kZoom, 3.73334289f, 3.23293233f, 0, 0},
        {kDrop, 0.298709393f, 0.928988218f, 4.27040005f, 5.39072609f}, {kUnzoom}, {kDecades, kTime, 15}}},
      {9406u, 1, 472, 463,
       {{kDrop, 1.99243343f, 0.307937384f, 2.22950268f, 1.16273189f}, {kWindow, 826, 645}, {kWindow, 488, 529},
        {kZoom, 2.82532096f, 5.6226263f, 3.408427f, 1.12880564f}, {kDecades, kRhoA, 7}, {kLabelsOffOn},
        {kZoom, 0.828377843f, 1.7686156f, 2.24498701f, 2.24532866f}, {kDecades, kRhoA, 6}}},
      {9576u, 0, 471, 826,
       {{kDrop, 3.93272805f, 4.49718714f, 3.93272805f, 2.74993443f},
        {kDrop, 2.25886202f, 4.93674755f, 3.93272805f, 4.05762672f}, {kWindow, 427, 1022},
        {kZoom, 0.495429337f, 4.32466269f, 3.57998395f, 2.30297637f}, {kLabelsOffOn}, {kLabelsOffOn},
        {kDrop, 3.23475075f, 3.4393611f, 3.23475075f, 2.69044304f}, {kLabelsOffOn}}},
      {9732u, 0, 706, 609,
       {{kMove, 0.182664812f, 1.0983367f, 4.28239679f, 1.32288718f}, {kUnzoom},
        {kMove, 0.182664812f, 0.205968618f, 2.57453942f, 4.34473276f}, {kWindow, 576, 1013},
        {kMove, 4.00362539f, 1.2939086f, 2.47905684f, 2.13960195f}, {kDecades, kRhoA, 15},
        {kMove, 2.48193502f, 0.992897868f, 3.27873683f, 5.24059391f},
        {kSize, 3.20376587f, 5.1065588f, 3.09541035f, 4.88451433f}, {kLabelsOffOn}}},
      {2u, 2, 563, 338,
       {{kLabelsOffOn}, {kLabelsOffOn}, {kDecades, kRhoA, 7}, {kZoom, 4.38699436f, 2.24635172f, 0, 0},
        {kZoom, 0, 3.39848375f, 4.38699436f, 0.189750195f},
        {kMove, 1.32173443f, 0.694116831f, 3.11223149f, 1.23190987f}}},
      {60u, 1, 1082, 451, {{kDrop, 0.632165253f, 0.255314112f, 2.03812408f, 0.651914835f}}},
      {125u, 2, 1265, 360,
       {{kZoom, 2.94816327f, 3.8843286f, 0.622687995f, 0.19377777f}, {kLabelsOffOn}, {kWindow, 846, 756},
        {kWindow, 909, 366}, {kZoom, 4.1012454f, 2.54567647f, 0.3970927f, 0.16364938f}, {kUnzoom},
        {kDrop, 2.18309498f, 1.12123466f, 0.229709744f, 0.270488262f}}},
      {129u, 2, 822, 509,
       {{kMove, 1.02886963f, 0.228169799f, 1.20879292f, 5.40056229f}, {kDecades, kRhoA, 3}, {kDecades, kRhoA, 3},
        {kDrop, 1.75982809f, 3.33752537f, 0.549754381f, 0.826576352f}}},
      {15516u, 1, 830, 496,
       {{kZoom, 0, 1.55179822f, 3.99893808f, 0}, {kWindow, 696, 766},
        {kSize, 0.712209344f, 0.905688405f, 0.712209344f, 1.04258597f}, {kWindow, 949, 924},
        {kZoom, 4.94995117f, 5.05431223f, 3.66571712f, 0.0696033165f}, {kUnzoom},
        {kMove, 1.81588745f, 0.595036268f, 1.76318228f, 4.17820549f}, {kDecades, kRhoA, 12},
        {kDrop, 0.205897927f, 0.197942019f, 0.572529197f, 0.24152565f}}},
      {0u, 1, 1024, 768, {{kSize, 0.6198f, 1.15f, 0.8896f, 1.15f}}},
      {1u, 0, 1280, 1024,
       {{kMove, 0.185f, 0.204f, 3.0f, 3.0f}, {kDrop, 0.185f, 0.504f, 3.0f, 3.0f, kMustTake}, {kDecades, kRhoA, 15}}},
      {68u, 1, 756, 350,
       {{kMove, 2.11821604f, 1.05432296f, 2.13057756f, 2.35234761f}, {kWindow, 661, 580}, {kUnzoom}, {kUnzoom},
        {kDecades, kTime, 13}}},
      {7071u, 2, 1181, 708,
       {{kDecades, kTime, 6}, {kMove, 0.697996497f, 0.179508209f, 4.50920534f, 0.84084785f}, {kDecades, kRhoA, 11},
        {kDecades, kTime, 10}, {kDecades, kTime, 6}}},
      {2805u, 4, 700, 341,
       {{kLabelsOffOn}, {kUnzoom}, {kDrop, 3.92479539f, 2.62700963f, 3.92479539f, 3.10437608f}, {kWindow, 737, 1018},
        {kMove, 4.53189325f, 4.11521721f, 0.462576449f, 5.41051388f}, {kDecades, kTime, 15}, {kLabelsOffOn}},
       true},
      {941u, 4, 604, 405,
       {{kWindow, 1161, 589}, {kSize, 4.48287058f, 3.19806504f, 4.46167803f, 3.22194982f}, {kLabelsOffOn},
        {kDecades, kTime, 6}, {kDecades, kTime, 6}, {kDrop, 3.82805729f, 3.33655834f, 3.82372093f, 4.31415462f},
        {kSize, 3.92779732f, 4.31415462f, 4.16253805f, 4.31415462f}}},
      {752u, 0, 973, 710,
       {{kSize, 0.0764248073f, 0.802287579f, 0.0893633291f, 0.802287579f}, {kZoom, 2.74255276f, 1.99874151f, 0, 0},
        {kDrop, 0.330310941f, 1.87418318f, 0.30440414f, 2.56699324f},
        {kSize, 0.200777143f, 3.15522885f, 0.242926359f, 2.96513414f}, {kDecades, kRhoA, 13}, {kLabelsOffOn},
        {kWindow, 479, 880}}},
      {3u, 0, 1280, 1024,
       {{kMove, 0.185f, 0.205f, 2.5f, 3.0f, kMustTake}, {kMove, 0.185f, 0.504f, 2.7f, 2.5f, kMustTake},
        {kDecades, kRhoA, 15}}},
      {4u, 0, 1280, 1024,
       {{kMove, 0.185f, 0.205f, 3.4f, 3.0f, kMustTake}, {kMove, 1.33f, 1.7f, 1.9f, 3.0f, kMustTake},
        {kDecades, kTime, 8}}},
      {7000058u, 0, 553, 433,
       {{kDecades, kRhoA, 3}, {kWindow, 906, 324}, {kLabelsOffOn},
        {kSize, 0.390381217f, 0.458568335f, 0.162372455f, 0.458568335f, kMustTake},
        {kZoom, 0, 1.81345379f, 3.62001324f, 0}, {kZoom, 4.11839008f, 2.09499836f, 2.40368128f, 1.42004836f},
        {kDecades, kRhoA, 13}, {kZoom, 2.87340665f, 0.0859465078f, 3.3728435f, 2.12602139f},
        {kZoom, 2.82693148f, 1.7688427f, 0.965473175f, 2.18092775f}, {kDecades, kRhoA, 14}}},
      {1658u, 1, 447, 783,
       {{kLabelsOffOn}, {kUnzoom}, {kSize, 0.938931048f, 0.0893906876f, 1.36055183f, 0.109661952f}}},
      {7693u, 2, 468, 822,
       {{kSize, 0.696802139f, 0.0784495324f, 0.696802139f, 0.0981173664f}, {kWindow, 788, 679},
        {kMove, 0.256410301f, 0.264630079f, 0.644551277f, 5.50698042f},
        {kSize, 0.737179399f, 5.41437149f, 0.859381557f, 5.30502129f}, {kFirstDecade, kTime, -5}, {kUnzoom},
        {kSize, 3.81410241f, 0.59509486f, 4.7155323f, 0.501803637f},
        {kSize, 0.608974457f, 0.168244526f, 0.524493515f, 0.156930506f}}},
  };
  for (size_t k = 0; k < sequences.size(); k += kKeptStride) {
    const Sequence& s = sequences[k];
    SCOPED_TRACE("seed " + std::to_string(s.seed));
    Walk(s);
    if (Failed()) std::printf("seed %u: %s\n", s.seed, log_.c_str());
  }
}

}  // namespace
