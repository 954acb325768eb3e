/*
 * Opens, places and closes the toolkit's windows. Every routine here reads and writes the shared
 * tables: WindowTablesRecord, indexed by window number with 0 the root, and
 * WindowManagerStateRecord. WindowOpen fills defaults and calls YYRootWindowOpen, which registers
 * the classes, probes the dialog manager's classes under a temporary pop-up, makes the frame, its
 * toolbars, status bar and client, and then the drawing context, colour table and palette. Word
 * vectors attached to frames by handle carry each window's kind in word 0. Most of the other
 * routines act on WindowDrawing().CurrentWindow, which YYWindowSelect sets, and
 * YYWindowSystemClose destroys every frame, from the highest number down to the root.
 */
#include "toolkit/core/RootWindow.h"

#include "platform/ctl/Controls.h"
#include "platform/os/Modules.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "VOZUVar/NumericHelpers.h"
#include "platform/bars/StatusBar.h"
#include "platform/bars/Toolbar.h"
#include "platform/clip/Clipboard.h"
#include "platform/gdi/Gdi.h"
#include "platform/menu/Menu.h"
#include "platform/res/Resources.h"
#include "platform/win/Window.h"
#include "toolkit/core/ChildWindows.h"
#include "toolkit/core/ErrorReporter.h"
#include "toolkit/core/Mail.h"
#include "toolkit/core/EventStore.h"
#include "toolkit/core/Menus.h"
#include "toolkit/core/NumberText.h"
#include "toolkit/core/OsLayerCore.h"
#include "toolkit/core/WindowApi.h"
#include "toolkit/core/WindowDrawing.h"
#include "toolkit/core/Words.h"
#include "toolkit/core/WindowHooks.h"
#include "toolkit/core/WindowProcs.h"
#include "toolkit/dialogs/DialogServices.h"
#include "toolkit/hardcopy/PrintManagerDriver.h"
#include "toolkit/graphics/Colour.h"
#include "toolkit/graphics/GraphicsState.h"
#include "toolkit/graphics/MemoryBitmaps.h"
#include "toolkit/graphics/ScreenDriver.h"
#include "toolkit/graphics/WindowText.h"
#include "toolkit/hardcopy/HardcopyManager.h"

