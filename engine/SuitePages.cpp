#include "engine/SuitePages.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <span>
#include <string>
#include <vector>

#include "VOZUVar/MessageBoxes.h"
#include "VOZUVar/NumericHelpers.h"
#include "VOZUVar/PlovLib.h"
#include "VOZUVar/Strings.h"
#include "app/SuiteServices.h"
#include "engine/CalcLotem.h"
#include "engine/ForwardCommon.h"
#include "engine/ModelSuite.h"
#include "engine/SoundingHandler.h"
#include "engine/SuiteSettings.h"
#include "toolkit/core/Events.h"
#include "toolkit/core/WindowApi.h"
#include "toolkit/dialogs/DialogFields.h"
#include "toolkit/dialogs/DialogShow.h"
#include "toolkit/dialogs/DialogTable.h"
#include "toolkit/dialogs/GridInterface.h"

namespace {

constexpr int32_t kCancel = 2;
constexpr int32_t kNext = 1355;
constexpr int32_t kBack = 1357;

// Type page (dialog 104).
constexpr int32_t kTypePage = 104;
constexpr int32_t kMembers = 1351;
constexpr int32_t kTxLengthField = 1382;
constexpr int32_t kTxAmpsField = 1383;
constexpr int32_t kRxLengthField = 1384;
constexpr int32_t kRxAreaField = 1071;
constexpr int32_t kOffsetField = 1072;
constexpr int32_t kAngleField = 1075;
constexpr int32_t kSubtractField = 1413;
constexpr std::array<int32_t, 3> kComponentButtons = {1006, 1007, 1008};
constexpr std::array<int32_t, 6> kKindButtons = {1354, 1356, 1477, 1352, 1039, 1387};
constexpr std::array<int32_t, 6> kDisplayButtons = {1381, 1066, 1067, 1068, 1069, 1070};

// Variation page (dialog 102).
constexpr int32_t kVariationPage = 102;
constexpr int32_t kValueGrid = 1006;
constexpr int32_t kCaptionField = 1367;
constexpr int32_t kUnitsField = 1255;
constexpr int32_t kAddTo = 1019;
constexpr int32_t kMultiplyBy = 1020;
constexpr int32_t kGenerate = 1378;

// Abscissa page (dialog 111).
constexpr int32_t kAbscissaPage = 111;
constexpr int32_t kStartField = 1360;
constexpr int32_t kEndField = 1362;
constexpr int32_t kRealTime = 1074;
constexpr int32_t kNormalisedTime = 1073;

void StorePosition() {
  DisplaySettings().DialogX = WDialogInfoItem(6);
  DisplaySettings().DialogY = WDialogInfoItem(7);
}

void ShowPage(int32_t mode) { WDialogShow(DisplaySettings().DialogX, DisplaySettings().DialogY, 0, mode); }

// The electric components offer the received voltage and the field; the
// vertical magnetic field every display but the electric field.
void ComponentRule() {
  SuiteSettingsRecord& s = SuiteSettings();
  const bool electric = s.IComponent == 1 || s.IComponent == 2;
  for (int32_t id : {1066, 1068, 1069, 1070}) WDialogFieldState(id, electric ? 0 : 1);
  WDialogFieldState(1067, electric ? 1 : 0);
  if (electric && (s.IDisplay == 2 || s.IDisplay > 3)) s.IDisplay = 1;
  if (!electric && s.IDisplay == 3) s.IDisplay = 1;
}

void SelectDisplay() {
  SuiteSettingsRecord& s = SuiteSettings();
  if (s.IDisplay < 1 || s.IDisplay > 6) s.IDisplay = 1;
  WDialogPutRadioButton(kDisplayButtons[static_cast<size_t>(s.IDisplay - 1)]);
}

// The text of a field as the user typed it, without its trailing blanks.
std::string FieldText(int32_t field) { return WDialogFieldTyped(field); }

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// The component measured at an angle where it is 0 whatever the earth:
// the vertical magnetic field where the angle's sine is 0, the electric
// field across the wire where its sine or cosine is 0. A suite there would
// have no curve to draw. The sine and cosine are the computation's own, so
// that an angle judged here is an angle it computes.
bool ComponentVanishes(float angleDegrees, int32_t component) {
  if (component != 2 && component != 3) return false;
  double cosPhi = 0.0, sinPhi = 0.0;
  KernelCosSin(AngleRadians(angleDegrees), cosPhi, sinPhi);
  return sinPhi == 0.0 || (component == 2 && cosPhi == 0.0);
}

// The angles a component can be measured at, in words.
std::string AnglesAllowed(int32_t component) {
  if (component == 3) return "an angle whose sine is not 0: the HZ component is 0 there";
  if (component == 2) return "an angle whose sine and cosine are not 0: the EY component is 0 there";
  return "a finite angle";
}

// An angle the component can be computed at: finite and no sine divisor of
// the display 0; with `measured`, the component not 0 there either.
bool AngleFits(float v, int32_t component, bool measured = true) {
  const SuiteSettingsRecord& s = SuiteSettings();
  return std::isfinite(v) && !(measured && ComponentVanishes(v, component)) &&
         !AngleSineDividesByZero(v, component, s.IDisplay, SuiteBaseModel().Primary.Model.NLayers);
}

// An offset the computation takes, and those offsets in words.
bool OffsetFits(float v) { return v > 0.0f && v <= kFarthestOffset; }
std::string OffsetsAllowed() {
  return "greater than 0, up to " + std::to_string(static_cast<int64_t>(kFarthestOffset)) + " m";
}

// A real of a field without a range of its own that the page checks: false,
// with the field refused, when it is blank or `fits` refuses its value
// (`allowed` says what the field takes).
template <class Fits>
bool TakeReal(int32_t field, float& value, const std::string& allowed, bool tell, Fits fits) {
  const std::string text = FieldText(field);
  if (text.empty()) {
    if (tell) WDialogRefuseField(field, "no value entered (allowed: " + allowed + ")");
    return false;
  }
  float v = value;
  WDialogGetReal(field, v);
  if (!fits(v)) {
    if (tell) WDialogRefuseField(field, Quoted(text) + " is out of range (allowed: " + allowed + ")");
    return false;
  }
  value = v;
  return true;
}

// Reads the type page into the settings; false, with nothing stored, for a
// value that cannot be computed, the field refused when `tell` (for "Next >";
// "< Back" leaves unchecked and keeps the page's values only when they all
// fit). The fields with a range were checked by the dialog before "Next >"
// acted.
bool ReadTypePage(bool tell) {
  SuiteSettingsRecord& s = SuiteSettings();
  int32_t members = s.NSuite;
  WDialogGetInteger(kMembers, members);
  float offset = s.Offset, angle = s.TxRxAngle;
  if (members < 1 || members > kMaxSuiteMembers) {
    if (tell)
      WDialogRefuseField(kMembers, Quoted(FieldText(kMembers)) + " is out of range (allowed: from 1 to " +
                                     std::to_string(kMaxSuiteMembers) + ")");
    return false;
  }
  if (!TakeReal(kOffsetField, offset, OffsetsAllowed(), tell, OffsetFits)) return false;
  int32_t component = s.IComponent, kind = s.ISuiteType;
  WDialogGetRadioButton(kComponentButtons[0], component);
  WDialogGetRadioButton(kKindButtons[0], kind);
  // An angle suite measures at its members' angles, which its own page
  // judges; the angle typed here is still computed with.
  const bool measured = kind != 5;
  const std::string allowed =
      measured ? AnglesAllowed(component) : "an angle whose sine is not 0 for the HZ component and this display";
  if (!TakeReal(kAngleField, angle, allowed, tell, [&](float v) { return AngleFits(v, component, measured); }))
    return false;
  WEventOptionSet(EventFieldChange, 0);
  StorePosition();
  s.NSuite = members;
  WDialogGetRadioButton(kKindButtons[0], s.ISuiteType);
  WDialogGetRadioButton(kComponentButtons[0], s.IComponent);
  WDIALOGGETCHECKBOXL(kSubtractField, s.LDifference);
  s.LPercent = s.IWaveform == 3 && s.LDifference;
  const char* waveform = s.IWaveform == 3 ? "IMPULSE         " : s.IWaveform == 2 ? "STEP ON         " : "STEP OFF        ";
  SuiteBaseModel().Primary.Data.Waveform = waveform;
  SuiteSecondModel().Primary.Data.Waveform = waveform;
  WDialogGetReal(kTxLengthField, s.TxLength);
  WDialogGetReal(kTxAmpsField, s.TxAmps);
  WDialogGetReal(kRxLengthField, s.RxLength);
  WDialogGetReal(kRxAreaField, s.RxArea);
  s.Offset = offset;
  s.TxRxAngle = angle;
  return true;
}

// The grid's current row when it is a member's row, else 0 after the
// message.
int32_t MemberRow() {
  const int32_t r = WGridInfoItem(kValueGrid, 5);
  if (r < 1 || r > SuiteSettings().NSuite) {
    WINMSG("Grid row invalid");
    return 0;
  }
  return r;
}

void ReadValues(std::vector<float>& values) {
  values.assign(static_cast<size_t>(SuiteSettings().NSuite), 0.0f);
  QJGRIDGETREAL(kValueGrid, 2, values, static_cast<int32_t>(values.size()));
}

void PutValues(const std::vector<float>& values) {
  QJGRIDPUTREAL(kValueGrid, 2, values, static_cast<int32_t>(values.size()));
}

// What a member value of the kind may be on "Next >". Resistivities are
// positive, offsets too and no farther than the computation holds,
// thicknesses may be 0, an angle is one the component can be computed at,
// a fade runs from 0 to 100 per cent.
bool MemberValueFits(int32_t kind, int32_t kindConstant, float v) {
  const SuiteSettingsRecord& s = SuiteSettings();
  if (!std::isfinite(v)) return false;
  if (kind == 4) return OffsetFits(v);
  if (kind == 1 || kind == 3 || kind == kindConstant) return v > 0.0f;
  if (kind == 2) return v >= 0.0f;
  if (kind == 5) return v >= 0.0f && AngleFits(v, s.IComponent);
  return v >= 0.0f && v <= 100.0f;
}

// The depths of the boundaries above and below the one a kind-3 suite
// varies: the values of the base model the varied depth lies between.
struct DepthBounds {
  float Above = 0.0f;   // 0: the varied layer is the first
  bool HasBelow = false;
  float Below = 0.0f;
};

DepthBounds VariedDepthBounds() {
  const SuiteSettingsRecord& s = SuiteSettings();
  const Model1D& m = SuiteBaseModel().Primary.Model;
  const int32_t nl = m.NLayers, p0 = nl * m.ValuesPerLayer, layer = s.ILayer;
  std::vector<float> depth(static_cast<size_t>(std::max(nl - 1, 0)) + 1, 0.0f);
  for (int32_t j = 1; j <= nl - 1 && p0 + j <= m.Value.Size(); ++j)
    depth[static_cast<size_t>(j)] = m.DepthFlag ? m.Value(p0 + j) : depth[static_cast<size_t>(j - 1)] + m.Value(p0 + j);
  DepthBounds b;
  if (layer >= 2 && layer - 1 <= nl - 1) b.Above = depth[static_cast<size_t>(layer - 1)];
  b.HasBelow = layer >= 0 && layer + 1 <= nl - 1;
  if (b.HasBelow) b.Below = depth[static_cast<size_t>(layer + 1)];
  return b;
}

// The member values of the kind, in words.
std::string MemberValuesAllowed(int32_t kind, int32_t kindConstant) {
  const int32_t component = SuiteSettings().IComponent;
  if (kind == 3) {
    // A boundary may meet its neighbour (a layer of thickness 0), not pass it.
    const DepthBounds b = VariedDepthBounds();
    const bool fromAbove = SuiteSettings().ILayer > 1 && b.Above > 0.0f;
    const std::string below = b.HasBelow ? ShortestText(b.Below) : std::string();
    if (fromAbove)
      return b.HasBelow ? "from " + ShortestText(b.Above) + " to " + below + " m, the depths of the boundaries around it"
                        : ShortestText(b.Above) + " m or more, the depth of the boundary above it";
    return b.HasBelow ? "greater than 0, up to " + below + " m, the depth of the boundary below it" : "greater than 0";
  }
  if (kind == 4) return OffsetsAllowed();
  if (kind == 1 || kind == kindConstant) return "greater than 0";
  if (kind == 2) return "0 or more";
  if (kind == 5) {
    if (component == 3) return "an angle of 0 or more whose sine is not 0: the HZ component is 0 there";
    if (component == 2) return "an angle of 0 or more whose sine and cosine are not 0: the EY component is 0 there";
    return "0 or more";
  }
  return "from 0 to 100";
}

// The unit of the member values of the kind, shown under "Units:".
std::string MemberUnit(int32_t kind) {
  switch (kind) {
    case 1: return "ohm-m";
    case 2:
    case 3:
    case 4: return "m";
    case 5: return "degrees";
    case kFadeInKind: return "per cent";
    default: return {};
  }
}

// A stored value the page opens with as its member number instead: for
// the kinds below the fade one that is not above 0 (a new settings file
// holds zeros), for the fade one outside 0..100; one that is no finite
// number for every kind.
bool OpensAsMemberNumber(int32_t kind, float v) {
  if (!std::isfinite(v)) return true;
  if (kind == kFadeInKind) return v < 0.0f || v > 100.0f;
  return v <= 0.0f;
}

// The checks of "Next >": the first row that fails, with its message
// quoting the row's text as typed.
int32_t FirstBadRow(int32_t kindConstant, std::vector<float>& values, std::string& message) {
  const SuiteSettingsRecord& s = SuiteSettings();
  const int32_t n = s.NSuite;
  const int32_t kind = s.ISuiteType;
  const std::string allowed = " (allowed: " + MemberValuesAllowed(kind, kindConstant) + ")";
  for (int32_t i = 1; i <= n; ++i)
    if (WInfoGridCell(kValueGrid, 2, i, 1) < 1) {
      message = "Undefined cell, please re-enter: row " + std::to_string(i) + " is empty" + allowed;
      return i;
    }
  ReadValues(values);
  const DepthBounds b = kind == 3 ? VariedDepthBounds() : DepthBounds{};
  for (int32_t i = 1; i <= n; ++i) {
    const float v = values[static_cast<size_t>(i - 1)];
    const std::string holds = "row " + std::to_string(i) + " holds " + Quoted(WGridCellTyped(kValueGrid, 2, i));
    if (!MemberValueFits(kind, kindConstant, v)) {
      message = "Illegal Cell Value, please re-enter: " + holds + allowed;
      return i;
    }
    if (kind == 3 && s.ILayer > 1 && v < b.Above) {
      message = "Boundary encroaches on layer above, please re-enter: " + holds + allowed;
      return i;
    }
    if (kind == 3 && b.HasBelow && v > b.Below) {
      message = "Boundary encroaches on layer below, please re-enter: " + holds + allowed;
      return i;
    }
  }
  return 0;
}

// The time range of the abscissa page, read from its fields: false, with
// the message naming the field, its text as typed and the times allowed,
// when the computation cannot take it.
bool AbscissaFits(float first, float last, std::string& why, int32_t& blamed) {
  std::string engine;
  if (!FieldText(kStartField).empty() && !FieldText(kEndField).empty() && TimeRangeFits(first, last, engine))
    return true;
  const auto time = [](int32_t field) {
    const std::string t = FieldText(field);
    return t.empty() ? std::string() : " " + t + " s";
  };
  const std::string decades = std::to_string(kMaxDecades) + " decades";
  const std::string startWords = " (allowed: from 1e-30 s, less than the end time" + time(kEndField) +
                                 " and at most " + decades + " below it)";
  const std::string endWords = " (allowed: more than the start time" + time(kStartField) + ", at most " + decades +
                               " above it, up to 1e+30 s)";
  // The start is blamed unless it is a time that some end fits.
  const bool startAlone = !FieldText(kStartField).empty() && first >= 1.0e-30f && first < 1.0e30f;
  const int32_t field = startAlone ? kEndField : kStartField;
  blamed = field;
  const std::string text = FieldText(field);
  const std::string name = startAlone ? "Log spaced, ending at: " : "Time values, starting at: ";
  const std::string words = startAlone ? endWords : startWords;
  why = name + (text.empty() ? "no value entered" : Quoted(text) + " is out of range") + words;
  return false;
}

}  // namespace

