// The program's windows read on the screen and driven from outside, on an X
// server of the test's own or a Wayland compositor nested in one.
//
// A compositor places windows where it likes, so the tests read the screen
// for the active window: its caption bar (the program's own active caption
// colour), where it is and what it shows. The keyboard goes to the window
// the compositor activated; the pointer is used only where a user needs it,
// after the compositor's pointer and the X server's were brought together.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/gdi/Png.h"
#include "tests/platform/display/Desktops.h"

namespace desktop {

using namespace x11test;

// The program's own colours: its active caption, and its menu bar's text.
constexpr uint32_t kActiveCaption = 0x000080;
constexpr uint32_t kMenuText = 0x000000;
// The labels' colour (3), which no curve, frame or text of the page has.
constexpr uint32_t kLabelColour = 0xFF00FF;

// The active window's caption bar on the screen: where it is, and a digest
// of what it shows, so that the next page's caption is told from this one's
// even where the compositor puts it at the same place.
struct Caption {
  plat::Rect bar;
  size_t look = 0;
  bool operator==(const Caption& o) const { return bar == o.bar && look == o.look; }
};

inline std::optional<Caption> ActiveCaption(const plat::Surface& s) {
  for (int y = 0; y < s.height; ++y) {
    int run = 0;
    for (int x = 0; x < s.width; ++x) {
      run = s.at(x, y) == kActiveCaption ? run + 1 : 0;
      if (run < 60) continue;
      Caption c;
      int left = x - 59, right = x + 1, bottom = y + 1;
      while (left > 0 && s.at(left - 1, y) == kActiveCaption) --left;
      while (right < s.width && s.at(right, y) == kActiveCaption) ++right;
      // (a row of it has the colour at two of its left end, middle and right
      // end: its title lies on one, a highlighted menu item below on another)
      auto captionRow = [&](int yy) {
        return (s.at(left, yy) == kActiveCaption) + (s.at((left + right) / 2, yy) == kActiveCaption) +
                   (s.at(right - 1, yy) == kActiveCaption) >= 2;
      };
      while (bottom < s.height && captionRow(bottom)) ++bottom;
      c.bar = {left, y, right, bottom};
      for (int yy = y; yy < bottom; ++yy)
        for (int xx = left; xx < right; ++xx) c.look = c.look * 1000003u + s.at(xx, yy);
      return c;
    }
  }
  return std::nullopt;
}

// The items of the menu bar below a caption, as runs of columns holding
// its text (a gap wider than a space parts two items), left to right.
inline std::vector<plat::Rect> MenuBarItems(const plat::Surface& s, const Caption& c) {
  const int top = c.bar.bottom, bottom = std::min(s.height, c.bar.bottom + c.bar.height());
  std::vector<plat::Rect> items;
  int gap = 1000;
  for (int x = c.bar.left; x < c.bar.right; ++x) {
    bool ink = false;
    for (int y = top; y < bottom && !ink; ++y) ink = s.at(x, y) == kMenuText;
    if (!ink) {
      ++gap;
      continue;
    }
    if (gap > 6) items.push_back({x, top, x + 1, bottom});
    items.back().right = x + 1;
    gap = 0;
  }
  return items;
}

// Whether the caption is the main window's: its menu bar has four items,
// the third the widest (File, View, Calculate/Model Suite, Help).
inline bool IsMainWindow(const plat::Surface& s, const Caption& c) {
  const std::vector<plat::Rect> items = MenuBarItems(s, c);
  if (items.size() != 4) return false;
  for (const size_t other : {0u, 1u, 3u})
    if (items[2].width() < 2 * items[other].width()) return false;
  return true;
}

// Whether the caption is the main window's with the suite's curves drawn
// on its page (coloured there).
inline bool ShowsCurves(const plat::Surface& s, const Caption& c) {
  if (!IsMainWindow(s, c)) return false;
  int n = 0;
  for (int yy = c.bar.bottom; yy < std::min(s.height, c.bar.top + 500); ++yy)
    for (int xx = c.bar.left; xx < std::min(s.width, c.bar.left + 600); ++xx) {
      const uint32_t v = s.at(xx, yy);
      const int r = (v >> 16) & 255, g = (v >> 8) & 255, b = v & 255;
      n += std::max({r, g, b}) - std::min({r, g, b}) > 80;
    }
  return n > 2000;
}

// The screen kept where a failed test leaves its pictures, for a look.
inline std::string KeptScreen(const std::string& display, const std::string& name) {
  const std::string path = ::testing::TempDir() + "quillon-desktop-" + name + ".png";
  return plat::writePng(Screen(display), path) ? "the screen is in " + path : "the screen could not be kept";
}

// Polls the screen until `done` holds for it; the last picture read. The
// polls back off, from 50 ms doubling up to a second: each read dumps and
// decodes every pixel of the screen, work for the X server and this process
// that on a loaded machine is taken from the program being waited for. The
// screen is read once more when the patience runs out.
inline std::optional<plat::Surface> ScreenWhen(const std::string& display,
                                        const std::function<bool(const plat::Surface&)>& done) {
  const auto end = Clock::now() + std::chrono::milliseconds(kPatience);
  Clock::duration pause = std::chrono::milliseconds(50);
  for (;;) {
    plat::Surface s = Screen(display);
    if (done(s)) return s;
    const auto now = Clock::now();
    if (now >= end) return std::nullopt;
    std::this_thread::sleep_for(std::min(pause, end - now));
    pause = std::min<Clock::duration>(pause * 2, std::chrono::seconds(1));
  }
}

// Waits until the screen's active caption is one `done` takes; what it then is.
inline std::optional<Caption> CaptionWhen(const std::string& display,
                                   const std::function<bool(const plat::Surface&, const Caption&)>& done) {
  std::optional<Caption> c;
  const bool came = ScreenWhen(display, [&](const plat::Surface& s) {
                      c = ActiveCaption(s);
                      return c && done(s, *c);
                    }).has_value();
  return came ? c : std::nullopt;
}
// The active caption once it is another than `was` (a window opened or
// closed), or once it is `is` again.
inline std::optional<Caption> NextCaption(const std::string& display, std::optional<Caption> was = {}) {
  return CaptionWhen(display, [&](const plat::Surface&, const Caption& c) { return !was || !(c == *was); });
}
// The next page of a sequence of dialogs, once it is the active window
// (between two pages the main window may be active for a moment).
inline std::optional<Caption> NextPage(const std::string& display, std::optional<Caption> was = {}) {
  return CaptionWhen(display, [&](const plat::Surface& s, const Caption& c) {
    return (!was || !(c == *was)) && !IsMainWindow(s, c);
  });
}
inline std::optional<Caption> CaptionBack(const std::string& display, const Caption& is) {
  return CaptionWhen(display, [&](const plat::Surface&, const Caption& c) { return c == is; });
}

// Pixels inside `area` that differ between two pictures.
inline int DifferingPixels(const plat::Surface& a, const plat::Surface& b, const plat::Rect& area) {
  if (a.width != b.width || a.height != b.height) return -1;
  int n = 0;
  for (int y = std::max(area.top, 0); y < std::min(area.bottom, a.height); ++y)
    for (int x = std::max(area.left, 0); x < std::min(area.right, a.width); ++x) n += a.at(x, y) != b.at(x, y);
  return n;
}

// Input from outside, into the X server the compositor's output is on.
struct User {
  std::string display;
  void xdotool(std::vector<std::string> args) const {
    EnvVar d("DISPLAY", display.c_str());
    args.insert(args.begin(), "xdotool");
    RunProgram(args, nullptr, kPatience);
  }
  // Keys, as "alt+f" or several apart: "F10 Right Down".
  void keys(const std::string& ks) const {
    std::vector<std::string> args{"key", "--delay", "40"};
    for (std::string s = ks; !s.empty();) {
      const size_t sp = s.find(' ');
      args.push_back(s.substr(0, sp));
      s = sp == std::string::npos ? "" : s.substr(sp + 1);
    }
    xdotool(args);
  }
  void type(const std::string& t) const { xdotool({"type", "--delay", "40", t}); }
  // Digits typed, other words pressed as keys.
  void enter(std::initializer_list<const char*> input) const {
    for (const char* k : input) (k[0] >= '0' && k[0] <= '9') ? type(k) : keys(k);
  }
  // The compositor moves its pointer by the X pointer's motion, from where
  // it happens to be. A motion across the whole screen into its top-left
  // corner takes both there (the compositor stops its pointer at the
  // output's edge); from then on the two agree.
  void bringPointersTogether(const plat::Surface& screen) const {
    xdotool({"mousemove", std::to_string(screen.width - 1), std::to_string(screen.height - 1)});
    xdotool({"mousemove", "0", "0"});
  }
  void click(plat::Point p) const { xdotool({"mousemove", std::to_string(p.x), std::to_string(p.y), "click", "1"}); }
};

// The model page as the demonstration fills it: three layers, the middle
// one's resistivity to be varied (typed into its field, reached from the
// grid back over Cancel, Next and Back); then Next. The variation page, once
// it shows.
inline std::optional<Caption> ModelPageFilled(const User& user, const std::optional<Caption>& model) {
  user.enter({"100", "Right", "150", "Down", "Left", "10", "Right", "100", "Down", "Left", "300", "Down"});
  user.keys("shift+Tab shift+Tab shift+Tab shift+Tab");
  user.type("2");
  user.keys("alt+n");
  return NextPage(user.display, model);
}

struct RunningProgram {
  Process p;
  ~RunningProgram() { Stop(p, SIGKILL); }
};

}  // namespace desktop
