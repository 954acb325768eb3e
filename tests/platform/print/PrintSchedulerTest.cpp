// The tests' own print scheduler leaves every folder above its own as it
// found them, however the test that started it ends: it changes none (as
// root it keeps its folder where the filters' user can pass already). A
// test killed while its scheduler runs takes the scheduler with it, and
// the folder it leaves goes with the next scheduler started there.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/platform/print/PrintScheduler.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/ScratchDir.h"

namespace {

TEST(PrintSchedulerTest, TheFoldersAboveItAreLeftAsItFoundThemWhenTheTestIsKilled) {
  testsupport::ScratchDir dir;
  const std::string closed = dir / "closed";
  ASSERT_EQ(::mkdir(closed.c_str(), 0700), 0);
  const testsupport::EnvOverride temp("TMPDIR", closed.c_str());
  auto modes = [&] {
    std::vector<mode_t> m;
    for (const std::string& folder : {dir.path(), closed}) {
      struct stat st {};
      m.push_back(::stat(folder.c_str(), &st) == 0 ? st.st_mode : 0);
    }
    return m;
  };
  const std::vector<mode_t> before = modes();

  int told[2];
  ASSERT_EQ(::pipe(told), 0);
  const pid_t test = testsupport::ForkChild([&] {
    ::close(told[0]);
    testsupport::PrintScheduler scheduler;
    EXPECT_EQ(scheduler.Problem(), "");
    testsupport::TellParent(told[1], scheduler.Folder());
    testsupport::TellParent(told[1], std::to_string(scheduler.Pid()));
    for (;;) ::pause();   // until killed
    return 0;
  });
  ::close(told[1]);
  const std::string folder = testsupport::LineFromChild(told[0]);
  const std::string pid = testsupport::LineFromChild(told[0]);
  ::close(told[0]);
  ASSERT_FALSE(pid.empty()) << "the scheduler did not start";
  EXPECT_EQ(modes(), before) << "changed while the scheduler runs";
  ::kill(test, SIGKILL);
  testsupport::WaitChild(test);
  EXPECT_TRUE(testsupport::PollUntil([&] { return testsupport::ProcessGone(std::stoi(pid)); }, testsupport::kGonePatience))
      << "the scheduler outlived its test";
  EXPECT_EQ(modes(), before);
  EXPECT_TRUE(std::filesystem::exists(folder)) << "a killed test cannot remove its scheduler's folder";

  {
    testsupport::PrintScheduler next;
    ASSERT_EQ(next.Problem(), "");
    EXPECT_FALSE(std::filesystem::exists(folder)) << "the folder the killed test left stays";
  }
  EXPECT_EQ(modes(), before);
}

}  // namespace
