// The program on an X server of the test's own, started from a shell that
// limits the size of the files it writes (ulimit -f) below the size of its
// settings: the X server killed under it, the program ends for the lost
// display and tries to save its settings. No box can show then, so the
// failed save is told on the standard error, with the file and the reason;
// the old settings file stays whole, and the temporary folder holds
// nothing of the run.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>

#include "tests/platform/display/Desktops.h"
#include "tests/support/ScratchDir.h"

namespace {

using namespace x11test;

std::set<std::string> Entries(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder)) names.insert(e.path().filename().string());
  return names;
}

TEST(ProgramLosesItsDisplay, AFailedSaveOfItsSettingsIsToldAndNoTemporaryIsLeft) {
  testsupport::ScratchDir dir;
  std::filesystem::create_symlink(QUILLON_PROGRAM, dir / "quillon");
  std::filesystem::create_directory(dir / "temp");
  const std::string settings = dir / "quillon.INI";
  const std::string old = "[Directories]\r\nLastDir=" + dir.path() + "\r\n";
  testsupport::WriteFile(settings, old);
  const std::set<std::string> before = Entries(dir.path());
  OwnXServer x("1024x768");
  ASSERT_FALSE(x.display.empty());
  struct Running {
    Process p;
    bool ended = false;
    ~Running() {
      if (!ended) Stop(p, SIGKILL);
    }
  } program;
  {
    OnXServer env(x.display);
    EnvVar temp("TEMP", (dir / "temp").c_str());
    // two blocks of 512 bytes: the settings the program writes are larger
    program.p = Start({"/bin/sh", "-c", "ulimit -f 2 && exec ./quillon"}, {}, true);
  }
  {
    // the main window is open once the suite pages show
    EnvVar d("DISPLAY", x.display.c_str());
    int found = -1;
    RunProgram({"xdotool", "search", "--sync", "--onlyvisible", "--name", "^Model Suite Parameters$"}, &found,
               kPatience);
    ASSERT_EQ(found, 0) << "the suite pages did not show";
  }
  ExpectEndsForLostDisplay(program.p, "quillon", [&] { Stop(x.server, SIGKILL); });
  program.ended = true;
  EXPECT_NE(program.p.output.find("The file could not be written:\n" + settings + "\n" + std::strerror(EFBIG) + "\n"),
            std::string::npos)
      << program.p.output;
  EXPECT_EQ(testsupport::ReadFile(settings), old);
  EXPECT_EQ(Entries(dir.path()), before);
  EXPECT_EQ(Entries(dir / "temp"), std::set<std::string>{});
}

}  // namespace
