#include "app/DrawLabel.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "VOZUVar/Gngrid.h"
#include "VOZUVar/MessageBoxes.h"
#include "VOZUVar/NumericHelpers.h"
#include "VOZUVar/PlotText.h"
#include "VOZUVar/Plotxy.h"
#include "VOZUVar/RecordFormatter.h"
#include "VOZUVar/Strings.h"
#include "app/plotRho.h"
#include "toolkit/graphics/TextOutput.h"

namespace {

// Labels whose position is not a number, already said: the message comes
// once per label, not at every pointer move.
std::array<bool, kMaxLabels> gNanSaid{};

float Sqrt(float v) { return std::sqrt(std::fabs(v)); }

// The two plotted ends of a label's extent along one axis: v -/+ size / 2
// on a linear axis, v / sqrt(size) and v * sqrt(size) on a logarithmic
// one (a size below 1 gives the ends in the other order).
void Ends(float v, float size, bool log, float (*plot)(float, const GraphFrame&), const GraphFrame& f, float& a,
          float& b) {
  if (log) {
    const float r = Sqrt(size);
    a = plot(v / r, f);
    b = plot(v * r, f);
  } else {
    a = plot(v - size / 2.0f, f);
    b = plot(v + size / 2.0f, f);
  }
}

// The pointer's page point in inches.
void PointerInches(int32_t u, int32_t v, float& x, float& y) {
  x = 10.0f * static_cast<float>(u) / 10000.0f;
  y = 8.0f * (10000.0f - static_cast<float>(v)) / 10000.0f;
}

float Distance(float x1, float y1, float x2, float y2) {
  const float dx = x1 - x2, dy = y1 - y2;
  return std::sqrt(dx * dx + dy * dy + 1.0e-10f);
}

// A label's text is drawn centred (CENTSY): each character takes at most
// this share of the text's height in width.
constexpr float kCharWidth = 0.456f;
// The box around the text: its height and the room beside the text, per
// text height. A suite's labels stand in rows and columns whose boxes
// touch, so that the block is one white panel: no piece of a curve shows
// between two labels.
constexpr float kBoxHeight = 1.25f;
constexpr float kBoxPad = 0.6f;
constexpr float kRowPitch = kBoxHeight;
// Between a label's box and the frame's line: a clearance, and half the
// line's width (the line is LineWidth pixels wide on the screen, where the
// page is about 64 pixels to the inch at the window's default size).
constexpr float kEdgeClear = 0.04f;
constexpr float kScreenPixelsPerInch = 64.0f;
// The map of where the curves run, for placing a suite's labels: its cells
// and how far from a curve's middle a label must stay (half the line at
// the default window, and a pixel).
constexpr float kCell = 0.025f;
constexpr float kCurveClear = 0.03f;

// Characters of a label's text, without trailing blanks.
float TextUnits(std::string_view text) {
  return static_cast<float>(TrimTrailingBlanks(text.substr(0, std::min(text.size(), kLabelTextLength))).size());
}

float BoxWidth(std::string_view text, float height) { return (kCharWidth * TextUnits(text) + kBoxPad) * height; }

// A size in user terms for a length of `inches` on an axis: a length of
// user units on a linear axis, the box's factor on a logarithmic one.
float SizeOfInches(float inches, bool log, float divLength, float scale) {
  if (log) return std::pow(10.0f, inches / std::fabs(divLength));
  return inches / std::fabs(scale);
}

// A label's box as plotted, in inches from the frame's origin.
struct LabelBox {
  float x1 = 0, x2 = 0, y1 = 0, y2 = 0, cx = 0, cy = 0;
  bool valid = false;
  float Width() const { return x2 - x1; }
  float Height() const { return y2 - y1; }
};
LabelBox PlottedBox(const LabelRecord& l, const GraphFrame& f) {
  LabelBox b;
  float a = 0.0f, c = 0.0f;
  Ends(l.LabelX, l.LabelSizeX, f.XLog, PLOFX, f, a, c);
  b.x1 = std::min(a, c);
  b.x2 = std::max(a, c);
  Ends(l.LabelY, l.LabelSizeY, f.YLog, PLOFY, f, a, c);
  b.y1 = std::min(a, c);
  b.y2 = std::max(a, c);
  b.cx = PLOFX(l.LabelX, f);
  b.cy = PLOFY(l.LabelY, f);
  b.valid = std::isfinite(b.x1) && std::isfinite(b.x2) && std::isfinite(b.y1) && std::isfinite(b.y2) &&
            std::isfinite(b.cx) && std::isfinite(b.cy);
  return b;
}

// The frame's rectangle, in inches from its origin.
LabelRoomBox FrameBox(const GraphFrame& f) {
  const float w = static_cast<float>(f.XDivisions) * f.XDivLength;
  const float h = static_cast<float>(f.YDivisions) * f.YDivLength;
  return {std::min(0.0f, w), std::max(0.0f, w), std::min(0.0f, h), std::max(0.0f, h)};
}

bool RoomUsable(const LabelRoomBox& r) {
  return std::isfinite(r.x1) && std::isfinite(r.x2) && std::isfinite(r.y1) && std::isfinite(r.y2) &&
         r.Width() > 0.0f && r.Height() > 0.0f;
}

// An extent [lo, hi] with its middle c moved (and, when longer, cut) into
// [a, z].
void FitExtent(float& lo, float& hi, float& c, float a, float z) {
  const float half = std::min(hi - lo, z - a) / 2.0f;
  c = std::clamp((lo + hi) / 2.0f, a + half, z - half);
  lo = c - half;
  hi = c + half;
}

// The text's height in a box: the box's height allows it, and its width
// for the text's characters.
float TextHeight(const LabelBox& b, float units) {
  return std::max(0.0f, std::min(b.Height() / kBoxHeight, b.Width() / (kCharWidth * units + kBoxPad)));
}

// Boxes closer than this (inches) count as touching, and boxes that reach
// this far into each other no more than touch: what rounding of the page's
// arithmetic may leave between boxes laid edge to edge.
constexpr float kTouch = 1.0e-3f;

// Whether two boxes overlap or touch (a suite's block is boxes that touch).
bool Touching(const LabelBox& a, const LabelBox& b) {
  return a.x1 <= b.x2 + kTouch && b.x1 <= a.x2 + kTouch && a.y1 <= b.y2 + kTouch && b.y1 <= a.y2 + kTouch;
}
// Whether two boxes lie over one another (more than touching).
bool Overlapping(const LabelBox& a, const LabelBox& b) {
  return a.x1 < b.x2 - kTouch && b.x1 < a.x2 - kTouch && a.y1 < b.y2 - kTouch && b.y1 < a.y2 - kTouch;
}

// The factor two boxes whose centres lie dx and dy apart, w and h their
// widths and heights together, are made smaller by about their centres so
// that they no more than touch: the nearer way between them decides.
float ApartFactor(float dx, float w, float dy, float h) {
  auto along = [](float d, float extent) {
    return extent > 0.0f ? 2.0f * (std::fabs(d) + 0.5f * kTouch) / extent : std::numeric_limits<float>::infinity();
  };
  return std::min(1.0f, std::max(along(dx, w), along(dy, h)));
}

// A box no smaller than this share of its size where the room makes it
// smaller about its place.
constexpr float kLeastInRoom = 0.5f;

// A label's box on paper: at its place, made smaller about it as far as
// the room needs (a zoom or new axes may have left it across an edge), so
// that it is never painted over the frame's line or ticks and its centre
// stays at its data values; a place so near the edge that half the box
// would still cross it moves the box, at half its size, inside.
LabelBox InsideRoom(LabelBox b, const LabelRoomBox& room) {
  const float hw = b.Width() / 2.0f, hh = b.Height() / 2.0f;
  float k = 1.0f;
  if (hw > 0.0f) k = std::min(k, std::min(b.cx - room.x1, room.x2 - b.cx) / hw);
  if (hh > 0.0f) k = std::min(k, std::min(b.cy - room.y1, room.y2 - b.cy) / hh);
  k = std::max(k, kLeastInRoom);
  b = {b.cx - k * hw, b.cx + k * hw, b.cy - k * hh, b.cy + k * hh, b.cx, b.cy, true};
  FitExtent(b.x1, b.x2, b.cx, room.x1, room.x2);
  FitExtent(b.y1, b.y2, b.cy, room.y1, room.y2);
  return b;
}

// Labels apart by their own boxes stay apart as drawn: where the room moved
// one onto another, both are made smaller about their places, by as much as
// the nearer way between them needs. (`own` are the boxes at the labels'
// places, `boxes` as drawn.)
void KeepApart(std::vector<LabelBox>& boxes, const std::vector<LabelBox>& own) {
  const size_t n = boxes.size();
  std::vector<float> shrink(n, 1.0f);
  for (size_t a = 0; a < n; ++a)
    for (size_t b = a + 1; b < n; ++b) {
      if (!boxes[a].valid || !boxes[b].valid || Overlapping(own[a], own[b]) || !Overlapping(boxes[a], boxes[b]))
        continue;
      const float k = ApartFactor(boxes[a].cx - boxes[b].cx, boxes[a].Width() + boxes[b].Width(),
                                  boxes[a].cy - boxes[b].cy, boxes[a].Height() + boxes[b].Height());
      shrink[a] = std::min(shrink[a], k);
      shrink[b] = std::min(shrink[b], k);
    }
  for (size_t a = 0; a < n; ++a) {
    if (!(shrink[a] < 1.0f)) continue;
    LabelBox& b = boxes[a];
    const float hw = shrink[a] * b.Width() / 2.0f, hh = shrink[a] * b.Height() / 2.0f;
    b = {b.cx - hw, b.cx + hw, b.cy - hh, b.cy + hh, b.cx, b.cy, true};
  }
}

// How the screen draws a box on paper (inches from the frame's origin):
// grown by g from the point (px, py), then moved by (dx, dy).
struct ScreenMap {
  float g = 1.0f, px = 0.0f, py = 0.0f, dx = 0.0f, dy = 0.0f;
  size_t members = 1;  // boxes of the group grown so
  float X(float x) const { return px + g * (x - px) + dx; }
  float Y(float y) const { return py + g * (y - py) + dy; }
  // The paper box the screen draws as `drawn`.
  LabelBox Inverse(const LabelBox& drawn) const {
    auto back = [this](float v, float from, float moved) { return from + (v - moved - from) / g; };
    LabelBox b = drawn;
    b.x1 = back(drawn.x1, px, dx);
    b.x2 = back(drawn.x2, px, dx);
    b.y1 = back(drawn.y1, py, dy);
    b.y2 = back(drawn.y2, py, dy);
    b.cx = (b.x1 + b.x2) / 2.0f;
    b.cy = (b.y1 + b.y2) / 2.0f;
    return b;
  }
};

// The boxes as the screen draws them, whose text is drawn no smaller than
// it reads there (ScreenTextFloor): boxes that touch (a suite's block, or
// a label the user put on another) grow as one group, by the most any of
// them needs, from the group's corner nearest the room's corner, so that
// boxes that touched still touch and none comes over another; a group grows
// no larger than the room and is moved into it as a whole. Where two groups
// grown so would come over one another they grow as one group instead,
// from the corner of both: so boxes apart on paper stay apart on the screen
// however a zoom, new axes, a move or a smaller window brought them
// together, their text smaller where the room does not hold them larger
// (below the floor if need be). The printed page draws the boxes as they
// are.
void GrowForTheScreen(std::vector<LabelBox>& boxes, std::span<const LabelRecord* const> labels,
                      const LabelRoomBox& room, std::vector<ScreenMap>& maps) {
  const size_t n = boxes.size();
  maps.assign(n, ScreenMap{});
  const float least = ScreenTextFloor();
  if (!(least > 0.0f)) return;
  // The factor each box needs: 1 for one already large enough (one the user
  // moved or sized on the screen).
  std::vector<float> needs(n, 1.0f);
  for (size_t k = 0; k < n; ++k) {
    if (!boxes[k].valid) continue;
    const float own = TextHeight(boxes[k], TextUnits(labels[k]->LabelText));
    const float g = own > 0.0f ? least / own : 1.0f;
    needs[k] = std::isfinite(g) ? std::max(g, 1.0f) : 1.0f;
  }
  // The groups: boxes that touch, by a group number each.
  std::vector<size_t> group(n);
  for (size_t k = 0; k < n; ++k) group[k] = k;
  auto join = [&](size_t a, size_t b) {
    const size_t from = group[b], to = group[a];
    if (from == to) return;
    for (size_t& g : group)
      if (g == from) g = to;
  };
  for (size_t a = 0; a < n; ++a)
    for (size_t b = a + 1; b < n; ++b)
      if (boxes[a].valid && boxes[b].valid && Touching(boxes[a], boxes[b])) join(a, b);
  auto fits = [](float extent, float span) {
    return extent > 0.0f ? span / extent : std::numeric_limits<float>::infinity();
  };
  // (a group the room holds only to rounding stands at the room's low side)
  auto inside = [](float lo, float hi, float a, float z) {
    if (hi - lo >= z - a) return a - lo;
    return lo < a ? a - lo : hi > z ? z - hi : 0.0f;
  };
  std::vector<LabelBox> grown(n);
  // Each pass grows every group; two groups that come over one another are
  // joined and the groups grown again (at most one pass a box: then one
  // group holds them all, grown alike).
  for (size_t pass = 0; pass <= n; ++pass) {
    grown = boxes;
    maps.assign(n, ScreenMap{});
    for (size_t g = 0; g < n; ++g) {
      LabelBox outline;
      float grow = 1.0f;
      bool any = false;
      for (size_t k = 0; k < n; ++k) {
        if (group[k] != g || !boxes[k].valid) continue;
        const LabelBox& b = boxes[k];
        outline = any ? LabelBox{std::min(outline.x1, b.x1), std::max(outline.x2, b.x2), std::min(outline.y1, b.y1),
                                 std::max(outline.y2, b.y2), 0.0f, 0.0f, true}
                      : b;
        grow = std::max(grow, needs[k]);
        any = true;
      }
      if (!any) continue;
      grow = std::min({grow, fits(outline.Width(), room.Width()), fits(outline.Height(), room.Height())});
      if (!(grow > 0.0f) || !std::isfinite(grow)) continue;
      const float px = outline.x1 - room.x1 <= room.x2 - outline.x2 ? outline.x1 : outline.x2;
      const float py = outline.y1 - room.y1 <= room.y2 - outline.y2 ? outline.y1 : outline.y2;
      auto scaled = [grow](float v, float from) { return from + grow * (v - from); };
      const float dx = inside(scaled(outline.x1, px), scaled(outline.x2, px), room.x1, room.x2);
      const float dy = inside(scaled(outline.y1, py), scaled(outline.y2, py), room.y1, room.y2);
      size_t members = 0;
      for (size_t k = 0; k < n; ++k) members += group[k] == g && boxes[k].valid;
      const ScreenMap map{grow, px, py, dx, dy, members};
      for (size_t k = 0; k < n; ++k) {
        if (group[k] != g || !boxes[k].valid) continue;
        LabelBox& b = grown[k];
        b.x1 = map.X(b.x1);
        b.x2 = map.X(b.x2);
        b.y1 = map.Y(b.y1);
        b.y2 = map.Y(b.y2);
        b.cx = (b.x1 + b.x2) / 2.0f;
        b.cy = (b.y1 + b.y2) / 2.0f;
        maps[k] = map;
      }
    }
    bool joined = false;
    for (size_t a = 0; a < n; ++a)
      for (size_t b = a + 1; b < n; ++b)
        if (grown[a].valid && grown[b].valid && group[a] != group[b] && Overlapping(grown[a], grown[b])) {
          join(a, b);
          joined = true;
        }
    if (!joined) break;
  }
  boxes = grown;
}

// Every label of `owner` as it is drawn and picked on the frame, one box
// per slot (and, when `extra` is not a slot of the store, one for it last):
// invalid for another owner's label and for a label not drawn, whose centre
// a zoom or new axes put off the frame (its data out of view). The row that
// says which members are labelled speaks of labels on the page: where a
// zoom shows none of them, it goes too.
std::vector<LabelBox> LabelsDrawn(int32_t owner, const GraphFrame& f, const LabelRecord* extra = nullptr,
                                  std::vector<ScreenMap>* screenMaps = nullptr) {
  const LabelStoreRecord& s = LabelStore();
  std::vector<const LabelRecord*> labels;
  for (int32_t i = 1; i <= s.LabelCount; ++i) labels.push_back(&s.Slot(i));
  if (extra != nullptr && std::find(labels.begin(), labels.end(), extra) == labels.end()) labels.push_back(extra);
  std::vector<LabelBox> boxes(labels.size());
  if (screenMaps != nullptr) screenMaps->assign(labels.size(), ScreenMap{});
  const LabelRoomBox frame = FrameBox(f), room = LabelRoom(f);
  if (!RoomUsable(room)) return boxes;
  constexpr float e = 0.002f;
  bool memberShown = false;
  std::vector<LabelBox> own(labels.size());
  for (size_t k = 0; k < labels.size(); ++k) {
    if (labels[k]->LabelOwner != owner) continue;
    own[k] = PlottedBox(*labels[k], f);
    const LabelBox& b = own[k];
    if (!b.valid || b.cx < frame.x1 - e || b.cx > frame.x2 + e || b.cy < frame.y1 - e || b.cy > frame.y2 + e) continue;
    boxes[k] = InsideRoom(b, room);
    memberShown = memberShown || labels[k]->LabelMember > 0;
  }
  for (size_t k = 0; k < labels.size(); ++k)
    if (labels[k]->LabelMember == kLabelNoteRow && !memberShown) boxes[k].valid = false;
  KeepApart(boxes, own);
  std::vector<ScreenMap> maps;
  GrowForTheScreen(boxes, labels, room, maps);
  if (screenMaps != nullptr) *screenMaps = maps;
  return boxes;
}

// One label's box as it is drawn and picked (among the labels of its
// owner), and how the screen draws it from its box on paper.
LabelBox DrawnBox(const LabelRecord& l, const GraphFrame& f, ScreenMap* map = nullptr) {
  std::vector<ScreenMap> maps;
  const std::vector<LabelBox> boxes = LabelsDrawn(l.LabelOwner, f, &l, &maps);
  const LabelStoreRecord& s = LabelStore();
  size_t k = boxes.size() - 1;
  for (int32_t i = 1; i <= s.LabelCount; ++i)
    if (&s.Slot(i) == &l) k = static_cast<size_t>(i - 1);
  if (map != nullptr) *map = maps[k];
  return boxes[k];
}

// A box (inches from the frame's origin) stored into a label: its centre
// and its sizes in the frame's user terms.
void StoreBox(LabelRecord& l, const LabelBox& b, const GraphFrame& f) {
  l.LabelX = XOFPL((b.x1 + b.x2) / 2.0f + f.OriginX, f);
  l.LabelY = YOFPL((b.y1 + b.y2) / 2.0f + f.OriginY, f);
  l.LabelSizeX = SizeOfInches(b.Width(), f.XLog, f.XDivLength, f.XScale);
  l.LabelSizeY = SizeOfInches(b.Height(), f.YLog, f.YDivLength, f.YScale);
}

// A label put where the user put it, clear of the labels it was not put
// on: where its box on paper overlaps another's it is made smaller about
// its place, as far as it alone must be to no more than touch it, or, where
// that would take more than half its size (its place lies within the
// other's box: the screen draws the two groups far from where they stand on
// paper), moved on paper the shortest way off the other box. (The screen
// grows boxes by groups that keep what touches or overlaps on paper, so a
// label whose paper box came over another's would be drawn over it.)
void KeepOffTheOthers(LabelRecord& l, const GraphFrame& f) {
  const LabelStoreRecord& s = LabelStore();
  const LabelRoomBox frame = FrameBox(f);
  for (int32_t pass = 0; pass < 8; ++pass) {
    LabelBox p = PlottedBox(l, f);
    if (!p.valid) return;
    bool changed = false;
    for (int32_t i = 1; i <= s.LabelCount && !changed; ++i) {
      const LabelRecord& o = s.Slot(i);
      if (&o == &l || o.LabelOwner != l.LabelOwner) continue;
      const LabelBox q = PlottedBox(o, f);
      if (!q.valid || !Overlapping(p, q)) continue;
      auto along = [](float d, float mine, float theirs) {
        return mine > 0.0f ? (2.0f * std::fabs(d) + kTouch - theirs) / mine : 0.0f;
      };
      const float k = std::max(along(p.cx - q.cx, p.Width(), q.Width()), along(p.cy - q.cy, p.Height(), q.Height()));
      if (k >= kLeastInRoom) {
        const float hw = k * p.Width() / 2.0f, hh = k * p.Height() / 2.0f;
        p = {p.cx - hw, p.cx + hw, p.cy - hh, p.cy + hh, p.cx, p.cy, true};
      } else {
        // The shortest way off: to whichever side of the other box is
        // nearest, the place held on the frame.
        const float left = q.x1 - kTouch / 2.0f - p.x2, right = q.x2 + kTouch / 2.0f - p.x1;
        const float down = q.y1 - kTouch / 2.0f - p.y2, up = q.y2 + kTouch / 2.0f - p.y1;
        const float dx = std::fabs(left) < std::fabs(right) ? left : right;
        const float dy = std::fabs(down) < std::fabs(up) ? down : up;
        const bool sideways = std::fabs(dx) < std::fabs(dy);
        const float mx = sideways ? dx : 0.0f, my = sideways ? 0.0f : dy;
        const float cx = std::clamp(p.cx + mx, frame.x1, frame.x2), cy = std::clamp(p.cy + my, frame.y1, frame.y2);
        const float hw = p.Width() / 2.0f, hh = p.Height() / 2.0f;
        p = {cx - hw, cx + hw, cy - hh, cy + hh, cx, cy, true};
      }
      StoreBox(l, p, f);
      changed = true;
    }
    if (!changed) return;
  }
}

// Whether a box as drawn lies over a label other than l as the page showed
// them (`shown`, else as drawn now): the user put l on another label.
bool PutOnAnother(const LabelRecord& l, const LabelBox& target, const GraphFrame& f, const LabelBoxesShown* shown) {
  const LabelBoxesShown now = shown != nullptr ? LabelBoxesShown{} : LabelsShown(l.LabelOwner, f);
  const LabelBoxesShown& boxes = shown != nullptr ? *shown : now;
  const LabelStoreRecord& s = LabelStore();
  for (int32_t i = 1; i <= s.LabelCount && static_cast<size_t>(i) <= boxes.size(); ++i) {
    const std::array<float, 4>& d = boxes[static_cast<size_t>(i - 1)];
    const LabelBox b{d[0], d[1], d[2], d[3], 0.0f, 0.0f, true};
    if (&s.Slot(i) != &l && b.Width() > 0.0f && b.Height() > 0.0f && Overlapping(b, target)) return true;
  }
  return false;
}

// l's box as the page showed it when the drag began (`shown`), else `now`.
LabelBox ShownBox(const LabelRecord& l, const LabelBoxesShown* shown, const LabelBox& now) {
  const LabelStoreRecord& s = LabelStore();
  for (int32_t i = 1; shown != nullptr && i <= s.LabelCount && static_cast<size_t>(i) <= shown->size(); ++i) {
    const std::array<float, 4>& d = (*shown)[static_cast<size_t>(i - 1)];
    if (&s.Slot(i) == &l && d[1] > d[0] && d[3] > d[2]) return {d[0], d[1], d[2], d[3], 0.0f, 0.0f, true};
  }
  return now;
}

// Stores into l a box of paperW x paperH inches, its size on paper, centred
// where the screen draws it at target's centre. The screen grows a box with
// its group (GrowForTheScreen), and a moved box leaves its group for
// another, so its place is found in a few steps, each taking the paper box
// that the screen's growth as it then stands draws at target. Unless the
// user put it on another label (`asked` over one as the page showed them,
// `shown`), it is kept clear of the others on paper too (KeepOffTheOthers).
void StorePaperBoxDrawnAt(LabelRecord& l, const LabelBox& target, const LabelBox& asked, float paperW, float paperH,
                          const GraphFrame& f, const LabelBoxesShown* shown) {
  const bool putOnAnother = PutOnAnother(l, asked, f, shown);
  // The paper box that the screen's growth, as it stands, draws at target.
  auto paperFor = [&](const ScreenMap& m) {
    const LabelBox want = m.g > 0.0f ? m.Inverse(target) : target;
    return LabelBox{want.cx - paperW / 2.0f, want.cx + paperW / 2.0f, want.cy - paperH / 2.0f,
                    want.cy + paperH / 2.0f, want.cx, want.cy, true};
  };
  ScreenMap m;
  DrawnBox(l, f, &m);
  for (int32_t step = 0; step < 6; ++step) {
    StoreBox(l, paperFor(m), f);
    const LabelBox d = DrawnBox(l, f, &m);
    constexpr float e = 1.0e-4f;
    if (!d.valid || (std::fabs(d.cx - target.cx) < e && std::fabs(d.cy - target.cy) < e)) break;
  }
  if (!putOnAnother) KeepOffTheOthers(l, f);
}

// ---------------------------------------------------------------- a suite's labels

// Where a suite's labels go, in inches from the block's top left: the
// heading rows (the caption, and the note of which members are labelled)
// across the block, then the values in columns beneath them.
struct Slot {
  int32_t row = 0;
  float left = 0.0f, width = 0.0f;  // the column (the block for a heading)
};
struct Layout {
  float text = 0.0f;     // text height
  size_t heads = 1;      // heading rows
  size_t placed = 0;     // labels that fit, from the first
  int32_t rows = 0;      // rows of the block
  float width = 0.0f;    // the block's width
  float columns = 0.0f;  // the columns' width together
  int32_t columnCount = 0;
  std::vector<Slot> slots;
  float Height() const { return static_cast<float>(rows) * kRowPitch * text; }
};

// The labels (headings first) laid out in columns of at most perColumn
// rows within a room of W x H inches.
Layout LayOut(std::span<const SuiteLabel> labels, size_t heads, float text, float W, float H, int32_t perColumn) {
  Layout out;
  out.text = text;
  out.heads = heads;
  const float pitch = kRowPitch * text;
  const int32_t rows = static_cast<int32_t>(std::floor(H / pitch + 1.0e-4f));
  const size_t n = std::min(labels.size(), static_cast<size_t>(kMaxLabels));
  if (rows < 1 || !(W > 0.0f) || n == 0) return out;
  out.slots.resize(n);
  for (size_t j = 0; j < std::min(heads, n); ++j) {
    const float w = BoxWidth(labels[j].text, text);
    if (static_cast<int32_t>(j) >= rows || w > W) return out;
    out.slots[j] = {static_cast<int32_t>(j), 0.0f, w};
    out.placed = j + 1;
    out.rows = static_cast<int32_t>(j + 1);
    out.width = std::max(out.width, w);
  }
  perColumn = std::min(perColumn, rows - static_cast<int32_t>(heads));
  float columnLeft = 0.0f;
  if (perColumn >= 1 && out.placed == heads) {
    for (size_t first = heads; first < n; first += static_cast<size_t>(perColumn)) {
      const size_t last = std::min(n, first + static_cast<size_t>(perColumn));
      float width = 0.0f;
      for (size_t j = first; j < last; ++j) width = std::max(width, BoxWidth(labels[j].text, text));
      if (columnLeft + width > W) break;
      for (size_t j = first; j < last; ++j)
        out.slots[j] = {static_cast<int32_t>(heads + j - first), columnLeft, width};
      out.placed = last;
      out.rows = std::max(out.rows, static_cast<int32_t>(heads + last - first));
      out.width = std::max(out.width, columnLeft + width);
      columnLeft += width;
      out.columns = columnLeft;
      ++out.columnCount;
    }
  }
  // The headings span the block.
  for (size_t j = 0; j < std::min(heads, out.placed); ++j) out.slots[j].width = out.width;
  return out;
}

// The boxes of a block whose top left corner is (left, top), in inches
// from the frame's origin; the columns flush with the block's right side
// when flushRight (the block stands at the right), else with its left.
std::vector<LabelBox> BlockBoxes(const Layout& layout, float left, float top, bool flushRight) {
  const float pitch = kRowPitch * layout.text, h = kBoxHeight * layout.text;
  const float columnsLeft = flushRight ? left + layout.width - layout.columns : left;
  std::vector<LabelBox> boxes(layout.placed);
  for (size_t j = 0; j < layout.placed; ++j) {
    const Slot& p = layout.slots[j];
    LabelBox& b = boxes[j];
    b.x1 = (j < layout.heads ? left : columnsLeft) + p.left;
    b.x2 = b.x1 + p.width;
    b.y2 = top - static_cast<float>(p.row) * pitch;
    b.y1 = b.y2 - h;
    b.cx = (b.x1 + b.x2) / 2.0f;
    b.cy = (b.y1 + b.y2) / 2.0f;
    b.valid = true;
  }
  return boxes;
}

// A layout with every length times `grow`: the block as the screen draws
// it when it grows its text by as much.
Layout Grown(Layout layout, float grow) {
  layout.text *= grow;
  layout.width *= grow;
  layout.columns *= grow;
  for (Slot& p : layout.slots) {
    p.left *= grow;
    p.width *= grow;
  }
  return layout;
}

// Whether the segment (x1, y1)-(x2, y2) passes through the rectangle
// [bx1, bx2] x [by1, by2]; when it does, t0 and t1 give the part inside
// (the segment clipped to each of the four sides in turn).
bool ClipSegment(float x1, float y1, float x2, float y2, float bx1, float bx2, float by1, float by2, float& t0,
                 float& t1) {
  t0 = 0.0f;
  t1 = 1.0f;
  const float p[4] = {x1 - x2, x2 - x1, y1 - y2, y2 - y1};
  const float q[4] = {x1 - bx1, bx2 - x1, y1 - by1, by2 - y1};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0.0f) {
      if (q[i] < 0.0f) return false;
      continue;
    }
    const float r = q[i] / p[i];
    if (p[i] < 0.0f) {
      if (r > t1) return false;
      t0 = std::max(t0, r);
    } else {
      if (r < t0) return false;
      t1 = std::min(t1, r);
    }
  }
  return true;
}

