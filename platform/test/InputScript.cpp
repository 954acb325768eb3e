// Input scripts: the input of a headless run, one action per line, carried
// out when the program waits for input (format in platform/README.md).
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>

#include "platform/bars/Toolbar.h"
#include "platform/os/Os.h"
#include "platform/test/Answers.h"

namespace plat::test {

using namespace detail;

namespace {

// The largest script a run reads: far beyond any session written by hand or
// by a program, and small enough that holding it never strains memory.
constexpr size_t kMaxScriptBytes = size_t{16} << 20;
// A `text` line types this many characters per wait, so that a long text
// never has all its keys queued at once.
constexpr size_t kTypedPerWait = 1024;
// How much of a malformed line's words an error message quotes.
constexpr size_t kMaxQuoted = 120;

struct Action {
  std::function<void()> run;
  bool supplies = true;   // gives input or an answer (a wait only moves the clock)
  // An action that gives its input a piece per wait: true while some is left.
  std::function<bool()> unfinished = {};
};

// The script is kept as its text and read a line at a time as it runs (every
// line was checked when it was loaded), so what it holds follows its size.
struct Script {
  std::string text;
  std::string folder;               // where the run started
  std::string name;                 // the script's file, for messages
  int line = 0;                     // the number of the last line read
  size_t next = 0;                  // where the next line starts
  std::optional<Action> current;    // a line still giving its input
};

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

struct LineError {
  std::string message;
};

std::vector<std::string> words(std::string_view line) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < line.size()) {
    if (std::isspace(static_cast<unsigned char>(line[i]))) {
      ++i;
      continue;
    }
    if (line[i] == '#') break;
    std::string w;
    if (line[i] == '"') {
      w.reserve(std::min(line.size(), line.find('"', i + 1)) - i);
      w = "\"";   // marked as quoted
      ++i;
      while (i < line.size() && line[i] != '"') {
        if (line[i] == '\\' && i + 1 < line.size()) ++i;
        w += line[i++];
      }
      if (i >= line.size()) throw LineError{"unterminated text"};
      ++i;
      out.push_back(std::move(w));
      continue;
    }
    while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) w += line[i++];
    out.push_back(w);
  }
  return out;
}

int number(const std::vector<std::string>& w, size_t i, int lo, int hi) {
  if (i >= w.size()) throw LineError{"a number is missing"};
  int v = 0;
  const std::string& s = w[i];
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  if (r.ec != std::errc() || r.ptr != s.data() + s.size()) throw LineError{"bad number " + s};
  if (v < lo || v > hi) throw LineError{"number " + s + " out of range"};
  return v;
}

std::string quoted(const std::vector<std::string>& w, size_t i) {
  if (i >= w.size() || w[i].empty() || w[i][0] != '"') throw LineError{"a text in quotes is missing"};
  return w[i].substr(1);
}

Button button(const std::vector<std::string>& w, size_t i) {
  if (i >= w.size()) return Button::Left;
  std::string b = lower(w[i]);
  if (b == "left") return Button::Left;
  if (b == "right") return Button::Right;
  if (b == "middle") return Button::Middle;
  throw LineError{"unknown button " + w[i]};
}

uint32_t keyName(const std::string& name) {
  std::string k = lower(name);
  struct K {
    const char* n;
    uint32_t v;
  };
  static constexpr K kKeys[] = {
      {"return", vk::Return}, {"enter", vk::Return}, {"escape", vk::Escape}, {"esc", vk::Escape},
      {"tab", vk::Tab}, {"space", vk::Space}, {"back", vk::Back}, {"backspace", vk::Back}, {"delete", vk::Delete},
      {"insert", vk::Insert}, {"home", vk::Home}, {"end", vk::End}, {"pgup", vk::Prior}, {"pgdn", vk::Next},
      {"left", vk::Left}, {"right", vk::Right}, {"up", vk::Up}, {"down", vk::Down}, {"pause", vk::Pause},
      {"shift", vk::Shift}, {"ctrl", vk::Control}, {"alt", vk::Menu},
  };
  for (const K& e : kKeys)
    if (k == e.n) return e.v;
  if (k.size() == 1 && std::isalnum(static_cast<unsigned char>(k[0]))) return vk::letter(k[0]);
  if (k.size() >= 2 && k[0] == 'f') {
    int n = 0;
    auto r = std::from_chars(k.data() + 1, k.data() + k.size(), n);
    if (r.ec == std::errc() && r.ptr == k.data() + k.size() && n >= 1 && n <= 24) return vk::fn(n);
  }
  throw LineError{"unknown key " + name};
}

Hwnd activeFrame() {
  Hwnd a = getActiveWindow();
  if (!a) fatal("input script: no active window");
  return a;
}

