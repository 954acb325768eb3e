// The display backend on SDL2. The window system stays the one source of
// truth: before each wait the desktop is brought up to date with it (windows,
// positions, titles, the cursor, the damaged parts of each picture), and the
// desktop's events come back as queue input or as the moves, sizes, closes
// and activations a user makes.
#include "platform/display/Display.h"

#include <SDL.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/bars/Toolbar.h"
#include "platform/display/Native.h"
#include "platform/gdi/Gdi.h"
#include "platform/win/Backend.h"
#include "platform/win/PaintHooks.h"
#include "platform/win/WinState.h"

namespace plat::display {

using detail::QueueEntry;
using detail::state;

namespace {

enum class Kind { Normal, PopupMenu, Tooltip };

// A top-level window as the desktop has it.
struct Shown {
  Hwnd hwnd;
  SDL_Window* win = nullptr;
  uint32_t id = 0;                  // SDL's window id
  Kind kind = Kind::Normal;
  Rect rect;                        // outer rectangle on the desktop
  std::vector<Point> movesAsked;    // positions asked of the desktop, not yet confirmed
  std::vector<Size> sizesAsked;
  std::string title;
  bool visible = false;
  bool minimized = false;
  bool maximized = false;           // asked of the compositor (Wayland)
  bool maximizedThere = false;      // the compositor said it is maximised
  std::vector<Hwnd> guests;         // pop-ups drawn inside this window, top first (Wayland)
  uint32_t ownerId = 0;             // SDL's id of the owner's desktop window it was put above
  Surface picture;                  // the pixels the desktop shows
  Surface next;                     // the picture being made
  std::vector<Rect> lastCopy;
  // how the picture reaches a Wayland compositor
  std::unique_ptr<native::SharedPicture, void (*)(native::SharedPicture*)> shared{nullptr, native::freeShared};
};

struct Backend {
  bool open = false;
  std::vector<std::unique_ptr<Shown>> windows;
  std::chrono::steady_clock::time_point start;
  uint32_t clockBase = 0;
  std::array<SDL_Cursor*, 12> cursors{};
  int cursorShown = -1;
  Hwnd activeShown;
  // Modifiers as the converted key events have them, to tell text typed
  // from Alt or Ctrl combinations (which are keys, not text).
  bool ctrl = false, alt = false, altGr = false;
  std::string exported;             // UTF-8 text the program last put on the clipboard
  bool exportedValid = false;
  uint32_t lastFlush = 0;
  Counts counts;
  bool wayland = false;             // the desktop is a Wayland compositor
  void* waylandConnection = nullptr;   // its connection, once a window has it
  uint32_t wakeEvent = 0;           // the event the connection watch wakes the loop with
  // For the tests of a lost display: the connection is shut just before
  // the first window is shown (QUILLON_TEST_SHUT_DISPLAY_BEFORE_SHOWING=1).
  bool shutBeforeShowing = false;
};

void (*g_lostHandler)() = nullptr;

Backend& backend() {
  static Backend b;
  return b;
}

uint32_t realClock() {
  Backend& b = backend();
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - b.start);
  return b.clockBase + static_cast<uint32_t>(ms.count());
}

Shown* byHwnd(Hwnd w) {
  for (auto& s : backend().windows)
    if (s->hwnd == w) return s.get();
  return nullptr;
}

Shown* byId(uint32_t id) {
  for (auto& s : backend().windows)
    if (s->id == id) return s.get();
  return nullptr;
}

// ---------------------------------------------------------------- text

std::string latin1ToUtf8(std::string_view in) {
  std::string out;
  for (unsigned char c : in) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// Decodes UTF-8 into code points; a malformed byte becomes U+FFFD.
std::vector<uint32_t> codePoints(std::string_view in) {
  std::vector<uint32_t> out;
  size_t i = 0;
  while (i < in.size()) {
    const unsigned char c = static_cast<unsigned char>(in[i]);
    size_t extra = 0;
    uint32_t cp = c;
    if (c >= 0x80) {
      if ((c & 0xE0) == 0xC0) extra = 1, cp = c & 0x1F;
      else if ((c & 0xF0) == 0xE0) extra = 2, cp = c & 0x0F;
      else if ((c & 0xF8) == 0xF0) extra = 3, cp = c & 0x07;
      else extra = 9;
    }
    bool ok = extra < 9 && i + extra < in.size();
    for (size_t k = 1; ok && k <= extra; ++k) {
      const unsigned char d = static_cast<unsigned char>(in[i + k]);
      if ((d & 0xC0) != 0x80) ok = false;
      else cp = (cp << 6) | (d & 0x3F);
    }
    out.push_back(ok ? cp : 0xFFFD);
    i += ok ? extra + 1 : 1;
  }
  return out;
}

// The program's 8-bit text is Latin-1; characters beyond it become '?'.
std::string utf8ToLatin1(std::string_view in) {
  std::string out;
  for (uint32_t cp : codePoints(in)) out += cp <= 0xFF ? static_cast<char>(cp) : '?';
  return out;
}

// ---------------------------------------------------------------- input

void queue(QueueEntry e) {
  auto& s = state();
  e.msg.time = s.clock = realClock();
  if (e.kind == QueueEntry::KeyInput || e.kind == QueueEntry::CharInput) e.msg.pt = s.cursorPos;
  s.queue.push_back(e);
}

void queueKey(uint32_t vkey, bool down) {
  QueueEntry e;
  e.kind = QueueEntry::KeyInput;
  e.vk = vkey;
  e.down = down;
  queue(e);
}

// Right Alt is AltGr when the layout makes it a level-three shift: it then
// acts as Ctrl+Alt, as the program expects of AltGr, and gives no mnemonics.
bool rightAltIsAltGr() { return SDL_GetKeyFromScancode(SDL_SCANCODE_RALT) == SDLK_MODE; }

uint32_t virtualKey(const SDL_Keysym& k) {
  const SDL_Scancode sc = k.scancode;
  if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) {
    // letters follow the layout, so Ctrl+C is C wherever the layout puts it
    if (k.sym >= 'a' && k.sym <= 'z') return static_cast<uint32_t>(k.sym - 'a' + 'A');
    return static_cast<uint32_t>('A' + (sc - SDL_SCANCODE_A));
  }
  if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9) return static_cast<uint32_t>('1' + (sc - SDL_SCANCODE_1));
  if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12) return vk::fn(1 + (sc - SDL_SCANCODE_F1));
  if (sc >= SDL_SCANCODE_F13 && sc <= SDL_SCANCODE_F24) return vk::fn(13 + (sc - SDL_SCANCODE_F13));
  if (sc >= SDL_SCANCODE_KP_1 && sc <= SDL_SCANCODE_KP_0) {
    // without Num Lock the keypad keys are the cursor keys the layout makes them
    if (k.sym >= SDLK_KP_1 && k.sym <= SDLK_KP_0) {
      return sc == SDL_SCANCODE_KP_0 ? vk::Numpad0 : vk::Numpad0 + 1 + static_cast<uint32_t>(sc - SDL_SCANCODE_KP_1);
    }
  }
  switch (k.sym) {
    case SDLK_HOME: return vk::Home;
    case SDLK_END: return vk::End;
    case SDLK_PAGEUP: return vk::Prior;
    case SDLK_PAGEDOWN: return vk::Next;
    case SDLK_LEFT: return vk::Left;
    case SDLK_RIGHT: return vk::Right;
    case SDLK_UP: return vk::Up;
    case SDLK_DOWN: return vk::Down;
    case SDLK_INSERT: return vk::Insert;
    case SDLK_DELETE: return vk::Delete;
    default: break;
  }
  switch (sc) {
    case SDL_SCANCODE_0: return '0';
    case SDL_SCANCODE_RETURN: return vk::Return;
    case SDL_SCANCODE_KP_ENTER: return vk::Return;
    case SDL_SCANCODE_ESCAPE: return vk::Escape;
    case SDL_SCANCODE_BACKSPACE: return vk::Back;
    case SDL_SCANCODE_TAB: return vk::Tab;
    case SDL_SCANCODE_SPACE: return vk::Space;
    case SDL_SCANCODE_MINUS: return vk::OemMinus;
    case SDL_SCANCODE_EQUALS: return vk::OemPlus;
    case SDL_SCANCODE_LEFTBRACKET: return vk::OemLBracket;
    case SDL_SCANCODE_RIGHTBRACKET: return vk::OemRBracket;
    case SDL_SCANCODE_BACKSLASH:
    case SDL_SCANCODE_NONUSHASH: return vk::OemBackslash;
    case SDL_SCANCODE_SEMICOLON: return vk::OemSemicolon;
    case SDL_SCANCODE_APOSTROPHE: return vk::OemQuote;
    case SDL_SCANCODE_GRAVE: return vk::OemTilde;
    case SDL_SCANCODE_COMMA: return vk::OemComma;
    case SDL_SCANCODE_PERIOD: return vk::OemPeriod;
    case SDL_SCANCODE_SLASH: return vk::OemSlash;
    case SDL_SCANCODE_CAPSLOCK: return vk::Capital;
    case SDL_SCANCODE_PRINTSCREEN: return vk::Snapshot;
    case SDL_SCANCODE_SCROLLLOCK: return vk::Scroll;
    case SDL_SCANCODE_PAUSE: return vk::Pause;
    case SDL_SCANCODE_INSERT: return vk::Insert;
    case SDL_SCANCODE_HOME: return vk::Home;
    case SDL_SCANCODE_PAGEUP: return vk::Prior;
    case SDL_SCANCODE_DELETE: return vk::Delete;
    case SDL_SCANCODE_END: return vk::End;
    case SDL_SCANCODE_PAGEDOWN: return vk::Next;
    case SDL_SCANCODE_RIGHT: return vk::Right;
    case SDL_SCANCODE_LEFT: return vk::Left;
    case SDL_SCANCODE_DOWN: return vk::Down;
    case SDL_SCANCODE_UP: return vk::Up;
    case SDL_SCANCODE_NUMLOCKCLEAR: return vk::NumLock;
    case SDL_SCANCODE_KP_DIVIDE: return vk::Divide;
    case SDL_SCANCODE_KP_MULTIPLY: return vk::Multiply;
    case SDL_SCANCODE_KP_MINUS: return vk::Subtract;
    case SDL_SCANCODE_KP_PLUS: return vk::Add;
    case SDL_SCANCODE_KP_PERIOD: return k.sym == SDLK_KP_PERIOD ? vk::Decimal : vk::Delete;
    case SDL_SCANCODE_KP_5: return vk::Clear;
    case SDL_SCANCODE_LCTRL:
    case SDL_SCANCODE_RCTRL: return vk::Control;
    case SDL_SCANCODE_LSHIFT:
    case SDL_SCANCODE_RSHIFT: return vk::Shift;
    case SDL_SCANCODE_LALT:
    case SDL_SCANCODE_RALT: return vk::Menu;
    default: return 0;
  }
}

