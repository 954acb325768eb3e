/*
 * Wraps the platform's common dialogs behind routines that take and return plain integers and
 * strings: file open and save, page set-up, colour choice and directory browsing. One process-wide
 * record, reached through State() and reset by ResetCommonDialogs, holds what must outlive a
 * single call. That is the directory to restore after a file selection, the printer blocks and
 * paper size kept between page set-ups, and the sixteen custom colours. Every dialog is shown
 * inside YYRunModalBox, which supplies the owner window, and results come back through reference
 * parameters. The file and colour dialogs answer 1 when accepted and 0 otherwise, with the
 * commDlgExtendedError code alongside.
 */
#include "toolkit/core/CommonDialogs.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "VOZUVar/Strings.h"
#include "platform/dlg/CommonDialogs.h"
#include "platform/os/Os.h"
#include "platform/res/Resources.h"
#include "platform/win/Window.h"
#include "toolkit/core/ErrorReporter.h"
#include "toolkit/core/MessageBox.h"
#include "toolkit/core/RootWindow.h"
#include "toolkit/core/WindowApi.h"
#include "toolkit/dialogs/DialogServices.h"
#include "toolkit/graphics/PrinterSettings.h"
#include "toolkit/hardcopy/PrintManagerDriver.h"

namespace {

// Upper bound on a filter list read from a string resource or passed to WSelectFileDefaults;
// longer lists are cut to this many characters.
constexpr size_t kFilterLength = 1000;
// Titles are cut to one less than this, so at most 255 characters reach the file dialog.
constexpr size_t kTitleLength = 256;

// State shared by all the dialog routines; ResetCommonDialogs replaces it with a
// default-constructed one.
struct CommonDialogState {
  std::string SavedDirectory;
  std::string InitialDirectory;
  std::string Title;
  // Error code of the last file dialog as WSelectFile received it, 0 after an accepted choice.
  uint32_t LastError = 0;
  bool HavePrinter = false;          // the kept printer blocks
  plat::PrinterSettings Printer;
  plat::Size Paper;                  // paper size of the kept blocks, in the unit last used
  int32_t UnitFlag = -1;             // unit code class used last: 1 inches, 2 metric
  // Set once the custom colours have been seeded from the window manager's colour table, so
  // colours the user edited are not overwritten by later calls.
  bool CustomColoursMade = false;
  std::array<uint32_t, 16> CustomColours{};
};

// Function-local static, built on first use and shared by every routine here.
CommonDialogState& State() {
  static CommonDialogState state;
  return state;
}

// The items of a filter list: its last character ends each item.
std::vector<std::pair<std::string, std::string>> FilterPairs(const std::string& list) {
  std::vector<std::pair<std::string, std::string>> pairs;
  if (list.empty()) return pairs;
  // Example: "Text|*.txt|All|*.*|" uses '|' as the separator and yields Text, *.txt, All, *.* as
  // items, giving two pairs; text after the last separator is dropped.
  const char separator = list.back();
  std::vector<std::string> items;
  size_t start = 0;
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i] == separator) {
      items.push_back(list.substr(start, i - start));
      start = i + 1;
    }
  }
  // Items pair up as (description, pattern); with an odd count the last item has no partner and is
  // ignored.
  for (size_t i = 0; i + 1 < items.size(); i += 2) pairs.emplace_back(items[i], items[i + 1]);
  return pairs;
}

std::string CurrentDirectory() {
  std::string dir;
  // Failure gives an empty string, which WSelectFile takes as "nothing to restore".
  return plat::DirGet(dir) == 0 ? dir : std::string();
}

// Shows a message box and returns dialog info item 4 as WMessageBox left it; YYDirectoryDialog
// treats 1 as agreement to create.
int32_t Answer(int32_t buttons, int32_t icon, std::string_view text, std::string_view caption) {
  WMessageBox(buttons, icon, 1, text, caption);
  return WDialogInfoItem(4);
}

}  // namespace

// Drops every kept value, including the printer blocks, the unit and the custom colours.
void ResetCommonDialogs() { State() = CommonDialogState{}; }

// ---------------------------------------------------------------- file selection

