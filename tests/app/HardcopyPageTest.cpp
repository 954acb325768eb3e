// The program's own page, a computed suite with its labels, drawn as the
// Print command draws it through every hardcopy driver; each file is read
// back by its format's independent readers and, where they render it,
// drawn as a picture.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <utility>

#include "VOZUVar/Plotxy.h"
#include "platform/print/Printer.h"
#include "platform/gdi/Png.h"
#include "tests/app/AppFixture.h"
#include "tests/app/KeptPicture.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/PrintThroughDriver.h"
#include "tests/toolkit/vectordrivers/VectorFixture.h"
#include "toolkit/graphics/PrinterSettings.h"
#include "toolkit/hardcopy/HardcopyManager.h"
#include "toolkit/hardcopy/HardcopyOptions.h"
#include "toolkit/hardcopy/RasterPrinter.h"
#include "toolkit/core/ErrorReporter.h"

namespace {

using apptest::AppTest;

// What a command writes on its standard output.
std::string Output(const std::string& command) { return testsupport::RunShell(command).output; }

// Which picture of the computed page is held to a golden: the readers'
// pictures are the same from run to run. None for HP-GL/2 (hp2xx sizes
// the picture by polygon-mode vertices taken unscaled, so it draws the
// page small in a corner), CGM (no renderer; its elements are decoded),
// BMP and PCX (their pictures must equal the PNG's, which has a golden).
enum class Picture { kGolden, kNone, kAsPng };

struct DriverCase {
  testsupport::PageDriver driver;
  const char* format;
  const char* name;
  Picture picture = Picture::kGolden;
  int32_t printerModel = 0;  // the raster printer's model, 0: as configured
};

const std::vector<DriverCase>& Drivers() {
  static const std::vector<DriverCase> d = {
      {{1}, "hpgl", "page.plt"},
      {{12}, "hpgl", "page2.plt", Picture::kNone},
      {{2}, "ps", "page.ps"},
      {{2, OptEps, 1}, "eps", "page.eps"},
      {{3}, "svg", "page.svg"},
      {{8}, "dxf", "page.dxf"},
      {{9}, "cgm", "page.cgm", Picture::kNone},
      {{10}, "pdf", "page.pdf"},
      {{11, OptMetafileType, 1}, "wmf", "page.wmf"},
      {{11, OptMetafileType, 2}, "emf", "page.emf"},
      {{6, OptImageFormat, 3}, "png", "page.png"},
      {{6, OptImageFormat, 1}, "bmp", "page.bmp", Picture::kAsPng},
      {{6, OptImageFormat, 0}, "pcx", "page.pcx", Picture::kAsPng},
      // The raster printer as a 24-pin dot-matrix printer and as a PCL
      // laser printer: their streams read by the tests' own decoders.
      {{4}, "escp", "page.dmp", Picture::kGolden, 17},
      {{4}, "pcl", "page.pcl", Picture::kGolden, 28},
  };
  return d;
}

class HardcopyPage : public AppTest {
 protected:
  void TearDown() override {
    plat::setFilePrinterPath("");
    ResetPrinterConfiguration();
    WindowsPrinterSettings() = WindowsPrinterSettingsRecord{};
    AppTest::TearDown();
  }
  // The page drawn as the Print command draws it, through `d` into its
  // file in the scratch directory; the file's path.
  std::string PrintThrough(const DriverCase& d) {
    const std::string path = dir_ / d.name;
    if (d.printerModel != 0) YYRasterPrinterModel(d.printerModel);
    testsupport::PrintPageThrough(d.driver, path);
    return path;
  }
  // Every driver's file taken by its readers; with `goldens`, each picture
  // compared with its golden. The pictures are kept for a look when
  // QUILLON_KEEP_PLOTS names a directory.
  void EveryDriver(const std::string& page, bool goldens) {
    for (const DriverCase& d : Drivers()) {
      SCOPED_TRACE(d.name);
      const std::string path = PrintThrough(d);
      ASSERT_TRUE(Exists(d.name));
      // A PNG file is its own picture.
      const std::string png = std::string_view(d.format) == "png" ? path : path + ".png";
      EXPECT_EQ(vdtest::ReadersVerdict(d.format, path, png), "");
      if (d.picture == Picture::kAsPng) {
        plat::Surface mine, pngFile;
        ASSERT_TRUE(vdtest::ReadAnyPng(dir_ / "page.png", pngFile));
        ASSERT_TRUE(vdtest::ReadAnyPng(png, mine));
        EXPECT_TRUE(mine.width == pngFile.width && mine.height == pngFile.height && mine.pixels == pngFile.pixels);
      } else if (d.picture == Picture::kGolden && goldens) {
        vdtest::ExpectRenderedGolden(png, "app/hardcopy_" + page + "_" + d.name + ".png");
      }
      if (const char* keep = std::getenv("QUILLON_KEEP_PLOTS"))
        vdtest::RunCommand("cp " + png + " " + std::string(keep) + "/" + page + "-" + d.name + ".png; cp " + path + " " +
                           std::string(keep) + "/" + page + "-" + d.name + " 2>/dev/null");
    }
  }
};

TEST_F(HardcopyPage, TheComputedPageThroughEveryDriver) {
  Start();
  // An eight-pen plotter: the page's colours each keep a pen of their own.
  PrinterConfiguration().PlotterModel = 7;
  ASSERT_TRUE(SuiteResults().Snapshot.Valid);
  ASSERT_TRUE(Checked(40019));  // the labels are on
  EveryDriver("suite", true);
  // The curves' colours stay apart on the plotter and in the drawing.
  std::set<std::string> pens;
  for (const std::string& l : vdtest::Lines(File("page.plt")))
    if (l.rfind("PU;SP", 0) == 0 && l.rfind("PU;SP0 ;", 0) != 0) pens.insert(l);
  std::string used;
  for (const std::string& p : pens) used += p + " ";
  EXPECT_GE(pens.size(), 4u) << used;
}

TEST_F(HardcopyPage, TheFieldDisplayThroughEveryDriver) {
  static constexpr int32_t kFieldDisplay = 1067;
  static constexpr int32_t kEx = 1006;
  Steps({Press(kEx), Press(kFieldDisplay), Press(kNext), Press(kNext), Press(kNext), Press(kNext)});
  Start();
  ASSERT_TRUE(SuiteResults().Snapshot.Valid);
  ASSERT_EQ(SuiteResults().Snapshot.IDisplay, 3);
  EveryDriver("field", false);
}

// A DEL (0x7F) in a caption, which the settings file keeps as it is given,
// is treated as the other control characters are: on the screen it shows
// nothing (a face would draw its missing-glyph box), the PDF (read back by
// pdftotext) and the SVG (read back by xmllint) hold the caption without
// it, and no driver writes it into a text. The page with a DEL is the page
// with another control character in its place, pixel for pixel and text
// for text; every file is taken by its readers.
TEST_F(HardcopyPage, ADeleteInACaptionIsAControlCharacterOnTheScreenAndInEveryFile) {
  struct Page {
    plat::Surface screen;
    std::string pdf, svg;  // the texts their readers find
  };
  const auto run = [&](const std::string& caption) {
    if (started_) EndRun();
    SetUp();
    testsupport::WriteFile(dir_ / "quillon.INI", "CTIMES=" + caption + "\r\n");
    Start();
    EXPECT_EQ(TrimTrailingBlanks(AxisCaptionTable().CTIMES), caption);
    Page page{Picture(), {}, {}};
    for (const DriverCase& d : Drivers()) {
      SCOPED_TRACE(d.name);
      const std::string path = PrintThrough(d);
      EXPECT_EQ(vdtest::ReadersVerdict(d.format, path), "");
      const std::string_view f = d.format;
      if (f == "hpgl" || f == "ps" || f == "eps" || f == "svg" || f == "dxf") {
        EXPECT_EQ(File(d.name).find('\x7f'), std::string::npos);
      }
    }
    for (char c : Output("pdftotext " + (dir_ / "page.pdf") + " -"))
      if (c != ' ' && c != '\n') page.pdf += c;
    // Each character of a caption is a text element of its own.
    for (char c : Output("xmllint --xpath \"//*[local-name()='text']/text()\" " + (dir_ / "page.svg")))
      if (c != '\n') page.svg += c;
    return page;
  };
  const Page control = run("Time\x03(Sec)");
  const Page del = run("Time\x7f(Sec)");
  EXPECT_TRUE(del.screen.width == control.screen.width && del.screen.pixels == control.screen.pixels)
      << "the DEL shows on the screen";
  for (const Page* p : {&control, &del}) {
    EXPECT_NE(p->pdf.find("Time(Sec)"), std::string::npos) << p->pdf;
    EXPECT_NE(p->svg.find("Time(Sec)"), std::string::npos) << p->svg;
  }
  EXPECT_EQ(del.pdf, control.pdf);
  EXPECT_EQ(del.svg, control.svg);
}


// The Print command as a user gives it, on a suite computed on one window,
// then again after the window was dragged to another size (labels where
// the suite placed them): the two PDF pages, rendered at 150 dpi by
// pdftoppm, are the same pixel for pixel, from 1024 x 768 and from
// 400 x 320, whichever of the two the suite was computed on.
TEST_F(HardcopyPage, ThePrintedPageIsTheSameFromAWindowOfAnySize) {
  if (testsupport::RunShell("command -v pdftoppm").code() != 0) GTEST_SKIP() << "needs pdftoppm (poppler-utils)";
  const plat::Size large{1024, 768}, small{400, 320};
  // Printed as the Print command prints (to the file printer's PDF file),
  // rendered as the picture `name`.png.
  auto print = [&](const std::string& name) {
    const std::string pdf = dir_ / "page.pdf";
    std::filesystem::remove(pdf);
    plat::setFilePrinterPath(pdf);
    plat::test::answerPageSetup({true, 2, 0, false, {}});
    Menu(40023);
    plat::setFilePrinterPath("");
    EXPECT_EQ(testsupport::RunShell("pdftoppm -r 150 -png -singlefile '" + pdf + "' '" + (dir_ / name) + "'").code(), 0);
    plat::Surface page;
    EXPECT_TRUE(plat::readPng(dir_ / (name + ".png"), page)) << name;
    return page;
  };
  for (const auto& [computedOn, then] : {std::pair{large, small}, std::pair{small, large}}) {
    const std::string on = std::to_string(computedOn.cx) + "x" + std::to_string(computedOn.cy);
    SCOPED_TRACE("computed on " + on);
    if (started_) EndRun();
    SetUp();
    Start();
    plat::test::dragFrameSize(Frame(), computedOn);
    Drain();
    // A new suite, computed on this window (Model Suite, the pages as they open).
    DefaultSuitePages();
    Menu(40014);
    ASSERT_TRUE(StepsDone());
    ASSERT_TRUE(SuiteResults().Snapshot.Valid);
    const plat::Surface first = print("first");
    plat::test::dragFrameSize(Frame(), then);
    Drain();
    plat::Rect r;
    plat::getWindowRect(Frame(), r);
    ASSERT_EQ(r.width(), then.cx);
    ASSERT_EQ(r.height(), then.cy);
    const plat::Surface second = print("second");
    ASSERT_TRUE(first.width == second.width && first.height == second.height && first.width > 0);
    int differ = 0;
    for (int y = 0; y < first.height; ++y)
      for (int x = 0; x < first.width; ++x) differ += first.at(x, y) != second.at(x, y);
    EXPECT_EQ(differ, 0) << apptest::KeepPicture(first, "printed-from-" + on) << "; "
                         << apptest::KeepPicture(second, "printed-after-resize-from-" + on);
  }
}

}  // namespace
