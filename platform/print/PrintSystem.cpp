#include "platform/print/PrintSystem.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <set>
#include <system_error>
#include <thread>

#include "platform/print/CupsPaper.h"
#include "platform/print/ShownText.h"

namespace plat::print {

namespace {

using Clock = std::chrono::steady_clock;

// The longest queue name the program takes, in bytes: the longest a CUPS
// queue's may be (lpadmin makes a queue of 127 bytes and refuses one of
// 128).
constexpr size_t kLongestQueueName = 127;

// Why `name` cannot be a queue's name ("" where it can): longer than a
// queue's may be, or holding a byte that lpadmin refuses in one and that
// moves a terminal (a blank, a control character: ESC, TAB, BEL, DEL). A
// byte beyond ASCII is a queue name's as any other (lpadmin takes it).
std::string whyNoQueueName(const std::string& name) {
  if (name.size() > kLongestQueueName)
    return "whose name is longer than the " + std::to_string(kLongestQueueName) + " bytes a queue's may have";
  if (std::any_of(name.begin(), name.end(), [](unsigned char ch) { return ch <= ' ' || ch == 127; }))
    return "whose name holds a blank or a control character, which a queue's may not";
  return {};
}
// A queue name the program takes.
bool saneQueueName(const std::string& s) { return !s.empty() && whyNoQueueName(s).empty(); }

// Media values from a server are bounded: a sheet of at most ten metres,
// edges that leave some of it printable.
bool saneMedia(PrinterMedia& m) {
  constexpr int kMax = 1000000;
  if (m.width <= 0 || m.length <= 0 || m.width > kMax || m.length > kMax) return false;
  for (int* edge : {&m.left, &m.top, &m.right, &m.bottom}) *edge = std::clamp(*edge, 0, kMax);
  return m.left + m.right < m.width && m.top + m.bottom < m.length;
}

// A queue as its answer describes it; one its server did not describe
// keeps the usual A4 sheet with a quarter-inch unprintable edge.
PrinterInfo queueOf(const std::string& name, const PaperAnswer* paper) {
  PrinterInfo p;
  p.name = name;
  PrinterMedia m = paper != nullptr ? paper->media : PrinterMedia{};
  if (paper != nullptr && paper->asked == Asked::kAnswered && saneMedia(m)) {
    p.media = m;
    p.colour = paper->colour;
    p.paper = std::abs(m.width - 21590) < 100 && std::abs(m.length - 27940) < 100 ? kPaperLetter : kPaperA4;
  } else {
    p.media = paperSheet(kPaperA4);
    p.media.left = p.media.top = p.media.right = p.media.bottom = 635;
  }
  return p;
}

// A question that went unanswered is told on the standard error, once a
// run for each kind of question and each way it went unanswered (`way`). A
// queue is named as the program shows it (queueNameShown): no byte of its
// own name reaches the terminal.
std::set<std::string>& toldWays() {
  static std::set<std::string> told;
  return told;
}
void tellOnce(const std::string& what, const std::string& way) {
  if (!toldWays().insert(way).second) return;
  std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, what.c_str());
  std::fflush(stderr);
}

const std::string kSeconds = std::to_string(kQuestionSeconds) + " s";
const std::string kAskedAgain = "until the print system is asked again (at the next page set-up or print)";

// What an lpstat that has ended answered: its time ran out (it was ended
// for it); it failed (ended by a signal, with an error, or its last line
// cut short: no end of line after it); or it answered (also one that could
// not be run: no print system, which names nothing). `why` says how it
// failed.
Asked answerOf(const Capture& c, std::string& why) {
  if (c.status == kCaptureKilled) return Asked::kSilent;
  if (c.status == kCaptureSignalled) why = "was ended by a signal";
  else if (c.status > 0) why = "ended with status " + std::to_string(c.status);
  else if (c.status == 0 && !c.out.empty() && c.out.back() != '\n') why = "was cut short (its last line has no end)";
  else return Asked::kAnswered;
  return Asked::kFailed;
}

}  // namespace

void forgetWhatWasTold() { toldWays().clear(); }

std::string whyDefaultNotTaken(const std::string& name, const std::vector<std::string>& queues) {
  if (name.empty()) return {};
  if (std::string why = whyNoQueueName(name); !why.empty()) return why;
  return std::find(queues.begin(), queues.end(), name) != queues.end() ? std::string() : "which lpstat -e does not list";
}

