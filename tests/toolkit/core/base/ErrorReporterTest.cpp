// The error reporter: message texts, report modes, the debug file and the
// abnormal exit.
#include "toolkit/core/ErrorReporter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/ScratchDir.h"
#include "toolkit/core/OsLayerCore.h"

using testsupport::ReadFile;
using testsupport::ScratchDir;

namespace {

// Every text a hook delivered in the current test, in order; Report and the mode loop clear it
// before each report, so back() or [0] is the report just made.
std::vector<std::string> gShown;
// What CaptureBox gives back as the user's answer: 1 lets a mode-4 report go on, and the cancel
// test sets 0 inside its child process to end the program.
int gAnswer = 1;

void CaptureStatus(std::string_view m) { gShown.emplace_back(m); }
// Joins caption and text with "|" so one comparison checks both; the box text separates its lines
// with "\r", as the expectations show.
int CaptureBox(std::string_view text, std::string_view caption) {
  gShown.emplace_back(std::string(caption) + "|" + std::string(text));
  return gAnswer;
}

// Routes both hooks to the capture functions and clears the error state before and after, so a
// mode or code set in one test cannot reach the next.
class ErrorReporterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetErrorState();
    gShown.clear();
    gAnswer = 1;
    ErrorReportHooksRecord() = ErrorReportHooks{CaptureStatus, CaptureBox};
  }
  void TearDown() override {
    // Empty hooks bring back the standard-error fallback for whatever runs after this fixture.
    ErrorReportHooksRecord() = ErrorReportHooks{};
    ResetErrorState();
  }
  // Mode 3 delivers the one-line message through the status-bar hook; "<nothing>" makes a missing
  // delivery fail the comparison instead of reading an empty vector.
  std::string Report(int32_t code, std::string_view name) {
    YYERRMODE(3);
    // Cleared after YYERRMODE so only this report's text can be returned.
    gShown.clear();
    YYERRREP(code, name);
    return gShown.empty() ? std::string("<nothing>") : gShown.back();
  }
};

// Names starting with "YY" get "Internal routine:"; the code is right-aligned in four columns and
// becomes "****" when it needs more, as 12345 does; trailing blanks of a name are dropped ("B   "
// gives "B"); a code with no text ends at the colon.
TEST_F(ErrorReporterTest, MessageTexts) {
  struct Case {
    int32_t code;
    const char* name;
    const char* message;
  } cases[] = {
      {1087, "WDialogLoad", "Routine:WDialogLoad Error=1087:Too many dialogs"},
      {1003, "YYWINSEL", "Internal routine:YYWINSEL Error=1003:Invalid window handle"},
      {1, "xxopen", "Internal routine:xxopen Error=   1:Error opening file or device"},
      {1023, "Xyz", "Routine:Xyz Error=1023:Variable too small to receive text"},
      {6, "IGrArea", "Routine:IGrArea Error=   6:"},  // no text: ends at ":"
      {12345, "A", "Routine:A Error=****:"},
      {-5, "B   ", "Routine:B Error=  -5:"},
      {1073, "Y", "Routine:Y Error=1073:3D model vertex limit exceeded. Increase MAXVERTEX."},
      {66, "WGrTextWidth", "Routine:WGrTextWidth Error=  66:Invalid character code in WGrTextWidth"},
  };
  // Streaming the code names the failing case.
  for (const auto& c : cases) EXPECT_EQ(Report(c.code, c.name), c.message) << c.code;
}

// SecondaryStatus is read as a system error number for code 13 (2 gives strerror(2)) and as a zlib
// status for 1044 (-3 gives "data error").
TEST_F(ErrorReporterTest, OperatingSystemAndZlibDetail) {
  ErrorState().SecondaryStatus = 2;
  EXPECT_EQ(Report(13, "IOsDirChange"),
            std::string("Routine:IOsDirChange Error=  13:Operating system error: ") + std::strerror(2));
  ErrorState().SecondaryStatus = -3;
  EXPECT_EQ(Report(1044, "WUnCompress"),
            "Routine:WUnCompress Error=1044:Zlib compression/decompression error: data error");
  // Codes 1 and 2 carry the file error only when it belongs to a file operation.
  ErrorState().OsErrorNumber = 13;
  // OsErrorNumber alone is not enough: with OsErrorKind at its reset value, code 2 gets no detail.
  EXPECT_EQ(Report(2, "IFileReadChar"),
            "Routine:IFileReadChar Error=   2:Error reading/writing file or device");
  ErrorState().OsErrorKind = 2;
  // With OsErrorKind 2 the stored number 13 is appended as strerror(13).
  EXPECT_EQ(Report(1, "IFileOpen"),
            std::string("Routine:IFileOpen Error=   1:Error opening file or device: ") +
                std::strerror(13));
  // Error number 0 has no text: the detail is the ":" alone.
  ErrorState().OsErrorNumber = 0;
  EXPECT_EQ(Report(1, "IFileOpen"), "Routine:IFileOpen Error=   1:Error opening file or device:");
}

