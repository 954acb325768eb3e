// What the controls share: registration, reset, notifications, fonts,
// colours and the small painting helpers.
#include <algorithm>
#include <vector>

#include "platform/ctl/ControlsInternal.h"
#include "platform/ctl/TextWork.h"
#include "platform/dlg/Dialog.h"
#include "platform/paint/Look.h"

namespace plat::detail {

namespace {

// fonts maps a window handle's value to the font given by SetFont for it, resets holds the
// callbacks that resetControls runs, and measure is one memory DC that every text measurement here
// shares.
struct CommonState {
  std::unordered_map<uint32_t, HFont> fonts;
  std::vector<void (*)()> resets;
  Hdc measure = 0;
};

CommonState& common() {
  static CommonState s;
  return s;
}

// Makes the shared DC again when there is none or the handle is no longer a DC. It selects the
// given font, or the stock GUI font for 0, on every call, so the DC only measures with the font of
// the latest call.
Hdc measuringDc(HFont f) {
  CommonState& c = common();
  if (!c.measure || !isDc(c.measure)) c.measure = createCompatibleDc(0);
  selectObject(c.measure, f ? f : getStockObject(Stock::kDefaultGuiFont));
  return c.measure;
}

}  // namespace

// A callback already in the list is ignored, so registering a class twice still runs its reset
// once.
void onControlsReset(void (*fn)()) {
  auto& r = common().resets;
  if (std::find(r.begin(), r.end(), fn) == r.end()) r.push_back(fn);
}

void registerControlClass(const char* name, WndProc proc, uint32_t style) {
  WindowClass wc;
  wc.name = name;
  wc.proc = proc;
  wc.style = style;
  wc.cursor = loadCursor(SysCursor::Arrow);
  registerClass(wc);
}

void registerControlClasses() {
  registerButtonClass();
  registerStaticClass();
  registerEditClass();
  registerListBoxClass();
  registerComboBoxClass();
  registerScrollBarClass();
  registerProgressClass();
  registerUpDownClass();
  registerTabClass();
  registerHeaderClass();
  registerTrackbarClass();
  registerTreeViewClass();
  registerRichEditClasses();
  registerDialogManagerClass();
}

// Runs the resets in the order they were added, then drops every stored font, then resets the
// dialog manager.
void resetControls() {
  CommonState& c = common();
  for (auto fn : c.resets) fn();
  c.fonts.clear();
  resetDialogManager();
}

// A window without a parent sends to its owner instead; the result is null when it has neither,
// and callers then send nothing.
Hwnd notifyTarget(Hwnd w) {
  Hwnd p = getParent(w);
  return p ? p : getOwner(w);
}

// The control's id goes in the low word of wParam and the code in the high word; lParam carries
// the control's handle.
void notifyCommand(Hwnd w, uint32_t code) {
  Hwnd p = notifyTarget(w);
  if (p) sendMessage(p, wm::Command, makeWParam(static_cast<int>(getWindowId(w)), static_cast<int>(code)), toParam(w));
}

// The header is filled in before sending, and the parent gets its address, so hdr must stay alive
// until sendMessage returns; with no target the result is 0.
LResult notifyParent(Hwnd w, NotifyHeader& hdr, int code) {
  hdr.hwndFrom = w;
  hdr.idFrom = static_cast<uintptr_t>(getWindowId(w));
  hdr.code = code;
  Hwnd p = notifyTarget(w);
  return p ? sendMessage(p, wm::Notify, hdr.idFrom, reinterpret_cast<LParam>(&hdr)) : 0;
}

// Falls back to the stock GUI font when no font was stored or the stored handle no longer names a
// font.
HFont controlFont(Hwnd w) {
  auto it = common().fonts.find(w.value);
  HFont f = it == common().fonts.end() ? 0 : it->second;
  return f && objectKind(f) == ObjectKind::kFont ? f : getStockObject(Stock::kDefaultGuiFont);
}

// Returns true when it handled the message. GetFont gives back the stored handle as it is, or 0,
// with no validity check, unlike controlFont.
bool fontMessage(Hwnd w, uint32_t message, WParam wp, LParam lp, LResult& out) {
  if (message == wm::SetFont) {
    common().fonts[w.value] = static_cast<HFont>(wp);
    if (lp) invalidateRect(w, nullptr, true);
    out = 0;
    return true;
  }
  if (message == wm::GetFont) {
    auto it = common().fonts.find(w.value);
    out = it == common().fonts.end() ? 0 : it->second;
    return true;
  }
  return false;
}

// Without this the entry for a destroyed window's handle value stays in the map.
void forgetFont(Hwnd w) { common().fonts.erase(w.value); }

// buf must hold text.size() + 1 chars; the result is the length without the terminator.
LResult copyItemText(const std::string& text, char* buf) {
  std::copy(text.begin(), text.end(), buf);
  buf[text.size()] = '\0';
  return static_cast<LResult>(text.size());
}

int textWidth(HFont f, std::string_view s) {
  textWork().widths += s.size();
  Size sz;
  getTextExtent(measuringDc(f), s, sz);
  return sz.cx;
}

// At least 1, so callers can divide by it.
int fontHeight(HFont f) {
  TextMetrics tm;
  getTextMetrics(measuringDc(f), tm);
  return std::max(1, tm.height);
}

// For PrintClient the caller's DC in wParam is used and no paint cycle starts; otherwise
// beginPaint runs, and its DC may be 0.
ControlDc::ControlDc(Hwnd w, uint32_t message, WParam wp) : w_(w) {
  getClientRect(w, client_);
  if (message == wm::PrintClient) {
    dc_ = static_cast<Hdc>(wp);
  } else {
    painting_ = true;
    beginPaint(w, ps_);
    dc_ = ps_.hdc;
    if (!dc_) {
      // No drawing layer plugged in: paint into the window's own surface.
      dc_ = createSurfaceDc(clientSurface(w));
      own_ = true;
    }
  }
  if (dc_) oldFont_ = selectObject(dc_, controlFont(w));
}

// Undoes the constructor in reverse: the font is restored, then an owned DC is deleted, then the
// paint cycle ends.
ControlDc::~ControlDc() {
  if (dc_ && oldFont_) selectObject(dc_, oldFont_);
  if (own_) deleteDc(dc_);
  if (painting_) endPaint(w_, ps_);
}

// The defaults are set before asking, so the parent sees them and may change them; a parent's
// brush is used together with whatever colours it left.
HBrush controlColours(Hwnd w, Hdc dc, uint32_t request, SysColor text, SysColor back) {
  setTextColor(dc, sysColor(text));
  setBkColor(dc, sysColor(back));
  Hwnd p = notifyTarget(w);
  LResult b = p ? sendMessage(p, request, dc, toParam(w)) : 0;
  if (b && objectKind(static_cast<GdiObj>(b)) == ObjectKind::kBrush) return static_cast<HBrush>(b);
  // Reached only when no brush came back: the defaults are set again because the parent may have
  // changed them.
  setTextColor(dc, sysColor(text));
  setBkColor(dc, sysColor(back));
  return sysColorBrush(back);
}

namespace {

// Lines of a text for drawing, as parts of it: split at line breaks, and at
// blanks to fit `width` with word breaking. Linear in the text's length.
std::vector<std::string_view> textLines(Hdc dc, std::string_view text, int width, bool wordBreak, bool single) {
  std::vector<std::string_view> lines;
  if (single) {
    lines.push_back(text);
    return lines;
  }
  auto advance = [&](char ch) {
    Size sz;
    getTextExtent(dc, std::string_view(&ch, 1), sz);
    return sz.cx;
  };
  // The width of the current line as it shows, a prefix "&" taking no room
  // when a character follows it; kept as the line grows.
  size_t start = 0;
  int lineWidth = 0;
  bool prefixOpen = false;
  // For "&a" the '&' adds its width and opens a prefix, then 'a' takes that width away again, so
  // the line is as wide as "a". In "&&" the second '&' closes the prefix, so the pair counts as
  // one '&'.
  auto grow = [&](char ch) {
    if (prefixOpen) {
      lineWidth -= advance('&');
      prefixOpen = false;
      lineWidth += advance(ch);
    } else {
      prefixOpen = ch == '&';
      lineWidth += advance(ch);
    }
  };
  auto restart = [&](size_t at) {
    start = at;
    lineWidth = 0;
    prefixOpen = false;
  };
  // Runs one past the end with a made-up '\n' so the last line is pushed. Empty text gives one
  // empty line, and text ending in a break gives a trailing empty line.
  for (size_t i = 0; i <= text.size(); ++i) {
    const char ch = i == text.size() ? '\n' : text[i];
    if (ch == '\n' || ch == '\r') {
      lines.push_back(text.substr(start, i - start));
      // CR LF is one break, not two.
      if (ch == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      restart(i + 1);
      continue;
    }
    grow(ch);
    // The line breaks at the last blank in it, and that blank is dropped. With no blank, or only
    // one at the line's first place, the line goes on past the width.
    if (wordBreak && lineWidth > width) {
      const std::string_view cur = text.substr(start, i + 1 - start);
      const size_t cut = cur.find_last_of(' ');
      if (cut != std::string_view::npos && cut > 0) {
        lines.push_back(cur.substr(0, cut));
        restart(start + cut + 1);
        // Measures the carried-over characters again so lineWidth matches the new line.
        for (char c : text.substr(start, i + 1 - start)) grow(c);
      }
    }
  }
  return lines;
}

}  // namespace

int drawTextIn(Hdc dc, const Rect& r, std::string_view text, unsigned flags) {
  TextMetrics tm;
  getTextMetrics(dc, tm);
  const bool single = flags & kDtSingleLine;
  const std::vector<std::string_view> lines = textLines(dc, text, r.width(), flags & kDtWordBreak, single);
  const int lineH = std::max(1, tm.height);
  const int total = lineH * static_cast<int>(lines.size());
  int y = r.top;
  if (flags & kDtVCenter) y = r.top + (r.height() - total) / 2;
  // kDtBottom wins over kDtVCenter.
  if (flags & kDtBottom) y = r.bottom - total;
  Rect saveClip;
  const int hadClip = getClipBox(dc, saveClip);
  (void)hadClip;
  const ColorRef colour = getTextColor(dc);
  const int oldMode = setBkMode(dc, kTransparent);
  for (std::string_view line : lines) {
    const bool prefix = !(flags & kDtNoPrefix);
    int w = prefix ? look::mnemonicTextWidth(dc, line) : 0;
    if (!prefix) {
      Size sz;
      getTextExtent(dc, line, sz);
      w = sz.cx;
    }
    int x = r.left;
    if (flags & kDtCenter) x = r.left + (r.width() - w) / 2;
    // kDtRight wins over kDtCenter.
    if (flags & kDtRight) x = r.right - w;
    if (prefix) {
      look::drawMnemonicText(dc, x, y, line, colour);
    } else {
      const unsigned oldAlign = setTextAlign(dc, kTaLeft | kTaTop);
      extTextOut(dc, x, y, kEtoClipped, &r, line);
      setTextAlign(dc, oldAlign);
    }
    y += lineH;
  }
  setBkMode(dc, oldMode);
  return total;
}

// A brush is made and deleted on every call.
void fillSolid(Hdc dc, const Rect& r, ColorRef c) {
  HBrush b = createSolidBrush(c);
  fillRect(dc, r, b);
  deleteObject(b);
}

void lineSolid(Hdc dc, int x0, int y0, int x1, int y1, ColorRef c) {
  HPen p = createPen(kPenSolid, 1, c);
  GdiObj old = selectObject(dc, p);
  moveTo(dc, x0, y0);
  lineTo(dc, x1, y1);
  selectObject(dc, old);
  deleteObject(p);
}

// Inverts every other pixel of the border, so drawing the same rect twice restores it. Pixels
// whose colour cannot be read are skipped.
void drawFocusRect(Hdc dc, const Rect& r) {
  if (r.empty()) return;
  auto dot = [&](int x, int y) {
    ColorRef c = getPixel(dc, x, y);
    if (c != kInvalidColor) setPixel(dc, x, y, c ^ 0x00FFFFFFu);
  };
  for (int x = r.left; x < r.right; x += 2) {
    dot(x, r.top);
    // Keeps a rect one pixel high from inverting its row twice, which would undo it.
    if (r.bottom - 1 > r.top) dot(x, r.bottom - 1);
  }
  for (int y = r.top + 2; y < r.bottom - 1; y += 2) {
    dot(r.left, y);
    if (r.right - 1 > r.left) dot(r.right - 1, y);
  }
}

// Nothing is drawn for an empty image; the bitmap and memory DC live only for this call.
void drawImage(Hdc dc, const Surface& img, int x, int y) {
  if (img.width <= 0 || img.height <= 0) return;
  HBitmap b = createBitmap(img.width, img.height, 32);
  if (Surface* s = bitmapSurface(b)) *s = img;
  Hdc mem = createCompatibleDc(dc);
  GdiObj old = selectObject(mem, b);
  bitBlt(dc, x, y, img.width, img.height, mem, 0, 0, kSrcCopy);
  selectObject(mem, old);
  deleteDc(mem);
  deleteObject(b);
}

void drawArrow(Hdc dc, const Rect& r, ArrowDir dir, bool enabled) {
  const ColorRef c = sysColor(enabled ? SysColor::kBtnText : SysColor::kGrayText);
  const int cx = r.left + r.width() / 2, cy = r.top + r.height() / 2;
  // For a 16 by 12 rect n is 3. The Up arrow draws rows at cy-1, cy and cy+1, spanning cx-i to
  // cx+i+1, so the rows widen away from the tip.
  const int n = std::max(1, std::min(r.width(), r.height()) / 4);
  for (int i = 0; i < n; ++i) {
    switch (dir) {
      case ArrowDir::Up: lineSolid(dc, cx - i, cy - n / 2 + i, cx + i + 1, cy - n / 2 + i, c); break;
      case ArrowDir::Down: lineSolid(dc, cx - i, cy + n / 2 - i, cx + i + 1, cy + n / 2 - i, c); break;
      case ArrowDir::Left: lineSolid(dc, cx - n / 2 + i, cy - i, cx - n / 2 + i, cy + i + 1, c); break;
      case ArrowDir::Right: lineSolid(dc, cx + n / 2 - i, cy - i, cx + n / 2 - i, cy + i + 1, c); break;
    }
  }
}

void drawButtonBox(Hdc dc, const Rect& r, bool pressed) {
  look::fill(dc, r, SysColor::kBtnFace);
  look::drawEdge(dc, r, pressed ? look::Edge::kSunkenThin : look::Edge::kRaised);
}

bool isDisabled(Hwnd w) { return !isWindowEnabled(w); }

}  // namespace plat::detail
