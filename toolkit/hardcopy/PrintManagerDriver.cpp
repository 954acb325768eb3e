/*
 * Turns the toolkit's drawing operations into calls on a printer device context, as hardcopy
 * driver number 10. XXWIN reads each op code and hands it to a helper. The helper reads
 * DriverParams and GraphicsState, maps page units to printer pixels and calls the YYPrn* back end,
 * which draws on the context held in the single record gP. The order is fixed: kOpInit queries the
 * printer, kOpBegin opens the document through YYPrnStartDoc, drawing and page ends follow, and
 * kOpEnd closes the job through YYPrnEndDoc and reports where it went. Prints handed to a queue's
 * lp are kept in gOut and gLast, and their later outcomes are told from a timer on the main
 * window.
 */
#include "toolkit/hardcopy/PrintManagerDriver.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "VOZUVar/NumericHelpers.h"
#include "VOZUVar/Strings.h"
#include "platform/print/Printer.h"
#include "platform/win/Window.h"
#include "toolkit/core/ErrorReporter.h"
#include "toolkit/core/EventStore.h"
#include "toolkit/core/RootWindow.h"
#include "toolkit/core/OsServices.h"
#include "toolkit/core/WindowDrawing.h"
#include "toolkit/graphics/Colour.h"
#include "toolkit/graphics/DriverProtocol.h"
#include "toolkit/graphics/GraphicsState.h"
#include "toolkit/graphics/Polygons.h"
#include "toolkit/graphics/PrinterPages.h"
#include "toolkit/hardcopy/DumpPage.h"
#include "toolkit/hardcopy/DriverCommon.h"
#include "toolkit/hardcopy/HardcopyFontShares.h"
#include "toolkit/hardcopy/HardcopyOptions.h"
#include "toolkit/hardcopy/ImageFiles.h"
#include "toolkit/hardcopy/PlotFile.h"

