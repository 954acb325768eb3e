#include "engine/CalcLotem.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <utility>

#include "VOZUVar/MessageBoxes.h"
#include "VOZUVar/NumericHelpers.h"
#include "VOZUVar/Strings.h"
#include "engine/AllTime.h"
#include "engine/FIELDS.h"
#include "engine/ForwardCommon.h"
#include "engine/HalfSpace.h"
#include "engine/SuiteSettings.h"
#include "engine/TRANSFOR.h"

namespace {

constexpr float kMissing = kMissingValue;
// Times are kept where a 32-bit real holds the frequency grid around them.
constexpr float kEarliestTime = 1.0e-30f;
constexpr float kLatestTime = 1.0e30f;

std::string Num(double v) { return ShortestText(static_cast<float>(v)); }

// A value as the record keeps it (a 32-bit real), judged after the cast: a
// finite double beyond the range of the record's reals, or one that would
// be kept as 0 or with few digits, is missing as a NaN is.
float Stored(double v) {
  const float f = static_cast<float>(v);
  const float size = std::fabs(f);
  if (!std::isfinite(f) || (v != 0.0 && !(size >= std::numeric_limits<float>::min()))) return kMissing;
  return f;
}

// Times the top layer is doubled, at most, until the frequency grid holds
// the thickened model's spectrum.
constexpr int32_t kThickenings = 8;

// Where the offset is far below the distance the field has diffused to in
// the model's least resistivity (the induction number u there small),
// dBz/dt and the step fields of Hz are linear in the offset, to a part of
// order u^2 (3.6e-4 at u = 3e-2 for a half-space), and the all-time value
// does not depend on it. Values the sums leave missing at such times (their
// wavenumbers, about 2u / r, near and below the Hankel filter's lowest) are
// taken from the same curve at a longer offset, where u is kLinearTarget
// at the latest of them: dBz/dt scaled by the ratio of the offsets, the
// all-time value as it is, at the times where u at the longer offset is at
// most kLinearUpTo; at most kLongerOffsets offsets, each a decade of time
// earlier. Only where u is below kLinearTarget / 3 at the curve's own,
// and where the basement's induction number at the longer offset is at
// least kLongerResolved: below it the longer offset's own late sums hold
// less. Measured against the same curves at 30 times the offset
// (tools/enginecheck/latesweep.py scale, 600 random models at 5 m to 3 km):
// without that bound 4 values filled so strayed from them by 1.2 to 2 %
// (dBz/dt of 0.155 / 744 / 3034 / 20080 ohm-m at 6.6 m by 1.0 % from the
// checker's; the all-time value of 0.36 / 0.20 / 37.6 / 13110 ohm-m at
// 17 m by 1.3 %, by turns), at 1e-4 the last (2.0 % from them) alone; at
// 3e-4 none, but 242 more values stay missing. Each longer offset serves
// about a decade of time (u goes as the square root of 1 / t): six reach
// from the latest missing time of a curve to times six decades earlier,
// where the late values at the shortest offsets that the basement's
// spectrum cannot hold (kLateReach) go missing from the latest time typed
// on; with three, the values filled before at earlier times were left out.
constexpr double kLinearTarget = 1.0e-2;
constexpr double kLinearUpTo = 3.0e-2;
constexpr double kLongerResolved = 1.0e-4;
constexpr int32_t kLongerOffsets = 6;

int32_t LowDecade(float first) {
  return TruncSaturated(std::log10(std::fabs(first) * 1.001f)) - 1;
}
int32_t HighDecade(float last) {
  return TruncSaturated(std::log10(std::fabs(last) * 0.999f)) + 1;
}

// The forward state as compute leaves it, run on the state as change left
// it; the state (and the all-time search) is put back after.
ForwardCommonRecord ComputedElsewhere(const auto& change, const auto& compute) {
  ForwardCommonRecord& fc = ForwardCommon();
  const ForwardCommonRecord own = fc;
  const AllTimeSearchRecord search = AllTimeSearch();
  change(fc);
  compute();
  ForwardCommonRecord there = fc;
  fc = own;
  AllTimeSearch() = search;
  PrepareKernelLayers();
  return there;
}

// Hz: fills values missing at times where the field is linear in the
// offset from the curve at longer offsets (see kLinearTarget); the curve of
// the forward state (dBz/dt and, with allTime, the all-time values) as
// CURVE and ALLTIME left it.
void FillFromLongerOffsets(bool allTime) {
  ForwardCommonRecord& fc = ForwardCommon();
  if (fc.ComponentF != 3 || fc.RhoF.size() < 2) return;
  const int32_t nt = std::clamp(fc.NTimes, 0, kMaxTimes);
  const double r = fc.OffsetF;
  const double least = *std::min_element(fc.RhoF.begin(), fc.RhoF.end());
  // A value the curve cannot hold only for the range of its reals is there.
  auto noRate = [&](size_t k) { return fc.Response[k] == kMissing && std::isnan(fc.OutOfRange[k]); };
  auto missing = [&](int32_t i) {
    const size_t k = static_cast<size_t>(i);
    return noRate(k) || (allTime && fc.AllTimeRho[k] == kMissing);
  };
  std::array<bool, kMaxTimes> tried{};
  for (int32_t pass = 0; pass < kLongerOffsets; ++pass) {
    int32_t latest = -1;
    for (int32_t i = nt - 1; i >= 0 && latest < 0; --i)
      if (!tried[static_cast<size_t>(i)] && missing(i) &&
          InductionNumber(least, r, fc.Times[static_cast<size_t>(i)]) <= kLinearTarget / 3.0)
        latest = i;
    if (latest < 0) return;
    const float longer =
        static_cast<float>(r * kLinearTarget / InductionNumber(least, r, fc.Times[static_cast<size_t>(latest)]));
    // The curve there, from the same state.
    bool computed = false;
    const ForwardCommonRecord there = ComputedElsewhere([&](ForwardCommonRecord& at) { at.OffsetF = longer; }, [&] {
      CurveSpectra spectra;
      computed = CURVE(fc.AbStartF, fc.AbEndF, allTime ? &spectra : nullptr);
      if (computed && allTime) ALLTIME(spectra);
    });
    if (!computed || there.NTimes != nt) return;
    const double scale = r / static_cast<double>(longer);
    for (int32_t i = 0; i < nt; ++i) {
      const size_t k = static_cast<size_t>(i);
      if (!missing(i) || !(InductionNumber(least, longer, fc.Times[k]) <= kLinearUpTo)) continue;
      if (!(InductionNumber(fc.RhoF.back(), longer, fc.Times[k]) >= kLongerResolved)) continue;
      tried[k] = true;
      if (noRate(k) && there.Response[k] != kMissing)
        fc.Response[k] = static_cast<float>(there.Response[k] * scale);
      if (allTime && fc.AllTimeRho[k] == kMissing) fc.AllTimeRho[k] = there.AllTimeRho[k];
    }
  }
}

// True where a flag is set at a time of the curve and at its neighbouring
// times (those the curve has).
bool HeldAround(const std::vector<uint8_t>& held, size_t i) {
  return held[i] && (i == 0 || held[i - 1]) && (i + 1 == held.size() || held[i + 1]);
}

}  // namespace