namespace {

// Module-level state that WindowTables() and WindowManagerState() hand out by reference.
WindowTablesRecord gTables;
WindowManagerStateRecord gWindowManager;
// The records attached to frames, by frame handle.
std::map<uint32_t, std::unique_ptr<std::vector<int32_t>>> gRecords;

constexpr const char* kFatalCaption = "Plovane Window";
constexpr const char* kRegisterFailed = "Failed to register class - aborting.";
constexpr const char* kCreateFailed = "Failed to create window - aborting.";
// A window system that cannot make the main window ends the program with a
// failure status (it never looks like success to whoever started it).
constexpr int32_t kWindowSystemFailedExitCode = 4;

// What the run-time libraries of this build offer: triangle gradient fill
// is there, mail is there when a mail program is (YYMailLoad); the
// rich-edit level is probed.
constexpr int32_t kGradientPresent = 2;

// The rich-edit level: 1 with only the older library, else 2 or 3 by how
// the newer control answers a position (packed, or as a point).
int32_t ProbeRichEdit(plat::Hwnd parent) {
  // Without the newer library the older one is loaded and the level is 1, whether or not that
  // second load succeeds.
  if (!plat::loadLibrary("riched20.dll")) {
    plat::loadLibrary("riched32.dll");
    return 1;
  }
  // The probe is a 10 by 10 child, not visible; when it cannot be made the level is taken as 2.
  const plat::Hwnd probe = plat::createWindowEx(0, plat::kRichEdit20Class, "", plat::ws::Child | plat::es::MultiLine, 0,
                                                0, 10, 10, parent);
  if (!probe) return 2;
  plat::setWindowText(probe, "ab");
  plat::Point a{-99, -99}, b{-99, -99};
  // Both points start at -99; a control that leaves them unchanged answers in another form and
  // gives level 2, while any change to either gives level 3.
  plat::sendMessage(probe, plat::emr::PosFromChar, reinterpret_cast<plat::WParam>(&a), 1);
  plat::sendMessage(probe, plat::emr::PosFromChar, reinterpret_cast<plat::WParam>(&b), 1);
  plat::destroyWindow(probe);
  return (a.x == -99 && a.y == -99 && b.x == -99 && b.y == -99) ? 2 : 3;
}

// Shows the message and ends the process with exit code 4.
[[noreturn]] void WindowSystemFailure(const char* text) {
  YYFatalMessage(kFatalCaption, text);
  YYExitProcess(kWindowSystemFailedExitCode);
  std::abort();
}

// The drawing view of a window's client area for the graphics engine.
void NoteClientSize(int32_t window, int32_t width, int32_t height) {
  // Numbers outside 0..kLastWindow are ignored.
  if (window < 0 || window > kLastWindow) return;
  WindowDrawingRecord& d = WindowDrawing();
  d.Width[static_cast<size_t>(window)] = width;
  d.Height[static_cast<size_t>(window)] = height;
}

// Covers every slot, kWindowSlots of them; a background colour of -1 means no background of its
// own, as at open and close.
void ResetTables() {
  for (int i = 0; i < kWindowSlots; ++i) {
    gTables.Frame[i] = {};
    gTables.Client[i] = {};
    gTables.StatusBar[i] = {};
    gTables.Menu[i] = {};
    gTables.Accelerators[i] = {};
    gTables.MenuStrings[i] = {};
    gTables.HelpCount[i] = 0;
    gTables.Toolbars[i] = {};
    gTables.Thickness[i] = {};
    gTables.Tooltips[i].clear();
    gTables.BackgroundBrush[i] = 0;
    gTables.BackgroundColour[i] = -1;
    gTables.PartWidth[i].fill(0);
    gTables.PartStyle[i].fill(kPartSunken);
    gTables.RestoreRect[i] = {-999, 0, 0, 0};
    gTables.OwnerToReactivate[i] = 0;
    gTables.Cursor[i] = {};
    gTables.CursorShape[i] = 0;
  }
}

// The WindowColourTable: 16 fixed colours, then the system's window text
// and window background colours.
void BuildColourTable() {
  static constexpr uint8_t kFixed[16][3] = {
      {0, 0, 0},     {191, 0, 0},   {191, 191, 0},   {0, 191, 0},   {0, 191, 191},   {0, 0, 191},
      {191, 0, 191}, {191, 191, 191}, {64, 64, 64},  {255, 0, 0},   {255, 255, 0},   {0, 255, 0},
      {0, 255, 255}, {0, 0, 255},   {255, 0, 255},   {255, 255, 255}};
  // Entries 16 and 17 read the system colours at the time of the call, so each open picks up the
  // current ones.
  for (int i = 0; i < 16; ++i) gWindowManager.ColourTable[i] = plat::makeRgb(kFixed[i][0], kFixed[i][1], kFixed[i][2]);
  gWindowManager.ColourTable[16] = plat::sysColor(plat::SysColor::kWindowText);
  gWindowManager.ColourTable[17] = plat::sysColor(plat::SysColor::kWindow);
}

bool ClassRegistered(const char* name) {
  plat::WindowClass wc;
  return plat::getClassInfo(name, wc);
}

// The frame classes share one icon for the life of the process: a frame
// class that an earlier open registered already holds it, so reopening the
// root window loads no new icon.
plat::Hicon FrameClassIcon() {
  plat::WindowClass wc;
  if (plat::getClassInfo(kChildFrameClass, wc) && wc.icon) return wc.icon;
  if (plat::getClassInfo(kRootFrameClass, wc) && wc.icon) return wc.icon;
  return plat::loadIcon("icon1");
}

bool RegisterClasses() {
  plat::WindowClass frame;
  frame.proc = YYFrameProc;
  frame.icon = FrameClassIcon();
  frame.smallIcon = frame.icon;
  frame.cursor = plat::loadCursor(plat::SysCursor::Arrow);
  // The root frame's class is made afresh at every open.
  frame.name = kRootFrameClass;
  plat::unregisterClass(kRootFrameClass);
  bool ok = plat::registerClass(frame) != 0;
  frame.name = kChildFrameClass;
  // ok gathers failures: a single failed registration makes it false, but the remaining classes
  // are still tried.
  if (!ClassRegistered(kChildFrameClass)) ok = plat::registerClass(frame) != 0 && ok;

  plat::WindowClass client;
  client.name = kClientClass;
  client.style = plat::cs::HRedraw | plat::cs::VRedraw | plat::cs::DblClks;
  client.proc = YYClientProc;
  client.cursor = plat::loadCursor(plat::SysCursor::Arrow);
  client.background = static_cast<plat::HBrush>(plat::getStockObject(plat::Stock::kWhiteBrush));
  if (!ClassRegistered(kClientClass)) ok = plat::registerClass(client) != 0 && ok;

  plat::WindowClass splitter;
  splitter.style = plat::cs::HRedraw | plat::cs::VRedraw | plat::cs::ParentDC;
  splitter.proc = YYSplitterProc;
  splitter.background = plat::sysColorBrush(plat::SysColor::kBtnFace);
  splitter.name = kSplitterHClass;
  splitter.cursor = plat::loadCursor(plat::SysCursor::SizeNS);
  if (!ClassRegistered(kSplitterHClass)) ok = plat::registerClass(splitter) != 0 && ok;
  splitter.name = kSplitterVClass;
  splitter.cursor = plat::loadCursor(plat::SysCursor::SizeWE);
  if (!ClassRegistered(kSplitterVClass)) ok = plat::registerClass(splitter) != 0 && ok;
  return ok;
}

// For example options with only the system-menu bit give ClipChildren, Caption, SysMenu and
// ThickFrame; the fixed-size bit removes ThickFrame.
uint32_t FrameStyle(int32_t options) {
  uint32_t style = plat::ws::ClipChildren | plat::ws::Caption;
  if (options & kOptionSystemMenu) style |= plat::ws::SysMenu;
  if (options & kOptionMinimiseBox) style |= plat::ws::MinimizeBox;
  if (options & kOptionMaximiseBox) style |= plat::ws::MaximizeBox;
  if (!(options & kOptionFixedSize)) style |= plat::ws::ThickFrame;
  return style;
}

constexpr uint32_t kClientStyle =
    plat::ws::Child | plat::ws::Visible | plat::ws::ClipSiblings | plat::ws::ClipChildren;

int32_t OuterHeightOf(plat::Hwnd w) {
  plat::Rect r;
  return plat::getWindowRect(w, r) ? r.height() : 0;
}

// Does nothing without a logical palette, which exists only on a 256-colour display, or without a
// context.
void SelectPaletteInto(plat::Hdc dc) {
  if (gWindowManager.Palette != 0 && dc != 0) {
    plat::selectPalette(dc, gWindowManager.Palette);
    plat::realizePalette(dc);
  }
}

// The logical palette of a display with exactly 256 colours.
void BuildLogicalPalette(int32_t n) {
  // Any earlier palette is deleted first. The entries are YYLogicalPaletteEntries(n) followed by
  // every colour-table entry; PaletteSize records n, not the total.
  if (gWindowManager.Palette != 0) plat::deleteObject(gWindowManager.Palette);
  std::vector<uint32_t> colours = YYLogicalPaletteEntries(n);
  for (uint32_t c : gWindowManager.ColourTable) colours.push_back(c);
  std::vector<plat::PaletteEntry> entries;
  for (uint32_t c : colours) {
    plat::PaletteEntry e;
    e.red = static_cast<uint8_t>(plat::redOf(c));
    e.green = static_cast<uint8_t>(plat::greenOf(c));
    e.blue = static_cast<uint8_t>(plat::blueOf(c));
    entries.push_back(e);
  }
  gWindowManager.Palette = plat::createPalette(entries);
  gWindowManager.PaletteSize = n;
}

// Makes the window drawing context of window n the drawing context, unless
// another drawable is active.
void MakeDrawingContext(int32_t n) {
  // Does nothing when window n has no context or when the current drawable is not a window.
  // Otherwise it marks the pattern stale, switches to transparent background, rescales the metrics
  // and selects the palette.
  WindowDrawingRecord& d = WindowDrawing();
  DrawingSurfaceRecord& s = DrawingSurface();
  plat::Hdc dc = d.Dc[static_cast<size_t>(n)];
  if (dc == 0) return;
  if (GraphicsState().DrawableKind != kDrawableWindow) return;
  s.Dc = dc;
  s.Window = n;
  s.Palette = gWindowManager.Palette;
  s.PatternStale = 1;
  s.Dpi = gWindowManager.PixelsPerInch;
  plat::setBkMode(dc, plat::kTransparent);
  YYGdiScaleMetrics();
  SelectPaletteInto(dc);
}

}  // namespace

WindowTablesRecord& WindowTables() { return gTables; }
WindowManagerStateRecord& WindowManagerState() { return gWindowManager; }

// ErrorBeep survives the reset; everything else returns to its initial value.
void ResetWindowManagerForTest() {
  gRecords.clear();
  ResetTables();
  const int32_t beep = gWindowManager.ErrorBeep;
  gWindowManager = WindowManagerStateRecord{};
  gWindowManager.ErrorBeep = beep;
  ResetWindowDrawing();
  ResetEventStore();
  ResetDialogManager();
  WindowProcState() = WindowProcStateRecord{};
  DialogInfoItems().fill(0);
}

// ---------------------------------------------------------------- records

std::vector<int32_t>* YYWindowRecordOf(plat::Hwnd frame) {
  // Records are keyed by the handle value, so a handle value that is reused finds whatever record
  // is still attached to it.
  auto it = gRecords.find(frame.value);
  return it == gRecords.end() ? nullptr : it->second.get();
}

// Any record already attached to the frame is replaced by a fresh zero-filled one of `words`
// words, and the handle value is stored as the frame's user data.
std::vector<int32_t>& YYWindowRecordAttach(plat::Hwnd frame, size_t words) {
  auto& slot = gRecords[frame.value];
  slot = std::make_unique<std::vector<int32_t>>(words, 0);
  plat::setUserData(frame, static_cast<intptr_t>(frame.value));
  return *slot;
}

// The user data is cleared only while the window still exists.
void YYWindowRecordFree(plat::Hwnd frame) {
  gRecords.erase(frame.value);
  if (plat::isWindow(frame)) plat::setUserData(frame, 0);
}

// An out-of-range number, a frame without a record, or an empty record all give kind 0.
int32_t YYWindowKindOf(int32_t window) {
  if (window < 0 || window > kLastWindow) return 0;
  const std::vector<int32_t>* r = YYWindowRecordOf(gTables.Frame[static_cast<size_t>(window)]);
  return r != nullptr && !r->empty() ? (*r)[0] : 0;
}