namespace {

// The number this driver answers to: it is given to YYDriverProbe, stored as InitialisedDriver and
// passed to YYDcImageOp.
constexpr int32_t kDriverNumber = 10;
// Passed unchanged as the abilities mask in YYSetHardcopyAbilities.
constexpr std::string_view kMask = "00000111111111100010011011110";
// The job title that BeginOutput pads into OutputTitle when PixelX[1] is 0.
constexpr std::string_view kUntitled = "Plovane graphic";

using Triple = std::array<int32_t, 3>;

// All per-job driver state. ResetPrintManagerDriver rebuilds it from these defaults after
// releasing the objects it holds.
struct PrinterDriverState {
  // 0 while no document is open; every back-end drawing call returns at once on 0.
  plat::Hdc dc = 0;
  bool documentOpen = false;
  // Set by YYPrnEndPage. The next drawing call starts the sheet through StartPendingSheet, and
  // EndOfPage skips ending a sheet that was never started, so a trailing page end leaves no blank
  // sheet.
  bool pagePending = false;
  // The window origin, in printer pixels: the printer's physical offset minus the user's offset,
  // the latter converted from points.
  int32_t originX = 0, originY = 0;
  int32_t extentX = 0, extentY = 0;
  float resolutionX = 0.0f, resolutionY = 0.0f;
  // Page size in points times dpi over 72, e.g. 612 pt at 600 dpi gives 5100 pixels; BeginOutput
  // divides it by the drawable size to get DeviceScaleX/Y.
  int32_t pageWidth = 0, pageHeight = 0;  // printer pixels
  // The colour drawn with, and the one set before it; the previous colour is the background of
  // opaque text.
  plat::ColorRef current = 0;
  plat::ColorRef previous = plat::makeRgb(255, 255, 255);
  // The components last set by Colour, the value they replaced (kept for Shape's OpQualifier -1
  // case), and the fill colour Shape computed.
  Triple pen{255, 255, 255};
  Triple saved{255, 255, 255};
  Triple fill{0, 0, 0};
  // Pen width in printer pixels, from LineThickness; YYPrnPoint also uses it as the side of a
  // point's square.
  int32_t lineWidth = 0;
  // The platform pen style that YYDashStyleOfLineStyle derived from lineStyle, the program's style
  // number.
  int32_t dashStyle = plat::kPenSolid;
  int32_t lineStyle = 0;
  // The selected pen and what it was made with (-1: none yet).
  int64_t penColour = -1;
  // With penColour and penWidth, the key YYPrnPen compares to decide whether the selected pen can
  // be reused.
  int32_t penStyleNumber = -1;
  int32_t penWidth = -1;
  // The pen YYPrnPen created and the object it displaced; the displaced one is selected again
  // before the pen is deleted.
  plat::HPen penHandle = 0;
  plat::GdiObj penReplaced = 0;
  // The font selected by YYPrnFont and the object it displaced, handled the same way as the pen.
  plat::HFont font = 0;
  plat::GdiObj fontReplaced = 0;
  // Metrics of the last font in printer pixels; Text uses them to move the anchor from the cell
  // centre to the baseline.
  int32_t ascent = 0;
  int32_t cellHeight = 0;
  // The clip region selected into the context, replaced by each YYPrnClip and deleted when a
  // document starts or ends.
  plat::HRgn clip = 0;
  // Dash patterns that YYPrnDashScale rescales to dashResolution and lineWidth on the NT family.
  DashPatterns dashes = YYScreenDashPatterns();
  // 96 until YYPrnStartDoc sets it to the printer's horizontal dpi.
  int32_t dashResolution = 96;
  // Results of Initialise's printer query. queryError stays ENODEV until a query runs, so
  // BeginOutput refuses to open a job without one.
  int32_t queryColours = 0;
  int32_t queryError = ENODEV;
  bool jobFailed = false;
  int32_t jobError = 0;
  // Filled by PointsFromSlots and PointsFromLists; read by YYPrnPolygon and YYPrnPolyline.
  std::vector<plat::Point> points;  // the point buffer of one shape
  int32_t imageOffsetX = 0;  // drawable pixels; kept for rotations it does not know
  int32_t imageOffsetY = 0;
};
// The one driver state, shared by the dispatch helpers and the back end.
PrinterDriverState gP;

// True when YYOsVersionEx reports family 4. It gates user dash pens, dash rescaling, the infoC
// ability and how YYDcImageOp draws.
bool NtFamily() {
  int32_t family = 0;
  YYOsVersionEx(family);
  return family == 4;
}

// ---- mapping: page units to printer pixels, truncating --------------------------

int32_t MapX(float x) { return YYPageToDeviceX(x); }
int32_t MapY(float y) { return YYPageToDeviceY(y); }

// A pending sheet starts when something is drawn on it.
void StartPendingSheet() {
  // Only a sheet ended by YYPrnEndPage is restarted here; a document's first sheet is started by
  // YYPrnStartDoc.
  if (gP.pagePending && gP.dc != 0) YYPrnStartPage();
}

plat::ColorRef CurrentColour() { return gP.current; }

// The colour of the current mode: the palette index, else the RGB value.
void CurrentComponents(Triple& c) {
  const GraphicsStateRecord& g = GraphicsState();
  // Colour mode 2 takes the RGB value; any other mode takes the palette index.
  YYColourComponents(g.ColourMode == 2 ? g.ColourRgb : g.ColourIndex, c[0], c[1], c[2]);
}
void PreviousComponents(Triple& c) {
  const GraphicsStateRecord& g = GraphicsState();
  // The colour set before the current one; Shape blends with it for fill style 3.
  YYColourComponents(g.ColourMode == 2 ? g.PreviousColourRgb : g.PreviousColourIndex, c[0], c[1], c[2]);
}

// Paper on a monochrome printer: a colour whose three components are all
// near white, judged by the colour itself (palette index 0 is the
// program's black, not its white).
bool IsPaper() {
  int32_t r = 0, g = 0, b = 0;
  YYRgbSplit(GraphicsState().ColourRgb, &r, &g, &b);
  return YYNearWhite(r, g, b);
}

// ---- operations --------------------------------------------------------------

void Initialise() {
  DriverParamsRecord& p = DriverParams();
  HardcopyOptionsRecord& o = HardcopyOptions();
  // A true probe result ends initialisation here, before any defaults or printer query.
  if (YYDriverProbe(kDriverNumber)) return;
  YYHardcopyDefaults();
  // A qualifier of -998 skips the printer query; the abilities and the driver number are still set
  // below.
  if (p.OpQualifier != -998) {
    int32_t longSide = 0, shortSide = 0, colours = 0, error = 0;
    WindowsPaperRecord& paper = WindowsPaper();
    // YYPrinterInfo writes page size, offsets, orientation and copies straight into the options;
    // the paper's long and short sides go to WindowsPaper.
    YYPrinterInfo(longSide, shortSide, o.Opt[OptPageWidth], o.Opt[OptPageHeight], o.Opt[OptOffsetX],
                  o.Opt[OptOffsetY], o.Opt[OptOrientation], o.Opt[OptCopies], colours, error);
    paper.WindowsPaperWidth = longSide;
    paper.WindowsPaperHeight = shortSide;
    // A printer of more than 256 colours tells its count as -1: it prints
    // in colour.
    if (colours < 0 || colours > 256) colours = 256;
    gP.queryColours = colours;
    gP.queryError = error;
    p.DeviceColourCount = colours;
    p.DeviceColourMax = 256;
    // The printer counts as available only when the query reported no error.
    HardcopyFiles().PrinterAvailableFlag = error == 0 ? 1 : 0;
    // Two colours or fewer make the output monochrome, e.g. 2 gives 1 and 256 gives 0.
    o.Opt[OptMonochrome] = colours <= 2 ? 1 : 0;
  }
  // Output goes to the printer context, not to a plot file.
  p.DeviceWritesFile = 0;
  // Device text may be drawn turned, and boxed (opaque) text is drawn by
  // the printer.
  YYSetHardcopyAbilities({.infoC = NtFamily() ? 2 : 1,
                          .gradient = YYGradientAvailable(),
                          .infoA = 1,
                          .boxWord = 1,
                          .mask = kMask});
  p.InitialisedDriver = kDriverNumber;
}

// A print the user asked for that did not happen is told whatever the
// report mode, naming where it was to go, with the system's reason.
void PrintNotDone(int32_t code, int32_t error) {
  // When the platform kept no print target, the message says "the printer".
  const std::string& target = plat::lastPrintTarget();
  YYFileNotWritten(code, "XXWIN", target.empty() ? std::string_view("the printer") : std::string_view(target), error);
}

// Reports a job that could not start (code 1) and clears HardcopyActive, which WatchQueues also
// checks.
void JobFailed(int32_t error) {
  PrintNotDone(1, error);
  GraphicsState().HardcopyActive = 0;
}

void BeginOutput() {
  DriverParamsRecord& p = DriverParams();
  const HardcopyOptionsRecord& o = HardcopyOptions();
  // A positive qualifier opens the document; otherwise only the device scale is recomputed from
  // the page size already held.
  if (p.OpQualifier > 0) {
    if (gP.queryError != 0) {
      JobFailed(gP.queryError);
      return;
    }
    if (p.PixelX[1] == 0) YYPadField(p.OutputTitle, kUntitled);
    int32_t colours = 0, failed = 0, error = 0;
    // YYPrnStartDoc opens the job (unless one is open), reads dpi and colours, and starts the
    // first sheet.
    YYPrnStartDoc(o.Opt[OptOrientation], o.Opt[OptCopies], TrimTrailingBlanks(p.OutputTitle), colours, failed, error);
    if (failed != 0) {
      JobFailed(error);
      return;
    }
    gP.resolutionX = static_cast<float>(p.DeviceDpiX);
    gP.resolutionY = static_cast<float>(p.DeviceDpiY);
    // The page size in points converted to printer pixels with integer division, e.g. 612 pt at
    // 300 dpi gives 2550.
    gP.pageWidth = p.DeviceDpiX * o.Opt[OptPageWidth] / 72;
    gP.pageHeight = p.DeviceDpiY * o.Opt[OptPageHeight] / 72;
    // More than 256 colours (told as -1) count as 256.
    p.DeviceColourCount = colours < 0 ? 256 : std::min(colours, 256);
    // The pen starts as white, so the first Colour call saves white into gP.saved.
    gP.pen = {255, 255, 255};
  }
  const GraphicsStateRecord& g = GraphicsState();
  // Printer pixels per drawable pixel, e.g. 5100 over 1020 gives 5. A zero drawable size leaves
  // the old scale in place rather than dividing by zero.
  if (g.DrawableWidth > 0) p.DeviceScaleX = static_cast<float>(gP.pageWidth) / static_cast<float>(g.DrawableWidth);
  if (g.DrawableHeight > 0)
    p.DeviceScaleY = static_cast<float>(gP.pageHeight) / static_cast<float>(g.DrawableHeight);
}

// ---- print queues ----------------------------------------------------------------

constexpr uint32_t kQueueWatchMs = 100;

// The queue whose lp job is now watched by the timer; PrintQueueWatched exposes it.
std::string gQueueWatched;
// The application's callback, set by YYPrintQueueNotice; while it is null, only the box or stderr
// tells the outcome.
PrintQueueNotice gQueueNotice = nullptr;
// Set while WatchQueues tells outcomes, so a tick that arrives meanwhile returns without telling.
bool gTelling = false;
// The prints handed to a queue's lp whose end is not yet told, oldest
// first, and the last print handed over.
std::vector<QueuePrint> gOut;
// The last print handed over, out or not; LastQueuePrint reads it through PrintNumbered.
QueuePrint gLast;

// A print handed to a queue's lp, `out` while lp runs on with it: where
// another is out beside it, each of them is named by its number from then
// on.
void HandedToLp(const std::string& queue, int number, bool out) {
  // The new print is named when others are still out, and each of them becomes named too. E.g.
  // with print 3 out, handing over print 4 makes both of them "print 3" and "print 4" in later
  // messages.
  gLast = {queue, number, !gOut.empty()};
  for (QueuePrint& p : gOut) p.named = true;
  // Only a print lp still runs with is kept out; a refused or finished one is told at once.
  if (out) gOut.push_back(gLast);
}

// The print of that number as its messages speak of it now.
QueuePrint PrintNumbered(int number, const std::string& queue) {
  // Looks among the prints still out first, then at the last print; otherwise it builds an unnamed
  // record.
  for (const QueuePrint& p : gOut)
    if (p.number == number) return p;
  return gLast.number == number ? gLast : QueuePrint{queue, number, false};
}

// What the application is told of an outcome.
PrintQueueNews NewsOf(plat::QueueOutcome::Kind kind) {
  switch (kind) {
    // kNoAnswer means lp still holds the page; every other outcome except kTaken, kNone included,
    // is told as not printed.
    case plat::QueueOutcome::kTaken: return PrintQueueNews::kTaken;
    case plat::QueueOutcome::kNoAnswer: return PrintQueueNews::kStillWithLp;
    default: return PrintQueueNews::kNotPrinted;
  }
}

// A queue's outcome told: the page taken, or a box saying why not or that
// lp has not answered (the application, when it is to be told, first, so
// that its window says so under the box). An ended print is no longer out.
void TellQueueOutcome(const plat::QueueOutcome& o, bool toApplication) {
  const bool taken = o.kind == plat::QueueOutcome::kTaken;
  // Looked up before the erase below, so the named flag is still there.
  const QueuePrint print = PrintNumbered(o.print, o.queue);
  // A print that lp has not answered for stays out, since its end is yet to come.
  if (o.kind != plat::QueueOutcome::kNoAnswer)
    std::erase_if(gOut, [&](const QueuePrint& p) { return p.number == o.print; });
  // Only callers that pass true reach the application; the box or stderr line below is produced
  // either way.
  if (toApplication && gQueueNotice != nullptr) gQueueNotice(print, NewsOf(o.kind));
  if (taken) {
    // A page taken by a queue makes that queue the printer named to the user.
    LastHardcopyPrinter() = o.queue;
  } else {
    // With no notice hook, the box goes to stderr, with its CR line breaks turned back into
    // newlines.
    const PrintQueueBox box = PrintQueueBoxOf(o, print.named);
    if (ErrorReportHooks& hooks = ErrorReportHooksRecord(); hooks.fileNotice != nullptr) {
      hooks.fileNotice(box.text, box.caption);
    } else {
      std::string line = box.text;
      std::replace(line.begin(), line.end(), '\r', '\n');
      std::fprintf(stderr, "%s: %s\n", box.caption.c_str(), line.c_str());
    }
  }
}

// The watch's timer: the outcomes of the queues' jobs whose lp has ended
// or run out of its time, told outside a hardcopy and never while one is
// being told.
void WatchQueues(plat::Hwnd w, uint32_t, uintptr_t id, uint32_t) {
  // During a hardcopy the tick does nothing, and a later tick tries again.
  if (gTelling || GraphicsState().HardcopyActive != 0) return;
  gTelling = true;
  // Takes every outcome the platform has gathered and tells each one to the application.
  for (const plat::QueueOutcome& o : plat::takeQueueOutcomes(0)) TellQueueOutcome(o, true);
  gTelling = false;
  // The timer stops once no queue job is running, so it does not tick forever.
  if (plat::queueJobsRunning() == 0) plat::killTimer(w, id);
}

// The print system's watch: the answers taken until none is out.
constexpr uint32_t kPrintSystemWatchMs = 100;

// Takes pending answers of the print system on each tick, and stops the timer once the system is
// no longer asking.
void WatchPrintSystem(plat::Hwnd w, uint32_t, uintptr_t id, uint32_t) {
  plat::takePrintSystemAnswers();
  if (plat::printSystemState() != plat::PrintSystemState::kAsking) plat::killTimer(w, id);
}

void EndOfPage() {
  // PageOpen is cleared even when no sheet is ended.
  DriverParams().PageOpen = 0;
  // A sheet is ended only when one was started; two page ends in a row end a single sheet.
  if (gP.dc != 0 && !gP.pagePending) YYPrnEndPage();
}

void EndOutput() {
  // Without an open document there is nothing to end or report.
  if (!gP.documentOpen) return;
  // A queue's job is watched from the event loop of the main window.
  const plat::Hwnd frame = WindowTables().Frame[0];
  // Whether the job can be watched depends on the main window existing, since the watch timer runs
  // on it.
  if (!YYPrnEndDoc(frame != plat::Hwnd{})) {
    // The failure is explained by the last queue outcome, if there was one.
    const plat::QueueOutcome& o = plat::lastQueueOutcome();
    if (o.kind == plat::QueueOutcome::kNoAnswer) {
      // lp runs on with the page. The job was waited for where nothing
      // watches it (a headless run, whose clock and input are its
      // script's): its later end is not told there, since a box at a
      // moment of lp's choosing would take the script's lines meant for
      // something else.
      HandedToLp(o.queue, o.print, true);
      TellQueueOutcome(o, true);
    } else if (o.kind != plat::QueueOutcome::kNone) {
      // lp refused the job or could not be started.
      HandedToLp(o.queue, o.print, false);
      TellQueueOutcome(o, false);
    } else {
      // The pages were drawn but could not be delivered (the file or the
      // copy spooled for a queue could not be written).
      PrintNotDone(2, plat::lastPrintErrno() != 0 ? plat::lastPrintErrno() : EIO);
    }
  } else if (!plat::lastPrintedFile().empty()) {
    // A print to a file records the file's name for the user.
    LastHardcopyFile() = plat::lastPrintedFile();
  } else if (!plat::lastPrintedQueue().empty()) {
    // A queue job that was waited for already has its outcome; it is told now, but not to the
    // application.
    HandedToLp(plat::lastPrintedQueue(), plat::lastQueueOutcome().print, false);
    TellQueueOutcome(plat::lastQueueOutcome(), false);
  } else if (!plat::lastWatchedQueue().empty()) {
    // A job left running with lp is marked out, and the watch timer on the main window tells its
    // outcome later.
    HandedToLp(plat::lastWatchedQueue(), plat::lastDocumentNumber(), true);
    gQueueWatched = plat::lastWatchedQueue();
    plat::setTimer(frame, kQueueWatchTimer, kQueueWatchMs, WatchQueues);
  }
}

void Colour() {
  // The pen before this change is kept, so Shape's OpQualifier -1 case can set the pair again.
  gP.saved = gP.pen;
  Triple c{0, 0, 0};
  // Monochrome draws black, except that a colour near white is drawn as white paper.
  if (HardcopyOptions().Opt[OptMonochrome] != 0) {
    if (IsPaper()) c = {255, 255, 255};
  } else {
    CurrentComponents(c);
    // The components are inverted according to the options before they are set.
    YYPrnColourInvert(c[0], c[1], c[2]);
  }
  gP.pen = c;
  // This only records the colour; YYPrnPen makes a matching pen at the next line drawn.
  YYPrnSetColour(c[0], c[1], c[2]);
}

bool FillApplies() {
  const int32_t style = GraphicsState().FillStyle;
  // Fill styles above 2 always fill; styles 1 and 2 fill only in monochrome, e.g. style 2 on a
  // colour printer does not.
  return style > 2 || (style > 0 && HardcopyOptions().Opt[OptMonochrome] != 0);
}

// Start and end points of a sector or arc in printer pixels, with the nudge
// that keeps a narrow sector from becoming a whole ellipse.
void SectorPoints(int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2) {
  const DriverParamsRecord& p = DriverParams();
  // Slot 1 holds the centre, slot 2 the radii, slot 3 the two angles in radians. Slot 4 is used
  // only for the nudge.
  const float cx = p.PointX[1], cy = p.PointY[1], rx = p.PointX[2], ry = p.PointY[2];
  const float a1 = p.PointX[3], a2 = p.PointY[3];
  // A non-finite angle is taken as 0: cosine 1, sine 0.
  auto cosOr = [](float a) { return std::isfinite(a) ? std::cos(a) : 1.0f; };
  auto sinOr = [](float a) { return std::isfinite(a) ? std::sin(a) : 0.0f; };
  x1 = MapX(cx + rx * cosOr(a1));
  y1 = MapY(cy + ry * sinOr(a1));
  x2 = MapX(cx + rx * cosOr(a2));
  y2 = MapY(cy + ry * sinOr(a2));
  // When both ends land on one pixel and PointY[4] is at most 10 in size, the end point is moved
  // one pixel. Which way it moves depends on PointX[4]'s quadrant, so the sector's ends differ.
  if (x1 == x2 && y1 == y2 && std::fabs(p.PointY[4]) <= 10.0f) {
    float s = std::isfinite(p.PointX[4]) ? std::fmod(p.PointX[4], 360.0f) : 0.0f;
    // A negative remainder is brought into 0 to 360, e.g. -30 becomes 330, which moves x2 by +1
    // and y2 by -1.
    if (s < 0.0f) s += 360.0f;
    if (s < 90.0f) {
      x2 -= 1;
      y2 -= 1;
    } else if (s < 180.0f) {
      x2 -= 1;
      y2 += 1;
    } else if (s < 270.0f) {
      x2 += 1;
      y2 += 1;
    } else {
      x2 += 1;
      y2 -= 1;
    }
  }
}

// Loads n points from the fixed point slots into gP.points.
void PointsFromSlots(int32_t n) { YYDevicePointsFromSlots(n, gP.points); }

// The first OpCount points of the shared lists; the count of points taken.
int32_t PointsFromLists() { return YYDevicePointsFromLists(gP.points); }

void Shape(int32_t op) {
  const GraphicsStateRecord& g = GraphicsState();
  DriverParamsRecord& p = DriverParams();
  const bool fill = FillApplies();
  // The -1 qualifier draws nothing. When a fill applies, it sets the saved colour and then the pen
  // colour, which restores the previous/current pair that a fill changed.
  if (p.OpQualifier == -1) {
    if (fill) {
      YYPrnSetColour(gP.saved[0], gP.saved[1], gP.saved[2]);
      YYPrnSetColour(gP.pen[0], gP.pen[1], gP.pen[2]);
    }
    return;
  }
  // The page counts as drawn on even when no shape follows.
  p.PageOpen = 1;
  if (fill) {
    CurrentComponents(gP.fill);
    // Fill style 3 fills with the halfway colour between the current and previous colours, e.g.
    // components 200 and 100 give 150.
    if (g.FillStyle == 3) {
      Triple before{0, 0, 0};
      PreviousComponents(before);
      for (size_t i = 0; i < 3; ++i) gP.fill[i] = (gP.fill[i] + before[i]) / 2;
    }
    YYPrnColourInvert(gP.fill[0], gP.fill[1], gP.fill[2]);
    YYPrnSetColour(gP.fill[0], gP.fill[1], gP.fill[2]);
  }
  // For fill styles 1 and 2 only the fill colour is set, and the shape itself is not drawn, except
  // for a filled ellipse.
  if (g.FillStyle <= 2 && op != kOpEllipseFill) return;
  switch (op) {
    case kOpEllipseFill:
      // The radii are lengths, so they are scaled by DeviceScaleX/Y rather than mapped as
      // positions.
      YYPrnEllipse(MapX(p.PointX[1]), MapY(p.PointY[1]), TruncSaturated(p.DeviceScaleX * p.PointX[2]),
                   TruncSaturated(p.DeviceScaleY * p.PointY[2]), g.FillStyle);
      break;
    case kOpQuad:
      PointsFromSlots(4);
      YYPrnPolygon(4, 0);
      break;
    case kOpRect: {
      // The rectangle is first cut to the clip box in page units, then mapped; its top comes from
      // the larger Y.
      const int32_t left = MapX(std::max(g.ClipXMin, p.PointX[1]));
      const int32_t bottom = MapY(std::max(g.ClipYMin, p.PointY[1]));
      const int32_t right = MapX(std::min(g.ClipXMax, p.PointX[2]));
      const int32_t top = MapY(std::min(g.ClipYMax, p.PointY[2]));
      YYPrnRectangle(left, top, right, bottom);
      break;
    }
    case kOpTriangle:
      PointsFromSlots(3);
      YYPrnPolygon(3, 0);
      break;
    case kOpSector: {
      int32_t x1, y1, x2, y2;
      SectorPoints(x1, y1, x2, y2);
      YYPrnPie(MapX(p.PointX[1]), MapY(p.PointY[1]), TruncSaturated(p.DeviceScaleX * p.PointX[2]),
               TruncSaturated(p.DeviceScaleY * p.PointY[2]), x1, y1, x2, y2);
      break;
    }
    case kOpPolygon:
      // GlyphFillActive, when nonzero, adds a one-pixel outline in the fill colour.
      YYPrnPolygon(PointsFromLists(), g.GlyphFillActive);
      break;
    default: break;
  }
}

void Arc() {
  DriverParamsRecord& p = DriverParams();
  p.PageOpen = 1;
  int32_t x1, y1, x2, y2;
  SectorPoints(x1, y1, x2, y2);
  // The hatch density decides between an open arc and a pie outline in YYPrnArc.
  YYPrnArc(MapX(p.PointX[1]), MapY(p.PointY[1]), TruncSaturated(p.DeviceScaleX * p.PointX[2]),
           TruncSaturated(p.DeviceScaleY * p.PointY[2]), x1, y1, x2, y2, GraphicsState().HatchDensity);
}

void Font() {
  const GraphicsStateRecord& g = GraphicsState();
  const DriverParamsRecord& p = DriverParams();
  // The cell size in device units is the character fraction times the area size times the rotated
  // scale.
  float w = g.CharWidthFraction * g.AreaWidthUnits * p.RotatedScaleX;
  float h = g.CharHeightFraction * g.AreaHeightUnits * p.RotatedScaleY;
  const int32_t angle = TruncSaturated(g.DeviceTextAngle);
  int32_t style = g.TextStyle;
  if (g.SpacingMode != 0) {
    YYHardcopyFontOfCell(g.SpacingMode, g.DeviceFamily, w, h);
    // Spacing mode 1 drops the underline bit from the style.
    if (g.SpacingMode == 1) style &= ~4;
  }
  int32_t height = TruncSaturated(h);
  // YYPrnFont replaces height with the font's metric height and sets gP.ascent.
  YYPrnFont(TruncSaturated(w), height, gP.ascent, angle, g.DeviceFamily, style, TrimTrailingBlanks(g.UserFontName));
  gP.cellHeight = height;
}

void Text() {
  const GraphicsStateRecord& g = GraphicsState();
  DriverParamsRecord& p = DriverParams();
  p.PageOpen = 1;
  // d is the distance from the cell's centre to its baseline in printer pixels, e.g. ascent 40 and
  // height 50 give 15.
  const float d = static_cast<float>(gP.ascent) - static_cast<float>(gP.cellHeight) * 0.5f;
  // The shift runs across the text direction and is turned back into page units; a zero scale
  // gives no shift.
  const float dx = p.RotatedScaleX != 0.0f ? d * g.TextDirSine / p.RotatedScaleX : 0.0f;
  const float dy = p.RotatedScaleY != 0.0f ? d * g.TextDirCosine / p.RotatedScaleY : 0.0f;
  const int32_t x1 = MapX(p.PointX[1] + dx), y1 = MapY(p.PointY[1] - dy);
  const int32_t x3 = MapX(p.PointX[3] + dx), y3 = MapY(p.PointY[3] - dy);
  // Spacing mode 1 always anchors at the left. Opaque boxes are drawn only for horizontal text
  // with style bit 8, outside spacing mode 1.
  const int32_t justification = g.SpacingMode == 1 ? 0 : g.TextJustify;
  const int32_t opaque = g.VerticalText == 0 && (g.TextStyle & 8) != 0 && g.SpacingMode != 1 ? 1 : 0;
  // PixelX[1] is the count of characters to draw; a negative count draws none.
  YYPrnText(x1, y1, x3, y3, justification, opaque, p.OpText, std::max(p.PixelX[1], 0));
  p.PixelX[4] = 0;
}

void TextWidth() {
  DriverParamsRecord& p = DriverParams();
  int32_t width = 0;
  // OpQualifier is the character count. The printer-pixel width is returned in page units in
  // PointX[1], and OpCount = 1 marks the single result.
  YYPrnTextWidth(p.OpText, std::max(p.OpQualifier, 0), width);
  p.PointX[1] = p.RotatedScaleX != 0.0f ? static_cast<float>(width) / p.RotatedScaleX : 0.0f;
  p.OpCount = 1;
}

void Clip() {
  const GraphicsStateRecord& g = GraphicsState();
  const DriverParamsRecord& p = DriverParams();
  const double sx = p.DeviceScaleX, sy = p.DeviceScaleY;
  // Page Y runs up and device Y runs down, so Y is taken from PageExtentY. The max edges get +0.99
  // so a partial pixel stays inside the clip.
  YYPrnClip(TruncSaturated(sx * g.ClipXMin), TruncSaturated((g.PageExtentY - g.ClipYMax) * sy),
            TruncSaturated(g.ClipXMax * sx + 0.99), TruncSaturated((g.PageExtentY - g.ClipYMin) * sy + 0.99));
}

void LineThickness() {
  const DriverParamsRecord& p = DriverParams();
  const int32_t t = HardcopyOptions().Opt[OptLineThickness];
  // The thickness is converted at dpi/720 pixels per unit with rounding and at least 1, e.g. 10 at
  // 600 dpi gives 8.
  const int32_t wx = std::max(1, TruncSaturated(static_cast<double>(t) * p.DeviceDpiX / 720.0 + 0.5));
  const int32_t wy = std::max(1, TruncSaturated(static_cast<double>(t) * p.DeviceDpiY / 720.0 + 0.5));
  // The two axes are averaged less one, e.g. 8 and 8 give 7, and 1 and 1 give 0.
  YYPrnLineWidth((wx + wy - 2) / 2);
}

void Image() {
  DriverParams().PageOpen = 1;
  // An image may be the first thing on a pending sheet, so the sheet is started here.
  StartPendingSheet();
  YYDcImageOp(kDriverNumber, NtFamily(), gP.imageOffsetX, gP.imageOffsetY);
}

void Shaded() {
  // Shaded polygons draw through this driver's pixel and gradient-triangle callbacks.
  YYDcShadedOp(DeviceInfo().Hardcopy.Gradient, YYPrnSetPixel, YYPrnGradientTriangles);
}

// Selects a temporary object and gives back the one it replaced.
plat::GdiObj Use(plat::GdiObj object) { return plat::selectObject(gP.dc, object); }

}  // namespace

