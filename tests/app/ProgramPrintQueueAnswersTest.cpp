// The program printing through a print system whose answers are easy to get
// wrong (stand-ins for lpstat and lp on the PATH), headless as a user's
// script runs it:
//  - the default queue far down a list longer than the queues the program
//    keeps, and queues named in UTF-8: the page goes to lp, given the
//    queue's own name, and the box that tells lp's refusal is answered with
//    its button; two queues whose names read alike where each character
//    beyond Latin-1 is one mark give boxes that differ;
//  - a default the program cannot take, whatever the bytes of its name
//    (control characters, listed or not; bytes beyond ASCII, not listed):
//    said once, naming it as the program shows it, and the page goes to a
//    PDF file; a paper the print server does not tell, said naming its
//    queue as shown.
// (Answers not whole, at the first asking or at every one, over two prints:
// ProgramPrintAskedAgainTest.cpp.)
#include <gtest/gtest.h>

#include <string>

#include "tests/app/ProgramRunFolder.h"
#include "tests/support/SilentPrintServer.h"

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

// An lpstat that lists `list` and names `queue` the default (each as a
// shell's printf writes it).
std::string Lpstat(const std::string& list, const std::string& queue) {
  return "#!/bin/sh\ncase \"$1\" in\n  -e) printf '" + list + "' ;;\n  -d) printf 'system default destination: " +
         queue + "\\n' ;;\nesac\n";
}

size_t Occurrences(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
  return n;
}

// A queue's name that moves a terminal when written raw: "q", the C1 control
// CSI (0x9B, a byte that is no UTF-8 alone) and "[2J", which clears the
// screen; as the program shows it.
const std::string kTerminalMoving = "q\x9B[2J";
const std::string kTerminalMovingShown = "q\\x9B[2J";
// The name as a shell's printf writes it.
const std::string kTerminalMovingPrintf = "q\\233[2J";

// Whether `text` holds a byte that moves a terminal: a C0 control other
// than a line's end or a tab, DEL, or a C1 control's byte.
bool MovesATerminal(const std::string& text) {
  for (const unsigned char ch : text)
    if ((ch < 0x20 && ch != '\n' && ch != '\t') || (ch >= 0x7F && ch < 0xA0)) return true;
  return false;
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
      {"a name of 127 bytes, the longest a queue's may be", Lpstat("office\\n" + std::string(127, 'q') + "\\n",
                                                                    std::string(127, 'q')),
       std::string(127, 'q')},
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

// A default queue whose name is no queue's (a control character, ESC, TAB,
// BEL, an OSC sequence: lpadmin takes none in a name), listed or not, or
// one that can be a queue's (a byte beyond ASCII: 0x9B, 0xFF) but is not
// listed: the program cannot take it, and says so once, naming it as it
// shows it, and the page goes to a PDF file. One that can be a queue's and
// is listed is printed to by its own name.
TEST_F(ProgramPrintQueueAnswers, ADefaultTheProgramCannotTakeIsSaidOnceWhateverItsBytes) {
  const std::string control = ", whose name holds a blank or a control character, which a queue's may not";
  const std::string unlisted = ", which lpstat -e does not list";
  struct Case {
    const char* name;
    std::string queue, shown;
    bool listed;
    std::string why;  // "" taken: printed to
  } cases[] = {
      {"ESC", "q\x1B[2J", "q\\u001B[2J", false, control},
      {"ESC listed", "q\x1B[2J", "q\\u001B[2J", true, control},
      {"TAB", "q\tx", "q\\u0009x", false, control},
      {"TAB listed", "q\tx", "q\\u0009x", true, control},
      {"BEL", "q\x07", "q\\u0007", false, control},
      {"BEL listed", "q\x07", "q\\u0007", true, control},
      {"an OSC sequence", "\x1B]0;owned\x07q", "\\u001B]0;owned\\u0007q", false, control},
      {"an OSC sequence listed", "\x1B]0;owned\x07q", "\\u001B]0;owned\\u0007q", true, control},
      {"0x9B", kTerminalMoving, kTerminalMovingShown, false, unlisted},
      {"0x9B listed", kTerminalMoving, kTerminalMovingShown, true, ""},
      {"0xFF", "q\xFF", "q\\xFF", false, unlisted},
      {"0xFF listed", "q\xFF", "q\\xFF", true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string printf;  // the name as a shell's printf writes it
    for (const unsigned char ch : c.queue)
      printf += "\\" + std::to_string(ch >> 6) + std::to_string((ch >> 3) & 7) + std::to_string(ch & 7);
    WithPrintQueue(kTakingLp, Lpstat("office\\n" + (c.listed ? printf + "\\n" : std::string()), printf));
    const Ended e = Run(kPrintScript);
    EXPECT_EQ(e.status, 0) << e.output;
    EXPECT_FALSE(MovesATerminal(e.output)) << e.output;
    if (c.why.empty()) {
      EXPECT_EQ(e.output.find("lpstat -d names"), std::string::npos) << e.output;
      EXPECT_EQ(Report("lp-args").substr(0, 4 + c.queue.size()), "-d\n" + c.queue + "\n") << e.output;
      EXPECT_FALSE(fs::exists(dir_ / "run/quillon-print-1.pdf")) << "the page went to the file printer";
    } else {
      EXPECT_EQ(Occurrences(e.output, "lpstat -d names the default queue " + c.shown + c.why +
                                          ": a print on the default goes to a PDF file"),
                1u)
          << e.output;
      EXPECT_EQ(Report("lp-args"), "") << "a page went to a queue";
      EXPECT_TRUE(fs::exists(dir_ / "run/quillon-print-1.pdf")) << e.output;
    }
    fs::remove(dir_ / "reports/lp-args");
    fs::remove(dir_ / "run/quillon-print-1.pdf");
  }
}

// The default queue, named with a terminal's control, whose print server
// takes the question for its paper and never answers: the print waits for
// the paper until its time is up, says so naming the queue as the program
// shows it, and hands the page to lp by the queue's own name.
TEST_F(ProgramPrintQueueAnswers, APaperNotToldIsSaidNamingTheQueueAsShown) {
  const testsupport::SilentPrintServer silent;
  ASSERT_TRUE(silent.listening());
  WithPrintQueue(kTakingLp, "#!/bin/sh\ncase \"$1\" in\n  -e) printf '" + kTerminalMovingPrintf +
                                "\\n' ;;\n  -d) printf 'system default destination: " + kTerminalMovingPrintf +
                                "\\n' ;;\nesac\n");
  const Ended e = Run(kPrintScript);
  EXPECT_EQ(e.status, 0) << e.output;
  EXPECT_EQ(Occurrences(e.output, "the print server did not tell the paper of the queue " + kTerminalMovingShown +
                                      " within 10 s: A4 is taken"),
            1u)
      << e.output;
  EXPECT_FALSE(MovesATerminal(e.output)) << e.output;
  EXPECT_EQ(Report("lp-args").substr(0, 4 + kTerminalMoving.size()), "-d\n" + kTerminalMoving + "\n") << e.output;
}

}  // namespace program_print_queue_answers
