// The settings file: its names, the writer's bytes, the reader's rules and
// the round trip between them, and files the reader must survive.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/IniFile.h"
#include "tests/app/AppFixture.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/OrdinaryUser.h"

namespace {

using apptest::AppTest;
using apptest::ExpectGoldenText;
using apptest::FileNotices;

// Turns text of '\n'-ended lines into the settings file's "\r\n" lines. std::getline drops each
// '\n', so "KGRID=    6" with or without its '\n' gives "KGRID=    6\r\n"; an empty text gives an
// empty file.
std::string Crlf(const std::string& lines) {
  std::string out;
  std::istringstream in(lines);
  std::string line;
  while (std::getline(in, line)) out += line + "\r\n";
  return out;
}

// The start-up's window geometry on the 1280 x 1024 headless screen.
void StartUpGeometry() {
  // Fixed values, so that the file written and the golden text agree: 320 and 256 are a quarter of
  // 1280 and 1024, 640 and 512 half of them. The tests that compare what was written call this
  // before LASTDIR.
  DisplaySettingsRecord& d = DisplaySettings();
  d.WindowX = 320;
  d.WindowY = 256;
  d.WindowW = 640;
  d.WindowH = 512;
  d.OtherWindowGeometry[0].W = 768;
  d.OtherWindowGeometry[0].H = 614;
  d.OtherWindowGeometry[2].W = 576;
  d.OtherWindowGeometry[2].H = 512;
}

// The written file with its LastDir value (the scratch directory) named.
std::string WithDirNamed(std::string text, const std::string& dir) {
  // The scratch directory differs on each run, so the value and its padding (up to the "\r\n")
  // become "@DIR@" before the golden comparison. With no such key the text comes back unchanged;
  // with no "\r\n" after it, std::string::replace cuts the count off at the text's end.
  const std::string key = "LastDir=" + dir;
  const size_t at = text.find(key);
  if (at != std::string::npos) {
    const size_t end = text.find("\r\n", at);
    text.replace(at, end - at, "LastDir=@DIR@");
  }
  return text;
}

// Every file notice the program gives is caught into FileNotices, emptied for each test, so a test
// can count the messages and compare their words; the hook is unset again before the base
// fixture's tear-down.
class SettingsFileTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    FileNotices().clear();
    // Only the notice's text is kept; the second argument is dropped.
    ErrorReportHooksRecord().fileNotice = [](std::string_view text, std::string_view) {
      FileNotices().emplace_back(text);
    };
  }
  void TearDown() override {
    ErrorReportHooksRecord().fileNotice = nullptr;
    AppTest::TearDown();
  }
  // Permission bits only: the mask drops the file type. 0 when stat fails. stat follows a link, so
  // a link's mode is its target's.
  static mode_t ModeOf(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
  }
  // The scratch directory's entries, not recursive: an unchanged count after a write shows that no
  // temporary or partial file was left beside the settings file.
  size_t Entries() const {
    size_t n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir_.path())) ++n;
    return n;
  }
  // Writes the text as given, line ends included; ".INW" names the secondary file.
  void WriteSettings(const std::string& text, const std::string& suffix = ".INI") {
    testsupport::WriteFile(program_ + suffix, text);
  }
};

// The settings file takes the program's path with its ".exe" replaced, and the program's own name
// is never used as a settings file.
TEST_F(SettingsFileTest, NamesFollowTheProgramsPathWithoutEverNamingItself) {
  EXPECT_EQ(ProgramFileName(".INI"), program_ + ".INI");
  EXPECT_EQ(ProgramFileName(".HLP"), program_ + ".HLP");
  // Each capitalisation of ".exe" is cut off as its last four characters: "/opt/Tools/Quillon.Exe"
  // gives "/opt/Tools/Quillon.INW".
  for (const char* exe : {"/opt/Tools/Quillon.EXE", "/opt/Tools/Quillon.exe", "/opt/Tools/Quillon.Exe"}) {
    plat::SetProgramPathForTest(exe);
    // Each path set is followed by this reset before ProgramFileName is asked.
    ResetCommandLineForTest();
    const std::string stem = std::string(exe).substr(0, std::string(exe).size() - 4);
    EXPECT_EQ(ProgramFileName(".INW"), stem + ".INW") << exe;
  }
  // Case is kept: the directory is found again on a case-sensitive disk.
  plat::SetProgramPathForTest("/home/ann/bin/quillon");
  ResetCommandLineForTest();
  EXPECT_EQ(ProgramFileName(".INI"), "/home/ann/bin/quillon.INI");
}

