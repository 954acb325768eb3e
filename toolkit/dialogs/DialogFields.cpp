/*
 * Reads and writes the fields of the current dialog. Most routines follow one pattern: check that
 * a dialog is selected, load the field identifier into a status variable, call a per-class YY
 * routine that can overwrite that status with -1 or -2, then let Report turn the status into an
 * error under the routine's own name. Number puts go through PutNumber, which formats into a
 * blank-filled buffer, checks the field's range, and then stores text, value and format together.
 * Option-list routines first get the list's kind through OptionList. YYFieldFocus, YYTabSelect and
 * YYTabState do the window-level work, signalling failure by setting field or page to -1.
 */
#include "toolkit/dialogs/DialogFields.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "VOZUVar/NumericHelpers.h"
#include "VOZUVar/Strings.h"
#include "platform/ctl/Controls.h"
#include "platform/win/Window.h"
#include "toolkit/core/ErrorReporter.h"
#include "toolkit/core/NumberText.h"
#include "toolkit/core/RootWindow.h"
#include "toolkit/dialogs/ControlClasses.h"
#include "toolkit/dialogs/DialogProc.h"
#include "toolkit/dialogs/DialogServices.h"
#include "toolkit/dialogs/DialogShow.h"
#include "toolkit/dialogs/DialogTable.h"
#include "toolkit/dialogs/DialogUnload.h"
#include "toolkit/dialogs/FieldLookup.h"
#include "toolkit/dialogs/FieldNumberText.h"
#include "toolkit/dialogs/FieldValues.h"
#include "toolkit/dialogs/NumericFields.h"

namespace {

constexpr int32_t kErrInvalidField = 1006;
constexpr int32_t kErrOutOfRange = 1009;
constexpr int32_t kErrUndefined = 1010;
constexpr int32_t kErrOption = 1011;
constexpr int32_t kErrTab = 1012;
constexpr int32_t kErrProgressRange = 1013;
constexpr int32_t kErrPicture = 1015;

// Value WDialogGetReal stores when the field yields no real.
constexpr float kNullReal = -999.0f;
// Longest format ChosenFormat keeps; a 60-character format keeps its first 50 characters.
constexpr size_t kMaxFormat = 50;
// Size of the span each PutNumber writer receives.
constexpr size_t kNumberText = 100;

// The status of a per-class operation as the routine reports it; true
// when it failed.
bool Report(int32_t status, const char* routine, int32_t valueCode = 0) {
  // Status -1 always reports 1006, whatever valueCode is.
  if (status == -1) {
    YYERRREP(kErrInvalidField, routine);
    return true;
  }
  // Status -2 counts as a failure either way, but it is reported only when the caller passed a
  // value code; with the default 0 it fails without a message.
  if (status == -2) {
    if (valueCode != 0) YYERRREP(valueCode, routine);
    return true;
  }
  // Any status other than -1 and -2 counts as success.
  return false;
}

// The put of a number: formatted with the given or the field's format,
// left-justified, checked against the field's range, then put with its
// value and format.
template <class Write>
void PutNumber(int32_t field, double value, std::string_view format, const char* routine, Write write) {
  std::array<char, kNumberText> text{};
  // The buffer is blank-filled, so positions the writer leaves untouched are trailing blanks that
  // the trim before the put removes.
  text.fill(' ');
  write(std::span<char>(text), format);
  YYNumberTidy(text, "L");
  // Formatting and tidying run before this check, so they happen even when no dialog is selected.
  if (NoDialogSelected(routine)) return;
  // The status is loaded with the field before each YY call because the call can overwrite it.
  int32_t status = field;
  YYFieldRangeCheck(status, value);
  // A range failure (-2) reports 1009, and nothing is put.
  if (Report(status, routine, kErrOutOfRange)) return;
  status = field;
  // The numeric value travels with its trimmed text and the format used to make it.
  YYFieldPutText(status, value, TrimTrailingBlanks(std::string_view(text.data(), text.size())), format);
  Report(status, routine);
}

// Format for a real or double put. It is the caller's format with trailing blanks trimmed, unless
// that format is absent or all blanks; then the field's own format from YYFieldFormat is used. For
// example, a format of three blanks falls back to the field's format.
std::string ChosenFormat(int32_t field, std::optional<std::string_view> format) {
  std::string f = format && !IsAllBlanks(*format) ? std::string(TrimTrailingBlanks(*format)) : [&] {
    int32_t probe = field;
    return YYFieldFormat(probe);
  }();
  if (f.size() > kMaxFormat) f.resize(kMaxFormat);
  return f;
}

// Callers return at once on a null handle and leave the outcome to what the call left in field.
plat::Hwnd TabField(int32_t& field) { return YYFieldOfClass(field, FieldClass::Tab); }

// The single-choice option list a menu routine acts on: its kind, with the
// field in status. False, with the error reported, when no dialog is
// selected or the field is missing or allows several choices.
bool OptionList(int32_t field, const char* routine, int32_t& status, int32_t& kind) {
  if (NoDialogSelected(routine)) return false;
  status = field;
  kind = 0;
  // The kind then chooses the add, select and read routines: kind 1 is read as a list, any other
  // kind as a combo box, and kind 3 also admits free text in WDialogPutMenu.
  YYOptionListKind(status, kind);
  // Kind 4 is refused with 1006, the same as a missing field.
  if (status == -1 || kind == 4) {
    YYERRREP(kErrInvalidField, routine);
    return false;
  }
  return true;
}

}  // namespace

