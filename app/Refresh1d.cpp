/*
 * Draws the sounding pages: REFRESH1D paints one sounding's curve and model graphs, and
 * REFRESHSUITE paints a computed suite, one curve and staircase per member. The suite members are
 * drawn by copying each into the base model's record, writing that member's varied value into its
 * model with PutMemberValue, and drawing it. The base model is put back afterwards. Both routines
 * change shared display settings and captions while they draw and restore them at the end. The
 * rest scales frames for the suite, the sounding, the model and the contour graph, and zooms a box
 * on the suite page.
 */
#include "app/Refresh1d.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "VOZUVar/Gngrid.h"
#include "VOZUVar/NumericHelpers.h"
#include "VOZUVar/PlotText.h"
#include "VOZUVar/Plotxy.h"
#include "VOZUVar/Strings.h"
#include "app/DisplaySettings.h"
#include "app/DrawGrid.h"
#include "app/DrawLabel.h"
#include "app/PageLayout.h"
#include "app/plotModel.h"
#include "app/plotRho.h"
#include "engine/SuiteResults.h"
#include "engine/SuiteSettings.h"
#include "toolkit/core/WindowApi.h"
#include "toolkit/core/WindowDrawing.h"
#include "toolkit/graphics/Lines.h"
#include "toolkit/graphics/StrokeFont.h"

namespace {

constexpr std::string_view kNothingToDraw = "No value to draw: all are zero or missing";

// Minor-grid colour passed to DRAWGRID: colour number 13 when the display switch is on, 0 when it
// is off.
int32_t MinorColour(bool on) { return on ? 13 : 0; }

// Entry j (1-based) of a model's parameter vector, when it has one.
float* Param(Model1D& m, int32_t j) {
  // Null when the vector is unallocated or j lies outside 1..Size(), so each caller skips the
  // write instead of indexing out of range.
  if (!m.Value.Allocated || j < 1 || j > m.Value.Size()) return nullptr;
  return &m.Value(j);
}

// Thicknesses into depths to the layers' bottoms, in place.
void ToDepths(Model1D& m) {
  // Entries p0+1 onward hold the boundaries, after NLayers per-layer values (at least one each).
  // Summing upward in order makes each entry include all above it: thicknesses 10 and 20 at
  // entries 4 and 5 of a three-layer model become depths 10 and 30. DepthFlag stops a second call
  // from summing twice.
  if (m.DepthFlag) return;
  const int32_t p0 = m.NLayers * std::max(m.ValuesPerLayer, 1);
  for (int32_t j = 1; j <= m.NLayers - 2; ++j) {
    float* next = Param(m, p0 + j + 1);
    const float* here = Param(m, p0 + j);
    if (next && here) *next += *here;
  }
  m.DepthFlag = true;
}

// Member k's value of the varied parameter into the model being drawn.
void PutMemberValue(Model1D& m, const SuiteSnapshotRecord& s, float v) {
  const int32_t p0 = m.NLayers * std::max(m.ValuesPerLayer, 1);
  const int32_t layer = s.ILayer;
  switch (s.ISuiteType) {
    case 1:
      // Type 1 writes entry ILayer itself; types 2 and 3 write the boundary entry p0+ILayer, which
      // exists only for layers above the last.
      if (layer <= m.NLayers)
        if (float* p = Param(m, layer)) *p = v;
      break;
    case 2:
      if (layer < m.NLayers)
        if (float* p = Param(m, p0 + layer)) *p = v;
      break;
    case 3:
      if (layer < m.NLayers) {
        float* d = Param(m, p0 + layer);
        if (!d) break;
        // Moving a depth also moves the next boundary by the same amount: old 30, below 50, new 40
        // gives below 60.
        const float old = *d;
        *d = v;
        // The boundary below keeps the thickness of the layer beneath.
        if (layer < m.NLayers - 1)
          if (float* below = Param(m, p0 + layer + 1)) *below = v + (*below - old);
      }
      break;
    case 6: {
      const Model1D& base = s.BaseModel;
      const Model1D& second = s.SecondModel;
      // Type 6 blends the two models by v percent over the entries all vectors share: base 100,
      // second 200 and v 25 give 125.
      const int32_t n = std::min({base.NParams, base.Value.Size(), second.Value.Size(), m.Value.Size()});
      for (int32_t j = 1; j <= n; ++j) m.Value(j) = base.Value(j) + (second.Value(j) - base.Value(j)) * v / 100.0f;
      break;
    }
    default:
      break;  // offset and angle leave the model as it is
  }
}

// Both graphs' frames, numbers and captions (drawn from `record` without
// its curves or model), then their grid lines under the switches.
void DrawFramesAndGrids(SoundingRecord& record, SoundingRecord& partner, std::array<GraphFrame, 2>& curves,
                        std::array<GraphFrame, 2>& models, int32_t curvePanels, int32_t modelPanels) {
  const DisplaySettingsRecord& d = DisplaySettings();
  const bool computed = record.Computed;
  // Computed is cleared only around PLOT_RHO and then restored, so the caller's record keeps its
  // flag.
  record.Computed = false;
  PLOT_RHO(curves[0], record, partner);
  record.Computed = computed;
  PLTMDL(record, partner, models[0], false, false, false, false);
  const int32_t curveMinor = MinorColour(d.LGRIDND), modelMinor = MinorColour(d.LGRIDNM);
  DRAWGRID(curves, d.LGRIDJD, curveMinor, curveMinor, false, curvePanels);
  DRAWGRID(models, d.LGRIDJM, modelMinor, modelMinor, false, modelPanels);
}

// The page laid out for the title its curve graph shows: the data's where
// the page shows data, else the suite's base model's.
void LayOutPage(const SoundingRecord& record) {
  // FitSuitePage is given only the title that the curve graph will show.
  FitSuitePage((SuiteSettings().LDataDisplay ? record : SuiteBaseModel().Primary).Data.Title);
}

}  // namespace

