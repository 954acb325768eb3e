#include "app/DrawLabel.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "VOZUVar/Gngrid.h"
#include "VOZUVar/MessageBoxes.h"
#include "VOZUVar/NumericHelpers.h"
#include "VOZUVar/PlotText.h"
#include "VOZUVar/Plotxy.h"
#include "VOZUVar/RecordFormatter.h"
#include "VOZUVar/Strings.h"
#include "app/LabelFit.h"
#include "app/LabelFitMemory.h"
#include "app/PageLayout.h"
#include "app/plotRho.h"
#include "toolkit/graphics/TextOutput.h"

namespace {

// The pointer's page point in inches.
void PointerInches(int32_t u, int32_t v, float& x, float& y) {
  x = 10.0f * static_cast<float>(u) / 10000.0f;
  y = 8.0f * (10000.0f - static_cast<float>(v)) / 10000.0f;
}

float Distance(float x1, float y1, float x2, float y2) {
  const float dx = x1 - x2, dy = y1 - y2;
  return std::sqrt(dx * dx + dy * dy + 1.0e-10f);
}

// A label's text as drawn: its characters checked, without trailing blanks.
std::string DrawnText(const LabelRecord& l) {
  std::string text = l.LabelText;
  text.resize(kLabelTextLength, ' ');
  CHR_CHK(text, static_cast<int32_t>(text.size()));
  text.resize(static_cast<size_t>(std::max(INDSTR(text, static_cast<int32_t>(text.size())), 0)));
  return text;
}

// Whether a label speaks of the suite's members' labels: the block's
// heading and the row that says which members are labelled.
bool AboutTheMembers(const LabelRecord& l) { return l.LabelType == 0 && l.LabelMember <= 0; }

// A label at its home, by the page's memory of it (LabelAtHome).
LabelRecord AtHome(const LabelRecord& l, const LabelMemory& memory) {
  LabelRecord home = l;
  if (l.LabelPlacedBy == FitKind::kBlock) return home;
  home.LabelX = memory.home.x;
  home.LabelY = memory.home.y;
  home.LabelSizeX = memory.home.sizeX;
  home.LabelSizeY = memory.home.sizeY;
  return home;
}

// The store's labels in slot order, each with the page's memory of it, and
// `extra` last where it is not one of them.
std::vector<LabelOnPage> StoreLabels(const LabelRecord* extra) {
  const LabelStoreRecord& s = LabelStore();
  std::vector<LabelOnPage> labels;
  for (int32_t i = 1; i <= s.LabelCount; ++i) labels.push_back({&s.Slot(i), &s.MemoryAt(i)});
  if (extra != nullptr &&
      std::none_of(labels.begin(), labels.end(), [&](const LabelOnPage& l) { return l.label == extra; }))
    labels.push_back({extra, &LabelMemoryOf(extra->LabelId)});
  return labels;
}

// Every label of `owner` as it is drawn and picked on the frame, one box
// per slot (and, when `extra` is not a slot of the store, one for it last).
std::vector<LabelBox> LabelsDrawn(int32_t owner, const GraphFrame& f, const LabelRecord* extra = nullptr,
                                  std::vector<FitKept>* kept = nullptr) {
  return PageLabelBoxes(owner, f, StoreLabels(extra), kept);
}

}  // namespace

LabelRecord LabelAtHome(const LabelRecord& l) { return AtHome(l, LabelMemoryOf(l.LabelId)); }