void keyEvent(const SDL_KeyboardEvent& e) {
  Backend& b = backend();
  const bool down = e.type == SDL_KEYDOWN;
  const SDL_Scancode sc = e.keysym.scancode;
  if (sc == SDL_SCANCODE_LCTRL || sc == SDL_SCANCODE_RCTRL) b.ctrl = down;
  if (sc == SDL_SCANCODE_LALT) b.alt = down;
  if (sc == SDL_SCANCODE_RALT) {
    if (rightAltIsAltGr()) {
      b.altGr = down;
      queueKey(vk::Control, down);
      queueKey(vk::Menu, down);
      return;
    }
    b.alt = down;
  }
  if (const uint32_t v = virtualKey(e.keysym)) queueKey(v, down);
}

void textEvent(const char* text) {
  Backend& b = backend();
  // Alt and Ctrl combinations are keys (mnemonics, accelerators), not text.
  if ((b.alt || b.ctrl) && !b.altGr) return;
  for (uint32_t cp : codePoints(text)) {
    if (cp < 0x20 || cp == 0x7F) continue;
    if (cp > 0xFF) {
      // the program's text is Latin-1: other characters are refused, audibly
      messageBeep(0);
      continue;
    }
    QueueEntry e;
    e.kind = QueueEntry::CharInput;
    e.vk = cp;
    queue(e);
  }
}

Point screenPoint(const Shown& s, int x, int y) { return {s.rect.left + x, s.rect.top + y}; }

void mouseEvent(const SDL_Event& ev) {
  QueueEntry e;
  if (ev.type == SDL_MOUSEMOTION) {
    const Shown* s = byId(ev.motion.windowID);
    if (!s) return;
    e.kind = QueueEntry::MouseMoveInput;
    e.msg.pt = screenPoint(*s, ev.motion.x, ev.motion.y);
  } else if (ev.type == SDL_MOUSEWHEEL) {
    const Shown* s = byId(ev.wheel.windowID);
    if (!s || ev.wheel.y == 0) return;
    e.kind = QueueEntry::WheelInput;
    const int dir = ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1;
    e.delta = 120 * dir * ev.wheel.y;
    e.msg.pt = screenPoint(*s, ev.wheel.mouseX, ev.wheel.mouseY);
  } else {
    const Shown* s = byId(ev.button.windowID);
    if (!s) return;
    const int button = ev.button.button == SDL_BUTTON_LEFT    ? 0
                       : ev.button.button == SDL_BUTTON_RIGHT ? 1
                       : ev.button.button == SDL_BUTTON_MIDDLE ? 2
                                                               : -1;
    if (button < 0) return;
    e.kind = QueueEntry::ButtonInput;
    e.button = button;
    e.down = ev.type == SDL_MOUSEBUTTONDOWN;
    e.msg.pt = screenPoint(*s, ev.button.x, ev.button.y);
  }
  state().cursorPos = e.msg.pt;
  queue(e);
}