// ---- the driver -----------------------------------------------------------------

void XXWIN(int32_t op) {
  DriverParamsRecord& p = DriverParams();
  // Every shape op goes to Shape before the switch is reached.
  if (YYIsShapeOp(op)) return Shape(op);
  switch (op) {
    case kOpInit: Initialise(); break;
    case kOpLine:
      p.PageOpen = 1;
      // A line's two ends are mapped from slots 1 and 2.
      YYPrnLine(MapX(p.PointX[1]), MapY(p.PointY[1]), MapX(p.PointX[2]), MapY(p.PointY[2]));
      break;
    case kOpColour:
    case kOpColourReassert: Colour(); break;
    case kOpBegin: BeginOutput(); break;
    case kOpEnd: EndOutput(); break;
    case kOpPage: EndOfPage(); break;
    case kOpFont:
    case kOpTextDirection: Font(); break;
    case kOpText: Text(); break;
    case kOpClip: Clip(); break;
    case kOpTextWidth: TextWidth(); break;
    case kOpPoint:
      p.PageOpen = 1;
      YYPrnPoint(MapX(p.PointX[1]), MapY(p.PointY[1]));
      break;
    case kOpLineStyle: YYPrnLineStyle(GraphicsState().LineStyle); break;
    case kOpLineThickness: LineThickness(); break;
    case kOpPolyline:
      p.PageOpen = 1;
      YYPrnPolyline(PointsFromLists());
      // The point buffer is emptied after each polyline.
      gP.points.clear();
      break;
    case kOpArc: Arc(); break;
    case kOpImage: Image(); break;
    case kOpShadedPolygon: Shaded(); break;
    default: break;  // 4, 6, 8, 10, 12, 14, 16, 17, 23, 27, 28, 31, 36, 37, 39
  }
}

