#include "app/ViewProperties.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "VOZUVar/Gngrid.h"
#include "VOZUVar/Strings.h"
#include "app/DisplaySettings.h"
#include "app/Refresh1d.h"
#include "toolkit/core/ErrorReporter.h"
#include "toolkit/core/Events.h"
#include "toolkit/dialogs/DialogFields.h"
#include "toolkit/dialogs/DialogShow.h"
#include "toolkit/dialogs/DialogTable.h"

namespace {

constexpr float kCm = 2.54f;
constexpr int32_t kDialog = 125, kTabs = 1089, kApply = 1090, kOk = 1, kCancel = 2;
constexpr int32_t kNameInch = 1114, kNameCm = 1115, kInchRadio = 1116, kCmRadio = 1118, kLineWidth = 1256;
constexpr int32_t kFieldValueUndefined = 1010;
constexpr std::string_view kLinearFormat = "(F11.1)";

ViewDialogStateRecord gState;

const AxisPage kRhoA{121, 1078, 1091, 1092, 1093, 1099, 1081, 1082};
const AxisPage kTime{122, 1086, 1100, 1101, 1102, 1103, 1112, 1113};
const AxisPage kLogDepth{123, 1087, 1104, 1105, 1106, 1107, 1110, 1111};
const AxisPage kLinearDepth{236, 1087, 1104, 1105, 1106, 1107, 1110, 1111, 1260, 1261};
const AxisPage kRho{124, 1088, 1083, 1084, 1079, 1080, 1108, 1109};

// A real read back, or false when the field holds no number.
bool GetReal(int32_t field, float& value) {
  float v = value;
  YYLastErrorStore(0);
  WDialogGetReal(field, v);
  if (LastErrorCode() == kFieldValueUndefined || !std::isfinite(v)) return false;
  value = v;
  return true;
}

// A division count read back: one below 1 would give the axis no length
// per division, so the frame keeps its count and the field shows it again.
void GetCount(int32_t field, int32_t& count) {
  int32_t v = count;
  YYLastErrorStore(0);
  WDialogGetInteger(field, v);
  if (LastErrorCode() == kFieldValueUndefined || v < 1) {
    WDialogPutInteger(field, count);
    return;
  }
  count = v;
}

void GetInteger(int32_t field, int32_t& value) {
  int32_t v = value;
  YYLastErrorStore(0);
  WDialogGetInteger(field, v);
  if (LastErrorCode() == kFieldValueUndefined) {
    WDialogPutInteger(field, value);
    return;
  }
  value = v;
}

void PutSizes(const AxisPage& p, float size, float offset) {
  WDialogPutReal(p.SizeInch, size);
  WDialogPutReal(p.SizeCm, size * kCm);
  WDialogPutReal(p.OffsetInch, offset);
  WDialogPutReal(p.OffsetCm, offset * kCm);
}

// A caption height read back in inches or centimetres; one the page cannot
// show (0 or less, taller than the page) leaves the height as it was.
// True when it was taken.
bool GetHeight(int32_t inchField, int32_t cmField, bool inches, float& size) {
  float v = inches ? size : size * kCm;
  if (!GetReal(inches ? inchField : cmField, v)) return false;
  if (!inches) v /= kCm;
  if (!CaptionHeightFits(v)) return false;
  size = v;
  return true;
}

void GetCaptionAndSizes(const AxisPage& p, std::string& caption, float& size, float& offset) {
  std::string c(kCaptionLength, ' ');
  WDialogGetString(p.CaptionField, c);
  caption = Caption40(c);
  GetHeight(p.SizeInch, p.SizeCm, gState.ViewUnitsInch, size);
  if (gState.ViewUnitsInch) {
    GetReal(p.OffsetInch, offset);
  } else {
    float cm = offset * kCm;
    if (GetReal(p.OffsetCm, cm)) offset = cm / kCm;
  }
  PutSizes(p, size, offset);
}

// The line width read back when it fits 1..20; one that does not stays in
// the field as typed, for OK and Apply to refuse.
void GetLineWidth(int32_t& width) {
  int32_t w = width;
  YYLastErrorStore(0);
  WDialogGetInteger(kLineWidth, w);
  if (LastErrorCode() != kFieldValueUndefined && LineWidthFits(w)) width = w;
}

void PutCaptionAndSizes(const AxisPage& p, const std::string& caption, float size, float offset) {
  WDialogSelect(p.Page);
  WDialogPutString(p.CaptionField, caption);
  PutSizes(p, size, offset);
}

// What a size or offset field of a page stands for.
struct SizeField {
  int32_t inch, cm;
  float* setting;
  bool height = false;  // a caption height, bounded by the page
};

// A caption lies within a page's width of its axis (the offset fields'
// range).
bool OffsetFits(float inches) { return std::fabs(inches) <= kPageWidthInches; }

// The decades a log axis may reach: powers of ten a single-precision number
// holds. Its first decade is one below the highest at most, and the lowest
// the dialog's field takes.
constexpr int32_t kLowestDecade = -37, kHighestDecade = 38;

// A field's text as the user typed it.
std::string FieldText(int32_t field) { return WDialogFieldTyped(field); }

// A bound said in two significant digits, rounded towards 0 so that the
// number said is allowed too.
std::string Bound(double v) {
  if (v == 0.0 || !std::isfinite(v)) return "0";
  const double unit = std::pow(10.0, std::floor(std::log10(std::fabs(v))) - 1.0);
  const double cut = std::trunc(v / unit) * unit;
  std::array<char, 32> buf{};
  const auto r = std::to_chars(buf.data(), buf.data() + buf.size(), static_cast<float>(cut));
  return std::string(buf.data(), r.ptr);
}

// The steps a linear axis of `divisions` divisions from `start` takes: not
// 0, and small enough that its last value is a number.
std::string StepsAllowed(float start, int32_t divisions) {
  if (divisions <= 0) return "any number but 0";
  const double most = std::numeric_limits<float>::max();
  const double low = (-most - start) / divisions, high = (most - start) / divisions;
  const std::string tail = ": the axis ends at First value + Major divisions x Step";
  if (high <= 0.0) return "from " + Bound(low) + " to less than 0" + tail;
  if (low >= 0.0) return "more than 0, up to " + Bound(high) + tail;
  return "from " + Bound(low) + " to " + Bound(high) + ", but not 0" + tail;
}

// The checks of OK and Apply: the first field (the dialog's own, then the
// pages in their order) whose value the axes cannot be drawn with is
// refused with a message naming it, its text and what it takes, its page
// shown; true when one was. The fields' ranges are the dialog's; the page
// adds what ties two fields together. Nothing is taken here.
class ValueCheck {
 public:
  explicit ValueCheck(bool inches) : inches_(inches) {}

