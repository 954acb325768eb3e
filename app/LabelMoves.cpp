#include "app/LabelMoves.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "VOZUVar/Gngrid.h"
#include "VOZUVar/PlotText.h"
#include "app/DrawLabel.h"
#include "app/LabelDrag.h"
#include "app/LabelFit.h"
#include "app/PageLayout.h"

void MoveAnchorTo(LabelRecord& l, float pageX, float pageY, const GraphFrame& frame) {
  const LabelRoomBox f = FrameBox(frame);
  if (!RoomUsable(f) || !std::isfinite(pageX) || !std::isfinite(pageY)) return;
  const float ax = std::clamp(pageX - frame.OriginX, f.x1, f.x2);
  const float ay = std::clamp(pageY - frame.OriginY, f.y1, f.y2);
  l.AnchorX = XOFPL(ax + frame.OriginX, frame);
  l.AnchorY = YOFPL(ay + frame.OriginY, frame);
}

LabelTaken TakeLabel(int32_t slot, int32_t handle, float pageX, float pageY, const GraphFrame& frame) {
  LabelTaken t;
  const LabelStoreRecord& s = LabelStore();
  if (slot < 1 || slot > s.LabelCount) return t;
  const LabelRecord& l = s.Slot(slot);
  const std::vector<FitKept> kept = KeepLabelsAsShown(l.LabelOwner, frame, &t.shown);
  t.slot = slot;
  t.label = l;
  t.memory = s.MemoryAt(slot);
  t.around = kept[static_cast<size_t>(slot - 1)].around;
  t.handle = handle;
  t.frame = frame;
  for (int32_t i = 1; i <= s.LabelCount; ++i) t.ids.push_back(s.Slot(i).LabelId);
  for (int32_t i = 1; i <= s.LabelCount; ++i) {
    std::vector<size_t>& onto = t.onto.emplace_back();
    for (const uint32_t id : s.MemoryAt(i).over)
      if (const int32_t j = LabelSlotWithId(id); j != 0) onto.push_back(static_cast<size_t>(j - 1));
  }
  // (the sides the press is nearer to, of the box as shown)
  LabelBox b = t.shown[static_cast<size_t>(slot - 1)];
  if (!b.valid) b = PlottedBox(l, frame);
  t.sides = {pageX - frame.OriginX >= b.Cx() ? 1 : -1, pageY - frame.OriginY >= b.Cy() ? 1 : -1};
  return t;
}

