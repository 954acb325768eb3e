/*
 * Draws the graphics package's operations (lines, shapes, text, images, shaded polygons, block
 * moves, palette changes, printing) on a GDI-style drawing surface, with YYGAPI dispatching each
 * operation code to a helper. Inputs come from the shared GraphicsState, DriverParams and
 * DrawingSurface records, and Row turns their upward y into device rows counted from the top. One
 * static state, gS, carries the pen, font, colours, raster operation, clip, font cache and a point
 * buffer between calls. Colour, line, plot-mode and clip operations only update gS (rebuilding the
 * pen where needed), and later drawing operations use it. kOpInit selects the pen, font and raster
 * operation into a new surface, and kOpBegin empties the font cache.
 */
#include "toolkit/graphics/ScreenDriver.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "VOZUVar/NumericHelpers.h"
#include "platform/gdi/Gdi.h"
#include "toolkit/core/ErrorReporter.h"
#include "toolkit/core/OsServices.h"
#include "toolkit/core/WindowDrawing.h"
#include "toolkit/graphics/Colour.h"
#include "toolkit/graphics/DriverProtocol.h"
#include "toolkit/graphics/GraphicsArea.h"
#include "toolkit/graphics/GraphicsState.h"
#include "toolkit/graphics/MetafileTable.h"
#include "toolkit/graphics/Polygons.h"
#include "toolkit/graphics/PrinterPages.h"
#include "toolkit/hardcopy/DriverCommon.h"
#include "toolkit/hardcopy/DumpPage.h"
#include "toolkit/hardcopy/ImageFiles.h"

namespace {

// Every operation shares this state between calls; ResetScreenDriver deletes its pen and font and
// then restores these defaults.
struct ScreenDriverState {
  plat::ColorRef current = 0;
  plat::ColorRef previous = 0x00FFFFFF;
  // SelectColours sets this so that BlendBrush repaints its checker pattern before the next
  // blended fill.
  bool patternStale = true;
  plat::HPen pen = 0;
  // The object that was selected before gS.pen; it goes back into the context before that pen is
  // deleted.
  plat::GdiObj previousPen = 0;
  int penStyle = plat::kPenSolid;
  // The line style index 0..7 last accepted; on family 4 it picks the dash pattern of a non-solid
  // pen.
  int lineStyleCode = 0;
  int penWidth = 1;
  // Set from the plot mode and applied again to each new surface at kOpInit.
  int rop = plat::kR2CopyPen;
  // Dash patterns by line style code (on, off, ...) scaled to the context.
  DashPatterns dashes = YYScreenDashPatterns();
  // The clip is held in device rows and selected only around shapes, text gradients and polygons,
  // then released.
  bool hasClip = false;
  plat::Rect clip;
  plat::HFont font = 0;
  plat::GdiObj previousFont = 0;
  // Font cache: the parameters of the font last created.
  int cacheWidth = -1, cacheHeight = -1, cacheAngle = -1, cacheFamily = -1, cacheStyle = -1;
  std::string cacheName = std::string(100, ' ');
  // cellHeight and ascent come from the metrics of the upright font; width52 is the pixel extent
  // of the 52 letters in the drawn font.
  int cellHeight = 0, ascent = 0, width52 = 0;
  // Tracks whether palette writes are being deferred: 0 means none pending, 3 means a run of
  // deferred entries is open.
  int paletteDeferral = 0;
  int paletteLastMode = 0;
  std::vector<plat::Point> points;  // the point buffer of one shape
  // Counts the drawn fonts created; ScreenDriverFontsCreated reports it.
  int32_t fontsCreated = 0;
};
ScreenDriverState gS;

// The context may be null, so callers that draw check it first.
plat::Hdc Dc() { return DrawingSurface().Dc; }

// Rows count down from the top; any coordinate converts without overflow.
int Row(int32_t y) { return SaturateToInt32(int64_t{GraphicsState().DrawableHeight} - y - 1); }

// Only a reported family of 4 turns on user dash pens, scaled dash metrics and the axis swap for
// rotated images.
bool NtFamily() {
  int32_t family = 0;
  YYOsVersionEx(family);
  return family == 4;
}

// The colour of a GraphicsState colour for this surface.
plat::ColorRef Resolve(int32_t rgb, int32_t device) {
  const DrawingSurfaceRecord& d = DrawingSurface();
  // A metafile records the colour as given. A palette surface with a non-negative device index
  // uses that palette entry. A plain context maps the colour to its nearest one, and with no
  // context the colour passes through.
  if (d.MetafileDc) return static_cast<plat::ColorRef>(rgb);
  if (d.Palette && device >= 0) return plat::paletteIndexRef(device);
  if (d.Dc) return plat::getNearestColor(d.Dc, static_cast<plat::ColorRef>(rgb));
  return static_cast<plat::ColorRef>(rgb);
}

void SelectClip() {
  if (gS.hasClip && Dc()) plat::selectClipRect(Dc(), &gS.clip);
}
void ReleaseClip() {
  if (gS.hasClip && Dc()) plat::selectClipRect(Dc(), nullptr);
}

// Fills the screen column of the device information. TrueColour is 1 only above 16 screen colours,
// InfoC is 2 on family 4 and 1 otherwise, and a metafile drawable clears capability character 28.
void Publish() {
  const GraphicsStateRecord& g = GraphicsState();
  DeviceColumn& s = DeviceInfo().Screen;
  s.AngleSteps = 360;
  s.Gradient = YYGradientAvailable();
  s.TrueColour = g.ScreenColourCount > 16 ? 1 : 0;
  s.InfoC = NtFamily() ? 2 : 1;
  s.LineStyles = 8;
  s.MaxCoordinate = 1.7e38f;
  YYMaskSet(s, kScreenMask);
  if (g.DrawableKind == kDrawableMetafile) s.CapabilityMask[28] = '0';
}

// Draws pixel (x, row) with the pen through the raster operation, so that
// exclusive-or drawing done twice leaves no trace.
void EndPixel(int x, int row) {
  // A line from x to x+1 covers only pixel x when, as with GDI, lineTo leaves out its end point;
  // drawing through the pen keeps the plot mode's raster operation.
  plat::moveTo(Dc(), x, row);
  plat::lineTo(Dc(), x + 1, row);
}

// Builds the brush for odd-code shapes; ShapeEnd deletes it. On a metafile it is the solid average
// of both colours, so current (255,0,0) and previous (0,0,255) give (127,0,127). Elsewhere it is
// an 8×8 checker of the two colours.
plat::HBrush BlendBrush() {
  const GraphicsStateRecord& g = GraphicsState();
  const DrawingSurfaceRecord& d = DrawingSurface();
  if (d.MetafileDc) {
    const int r = (plat::redOf(gS.current) + plat::redOf(gS.previous)) / 2;
    const int gr = (plat::greenOf(gS.current) + plat::greenOf(gS.previous)) / 2;
    const int b = (plat::blueOf(gS.current) + plat::blueOf(gS.previous)) / 2;
    return plat::createSolidBrush(plat::makeRgb(r, gr, b));
  }
  DrawingSurfaceRecord& ds = DrawingSurface();
  // The pattern bitmap is created once per surface and kept there; only the brush made from it is
  // deleted after each shape.
  if (!ds.Pattern) ds.Pattern = plat::createBitmap(8, 8, 32);
  if (gS.patternStale || ds.PatternStale) {
    if (plat::Surface* s = plat::bitmapSurface(ds.Pattern)) {
      const uint32_t cur = plat::pixelFromColor(static_cast<plat::ColorRef>(g.ColourRgb));
      const uint32_t prev = plat::pixelFromColor(static_cast<plat::ColorRef>(g.PreviousColourRgb));
      // Pixels with even x+y take the current colour and the others the previous one, so (0,0) is
      // current and (1,0) is previous.
      for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) s->at(x, y) = (x + y) % 2 == 0 ? cur : prev;
    }
    gS.patternStale = false;
    ds.PatternStale = 0;
  }
  return plat::createPatternBrush(ds.Pattern);
}

