// Runs a program with an argument vector and keeps what it writes to its
// standard output. Internal to the printer catalogue (and its tests).
#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace plat::print {

// Starts argv[0] (searched on PATH), never through a shell; standard input
// and error go to /dev/null. At most `limit` bytes of output are kept. The
// program has `timeoutSeconds` to write its output and end; one still
// running then (whether or not its output has ended) is killed with the
// process group it leads, which holds what it started. Returns
// the exit status; kCaptureNotRun when it could not be run, kCaptureKilled
// when it did not end in time, kCaptureSignalled when a signal ended it.
inline constexpr int kCaptureNotRun = -1;
inline constexpr int kCaptureKilled = -2;
inline constexpr int kCaptureSignalled = -3;
int runCapture(const std::vector<std::string>& argv, std::string& out, int timeoutSeconds = 10,
               size_t limit = 1 << 20);
// The same with the time given as the moment it ends.
int runCaptureUntil(const std::vector<std::string>& argv, std::string& out,
                    std::chrono::steady_clock::time_point deadline, size_t limit = 1 << 20);

}  // namespace plat::print