// ---------------------------------------------------------------- the desktop's own changes

// True when `p` is one the program asked for (and drops it with the older ones).
template <class T>
bool wasAsked(std::vector<T>& asked, const T& p) {
  auto it = std::find(asked.begin(), asked.end(), p);
  if (it == asked.end()) return false;
  asked.erase(asked.begin(), it + 1);
  return true;
}

Hwnd enabledOwnedBy(Hwnd w) {
  for (Hwnd t : topLevelWindows())
    if (getOwner(t) == w && isWindowVisible(t) && isWindowEnabled(t)) return t;
  return {};
}

void showKept(Shown& s);

void windowEvent(const SDL_WindowEvent& e) {
  Shown* s = byId(e.windowID);
  if (!s || !isWindow(s->hwnd)) return;
  const Hwnd w = s->hwnd;
  switch (e.event) {
    case SDL_WINDOWEVENT_MOVED: {
      const Point p{e.data1, e.data2};
      if (wasAsked(s->movesAsked, p) || (p.x == s->rect.left && p.y == s->rect.top)) return;
      s->rect = s->rect.offset(p.x - s->rect.left, p.y - s->rect.top);
      detail::moveByUser(w, s->rect);
      return;
    }
    case SDL_WINDOWEVENT_SIZE_CHANGED: {
      const Size z{e.data1, e.data2};
      if (wasAsked(s->sizesAsked, z) || (z.cx == s->rect.width() && z.cy == s->rect.height())) return;
      if (s->maximized && isZoomed(w)) {
        // the compositor's maximised size (its panels left out) is the one
        // the window must have: it shows nothing else
        s->rect.right = s->rect.left + z.cx;
        s->rect.bottom = s->rect.top + z.cy;
        s->picture = {};
        setWindowPos(w, {}, s->rect.left, s->rect.top, z.cx, z.cy, kSwpNoZOrder | kSwpNoActivate);
        return;
      }
      s->rect.right = s->rect.left + z.cx;
      s->rect.bottom = s->rect.top + z.cy;
      s->picture = {};
      // a size given from outside is a user's sizing: kept within the
      // window's limits, which the next flush shows
      detail::sizeByEdge(w, kHtBottomRight, s->rect, detail::trackLimits(w));
      return;
    }
    case SDL_WINDOWEVENT_EXPOSED:
      // the kept picture is shown again; the program is not asked
      showKept(*s);
      backend().counts.exposures++;
      return;
    case SDL_WINDOWEVENT_LEAVE:
      // the desktop moves no pointer outside the windows: the window that
      // asked to be told learns here that the pointer went
      pointerLeftWindows();
      return;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      if (s->kind != Kind::Normal || getActiveWindow() == w) return;
      if (isWindowEnabled(w)) {
        setActiveWindow(w);
        backend().activeShown = w;
      } else if (Hwnd modal = enabledOwnedBy(w)) {
        setActiveWindow(modal);
      }
      return;
    case SDL_WINDOWEVENT_CLOSE:
      // the desktop's close is the close box's request
      if (isWindowEnabled(w)) postMessage(w, wm::SysCommand, kScClose, 0);
      return;
    case SDL_WINDOWEVENT_MINIMIZED:
      // (a window another client destroys is unmapped first: it is not
      // minimised, its destruction follows)
      if (!isIconic(w) && !native::windowGone(s->win)) postMessage(w, wm::SysCommand, kScMinimize, 0);
      return;
    case SDL_WINDOWEVENT_MAXIMIZED:
      s->maximizedThere = true;
      // the compositor's own maximise (its key or menu)
      if (isWindowEnabled(w) && !isZoomed(w) && (getWindowStyle(w) & ws::MaximizeBox)) {
        s->maximized = true;
        postMessage(w, wm::SysCommand, kScMaximize, 0);
      }
      return;
    case SDL_WINDOWEVENT_RESTORED: {
      // A restore before the compositor ever said "maximised" is the answer
      // to an earlier request (the window's first showing), not the user's.
      const bool wasMaximizedThere = s->maximizedThere;
      s->maximizedThere = false;
      if (isIconic(w)) {
        postMessage(w, wm::SysCommand, kScRestore, 0);
      } else if (s->maximized && wasMaximizedThere && isZoomed(w)) {
        s->maximized = false;
        postMessage(w, wm::SysCommand, kScRestore, 0);
      }
      return;
    }
    case SDL_WINDOWEVENT_HIT_TEST:
      // the desktop took a press on the frame to move or size the window
      if (s->kind == Kind::Normal && isWindowEnabled(w) && getActiveWindow() != w) setActiveWindow(w);
      return;
    default:
      return;
  }
}

// Who ends the program for a lost display: nobody yet, the program's loop
// (displayLost), or the connection watch (in the place of a loop held
// inside SDL).
enum Ender : int { kNobody = 0, kLoopEnds = 1, kWatchEnds = 2 };
std::atomic<int> g_ender{kNobody};

// Where the program's thread is: running the program, or parked inside an
// SDL call that may wait on the desktop (showing a window, waiting for
// input), where it touches none of the program's state. The watch may
// take a parked thread's place: it then runs the lost-display handler
// itself, and the thread, should SDL ever return, stops there.
enum Loop : int { kRunning = 0, kParked = 1, kTakenOver = 2 };
std::atomic<int> g_loop{kRunning};

[[noreturn]] void stopForever() {
  for (;;) pause();   // the watch is ending the program
}

// The program's thread inside an SDL call that may wait on the desktop.
struct Parked {
  Parked() { g_loop.store(kParked, std::memory_order_release); }
  ~Parked() {
    int was = kParked;
    if (!g_loop.compare_exchange_strong(was, kRunning, std::memory_order_acq_rel)) stopForever();
  }
  Parked(const Parked&) = delete;
  Parked& operator=(const Parked&) = delete;
};

// SDL calling back into the program (its hit test) from inside a parked
// call: the program's state is the thread's own again until it returns.
struct CalledBack {
  bool wasParked = false;
  CalledBack() {
    int was = kParked;
    wasParked = g_loop.compare_exchange_strong(was, kRunning, std::memory_order_acq_rel);
    if (!wasParked && was == kTakenOver) stopForever();
  }
  ~CalledBack() {
    if (wasParked) g_loop.store(kParked, std::memory_order_release);
  }
  CalledBack(const CalledBack&) = delete;
  CalledBack& operator=(const CalledBack&) = delete;
};

