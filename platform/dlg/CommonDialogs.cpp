// The message box and the common dialogs: a queued answer answers at once;
// otherwise the real dialog opens.
#include "platform/dlg/CommonDialogs.h"

#include <utility>
#include <algorithm>
#include <climits>
#include <filesystem>
#include <system_error>

#include "platform/os/Os.h"
#include "platform/dlg/CommonInternal.h"
#include "platform/print/Printer.h"
#include "platform/test/Answers.h"

namespace plat {
namespace detail {
namespace {

namespace fs = std::filesystem;

constexpr const char* kBrowserClass = "#browser";
constexpr const char* kFontClass = "#fontdlg";

// Holds the state behind commDlgExtendedError() and the default printer that page set-up starts
// from. resetDialogs() puts it back to its defaults.
struct DialogState {
  uint32_t lastError = 0;
  bool hasDefaultPrinter = false;
  PrinterSettings defaultPrinter;
};

DialogState& dialogs() {
  static DialogState s;
  return s;
}

// Runs `whileOpen` with the owner disabled, as a modal dialog keeps it.
void whileModal(Hwnd owner, std::function<void()>& whileOpen) {
  // The owner is disabled only if it exists and was enabled. This way the re-enable afterwards
  // cannot enable a window its caller had disabled. isWindow is checked again because `whileOpen`
  // may destroy the owner.
  const bool disable = owner && isWindow(owner) && isWindowEnabled(owner);
  if (disable) enableWindow(owner, false);
  if (whileOpen) whileOpen();
  if (disable && isWindow(owner)) enableWindow(owner, true);
}

void record(std::string kind, std::string text, std::string caption, uint32_t flags, int answer,
            std::string initialDir = {}) {
  recordShown(std::move(kind), std::move(text), std::move(caption), flags, answer, std::move(initialDir));
}

// A question or notice the dialog itself asks (overwrite, create, missing
// path): questions are message boxes; notices are only logged.
bool askYesNo(Hwnd owner, const std::string& text, const std::string& caption) {
  // Goes through messageBox(), so a queued box answer answers the dialog's own questions too. A 0
  // means the box could not be shown, and that ends the run rather than guessing yes or no.
  const int a = messageBox(owner, text, caption, mb::YesNo | mb::IconExclamation);
  if (a == 0) fatal("the question \"" + text + "\" could not be answered");
  return a == kIdYes;
}

void notice(const std::string& text, const std::string& caption) {
  // A notice is logged as if its OK button had been pressed; no box opens.
  record("message box", text, caption, mb::Ok | mb::IconExclamation, kIdOk);
}

// The extension of the first pattern of a filter ("*.DAT;*.TXT" -> "DAT"),
// empty when it has none or a wildcard.
std::string filterExtension(const std::string& patterns) {
  // With "*.DAT;*.TXT", `first` is "*.DAT", the last dot is at 1, and the result is "DAT". With
  // "*.*" the extension "*" holds a wildcard, so the result is empty. With "*" there is no dot, so
  // it is empty as well.
  std::string first = patterns.substr(0, patterns.find(';'));
  size_t dot = first.rfind('.');
  if (dot == std::string::npos) return {};
  std::string ext = first.substr(dot + 1);
  if (ext.empty() || ext.find_first_of("*?") != std::string::npos) return {};
  return ext;
}

}  // namespace

void setLastDialogError(uint32_t error) { dialogs().lastError = error; }

std::string dialogTitle(const OpenFileName& o, bool save) {
  return o.title.empty() ? (save ? "Save As" : "Open") : o.title;
}

std::string folderProblem(const std::string& folder) {
  std::error_code ec;
  // The error_code overload does not throw. A name too long for the system comes back in `ec`, so
  // it can be told apart from a missing folder.
  if (fs::is_directory(folder, ec)) return {};
  if (ec == std::errc::filename_too_long)
    return "The path is too long for the system (" + std::to_string(folder.size()) + " characters, at most " +
           std::to_string(PATH_MAX - 1) + ").\nChoose a shorter name.";
  return "The path does not exist.\nCheck the path and try again.";
}

FileChoice acceptFiles(OpenFileName& o, bool save, const std::string& base, const std::vector<std::string>& paths,
                       int filterIndex, Hwnd boxOwner, bool shownNotices) {
  // Every refusal returns Again and leaves o.file and o.files as they were; only o.filterIndex may
  // already have changed. `paths` must not be empty, because chosen[0] is read below.
  const std::string title = dialogTitle(o, save);
  auto refuse = [&](const std::string& text) {
    // The real dialog (shownNotices) shows the notice as a box. For a queued answer it is only
    // logged, and the next queued answer plays the user's retry.
    if (shownNotices) messageBox(boxOwner, text, title, mb::Ok | mb::IconExclamation);
    else notice(text, title);
    return FileChoice::Again;
  };
  if (filterIndex > 0) o.filterIndex = filterIndex;
  std::vector<std::string> chosen;
  for (const std::string& p : paths) {
    // Relative names are joined to `base` and normalised. With base "/home/u", "a/../b" gives
    // "/home/u/b". With hasDefExt, an empty defExt and the selected filter "*.TXT", it becomes
    // "/home/u/b.TXT".
    fs::path full = fs::path(p).is_absolute() ? fs::path(p) : fs::path(base) / p;
    full = full.lexically_normal();
    if (o.hasDefExt && !full.has_extension()) {
      std::string ext = o.defExt;
      if (ext.empty() && o.filterIndex >= 1 && o.filterIndex <= static_cast<int>(o.filters.size()))
        ext = filterExtension(o.filters[static_cast<size_t>(o.filterIndex - 1)].second);
      if (!ext.empty()) full += "." + ext;
    }
    const std::string name = full.string();
    // A name the caller has no room for is refused first, whether or not
    // its folder must exist: cut, it would name another file.
    if (name.size() + 1 > o.maxFile)
      return refuse(name + "\nThe name is too long (" + std::to_string(name.size()) + " characters, at most " +
                    std::to_string(o.maxFile > 0 ? o.maxFile - 1 : 0) + " fit).\nChoose a shorter name.");
    const bool exists = PathExists(name);
    if (o.flags & ofn::PathMustExist)
      if (const std::string problem = folderProblem(full.parent_path().string()); !problem.empty())
        return refuse(name + "\n" + problem);
    if (!save && (o.flags & ofn::FileMustExist) && !exists)
      return refuse(name + "\nFile not found.\nCheck the file name and try again.");
    // Answering No to the overwrite or create question returns Again with no further notice.
    if (save && (o.flags & ofn::OverwritePrompt) && exists &&
        !askYesNo(boxOwner, name + " already exists.\nDo you want to replace it?", title))
      return FileChoice::Again;
    if (!save && (o.flags & ofn::CreatePrompt) && !exists &&
        !askYesNo(boxOwner, name + "\nThis file does not exist.\nCreate the file?", title))
      return FileChoice::Again;
    chosen.push_back(name);
  }
  std::string result;
  if (chosen.size() == 1) {
    result = chosen[0];
  } else {
    // Several files give the directory, then each file name, each part after a single zero
    // character. "/d/a" and "/d/b" give "/d", zero, "a", zero, "b": 6 characters, which needs a
    // maxFile of 7.
    fs::path dir = fs::path(chosen[0]).parent_path();
    result = dir.string();
    for (const std::string& c : chosen) {
      if (fs::path(c).parent_path() != dir) {
        // For a queued answer, files in different folders are an error in the test data and end
        // the run. In the real dialog they are a refusal the user can correct.
        if (!shownNotices) fatal("file dialog answer with files in several directories");
        return refuse("The files must all be in one folder.");
      }
      result += '\0';
      result += fs::path(c).filename().string();
    }
  }
  // A name the caller has no room for is refused here, while the user can
  // still choose another: cut, it would name another file.
  if (result.size() + 1 > o.maxFile) {
    const std::string room = std::to_string(result.size()) + " characters, at most " +
                             std::to_string(o.maxFile > 0 ? o.maxFile - 1 : 0) + " fit";
    if (chosen.size() == 1) return refuse(chosen[0] + "\nThe name is too long (" + room + ").\nChoose a shorter name.");
    return refuse("The names of the " + std::to_string(chosen.size()) + " files chosen are too long together (" +
                  room + ").\nChoose fewer files.");
  }
  o.file = result;
  o.files = chosen;
  // The current directory moves to the first file's folder unless NoChangeDir is set. This happens
  // only once the choice is accepted.
  if (!(o.flags & ofn::NoChangeDir)) DirSet(fs::path(chosen[0]).parent_path().string());
  return FileChoice::Accepted;
}

FileChoice takeFileAnswer(OpenFileName& o, bool save, const std::string& base, const test::FileAnswer& a,
                          Hwnd boxOwner) {
  // Not OK is a cancel when the queued error is 0, otherwise a failure. Either way the error is
  // stored for commDlgExtendedError().
  if (!a.ok) {
    dialogs().lastError = a.error;
    return a.error ? FileChoice::Failed : FileChoice::Cancelled;
  }
  if (a.paths.empty()) fatal("file dialog answer without a file");
  // Several paths are allowed only for an open dialog with AllowMultiSelect.
  if (a.paths.size() > 1 && (save || !(o.flags & ofn::AllowMultiSelect)))
    fatal("file dialog answer with several files for a dialog that takes one");
  return acceptFiles(o, save, base, a.paths, a.filterIndex, boxOwner, false);
}

namespace {

bool fileDialog(OpenFileName& o, bool save) {
  ensureStarted();
  DialogState& ds = dialogs();
  ds.lastError = 0;
  const std::string title = dialogTitle(o, save);
  std::string current;
  DirGet(current);
  const std::string startDir = o.initialDir.empty() ? current : o.initialDir;
  // The dialog is logged before it is answered. Notices and questions logged while answering come
  // after its entry, and its answer is written into that entry through `shownAt` at the end.
  const size_t shownAt = recordShown(save ? "save file" : "open file", o.file, title, o.flags, 0, startDir);
  const char* what = save ? "save file dialog" : "open file dialog";
  FileChoice outcome = FileChoice::Again;
  // The choice between queued and real is made once, at the start. While queued answers are used,
  // each Again takes the next one.
  if (answers().files.empty()) {
    requireInputSource(what);
    outcome = runFileDialog(o, save, title, startDir);
  } else {
    while (outcome == FileChoice::Again) {
      FileAnswerEntry e = takeAnswer(answers().files, what);
      whileModal(o.owner, e.whileOpen);
      outcome = takeFileAnswer(o, save, startDir, e.answer, o.owner);
    }
  }
  // The log's answer is 1 for accepted, -1 for failed and 0 for cancelled.
  answers().shown[shownAt].answer = outcome == FileChoice::Accepted ? 1 : outcome == FileChoice::Failed ? -1 : 0;
  return outcome == FileChoice::Accepted;
}

int convertTenthsMm(int tenths, bool metric) {
  // Metric turns tenths into hundredths of a millimetre: 2100 becomes 21000. Otherwise the result
  // is thousandths of an inch, rounded half up: (2100*1000 + 127) / 254 = 8268. The product is
  // taken in long long so that large paper sizes cannot overflow.
  return metric ? tenths * 10 : static_cast<int>((static_cast<long long>(tenths) * 1000 + 127) / 254);
}

LResult browserProc(Hwnd w, uint32_t message, WParam wp, LParam lp) {
  switch (message) {
    case bffm::SetSelection:
    case bffm::SetStatusText:
      if (lp) setWindowText(w, reinterpret_cast<const char*>(lp));
      return 0;
    case bffm::EnableOk:
      // The OK state lives in extra slot 0, which registerDialogClasses() sizes to one intptr_t.
      setWindowExtra(w, 0, lp != 0);
      return 0;
    default:
      return defWindowProc(w, message, wp, lp);
  }
}

Hwnd modelessFind(FindReplace& fr, bool replace) {
  ensureStarted();
  // A missing or destroyed owner fails like a dialog that could not be made. On success lastError
  // is left as it was.
  if (!isWindow(fr.owner)) {
    dialogs().lastError = kCdeDialogFailure;
    return {};
  }
  Hwnd w = makeFindDialog(fr, replace);
  if (!w) {
    dialogs().lastError = kCdeDialogFailure;
    return {};
  }
  // The dialog is logged with answer 1 only once it exists.
  record(replace ? "replace" : "find", fr.findWhat, replace ? "Replace" : "Find", fr.flags, 1);
  return w;
}

}  // namespace

void registerDialogClasses() {
  registerColourWellClass();
  registerFontSampleClass();
  registerPagePreviewClass();
  // `wc` is reused for the font class, which keeps the arrow cursor. That class only hosts the
  // hook's kHookInit call for a queued font answer, so it needs no extra bytes.
  WindowClass wc;
  wc.cursor = loadCursor(SysCursor::Arrow);
  wc.name = kBrowserClass;
  wc.proc = browserProc;
  wc.windowExtraBytes = sizeof(intptr_t);
  registerClass(wc);
  wc.name = kFontClass;
  wc.proc = defWindowProc;
  wc.windowExtraBytes = 0;
  registerClass(wc);
}

void resetDialogs() {
  // Clears the last error, the default printer, every queue of answers and the log of shown
  // dialogs.
  dialogs() = DialogState{};
  answers() = Answers{};
}

Answers& answers() {
  static Answers a;
  return a;
}

}  // namespace detail

using namespace detail;

std::vector<int> messageBoxButtons(uint32_t type) {
  // Only the low four bits choose the set. The values 6 to 15 fall back to a single OK button.
  switch (type & mb::TypeMask) {
    case mb::OkCancel: return {kIdOk, kIdCancel};
    case mb::AbortRetryIgnore: return {kIdAbort, kIdRetry, kIdIgnore};
    case mb::YesNoCancel: return {kIdYes, kIdNo, kIdCancel};
    case mb::YesNo: return {kIdYes, kIdNo};
    case mb::RetryCancel: return {kIdRetry, kIdCancel};
    default: return {kIdOk};
  }
}

int messageBox(Hwnd owner, std::string_view text, std::string_view caption, uint32_t type) {
  ensureStarted();
  if (answers().boxes.empty()) {
    requireInputSource("message box");
    const int button = runMessageBox(owner, std::string(text), std::string(caption), type);
    // A real box that could not be shown (button 0) is logged with answer -1.
    record("message box", std::string(text), std::string(caption), type, button ? button : -1);
    return button;
  }
  BoxAnswer a = popAnswer(answers().boxes);
  // A queued failure is logged as -1 and returns 0, as a box that could not be shown does.
  if (a.fail) {
    record("message box", std::string(text), std::string(caption), type, -1);
    return 0;
  }
  std::vector<int> buttons = messageBoxButtons(type);
  // A queued button the box does not have ends the run; it is never mapped to a nearby button.
  if (std::find(buttons.begin(), buttons.end(), a.button) == buttons.end())
    fatal("message box answer " + std::to_string(a.button) + " is not one of its buttons (\"" + std::string(text) + "\")");
  whileModal(owner, a.whileOpen);
  record("message box", std::string(text), std::string(caption), type, a.button);
  return a.button;
}

bool getOpenFileName(OpenFileName& o) { return fileDialog(o, false); }
bool getSaveFileName(OpenFileName& o) { return fileDialog(o, true); }
uint32_t commDlgExtendedError() { return dialogs().lastError; }

void setDefaultPrinter(const PrinterSettings& p) {
  dialogs().defaultPrinter = p;
  dialogs().hasDefaultPrinter = true;
}
void clearDefaultPrinter() { dialogs().hasDefaultPrinter = false; }
bool defaultPrinter(PrinterSettings& out) {
  if (!dialogs().hasDefaultPrinter) return false;
  out = dialogs().defaultPrinter;
  return true;
}

void detail::applyPageSetupAnswer(PageSetup& ps, PrinterSettings& p, const test::PageSetupAnswer& a) {
  // Only 1 (portrait) and 2 (landscape) are taken, and copies only when positive. Margins change
  // only when the answer sets them.
  if (a.orientation == 1 || a.orientation == 2) p.orientation = a.orientation;
  if (a.copies > 0) p.copies = a.copies;
  if (a.setMargins) ps.margins = a.margins;
}

bool pageSetupDialog(PageSetup& ps) {
  ensureStarted();
  DialogState& ds = dialogs();
  ds.lastError = 0;
  PrinterSettings p;
  if (ps.hasPrinter) {
    p = ps.printer;
  } else if (!defaultPrinter(p)) {
    ds.lastError = kCdeNoDefaultPrinter;
    return false;
  }
  // Hundredths of a millimetre unless thousandths of an inch are asked for
  // (the locale measures in metric units).
  const bool metric = !(ps.flags & psd::InThousandthsOfInches);
  auto fill = [&](const PrinterSettings& pr) {
    int w = convertTenthsMm(pr.paperWidth, metric), h = convertTenthsMm(pr.paperLength, metric);
    // Landscape swaps the sides. Metric A4 (2100 by 2970 tenths) becomes paper 29700 by 21000.
    if (pr.orientation == 2) std::swap(w, h);
    ps.paper = {w, h};
  };
  // Without the Margins flag, ps.margins is overwritten with 25 mm (2500) or one inch (1000), even
  // when the dialog is then cancelled.
  if (!(ps.flags & psd::Margins)) {
    const int m = metric ? 2500 : 1000;
    ps.margins = {m, m, m, m};
  }
  // ReturnDefault shows nothing and logs nothing.
  if (ps.flags & psd::ReturnDefault) {
    ps.printer = p;
    fill(p);
    return true;
  }
  // The PDF file printer shows the file it will write; an automatic name
  // that an earlier print has taken moves on to the next free one.
  if (p.device == kFilePrinterName && (p.port.empty() || (isAutomaticPrintName(p.port) && PathExists(p.port))))
    p.port = filePrinterOutput();
  // The device and output are captured before the dialog or settleOnPrinter can change `p`, so the
  // log tells what was shown at the start.
  const std::string shownDevice = p.device;
  const std::string shownOutput = p.device == kFilePrinterName ? p.port : std::string();
  bool ok = false;
  if (answers().pageSetups.empty()) {
    requireInputSource("page setup");
    ok = runPageSetupDialog(ps, p, metric);
  } else {
    printerListForDialog();
    // Read before settleOnPrinter(), which may change the printer it follows.
    const bool follows = p.followsDefault;
    PageSetupAnswerEntry e = popAnswer(answers().pageSetups);
    whileModal(ps.owner, e.whileOpen);
    ok = e.answer.ok;
    if (ok) {
      settleOnPrinter(p, follows);
      applyPageSetupAnswer(ps, p, e.answer);
    }
  }
  record("page setup", shownDevice, "Page Setup", ps.flags, ok ? 1 : 0);
  // This relies on record() having just appended the page set-up's entry as the last one.
  answers().shown.back().output = shownOutput;
  // On a cancel, ps.printer and ps.paper keep their earlier values.
  if (!ok) return false;
  ps.printer = p;
  fill(p);
  return true;
}

bool chooseColor(ChooseColor& cc) {
  ensureStarted();
  dialogs().lastError = 0;
  if (answers().colours.empty()) {
    requireInputSource("colour dialog");
    const bool ok = runColourDialog(cc);
    record("colour", {}, "Color", cc.flags, ok ? 1 : 0);
    return ok;
  }
  ColourAnswer a = popAnswer(answers().colours);
  record("colour", {}, "Color", cc.flags, a.ok ? 1 : 0);
  // A queued answer changes only `rgb`; the custom colours stay as the caller left them.
  if (a.ok) cc.rgb = a.rgb;
  return a.ok;
}

bool chooseFont(ChooseFont& cf) {
  ensureStarted();
  dialogs().lastError = 0;
  if (answers().fonts.empty()) {
    requireInputSource("font dialog");
    // The face is captured first because runFontDialog() rewrites cf.font, and the log should name
    // the face the dialog started with.
    const std::string face = cf.font.face;
    const bool ok = runFontDialog(cf);
    record("font", face, "Font", cf.flags, ok ? 1 : 0);
    return ok;
  }
  if ((cf.flags & cf::EnableHook) && cf.hook) {
    // For a queued answer the hook gets only kHookInit, in a temporary window destroyed before the
    // answer is applied. completeFontChoice() then fills a point size that the answer lacks.
    Hwnd d = createWindowEx(0, kFontClass, "Font", ws::Popup | ws::Caption, 0, 0, 420, 300, cf.owner);
    cf.hook(d, kHookInit, 0, cf.hookData);
    destroyWindow(d);
  }
  FontAnswer a = popAnswer(answers().fonts);
  record("font", cf.font.face, "Font", cf.flags, a.ok ? 1 : 0);
  if (a.ok) cf.font = completeFontChoice(a.font);
  return a.ok;
}

bool browseForFolder(BrowseInfo& bi, std::string& path) {
  ensureStarted();
  if (answers().folders.empty()) {
    requireInputSource("folder dialog");
    std::string chosen;
    const bool ok = runFolderDialog(bi, chosen);
    record("folder", chosen, bi.title, bi.flags, ok ? 1 : 0);
    if (ok) path = chosen;
    return ok;
  }
  // The callback sees a temporary browser window: Initialized, then, when the answer is OK,
  // SelChanged. The path pointer it gets is valid only during that call, since it points into the
  // popped answer.
  Hwnd b = createWindowEx(0, kBrowserClass, bi.title, ws::Popup | ws::Caption, 0, 0, 320, 400, bi.owner);
  if (bi.callback) bi.callback(b, bffm::Initialized, 0, bi.data);
  FolderAnswer a = popAnswer(answers().folders);
  if (a.ok && bi.callback) bi.callback(b, bffm::SelChanged, reinterpret_cast<LParam>(a.path.c_str()), bi.data);
  destroyWindow(b);
  record("folder", a.path, bi.title, bi.flags, a.ok ? 1 : 0);
  // `path` is left untouched on a cancel. lastError is not reset by this dialog.
  if (a.ok) path = a.path;
  return a.ok;
}

Hwnd findText(FindReplace& fr) { return modelessFind(fr, false); }
Hwnd replaceText(FindReplace& fr) { return modelessFind(fr, true); }

}  // namespace plat