bool ForwardInputsFit(const SoundingRecord& record, std::string& why) {
  const Model1D& m = record.Model;
  const SuiteSettingsRecord& s = SuiteSettings();
  const int32_t nl = m.NLayers;
  const int32_t vpl = m.ValuesPerLayer;
  const RealArray& p = m.Value;

  if (nl < 1) {
    why = "Model has no layers";
    return false;
  }
  // The boundaries follow the per-layer values: without any the depth
  // check would index before the vector.
  if (vpl < 1) {
    why = "Model must have at least 1 value per layer: " + std::to_string(vpl);
    return false;
  }
  const int64_t needed = std::max<int64_t>(2LL * nl - 1, static_cast<int64_t>(vpl) * nl + nl - 1);
  if (!p.Allocated || p.Size() < needed) {
    why = "Model has " + std::to_string(p.Size()) + " parameter values; " + std::to_string(nl) +
          " layers need " + std::to_string(needed);
    return false;
  }
  if (m.DepthFlag && nl > 2) {
    const int32_t base = vpl * nl;
    for (int32_t k = 1; k <= nl - 2; ++k)
      if (!(p(base + k) <= p(base + k + 1))) {  // a layer of thickness 0 is a model like any other
        why = "Model specified as depth has negative thicknesses";
        return false;
      }
  }
  for (int32_t k = 1; k <= nl; ++k)
    if (!(p(k) > 0.0f) || !std::isfinite(p(k))) {
      why = "Resistivity must be greater than 0: layer " + std::to_string(k) + " has " + Num(p(k)) + " ohm-m";
      return false;
    }
  for (int32_t k = 1; k <= nl - 1; ++k) {
    const float h = (m.DepthFlag && k > 1) ? p(nl + k) - p(nl + k - 1) : p(nl + k);
    if (!(h >= 0.0f) || !std::isfinite(h)) {
      why = "Thickness must not be negative: layer " + std::to_string(k) + " has " + Num(h) + " m";
      return false;
    }
  }
  if (!(s.Offset > 0.0f) || !std::isfinite(s.Offset)) {
    why = "Offset must be greater than 0: " + Num(s.Offset) + " m";
    return false;
  }
  if (s.Offset > kFarthestOffset) {
    why = "Offset must lie between 0 and " + std::to_string(static_cast<int64_t>(kFarthestOffset)) +
          " m, where the computation holds: " + Num(s.Offset) + " m";
    return false;
  }
  if (!TimeRangeFits(s.AbStart, s.AbEnd, why)) return false;
  if (s.IComponent < 1 || s.IComponent > 3) {
    why = "Field component must be 1 (Ex), 2 (Ey) or 3 (Hz): " + std::to_string(s.IComponent);
    return false;
  }
  if (s.IDisplay < 1 || s.IDisplay > 6) {
    why = "Data display must be 1 to 6: " + std::to_string(s.IDisplay);
    return false;
  }
  if (s.IComponent == 3 && s.IDisplay == 3) {
    why = "The electric field display needs the component Ex or Ey";
    return false;
  }
  // The apparent resistivities are those of the vertical magnetic field.
  if (s.IComponent != 3 && s.IDisplay != 1 && s.IDisplay != 3) {
    why = "Apparent resistivity displays need the component Hz: display " + std::to_string(s.IDisplay) +
          " with " + (s.IComponent == 1 ? "Ex" : "Ey");
    return false;
  }
  if (std::isnan(s.TxRxAngle)) {
    why = "Angle must be a number";
    return false;
  }
  if (AngleSineDividesByZero(s.TxRxAngle, s.IComponent, s.IDisplay, nl)) {
    why = "Hz needs an angle whose sine is not 0: " + Num(s.TxRxAngle) + " degrees";
    return false;
  }
  return true;
}