// Integers always use kIntegerFieldFormat, never a caller's format or the field's own format; the
// value is widened to double for the range check.
void WDialogPutInteger(int32_t field, int32_t value) {
  PutNumber(field, value, kIntegerFieldFormat, "WDialogPutInteger",
            [value](std::span<char> text, std::string_view format) { IntegerToString(value, text, format); });
}

void WDialogPutReal(int32_t field, float value, std::optional<std::string_view> format) {
  const std::string f = ChosenFormat(field, format);
  PutNumber(field, value, f, "WDialogPutReal",
            [value](std::span<char> text, std::string_view fmt) { IRealToString(value, text, fmt); });
}

void WDialogPutRealReadable(int32_t field, float value) {
  const std::string f = ChosenFormat(field, std::nullopt);
  // Errors are reported under the name WDialogPutReal.
  PutNumber(field, value, f, "WDialogPutReal", [value](std::span<char> text, std::string_view fmt) {
    YYReadableRealText(value, text, fmt);
    // Nulls the writer leaves are turned into blanks, so the trim in PutNumber removes them and
    // the put text holds no embedded nulls.
    std::replace(text.begin(), text.end(), '\0', ' ');
  });
}

void WDialogPutDouble(int32_t field, double value, std::optional<std::string_view> format) {
  const std::string f = ChosenFormat(field, format);
  PutNumber(field, value, f, "WDialogPutDouble",
            [value](std::span<char> text, std::string_view fmt) { IDoubleToString(value, text, fmt); });
}

void WDialogPutString(int32_t field, std::string_view text) {
  if (NoDialogSelected("WDialogPutString")) return;
  int32_t status = field;
  // Text only: value 0.0 and an empty format go with it, and there is no range check.
  YYFieldPutText(status, 0.0, TrimTrailingBlanks(text), "");
  Report(status, "WDialogPutString");
}

void WDialogGetInteger(int32_t field, int32_t& value) {
  if (NoDialogSelected("WDialogGetInteger")) return;
  int32_t status = field;
  double v = 0.0;
  YYFieldGetValue(status, v);
  // For an undefined value the variable still receives the null integer before 1010 is reported.
  if (status == -2) value = YYNullInteger();
  if (Report(status, "WDialogGetInteger", kErrUndefined)) return;
  // Reached only after a successful read; any other failure leaves value unchanged.
  value = TruncSaturated(v);
}