void MODELSUITETYPE(int32_t& exit, bool& cancelled) {
  SuiteSettingsRecord& s = SuiteSettings();
  WDialogLoad(kTypePage);
  // Each field shows its value so that it reads back as held: a stored
  // length of 1e8 m is no "**********" that "Next >" refuses.
  WDialogPutRealReadable(kTxLengthField, s.TxLength);
  WDialogPutRealReadable(kTxAmpsField, s.TxAmps);
  WDialogPutRealReadable(kRxLengthField, s.RxLength);
  WDialogPutRealReadable(kRxAreaField, s.RxArea);
  WDialogPutRealReadable(kOffsetField, s.Offset);
  WDialogPutRealReadable(kAngleField, s.TxRxAngle);
  // The page has no field for the noise level, the waveform or the
  // percentage: those keep their values.
  if (s.IComponent != 1 && s.IComponent != 2) s.IComponent = 3;
  WDialogPutRadioButton(kComponentButtons[static_cast<size_t>(s.IComponent - 1)]);
  ComponentRule();
  WDialogPutRadioButton(s.ISuiteType >= 1 && s.ISuiteType <= 6 ? kKindButtons[static_cast<size_t>(s.ISuiteType - 1)]
                                                                : kKindButtons[0]);
  WDialogPutInteger(kMembers, s.NSuite);
  WDIALOGPUTCHECKBOXL(kSubtractField, s.LDifference);
  ComponentRule();
  SelectDisplay();
  ShowPage(3);
  WEventOptionSet(EventFieldChange, 1);
  WEventOptionSet(EventButton, 1);
  for (;;) {
    int32_t type = 0;
    EventRecord ev{};
    WEventNext(type, ev);
    if (type == EventFieldChange && ev[0] == kTypePage) {
      WDialogSelect(kTypePage);
      const int32_t field = ev[2];
      for (size_t j = 0; j < kComponentButtons.size(); ++j)
        if (field == kComponentButtons[j]) s.IComponent = static_cast<int32_t>(j) + 1;
      for (size_t j = 0; j < kDisplayButtons.size(); ++j)
        if (field == kDisplayButtons[j]) s.IDisplay = static_cast<int32_t>(j) + 1;
      ComponentRule();
      SelectDisplay();
    } else if (type == EventButton && ev[0] == kTypePage) {
      exit = ev[1];
      WDialogSelect(kTypePage);
      if (exit == kCancel) {
        cancelled = true;
        break;
      }
      if (exit == kBack) {
        if (!ReadTypePage(false)) StorePosition();
        cancelled = false;
        break;
      }
      if (exit == kNext && ReadTypePage(true)) {
        cancelled = false;
        break;
      }
    }
  }
  WDialogSelect(kTypePage);
  WDialogHide();
}

