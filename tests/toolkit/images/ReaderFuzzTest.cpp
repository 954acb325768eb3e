// Each reader of untrusted files fed mutated, truncated and limit-sized
// versions of valid files at random (fixed seed), so that the sanitizer
// build catches a read or write past a buffer, and a guard behind the
// caller's array shows any write past it in every build. The count is
// sized for the sanitizer build (about ten seconds a reader on one core);
// the normal build runs a tenth of it. QUILLON_FUZZ_ITERATIONS overrides.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "ImageFixtures.h"
#include "tests/support/FuzzIterations.h"
#include "tests/support/ScratchDir.h"
#include "platform/gdi/Emf.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Wmf.h"
#include "toolkit/core/ErrorReporter.h"
#include "toolkit/core/WindowDrawing.h"
#include "toolkit/hardcopy/FileProbe.h"
#include "toolkit/hardcopy/ImageFiles.h"
#include "toolkit/hardcopy/WmfDriver.h"

namespace imgtest {
namespace {

int Iterations(int sanitized) { return testsupport::FuzzIterations(sanitized); }

// Builds a version-5 run-length PCX. The 128-byte header holds bits per pixel at byte 3 and planes
// at byte 65. The last column and row go at bytes 8 and 10 as w - 1 and h - 1, with the first
// column and row left 0. Bytes per plane line go at byte 66.
std::string Pcx(int bits, int planes, int w, int h, int lineBytes, const std::string& data, bool palette) {
  std::string head(128, '\0');
  head[0] = 10, head[1] = 5, head[2] = 1, head[3] = static_cast<char>(bits), head[65] = static_cast<char>(planes);
  head.replace(8, 2, Le16(w - 1)), head.replace(10, 2, Le16(h - 1)), head.replace(66, 2, Le16(lineBytes));
  // The 16-colour header palette is 48 bytes, filled with a ramp so that different indices look up
  // different values.
  for (int i = 0; i < 48; ++i) head[16 + i] = static_cast<char>(i * 5);
  std::string s = head + data;
  if (palette) {
    // This marker byte comes after the data and before the 256-colour palette of an 8-bit file,
    // which is 768 bytes, or 256 RGB triples.
    s += '\x0c';
    for (int i = 0; i < 768; ++i) s += static_cast<char>(i);
  }
  return s;
}

// stride is the byte count of one row including its filter byte, so a caller must match it to
// width, depth and type. For example, Png(13, 3, 4, 3, 8) has 13 four-bit pixels, which is 52 bits
// or 7 bytes, plus 1.
std::string Png(int w, int h, int depth, int type, int stride, const std::string& extra = "") {
  std::string raw;
  for (int y = 0; y < h; ++y) {
    // Each row opens with filter type y % 5, so with three rows the seeds use filters 0, 1 and 2.
    // The pixel bytes after it change with both row and column.
    raw += static_cast<char>(y % 5);
    for (int i = 1; i < stride; ++i) raw += static_cast<char>(y * 31 + i * 7);
  }
  std::string plte;
  // A 16-entry palette, written only for colour type 3. It goes after any extra chunks and before
  // the image data.
  for (int i = 0; i < 48; ++i) plte += static_cast<char>(i * 5);
  return PngHead(static_cast<uint32_t>(w), static_cast<uint32_t>(h), depth, type) + extra +
         (type == 3 ? PngChunk("PLTE", plte) : "") + PngChunk("IDAT", Deflate(raw)) + PngChunk("IEND", "");
}

// Seeds are 5 x 3 bitmaps at each depth, with data sized for rows padded to four bytes. For 24
// bits a row is 15 bytes rounded to 16, and 3 rows make 48. The fourth argument picks no
// compression (0), bit fields (3), or run-length 8 (1) and 4 (2).
std::vector<std::string> BmpSeeds() {
  std::string grey;
  // 16 grey entries of four bytes each. The 1-bit seed takes only the first two.
  for (int i = 0; i < 16; ++i) grey += std::string(3, static_cast<char>(i * 16)) + '\0';
  return {Bmp(5, 3, 1, 0, grey.substr(0, 8), std::string(12, '\x5a')),
          Bmp(5, 3, 4, 0, grey, std::string(12, '\x12')),
          Bmp(5, 3, 8, 0, grey, std::string(24, '\x03')),
          Bmp(5, 3, 24, 0, "", std::string(48, '\x77')),
          Bmp(5, 3, 16, 3, "", std::string(36, '\x1f')),
          Bmp(5, 3, 32, 0, "", std::string(60, '\x40')),
          Bmp(5, 3, 8, 1, grey, std::string("\x03\x01\x00\x03\x04\x05\x06\x00\x00\x02\x00\x02\x01\x07\x00\x01", 16)),
          Bmp(5, 3, 4, 2, grey, std::string("\x05\x12\x00\x00\x00\x03\x34\x50\x00\x00\x02\x0f\x00\x01", 14))};
}

std::vector<std::string> PcxSeeds() {
  // The data bytes are single runs sized to the whole image. 0xC6 is a run of six, which is 3 rows
  // x 2 bytes. 0xD8 is a run of 24, which is 3 rows x 4 planes x 2 bytes.
  return {Pcx(1, 1, 13, 3, 2, std::string("\xC6\xA5", 2), false),
          Pcx(1, 4, 13, 3, 2, std::string("\xD8\x5A", 2), false),
          Pcx(8, 1, 5, 3, 6, std::string("\xC3\x01\x02\x03\x04\xC9\x07", 7), true),
          Pcx(8, 3, 5, 3, 6, std::string("\xFF\x11\xC9\x22", 4), false)};
}

std::vector<std::string> PngSeeds() {
  return {Png(13, 3, 1, 3, 3), Png(13, 3, 2, 3, 5), Png(13, 3, 4, 3, 8), Png(13, 3, 8, 3, 14),
          Png(5, 3, 8, 2, 16), Png(5, 3, 8, 6, 21), Png(5, 3, 16, 6, 41, PngChunk("tEXt", "k\0v"))};
}

// Values at the 8, 16 and 32-bit signed and unsigned limits. They are written into header fields
// to push size and offset arithmetic to its edges.
const uint32_t kLimits[] = {0, 1, 2, 0x7F, 0x80, 0xFF, 0x7FFF, 0x8000, 0xFFFF, 0x10000, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF};

// Applies one to three random edits to a copy of a seed. The loop stops once the string is empty,
// because the later edits index with rng() % s.size().
std::string Mutate(std::mt19937& rng, std::string s) {
  const int rounds = 1 + static_cast<int>(rng() % 3);
  for (int r = 0; r < rounds && !s.empty(); ++r) {
    switch (rng() % 7) {
      case 0:  // flip bytes
        for (int i = 0, n = 1 + static_cast<int>(rng() % 8); i < n; ++i) s[rng() % s.size()] ^= static_cast<char>(1 << (rng() % 8));
        break;
      case 1: {  // a limit value in a header field, either byte order
        const uint32_t v = kLimits[rng() % std::size(kLimits)];
        // The offset stays within the first 80 bytes, where the headers lie. Writing two of the
        // four bytes keeps the low half in little-endian order and the high half in big-endian
        // order: 0x10000 gives 00 00 or 00 01.
        const size_t at = rng() % std::min<size_t>(s.size(), 80);
        const std::string f = rng() % 2 == 0 ? Le32(v) : Be32(v);
        const size_t n = rng() % 2 == 0 ? 2 : 4;
        for (size_t i = 0; i < n && at + i < s.size(); ++i) s[at + i] = f[i];
        break;
      }
      case 2:  // truncated
        // The cut may leave nothing, which ends the rounds.
        s.resize(rng() % (s.size() + 1));
        break;
      case 3:  // random bytes appended
        for (int i = 0, n = static_cast<int>(rng() % 300); i < n; ++i) s += static_cast<char>(rng());
        break;
      case 4: {  // a slice repeated
        // n is clamped so the slice stays inside the string. The copy is inserted at a random
        // place, so the string grows.
        const size_t a = rng() % s.size(), n = std::min<size_t>(rng() % 64, s.size() - a);
        s.insert(rng() % s.size(), s.substr(a, n));
        break;
      }
      case 5:  // random byte values anywhere
        for (int i = 0, n = 1 + static_cast<int>(rng() % 16); i < n; ++i) s[rng() % s.size()] = static_cast<char>(rng());
        break;
      default: {  // a byte run
        const size_t at = rng() % s.size();
        // Up to 39 bytes are replaced by 0 to 39 copies of one byte, so the string can shrink or
        // grow.
        s.replace(at, std::min<size_t>(rng() % 40, s.size() - at), std::string(rng() % 40, static_cast<char>(rng())));
        break;
      }
    }
  }
  return s;
}

class ReaderFuzzTest : public ::testing::Test {
 protected:
  // Error state is cleared before and after each test, so errors one test reports do not carry
  // into the next.
  void SetUp() override { ResetErrorState(); }
  void TearDown() override { ResetErrorState(); }