TEST_F(SettingsFileTest, TheDefaultFileByteForByte) {
  StartUpGeometry();
  // LASTDIR writes the settings file as the program does at exit.
  LASTDIR();
  // Only the primary file is written.
  EXPECT_FALSE(Exists("quillon.INW"));
  ASSERT_TRUE(Exists("quillon.INI"));
  const std::string text = File("quillon.INI");
  // 15 characters: "[Directories]" (13) and its "\r\n".
  EXPECT_EQ(text.substr(0, 15), "[Directories]\r\n");
  // LastDir is padded to 80 characters when shorter.
  EXPECT_NE(text.find("LastDir=" + dir_.path() + std::string(80 - dir_.path().size(), ' ') + "\r\n"),
            std::string::npos);
  ExpectGoldenText(WithDirNamed(text, dir_.path()), "settings_default.INI");
}

// The values set are copied before the write; FreshProgram then clears the program's state, so
// whatever INIIN gives back has come through the file alone.
TEST_F(SettingsFileTest, WhatIsWrittenReadsBack) {
  StartUpGeometry();
  DisplaySettingsRecord& d = DisplaySettings();
  AxisCaptionTableRecord& c = AxisCaptionTable();
  SuiteSettingsRecord& s = SuiteSettings();
  d.DialogX = 4000;
  d.DialogY = -1;
  d.WindowState = 2;
  d.LZOOM = false;
  d.LINEARMOD = false;
  d.LGRIDJD = d.LGRIDND = true;
  d.HICNAME = 0.3f;
  d.OFFDATV = -0.05f;
  d.LineWidth = 3;
  d.KCALC = {1, 3, 5, 7, 9, 11};
  d.IFont = 102;
  d.FHeight = 0.05f;
  d.DebugMode = 2;
  d.Kept.TimeColumn = 7;
  d.Kept.SystemTimeColumn = 9;
  d.Kept.SystemDT = 0.125f;
  // Leading blanks must survive both ways; the second caption is exactly 40 characters, all its
  // field holds.
  c.CLRES = Caption40("  Rho-a, leading blanks kept");
  c.CTIMES = Caption40("Angle Between Transmitter & OffsetVector");
  s.NSuite = 25;
  s.ISuiteType = 3;
  s.ILayer = 2;
  // The members hold 10, 20, ..., 250.
  for (int k = 0; k < 25; ++k) s.VParam[static_cast<size_t>(k)] = 10.0f * static_cast<float>(k + 1);
  s.TxLength = 250.5f;
  s.VNoise = 0.001f;
  s.AbStart = 1.0e-5f;
  s.AbEnd = 0.5f;
  s.LogData = false;
  s.LDifference = true;
  const DisplaySettingsRecord wrote = d;
  const AxisCaptionTableRecord captions = c;
  const SuiteSettingsRecord suite = s;
  LASTDIR();
  // 25 members: three "VParam=" records with 10, 10 and 5 values.
  const std::string text = File("quillon.INI");
  // Each value takes ten columns after the seven of "VParam=", so a record of ten values is 107
  // characters and (end - at - 7) / 10 counts its values.
  size_t at = 0;
  std::vector<size_t> widths;
  while ((at = text.find("VParam=", at)) != std::string::npos) {
    const size_t end = text.find("\r\n", at);
    widths.push_back((end - at - 7) / 10);
    at = end;
  }
  EXPECT_EQ(widths, (std::vector<size_t>{10, 10, 5}));

  apptest::FreshProgram();
  INIIN();
  EXPECT_EQ(d.DialogX, wrote.DialogX);
  EXPECT_EQ(d.WindowState, 2);
  EXPECT_EQ(d.WindowW, 640);
  EXPECT_FALSE(d.LZOOM);
  EXPECT_FALSE(d.LINEARMOD);
  EXPECT_TRUE(d.LGRIDJD && d.LGRIDND);
  EXPECT_FLOAT_EQ(d.HICNAME, 0.3f);
  EXPECT_FLOAT_EQ(d.OFFDATV, -0.05f);
  EXPECT_EQ(d.LineWidth, 3);
  EXPECT_EQ(d.KCALC, wrote.KCALC);
  EXPECT_EQ(d.IFont, 102);
  EXPECT_FLOAT_EQ(d.FHeight, 0.05f);
  EXPECT_EQ(d.DebugMode, 2);
  EXPECT_EQ(d.Kept.TimeColumn, 7);
  EXPECT_EQ(d.Kept.SystemTimeColumn, 9);  // under its own key, not "Time Column="
  EXPECT_FLOAT_EQ(d.Kept.SystemDT, 0.125f);
  EXPECT_EQ(c.CLRES, captions.CLRES);
  EXPECT_EQ(c.CTIMES, captions.CTIMES);
  EXPECT_EQ(s.NSuite, 25);
  EXPECT_EQ(s.ISuiteType, 3);
  EXPECT_EQ(s.ILayer, 2);
  for (int k = 0; k < 25; ++k) EXPECT_FLOAT_EQ(s.VParam[static_cast<size_t>(k)], suite.VParam[static_cast<size_t>(k)]) << k;
  EXPECT_FLOAT_EQ(s.TxLength, 250.5f);
  EXPECT_FLOAT_EQ(s.VNoise, 0.001f);
  EXPECT_FLOAT_EQ(s.AbStart, 1.0e-5f);
  EXPECT_FLOAT_EQ(s.AbEnd, 0.5f);
  EXPECT_FALSE(s.LogData);
  EXPECT_TRUE(s.LDifference);
  // The [Windows] block stops at the first line it does not own.
  EXPECT_EQ(d.Kept.SoftDialogX, 0);
}

