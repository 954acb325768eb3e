// Print while the print system's answers come in: a stand-in lpstat that
// names the queue "office" and makes it the default, and the queue's paper
// (Letter) told by a stand-in of the server, each answering only when the
// test lets it. The test lets an answer come at a moment of the print on
// purpose, from inside the program (a message the page set-up gets there):
//  - the queues and the default, once Print has taken the default printer
//    (the file printer, the print system being asked) and before the page
//    set-up lists the printers;
//  - the queue's paper, once the page set-up has put the queue, taken as
//    the default, into its list and before it notes which catalogue the
//    list shows;
//  - the queues and the default, once the page set-up's OK, pressed at
//    once, waits for them (a slow print system).
// Whatever the moment, the page set-up moves to the default queue with the
// paper its server told, and the page goes to lp on that paper.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>

#include "platform/ctl/Controls.h"
#include "platform/dlg/Dialog.h"
#include "platform/test/Test.h"
#include "tests/app/AppFixture.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/ScratchDir.h"

namespace {

using apptest::AppTest;

constexpr int kListOfPrinters = 1136, kListOfPapers = 1137, kNoteOfAsking = 1082;

// The queue's paper, told once the test opens the gate. (Never freed: a
// question left asking when a test fails may still look at it.)
struct PaperGate {
  std::mutex lock;
  std::condition_variable opened;
  bool open = false;
  std::atomic<pid_t> asker{0};  // the thread asking, once it asks
};
PaperGate& Gate() {
  static PaperGate* gate = new PaperGate;
  return *gate;
}
bool LetterOnceLet(const std::string&, plat::PrinterMedia& media, bool& colour,
                   std::chrono::steady_clock::time_point deadline) {
  PaperGate& g = Gate();
  g.asker = static_cast<pid_t>(::syscall(SYS_gettid));
  std::unique_lock<std::mutex> hold(g.lock);
  if (!g.opened.wait_until(hold, deadline, [&] { return g.open; })) return false;
  media = {21590, 27940, 318, 423, 318, 1270};
  colour = true;
  return true;
}
void OpenGate(bool open) {
  PaperGate& g = Gate();
  std::lock_guard<std::mutex> hold(g.lock);
  g.open = open;
  g.opened.notify_all();
}

// The chosen entry of a drop-down list of the page set-up.
std::string ChosenIn(int combo) {
  const plat::Hwnd list = plat::getDlgItem(plat::getActiveWindow(), combo);
  const plat::LResult i = plat::sendMessage(list, plat::cb::GetCurSel);
  char text[256] = {};
  if (i < 0 || plat::sendMessage(list, plat::cb::GetLBTextLen, static_cast<plat::WParam>(i)) >= 255) return "(none)";
  plat::sendMessage(list, plat::cb::GetLBText, static_cast<plat::WParam>(i), reinterpret_cast<plat::LParam>(text));
  return text;
}

class ProgramPrintAnswers : public AppTest {
 protected:
  void TearDown() override {
    OpenGate(true);
    plat::setCupsMediaSourceForTest(nullptr);
    AppTest::TearDown();
    plat::resetPrinters();
  }
  // The stand-ins first on the PATH: lpstat, answering once the file `go`
  // is there when `waits`; lp, keeping the document it is given.
  void StandIns(bool waits) {
    const std::string bin = dir_ / "bin";
    std::filesystem::create_directories(bin);
    testsupport::WriteFile(bin + "/lpstat", "#!/bin/sh\n" + (waits ? testsupport::ShellWaitingFor(Go()) : "") +
                                                "case \"$1\" in -e) echo office ;; "
                                                "-d) echo 'system default destination: office' ;; esac\n");
    testsupport::WriteFile(bin + "/lp", "#!/bin/sh\neval last=\\${$#}\ncp \"$last\" '" + Spooled() + "'\n");
    ::chmod((bin + "/lpstat").c_str(), 0755);
    ::chmod((bin + "/lp").c_str(), 0755);
    path_.emplace("PATH", (bin + ":" + std::string(std::getenv("PATH"))).c_str());
  }
  std::string Go() const { return dir_ / "go"; }
  std::string Spooled() const { return dir_ / "spooled.pdf"; }

