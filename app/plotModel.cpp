/*
 * Draws the model graph, where each layered model is a staircase of resistivity against depth, and
 * derives that graph's axes from the models' ranges. SCALE_MDL_MINMAX widens the kept resistivity
 * and depth ranges for each record. SCALEMODELS or SCALE_MDL turns those ranges into decades or
 * divisions, and MODINCH then places the frame with depth running downwards. PLTMDL draws the grid
 * and captions and hands over to PLOTMODELSECTIONS, which converts each model into vertices
 * through MDL2LIN. The depth limits are read back from the frame that the scaling left, so scaling
 * and placing must come before drawing.
 */
#include "app/plotModel.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "VOZUVar/Gngrid.h"
#include "VOZUVar/NumericHelpers.h"
#include "VOZUVar/PlotText.h"
#include "VOZUVar/Plotxy.h"
#include "VOZUVar/Strings.h"
#include "app/DisplaySettings.h"
#include "app/PageLayout.h"
#include "engine/SuiteSettings.h"
#include "toolkit/core/WindowApi.h"
#include "toolkit/graphics/Lines.h"

namespace {

// The number of metres in one foot. Dividing a depth in metres by it gives the depth in feet.
constexpr float kFoot = 0.3048f;

// Always at least one division, so an empty or one-point range still gets an axis one decade wide:
// lo = hi = 2 gives 1.
int32_t Decades(int32_t lo, int32_t hi) { return std::max(hi - lo, 1); }

bool HasLayers(const SoundingRecord& r) { return r.Model.NLayers >= 1; }

// A model's resistivities and thicknesses (or depths) as spans of its
// parameter vector, bounded by what the vector holds.
struct ModelSpans {
  std::span<const float> rho, thick;
  int32_t nl = 0;
};
// Layout of the parameter vector: first NLayers resistivities, then from index
// NLayers*ValuesPerLayer the NLayers-1 thicknesses. Both spans are cut to the allocated size. With
// 3 layers, one value per layer and size 5, rho covers indices 0..2 and thick covers 3..4. With
// two values per layer, from becomes min(6, 5) = 5 and thick comes out empty.
ModelSpans SpansOf(const Model1D& m) {
  ModelSpans s;
  const int32_t size = m.Value.Allocated ? m.Value.Size() : 0;
  const int32_t v = std::max(m.ValuesPerLayer, 1);
  s.nl = std::clamp(m.NLayers, 0, size);
  const std::span<const float> all(m.Value.Data.data(), static_cast<size_t>(size));
  s.rho = all.first(static_cast<size_t>(s.nl));
  const int32_t from = std::min(s.nl * v, size);
  const int32_t count = std::clamp(s.nl - 1, 0, size - from);
  s.thick = all.subspan(static_cast<size_t>(from), static_cast<size_t>(count));
  return s;
}

// One staircase into the frame, dashes that read as a solid line.
void DrawStaircase(const SoundingRecord& rec, GraphFrame& frame, float top, float bottom, int32_t colour) {
  const DisplaySettingsRecord& d = DisplaySettings();
  const ModelSpans s = SpansOf(rec.Model);
  if (s.nl < 1 || rec.Model.NParams < 1) return;
  // MDL2LIN takes at most half of each buffer's size as its layer count, so 2nl+2 entries leave
  // room for every layer's 2 vertices.
  std::vector<float> rho(static_cast<size_t>(2 * s.nl + 2)), z(rho.size());
  int32_t count = 0;
  // The clamping runs in metres; the depth axis is in feet when depths are
  // shown in feet.
  const float unit = d.LDInFeet ? kFoot : 1.0f;
  MDL2LIN(top * unit, bottom * unit, rho, z, count, false, s.rho, s.thick, s.nl, rec.Model.DepthFlag);
  if (count < 1) return;
  // The last vertex gets the axis bottom in the axis unit exactly, in place of the value that went
  // through the metre/foot round trip.
  z[static_cast<size_t>(count - 1)] = bottom;
  SETPENCOLOR(colour);
  // With LMODONDAT set, depth goes on the x axis and resistivity on the y axis. Otherwise
  // resistivity runs across and depth runs down.
  if (d.LMODONDAT) DS_PLOT(z, rho, count, 0.03f, 0.0001f, frame);
  else DS_PLOT(rho, z, count, 0.03f, 0.0001f, frame);
}

// The resistivity axis (logarithmic) from the kept range.
void ResistivityAxis(GraphFrame& frame, float rhoMin, float rhoMax) {
  int32_t lo = 0, hi = 0;
  // No range (no model with a usable resistivity): 1 to 1000 ohm-m, never
  // the decades of the missing value.
  const bool range = rhoMin > 0.0f && rhoMin <= rhoMax && rhoMax < 1.0e15f;
  // Example: with range 1..1000, if LOGNX returns lo = 0, then log10(1) - 0 = 0 < kClear, so lo
  // becomes -1.
  LOGNX(range ? rhoMin : 1.0f, range ? rhoMax : 999.0f, lo, hi);
  // A staircase at an end of the axis would lie on the frame and not be
  // seen: an end resistivity within a twentieth of a decade of the frame
  // gets one more decade.
  if (range) {
    constexpr float kClear = 0.05f;
    if (std::log10(rhoMin) - static_cast<float>(lo) < kClear) --lo;
    if (static_cast<float>(hi) - std::log10(rhoMax) < kClear) ++hi;
  }
  frame.XExponentOrMinor = lo;
  frame.XDivisions = Decades(lo, hi);
  frame.XStep = 0.0f;
  frame.XLog = true;
}

}  // namespace