AnsweredCatalogue catalogueOf(const PrintSystemAnswers& a) {
  AnsweredCatalogue c;
  bool papersOut = false, paperUntold = false;
  for (const std::string& name : a.queues) {
    const auto paper = a.papers.find(name);
    c.queues.push_back(queueOf(name, paper != a.papers.end() ? &paper->second : nullptr));
  }
  for (const auto& [name, paper] : a.papers) {
    papersOut = papersOut || paper.asked == Asked::kOut;
    paperUntold = paperUntold || paper.asked == Asked::kSilent;
  }
  const bool named = !a.defaultName.empty();
  const bool untaken = !whyDefaultNotTaken(a.defaultName, a.queues).empty();
  // (a queue whose paper was not told is the default all the same: it keeps A4)
  if (a.list == Asked::kAnswered && a.defaultQueue == Asked::kAnswered && named && !untaken)
    c.defaultName = a.defaultName;
  const auto either = [&](Asked q) { return a.list == q || a.defaultQueue == q; };
  using S = PrintSystemState;
  // What went unanswered as far as the lpstats tell it, whatever papers are
  // still out (kAsking while they may yet answer whole).
  const S lists = either(Asked::kSilent) ? S::kSilent
                  : either(Asked::kFailed) ? S::kFailed
                  : either(Asked::kOut)    ? S::kAsking
                  : untaken                ? S::kUnlisted
                                           : S::kAnswered;
  c.state = either(Asked::kOut) || papersOut ? S::kAsking
            : lists != S::kAnswered          ? lists
            : paperUntold                    ? S::kPaperUntold
            : a.queues.empty()               ? S::kNoQueues
                                             : S::kAnswered;
  c.notWhole = (lists != S::kAsking && lists != S::kAnswered) || (c.state != S::kAsking && c.state != S::kAnswered);
  return c;
}

bool answersEnoughFor(const PrintSystemAnswers& a, const std::string& queue) {
  if (a.list == Asked::kOut) return false;
  std::string name = queue;
  if (name.empty()) {
    if (a.defaultQueue == Asked::kOut) return false;
    name = catalogueOf(a).defaultName;
  }
  const auto paper = a.papers.find(name);
  return paper == a.papers.end() || paper->second.asked != Asked::kOut;
}

// ------------------------------------------------------------------ asking

// A queue's paper asked on a thread of its own, which fills this in; the
// poller takes it under the lock, or lets it go when its time has run out.
// An answer that came at or after the deadline (the server kept the thread
// waiting until its time-out) did not come in time.
struct PrintSystemAsk::Paper {
  std::mutex lock;
  bool done = false;
  bool found = false;
  PrinterMedia media;
  bool colour = true;
  Clock::time_point doneAt;
  Clock::time_point deadline;
};

PrintSystemAsk::PrintSystemAsk(PaperQuestion paper)
    : source_(paper ? std::move(paper) : PaperQuestion(askCupsPaper)),
      deadline_(Clock::now() + std::chrono::seconds(kQuestionSeconds)) {
  // (an lpstat that cannot be run names nothing: no print system here)
  if (!startCapture({"lpstat", "-e"}, list_, deadline_)) answers_.list = Asked::kAnswered;
  if (!startCapture({"lpstat", "-d"}, default_, deadline_)) answers_.defaultQueue = Asked::kAnswered;
}

PrintSystemAsk::~PrintSystemAsk() { leave(); }

bool PrintSystemAsk::over() const { return catalogueOf(answers_).state != PrintSystemState::kAsking; }

void PrintSystemAsk::leave() {
  abandonCapture(list_);
  abandonCapture(default_);
  papers_.clear();
}

bool PrintSystemAsk::takeList() {
  if (answers_.list != Asked::kOut || !pollCapture(list_, 0)) return false;
  std::string why;
  answers_.list = answerOf(list_, why);
  if (answers_.list == Asked::kSilent)
    tellOnce("lpstat -e did not end within " + kSeconds + " and was ended: no print queue is listed", "list silent");
  if (answers_.list == Asked::kFailed)
    tellOnce("lpstat -e " + why + ": no print queue is listed " + kAskedAgain, "list failed");
  if (answers_.list != Asked::kAnswered) {
    settle();
    return true;
  }
  const std::string& out = list_.out;
  for (size_t pos = 0; pos < out.size();) {
    size_t end = out.find('\n', pos);
    if (end == std::string::npos) end = out.size();
    std::string name = out.substr(pos, end - pos);
    pos = end + 1;
    if (!name.empty() && name.back() == '\r') name.pop_back();
    if (!saneQueueName(name) || answers_.papers.count(name) != 0) continue;
    if (answers_.queues.size() < kMostQueues) {
      answers_.queues.push_back(name);
      answers_.papers[name] = PaperAnswer{};
      startPaper(name);
    } else if (answers_.defaultQueue == Asked::kOut) {
      unkept_.insert(std::move(name));  // (the default may be among them)
    } else if (name == answers_.defaultName) {
      unkept_ = {name};
    }
  }
  settle();
  return true;
}

