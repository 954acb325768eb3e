// The program started as a user starts it (a link to it in a folder of its
// own, headless with an input script), for what it leaves behind when it
// ends and what the processes it starts find: the temporary folder holds
// nothing of a run that has ended, however it ended, and a later start
// clears what a killed run left there, never what a running one holds;
// nothing of the program runs on once it has ended, also beside an lp that
// lives on; a print queue's programs (stand-ins for lpstat and lp on the PATH, which
// write down what they find) start with SIGPIPE and SIGXFSZ at their
// default, as from a shell, whatever the program was started with.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tests/app/ProgramRunFolder.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/ScratchDir.h"

namespace {

using namespace apptest;

// Those of a run's files that name the process `pid` as their maker.
std::set<std::string> RunFilesOf(const std::string& folder, pid_t pid) {
  std::set<std::string> names;
  for (const std::string& n : RunFiles(folder))
    if (n.find("-" + std::to_string(pid) + "-") != std::string::npos) names.insert(n);
  return names;
}

uint64_t IgnoredSignals(const std::string& statusLine) {
  const size_t at = statusLine.find("SigIgn:");
  return at == std::string::npos ? ~uint64_t{0} : std::stoull(statusLine.substr(at + 7), nullptr, 16);
}

bool Ignores(uint64_t mask, int signal) { return (mask >> (signal - 1)) & 1; }

// Stand-ins for the print queue's programs: one queue, "office", the
// default; each writes the ignored signals it found into a report named
// after it and the process that started it, and lp waits for the end of its
// standard input (the program's, which the test holds) when told to.
constexpr const char* kLpstat =
    "#!/bin/sh\n"
    "grep ^SigIgn: /proc/self/status >> \"$QUILLON_TEST_REPORTS/lpstat.$PPID\"\n"
    "case \"$1\" in -e) echo office ;; -d) echo 'system default destination: office' ;; esac\n";
constexpr const char* kLp =
    "#!/bin/sh\n"
    "grep ^SigIgn: /proc/self/status > \"$QUILLON_TEST_REPORTS/lp.$PPID.new\"\n"
    "mv \"$QUILLON_TEST_REPORTS/lp.$PPID.new\" \"$QUILLON_TEST_REPORTS/lp.$PPID\"\n"
    "if [ -n \"$QUILLON_TEST_LP_WAITS\" ]; then cat > /dev/null; fi\n";

class ProgramEnds : public ProgramRunFolder {
 protected:
  // The processes that run the program's image (its file, as /proc names
  // what a process runs) with this test's environment (its TEMP): a run of
  // this test, or a copy forked from one, never another test's.
  std::vector<pid_t> ProgramsOfThisTest() {
    struct stat program {};
    EXPECT_EQ(::stat(QUILLON_PROGRAM, &program), 0);
    const std::string nul(1, '\0'), mark = nul + "TEMP=" + Temp() + nul;
    std::vector<pid_t> found;
    for (const std::string& name : Entries("/proc")) {
      if (name.find_first_not_of("0123456789") != std::string::npos) continue;
      struct stat image {};
      if (::stat(("/proc/" + name + "/exe").c_str(), &image) != 0 || image.st_dev != program.st_dev ||
          image.st_ino != program.st_ino)
        continue;
      const std::string environment = testsupport::ReadFile("/proc/" + name + "/environ");
      if ((nul + environment).find(mark) != std::string::npos) found.push_back(std::stoi(name));
    }
    return found;
  }