// Where the curves run over the label room: cells of kCell inches, marked
// wherever a curve passes within kCurveClear, with running sums so that the
// marked cells under any rectangle cost four look-ups.
class CurveMap {
 public:
  CurveMap(const LabelRoomBox& room, std::span<const PlottedCurve> curves) : room_(room) {
    if (!RoomUsable(room)) return;
    nx_ = std::max(1, static_cast<int32_t>(std::ceil(room.Width() / kCell)));
    ny_ = std::max(1, static_cast<int32_t>(std::ceil(room.Height() / kCell)));
    std::vector<uint8_t> marked(static_cast<size_t>(nx_) * static_cast<size_t>(ny_), 0);
    const float ex1 = room.x1 - kCurveClear, ex2 = room.x2 + kCurveClear;
    const float ey1 = room.y1 - kCurveClear, ey2 = room.y2 + kCurveClear;
    auto mark = [&](float x, float y) {
      const int32_t i1 = std::max(0, static_cast<int32_t>(std::floor((x - kCurveClear - room.x1) / kCell)));
      const int32_t i2 = std::min(nx_ - 1, static_cast<int32_t>(std::floor((x + kCurveClear - room.x1) / kCell)));
      const int32_t j1 = std::max(0, static_cast<int32_t>(std::floor((y - kCurveClear - room.y1) / kCell)));
      const int32_t j2 = std::min(ny_ - 1, static_cast<int32_t>(std::floor((y + kCurveClear - room.y1) / kCell)));
      for (int32_t j = j1; j <= j2; ++j)
        for (int32_t i = i1; i <= i2; ++i) marked[static_cast<size_t>(j) * static_cast<size_t>(nx_) + static_cast<size_t>(i)] = 1;
    };
    for (const PlottedCurve& c : curves) {
      const size_t points = std::min(c.x.size(), c.y.size());
      for (size_t k = 1; k < points; ++k) {
        const float x1 = c.x[k - 1], y1 = c.y[k - 1], x2 = c.x[k], y2 = c.y[k];
        if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2)) continue;
        float t0 = 0.0f, t1 = 0.0f;
        if (!ClipSegment(x1, y1, x2, y2, ex1, ex2, ey1, ey2, t0, t1)) continue;
        // Samples half a cell apart along the part over the room.
        const float ax = x1 + t0 * (x2 - x1), ay = y1 + t0 * (y2 - y1);
        const float bx = x1 + t1 * (x2 - x1), by = y1 + t1 * (y2 - y1);
        const float length = std::hypot(bx - ax, by - ay);
        const int32_t steps = 1 + static_cast<int32_t>(std::ceil(length / (0.5f * kCell)));
        for (int32_t s = 0; s <= steps; ++s) {
          const float t = static_cast<float>(s) / static_cast<float>(steps);
          mark(ax + t * (bx - ax), ay + t * (by - ay));
        }
      }
    }
    sums_.assign(static_cast<size_t>(nx_ + 1) * static_cast<size_t>(ny_ + 1), 0);
    for (int32_t j = 0; j < ny_; ++j)
      for (int32_t i = 0; i < nx_; ++i)
        Sum(i + 1, j + 1) = Sum(i, j + 1) + Sum(i + 1, j) - Sum(i, j) +
                            marked[static_cast<size_t>(j) * static_cast<size_t>(nx_) + static_cast<size_t>(i)];
  }
  // Marked cells under the rectangle (inches from the frame's origin; the
  // cells it touches count whole).
  int64_t Under(float x1, float x2, float y1, float y2) const {
    if (sums_.empty()) return 0;
    auto cell = [](float v, float origin, int32_t n, bool up) {
      const float c = (v - origin) / kCell;
      const float e = up ? std::ceil(c - 1.0e-3f) : std::floor(c + 1.0e-3f);
      return std::clamp(static_cast<int32_t>(std::clamp(e, -1.0f, static_cast<float>(n) + 1.0f)), 0, n);
    };
    const int32_t i1 = cell(x1, room_.x1, nx_, false), i2 = cell(x2, room_.x1, nx_, true);
    const int32_t j1 = cell(y1, room_.y1, ny_, false), j2 = cell(y2, room_.y1, ny_, true);
    if (i2 <= i1 || j2 <= j1) return 0;
    return Sum(i2, j2) - Sum(i1, j2) - Sum(i2, j1) + Sum(i1, j1);
  }
  int64_t Under(const LabelBox& b) const { return Under(b.x1, b.x2, b.y1, b.y2); }

 private:
  int64_t& Sum(int32_t i, int32_t j) { return sums_[static_cast<size_t>(j) * static_cast<size_t>(nx_ + 1) + static_cast<size_t>(i)]; }
  int64_t Sum(int32_t i, int32_t j) const {
    return sums_[static_cast<size_t>(j) * static_cast<size_t>(nx_ + 1) + static_cast<size_t>(i)];
  }
  LabelRoomBox room_;
  int32_t nx_ = 0, ny_ = 0;
  std::vector<int64_t> sums_;
};

