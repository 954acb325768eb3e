// What the text controls (edit and rich edit) have done, counted, so that
// tests can bound the work a key or a click costs by something other than
// the clock: the character widths looked up while placing, measuring and
// drawing text, and the lines laid out.
#pragma once

#include <cstdint>

namespace plat {

struct TextWork {
  uint64_t widths = 0;   // character widths looked up
  uint64_t lines = 0;    // lines laid out (found where they break and how tall they are)
};

TextWork& textWork();

}  // namespace plat