// ---- back end ---------------------------------------------------------------------

void YYPrnStartDoc(int32_t landscape, int32_t copies, std::string_view document, int32_t& colours,
                   int32_t& failed, int32_t& error) {
  DriverParamsRecord& p = DriverParams();
  const HardcopyOptionsRecord& o = HardcopyOptions();
  // When a document is already open, the job is not opened again: the device values are read again
  // and a new sheet is started.
  if (!gP.documentOpen) {
    gP.dc = YYPrinterDriverLoad(landscape, copies);
    if (gP.dc == 0) {
      failed = 1;
      error = ENODEV;
      return;
    }
    // A failed startDoc frees the context so gP.dc is 0 again and no drawing reaches it.
    if (plat::startDoc(gP.dc, std::string(document)) <= 0) {
      plat::deleteDc(gP.dc);
      gP.dc = 0;
      failed = 1;
      error = plat::lastPrintErrno() != 0 ? plat::lastPrintErrno() : EIO;
      return;
    }
    gP.documentOpen = true;
  }
  failed = 0;
  error = 0;
  colours = plat::getDeviceCaps(gP.dc, plat::Cap::kNumColors);
  p.DeviceDpiX = plat::getDeviceCaps(gP.dc, plat::Cap::kLogPixelsX);
  p.DeviceDpiY = plat::getDeviceCaps(gP.dc, plat::Cap::kLogPixelsY);
  // Dash patterns are scaled to the printer's horizontal dpi from here on.
  gP.dashResolution = p.DeviceDpiX;
  YYPrnDashScale();
  // E.g. a physical offset of 100 pixels and a user offset of 36 pt at 600 dpi give origin 100 -
  // 300 = -200.
  gP.originX = plat::getDeviceCaps(gP.dc, plat::Cap::kPhysicalOffsetX) - o.Opt[OptOffsetX] * p.DeviceDpiX / 72;
  gP.originY = plat::getDeviceCaps(gP.dc, plat::Cap::kPhysicalOffsetY) - o.Opt[OptOffsetY] * p.DeviceDpiY / 72;
  gP.extentX = o.Opt[OptPageWidth] * p.DeviceDpiX / 72;
  gP.extentY = o.Opt[OptPageHeight] * p.DeviceDpiY / 72;
  // The first sheet is started right away, so pagePending is false.
  YYPrnStartPage();
  // A clip region left over from before is removed before drawing begins.
  if (gP.clip != 0) {
    plat::selectClipRgn(gP.dc, 0);
    plat::deleteObject(gP.clip);
    gP.clip = 0;
  }
  plat::setBkMode(gP.dc, plat::kTransparent);
  // The pen key is cleared so the first line makes a new pen on this context.
  gP.penColour = -1;
  gP.penStyleNumber = -1;
  gP.penWidth = -1;
}

