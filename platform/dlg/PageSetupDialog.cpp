// The page set-up as a real dialog: a picture of the page, the printer
// (from the printer catalogue; the PDF file printer with the file it will
// write), the paper and copies, the orientation, and the margins in the
// caller's unit (hundredths of a millimetre shown as millimetres,
// thousandths of an inch as inches). It opens at once, whatever the print
// system has answered, and follows its answers while it is open.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/ctl/ControlsInternal.h"
#include "platform/dlg/CommonInternal.h"
#include "platform/paint/Look.h"
#include "platform/print/Printer.h"

namespace plat::detail {

namespace {

enum PageControl : int {
  kPreview = 1080,
  kPrinterCombo = 1136,
  kOutputLabel = 1081,
  kOutputEdit = 1159,
  kPaperCombo = 1137,
  kCopiesEdit = 1160,
  kCopiesUpDown = 1161,
  kPortraitRadio = 1056,
  kLandscapeRadio = 1057,
  kMarginsGroup = 1071,
  kLeftEdit = 1155,
  kTopEdit = 1156,
  kRightEdit = 1157,
  kBottomEdit = 1158,
  kAskingNote = 1082,
};

// The dialog's look at the print system's answers while some are out.
constexpr uintptr_t kAnswersTimer = 1;
constexpr uint32_t kAnswersMs = 100;

constexpr int kMarginEdits[4] = {kLeftEdit, kTopEdit, kRightEdit, kBottomEdit};

// ---------------------------------------------------------------- the page picture

constexpr const char* kPreviewClass = "QuillonPagePreview";
constexpr uint32_t kPreviewSet = wm::User + 0x230;   // lParam: const PagePicture*

struct PagePicture {
  Size paper;   // any unit
  Rect margins;
};
StateTable<PagePicture>& pictures() {
  static StateTable<PagePicture> t;
  return t;
}
void resetPictures() { pictures().map.clear(); }

// A white sheet with its shadow, as tall as the picture allows, and the
// margins as a dotted frame.
void paintPage(Hwnd w, Hdc dc, const Rect& c) {
  look::fill(dc, c, SysColor::kBtnFace);
  const PagePicture& p = pictures().make(w);
  if (p.paper.cx <= 0 || p.paper.cy <= 0) return;
  const double scale = std::min((c.width() - 8) / static_cast<double>(p.paper.cx),
                                (c.height() - 8) / static_cast<double>(p.paper.cy));
  const int w2 = std::max(1, static_cast<int>(p.paper.cx * scale)), h2 = std::max(1, static_cast<int>(p.paper.cy * scale));
  const Rect sheet{(c.width() - w2) / 2, (c.height() - h2) / 2, (c.width() - w2) / 2 + w2, (c.height() - h2) / 2 + h2};
  fillSolid(dc, Rect{sheet.left + 3, sheet.top + 3, sheet.right + 3, sheet.bottom + 3}, sysColor(SysColor::kBtnShadow));
  fillSolid(dc, sheet, makeRgb(255, 255, 255));
  const Rect frame = sheet;
  lineSolid(dc, frame.left, frame.top, frame.right - 1, frame.top, 0);
  lineSolid(dc, frame.right - 1, frame.top, frame.right - 1, frame.bottom - 1, 0);
  lineSolid(dc, frame.right - 1, frame.bottom - 1, frame.left, frame.bottom - 1, 0);
  lineSolid(dc, frame.left, frame.bottom - 1, frame.left, frame.top, 0);
  const Rect inner{sheet.left + static_cast<int>(p.margins.left * scale),
                   sheet.top + static_cast<int>(p.margins.top * scale),
                   sheet.right - static_cast<int>(p.margins.right * scale),
                   sheet.bottom - static_cast<int>(p.margins.bottom * scale)};
  if (inner.width() > 2 && inner.height() > 2) drawFocusRect(dc, inner);
}

LResult previewProc(Hwnd w, uint32_t message, WParam wp, LParam lp) {
  if (paintMessage(w, message, wp, [&](Hdc dc, const Rect& r) { paintPage(w, dc, r); })) return 0;
  switch (message) {
    case wm::NcDestroy:
      pictures().drop(w);
      return defWindowProc(w, message, wp, lp);
    case wm::EraseBkgnd:
      return 1;
    case kPreviewSet:
      pictures().make(w) = *reinterpret_cast<const PagePicture*>(lp);
      invalidateRect(w, nullptr, true);
      return 0;
    default:
      return defWindowProc(w, message, wp, lp);
  }
}

// ---------------------------------------------------------------- the dialog

struct PageContext {
  PageSetup* ps = nullptr;
  PrinterSettings start;    // as the dialog opened
  PrinterSettings printer;  // as chosen so far
  bool metric = true;
  bool updating = false;
  QueuedAnswerWatch* watch = nullptr;
  // The printer shown is the default as far as the answers tell it, and
  // moves with it until the user chooses one (as the settings the dialog
  // opened with say).
  bool followsDefault = false;
  // OK was pressed before the answers that the print needs were in: the
  // dialog ends once they are.
  bool closing = false;
  bool paperChosen = false;  // the user chose a paper for the printer shown
  unsigned shown = 0;        // the catalogue's state the list shows (printersChanged)
  std::vector<std::string> listed;  // the printers' own names, by the list's item data
  // Where the last asking stood when the dialog opened (it asks again
  // after any but whole answers).
  PrintSystemState before = PrintSystemState::kAnswered;
};

PageContext* contextOf(Hwnd dialog) { return reinterpret_cast<PageContext*>(getUserData(dialog)); }

int unitsPer(bool metric) { return metric ? 100 : 1000; }

// A length in the caller's unit as the field shows it: "25", "12.5", "0.75".
std::string unitsText(int v, bool metric) {
  const int per = unitsPer(metric);
  std::string frac = std::to_string(per + v % per).substr(1);
  while (!frac.empty() && frac.back() == '0') frac.pop_back();
  return std::to_string(v / per) + (frac.empty() ? "" : "." + frac);
}

// The field's length in the caller's unit; false for anything but a number
// not below 0 with no more decimals than the unit has.
bool unitsValue(const std::string& text, bool metric, int& out) {
  const size_t a = text.find_first_not_of(' '), b = text.find_last_not_of(' ');
  if (a == std::string::npos) return false;
  const std::string t = text.substr(a, b - a + 1);
  const size_t dot = t.find('.');
  const std::string whole = t.substr(0, dot), frac = dot == std::string::npos ? "" : t.substr(dot + 1);
  const size_t places = metric ? 2 : 3;
  if ((whole.empty() && frac.empty()) || whole.size() > 5 || frac.size() > places) return false;
  for (char ch : whole + frac)
    if (ch < '0' || ch > '9') return false;
  out = (whole.empty() ? 0 : std::atoi(whole.c_str())) * unitsPer(metric) +
        (frac.empty() ? 0 : std::atoi((frac + std::string(places - frac.size(), '0')).c_str()));
  return true;
}

// The paper in the caller's unit, turned for landscape.
Size paperOf(const PrinterSettings& p, bool metric) {
  int w = metric ? p.paperWidth * 10 : static_cast<int>((static_cast<long long>(p.paperWidth) * 1000 + 127) / 254);
  int h = metric ? p.paperLength * 10 : static_cast<int>((static_cast<long long>(p.paperLength) * 1000 + 127) / 254);
  if (p.orientation == kLandscape) std::swap(w, h);
  return {w, h};
}

bool marginsOf(Hwnd dialog, const PageContext& c, Rect& m) {
  int v[4] = {};
  for (int i = 0; i < 4; ++i)
    if (!unitsValue(getDlgItemText(dialog, kMarginEdits[i]), c.metric, v[i])) return false;
  m = {v[0], v[1], v[2], v[3]};
  return true;
}

void showPicture(Hwnd dialog, PageContext& c) {
  PagePicture pic;
  pic.paper = paperOf(c.printer, c.metric);
  if (!marginsOf(dialog, c, pic.margins)) pic.margins = {};
  sendDlgItemMessage(dialog, kPreview, kPreviewSet, 0, reinterpret_cast<LParam>(&pic));
}

std::string paperName(int code, const PrinterSettings& p) {
  if (code == kPaperA4) return "A4 (210 x 297 mm)";
  if (code == kPaperLetter) return "Letter (8.5 x 11 in)";
  return "The printer's paper (" + std::to_string((p.paperWidth + 5) / 10) + " x " +
         std::to_string((p.paperLength + 5) / 10) + " mm)";
}

// The paper choice and the output field of the printer chosen.
void showPrinter(Hwnd dialog, PageContext& c) {
  const PrinterSettings& p = c.printer;
  sendDlgItemMessage(dialog, kPaperCombo, cb::ResetContent);
  std::vector<int> codes = {kPaperA4, kPaperLetter};
  if (p.paperSize != kPaperA4 && p.paperSize != kPaperLetter) codes.insert(codes.begin(), p.paperSize);
  for (int code : codes) {
    const std::string name = paperName(code, p);
    const LResult i = sendDlgItemMessage(dialog, kPaperCombo, cb::AddString, 0, reinterpret_cast<LParam>(name.c_str()));
    sendDlgItemMessage(dialog, kPaperCombo, cb::SetItemData, static_cast<WParam>(i), code);
    if (code == p.paperSize) sendDlgItemMessage(dialog, kPaperCombo, cb::SetCurSel, static_cast<WParam>(i));
  }
  const bool file = p.device == kFilePrinterName;
  c.updating = true;
  setDlgItemText(dialog, kOutputEdit, file ? displayName(p.port) : "");
  c.updating = false;
  enableWindow(getDlgItem(dialog, kOutputEdit), file);
  enableWindow(getDlgItem(dialog, kOutputLabel), file);
  showPicture(dialog, c);
}

// The settings of the printer `name` as the dialog starts them (as the
// catalogue now tells them, when `told`, also for the printer the dialog
// opened with), the orientation and copies chosen so far kept.
bool takePrinter(PageContext& c, const std::string& name, bool told = false) {
  PrinterSettings q;
  if (name == c.start.device && !told) q = c.start;
  else if (!printerSettingsFor(name, q)) return false;
  q.orientation = c.printer.orientation;
  q.copies = c.printer.copies;
  c.printer = q;
  return true;
}

void choosePrinter(Hwnd dialog, PageContext& c) {
  const LResult i = sendDlgItemMessage(dialog, kPrinterCombo, cb::GetCurSel);
  if (i < 0) return;
  const auto which = static_cast<size_t>(sendDlgItemMessage(dialog, kPrinterCombo, cb::GetItemData, static_cast<WParam>(i)));
  if (which >= c.listed.size()) return;
  c.followsDefault = false;
  if (takePrinter(c, c.listed[which])) showPrinter(dialog, c);
}

void choosePaper(Hwnd dialog, PageContext& c) {
  const LResult i = sendDlgItemMessage(dialog, kPaperCombo, cb::GetCurSel);
  if (i < 0) return;
  const int code = static_cast<int>(sendDlgItemMessage(dialog, kPaperCombo, cb::GetItemData, static_cast<WParam>(i)));
  c.paperChosen = true;
  if (code == c.start.paperSize && c.start.device == c.printer.device) {
    c.printer.paperSize = c.start.paperSize;
    c.printer.paperWidth = c.start.paperWidth;
    c.printer.paperLength = c.start.paperLength;
  } else {
    const PrinterMedia sheet = paperSheet(code);
    c.printer.paperSize = code;
    c.printer.paperWidth = (sheet.width + 5) / 10;
    c.printer.paperLength = (sheet.length + 5) / 10;
  }
  showPicture(dialog, c);
}

// A printer's entry, at the end of the list or at its top: its name as the
// program shows it, its own name kept for the choice.
LResult listPrinter(Hwnd dialog, PageContext& c, const std::string& name, bool atTop) {
  const std::string shown = queueNameShown(name);
  const LResult i = sendDlgItemMessage(dialog, kPrinterCombo, atTop ? cb::InsertString : cb::AddString, 0,
                                       reinterpret_cast<LParam>(shown.c_str()));
  sendDlgItemMessage(dialog, kPrinterCombo, cb::SetItemData, static_cast<WParam>(i), static_cast<LParam>(c.listed.size()));
  c.listed.push_back(name);
  return i;
}

// The list of printers from the catalogue, the one shown selected (one
// that has left the catalogue is still the one set up).
void fillPrinters(Hwnd dialog, PageContext& c, const std::vector<PrinterInfo>& printers) {
  sendDlgItemMessage(dialog, kPrinterCombo, cb::ResetContent);
  c.listed.clear();
  bool listed = false;
  for (const PrinterInfo& info : printers) {
    const LResult i = listPrinter(dialog, c, info.name, false);
    if (info.name == c.printer.device) {
      sendDlgItemMessage(dialog, kPrinterCombo, cb::SetCurSel, static_cast<WParam>(i));
      listed = true;
    }
  }
  if (!listed)
    sendDlgItemMessage(dialog, kPrinterCombo, cb::SetCurSel, static_cast<WParam>(listPrinter(dialog, c, c.printer.device, true)));
  c.shown = printersChanged();
}

// What went unanswered in an asking that is over, and what the dialog
// offers for it ("" for none: whole answers, or none naming a queue).
struct Unanswered {
  const char* what;
  const char* offered;
};
Unanswered unansweredIn(PrintSystemState state) {
  switch (state) {
    case PrintSystemState::kSilent: return {"The print system did not answer in time", "the PDF file printer is offered"};
    case PrintSystemState::kFailed: return {"The print system's answer failed", "the PDF file printer is offered"};
    case PrintSystemState::kUnlisted: return {"The default printer was not listed", "the PDF file printer is offered"};
    case PrintSystemState::kPaperUntold: return {"A printer's paper was not told in time", "A4 is taken for it"};
    case PrintSystemState::kAsking:
    case PrintSystemState::kAnswered:
    case PrintSystemState::kNoQueues: break;
  }
  return {"", ""};
}

// What the dialog says of the print system: that it is being asked (again,
// after what went unanswered when the dialog opened; and that the print
// waits for it), what went unanswered and what is offered for it, or
// nothing once it has answered.
std::string askingNote(PrintSystemState state, const PageContext& c) {
  if (state == PrintSystemState::kAsking) {
    const std::string before = unansweredIn(c.before).what;
    return c.closing        ? "Waiting for the print system's answer (at most " + std::to_string(kQuestionSeconds) + " s)..."
           : before.empty() ? "Asking the print system for its printers..."
                            : before + "; it is being asked again...";
  }
  const Unanswered now = unansweredIn(state);
  return *now.what == '\0' ? std::string() : std::string(now.what) + ": " + now.offered + ".";
}

void done(Hwnd dialog, PageContext& c);

// The printer `device` ("" none) as the answers tell it: a queue as the
// catalogue has it now (its paper may have come since the dialog opened
// with it), any other as the dialog started it.
bool takeAnswered(PageContext& c, const std::string& device) {
  PrinterInfo taken;
  const bool queue = findPrinter(device, taken) && !taken.filePrinter && !taken.recording;
  return !device.empty() && takePrinter(c, device, queue);
}

// The catalogue as the last answers taken left it, against what the dialog
// shows: the list fills in, the printer shown follows the default (or takes
// the paper its server told, unless the user chose one), the note says
// where the asking stands, and a pressed OK ends the dialog once the print
// has its answers. (Only the dialog's timer takes answers: everything here
// is read from one catalogue.)
void followAnswers(Hwnd dialog, PageContext& c) {
  const PrintSystemState state = printSystemState();
  if (printersChanged() != c.shown) {
    PrinterInfo shown;
    const bool toldQueue = !c.followsDefault && !c.paperChosen && findPrinter(c.printer.device, shown) &&
                           !shown.filePrinter && !shown.recording;
    const std::string device = c.followsDefault ? defaultPrinterName() : toldQueue ? c.printer.device : std::string();
    if (takeAnswered(c, device)) showPrinter(dialog, c);
    fillPrinters(dialog, c, printerList());
  }
  setDlgItemText(dialog, kAskingNote, askingNote(state, c));
  if (state != PrintSystemState::kAsking) killTimer(dialog, kAnswersTimer);
  if (c.closing && printersKnownFor(c.followsDefault ? std::string() : c.printer.device)) done(dialog, c);
}

void answersTimer(Hwnd dialog, uint32_t, uintptr_t, uint32_t) {
  PageContext* c = contextOf(dialog);
  if (!c) return;
  takePrintSystemAnswers();
  followAnswers(dialog, *c);
}

void refuse(Hwnd dialog, const std::string& text, int field) {
  messageBox(dialog, text, "Page Setup", mb::Ok | mb::IconExclamation);
  setFocus(getDlgItem(dialog, field));
  sendDlgItemMessage(dialog, field, em::SetSel, 0, -1);
}

void done(Hwnd dialog, PageContext& c) {
  bool ok = false;
  const int copies = getDlgItemInt(dialog, kCopiesEdit, &ok);
  if (!ok || copies < 1 || copies > 9999) return refuse(dialog, "The number of copies must be from 1 to 9999.", kCopiesEdit);
  Rect m;
  for (int id : kMarginEdits) {
    int v = 0;
    if (!unitsValue(getDlgItemText(dialog, id), c.metric, v))
      return refuse(dialog, c.metric ? "A margin is a length in millimetres, such as 25 or 12.5."
                                     : "A margin is a length in inches, such as 1 or 0.75.",
                    id);
  }
  marginsOf(dialog, c, m);
  const Size paper = paperOf(c.printer, c.metric);
  if (m.left + m.right >= paper.cx || m.top + m.bottom >= paper.cy)
    return refuse(dialog, "The margins leave no room on the paper.", m.left + m.right >= paper.cx ? kLeftEdit : kTopEdit);
  // A print goes where the answers say: it waits for those it needs.
  if (!printersKnownFor(c.followsDefault ? std::string() : c.printer.device)) {
    c.closing = true;
    followAnswers(dialog, c);
    return;
  }
  c.closing = false;
  // Settings that followed the default follow it on while the print system
  // has not answered; otherwise they are now the default as answered.
  c.printer.followsDefault = c.followsDefault && printSystemState() != PrintSystemState::kAnswered;
  if (c.printer.device == kFilePrinterName) {
    std::string out = getDlgItemText(dialog, kOutputEdit);
    const size_t a = out.find_first_not_of(' '), b = out.find_last_not_of(' ');
    if (a == std::string::npos) return refuse(dialog, "Name the file the page is to be written to.", kOutputEdit);
    c.printer.port = fileSystemName(out.substr(a, b - a + 1));
  }
  c.printer.copies = copies;
  c.ps->margins = m;
  endDialog(dialog, 1);
}

void init(Hwnd dialog, PageContext& c) {
  const PrinterSettings& p = c.printer;
  c.before = printSystemState();
  const std::vector<PrinterInfo> printers = printerListForDialog();
  // Settings that follow the default show it as the answers tell it now:
  // they may have come in since the settings were taken.
  c.followsDefault = c.start.followsDefault;
  if (c.followsDefault) takeAnswered(c, defaultPrinterName());
  fillPrinters(dialog, c, printers);
  if (printSystemState() == PrintSystemState::kAsking) setTimer(dialog, kAnswersTimer, kAnswersMs, answersTimer);
  const uint32_t flags = c.ps->flags;
  enableWindow(getDlgItem(dialog, kPrinterCombo), !(flags & psd::DisablePrinter));
  checkRadioButton(dialog, kPortraitRadio, kLandscapeRadio, p.orientation == kLandscape ? kLandscapeRadio : kPortraitRadio);
  for (int id : {kPortraitRadio, kLandscapeRadio}) enableWindow(getDlgItem(dialog, id), !(flags & psd::DisableOrientation));
  setDlgItemText(dialog, kMarginsGroup, c.metric ? "Margins (millimeters)" : "Margins (inches)");
  const int values[4] = {c.ps->margins.left, c.ps->margins.top, c.ps->margins.right, c.ps->margins.bottom};
  for (int i = 0; i < 4; ++i) {
    setDlgItemText(dialog, kMarginEdits[i], unitsText(std::max(values[i], 0), c.metric));
    enableWindow(getDlgItem(dialog, kMarginEdits[i]), !(flags & psd::DisableMargins));
  }
  sendDlgItemMessage(dialog, kCopiesUpDown, udm::SetBuddy, toParam(getDlgItem(dialog, kCopiesEdit)));
  sendDlgItemMessage(dialog, kCopiesUpDown, udm::SetRange32, 1, 9999);
  sendDlgItemMessage(dialog, kCopiesUpDown, udm::SetPos, 0, std::clamp(p.copies, 1, 9999));
  setDlgItemInt(dialog, kCopiesEdit, std::clamp(p.copies, 1, 9999));
  showPrinter(dialog, c);
  followAnswers(dialog, c);
}

intptr_t pageProc(Hwnd dialog, uint32_t message, WParam wp, LParam lp) {
  switch (message) {
    case wm::InitDialog: {
      PageContext& c = *reinterpret_cast<PageContext*>(lp);
      setUserData(dialog, lp);
      c.watch->attach(dialog);
      init(dialog, c);
      centreOverOwner(dialog);
      return 1;
    }
    case wm::Command: {
      PageContext* c = contextOf(dialog);
      if (!c) return 0;
      const int id = loWord(wp), code = hiWord(wp);
      switch (id) {
        case kIdOk:
          if (code == bn::Clicked) done(dialog, *c);
          return 1;
        case kIdCancel:
          if (code == bn::Clicked) endDialog(dialog, 2);
          return 1;
        case kPrinterCombo:
          // (a printer picked from the list is the user's, also the one shown)
          if (code == cbn::SelEndOk) c->followsDefault = false;
          if (code == cbn::SelChange) choosePrinter(dialog, *c);
          return 1;
        case kPaperCombo:
          if (code == cbn::SelChange) choosePaper(dialog, *c);
          return 1;
        case kPortraitRadio:
        case kLandscapeRadio:
          if (code == bn::Clicked) {
            c->printer.orientation = isDlgButtonChecked(dialog, kLandscapeRadio) == kBstChecked ? kLandscape : kPortrait;
            showPicture(dialog, *c);
          }
          return 1;
        case kOutputEdit:
          // (a file named is the user's choice of the file printer)
          if (code == en::Change && !c->updating) c->followsDefault = false;
          return 1;
        case kLeftEdit:
        case kTopEdit:
        case kRightEdit:
        case kBottomEdit:
          if (code == en::Change) showPicture(dialog, *c);
          return 1;
        default:
          return 0;
      }
    }
    case kTakeQueuedAnswer: {
      PageContext* c = contextOf(dialog);
      if (!c || answers().pageSetups.empty()) return 1;
      PageSetupAnswerEntry e = popAnswer(answers().pageSetups);
      if (e.whileOpen) e.whileOpen();
      if (e.answer.ok) {
        c->printer = c->start;
        settleOnPrinter(c->printer, c->followsDefault);
        applyPageSetupAnswer(*c->ps, c->printer, e.answer);
      }
      endDialog(dialog, e.answer.ok ? 1 : 2);
      return 1;
    }
    default:
      return 0;
  }
}

}  // namespace

void settleOnPrinter(PrinterSettings& printer, bool follows) {
  waitForPrinters(follows ? std::string() : printer.device);
  if (!follows) printer.followsDefault = false;
  PrinterSettings settled;
  if (!follows || !printerSettingsFor(defaultPrinterName(), settled)) return;
  settled.orientation = printer.orientation;
  settled.copies = printer.copies;
  settled.followsDefault = printSystemState() != PrintSystemState::kAnswered;
  printer = settled;
}

void registerPagePreviewClass() {
  registerControlClass(kPreviewClass, previewProc);
  onControlsReset(resetPictures);
}

bool runPageSetupDialog(PageSetup& ps, PrinterSettings& printer, bool metric) {
  PageContext c;
  c.ps = &ps;
  c.start = printer;
  c.printer = printer;
  c.metric = metric;
  QueuedAnswerWatch watch([] { return !answers().pageSetups.empty(); });
  c.watch = &watch;
  const intptr_t r = dialogBoxParam(kPageSetupTemplate, ps.owner, pageProc, reinterpret_cast<LParam>(&c));
  if (r < 0) setLastDialogError(kCdeDialogFailure);
  if (r != 1) return false;
  c.printer.orientation = c.printer.orientation == kLandscape ? kLandscape : kPortrait;
  printer = c.printer;
  return true;
}

}  // namespace plat::detail