// Values wider than their fixed-width fields are written whole, never as asterisks, and the values
// after them on the following lines are still read.
TEST_F(SettingsFileTest, ValuesTooWideForTheirFieldsReadBack) {
  StartUpGeometry();
  SuiteSettingsRecord& s = SuiteSettings();
  DisplaySettingsRecord& d = DisplaySettings();
  s.TxLength = 100000.0f;    // F10.4 would give asterisks
  s.NSuite = 3;
  s.VParam[0] = 12345.678f;  // fills its ten positions, touching the field before
  s.VParam[1] = 99999.5f;
  s.VParam[2] = -1234567.0f;
  d.WindowX = 123456;        // I5 would give asterisks
  d.FHeight = 0.07f;         // after the wide values: still read
  LASTDIR();
  const std::string text = File("quillon.INI");
  EXPECT_EQ(text.find('*'), std::string::npos) << text;
  apptest::FreshProgram();
  INIIN();
  EXPECT_FLOAT_EQ(s.TxLength, 100000.0f);
  EXPECT_EQ(s.NSuite, 3);
  EXPECT_FLOAT_EQ(s.VParam[0], 12345.678f);
  EXPECT_FLOAT_EQ(s.VParam[1], 99999.5f);
  EXPECT_FLOAT_EQ(s.VParam[2], -1234567.0f);
  EXPECT_EQ(d.WindowX, 123456);
  EXPECT_FLOAT_EQ(d.FHeight, 0.07f);
}

// A working directory of at least 300 characters, longer than the 80 that LastDir is padded to.
TEST_F(SettingsFileTest, ALongWorkingDirectoryIsWrittenWholeAndEnteredAgain) {
  std::string deep = dir_.path();
  for (int i = 0; deep.size() < 300; ++i) deep += "/a-rather-long-directory-name-" + std::to_string(i);
  std::filesystem::create_directories(deep);
  std::filesystem::current_path(deep);
  LASTDIR();
  // Longer than 80, so "\r\n" follows the path at once, with no padding.
  EXPECT_NE(File("quillon.INI").find("LastDir=" + deep + "\r\n"), std::string::npos);
  // Left first, so that only INIIN can have brought the program back into the deep directory.
  std::filesystem::current_path(dir_.path());
  INIIN();
  EXPECT_EQ(std::filesystem::current_path().string(), deep);
}