std::vector<LabelBox> PageLabelBoxes(int32_t owner, const GraphFrame& f, std::span<const LabelOnPage> labels,
                                     std::vector<FitKept>* kept) {
  std::vector<PageLabel> page(labels.size());
  for (size_t k = 0; k < labels.size(); ++k) {
    const LabelRecord& l = *labels[k].label;
    const LabelMemory& memory = *labels[k].memory;
    PageLabel& p = page[k];
    p.aboutMembers = AboutTheMembers(l);
    p.ours = l.LabelOwner == owner;
    if (!p.ours) continue;
    p.units = TextUnits(l.LabelText);
    p.page = PlottedBox(l, f);
    p.kind = l.LabelPlacedBy;
    p.ownSize = l.LabelSizedByUser;
    p.member = l.LabelMember > 0;
    p.kept = memory.kept;
    p.leftOutOnScreen = memory.leftOutOnScreen;
    if (l.LabelPlacedBy != FitKind::kBlock) p.home = PlottedBox(AtHome(l, memory), f);
    // (what it lies over, by the labels' ids)
    for (const uint32_t id : memory.over)
      for (size_t j = 0; j < labels.size(); ++j)
        if (j != k && labels[j].label->LabelId == id) p.over.push_back(j);
  }
  const TextDrawable on = CurrentTextDrawable();
  const std::vector<LabelBox> texts = CurveGraphTextBoxes(f, on);
  PageDrawable d;
  d.frame = FrameBox(f);
  d.room = LabelRoom(f);
  d.texts = texts;
  d.least = on.least;
  d.on.reads = [&](size_t k, const LabelBox& b) {
    const LabelRecord& l = *labels[k].label;
    return TextReads(TextHeight(b, TextUnits(l.LabelText)), kCentredTextWidthFactor, DrawnText(l));
  };
  if (on.widthPixels > 0.0f) d.on.pixelX = kPageWidthInches / on.widthPixels;
  if (on.heightPixels > 0.0f) d.on.pixelY = kPageHeightInches / on.heightPixels;
  return FitPage(page, d, kept);
}

bool AddLabel(const LabelRecord& label) {
  if (LabelStore().Add(label) != 0) return true;
  WINMSG("Too many labels");
  return false;
}

void RemoveLabel(int32_t i) { LabelStore().Remove(i); }

void MoveLabelSlot(int32_t from, int32_t to) { LabelStore().Move(from, to); }

int32_t LabelSlotWithId(uint32_t id) {
  const LabelStoreRecord& s = LabelStore();
  for (int32_t i = 1; i <= s.LabelCount; ++i)
    if (s.Slot(i).LabelId == id) return i;
  return 0;
}

bool LabelAtItsAnchor(const LabelRecord& l) {
  return std::fabs(l.AnchorY - l.LabelY) < 0.0001f && std::fabs(l.AnchorX - l.LabelX) < 0.0001f;
}

