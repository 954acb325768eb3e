// Child processes of a test, which end with it. A child forked from the
// test runs its body and always ends there: a throw never unwinds into the
// test's runner inside the child (which would run the rest of the tests a
// second time). It is killed by the kernel when the thread that forked it
// dies (a test's process crashed, or killed for its time), so a child must
// be forked and waited for on one thread. A parent's wait has a deadline,
// far beyond what a child takes on a loaded machine, which only keeps a
// child that hangs from hanging the test: the child is killed then.
//
// An assertion that fails in a child fails the test: the child tells its
// parent, and the parent's wait for it reports it as the test's failure
// (a child never returns to the test's runner, where its failure would
// otherwise be counted).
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
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <new>
#include <string>
#include <thread>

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
// raised itself).
struct ChildFailures {
  std::atomic<int> count{0};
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

// In a child, takes every assertion that fails on its thread (the child's
// only one): prints it as the test's runner would, and tells the parent.
// It takes them first even where the parent's test had its own reporter in
// place (the child's copy of it would keep them to itself). The child's
// own tally is not kept: HasFailure() there stays as it was at the fork.
class FailuresToParent : public ::testing::ScopedFakeTestPartResultReporter {
 public:
  explicit FailuresToParent(ChildFailures* told)
      : ScopedFakeTestPartResultReporter(INTERCEPT_ONLY_CURRENT_THREAD, &kept_), told_(told) {}
  void ReportTestPartResult(const ::testing::TestPartResult& result) override {
    if (!result.failed()) return;
    const char* file = result.file_name() != nullptr ? result.file_name() : "";
    std::printf("%s:%d: Failure in a child process\n%s\n", file, result.line_number(), result.message());
    std::fflush(stdout);
    if (told_->count.fetch_add(1) != 0) return;
    told_->line = result.line_number();
    std::strncpy(told_->file, file, sizeof told_->file - 1);
    std::strncpy(told_->message, result.message(), sizeof told_->message - 1);
  }

 private:
  ::testing::TestPartResultArray kept_;
  ChildFailures* told_;
};

// In the parent once the child is gone: what failed in it fails the test.
inline void ReportChildFailures(pid_t pid) {
  ChildFailures* told = nullptr;
  {
    std::lock_guard<std::mutex> hold(ChildrenToldLock());
    auto it = ChildrenTold().find(pid);
    if (it == ChildrenTold().end()) return;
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

// Forks a child that runs `body` and ends with the status it returns
// (kChildThrew when it throws). An assertion that fails in the body fails
// the test once the parent's WaitChild is done with the child. Its pid, -1
// when it could not be forked.
inline pid_t ForkChild(const std::function<int()>& body) {
  void* shared =
      ::mmap(nullptr, sizeof(detail::ChildFailures), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  if (shared == MAP_FAILED) return -1;
  auto* told = new (shared) detail::ChildFailures;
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
      if (slot != nullptr) ::munmap(slot, sizeof(detail::ChildFailures));   // (an earlier child never waited for)
      slot = told;
    }
    return pid;
  }
  if (!DiesWithParent(parent)) ::_exit(kChildOrphaned);
  int status = kChildThrew;
  {
    detail::FailuresToParent toParent(told);
    try {
      status = body();
    } catch (...) {
    }
  }
  ::_exit(status);
}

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

// Whether a wait status is an exit with `code`.
inline bool ExitedWith(int status, int code) { return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == code; }

// Whether a process no longer runs: gone, or dead and not yet reaped by its
// parent (a process whose parent died is reaped by whoever adopts it, when
// that one reaps at all).
inline bool ProcessGone(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return true;
  const size_t name = line.rfind(')');   // the state follows the name, which may hold anything
  return name == std::string::npos || name + 2 >= line.size() || line[name + 2] == 'Z' || line[name + 2] == 'X';
}

namespace detail {

inline void KillOwnGroup(int) { ::kill(0, SIGKILL); }

// Forks the keeper of `command`: the leader of a process group of its own,
// running the shell there (its standard input empty, its standard output
// `out` when given) and ending as the shell ends: with its status, or by
// the signal that ended it. When the test's process dies the keeper is told
// and kills its group. Only calls safe between fork and exec are made in
// the children: the test's other threads may hold locks.
inline pid_t ForkShellKeeper(const std::string& command, int out) {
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
    ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  if (out >= 0) ::close(out);
  if (shell < 0) ::_exit(127);
  int status = 0;
  while (::waitpid(shell, &status, 0) < 0)
    if (errno != EINTR) ::_exit(127);
  if (WIFSIGNALED(status)) {
    // ended as the shell ended, so that its parent sees the signal
    told.sa_handler = SIG_DFL;
    ::sigaction(WTERMSIG(status), &told, nullptr);
    sigset_t that;
    sigemptyset(&that);
    sigaddset(&that, WTERMSIG(status));
    ::pthread_sigmask(SIG_UNBLOCK, &that, nullptr);
    ::raise(WTERMSIG(status));
  }
  ::_exit(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
}

}  // namespace detail

// A shell command run to its end, or to the end of the patience (when it
// and what it started are killed): its standard output (its errors go where
// the test's go), and its exit status as waitpid gives it, -1 when killed.
struct ShellRun {
  int status = -1;
  std::string output;
  // Its exit code, -1 when it did not exit.
  int code() const { return status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1; }
};

inline ShellRun RunShell(const std::string& command, std::chrono::milliseconds patience = kChildPatience) {
  ShellRun run;
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return run;
  const pid_t keeper = detail::ForkShellKeeper(command, fds[1]);
  ::close(fds[1]);
  if (keeper < 0) {
    ::close(fds[0]);
    return run;
  }
  // The output is read to its end (all the group's writers gone) or to the
  // end of the patience, whatever the shell left running in the background.
  const auto end = std::chrono::steady_clock::now() + patience;
  char buf[4096];
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd fd{fds[0], POLLIN, 0};
    const int ready = ::poll(&fd, 1, static_cast<int>(std::min<long long>(left.count(), 1000)));
    if (ready < 0 && errno != EINTR) break;
    if (ready <= 0) continue;
    const ssize_t n = ::read(fds[0], buf, sizeof buf);
    if (n > 0) run.output.append(buf, static_cast<size_t>(n));
    else if (n == 0 || errno != EINTR) break;
  }
  ::close(fds[0]);
  run.status = WaitChild(keeper, std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::max(end - std::chrono::steady_clock::now(),
                                              std::chrono::steady_clock::duration::zero())));
  // What it left running ends with it (the group's id is not given to
  // another while any of them lives).
  ::kill(-keeper, SIGKILL);
  return run;
}

// A shell command left running while the test goes on: killed, with all
// it started, when the object goes (or when the test's process dies).
class BackgroundShell {
 public:
  explicit BackgroundShell(const std::string& command) : keeper_(detail::ForkShellKeeper(command, -1)) {}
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
