#include "platform/print/Capture.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>

#include "platform/os/ChildSignals.h"
#include "platform/os/Os.h"

extern char** environ;

namespace plat::print {

int runCapture(const std::vector<std::string>& argv, std::string& out, int timeoutSeconds, size_t limit) {
  return runCaptureUntil(argv, out, std::chrono::steady_clock::now() + std::chrono::seconds(std::max(timeoutSeconds, 0)),
                         limit);
}

int runCaptureUntil(const std::vector<std::string>& argv, std::string& out,
                    std::chrono::steady_clock::time_point deadline, size_t limit) {
  out.clear();
  if (argv.empty()) return kCaptureNotRun;
  posix_spawnattr_t attr;
  if (ChildSignalAttributes(attr) != 0) return kCaptureNotRun;
  // A process group of its own: what it leaves running is ended with it.
  short flags = 0;
  posix_spawnattr_getflags(&attr, &flags);
  posix_spawnattr_setflags(&attr, static_cast<short>(flags | POSIX_SPAWN_SETPGROUP));
  posix_spawnattr_setpgroup(&attr, 0);
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) {
    posix_spawnattr_destroy(&attr);
    return kCaptureNotRun;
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
    return kCaptureNotRun;
  }
  using Clock = std::chrono::steady_clock;
  char buf[4096];
  for (;;) {
    const auto leftMs = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (leftMs <= 0) break;
    pollfd p{fds[0], POLLIN, 0};
    const int n = poll(&p, 1, static_cast<int>(std::min<long long>(leftMs, INT32_MAX)));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    const ssize_t got = read(fds[0], buf, sizeof buf);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    if (out.size() < limit) out.append(buf, std::min(static_cast<size_t>(got), limit - out.size()));
  }
  close(fds[0]);
  // Its output has ended, or its time has: what is left of the time is
  // its end's (a program may close its output and live on).
  SpawnOutcome ended;
  const auto leftMs = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
  if (WaitChildWithin(pid, static_cast<int>(std::clamp<long long>(leftMs, 0, INT32_MAX)), ended) != 0)
    return kCaptureNotRun;
  if (ended.killed) return kCaptureKilled;
  return ended.signal != 0 ? kCaptureSignalled : ended.exitStatus;
}

}  // namespace plat::print
