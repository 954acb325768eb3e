#include "platform/print/Capture.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <thread>

#include "platform/os/ChildSignals.h"
#include "platform/os/Os.h"

extern char** environ;

namespace plat::print {

namespace {

using Clock = std::chrono::steady_clock;

// What it wrote since it was last looked at (ReadChildOutput: kept up to
// the limit, the rest read and dropped).
void readOutput(Capture& c) { ReadChildOutput(c.output, c.out, c.limit); }

// Whether the program itself has ended, looked at without reaping it (so
// that its process group keeps its id): its status then in `status`.
bool ended(const Capture& c, int& status) {
  siginfo_t info{};
  if (::waitid(P_PID, static_cast<id_t>(c.pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0) {
    if (errno == EINTR) return false;
    status = kCaptureNotRun;  // (no such child: its end cannot be had)
    return true;
  }
  if (info.si_pid == 0) return false;
  status = info.si_code == CLD_EXITED ? info.si_status : kCaptureSignalled;
  return true;
}

void closeOutput(Capture& c) {
  if (c.output >= 0) ::close(c.output);
  c.output = -1;
}

}  // namespace

bool startCapture(const std::vector<std::string>& argv, Capture& c, Clock::time_point deadline, size_t limit) {
  c = Capture{};
  c.limit = limit;
  c.deadline = deadline;
  c.status = kCaptureNotRun;
  if (argv.empty()) return false;
  posix_spawnattr_t attr;
  if (ChildSignalAttributes(attr) != 0) return false;
  // A process group of its own: what it leaves running is ended with it.
  short flags = 0;
  posix_spawnattr_getflags(&attr, &flags);
  posix_spawnattr_setflags(&attr, static_cast<short>(flags | POSIX_SPAWN_SETPGROUP));
  posix_spawnattr_setpgroup(&attr, 0);
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) {
    posix_spawnattr_destroy(&attr);
    return false;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = -1;
  const int rc = posix_spawnp(&pid, args[0], &actions, &attr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  close(fds[1]);
  if (rc != 0) {
    close(fds[0]);
    return false;
  }
  ::fcntl(fds[0], F_SETFL, O_NONBLOCK);
  c.pid = pid;
  c.output = fds[0];
  c.status = kCaptureRunning;
  return true;
}

bool pollCapture(Capture& c, int waitMs) {
  if (c.status != kCaptureRunning) return true;
  const auto until = Clock::now() + std::chrono::milliseconds(std::max(waitMs, 0));
  for (;;) {
    readOutput(c);
    if (int status = 0; ended(c, status)) {
      // What it wrote before its end is in the pipe; what it left running
      // goes with its group, before the group's id is let go.
      readOutput(c);
      ::kill(-c.pid, SIGKILL);
      int st = 0;
      while (::waitpid(c.pid, &st, 0) < 0 && errno == EINTR) {
      }
      closeOutput(c);
      c.status = status;
      return true;
    }
    const auto now = Clock::now();
    if (now >= c.deadline) {
      abandonCapture(c);
      return true;
    }
    if (now >= until) return false;
    // Its output or a look at its end every 10 ms, whichever comes first.
    const auto next = std::min(until, c.deadline);
    const int wait = static_cast<int>(
        std::clamp<long long>(std::chrono::ceil<std::chrono::milliseconds>(next - now).count(), 0, 10));
    if (c.output >= 0) {
      pollfd p{c.output, POLLIN, 0};
      ::poll(&p, 1, wait);
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(wait));
    }
  }
}

void abandonCapture(Capture& c) {
  if (c.status == kCaptureRunning && c.pid > 0) {
    // With its group (its id kept while the program is not reaped); the
    // program reaped, or left to be reaped later.
    ::kill(-c.pid, SIGKILL);
    ::kill(c.pid, SIGKILL);
    SpawnOutcome outcome;
    WaitChildWithin(c.pid, 0, outcome);
    c.status = kCaptureKilled;
  }
  closeOutput(c);
}

int runCapture(const std::vector<std::string>& argv, std::string& out, int timeoutSeconds, size_t limit) {
  return runCaptureUntil(argv, out, Clock::now() + std::chrono::seconds(std::max(timeoutSeconds, 0)), limit);
}

int runCaptureUntil(const std::vector<std::string>& argv, std::string& out, Clock::time_point deadline,
                    size_t limit) {
  Capture c;
  startCapture(argv, c, deadline, limit);
  while (!pollCapture(c, INT_MAX)) {
  }
  out = std::move(c.out);
  return c.status;
}

}  // namespace plat::print