// Each case starts from a fresh program, its lines given "\r\n" ends as Crlf would, and is checked
// against what INIIN then holds; the values named in the checks that no line set are the fresh
// program's.
TEST_F(SettingsFileTest, ReaderRulesLineByLine) {
  struct Case {
    const char* what;
    std::string file;
    std::function<void()> check;
  };
  const DisplaySettingsRecord& d = DisplaySettings();
  const AxisCaptionTableRecord& c = AxisCaptionTable();
  const std::vector<Case> cases = {
      {"only the first letter of a logical counts", "LZOOM=TRUE\nLINEARMOD=Fine\n",
       [&] { EXPECT_TRUE(d.LZOOM); EXPECT_FALSE(d.LINEARMOD); }},
      {"a malformed value costs its line only", "LZOOM=F\nLine Width=2.5\nKGRID=   7\n",
       [&] { EXPECT_FALSE(d.LZOOM); EXPECT_EQ(d.LineWidth, 2); EXPECT_EQ(d.KGRID, 7); }},
      {"a key after blanks is found but read from the key's columns", "  LZOOM=F\nKBEST=    1\n",
       [&] { EXPECT_TRUE(d.LZOOM); EXPECT_EQ(d.KBEST, 1); }},
      {"a caption keeps its leading blanks and 40 characters",
       "CLRESM=  Rho (Ohm-m) and a caption far too long for forty\n",
       [&] { EXPECT_EQ(c.CLRESM, "  Rho (Ohm-m) and a caption far too long"); }},
      {"three colours set the first three", "KCALC=    1    3    5\n",
       [&] { EXPECT_EQ(d.KCALC, (std::array<int32_t, 6>{1, 3, 5, 8, 10, 12})); }},
      {"a malformed colour keeps the ones before it", "KCALC=    1    x    5\nKGRID=    9\n",
       [&] { EXPECT_EQ(d.KCALC, (std::array<int32_t, 6>{1, 4, 6, 8, 10, 12})); EXPECT_EQ(d.KGRID, 9); }},
      {"a blank line ends the [Windows] block", "[Windows]\n\nWindow X=   17\n",
       [&] { EXPECT_EQ(d.WindowX, 0); }},
      {"the [Windows] block in its order", "[Windows]\nDialog X=   11\nDialog Y=   12\nWindow X=   13\n",
       [&] { EXPECT_EQ(d.DialogX, 11); EXPECT_EQ(d.DialogY, 12); EXPECT_EQ(d.WindowX, 13); }},
      {"an integer too long for its type costs its line", "First Row=   12\nFirst Row=12345678901\n",
       [&] { EXPECT_EQ(d.Kept.FirstRow, 12); }},
      {"a longer key is tested first", "System Time Column=    6\n",
       [&] { EXPECT_EQ(d.Kept.SystemTimeColumn, 6); EXPECT_EQ(d.Kept.TimeColumn, 2); }},
      {"the last line of a key wins", "KSMOO=    1\nKSMOO=    2\n", [&] { EXPECT_EQ(d.KSMOO, 2); }},
      {"read-only keys are read", "LDInFeet=T\nLMODONDAT=T\n",
       [&] { EXPECT_TRUE(d.LDInFeet); EXPECT_TRUE(d.LMODONDAT); }},
      {"display values the page cannot show cost their lines",
       "Line Width=999999999\nKCALC=2147483645\nKGRID=   16\nKSMOO=   -1\nHIDATV=-1\nHIMODV=1e30\n"
       "HICNAME=0\nFHeight=2\nKBEST=    1\nLine Width=   20\nKCALC=    1   15   16\nHIDATH=8\n",
       [&] {
         // The second "Line Width" line wins: the 999999999 before it is refused, not clamped.
         // KGRID 16, KSMOO -1 and the out-of-range sizes leave the fresh 4, 10, 0.15, 0.18, 0.27
         // and 0.04.
         EXPECT_EQ(d.LineWidth, 20);
         EXPECT_EQ(d.KGRID, 4);
         EXPECT_EQ(d.KSMOO, 10);
         EXPECT_EQ(d.KBEST, 1);
         // "KCALC=2147483645" is refused whole; "1 15 16" takes 1 and 15, and 16 is not taken, so
         // places three to six keep 6, 8, 10 and 12.
         EXPECT_EQ(d.KCALC, (std::array<int32_t, 6>{1, 15, 6, 8, 10, 12}));
         EXPECT_FLOAT_EQ(d.HIDATV, 0.15f);
         EXPECT_FLOAT_EQ(d.HIMODV, 0.18f);
         EXPECT_FLOAT_EQ(d.HICNAME, 0.27f);
         EXPECT_FLOAT_EQ(d.FHeight, 0.04f);
         // A size of 8 is taken where -1 and 1e30 are not.
         EXPECT_FLOAT_EQ(d.HIDATH, 8.0f);
       }},
      {"a line width below 1 is refused", "Line Width=    0\n", [&] { EXPECT_EQ(d.LineWidth, 2); }},
      {"a member count beyond the value list is refused", "NSuite= 5000\n",
       [&] { EXPECT_EQ(SuiteSettings().NSuite, 5); }},
      {"suite values their pages cannot take cost their lines",
       "NAbscissa=  -31\nNAbscissa=2147483647\nILayer=-2147483648\nNSuite=    0\nISuiteType=    7\n"
       "IAbscissa=    3\nTxLength=0.5\nTxAmps=1e39\nRxLength=-1\nVNoise=-1\nAbStart=-1\nAbEnd=0\nOFFDATV=50\n"
       "OFFMODH=-1e30\n",
       [&] {
         const SuiteSettingsRecord& s = SuiteSettings();
         // A record made by its constructor: the values a refused line leaves.
         const SuiteSettingsRecord fresh;
         EXPECT_EQ(s.NAbscissa, 31);
         EXPECT_EQ(s.ILayer, 1);
         EXPECT_EQ(s.NSuite, 5);
         EXPECT_EQ(s.ISuiteType, 0);
         EXPECT_EQ(s.IAbscissa, 1);
         EXPECT_EQ(s.TxLength, fresh.TxLength);
         EXPECT_EQ(s.TxAmps, fresh.TxAmps);
         EXPECT_EQ(s.RxLength, fresh.RxLength);
         EXPECT_EQ(s.VNoise, 0.0f);
         EXPECT_EQ(s.AbStart, fresh.AbStart);
         EXPECT_EQ(s.AbEnd, fresh.AbEnd);
         EXPECT_EQ(d.OFFDATV, 0.0f);
         EXPECT_EQ(d.OFFMODH, 0.0f);
       }},
      {"suite values within their pages' ranges are kept",
       "NAbscissa=  152\nILayer=    3\nNSuite= 1000\nISuiteType=    6\nIAbscissa=    2\nTxLength=2.5\n"
       "VNoise=0.5\nAbStart=1e-5\nAbEnd=100\nOFFDATV=-1.5\n",
       [&] {
         // 1000 members are taken where "NSuite= 5000" was refused, and an offset of -1.5 where 50
         // was refused.
         const SuiteSettingsRecord& s = SuiteSettings();
         EXPECT_EQ(s.NAbscissa, 152);
         EXPECT_EQ(s.ILayer, 3);
         EXPECT_EQ(s.NSuite, 1000);
         EXPECT_EQ(s.ISuiteType, 6);
         EXPECT_EQ(s.IAbscissa, 2);
         EXPECT_EQ(s.TxLength, 2.5f);
         EXPECT_EQ(s.VNoise, 0.5f);
         EXPECT_EQ(s.AbStart, 1e-5f);
         EXPECT_EQ(s.AbEnd, 100.0f);
         EXPECT_EQ(d.OFFDATV, -1.5f);
       }},
      {"times that do not fit together give way to the first range", "AbStart=5\nAbEnd=1\n",
       [&] {
         // A start of 5 after an end of 1: both give way to the pair 0.001 and 10.
         EXPECT_EQ(SuiteSettings().AbStart, 0.001f);
         EXPECT_EQ(SuiteSettings().AbEnd, 10.0f);
       }},
      {"member values stop at the member count; missing ones are 0",
       "NSuite=    3\nVParam=    1.0000    2.0000    3.0000    4.0000\nVParam=    9.0000\n",
       [&] {
         // With a count of 3, the fourth value on the first line is not taken (v[3] stays 0), and
         // the second VParam line changes nothing, so v[0] is still 1.
         const auto& v = SuiteSettings().VParam;
         EXPECT_FLOAT_EQ(v[0], 1.0f);
         EXPECT_FLOAT_EQ(v[2], 3.0f);
         EXPECT_FLOAT_EQ(v[3], 0.0f);
       }},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.what);
    // Fresh for each case, so no value from the case before can pass a check.
    apptest::FreshProgram();
    std::string file;
    std::istringstream in(t.file);
    std::string line;
    while (std::getline(in, line)) file += line + "\r\n";
    WriteSettings(file);
    INIIN();
    t.check();
  }
}

