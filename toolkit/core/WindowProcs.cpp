/*
 * Routes window messages for the toolkit's three window procedures: frames, the client areas
 * inside them, and the splitter bars of split containers. Each handler finds the window's number
 * with YYWindowNumber and looks up its handles, menus, toolbars and status bar in the shared
 * WindowTables record. Most input becomes records passed to YYEventStore. Split containers keep
 * their state in an int vector record (panes, options, active and command pane, sizes, move
 * anchor), which is used to forward commands, focus and menus down the pane chain and to lock
 * sizes. Menu help, tooltips and frame layout are computed here from those same tables.
 */
#include "toolkit/core/WindowProcs.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/bars/StatusBar.h"
#include "platform/bars/Toolbar.h"
#include "platform/gdi/Gdi.h"
#include "platform/menu/Menu.h"
#include "platform/res/Resources.h"
#include "platform/win/Window.h"
#include "toolkit/core/ChildWindows.h"
#include "toolkit/core/EventStore.h"
#include "toolkit/core/Menus.h"
#include "toolkit/core/EditorWindow.h"
#include "toolkit/core/RootWindow.h"
#include "toolkit/core/WindowApi.h"
#include "toolkit/core/WindowDrawing.h"
#include "toolkit/dialogs/DialogServices.h"
#include "toolkit/dialogs/GridEditorWindow.h"

