// Text on the plot page. CENTSTRING, RIGHTSTRING and LEFTSTRING write in the
// graphics units and text size in force; the other routines take positions
// and heights in plot inches of the pen-plotter layer (Plotxy.h) and set
// the text size from the height themselves.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "toolkit/graphics/ScreenDriver.h"

// Draw the first n characters of the text (n <= 0: none) at (x, y); the
// vertical position comes first.
void CENTSTRING(float y, float x, std::string_view text, int32_t n);
void RIGHTSTRING(float y, float x, std::string_view text, int32_t n);
void LEFTSTRING(float y, float x, std::string_view text, int32_t n);

// The first n characters of text at (x, y) (plus the plot origin, times the
// pixel scale when it is on), h plot inches high, turned by angle degrees:
// SYMBOL from its lower-left corner, CENTSY centred on the point, SYMBOR
// ending at it. n <= 0 draws nothing, and so does text that a window cannot
// draw in its character cell (CellDrawsText).
// The engine's text font, justification and angle stay as these routines
// set them.
void SYMBOL(float x, float y, float h, std::string_view text, float angle, int32_t n);
void CENTSY(float x, float y, float h, std::string_view text, float angle, int32_t n);
void SYMBOR(float x, float y, float h, std::string_view text, float angle, int32_t n);
// CENTSY with the height reduced so that n * 0.5 * h stays within wmax.
void CENTSYLIMIT(float x, float y, float h, std::string_view text, float angle, int32_t n,
                 float wmax);
// CENTSY with its characters `narrowing` times as wide (0 < narrowing
// <= 1; see LeastNarrowing), as high.
void CENTSYNARROWED(float x, float y, float h, float narrowing, std::string_view text, float angle, int32_t n);
// Width of the first n characters at height h (0 when n <= 0).
float STRINGWIDTH(float h, std::string_view text, float angle, int32_t n);

// The least character cell in which the window draws text. The screen makes
// its font in whole pixels, each way a share of the cell
// (kAverageShareOfCellTabled of its width and kEmShareOfCellHeight of its
// height for plot text, spaced a glyph at a time), and renders it one bit
// deep: in a cell under kLeastCellAcrossPixels across no glyph keeps its
// shape, and in a small one a glyph's thin strokes fall between the pixels,
// so that it inks nothing (a "3", a hyphen, a decimal point), or its ink
// reaches past the white box a label paints about it. Each character asks
// for a least cell height of its own, larger in a narrow cell (under
// kWideCellAcrossPixels across); the table in PlotText.cpp holds them as
// measured on the program's window (tests/app/PageLeastCellTest.cpp
// measures them again). Text with any character it cannot draw so is left
// out on a window, where it would read wrong; paper draws every size.
inline constexpr float kLeastCellAcrossPixels = 2.0f;
inline constexpr float kWideCellAcrossPixels = 4.0f;
// Whether the window draws text in a character cell `across` x `high`
// pixels: the cell at least kLeastCellAcrossPixels across, and high
// enough for every character of the text (blanks ask nothing).
bool CellDrawsText(float across, float high, std::string_view text);
// Whether glyphs drawn for the ten digits, "0" to "9", read apart: each
// inks kLeastDigitInkPixels high at least, and no two are alike. A user
// reads a digit against the digits of every label, not its own alone.
inline constexpr float kLeastDigitInkPixels = 5.0f;
bool DigitsReadApart(std::span<const ScreenGlyph> digits);
// The font the screen makes for plot text (the page's font, spaced a
// glyph at a time) in a character cell `across` x `high` pixels.
ScreenFont PlotTextScreenFont(float across, float high);
// Whether text the window draws in a cell `across` x `high` pixels also
// reads there, as a label's must (a number that reads as another is worse
// than none): it is drawn (CellDrawsText), and where it holds a digit, the
// ten digits read apart (DigitsReadApart) as the screen draws them
// (ScreenGlyphOf) in its font for plot text in that cell. The axes'
// numbers and the captions are drawn by CellDrawsText alone.
// A cell wider or higher than the digits' bound is decided by the bound's
// width or height: digits that read apart in one cell read apart in every
// cell no narrower and no lower, and past the bound neither a wider nor a
// higher cell changes the answer, whatever the other side (cells 5 pixels
// across and more read from 9 high, 4 across from 14 high, and under 4
// across, where each digit is a one-pixel bar told apart from the others
// by its gaps alone, from 177 high). So no cell costs more than the
// bound's font's ten glyphs: a cell's own font grows with it, and the
// digits of one 1500 pixels high cost seconds.
// tests/app/PageLeastCellTest.cpp holds the answers on both sides of it.
inline constexpr float kDigitsDecidedAcrossPixels = 20.0f;
inline constexpr float kDigitsDecidedHighPixels = 240.0f;
bool CellReadsText(float across, float high, std::string_view text);
// Forgets which fonts' digits read apart (tests and benchmarks: the next
// CellReadsText of a digit draws its cell's digits as a first one does).
void ResetDigitsReadings();
// CellReadsText keeps whether the digits read apart for the fonts it was
// last asked about, at most this many (PlotText.cpp says which it keeps).
inline constexpr size_t kDigitsReadingsKept = 256;
// For tests: the fonts whose answers it holds now, and the fonts whose
// digits it has drawn to answer since ResetDigitsReadings.
size_t DigitsReadingsHeld();
int64_t DigitsDrawings();
// Whether the drawable the graphics state draws on now draws the text h
// plot inches high so that it reads (CellReadsText), its character cell 4
// h widthFactor of the drawable wide (kTextWidthFactor,
// kCentredTextWidthFactor, or that narrowed): a label asks before it is
// drawn, and is left out whole where it would not read. Paper and other
// drawables draw every size.
bool TextReads(float h, float widthFactor, std::string_view text);

