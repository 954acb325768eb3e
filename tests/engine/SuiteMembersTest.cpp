// Members computed on worker threads and taken back in order: each equals
// the model computed on this thread, a refused member's message is shown
// by this thread in member order and leaves the record as it was, and this
// thread's forward state is not the workers'.
#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <thread>

#include "engine/CalcLotem.h"
#include "engine/SuiteMembers.h"
#include "tests/engine/EngineFixture.h"

namespace {

std::vector<std::thread::id> gNoticeThreads;
void CaptureWithThread(std::string_view caption, std::string_view text) {
  gNoticeThreads.push_back(std::this_thread::get_id());
  CaptureMessage(caption, text);
}

TEST_F(EngineTest, WorkersMembersTakenInOrderWithTheirMessagesShownHere) {
  SetWinMsgHook(CaptureWithThread);
  gNoticeThreads.clear();
  SetArrangement(3, 4, 800.0f, 60.0f, 1.0e-3f, 1.0f);
  SoundingRecord base, second;
  SetModel(base, {100.0f, 10.0f}, {200.0f}, false, 1, 2);
  CALCLOTEM(base);  // the member before the workers' first
  ResetForwardCommon();

  // Members 1, 4, 7 and 10 have a resistivity the computation refuses.
  std::vector<SuiteMemberInput> inputs;
  for (int32_t j = 0; j < 12; ++j) {
    SuiteMemberInput& in = inputs.emplace_back();
    in.Model = base.Model;
    in.Model.Value(1) = j % 3 == 1 ? -static_cast<float>(j) : 5.0f + 20.0f * static_cast<float>(j);
    in.Offset = 800.0f;
    in.TxRxAngle = 60.0f;
  }
  SuiteMemberThreads workers;
  ASSERT_TRUE(workers.Start(4, inputs, SuiteSettings(), base, second, false));
  std::vector<std::vector<float>> taken;
  for (int32_t j = 0; j < 12; ++j) {
    const std::vector<float> before = base.Synthetics.Data;
    base.Computed = false;
    workers.Take(j, base, second);
    if (j % 3 == 1) {
      EXPECT_EQ(base.Synthetics.Data, before) << j;  // a refusal changes nothing
      EXPECT_FALSE(base.Computed);
    } else {
      EXPECT_TRUE(base.Computed) << j;
    }
    taken.push_back(base.Synthetics.Data);
  }
  workers.Stop();
  EXPECT_EQ(ForwardCommon().NTimes, 0);  // nothing was computed on this thread's state

  EXPECT_EQ(ShownMessages(), (std::vector<std::string>{"Resistivity must be greater than 0: layer 1 has -1 ohm-m",
                                                        "Resistivity must be greater than 0: layer 1 has -4 ohm-m",
                                                        "Resistivity must be greater than 0: layer 1 has -7 ohm-m",
                                                        "Resistivity must be greater than 0: layer 1 has -10 ohm-m"}));
  EXPECT_EQ(gNoticeThreads, std::vector<std::thread::id>(4, std::this_thread::get_id()));

  for (int32_t j = 0; j < 12; j += 1) {
    if (j % 3 == 1) continue;
    SoundingRecord alone;
    SetModel(alone, {inputs[static_cast<size_t>(j)].Model.Value(1), 10.0f}, {200.0f}, false, 1, 2);
    CALCLOTEM(alone);
    EXPECT_EQ(taken[static_cast<size_t>(j)], alone.Synthetics.Data) << j;
  }
}

TEST_F(EngineTest, WorkersStoppedPartWayJoinAndDropTheRest) {
  SetArrangement(3, 6, 1000.0f, 90.0f, 1.0e-3f, 1.0f);
  SoundingRecord base, second;
  SetModel(base, {100.0f, 10.0f}, {200.0f}, false, 1, 3);
  CALCLOTEM(base);
  std::vector<SuiteMemberInput> inputs(200);
  for (SuiteMemberInput& in : inputs) {
    in.Model = base.Model;
    in.Offset = 1000.0f;
    in.TxRxAngle = 90.0f;
  }
  SuiteMemberThreads workers;
  ASSERT_TRUE(workers.Start(3, inputs, SuiteSettings(), base, second, false));
  workers.Take(0, base, second);
  workers.Take(1, base, second);
  workers.Stop();  // returns once the members in progress end
  EXPECT_TRUE(base.Computed);
  EXPECT_TRUE(ShownMessages().empty());
}

// Each worker takes a stack and an allocator arena from the address space:
// under a limit (ulimit -v) a suite starts no more of them than the room
// left allows, keeping 32 MB for the calling thread.
TEST_F(EngineTest, WorkersAreNoMoreThanTheAddressSpaceLeftAllows) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer's allocator needs the address space unlimited";
#endif
  rlimit limit{};
  ASSERT_EQ(::getrlimit(RLIMIT_AS, &limit), 0);
  if (limit.rlim_cur == RLIM_INFINITY) {
    EXPECT_GE(WorkersMemoryAllows(), 8);
  }
  // In a child: this process's limit set to what it holds and `mb` more.
  auto allowedWith = [](double mb) {
    long pages = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
      if (std::fscanf(f, "%ld", &pages) != 1) pages = 0;
      std::fclose(f);
    }
    rlimit l{};
    ::getrlimit(RLIMIT_AS, &l);
    l.rlim_cur = static_cast<rlim_t>(pages) * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE)) +
                 static_cast<rlim_t>(mb * 1048576.0);
    ::setrlimit(RLIMIT_AS, &l);
    std::_Exit(WorkersMemoryAllows());
  };
  EXPECT_EXIT(allowedWith(30.0), ::testing::ExitedWithCode(0), "");
  EXPECT_EXIT(allowedWith(100.0), ::testing::ExitedWithCode(0), "");  // a stack and an arena do not fit
  // Three workers' stacks (as this system makes them), arenas and work.
  size_t stack = 0;
  pthread_attr_t attr;
  ASSERT_EQ(::pthread_getattr_default_np(&attr), 0);
  ::pthread_attr_getstacksize(&attr, &stack);
  ::pthread_attr_destroy(&attr);
  EXPECT_EXIT(allowedWith(32.0 + 3.5 * (static_cast<double>(stack) / 1048576.0 + 64.0 + 4.0)),
              ::testing::ExitedWithCode(3), "");
}

}  // namespace
