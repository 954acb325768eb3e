// The folders a test makes in TEMP do not outlive it: a test that is
// killed cannot remove them, and a later run does, never a live run's.
#include "tests/support/ScratchDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "tests/support/ChildProcess.h"

namespace {

using namespace testsupport;
namespace fs = std::filesystem;

// A run in a child of its own that makes a folder with `make`, tells its
// path and lives on until the test kills it.
struct FolderRun {
  pid_t pid = -1;
  std::string folder;
};
FolderRun MakeFolderIn(const std::function<void(int)>& make) {
  int fds[2];
  if (::pipe(fds) != 0) return {};
  FolderRun run;
  run.pid = ForkChild([&] {
    ::close(fds[0]);
    make(fds[1]);
    return 1;
  });
  ::close(fds[1]);
  run.folder = LineFromChild(fds[0]);
  ::close(fds[0]);
  return run;
}

// A later run: a process that makes a folder of the kind and ends as a
// test ends.
void LaterRun(const std::function<void()>& make) {
  EXPECT_TRUE(ExitedWith(WaitChild(ForkChild([&] {
                           make();
                           return 0;
                         })),
                         0));
}

// For the tests' scratch folders and the compositors' runtime folders: a
// run killed with its folder leaves it until a later run starts, which
// removes it and leaves a live run's alone, as it leaves a folder of
// another form (an older run's, which holds no lock) that merely shares
// the name's start.
TEST(RunFolders, AKilledRunsFolderGoesWithALaterRunAndALiveRunsStays) {
  const struct {
    const char* kind;
    std::function<void(int)> make;   // makes one, tells its path on the descriptor
    std::function<void()> makeAndEnd;
  } kinds[] = {
      {"quillon-test", [](int fd) {
         ScratchDir dir;
         TellParent(fd, dir.path());
         for (;;) ::pause();
       },
       [] { ScratchDir dir; }},
      {"quillon-xdg", [](int fd) {
         RunFolder runtime("quillon-xdg");
         TellParent(fd, runtime.path());
         for (;;) ::pause();
       },
       [] { RunFolder runtime("quillon-xdg"); }},
  };
  for (const auto& k : kinds) {
    SCOPED_TRACE(k.kind);
    const FolderRun live = MakeFolderIn(k.make), killed = MakeFolderIn(k.make);
    ::kill(killed.pid, SIGKILL);
    WaitChild(killed.pid);
    ASSERT_FALSE(live.folder.empty());
    ASSERT_FALSE(killed.folder.empty());
    ASSERT_TRUE(fs::is_directory(live.folder));
    ASSERT_TRUE(fs::is_directory(killed.folder));
    std::string other = (fs::temp_directory_path() / (std::string(k.kind) + "-XXXXXX")).string();
    ASSERT_NE(::mkdtemp(other.data()), nullptr);

    LaterRun(k.makeAndEnd);
    EXPECT_FALSE(fs::exists(killed.folder)) << killed.folder;
    EXPECT_TRUE(fs::is_directory(live.folder)) << live.folder;
    EXPECT_TRUE(fs::is_directory(other)) << other;
    std::error_code ec;
    fs::remove_all(other, ec);

    ::kill(live.pid, SIGKILL);
    WaitChild(live.pid);
    LaterRun(k.makeAndEnd);
    EXPECT_FALSE(fs::exists(live.folder)) << live.folder;
  }
}

}  // namespace
