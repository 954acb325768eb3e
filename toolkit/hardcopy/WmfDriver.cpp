// Hardcopy driver 11. The page is drawn on a metafile context as on the
// printer (same mapping, colours, fills, pens and text), with the
// metafile's differences: fills only for styles 3 and 4 and never an
// outline, no monochrome rule, one font made already turned, a single pixel
// for a point, clip and text widths only in an enhanced metafile, no pages.
// At the end the picture goes to a file (plain, placeable or enhanced) or,
// without an output name, to the clipboard.
#include "toolkit/hardcopy/WmfDriver.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "VOZUVar/NumericHelpers.h"
#include "VOZUVar/Strings.h"
#include "platform/clip/Clipboard.h"
#include "platform/gdi/Emf.h"
#include "platform/gdi/Wmf.h"
#include "platform/os/Os.h"
#include "platform/print/Printer.h"
#include "toolkit/core/ErrorReporter.h"
#include "toolkit/core/OsServices.h"
#include "toolkit/core/WindowDrawing.h"
#include "toolkit/graphics/Colour.h"
#include "toolkit/graphics/DriverProtocol.h"
#include "toolkit/graphics/GraphicsState.h"
#include "toolkit/graphics/Polygons.h"
#include "toolkit/graphics/PrinterSettings.h"
#include "toolkit/graphics/ScreenDriver.h"
#include "toolkit/hardcopy/DriverCommon.h"
#include "toolkit/hardcopy/HardcopyFontShares.h"
#include "toolkit/hardcopy/HardcopyOptions.h"
#include "toolkit/hardcopy/ImageFiles.h"
#include "toolkit/hardcopy/PrintManagerDriver.h"

namespace {

constexpr int32_t kDriverNumber = 11;
constexpr std::string_view kRoutine = "XXWMF";
constexpr std::string_view kMask = "00000111111111100010011011110";
constexpr std::string_view kUntitled = "Plovane graphic";
constexpr std::string_view kDescriptionApplication = "QVZ metafile driver";
constexpr int32_t kErrorClipboard = 1094;
constexpr int32_t kErrorClipboardType = 1095;
constexpr size_t kPlaceableBytes = 22;
// Largest metafile file taken for playing.
constexpr size_t kMaxPlayBytes = 256u * 1024 * 1024;

using Triple = std::array<int32_t, 3>;

// Holds everything the driver keeps between operations for the one recording that can be open at a
// time. YYWmfCreate fills it, the drawing operations read and update it, and YYWmfClose or
// ResetMetafileDriver returns it to its starting values.
struct MetafileDriverState {
  // The recording context. Zero means nothing is being recorded, and every drawing helper checks
  // for zero and does nothing.
  plat::Hdc dc = 0;
  // The clip region selected into an enhanced recording. It is kept so it can be deselected and
  // deleted when it is replaced or at close.
  plat::HRgn clip = 0;
  int32_t kind = 0;      // of the open recording: 0 plain, 1 placeable, 2 enhanced
  // True when the finished picture goes to the clipboard instead of to gM.file.
  bool clipboard = false;
  // Set only after a successful create, so EndOutput closes only a recording that exists.
  bool open = false;
  int32_t width = 0, height = 0;         // logical units of the picture
  // The frame of the picture. For the default 756 by 540 point page this is 26670 by 19050.
  int32_t frameX = 0, frameY = 0;        // hundredths of a millimetre
  std::string file;
  // Used only for kind 1 written to a file. It is begun in YYWmfCreate and committed or abandoned
  // in YYWmfClose.
  plat::WholeFileWriter placeable;       // kind 1 to a file: header now, records at the end
  // The 22-byte placeable header built in BeginOutput and written first into the placeable file.
  std::string header;
  // Ratio of enhanced-metafile pixels to the page's tenths of a point. It scales line thickness in
  // LineThickness.
  float lineFactor = 1.0f;
  plat::ColorRef current = 0;
  // The current pen colour, the colour before the last colour change, and the last fill colour,
  // each as red, green and blue components.
  Triple pen{0, 0, 0}, saved{0, 0, 0}, fill{0, 0, 0};
  int32_t dashStyle = plat::kPenSolid;
  int32_t lineStyle = 0;
  int32_t lineWidth = 1;
  // Nonzero selects the built-in geometric dash styles instead of the scaled user patterns in
  // YYWmfPen.
  int32_t option29 = 0;  // of the open recording
  // The dash patterns scaled to the reference device (enhanced metafiles).
  DashPatterns dashes = YYScreenDashPatterns();
  // Horizontal pixels per inch of the reference device. Dash patterns are scaled to it.
  int32_t dashResolution = 96;
  // The colour, line style and width of the pen now selected, kept as a cache. The starting values
  // of -1 never match, so the first draw always makes a pen.
  int64_t penColour = -1;
  int32_t penStyle = -1, penWidth = -1;
  plat::HPen penHandle = 0;
  plat::HFont font = 0;
  // Device points shared by the polygon, quad, triangle and polyline operations. Only the first n
  // are used by YYWmfPolygon.
  std::vector<plat::Point> points;
};
MetafileDriverState gM;

// Page coordinates become picture coordinates through the shared page-to-device mapping, so this
// driver draws with the same mapping as the printer.
int32_t MapX(float x) { return YYPageToDeviceX(x); }
int32_t MapY(float y) { return YYPageToDeviceY(y); }

// Colour mode 2 takes the RGB value and any other mode takes the colour index. Both are split into
// components in c.
void CurrentComponents(Triple& c) {
  const GraphicsStateRecord& g = GraphicsState();
  YYColourComponents(g.ColourMode == 2 ? g.ColourRgb : g.ColourIndex, c[0], c[1], c[2]);
}
void PreviousComponents(Triple& c) {
  const GraphicsStateRecord& g = GraphicsState();
  YYColourComponents(g.ColourMode == 2 ? g.PreviousColourRgb : g.PreviousColourIndex, c[0], c[1], c[2]);
}

// Failures go one of two ways. A file failure goes through YYFileNotWritten with the OS error.
// Clipboard outcomes, including a failed clipboard open, go through the error state and the
// general reporter.
void Report(int32_t code, int32_t error) {
  // A file the user asked for that was not written is told whatever the
  // report mode, naming it with the system's reason.
  if (!gM.clipboard && code != kErrorClipboard) {
    YYFileNotWritten(code, kRoutine, gM.file, error);
    return;
  }
  // Kind 2 marks the stored number as a system error number, so the reporter can show it.
  ErrorStateRecord& e = ErrorState();
  e.OsErrorKind = 2;
  e.OsErrorNumber = error;
  YYERRREP(code, kRoutine);
}

// ---- back end on the metafile context ----------------------------------------

void YYWmfSetColour(int32_t r, int32_t g, int32_t b) { gM.current = plat::makeRgb(r, g, b); }

// Family 4 is the one that gets scaled dash patterns, user dash pens and world transforms in this
// driver.
bool NtFamily() {
  int32_t family = 0;
  YYOsVersionEx(family);
  return family == 4;
}

void YYWmfDashScale() {
  if (NtFamily()) YYScaleDashPatterns(gM.dashResolution, gM.lineWidth, gM.dashes);
}

// Dashed lines of an enhanced metafile are geometric pens: the line
// style's own pattern scaled to the reference device, or with option 29
// the built-in dash style; everything else is a plain pen.
void YYWmfPen() {
  // The pen is rebuilt only when colour, line style or width has changed since the last one was
  // made. This avoids recording a new pen object for every segment.
  if (gM.dc == 0) return;
  if (gM.penHandle != 0 && gM.penColour == gM.current && gM.penStyle == gM.lineStyle && gM.penWidth == gM.lineWidth)
    return;
  plat::HPen pen = 0;
  // Geometric dash pens are tried only for an enhanced recording on family 4 with a non-solid
  // dash. If creating one yields 0, the plain pen below is used instead.
  if (gM.kind == 2 && NtFamily() && gM.dashStyle != plat::kPenSolid) {
    if (gM.option29 != 0)
      pen = plat::createGeometricPen(gM.dashStyle, gM.lineWidth, gM.current, plat::kCapSquare, plat::kJoinBevel);
    else
      pen = YYUserDashPen(gM.dashes, gM.lineStyle, gM.lineWidth, gM.current);
  }
  if (pen == 0) pen = plat::createPen(gM.dashStyle, gM.lineWidth, gM.current);
  // The new pen is selected before the old one is deleted. A GDI object cannot be deleted while it
  // is still selected into a context.
  plat::selectObject(gM.dc, pen);
  if (gM.penHandle != 0) plat::deleteObject(gM.penHandle);
  gM.penHandle = pen;
  gM.penColour = gM.current;
  gM.penStyle = gM.lineStyle;
  gM.penWidth = gM.lineWidth;
}

void YYWmfLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  // Lines need a live context. The pen is refreshed first so the line uses the current colour and
  // thickness.
  if (gM.dc == 0) return;
  YYWmfPen();
  plat::moveTo(gM.dc, x1, y1);
  plat::lineTo(gM.dc, x2, y2);
  plat::setPixel(gM.dc, x2, y2, gM.current);  // the end pixel a line leaves out
}

