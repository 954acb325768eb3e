// The Print road to a PDF file: one page drawn on the screen and through
// driver 10 on the built-in PDF printer; the PDF is checked by qpdf and
// pdfinfo, rendered by pdftoppm and compared with the screen's picture.
// A stand-in lp first on PATH takes the jobs of a CUPS queue.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>

#include "VOZUVar/Strings.h"
#include "platform/gdi/Png.h"
#include "platform/print/Capture.h"
#include "platform/print/Printer.h"
#include "platform/test/Test.h"
#include "tests/support/ChildProcess.h"
#include "tests/toolkit/core/windows/MainWindowFixture.h"
#include "tests/toolkit/graphics/ScreenWindow.h"
#include "toolkit/core/ErrorReporter.h"
#include "toolkit/core/EventStore.h"
#include "toolkit/graphics/Colour.h"
#include "toolkit/graphics/GraphicsArea.h"
#include "toolkit/graphics/GraphicsState.h"
#include "toolkit/graphics/Lines.h"
#include "toolkit/graphics/PrinterSettings.h"
#include "toolkit/graphics/ScreenDriver.h"
#include "toolkit/graphics/Shapes.h"
#include "toolkit/graphics/StrokeFont.h"
#include "toolkit/graphics/TextOutput.h"
#include "toolkit/hardcopy/HardcopyManager.h"
#include "toolkit/hardcopy/PlotFile.h"
#include "toolkit/hardcopy/PrintManagerDriver.h"