namespace {

using plat::Hwnd;
using plat::LParam;
using plat::LResult;
using plat::WParam;


// Shorthand for the shared window tables, so every lookup below reads the same record.
WindowTablesRecord& T() { return WindowTables(); }

// Returns null for numbers outside 0..kLastWindow, so callers can pass a number from
// YYWindowNumber (possibly -1) without checking it first.
std::vector<int32_t>* RecordOfWindow(int32_t n) {
  if (n < 0 || n > kLastWindow) return nullptr;
  return YYWindowRecordOf(T().Frame[static_cast<size_t>(n)]);
}

// Word 0 of a record is its kind; a null or empty record gives kind 0.
int32_t KindOf(const std::vector<int32_t>* r) { return r != nullptr && !r->empty() ? (*r)[0] : 0; }

// Out-of-range words read as 0 instead of failing, which the split helpers rely on for short or
// missing records.
int32_t Word(const std::vector<int32_t>* r, size_t i) { return r != nullptr && i < r->size() ? (*r)[i] : 0; }

// A record word read as a window handle; a missing word gives the null handle.
Hwnd HandleWord(const std::vector<int32_t>* r, size_t i) { return Hwnd{static_cast<uint32_t>(Word(r, i))}; }

// A record counts as a container only if it is long enough to hold the layout word, so later reads
// of split words stay inside the vector.
bool IsSplit(const std::vector<int32_t>* r) { return KindOf(r) == kKindSplit && r->size() > kSplitLayout; }

// Raises the frame to the top of the z-order without moving, sizing or activating it.
void BringToTop(Hwnd frame) {
  plat::setWindowPos(frame, plat::kHwndTop, 0, 0, 0, 0, plat::kSwpNoMove | plat::kSwpNoSize | plat::kSwpNoActivate);
}

// ---------------------------------------------------------------- split containers

// Whether pane `pane` (a window number) is fixed in width (along == false)
// or height (along == true) for the container's split direction rules.
bool PaneFixed(int32_t pane, int32_t options, bool height);

// Checks whether a container's width (height == false) or height (height == true) is fixed. Flag
// bit 0 of kSplitFlags gives the split direction and bit 1 loosens the rule along it. Along the
// split both panes must be fixed; across it one fixed pane is enough. For example, with bit 0 set
// and height == true, the check runs along the split, so both panes must be fixed and bit 1 clear.
bool ContainerFixed(const std::vector<int32_t>* r, bool height) {
  if (!IsSplit(r)) return false;
  const bool aboveBelow = (Word(r, kSplitFlags) & 1) != 0;
  const bool bit1 = (Word(r, kSplitFlags) & 2) != 0;
  const bool f1 = PaneFixed(Word(r, kSplitPane1), Word(r, kSplitOptions1), height);
  const bool f2 = PaneFixed(Word(r, kSplitPane2), Word(r, kSplitOptions2), height);
  // along the split direction: both panes must be fixed (bit 1 clear);
  // across it: either pane fixes it
  const bool alongSplit = aboveBelow == height;
  return alongSplit ? (!bit1 && f1 && f2) : (f1 || f2);
}

// Nested containers answer by recursion through ContainerFixed; a plain pane answers from its
// kOptionFixedSize option bit.
bool PaneFixed(int32_t pane, int32_t options, bool height) {
  const std::vector<int32_t>* inner = RecordOfWindow(pane);
  if (IsSplit(inner)) return ContainerFixed(inner, height);
  return (options & kOptionFixedSize) != 0;
}

// The pane a command or the focus goes to, down the chain of containers.
int32_t PaneChain(int32_t n, bool commandPane) {
  // The guard caps the walk at kLastWindow + 1 steps, so a cycle of containers pointing at each
  // other still ends.
  for (int guard = 0; guard <= kLastWindow; ++guard) {
    const std::vector<int32_t>* r = RecordOfWindow(n);
    if (!IsSplit(r)) return n;
    // For commands, a container's command pane, when set, wins over its active pane.
    Hwnd next = commandPane && Word(r, kSplitCommand) ? HandleWord(r, kSplitCommand) : HandleWord(r, kSplitActive);
    const int32_t m = YYWindowNumber(next);
    // Stops on an invalid window number or a pane that names its own container.
    if (m < 0 || m == n) return n;
    n = m;
  }
  return n;
}

// Asks the panes of a container whether it may close: editor and grid
// panes ask about unsaved contents; nested containers ask their panes.
bool PanesAgreeToClose(const std::vector<int32_t>* r) {
  // Stops at the first pane that refuses. A nested container is asked about its own panes before
  // the pane itself is asked.
  for (size_t w : {kSplitPane1, kSplitPane2}) {
    const std::vector<int32_t>* pane = RecordOfWindow(Word(r, w));
    if (IsSplit(pane) && !PanesAgreeToClose(pane)) return false;
    // an editor pane asks about each unsaved document, a grid editor
    // pane about its unsaved grid
    if (!YYEditorPaneAgreesToClose(Word(r, w))) return false;
    if (!YYGridEditorPaneAgreesToClose(Word(r, w))) return false;
  }
  return true;
}

// ---------------------------------------------------------------- menu help

int32_t ServingStatusWindow(int32_t n) { return YYStatusBarWindow(n); }

// Writes into the simple (single-part, borderless) status part. updateWindow repaints the bar at
// once, so the text shows while a menu is still being tracked. A missing bar is skipped.
void StatusSimpleText(int32_t serving, const std::string& text) {
  const Hwnd bar = T().StatusBar[static_cast<size_t>(serving)];
  if (!bar) return;
  plat::sendMessage(bar, plat::sb::SetText, plat::kSimplePart | plat::kSbtNoBorders,
                    reinterpret_cast<LParam>(text.c_str()));
  plat::updateWindow(bar);
}

// Finds which window's menu is showing in `frame`. During a popup loop, YYMenuOwnerWindow decides.
// If the frame shows its own menu, that is the answer. Otherwise every slot is scanned; editor
// windows keep their menu handle in word 15 of their record. The last slot whose menu matches
// wins, and `n` is returned when none matches.
int32_t MenuOwner(int32_t n, Hwnd frame) {
  if (WindowProcState().PopupMenuLoop) return YYMenuOwnerWindow(n);
  const plat::Hmenu present = plat::getMenu(frame);
  if (T().Menu[static_cast<size_t>(n)] == present) return n;
  int32_t owner = n;
  for (int i = 0; i < kWindowSlots; ++i) {
    const std::vector<int32_t>* r = YYWindowRecordOf(T().Frame[static_cast<size_t>(i)]);
    const plat::Hmenu m = KindOf(r) == kKindEditor ? plat::Hmenu{static_cast<uint32_t>(Word(r, 15))}
                                                   : T().Menu[static_cast<size_t>(i)];
    if (m && m == present) owner = i;
  }
  return owner;
}

// Help can be shown if the owner has menu strings, popup strings exist, the frame has a menu and
// the owner has help entries, or the owner is an editor or grid, which supply their own help.
bool HelpAvailable(int32_t owner, Hwnd frame) {
  const size_t o = static_cast<size_t>(owner);
  const int32_t kind = YYWindowKindOf(owner);
  return !T().MenuStrings[o].empty() || !PopupMenuStrings().empty() ||
         (plat::getMenu(frame) && T().HelpCount[o] > 0) || kind == kKindEditor || kind == kKindGrid;
}

// The low four bits of a system command id are masked off before matching, so variants of the same
// command get the same text. Unknown ids give empty text.
std::string SystemItemHelp(uint32_t id) {
  switch (id & 0xFFF0) {
    case plat::kScRestore: return "Restores the window to its normal size";
    case plat::kScMove: return "Changes the window position";
    case plat::kScSize: return "Changes the window size";
    case plat::kScMinimize: return "Reduces the window to an icon";
    case plat::kScMaximize: return "Enlarges the window to full size";
    case plat::kScClose: return "Closes the window";
    default: return {};
  }
}

// The item's own help text (item data) in window `owner`'s menu bar.
bool ItemHelp(int32_t owner, uint32_t id, std::string& text) {
  const plat::Hmenu root = T().Menu[static_cast<size_t>(owner)];
  plat::Hmenu holder;
  int pos = -1;
  if (!root || !plat::findMenuItem(root, id, holder, pos)) return false;
  plat::MenuItemInfo info;
  info.mask = plat::miim::Data;
  if (!plat::getMenuItemInfo(holder, static_cast<uint32_t>(pos), true, info) || info.data == 0) return false;
  text = reinterpret_cast<const char*>(info.data);
  return true;
}

// Chooses the status text for the highlighted menu item. A closed menu (kMenuClosed with a zero
// lParam) and windows with no serving status bar are ignored.
void MenuSelectHelp(Hwnd frame, int32_t n, WParam wp, LParam lp) {
  const uint32_t flags = plat::hiWord(wp);
  if (flags == plat::kMenuClosed && lp == 0) return;
  const int32_t serving = ServingStatusWindow(n);
  if (serving < 0) return;
  if (flags & plat::kMsfSysMenu) {
    StatusSimpleText(serving, SystemItemHelp(plat::loWord(wp)));
    return;
  }
  const int32_t owner = MenuOwner(n, frame);
  const size_t o = static_cast<size_t>(owner);
  // With no menu strings, popup strings or help entries, nothing is written and the status bar
  // keeps whatever it shows.
  if (T().MenuStrings[o].empty() && PopupMenuStrings().empty() && T().HelpCount[o] == 0) return;
  uint32_t id = plat::loWord(wp);
  // A highlighted submenu reports its position, not an id, so the id is read from the item at that
  // position in the menu passed in lParam; a failed read gives id 0.
  if (flags & plat::kMsfPopup) {
    plat::MenuItemInfo info;
    info.mask = plat::miim::Id;
    const plat::Hmenu menu = plat::handleFrom<plat::Hmenu>(lp);
    id = plat::getMenuItemInfo(menu, plat::loWord(wp), true, info) ? info.id : 0;
  }
  std::string text;
  // Lookup order: the item's own data, then the owner's menu strings, then the popup strings. The
  // first non-empty text wins.
  bool found = ItemHelp(YYMenuOwnerWindow(n), id, text);
  if (!found) {
    text = YYMenuStringText(T().MenuStrings[o], id);
    found = !text.empty();
  }
  if (!found) {
    text = YYMenuStringText(PopupMenuStrings(), id);
    found = !text.empty();
  }
  const int32_t kind = YYWindowKindOf(owner);
  // The ForwardingMenuSelect flag stops the resent message, which reaches the frame procedure
  // again, from being forwarded a second time; on that pass the empty text is written instead.
  if (!found && (kind == kKindEditor || kind == kKindGrid) && !WindowProcState().ForwardingMenuSelect) {
    // the editor or grid shows its own help
    WindowProcState().ForwardingMenuSelect = true;
    plat::sendMessage(T().Frame[o], plat::wm::MenuSelect, wp, lp);
    WindowProcState().ForwardingMenuSelect = false;
    return;
  }
  StatusSimpleText(serving, text);
}

// ---------------------------------------------------------------- tooltips

namespace {
// A tooltip's text, cut to its buffer and always ended.
template <size_t N>
void CopyTip(char (&to)[N], const char* from) {
  // Example: a 100-character text and an 80-byte buffer copy 79 characters and put the terminator
  // at index 79.
  const size_t n = std::min(std::strlen(from), N - 1);
  std::memcpy(to, from, n);
  to[n] = '\0';
}
}  // namespace

// Answers a tooltip's request for text. It finds the toolbar, in any of a window's four positions,
// whose tooltip control sent the request. The control id is taken as the command number.
void TooltipText(plat::ToolTipText* ttt) {
  if (ttt == nullptr) return;
  for (int32_t n = 0; n <= kLastWindow; ++n) {
    for (int pos = 0; pos < 4; ++pos) {
      const Hwnd bar = T().Toolbars[static_cast<size_t>(n)][static_cast<size_t>(pos)];
      if (!bar) continue;
      const Hwnd tip = plat::handleFrom<Hwnd>(plat::sendMessage(bar, plat::tb::GetToolTips));
      if (tip != ttt->hdr.hwndFrom) continue;
      const int32_t command = static_cast<int32_t>(ttt->hdr.idFrom);
      const std::vector<TooltipEntry>& table = T().Tooltips[static_cast<size_t>(n)];
      // Searched from the end, so the entry added last for a command wins.
      for (auto it = table.rbegin(); it != table.rend(); ++it) {
        if (it->Command == command) {
          CopyTip(ttt->text, it->Text.data());
          return;
        }
      }
      // Without a table entry, the string resource numbered by the command is used. If that is
      // missing too, the tooltip's buffer is left untouched. The search ends after the first
      // matching toolbar either way.
      std::string text;
      if (plat::res::loadString(command, text)) {
        CopyTip(ttt->text, text.c_str());
      }
      return;
    }
  }
}

// ---------------------------------------------------------------- frame layout

void LayOutFrame(int32_t n, Hwnd frame) {
  // Layout order matters: the status bar takes the bottom first, then the toolbars at positions 0
  // (top), 3 (bottom), 1 (left) and 2 (right), and the client gets what remains. Example, an
  // 800x600 client area: status bar 20 high, top toolbar 30 high, bottom thickness 25, left
  // thickness 40. The bottom toolbar goes at y 555, the left one at (0,30) sized 40x525, and the
  // client at (40,30) sized 760x525.
  const size_t k = static_cast<size_t>(n);
  plat::Rect area;
  plat::getClientRect(frame, area);
  const uint32_t keep = plat::kSwpNoZOrder | plat::kSwpNoActivate;
  if (const Hwnd bar = T().StatusBar[k]) {
    // The part layout is redone for the current part count, and the bar is resized by sending it a
    // size message. Its real height is then read back.
    const int parts = static_cast<int>(plat::sendMessage(bar, plat::sb::GetParts, 0, 0));
    YYStatusPartsLayout(n, parts);
    plat::invalidateRect(bar, nullptr, true);
    plat::sendMessage(bar, plat::wm::Size, 0, 0);
    plat::Rect r;
    plat::getWindowRect(bar, r);
    area.bottom -= r.height();
  }
  // The top toolbar sizes itself. The left and right bars are read back after placement, so the
  // area shrinks by their actual width, not the asked thickness.
  if (const Hwnd top = T().Toolbars[k][0]) {
    plat::sendMessage(top, plat::tb::AutoSize, 0, 0);
    plat::Rect r;
    plat::getWindowRect(top, r);
    area.top += r.height();
  }
  if (const Hwnd bottom = T().Toolbars[k][3]) {
    const int32_t h = T().Thickness[k][3];
    plat::setWindowPos(bottom, {}, area.left, area.bottom - h, area.width(), h, keep);
    area.bottom -= h;
  }
  if (const Hwnd left = T().Toolbars[k][1]) {
    plat::setWindowPos(left, {}, area.left, area.top, T().Thickness[k][1], std::max(0, area.height()), keep);
    plat::Rect r;
    plat::getWindowRect(left, r);
    area.left += r.width();
  }
  if (const Hwnd right = T().Toolbars[k][2]) {
    const int32_t w = T().Thickness[k][2];
    plat::setWindowPos(right, {}, area.right - w, area.top, w, std::max(0, area.height()), keep);
    plat::Rect r;
    plat::getWindowRect(right, r);
    area.right -= r.width();
  }
  if (const Hwnd client = T().Client[k]) {
    // Sizes are clamped at zero so a tiny frame never gets a negative client size.
    plat::setWindowPos(client, {}, area.left, area.top, std::max(0, area.width()), std::max(0, area.height()), keep);
  }
}

// Layout is skipped while minimised. A container records its outer frame size, which GetMinMaxInfo
// uses to lock fixed dimensions.
void FrameSize(Hwnd frame, int32_t n, WParam kind) {
  YYChildFrameSized(frame, n, kind);
  if (kind != plat::kSizeMinimized) LayOutFrame(n, frame);
  std::vector<int32_t>* r = YYWindowRecordOf(frame);
  if (IsSplit(r)) {
    plat::Rect outer;
    plat::getWindowRect(frame, outer);
    (*r)[kSplitWidth] = outer.width();
    (*r)[kSplitHeight] = outer.height();
  }
}

// With lParam 0 (menu or accelerator, not a control), the command goes down the chain to the
// command or active pane. Editor and grid panes get the message itself; other windows get a
// menu-command event with the 16-bit id.
void FrameCommand(Hwnd frame, int32_t n, WParam wp, LParam lp) {
  int32_t target = n;
  if (lp == 0) target = PaneChain(n, true);
  const int32_t kind = YYWindowKindOf(target);
  const Hwnd targetFrame = target >= 0 ? T().Frame[static_cast<size_t>(target)] : frame;
  if (kind == kKindEditor || kind == kKindGrid) {
    plat::sendMessage(targetFrame, plat::wm::Command, wp, lp);
  } else {
    YYEventStore(EventMenuCommand, 0, wp & 0xFFFF, lp, targetFrame ? targetFrame : frame);
  }
  // A command that came from one of this frame's toolbars redraws that toolbar at once so its
  // button state shows.
  const Hwnd from = plat::handleFrom<Hwnd>(lp);
  if (from) {
    for (const Hwnd bar : T().Toolbars[static_cast<size_t>(n)]) {
      if (bar && bar == from) plat::redrawWindow(bar, nullptr, plat::kRdwInvalidate | plat::kRdwUpdateNow);
    }
  }
}

// Starts from the default hit code and then narrows it, so fixed sides of a container cannot be
// used to resize it.
LResult FrameHitTest(Hwnd frame, int32_t n, WParam wp, LParam lp) {
  LResult hit = plat::defWindowProc(frame, plat::wm::NcHitTest, wp, lp);
  // a pane of a split container cannot be dragged by its caption
  if (hit == plat::kHtCaption && n > 0) {
    const Hwnd parentClient = plat::getParent(frame);
    const int32_t container = parentClient ? YYWindowNumber(parentClient) : -1;
    if (IsSplit(RecordOfWindow(container))) return plat::kHtBorder;
  }
  const std::vector<int32_t>* r = RecordOfWindow(n);
  if (!IsSplit(r)) return hit;
  // Fixed width: the side edges stop resizing and the corners keep only their vertical part.
  // Example: kHtTopLeft becomes kHtTop.
  if (ContainerFixed(r, false)) {
    switch (hit) {
      case plat::kHtLeft:
      case plat::kHtRight: hit = plat::kHtBorder; break;
      case plat::kHtTopLeft:
      case plat::kHtTopRight: hit = plat::kHtTop; break;
      case plat::kHtBottomLeft:
      case plat::kHtBottomRight: hit = plat::kHtBottom; break;
      default: break;
    }
  }
  // Fixed height works the same way on the top and bottom edges. With both fixed, a corner ends as
  // a plain border after the two passes.
  if (ContainerFixed(r, true)) {
    switch (hit) {
      case plat::kHtTop:
      case plat::kHtBottom: hit = plat::kHtBorder; break;
      case plat::kHtTopLeft:
      case plat::kHtBottomLeft: hit = plat::kHtLeft; break;
      case plat::kHtTopRight:
      case plat::kHtBottomRight: hit = plat::kHtRight; break;
      default: break;
    }
  }
  return hit;
}

// Button numbers in events: 1 for left, 2 for middle, 3 for any other message, which here means
// the right button.
int32_t ButtonValue(uint32_t message) {
  switch (message) {
    case plat::wm::NcLButtonDown:
    case plat::wm::LButtonDown:
    case plat::wm::LButtonDblClk:
    case plat::wm::LButtonUp: return 1;
    case plat::wm::NcMButtonDown:
    case plat::wm::MButtonDown:
    case plat::wm::MButtonDblClk:
    case plat::wm::MButtonUp: return 2;
    default: return 3;
  }
}

// Focuses the frame, then each active pane down nested containers, stopping at a non-container, a
// missing active pane, or after kLastWindow + 1 steps.
void FocusDownChain(Hwnd frame) {
  YYWindowFocus(frame);
  int32_t n = YYWindowNumber(frame);
  for (int guard = 0; guard <= kLastWindow; ++guard) {
    const std::vector<int32_t>* r = RecordOfWindow(n);
    if (!IsSplit(r)) return;
    const Hwnd pane = HandleWord(r, kSplitActive);
    if (!pane) return;
    YYWindowFocus(pane);
    n = YYWindowNumber(pane);
  }
}

// ---------------------------------------------------------------- client

void ClientKeyDown(Hwnd w, WParam vk) {
  // Peeks at the next queued message without removing it, to see whether this key press also made
  // a character for the same window.
  plat::Msg next;
  const bool hasChar = plat::peekMessage(next, {}, 0, 0, plat::kPmNoRemove) && next.hwnd == w &&
                       next.message == plat::wm::Char;
  if (hasChar) {
    // the character this key made: take it, so it is not recorded twice
    plat::peekMessage(next, w, plat::wm::Char, plat::wm::Char, plat::kPmRemove);
    // For key codes 96..111 the key code is recorded, marked as a raw key (second argument 1),
    // instead of the character. Key 9 while key 16 is held becomes 4096 + 9. Any other key records
    // the character it made.
    if (vk >= 96 && vk <= 111) {
      YYEventStore(EventKey, 1, vk, 0, w);
    } else if (vk == 9 && plat::getKeyState(16) < 0) {
      YYEventStore(EventKey, 1, 4096 + 9, 0, w);
    } else {
      YYEventStore(EventKey, 0, next.wParam, 0, w);
    }
    return;
  }
  // Codes 16..20, 144 and 145 that make no character are not recorded at all.
  if ((vk >= 16 && vk <= 20) || vk == 144 || vk == 145) return;
  WParam code = vk;
  // Modifier offsets: 8192 when key 17 is held, else 4096 when key 16 is held. Example: code 65
  // with key 17 held is stored as 8257.
  if (plat::getKeyState(17) < 0) {
    code += 8192;
  } else if (plat::getKeyState(16) < 0) {
    code += 4096;
  }
  YYEventStore(EventKey, 1, code, 0, w);
}

// A repaint or resize recorded outside the event wait is also kept for the
// window until the next fetch.
void KeepForNextFetch(Hwnd client, int32_t type) {
  // Nothing is kept while events are being dispatched or fetched or while modal snapshots are
  // shown. It is also skipped when the store's last record is not of this type, so only an event
  // just stored is copied.
  const EventStoreRecord& s = EventStore();
  if (s.PaintSizeDispatch || s.Fetching || DialogManager().SnapshotsActive) return;
  if (!plat::isWindowVisible(client) || s.StoredType != type) return;
  const int32_t n = YYWindowNumber(client);
  // Only windows with a pending slot are kept; dialog bars and containers never are.
  if (n < 0 || n >= kPendingSlots) return;
  const int32_t kind = YYWindowKindOf(n);
  if (kind == kKindDialogBar || kind == kKindSplit) return;
  PendingEventSlot& slot = EventStore().Pending[static_cast<size_t>(n)];
  // A pending resize is not replaced by a repaint, since a resize event takes its place.
  if (type == EventRepaint && slot.Type == EventSized) return;
  slot.Type = type;
  slot.Words = s.Stored;
}

// The window's palette is selected and realised into its kept device context first, so colours
// match before anything is painted.
void ClientPaint(Hwnd w, int32_t n) {
  if (WindowManagerState().Palette != 0 && n >= 0) {
    const plat::Hdc dc = WindowDrawing().Dc[static_cast<size_t>(n)];
    if (dc) {
      plat::selectPalette(dc, WindowManagerState().Palette);
      plat::realizePalette(dc);
    }
  }
  DialogManagerRecord& dm = DialogManager();
  if (dm.SnapshotsActive) {
    // paint from the picture kept while a modal box is open
    int32_t owner = n;
    Hwnd up = w;
    // Walks up the parents until a window with a stored snapshot is found; owner ends at -1 if
    // none is.
    while (owner >= 0 && dm.SnapshotCount[static_cast<size_t>(owner)] == 0 && up) {
      up = plat::getParent(up);
      owner = up ? YYWindowNumber(up) : -1;
    }
    // the background is erased first, then the picture goes over it
    plat::PaintStruct ps;
    plat::beginPaint(w, ps);
    plat::Surface* target = plat::clientSurface(w);
    if (owner >= 0 && target != nullptr) {
      const plat::Surface& snap = dm.Snapshot[static_cast<size_t>(owner)];
      // The offset maps this window's origin into the snapshot owner's client, so a child paints
      // its part of the parent's picture. Only pixels inside the snapshot are copied.
      const plat::Point offset = plat::mapWindowPoint(w, T().Client[static_cast<size_t>(owner)], {0, 0});
      for (int y = 0; y < target->height; ++y)
        for (int x = 0; x < target->width; ++x)
          if (snap.contains(x + offset.x, y + offset.y)) target->at(x, y) = snap.at(x + offset.x, y + offset.y);
    }
    plat::endPaint(w, ps);
    // Returns without the default handling, because beginPaint and endPaint have already validated
    // the area.
    return;
  } else {
    const int32_t kind = YYWindowKindOf(n);
    if (kind != kKindDialogBar && kind != kKindSplit) {
      YYEventStore(EventRepaint, 0, 0, 0, w);
      KeepForNextFetch(w, EventRepaint);
    }
  }
  // Default handling validates the update area so the paint message is not sent again.
  plat::defWindowProc(w, plat::wm::Paint, 0, 0);
}

void ClientSize(Hwnd w, int32_t n, WParam wp, LParam lp) {
  const std::vector<int32_t>* r = RecordOfWindow(n);
  // Containers lay out their panes and validate, so no size or repaint event is recorded for them.
  if (IsSplit(r)) {
    YYSplitLayout(n);
    plat::validateRect(w, nullptr);
    return;
  }
  if (KindOf(r) == kKindDialogBar) {
    // Word 5 of a dialog bar record holds its dialog, which is sized to the new client size from
    // lParam's low and high words.
    const Hwnd dialog = HandleWord(r, 5);
    if (dialog) plat::setWindowPos(dialog, {}, 0, 0, plat::loWord(static_cast<uintptr_t>(lp)),
                                   plat::hiWord(static_cast<uintptr_t>(lp)), plat::kSwpNoZOrder | plat::kSwpNoActivate);
    plat::validateRect(w, nullptr);
    return;
  }
  // Pending painting is done now, before the size event is stored.
  plat::redrawWindow(w, nullptr, plat::kRdwUpdateNow | plat::kRdwEraseNow | plat::kRdwNoChildren);
  YYEventStore(EventSized, 0, wp, lp, w);
  KeepForNextFetch(w, EventSized);
  // maximised child frames inside the client follow its size
  for (const Hwnd c : plat::childWindows(w)) {
    if (plat::isZoomed(c) && plat::getClassName(c) == kChildFrameClass) {
      plat::showWindow(c, plat::ShowCmd::ShowMaximized);
    }
  }
}

// Focus on a client makes its frame the dialog manager's main frame and clears the active modeless
// dialog. The frame is raised unless it is window 0 while the root is hidden.
void ClientFocus(Hwnd w, int32_t n) {
  DialogManagerRecord& dm = DialogManager();
  const Hwnd frame = n >= 0 ? T().Frame[static_cast<size_t>(n)] : plat::getParent(w);
  dm.MainFrame = frame;
  dm.ActiveModeless = {};
  if (!(n == 0 && WindowManagerState().RootHidden)) BringToTop(frame);
  // a pane of a split container becomes the active pane up the chain
  if (n >= 0) YYSplitActivatePane(n);
  const std::vector<int32_t>* r = RecordOfWindow(n);
  if (KindOf(r) == kKindDialogBar) {
    const Hwnd dialog = HandleWord(r, 5);
    // The field-change option is held at zero while focus moves into the dialog, then set back to
    // its earlier value.
    int32_t option = 0;
    WEventOptionGet(EventFieldChange, option);
    WEventOptionSet(EventFieldChange, 0);
    if (dialog) {
      BringToTop(dialog);
      plat::setActiveWindow(dialog);
      // Focus is moved only if it is not already on the dialog or one of its children, so an
      // edited field keeps it.
      if (!plat::isChild(dialog, plat::getFocus()) && plat::getFocus() != dialog) plat::setFocus(dialog);
      dm.ActiveModeless = dialog;
    }
    WEventOptionSet(EventFieldChange, option);
  } else if (IsSplit(r)) {
    // A container passes focus on to its active pane.
    const Hwnd active = HandleWord(r, kSplitActive);
    if (active) {
      YYWindowFocus(active);
      plat::setFocus(active);
    }
  }
}

}  // namespace

