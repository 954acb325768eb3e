// What the page remembers of a label for drawing it, apart from what the
// user set (LabelRecord, DisplaySettings.h): kept with the label in the
// store, which takes it with the label wherever the label goes and drops
// it with the label (LabelStoreRecord). The rule that reads and keeps
// these fields is LabelFit.h's ("As the page left it", "A label the user
// put over others") and DrawLabel.h's KeepLabelSizesOnPage.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "app/GraphScales.h"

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

// A label's sizes (and its home's) on one frame's scales (what maps the
// graph's user values to plot inches: its axes, and the window that lays
// the page out).
struct LabelSizesOn {
  GraphScales scales;
  float sizeX = 0.0f, sizeY = 0.0f, homeSizeX = 0.0f, homeSizeY = 0.0f;
  bool operator==(const LabelSizesOn&) const = default;
};
// How many of them a label keeps: those of the last pages drawn. A page
// shown again after more other pages than that takes its sizes carried
// through them, which come back a rounding of the arithmetic off (after
// 31 to 60 pages of other axes on a 1024 x 768 window, every label within
// 2e-5 of a pixel of where it was drawn); the count bounds what a label
// keeps to 32 x 44 bytes.
inline constexpr size_t kLabelSizesKept = 32;

struct LabelMemory {
  LabelHome home;
  LabelKept kept;
  // The sizes it had on each frame's scales the page was drawn on since its
  // sizes were last set (by the program's placement or the user's sizing),
  // the newest last (KeepLabelSizesOnPage, DrawLabel.h).
  std::vector<LabelSizesOn> sizesSeen;
  // A label the user put over others: the labels it lies over, by their
  // ids, as decided when the user let it go (LabelDrag.h's LiesOver).
  std::vector<uint32_t> over;
  // Whether the window left it out when it last drew the page (its text
  // would not read there, or it had no room): paper draws no label over
  // one the window draws (LabelFit.h).
  bool leftOutOnScreen = false;
  bool operator==(const LabelMemory&) const = default;
};

// The page's memory of the label with id `id` in the store (an empty one
// where the store holds no label with it).
const LabelMemory& LabelMemoryOf(uint32_t id);
// How many memories the page keeps: one for each label in the store.
size_t LabelMemoriesKept();