// With LMODONDAT set, only the origin moves, and the staircases are drawn into the frame as it
// already stands. Otherwise the extents are reset and the grid, numbers and captions are drawn
// first.
void PLTMDL(SoundingRecord& record, SoundingRecord& partner, GraphFrame& frame, bool drawModel, bool equivalence,
            bool drawPartner, bool partnerEquivalence) {
  if (!HasLayers(record) && !HasLayers(partner)) return;
  const DisplaySettingsRecord& d = DisplaySettings();
  // The second argument is five times the configured width.
  IGrLineThickness(d.LineWidth, 5 * d.LineWidth);
  frame.LimitNumberHeight = true;
  frame.MaxNumberHeight = 0.16f;
  if (d.LMODONDAT) {
    PLOTXY(frame.OriginX, frame.OriginY, -3, frame);
  } else {
    SETPENCOLOR(d.KGRID);
    frame.ExtentMinX = frame.ExtentMaxX = frame.ExtentMinY = 0.0f;
    PLOTXY(frame.OriginX, frame.OriginY, -3, frame);
    GNGRID(frame);
    FINDAS(frame);
    const ModelGraphCaptions captions = PlanModelGraphCaptions(frame, CurrentTextDrawable());
    DrawCaption(captions.depth);
    DrawCaption(captions.resistivity);
  }
  PLOTMODELSECTIONS(record, partner, frame, drawModel, equivalence, drawPartner, partnerEquivalence);
}

