// A drawing surface: 32-bit pixels (0x00RRGGBB), row by row, top row first.
// Every window, memory bitmap and printer page draws into one of these.
#pragma once

#include <cstdint>
#include <vector>

namespace plat {

struct Surface {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;  // width * height, index y * width + x

  // The pixels are allocated before the size changes: an allocation that
  // fails (and whatever its handler paints meanwhile) finds the surface as
  // it was, its size true to its pixels.
  void resize(int w, int h, uint32_t fill = 0x00FFFFFF) {
    const int nw = w > 0 ? w : 0, nh = h > 0 ? h : 0;
    pixels.assign(static_cast<size_t>(nw) * static_cast<size_t>(nh), fill);
    width = nw;
    height = nh;
  }
  bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
  uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
  uint32_t& at(int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; }
};

}  // namespace plat