// Selects the brush and pen of a shape of code `op`; returns the objects to
// restore and delete afterwards.
struct ShapeObjects {
  // Zero brush or pen means ShapeEnd has nothing of that kind to delete; the old objects are
  // always restored.
  plat::GdiObj oldBrush = 0, oldPen = 0;
  plat::HBrush brush = 0;
  plat::HPen pen = 0;
};

// An odd code gets the blend brush and the null pen. An even code gets a solid brush of the
// current colour and, when withPen is set, a one-pixel pen of the same colour, so the outline
// matches the fill.
ShapeObjects ShapeBegin(int32_t op, bool withPen) {
  ShapeObjects o;
  const bool odd = op % 2 == 1;
  o.brush = odd ? BlendBrush() : plat::createSolidBrush(gS.current);
  o.oldBrush = plat::selectObject(Dc(), o.brush);
  if (!odd && withPen) {
    o.pen = plat::createPen(plat::kPenSolid, 1, gS.current);
    o.oldPen = plat::selectObject(Dc(), o.pen);
  } else {
    o.oldPen = plat::selectObject(Dc(), plat::getStockObject(plat::Stock::kNullPen));
  }
  return o;
}

// The old objects go back first, so the brush and pen are no longer selected when they are
// deleted.
void ShapeEnd(const ShapeObjects& o) {
  plat::selectObject(Dc(), o.oldBrush);
  plat::selectObject(Dc(), o.oldPen);
  if (o.brush) plat::deleteObject(o.brush);
  if (o.pen) plat::deleteObject(o.pen);
}

// Draws the first n points of the point buffer and then frees the buffer, so the caller must have
// filled at least n points. In exclusive-or mode an even-code polygon gets no outline pen, so its
// edge pixels are changed only by the fill.
void PolygonOp(int32_t op, int n) {
  const bool xorMode = gS.rop == plat::kR2XorPen;
  const bool pen = !(op % 2 == 0 && xorMode);
  SelectClip();
  const ShapeObjects o = ShapeBegin(op, pen);
  plat::polygon(Dc(), std::span<const plat::Point>(gS.points.data(), static_cast<size_t>(n)));
  ShapeEnd(o);
  ReleaseClip();
  YYGlobalFree();
}

// The vertices come from slots 1..n of PixelX and PixelY.
void SlotPolygon(int32_t op, int n) {
  const DriverParamsRecord& p = DriverParams();
  YYGlobalAlloc(n);
  for (int i = 0; i < n; ++i) YYPointPut(p.PixelX[i + 1], Row(p.PixelY[i + 1]), i);
  PolygonOp(op, n);
}

// n is the smallest of OpCount and the two list lengths; if it is below 1, nothing is drawn and
// the buffer is untouched.
void ListPolygon(int32_t op) {
  const DriverParamsRecord& p = DriverParams();
  const int n = std::min<int>(p.OpCount, static_cast<int>(std::min(p.PointListX.size(), p.PointListY.size())));
  if (n < 1) return;
  YYGlobalAlloc(n);
  for (int i = 0; i < n; ++i)
    YYPointPut(TruncSaturated(p.PointListX[i]), Row(TruncSaturated(p.PointListY[i])), i);
  PolygonOp(op, n);
}

// The ellipse is centred on slot 1 with radii in slot 2, and the radii are not row-converted. For
// x 100 and rx 10, the box runs from 89 to 112, or to 113 for kOpEllipseFill (c = 3). kOpEllipse
// draws only the outline with the current pen, because the null brush is selected.
void Ellipse(int32_t op) {
  const DriverParamsRecord& p = DriverParams();
  const int x = p.PixelX[1], r = Row(p.PixelY[1]), rx = p.PixelX[2], ry = p.PixelY[2];
  const int c = op == kOpEllipseFill ? 3 : 2;
  SelectClip();
  if (op == kOpEllipse) {
    const plat::GdiObj old = plat::selectObject(Dc(), plat::getStockObject(plat::Stock::kNullBrush));
    plat::ellipse(Dc(), x - rx - 1, r - ry - 1, x + rx + 2, r + ry + 2);
    plat::selectObject(Dc(), old);
  } else {
    const ShapeObjects o = ShapeBegin(op, true);
    plat::ellipse(Dc(), x - rx - 1, r - ry - 1, x + rx + c, r + ry + c);
    ShapeEnd(o);
  }
  ReleaseClip();
}

// Start and end points of a sector or arc, with the nudge that keeps a
// narrow sector from becoming a whole ellipse.
void SectorPoints(int& sx, int& sr, int& ex, int& er) {
  const DriverParamsRecord& p = DriverParams();
  const float cx = static_cast<float>(p.PixelX[1]), cy = static_cast<float>(p.PixelY[1]);
  const float rx = p.PointX[2], ry = p.PointY[2];
  const float a1 = p.PointX[3], a2 = p.PointY[3];
  // A non-finite angle counts as 0 radians.
  auto cosOr = [](float a) { return std::isfinite(a) ? std::cos(a) : 1.0f; };
  auto sinOr = [](float a) { return std::isfinite(a) ? std::sin(a) : 0.0f; };
  sx = TruncSaturated(cx + cosOr(a1) * rx);
  const int sy = TruncSaturated(cy + sinOr(a1) * ry);
  ex = TruncSaturated(cx + cosOr(a2) * rx);
  const int ey = TruncSaturated(cy + sinOr(a2) * ry);
  sr = Row(sy);
  er = Row(ey);
  // When the start and end points fall on the same pixel and |PointY[4]| is at most 10, the end
  // moves one pixel diagonally, with the direction chosen by the quadrant of PointX[4] in degrees.
  // For example, -30 becomes 330, so the end moves right and up (ex + 1, er - 1).
  if (sx == ex && sr == er && std::fabs(p.PointY[4]) <= 10.0f) {
    float q = std::fmod(p.PointX[4], 360.0f);
    if (q < 0) q += 360.0f;
    if (q < 90) { ex -= 1; er -= 1; }
    else if (q < 180) { ex -= 1; er += 1; }
    else if (q < 270) { ex += 1; er += 1; }
    else { ex += 1; er -= 1; }
  }
}