// Filled shapes take a brush of the current colour and no outline.
template <typename Draw>
void Filled(Draw draw) {
  // The brush is made fresh for each shape. The old pen and brush are put back before the brush is
  // deleted, so that it is no longer selected when it is destroyed.
  if (gM.dc == 0) return;
  const plat::HBrush brush = plat::createSolidBrush(gM.current);
  const plat::GdiObj oldBrush = plat::selectObject(gM.dc, brush);
  // The null pen keeps GDI from drawing an outline in the previous line colour around the fill.
  const plat::GdiObj oldPen = plat::selectObject(gM.dc, plat::getStockObject(plat::Stock::kNullPen));
  draw();
  plat::selectObject(gM.dc, oldPen);
  plat::selectObject(gM.dc, oldBrush);
  plat::deleteObject(brush);
}

void YYWmfPolygon(int32_t n) {
  // The caller must have put at least n points into gM.points first, through PointsFromSlots or
  // PointsFromLists.
  Filled([&] { plat::polygon(gM.dc, std::span<const plat::Point>(gM.points.data(), static_cast<size_t>(n))); });
}

void YYWmfSetPixel(int32_t x, int32_t y, int32_t colour) {
  // Only the low 24 bits of the colour are kept as the RGB value.
  if (gM.dc != 0) plat::setPixel(gM.dc, x, y, static_cast<plat::ColorRef>(colour) & 0xFFFFFF);
}

void YYWmfGradientTriangles(const int32_t* x, const int32_t* y, const int32_t* colour, const int32_t* triangles,
                            int32_t n, int32_t count, int32_t& failed) {
  // The returned flag is inverted into the failed out-parameter: 0 means the triangles were drawn.
  failed = YYGradientTrianglesOn(gM.dc, x, y, colour, triangles, n, count) ? 0 : 1;
}

// ---- create and close ---------------------------------------------------------

// The reference device of an enhanced metafile: an information context of
// the selected printer when there is one, else the screen (0).
plat::Hdc ReferenceDevice() {
  // An empty device name means no printer is selected. The screen is then chosen by returning 0.
  const WindowsPrinterSettingsRecord& w = WindowsPrinterSettings();
  return w.Device.empty() ? 0 : plat::createPrinterDc(w.Device, plat::PrintSettings{});
}

