#include "app/SuiteLabelPlacement.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

#include "app/LabelFitMemory.h"
#include "app/PageLayout.h"

namespace {

// The block's text stands a step taller than the axis numbers where the
// room holds it so, that a label does not read as one of the axis's
// numbers; else as tall as they are.
constexpr float kBlockTextOverNumbers = 1.15f;
// A block the room holds at no legible height is tried this much smaller
// at a time, down to kLeastBlockText (inches: nothing of smaller text
// shows on any drawable).
constexpr float kShrinkStep = 0.97f;
constexpr float kLeastBlockText = 1.0e-3f;
// A block's places are tried this far apart (inches): about a pixel of the
// window at its default size.
constexpr float kPlaceStep = CurveMap::kCell;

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

// The place of a block where its boxes lie over the fewest cells of curves
// and, among those, nearest a corner of the room (`asked` first), none of
// its boxes over one of `texts`; with freeOnly, only a place where no
// curve runs under any of its boxes. False when the block does not fit the
// room, or with freeOnly when no place is free.
bool ClearestPlace(const CurveMap& map, const LabelRoomBox& r, const BlockLayout& block, int32_t asked, bool freeOnly,
                   std::span<const LabelBox> texts, Place& best, int64_t& covered) {
  const float w = block.width, h = block.Height();
  if (block.placed == 0 || !(w <= r.Width() + 1.0e-4f) || !(h <= r.Height() + 1.0e-4f)) return false;
  auto positions = [](float lo, float span) {
    std::vector<float> v;
    const int32_t n = static_cast<int32_t>(std::floor(std::max(0.0f, span) / kPlaceStep));
    for (int32_t i = 0; i <= n; ++i) v.push_back(lo + static_cast<float>(i) * kPlaceStep);
    v.push_back(lo + std::max(0.0f, span));  // flush with the far side
    return v;
  };
  const std::vector<float> lefts = positions(r.x1, r.Width() - w);
  const std::vector<float> bottoms = positions(r.y1, r.Height() - h);
  // The boxes of the block with its top left corner at (0, 0), its columns
  // flush with its left side, and with its right (a block at the right).
  const std::vector<LabelBox> flushLeft = BlockBoxes(block, 0.0f, 0.0f, false);
  const std::vector<LabelBox> flushRight = BlockBoxes(block, 0.0f, 0.0f, true);
  // The texts that reach into the room.
  std::vector<LabelBox> near;
  for (const LabelBox& t : texts)
    if (t.valid && t.x1 < r.x2 && r.x1 < t.x2 && t.y1 < r.y2 && r.y1 < t.y2) near.push_back(t);
  auto onAText = [&](const std::vector<LabelBox>& boxes, float dx, float dy) {
    for (const LabelBox& x : boxes)
      for (const LabelBox& t : near)
        if (Overlapping({x.x1 + dx, x.x2 + dx, x.y1 + dy, x.y2 + dy, true}, t)) return true;
    return false;
  };
  bool found = false;
  int64_t fewest = freeOnly ? 0 : INT64_MAX;
  for (const float b : bottoms)
    for (const float l : lefts) {
      const Place p = PlaceOf(r, l, b + h, w, h);
      if (found && NoBetter(p, best, asked) && fewest == 0) continue;
      const std::vector<LabelBox>& boxes = p.corner == 3 || p.corner == 4 ? flushRight : flushLeft;
      int64_t n = 0;
      for (const LabelBox& x : boxes) {
        n += map.Under(l + x.x1, l + x.x2, b + h + x.y1, b + h + x.y2);
        if (n > fewest) break;
      }
      if (n > fewest || (found && n == fewest && NoBetter(p, best, asked))) continue;
      if (!near.empty() && onAText(boxes, l, b + h)) continue;
      best = p;
      fewest = n;
      found = true;
    }
  covered = fewest;
  return found;
}

// The place of a block in a corner of the room.
Place CornerPlace(const LabelRoomBox& r, const BlockLayout& layout, int32_t corner) {
  const bool left = corner == 1 || corner == 2, top = corner == 2 || corner == 3;
  const float x = left ? r.x1 : r.x2 - layout.width;
  const float y = top ? r.y2 : r.y1 + layout.Height();
  return {x, y, corner, 0.0f};
}

// Every layout of a block that places all its labels within the room at
// one text height: from one column to one row per column, each column
// count giving another number of rows once.
std::vector<BlockLayout> WholeLayouts(std::span<const SuiteLabel> subset, size_t heads, float text,
                                      const LabelRoomBox& room) {
  std::vector<BlockLayout> out;
  const size_t values = subset.size() - heads;
  int32_t lastPerColumn = -1;
  for (size_t c = 1; c <= std::max<size_t>(values, 1); ++c) {
    const int32_t perColumn = static_cast<int32_t>(values == 0 ? 1 : (values + c - 1) / c);
    if (perColumn == lastPerColumn) continue;
    lastPerColumn = perColumn;
    BlockLayout layout = LayOutBlock(subset, heads, text, room.Width(), room.Height(), perColumn);
    if (layout.placed == subset.size()) out.push_back(std::move(layout));
  }
  return out;
}

}  // namespace