// A wedge with the same box as Ellipse; odd codes, which get the blend brush, reach one pixel
// further right and down.
void Sector(int32_t op) {
  const DriverParamsRecord& p = DriverParams();
  const int x = p.PixelX[1], r = Row(p.PixelY[1]), rx = p.PixelX[2], ry = p.PixelY[2];
  int sx, sr, ex, er;
  SectorPoints(sx, sr, ex, er);
  const int c = op % 2 == 1 ? 3 : 2;
  SelectClip();
  const ShapeObjects o = ShapeBegin(op, true);
  plat::pie(Dc(), x - rx - 1, r - ry - 1, x + rx + c, r + ry + c, sx, sr, ex, er);
  ShapeEnd(o);
  ReleaseClip();
}

// Draws with the null brush and the current pen: a pie outline, radii included, when HatchDensity
// is below 3 or FillStyle is positive, and a bare arc otherwise.
void Arc() {
  const GraphicsStateRecord& g = GraphicsState();
  const DriverParamsRecord& p = DriverParams();
  const int x = p.PixelX[1], r = Row(p.PixelY[1]), rx = p.PixelX[2], ry = p.PixelY[2];
  int sx, sr, ex, er;
  SectorPoints(sx, sr, ex, er);
  SelectClip();
  const plat::GdiObj old = plat::selectObject(Dc(), plat::getStockObject(plat::Stock::kNullBrush));
  if (g.HatchDensity < 3 || g.FillStyle > 0)
    plat::pie(Dc(), x - rx - 1, r - ry - 1, x + rx + 2, r + ry + 2, sx, sr, ex, er);
  else
    plat::arc(Dc(), x - rx - 1, r - ry - 1, x + rx + 2, r + ry + 2, sx, sr, ex, er);
  plat::selectObject(Dc(), old);
  ReleaseClip();
}

// With the null pen only the brush paints. Row(PixelY[2]) is the upper edge when PixelY[2] is the
// larger y, and the right and bottom edges are widened by 2, so x1 10 and x2 20 give a right edge
// of 22.
void Rectangle(int32_t op) {
  const DriverParamsRecord& p = DriverParams();
  const int x1 = p.PixelX[1], r1 = Row(p.PixelY[1]), x2 = p.PixelX[2], r2 = Row(p.PixelY[2]);
  const ShapeObjects o = ShapeBegin(op, false);
  plat::rectangle(Dc(), x1, r2, x2 + 2, r1 + 2);
  ShapeEnd(o);
}

// Paints the whole drawable with the colour of index 0; the value 0xFFFFFF stays only if the
// lookup leaves rgb unset.
void Clear() {
  const GraphicsStateRecord& g = GraphicsState();
  int32_t rgb = 0xFFFFFF;
  YYColourIndexToRgb(0, rgb);
  const plat::HBrush brush = plat::createSolidBrush(Resolve(rgb, 0));
  const plat::GdiObj oldBrush = plat::selectObject(Dc(), brush);
  const plat::GdiObj oldPen = plat::selectObject(Dc(), plat::getStockObject(plat::Stock::kNullPen));
  // The raster operation of the plot mode comes back afterwards.
  const int rop = plat::setRop2(Dc(), plat::kR2CopyPen);
  plat::rectangle(Dc(), 0, 0, g.DrawableWidth + 1, g.DrawableHeight + 1);
  plat::setRop2(Dc(), rop);
  plat::selectObject(Dc(), oldBrush);
  plat::selectObject(Dc(), oldPen);
  plat::deleteObject(brush);
}

// Clips only when the clip window is narrower than the drawable, or always for a field drawable.
// With height 480, a clip of y 0..479 gives rows top 0 and bottom 479.
void ClipSet() {
  const GraphicsStateRecord& g = GraphicsState();
  const bool partial = g.ClipPixelYMax < g.DrawableHeight - 1 || g.ClipPixelXMax < g.DrawableWidth - 1 ||
                       g.ClipPixelXMin > 0 || g.ClipPixelYMin > 0;
  if (partial || g.DrawableKind == kDrawableField) {
    gS.hasClip = true;
    gS.clip = {g.ClipPixelXMin, Row(g.ClipPixelYMax), g.ClipPixelXMax, Row(g.ClipPixelYMin)};
  } else {
    gS.hasClip = false;
  }
}

// A metafile entry sets the width to DrawableWidth*MetafileLineThickness/(WidthPoints*10) in
// integer arithmetic; width 1000, thickness 5 and 500 points give 1. The width is stored before
// the metrics are scaled, because that scaling reads gS.penWidth.
void LineThickness() {
  const GraphicsStateRecord& g = GraphicsState();
  int width = g.ScreenLineThickness;
  if (g.DrawableKind == kDrawableMetafile && g.DrawableNumber >= 1 &&
      g.DrawableNumber <= kMetafileEntries) {
    const MetafileEntry& e = MetafileTable().Entry[g.DrawableNumber];
    // An entry without a size in points keeps a one-pixel pen.
    width = e.WidthPoints > 0 ? (e.DrawableWidth * g.MetafileLineThickness) / (e.WidthPoints * 10) : 1;
  }
  gS.penWidth = width;
  YYGdiScaleMetrics();
  YYGdiPenCreate();
}

// Moves the reference point by d = ascent - cellHeight/2 across the text direction, so ascent 16
// and cell 20 shift it by 6. Horizontal text goes out as one string, and spacing mode 1 forces
// left justification and a transparent background. Vertical text goes one centred character at a
// time, stepping by the character height.
void Text() {
  const GraphicsStateRecord& g = GraphicsState();
  DriverParamsRecord& p = DriverParams();
  const int count = std::clamp(p.PixelX[1], 0, kOpTextSize);
  const float d = static_cast<float>(gS.ascent) - static_cast<float>(gS.cellHeight) * 0.5f;
  const float sx = p.PointX[1] + d * g.TextDirSine, sy = p.PointY[1] - d * g.TextDirCosine;
  const float ex = p.PointX[3] + d * g.TextDirSine, ey = p.PointY[3] - d * g.TextDirCosine;
  const std::string_view text = std::string_view(p.OpText).substr(0, static_cast<size_t>(count));
  if (g.VerticalText == 0) {
    const int justify = g.SpacingMode == 1 ? 0 : g.TextJustify;
    // Bit 3 of TextStyle asks for an opaque background.
    const int opaque = g.SpacingMode == 1 ? 0 : ((g.TextStyle >> 3) & 1);
    YYGdiTextOut(TruncSaturated(sx), Row(TruncSaturated(sy)), TruncSaturated(ex), Row(TruncSaturated(ey)), justify,
                 opaque, text);
    p.PixelX[4] = 0;
    return;
  }
  for (int i = 0; i < count; ++i) {
    const float x1 = sx + static_cast<float>(i) * p.CharHeightStepX;
    const float y1 = sy - static_cast<float>(i) * p.CharHeightStepY;
    const float x2 = x1 + p.CharWidthStepX, y2 = y1 + p.CharWidthStepY;
    YYGdiTextOut(TruncSaturated(x1), Row(TruncSaturated(y1)), TruncSaturated(x2), Row(TruncSaturated(y2)), 1, 0,
                 text.substr(static_cast<size_t>(i), 1));
  }
}

