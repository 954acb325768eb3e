#include "app/LabelFit.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <utility>

namespace {

// A factor is found to within this much: a thousandth of a pixel for a
// label a thousand pixels wide.
constexpr float kFactorTolerance = 1.0e-6f;

// A box the fit takes: valid, finite (its sizes and centre too) and not
// inverted.
bool Usable(const LabelBox& b) {
  return b.valid && std::isfinite(b.x1) && std::isfinite(b.x2) && std::isfinite(b.y1) && std::isfinite(b.y2) &&
         b.x1 <= b.x2 && b.y1 <= b.y2 && std::isfinite(b.Width()) && std::isfinite(b.Height()) &&
         std::isfinite(b.Cx()) && std::isfinite(b.Cy());
}

// A box at factor k of its wanted size, at its place, as far as it lies
// inside the room (inverted where none of it does).
LabelBox Held(const LabelBox& wanted, float k, const LabelRoomBox& room) {
  LabelBox b = wanted.Scaled(k);
  b.x1 = std::max(b.x1, room.x1);
  b.x2 = std::min(b.x2, room.x2);
  b.y1 = std::max(b.y1, room.y1);
  b.y2 = std::min(b.y2, room.y2);
  return b;
}

// A box at factor k of its wanted size, slid inside the room as far as it
// must be.
LabelBox Slid(const LabelBox& wanted, float k, const LabelRoomBox& room) {
  LabelBox b = wanted.Scaled(k);
  auto slide = [](float& lo, float& hi, float a, float z) {
    const float d = lo < a ? a - lo : hi > z ? z - hi : 0.0f;
    lo += d;
    hi += d;
  };
  slide(b.x1, b.x2, room.x1, room.x2);
  slide(b.y1, b.y2, room.y1, room.y2);
  return b;
}

// The largest factor, at most k, at which a box stands inside the room at
// its place (0 where its place lies on or outside the room's side).
float StandsInside(const LabelBox& wanted, float k, const LabelRoomBox& room) {
  float f = k;
  auto along = [&f](float c, float size, float lo, float hi) {
    const float span = 2.0f * std::min(c - lo, hi - c);  // (the widest box centred at c inside)
    if (!(span > 0.0f)) f = 0.0f;
    else if (size > span) f = std::min(f, span / size);
  };
  along(wanted.Cx(), wanted.Width(), room.x1, room.x2);
  along(wanted.Cy(), wanted.Height(), room.y1, room.y2);
  return f;
}

// Whether two boxes lie over one another (an inverted box lies over none).
bool Meet(const LabelBox& a, const LabelBox& b) {
  return a.x1 <= a.x2 && a.y1 <= a.y2 && b.x1 <= b.x2 && b.y1 <= b.y2 && Overlapping(a, b);
}

// The largest factor (at most 1) at which a box still fits the room.
float RoomCap(const LabelBox& wanted, const LabelRoomBox& room) {
  float k = 1.0f;
  if (wanted.Width() > 0.0f) k = std::min(k, room.Width() / wanted.Width());
  if (wanted.Height() > 0.0f) k = std::min(k, room.Height() / wanted.Height());
  return std::max(k, 0.0f);
}

// The largest factor in [0, 1] at which `apart` holds, for a test that,
// once it fails, fails at every larger factor (boxes that grow about their
// places, or slide, cover what they covered smaller).
template <typename Apart>
float LargestApart(const Apart& apart) {
  if (apart(1.0f)) return 1.0f;
  float lo = 0.0f, hi = 1.0f;
  while (hi - lo > kFactorTolerance) {
    const float mid = 0.5f * (lo + hi);
    (apart(mid) ? lo : hi) = mid;
  }
  return lo;
}

// Calls pair(i, j), i < j, for each two of `boxes` that lie over one
// another, i one of the first `movable` (the boxes after them are fixed,
// and two fixed boxes are not compared). The boxes are sorted into a grid
// of cells about as large as the movable boxes' middle size, and only two
// that share a cell are compared (met once, in the cell of their common
// corner): boxes far apart cost nothing.
template <typename Pair>
void OverlappingPairs(std::span<const LabelBox> boxes, size_t movable, size_t& compared, const Pair& pair) {
  const size_t n = boxes.size();
  auto taken = [&](size_t i) { return boxes[i].x1 <= boxes[i].x2 && boxes[i].y1 <= boxes[i].y2; };
  float x0 = std::numeric_limits<float>::max(), x1 = -x0, y0 = x0, y1 = -x0;
  std::vector<float> widths, heights;
  for (size_t i = 0; i < n; ++i) {
    if (!taken(i)) continue;
    const LabelBox& b = boxes[i];
    x0 = std::min(x0, b.x1);
    x1 = std::max(x1, b.x2);
    y0 = std::min(y0, b.y1);
    y1 = std::max(y1, b.y2);
    if (i < movable) {
      widths.push_back(b.Width());
      heights.push_back(b.Height());
    }
  }
  if (widths.empty()) return;
  auto middle = [](std::vector<float>& v) {
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
    return v[v.size() / 2];
  };
  // (at most about twice the square root of the boxes' number of cells
  // along each side: no more cells than a few per box)
  const float most = 1.0f + 2.0f * std::ceil(std::sqrt(static_cast<float>(n)));
  auto cellsAlong = [most](float extent, float size) {
    if (!(extent > 0.0f) || !(size > 0.0f)) return 1;
    return static_cast<int32_t>(std::clamp(std::ceil(extent / size), 1.0f, most));
  };
  const int32_t nx = cellsAlong(x1 - x0, middle(widths)), ny = cellsAlong(y1 - y0, middle(heights));
  const float cw = (x1 - x0) / static_cast<float>(nx), ch = (y1 - y0) / static_cast<float>(ny);
  auto cell = [](float v, float lo, float size, int32_t count) {
    if (!(size > 0.0f)) return 0;
    return static_cast<int32_t>(std::clamp(std::floor((v - lo) / size), 0.0f, static_cast<float>(count - 1)));
  };
  struct Cells {
    int32_t ix0 = 0, ix1 = -1, iy0 = 0, iy1 = -1;
  };
  std::vector<Cells> spans(n);
  std::vector<size_t> start(static_cast<size_t>(nx) * static_cast<size_t>(ny) + 1, 0);
  for (size_t i = 0; i < n; ++i) {
    if (!taken(i)) continue;
    const LabelBox& b = boxes[i];
    Cells& s = spans[i];
    s = {cell(b.x1, x0, cw, nx), cell(b.x2, x0, cw, nx), cell(b.y1, y0, ch, ny), cell(b.y2, y0, ch, ny)};
    for (int32_t iy = s.iy0; iy <= s.iy1; ++iy)
      for (int32_t ix = s.ix0; ix <= s.ix1; ++ix) ++start[static_cast<size_t>(iy * nx + ix) + 1];
  }
  for (size_t c = 1; c < start.size(); ++c) start[c] += start[c - 1];
  std::vector<size_t> in(start.back()), filled(start.begin(), start.end() - 1);
  for (size_t i = 0; i < n; ++i)
    for (int32_t iy = spans[i].iy0; iy <= spans[i].iy1; ++iy)
      for (int32_t ix = spans[i].ix0; ix <= spans[i].ix1; ++ix) in[filled[static_cast<size_t>(iy * nx + ix)]++] = i;
  for (int32_t iy = 0; iy < ny; ++iy)
    for (int32_t ix = 0; ix < nx; ++ix) {
      const size_t c = static_cast<size_t>(iy * nx + ix);
      for (size_t p = start[c]; p < start[c + 1]; ++p) {
        const size_t i = in[p];
        if (i >= movable) break;  // (a cell lists its boxes in order)
        for (size_t q = p + 1; q < start[c + 1]; ++q) {
          const size_t j = in[q];
          ++compared;
          if (std::max(spans[i].ix0, spans[j].ix0) == ix && std::max(spans[i].iy0, spans[j].iy0) == iy &&
              Meet(boxes[i], boxes[j]))
            pair(i, j);
        }
      }
    }
}

}  // namespace

