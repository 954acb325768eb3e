// The children a test starts end with it: a child's body that throws ends
// the child (never the test's runner inside it), an assertion that fails
// in a child fails the test, a parent's wait ends, and a child, with
// whatever it started, dies with the process that started it.
#include "tests/support/ChildProcess.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/ChildPeakMemory.h"
#include "tests/support/OrdinaryUser.h"
#include "tests/support/ScratchDir.h"

namespace {

using namespace testsupport;

[[noreturn]] void PauseForever() {
  for (;;) ::pause();
}

// Each way a test runs a body in a child, the body throwing. The child
// must end with a failure the parent sees: were the throw to unwind into
// the test's runner inside the child, the child would come back here and
// go on with the rest of the tests a second time. (A child that comes back
// leaves a mark, as whichever user it is, and ends.)
TEST(ChildProcess, ABodyThatThrowsFailsItsChildAndEndsThere) {
  ScratchDir dir;
  GiveToOrdinaryUser(dir.path());
  const pid_t test = ::getpid();
  auto throws = []() -> bool { throw std::runtime_error("thrown in the child"); };
  const struct {
    const char* way;
    std::function<bool()> failed;
  } cases[] = {
      {"ForkChild", [&] { return !ExitedWith(WaitChild(ForkChild([&] { return throws() ? 0 : 1; })), 0); }},
      {"AsOrdinaryUser", [&] { return !AsOrdinaryUser(throws); }},
      {"CheckAsOrdinaryUser", [&] { return CheckAsOrdinaryUser(throws) == UserCheck::kFailed; }},
      {"ChildPeakGrowthKb", [&] { return ChildPeakGrowthKb([] {}, [&] { throws(); }) < 0; }},
  };
  for (const auto& c : cases) {
    std::filesystem::remove("came back");
    bool failed = false;
    try {
      failed = c.failed();
    } catch (const std::runtime_error&) {
      failed = true;   // (run in place: an ordinary user needs no child)
    }
    if (::getpid() != test) {
      WriteFile("came back", c.way);
      ::_exit(0);
    }
    EXPECT_TRUE(failed) << c.way;
    EXPECT_FALSE(std::filesystem::exists("came back")) << c.way;
  }
}

// Stands for a test's helper with an assertion inside (as the fixtures'
// Menu()), which only returns from the helper when it fails.
void PlantedAssertion(const char* where) { ASSERT_TRUE(false) << "planted in " << where; }

// The failures reported to the test while `run` ran, kept from it.
std::vector<std::string> FailuresWhile(const std::function<void()>& run) {
  ::testing::TestPartResultArray results;
  {
    ::testing::ScopedFakeTestPartResultReporter keep(
        ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
    run();
  }
  std::vector<std::string> failures;
  for (int i = 0; i < results.size(); ++i)
    if (results.GetTestPartResult(i).failed()) failures.emplace_back(results.GetTestPartResult(i).message());
  return failures;
}

// An assertion that fails in a child fails the test, once, however the
// body goes on or ends (it returns as if all went well, or the child is
// killed), in a child's child too.
TEST(ChildProcess, AnAssertionThatFailsInAChildFailsTheTest) {
  ScratchDir dir;
  GiveToOrdinaryUser(dir.path());
  const struct {
    const char* way;
    std::function<void()> run;
    const char* told = "planted";   // in the failure's text
  } cases[] = {
      {"an expectation in ForkChild",
       [] {
         WaitChild(ForkChild([] {
           EXPECT_EQ(1, 2) << "planted in ForkChild";
           return 0;
         }));
       }},
      {"an assertion in a helper in ForkChild",
       [] {
         WaitChild(ForkChild([] {
           PlantedAssertion("ForkChild");
           return 0;
         }));
       }},
      {"a child that then kills itself",
       [] {
         WaitChild(ForkChild([] {
           PlantedAssertion("ForkChild");
           ::raise(SIGKILL);
           return 0;
         }));
       }},
      {"a child's child",
       [] {
         WaitChild(ForkChild([] {
           WaitChild(ForkChild([] {
             PlantedAssertion("a child's child");
             return 0;
           }));
           return 0;
         }));
       }},
      {"an expectation on another thread of ForkChild",
       [] {
         WaitChild(ForkChild([] {
           std::thread([] { EXPECT_EQ(1, 2) << "planted on another thread"; }).join();
           return 0;
         }));
       }},
      {"an assertion on another thread of a child's child",
       [] {
         WaitChild(ForkChild([] {
           WaitChild(ForkChild([] {
             std::thread([] { PlantedAssertion("another thread of a child's child"); }).join();
             return 0;
           }));
           return 0;
         }));
       }},
      {"a child's child that failed and was never waited for",
       [] {
         WaitChild(ForkChild([] {
           int fds[2];
           if (::pipe(fds) != 0) return 1;
           ForkChild([&]() -> int {
             PlantedAssertion("a child's child never waited for");
             TellParent(fds[1], "failed");
             PauseForever();
           });
           return LineFromChild(fds[0]) == "failed" ? 0 : 1;
         }));
       }},
      {"a child's child never waited for",
       [] {
         WaitChild(ForkChild([] {
           ForkChild([]() -> int { PauseForever(); });
           return 0;
         }));
       },
       "never waited for"},
      {"AsOrdinaryUser",
       [] {
         AsOrdinaryUser([] {
           PlantedAssertion("AsOrdinaryUser");
           return true;
         });
       }},
      {"CheckAsOrdinaryUser",
       [] {
         CheckAsOrdinaryUser([] {
           PlantedAssertion("CheckAsOrdinaryUser");
           return true;
         });
       }},
  };
  for (const auto& c : cases) {
    const std::vector<std::string> failures = FailuresWhile(c.run);
    const std::string first = failures.empty() ? "" : failures[0];
    EXPECT_EQ(failures.size(), 1u) << c.way;
    EXPECT_NE(first.find(c.told), std::string::npos) << c.way << ": " << first;
  }
}

// Run only by the test below, in a program of its own: a test that forks a
// child, which fails an assertion, and ends without waiting for it.
TEST(ChildProcessPlanted, DISABLED_ForksAChildThatFailsAndNeverWaitsForIt) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  ForkChild([&]() -> int {
    PlantedAssertion("a child never waited for");
    TellParent(fds[1], "failed");
    PauseForever();
  });
  EXPECT_EQ(LineFromChild(fds[0]), "failed");
}

// A test that forks a child and never waits for it fails, with what failed
// in the child, and the child ends with it.
TEST(ChildProcess, AChildItsTestNeverWaitedForFailsTheTest) {
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  const ShellRun run = RunShell("'" + self +
                                "' --gtest_also_run_disabled_tests"
                                " --gtest_filter=ChildProcessPlanted.DISABLED_ForksAChildThatFailsAndNeverWaitsForIt");
  EXPECT_EQ(run.code(), 1) << run.output;
  EXPECT_NE(run.output.find("[  FAILED  ] ChildProcessPlanted.DISABLED_ForksAChildThatFailsAndNeverWaitsForIt"),
            std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find("assertion(s) failed in the child process"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("never waited for"), std::string::npos) << run.output;
}

// A child that never ends holds its parent's wait no longer than the
// patience given: it is killed, and reaped.
TEST(ChildProcess, AWaitForAChildThatHangsEnds) {
  const pid_t child = ForkChild([]() -> int { PauseForever(); });
  ASSERT_GT(child, 0);
  EXPECT_EQ(WaitChild(child, std::chrono::milliseconds(50)), -1);
  EXPECT_EQ(::kill(child, 0), -1) << "still there, or not reaped";
}

// A shell command ends at its patience, with what it started: one that
// runs on (killed: no status), and one that ended but left a program
// holding its output. The command is run in a child, whose wait is far
// longer than the patience: a command that runs on past its patience fails
// the test there, and the child is killed with all it started.
TEST(ChildProcess, AShellCommandEndsAtItsPatienceWithWhatItStarted) {
  const struct {
    const char* what;
    const char* command;   // prints the pid of what runs on
    bool runsOn;           // the shell itself runs on
  } cases[] = {
      {"a command that runs on", "echo $$; exec sleep 100000", true},
      {"a program left holding the output", "sleep 100000 & echo $!", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const pid_t child = ForkChild([&] {
      const ShellRun run = RunShell(c.command, std::chrono::milliseconds(500));
      if (c.runsOn) {
        EXPECT_EQ(run.status, -1) << "not killed";
      }
      // (on a machine so loaded that the shell did not reach its echo
      // within the patience, nothing of it is left to run on)
      if (!run.output.empty()) {
        EXPECT_TRUE(PollUntil([&] { return ProcessGone(std::stoi(run.output)); }, kGonePatience)) << run.output;
      }
      return 0;
    });
    EXPECT_TRUE(ExitedWith(WaitChild(child, kGonePatience), 0)) << "it ran on past its patience";
  }
}

// What a process started: its pid, once it is written on `fd` (-1 when
// the writers went without writing it).
pid_t PidWritten(int fd) {
  const std::string text = LineFromChild(fd);
  return text.empty() ? -1 : std::stoi(text);
}

void WritePid(int fd, pid_t pid) { TellParent(fd, std::to_string(pid)); }

// A shell running `body` in a session of its own, as no child of the test's
// waits for it: its pid.
pid_t StandInApart(const std::string& body) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::setsid();
    ::execl("/bin/sh", "sh", "-c", body.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  return pid;
}

// A process between the test and a child (as a test's own process is
// between the test runner and the programs it starts) is killed: what it
// started dies with it, at once, a forked child, a check run as an
// ordinary user (when the test runs as root), a program a shell command
// started, and a program its shell started in the background, also once
// the shell that started it ended.
TEST(ChildProcess, WhatAProcessStartedDiesWithIt) {
  const struct {
    const char* what;
    std::function<void(int)> middle;   // starts it, writes its pid on the descriptor and waits
  } cases[] = {
      {"a forked child",
       [](int fd) {
         WritePid(fd, ForkChild([]() -> int { PauseForever(); }));
         PauseForever();
       }},
      {"a check as an ordinary user",
       [](int fd) {
         AsOrdinaryUser([&]() -> bool {
           WritePid(fd, ::getpid());
           PauseForever();
         });
       }},
      {"a shell command's program",
       [](int fd) {
         RunShell("sleep 100000 & echo $! >&" + std::to_string(fd) + "; wait");
         PauseForever();
       }},
      {"a shell's background program",
       [](int fd) {
         BackgroundShell shell("sleep 100000 & echo $! >&" + std::to_string(fd) + "; wait");
         PauseForever();
       }},
      {"a program a shell command left running",
       [](int fd) {
         RunShell("sleep 100000 & echo $! >&" + std::to_string(fd));
         PauseForever();
       }},
      {"a program a background shell left running",
       [](int fd) {
         BackgroundShell shell("sleep 100000 & echo $! >&" + std::to_string(fd));
         PauseForever();
       }},
      // Stand-ins that a program of the test starts (an lp), in a session
      // of their own, out of the reach of anything but their own watch.
      {"a stand-in living with its test",
       [](int fd) {
         WritePid(fd, StandInApart(ShellLivingWithTest()));
         PauseForever();
       }},
      {"a stand-in waiting for a file that never comes",
       [](int fd) {
         WritePid(fd, StandInApart(ShellWaitingFor("/nonexistent/quillon-go")));
         PauseForever();
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t middle = ForkChild([&] {
      ::close(fds[0]);
      c.middle(fds[1]);
      return 0;
    });
    ::close(fds[1]);
    const pid_t started = PidWritten(fds[0]);
    ::close(fds[0]);
    ASSERT_GT(middle, 0);
    ASSERT_GT(started, 0);
    ASSERT_FALSE(ProcessGone(started));
    ::kill(middle, SIGKILL);
    WaitChild(middle);
    const bool gone = PollUntil([&] { return ProcessGone(started); }, kGonePatience);
    EXPECT_TRUE(gone);
    // Only one that lived on is killed: the number of one that is gone may
    // already be another test's process.
    if (!gone) ::kill(started, SIGKILL);
  }
}

}  // namespace
