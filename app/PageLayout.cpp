#include "app/PageLayout.h"

#include <algorithm>
#include <cmath>

#include "VOZUVar/Plotxy.h"
#include "VOZUVar/Strings.h"
#include "app/DisplaySettings.h"
#include "engine/SoundingHandler.h"
#include "engine/SuiteResults.h"
#include "engine/SuiteSettings.h"

namespace {

// The pixels a caption keeps from other text and from the page's edge on a
// window, as plot inches across (x) and up (y) the page.
constexpr float kCaptionGapPixels = 3.0f;
float CaptionGapX(const TextDrawable& on) {
  return on.widthPixels > 0.0f ? kCaptionGapPixels * 10.0f / on.widthPixels : 0.0f;
}
float CaptionGapY(const TextDrawable& on) {
  return on.heightPixels > 0.0f ? kCaptionGapPixels * 8.0f / on.heightPixels : 0.0f;
}

// The lines a caption is drawn on, at most `room` long each along its line
// (plot inches) with its characters `narrowing` times as wide: on a window
// broken at its blanks into as few as fit, none where a word alone is
// longer.
std::vector<std::string_view> CaptionLines(std::string_view text, float h, float narrowing, bool turned, float room,
                                           const TextDrawable& on) {
  std::vector<std::string_view> lines;
  auto fits = [&](size_t from, size_t to) {
    return narrowing * TextAlong(h, static_cast<int32_t>(to - from), turned, on) <= room;
  };
  size_t start = text.find_first_not_of(' ');
  while (start != std::string_view::npos) {
    // The longest run of whole words from `start` that fits.
    size_t end = text.find(' ', start);
    if (end == std::string_view::npos) end = text.size();
    if (!fits(start, end)) return {};
    for (;;) {
      const size_t next = text.find_first_not_of(' ', end);
      if (next == std::string_view::npos) break;
      size_t after = text.find(' ', next);
      if (after == std::string_view::npos) after = text.size();
      if (!fits(start, after)) break;
      end = after;
    }
    lines.push_back(text.substr(start, end - start));
    start = text.find_first_not_of(' ', end);
  }
  return lines;
}

// How far an axis caption's centre line stands out from the outer edge of
// its axis's numbers: `share` of its height h, as the page places it, and
// on a window at least half its character cell as the window draws it
// there. A turned caption's cell is as wide across as the window is high
// (TextAcross), so on a tall window half its cell reaches farther than the
// page's share: its descenders would meet the numbers' widest. Half the
// cell is enough, with no gap beyond it: the screen makes the caption's
// font 0.821 of its cell, so that its glyphs, descenders too, stand a
// pixel or two inside the half, and the numbers' glyphs stand inside the
// widths they are measured by (PageTextApartTest reads the two inks apart
// on windows from the least to the whole screen; three pixels closer, they
// meet).
float CaptionOffNumbers(float share, float h, bool turned, const TextDrawable& on) {
  return std::max(share * h, 0.5f * TextAcross(h, turned, on));
}

// A caption drawn narrower is drawn a little narrower than its longest
// word's room, so that rounding never leaves that word without it.
constexpr float kNarrowingKept = 0.999f;

// How far from its first line's centre a caption of `lines` lines (one at
// least) reaches away from the graph, across its line (plot inches).
float CaptionDepth(float h, size_t lines, bool turned, const TextDrawable& on) {
  const float across = TextAcross(h, turned, on);
  return 0.5f * across + static_cast<float>(std::max<size_t>(lines, 1) - 1) * across;
}

}  // namespace