// Says that the display was lost, runs the program's lost handler with the
// platform headless (the settings written), and ends the program.
[[noreturn]] void endForLostDisplay() {
  std::fprintf(stderr, "%s: the connection to the display was lost\n", program_invocation_short_name);
  std::fflush(stderr);
  // Nothing more can reach the desktop: the platform runs headless for
  // what the program still does (its settings), where a dialog with no
  // input answers at once instead of waiting for a user who cannot see it.
  backendHooks() = BackendHooks{};
  state().idle = nullptr;
  if (g_lostHandler) {
    try {
      g_lostHandler();
    } catch (...) {
      // the settings could not be written: the program ends all the same
    }
  }
  std::_Exit(kLostDisplayStatus);
}

// The time the program's loop has to take a failure the watch saw before
// the watch looks whether it must end the program in the loop's place, and
// how often it looks again after that.
constexpr auto kGrace = std::chrono::milliseconds(1000);
constexpr auto kLookAgain = std::chrono::milliseconds(100);

// The watch on a Wayland connection, beside the program's loop: it looks at
// the connection a few times a second and, once the connection has failed,
// raises its flag and wakes the loop, which then ends the program (the
// program's loop notices most failures itself: SDL gives up on the
// connection with a quit). A loop busy computing meanwhile ends the program
// when it next looks at the desktop, with its settings written: the watch
// never ends a program whose state the loop may be changing. But SDL can
// also wait inside a call for an answer a failed connection never gives,
// spinning (showing a window waits for the compositor's first word on it):
// a loop parked in SDL that has not taken the flag within the grace period
// is taken over, and the watch ends the program in its place, its settings
// written.
class ConnectionWatch {
 public:
  ~ConnectionWatch() { stop(); }
  void start(void* wayland, uint32_t wake) {
    stop();
    stopping_ = false;
    thread_ = std::thread([this, wayland, wake] {
      std::unique_lock<std::mutex> lock(mutex_);
      while (!stopping_ && !native::connectionFailed(wayland)) changed_.wait_for(lock, std::chrono::milliseconds(200));
      if (stopping_) return;
      failed_ = true;
      SDL_Event e{};
      e.type = wake;
      SDL_PushEvent(&e);
      // the loop stops the watch when it takes the flag
      for (auto wait = kGrace; !changed_.wait_for(lock, wait, [this] { return stopping_; }); wait = kLookAgain) {
        int parked = kParked;
        if (!g_loop.compare_exchange_strong(parked, kTakenOver, std::memory_order_acq_rel)) continue;
        int nobody = kNobody;
        if (!g_ender.compare_exchange_strong(nobody, kWatchEnds)) return;   // the loop is ending it
        // The handler may take its time (a folder that hangs) or end the
        // program its own way: nothing may wait for the watch's lock
        // meanwhile.
        lock.unlock();
        endForLostDisplay();
      }
    });
  }
  // Ends the watch and waits for its thread (unless it is that thread: the
  // lost handler it runs may end the program itself).
  void stop() {
    if (!thread_.joinable()) return;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stopping_ = true;
    }
    changed_.notify_all();
    if (thread_.get_id() == std::this_thread::get_id()) thread_.detach();
    else thread_.join();
  }
  bool running() const { return thread_.joinable(); }
  bool failed() const { return failed_.load(); }
  void clear() { failed_ = false; }

 private:
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool stopping_ = false;   // under mutex_
  std::atomic<bool> failed_{false};
};

ConnectionWatch& watch() {
  static ConnectionWatch w;
  return w;
}

[[noreturn]] void displayLost() {
  int nobody = kNobody;
  if (!g_ender.compare_exchange_strong(nobody, kLoopEnds)) {
    if (nobody == kLoopEnds) std::_Exit(kLostDisplayStatus);   // the lost handler met the loss again
    stopForever();
  }
  watch().stop();
  endForLostDisplay();
}

// A compositor that went away, or refused a request, leaves the Wayland
// connection failed; SDL then has nothing more to give: waits would return
// at once for ever, and showing a window would wait for ever for the
// compositor's answer. So the connection is looked at before the desktop
// is touched, and after each wait.
void checkConnection() {
  if (watch().failed() || native::connectionFailed(backend().waylandConnection)) displayLost();
}

// A desktop window that another client destroyed: its SDL window is let go
// (every request on it would fail), and the window is taken as closed by
// the desktop's close. Should the program keep it (the close refused, or
// the window disabled under a dialog), the next flush gives it a desktop
// window anew.
void destroyedByAnother(uint64_t native) {
  if (native == 0) return;
  std::vector<std::unique_ptr<Shown>>& shown = backend().windows;
  for (auto it = shown.begin(); it != shown.end(); ++it) {
    if (native::windowHandle((*it)->win) != native) continue;
    const Hwnd w = (*it)->hwnd;
    const bool normal = (*it)->kind == Kind::Normal;
    native::destroyGone((*it)->win);
    shown.erase(it);
    if (backend().activeShown == w) backend().activeShown = {};
    if (normal && isWindow(w) && isWindowEnabled(w)) postMessage(w, wm::SysCommand, kScClose, 0);
    return;
  }
}

void handle(const SDL_Event& e) {
  if (e.type == backend().wakeEvent && e.type != 0) {
    // the connection watch saw the connection fail
    checkConnection();
    return;
  }
  switch (e.type) {
    case SDL_QUIT:
      // Signals and the last window's close do not quit (hints set at open);
      // a quit is the driver giving up on its connection.
      displayLost();
    case SDL_WINDOWEVENT:
      windowEvent(e.window);
      return;
    case SDL_SYSWMEVENT:
      destroyedByAnother(native::destroyedWindow(e.syswm.msg));
      return;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      keyEvent(e.key);
      return;
    case SDL_TEXTINPUT:
      textEvent(e.text.text);
      return;
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEWHEEL:
      mouseEvent(e);
      return;
    default:
      return;
  }
}

// ---------------------------------------------------------------- the desktop brought up to date

Kind kindOf(Hwnd w) {
  if (detail::upper(getClassName(w)) == detail::upper(kTooltipClass)) return Kind::Tooltip;
  const uint32_t st = getWindowStyle(w);
  if ((st & ws::Popup) && (st & ws::Caption) != ws::Caption && (getWindowExStyle(w) & wsx::NoActivate))
    return Kind::PopupMenu;
  return Kind::Normal;
}