// A place for a block: its top left corner, the corner of the room it is
// nearest, and how far it stands from that corner.
struct Place {
  float left = 0.0f, top = 0.0f;
  int32_t corner = 0;
  float distance = 0.0f;
};

// The corner (1 bottom left, 2 top left, 3 top right, 4 bottom right) of a
// block at (left, top) of w x h that it stands nearest, and how far.
Place PlaceOf(const LabelRoomBox& r, float left, float top, float w, float h) {
  const float dl = left - r.x1, dr = r.x2 - (left + w), db = (top - h) - r.y1, dt = r.y2 - top;
  const bool atLeft = dl <= dr, atBottom = db <= dt;
  Place p{left, top, atLeft ? (atBottom ? 1 : 2) : (atBottom ? 4 : 3), 0.0f};
  p.distance = std::max(0.0f, std::min(dl, dr)) + std::max(0.0f, std::min(db, dt));
  return p;
}

// The rank of a corner on a tie: the one asked for first.
int32_t CornerRank(int32_t c, int32_t asked) { return c == asked ? 0 : c; }

// Whether place p is no better than `best`: farther from its corner (by
// more than rounding), or as far and at a corner that ranks no higher.
bool NoBetter(const Place& p, const Place& best, int32_t asked) {
  constexpr float e = 1.0e-4f;
  if (p.distance > best.distance + e) return true;
  if (p.distance < best.distance - e) return false;
  return CornerRank(p.corner, asked) >= CornerRank(best.corner, asked);
}