// A number is read whole however long its word, or its line costs it: the
// setting keeps the value an earlier line gave it. Never the value of the
// word's first characters (1.00000000000000000000E+02 as 1).
TEST_F(SettingsFileTest, LongNumbersAreReadWholeOrTheirLinesRefused) {
  // 10000 ones are far beyond what a float holds, so that line must be refused.
  const std::string ones(10000, '1');
  const DisplaySettingsRecord& d = DisplaySettings();
  const SuiteSettingsRecord& s = SuiteSettings();
  struct Case {
    std::string file;
    std::function<void()> check;
  };
  const std::vector<Case> cases = {
      {"AbEnd=1.00000000000000000000E+02\n", [&] { EXPECT_EQ(s.AbEnd, 100.0f); }},
      {"TxAmps=2.50000000000000000000000E+01\n", [&] { EXPECT_EQ(s.TxAmps, 25.0f); }},
      {"TxLength=123456789012345678901234\n", [&] { EXPECT_EQ(s.TxLength, 123456789012345678901234.0f); }},
      {"VNoise=0.0000000000000000000000000123\n", [&] { EXPECT_EQ(s.VNoise, 1.23e-26f); }},
      {"TxLength=0000000000000000000250.5\n", [&] { EXPECT_EQ(s.TxLength, 250.5f); }},
      {"KGRID=000000000007\nNAbscissa=00000000000000000000000062\n",
       [&] { EXPECT_EQ(d.KGRID, 7); EXPECT_EQ(s.NAbscissa, 62); }},
      {"[Windows]\nDialog X=0000000000000000000000389\n", [&] { EXPECT_EQ(d.DialogX, 389); }},
      {"NSuite=    3\nVParam=1.00000000000000000000E+02 0000000000000000000000002.5 3\n"
       "KCALC=    1 000000000000000000000000003\n",
       [&] {
         // Values of any width, apart by blanks, are each read whole: 1E+02 as 100, not as 1.
         EXPECT_EQ(s.VParam[0], 100.0f);
         EXPECT_EQ(s.VParam[1], 2.5f);
         EXPECT_EQ(s.VParam[2], 3.0f);
         EXPECT_EQ(d.KCALC, (std::array<int32_t, 6>{1, 3, 6, 8, 10, 12}));
       }},
      // Beyond what the setting's type holds: the line is refused.
      {"TxLength=2.5\nTxLength=" + ones + "\n", [&] { EXPECT_EQ(s.TxLength, 2.5f); }},
      {"OFFDATV=-1.5\nOFFDATV=" + std::string(5000, '0') + "1\n", [&] { EXPECT_EQ(d.OFFDATV, -1.5f); }},
  };
  for (const Case& t : cases) {
    // Cut to 80 characters, since one case's file is over 10000 characters long.
    SCOPED_TRACE(t.file.substr(0, 80));
    apptest::FreshProgram();
    WriteSettings(Crlf(t.file));
    INIIN();
    t.check();
  }
}

