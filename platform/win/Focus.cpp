// Keyboard focus, activation of top-level windows, mouse capture, enabling.
#include <utility>
#include <algorithm>

#include "platform/win/Backend.h"
#include "platform/win/WinState.h"

namespace plat {
namespace detail {

namespace {

// Keeps one focus window, one active top-level window and one capture window in the shared
// WinState, and tells the windows concerned by sending messages as each changes. activate is the
// core: it deactivates the old top-level window, sends ActivateApp to every top-level window when
// the program goes from no active window to one or back, then raises and activates the new one.
// setFocus activates the focus window's top-level window first, and enableWindow takes focus and
// capture out of a window it disables. Any sent message may run code that destroys windows or
// moves the state, so records are looked up again after each send.
void activate(Hwnd w, bool byClick) {
  WinState& s = state();
  if (w) w = topLevelOf(w);
  Hwnd old = s.active;
  if (old == w) return;
  s.active = w;
  if (WindowRecord* o = find(old)) {
    o->frameActive = false;
    sendMessage(old, wm::NcActivate, 0, toParam(w));
    if (WindowRecord* o2 = find(old))
      sendMessage(old, wm::Activate, makeWParam(kInactive, (o2->style & ws::Minimize) ? 1 : 0), toParam(w));
  }
  // True only when exactly one of old and w is null, e.g. old null and w a frame sends ActivateApp
  // 1.
  if (!old != !w) {
    // The application as a whole becomes active or inactive.
    std::vector<Hwnd> tops = s.topLevels;
    for (Hwnd t : tops) sendMessage(t, wm::ActivateApp, w ? 1 : 0, 0);
  }
  if (s.active != w) return;   // changed again meanwhile
  if (WindowRecord* n = find(w)) {
    bringWindowToTop(w);
    n = find(w);
    if (!n) return;
    n->frameActive = true;
    sendMessage(w, wm::NcActivate, 1, toParam(old));
    if (WindowRecord* n2 = find(w))
      sendMessage(w, wm::Activate, makeWParam(byClick ? kClickActive : kActive, (n2->style & ws::Minimize) ? 1 : 0),
                  toParam(old));
  } else if (s.focus) {
    // w is null or gone, so nothing is active and the focus leaves with it.
    Hwnd f = s.focus;
    sendMessage(f, wm::KillFocus, 0, 0);
    s.focus = {};
  }
}

}  // namespace

void activateWindow(Hwnd w, bool byClick) { activate(w, byClick); }

void activateNextAfter(Hwnd leaving) {
  WinState& s = state();
  if (s.active != leaving) return;
  // The owner first, then the next shown top-level window in Z order.
  Hwnd next;
  if (WindowRecord* r = find(leaving)) {
    WindowRecord* o = find(r->owner);
    if (o && (o->style & ws::Visible) && !(o->style & (ws::Disabled | ws::Minimize)) && !o->destroying) next = o->handle;
  }
  // When neither the owner nor another shown, enabled top-level window qualifies, next stays null
  // and activate deactivates everything.
  if (!next) {
    for (Hwnd t : s.topLevels) {
      WindowRecord* r = find(t);
      if (t != leaving && r && !r->destroying && (r->style & ws::Visible) && !(r->style & (ws::Disabled | ws::Minimize))) {
        next = t;
        break;
      }
    }
  }
  activate(next, false);
}

void dropFocusInside(Hwnd w) {
  WinState& s = state();
  if (!s.focus || !(s.focus == w || isChild(w, s.focus))) return;
  Hwnd f = s.focus;
  sendMessage(f, wm::KillFocus, 0, 0);
  // A handler of KillFocus that set a new focus keeps it.
  if (s.focus == f) s.focus = {};
}

}  // namespace detail

using namespace detail;

Hwnd setFocus(Hwnd w) {
  WinState& s = state();
  Hwnd old = s.focus;
  if (w && !find(w)) return {};
  if (old == w) return old;
  if (w) {
    Hwnd top = topLevelOf(w);
    if (s.active != top) {
      activate(top, false);
      // Handlers of the activation may already have focused w or destroyed it; old is then the
      // focus before the call.
      if (s.focus == w || !find(w)) return old;
      old = s.focus;
    }
  }
  if (old && find(old)) {
    // While it hears of the loss, the old window holds no focus, so it can
    // take the focus back (a field refusing to be left): that then stands.
    s.focus = {};
    sendMessage(old, wm::KillFocus, toParam(w), 0);
    // E.g. a field that calls setFocus on itself from its KillFocus keeps the focus and w never
    // gets SetFocus.
    if (s.focus) return old;
    if (w && !find(w)) return old;
  }
  s.focus = w;
  if (w) sendMessage(w, wm::SetFocus, toParam(old), 0);
  return old;
}

Hwnd getFocus() { return state().focus; }

Hwnd setActiveWindow(Hwnd w) {
  Hwnd old = state().active;
  if (w && !find(w)) return {};
  activate(w, false);
  return old;
}

Hwnd getActiveWindow() { return state().active; }

Hwnd setCapture(Hwnd w) {
  WinState& s = state();
  if (w && !find(w)) return {};
  Hwnd old = s.capture;
  // Setting the current holder again sends no CaptureChanged.
  if (old == w) return old;
  s.capture = w;
  if (old && find(old)) sendMessage(old, wm::CaptureChanged, 0, toParam(w));
  return old;
}

bool releaseCapture() {
  WinState& s = state();
  Hwnd old = s.capture;
  if (!old) return true;
  s.capture = {};
  if (find(old)) sendMessage(old, wm::CaptureChanged, 0, 0);
  return true;
}

Hwnd getCapture() { return state().capture; }

void trackMouseLeave(Hwnd w) { state().leaveTracked = find(w) ? w : Hwnd{}; }

void pointerLeftWindows() {
  WinState& s = state();
  // No MouseLeave while a window holds the capture; the tracking stays armed.
  if (s.capture && find(s.capture)) return;  // the holder still gets the moves
  const Hwnd w = s.leaveTracked;
  s.leaveTracked = {};
  if (find(w)) postMessage(w, wm::MouseLeave);
}

bool enableWindow(Hwnd w, bool enable) {
  WindowRecord* r = find(w);
  if (!r) return false;
  const bool wasDisabled = r->style & ws::Disabled;
  // Returns the earlier disabled state; asking for the state already held sends nothing.
  if (wasDisabled == !enable) return wasDisabled;
  WinState& s = state();
  if (!enable) {
    r->style |= ws::Disabled;
    // Focus and capture are taken from w and its children before Enable is sent.
    if (s.focus && (s.focus == w || isChild(w, s.focus))) setFocus({});
    if (s.capture && (s.capture == w || isChild(w, s.capture))) releaseCapture();
  } else {
    r->style &= ~ws::Disabled;
  }
  sendMessage(w, wm::Enable, enable ? 1 : 0, 0);
  if (find(w) && !(find(w)->style & ws::Child)) frameChanged(w);
  return wasDisabled;
}

bool isWindowEnabled(Hwnd w) {
  WindowRecord* r = find(w);
  return r && !(r->style & ws::Disabled);
}

}  // namespace plat