// The place of a block (its layout as drawn) where its boxes lie over the
// fewest cells of curves and, among those, nearest a corner of the room
// (`asked` first); with freeOnly, only a place where no curve runs under
// any of its boxes. False when the block does not fit the room, or with
// freeOnly when no place is free.
bool ClearestPlace(const CurveMap& map, const LabelRoomBox& r, const Layout& block, int32_t asked, bool freeOnly,
                   Place& best, int64_t& covered) {
  const float w = block.width, h = block.Height();
  if (block.placed == 0 || !(w <= r.Width() + 1.0e-4f) || !(h <= r.Height() + 1.0e-4f)) return false;
  auto positions = [](float lo, float span) {
    std::vector<float> v;
    const int32_t n = static_cast<int32_t>(std::floor(std::max(0.0f, span) / kCell));
    for (int32_t i = 0; i <= n; ++i) v.push_back(lo + static_cast<float>(i) * kCell);
    v.push_back(lo + std::max(0.0f, span));  // flush with the far side
    return v;
  };
  const std::vector<float> lefts = positions(r.x1, r.Width() - w);
  const std::vector<float> bottoms = positions(r.y1, r.Height() - h);
  // The boxes of the block with its top left corner at (0, 0), its columns
  // flush with its left side, and with its right (a block at the right).
  const std::vector<LabelBox> flushLeft = BlockBoxes(block, 0.0f, 0.0f, false);
  const std::vector<LabelBox> flushRight = BlockBoxes(block, 0.0f, 0.0f, true);
  bool found = false;
  int64_t fewest = freeOnly ? 0 : INT64_MAX;
  for (const float b : bottoms)
    for (const float l : lefts) {
      const Place p = PlaceOf(r, l, b + h, w, h);
      if (found && NoBetter(p, best, asked) && fewest == 0) continue;
      int64_t n = 0;
      for (const LabelBox& x : p.corner == 3 || p.corner == 4 ? flushRight : flushLeft) {
        n += map.Under(l + x.x1, l + x.x2, b + h + x.y1, b + h + x.y2);
        if (n > fewest) break;
      }
      if (n > fewest || (found && n == fewest && NoBetter(p, best, asked))) continue;
      best = p;
      fewest = n;
      found = true;
    }
  covered = fewest;
  return found;
}