void WDialogGetReal(int32_t field, float& value) {
  if (NoDialogSelected("WDialogGetReal")) return;
  int32_t status = field;
  double v = 0.0;
  YYFieldGetValue(status, v);
  // Beyond single precision the field holds no real: undefined, never an
  // infinity.
  if (status >= 0 && !(std::fabs(v) <= std::numeric_limits<float>::max())) status = -2;
  // A NaN also fails the <= test above, so it lands here as undefined, as does a value such as
  // 1e40.
  if (status == -2) value = kNullReal;
  if (Report(status, "WDialogGetReal", kErrUndefined)) return;
  value = static_cast<float>(v);
}

void WDialogGetString(int32_t field, std::string& text) {
  if (NoDialogSelected("WDialogGetString")) return;
  int32_t status = field;
  std::string got;
  // The length asked for is the variable's current size plus one, with the size capped at 65535.
  // For example, a 20-character string asks for at most 21.
  YYFieldGetText(status, got, static_cast<int32_t>(std::min<size_t>(text.size(), 65535)) + 1);
  // A missing field blanks the whole variable before 1006 is reported; other failures leave it as
  // it was.
  if (status == -1) CopyPadded(text, "");
  if (Report(status, "WDialogGetString")) return;
  CopyPadded(text, got);
}

void WDialogRefuseField(int32_t field, const std::string& why, std::string_view name) {
  if (NoDialogSelected("WDialogRefuseField")) return;
  int32_t status = field;
  // Gives the field's window, with status left for Report to turn into 1006 when the field is
  // missing.
  const plat::Hwnd c = YYFieldOrMissing(status);
  if (Report(status, "WDialogRefuseField")) return;
  YYRefuseField(c, why, name);
}

std::string WDialogFieldRefusal(int32_t field, bool withRange) {
  if (NoDialogSelected("WDialogFieldRefusal")) return {};
  int32_t status = field;
  const plat::Hwnd c = YYFieldOrMissing(status);
  // An error returns an empty string, the same as an acceptable text, so only the error report
  // tells the two apart.
  if (Report(status, "WDialogFieldRefusal")) return {};
  return YYNumericRefusal(c, withRange);
}

std::string WDialogFieldTyped(int32_t field) {
  if (NoDialogSelected("WDialogFieldTyped")) return {};
  int32_t status = field;
  const plat::Hwnd c = YYFieldOrMissing(status);
  if (Report(status, "WDialogFieldTyped")) return {};
  return YYFieldTypedText(c);
}

void WDialogGetStringLength(int32_t field, int32_t& length) {
  if (NoDialogSelected("WDialogGetStringLength")) return;
  int32_t status = field;
  YYFieldTextLength(status, length);
  Report(status, "WDialogGetStringLength");
}

void WDialogPutCheckBox(int32_t field, int32_t state) {
  if (NoDialogSelected("WDialogPutCheckBox")) return;
  int32_t status = field;
  YYCheckBoxPut(status, state);
  Report(status, "WDialogPutCheckBox");
}

void WDialogGetCheckBox(int32_t field, int32_t& state) {
  if (NoDialogSelected("WDialogGetCheckBox")) return;
  int32_t status = field;
  YYCheckBoxGet(status, state);
  Report(status, "WDialogGetCheckBox");
}

void WDialogPutRadioButton(int32_t field) {
  if (NoDialogSelected("WDialogPutRadioButton")) return;
  int32_t status = field;
  YYRadioPut(status);
  Report(status, "WDialogPutRadioButton");
}

void WDialogGetRadioButton(int32_t field, int32_t& position) {
  if (NoDialogSelected("WDialogGetRadioButton")) return;
  int32_t status = field;
  YYRadioGet(status, position);
  // An undefined selection stores the null integer, then 1010 is reported.
  if (status == -2) position = YYNullInteger();
  Report(status, "WDialogGetRadioButton", kErrUndefined);
}

