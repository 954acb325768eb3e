// The program started as a user starts it on a desktop (an X server: the
// test runs under xvfb-run, with no window manager): its window and the
// suite pages open there, and the desktop's close ends it with its settings
// written.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "tests/app/XDesktop.h"
#include "tests/support/ScratchDir.h"

namespace {

using xdesktop::Eventually;
using xdesktop::ExitCode;
using xdesktop::Output;
using xdesktop::Trimmed;
using xdesktop::WindowNamed;

TEST(ProgramOnADisplay, OpensItsWindowThereAndEndsWhenTheDesktopClosesIt) {
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr || *display == '\0') GTEST_SKIP() << "needs an X server (run under xvfb-run)";
  testsupport::ScratchDir dir;
  std::filesystem::create_symlink(QUILLON_PROGRAM, dir / "quillon");
  // Started in the background; its exit status is written when it ends.
  xdesktop::BackgroundProgram program(dir.path());
  const std::string pages = WindowNamed("Model Suite Parameters");
  ASSERT_FALSE(pages.empty()) << testsupport::ReadFile(dir / "log.txt");
  const std::string main = WindowNamed("Tesselby Research Quillon");
  ASSERT_FALSE(main.empty());
  // The suite is cancelled on its first page, once it has the keyboard;
  // once the pages have left the screen (the cancel taken), the program
  // waits on, its main window there to be closed.
  ASSERT_TRUE(Eventually([&] { return Trimmed(Output("xdotool getwindowfocus")) == pages; }));
  EXPECT_EQ(ExitCode("xdotool key Escape"), 0);
  EXPECT_TRUE(Eventually([&] {
    return Trimmed(Output("xdotool search --onlyvisible --name '^Model Suite Parameters$' 2>/dev/null")).empty();
  })) << "the pages stayed after their cancel";
  EXPECT_FALSE(std::filesystem::exists(dir / "status.txt"));
  EXPECT_EQ(ExitCode(std::string(X_HELPER) + " delete " + main), 0);
  // (the status is written once the line is whole)
  Eventually([&] {
    const std::string status = testsupport::ReadFile(dir / "status.txt");
    return !status.empty() && status.back() == '\n';
  });
  EXPECT_EQ(testsupport::ReadFile(dir / "status.txt"), "0\n") << testsupport::ReadFile(dir / "log.txt");
  EXPECT_TRUE(std::filesystem::exists(dir / "quillon.INI"));
}

// The program a display test started ends with the test's process,
// however that ends (here killed, as a test that hangs is killed for its
// time): none of its windows is left over the next tests' desktop.
TEST(ProgramOnADisplay, EndsWithTheTestThatStartedIt) {
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr || *display == '\0') GTEST_SKIP() << "needs an X server (run under xvfb-run)";
  testsupport::ScratchDir dir;
  std::filesystem::create_symlink(QUILLON_PROGRAM, dir / "quillon");
  const pid_t test = testsupport::ForkChild([&]() -> int {
    xdesktop::BackgroundProgram program(dir.path());
    for (;;) ::pause();
  });
  ASSERT_FALSE(WindowNamed("Model Suite Parameters").empty()) << testsupport::ReadFile(dir / "log.txt");
  const std::string id = testsupport::ReadFile(dir / "pid.txt");
  ASSERT_FALSE(id.empty());
  const pid_t program = std::stoi(id);
  ::kill(test, SIGKILL);
  testsupport::WaitChild(test);
  const bool gone = testsupport::PollUntil([&] { return testsupport::ProcessGone(program); }, testsupport::kGonePatience);
  EXPECT_TRUE(gone);
  if (!gone) ::kill(program, SIGKILL);   // (a number that is gone may be another's already)
}

}  // namespace
