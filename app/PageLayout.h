// The page's layout: where the curve graph (left) and the model graph
// (right) stand on the 10 x 8 inch page, and the text around them: each
// graph's axis numbers and its two captions, and the title above the curve
// graph.
//
// One rule lays the page out. On paper (and any drawable that keeps the
// page's sizes) the graphs stand at their page places and every text where
// the page puts it. On a window, whose text is drawn no smaller than reads
// there (TextDrawable), each frame gives way to the room its text takes as
// drawn: FitSuitePage measures the numbers as GNGRID draws them and plans
// the captions and the title with the routines that PLOT_RHO and PLTMDL
// draw them by (CurveGraphCaptions, ModelGraphCaptions), and widens the
// page's margin on the side of any text a plan would leave out, until every
// text has its room or the graphs are down to half their page size. The
// drawing and the layout thus decide alike whether a text is drawn.
//
// Nothing here draws a graph or calls the graphs' routines: the page
// redraw (Refresh1d) and the graphs (plotRho, plotModel) build on it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "VOZUVar/GraphFrame.h"
#include "VOZUVar/Gngrid.h"
#include "VOZUVar/PlotText.h"
#include "app/LabelBox.h"

// The graphs' places and sizes on the page as printed.
inline constexpr FramePlace kCurveGraphPlace{1.25f, 1.25f, 5.0f, 6.0f};
inline constexpr FramePlace kModelGraphPlace{7.25f, 1.25f, 2.5f, 6.0f};

// An axis caption or the title as it is drawn on a drawable. On a window
// it is broken at its blanks into as few lines as fit its stretch of the
// page, and the lines slide along together until the longest stands whole
// inside that stretch. A word longer than the stretch has its caption's
// characters drawn narrower, as far as they read (LeastNarrowing); the
// caption is left out where the word still has no room or the lines would
// cross the page's edge, so that no text is drawn over other text and none
// is cut. On paper it is one line where the
// page puts it, kept off the page's edge.
struct CaptionPlan {
  struct Line {
    std::string text;
    float x = 0.0f, y = 0.0f;  // its centre, plot inches from the pen's origin
  };
  std::vector<Line> lines;  // drawn in this order; none: left out
  float h = 0.0f;
  float narrowing = 1.0f;  // its characters' width, against CENTSY's
  bool turned = false;
  // How far from the pen's origin the caption reaches away from its graph
  // (an x for a turned caption, a y for a level one), on as many lines as
  // it takes (one at least).
  float outer = 0.0f;
  // How much farther from the graph the page's edge would have to be for
  // the caption to be drawn (0 or less: it has its room across its lines).
  float shortfall = 0.0f;
};
// `text` centred on (x, y) plot inches from the pen's origin, h high, turned
// a quarter or level, its lines stacking from there away from the graph
// (`outward`: -1 left of a turned caption or below a level one, +1 above).
// `edge` is where the page ends on that side, lo..hi the stretch along its
// line that is its own, all from the origin.
CaptionPlan PlanCaption(std::string_view text, float x, float y, float h, bool turned, float outward, float edge,
                        float lo, float hi, const TextDrawable& on);
void DrawCaption(const CaptionPlan& plan);

// The texts around each graph, planned on the frame as GNGRID has drawn it
// (its extents reaching over its numbers) on the drawable `on`: the curve
// graph's title, value caption and time caption, the model graph's depth
// and resistivity captions. An axis caption is never smaller than its
// axis's numbers and keeps clear of them: a turned one a quarter of its
// height on paper, and on a window, whose pixels may stretch its cell
// across, at least half its cell as drawn there and its gap.
struct CurveGraphCaptions {
  CaptionPlan title, value, time;
};
CurveGraphCaptions PlanCurveGraphCaptions(const GraphFrame& frame, std::string_view title, const TextDrawable& on);
struct ModelGraphCaptions {
  CaptionPlan depth, resistivity;
};
ModelGraphCaptions PlanModelGraphCaptions(const GraphFrame& frame, const TextDrawable& on);

// The curve and model graphs' frames placed for the text drawn around them
// (the title given) on the drawable the graphics state draws on now: on
// paper where the page puts them; on a window each frame gives way to the
// room its numbers, ticks, captions and the title take there, down to half
// the page's size of the graphs. REFRESHSUITE places them so as it starts
// its page; the scaling places them for the labels, with the title of the
// suite's base record.
void FitSuitePage(std::string_view title);
void FitSuitePage();

// The display code the curves are drawn by: that of the stored results
// when a suite has been computed, else the suite settings'.
int32_t DisplayedCode();
// The caption of the curve graph's value axis for the display drawn.
std::string_view CurveValueCaption();
// The caption of the depth axis, in feet where depths are shown in feet.
std::string DepthCaption();

// The boxes of the texts the page draws around the curve graph `frame` on
// the drawable `on` (left, right, bottom, top in inches from the frame's
// origin): the title and the two axis captions as planned, line by line,
// and the strips its axis numbers take, as far as the frame's extents say
// (as GNGRID last drew it; nothing is measured, so nothing reaches the
// drawable). The labels inside the graph keep off them.
std::vector<LabelBox> CurveGraphTextBoxes(const GraphFrame& frame, const TextDrawable& on);