  // True with the value when the field's text is an integer the field
  // itself takes.
  static bool Taken(int32_t page, int32_t field, int32_t& value) {
    WDialogSelect(page);
    if (FieldText(field).empty() || !WDialogFieldRefusal(field).empty()) return false;
    WDialogGetInteger(field, value);
    return true;
  }
  static std::string Range(int32_t low, int32_t high) {
    return low == high ? std::to_string(low) : "from " + std::to_string(low) + " to " + std::to_string(high);
  }

  bool Field(int32_t page, int32_t field, const std::string& name) {
    return Refused(page, field, name, "a number", [] { return true; });
  }
  // A size or offset in the unit the dialog shows.
  bool Sized(int32_t page, int32_t inchField, int32_t cmField, const std::string& name) {
    return inches_ ? Field(page, inchField, name) : Field(page, cmField, name + " (cm)");
  }
  bool Page(const AxisPage& p, const std::string& title, bool linear) {
    const int32_t page = p.Page;
    if (Sized(page, p.SizeInch, p.SizeCm, title + ", Size") || Sized(page, p.OffsetInch, p.OffsetCm, title + ", Offset"))
      return true;
    if (!linear) {
      // An axis's last decade is one a number holds too: each of the two
      // fields takes what the other's value leaves it, and says so.
      const std::string tail =
          ": the axis ends at 10^(First decade + Decades), at most 10^" + std::to_string(kHighestDecade);
      int32_t first = 0, count = 0;
      const bool firstTaken = Taken(page, p.SecondField, first);
      const bool countTaken = Taken(page, p.CountField, count) && count >= 1 && kHighestDecade - count >= kLowestDecade;
      if (!firstTaken) {
        const std::string name = title + ", First decade (10^n), n";
        if (!countTaken) return Field(page, p.SecondField, name);
        const int32_t top = std::min(kHighestDecade - 1, kHighestDecade - count);
        return Refused(
            page, p.SecondField, name, Range(kLowestDecade, top) + " with Decades " + std::to_string(count) + tail,
            [] { return true; }, true);
      }
      const int32_t most = kHighestDecade - first;
      return Refused(
          page, p.CountField, title + ", Decades",
          Range(1, most) + " with First decade " + std::to_string(first) + tail,
          [&] { return count >= 1 && count <= most; }, true);
    }
    const std::string step = title + ", Step";
    if (Field(page, p.CountField, title + ", Major divisions") || Field(page, p.SecondField, title + ", Minor divisions") ||
        Field(page, p.StartField, title + ", First value") || Field(page, p.StepField, step))
      return true;
    // A step of 0 gives no axis; its far end, the first value and the
    // divisions' steps, must be a number too.
    const float most = std::numeric_limits<float>::max();
    int32_t divisions = 0;
    float start = 0.0f;
    WDialogSelect(page);
    WDialogGetInteger(p.CountField, divisions);
    WDialogGetReal(p.StartField, start);
    return Refused(page, p.StepField, step, StepsAllowed(start, divisions), [&] {
      float v = 0.0f;
      WDialogGetReal(p.StepField, v);
      const double end = static_cast<double>(start) + static_cast<double>(divisions) * v;
      return v != 0.0f && std::fabs(end) <= most;
    });
  }