void YYPrnStartPage() {
  if (gP.dc == 0) return;
  plat::startPage(gP.dc);
  // The window origin puts logical (0, 0) at the page's top-left corner;
  // logical units stay printer pixels, so the window extent the page also
  // has changes nothing here.
  plat::setWindowOrg(gP.dc, gP.originX, gP.originY);
  // The current font is selected on each new sheet.
  if (gP.font != 0) plat::selectObject(gP.dc, gP.font);
  gP.pagePending = false;
}

void YYPrnEndPage() {
  if (gP.dc == 0) return;
  plat::endPage(gP.dc);
  gP.pagePending = true;
}

bool YYPrnEndDoc(bool watched) {
  // With no context, the job counts as delivered.
  if (gP.dc == 0) return true;
  if (gP.clip != 0) {
    plat::selectClipRgn(gP.dc, 0);
    plat::deleteObject(gP.clip);
    gP.clip = 0;
  }
  // Each object is deselected before it is deleted, then forgotten.
  if (gP.font != 0) {
    plat::selectObject(gP.dc, gP.fontReplaced);
    plat::deleteObject(gP.font);
    gP.font = 0;
  }
  // The last pen goes with the job: nothing else would release it.
  if (gP.penHandle != 0) {
    plat::selectObject(gP.dc, gP.penReplaced);
    plat::deleteObject(gP.penHandle);
    gP.penHandle = 0;
  }
  gP.penColour = -1;
  // A sheet left open (no end of page came) is printed with the job.
  const bool delivered = plat::endDoc(gP.dc, watched) > 0;
  plat::deleteDc(gP.dc);
  gP.dc = 0;
  // Document state is cleared whether or not the job was delivered.
  gP.documentOpen = false;
  gP.pagePending = false;
  return delivered;
}