// Turns the requested character cell into device units and updates the character scales. It builds
// a new font only when size, angle, family, style or (for family 0) name differ from the cache.
void FontSelect() {
  GraphicsStateRecord& g = GraphicsState();
  const float cwu = g.CharWidthFraction * g.AreaWidthUnits;
  const float chu = g.CharHeightFraction * g.AreaHeightUnits;
  if (cwu > 0.0f) g.CharScaleX = g.RotatedExtentX / cwu;
  if (chu > 0.0f) g.CharScaleY = g.RotatedExtentY / chu;
  // The cell as asked where there is one (the scale's round trip may lose
  // a bit of it, and a whole pixel at a whole cell), else as the scale
  // kept it.
  const float across = cwu > 0.0f ? cwu : g.CharScaleX > 0 ? g.RotatedExtentX / g.CharScaleX : 0.0f;
  const float high = chu > 0.0f ? chu : g.CharScaleY > 0 ? g.RotatedExtentY / g.CharScaleY : 0.0f;
  const ScreenFont font = ScreenFontForCell(across, high, g.SpacingMode, g.DeviceFamily, g.TextStyle);
  const int w = font.width, h = font.height, style = font.style;
  const int angle = TruncSaturated(g.DeviceTextAngle);
  // Only family 0 uses the user's font name; other families compare 100 blanks, which always match
  // after kOpBegin.
  const std::string name = g.DeviceFamily == 0 ? g.UserFontName : std::string(100, ' ');
  if (style != gS.cacheStyle || g.DeviceFamily != gS.cacheFamily || angle != gS.cacheAngle ||
      h != gS.cacheHeight || w != gS.cacheWidth || (g.DeviceFamily == 0 && name != gS.cacheName)) {
    gS.cacheStyle = style;
    gS.cacheFamily = g.DeviceFamily;
    gS.cacheAngle = angle;
    gS.cacheHeight = h;
    gS.cacheWidth = w;
    gS.cacheName = name;
    int width = w, height = h, ascent = 0;
    // Trailing blanks are trimmed, and an all-blank name passes an empty view.
    const size_t end = name.find_last_not_of(' ');
    YYGdiFontCreate(width, height, ascent, angle, g.DeviceFamily, style,
                    end == std::string::npos ? std::string_view() : std::string_view(name).substr(0, end + 1));
    gS.cellHeight = height;
    gS.ascent = ascent;
    // YYGdiFontCreate returns the 52-letter extent in width. In spacing mode 0, CharScaleX then
    // becomes RotatedExtentX*52/width52, so an extent of 100 and a width52 of 520 give 10.
    if (g.SpacingMode == 0) gS.width52 = width;
  }
  // The width of the 52 letters gives the device cell of fixed pitch.
  if (g.SpacingMode == 0 && gS.width52 > 0) g.CharScaleX = g.RotatedExtentX * 52.0f / static_cast<float>(gS.width52);
}

// Both colours are resolved for the surface. The pen is rebuilt in the new current colour, and
// brushes need no rebuild because each shape makes its own.
void SelectColours() {
  const GraphicsStateRecord& g = GraphicsState();
  gS.previous = Resolve(g.PreviousColourRgb, g.PreviousDeviceColour);
  gS.current = Resolve(g.ColourRgb, g.DeviceColour);
  gS.patternStale = true;
  YYGdiPenCreate();
}

// Writes an entry only on a palette surface, when the looked-up colour differs from PixelX[1] or a
// deferred run is open and PixelX[4] is 0. A run with PixelX[4] set gives modes 1, then 2, 2, and
// the closing call gives mode 3 and resets the deferral to 0.
void PaletteEntryOp() {
  const GraphicsStateRecord& g = GraphicsState();
  const DriverParamsRecord& p = DriverParams();
  if (DrawingSurface().Palette) {
    int32_t rgb = 0;
    YYColourLookupB(p.OpQualifier, rgb);
    if ((gS.paletteDeferral == 3 && p.PixelX[4] == 0) || rgb != p.PixelX[1]) {
      int mode;
      if (p.PixelX[4] == 0) {
        mode = gS.paletteDeferral;
        gS.paletteDeferral = 0;
      } else {
        mode = gS.paletteDeferral / 3 + 1;
        gS.paletteDeferral = 3;
      }
      YYGdiPaletteEntry(p.OpQualifier, p.PixelX[1], mode);
    }
  }
  // In colour mode 1, a change to an index now in use re-resolves the colours and the pen.
  if (g.ColourMode == 1 &&
      (p.OpQualifier == g.PreviousDeviceColour || p.OpQualifier == g.DeviceColour))
    SelectColours();
}

// Rewrites all 256 entries. The first uses the last mode kept (0 the first time), the middle ones
// use mode 2, which neither realizes nor selects, and the last uses mode 3, so the palette is
// selected and realized once at the end.
void PaletteReload() {
  GraphicsStateRecord& g = GraphicsState();
  if (DrawingSurface().Palette) {
    const int size = 256;
    for (int i = 0; i < size; ++i) {
      int32_t rgb = 0;
      YYColourIndexToRgb(i, rgb);
      const int mode = i == size - 1 ? 3 : (i == 0 ? gS.paletteLastMode : 2);
      YYGdiPaletteEntry(i, rgb, mode);
    }
    gS.paletteLastMode = 3;
  }
  // In colour mode 1 the RGB values follow the reloaded indices before the pen is rebuilt.
  if (g.ColourMode == 1) {
    YYColourIndexToRgb(g.PreviousColourIndex, g.PreviousColourRgb);
    YYColourIndexToRgb(g.ColourIndex, g.ColourRgb);
  }
  SelectColours();
}