CaptionPlan PlanCaption(std::string_view text, float x, float y, float h, bool turned, float outward, float edge,
                        float lo, float hi, const TextDrawable& on) {
  CaptionPlan plan;
  plan.h = h;
  plan.turned = turned;
  const float across = turned ? x : y, along = turned ? y : x;
  auto line = [&](std::string_view t, float a, float b) {
    plan.lines.push_back(turned ? CaptionPlan::Line{std::string(t), a, b} : CaptionPlan::Line{std::string(t), b, a});
  };
  if (!(on.least > 0.0f)) {
    const float place = outward < 0.0f ? CaptionOnPage(across, h, edge) : across;
    plan.outer = place + outward * 0.5f * TextAcross(h, turned, on);
    line(text, place, along);
    return plan;
  }
  std::vector<std::string_view> lines = CaptionLines(text, h, 1.0f, turned, hi - lo, on);
  if (lines.empty()) {
    // A word longer than the stretch: on a window much wider than the
    // page's proportions (where a turned caption's words run long down a
    // short page) its characters are drawn narrower, as far as they read.
    size_t longest = 0;
    for (size_t at = text.find_first_not_of(' '); at != std::string_view::npos; at = text.find_first_not_of(' ', at)) {
      const size_t end = std::min(text.find(' ', at), text.size());
      longest = std::max(longest, end - at);
      at = end;
    }
    const float word = TextAlong(h, static_cast<int32_t>(longest), turned, on);
    const float narrowing = word > 0.0f ? kNarrowingKept * (hi - lo) / word : 1.0f;
    if (narrowing >= LeastNarrowing(h, on) && narrowing < 1.0f) {
      plan.narrowing = narrowing;
      lines = CaptionLines(text, h, narrowing, turned, hi - lo, on);
    }
  }
  plan.outer = across + outward * CaptionDepth(h, lines.size(), turned, on);
  const float gap = turned ? CaptionGapX(on) : CaptionGapY(on);
  plan.shortfall = outward < 0.0f ? (edge + gap) - plan.outer : plan.outer - (edge - gap);
  if (lines.empty() || plan.shortfall > 0.0f) return plan;
  // The lines share one centre along: the caption's place, slid as far as
  // its longest line needs to stand whole inside the stretch.
  float half = 0.0f;
  for (const std::string_view l : lines)
    half = std::max(half, 0.5f * plan.narrowing * TextAlong(h, static_cast<int32_t>(l.size()), turned, on));
  const float centre = std::min(std::max(along, lo + half), hi - half);
  // Lines follow one another down the text's own page: rightwards when
  // turned, downwards when level; the line nearest the graph stands at
  // the caption's place.
  const float step = TextAcross(h, turned, on), down = turned ? 1.0f : -1.0f;
  const int32_t n = static_cast<int32_t>(lines.size());
  for (int32_t i = 0; i < n; ++i)
    line(lines[static_cast<size_t>(i)],
         across + down * static_cast<float>(down == outward ? i : i - (n - 1)) * step, centre);
  return plan;
}

void DrawCaption(const CaptionPlan& plan) {
  const float angle = plan.turned ? 90.0f : 0.0f;
  for (const CaptionPlan::Line& l : plan.lines) {
    const int32_t n = static_cast<int32_t>(l.text.size());
    if (plan.narrowing < 1.0f) CENTSYNARROWED(l.x, l.y, plan.h, plan.narrowing, l.text, angle, n);
    else CENTSY(l.x, l.y, plan.h, l.text, angle, n);
  }
}

CurveGraphCaptions PlanCurveGraphCaptions(const GraphFrame& frame, std::string_view title, const TextDrawable& on) {
  const DisplaySettingsRecord& d = DisplaySettings();
  const AxisCaptionTableRecord& c = AxisCaptionTable();
  const float width = static_cast<float>(frame.XDivisions) * frame.XDivLength;
  const float height = static_cast<float>(frame.YDivisions) * frame.YDivLength;
  CurveGraphCaptions t;
  // Above the frame, whole on the page.
  const float hTitle = LegibleTextHeight(d.HICNAME, on);
  const float gapX = CaptionGapX(on), gapY = CaptionGapY(on);
  t.title = PlanCaption(TrimTrailingBlanks(title), width / 2.0f, height + 0.75f * hTitle, hTitle, false, 1.0f,
                        8.0f - frame.OriginY, -frame.OriginX + gapX, 10.0f - frame.OriginX - gapX, on);
  if (frame.NumberLeft) {
    const float h = std::max(d.HIDATV, AxisNumberTextHeight(frame, false, on));
    t.value = PlanCaption(CurveValueCaption(), frame.ExtentMinX - CaptionOffNumbers(0.75f, h, true, on) + d.OFFDATV,
                          height / 2.0f, h, true, -1.0f, -frame.OriginX, -frame.OriginY + gapY,
                          8.0f - frame.OriginY - gapY, on);
  }
  if (frame.NumberBottom) {
    const float h = std::max(d.HIDATH, AxisNumberTextHeight(frame, true, on));
    t.time = PlanCaption(TrimTrailingBlanks(c.CTIMES), width / 2.0f,
                         frame.ExtentMinY - CaptionOffNumbers(1.5f, h, false, on) + d.OFFDATH, h, false,
                         -1.0f, -frame.OriginY, 0.0f, width, on);
  }
  return t;
}