void MODELSUITEVARY(float start, float increment, float end, int32_t kindConstant, bool geometric, int32_t count,
                    int32_t& exit, bool& cancelled) {
  SuiteSettingsRecord& s = SuiteSettings();
  const int32_t n = std::clamp(s.NSuite, 1, kMaxSuiteMembers);
  WDialogLoad(kVariationPage);
  // Values the kind cannot use show as their member numbers.
  std::vector<int32_t> rows(static_cast<size_t>(n));
  for (int32_t i = 1; i <= n; ++i) {
    rows[static_cast<size_t>(i - 1)] = i;
    float& v = s.VParam[static_cast<size_t>(i - 1)];
    if (OpensAsMemberNumber(s.ISuiteType, v)) v = static_cast<float>(i);
  }
  WGridRows(kValueGrid, n);
  WGridPutInteger(kValueGrid, 1, rows, n);
  WGridPutReal(kValueGrid, 2, std::span<const float>(s.VParam.data(), static_cast<size_t>(n)), n);
  WGridSetCell(kValueGrid, 2, 1);
  WGridColumnAllowed(kValueGrid, 2, MemberValuesAllowed(s.ISuiteType, kindConstant));
  ComposeParameterCaption();
  WDialogPutString(kCaptionField, TrimTrailingBlanks(SuiteParameterCaption()));
  WDialogPutString(kUnitsField, MemberUnit(s.ISuiteType));
  ShowPage(3);
  StorePosition();
  WEventOptionSet(EventFieldChange, 1);
  WEventOptionSet(EventButton, 1);
  std::vector<float> values;
  for (;;) {
    int32_t type = 0;
    EventRecord ev{};
    WEventNext(type, ev);
    if (type != EventButton || ev[0] != kVariationPage) continue;
    exit = ev[1];
    WDialogSelect(kVariationPage);
    if (exit == kCancel) {
      cancelled = true;
      break;
    }
    if (exit == kAddTo || exit == kMultiplyBy) {
      cancelled = false;
      const int32_t r = MemberRow();
      if (r == 0) continue;
      const bool add = exit == kAddTo;
      float number = add ? 0.0f : 1.0f;
      bool numberCancelled = false;
      NUMINDLG(add ? "Please enter number to add:" : "Please enter number to multiply by:", number, numberCancelled);
      WDialogSelect(kVariationPage);
      if (numberCancelled) continue;
      ReadValues(values);
      for (int32_t i = r; i <= n; ++i) {
        float& v = values[static_cast<size_t>(i - 1)];
        if (v < 1.0e10f) v = add ? v + number : v * number;
      }
      PutValues(values);
    } else if (exit == kGenerate) {
      cancelled = false;
      const int32_t r = MemberRow();
      if (r == 0) continue;
      WDialogSelect(kVariationPage);
      ReadValues(values);
      // A geometric series needs two positive ends and two values.
      const bool ratio = geometric && start > 0.0f && end > 0.0f && count > 1;
      const float f = ratio ? std::exp(std::log(end / start) / static_cast<float>(count - 1)) : 1.0f;
      float v = start;
      for (int32_t i = r; i <= n && i - r < count; ++i) {
        values[static_cast<size_t>(i - 1)] = v;
        v = ratio ? v * f : v + increment;
      }
      PutValues(values);
    } else if (exit == kBack) {
      StorePosition();
      cancelled = false;
      break;
    } else if (exit == kNext) {
      StorePosition();
      std::string message;
      const int32_t bad = FirstBadRow(kindConstant, values, message);
      if (bad == 0) {
        std::copy(values.begin(), values.end(), s.VParam.begin());
        cancelled = false;
        break;
      }
      WINMSG(message);
      WDialogSelect(kVariationPage);
      WGridSetCell(kValueGrid, 2, bad);
      ComposeParameterCaption();
      WDialogPutString(kCaptionField, TrimTrailingBlanks(SuiteParameterCaption()));
      ShowPage(3);
    }
  }
  WDialogSelect(kVariationPage);
  WDialogHide();
}