// With no primary file the secondary is read; once a primary exists it wins (8 over 6), with no
// fresh program between.
TEST_F(SettingsFileTest, TheSecondaryFileServesWhenThereIsNoPrimary) {
  WriteSettings(Crlf("KGRID=    6"), ".INW");
  INIIN();
  EXPECT_EQ(DisplaySettings().KGRID, 6);
  WriteSettings(Crlf("KGRID=    8"), ".INI");
  INIIN();
  EXPECT_EQ(DisplaySettings().KGRID, 8);
}

TEST_F(SettingsFileTest, AnOverlongLineIsCutAndTheRestOfTheFileRead) {
  // After cutting, 100000 characters still leave the next line read; the caption keeps 40
  // characters, "Depth" and 35 x's.
  WriteSettings("CLDEPT=Depth" + std::string(100000, 'x') + "\r\nKGRID=    6\r\n");
  INIIN();
  EXPECT_EQ(DisplaySettings().KGRID, 6);
  EXPECT_EQ(AxisCaptionTable().CLDEPT, "Depth" + std::string(35, 'x'));
}

// A settings file the user made read-only is neither deleted nor replaced
// at exit: the user is told, with the system's reason. Checked as an
// ordinary user, since permission bits mean nothing to root.
TEST_F(SettingsFileTest, AReadOnlySettingsFileIsLeftAloneAndTheUserTold) {
  WriteSettings(Crlf("KGRID=    6"));
  const std::string ini = program_ + ".INI";
  ::chmod(ini.c_str(), 0444);
  testsupport::GiveToOrdinaryUser(dir_.path());
  const size_t before = Entries();
  // Runs as an ordinary user: the file's bytes and mode unchanged, exactly one notice (file name
  // and reason after "\r" marks), and no new entry in the directory.
  const auto outcome = testsupport::CheckAsOrdinaryUser([&] {
    FileNotices().clear();
    LASTDIR();
    return testsupport::ReadFile(ini) == Crlf("KGRID=    6") && ModeOf(ini) == 0444 && FileNotices().size() == 1 &&
           FileNotices()[0] == "The file could not be written:\r" + ini + "\r" + std::strerror(EACCES) &&
           Entries() == before;
  });
  // Where the system has no such user the check cannot be made.
  if (outcome == testsupport::UserCheck::kNoOrdinaryUser) GTEST_SKIP() << "no ordinary user to run as";
  EXPECT_EQ(outcome, testsupport::UserCheck::kPassed);
}