// Only a top-level window's own frame moves or sizes it on the desktop; the
// desktop's window manager then does the drag. Everything else (child
// windows' captions, split bars, the client area) is the program's.
SDL_HitTestResult hitTest(SDL_Window* win, const SDL_Point* p, void*) {
  CalledBack inside;
  const Shown* s = byId(SDL_GetWindowID(win));
  if (!s || !isWindow(s->hwnd) || !isWindowEnabled(s->hwnd) || isZoomed(s->hwnd)) return SDL_HITTEST_NORMAL;
  int hit = kHtNowhere;
  const Hwnd under = detail::windowAt(screenPoint(*s, p->x, p->y), hit);
  if (under != s->hwnd) {
    // a size grip sizes the frame around it
    if (!detail::sizingHit(hit) || detail::topLevelOf(under) != s->hwnd) return SDL_HITTEST_NORMAL;
    if (!(getWindowStyle(s->hwnd) & ws::ThickFrame)) return SDL_HITTEST_NORMAL;
  }
  switch (hit) {
    case kHtCaption: return SDL_HITTEST_DRAGGABLE;
    case kHtLeft: return SDL_HITTEST_RESIZE_LEFT;
    case kHtRight: return SDL_HITTEST_RESIZE_RIGHT;
    case kHtTop: return SDL_HITTEST_RESIZE_TOP;
    case kHtBottom: return SDL_HITTEST_RESIZE_BOTTOM;
    case kHtTopLeft: return SDL_HITTEST_RESIZE_TOPLEFT;
    case kHtTopRight: return SDL_HITTEST_RESIZE_TOPRIGHT;
    case kHtBottomLeft: return SDL_HITTEST_RESIZE_BOTTOMLEFT;
    case kHtBottomRight: return SDL_HITTEST_RESIZE_BOTTOMRIGHT;
    default: return SDL_HITTEST_NORMAL;
  }
}

Shown* create(Hwnd w, const Rect& r) {
  Shown s;
  s.hwnd = w;
  s.kind = kindOf(w);
  s.title = getWindowText(w);
  uint32_t flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS;
  // SDL's Wayland pop-up surfaces are refused by compositors (no parent
  // surface, no grab): there pop-ups are top-level windows of their own.
  if (s.kind != Kind::Normal) flags |= SDL_WINDOW_SKIP_TASKBAR;
  if (!backend().wayland) {
    if (s.kind == Kind::PopupMenu) flags |= SDL_WINDOW_POPUP_MENU;
    if (s.kind == Kind::Tooltip) flags |= SDL_WINDOW_TOOLTIP;
  }
  if (s.kind == Kind::Normal && (getWindowStyle(w) & ws::ThickFrame)) flags |= SDL_WINDOW_RESIZABLE;
  Backend& b = backend();
  s.win = SDL_CreateWindow(latin1ToUtf8(s.title).c_str(), r.left, r.top, r.width(), r.height(), flags);
  if (!s.win) return nullptr;
  s.id = SDL_GetWindowID(s.win);
  s.rect = r;
  if (b.wayland) {
    s.shared.reset(native::sharedPicture(s.win));
    if (!s.shared) {
      SDL_DestroyWindow(s.win);
      return nullptr;
    }
  }
  if (b.wayland && !b.waylandConnection) {
    b.waylandConnection = native::waylandConnection(s.win);
    if (b.waylandConnection) watch().start(b.waylandConnection, b.wakeEvent);
  }
  if (s.kind == Kind::Normal) SDL_SetWindowHitTest(s.win, hitTest, nullptr);
  backend().windows.push_back(std::make_unique<Shown>(std::move(s)));
  return backend().windows.back().get();
}

// Copies `src` into `dst` with its top-left corner at (x, y), only inside `clip`.
void blit(Surface& dst, const Surface& src, int x, int y, const Rect& clip) {
  const Rect area = Rect{x, y, x + src.width, y + src.height}.intersect(clip).intersect(Rect{0, 0, dst.width, dst.height});
  if (area.empty()) return;
  for (int yy = area.top; yy < area.bottom; ++yy)
    std::memcpy(&dst.pixels[static_cast<size_t>(yy) * dst.width + area.left],
                &src.pixels[static_cast<size_t>(yy - y) * src.width + (area.left - x)],
                static_cast<size_t>(area.width()) * 4);
}

void composeParts(Hwnd w, Surface& out, int x, int y, const Rect& clip);

// The picture of window w (its frame, client area and visible children,
// each child inside its parent's client area) with its top-left corner at
// (x, y) of `out`, inside `clip`: what the test interface's whole-window
// picture shows, composed in place row by row; inverted while the beep's
// flash shows on it.
void compose(Hwnd w, Surface& out, int x, int y, const Rect& clip) {
  composeParts(w, out, x, y, clip);
  if (!bellShowing(w)) return;
  const Surface* whole = windowSurface(w);
  if (!whole) return;
  const Rect area =
      Rect{x, y, x + whole->width, y + whole->height}.intersect(clip).intersect(Rect{0, 0, out.width, out.height});
  for (int yy = area.top; yy < area.bottom; ++yy)
    for (int xx = area.left; xx < area.right; ++xx) out.at(xx, yy) ^= 0x00FFFFFF;
}

void composeParts(Hwnd w, Surface& out, int x, int y, const Rect& clip) {
  if (paintHooks().paintNonClient) paintHooks().paintNonClient(w);
  const Surface* whole = windowSurface(w);
  const Surface* client = clientSurface(w);
  if (!whole || !client) return;
  const Rect c = framePartRect(w, FramePart::Client);
  const Rect inner = c.offset(x, y).intersect(clip);
  // the frame around the client area (the client area covers the rest)
  const Rect all{x, y, x + whole->width, y + whole->height};
  const Rect cl = c.offset(x, y);
  if (cl.empty() || client->width < c.width() || client->height < c.height()) {
    blit(out, *whole, x, y, clip);
  } else {
    blit(out, *whole, x, y, Rect{all.left, all.top, all.right, cl.top}.intersect(clip));
    blit(out, *whole, x, y, Rect{all.left, cl.bottom, all.right, all.bottom}.intersect(clip));
    blit(out, *whole, x, y, Rect{all.left, cl.top, cl.left, cl.bottom}.intersect(clip));
    blit(out, *whole, x, y, Rect{cl.right, cl.top, all.right, cl.bottom}.intersect(clip));
  }
  blit(out, *client, x + c.left, y + c.top, inner);
  if (inner.empty()) return;
  std::vector<Hwnd> kids = childWindows(w);
  for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
    if (!isWindowVisible(*it)) continue;
    Rect outer;
    if (!getWindowRect(*it, outer)) continue;
    const Point at = screenToClient(w, Point{outer.left, outer.top});
    compose(*it, out, x + c.left + at.x, y + c.top + at.y, inner);
  }
}

