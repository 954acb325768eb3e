// Files, directories and the wildcard search of the OS layer.
#include "platform/os/Os.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/ChildProcess.h"
#include "tests/support/OrdinaryUser.h"
#include "tests/support/ScratchDir.h"

using testsupport::ReadFile;
using testsupport::ScratchDir;
using testsupport::WriteFile;

TEST(OsWildcard, MatchesLikeTheDesktopConvention) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  } cases[] = {
      {"*.plt", "a.plt", true},       {"*.plt", "a.plt.bak", false},
      {"*.*", "README", true},        {"*.*", "a.b.c", true},
      {"*", "x", true},               {"a?c", "abc", true},
      {"a?c", "ac", false},           {"data.*", "data", true},
      {"data.*", "data.dat", true},   {"*.dat", "DATA.DAT", false},  // case-sensitive names
      {"q*z*", "qvzabc", true},       {"*a*b", "xaxbxb", true},
      {"", "", true},                 {"", "a", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(plat::WildcardMatch(c.pattern, c.name), c.match) << c.pattern << " vs " << c.name;
  }
}

TEST(OsFind, ListsMatchesSortedWithDirectoriesMarked) {
  ScratchDir dir;
  WriteFile("b.plt", "b");
  WriteFile("a.plt", "aa");
  WriteFile("c.txt", "c");
  std::filesystem::create_directory("sub.plt");
  std::vector<plat::FoundFile> found;
  ASSERT_EQ(plat::FindFiles(dir / "*.plt", found), 0);
  ASSERT_EQ(found.size(), 3u);
  EXPECT_EQ(found[0].name, "a.plt");
  EXPECT_EQ(found[0].status.size, 2);
  EXPECT_EQ(found[1].name, "b.plt");
  EXPECT_TRUE(found[2].status.directory);
  // Relative pattern: the current directory.
  ASSERT_EQ(plat::FindFiles("c.*", found), 0);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(plat::FindFiles("*.none", found), ENOENT);
  EXPECT_TRUE(found.empty());
  EXPECT_NE(plat::FindFiles(dir / "missing/*", found), 0);
}

TEST(OsFiles, OpenModesReadWriteSeek) {
  ScratchDir dir;
  int h = 0;
  EXPECT_EQ(plat::FileOpen("missing", plat::kOpenRead, h), ENOENT);
  EXPECT_EQ(h, -1);
  EXPECT_EQ(plat::FileOpen("missing", plat::kOpenUpdate, h), ENOENT);
  EXPECT_EQ(plat::FileOpen("x", 3, h), EINVAL);

  WriteFile("f", "old contents");
  ASSERT_EQ(plat::FileOpen("f", plat::kOpenWrite, h), 0);  // empties it
  size_t n = 0;
  ASSERT_EQ(plat::FileWrite(h, "hello", 5, n), 0);
  EXPECT_EQ(n, 5u);
  EXPECT_EQ(plat::FileClose(h), 0);
  EXPECT_EQ(ReadFile("f"), "hello");

  ASSERT_EQ(plat::FileOpen("f", plat::kOpenUpdate, h), 0);
  int64_t pos = -1;
  ASSERT_EQ(plat::FileSeek(h, 0, 2, pos), 0);
  EXPECT_EQ(pos, 5);
  ASSERT_EQ(plat::FileSeek(h, 1, 0, pos), 0);
  ASSERT_EQ(plat::FileWrite(h, "A", 1, n), 0);
  ASSERT_EQ(plat::FileSeek(h, 0, 0, pos), 0);
  char buf[16] = {};
  ASSERT_EQ(plat::FileRead(h, buf, sizeof buf, n), 0);
  EXPECT_EQ(std::string(buf, n), "hAllo");
  ASSERT_EQ(plat::FileRead(h, buf, sizeof buf, n), 0);
  EXPECT_EQ(n, 0u);  // end of file is no failure
  EXPECT_EQ(plat::FileSeek(h, -10, 0, pos), EINVAL);
  plat::FileClose(h);

  // A directory is never opened as a file; a closed handle fails cleanly.
  std::filesystem::create_directory("d");
  EXPECT_EQ(plat::FileOpen("d", plat::kOpenRead, h), EISDIR);
  EXPECT_EQ(plat::FileRead(-1, buf, 1, n), EBADF);
  EXPECT_EQ(plat::FileClose(-1), EBADF);
}