  // The stand-ins for lpstat and lp, which report what they find.
  void WithPrintQueue() { ProgramRunFolder::WithPrintQueue(kLp, kLpstat); }
  std::string Report(const std::string& program, pid_t pid) {
    return ProgramRunFolder::Report(program + "." + std::to_string(pid));
  }
};

// However the program ends, as long as it ends by itself, the temporary
// folder is as it found it: a user's file and one that only looks like
// the program's stay, and nothing of the program's is left.
TEST_F(ProgramEnds, EveryEndItReachesLeavesTheTemporaryFolderAsItWas) {
  testsupport::WriteFile(dir_ / "version.ini", "VERSION=1\n");
  struct Case {
    const char* how;
    std::string script;
    const char* variable;   // set for the run, with `value`
    std::string value;
    int status;
  } cases[] = {
      {"File, Exit", kExitScript, nullptr, "", 0},
      {"a script line that does not fit", "wait 100\n# the suite pages are open\nmenu 40023\n", nullptr, "", 1},
      {"the version asked for in the toolkit's settings", kExitScript, "PLOVINIT", dir_ / "version.ini", 0},
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
      // (the sanitizers' allocators end a program out of memory their own way)
      {"memory running out", testsupport::ReadFile(QUILLON_SOURCE_DIR "/scripts/demo.qis"), "PLOVTESTMEMORY", "0", 3},
#endif
  };
  const std::string temp = dir_ / "temp";
  testsupport::WriteFile(temp + "/notes.txt", "the user's\n");
  testsupport::WriteFile(temp + "/qvzlooksalike.plt", "not the program's\n");
  const std::set<std::string> before = Entries(temp);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    std::optional<testsupport::EnvOverride> variable;
    if (c.variable) variable.emplace(c.variable, c.value.c_str());
    const Ended e = Run(c.script);
    EXPECT_EQ(e.status, c.status) << e.output;
    EXPECT_EQ(Entries(temp), before) << e.output;
  }
}

// A run killed while it prints (lp holds it) leaves its files; a later
// start removes them, and leaves those of a run that is still there (held
// stopped in its print); once that one is gone too, the next start removes
// its files as well.
TEST_F(ProgramEnds, AStartRemovesWhatAKilledRunLeftNeverWhatARunningOneHolds) {
  WithPrintQueue();
  testsupport::EnvOverride waits("QUILLON_TEST_LP_WAITS", "1");
  int input[2];
  ASSERT_EQ(::pipe2(input, O_CLOEXEC), 0);
  const std::string temp = dir_ / "temp";
  auto startPrinting = [&] {
    const pid_t pid = Start(kPrintScript, input[0]);
    EXPECT_TRUE(testsupport::PollUntil([&] { return fs::exists(dir_ / ("reports/lp." + std::to_string(pid))); }))
        << "the print did not reach lp: " << testsupport::ReadFile(output_);
    return pid;
  };
  const pid_t running = startPrinting();
  ::kill(running, SIGSTOP);
  const pid_t killed = startPrinting();
  ::kill(killed, SIGKILL);
  testsupport::WaitChild(killed);
  const std::set<std::string> killedFiles = RunFilesOf(temp, killed), runningFiles = RunFilesOf(temp, running);
  ASSERT_EQ(killedFiles.size(), 2u);
  ASSERT_EQ(runningFiles.size(), 2u);

  Ended e = Run(kExitScript);
  EXPECT_EQ(e.status, 0) << e.output;
  EXPECT_EQ(RunFiles(temp), runningFiles);

  ::kill(running, SIGKILL);
  testsupport::WaitChild(running);
  ::close(input[1]);   // the stand-ins for lp end
  ::close(input[0]);
  e = Run(kExitScript);
  EXPECT_EQ(e.status, 0) << e.output;
  EXPECT_EQ(RunFiles(temp), std::set<std::string>{});
}

// The print system's programs still asked when the run ends go with it,
// and so does what they started: an lpstat -e that ends at once but leaves
// a process that holds its output open, and an lpstat -d that lives on.
TEST_F(ProgramEnds, NoProgramOfThePrintSystemOutlivesIt) {
  const std::string left = dir_ / "reports/left.pid", lives = dir_ / "reports/lives.pid";
  ProgramRunFolder::WithPrintQueue("#!/bin/sh\nexit 0\n",
                                   "#!/bin/sh\ncase \"$1\" in\n"
                                   "  -e) echo office\n"
                                   "      sh -c 'echo $$ > " + left + "; " + testsupport::ShellLivingWithTest() + "' &\n"
                                   "      while [ ! -s " + left + " ]; do sleep 0.01; done\n"
                                   "      exit 0 ;;\n"
                                   "  -d) echo $$ > " + lives + "\n" + testsupport::ShellLivingWithTest() + ";;\n"
                                   "esac\n");
  const Ended e = Run(kExitScript);
  EXPECT_EQ(e.status, 0) << e.output;
  for (const std::string& file : {left, lives}) {
    SCOPED_TRACE(file);
    const std::string pid = testsupport::ReadFile(file);
    ASSERT_FALSE(pid.empty()) << "it did not run";
    EXPECT_TRUE(testsupport::PollUntil([&] { return testsupport::ProcessGone(std::stoi(pid)); }, testsupport::kGonePatience))
        << "it outlived the run";
  }
}