std::string OrdinalText(int32_t k) {
  const int32_t tens = k % 100, last = k % 10;
  const char* suffix = (tens >= 11 && tens <= 13) ? "th" : last == 1 ? "st" : last == 2 ? "nd" : last == 3 ? "rd" : "th";
  return std::to_string(k) + suffix;
}

std::vector<int32_t> Strides(int32_t members, bool note) {
  if (members + (note ? 2 : 1) <= kMaxLabels) return {1};
  static constexpr int32_t kRound[] = {2, 3, 4, 5, 10, 20, 25, 50, 100, 200, 250, 500, 1000};
  const int32_t least = (members + kMaxLabels - 3) / (kMaxLabels - 2);
  std::vector<int32_t> out;
  for (const int32_t k : kRound)
    if (k >= least && k < members) out.push_back(k);
  out.push_back(members);
  return out;
}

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

CurveMap::CurveMap(const LabelRoomBox& room, std::span<const PlottedCurve> curves, float cellX, float cellY,
                   float clear)
    : room_(room), cellX_(cellX), cellY_(cellY) {
  if (!RoomUsable(room) || !(cellX > 0.0f) || !(cellY > 0.0f)) return;
  nx_ = std::max(1, static_cast<int32_t>(std::ceil(room.Width() / cellX)));
  ny_ = std::max(1, static_cast<int32_t>(std::ceil(room.Height() / cellY)));
  const size_t nx = static_cast<size_t>(nx_);
  std::vector<uint8_t> marked(nx * static_cast<size_t>(ny_), 0);
  const float ex1 = room.x1 - clear, ex2 = room.x2 + clear;
  const float ey1 = room.y1 - clear, ey2 = room.y2 + clear;
  auto mark = [&](float x, float y) {
    const int32_t i1 = std::max(0, static_cast<int32_t>(std::floor((x - clear - room.x1) / cellX)));
    const int32_t i2 = std::min(nx_ - 1, static_cast<int32_t>(std::floor((x + clear - room.x1) / cellX)));
    const int32_t j1 = std::max(0, static_cast<int32_t>(std::floor((y - clear - room.y1) / cellY)));
    const int32_t j2 = std::min(ny_ - 1, static_cast<int32_t>(std::floor((y + clear - room.y1) / cellY)));
    for (int32_t j = j1; j <= j2; ++j)
      for (int32_t i = i1; i <= i2; ++i) marked[static_cast<size_t>(j) * nx + static_cast<size_t>(i)] = 1;
  };
  const float sampling = 0.5f * std::min(cellX, cellY);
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
      const int32_t steps = 1 + static_cast<int32_t>(std::ceil(length / sampling));
      for (int32_t s = 0; s <= steps; ++s) {
        const float t = static_cast<float>(s) / static_cast<float>(steps);
        mark(ax + t * (bx - ax), ay + t * (by - ay));
      }
    }
  }
  sums_.assign((nx + 1) * static_cast<size_t>(ny_ + 1), 0);
  for (int32_t j = 0; j < ny_; ++j)
    for (int32_t i = 0; i < nx_; ++i)
      Sum(i + 1, j + 1) = Sum(i, j + 1) + Sum(i + 1, j) - Sum(i, j) + marked[static_cast<size_t>(j) * nx + static_cast<size_t>(i)];
}

int64_t CurveMap::Under(float x1, float x2, float y1, float y2) const {
  if (sums_.empty()) return 0;
  auto cell = [](float v, float origin, float size, int32_t n, bool up) {
    const float c = (v - origin) / size;
    const float e = up ? std::ceil(c - 1.0e-3f) : std::floor(c + 1.0e-3f);
    return std::clamp(static_cast<int32_t>(std::clamp(e, -1.0f, static_cast<float>(n) + 1.0f)), 0, n);
  };
  const int32_t i1 = cell(x1, room_.x1, cellX_, nx_, false), i2 = cell(x2, room_.x1, cellX_, nx_, true);
  const int32_t j1 = cell(y1, room_.y1, cellY_, ny_, false), j2 = cell(y2, room_.y1, cellY_, ny_, true);
  if (i2 <= i1 || j2 <= j1) return 0;
  return Sum(i2, j2) - Sum(i1, j2) - Sum(i2, j1) + Sum(i1, j1);
}

