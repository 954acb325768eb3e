// Processes started from an argument vector (never through a shell).
#include "platform/os/Os.h"
#include "platform/os/ChildSignals.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string_view>

extern char** environ;

namespace plat {

namespace {

// Children started without waiting; reaped at the next Spawn so that none
// stays a zombie for long.
std::vector<pid_t>& Detached() {
  static std::vector<pid_t> pids;
  return pids;
}

void ReapDetached() {
  auto& pids = Detached();
  for (size_t i = 0; i < pids.size();) {
    int st = 0;
    pid_t r = ::waitpid(pids[i], &st, WNOHANG);
    if (r == pids[i] || (r < 0 && errno == ECHILD)) {
      pids.erase(pids.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
}

void Ended(int st, SpawnOutcome& outcome) {
  outcome.ended = true;
  outcome.exitStatus = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  outcome.signal = WIFSIGNALED(st) ? WTERMSIG(st) : 0;
}

// 0 still running, 1 ended, -1 wait failed (errno set).
int Poll(pid_t pid, SpawnOutcome& outcome) {
  int st = 0;
  pid_t r = ::waitpid(pid, &st, WNOHANG);
  if (r == 0) return 0;
  if (r < 0) {
    if (errno == EINTR) return 0;
    return -1;
  }
  Ended(st, outcome);
  return 1;
}

// Waits for `pid` until `deadline` (0 it ended, else as Poll).
int PollUntil(pid_t pid, std::chrono::steady_clock::time_point deadline, SpawnOutcome& outcome,
              SpawnIdle idle = nullptr) {
  using Clock = std::chrono::steady_clock;
  const auto step = std::chrono::milliseconds(idle != nullptr ? 100 : 10);
  for (;;) {
    const int r = Poll(pid, outcome);
    if (r != 0) return r;
    const auto now = Clock::now();
    if (now >= deadline) return 0;
    if (idle != nullptr) idle();
    std::this_thread::sleep_for(std::min<Clock::duration>(deadline - Clock::now(), step));
  }
}

SpawnHook& Hook() {
  static SpawnHook hook;
  return hook;
}

// What every start of a process does first: children started earlier are
// reaped, the argument vector is made as posix_spawn takes it (pointing
// into `argv`) and `attr` gives the child the signals a shell would. 0, or
// the errno that keeps it from starting (`attr` is then not initialised).
int PrepareStart(const std::vector<std::string>& argv, std::vector<char*>& args, posix_spawnattr_t& attr) {
  ReapDetached();
  if (argv.empty() || argv[0].empty()) return ENOENT;
  args.clear();
  args.reserve(argv.size() + 1);
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  return ChildSignalAttributes(attr);
}

}  // namespace

int ChildSignalAttributes(posix_spawnattr_t& attr) {
  if (const int err = ::posix_spawnattr_init(&attr); err != 0) return err;
  sigset_t defaults;
  ::sigemptyset(&defaults);
  ::sigaddset(&defaults, SIGPIPE);
  ::sigaddset(&defaults, SIGXFSZ);
  int err = ::posix_spawnattr_setsigdefault(&attr, &defaults);
  if (err == 0) err = ::posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF);
  if (err != 0) ::posix_spawnattr_destroy(&attr);
  return err;
}

void SetSpawnHook(const SpawnHook& hook) { Hook() = hook; }

namespace {

// WaitChildWithin, calling `idle` meanwhile when given.
int WaitChildUntil(pid_t pid, std::chrono::steady_clock::time_point deadline, SpawnOutcome& outcome,
                   SpawnIdle idle) {
  int r = PollUntil(pid, deadline, outcome, idle);
  if (r < 0) return errno != 0 ? errno : ECHILD;
  if (r == 1) return 0;
  // (with the process group it leads, which holds what it started)
  if (::getpgid(pid) == pid) ::kill(-pid, SIGKILL);
  ::kill(pid, SIGKILL);
  outcome.killed = true;
  r = PollUntil(pid, std::chrono::steady_clock::now() + std::chrono::milliseconds(kKilledChildMs), outcome);
  // Reaped then, or at a later start.
  outcome.ended = false;
  if (r == 0) Detached().push_back(pid);
  return 0;
}

}  // namespace

int WaitChildWithin(int pid, int waitMs, SpawnOutcome& outcome) {
  return WaitChildUntil(pid, std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(waitMs, 0)),
                        outcome, nullptr);
}

std::string FindProgram(const std::string& name) {
  if (name.empty()) return {};
  if (Hook().onPath != nullptr) return Hook().onPath(name) ? name : std::string{};
  if (name.find('/') != std::string::npos) return ::access(name.c_str(), X_OK) == 0 ? name : std::string{};
  const char* path = std::getenv("PATH");
  std::string_view rest = path != nullptr ? path : "/usr/bin:/bin";
  while (true) {
    const size_t colon = rest.find(':');
    std::string dir(rest.substr(0, colon));
    if (dir.empty()) dir = ".";
    const std::string candidate = dir + "/" + name;
    if (::access(candidate.c_str(), X_OK) == 0 && !IsDirectory(candidate)) return candidate;
    if (colon == std::string_view::npos) return {};
    rest.remove_prefix(colon + 1);
  }
}

int SpawnWithInput(const std::vector<std::string>& argv, std::string_view input, SpawnOutcome& outcome) {
  outcome = SpawnOutcome{};
  if (Hook().run != nullptr) {
    const std::string copy(input);
    return Hook().run(argv, &copy, true, outcome);
  }
  std::vector<char*> args;
  posix_spawnattr_t attr;
  if (const int err = PrepareStart(argv, args, attr); err != 0) return err;
  int pipeFds[2];
  if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
    const int err = errno;
    posix_spawnattr_destroy(&attr);
    return err;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[0], 0);
  pid_t pid = 0;
  int err = ::posix_spawnp(&pid, args[0], &actions, &attr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  ::close(pipeFds[0]);
  if (err != 0) {
    ::close(pipeFds[1]);
    return err;
  }
  // A reader that goes away early must not end this process, nor one that
  // stops reading hold it: the input goes as the child takes it, within
  // the child's time.
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::seconds(kInputChildSeconds);
  struct sigaction ignore {}, old {};
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGPIPE, &ignore, &old);
  ::fcntl(pipeFds[1], F_SETFL, O_NONBLOCK);
  size_t done = 0;
  while (done < input.size() && Clock::now() < deadline) {
    const ssize_t n = ::write(pipeFds[1], input.data() + done, input.size() - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN) break;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    pollfd writable{pipeFds[1], POLLOUT, 0};
    ::poll(&writable, 1, static_cast<int>(std::clamp<long long>(left, 0, 1000)));
  }
  ::close(pipeFds[1]);
  ::sigaction(SIGPIPE, &old, nullptr);
  if (const int werr = WaitChildUntil(pid, deadline, outcome, nullptr); werr != 0) return werr;
  return outcome.killed ? ETIME : 0;
}

bool ReadChildOutput(int& fd, std::string& kept, size_t keep, size_t most) {
  if (fd < 0) return true;
  char buf[16384];
  for (size_t taken = 0; taken < most;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;  // (EAGAIN: nothing more for now)
    if (n == 0) {
      ::close(fd);
      fd = -1;
      return true;
    }
    if (kept.size() < keep) kept.append(buf, std::min(static_cast<size_t>(n), keep - kept.size()));
    taken += static_cast<size_t>(n);
  }
  return false;
}

namespace {

// What a watched process has written since it was last looked at, as
// ReadChildOutput takes it; whether its output has ended.
bool ReadOutput(WatchedProcess& process) { return ReadChildOutput(process.output, process.kept, process.keep); }

// Hands what a forgotten child (or what it started) still writes on `fd`
// to a system program that reads it and drops it, `head -c
// kForgottenOutputBytes`, never to a copy of this program: nothing of the
// program outlives it. The reader takes each line as it comes and ends when
// the last writer has gone, or once it has read its bytes: a writer past
// them meets a pipe without a reader and ends (SIGPIPE or EPIPE), as after a
// shell's "| head". `fd` is closed here; with no such program to start,
// nothing reads and a later write fails at once.
void DropTheRest(int fd) {
  // (the reader waits for what comes: its reads must block)
  if (const int flags = ::fcntl(fd, F_GETFL); flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  posix_spawnattr_t attr;
  if (ChildSignalAttributes(attr) == 0) {
    // It holds nothing of this process's but the output: no lock of a
    // temporary, no pipe a reader of this process's output waits on, not
    // even its folder.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fd, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    posix_spawn_file_actions_addchdir_np(&actions, "/");
    std::string head = "head", count = "-c" + std::to_string(kForgottenOutputBytes);
    char* args[] = {head.data(), count.data(), nullptr};
    pid_t pid = 0;
    if (::posix_spawnp(&pid, args[0], &actions, &attr, args, environ) == 0) Detached().push_back(pid);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
  }
  ::close(fd);
}

}  // namespace

int SpawnWatched(const std::vector<std::string>& argv, const std::vector<int>& inherited, WatchedProcess& process,
                 size_t keep) {
  process = WatchedProcess{};
  process.keep = keep;
  if (Hook().run != nullptr) {
    const int err = Hook().run(argv, nullptr, true, process.outcome);
    if (err == 0) process.pid = 0;
    return err;
  }
  std::vector<char*> args;
  posix_spawnattr_t attr;
  if (const int err = PrepareStart(argv, args, attr); err != 0) return err;
  int pipeFds[2];
  if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
    const int err = errno;
    posix_spawnattr_destroy(&attr);
    return err;
  }
  process.output = pipeFds[0];
  ::fcntl(process.output, F_SETFL, O_NONBLOCK);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
  // A descriptor duplicated onto itself stays open across the start. The
  // pipe's reading end is not among them: it is this process's alone (and,
  // once the child is forgotten, its reader's), so that with no reader left
  // a write of the child's fails and ends it rather than waits for ever in
  // a full pipe.
  for (int fd : inherited) posix_spawn_file_actions_adddup2(&actions, fd, fd);
  pid_t pid = 0;
  const int err = ::posix_spawnp(&pid, args[0], &actions, &attr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  ::close(pipeFds[1]);
  if (err != 0) {
    ::close(process.output);
    process = WatchedProcess{};
    return err;
  }
  process.pid = pid;
  return 0;
}

bool ProcessEnded(WatchedProcess& process, int waitMs) {
  if (process.pid <= 0) {
    ReadOutput(process);
    return process.pid == 0;
  }
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(waitMs, 0));
  for (;;) {
    ReadOutput(process);
    const int r = Poll(process.pid, process.outcome);
    if (r != 0) {
      // (a wait that failed cannot be had again: taken as the end)
      if (r < 0) process.outcome.ended = true;
      process.pid = 0;
      // What it wrote before its end is in the pipe now.
      ReadOutput(process);
      return true;
    }
    const auto now = Clock::now();
    if (now >= deadline) return false;
    // Its output, or its end, whichever comes first: a look every 10 ms.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - now).count();
    pollfd readable{process.output, POLLIN, 0};
    const int wait = static_cast<int>(std::min<long long>(left, 10));
    if (process.output >= 0) ::poll(&readable, 1, wait);
    else std::this_thread::sleep_for(std::chrono::milliseconds(wait));
  }
}

std::string ProcessOutput(const WatchedProcess& process, size_t limit) {
  return process.kept.substr(0, std::min(limit, process.kept.size()));
}

void ProcessForget(WatchedProcess& process) {
  if (!ReadOutput(process)) DropTheRest(process.output);
  if (process.pid > 0) Detached().push_back(process.pid);
  process = WatchedProcess{};
}

int Spawn(const std::vector<std::string>& argv, bool wait, int timeoutSeconds,
          SpawnOutcome& outcome, SpawnIdle idle) {
  outcome = SpawnOutcome{};
  if (Hook().run != nullptr) return Hook().run(argv, nullptr, wait, outcome);
  std::vector<char*> args;
  posix_spawnattr_t attr;
  int err = PrepareStart(argv, args, attr);
  if (err != 0) return err;
  pid_t pid = 0;
  err = ::posix_spawnp(&pid, args[0], nullptr, &attr, args.data(), environ);
  posix_spawnattr_destroy(&attr);
  if (err != 0) return err;
  if (!wait) {
    Detached().push_back(pid);
    return 0;
  }

  if (timeoutSeconds >= 0)
    return WaitChildUntil(pid, std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds), outcome, idle);
  // (until it ends: the caller asked for no limit)
  for (;;) {
    const int r = PollUntil(pid, std::chrono::steady_clock::now() + std::chrono::milliseconds(100), outcome, idle);
    if (r == 1) return 0;
    if (r < 0) return errno != 0 ? errno : ECHILD;
  }
}

}  // namespace plat
