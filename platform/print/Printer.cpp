#include "platform/print/Printer.h"

#include <cairo-pdf.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <map>
#include <optional>
#include <string_view>
#include <thread>
#include <utility>

#include "platform/dlg/CommonDialogs.h"
#include "platform/gdi/GdiInternal.h"
#include "platform/os/Os.h"
#include "platform/print/PdfRender.h"
#include "platform/print/PrintSystem.h"
#include "platform/print/ShownText.h"
#include "platform/win/Backend.h"

namespace plat {
namespace {

struct Catalogue {
  bool loaded = false;
  // The print system's questions (none for a list a test set).
  std::unique_ptr<print::PrintSystemAsk> ask;
  bool withFilePrinter = true;
  bool withRecorder = false;
  std::vector<PrinterInfo> added;  // the tests' own, kept whatever the answers
  std::vector<PrinterInfo> printers;
  std::string defaultName;
  PrintSystemState state = PrintSystemState::kAnswered;
  bool notWhole = false;  // the asking can no longer end whole (print::AnsweredCatalogue)
  unsigned changes = 0;
  std::string filePath;  // empty: the automatic names
  PaperQuestion paperQuestion;  // a test's; none: the CUPS server's answers
  std::vector<std::vector<DrawCall>> recorded;
  std::string recordedName;
  std::string lastError;
  int lastErrno = 0;         // the system's error of the last failure, 0 when it had none
  std::string lastTarget;    // where the last document went, or was to go
  std::string lastFile;      // the file the last finished document was written to
  std::string lastQueue;     // the queue the last finished document was handed to
  QueueOutcome lastOutcome;  // of the last queue job waited for
  std::string lastWatched;   // the queue of the last job handed over under watch
  int watchable = -1;        // queueJobsWatchable() as a test sets it
};

Catalogue& cat() {
  static Catalogue c;
  return c;
}

PrinterInfo filePrinter() {
  PrinterInfo p;
  p.name = kFilePrinterName;
  p.filePrinter = true;
  return p;
}

PrinterInfo recordingPrinter() {
  PrinterInfo p;
  p.name = kRecordingPrinterName;
  p.recording = true;
  p.dpi = 300;
  return p;
}

// Sheets of the paper codes, upright, in hundredths of a millimetre.
PrinterMedia paperMedia(int paper) {
  PrinterMedia m;
  if (paper == kPaperLetter) {
    m.width = 21590;
    m.length = 27940;
  } else {
    m.width = 21000;
    m.length = 29700;
  }
  return m;
}

PrinterMedia jobMedia(const PrinterInfo& p, const PrintSettings& s);

// The page set-up's settings of a printer as it starts out.
void settingsOf(const PrinterInfo& info, PrinterSettings& p) {
  p = PrinterSettings{};
  p.device = info.name;
  p.driver = info.filePrinter ? "PDF file" : info.recording ? "recording" : "CUPS";
  p.port = info.filePrinter ? filePrinterOutput() : info.recording ? "none" : "lp";
  p.paperSize = info.paper;
  const PrinterMedia m = jobMedia(info, PrintSettings{});
  p.paperWidth = (m.width + 5) / 10;
  p.paperLength = (m.length + 5) / 10;
  p.printQuality = info.dpi;
  p.yResolution = info.dpi;
  p.color = info.colour ? 2 : 1;
  p.colours = info.colour ? 16777216 : 2;
}

bool listed(const std::string& name, PrinterInfo& out) {
  for (const PrinterInfo& p : cat().printers) {
    if (p.name == name) {
      out = p;
      return true;
    }
  }
  return false;
}

// The default printer as the page set-up starts from it: following the
// default while the print system has not given its answers.
void publish() {
  PrinterInfo info;
  if (!listed(cat().defaultName, info)) {
    clearDefaultPrinter();
    return;
  }
  PrinterSettings p;
  settingsOf(info, p);
  p.followsDefault = cat().ask != nullptr && cat().state != PrintSystemState::kAnswered;
  setDefaultPrinter(p);
}

// The list and its default as the answers so far make them, published to
// the page set-up.
void rebuild() {
  Catalogue& c = cat();
  c.printers.clear();
  if (c.withFilePrinter) c.printers.push_back(filePrinter());
  if (c.withRecorder) c.printers.push_back(recordingPrinter());
  std::string queueDefault;
  c.state = PrintSystemState::kAnswered;
  c.notWhole = false;
  if (c.ask) {
    const print::AnsweredCatalogue answered = print::catalogueOf(c.ask->answers());
    c.printers.insert(c.printers.end(), answered.queues.begin(), answered.queues.end());
    queueDefault = answered.defaultName;
    c.state = answered.state;
    c.notWhole = answered.notWhole;
  }
  c.printers.insert(c.printers.end(), c.added.begin(), c.added.end());
  c.defaultName = !queueDefault.empty() ? queueDefault : c.printers.empty() ? std::string() : c.printers.front().name;
  for (PrinterInfo& p : c.printers) p.isDefault = p.name == c.defaultName;
  ++c.changes;
  publish();
}

// The asking started at the first look at the catalogue, which then holds
// what is known before any answer. Answers are taken only by
// takePrintSystemAnswers().
void startAsking() {
  Catalogue& c = cat();
  if (c.loaded) return;
  c.loaded = true;
  c.ask = std::make_unique<print::PrintSystemAsk>(c.paperQuestion);
  rebuild();
}

// ------------------------------------------------------------------- jobs

// The copy of a document spooled for a queue: held from its making until
// lp has ended (see CreateOwnTemporary), its bytes written straight into
// the held file in blocks.
struct Spool {
  std::string path;
  int fd = -1;
  std::string pending;  // bytes not yet written
  int error = 0;        // the first failure
};
constexpr size_t kSpoolBlock = 1 << 16;

cairo_status_t writeSpool(void* closure, const unsigned char* data, unsigned int length) {
  auto* s = static_cast<Spool*>(closure);
  if (s->error == 0) {
    s->pending.append(reinterpret_cast<const char*>(data), length);
    if (s->pending.size() >= kSpoolBlock) {
      s->error = WriteAll(s->fd, s->pending);
      s->pending.clear();
    }
  }
  return s->error == 0 ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
}

int flushSpool(Spool& s) {
  if (s.error == 0 && !s.pending.empty()) s.error = WriteAll(s.fd, s.pending);
  s.pending.clear();
  return s.error;
}

// The copy goes: its name first, then the hold.
void dropSpool(Spool& s) {
  if (!s.path.empty()) ::unlink(s.path.c_str());
  if (s.fd >= 0) ::close(s.fd);
  s = Spool{};
}

struct Job {
  PrinterInfo printer;
  PrintSettings settings;
  std::string output;  // the file printer's output chosen with the context
  detail::DeviceGeometry geometry;
  bool docOpen = false;
  bool pageOpen = false;
  std::string docName;
  int number = 0;  // the document's in the run (lastDocumentNumber)
  std::string finalPath;
  Spool spool;              // the copy spooled for a queue
  WholeFileWriter outputFile;  // the file printer's file
  cairo_surface_t* surface = nullptr;
  double widthPt = 0;  // the paper, exactly
  double heightPt = 0;
  int pages = 0;
  std::vector<std::vector<DrawCall>> recorded;
  std::unique_ptr<print::FontFaces> faces;
};

int& documentsStarted() {
  static int started = 0;
  return started;
}

std::map<Hdc, Job>& jobs() {
  static std::map<Hdc, Job> j;
  return j;
}

Job* jobOf(Hdc dc) {
  auto it = jobs().find(dc);
  return it == jobs().end() || !detail::dcRec(dc) ? nullptr : &it->second;
}

// A file's name as the user is told it: made absolute, so that it names
// the file wherever the user reads it.
std::string wholePath(const std::string& path) {
  std::error_code ec;
  const std::filesystem::path whole = std::filesystem::absolute(path, ec);
  return ec ? path : whole.string();
}

int fail(const std::string& why, int error = 0) {
  cat().lastError = why;
  cat().lastErrno = error;
  return -1;
}

void dropDocument(Job& j) {
  if (j.surface) {
    cairo_surface_finish(j.surface);
    cairo_surface_destroy(j.surface);
    j.surface = nullptr;
  }
  j.faces.reset();
  WholeFileAbandon(j.outputFile);
  dropSpool(j.spool);
  j.docOpen = false;
  j.pageOpen = false;
  j.pages = 0;
  j.recorded.clear();
}

void onDelete(Hdc dc) {
  auto it = jobs().find(dc);
  if (it == jobs().end()) return;
  dropDocument(it->second);
  jobs().erase(it);
}

// The sheet a job prints on, upright: the paper asked for (keeping the
// printer's unprintable edges), else the printer's own sheet.
PrinterMedia jobMedia(const PrinterInfo& p, const PrintSettings& s) {
  PrinterMedia m = p.media;
  if (m.width <= 0 || m.length <= 0 || (s.paper != 0 && s.paper != p.paper)) {
    const PrinterMedia sheet = paperMedia(s.paper != 0 ? s.paper : p.paper);
    m.width = sheet.width;
    m.length = sheet.length;
  }
  return m;
}

// The sheet as the job sees it: turned for landscape (the upright sheet's
// left edge becomes the top, its bottom edge the left).
PrinterMedia turned(const PrinterMedia& m, int orientation) {
  if (orientation != kLandscape) return m;
  return {m.length, m.width, m.bottom, m.left, m.top, m.right};
}

int toPixels(int hundredthsMm, int dpi) {
  return static_cast<int>(std::lround(hundredthsMm / 2540.0 * dpi));
}

detail::DeviceGeometry geometryFor(const PrinterInfo& p, const PrintSettings& s) {
  const PrinterMedia m = turned(jobMedia(p, s), s.orientation);
  detail::DeviceGeometry g;
  g.dpiX = g.dpiY = p.dpi;
  g.physicalWidth = toPixels(m.width, p.dpi);
  g.physicalHeight = toPixels(m.length, p.dpi);
  g.offsetX = toPixels(m.left, p.dpi);
  g.offsetY = toPixels(m.top, p.dpi);
  g.width = g.physicalWidth - g.offsetX - toPixels(m.right, p.dpi);
  g.height = g.physicalHeight - g.offsetY - toPixels(m.bottom, p.dpi);
  g.bitsPixel = p.colour ? 24 : 1;
  // A colour printer has more than 256 colours, which the device
  // capabilities tell as -1, as the display's do.
  g.numColors = p.colour ? -1 : 2;
  g.technology = kTechRasterPrinter;
  return g;
}

// The first automatic name that no file of the current directory has.
std::string freeAutomaticName() {
  for (int n = 1; n < 1000000; ++n) {
    std::string name = "quillon-print-" + std::to_string(n) + ".pdf";
    if (!PathExists(name)) return name;
  }
  return "quillon-print.pdf";
}

// Puts the finished document in place. An automatic name never replaces
// a file: when one appeared meanwhile, the next free name is taken.
int keepDocument(WholeFileWriter& w, std::string& to) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    const int err = WholeFileCommit(w);
    if (err != EEXIST || !w.noReplace) return err;
    to = freeAutomaticName();
    w.target = to;
  }
  WholeFileAbandon(w);
  return EEXIST;
}