// A handle is refused once closed, also after its slot (and the system's
// descriptor) went to another file; the standard streams are no handles.
TEST(OsFiles, ClosedHandlesStayClosed) {
  ScratchDir dir;
  WriteFile("a", "first");
  WriteFile("b", "second");
  int a = -1, b = -1;
  ASSERT_EQ(plat::FileOpen("a", plat::kOpenRead, a), 0);
  ASSERT_EQ(plat::FileClose(a), 0);
  ASSERT_EQ(plat::FileOpen("b", plat::kOpenUpdate, b), 0);
  EXPECT_NE(a, b);
  char buf[16];
  size_t n = 0;
  EXPECT_EQ(plat::FileRead(a, buf, sizeof buf, n), EBADF);
  EXPECT_EQ(plat::FileWrite(a, "x", 1, n), EBADF);
  int64_t pos = 0;
  EXPECT_EQ(plat::FileSeek(a, 0, 2, pos), EBADF);
  EXPECT_EQ(plat::FileClose(a), EBADF);
  ASSERT_EQ(plat::FileRead(b, buf, sizeof buf, n), 0);
  EXPECT_EQ(std::string(buf, n), "second");
  EXPECT_EQ(plat::FileClose(b), 0);
  for (int standard : {0, 1, 2}) {
    EXPECT_EQ(plat::FileWrite(standard, "x", 1, n), EBADF) << standard;
    EXPECT_EQ(plat::FileRead(standard, buf, 1, n), EBADF) << standard;
  }
}

// Names that are no regular file are refused at once, never waited on.
TEST(OsFiles, NoRegularFileIsRefusedAtOnce) {
  ScratchDir dir;
  ASSERT_EQ(::mkfifo("pipe", 0600), 0);
  std::filesystem::create_directory("d");
  int h = 0;
  for (int mode : {plat::kOpenRead, plat::kOpenUpdate}) {
    EXPECT_EQ(plat::FileOpen("pipe", mode, h), ENOTSUP);
    EXPECT_EQ(h, -1);
    EXPECT_EQ(plat::FileOpen("/dev/null", mode, h), ENOTSUP);
  }
  EXPECT_EQ(plat::FileCopy("pipe", "copy"), ENOTSUP);
  EXPECT_EQ(plat::FileCopy("/dev/zero", "copy"), ENOTSUP);
  EXPECT_EQ(plat::FileCopy("d", "copy"), EISDIR);
  EXPECT_FALSE(plat::PathExists("copy"));
  // Nor is one replaced by a whole file.
  EXPECT_EQ(plat::FileWriteWhole("pipe", "x"), ENOTSUP);
}

// A file moves to another file system as a whole copy, with its bits and
// times; the source goes only then, and an existing target is never
// replaced.
TEST(OsFiles, RenameMovesAcrossFileSystems) {
  ScratchDir dir;
  struct stat here, shm;
  if (::stat(dir.path().c_str(), &here) != 0 || ::stat("/dev/shm", &shm) != 0 || here.st_dev == shm.st_dev)
    GTEST_SKIP() << "no second file system at /dev/shm";
  ScratchDir other;  // made current; the source lies in the first one
  const std::string target = "/dev/shm/quillon-move-" + std::to_string(::getpid());
  WriteFile(dir / "a.dat", "moved bytes");
  ASSERT_EQ(::chmod((dir / "a.dat").c_str(), 0640), 0);
  ASSERT_EQ(plat::FileSetTimes(dir / "a.dat", 1000000000, 1000000060), 0);
  WriteFile(target, "already there");
  EXPECT_EQ(plat::FileRenameNoReplace(dir / "a.dat", target), EEXIST);
  EXPECT_EQ(ReadFile(target), "already there");
  EXPECT_EQ(ReadFile(dir / "a.dat"), "moved bytes");
  ASSERT_EQ(::unlink(target.c_str()), 0);

  ASSERT_EQ(plat::FileRenameNoReplace(dir / "a.dat", target), 0);
  EXPECT_FALSE(plat::PathExists(dir / "a.dat"));
  EXPECT_EQ(ReadFile(target), "moved bytes");
  struct stat moved;
  ASSERT_EQ(::stat(target.c_str(), &moved), 0);
  EXPECT_EQ(moved.st_mode & 07777, 0640u);
  EXPECT_EQ(moved.st_mtim.tv_sec, 1000000060);
  ::unlink(target.c_str());
}