// The place of a block in a corner of the room.
Place CornerPlace(const LabelRoomBox& r, const Layout& layout, int32_t corner) {
  const bool left = corner == 1 || corner == 2, top = corner == 2 || corner == 3;
  const float x = left ? r.x1 : r.x2 - layout.width;
  const float y = top ? r.y2 : r.y1 + layout.Height();
  return {x, y, corner, 0.0f};
}

// The labels of every stride-th member (from the first) under the caption
// and, when that is not every member or there is a note, a row that says
// so.
std::vector<SuiteLabel> EveryKth(std::span<const SuiteLabel> labels, int32_t stride, std::string_view note,
                                 size_t& heads) {
  const int32_t members = static_cast<int32_t>(labels.size()) - 1;
  std::vector<SuiteLabel> out{labels[0]};
  heads = 1;
  std::string row;
  if (stride > 1) row = "every " + OrdinalText(stride) + " of " + std::to_string(members) + " labelled";
  if (!note.empty()) row += (row.empty() ? "" : ", ") + std::string(note);
  if (!row.empty()) {
    out.push_back({row, labels[0].colour, kLabelNoteRow});
    heads = 2;
  }
  for (int32_t j = 1; j <= members; j += stride) out.push_back(labels[static_cast<size_t>(j)]);
  return out;
}

// The strides to try for a suite of `members`: 1 where every label fits
// the store, else the round ones from the smallest that fits it (the
// caption and the note take two slots) below the member count, and last
// the member count itself (the first member alone): none larger than the
// suite, which would label no other member.
std::vector<int32_t> Strides(int32_t members, bool note) {
  if (members + (note ? 2 : 1) <= kMaxLabels) return {1};
  static constexpr int32_t kRound[] = {2, 3, 4, 5, 10, 20, 25, 50, 100, 200, 250, 500, 1000};
  const int32_t least = (members + kMaxLabels - 3) / (kMaxLabels - 2);
  std::vector<int32_t> out;
  for (const int32_t k : kRound)
    if (k >= least && k < members) out.push_back(k);
  if (out.empty() || out.back() < members) out.push_back(std::max(least, members));
  return out;
}

}  // namespace

bool AddLabel(const LabelRecord& label) {
  LabelStoreRecord& s = LabelStore();
  if (s.LabelCount >= kMaxLabels) {
    WINMSG("Too many labels");
    return false;
  }
  s.Labels[static_cast<size_t>(s.LabelCount)] = label;
  s.Labels[static_cast<size_t>(s.LabelCount)].LabelText.resize(kLabelTextLength, ' ');
  ++s.LabelCount;
  return true;
}

void RemoveLabel(int32_t i) {
  LabelStoreRecord& s = LabelStore();
  if (i < 1 || i > s.LabelCount) return;
  for (int32_t j = i; j < s.LabelCount; ++j) s.Slot(j) = s.Slot(j + 1);
  s.Slot(s.LabelCount) = LabelRecord{};
  --s.LabelCount;
}

int32_t RaiseLabel(int32_t i) {
  LabelStoreRecord& s = LabelStore();
  if (i < 1 || i >= s.LabelCount) return i;
  std::rotate(s.Labels.begin() + (i - 1), s.Labels.begin() + i, s.Labels.begin() + s.LabelCount);
  std::rotate(gNanSaid.begin() + (i - 1), gNanSaid.begin() + i, gNanSaid.begin() + s.LabelCount);
  return s.LabelCount;
}

bool LabelAtItsAnchor(const LabelRecord& l) {
  return std::fabs(l.AnchorY - l.LabelY) < 0.0001f && std::fabs(l.AnchorX - l.LabelX) < 0.0001f;
}

namespace {

// Label i drawn with its box as drawn (DRAWLABEL).
void DrawOneLabel(int32_t i, const LabelBox& b, bool xorMode, GraphFrame& frame) {
  LabelRecord& l = LabelStore().Slot(i);
  // A label whose place a zoom or new axes put off its graph is not drawn:
  // it would cover the other graph or the numbers.
  if (!b.valid) return;
  const bool atAnchor = LabelAtItsAnchor(l);
  const float hText = TextHeight(b, TextUnits(l.LabelText));

  if (xorMode) {
    SETPENCOLOR(7);
    XORON();
    PLOTXY(frame.OriginX, frame.OriginY, -3, frame);
    BOX(b.cx, b.cy, b.Width() / 2.0f, b.Height() / 2.0f, false, frame);
    XOROFF();
  } else {
    std::string text = l.LabelText;
    text.resize(kLabelTextLength, ' ');
    CHR_CHK(text, static_cast<int32_t>(text.size()));
    const int32_t n = INDSTR(text, static_cast<int32_t>(text.size()));
    if (n > 0) {
      int32_t colour = 0;
      GETPENCOLOR(colour);
      XOROFF();
      FILLRECT(b.x1, b.y1, b.x2, b.y2, b.Width(), 15);
      SETPENCOLOR(colour);
      CENTSY(b.cx, b.cy, hText, text, 0.0f, n);
    }
  }
  if (!atAnchor) {
    if (xorMode) XORON();
    const bool right = l.AnchorX > l.LabelX;
    const float edge = right ? b.x2 : b.x1, sign = right ? 1.0f : -1.0f;
    PLOTXY(edge, b.cy, 3, frame);
    PLOTXY(edge + sign * hText / 2.0f, b.cy, 2, frame);
    PLOTXY(PLOFX(l.AnchorX, frame), PLOFY(l.AnchorY, frame), 2, frame);
    if (xorMode) XOROFF();
  }
}

}  // namespace

