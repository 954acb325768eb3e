// The program printing through a print system whose answers are easy to get
// wrong (stand-ins for lpstat and lp on the PATH), headless as a user's
// script runs it: the default queue far down a list longer than the queues
// the program keeps, and a queue named in UTF-8. The page goes to lp, given
// the queue's own name, and a box names the queue as it names lp's words.
#include <gtest/gtest.h>

#include <string>

#include "tests/app/ProgramRunFolder.h"

namespace program_print_queue_answers {

using namespace apptest;

// lp that tells its arguments, one a line, and refuses the page with words
// that name the queue it was given.
constexpr const char* kTellingLp =
    "#!/bin/sh\n"
    "printf '%s\\n' \"$@\" > \"$QUILLON_TEST_REPORTS/lp-args\"\n"
    "echo \"lp: $2 is not accepting jobs\" >&2\n"
    "exit 1\n";

// An lpstat that lists `list` and names `queue` the default.
std::string Lpstat(const std::string& list, const std::string& queue) {
  return "#!/bin/sh\ncase \"$1\" in\n  -e) printf '" + list + "' ;;\n  -d) echo 'system default destination: " +
         queue + "' ;;\nesac\n";
}

class ProgramPrintQueueAnswers : public ProgramRunFolder {};

TEST_F(ProgramPrintQueueAnswers, ThePageGoesToTheDefaultQueueByItsOwnNameAndABoxShowsTheName) {
  std::string longList;
  for (int i = 0; i < 100; ++i) longList += "queue" + std::to_string(i) + "\\n";
  struct Case {
    const char* name;
    std::string lpstat;
    std::string queue;  // as lp is to be given it
    std::string shown;  // as the box shows it
  } cases[] = {
      {"the default far down a long list", Lpstat(longList, "queue90"), "queue90", "queue90"},
      {"a queue named in UTF-8", Lpstat("office\\nB\\303\\274ro-Drucker-\\303\\204rger\\n", "B\xC3\xBCro-Drucker-\xC3\x84rger"),
       "B\xC3\xBCro-Drucker-\xC3\x84rger", "B\xFCro-Drucker-\xC4rger"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WithPrintQueue(kTellingLp, c.lpstat);
    const Ended e = Run("wait 100\nkey Escape\npagesetup ok\nmenu 40023\nmsgbox yes\nmenu 40001\n");
    EXPECT_EQ(Report("lp-args").substr(0, 4 + c.queue.size()), "-d\n" + c.queue + "\n")
        << "lp was not given the default queue\n" << e.output;
    EXPECT_FALSE(fs::exists(dir_ / "run/quillon-print-1.pdf")) << "the page went to the file printer";
    EXPECT_NE(e.output.find("(\"The printer " + c.shown + " refused the page:\rlp ended with status 1:\rlp: " + c.shown +
                            " is not accepting jobs\")"),
              std::string::npos)
        << e.output;
    fs::remove(dir_ / "reports/lp-args");
    fs::remove(dir_ / "run/quillon-print-1.pdf");
  }
}

}  // namespace program_print_queue_answers