bool AngleSineDividesByZero(float angleDegrees, int32_t component, int32_t display, int32_t layers) {
  if (component != 3) return false;
  double cosPhi = 0.0, sinPhi = 0.0;
  KernelCosSin(AngleRadians(angleDegrees), cosPhi, sinPhi);
  return sinPhi == 0.0 && (display != 1 || layers == 1);
}

bool TimeRangeFits(float first, float last, std::string& why) {
  if (!(first > 0.0f) || !std::isfinite(first)) {
    why = "Time range: the first time must be greater than 0: " + Num(first) + " s";
    return false;
  }
  if (!(last > first) || !std::isfinite(last)) {
    why = "Time range: the last time must be greater than the first: " + Num(first) + " s to " + Num(last) + " s";
    return false;
  }
  if (first < kEarliestTime || last > kLatestTime) {
    why = "Time range: times must lie between 1e-30 s and 1e+30 s: " + Num(first) + " s to " + Num(last) + " s";
    return false;
  }
  const int32_t decades = HighDecade(last) - LowDecade(first);
  if (decades > kMaxDecades) {
    why = "Time range too wide: " + Num(first) + " s to " + Num(last) + " s spans " + std::to_string(decades) +
          " decades; at most " + std::to_string(kMaxDecades) + " fit";
    return false;
  }
  return true;
}

int32_t NTIMES(float first, float last, int32_t& nlo, int32_t& nhi) {
  nlo = LowDecade(first);
  nhi = HighDecade(last);
  return SaturateToInt32(10LL * (static_cast<int64_t>(nhi) - nlo) + 2);
}

