// The program's own temporaries: held by their maker (and by a program it
// hands one to) for as long as they are needed, and removed by a later
// sweep of their folder once nobody holds them and their maker is gone.
#include "platform/os/Os.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/platform/os/HeldFiles.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/ScratchDir.h"

namespace {

using testsupport::HeldByAProcess;
using testsupport::ReadFile;
using testsupport::ScratchDir;
using testsupport::WriteFile;

// The files of the current folder, sorted.
std::vector<std::string> Files() {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(".")) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

using testsupport::ProcessState;

struct Kind {
  const char* prefix;
  const char* suffix;
};
// The kinds of the program's temporaries: whole files, plot files, the
// toolkit's files of a run and a print command's plot file, and a page's
// copy spooled for a print queue; and the folder of fontconfig's caches of
// a run that earlier versions made (the last).
constexpr Kind kKinds[] = {{".qv", ".new"}, {".plot-", ".part"}, {"qvz", ".plt"}, {"qvz", ".dmp"}, {"qpr", ".pdf"},
                           {"qfc", nullptr}};

// A temporary of the kind: a file, or a folder as earlier versions made
// one (named as the program's temporaries are, held by a flock on it) that
// holds a folder with a file, links to the user's notes.txt and to the
// user's folder notes/, and a link to that folder of its own (what they
// lead to stays: a link is removed, never followed).
int MakeTemporary(const Kind& k, std::string& path, int& fd) {
  if (k.suffix != nullptr) return plat::CreateOwnTemporary(".", k.prefix, k.suffix, path, fd);
  // (the name a file of the kind gets)
  if (const int err = plat::CreateOwnTemporary(".", k.prefix, "", path, fd); err != 0) return err;
  ::close(fd);
  if (::unlink(path.c_str()) != 0 || ::mkdir(path.c_str(), 0700) != 0) return EIO;
  fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0) return EIO;
  const std::string caches = path + "/system";
  if (::mkdir(caches.c_str(), 0700) != 0 || ::symlink("../../notes.txt", (caches + "/notes.txt").c_str()) != 0 ||
      ::symlink("../../notes", (caches + "/notes").c_str()) != 0 || ::symlink("../notes", (path + "/notes").c_str()) != 0)
    return EIO;
  WriteFile(caches + "/cache", "a cache");
  return 0;
}

// The user's own files beside the temporaries: notes.txt, and the folder
// notes/ with a file and a folder of its own.
void WriteUsersFiles() {
  WriteFile("notes.txt", "the user's");
  std::filesystem::create_directories("notes/kept");
  WriteFile("notes/a.txt", "the user's a");
  WriteFile("notes/kept/b.txt", "the user's b");
}
void ExpectUsersFiles() {
  EXPECT_EQ(ReadFile("notes.txt"), "the user's");
  EXPECT_EQ(ReadFile("notes/a.txt"), "the user's a") << "a link to a folder was followed";
  EXPECT_EQ(ReadFile("notes/kept/b.txt"), "the user's b") << "a link to a folder was followed";
}

// A child that makes a temporary of each kind and then, as `end` says,
// is killed, ends by itself (and is left unreaped), or stays holding them
// until it is killed. Their names come back through a pipe.
enum class End { kKilled, kEndsUnreaped, kStays };
struct Maker {
  pid_t pid = -1;
  std::vector<std::string> files;
  explicit Maker(End end) {
    int told[2];
    if (::pipe(told) != 0) return;
    pid = testsupport::ForkChild([&] {
      ::close(told[0]);
      std::string names;
      for (const Kind& k : kKinds) {
        std::string path;
        int fd = -1;
        if (MakeTemporary(k, path, fd) != 0) return 1;
        names += std::filesystem::path(path).filename().string() + "\n";
      }
      if (::write(told[1], names.data(), names.size()) != static_cast<ssize_t>(names.size())) return 2;
      ::close(told[1]);
      if (end == End::kKilled) ::raise(SIGKILL);
      if (end == End::kEndsUnreaped) return 0;
      for (;;) ::pause();
    });
    ::close(told[1]);
    std::string names;
    char buf[4096];
    for (ssize_t n; (n = ::read(told[0], buf, sizeof buf)) > 0;) names.append(buf, static_cast<size_t>(n));
    ::close(told[0]);
    for (size_t at = 0, nl; (nl = names.find('\n', at)) != std::string::npos; at = nl + 1)
      files.push_back(names.substr(at, nl - at));
    // (its names came before its end)
    if (end != End::kStays) testsupport::PollUntil([&] { return ProcessState(pid) == 'Z'; });
  }
  ~Maker() { Stop(); }
  void Stop() {
    if (pid <= 0) return;
    ::kill(pid, SIGKILL);
    testsupport::WaitChild(pid);
    pid = -1;
  }
};