namespace hctest {
namespace {

namespace fs = std::filesystem;

// The drawable: the printable page of A4 landscape at 72 dpi, one pixel
// per point.
constexpr int kWidth = 697, kHeight = 451;

// A shape the engine hands to the drivers as a solid fill: the screen gets
// its solid code, the hardcopy the odd code bracketed by qualifiers 1 and -1.
void SolidShape(int32_t op) {
  DriverParamsRecord& p = DriverParams();
  for (int i = 1; i <= 4; ++i) {
    p.PixelX[static_cast<size_t>(i)] = static_cast<int32_t>(p.PointX[static_cast<size_t>(i)]);
    p.PixelY[static_cast<size_t>(i)] = static_cast<int32_t>(p.PointY[static_cast<size_t>(i)]);
  }
  // radii stay in page units
  p.PixelX[2] = static_cast<int32_t>(p.PointX[2]);
  p.PixelY[2] = static_cast<int32_t>(p.PointY[2]);
  YYGrScreenOp(op + 1);
  p.OpQualifier = 1;
  YYGrHardcopyOp(op);
  p.OpQualifier = -1;
  YYGrHardcopyOp(op);
}

// Centre and radii in user units to the operand slots in page units.
void Slots(float cx, float cy, float rx, float ry) {
  DriverParamsRecord& p = DriverParams();
  float px = 0, py = 0, ex = 0, ey = 0;
  YYUserToPage(cx, cy, px, py);
  YYUserToPage(cx + rx, cy + ry, ex, ey);
  p.PointX[1] = px;
  p.PointY[1] = py;
  p.PointX[2] = ex - px;
  p.PointY[2] = ey - py;
}

void Ellipse(float cx, float cy, float rx, float ry) {
  Slots(cx, cy, rx, ry);
  SolidShape(kOpEllipseFill);
}

void Pie(float cx, float cy, float r, float fromDegrees, float sweepDegrees) {
  Slots(cx, cy, r, r);
  DriverParamsRecord& p = DriverParams();
  const float a = fromDegrees * 3.14159265f / 180.0f, b = (fromDegrees + sweepDegrees) * 3.14159265f / 180.0f;
  p.PointX[3] = a;
  p.PointY[3] = b;
  p.PointX[4] = fromDegrees;
  p.PointY[4] = sweepDegrees;
  SolidShape(kOpSector);
}

void ShadedPolygon(std::vector<std::pair<float, float>> corners, std::vector<int32_t> colours) {
  DriverParamsRecord& p = DriverParams();
  p.PointListX.clear();
  p.PointListY.clear();
  for (size_t i = 0; i < corners.size(); ++i) {
    float px = 0, py = 0;
    YYUserToPage(corners[i].first, corners[i].second, px, py);
    p.PointListX.push_back(px);
    p.PointListY.push_back(py);
    p.ShadedColour[i] = colours[i];
  }
  p.ShadedVertexCount = static_cast<int32_t>(corners.size());
  const std::vector<float> x = p.PointListX, y = p.PointListY;
  const std::array<int32_t, 4> c{colours[0], colours[1], colours[2], colours[3]};
  YYGrScreenOp(kOpShadedPolygon);
  // The screen driver may have merged vertices: the hardcopy starts afresh.
  p.PointListX = x;
  p.PointListY = y;
  for (size_t i = 0; i < c.size(); ++i) p.ShadedColour[i] = c[i];
  p.ShadedVertexCount = static_cast<int32_t>(corners.size());
  YYGrHardcopyOp(kOpShadedPolygon);
}

// The page: a frame, solid, dashed and thick lines, a polyline, filled
// polygons, a shaded polygon, ellipses, pies and text in each face.
void DrawPage() {
  IGrArea(0.0f, 0.0f, 1.0f, 1.0f);
  IGrUnits(0, 0, 100, 64);
  IGrColourN(223);
  IGrMoveToPoint(1, 1);
  for (auto [x, y] : {std::pair{99.0f, 1.0f}, {99.0f, 63.0f}, {1.0f, 63.0f}, {1.0f, 1.0f}}) IGrLineToPoint(x, y);
  IGrColourN(31);
  YYLineStyleSet(2);
  IGrMoveToPoint(5, 58);
  IGrLineToPoint(60, 58);
  YYLineStyleSet(0);
  IGrLineThickness(3, 30);
  IGrColourN(95);
  IGrMoveToPoint(5, 54);
  IGrLineToPoint(60, 54);
  IGrLineThickness(1, 5);
  IGrColourN(159);
  const std::vector<float> px = {5, 15, 25, 35, 45, 55};
  const std::vector<float> py = {35, 48, 38, 50, 40, 46};
  YYPolyline(px, py, 6, 0);
  IGrFillStyle(4);
  IGrColourN(47);
  const std::vector<float> fx = {65, 95, 90, 70};
  const std::vector<float> fy = {40, 42, 58, 55};
  IGrPolygonByTriangles(fx, fy, 4);
  IGrColourN(191);
  IGrTriangle(5, 5, 25, 5, 15, 25);
  ShadedPolygon({{30, 5}, {50, 5}, {50, 25}, {30, 25}}, {0x0000FF, 0x00FF00, 0xFF0000, 0xFFFFFF});
  IGrColourN(111);
  Ellipse(62, 15, 8, 6);
  IGrColourN(63);
  Pie(85, 15, 9, 30, 120);
  IGrColourN(127);
  Pie(85, 15, 9, 200, 90);
  IGrFillStyle(0);
  IGrColourN(223);
  int32_t face = 101;
  float y = 30;
  for (const char* text : {"Courier 101", "Arial 102", "Times 103", "abgd 104"}) {
    WGrTextFont(face++, 0, 0.015f, 0.04f);
    IGrTextAttributes(0, 0.0f);
    IGrTextOut(65.0f, y, text);
    y -= 3.0f;
  }
  WGrTextFont(1, 0, 0.015f, 0.04f);
  IGrTextOut(65.0f, y, "Stroke");
  WGrTextFont(102, 0, 0.015f, 0.04f);
  IGrTextAttributes(0, 90.0f);
  IGrTextOut(97.0f, 30.0f, "Turned");
  IGrTextAttributes(0, 0.0f);
}

class PrintToPdfTest : public wmtest::ToolkitTest {
 protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    plat::setPrintersForTest(true, false);
    WindowsPrinterSettings() = WindowsPrinterSettingsRecord{};
    OpenScreenWindow(kWidth, kHeight, "Page");
    ErrorReportHooksRecord().messageBox = [](std::string_view text, std::string_view) {
      Reports().emplace_back(text);
      return 1;
    };
    YYERRMODE(4);
    Reports().clear();
  }
  void TearDown() override {
    ResetScreenDriver();
    ResetPrintManagerDriver();
    ToolkitTest::TearDown();
    plat::resetPrinters();
    WindowsPrinterSettings() = WindowsPrinterSettingsRecord{};
  }
  static std::vector<std::string>& Reports() {
    static std::vector<std::string> r;
    return r;
  }
  // A print queue "office", selected, whose lp is a shell script of
  // `lpScript` found first on the PATH for the rest of the test.
  void UseStandInQueue(const std::string& lpScript) {
    WriteStandInLp(lpScript);
    path_.emplace("PATH", (StandInBin() + ":" + std::string(std::getenv("PATH"))).c_str());
    plat::PrinterInfo queue;
    queue.name = "office";
    plat::addPrinterForTest(queue);
    WindowsPrinterSettings().Device = "office";
    WindowsPrinterSettings().Driver = "CUPS";
    WindowsPrinterSettings().Port = "lp";
  }
  // The stand-in lp made anew, a shell script of `lpScript`.
  static void WriteStandInLp(const std::string& lpScript) {
    fs::create_directories(StandInBin());
    std::ofstream(StandInBin() + "/lp") << "#!/bin/sh\n" << lpScript;
    ::chmod((StandInBin() + "/lp").c_str(), 0755);
  }
  static std::string StandInBin() { return fs::current_path().string() + "/bin"; }
  std::optional<testsupport::EnvOverride> path_;
  // The Print command's road, drawing the page, to the selected printer.
  static void Print(std::optional<std::string_view> title = std::nullopt, const std::function<void()>& draw = DrawPage) {
    YYHardcopySelect(kOpInit, 10);
    YYGrStateInit("HP");
    YYHardcopyStartStop(" ", title);
    draw();
    YYHardcopyStartStop("S");
    YYGrStateInit(" ");
  }
  static std::string Run(const std::vector<std::string>& argv, int expected = 0) {
    std::string out;
    EXPECT_EQ(plat::print::runCapture(argv, out, 60), expected) << argv[0] << ": " << out;
    return out;
  }
};

// Grey level of a block of a picture.
double BlockGrey(const plat::Surface& s, int x0, int y0, int block) {
  double sum = 0;
  for (int y = y0; y < y0 + block; ++y)
    for (int x = x0; x < x0 + block; ++x) {
      const uint32_t p = s.pixels[static_cast<size_t>(y) * static_cast<size_t>(s.width) + static_cast<size_t>(x)];
      sum += ((p >> 16) & 0xFF) * 0.3 + ((p >> 8) & 0xFF) * 0.59 + (p & 0xFF) * 0.11;
    }
  return sum / (block * block);
}

TEST_F(PrintToPdfTest, APageToThePdfPrinterLooksAsOnTheScreen) {
  DrawPage();
  plat::Surface screen;
  ASSERT_TRUE(plat::test::windowPicture(Client(), false, screen));
  ASSERT_EQ(screen.width, kWidth);
  ASSERT_EQ(screen.height, kHeight);

  Print();
  EXPECT_TRUE(Reports().empty()) << Reports().front();
  const std::string pdf = "quillon-print-1.pdf";
  ASSERT_TRUE(fs::exists(pdf)) << "the first free automatic name";
  Run({"qpdf", "--check", pdf});
  const std::string info = Run({"pdfinfo", pdf});
  EXPECT_NE(info.find("Pages:           1\n"), std::string::npos) << info;
  EXPECT_NE(info.find("Page size:       841.89 x 595.276 pts (A4)"), std::string::npos) << info;
  EXPECT_NE(info.find("Title:           Plovane graphic"), std::string::npos) << info;
  const std::string fonts = Run({"pdffonts", pdf});
  for (const char* face : {"LiberationMono", "LiberationSans", "LiberationSerif", "StandardSymbolsPS"})
    EXPECT_NE(fonts.find(face), std::string::npos) << face << "\n" << fonts;

  // At 72 dpi a point is a pixel: the page lies an inch inside the sheet.
  Run({"pdftoppm", "-r", "72", "-png", "-singlefile", pdf, "page"});
  plat::Surface sheet;
  ASSERT_TRUE(plat::readPng("page.png", sheet));
  ASSERT_EQ(sheet.width, 842);
  ASSERT_GE(sheet.height, 595);  // 595.28 points rounded up
  plat::Surface printed;
  printed.width = kWidth;
  printed.height = kHeight;
  printed.pixels.resize(static_cast<size_t>(kWidth) * kHeight);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      printed.pixels[static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)] =
          sheet.pixels[static_cast<size_t>(y + 72) * static_cast<size_t>(sheet.width) + static_cast<size_t>(x + 72)];
  // The margin is paper.
  EXPECT_GT(BlockGrey(sheet, 10, 10, 40), 250.0);
  // Compared in blocks of 8 x 8 pixels: the PDF's smoothed edges and its
  // fonts' own hinting differ from the screen's pixels, the page does not.
  constexpr int kBlock = 8;
  int blocks = 0, differ = 0;
  for (int y = 0; y + kBlock <= kHeight; y += kBlock)
    for (int x = 0; x + kBlock <= kWidth; x += kBlock) {
      ++blocks;
      if (std::fabs(BlockGrey(screen, x, y, kBlock) - BlockGrey(printed, x, y, kBlock)) > 48.0) ++differ;
    }
  if (const char* keep = std::getenv("QUILLON_KEEP_PICTURES")) {
    plat::writePng(screen, std::string(keep) + "/screen.png");
    plat::writePng(printed, std::string(keep) + "/printed.png");
  }
  EXPECT_LT(differ, blocks / 50) << differ << " of " << blocks << " blocks differ";
}