std::string printable(std::string_view s, size_t most);

// A window's caption for a message: ` "Caption"`, or nothing.
std::string named(Hwnd w) {
  const std::string caption = getWindowText(w);
  return caption.empty() ? std::string() : " \"" + printable(caption, kMaxQuoted) + "\"";
}

// Client coordinates of the active window, on the screen.
Point point(const std::vector<std::string>& w, size_t i) {
  int x = number(w, i, -32768, 32767), y = number(w, i + 1, -32768, 32767);
  return {x, y};
}

Hwnd toolbarWith(Hwnd w, int command) {
  for (Hwnd c : childWindows(w)) {
    if (toolbarState(c) && sendMessage(c, tb::CommandToIndex, static_cast<WParam>(command), 0) >= 0) return c;
    if (Hwnd deeper = toolbarWith(c, command)) return deeper;
  }
  return {};
}

// A name the script gives that is not absolute names a file of the folder
// the run started in: the program may change its working folder meanwhile
// (to the last folder its settings file holds), and the files a script
// names do not follow it there.
std::string inFolder(const std::string& path, const std::string& folder) {
  if (path.empty() || path[0] == '/' || folder.empty()) return path;
  return (std::filesystem::path(folder) / path).string();
}

// `where` names the line ("file:line") in the messages of a run that
// cannot go on.
Action parseLine(const std::vector<std::string>& w, const std::string& folder, const std::string& where) {
  const std::string cmd = lower(w[0]);
  auto expect = [&](size_t n) {
    if (w.size() > n) throw LineError{"unexpected \"" + w[n] + "\""};
  };
  if (cmd == "wait") {
    int ms = number(w, 1, 0, 86400000);
    expect(2);
    return {[ms] { advance(static_cast<uint32_t>(ms)); }, false};
  }
  if (cmd == "key") {
    if (w.size() != 2) throw LineError{"key takes one key, as Ctrl+Shift+F2"};
    unsigned mods = kNone;
    std::string rest = w[1];
    size_t plus;
    while ((plus = rest.find('+')) != std::string::npos && plus + 1 < rest.size()) {
      std::string m = lower(rest.substr(0, plus));
      if (m == "ctrl") mods |= kCtrl;
      else if (m == "shift") mods |= kShift;
      else if (m == "alt") mods |= kAlt;
      else throw LineError{"unknown modifier " + m};
      rest = rest.substr(plus + 1);
    }
    uint32_t k = keyName(rest);
    return {[k, mods] { key(k, mods); }};
  }
  if (cmd == "text") {
    struct Typing {
      std::string text;
      size_t done = 0;
    };
    auto t = std::make_shared<Typing>(Typing{quoted(w, 1)});
    expect(2);
    return {[t] {
              const size_t n = std::min(kTypedPerWait, t->text.size() - t->done);
              typeText(std::string_view(t->text).substr(t->done, n));
              t->done += n;
            },
            true, [t] { return t->done < t->text.size(); }};
  }
  if (cmd == "move" || cmd == "click" || cmd == "dblclick" || cmd == "down" || cmd == "up") {
    Point p = point(w, 1);
    Button b = cmd == "move" ? Button::Left : button(w, 3);
    expect(cmd == "move" ? 3 : (w.size() > 3 ? 4 : 3));
    return {[cmd, p, b] {
      Point s = clientToScreen(activeFrame(), p);
      if (cmd == "move") mouseMove(s);
      else if (cmd == "click") click(b, s);
      else if (cmd == "dblclick") doubleClick(b, s);
      else if (cmd == "down") mouseDown(b, s);
      else mouseUp(b, s);
    }};
  }
  if (cmd == "wheel") {
    int delta = number(w, 1, -32768, 32767);
    Point p = point(w, 2);
    expect(4);
    return {[delta, p] { wheel(delta, clientToScreen(activeFrame(), p)); }};
  }
  if (cmd == "menu") {
    int id = number(w, 1, 1, 65535);
    expect(2);
    return {[id, where] {
      const Hwnd a = activeFrame();
      if (!chooseMenu(a, static_cast<uint32_t>(id)))
        fatal(where + ": no menu command " + std::to_string(id) + " in the active window" + named(a));
    }};
  }
  if (cmd == "toolbar") {
    int id = number(w, 1, 1, 65535);
    expect(2);
    return {[id, where] {
      const Hwnd a = activeFrame();
      Hwnd t = toolbarWith(a, id);
      if (!t || !clickToolbarButton(t, id))
        fatal(where + ": no toolbar button " + std::to_string(id) + " in the active window" + named(a));
    }};
  }
  if (cmd == "close" || cmd == "minimize" || cmd == "maximize") {
    expect(1);
    return {[cmd] {
      Hwnd f = activeFrame();
      // A window maximised already stays so (its box would restore it): a
      // script means the same whichever state the settings file restored.
      if (cmd == "close") clickCloseBox(f);
      else if (cmd == "minimize") clickMinimizeBox(f);
      else if (!isZoomed(f)) clickMaximizeBox(f);
    }};
  }
  if (cmd == "resize") {
    int cx = number(w, 1, 1, 32767), cy = number(w, 2, 1, 32767);
    expect(3);
    return {[cx, cy] { dragFrameSize(activeFrame(), {cx, cy}); }};
  }
  if (cmd == "moveto") {
    Point p = point(w, 1);
    expect(3);
    return {[p] { dragFrameTo(activeFrame(), p); }};
  }
  if (cmd == "msgbox") {
    if (w.size() != 2) throw LineError{"msgbox takes one answer"};
    std::string a = lower(w[1]);
    if (a == "fail") return {[] { answerMessageBoxFails(); }};
    static const std::pair<const char*, int> kButtons[] = {{"ok", kIdOk}, {"cancel", kIdCancel}, {"abort", kIdAbort},
                                                           {"retry", kIdRetry}, {"ignore", kIdIgnore}, {"yes", kIdYes},
                                                           {"no", kIdNo}};
    for (const auto& [n, button] : kButtons) {
      const int id = button;
      if (a == n) return {[id] { answerMessageBox(id); }};
    }
    throw LineError{"unknown message box answer " + w[1]};
  }
  if (cmd == "file") {
    if (w.size() == 2 && lower(w[1]) == "cancel") return {[] { answerFileDialog({false, {}, 0, 0}); }};
    FileAnswer a;
    size_t i = 1;
    while (i < w.size() && !w[i].empty() && w[i][0] == '"') a.paths.push_back(inFolder(quoted(w, i++), folder));
    if (a.paths.empty()) throw LineError{"file takes a path in quotes or cancel"};
    if (i < w.size()) {
      if (lower(w[i]) != "filter") throw LineError{"unexpected \"" + w[i] + "\""};
      a.filterIndex = number(w, i + 1, 1, 1000);
      expect(i + 2);
    }
    return {[a] { answerFileDialog(a); }};
  }
  if (cmd == "pagesetup") {
    if (w.size() < 2) throw LineError{"pagesetup takes ok or cancel"};
    PageSetupAnswer a;
    a.ok = lower(w[1]) == "ok";
    if (!a.ok && lower(w[1]) != "cancel") throw LineError{"pagesetup takes ok or cancel"};
    for (size_t i = 2; i < w.size(); ++i) {
      std::string o = lower(w[i]);
      if (o == "portrait") a.orientation = 1;
      else if (o == "landscape") a.orientation = 2;
      else if (o == "copies") a.copies = number(w, ++i, 1, 9999);
      else throw LineError{"unknown page set-up option " + w[i]};
    }
    return {[a] { answerPageSetup(a); }};
  }
  if (cmd == "colour" || cmd == "color") {
    if (w.size() != 2) throw LineError{"colour takes RRGGBB or cancel"};
    if (lower(w[1]) == "cancel") return {[] { answerColour(false); }};
    unsigned v = 0;
    auto r = std::from_chars(w[1].data(), w[1].data() + w[1].size(), v, 16);
    if (w[1].size() != 6 || r.ec != std::errc() || r.ptr != w[1].data() + w[1].size()) throw LineError{"bad colour " + w[1]};
    // RRGGBB as written; the dialog answers 0x00BBGGRR.
    uint32_t rgb = ((v >> 16) & 0xFF) | (v & 0xFF00) | ((v & 0xFF) << 16);
    return {[rgb] { answerColour(true, rgb); }};
  }
  if (cmd == "font") {
    if (w.size() == 2 && lower(w[1]) == "cancel") return {[] { answerFont(false); }};
    FontChoice f;
    f.face = quoted(w, 1);
    f.height = number(w, 2, -1000, 1000);
    expect(3);
    return {[f] { answerFont(true, f); }};
  }
  if (cmd == "folder") {
    if (w.size() == 2 && lower(w[1]) == "cancel") return {[] { answerFolder(false); }};
    std::string p = inFolder(quoted(w, 1), folder);
    expect(2);
    return {[p] { answerFolder(true, p); }};
  }
  if (cmd == "picture") {
    std::string path = inFolder(quoted(w, 1), folder);
    expect(2);
    // The active window as it stands, frame included.
    return {[path, where] {
      int error = 0;
      if (!writeWindowPng(activeFrame(), true, path, &error))
        fatal(where + ": cannot write the picture " + path + (error != 0 ? ": " + FileErrorText(error) : std::string()));
    }, false};
  }
  throw LineError{"unknown action " + w[0]};
}

