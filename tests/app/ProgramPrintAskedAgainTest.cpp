// The program printing twice through a print system whose answers are not
// whole (stand-ins for lpstat and lp on the PATH), run in the test's process
// so that the test holds the start's asking and lets it end at a moment of
// its choosing: the start's first lpstat -e answers only once the test lets
// it, and the queues' papers that the start asks (of a stand-in of the
// server) are told only once the test lets them. The start's asking ends:
//  - before the first print: both let go, and taken before its page set-up;
//  - between the two prints: lpstat -e let go while the first print's page
//    set-up is open (its OK then waits for the queues), the papers once
//    that print has gone;
//  - after both prints: lpstat -e as between, the papers (which no print on
//    the default waits for unless the default is among them) only once the
//    second print has gone.
// Whatever the moment, what went wrong is said once on the standard error,
// naming a queue as the program shows it (no byte of its own name that
// moves a terminal), and lpstat -e is asked again at a print; a first
// answer not whole is asked again once, and the print after that goes to
// the queue.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "platform/print/Printer.h"
#include "platform/test/Test.h"
#include "tests/app/AppFixture.h"
#include "tests/platform/print/StandInLpstat.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/ScratchDir.h"

namespace program_print_asked_again {

using apptest::AppTest;

// The queues' papers: those asked while the gate holds new questions are
// told (as queues the server does not know) once it opens, or when their
// time is up; those asked later are told at once. (Never freed: a question
// the asking let go may still look at it after the test.)
struct PaperGate {
  std::mutex lock;
  std::condition_variable opened;
  bool holdsNew = true;
  bool open = false;
};
PaperGate& Gate() {
  static PaperGate* gate = new PaperGate;
  return *gate;
}
bool PaperOnceLet(const std::string&, plat::PrinterMedia&, bool&, std::chrono::steady_clock::time_point deadline) {
  PaperGate& g = Gate();
  std::unique_lock<std::mutex> hold(g.lock);
  if (g.holdsNew) g.opened.wait_until(hold, deadline, [&] { return g.open; });
  return false;
}
// The gate as a test starts it (holding), or opened; `holdsNew` false: the
// questions asked from now on are told at once, those held stay held.
void SetGate(bool open, bool holdsNew = true) {
  PaperGate& g = Gate();
  std::lock_guard<std::mutex> hold(g.lock);
  g.open = open;
  g.holdsNew = holdsNew;
  g.opened.notify_all();
}

// The process's standard error into a file while it lives.
class StandardErrorInto {
 public:
  explicit StandardErrorInto(const std::string& file) {
    std::fflush(stderr);
    saved_ = ::dup(2);
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd >= 0) {
      ::dup2(fd, 2);
      ::close(fd);
    }
  }
  ~StandardErrorInto() {
    std::fflush(stderr);
    if (saved_ >= 0) {
      ::dup2(saved_, 2);
      ::close(saved_);
    }
  }
  StandardErrorInto(const StandardErrorInto&) = delete;
  StandardErrorInto& operator=(const StandardErrorInto&) = delete;

 private:
  int saved_ = -1;
};

size_t Occurrences(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
  return n;
}

// Whether `text` holds a byte that moves a terminal: a C0 control other
// than a line's end or a tab, DEL, or a C1 control's byte.
bool MovesATerminal(const std::string& text) {
  for (const unsigned char ch : text)
    if ((ch < 0x20 && ch != '\n' && ch != '\t') || (ch >= 0x7F && ch < 0xA0)) return true;
  return false;
}

enum class Moment { kBeforeThePrints, kBetweenThem, kAfterBoth };
constexpr Moment kMoments[] = {Moment::kBeforeThePrints, Moment::kBetweenThem, Moment::kAfterBoth};
std::string Named(Moment m) {
  return m == Moment::kBeforeThePrints ? "the start's asking ends before the first print"
         : m == Moment::kBetweenThem   ? "the start's asking ends between the prints"
                                       : "the start's asking ends after both prints";
}

class ProgramPrintQueueAnswers : public AppTest {
 protected:
  void TearDown() override {
    SetGate(true);
    plat::setCupsMediaSourceForTest(nullptr);
    AppTest::TearDown();
    plat::resetPrinters();
  }
  std::string Reports() const { return dir_ / "reports"; }
  std::string Report(const std::string& name) const { return testsupport::ReadFile(Reports() + "/" + name); }

