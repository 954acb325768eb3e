// The folders a test makes in TEMP do not outlive it: a test that is
// killed cannot remove them, and a later run does, never a live run's.
#include "tests/support/ScratchDir.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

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
  // Everything the test makes, the decoys of the older form included, lies
  // in a folder of its own run: a test killed at any point leaves nothing
  // that a later run does not remove.
  RunFolder temp("quillon-test");
  EnvOverride tmpdir("TMPDIR", temp.path().c_str());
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

// The run folders' two prefixes.
const char* const kPrefixes[] = {"quillon-test", "quillon-xdg"};

// Whether `name` has the older form of a folder of these prefixes (what
// the test above makes as its decoys): "<prefix>-" and six characters.
bool IsOlderFormName(const std::string& name) {
  for (const std::string prefix : kPrefixes)
    if (name.size() == prefix.size() + 7 && name.compare(0, prefix.size() + 1, prefix + "-") == 0) return true;
  return false;
}

bool IsRunFolderOfEitherPrefix(const std::string& name) {
  for (const std::string prefix : kPrefixes)
    if (detail::IsRunFolderName(name, prefix)) return true;
  return false;
}

// Whether `name` starts with either prefix: a name the tests' folders take
// (what else a run finds in TEMP, such as a sanitizer's own files, is not
// the tests' to judge).
bool HasEitherPrefix(const std::string& name) {
  for (const std::string prefix : kPrefixes)
    if (name.compare(0, prefix.size() + 1, prefix + "-") == 0) return true;
  return false;
}

// What is made in a folder and in the folders made there, as it is made
// (the kernel keeps the events until they are read).
class Made {
 public:
  explicit Made(const std::string& folder) : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)), top_(Watch(folder)) {}
  ~Made() { ::close(fd_); }
  Made(const Made&) = delete;
  Made& operator=(const Made&) = delete;

  int fd() const { return fd_; }
  // The paths made since the last call, and the names made in the folder
  // itself (kept).
  std::vector<std::string> Read() {
    std::vector<std::string> paths;
    alignas(inotify_event) char buf[64 * 1024];
    ssize_t n = 0;
    while ((n = ::read(fd_, buf, sizeof buf)) > 0) {
      for (char* at = buf; at < buf + n;) {
        const auto* e = reinterpret_cast<const inotify_event*>(at);
        at += sizeof(inotify_event) + e->len;
        if (e->len == 0 || folders_.count(e->wd) == 0) continue;
        const std::string path = folders_[e->wd] + "/" + e->name;
        if (e->wd == top_) topNames_.insert(e->name);
        paths.push_back(path);
        // a folder made in the folder itself is watched too; what was made
        // in it before the watch is taken from its listing
        if ((e->mask & IN_ISDIR) != 0 && e->wd == top_) {
          Watch(path);
          std::error_code ec;
          for (auto it = fs::directory_iterator(path, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
            paths.push_back(it->path().string());
        }
      }
    }
    return paths;
  }
  const std::set<std::string>& topNames() const { return topNames_; }

 private:
  int Watch(const std::string& folder) {
    const int wd = ::inotify_add_watch(fd_, folder.c_str(), IN_CREATE | IN_MOVED_TO);
    if (wd >= 0) folders_[wd] = folder;
    return wd;
  }
  int fd_;
  std::map<int, std::string> folders_;
  int top_;
  std::set<std::string> topNames_;
};

// The test above run by a program of its own (this test program), in a
// process group of its own, with `temp` as its TEMP and its output in `log`.
pid_t StartFolderTest(const std::string& temp, const std::string& log) {
  const std::string self = fs::read_symlink("/proc/self/exe").string();
  EnvOverride tmpdir("TMPDIR", temp.c_str());
  return ForkChild([&] {
    const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (::setpgid(0, 0) != 0 || out < 0 || ::dup2(out, 1) < 0 || ::dup2(out, 2) < 0) return 127;
    ::execl(self.c_str(), self.c_str(),
            "--gtest_filter=RunFolders.AKilledRunsFolderGoesWithALaterRunAndALiveRunsStays",
            static_cast<char*>(nullptr));
    return 127;
  });
}

// Whether a live process still holds one of the run folders in `temp`.
bool AnyHeld(const std::string& temp) {
  std::error_code ec;
  for (auto it = fs::directory_iterator(temp, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
    if (!IsRunFolderOfEitherPrefix(it->path().filename().string())) continue;
    const int fd = ::open(it->path().c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) continue;
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    ::close(fd);
    if (held) return true;
  }
  return false;
}

// The tests' folders in `folder`.
std::set<std::string> Entries(const std::string& folder) {
  std::set<std::string> names;
  std::error_code ec;
  for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
    if (HasEitherPrefix(it->path().filename().string())) names.insert(it->path().filename().string());
  return names;
}

// The test above leaves nothing in TEMP that a later run does not remove,
// wherever it is killed: run whole, it makes nothing there but folders of
// its run (which a later run removes once they are not held), and killed
// while one of its decoys of the older form exists (seen as it is made),
// a later run leaves TEMP empty.
TEST(RunFolders, WhatTheirTestLeavesWhenKilledGoesWithALaterRun) {
  ScratchDir logs;
  RunFolder temp("quillon-test");
  {
    SCOPED_TRACE("run whole");
    Made made(temp.path());
    EXPECT_TRUE(ExitedWith(WaitChild(StartFolderTest(temp.path(), logs / "whole.log")), 0))
        << ReadFile(logs / "whole.log");
    made.Read();
    for (const std::string& name : made.topNames()) {
      if (HasEitherPrefix(name)) {
        EXPECT_TRUE(IsRunFolderOfEitherPrefix(name)) << name << " is no folder of its run";
      }
    }
    EXPECT_EQ(Entries(temp.path()), std::set<std::string>{});
  }
  {
    SCOPED_TRACE("killed while a decoy exists");
    Made made(temp.path());
    const pid_t run = StartFolderTest(temp.path(), logs / "killed.log");
    ASSERT_GT(run, 0);
    std::string decoy;
    while (decoy.empty() && !ProcessGone(run)) {
      pollfd ready{made.fd(), POLLIN, 0};
      ::poll(&ready, 1, 100);
      for (const std::string& path : made.Read())
        if (IsOlderFormName(fs::path(path).filename().string())) decoy = path;
    }
    ::kill(-run, SIGKILL);
    WaitChild(run);
    ASSERT_FALSE(decoy.empty()) << "no decoy was made: " << ReadFile(logs / "killed.log");
    // (what the run forked dies with it, and lets its folders go then)
    EXPECT_TRUE(PollUntil([&] { return !AnyHeld(temp.path()); }, kGonePatience));
    EnvOverride tmpdir("TMPDIR", temp.path().c_str());
    LaterRun([] {
      ScratchDir dir;
      RunFolder runtime("quillon-xdg");
    });
    EXPECT_EQ(Entries(temp.path()), std::set<std::string>{}) << "the decoy was " << decoy;
  }
}

}  // namespace
