// The program on a desktop (an X server: the test runs under xvfb-run, with
// no window manager) whose window another client destroys: the program
// takes it as closed and goes on.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "tests/app/XDesktop.h"
#include "tests/support/ScratchDir.h"

namespace {

using xdesktop::Eventually;
using xdesktop::Output;
using xdesktop::Trimmed;
using xdesktop::WindowNamed;

std::string Focus() { return Trimmed(Output("xdotool getwindowfocus 2>/dev/null")); }

// The program started in a folder of its own, in the background, its
// first windows shown: the suite pages (with the keyboard) over the main
// window. Whatever the outcome, it does not outlive the test.
class ProgramWindowGone : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') GTEST_SKIP() << "needs an X server (run under xvfb-run)";
    std::filesystem::create_symlink(QUILLON_PROGRAM, dir_ / "quillon");
    program_.emplace(dir_.path());
    pages_ = WindowNamed("Model Suite Parameters");
    ASSERT_FALSE(pages_.empty()) << Log();
    main_ = WindowNamed("Tesselby Research Quillon");
    ASSERT_FALSE(main_.empty());
    ASSERT_TRUE(Eventually([&] { return Focus() == pages_; }));
  }
  // (the status is written once the line is whole)
  bool Ended() const {
    const std::string status = testsupport::ReadFile(dir_ / "status.txt");
    return !status.empty() && status.back() == '\n';
  }
  std::string Log() const { return testsupport::ReadFile(dir_ / "status.txt") + testsupport::ReadFile(dir_ / "log.txt"); }
  // The desktop's close of the main window ends the program normally, its
  // settings written.
  void ExpectTheCloseOfTheMainWindowEndsIt() {
    EXPECT_EQ(std::system((std::string(X_HELPER) + " delete " + main_).c_str()), 0);
    Eventually([&] { return Ended(); });
    EXPECT_EQ(testsupport::ReadFile(dir_ / "status.txt"), "0\n") << Log();
    EXPECT_TRUE(std::filesystem::exists(dir_ / "quillon.INI"));
  }

  testsupport::ScratchDir dir_;
  std::optional<xdesktop::BackgroundProgram> program_;   // (ends before its folder goes)
  std::string pages_, main_;
};

// The Help window destroyed by another client (as `xdotool windowclose`
// does): the program takes it as closed, and its main window has the
// keyboard again.
TEST_F(ProgramWindowGone, AWindowDestroyedByAnotherClientIsTakenAsClosed) {
  EXPECT_EQ(std::system("xdotool key Escape"), 0);
  ASSERT_TRUE(Eventually([&] { return Focus() == main_; }));
  // Help, Contents
  EXPECT_EQ(std::system("xdotool key --delay 40 F10 Right Right Right Down Return"), 0);
  const std::string help = WindowNamed("Help");
  ASSERT_FALSE(help.empty()) << Log();
  ASSERT_TRUE(Eventually([&] { return Focus() == help; }));

  EXPECT_EQ(std::system(("xdotool windowclose " + help).c_str()), 0);
  EXPECT_TRUE(Eventually([&] { return Ended() || Focus() == main_; }));
  ASSERT_FALSE(Ended()) << Log();
  ExpectTheCloseOfTheMainWindowEndsIt();
}

// The main window destroyed while the suite pages hold it disabled: it
// cannot close then, and shows again in a new desktop window; the pages
// cancelled, the user has it back.
TEST_F(ProgramWindowGone, AWindowThatCannotCloseShowsAgain) {
  EXPECT_EQ(std::system(("xdotool windowclose " + main_).c_str()), 0);
  std::string again;
  EXPECT_TRUE(Eventually([&] {
    again = Trimmed(Output("xdotool search --onlyvisible --name '^Tesselby Research Quillon$' 2>/dev/null | head -1"));
    return Ended() || (!again.empty() && again != main_);
  }));
  ASSERT_FALSE(Ended()) << Log();
  main_ = again;
  ASSERT_TRUE(Eventually([&] { return Focus() == pages_; }));
  EXPECT_EQ(std::system("xdotool key Escape"), 0);
  ASSERT_TRUE(Eventually([&] { return Focus() == main_; })) << Log();
  ExpectTheCloseOfTheMainWindowEndsIt();
}

}  // namespace
