// The program run in the test's process: a scratch directory that holds a
// link named "quillon" (the program's path, so the settings, help and
// exports land there and never collide between tests), the toolkit started
// as the program starts it, and helpers to feed it input and read what it
// shows.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <exception>
#include <memory>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "VOZUVar/Gngrid.h"
#include "VOZUVar/MessageBoxes.h"
#include "VOZUVar/NumericHelpers.h"
#include "VOZUVar/Plotxy.h"
#include "VOZUVar/RecordFormatter.h"
#include "VOZUVar/Strings.h"
#include "app/DisplaySettings.h"
#include "app/Quillon.h"
#include "app/ViewProperties.h"
#include "engine/AsciiOut.h"
#include "engine/Convolution.h"
#include "engine/FIELDS.h"
#include "engine/ForwardCommon.h"
#include "engine/SoundingHandler.h"
#include "app/DrawLabel.h"
#include "app/LabelMoves.h"
#include "app/SuiteLabelPlacement.h"
#include "engine/SuiteResults.h"
#include "engine/SuiteSettings.h"
#include "platform/bars/StatusBar.h"
#include "platform/bars/Toolbar.h"
#include "platform/menu/Menu.h"
#include "platform/os/Os.h"
#include "platform/paint/Look.h"
#include "platform/print/Printer.h"
#include "platform/test/Test.h"
#include "platform/win/Window.h"
#include "tests/app/ProgramInProcess.h"
#include "tests/support/ScratchDir.h"
#include "tests/toolkit/graphics/RecordingDriver.h"
#include "toolkit/core/CommonDialogs.h"
#include "toolkit/core/EditorWindow.h"
#include "toolkit/core/ErrorReporter.h"
#include "toolkit/core/EventStore.h"
#include "toolkit/core/Events.h"
#include "toolkit/core/HelpDisplay.h"
#include "toolkit/core/NumberText.h"
#include "toolkit/core/OsServices.h"
#include "toolkit/core/RootWindow.h"
#include "toolkit/core/Startup.h"
#include "toolkit/core/WindowApi.h"
#include "toolkit/core/WindowDrawing.h"
#include "toolkit/dialogs/DialogFields.h"
#include "toolkit/dialogs/DialogServices.h"
#include "toolkit/dialogs/DialogTable.h"
#include "toolkit/dialogs/GridControl.h"
#include "toolkit/dialogs/NumericFields.h"
#include "toolkit/graphics/GraphicsArea.h"
#include "toolkit/graphics/PresentationGraphics.h"
#include "toolkit/graphics/PrinterPages.h"
#include "toolkit/graphics/PrinterSettings.h"
#include "toolkit/graphics/ScreenDriver.h"
#include "toolkit/hardcopy/BitImage.h"
#include "toolkit/hardcopy/DumpPage.h"
#include "toolkit/hardcopy/MemoryRaster.h"
#include "toolkit/hardcopy/PrintManagerDriver.h"
#include "toolkit/hardcopy/RasterPrinter.h"
#include "toolkit/hardcopy/WmfDriver.h"