void YYWmfCreate(int32_t kind, int32_t option29, bool clipboard, int32_t& failed, int32_t& error) {
  // The pen cache is cleared because any pen from an earlier recording belonged to a context that
  // no longer exists.
  gM.kind = kind;
  gM.clipboard = clipboard;
  gM.penHandle = 0;
  gM.penColour = -1;
  failed = 0;
  error = 0;
  if (kind == 2) {
    // The frame of an enhanced metafile is in hundredths of a millimetre, taken from the values
    // BeginOutput worked out.
    const plat::Rect frame{0, 0, gM.frameX, gM.frameY};
    const plat::Hdc ic = ReferenceDevice();
    // Without a printer information context, a memory context compatible with the screen measures
    // the resolution in its place.
    const plat::Hdc screen = ic != 0 ? 0 : plat::createCompatibleDc(0);
    const plat::Hdc reference = ic != 0 ? ic : screen;
    // The picture in reference pixels: its size in millimetres over the
    // device's (the resolution when the device tells no size).
    auto pixels = [&](int32_t tenths, plat::Cap res, plat::Cap size, plat::Cap dpi) {
      const int mm = plat::getDeviceCaps(reference, size);
      // Pixels per inch are resolution times 25.4 divided by the size in millimetres. For example,
      // 4960 pixels across 210 mm gives about 599.9. A device reporting no size falls back to its
      // logical pixels per inch.
      const double perInch = mm > 0 ? plat::getDeviceCaps(reference, res) * 25.4 / mm : plat::getDeviceCaps(reference, dpi);
      // The width is in tenths of a point, 720 per inch. At 96 per inch, 7560 becomes 7560 × 96 /
      // 720 = 1008 pixels.
      return TruncSaturated(static_cast<double>(tenths) * perInch / 720.0);
    };
    gM.width = pixels(gM.width, plat::Cap::kHorzRes, plat::Cap::kHorzSize, plat::Cap::kLogPixelsX);
    gM.height = pixels(gM.height, plat::Cap::kVertRes, plat::Cap::kVertSize, plat::Cap::kLogPixelsY);
    gM.dashResolution = plat::getDeviceCaps(reference, plat::Cap::kLogPixelsX);
    // The description names the program's driver, then the picture.
    std::string description(kDescriptionApplication);
    // An enhanced metafile description is two strings separated by a NUL and ended by two NULs.
    // Those separators are added here by hand.
    description += '\0';
    description += TrimTrailingBlanks(DriverParams().OutputTitle);
    description += std::string(2, '\0');
    // A zero reference context makes GDI use the screen, so the memory context above only served
    // for measuring.
    gM.dc = plat::createEnhMetaFile(ic, &frame, description);
    plat::deleteDc(reference);
    gM.option29 = option29;
    // The dash patterns are scaled now, because the resolution and width have just changed.
    YYWmfDashScale();
  } else {
    if (kind == 1 && !clipboard) {
      // The file is made now, so that a name that cannot be written fails
      // at once; it replaces an old file only once it is complete.
      gM.placeable = plat::WholeFileWriter{};
      // The header is written only when the file opened. Either error stops creation before any
      // recording exists, and the partly begun file is abandoned.
      const int e = plat::WholeFileBegin(gM.placeable, gM.file);
      if (e == 0) plat::WholeFileWrite(gM.placeable, gM.header);
      if (e != 0 || gM.placeable.error != 0) {
        failed = 1;
        error = e != 0 ? e : gM.placeable.error;
        plat::WholeFileAbandon(gM.placeable);
        return;
      }
    }
    // The extent is one larger than the picture, so that the last row and column are inside it.
    gM.dc = plat::createMetaFile(gM.width + 1, gM.height + 1);
  }
  if (gM.dc == 0) {
    failed = 1;
    error = ENOMEM;
    return;
  }
  // A transparent background by default. Text sets opaque mode only for its own call.
  plat::setBkMode(gM.dc, plat::kTransparent);
  // The whole page as a rectangle of no pen and no brush: readers size the
  // picture by the bounds of what it draws, which texts do not reach, so a
  // page of texts alone would have no size and texts near its edges would
  // be cut off.
  const plat::GdiObj oldPen = plat::selectObject(gM.dc, plat::getStockObject(plat::Stock::kNullPen));
  const plat::GdiObj oldBrush = plat::selectObject(gM.dc, plat::getStockObject(plat::Stock::kNullBrush));
  // The rectangle also covers the extra row and column.
  plat::rectangle(gM.dc, 0, 0, gM.width + 1, gM.height + 1);
  plat::selectObject(gM.dc, oldBrush);
  plat::selectObject(gM.dc, oldPen);
}

