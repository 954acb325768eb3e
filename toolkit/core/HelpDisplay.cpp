/*
 * Shows help from a file chosen by the ending of its name. WHelpFile trims and classes the name,
 * resolves it to a full path (or to the same name beside the program) and passes it to one of four
 * routes: the platform help call, an HTML help entry point loaded from a module on first use, or
 * the system opener program spawned for web pages and for other files. HelpState is shared by
 * these routes: it holds the last resolved file and the loaded module and entry, and YYHelpClose
 * quits the viewers and releases the module. The show routines set an error word only on failure,
 * and WHelpFile reports it.
 */
#include "toolkit/core/HelpDisplay.h"

#include <algorithm>
#include <climits>
#include <cctype>
#include <vector>

#include "VOZUVar/Strings.h"
#include "platform/dlg/CommonDialogs.h"
#include "platform/help/Help.h"
#include "platform/os/Modules.h"
#include "platform/os/Os.h"
#include "platform/win/Window.h"
#include "toolkit/core/ErrorReporter.h"
#include "toolkit/core/OsLayerCore.h"
#include "toolkit/core/OsServices.h"
#include "toolkit/core/RootWindow.h"
#include "toolkit/core/Startup.h"

namespace {

// The report numbers: a file that is not found, a viewer that failed, a name that is no help file,
// and an HTML help module that cannot be loaded.
constexpr int32_t kFileNotFound = 1;
constexpr int32_t kViewerError = 1030;
constexpr int32_t kNotHelpFile = 1031;
constexpr int32_t kNoHtmlHelp = 1081;
constexpr const char* kOpener = "xdg-open";

// Shared by the show routines and YYHelpClose for the life of the process; ResetHelpDisplay frees
// the module and empties the record.
struct HelpStateRecord {
  std::string LastFile;          // the resolved name of the last help file
  plat::Hmodule HtmlModule = 0;  // "vidado.dll" while loaded
  HtmlHelpEntry HtmlEntry = nullptr;
};

HelpStateRecord& HelpState() {
  static HelpStateRecord s;
  return s;
}

// Used only to class the name, so the name that is shown keeps its case.
std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

bool EndsWith(std::string_view s, std::string_view tail) {
  return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

plat::Hwnd RootFrame() { return WindowTables().Frame[0]; }

// When YYFullPath fails (status not 0), the name comes back as given, so the caller's existence
// test decides.
std::string FullPath(const std::string& name) {
  std::string full;
  int32_t status = 0;
  YYFullPath(status, name, full, PATH_MAX);
  return status == 0 ? std::string(TrimTrailingBlanks(full)) : name;
}

// The directory of the running program, ending in "/": its path whole,
// however long (a cut one would be another directory).
std::string ProgramDirectory() {
  // For example "/opt/app/bin/prog" gives "/opt/app/bin/"; a path with no slash gives "", and
  // Resolve then tries the bare name a second time.
  std::string path = FullPath(YYProgramPath());
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Full path of a help file, else the same name beside the program; empty
// when neither exists.
std::string Resolve(const std::string& name) {
  // For example "guide.chm" missing from the current directory is looked for as the program
  // directory followed by "guide.chm".
  std::string full = FullPath(name);
  if (plat::PathExists(full)) return full;
  full = FullPath(ProgramDirectory() + name);
  return plat::PathExists(full) ? full : std::string();
}

std::string TempDirectory() {
  // WInfoFilename fills a blank-padded buffer of 255 characters with item 10; a blank answer falls
  // back to the platform's temporary directory, and the result always ends in "/" so a file name
  // can be appended.
  std::string dir(255, ' ');
  WInfoFilename(10, dir);
  std::string d(TrimTrailingBlanks(dir));
  if (d.empty()) d = plat::TempDirectory();
  if (d.back() != '/') d += '/';
  return d;
}

// Loads at most once per process: a module whose entry is missing is freed again and its handle
// zeroed, so the next call tries the load afresh.
bool LoadHtmlHelp() {
  HelpStateRecord& s = HelpState();
  if (s.HtmlEntry != nullptr) return true;
  if (s.HtmlModule == 0) s.HtmlModule = plat::loadLibrary("vidado.dll");
  if (s.HtmlModule == 0) return false;
  s.HtmlEntry = reinterpret_cast<HtmlHelpEntry>(plat::getProcAddress(s.HtmlModule, "yyHtmlHelp"));
  if (s.HtmlEntry == nullptr) {
    plat::freeLibrary(s.HtmlModule);
    s.HtmlModule = 0;
    return false;
  }
  return true;
}

// A help file of ours that gives no topics is told in a box naming it,
// whatever the report mode: the user asked for help and would otherwise
// see nothing happen. True when it was told.
bool ToldUnreadableHelp(const std::string& file) {
  std::vector<plat::HelpTopic> topics;
  plat::HelpFileFault fault;
  if (plat::readHelpFile(file, topics, &fault)) return false;
  std::string what;
  switch (fault.kind) {
    case plat::HelpFileFault::kUnreadable: what = "The help file cannot be read: " + YYOsErrorText(fault.error); break;
    case plat::HelpFileFault::kTooLarge:
      what = "The help file is too large (more than " + std::to_string(plat::kLargestHelpFile) + " bytes).";
      break;
    default: what = "The file is not a help file."; break;
  }
  plat::messageBox(RootFrame(), what + "\n" + file, "Help", plat::mb::IconExclamation);
  return true;
}

}  // namespace

// Frees the module without the close call that YYHelpClose sends first.
void ResetHelpDisplay() {
  HelpStateRecord& s = HelpState();
  if (s.HtmlModule != 0) plat::freeLibrary(s.HtmlModule);
  s = HelpStateRecord{};
}

void YYWinHelpShow(int32_t mode, int32_t popup, int32_t topic, int32_t& error, const std::string& file,
                   std::string_view topicText) {
  // The keyword text is kept in a local string because its pointer is handed to the viewer and
  // must outlive the call.
  const std::string key(TrimTrailingBlanks(topicText));
  bool ok = false;
  // Mode 1 opens the finder, 2 a context topic (a pop-up when popup is 1), 3 a keyword look-up,
  // and any other mode the contents. The topic goes through uint32_t, so -1 becomes 0xFFFFFFFF.
  switch (mode) {
    case 1: ok = plat::winHelp(RootFrame(), file, plat::help::Finder, 0); break;
    case 2:
      ok = plat::winHelp(RootFrame(), file, popup == 1 ? plat::help::ContextPopup : plat::help::Context,
                         static_cast<uintptr_t>(static_cast<uint32_t>(topic)));
      break;
    case 3: ok = plat::winHelp(RootFrame(), file, plat::help::Key, reinterpret_cast<uintptr_t>(key.c_str())); break;
    default: ok = plat::winHelp(RootFrame(), file, plat::help::Contents, 0); break;
  }
  // Only a failure writes error, so the caller must start it at 0.
  if (!ok) error = kViewerError;
}

void YYHtmlHelpShow(int32_t mode, int32_t popup, int32_t topic, int32_t& error, const std::string& file,
                    std::string_view topicText) {
  if (!LoadHtmlHelp()) {
    error = kNoHtmlHelp;
    return;
  }
  const HtmlHelpEntry call = HelpState().HtmlEntry;
  const std::string key(TrimTrailingBlanks(topicText));
  uintptr_t result = 0;
  // Mode 1 shows the default topic and then the table of contents, the second only when the first
  // answered non-zero; mode 2 with popup 1 shows text from "popup.txt" inside the file, 16 pixels
  // below the pointer; mode 2 otherwise shows the contents and then the context topic; every other
  // mode is a keyword look-up.
  if (mode == 1) {
    result = call({}, file.c_str(), hh::DisplayTopic, 0);
    if (result != 0) result = call({}, file.c_str(), hh::DisplayToc, 0);
  } else if (mode == 2 && popup == 1) {
    const std::string popupFile = file + "::/popup.txt";
    HhPopupRecord record;
    record.TextId = static_cast<uint32_t>(topic);
    const plat::Point at = plat::getCursorPos();
    record.Position = {at.x, at.y + 16};
    result = call({}, popupFile.c_str(), hh::DisplayTextPopup, reinterpret_cast<uintptr_t>(&record));
  } else if (mode == 2) {
    result = call({}, file.c_str(), hh::DisplayToc, 0);
    if (result != 0) result = call({}, file.c_str(), hh::HelpContext, static_cast<uintptr_t>(static_cast<uint32_t>(topic)));
  } else {
    HhAkLinkRecord record;
    record.Keywords = key.c_str();
    result = call({}, file.c_str(), hh::KeywordLookup, reinterpret_cast<uintptr_t>(&record));
  }
  // A zero answer from the last call that was made counts as failure.
  if (result == 0) error = kViewerError;
}

void YYBrowserShow(int32_t mode, int32_t topic, int32_t& error, const std::string& probe, std::string_view topicText,
                   const std::string& target) {
  // The probe is tested, not the target: for a local page both are the same path, while for an
  // address the probe is a temporary file made by WHelpFile.
  if (!plat::PathExists(probe)) {
    error = kFileNotFound;
    return;
  }
  // The opener must be found on the search path before anything is spawned.
  const std::string program = plat::FindProgram(kOpener);
  if (program.empty()) {
    error = kViewerError;
    return;
  }
  // The opener is no browser that takes an anchor on its own.
  if (mode == 2) mode = 1;
  if (mode == 4) mode = 3;
  // Modes up to 2 open a local page, 3 and 4 an address.
  std::string argument = mode <= 2 ? "file://" + target : target;
  if (topic > 0) argument += "#" + std::string(TrimTrailingBlanks(topicText));
  plat::SpawnOutcome outcome;
  // Any non-zero answer from Spawn is reported as a viewer failure; the outcome itself is not
  // read.
  if (plat::Spawn({kOpener, argument}, false, 0, outcome) != 0) error = kViewerError;
}

void YYOpenWithAssociated(int32_t& error, const std::string& file) {
  if (!plat::PathExists(file)) {
    error = kFileNotFound;
    return;
  }
  if (plat::FindProgram(kOpener).empty()) {
    error = kViewerError;
    return;
  }
  plat::SpawnOutcome outcome;
  if (plat::Spawn({kOpener, file}, false, 0, outcome) != 0) error = kViewerError;
}

// The quit request goes to the platform help even when no help file was shown and LastFile is
// still empty; the HTML viewer is closed only when its entry was loaded, and the module is always
// released.
void YYHelpClose() {
  HelpStateRecord& s = HelpState();
  plat::winHelp(RootFrame(), s.LastFile, plat::help::Quit, 0);
  if (s.HtmlEntry != nullptr) s.HtmlEntry({}, nullptr, hh::CloseAll, 0);
  if (s.HtmlModule != 0) plat::freeLibrary(s.HtmlModule);
  s.HtmlModule = 0;
  s.HtmlEntry = nullptr;
}

void WHelpFile(std::string_view nameIn, int32_t topic, std::string_view topicText, int32_t popup, int32_t lookup) {
  std::string name(TrimTrailingBlanks(nameIn));
  // Leading blanks go as well, before the lower-case copy is made, so offsets found in lower match
  // name.
  name.erase(0, name.find_first_not_of(' ') == std::string::npos ? name.size() : name.find_first_not_of(' '));
  const std::string lower = Lower(name);
  // A blank name is the request to close every help viewer.
  if (name.empty()) {
    YYHelpClose();
    return;
  }
  int32_t kind = 0;
  bool address = false;
  if (EndsWith(lower, ".hlp")) {
    kind = 1;
  } else if (EndsWith(lower, ".chm") || EndsWith(lower, ".col") ||
             (lower.starts_with("ms-its:") && lower.find(".chm::/") != std::string::npos)) {
    kind = 2;
  } else if (lower.starts_with("http://")) {
    kind = 3;
    address = true;
  } else if (EndsWith(lower, ".htm") || EndsWith(lower, ".html")) {
    kind = 3;
    if (lower.starts_with("file://")) name.erase(0, 7);
  } else if (EndsWith(lower, ".pdf")) {
    kind = 4;
  } else {
    YYERRREP(kNotHelpFile, "WHelpFile");
    return;
  }
  int32_t error = 0;
  std::string resolved;
  if (!address) {
    const bool msIts = lower.starts_with("ms-its:");
    const size_t chm = lower.find(".chm::/");
    // Only the ".chm" file inside an "ms-its:" name is resolved. For "ms-its:a.chm::/b.htm", chm
    // is 8, so substr(7, 5) gives "a.chm"; the part after "::/" ("b.htm") is put back after
    // resolving, giving "ms-its:" + the full path + "::/b.htm".
    const std::string file = msIts ? name.substr(7, chm + 4 - 7) : name;
    resolved = Resolve(file);
    if (resolved.empty()) {
      YYERRREP(kFileNotFound, "WHelpFile");
      return;
    }
    if (msIts) resolved = "ms-its:" + resolved + "::/" + name.substr(chm + 7);
    // LastFile is set only for files, never for an address, and it is what YYHelpClose asks the
    // help to quit.
    HelpState().LastFile = resolved;
  }
  if (kind == 1) {
    // The file has already been told in a box, so only the last error is stored and no report
    // follows.
    if (ToldUnreadableHelp(resolved)) {
      YYLastErrorStore(kViewerError);
      return;
    }
    // A topic of 0 or more selects context mode 2. Otherwise lookup 1 selects the finder when a
    // ".cnt" file stands beside the ".hlp" file (for example "x.hlp" gives "x.cnt"), or the
    // contents when it does not; any other lookup selects keyword mode 3.
    int32_t mode = 3;
    if (topic >= 0) {
      mode = 2;
    } else if (lookup == 1) {
      mode = plat::PathExists(resolved.substr(0, resolved.size() - 3) + "cnt") ? 1 : 4;
    }
    YYWinHelpShow(mode, popup, topic, error, resolved, topicText);
  } else if (kind == 2) {
    // The same choice for HTML help: a topic of 0 or more gives mode 2, otherwise lookup 1 gives
    // mode 1 and anything else gives the keyword mode 3.
    const int32_t mode = topic >= 0 ? 2 : lookup == 1 ? 1 : 3;
    YYHtmlHelpShow(mode, popup, topic, error, resolved, topicText);
  } else if (kind == 3 && address) {
    // The probe stands for the page the opener is asked about; it is made
    // new and private each time and removed afterwards.
    std::string probe;
    if (plat::CreateTempFile(TempDirectory(), "qvzhelp", ".htm", probe) != 0 ||
        plat::FileWriteWhole(probe, "Temporary Plovane file. Please delete.\r\n") != 0) {
      if (!probe.empty()) plat::FileDelete(probe);
      YYERRREP(kViewerError, "WHelpFile");
      return;
    }
    // An address is always one (modes 3 and 4), whatever the lookup mode;
    // only lookup mode 2 asks for the anchor.
    YYBrowserShow(lookup == 2 ? 4 : 3, topic, error, probe, topicText, name);
    plat::FileDelete(probe);
  } else if (kind == 3) {
    std::replace(resolved.begin(), resolved.end(), '\\', '/');
    // A local page is always one (modes 1 and 2).
    YYBrowserShow(lookup == 2 ? 2 : 1, topic, error, resolved, topicText, resolved);
  } else {
    // A ".pdf" file goes to whatever program the opener picks for it.
    YYOpenWithAssociated(error, resolved);
  }
  // Failures of every route, reported once under WHelpFile.
  if (error != 0) YYERRREP(error, "WHelpFile");
}