int64_t& CurveMap::Sum(int32_t i, int32_t j) {
  return sums_[static_cast<size_t>(j) * static_cast<size_t>(nx_ + 1) + static_cast<size_t>(i)];
}
int64_t CurveMap::Sum(int32_t i, int32_t j) const {
  return sums_[static_cast<size_t>(j) * static_cast<size_t>(nx_ + 1) + static_cast<size_t>(i)];
}

float BlockLayout::Height() const { return static_cast<float>(rows) * kBoxHeight * text; }

BlockLayout LayOutBlock(std::span<const SuiteLabel> labels, size_t heads, float text, float W, float H,
                        int32_t perColumn) {
  BlockLayout out;
  out.text = text;
  out.heads = heads;
  const float pitch = kBoxHeight * text;
  const int32_t rows = static_cast<int32_t>(std::floor(H / pitch + 1.0e-4f));
  const size_t n = std::min(labels.size(), static_cast<size_t>(kMaxLabels));
  if (rows < 1 || !(W > 0.0f) || n == 0) return out;
  out.slots.resize(n);
  auto width = [text](const SuiteLabel& l) { return BoxWidthFor(TextUnits(l.text), text); };
  for (size_t j = 0; j < std::min(heads, n); ++j) {
    const float w = width(labels[j]);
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
      float columnWidth = 0.0f;
      for (size_t j = first; j < last; ++j) columnWidth = std::max(columnWidth, width(labels[j]));
      if (columnLeft + columnWidth > W) break;
      for (size_t j = first; j < last; ++j)
        out.slots[j] = {static_cast<int32_t>(heads + j - first), columnLeft, columnWidth};
      out.placed = last;
      out.rows = std::max(out.rows, static_cast<int32_t>(heads + last - first));
      out.width = std::max(out.width, columnLeft + columnWidth);
      columnLeft += columnWidth;
      out.columns = columnLeft;
    }
  }
  // The headings span the block.
  for (size_t j = 0; j < std::min(heads, out.placed); ++j) out.slots[j].width = out.width;
  return out;
}

std::vector<LabelBox> BlockBoxes(const BlockLayout& layout, float left, float top, bool flushRight) {
  const float pitch = kBoxHeight * layout.text;
  const float columnsLeft = flushRight ? left + layout.width - layout.columns : left;
  std::vector<LabelBox> boxes(layout.placed);
  for (size_t j = 0; j < layout.placed; ++j) {
    const BlockLayout::Slot& p = layout.slots[j];
    LabelBox& b = boxes[j];
    b.x1 = (j < layout.heads ? left : columnsLeft) + p.left;
    b.x2 = b.x1 + p.width;
    b.y2 = top - static_cast<float>(p.row) * pitch;
    b.y1 = b.y2 - pitch;
    b.valid = true;
  }
  return boxes;
}

