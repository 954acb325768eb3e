// What the page remembers of its labels for drawing them, apart from what
// the user set (LabelRecord, DisplaySettings.h): one record per label,
// keyed by the id the label was given when it was made, which no other
// label is ever given. The rule that reads and keeps these fields is
// LabelFit.h's ("As the page left it", "A label the user put over
// others") and DrawLabel.h's KeepLabelSizesOnPage.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "VOZUVar/GraphFrame.h"

// The axes a frame shows, whatever the window draws it at: the decades (or
// divisions) each axis spans. A label's size in user terms set on these
// axes draws alike on every window that shows them.
struct FrameAxes {
  bool XLog = false, YLog = false;
  int32_t XDivisions = 0, YDivisions = 0, XExponentOrMinor = 0, YExponentOrMinor = 0;
  float XStart = 0.0f, XStep = 0.0f, YStart = 0.0f, YStep = 0.0f;
  bool operator==(const FrameAxes&) const = default;
};
FrameAxes AxesOf(const GraphFrame& frame);

// The place and size (user terms) the program gave a label the user took
// out of the block: where it still counts for the block.
struct LabelHome {
  float x = 0.0f, y = 0.0f, sizeX = 0.0f, sizeY = 0.0f;
  bool operator==(const LabelHome&) const = default;
};

// How the page drew a label when the user last took one (LabelFit.h, "As
// the page left it"): the factor (0: not drawn), the page around it then
// (0: none kept), its wanted size then, and whether the factor is only its
// ceiling.
struct LabelKept {
  float factor = 0.0f;
  uint64_t around = 0;
  float width = 0.0f, height = 0.0f;
  bool ceiling = false;
  bool operator==(const LabelKept&) const = default;
};

// A label's sizes (and its home's) as last set other than by new axes, and
// the axes they were set on (KeepLabelSizesOnPage, DrawLabel.h).
struct LabelSizesSet {
  bool valid = false;
  FrameAxes axes;
  float sizeX = 0.0f, sizeY = 0.0f, homeSizeX = 0.0f, homeSizeY = 0.0f;
  bool operator==(const LabelSizesSet&) const = default;
};

struct LabelMemory {
  LabelHome home;
  LabelKept kept;
  LabelSizesSet sizesSet;
  // A label the user put over others: the labels it lies over, by their
  // ids, as decided when the user let it go (LabelFit.h); while not
  // decided, the rule decides at each fit.
  bool overDecided = false;
  std::vector<uint32_t> over;
  bool operator==(const LabelMemory&) const = default;
};

// A new label's id: never one given before in the run.
uint32_t NewLabelId();
// The page's record of label `id` (an empty one where it keeps none).
const LabelMemory& LabelMemoryOf(uint32_t id);
// The record of label `id` to change, made where there is none.
LabelMemory& LabelMemoryFor(uint32_t id);
// The record of a label gone from the page, or of every label.
void ForgetLabelMemory(uint32_t id);
void ForgetLabelMemories();
// How many records the page keeps (tests).
size_t LabelMemoriesKept();