namespace {

// A label's white box, in the pen colour kept.
void PaintBox(const LabelBox& b) {
  int32_t colour = 0;
  GETPENCOLOR(colour);
  XOROFF();
  FILLRECT(b.x1, b.y1, b.x2, b.y2, b.Width(), 15);
  SETPENCOLOR(colour);
}

// Label i drawn with its box as drawn (DRAWLABEL): its white box unless
// that was painted before (`boxPainted`), its text and its leader.
void DrawOneLabel(int32_t i, const LabelBox& b, bool xorMode, GraphFrame& frame, bool boxPainted = false) {
  LabelRecord& l = LabelStore().Slot(i);
  // A label the drawable does not draw (LabelsDrawn: its place off its
  // graph, where it would cover the other graph or the numbers, or its text
  // too small to read) is left out whole.
  if (!b.valid) return;
  const std::string text = DrawnText(l);
  const bool atAnchor = LabelAtItsAnchor(l);
  const float hText = TextHeight(b, TextUnits(l.LabelText));

  if (xorMode) {
    SETPENCOLOR(7);
    XORON();
    PLOTXY(frame.OriginX, frame.OriginY, -3, frame);
    BOX(b.Cx(), b.Cy(), b.Width() / 2.0f, b.Height() / 2.0f, false, frame);
    XOROFF();
  } else {
    if (!text.empty()) {
      if (!boxPainted) PaintBox(b);
      CENTSY(b.Cx(), b.Cy(), hText, text, 0.0f, static_cast<int32_t>(text.size()));
    }
  }
  if (!atAnchor) {
    if (xorMode) XORON();
    const bool right = l.AnchorX > l.LabelX;
    const float edge = right ? b.x2 : b.x1, sign = right ? 1.0f : -1.0f;
    PLOTXY(edge, b.Cy(), 3, frame);
    PLOTXY(edge + sign * hText / 2.0f, b.Cy(), 2, frame);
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
  std::vector<FitKept> fitted;
  const std::vector<LabelBox> boxes = LabelsDrawn(owner, frame, nullptr, &fitted);
  // (what the window leaves out, for the printed page)
  if (CurrentTextDrawable().widthPixels > 0.0f)
    for (int32_t i = 1; i <= s.LabelCount; ++i)
      if (s.Slot(i).LabelOwner == owner) s.MemoryAt(i).leftOutOnScreen = !boxes[static_cast<size_t>(i - 1)].valid;
  // The white boxes of the labels that keep apart come first, then the
  // texts: boxes that touch share the row or column of pixels where they
  // meet as the screen fills them, and a text may ink its own box's last
  // row (a descender), which a neighbour's box painted after it would
  // cover. A label the user put over another (or drawn over another on
  // paper) covers it, box and text, in slot order.
  auto keptApart = [&](int32_t i) {
    const LabelRecord& l = s.Slot(i);
    return l.LabelOwner == owner && l.LabelPlacedBy != FitKind::kAsPut && !fitted[static_cast<size_t>(i - 1)].over;
  };
  for (int32_t i = 1; i <= s.LabelCount; ++i) {
    const std::string text = DrawnText(s.Slot(i));
    const LabelBox& b = boxes[static_cast<size_t>(i - 1)];
    if (keptApart(i) && !text.empty() && b.valid) PaintBox(b);
  }
  for (int32_t i = 1; i <= s.LabelCount; ++i) {
    const LabelRecord& l = s.Slot(i);
    if (l.LabelOwner != owner) continue;
    // A member's label in its curve's colour as drawn.
    SETPENCOLOR(l.LabelMember > 0 ? MemberPen(l.LabelColour) : l.LabelColour);
    DrawOneLabel(i, boxes[static_cast<size_t>(i - 1)], false, frame, keptApart(i));
  }
}

void DRAWLABEL(int32_t i, bool xorMode, GraphFrame& frame) {
  LabelStoreRecord& s = LabelStore();
  if (i < 1 || i > s.LabelCount) return;
  LabelRecord& l = s.Slot(i);
  l.LabelSizeY = std::fabs(l.LabelSizeY);
  DrawOneLabel(i, DrawnLabelBox(l, frame), xorMode, frame);
}

void DrawLabelOutline(int32_t i, const LabelBox& box, GraphFrame& frame) {
  if (i < 1 || i > LabelStore().LabelCount) return;
  DrawOneLabel(i, box, true, frame);
}

void TESTLABEL(int32_t& label, float& tolerance, int32_t pointerX, int32_t pointerY, const GraphFrame& frame,
               GraphFrame& frameCopy, bool& anchorPicked, int32_t& handle, int32_t owner) {
  LabelStoreRecord& s = LabelStore();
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
    LabelRecord& l = s.Slot(i);
    if (l.LabelOwner != owner) continue;
    bool& said = l.LabelNanSaid;
    if (std::isnan(l.LabelX) || std::isnan(l.LabelY) || !PlottedBox(l, frame).valid) {
      if (!said) WINMSG(std::isnan(l.LabelX) || std::isnan(l.LabelY) ? "nan in testlab 1" : "nan in testlab 2");
      said = true;
      continue;
    }
    said = false;
    const LabelBox& b = drawn[static_cast<size_t>(i - 1)];
    if (!b.valid) continue;  // not drawn (or its text left out), so not picked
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

LabelBox DrawnLabelBox(const LabelRecord& l, const GraphFrame& f) {
  const std::vector<LabelBox> boxes = LabelsDrawn(l.LabelOwner, f, &l);
  const LabelStoreRecord& s = LabelStore();
  for (int32_t i = 1; i <= s.LabelCount; ++i)
    if (&s.Slot(i) == &l) return boxes[static_cast<size_t>(i - 1)];
  return boxes.back();
}

LabelBoxesShown LabelsShown(int32_t owner, const GraphFrame& frame) { return LabelsDrawn(owner, frame); }

std::vector<FitKept> KeepLabelsAsShown(int32_t owner, const GraphFrame& frame, LabelBoxesShown* shown) {
  std::vector<FitKept> kept;
  LabelBoxesShown boxes = LabelsDrawn(owner, frame, nullptr, &kept);
  LabelStoreRecord& s = LabelStore();
  for (int32_t i = 1; i <= s.LabelCount; ++i) {
    const LabelRecord& l = s.Slot(i);
    if (l.LabelOwner != owner) continue;
    const FitKept& k = kept[static_cast<size_t>(i - 1)];
    s.MemoryAt(i).kept = {k.factor, k.around, k.width, k.height, false};
  }
  if (shown != nullptr) *shown = std::move(boxes);
  return kept;
}

namespace {

// A size in user terms (x, y) of a label at (px, py) as large on the page
// on `after` as on `before`; the same where that gives none.
void SizeOnNewScales(float px, float py, float& x, float& y, const GraphFrame& before, const GraphFrame& after) {
  LabelRecord l;
  l.LabelX = px;
  l.LabelY = py;
  l.LabelSizeX = x;
  l.LabelSizeY = y;
  const LabelBox was = PlottedBox(l, before);
  const float sx = SizeOfInches(was.Width(), after.XLog, after.XDivLength, after.XScale);
  const float sy = SizeOfInches(was.Height(), after.YLog, after.YDivLength, after.YScale);
  if (was.valid && std::isfinite(sx) && sx > 0.0f && std::isfinite(sy) && sy > 0.0f) {
    x = sx;
    y = sy;
  }
}

}  // namespace

namespace {

// The sizes label l has on `scales` now, noted in its memory as those of a
// page drawn on them (the newest; the oldest go past kLabelSizesKept).
void NoteSizesOn(const LabelRecord& l, LabelMemory& memory, const GraphScales& scales) {
  std::vector<LabelSizesOn>& seen = memory.sizesSeen;
  seen.erase(std::remove_if(seen.begin(), seen.end(), [&](const LabelSizesOn& s) { return s.scales == scales; }),
             seen.end());
  if (seen.size() >= kLabelSizesKept) seen.erase(seen.begin());
  seen.push_back({scales, l.LabelSizeX, l.LabelSizeY, memory.home.sizeX, memory.home.sizeY});
}

// Gives label l back the sizes it had on `scales`, where a page was drawn
// on them since its sizes were last set; false where none was.
bool SizesBackOn(LabelRecord& l, LabelMemory& memory, const GraphScales& scales) {
  for (const LabelSizesOn& s : memory.sizesSeen)
    if (s.scales == scales) {
      l.LabelSizeX = s.sizeX;
      l.LabelSizeY = s.sizeY;
      memory.home.sizeX = s.homeSizeX;
      memory.home.sizeY = s.homeSizeY;
      return true;
    }
  return false;
}

}  // namespace

void KeepLabelSizesOnPage(int32_t owner, const GraphFrame& before, const GraphFrame& after) {
  // (scales that map as they did leave every size as it is: carried
  // through them, a size set on others would come back a rounding off)
  if (ScalesOf(before) == ScalesOf(after)) return;
  LabelStoreRecord& s = LabelStore();
  for (int32_t i = 1; i <= s.LabelCount; ++i) {
    LabelRecord& l = s.Slot(i);
    if (l.LabelOwner != owner) continue;
    // Carried through other scales and back, a size would come back a
    // rounding off (a pixel, on the screen), and carried on another window
    // it would come back other than it was: the sizes a page was drawn with
    // on each frame's scales are kept, and scales drawn on before give them
    // back.
    LabelMemory& memory = s.MemoryAt(i);
    NoteSizesOn(l, memory, ScalesOf(before));
    if (!SizesBackOn(l, memory, ScalesOf(after))) {
      SizeOnNewScales(l.LabelX, l.LabelY, l.LabelSizeX, l.LabelSizeY, before, after);
      LabelHome& home = memory.home;
      if (l.LabelPlacedBy != FitKind::kBlock) SizeOnNewScales(home.x, home.y, home.sizeX, home.sizeY, before, after);
    }
    NoteSizesOn(l, memory, ScalesOf(after));
  }
}

void KeepLabelSizesOnFrame(int32_t owner, const GraphFrame& frame) {
  LabelStoreRecord& s = LabelStore();
  for (int32_t i = 1; i <= s.LabelCount; ++i) {
    LabelRecord& l = s.Slot(i);
    if (l.LabelOwner != owner) continue;
    LabelMemory& memory = s.MemoryAt(i);
    if (!SizesBackOn(l, memory, ScalesOf(frame))) NoteSizesOn(l, memory, ScalesOf(frame));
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