TEST_F(PrintToPdfTest, ACupsQueueGetsOneFinishedPdfWithTitleAndCopies) {
  const std::string log = fs::current_path().string() + "/lp.log";
  const std::string kept = fs::current_path().string() + "/spooled.pdf";
  UseStandInQueue(std::string("for a in \"$@\"; do printf '%s\\n' \"$a\" >> '") + log +
                  "'; done\n"
                  "eval last=\\${$#}\n"
                  "cp \"$last\" '" +
                  kept + "'\n");

  YYHardcopySelect(kOpInit, 10);
  YYGrStateInit("HP");
  YYHardcopySetOption(OptCopies, 2);
  YYHardcopyStartStop(" ", "Suite 3; rm -rf \"$HOME\" `x`");
  DrawPage();
  YYHardcopyStartStop("S");
  YYGrStateInit(" ");
  EXPECT_TRUE(Reports().empty()) << Reports().front();
  std::istringstream lines(testsupport::ReadFile(log));
  std::vector<std::string> words;
  for (std::string w; std::getline(lines, w);) words.push_back(w);
  ASSERT_EQ(words.size(), 8u) << testsupport::ReadFile(log);
  EXPECT_EQ(words[0], "-d");
  EXPECT_EQ(words[1], "office");
  EXPECT_EQ(words[2], "-n");
  EXPECT_EQ(words[3], "2");
  EXPECT_EQ(words[4], "-t");
  EXPECT_EQ(words[5], "Suite 3; rm -rf \"$HOME\" `x`") << "one word, never a shell command";
  EXPECT_EQ(words[6], "--");
  EXPECT_FALSE(fs::exists(words[7])) << "the spooled file is removed";
  Run({"qpdf", "--check", kept});
  EXPECT_NE(Run({"pdfinfo", kept}).find("Pages:           1\n"), std::string::npos);

  // A queue that refuses the page is told so, with lp's status and words:
  // the print is not a success, and no file is said to have failed.
  WriteStandInLp("echo 'lp: Forbidden' >&2\nexit 1\n");
  Reports().clear();
  LastHardcopyPrinter().clear();
  static std::vector<std::string> notices;
  notices.clear();
  ErrorReportHooksRecord().fileNotice = [](std::string_view text, std::string_view caption) {
    notices.push_back(std::string(caption) + ": " + std::string(text));
  };
  Print();
  ErrorReportHooksRecord().fileNotice = nullptr;
  EXPECT_TRUE(Reports().empty()) << Reports().front();
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0], "Not Printed: The printer office refused the page:\rlp ended with status 1:\rlp: Forbidden");
  EXPECT_TRUE(LastHardcopyPrinter().empty());
}