// The PDF goes into its whole-file writer: the file printer's file, or
// the copy spooled for a queue.
cairo_status_t writeOutput(void* closure, const unsigned char* data, unsigned int length) {
  auto* w = static_cast<WholeFileWriter*>(closure);
  return WholeFileWrite(*w, std::string_view(reinterpret_cast<const char*>(data), length)) == 0
             ? CAIRO_STATUS_SUCCESS
             : CAIRO_STATUS_WRITE_ERROR;
}

// ------------------------------------------------------------- queue jobs

using Clock = std::chrono::steady_clock;

// Where a job handed to lp stands. Each state has one meaning; a job's
// outcome is told once per state it reaches (a no-answer on entering
// kOverdue, lp's end on entering kEnded).
enum class LpState {
  kRunning,  // lp runs within its time
  kOverdue,  // lp runs past its time: told as not answering, its end still to be told
  kEnded,    // lp has ended, its outcome taken and its copy gone
};

// A job handed to lp: its copy, held by lp too until lp ends.
struct QueueJob {
  QueueOutcome about;   // the queue and the document
  Spool spool;
  WatchedProcess lp;
  Clock::time_point deadline;
  LpState state = LpState::kRunning;
};

std::vector<QueueJob>& queueJobs() {
  static std::vector<QueueJob> q;
  return q;
}

}  // namespace