void YYChildFrameSized(Hwnd frame, int32_t n, WParam kind) {
  // Only child-style frames numbered 1..kLastWindow are handled.
  if (n <= 0 || n > kLastWindow || !(plat::getWindowStyle(frame) & plat::ws::Child)) return;
  const size_t k = static_cast<size_t>(n);
  if (kind == plat::kSizeMinimized) {
    // the frame it lies in (its client's frame) looks active instead
    plat::sendMessage(frame, plat::wm::NcActivate, 0, 0);
    const Hwnd parent = plat::getParent(frame);
    const Hwnd grand = parent ? plat::getParent(parent) : Hwnd{};
    if (grand) plat::sendMessage(grand, plat::wm::NcActivate, 1, 0);
    return;
  }
  plat::WindowPlacement p;
  plat::getWindowPlacement(frame, p);
  // RestoreRect.left of -999 means no saved placement. On maximise, the normal position is saved
  // once. On restore, it is put back and the marker is reset, so a second restore changes nothing.
  if (kind == plat::kSizeMaximized && T().RestoreRect[k].left == -999) {
    T().RestoreRect[k] = p.normalPosition;
  } else if (kind == plat::kSizeRestored && T().RestoreRect[k].left != -999) {
    p.normalPosition = T().RestoreRect[k];
    T().RestoreRect[k] = {-999, 0, 0, 0};
    plat::setWindowPlacement(frame, p);
    plat::showWindow(frame, plat::ShowCmd::ShowNormal);
  }
}

