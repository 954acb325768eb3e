// Child processes of a test, which end with it. A child forked from the
// test runs its body and always ends there: a throw never unwinds into the
// test's runner inside the child (which would run the rest of the tests a
// second time). It is killed by the kernel when the thread that forked it
// dies (a test's process crashed, or killed for its time), so a child must
// be forked and waited for on one thread. A parent's wait has a deadline,
// far beyond what a child takes on a loaded machine, which only keeps a
// child that hangs from hanging the test: the child is killed then.
//
// An assertion that fails in a child, on any of its threads, fails the
// test: the child tells its parent, and the parent's wait for it reports it
// as the test's failure (a child never returns to the test's runner, where
// its failure would otherwise be counted). A child that its test (or the
// child that forked it) never waited for fails the test where it ends: it
// is killed there, and what failed in it is reported with it.
//
// A shell command's own children are no children of the test: the shell
// runs in a process group of its own, under a keeper that takes the whole
// group with it when the test's process dies, and the group is what is
// killed when the wait runs out.
#pragma once

#include <fcntl.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <new>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

// How long a parent waits for a child, or polls for a state of one. Only a
// fault keeps a child from ending; a loaded machine merely ends it later.
inline constexpr std::chrono::milliseconds kChildPatience = std::chrono::minutes(4);

// How long a process is given to be gone once the kernel was asked to kill
// it (the process it was to die with died): only the scheduler delays it,
// so a request that is missing shows as the failing case within seconds,
// not as the whole test running out of its time.
inline constexpr std::chrono::milliseconds kGonePatience = std::chrono::seconds(15);

// The exit status of a child whose body threw.
inline constexpr int kChildThrew = 125;
// The exit status of a child whose parent was gone before the child could
// ask to die with it.
inline constexpr int kChildOrphaned = 126;

// Called first in a fresh child: asks the kernel to kill it when its parent
// dies, and tells whether the parent still lives (it may have died between
// the fork and the request). Safe between fork and exec.
inline bool DiesWithParent(pid_t parent, int signal = SIGKILL) {
  return ::prctl(PR_SET_PDEATHSIG, signal) == 0 && ::getppid() == parent;
}

namespace detail {

// What a child tells its parent of the assertions that failed in it: how
// many, and where and what the first was. It lies in memory the two share,
// so that it is told however the child ends (killed, or by a signal it
// raised itself). `forker` is the process that forked the child: only that
// one waits for it (a child's copy of its parent's list of children names
// children that are not its own).
struct ChildFailures {
  std::atomic<int> count{0};
  pid_t forker = -1;
  int line = -1;
  char file[512] = {};
  char message[4096] = {};
};

// The failures' memory of each child forked and not yet waited for.
inline std::mutex& ChildrenToldLock() {
  static std::mutex lock;
  return lock;
}
inline std::map<pid_t, ChildFailures*>& ChildrenTold() {
  static std::map<pid_t, ChildFailures*> told;
  return told;
}

// In a child: one assertion that failed there, printed as the test's runner
// would print it, and told to the parent (the first one whole).
inline void TellFailure(ChildFailures* told, const ::testing::TestPartResult& result) {
  if (!result.failed()) return;
  const char* file = result.file_name() != nullptr ? result.file_name() : "";
  std::printf("%s:%d: Failure in a child process\n%s\n", file, result.line_number(), result.message());
  std::fflush(stdout);
  if (told->count.fetch_add(1) != 0) return;
  told->line = result.line_number();
  std::strncpy(told->file, file, sizeof told->file - 1);
  std::strncpy(told->message, result.message(), sizeof told->message - 1);
}

// A reporter that tells the parent what it takes, where it takes it: on
// the current thread, or on every thread of the process that has no
// reporter of its own in place.
class FailureTeller : public ::testing::ScopedFakeTestPartResultReporter {
 public:
  FailureTeller(InterceptMode where, ChildFailures* told)
      : ScopedFakeTestPartResultReporter(where, &kept_), told_(told) {}
  void ReportTestPartResult(const ::testing::TestPartResult& result) override { TellFailure(told_, result); }

 private:
  ::testing::TestPartResultArray kept_;
  ChildFailures* told_;
};

// In a child, takes every assertion that fails there, on its first thread
// and on every thread it starts, and tells the parent. It takes them first
// on the first thread even where the parent's test had its own reporter in
// place there (the child's copy of it would keep them to itself); the
// threads the child starts report to the process's reporter, which it
// replaces. The child's own tally is not kept: HasFailure() there stays as
// it was at the fork.
class FailuresToParent {
 public:
  explicit FailuresToParent(ChildFailures* told)
      : everyThread_(::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ALL_THREADS, told),
        thisThread_(::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, told) {}

