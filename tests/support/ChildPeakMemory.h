// The peak memory a piece of work takes, measured in a child process of its
// own: the child runs `setup`, gives back the free memory it inherited,
// starts the peak of its resident memory again from there (Linux's
// clear_refs), runs `work` and tells how far the peak rose.
#pragma once

#include <malloc.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <string>

#include "tests/support/ChildProcess.h"

namespace testsupport {

// The peak of this process's resident memory in kB (VmHWM), -1 unknown.
inline long PeakResidentKb() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

inline constexpr long kPeakNotMeasured = -2;

// The address sanitizer keeps freed memory in quarantine and shadows all of
// it: what a piece of work takes there says nothing of what it takes.
#if defined(__SANITIZE_ADDRESS__)
#define QUILLON_PEAK_UNMEASURED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUILLON_PEAK_UNMEASURED 1
#endif
#endif

// The rise of the peak while `work` ran, in kB; kPeakNotMeasured when the
// peak cannot be started again here or says nothing (the sanitizer build), -1 when the child failed (`work` may
// end the child with a non-zero status to say so).
inline long ChildPeakGrowthKb(const std::function<void()>& setup, const std::function<void()>& work) {
#ifdef QUILLON_PEAK_UNMEASURED
  (void)setup, (void)work;
  return kPeakNotMeasured;
#endif
  int fds[2];
  if (::pipe(fds) != 0) return -1;
  const pid_t pid = ForkChild([&] {
    ::close(fds[0]);
    setup();
    ::malloc_trim(0);
    long growth = kPeakNotMeasured;
    if (std::ofstream("/proc/self/clear_refs") << "5" << std::flush) {
      const long before = PeakResidentKb();
      work();
      growth = PeakResidentKb() - before;
    }
    return ::write(fds[1], &growth, sizeof growth) == static_cast<ssize_t>(sizeof growth) ? 0 : 1;
  });
  ::close(fds[1]);
  // The few bytes told fit the pipe: the child ends without a reader, and
  // what it told is read once it ended.
  long growth = -1;
  if (!ExitedWith(WaitChild(pid), 0) || ::read(fds[0], &growth, sizeof growth) != static_cast<ssize_t>(sizeof growth))
    growth = -1;
  ::close(fds[0]);
  return growth;
}

}  // namespace testsupport