// Copies the parts of the window's picture that differ from what the
// desktop shows, one rectangle per run of changed rows.
void present(Shown& s) {
  Rect outer;
  if (!getWindowRect(s.hwnd, outer)) return;
  Surface& pic = s.next;
  if (pic.width != outer.width() || pic.height != outer.height()) pic.resize(outer.width(), outer.height());
  compose(s.hwnd, pic, 0, 0, Rect{0, 0, pic.width, pic.height});
  // pop-ups drawn inside this window (Wayland), bottom first
  for (auto it = s.guests.rbegin(); it != s.guests.rend(); ++it) {
    Rect g;
    if (getWindowRect(*it, g)) compose(*it, pic, g.left - outer.left, g.top - outer.top, Rect{0, 0, pic.width, pic.height});
  }
  // On X11 the picture goes through SDL's window surface (XShm images, the
  // driver's own: no OpenGL, see open()); on Wayland through buffers of
  // our own, shown once the compositor took the surface as a window.
  SDL_Surface* surf = nullptr;
  int w = pic.width, h = pic.height;
  if (!s.shared) {
    if (!(surf = SDL_GetWindowSurface(s.win))) return;
    w = std::min(w, surf->w);
    h = std::min(h, surf->h);
  }
  if (w <= 0 || h <= 0) return;
  const bool whole = s.picture.width != pic.width || s.picture.height != pic.height;
  std::vector<SDL_Rect> rects;
  if (whole) {
    rects.push_back({0, 0, w, h});
  } else {
    SDL_Rect band{0, 0, 0, 0};
    bool open = false;
    for (int y = 0; y <= h; ++y) {
      int first = -1, last = -1;
      if (y < h) {
        const uint32_t* a = &pic.pixels[static_cast<size_t>(y) * pic.width];
        const uint32_t* b = &s.picture.pixels[static_cast<size_t>(y) * pic.width];
        if (std::memcmp(a, b, static_cast<size_t>(w) * 4) != 0) {
          first = 0;
          while (a[first] == b[first]) ++first;
          last = w - 1;
          while (a[last] == b[last]) --last;
        }
      }
      if (first >= 0) {
        if (!open) {
          band = {first, y, last + 1 - first, 1};
          open = true;
        } else {
          const int l = std::min(band.x, first), r = std::max(band.x + band.w, last + 1);
          band = {l, band.y, r - l, y + 1 - band.y};
        }
      } else if (open) {
        rects.push_back(band);
        open = false;
      }
    }
  }
  s.lastCopy.clear();
  if (!rects.empty() && (surf || s.visible)) {
    if (surf) {
      if (SDL_MUSTLOCK(surf)) SDL_LockSurface(surf);
      for (const SDL_Rect& r : rects) {
        const uint32_t* src = &pic.pixels[static_cast<size_t>(r.y) * pic.width + r.x];
        auto* dst = static_cast<uint8_t*>(surf->pixels) + static_cast<ptrdiff_t>(r.y) * surf->pitch +
                    static_cast<ptrdiff_t>(r.x) * surf->format->BytesPerPixel;
        SDL_ConvertPixels(r.w, r.h, SDL_PIXELFORMAT_RGB888, src, pic.width * 4, surf->format->format, dst, surf->pitch);
      }
      if (SDL_MUSTLOCK(surf)) SDL_UnlockSurface(surf);
      SDL_UpdateWindowSurfaceRects(s.win, rects.data(), static_cast<int>(rects.size()));
    } else {
      native::showShared(s.shared.get(), pic.pixels.data(), pic.width, pic.height, rects.data(), static_cast<int>(rects.size()));
    }
    for (const SDL_Rect& r : rects) {
      s.lastCopy.push_back({r.x, r.y, r.x + r.w, r.y + r.h});
      backend().counts.pixelsCopied += static_cast<int64_t>(r.w) * r.h;
    }
    backend().counts.copies++;
  }
  std::swap(s.picture, s.next);
}

// Shows the kept picture again, whole (the desktop lost what it showed, or
// a Wayland window was just taken as one).
void showKept(Shown& s) {
  if (!s.shared) {
    SDL_UpdateWindowSurface(s.win);
    return;
  }
  if (s.picture.width <= 0 || s.picture.height <= 0) return;
  const SDL_Rect whole{0, 0, s.picture.width, s.picture.height};
  native::showShared(s.shared.get(), s.picture.pixels.data(), s.picture.width, s.picture.height, &whole, 1);
}

SDL_SystemCursor sdlCursor(SysCursor c) {
  switch (c) {
    case SysCursor::Wait: return SDL_SYSTEM_CURSOR_WAIT;
    case SysCursor::AppStarting: return SDL_SYSTEM_CURSOR_WAITARROW;
    case SysCursor::Cross: return SDL_SYSTEM_CURSOR_CROSSHAIR;
    case SysCursor::IBeam: return SDL_SYSTEM_CURSOR_IBEAM;
    case SysCursor::No: return SDL_SYSTEM_CURSOR_NO;
    case SysCursor::SizeAll: return SDL_SYSTEM_CURSOR_SIZEALL;
    case SysCursor::SizeNS: return SDL_SYSTEM_CURSOR_SIZENS;
    case SysCursor::SizeWE: return SDL_SYSTEM_CURSOR_SIZEWE;
    case SysCursor::SizeNESW: return SDL_SYSTEM_CURSOR_SIZENESW;
    case SysCursor::SizeNWSE: return SDL_SYSTEM_CURSOR_SIZENWSE;
    default: return SDL_SYSTEM_CURSOR_ARROW;
  }
}

void showCursor() {
  Backend& b = backend();
  SysCursor shape = SysCursor::Arrow;
  if (!cursorShape(getCursor(), shape)) shape = SysCursor::Arrow;
  const int i = static_cast<int>(shape);
  if (i == b.cursorShown) return;
  if (!b.cursors[static_cast<size_t>(i)]) b.cursors[static_cast<size_t>(i)] = SDL_CreateSystemCursor(sdlCursor(shape));
  if (b.cursors[static_cast<size_t>(i)]) SDL_SetCursor(b.cursors[static_cast<size_t>(i)]);
  b.cursorShown = i;
}

bool shownOnDesktop(Hwnd t, Rect& r) {
  return (getWindowStyle(t) & ws::Visible) && !isIconic(t) && getWindowRect(t, r) && !r.empty();
}

// A Wayland client cannot place its windows, and SDL's pop-up surfaces are
// refused there: a pop-up (menu, list, tooltip) that lies inside a window
// of the program is drawn in that window's picture, where it then shows at
// its place and the pointer over it reaches it through the window. A pop-up
// that reaches outside every window is a top-level window of its own,
// placed by the compositor. The pop-ups drawn inside others, from `tops`
// (top first).
std::vector<Hwnd> placeGuests(const std::vector<Hwnd>& tops) {
  std::vector<Hwnd> placed;
  for (auto& s : backend().windows) s->guests.clear();
  for (Hwnd t : tops) {
    Rect r;
    if (kindOf(t) == Kind::Normal || !shownOnDesktop(t, r)) continue;
    for (Hwnd h : tops) {
      Rect hr;
      if (h == t || kindOf(h) != Kind::Normal || !shownOnDesktop(h, hr)) continue;
      if (hr.intersect(r) == r) {
        // the host is made below if it is not on the desktop yet
        Shown* host = byHwnd(h);
        if (!host) host = create(h, hr);
        if (host) {
          host->guests.push_back(t);
          placed.push_back(t);
        }
        break;
      }
    }
  }
  return placed;
}