ModelGraphCaptions PlanModelGraphCaptions(const GraphFrame& frame, const TextDrawable& on) {
  const DisplaySettingsRecord& d = DisplaySettings();
  const AxisCaptionTableRecord& c = AxisCaptionTable();
  const float width = static_cast<float>(frame.XDivisions) * frame.XDivLength;
  const float height = static_cast<float>(frame.YDivisions) * frame.YDivLength;
  ModelGraphCaptions t;
  // The model graph's own stretch of the page: from the left of the turned
  // caption beside its numbers to the page's right edge.
  float own = frame.ExtentMinX;
  if (frame.NumberLeft) {
    const float h = std::max(d.HIMODV, AxisNumberTextHeight(frame, false, on));
    const float gap = CaptionGapY(on);
    t.depth = PlanCaption(DepthCaption(), frame.ExtentMinX - CaptionOffNumbers(0.75f, h, true, on) + d.OFFMODV,
                          height / 2.0f, h, true, -1.0f, -frame.OriginX, -frame.OriginY + gap,
                          8.0f - frame.OriginY - gap, on);
    own = std::min(own, t.depth.outer);
  }
  if (frame.NumberBottom) {
    const float h = std::max(d.HIMODH, AxisNumberTextHeight(frame, true, on));
    t.resistivity = PlanCaption(TrimTrailingBlanks(c.CLRESM), width / 2.0f,
                                frame.ExtentMinY - CaptionOffNumbers(1.5f, h, false, on) + d.OFFMODH, h,
                                false, -1.0f, -frame.OriginY, own, 10.0f - frame.OriginX - CaptionGapX(on), on);
  }
  return t;
}

namespace {

// The graphs keep at least this share of their size on the page.
constexpr float kLeastShare = 0.5f;
// Each pass of the layout widens a margin that is short by at least this
// much (plot inches, a hundredth of a pixel on the largest screen), so
// that a margin short by a rounding's worth is made whole at once.
constexpr float kLeastWidening = 1.0e-4f;
// The passes the layout takes at most: a margin widened shrinks its graph,
// which may number other decades and break a caption otherwise.
constexpr int kLayoutPasses = 12;

// The page's margins: left of the curve graph, between the graphs, right
// of the model graph, below and above them.
struct Margins {
  float left = 0.0f, between = 0.0f, right = 0.0f, bottom = 0.0f, top = 0.0f;
};

// The graphs placed inside the margins: they share the width left as they
// share the page's, and keep half their page sizes at least.
void PlaceGraphs(const Margins& m, GraphFrame& cf, GraphFrame& mf) {
  const FramePlace& cp = kCurveGraphPlace;
  const FramePlace& mp = kModelGraphPlace;
  const float k = std::max(kLeastShare, (10.0f - m.left - m.between - m.right) / (cp.width + mp.width));
  const float height = std::max(kLeastShare * cp.height, 8.0f - m.bottom - m.top);
  PlaceFrame(cf, {m.left, m.bottom, k * cp.width, height});
  PlaceFrame(mf, {m.left + k * cp.width + m.between, m.bottom, k * mp.width, height});
}

// A margin widened by what a text lacks there.
bool Widen(float& margin, float lacking) {
  if (!(lacking > 0.0f)) return false;
  margin += std::max(lacking, kLeastWidening);
  return true;
}

}  // namespace