// Reports true for a mouse activation or a left, right or middle button parent notification. A
// child frame inside a client-class parent is raised and focused unless focus is already in it.
bool YYChildFrameClicked(Hwnd frame, uint32_t message, WParam wp) {
  if (message == plat::wm::ParentNotify) {
    const uint32_t event = plat::loWord(wp);
    if (event != plat::kPnLButtonDown && event != plat::kPnRButtonDown && event != plat::kPnMButtonDown) return false;
  } else if (message != plat::wm::MouseActivate) {
    return false;
  }
  const Hwnd parent = plat::getParent(frame);
  if ((plat::getWindowStyle(frame) & plat::ws::Child) && parent && plat::getClassName(parent) == kClientClass) {
    plat::setWindowPos(frame, plat::kHwndTop, 0, 0, 0, 0, plat::kSwpNoMove | plat::kSwpNoSize);
    const Hwnd focus = plat::getFocus();
    if (!(focus && (focus == frame || plat::isChild(frame, focus)))) plat::setFocus(frame);
  }
  YYWindowFocus(frame);
  return true;
}

// One state record for the process, created on first use.
WindowProcStateRecord& WindowProcState() {
  static WindowProcStateRecord state;
  return state;
}

LResult YYFrameProc(Hwnd w, uint32_t message, WParam wp, LParam lp) {
  const int32_t n = YYWindowNumber(w);
  switch (message) {
    // The frame is never closed here. A container whose panes refuse stops at once; otherwise a
    // close-asked event is stored and the program decides.
    case plat::wm::Close: {
      const std::vector<int32_t>* r = RecordOfWindow(n);
      if (IsSplit(r) && !PanesAgreeToClose(r)) return 0;
      YYEventStore(EventCloseAsked, 0, 0, 0, w);
      return 0;
    }
    case plat::wm::Destroy:
      // Frees the menu's item data and clears the menu, accelerator, menu string and toolbar
      // entries, so later lookups by this number find nothing.
      if (n >= 0) {
        const size_t k = static_cast<size_t>(n);
        YYMenuFreeData(T().Menu[k], n);
        T().Menu[k] = {};
        T().Accelerators[k] = {};
        T().MenuStrings[k] = {};
        T().Toolbars[k] = {};
      }
      return 0;
    case plat::wm::Size:
      if (n >= 0) FrameSize(w, n, wp);
      return 0;
    case plat::wm::Activate:
      if (plat::loWord(wp) != plat::kInactive) YYWindowFocus(w);
      return plat::defWindowProc(w, message, wp, lp);
    case plat::wm::SetFocus:
      // Focus given to a frame goes straight to its client.
      if (n >= 0 && T().Client[static_cast<size_t>(n)]) plat::setFocus(T().Client[static_cast<size_t>(n)]);
      return 0;
    case plat::wm::ActivateApp:
      // When the program becomes active again the frame's palette is realised; when it loses
      // activation the focused window is cleared.
      if (wp != 0) {
        if (WindowManagerState().Palette != 0 && n >= 0 && WindowDrawing().Dc[static_cast<size_t>(n)]) {
          plat::selectPalette(WindowDrawing().Dc[static_cast<size_t>(n)], WindowManagerState().Palette);
          plat::realizePalette(WindowDrawing().Dc[static_cast<size_t>(n)]);
        }
      } else {
        YYWindowFocus({});
      }
      return plat::defWindowProc(w, message, wp, lp);
    case plat::wm::GetMinMaxInfo: {
      const std::vector<int32_t>* r = RecordOfWindow(n);
      auto* mm = reinterpret_cast<plat::MinMaxInfo*>(lp);
      // While kSplitLayout is zero, a fixed dimension is locked: its maximum, minimum and maximum
      // track sizes all become the size stored by FrameSize.
      if (IsSplit(r) && !Word(r, kSplitLayout) && mm != nullptr) {
        if (ContainerFixed(r, false)) {
          mm->maxSize.x = mm->minTrackSize.x = mm->maxTrackSize.x = Word(r, kSplitWidth);
        }
        if (ContainerFixed(r, true)) {
          mm->maxSize.y = mm->minTrackSize.y = mm->maxTrackSize.y = Word(r, kSplitHeight);
        }
        return 0;
      }
      // Words 6 and 7 of a dialog bar record hold its minimum frame width and height; the size
      // check keeps both reads inside the record.
      if (KindOf(r) == kKindDialogBar && r->size() >= 8 && mm != nullptr) {
        // a resizable dialog bar keeps at least its minimum frame size
        mm->minTrackSize.x = Word(r, 6);
        mm->minTrackSize.y = Word(r, 7);
        return 0;
      }
      return plat::defWindowProc(w, message, wp, lp);
    }
    case plat::wm::NcHitTest:
      return FrameHitTest(w, n, wp, lp);
    case plat::wm::NcLButtonDown:
    case plat::wm::NcRButtonDown:
    case plat::wm::NcMButtonDown: {
      // FrameClick records the frame while the left button is down on its border; NcLButtonUp and
      // ExitMenuLoop clear it.
      if (message == plat::wm::NcLButtonDown) WindowProcState().FrameClick = w;
      // A press on the minimise button is not recorded as a frame click.
      if (static_cast<int>(wp) != plat::kHtMinButton) {
        YYEventStore(EventFrameClick, ButtonValue(message), wp, lp, w);
      }
      BringToTop(w);
      FocusDownChain(w);
      return plat::defWindowProc(w, message, wp, lp);
    }
    case plat::wm::NcLButtonUp:
      WindowProcState().FrameClick = {};
      return plat::defWindowProc(w, message, wp, lp);
    case plat::wm::LButtonDown:
    case plat::wm::RButtonDown:
    case plat::wm::MButtonDown:
      BringToTop(w);
      YYWindowFocus(w);
      return 0;
    case plat::wm::SysChar:
      // A child frame passes system characters to its parent, except '-', which stays with the
      // frame's default handling.
      if ((plat::getWindowStyle(w) & plat::ws::Child) && wp != '-' && plat::getParent(w)) {
        return plat::sendMessage(plat::getParent(w), message, wp, lp);
      }
      return plat::defWindowProc(w, message, wp, lp);
    case plat::wm::Command:
      // Only menu and accelerator commands are routed; notifications from controls get default
      // handling.
      if (plat::hiWord(wp) == plat::kCmdFromMenu || plat::hiWord(wp) == plat::kCmdFromAccelerator) {
        FrameCommand(w, n, wp, lp);
        return 0;
      }
      return plat::defWindowProc(w, message, wp, lp);
    case plat::wm::Timer:
      // Each timer is killed on its first tick, so frame timers fire once.
      plat::killTimer(w, wp);
      YYEventStore(EventTimer, 0, wp, 0, w);
      return 0;
    case plat::wm::InitMenuPopup: {
      const std::vector<int32_t>* r = RecordOfWindow(n);
      // A container hands menu preparation to an editor or grid pane down its active chain, so
      // their menus are set up for the pane the user is in.
      if (IsSplit(r)) {
        const int32_t pane = PaneChain(n, false);
        const int32_t kind = YYWindowKindOf(pane);
        if (kind == kKindEditor || kind == kKindGrid) {
          return plat::sendMessage(T().Frame[static_cast<size_t>(pane)], message, wp, lp);
        }
      }
      return plat::defWindowProc(w, message, wp, lp);
    }
    case plat::wm::EnterMenuLoop: {
      // A nonzero wParam marks a popup menu loop, which makes MenuOwner defer to
      // YYMenuOwnerWindow. The status bar switches to simple mode with empty text only when help
      // can be shown.
      WindowProcState().PopupMenuLoop = wp != 0;
      const int32_t serving = ServingStatusWindow(n);
      if (n >= 0 && serving >= 0 && HelpAvailable(MenuOwner(n, w), w)) {
        const Hwnd bar = T().StatusBar[static_cast<size_t>(serving)];
        plat::sendMessage(bar, plat::sb::SetText, plat::kSimplePart | plat::kSbtNoBorders,
                          reinterpret_cast<LParam>(""));
        plat::sendMessage(bar, plat::sb::SetSimple, 1, 0);
      }
      return plat::defWindowProc(w, message, wp, lp);
    }
    case plat::wm::MenuSelect:
      if (n >= 0) MenuSelectHelp(w, n, wp, lp);
      return 0;
    case plat::wm::ExitMenuLoop: {
      WindowProcState().FrameClick = {};
      const int32_t serving = n >= 0 ? ServingStatusWindow(n) : -1;
      // Leaving the menu takes the status bar back out of simple mode.
      if (serving >= 0) plat::sendMessage(T().StatusBar[static_cast<size_t>(serving)], plat::sb::SetSimple, 0, 0);
      return plat::defWindowProc(w, message, wp, lp);
    }
    case plat::wm::Notify: {
      auto* header = reinterpret_cast<plat::NotifyHeader*>(lp);
      // Only tooltip text requests are answered here; other notifications go to default handling.
      if (header != nullptr && header->code == plat::kTtnNeedText) {
        TooltipText(reinterpret_cast<plat::ToolTipText*>(lp));
        return 0;
      }
      return plat::defWindowProc(w, message, wp, lp);
    }
    case plat::wm::PaletteChanged:
      // Palette changes are passed to the client, which realises the palette itself.
      if (n >= 0 && T().Client[static_cast<size_t>(n)]) {
        return plat::sendMessage(T().Client[static_cast<size_t>(n)], message, wp, lp);
      }
      return 0;
    default:
      return plat::defWindowProc(w, message, wp, lp);
  }
}