void WDialogPutMenu(int32_t field, std::span<const std::string> options, int32_t n, int32_t option,
                    std::optional<std::string_view> text) {
  int32_t status = 0, kind = 0;
  if (!OptionList(field, "WDialogPutMenu", status, kind)) return;
  // The existing options are cleared first; status already holds the field from OptionList.
  YYFieldClear(status);
  // ClampCount bounds n by the number of texts in the span.
  const int32_t count = ClampCount(n, options.size());
  for (int32_t i = 0; i < count; ++i) YYOptionListAdd(kind, status, TrimTrailingBlanks(options[i]));
  // Only kind 3, given a text and option 0, shows free text; no option is then selected and no
  // 1011 check follows.
  if (kind == 3 && text && option == 0) {
    YYComboSelectText(status, TrimTrailingBlanks(*text));
    return;
  }
  // Options are 1-based for the caller and 0-based for the list; for example, option 3 selects
  // index 2.
  YYOptionListSelect(kind, status, option - 1);
  // Only -1 is reported, as 1011.
  if (status == -1) YYERRREP(kErrOption, "WDialogPutMenu");
}

void WDialogGetMenu(int32_t field, int32_t& option, std::string* text) {
  int32_t status = 0, kind = 0;
  if (!OptionList(field, "WDialogGetMenu", status, kind)) return;
  std::string got;
  if (kind == 1) {
    // The text is fetched only when the caller passed a pointer to receive it.
    YYListGetChoice(status, option, text != nullptr, got);
  } else {
    YYComboGetChoice(status, option, text != nullptr, got);
  }
  // On failure option becomes the null integer, 1010 is reported, and text is left untouched.
  if (status == -1) {
    option = YYNullInteger();
    YYERRREP(kErrUndefined, "WDialogGetMenu");
    return;
  }
  if (text != nullptr) CopyPadded(*text, got);
}

void WDialogPutOption(int32_t field, int32_t option) {
  int32_t status = 0, kind = 0;
  if (!OptionList(field, "WDialogPutOption", status, kind)) return;
  YYOptionListSelect(kind, status, option - 1);
  if (status == -1) YYERRREP(kErrOption, "WDialogPutOption");
}

void WDialogFieldState(int32_t field, int32_t state) {
  if (NoDialogSelected("WDialogFieldState")) return;
  int32_t status = field;
  YYFieldState(status, state, 0);
  Report(status, "WDialogFieldState");
}

void WDialogFieldOptions(int32_t field, int32_t option, int32_t value) {
  if (NoDialogSelected("WDialogFieldOptions")) return;
  int32_t status = field;
  YYFieldOptions(status, option, value);
  Report(status, "WDialogFieldOptions");
}

void WDialogRangeInteger(int32_t field, std::optional<int32_t> minimum, std::optional<int32_t> maximum) {
  if (NoDialogSelected("WDialogRangeInteger")) return;
  // A missing end defaults to -2147483647 or 2147483647.
  double lo = minimum.value_or(-2147483647), hi = maximum.value_or(2147483647);
  // With neither end given, lo 1000 is set above hi -1000, and this inverted pair is what
  // YYFieldRangeCurrent receives.
  if (!minimum && !maximum) {
    lo = 1000.0;
    hi = -1000.0;
  }
  int32_t status = field;
  YYFieldRangeCurrent(status, lo, hi);
  Report(status, "WDialogRangeInteger");
}

void WDialogRangeProgressBar(int32_t field, int32_t minimum, int32_t maximum) {
  if (NoDialogSelected("WDialogRangeProgressBar")) return;
  // Accepted only when 0 <= minimum < maximum <= 65535; for example, (5,5) and (0,70000) both
  // report 1013.
  if (!(0 <= minimum && minimum < maximum && maximum <= 65535)) {
    YYERRREP(kErrProgressRange, "WDialogRangeProgressBar");
    return;
  }
  int32_t status = field;
  YYProgressRange(status, minimum, maximum);
  Report(status, "WDialogRangeProgressBar");
}