void MODELSUITEABS(int32_t& exit, bool& cancelled) {
  SuiteSettingsRecord& s = SuiteSettings();
  const bool layered = SuiteBaseModel().Primary.Model.NLayers >= 2;
  WDialogLoad(kAbscissaPage);
  WDialogFieldState(kNormalisedTime, layered ? 1 : 0);
  if (!layered || s.IAbscissa != 2) {
    WDialogPutRadioButton(kRealTime);
    s.IAbscissa = 1;
  } else {
    WDialogPutRadioButton(kNormalisedTime);
  }
  WDialogPutRealReadable(kStartField, s.AbStart);
  WDialogPutRealReadable(kEndField, s.AbEnd);
  cancelled = true;
  // A refused time opens the page again with the focus in its field.
  int32_t refused = 0;
  for (;;) {
    WDialogShow(DisplaySettings().DialogX, DisplaySettings().DialogY, refused, 1);
    WDialogSelect(kAbscissaPage);
    StorePosition();
    exit = WDialogInfoItem(1);
    if (exit == kBack) {
      cancelled = false;
      break;
    }
    if (exit != kNext) break;  // Cancel, or a page that could not be shown
    float first = s.AbStart, last = s.AbEnd;
    WDialogGetReal(kStartField, first);
    WDialogGetReal(kEndField, last);
    std::string why;
    if (!AbscissaFits(first, last, why, refused)) {
      WINMSG(why);
      continue;
    }
    s.LogAbscissa = true;
    cancelled = false;
    s.AbStart = first;
    s.AbEnd = last;
    WDialogGetRadioButton(kRealTime, s.IAbscissa);
    break;
  }
  WDialogSelect(kAbscissaPage);
  WDialogHide();
}

void ABSCISSASTATES(int32_t mode, bool endFlag) {
  const int32_t state = mode == 1 ? 0 : 1;
  WDialogFieldState(1361, state);
  WDialogFieldState(1360, state);
  WDialogFieldState(1370, state);
  WDialogFieldState(1362, mode == 1 ? 0 : (endFlag ? 1 : 0));
}