void YYPrnSetColour(int32_t red, int32_t green, int32_t blue) {
  gP.previous = gP.current;
  // Each component is masked to 0–255.
  gP.current = plat::makeRgb(red & 0xFF, green & 0xFF, blue & 0xFF);
}

void YYPrnLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  if (gP.dc == 0) return;
  StartPendingSheet();
  YYPrnPen();
  plat::moveTo(gP.dc, x1, y1);
  plat::lineTo(gP.dc, x2, y2);
  // For solid pens the end pixel is set as well, so the line reaches its second point.
  if (gP.dashStyle == plat::kPenSolid) plat::setPixel(gP.dc, x2, y2, CurrentColour());
}

void YYPrnPolyline(int32_t n) {
  if (gP.dc == 0 || n < 1) return;
  StartPendingSheet();
  YYPrnPen();
  // The count is clamped to the points the buffer holds.
  const std::span<const plat::Point> pts(gP.points.data(), static_cast<size_t>(std::min<size_t>(n, gP.points.size())));
  plat::polyline(gP.dc, pts);
  // A closed polyline already covers its end point, so no pixel is added.
  if (gP.dashStyle == plat::kPenSolid && !pts.empty() && !(pts.back() == pts.front()))
    plat::setPixel(gP.dc, pts.back().x, pts.back().y, CurrentColour());
}

void YYPrnEllipse(int32_t x, int32_t y, int32_t rx, int32_t ry, int32_t fillStyle) {
  if (gP.dc == 0) return;
  StartPendingSheet();
  plat::HBrush brush = 0;
  plat::HPen pen = 0;
  plat::GdiObj oldBrush = 0, oldPen = 0;
  // Fill style 3 and above fills with a solid brush and a one-pixel outline in the current colour;
  // lower styles draw only the outline with the line pen.
  if (fillStyle >= 3) {
    brush = plat::createSolidBrush(CurrentColour());
    pen = plat::createPen(plat::kPenSolid, 1, CurrentColour());
    oldBrush = Use(brush);
    oldPen = Use(pen);
  } else {
    YYPrnPen();
    oldBrush = Use(plat::getStockObject(plat::Stock::kNullBrush));
  }
  // The bounding box extends one pixel before and two after the radii, e.g. centre 100 and radius
  // 10 give 89 to 112.
  plat::ellipse(gP.dc, x - rx - 1, y - ry - 1, x + rx + 2, y + ry + 2);
  Use(oldBrush);
  // The old pen is put back only when this call swapped it; the line pen stays selected otherwise.
  if (pen != 0) Use(oldPen);
  if (brush != 0) plat::deleteObject(brush);
  if (pen != 0) plat::deleteObject(pen);
}

void YYPrnRectangle(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  if (gP.dc == 0) return;
  StartPendingSheet();
  const plat::HBrush brush = plat::createSolidBrush(CurrentColour());
  // A null pen fills the rectangle without an outline; right and bottom are widened by 2.
  const plat::GdiObj oldPen = Use(plat::getStockObject(plat::Stock::kNullPen));
  const plat::GdiObj oldBrush = Use(brush);
  plat::rectangle(gP.dc, left, top, right + 2, bottom + 2);
  Use(oldBrush);
  Use(oldPen);
  plat::deleteObject(brush);
}

