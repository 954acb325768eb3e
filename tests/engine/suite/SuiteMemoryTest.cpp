// A suite's worker that runs out of memory ends nothing itself: the
// program's thread, taking that member, ends the program once, with the
// message on the terminal and in the box shown from that thread; without
// the program's handler the member's taker gets the failure.
//
// This program replaces the allocation function, so that allocations can be
// made to fail on the workers alone (a machine out of memory fails them
// wherever they happen to be).
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <thread>

#include "engine/CalcLotem.h"
#include "engine/SuiteMembers.h"
#include "tests/engine/EngineFixture.h"
#include "tests/support/ScratchDir.h"
#include "toolkit/core/OsLayerCore.h"
#include "toolkit/core/Startup.h"

namespace {

// While set, every allocation off this thread fails.
std::atomic<bool> gWorkersFail{false};
std::atomic<std::thread::id> gProgramThread{};

}  // namespace

void* operator new(std::size_t size) {
  for (;;) {
    const bool refused = gWorkersFail.load() && std::this_thread::get_id() != gProgramThread.load();
    if (!refused)
      if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    const std::new_handler handler = std::get_new_handler();
    if (handler == nullptr) throw std::bad_alloc();
    handler();
  }
}
// The pair of the allocation function above: it takes its memory from
// malloc, so free gives it back (the compiler cannot see they are a pair).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

class SuiteMemory : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    gProgramThread = std::this_thread::get_id();
    SetArrangement(3, 6, 1000.0f, 90.0f, 1.0e-3f, 1.0f);
    SetModel(base_, {100.0f, 10.0f}, {200.0f}, false, 1, 3);
    CALCLOTEM(base_);  // the member before the workers' first
    for (int32_t j = 0; j < 16; ++j) {
      SuiteMemberInput& in = inputs_.emplace_back();
      in.Model = base_.Model;
      in.Model.Value(1) = 10.0f + 5.0f * static_cast<float>(j);
      in.Offset = 1000.0f;
      in.TxRxAngle = 90.0f;
    }
  }
  void TearDown() override {
    gWorkersFail = false;
    EngineTest::TearDown();
  }
  // Takes every member from workers whose allocations fail.
  void RunOnFailingWorkers() {
    gWorkersFail = true;
    SuiteMemberThreads workers;
    ASSERT_TRUE(workers.Start(4, inputs_, SuiteSettings(), base_, second_, false));
    for (int32_t j = 0; j < static_cast<int32_t>(inputs_.size()); ++j) workers.Take(j, base_, second_);
  }
  SoundingRecord base_, second_;
  std::vector<SuiteMemberInput> inputs_;
};

TEST_F(SuiteMemory, AWorkersFailedAllocationEndsTheProgramOnceFromTheProgramsThread) {
  // The toolkit's start-up files stay in a scratch folder.
  testsupport::ScratchDir dir;
  testsupport::EnvOverride temp("TEMP", dir.path().c_str());
  testsupport::EnvOverride home("HOME", dir.path().c_str());
  testsupport::EnvOverride plovan("PLOVAN", nullptr);
  testsupport::EnvOverride init("PLOVINIT", nullptr);
  EXPECT_EXIT(
      {
        WStartup();
        FatalMessageHook() = [](std::string_view, std::string_view text) {
          std::fprintf(stderr, "box on %s: %.*s\n",
                       std::this_thread::get_id() == gProgramThread.load() ? "the program's thread" : "a worker",
                       static_cast<int>(text.size()), text.data());
        };
        RunOnFailingWorkers();
        std::fputs("the suite went on\n", stderr);
        std::exit(0);
      },
      ::testing::ExitedWithCode(kAllocationFailedExitCode),
      "^Plovane: Memory allocation failed\nbox on the program's thread: Memory allocation failed\n$");
}

TEST_F(SuiteMemory, WithoutTheProgramsHandlerTheTakerGetsTheFailure) {
  std::set_new_handler(nullptr);
  EXPECT_THROW(RunOnFailingWorkers(), std::bad_alloc);
  gWorkersFail = false;
  // The records are as the member before left them: nothing half taken.
  SoundingRecord alone;
  SetModel(alone, {100.0f, 10.0f}, {200.0f}, false, 1, 3);
  CALCLOTEM(alone);
  EXPECT_EQ(base_.Synthetics.Data, alone.Synthetics.Data);
}

}  // namespace