void KeepLabelsThroughNewScales(const SoundingRecord& record, const GraphFrame& before) {
  // The page is laid out first, so the labels are resized from the old frame to the curve frame as
  // it stands afterwards.
  LayOutPage(record);
  KeepLabelSizesOnPage(DisplaySettings().LabelPageOwner, before, CurveGraphFrame()[0]);
}

void REFRESHSUITE(SoundingRecord& record, SoundingRecord& partner) {
  DisplaySettingsRecord& d = DisplaySettings();
  AxisCaptionTableRecord& c = AxisCaptionTable();
  const SuiteResultsRecord& r = SuiteResults();
  const SuiteSnapshotRecord& s = r.Snapshot;
  std::array<GraphFrame, 2>& curves = CurveGraphFrame();
  std::array<GraphFrame, 2>& models = ModelGraphFrame();
  SoundingRecord& base = SuiteBaseModel().Primary;
  SoundingRecord& second = SuiteSecondModel().Primary;

  WindowFillArea();
  if (d.LPRINTING) PLOTXY(0.0f, 1.0f, 1, curves[0]);
  else PLOTXY(1.0f, 0.0f, 1, curves[0]);
  LayOutPage(record);
  KeepLabelSizesOnFrame(d.LabelPageOwner, curves[0]);
  // The caption, KBEST and KCALC[0] are changed below for the suite. The caption is put back on
  // both exits; the pens are changed only after the early return and restored at the end.
  const std::string savedCaption = c.CRVOLT;
  // The suite as it was computed; without results nothing is drawn. A
  // suite cancelled while it computed draws the members it computed.
  const int32_t members = s.Valid ? std::clamp(std::min(s.NSuite, s.Computed), 0, static_cast<int32_t>(s.VParam.size())) : 0;
  d.LVOLTPLOT = s.Valid && s.IComponent == 1;
  // The percent-difference caption is used only when there are at least two members to compare.
  if (s.Valid && s.LPercent && s.LDifference && s.ISuiteType != 0 && members > 1) c.CRVOLT = c.CLPCTD;
  const int32_t savedKBEST = d.KBEST, savedKCALC = d.KCALC[0];

  // With no curve set or fewer than two points, nothing is drawn beyond the cleared area.
  if (record.Data.NCurveSets <= 0 || record.Data.NPoints < 2) {
    c.CRVOLT = savedCaption;
    return;
  }
  // Frames and captions first, then the grid lines, then the data: lines
  // of the grid never cover a curve or a staircase.
  SoundingRecord& framed = SuiteSettings().LDataDisplay ? record : base;
  // The partner matches the framed record: the record's own partner, or the base model's partner.
  SoundingRecord& framedPartner = &framed == &record ? partner : SuiteBaseModel().Partner;
  if (SuiteSettings().LDataDisplay || members >= 1)
    DrawFramesAndGrids(framed, framedPartner, curves, models, record.Data.NCurveSets, record.Model.ValuesPerLayer);
  if (SuiteSettings().LDataDisplay) {
    PLOTRHOCURVES(curves[0], record, partner, true);
    PLOTMODELSECTIONS(record, partner, models[0], true, false, false, false);
  }

  // The members are drawn with the model they were computed from; the base
  // record's own model comes back afterwards.
  const Model1D current = base.Model;
  if (s.Valid) {
    base.Model = s.BaseModel;
    // A depth suite works on depths, so PutMemberValue moves a boundary rather than a thickness.
    if (s.ISuiteType == 3) ToDepths(base.Model);
  }
  for (int32_t k = 1; k <= members; ++k) {
    CopySuiteMember(k, base);
    d.KBEST = MemberPen(d.KCALC[0]);  // read on white, whatever the colour number
    base.Computed = true;
    // A single member is drawn with the model as copied, without a varied value.
    if (members != 1) PutMemberValue(base.Model, s, s.VParam[static_cast<size_t>(k - 1)]);
    PLOTRHOCURVES(curves[0], base, SuiteBaseModel().Partner, true);
    if (k == 1 && r.NoiseOn) {
      // The noise curve is drawn once, with the first member. Its length is bounded by the
      // results, the data points and DataMatrix's first dimension.
      int32_t n = std::min({r.SuiteNT, static_cast<int32_t>(r.NoiseCurve.size()), base.Data.NPoints});
      const RealArray& times = base.Arrays->DataMatrix;
      if (times.Allocated && times.Dim2 >= 1) {
        n = std::min(n, times.Dim1);
        GNPLOT(std::span<const float>(times.Data.data(), static_cast<size_t>(std::max(n, 0))), r.NoiseCurve, n,
               false, curves[0]);
      }
    }
    // Only these suite types change the model per member; for the others the staircase would be
    // the same each time, so it is drawn just with the first.
    if (k == 1 || s.ISuiteType <= 3 || s.ISuiteType == 6)
      PLOTMODELSECTIONS(base, SuiteBaseModel().Partner, models[0], true, false, false, false);
    if (k == 1 && s.LDifference) PLOTMODELSECTIONS(second, partner, models[0], true, false, false, false);
    // Each member gets the next colour; KCALC[0] is restored after the loop.
    d.KCALC[0] = NextMemberColour(d.KCALC[0]);
  }
  base.Model = current;
  // A suite none of whose values can be drawn says so on its page, where
  // its curves would be.
  if (members >= 1 && !SuiteHasValues()) {
    GraphFrame& f = curves[0];
    SETPENCOLOR(d.KGRID);
    PLOTXY(f.OriginX, f.OriginY, -3, f);
    const float h = AxisNumberTextHeight(f, false);
    CENTSY(static_cast<float>(f.XDivisions) * f.XDivLength / 2.0f,
           static_cast<float>(f.YDivisions) * f.YDivLength / 2.0f, h, kNothingToDraw, 0.0f,
           static_cast<int32_t>(kNothingToDraw.size()));
  }
  // The second model's curves are drawn when there is no suite variation or only one member to set
  // them against.
  if (s.Valid && s.LDifference && (s.ISuiteType <= 0 || members <= 1))
    PLOTRHOCURVES(curves[0], second, partner, true);
  // The borders once more, over the curves and staircases: a curve that
  // leaves its graph ends at the border line, with no ink across it.
  if (SuiteSettings().LDataDisplay || members >= 1) {
    SETPENCOLOR(d.KGRID);
    IGrLineThickness(d.LineWidth, 5 * d.LineWidth);
    for (GraphFrame* f : {&curves[0], &models[0]}) {
      PLOTXY(f->OriginX, f->OriginY, -3, *f);
      GNBORDER(*f);
    }
  }
  if (d.LLABELS) {
    // The move goes through a scratch frame so that curves[0] itself is not changed before the
    // labels are drawn on it.
    GraphFrame scratch;
    PLOTXY(curves[0].OriginX, curves[0].OriginY, -3, scratch);
    DRAWLABELS(d.LabelPageOwner, curves[0]);
  }
  d.KBEST = savedKBEST;
  d.KCALC[0] = savedKCALC;
  c.CRVOLT = savedCaption;
}

