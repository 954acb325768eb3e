/*
 * Shows help topics from the text help format in one viewer window, and can show a single topic in
 * a popup, all tracked in one process-wide Viewer. winHelp rereads and parses the file on every
 * call except Quit, picks a topic by command, then opens or reuses the viewer and selects that
 * topic. Window procedures clear the shared state when their windows are destroyed, and
 * helpViewerState also drops state whose window no longer exists. Classes are registered lazily
 * before either window is created.
 */
#include <algorithm>
#include <cctype>
#include <cstring>
#include <string_view>

#include "platform/ctl/Controls.h"
#include "platform/gdi/Gdi.h"
#include "platform/help/Help.h"
#include "platform/os/Os.h"
#include "platform/win/Window.h"

namespace plat {

namespace {

constexpr const char* kViewerClass = "QuillonHelpViewer";
constexpr const char* kPopupClass = "QuillonHelpPopup";
// The wm::Command handler uses this to recognise the list's selection changes.
constexpr int kTopicListId = 1;
constexpr int kTextId = 2;

// The list box is filled in topics order, so a list index is used directly as a topic index.
struct Viewer {
  HelpViewerState state;
  std::vector<HelpTopic> topics;
};

Viewer& V() {
  static Viewer v;
  return v;
}

// Passes each byte as unsigned char so that bytes above 127 never reach tolower as negative
// values.
std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Strips spaces and tabs at both ends, and carriage returns only at the end.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// Does nothing when the index is out of range or no viewer is open.
void ShowTopic(size_t index) {
  Viewer& v = V();
  if (index >= v.topics.size() || !v.state.window) return;
  v.state.topic = v.topics[index].number;
  setWindowText(v.state.text, v.topics[index].text);
  sendMessage(v.state.topicList, lb::SetCurSel, index, 0);
}

// The list takes a third of the width, up to 180: a client 640 wide gives 180, and one 300 wide
// gives 100 with 200 left for the text.
void LayOut(Hwnd w) {
  Rect r;
  getClientRect(w, r);
  const int list = std::min(180, r.width() / 3);
  moveWindow(V().state.topicList, 0, 0, list, r.height());
  moveWindow(V().state.text, list, 0, std::max(0, r.width() - list), r.height());
}

LResult ViewerProc(Hwnd w, uint32_t message, WParam wp, LParam lp) {
  switch (message) {
    case wm::Size:
      // Size can arrive before the children exist. OpenViewer lays them out itself once both are
      // made.
      if (V().state.topicList) LayOut(w);
      return 0;
    case wm::Command:
      if (loWord(wp) == kTopicListId && hiWord(wp) == lbn::SelChange) {
        const LResult sel = sendMessage(V().state.topicList, lb::GetCurSel, 0, 0);
        if (sel >= 0) ShowTopic(static_cast<size_t>(sel));
        return 0;
      }
      return defWindowProc(w, message, wp, lp);
    case wm::Destroy:
      // Only the current viewer resets state; the popup is kept because it lives on as its own
      // window. This reset is what leaves state.window empty after OpenViewer destroys a viewer
      // showing another file.
      if (V().state.window == w) {
        HelpViewerState closed;
        closed.popup = V().state.popup;
        V().state = closed;
      }
      return 0;
    default:
      return defWindowProc(w, message, wp, lp);
  }
}

LResult PopupProc(Hwnd w, uint32_t message, WParam wp, LParam lp) {
  switch (message) {
    case wm::LButtonDown:
    // A click or losing focus closes the popup.
    case wm::KillFocus:
      destroyWindow(w);
      return 0;
    case wm::Destroy:
      // The check lets an older popup destroyed late leave the newer one's handle in place.
      if (V().state.popup == w) V().state.popup = {};
      return 0;
    default:
      return defWindowProc(w, message, wp, lp);
  }
}

// getClassInfo lets this run before every window creation but register each class only once.
void RegisterClasses() {
  WindowClass wc;
  if (!getClassInfo(kViewerClass, wc)) {
    wc = {};
    wc.name = kViewerClass;
    wc.proc = ViewerProc;
    wc.cursor = loadCursor(SysCursor::Arrow);
    registerClass(wc);
  }
  if (!getClassInfo(kPopupClass, wc)) {
    wc = {};
    wc.name = kPopupClass;
    wc.proc = PopupProc;
    wc.cursor = loadCursor(SysCursor::Arrow);
    registerClass(wc);
  }
}

bool OpenViewer(Hwnd owner, const std::string& file, std::vector<HelpTopic> topics) {
  Viewer& v = V();
  RegisterClasses();
  // The same file reuses the open window, and a different file replaces it.
  if (v.state.window && v.state.file != file) destroyWindow(v.state.window);
  if (!v.state.window) {
    const Hwnd w = createWindowEx(0, kViewerClass, "Help", ws::OverlappedWindow | ws::ClipChildren, 120, 80,
                                  640, 480, owner, {});
    if (!w) return false;
    v.state.window = w;
    v.state.topicList = createWindowEx(wsx::ClientEdge, kListBoxClass, "",
                                       ws::Child | ws::Visible | ws::VScroll | lbs::Notify, 0, 0, 0, 0, w, {},
                                       kTopicListId);
    v.state.text = createWindowEx(wsx::ClientEdge, kEditClass, "",
                                  ws::Child | ws::Visible | ws::VScroll | es::MultiLine | es::ReadOnly, 0, 0, 0, 0,
                                  w, {}, kTextId);
    LayOut(w);
  }
  v.state.file = file;
  v.topics = std::move(topics);
  // The list is rebuilt on every call, even when the window is reused.
  sendMessage(v.state.topicList, lb::ResetContent, 0, 0);
  for (const HelpTopic& t : v.topics) {
    sendMessage(v.state.topicList, lb::AddString, 0, reinterpret_cast<LParam>(t.title.c_str()));
  }
  showWindow(v.state.window, ShowCmd::ShowNormal);
  return true;
}

void ShowPopup(Hwnd owner, const HelpTopic& topic) {
  Viewer& v = V();
  RegisterClasses();
  // Only one popup exists at a time.
  if (v.state.popup) destroyWindow(v.state.popup);
  // Sized to the text: its lines are not wrapped.
  Size text{0, 0};
  const Hdc dc = createCompatibleDc(0);
  selectObject(dc, getStockObject(Stock::kDefaultGuiFont));
  std::string_view rest = topic.text;
  // Each line adds its height, at least 1, and the widest line sets the width. A trailing "\r\n"
  // leaves an empty rest and adds nothing.
  while (!rest.empty()) {
    const size_t end = rest.find("\r\n");
    Size line;
    getTextExtent(dc, rest.substr(0, end), line);
    text.cx = std::max(text.cx, line.cx);
    text.cy += std::max(line.cy, 1);
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 2);
  }
  deleteDc(dc);
  // The text's size plus margins, capped at half the display, so text 300 wide gives 324 on any
  // display at least 648 wide.
  const int width = std::min(text.cx + 24, displayInfo().width / 2);
  const int height = std::min(text.cy + 16, displayInfo().height / 2);
  const Point at = getCursorPos();
  const Hwnd w = createWindowEx(wsx::TopMost | wsx::ToolWindow, kPopupClass, topic.title,
                                ws::Popup | ws::Border | ws::ClipChildren, at.x, at.y + 16, width, height, owner, {});
  if (!w) return;
  v.state.popup = w;
  Rect inside;
  getClientRect(w, inside);
  createWindowEx(0, kEditClass, topic.text, ws::Child | ws::Visible | es::MultiLine | es::ReadOnly, 0, 0,
                 inside.width(), inside.height(), w, {}, kTextId);
  showWindow(w, ShowCmd::ShowNA);
}

// The topics of a help file's text; false when it is not one.
bool Topics(std::string_view rest, std::vector<HelpTopic>& topics) {
  // The first line must equal the magic after its "\r" is stripped. Text before the first topic is
  // dropped.
  bool first = true;
  while (!rest.empty()) {
    const size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (first) {
      if (line != kHelpFileMagic) return false;
      first = false;
      continue;
    }
    if (line.starts_with("#topic ")) {
      std::string_view heading = Trim(line.substr(7));
      size_t digits = 0;
      while (digits < heading.size() && std::isdigit(static_cast<unsigned char>(heading[digits]))) ++digits;
      // One to nine digits keeps stoi within int. "#topic 40004 Export" gives 40004 and "Export",
      // and "#topic 12abc" gives 12 and "abc".
      if (digits == 0 || digits > 9) return false;
      HelpTopic t;
      t.number = std::stoi(std::string(heading.substr(0, digits)));
      t.title = std::string(Trim(heading.substr(digits)));
      topics.push_back(std::move(t));
    } else if (line.starts_with("#keys")) {
      if (topics.empty()) return false;
      // "export; data file" gives "export" and "data file"; empty pieces are dropped.
      std::string_view keys = line.substr(5);
      while (!keys.empty()) {
        const size_t semi = keys.find(';');
        const std::string_view key = Trim(keys.substr(0, semi));
        if (!key.empty()) topics.back().keys.emplace_back(key);
        keys.remove_prefix(semi == std::string_view::npos ? keys.size() : semi + 1);
      }
    } else if (!topics.empty()) {
      topics.back().text.append(line).append("\r\n");
    }
  }
  // first still being true means the text was empty.
  if (first || topics.empty()) return false;
  for (HelpTopic& t : topics) {
    while (t.text.ends_with("\r\n\r\n")) t.text.resize(t.text.size() - 2);
  }
  return true;
}

}  // namespace