namespace {
// CURVE before the electric curves are made magnitudes: a thin top's carry
// interpolates the signed curve of the model without that top.
bool SignedCurve(float first, float last, CurveSpectra* keep) {
  ForwardCommonRecord& fc = ForwardCommon();
  std::string why;
  if (!TimeRangeFits(first, last, why)) return false;

  fc.R = fc.OffsetF;
  fc.SourceLengthF = 1.0f;
  KernelCosSin(fc.AngleRad, fc.CosPhi, fc.SinPhi);
  fc.KernelLayers = fc.NLayersF;
  PrepareKernelLayers();

  int32_t nlo = 0, nhi = 0;
  const int32_t nt = std::clamp(NTIMES(first, last, nlo, nhi), 1, kMaxTimes);
  const float t0 = static_cast<float>(std::pow(10.0, nlo));
  for (int32_t i = 0; i < nt; ++i) fc.Times[static_cast<size_t>(i)] = CurveTime(t0, i);
  fc.NTimes = nt;

  const std::span<const float> times(fc.Times.data(), static_cast<size_t>(nt));
  const std::span<float> response(fc.Response.data(), static_cast<size_t>(nt));
  const std::span<double> outside(fc.OutOfRange.data(), static_cast<size_t>(nt));
  std::fill(fc.OutOfRange.begin(), fc.OutOfRange.end(), std::numeric_limits<double>::quiet_NaN());
  const bool stepFields = keep != nullptr;
  CurveSpectra spectra;
  spectra.Model = SampleSpectrum(fc.ComponentF, times.front(), times.back(), stepFields);
  spectra.Model.UnsettledHeld = true;
  std::vector<double> termSizes(times.size());
  TransientCurve(spectra.Model, times, response, outside, termSizes);
  CheckElectricRemainders(spectra.Model, times, termSizes, response, outside);
  ElectricLessBasement(spectra.Model, times, termSizes, response, outside);

  const FieldsRecord& f = FieldsState();
  if (f.InvRho.size() >= 2) {
    const double resolvedFrom = (fc.ComponentF == 3 ? kResolvedTopHz : kResolvedTopElectric) * fc.R / f.Hankel->Base.back();
    const double h1 = f.Thick[0];
    if (h1 < resolvedFrom || !spectra.Model.Complete) {
      // The model's own layers; the top is thickened until the frequency
      // grid holds the spectrum of the model so changed.
      std::vector<double> rho(f.InvRho.size()), thick = f.Thick;
      for (size_t j = 0; j < rho.size(); ++j) rho[j] = 1.0 / f.InvRho[j];
      const double rhoTop = rho[0];
      // A top more conductive than the layer below acts by its
      // conductance: it is thickened at that conductance (its resistivity
      // grown with its thickness), to hStar and twice hStar, and the curve
      // is carried linearly back to its own thickness. A more resistive top
      // is thickened as it is, and the curve interpolated between the
      // model without it and with it thickened.
      bool conductive = rhoTop < rho[1];
      std::vector<float> without(static_cast<size_t>(nt)), thickened(static_cast<size_t>(nt));
      auto sampleTop = [&](double h, double rhoThere) {
        thick[0] = h;
        rho[0] = rhoThere;
        SetKernelLayers(rho, thick);
        return SampleSpectrum(fc.ComponentF, times.front(), times.back(), stepFields);
      };
      auto sampleWithTop = [&](double h) { return sampleTop(h, conductive ? rhoTop * h / h1 : rhoTop); };
      auto curveOf = [&](LaggedSpectrum spectrum) {
        std::vector<float> curve(times.size(), kMissingValue);
        TransientCurve(spectrum, times, curve);
        return curve;
      };
      double hStar = 0.0;
      CurveSpectra thin;
      double modelAt = 0.0;
      auto thicken = [&] {
        hStar = std::max(resolvedFrom, 2.0 * h1);
        for (int32_t attempt = 0; attempt < kThickenings; ++attempt) {
          const bool last = attempt + 1 == kThickenings;
          thin.Thickened = sampleWithTop(conductive ? 2.0 * hStar : hStar);
          if (!thin.Thickened.Complete) {
            if (!last) hStar *= 2.0;
            continue;
          }
          if (!conductive) break;
          // A conductive top is carried from two thicknesses, and the thinner
          // one's spectrum may still be changing at the lattice's top where
          // the thicker one's has settled: then the thicker one is the
          // thinner of the next pair.
          if (modelAt != hStar) {
            thin.Model = sampleWithTop(hStar);
            modelAt = hStar;
          }
          if (thin.Model.Complete || last) break;
          hStar *= 2.0;
          thin.Model = std::move(thin.Thickened);
          modelAt = hStar;
        }
      };
      thicken();
      // Thickened at its conductance a top's resistance rho h grows as h^2:
      // where no pair of such thickenings settles within the lattice (0.53
      // mm of 505.1 over 2715 ohm-m at 889.6 m, 2.2e6 ohm-m at 2.3 m), the
      // top is thickened as it is, which grows its conductance and its
      // resistance alike, and carried as a resistive top is.
      if (conductive && !(thin.Thickened.Complete && modelAt == hStar && thin.Model.Complete)) {
        conductive = false;
        thicken();
      }
      TransientCurve(thin.Thickened, times, thickened);
      if (conductive) {
        if (modelAt != hStar) thin.Model = sampleWithTop(hStar);
        thin.Part = (h1 - hStar) / hStar;
      } else {
        SetKernelLayers(std::span<const double>(rho).subspan(1), std::span<const double>(thick).subspan(1));
        thin.Model = SampleSpectrum(fc.ComponentF, times.front(), times.back(), stepFields);
        // Without its top the model is one of its own: where the layer then
        // on top is resolved, its spectrum gives its values as the model's
        // own does. One thin top under
        // another is not (1.9 mm of 0.5907 ohm-m under 3.3 mm at 3290 m drew
        // 1.9 % low at 0.5 s so): the electric curve of the model without
        // the top is then the one CURVE computes for it, thin top and all.
        thin.Model.UnsettledHeld = thick.size() < 2 || thick[1] >= resolvedFrom;
        thin.Part = h1 / hStar;
      }
      TransientCurve(thin.Model, times, without);
      if (!conductive && !thin.Model.UnsettledHeld && fc.ComponentF != 3) {
        bool computed = false;
        const ForwardCommonRecord there = ComputedElsewhere(
            [](ForwardCommonRecord& at) {
              at.NLayersF -= 1;
              at.RhoF.erase(at.RhoF.begin());
              at.ThickF.erase(at.ThickF.begin());
            },
            [&] { computed = SignedCurve(first, last, nullptr); });
        if (computed && there.NTimes == nt) std::copy_n(there.Response.begin(), nt, without.begin());
      }
      thin.Thin = true;
      const std::vector<float> direct(response.begin(), response.end());
      // Where the two curves cross, the carry's change is small at one time
      // alone, whatever the value does: a carried value is kept where the
      // carry nearly holds at the neighbouring times too (near).
      std::vector<uint8_t> near(times.size());
      for (size_t i = 0; i < times.size(); ++i) {
        response[i] = ThinTopValue(without[i], thickened[i], thin.Part);
        outside[i] = std::numeric_limits<double>::quiet_NaN();
        near[i] = ThinTopChangeWithin(without[i], thickened[i], kThinTopNear);
      }
      if (!conductive) {
        // Where the thickened top changes the value by more than the
        // interpolation takes on trust, a top twice as thick tells how far
        // the value bends in the thickness over that range.
        std::vector<size_t> bent;
        for (size_t i = 0; i < times.size(); ++i)
          if (response[i] == kMissingValue && without[i] != kMissingValue && thickened[i] != kMissingValue)
            bent.push_back(i);
        if (!bent.empty()) {
          const std::vector<float> twiceCurve = curveOf(sampleWithTop(2.0 * hStar));
          for (size_t i : bent) {
            response[i] = ThinTopCarried(without[i], thickened[i], twiceCurve[i], thin.Part);
            if (response[i] != kMissingValue) near[i] = 1;
          }
        }
      }
      // A value carried at one time alone, where the carry holds at
      // neither neighbouring time, is where the curves without and with the
      // thickened top cross: 9.3 cm of 683.4 over 188.6 ohm-m at 9712 m,
      // 50 us, 13 % high between two such curves that both miss the
      // model's value.
      std::vector<uint8_t> carried(times.size());
      for (size_t i = 0; i < times.size(); ++i) carried[i] = response[i] != kMissingValue;
      for (size_t i = 0; i < times.size(); ++i)
        if (carried[i] && (i == 0 || !carried[i - 1]) && (i + 1 == times.size() || !carried[i + 1]))
          response[i] = kMissingValue;
      for (size_t i = 0; i < times.size(); ++i)
        if (response[i] != kMissingValue && !HeldAround(near, i)) response[i] = kMissingValue;
      PrepareKernelLayers();
      if (fc.ComponentF != 3) {
        // Where the carry is not taken on trust, the model's own electric
        // field is where the other Hankel filter gives it alike (neither
        // filter's reach decided it) or where the carry meets it (the two
        // fail in different ways); where the carry departs from it by more
        // than kThinTopDeparts, where the other filter gives it alike. The
        // other filter's sums are taken at every frequency: the far-field
        // expansion, where the model's own spectrum took it, would be the
        // same in both. Two curves that are both off cross somewhere: each
        // meeting must hold at the neighbouring times too.
        auto departs = [&](size_t i) {
          return response[i] != kMissingValue &&
                 std::fabs(static_cast<double>(response[i]) - direct[i]) > kThinTopDeparts * std::fabs(direct[i]);
        };
        // The model's own curve through the other Hankel filter, with the
        // far-field expansion from r |k| = onset on.
        auto otherFilterCurve = [&](double onset) {
          LaggedSpectrum other = SampleSpectrumWith(OtherHankelFilter(), onset, fc.ComponentF, times.front(),
                                                    times.back(), stepFields);
          other.UnsettledHeld = true;
          return curveOf(std::move(other));
        };
        std::vector<float> again(static_cast<size_t>(nt), kMissingValue);
        bool wanted = false;
        for (size_t i = 0; i < times.size(); ++i)
          wanted = wanted || (direct[i] != kMissingValue && (response[i] == kMissingValue || departs(i)));
        if (wanted) again = otherFilterCurve(std::numeric_limits<double>::infinity());
        auto meets = [&](double v, size_t i) {
          return direct[i] != kMissingValue && std::fabs(v - direct[i]) <= kThinTopAgree * std::fabs(direct[i]);
        };
        std::vector<uint8_t> otherMet(times.size()), met(times.size());
        for (size_t i = 0; i < times.size(); ++i) {
          otherMet[i] = again[i] != kMissingValue && meets(again[i], i);
          met[i] = otherMet[i] || meets(ThinTopLine(without[i], thickened[i], thin.Part), i);
        }
        for (size_t i = 0; i < times.size(); ++i)
          if ((response[i] == kMissingValue && HeldAround(met, i)) || (departs(i) && HeldAround(otherMet, i)))
            response[i] = direct[i];
        // A value still missing takes one where the flags hold at its time
        // and the neighbouring ones.
        auto fillWhere = [&](const std::vector<uint8_t>& flags, const auto& values) {
          for (size_t i = 0; i < times.size(); ++i)
            if (response[i] == kMissingValue && HeldAround(flags, i)) response[i] = static_cast<float>(values[i]);
        };
        // Where it is still missing, the model's own value where the other
        // filter with the far-field expansion gives it alike, at the time
        // and its neighbours: far from the source at early times the
        // expansion (which sees a top of any thickness exactly) decides the
        // value, and the two filters' sums of the rest do not move it.
        bool left = false;
        for (size_t i = 0; i < times.size(); ++i) left = left || (response[i] == kMissingValue && direct[i] != kMissingValue);
        if (left) {
          const std::vector<float> sums = otherFilterCurve(FieldsState().FarFieldKr);
          std::vector<uint8_t> farMet(times.size());
          for (size_t i = 0; i < times.size(); ++i) farMet[i] = sums[i] != kMissingValue && meets(sums[i], i);
          fillWhere(farMet, direct);
        }
        // A top this thin acts on the electric field by its resistance
        // rho1 h1 where it is resistive (in the transverse-magnetic mode; its
        // conductance is nothing) and by its conductance h1 / rho1 where it is
        // conductive (in the transverse-electric mode): where the value is
        // still missing, the top is thickened at that resistance or
        // conductance to hStar, 2 hStar and 4 hStar, and the line through the
        // first two carried back to h1 is taken where the line through the
        // other two meets it within kThinTopLinesAgree, at the time and at
        // the neighbouring ones.
        if (std::find(response.begin(), response.end(), kMissingValue) != response.end()) {
          auto atSheet = [&](double h) {
            return curveOf(sampleTop(h, conductive ? rhoTop * h / h1 : rhoTop * h1 / h));
          };
          const std::vector<float> a = atSheet(hStar), b = atSheet(2.0 * hStar), c = atSheet(4.0 * hStar);
          std::vector<double> line(times.size());
          std::vector<uint8_t> lines(times.size());
          for (size_t i = 0; i < times.size(); ++i) {
            line[i] = ThinTopLine(a[i], b[i], (h1 - hStar) / hStar);
            const double further = ThinTopLine(b[i], c[i], (h1 - 2.0 * hStar) / (2.0 * hStar));
            lines[i] = std::fabs(further - line[i]) <= kThinTopLinesAgree * std::fabs(line[i]);
          }
          fillWhere(lines, line);
          PrepareKernelLayers();
        }
      }
      if (fc.ComponentF == 3) {
        // Where the interpolation does not hold, the model's own value may:
        // see CurveSpectra.
        thin.Direct = std::move(spectra.Model);
        ThinTopDoubt(thin);
        std::vector<double> doubt(times.size());
        ThinTopDoubts(thin.Doubt, times, false, doubt);
        for (size_t i = 0; i < times.size(); ++i)
          if (response[i] == kMissingValue && direct[i] != kMissingValue &&
              doubt[i] <= kThinTopDoubt * std::fabs(direct[i]))
            response[i] = direct[i];
      }
      // Before anything below the top counts, the thickened or removed
      // top is not the model's: its own top layer's half-space holds.
      TopAloneValues(fc.ComponentF == 3 ? thin.Direct : spectra.Model, times, response, outside);
      spectra = std::move(thin);
    }
  }
  // Far from the source at early times the far-field expansion, taken back
  // from the Laplace domain, gives what the sums leave missing or hold to
  // few digits.
  FarFieldValues(times, response, outside, termSizes, spectra.Thin);
  if (fc.ComponentF == 3)
    LateHzCurve(spectra.Basement, times, stepFields, response, outside,
                spectra.Thin ? std::span<const double>{} : std::span<const double>(termSizes));
  if (keep != nullptr) *keep = std::move(spectra);
  return true;
}
}  // namespace