// Reports error 1 when no printer is available or the page fails to open. status starts at 1, so
// it counts as failure unless the open call sets it to 0. A failed bitmap reports 64, and the page
// is still closed.
void Print() {
  const DriverParamsRecord& p = DriverParams();
  if (!HardcopyFiles().PrinterAvailableFlag) {
    ErrorState().OsErrorKind = 0;
    ErrorState().OsErrorNumber = 0;
    YYERRREP(1, "YYGAPI");
    return;
  }
  const size_t end = p.OpText.find_last_not_of(' ');
  const std::string_view name =
      end == std::string::npos ? std::string_view() : std::string_view(p.OpText).substr(0, end + 1);
  const DumpPageRecord& d = DumpPage();
  int32_t status = 1;
  YYPrintPageOpen(d.PageWidth, d.PageHeight, d.PlacementX, d.PlacementY, status, d.FirstFlag, d.SecondFlag, name);
  if (status != 0) {
    ErrorState().OsErrorKind = 0;
    ErrorState().OsErrorNumber = 0;
    YYERRREP(1, "YYGAPI");
    return;
  }
  const GraphicsStateRecord& g = GraphicsState();
  YYPrintBitmap(g.ClipPixelXMin, Row(g.ClipPixelYMax), g.ClipPixelXMax, Row(g.ClipPixelYMin), status);
  if (status != 0) YYERRREP(64, "YYGAPI");
  YYPrintPageClose();
}

// On family 4 a 90 or 270 degree page swaps the clip corners' axes, and each rotation gets its own
// origin. For rotation 90, a clip of x 0..99 and height 480 give ox = -381 and oy = 480. Status
// and error come back in OpQualifier and OpCount.
void Image() {
  const GraphicsStateRecord& g = GraphicsState();
  DriverParamsRecord& p = DriverParams();
  int x1 = g.ClipPixelXMin, y1 = g.ClipPixelYMin, x2 = g.ClipPixelXMax, y2 = g.ClipPixelYMax;
  const int rot = g.PageRotation, h = g.DrawableHeight;
  if (NtFamily() && (rot == 90 || rot == 270)) {
    std::swap(x1, y1);
    std::swap(x2, y2);
  }
  int ox = 0, oy = 0;
  if (rot == 90) { ox = g.ClipPixelXMin + g.ClipPixelXMax - h; oy = h; }
  else if (rot == 180) { ox = g.ClipPixelXMin + g.ClipPixelXMax; oy = 2 * h - g.ClipPixelYMax - g.ClipPixelYMin; }
  else if (rot == 270) { ox = h; oy = h - g.ClipPixelYMax - g.ClipPixelYMin; }
  const size_t end = p.OpText.find_last_not_of(' ');
  const std::string name = end == std::string::npos ? std::string() : p.OpText.substr(0, end + 1);
  int32_t status = 0, error = 0;
  YYImageFileToDC(p.PixelX[1], 0, x1, Row(y2), x2, Row(y1), p.PixelY[1], rot, ox, oy, status,
                  error, name);
  p.OpQualifier = status;
  p.OpCount = error;
}

// Adapters handed to YYShadedPolygon as its pixel and triangle callbacks.
void ShadePixel(int32_t x, int32_t row, int32_t colour) { YYGdiShadePixel(x, row, colour); }

void ShadeTriangles(const int32_t* x, const int32_t* row, const int32_t* colour,
                    const int32_t* triangles, int32_t n, int32_t count, int32_t& status) {
  YYGdiGradientTriangles(x, row, colour, triangles, n, count, status);
}

// Needs at least 3 vertices and lists that long.
void Shaded() {
  const GraphicsStateRecord& g = GraphicsState();
  DriverParamsRecord& p = DriverParams();
  const int n = std::min<int>(p.ShadedVertexCount, kShadedMaxVertices);
  if (n < 3 || static_cast<int>(p.PointListX.size()) < n || static_cast<int>(p.PointListY.size()) < n) return;
  for (int i = 0; i < n; ++i) {
    float x = p.PointListX[i], y = p.PointListY[i];
    // Truncation goes toward zero, so subtracting 0.999 from negative values makes it round down
    // for all but values within 0.001 of an integer: -0.5 becomes -1 and 2.5 becomes 2.
    if (x < 0) x -= 0.999f;
    if (y < 0) y -= 0.999f;
    p.ShadedX[i] = TruncSaturated(x);
    p.ShadedRow[i] = Row(TruncSaturated(y));
  }
  YYShadedPolygon(DeviceInfo().Screen.Gradient, g.ClipPixelXMin, Row(g.ClipPixelYMax),
                  g.ClipPixelXMax, Row(g.ClipPixelYMin), ShadePixel, ShadeTriangles);
}

}  // namespace

// Deletes the pen and font without putting the previous objects back into any context, then
// restores every default.
void ResetScreenDriver() {
  if (gS.pen) plat::deleteObject(gS.pen);
  if (gS.font) plat::deleteObject(gS.font);
  gS = ScreenDriverState{};
}

int32_t ScreenDriverFontsCreated() { return gS.fontsCreated; }

// A negative n gives an empty buffer, and each point starts at (0, 0).
void YYGlobalAlloc(int32_t n) { gS.points.assign(static_cast<size_t>(std::max(0, n)), plat::Point{}); }
void YYPointPut(int32_t x, int32_t y, int32_t index) {
  // An index outside the buffer is ignored.
  if (index >= 0 && index < static_cast<int32_t>(gS.points.size())) gS.points[index] = {x, y};
}
void YYGlobalFree() {
  gS.points.clear();
  // Frees the memory itself, not only the points.
  gS.points.shrink_to_fit();
}

void YYGdiClipSelect(int32_t on) {
  if (on) SelectClip();
  else ReleaseClip();
}

// The old pen is unselected and deleted before the new one is made. Without a context the new pen
// is only created, and kOpInit selects it later. On family 4, a non-solid style uses the scaled
// dash patterns of lineStyleCode.
void YYGdiPenCreate() {
  const plat::Hdc dc = Dc();
  if (gS.pen) {
    if (dc) plat::selectObject(dc, gS.previousPen);
    plat::deleteObject(gS.pen);
    gS.pen = 0;
  }
  if (NtFamily() && gS.penStyle != plat::kPenSolid) {
    gS.pen = YYUserDashPen(gS.dashes, gS.lineStyleCode, gS.penWidth, gS.current);
  } else {
    gS.pen = plat::createPen(gS.penStyle, gS.penWidth, gS.current);
  }
  if (dc) gS.previousPen = plat::selectObject(dc, gS.pen);
}

// Dash patterns scale only on family 4, using the metafile resolution when set for a metafile
// surface, otherwise the surface DPI, or 96 if that is unset.
void YYGdiScaleMetrics() {
  if (!NtFamily()) return;
  const DrawingSurfaceRecord& d = DrawingSurface();
  const unsigned dpi = d.Dpi > 0 ? static_cast<unsigned>(d.Dpi) : 96u;
  const unsigned res = d.MetafileDc && d.MetafileDpi > 0 ? static_cast<unsigned>(d.MetafileDpi) : dpi;
  YYScaleDashPatterns(static_cast<int32_t>(res), gS.penWidth, gS.dashes);
}