void YYPrnPie(int32_t x, int32_t y, int32_t rx, int32_t ry, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  if (gP.dc == 0) return;
  StartPendingSheet();
  const plat::HBrush brush = plat::createSolidBrush(CurrentColour());
  const plat::HPen pen = plat::createPen(plat::kPenSolid, 1, CurrentColour());
  const plat::GdiObj oldBrush = Use(brush);
  const plat::GdiObj oldPen = Use(pen);
  plat::pie(gP.dc, x - rx - 1, y - ry - 1, x + rx + 2, y + ry + 2, x1, y1, x2, y2);
  Use(oldBrush);
  Use(oldPen);
  plat::deleteObject(brush);
  plat::deleteObject(pen);
}

void YYPrnArc(int32_t x, int32_t y, int32_t rx, int32_t ry, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
              int32_t hatchDensity) {
  if (gP.dc == 0) return;
  StartPendingSheet();
  YYPrnPen();
  const plat::GdiObj oldBrush = Use(plat::getStockObject(plat::Stock::kNullBrush));
  // Densities above 2 draw an open arc; lower ones draw the pie outline with a null brush.
  if (hatchDensity > 2)
    plat::arc(gP.dc, x - rx - 1, y - ry - 1, x + rx + 2, y + ry + 2, x1, y1, x2, y2);
  else
    plat::pie(gP.dc, x - rx - 1, y - ry - 1, x + rx + 2, y + ry + 2, x1, y1, x2, y2);
  Use(oldBrush);
}

void YYPrnPolygon(int32_t n, int32_t outline) {
  if (gP.dc == 0 || n < 1) return;
  StartPendingSheet();
  const plat::HBrush brush = plat::createSolidBrush(CurrentColour());
  const plat::HPen pen = outline != 0 ? plat::createPen(plat::kPenSolid, 1, CurrentColour()) : 0;
  const plat::GdiObj oldBrush = Use(brush);
  // Without an outline the null pen is used, so only the fill shows.
  const plat::GdiObj oldPen = Use(pen != 0 ? pen : plat::getStockObject(plat::Stock::kNullPen));
  plat::polygon(gP.dc,
                std::span<const plat::Point>(gP.points.data(), std::min<size_t>(static_cast<size_t>(n), gP.points.size())));
  Use(oldBrush);
  Use(oldPen);
  plat::deleteObject(brush);
  if (pen != 0) plat::deleteObject(pen);
}

void YYPrnPoint(int32_t x, int32_t y) {
  if (gP.dc == 0) return;
  StartPendingSheet();
  // A point is a square of side lineWidth + 1, e.g. width 4 covers x-2 to x+2. Width 0 gives one
  // pixel.
  const int32_t w = gP.lineWidth, h = w / 2;
  const plat::HBrush brush = plat::createSolidBrush(CurrentColour());
  const plat::GdiObj oldPen = Use(plat::getStockObject(plat::Stock::kNullPen));
  const plat::GdiObj oldBrush = Use(brush);
  plat::rectangle(gP.dc, x - h, y - h, x - h + w + 1, y - h + w + 1);
  Use(oldBrush);
  Use(oldPen);
  plat::deleteObject(brush);
}

void YYPrnText(int32_t x1, int32_t y1, int32_t x3, int32_t y3, int32_t justification, int32_t opaque,
               std::string_view text, int32_t length) {
  if (gP.dc == 0) return;
  StartPendingSheet();
  // A negative length shows nothing; a length past the text shows all of it.
  const std::string_view shown = text.substr(0, std::min<size_t>(text.size(), static_cast<size_t>(std::max(length, 0))));
  const plat::ColorRef oldText = plat::setTextColor(gP.dc, CurrentColour());
  // Opaque text is boxed in the previous colour.
  const plat::ColorRef oldBk = plat::setBkColor(gP.dc, gP.previous);
  const int oldMode = plat::setBkMode(gP.dc, opaque != 0 ? plat::kOpaque : plat::kTransparent);
  const unsigned oldAlign = plat::getTextAlign(gP.dc);
  // Justification 0 anchors the left end at x1, 1 centres on the midpoint, 2 anchors the right end
  // at x3; other values draw nothing.
  switch (justification) {
    case 0:
      plat::setTextAlign(gP.dc, plat::kTaBaseline | plat::kTaLeft);
      plat::textOut(gP.dc, x1, y1, shown);
      break;
    case 1:
      plat::setTextAlign(gP.dc, plat::kTaBaseline | plat::kTaCenter);
      plat::textOut(gP.dc, (x1 + x3) / 2, (y1 + y3) / 2, shown);
      break;
    case 2:
      plat::setTextAlign(gP.dc, plat::kTaBaseline | plat::kTaRight);
      plat::textOut(gP.dc, x3, y3, shown);
      break;
    default: break;
  }
  // The context's text settings are put back in reverse order.
  plat::setTextAlign(gP.dc, oldAlign);
  plat::setBkMode(gP.dc, oldMode);
  plat::setBkColor(gP.dc, oldBk);
  plat::setTextColor(gP.dc, oldText);
}

void YYPrnFont(int32_t width, int32_t& height, int32_t& ascent, int32_t angle, int32_t face, int32_t style,
               std::string_view faceName) {
  // The old font is deselected before it is deleted.
  if (gP.font != 0) {
    if (gP.dc != 0) plat::selectObject(gP.dc, gP.fontReplaced);
    plat::deleteObject(gP.font);
    gP.font = 0;
  }
  plat::LogFont lf;
  // A negative height asks for the character height rather than the cell height.
  lf.height = -height;
  lf.width = width;
  // Style bit 1 is bold (weight 700), bit 2 italic, bit 4 underline.
  lf.weight = (style & 1) != 0 ? 700 : 400;
  lf.italic = (style & 2) != 0;
  lf.underline = (style & 4) != 0;
  int family = plat::kFamilyDontCare;
  // Face 0 uses the user's font name, 1 to 3 fixed families, and any other value the symbol font.
  switch (face) {
    case 0:
      lf.faceName = std::string(faceName);
      lf.charSet = plat::kDefaultCharSet;
      break;
    case 1:
      lf.faceName = "Courier New";
      family = plat::kFamilyModern;
      break;
    case 2:
      lf.faceName = "Arial";
      family = plat::kFamilySwiss;
      break;
    case 3:
      lf.faceName = "Times New Roman";
      family = plat::kFamilyRoman;
      break;
    default:
      lf.faceName = "Symbol";
      family = plat::kFamilyRoman;
      lf.charSet = plat::kSymbolCharSet;
      break;
  }
  lf.pitchAndFamily = family | plat::kVariablePitch;
  // The metrics come from the upright font; the font drawn with is made
  // again with the cell height as its character height, turned.
  plat::TextMetrics tm;
  // When there is no context or the font was not made, tm keeps its defaults, and height and
  // ascent come from them.
  const plat::HFont upright = plat::createFont(lf);
  if (gP.dc != 0 && upright != 0) {
    const plat::GdiObj old = plat::selectObject(gP.dc, upright);
    plat::getTextMetrics(gP.dc, tm);
    plat::selectObject(gP.dc, old);
  }
  plat::deleteObject(upright);
  height = tm.height;
  ascent = tm.ascent;
  lf.height = -tm.height;
  // The angle in degrees becomes escapement and orientation in tenths of a degree.
  lf.escapement = lf.orientation = angle * 10;
  gP.font = plat::createFont(lf);
  if (gP.dc != 0 && gP.font != 0) gP.fontReplaced = plat::selectObject(gP.dc, gP.font);
}

