// A suite's members computed on several threads. Each worker thread
// computes whole members, one at a time, with its own forward state and its
// own copy of the settings, into records of its own; the calling thread
// takes the members back in member order and puts each into its own records
// exactly as computing it there would have left them. What the calling
// thread does around each member (hooks, storing, scaling) stays there.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "VOZUVar/MessageBoxes.h"
#include "engine/SoundingHandler.h"
#include "engine/SuiteSettings.h"

// The cores this process may run on (at least 1).
int32_t AvailableCores();
// The workers the address space left to this process allows (its limit,
// ulimit -v, less what it holds and what the calling thread keeps), each
// with its stack, its allocator arena and a member's work; kMostWorkers
// without a limit.
int32_t WorkersMemoryAllows();

// What one member is computed from: its model and the arrangement's offset
// and angle, as the member loop sets them.
struct SuiteMemberInput {
  Model1D Model;
  float Offset = 0.0f;
  float TxRxAngle = 0.0f;
};

// Member j's records as a worker left them, and what it reported.
struct SuiteMemberOutcome {
  SoundingRecord Base;
  SoundingRecord Second;
  std::vector<HeldNotice> Notices;
  std::exception_ptr Error;
};

struct SuiteMemberThreads {
  // Starts up to `threads` workers on the members of inputs (0-based here),
  // each computed like base with the settings given and the member's
  // offset, angle and model; with recomputeSecond each member's second
  // record is computed like second too (its offset or angle varies). base
  // and second must hold what computing the member before left them (the
  // records' counts and the shape of their arrays). False when no thread
  // could be started: nothing runs then.
  bool Start(int32_t threads, std::vector<SuiteMemberInput> inputs, const SuiteSettingsRecord& settings,
             const SoundingRecord& base, const SoundingRecord& second, bool recomputeSecond);
  // Waits for member j, then puts what computing it wrote into base (and
  // second) and shows its notices, as computing it on this thread would
  // have. Members are taken in order, each once. A member whose worker ran
  // out of memory runs the program's handler of failed allocations here
  // (the program's ends the program), then throws std::bad_alloc; the
  // members after it are not computed.
  void Take(int32_t j, SoundingRecord& base, SoundingRecord& second);
  // Lets the members in progress end, drops the rest, and joins the workers.
  void Stop();
  ~SuiteMemberThreads() { Stop(); }

 private:
  struct Shared {
    std::vector<SuiteMemberInput> Inputs;
    SuiteSettingsRecord Settings;
    SoundingRecord BaseShape;
    SoundingRecord SecondShape;
    bool RecomputeSecond = false;
    std::atomic<int32_t> Next{0};
    std::atomic<bool> Stopping{false};
    std::mutex Lock;
    std::condition_variable Done;
    // Outcome j is its worker's until Ready[j] is set (under Lock), then
    // the calling thread's.
    std::vector<SuiteMemberOutcome> Outcomes;
    std::vector<uint8_t> Ready;  // under Lock
  };
  static void Work(Shared& shared);

  std::unique_ptr<Shared> shared_;
  std::vector<std::thread> workers_;
};
