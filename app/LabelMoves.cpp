#include "app/LabelMoves.h"

#include <algorithm>
#include <cmath>

#include "VOZUVar/Gngrid.h"
#include "VOZUVar/PlotText.h"
#include "app/DrawLabel.h"
#include "app/LabelFit.h"
#include "app/PageLayout.h"

namespace {

// An extent [lo, hi] moved (and, when longer, cut) into [a, z].
void IntoExtent(float& lo, float& hi, float a, float z) {
  const float half = std::min(hi - lo, z - a) / 2.0f;
  const float c = std::clamp((lo + hi) / 2.0f, a + half, z - half);
  lo = c - half;
  hi = c + half;
}

// A box centred at (x, y), held inside the room.
LabelBox CentredInRoom(const LabelBox& b, float x, float y, const LabelRoomBox& room) {
  LabelBox out = LabelBox::Around(x, y, b.Width(), b.Height());
  IntoExtent(out.x1, out.x2, room.x1, room.x2);
  IntoExtent(out.y1, out.y2, room.y1, room.y2);
  return out;
}

// Whether a box as drawn lies on a label other than l as the page showed
// them (`shown`, else as seen now): the user put l on another label. (A
// box that only reaches over another's edge is not put on it: the two are
// kept apart.)
bool PutOnAnother(const LabelRecord& l, const LabelBox& target, const GraphFrame& f, const LabelBoxesShown* shown) {
  const LabelBoxesShown now = shown != nullptr ? LabelBoxesShown{} : LabelsShown(l.LabelOwner, f);
  const LabelBoxesShown& boxes = shown != nullptr ? *shown : now;
  const LabelStoreRecord& s = LabelStore();
  for (int32_t i = 1; i <= s.LabelCount && static_cast<size_t>(i) <= boxes.size(); ++i) {
    const LabelBox& b = boxes[static_cast<size_t>(i - 1)];
    if (&s.Slot(i) != &l && b.valid && b.Width() > 0.0f && b.Height() > 0.0f && LiesOn(target, b)) return true;
  }
  return false;
}

// l's box as the page showed it when the drag began (`shown`), else `now`.
LabelBox ShownBox(const LabelRecord& l, const LabelBoxesShown* shown, const LabelBox& now) {
  const LabelStoreRecord& s = LabelStore();
  for (int32_t i = 1; shown != nullptr && i <= s.LabelCount && static_cast<size_t>(i) <= shown->size(); ++i) {
    const LabelBox& d = (*shown)[static_cast<size_t>(i - 1)];
    if (&s.Slot(i) == &l && d.valid && d.Width() > 0.0f && d.Height() > 0.0f) return d;
  }
  return now;
}

// A label the user takes out of the block keeps the place and size the
// program gave it as its home, where it still counts for the block.
void TakeFromBlock(LabelRecord& l) {
  if (l.LabelPlacedBy != FitKind::kBlock) return;
  l.LabelHomeX = l.LabelX;
  l.LabelHomeY = l.LabelY;
  l.LabelHomeSizeX = l.LabelSizeX;
  l.LabelHomeSizeY = l.LabelSizeY;
  l.SizesSet.HomeSizeX = l.SizesSet.SizeX;
  l.SizesSet.HomeSizeY = l.SizesSet.SizeY;
}

}  // namespace

void MoveLabelTo(LabelRecord& l, float pageX, float pageY, const GraphFrame& frame, const LabelBoxesShown* shown) {
  const LabelBox page = PlottedBox(l, frame);
  const LabelRoomBox room = LabelRoom(frame);
  if (!page.valid || !RoomUsable(room) || !std::isfinite(pageX) || !std::isfinite(pageY)) return;
  TakeFromBlock(l);
  // The user carries the label as the page showed it when the drag began:
  // its middle follows the pointer as far as that box stays inside the
  // room. Only its place changes (how large it is drawn there is the
  // fit's).
  LabelBox drawn = DrawnLabelBox(l, frame);
  if (!drawn.valid) drawn = RaisedToLegible(page, TextUnits(l.LabelText), ScreenTextFloor());
  const LabelBox carried = CentredInRoom(ShownBox(l, shown, drawn), pageX - frame.OriginX, pageY - frame.OriginY, room);
  l.LabelX = XOFPL(carried.Cx() + frame.OriginX, frame);
  l.LabelY = YOFPL(carried.Cy() + frame.OriginY, frame);
  l.LabelPlacedBy = PutOnAnother(l, carried, frame, shown) ? FitKind::kAsPut : FitKind::kOwn;
  // (how large the page drew it when it was taken is its ceiling)
  l.LabelKeptCeiling = true;
}

void MoveAnchorTo(LabelRecord& l, float pageX, float pageY, const GraphFrame& frame) {
  const LabelRoomBox f = FrameBox(frame);
  if (!RoomUsable(f) || !std::isfinite(pageX) || !std::isfinite(pageY)) return;
  const float ax = std::clamp(pageX - frame.OriginX, f.x1, f.x2);
  const float ay = std::clamp(pageY - frame.OriginY, f.y1, f.y2);
  l.AnchorX = XOFPL(ax + frame.OriginX, frame);
  l.AnchorY = YOFPL(ay + frame.OriginY, frame);
}

