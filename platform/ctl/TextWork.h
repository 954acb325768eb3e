// What the text controls (edit and rich edit) have done, counted, so that
// tests can bound the work a key or a click costs by something other than
// the clock: the character widths looked up while placing, measuring and
// drawing text, the lines laid out, and (in the rich edit) the bytes of
// text moved to make room for an edit and looked through for line ends.
#pragma once

#include <cstdint>

namespace plat {

struct TextWork {
  uint64_t widths = 0;   // character widths looked up
  uint64_t lines = 0;    // lines laid out (found where they break and how tall they are)
  uint64_t moved = 0;    // bytes of text moved or copied to a new buffer by an edit
  uint64_t scanned = 0;  // bytes looked through for a paragraph's start or end
};

TextWork& textWork();

}  // namespace plat
