#include "engine/SuiteMembers.h"

#include <algorithm>
#include <bit>
#include <new>
#include <system_error>
#include <utility>

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>

#include "engine/CalcLotem.h"

namespace {

// Most workers a suite starts, whatever the machine has.
constexpr int32_t kMostWorkers = 64;

// What a worker takes from the address space besides its stack: the C
// library's allocator reserves an arena of its own for each thread that
// allocates (64 MB on 64-bit Linux), and a member's records and work are a
// few MB more.
constexpr double kAllocatorArena = 64.0 * 1048576.0;
constexpr double kMemberWork = 4.0 * 1048576.0;
// Kept for the calling thread: a suite goes on to its pages, their window
// surfaces and printouts. The demonstration finishes with 34 MB left when
// its suite starts and all members are computed on its own thread.
constexpr double kKeptForCaller = 32.0 * 1048576.0;

// A quiet NaN with a payload no computation produces: the cells of a
// worker's arrays hold it until the computation writes them. A cell still
// holding it was left as it was, so the caller's record keeps its own
// value there, as it would have had the member been computed in it.
constexpr uint32_t kUnwrittenBits = 0x7FC5A5A5u;

// A record with what the computation reads of shape (counts, scale and the
// shape of its arrays) and, for arrays, cells marked unwritten.
void CopyShape(const SoundingRecord& shape, SoundingRecord& to) {
  to.MeasureA = shape.MeasureA;
  to.MeasureB = shape.MeasureB;
  to.Computed = shape.Computed;
  to.Data = shape.Data;
  to.Synthetics = shape.Synthetics;
  to.Arrays = std::make_shared<SoundingDataArrays>();
  to.Arrays->DataMatrix = shape.Arrays->DataMatrix;
}

void MarkUnwritten(RealArray& a) {
  if (a.Allocated) a.Fill(std::bit_cast<float>(kUnwrittenBits));
}

// The cells the computation wrote; an array it made anew is taken whole.
void TakeWritten(RealArray& to, RealArray& from) {
  if (!to.Allocated || !from.Allocated || to.Dim1 != from.Dim1 || to.Dim2 != from.Dim2) {
    to = std::move(from);
    return;
  }
  for (size_t i = 0; i < from.Data.size(); ++i)
    if (std::bit_cast<uint32_t>(from.Data[i]) != kUnwrittenBits) to.Data[i] = from.Data[i];
}

// What the computation of one record may change in it.
void TakeComputed(SoundingRecord& to, SoundingRecord& from) {
  TakeWritten(to.Synthetics, from.Synthetics);
  TakeWritten(to.Arrays->DataMatrix, from.Arrays->DataMatrix);
  to.Data.NPoints = from.Data.NPoints;
  to.Data.NCurves = from.Data.NCurves;
  to.MeasureA = from.MeasureA;
  to.MeasureB = from.MeasureB;
  to.Computed = from.Computed;
}

}  // namespace

int32_t AvailableCores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof(set), &set) == 0 && CPU_COUNT(&set) > 0) return CPU_COUNT(&set);
  const unsigned cores = std::thread::hardware_concurrency();
  return cores == 0 ? 1 : static_cast<int32_t>(std::min(cores, 1024u));
}

int32_t WorkersMemoryAllows() {
  rlimit limit{};
  if (::getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return kMostWorkers;
  long pages = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld", &pages) != 1) pages = 0;
    std::fclose(f);
  }
  if (pages <= 0) return 0;  // what is held is unknown: no room is known either
  const double used = static_cast<double>(pages) * static_cast<double>(::sysconf(_SC_PAGESIZE));
  size_t stack = 8u << 20;
  pthread_attr_t attr;
  if (::pthread_getattr_default_np(&attr) == 0) {
    ::pthread_attr_getstacksize(&attr, &stack);
    ::pthread_attr_destroy(&attr);
  }
  const double each = static_cast<double>(stack) + kAllocatorArena + kMemberWork;
  const double room = static_cast<double>(limit.rlim_cur) - used - kKeptForCaller;
  return room <= 0.0 ? 0 : static_cast<int32_t>(std::min(room / each, static_cast<double>(kMostWorkers)));
}

