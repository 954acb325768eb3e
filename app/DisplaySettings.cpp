/*
 * Holds the one instance of each piece of display state, fills the axis caption table with its
 * 40-character defaults, and runs the label store. The store keeps three parallel arrays: labels,
 * their memories, and the id each memory was kept for (memoryOf_). A memory counts only while
 * memoryOf_ matches its slot's LabelId, so Add, Remove and Move must change all three arrays
 * together. The accessor functions hand out references to these globals, and ResetDisplaySettings
 * puts back their defaults.
 */
#include "app/DisplaySettings.h"

#include <algorithm>

namespace {

DisplaySettingsRecord gDisplay;
AxisCaptionTableRecord gCaptions;
LabelStoreRecord gLabels;
std::array<GraphFrame, 2> gCurveFrame{}, gModelFrame{}, gSavedCurveFrame{}, gSavedModelFrame{};
// (ids are never given twice in a run, also across a reset of the store)
uint32_t gLastLabelId = 0;

constexpr const char* kOtherCaptionTexts[kOtherCaptions] = {
    "Fade in Second Model",
    "Different Earth Models",
    "Angle Between Transmitter & OffsetVector",
    "Layer Thickness",
    "Layer Resistivity",
    "Offset",
    "ELAT Apparent Resistivity (Ohm-m)",
    "AT Apparent Rresistivity (Ohm-m)",
    "ELT Apparent Resistivity (Ohm-m)",
    "Early Time Apparent Resistivty (Ohm-m)",
    "Voltage",
    "HZ Field Component",
    "EY Field Component",
    "EX Field Component",
    "System Response",
    "Magnetic Field (nT)",
    "MaxMin Quadrature (%)",
    "MaxMin In-Phase (%)",
    "MaxMin In-Phase & Quadrature (%)",
    "VLF Ellipticity",
    "VLF Tilt Angle (deg)",
    "VLF Quadrature (%)",
    "VLF In-Phase (%)",
    "VLF In-Phase/Quadrature (%)",
    "Hjelt Depth (m)",
    "Apparent Conductivity (mS/m)",
    "Effective Penetration (m)",
    "Cumulative Resistance (Ohm-m^2)",
    "Cumulative Conductance (Siemens)",
};

}  // namespace

// Cuts first, then pads: "Depth (m)" (9 characters) gets 31 blanks, and a 45-character text keeps
// its first 40.
std::string Caption40(std::string_view text) {
  std::string c(text.substr(0, kCaptionLength));
  c.resize(kCaptionLength, ' ');
  return c;
}

AxisCaptionTableRecord::AxisCaptionTableRecord()
    : CLRES(Caption40("Apparent Resistivity (Ohm-m)")),
      CRVOLT(Caption40("Received Voltage (nV)")),
      CLEFLD(Caption40("Electric Field (nV/m)")),
      CTIMES(Caption40("Time (Sec)")),
      CLPCTD(Caption40("Percent Difference")),
      CLRESM(Caption40("Resistivity (Ohm-m)")),
      CLCOND(Caption40("Conductivity (mS/m)")),
      CLPFEM(Caption40("IP Effect")),
      CLDEPT(Caption40("Depth (m)")),
      CLSPACE(Caption40("Spacing (m)")),
      CLTIME(Caption40("Time (ms)")),
      CLPER(Caption40("Period (sec)")),
      CLFREQ(Caption40("Frequency (Hz)")),
      CLVOLT(Caption40("Received Voltage (nV/m^2)")),
      CLPHAS(Caption40("Phase (deg)")),
      CLINQD(Caption40("In-Phase & Quadrature (%)")),
      CLHITE(Caption40("Height (m)")),
      CLPFE(Caption40("IP Effect")),
      CLNSPC(Caption40("n-Spacing")),
      CLNORT(Caption40("Northing (m)")),
      CLEAST(Caption40("Easting (m)")),
      CLPDIS(Caption40("Profile Distance (m)")),
      CLELEV(Caption40("Elevation (m)")) {
  // Others[i] takes kOtherCaptionTexts[i], so the order of that list fixes each slot's caption.
  for (size_t i = 0; i < kOtherCaptions; ++i) Others[i] = Caption40(kOtherCaptionTexts[i]);
}

DisplaySettingsRecord& DisplaySettings() { return gDisplay; }
AxisCaptionTableRecord& AxisCaptionTable() { return gCaptions; }
LabelStoreRecord& LabelStore() { return gLabels; }
std::array<GraphFrame, 2>& CurveGraphFrame() { return gCurveFrame; }
std::array<GraphFrame, 2>& ModelGraphFrame() { return gModelFrame; }
std::array<GraphFrame, 2>& SavedCurveGraphFrame() { return gSavedCurveFrame; }
std::array<GraphFrame, 2>& SavedModelGraphFrame() { return gSavedModelFrame; }