void YYPathSplit(std::string& path, std::string& file) {
  // Splits path into a directory (left in path) and a file name. Leading blanks are skipped and
  // trailing blanks trimmed first, so an all-blank path becomes empty.
  const size_t first = path.find_first_not_of(' ');
  std::string p = first == std::string::npos ? std::string() : std::string(TrimTrailingBlanks(path.substr(first)));
  file.clear();
  // A path ending in ".." is a directory with no file name, e.g. "a/.." stays whole in path and
  // file stays empty.
  if (p.size() >= 2 && p.compare(p.size() - 2, 2, "..") == 0) {
    path = p;
    return;
  }
  const size_t slash = p.rfind('/');
  // No slash: the whole text is a file name and the directory is empty.
  if (slash == std::string::npos) {
    file = p;
    path.clear();
    return;
  }
  // Example: "/home/x/a.txt" gives path "/home/x" and file "a.txt"; "/a.txt" gives path "/"
  // because its slash is at position 0.
  if (slash + 1 < p.size()) {
    file = p.substr(slash + 1);
    // the root directory keeps its "/"
    path = slash == 0 ? std::string("/") : p.substr(0, slash);
    return;
  }
  // ends in "/": the trailing one goes only when an earlier one stands in it
  path = p.find('/') < slash ? p.substr(0, slash) : p;
}

// Fills an OpenFileName from the integer switches and shows the open or save dialog. filterSource
// -1 takes filters as given, 0 means no filter list, and any other value is a string resource
// number. On success answer is 1, and file and filterIndex take the user's choice. Otherwise
// answer is 0, both are left as passed, and error holds commDlgExtendedError.
void YYFileDialog(int32_t filterSource, int32_t& filterIndex, int32_t save, int32_t prompt, int32_t pathMayBeMissing,
                  int32_t multiple, int32_t defaultExtension, int32_t mustExist, int32_t& answer, int32_t& error,
                  const std::string& title, std::string& file, size_t fileSize, const std::string& initialDirectory,
                  const std::string& filters) {
  std::string list;
  if (filterSource == -1) {
    list = filters;
  } else if (filterSource != 0) {
    plat::res::loadString(filterSource, list);
    list = list.substr(0, kFilterLength);
  }
  plat::OpenFileName o;
  o.filters = FilterPairs(list);
  o.filterIndex = filterIndex;
  o.file = file;
  o.maxFile = fileSize;
  o.initialDir = initialDirectory;
  o.title = title;
  // The read-only check box is always hidden; PathMustExist is added unless the caller allows a
  // missing path.
  o.flags = plat::ofn::HideReadOnly;
  if (!pathMayBeMissing) o.flags |= plat::ofn::PathMustExist;
  if (save) {
    if (prompt) o.flags |= plat::ofn::OverwritePrompt;
  } else {
    // When opening, a file that must exist takes precedence, so prompt is ignored whenever
    // mustExist is set.
    if (mustExist) {
      o.flags |= plat::ofn::FileMustExist;
    } else if (prompt) {
      o.flags |= plat::ofn::CreatePrompt;
    }
    // Multiple selection is offered only for opening and always comes with the Explorer style.
    if (multiple) o.flags |= plat::ofn::AllowMultiSelect | plat::ofn::Explorer;
  }
  o.hasDefExt = defaultExtension != 0;
  bool chosen = false;
  // o and chosen are captured by reference so the dialog's results are still there after
  // YYRunModalBox returns.
  YYRunModalBox([&](plat::Hwnd owner) {
    o.owner = owner;
    chosen = save ? plat::getSaveFileName(o) : plat::getOpenFileName(o);
  });
  if (chosen) {
    answer = 1;
    error = 0;
    filterIndex = o.filterIndex;
    file = o.file;
  } else {
    answer = 0;
    error = static_cast<int32_t>(plat::commDlgExtendedError());
  }
}