// ---------------------------------------------------------------- palette tables

uint32_t YYMasterScaleColour(int k) {
  // Sixteen ramps of sixteen steps, each step 4 apart. For example k = 20 gives ramp 1, step 4, so
  // red 195 + 16 = 211; k = 0 gives grey 255.
  const int ramp = k / 16;
  const int i = k % 16;
  auto grey = [](int v) { return plat::makeRgb(v, v, v); };
  switch (ramp) {
    case 0: return grey(255 - 4 * i);
    case 1: return plat::makeRgb(195 + 4 * i, 0, 0);
    case 2: return plat::makeRgb(131 + 4 * i, 0, 0);
    case 3: return plat::makeRgb(195 + 4 * i, 195 + 4 * i, 0);
    case 4: return plat::makeRgb(131 + 4 * i, 131 + 4 * i, 0);
    case 5: return plat::makeRgb(0, 195 + 4 * i, 0);
    case 6: return plat::makeRgb(0, 131 + 4 * i, 0);
    case 7: return plat::makeRgb(0, 195 + 4 * i, 195 + 4 * i);
    case 8: return plat::makeRgb(0, 131 + 4 * i, 131 + 4 * i);
    case 9: return plat::makeRgb(0, 0, 195 + 4 * i);
    case 10: return plat::makeRgb(0, 0, 131 + 4 * i);
    case 11: return plat::makeRgb(195 + 4 * i, 0, 195 + 4 * i);
    case 12: return plat::makeRgb(131 + 4 * i, 0, 131 + 4 * i);
    case 13: return grey(60 - 4 * i);
    case 14: return grey(124 - 4 * i);
    // Ramp 15 and any ramp above it use this last grey ramp.
    default: return grey(191 - 4 * i);
  }
}

// Only 16, 32, 64 and 128 give entries: 16 uses the fixed table, and any other n gives an empty
// list.
std::vector<uint32_t> YYLogicalPaletteEntries(int32_t n) {
  std::vector<uint32_t> out;
  if (n == 16) {
    static constexpr uint8_t kSixteen[16][3] = {
        {255, 255, 255}, {0, 0, 191},  {0, 191, 0},   {0, 191, 191},   {191, 0, 0},  {191, 0, 191},
        {191, 191, 0},   {64, 64, 64}, {191, 191, 191}, {0, 0, 255},   {0, 255, 0},  {0, 255, 255},
        {255, 0, 0},     {255, 0, 255}, {255, 255, 0}, {0, 0, 0}};
    for (const auto& c : kSixteen) out.push_back(plat::makeRgb(c[0], c[1], c[2]));
    return out;
  }
  if (n != 32 && n != 64 && n != 128) return out;
  // The master scale is sampled every s entries. For n = 32, s is 8: k = 0 gives m = 0, used as is
  // (grey 255); k = 3 gives m = 24, which becomes 31 (ramp 1 step 15, red 255); k = 30 gives m =
  // 240, used as is.
  const int s = 256 / n;
  for (int k = 0; k < n; ++k) {
    const int m = k * s;
    out.push_back(YYMasterScaleColour(m <= 15 || m >= 240 ? m : m + s - 1));
  }
  return out;
}

// ---------------------------------------------------------------- opening

void WindowOpen(WindowOpenArguments& a) {
  // A second open while the root is open is ignored without a report.
  if (gWindowManager.RootWindowOpen) return;
  // The default size is 80 per cent of the screen, as YYDisplayMetrics recorded it: a width of
  // 1920 gives 1536.
  if (a.Width < 1) a.Width = gWindowManager.ScreenWidth * 8 / 10;
  if (a.Height < 1) a.Height = gWindowManager.ScreenHeight * 8 / 10;
  // Any other palette size becomes 16.
  if (a.PaletteSize != 16 && a.PaletteSize != 32 && a.PaletteSize != 64 && a.PaletteSize != 128) a.PaletteSize = 16;
  WindowDrawing().CurrentWidth = a.Width;
  WindowDrawing().CurrentHeight = a.Height;
  std::string title = a.Title;
  // A title of nothing but blanks becomes empty, since npos + 1 wraps to 0.
  title.erase(title.find_last_not_of(' ') + 1);

  YYRootWindowOpen(a.X, a.Y, a.Width, a.Height, a.Options, a.Menu, a.Toolbars, a.PaletteSize, a.Dialog,
                   a.Background, title);

  // The dialog value comes back from YYRootWindowOpen: a positive value is the dialog now
  // selected, -1, -2 and -4 are reported as 1007, 1045 and 1088, and any other value gives no
  // report.
  if (a.Dialog > 0) {
    DialogTable().Selected = a.Dialog;
    DialogInfoItems()[2] = a.Dialog;
  } else if (a.Dialog == -1) {
    YYERRREP(1007, "WindowOpen");
  } else if (a.Dialog == -2) {
    YYERRREP(1045, "WindowOpen");
  } else if (a.Dialog == -4) {
    YYERRREP(1088, "WindowOpen");
  }
  // Only on a 256-colour display does the palette size limit the graphics colour count.
  if (gWindowManager.DisplayColours == 256) GraphicsState().ScreenColourCount = a.PaletteSize;

  gWindowManager.RootOptions = a.Options;
  WindowDrawing().CurrentWindow = 0;
  WindowTextStateRecord& t = WindowTextState();
  t.Font = 0;
  t.Bold = 0;
  t.Italic = 0;
  t.Flag = 0;
  t.PositionXUnits = t.PositionYUnits = 0;
  t.PositionX = t.PositionY = 0;
  t.Foreground = 0;
  t.Background = 15;
  int32_t cellWidth = 0, cellHeight = 0;
  YYWindowTextFont(0, 0, 0, cellWidth, cellHeight);
  // a.Width and a.Height now hold the client size that YYRootWindowOpen returned, so the text cell
  // is measured against the real area.
  t.CellWidthUnits = YYPixelToWindowUnits(cellWidth, a.Width);
  t.CellHeightUnits = YYPixelToWindowUnits(cellHeight, a.Height);
  YYWindowTextToPixels();
  // Set only once the text state is ready; the test at the top depends on it.
  gWindowManager.RootWindowOpen = 1;
  YYPaletteDefault();
  YYGrStateInit(" ");
}

