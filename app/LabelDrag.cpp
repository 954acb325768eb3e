#include "app/LabelDrag.h"

#include <algorithm>
#include <cmath>

#include "VOZUVar/Gngrid.h"
#include "VOZUVar/PlotText.h"

namespace {

// An extent [lo, hi] moved (and, when longer, cut) into [a, z].
void IntoExtent(float& lo, float& hi, float a, float z) {
  const float half = std::min(hi - lo, z - a) / 2.0f;
  const float c = std::clamp((lo + hi) / 2.0f, a + half, z - half);
  lo = c - half;
  hi = c + half;
}

// The picked edge of [lo, hi] (side > 0: hi) at p, the other where it is,
// within [a, z] and no shorter than `least`.
void Follow(float& lo, float& hi, int32_t side, float p, float a, float z, float least) {
  if (!std::isfinite(p) || z - a < least) return;
  if (side > 0) {
    hi = std::clamp(std::max(p, lo + least), a, z);
    lo = std::max(a, std::min(lo, hi - least));
  } else {
    lo = std::clamp(std::min(p, hi - least), a, z);
    hi = std::min(z, std::max(hi, lo + least));
  }
}

// Whether a box holds a point (not on its sides).
bool Holds(const LabelBox& b, float x, float y) { return b.x1 < x && x < b.x2 && b.y1 < y && y < b.y2; }

bool Drawn(const LabelBox& b) { return b.valid && b.Width() > 0.0f && b.Height() > 0.0f; }

}  // namespace

LabelBox CarriedBox(const LabelBox& shown, float x, float y, const LabelRoomBox& room) {
  LabelBox out = LabelBox::Around(x, y, shown.Width(), shown.Height());
  IntoExtent(out.x1, out.x2, room.x1, room.x2);
  IntoExtent(out.y1, out.y2, room.y1, room.y2);
  return out;
}

std::array<float, 2> AimOf(float x, float y, const LabelBox& carried, const LabelRoomBox& room) {
  const bool past = x < room.x1 || x > room.x2 || y < room.y1 || y > room.y2;
  return past ? std::array<float, 2>{carried.Cx(), carried.Cy()} : std::array<float, 2>{x, y};
}

LabelBox SizedBox(const LabelBox& shown, LabelHandle handle, std::array<int32_t, 2> sides, float x, float y,
                  std::array<float, 2> least, const LabelRoomBox& room) {
  LabelBox b = shown;
  if (handle.across) Follow(b.x1, b.x2, sides[0], x, room.x1, room.x2, std::min(least[0], shown.Width()));
  if (handle.up) Follow(b.y1, b.y2, sides[1], y, room.y1, room.y2, std::min(least[1], shown.Height()));
  return b;
}

std::vector<size_t> LiesOver(const LabelBox& put, float aimX, float aimY, bool sized, size_t self,
                             std::span<const LabelBox> drawn, std::span<const std::vector<size_t>> onto) {
  // (of those, the one drawn last: on top of the others, as the user sees
  // it under the pointer)
  std::vector<size_t> on;
  for (size_t j = 0; j < drawn.size(); ++j)
    if (j != self && Drawn(drawn[j]) && Holds(drawn[j], aimX, aimY)) on.assign(1, j);
  if (!on.empty() && on.front() < onto.size())
    for (const size_t j : onto[on.front()])
      if (j != self && std::find(on.begin(), on.end(), j) == on.end()) on.push_back(j);
  if (sized)
    for (size_t j = 0; j < drawn.size(); ++j)
      if (j != self && Drawn(drawn[j]) && std::find(on.begin(), on.end(), j) == on.end() && LiesOn(put, drawn[j]))
        on.push_back(j);
  return on;
}

float SizedOnPage(float textSized, float floor, float printedBefore, float printedNow) {
  const bool atFloor = floor > 0.0f && textSized <= floor * (1.0f + kSameCellShare);
  if (!atFloor) return 0.0f;
  if (!(printedNow > 0.0f)) return 1.0f;
  const float keep = std::min(printedBefore / printedNow, 1.0f);
  return std::isfinite(keep) && keep > 0.0f ? keep : 0.0f;
}

float SizedCeiling(float textSized, float textWanted) {
  if (!(textSized > 0.0f) || !(textWanted > 0.0f)) return 0.0f;
  return std::min(textSized / textWanted, 1.0f);
}

bool DropTakes(const LabelDrop& d) {
  if (!d.drawn.valid) return false;
  if (!d.sizing) return true;
  const bool wider = d.wanted.Width() > d.taken.Width() + kTouch, taller = d.wanted.Height() > d.taken.Height() + kTouch;
  const bool narrower = d.wanted.Width() < d.taken.Width() - kTouch,
             lower = d.wanted.Height() < d.taken.Height() - kTouch;
  const bool larger = (wider || taller) && !narrower && !lower;
  // Sizes and text alike are told within what a rounding of the page's
  // arithmetic leaves between boxes (kTouch): a text drawn no smaller than
  // the box taken, kTouch in from each side, holds is as large.
  const LabelBox least = LabelBox::Around(d.taken.Cx(), d.taken.Cy(), d.taken.Width() - 2.0f * kTouch,
                                          d.taken.Height() - 2.0f * kTouch);
  return !larger || TextHeight(d.drawn, d.units) >= TextHeight(least, d.units);
}