// Unpacks flags into YYFileDialog's switches and splits the incoming file into directory and name.
// The chosen path is written back blank-padded to file's length on entry, and that length is also
// the capacity passed as maxFile. A nonzero freeze brackets the dialog with YYSnapshotMode 1 and
// 0.
void WSelectFile(int32_t filterSource, std::string_view filters, int32_t flags, std::string& file,
                 std::string_view title, int32_t& filterIndex, int32_t freeze) {
  int32_t status = 0;
  if (freeze != 0) YYSnapshotMode(1, -1, status);
  const int32_t save = flags & kSelectSave ? 1 : 0;
  const int32_t prompt = flags & kSelectPrompt ? 1 : 0;
  const int32_t mayBeMissing = flags & kSelectPathMayBeMissing ? 1 : 0;
  const int32_t keep = flags & kSelectKeepDirectory ? 1 : 0;
  // Multiple selection is dropped when saving.
  const int32_t multiple = !save && (flags & kSelectMultiple) ? 1 : 0;
  const int32_t defaultExtension = flags & kSelectDefaultExtension ? 1 : 0;
  const int32_t mustExist = flags & kSelectMustExist ? 1 : 0;

  CommonDialogState& s = State();
  // Directories are kept whole: a cut one would be another directory (or
  // none), and the current one is set back to it afterwards.
  std::string directory = file;
  std::string name;
  YYPathSplit(directory, name);
  // Read before the dialog runs so it can be set back afterwards.
  s.SavedDirectory = CurrentDirectory();
  // With no directory in file, the dialog starts in the current directory.
  s.InitialDirectory = directory.empty() ? s.SavedDirectory : directory;
  // Example: a 300-character title keeps its first 255; an all-blank title becomes "Select File".
  s.Title = TrimTrailingBlanks(title).substr(0, kTitleLength - 1);
  if (s.Title.empty()) s.Title = "Select File";

  int32_t answer = 0, error = 0;
  // Only the name part is offered as the initial file; the directory goes in separately as the
  // initial directory.
  std::string chosen = name;
  YYFileDialog(filterSource, filterIndex, save, prompt, mayBeMissing, multiple, defaultExtension, mustExist, answer,
               error, s.Title, chosen, file.size(), s.InitialDirectory, std::string(filters));
  s.LastError = static_cast<uint32_t>(error);
  if (answer == 1) {
    // Example: a 20-character field receiving "/tmp/a.txt" gets ten trailing blanks; a longer
    // choice is cut to 20.
    const size_t length = file.size();
    file = chosen.substr(0, length);
    file.resize(length, ' ');
  } else if (error != 0) {
    YYERRREP(1004, "WSelectFile");
    answer = -1;  // a dialog that failed answers "failed", as a box that could not be shown
  }
  // The answer is published as dialog info item 3: 1 accepted, 0 cancelled, -1 failed.
  DialogInfoItems()[3] = answer;
  // The directory is set back unless kSelectKeepDirectory was given and a file was accepted, so
  // after a cancel or failure it is restored whenever it could be read.
  if (!(keep && answer == 1) && !s.SavedDirectory.empty()) plat::DirSet(s.SavedDirectory);
  if (freeze != 0) YYSnapshotMode(0, -1, status);
  DialogInfoItems()[1] = 0;
}

// Filters arrive as text (source -1), the title and filter index are optional with 1 as the
// default index, and the snapshot freeze is always on.
void WSelectFileDefaults(std::string_view filters, int32_t flags, std::string& file,
                         std::optional<std::string_view> title, int32_t* filterIndex) {
  // The heading is cut to 260 characters and blank-padded to exactly 260; WSelectFile trims the
  // padding again and applies its own 255 limit.
  std::string heading = title.has_value() ? std::string(title->substr(0, std::min<size_t>(260, title->size()))) : "";
  heading.resize(260, ' ');
  int32_t index = filterIndex != nullptr ? *filterIndex : 1;
  // Trailing blanks are trimmed first so that FilterPairs sees the real last character as the
  // separator.
  std::string list(TrimTrailingBlanks(filters).substr(0, kFilterLength));
  WSelectFile(-1, list, flags, file, heading, index, 1);
  if (filterIndex != nullptr) *filterIndex = index;
}

// ---------------------------------------------------------------- page set-up