// On a desktop the page is handed to the queue's lp and the print returns
// at once: the window's timer looks at lp, and its outcome is told when lp
// ends (the application first, then the box), once.
std::vector<std::string>& Told() {
  static std::vector<std::string> told;
  return told;
}

// What the application is told, as the test keeps it.
void KeepNews(const QueuePrint& print, PrintQueueNews news) {
  Told().push_back(print.queue + (print.named ? " (print " + std::to_string(print.number) + ")" : std::string()) +
                   (news == PrintQueueNews::kTaken        ? " took it"
                    : news == PrintQueueNews::kNotPrinted ? " did not"
                                                          : " still has it"));
}

// The boxes kept with what the application is told, as they come.
void KeepBoxes() {
  ErrorReportHooksRecord().fileNotice = [](std::string_view text, std::string_view caption) {
    Told().push_back(std::string(caption) + ": " + std::string(text));
  };
}

// The watch's timer looked at as the event loop looks at it, until `count`
// things are told or (a fault) far longer than lp's time has passed.
bool ToldWithin(size_t count) {
  return testsupport::PollUntil([&] {
    plat::test::advance(100);
    plat::test::pump();
    return Told().size() >= count;
  }, std::chrono::seconds(60));
}

TEST_F(PrintToPdfTest, AWatchedQueuesOutcomeIsToldWhenLpEnds) {
  const std::string go = fs::current_path().string() + "/go";
  UseStandInQueue(testsupport::ShellWaitingFor(go) + "echo 'lp: Forbidden' >&2\nexit 1\n");
  plat::setQueueJobsWatchableForTest(1);
  Told().clear();
  KeepBoxes();
  YYPrintQueueNotice(KeepNews);
  PrintQueueWatched().clear();

  Print();
  EXPECT_EQ(PrintQueueWatched(), "office");
  EXPECT_TRUE(Told().empty()) << "lp still waits: nothing to tell";
  EXPECT_EQ(plat::queueJobsRunning(), 1u);
  std::ofstream(go) << "go";
  const bool told = ToldWithin(1);
  for (int i = 0; i < 5; ++i) {
    plat::test::advance(100);
    plat::test::pump();
  }
  ErrorReportHooksRecord().fileNotice = nullptr;
  YYPrintQueueNotice(nullptr);
  ASSERT_TRUE(told) << "lp ended and its end was never told";
  EXPECT_EQ(Told(), (std::vector<std::string>{"office did not",
                                              "Not Printed: The printer office refused the page:\r"
                                              "lp ended with status 1:\rlp: Forbidden"}));
  EXPECT_EQ(plat::queueJobsRunning(), 0u);
  EXPECT_TRUE(Reports().empty()) << Reports().front();
}