 private:
  FailureTeller everyThread_;
  FailureTeller thisThread_;
};

// In the parent once the child is gone: what failed in it fails the test.
inline void ReportChildFailures(pid_t pid) {
  ChildFailures* told = nullptr;
  {
    std::lock_guard<std::mutex> hold(ChildrenToldLock());
    auto it = ChildrenTold().find(pid);
    if (it == ChildrenTold().end() || it->second->forker != ::getpid()) return;
    told = it->second;
    ChildrenTold().erase(it);
  }
  if (const int count = told->count.load(); count > 0)
    ADD_FAILURE_AT(told->file[0] != '\0' ? told->file : "(unknown file)", told->line)
        << count << " assertion(s) failed in the child process " << pid << "; the first:\n"
        << told->message;
  told->~ChildFailures();
  ::munmap(told, sizeof(ChildFailures));
}

}  // namespace detail

// Polls until `done` holds, at most `patience`; whether it came.
inline bool PollUntil(const std::function<bool()>& done, std::chrono::milliseconds patience = kChildPatience) {
  const auto end = std::chrono::steady_clock::now() + patience;
  std::chrono::milliseconds pause(1);
  while (!done()) {
    const auto now = std::chrono::steady_clock::now();
    if (now >= end) return false;
    std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(pause, end - now));
    pause = std::min(pause * 2, std::chrono::milliseconds(100));
  }
  return true;
}

// Waits for a child to end, at most `patience`: its wait status, or -1 when
// it had to be killed (then reaped) or is no child of this process. A child
// running in a process group of its own is killed with its group. What
// failed in a child of ForkChild fails the test here.
inline int WaitChild(pid_t pid, std::chrono::milliseconds patience = kChildPatience) {
  if (pid <= 0) return -1;
  int status = 0;
  pid_t got = 0;
  PollUntil([&] {
    do got = ::waitpid(pid, &status, WNOHANG);
    while (got < 0 && errno == EINTR);
    return got != 0;
  }, patience);
  if (got == 0) {
    if (::getpgid(pid) == pid) ::kill(-pid, SIGKILL);
    ::kill(pid, SIGKILL);
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }
  detail::ReportChildFailures(pid);
  return got == pid ? status : -1;
}

namespace detail {

// The children of ForkChild that this process forked and never waited for
// (its test, or its body when it is a child itself, is over): each fails
// the test, and is killed and reaped, so that what failed in it is
// reported with it and nothing of it runs on into the next test.
inline void FailUnwaitedChildren() {
  std::vector<pid_t> unwaited;
  {
    std::lock_guard<std::mutex> hold(ChildrenToldLock());
    for (const auto& [pid, told] : ChildrenTold())
      if (told->forker == ::getpid()) unwaited.push_back(pid);
  }
  for (const pid_t pid : unwaited) {
    WaitChild(pid, std::chrono::milliseconds(0));
    ADD_FAILURE() << "the child process " << pid << " was forked and never waited for (now killed)";
  }
}

// At the end of every test of the program: its children that were never
// waited for fail it. (Its end events reach this listener before the
// printer that reports the test, so the failure shows there.)
class UnwaitedChildrenFailTheTest : public ::testing::EmptyTestEventListener {
  void OnTestEnd(const ::testing::TestInfo&) override { FailUnwaitedChildren(); }
};
inline const bool kUnwaitedChildrenFailTheTest = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new UnwaitedChildrenFailTheTest);
  return true;
}();

}  // namespace detail