// The next line of a script from `at` on, without its line end (a carriage
// return before the line feed included); false at the end of the text.
bool nextLine(std::string_view text, size_t& at, std::string_view& line) {
  if (at >= text.size()) return false;
  size_t end = text.find('\n', at);
  if (end == std::string_view::npos) end = text.size();
  line = text.substr(at, end - at);
  at = end + 1;
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return true;
}

// A text for a message: bytes that are not printable ASCII as \xHH, and no
// longer than `most` characters.
std::string printable(std::string_view s, size_t most) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (char ch : s) {
    const auto c = static_cast<unsigned char>(ch);
    if (c >= 0x20 && c < 0x7F) {
      out += ch;
    } else {
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
    if (out.size() >= most) {
      out += "...";
      break;
    }
  }
  return out;
}

// Why a line is no text: the first control byte on it (a tab is a blank).
std::optional<std::string> controlByte(std::string_view line) {
  for (char ch : line) {
    const auto c = static_cast<unsigned char>(ch);
    if ((c < 0x20 && c != '\t') || c == 0x7F) return printable(std::string_view(&ch, 1), 8);
  }
  return std::nullopt;
}

std::string tooLarge(std::string_view name) {
  return std::string(name) + ": the input script is larger than " + std::to_string(kMaxScriptBytes >> 20) +
         " MB, the most a run reads";
}

}  // namespace

