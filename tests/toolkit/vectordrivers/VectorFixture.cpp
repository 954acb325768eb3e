/*
 * Supports the plot-file driver tests: Start selects a driver, applies a case's options and opens
 * the file; Finish stops output and returns the file's bytes; Plot runs both around a draw
 * callback, so Start must come before Finish. ReadersVerdict hands a written file to outside
 * programs or to the tests' own CGM and printer-stream decoders, and returns "" only when each one
 * it runs accepts the file. ReadAnyPng also reads palette PNGs that the platform reader refuses.
 * ExpectRenderedGolden compares a rendered picture with a stored one, allowing a set share of
 * differing pixels.
 */
#include "VectorFixture.h"

#include <cstdlib>
#include <cstdint>
#include <filesystem>
#include <sys/wait.h>
#include <fstream>
#include <sstream>

#include "platform/gdi/Png.h"
#include "tests/support/CgmLister.h"
#include "tests/support/ChildProcess.h"
#include "tests/toolkit/raster/PrinterDecoders.h"

#include <zlib.h>
#include "toolkit/core/ErrorReporter.h"
#include "toolkit/graphics/GraphicsArea.h"
#include "toolkit/hardcopy/SvgDriver.h"

namespace vdtest {

void VectorTest::SetUp() {
  GraphicsTestSetUp(kPageWidth, kPageHeight);
  // The recording driver borrows number 3 from the SVG driver.
  HardcopyDriverTable()[3] = XXSVG;
  HardcopyDriverNumber() = 10;
}

void VectorTest::TearDown() { ResetHardcopyManager(); }

void VectorTest::Start(int32_t driver, const std::function<void()>& options, const std::string& name,
                       std::optional<std::string> title) {
  name_ = name;
  YYHardcopySelect(kOpInit, driver);
  // The options run after the selection, so a case's settings are applied on top of whatever the
  // selection set up.
  if (options) options();
  // As the Print road does: screen output off, the options kept.
  YYGrStateInit("HP");
  // Only a given title goes to the one-argument-longer form; without one the plain start is used.
  if (title.has_value()) YYHardcopyStartStop(Path(), *title);
  else YYHardcopyStartStop(Path());
}

std::string VectorTest::Finish() {
  YYHardcopyStartStop("S");
  // QUILLON_KEEP_PLOTS=dir keeps a copy of every file for a look.
  if (const char* keep = std::getenv("QUILLON_KEEP_PLOTS"))
    RunCommand("cp " + Path() + " " + std::string(keep) + "/ 2>/dev/null");
  return ReadBytes(Path());
}

std::string VectorTest::Plot(int32_t driver, const std::function<void()>& draw,
                             const std::function<void()>& options, const std::string& name,
                             std::optional<std::string> title) {
  Start(driver, options, name, std::move(title));
  // A null draw, as the title test passes, leaves a page with nothing drawn on it.
  if (draw) draw();
  return Finish();
}

void VectorTest::Op(int32_t op, int32_t qualifier) {
  // The qualifier is stored first, for the operation to find in the driver parameters.
  DriverParams().OpQualifier = qualifier;
  YYGrHardcopyOp(op);
}

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  // A file that cannot be opened copies nothing, so the result is an empty string.
  s << in.rdbuf();
  return s.str();
}

std::vector<std::string> Lines(const std::string& bytes) {
  std::vector<std::string> out;
  size_t start = 0;
  // Splits on CRLF only: "a\r\nb" gives {"a","b"}, "a\r\n" gives {"a"} with no empty last line,
  // and a lone LF stays inside its line.
  while (start < bytes.size()) {
    size_t end = bytes.find("\r\n", start);
    if (end == std::string::npos) {
      out.push_back(bytes.substr(start));
      break;
    }
    out.push_back(bytes.substr(start, end - start));
    start = end + 2;
  }
  return out;
}

// Returns the first matching index at or after from, or -1 when none matches.
int IndexOf(const std::vector<std::string>& lines, const std::string& line, size_t from) {
  for (size_t i = from; i < lines.size(); ++i)
    if (lines[i] == line) return static_cast<int>(i);
  return -1;
}

int CountOf(const std::vector<std::string>& lines, const std::string& line) {
  int n = 0;
  // Each match adds the bool's 1.
  for (const std::string& l : lines) n += l == line;
  return n;
}

int RunCommand(const std::string& command) {
  return testsupport::RunShell(command).code();
}

// command -v exits 0 only when the program is found on the path.
bool Have(const std::string& program) { return RunCommand("command -v " + program + " >/dev/null 2>&1") == 0; }