void PLOTMODELSECTIONS(SoundingRecord& record, SoundingRecord& partner, GraphFrame& frame, bool drawModel,
                       bool /*equivalence*/, bool drawPartner, bool /*partnerEquivalence*/) {
  if (!HasLayers(record) && !HasLayers(partner)) return;
  const DisplaySettingsRecord& d = DisplaySettings();
  IGrLineThickness(d.LineWidth, 5 * d.LineWidth);
  SETPENCOLOR(d.KGRID);
  // h is negative on a logarithmic depth axis, because MODINCH sets YDivLength to -1 there. That
  // is why the clip box in that case runs from h downwards.
  const float w = static_cast<float>(frame.XDivisions) * frame.XDivLength;
  const float h = static_cast<float>(frame.YDivisions) * frame.YDivLength;
  PLOTXY(frame.OriginX, frame.OriginY, -3, frame);
  float top = 0.0f, bottom = 0.0f;
  if (d.LMODONDAT) {
    // The clip box reaches 0.01 beyond each edge of the frame, so a staircase lying on the frame
    // edge stays visible.
    PCLIP(-0.01f, w + 0.01f, -0.01f, h + 0.01f);
    top = std::pow(10.0f, static_cast<float>(frame.XExponentOrMinor));
    bottom = std::pow(10.0f, static_cast<float>(frame.XExponentOrMinor + frame.XDivisions));
  } else if (frame.YLog) {
    PCLIP(-0.01f, w + 0.01f, h - 0.01f, 0.01f);
    top = std::pow(10.0f, static_cast<float>(frame.YExponentOrMinor));
    bottom = std::pow(10.0f, static_cast<float>(frame.YExponentOrMinor + frame.YDivisions));
  } else {
    PCLIP(-0.01f, w + 0.01f, -0.01f, h + 0.01f);
    top = 0.0f;
    // MODINCH makes YStep negative on a linear axis and moves the bottom into YStart, so a
    // negative step means YStart already is the bottom.
    bottom = frame.YStep >= 0.0f ? frame.YStart + static_cast<float>(frame.YDivisions) * frame.YStep : frame.YStart;
  }
  if (drawModel) DrawStaircase(record, frame, top, bottom, d.KBEST);
  // The partner is drawn only when it has layers and has been computed.
  if (drawPartner && HasLayers(partner) && partner.Computed) DrawStaircase(partner, frame, top, bottom, d.KSMOO);
  PLOTXY(0.0f, 0.0f, 3, frame);
}

void MDL2LIN(float top, float bottom, std::span<float> rho, std::span<float> z, int32_t& count, bool /*flag*/,
             std::span<const float> resistivities, std::span<const float> thicknesses, int32_t nl, bool depthFlag) {
  count = 0;
  // The count is bounded by the given resistivities and by half of each output buffer, since every
  // layer takes two vertices.
  nl = std::min({nl, static_cast<int32_t>(resistivities.size()), static_cast<int32_t>(rho.size() / 2),
                 static_cast<int32_t>(z.size() / 2)});
  if (nl < 1) return;
  float depth = 0.0f;
  // Clamps only from above, at top. The lower limit comes from std::min with bottom when the next
  // depth is taken.
  auto shown = [&](float v) { return v < top ? top : v; };
  // Example with resistivities {10, 100, 1000}, thicknesses {5, 20}, top 1, bottom 500: the
  // vertices are (10,1) (10,5) (100,5) (100,25) (1000,25) (1000,500), so count is 6.
  for (int32_t i = 1; i <= nl; ++i) {
    const float r = resistivities[static_cast<size_t>(i - 1)];
    rho[static_cast<size_t>(count)] = r;
    z[static_cast<size_t>(count++)] = shown(depth);
    // A missing thickness counts as 0, so that boundary repeats the previous depth.
    const float t = static_cast<size_t>(i - 1) < thicknesses.size() ? thicknesses[static_cast<size_t>(i - 1)] : 0.0f;
    float next = 0.0f;
    // The last layer always extends to bottom. With depthFlag set, entries after the first are
    // absolute depths; the first is the same either way because depth starts at 0.
    if (i == nl) next = bottom;
    else if (depthFlag && i > 1) next = t;
    else next = depth + t;
    depth = std::min(next, bottom);
    rho[static_cast<size_t>(count)] = r;
    z[static_cast<size_t>(count++)] = shown(depth);
  }
  // Conversion to feet happens after the clamping, so top and bottom are taken in metres.
  if (DisplaySettings().LDInFeet)
    for (int32_t i = 0; i < count; ++i) z[static_cast<size_t>(i)] /= kFoot;
}

void SCALE_MDL_MINMAX(const SoundingRecord& record, bool /*equivalence*/, std::array<float, 4>& rhoMin,
                      std::array<float, 4>& rhoMax, float& depthMin, float& depthMax, float& /*elevationMin*/,
                      float& /*elevationMax*/) {
  const Model1D& m = record.Model;
  // A record without layers or parameters leaves every range as it was.
  if (m.NLayers < 1 || m.NParams < 1) return;
  const ModelSpans s = SpansOf(m);
  // Only slot 0 of the resistivity arrays is filled.
  GETNX(s.rho, s.nl, rhoMin[0], rhoMax[0]);
  if (s.nl > 1 && !s.thick.empty()) {
    float deepest = 0.0f;
    // The deepest boundary is the last stored depth when DepthFlag is set; otherwise it is the sum
    // of the thicknesses.
    if (m.DepthFlag) deepest = s.thick.back();
    else
      for (float t : s.thick) deepest += t;
    depthMax = std::max(depthMax, deepest);
    // The first entry is the shallowest boundary in both layouts.
    depthMin = std::min(depthMin, s.thick.front());
  }
  depthMax = std::max(depthMax, 0.0f);
}

