// The page's layout on the windows a user gives the program: from the
// least window the README names (400x320, its frame, menu and bars with
// it) to the whole screen, every axis caption and the title are drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/PageLayout.h"
#include "app/Refresh1d.h"
#include "tests/app/AppFixture.h"
#include "toolkit/core/WindowDrawing.h"
#include "toolkit/graphics/DriverProtocol.h"
#include "toolkit/graphics/GraphicsState.h"
#include "toolkit/graphics/ScreenDriver.h"

namespace {

using apptest::AppTest;

// The texts the screen draws, each the characters drawn one after another
// towards one end point.
std::vector<std::string>* gTexts = nullptr;
float gLastEndX = 0.0f, gLastEndY = 0.0f;
void TextKeepingScreenDriver(int32_t op) {
  if (op == kOpText && gTexts && GraphicsState().ScreenOutput) {
    const DriverParamsRecord& p = DriverParams();
    const float endX = p.PointX[3], endY = p.PointY[3];
    if (gTexts->empty() || endX != gLastEndX || endY != gLastEndY) gTexts->emplace_back();
    gLastEndX = endX;
    gLastEndY = endY;
    gTexts->back() += p.OpText.substr(0, static_cast<size_t>(std::clamp(p.PixelX[1], 0, kOpTextSize)));
  }
  YYGAPI(op);
}

class PageLayout : public AppTest {
 protected:
  // The program started with the window the settings file gives (Window W
  // and H: the window inside its frame and title bar; its lines in the
  // order the program writes them).
  void StartWithWindow(int w, int h) {
    char text[240];
    std::snprintf(text, sizeof text,
                  "[Windows]\r\nDialog X=   -1\r\nDialog Y=   -1\r\nWindow X=    8\r\nWindow Y=    8\r\n"
                  "Window W=%5d\r\nWindow H=%5d\r\nWindow State=    1\r\n",
                  w, h);
    testsupport::WriteFile(program_ + ".INI", text);
    Start();
    ASSERT_TRUE(SuiteResults().Snapshot.Valid);
  }
  plat::Size Outer() const {
    plat::Rect r;
    plat::getWindowRect(Frame(), r);
    return {r.width(), r.height()};
  }

  // The page drawn as a repaint draws it: the texts the window shows.
  std::vector<std::string> DrawnTexts() {
    std::vector<std::string> texts;
    gTexts = &texts;
    ScreenRouteDriver() = TextKeepingScreenDriver;
    REFRESHSUITE(SuiteBaseModel().Primary, SuiteBaseModel().Partner);
    ScreenRouteDriver() = YYGAPI;
    gTexts = nullptr;
    return texts;
  }

  // The page's captions and title that the window does not show whole,
  // on one line or on lines drawn one after another.
  std::vector<std::string> Missing() {
    const std::vector<std::string> texts = DrawnTexts();
    const AxisCaptionTableRecord& c = AxisCaptionTable();
    const std::string depth = DepthCaption();
    std::vector<std::string> missing;
    for (const std::string_view caption :
         {TrimTrailingBlanks(SuiteBaseModel().Primary.Data.Title), CurveValueCaption(), TrimTrailingBlanks(c.CTIMES),
          std::string_view(depth), TrimTrailingBlanks(c.CLRESM)}) {
      bool drawn = false;
      for (size_t i = 0; i < texts.size() && !drawn; ++i) {
        std::string lines;
        for (size_t j = i; j < texts.size() && lines.size() < caption.size() && !drawn; ++j) {
          lines += (j > i ? " " : "") + texts[j];
          drawn = lines == caption;
        }
      }
      if (!drawn) missing.emplace_back(caption);
    }
    return missing;
  }

  std::function<void()> TwoHundredMembers() {
    return [this] { Steps({MemberCount("200"), Press(kNext), Press(kNext), Press(kNext)}); };
  }
};

// The windows where a caption or the title was left out, a pixel from
// windows that show them all.
TEST_F(PageLayout, EveryCaptionAndTheTitleAreDrawnOnWindowsWhereOneWasLeftOut) {
  struct Case {
    const char* name;
    int w, h;             // the settings file's window
    plat::Size outer;     // as the desktop shows it
    bool twoHundred;      // 200 members, else the first start's suite
  };
  for (const Case& c : {Case{"both x captions", 432, 370, {440, 440}, true},
                        Case{"the y caption", 652, 282, {660, 352}, true},
                        Case{"the title", 544, 261, {552, 331}, false},
                        Case{"the title, 200 members", 544, 261, {552, 331}, true},
                        Case{"the title, five pixels lower", 544, 256, {552, 326}, false},
                        Case{"the y caption on a wide window", 1272, 260, {1280, 330}, false}}) {
    SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(c.outer.cx) + "x" + std::to_string(c.outer.cy));
    BeginRun();
    if (c.twoHundred) TwoHundredMembers()();
    StartWithWindow(c.w, c.h);
    ASSERT_EQ(Outer().cx, c.outer.cx);
    ASSERT_EQ(Outer().cy, c.outer.cy);
    EXPECT_EQ(Missing(), std::vector<std::string>{});
    EndRun();
  }
}