DragStep StepOfDrag(const LabelRecord& label, const LabelMemory& memory, const DragGiven& g) {
  DragStep step{label, memory, {}, false};
  LabelRecord& l = step.label;
  LabelMemory& remembered = step.memory;
  const GraphFrame& f = g.frame;
  const LabelRoomBox room = LabelRoom(f);
  const LabelBox shown = g.taken < g.shownBoxes.size() ? g.shownBoxes[g.taken] : LabelBox{};
  const bool sizing = g.handle.Sizes();
  const float units = TextUnits(l.LabelText);
  // The box the step asks for (carried or sized, held to the room), and
  // the point a drop aims at.
  LabelBox asked{};
  std::array<float, 2> aim{};
  step.asks = PlottedBox(l, f).valid && shown.valid && RoomUsable(room) && std::isfinite(g.pageX) &&
              std::isfinite(g.pageY);
  if (step.asks) {
    // Taken out of the block, it keeps the place and size the program gave
    // it as its home, where it still counts for the block.
    if (l.LabelPlacedBy == FitKind::kBlock) {
      remembered.home = {l.LabelX, l.LabelY, l.LabelSizeX, l.LabelSizeY};
      for (LabelSizesOn& seen : remembered.sizesSeen) {
        seen.homeSizeX = seen.sizeX;
        seen.homeSizeY = seen.sizeY;
      }
    }
    if (!sizing) {
      // Carried as the page showed it, its middle at the pointer as far as
      // it stays inside the room; how large it is drawn there is the fit's,
      // no larger than when taken.
      asked = CarriedBox(shown, g.pageX - f.OriginX, g.pageY - f.OriginY, room);
      aim = AimOf(g.pageX - f.OriginX, g.pageY - f.OriginY, asked, room);
      l.LabelX = XOFPL(asked.Cx() + f.OriginX, f);
      l.LabelY = YOFPL(asked.Cy() + f.OriginY, f);
      remembered.kept.ceiling = true;
    } else {
      // (the pointer as the graph's user values hold it)
      const float x = PLOFX(XOFPL(g.pageX, f), f), y = PLOFY(YOFPL(g.pageY, f), f);
      const float legible = LegibleTextHeight(LabelTextMinimum(f), TextDrawable{g.least});
      asked = SizedBox(shown, g.handle, g.sides, x, y, {BoxWidthFor(units, legible), kBoxHeight * legible}, room);
      aim = {asked.Cx(), asked.Cy()};
      // The box as sized is the label's box on the page (but where the
      // screen draws it at its floor: SizedOnPage), measured for the page
      // as printed too.
      const float printedBefore = TextHeight(PlottedBox(l, g.printedFrame), units);
      StoreBox(l, asked, f);
      const float onPage = SizedOnPage(TextHeight(asked, units), g.least, printedBefore,
                                       TextHeight(PlottedBox(l, g.printedFrame), units));
      if (onPage > 0.0f) StoreBox(l, asked.Scaled(onPage), f);
      l.LabelSizedByUser = true;
      remembered.sizesSeen.clear();  // (its sizes are set anew)
      // While the page around it stays, it is drawn no larger than sized:
      // a window that draws it below the legible height does not raise it
      // over the box the user made.
      const LabelBox wanted = RaisedToLegible(PlottedBox(l, f), units, g.least);
      const float ceiling = SizedCeiling(TextHeight(asked, units), TextHeight(wanted, units));
      if (ceiling > 0.0f) remembered.kept = {ceiling, g.around, wanted.Width(), wanted.Height(), true};
    }
    // What it lies over, of the labels as the page showed them, kept by id.
    const std::vector<size_t> over = LiesOver(asked, aim[0], aim[1], sizing, g.taken, g.shownBoxes, g.shownOver);
    l.LabelPlacedBy = over.empty() ? FitKind::kOwn : FitKind::kAsPut;
    remembered.over.clear();
    for (const size_t j : over)
      if (j < g.shownIds.size()) remembered.over.push_back(g.shownIds[j]);
  }
  if (g.anchorFollows) {
    l.AnchorX = l.LabelX;
    l.AnchorY = l.LabelY;
  }
  step.drop.sizing = sizing;
  step.drop.units = units;
  step.drop.taken = shown;
  step.drop.wanted = sizing ? asked : RaisedToLegible(PlottedBox(l, f), units, g.least);
  return step;
}
