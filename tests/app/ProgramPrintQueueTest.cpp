// The program printing to a print queue (stand-ins for lpstat and lp on the
// PATH), headless as a user's script runs it: a queue that refuses the page
// is told as a refusal, with the queue's name, lp's status and lp's own
// words; one that does not answer within its time (made short here) is told
// as such, and the copy spooled for it stays while lp holds it. The copy of
// a print killed while the queue holds it, like the run's own files, goes
// with a later start once no process holds it, and only then; so do a
// run's files when the runs are in different process namespaces sharing
// the temporary folder.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/print/Printer.h"
#include "tests/app/ProgramRunFolder.h"
#include "tests/platform/os/HeldFiles.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/SilentPrintServer.h"

namespace {

using namespace apptest;

// lp that tells it has started, then holds the page until its standard
// input (the program's, a pipe the test holds) ends.
constexpr const char* kHoldingLp =
    "#!/bin/sh\n"
    "echo $$ >> \"$QUILLON_TEST_REPORTS/lp-pids\"\n"
    "cat > /dev/null\n";

// A pipe whose reading end the program gets as its standard input, so that
// lp holds the page until the test closes the writing end (at the latest
// when the test ends).
struct HeldInput {
  int fds[2] = {-1, -1};
  HeldInput() { EXPECT_EQ(::pipe2(fds, O_CLOEXEC), 0); }
  ~HeldInput() { Release(); }
  int in() const { return fds[0]; }
  void Release() {
    for (int& fd : fds) {
      if (fd >= 0) ::close(fd);
      fd = -1;
    }
  }
};

class ProgramPrintQueue : public ProgramRunFolder {
 protected:
  // Polls until `count` stand-ins for lp have started.
  size_t LpsStarted() {
    std::istringstream in(Report("lp-pids"));
    size_t started = 0;
    for (std::string pid; in >> pid;) ++started;
    return started;
  }
  bool LpStarted(size_t count) {
    return testsupport::PollUntil([&] { return LpsStarted() >= count; });
  }
  // Closes the stand-ins' input, and polls until none of them holds a file
  // of the temporary folder any more (they have ended).
  bool LpsEnded(HeldInput& input) {
    input.Release();
    return testsupport::PollUntil([&] { return !testsupport::SomeFileHeld(Temp()); });
  }
  // Finish for a run that must end by itself within a minute, far beyond
  // the times it keeps (lp's, lpstat's): one still running then is a fault,
  // `fault`, and is killed.
  Ended FinishWithin(pid_t pid, const std::string& fault) {
    if (!testsupport::PollUntil([&] { return testsupport::ProcessGone(pid); }, std::chrono::minutes(1))) {
      ADD_FAILURE() << fault << " (the run was still going after a minute)";
      ::kill(pid, SIGKILL);
    }
    return Finish(pid);
  }
};

// A box's text as the script runner quotes it when the box is answered
// with a button it does not have (an OK box answered "yes").
std::string Quoted(const std::string& text) { return "(\"" + text + "\")"; }

TEST_F(ProgramPrintQueue, ARefusalIsToldWithTheQueueLpsStatusAndItsWords) {
  struct Case {
    const char* lp;
    const char* box;
  } cases[] = {
      {"#!/bin/sh\necho 'lp: The printer or class does not exist.' >&2\nexit 1\n",
       "The printer office refused the page:\rlp ended with status 1:\rlp: The printer or class does not exist."},
      // lp's words in the user's language reach the box in its characters
      {"#!/bin/sh\nprintf 'lp: Zugriff verweigert \\303\\274ber \\342\\200\\234office\\342\\200\\235\\n\\n' >&2\n"
       "echo 'request refused' \nexit 4\n",
       "The printer office refused the page:\rlp ended with status 4:\r"
       "lp: Zugriff verweigert \xFC"
       "ber ?office?\r\rrequest refused"},
      // lp's reason after lines with no words in them
      {"#!/bin/sh\ni=0; while [ $i -lt 999 ]; do echo; i=$((i+1)); done\necho 'lp: Out of paper' >&2\nexit 1\n",
       "The printer office refused the page:\rlp ended with status 1:\rlp: Out of paper"},
      {"#!/bin/sh\nexit 2\n", "The printer office refused the page:\rlp ended with status 2 and said nothing"},
      {"#!/bin/sh\nkill -9 $$\n", "The printer office refused the page:\rlp was ended by signal 9 and said nothing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lp);
    WithPrintQueue(c.lp);
    const Ended e = Run("wait 100\nkey Escape\npagesetup ok\nmenu 40023\nmsgbox yes\nmenu 40001\n");
    EXPECT_NE(e.output.find(Quoted(c.box)), std::string::npos) << e.output;
    EXPECT_EQ(e.output.find("could not be written"), std::string::npos) << e.output;
    EXPECT_EQ(SpooledCopies(Temp()), std::set<std::string>{}) << "lp has ended: its copy goes";
  }
}

// lp given a second: the box says the queue did not answer; the copy stays
// with lp after the program has ended, and goes with a start once lp ends.
TEST_F(ProgramPrintQueue, AQueueThatDoesNotAnswerInItsTimeIsToldSoAndKeepsItsCopy) {
  WithPrintQueue(kHoldingLp);
  testsupport::EnvOverride seconds("QUILLON_TEST_QUEUE_SECONDS", "1");
  HeldInput input;
  const Ended e = FinishWithin(Start("wait 100\nkey Escape\npagesetup ok\nmenu 40023\nmsgbox yes\nmenu 40001\n", input.in()),
                               "the print waited for lp past its time");
  EXPECT_EQ(e.status, 1) << e.output;
  EXPECT_NE(e.output.find(Quoted("The printer office did not answer within 1 s:\r"
                                 "lp still has the page and may yet print it.")),
            std::string::npos)
      << e.output;
  ASSERT_TRUE(LpStarted(1));
  EXPECT_EQ(SpooledCopies(Temp()).size(), 1u) << "the copy lp holds";
  EXPECT_EQ(Run(kExitScript).status, 0);
  EXPECT_EQ(SpooledCopies(Temp()).size(), 1u) << "a start leaves the copy lp holds";
  ASSERT_TRUE(LpsEnded(input));
  EXPECT_EQ(Run(kExitScript).status, 0);
  EXPECT_EQ(Entries(Temp()), std::set<std::string>{});
}

// The program killed while lp holds its page: its files go with the next
// start, the copy only once lp has let it go.
TEST_F(ProgramPrintQueue, TheCopyOfAKilledPrintGoesWithALaterStartOnceLpHasEnded) {
  WithPrintQueue(kHoldingLp);
  HeldInput input;
  const pid_t printing = Start(kPrintScript, input.in());
  ASSERT_TRUE(LpStarted(1)) << testsupport::ReadFile(output_);
  ASSERT_EQ(SpooledCopies(Temp()).size(), 1u);
  ASSERT_EQ(RunFiles(Temp()).size(), 2u);
  ::kill(printing, SIGKILL);
  testsupport::WaitChild(printing);

  Ended e = Run(kExitScript);
  EXPECT_EQ(e.status, 0) << e.output;
  EXPECT_EQ(RunFiles(Temp()), std::set<std::string>{}) << "the killed run's own files";
  EXPECT_EQ(SpooledCopies(Temp()).size(), 1u) << "the copy lp still holds";
  ASSERT_TRUE(LpsEnded(input));
  e = Run(kExitScript);
  EXPECT_EQ(e.status, 0) << e.output;
  EXPECT_EQ(Entries(Temp()), std::set<std::string>{});
}

// An lpstat that names a queue, closes its output and lives on: the print
// waits for the print system's answers no longer than a question's time,
// the run says that lpstat was ended, and the page is printed to a file.
// The lpstat ends with the test whatever happens.
TEST_F(ProgramPrintQueue, AnLpstatThatLivesOnHoldsThePrintNoLongerThanItsTime) {
  WithPrintQueue("#!/bin/sh\nexit 0\n", "#!/bin/sh\necho office\nexec >&-\n" + testsupport::ShellLivingWithTest());
  const Ended e = FinishWithin(Start(kPrintScript), "the program waited for lpstat without a limit");
  EXPECT_EQ(e.status, 0) << e.output;
  EXPECT_NE(e.output.find("lpstat -e did not end within " + std::to_string(plat::kQuestionSeconds) + " s and was ended"),
            std::string::npos)
      << e.output;
  EXPECT_TRUE(fs::exists(dir_ / "run/quillon-print-1.pdf")) << "the page did not go to the file printer\n" << e.output;
}

// The start waits for no print system, nor does the exit: a start and exit
// beside a slow one (lpstat answers each question only once the test lets
// it, after the run), a stuck one (lpstat names its queue, closes its output
// and lives on) and a silent one (lpstat names its queue at once; the print
// server, asked for its paper, takes the connection and never answers) end
// by themselves while the questions are out, which the exit lets go: none
// is given up in its time, as in a run that waited for them, which would
// say so.
TEST_F(ProgramPrintQueue, TheStartWaitsForNoPrintSystem) {
  const std::string stuck = "#!/bin/sh\necho office\nexec >&-\n" + testsupport::ShellLivingWithTest();
  const std::string slow =
      "#!/bin/sh\n" + testsupport::ShellWaitingFor(dir_ / "let") + std::string(kOneQueueLpstat).substr(10);
  struct Case {
    const char* name;
    std::string lpstat;
    bool silentServer;
  } cases[] = {
      {"a slow print system", slow, false},
      {"an lpstat that lives on", stuck, false},
      {"a print server that does not answer", kOneQueueLpstat, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::optional<testsupport::SilentPrintServer> silent;
    if (c.silentServer) {
      silent.emplace();
      ASSERT_TRUE(silent->listening());
    }
    WithPrintQueue("#!/bin/sh\nexit 0\n", c.lpstat);
    const Ended e = FinishWithin(Start(kExitScript), "the start waited for the print system without a limit");
    testsupport::WriteFile(dir_ / "let", "go");
    EXPECT_EQ(e.status, 0) << e.output;
    for (const char* givenUp : {"did not end within", "did not tell the paper"})
      EXPECT_EQ(e.output.find(givenUp), std::string::npos) << "the run waited for the print system\n" << e.output;
    fs::remove(dir_ / "let");
  }
}

// TEMP a relative path, and the settings' last folder another: the run's
// files and a page's copy for the queue are made in TEMP as it named a
// folder at the start, as the system resolves it (".." after a link is the
// link's target's parent), and go from there at the run's end.
TEST_F(ProgramPrintQueue, ARelativeTempNamesItsFolderAsAtTheStart) {
  WithPrintQueue("#!/bin/sh\neval last=\\${$#}\necho \"$last\" > \"$QUILLON_TEST_REPORTS/lp-file\"\n");
  fs::create_directories(dir_ / "elsewhere");
  fs::create_directories(dir_ / "far/away");
  fs::create_directories(dir_ / "far/tmp");
  fs::create_directories(dir_ / "run/tt");
  fs::create_directories(dir_ / "run/tmp");
  fs::create_directory_symlink(dir_ / "far/away", dir_ / "run/x");
  testsupport::WriteFile(dir_ / "run/quillon.INI", "[Directories]\nLastDir=" + (dir_ / "elsewhere") + "\n");
  struct Case {
    const char* temp;
    std::string folder;
  } cases[] = {{"tt", dir_ / "run/tt"}, {"./x/../tmp", dir_ / "far/tmp"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.temp);
    testsupport::EnvOverride relative("TEMP", c.temp);
    const Ended e = Run(kPrintScript);
    EXPECT_EQ(e.status, 0) << e.output;
    std::string copy = Report("lp-file");
    while (!copy.empty() && copy.back() == '\n') copy.pop_back();
    ASSERT_FALSE(copy.empty()) << "the page did not reach lp\n" << e.output;
    EXPECT_EQ(fs::canonical(fs::path(copy).parent_path()), fs::canonical(c.folder)) << copy;
    EXPECT_EQ(Entries(c.folder), std::set<std::string>{}) << "the run left its files in TEMP";
    EXPECT_FALSE(fs::exists(dir_ / "elsewhere/tt")) << "TEMP was taken from the settings' folder";
    EXPECT_EQ(Entries(dir_ / "run/tmp"), std::set<std::string>{});
    fs::remove(dir_ / "reports/lp-file");
  }
}

// ---------------------------------------------------------------- namespaces

// Whether `unshare` with these options runs a command here (it needs root,
// or user namespaces).
bool Unshares(const std::string& options) {
  return testsupport::RunShell("unshare " + options + " true > /dev/null 2>&1").code() == 0;
}

// The process `unshare -f` started (the program in its namespace): the
// child of `parent`, once it has one.
pid_t ChildOf(pid_t parent) {
  pid_t child = -1;
  testsupport::PollUntil([&] {
    std::ifstream in("/proc/" + std::to_string(parent) + "/task/" + std::to_string(parent) + "/children");
    return static_cast<bool>(in >> child);
  });
  return child;
}

// The state letter /proc gives the process (T stopped, Z ended), or "gone".
std::string StateOf(pid_t pid) {
  const char state = testsupport::ProcessState(pid);
  return state != 0 ? std::string(1, state) : "gone";
}

// A run in a process namespace of its own that shares the temporary folder
// (as in a container given the host's), with its own /proc or without one,
// and a run outside: while either is stopped in its print (lp holding it),
// a start on the other side leaves its files; once both are killed and
// their lp gone, a start on either side takes them all.
TEST_F(ProgramPrintQueue, RunsInOtherProcessNamespacesKeepTheirFilesWhileTheyLive) {
  struct Side {
    const char* name;
    std::vector<std::string> before;
  };
  const std::vector<std::string> own = {"unshare", "--pid", "--fork", "--kill-child", "--mount-proc"};
  const std::vector<std::string> noProc = {"unshare", "--pid", "--fork", "--kill-child"};
  if (!Unshares("--pid --fork --kill-child --mount-proc")) GTEST_SKIP() << "unshare is refused here";
  // A namespace's first process, orphaned when unshare is killed, comes to
  // this process to be reaped.
  ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
  WithPrintQueue(kHoldingLp);
  const Side sides[] = {{"outside", {}}, {"in a namespace with its own /proc", own},
                        {"in a namespace with the outer /proc", noProc}};
  for (const Side& holder : sides) {
    for (const Side& starter : sides) {
      if (&holder == &starter) continue;
      SCOPED_TRACE(std::string("held ") + holder.name + ", started " + starter.name);
      HeldInput input;
      const size_t lps = LpsStarted();
      const std::set<std::string> before = Entries(Temp());
      const pid_t started = Start(kPrintScript, input.in(), SIG_DFL, holder.before);
      const std::string holderOutput = output_;
      ASSERT_TRUE(LpStarted(lps + 1)) << testsupport::ReadFile(output_);
      const pid_t program = holder.before.empty() ? started : ChildOf(started);
      ASSERT_GT(program, 0);
      // its two files and its page's copy
      std::set<std::string> held = Entries(Temp());
      for (const std::string& n : before) held.erase(n);
      ASSERT_EQ(RunFiles(Temp()).size(), 2u);
      ASSERT_EQ(SpooledCopies(Temp()).size(), 1u);
      ::kill(program, SIGSTOP);

      Ended e = Finish(Start(kExitScript, -1, SIG_DFL, starter.before));
      EXPECT_EQ(e.status, 0) << e.output;
      EXPECT_EQ(Entries(Temp()), held) << "a start took the files of a run that lives\n"
                                       << "the stopped run: " << StateOf(program) << "\n"
                                       << testsupport::ReadFile(holderOutput) << "\nthe start:\n"
                                       << e.output;

      ::kill(program, SIGKILL);
      ::kill(started, SIGKILL);
      testsupport::WaitChild(started);
      if (program != started) testsupport::WaitChild(program);
      ASSERT_TRUE(LpsEnded(input));
      e = Finish(Start(kExitScript, -1, SIG_DFL, starter.before));
      EXPECT_EQ(e.status, 0) << e.output;
      EXPECT_EQ(Entries(Temp()), std::set<std::string>{}) << "a start left the files of a run that was killed";
    }
  }
}

}  // namespace
