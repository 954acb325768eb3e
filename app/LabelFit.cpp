#include "app/LabelFit.h"

#include <algorithm>
#include <bit>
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
// Whether two boxes reach into each other further than (sx, sy) across
// and up.
bool MeetBeyond(const LabelBox& a, const LabelBox& b, float sx, float sy) {
  return Meet(a, b) && a.x1 < b.x2 - sx && b.x1 < a.x2 - sx && a.y1 < b.y2 - sy && b.y1 < a.y2 - sy;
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

// The largest factor a label the user acted on may be drawn at: the
// room's, and for one whose size is still the block's, the block's factor
// or its size on the page, whichever is larger.
float Ceiling(const FitLabel& l, float block, const LabelRoomBox& room) {
  const float most = RoomCap(l.wanted, room);
  if (l.ownSize) return most;
  return std::min(most, std::max(block, PageFactor(l)));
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

// What a page around a label holds as far as its fit goes, as a 64-bit
// hash: each value mixed (the SplitMix64 finaliser) so that boxes a hair
// apart hash apart, and the labels' hashes summed so that the order they
// come in does not count.
uint64_t Mixed(uint64_t v) {
  v += 0x9E3779B97F4A7C15ull;
  v = (v ^ (v >> 30)) * 0xBF58476D1CE4E5B9ull;
  v = (v ^ (v >> 27)) * 0x94D049BB133111EBull;
  return v ^ (v >> 31);
}
uint64_t HashOf(float v) { return Mixed(std::bit_cast<uint32_t>(v)); }
uint64_t HashOf(float x1, float x2, float y1, float y2) {
  return Mixed(HashOf(x1) ^ Mixed(HashOf(x2) ^ Mixed(HashOf(y1) ^ Mixed(HashOf(y2)))));
}
uint64_t HashOf(const LabelBox& b) { return HashOf(b.x1, b.x2, b.y1, b.y2); }

// The block: each of `at` (a box at the place and size the program gave
// its label; invalid for a label that is not of the block there) drawn at
// the block's factor, the boxes the room slides smaller alone. Gives the
// block's factor.
float FitBlock(std::span<const LabelBox> at, const LabelRoomBox& room, std::span<const LabelBox> texts,
               std::vector<LabelBox>& out, std::vector<float>& factors, size_t& compared) {
  std::vector<size_t> block;
  for (size_t i = 0; i < at.size(); ++i)
    if (at[i].valid) block.push_back(i);
  const size_t m = block.size();
  float cap = 1.0f;
  for (const size_t i : block) cap = std::min(cap, RoomCap(at[i], room));
  // The factor: the largest at which none of the boxes, held to the room,
  // meets another's at the same factor, nor a text.
  float factor = cap;
  std::vector<LabelBox> boxes;
  for (const size_t i : block) boxes.push_back(Held(at[i], cap, room));
  boxes.insert(boxes.end(), texts.begin(), texts.end());
  auto held = [&](size_t i, float t) { return Held(at[i], std::min(t, cap), room); };
  OverlappingPairs(boxes, m, compared, [&](size_t p, size_t q) {
    const size_t a = block[p];
    if (q >= m) {
      const LabelBox& text = boxes[q];
      factor = std::min(factor, LargestApart([&](float t) { return !Meet(held(a, t), text); }));
    } else {
      const size_t b = block[q];
      factor = std::min(factor, LargestApart([&](float t) { return !Meet(held(a, t), held(b, t)); }));
    }
  });
  // (the boxes held at that factor keep clear of one another and of the
  // texts, so any box inside its held one does too)

  // The boxes that cross the room's side at the factor slide inside and
  // keep off the boxes that stay, the texts, and the other slid ones as
  // they stand held at their places, drawn smaller alone as far as they
  // must, never smaller than they would stand inside the room at their
  // places (there they meet none of them); two slid ones whose slides
  // still meet give way alike. (A box that crosses the room's side no
  // further than boxes may reach into each other, by a rounding of the
  // page's arithmetic, stays where it is.)
  std::vector<size_t> slid;
  std::vector<float> least(at.size(), 0.0f);
  std::vector<LabelBox> staying;
  for (const size_t i : block) {
    const LabelBox b = at[i].Scaled(factor);
    factors[i] = factor;
    if (b.x1 < room.x1 - kTouch || b.x2 > room.x2 + kTouch || b.y1 < room.y1 - kTouch || b.y2 > room.y2 + kTouch) {
      slid.push_back(i);
      least[i] = StandsInside(at[i], factor, room);
    } else {
      out[i] = b;
      staying.push_back(b);
    }
  }
  if (slid.empty()) return factor;
  // The boxes: the slid ones slid at the factor, the same held at their
  // places, those that stay, the texts.
  const size_t s = slid.size(), heldFrom = s;
  boxes.clear();
  for (const size_t i : slid) boxes.push_back(Slid(at[i], factor, room));
  for (const size_t i : slid) boxes.push_back(Held(at[i], factor, room));
  boxes.insert(boxes.end(), staying.begin(), staying.end());
  boxes.insert(boxes.end(), texts.begin(), texts.end());
  std::vector<std::vector<LabelBox>> keepOff(at.size());
  std::vector<std::pair<size_t, size_t>> slidesMeet;
  OverlappingPairs(boxes, s, compared, [&](size_t p, size_t q) {
    if (q < s) slidesMeet.emplace_back(slid[p], slid[q]);
    else if (q != heldFrom + p) keepOff[slid[p]].push_back(boxes[q]);
  });
  // (at t, from its least size at 0 to its largest at 1)
  std::vector<float> most(at.size(), factor);
  auto sized = [&](size_t i, float t) { return least[i] + t * (most[i] - least[i]); };
  for (const size_t i : slid) {
    float t = 1.0f;
    for (const LabelBox& b : keepOff[i])
      t = std::min(t, LargestApart([&](float u) { return !Meet(Slid(at[i], sized(i, u), room), b); }));
    most[i] = sized(i, t);
  }
  std::vector<float> rise(at.size(), 1.0f);
  for (const auto& [a, b] : slidesMeet) {
    const float k = LargestApart(
        [&](float t) { return !Meet(Slid(at[a], sized(a, t), room), Slid(at[b], sized(b, t), room)); });
    rise[a] = std::min(rise[a], k);
    rise[b] = std::min(rise[b], k);
  }
  for (const size_t i : slid) {
    factors[i] = sized(i, rise[i]);
    out[i] = Slid(at[i], factors[i], room);
  }
  return factor;
}

// The boxes as drawn (a box far larger than the page may not come back
// finite), what the fit cost, and how each label was drawn.
std::vector<LabelBox> Finish(std::vector<LabelBox>& out, std::span<const float> factors,
                             const std::vector<bool>& overs, std::span<const FitLabel> labels, uint64_t around,
                             size_t compared, FitCost* cost, std::vector<FitKept>* kept) {
  for (size_t i = 0; i < out.size(); ++i) {
    out[i].valid = out[i].valid && Usable(out[i]);
    if (kept != nullptr)
      (*kept)[i] = {out[i].valid ? factors[i] : 0.0f, around, labels[i].wanted.Width(), labels[i].wanted.Height(),
                    out[i].valid && overs[i]};
  }
  if (cost != nullptr) cost->pairsCompared += compared;
  return std::move(out);
}

}  // namespace

std::vector<LabelBox> FitLabels(std::span<const FitLabel> labels, const LabelRoomBox& room,
                                std::span<const LabelBox> texts, FitCost* cost, std::vector<FitKept>* kept,
                                const FitDrawable& on) {
  const size_t n = labels.size();
  std::vector<LabelBox> out(n);
  std::vector<float> factors(n, 0.0f);
  if (kept != nullptr) kept->assign(n, FitKept{});
  if (!RoomUsable(room)) return out;
  size_t compared = 0;
  std::vector<LabelBox> fixed;
  for (const LabelBox& t : texts)
    if (Usable(t)) fixed.push_back(t);

  // The block, each of its labels at the place the program gave it (its
  // home, for one the user acted on).
  std::vector<LabelBox> home(n);
  for (size_t i = 0; i < n; ++i) {
    const FitLabel& l = labels[i];
    const LabelBox& at = l.kind == FitKind::kBlock ? l.wanted : l.home;
    if (Usable(at)) home[i] = at;
  }
  std::vector<LabelBox> blockDrawn(n);
  const float block = FitBlock(home, room, fixed, blockDrawn, factors, compared);
  // (a label whose text would not read is not drawn: nothing gives way to it)
  auto drawn = [&](size_t i, const LabelBox& b) { return !on.reads || on.reads(i, b); };
  for (size_t i = 0; i < n; ++i)
    if (labels[i].kind == FitKind::kBlock && blockDrawn[i].valid && drawn(i, blockDrawn[i])) out[i] = blockDrawn[i];
    else factors[i] = 0.0f;

  // The page around each label as far as its fit goes: what a factor kept
  // in it holds for.
  uint64_t around = HashOf(room.x1, room.x2, room.y1, room.y2);
  for (const LabelBox& t : fixed) around += HashOf(t);
  for (const LabelBox& b : home)
    if (b.valid) around += Mixed(HashOf(b) + 1);
  const auto sameSize = [](float kept, float now) {
    return std::abs(kept - now) <= kKeptSizeShare * std::max(std::abs(kept), std::abs(now));
  };

  // The labels the user acted on, in order, each as large as its ceiling
  // (or a factor kept) allows, slid inside the room: the largest each may
  // be drawn.
  std::vector<size_t> acted;
  std::vector<float> ceiling(n, 0.0f);
  std::vector<bool> asKept(n, false);
  for (size_t i = 0; i < n; ++i) {
    const FitLabel& l = labels[i];
    if (l.kind == FitKind::kBlock || !Usable(l.wanted)) continue;
    acted.push_back(i);
    ceiling[i] = Ceiling(l, block, room);
    if (l.kept.around != 0 && l.kept.around == around && sameSize(l.kept.width, l.wanted.Width()) &&
        sameSize(l.kept.height, l.wanted.Height())) {
      asKept[i] = !l.kept.ceiling;
      ceiling[i] = l.kept.ceiling ? std::min(ceiling[i], l.kept.factor) : l.kept.factor;
    }
  }
  const size_t m = acted.size();
  if (m == 0) return Finish(out, factors, std::vector<bool>(n, false), labels, around, compared, cost, kept);
  // Which labels each may meet: those before it whose boxes as drawn lie
  // within its largest box (a box that gives way shrinks inside it), and
  // the texts there.
  std::vector<LabelBox> boxes;
  for (const size_t i : acted) boxes.push_back(Slid(labels[i].wanted, ceiling[i], room));
  std::vector<size_t> blockLabels;
  for (size_t i = 0; i < n; ++i)
    if (out[i].valid) {
      blockLabels.push_back(i);
      boxes.push_back(out[i]);
    }
  const size_t textsFrom = boxes.size();
  boxes.insert(boxes.end(), fixed.begin(), fixed.end());
  std::vector<std::vector<size_t>> mayMeet(n);
  std::vector<std::vector<LabelBox>> textsNear(n);
  OverlappingPairs(boxes, m, compared, [&](size_t p, size_t q) {
    if (q < m) mayMeet[acted[q]].push_back(acted[p]);  // (the later gives way)
    else if (q < textsFrom) mayMeet[acted[p]].push_back(blockLabels[q - m]);
    else textsNear[acted[p]].push_back(boxes[q]);
  });
  // Each in turn gives way to those before it as drawn, but the ones it
  // was put on. It is drawn at the largest factor at which it keeps apart;
  // where its text would not read there (or it would have no room), at
  // the largest at which it reaches into none of them further than the
  // drawable fills in one pixel: a label the user put is never left out
  // for less than a pixel the screen would not show.
  std::vector<size_t> before = blockLabels;
  std::vector<bool> overs(n, false);
  for (const size_t i : acted) {
    const FitLabel& l = labels[i];
    std::vector<size_t> onto;
    if (l.kind == FitKind::kAsPut)
      for (const size_t j : l.over)
        if (std::find(before.begin(), before.end(), j) != before.end()) onto.push_back(j);
    auto at = [&](float t) { return Slid(l.wanted, t * ceiling[i], room); };
    auto apart = [&](float sx, float sy) {
      float t = 1.0f;
      for (const LabelBox& text : textsNear[i])
        t = std::min(t, LargestApart([&](float u) { return !MeetBeyond(at(u), text, sx, sy); }));
      for (const size_t j : mayMeet[i])
        if (out[j].valid && std::find(onto.begin(), onto.end(), j) == onto.end())
          t = std::min(t, LargestApart([&](float u) { return !MeetBeyond(at(u), out[j], sx, sy); }));
      return t * ceiling[i];
    };
    float k = asKept[i] ? ceiling[i] : apart(0.0f, 0.0f);
    if (!asKept[i] && !(k > 0.0f && drawn(i, Slid(l.wanted, k, room))) && !on.Paper())
      k = apart(on.pixelX, on.pixelY);
    // Paper draws every label, however small, also those the screen leaves
    // out, which hold no label there: where one the user put has no room
    // at all (its place lies in such a label's box), it lies over the
    // labels that leave it none, as it does on the screen, where they are
    // not drawn.
    if (!asKept[i] && !(k > 0.0f) && on.Paper()) {
      std::vector<size_t> leaveNone;
      for (const size_t j : mayMeet[i])
        if (out[j].valid && std::find(onto.begin(), onto.end(), j) == onto.end() &&
            !(LargestApart([&](float u) { return !Meet(at(u), out[j]); }) > 0.0f))
          leaveNone.push_back(j);
      // (never over one the window draws: the window leaves this one out)
      if (!leaveNone.empty() &&
          std::all_of(leaveNone.begin(), leaveNone.end(), [&](size_t j) { return labels[j].leftOutOnScreen; })) {
        onto.insert(onto.end(), leaveNone.begin(), leaveNone.end());
        k = apart(0.0f, 0.0f);
      }
    }
    // (one with no room is not drawn, not even as a speck on paper)
    if (k > 0.0f && drawn(i, Slid(l.wanted, k, room))) {
      out[i] = Slid(l.wanted, k, room);
      factors[i] = k;
      overs[i] = !onto.empty();
      before.push_back(i);
    }
  }

  return Finish(out, factors, overs, labels, around, compared, cost, kept);
}

std::vector<LabelBox> FitPage(std::span<const PageLabel> labels, const PageDrawable& d, std::vector<FitKept>* kept) {
  const size_t n = labels.size();
  if (!RoomUsable(d.room)) {
    if (kept != nullptr) kept->assign(n, FitKept{});
    return std::vector<LabelBox>(n);
  }
  // (a place on the frame's line, to rounding, is on the frame)
  constexpr float e = 0.002f;
  auto onFrame = [&](const LabelBox& b) {
    return b.valid && b.Cx() >= d.frame.x1 - e && b.Cx() <= d.frame.x2 + e && b.Cy() >= d.frame.y1 - e &&
           b.Cy() <= d.frame.y2 + e;
  };
  bool members = false, memberOn = false;
  std::vector<FitLabel> fit(n);
  for (size_t k = 0; k < n; ++k) {
    const PageLabel& l = labels[k];
    if (!l.ours) continue;
    members = members || l.member;
    FitLabel& it = fit[k];
    it.kind = l.kind;
    it.ownSize = l.ownSize;
    it.kept = l.kept;
    it.leftOutOnScreen = l.leftOutOnScreen;
    if (l.kind == FitKind::kAsPut)
      for (const size_t j : l.over)
        if (j != k && j < n && labels[j].ours) it.over.push_back(j);
    if (l.kind != FitKind::kBlock && onFrame(l.home)) it.home = RaisedToLegible(l.home, l.units, d.least);
    if (!onFrame(l.page)) continue;
    it.wanted = RaisedToLegible(l.page, l.units, d.least);
    it.raised = l.page.Width() > 0.0f ? it.wanted.Width() / l.page.Width() : 1.0f;
    memberOn = memberOn || l.member;
  }
  // The heading and the note row speak of the members' labels: where the
  // page has some and none of them stands on the frame, or none is drawn,
  // they are not drawn either.
  for (size_t k = 0; k < n; ++k)
    if (labels[k].aboutMembers && members && !memberOn) fit[k].wanted.valid = fit[k].home.valid = false;
  std::vector<LabelBox> boxes = FitLabels(fit, d.room, d.texts, nullptr, kept, d.on);
  bool memberDrawn = false;
  for (size_t k = 0; k < n; ++k) memberDrawn = memberDrawn || (boxes[k].valid && labels[k].member);
  for (size_t k = 0; k < n; ++k)
    if (labels[k].aboutMembers && members && !memberDrawn) boxes[k].valid = false;
  return boxes;
}