// Forks a child that runs `body` and ends with the status it returns
// (kChildThrew when it throws). An assertion that fails in the body, on any
// thread, fails the test once the parent's WaitChild is done with the
// child; so do the children the body forked and did not wait for. Its pid,
// -1 when it could not be forked.
inline pid_t ForkChild(const std::function<int()>& body) {
  void* shared =
      ::mmap(nullptr, sizeof(detail::ChildFailures), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  if (shared == MAP_FAILED) return -1;
  auto* told = new (shared) detail::ChildFailures;
  told->forker = ::getpid();
  std::fflush(nullptr);   // what is buffered is printed once, by the parent
  const pid_t parent = ::getpid();
  const pid_t pid = ::fork();
  if (pid != 0) {
    if (pid < 0) {
      told->~ChildFailures();
      ::munmap(shared, sizeof(detail::ChildFailures));
    } else {
      std::lock_guard<std::mutex> hold(detail::ChildrenToldLock());
      detail::ChildFailures*& slot = detail::ChildrenTold()[pid];
      if (slot != nullptr) ::munmap(slot, sizeof(detail::ChildFailures));   // (a child reaped elsewhere)
      slot = told;
    }
    return pid;
  }
  if (!DiesWithParent(parent)) ::_exit(kChildOrphaned);
  // The child ends inside the reporters' scope: a thread of the body that
  // fails after the body returned is still told.
  detail::FailuresToParent toParent(told);
  int status = kChildThrew;
  try {
    status = body();
  } catch (...) {
  }
  detail::FailUnwaitedChildren();
  ::_exit(status);
}

// Reads `size` bytes a child writes on the pipe `fd`, waiting at most
// `patience`; false when they did not all come (the writers went first).
inline bool ReadFromChild(int fd, void* to, size_t size, std::chrono::milliseconds patience = kChildPatience) {
  size_t got = 0;
  PollUntil([&] {
    pollfd ready{fd, POLLIN, 0};
    while (got < size && ::poll(&ready, 1, 0) > 0) {
      const ssize_t n = ::read(fd, static_cast<char*>(to) + got, size - got);
      if (n <= 0) return true;
      got += static_cast<size_t>(n);
    }
    return got == size;
  }, patience);
  return got == size;
}

// Reads a line a child writes on the pipe `fd`, waiting at most `patience`:
// the line without its end, empty when the writers went first.
inline std::string LineFromChild(int fd, std::chrono::milliseconds patience = kChildPatience) {
  std::string text;
  bool whole = false;
  PollUntil([&] {
    pollfd ready{fd, POLLIN, 0};
    char c = 0;
    while (::poll(&ready, 1, 0) > 0) {
      if (::read(fd, &c, 1) != 1) return true;
      if (c == '\n') return whole = true;
      text += c;
    }
    return false;
  }, patience);
  return whole ? text : std::string();
}

// In a child: writes `text` as a line on the pipe `fd` for its parent; a
// child that cannot ends there with status 3.
inline void TellParent(int fd, const std::string& text) {
  const std::string line = text + "\n";
  if (::write(fd, line.data(), line.size()) != static_cast<ssize_t>(line.size())) ::_exit(3);
}

// A shell loop for a stand-in program (an lp of a test's) that waits until
// `file` exists, at most about `patience` (a test still waiting on it then
// fails on what the stand-in does next, not by hanging), or until this
// process (the test's) is gone: a stand-in never outlives its test, however
// the test ends.
inline std::string ShellWaitingFor(const std::string& file, std::chrono::seconds patience = std::chrono::seconds(60)) {
  return "i=0; while [ ! -e '" + file + "' ] && [ $i -lt " + std::to_string(patience.count() * 20) + " ] && kill -0 " +
         std::to_string(::getpid()) + " 2>/dev/null; do sleep 0.05; i=$((i+1)); done\n";
}

// A shell command for a stand-in that lives on as long as this process (the
// test's) does, and ends within a moment of it.
inline std::string ShellLivingWithTest() {
  return "while kill -0 " + std::to_string(::getpid()) + " 2>/dev/null; do sleep 0.1; done\n";
}

// Whether a wait status is an exit with `code`.
inline bool ExitedWith(int status, int code) { return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == code; }

// The state letter /proc gives a process ('T' stopped, 'Z' ended and not
// yet reaped); 0 when there is no such process.
inline char ProcessState(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return 0;
  const size_t name = line.rfind(')');   // the state follows the name, which may hold anything
  return name != std::string::npos && name + 2 < line.size() ? line[name + 2] : 0;
}

// Whether a process no longer runs: gone, or dead and not yet reaped by its
// parent (a process whose parent died is reaped by whoever adopts it, when
// that one reaps at all).
inline bool ProcessGone(pid_t pid) {
  const char state = ProcessState(pid);
  return state == 0 || state == 'Z' || state == 'X';
}

// This process's children named `name` (as /proc names them: a script by
// its file's name) that still run.
inline int ChildrenRunning(const std::string& name) {
  int running = 0;
  std::error_code ec;
  for (auto it = std::filesystem::directory_iterator("/proc", ec); !ec && it != std::filesystem::directory_iterator();
       it.increment(ec)) {
    if (it->path().filename().string().find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream stat(it->path() / "stat");
    std::string line;
    if (!std::getline(stat, line)) continue;
    const size_t open = line.find('('), close = line.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close < open || close + 2 >= line.size()) continue;
    const char state = line[close + 2];
    const pid_t parent = static_cast<pid_t>(std::atol(line.c_str() + close + 3));
    if (line.compare(open + 1, close - open - 1, name) == 0 && parent == ::getpid() && state != 'Z' && state != 'X')
      ++running;
  }
  return running;
}

namespace detail {

inline void KillOwnGroup(int) { ::kill(0, SIGKILL); }

// Forks the keeper of `command`: the leader of a process group of its own,
// running the shell there (its standard input empty, its standard output
// `out` when given). When the shell ends the keeper writes its wait status
// on `status` (when given) and stays, with whatever the shell left running
// in the group, until its parent kills the group; when the test's process
// dies first the keeper is told and kills its group, whether the shell ended
// or not. Only calls safe between fork and exec are made in the children:
// the test's other threads may hold locks.
inline pid_t ForkShellKeeper(const std::string& command, int out, int status) {
  std::fflush(nullptr);
  const pid_t parent = ::getpid();
  const pid_t keeper = ::fork();
  if (keeper != 0) {
    if (keeper > 0) ::setpgid(keeper, keeper);   // (either of the two sets it first)
    return keeper;
  }
  ::setpgid(0, 0);
  struct sigaction told {};
  told.sa_handler = KillOwnGroup;
  ::sigaction(SIGTERM, &told, nullptr);
  sigset_t term;
  sigemptyset(&term);
  sigaddset(&term, SIGTERM);
  ::pthread_sigmask(SIG_UNBLOCK, &term, nullptr);
  if (!DiesWithParent(parent, SIGTERM)) KillOwnGroup(0);
  const pid_t keeperPid = ::getpid();
  const pid_t shell = ::fork();
  if (shell == 0) {
    if (!DiesWithParent(keeperPid)) ::_exit(kChildOrphaned);
    told.sa_handler = SIG_DFL;
    ::sigaction(SIGTERM, &told, nullptr);
    const int none = ::open("/dev/null", O_RDONLY);
    if (none >= 0) ::dup2(none, 0);
    if (out >= 0) ::dup2(out, 1);
    if (status >= 0) ::close(status);
    ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  // The keeper holds nothing of the test's but the status it writes: a
  // reader of the test's pipes sees their end when the test's writers go.
  if (status >= 3) ::close_range(3, static_cast<unsigned>(status) - 1, 0);
  ::close_range(static_cast<unsigned>(std::max(status, 2)) + 1, ~0U, 0);
  int ended = W_EXITCODE(127, 0);
  if (shell >= 0)
    while (::waitpid(shell, &ended, 0) < 0 && errno == EINTR) {
    }
  if (status >= 0 && ::write(status, &ended, sizeof ended) != static_cast<ssize_t>(sizeof ended)) KillOwnGroup(0);
  for (;;) ::pause();
}

}  // namespace detail

// A shell command run to its end, or to the end of the patience (when it
// and what it started are killed): its standard output (its errors go where
// the test's go), and its exit status as waitpid gives it, -1 when killed.
// What the shell left running in the background ends with the command,
// or with the test's process when that dies first.
struct ShellRun {
  int status = -1;
  std::string output;
  // Its exit code, -1 when it did not exit.
  int code() const { return status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1; }
};

inline ShellRun RunShell(const std::string& command, std::chrono::milliseconds patience = kChildPatience) {
  ShellRun run;
  int fds[2], ended[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return run;
  if (::pipe2(ended, O_CLOEXEC) != 0) {
    ::close(fds[0]);
    ::close(fds[1]);
    return run;
  }
  const pid_t keeper = detail::ForkShellKeeper(command, fds[1], ended[1]);
  ::close(fds[1]);
  ::close(ended[1]);
  if (keeper < 0) {
    ::close(fds[0]);
    ::close(ended[0]);
    return run;
  }
  // The output is read to its end (all the group's writers gone) or to the
  // end of the patience, whatever the shell left running in the background.
  const auto end = std::chrono::steady_clock::now() + patience;
  auto left = [&] {
    return std::max(std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()),
                    std::chrono::milliseconds(0));
  };
  char buf[4096];
  while (left().count() > 0) {
    pollfd fd{fds[0], POLLIN, 0};
    const int ready = ::poll(&fd, 1, static_cast<int>(std::min<long long>(left().count(), 1000)));
    if (ready < 0 && errno != EINTR) break;
    if (ready <= 0) continue;
    const ssize_t n = ::read(fds[0], buf, sizeof buf);
    if (n > 0) run.output.append(buf, static_cast<size_t>(n));
    else if (n == 0 || errno != EINTR) break;
  }
  ::close(fds[0]);
  // The shell's status, once it ended; what it left running ends with it.
  int status = 0;
  if (ReadFromChild(ended[0], &status, sizeof status, left())) run.status = status;
  ::close(ended[0]);
  ::kill(-keeper, SIGKILL);
  WaitChild(keeper);
  return run;
}

// A shell command left running while the test goes on: killed, with all
// it started, when the object goes (or when the test's process dies).
class BackgroundShell {
 public:
  explicit BackgroundShell(const std::string& command) : keeper_(detail::ForkShellKeeper(command, -1, -1)) {}
  BackgroundShell(const BackgroundShell&) = delete;
  BackgroundShell& operator=(const BackgroundShell&) = delete;
  ~BackgroundShell() {
    if (keeper_ <= 0) return;
    ::kill(-keeper_, SIGKILL);
    ::kill(keeper_, SIGKILL);
    WaitChild(keeper_);
  }

 private:
  pid_t keeper_;
};

}  // namespace testsupport
