// Hardcopy driver 10: the page drawn on the system printer, one print job
// per hardcopy and one sheet per end of page. Its back end (the YYPrn
// routines) calls the platform's printer context one to one: the driver
// maps page units to printer pixels by truncation, and the back end holds
// the context, its pen, font and clip region.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/gdi/Gdi.h"
#include "platform/print/Printer.h"

void XXWIN(int32_t op);

// ---- back end, in printer pixels --------------------------------------------

// Opens the print job and its first sheet (when no job is open yet) on the
// selected printer; out: the printer's colour count, and failed with the
// system's error number.
void YYPrnStartDoc(int32_t landscape, int32_t copies, std::string_view document, int32_t& colours,
                   int32_t& failed, int32_t& error);
void YYPrnStartPage();
void YYPrnEndPage();
// Ends the print job; false when the finished job could not be delivered.
// With `watched` a job for a print queue may be left to the queue's lp,
// its outcome told from the event loop when lp ends (see below).
bool YYPrnEndDoc(bool watched = false);
void YYPrnSetColour(int32_t red, int32_t green, int32_t blue);
void YYPrnLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void YYPrnPolyline(int32_t n);
void YYPrnEllipse(int32_t x, int32_t y, int32_t rx, int32_t ry, int32_t fillStyle);
void YYPrnRectangle(int32_t left, int32_t top, int32_t right, int32_t bottom);
void YYPrnPie(int32_t x, int32_t y, int32_t rx, int32_t ry, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void YYPrnArc(int32_t x, int32_t y, int32_t rx, int32_t ry, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
              int32_t hatchDensity);
void YYPrnPolygon(int32_t n, int32_t outline);
void YYPrnPoint(int32_t x, int32_t y);
void YYPrnText(int32_t x1, int32_t y1, int32_t x3, int32_t y3, int32_t justification, int32_t opaque,
               std::string_view text, int32_t length);
// Creates the printer font; height comes back as the cell height.
void YYPrnFont(int32_t width, int32_t& height, int32_t& ascent, int32_t angle, int32_t face, int32_t style,
               std::string_view faceName);
void YYPrnTextWidth(std::string_view text, int32_t length, int32_t& width);
void YYPrnClip(int32_t left, int32_t top, int32_t right, int32_t bottom);
void YYPrnLineStyle(int32_t style);
void YYPrnLineWidth(int32_t width);
void YYPrnPen();
void YYPrnDashScale();
void YYPrnColourInvert(int32_t& red, int32_t& green, int32_t& blue);
void YYPrnSetPixel(int32_t x, int32_t y, int32_t colour);
void YYPrnGradientTriangles(const int32_t* x, const int32_t* y, const int32_t* colour, const int32_t* triangles,
                            int32_t n, int32_t count, int32_t& failed);

// The printer context of the open job (0 when none), for images drawn on it.
plat::Hdc PrintManagerDc();
// The driver's clip region of that context (0 when none).
plat::HRgn PrintManagerClip();
// Forgets the driver's job and objects (start-up and tests).
void ResetPrintManagerDriver();

// ---- print queues ---------------------------------------------------------------
//
// A page for a print queue is handed to the queue's lp. Where the platform
// runs on a desktop the program goes on meanwhile: the main window's frame
// carries a timer that looks at lp about ten times a second, and its outcome
// is told when lp ends (a refusal in a box naming the queue with lp's status
// and words). Elsewhere the driver waits for lp at the end of the job and
// tells the outcome then. An lp that has not ended within its time is told
// as not answering (a box and the application's notice); a watched one is
// watched on, and its end is told when it comes, the page taken or refused
// after all.

// The queue of the last print whose outcome is still to come (watched);
// the application clears it before a print.
std::string& PrintQueueWatched();
// A print handed to a queue's lp as its messages speak of it: its queue,
// and its number in the run (prints are counted in the order they are
// made, whatever their printer), which they name where it is `named`:
// where another print was out beside it (handed to lp, its end not yet
// told), so that no message leaves it unclear which print it means.
struct QueuePrint {
  std::string queue;
  int number = 0;
  bool named = false;
};
// The last print handed to a queue's lp, as its messages speak of it now.
QueuePrint LastQueuePrint();
// What the application is told of a watched job when lp's outcome comes,
// and of any job whose lp did not end within its time.
enum class PrintQueueNews {
  kTaken,        // lp took the page
  kNotPrinted,   // lp refused it (a box has said why)
  kStillWithLp,  // lp did not end within its time and runs on with the page (a box has said so)
};
using PrintQueueNotice = void (*)(const QueuePrint& print, PrintQueueNews news);
void YYPrintQueueNotice(PrintQueueNotice notice);
// The box text of a queue's outcome that is no success, with its caption;
// the print named by its number where `named`.
struct PrintQueueBox {
  std::string caption;
  std::string text;
};
PrintQueueBox PrintQueueBoxOf(const plat::QueueOutcome& outcome, bool named = false);

// ---- the print system ------------------------------------------------------------
//
// The print system's answers (its queues, its default queue, their paper)
// come in beside the program: while they are out, the main window's frame
// carries a timer that takes them about ten times a second, so that the
// default printer follows them and an lpstat whose time has run out is
// ended in its time. Started with the frame (and whenever asking begins
// anew), ended once every answer is in.
void YYWatchPrintSystem();
