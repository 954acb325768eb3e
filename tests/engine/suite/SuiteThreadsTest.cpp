// The member loop on several threads: for every kind of suite, the results,
// the records, the ranges, the graphs and the labels are those of the
// members computed one after another, bit for bit; a cancel part way leaves
// the same suite; the hooks run on the calling thread in member order.
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <functional>
#include <thread>

#include "tests/engine/suite/SuiteFixture.h"

namespace suitetest {
namespace {

// Everything a run leaves that a later step reads, as bits.
struct RunState {
  int32_t outcome = -1;
  std::vector<uint32_t> words;
  std::vector<std::string> texts;
  bool operator==(const RunState&) const = default;
};

void Add(std::vector<uint32_t>& w, float v) { w.push_back(std::bit_cast<uint32_t>(v)); }
void Add(std::vector<uint32_t>& w, const std::vector<float>& v) {
  w.push_back(static_cast<uint32_t>(v.size()));
  for (float x : v) Add(w, x);
}
void Add(std::vector<uint32_t>& w, const RealArray& a) {
  w.insert(w.end(), {a.Allocated, static_cast<uint32_t>(a.Dim1), static_cast<uint32_t>(a.Dim2)});
  Add(w, a.Data);
}
void Add(std::vector<uint32_t>& w, const SoundingRecord& r) {
  Add(w, r.MeasureA);
  Add(w, r.MeasureB);
  w.insert(w.end(), {r.Computed, static_cast<uint32_t>(r.Data.NPoints), static_cast<uint32_t>(r.Data.NCurves),
                     r.Model.DepthFlag});
  Add(w, r.Model.Value);
  Add(w, r.Synthetics);
  Add(w, r.Arrays->DataMatrix);
}
void Add(std::vector<uint32_t>& w, const GraphFrame& f) {
  // The scales and counts: every field before the flags is 4 bytes wide.
  std::vector<uint32_t> fields(offsetof(GraphFrame, XLog) / sizeof(uint32_t));
  std::memcpy(fields.data(), &f, fields.size() * sizeof(uint32_t));
  w.insert(w.end(), fields.begin(), fields.end());
  w.insert(w.end(), {f.XLog, f.YLog});
}

RunState Capture(int32_t outcome) {
  RunState st;
  st.outcome = outcome;
  std::vector<uint32_t>& w = st.words;
  const SuiteResultsRecord& r = SuiteResults();
  const SuiteSnapshotRecord& p = r.Snapshot;
  w.insert(w.end(), {static_cast<uint32_t>(r.SuiteNT), static_cast<uint32_t>(r.SuiteNC), r.NoiseOn,
                     static_cast<uint32_t>(r.LabelCorner), p.Valid, static_cast<uint32_t>(p.NSuite),
                     static_cast<uint32_t>(p.Computed)});
  Add(w, r.SuiteCurves);
  Add(w, r.NoiseCurve);
  for (float v : {r.SuiteYMin, r.SuiteYMax, r.ModelDepthMin, r.ModelDepthMax, r.ModelElevMin, r.ModelElevMax})
    Add(w, v);
  for (size_t i = 0; i < 4; ++i) {
    Add(w, r.ModelRhoMin[i]);
    Add(w, r.ModelRhoMax[i]);
  }
  Add(w, p.Times);
  Add(w, p.VParam);
  Add(w, p.BaseModel.Value);
  Add(w, p.SecondModel.Value);
  Add(w, SuiteBaseModel().Primary);
  Add(w, SuiteSecondModel().Primary);
  Add(w, SuiteSettings().Offset);
  Add(w, SuiteSettings().TxRxAngle);
  Add(w, CurveGraphFrame()[0]);
  Add(w, ModelGraphFrame()[0]);
  const LabelStoreRecord& labels = LabelStore();
  w.push_back(static_cast<uint32_t>(labels.LabelCount));
  for (int32_t i = 1; i <= labels.LabelCount; ++i) {
    const LabelRecord& l = labels.Slot(i);
    w.insert(w.end(), {static_cast<uint32_t>(l.LabelColour), static_cast<uint32_t>(l.LabelMember)});
    for (float v : {l.LabelX, l.LabelY, l.LabelSizeX, l.LabelSizeY}) Add(w, v);
    st.texts.push_back(l.LabelText);
  }
  st.texts.insert(st.texts.end(), ShownMessages().begin(), ShownMessages().end());
  return st;
}

// One suite definition, set up afresh before each run.
struct Definition {
  const char* what;
  int32_t component, display, kind, layer, members;
  bool difference = false, percent = false;
  float noise = 0.0f;
  // Layers of 10 and 20 m in the base model (else 100 and 200 m), the
  // offset and the times typed.
  bool thin = false;
  float offset = 1000.0f, first = 1.0e-3f, last = 10.0f;
};

void SetUpSuite(const Definition& d) {
  ResetSuiteState();
  SetWinMsgHook(CaptureMessage);
  if (d.thin)
    SetBase({100.0f, 10.0f, 1000.0f}, {10.0f, 20.0f});
  else
    SetBase({100.0f, 10.0f, 1000.0f}, {100.0f, 200.0f});
  SetSecond({50.0f, 30.0f, 500.0f}, {150.0f, 100.0f});
  std::vector<float> values;
  for (int32_t k = 0; k < d.members; ++k) {
    const float x = static_cast<float>(k) / static_cast<float>(d.members);
    switch (d.kind) {
      case 1: values.push_back(std::pow(10.0f, 3.0f * x)); break;  // 1 to 1000 ohm-m
      case 2: values.push_back(20.0f + 500.0f * x); break;
      case 3: values.push_back(150.0f + 300.0f * x); break;
      case 4: values.push_back(200.0f + 4000.0f * x); break;
      case 5: values.push_back(10.0f + 160.0f * x); break;
      default: values.push_back(100.0f * x); break;
    }
  }
  Define(d.component, d.display, d.kind, d.layer, values);
  SuiteSettingsRecord& s = SuiteSettings();
  s.TxRxAngle = 60.0f;
  s.Offset = d.offset;
  s.AbStart = d.first;
  s.AbEnd = d.last;
  s.LDifference = d.difference;
  s.LPercent = d.percent;
  s.VNoise = d.noise;
}

RunState RunSuite(const Definition& d, int32_t threads, const SuiteProgressHooks& hooks = {}) {
  SetUpSuite(d);
  SetSuiteThreads(threads);
  const int32_t outcome = ComputeSuite(hooks);
  return Capture(outcome);
}

const Definition kDefinitions[] = {
    {"resistivity, Hz with all three curves", 3, 6, 1, 2, 40},
    {"thickness, Hz early and late, noise", 3, 4, 2, 1, 30, false, false, 1.0e-3f},
    {"depth of a boundary, Ex voltage", 1, 1, 3, 1, 30},
    {"offset, Hz all-time, second model subtracted", 3, 5, 4, 1, 30, true},
    {"angle, Ey field in percent of the second model", 2, 3, 5, 1, 30, true, true},
    {"fade in percent, Hz with all three curves, subtracted", 3, 6, kFadeInKind, 1, 25, true},
    {"depth of the lower boundary, Hz early-time, in percent", 3, 2, 3, 2, 20, true, true},
    // late times over the basement's half-space (a second spectrum)
    {"resistivity of the top at 20 m up to 1000 s, Hz with all three curves", 3, 6, 1, 1, 20, false, false, 0.0f,
     true, 20.0f, 1.0e-3f, 1000.0f},
};

TEST_F(SuiteTest, ThreadedMembersEqualOneThreadsBitForBit) {
  for (const Definition& d : kDefinitions) {
    SCOPED_TRACE(d.what);
    const RunState serial = RunSuite(d, 1);
    ASSERT_EQ(serial.outcome, kSuiteComputed);
    for (int32_t threads : {2, 3, 4}) {
      SCOPED_TRACE(threads);
      const RunState threaded = RunSuite(d, threads);
      EXPECT_TRUE(threaded == serial);
    }
  }
}

// What the hooks saw: member and thread, in call order.
struct HookCall {
  char hook;
  int32_t k;
  std::thread::id thread;
  bool operator==(const HookCall&) const = default;
};
std::vector<HookCall> gCalls;
int32_t gCancelAt = 0;

SuiteProgressHooks RecordingHooks() {
  SuiteProgressHooks h;
  h.MemberStart = [](int32_t k) { gCalls.push_back({'s', k, std::this_thread::get_id()}); };
  h.MemberDone = [](int32_t k) {
    gCalls.push_back({'d', k, std::this_thread::get_id()});
    return k == gCancelAt;
  };
  return h;
}

TEST_F(SuiteTest, CancelPartWayOnThreadsLeavesTheSuiteOneThreadLeaves) {
  const Definition d{"offset, Hz all three curves, subtracted", 3, 6, 4, 1, 100, true};
  gCancelAt = 37;
  gCalls.clear();
  const RunState serial = RunSuite(d, 1, RecordingHooks());
  const std::vector<HookCall> serialCalls = gCalls;
  gCalls.clear();
  const RunState threaded = RunSuite(d, 4, RecordingHooks());
  // The calling thread's forward state saw the first member only: the
  // others were computed on the workers.
  EXPECT_EQ(ForwardCommon().OffsetF, SuiteSettings().VParam[0]);

  ASSERT_EQ(threaded.outcome, kSuiteCancelled);
  EXPECT_TRUE(threaded == serial);
  EXPECT_EQ(gCalls, serialCalls);
  // Start and done of members 1..37 in order, all on this thread.
  ASSERT_EQ(gCalls.size(), 74u);
  for (int32_t k = 1; k <= 37; ++k) {
    EXPECT_EQ(gCalls[static_cast<size_t>(2 * k - 2)], (HookCall{'s', k, std::this_thread::get_id()}));
    EXPECT_EQ(gCalls[static_cast<size_t>(2 * k - 1)], (HookCall{'d', k, std::this_thread::get_id()}));
  }
  // Members 1..37 stored whole, the rest missing.
  EXPECT_EQ(R().Snapshot.Computed, 37);
  for (int32_t k = 1; k <= 100; ++k)
    for (int32_t c = 1; c <= 3; ++c) {
      int32_t missing = 0;
      for (int32_t i = 1; i <= R().SuiteNT; ++i) missing += Curve(i, c, k) == kSuiteMissing;
      if (k > 37)
        EXPECT_EQ(missing, R().SuiteNT) << k;
      else
        EXPECT_LT(missing, R().SuiteNT) << k;
    }
  SetSuiteThreads(0);
}

}  // namespace
}  // namespace suitetest