LResult YYClientProc(Hwnd w, uint32_t message, WParam wp, LParam lp) {
  const int32_t n = YYWindowNumber(w);
  // Without a window number the parent is taken as the frame.
  const Hwnd frame = n >= 0 ? T().Frame[static_cast<size_t>(n)] : plat::getParent(w);
  switch (message) {
    case plat::wm::KeyDown:
      ClientKeyDown(w, wp);
      return 0;
    case plat::wm::Char:
      // Characters not taken by ClientKeyDown's peek are stored as plain character events.
      YYEventStore(EventKey, 0, wp, 0, w);
      return 0;
    case plat::wm::SysChar:
      return frame ? plat::sendMessage(frame, message, wp, lp) : 0;
    case plat::wm::LButtonDown:
    case plat::wm::RButtonDown:
    case plat::wm::MButtonDown:
    case plat::wm::LButtonDblClk:
    case plat::wm::RButtonDblClk:
    case plat::wm::MButtonDblClk: {
      // The mouse is captured on press, so the matching release reaches this window even outside
      // it.
      plat::setCapture(w);
      const bool dbl = message == plat::wm::LButtonDblClk || message == plat::wm::RButtonDblClk ||
                       message == plat::wm::MButtonDblClk;
      int32_t option16 = 0;
      WEventOptionGet(EventMouseDoubleClick, option16);
      // Double clicks are recorded as double-click events only when that option is on; otherwise
      // they count as ordinary presses.
      YYEventStore(dbl && option16 ? EventMouseDoubleClick : EventMouseDown, ButtonValue(message), wp, lp, w);
      if (frame) {
        BringToTop(frame);
        YYWindowFocus(frame);
      }
      return 0;
    }
    case plat::wm::LButtonUp:
    case plat::wm::RButtonUp:
    case plat::wm::MButtonUp:
      plat::releaseCapture();
      YYEventStore(EventMouseUp, ButtonValue(message), wp, lp, w);
      return 0;
    case plat::wm::MouseMove:
      // Asks for a leave notice, so the MouseLeave case below can record the exit.
      plat::trackMouseLeave(w);
      YYEventStore(EventMouseMotion, 0, wp, lp, w);
      return 0;
    case plat::wm::MouseLeave:
      // The pointer left the drawing area, perhaps in one jump to another
      // window or off the program: a move to just outside it, so that what
      // the program showed under the pointer (a label's outline) goes.
      YYEventStore(EventMouseMotion, 0, 0, plat::pointToParam({-1, -1}), w);
      return 0;
    case plat::wm::MouseWheel: {
      // The signed high word gives the direction: a positive delta is stored as button 4, any
      // other as button 5, with the low word's key flags.
      const int16_t delta = static_cast<int16_t>(plat::hiWord(wp));
      // the wheel tells a screen position; the event carries client pixels
      const plat::Point p = plat::screenToClient(w, plat::pointFromParam(static_cast<uintptr_t>(lp)));
      YYEventStore(EventMouseDown, delta > 0 ? 4 : 5, plat::loWord(wp), plat::pointToParam(p), w);
      return 0;
    }
    case plat::wm::NcLButtonDown:
    case plat::wm::NcRButtonDown:
    case plat::wm::NcMButtonDown:
      // Presses on the client's border are recorded against the frame, or the client when there is
      // no frame.
      YYEventStore(EventFrameClick, ButtonValue(message), wp, lp, frame ? frame : w);
      if (frame) {
        BringToTop(frame);
        YYWindowFocus(frame);
      }
      return plat::defWindowProc(w, message, wp, lp);
    case plat::wm::SetCursor: {
      // Only over the client area: the window's own cursor, else the global one. It is set only
      // for kind 0 or viewer windows, but with any cursor present the message is reported handled.
      if (plat::loWord(static_cast<uintptr_t>(lp)) == plat::kHtClient && n >= 0) {
        const plat::Hcursor own = T().Cursor[static_cast<size_t>(n)];
        const plat::Hcursor cursor = own ? own : WindowManagerState().GlobalCursor;
        if (cursor) {
          const int32_t kind = YYWindowKindOf(n);
          if (kind == 0 || kind == kKindViewer) plat::setCursor(cursor);
          return 1;
        }
      }
      return plat::defWindowProc(w, message, wp, lp);
    }
    case plat::wm::SetFocus:
      ClientFocus(w, n);
      return 0;
    case plat::wm::Size:
      ClientSize(w, n, wp, lp);
      return 0;
    case plat::wm::Activate:
      if (plat::loWord(wp) != plat::kInactive && frame) YYWindowFocus(frame);
      return plat::defWindowProc(w, message, wp, lp);
    case plat::wm::EraseBkgnd: {
      const plat::HBrush brush = n >= 0 ? T().BackgroundBrush[static_cast<size_t>(n)] : 0;
      // With a brush and a device context, the update area, or the whole client when there is
      // none, is filled and the erase reported done.
      if (brush != 0 && wp != 0) {
        plat::Rect u;
        if (!plat::getUpdateRect(w, &u, false) || u.empty()) plat::getClientRect(w, u);
        plat::fillRect(static_cast<plat::Hdc>(wp), u, brush);
        return 1;
      }
      return plat::defWindowProc(w, message, wp, lp);
    }
    case plat::wm::Paint:
      ClientPaint(w, n);
      return 0;
    case plat::wm::Timer:
      // The wait timer ends a pending tick wait and is killed; any other timer is stored as a
      // timer event.
      if (wp == kWaitTimer && EventStore().TickWait) {
        EventStore().TickWait = 0;
        plat::killTimer(w, wp);
      } else {
        YYEventStore(EventTimer, 0, wp, 0, w);
      }
      return plat::defWindowProc(w, message, wp, lp);
    case plat::wm::PaletteChanged:
      // A palette change caused by another window makes this one realise its palette again.
      if (plat::handleFrom<Hwnd>(wp) != w && WindowManagerState().Palette != 0 && n >= 0) {
        const plat::Hdc dc = WindowDrawing().Dc[static_cast<size_t>(n)];
        if (dc) {
          plat::selectPalette(dc, WindowManagerState().Palette);
          plat::realizePalette(dc);
        }
      }
      return 0;
    case plat::wm::MenuSelect:
    case plat::wm::EnterMenuLoop:
    case plat::wm::ExitMenuLoop:
      // Menu messages reaching a client go to its frame, where menu help is handled.
      return frame ? plat::sendMessage(frame, message, wp, lp) : 0;
    case plat::wm::Command:
      if (plat::hiWord(wp) == plat::kCmdFromMenu || plat::hiWord(wp) == plat::kCmdFromAccelerator) {
        // Menu and accelerator commands from the client are stored against the client itself.
        YYEventStore(EventMenuCommand, 0, wp & 0xFFFF, lp, w);
        return 0;
      }
      return plat::defWindowProc(w, message, wp, lp);
    default:
      return plat::defWindowProc(w, message, wp, lp);
  }
}