void SCALEMODELS(GraphFrame& frame, const SoundingRecord& /*record*/, std::array<float, 4>& rhoMin,
                 std::array<float, 4>& rhoMax, float& depthMin, float& depthMax) {
  ResistivityAxis(frame, rhoMin[0], rhoMax[0]);
  // An empty or inverted range, such as the 1e20/-1e20 start values, falls back to 125..500 m.
  if (!(depthMin < depthMax)) {
    depthMin = 125.0f;
    depthMax = 500.0f;
  }
  // Margins of 10% on each side: 125..500 becomes 112.5..550.
  float top = 0.9f * depthMin;
  float bottom = 1.1f * depthMax;
  // Depths shown in feet get an axis in feet.
  if (DisplaySettings().LDInFeet) {
    top /= kFoot;
    bottom /= kFoot;
  }
  if (DisplaySettings().LINEARMOD) {
    // A linear depth axis always starts at the surface.
    top = 0.0f;
    LINNX(top, bottom, frame.YStart, frame.YStep, frame.YDivisions, frame.YExponentOrMinor);
    frame.YLog = false;
  } else {
    int32_t lo = 0, hi = 0;
    LOGNX(top, bottom, lo, hi);
    frame.YExponentOrMinor = lo;
    frame.YDivisions = Decades(lo, hi);
    frame.YStep = 0.0f;
    frame.YLog = true;
  }
}

void MODINCH(GraphFrame& frame, int32_t /*panels*/) {
  frame.XDivLength = 1.0f;
  // A negative division length on a logarithmic axis makes depth grow downwards.
  frame.YDivLength = frame.YLog ? -1.0f : 1.0f;
  PlaceFrame(frame, kModelGraphPlace);
  frame.NumberBottom = frame.NumberLeft = true;
  frame.NumberRight = frame.NumberTop = false;
  if (!frame.YLog) {
    // On a linear axis the start moves to the far end and the step is negated. Example: YStart 0,
    // step 100, 5 divisions becomes YStart 500, step -100.
    frame.YStart += static_cast<float>(frame.YDivisions) * frame.YStep;
    frame.YStep = -frame.YStep;
  }
}

void DefaultGraphFrames() {
  const SuiteSettingsRecord& s = SuiteSettings();
  GraphFrame& c = CurveGraphFrame()[0];
  c = GraphFrame{};
  int32_t lo = 0, hi = 0;
  // The curve frame's time axis is taken from the suite's AbStart..AbEnd.
  LOGNX(s.AbStart, s.AbEnd, lo, hi);
  c.XExponentOrMinor = lo;
  c.XDivisions = Decades(lo, hi);
  c.XLog = true;
  if (s.LogData) {
    // Logarithmic data gets three decades starting at 10^0.
    c.YExponentOrMinor = 0;
    c.YDivisions = 3;
    c.YLog = true;
  } else {
    LINNX(0.0f, 1.0f, c.YStart, c.YStep, c.YDivisions, c.YExponentOrMinor);
  }
  c.XDivLength = c.YDivLength = 1.0f;
  PlaceFrame(c, kCurveGraphPlace);
  c.NumberBottom = c.NumberLeft = true;
  FINDAS(c);

  GraphFrame& m = ModelGraphFrame()[0];
  m = GraphFrame{};
  // Resistivity 1..1000 in slot 0. The depth range starts out empty, so SCALEMODELS falls back to
  // its 125..500 default.
  std::array<float, 4> rhoMin{1.0f, 1.0e20f, 1.0e20f, 1.0e20f}, rhoMax{1000.0f, -1.0e20f, -1.0e20f, -1.0e20f};
  float depthMin = 1.0e20f, depthMax = -1.0e20f;
  SCALEMODELS(m, SuiteBaseModel().Primary, rhoMin, rhoMax, depthMin, depthMax);
  MODINCH(m, 1);
  FINDAS(m);
}