// The time lp has: kQueueSeconds, or what the environment gives for tests.
int queueJobSeconds() {
  std::string given;
  if (EnvGet("QUILLON_TEST_QUEUE_SECONDS", given)) {
    char* end = nullptr;
    const long v = std::strtol(given.c_str(), &end, 10);
    if (end != given.c_str() && *end == '\0' && v >= 1 && v <= 3600) return static_cast<int>(v);
  }
  return kQueueSeconds;
}

namespace {

// Hands the finished copy to lp, which holds it from then on too.
QueueJob handToLp(Job& j) {
  QueueJob q;
  q.about.queue = j.printer.name;
  q.about.document = j.docName;
  q.about.print = j.number;
  q.about.seconds = queueJobSeconds();
  q.spool = std::move(j.spool);
  j.spool = Spool{};
  const std::vector<std::string> argv = {"lp", "-d", j.printer.name, "-n",
                                         std::to_string(std::clamp(j.settings.copies, 1, 999)), "-t",
                                         j.docName.empty() ? std::string("Quillon") : j.docName, "--",
                                         q.spool.path};
  q.deadline = Clock::now() + std::chrono::seconds(q.about.seconds);
  if (const int err = SpawnWatched(argv, {q.spool.fd}, q.lp, print::kLpWordsRead + 1); err != 0) {
    q.about.kind = QueueOutcome::kNotStarted;
    q.about.error = err;
    dropSpool(q.spool);
  }
  return q;
}

// Looks at a job, waiting at most `waitMs` for its lp to end (never past
// its time while it runs within it). lp's end is told whenever it comes,
// also after a no-answer: the copy goes then. A job whose time runs out is
// told as not answering and left to run. Its outcome when there is one to
// tell (kNone otherwise).
QueueOutcome checkJob(QueueJob& q, int waitMs) {
  QueueOutcome o = q.about;
  o.kind = QueueOutcome::kNone;
  if (q.state == LpState::kEnded) return o;
  int wait = 0;
  if (q.state == LpState::kRunning) {
    // (rounded up: a wait to the deadline ends at it or after it)
    const int64_t left = std::chrono::ceil<std::chrono::milliseconds>(q.deadline - Clock::now()).count();
    wait = static_cast<int>(std::clamp<int64_t>(std::min<int64_t>(left, waitMs), 0, INT32_MAX));
  }
  if (ProcessEnded(q.lp, wait)) {
    const SpawnOutcome& ended = q.lp.outcome;
    o.status = ended.exitStatus;
    o.signal = ended.signal;
    o.words = print::shownLpWords(ProcessOutput(q.lp, print::kLpWordsRead + 1));
    o.kind = ended.exitStatus == 0 && ended.signal == 0 ? QueueOutcome::kTaken : QueueOutcome::kRefused;
    ProcessForget(q.lp);
    dropSpool(q.spool);
    q.state = LpState::kEnded;
  } else if (q.state == LpState::kRunning && Clock::now() >= q.deadline) {
    o.kind = QueueOutcome::kNoAnswer;
    q.state = LpState::kOverdue;
  }
  return o;
}

bool jobEnded(const QueueJob& q) { return q.state == LpState::kEnded; }

// endDoc's result for a job's outcome, which it keeps.
int endedAs(const QueueOutcome& o) {
  cat().lastOutcome = o;
  switch (o.kind) {
    case QueueOutcome::kTaken: cat().lastQueue = o.queue; return 1;
    case QueueOutcome::kRefused:
      return fail("lp refused the job (" +
                  (o.signal != 0 ? "ended by signal " + std::to_string(o.signal)
                                 : "status " + std::to_string(o.status)) +
                  ")" + (o.words.empty() ? std::string() : ": " + o.words));
    case QueueOutcome::kNotStarted:
      return fail("lp cannot be started: " + std::string(std::strerror(o.error)), o.error);
    case QueueOutcome::kNoAnswer:
      return fail("lp did not end within " + std::to_string(o.seconds) + " s");
    case QueueOutcome::kNone: break;
  }
  return 1;
}

// Sends the finished PDF to a CUPS queue: waits for lp, or leaves it
// watched.
int submit(Job& j, bool watched) {
  QueueJob q = handToLp(j);
  if (q.about.kind == QueueOutcome::kNotStarted) return endedAs(q.about);
  if (watched && queueJobsWatchable()) {
    cat().lastWatched = q.about.queue;
    queueJobs().push_back(std::move(q));
    return 1;
  }
  const QueueOutcome o = checkJob(q, std::numeric_limits<int>::max());
  // One that did not answer runs on with its copy, its end still to be
  // told (takeQueueOutcomes).
  if (!jobEnded(q)) queueJobs().push_back(std::move(q));
  return endedAs(o);
}

}  // namespace