namespace apptest {

// A label's box as the page draws it on `frame` (left, right, bottom, top,
// inches from the frame's origin); false when the label is not drawn.
inline bool DrawnBox(const LabelRecord& label, const GraphFrame& frame, std::array<float, 4>& box) {
  const LabelBox b = DrawnLabelBox(label, frame);
  if (b.valid) box = {b.x1, b.x2, b.y1, b.y2};
  return b.valid;
}

// The slot of the label with this text, or "heading" and "note" for the
// suite's heading and the row under it; 0 when there is none.
inline int32_t LabelSlotOf(const std::string& text) {
  for (int32_t i = 1; i <= LabelStore().LabelCount; ++i) {
    const LabelRecord& l = LabelStore().Slot(i);
    if ((text == "heading" && l.LabelMember == 0) || (text == "note" && l.LabelMember == kLabelNoteRow) ||
        TrimTrailingBlanks(l.LabelText) == text)
      return i;
  }
  return 0;
}
// The curve graph's label with this text as drawn, in page inches (left,
// right, bottom, top); false when it is not drawn.
inline bool DrawnOnPage(const std::string& text, std::array<float, 4>& box) {
  const int32_t i = LabelSlotOf(text);
  const GraphFrame& f = CurveGraphFrame()[0];
  if (i == 0 || !DrawnBox(LabelStore().Slot(i), f, box)) return false;
  box = {box[0] + f.OriginX, box[1] + f.OriginX, box[2] + f.OriginY, box[3] + f.OriginY};
  return true;
}

// Messages of WINMSG and WINWRN, in order.
inline std::vector<std::string>& Notices() {
  static std::vector<std::string> n;
  return n;
}
inline void CaptureNotice(std::string_view /*caption*/, std::string_view text) {
  Notices().emplace_back(TrimTrailingBlanks(text));
}

// Texts of the boxes that tell the user a file could not be written, in
// order (a test hooks ErrorReportHooksRecord().fileNotice to fill it).
// The width of a text in the font the status bar draws its parts in.
inline int StatusBarTextWidth(const std::string& text) {
  const plat::Hdc dc = plat::createCompatibleDc(0);
  plat::selectObject(dc, plat::look::menuFont());
  plat::Size s{};
  EXPECT_TRUE(plat::getTextExtent(dc, text, s));
  plat::deleteDc(dc);
  return s.cx;
}

inline std::vector<std::string>& FileNotices() {
  static std::vector<std::string> n;
  return n;
}

// `text` equals the golden file tests/golden/app/<name>; with
// QUILLON_UPDATE_GOLDENS set, it is written there first.
inline void ExpectGoldenText(const std::string& text, const std::string& name) {
  const std::string path = std::string(QUILLON_GOLDEN_DIR) + "/app/" + name;
  if (std::getenv("QUILLON_UPDATE_GOLDENS") != nullptr) std::ofstream(path, std::ios::binary) << text;
  EXPECT_EQ(text, testsupport::ReadFile(path)) << "differs from " << path;
}



class AppTest : public ::testing::Test {
 protected:
  AppTest()
      : plovan_("PLOVAN", nullptr),
        duda_("DUDA", nullptr),
        init_("PLOVINIT", nullptr),
        debug_("PLOVDEBUG", nullptr),
        temp_("TEMP", dir_.path().c_str()),
        home_("HOME", dir_.path().c_str()) {
    // The program's own path: a link in the scratch directory.
    program_ = dir_ / "quillon";
    std::error_code ec;
    std::filesystem::create_symlink("/proc/self/exe", program_, ec);
  }
  void SetUp() override {
    plat::SetProgramPathForTest(program_);
    BeginRun();
    SetWinMsgHook(CaptureNotice);
    Notices().clear();
  }
  void TearDown() override {
    if (!MainState().Ended && started_) EndRun();
    SetWinMsgHook(nullptr);
    plat::setIdleHook({});
  }

  // ---- input given whenever the program waits: one step at a time