void YYRootWindowOpen(int32_t x, int32_t y, int32_t& width, int32_t& height, int32_t options, int32_t menuId,
                      const std::array<int32_t, 4>& toolbarIds, int32_t paletteSize, int32_t& dialog,
                      int32_t background, std::string_view title) {
  WindowTablesRecord& t = gTables;
  // The event options return to their defaults before any window is made.
  YYEventOptionsDefault();
  YYWindowReportHooks();

  if (!RegisterClasses()) WindowSystemFailure(kRegisterFailed);

  // A hidden pop-up stands in the root's frame slot while the classes of
  // the dialog manager are registered and probed.
  plat::Hwnd temporary = plat::createWindow(kRootFrameClass, "", plat::ws::Popup, 0, 0, 10, 10);
  if (!temporary) WindowSystemFailure(kCreateFailed);
  t.Frame[0] = temporary;
  YYRegisterNumericClasses();
  YYRegisterGridClasses();
  gWindowManager.RichEditLevel = ProbeRichEdit(temporary);
  gWindowManager.FindReplaceMessage = plat::registerWindowMessage("commdlg_FindReplace");
  YYProbeClassesA();
  YYProbeClassesB();
  NumericValidation().RestorePending = 1;
  // DialogBarQualify may change the dialog value and the width and height asked for, and it runs
  // before the frame size is worked out.
  if (dialog != 0) dialog = DialogBarQualify(dialog, options, width, height);

  // The slot is cleared so nothing can reach the destroyed pop-up.
  plat::destroyWindow(temporary);
  t.Frame[0] = {};
  plat::Hmenu menu = menuId != 0 ? plat::loadMenu(menuId) : plat::Hmenu{};

  const uint32_t style = FrameStyle(options);
  const uint32_t exStyle = (options & kOptionTopMost) ? plat::wsx::TopMost : 0;
  // With -1 the client class's white brush stays; otherwise a solid brush is stored for window 0
  // and deleted at close.
  if (background != -1) {
    t.BackgroundBrush[0] = plat::createSolidBrush(static_cast<plat::ColorRef>(background));
    t.BackgroundColour[0] = background;
  }

  // Sizes and positions may come from a settings file: bounded as the
  // window system bounds windows, and a given position fitted to the screen.
  const plat::Size most = plat::maxWindowSize();
  width = std::clamp(width, 0, most.cx);
  height = std::clamp(height, 0, most.cy);
  // The outer size is derived from the client size: first the frame style with exStyle, then the
  // client style together with the menu.
  plat::Rect outer{0, 0, width, height};
  plat::adjustWindowRectEx(outer, style, false, exStyle);
  plat::adjustWindowRectEx(outer, kClientStyle, static_cast<bool>(menu), 0);
  int32_t outerWidth = outer.width();
  int32_t outerHeight = outer.height();
  // Whether y was given is noted before y is replaced, since toolbars and the status bar re-centre
  // only a centred window.
  const bool centredY = y == kNotGiven;
  const bool maximised = (options & kOptionMaximised) != 0;
  const bool givenX = x != kNotGiven, givenY = y != kNotGiven;
  // A missing coordinate centres the window: a screen of 1920 and an outer width of 1000 give 460.
  // Given ones are first bounded to the coordinate range.
  x = givenX ? std::clamp(x, -plat::kMaxCoordinate, plat::kMaxCoordinate) : (gWindowManager.ScreenWidth - outerWidth) / 2;
  y = givenY ? std::clamp(y, -plat::kMaxCoordinate, plat::kMaxCoordinate) : (gWindowManager.ScreenHeight - outerHeight) / 2;
  const plat::Point fitted = plat::fittedPosition({x, y, x + outerWidth, y + outerHeight}, plat::workArea());
  // Only given coordinates take the fitted position; centred ones keep their computed value.
  if (givenX) x = fitted.x;
  if (givenY) y = fitted.y;

  plat::Hwnd frame = plat::createWindowEx(exStyle, kRootFrameClass, title, style, x, y, outerWidth, outerHeight, {}, menu);
  t.Frame[0] = frame;
  if (!frame) WindowSystemFailure(kCreateFailed);
  // The fatal hook and the print-system watch both need the real frame, so they follow its
  // creation.
  YYWindowFatalHook(true);
  // The print system's answers, asked since the start, are taken beside
  // the window from now on.
  YYWatchPrintSystem();

  if (menu) {
    t.Menu[0] = menu;
    YYMenuTexts(menu, menuId);
    t.Accelerators[0] = plat::loadAccelerators(menuId);
    t.MenuStrings[0] = plat::res::findData(plat::res::kMenuStringType, menuId);
  }

  plat::Rect at;
  // The frame's actual position is read back, since it is the base for the shifts below.
  plat::getWindowRect(frame, at);
  x = at.left;
  y = at.top;
  bool barsMade = false;
  // Positions 0 and 3 (top and bottom) add to the height, 1 and 2 (left and right) to the width. A
  // toolbar counts only when YYToolbarCreate stored its handle. A centred window moves back by
  // half the thickness, so a top bar of 30 moves it up 15.
  for (int32_t pos = 0; pos < 4; ++pos) {
    if (toolbarIds[static_cast<size_t>(pos)] == 0) continue;
    int32_t id = toolbarIds[static_cast<size_t>(pos)], w = 0, h = 0;
    YYToolbarCreate(id, 0, pos, w, h);
    if (!t.Toolbars[0][static_cast<size_t>(pos)]) continue;
    barsMade = true;
    const int32_t thick = t.Thickness[0][static_cast<size_t>(pos)];
    if (pos == 0 || pos == 3) {
      outerHeight += thick;
      if (centredY && !maximised) y -= thick / 2;
    } else {
      outerWidth += thick;
      if (centredY && !maximised) x -= thick / 2;
    }
  }

  t.PartStyle[0].fill(kPartSunken);
  if (options & kOptionStatusBar) {
    uint32_t barStyle = plat::ws::Child | plat::ws::Visible;
    if (!(options & kOptionFixedSize)) barStyle |= plat::sbars::SizeGrip;
    plat::Hwnd bar = plat::createWindowEx(0, plat::kStatusBarClass, "", barStyle, 0, 0, width, 10, frame, {}, kStatusBarId);
    if (bar) {
      t.StatusBar[0] = bar;
      // A width of -1 marks part 1 as the one that stretches in YYStatusPartsLayout.
      t.PartWidth[0][0] = -1;
      const int32_t barHeight = OuterHeightOf(bar);
      outerHeight += barHeight;
      if (centredY && !maximised) y -= barHeight / 2;
      barsMade = true;
    }
  }

  // The frame is resized once for all the bars, without activation, redraw or a change of z-order;
  // the status bar is then told to lay itself out along the new width.
  if (barsMade) {
    plat::setWindowPos(frame, {}, x, y, outerWidth, outerHeight,
                       plat::kSwpNoActivate | plat::kSwpNoRedraw | plat::kSwpNoZOrder);
    if (t.StatusBar[0]) plat::sendMessage(t.StatusBar[0], plat::wm::Size, 0, 0);
  }

  plat::Rect area;
  plat::getClientRect(frame, area);
  auto thickness = [&](int pos) {
    plat::Rect r;
    return t.Toolbars[0][static_cast<size_t>(pos)] && plat::getWindowRect(t.Toolbars[0][static_cast<size_t>(pos)], r)
               ? (pos == 0 || pos == 3 ? r.height() : r.width())
               : 0;
  };
  // The client fills the frame's client area less each bar, measured again from its real
  // rectangle.
  area.top += thickness(0);
  area.left += thickness(1);
  area.right -= thickness(2);
  area.bottom -= thickness(3);
  if (t.StatusBar[0]) area.bottom -= OuterHeightOf(t.StatusBar[0]);
  plat::Hwnd client = plat::createWindowEx(0, kClientClass, "", kClientStyle, area.left, area.top,
                                           std::max(0, area.width()), std::max(0, area.height()), frame, {}, -1);
  t.Client[0] = client;
  // Both the frame and the client must exist, or the program ends.
  if (!plat::isWindow(frame) || !client) WindowSystemFailure(kCreateFailed);
  // A dialog bar is loaded only for a positive dialog value, after DialogBarQualify.
  const plat::Hwnd bar = dialog > 0 ? DialogBarLoad(0, dialog) : plat::Hwnd{};

  if (options & kOptionHidden) {
    gWindowManager.RootHidden = 1;
    plat::showWindow(frame, plat::ShowCmd::Hide);
  } else {
    gWindowManager.RootHidden = 0;
    if (maximised) {
      plat::showWindow(frame, plat::ShowCmd::ShowMaximized);
    } else {
      plat::showWindow(frame, plat::ShowCmd::ShowNormal);
    }
  }
  // The whole client is marked valid, so showing the window leaves no repaint pending for it.
  plat::validateRect(client, nullptr);
  if (bar) {
    DialogBarAttach(0, bar, !(options & kOptionHidden));
    // a maximised window's drawing area grew after the dialog was made
    plat::Rect c;
    plat::getClientRect(client, c);
    // A maximised frame grew after the dialog bar was made, so the client is sent its new size.
    if (maximised) plat::sendMessage(client, plat::wm::Size, plat::kSizeMaximized, plat::makeLParam(c.width(), c.height()));
    plat::updateWindow(bar);
  }

  plat::Rect clientRect;
  plat::getClientRect(client, clientRect);
  // The caller receives the client size as made, which may differ from the size asked for.
  width = clientRect.width();
  height = clientRect.height();
  WindowDrawingRecord& d = WindowDrawing();
  // A context left from an earlier open is deleted before the new one is made.
  if (d.Dc[0] != 0) plat::deleteDc(d.Dc[0]);
  d.Dc[0] = plat::createSurfaceDc(plat::clientSurface(client));
  plat::setBkMode(d.Dc[0], plat::kTransparent);
  plat::setTextAlign(d.Dc[0], plat::kTaBaseline);
  d.CurrentWindow = 0;
  d.CurrentWidth = width;
  d.CurrentHeight = height;
  NoteClientSize(0, width, height);

  gWindowManager.TextForeground = 0;
  gWindowManager.TextBackground = 15;
  BuildColourTable();
  if (gWindowManager.DisplayColours == 256) BuildLogicalPalette(paletteSize);
  MakeDrawingContext(0);

  gWindowManager.GradientAvailable = kGradientPresent;
  YYMailLoad();
  // The clipboard format is registered once per process and kept across reopenings.
  if (gWindowManager.ClipboardFormat == 0) {
    gWindowManager.ClipboardFormat = plat::registerClipboardFormat("Plovane CGM");
  }
  // Repaint and resize slots left from an earlier session are cleared, so they are not delivered
  // to the new windows.
  for (PendingEventSlot& s : EventStore().Pending) s = PendingEventSlot{};
  if (!(options & kOptionHidden)) plat::setFocus(client);
  DialogManager().MainFrame = frame;
}

