/*
 * Carries the user's pointer actions out on the store's labels: an anchor move held on the frame,
 * a take that records the page as shown, and drag steps. TakeLabel comes first, and every
 * DragLabel step builds from that LabelTaken. Each step finds the label again by its id, since an
 * earlier step may have moved it to the last slot.
 */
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
  // The point is clamped in frame inches, relative to the frame's origin, then turned back to user
  // values: a pointer left of the frame puts the anchor on the frame's left side.
  const float ax = std::clamp(pageX - frame.OriginX, f.x1, f.x2);
  const float ay = std::clamp(pageY - frame.OriginY, f.y1, f.y2);
  l.AnchorX = XOFPL(ax + frame.OriginX, frame);
  l.AnchorY = YOFPL(ay + frame.OriginY, frame);
}

LabelTaken TakeLabel(int32_t slot, LabelHandle handle, float pageX, float pageY, const GraphFrame& frame) {
  LabelTaken t;
  const LabelStoreRecord& s = LabelStore();
  if (slot < 1 || slot > s.LabelCount) return t;
  const LabelRecord& l = s.Slot(slot);
  // This runs before the label and memory are copied, so the memory taken is the one just kept for
  // the page as shown.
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
    // Ids become 0-based slots, and an id that no label holds (slot 0) is dropped.
    for (const uint32_t id : s.MemoryAt(i).over)
      if (const int32_t j = LabelSlotWithId(id); j != 0) onto.push_back(static_cast<size_t>(j - 1));
  }
  // (the sides the press is nearer to, of the box as shown)
  LabelBox b = t.shown[static_cast<size_t>(slot - 1)];
  if (!b.valid) b = PlottedBox(l, frame);
  // A press at x 3.2 on a box centred at 3.0 picks the right side (1).
  t.sides = {pageX - frame.OriginX >= b.Cx() ? 1 : -1, pageY - frame.OriginY >= b.Cy() ? 1 : -1};
  return t;
}

int32_t DragLabel(const LabelTaken& t, float pageX, float pageY, bool anchorFollows, LabelBox* drawnNow) {
  LabelStoreRecord& s = LabelStore();
  const int32_t at = LabelSlotWithId(t.label.LabelId);
  if (t.slot < 1 || at == 0 || static_cast<size_t>(t.slot) > t.shown.size()) return at;
  DragGiven given;
  given.shownBoxes = t.shown;
  given.shownOver = t.onto;
  given.shownIds = t.ids;
  given.taken = static_cast<size_t>(t.slot - 1);
  given.around = t.around;
  given.frame = t.frame;
  given.printedFrame = t.frame;
  PlaceFrame(given.printedFrame, kCurveGraphPlace);
  given.handle = t.handle;
  given.sides = t.sides;
  given.pageX = pageX;
  given.pageY = pageY;
  given.anchorFollows = anchorFollows;
  given.least = ScreenTextFloor();
  DragStep step = StepOfDrag(t.label, t.memory, given);
  // The page with the label acted on last: it lies over what it is put on
  // and gives way to every other.
  std::vector<LabelOnPage> page;
  for (int32_t i = 1; i <= s.LabelCount; ++i)
    if (i != at) page.push_back({&s.Slot(i), &std::as_const(s).MemoryAt(i)});
  // The taken label goes last, so it gives way to every other label, and `.back()` below is its
  // box.
  page.push_back({&step.label, &step.memory});
  step.drop.drawn = step.asks ? PageLabelBoxes(step.label.LabelOwner, t.frame, page).back() : LabelBox{};
  // Taken, the label comes last, drawn over what it lies on; refused, it
  // is as it was when taken, in its slot then.
  const bool takes = DropTakes(step.drop);
  s.Slot(at) = takes ? step.label : t.label;
  s.MemoryAt(at) = takes ? step.memory : t.memory;
  // When refused, the label and memory go back to how they were when taken, in the slot they had
  // then; when taken, the label moves to the last slot.
  const int32_t slot = takes ? s.LabelCount : t.slot;
  s.Move(at, slot);
  if (drawnNow != nullptr) *drawnNow = takes ? step.drop.drawn : t.shown[static_cast<size_t>(t.slot - 1)];
  return slot;
}
