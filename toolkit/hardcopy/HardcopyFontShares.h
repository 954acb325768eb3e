// The shares of a character cell that the printer and metafile drivers
// ask their device font for: the screen's (toolkit/graphics/ScreenDriver.h,
// where each is told), but their own for text spaced by the driver's
// measure.
#pragma once

#include <cstdint>

#include "toolkit/graphics/ScreenDriver.h"

// Spaced by the driver's own measure (spacing mode 2), the printer's and
// the metafile's average character is 0.725 of the cell across, as these
// drivers have asked since they were first written (the screen asks
// kAverageShareOfCellMeasured).
inline constexpr float kHardcopyAverageShareOfCellMeasured = 0.725f;

// The font's width `w` and height `h` for text in a cell of w x h device
// pixels, in spacing mode 1 or 2 (in mode 0, fixed pitch, the font is the
// cell's size): the average character's share of the cell across, for the
// symbol face (device family 4) widened, and the em's share of its height.
inline void YYHardcopyFontOfCell(int32_t spacingMode, int32_t family, float& w, float& h) {
  w *= spacingMode == 1 ? kAverageShareOfCellTabled : kHardcopyAverageShareOfCellMeasured;
  if (family == 4) w *= kSymbolFaceWidening;
  h *= kEmShareOfCellHeight;
}
