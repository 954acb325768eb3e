// What maps a graph's user values to plot inches: two frames with the same
// scales draw a label alike.
#pragma once

#include "VOZUVar/GraphFrame.h"

struct GraphScales {
  bool XLog = false, YLog = false;
  float XDivLength = 0.0f, XScale = 0.0f, XOffset = 0.0f, YDivLength = 0.0f, YScale = 0.0f, YOffset = 0.0f;
  bool operator==(const GraphScales&) const = default;
};

inline GraphScales ScalesOf(const GraphFrame& f) {
  return {f.XLog, f.YLog, f.XDivLength, f.XScale, f.XOffset, f.YDivLength, f.YScale, f.YOffset};
}