// A settings file that is a link stays a link: the file it leads to takes
// the new settings and keeps its permission bits. A link named as the
// secondary file is never written through.
TEST_F(SettingsFileTest, LinkedSettingsFilesAreWrittenThroughAndKept) {
  std::filesystem::create_directories(dir_ / "kept");
  testsupport::WriteFile(dir_ / "kept/settings", Crlf("KGRID=    6"));
  ::chmod((dir_ / "kept/settings").c_str(), 0640);
  // A relative link: the name it holds must come back unchanged after the write.
  std::filesystem::create_symlink("kept/settings", program_ + ".INI");
  testsupport::WriteFile(dir_ / "mine.txt", "not settings");
  // The secondary name leads to a file that holds no settings; the primary is read, so it gives
  // nothing, and it is never written.
  std::filesystem::create_symlink("mine.txt", program_ + ".INW");
  INIIN();
  EXPECT_EQ(DisplaySettings().KGRID, 6);
  DisplaySettings().KGRID = 9;
  LASTDIR();
  EXPECT_TRUE(FileNotices().empty());
  ASSERT_TRUE(std::filesystem::is_symlink(program_ + ".INI"));
  EXPECT_EQ(std::filesystem::read_symlink(program_ + ".INI"), "kept/settings");
  EXPECT_NE(File("kept/settings").find("KGRID=    9\r\n"), std::string::npos);
  EXPECT_EQ(ModeOf(dir_ / "kept/settings"), 0640u);
  EXPECT_TRUE(std::filesystem::is_symlink(program_ + ".INW"));
  EXPECT_EQ(File("mine.txt"), "not settings");
  // A single entry: the write through the link left no temporary file next to its target.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_ / "kept"), {}), 1) << "no file left beside it";
}

// A write that fails (here the size the system allows a file) keeps the
// old file whole and is told once, with the system's reason.
TEST_F(SettingsFileTest, AFailedWriteKeepsTheOldFileAndIsTold) {
  WriteSettings(Crlf("KGRID=    6"));
  const size_t before = Entries();
  {
    // The limit holds only inside these braces, so the checks after it read the files freely; a
    // write past it fails with EFBIG.
    testsupport::FileSizeLimit limit(200);
    LASTDIR();
  }
  // The old file is whole, byte for byte.
  EXPECT_EQ(File("quillon.INI"), Crlf("KGRID=    6"));
  EXPECT_EQ(Entries(), before) << "no partial file left";
  ASSERT_EQ(FileNotices().size(), 1u);
  EXPECT_EQ(FileNotices()[0], "The file could not be written:\r" + program_ + ".INI\r" + std::strerror(EFBIG));
}

// A value holding a line end would come back as lines of their own, keys
// the user never set: it is not written, and the value the file had stays.
TEST_F(SettingsFileTest, AValueHoldingALineEndKeepsItsPreviousValue) {
  // A directory name holding line ends and key lines: as LastDir it would write keys the user
  // never set.
  const std::string odd = dir_ / "x\nLDInFeet=T\nKGRID=    7";
  std::filesystem::create_directories(odd);
  struct Case {
    const char* what;
    std::string file;       // the file read at start-up
    std::string caption;    // CLRES at exit
    std::string expected;   // lines the file must hold
  } cases[] = {
      {"a previous value", Crlf("[Directories]\nLastDir=" + dir_.path() + "\nCLRES=Ohm-m"), "Rho\nLDInFeet=T",
       "LastDir=" + dir_.path() + "\r\n"},
      {"no previous value", "", "Rho\rKGRID=    7", "[Directories]\r\n \r\n[Windows]\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    apptest::FreshProgram();
    // The file is read from the scratch directory; then the odd directory is made current, so
    // LASTDIR sees it as the working directory.
    std::filesystem::current_path(dir_.path());
    WriteSettings(c.file);
    INIIN();
    std::filesystem::current_path(odd);
    AxisCaptionTable().CLRES = c.caption;
    LASTDIR();
    // Back out of the odd directory before the file is read, and before the next case starts.
    std::filesystem::current_path(dir_.path());
    const std::string text = File("quillon.INI");
    EXPECT_NE(text.find(c.expected), std::string::npos) << text.substr(0, 200);
    EXPECT_EQ(text.find("\nLDInFeet="), std::string::npos);
    EXPECT_EQ(text.find("\nKGRID=    7"), std::string::npos);
    EXPECT_EQ(text.find("x\n"), std::string::npos);
    EXPECT_EQ(text.find("Rho"), std::string::npos);
    EXPECT_TRUE(FileNotices().empty());
    // Read again from a fresh program: neither key in the names took effect.
    apptest::FreshProgram();
    INIIN();
    EXPECT_FALSE(DisplaySettings().LDInFeet);
    EXPECT_NE(DisplaySettings().KGRID, 7);
  }
}

// A program path longer than any fixed field: the settings file is named
// after it whole, beside the program, and read back from there.
TEST_F(SettingsFileTest, ALongProgramPathNamesItsSettingsFileWhole) {
  std::string deep = dir_.path();
  // At least 320 characters of folders above the program.
  for (int i = 0; deep.size() < 320; ++i) deep += "/program-folder-" + std::to_string(i);
  std::filesystem::create_directories(deep);
  const std::string program = deep + "/quillon";
  // The link leads to a real program, the running one, so the path names an executable.
  std::filesystem::create_symlink("/proc/self/exe", program);
  plat::SetProgramPathForTest(program);
  ResetCommandLineForTest();
  EXPECT_EQ(ProgramFileName(".INI"), program + ".INI");
  DisplaySettings().KGRID = 5;
  LASTDIR();
  EXPECT_TRUE(FileNotices().empty());
  EXPECT_TRUE(std::filesystem::exists(program + ".INI"));
  // Two entries only: the link and its settings file, with nothing left over from the write.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(deep), {}), 2) << "the link and its settings file";
  apptest::FreshProgram();
  INIIN();
  EXPECT_EQ(DisplaySettings().KGRID, 5);
}

}  // namespace