void WDialogPutProgressBar(int32_t field, int32_t value, std::optional<int32_t> advance) {
  if (NoDialogSelected("WDialogPutProgressBar")) return;
  int32_t status = field;
  // A missing advance passes 0.
  YYProgressPut(status, value, advance.value_or(0));
  Report(status, "WDialogPutProgressBar");
}

void WDialogTitle(std::optional<std::string_view> title, std::optional<int32_t> icon) {
  if (NoDialogSelected("WDialogTitle")) return;
  // The icon is -1 when absent; a result of -2 after the call reports 1015.
  int32_t ic = icon.value_or(-1);
  // The flag separates "no title" from an empty title text.
  YYDialogTitleSet(ic, title ? 1 : 0, title ? TrimTrailingBlanks(*title) : std::string_view{});
  if (ic == -2) YYERRREP(kErrPicture, "WDialogTitle");
}

void WDialogSetField(int32_t field, std::optional<int32_t> caret) {
  if (NoDialogSelected("WDialogSetField")) return;
  int32_t status = field;
  // Turns the 1-based caret into a 0-based position, or -1 when absent; caret 1 becomes 0, before
  // the first character.
  YYFieldFocus(status, caret ? *caret - 1 : -1);
  Report(status, "WDialogSetField");
}

void WDialogSetTab(int32_t field, int32_t page) {
  if (NoDialogSelected("WDialogSetTab")) return;
  int32_t status = field, p = page;
  YYTabSelect(status, p);
  // Field errors are checked first, so only a valid tab field can give the page error 1012.
  if (Report(status, "WDialogSetTab")) return;
  if (p == -1) YYERRREP(kErrTab, "WDialogSetTab");
}

void WDialogTabState(int32_t field, int32_t page, int32_t state) {
  if (NoDialogSelected("WDialogTabState")) return;
  int32_t status = field, p = page;
  YYTabState(status, p, state);
  if (Report(status, "WDialogTabState")) return;
  if (p == -1) YYERRREP(kErrTab, "WDialogTabState");
}

void WDialogGetTab(int32_t field, int32_t& page) {
  if (NoDialogSelected("WDialogGetTab")) return;
  int32_t status = field;
  YYTabGetPage(status, page);
  Report(status, "WDialogGetTab");
}

void YYFieldFocus(int32_t& field, int32_t caret) {
  const plat::Hwnd c = YYFieldWindow(field);
  // A field with no window sets field to -1, which Report turns into 1006.
  if (!c) {
    field = -1;
    return;
  }
  const plat::Hwnd dialog = YYCurrentDialogWindow();
  // A dialog not yet visible gets no focus change, and its current field is not recorded.
  if (!plat::isWindowVisible(dialog)) return;
  plat::setFocus(c);
  const FieldClass cls = YYFieldClassOf(c);
  // A caret applies only to edit-like fields and combo boxes; any other class, or caret -1, gets
  // its whole text selected instead.
  if ((YYIsEditLike(cls) || cls == FieldClass::ComboBox) && caret != -1) {
    if (cls == FieldClass::ComboBox) {
      // Start and end are packed into lParam; equal values place a caret with nothing selected.
      plat::sendMessage(c, plat::cb::SetEditSel, 0, plat::makeLParam(caret, caret));
    } else {
      // Start goes in wParam and end in lParam, then ScrollCaret brings the caret into view.
      plat::sendMessage(c, plat::em::SetSel, static_cast<plat::WParam>(caret), caret);
      plat::sendMessage(c, plat::em::ScrollCaret);
    }
  } else {
    YYFieldSelectAll(c);
  }
  if (DialogRecord* rec = YYDialogRecordOf(dialog)) rec->CurrentField = field;
  YYDialogRememberField(dialog, c);
  // A child dialog inside a numbered window is raised to the top and made the active modeless
  // dialog.
  if ((plat::getWindowStyle(dialog) & plat::ws::Child) && YYWindowNumber(plat::getParent(dialog)) >= 0) {
    plat::setWindowPos(dialog, plat::kHwndTop, 0, 0, 0, 0, plat::kSwpNoMove | plat::kSwpNoSize);
    DialogManager().ActiveModeless = dialog;
    YYWindowFocus(dialog);
  }
}