// Destroys the desktop window of `s`, and then the buffers it showed.
void destroyOnDesktop(Shown& s) {
  SDL_DestroyWindow(s.win);
  s.win = nullptr;
  s.shared.reset();
}

// Lets the desktop window of `s` go.
void forget(Shown* s) {
  Backend& b = backend();
  for (auto it = b.windows.begin(); it != b.windows.end(); ++it) {
    if (it->get() != s) continue;
    destroyOnDesktop(*s);
    b.windows.erase(it);
    return;
  }
}

void sync() {
  Backend& b = backend();
  // windows that are gone
  for (auto it = b.windows.begin(); it != b.windows.end();) {
    if (!isWindow((*it)->hwnd) || (getWindowStyle((*it)->hwnd) & ws::Child)) {
      destroyOnDesktop(**it);
      it = b.windows.erase(it);
    } else {
      ++it;
    }
  }
  std::vector<Hwnd> tops = topLevelWindows();
  const std::vector<Hwnd> guests = b.wayland ? placeGuests(tops) : std::vector<Hwnd>{};
  std::reverse(tops.begin(), tops.end());   // bottom first: later ones map above
  bool shownNow = false;
  // A window mapped now lands on top of the desktop's windows, also one
  // that belongs below others (the main window given a desktop window anew
  // under its dialog, say): from the first one mapped in this pass upwards
  // each window is raised in turn, so the desktop stacks them as the window
  // system does, owned windows above their owner.
  bool restack = false;
  for (Hwnd t : tops) {
    Shown* s = byHwnd(t);
    Rect r;
    getWindowRect(t, r);
    const bool guest = std::find(guests.begin(), guests.end(), t) != guests.end();
    const bool visible = (getWindowStyle(t) & ws::Visible) && !r.empty() && !guest;
    if (!visible) {
      if (s && s->visible && b.wayland) {
        // A Wayland compositor gives the keyboard to the window below only
        // when the surface that had it is destroyed (a hidden one keeps it
        // to itself, and typed keys reach nothing): a hidden window has no
        // desktop window there, and gets a new one when it shows again.
        forget(s);
      } else if (s && s->visible) {
        if (s->kind == Kind::Normal || !native::showPopup(s->win, false)) SDL_HideWindow(s->win);
        s->visible = false;
      }
      continue;
    }
    if (isIconic(t)) {
      // a minimised window is the desktop's to show (a task bar entry)
      if (s && s->visible && !s->minimized) SDL_MinimizeWindow(s->win);
      if (s) s->minimized = true;
      continue;
    }
    if (!s && !(s = create(t, r))) continue;
    if (s->minimized) {
      SDL_RestoreWindow(s->win);
      s->minimized = false;
    }
    if (r.left != s->rect.left || r.top != s->rect.top) {
      SDL_SetWindowPosition(s->win, r.left, r.top);
      s->movesAsked.push_back({r.left, r.top});
    }
    if (r.width() != s->rect.width() || r.height() != s->rect.height()) {
      SDL_SetWindowSize(s->win, r.width(), r.height());
      s->sizesAsked.push_back({r.width(), r.height()});
    }
    s->rect = r;
    if (const std::string title = getWindowText(t); title != s->title) {
      s->title = title;
      SDL_SetWindowTitle(s->win, latin1ToUtf8(title).c_str());
    }
    if (s->kind == Kind::Normal) {
      // Owned windows (dialogs) stay above their owner on the desktop: told
      // again whenever the owner's desktop window is a new one (made anew
      // after another client destroyed it, or on Wayland after it was
      // hidden), since the desktop's tie was to the one that is gone.
      const Shown* o = byHwnd(getOwner(t));
      const uint32_t ownerId = o ? o->id : 0;
      if (ownerId != s->ownerId) {
        if (o) SDL_SetWindowModalFor(s->win, o->win);
        s->ownerId = ownerId;
      }
    }
    present(*s);
    const bool mapped = !s->visible;
    if (!s->visible) {
      // a pop-up must not take the input focus from the window it belongs to
      if (s->kind == Kind::Normal || !native::showPopup(s->win, true)) {
        if (b.shutBeforeShowing) {
          b.shutBeforeShowing = false;
          native::shutConnection(s->win);
        }
        Parked inSdl;
        SDL_ShowWindow(s->win);
        shownNow = true;
      }
      s->visible = true;
      // a Wayland surface takes a picture only once the compositor took it
      // as a window
      if (s->shared) showKept(*s);
    }
    if (mapped || restack) restack = native::raise(s->win);
    if (s->kind == Kind::Normal && b.wayland) {
      // A Wayland client cannot place its windows: the compositor maximises
      // the window to its work area, and the size it gives comes back as a
      // size change (above).
      const bool zoomed = isZoomed(t);
      if (zoomed && !s->maximized) {
        s->maximized = true;
        SDL_MaximizeWindow(s->win);
      } else if (!zoomed && s->maximized) {
        s->maximized = false;
        SDL_RestoreWindow(s->win);
      }
    }
  }
  // The desktop's keyboard goes to the active window once it shows: a
  // window activated before it is shown (a dialog between its creation and
  // its showing) gets it at the flush that shows it, not never. Without a
  // window manager SDL hands the keyboard to every window it shows: after
  // another window showed, the active one takes it back.
  const Hwnd active = getActiveWindow();
  const bool activated = active != b.activeShown;
  if (activated || shownNow) {
    Shown* s = byHwnd(active);
    const bool notYetShown = active && (!s || (s->kind == Kind::Normal && !s->visible));
    if (!notYetShown) {
      b.activeShown = active;
      if (s && s->kind == Kind::Normal) {
        if (activated) SDL_RaiseWindow(s->win);
        SDL_SetWindowInputFocus(s->win);
      }
    }
  }
  showCursor();
  b.lastFlush = realClock();
}

void drain() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) handle(e);
}

// ---------------------------------------------------------------- the window system's hooks

void hookWait(int timeoutMs) {
  checkConnection();
  sync();
  SDL_Event e;
  int got = 0;
  {
    Parked inSdl;
    got = timeoutMs < 0 ? SDL_WaitEvent(&e) : SDL_WaitEventTimeout(&e, timeoutMs);
  }
  if (got) handle(e);
  drain();
  checkConnection();
}

void hookPoll() {
  drain();
  checkConnection();
  // a busy program still shows its progress, a few dozen times a second
  if (realClock() - backend().lastFlush >= 30) sync();
}

void hookClipboardPut(std::string_view text) {
  std::string lf;
  for (size_t i = 0; i < text.size(); ++i)
    if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) lf += text[i];
  Backend& b = backend();
  b.exported = latin1ToUtf8(lf);
  b.exportedValid = SDL_SetClipboardText(b.exported.c_str()) == 0;
  // the claim must reach the server now: another program may ask at once
  SDL_PumpEvents();
}

