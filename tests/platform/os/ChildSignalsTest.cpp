// What a process the program starts finds of the signals: SIGPIPE and
// SIGXFSZ at their default, as a shell gives them to the programs it
// starts, whatever the program itself holds (the display's connection and
// the print library ignore SIGPIPE; a user's shell may start the program
// with SIGXFSZ ignored). Each way of starting a process is asked, in a
// process that holds the two signals ignored and in one that holds them at
// their default: the child reads its own ignored set from /proc.
#include <gtest/gtest.h>

#include <signal.h>

#include <cstdint>
#include <functional>
#include <string>

#include "platform/os/Os.h"
#include "platform/print/Capture.h"
#include "tests/support/ScratchDir.h"

namespace {

// The ignored signals of a /proc status text ("SigIgn:" and a hexadecimal
// mask, signal n at bit n - 1); false when there is no such line.
bool IgnoredSignals(const std::string& status, uint64_t& mask) {
  const size_t at = status.find("SigIgn:");
  if (at == std::string::npos) return false;
  mask = std::stoull(status.substr(at + 7), nullptr, 16);
  return true;
}

bool Ignores(uint64_t mask, int signal) { return (mask >> (signal - 1)) & 1; }

// The dispositions of SIGPIPE and SIGXFSZ for the life of the object.
class Dispositions {
 public:
  explicit Dispositions(void (*handler)(int)) {
    pipe_ = ::signal(SIGPIPE, handler);
    size_ = ::signal(SIGXFSZ, handler);
  }
  ~Dispositions() {
    ::signal(SIGPIPE, pipe_);
    ::signal(SIGXFSZ, size_);
  }
  Dispositions(const Dispositions&) = delete;
  Dispositions& operator=(const Dispositions&) = delete;

 private:
  void (*pipe_)(int) = SIG_DFL;
  void (*size_)(int) = SIG_DFL;
};

// The line of /proc/self/status that a child started each way writes:
// through `sh` into a file for the two that keep no output, directly for
// the one that captures it.
const char kWriteOwnStatus[] = "grep ^SigIgn: /proc/self/status > seen";

struct Starter {
  const char* name;
  std::function<std::string()> run;   // what the child saw
};

const Starter kStarters[] = {
    {"Spawn",
     [] {
       plat::SpawnOutcome outcome;
       EXPECT_EQ(plat::Spawn({"sh", "-c", kWriteOwnStatus}, true, -1, outcome), 0);
       EXPECT_TRUE(outcome.ended);
       return testsupport::ReadFile("seen");
     }},
    {"SpawnWithInput",
     [] {
       plat::SpawnOutcome outcome;
       EXPECT_EQ(plat::SpawnWithInput({"sh", "-c", kWriteOwnStatus}, "input\n", outcome), 0);
       EXPECT_TRUE(outcome.ended);
       return testsupport::ReadFile("seen");
     }},
    {"runCapture",
     [] {
       std::string out;
       EXPECT_EQ(plat::print::runCapture({"grep", "^SigIgn:", "/proc/self/status"}, out, 60), 0);
       return out;
     }},
};

TEST(ChildSignals, AStartedProcessHasSigpipeAndSigxfszAtTheirDefault) {
  for (void (*held)(int) : {SIG_IGN, SIG_DFL}) {
    SCOPED_TRACE(held == SIG_IGN ? "both ignored here" : "both at their default here");
    const Dispositions here(held);
    for (const Starter& s : kStarters) {
      SCOPED_TRACE(s.name);
      testsupport::ScratchDir dir;
      uint64_t mask = 0;
      ASSERT_TRUE(IgnoredSignals(s.run(), mask)) << "the child said nothing";
      EXPECT_FALSE(Ignores(mask, SIGPIPE));
      EXPECT_FALSE(Ignores(mask, SIGXFSZ));
    }
  }
}

}  // namespace
