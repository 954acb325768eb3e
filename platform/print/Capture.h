// Runs a program with an argument vector and keeps what it writes to its
// standard output. Internal to the printer catalogue (and its tests).
#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace plat::print {

// A program is started from argv[0] (searched on PATH), never through a
// shell, in a process group of its own; standard input and error go to
// /dev/null. At most `limit` bytes of its output are kept, the rest is read
// and dropped. It has until its deadline to end: one still running then
// (whether or not its output has ended) is killed with its process group,
// which holds what it started. Once it has ended its answer is what it
// wrote until then: what it left running is killed with the group, also
// one that holds its output open, so that none of it is waited for nor
// outlives the question. The status: the exit status; kCaptureNotRun when it
// could not be run, kCaptureKilled when it did not end in time,
// kCaptureSignalled when a signal ended it.
inline constexpr int kCaptureNotRun = -1;
inline constexpr int kCaptureKilled = -2;
inline constexpr int kCaptureSignalled = -3;
inline constexpr int kCaptureRunning = -4;

// A program started and looked at later, without waiting for it.
struct Capture {
  int pid = -1;
  int output = -1;   // the reading end of its output, until the output ends
  std::string out;   // what it wrote, up to `limit`
  size_t limit = 0;
  std::chrono::steady_clock::time_point deadline;
  int status = kCaptureRunning;
};
// Starts it; false when it could not be run (its status then kCaptureNotRun).
bool startCapture(const std::vector<std::string>& argv, Capture& c, std::chrono::steady_clock::time_point deadline,
                  size_t limit = 1 << 20);
// Takes what it wrote, waiting at most `waitMs` for its end; true once it
// has ended or been ended for its time (its status then in `c.status`).
bool pollCapture(Capture& c, int waitMs);
// Ends it at once with its process group (the program ends).
void abandonCapture(Capture& c);

// A program run to its end within its time: its status, its output in `out`.
int runCapture(const std::vector<std::string>& argv, std::string& out, int timeoutSeconds = 10,
               size_t limit = 1 << 20);
// The same with the time given as the moment it ends.
int runCaptureUntil(const std::vector<std::string>& argv, std::string& out,
                    std::chrono::steady_clock::time_point deadline, size_t limit = 1 << 20);

}  // namespace plat::print
