/*
 * Builds the readers' test inputs: a coloured reference picture and its portable pixmap, shell
 * runs of outside converters, raw byte reads and writes, and hand-assembled BMP, PNG and CGM bytes
 * from the little- and big-endian helpers. Load decodes through IGrLoadImageData into a buffer
 * with a marked guard behind it and returns that call's error code. BmpWithHeader packs colours
 * into mask fields with Pack, and Masked sends a colour through the same masks and back, so a test
 * can predict what a decoder should recover from such a file.
 */
#include "ImageFixtures.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <zlib.h>

#include "toolkit/core/ErrorReporter.h"
#include "tests/support/ChildProcess.h"
#include "toolkit/hardcopy/ImageFiles.h"

namespace imgtest {

namespace {
// Sixteen colours far apart, so a wrong index or channel order shows.
constexpr int32_t kColours[16] = {0x000000, 0xFFFFFF, 0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF, 0xFF00FF, 0xFFFF00,
                                  0x808080, 0x000080, 0x008000, 0x800000, 0x40A0C0, 0xC0A040, 0x204060, 0x602040};
}  // namespace

Picture Pattern(int width, int height, int colours) {
  Picture p;
  p.width = width;
  p.height = height;
  p.pixels.resize(static_cast<size_t>(width * height));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) p.pixels[static_cast<size_t>(y * width + x)] = kColours[(x / 2 + 3 * y) % colours];
  return p;
}

void WritePpm(const std::string& path, const Picture& p) {
  std::string s = "P6\n" + std::to_string(p.width) + " " + std::to_string(p.height) + "\n255\n";
  for (int32_t c : p.pixels) {
    // Pixels are 0x00BBGGRR, so the low byte is red, and each pixel is written red, green, blue as
    // PPM stores it.
    s.push_back(static_cast<char>(c & 0xFF));
    s.push_back(static_cast<char>((c >> 8) & 0xFF));
    s.push_back(static_cast<char>((c >> 16) & 0xFF));
  }
  WriteBytes(path, s);
}

// The parentheses make the redirection cover the whole command list, not just its last command.
bool Shell(const std::string& command) { return testsupport::RunShell("(" + command + ") >/dev/null 2>&1").code() == 0; }

bool Have(const std::string& program) { return Shell("command -v " + program); }

std::string Magick() { return "convert-im6.q16 -limit thread 1"; }

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  // A new file, not an emptied one: rewriting a file in place makes some
  // file systems flush it to disk each time, which the fuzz loops feel.
  std::error_code ec;
  // The error_code overload turns a missing file into a quiet no-op instead of an exception.
  std::filesystem::remove(path, ec);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

int32_t Load(const std::string& path, int width, int height, std::vector<int32_t>& out, size_t guard, int32_t fill) {
  // The guard words sit past width x height and are left out of the span passed in, so any write
  // beyond the picture shows as a changed marker.
  out.assign(static_cast<size_t>(width) * static_cast<size_t>(height) + guard, fill);
  ErrorStateRecord& e = ErrorState();
  e.ReportMode = 0;
  // Both fields are reset so that the returned code comes from this decode and not from an earlier
  // call.
  e.LastErrorCode = 0;
  IGrLoadImageData(path, std::span<int32_t>(out.data(), out.size() - guard), width, height);
  return e.LastErrorCode;
}

std::string Le16(uint32_t v) { return {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)}; }
// Low half first: 0x12345678 becomes 78 56 34 12.
std::string Le32(uint32_t v) { return Le16(v & 0xFFFF) + Le16(v >> 16); }
std::string Be32(uint32_t v) {
  return {static_cast<char>(v >> 24), static_cast<char>((v >> 16) & 0xFF), static_cast<char>((v >> 8) & 0xFF),
          static_cast<char>(v & 0xFF)};
}

std::string PngChunk(const std::string& type, const std::string& data) {
  const std::string body = type + data;
  // The CRC covers the type and the data but not the length, as PNG defines it.
  const uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()));
  return Be32(static_cast<uint32_t>(data.size())) + body + Be32(static_cast<uint32_t>(crc));
}

std::string PngHead(uint32_t w, uint32_t h, int depth, int colourType, int interlace) {
  std::string ihdr = Be32(w) + Be32(h);
  // The compression and filter method bytes are zero.
  ihdr += {static_cast<char>(depth), static_cast<char>(colourType), 0, 0, static_cast<char>(interlace)};
  return std::string("\x89PNG\r\n\x1a\n", 8) + PngChunk("IHDR", ihdr);
}

std::string Deflate(const std::string& raw) {
  // compressBound is the worst-case size, and the buffer is cut down to the n that compress
  // reports.
  uLongf n = compressBound(static_cast<uLong>(raw.size()));
  std::string out(n, '\0');
  compress(reinterpret_cast<Bytef*>(out.data()), &n, reinterpret_cast<const Bytef*>(raw.data()),
           static_cast<uLong>(raw.size()));
  out.resize(n);
  return out;
}