 private:
  // The dialog's refusal of the text (no number, a decimal comma, a value
  // its field cannot hold or outside its range), else the page's own.
  // `narrower`: the page takes fewer values than the field's own range, so
  // every refusal says the page's.
  template <class Fits>
  bool Refused(int32_t page, int32_t field, const std::string& name, const std::string& allowed, Fits fits,
               bool narrower = false) {
    WDialogSelect(page);
    const std::string text = FieldText(field);
    std::string why = WDialogFieldRefusal(field, !narrower);
    if (!why.empty() && why.find("(allowed:") == std::string::npos) why += " (allowed: " + allowed + ")";
    if (why.empty() && text.empty()) why = "no value entered (allowed: " + allowed + ")";
    if (why.empty() && !fits()) why = "\"" + text + "\" is out of range (allowed: " + allowed + ")";
    if (why.empty()) return false;
    if (page != kDialog) {
      WDialogSelect(kDialog);
      WDialogSetTab(kTabs, page);
      WDialogSelect(page);
    }
    WDialogRefuseField(field, why, name);
    return true;
  }

  bool inches_;
};

}  // namespace

ViewDialogStateRecord& ViewDialogState() { return gState; }

void PUTLINAXISY(const AxisPage& p, std::string& caption, float& size, float& offset, GraphFrame& f) {
  PutCaptionAndSizes(p, caption, size, offset);
  WDialogPutReal(p.StartField, f.YStart, kLinearFormat);
  WDialogPutReal(p.StepField, f.YStep, kLinearFormat);
  WDialogPutInteger(p.CountField, f.YDivisions);
  WDialogPutInteger(p.SecondField, f.YExponentOrMinor);
}

void GETLINAXISY(const AxisPage& p, std::string& caption, float& size, float& offset, GraphFrame& f) {
  WDialogSelect(p.Page);
  GetReal(p.StartField, f.YStart);
  GetReal(p.StepField, f.YStep);
  GetCaptionAndSizes(p, caption, size, offset);
  GetCount(p.CountField, f.YDivisions);
  GetInteger(p.SecondField, f.YExponentOrMinor);
}