void DRAWLABELS(int32_t owner, GraphFrame& frame) {
  LabelStoreRecord& s = LabelStore();
  SETPENCOLOR(DisplaySettings().LabelDefaultColour);
  for (int32_t i = 1; i <= s.LabelCount; ++i)
    if (s.Slot(i).LabelOwner == owner) s.Slot(i).LabelSizeY = std::fabs(s.Slot(i).LabelSizeY);
  const std::vector<LabelBox> boxes = LabelsDrawn(owner, frame);
  for (int32_t i = 1; i <= s.LabelCount; ++i) {
    const LabelRecord& l = s.Slot(i);
    if (l.LabelOwner != owner) continue;
    // A member's label in its curve's colour as drawn.
    SETPENCOLOR(l.LabelMember > 0 ? MemberPen(l.LabelColour) : l.LabelColour);
    DrawOneLabel(i, boxes[static_cast<size_t>(i - 1)], false, frame);
  }
}

void DRAWLABEL(int32_t i, bool xorMode, GraphFrame& frame) {
  LabelStoreRecord& s = LabelStore();
  if (i < 1 || i > s.LabelCount) return;
  LabelRecord& l = s.Slot(i);
  l.LabelSizeY = std::fabs(l.LabelSizeY);
  DrawOneLabel(i, DrawnBox(l, frame), xorMode, frame);
}

void TESTLABEL(int32_t& label, float& tolerance, int32_t pointerX, int32_t pointerY, const GraphFrame& frame,
               GraphFrame& frameCopy, bool& anchorPicked, int32_t& handle, int32_t owner) {
  const LabelStoreRecord& s = LabelStore();
  if (!DisplaySettings().LLABELS || s.LabelCount <= 0) return;
  float px = 0.0f, py = 0.0f;
  PointerInches(pointerX, pointerY, px, py);
  px -= frame.OriginX;
  py -= frame.OriginY;
  // The nearest edge, corner or anchor within the tolerance wins; else the
  // body under the pointer (of the label drawn last, which lies on top).
  int32_t near = 0, nearMode = 0, body = 0;
  bool nearAnchor = false;
  float best = tolerance;
  const std::vector<LabelBox> drawn = LabelsDrawn(owner, frame);
  for (int32_t i = 1; i <= s.LabelCount; ++i) {
    const LabelRecord& l = s.Slot(i);
    if (l.LabelOwner != owner) continue;
    bool& said = gNanSaid[static_cast<size_t>(i - 1)];
    if (std::isnan(l.LabelX) || std::isnan(l.LabelY) || !PlottedBox(l, frame).valid) {
      if (!said) WINMSG(std::isnan(l.LabelX) || std::isnan(l.LabelY) ? "nan in testlab 1" : "nan in testlab 2");
      said = true;
      continue;
    }
    said = false;
    const LabelBox& b = drawn[static_cast<size_t>(i - 1)];
    if (!b.valid) continue;  // not drawn, so not picked
    // Edges and corners within the tolerance, but never deeper than a
    // quarter of the box: a small label keeps its middle for moving it.
    const float t = std::min(tolerance, 0.25f * std::min(b.Width(), b.Height()));
    const float dl = std::fabs(px - b.x1), dr = std::fabs(px - b.x2), db = std::fabs(py - b.y1),
                dt = std::fabs(py - b.y2);
    const float dx = std::min(dl, dr), dy = std::min(db, dt);
    const bool alongX = px > b.x1 - t && px < b.x2 + t, alongY = py > b.y1 - t && py < b.y2 + t;
    auto offer = [&](float d, int32_t mode) {
      if (d < best) {
        best = d;
        near = i;
        nearMode = mode;
        nearAnchor = false;
      }
    };
    if (dx < t && dy < t) {
      // A corner: 1 where its two sides lie the same way from the centre.
      int32_t mode = (dl < dr) == (db < dt) ? 1 : -1;
      if (frame.YStep < 0.0f) mode = -mode;
      offer(std::hypot(dx, dy), mode);
    } else if (dx < t && alongY) {
      offer(dx, 2);
    } else if (dy < t && alongX) {
      offer(dy, -2);
    } else if (px > b.x1 && px < b.x2 && py > b.y1 && py < b.y2) {
      body = i;
    }
    if (!LabelAtItsAnchor(l)) {
      const float da = Distance(px, py, PLOFX(l.AnchorX, frame), PLOFY(l.AnchorY, frame));
      if (da < best) {
        best = da;
        near = i;
        nearMode = 0;
        nearAnchor = true;
      }
    }
  }
  if (near != 0) {
    tolerance = best;
    label = near;
    handle = nearMode;
    anchorPicked = nearAnchor;
    frameCopy = frame;
  } else if (body != 0) {
    label = body;
    handle = 0;
    anchorPicked = false;
    frameCopy = frame;
  }
}

LabelRoomBox LabelRoom(const GraphFrame& frame) {
  const LabelRoomBox f = FrameBox(frame);
  const float line = 0.5f * static_cast<float>(std::clamp(DisplaySettings().LineWidth, kMinLineWidth, kMaxLineWidth)) /
                     kScreenPixelsPerInch;
  const float clear = kEdgeClear + line;
  // The frame's ticks point inwards from its top and right edges, as long
  // as its numbers are high.
  const float tick = AxisNumberHeight(frame);
  return {f.x1 + clear, f.x2 - clear - tick, f.y1 + clear, f.y2 - clear - tick};
}

bool LabelBoxDrawn(const LabelRecord& label, const GraphFrame& frame, std::array<float, 4>& box) {
  const LabelBox b = DrawnBox(label, frame);
  if (!b.valid) return false;
  box = {b.x1, b.x2, b.y1, b.y2};
  return true;
}

LabelBoxesShown LabelsShown(int32_t owner, const GraphFrame& frame) {
  const std::vector<LabelBox> drawn = LabelsDrawn(owner, frame);
  LabelBoxesShown out(drawn.size(), std::array<float, 4>{});
  for (size_t k = 0; k < drawn.size(); ++k)
    if (drawn[k].valid) out[k] = {drawn[k].x1, drawn[k].x2, drawn[k].y1, drawn[k].y2};
  return out;
}

void MoveLabelTo(LabelRecord& l, float pageX, float pageY, const GraphFrame& frame, const LabelBoxesShown* shown) {
  const LabelBox paper = PlottedBox(l, frame);
  LabelBox b = DrawnBox(l, frame);
  if (!b.valid) b = paper;
  const LabelRoomBox room = LabelRoom(frame);
  if (!b.valid || !RoomUsable(room) || !std::isfinite(pageX) || !std::isfinite(pageY)) return;
  // The centre of the box as drawn follows the pointer; the box stops at
  // the room's sides (a box larger than the room is cut to it, on paper
  // by as much).
  // Whether the user put it on another label is judged on the box the page
  // showed when the drag began, at the pointer (an earlier step may have
  // taken it off its group, and the screen draw it at another size).
  const float w = b.Width(), h = b.Height();
  const float px = pageX - frame.OriginX, py = pageY - frame.OriginY;
  auto centreAt = [&](LabelBox& box) {
    const float bw = box.Width(), bh = box.Height();
    box = {px - bw / 2.0f, px + bw / 2.0f, py - bh / 2.0f, py + bh / 2.0f, px, py, true};
    FitExtent(box.x1, box.x2, box.cx, room.x1, room.x2);
    FitExtent(box.y1, box.y2, box.cy, room.y1, room.y2);
  };
  LabelBox asked = ShownBox(l, shown, b);
  centreAt(b);
  centreAt(asked);
  const float kx = w > 0.0f ? b.Width() / w : 1.0f, ky = h > 0.0f ? b.Height() / h : 1.0f;
  StorePaperBoxDrawnAt(l, b, asked, kx * paper.Width(), ky * paper.Height(), frame, shown);
}

void MoveAnchorTo(LabelRecord& l, float pageX, float pageY, const GraphFrame& frame) {
  const LabelRoomBox f = FrameBox(frame);
  if (!RoomUsable(f) || !std::isfinite(pageX) || !std::isfinite(pageY)) return;
  const float ax = std::clamp(pageX - frame.OriginX, f.x1, f.x2);
  const float ay = std::clamp(pageY - frame.OriginY, f.y1, f.y2);
  l.AnchorX = XOFPL(ax + frame.OriginX, frame);
  l.AnchorY = YOFPL(ay + frame.OriginY, frame);
}

float LabelTextMinimum(const GraphFrame& frame) {
  // As tall as the taller numbers of the two axes on the page: the labels
  // are sized for the printed page, and a screen too small to read them at
  // that size draws them larger (DrawnBox).
  return std::max(AxisNumberPageTextHeight(frame, true), AxisNumberPageTextHeight(frame, false));
}