TEST(OsFiles, RenameNeverReplaces) {
  ScratchDir dir;
  WriteFile("a", "A");
  WriteFile("b", "B");
  EXPECT_EQ(plat::FileRenameNoReplace("a", "b"), EEXIST);
  EXPECT_EQ(ReadFile("a"), "A");
  EXPECT_EQ(ReadFile("b"), "B");
  EXPECT_EQ(plat::FileRenameNoReplace("a", "c"), 0);
  EXPECT_FALSE(plat::PathExists("a"));
  EXPECT_EQ(ReadFile("c"), "A");
  EXPECT_EQ(plat::FileRenameNoReplace("nothing", "d"), ENOENT);
}

TEST(OsFiles, CopyOverwritesButNeverOntoItself) {
  ScratchDir dir;
  WriteFile("a.dat", "source bytes");
  WriteFile("b.dat", "old");
  EXPECT_EQ(plat::FileCopy("a.dat", "b.dat"), 0);
  EXPECT_EQ(ReadFile("b.dat"), "source bytes");
  // One file under two names: refused, and the bytes survive.
  EXPECT_TRUE(plat::SameFile("./a.dat", dir / "a.dat"));
  EXPECT_EQ(plat::FileCopy("./a.dat", "a.dat"), EEXIST);
  std::filesystem::create_hard_link("a.dat", "link.dat");
  EXPECT_EQ(plat::FileCopy("a.dat", "link.dat"), EEXIST);
  EXPECT_EQ(ReadFile("a.dat"), "source bytes");
  std::filesystem::create_directory("out");
  EXPECT_EQ(plat::FileCopy("a.dat", "out"), EISDIR);
  EXPECT_EQ(plat::FileCopy("missing", "x"), ENOENT);
  EXPECT_FALSE(plat::SameFile("a.dat", "b.dat"));
}

TEST(OsFiles, FailedCopyKeepsTheOldTarget) {
  ScratchDir dir;
  WriteFile("b.dat", "old target");
  // A source that opens but cannot be read.
  EXPECT_EQ(plat::FileCopy("/proc/self/mem", "b.dat"), EIO);
  EXPECT_EQ(ReadFile("b.dat"), "old target");
  std::vector<plat::FoundFile> found;
  ASSERT_EQ(plat::FindFiles("*", found), 0);
  EXPECT_EQ(found.size(), 1u);  // no half-written copy left behind
}

TEST(OsFiles, WholeFileWriteReplacesOnlyWhenComplete) {
  ScratchDir dir;
  const auto entries = [&] {
    return std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator());
  };
  WriteFile("a.dat", "old");
  EXPECT_EQ(plat::FileWriteWhole("a.dat", "new bytes"), 0);
  EXPECT_EQ(ReadFile("a.dat"), "new bytes");
  EXPECT_EQ(plat::FileWriteWhole("missing/a.dat", "x"), ENOENT);
  // A target that cannot be replaced keeps what it was; no temporary file stays.
  std::filesystem::create_directory("d");
  EXPECT_EQ(plat::FileWriteWhole("d", "x"), EISDIR);
  EXPECT_TRUE(std::filesystem::is_directory("d"));
  EXPECT_EQ(entries(), 2);

  // A file marked failed, or abandoned, leaves the old one as it was.
  plat::WholeFileWriter w;
  ASSERT_EQ(plat::WholeFileBegin(w, "a.dat"), 0);
  EXPECT_EQ(plat::WholeFileWrite(w, "half"), 0);
  plat::WholeFileFail(w, EINVAL);
  EXPECT_EQ(plat::WholeFileWrite(w, "more"), EINVAL);
  EXPECT_EQ(plat::WholeFileCommit(w), EINVAL);
  ASSERT_EQ(plat::WholeFileBegin(w, "a.dat"), 0);
  EXPECT_EQ(plat::WholeFileWrite(w, "other"), 0);
  plat::WholeFileAbandon(w);
  EXPECT_EQ(ReadFile("a.dat"), "new bytes");
  EXPECT_EQ(entries(), 2);

  // A full disk: the writes fail, the old file stays.
  struct rlimit old {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  struct rlimit small = old;
  small.rlim_cur = 4096;
  auto* previous = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  EXPECT_EQ(plat::FileWriteWhole("a.dat", std::string(200000, 'x')), EFBIG);
  ::setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, previous);
  EXPECT_EQ(ReadFile("a.dat"), "new bytes");
  EXPECT_EQ(entries(), 2);
}