void GETLOGAXISY(const AxisPage& p, std::string& caption, float& size, float& offset, GraphFrame& f) {
  WDialogSelect(p.Page);
  GetCaptionAndSizes(p, caption, size, offset);
  GetCount(p.CountField, f.YDivisions);
  GetInteger(p.SecondField, f.YExponentOrMinor);
}

void GETLOGAXISX(const AxisPage& p, std::string& caption, float& size, float& offset, GraphFrame& f) {
  WDialogSelect(p.Page);
  GetCaptionAndSizes(p, caption, size, offset);
  GetCount(p.CountField, f.XDivisions);
  GetInteger(p.SecondField, f.XExponentOrMinor);
}

void PUTLINAXISX(const AxisPage& p, std::string& caption, float& size, float& offset, GraphFrame& f) {
  PutCaptionAndSizes(p, caption, size, offset);
  WDialogPutReal(p.StartField, f.XStart, kLinearFormat);
  WDialogPutReal(p.StepField, f.XStep, kLinearFormat);
  WDialogPutInteger(p.CountField, f.XDivisions);
  WDialogPutInteger(p.SecondField, f.XExponentOrMinor);
}

void GETLINAXISX(const AxisPage& p, std::string& caption, float& size, float& offset, GraphFrame& f) {
  WDialogSelect(p.Page);
  GetReal(p.StartField, f.XStart);
  GetReal(p.StepField, f.XStep);
  GetCaptionAndSizes(p, caption, size, offset);
  GetCount(p.CountField, f.XDivisions);
  GetInteger(p.SecondField, f.XExponentOrMinor);
}

void PUTLOGAXISX(const AxisPage& p, std::string& caption, float& size, float& offset, GraphFrame& f) {
  PutCaptionAndSizes(p, caption, size, offset);
  WDialogPutInteger(p.CountField, f.XDivisions);
  WDialogPutInteger(p.SecondField, f.XExponentOrMinor);
}

void PUTLOGAXISY(const AxisPage& p, std::string& caption, float& size, float& offset, GraphFrame& f) {
  PutCaptionAndSizes(p, caption, size, offset);
  WDialogPutInteger(p.CountField, f.YDivisions);
  WDialogPutInteger(p.SecondField, f.YExponentOrMinor);
}

void INCHORCMAX(int32_t page, int32_t sizeInch, int32_t offsetInch, int32_t sizeCm, int32_t offsetCm, bool inches) {
  WDialogSelect(page);
  WDialogFieldState(sizeInch, inches ? 1 : 0);
  WDialogFieldState(offsetInch, inches ? 1 : 0);
  WDialogFieldState(sizeCm, inches ? 0 : 1);
  WDialogFieldState(offsetCm, inches ? 0 : 1);
}

void INCHORCM(int32_t page, int32_t sizeInch, int32_t inchRadio, int32_t sizeCm, int32_t cmRadio, bool inches) {
  WDialogSelect(page);
  WDialogFieldState(sizeInch, inches ? 1 : 0);
  WDialogFieldState(sizeCm, inches ? 0 : 1);
  WDialogPutRadioButton(inches ? inchRadio : cmRadio);
}