  // Decodes `count` mutations of the seeds into arrays of a size taken
  // from the file's own header or at random, each with a guard behind it.
  void FuzzImages(const std::vector<std::string>& seeds, int count, uint32_t seed) {
    // Each test passes a fixed seed, so a failure reported with its iteration number repeats on
    // every run.
    std::mt19937 rng(seed);
    constexpr size_t kGuard = 32;
    constexpr int32_t kMark = 0x5EADBEEF;
    for (int i = 0; i < count; ++i) {
      const std::string bytes = Mutate(rng, seeds[rng() % seeds.size()]);
      WriteBytes("f", bytes);
      int w = 1 + static_cast<int>(rng() % 24), h = 1 + static_cast<int>(rng() % 24);
      // Half the time, entries 1 and 2 of the probe's answer become width and height, if both lie
      // in 1..256. The array then matches what the file claims, so decoding reaches its far rows.
      // Otherwise the random 1..24 size often disagrees with the file.
      if (rng() % 2 == 0) {
        std::array<int32_t, 3> info{};
        YYGraphicsFileProbe("f", info, 3);
        if (info[1] > 0 && info[2] > 0 && info[1] <= 256 && info[2] <= 256) w = info[1], h = info[2];
      }
      std::vector<int32_t> pixels;
      // The result code is ignored, since refusing a file is fine. Only a changed guard entry
      // fails the test.
      Load("f", w, h, pixels, kGuard, kMark);
      // Load places the guard after the w x h pixels, so the last kGuard entries must still hold
      // the mark.
      for (size_t g = pixels.size() - kGuard; g < pixels.size(); ++g)
        ASSERT_EQ(pixels[g], kMark) << "write past the array, iteration " << i;
    }
  }
  testsupport::ScratchDir dir_;
};

TEST_F(ReaderFuzzTest, BmpReader) { FuzzImages(BmpSeeds(), Iterations(40000), 1); }
TEST_F(ReaderFuzzTest, PcxReader) { FuzzImages(PcxSeeds(), Iterations(40000), 2); }
TEST_F(ReaderFuzzTest, PngReader) { FuzzImages(PngSeeds(), Iterations(30000), 3); }

// The drawing reader: each file kind by its source code, into a small
// surface, with a random rectangle, scaling and page rotation.
TEST_F(ReaderFuzzTest, ImageFileToDc) {
  // A 40 x 30, 32-bit bitmap in a memory DC serves as the drawing surface. The global surface
  // record is saved here and put back afterwards.
  const plat::HBitmap bitmap = plat::createBitmap(40, 30, 32);
  const plat::Hdc dc = plat::createCompatibleDc(0);
  plat::selectObject(dc, bitmap);
  const DrawingSurfaceRecord saved = DrawingSurface();
  DrawingSurface().Dc = dc;
  // Pairs each file-kind code the function takes with seeds of that kind: 1 for BMP, 2 for PCX and
  // 15 for PNG.
  const std::vector<std::pair<int32_t, std::vector<std::string>>> kinds = {{1, BmpSeeds()}, {2, PcxSeeds()},
                                                                           {15, PngSeeds()}};
  std::mt19937 rng(5);
  const int count = Iterations(30000);
  const int rotations[] = {0, 90, 180, 270};
  for (int i = 0; i < count; ++i) {
    const auto& [source, seeds] = kinds[rng() % kinds.size()];
    WriteBytes("f", Mutate(rng, seeds[rng() % seeds.size()]));
    // Corners start from -5, so the rectangle can begin off the surface. Widths and heights run
    // from 0 to 29, and 0 gives an empty rectangle.
    const int left = static_cast<int>(rng() % 50) - 5, top = static_cast<int>(rng() % 40) - 5;
    int32_t status = 0, error = 0;
    // Status and error are not checked. The run fails only on a crash or a sanitizer report.
    YYImageFileToDC(source, 0, left, top, left + static_cast<int>(rng() % 30), top + static_cast<int>(rng() % 30),
                    static_cast<int32_t>(rng() % 2), rotations[rng() % 4], static_cast<int32_t>(rng() % 60),
                    static_cast<int32_t>(rng() % 60), status, error, "f");
  }
  // The record is restored before the DC is deleted, so the surface record never holds a deleted
  // handle.
  DrawingSurface() = saved;
  plat::deleteDc(dc);
  plat::deleteObject(bitmap);
}

// Gathers all image seeds plus the openings of other formats the probe and counters inspect. These
// are CGM elements, a binary picture file, text and escape-sequence headers of plotter, printer,
// PostScript, DXF and SVG files, and the start of a placeable and an enhanced metafile.
std::vector<std::string> ProbeSeeds() {
  std::vector<std::string> seeds = BmpSeeds();
  for (const auto& v : {PcxSeeds(), PngSeeds()}) seeds.insert(seeds.end(), v.begin(), v.end());
  const std::string cgm = CgmElement(0, 1, "\x03" "abc") + CgmElement(1, 3, std::string(2, '\0')) +
                          CgmElement(3, 1, std::string("\x00\x20", 2)) + CgmElement(1, 12, "") +
                          CgmElement(1, 17, std::string(16, '\x01')) + CgmElement(2, 6, std::string(40, '\x02')) +
                          CgmElement(0, 3, "") + CgmElement(0, 5, "") + CgmElement(0, 2, "");
  const std::string pic = std::string("\x01\x00\x00\x00\x01\x00\x08\x00\x44\x00\x00\x00\x00\x0c\x00\x00\x00", 17) +
                          std::string("\x60\xA0\x01\x02\x03\x04\x30\x01\x01\x02\x03\x04\x05\x06\x07\x08\xA8\x05\x41\x00\x61", 21);
  seeds.insert(seeds.end(),
               {cgm, pic,
                "IN; IP   395     0 10865  7478\r\nSC-13     6     0 32760\r\nSC-3     1     0 32760\r\n",
                "\x1b%0B\r\nIN; IP 0 0 10851 7916\r\nCO\"13  1 1.0 9\";\r\nCO\"3   1\";\r\n",
                "%!PS-Adobe-3.0 EPSF-3.0\r\n%%BoundingBox: 0 0 612 792\r\n",
                "999\r\nc\r\n  0\r\nSECTION\r\n  2\r\nHEADER\r\n",
                "<?xml version=\"1.0\"?>\n<!DOCTYPE svg SYSTEM \"\">\n<svg width=\"64\" height=\"48\">\n",
                std::string("\x1b@\x1b(U\x01\x00\x0a\x1br\x04", 11), "\x1b" "E\x1b*t300R\x1b*r2400s-3u1A",
                Le32(0x9AC6CDD7u) + std::string(40, '\x11'), Le32(1) + std::string(36, '\x22') + " EMF" + std::string(60, '\0')});
  return seeds;
}

// The probe with all six values, and the counting routines on any file.
TEST_F(ReaderFuzzTest, ProbeAndCounters) {
  const std::vector<std::string> seeds = ProbeSeeds();
  std::mt19937 rng(4);
  const int count = Iterations(30000);
  for (int i = 0; i < count; ++i) {
    WriteBytes("f", Mutate(rng, seeds[rng() % seeds.size()]));
    std::array<int32_t, 8> info{};
    info.fill(-7);
    // The probe gets a span of six out of eight entries, all preset to -7. Entry 6 still holding
    // -7 shows the probe wrote no further than its span.
    YYGraphicsFileProbe("f", std::span<int32_t>(info.data(), 6), 6);
    ASSERT_EQ(info[6], -7);
    int32_t n = 0;
    float aspect = 0.0f;
    // Whatever the file holds, YYINFOCGM must report at least one. The two counters' results go
    // unchecked; they only have to survive the file.
    YYINFOCGM("f", n, aspect);
    ASSERT_GE(n, 1);
    YYCNTPIC("f", n);
    YYCNTHPG("f", n);
  }
}

// A little of every record the players know, drawn on a recording context.
void DrawMetafileScene(plat::Hdc dc) {
  // Each object made here is selected and used, and the previously selected object is put back
  // before the objects are deleted at the end. This way nothing is deleted while it is selected in
  // the DC.
  const plat::HPen dash = plat::createPen(plat::kPenDash, 2, plat::makeRgb(0, 0, 200));
  const plat::GdiObj oldPen = plat::selectObject(dc, dash);
  plat::moveTo(dc, 1, 1);
  plat::lineTo(dc, 50, 30);
  const plat::Point pts[] = {{2, 30}, {20, 5}, {40, 35}, {58, 2}};
  plat::polyline(dc, pts);
  const plat::HBrush hatch = plat::createHatchBrush(plat::kHatchCross, plat::makeRgb(120, 0, 120));
  const plat::GdiObj oldBrush = plat::selectObject(dc, hatch);
  plat::polygon(dc, std::span(pts, 3));
  plat::ellipse(dc, 5, 5, 30, 25);
  plat::pie(dc, 30, 2, 58, 30, 58, 16, 44, 2);
  plat::arc(dc, 30, 2, 58, 30, 44, 30, 58, 16);
  const plat::HBitmap checks = plat::createBitmap(2, 2, 1);
  // The 2 x 2 monochrome bitmap is deleted as soon as the brush exists. The pattern brush then
  // replaces the hatch brush in the DC, and oldBrush still restores the original.
  const plat::HBrush pattern = plat::createPatternBrush(checks);
  plat::deleteObject(checks);
  plat::selectObject(dc, pattern);
  const plat::Rect clip{0, 0, 30, 20};
  // The clip applies to the rectangle alone and is cleared with nullptr right after.
  plat::selectClipRect(dc, &clip);
  plat::rectangle(dc, 3, 3, 40, 18);
  plat::selectClipRect(dc, nullptr);
  // This pixel sits at the far corner of the 60 x 40 extent the plain metafile is given.
  plat::setPixel(dc, 59, 39, plat::makeRgb(255, 0, 0));
  plat::LogFont lf;
  lf.height = -9;
  lf.escapement = 450;
  lf.faceName = "Arial";
  const plat::HFont font = plat::createFont(lf);
  const plat::GdiObj oldFont = plat::selectObject(dc, font);
  plat::textOut(dc, 10, 35, "Qz");
  const plat::Rect box{5, 20, 40, 38};
  plat::extTextOut(dc, 5, 30, plat::kEtoOpaque | plat::kEtoClipped, &box, "ab");
  plat::DibHeader h;
  h.width = 3;
  h.height = 2;
  h.bitsPerPixel = 24;
  // Two rows of three 24-bit pixels. Each row is 9 bytes padded to 12, giving 24 bytes.
  const uint8_t bits[] = {0, 0, 255, 0, 255, 0, 255, 0, 0, 0, 0, 0, 9, 9, 9, 99, 99, 99, 200, 200, 200, 0, 0, 0};
  plat::stretchDibBits(dc, 40, 25, 15, 10, 0, 0, 3, 2, h, bits, plat::kSrcCopy);
  const plat::TriVertex v[3] = {{0, 0, 0xFF00, 0, 0, 0}, {20, 0, 0, 0xFF00, 0, 0}, {0, 20, 0, 0, 0xFF00, 0}};
  const plat::GradientTriangle t{0, 1, 2};
  plat::gradientFillTriangles(dc, v, {&t, 1});
  plat::selectObject(dc, oldFont);
  plat::selectObject(dc, oldBrush);
  plat::selectObject(dc, oldPen);
  for (plat::GdiObj o : {dash, hatch, pattern, font}) plat::deleteObject(o);
}

// A plain-metafile record by its function and parameter words.
std::string WmfRecord(uint16_t function, const std::vector<uint16_t>& words, const std::string& bytes = "") {
  // The size counts 16-bit words: 3 for the size and function, one per parameter, and the bytes
  // rounded up. WmfRecord(0x0A32, eight words, "xyz") is 3 + 8 + 2 = 13 words, or 26 bytes with
  // the zero pad.
  std::string r = Le32(static_cast<uint32_t>(3 + words.size() + (bytes.size() + 1) / 2)) + Le16(function);
  for (uint16_t w : words) r += Le16(w);
  r += bytes;
  if (bytes.size() % 2 == 1) r += '\0';
  return r;
}

// The seeds: the scene as a plain, placeable and enhanced metafile, the
// plain one with records the recorder does not write put before its end.
std::vector<std::pair<int32_t, std::string>> MetafileSeeds() {
  const plat::Hdc wrec = plat::createMetaFile(60, 40);
  DrawMetafileScene(wrec);
  std::vector<uint8_t> wmf;
  plat::MetaFileSetup setup;
  setup.windowExtent = {60, 40};
  plat::closeMetaFile(wrec, setup, wmf);
  const std::string plain(wmf.begin(), wmf.end());
  // An 8 x 2, 1-bit DIB. It has a 40-byte info header with width, height, planes and depth, then
  // 24 zero bytes for the rest of that header. Black and white colour entries follow, then two
  // rows of one byte each, padded to four.
  const std::string dib1 = Le32(40) + Le32(8) + Le32(2) + Le16(1) + Le16(1) + std::string(24, '\0') + Le32(0) +
                           Le32(0xFFFFFF) + std::string("\xAA\0\0\0\x55\0\0\0", 8);
  const std::string extra =
      WmfRecord(0x001E, {}) + WmfRecord(0x020F, {3, 2}) + WmfRecord(0x0416, {30, 50, 2, 2}) +
      WmfRecord(0x0538, {2, 3, 3, 1, 1, 20, 1, 10, 15, 30, 30, 40, 30, 35, 38}) +
      WmfRecord(0x0A32, {20, 4, 3, 6, 2, 2, 40, 30}, "xyz") + WmfRecord(0x0940, {0x0020, 0x00CC, 0, 0, 2, 8, 5, 5}, dib1) +
      WmfRecord(0x0B41, {0x0020, 0x00CC, 2, 8, 0, 0, 10, 20, 1, 1}, dib1) + WmfRecord(0x061C, {4, 4, 30, 50, 20, 30}) +
      WmfRecord(0x00F7, {0x300, 1, 0, 0}) + WmfRecord(0x0142, {6, 0}, dib1) + WmfRecord(0x012D, {0}) +
      WmfRecord(0x012D, {1}) + WmfRecord(0x061D, {0x0021, 0x00F0, 5, 5, 1, 1}) + WmfRecord(0x01F0, {1}) +
      WmfRecord(0x0127, {0xFFFF}) + WmfRecord(0x0127, {5});
  // The last six bytes, the three-word closing record, stay last. The added records go in front of
  // them.
  std::string rich = plain.substr(0, plain.size() - 6) + extra + plain.substr(plain.size() - 6);
  // Its size in words and its object count (one more) in the header.
  rich.replace(6, 4, Le32(static_cast<uint32_t>(rich.size() / 2)));
  // The object count at offset 10 is read from its low byte alone, and two is added to it.
  rich.replace(10, 2, Le16(static_cast<uint32_t>(static_cast<uint8_t>(rich[10]) + 2)));
  const plat::Rect frame{0, 0, 1588, 1058};
  const plat::Hdc erec = plat::createEnhMetaFile(0, &frame);
  DrawMetafileScene(erec);
  const plat::HEnhMetaFile mf = plat::closeEnhMetaFile(erec);
  std::vector<uint8_t> emf;
  plat::getEnhMetaFileBits(mf, emf);
  plat::deleteEnhMetaFile(mf);
  // Kind 0 is a plain metafile, 1 is placeable (the same bytes behind YYWmfPlaceableHeader) and 2
  // is enhanced. The fourth seed is the plain file's 18-byte header followed straight by the
  // closing record, with no drawing records between.
  return {{0, plain},
          {0, rich},
          {1, YYWmfPlaceableHeader(833, 555) + rich},
          {1, YYWmfPlaceableHeader(833, 555) + plain.substr(0, 18) + plain.substr(plain.size() - 6)},
          {2, std::string(emf.begin(), emf.end())}};
}

// The metafile player: each kind of file, mutated, played into a small
// window surface with a random rectangle, turn and shift; now and then
// with the wrong kind.
TEST_F(ReaderFuzzTest, MetafilePlayer) {
  const plat::HBitmap bitmap = plat::createBitmap(40, 30, 32);
  const plat::Hdc dc = plat::createCompatibleDc(0);
  plat::selectObject(dc, bitmap);
  const DrawingSurfaceRecord saved = DrawingSurface();
  DrawingSurface().Dc = dc;
  const auto seeds = MetafileSeeds();
  // (A name of one character would name the clipboard.)
  for (const auto& [kind, bytes] : seeds) {
    // Each unmutated seed must play with no error before any mutation runs. This shows the seeds
    // themselves are readable.
    WriteBytes("mf", bytes);
    int32_t error = -1;
    YYWmfPlay(kind, 0, 0, 39, 29, 0, 0, 0, 0, "mf", error);
    ASSERT_EQ(error, 0) << "seed of kind " << kind;
  }
  // The object count is taken after the seed plays, so the final comparison covers only the
  // mutated runs.
  const int objects = plat::liveObjectCount();
  std::mt19937 rng(6);
  const int count = Iterations(80000);
  const int rotations[] = {0, 90, 180, 270};
  for (int i = 0; i < count; ++i) {
    const auto& [kind, bytes] = seeds[rng() % seeds.size()];
    WriteBytes("mf", Mutate(rng, bytes));
    const int left = static_cast<int>(rng() % 60) - 10, top = static_cast<int>(rng() % 50) - 10;
    // One time in eight, right lies left of left, giving an inverted rectangle.
    const int right = rng() % 8 == 0 ? left - static_cast<int>(rng() % 20) : left + static_cast<int>(rng() % 80);
    int32_t error = 0;
    // One time in ten, the kind is replaced by a random 0..2, so a file may be played as the wrong
    // kind.
    YYWmfPlay(rng() % 10 == 0 ? static_cast<int32_t>(rng() % 3) : kind, left, top, right,
              top + static_cast<int>(rng() % 60), 0, rotations[rng() % 4], static_cast<int32_t>(rng() % 60),
              static_cast<int32_t>(rng() % 60), "mf", error);
    // Error 0 and error 2 are the only results accepted from any mutated file.
    ASSERT_TRUE(error == 0 || error == 2) << error;
  }
  // Every object a played file made is gone again.
  EXPECT_EQ(plat::liveObjectCount(), objects);
  DrawingSurface() = saved;
  plat::deleteDc(dc);
  plat::deleteObject(bitmap);
}

}  // namespace
}  // namespace imgtest