  // A fresh run (after the first) of the program that prints twice, `lpstat`
  // (which holds its first lpstat -e until the file Go() is there) and an
  // lp that adds its arguments to the report "lp-args" first on the PATH,
  // the start's asking let end at `moment`: what the run said on the
  // standard error.
  std::string PrintTwice(Moment moment, const std::string& lpstat) {
    if (runs_++ > 0) BeginRun();
    const std::string bin = dir_ / "bin";
    std::filesystem::create_directories(bin);
    std::filesystem::create_directories(Reports());
    for (const char* file : {"asked-e", "asked-d", "lp-args", "go"}) std::filesystem::remove(Reports() + "/" + file);
    for (const char* file : {"quillon-print-1.pdf", "quillon-print-2.pdf"}) std::filesystem::remove(dir_ / file);
    testsupport::WriteFile(bin + "/lpstat", lpstat);
    testsupport::WriteFile(bin + "/lp", "#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" + Reports() + "/lp-args'\n");
    for (const char* tool : {"/lpstat", "/lp"}) std::filesystem::permissions(bin + tool, std::filesystem::perms::owner_all);
    if (!path_) path_.emplace("PATH", (bin + ":" + std::string(std::getenv("PATH"))).c_str());
    SetGate(false);
    // The print system as a fresh process finds it: asked from the start.
    plat::resetPrinters();
    plat::setCupsMediaSourceForTest(PaperOnceLet);
    const std::string said = dir_ / "said";
    {
      const StandardErrorInto standardError(said);
      Start();
      const auto letList = [&] { testsupport::WriteFile(Go(), "go"); };
      if (moment == Moment::kBeforeThePrints) {
        letList();
        SetGate(true);
        EXPECT_TRUE(AskingTaken()) << "the start's asking did not end";
      }
      Print([&] {
        if (moment == Moment::kBeforeThePrints) return;
        EXPECT_EQ(plat::printSystemState(), plat::PrintSystemState::kAsking) << "the start's asking ended early";
        letList();
      });
      if (moment == Moment::kBetweenThem) {
        SetGate(true);
        EXPECT_TRUE(AskingTaken()) << "the start's asking did not end";
      }
      SetGate(moment != Moment::kAfterBoth, false);
      Print();
      SetGate(true);
      EndRun();
    }
    return testsupport::ReadFile(said);
  }
  std::string Go() const { return Reports() + "/go"; }
  // The program takes the answers that came, as its watch does, until the
  // asking is over.
  static bool AskingTaken() {
    return testsupport::PollUntil([] {
      plat::takePrintSystemAnswers();
      return plat::printSystemState() != plat::PrintSystemState::kAsking;
    });
  }
  // File, Print with the page set-up's OK; `whileOpen` runs while it is open.
  void Print(std::function<void()> whileOpen = {}) {
    plat::test::answerPageSetup({}, std::move(whileOpen));
    Menu(40023);
  }

  std::optional<testsupport::EnvOverride> path_;
  int runs_ = 0;
};

// A queue's name that moves a terminal when written raw: "q", the C1 control
// CSI (0x9B, a byte that is no UTF-8 alone) and "[2J", which clears the
// screen; as the program shows it, and as a shell's printf writes it.
const std::string kTerminalMovingShown = "q\\x9B[2J";
const std::string kTerminalMovingPrintf = "q\\233[2J";
const std::string kThenFile = ": a print on the default goes to a PDF file until the print system is asked again";