void VIEWDLG1D(SoundingRecord& primary, SoundingRecord& partner, std::array<GraphFrame, 2>& curveFrame,
               std::array<GraphFrame, 2>& modelFrame, bool& cancelled) {
  DisplaySettingsRecord& d = DisplaySettings();
  AxisCaptionTableRecord& c = AxisCaptionTable();
  GraphFrame& cf = curveFrame[0];
  GraphFrame& mf = modelFrame[0];
  auto length = [](int32_t n, float per) { return static_cast<float>(n) * per; };
  const float curveX = length(cf.XDivisions, cf.XDivLength), curveY = length(cf.YDivisions, cf.YDivLength);
  const float curve2Y = length(curveFrame[1].YDivisions, curveFrame[1].YDivLength);
  const float modelX = length(mf.XDivisions, mf.XDivLength), modelY = length(mf.YDivisions, mf.YDivLength);
  const float model2X = length(modelFrame[1].XDivisions, modelFrame[1].XDivLength);

  WDialogLoad(kDialog);
  WDialogPutReal(kNameInch, d.HICNAME);
  WDialogPutReal(kNameCm, d.HICNAME * kCm);
  WDialogPutInteger(kLineWidth, d.LineWidth);
  const bool logDepth = mf.YLog;
  WDialogTabState(kTabs, 123, logDepth ? 1 : 0);
  WDialogTabState(kTabs, 236, logDepth ? 0 : 1);
  const AxisPage& depth = logDepth ? kLogDepth : kLinearDepth;
  PUTLOGAXISY(kRhoA, c.CLRES, d.HIDATV, d.OFFDATV, cf);
  PUTLOGAXISX(kTime, c.CTIMES, d.HIDATH, d.OFFDATH, cf);
  WDialogTitle("Time");
  if (logDepth) PUTLOGAXISY(depth, c.CLDEPT, d.HIMODV, d.OFFMODV, mf);
  else PUTLINAXISY(depth, c.CLDEPT, d.HIMODV, d.OFFMODV, mf);
  PUTLOGAXISX(kRho, c.CLRESM, d.HIMODH, d.OFFMODH, mf);

  WDialogSelect(kDialog);
  WDialogShow(-1, -1, 0, 3);
  if (gState.ViewLastTab > 0) WDialogSetTab(kTabs, gState.ViewLastTab);
  WEventOptionSet(10, 1);
  WEventOptionSet(3, 1);
  WDialogFieldState(kApply, 0);
  auto units = [&] {
    INCHORCM(kDialog, kNameInch, kInchRadio, kNameCm, kCmRadio, gState.ViewUnitsInch);
    for (const AxisPage* p : {&kRhoA, &kTime, &depth, &kRho})
      INCHORCMAX(p->Page, p->SizeInch, p->OffsetInch, p->SizeCm, p->OffsetCm, gState.ViewUnitsInch);
  };
  units();

  struct Page {
    const AxisPage* axis;
    std::string* caption;
    float* size;
    float* offset;
  };
  const Page pages[] = {{&kRhoA, &c.CLRES, &d.HIDATV, &d.OFFDATV},
                        {&kTime, &c.CTIMES, &d.HIDATH, &d.OFFDATH},
                        {&depth, &c.CLDEPT, &d.HIMODV, &d.OFFMODV},
                        {&kRho, &c.CLRESM, &d.HIMODH, &d.OFFMODH}};

  // The texts of the fields that are taken when they are left, as the
  // dialog last wrote or took them: a field left with its text unchanged
  // changes nothing (a size in centimetres read back would move the inches
  // by a rounding) and leaves Apply as it was.
  std::map<std::pair<int32_t, int32_t>, std::string> taken;
  std::vector<std::pair<int32_t, int32_t>> watched = {{kDialog, kNameInch}, {kDialog, kNameCm}, {kDialog, kLineWidth}};
  for (const Page& p : pages)
    for (int32_t field : {p.axis->CaptionField, p.axis->SizeInch, p.axis->SizeCm, p.axis->OffsetInch, p.axis->OffsetCm,
                          p.axis->CountField, p.axis->SecondField, p.axis->StartField, p.axis->StepField})
      if (field > 0) watched.emplace_back(p.axis->Page, field);
  auto textOf = [](int32_t page, int32_t field) {
    WDialogSelect(page);
    int32_t length = 0;
    WDialogGetStringLength(field, length);
    std::string text(static_cast<size_t>(std::max(length, 0)) + 1, ' ');
    WDialogGetString(field, text);
    return std::string(TrimTrailingBlanks(text));
  };
  auto remember = [&] {
    for (const auto& w : watched) taken[w] = textOf(w.first, w.second);
  };
  remember();
  auto unchanged = [&](int32_t dialog, int32_t field) {
    for (const auto& w : watched)
      if (w.second == field && (dialog <= 0 || dialog == kDialog || dialog == w.first))
        return textOf(w.first, field) == taken[w];
    return false;
  };

  // A size or offset field left: the setting takes it in inches and the
  // field of the other unit shows it converted.
  auto fieldLeft = [&](int32_t dialog, int32_t field) {
    if (unchanged(dialog, field)) return;
    auto enableApply = [&] {
      WDialogSelect(kDialog);
      WDialogFieldState(kApply, 1);
    };
    auto sizeField = [&](int32_t page, const SizeField& s) {
      if (field != s.inch && field != s.cm) return false;
      WDialogSelect(page);
      // A value that does not fit stays as typed, for OK and Apply to
      // refuse; one that fits is shown in the other unit as well.
      if (s.height) {
        if (GetHeight(s.inch, s.cm, field == s.inch, *s.setting)) {
          if (field == s.inch) WDialogPutReal(s.cm, *s.setting * kCm);
          else WDialogPutReal(s.inch, *s.setting);
        }
      } else if (field == s.inch) {
        float v = *s.setting;
        if (GetReal(s.inch, v) && OffsetFits(v)) {
          *s.setting = v;
          WDialogPutReal(s.cm, v * kCm);
        }
      } else {
        float cm = *s.setting * kCm;
        if (GetReal(s.cm, cm) && OffsetFits(cm / kCm)) {
          *s.setting = cm / kCm;
          WDialogPutReal(s.inch, *s.setting);
        }
      }
      enableApply();
      return true;
    };
    if (dialog == kDialog || dialog <= 0) {
      if (sizeField(kDialog, {kNameInch, kNameCm, &d.HICNAME, true})) return;
      if (field == kLineWidth) {
        WDialogSelect(kDialog);
        GetLineWidth(d.LineWidth);
        enableApply();
        return;
      }
      if (field == kInchRadio || field == kCmRadio) {
        gState.ViewUnitsInch = field == kInchRadio;
        units();
        return;
      }
    }
    for (const Page& p : pages) {
      if (dialog > 0 && dialog != kDialog && dialog != p.axis->Page) continue;
      const AxisPage& a = *p.axis;
      if (sizeField(a.Page, {a.SizeInch, a.SizeCm, p.size, true}) ||
          sizeField(a.Page, {a.OffsetInch, a.OffsetCm, p.offset}))
        return;
      if (field == a.CaptionField) {
        WDialogSelect(a.Page);
        std::string t(kCaptionLength, ' ');
        WDialogGetString(a.CaptionField, t);
        *p.caption = Caption40(t);
        enableApply();
        return;
      }
      // The axis's counts and values are taken by Apply.
      if (field == a.CountField || field == a.SecondField || (field > 0 && (field == a.StartField || field == a.StepField))) {
        enableApply();
        return;
      }
    }
  };

  auto apply = [&] {
    const GraphFrame before = cf;
    WDialogSelect(kDialog);
    int32_t n = 1;
    WDialogGetRadioButton(kInchRadio, n);
    gState.ViewUnitsInch = n == 1;
    // A value whose field still shows the text it was given keeps the
    // value: read back from its text (in centimetres, or with one decimal)
    // it would move by a rounding that nobody typed.
    std::vector<std::pair<float*, float>> kept;
    auto keep = [&](int32_t page, int32_t inchField, int32_t cmField, float* value) {
      const std::pair<int32_t, int32_t> shown{page, gState.ViewUnitsInch ? inchField : cmField};
      if (textOf(shown.first, shown.second) == taken[shown]) kept.emplace_back(value, *value);
    };
    keep(kDialog, kNameInch, kNameCm, &d.HICNAME);
    for (const Page& p : pages) {
      keep(p.axis->Page, p.axis->SizeInch, p.axis->SizeCm, p.size);
      keep(p.axis->Page, p.axis->OffsetInch, p.axis->OffsetCm, p.offset);
    }
    if (!logDepth) {
      keep(depth.Page, depth.StartField, depth.StartField, &mf.YStart);
      keep(depth.Page, depth.StepField, depth.StepField, &mf.YStep);
    }
    WDialogSelect(kDialog);
    GetHeight(kNameInch, kNameCm, gState.ViewUnitsInch, d.HICNAME);
    GetLineWidth(d.LineWidth);
    GETLOGAXISY(kRhoA, c.CLRES, d.HIDATV, d.OFFDATV, cf);
    GETLOGAXISX(kTime, c.CTIMES, d.HIDATH, d.OFFDATH, cf);
    if (logDepth) GETLOGAXISY(depth, c.CLDEPT, d.HIMODV, d.OFFMODV, mf);
    else GETLINAXISY(depth, c.CLDEPT, d.HIMODV, d.OFFMODV, mf);
    GETLOGAXISX(kRho, c.CLRESM, d.HIMODH, d.OFFMODH, mf);
    for (const auto& [value, was] : kept) *value = was;
    WDialogSelect(kDialog);
    WDialogPutReal(kNameInch, d.HICNAME);
    WDialogPutReal(kNameCm, d.HICNAME * kCm);
    for (const Page& p : pages) {
      WDialogSelect(p.axis->Page);
      PutSizes(*p.axis, *p.size, *p.offset);
    }
    if (!logDepth) {
      WDialogSelect(depth.Page);
      WDialogPutReal(depth.StartField, mf.YStart, kLinearFormat);
      WDialogPutReal(depth.StepField, mf.YStep, kLinearFormat);
    }
    // The axes keep their lengths: new counts change the inches per
    // division.
    auto per = [](float len, int32_t count, float old) { return count >= 1 ? len / static_cast<float>(count) : old; };
    cf.XDivLength = per(curveX, cf.XDivisions, cf.XDivLength);
    cf.YDivLength = per(curveY, cf.YDivisions, cf.YDivLength);
    curveFrame[1].YDivLength = per(curve2Y, curveFrame[1].YDivisions, curveFrame[1].YDivLength);
    mf.XDivLength = per(modelX, mf.XDivisions, mf.XDivLength);
    mf.YDivLength = per(modelY, mf.YDivisions, mf.YDivLength);
    modelFrame[1].XDivLength = per(model2X, modelFrame[1].XDivisions, modelFrame[1].XDivLength);
    // New ranges or counts change the scales: the labels keep the size they
    // were drawn at, as they do through a zoom.
    FINDAS(cf);
    KeepLabelsThroughNewScales(primary, before);
    // The page as OK leaves it: the whole suite, its labels and grids.
    REFRESHSUITE(primary, partner);
    WDialogSelect(kDialog);
    WDialogSetField(kOk);
    WDialogFieldState(kApply, 0);
  };

  const char* depthTitle = logDepth ? "Log Depth" : "Linear Depth";
  auto refused = [&] {
    WDialogSelect(kDialog);
    int32_t n = 1;
    WDialogGetRadioButton(kInchRadio, n);
    ValueCheck check(n == 1);
    return check.Sized(kDialog, kNameInch, kNameCm, "Data set name size") ||
           check.Field(kDialog, kLineWidth, "Line Width") ||
           check.Page(kRhoA, "Rho-A", false) || check.Page(kTime, "Time", false) ||
           check.Page(depth, depthTitle, !logDepth) || check.Page(kRho, "Rho", false);
  };

  int32_t entered = 0;
  cancelled = true;
  for (;;) {
    int32_t type = 0;
    EventRecord r{};
    WEventNext(type, r);
    if (type == EventFieldChange) {
      const int32_t left = r[1] > 0 ? r[1] : entered;
      fieldLeft(r[0], left);
      remember();
      entered = r[2];
    } else if (type == EventRepaint) {
      REFRESHSUITE(primary, partner);
    } else if (type == EventButton && r[0] == kDialog) {
      if ((r[1] == kApply || r[1] == kOk) && refused()) continue;
      if (r[1] == kApply) {
        apply();
        remember();
      } else if (r[1] == kOk) {
        WDialogSelect(kDialog);
        WDialogGetTab(kTabs, gState.ViewLastTab);
        apply();
        cancelled = false;
        break;
      } else if (r[1] == kCancel) {
        break;
      }
    }
  }
  WDialogSelect(kDialog);
  WDialogUnload();
}
