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

// A label's size on the page as a factor of its wanted size (the screen
// raises that to the legible height).
float PageFactor(const FitLabel& l) { return l.raised > 1.0f ? 1.0f / l.raised : 1.0f; }

// The largest factor a label may be drawn at, for the block's factor: a
// label the user moved or dropped whose size is still the block's is
// raised no higher than the block is drawn, nor held below its size on the
// page; any other only by the room.
float Ceiling(const FitLabel& l, float block, const LabelRoomBox& room) {
  const float most = RoomCap(l.wanted, room);
  if (l.kind == FitKind::kBlock || l.ownSize) return most;
  return std::min(most, std::max(block, PageFactor(l)));
}

// A label's box at its size on the page, centred at its place.
LabelBox OnPage(const FitLabel& l) { return l.wanted.Scaled(PageFactor(l)); }

// How far a point lies from a box's middle, in the box's half sizes: the
// factor the box must grow by, about its middle, to reach it.
float Reach(const LabelBox& box, float x, float y) {
  auto along = [](float d, float half) { return d == 0.0f ? 0.0f : half > 0.0f ? d / half : std::numeric_limits<float>::infinity(); };
  return std::max(along(std::fabs(x - box.Cx()), box.Width() / 2.0f), along(std::fabs(y - box.Cy()), box.Height() / 2.0f));
}

// Which of the labels before it (`before`, in the order of `labels`) label
// `over`, put over others, lies over: of those whose box holds its middle,
// the one nearest it (the one the user dropped it on, where the block's
// boxes reach over one another) and those that one lies over (`onto`, by
// label), and where the user sized it, those whose middle its box covers
// or whose box holds its middle; each at its size on the page and centred
// at its place (neither the window's raise nor the frame's slide puts it
// on another). Nearest: whose box, grown about its middle, reaches it
// first.
std::vector<size_t> PutOn(std::span<const FitLabel> labels, size_t over, std::span<const size_t> before,
                          std::span<const std::vector<size_t>> onto) {
  const LabelBox a = OnPage(labels[over]);
  std::vector<size_t> on;
  float nearest = 1.0f;
  for (const size_t j : before) {
    const float reach = Reach(OnPage(labels[j]), a.Cx(), a.Cy());
    if (reach < nearest) {
      nearest = reach;
      on.assign(1, j);
    }
  }
  if (!on.empty()) on.insert(on.end(), onto[on.front()].begin(), onto[on.front()].end());
  if (labels[over].ownSize)
    for (const size_t j : before)
      if (std::find(on.begin(), on.end(), j) == on.end() && LiesOn(a, OnPage(labels[j]))) on.push_back(j);
  return on;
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

// The boxes as drawn, counted (a box far larger than the page may not come
// back finite).
void Finish(std::vector<LabelBox>& out, size_t compared, FitCost* cost) {
  for (LabelBox& b : out) b.valid = b.valid && Usable(b);
  if (cost != nullptr) cost->pairsCompared += compared;
}

}  // namespace