bool takePrintSystemAnswers(int waitMs) {
  startAsking();
  Catalogue& c = cat();
  if (!c.ask || c.ask->over() || !c.ask->poll(waitMs)) return false;
  rebuild();
  return true;
}

std::vector<PrinterInfo> printerList() {
  startAsking();
  return cat().printers;
}

void refreshPrinters() {
  Catalogue& c = cat();
  c.ask.reset();
  c.loaded = false;
  startAsking();
}

std::vector<PrinterInfo> printerListForDialog() {
  // (the answers that have come are looked at first: an asking that can no
  // longer end whole is asked again at once, also while a queue's paper is
  // still out)
  takePrintSystemAnswers();
  if (cat().ask && cat().notWhole) refreshPrinters();
  return cat().printers;
}

PrintSystemState printSystemState() {
  startAsking();
  return cat().state;
}

unsigned printersChanged() {
  startAsking();
  return cat().changes;
}

bool printersKnownFor(const std::string& device) {
  startAsking();
  const Catalogue& c = cat();
  if (!c.ask || c.ask->over()) return true;
  if (!device.empty()) {
    for (const PrinterInfo& p : c.printers)
      if (p.name == device && (p.filePrinter || p.recording)) return true;
  }
  return print::answersEnoughFor(c.ask->answers(), device);
}