PlacedBlock PlaceBlock(std::span<const SuiteLabel> labels, std::string_view note, int32_t corner,
                       const LabelRoomBox& room, float pageText, float least, const CurveMap& map,
                       std::span<const LabelBox> texts) {
  PlacedBlock out;
  out.placement.corner = corner;
  if (labels.empty()) return out;
  corner = corner >= 1 && corner <= 4 ? corner : 1;
  // The text heights on the page, the taller first, and as the drawable
  // draws them.
  const float pageTexts[] = {kBlockTextOverNumbers * pageText, pageText};
  auto drawn = [least](float page) { return std::max(page, least); };

  // The block chosen: its labels, layout, place, the curves' cells it
  // covers, and its text on the page.
  struct Choice {
    std::vector<SuiteLabel> labels;
    BlockLayout layout;
    Place place;
    int64_t covered = INT64_MAX;
    int32_t stride = 0;
    float page = 0.0f;
  } chosen;
  // Each layout of the stride's block at one height, at its clearest
  // place; the best taken where it is better than the one chosen
  // (fewer cells covered; as many at the same stride and a better place).
  // Whether any fits.
  auto tryHeight = [&](int32_t stride, float page, float text, bool freeOnly) {
    size_t heads = 1;
    std::vector<SuiteLabel> subset = EveryKth(labels, stride, note, heads);
    bool fits = false;
    for (BlockLayout& layout : WholeLayouts(subset, heads, text, room)) {
      Place p;
      int64_t covered = 0;
      if (!ClearestPlace(map, room, layout, corner, freeOnly, texts, p, covered)) continue;
      fits = true;
      if (covered > chosen.covered ||
          (covered == chosen.covered && (chosen.stride < stride || NoBetter(p, chosen.place, corner))))
        continue;
      chosen = {subset, std::move(layout), p, covered, stride, page};
    }
    return fits;
  };
  const std::vector<int32_t> strides = Strides(static_cast<int32_t>(labels.size()) - 1, !note.empty());
  // The smallest stride that leaves a place free of the curves as drawn,
  // the taller text first.
  for (size_t k = 0; k < strides.size() && chosen.covered != 0; ++k)
    for (const float page : pageTexts)
      if (chosen.covered != 0) tryHeight(strides[k], page, drawn(page), true);
  // Else the stride and place whose block lies over the fewest cells of
  // the curves: each stride's block as drawn where the room holds it so,
  // else as large as the room holds it.
  for (size_t k = 0; k < strides.size() && chosen.covered != 0; ++k) {
    bool fits = false;
    for (const float page : pageTexts) fits = tryHeight(strides[k], page, drawn(page), false) || fits;
    for (float text = kShrinkStep * drawn(pageText); !fits && text >= kLeastBlockText; text *= kShrinkStep)
      fits = tryHeight(strides[k], pageText, text, false);
  }
  if (chosen.stride == 0) {
    // A room too small for any block: the largest stride's labels as far
    // as they fit, in the corner asked for.
    size_t heads = 1;
    chosen.labels = EveryKth(labels, strides.back(), note, heads);
    chosen.stride = strides.back();
    chosen.page = pageText;
    chosen.layout = LayOutBlock(chosen.labels, heads, drawn(pageText), room.Width(), room.Height(), INT32_MAX);
    chosen.place = CornerPlace(room, chosen.layout, corner);
  }
  out.placement = {chosen.place.corner, chosen.stride,
                   static_cast<int32_t>(chosen.labels.size() - chosen.layout.placed)};
  out.boxes = BlockBoxes(chosen.layout, chosen.place.left, chosen.place.top,
                         chosen.place.corner == 3 || chosen.place.corner == 4);
  chosen.labels.resize(chosen.layout.placed);
  out.labels = std::move(chosen.labels);
  out.pageScale = chosen.layout.text > 0.0f ? chosen.page / chosen.layout.text : 1.0f;
  return out;
}

SuitePlacement PlaceSuiteLabels(std::span<const SuiteLabel> labels, int32_t corner, const GraphFrame& frame,
                                std::span<const PlottedCurve> curves, std::string_view note) {
  LabelStoreRecord& store = LabelStore();
  store.Clear();
  const LabelRoomBox room = LabelRoom(frame);
  const TextDrawable on = CurrentTextDrawable();
  // On a window the map's cells are its pixels, marked where the curves'
  // lines ink them: the pixel under the line's middle, and as many beside
  // it as a line LineWidth pixels wide takes.
  const bool window = on.widthPixels > 0.0f && on.heightPixels > 0.0f;
  const float pixelX = window ? 10.0f / on.widthPixels : CurveMap::kCell;
  const float pixelY = window ? 8.0f / on.heightPixels : CurveMap::kCell;
  const float line = 0.5f * static_cast<float>(std::clamp(DisplaySettings().LineWidth, kMinLineWidth, kMaxLineWidth) - 1);
  const CurveMap map(room, curves, pixelX, pixelY, window ? line * std::max(pixelX, pixelY) : CurveMap::kClear);
  const std::vector<LabelBox> texts = CurveGraphTextBoxes(frame, on);
  const PlacedBlock block =
      PlaceBlock(labels, note, corner, room, LabelTextMinimum(frame), ScreenTextFloor(), map, texts);
  for (size_t j = 0; j < block.labels.size(); ++j) {
    LabelRecord l;
    l.LabelType = DisplaySettings().LabelType;
    l.LabelMember = block.labels[j].member;
    l.LabelOwner = DisplaySettings().LabelPageOwner;
    l.LabelColour = block.labels[j].colour;
    StoreBox(l, block.boxes[j].Scaled(block.pageScale), frame);
    l.AnchorX = l.LabelX;
    l.AnchorY = l.LabelY;
    l.LabelText = block.labels[j].text;
    store.Add(l);
  }
  SuitePlacement out = block.placement;
  if (labels.empty()) out.corner = corner;
  return out;
}