  std::optional<testsupport::EnvOverride> path_;
};

TEST_F(ProgramPrintAnswers, AnswersComingAtEachMomentOfAPrintMoveItToTheDefaultQueueAndItsPaper) {
  // The page set-up getting ready to list the printers (after Print took
  // the default printer).
  const auto pageSetUpOpening = [](const plat::test::LoggedMessage& m) {
    return m.message == plat::wm::InitDialog && plat::getDlgItem(m.hwnd, kListOfPrinters) != plat::Hwnd{};
  };
  // The queue going into the page set-up's list of printers, once the
  // program has taken it as the default (the default it gives the page
  // set-up).
  const auto queueListed = [](const plat::test::LoggedMessage& m) {
    plat::PrinterSettings known;
    return m.message == plat::cb::AddString && m.hwnd == plat::getDlgItem(plat::getParent(m.hwnd), kListOfPrinters) &&
           std::string(reinterpret_cast<const char*>(m.lParam)) == "office" && plat::defaultPrinter(known) &&
           known.device == "office";
  };
  // The page set-up's OK, pressed before the answers are in, waiting for
  // them (its note says so).
  const auto okWaiting = [](const plat::test::LoggedMessage& m) {
    return m.message == plat::wm::SetText && plat::getWindowId(m.hwnd) == kNoteOfAsking &&
           std::string(reinterpret_cast<const char*>(m.lParam)).starts_with("Waiting for the print system");
  };
  struct Case {
    const char* what;
    bool queuesWait;  // lpstat answers at the moment, else at once
    std::function<bool(const plat::test::LoggedMessage&)> moment;
    bool okFirst;     // the OK pressed at once, else once the page set-up says nothing of the asking
  } cases[] = {
      {"the queues and the default told between Print's default and the page set-up's list", true, pageSetUpOpening,
       false},
      {"the paper told between the page set-up's list and its note of it", false, queueListed, false},
      {"the queues and the default told once the page set-up's OK waits for them", true, okWaiting, true},
  };
  bool first = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (!first) {
      EndRun();
      BeginRun();
    }
    first = false;
    std::filesystem::remove(Go());
    std::filesystem::remove(Spooled());
    std::filesystem::remove(dir_ / "quillon-print-1.pdf");
    StandIns(c.queuesWait);
    OpenGate(c.queuesWait);
    Gate().asker = 0;
    Start();
    // The print system asked from the print on (as by a fresh process's
    // first look), so that its questions' time is the print's.
    plat::resetPrinters();
    plat::setCupsMediaSourceForTest(LetterOnceLet);

    // The answer let come at the moment, and taken in by then as far as
    // the print system goes (lpstat ended, the paper's thread done).
    bool came = false;
    bool told = false;
    plat::test::MessageLog moment([&](const plat::test::LoggedMessage& m) {
      if (came || !c.moment(m)) return false;
      came = true;
      if (c.queuesWait) {
        testsupport::WriteFile(Go(), "go");
        told = testsupport::PollUntil([] { return testsupport::ChildrenRunning("lpstat") == 0; });
      } else {
        told = testsupport::PollUntil([] { return Gate().asker != 0; });
        const std::string asker = "/proc/self/task/" + std::to_string(Gate().asker);
        OpenGate(true);
        told = told && testsupport::PollUntil([&] { return !std::filesystem::exists(asker); });
      }
      return false;
    });
    std::string printer = "(not looked at)", paper;
    int32_t confirmed = 0;
    if (c.okFirst) {
      // (the OK pressed at once; the page set-up then looked at until it
      // has gone)
      Steps({[&] {
        ClickOk(confirmed)();
        LookAgainUntil([] { return plat::getDlgItem(plat::getActiveWindow(), kListOfPrinters) == plat::Hwnd{}; },
                       [] {});
      }});
    } else {
      // (the page set-up looked at until it says nothing of the asking, then
      // taken as it shows and confirmed)
      LookAgainUntil([] { return plat::getDlgItemText(plat::getActiveWindow(), kNoteOfAsking).empty(); },
                     [&] {
                       printer = ChosenIn(kListOfPrinters);
                       paper = ChosenIn(kListOfPapers);
                       ClickOk(confirmed)();
                     });
    }
    InstallSteps();
    Menu(40023);
    EXPECT_TRUE(came) << "the moment did not come";
    EXPECT_TRUE(told) << "the answer was not in by the moment";
    // (after the OK, the looks last while the page set-up is open: one is
    // left once it has gone)
    if (c.okFirst) steps_->clear();
    EXPECT_TRUE(StepsDone());
    EXPECT_EQ(confirmed, 1);
    if (!c.okFirst) {
      EXPECT_EQ(printer, "office");
      EXPECT_EQ(paper, "Letter (8.5 x 11 in)");
    }
    EXPECT_EQ(Status(1), "Sent to the printer office");
    EXPECT_FALSE(Exists("quillon-print-1.pdf"));
    const std::string info = testsupport::RunShell("pdfinfo '" + Spooled() + "' 2>&1").output;
    EXPECT_NE(info.find("(letter)"), std::string::npos) << info;
  }
}

}  // namespace
