// Printers: a catalogue, printer device contexts and print jobs.
//
// The catalogue always holds the built-in file printer, which keeps each
// document as a PDF file; CUPS queues found with `lpstat` follow it. A
// printer context draws in device pixels at the printer's resolution, with
// (0, 0) at the top-left corner of the printable area. Its drawing calls
// are recorded per page and rendered to PDF with cairo at the end of each
// page; at the end of the document the PDF is kept (file printer) or
// handed to `lp` (CUPS queue). The recording printer, for tests, keeps the
// pages as lists of calls instead.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "platform/gdi/Gdi.h"
#include "platform/print/PrinterTypes.h"
#include "platform/print/ShownText.h"  // queueNameShown

namespace plat {

struct PrinterSettings;  // the page set-up's record (platform/dlg/CommonDialogs.h)

inline constexpr const char* kFilePrinterName = "Quillon PDF File";
inline constexpr const char* kRecordingPrinterName = "Quillon Recording Printer";

// The printers, the file printer first, then the CUPS queues. The print
// system is asked beside the program, never in its way: the first look at
// the catalogue starts the asking, and the catalogue then holds what is
// known before any answer (the file printer alone at first). lpstat -e (the
// queues) and lpstat -d (the default) are asked at once, then each queue's
// paper of the CUPS server; each question has kQuestionSeconds from the
// asking's start (a paper too, however late the list came), and one that
// has not been answered by then is given up (an lpstat ended with what it
// started; the queue keeps A4 with a quarter-inch edge and is printed to
// all the same). A question given up, an answer that failed (an lpstat
// ended by a signal or with an error, or its answer cut short) and a
// default queue that the list does not hold are told once on the standard
// error; then the queues not told give the file printer as the default.
// Only whole answers are kept for the run: after any other, and after an
// answer that names no queue, the print system is asked again at the next
// page set-up, so that a print system that comes back during the run is
// used (kQuestionSeconds and where the asking stands, PrintSystemState,
// are in PrinterTypes.h). refreshPrinters() asks again.
//
// The answers come into the catalogue at one place only:
// takePrintSystemAnswers(), which the program's watch of the print system,
// a page set-up's look at the answers and every wait for answers
// (waitForPrinters) make. Everything else here only reads the catalogue as
// the last take left it, so that one decision made from several of these
// reads sees one catalogue, whatever the print system answers meanwhile.
//
// Takes the answers that came since the last take, waiting at most `waitMs`
// for one, and rebuilds the list and its default from them (publishing the
// default to the page set-up); whether the catalogue changed.
bool takePrintSystemAnswers(int waitMs = 0);
// The list as it stands: a copy, which no later answer changes.
std::vector<PrinterInfo> printerList();
void refreshPrinters();
// The list as a print dialog opens with it: the answers that have come
// taken first; when the last asking can no longer end with whole answers
// (over in a PrintSystemState other than kAnswered, or an lpstat's answer
// already known to fall short while a queue's paper is still out), the
// print system is asked again (the list then holds what is known before
// any answer).
std::vector<PrinterInfo> printerListForDialog();
// Where the asking stands.
PrintSystemState printSystemState();
// A number that changes whenever the catalogue does (its list, default or
// a queue's paper), for a dialog that follows the answers.
unsigned printersChanged();
// Whether the answers that a print on `device` needs are in: none for the
// file printer; the queue's paper for a queue; with "" (the default) the
// queues, the default queue and its paper.
bool printersKnownFor(const std::string& device);
// Takes the answers until those are in; the wait ends at the latest when
// their questions' times do.
void waitForPrinters(const std::string& device);
// The program ends: the questions still out are let go at once (lpstat
// ended, nothing waited for).
void leavePrintSystem();
// The CUPS default queue when there is one, else the file printer; empty
// when the catalogue is empty.
std::string defaultPrinterName();
bool findPrinter(const std::string& name, PrinterInfo& out);
// Makes the default printer the one the page set-up dialog starts from (no
// default there when the catalogue is empty). Done whenever the catalogue
// changes, so a look at the catalogue is enough. While the print system is
// asked, or after an asking that left something to ask again (no whole
// answers, or none naming a queue), the default's settings are marked as
// following the default (PrinterSettings::followsDefault).
void publishDefaultPrinter();
// The page set-up's settings of a printer of the catalogue as it starts
// out (its own sheet, portrait, one copy); false for an unknown name.
bool printerSettingsFor(const std::string& name, PrinterSettings& out);

struct PrintSettings {
  int orientation = kPortrait;
  int copies = 1;
  int paper = 0;  // 0: the printer's own
};

// A context for printing on `printer` (0 when there is no such printer).
// Its device capabilities report the page; deleteDc ends an unfinished job
// without output.
Hdc createPrinterDc(const std::string& printer, const PrintSettings& settings);
// The same for the settings a page set-up confirmed (device, orientation,
// copies, paper).
Hdc createPrinterDc(const PrinterSettings& settings);

// Document and pages: a positive result is success. `output` names the PDF
// file of the file printer (else the file printer's path is used).
int startDoc(Hdc dc, const std::string& docName, const std::string& output = "");
int startPage(Hdc dc);
int endPage(Hdc dc);
// For a CUPS queue the document is handed to lp, and endDoc waits for lp
// to end (within its time: see below) unless `watched` asks for it to
// return once lp runs where queueJobsWatchable() says so: the outcome then
// comes from takeQueueOutcomes().
int endDoc(Hdc dc, bool watched = false);
int abortDoc(Hdc dc);
// Why the last document or page call failed.
const std::string& lastPrintError();
// The system's error number of that failure (0 when the failure was not
// the system's: a refused call, a spooler that refused the job).
int lastPrintErrno();
// Where the last document went or was to go: the file printer's PDF file
// (the name it was finally written under), or the name of the queue.
const std::string& lastPrintTarget();
// The file the last finished document was written to (the file printer's
// PDF); empty when it went to a queue, was empty or failed.
const std::string& lastPrintedFile();
// The CUPS queue the last finished document was handed to; empty when it
// went to a file, was empty or failed.
const std::string& lastPrintedQueue();
// The number of the last document started in the run: 1, 2, ... in the
// order the documents were started, whatever their printer. A queue job's
// outcome carries its document's number.
int lastDocumentNumber();

// ------------------------------------------------------------- queue jobs
//
// A document for a CUPS queue is spooled to a copy of the program's own in
// the temporary folder ("qpr...pdf", held as CreateOwnTemporary holds its
// files) and handed to lp, which inherits the hold: the copy stays while lp
// runs, whatever becomes of the program, and goes once lp has ended (the
// program removes it, else a later start does). lp has kQueueSeconds to end
// (the environment's QUILLON_TEST_QUEUE_SECONDS gives another time, for
// tests); one that does not is told as not answering and left to run on with
// its copy, and its end is told when it comes, as a watched job's is.
inline constexpr int kQueueSeconds = 120;
// The time lp has: kQueueSeconds, or the test's.
int queueJobSeconds();

struct QueueOutcome {
  enum Kind {
    kNone,        // no queue's job ended so
    kTaken,       // lp took the job (ended with status 0)
    kRefused,     // lp refused it: its status and its words tell why
    kNotStarted,  // lp could not be started (`error`)
    kNoAnswer,    // lp did not end within `seconds`
  };
  Kind kind = kNone;
  std::string queue;
  std::string document;
  int status = 0;      // lp's exit status; -1 when a signal ended it
  int signal = 0;      // that signal
  int error = 0;       // why lp could not be started
  int seconds = 0;     // the time lp had
  std::string words;   // what lp wrote, in Latin-1, its lines ended by '\n'
  int print = 0;       // the document's number (lastDocumentNumber)
};
// The outcome of the last queue job endDoc waited for: kNone when the last
// document went elsewhere, failed before it reached lp, or is watched.
const QueueOutcome& lastQueueOutcome();
// The queue the last document was handed to under watch (its outcome to
// come); empty otherwise.
const std::string& lastWatchedQueue();
// Whether a job is best watched from the program's event loop: on a desktop,
// where the loop runs on the real clock. A headless run's clock is virtual
// and its input comes only when it waits: it waits for lp at once.
bool queueJobsWatchable();
// The jobs whose lp has ended, or has run out of its time, since last asked,
// oldest first: the watched ones, and those endDoc left running after their
// time (their end). Waits at most `waitMs` for one when none has.
std::vector<QueueOutcome> takeQueueOutcomes(int waitMs = 0);
// Jobs whose lp has not been seen to end (watched, or running on after
// its time).
size_t queueJobsRunning();
// The program ends: the copies whose lp has ended go, the others stay with
// their lp (a later start removes them once it has ended).
void leaveQueueJobs();

// Where the file printer keeps a document without its own output name.
// Empty (the default): the first free "quillon-print-N.pdf" (N = 1, 2, ...)
// of the current directory, so no earlier print is ever replaced.
void setFilePrinterPath(const std::string& path);
// The file printer's output as the page set-up shows it: its set path, or
// the first free automatic name.
std::string filePrinterOutput();
// True for the automatic names "quillon-print-N.pdf".
bool isAutomaticPrintName(const std::string& path);

// ------------------------------------------------------------------ tests

// Replaces the catalogue: the file printer (when `withFilePrinter`), the
// recording printer (when `withRecorder`) and no CUPS queues. An empty
// catalogue shows the "no printer" paths.
void setPrintersForTest(bool withFilePrinter, bool withRecorder);
// The pages of the recording printer's last finished document, and its name.
const std::vector<std::vector<DrawCall>>& recordedPages();
const std::string& recordedDocName();
// Printer contexts made and not yet deleted.
size_t openPrinterContexts();
// Forgets the catalogue, the recorded pages and what the asking has told
// on the standard error, as a fresh process starts; jobs end with their
// contexts.
void resetPrinters();
// Puts a printer into the catalogue (a CUPS queue unless marked otherwise),
// kept there whatever the print system answers.
void addPrinterForTest(const PrinterInfo& printer);
// The moment the questions of the catalogue's last asking end (the
// asking's start and kQuestionSeconds), as the asking set it; the clock's
// zero when nothing has been asked.
std::chrono::steady_clock::time_point printSystemDeadline();
// Replaces how a queue's paper is asked (the program's own shape, with its
// deadline); nullptr restores the CUPS server's answers.
void setCupsMediaSourceForTest(PaperQuestion question);
// Whether queueJobsWatchable() answers yes (1) or no (0); -1 as the
// platform runs.
void setQueueJobsWatchableForTest(int watchable);

}  // namespace plat
