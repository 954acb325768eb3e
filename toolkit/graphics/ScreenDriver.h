// The screen driver: draws every operation on the current drawing surface
// (a window's client area, a memory bitmap, a dialog picture field or an
// enhanced metafile being recorded) through the platform's device context.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

void YYGAPI(int32_t op);

// Device-context work of the driver; rows count downward from the top.
void YYGdiPenCreate();
void YYGdiScaleMetrics();
// Creates the font; returns the cell height in `height`, the ascent, and
// the width of the 52 letters A..Z a..z in `width`.
void YYGdiFontCreate(int& width, int& height, int& ascent, int angle, int family, int style,
                     std::string_view name);
void YYGdiTextOut(int x1, int r1, int x2, int r2, int justification, int opaque,
                  std::string_view text);
void YYGdiBlockMove();
// Selects (1) the driver's clip rectangle into the current context, or takes
// it out again (0).
void YYGdiClipSelect(int32_t on);
void YYGdiPaletteEntry(int32_t index, int32_t rgb, int32_t mode);
void YYGdiShadePixel(int32_t x, int32_t row, int32_t colour);
void YYGdiGradientTriangles(const int32_t* x, const int32_t* row, const int32_t* colour,
                            const int32_t* triangles, int32_t n, int32_t count, int32_t& status);

// The point buffer of one shape.
void YYGlobalAlloc(int32_t n);
void YYPointPut(int32_t x, int32_t y, int32_t index);
void YYGlobalFree();

// The device font the screen makes for text in a character cell `across`
// x `high` pixels, in a spacing mode (GraphicsStateRecord::SpacingMode),
// device family and text style: its width and height in whole pixels as
// the platform is asked for them (the average character's width, the em's
// height; 0 wide: the face's own width), and the style it is made in.
// In spacing modes 1 and 2 each is a share of the cell, as below (the
// printer and metafile drivers make theirs by the same shares, but their
// own for mode 2: toolkit/hardcopy/HardcopyFontShares.h); in mode 0 (fixed pitch) the font is the cell's size, and
// the driver spaces the text by the width the face then has.
//
// The em is 0.821 of the cell's height: the three text faces reach 1.11
// to 1.14 em from ascent to descent, so that their lines fill 0.91 to
// 0.93 of the cell, about the share of its cell that the stroke fonts'
// glyph box fills (11 of 11.88 units): device text stands in its cell
// as stroke text does.
inline constexpr float kEmShareOfCellHeight = 0.821f;
// Spaced by the driver's own measure (mode 2), the average character is
// 0.78 of the cell across: the share of its cell that the stroke fonts'
// glyph box fills across (6 of 7.68 units).
inline constexpr float kAverageShareOfCellMeasured = 0.78f;
// Spaced by the spacing table (mode 1), each glyph is drawn alone at the
// advance the table gives it, not at the face's own; there the average
// character is 0.607 of the cell across, so that the face's own advance
// is about two thirds of the table's (0.55 of a cell for a digit of the
// sans face, which the table advances 0.84).
inline constexpr float kAverageShareOfCellTabled = 0.607f;
// The symbol face (family 4) is asked 1.38 times as wide, in either mode,
// as the driver has asked since it was first written; its letters then
// take about the table's advances (the 52 letter codes 1.07 of their
// table widths in mode 1, where the sans face's take 0.65).
inline constexpr float kSymbolFaceWidening = 1.38f;
struct ScreenFont {
  int width = 0, height = 0;
  int32_t family = 0, style = 0;
};
ScreenFont ScreenFontForCell(float across, float high, int32_t spacing, int32_t family, int32_t style);
// A glyph as the screen draws it, one bit deep: the box of its ink in
// pixels, and its pixels row by row from the top ('#' ink, '.' none).
struct ScreenGlyph {
  int width = 0, height = 0;
  std::string rows;
  bool operator==(const ScreenGlyph&) const = default;
};
// The glyph the screen draws character c in, upright, in the font (one of
// the device's families 1 to 4: a face the user names is not one of
// them). Its shape is the same wherever the text stands: the screen draws
// each glyph from a whole pixel.
ScreenGlyph ScreenGlyphOf(const ScreenFont& font, char c);

// Forgets the driver's pen, font and caches (start-up and tests).
void ResetScreenDriver();
// Fonts the driver has created since the last reset.
int32_t ScreenDriverFontsCreated();