bool hookClipboardTake(std::string& text) {
  if (!SDL_HasClipboardText()) return false;
  char* raw = SDL_GetClipboardText();
  if (!raw) return false;
  std::string utf8 = raw;
  SDL_free(raw);
  Backend& b = backend();
  if (b.exportedValid && utf8 == b.exported) return false;
  b.exported = utf8;
  b.exportedValid = true;
  text.clear();
  for (char c : utf8ToLatin1(utf8)) {
    if (c == '\n') text += '\r';
    text += c;
  }
  return true;
}

bool isSet(const char* variable) {
  const char* v = std::getenv(variable);
  return v != nullptr && *v != '\0';
}

// The desktops named in the environment, as "DISPLAY=:0 WAYLAND_DISPLAY=x";
// empty when none is.
std::string namedDesktops() {
  std::string named;
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET"}) {
    if (!isSet(name)) continue;
    if (!named.empty()) named += ' ';
    named += std::string(name) + "=" + std::getenv(name);
  }
  return named;
}

// Whether SDL's driver `driver` is that of a desktop the environment names
// (a Wayland compositor by its display name or an inherited socket).
bool namedDriver(const char* driver) {
  if (driver == nullptr) return false;
  if (std::strcmp(driver, "x11") == 0) return isSet("DISPLAY");
  if (std::strcmp(driver, "wayland") == 0) return isSet("WAYLAND_DISPLAY") || isSet("WAYLAND_SOCKET");
  return false;
}

}  // namespace

bool open(std::string* why) {
  Backend& b = backend();
  if (b.open) return true;
  // SDL would open a screenless driver of its own where no desktop is named;
  // the program's windows belong on the user's desktop.
  const std::string named = namedDesktops();
  if (named.empty()) {
    if (why) *why = "neither DISPLAY nor WAYLAND_DISPLAY is set";
    return false;
  }
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // The layer paints its own software picture: SDL's window surface is
  // made by the X11 driver itself (shared-memory images), not on OpenGL,
  // which would load a GL driver (a software rasteriser and its compiler
  // on a machine without a GPU: more threads, memory and start-up time)
  // to do a copy. Whatever the environment asks. (Wayland windows show
  // buffers of our own, see present().)
  SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_OVERRIDE);
  // The layer draws every frame itself, so Wayland windows need no
  // decoration library; SDL's would still deliver the compositor's answers
  // to a window it let go, into freed memory.
  SDL_SetHint(SDL_HINT_VIDEO_WAYLAND_ALLOW_LIBDECOR, "0");
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  // When the desktop named cannot be reached, SDL goes on to the others it
  // knows: from an X display to a Wayland compositor's default socket (the
  // user's own desktop, where nobody asked the program to open), or to
  // drivers that draw nowhere (off screen, where nobody sees its windows).
  // Only the desktops named are tried, unless SDL_VIDEODRIVER asks for a
  // driver by name.
  const bool asked = isSet("SDL_VIDEODRIVER");
  if (!asked) {
    std::string drivers;
    if (namedDriver("x11")) drivers = "x11";
    if (namedDriver("wayland")) drivers += drivers.empty() ? "wayland" : ",wayland";
    SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    if (why) *why = "cannot connect to the display " + named;
    return false;
  }
  if (!asked && !namedDriver(SDL_GetCurrentVideoDriver())) {
    if (why) *why = "cannot connect to the display " + named;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  SDL_Rect bounds;
  if (SDL_GetDisplayBounds(0, &bounds) != 0 || bounds.w <= 0 || bounds.h <= 0) {
    if (why) *why = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  // A write to a broken X connection must reach the connection watch as an
  // error rather than end the program silently.
  std::signal(SIGPIPE, SIG_IGN);
  native::watchConnection(displayLost);
  detail::ensureStarted();
  DisplayInfo& d = displayInfo();
  d.width = bounds.w;
  d.height = bounds.h;
  d.dpi = 96;
  // the desktop's panels are left to it (a window manager's work area)
  SDL_Rect usable;
  setDesktopWorkArea({});
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0)
    setDesktopWorkArea(
        {usable.x - bounds.x, usable.y - bounds.y, usable.x - bounds.x + usable.w, usable.y - bounds.y + usable.h});
  b = Backend{};
  b.open = true;
  b.start = std::chrono::steady_clock::now();
  b.clockBase = state().clock;
  if (const char* driver = SDL_GetCurrentVideoDriver()) b.wayland = std::strcmp(driver, "wayland") == 0;
  const char* shut = std::getenv("QUILLON_TEST_SHUT_DISPLAY_BEFORE_SHOWING");
  b.shutBeforeShowing = shut != nullptr && std::strcmp(shut, "1") == 0;
  b.wakeEvent = SDL_RegisterEvents(1);
  if (b.wakeEvent == static_cast<uint32_t>(-1)) b.wakeEvent = 0;
  watch().clear();
  SDL_StartTextInput();
  BackendHooks& h = backendHooks();
  h.wait = hookWait;
  h.poll = hookPoll;
  h.clock = realClock;
  h.clipboardPut = hookClipboardPut;
  h.clipboardTake = hookClipboardTake;
  return true;
}

void setLostHandler(void (*handler)()) { g_lostHandler = handler; }

bool isOpen() { return backend().open; }

void close() {
  Backend& b = backend();
  if (!b.open) return;
  backendHooks() = BackendHooks{};
  watch().stop();
  for (auto& s : b.windows) destroyOnDesktop(*s);
  native::closeShared();
  for (SDL_Cursor* c : b.cursors)
    if (c) SDL_FreeCursor(c);
  b = Backend{};
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  displayInfo() = DisplayInfo{};
  setDesktopWorkArea({});
}

std::string driverName() {
  if (!backend().open) return {};
  const char* d = SDL_GetCurrentVideoDriver();
  return d ? d : "";
}

void flush() {
  Backend& b = backend();
  if (!b.open) return;
  drain();
  checkConnection();
  sync();
  if (!b.windows.empty()) native::roundTrip(b.windows.front()->win);
}

bool waitForInput(int ms) {
  if (!backend().open) return false;
  const size_t before = state().queue.size();
  hookWait(std::max(ms, 0));
  return state().queue.size() != before;
}

uint64_t nativeWindow(Hwnd w) {
  const Shown* s = byHwnd(w);
  return s ? native::windowHandle(s->win) : 0;
}

std::vector<Rect> lastCopiedRects(Hwnd w) {
  const Shown* s = byHwnd(w);
  return s ? s->lastCopy : std::vector<Rect>{};
}

Counts counts() { return backend().counts; }

bool shownCursor(SysCursor& shape) {
  const int i = backend().cursorShown;
  if (i < 0) return false;
  shape = static_cast<SysCursor>(i);
  return true;
}

}  // namespace plat::display