// A 300-character name must not push the message past kErrorMessageLength; rfind(prefix, 0) == 0
// checks that the message starts with the prefix, so any cut falls at the end.
TEST_F(ErrorReporterTest, LongNamesNeverOverrunTheBuffer) {
  std::string name(300, 'N');
  std::string m = Report(13, name);
  EXPECT_LE(m.size(), kErrorMessageLength);
  EXPECT_EQ(m.rfind("Routine:NNN", 0), 0u);
  // The "YY" test still picks the internal prefix on an overlong name.
  m = Report(1087, "YY" + name);
  EXPECT_LE(m.size(), kErrorMessageLength);
  EXPECT_EQ(m.rfind("Internal routine:YYN", 0), 0u);
}

TEST_F(ErrorReporterTest, ModeZeroOnlyStoresAndModeSetterIgnoresBadValues) {
  // After the reset the mode is 0: the code is stored and nothing is shown.
  YYERRREP(1023, "IOsVariable");
  EXPECT_EQ(LastErrorCode(), 1023);
  EXPECT_TRUE(gShown.empty());
  YYERRMODE(3);
  // 5 lies outside the range the setter accepts and leaves mode 3; -1 does the same.
  YYERRMODE(5);
  EXPECT_EQ(ErrorState().ReportMode, 3);
  YYERRMODE(-1);
  EXPECT_EQ(ErrorState().ReportMode, 3);
}

// A report raised while delivering a report only stores its code; the
// outer report's code and mode come back afterwards.
void NestedReport(std::string_view m) {
  gShown.emplace_back(m);
  // Raised while the outer report is still being delivered.
  YYERRREP(1003, "YYWINSEL");
}

TEST_F(ErrorReporterTest, ReportsDoNotNest) {
  ErrorReportHooksRecord().statusBar = NestedReport;
  YYERRMODE(3);
  YYERRREP(1087, "WDialogLoad");
  // One captured text means the inner report was not delivered; the 1087 that follows shows the
  // outer code was put back.
  ASSERT_EQ(gShown.size(), 1u);
  EXPECT_EQ(LastErrorCode(), 1087);
  EXPECT_EQ(ErrorState().ReportMode, 3);
}

TEST_F(ErrorReporterTest, StandardOutputIsOneRecord) {
  // Mode 1 writes one line to standard output, led by a blank and ended by a newline.
  YYERRMODE(1);
  testing::internal::CaptureStdout();
  YYERRREP(1005, "WDialogHide");
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            " Routine:WDialogHide Error=1005:No dialog currently selected\n");
}

TEST_F(ErrorReporterTest, UnsetHooksFallBackToStandardError) {
  ErrorReportHooksRecord() = ErrorReportHooks{};
  YYERRMODE(4);
  testing::internal::CaptureStderr();
  // With no hooks, mode 4 writes the box's three lines to standard error, with "\n" where the box
  // has "\r".
  YYERRREP(1087, "WDialogLoad");
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Routine:WDialogLoad\nError=1087\nToo many dialogs\n");
  EXPECT_EQ(ErrorState().ReportMode, 4);  // answered OK: goes on
}

TEST_F(ErrorReporterTest, MessageBoxOkContinues) {
  YYERRMODE(4);
  ErrorState().SecondaryStatus = -5;
  // SecondaryStatus -5 gives the zlib text "buffer error"; the box's caption is "Library Error".
  YYERRREP(1044, "WCompress");
  ASSERT_EQ(gShown.size(), 1u);
  EXPECT_EQ(gShown[0],
            "Library Error|Routine:WCompress\rError=1044\r"
            "Zlib compression/decompression error: buffer error");
  EXPECT_EQ(LastErrorCode(), 1044);
  EXPECT_EQ(ErrorState().ReportMode, 4);
  YYERRREP(44, "IGrArea");  // a short code keeps its leading blanks
  EXPECT_EQ(gShown.back(), "Library Error|Routine:IGrArea\rError=  44\r"
                           "Invalid X and/or Y range in IGrArea/IGrViewport/IGrReplayArea");
}