bool readHelpFile(const std::string& path, std::vector<HelpTopic>& topics, HelpFileFault* fault) {
  topics.clear();
  HelpFileFault none;
  // The local fallback lets the code below write the fault whether or not a caller asked for it.
  HelpFileFault& why = fault ? *fault : none;
  why = {};
  int handle = -1;
  if (const int err = FileOpen(path, kOpenRead, handle); err != 0) {
    why = {HelpFileFault::kUnreadable, err};
    return false;
  }
  std::string bytes;
  char buffer[65536];
  // Reads in 64 KiB blocks and takes a short read as the end of the file. The size test runs after
  // each append, so reading can pass 4 MiB by up to one block before it stops.
  for (;;) {
    size_t got = 0;
    if (const int err = FileRead(handle, buffer, sizeof buffer, got); err != 0) why = {HelpFileFault::kUnreadable, err};
    bytes.append(buffer, got);
    if (bytes.size() > kLargestHelpFile) why.kind = HelpFileFault::kTooLarge;
    if (why.kind != HelpFileFault::kNone || got < sizeof buffer) break;
  }
  // Reached on every path after a successful open, so the handle is always closed.
  FileClose(handle);
  if (why.kind != HelpFileFault::kNone) return false;
  if (!Topics(bytes, topics)) {
    // Cleared so that a caller never sees a partly parsed list.
    topics.clear();
    why.kind = HelpFileFault::kNotHelp;
    return false;
  }
  return true;
}

