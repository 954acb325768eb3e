// The display tests' waits for the programs they start end: a program that
// does not end as the test expects is killed once the patience is over,
// and the test goes on to report it.
#include "tests/platform/display/Desktops.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "tests/support/ChildProcess.h"

namespace {

using namespace x11test;

// A program run aside that closed its output and runs on, and a program
// that does not end when asked to (stopped): the wait ends with the
// patience given, and the program is gone.
TEST(DesktopWaits, AProgramThatRunsOnIsKilledWhenThePatienceIsOver) {
  const std::string aside = RunAside({"sh", "-c", "echo $$; exec sleep 100000 >&-"}, 100);
  ASSERT_FALSE(aside.empty()) << "it did not start";
  EXPECT_TRUE(testsupport::ProcessGone(std::stoi(aside))) << "run aside";

  Process stopped = Start({"sh", "-c", "trap '' TERM; echo ready; exec sleep 100000"});
  ASSERT_TRUE(ReadUntil(stopped, "ready\n"));
  const pid_t pid = stopped.pid;
  Stop(stopped, SIGTERM, 100);
  EXPECT_TRUE(testsupport::ProcessGone(pid)) << "stopped";
}

}  // namespace