// The error code of the close (0 when the picture was delivered) and, for
// a file, the system's error number.
int32_t YYWmfClose(int32_t& osError) {
  int32_t code = 0;
  osError = 0;
  // The clip, font and pen are each deselected (replaced by a stock object) before being deleted.
  // This is needed because the context stays valid until it is closed below.
  if (gM.clip != 0) {
    plat::selectClipRgn(gM.dc, 0);
    plat::deleteObject(gM.clip);
    gM.clip = 0;
  }
  if (gM.font != 0) {
    plat::selectObject(gM.dc, plat::getStockObject(plat::Stock::kDeviceDefaultFont));
    plat::deleteObject(gM.font);
    gM.font = 0;
  }
  if (gM.penHandle != 0) {
    plat::selectObject(gM.dc, plat::getStockObject(plat::Stock::kBlackPen));
    plat::deleteObject(gM.penHandle);
    gM.penHandle = 0;
  }
  std::vector<uint8_t> bytes;
  if (gM.kind == 2) {
    const plat::HEnhMetaFile mf = plat::closeEnhMetaFile(gM.dc);
    // The enhanced picture is copied to the file only when not going to the clipboard. Its bytes
    // are fetched either way, for the clipboard path.
    if (mf == 0) code = 2, osError = ENOMEM;
    else if (!gM.clipboard && plat::copyEnhMetaFile(mf, gM.file) == 0) code = 2, osError = errno;
    if (mf != 0) plat::getEnhMetaFileBits(mf, bytes);
    plat::deleteEnhMetaFile(mf);
  } else {
    plat::MetaFileSetup setup;
    // Files on disk carry the memory type too, as the readers expect.
    setup.disk = false;
    setup.windowExtent = {gM.width + 1, gM.height + 1};
    if (!plat::closeMetaFile(gM.dc, setup, bytes)) code = 2, osError = ENOMEM;
  }
  // After closing, the context handle is gone either way, so it is cleared before anything can
  // fail.
  gM.dc = 0;
  const std::string data(bytes.begin(), bytes.end());
  if (gM.clipboard) {
    // A clipboard that cannot be opened reports 1094 through Report's error-state path. The
    // picture bytes are then dropped.
    if (!plat::openClipboard({})) {
      code = kErrorClipboard;
    } else {
      plat::emptyClipboard();
      if (gM.kind == 2) {
        plat::setClipboardData(plat::kCfEnhMetafile, data);
      } else {
        // The picture record: mapping mode 8 and the frame in hundredths
        // of a millimetre, then the metafile itself.
        std::string pict;
        // Four 32-bit little-endian fields: the mapping mode, the frame width and height, and a
        // zero last field. The metafile bytes follow.
        for (int32_t v : {8, gM.frameX, gM.frameY, 0})
          for (int i = 0; i < 4; ++i) pict.push_back(static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF));
        plat::setClipboardData(plat::kCfMetafilePict, pict + data);
      }
      plat::closeClipboard();
    }
  } else if (gM.kind == 1 && code == 0) {
    // The records are appended after the header written at create time. Commit then places the
    // finished file under its name.
    plat::WholeFileWrite(gM.placeable, data);
    osError = plat::WholeFileCommit(gM.placeable);
    if (osError != 0) code = 2;
  } else if (gM.kind == 0 && code == 0) {
    // A plain metafile is written whole in one call. It needs no header and no earlier file.
    osError = plat::FileWriteWhole(gM.file, data);
    if (osError != 0) code = 2;
  }
  // A failed close of a placeable file abandons the half-written file, so no incomplete picture
  // replaces an old one.
  if (code != 0 && gM.kind == 1 && !gM.clipboard) plat::WholeFileAbandon(gM.placeable);
  // The kind goes back to 0, so later operations such as Clip and TextWidth see no enhanced
  // recording.
  gM.kind = 0;
  return code;
}

// ---- operations --------------------------------------------------------------

void Initialise() {
  DriverParamsRecord& p = DriverParams();
  HardcopyOptionsRecord& o = HardcopyOptions();
  // A probe call only answers with the driver number and changes no settings.
  if (p.OpCount == kProbe) {
    p.OpCount = kDriverNumber;
    return;
  }
  YYHardcopyDefaults();
  // The default page is 756 by 540 points, which is 10.5 by 7.5 inches.
  o.Opt[OptPageWidth] = 756;
  o.Opt[OptPageHeight] = 540;
  p.DeviceDpiX = p.DeviceDpiY = 600;
  p.DeviceColourCount = 256;
  p.DeviceColourMax = 256;
  DeviceInfoRecord& d = DeviceInfo();
  d.Hardcopy.LineStyles = 8;
  d.Hardcopy.AngleSteps = 360;
  // These capability values are read by the shared graphics layer. The mask string is applied as
  // given.
  d.Hardcopy.InfoC = 2;
  d.Hardcopy.TrueColour = 1;
  d.Hardcopy.Gradient = YYGradientAvailable();
  d.Hardcopy.MaxCoordinate = 1.7e38f;
  d.HcDeviceTextWhole = 1;
  p.DeviceWritesFile = 0;
  o.Opt[OptMetafile29] = 0;
  d.HcInfoA = 1;
  // The default recording is the placeable kind, selected by option value 1.
  o.Opt[OptMetafileType] = 1;
  YYMaskSet(d.Hardcopy, kMask);
  // The default output name is all blanks. A blank name trims to empty in BeginOutput.
  p.DefaultOutputName = std::string(kOpTextSize, ' ');
  p.InitialisedDriver = kDriverNumber;
}

void BeginOutput() {
  DriverParamsRecord& p = DriverParams();
  const HardcopyOptionsRecord& o = HardcopyOptions();
  // A positive qualifier starts a new recording. Otherwise only the device scale below is
  // refreshed from the current page extents.
  if (p.OpQualifier > 0) {
    // Option 2 gives enhanced and 0 gives plain. Any other value, negatives included, gives
    // placeable.
    const int32_t kind = o.Opt[OptMetafileType] == 2 ? 2 : o.Opt[OptMetafileType] == 0 ? 0 : 1;
    // Page options reach far beyond what a metafile can say: the placeable
    // header's box is 16-bit at 1000 units an inch, and so are the plain
    // kind's coordinates. A larger page is scaled down, its shape kept, to
    // the largest page those fields hold.
    const int32_t pageW = std::max(o.Opt[OptPageWidth], 0), pageH = std::max(o.Opt[OptPageHeight], 0);
    // 32767 × 72 / 1000 truncates to 2359 points. This is the largest side whose placeable box, at
    // 1000 units an inch, still fits in a signed 16-bit field.
    constexpr int64_t kMaxPoints = 32767 * 72 / 1000;
    const int64_t larger = std::max(pageW, pageH);
    // For example, a 3000 by 1000 page is scaled by 2359/3000 to 2359 by 786. Its box then becomes
    // 32763 by 10916.
    const int64_t pw = larger > kMaxPoints ? int64_t{pageW} * kMaxPoints / larger : pageW;
    const int64_t ph = larger > kMaxPoints ? int64_t{pageH} * kMaxPoints / larger : pageH;
    const int32_t right = static_cast<int32_t>(pw * 1000 / 72), bottom = static_cast<int32_t>(ph * 1000 / 72);
    // The picture's logical units are tenths of a point. The default page gives 7560 by 5400.
    gM.width = static_cast<int32_t>(pw * 10);
    gM.height = static_cast<int32_t>(ph * 10);
    gM.frameX = static_cast<int32_t>(int64_t{gM.width} * 254 / 72);
    gM.frameY = static_cast<int32_t>(int64_t{gM.height} * 254 / 72);
    gM.header = YYWmfPlaceableHeader(right, bottom);
    if (p.PixelX[1] == 0) YYPadField(p.OutputTitle, kUntitled);
    // The output name is read before create, because a placeable file is opened there.
    gM.file = std::string(TrimTrailingBlanks(p.OpText));
    int32_t failed = 0, error = 0;
    const int32_t w = gM.width;
    // A nonzero OpCount sends the picture to the clipboard.
    YYWmfCreate(kind, o.Opt[OptMetafile29], p.OpCount != 0, failed, error);
    if (failed != 0) {
      Report(1, error);
      // A failed create switches hardcopy off, so no drawing follows into a recording that does
      // not exist.
      GraphicsState().HardcopyActive = 0;
      return;
    }
    gM.open = true;
    // w holds the width from before create. For enhanced recordings, create rewrites gM.width in
    // pixels, for example 1008 / 7560 ≈ 0.133.
    gM.lineFactor = kind == 2 && o.Opt[OptPageWidth] > 0 ? static_cast<float>(gM.width) / static_cast<float>(w) : 1.0f;
    // The pen starts white. Shape's restore path returns to it if no colour has been set.
    gM.pen = {255, 255, 255};
  }
  const GraphicsStateRecord& g = GraphicsState();
  // The scale is picture units per page unit. Radii and clip rectangles are multiplied by it.
  if (g.PageExtentX > 0) p.DeviceScaleX = static_cast<float>(gM.width) / g.PageExtentX;
  if (g.PageExtentY > 0) p.DeviceScaleY = static_cast<float>(gM.height) / g.PageExtentY;
}