namespace {

// A channel's 8 bits as the mask's field holds them, and back.
uint32_t IntoMask(uint32_t value, uint32_t mask) {
  const int shift = std::countr_zero(mask), width = std::popcount(mask);
  // 8 bits are scaled to the field's width and shifted into place. For mask 0xF800 (shift 11,
  // width 5), 0xFF becomes 0x1F and then 0xF800; a 10-bit field gets value << 2.
  return (width >= 8 ? value << (width - 8) : value >> (8 - width)) << shift;
}
uint32_t FromMask(uint32_t pixel, uint32_t mask) {
  const int shift = std::countr_zero(mask), width = std::popcount(mask);
  const uint32_t v = (pixel & mask) >> shift;
  // Narrow fields come back with zero low bits: a 5-bit 0x1F returns 0xF8.
  return width >= 8 ? v >> (width - 8) : v << (8 - width);
}
uint32_t Pack(int32_t colour, const std::array<uint32_t, 3>& masks) {
  // masks[0] takes red (the low byte), masks[1] green and masks[2] blue.
  return IntoMask(colour & 0xFF, masks[0]) | IntoMask((colour >> 8) & 0xFF, masks[1]) |
         IntoMask((colour >> 16) & 0xFF, masks[2]);
}

}  // namespace

int32_t Masked(int32_t colour, const std::array<uint32_t, 3>& masks) {
  const uint32_t v = Pack(colour, masks);
  // Under 565 masks, 0xFFFFFF comes back as 0xF8FCF8, since red and blue keep 5 bits and green
  // keeps 6.
  return static_cast<int32_t>(FromMask(v, masks[0]) | (FromMask(v, masks[1]) << 8) | (FromMask(v, masks[2]) << 16));
}

std::string BmpWithHeader(const Picture& p, uint32_t headerBytes, int bits, const std::array<uint32_t, 3>& masks,
                          bool topDown) {
  std::vector<int32_t> palette;
  // The palette holds the picture's distinct colours in first-seen order and is built only for 8
  // bits.
  if (bits == 8)
    for (const int32_t c : p.pixels)
      if (std::find(palette.begin(), palette.end(), c) == palette.end()) palette.push_back(c);
  std::string rows;
  for (int r = 0; r < p.height; ++r) {
    const int y = topDown ? r : p.height - 1 - r;
    std::string row;
    for (int x = 0; x < p.width; ++x) {
      const int32_t c = p.At(x, y);
      if (bits == 8) row += static_cast<char>(std::find(palette.begin(), palette.end(), c) - palette.begin());
      else if (bits == 16) row += Le16(Pack(c, masks));
      else row += Le32(Pack(c, masks));
    }
    while (row.size() % 4 != 0) row += '\0';
    rows += row;
  }
  const bool masked = bits != 8;
  // Compression 3 marks bit fields and 0 plain RGB; 2835 pixels per metre is about 72 dpi.
  std::string info = Le32(headerBytes) + Le32(static_cast<uint32_t>(p.width)) +
                     Le32(static_cast<uint32_t>(topDown ? -p.height : p.height)) +
                     Le16(1) + Le16(static_cast<uint32_t>(bits)) + Le32(masked ? 3 : 0) +
                     Le32(static_cast<uint32_t>(rows.size())) + Le32(2835) + Le32(2835) +
                     Le32(static_cast<uint32_t>(palette.size())) + Le32(0);
  std::string maskBytes;
  if (masked) maskBytes = Le32(masks[0]) + Le32(masks[1]) + Le32(masks[2]) + Le32(0);
  // A 40-byte header puts the three masks right behind itself. Longer headers carry red, green,
  // blue and a zero alpha mask at byte 40, zero-filled and cut to headerBytes - 40: 52 keeps the
  // three masks and 56 all four.
  if (headerBytes == 40) info += maskBytes.substr(0, masked ? 12 : 0);
  else info += maskBytes.empty() ? std::string(headerBytes - 40, '\0') : (maskBytes + std::string(headerBytes, '\0')).substr(0, headerBytes - 40);
  for (const int32_t c : palette)
    info += {static_cast<char>((c >> 16) & 0xFF), static_cast<char>((c >> 8) & 0xFF), static_cast<char>(c & 0xFF), '\0'};
  // The 14-byte file header plus the info block, which already includes the masks and the palette.
  const uint32_t offset = 14 + static_cast<uint32_t>(info.size());
  return "BM" + Le32(offset + static_cast<uint32_t>(rows.size())) + Le32(0) + Le32(offset) + info + rows;
}

std::string Bmp(int32_t w, int32_t h, int bits, int compression, const std::string& table, const std::string& data) {
  // 54 is the 14-byte file header plus the 40-byte info header; the resolutions and colour counts
  // stay zero.
  const uint32_t offset = 54 + static_cast<uint32_t>(table.size());
  std::string s = "BM" + Le32(offset + static_cast<uint32_t>(data.size())) + Le32(0) + Le32(offset);
  s += Le32(40) + Le32(static_cast<uint32_t>(w)) + Le32(static_cast<uint32_t>(h)) + Le16(1) + Le16(bits) +
       Le32(compression) + Le32(static_cast<uint32_t>(data.size())) + Le32(0) + Le32(0) + Le32(0) + Le32(0);
  return s + table + data;
}

std::string CgmElement(int cls, int id, const std::string& params) {
  std::string s;
  const size_t n = params.size();
  if (n < 31) {
    // The short header is class (4 bits), id (7 bits) and length (5 bits): class 0, id 2, no
    // parameters gives 0x0040. A length field of 31 marks the long form, which carries a 16-bit
    // length word.
    const int h = (cls << 12) | (id << 5) | static_cast<int>(n);
    s = {static_cast<char>(h >> 8), static_cast<char>(h & 0xFF)};
  } else {
    const int h = (cls << 12) | (id << 5) | 31;
    s = {static_cast<char>(h >> 8), static_cast<char>(h & 0xFF), static_cast<char>(n >> 8), static_cast<char>(n & 0xFF)};
  }
  s += params;
  // Parameters are padded to an even length so that the next element starts on a 16-bit boundary.
  if (n % 2 == 1) s += '\0';
  return s;
}

}  // namespace imgtest