void waitForPrinters(const std::string& device) {
  // (every question ends by its own time: the wait with it)
  while (!printersKnownFor(device)) takePrintSystemAnswers(10);
}

void leavePrintSystem() {
  if (cat().ask) cat().ask->leave();
}

PrinterMedia paperSheet(int paper) { return paperMedia(paper); }

bool printerSettingsFor(const std::string& name, PrinterSettings& p) {
  PrinterInfo info;
  if (!findPrinter(name, info)) return false;
  settingsOf(info, p);
  return true;
}

void publishDefaultPrinter() {
  startAsking();
  publish();
}

std::string defaultPrinterName() {
  startAsking();
  return cat().defaultName;
}

bool findPrinter(const std::string& name, PrinterInfo& out) {
  startAsking();
  return listed(name, out);
}

Hdc createPrinterDc(const std::string& printer, const PrintSettings& settings) {
  PrinterInfo info;
  if (!findPrinter(printer, info)) return 0;
  Job job;
  job.printer = info;
  job.settings = settings;
  job.settings.copies = std::clamp(settings.copies, 1, 999);
  if (job.settings.orientation != kLandscape) job.settings.orientation = kPortrait;
  job.geometry = geometryFor(info, job.settings);
  const PrinterMedia m = turned(jobMedia(info, job.settings), job.settings.orientation);
  job.widthPt = m.width / 2540.0 * 72.0;
  job.heightPt = m.length / 2540.0 * 72.0;
  Hdc dc = detail::createDeviceDc(job.geometry);
  if (!dc) return 0;
  detail::dcRec(dc)->onDelete = onDelete;
  jobs()[dc] = std::move(job);
  return dc;
}

