// The curve graph: the left-hand graph of the page, the suite's curves
// against time, and its scaling: the range of the plotted values over the
// whole suite, the time range, and from them the decades (or divisions)
// and lengths of both axes.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "VOZUVar/GraphFrame.h"
#include "VOZUVar/Gngrid.h"
#include "engine/SoundingHandler.h"

// Starts a page, draws the frame with its numbered axes, the record's title
// above it and both axis captions, then the record's curves.
void PLOT_RHO(GraphFrame& frame, SoundingRecord& record, SoundingRecord& partner);
// The record's curves in the frame, in the colour KBEST when setColour.
void PLOTRHOCURVES(GraphFrame& frame, SoundingRecord& record, SoundingRecord& partner, bool setColour);

// Widens ymin and ymax by the record's first curve column (magnitudes on a
// logarithmic axis); nothing when status is not 0.
void SCALE_Y_MINMAX(const SoundingRecord& record, float& ymin, float& ymax, int32_t first, int32_t last,
                    int32_t step, bool log, int32_t status);
// The time axis of frame from the record's times: always logarithmic.
void SCALE_X(GraphFrame& frame, const SoundingRecord& record, const SoundingRecord& again);
// Whether the suite's range holds a value that can be drawn (every value
// missing, or zero on a logarithmic axis, leaves it empty).
bool SuiteHasValues();
// The curve graph's place and size on the page as printed.
inline constexpr FramePlace kCurveGraphPlace{1.25f, 1.25f, 5.0f, 6.0f};
// The y axis of curve panel `set` from the suite's value range, and the
// curve graph's place and size on the page.
void SCALESUITEY(int32_t set);

// An axis caption of the page, `text` centred on (x, y) plot inches from
// the pen's origin, h high, turned a quarter or level. Its lines stack
// from there away from the graph (`outward`: -1 left of a turned caption
// or below a level one, +1 above). `edge` is where the page ends on that
// side, lo..hi the stretch along its line that is its own, all from the
// origin. On a window the caption is broken at its blanks into as few
// lines as fit that stretch (CaptionLines), each sliding along its line to
// stand whole inside it, and is left out where a word is longer than the
// stretch or the lines would cross the page's edge: no text is drawn over
// other text. On the printed page it stands where asked, on one line, kept
// off the page's edge. The lines drawn (0: left out).
int32_t AxisCaption(std::string_view text, float x, float y, float h, bool turned, float outward, float edge, float lo,
                    float hi, const TextDrawable& on);
// The lines a caption is drawn on, at most `room` long each along its line
// (plot inches): the whole caption on paper; on a window broken at its
// blanks into as few as fit, none where a word alone is longer.
std::vector<std::string_view> CaptionLines(std::string_view text, float h, bool turned, float room,
                                           const TextDrawable& on);
// How far from its first line's centre a caption of `lines` lines reaches
// away from the graph, across its line (plot inches).
float CaptionDepth(float h, int32_t lines, bool turned, const TextDrawable& on);
// The pixels a caption keeps from other text and from the page's edge on
// a window, as plot inches across (x) and up (y) the page.
float CaptionGapX(const TextDrawable& on);
float CaptionGapY(const TextDrawable& on);
// The caption of the curve graph's value axis for the display drawn.
std::string_view CurveValueCaption();
// Routines of the module that no command calls.
void SCALE_X_MINMAX(const SoundingRecord& record, float& minimum, float& maximum);
// The frame's y axis from one record's curves; false when no work space
// could be had for the values.
bool SCALE_Y(GraphFrame& frame, const SoundingRecord& record, bool log);
float EFFDEPTH(float a, float b, std::string_view kind);
void PLOTPREP(std::span<float> vector, const RealArray& matrix, int32_t n, int32_t column,
              const SoundingRecord& record);

// The display code the curves are drawn by: that of the stored results
// when a suite has been computed, else the suite settings'.
int32_t DisplayedCode();
// The curve columns a display code draws (1, 2 or 3).
int32_t CurveColumnsOf(int32_t display);