TEST_F(ErrorReporterTest, MessageBoxCancelEndsTheProgramWithFailure) {
  // EXPECT_EXIT runs the block in a child process, so setting gAnswer there leaves the parent
  // alone; "^$" demands that nothing reaches standard error.
  EXPECT_EXIT(
      {
        gAnswer = 0;
        YYERRMODE(4);
        YYERRREP(1087, "WDialogLoad");
      },
      ::testing::ExitedWithCode(kCancelledErrorExitCode), "^$");
}

TEST_F(ErrorReporterTest, DebugFileNamesAndLines) {
  ScratchDir dir;
  // Closes any debug file left open, so the first write below picks its name again.
  ResetDebugFileForTest();
  // Mode 2 appends each report to the debug file as one line ended by "\r\n".
  YYERRMODE(2);
  YYERRREP(1087, "WDialogLoad");
  YYERRREP(10, "IStringToReal");
  EXPECT_EQ(ReadFile("debug"),
            "Routine:WDialogLoad Error=1087:Too many dialogs\r\n"
            "Routine:IStringToReal Error=  10:No substring found\r\n");
  // Closed again so the next write looks for a name anew.
  ResetDebugFileForTest();

  // "debug" taken by a directory: the next name is used; creation empties
  // an old file.
  std::filesystem::remove("debug");
  // A directory called "debug" makes the next write use "debug.txt", and opening it truncates the
  // old text.
  std::filesystem::create_directory("debug");
  testsupport::WriteFile("debug.txt", "old text that must go");
  YYDebugWrite("first");
  // Written as name=value on a line of its own.
  YYDebugFileValue("n", -12);
  EXPECT_EQ(ReadFile("debug.txt"), "first\r\nn=-12\r\n");
  ResetDebugFileForTest();

  std::filesystem::remove("debug.txt");
  // With "debug.txt" also a directory, the third name "debug.dat" is taken.
  std::filesystem::create_directory("debug.txt");
  YYDebugWrite("third");
  EXPECT_EQ(ReadFile("debug.dat"), "third\r\n");
  ResetDebugFileForTest();
}

// YYERRTEXT fills a fixed-length string: the text is cut at its length (12 gives "Error openin")
// or padded with blanks; a code without text gives all blanks, and the call with no selector
// matches the toolkit texts.
TEST(ErrorTexts, TableSelectorsAndPadding) {
  std::string text(12, '#');
  YYERRTEXT(1, text);
  EXPECT_EQ(text, "Error openin");
  text.assign(40, '#');
  YYERRTEXT(1044, text, kToolkitMessages);
  EXPECT_EQ(text, "Zlib compression/decompression error    ");
  YYERRTEXT(7, text);
  EXPECT_EQ(text, std::string(40, ' '));
  YYERRTEXT(2, text, kZlibMessages);
  EXPECT_EQ(text, "need dictionary" + std::string(25, ' '));
  YYERRTEXT(0, text, kZlibMessages);
  EXPECT_EQ(text, std::string(40, ' '));
  text.assign(5, '#');
  // Selector 4 names no table, so the string keeps its '#' characters.
  YYERRTEXT(1, text, 4);  // unknown selector: unchanged
  EXPECT_EQ(text, "#####");
  // The system table gives an empty text for number 0 and strerror for the others.
  EXPECT_EQ(ErrorMessageText(0, kOsMessages), "");
  EXPECT_EQ(ErrorMessageText(2, kOsMessages), std::strerror(2));

  // Texts exist exactly for the listed codes.
  int low = 0, high = 0;
  // Scans from -10 to 2000: 32 of codes 1 to 66 have texts, and all 106 of 1001 to 1106.
  for (int c = -10; c <= 2000; ++c) {
    if (ErrorMessageText(c).empty()) continue;
    if (c >= 1 && c <= 66) ++low;
    else if (c >= 1001 && c <= 1106) ++high;
    else ADD_FAILURE() << "unexpected text for " << c;
  }
  EXPECT_EQ(low, 32);
  EXPECT_EQ(high, 106);
}

TEST(AbnormalExit, ShowsTheMessageThenEndsWithTheCode) {
  // Writes "Plovane: Abnormal exit (code N) : text" to standard error and exits with N.
  EXPECT_EXIT(YYAbnormalExit("Plovane version 7.10h", 0), ::testing::ExitedWithCode(0),
              "^Plovane: Abnormal exit \\(code 0\\) : Plovane version 7.10h\n$");
  // A message of blanks writes nothing.
  EXPECT_EXIT(YYAbnormalExit("   ", 3), ::testing::ExitedWithCode(3), "^$");
  // Only the low 8 bits of the code reach the exit status: 1234 & 0xFF is 210, while the message
  // still reads 1234.
  EXPECT_EXIT(YYAbnormalExit("x", 1234), ::testing::ExitedWithCode(1234 & 0xFF),
              "Abnormal exit \\(code 1234\\) : x");
}

}  // namespace