Hdc createPrinterDc(const PrinterSettings& settings) {
  PrintSettings s;
  s.orientation = settings.orientation == kLandscape ? kLandscape : kPortrait;
  s.copies = settings.copies;
  s.paper = settings.paperSize == kPaperLetter ? kPaperLetter : settings.paperSize == kPaperA4 ? kPaperA4 : 0;
  const Hdc dc = createPrinterDc(settings.device, s);
  // An automatic name in the port is the file printer's usual output as it
  // was shown: the output is taken when the document starts (the set path,
  // else the first free automatic name then).
  if (Job* j = jobOf(dc); j != nullptr && j->printer.filePrinter && !isAutomaticPrintName(settings.port))
    j->output = settings.port;
  return dc;
}

int startDoc(Hdc dc, const std::string& docName, const std::string& output) {
  Job* j = jobOf(dc);
  if (!j) return fail("not a printer context");
  if (j->docOpen) return fail("a document is already open");
  j->docName = docName;
  j->number = ++documentsStarted();
  j->pages = 0;
  j->recorded.clear();
  cat().lastTarget = j->printer.filePrinter ? std::string() : j->printer.name;
  cat().lastFile.clear();
  cat().lastQueue.clear();
  cat().lastOutcome = QueueOutcome{};
  cat().lastWatched.clear();
  if (j->printer.recording) {
    j->docOpen = true;
    return 1;
  }
  if (j->printer.filePrinter) {
    // A whole file: it replaces an old one of that name only once it is
    // complete, and is the user's file like any other they make. An
    // automatic name never replaces a file.
    j->finalPath = !output.empty() ? output : !j->output.empty() ? j->output : filePrinterOutput();
    cat().lastTarget = wholePath(j->finalPath);
    if (const int err = WholeFileBegin(j->outputFile, j->finalPath); err != 0)
      return fail("cannot create " + j->finalPath + ": " + FileErrorText(err), err);
    j->outputFile.noReplace = isAutomaticPrintName(j->finalPath);
  } else {
    // The copy spooled for the queue is the run's own temporary, private
    // to the user and held until lp has done with it; a write the system
    // refuses is told with the file and the system's reason, not as the
    // queue's.
    RemoveDeadTemporaries(TempDirectory());
    if (const int err = CreateOwnTemporary(TempDirectory(), "qpr", ".pdf", j->spool.path, j->spool.fd, 0600); err != 0) {
      cat().lastTarget = wholePath(TempDirectory());
      return fail("cannot create a temporary file in " + TempDirectory() + ": " + FileErrorText(err), err);
    }
  }
  j->surface = j->printer.filePrinter
                   ? cairo_pdf_surface_create_for_stream(writeOutput, &j->outputFile, j->widthPt, j->heightPt)
                   : cairo_pdf_surface_create_for_stream(writeSpool, &j->spool, j->widthPt, j->heightPt);
  if (cairo_surface_status(j->surface) != CAIRO_STATUS_SUCCESS) {
    const std::string why = cairo_status_to_string(cairo_surface_status(j->surface));
    dropDocument(*j);
    return fail("cannot start the PDF: " + why);
  }
  if (!docName.empty()) cairo_pdf_surface_set_metadata(j->surface, CAIRO_PDF_METADATA_TITLE, docName.c_str());
  cairo_pdf_surface_set_metadata(j->surface, CAIRO_PDF_METADATA_CREATOR, "Quillon");
  j->faces = std::make_unique<print::FontFaces>();
  print::releaseRendererAtExit();
  j->docOpen = true;
  return 1;
}