  void Steps(std::initializer_list<std::function<void()>> steps) {
    steps_->insert(steps_->end(), steps);
    InstallSteps();
  }
  bool StepsDone() const { return steps_->empty(); }
  void InstallSteps() {
    auto steps = steps_;
    plat::setIdleHook([steps] {
      if (steps->empty()) return false;
      const std::function<void()> step = steps->front();
      steps->pop_front();
      step();
      return true;
    });
  }
  // A step of an open dialog that looks again until `settled` holds (the
  // program's clock given 100 ms, the world outside it, such as a print
  // system, a moment of the real clock between looks), at most a minute;
  // then runs `then`. With `longest`, the longest the program went between
  // two looks.
  using Clock = std::chrono::steady_clock;
  void LookAgainUntil(std::function<bool()> settled, std::function<void()> then, Clock::duration* longest = nullptr,
                      Clock::time_point until = Clock::now() + std::chrono::minutes(1),
                      Clock::time_point last = Clock::now()) {
    steps_->push_back([=, this] {
      const Clock::time_point now = Clock::now();
      if (longest != nullptr) *longest = std::max(*longest, now - last);
      if (settled() || now >= until) return then();
      plat::test::advance(100);
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      LookAgainUntil(settled, then, longest, until, Clock::now());
    });
  }
  // A click in the middle of a field of the dialog the program works on.
  static void ClickField(int32_t id) {
    const plat::Hwnd c = YYFieldWindow(id);
    ASSERT_TRUE(c) << "no field " << id;
    plat::Rect r;
    plat::getClientRect(c, r);
    plat::test::click(plat::test::Button::Left, plat::test::at(c, {r.width() / 2, r.height() / 2}));
  }
  static std::function<void()> Press(int32_t id) {
    return [id] { ClickField(id); };
  }
  // A click on the OK button of the box the program shows, counted.
  static std::function<void()> ClickOk(int32_t& clicks) {
    return [&clicks] {
      const plat::Hwnd box = plat::getActiveWindow();
      const plat::Hwnd ok = box ? plat::getDlgItem(box, 1) : plat::Hwnd{};
      ASSERT_TRUE(ok) << "no box with an OK button is open";
      plat::Rect r;
      plat::getClientRect(ok, r);
      plat::test::click(plat::test::Button::Left, plat::test::at(ok, {r.width() / 2, r.height() / 2}));
      ++clicks;
    };
  }
  // The type page with the member count typed over the one it shows, then Next.
  static std::function<void()> MemberCount(std::string count) {
    return [count] {
      ClickField(1351);
      plat::test::key(plat::vk::Home);
      plat::test::key(plat::vk::End, plat::test::kShift);
      plat::test::typeText(count);
      ClickField(kNext);
    };
  }
  // Types a value into a grid cell and leaves it downwards, as a user does.
  static std::function<void()> TypeInto(int32_t grid, int32_t column, int32_t row, std::string text) {
    return [grid, column, row, text] {
      const GridRecord& g = *YYGridRecordOf(YYFieldWindow(grid));
      int32_t x = 0;
      for (int32_t k = g.FirstColumn; k < column - 1; ++k) x += g.Cols[static_cast<size_t>(k)].Width - 1;
      const int32_t y = (row - 1 - g.FirstRow) * (g.RowHeight - 1);
      plat::test::click(plat::test::Button::Left,
                        plat::test::at(g.Client, {x + g.Cols[static_cast<size_t>(column - 1)].Width / 2, y + g.RowHeight / 2}));
      plat::test::key(plat::vk::Home);
      plat::test::key(plat::vk::End, plat::test::kShift);
      plat::test::typeText(text);
      plat::test::key(plat::vk::Down);
    };
  }
  // The type page with a field component (1006 Ex, 1007 Ey, 1008 Hz) and a
  // display (1381, 1066..1070) chosen, then Next.
  static std::function<void()> ComponentAndDisplay(int32_t component, int32_t display) {
    return [component, display] {
      ClickField(component);
      ClickField(display);
      ClickField(kNext);
    };
  }
  // A value typed over what a field of a View Properties page shows (the
  // page's tab chosen first), then OK by Return: the step the dialog takes
  // once View Properties opens it.
  static std::function<void()> ViewPropertiesValue(int32_t page, int32_t field, std::string typed) {
    return [page, field, typed] {
      WDialogSelect(125);
      WDialogSetTab(1089, page);
      WDialogSelect(page);
      ClickField(field);
      plat::test::key(plat::vk::Home);
      plat::test::key(plat::vk::End, plat::test::kShift);
      plat::test::typeText(typed);
      plat::test::key(plat::vk::Return);
    };
  }
  // The suite pages passed as they open: the type page, the base model,
  // the member values, the time range.
  static constexpr int32_t kNext = 1355;
  void DefaultSuitePages() { Steps({Press(kNext), Press(kNext), Press(kNext), Press(kNext)}); }

  // A fresh process's state, before the program starts.
  void BeginRun() {
    FreshProcess();
    started_ = false;
  }
  // The start-up up to the event loop; unless the test has steps of its
  // own, the suite pages are passed as they open.
  void Start() {
    if (StepsDone()) DefaultSuitePages();
    QuillonStartup();
    started_ = true;
    EXPECT_TRUE(StepsDone());
    Drain();
  }
  // The toolkit's windows gone, as after the process ended.
  void EndRun() {
    if (!MainState().Ended) QuillonShutdown();
    ResetToolkitForTest();
    ResetWindowManagerForTest();
    plat::test::reset();
    started_ = false;
  }

  // The program started with its main window w x h pixels as the desktop
  // shows it (its frame, menu and bars with the page): the settings file
  // gives the size of the window within its frame and title bar, which is
  // told from a window the program opened.
  void StartWithOuterWindow(int w, int h) {
    static plat::Size extra{-1, -1};
    auto settings = [this](int sw, int sh) {
      char text[240];
      std::snprintf(text, sizeof text,
                    "[Windows]\r\nDialog X=   -1\r\nDialog Y=   -1\r\nWindow X=%5d\r\nWindow Y=%5d\r\nWindow W=%5d\r\n"
                    "Window H=%5d\r\nWindow State=    1\r\n",
                    8, 8, sw, sh);
      testsupport::WriteFile(program_ + ".INI", text);
    };
    if (extra.cx < 0) {
      const std::deque<std::function<void()>> steps = *steps_;
      steps_->clear();
      settings(600, 500);
      Start();
      plat::Rect r;
      plat::getWindowRect(Frame(), r);
      extra = {r.width() - 600, r.height() - 500};
      EndRun();
      BeginRun();
      *steps_ = steps;
      if (!steps.empty()) InstallSteps();
    }
    settings(w - extra.cx, h - extra.cy);
    Start();
    plat::Rect r;
    plat::getWindowRect(Frame(), r);
    ASSERT_EQ(r.width(), w);
    ASSERT_EQ(r.height(), h);
  }