// ---------------------------------------------------------------- not called

void MDL2SML(float limit, std::span<float> rho, std::span<float> z, int32_t& count,
             std::span<const float> resistivities, std::span<const float> thicknesses, int32_t nl, bool depthFlag) {
  count = 0;
  nl = std::min(nl, static_cast<int32_t>(resistivities.size()));
  // Each layer gives one vertex, plus one at the surface and one at limit, so both buffers need
  // nl+2 entries.
  if (nl < 1 || rho.size() < static_cast<size_t>(nl + 2) || z.size() < static_cast<size_t>(nl + 2)) return;
  auto thick = [&](int32_t i) {
    return static_cast<size_t>(i - 1) < thicknesses.size() ? thicknesses[static_cast<size_t>(i - 1)] : 0.0f;
  };
  rho[0] = resistivities[0];
  z[0] = 0.0f;
  count = 1;
  float layerTop = 0.0f;
  for (int32_t i = 1; i <= nl; ++i) {
    float mid = 0.0f, layerBottom = 0.0f;
    if (i == nl) {
      layerBottom = std::max(limit, layerTop);
      mid = 0.5f * (layerTop + layerBottom);
    } else if (depthFlag) {
      layerBottom = thick(i);
      // With absolute depths, a layer's middle is the geometric mean of its top and bottom. When
      // the top is 0, half the bottom is used instead.
      mid = layerTop > 0.0f && layerBottom > 0.0f ? std::sqrt(layerTop * layerBottom) : 0.5f * layerBottom;
    } else {
      layerBottom = layerTop + thick(i);
      mid = layerTop + 0.5f * thick(i);
    }
    rho[static_cast<size_t>(count)] = resistivities[static_cast<size_t>(i - 1)];
    z[static_cast<size_t>(count++)] = mid;
    layerTop = layerBottom;
  }
  rho[static_cast<size_t>(count)] = resistivities[static_cast<size_t>(nl - 1)];
  z[static_cast<size_t>(count++)] = limit;
  if (DisplaySettings().LDInFeet)
    for (int32_t i = 1; i < count; ++i) z[static_cast<size_t>(i)] /= kFoot;
}

void RUBBERMODEL(SoundingRecord& record, GraphFrame& frame, int32_t layer, int32_t wx, int32_t wy) {
  const ModelSpans s = SpansOf(record.Model);
  if (layer == 0 || std::abs(layer) > s.nl) return;
  // The pointer arrives in window units 0..10000, which are mapped onto 10 by 8 inches (y from the
  // top) and then into axis values.
  const float gx = XOFPL(10.0f * static_cast<float>(wx) / 10000.0f, frame);
  const float gy = YOFPL(8.0f * (10000.0f - static_cast<float>(wy)) / 10000.0f, frame);
  auto draw = [&] {
    XORON();
    PLOTMODELSECTIONS(record, record, frame, true, false, false, false);
    XOROFF();
  };
  // XOR drawing: drawing the same staircase twice restores the screen, so the second call shows
  // the changed model.
  draw();  // removes the staircase drawn last time
  Model1D& m = record.Model;
  const int32_t v = std::max(m.ValuesPerLayer, 1);
  if (layer > 0) {
    // The resistivity of layer `layer` is its 1-based index in the parameter vector. Only a
    // positive value is taken.
    if (gx > 0.0f) m.Value(layer) = gx;
  } else if (-layer < s.nl && m.NLayers * v - layer <= m.Value.Size()) {
    const float depth = DisplaySettings().LDInFeet ? gy * kFoot : gy;
    // Example: 3 layers, one value per layer, layer -1 gives index 4, the first thickness. A depth
    // in feet goes back to metres, and a negative depth becomes 0.
    m.Value(m.NLayers * v - layer) = std::max(depth, 0.0f);
  }
  draw();
}