int startPage(Hdc dc) {
  Job* j = jobOf(dc);
  if (!j) return fail("not a printer context");
  if (!j->docOpen) return fail("no document is open");
  if (j->pageOpen) return fail("a page is already open");
  clearRecordedCalls(dc);  // what was drawn between pages goes nowhere
  j->pageOpen = true;
  return 1;
}

int endPage(Hdc dc) {
  Job* j = jobOf(dc);
  if (!j) return fail("not a printer context");
  if (!j->pageOpen) return fail("no page is open");
  const std::vector<DrawCall>& calls = *recordedCalls(dc);
  if (j->printer.recording) {
    j->recorded.push_back(calls);
  } else {
    cairo_t* cr = cairo_create(j->surface);
    const double sx = 72.0 / j->geometry.dpiX;
    const double sy = 72.0 / j->geometry.dpiY;
    cairo_scale(cr, sx, sy);
    cairo_translate(cr, j->geometry.offsetX, j->geometry.offsetY);
    print::renderCalls(cr, calls, *j->faces);
    cairo_show_page(cr);
    const cairo_status_t st = cairo_status(cr);
    cairo_destroy(cr);
    if (st != CAIRO_STATUS_SUCCESS) {
      j->pageOpen = false;
      return fail(std::string("page could not be drawn: ") + cairo_status_to_string(st));
    }
  }
  clearRecordedCalls(dc);
  j->pageOpen = false;
  ++j->pages;
  return 1;
}

int endDoc(Hdc dc, bool watched) {
  Job* j = jobOf(dc);
  if (!j) return fail("not a printer context");
  if (!j->docOpen) return fail("no document is open");
  if (j->pageOpen && endPage(dc) <= 0) {
    dropDocument(*j);
    return -1;
  }
  if (j->printer.recording) {
    cat().recorded = std::move(j->recorded);
    cat().recordedName = j->docName;
    dropDocument(*j);
    return 1;
  }
  cairo_surface_finish(j->surface);
  const cairo_status_t st = cairo_surface_status(j->surface);
  cairo_surface_destroy(j->surface);
  j->surface = nullptr;
  j->faces.reset();
  if (st != CAIRO_STATUS_SUCCESS) {
    // A write the file refused carries the system's reason.
    const int err = j->printer.filePrinter ? j->outputFile.error : j->spool.error;
    if (err != 0 && !j->printer.filePrinter) cat().lastTarget = wholePath(j->spool.path);
    dropDocument(*j);
    return fail(std::string("the PDF could not be written: ") +
                    (err != 0 ? FileErrorText(err) : cairo_status_to_string(st)),
                err);
  }
  int result = 1;
  if (j->pages == 0) {
    // nothing was printed: no file and no job
  } else if (j->printer.filePrinter) {
    if (const int err = keepDocument(j->outputFile, j->finalPath); err != 0)
      result = fail("cannot write " + j->finalPath + ": " + FileErrorText(err), err);
    cat().lastTarget = wholePath(j->finalPath);
    if (result > 0) cat().lastFile = cat().lastTarget;
  } else if (const int err = flushSpool(j->spool); err != 0) {
    cat().lastTarget = wholePath(j->spool.path);
    result = fail("cannot write " + j->spool.path + ": " + FileErrorText(err), err);
  } else {
    result = submit(*j, watched);
  }
  dropDocument(*j);
  return result;
}