namespace {

// The platform's font of the driver's size, family and style, upright.
plat::LogFont ScreenLogFont(int width, int height, int family, int style, std::string_view name) {
  plat::LogFont lf;
  // A negative height asks for the character height rather than the cell height, as in GDI's
  // LOGFONT.
  lf.height = -height;
  lf.width = width;
  // Style bit 1 means bold, bit 2 italic and bit 4 underline.
  lf.weight = (style & 1) ? 700 : 400;
  lf.italic = (style & 2) != 0;
  lf.underline = (style & 4) != 0;
  lf.charSet = plat::kAnsiCharSet;
  // Family 0 uses the given name with the default character set, families 1 to 3 fixed faces, and
  // any other value the symbol face.
  switch (family) {
    case 0: lf.faceName = std::string(name); lf.charSet = plat::kDefaultCharSet; break;
    case 1: lf.faceName = "Courier New"; lf.pitchAndFamily = plat::kFamilyModern; break;
    case 2: lf.faceName = "Arial"; lf.pitchAndFamily = plat::kFamilySwiss; break;
    case 3: lf.faceName = "Times New Roman"; lf.pitchAndFamily = plat::kFamilyRoman; break;
    default:
      lf.faceName = "Symbol";
      lf.pitchAndFamily = plat::kFamilyRoman;
      lf.charSet = plat::kSymbolCharSet;
      break;
  }
  lf.pitchAndFamily |= plat::kVariablePitch;
  return lf;
}

}  // namespace