void REFRESH1D(SoundingRecord& record, SoundingRecord& partner, std::array<GraphFrame, 2>& curveFrame,
               std::array<GraphFrame, 2>& modelFrame, int32_t /*extra*/) {
  // Grid lines are drawn before the curves and model, so no grid line covers them.
  const DisplaySettingsRecord& d = DisplaySettings();
  WGrTextFont(d.IFont, d.IStyle, d.FWidth, d.FHeight, std::nullopt, 2);
  const int32_t curveMinor = MinorColour(d.LGRIDND), modelMinor = MinorColour(d.LGRIDNM);
  YYWINSELFWD(0);
  WindowFillArea();
  // The grid lines go beneath the curves and the model.
  const bool computed = record.Computed;
  record.Computed = false;
  PLOT_RHO(curveFrame[0], record, partner);
  record.Computed = computed;
  PLOTXY(0.0f, 0.0f, 3, curveFrame[0]);
  DRAWGRID(curveFrame, d.LGRIDJD, curveMinor, curveMinor, false, record.Data.NCurveSets);
  // With LMODONDAT the model is drawn on the curve graph, and the model graph and its grid are
  // left out.
  if (d.LMODONDAT) {
    PLOTRHOCURVES(curveFrame[0], record, partner, true);
    PLTMDL(record, partner, curveFrame[0], d.LAYERED, false, d.LSMOOTH, false);
  } else {
    PLTMDL(record, partner, modelFrame[0], false, false, false, false);
    DRAWGRID(modelFrame, d.LGRIDJM, modelMinor, modelMinor, false, record.Model.ValuesPerLayer);
    PLOTRHOCURVES(curveFrame[0], record, partner, true);
    PLOTMODELSECTIONS(record, partner, modelFrame[0], d.LAYERED, false, d.LSMOOTH, false);
  }
  // The window title carries the record's data title.
  std::string title = "Tesselby Research Quillon [" + record.Data.Title + "]";
  WindowTitle(title);
}