// Windows from the least the README names to the whole screen, a pixel at
// a time in height at a row of widths and in width at a row of heights
// (every window between with QUILLON_EVERY_WINDOW set): the page laid out
// for each and its captions and title planned as the graphs draw them
// around the frames as drawn, without drawing the page.
TEST_F(PageLayout, EveryWindowFromTheLeastKeepsRoomForEveryCaptionAndTheTitle) {
  struct Suite {
    const char* name;
    std::function<void()> define;  // the suite pages, as a user passes them
  };
  const std::vector<Suite> suites = {
      {"the first start", nullptr},
      {"200 members", TwoHundredMembers()},
      {"Ex on display 3",
       [this] { Steps({Press(1006), Press(1067), Press(kNext), Press(kNext), Press(kNext), Press(kNext)}); }},
      {"Hz on display 6",
       [this] { Steps({Press(1008), Press(1070), Press(kNext), Press(kNext), Press(kNext), Press(kNext)}); }},
  };
  const bool every = std::getenv("QUILLON_EVERY_WINDOW") != nullptr;
  const std::vector<int> widths = {400, 441, 512, 552, 600, 660, 777, 858, 1024, 1280};
  const std::vector<int> heights = {320, 326, 331, 352, 370, 384, 440, 582, 768, 1024};
  for (const Suite& suite : suites) {
    SCOPED_TRACE(suite.name);
    BeginRun();
    if (suite.define) suite.define();
    StartWithWindow(600, 500);
    // The window's frame, menu, toolbar and status bar take as much of the
    // window at the least size as on the whole screen (the menu bar never
    // wraps between them).
    plat::Size extra{};
    for (const plat::Size outer : {plat::Size{1280, 1024}, plat::Size{400, 320}}) {
      plat::test::dragFrameSize(Frame(), outer);
      Drain();
      ASSERT_EQ(Outer().cx, outer.cx);
      ASSERT_EQ(Outer().cy, outer.cy);
      plat::Rect r;
      plat::getClientRect(Client(), r);
      if (outer.cx == 1280) extra = {outer.cx - r.width(), outer.cy - r.height()};
      ASSERT_EQ(outer.cx - r.width(), extra.cx);
      ASSERT_EQ(outer.cy - r.height(), extra.cy);
    }
    const std::string title(TrimTrailingBlanks(SuiteBaseModel().Primary.Data.Title));
    const GraphicsStateRecord& g = GraphicsState();
    ASSERT_EQ(g.DrawableKind, kDrawableWindow);
    int failures = 0;
    auto check = [&](int w, int h) {
      YYWindowRescale(kDrawableWindow, g.DrawableNumber, w - extra.cx, h - extra.cy);
      FitSuitePage(title);
      const TextDrawable on = CurrentTextDrawable();
      const CurveGraphCaptions c = PlanCurveGraphCaptions(MeasuredFrame(CurveGraphFrame()[0]), title, on);
      const ModelGraphCaptions m = PlanModelGraphCaptions(MeasuredFrame(ModelGraphFrame()[0]), on);
      for (const auto& [name, plan] : {std::pair{"the title", &c.title}, std::pair{"the value caption", &c.value},
                                       std::pair{"the time caption", &c.time}, std::pair{"the depth caption", &m.depth},
                                       std::pair{"the resistivity caption", &m.resistivity}})
        if (plan->lines.empty() && ++failures <= 10)
          ADD_FAILURE() << name << " is left out at " << w << "x" << h << " (short by " << plan->shortfall << " inch)";
    };
    for (int w = 400; w <= 1280; ++w)
      for (int h = 320; h <= 1024; ++h)
        if (every || std::find(widths.begin(), widths.end(), w) != widths.end() ||
            std::find(heights.begin(), heights.end(), h) != heights.end())
          check(w, h);
    EXPECT_EQ(failures, 0);
    EndRun();
  }
}

}  // namespace