// lp that has not ended within its time (a second here) is told as not
// answering, and where its job is watched (on a desktop) its end is told
// when it comes: the page taken, or refused after all. A print that waited
// for lp's time (a headless run) tells the no-answer alike and nothing at
// a moment of lp's choosing after it. An application's timer calls under
// the watch's timer id neither stop the watch nor start one.
TEST_F(PrintToPdfTest, AJobToldAsNotAnsweringIsToldAgainWhenLpEnds) {
  const std::string noAnswer =
      "Printer Not Answering: The printer office did not answer within 1 s:\rlp still has the page and may yet print it.";
  struct Case {
    const char* name;
    int watched;
    const char* lpEnds;
    std::vector<std::string> told;
  } cases[] = {
      {"watched, taken later", 1, "exit 0\n", {"office still has it", noAnswer, "office took it"}},
      {"watched, refused later", 1, "echo 'lp: Forbidden' >&2\nexit 1\n",
       {"office still has it", noAnswer, "office did not",
        "Not Printed: The printer office refused the page:\rlp ended with status 1:\rlp: Forbidden"}},
      {"waited for, refused later", 0, "echo $$ > lp.pid\nexit 3\n", {"office still has it", noAnswer}},
  };
  testsupport::EnvOverride seconds("QUILLON_TEST_QUEUE_SECONDS", "1");
  KeepBoxes();
  YYPrintQueueNotice(KeepNews);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string go = fs::current_path().string() + "/go";
    fs::remove(go);
    fs::remove("lp.pid");
    UseStandInQueue(testsupport::ShellWaitingFor(go) + c.lpEnds);
    plat::setQueueJobsWatchableForTest(c.watched);
    Told().clear();
    Print();
    // An application's timer of that id, set and stopped, is refused: the
    // watch goes on.
    Reports().clear();
    YYTimerSet(100, static_cast<int32_t>(kQueueWatchTimer), 0);
    YYTimerSet(0, static_cast<int32_t>(kQueueWatchTimer), 0);
    ASSERT_EQ(Reports().size(), 2u);
    EXPECT_NE(Reports()[1].find("YYTimerSet"), std::string::npos) << Reports()[1];
    EXPECT_NE(Reports()[1].find("Timer identifier reserved by the toolkit"), std::string::npos) << Reports()[1];
    Reports().clear();
    EXPECT_TRUE(ToldWithin(2)) << "lp's time ran out and nothing was told";
    EXPECT_EQ(Told(), std::vector<std::string>(c.told.begin(), c.told.begin() + 2));
    std::ofstream(go) << "go";
    if (c.watched == 0) {
      std::string lp;
      ASSERT_TRUE(testsupport::PollUntil([&] {
        return !(lp = testsupport::ReadFile("lp.pid")).empty() && testsupport::ProcessGone(std::stoi(lp));
      }, std::chrono::seconds(60))) << "lp did not end";
      for (int i = 0; i < 5; ++i) {
        plat::test::advance(100);
        plat::test::pump();
      }
      EXPECT_EQ(Told(), c.told) << "told at a moment of lp's choosing";
      const std::vector<plat::QueueOutcome> later = plat::takeQueueOutcomes(0);
      ASSERT_EQ(later.size(), 1u);
      EXPECT_EQ(later[0].kind, plat::QueueOutcome::kRefused) << "the platform keeps lp's end";
      continue;
    }
    EXPECT_TRUE(ToldWithin(c.told.size())) << "lp ended after its time and its end was never told";
    EXPECT_EQ(Told(), c.told);
    EXPECT_EQ(plat::queueJobsRunning(), 0u);
  }
  ErrorReportHooksRecord().fileNotice = nullptr;
  YYPrintQueueNotice(nullptr);
  EXPECT_TRUE(Reports().empty()) << Reports().front();
}

