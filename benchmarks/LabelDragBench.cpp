// Speed of a label drag as a user makes it, on a page where every label is
// the user's: the program started in a window as large as the 1280 x 1024
// screen with a suite of 49 members, whose block is the heading and the 49
// members' labels (as many as the store holds, kMaxLabels: every member
// labelled, so no row says which are), then each of the 50 labels moved by
// a drag of the pointer from its middle to a place of its own, a quarter
// of an inch clear of the others and of the frame. Measured: one pointer
// motion of a held drag of one label, the button pressed once before the
// timing and the pointer going back and forth between two places where the
// label takes, so that each step moves or sizes it:
// - a move by the label's body (its middle);
// - a sizing by the label's lower right corner, larger into free room.
// Driven by the program's own pointer events and read through the label
// store's user fields and the boxes as drawn, so that it measures the same
// drags whatever the label code inside becomes. Not part of the test run;
// it needs a display:
//
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/benchmarks/label_drag_bench
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

#include "VOZUVar/Gngrid.h"
#include "VOZUVar/MessageBoxes.h"
#include "VOZUVar/Plotxy.h"
#include "VOZUVar/RecordFormatter.h"
#include "VOZUVar/Strings.h"
#include "app/DisplaySettings.h"
#include "benchmarks/ProgramBench.h"
#include "app/DrawLabel.h"
#include "app/LabelBox.h"
#include "app/Quillon.h"
#include "app/ViewProperties.h"
#include "engine/SoundingHandler.h"
#include "engine/SuiteResults.h"
#include "engine/SuiteSettings.h"
#include "platform/os/Os.h"
#include "platform/print/Printer.h"
#include "platform/test/Test.h"
#include "platform/win/Window.h"
#include "toolkit/core/ErrorReporter.h"
#include "toolkit/core/Events.h"
#include "toolkit/core/OsServices.h"
#include "toolkit/core/RootWindow.h"
#include "toolkit/core/Startup.h"
#include "toolkit/core/WindowApi.h"
#include "toolkit/dialogs/DialogTable.h"
#include "toolkit/graphics/CharSize.h"
#include "toolkit/graphics/Colour.h"
#include "toolkit/graphics/DriverProtocol.h"
#include "toolkit/graphics/GraphicsArea.h"
#include "toolkit/graphics/GraphicsState.h"
#include "toolkit/graphics/MetafileTable.h"
#include "toolkit/graphics/ScreenDriver.h"
#include "toolkit/graphics/StrokeFont.h"
#include "toolkit/hardcopy/HardcopyManager.h"