  // The program from start-up to its exit, driven by an input script, as a
  // fresh process runs it (after an earlier run, the next start); the
  // texts of the boxes it showed, as a user sees them.
  std::vector<std::string> RunScript(const std::string& script) {
    if (started_) {
      EndRun();
      BeginRun();
    }
    SetWinMsgHook(nullptr);
    std::string error;
    EXPECT_TRUE(plat::test::loadInputScriptText(script, "script", error)) << error;
    plat::test::clearShownDialogs();
    started_ = true;
    try {
      QUILLON();
    } catch (const std::exception& e) {
      ADD_FAILURE() << e.what();
    }
    std::vector<std::string> boxes;
    for (const plat::test::ShownDialog& d : plat::test::shownDialogs())
      if (d.kind == "message box") boxes.push_back(d.text);
    return boxes;
  }

  // Every event the pending input makes, handled as the loop handles it.
  void Drain() { DrainProgramEvents(); }
  void Menu(int32_t command) {
    ASSERT_TRUE(plat::test::chooseMenu(Frame(), static_cast<uint32_t>(command))) << command;
    Drain();
  }

  plat::Hwnd Frame() const { return WindowTables().Frame[0]; }
  plat::Hwnd Client() const { return WindowTables().Client[0]; }
  plat::Hwnd StatusBar() const { return WindowTables().StatusBar[0]; }
  plat::Hwnd Toolbar() const { return WindowTables().Toolbars[0][0]; }

  bool Checked(int32_t command) const {
    const int s = plat::test::menuItemState(Frame(), static_cast<uint32_t>(command));
    return s >= 0 && (s & plat::mf::Checked) != 0;
  }
  std::string Status(int part) const { return plat::test::statusText(StatusBar(), part - 1); }

  // A screen point of the drawing area for a page point in inches.
  plat::Point At(float xInch, float yInch) const {
    plat::Rect r;
    plat::getClientRect(Client(), r);
    const int px = static_cast<int>(std::lround(xInch / 10.0f * static_cast<float>(r.width())));
    const int py = static_cast<int>(std::lround((8.0f - yInch) / 8.0f * static_cast<float>(r.height())));
    return plat::test::at(Client(), {px, py});
  }
  // The pointer moved to a page point, and what it makes handled.
  void Pointer(float x, float y) {
    plat::test::mouseMove(At(x, y));
    Drain();
  }
  // A held drag of the left button from one page point to another;
  // `held`, where given, is made at its end before the button is let go.
  void Drag(float x1, float y1, float x2, float y2, const std::function<void()>& held = {}) {
    Pointer(x1, y1);
    plat::test::mouseDown(plat::test::Button::Left, At(x1, y1));
    Drain();
    plat::test::advance(400);
    Pointer((x1 + x2) / 2.0f, (y1 + y2) / 2.0f);
    Pointer(x2, y2);
    if (held) held();
    plat::test::mouseUp(plat::test::Button::Left, At(x2, y2));
    Drain();
  }
  plat::Surface Picture(bool whole = false) const {
    plat::Surface s;
    EXPECT_TRUE(plat::test::windowPicture(whole ? Frame() : Client(), whole, s));
    return s;
  }
  // The pixels that differ between two pictures, as one rectangle (empty
  // where none does).
  static plat::Rect ChangedPixels(const plat::Surface& a, const plat::Surface& b) {
    plat::Rect r{a.width, a.height, -1, -1};
    for (int y = 0; y < std::min(a.height, b.height); ++y)
      for (int x = 0; x < std::min(a.width, b.width); ++x)
        if ((a.at(x, y) & 0xFFFFFF) != (b.at(x, y) & 0xFFFFFF))
          r = {std::min(r.left, x), std::min(r.top, y), std::max(r.right, x + 1), std::max(r.bottom, y + 1)};
    return r.right < 0 ? plat::Rect{} : r;
  }
  // A held drag of the left button from one page point to another, made
  // as Drag makes it, the window read while the button is held: the
  // outline the page shows just after the press and after each of `steps`
  // even moves of the pointer (two: halfway and at the end) (the pixels
  // the drag changed on the page as it stood with the pointer at (awayX,
  // awayY), away from every label), each as one rectangle (empty where
  // nothing changed).
  std::vector<plat::Rect> DragReadingOutlines(float x1, float y1, float x2, float y2, float awayX = 0.1f,
                                              float awayY = 0.1f, int steps = 2) {
    Pointer(awayX, awayY);
    const plat::Surface before = Picture();
    Pointer(x1, y1);
    plat::test::mouseDown(plat::test::Button::Left, At(x1, y1));
    Drain();
    std::vector<plat::Rect> outlines{ChangedPixels(before, Picture())};
    plat::test::advance(400);
    for (int k = 1; k <= steps; ++k) {
      // (weighed so that the last step is the end point itself)
      const float from = static_cast<float>(steps - k), to = static_cast<float>(k), all = static_cast<float>(steps);
      Pointer((from * x1 + to * x2) / all, (from * y1 + to * y2) / all);
      outlines.push_back(ChangedPixels(before, Picture()));
    }
    plat::test::mouseUp(plat::test::Button::Left, At(x2, y2));
    Drain();
    return outlines;
  }