// ---------------------------------------------------------------- not called

void RESCALESUITE() {
  SuiteResultsRecord& r = SuiteResults();
  SoundingRecord& base = SuiteBaseModel().Primary;
  // The model frame takes the ranges stored in the suite results, then the x axis comes from the
  // base record. Each of one or two curve panels gets its own y scale.
  SCALEMODELS(ModelGraphFrame()[0], base, r.ModelRhoMin, r.ModelRhoMax, r.ModelDepthMin, r.ModelDepthMax);
  MODINCH(ModelGraphFrame()[0], 1);
  SCALE_X(CurveGraphFrame()[0], base, base);
  for (int32_t i = 1; i <= std::clamp(base.Data.NCurveSets, 1, 2); ++i) {
    SCALESUITEY(i);
    FINDAS(CurveGraphFrame()[static_cast<size_t>(i - 1)]);
  }
}

void SWAPLOGDATA(SoundingRecord& record, SoundingRecord& partner) {
  // Toggling the log switch needs new scales before the page is redrawn.
  SuiteSettings().LogData = !SuiteSettings().LogData;
  RESCALESUITE();
  REFRESHSUITE(record, partner);
}

void ZOOMSUITE(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  std::array<GraphFrame, 2>& curves = CurveGraphFrame();
  std::array<GraphFrame, 2>& models = ModelGraphFrame();
  const int32_t panels = std::clamp(SuiteBaseModel().Primary.Data.NCurveSets, 1, 2);
  // Corners are in units of 10000 across a page 10 inches wide and 8 high, with y counted
  // downward. For example, x 2000 and 4000 give cx 3.0, and y 2500 gives cy 6.0.
  const float cx = 10.0f * (0.5f * static_cast<float>(x1) + 0.5f * static_cast<float>(x2)) / 10000.0f;
  const float cy = 8.0f * (10000.0f - (0.5f * static_cast<float>(y1) + 0.5f * static_cast<float>(y2))) / 10000.0f;
  // Points right of the model graph's origin zoom a model panel. With two panels, the other panel
  // then takes the zoomed panel's x axis so both stay aligned.
  if (cx >= models[0].OriginX) {
    const size_t zoomed = panels > 1 && cx >= models[1].OriginX ? 1 : 0;
    ZOOMBOX(x1, y1, x2, y2, models[zoomed]);
    if (panels > 1) COPYXAXIS(models[1 - zoomed], models[zoomed]);
  } else {
    // Panel 0 is the upper curve panel: DATARESCALE1D raises its origin when there are two.
    const size_t zoomed = cy > curves[0].OriginY || panels < 2 ? 0 : 1;
    ZOOMBOX(x1, y1, x2, y2, curves[zoomed]);
    if (panels > 1) COPYXAXIS(curves[1 - zoomed], curves[zoomed]);
  }
}

