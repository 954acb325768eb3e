// Every question to the print system has its time from the asking's start:
// a queue's paper too, however late the list that names the queue came, so
// that nothing waiting for the answers waits longer than that time.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>

#include "platform/print/PrintSystem.h"
#include "tests/platform/print/StandInLpstat.h"

namespace plat::print {
namespace {

using Clock = std::chrono::steady_clock;

// An lpstat -e that answers only after lpstat -d has, beside a paper server
// that does not answer while the test looks: the paper's question ends when
// the asking's time does, not a question's time after the list came.
TEST(PrintSystemQuestionTime, APapersTimeEndsWithTheAskingsWhenTheListComesLate) {
  const testsupport::StandInLpstat lpstat("office\n", "system default destination: office\n", true);
  struct Paper {
    std::mutex lock;
    std::optional<Clock::time_point> deadline;
    std::atomic<bool> answer{false};
  };
  // (shared with the question's thread, which the asking lets go)
  const auto paper = std::make_shared<Paper>();
  const auto before = Clock::now();
  PrintSystemAsk ask(PaperQuestion([paper](const std::string&, PrinterMedia&, bool&, Clock::time_point deadline) {
    {
      std::lock_guard<std::mutex> hold(paper->lock);
      paper->deadline = deadline;
    }
    testsupport::PollUntil([&] { return paper->answer.load(); });
    return false;
  }));
  const auto after = Clock::now();
  lpstat.letDefault();
  ASSERT_TRUE(testsupport::PollUntil([&] {
    ask.poll(0);
    return ask.answers().defaultQueue != Asked::kOut;
  }));
  lpstat.letList();
  std::optional<Clock::time_point> deadline;
  ASSERT_TRUE(testsupport::PollUntil([&] {
    ask.poll(0);
    std::lock_guard<std::mutex> hold(paper->lock);
    deadline = paper->deadline;
    return deadline.has_value();
  }));
  paper->answer = true;
  const auto time = std::chrono::seconds(kQuestionSeconds);
  EXPECT_GE(*deadline, before + time);
  EXPECT_LE(*deadline, after + time)
      << "the paper's time ended " << std::chrono::duration<double>(*deadline - (after + time)).count()
      << " s after the asking's: it was counted from when the list came";
}

}  // namespace
}  // namespace plat::print