  // The pixels of curves that the labels hide: those the page shows
  // without its labels (View, Labels) and not with them. With inkCounts,
  // also those the labels' text is drawn over (the curve is gone there
  // too), not only those their white boxes blank.
  int HiddenCurvePixels(bool inkCounts = false) {
    const plat::Surface with = Picture();
    Menu(40019);
    const plat::Surface without = Picture();
    Menu(40019);
    int hidden = 0;
    for (int y = 0; y < std::min(with.height, without.height); ++y)
      for (int x = 0; x < std::min(with.width, without.width); ++x) {
        const uint32_t was = without.at(x, y) & 0xFFFFFF, is = with.at(x, y) & 0xFFFFFF;
        hidden += was != 0xFFFFFF && (inkCounts ? is != was : is == 0xFFFFFF);
      }
    return hidden;
  }
  // The members' curves as the page draws them on the curve graph.
  static std::vector<PlottedCurve> Curves() {
    const SuiteResultsRecord& r = SuiteResults();
    const GraphFrame& f = CurveGraphFrame()[0];
    const int32_t display = r.Snapshot.IDisplay;
    const int32_t nc = std::min(r.SuiteNC, display < 4 ? 1 : display == 4 ? 2 : 3);
    std::vector<PlottedCurve> out;
    for (int32_t k = 1; k <= r.Snapshot.Computed; ++k)
      for (int32_t c = 1; c <= nc; ++c) {
        PlottedCurve& curve = out.emplace_back();
        for (int32_t i = 1; i <= r.SuiteNT; ++i) {
          const float t = r.Snapshot.Times[static_cast<size_t>(i - 1)], v = r.Curve(i, c, k);
          const bool missing = std::fabs(t) >= 1e19f || std::fabs(v) >= 1e19f;
          curve.x.push_back(missing ? NAN : PLOFX(t, f));
          curve.y.push_back(missing ? NAN : PLOFY(v, f));
        }
      }
    return out;
  }
  // For a suite of 200 members valued 1..200 (the caption "Resistivity of
  // layer 1"): the fewest pixels of the curves that any stride's block
  // hides (HiddenCurvePixels), each placed from each corner as the page
  // places it, and that stride. The page's own labels are left as the last
  // block placed.
  int FewestCurvePixelsAnyStrideHides(int& fewestStride, bool inkCounts = false) {
    const std::vector<PlottedCurve> curves = Curves();
    int fewest = -1;
    for (const int stride : {5, 10, 20, 25, 50, 100, 200}) {
      std::vector<SuiteLabel> block{{"Resistivity of layer 1", DisplaySettings().LabelDefaultColour, 0}};
      int32_t colour = DisplaySettings().KCALC[0];
      for (int32_t j = 1; j <= 200; ++j) {
        if ((j - 1) % stride == 0) block.push_back({std::to_string(j), colour, j});
        colour = NextMemberColour(colour);
      }
      for (int32_t corner = 1; corner <= 4; ++corner) {
        PlaceSuiteLabels(block, corner, CurveGraphFrame()[0], curves, "every " + OrdinalText(stride) + " of 200 labelled");
        Menu(40019);
        Menu(40019);
        const int h = HiddenCurvePixels(inkCounts);
        if (fewest < 0 || h < fewest) {
          fewest = h;
          fewestStride = stride;
        }
      }
    }
    return fewest;
  }

  std::string File(const std::string& name) const { return testsupport::ReadFile(dir_ / name); }
  bool Exists(const std::string& name) const { return std::filesystem::exists(dir_ / name); }

  testsupport::ScratchDir dir_;
  testsupport::EnvOverride plovan_, duda_, init_, debug_, temp_, home_;
  std::string program_;
  bool started_ = false;
  std::shared_ptr<std::deque<std::function<void()>>> steps_ = std::make_shared<std::deque<std::function<void()>>>();
};

}  // namespace apptest