void EndOutput() {
  // The flag is cleared before the close, so a second end, or an end after a failed begin, does
  // nothing.
  if (!gM.open) return;
  gM.open = false;
  int32_t osError = 0;
  const int32_t code = YYWmfClose(osError);
  if (code != 0) Report(code, osError);
}

void Colour() {
  // The previous pen colour is kept before the current colour is converted and made current.
  gM.saved = gM.pen;
  Triple c{0, 0, 0};
  CurrentComponents(c);
  YYPrnColourInvert(c[0], c[1], c[2]);
  gM.pen = c;
  YYWmfSetColour(c[0], c[1], c[2]);
}

void PointsFromSlots(int32_t n) { YYDevicePointsFromSlots(n, gM.points); }

// The first OpCount points of the shared lists; the count of points taken.
int32_t PointsFromLists() { return YYDevicePointsFromLists(gM.points); }

void SectorPoints(int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2) {
  const DriverParamsRecord& p = DriverParams();
  // Slot 1 holds the centre and slot 2 the radii. PointX[3] and PointY[3] hold the start and end
  // angles in radians.
  const float cx = p.PointX[1], cy = p.PointY[1], rx = p.PointX[2], ry = p.PointY[2];
  // A non-finite angle is treated as 0, giving the point (cx + rx, cy).
  auto cosOr = [](float a) { return std::isfinite(a) ? std::cos(a) : 1.0f; };
  auto sinOr = [](float a) { return std::isfinite(a) ? std::sin(a) : 0.0f; };
  x1 = MapX(cx + rx * cosOr(p.PointX[3]));
  y1 = MapY(cy + ry * sinOr(p.PointX[3]));
  x2 = MapX(cx + rx * cosOr(p.PointY[3]));
  y2 = MapY(cy + ry * sinOr(p.PointY[3]));
}

void Shape(int32_t op) {
  const GraphicsStateRecord& g = GraphicsState();
  DriverParamsRecord& p = DriverParams();
  // Only fill styles 3 and 4 are drawn. Lower styles give no fill at all, because no outline is
  // drawn either.
  const bool fill = g.FillStyle > 2;
  // Qualifier -1 comes after a fill. It restores the pen colour that the fill replaced.
  if (p.OpQualifier == -1) {
    if (fill) YYWmfSetColour(gM.pen[0], gM.pen[1], gM.pen[2]);
    return;
  }
  if (!fill) return;
  p.PageOpen = 1;
  CurrentComponents(gM.fill);
  if (g.FillStyle == 3) {
    Triple before{0, 0, 0};
    // Style 3 fills with the average of the current and previous colours. For example, (200,0,0)
    // and (0,0,100) give (100,0,50).
    PreviousComponents(before);
    for (size_t i = 0; i < 3; ++i) gM.fill[i] = (gM.fill[i] + before[i]) / 2;
  }
  YYPrnColourInvert(gM.fill[0], gM.fill[1], gM.fill[2]);
  YYWmfSetColour(gM.fill[0], gM.fill[1], gM.fill[2]);
  const int32_t cx = MapX(p.PointX[1]), cy = MapY(p.PointY[1]);
  // Radii are scaled, not mapped, so they carry no page offset.
  const int32_t rx = TruncSaturated(p.DeviceScaleX * p.PointX[2]), ry = TruncSaturated(p.DeviceScaleY * p.PointY[2]);
  switch (op) {
    case kOpEllipseFill:
      // The bounding box reaches two units past the radius on the right and bottom.
      Filled([&] { plat::ellipse(gM.dc, cx - rx, cy - ry, cx + rx + 2, cy + ry + 2); });
      break;
    case kOpQuad:
      PointsFromSlots(4);
      YYWmfPolygon(4);
      break;
    case kOpRect: {
      // The rectangle is first limited to the clip window in page units. Clipping works this way
      // even in plain metafiles, which get no clip region.
      const int32_t left = MapX(std::max(g.ClipXMin, p.PointX[1])), bottom = MapY(std::max(g.ClipYMin, p.PointY[1]));
      const int32_t right = MapX(std::min(g.ClipXMax, p.PointX[2])), top = MapY(std::min(g.ClipYMax, p.PointY[2]));
      Filled([&] { plat::rectangle(gM.dc, left, top, right + 2, bottom + 2); });
      break;
    }
    case kOpTriangle:
      PointsFromSlots(3);
      YYWmfPolygon(3);
      break;
    case kOpSector: {
      int32_t x1, y1, x2, y2;
      SectorPoints(x1, y1, x2, y2);
      Filled([&] { plat::pie(gM.dc, cx - rx, cy - ry, cx + rx + 2, cy + ry + 2, x1, y1, x2, y2); });
      break;
    }
    // The polygon uses as many points as PointsFromLists returned.
    case kOpPolygon: YYWmfPolygon(PointsFromLists()); break;
    default: break;
  }
}

