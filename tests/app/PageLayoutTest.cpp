// The page's layout on the windows a user gives the program: from the
// least window the README names (400x320, its frame, menu and bars with
// it) to the whole screen, every axis caption and the title are drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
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
                        Case{"the title, five pixels lower", 544, 256, {552, 326}, false}}) {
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

}  // namespace
