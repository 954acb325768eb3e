// A queue's paper asked of a print server that takes the connection and
// never answers: the question ends at its deadline, not before it (the
// server has told nothing by then), and its thread with it, never left
// waiting on the server with its connection (libcups, left to itself,
// would wait on for a minute).
#include <gtest/gtest.h>

#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "platform/print/CupsPaper.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/SilentPrintServer.h"

namespace {

TEST(PaperTimeOut, AQuestionToAServerThatNeverAnswersEndsWithItsThreadAtItsDeadline) {
  testsupport::SilentPrintServer silent;
  ASSERT_TRUE(silent.listening());
  // (shared with the thread, which may outlive the test when it fails)
  struct Asked {
    std::atomic<pid_t> thread{0};
    std::atomic<int> told{-1};
    std::atomic<bool> beforeItsDeadline{false};
  };
  const auto asked = std::make_shared<Asked>();
  std::thread([asked, deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1)] {
    asked->thread = static_cast<pid_t>(::syscall(SYS_gettid));
    plat::PrinterMedia media;
    bool colour = false;
    const bool told = plat::print::askCupsPaper("office", media, colour, deadline);
    asked->beforeItsDeadline = std::chrono::steady_clock::now() < deadline;
    asked->told = told ? 1 : 0;
  }).detach();
  ASSERT_TRUE(testsupport::PollUntil([&] { return asked->thread != 0; }));
  // Past its deadline only the scheduler delays its end (libcups, left to
  // itself, would wait on for a minute).
  const std::string task = "/proc/self/task/" + std::to_string(asked->thread);
  EXPECT_TRUE(testsupport::PollUntil([&] { return !std::filesystem::exists(task); }, testsupport::kGonePatience))
      << "the question's thread still waits on the server past its deadline";
  EXPECT_EQ(asked->told, 0) << "the server told no paper";
  EXPECT_FALSE(asked->beforeItsDeadline) << "the question was given up before its deadline";
}

}  // namespace
