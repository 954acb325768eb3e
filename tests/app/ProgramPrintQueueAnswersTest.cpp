// The program printing through a print system whose answers are easy to get
// wrong (stand-ins for lpstat and lp on the PATH), headless as a user's
// script runs it:
//  - the default queue far down a list longer than the queues the program
//    keeps, and queues named in UTF-8: the page goes to lp, given the
//    queue's own name, and the box that tells lp's refusal is answered with
//    its button; two queues whose names read alike where each character
//    beyond Latin-1 is one mark give boxes that differ;
//  - a first answer of lpstat's that is not whole (ended by a signal after
//    part of a name, ended with an error, cut mid-line, naming a default
//    the list does not hold): said once, and asked again at the first
//    print that finds it over, so that the second print at the latest goes
//    to the queue. (The first print goes to a PDF file only where it met
//    the first asking still out and waited for it.)
#include <gtest/gtest.h>

#include <string>

#include "tests/app/ProgramRunFolder.h"
#include "tests/platform/print/StandInLpstat.h"

namespace program_print_queue_answers {

using namespace apptest;

// lp that tells its arguments, one a line, and refuses the page with words
// that name the queue it was given.
constexpr const char* kTellingLp =
    "#!/bin/sh\n"
    "printf '%s\\n' \"$@\" > \"$QUILLON_TEST_REPORTS/lp-args\"\n"
    "echo \"lp: $2 is not accepting jobs\" >&2\n"
    "exit 1\n";

// lp that adds its arguments to those of the lps before it and takes the
// page.
constexpr const char* kTakingLp =
    "#!/bin/sh\n"
    "printf '%s\\n' \"$@\" >> \"$QUILLON_TEST_REPORTS/lp-args\"\n"
    "exit 0\n";

// An lpstat that lists `list` and names `queue` the default.
std::string Lpstat(const std::string& list, const std::string& queue) {
  return "#!/bin/sh\ncase \"$1\" in\n  -e) printf '" + list + "' ;;\n  -d) echo 'system default destination: " +
         queue + "' ;;\nesac\n";
}

size_t Occurrences(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
  return n;
}

class ProgramPrintQueueAnswers : public ProgramRunFolder {};

TEST_F(ProgramPrintQueueAnswers, ThePageGoesToTheDefaultQueueByItsOwnNameAndItsBoxIsAnswered) {
  std::string longList;
  for (int i = 0; i < 100; ++i) longList += "queue" + std::to_string(i) + "\\n";
  const std::string printer = "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xBD\xD1\x82\xD0\xB5\xD1\x80";  // "Принтер"
  const std::string driver = "\xD0\x94\xD1\x80\xD0\xB0\xD0\xB9\xD0\xB2\xD0\xB5\xD1\x80";   // "Драйвер"
  struct Case {
    const char* name;
    std::string lpstat;
    std::string queue;  // as lp is to be given it
  } cases[] = {
      {"the default far down a long list", Lpstat(longList, "queue90"), "queue90"},
      {"a queue named in UTF-8", Lpstat("office\\nB\\303\\274ro-Drucker-\\303\\204rger\\n", "B\xC3\xBCro-Drucker-\xC3\x84rger"),
       "B\xC3\xBCro-Drucker-\xC3\x84rger"},
      {"a queue named beyond Latin-1", Lpstat("office\\n" + printer + "\\n" + driver + "\\n", printer), printer},
      {"another whose name reads alike there", Lpstat("office\\n" + printer + "\\n" + driver + "\\n", driver), driver},
  };
  std::vector<std::string> boxes;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WithPrintQueue(kTellingLp, c.lpstat);
    const std::string box = dir_ / ("box" + std::to_string(boxes.size()) + ".png");
    const Ended e =
        Run("wait 100\nkey Escape\npagesetup ok\nmenu 40023\npicture \"" + box + "\"\nmsgbox ok\nmenu 40001\n");
    EXPECT_EQ(e.status, 0) << e.output;
    EXPECT_EQ(Report("lp-args").substr(0, 4 + c.queue.size()), "-d\n" + c.queue + "\n")
        << "lp was not given the default queue\n" << e.output;
    EXPECT_FALSE(fs::exists(dir_ / "run/quillon-print-1.pdf")) << "the page went to the file printer";
    boxes.push_back(testsupport::ReadFile(box));
    EXPECT_FALSE(boxes.back().empty()) << "no box to take a picture of\n" << e.output;
    fs::remove(dir_ / "reports/lp-args");
    fs::remove(dir_ / "run/quillon-print-1.pdf");
  }
  // (lp's words name either queue alike: "lp: ??????? is not accepting jobs")
  EXPECT_NE(boxes[2], boxes[3]) << "the boxes of two queues look alike";
}

TEST_F(ProgramPrintQueueAnswers, AFirstAnswerNotWholeIsSaidOnceAndAskedAgainAtThePrint) {
  struct Case {
    const char* name;
    std::string firstList, firstDefault;  // the first answers' shell commands ("" whole)
    std::string said;                     // how the run says it
  } cases[] = {
      {"lpstat -e killed after part of a name", "printf offi; kill -KILL $$", "", "lpstat -e was ended by a signal: "},
      {"lpstat -e ending with status 1", "echo office; exit 1", "", "lpstat -e ended with status 1: "},
      {"lpstat -e cut mid-line", "printf office; exit 0", "", "lpstat -e was cut short (its last line has no end): "},
      {"a default that the list does not hold", "echo lab; exit 0", "",
       "lpstat -d names the default queue office, which lpstat -e does not list: a print on the default goes to a PDF "
       "file until the print system is asked again"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WithPrintQueue(kTakingLp, testsupport::LpstatGoingWrongFirst(dir_ / "reports", c.firstList, c.firstDefault));
    const Ended e = Run("wait 100\nkey Escape\npagesetup ok\nmenu 40023\npagesetup ok\nmenu 40023\nmenu 40001\n");
    EXPECT_EQ(e.status, 0) << e.output;
    EXPECT_EQ(Occurrences(e.output, c.said), 1u) << e.output;
    EXPECT_EQ(Report("asked-e"), "\n\n") << "lpstat -e was not asked again once, at a print";
    const size_t queued = Occurrences(Report("lp-args"), "-d\noffice\n");
    const bool filed = fs::exists(dir_ / "run/quillon-print-1.pdf");
    EXPECT_EQ(queued, filed ? 1u : 2u) << "the print after the asking again went elsewhere\n" << e.output;
    EXPECT_FALSE(fs::exists(dir_ / "run/quillon-print-2.pdf")) << e.output;
    for (const char* report : {"lp-args", "asked-e", "asked-d"}) fs::remove(fs::path(dir_ / "reports") / report);
    fs::remove(dir_ / "run/quillon-print-1.pdf");
  }
}

}  // namespace program_print_queue_answers