// The character cell of plot text h plot inches high, in fractions of the
// graphics area: 4 h kTextWidthFactor wide (4 h kCentredTextWidthFactor for
// centred text, CENTSY) and 4 h kTextHeightFactor high.
inline constexpr float kTextWidthFactor = 0.0108f;
inline constexpr float kCentredTextWidthFactor = 0.0114f;
inline constexpr float kTextHeightFactor = 0.04f;
// How much wider centred text is than STRINGWIDTH measures it.
inline constexpr float kCentredTextWidening = kCentredTextWidthFactor / kTextWidthFactor;

// The drawable that plot text is measured for, told by the least height h
// (plot inches) at which its text reads there: every character's strokes
// stand apart at 1:1. The page's heights are fractions of the window, so on
// a small window its text would shrink past reading; the page's text on the
// screen is drawn no smaller. 0 on paper and any drawable but a window:
// the printed and exported page keeps its sizes.
struct TextDrawable {
  float least = 0.0f;
  // The size of the drawable in pixels (0 where it keeps the page's sizes).
  float widthPixels = 0.0f, heightPixels = 0.0f;
};
// The drawable the graphics state draws on now: a window's, or none (0)
// while a hardcopy is open, the screen output is off or the drawable is not
// a window. Text measured before or after the drawing it is measured for
// is measured for that drawing's TextDrawable, kept from while it is drawn.
TextDrawable CurrentTextDrawable();
// CurrentTextDrawable().least.
float ScreenTextFloor();
// h, or the drawable's least height where that is higher (the one-argument
// form: the drawable the graphics state draws on now).
float LegibleTextHeight(float h, const TextDrawable& on);
float LegibleTextHeight(float h);
// The centre line of a caption h high (plot inches, across its lines), at
// least far enough from the page's edge at `edge` (below or left of it)
// that the caption stays on the page: text raised to the screen's floor
// may not fit the margin at the place its page height would take.
float CaptionOnPage(float centre, float h, float edge);

// The narrowest share of its width that centred text h high keeps on a
// drawable so that it still reads there at 1:1 (1 on paper, where text
// keeps its width): on a window much wider than the page's proportions the
// screen's least height draws characters wider than they need to read.
float LeastNarrowing(float h, const TextDrawable& on);

// The extent of plot text h high on a drawable (plot inches of the 10 x 8
// inch page, which the drawable's pixels may stretch): across its line
// (its character cell's height: along the page's y for level text, its x
// for turned text), and along it for n characters of centred text.
float TextAcross(float h, bool turned, const TextDrawable& on);
float TextAlong(float h, int32_t n, bool turned, const TextDrawable& on);

// v as text with ndec decimals (at most 9; the caller's ndec is capped) in
// the first word of text, blank-filled over nmax characters. On return ndec
// is the text's length without trailing blanks, less one when ndec was
// negative on entry, so that a whole number's decimal point is not counted.
// A value too wide for its field gives asterisks.
void MAKNUM(float v, std::span<char> text, int32_t nmax, int32_t& ndec);
// v written with MAKNUM and drawn with SYMBOL (NUMBER) or CENTSY (CENTNM).
void NUMBER(float x, float y, float h, float v, float angle, int32_t ndec);
void CENTNM(float x, float y, float h, float v, float angle, int32_t ndec);