void FitSuitePage(std::string_view title) {
  GraphFrame& cf = CurveGraphFrame()[0];
  GraphFrame& mf = ModelGraphFrame()[0];
  PlaceFrame(cf, kCurveGraphPlace);
  PlaceFrame(mf, kModelGraphPlace);
  const TextDrawable on = CurrentTextDrawable();
  if (!(on.least > 0.0f)) return;
  // The numbers are measured in the font the page draws them in, also
  // where the page is laid out before it is drawn (for its labels, when a
  // suite is computed) and another font is in force.
  PlotTextFont();
  const FramePlace& cp = kCurveGraphPlace;
  const FramePlace& mp = kModelGraphPlace;
  Margins m{cp.x, mp.x - (cp.x + cp.width), 10.0f - (mp.x + mp.width), cp.y, 8.0f - (cp.y + cp.height)};
  const float gapX = CaptionGapX(on);
  for (int pass = 0; pass < kLayoutPasses; ++pass) {
    // The texts as the graphs will draw them around these frames.
    const GraphFrame c = MeasuredFrame(cf), g = MeasuredFrame(mf);
    const CurveGraphCaptions ct = PlanCurveGraphCaptions(c, title, on);
    const ModelGraphCaptions mt = PlanModelGraphCaptions(g, on);
    bool widened = Widen(m.top, ct.title.shortfall);
    widened = Widen(m.left, ct.value.shortfall) || widened;
    widened = Widen(m.bottom, std::max(ct.time.shortfall, mt.resistivity.shortfall)) || widened;
    // The model graph's numbers and depth caption stand clear of the curve
    // graph's frame.
    if (g.NumberLeft) {
      const float curveRight = c.OriginX + static_cast<float>(c.XDivisions) * std::fabs(c.XDivLength);
      widened = Widen(m.between, curveRight + gapX - (g.OriginX + std::min(g.ExtentMinX, mt.depth.outer))) || widened;
    }
    if (!widened) return;
    PlaceGraphs(m, cf, mf);
  }
}

void FitSuitePage() { FitSuitePage(SuiteBaseModel().Primary.Data.Title); }

int32_t DisplayedCode() {
  const SuiteSnapshotRecord& s = SuiteResults().Snapshot;
  return s.Valid ? s.IDisplay : SuiteSettings().IDisplay;
}

std::string_view CurveValueCaption() {
  const AxisCaptionTableRecord& c = AxisCaptionTable();
  const int32_t code = DisplayedCode();
  return TrimTrailingBlanks(code == 1 ? c.CRVOLT : code == 3 ? c.CLEFLD : c.CLRES);
}

std::string DepthCaption() {
  std::string depth = AxisCaptionTable().CLDEPT;
  if (DisplaySettings().LDInFeet) IRPLPT(depth, static_cast<int32_t>(depth.size()), "(m)", 3, "(ft)", 4);
  return std::string(TrimTrailingBlanks(depth));
}

std::vector<LabelBox> CurveGraphTextBoxes(const GraphFrame& frame, const TextDrawable& on) {
  std::vector<LabelBox> out;
  const CurveGraphCaptions plans = PlanCurveGraphCaptions(frame, SuiteBaseModel().Primary.Data.Title, on);
  for (const CaptionPlan* plan : {&plans.title, &plans.value, &plans.time})
    for (const CaptionPlan::Line& l : plan->lines) {
      const float along = plan->narrowing * TextAlong(plan->h, static_cast<int32_t>(l.text.size()), plan->turned, on);
      const float across = TextAcross(plan->h, plan->turned, on);
      out.push_back(plan->turned ? LabelBox::Around(l.x, l.y, across, along) : LabelBox::Around(l.x, l.y, along, across));
    }
  const LabelRoomBox f = FrameBox(frame);
  if (frame.NumberLeft) out.push_back({frame.ExtentMinX, f.x1, frame.ExtentMinY, f.y2, true});
  if (frame.NumberBottom) out.push_back({frame.ExtentMinX, frame.ExtentMaxX, frame.ExtentMinY, f.y1, true});
  return out;
}
