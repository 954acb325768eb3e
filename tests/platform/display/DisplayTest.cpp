// The toolkit's main window on an X server: what the server shows, input
// from outside (xdotool), closing, resizing, and a server that goes away.
#include "tests/platform/display/Desktops.h"

#include <cstdlib>

#include "platform/gdi/Gdi.h"
#include "platform/paint/WindowDc.h"

namespace {

using namespace x11test;

TEST_F(X11Test, TheMainWindowIsARealWindowShowingTheHeadlessPicture) {
  OpenShown();
  const std::string id = Hex(plat::display::nativeWindow(Frame()));
  EXPECT_EQ(RunProgram({"xdotool", "getwindowname", id}), "Tesselby Research Quillon\n");
  plat::Rect outer;
  plat::getWindowRect(Frame(), outer);
  const std::string geometry = RunProgram({"xdotool", "getwindowgeometry", "--shell", id});
  EXPECT_NE(geometry.find("X=" + std::to_string(outer.left) + "\n"), std::string::npos) << geometry;
  EXPECT_NE(geometry.find("WIDTH=" + std::to_string(outer.width()) + "\n"), std::string::npos) << geometry;
  EXPECT_NE(geometry.find("HEIGHT=" + std::to_string(outer.height()) + "\n"), std::string::npos) << geometry;

  plat::Surface shot, headless;
  std::string why;
  ASSERT_TRUE(ReadXwd(RunProgram({"xwd", "-silent", "-id", id}), shot, why)) << why;
  ASSERT_TRUE(plat::test::windowPicture(Frame(), true, headless));
  ASSERT_EQ(shot.width, headless.width);
  ASSERT_EQ(shot.height, headless.height);
  int differing = 0;
  for (size_t i = 0; i < shot.pixels.size(); ++i) differing += shot.pixels[i] != headless.pixels[i];
  EXPECT_EQ(differing, 0) << "pixels of the server's picture that differ from the headless one";
  // the screen is the server's, at 96 dpi
  EXPECT_EQ(plat::displayInfo().width, 1280);
  EXPECT_EQ(plat::displayInfo().height, 1024);
  EXPECT_EQ(plat::displayInfo().dpi, 96);
}

TEST_F(X11Test, OnlyTheDamagedPartIsCopiedAndAnExposureNeedsNoRepaint) {
  OpenShown();
  plat::Rect c;
  plat::getClientRect(Client(), c);
  // a small area of the drawing area changes
  plat::Hdc dc = plat::getDC(Client());
  const plat::Rect box{10, 12, 30, 20};
  plat::fillRect(dc, box, static_cast<plat::HBrush>(plat::getStockObject(plat::Stock::kBlackBrush)));
  plat::releaseDC(Client(), dc);
  plat::display::flush();
  const std::vector<plat::Rect> copied = plat::display::lastCopiedRects(Frame());
  ASSERT_EQ(copied.size(), 1u);
  const plat::Point at = plat::mapWindowPoint(Client(), {}, {box.left, box.top});
  plat::Rect outer;
  plat::getWindowRect(Frame(), outer);
  EXPECT_EQ(copied[0].left, at.x - outer.left);
  EXPECT_EQ(copied[0].top, at.y - outer.top);
  EXPECT_EQ(copied[0].width(), box.width());
  EXPECT_EQ(copied[0].height(), box.height());

  // another window covering it and going away: the server asks for the
  // covered part again and gets it from the kept picture
  const int exposures = plat::display::counts().exposures;
  plat::test::MessageLog paints([](const plat::test::LoggedMessage& m) { return m.message == plat::wm::Paint; });
  Process cover = Start({"xlogo", "-geometry", "200x100+" + std::to_string(outer.left + 20) + "+" +
                                       std::to_string(outer.top + 20)});
  ASSERT_GT(cover.pid, 0);
  int shown = -1;   // it maps over the frame
  RunProgram({"xdotool", "search", "--sync", "--onlyvisible", "--name", "^xlogo$"}, &shown);
  ASSERT_EQ(shown, 0) << "xlogo did not show";
  kill(cover.pid, SIGTERM);
  Finish(cover);
  EXPECT_TRUE(RunUntil([&] { return plat::display::counts().exposures > exposures; }));
  EXPECT_TRUE(paints.messages().empty()) << "an exposure does not ask the program to paint";
}

TEST_F(X11Test, AResizeFromOutsideGivesOneSizeEventAndARepaint) {
  OpenShown();
  const std::string id = Hex(plat::display::nativeWindow(Frame()));
  plat::Rect before;
  plat::getWindowRect(Frame(), before);
  const int32_t clientWidth = WInfoWindowItem(1), clientHeight = WInfoWindowItem(2);
  Xdotool({"windowsize", id, std::to_string(before.width() + 100), std::to_string(before.height() + 50)});
  EventRecord e{};
  ASSERT_EQ(NextNotMotion(e), EventSized);
  EXPECT_EQ(e[1], clientWidth + 100);
  EXPECT_EQ(e[2], clientHeight + 50);
  plat::Rect after;
  plat::getWindowRect(Frame(), after);
  EXPECT_EQ(after.width(), before.width() + 100);
  EXPECT_EQ(after.height(), before.height() + 50);
  EXPECT_EQ(NextNotMotion(e, 300), kNoEvent) << "one size event";
  // the repaint reached the server: it shows the picture of the new size
  plat::display::flush();
  plat::Surface shot, headless;
  std::string why;
  ASSERT_TRUE(ReadXwd(RunProgram({"xwd", "-silent", "-id", id}), shot, why)) << why;
  ASSERT_TRUE(plat::test::windowPicture(Frame(), true, headless));
  ASSERT_EQ(shot.width, after.width());
  EXPECT_TRUE(shot.pixels == headless.pixels);
}

// A window shown without being activated leaves the keyboard with the
// active window, also on a server without a window manager (where the
// desktop library hands the keyboard to each window it maps); and a window
// activated before it shows has it once it shows.
TEST_F(X11Test, TheKeyboardStaysWithTheActiveWindowWhenAnotherShows) {
  OpenShown();
  plat::WindowClass wc;
  wc.name = "SecondTopLevel";
  wc.proc = plat::defWindowProc;
  plat::registerClass(wc);
  auto focusIs = [](plat::Hwnd w) {
    uint64_t id = 0;
    std::string focus;
    const bool there = RunUntil([&] {
      plat::display::flush();
      id = plat::display::nativeWindow(w);
      focus = RunProgram({"xdotool", "getwindowfocus"});
      return id != 0 && std::strtoull(focus.c_str(), nullptr, 10) == id;
    });
    return there ? ::testing::AssertionSuccess()
                 : ::testing::AssertionFailure() << "the keyboard is with " << focus << ", not " << id;
  };
  const plat::Hwnd page =
      plat::createWindow("SecondTopLevel", "Page", plat::ws::OverlappedWindow, 100, 100, 300, 200, Frame());
  const plat::Hwnd other = plat::createWindow("SecondTopLevel", "Other", plat::ws::OverlappedWindow, 500, 100, 300, 200);
  ASSERT_TRUE(page && other);
  plat::setActiveWindow(page);
  plat::display::flush();   // the desktop hears of it while it is hidden
  plat::showWindow(page, plat::ShowCmd::Show);
  EXPECT_TRUE(focusIs(page));
  plat::showWindow(other, plat::ShowCmd::ShowNoActivate);
  plat::display::flush();
  ASSERT_NE(plat::display::nativeWindow(other), 0u);
  EXPECT_EQ(plat::getActiveWindow(), page);
  EXPECT_TRUE(focusIs(page));
  plat::destroyWindow(other);
  plat::destroyWindow(page);
}

TEST_F(X11Test, TheDesktopsCloseIsTheCloseRequest) {
  OpenShown();
  int status = -1;
  RunProgram({X_HELPER, "delete", Hex(plat::display::nativeWindow(Frame()))}, &status);
  ASSERT_EQ(status, 0);
  EventRecord e{};
  EXPECT_EQ(NextNotMotion(e), EventCloseAsked);
  EXPECT_EQ(e[0], 0);
  EXPECT_TRUE(plat::isWindowVisible(Frame())) << "asked, not closed";
}

TEST_F(X11Test, ThePointerTakesTheShapeOfTheCursorUnderIt) {
  OpenShown();
  plat::Rect outer;
  plat::getWindowRect(Frame(), outer);
  struct Case {
    plat::Point at;   // window coordinates
    plat::SysCursor shape;
  };
  const Case cases[] = {{{1, outer.height() / 2}, plat::SysCursor::SizeWE},
                        {{outer.width() / 2, 1}, plat::SysCursor::SizeNS},
                        {{outer.width() - 2, outer.height() - 2}, plat::SysCursor::SizeNWSE},
                        {{outer.width() / 2, outer.height() / 2}, plat::SysCursor::Arrow}};
  for (const Case& c : cases) {
    Xdotool({"mousemove", At(c.at)[0], At(c.at)[1]});
    plat::SysCursor shown = plat::SysCursor::No;
    EXPECT_TRUE(RunUntil([&] {
      plat::display::flush();
      return plat::display::shownCursor(shown) && shown == c.shape;
    })) << "at " << c.at.x << "," << c.at.y << ": shape " << static_cast<int>(shown);
  }
}

// The probe's own X server is killed under it: the probe ends with its
// message and the lost-display status, and does not spin on the way.
TEST(X11LostDisplay, KillingTheServerEndsTheProgramWithAMessage) {
  OwnXServer x("640x480");
  ASSERT_FALSE(x.display.empty()) << "the test's own X server did not start";
  Process probe;
  {
    OnXServer env(x.display);
    probe = Start({DISPLAY_PROBE}, {}, true);
  }
  ASSERT_TRUE(ReadUntil(probe, "ready")) << probe.output;
  ExpectEndsForLostDisplay(probe, "display_probe", [&] { Stop(x.server, SIGKILL); });
}

}  // namespace