// Hidden files of the folder whose names start with `prefix`.
std::vector<std::string> Hidden(const std::string& prefix) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator("."))
    if (e.path().filename().string().starts_with(prefix)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// A save that began in a child process; the child is killed once its bytes
// are on disk (`kill`), or waits, still writing, until it is killed. The
// child never outlives its test: it is killed when this goes out of scope
// (a failed assertion leaves the test early), and by the kernel when the
// test's process dies first; a child left waiting would hold the test's
// output open, and whoever reads that output to its end would wait for ever.
class SavingChild {
 public:
  SavingChild(const std::string& target, bool kill) {
    int ready[2];
    if (::pipe(ready) != 0) return;
    const pid_t child = testsupport::ForkChild([&] {
      ::close(ready[0]);
      plat::WholeFileWriter w;
      if (plat::WholeFileBegin(w, target) != 0) return 1;
      plat::WholeFileWrite(w, std::string(1 << 17, 'x'));   // past the write buffer: on disk
      if (kill) ::raise(SIGKILL);
      if (::write(ready[1], "r", 1) != 1) return 2;
      for (;;) ::pause();
    });
    ::close(ready[1]);
    if (child < 0) {
      ::close(ready[0]);
      return;
    }
    pid_ = running_ = child;
    if (kill) {
      // it kills itself once its bytes are on disk
      ::close(ready[0]);
      testsupport::WaitChild(child);
      running_ = -1;
      return;
    }
    char c = 0;
    const bool wrote = testsupport::ReadFromChild(ready[0], &c, 1);
    ::close(ready[0]);
    if (!wrote) {
      Kill();
      pid_ = -1;
    }
  }
  SavingChild(const SavingChild&) = delete;
  SavingChild& operator=(const SavingChild&) = delete;
  ~SavingChild() { Kill(); }
  // The child's process id (kept once it is gone); -1 when it did not start
  // or failed before its bytes were written.
  pid_t pid() const { return pid_; }
  // Kills the child (if it still runs) and waits for it to end.
  void Kill() {
    if (running_ <= 0) return;
    ::kill(running_, SIGKILL);
    testsupport::WaitChild(running_);
    running_ = -1;
  }

 private:
  pid_t pid_ = -1;
  pid_t running_ = -1;   // not yet waited for
};
pid_t SaveInChildKilled(const std::string& target) { return SavingChild(target, true).pid(); }

// A save killed while it writes leaves its temporary; the next save into
// the folder removes it, and nothing else: not the temporary of a save
// still writing (until that one is killed too), not one locked by another
// process, not files that only look like temporaries (of another form, a
// link, a folder, a file with a second name, one of another user's).
TEST(OsFiles, ASaveRemovesWhatAKilledSaveLeftAndNothingElse) {
  ScratchDir dir;
  WriteFile("a.dat", "old");
  ASSERT_GT(SaveInChildKilled("a.dat"), 0);
  const std::vector<std::string> left = Hidden(".qv");
  ASSERT_EQ(left.size(), 1u) << "the killed save's temporary";
  EXPECT_EQ(ReadFile("a.dat"), "old");
  SavingChild writer("b.dat", false);
  const pid_t live = writer.pid();
  ASSERT_GT(live, 0);
  const std::vector<std::string> writing = [&] {
    std::vector<std::string> now = Hidden(".qv"), out;
    std::set_difference(now.begin(), now.end(), left.begin(), left.end(), std::back_inserter(out));
    return out;
  }();
  ASSERT_EQ(writing.size(), 1u) << "the live save's temporary";

  // Look-alikes: the killed writer's name with other letters, locked by
  // this process (a writer the process check cannot see); the older form
  // of the name; a link, a folder and a file with a second name in its form.
  const std::string stem = left[0].substr(0, left[0].size() - std::string("aaaaaaaa.new").size());
  const std::string locked = stem + "lockedxx.new", linked = stem + "linkedxx.new", folder = stem + "folderxx.new",
                    twice = stem + "twicexxx.new";
  WriteFile(locked, "locked");
  const int lockFd = ::open(locked.c_str(), O_RDWR);
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  ASSERT_EQ(::fcntl(lockFd, F_OFD_SETLK, &lock), 0);
  WriteFile(".qvabcdefghij.new", "an older form");
  WriteFile("mine.txt", "the user's");
  std::filesystem::create_symlink("mine.txt", linked);
  std::filesystem::create_directory(folder);
  WriteFile(twice, "two names");
  std::filesystem::create_hard_link(twice, "second-name.txt");
  std::vector<std::string> kept = {locked, linked, folder, twice, ".qvabcdefghij.new", writing[0]};
  // (another user's file can be made only by root)
  if (::geteuid() == 0) {
    const std::string theirs = stem + "theirsxx.new";
    WriteFile(theirs, "another user's");
    ASSERT_EQ(::chown(theirs.c_str(), testsupport::kOrdinaryUser, testsupport::kOrdinaryUser), 0);
    kept.push_back(theirs);
  }

  ASSERT_EQ(plat::FileWriteWhole("c.dat", "saved"), 0);
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(Hidden(".qv"), kept);
  EXPECT_EQ(ReadFile("mine.txt"), "the user's");
  EXPECT_EQ(ReadFile("c.dat"), "saved");

  // The live writer killed, its lock gone with it: the next save takes its
  // temporary too; the one locked here stays while it is locked.
  writer.Kill();
  ASSERT_EQ(plat::FileWriteWhole("c.dat", "again"), 0);
  kept.erase(std::find(kept.begin(), kept.end(), writing[0]));
  EXPECT_EQ(Hidden(".qv"), kept);
  ::close(lockFd);
  ASSERT_EQ(plat::FileWriteWhole("c.dat", "once more"), 0);
  kept.erase(std::find(kept.begin(), kept.end(), locked));
  EXPECT_EQ(Hidden(".qv"), kept);
  EXPECT_FALSE(std::filesystem::exists("b.dat"));
}

// A temporary's name: its prefix and, from the end, the host, the writer's
// process id and start, the letters and the suffix.
struct TempName {
  std::string prefix, host, pid, start, letters, suffix;
  explicit TempName(const std::string& name) {
    prefix = name.substr(0, 3);   // ".qv"
    suffix = name.substr(name.size() - 4);   // ".new"
    std::string rest = name.substr(3, name.size() - 7);
    auto last = [&rest] {
      const size_t dash = rest.rfind('-');
      const std::string field = dash == std::string::npos ? rest : rest.substr(dash + 1);
      rest.erase(dash == std::string::npos ? 0 : dash);
      return field;
    };
    letters = last();
    start = last();
    pid = last();
    host = rest;
  }
  std::string with(const std::string& hostIs, const std::string& pidIs, const std::string& startIs,
                   const std::string& lettersAre) const {
    return prefix + hostIs + "-" + pidIs + "-" + startIs + "-" + lettersAre + suffix;
  }
};

// Whether a process id whose process runs keeps a temporary is decided by
// its start, as named: a process that took the id of a writer that ended
// keeps nothing of that writer's, and a writer that runs keeps its
// temporary even without a lock (as where a folder takes none). So for a
// running child and for this process: named with its start, unlocked, it
// stays; named with another start, it goes.
TEST(OsFiles, ATemporaryStaysWhileItsWriterRunsNotWhileALaterProcessHasItsId) {
  ScratchDir dir;
  SavingChild writer("b.dat", false);
  const pid_t live = writer.pid();
  ASSERT_GT(live, 0);
  const std::vector<std::string> writing = Hidden(".qv");
  ASSERT_EQ(writing.size(), 1u);
  std::string mine;
  int fd = -1;
  ASSERT_EQ(plat::CreateOwnTemporary(".", ".qv", ".new", mine, fd), 0);
  ::close(fd);
  std::filesystem::remove(mine);
  const TempName child(writing[0]), self(std::filesystem::path(mine).filename().string());
  ASSERT_EQ(child.pid, std::to_string(live));
  ASSERT_EQ(self.pid, std::to_string(::getpid()));
  auto later = [](const std::string& start) { return std::to_string(std::stoull(start) + 1); };
  const std::vector<std::string> stay = {child.with(child.host, child.pid, child.start, "unlockda"),
                                         self.with(self.host, self.pid, self.start, "unlockdb")};
  const std::vector<std::string> go = {child.with(child.host, child.pid, later(child.start), "earliera"),
                                       self.with(self.host, self.pid, later(self.start), "earlierb")};
  for (const auto& names : {stay, go})
    for (const std::string& name : names) WriteFile(name, "left");
  ASSERT_EQ(plat::FileWriteWhole("c.dat", "saved"), 0);
  std::vector<std::string> kept = stay;
  kept.push_back(writing[0]);
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(Hidden(".qv"), kept);
  writer.Kill();
}

// A folder shared over the network may hold another machine's save in
// progress, whose writer this machine cannot see (its process id means
// nothing here) and whose lock the folder may not keep: a save here leaves
// it. A save begun on another host (a process with a host name of its own)
// and killed there stays; this machine's killed save goes.
TEST(OsFiles, ASaveLeavesAnotherMachinesTemporary) {
  ScratchDir dir;
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t elsewhere = testsupport::ForkChild([&] {
    ::close(ready[0]);
    const char* host = "elsewhere.example";
    const char answer = ::unshare(CLONE_NEWUTS) == 0 && ::sethostname(host, std::strlen(host)) == 0 ? 'y' : 'n';
    if (::write(ready[1], &answer, 1) != 1 || answer != 'y') return 1;
    plat::WholeFileWriter w;
    if (plat::WholeFileBegin(w, "a.dat") != 0) return 1;
    plat::WholeFileWrite(w, std::string(1 << 17, 'x'));
    ::raise(SIGKILL);
    return 1;
  });
  ::close(ready[1]);
  char answer = 'n';
  const bool read = testsupport::ReadFromChild(ready[0], &answer, 1);
  ::close(ready[0]);
  testsupport::WaitChild(elsewhere);
  if (!read || answer != 'y') GTEST_SKIP() << "no host name of its own for a process here (needs root)";
  const std::vector<std::string> theirs = Hidden(".qv");
  ASSERT_EQ(theirs.size(), 1u) << "the save killed on the other host";
  EXPECT_EQ(TempName(theirs[0]).host, "elsewhere.example");
  ASSERT_GT(SaveInChildKilled("b.dat"), 0);
  ASSERT_EQ(Hidden(".qv").size(), 2u);
  ASSERT_EQ(plat::FileWriteWhole("c.dat", "saved"), 0);
  EXPECT_EQ(Hidden(".qv"), theirs);
}

// A new file gets 0666 less the umask; a replaced one keeps its bits; a
// link is written through; a file the user may not write is refused; a
// name as long as the file system allows can be written.
TEST(OsFiles, WholeFileKeepsWhatTheUserSet) {
  ScratchDir dir;
  const mode_t mask = ::umask(027);
  EXPECT_EQ(plat::FileWriteWhole("new.dat", "n"), 0);
  struct stat st;
  ASSERT_EQ(::stat("new.dat", &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  ::umask(022);
  EXPECT_EQ(plat::FileWriteWhole("new2.dat", "n"), 0);
  ASSERT_EQ(::stat("new2.dat", &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0644u);

  ASSERT_EQ(::chmod("new.dat", 0604), 0);
  EXPECT_EQ(plat::FileWriteWhole("new.dat", "replaced"), 0);
  ASSERT_EQ(::stat("new.dat", &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0604u);

  std::filesystem::create_directory("real");
  WriteFile("real/target.dat", "old");
  std::filesystem::create_symlink("real/target.dat", "link.dat");
  std::filesystem::create_symlink("link.dat", "link2.dat");
  EXPECT_EQ(plat::FileWriteWhole("link2.dat", "through"), 0);
  EXPECT_TRUE(std::filesystem::is_symlink("link.dat"));
  EXPECT_TRUE(std::filesystem::is_symlink("link2.dat"));
  EXPECT_EQ(ReadFile("real/target.dat"), "through");
  std::filesystem::create_symlink("real/dangling.dat", "dangling.dat");
  EXPECT_EQ(plat::FileWriteWhole("dangling.dat", "made"), 0);
  EXPECT_EQ(ReadFile("real/dangling.dat"), "made");
  EXPECT_TRUE(std::filesystem::is_symlink("dangling.dat"));

  const std::string longName(255, 'n');
  EXPECT_EQ(plat::FileWriteWhole(longName, "long"), 0);
  EXPECT_EQ(ReadFile(longName), "long");
  EXPECT_EQ(plat::FileWriteWhole(longName + "n", "too long"), ENAMETOOLONG);

  WriteFile("locked.dat", "keep");
  ASSERT_EQ(::chmod("locked.dat", 0444), 0);
  ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);
  const std::string locked = dir / "locked.dat";
  EXPECT_TRUE(testsupport::AsOrdinaryUser([&] { return plat::FileWriteWhole(locked, "lost") == EACCES; }));
  EXPECT_EQ(ReadFile("locked.dat"), "keep");
  ::umask(mask);
}

TEST(OsFiles, DeleteSkipsDirectories) {
  ScratchDir dir;
  WriteFile("a", "A");
  std::filesystem::create_directory("d");
  EXPECT_EQ(plat::FileDelete("a"), 0);
  EXPECT_FALSE(plat::PathExists("a"));
  EXPECT_EQ(plat::FileDelete("d"), EISDIR);
  EXPECT_TRUE(plat::IsDirectory("d"));
  EXPECT_EQ(plat::FileDelete("a"), ENOENT);
}

TEST(OsFiles, StatTimesAndReadOnly) {
  ScratchDir dir;
  WriteFile(".hidden", "12345");
  plat::FileStatus st;
  ASSERT_EQ(plat::FileStat(".hidden", st), 0);
  EXPECT_EQ(st.size, 5);
  EXPECT_TRUE(st.hidden);
  EXPECT_FALSE(st.directory);
  ASSERT_EQ(plat::FileSetTimes(".hidden", 1000000000, 1000000060), 0);
  ASSERT_EQ(plat::FileStat(".hidden", st), 0);
  EXPECT_EQ(st.modified, 1000000060);
  EXPECT_EQ(st.accessed, 1000000000);
  ASSERT_EQ(plat::FileSetReadOnly(".hidden", true), 0);
  ASSERT_EQ(plat::FileStat(".hidden", st), 0);
  EXPECT_TRUE(st.readOnly);
  EXPECT_EQ(plat::FileStat("missing", st), ENOENT);
}

TEST(OsDirectories, CurrentCreateRemoveAndFullPath) {
  ScratchDir dir;
  std::string cwd;
  ASSERT_EQ(plat::DirGet(cwd), 0);
  EXPECT_EQ(cwd, std::filesystem::canonical(dir.path()).string());
  ASSERT_EQ(plat::DirCreate("sub"), 0);
  EXPECT_EQ(plat::DirCreate("sub"), EEXIST);
  ASSERT_EQ(plat::DirSet("sub"), 0);
  ASSERT_EQ(plat::DirGet(cwd), 0);
  EXPECT_EQ(cwd.substr(cwd.size() - 4), "/sub");
  EXPECT_EQ(plat::DirSet("missing"), ENOENT);
  ASSERT_EQ(plat::DirSet(".."), 0);
  EXPECT_EQ(plat::DirRemove("sub"), 0);

  std::string full;
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"/a/./b/../c", "/a/c"}, {"/", "/"}, {"/..", "/"}, {"//x//y/", "/x/y/"}, {"/a/b/..", "/a"},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(plat::FullPath(c.in, full), 0);
    EXPECT_EQ(full, c.out) << c.in;
  }
  ASSERT_EQ(plat::FullPath("not/there.txt", full), 0);  // need not exist
  EXPECT_EQ(full, std::filesystem::canonical(dir.path()).string() + "/not/there.txt");
  EXPECT_EQ(plat::FullPath("", full), ENOENT);
}