int32_t DragLabel(const LabelTaken& t, float pageX, float pageY, bool anchorFollows, LabelBox* drawnNow) {
  LabelStoreRecord& s = LabelStore();
  const int32_t at = LabelSlotWithId(t.label.LabelId);
  if (t.slot < 1 || at == 0 || static_cast<size_t>(t.slot) > t.shown.size()) return at;
  const GraphFrame& f = t.frame;
  const LabelRoomBox room = LabelRoom(f);
  const LabelBox& shown = t.shown[static_cast<size_t>(t.slot - 1)];
  const bool sizing = t.handle != 0;
  LabelRecord l = t.label;
  LabelMemory memory = t.memory;
  const float units = TextUnits(l.LabelText);
  LabelBox put{};
  float aimX = 0.0f, aimY = 0.0f;
  const bool asked = PlottedBox(l, f).valid && shown.valid && RoomUsable(room) && std::isfinite(pageX) &&
                     std::isfinite(pageY);
  if (asked) {
    // Taken out of the block, it keeps the place and size the program gave
    // it as its home, where it still counts for the block.
    if (l.LabelPlacedBy == FitKind::kBlock) {
      memory.home = {l.LabelX, l.LabelY, l.LabelSizeX, l.LabelSizeY};
      for (LabelSizesOn& seen : memory.sizesSeen) {
        seen.homeSizeX = seen.sizeX;
        seen.homeSizeY = seen.sizeY;
      }
    }
    if (!sizing) {
      // Carried as the page showed it, its middle at the pointer as far as
      // it stays inside the room; how large it is drawn there is the fit's,
      // no larger than when taken.
      put = CarriedBox(shown, pageX - f.OriginX, pageY - f.OriginY, room);
      const std::array<float, 2> aim = AimOf(pageX - f.OriginX, pageY - f.OriginY, put, room);
      aimX = aim[0];
      aimY = aim[1];
      l.LabelX = XOFPL(put.Cx() + f.OriginX, f);
      l.LabelY = YOFPL(put.Cy() + f.OriginY, f);
      memory.kept.ceiling = true;
    } else {
      // (the pointer as the graph's user values hold it)
      const float x = PLOFX(XOFPL(pageX, f), f), y = PLOFY(YOFPL(pageY, f), f);
      const float text = LegibleTextHeight(LabelTextMinimum(f));
      put = SizedBox(shown, t.handle, t.sides, x, y, {BoxWidthFor(units, text), kBoxHeight * text}, room);
      aimX = put.Cx();
      aimY = put.Cy();
      // The box as sized is the label's box on the page (but where the
      // screen draws it at its floor: SizedOnPage), measured for the page
      // as printed too, where the curve graph stands at kCurveGraphPlace.
      GraphFrame printed = f;
      PlaceFrame(printed, kCurveGraphPlace);
      const float printedBefore = TextHeight(PlottedBox(l, printed), units);
      StoreBox(l, put, f);
      const float onPage = SizedOnPage(TextHeight(put, units), ScreenTextFloor(), printedBefore,
                                       TextHeight(PlottedBox(l, printed), units));
      if (onPage > 0.0f) StoreBox(l, put.Scaled(onPage), f);
      l.LabelSizedByUser = true;
      memory.sizesSeen.clear();  // (its sizes are set anew)
      // While the page around it stays, it is drawn no larger than sized:
      // a window that draws it below the legible height does not raise it
      // over the box the user made.
      const LabelBox wanted = RaisedToLegible(PlottedBox(l, f), units, ScreenTextFloor());
      const float ceiling = SizedCeiling(TextHeight(put, units), TextHeight(wanted, units));
      if (ceiling > 0.0f) memory.kept = {ceiling, t.around, wanted.Width(), wanted.Height(), true};
    }
    // What it lies over, of the labels as the page showed them, kept by id.
    const std::vector<size_t> over =
        LiesOver(put, aimX, aimY, sizing, static_cast<size_t>(t.slot - 1), t.shown, t.onto);
    l.LabelPlacedBy = over.empty() ? FitKind::kOwn : FitKind::kAsPut;
    memory.over.clear();
    for (const size_t j : over) memory.over.push_back(t.ids[j]);
  }
  if (anchorFollows) {
    l.AnchorX = l.LabelX;
    l.AnchorY = l.LabelY;
  }
  // The page with the label acted on last: it lies over what it is put on
  // and gives way to every other.
  std::vector<LabelOnPage> page;
  for (int32_t i = 1; i <= s.LabelCount; ++i)
    if (i != at) page.push_back({&s.Slot(i), &std::as_const(s).MemoryAt(i)});
  page.push_back({&l, &memory});
  LabelDrop drop;
  drop.sizing = sizing;
  drop.units = units;
  drop.taken = shown;
  drop.wanted = sizing ? put : RaisedToLegible(PlottedBox(l, f), units, ScreenTextFloor());
  drop.drawn = asked ? PageLabelBoxes(l.LabelOwner, f, page).back() : LabelBox{};
  if (DropTakes(drop)) {
    s.Slot(at) = l;
    s.MemoryAt(at) = memory;
    MoveLabelSlot(at, s.LabelCount);
    if (drawnNow != nullptr) *drawnNow = drop.drawn;
    return s.LabelCount;
  }
  s.Slot(at) = t.label;
  s.MemoryAt(at) = t.memory;
  MoveLabelSlot(at, t.slot);
  if (drawnNow != nullptr) *drawnNow = shown;
  return t.slot;
}