void YYPageSetupDialog(int32_t& paperWidth, int32_t& paperHeight, int32_t& printableWidth, int32_t& printableHeight,
                       int32_t& leftMargin, int32_t& topMargin, int32_t& orientation, int32_t& copies,
                       int32_t& colours, int32_t unitCode, int32_t& confirmed) {
  // Shows the page set-up dialog in unitCode's system: 2 or more is hundredths of a millimetre,
  // anything else thousandths of an inch. Only when confirmed does it return the paper size,
  // printable area, margins, orientation, copies and colours. orientation is 1 when the printer's
  // orientation code is 2, else 0.
  CommonDialogState& s = State();
  // Put back after the modal run, which may change the active modeless dialog.
  const plat::Hwnd modeless = DialogManager().ActiveModeless;
  const int32_t unit = unitCode >= 2 ? 2 : 1;
  const uint32_t unitFlag = unit == 2 ? plat::psd::InHundredthsOfMillimeters : plat::psd::InThousandthsOfInches;
  confirmed = 0;
  WindowsPrinterSettingsRecord& ws = WindowsPrinterSettings();
  // A silent default query runs when no printer is set up, no blocks are kept, or the kept paper
  // size was measured in the other unit, so s.Paper is in the unit about to be used.
  if (ws.PrinterSetUp == 0 || s.UnitFlag != unit || !s.HavePrinter) {
    // A printer that was never set up discards any kept blocks, so the query asks for the default
    // printer.
    if (ws.PrinterSetUp == 0) s.HavePrinter = false;
    plat::PageSetup silent;
    silent.flags = plat::psd::ReturnDefault | unitFlag;
    if (s.HavePrinter) {
      silent.hasPrinter = true;
      silent.printer = s.Printer;
    }
    // ReturnDefault fills the structure without showing a dialog; on failure the kept blocks stay
    // as they were.
    if (plat::pageSetupDialog(silent)) {
      s.Printer = silent.printer;
      s.Paper = silent.paper;
      s.HavePrinter = true;
    }
    // Recorded even when the query fails, so the same unit does not trigger the query again on its
    // own.
    s.UnitFlag = unit;
  }
  plat::PageSetup ps;
  ps.flags = unitFlag | plat::psd::Margins;
  if (s.HavePrinter) {
    ps.hasPrinter = true;
    ps.printer = s.Printer;
    plat::Size paper = s.Paper;
    // kept is the stored orientation in the caller's 0/1 form; when the caller asks for the other
    // one, width and height swap so the margins below are measured on the turned sheet.
    const int kept = s.Printer.orientation == 2 ? 1 : 0;
    if (kept != orientation) {
      std::swap(paper.cx, paper.cy);
      ps.printer.orientation = orientation == 1 ? 2 : 1;
    }
    ps.printer.copies = copies;
    // Right and bottom margins come from the caller's printable area. Example: paper 8500 wide,
    // printable 7500 and left 500 give a right margin of 500.
    ps.margins = {leftMargin, topMargin, paper.cx - printableWidth - leftMargin, paper.cy - printableHeight - topMargin};
  }
  bool ok = false;
  YYRunModalBox([&](plat::Hwnd owner) {
    ps.owner = owner;
    ok = plat::pageSetupDialog(ps);
  });
  DialogManager().ActiveModeless = modeless;
  // (the page set-up may have asked the print system again)
  YYWatchPrintSystem();
  // On cancel nothing is written back: the outputs keep their input values and confirmed stays 0.
  if (!ok) return;
  s.Printer = ps.printer;
  // Kept in the orientation kept with it, as the next call expects.
  s.Paper = ps.paper;
  s.HavePrinter = true;
  paperWidth = ps.paper.cx;
  paperHeight = ps.paper.cy;
  // Printable size is recovered from the returned margins, reversing the derivation made before
  // the dialog.
  printableWidth = paperWidth - ps.margins.left - ps.margins.right;
  printableHeight = paperHeight - ps.margins.top - ps.margins.bottom;
  leftMargin = ps.margins.left;
  topMargin = ps.margins.top;
  orientation = ps.printer.orientation == 2 ? 1 : 0;
  copies = ps.printer.copies;
  const plat::PrinterSettings& p = ps.printer;
  // The chosen printer's settings are copied into the shared Windows printer record, most narrowed
  // to 16 bits. PrinterSetUp = 1 lets the next call skip the default query.
  ws.Driver = p.driver;
  ws.Device = p.device;
  ws.Port = p.port;
  ws.PaperSize = static_cast<int16_t>(p.paperSize);
  ws.PaperLength = static_cast<int16_t>(p.paperLength);
  ws.PaperWidth = static_cast<int16_t>(p.paperWidth);
  ws.Scale = static_cast<int16_t>(p.scale);
  ws.DefaultSource = static_cast<int16_t>(p.defaultSource);
  ws.PrintQuality = static_cast<int16_t>(p.printQuality);
  ws.Colour = static_cast<int16_t>(p.color);
  ws.Duplex = static_cast<int16_t>(p.duplex);
  ws.YResolution = static_cast<int16_t>(p.yResolution);
  ws.TrueTypeOption = static_cast<int16_t>(p.ttOption);
  ws.Collate = static_cast<int16_t>(p.collate);
  ws.MediaType = p.mediaType;
  ws.DitherType = p.ditherType;
  ws.PrinterSetUp = 1;
  colours = p.colours;
  confirmed = 1;
}