bool CURVE(float first, float last, CurveSpectra* keep) {
  if (!SignedCurve(first, last, keep)) return false;
  // The electric curves are magnitudes.
  ForwardCommonRecord& fc = ForwardCommon();
  if (fc.ComponentF != 3)
    for (int32_t i = 0; i < std::clamp(fc.NTimes, 0, kMaxTimes); ++i) {
      float& v = fc.Response[static_cast<size_t>(i)];
      if (v != kMissingValue) v = std::fabs(v);
      fc.OutOfRange[static_cast<size_t>(i)] = std::fabs(fc.OutOfRange[static_cast<size_t>(i)]);
    }
  return true;
}

void CALCLOTEM(SoundingRecord& record) {
  const int32_t ntRec = record.Data.NPoints;
  if (ntRec < 1) return;

  // Every input is checked before anything is computed or stored: a refusal
  // leaves the forward state and the record exactly as they were.
  std::string why;
  if (!ForwardInputsFit(record, why)) {
    WINMSG(why);
    return;
  }

  RealArray& syn = record.Synthetics;
  record.MeasureA = 1.0e10f;
  record.MeasureB = 1.0e10f;
  if (syn.Allocated && syn.Dim2 >= 1)
    for (int32_t i = 1; i <= std::min(ntRec, syn.Dim1); ++i) syn(i, 1) = kMissing;

  ForwardCommonRecord& fc = ForwardCommon();
  const SuiteSettingsRecord& s = SuiteSettings();
  const Model1D& m = record.Model;
  const int32_t nl = m.NLayers;
  const RealArray& p = m.Value;

  fc.RhoF.assign(static_cast<size_t>(nl), 0.0f);
  fc.ThickF.assign(static_cast<size_t>(nl), 0.0f);
  fc.ParamsF.assign(2 * static_cast<size_t>(nl), 0.0f);
  for (int32_t k = 1; k <= nl; ++k) fc.RhoF[static_cast<size_t>(k - 1)] = p(k);
  for (int32_t k = 1; k <= 2 * nl - 1; ++k) fc.ParamsF[static_cast<size_t>(k - 1)] = p(k);
  for (int32_t k = 1; k <= nl - 1; ++k)
    fc.ThickF[static_cast<size_t>(k - 1)] = (m.DepthFlag && k > 1) ? p(nl + k) - p(nl + k - 1) : p(nl + k);
  fc.NLayersF = nl;

  fc.AngleRad = AngleRadians(s.TxRxAngle);
  const float sinA = static_cast<float>(std::sin(fc.AngleRad));
  fc.ScaleCopy = record.Data.ScaleA;
  fc.ReceiverAreaF = s.RxArea;
  fc.SourceLengthF = s.TxLength;
  fc.AbStartF = s.AbStart;
  fc.AbEndF = s.AbEnd;
  fc.OffsetF = s.Offset;
  fc.ComponentF = s.IComponent;
  const bool allTime = s.IComponent == 3 && (s.IDisplay == 5 || s.IDisplay == 6);
  CurveSpectra spectrum;
  const bool computed = CURVE(fc.AbStartF, fc.AbEndF, allTime ? &spectrum : nullptr);
  auto releaseWork = [&fc] {
    fc.RhoF.clear();
    fc.ThickF.clear();
    fc.ParamsF.clear();
  };
  if (!computed) {
    releaseWork();
    record.Computed = false;
    return;
  }
  // The all-time values from the same spectra as the curve; then what the
  // sums leave missing where the field is linear in the offset.
  if (allTime) ALLTIME(spectrum);
  FillFromLongerOffsets(allTime);

  const int32_t nt = fc.NTimes;
  RealArray& data = record.Arrays->DataMatrix;
  if (ntRec <= 1) {
    syn.Release();
    data.Release();
    syn.Create(nt, record.Data.NCurves);
    data.Create(nt, 1);
    record.Data.NPoints = nt;
  } else if (ntRec < nt) {
    WINMSG("Increase in number of points in suite curve:");
  } else if (ntRec > nt) {
    for (int32_t i = nt + 1; i <= ntRec; ++i) {
      if (syn.Allocated && syn.Dim2 >= 1 && i <= syn.Dim1) syn(i, 1) = kMissing;
      if (data.Allocated && data.Dim2 >= 1 && i <= data.Dim1) data(i, 1) = kMissing;
    }
  }
  // Results go only into the rows and columns the record holds.
  const int32_t rows = syn.Allocated ? std::min(nt, syn.Dim1) : 0;
  const int32_t cols = syn.Allocated ? syn.Dim2 : 0;

  const bool hz = s.IComponent == 3;
  const double r = fc.OffsetF;
  double momentScale;
  if (!hz)
    momentScale = static_cast<double>(s.TxLength) * 1.0e9 * s.TxAmps * (s.IDisplay == 3 ? 1.0 : s.RxLength);
  else if (s.IDisplay == 1)
    momentScale = static_cast<double>(s.TxLength) * 1.65e9 * s.TxAmps * s.RxArea;
  else
    momentScale = r * r * r * r * ForwardCommonRecord::TwoPiF / 3.0 / sinA;
  const float scale = static_cast<float>(momentScale);
  // The curve's value at row i, NaN where none is computed. One that the
  // curve's 32-bit reals cannot hold is taken in double precision: the
  // displayed quantities made from it may well lie within their range (the
  // late-time apparent resistivity at the latest times is the basement's
  // where dBz/dt per unit moment is 1e-50).
  auto curveAt = [&fc](int32_t i) -> double {
    const float v = fc.Response[static_cast<size_t>(i - 1)];
    return v != kMissing ? static_cast<double>(v) : fc.OutOfRange[static_cast<size_t>(i - 1)];
  };

  if (hz && (s.IDisplay == 4 || s.IDisplay == 5 || s.IDisplay == 6) && cols >= 2) {
    const double r5 = r * r * r * r * r;
    for (int32_t i = 1; i <= rows; ++i) {
      const double v = curveAt(i);
      const double a = std::fabs(static_cast<double>(scale) * v);
      const double t = fc.Times[static_cast<size_t>(i - 1)];
      const double rho = 6.5192075e-12 * std::pow(r5 / (std::pow(t, 2.5) * a), 0.6666667);
      syn(i, 2) = std::isnan(v) ? kMissing : Stored(rho);
    }
  }
  if (cols >= 1)
    for (int32_t i = 1; i <= rows; ++i) {
      const double v = curveAt(i);
      syn(i, 1) = std::isnan(v) ? kMissing : Stored(v * scale);
    }

  const int32_t dataRows = (data.Allocated && data.Dim2 >= 1) ? std::min(nt, data.Dim1) : 0;
  const bool normalised = s.IAbscissa == 2 && nl >= 2;
  for (int32_t i = 1; i <= dataRows; ++i) {
    const float t = fc.Times[static_cast<size_t>(i - 1)];
    data(i, 1) = normalised ? Stored(500.0f * std::sqrt(fc.RhoF[0] * t) / fc.ThickF[0]) : t;
  }

  if (allTime) {
    for (int32_t i = 1; i <= rows; ++i) {
      const float rho = fc.AllTimeRho[static_cast<size_t>(i - 1)];
      if (cols >= 3) syn(i, 3) = Stored(rho);
      if (s.IDisplay == 5 && cols >= 1) syn(i, 1) = Stored(rho);
    }
    if (s.IDisplay == 5) record.Data.NCurves = 1;
  }

  releaseWork();
  record.Computed = true;
}