// ---------------------------------------------------------------- closing

void YYWindowSystemClose() {
  YYWindowFatalHook(false);
  WindowTablesRecord& t = gTables;
  WindowDrawingRecord& d = WindowDrawing();
  DrawingSurfaceRecord& s = DrawingSurface();
  if (s.Pattern) plat::deleteObject(s.Pattern);
  s.Pattern = 0;
  if (gWindowManager.Palette != 0) plat::deleteObject(gWindowManager.Palette);
  gWindowManager.Palette = 0;
  s.Palette = 0;
  YYBitmapTableClear();

  for (int i = 0; i <= kLastWindow; ++i) {
    const plat::Hwnd frame = t.Frame[static_cast<size_t>(i)];
    std::vector<int32_t>* r = YYWindowRecordOf(frame);
    if (r == nullptr) continue;
    // A split window keeps another window's handle in word 5; that window is destroyed here,
    // before its record is freed.
    if (!r->empty() && (*r)[0] == kKindSplit && r->size() > 5) {
      plat::destroyWindow(plat::Hwnd{static_cast<uint32_t>((*r)[5])});
    }
    YYWindowRecordFree(frame);
  }
  YYDialogsCloseAll();
  YYMailUnload();
  for (int i = 0; i <= kLastWindow; ++i) YYMciClose(i);

  // From the highest number down to the root: each context, frame, background brush and slot is
  // released and cleared, and the drawing size is set to 0.
  for (int i = kLastWindow; i >= 0; --i) {
    const size_t k = static_cast<size_t>(i);
    if (d.Dc[k] != 0) plat::deleteDc(d.Dc[k]);
    d.Dc[k] = 0;
    if (t.Frame[k]) plat::destroyWindow(t.Frame[k]);
    t.Frame[k] = {};
    t.Client[k] = {};
    t.StatusBar[k] = {};
    t.Cursor[k] = {};
    t.CursorShape[k] = 0;
    if (t.BackgroundBrush[k] != 0) plat::deleteObject(t.BackgroundBrush[k]);
    t.BackgroundBrush[k] = 0;
    t.BackgroundColour[k] = -1;
    NoteClientSize(i, 0, 0);
  }
  s.Dc = 0;
  s.Window = -1;
  d.CurrentWindow = 0;
  for (int i = 0; i < kWindowSlots; ++i) {
    t.Toolbars[static_cast<size_t>(i)] = {};
    t.Tooltips[static_cast<size_t>(i)].clear();
  }
  // The event options return to their defaults, as at open.
  YYEventOptionsDefault();
  gWindowManager.RootHidden = 0;
}

// ---------------------------------------------------------------- display

void YYDisplayMetrics(int32_t& width, int32_t& height, int32_t& colours, int32_t& paletteSize, int32_t& flags) {
  const plat::DisplayInfo& screen = plat::displayInfo();
  // The depth is capped at 24 bits, so a 32-bit display reports 16777216 colours; the palette size
  // is 2 for 2 colours, 8 for 16, 16 for 256 and 256 for anything else. flags, NtPlatform and
  // MajorVersion are fixed values.
  const int32_t bits = std::min(screen.bitsPerPixel, 24);
  colours = static_cast<int32_t>(1u << bits);
  paletteSize = colours == 2 ? 2 : colours == 16 ? 8 : colours == 256 ? 16 : 256;
  width = screen.width;
  height = screen.height;
  flags = 3;
  gWindowManager.ScreenWidth = width;
  gWindowManager.ScreenHeight = height;
  gWindowManager.PixelsPerInch = screen.dpi;
  gWindowManager.DisplayColours = colours;
  gWindowManager.NtPlatform = 1;
  gWindowManager.MajorVersion = 5;
}

// ---------------------------------------------------------------- selection and placement

void YYWindowSelect(int32_t& width, int32_t& height, int32_t& window) {
  // An invalid number or an empty slot gives -1 and leaves the current window as it was.
  if (window < 0 || window > kLastWindow || !gTables.Frame[static_cast<size_t>(window)]) {
    window = -1;
    return;
  }
  WindowDrawingRecord& d = WindowDrawing();
  const plat::Hwnd client = gTables.Client[static_cast<size_t>(window)];
  // A window's context is made on its first selection; the drawing context then follows it, unless
  // another drawable is active.
  if (d.Dc[static_cast<size_t>(window)] == 0 && client) {
    d.Dc[static_cast<size_t>(window)] = plat::createSurfaceDc(plat::clientSurface(client));
    plat::setTextAlign(d.Dc[static_cast<size_t>(window)], plat::kTaBaseline);
  }
  d.CurrentWindow = window;
  MakeDrawingContext(window);
  plat::Rect r;
  plat::getClientRect(client, r);
  width = r.width();
  height = r.height();
  d.CurrentWidth = width;
  d.CurrentHeight = height;
  NoteClientSize(window, width, height);
}