LResult YYSplitterProc(Hwnd w, uint32_t message, WParam wp, LParam lp) {
  // The splitter's user data holds its container's frame handle. Without a container record, every
  // message gets default handling.
  const Hwnd containerFrame = plat::handleFrom<Hwnd>(static_cast<uintptr_t>(plat::getUserData(w)));
  std::vector<int32_t>* r = YYWindowRecordOf(containerFrame);
  if (!IsSplit(r)) return plat::defWindowProc(w, message, wp, lp);
  const bool aboveBelow = (Word(r, kSplitFlags) & 1) != 0;
  // The bar is fixed when either pane is fixed along the split direction.
  const bool fixed = PaneFixed(Word(r, kSplitPane1), Word(r, kSplitOptions1), aboveBelow) ||
                     PaneFixed(Word(r, kSplitPane2), Word(r, kSplitOptions2), aboveBelow);
  switch (message) {
    case plat::wm::NcHitTest:
      // A movable bar reports itself as a caption, so the system drag moves it; a fixed one cannot
      // be dragged.
      return fixed ? plat::kHtBorder : plat::kHtCaption;
    case plat::wm::SetCursor:
      // A fixed bar reports the cursor as handled, leaving it unchanged.
      if (fixed) return 1;
      return plat::defWindowProc(w, message, wp, lp);
    case plat::wm::SetFocus: {
      const Hwnd active = HandleWord(r, kSplitActive);
      if (active) plat::setFocus(active);
      return 0;
    }
    case plat::wm::NcLButtonDown:
    case plat::wm::NcRButtonDown:
    case plat::wm::NcMButtonDown:
      YYEventStore(EventFrameClick, ButtonValue(message), wp, lp, containerFrame);
      return plat::defWindowProc(w, message, wp, lp);
    case plat::wm::EnterSizeMove: {
      plat::Rect bar;
      plat::getWindowRect(w, bar);
      (*r)[kSplitMove] = aboveBelow ? bar.left : bar.top;
      return 0;
    }
    case plat::wm::Moving: {
      auto* proposed = reinterpret_cast<plat::Rect*>(lp);
      // Each proposed rectangle is shifted back to the saved coordinate, so the bar moves along
      // one axis only.
      if ((*r)[kSplitMove] != kMoveIdle && proposed != nullptr) {
        if (aboveBelow) {
          const int dx = (*r)[kSplitMove] - proposed->left;
          proposed->left += dx;
          proposed->right += dx;
        } else {
          const int dy = (*r)[kSplitMove] - proposed->top;
          proposed->top += dy;
          proposed->bottom += dy;
        }
      }
      return 1;
    }
    case plat::wm::ExitSizeMove:
      (*r)[kSplitMove] = kMoveIdle;
      return 0;
    case plat::wm::Move: {
      // Panes are resized only during a drag. Clamping keeps bad pane numbers inside the frame
      // table.
      if ((*r)[kSplitMove] == kMoveIdle) return 0;
      const Hwnd pane1 = T().Frame[static_cast<size_t>(std::clamp(Word(r, kSplitPane1), 0, kLastWindow))];
      const Hwnd pane2 = T().Frame[static_cast<size_t>(std::clamp(Word(r, kSplitPane2), 0, kLastWindow))];
      const Hwnd parent = plat::getParent(w);
      plat::Rect bar, p1, p2;
      plat::getWindowRect(w, bar);
      plat::getWindowRect(pane1, p1);
      plat::getWindowRect(pane2, p2);
      // All three rectangles are mapped into the parent's coordinates before the panes are placed.
      bar = plat::mapWindowRect({}, parent, bar);
      p1 = plat::mapWindowRect({}, parent, p1);
      p2 = plat::mapWindowRect({}, parent, p2);
      const uint32_t keep = plat::kSwpNoZOrder | plat::kSwpNoActivate;
      // The first pane ends at the bar and the second starts after it. Example, above/below: bar
      // top 200 and bottom 205, pane 1 top 0 and pane 2 bottom 500. Pane 1 becomes 200 high; pane
      // 2 goes at 205, 295 high.
      if (aboveBelow) {
        plat::setWindowPos(pane1, {}, p1.left, p1.top, p1.width(), std::max(0, bar.top - p1.top), keep);
        plat::setWindowPos(pane2, {}, p2.left, bar.bottom, p2.width(), std::max(0, p2.bottom - bar.bottom), keep);
      } else {
        plat::setWindowPos(pane1, {}, p1.left, p1.top, std::max(0, bar.left - p1.left), p1.height(), keep);
        plat::setWindowPos(pane2, {}, bar.right, p2.top, std::max(0, p2.right - bar.right), p2.height(), keep);
      }
      // The sizes are read back after placement and stored as the panes' sizes along the split.
      plat::getWindowRect(pane1, p1);
      plat::getWindowRect(pane2, p2);
      (*r)[kSplitSize1] = aboveBelow ? p1.height() : p1.width();
      (*r)[kSplitSize2] = aboveBelow ? p2.height() : p2.width();
      return 0;
    }
    case plat::wm::Destroy:
      return 0;
    default:
      return plat::defWindowProc(w, message, wp, lp);
  }
}