// Every kind that a maker left (killed, or ended without being reaped yet:
// a namespace's first process may wait long for that) goes with the next
// sweep, a folder with all it holds but what its links lead to (a file,
// a folder); what a maker that lives holds stays, until it too is gone.
TEST(OsTemporaries, WhatAGoneMakerLeftOfEveryKindGoesAndWhatALiveOneHoldsStays) {
  ScratchDir dir;
  WriteUsersFiles();
  Maker killed(End::kKilled), ended(End::kEndsUnreaped), living(End::kStays);
  ASSERT_EQ(killed.files.size(), std::size(kKinds));
  ASSERT_EQ(ended.files.size(), std::size(kKinds));
  ASSERT_EQ(living.files.size(), std::size(kKinds));
  ASSERT_EQ(ProcessState(ended.pid), 'Z');

  plat::RemoveDeadTemporaries(".");
  std::vector<std::string> kept = living.files;
  kept.push_back("notes");
  kept.push_back("notes.txt");
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(Files(), kept);
  for (size_t i = 0; i + 1 < living.files.size(); ++i) EXPECT_TRUE(HeldByAProcess(living.files[i])) << living.files[i];
  EXPECT_EQ(ReadFile(living.files.back() + "/system/cache"), "a cache") << "the living maker's folder was emptied";
  ExpectUsersFiles();

  living.Stop();
  plat::RemoveDeadTemporaries(".");
  EXPECT_EQ(Files(), (std::vector<std::string>{"notes", "notes.txt"}));
  ExpectUsersFiles();
}