std::vector<LabelBox> FitLabels(std::span<const FitLabel> labels, const LabelRoomBox& room,
                                std::span<const LabelBox> texts, FitCost* cost) {
  const size_t n = labels.size();
  std::vector<LabelBox> out(n);
  if (!RoomUsable(room)) return out;
  size_t compared = 0;
  // The labels drawn, each with its group: the block's labels share group
  // 0, every other label has its own. Those the user put over others come
  // last, in their order.
  std::vector<size_t> drawn, group(n, 0);
  size_t groups = 1, kept = 0;  // (the labels not put over others: the first `kept` drawn)
  for (const bool over : {false, true}) {
    for (size_t i = 0; i < n; ++i) {
      if (!Usable(labels[i].wanted) || (labels[i].kind == FitKind::kAsPut) != over) continue;
      drawn.push_back(i);
      if (labels[i].kind != FitKind::kBlock) group[i] = groups++;
    }
    if (!over) kept = drawn.size();
  }
  const size_t m = drawn.size();
  // The labels each label put over others lies over.
  std::vector<std::vector<size_t>> onto(n);
  for (size_t p = kept; p < m; ++p)
    onto[drawn[p]] = PutOn(labels, drawn[p], std::span<const size_t>(drawn).first(p), onto);
  auto putOn = [&](size_t over, size_t under) {
    return std::find(onto[over].begin(), onto[over].end(), under) != onto[over].end();
  };
  std::vector<float> factor(groups, 1.0f);
  for (const size_t i : drawn) factor[group[i]] = std::min(factor[group[i]], RoomCap(labels[i].wanted, room));
  const std::vector<float> cap = factor;
  std::vector<LabelBox> fixed;
  for (const LabelBox& t : texts)
    if (Usable(t)) fixed.push_back(t);

  // Each group's factor: the largest at which none of its boxes, held to
  // the room, meets another label's box at the same factor, nor a text.
  // A pair holds both its labels, but one with a label put over others:
  // that holds the label put (the later, of two put), and none where it
  // was put on the other.
  std::vector<LabelBox> boxes;
  for (const size_t i : drawn) boxes.push_back(Held(labels[i].wanted, cap[group[i]], room));
  boxes.insert(boxes.end(), fixed.begin(), fixed.end());
  auto held = [&](size_t i, float t) { return Held(labels[i].wanted, std::min(t, cap[group[i]]), room); };
  OverlappingPairs(boxes, m, compared, [&](size_t p, size_t q) {
    const size_t a = drawn[p];
    if (q >= m) {
      const LabelBox& text = boxes[q];
      factor[group[a]] = std::min(factor[group[a]], LargestApart([&](float t) { return !Meet(held(a, t), text); }));
      return;
    }
    const size_t b = drawn[q];
    if (putOn(b, a)) return;
    const float k = LargestApart([&](float t) { return !Meet(held(a, t), held(b, t)); });
    if (q < kept) factor[group[a]] = std::min(factor[group[a]], k);
    factor[group[b]] = std::min(factor[group[b]], k);
  });
  // (each label's factor is at most that of every pair that holds it, so
  // any factor lower still keeps it clear: a label held by its ceiling
  // leaves the others as they are)
  const float block = factor[0];
  std::vector<float> own(n, 0.0f), least(n, 0.0f);
  for (const size_t i : drawn) own[i] = std::min(factor[group[i]], Ceiling(labels[i], block, room));

  // The labels drawn smaller alone, as far as they must, each keeping off
  // the boxes around it as they are drawn and the texts: a box the room
  // slides at its factor, where the slide brings it over a box that stays
  // at its place, a text, or another slid label's box where that stands at
  // its place (held to the room), never smaller than it would stand inside
  // the room at its place (there it meets none of them: its box is held as
  // in the factors above); and a label put over others, which no label
  // gives way to, keeping off all but those it lies on (and those put after
  // it), not drawn where even a point of it would lie over another. (A box
  // that crosses the room's side no further than boxes may reach into each
  // other, by a rounding of the page's arithmetic, stays where it is.)
  std::vector<size_t> slid, stayer;
  std::vector<LabelBox> stays;
  for (size_t p = 0; p < kept; ++p) {
    const size_t i = drawn[p];
    out[i] = labels[i].wanted.Scaled(own[i]);
    const LabelBox& at = out[i];
    if (at.x1 < room.x1 - kTouch || at.x2 > room.x2 + kTouch || at.y1 < room.y1 - kTouch || at.y2 > room.y2 + kTouch) {
      slid.push_back(i);
      least[i] = StandsInside(labels[i].wanted, own[i], room);
    } else {
      stays.push_back(at);
      stayer.push_back(i);
    }
  }
  // The boxes: those that give way at their largest (slid, then put), the
  // slid ones' held at their places, those that stay, the texts.
  const size_t s = slid.size();
  std::vector<size_t> giver = slid;
  giver.insert(giver.end(), drawn.begin() + static_cast<std::ptrdiff_t>(kept), drawn.end());
  const size_t alone = giver.size();
  if (alone == 0) {
    Finish(out, compared, cost);
    return out;
  }
  boxes.clear();
  for (const size_t i : giver) boxes.push_back(Slid(labels[i].wanted, own[i], room));
  for (const size_t i : slid) boxes.push_back(Held(labels[i].wanted, own[i], room));
  boxes.insert(boxes.end(), stays.begin(), stays.end());
  boxes.insert(boxes.end(), fixed.begin(), fixed.end());
  // What each keeps off: boxes that do not change, and labels whose boxes
  // as drawn are known once theirs are (a box that gives way shrinks inside
  // its largest, so these hold all it may come over).
  std::vector<std::vector<LabelBox>> offBoxes(n);
  std::vector<std::vector<size_t>> offLabels(n);
  std::vector<std::pair<size_t, size_t>> slidesMeet;
  const size_t held0 = alone, stays0 = alone + s, texts0 = stays0 + stays.size();
  OverlappingPairs(boxes, alone, compared, [&](size_t p, size_t q) {
    const size_t a = giver[p];
    if (q < alone) {
      const size_t b = giver[q];
      if (q < s) slidesMeet.emplace_back(a, b);
      else if (!putOn(b, a)) offLabels[b].push_back(a);
    } else if (q < stays0) {  // (a slid box held at its place: the other slid ones keep off it)
      if (p < s && q != held0 + p) offBoxes[a].push_back(boxes[q]);
    } else if (q >= texts0 || p < s || !putOn(a, stayer[q - stays0])) {
      offBoxes[a].push_back(boxes[q]);
    }
  });
  // (at t, from its least size at 0 to its largest at 1, slid inside the
  // room)
  auto at = [&](size_t i, float t) { return Slid(labels[i].wanted, least[i] + t * (own[i] - least[i]), room); };
  auto largestOff = [&](size_t i) {
    float t = 1.0f;
    for (const LabelBox& b : offBoxes[i]) t = std::min(t, LargestApart([&](float u) { return !Meet(at(i, u), b); }));
    for (const size_t j : offLabels[i])
      if (out[j].valid) t = std::min(t, LargestApart([&](float u) { return !Meet(at(i, u), out[j]); }));
    return least[i] + t * (own[i] - least[i]);
  };
  for (const size_t i : slid) own[i] = largestOff(i);
  // Two slid boxes whose slides still meet give way alike, from there
  // towards their least sizes.
  std::vector<float> rise(n, 1.0f);
  for (const auto& [a, b] : slidesMeet) {
    const float k = LargestApart([&](float t) { return !Meet(at(a, t), at(b, t)); });
    rise[a] = std::min(rise[a], k);
    rise[b] = std::min(rise[b], k);
  }
  for (const size_t i : slid) out[i] = at(i, rise[i]);
  // The labels put over others, each over those before it (one with no
  // room is not drawn, not even as a speck on paper).
  for (size_t p = s; p < alone; ++p) {
    const size_t i = giver[p];
    const float k = largestOff(i);
    if (k > 0.0f) out[i] = Slid(labels[i].wanted, k, room);
  }
  Finish(out, compared, cost);
  return out;
}