int32_t NEARMODEL(const SoundingRecord& record, const GraphFrame& frame, int32_t wx, int32_t wy) {
  const ModelSpans s = SpansOf(record.Model);
  int32_t found = 0;
  if (s.nl >= 1) {
    std::vector<float> rho(static_cast<size_t>(2 * s.nl + 2)), z(rho.size());
    int32_t count = 0;
    // The deepest value of the axis, taken from the log decades or from whichever end of the
    // linear axis is larger.
    const float bottom = frame.YLog ? std::pow(10.0f, static_cast<float>(frame.YExponentOrMinor + frame.YDivisions))
                                    : std::max(frame.YStart, frame.YStart + static_cast<float>(frame.YDivisions) * frame.YStep);
    MDL2LIN(0.0f, DisplaySettings().LDInFeet ? bottom * kFoot : bottom, rho, z, count, false, s.rho, s.thick, s.nl,
            record.Model.DepthFlag);
    const float px = 10.0f * static_cast<float>(wx) / 10000.0f - frame.OriginX;
    const float py = 8.0f * (10000.0f - static_cast<float>(wy)) / 10000.0f - frame.OriginY;
    // A segment counts only when it lies within 0.1 inch of the pointer, and the nearest one wins.
    float best = 0.1f;
    for (int32_t i = 0; i + 1 < count; ++i) {
      const float x1 = PLOFX(rho[static_cast<size_t>(i)], frame), y1 = PLOFY(z[static_cast<size_t>(i)], frame);
      const float x2 = PLOFX(rho[static_cast<size_t>(i + 1)], frame), y2 = PLOFY(z[static_cast<size_t>(i + 1)], frame);
      // Distance from the pointer to the segment.
      const float dx = x2 - x1, dy = y2 - y1, len2 = dx * dx + dy * dy;
      // The projection onto the segment is clamped to 0..1, so the distance is measured to the
      // nearer end point when the pointer is beyond the segment.
      const float t = len2 > 0.0f ? std::clamp(((px - x1) * dx + (py - y1) * dy) / len2, 0.0f, 1.0f) : 0.0f;
      const float dist = std::hypot(px - (x1 + t * dx), py - (y1 + t * dy));
      if (dist < best) {
        best = dist;
        // Even segments are the layers' vertical pieces, odd ones the
        // boundaries between them.
        found = i % 2 == 0 ? i / 2 + 1 : -(i / 2 + 1);
      }
    }
  }
  // The cursor shape depends only on the sign of found.
  WCursorShape(found > 0 ? 8 : found < 0 ? 7 : 0);
  return found;
}

void SCALE_MDL(GraphFrame& frame, const SoundingRecord& record, bool& first) {
  // These ranges live across calls. Passing first = true resets them and clears the flag, so a
  // sequence of calls accumulates over every record passed.
  static std::array<float, 4> rhoMin{}, rhoMax{};
  static float depthMin = 0.0f, depthMax = 0.0f;
  if (first) {
    rhoMin.fill(1.0e30f);
    rhoMax.fill(-1.0e30f);
    depthMin = 1.0e30f;
    depthMax = 0.0f;
    first = false;
  }
  float e1 = 0.0f, e2 = 0.0f;
  SCALE_MDL_MINMAX(record, false, rhoMin, rhoMax, depthMin, depthMax, e1, e2);
  // A model with one layer has no boundary, so its depth range is widened to include 0.1..0.2.
  if (record.Model.NLayers == 1) {
    depthMin = std::min(depthMin, 0.1f);
    depthMax = std::max(depthMax, 0.2f);
  }
  ResistivityAxis(frame, rhoMin[0], rhoMax[0]);
  float top = 0.9f * depthMin, bottom = 1.1f * depthMax;
  if (DisplaySettings().LDInFeet) {
    top /= kFoot;
    bottom /= kFoot;
  }
  if (DisplaySettings().LINEARMOD) {
    LINNX(0.0f, bottom, frame.YStart, frame.YStep, frame.YDivisions, frame.YExponentOrMinor);
    frame.YLog = false;
  } else {
    int32_t lo = 0, hi = 0;
    LOGNX(top, bottom, lo, hi);
    frame.YExponentOrMinor = lo;
    frame.YDivisions = Decades(lo, hi);
    frame.YStep = 0.0f;
    frame.YLog = true;
  }
}