namespace {

uint32_t Be32(const uint8_t* p) {
  // PNG stores chunk lengths and image sizes big-endian.
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

}  // namespace

// The readers write colour-mapped PNGs too (hp2xx always does); the
// platform's reader takes only RGB and RGBA, so 8-bit colour maps are
// expanded here.
bool ReadAnyPng(const std::string& path, plat::Surface& out) {
  if (plat::readPng(path, out)) return true;
  const std::string b = ReadBytes(path);
  const auto* u = reinterpret_cast<const uint8_t*>(b.data());
  // The eight signature bytes are skipped, not checked.
  if (b.size() < 8) return false;
  uint32_t w = 0, h = 0;
  std::vector<uint32_t> palette;
  std::vector<uint8_t> z;
  // Each chunk is a 4-byte length, a 4-byte type, the data and a 4-byte CRC, hence the 12 bytes
  // beyond the data.
  for (size_t pos = 8; pos + 12 <= b.size();) {
    const uint32_t len = Be32(u + pos);
    // A length running past the end of the file stops the read before any data is touched.
    if (len > b.size() - pos - 12) return false;
    const std::string type = b.substr(pos + 4, 4);
    const uint8_t* d = u + pos + 8;
    if (type == "IHDR") {
      w = Be32(d);
      h = Be32(d + 4);
      // Only 8-bit palette images without interlacing are taken (bit depth, colour type 3,
      // interlace 0), at most 8192 pixels a side.
      if (d[8] != 8 || d[9] != 3 || d[12] != 0 || w == 0 || h == 0 || w > 8192 || h > 8192) return false;
    } else if (type == "PLTE") {
      // Three bytes make one entry; a trailing partial entry is dropped.
      for (uint32_t i = 0; i + 2 < len; i += 3)
        palette.push_back((uint32_t{d[i]} << 16) | (uint32_t{d[i + 1]} << 8) | d[i + 2]);
    } else if (type == "IDAT") {
      // The zlib stream may be split over several IDAT chunks, so they are joined before
      // inflating.
      z.insert(z.end(), d, d + len);
    }
    pos += 12 + len;
  }
  if (w == 0 || palette.empty()) return false;
  // Each row is a filter byte and then one index per pixel: 4 x 2 pixels take 10 bytes.
  std::vector<uint8_t> raw((w + 1) * static_cast<size_t>(h));
  uLongf rawLen = static_cast<uLongf>(raw.size());
  // The data must inflate to exactly that size.
  if (uncompress(raw.data(), &rawLen, z.data(), static_cast<uLong>(z.size())) != Z_OK || rawLen != raw.size())
    return false;
  out.resize(static_cast<int>(w), static_cast<int>(h), 0);
  std::vector<uint8_t> prev(w, 0), cur(w);
  for (uint32_t y = 0; y < h; ++y) {
    const uint8_t* src = &raw[y * (w + 1)];
    for (uint32_t x = 0; x < w; ++x) {
      // a is the left byte, up the one above and c the upper left; all three are 0 off the image's
      // left edge and top row.
      const int a = x > 0 ? cur[x - 1] : 0, up = prev[x], c = x > 0 ? prev[x - 1] : 0;
      int v = src[x + 1];
      switch (src[0]) {
        case 0: break;
        case 1: v += a; break;
        case 2: v += up; break;
        case 3: v += (a + up) / 2; break;
        case 4: {
          // Paeth predictor: the neighbour nearest a + up - c, ties going to a, then to up.
          const int p = a + up - c, pa = std::abs(p - a), pb = std::abs(p - up), pc = std::abs(p - c);
          v += pa <= pb && pa <= pc ? a : pb <= pc ? up : c;
          break;
        }
        default: return false;
      }
      // The sum wraps modulo 256, as PNG filters require.
      cur[x] = static_cast<uint8_t>(v);
      // An index past the palette's end draws black.
      out.at(static_cast<int>(x), static_cast<int>(y)) = cur[x] < palette.size() ? palette[cur[x]] : 0;
    }
    // This row becomes the one above for the next.
    std::swap(prev, cur);
  }
  return true;
}

namespace {

// Runs a reader with its output in `log`; "" when it ends well, else the
// command and what it said. No clock of its own: a reader is slow on a
// loaded machine, and one that never ends is stopped by the test run.
std::string Reader(const std::string& command, const std::string& log) {
  const int status = RunCommand(command + " >" + log + " 2>&1");
  if (status == 0) return "";
  // The first 2000 bytes of the reader's output are kept in the verdict.
  return command + " (status " + std::to_string(status) + "): " + ReadBytes(log).substr(0, 2000) + "\n";
}

std::string CgmVerdict(const std::string& path) {
  const std::string bytes = ReadBytes(path);
  const auto m = testsupport::cgm::Decode(
      std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
  if (!m.error.empty()) return "CGM elements: " + m.error;
  // Element class 0, id 1 is BEGIN METAFILE; id 2, checked next, is END METAFILE.
  if (m.elements.empty() || m.elements.front().cls != 0 || m.elements.front().id != 1)
    return "CGM: no BEGIN METAFILE first";
  if (m.elements.back().cls != 0 || m.elements.back().id != 2) return "CGM: no END METAFILE last";
  // Counts BEGIN PICTURE (id 3) against END PICTURE (id 5); at most one picture may be open at a
  // time.
  int open = 0;
  for (const auto& e : m.elements) {
    if (e.cls != 0) continue;
    if (e.id == 3) ++open;
    if (e.id == 5) --open;
    if (open < 0 || open > 1) return "CGM: pictures not nested";
  }
  return open == 0 ? "" : "CGM: a picture never ends";
}

// A printer stream read by the tests' own decoder of its language; its
// dots drawn black on white into `png` when one is wanted.
std::string PrinterStreamVerdict(const std::string& format, const std::string& path, const std::string& png) {
  const std::string bytes = ReadBytes(path);
  std::vector<std::vector<bool>> lines;
  if (format == "escp") {
    const rastertest::DotMatrixPage page = rastertest::DecodeDotMatrix(bytes);
    if (!page.error.empty()) return "dot-matrix stream: " + page.error;
    if (page.rows.empty()) return "dot-matrix stream: no graphics rows";
    lines = rastertest::DotMatrixLines(page);
  } else {
    const rastertest::PclPage page = rastertest::DecodePcl(bytes);
    if (!page.error.empty()) return "PCL stream: " + page.error;
    if (page.rows.empty()) return "PCL stream: no raster rows";
    size_t dots = 0;
    // The page width is the widest row's first plane, 8 dots a byte; shorter rows are padded with
    // blank dots.
    for (const auto& row : page.rows) dots = std::max(dots, row.empty() ? 0 : row[0].size() * 8);
    for (const auto& row : page.rows) {
      std::vector<bool>& line = lines.emplace_back(dots);
      // Only the first plane of each row is drawn.
      for (size_t x = 0; x < dots && !row.empty(); ++x) line[x] = rastertest::Dot(row[0], static_cast<int32_t>(x));
    }
  }
  // With no picture wanted, a stream that decodes with rows is enough.
  if (png.empty()) return "";
  plat::Surface pic;
  pic.resize(static_cast<int>(lines.front().size()), static_cast<int>(lines.size()), 0xFFFFFF);
  for (size_t y = 0; y < lines.size(); ++y)
    for (size_t x = 0; x < lines[y].size(); ++x)
      if (lines[y][x]) pic.at(static_cast<int>(x), static_cast<int>(y)) = 0;
  return plat::writePng(pic, png) ? "" : "cannot write " + png;
}

}  // namespace

std::string ReadersVerdict(const std::string& format, const std::string& path, const std::string& png) {
  // Every reader's output lands in one log beside the file, each run replacing the last.
  const std::string log = path + ".log";
  // Without a picture wanted the renderers draw small (a page the options
  // make huge would take all memory), or only run the file.
  const bool picture = !png.empty();
  const std::string out = picture ? png : path + ".png";
  std::string v;
  if (format == "hpgl") {
    // Pens 1..8 as black, red, green, blue, cyan, magenta, yellow, black.
    if (Have("hp2xx")) v += Reader("hp2xx -q -m png -c 12345671 -f " + out + " " + path, log);
  } else if (format == "ps" || format == "eps") {
    if (Have("gs")) {
      // The bbox device only measures the page and draws no pixels.
      const std::string device = picture ? "-sDEVICE=png16m -r72 -sOutputFile=" + out : "-sDEVICE=bbox";
      v += Reader("gs -q -dSAFER -dBATCH -dNOPAUSE " + device + (format == "eps" ? " -dEPSCrop " : " ") + path, log);
      // Ghostscript reports some errors and still ends well.
      const std::string said = ReadBytes(log);
      // Such errors show only in the log, so its text is searched as well as the status.
      if (said.find("Error") != std::string::npos) v += "gs: " + said.substr(0, 2000);
    }
  } else if (format == "svg") {
    if (Have("xmllint")) v += Reader("xmllint --noout " + path, log);
    if (Have("rsvg-convert"))
      v += Reader(std::string("rsvg-convert -b white ") + (picture ? "" : "-w 100 -h 100 ") + "-o " + out + " " + path,
                  log);
  } else if (format == "dxf") {
    if (RunCommand("/usr/bin/python3 -c 'import ezdxf' 2>/dev/null") == 0) {
      const std::string script = path + ".py";
      std::ofstream(script) << kDxfReader;
      v += Reader("/usr/bin/python3 " + script + " " + path, log);
      if (picture && RunCommand("/usr/bin/python3 -c 'import matplotlib' 2>/dev/null") == 0) {
        // The drawing script overwrites the reader script, which has already run.
        std::ofstream(script) << kDxfDrawing;
        v += Reader("/usr/bin/python3 " + script + " " + path + " " + out, log);
      }
    }
  } else if (format == "cgm") {
    v += CgmVerdict(path);
  } else if (format == "pdf") {
    if (Have("qpdf")) v += Reader("qpdf --check " + path, log);
    if (Have("pdftoppm")) {
      // pdftoppm appends ".png" to the stem itself, so "x.png" is passed as "x".
      const std::string stem = out.size() > 4 ? out.substr(0, out.size() - 4) : out;
      v += Reader(std::string("pdftoppm ") + (picture ? "-r 72" : "-scale-to 100") + " -png -singlefile " + path + " " + stem,
                  log);
      if (ReadBytes(log).find("Error") != std::string::npos) v += "pdftoppm: " + ReadBytes(log).substr(0, 2000);
    }
  } else if (format == "wmf") {
    if (Have("wmf2svg")) v += Reader("wmf2svg -o " + path + ".svg " + path, log);
    if (Have("wmf2gd")) v += Reader("wmf2gd -t png --maxwidth=756 --maxheight=540 -o " + out + " " + path, log);
  } else if (format == "emf") {
    if (Have("emf2svg-conv")) {
      v += Reader("emf2svg-conv -i " + path + " -o " + path + ".svg", log);
      // The picture is as many pixels as the reference printer has dots:
      // drawn 756 wide, the default page's points.
      if (Have("rsvg-convert"))
        v += Reader(std::string("rsvg-convert -b white ") + (picture ? "-w 756 " : "-w 100 -h 100 ") + "-o " + out + " " +
                        path + ".svg",
                    log);
    }
  } else if (format == "escp" || format == "pcl") {
    v += PrinterStreamVerdict(format, path, png);
  } else if (format == "png") {
    if (Have("pngcheck")) v += Reader("pngcheck -q " + path, log);
  } else if (format == "bmp" || format == "pcx") {
    if (Have("identify")) v += Reader("identify " + path, log);
    if (picture && Have("convert")) v += Reader("convert " + path + " png24:" + out, log);
  } else {
    // An unknown format gives a non-empty verdict, which the callers' checks report as a failure.
    v += "no reader for " + format;
  }
  return v;
}

void ExpectRenderedGolden(const std::string& png, const std::string& golden, double tolerance) {
  const std::string path = std::string(QUILLON_GOLDEN_DIR) + "/" + golden;
  plat::Surface pic;
  ASSERT_TRUE(ReadAnyPng(png, pic)) << "no picture " << png;
  // With the update variable set, this run's picture becomes the golden and the test is skipped,
  // not compared.
  if (std::getenv("QUILLON_UPDATE_GOLDENS") != nullptr) {
    ASSERT_TRUE(plat::writePng(pic, path));
    GTEST_SKIP() << "wrote " << path;
  }
  // A failing comparison keeps this run's picture, in a folder named as the
  // golden's, to be looked at beside it.
  auto kept = [&] {
    const std::filesystem::path actual = std::filesystem::path(::testing::TempDir()) / ("actual_" + golden);
    std::error_code ec;
    // The golden's name may hold a folder, which is made first.
    std::filesystem::create_directories(actual.parent_path(), ec);
    return plat::writePng(pic, actual.string()) ? "this run's picture is " + actual.string()
                                                : "this run's picture could not be written to " + actual.string();
  };
  plat::Surface want;
  ASSERT_TRUE(plat::readPng(path, want)) << "missing golden " << path << "; " << kept();
  // Sizes must match before the pixels can be compared index by index.
  ASSERT_TRUE(want.width == pic.width && want.height == pic.height)
      << "the golden " << path << " is " << want.width << "x" << want.height << ", this run's picture " << pic.width
      << "x" << pic.height << "; " << kept();
  size_t differ = 0;
  for (size_t i = 0; i < pic.pixels.size(); ++i) {
    const uint32_t a = pic.pixels[i], b = want.pixels[i];
    // Only the low three bytes, the colour channels, are compared.
    for (int shift = 0; shift < 24; shift += 8) {
      const int ca = static_cast<int>((a >> shift) & 0xFF), cb = static_cast<int>((b >> shift) & 0xFF);
      // One channel differing by more than 48 makes the pixel count once.
      if (std::abs(ca - cb) > 48) {
        ++differ;
        break;
      }
    }
  }
  // The tolerance is a fraction of all pixels: 0.01 over 10000 pixels allows 100 differing ones.
  if (static_cast<double>(differ) > tolerance * static_cast<double>(pic.pixels.size()))
    ADD_FAILURE() << differ << " pixels differ from " << path << "; " << kept();
}

}  // namespace vdtest
