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
    EXPECT_NE(first.find("planted"), std::string::npos) << c.way << ": " << first;
  }
}

// A child that never ends holds its parent's wait no longer than the
// patience given: it is killed, and reaped.
TEST(ChildProcess, AWaitForAChildThatHangsEnds) {
  const pid_t child = ForkChild([]() -> int { PauseForever(); });
  ASSERT_GT(child, 0);
  EXPECT_EQ(WaitChild(child, std::chrono::milliseconds(50)), -1);
  EXPECT_EQ(::kill(child, 0), -1) << "still there, or not reaped";
}

// What a process started: its pid, once it is written on `fd` (-1 when
// the writers went without writing it).
pid_t PidWritten(int fd) {
  const std::string text = LineFromChild(fd);
  return text.empty() ? -1 : std::stoi(text);
}

void WritePid(int fd, pid_t pid) { TellParent(fd, std::to_string(pid)); }

// A process between the test and a child (as a test's own process is
// between the test runner and the programs it starts) is killed: what it
// started dies with it, at once, a forked child, a check run as an
// ordinary user (when the test runs as root), a program a shell command
// started, and a program its shell started in the background.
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
    EXPECT_TRUE(PollUntil([&] { return ProcessGone(started); }, kGonePatience));
    ::kill(started, SIGKILL);   // (when it lived on)
  }
}

}  // namespace