void PLOTCONTOURS(GraphFrame& frame) {
  const AxisCaptionTableRecord& c = AxisCaptionTable();
  // Axis numbers are held to 0.12 inch. The extents are reset before GNGRID so that the captions
  // are placed 0.15 to 0.2 inch beyond what this grid draws.
  frame.LimitNumberHeight = true;
  frame.MaxNumberHeight = 0.12f;
  frame.ExtentMinX = frame.ExtentMaxX = frame.ExtentMinY = 0.0f;
  PLOTXY(frame.OriginX, frame.OriginY, -3, frame);
  GNGRID(frame);
  FINDAS(frame);
  const float width = static_cast<float>(frame.XDivisions) * frame.XDivLength;
  const float height = static_cast<float>(frame.YDivisions) * frame.YDivLength;
  const std::string_view space = TrimTrailingBlanks(c.CLSPACE), freq = TrimTrailingBlanks(c.CLFREQ);
  const int32_t ns = static_cast<int32_t>(space.size()), nf = static_cast<int32_t>(freq.size());
  if (frame.NumberLeft) CENTSY(frame.ExtentMinX - 0.15f, height / 2.0f, 0.12f, space, 90.0f, ns);
  if (frame.NumberRight) CENTSY(frame.ExtentMaxX + 0.15f, height / 2.0f, 0.12f, space, 90.0f, ns);
  CENTSY(width / 2.0f, frame.ExtentMinY - 0.2f, 0.12f, freq, 0.0f, nf);
}