namespace {
// Texts delivered through the fileNotice hook, caption and text joined by "|".
std::vector<std::string> gNotices;
void CaptureNotice(std::string_view text, std::string_view caption) {
  gNotices.emplace_back(std::string(caption) + "|" + std::string(text));
}
}  // namespace

// A file the user asked for that was not written reaches a box in every
// report mode with the system's reason: the file box naming the file, or
// mode 4's own box and no second one. The mode's own channel still gets its
// line.
TEST_F(ErrorReporterTest, FileNotWrittenReachesTheUserInEveryMode) {
  ErrorReportHooksRecord().fileNotice = CaptureNotice;
  // Runs every mode from 0 to 4 and clears both captures before each call.
  for (int32_t mode = 0; mode <= 4; ++mode) {
    SCOPED_TRACE(mode);
    YYERRMODE(mode);
    gShown.clear();
    gNotices.clear();
    YYFileNotWritten(2, "YYPROU", "/home/u/out/plot.pdf", EACCES);
    // Mode 4 shows only its own box, which adds the file name as a last line.
    if (mode == 4) {
      EXPECT_TRUE(gNotices.empty());
      ASSERT_EQ(gShown.size(), 1u);
      EXPECT_EQ(gShown[0], "Library Error|Internal routine:YYPROU\rError=   2\rError reading/writing file or device: " +
                               std::string(std::strerror(EACCES)) + "\r/home/u/out/plot.pdf");
      continue;
    }
    // In the other modes there is one notice with the caption "File Not Written", and the code and
    // system error number are stored as well.
    ASSERT_EQ(gNotices.size(), 1u);
    EXPECT_EQ(gNotices[0], "File Not Written|The file could not be written:\r/home/u/out/plot.pdf\r" +
                               std::string(std::strerror(EACCES)));
    EXPECT_EQ(LastErrorCode(), 2);
    EXPECT_EQ(ErrorState().OsErrorNumber, EACCES);
    // Mode 3's status line has the system's reason but not the file name.
    if (mode == 3) {
      ASSERT_EQ(gShown.size(), 1u);
      EXPECT_EQ(gShown[0], "Internal routine:YYPROU Error=   2:Error reading/writing file or device: " +
                               std::string(std::strerror(EACCES)));
    } else {
      EXPECT_TRUE(gShown.empty()) << gShown[0];
    }
  }
  // The reasons a full disk and the size limit give.
  YYERRMODE(0);
  // Mode 0 still gives a notice.
  YYFileNotWritten(2, "X", "a", ENOSPC);
  EXPECT_NE(gNotices.back().find(std::strerror(ENOSPC)), std::string::npos);
  YYFileNotWritten(2, "X", "a", EFBIG);
  EXPECT_NE(gNotices.back().find(std::strerror(EFBIG)), std::string::npos);
}

TEST_F(ErrorReporterTest, NameTooLongIsRefusedWhole) {
  ErrorReportHooksRecord().fileNotice = CaptureNotice;
  YYERRMODE(0);
  gNotices.clear();
  // 5 + 300 + 4 = 309 characters, which the message below reports against the limit of 260.
  const std::string name = "/tmp/" + std::string(300, 'n') + ".pdf";
  YYFileNameTooLong("YYHardcopy", name, 260);
  ASSERT_EQ(gNotices.size(), 1u);
  EXPECT_NE(gNotices[0].find("(309 characters, at most 260 fit)"), std::string::npos);
  EXPECT_NE(gNotices[0].find("\r" + name), std::string::npos);  // the whole name, not cut
  // Refused with code 1, "Error opening file or device".
  EXPECT_EQ(LastErrorCode(), 1);

  // Report mode 4 shows its own box alone, and it names the file whole too.
  YYERRMODE(4);
  gNotices.clear();
  gShown.clear();
  // In mode 4 the box carries strerror(ENAMETOOLONG), the whole name and the count line.
  YYFileNameTooLong("YYHardcopy", name, 260);
  EXPECT_TRUE(gNotices.empty());
  ASSERT_EQ(gShown.size(), 1u);
  EXPECT_EQ(gShown[0], "Library Error|Internal routine:YYHardcopy\rError=   1\rError opening file or device: " +
                           std::string(std::strerror(ENAMETOOLONG)) + "\r" + name +
                           "\r(309 characters, at most 260 fit)");
  // The name goes with that one report only.
  gShown.clear();
  // A report made afterwards must not carry over the name.
  YYERRREP(2, "YYPROU");
  ASSERT_EQ(gShown.size(), 1u);
  EXPECT_EQ(gShown[0].find(name), std::string::npos);
}
