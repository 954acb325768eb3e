/*
 * Turns a folder's path into the stem of its cache file's name: md5 hashes the path's bytes, and
 * cacheNameStem writes the 16-byte digest as 32 lower-case hexadecimal digits.
 */
#include "platform/font/CacheName.h"

#include <cmath>

namespace plat::font {

std::array<uint8_t, 16> md5(std::string_view bytes) {
  static const std::array<uint32_t, 64> kSine = [] {
    std::array<uint32_t, 64> k{};
    for (size_t i = 0; i < k.size(); ++i)
      k[i] = static_cast<uint32_t>(std::fabs(std::sin(static_cast<double>(i + 1))) * 4294967296.0);
    return k;
  }();
  static constexpr uint8_t kShift[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};
  std::string message(bytes);
  // The length is counted before padding, in bits: a 3-byte path gives 24.
  const uint64_t bits = static_cast<uint64_t>(bytes.size()) * 8;
  message += static_cast<char>(0x80);
  while (message.size() % 64 != 56) message += '\0';
  // The bit count goes in low byte first.
  for (int i = 0; i < 8; ++i) message += static_cast<char>(bits >> (8 * i));
  uint32_t h[4] = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
  for (size_t block = 0; block < message.size(); block += 64) {
    uint32_t w[16];
    for (int i = 0; i < 16; ++i) {
      w[i] = 0;
      // Each word is read little-endian, from the block's highest byte down.
      for (int b = 3; b >= 0; --b) w[i] = (w[i] << 8) | static_cast<uint8_t>(message[block + 4 * i + b]);
    }
    uint32_t a = h[0], b = h[1], c = h[2], d = h[3];
    for (int i = 0; i < 64; ++i) {
      const int round = i / 16;
      uint32_t f = 0;
      int g = 0;
      switch (round) {
        case 0: f = (b & c) | (~b & d); g = i; break;
        case 1: f = (d & b) | (~d & c); g = (5 * i + 1) % 16; break;
        case 2: f = b ^ c ^ d; g = (3 * i + 5) % 16; break;
        default: f = c ^ (b | ~d); g = (7 * i) % 16; break;
      }
      f += a + kSine[i] + w[g];
      const int s = kShift[round][i % 4];
      a = d;
      d = c;
      c = b;
      // Rotates f left by s; every shift lies from 4 to 23, so both shifts are defined.
      b += (f << s) | (f >> (32 - s));
    }
    h[0] += a;
    h[1] += b;
    h[2] += c;
    h[3] += d;
  }
  std::array<uint8_t, 16> digest{};
  // Each state word gives its low byte first.
  for (int i = 0; i < 16; ++i) digest[i] = static_cast<uint8_t>(h[i / 4] >> (8 * (i % 4)));
  return digest;
}

std::string cacheNameStem(const std::string& folder) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string stem;
  for (const uint8_t byte : md5(folder)) {
    // High nibble first, so a byte 0x0f becomes "0f".
    stem += kHex[byte >> 4];
    stem += kHex[byte & 15];
  }
  return stem;
}

}  // namespace plat::font