bool PrintSystemAsk::takeDefault() {
  if (answers_.defaultQueue != Asked::kOut || !pollCapture(default_, 0)) return false;
  std::string why;
  answers_.defaultQueue = answerOf(default_, why);
  if (answers_.defaultQueue == Asked::kSilent)
    tellOnce("lpstat -d did not end within " + kSeconds + " and was ended: the default print queue is not known",
             "default silent");
  if (answers_.defaultQueue == Asked::kFailed)
    tellOnce("lpstat -d " + why + ": the default print queue is not known " + kAskedAgain, "default failed");
  if (answers_.defaultQueue == Asked::kAnswered) {
    // "system default destination: office", in the user's language: the
    // name follows the last ": " of the first line ("no system default
    // destination" names none). A name that cannot be a queue's (longer
    // than a queue's may be, or holding a blank or a control character)
    // is kept all the same: no list holds it, and it is said as a default
    // that the program cannot take.
    const std::string line = default_.out.substr(0, default_.out.find('\n'));
    const size_t colon = line.rfind(": ");
    std::string name = colon == std::string::npos ? std::string() : line.substr(colon + 2);
    while (!name.empty() && (name.back() == '\r' || name.back() == ' ')) name.pop_back();
    answers_.defaultName = name;
  }
  settle();
  return true;
}

// Once both lpstats have ended: the default queue is kept wherever it stood
// in the list, and its paper asked. A default that the program cannot take
// (whyDefaultNotTaken: one the list does not hold, an empty list among
// them, a server that died in the middle of its answer; one whose name
// cannot be a queue's, which the list never holds) is said, with why and
// where a print on the default goes.
void PrintSystemAsk::settle() {
  if (answers_.list == Asked::kOut || answers_.defaultQueue == Asked::kOut) return;
  const std::string& name = answers_.defaultName;
  if (answers_.list == Asked::kAnswered && !name.empty() && unkept_.count(name) != 0) {
    answers_.queues.push_back(name);
    answers_.papers[name] = PaperAnswer{};
    startPaper(name);
  }
  unkept_.clear();
  if (answers_.list != Asked::kAnswered || answers_.defaultQueue != Asked::kAnswered) return;
  const std::string why = whyDefaultNotTaken(name, answers_.queues);
  if (!why.empty())
    tellOnce("lpstat -d names the default queue " + queueNameShown(name) + ", " + why +
                 ": a print on the default goes to a PDF file " + kAskedAgain,
             why);
}

void PrintSystemAsk::startPaper(const std::string& name) {
  auto q = std::make_shared<Paper>();
  q->deadline = deadline_;
  try {
    std::thread([q, name, source = source_] {
      PrinterMedia media;
      bool colour = true;
      const bool found = source(name, media, colour, q->deadline);
      std::lock_guard<std::mutex> hold(q->lock);
      q->found = found;
      q->media = media;
      q->colour = colour;
      q->doneAt = Clock::now();
      q->done = true;
    }).detach();
    papers_[name] = std::move(q);
  } catch (const std::system_error&) {
    answers_.papers[name].asked = Asked::kRefused;  // (no thread to ask on)
  }
}

bool PrintSystemAsk::takePapers() {
  bool changed = false;
  const auto now = Clock::now();
  for (auto it = papers_.begin(); it != papers_.end();) {
    PaperAnswer& answer = answers_.papers[it->first];
    Paper& q = *it->second;
    {
      std::lock_guard<std::mutex> hold(q.lock);
      if (q.done && q.doneAt < q.deadline) {
        answer.asked = q.found ? Asked::kAnswered : Asked::kRefused;
        answer.media = q.media;
        answer.colour = q.colour;
      }
    }
    if (answer.asked == Asked::kOut && now >= q.deadline) {
      answer.asked = Asked::kSilent;
      tellOnce("the print server did not tell the paper of the queue " + queueNameShown(it->first) + " within " + kSeconds +
                   ": A4 is taken",
               "paper silent");
    }
    if (answer.asked == Asked::kOut) {
      ++it;
      continue;
    }
    changed = true;
    it = papers_.erase(it);
  }
  return changed;
}

bool PrintSystemAsk::poll(int waitMs) {
  const auto until = Clock::now() + std::chrono::milliseconds(std::max(waitMs, 0));
  for (;;) {
    bool changed = takeList();
    changed = takeDefault() || changed;
    changed = takePapers() || changed;
    if (changed || over() || Clock::now() >= until) return changed;
    // The lpstats' output or ends, the papers' answers: a look every 10 ms.
    std::this_thread::sleep_for(std::min<Clock::duration>(until - Clock::now(), std::chrono::milliseconds(10)));
  }
}

}  // namespace plat::print