void YYPrnTextWidth(std::string_view text, int32_t length, int32_t& width) {
  width = 0;
  if (gP.dc == 0) return;
  plat::Size extent;
  // The count is clamped as in YYPrnText; without a context, or when the measure fails, the width
  // stays 0.
  const size_t n = std::min<size_t>(text.size(), static_cast<size_t>(std::max(length, 0)));
  if (plat::getTextExtent(gP.dc, text.substr(0, n), extent)) width = extent.cx;
}

void YYPrnClip(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  if (gP.dc == 0) return;
  if (gP.clip != 0) plat::deleteObject(gP.clip);
  // Regions are in device pixels: logical minus the window origin.
  gP.clip = plat::createRectRgn(left - gP.originX, top - gP.originY, right - gP.originX, bottom - gP.originY);
  plat::selectClipRgn(gP.dc, gP.clip);
}

void YYPrnLineStyle(int32_t style) {
  // The new dash style is derived from the style number together with the old dash style.
  gP.dashStyle = YYDashStyleOfLineStyle(style, gP.dashStyle);
  gP.lineStyle = style;
}

void YYPrnLineWidth(int32_t width) {
  gP.lineWidth = width;
  // A width change rescales the dash patterns.
  YYPrnDashScale();
}

void YYPrnPen() {
  if (gP.dc == 0) return;
  // The selected pen is reused while colour, style number and width match; the -1 values at a
  // document's start force a new one.
  if (gP.penColour == static_cast<int64_t>(gP.current) && gP.penStyleNumber == gP.lineStyle &&
      gP.penWidth == gP.lineWidth)
    return;
  if (gP.penHandle != 0) {
    plat::selectObject(gP.dc, gP.penReplaced);
    plat::deleteObject(gP.penHandle);
    gP.penHandle = 0;
  }
  const int32_t number = gP.lineStyle;
  // On the NT family, style numbers 1 to 7 with a non-solid dash get a user dash pen built from
  // gP.dashes.
  if (NtFamily() && gP.dashStyle != plat::kPenSolid && number >= 1 && number <= 7)
    gP.penHandle = YYUserDashPen(gP.dashes, number, gP.lineWidth, gP.current);
  else
    gP.penHandle = plat::createPen(gP.dashStyle, gP.lineWidth, gP.current);
  gP.penReplaced = plat::selectObject(gP.dc, gP.penHandle);
  gP.penColour = gP.current;
  gP.penStyleNumber = number;
  gP.penWidth = gP.lineWidth;
}

void YYPrnDashScale() {
  if (NtFamily()) YYScaleDashPatterns(gP.dashResolution, gP.lineWidth, gP.dashes);
}

void YYPrnColourInvert(int32_t& red, int32_t& green, int32_t& blue) { YYInvertColourByOption(red, green, blue); }

void YYPrnSetPixel(int32_t x, int32_t y, int32_t colour) {
  // Only the low 24 bits of the colour are used.
  if (gP.dc != 0) plat::setPixel(gP.dc, x, y, static_cast<plat::ColorRef>(colour) & 0x00FFFFFFu);
}

void YYPrnGradientTriangles(const int32_t* x, const int32_t* y, const int32_t* colour, const int32_t* triangles,
                            int32_t n, int32_t count, int32_t& failed) {
  failed = YYGradientTrianglesOn(gP.dc, x, y, colour, triangles, n, count) ? 0 : 1;
}

void YYWatchPrintSystem() {
  const plat::Hwnd frame = WindowTables().Frame[0];
  // The timer is started only when the main window exists and the print system is still asking.
  if (frame && plat::printSystemState() == plat::PrintSystemState::kAsking)
    plat::setTimer(frame, kPrintSystemTimer, kPrintSystemWatchMs, WatchPrintSystem);
}

plat::Hdc PrintManagerDc() { return gP.dc; }
plat::HRgn PrintManagerClip() { return gP.clip; }

void ResetPrintManagerDriver() {
  if (gP.dc != 0) {
    // Pen and font are deselected before the context is deleted.
    if (gP.penHandle != 0) plat::selectObject(gP.dc, gP.penReplaced);
    if (gP.font != 0) plat::selectObject(gP.dc, gP.fontReplaced);
    plat::deleteDc(gP.dc);
  }
  if (gP.penHandle != 0) plat::deleteObject(gP.penHandle);
  if (gP.font != 0) plat::deleteObject(gP.font);
  if (gP.clip != 0) plat::deleteObject(gP.clip);
  // Defaults return, including queryError ENODEV, so a new job needs a new query. The watched
  // queue name and the notice callback are kept.
  gP = PrinterDriverState{};
  gOut.clear();
  gLast = QueuePrint{};
}

std::string& PrintQueueWatched() { return gQueueWatched; }

// Read through PrintNumbered, so the named flag reflects the prints still out.
QueuePrint LastQueuePrint() { return PrintNumbered(gLast.number, gLast.queue); }

void YYPrintQueueNotice(PrintQueueNotice notice) { gQueueNotice = notice; }

PrintQueueBox PrintQueueBoxOf(const plat::QueueOutcome& o, bool named) {
  using Q = plat::QueueOutcome;
  // A named print is "print N"; otherwise "the page".
  const std::string print = named ? "print " + std::to_string(o.print) : "the page";
  const std::string queue = plat::queueNameShown(o.queue);
  // lp's words line by line as the box breaks its lines.
  std::string words = o.words;
  // CR is the box's line break; TellQueueOutcome turns it back into newlines for stderr.
  std::replace(words.begin(), words.end(), '\n', '\r');
  switch (o.kind) {
    case Q::kRefused:
      // A signal is named in place of the exit status; when lp said nothing, the text says so.
      return {"Not Printed", "The printer " + queue + " refused " + print + ":\r" +
                                 (o.signal != 0 ? "lp was ended by signal " + std::to_string(o.signal)
                                                : "lp ended with status " + std::to_string(o.status)) +
                                 (words.empty() ? std::string(" and said nothing") : ":\r" + words)};
    case Q::kNotStarted:
      // Capitalised for the start of the sentence, e.g. "the page" becomes "The page".
      return {"Not Printed", static_cast<char>(std::toupper(print[0])) + print.substr(1) +
                                 " could not be handed to the printer " + queue +
                                 ":\rlp could not be started: " + std::strerror(o.error)};
    case Q::kNoAnswer:
      return {"Printer Not Answering", "The printer " + queue + " did not answer within " +
                                           std::to_string(o.seconds) + " s:\rlp still has " + print +
                                           " and may yet print it."};
    case Q::kTaken:
    // A taken page or no outcome gives an empty box.
    case Q::kNone: break;
  }
  return {};
}