// A file or a folder held by a process in another process namespace, where
// its name's process id means another process or none: the hold keeps it.
// Made here with the name of a maker that is gone and held by a child as
// its maker holds it; released, it goes.
TEST(OsTemporaries, AHeldTemporaryStaysWhateverItsNameSays) {
  ScratchDir dir;
  Maker killed(End::kKilled);
  ASSERT_EQ(killed.files.size(), std::size(kKinds));
  for (const std::string& name : {killed.files.front(), killed.files.back()}) {
    const bool folder = name == killed.files.back();
    SCOPED_TRACE(name);
    std::filesystem::remove_all(name);
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t holder = testsupport::ForkChild([&] {
      ::close(ready[0]);
      if (folder) {
        const int fd = ::mkdir(name.c_str(), 0700) == 0 ? ::open(name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1;
        if (fd < 0 || ::flock(fd, LOCK_EX) != 0 || ::write(ready[1], "r", 1) != 1) return 1;
      } else {
        const int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        struct flock lock {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        if (fd < 0 || ::fcntl(fd, F_OFD_SETLK, &lock) != 0 || ::write(ready[1], "r", 1) != 1) return 1;
      }
      for (;;) ::pause();
    });
    ::close(ready[1]);
    char c = 0;
    ASSERT_TRUE(testsupport::ReadFromChild(ready[0], &c, 1));
    ::close(ready[0]);
    plat::RemoveDeadTemporaries(".");
    EXPECT_EQ(Files(), std::vector<std::string>{name});
    ::kill(holder, SIGKILL);
    testsupport::WaitChild(holder);
    plat::RemoveDeadTemporaries(".");
    EXPECT_EQ(Files(), std::vector<std::string>{});
  }
}

// A maker whose file another writer replaced (a plot file put in its place)
// holds the new file: its bytes are the writer's, and the hold is on it. A
// file that is gone cannot be held; the old descriptor stays.
TEST(OsTemporaries, AMakerHoldsTheFileThatReplacedItsOwn) {
  ScratchDir dir;
  std::string path;
  int fd = -1;
  ASSERT_EQ(plat::CreateOwnTemporary(".", "qvz", ".plt", path, fd, 0600), 0);
  EXPECT_EQ(::fcntl(fd, F_GETFD) & FD_CLOEXEC, FD_CLOEXEC);
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  const int first = fd;
  EXPECT_EQ(plat::HoldOwnTemporary(path, fd), 0);
  EXPECT_EQ(fd, first) << "the file it made is still there: nothing to do";

  ASSERT_EQ(plat::FileWriteWhole(path, "the plot"), 0);
  EXPECT_FALSE(HeldByAProcess(path));
  ASSERT_EQ(plat::HoldOwnTemporary(path, fd), 0);
  EXPECT_TRUE(HeldByAProcess(path));
  char bytes[16] = {};
  EXPECT_EQ(::pread(fd, bytes, sizeof bytes, 0), 8);
  EXPECT_EQ(std::string(bytes), "the plot");

  // A file put there that another holds (a program it was handed to) is
  // told as held, not as gone; a file that is gone as gone. Either way the
  // old descriptor stays.
  const int held = fd;
  ASSERT_EQ(plat::FileWriteWhole(path, "another's plot"), 0);
  const int other = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  struct flock lock {};
  lock.l_type = F_WRLCK;
  ASSERT_EQ(::fcntl(other, F_OFD_SETLK, &lock), 0);
  EXPECT_EQ(plat::HoldOwnTemporary(path, fd), EBUSY);
  EXPECT_EQ(fd, held);
  ::close(other);
  std::filesystem::remove(path);
  EXPECT_EQ(plat::HoldOwnTemporary(path, fd), ENOENT);
  EXPECT_EQ(fd, held);
  ::close(fd);
}

// A whole file written for a caller that holds it on is held from its
// placing on, by the descriptor it is given, until that closes; a write
// that fails gives none and leaves the old file.
TEST(OsTemporaries, AWholeFileCanBeHeldFromItsPlacingOn) {
  ScratchDir dir;
  int placed = 7;
  ASSERT_EQ(plat::FileWriteWhole("plot.plt", "the plot", -1, &placed), 0);
  ASSERT_GE(placed, 0);
  EXPECT_TRUE(HeldByAProcess("plot.plt"));
  EXPECT_EQ(::fcntl(placed, F_GETFD) & FD_CLOEXEC, FD_CLOEXEC);
  char bytes[16] = {};
  EXPECT_EQ(::pread(placed, bytes, sizeof bytes, 0), 8);
  EXPECT_EQ(std::string(bytes), "the plot");
  ::close(placed);
  EXPECT_FALSE(HeldByAProcess("plot.plt"));
  EXPECT_EQ(Files(), std::vector<std::string>{"plot.plt"});

  placed = 7;
  EXPECT_NE(plat::FileWriteWhole("no-such-folder/plot.plt", "x", -1, &placed), 0);
  EXPECT_EQ(placed, -1);
  EXPECT_EQ(plat::FileWriteWhole("plot.plt", "again"), 0);
  EXPECT_FALSE(HeldByAProcess("plot.plt")) << "held only when asked";
}

// A program started with a temporary's descriptor (as lp is given the copy
// of a page) holds the file after its maker is gone, until it ends. What
// such a program writes is kept for its starter, with its status.
TEST(OsTemporaries, AProgramStartedWithAHeldFileHoldsItPastItsMaker) {
  ScratchDir dir;
  int told[2];
  ASSERT_EQ(::pipe(told), 0);
  const pid_t maker = testsupport::ForkChild([&] {
    ::close(told[0]);
    std::string path;
    int fd = -1;
    plat::WatchedProcess program;
    if (plat::CreateOwnTemporary(".", "qpr", ".pdf", path, fd, 0600) != 0 ||
        plat::SpawnWatched({"sleep", "600"}, {fd}, program, 0) != 0)
      return 1;
    const pid_t pid = program.pid;
    if (::write(told[1], &pid, sizeof pid) != sizeof pid) return 2;
    ::raise(SIGKILL);
    return 3;
  });
  ::close(told[1]);
  pid_t sleeper = -1;
  ASSERT_TRUE(testsupport::ReadFromChild(told[0], &sleeper, sizeof sleeper));
  ::close(told[0]);
  testsupport::WaitChild(maker);
  const std::vector<std::string> left = Files();
  ASSERT_EQ(left.size(), 1u);
  plat::RemoveDeadTemporaries(".");
  EXPECT_EQ(Files(), left) << "the program started with it holds it";
  EXPECT_TRUE(HeldByAProcess(left[0]));
  ::kill(sleeper, SIGKILL);
  ASSERT_TRUE(testsupport::PollUntil([&] { return !HeldByAProcess(left[0]); }));
  plat::RemoveDeadTemporaries(".");
  EXPECT_EQ(Files(), std::vector<std::string>{});

  plat::WatchedProcess talker;
  ASSERT_EQ(plat::SpawnWatched({"sh", "-c", "echo out; echo err >&2; exit 3"}, {}, talker, 100), 0);
  ASSERT_TRUE(plat::ProcessEnded(talker, 60000));
  EXPECT_EQ(talker.outcome.exitStatus, 3);
  EXPECT_EQ(plat::ProcessOutput(talker, 100), "out\nerr\n");
  EXPECT_EQ(plat::ProcessOutput(talker, 5), "out\ne");
  plat::ProcessForget(talker);
}

// What a watched program writes past what is kept is read and dropped, in
// this process while it looks at the program and by a system program once
// it is forgotten: a program that writes 64 MB (well within what is read
// of a forgotten one) writes it all (no write of its fails, none is held
// for ever) into a pipe, never into a file that keeps it, and only what is
// kept is kept.
TEST(OsTemporaries, AWatchedProgramsOutputPastWhatIsKeptIsReadAndDropped) {
  ScratchDir dir;
  const std::string flood = "head -c 67108864 /dev/zero | tr '\\0' x && echo written > ";
  plat::WatchedProcess watched;
  ASSERT_EQ(plat::SpawnWatched({"sh", "-c", flood + "watched"}, {}, watched, 100), 0);
  char target[256] = {};
  EXPECT_GT(::readlink(("/proc/" + std::to_string(watched.pid) + "/fd/1").c_str(), target, sizeof target - 1), 0);
  EXPECT_EQ(std::string(target).rfind("pipe:", 0), 0u) << target;
  ASSERT_TRUE(plat::ProcessEnded(watched, 120000));
  EXPECT_EQ(watched.outcome.exitStatus, 0);
  EXPECT_EQ(plat::ProcessOutput(watched, 1000), std::string(100, 'x'));
  EXPECT_EQ(ReadFile("watched"), "written\n");
  plat::ProcessForget(watched);

  plat::WatchedProcess forgotten;
  ASSERT_EQ(plat::SpawnWatched({"sh", "-c", "sleep 0.2; " + flood + "forgotten"}, {}, forgotten, 100), 0);
  plat::ProcessForget(forgotten);
  EXPECT_TRUE(testsupport::PollUntil([] { return ReadFile("forgotten") == "written\n"; }))
      << "a forgotten program's writes were held";
}

}  // namespace
