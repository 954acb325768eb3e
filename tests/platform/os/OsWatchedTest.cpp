// A program watched beside this one, and what becomes of its output: it
// holds no reading end of its own pipe, and once it is forgotten what it
// writes is read by a system program, never by a copy of this one, which
// takes a late line or two and stops a writer that never stops.
#include "platform/os/Os.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/ChildProcess.h"
#include "tests/support/ScratchDir.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ReadFile;
using testsupport::ScratchDir;

std::string LinkOf(const std::string& path) {
  std::error_code ec;
  return fs::read_symlink(path, ec).string();
}

// How many descriptors of process `pid` read the pipe /proc names `pipe`
// ("pipe:[inode]", alike for both its ends; their access tells them apart).
int ReadingEnds(pid_t pid, const std::string& pipe) {
  const std::string proc = "/proc/" + std::to_string(pid);
  int reading = 0;
  std::error_code ec;
  for (auto it = fs::directory_iterator(proc + "/fd", ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
    if (LinkOf(it->path().string()) != pipe) continue;
    std::ifstream info(proc + "/fdinfo/" + it->path().filename().string());
    for (std::string word; info >> word;) {
      if (word != "flags:") continue;
      unsigned flags = 0;
      info >> std::oct >> flags;
      if ((flags & O_ACCMODE) == O_RDONLY) ++reading;
      break;
    }
  }
  return reading;
}

// Whether a child of this process runs this process's program.
bool AChildRunsThisProgram() {
  struct stat self {};
  if (::stat("/proc/self/exe", &self) != 0) return true;
  std::error_code ec;
  for (auto it = fs::directory_iterator("/proc/self/task", ec); !ec && it != fs::directory_iterator();
       it.increment(ec)) {
    std::ifstream children(it->path() / "children");
    for (pid_t pid; children >> pid;) {
      struct stat image {};
      if (::stat(("/proc/" + std::to_string(pid) + "/exe").c_str(), &image) == 0 && image.st_dev == self.st_dev &&
          image.st_ino == self.st_ino)
        return true;
    }
  }
  return false;
}

TEST(OsWatched, AWatchedProgramHoldsNoReadingEndOfItsOwnPipe) {
  ScratchDir dir;
  plat::WatchedProcess watched;
  ASSERT_EQ(plat::SpawnWatched({"sh", "-c", testsupport::ShellWaitingFor(dir / "go")}, {}, watched, 0), 0);
  const std::string pipe = LinkOf("/proc/self/fd/" + std::to_string(watched.output));
  ASSERT_EQ(pipe.rfind("pipe:", 0), 0u) << pipe;
  EXPECT_EQ(LinkOf("/proc/" + std::to_string(watched.pid) + "/fd/1"), pipe) << "its output is the pipe";
  EXPECT_EQ(ReadingEnds(watched.pid, pipe), 0);
  testsupport::WriteFile(dir / "go", "");
  EXPECT_TRUE(plat::ProcessEnded(watched, 120000));
  plat::ProcessForget(watched);
}

// A program forgotten while it runs, silent until it is let go: no copy of
// this program waits to read it. Let go, it writes a line on each of its
// outputs and they go through (it is neither held nor killed); then it
// writes without end, and its writes fail once what is read of it has
// reached kForgottenOutputBytes, so that it ends.
TEST(OsWatched, AForgottenProgramsLateLinesGoThroughAndAFloodIsCut) {
  ScratchDir dir;
  const std::string flood = "while kill -0 " + std::to_string(::getpid()) +
                            " 2>/dev/null; do head -c 16777216 /dev/zero || break; done\n";
  plat::WatchedProcess forgotten;
  ASSERT_EQ(plat::SpawnWatched({"sh", "-c",
                                testsupport::ShellWaitingFor(dir / "say") +
                                    "(echo 'request id is office-1 (1 file(s))'; echo 'lp: a second line' >&2)\n"
                                    "echo $? > said\n" +
                                    testsupport::ShellWaitingFor(dir / "flood") + flood + "echo cut > flooded\n"},
                               {}, forgotten, 100),
            0);
  const pid_t pid = forgotten.pid;
  plat::ProcessForget(forgotten);
  EXPECT_FALSE(AChildRunsThisProgram()) << "a copy of this program reads the forgotten output";

  testsupport::WriteFile(dir / "say", "");
  EXPECT_TRUE(testsupport::PollUntil([] { return !ReadFile("said").empty(); }));
  EXPECT_EQ(ReadFile("said"), "0\n") << "its lines did not go through (141: it was killed by SIGPIPE)";

  testsupport::WriteFile(dir / "flood", "");
  EXPECT_TRUE(testsupport::PollUntil([] { return ReadFile("flooded") == "cut\n"; })) << "its flood was read without end";
  EXPECT_TRUE(testsupport::PollUntil([&] { return testsupport::ProcessGone(pid); }));
}

}  // namespace