LabelBox SizeLabelTo(LabelRecord& l, int32_t handle, std::array<int32_t, 2> sides, float gx, float gy,
                     const GraphFrame& frame, const LabelBoxesShown* shown) {
  const bool sizeX = handle == 1 || handle == -1 || handle == 2;
  const bool sizeY = handle == 1 || handle == -1 || handle == -2;
  LabelBox b = DrawnLabelBox(l, frame);
  const LabelRoomBox room = LabelRoom(frame);
  if (!b.valid || !RoomUsable(room)) return {};
  TakeFromBlock(l);
  // The box the user asks for: the one the page showed when the drag began
  // with the picked edges where the pointer is. It says whether the user
  // put the label on another.
  LabelBox asked = ShownBox(l, shown, b);
  // Never smaller than its text at a legible height, nor than it is drawn
  // where that is smaller (drawn smaller beside its neighbours): a box made
  // smaller never jumps larger, onto them.
  const float units = TextUnits(l.LabelText);
  const float text = LegibleTextHeight(LabelTextMinimum(frame));
  const float wMin = std::min(BoxWidthFor(units, text), b.Width());
  const float hMin = std::min(kBoxHeight * text, b.Height());
  // The picked edge follows the pointer, the opposite edge stays where it
  // is, and the box stays within the room.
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
  if (sizeX) follow(b.x1, b.x2, sides[0], PLOFX(gx, frame), room.x1, room.x2, wMin);
  if (sizeY) follow(b.y1, b.y2, sides[1], PLOFY(gy, frame), room.y1, room.y2, hMin);
  // (the box asked for is where the pointer put its edges, however small:
  // a box drawn larger than asked is not put on a label the user kept it
  // off)
  if (sizeX) follow(asked.x1, asked.x2, sides[0], PLOFX(gx, frame), room.x1, room.x2, 0.0f);
  if (sizeY) follow(asked.y1, asked.y2, sides[1], PLOFY(gy, frame), room.y1, room.y2, 0.0f);
  const bool over = PutOnAnother(l, asked, frame, shown);
  // The box as sized is the label's box on the page. Where the drawable
  // draws its text at its least legible height, the page's text could be
  // any height up to that and look alike here: the label keeps the text it
  // printed with, measured where the printed page draws the graph (whose
  // proportions a small window's margins change), no larger than sized.
  GraphFrame printed = frame;
  PlaceFrame(printed, kCurveGraphPlace);
  const float floor = ScreenTextFloor();
  const bool atFloor = floor > 0.0f && TextHeight(b, units) <= floor * 1.001f;
  const float printedBefore = TextHeight(PlottedBox(l, printed), units);
  StoreBox(l, b, frame);
  if (atFloor) {
    const float printedNow = TextHeight(PlottedBox(l, printed), units);
    const float keep = printedNow > 0.0f ? std::min(printedBefore / printedNow, 1.0f) : 1.0f;
    if (std::isfinite(keep) && keep > 0.0f) StoreBox(l, b.Scaled(keep), frame);
  }
  l.LabelPlacedBy = over ? FitKind::kAsPut : FitKind::kOwn;
  l.LabelSizedByUser = true;
  // The box was sized as the window drew the label, which may be smaller
  // than the legible height the screen raises its size to (a block the
  // window squeezes): while the page around it stays, it is drawn no larger
  // than sized, not raised over again.
  KeepLabelDrawnAtMost(l, b, frame);
  return b;
}

int32_t DragLabel(const LabelStoreRecord& atPress, int32_t taken, int32_t handle, std::array<int32_t, 2> sides,
                  float pageX, float pageY, bool anchorFollows, const GraphFrame& frame, const LabelBoxesShown& shown) {
  LabelStoreRecord& s = LabelStore();
  s = atPress;
  if (taken < 1 || taken > s.LabelCount || static_cast<size_t>(taken) > shown.size()) return taken;
  LabelRecord& l = s.Slot(taken);
  LabelBox sized{};
  if (handle != 0) sized = SizeLabelTo(l, handle, sides, XOFPL(pageX, frame), YOFPL(pageY, frame), frame, &shown);
  else MoveLabelTo(l, pageX, pageY, frame, &shown);
  if (anchorFollows) {
    l.AnchorX = l.LabelX;
    l.AnchorY = l.LabelY;
  }
  // The label acted on comes last: it lies over any label it is put on,
  // is picked first, and gives way to every other. What it lies over is
  // what the user puts it over now.
  const int32_t now = RaiseLabel(taken);
  LabelRecord& put = s.Slot(now);
  LabelDrop drop;
  drop.drawn = KeepWhatLabelLiesOver(put, frame);
  drop.sizing = handle != 0;
  drop.units = TextUnits(put.LabelText);
  drop.taken = shown[static_cast<size_t>(taken - 1)];
  drop.wanted = drop.sizing ? sized : RaisedToLegible(PlottedBox(put, frame), drop.units, ScreenTextFloor());
  if (DropTakes(drop)) return now;
  s = atPress;
  return taken;
}

std::array<int32_t, 2> LabelSidesAt(const LabelRecord& l, float pageX, float pageY, const GraphFrame& frame) {
  LabelBox b = DrawnLabelBox(l, frame);
  if (!b.valid) b = PlottedBox(l, frame);
  return {pageX - frame.OriginX >= b.Cx() ? 1 : -1, pageY - frame.OriginY >= b.Cy() ? 1 : -1};
}