void SizeLabelTo(LabelRecord& l, int32_t handle, std::array<int32_t, 2> sides, float gx, float gy,
                 const GraphFrame& frame, const LabelBoxesShown* shown) {
  const bool sizeX = handle == 1 || handle == -1 || handle == 2;
  const bool sizeY = handle == 1 || handle == -1 || handle == -2;
  ScreenMap m;
  LabelBox b = DrawnBox(l, frame, &m);
  const LabelBox was = b;
  const LabelRoomBox room = LabelRoom(frame);
  if (!b.valid) return;
  // The box the user asks for: the one the page showed when the drag began
  // with the picked edges where the pointer is (an earlier step of the drag
  // may have drawn the box elsewhere, where the screen grew it with another
  // group). It says whether the user put the label on another.
  LabelBox asked = ShownBox(l, shown, b);
  // Never smaller than its text at a legible height (on the screen, the
  // height the screen draws it at, so that it is drawn as sized), nor
  // than it is drawn where that is smaller (drawn smaller beside its
  // neighbours): a box made smaller never jumps larger, onto them.
  const float text = LegibleTextHeight(LabelTextMinimum(frame));
  const float wMin = std::min((kCharWidth * TextUnits(l.LabelText) + kBoxPad) * text, b.Width());
  const float hMin = std::min(kBoxHeight * text, b.Height());
  // The picked edge follows the pointer, the opposite edge stays where it
  // is, and the box stays within the room: it never covers the frame's
  // line or ticks, nor passes an edge.
  auto follow = [](float& lo, float& hi, int32_t side, float p, float a, float z, float least) {
    if (!std::isfinite(p) || z - a < least) return;
    if (side > 0) {
      hi = std::clamp(std::max(p, lo + least), a, z);
      lo = std::max(a, std::min(lo, hi - least));
    } else {
      lo = std::clamp(std::min(p, hi - least), a, z);
      hi = std::min(z, std::max(hi, lo + least));
    }
  };
  for (LabelBox* box : {&b, &asked}) {
    if (sizeX) follow(box->x1, box->x2, sides[0], PLOFX(gx, frame), room.x1, room.x2, wMin);
    if (sizeY) follow(box->y1, box->y2, sides[1], PLOFY(gy, frame), room.y1, room.y2, hMin);
  }
  b.cx = (b.x1 + b.x2) / 2.0f;
  b.cy = (b.y1 + b.y2) / 2.0f;
  // The box as drawn is what the user sized: an axis not sized keeps what
  // the drawing showed of it. On paper the edges the user moved move as
  // far as the screen's growth draws them moved, the others stay (and what
  // the user sized is the label's own size). Where the screen draws its
  // text at the floor, before and after, the user did not size the text:
  // on paper the box keeps the text the label printed with. That is
  // measured where the printed page draws the graph, at its own place,
  // which a small window's margins stretch unlike the frame drawn here (a
  // box whose text filled its width on paper may have height to spare):
  // first the box sized so, then made as much smaller about its middle as
  // its printed text asks. Unless the user put it on another label, it is
  // then kept clear of the others on paper.
  const float units = TextUnits(l.LabelText), floor = ScreenTextFloor();
  const float drawnText = TextHeight(b, units), own = TextHeight(PlottedBox(l, frame), units);
  const bool atFloor = floor > 0.0f && drawnText <= floor * 1.001f && own < floor;
  GraphFrame printed = frame;
  PlaceFrame(printed, kCurveGraphPlace);
  const float before = TextHeight(PlottedBox(l, printed), units);
  const bool putOnAnother = PutOnAnother(l, asked, frame, shown);
  l.LabelShrink = 1.0f;
  LabelBox p = PlottedBox(l, frame);
  const float g = m.g > 0.0f ? m.g : 1.0f;
  p.x1 += (b.x1 - was.x1) / g;
  p.x2 += (b.x2 - was.x2) / g;
  p.y1 += (b.y1 - was.y1) / g;
  p.y2 += (b.y2 - was.y2) / g;
  StoreBox(l, p, frame);
  // A label alone (also one the sizing took off its group) grows from its
  // own corner, which its new size may change: its paper box is found in a
  // few steps, each the box the screen's growth as it then stands draws as
  // sized.
  for (int32_t step = 0; step < 6; ++step) {
    const LabelBox d = DrawnBox(l, frame, &m);
    constexpr float e = 1.0e-4f;
    if (!d.valid || m.members > 1 || !(m.g > 0.0f) ||
        (std::fabs(d.x1 - b.x1) < e && std::fabs(d.x2 - b.x2) < e && std::fabs(d.y1 - b.y1) < e &&
         std::fabs(d.y2 - b.y2) < e))
      break;
    p = m.Inverse(b);
    StoreBox(l, p, frame);
  }
  if (atFloor) {
    const float after = TextHeight(PlottedBox(l, printed), units);
    // (made no larger than the user sized it: a box made narrower prints
    // its text smaller)
    const float keep = std::min(after > 0.0f ? before / after : 1.0f, 1.0f);
    if (std::isfinite(keep) && keep > 0.0f && std::fabs(keep - 1.0f) > 1.0e-4f) {
      const float cx = (p.x1 + p.x2) / 2.0f, cy = (p.y1 + p.y2) / 2.0f;
      const float hw = keep * p.Width() / 2.0f, hh = keep * p.Height() / 2.0f;
      StoreBox(l, {cx - hw, cx + hw, cy - hh, cy + hh, cx, cy, true}, frame);
    }
  }
  if (!putOnAnother) KeepOffTheOthers(l, frame);
}

std::array<int32_t, 2> LabelSidesAt(const LabelRecord& l, float pageX, float pageY, const GraphFrame& frame) {
  LabelBox b = DrawnBox(l, frame);
  if (!b.valid) b = PlottedBox(l, frame);
  return {pageX - frame.OriginX >= b.cx ? 1 : -1, pageY - frame.OriginY >= b.cy ? 1 : -1};
}

SuitePlacement PlaceSuiteLabels(std::span<const SuiteLabel> labels, int32_t corner, const GraphFrame& frame,
                                std::span<const PlottedCurve> curves, std::string_view note) {
  LabelStoreRecord& store = LabelStore();
  store.LabelCount = 0;
  SuitePlacement out;
  out.corner = corner;
  if (labels.empty()) return out;
  corner = corner >= 1 && corner <= 4 ? corner : 1;
  const LabelRoomBox room = LabelRoom(frame);
  const float smallest = LabelTextMinimum(frame), legible = ScreenTextFloor();
  const CurveMap map(room, curves);
  // A screen too small to read the text at its page height draws the block
  // larger from its corner (DrawnBox): each test is made on the block as it
  // is drawn, the paper layout fitting the room shrunk by as much.
  bool asDrawn = true;
  auto growth = [&](float text) { return asDrawn && legible > text ? legible / text : 1.0f; };
  // How much larger than on paper the screen draws a block: as much as its
  // text needs to read, no more than the room holds (GrowForTheScreen).
  auto drawnGrowth = [&](const Layout& layout) {
    float g = legible > layout.text ? legible / layout.text : 1.0f;
    if (layout.width > 0.0f) g = std::min(g, room.Width() / layout.width);
    if (layout.Height() > 0.0f) g = std::min(g, room.Height() / layout.Height());
    return std::max(g, 1.0f);
  };

  // The block and where it is drawn, once chosen.
  std::vector<SuiteLabel> chosenLabels;
  Layout chosen;
  Place where;
  float chosenGrowth = 1.0f;
  int64_t fewest = INT64_MAX;
  // The layouts of a stride's block that fit the room as drawn (or, with
  // asDrawn false, on paper), the larger text first and then the fewer
  // columns, each at its clearest place as the screen draws it; the best of
  // them is taken where it is better than the one chosen (and `taken` says
  // so). Whether any fits. A free place is taken with the larger text where
  // it has one; else the smaller text may cover less.
  auto tryStride = [&](int32_t stride, bool freeOnly, bool& taken) {
    size_t heads = 1;
    const std::vector<SuiteLabel> subset = EveryKth(labels, stride, note, heads);
    const size_t values = subset.size() - heads;
    bool fits = false;
    taken = false;
    for (const float text : {1.15f * smallest, smallest}) {
      const float grow = growth(text);
      int32_t lastPerColumn = -1;
      for (size_t c = 1; c <= std::max<size_t>(values, 1); ++c) {
        const int32_t perColumn = static_cast<int32_t>(values == 0 ? 1 : (values + c - 1) / c);
        if (perColumn == lastPerColumn) continue;
        lastPerColumn = perColumn;
        const Layout layout = LayOut(subset, heads, text, room.Width() / grow, room.Height() / grow, perColumn);
        if (layout.placed != subset.size()) continue;
        Place p;
        int64_t covered = 0;
        const float drawn = drawnGrowth(layout);
        if (!ClearestPlace(map, room, Grown(layout, drawn), corner, freeOnly, p, covered)) continue;
        fits = true;
        // (on a tie the smaller stride keeps its place: more labels)
        if (covered > fewest ||
            (covered == fewest && fewest != INT64_MAX && (out.stride < stride || NoBetter(p, where, corner))))
          continue;
        chosen = layout;
        chosenLabels = subset;
        chosenGrowth = drawn;
        where = p;
        fewest = covered;
        taken = true;
        out.stride = stride;
      }
      if (taken && freeOnly) break;
    }
    return fits;
  };
  // The smallest stride that leaves a free place as drawn; where none
  // does, the stride and place together whose block, as the screen draws
  // it, lies over the least of the curves of any stride's block (fewer
  // labels rather than hidden curves; the smaller stride where they hide as
  // much): each stride's block as drawn where it fits the room so, else as
  // laid out on paper and drawn no larger than the room allows
  // (GrowForTheScreen).
  const std::vector<int32_t> strides = Strides(static_cast<int32_t>(labels.size()) - 1, !note.empty());
  bool found = false;
  for (size_t k = 0; k < strides.size() && !found; ++k) tryStride(strides[k], true, found);
  for (size_t k = 0; k < strides.size() && !found; ++k) {
    bool taken = false;
    asDrawn = true;
    if (!tryStride(strides[k], false, taken)) {
      asDrawn = false;
      tryStride(strides[k], false, taken);
    }
  }
  found = found || fewest != INT64_MAX;
  if (!found) {
    // A room too small for any on paper: the largest stride's block as far
    // as it fits, in the corner asked for.
    size_t heads = 1;
    chosenLabels = EveryKth(labels, strides.back(), note, heads);
    out.stride = strides.back();
    chosen = LayOut(chosenLabels, heads, smallest, room.Width(), room.Height(), INT32_MAX);
    chosenGrowth = drawnGrowth(chosen);
    where = CornerPlace(room, Grown(chosen, chosenGrowth), corner);
  }
  // The block on paper, in the corner of its place as drawn: the screen
  // grows it from there (GrowForTheScreen) to the place found.
  const float grow = chosenGrowth;
  if (where.corner == 3 || where.corner == 4) where.left += (grow - 1.0f) * chosen.width;
  if (where.corner == 1 || where.corner == 4) where.top -= (grow - 1.0f) * chosen.Height();
  out.corner = where.corner;
  const std::vector<LabelBox> boxes =
      BlockBoxes(chosen, where.left, where.top, where.corner == 3 || where.corner == 4);
  for (size_t j = 0; j < chosen.placed; ++j) {
    LabelRecord l;
    l.LabelType = DisplaySettings().LabelType;
    l.LabelMember = chosenLabels[j].member;
    l.LabelOwner = DisplaySettings().LabelPageOwner;
    l.LabelColour = chosenLabels[j].colour;
    StoreBox(l, boxes[j], frame);
    l.AnchorX = l.LabelX;
    l.AnchorY = l.LabelY;
    l.LabelText = chosenLabels[j].text;
    l.LabelText.resize(kLabelTextLength, ' ');
    store.Labels[static_cast<size_t>(store.LabelCount++)] = l;
  }
  out.leftOut = static_cast<int32_t>(chosenLabels.size() - chosen.placed);
  return out;
}

