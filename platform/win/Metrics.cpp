/*
 * Supplies the fixed system metrics, the work area, the bounds on window geometry and the
 * conversion between client and outer rectangles from style bits. Every size except the screen's
 * comes from the constant table below; the screen size is read from displayInfo() on each call.
 * nonClientInsets() is the single place where frame thickness is worked out, and
 * adjustWindowRectEx() builds on it.
 */
#include "platform/win/Metrics.h"

#include "platform/win/Backend.h"

#include <algorithm>
#include <climits>

#include "platform/gdi/Gdi.h"

#include "platform/win/Styles.h"

namespace plat {
namespace {

// The fixed non-client metrics. Caption boxes sit inside the caption with a
// 2-pixel margin.
constexpr int kCaption = 22;
constexpr int kSmallCaption = 17;
constexpr int kBorder = 1;
constexpr int kFixedFrame = 3;
constexpr int kSizeFrame = 4;
constexpr int kEdge = 2;
constexpr int kMenuBar = 20;
constexpr int kScrollBar = 17;
constexpr int kCaptionButton = 18;

}  // namespace

// Each metric is read from the constant table or the display record; Count_ and any value not
// handled here return 0.
int getSystemMetrics(Metric m) {
  switch (m) {
    case Metric::ScreenWidth: return displayInfo().width;
    case Metric::ScreenHeight: return displayInfo().height;
    case Metric::CaptionHeight: return kCaption;
    case Metric::SmallCaptionHeight: return kSmallCaption;
    case Metric::BorderWidth: return kBorder;
    case Metric::FixedFrameWidth: return kFixedFrame;
    case Metric::SizeFrameWidth: return kSizeFrame;
    case Metric::EdgeWidth: return kEdge;
    case Metric::MenuBarHeight: return kMenuBar;
    case Metric::VScrollWidth: return kScrollBar;
    case Metric::HScrollHeight: return kScrollBar;
    case Metric::CaptionButtonWidth: return kCaptionButton;
    case Metric::CaptionButtonHeight: return kCaptionButton;
    case Metric::IconWidth: return 32;
    case Metric::SmallIconWidth: return 16;
    case Metric::DoubleClickWidth: return 4;
    case Metric::DoubleClickHeight: return 4;
    case Metric::DoubleClickTime: return 500;
    case Metric::MinTrackWidth: return 112;
    // MinTrackHeight and MinimizedHeight are 22 + 2 * 4 = 30: one caption plus a sizing frame at
    // the top and the bottom.
    case Metric::MinTrackHeight: return kCaption + 2 * kSizeFrame;
    case Metric::MinimizedWidth: return 160;
    case Metric::MinimizedHeight: return kCaption + 2 * kSizeFrame;
    case Metric::StatusBarHeight: return 20;
    case Metric::MouseButtons: return 3;
    case Metric::Count_: break;
  }
  return 0;
}

namespace {
// The part of the desktop's screen that windows may cover (its panels left
// out); empty headless, where the work area is the whole screen.
Rect g_desktopWorkArea;
}  // namespace

// Stored as given. workArea() clips it to the screen on every call, so the value may be set before
// the screen size changes.
void setDesktopWorkArea(const Rect& area) { g_desktopWorkArea = area; }

Rect workArea() {
  const DisplayInfo& d = displayInfo();
  const Rect screen{0, 0, d.width, d.height};
  // If the clipped rectangle is empty, because it was never set or lies wholly off the screen, the
  // whole screen is the work area.
  const Rect work = g_desktopWorkArea.intersect(screen);
  return work.empty() ? screen : work;
}

Size maxWindowSize() {
  // The screen size is clamped to 1..32767 before doubling, so a zero-sized screen still allows
  // 2x2 and the result, at most 65534, fits in int. For example, 1024x768 gives 2048x1536.
  return {2 * std::clamp(displayInfo().width, 1, kMaxCoordinate), 2 * std::clamp(displayInfo().height, 1, kMaxCoordinate)};
}

Point fittedPosition(const Rect& outer, const Rect& area) {
  // (in 64 bits: the rectangles may come from anywhere within the bounds)
  auto fit = [](int64_t at, int64_t size, int64_t lo, int64_t hi) {
    size = std::max<int64_t>(size, 0);
    if (size > hi - lo) return static_cast<int>(lo);
    return static_cast<int>(std::clamp(at, lo, hi - size));
  };
  return {fit(outer.left, int64_t{outer.right} - outer.left, area.left, area.right),
          fit(outer.top, int64_t{outer.bottom} - outer.top, area.top, area.bottom)};
}

Rect boundedWindowRect(int64_t x, int64_t y, int64_t cx, int64_t cy) {
  const Size most = maxWindowSize();
  // The position is clamped to ±32767 and the size to 0..maxWindowSize(), so right and bottom are
  // at most 32767 + 65534 and cannot overflow int.
  const int left = static_cast<int>(std::clamp<int64_t>(x, -kMaxCoordinate, kMaxCoordinate));
  const int top = static_cast<int>(std::clamp<int64_t>(y, -kMaxCoordinate, kMaxCoordinate));
  return {left, top, left + static_cast<int>(std::clamp<int64_t>(cx, 0, most.cx)),
          top + static_cast<int>(std::clamp<int64_t>(cy, 0, most.cy))};
}

// Frame thickness goes by precedence: a sizing frame, then a caption or dialog frame, then a plain
// border. The caption, menu bar, edges and scroll bars are added on top. For example,
// Caption|ThickFrame with a menu gives 4 on the left, right and bottom, and 4+22+20 = 46 on top.
Insets nonClientInsets(uint32_t style, uint32_t exStyle, bool hasMenu) {
  Insets in;
  int frame = 0;
  // The caption test needs every bit of ws::Caption to be set, not merely one of them.
  const bool caption = (style & ws::Caption) == ws::Caption;
  if (style & ws::ThickFrame) {
    frame = kSizeFrame;
  } else if (caption || (style & ws::DlgFrame) || (exStyle & wsx::DlgModalFrame)) {
    frame = kFixedFrame;
  } else if (style & ws::Border) {
    frame = kBorder;
  }
  in.left = in.right = in.top = in.bottom = frame;
  if (caption) in.top += (exStyle & wsx::ToolWindow) ? kSmallCaption : kCaption;
  // Child windows never get a menu bar height, even when hasMenu is true.
  if (hasMenu && !(style & ws::Child)) in.top += kMenuBar;
  if (exStyle & wsx::ClientEdge) {
    in.left += kEdge; in.right += kEdge; in.top += kEdge; in.bottom += kEdge;
  }
  if (exStyle & wsx::StaticEdge) {
    in.left += kBorder; in.right += kBorder; in.top += kBorder; in.bottom += kBorder;
  }
  if (style & ws::VScroll) in.right += kScrollBar;
  if (style & ws::HScroll) in.bottom += kScrollBar;
  return in;
}

bool adjustWindowRectEx(Rect& r, uint32_t style, bool hasMenu, uint32_t exStyle) {
  // Scroll bars are stripped before the insets are computed, so the outer rectangle leaves them
  // out.
  Insets in = nonClientInsets(style & ~(ws::VScroll | ws::HScroll), exStyle, hasMenu);
  // Each edge saturates to the int range, so a client rectangle near INT_MIN or INT_MAX cannot
  // overflow; the function always returns true.
  auto sat = [](int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, INT_MIN, INT_MAX)); };
  r.left = sat(int64_t{r.left} - in.left);
  r.top = sat(int64_t{r.top} - in.top);
  r.right = sat(int64_t{r.right} + in.right);
  r.bottom = sat(int64_t{r.bottom} + in.bottom);
  return true;
}

}  // namespace plat