int abortDoc(Hdc dc) {
  Job* j = jobOf(dc);
  if (!j) return fail("not a printer context");
  dropDocument(*j);
  return 1;
}

const QueueOutcome& lastQueueOutcome() { return cat().lastOutcome; }
const std::string& lastWatchedQueue() { return cat().lastWatched; }

bool queueJobsWatchable() { return cat().watchable >= 0 ? cat().watchable != 0 : displayBackendActive(); }

std::vector<QueueOutcome> takeQueueOutcomes(int waitMs) {
  std::vector<QueueOutcome> outcomes;
  auto& jobs = queueJobs();
  const auto until = Clock::now() + std::chrono::milliseconds(std::max(waitMs, 0));
  for (;;) {
    for (QueueJob& q : jobs)
      if (const QueueOutcome o = checkJob(q, 0); o.kind != QueueOutcome::kNone) outcomes.push_back(o);
    std::erase_if(jobs, jobEnded);
    const auto now = Clock::now();
    if (!outcomes.empty() || jobs.empty() || now >= until) return outcomes;
    std::this_thread::sleep_for(std::min<Clock::duration>(until - now, std::chrono::milliseconds(10)));
  }
}

size_t queueJobsRunning() { return queueJobs().size(); }

void leaveQueueJobs() {
  for (QueueJob& q : queueJobs()) {
    if (ProcessEnded(q.lp, 0)) {
      dropSpool(q.spool);
    } else if (q.spool.fd >= 0) {
      ::close(q.spool.fd);   // lp holds the copy on
    }
    ProcessForget(q.lp);
  }
  queueJobs().clear();
}

const std::string& lastPrintError() { return cat().lastError; }
int lastPrintErrno() { return cat().lastErrno; }
const std::string& lastPrintTarget() { return cat().lastTarget; }
const std::string& lastPrintedFile() { return cat().lastFile; }
const std::string& lastPrintedQueue() { return cat().lastQueue; }
int lastDocumentNumber() { return documentsStarted(); }

void setFilePrinterPath(const std::string& path) {
  cat().filePath = path;
  // The default printer's port shows the file printer's output.
  if (cat().loaded) publish();
}

std::string filePrinterOutput() { return cat().filePath.empty() ? freeAutomaticName() : cat().filePath; }

bool isAutomaticPrintName(const std::string& path) {
  const std::string head = "quillon-print-", tail = ".pdf";
  if (path.size() <= head.size() + tail.size() || path.rfind(head, 0) != 0 ||
      path.compare(path.size() - tail.size(), tail.size(), tail) != 0)
    return false;
  for (size_t i = head.size(); i < path.size() - tail.size(); ++i) {
    if (path[i] < '0' || path[i] > '9') return false;
  }
  return true;
}

size_t openPrinterContexts() { return jobs().size(); }

void setPrintersForTest(bool withFilePrinter, bool withRecorder) {
  Catalogue& c = cat();
  c.loaded = true;
  c.ask.reset();
  c.withFilePrinter = withFilePrinter;
  c.withRecorder = withRecorder;
  c.added.clear();
  rebuild();
}

const std::vector<std::vector<DrawCall>>& recordedPages() { return cat().recorded; }
const std::string& recordedDocName() { return cat().recordedName; }

void resetPrinters() {
  leaveQueueJobs();
  cat() = Catalogue{};
  clearDefaultPrinter();
  print::forgetWhatWasTold();
}

void addPrinterForTest(const PrinterInfo& printer) {
  startAsking();
  cat().added.push_back(printer);
  rebuild();
}

std::chrono::steady_clock::time_point printSystemDeadline() {
  return cat().ask ? cat().ask->deadline() : std::chrono::steady_clock::time_point{};
}

void setCupsMediaSourceForTest(PaperQuestion question) { cat().paperQuestion = std::move(question); }
void setQueueJobsWatchableForTest(int watchable) { cat().watchable = watchable; }

}  // namespace plat