std::vector<LabelBox> FitLabels(std::span<const FitLabel> labels, const LabelRoomBox& room,
                                std::span<const LabelBox> texts, FitCost* cost) {
  const size_t n = labels.size();
  std::vector<LabelBox> out(n);
  if (!RoomUsable(room)) return out;
  size_t compared = 0;
  // The labels that take part, each with its group: the block's labels
  // share group 0, every other label has its own; a label put over
  // another takes no part.
  std::vector<size_t> part, group(n, 0);
  size_t groups = 1;
  for (size_t i = 0; i < n; ++i) {
    if (!Usable(labels[i].wanted)) continue;
    if (labels[i].kind == FitKind::kAsPut) {
      out[i] = Slid(labels[i].wanted, RoomCap(labels[i].wanted, room), room);
      continue;
    }
    part.push_back(i);
    if (labels[i].kind != FitKind::kBlock) group[i] = groups++;
  }
  std::vector<float> factor(groups, 1.0f);
  for (const size_t i : part) factor[group[i]] = std::min(factor[group[i]], RoomCap(labels[i].wanted, room));
  const std::vector<float> cap = factor;
  std::vector<LabelBox> fixed;
  for (const LabelBox& t : texts)
    if (Usable(t)) fixed.push_back(t);

  // Each group's factor: the largest at which none of its boxes, held to
  // the room, meets another label's box at the same factor, nor a text.
  const size_t m = part.size();
  std::vector<LabelBox> boxes;
  for (const size_t i : part) boxes.push_back(Held(labels[i].wanted, cap[group[i]], room));
  boxes.insert(boxes.end(), fixed.begin(), fixed.end());
  auto held = [&](size_t i, float t) { return Held(labels[i].wanted, std::min(t, cap[group[i]]), room); };
  OverlappingPairs(boxes, m, compared, [&](size_t p, size_t q) {
    const size_t a = part[p];
    if (q < m) {
      const size_t b = part[q];
      const float k = LargestApart([&](float t) { return !Meet(held(a, t), held(b, t)); });
      factor[group[a]] = std::min(factor[group[a]], k);
      factor[group[b]] = std::min(factor[group[b]], k);
    } else {
      const LabelBox& text = boxes[q];
      factor[group[a]] = std::min(factor[group[a]], LargestApart([&](float t) { return !Meet(held(a, t), text); }));
    }
  });

  // The boxes the room slides at their factors. Each is drawn smaller
  // alone where its slide brings it over a box that stays at its place, a
  // text, or another slid label's box where that stands at its place (held
  // to the room): as far as it must, never smaller than it would stand
  // inside the room at its place (there it meets none of them: its box is
  // held as in the factors above). Two slid boxes whose slides still meet
  // then give way alike, from there towards those least sizes. (A box that
  // crosses the room's side no further than boxes may reach into each
  // other, by a rounding of the page's arithmetic, stays where it is.)
  std::vector<size_t> slid;
  std::vector<float> own(n, 0.0f), least(n, 0.0f), rise(n, 1.0f);
  std::vector<LabelBox> stays;
  for (const size_t i : part) {
    own[i] = factor[group[i]];
    out[i] = labels[i].wanted.Scaled(own[i]);
    const LabelBox& at = out[i];
    if (at.x1 < room.x1 - kTouch || at.x2 > room.x2 + kTouch || at.y1 < room.y1 - kTouch || at.y2 > room.y2 + kTouch) {
      slid.push_back(i);
      least[i] = StandsInside(labels[i].wanted, own[i], room);
    } else {
      stays.push_back(at);
    }
  }
  if (!slid.empty()) {
    const size_t s = slid.size();
    boxes.clear();
    for (const size_t i : slid) boxes.push_back(Slid(labels[i].wanted, own[i], room));
    for (const size_t i : slid) boxes.push_back(Held(labels[i].wanted, own[i], room));
    boxes.insert(boxes.end(), stays.begin(), stays.end());
    boxes.insert(boxes.end(), fixed.begin(), fixed.end());
    // (at t, from its least size at 0 to its factor at 1)
    auto slidAt = [&](size_t i, float t) { return Slid(labels[i].wanted, least[i] + t * (own[i] - least[i]), room); };
    std::vector<std::pair<size_t, size_t>> slidesMeet;
    OverlappingPairs(boxes, s, compared, [&](size_t p, size_t q) {
      if (q < s) {
        slidesMeet.emplace_back(slid[p], slid[q]);
      } else if (q != s + p) {
        const size_t a = slid[p];
        const LabelBox& other = boxes[q];
        rise[a] = std::min(rise[a], LargestApart([&](float t) { return !Meet(slidAt(a, t), other); }));
      }
    });
    for (const size_t i : slid) {
      own[i] = least[i] + rise[i] * (own[i] - least[i]);
      rise[i] = 1.0f;
    }
    for (const auto& [a, b] : slidesMeet) {
      const float k = LargestApart([&](float t) { return !Meet(slidAt(a, t), slidAt(b, t)); });
      rise[a] = std::min(rise[a], k);
      rise[b] = std::min(rise[b], k);
    }
    for (const size_t i : slid) out[i] = Slid(labels[i].wanted, least[i] + rise[i] * (own[i] - least[i]), room);
  }
  // (a box far larger than the page may not come back finite)
  for (LabelBox& b : out) b.valid = b.valid && Usable(b);
  if (cost != nullptr) cost->pairsCompared += compared;
  return out;
}