// The first asking's answers not whole: said once, and asked again once,
// at the first print that finds them so; that print and the one after go to
// the queue (a print that met the start's asking still out, and waited for
// it, goes to a PDF file).
TEST_F(ProgramPrintQueueAnswers, AFirstAnswerNotWholeIsSaidOnceAndAskedAgainAtThePrint) {
  struct Case {
    const char* name;
    std::string firstList, firstDefault;  // the first answers' shell commands ("" whole)
    std::string said;                     // how the run says it
  } cases[] = {
      {"lpstat -e killed after part of a name", "printf offi; kill -KILL $$", "", "lpstat -e was ended by a signal: "},
      {"lpstat -e ending with status 1", "echo office; exit 1", "", "lpstat -e ended with status 1: "},
      {"lpstat -e cut mid-line", "printf office; exit 0", "", "lpstat -e was cut short (its last line has no end): "},
      {"a default that the list does not hold", "echo lab; exit 0", "",
       "lpstat -d names the default queue office, which lpstat -e does not list" + kThenFile},
  };
  for (const Moment moment : kMoments) {
    for (const Case& c : cases) {
      SCOPED_TRACE(Named(moment) + ": " + c.name);
      const std::string said =
          PrintTwice(moment, testsupport::LpstatGoingWrong(Reports(), c.firstList, c.firstDefault, false, Go()));
      EXPECT_EQ(Occurrences(said, c.said), 1u) << said;
      EXPECT_EQ(Report("asked-e"), "\n\n") << "lpstat -e was not asked again once, at a print";
      const bool waited = moment != Moment::kBeforeThePrints;
      EXPECT_EQ(Exists("quillon-print-1.pdf"), waited) << said;
      EXPECT_EQ(Occurrences(Report("lp-args"), "-d\noffice\n"), waited ? 1u : 2u) << said;
      EXPECT_FALSE(Exists("quillon-print-2.pdf")) << said;
    }
  }
}

// Answers that go wrong at every asking: what went wrong is said once
// however often the print system is asked, and both pages go to PDF files.
TEST_F(ProgramPrintQueueAnswers, WhatGoesWrongAtEveryAskingIsSaidOnceNamingTheQueueAsShown) {
  const std::string longName(128, 'q');
  struct Case {
    const char* name;
    std::string list, defaultLine;  // the answers' shell commands ("" whole)
    std::string said;               // how the run says it
  } cases[] = {
      {"lpstat -e killed after part of a name", "printf offi; kill -KILL $$", "", "lpstat -e was ended by a signal: "},
      {"lpstat -e ending with status 1", "echo office; exit 1", "", "lpstat -e ended with status 1: "},
      {"lpstat -d ending with status 1", "", "echo 'system default destination: office'; exit 1",
       "lpstat -d ended with status 1: "},
      {"a default that the list does not hold, named with a terminal's control", "",
       "printf 'system default destination: " + kTerminalMovingPrintf + "\\n'; exit 0",
       "lpstat -d names the default queue " + kTerminalMovingShown + ", which lpstat -e does not list" + kThenFile},
      {"a default named longer than a queue's name may be", "",
       "echo 'system default destination: " + longName + "'; exit 0",
       "lpstat -d names the default queue " + longName + ", whose name is longer than the 127 bytes a queue's may have" +
           kThenFile},
      {"the same listed too", "echo office; echo " + longName + "; exit 0",
       "echo 'system default destination: " + longName + "'; exit 0",
       "lpstat -d names the default queue " + longName + ", whose name is longer than the 127 bytes a queue's may have" +
           kThenFile},
      {"the same named with a terminal's control", "",
       "printf 'system default destination: " + kTerminalMovingPrintf + longName + "\\n'; exit 0",
       "lpstat -d names the default queue " + kTerminalMovingShown + longName +
           ", whose name is longer than the 127 bytes a queue's may have" + kThenFile},
  };
  for (const Moment moment : kMoments) {
    for (const Case& c : cases) {
      SCOPED_TRACE(Named(moment) + ": " + c.name);
      const std::string said =
          PrintTwice(moment, testsupport::LpstatGoingWrong(Reports(), c.list, c.defaultLine, true, Go()));
      EXPECT_EQ(Occurrences(said, c.said), 1u) << said;
      EXPECT_FALSE(MovesATerminal(said)) << said;
      EXPECT_GE(Occurrences(Report("asked-e"), "\n"), 2u) << "lpstat -e was not asked again at a print";
      EXPECT_EQ(Report("lp-args"), "") << "a page went to a queue";
      for (const char* file : {"quillon-print-1.pdf", "quillon-print-2.pdf"}) EXPECT_TRUE(Exists(file)) << file;
    }
  }
}

}  // namespace program_print_asked_again