// Nothing of the program runs on once it has ended, also beside an lp that
// lives on after it (given a second, told as not answering): no process
// runs the program's image (a copy of it, or it started again), at first
// while lp is silent, and lp is neither held nor killed for what it writes
// then: a line or two go through, and a writer without end is stopped.
TEST_F(ProgramEnds, NothingOfItRunsOnBesideAnLpThatLivesOn) {
  const std::string reports = dir_ / "reports";
  ProgramRunFolder::WithPrintQueue(
      "#!/bin/sh\n"
      "echo $$ > " + reports + "/lp.pid\n" +
      testsupport::ShellWaitingFor(reports + "/say") +
      "(echo 'request id is office-1 (1 file(s))'; echo 'lp: a second line' >&2)\n"
      "echo $? > " + reports + "/said\n" +
      testsupport::ShellWaitingFor(reports + "/flood") +
      "while kill -0 " + std::to_string(::getpid()) + " 2>/dev/null; do head -c 16777216 /dev/zero || break; done\n"
      "echo cut > " + reports + "/flooded\n");
  testsupport::EnvOverride seconds("QUILLON_TEST_QUEUE_SECONDS", "1");
  const Ended e = Run("wait 100\nkey Escape\npagesetup ok\nmenu 40023\nmsgbox ok\nmenu 40001\n");
  EXPECT_EQ(e.status, 0) << e.output;
  const std::string lp = ProgramRunFolder::Report("lp.pid");
  ASSERT_FALSE(lp.empty()) << "lp did not run: " << e.output;
  EXPECT_FALSE(testsupport::ProcessGone(std::stoi(lp))) << "lp did not live on";
  EXPECT_EQ(ProgramsOfThisTest(), std::vector<pid_t>{}) << "they run the program's image";

  testsupport::WriteFile(reports + "/say", "");
  EXPECT_TRUE(testsupport::PollUntil([&] { return !ProgramRunFolder::Report("said").empty(); }));
  EXPECT_EQ(ProgramRunFolder::Report("said"), "0\n") << "lp's lines did not go through (141: killed by SIGPIPE)";
  testsupport::WriteFile(reports + "/flood", "");
  EXPECT_TRUE(testsupport::PollUntil([&] { return ProgramRunFolder::Report("flooded") == "cut\n"; })) << "lp's flood was read without end";
  EXPECT_TRUE(testsupport::PollUntil([&] { return testsupport::ProcessGone(std::stoi(lp)); }));
  EXPECT_EQ(ProgramsOfThisTest(), std::vector<pid_t>{});
}

// The queue's programs (lpstat asked for the printers, lp given the page)
// find SIGPIPE and SIGXFSZ at their default, whether the program was
// started with them ignored or at their default.
TEST_F(ProgramEnds, TheProcessesItStartsFindSigpipeAndSigxfszAtTheirDefault) {
  WithPrintQueue();
  for (void (*held)(int) : {SIG_IGN, SIG_DFL}) {
    SCOPED_TRACE(held == SIG_IGN ? "started with both ignored" : "started with both at their default");
    const pid_t pid = Start(kPrintScript, -1, held);
    const Ended e = Finish(pid);
    EXPECT_EQ(e.status, 0) << e.output;
    for (const char* program : {"lpstat", "lp"}) {
      SCOPED_TRACE(program);
      const std::string report = Report(program, pid);
      ASSERT_NE(report.find("SigIgn:"), std::string::npos) << "not started: " << e.output;
      for (size_t at = report.find("SigIgn:"); at != std::string::npos; at = report.find("SigIgn:", at + 1)) {
        const uint64_t mask = IgnoredSignals(report.substr(at));
        EXPECT_FALSE(Ignores(mask, SIGPIPE)) << report;
        EXPECT_FALSE(Ignores(mask, SIGXFSZ)) << report;
      }
    }
  }
}

