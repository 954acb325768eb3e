// Shared set-up of the engine tests: a clean forward state, a capture of the
// messages shown, and records holding a given layered model.
#pragma once

#include <cmath>
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "VOZUVar/MessageBoxes.h"
#include "engine/CalcLotem.h"
#include "engine/FIELDS.h"
#include "engine/ForwardCommon.h"
#include "engine/SoundingHandler.h"
#include "engine/SuiteSettings.h"
#include "engine/TRANSFOR.h"

inline std::vector<std::string>& ShownMessages() {
  static std::vector<std::string> messages;
  return messages;
}

inline void CaptureMessage(std::string_view /*caption*/, std::string_view text) {
  ShownMessages().emplace_back(text);
}

// Fills a record's model: resistivities, then thicknesses (or depths with
// depth set), and sizes it for npoints rows of ncurves curves.
inline void SetModel(SoundingRecord& rec, const std::vector<float>& rho, const std::vector<float>& bounds,
                     bool depth = false, int32_t npoints = 1, int32_t ncurves = 3) {
  SoundingRecord partner;
  rec.Data.NPoints = npoints;
  rec.Data.NCurves = ncurves;
  rec.Data.NDataCols = 1;
  rec.Model.NLayers = static_cast<int32_t>(rho.size());
  rec.Model.ValuesPerLayer = 1;
  rec.Model.NParams = static_cast<int32_t>(rho.size() + bounds.size());
  rec.Model.DepthFlag = depth;
  ALLOCSOUND(rec, partner);
  int32_t k = 1;
  for (float v : rho) rec.Model.Value(k++) = v;
  for (float v : bounds) rec.Model.Value(k++) = v;
}
inline void SetModel(SoundingRecord& rec, std::initializer_list<float> rho, std::initializer_list<float> bounds,
                     bool depth = false, int32_t npoints = 1, int32_t ncurves = 3) {
  SetModel(rec, std::vector<float>(rho), std::vector<float>(bounds), depth, npoints, ncurves);
}

// The arrangement: component (1 Ex, 2 Ey, 3 Hz), display, offset, angle
// and time range; unit source and receiver moments.
inline void SetArrangement(int32_t component, int32_t display, float offset, float angle, float first = 1.0e-4f,
                           float last = 1.0f) {
  SuiteSettingsRecord& s = SuiteSettings();
  s.IComponent = component;
  s.IDisplay = display;
  s.Offset = offset;
  s.TxRxAngle = angle;
  s.AbStart = first;
  s.AbEnd = last;
  s.TxLength = 1.0f;
  s.TxAmps = 1.0f;
  s.RxLength = 1.0f;
  s.RxArea = 1.0f;
}

// The index of time t on the last curve's grid (within the relative
// distance given), -1 where none is there.
inline int32_t CurveTimeIndex(double t, double within) {
  const ForwardCommonRecord& fc = ForwardCommon();
  int32_t at = -1;
  for (int32_t i = 0; i < fc.NTimes; ++i)
    if (std::fabs(fc.Times[static_cast<size_t>(i)] / t - 1.0) < within) at = i;
  return at;
}

// A value a curve must show at a time.
struct Expected {
  float time;
  double value;
};

// Computes a table row's curve (its model, component, display, offset,
// angle and time range) and checks each value it names: within the row's
// relative tolerance, or missing where the row allows it. column 0 is
// dBz/dt or E per unit moment, else the stored column. label names the row
// in a failure.
template <class Row>
void ExpectRowValues(const Row& c, const std::string& label) {
  SoundingRecord rec;
  SetModel(rec, c.rho, c.thick);
  SetArrangement(c.component, c.display, c.offset, c.angle, c.first, c.last);
  CALCLOTEM(rec);
  ASSERT_TRUE(rec.Computed) << label;
  const ForwardCommonRecord& fc = ForwardCommon();
  for (const Expected& e : c.values) {
    const int32_t at = CurveTimeIndex(e.time, 1.0e-5);
    ASSERT_GE(at, 0) << label << " " << e.time;
    const float v = c.column == 0 ? fc.Response[static_cast<size_t>(at)] : rec.Synthetics(at + 1, c.column);
    if (v == kMissingValue) {
      EXPECT_FALSE(c.mustDraw) << label << ": missing at " << e.time << " s, where the value is " << e.value;
      continue;
    }
    EXPECT_NEAR(v / e.value, 1.0, c.tolerance) << label << " at " << e.time << " s";
  }
}

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetForwardCommon();
    ResetFieldsState();
    ResetSuiteSettings();
    ResetSoundings();
    ShownMessages().clear();
    SetWinMsgHook(CaptureMessage);
  }
  void TearDown() override { SetWinMsgHook(nullptr); }
};