void Arc() {
  DriverParamsRecord& p = DriverParams();
  if (gM.dc == 0) return;
  p.PageOpen = 1;
  int32_t x1, y1, x2, y2;
  SectorPoints(x1, y1, x2, y2);
  const int32_t cx = MapX(p.PointX[1]), cy = MapY(p.PointY[1]);
  const int32_t rx = TruncSaturated(p.DeviceScaleX * p.PointX[2]), ry = TruncSaturated(p.DeviceScaleY * p.PointY[2]);
  YYWmfPen();
  // The arc uses the line pen. Its box reaches one unit past the radius, where filled shapes use
  // two.
  plat::arc(gM.dc, cx - rx, cy - ry, cx + rx + 1, cy + ry + 1, x1, y1, x2, y2);
}

void Font() {
  const GraphicsStateRecord& g = GraphicsState();
  const DriverParamsRecord& p = DriverParams();
  if (gM.dc == 0) return;
  // The character cell in device units comes from the character fractions, the area size and the
  // rotated scales.
  float w = g.CharWidthFraction * g.AreaWidthUnits * p.RotatedScaleX;
  float h = g.CharHeightFraction * g.AreaHeightUnits * p.RotatedScaleY;
  int32_t style = g.TextStyle;
  if (g.SpacingMode != 0) {
    YYHardcopyFontOfCell(g.SpacingMode, g.DeviceFamily, w, h);
    // Spacing mode 1 drops underline, which is style bit 4.
    if (g.SpacingMode == 1) style &= ~4;
  }
  plat::LogFont lf;
  // A negative height asks GDI for the character height, not the cell height.
  lf.height = -TruncSaturated(h);
  lf.width = TruncSaturated(w);
  // The device angle is in degrees and the font's angles are in tenths. The font is made already
  // turned.
  lf.escapement = lf.orientation = TruncSaturated(g.DeviceTextAngle) * 10;
  lf.weight = (style & 1) != 0 ? 700 : 400;
  lf.italic = (style & 2) != 0;
  lf.underline = (style & 4) != 0;
  int family = plat::kFamilyDontCare;
  switch (g.DeviceFamily) {
    // Family 0 uses the user's font name with the default character set. Families 1 to 3 use fixed
    // faces, and anything higher uses the symbol font.
    case 0: lf.faceName = std::string(TrimTrailingBlanks(g.UserFontName)), lf.charSet = plat::kDefaultCharSet; break;
    case 1: lf.faceName = "Courier New", family = plat::kFamilyModern; break;
    case 2: lf.faceName = "Arial", family = plat::kFamilySwiss; break;
    case 3: lf.faceName = "Times New Roman", family = plat::kFamilyRoman; break;
    default: lf.faceName = "Symbol", family = plat::kFamilyRoman, lf.charSet = plat::kSymbolCharSet; break;
  }
  lf.pitchAndFamily = family | plat::kVariablePitch;
  const plat::HFont font = plat::createFont(lf);
  // The new font is selected before the old one is deleted, for the same reason as pens.
  plat::selectObject(gM.dc, font);
  if (gM.font != 0) plat::deleteObject(gM.font);
  gM.font = font;
}

void Text() {
  const GraphicsStateRecord& g = GraphicsState();
  DriverParamsRecord& p = DriverParams();
  if (gM.dc == 0) return;
  p.PageOpen = 1;
  // The baseline a quarter of the character height below the middle line.
  const int32_t x1 = MapX(p.PointX[1] + 0.25f * p.CharHeightStepX), y1 = MapY(p.PointY[1] - 0.25f * p.CharHeightStepY);
  const int32_t x3 = MapX(p.PointX[3] + 0.25f * p.CharHeightStepX), y3 = MapY(p.PointY[3] - 0.25f * p.CharHeightStepY);
  const int32_t justification = g.SpacingMode == 1 ? 0 : g.TextJustify;
  // An opaque background needs horizontal text, style bit 8, and a spacing mode other than 1.
  const bool opaque = g.VerticalText == 0 && (g.TextStyle & 8) != 0 && g.SpacingMode != 1;
  // PixelX[1] holds the text length. It is limited to the range from 0 to the buffer size, so
  // substr never goes past the text.
  const std::string_view text = std::string_view(p.OpText).substr(
      0, std::min<size_t>(p.OpText.size(), static_cast<size_t>(std::max(p.PixelX[1], 0))));
  plat::setTextColor(gM.dc, gM.current);
  plat::setBkMode(gM.dc, opaque ? plat::kOpaque : plat::kTransparent);
  if (justification == 1) {
    plat::setTextAlign(gM.dc, plat::kTaBaseline | plat::kTaCenter);
    // Centred text is anchored at the midpoint between the start and end points.
    plat::textOut(gM.dc, (x1 + x3) / 2, (y1 + y3) / 2, text);
  } else if (justification == 2) {
    plat::setTextAlign(gM.dc, plat::kTaBaseline | plat::kTaRight);
    plat::textOut(gM.dc, x3, y3, text);
  } else {
    plat::setTextAlign(gM.dc, plat::kTaBaseline | plat::kTaLeft);
    plat::textOut(gM.dc, x1, y1, text);
  }
  // The background goes back to transparent, so later texts do not inherit the opaque setting.
  plat::setBkMode(gM.dc, plat::kTransparent);
  p.PixelX[4] = 0;
}