namespace {

// After a restart the suite's kind and layer come back but the model is the
// program's start model (a half-space): they are made to fit it, so that
// the pages passed as they open compute a suite without a word.
TEST_F(SettingsFileTest, RestoredSuiteSettingsFitTheStartModel) {
  struct Case {
    const char* file;
    int32_t kind, layer;
  } const cases[] = {
      {"ISuiteType=    1\nILayer=    2\n", 1, 1},
      {"ISuiteType=    2\nILayer=    2\n", 1, 1},
      {"ISuiteType=    3\nILayer=    5\n", 1, 1},
      {"ISuiteType=    0\nILayer=    3\n", 1, 1},
      {"ISuiteType=    4\nILayer=    3\n", 4, 3},
  };
  // Each case is a new run with three suite members; only kind 4 keeps its layer, and every other
  // kind and layer becomes 1 and 1.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    EndRun();
    BeginRun();
    apptest::Notices().clear();
    WriteSettings(std::string("NSuite=    3\n") + c.file);
    Start();
    // No notice and a valid suite: the pages passed at start-up computed it without a word.
    EXPECT_TRUE(apptest::Notices().empty()) << apptest::Notices().front();
    EXPECT_TRUE(SuiteResults().Snapshot.Valid);
    EXPECT_EQ(SuiteSettings().ISuiteType, c.kind);
    EXPECT_EQ(SuiteSettings().ILayer, c.layer);
  }
}

// Positions a settings file holds for a screen that is not there (edited,
// or left by a second monitor gone): the suite pages and the main window
// open wholly on the screen, and a position on it is kept as it was.
TEST_F(SettingsFileTest, RestoredPositionsOpenWhollyOnTheScreen) {
  // On the 1280 x 1024 screen a 640 x 512 window at 1250,1000 or 1500,100 would stick out past its
  // edges; at 100,80 it ends at 740,592, wholly on it, so that position is kept.
  struct Case {
    int32_t x, y;
    bool kept;   // the position is on the screen: kept as it was
  } const cases[] = {{3000, 2000, false}, {-5000, -5000, false}, {1250, 1000, false}, {1500, 100, false},
                     {100, 80, true}};
  const plat::Rect screen{0, 0, 1280, 1024};
  auto onScreen = [&](plat::Hwnd w, const char* what, const Case& c) {
    plat::Rect r;
    ASSERT_TRUE(plat::getWindowRect(w, r)) << what;
    // A rectangle equal to its part on the screen lies wholly on the screen.
    EXPECT_EQ(r.intersect(screen), r) << what << " at " << r.left << "," << r.top << " to " << r.right << ","
                                      << r.bottom;
    if (c.kept) {
      EXPECT_EQ((plat::Point{r.left, r.top}), (plat::Point{c.x, c.y})) << what;
    }
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
    EndRun();
    BeginRun();
    WriteSettings(Crlf("[Windows]\nDialog X=" + std::to_string(c.x) + "\nDialog Y=" + std::to_string(c.y) +
                       "\nWindow X=" + std::to_string(c.x) + "\nWindow Y=" + std::to_string(c.y) +
                       "\nWindow W=  640\nWindow H=  512\nWindow State=    1\n"));
    std::vector<std::string> pages;
    // Run once for each page as it opens during Start: its title noted, its place checked, then on
    // to the next page.
    auto page = [&] {
      const plat::Hwnd p = plat::getActiveWindow();
      pages.push_back(plat::getWindowText(p));
      onScreen(p, "the page", c);
      ClickField(kNext);
    };
    Steps({page, page, page, page});
    Start();
    EXPECT_EQ(pages, (std::vector<std::string>{"Model Suite Parameters", "Base Resistivity Model",
                                               "Suite Parameter Variation", "Curve Generation Abscissa"}));
    // The main window is held to the same rule as the pages.
    onScreen(Frame(), "the main window", c);
  }
}

}  // namespace
