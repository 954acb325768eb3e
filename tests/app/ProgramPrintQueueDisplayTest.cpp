// Printing to a print queue whose lp takes its time (a stand-in that
// sleeps), with the program on a desktop of the test's own (an X server):
// the program goes on meanwhile. The page set-up it closed leaves the
// screen, the page repaints at every size the window is given (the
// window's page, as it was before the print), and a close request ends the
// program as a close does, with its settings written; the job and its
// spooled copy stay with lp, and a later start removes the copy once lp has
// ended.
#include <gtest/gtest.h>

#include <signal.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/print/Printer.h"
#include "tests/app/KeptPicture.h"
#include "tests/app/ProgramOnOwnScreen.h"
#include "tests/platform/display/Desktops.h"
#include "tests/platform/os/HeldFiles.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/ScratchDir.h"

namespace {

using namespace x11test;
namespace fs = std::filesystem;

// Where the window shows the frame's colour.
std::set<std::pair<int, int>> FrameInk(const plat::Surface& s) {
  std::set<std::pair<int, int>> ink;
  for (int y = 0; y < s.height; ++y)
    for (int x = 0; x < s.width; ++x)
      if ((s.at(x, y) & 0xFFFFFF) == kFrameColour) ink.insert({x, y});
  return ink;
}

// The window's picture once it is `width` x `height` (0: whatever size it
// settles at), two pictures in a row agree and the page's frames are drawn
// in it (the frame's colour in rows and columns near both its ends).
std::optional<plat::Surface> SettledPage(const std::string& id, int width = 0, int height = 0) {
  plat::Surface last;
  const auto until = Clock::now() + std::chrono::milliseconds(kPatience);
  while (Clock::now() < until) {
    plat::Surface s = WindowPicture(id);
    bool drawn = (width == 0 || (s.width == width && s.height == height)) && !FrameInk(s).empty();
    if (drawn) {
      int left = s.width, right = -1;
      for (const auto& [x, y] : FrameInk(s)) left = std::min(left, x), right = std::max(right, x);
      drawn = left < s.width / 4 && right > s.width * 3 / 4;
    }
    if (drawn && s.width == last.width && s.height == last.height && s.pixels == last.pixels) return s;
    last = std::move(s);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return std::nullopt;
}

bool FocusIs(const std::string& id) {
  return RunUntil([&] { return KeyboardFocus() == id; });
}

// The id of a visible window of that title; empty when there is none.
std::string VisibleNamed(const std::string& title) {
  return TrimmedOutput(
      RunProgram({"sh", "-c", "xdotool search --onlyvisible --name '^" + title + "$' 2>/dev/null | head -1"}));
}

class PrintQueueOnTheDesktop : public ::testing::Test {
 protected:
  void SetUp() override {
    SKIP_WHEN_SANITIZED();
    if (!HaveProgram("Xvfb") || !HaveProgram("xdotool") || !HaveProgram("xwd")) GTEST_SKIP() << "needs Xvfb, xdotool, xwd";
    for (const char* sub : {"bin", "temp", "reports"}) fs::create_directories(work_ / sub);
    testsupport::WriteFile(work_ / "bin/lpstat", lpstat_);
    // lp takes the page and keeps it as long as the test lives, telling its
    // process id first
    testsupport::WriteFile(work_ / "bin/lp", "#!/bin/sh\necho $$ > \"$QUILLON_TEST_REPORTS/lp.new\"\n"
                                             "mv \"$QUILLON_TEST_REPORTS/lp.new\" \"$QUILLON_TEST_REPORTS/lp.pid\"\n" +
                                                 testsupport::ShellLivingWithTest());
    for (const char* p : {"bin/lpstat", "bin/lp"}) fs::permissions(work_ / p, fs::perms::owner_all);
    path_.emplace("PATH", (work_ / "bin:" + std::string(std::getenv("PATH"))).c_str());
    temp_.emplace("TEMP", (work_ / "temp").c_str());
    reports_.emplace("QUILLON_TEST_REPORTS", (work_ / "reports").c_str());
    run_ = std::make_unique<ProgramOnOwnScreen>("1024x768");
    ASSERT_TRUE(run_->started());
    main_ = PassStartPages();
    ASSERT_FALSE(main_.empty()) << run_->program.output;
    Xdotool({"mousemove", "1020", "760"});
  }
  void TearDown() override {
    if (lp_ > 0) ::kill(lp_, SIGKILL);
  }
  // The stand-in lp's process id once it has started; -1 when it did not.
  pid_t LpStarted() {
    RunUntil([&] { return fs::exists(work_ / "reports/lp.pid"); });
    const std::string pid = testsupport::ReadFile(work_ / "reports/lp.pid");
    return pid.empty() ? -1 : std::stoi(pid);
  }
  // A click on the status bar of the window (`height` high) gives it the
  // keyboard, the pointer then put aside.
  void KeyboardToTheWindow(int height) {
    Xdotool({"mousemove", "--window", main_, "100", std::to_string(height - 8), "click", "1"});
    EXPECT_TRUE(FocusIs(main_));
    Xdotool({"mousemove", "1020", "760"});
  }
  // File, Print by keys: the page set-up once it shows; empty where it did
  // not come.
  std::string PageSetupByKeys() {
    Xdotool({"key", "F10", "Down", "Up", "Up", "Return"});
    std::string setup;
    RunUntil([&] { return !(setup = VisibleNamed("Page Setup")).empty(); });
    return setup;
  }
  // File, Print by keys, once the window has the keyboard; the page
  // set-up's OK. False (with a failure) where the page set-up did not come.
  bool PrintByKeys(int height) {
    KeyboardToTheWindow(height);
    const std::string setup = PageSetupByKeys();
    if (setup.empty()) {
      ADD_FAILURE() << "no page set-up; " << apptest::KeepPicture(WindowPicture(main_), "print-queue");
      return false;
    }
    EXPECT_TRUE(FocusIs(setup));
    Xdotool({"key", "Return"});
    return true;
  }
  // The box of that title once it shows and has the keyboard; empty when it
  // did not come.
  std::string BoxShown(const std::string& title) {
    std::string box;
    RunUntil([&] { return !(box = VisibleNamed(title)).empty(); });
    if (!box.empty() && !FocusIs(box)) box.clear();
    return box;
  }
  std::vector<std::string> SpooledCopies() {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(work_ / "temp"))
      if (e.path().filename().string().starts_with("qpr")) names.push_back(e.path().string());
    return names;
  }

  // The page as it settled in the window (`before`), then printed by keys:
  // lp has it (lp_).
  void PrintTheSettledPage(std::optional<plat::Surface>& before) {
    // (at the size the window settles at: the program may still give its
    // window its size when the window first shows)
    before = SettledPage(main_);
    ASSERT_TRUE(before) << "no page in the window; " << apptest::KeepPicture(WindowPicture(main_), "print-queue");
    ASSERT_TRUE(PrintByKeys(before->height));
    lp_ = LpStarted();
    ASSERT_GT(lp_, 0) << "the page did not reach lp";
  }

  // The print system's lpstat: one queue, "office", the default.
  std::string lpstat_ = "#!/bin/sh\n"
                        "case \"$1\" in -e) echo office ;; -d) echo 'system default destination: office' ;; esac\n";
  testsupport::ScratchDir work_;
  std::optional<EnvVar> path_, temp_, reports_;
  std::unique_ptr<ProgramOnOwnScreen> run_;
  std::string main_;
  pid_t lp_ = -1;
};

TEST_F(PrintQueueOnTheDesktop, ThePageRepaintsAndACloseIsAnsweredWhileLpTakesItsTime) {
  std::optional<plat::Surface> before;
  PrintTheSettledPage(before);
  if (HasFatalFailure()) return;


  // lp sleeps on the page. The page set-up leaves the screen; the window
  // made smaller shows the page at its new size, and given its size back
  // shows the page as before the print, pixel for pixel in the frames'
  // colour (the window's page, not the paper's).
  EXPECT_TRUE(RunUntil([&] { return VisibleNamed("Page Setup").empty(); }))
      << "the closed page set-up stays on the screen";
  const int smallW = before->width * 3 / 4, smallH = before->height * 3 / 4;
  Xdotool({"windowsize", main_, std::to_string(smallW), std::to_string(smallH)});
  const std::optional<plat::Surface> small = SettledPage(main_, smallW, smallH);
  ASSERT_TRUE(small) << "the page was not drawn at the window's new size; "
                     << apptest::KeepPicture(WindowPicture(main_), "print-queue-small");
  Xdotool({"windowsize", main_, std::to_string(before->width), std::to_string(before->height)});
  const std::optional<plat::Surface> again = SettledPage(main_, before->width, before->height);
  ASSERT_TRUE(again) << apptest::KeepPicture(WindowPicture(main_), "print-queue-again");
  EXPECT_EQ(FrameInk(*again), FrameInk(*before)) << apptest::KeepPicture(*again, "print-queue-again")
                                                  << apptest::KeepPicture(*before, "print-queue-before");
  EXPECT_EQ(::kill(lp_, 0), 0) << "lp was to keep the page";

  // A close request while lp sleeps: the program ends as a close ends it,
  // its settings written; lp keeps the page and its copy.
  ASSERT_EQ(testsupport::RunShell(std::string(X_HELPER) + " delete " + main_).code(), 0);
  EXPECT_TRUE(Finish(run_->program));
  EXPECT_EQ(run_->program.status, 0) << run_->program.output;
  main_.clear();
  EXPECT_TRUE(fs::exists(run_->dir / "quillon.INI")) << "the settings were not written";
  const std::vector<std::string> copies = SpooledCopies();
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_TRUE(testsupport::HeldByAProcess(copies[0])) << "lp holds its copy";

  // lp ended, a later start removes the copy.
  ::kill(lp_, SIGKILL);
  ASSERT_TRUE(testsupport::PollUntil([&] { return !testsupport::HeldByAProcess(copies[0]); }));
  lp_ = -1;
  testsupport::WriteFile(work_ / "exit.qis", "wait 100\nkey Escape\nmenu 40001\n");
  int status = -1;
  RunProgram({run_->dir / "quillon", "--script", work_ / "exit.qis"}, &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(SpooledCopies(), std::vector<std::string>{});
}

}  // namespace

namespace {

// lp given two seconds here, which it lets pass before it refuses the page:
// a box says that the printer did not answer and that lp still has the
// page; once lp refuses it, a box says so (with lp's status and words).
class LateOutcomeOnTheDesktop : public PrintQueueOnTheDesktop {
 protected:
  void SetUp() override {
    seconds_.emplace("QUILLON_TEST_QUEUE_SECONDS", "2");
    PrintQueueOnTheDesktop::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    testsupport::WriteFile(work_ / "bin/lp", "#!/bin/sh\necho $$ > \"$QUILLON_TEST_REPORTS/lp.new\"\n"
                                             "mv \"$QUILLON_TEST_REPORTS/lp.new\" \"$QUILLON_TEST_REPORTS/lp.pid\"\n" +
                                                 testsupport::ShellWaitingFor(work_ / "go") +
                                                 "echo 'lp: Forbidden' >&2\nexit 1\n");
  }
  std::optional<EnvVar> seconds_;
};

TEST_F(LateOutcomeOnTheDesktop, ALateRefusalIsToldAfterTheNoAnswer) {
  std::optional<plat::Surface> before;
  PrintTheSettledPage(before);
  if (HasFatalFailure()) return;
  const std::string silent = BoxShown("Printer Not Answering");
  ASSERT_FALSE(silent.empty()) << "lp's time ran out and no box said so; "
                               << apptest::KeepPicture(WindowPicture(main_), "print-queue-late");
  Xdotool({"key", "Return"});
  EXPECT_TRUE(RunUntil([&] { return VisibleNamed("Printer Not Answering").empty(); }));
  testsupport::WriteFile(work_ / "go", "go");
  const std::string refused = BoxShown("Not Printed");
  ASSERT_FALSE(refused.empty()) << "lp refused the page after its time and nothing told it; "
                                << apptest::KeepPicture(WindowPicture(main_), "print-queue-late");
  Xdotool({"key", "Return"});
  EXPECT_TRUE(RunUntil([&] { return VisibleNamed("Not Printed").empty(); }));
  EXPECT_TRUE(testsupport::PollUntil([&] { return SpooledCopies().empty(); })) << "the copy stays after lp ended";
  lp_ = -1;
}

}  // namespace

namespace {

// A print system that does not answer: an lpstat that names its queue,
// closes its output and lives on (as long as the test does).
class StuckPrintSystemOnTheDesktop : public PrintQueueOnTheDesktop {
 protected:
  StuckPrintSystemOnTheDesktop() {
    lpstat_ = "#!/bin/sh\necho $$ >> \"$QUILLON_TEST_REPORTS/lpstat-pids\"\necho office\nexec >&-\n" +
              testsupport::ShellLivingWithTest();
  }
  // Whether an lpstat is still being asked: one that has not been ended
  // (the program ends one whose question's time is up).
  bool LpstatAsked() {
    std::istringstream pids(testsupport::ReadFile(work_ / "reports/lpstat-pids"));
    for (pid_t pid = 0; pids >> pid;)
      if (!testsupport::ProcessGone(pid)) return true;
    return false;
  }
  // The window's page settles at three quarters of its size and back: it
  // repaints whatever the print system does.
  void ExpectRepaints(const plat::Surface& before, const char* when) {
    const int smallW = before.width * 3 / 4, smallH = before.height * 3 / 4;
    Xdotool({"windowsize", main_, std::to_string(smallW), std::to_string(smallH)});
    EXPECT_TRUE(SettledPage(main_, smallW, smallH))
        << "the page was not repainted at its new size " << when << "; "
        << apptest::KeepPicture(WindowPicture(main_), "print-system-stuck");
    Xdotool({"windowsize", main_, std::to_string(before.width), std::to_string(before.height)});
    EXPECT_TRUE(SettledPage(main_, before.width, before.height))
        << "the page was not repainted " << when << "; " << apptest::KeepPicture(WindowPicture(main_), "print-system-stuck");
  }
};

// File > Print shows the page set-up at once, while lpstat is still asked
// (a page set-up that waited for it would show only once its question's
// time is up and it has been ended), and the window repaints meanwhile; its
// OK waits for the answers no longer than that time, the window
// repainting, and the page then goes to a file.
TEST_F(StuckPrintSystemOnTheDesktop, ThePageSetupOpensAtOnceAndTheWindowRepaintsWhileItIsAsked) {
  const std::optional<plat::Surface> before = SettledPage(main_);
  ASSERT_TRUE(before) << "no page in the window; " << apptest::KeepPicture(WindowPicture(main_), "print-system-stuck");
  KeyboardToTheWindow(before->height);
  const std::string setup = PageSetupByKeys();
  ASSERT_FALSE(setup.empty()) << "no page set-up; " << apptest::KeepPicture(WindowPicture(main_), "print-system-stuck");
  EXPECT_TRUE(LpstatAsked()) << "the page set-up waited for lpstat before it showed";
  // (the two side by side, so that the window's page shows whole)
  Xdotool({"windowmove", main_, "0", "0"});
  Xdotool({"windowmove", setup, std::to_string(before->width + 40), "0"});
  ExpectRepaints(*before, "while the page set-up is open");
  EXPECT_TRUE(FocusIs(setup));
  Xdotool({"key", "Return"});
  ExpectRepaints(*before, "while OK waits for the print system");
  EXPECT_TRUE(RunUntil([&] { return VisibleNamed("Page Setup").empty(); })) << "the page set-up stays";
  EXPECT_TRUE(RunUntil([&] { return fs::exists(run_->dir / "quillon-print-1.pdf"); }))
      << "the page did not go to a file; " << apptest::KeepPicture(WindowPicture(main_), "print-system-stuck");
}

}  // namespace