// Two prints out at once (the first past its time, the second handed to lp
// meanwhile): from then on each is named by its number, by the application
// and in the boxes, so that the first's end does not read as the second's;
// a print alone again is not numbered. A headless run, which waits for lp,
// names them alike.
TEST_F(PrintToPdfTest, PrintsOutAtOnceAreToldByTheirNumbers) {
  const std::string go = fs::current_path().string() + "/go";
  // The n-th lp takes the page once "go<n>" is there; the second refuses it.
  UseStandInQueue("n=1; while [ -e started$n ]; do n=$((n+1)); done; touch started$n\n"
                  "while [ ! -e '" + go + "'$n ] && kill -0 " + std::to_string(::getpid()) +
                  " 2>/dev/null; do sleep 0.05; done\n"
                  "[ $n = 2 ] && { echo 'lp: Forbidden' >&2; exit 1; }\nexit 0\n");
  KeepBoxes();
  YYPrintQueueNotice(KeepNews);
  auto seconds = std::make_optional<testsupport::EnvOverride>("QUILLON_TEST_QUEUE_SECONDS", "1");
  const std::string noAnswer =
      "Printer Not Answering: The printer office did not answer within 1 s:\rlp still has the page and may yet print it.";

  plat::setQueueJobsWatchableForTest(1);
  Told().clear();
  Print();
  const int first = LastQueuePrint().number;
  ASSERT_TRUE(ToldWithin(2));
  EXPECT_EQ(Told(), (std::vector<std::string>{"office still has it", noAnswer})) << "alone, it is not numbered";
  seconds.emplace("QUILLON_TEST_QUEUE_SECONDS", "60");
  Print();
  const QueuePrint second = LastQueuePrint();
  EXPECT_EQ(second.number, first + 1);
  EXPECT_TRUE(second.named);
  std::ofstream(go + "1") << "go";
  ASSERT_TRUE(ToldWithin(3));
  std::ofstream(go + "2") << "go";
  ASSERT_TRUE(ToldWithin(5));
  std::ofstream(go + "3") << "go";
  Print();
  EXPECT_FALSE(LastQueuePrint().named) << "a print alone again";
  ASSERT_TRUE(ToldWithin(6));
  const std::string n1 = std::to_string(first), n2 = std::to_string(first + 1);
  EXPECT_EQ(Told(), (std::vector<std::string>{"office still has it", noAnswer, "office (print " + n1 + ") took it",
                                              "office (print " + n2 + ") did not",
                                              "Not Printed: The printer office refused print " + n2 +
                                                  ":\rlp ended with status 1:\rlp: Forbidden",
                                              "office took it"}));

  // Headless: the first waited for past its time, the second refused
  // within its own.
  for (const char* f : {"started1", "started2", "started3", "go1", "go2", "go3"}) fs::remove(f);
  plat::setQueueJobsWatchableForTest(0);
  seconds.emplace("QUILLON_TEST_QUEUE_SECONDS", "1");
  Told().clear();
  Print();
  const int third = LastQueuePrint().number;
  std::ofstream(go + "2") << "go";
  seconds.emplace("QUILLON_TEST_QUEUE_SECONDS", "60");
  Print();
  const std::string n4 = std::to_string(third + 1);
  EXPECT_EQ(Told(), (std::vector<std::string>{"office still has it", noAnswer,
                                              "Not Printed: The printer office refused print " + n4 +
                                                  ":\rlp ended with status 1:\rlp: Forbidden"}));
  std::ofstream(go + "1") << "go";
  ErrorReportHooksRecord().fileNotice = nullptr;
  YYPrintQueueNotice(nullptr);
  EXPECT_TRUE(Reports().empty()) << Reports().front();
}