std::string OrdinalText(int32_t k) {
  const int32_t tens = k % 100, last = k % 10;
  const char* suffix = (tens >= 11 && tens <= 13) ? "th" : last == 1 ? "st" : last == 2 ? "nd" : last == 3 ? "rd" : "th";
  return std::to_string(k) + suffix;
}

void KeepLabelSizesOnPage(int32_t owner, const GraphFrame& before, const GraphFrame& after) {
  LabelStoreRecord& s = LabelStore();
  // Each label as it stood on `before`, its own size there (inches) and
  // its place on `after`.
  struct Kept {
    LabelRecord* label;
    LabelBox was;
    float w, h, cx, cy;
  };
  std::vector<Kept> kept;
  for (int32_t i = 1; i <= s.LabelCount; ++i) {
    LabelRecord& l = s.Slot(i);
    if (l.LabelOwner != owner) continue;
    const LabelBox was = PlottedBox(l, before);
    const float cx = PLOFX(l.LabelX, after), cy = PLOFY(l.LabelY, after);
    if (!was.valid || !std::isfinite(cx) || !std::isfinite(cy)) continue;
    const float shrink = l.LabelShrink > 0.0f && l.LabelShrink <= 1.0f ? l.LabelShrink : 1.0f;
    kept.push_back({&l, was, was.Width() / shrink, was.Height() / shrink, cx, cy});
  }
  // Two labels apart on `before` stay apart: where their places came closer
  // than their boxes, both are drawn smaller about their places, by as much
  // as the nearer way between them needs; labels that lay over one another
  // (the user put one there) are left so.
  std::vector<float> shrink(kept.size(), 1.0f);
  for (size_t a = 0; a < kept.size(); ++a)
    for (size_t b = a + 1; b < kept.size(); ++b) {
      if (Overlapping(kept[a].was, kept[b].was)) continue;
      const float k = ApartFactor(kept[a].cx - kept[b].cx, kept[a].w + kept[b].w, kept[a].cy - kept[b].cy,
                                  kept[a].h + kept[b].h);
      if (!(k < 1.0f)) continue;
      shrink[a] = std::min(shrink[a], k);
      shrink[b] = std::min(shrink[b], k);
    }
  constexpr float kLeastShrink = 1.0e-3f;
  for (size_t a = 0; a < kept.size(); ++a) {
    LabelRecord& l = *kept[a].label;
    const float k = std::max(shrink[a], kLeastShrink);
    const float sx = SizeOfInches(k * kept[a].w, after.XLog, after.XDivLength, after.XScale);
    const float sy = SizeOfInches(k * kept[a].h, after.YLog, after.YDivLength, after.YScale);
    if (!std::isfinite(sx) || !(sx > 0.0f) || !std::isfinite(sy) || !(sy > 0.0f)) continue;
    l.LabelSizeX = sx;
    l.LabelSizeY = sy;
    l.LabelShrink = k;
  }
}

// ---------------------------------------------------------------- not called

namespace {

// Sizes for a new label of `owner`: the previous slot's, or for the first
// label a share of the frame's steps; then those of the lowest-numbered
// earlier label of the owner whose two sizes are both set.
void NewLabelSizes(int32_t owner, const GraphFrame& frame, LabelRecord& l) {
  const LabelStoreRecord& s = LabelStore();
  if (s.LabelCount >= 1) {
    l.LabelSizeX = s.Slot(s.LabelCount).LabelSizeX;
    l.LabelSizeY = s.Slot(s.LabelCount).LabelSizeY;
  } else {
    l.LabelSizeX = 0.75f * std::fabs(frame.XStep);
    l.LabelSizeY = 0.2f * std::fabs(frame.YStep);
  }
  for (int32_t j = s.LabelCount; j >= 1; --j) {
    const LabelRecord& e = s.Slot(j);
    if (e.LabelOwner == owner && e.LabelSizeX != 0.0f && e.LabelSizeY != 0.0f) {
      l.LabelSizeX = e.LabelSizeX;
      l.LabelSizeY = e.LabelSizeY;
    }
  }
}

}  // namespace

void MANVLABEL(int32_t owner, float value, int32_t pointerX, int32_t pointerY, const GraphFrame& frame,
               std::string_view unit) {
  float px = 0.0f, py = 0.0f;
  PointerInches(pointerX, pointerY, px, py);
  LabelRecord l;
  l.LabelType = 1;
  l.LabelOwner = owner;
  l.LabelColour = DisplaySettings().LabelDefaultColour;
  l.LabelX = l.AnchorX = XOFPL(px, frame);
  l.LabelY = l.AnchorY = YOFPL(py, frame);
  NewLabelSizes(owner, frame, l);
  std::string t(7, ' ');
  RecordWrite(std::span<char>(t), "(F7.0)", {value});
  const size_t point = t.find('.');
  const std::string number = point == std::string::npos ? t : t.substr(0, point);
  l.LabelText = number + (unit == "(ft)    " ? " ft/S" : " m/S");
  AddLabel(l);
}

void MANDLABL(int32_t owner, int32_t pointerX, int32_t pointerY, float value, const GraphFrame& frame) {
  float px = 0.0f, py = 0.0f;
  PointerInches(pointerX, pointerY, px, py);
  LabelRecord l;
  l.LabelType = 2;
  l.LabelOwner = owner;
  l.LabelColour = DisplaySettings().LabelDefaultColour;
  l.LabelX = l.AnchorX = value;
  l.LabelY = l.AnchorY = YOFPL(py, frame);
  NewLabelSizes(owner, frame, l);
  std::string t(5, ' ');
  RecordWrite(std::span<char>(t), "(F5.1)", {value});
  l.LabelText = t;
  AddLabel(l);
}

void CLEARLABELS(int32_t owner) {
  for (int32_t i = LabelStore().LabelCount; i >= 1; --i)
    if (LabelStore().Slot(i).LabelOwner == owner) RemoveLabel(i);
}

void DELETELABEL(int32_t& label) {
  if (label >= 1 && label <= LabelStore().LabelCount) {
    RemoveLabel(label);
    label = 0;
  }
}

void SCALELABELSIZE(float LabelRecord::*field, float factor) {
  LabelStoreRecord& s = LabelStore();
  for (int32_t i = 1; i <= s.LabelCount; ++i) s.Slot(i).*field *= factor;
}

void INCLABELSIZE(float LabelRecord::*field, float amount) {
  LabelStoreRecord& s = LabelStore();
  for (int32_t i = 1; i <= s.LabelCount; ++i) s.Slot(i).*field += amount;
}