namespace {

// Checks every line of the script and makes it the idle hook.
bool install(std::string&& text, std::string_view name, std::string& error) {
  if (text.size() > kMaxScriptBytes) {
    error = tooLarge(name);
    return false;
  }
  // Every line is checked before anything runs; the actions are made again
  // when their lines are reached.
  size_t at = 0;
  std::string_view line;
  for (int n = 1; nextLine(text, at, line); ++n) {
    try {
      if (std::optional<std::string> c = controlByte(line)) throw LineError{"not text (the byte " + *c + ")"};
      std::vector<std::string> w = words(line);
      if (!w.empty()) parseLine(w, {}, {});
    } catch (const LineError& e) {
      error = std::string(name) + ":" + std::to_string(n) + ": " + printable(e.message, kMaxQuoted);
      return false;
    }
  }
  auto script = std::make_shared<Script>();
  script->text = std::move(text);
  script->name = std::string(name);
  std::error_code ec;
  script->folder = std::filesystem::current_path(ec).string();
  setIdleHook([script] {
    for (;;) {
      if (!script->current) {
        std::vector<std::string> w;
        std::string_view l;
        while (w.empty() && nextLine(script->text, script->next, l)) {
          ++script->line;
          w = words(l);
        }
        if (w.empty()) return false;
        script->current = parseLine(w, script->folder, script->name + ":" + std::to_string(script->line));
      }
      // Taken out before it runs: it may lead to a wait that runs the lines
      // after it.
      Action a = std::move(*script->current);
      script->current.reset();
      a.run();
      const bool supplies = a.supplies;
      if (a.unfinished && a.unfinished()) script->current = std::move(a);
      if (supplies) return true;
    }
  });
  return true;
}

}  // namespace

bool loadInputScriptText(std::string_view text, std::string_view name, std::string& error) {
  if (text.size() > kMaxScriptBytes) {
    error = tooLarge(name);
    return false;
  }
  return install(std::string(text), name, error);
}

bool loadInputScript(const std::string& path, std::string& error) {
  const std::string cannot = path + ": cannot read the input script: ";
  int handle = -1;
  int err = FileOpen(path, kOpenRead, handle);
  if (err != 0) {
    error = cannot + (err == EISDIR ? "it is a folder" : err == ENOTSUP ? "it is not a regular file" : std::strerror(err));
    return false;
  }
  // The size is looked at first, and no more than one byte beyond the limit
  // is read, should the file grow meanwhile.
  int64_t size = 0;
  err = FileSeek(handle, 0, 2, size);
  int64_t start = 0;
  if (err == 0) err = FileSeek(handle, 0, 0, start);
  std::string text;
  bool large = size > static_cast<int64_t>(kMaxScriptBytes);
  if (err == 0 && !large) {
    text.reserve(static_cast<size_t>(size));
    std::vector<char> buffer(size_t{1} << 16);
    size_t got = buffer.size();
    while (err == 0 && got == buffer.size() && !large) {
      err = FileRead(handle, buffer.data(), buffer.size(), got);
      text.append(buffer.data(), got);
      large = text.size() > kMaxScriptBytes;
    }
  }
  FileClose(handle);
  if (err != 0) {
    error = cannot + std::strerror(err);
    return false;
  }
  if (large) {
    error = tooLarge(path);
    return false;
  }
  return install(std::move(text), path, error);
}

}  // namespace plat::test