// A box names the print by its number where it is named, else "the page".
TEST(PrintQueueBoxes, NameThePrintByItsNumberWhereItIsNamed) {
  using Q = plat::QueueOutcome;
  struct Case {
    Q::Kind kind;
    bool named;
    const char* text;
  } cases[] = {
      {Q::kRefused, false, "The printer office refused the page:\rlp ended with status 1:\rlp: Forbidden"},
      {Q::kRefused, true, "The printer office refused print 3:\rlp ended with status 1:\rlp: Forbidden"},
      {Q::kNotStarted, false,
       "The page could not be handed to the printer office:\rlp could not be started: No such file or directory"},
      {Q::kNotStarted, true,
       "Print 3 could not be handed to the printer office:\rlp could not be started: No such file or directory"},
      {Q::kNoAnswer, true, "The printer office did not answer within 120 s:\rlp still has print 3 and may yet print it."},
  };
  for (const Case& c : cases) {
    Q o;
    o.kind = c.kind;
    o.queue = "office";
    o.status = 1;
    o.words = "lp: Forbidden";
    o.error = ENOENT;
    o.seconds = 120;
    o.print = 3;
    EXPECT_EQ(PrintQueueBoxOf(o, c.named).text, c.text);
  }
}

// A caption may hold any byte (the settings file keeps what it is given).
// In a face without glyphs for control characters (the sans-serif one) the
// screen shows them as nothing that takes no room: printed, they are nothing
// too (no empty box of a missing glyph), so the sheet is the sheet of the
// caption without them.
TEST_F(PrintToPdfTest, ControlCharactersInACaptionPrintAsOnTheScreen) {
  const std::string_view captions[] = {std::string_view("Depth\x03\x1b\x01(m)\x00!", 13), "Depth(m)!"};
  std::vector<plat::Surface> sheets;
  for (std::string_view caption : captions) {
    Print(std::nullopt, [&] {
      IGrArea(0.0f, 0.0f, 1.0f, 1.0f);
      IGrUnits(0, 0, 100, 64);
      IGrColourN(223);
      WGrTextFont(102, 0, 0.03f, 0.08f);
      IGrTextOut(10.0f, 30.0f, caption);
    });
    EXPECT_TRUE(Reports().empty()) << Reports().front();
    const std::string pdf = "quillon-print-" + std::to_string(sheets.size() + 1) + ".pdf";
    Run({"qpdf", "--check", pdf});
    Run({"pdftoppm", "-r", "72", "-png", "-singlefile", pdf, "sheet"});
    sheets.emplace_back();
    ASSERT_TRUE(plat::readPng("sheet.png", sheets.back()));
  }
  ASSERT_EQ(sheets[0].width, sheets[1].width);
  ASSERT_EQ(sheets[0].height, sheets[1].height);
  size_t differ = 0, ink = 0;
  for (size_t i = 0; i < sheets[0].pixels.size(); ++i) {
    differ += sheets[0].pixels[i] != sheets[1].pixels[i];
    ink += (sheets[1].pixels[i] & 0xFFFFFF) != 0xFFFFFF;
  }
  EXPECT_GT(ink, 100u) << "the captions are printed";
  EXPECT_EQ(differ, 0u);
}

}  // namespace
}  // namespace hctest