bool SuiteMemberThreads::Start(int32_t threads, std::vector<SuiteMemberInput> inputs,
                               const SuiteSettingsRecord& settings, const SoundingRecord& base,
                               const SoundingRecord& second, bool recomputeSecond) {
  Stop();
  auto shared = std::make_unique<Shared>();
  const size_t n = inputs.size();
  shared->Inputs = std::move(inputs);
  shared->Settings = settings;
  CopyShape(base, shared->BaseShape);
  MarkUnwritten(shared->BaseShape.Synthetics);
  MarkUnwritten(shared->BaseShape.Arrays->DataMatrix);
  shared->RecomputeSecond = recomputeSecond;
  if (recomputeSecond) {
    CopyShape(second, shared->SecondShape);
    shared->SecondShape.Model = second.Model;
    MarkUnwritten(shared->SecondShape.Synthetics);
    MarkUnwritten(shared->SecondShape.Arrays->DataMatrix);
  }
  shared->Outcomes.resize(n);
  shared->Ready.assign(n, 0);
  shared_ = std::move(shared);

  const int32_t count = std::clamp(std::min<int64_t>(threads, static_cast<int64_t>(n)), int64_t{0},
                                   int64_t{kMostWorkers});
  for (int32_t w = 0; w < count; ++w) {
    try {
      workers_.emplace_back(Work, std::ref(*shared_));
    } catch (const std::system_error&) {
      break;  // the workers started do all the members
    }
  }
  if (workers_.empty()) shared_.reset();
  return !workers_.empty();
}

void SuiteMemberThreads::Work(Shared& shared) {
  // The arrangement is read from this thread's own settings; its notices
  // wait for the calling thread.
  SuiteSettingsRecord settings = shared.Settings;
  BindThreadSuiteSettings(&settings);
  std::vector<HeldNotice> held;
  HoldThreadNotices(&held);
  const int32_t n = static_cast<int32_t>(shared.Inputs.size());
  while (!shared.Stopping.load(std::memory_order_relaxed)) {
    const int32_t j = shared.Next.fetch_add(1, std::memory_order_relaxed);
    if (j >= n) break;
    const SuiteMemberInput& in = shared.Inputs[static_cast<size_t>(j)];
    // Filled in place: the outcome was made by the calling thread, so that
    // a member that fails for want of memory still has one to report in.
    // Only this worker touches it until it is marked ready.
    SuiteMemberOutcome& out = shared.Outcomes[static_cast<size_t>(j)];
    try {
      settings.Offset = in.Offset;
      settings.TxRxAngle = in.TxRxAngle;
      CopyShape(shared.BaseShape, out.Base);
      out.Base.Model = in.Model;
      out.Base.Computed = false;
      CALCLOTEM(out.Base);
      if (shared.RecomputeSecond) {
        CopyShape(shared.SecondShape, out.Second);
        out.Second.Model = shared.SecondShape.Model;
        out.Second.Computed = false;
        CALCLOTEM(out.Second);
      }
    } catch (const std::bad_alloc&) {
      // Out of memory: the program's thread ends the program when it takes
      // this member; the members after it are not begun.
      out.Error = std::current_exception();
      shared.Stopping.store(true, std::memory_order_relaxed);
    } catch (...) {
      out.Error = std::current_exception();
    }
    out.Notices = std::move(held);
    held.clear();
    {
      const std::lock_guard<std::mutex> lock(shared.Lock);
      shared.Ready[static_cast<size_t>(j)] = 1;
    }
    shared.Done.notify_all();
  }
  HoldThreadNotices(nullptr);
  BindThreadSuiteSettings(nullptr);
}

void SuiteMemberThreads::Take(int32_t j, SoundingRecord& base, SoundingRecord& second) {
  SuiteMemberOutcome out;
  {
    std::unique_lock<std::mutex> lock(shared_->Lock);
    shared_->Done.wait(lock, [&] { return shared_->Ready[static_cast<size_t>(j)] != 0; });
    out = std::move(shared_->Outcomes[static_cast<size_t>(j)]);
  }
  if (!out.Error) {
    TakeComputed(base, out.Base);
    if (shared_->RecomputeSecond) TakeComputed(second, out.Second);
  }
  ShowHeldNotices(out.Notices);
  if (!out.Error) return;
  try {
    std::rethrow_exception(out.Error);
  } catch (const std::bad_alloc&) {
    // An allocation that failed on the worker fails here, on this thread,
    // as it would have had the member been computed here: the program's
    // handler of failed allocations runs (the program's ends the program).
    if (const std::new_handler handler = std::get_new_handler()) handler();
    throw;
  }
}

void SuiteMemberThreads::Stop() {
  if (shared_) shared_->Stopping.store(true, std::memory_order_relaxed);
  for (std::thread& w : workers_) w.join();
  workers_.clear();
  shared_.reset();
}