bool YYAccelTranslate(int32_t frame, int32_t accelerators, const plat::Msg& message) {
  if (frame < 0 || frame > kLastWindow || accelerators < 0 || accelerators > kLastWindow) return false;
  const Hwnd target = T().Frame[static_cast<size_t>(frame)];
  const std::vector<int32_t>* r = RecordOfWindow(frame);
  // When a container shows a pane's menu, only that editor or grid pane's accelerator tables are
  // tried, against the container frame. If none matches, false is returned without trying the
  // container's own table.
  if (IsSplit(r) && Word(r, kSplitCommand)) {
    // the tables of the pane whose menu the container shows; the command
    // goes to the container, which hands it to that pane
    const int32_t pane = YYWindowNumber(HandleWord(r, kSplitCommand));
    const int32_t kind = YYWindowKindOf(pane);
    if (kind == kKindEditor || kind == kKindGrid) {
      for (const plat::Haccel a : kind == kKindEditor ? YYEditorPaneTables(pane) : YYGridEditorTables(pane)) {
        if (a && plat::translateAccelerator(target, a, message)) return true;
      }
      return false;
    }
  }
  // Otherwise the table of window `accelerators` is translated for frame `frame`; the two numbers
  // may differ.
  const plat::Haccel table = T().Accelerators[static_cast<size_t>(accelerators)];
  if (!table) return false;
  return plat::translateAccelerator(target, table, message) != 0;
}