void YYLocaleMeasure(int32_t& result) {
  // The measurement locale: LC_ALL, else LC_MEASUREMENT, else LANG; the
  // territories that measure in inches answer 1.
  std::string locale;
  for (const char* name : {"LC_ALL", "LC_MEASUREMENT", "LANG"}) {
    // Stops at the first variable that is found and not empty.
    if (plat::EnvGet(name, locale) && !locale.empty()) break;
  }
  const size_t underscore = locale.find('_');
  // Example: "en_US.UTF-8" gives territory "US" and result 1; "de_DE" gives 2, as does a locale
  // with no "_" or no locale at all.
  const std::string territory = underscore == std::string::npos ? std::string() : locale.substr(underscore + 1, 2);
  result = territory == "US" || territory == "LR" || territory == "MM" ? 1 : 2;
}

// Returns in x and y the screen position of a client origin. For -1 that is the active modeless
// dialog, or else frame 0, climbed out of child windows; for 0..kLastWindow it is that window's
// client. The two unnamed parameters are ignored.
void YYDialogNearOwner(int32_t window, int32_t, int32_t, int32_t& x, int32_t& y) {
  plat::Hwnd target;
  if (window == -1) {
    target = DialogManager().ActiveModeless ? DialogManager().ActiveModeless : WindowTables().Frame[0];
    // Each step climbs to the grandparent when there is one, else to the parent, until a window
    // without the child style is reached; the guard caps the climb at 64 steps.
    for (int guard = 0; target && (plat::getWindowStyle(target) & plat::ws::Child) && guard < 64; ++guard) {
      const plat::Hwnd up = plat::getParent(target);
      target = up && plat::getParent(up) ? plat::getParent(up) : up;
    }
  } else if (window >= 0 && window <= kLastWindow) {
    target = WindowTables().Client[static_cast<size_t>(window)];
  }
  const plat::Point p = plat::clientToScreen(target, {0, 0});
  x = p.x;
  y = p.y;
}

// ---------------------------------------------------------------- colour and directory

void YYColourDialog(int32_t& red, int32_t& green, int32_t& blue, int32_t& answer, int32_t& error) {
  // Shows the colour chooser starting at red, green and blue. On acceptance it returns the chosen
  // components with answer 1 and error 0; otherwise answer 0 and the common dialog error.
  CommonDialogState& s = State();
  // Seeds the custom colours from the first 16 entries of the window manager's colour table, once
  // per state lifetime.
  if (!s.CustomColoursMade) {
    for (size_t i = 0; i < 16; ++i) s.CustomColours[i] = WindowManagerState().ColourTable[i];
    s.CustomColoursMade = true;
  }
  plat::ChooseColor cc;
  cc.rgb = plat::makeRgb(red, green, blue);
  cc.custom = s.CustomColours;
  bool ok = false;
  YYRunModalBox([&](plat::Hwnd owner) {
    cc.owner = owner;
    ok = plat::chooseColor(cc);
  });
  // Copied back even after a cancel, so edits to the custom colours persist.
  s.CustomColours = cc.custom;
  if (ok) {
    red = plat::redOf(cc.rgb);
    green = plat::greenOf(cc.rgb);
    blue = plat::blueOf(cc.rgb);
    answer = 1;
    error = 0;
  } else {
    answer = 0;
    error = static_cast<int32_t>(plat::commDlgExtendedError());
  }
}