void Clip() {
  // Only enhanced recordings get a clip region.
  if (gM.kind != 2 || gM.dc == 0) return;
  const GraphicsStateRecord& g = GraphicsState();
  const DriverParamsRecord& p = DriverParams();
  const double sx = p.DeviceScaleX, sy = p.DeviceScaleY;
  if (gM.clip != 0) plat::deleteObject(gM.clip);
  // Y is flipped by measuring from the top of the page. The 0.99 added to the right and bottom
  // edges rounds them up, so 102.5 becomes 103.
  gM.clip = plat::createRectRgn(TruncSaturated(sx * g.ClipXMin), TruncSaturated((g.PageExtentY - g.ClipYMax) * sy),
                                TruncSaturated(g.ClipXMax * sx + 0.99),
                                TruncSaturated((g.PageExtentY - g.ClipYMin) * sy + 0.99));
  plat::selectClipRgn(gM.dc, gM.clip);
}

void TextWidth() {
  DriverParamsRecord& p = DriverParams();
  if (gM.kind != 2 || gM.dc == 0) return;
  plat::Size size;
  // OpQualifier holds the number of characters measured, limited to the range from 0 to the text
  // length.
  const size_t n = std::min<size_t>(p.OpText.size(), static_cast<size_t>(std::max(p.OpQualifier, 0)));
  plat::getTextExtent(gM.dc, std::string_view(p.OpText).substr(0, n), size);
  // The width is converted back to page units. A zero scale gives 0 instead of dividing by zero.
  p.PointX[1] = p.RotatedScaleX != 0.0f ? static_cast<float>(size.cx) / p.RotatedScaleX : 0.0f;
  // OpCount 1 tells the caller that a width was returned. Other recording kinds leave it
  // untouched.
  p.OpCount = 1;
}

void LineStyle() {
  gM.lineStyle = GraphicsState().LineStyle;
  // The current dash style is passed in as well, as the fallback for the mapping.
  gM.dashStyle = YYDashStyleOfLineStyle(gM.lineStyle, gM.dashStyle);
}

void LineThickness() {
  const int32_t t = HardcopyOptions().Opt[OptLineThickness];
  // For example, a thickness of 10 with a factor of 0.133 becomes 1 pixel. Plain and placeable
  // recordings use the option value as it is.
  gM.lineWidth = gM.kind == 2 ? TruncSaturated(static_cast<double>(t) * gM.lineFactor) : t;
  // The dash lengths follow the line width, so they are rescaled after every change.
  YYWmfDashScale();
}

void Image() {
  int32_t ox = 0, oy = 0;
  YYDcImageOp(kDriverNumber, true, ox, oy);
}

void Shaded() {
  // Gradient triangles only in an enhanced metafile.
  YYDcShadedOp(gM.kind == 2 ? DeviceInfo().Hardcopy.Gradient : 1, YYWmfSetPixel, YYWmfGradientTriangles);
}

}  // namespace

std::string YYWmfPlaceableHeader(int32_t right, int32_t bottom) {
  std::string h;
  // Each value is written as a little-endian 16-bit word. Eleven words make the 22 bytes that
  // PlayStored skips.
  auto word = [&](uint32_t v) {
    h.push_back(static_cast<char>(v & 0xFF));
    h.push_back(static_cast<char>((v >> 8) & 0xFF));
  };
  word(0xCDD7), word(0x9AC6), word(0), word(0), word(0);
  // The box runs from (0,0) to (right,bottom) at 1000 units an inch.
  word(static_cast<uint32_t>(right)), word(static_cast<uint32_t>(bottom)), word(1000), word(0), word(0);
  // The last word is the XOR of right, bottom and a fixed constant, cut to 16 bits.
  word(static_cast<uint32_t>((right ^ bottom ^ 0x54F9) & 0xFFFF));
  return h;
}

void XXWMF(int32_t op) {
  DriverParamsRecord& p = DriverParams();
  switch (op) {
    case kOpInit: Initialise(); break;
    case kOpLine:
      p.PageOpen = 1;
      YYWmfLine(MapX(p.PointX[1]), MapY(p.PointY[1]), MapX(p.PointX[2]), MapY(p.PointY[2]));
      break;
    case kOpColour:
    case kOpColourReassert: Colour(); break;
    case kOpEllipseFill:
    case kOpQuad:
    case kOpRect:
    case kOpTriangle:
    case kOpSector:
    case kOpPolygon: Shape(op); break;
    case kOpBegin: BeginOutput(); break;
    case kOpEnd: EndOutput(); break;
    // A metafile has no pages, so a page operation only marks the page as not yet drawn on.
    case kOpPage: p.PageOpen = 0; break;
    case kOpFont:
    case kOpTextDirection: Font(); break;
    case kOpText: Text(); break;
    case kOpClip: Clip(); break;
    case kOpTextWidth: TextWidth(); break;
    case kOpPoint:
      p.PageOpen = 1;
      // A point is one pixel in the current colour, unlike the printer's shapes.
      YYWmfSetPixel(MapX(p.PointX[1]), MapY(p.PointY[1]), static_cast<int32_t>(gM.current));
      break;
    case kOpLineStyle: LineStyle(); break;
    case kOpLineThickness: LineThickness(); break;
    case kOpPolyline: {
      p.PageOpen = 1;
      const int32_t n = PointsFromLists();
      // Polyline draws with the cached pen. An empty list or a missing context draws nothing.
      if (gM.dc != 0 && n > 0) {
        YYWmfPen();
        plat::polyline(gM.dc, gM.points);
      }
      break;
    }
    case kOpArc: Arc(); break;
    case kOpImage: Image(); break;
    case kOpShadedPolygon: Shaded(); break;
    default: break;
  }
}

