// Every text of the page keeps its ink at least a pixel clear of every
// other text's ink, whatever their colours, descenders counted: on tall
// windows the turned captions beside the axes' numbers are drawn in a font
// as wide across as the window is high, and still stand clear of the
// numbers' widest.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "tests/app/AppFixture.h"
#include "tests/app/KeptPicture.h"
#include "tests/app/PageInk.h"

namespace {

using apptest::AppTest;
using apptest::DrawnText;

class PageTextApart : public AppTest {
 protected:
  // The suites a user computes first, as the suite pages are passed.
  struct Suite {
    const char* name;
    std::vector<std::function<void()>> pages;
  };
  static std::vector<Suite> Suites() {
    return {
        {"first-start", {}},
        {"200-members", {MemberCount("200"), Press(kNext), Press(kNext), Press(kNext)}},
        {"250-members", {MemberCount("250"), Press(kNext), Press(kNext), Press(kNext)}},
        {"Ex-display-3", {ComponentAndDisplay(1006, 1067), Press(kNext), Press(kNext), Press(kNext)}},
        {"Hz-display-6", {ComponentAndDisplay(1008, 1070), Press(kNext), Press(kNext), Press(kNext)}},
    };
  }
  // A fresh start that computes the suite, on a window w x h (outer).
  void StartOn(const Suite& s, int w, int h) {
    BeginRun();
    for (const std::function<void()>& step : s.pages) Steps({step});
    StartWithOuterWindow(w, h);
    ASSERT_TRUE(SuiteResults().Snapshot.Valid);
  }
  // The page as a repaint draws it: no two texts meet, each one's ink
  // shows, and every caption and the title are on the window.
  void ExpectApart(const std::string& what) {
    SCOPED_TRACE(what);
    plat::Surface page;
    const std::vector<DrawnText> texts = apptest::PageTexts(Client(), page);
    const ::testing::TestResult& result = *::testing::UnitTest::GetInstance()->current_test_info()->result();
    const int parts = result.total_part_count();
    apptest::ExpectTextsApart(texts, page);
    apptest::ExpectEveryTextsInkShows(texts, page);
    std::vector<const DrawnText*> all;
    for (const DrawnText& t : texts) all.push_back(&t);
    apptest::ExpectEveryCaptionDrawn(all, &page);
    if (result.total_part_count() > parts)
      std::printf("%s: %s\n", what.c_str(), apptest::KeepPicture(page, what).c_str());
  }
};

// Tall windows (their outer sizes), on the first start: the value axis's
// turned caption ("Apparent Resistivity", its "p" reaching towards the
// numbers) beside the wide numbers "0.01" and "1000", and the depth caption
// beside the model graph's numbers.
TEST_F(PageTextApart, TurnedCaptionsStandClearOfTheNumbersOnTallWindows) {
  struct Window {
    int w, h;
  };
  for (const Window& v : {Window{528, 1024}, Window{400, 704}, Window{400, 1024}, Window{528, 800}, Window{608, 1024},
                          Window{1024, 768}}) {
    StartOn(Suites()[0], v.w, v.h);
    ExpectApart("first-start-" + std::to_string(v.w) + "x" + std::to_string(v.h));
    EndRun();
  }
}

// The same on the other suites a user computes first, on the tallest
// window that is still narrow.
TEST_F(PageTextApart, EverySuitesCaptionsStandClearOnATallWindow) {
  for (const Suite& s : Suites()) {
    if (s.pages.empty()) continue;  // (the first start's, above)
    StartOn(s, 400, 1024);
    ExpectApart(std::string(s.name) + "-400x1024");
    EndRun();
  }
}

// Windows of a grid 16 pixels apart from the least the README names to
// the whole screen (every one with QUILLON_EVERY_WINDOW set; else rows of
// heights at the narrowest widths, where the turned captions' cells are
// widest against the page, and a row of widths at the tallest height), by
// the suites a user computes first, each page as it is left after the
// window was given its size. The labels are left out: where they stand is
// their own rule's.
TEST_F(PageTextApart, WindowsFromTheLeastToTheWholeScreenKeepTheirTextsApart) {
  const bool every = std::getenv("QUILLON_EVERY_WINDOW") != nullptr;
#ifdef __SANITIZE_ADDRESS__
  // (the sanitizers' build, several times slower, takes the tallest of
  // those windows only)
  const auto taken = [](int w, int h) { return h == 1024 && (w <= 608 ? w % 64 == 16 : w % 256 == 16); };
#else
  const auto taken = [](int w, int h) {
    return (w <= 608 && w % 64 == 16 && h >= 640 && h % 128 == 0) || (h == 1024 && w % 256 == 16);
  };
#endif
  std::vector<plat::Size> windows;
  for (int w = 400; w <= 1280; w += 16)
    for (int h = 320; h <= 1024; h += 16)
      if (every || taken(w, h)) windows.push_back({w, h});
  for (const Suite& s : Suites()) {
    StartOn(s, 600, 500);
    DisplaySettings().LLABELS = false;
    int failing = 0;
    for (const plat::Size& v : windows) {
      plat::test::dragFrameSize(Frame(), v);
      Drain();
      const int parts = ::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count();
      ExpectApart(std::string(s.name) + "-" + std::to_string(v.cx) + "x" + std::to_string(v.cy));
      if (::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count() > parts &&
          ++failing >= 5)
        break;
    }
    EndRun();
  }
}

// The axes' numbers after new axes and zooms, where an end's number stands
// inside the frame's corner beside a power of ten whose exponent is raised
// towards it: each number's ink, the exponent's too, keeps a pixel clear of
// every other text's. The pages a user found first (a zoom box on the start
// suite at 440x360; fifteen decades of 200 members at 300x240), then
// Rho-A axes whose end is a plain number beside a power ("0.001" over
// "10^-4", "0.01" over "10^-4" every second decade) or a power beside a
// plain number, on windows 8 pixels apart in height from 240 to 480, where
// the numbers' least height on the screen is a large share of a decade.
TEST_F(PageTextApart, AxisNumbersStandClearAfterZoomsAndNewAxes) {
  const auto expectNumbersClear = [&](const std::string& what) {
    SCOPED_TRACE(what);
    plat::Surface page;
    const std::vector<DrawnText> texts = apptest::PageTexts(Client(), page);
    const ::testing::TestResult& result = *::testing::UnitTest::GetInstance()->current_test_info()->result();
    const int parts = result.total_part_count();
    for (const auto& [a, b] : apptest::TextsMeeting(texts, page.width, page.height))
      if (texts[a].kind == apptest::TextKind::kNumber || texts[b].kind == apptest::TextKind::kNumber)
        ADD_FAILURE() << "\"" << texts[a].text << "\" (ink " << texts[a].ink.left << "," << texts[a].ink.top << ".."
                      << texts[a].ink.right << "," << texts[a].ink.bottom << ") and \"" << texts[b].text << "\" (ink "
                      << texts[b].ink.left << "," << texts[b].ink.top << ".." << texts[b].ink.right << ","
                      << texts[b].ink.bottom << ") come closer than a pixel";
    if (result.total_part_count() > parts)
      std::printf("%s: %s\n", what.c_str(), apptest::KeepPicture(page, what).c_str());
    return result.total_part_count() == parts;
  };
  const auto rhoA = [&](int first, int decades) {
    Steps({ViewPropertiesValue(121, 1082, std::to_string(first))});
    Menu(40021);
    ASSERT_TRUE(StepsDone());
    Steps({ViewPropertiesValue(121, 1081, std::to_string(decades))});
    Menu(40021);
    ASSERT_TRUE(StepsDone());
    ASSERT_EQ(CurveGraphFrame()[0].YDivisions, decades);
  };

  StartOn(Suites()[0], 440, 360);
  const GraphFrame& c = CurveGraphFrame()[0];
  Drag(c.OriginX + 4.58f, c.OriginY + 1.23f, c.OriginX + 0.01f, c.OriginY + 4.66f);
  expectNumbersClear("start suite, 440x360, zoomed");
  EndRun();
  StartOn(Suites()[1], 300, 240);
  rhoA(CurveGraphFrame()[0].YExponentOrMinor, 15);
  expectNumbersClear("200 members, 300x240, Rho-A decades 15");
  EndRun();

  struct Axes {
    int first, decades;
  };
  StartOn(Suites()[0], 600, 500);
  DisplaySettings().LLABELS = false;
  for (const Axes a : {Axes{-7, 4}, Axes{-6, 4}, Axes{-8, 5}, Axes{-10, 7}, Axes{-9, 7}, Axes{-7, 10}, Axes{-7, 15},
                       Axes{-12, 15}, Axes{3, 4}, Axes{-4, 7}}) {
    rhoA(a.first, a.decades);
    int failing = 0;
    for (int h = 240; h <= 480 && failing < 3; h += 8) {
      plat::test::dragFrameSize(Frame(), {400, h});
      Drain();
      failing += expectNumbersClear("Rho-A " + std::to_string(a.first) + " + " + std::to_string(a.decades) +
                                    " decades, 400x" + std::to_string(h))
                     ? 0
                     : 1;
    }
  }
  EndRun();
}

}  // namespace
