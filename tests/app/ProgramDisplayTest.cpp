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
using xdesktop::Output;
using xdesktop::Trimmed;
using xdesktop::WindowNamed;

TEST(ProgramOnADisplay, OpensItsWindowThereAndEndsWhenTheDesktopClosesIt) {
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr || *display == '\0') GTEST_SKIP() << "needs an X server (run under xvfb-run)";
  testsupport::ScratchDir dir;
  std::filesystem::create_symlink(QUILLON_PROGRAM, dir / "quillon");
  // Started in the background; its exit status is written when it ends.
  ASSERT_EQ(std::system(("cd '" + dir.path() +
                         "' && (./quillon > log.txt 2>&1 & echo $! > pid.txt; wait $!; echo $? > status.txt) &")
                            .c_str()),
            0);
  // Whatever the outcome, the program does not outlive the test.
  struct Reap {
    std::filesystem::path pid, status;
    ~Reap() {
      if (std::filesystem::exists(status)) return;
      const std::string id = testsupport::ReadFile(pid);
      if (!id.empty()) std::system(("kill " + id).c_str());
    }
  } reap{dir / "pid.txt", dir / "status.txt"};
  const std::string pages = WindowNamed("Model Suite Parameters");
  ASSERT_FALSE(pages.empty()) << testsupport::ReadFile(dir / "log.txt");
  const std::string main = WindowNamed("Tesselby Research Quillon");
  ASSERT_FALSE(main.empty());
  // The suite is cancelled on its first page, once it has the keyboard;
  // the program waits on.
  ASSERT_TRUE(Eventually([&] { return Trimmed(Output("xdotool getwindowfocus")) == pages; }));
  EXPECT_EQ(std::system("xdotool key Escape"), 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_FALSE(std::filesystem::exists(dir / "status.txt"));
  EXPECT_EQ(std::system((std::string(X_HELPER) + " delete " + main).c_str()), 0);
  // (the status is written once the line is whole)
  Eventually([&] {
    const std::string status = testsupport::ReadFile(dir / "status.txt");
    return !status.empty() && status.back() == '\n';
  });
  EXPECT_EQ(testsupport::ReadFile(dir / "status.txt"), "0\n") << testsupport::ReadFile(dir / "log.txt");
  EXPECT_TRUE(std::filesystem::exists(dir / "quillon.INI"));
}

}  // namespace
