#include "app/LabelFit.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace {

// The factor's search stops once the largest factor known to fit and the
// least known not to lie this close: a thousandth of a pixel for a label
// a hundred pixels wide.
constexpr float kFactorTolerance = 1.0e-5f;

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

// The largest factor, at most `most`, at which label i, put over others,
// lies over none of the others' boxes as drawn (`drawn`, invalid where not
// drawn) but those of the labels it was put on, and over no text; 0 where
// it has no room at all. It was put on the label its middle lies on, and,
// where the user sized it, on those whose middle its box covers as well:
// each at its size on the page and centred at its place (neither the
// window's raise nor the frame's slide puts it on another).
float PutFactor(std::span<const FitLabel> labels, size_t i, float most, const LabelRoomBox& room,
                std::span<const LabelBox> drawn, std::span<const LabelBox> texts) {
  const LabelBox& wanted = labels[i].wanted;
  const LabelBox onPage = wanted.Scaled(PageFactor(labels[i]));
  auto putOn = [&](size_t j) {
    const LabelBox other = labels[j].wanted.Scaled(PageFactor(labels[j]));
    return labels[i].ownSize ? LiesOn(onPage, other) : CoversMiddle(other, onPage);
  };
  std::vector<LabelBox> apart;
  for (size_t j = 0; j < drawn.size(); ++j)
    if (j != i && drawn[j].valid && !putOn(j)) apart.push_back(drawn[j]);
  for (const LabelBox& t : texts)
    if (t.valid) apart.push_back(t);
  // (a box slid inside the room holds the same box at any smaller factor,
  // so what it overlaps only grows with the factor)
  auto fits = [&](float k) {
    const LabelBox b = Slid(wanted, k, room);
    return std::none_of(apart.begin(), apart.end(), [&](const LabelBox& a) { return Overlapping(b, a); });
  };
  if (fits(most)) return most;
  float lo = 0.0f, hi = most;
  while (hi - lo > kFactorTolerance) {
    const float mid = 0.5f * (lo + hi);
    (fits(mid) ? lo : hi) = mid;
  }
  return lo;
}

}  // namespace

std::vector<LabelBox> FitLabels(std::span<const FitLabel> labels, const LabelRoomBox& room,
                                std::span<const LabelBox> texts) {
  const size_t n = labels.size();
  std::vector<LabelBox> out(n);
  if (!RoomUsable(room)) return out;
  // Each label's group: the block's labels share group 0, every other
  // label has its own; a label put over another takes no part.
  std::vector<size_t> group(n, 0);
  std::vector<bool> takesPart(n, false);
  size_t groups = 1;
  for (size_t i = 0; i < n; ++i) {
    takesPart[i] = labels[i].wanted.valid && labels[i].kind != FitKind::kAsPut;
    if (labels[i].kind != FitKind::kBlock) group[i] = groups++;
  }
  std::vector<float> cap(groups, 1.0f), factor(groups, 1.0f);
  for (size_t i = 0; i < n; ++i)
    if (labels[i].wanted.valid) cap[group[i]] = std::min(cap[group[i]], RoomCap(labels[i].wanted, room));
  // The groups of labels whose size is the block's, which rise no higher
  // than the block (group 0) or their size on the page.
  std::vector<bool> followsBlock(groups, false);
  std::vector<float> pageFactor(groups, 1.0f);
  for (size_t i = 0; i < n; ++i)
    if (group[i] != 0 && !labels[i].ownSize) {
      followsBlock[group[i]] = true;
      pageFactor[group[i]] = PageFactor(labels[i]);
    }
  bool blockStopped = false;
  // The pairs that must not overlap, and the labels that must keep off a
  // text.
  std::vector<std::pair<size_t, size_t>> pairs;
  for (size_t a = 0; a < n; ++a)
    for (size_t b = a + 1; b < n; ++b)
      if (takesPart[a] && takesPart[b]) pairs.emplace_back(a, b);
  std::vector<std::pair<size_t, size_t>> onTexts;
  for (size_t a = 0; a < n; ++a)
    for (size_t t = 0; t < texts.size(); ++t)
      if (takesPart[a] && texts[t].valid) onTexts.emplace_back(a, t);

  auto box = [&](size_t i, const std::vector<float>& k) { return Slid(labels[i].wanted, k[group[i]], room); };
  // Whether the labels fit at factors k, judged on what involves a group
  // that `moving` marks (the others were judged before).
  auto fits = [&](const std::vector<float>& k, const std::vector<bool>& moving) {
    for (const auto& [a, b] : pairs)
      if ((moving[group[a]] || moving[group[b]]) && Overlapping(box(a, k), box(b, k))) return false;
    for (const auto& [a, t] : onTexts)
      if (moving[group[a]] && Overlapping(box(a, k), texts[t])) return false;
    return true;
  };

  // The factors rise together from 0 (where every box is a point, which
  // overlaps nothing); each round finds how far the rising ones fit, and
  // stops those that cannot rise further alone. Each round stops one group
  // at least, so the rounds end.
  std::vector<bool> rising(groups, true);
  float lo = 0.0f;
  for (size_t round = 0; round < groups; ++round) {
    auto at = [&](float t) {
      std::vector<float> k = factor;
      for (size_t g = 0; g < groups; ++g)
        if (rising[g]) k[g] = std::min(t, cap[g]);
      return k;
    };
    float hi = 1.0f;
    if (fits(at(hi), rising)) {
      lo = hi;
    } else {
      while (hi - lo > kFactorTolerance) {
        const float mid = 0.5f * (lo + hi);
        (fits(at(mid), rising) ? lo : hi) = mid;
      }
    }
    const std::vector<float> k = at(lo);
    std::vector<bool> stops(groups, false);
    bool any = false;
    for (size_t g = 0; g < groups; ++g) {
      if (!rising[g]) continue;
      factor[g] = k[g];
      // (raised past the least factor known not to fit by as much again,
      // so that a group a neighbour holds fails however the search's
      // last step fell)
      std::vector<float> raised = k;
      raised[g] = std::min(2.0f * hi - lo, cap[g]);
      std::vector<bool> alone(groups, false);
      alone[g] = true;
      stops[g] = lo >= 1.0f || k[g] >= cap[g] || !fits(raised, alone);
      any = any || stops[g];
    }
    for (size_t g = 0; g < groups; ++g)
      if (rising[g] && (stops[g] || !any)) rising[g] = false;
    for (size_t g = 1; g < groups && !rising[0] && !blockStopped; ++g) {
      if (!followsBlock[g]) continue;
      cap[g] = std::min(cap[g], std::max(factor[0], pageFactor[g]));
      factor[g] = std::min(factor[g], cap[g]);
      if (factor[g] >= cap[g]) rising[g] = false;
    }
    blockStopped = !rising[0];
    if (std::none_of(rising.begin(), rising.end(), [](bool r) { return r; })) break;
  }
  for (size_t i = 0; i < n; ++i)
    if (takesPart[i]) out[i] = box(i, factor);
  // The labels put over others, each over those before it.
  for (size_t i = 0; i < n; ++i) {
    if (!labels[i].wanted.valid || labels[i].kind != FitKind::kAsPut) continue;
    const float most = std::min(labels[i].ownSize ? 1.0f : std::max(factor[0], PageFactor(labels[i])),
                                RoomCap(labels[i].wanted, room));
    const float k = PutFactor(labels, i, most, room, out, texts);
    // (one with no room is not drawn, not even as a speck on paper)
    if (k > 0.0f) out[i] = Slid(labels[i].wanted, k, room);
  }
  return out;
}