bool winHelp(Hwnd owner, const std::string& file, uint32_t command, uintptr_t data) {
  Viewer& v = V();
  // Quit never reads the file.
  if (command == help::Quit) {
    if (v.state.popup) destroyWindow(v.state.popup);
    if (v.state.window) destroyWindow(v.state.window);
    v.state = {};
    v.topics.clear();
    return true;
  }
  std::vector<HelpTopic> topics;
  // Every other command rereads the file first, so even an unknown command fails on an unreadable
  // file.
  if (!readHelpFile(file, topics)) return false;
  size_t index = 0;
  switch (command) {
    case help::Contents:
    // Contents and Finder show the first topic.
    case help::Finder:
      break;
    case help::Context:
    case help::ContextPopup: {
      // The first topic with the number wins when numbers repeat.
      const auto it = std::find_if(topics.begin(), topics.end(),
                                   [&](const HelpTopic& t) { return t.number == static_cast<int>(data); });
      if (it == topics.end()) return false;
      if (command == help::ContextPopup) {
        ShowPopup(owner, *it);
        // The popup path never opens the viewer; it succeeds only if the popup window was made.
        return static_cast<bool>(v.state.popup);
      }
      index = static_cast<size_t>(it - topics.begin());
      break;
    }
    case help::Key: {
      // Trimmed and compared case-insensitively. A null pointer becomes an empty key, which is
      // refused.
      const std::string key = Lower(Trim(data != 0 ? reinterpret_cast<const char*>(data) : ""));
      const auto it = std::find_if(topics.begin(), topics.end(), [&](const HelpTopic& t) {
        return std::any_of(t.keys.begin(), t.keys.end(), [&](const std::string& k) { return Lower(k) == key; });
      });
      if (key.empty() || it == topics.end()) return false;
      index = static_cast<size_t>(it - topics.begin());
      break;
    }
    default:
      return false;
  }
  if (!OpenViewer(owner, file, std::move(topics))) return false;
  ShowTopic(index);
  return true;
}

const HelpViewerState& helpViewerState() {
  // Covers a viewer destroyed without its Destroy handler resetting state, and drops the popup
  // handle as well.
  if (V().state.window && !isWindow(V().state.window)) V().state = {};
  return V().state;
}

}  // namespace plat