void ResetDisplaySettings() {
  gDisplay = DisplaySettingsRecord{};
  gCaptions = AxisCaptionTableRecord{};
  gLabels = LabelStoreRecord{};
  gCurveFrame = gModelFrame = gSavedCurveFrame = gSavedModelFrame = std::array<GraphFrame, 2>{};
}

// ------------------------------------------------------------ user labels

LabelStoreRecord& LabelStoreRecord::operator=(const LabelStoreRecord& other) {
  // Written by hand because LabelCount is a reference to count_, which makes the implicit
  // assignment deleted. The copy constructor comes here too, so a copy's LabelCount refers to its
  // own count_.
  count_ = other.count_;
  Labels = other.Labels;
  memories_ = other.memories_;
  memoryOf_ = other.memoryOf_;
  return *this;
}

const LabelMemory& LabelStoreRecord::MemoryAt(int32_t i) const {
  static const LabelMemory kNone{};
  const size_t k = Index(i);
  // A slot whose memory was kept for another id reads as the shared empty memory and is left
  // unchanged.
  return memoryOf_[k] == Labels[k].LabelId ? memories_[k] : kNone;
}

LabelMemory& LabelStoreRecord::MemoryAt(int32_t i) {
  const size_t k = Index(i);
  // When a slot first changes hands, its stale memory is dropped and the slot is claimed for the
  // current label, so the caller never edits the memory of the label that was there before.
  if (memoryOf_[k] != Labels[k].LabelId) {
    memories_[k] = LabelMemory{};
    memoryOf_[k] = Labels[k].LabelId;
  }
  return memories_[k];
}

int32_t LabelStoreRecord::Add(const LabelRecord& label) {
  // When the store is full it returns 0 and changes nothing.
  if (LabelCount >= kMaxLabels) return 0;
  const size_t k = static_cast<size_t>(count_++);
  Labels[k] = label;
  // Any id in `label` is replaced. Because of the pre-increment the first id is 1, and
  // gLastLabelId is never lowered, so no id is given twice.
  Labels[k].LabelId = ++gLastLabelId;
  Labels[k].LabelText.resize(kLabelTextLength, ' ');
  memories_[k] = LabelMemory{};
  memoryOf_[k] = Labels[k].LabelId;
  return LabelCount;
}

void LabelStoreRecord::Remove(int32_t i) {
  if (i < 1 || i > LabelCount) return;
  // The removed label is first moved to the last slot. With 5 labels, removing slot 2 shifts slots
  // 3..5 down to 2..4, and the old slot 2 ends up in slot 5.
  Move(i, LabelCount);
  // Index takes count_ before it is decremented, which is the last used slot.
  const size_t last = Index(count_--);
  Labels[last] = LabelRecord{};
  memories_[last] = LabelMemory{};
  memoryOf_[last] = 0;
}

void LabelStoreRecord::Move(int32_t from, int32_t to) {
  if (from < 1 || from > LabelCount || to < 1 || to > LabelCount || from == to) return;
  // One rotation is applied to each array so that memories stay beside their labels. Moving from 2
  // to 4 turns slots 2,3,4 holding A,B,C into B,C,A.
  auto turn = [&](auto& slots) {
    auto at = [&](int32_t i) { return slots.begin() + (i - 1); };
    if (from < to) std::rotate(at(from), at(from) + 1, at(to) + 1);
    else std::rotate(at(to), at(from), at(from) + 1);
  };
  turn(Labels);
  turn(memories_);
  turn(memoryOf_);
}

void LabelStoreRecord::Clear() {
  while (LabelCount > 0) Remove(LabelCount);
}

// Searches slots 1..LabelCount in order for the id and returns the empty memory when no label has
// it.
const LabelMemory& LabelMemoryOf(uint32_t id) {
  static const LabelMemory kNone{};
  const LabelStoreRecord& s = LabelStore();
  for (int32_t i = 1; i <= s.LabelCount; ++i)
    if (s.Slot(i).LabelId == id) return s.MemoryAt(i);
  return kNone;
}

size_t LabelStoreRecord::MemoriesKept() const {
  size_t kept = 0;
  // Only slots below count_ are counted, each one whose memory belongs to its current label.
  for (size_t k = 0; k < static_cast<size_t>(count_); ++k) kept += memoryOf_[k] == Labels[k].LabelId;
  return kept;
}

size_t LabelMemoriesKept() { return LabelStore().MemoriesKept(); }