void YYWindowParentNumber(int32_t& number) {
  number = -1;
  // The result stays -1 unless the current frame is a child window; a parent outside the tables
  // also gives -1.
  const plat::Hwnd frame = gTables.Frame[static_cast<size_t>(WindowDrawing().CurrentWindow)];
  if (!frame || !(plat::getWindowStyle(frame) & plat::ws::Child)) return;
  number = YYWindowNumber(plat::getParent(frame));
}

// The client size the window would have when restored: the normal rectangle with the minimise and
// maximise bits removed, less the frame's insets, every toolbar and the status bar, never below 0.
void YYNormalClientSize(int32_t window, int32_t& width, int32_t& height) {
  width = height = 0;
  if (window < 0 || window > kLastWindow) return;
  const size_t k = static_cast<size_t>(window);
  const plat::Hwnd frame = gTables.Frame[k];
  if (!frame) return;
  plat::WindowPlacement p;
  plat::getWindowPlacement(frame, p);
  const uint32_t style = plat::getWindowStyle(frame) & ~(plat::ws::Minimize | plat::ws::Maximize);
  const plat::Insets in = plat::nonClientInsets(style, plat::getWindowExStyle(frame), static_cast<bool>(plat::getMenu(frame)));
  width = p.normalPosition.width() - in.left - in.right;
  height = p.normalPosition.height() - in.top - in.bottom;
  for (int pos = 0; pos < 4; ++pos) {
    const plat::Hwnd bar = gTables.Toolbars[k][static_cast<size_t>(pos)];
    plat::Rect r;
    if (!bar || !plat::getWindowRect(bar, r)) continue;
    if (pos == 0 || pos == 3) height -= r.height();
    else width -= r.width();
  }
  if (gTables.StatusBar[k]) height -= OuterHeightOf(gTables.StatusBar[k]);
  width = std::max(0, width);
  height = std::max(0, height);
}

void YYWindowPlacement(int32_t x, int32_t y, int32_t& width, int32_t& height, int32_t state) {
  const int32_t n = WindowDrawing().CurrentWindow;
  const plat::Hwnd frame = gTables.Frame[static_cast<size_t>(n)];
  const plat::Hwnd client = gTables.Client[static_cast<size_t>(n)];
  if (!frame) return;
  const bool child = (plat::getWindowStyle(frame) & plat::ws::Child) != 0;
  const bool minimised = plat::isIconic(frame);
  const bool maximisedNow = plat::isZoomed(frame);
  // A state of -1 keeps the present one: 0 minimised, 2 maximised, 1 visible, 3 hidden.
  if (state == -1) state = minimised ? 0 : maximisedNow ? 2 : plat::isWindowVisible(frame) ? 1 : 3;

  plat::WindowPlacement placement;
  plat::getWindowPlacement(frame, placement);
  plat::Rect present;
  // A minimised or maximised window uses its restored rectangle; a child's rectangle is turned
  // into its parent's client coordinates, so x and y below are in the parent's terms.
  if (minimised || maximisedNow) {
    present = placement.normalPosition;
  } else {
    plat::getWindowRect(frame, present);
    if (child) present = plat::mapWindowRect({}, plat::getParent(frame), present);
  }
  plat::Rect clientNow{};
  plat::getClientRect(client, clientNow);
  int32_t clientWidth = clientNow.width(), clientHeight = clientNow.height();
  // The sizes that are not given default to the restored client size, not to the minimised or
  // maximised one.
  if (maximisedNow || minimised) YYNormalClientSize(n, clientWidth, clientHeight);

  std::vector<int32_t>* record = YYWindowRecordOf(frame);
  const int32_t kind = record != nullptr && !record->empty() ? (*record)[0] : 0;
  // A dialog bar whose record has 8 or more words takes its present client size whatever was
  // asked.
  if (kind == kKindDialogBar && record->size() >= 8) {
    // a dialog bar that cannot be resized keeps its size
    width = kNotGiven;
    height = kNotGiven;
  }

  if (x == kNotGiven) x = present.left;
  if (y == kNotGiven) y = present.top;
  if (width == kNotGiven) width = clientWidth;
  if (height == kNotGiven) height = clientHeight;
  // The values may come from a settings file that a user edits: bound them
  // before any arithmetic, as the window system bounds windows.
  const plat::Size most = plat::maxWindowSize();
  width = std::clamp(width, 0, most.cx);
  height = std::clamp(height, 0, most.cy);
  x = std::clamp(x, -plat::kMaxCoordinate, plat::kMaxCoordinate);
  y = std::clamp(y, -plat::kMaxCoordinate, plat::kMaxCoordinate);

  // Outer size: the client size, the frame's own parts and every bar.
  plat::Rect outer{0, 0, width, height};
  // The outer size is built from the client size, the frame style without Visible and its menu,
  // then every toolbar, an editor's extra bar and the status bar.
  plat::adjustWindowRectEx(outer, kClientStyle, false, 0);
  plat::adjustWindowRectEx(outer, plat::getWindowStyle(frame) & ~plat::ws::Visible,
                           static_cast<bool>(plat::getMenu(frame)), plat::getWindowExStyle(frame));
  int32_t outerWidth = outer.width(), outerHeight = outer.height();
  for (int pos = 0; pos < 4; ++pos) {
    const plat::Hwnd bar = gTables.Toolbars[static_cast<size_t>(n)][static_cast<size_t>(pos)];
    plat::Rect r;
    if (!bar || !plat::getWindowRect(bar, r)) continue;
    if (pos == 0 || pos == 3) outerHeight += r.height();
    else outerWidth += r.width();
  }
  // An editor keeps the handle of an extra bar in word 6; its height adds to the frame.
  if (kind == kKindEditor && record->size() > 6 && (*record)[6] != 0) {
    outerHeight += OuterHeightOf(plat::Hwnd{static_cast<uint32_t>((*record)[6])});
  }
  if (gTables.StatusBar[static_cast<size_t>(n)]) outerHeight += OuterHeightOf(gTables.StatusBar[static_cast<size_t>(n)]);
  outerWidth = std::min(outerWidth, most.cx);
  outerHeight = std::min(outerHeight, most.cy);
  if (!child) {
    // a frame never shrinks below what the user could still take hold of
    outerWidth = std::max(outerWidth, plat::getSystemMetrics(plat::Metric::MinTrackWidth));
    outerHeight = std::max(outerHeight, plat::getSystemMetrics(plat::Metric::MinTrackHeight));
  }
  // Wherever it is asked to go, the window shows wholly on the screen, or
  // in its parent's client area, where it fits there.
  plat::Rect area = plat::workArea();
  if (child) plat::getClientRect(plat::getParent(frame), area);
  const plat::Point fitted = plat::fittedPosition({x, y, x + outerWidth, y + outerHeight}, area);
  x = fitted.x;
  y = fitted.y;

  if (YYSplitPanePlace(n, outerWidth, outerHeight)) {
    // a pane is placed by its container's splitter bar
  } else if (minimised || maximisedNow || state == 0 || state == 2) {
    plat::WindowPlacement p = placement;
    p.normalPosition = {x, y, x + outerWidth, y + outerHeight};
    if (child && maximisedNow) gTables.RestoreRect[static_cast<size_t>(n)] = p.normalPosition;
    p.showCmd = state == 0   ? plat::ShowCmd::ShowMinNoActive
                : state == 1 ? plat::ShowCmd::ShowNoActivate
                : state == 2 ? plat::ShowCmd::ShowMaximized
                             : plat::ShowCmd::Hide;
    plat::setWindowPlacement(frame, p);
    if (n == 0) gWindowManager.RootHidden = state == 3 ? 1 : 0;
  } else if (state == 3) {
    plat::setWindowPos(frame, {}, x, y, outerWidth, outerHeight,
                       plat::kSwpNoActivate | plat::kSwpNoZOrder | plat::kSwpHideWindow);
    if (n == 0) gWindowManager.RootHidden = 1;
  } else {
    plat::setWindowPos(frame, {}, x, y, outerWidth, outerHeight,
                       plat::kSwpNoActivate | plat::kSwpNoZOrder | plat::kSwpShowWindow);
    if (n == 0) gWindowManager.RootHidden = 0;
  }
  // The caller receives the client size that results.
  plat::Rect after;
  plat::getClientRect(client, after);
  width = after.width();
  height = after.height();
}