// width and height go in as the requested size. They come back as the upright font's height and
// ascent and the drawn font's 52-letter extent, which is 0 without a context or font. The angle in
// degrees becomes tenths for escapement and orientation, and the drawn font stays selected with
// the previous font saved.
void YYGdiFontCreate(int& width, int& height, int& ascent, int angle, int family, int style,
                     std::string_view name) {
  const plat::Hdc dc = Dc();
  if (gS.font) {
    if (dc) plat::selectObject(dc, gS.previousFont);
    plat::deleteObject(gS.font);
    gS.font = 0;
  }
  plat::LogFont lf = ScreenLogFont(width, height, family, style, name);
  // Metrics come from the unturned font; the turned one is drawn with.
  plat::HFont upright = plat::createFont(lf);
  plat::TextMetrics tm;
  if (dc && upright) {
    const plat::GdiObj old = plat::selectObject(dc, upright);
    plat::getTextMetrics(dc, tm);
    plat::selectObject(dc, old);
  }
  plat::deleteObject(upright);
  height = tm.height;
  ascent = tm.ascent;
  lf.escapement = lf.orientation = angle * 10;
  gS.font = plat::createFont(lf);
  ++gS.fontsCreated;
  width = 0;
  if (dc && gS.font) {
    gS.previousFont = plat::selectObject(dc, gS.font);
    plat::Size ext;
    if (plat::getTextExtent(dc, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", ext)) width = ext.cx;
  }
}

// Spacing 0 keeps the cell as given. Otherwise the width becomes an average-character share
// (widened for family 4), the height an em share, and spacing 1 drops the underline bit. A height
// that truncates to 0, such as 0.6, becomes 1.
ScreenFont ScreenFontForCell(float across, float high, int32_t spacing, int32_t family, int32_t style) {
  ScreenFont f{TruncSaturated(across), TruncSaturated(high), family, style};
  if (spacing != 0) {
    float k = spacing == 1 ? kAverageShareOfCellTabled : kAverageShareOfCellMeasured;
    if (family == 4) k *= kSymbolFaceWidening;
    f.width = TruncSaturated(static_cast<float>(f.width) * k);
    f.height = TruncSaturated(static_cast<float>(f.height) * kEmShareOfCellHeight);
    if (spacing == 1) f.style &= ~4;
  }
  // A font 0 pixels high is the screen's default size: text asked for under
  // a pixel gets the least font instead, never one many times its size.
  if (f.height == 0 && high > 0.0f) f.height = 1;
  return f;
}

namespace {

// The glyph of c drawn with its pen `reachX` and `reachY` pixels inside a
// blank surface twice that size, as its ink lies there; `cut` tells
// whether the ink reaches the surface's edge, where some of it may lie
// beyond.
ScreenGlyph GlyphOnSurface(const ScreenFont& font, char c, int reachX, int reachY, bool& cut) {
  plat::Surface s;
  // The surface starts white, and any pixel that is not white counts as ink.
  s.resize(2 * reachX, 2 * reachY, 0x00FFFFFF);
  const plat::Hdc dc = plat::createSurfaceDc(&s);
  const plat::HFont f = plat::createFont(ScreenLogFont(font.width, font.height, font.family, font.style, ""));
  const plat::GdiObj old = plat::selectObject(dc, f);
  plat::setTextColor(dc, 0);
  plat::setBkMode(dc, plat::kTransparent);
  plat::setTextAlign(dc, plat::kTaBaseline | plat::kTaLeft);
  plat::textOut(dc, reachX, reachY, std::string_view(&c, 1));
  plat::selectObject(dc, old);
  plat::deleteObject(f);
  plat::deleteDc(dc);
  // The ink box starts inverted, so the first inked row sets it; each row's first and last
  // non-white pixels widen it.
  plat::Rect ink{s.width, s.height, 0, 0};
  for (int y = 0; y < s.height; ++y) {
    const uint32_t* row = &s.pixels[static_cast<size_t>(y) * static_cast<size_t>(s.width)];
    int x = 0;
    while (x < s.width && row[x] == 0x00FFFFFF) ++x;
    if (x == s.width) continue;
    int last = s.width - 1;
    while (row[last] == 0x00FFFFFF) --last;
    ink = {std::min(ink.left, x), std::min(ink.top, y), std::max(ink.right, last + 1), y + 1};
  }
  // With no ink the box is emptied and the glyph is 0×0 with no rows.
  if (ink.empty()) ink = {};
  cut = !ink.empty() && (ink.left == 0 || ink.top == 0 || ink.right == s.width || ink.bottom == s.height);
  ScreenGlyph g{ink.width(), ink.height(), {}};
  for (int y = ink.top; y < ink.bottom; ++y)
    for (int x = ink.left; x < ink.right; ++x) g.rows += s.at(x, y) != 0x00FFFFFF ? '#' : '.';
  return g;
}

}  // namespace

ScreenGlyph ScreenGlyphOf(const ScreenFont& font, char c) {
  // Room for any ink of the glyph about its pen: a cell each way, twice,
  // across by the font's width and up by its height (a square surface
  // would cost a very wide or very tall font the square of its larger
  // side). Ink that reaches that surface's edge is drawn again with the
  // larger side's room both ways.
  const int across = 2 * std::max(font.width, 1) + 4, up = 2 * std::max(font.height, 1) + 4;
  bool cut = false;
  // A font 10 wide and 30 high gives 24 by 64 pixels of room each way; if the ink is cut, it is
  // drawn again with 64 both ways.
  ScreenGlyph g = GlyphOnSurface(font, c, across, up, cut);
  if (cut && across != up) g = GlyphOnSurface(font, c, std::max(across, up), std::max(across, up), cut);
  return g;
}

// Text is drawn in the current colour, with the previous colour as its background only when
// opaque. Justification 0 anchors the baseline's left end at (x1, r1), 1 its centre at the
// midpoint, and 2 its right end at (x2, r2). All four context settings are restored afterwards.
void YYGdiTextOut(int x1, int r1, int x2, int r2, int justification, int opaque,
                  std::string_view text) {
  const plat::Hdc dc = Dc();
  if (!dc) return;
  const plat::ColorRef oldText = plat::setTextColor(dc, gS.current);
  const plat::ColorRef oldBk = plat::setBkColor(dc, gS.previous);
  const int oldMode = plat::setBkMode(dc, opaque ? plat::kOpaque : plat::kTransparent);
  unsigned align = plat::kTaBaseline | plat::kTaLeft;
  int x = x1, r = r1;
  if (justification == 1) {
    align = plat::kTaBaseline | plat::kTaCenter;
    x = (x1 + x2) / 2;
    r = (r1 + r2) / 2;
  } else if (justification == 2) {
    align = plat::kTaBaseline | plat::kTaRight;
    x = x2;
    r = r2;
  }
  const unsigned oldAlign = plat::setTextAlign(dc, align);
  plat::textOut(dc, x, r, text);
  plat::setTextAlign(dc, oldAlign);
  plat::setBkMode(dc, oldMode);
  plat::setBkColor(dc, oldBk);
  plat::setTextColor(dc, oldText);
}

// The low byte of rgb is red, then green, then blue. Modes below 2 realize the palette before the
// write, and modes 0 and 3 select and realize it afterwards.
void YYGdiPaletteEntry(int32_t index, int32_t rgb, int32_t mode) {
  const DrawingSurfaceRecord& d = DrawingSurface();
  if (d.MetafileDc || !d.Palette) return;
  if (mode < 2) plat::realizePalette(d.Dc);
  const plat::PaletteEntry e{static_cast<uint8_t>(rgb & 0xFF), static_cast<uint8_t>((rgb >> 8) & 0xFF),
                             static_cast<uint8_t>((rgb >> 16) & 0xFF), 0};
  plat::setPaletteEntries(d.Palette, index, std::span<const plat::PaletteEntry>(&e, 1));
  if (mode == 0 || mode == 3) {
    plat::selectPalette(d.Dc, d.Palette);
    plat::realizePalette(d.Dc);
  }
}

void YYGdiShadePixel(int32_t x, int32_t row, int32_t colour) {
  const DrawingSurfaceRecord& d = DrawingSurface();
  if (!d.Dc) return;
  plat::ColorRef c = static_cast<plat::ColorRef>(colour);
  // A palette surface draws with the nearest palette index.
  if (d.Palette) c = plat::paletteIndexRef(plat::getNearestPaletteIndex(d.Palette, c));
  plat::setPixel(d.Dc, x, row, c);
}

// status stays 1 unless gradient availability is 2 and the fill succeeds. Triangle indices are
// 1-based and channels are moved into the high byte, so 0xFF becomes 0xFF00.
void YYGdiGradientTriangles(const int32_t* x, const int32_t* row, const int32_t* colour,
                            const int32_t* triangles, int32_t n, int32_t count, int32_t& status) {
  status = 1;
  if (!Dc() || YYGradientAvailable() != 2) return;
  std::vector<plat::TriVertex> v(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    v[i].x = x[i];
    v[i].y = row[i];
    v[i].red = static_cast<uint16_t>((colour[i] & 0xFF) << 8);
    v[i].green = static_cast<uint16_t>(((colour[i] >> 8) & 0xFF) << 8);
    v[i].blue = static_cast<uint16_t>(((colour[i] >> 16) & 0xFF) << 8);
  }
  std::vector<plat::GradientTriangle> t(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i)
    t[i] = {static_cast<uint32_t>(triangles[3 * i] - 1), static_cast<uint32_t>(triangles[3 * i + 1] - 1),
            static_cast<uint32_t>(triangles[3 * i + 2] - 1)};
  SelectClip();
  status = plat::gradientFillTriangles(Dc(), v, t) ? 0 : 1;
  ReleaseClip();
}

// Ignored when screen output is off or op is out of range. Operations that only change state or
// read values run without a surface; the drawing switch needs a context.
void YYGAPI(int32_t op) {
  GraphicsStateRecord& g = GraphicsState();
  if (!g.ScreenOutput || op < 1 || op > kOpLast) return;
  DriverParamsRecord& p = DriverParams();
  if (op == kOpInit) {
    Publish();
    // A new surface gets the driver's pen, font and raster operation.
    if (Dc()) {
      YYGdiPenCreate();
      if (gS.font) gS.previousFont = plat::selectObject(Dc(), gS.font);
      plat::setRop2(Dc(), gS.rop);
    }
    return;
  }
  if (op == kOpBegin) {
    // Invalidating the cache makes the next font operation create a font.
    gS.cacheWidth = gS.cacheHeight = gS.cacheAngle = gS.cacheFamily = gS.cacheStyle = -1;
    gS.cacheName.assign(100, ' ');
    gS.paletteDeferral = 0;
    return;
  }
  if (op == kOpFont || op == kOpTextDirection) {
    FontSelect();
    return;
  }
  if (op == kOpLineStyle) {
    const int c = g.LineStyle;
    // Codes 5 to 7 reuse earlier styles but keep their own code, which selects a different dash
    // pattern on family 4. An out-of-range code keeps the style but still rebuilds the pen.
    static constexpr int kStyle[8] = {plat::kPenSolid,   plat::kPenDot,     plat::kPenDash,
                                      plat::kPenDashDot, plat::kPenDashDotDot, plat::kPenDashDot,
                                      plat::kPenDash,    plat::kPenDashDotDot};
    if (c >= 0 && c <= 7) {
      gS.penStyle = kStyle[c];
      gS.lineStyleCode = c;
    }
    YYGdiPenCreate();
    return;
  }
  if (op == kOpLineThickness) {
    LineThickness();
    return;
  }
  if (op == kOpColour) {
    SelectColours();
    return;
  }
  if (op == kOpClip) {
    ClipSet();
    return;
  }
  if (op == kOpPlotMode) {
    // Plot modes 0 to 3 select copy, merge, mask and exclusive-or.
    static constexpr int kRop[4] = {plat::kR2CopyPen, plat::kR2MergePen, plat::kR2MaskPen, plat::kR2XorPen};
    if (g.PlotMode >= 0 && g.PlotMode <= 3) gS.rop = kRop[g.PlotMode];
    if (Dc()) plat::setRop2(Dc(), gS.rop);
    return;
  }
  // Returns -1 for a metafile, no context or an unreadable pixel. Otherwise it packs blue*65536 +
  // green*256 + red, so (10, 20, 30) gives 1971210.
  if (op == kOpPixelRead) {
    if (g.DrawableKind == kDrawableMetafile || !Dc()) {
      p.PixelX[1] = -1;
      return;
    }
    const plat::ColorRef c = plat::getPixel(Dc(), p.PixelX[1], Row(p.PixelY[1]));
    if (c == plat::kInvalidColor) {
      p.PixelX[1] = -1;
      return;
    }
    p.PixelX[1] = plat::redOf(c);
    p.PixelX[2] = plat::greenOf(c);
    p.PixelX[3] = plat::blueOf(c);
    p.PixelX[1] = p.PixelX[3] * 65536 + p.PixelX[2] * 256 + p.PixelX[1];
    return;
  }
  // Text without a context still reports 0 in PixelX[4].
  if (op == kOpText && !Dc()) {
    p.PixelX[4] = 0;
    return;
  }
  if (op == kOpPaletteEntry) {
    PaletteEntryOp();
    return;
  }
  if (op == kOpColourReassert) {
    PaletteReload();
    return;
  }
  if (op == kOpPage) {
    Print();
    return;
  }
  if (!Dc()) return;
  switch (op) {
    case kOpLine: {
      plat::moveTo(Dc(), p.PixelX[1], Row(p.PixelY[1]));
      plat::lineTo(Dc(), p.PixelX[2], Row(p.PixelY[2]));
      // The end pixel is added only for solid pens, leaving dash patterns as drawn.
      if (gS.penStyle == plat::kPenSolid) EndPixel(p.PixelX[2], Row(p.PixelY[2]));
      break;
    }
    case kOpEllipse:
    case kOpEllipseFill:
    case kOpEllipseSolid: Ellipse(op); break;
    case kOpQuad:
    case kOpQuadSolid: SlotPolygon(op, 4); break;
    case kOpRect:
    case kOpRectSolid: Rectangle(op); break;
    case kOpTriangle:
    case kOpTriangleSolid: SlotPolygon(op, 3); break;
    case kOpSector:
    case kOpSectorSolid: Sector(op); break;
    case kOpPolygon:
    case kOpPolygonSolid: ListPolygon(op); break;
    case kOpClear: Clear(); break;
    case kOpText: Text(); break;
    case kOpBlockMove: YYGdiBlockMove(); break;
    // The length comes from OpQualifier clamped to the text buffer; the width returns in PointX[1]
    // with OpCount 1.
    case kOpTextWidth: {
      const int len = std::clamp(p.OpQualifier, 0, kOpTextSize);
      plat::Size ext;
      plat::getTextExtent(Dc(), std::string_view(p.OpText).substr(0, static_cast<size_t>(len)), ext);
      p.PointX[1] = static_cast<float>(ext.cx);
      p.OpCount = 1;
      break;
    }
    case kOpPoint: plat::setPixel(Dc(), p.PixelX[1], Row(p.PixelY[1]), gS.current); break;
    case kOpPolyline: {
      const int n = std::min<int>(p.OpCount, static_cast<int>(std::min(p.PointListX.size(), p.PointListY.size())));
      if (n < 1) break;
      YYGlobalAlloc(n);
      for (int i = 0; i < n; ++i) YYPointPut(TruncSaturated(p.PointListX[i]), Row(TruncSaturated(p.PointListY[i])), i);
      plat::polyline(Dc(), std::span<const plat::Point>(gS.points.data(), static_cast<size_t>(n)));
      // A closed polyline skips the end pixel, because its first point was already drawn and
      // drawing it again would undo it in exclusive-or mode.
      if (gS.penStyle == plat::kPenSolid && !(gS.points.back() == gS.points.front()))
        EndPixel(gS.points.back().x, gS.points.back().y);
      YYGlobalFree();
      break;
    }
    case kOpArc: Arc(); break;
    case kOpImage: Image(); break;
    case kOpShadedPolygon: Shaded(); break;
    default: break;
  }
}

// Copies the inclusive rectangle x1..x2 by y1..y2 so that its lower-left corner lands at (dx, dy),
// using the plot mode's raster operation; x1 10 and x2 19 give w = 10. A nonzero OpQualifier then
// paints the uncovered source.
void YYGdiBlockMove() {
  const GraphicsStateRecord& g = GraphicsState();
  const DriverParamsRecord& p = DriverParams();
  if (g.DrawableKind == kDrawableMetafile) return;
  const int x1 = p.PixelX[1], y1 = p.PixelY[1], x2 = p.PixelX[2], y2 = p.PixelY[2];
  const int w = x2 - x1 + 1, h = y2 - y1 + 1;
  const int dx = p.PixelX[3], dy = p.PixelY[3];
  static constexpr uint32_t kRop[4] = {plat::kSrcCopy, plat::kSrcPaint, plat::kSrcAnd, plat::kSrcInvert};
  const uint32_t rop = g.PlotMode >= 0 && g.PlotMode <= 3 ? kRop[g.PlotMode] : plat::kSrcCopy;
  plat::bitBlt(Dc(), dx, Row(dy + h - 1), w, h, Dc(), x1, Row(y2), rop);
  if (p.OpQualifier == 0) return;
  // The part of the source that the destination does not cover takes the
  // colour of palette entry 0.
  int32_t rgb = 0xFFFFFF;
  YYColourIndexToRgb(0, rgb);
  const plat::HBrush brush = plat::createSolidBrush(Resolve(rgb, 0));
  const plat::Rect src{x1, Row(y2), x2 + 1, Row(y1) + 1};
  const plat::Rect dst{dx, Row(dy + h - 1), dx + w, Row(dy) + 1};
  // Source minus destination, as at most two rectangles.
  const plat::Rect in = plat::intersectRect(src, dst);
  if (in.empty()) {
    plat::fillRect(Dc(), src, brush);
  } else {
    if (in.top > src.top) plat::fillRect(Dc(), {src.left, src.top, src.right, in.top}, brush);
    if (in.bottom < src.bottom) plat::fillRect(Dc(), {src.left, in.bottom, src.right, src.bottom}, brush);
    if (in.left > src.left) plat::fillRect(Dc(), {src.left, in.top, in.left, in.bottom}, brush);
    if (in.right < src.right) plat::fillRect(Dc(), {in.right, in.top, src.right, in.bottom}, brush);
  }
  plat::deleteObject(brush);
}