namespace {

// The whole file, at most kMaxPlayBytes + 1 bytes of it (more is no
// metafile the player takes); false when it does not open.
bool ReadWhole(const std::string& name, std::vector<uint8_t>& out) {
  // Reading stops once more than kMaxPlayBytes are held. That one extra byte lets the caller tell
  // an oversized file from one of exactly the limit.
  int handle = -1;
  if (plat::FileOpen(name, plat::kOpenRead, handle) != 0) return false;
  out.clear();
  std::vector<uint8_t> chunk(64 * 1024);
  for (;;) {
    size_t got = 0;
    const size_t want = std::min(chunk.size(), kMaxPlayBytes + 1 - out.size());
    if (plat::FileRead(handle, chunk.data(), want, got) != 0) break;
    out.insert(out.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(got));
    // A short read means end of file. A failed read also ends the loop, and whatever was read so
    // far is returned.
    if (got < want || out.size() > kMaxPlayBytes) break;
  }
  plat::FileClose(handle);
  return true;
}

int32_t PlayEnhanced(plat::Hdc dc, std::span<const uint8_t> bytes, const plat::Rect& rect) {
  const plat::HEnhMetaFile mf = plat::setEnhMetaFileBits(bytes);
  // Undecodable bytes and a failed play both give code 2.
  if (mf == 0) return 2;
  const bool played = plat::playEnhMetaFile(dc, mf, rect);
  plat::deleteEnhMetaFile(mf);
  return played ? 0 : 2;
}

int32_t PlayStored(plat::Hdc dc, int32_t kind, const plat::Rect& rect, std::string_view file) {
  // One character names the clipboard.
  if (file.size() == 1) {
    if (!plat::isClipboardFormatAvailable(plat::kCfEnhMetafile)) return kErrorClipboardType;
    if (!plat::openClipboard({})) return kErrorClipboard;
    std::string data;
    const bool got = plat::getClipboardData(plat::kCfEnhMetafile, data);
    plat::closeClipboard();
    if (!got) return kErrorClipboardType;
    return PlayEnhanced(dc, std::span(reinterpret_cast<const uint8_t*>(data.data()), data.size()), rect);
  }
  std::vector<uint8_t> bytes;
  // Code 1 means the file did not open. Code 2 means it is too big or is not a metafile the player
  // takes.
  if (!ReadWhole(std::string(file), bytes)) return 1;
  if (bytes.size() > kMaxPlayBytes) return 2;
  std::span<const uint8_t> body(bytes);
  if (kind == 2) return PlayEnhanced(dc, body, rect);
  plat::Rect window;
  if (kind == 1) {
    if (body.size() < kPlaceableBytes) return 2;
    // The placeable header's box serves a metafile that sets no window.
    auto word = [&](size_t at) { return static_cast<int16_t>(body[at] | (body[at + 1] << 8)); };
    // The box is read only when the first four bytes match the key that YYWmfPlaceableHeader
    // writes. Without the key the window stays empty, but the 22 bytes are skipped anyway.
    if (body[0] == 0xD7 && body[1] == 0xCD && body[2] == 0xC6 && body[3] == 0x9A)
      window = {word(6), word(8), word(10), word(12)};
    body = body.subspan(kPlaceableBytes);
  }
  if (!plat::isMetaFileBits(body)) return 2;
  // An empty window is passed as null, so the metafile's own window settings apply.
  return plat::playMetaFile(dc, body, rect, window.empty() ? nullptr : &window) ? 0 : 2;
}

}  // namespace

void YYWmfPlay(int32_t kind, int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t route,
               int32_t rotation, int32_t offsetX, int32_t offsetY, std::string_view file, int32_t& error) {
  // Route 0 draws on the window surface, 10 on the print manager's page, and 11 into this driver's
  // own recording. Any other route, or a missing context, gives error 1.
  const plat::Hdc dc = route == 0 ? DrawingSurface().Dc : route == 10 ? PrintManagerDc() : route == 11 ? gM.dc : 0;
  if (dc == 0) {
    error = 1;
    return;
  }
  int32_t family = 0;
  YYOsVersionEx(family);
  // Rotation and offset are applied through a world transform only on family 4.
  const bool turns = family == 4;
  if (turns) {
    plat::XForm m;
    m.eDx = offsetX;
    m.eDy = offsetY;
    // For example, 90 degrees maps (x,y) to (y,-x) before the offset is added. Other angles keep
    // the matrix's starting values.
    if (rotation == 90) m.eM11 = 0, m.eM12 = -1, m.eM21 = 1, m.eM22 = 0;
    else if (rotation == 180) m.eM11 = -1, m.eM22 = -1;
    else if (rotation == 270) m.eM11 = 0, m.eM12 = 1, m.eM21 = -1, m.eM22 = 0;
    plat::setWorldTransform(dc, &m);
  }
  // The window's clip is selected around the play and released after it. This is done only for the
  // window route.
  if (route == 0) YYGdiClipSelect(1);
  // The rectangle includes its right and bottom edges.
  const plat::Rect rect{left, top, SaturateToInt32(int64_t{right} + 1), SaturateToInt32(int64_t{bottom} + 1)};
  error = PlayStored(dc, kind, rect, file);
  if (route == 0) YYGdiClipSelect(0);
  // The world transform is cleared after the play, so later drawing on the context is not turned.
  if (turns) plat::setWorldTransform(dc, nullptr);
}

plat::Hdc MetafileDriverDc() { return gM.dc; }
plat::HRgn MetafileDriverClip() { return gM.clip; }

// Frees whatever a recording left behind, including a placeable file still pending. It then
// restores every field to its default, dash patterns included.
void ResetMetafileDriver() {
  if (gM.dc != 0) plat::deleteDc(gM.dc);
  if (gM.clip != 0) plat::deleteObject(gM.clip);
  if (gM.font != 0) plat::deleteObject(gM.font);
  if (gM.penHandle != 0) plat::deleteObject(gM.penHandle);
  if (gM.kind == 1 && !gM.clipboard) plat::WholeFileAbandon(gM.placeable);
  gM = MetafileDriverState{};
}
