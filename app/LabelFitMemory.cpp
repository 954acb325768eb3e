/*
 * Keeps each label's memory in one map keyed by id, filled on demand by LabelMemoryFor; ids are
 * handed out counting up from 1.
 */
#include "app/LabelFitMemory.h"

#include <unordered_map>

namespace {

std::unordered_map<uint32_t, LabelMemory> gMemories;
uint32_t gLastId = 0;

}  // namespace

uint32_t NewLabelId() { return ++gLastId; }

// An id with no entry reads one shared empty memory, and no entry is added for it.
const LabelMemory& LabelMemoryOf(uint32_t id) {
  static const LabelMemory kNone{};
  const auto it = gMemories.find(id);
  return it == gMemories.end() ? kNone : it->second;
}

LabelMemory& LabelMemoryFor(uint32_t id) { return gMemories[id]; }

void ForgetLabelMemory(uint32_t id) { gMemories.erase(id); }

void ForgetLabelMemories() { gMemories.clear(); }

size_t LabelMemoriesKept() { return gMemories.size(); }