// The demonstration run by hand twice in one folder: the second run
// replaces nothing of the first one's (every file of the folder keeps its
// bytes), ends at the line that does not fit the file dialog its question
// leaves open, and leaves nothing in the temporary folder.
TEST_F(ProgramEnds, TheDemonstrationRunAgainInItsFolderReplacesNothing) {
  const std::string demo = QUILLON_SOURCE_DIR "/scripts/demo.qis";
  const std::string run = dir_ / "run";
  Ended e = Finish(StartScript(demo));
  ASSERT_EQ(e.status, 0) << e.output;
  std::map<std::string, std::string> first;
  for (const std::string& name : Entries(run))
    if (name != "quillon") first[name] = testsupport::ReadFile(run + "/" + name);
  for (const char* made : {"suite.PRT", "suite.DAT", "quillon-print-1.pdf", "quillon-page.png", "quillon.INI"})
    EXPECT_EQ(first.count(made), 1u) << made;

  e = Finish(StartScript(demo));
  EXPECT_EQ(e.status, 1) << e.output;
  EXPECT_NE(e.output.find(": no menu command 40004 in the active window \"Quillon output files\""), std::string::npos)
      << e.output;
  std::map<std::string, std::string> second;
  for (const std::string& name : Entries(run))
    if (name != "quillon") second[name] = testsupport::ReadFile(run + "/" + name);
  for (const auto& [name, bytes] : first)
    EXPECT_TRUE(second.count(name) == 1 && second.at(name) == bytes) << name << " was replaced or removed";
  EXPECT_EQ(second.size(), first.size()) << "a file was added";
  EXPECT_EQ(Entries(dir_ / "temp"), std::set<std::string>{});
}

// The demonstration run by hand in folders holding one of its files each
// (a user's file of that name): what it keeps, what it writes and where it
// ends, as the README says. An export asks before it replaces its file (and
// the run then ends before the pictures); a print takes a free name; the
// pictures are written without a question.
TEST_F(ProgramEnds, TheDemonstrationByHandInAFolderHoldingOneOfItsFiles) {
  const std::string demo = QUILLON_SOURCE_DIR "/scripts/demo.qis";
  const std::set<std::string> everything = {"suite.PRT", "suite.DAT", "quillon-print-1.pdf", "quillon-page.png",
                                            "quillon-window.png", "quillon.INI"};
  struct Case {
    const char* held;
    int status;
    const char* end;   // the run's last words, when it ends at a line that does not fit
    std::set<std::string> written;
  } cases[] = {
      {"suite.PRT", 1, "no menu command 40004 in the active window \"Quillon output files\"", {}},
      {"suite.DAT", 1, "no menu command 40023 in the active window \"Flat ASCII Data File\"",
       {"suite.PRT", "quillon-page.png"}},
      {"quillon-print-1.pdf", 0, nullptr,
       {"suite.PRT", "suite.DAT", "quillon-print-2.pdf", "quillon-page.png", "quillon-window.png", "quillon.INI"}},
      {"quillon-page.png", 0, nullptr, everything},
      {"quillon-window.png", 0, nullptr, everything},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.held);
    runFolder_ = std::string("holding-") + c.held;
    const std::string folder = dir_ / runFolder_;
    fs::create_directory(folder);
    fs::create_symlink(QUILLON_PROGRAM, folder + "/quillon");
    const std::string users = std::string("the user's ") + c.held + "\n";
    testsupport::WriteFile(folder + "/" + c.held, users);
    const Ended e = Finish(StartScript(demo));
    EXPECT_EQ(e.status, c.status) << e.output;
    if (c.end != nullptr) {
      EXPECT_NE(e.output.find(c.end), std::string::npos) << e.output;
    }
    std::set<std::string> written;
    for (const std::string& name : Entries(folder))
      if (name != "quillon" && testsupport::ReadFile(folder + "/" + name) != users) written.insert(name);
    EXPECT_EQ(written, c.written);
    EXPECT_EQ(Entries(folder).count(c.held), 1u);
  }
}

}  // namespace