namespace {

using benchprogram::AnswerSuitePages;
using benchprogram::Drain;
using benchprogram::EndProcess;
using benchprogram::FreshProcess;
using benchprogram::Place;

// The members of the suite: with the heading, one label for each fills
// the label store (kMaxLabels), and every member is labelled, so no row
// says which are.
constexpr int kMembers = kMaxLabels - 1;


// A screen point of the drawing area for a point of the curve graph
// (inches from its origin).
plat::Point At(float x, float y) {
  const GraphFrame& f = CurveGraphFrame()[0];
  const plat::Hwnd client = WindowTables().Client[0];
  plat::Rect r;
  plat::getClientRect(client, r);
  const int px = static_cast<int>(std::lround((x + f.OriginX) / kPageWidthInches * static_cast<float>(r.width())));
  const int py = static_cast<int>(
      std::lround((kPageHeightInches - (y + f.OriginY)) / kPageHeightInches * static_cast<float>(r.height())));
  return plat::test::at(client, {px, py});
}
void Pointer(float x, float y) {
  plat::test::mouseMove(At(x, y));
  Drain();
}
// The left button pressed at a point and held past the time a drag waits.
void Press(float x, float y) {
  Pointer(x, y);
  plat::test::mouseDown(plat::test::Button::Left, At(x, y));
  Drain();
  plat::test::advance(400);
}
void Release(float x, float y) {
  Pointer(x, y);
  plat::test::mouseUp(plat::test::Button::Left, At(x, y));
  Drain();
}

// The slot of the label with this text (its trailing blanks aside); 0
// when there is none.
int32_t SlotOf(std::string_view text) {
  for (int32_t i = 1; i <= LabelStore().LabelCount; ++i)
    if (TrimTrailingBlanks(LabelStore().Slot(i).LabelText) == TrimTrailingBlanks(text)) return i;
  return 0;
}

bool Meets(const LabelBox& a, const LabelBox& b, float gap) {
  return a.x1 < b.x2 + gap && b.x1 < a.x2 + gap && a.y1 < b.y2 + gap && a.y2 > b.y1 - gap;
}

// Each label's box as drawn, by slot.
LabelBoxesShown Shown() { return LabelsShown(DisplaySettings().LabelPageOwner, CurveGraphFrame()[0]); }

// The first place, row by row from the room's top left, where a box the
// size of `box` lies `gap` inches clear of every other label drawn and of
// the room's sides; invalid when there is none.
LabelBox FreePlace(const LabelBox& box, size_t self, float gap) {
  const LabelRoomBox room = LabelRoom(CurveGraphFrame()[0]);
  const LabelBoxesShown shown = Shown();
  const float w = box.Width(), h = box.Height();
  constexpr float kStep = 0.02f;
  for (float y = room.y2 - gap - h; y >= room.y1 + gap; y -= kStep)
    for (float x = room.x1 + gap; x + w <= room.x2 - gap; x += kStep) {
      const LabelBox b{x, x + w, y, y + h, true};
      bool clear = true;
      for (size_t k = 0; k < shown.size() && clear; ++k)
        clear = k == self || !shown[k].valid || !Meets(b, shown[k], gap);
      if (clear) return b;
    }
  return {};
}

// The program started as above, every label moved by the user to a place
// of its own; false (and why) where the page is not that.
bool PageOfMovedLabels(std::string& why) {
  FreshProcess();
  AnswerSuitePages(kMembers);
  QuillonStartup();
  plat::setIdleHook({});
  Drain();
  plat::Rect area;
  plat::getClientRect(WindowTables().Client[0], area);
  if (!SuiteResults().Snapshot.Valid || area.width() != 1280) {
    why = "the start-up gave no suite or not the screen-wide window";
    return false;
  }
  const LabelStoreRecord& s = LabelStore();
  if (s.LabelCount != kMaxLabels) {
    why = "the suite's block holds " + std::to_string(s.LabelCount) + " labels";
    return false;
  }
  std::vector<std::string> texts;
  for (int32_t i = 1; i <= s.LabelCount; ++i) texts.push_back(s.Slot(i).LabelText);
  // Each label by its text (a label the user moves comes last in the
  // store), from its middle to a place clear of the others by a little
  // more than the steps measured below take it.
  for (const std::string& text : texts) {
    const int32_t i = SlotOf(text);
    const LabelBoxesShown shown = Shown();
    const LabelBox from = shown[static_cast<size_t>(i - 1)];
    const LabelBox to = from.valid ? FreePlace(from, static_cast<size_t>(i - 1), 0.25f) : LabelBox{};
    if (!to.valid) {
      why = "no room for \"" + std::string(TrimTrailingBlanks(text)) + "\"";
      return false;
    }
    Press(from.Cx(), from.Cy());
    Pointer((from.Cx() + to.Cx()) / 2.0f, (from.Cy() + to.Cy()) / 2.0f);
    Release(to.Cx(), to.Cy());
    const LabelRecord& l = s.Slot(SlotOf(text));
    const LabelBox now = Shown()[static_cast<size_t>(SlotOf(text) - 1)];
    if (l.LabelPlacedBy != FitKind::kOwn || !now.valid || std::fabs(now.Cx() - to.Cx()) > 0.02f ||
        std::fabs(now.Cy() - to.Cy()) > 0.02f) {
      why = "\"" + std::string(TrimTrailingBlanks(text)) + "\" did not go where it was dragged";
      return false;
    }
  }
  return true;
}

// The label the steps take: a member's, among the others.
constexpr std::string_view kTaken = "25";

// A drag of the label `kTaken` as measured, in inches from the curve
// graph's origin: where the button is pressed on its box, and the two
// places the pointer goes back and forth between; `took` tells, once the
// button is let go, whether the label changed as a step there changes it.
struct Steps {
  std::function<std::array<float, 2>(const LabelBox& box)> press;
  std::array<float, 2> first, second;
  std::function<bool(const LabelRecord& before, const LabelRecord& after)> took;
};

// One pointer motion of the held drag (a function of its own, so that a
// profiler can count the steps alone: valgrind --tool=callgrind
// --toggle-collect='*StepTo*').
[[gnu::noinline]] void StepTo(const std::array<float, 2>& to) { Pointer(to[0], to[1]); }

LabelBox TakenBox() { return Shown()[static_cast<size_t>(SlotOf(kTaken) - 1)]; }

// Before the timing, a drag to the first place, let go there (it takes);
// then the button pressed again on the label and held, and at each step of
// the timing the pointer moved to the other place; last, let go at the
// second (it takes). StepTo is called for the timed steps alone.
void Step(benchmark::State& state, const std::function<Steps(const LabelBox& box)>& make) {
  Place place;
  std::string why;
  if (!PageOfMovedLabels(why) || SlotOf(kTaken) == 0) {
    state.SkipWithError(why.empty() ? "no label to take" : why.c_str());
    EndProcess();
    return;
  }
  const Steps s = make(TakenBox());
  const LabelRecord before = LabelStore().Slot(SlotOf(kTaken));
  std::array<float, 2> at = s.press(TakenBox());
  Press(at[0], at[1]);
  Release(s.first[0], s.first[1]);
  const LabelRecord first = LabelStore().Slot(SlotOf(kTaken));
  if (!s.took(before, first)) {
    state.SkipWithError("the drag to the first place does not take");
    EndProcess();
    return;
  }
  at = s.press(TakenBox());
  Press(at[0], at[1]);
  // (a step to each place before the timing: what the first step to a size
  // costs once, such as the digits test of a new cell, is not counted)
  Pointer(s.second[0], s.second[1]);
  Pointer(s.first[0], s.first[1]);
  bool second = false;
  for (auto _ : state) {
    second = !second;
    StepTo(second ? s.second : s.first);
  }
  Release(s.second[0], s.second[1]);
  if (!s.took(first, LabelStore().Slot(SlotOf(kTaken)))) state.SkipWithError("the drag to the second place does not take");
  int32_t own = 0;
  for (int32_t k = 1; k <= LabelStore().LabelCount; ++k) own += LabelStore().Slot(k).LabelPlacedBy == FitKind::kOwn;
  state.counters["labels"] = LabelStore().LabelCount;
  state.counters["moved"] = own;
  EndProcess();
}

// A move by the label's body: pressed at its middle, its middle going
// between two places a tenth of an inch apart each way, both clear of the
// other labels.
void BM_MoveStepOfAHeldDrag(benchmark::State& state) {
  Step(state, [](const LabelBox& b) {
    return Steps{[](const LabelBox& now) { return std::array<float, 2>{now.Cx(), now.Cy()}; },
                 {b.Cx() + 0.05f, b.Cy() + 0.05f},
                 {b.Cx() + 0.15f, b.Cy() + 0.15f},
                 [](const LabelRecord& was, const LabelRecord& is) {
                   return is.LabelPlacedBy == FitKind::kOwn && is.LabelX != was.LabelX && is.LabelY != was.LabelY &&
                          is.LabelSizeX == was.LabelSizeX && is.LabelSizeY == was.LabelSizeY;
                 }};
  });
}
BENCHMARK(BM_MoveStepOfAHeldDrag)->Unit(benchmark::kMicrosecond);

// A sizing by the label's lower right corner (pressed a hundredth of an
// inch inside it): the corner going between two places a tenth of an inch
// apart each way, right of and below its own, the box larger into free
// room.
void BM_SizingStepOfAHeldDrag(benchmark::State& state) {
  Step(state, [](const LabelBox& b) {
    return Steps{[](const LabelBox& now) { return std::array<float, 2>{now.x2 - 0.01f, now.y1 + 0.01f}; },
                 {b.x2 + 0.05f, b.y1 - 0.05f},
                 {b.x2 + 0.15f, b.y1 - 0.15f},
                 [](const LabelRecord& was, const LabelRecord& is) {
                   return is.LabelPlacedBy == FitKind::kOwn && is.LabelSizeX > was.LabelSizeX &&
                          is.LabelSizeY > was.LabelSizeY;
                 }};
  });
}
BENCHMARK(BM_SizingStepOfAHeldDrag)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