namespace {

// Passed to BrowseCallback as the callback's data pointer; directory follows the browser's current
// selection so a refused choice can be preselected next round.
struct BrowseState {
  std::string directory;
  int32_t flags = 0;
  std::string caption;
};

// On initialisation it sets the caption, preselects b->directory and enables OK when bit 4 or 64
// is set. On each selection change it records the path, enabling OK only for a non-empty path
// unless one of those bits is set.
int BrowseCallback(plat::Hwnd browser, uint32_t message, plat::LParam lp, plat::LParam data) {
  auto* b = reinterpret_cast<BrowseState*>(data);
  if (message == plat::bffm::Initialized) {
    plat::setWindowText(browser, b->caption);
    plat::sendMessage(browser, plat::bffm::SetSelection, 0, reinterpret_cast<plat::LParam>(b->directory.c_str()));
    if (b->flags & (4 | 64)) plat::sendMessage(browser, plat::bffm::EnableOk, 0, 1);
  } else if (message == plat::bffm::SelChanged) {
    const char* path = reinterpret_cast<const char*>(lp);
    b->directory = path != nullptr ? path : "";
    plat::sendMessage(browser, plat::bffm::EnableOk, 0, b->directory.empty() && !(b->flags & (4 | 64)) ? 0 : 1);
  }
  return 0;
}

}  // namespace

// answer stays 2 if the browser is cancelled; it becomes 1, and directory takes the path, only
// when a choice passes the checks. Bit 64 offers to create a missing directory and bit 4 accepts a
// missing one as it is; with neither, a missing path is refused. An existing path that is not a
// directory is always refused.
void YYDirectoryDialog(int32_t titleChoice, int32_t& answer, int32_t flags, std::string& directory,
                       std::string_view title) {
  BrowseState b;
  b.flags = flags & (4 | 64);
  // titleChoice 1 uses the given title, trimmed; any other value uses the fixed caption.
  b.caption = std::string(titleChoice == 1 ? TrimTrailingBlanks(title) : "Select Directory");
  // The incoming directory is cut at its first NUL character.
  b.directory = directory.substr(0, std::min(directory.find('\0'), directory.size()));
  answer = 2;
  // The browser stays open until a directory is accepted or it is cancelled.
  for (int round = 0; round < 1000; ++round) {
    plat::BrowseInfo bi;
    bi.title = b.caption;
    bi.flags = plat::bif::ReturnOnlyFsDirs;
    bi.callback = BrowseCallback;
    bi.data = reinterpret_cast<plat::LParam>(&b);
    std::string chosen;
    bool ok = false;
    YYRunModalBox([&](plat::Hwnd owner) {
      bi.owner = owner;
      ok = plat::browseForFolder(bi, chosen);
    });
    if (!ok) return;
    b.directory = chosen;
    if (!plat::PathExists(chosen)) {
      if (b.flags & 64) {
        // Declining creation reopens the browser rather than returning.
        if (Answer(3, 2, "The specified directory does not exist.\nDo you wish to create it?", "Create Directory?") != 1)
          continue;
        // A failed creation shows an error box and reopens the browser.
        if (plat::DirCreate(chosen) != 0) {
          Answer(0, 3, "An error occurred creating\nthe specified directory.", "Error");
          continue;
        }
      } else if (!(b.flags & 4)) {
        Answer(0, 3, "The specified directory does not exist.\nSpecify a valid directory.", "Invalid Directory");
        continue;
      }
    } else if (!plat::IsDirectory(chosen)) {
      Answer(0, 3, "The specified path is not a valid directory name.\nSpecify a valid directory.",
             "Invalid Directory");
      continue;
    }
    directory = chosen;
    answer = 1;
    return;
  }
}
