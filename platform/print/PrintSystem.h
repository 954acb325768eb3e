// The print system asked beside the program: which queues there are
// (`lpstat -e`), which is the default (`lpstat -d`), both at once, and,
// once the queues are known, each queue's paper (of the CUPS server, each
// on a thread of its own). Every question has kQuestionSeconds from the
// asking's start; nothing here waits unless asked to. Internal to the
// printer catalogue (and its tests).
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/print/Capture.h"
#include "platform/print/PrinterTypes.h"

namespace plat::print {

// The most queues taken from lpstat's list, and the default queue beside
// them wherever it stands. Each queue kept has its paper asked on a thread
// and a connection of its own, which a server that does not answer holds
// for the question's whole time: the number bounds what one asking holds,
// at most 64 threads and connections with the default's, far inside a
// user's limits on both (open files: 1024 by default), while the page
// set-up's list, 64 printers with the file printer, is still one to choose
// from.
inline constexpr size_t kMostQueues = 63;

// Where one question stands.
enum class Asked {
  kOut,       // asked, its answer still to come
  kAnswered,  // answered within its time (an lpstat that cannot be run: no print system, nothing named)
  kRefused,   // a paper the server did not tell within its time (an unknown queue)
  kSilent,    // its time ran out unanswered
  kFailed,    // its lpstat was ended by a signal, ended with an error, or its answer was cut short
};

struct PaperAnswer {
  Asked asked = Asked::kOut;
  PrinterMedia media;
  bool colour = true;
};

// What the print system has answered so far.
struct PrintSystemAnswers {
  Asked list = Asked::kOut;  // lpstat -e
  std::vector<std::string> queues;
  Asked defaultQueue = Asked::kOut;  // lpstat -d
  std::string defaultName;           // the queue it named ("" none), also one longer than the list keeps
  std::map<std::string, PaperAnswer> papers;  // each queue's, once the list is in
};

// The catalogue the answers make: the queues with their paper (where the
// server did not tell it, or has not yet, A4 with a quarter-inch edge: the
// queue is printed to all the same), the default queue ("" the file
// printer: until the list and the default are told, and when the queues
// were not told, the default was not named or is not listed), and where
// the asking stands (PrintSystemState: what went unanswered, the first of
// the list's and the default's time running out, their answers failing,
// the default not listed, a paper's time running out, no queue named).
struct AnsweredCatalogue {
  std::vector<PrinterInfo> queues;
  std::string defaultName;
  PrintSystemState state = PrintSystemState::kAsking;
  // Whether the asking can no longer end with whole answers: what went
  // unanswered is known (an lpstat's time ran out or its answer failed, the
  // default cannot be taken; once over, a paper's time ran out or no queue
  // is named), though a queue's paper may still be out. The next page
  // set-up asks again then.
  bool notWhole = false;
};
AnsweredCatalogue catalogueOf(const PrintSystemAnswers& answers);
// Why the program cannot take the default queue `name` that lpstat -d
// named, lpstat -e having listed `queues` (those it keeps, every one a
// queue's name): "" where it can, or where none is named; else why, as the
// standard error says it after the name: its name cannot be a queue's
// (longer than 127 bytes, or holding a blank or a control character such
// as ESC, TAB or BEL, which lpadmin refuses in a queue's name), else the
// list does not hold it. One rule for every byte of the name.
std::string whyDefaultNotTaken(const std::string& name, const std::vector<std::string>& queues);
// Whether the answers that a print on the queue `queue` needs are in (its
// paper), or with "" those of a print on the default (the list, the
// default queue and its paper).
bool answersEnoughFor(const PrintSystemAnswers& answers, const std::string& queue);
// What went unanswered is told once a run (on the standard error); this
// forgets what was told, as a fresh process starts (resetPrinters).
void forgetWhatWasTold();

// The questions of one asking. Each has kQuestionSeconds from the asking's
// start, a queue's paper too, however late the list that names the queue
// came: whatever waits for the answers waits at most that long.
class PrintSystemAsk {
 public:
  // Asks lpstat -e and lpstat -d at once; each queue's paper is asked of
  // `paper` once the queues are known (none given: of the CUPS server,
  // askCupsPaper).
  explicit PrintSystemAsk(PaperQuestion paper);
  ~PrintSystemAsk();  // leave()
  PrintSystemAsk(const PrintSystemAsk&) = delete;
  PrintSystemAsk& operator=(const PrintSystemAsk&) = delete;

  // Takes the answers that came and ends the questions whose time ran
  // out, waiting at most `waitMs` for something to change; whether the
  // answers changed.
  bool poll(int waitMs);
  const PrintSystemAnswers& answers() const { return answers_; }
  // The moment every question's time ends: kQuestionSeconds from the
  // asking's start.
  std::chrono::steady_clock::time_point deadline() const { return deadline_; }
  // Every question answered, refused or silent.
  bool over() const;
  // Lets the questions go at once: lpstat ended with what it started, the
  // paper questions' threads left to end by themselves (nothing waits for
  // them; the program's end ends them).
  void leave();

 private:
  struct Paper;
  void startPaper(const std::string& queue);
  void settle();
  bool takeList();
  bool takeDefault();
  bool takePapers();

  PaperQuestion source_;
  std::chrono::steady_clock::time_point deadline_;  // every question's
  Capture list_, default_;
  std::map<std::string, std::shared_ptr<Paper>> papers_;
  std::set<std::string> unkept_;  // the list's queues past kMostQueues, until the default is known
  PrintSystemAnswers answers_;
};

}  // namespace plat::print
