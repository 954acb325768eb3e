#include "app/LabelFitMemory.h"

#include <unordered_map>

namespace {

std::unordered_map<uint32_t, LabelMemory> gMemories;
uint32_t gLastId = 0;

}  // namespace

FrameAxes AxesOf(const GraphFrame& f) {
  FrameAxes a;
  a.XLog = f.XLog;
  a.YLog = f.YLog;
  a.XDivisions = f.XDivisions;
  a.YDivisions = f.YDivisions;
  a.XExponentOrMinor = f.XExponentOrMinor;
  a.YExponentOrMinor = f.YExponentOrMinor;
  // (a logarithmic axis spans its decades from its first exponent; a
  // linear one its divisions from its start)
  if (!f.XLog) {
    a.XStart = f.XStart;
    a.XStep = f.XStep;
  }
  if (!f.YLog) {
    a.YStart = f.YStart;
    a.YStep = f.YStep;
  }
  return a;
}

uint32_t NewLabelId() { return ++gLastId; }

const LabelMemory& LabelMemoryOf(uint32_t id) {
  static const LabelMemory kNone{};
  const auto it = gMemories.find(id);
  return it == gMemories.end() ? kNone : it->second;
}

LabelMemory& LabelMemoryFor(uint32_t id) { return gMemories[id]; }

void ForgetLabelMemory(uint32_t id) { gMemories.erase(id); }

void ForgetLabelMemories() { gMemories.clear(); }

size_t LabelMemoriesKept() { return gMemories.size(); }