void YYTabSelect(int32_t& field, int32_t& page) {
  const plat::Hwnd tab = TabField(field);
  if (!tab) return;
  const int n = static_cast<int>(plat::sendMessage(tab, plat::tcm::GetItemCount));
  int found = -1;
  // Finds the first item whose page matches and is not disabled. A page found only on disabled
  // items gives -1.
  for (int i = 0; i < n && found < 0; ++i) {
    int32_t p = 0, disabled = 0;
    if (YYTabItem(tab, i, p, disabled) && p == page && disabled == 0) found = i;
  }
  if (found < 0) {
    page = -1;
    return;
  }
  // SetCurSel returns the previous selection. An unchanged selection or a hidden tab control ends
  // here, without a page swap or repaint.
  const int old = static_cast<int>(plat::sendMessage(tab, plat::tcm::SetCurSel, static_cast<plat::WParam>(found)));
  if (old == found || !plat::isWindowVisible(tab)) return;
  int32_t oldPage = 0, disabled = 0;
  if (YYTabItem(tab, old, oldPage, disabled))
    if (const plat::Hwnd p = YYPageWindow(oldPage)) plat::showWindow(p, plat::ShowCmd::Hide);
  // The new page is shown only when it shares the tab control's parent; it is placed in the
  // z-order right after the tab's previous sibling, where the tab control sits.
  if (const plat::Hwnd p = YYPageWindow(page); p && plat::getParent(p) == plat::getParent(tab)) {
    const plat::Hwnd above = plat::getWindow(tab, plat::Relation::Prev);
    plat::setWindowPos(p, above ? above : plat::kHwndTop, 0, 0, 0, 0,
                       plat::kSwpNoMove | plat::kSwpNoSize | plat::kSwpNoActivate);
    plat::showWindow(p, plat::ShowCmd::ShowNA);
    const DialogRecord* rec = YYDialogRecordOf(YYCurrentDialogWindow());
    // Focus moves into the page only while the dialog is already shown.
    if (rec != nullptr && rec->ShownFlag) YYFocusFirstTabStop({}, p, 1);
  }
  plat::invalidateRect(tab, nullptr, true);
}

void YYTabState(int32_t& field, int32_t& page, int32_t state) {
  const plat::Hwnd tab = TabField(field);
  if (!tab) return;
  const int n = static_cast<int>(plat::sendMessage(tab, plat::tcm::GetItemCount));
  for (int i = 0; i < n; ++i) {
    int32_t p = 0, disabled = 0;
    if (!YYTabItem(tab, i, p, disabled) || p != page) continue;
    // State 0 disables and any other state enables; the stored mark is 1 for disabled.
    const int32_t mark = state == 0 ? 1 : 0;
    // An item already in that state needs no change or repaint.
    if (mark == disabled) return;
    YYTabItemSet(tab, i, p, mark);
    if (plat::isWindowVisible(tab)) {
      plat::Rect r;
      // Only that item's rectangle is repainted.
      plat::sendMessage(tab, plat::tcm::GetItemRect, static_cast<plat::WParam>(i), reinterpret_cast<plat::LParam>(&r));
      plat::invalidateRect(tab, &r, true);
    }
    return;
  }
  // Reached only when no item carries that page.
  page = -1;
}