// ---------------------------------------------------------------- title, status bar

void YYWindowTitleIcon(int32_t& icon, int32_t titleFlag, std::string_view title) {
  const plat::Hwnd frame = gTables.Frame[static_cast<size_t>(WindowDrawing().CurrentWindow)];
  if (!frame) return;
  if (titleFlag == 1) plat::setWindowText(frame, title);
  // An icon of -1 leaves the icons alone, 0 loads the program's default icon, and a load that
  // fails gives -2 with nothing changed.
  if (icon == -1) return;
  plat::Hicon made = icon == 0 ? plat::loadIcon("icon1") : plat::loadIcon(icon);
  if (!made) {
    icon = -2;
    return;
  }
  const plat::Hicon oldBig =
      plat::handleFrom<plat::Hicon>(plat::sendMessage(frame, plat::wm::SetIcon, plat::kIconBig, plat::toParam(made)));
  const plat::Hicon oldSmall =
      plat::handleFrom<plat::Hicon>(plat::sendMessage(frame, plat::wm::SetIcon, plat::kIconSmall, plat::toParam(made)));
  // The icons that were replaced are destroyed unless one is the icon just set, and a shared old
  // icon is destroyed only once.
  if (oldBig && oldBig != made) plat::destroyIcon(oldBig);
  if (oldSmall && oldSmall != made && oldSmall != oldBig) plat::destroyIcon(oldSmall);
}

void YYStatusPartSet(int32_t part, int32_t width, int32_t style) {
  if (part < 1 || part > kStatusParts) return;
  const size_t n = static_cast<size_t>(WindowDrawing().CurrentWindow);
  gTables.PartWidth[n][static_cast<size_t>(part - 1)] = width;
  // Parts are numbered from 1, and out-of-range parts are ignored; style 0 means no border, 2
  // raised, and any other value sunken.
  gTables.PartStyle[n][static_cast<size_t>(part - 1)] = style == 0 ? kPartNoBorder : style == 2 ? kPartRaised : kPartSunken;
}

namespace {
uint32_t PartTextStyle(int32_t stored) {
  return stored == kPartNoBorder ? plat::kSbtNoBorders : stored == kPartRaised ? plat::kSbtPopOut : plat::kSbtSunken;
}
}  // namespace

void YYStatusPartsLayout(int32_t window, int32_t count) {
  const size_t n = static_cast<size_t>(window);
  const plat::Hwnd bar = gTables.StatusBar[n];
  if (!bar || count < 1) return;
  count = std::min(count, kStatusParts);
  const auto& widths = gTables.PartWidth[n];
  std::vector<int> edges(static_cast<size_t>(count));
  int stretch = -1;
  int64_t edge = 0;
  // Right edges are summed in 64 bits and saturated. The first part of width -1 stops the sum:
  // from the last part backwards, each edge is the next edge less the next width, with the last
  // edge at the frame's client width. For example widths 100, -1, 80 and a client width of 600
  // give edges 100, 520 and 600.
  for (int i = 0; i < count; ++i) {
    if (widths[static_cast<size_t>(i)] == -1) {
      stretch = i;
      break;
    }
    edge += widths[static_cast<size_t>(i)];
    edges[static_cast<size_t>(i)] = SaturateToInt32(edge);
  }
  if (stretch >= 0) {
    plat::Rect fc;
    plat::getClientRect(gTables.Frame[n], fc);
    edges[static_cast<size_t>(count - 1)] = fc.width();
    for (int i = count - 2; i >= stretch; --i) {
      edges[static_cast<size_t>(i)] = edges[static_cast<size_t>(i + 1)] - widths[static_cast<size_t>(i + 1)];
    }
  }
  plat::sendMessage(bar, plat::sb::SetParts, static_cast<plat::WParam>(count), reinterpret_cast<plat::LParam>(edges.data()));
}

void YYStatusPartsApply(int32_t count) {
  const int32_t window = WindowDrawing().CurrentWindow;
  const plat::Hwnd bar = gTables.StatusBar[static_cast<size_t>(window)];
  if (!bar || count < 1) return;
  count = std::min(count, kStatusParts);
  // the present texts, re-applied with the new styles
  std::vector<std::string> texts(static_cast<size_t>(count));
  if (const plat::StatusBarState* st = plat::statusBarState(bar)) {
    for (int i = 0; i < count && i < static_cast<int>(st->texts.size()); ++i)
      texts[static_cast<size_t>(i)] = st->texts[static_cast<size_t>(i)].substr(0, 511);
  }
  YYStatusPartsLayout(window, count);
  for (int i = 0; i < count; ++i) {
    const uint32_t style = PartTextStyle(gTables.PartStyle[static_cast<size_t>(window)][static_cast<size_t>(i)]);
    plat::sendMessage(bar, plat::sb::SetText, static_cast<plat::WParam>(i) | style,
                      reinterpret_cast<plat::LParam>(texts[static_cast<size_t>(i)].c_str()));
  }
  plat::updateWindow(bar);
}

void YYStatusTextSet(int32_t part, std::string_view text) {
  const int32_t window = WindowDrawing().CurrentWindow;
  const plat::Hwnd bar = gTables.StatusBar[static_cast<size_t>(window)];
  if (!bar || part < 1 || part > kStatusParts) return;
  // The text is cut at its first NUL.
  const std::string zeroEnded(text.substr(0, std::min(text.find('\0'), text.size())));
  const uint32_t style = PartTextStyle(gTables.PartStyle[static_cast<size_t>(window)][static_cast<size_t>(part - 1)]);
  plat::sendMessage(bar, plat::sb::SetText, static_cast<plat::WParam>(part - 1) | style,
                    reinterpret_cast<plat::LParam>(zeroEnded.c_str()));
  plat::updateWindow(bar);
}

void YYWindowKindGet(int32_t& kind) { kind = YYWindowKindOf(WindowDrawing().CurrentWindow); }

// ---------------------------------------------------------------- filling, cursor, focus

