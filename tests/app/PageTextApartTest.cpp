// Every text of the page keeps its ink at least a pixel clear of every
// other text's ink, whatever their colours, descenders counted: on tall
// windows the turned captions beside the axes' numbers are drawn in a font
// as wide across as the window is high, and still stand clear of the
// numbers' widest.
#include <gtest/gtest.h>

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

}  // namespace