void SCALECONTOURS(GraphFrame& frame, std::span<const float> x, int32_t nx, std::span<const float> y, int32_t ny) {
  // The limits start inverted so that FINDNX can narrow them. Each range is widened by 1% before
  // the x axis is given log decades and the y axis linear steps.
  float xmin = 1.0e20f, xmax = -1.0e20f, ymin = 1.0e20f, ymax = -1.0e20f;
  FINDNX(x, nx, xmin, xmax);
  FINDNX(y, ny, ymin, ymax);
  int32_t lo = 0, hi = 0;
  LOGNX(0.99f * xmin, 1.01f * xmax, lo, hi);
  frame.XExponentOrMinor = lo;
  frame.XDivisions = std::max(hi - lo, 1);
  frame.XStep = 0.0f;
  frame.XLog = true;
  // The graph is 5 inches wide and 6 tall, whatever the number of divisions.
  frame.XDivLength = 5.0f / static_cast<float>(frame.XDivisions);
  LINNX(0.99f * ymin, 1.01f * ymax, frame.YStart, frame.YStep, frame.YDivisions, frame.YExponentOrMinor);
  frame.YLog = false;
  frame.YDivLength = 6.0f / static_cast<float>(std::max(frame.YDivisions, 1));
  frame.OriginX = frame.OriginY = 1.25f;
  frame.ClipXLow = -0.01f;
  frame.ClipXHigh = 5.01f;
  frame.ClipYLow = -0.01f;
  frame.ClipYHigh = 3.01f;
}

ContourOptionsRecord& ContourOptions() {
  // A single record, shared by every caller for the life of the program.
  static ContourOptionsRecord o;
  return o;
}

namespace {
// The contour dialog's number: kept in its own variable, which nothing in
// this program sets.
int32_t gContourDialog = 0;
}  // namespace

void SUITECONTOURPARAMS() {
  ContourOptionsRecord& o = ContourOptions();
  // Out-of-range options fall back to quantity 4 and choice 1. A second range that is not strictly
  // increasing, NaN included, copies the first.
  if (o.Quantity < 1 || o.Quantity > 6) o.Quantity = 4;
  if (o.Choice < 1 || o.Choice > 2) o.Choice = 1;
  if (!(o.SecondLow < o.SecondHigh)) {
    o.SecondLow = o.FirstLow;
    o.SecondHigh = o.FirstHigh;
  }
  if (gContourDialog == 0) return;  // no dialog to show
}

void DATARESCALE1D(SoundingRecord& record, SoundingRecord& /*partner*/, std::array<GraphFrame, 2>& curveFrame) {
  const int32_t panels = std::clamp(record.Data.NCurveSets, 1, 2);
  for (int32_t p = 0; p < panels; ++p) {
    GraphFrame& f = curveFrame[static_cast<size_t>(p)];
    SCALE_X(f, record, record);
    f.NumberLeft = true;
    // Only a lone panel gets bottom numbers; with two panels, the upper panel is raised to 3.25
    // and each is 4 inches tall instead of 6.
    f.NumberBottom = panels == 1;
    f.OriginX = f.OriginY = 1.25f;
    f.ClipXLow = -0.01f;
    f.ClipXHigh = 8.01f;
    f.ClipYLow = -0.01f;
    f.ClipYHigh = 3.01f;
    // When the y scale fails, this panel and any after it keep no new division lengths.
    if (!SCALE_Y(f, record, SuiteSettings().LogData)) return;
    // The curve graph is 8.5 inches wide when the model shares it, 5 otherwise.
    f.XDivLength = (DisplaySettings().LMODONDAT ? 8.5f : 5.0f) / static_cast<float>(std::max(f.XDivisions, 1));
    f.YDivLength = (panels > 1 ? 4.0f : 6.0f) / static_cast<float>(std::max(f.YDivisions, 1));
    if (panels > 1 && p == 0) f.OriginY = 3.25f;
  }
}

void MODELREMAKE(SoundingRecord& record, std::array<GraphFrame, 2>& modelFrame) {
  // The model frame is scaled only while it has no x divisions, so earlier scales or zooms are
  // kept.
  if (modelFrame[0].XDivisions != 0) return;
  bool first = true;
  SCALE_MDL(modelFrame[0], record, first);
  MODINCH(modelFrame[0], 1);
}

void MODELRESCALE1D(SoundingRecord& record, std::array<GraphFrame, 2>& modelFrame) {
  bool first = true;
  SCALE_MDL(modelFrame[0], record, first);
  // Unlike MODELREMAKE, this always rescales, and MODINCH is given the number of curve sets, at
  // least one.
  MODINCH(modelFrame[0], std::max(record.Data.NCurveSets, 1));
}