void YYFillRect(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t colour) {
  const plat::Hdc dc = DrawingSurface().Dc;
  if (dc == 0) return;
  // Colour -1 takes the current text background, an index clamped into the colour table; on a
  // palette display the nearest palette colour is used.
  plat::ColorRef c = colour == -1 ? gWindowManager.ColourTable[static_cast<size_t>(
                                        std::clamp(WindowTextState().Background, 0, kWindowColours - 1))]
                                  : static_cast<plat::ColorRef>(colour);
  if (gWindowManager.Palette != 0) c = plat::getNearestColor(dc, c);
  const plat::HBrush brush = plat::createSolidBrush(c);
  // Right and bottom are inclusive, so 1 is added in 64 bits and the result is capped at INT32_MAX
  // to avoid overflow.
  const int64_t r = static_cast<int64_t>(right) + 1, b = static_cast<int64_t>(bottom) + 1;
  plat::fillRect(dc, plat::Rect{left, top, static_cast<int>(std::min<int64_t>(r, INT32_MAX)),
                                static_cast<int>(std::min<int64_t>(b, INT32_MAX))},
                 brush);
  plat::deleteObject(brush);
}

namespace {
plat::Hcursor CursorFor(int32_t shape, int32_t& loadedShape) {
  loadedShape = shape;
  // Only shapes 0 to 11 give a cursor; any other shape gives none.
  if (shape >= 0 && shape <= 11) return plat::loadCursor(static_cast<plat::SysCursor>(shape));
  return {};  // the program has no cursor resources
}

bool PointerOver(plat::Hwnd w) {
  if (!w || !plat::isWindowVisible(w)) return false;
  plat::Rect r;
  plat::getWindowRect(w, r);
  const plat::Point p = plat::getCursorPos();
  return r.contains(p.x, p.y);
}
}  // namespace

void YYCursorSet(int32_t shape, int32_t mode, int32_t drawableKind, int32_t number) {
  int32_t loaded = 0;
  const plat::Hcursor cursor = CursorFor(shape, loaded);
  // Mode 1 sets one window's cursor, and it takes effect at once when the pointer is over that
  // client; a shape without a cursor clears the slot.
  if (mode == 1) {
    if (drawableKind == kDrawableField && number != 0) return;  // drawing fields come with the dialog manager
    if (number < 0 || number > kLastWindow) return;
    const size_t n = static_cast<size_t>(number);
    gTables.Cursor[n] = cursor;
    gTables.CursorShape[n] = loaded;
    if (cursor && PointerOver(gTables.Client[n])) plat::setCursor(cursor);
    return;
  }
  // Mode 2 sets the global cursor and keeps each window's own; any other mode clears them all
  // first. A shape without a cursor leaves the global one unchanged.
  if (mode != 2) {
    for (int i = 0; i <= kLastWindow; ++i) {
      gTables.Cursor[static_cast<size_t>(i)] = {};
      gTables.CursorShape[static_cast<size_t>(i)] = 0;
    }
  }
  if (!cursor) return;
  gWindowManager.GlobalCursor = cursor;
  gWindowManager.GlobalCursorShape = loaded;
  plat::setCursor(cursor);
}

// A frame or client handle gives its slot; otherwise a viewer whose record holds the handle in
// word 5 gives its number; anything else gives -1.
int32_t YYWindowNumber(plat::Hwnd window) {
  if (!window) return -1;
  for (int i = 0; i < kWindowSlots; ++i) {
    if (gTables.Frame[static_cast<size_t>(i)] == window || gTables.Client[static_cast<size_t>(i)] == window) return i;
  }
  for (int i = 0; i <= kLastWindow; ++i) {
    const std::vector<int32_t>* r = YYWindowRecordOf(gTables.Frame[static_cast<size_t>(i)]);
    if (r != nullptr && r->size() > 5 && (*r)[0] == kKindViewer && static_cast<uint32_t>((*r)[5]) == window.value) return i;
  }
  return -1;
}

// Focus moves only to a window known to the tables. Then every frame from 1 upwards is drawn
// active when it is the window or contains it, and inactive otherwise; the root frame is left
// alone.
void YYWindowFocus(plat::Hwnd window) {
  if (window && YYWindowNumber(window) >= 0) plat::setFocus(window);
  for (int i = 1; i <= kLastWindow; ++i) {
    const plat::Hwnd frame = gTables.Frame[static_cast<size_t>(i)];
    if (!frame) continue;
    const bool active = window && (frame == window || plat::isChild(frame, window));
    plat::sendMessage(frame, plat::wm::NcActivate, active ? 1 : 0, 0);
  }
}

// ---------------------------------------------------------------- small services

void YYBeep() { YYBeepIfOn(); }
// YYBeep and YYBeepIfOn both sound only while ErrorBeep is on.
void YYBeepIfOn() {
  if (gWindowManager.ErrorBeep) plat::messageBeep(0);
}
void YYBeepSwitch(int32_t on) { gWindowManager.ErrorBeep = on; }

void YYLocaleDecimalPoint(char& character) { character = LocaleDecimal().Separator; }
void YYLocaleDecimalSwitch(int32_t value) { LocaleDecimal().UseIt = value == 1 ? 1 : 0; }

// Reads an optional '-' and then digits, stopping at the first other character or NUL, so "" and
// "+5" give 0. The accumulator stops at 2^31, so "-2147483648" stays exact and "99999999999"
// saturates to INT32_MAX.
int32_t YYTextToInteger(std::string_view text) {
  text = text.substr(0, std::min(text.find('\0'), text.size()));
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && text[i] == '-') {
    negative = true;
    ++i;
  }
  int64_t v = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    v = std::min<int64_t>(v * 10 + (text[i] - '0'), static_cast<int64_t>(INT32_MAX) + 1);
  }
  return SaturateToInt32(negative ? -v : v);
}

int32_t YYStrLen(std::string_view text) {
  return static_cast<int32_t>(std::min(text.find('\0'), text.size()));
}

// The length of the first blank-separated word: "  ab cd" gives start 2 and end 4, so 2; a text of
// blanks only gives 0.
int32_t YYWordLength(std::string_view text) {
  text = text.substr(0, static_cast<size_t>(YYStrLen(text)));
  const size_t start = text.find_first_not_of(' ');
  if (start == std::string_view::npos) return 0;
  const size_t end = text.find(' ', start);
  return static_cast<int32_t>((end == std::string_view::npos ? text.size() : end) - start);
}

// field becomes exactly `length` characters: the text up to any NUL, cut or padded with blanks.
void YYPadCopy(std::string_view text, std::string& field, size_t length) {
  text = text.substr(0, static_cast<size_t>(YYStrLen(text)));
  field.assign(text.substr(0, std::min(text.size(), length)));
  field.resize(length, ' ');
}

int32_t YYRegistryRootKey(std::string_view name) {
  static const char* const kRoots[] = {
      "HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER",     "HKEY_LOCAL_MACHINE", "HKEY_USERS",
      "HKEY_PERFORMANCE_DATA", "HKEY_CURRENT_CONFIG", "HKEY_DYN_DATA"};
  // Both the name and each root name are cut or padded to 22 characters and compared in upper
  // case, so "hkey_users" matches at index 3 and gives 0x80000003; no match gives -1.
  std::string key(name.substr(0, std::min<size_t>(22, name.size())));
  key.resize(22, ' ');
  YYUpperCase(key, 22);
  for (int32_t i = 0; i < 7; ++i) {
    std::string root = kRoots[i];
    root.resize(22, ' ');
    if (key == root) return static_cast<int32_t>(0x80000000u + static_cast<uint32_t>(i));
  }
  return -1;
}

// No multimedia devices exist here: a window never has one open.
void YYMciClose(int32_t window) {
  // Only the device slot of a valid window number is cleared.
  if (window < 0 || window > kLastWindow) return;
  WindowProcState().MciDevice[static_cast<size_t>(window)] = 0;
}
