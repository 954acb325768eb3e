#include "app/IniFile.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <span>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "VOZUVar/MessageBoxes.h"
#include "VOZUVar/RecordFormatter.h"
#include "VOZUVar/Strings.h"
#include "app/DisplaySettings.h"
#include "engine/CalcLotem.h"
#include "engine/SuiteSettings.h"
#include "toolkit/core/ErrorReporter.h"
#include "toolkit/core/OsServices.h"

namespace {

constexpr int32_t kSettingsUnit = 31;
// Keys are looked for in the first 256 characters of a line, as the file
// has always been read; a longer line (a long "LastDir=") is kept whole
// for its value.
constexpr size_t kKeyColumns = 256;
// Room for the name of the working directory the writer asks for.
constexpr size_t kDirectoryRoom = 4096;

// The first line of each key the writer may fall back on (the text up to
// and including the first "=", a key of the reader's or "LastDir="), as the
// file was read at start-up: a value that cannot be written keeps the line
// it had.
std::map<std::string, std::string, std::less<>>& LinesRead() {
  static std::map<std::string, std::string, std::less<>> lines;
  return lines;
}

std::string KeyOf(std::string_view line) {
  const size_t eq = line.find('=');
  return eq == std::string_view::npos ? std::string() : std::string(line.substr(0, eq + 1));
}

// ------------------------------------------------------------ value readers

// The next blank-delimited word of a text, whole; the text goes on after
// it. An empty word when none is left.
std::string_view NextWord(std::string_view& text) {
  const size_t a = text.find_first_not_of(' ');
  if (a == std::string_view::npos) {
    text = std::string_view();
    return text;
  }
  text.remove_prefix(a);
  const std::string_view word = text.substr(0, text.find(' '));
  text.remove_prefix(word.size());
  return word;
}

std::string_view FirstWord(std::string_view t) { return NextWord(t); }

// A number's word is converted whole, in a field as wide as the word: cut
// to a narrower field it would read as another number (the first twenty
// characters of 1.00000000000000000000E+02 say 1). A word wider than any
// field the formatter reads is no number here.
std::string WholeWordFormat(std::string_view word, std::string_view descriptor, std::string_view decimals) {
  return "(BN," + std::string(descriptor) + std::to_string(std::max<size_t>(word.size(), 1)) + std::string(decimals) +
         ")";
}

bool ReadInteger(std::string_view word, int32_t& v) {
  int32_t n = 0;
  if (word.size() > static_cast<size_t>(kRecordMaxWidth)) return false;
  if (RecordRead(word, WholeWordFormat(word, "I", ""), {n}) != kRecordOk) return false;
  v = n;
  return true;
}

bool ReadLogical(std::string_view word, bool& v) {
  bool b = false;
  if (RecordRead(word, "(L1)", {b}) != kRecordOk) return false;
  v = b;
  return true;
}

// A real beyond single precision's range does not convert.
bool ReadReal(std::string_view word, float& v) {
  float x = 0.0f;
  if (word.size() > static_cast<size_t>(kRecordMaxWidth)) return false;
  if (RecordRead(word, WholeWordFormat(word, "G", ".0"), {x}) != kRecordOk) return false;
  v = x;
  return true;
}

// ------------------------------------------------------------ the keys

enum class Kind { Integer, Logical, Real, Caption, Colours, MemberValues, Ignored };

// The values a key's setting may take; a line with a value outside them is
// skipped like a malformed one, and the setting keeps its value. The suite's
// values take what their pages take.
enum class Bound {
  None, LineWidth, Colour, CaptionHeight, CaptionOffset, FontSize,
  Members, Kind, Layer, TimeAxis, AbscissaPoints, Arrangement, Noise, Time
};

struct Key {
  std::string_view text;
  Kind kind;
  void* target;  // nullptr: the value is checked and then not used
  Bound bound = Bound::None;
};

// A generated abscissa holds no more times than a computed curve.
constexpr int32_t kMaxAbscissaPoints = 10 * kMaxDecades + 2;

bool Fits(Bound b, double v) {
  switch (b) {
    case Bound::None: return true;
    case Bound::LineWidth: return LineWidthFits(static_cast<int32_t>(v));
    case Bound::Colour: return ColourFits(static_cast<int32_t>(v));
    case Bound::CaptionHeight: return CaptionHeightFits(static_cast<float>(v));
    case Bound::CaptionOffset: return std::fabs(v) <= kPageWidthInches;
    case Bound::FontSize: return FontSizeFits(static_cast<float>(v));
    case Bound::Members: return v >= 1 && v <= kMaxSuiteMembers;
    case Bound::Kind: return v >= 1 && v <= kFadeInKind;
    case Bound::Layer: return v >= 1;
    case Bound::TimeAxis: return v == 1 || v == 2;
    case Bound::AbscissaPoints: return v >= 1 && v <= kMaxAbscissaPoints;
    // Lengths and the current: from 1 to the largest real.
    case Bound::Arrangement: return v >= 1.0 && v <= std::numeric_limits<float>::max();
    case Bound::Noise: return v >= 0.0 && v <= std::numeric_limits<float>::max();
    // A time is positive; whether start and end fit together is judged
    // once both are read.
    case Bound::Time: return v > 0.0;
  }
  return true;
}

// The keys found anywhere in a line, in the order they are tested (a key
// contained in a longer one comes after it).
std::vector<Key> Keys() {
  DisplaySettingsRecord& d = DisplaySettings();
  KeptSettingsRecord& k = d.Kept;
  AxisCaptionTableRecord& c = AxisCaptionTable();
  SuiteSettingsRecord& s = SuiteSettings();
  const Kind I = Kind::Integer, L = Kind::Logical, R = Kind::Real, C = Kind::Caption;
  return {
      {"Spacing Column=", I, nullptr},
      {"Resistivity Column=", I, nullptr},
      {"Distance Column=", I, &k.DistanceColumn},
      {"Model Resist Column=", I, &k.ModelResistColumn},
      {"MN Column=", I, nullptr},
      {"Current Column=", I, nullptr},
      {"First Row=", I, &k.FirstRow},
      {"Last Row=", I, &k.LastRow},
      {"Frequency Column=", I, nullptr},
      {"In-Phase Column=", I, nullptr},
      {"Quadrature Column=", I, nullptr},
      {"Rho Error Column=", I, nullptr},
      {"Phase Error Column=", I, nullptr},
      {"IP Data Column=", I, nullptr},
      {"System Time Column=", I, &k.SystemTimeColumn},
      {"System Response Column=", I, &k.SystemResponseColumn},
      {"System DT=", R, &k.SystemDT},
      {"Time Column=", I, &k.TimeColumn},
      {"Voltage Column=", I, &k.VoltageColumn},
      {"Space Column=", I, nullptr},
      {"Height Column=", I, nullptr},
      {"Easting Column=", I, nullptr},
      {"Northing Column=", I, nullptr},
      {"Elevation Column=", I, nullptr},
      {"PDist Column=", I, nullptr},
      {"Data Column=", I, nullptr},
      {"Column Increment=", I, nullptr},
      {"Batch Forward=", I, nullptr},
      {"Batch Inverse=", I, nullptr},
      {"Batch Equivalence=", I, nullptr},
      {"Batch Smooth=", I, nullptr},
      {"Method=", I, nullptr},
      {"IXYZFormat=", I, nullptr},
      {"IThkDpthElev=", I, nullptr},
      {"IPctPpmUnit=", I, nullptr},
      {"Debug=", I, &d.DebugMode},
      {"NPDEC=", I, nullptr},
      {"XYZ Surface=", L, nullptr},
      {"CSV Output=", L, nullptr},
      {"Lat/Long Output=", L, nullptr},
      {"LDInFeet=", L, &d.LDInFeet},
      {"Batch Plot Data=", L, nullptr},
      {"Batch Plot Model=", L, nullptr},
      {"Batch Plot Layered=", L, nullptr},
      {"Batch Plot Equivalent=", L, nullptr},
      {"Batch Plot Smooth=", L, nullptr},
      {"Batch Plot Group=", L, nullptr},
      {"Batch Group=", I, nullptr},
      {"Well Depth Column=", I, &k.WellDepthColumn},
      {"Well Resist Column=", I, &k.WellResistColumn},
      {"Well ResistV Column=", I, nullptr},
      {"LX1000=", L, &k.LX1000},
      {"Last File=", Kind::Ignored, nullptr},
      {"LZOOM=", L, &d.LZOOM},
      {"LEQUIV=", L, &d.LEQUIV},
      {"LAYERED=", L, &d.LAYERED},
      {"LSMOOTH=", L, &d.LSMOOTH},
      {"LMODONDAT=", L, &d.LMODONDAT},
      {"LRHOAExport=", L, nullptr},
      {"LINEARMOD=", L, &d.LINEARMOD},
      {"LGRIDJD=", L, &d.LGRIDJD},
      {"LGRIDND=", L, &d.LGRIDND},
      {"LGRIDJM=", L, &d.LGRIDJM},
      {"LGRIDNM=", L, &d.LGRIDNM},
      {"LGRIDJPD=", L, nullptr},
      {"LGRIDNPD=", L, nullptr},
      {"LGRIDJPM=", L, nullptr},
      {"LGRIDNPM=", L, nullptr},
      {"LVSource=", L, nullptr},
      {"LDATALINE=", L, nullptr},
      {"LINECOLORS=", L, nullptr},
      {"LREDTOBLUE=", L, nullptr},
      {"LOGCOLOR=", L, nullptr},
      {"LPINNED=", L, nullptr},
      {"LSPLINE=", L, nullptr},
      {"LESTSTART=", L, nullptr},
      {"LGRIDJMP=", L, nullptr},
      {"LGRIDNMP=", L, nullptr},
      {"LPGRAPH=", L, nullptr},
      {"LPDATA=", L, nullptr},
      {"LPMODEL=", L, nullptr},
      {"LPBOUND=", L, nullptr},
      {"LPRESOLV=", L, nullptr},
      {"LPMODELS=", L, nullptr},
      {"LPBOUNDS=", L, nullptr},
      {"LPRESOLVS=", L, nullptr},
      {"LPWORK=", L, nullptr},
      {"LBOSTICK=", L, nullptr},
      {"LNIBLETT=", L, nullptr},
      {"LREDLINE=", L, &d.LREDLINE},
      {"LGRIDJL=", L, nullptr},
      {"LGRIDNL=", L, nullptr},
      {"LGRIDJC=", L, nullptr},
      {"LGRIDNC=", L, nullptr},
      {"LSEA=", L, &d.LSEA},
      {"LPOLYLINE=", L, nullptr},
      {"LEQUIVP=", L, nullptr},
      {"LAYEREDP=", L, nullptr},
      {"LSMOOTHP=", L, nullptr},
      {"CLRES=", C, &c.CLRES},
      {"CLSPACE=", C, &c.CLSPACE},
      {"CLRESM=", C, &c.CLRESM},
      {"CLDEPT=", C, &c.CLDEPT},
      {"CLTIME=", C, &c.CLTIME},
      {"CLPER=", C, &c.CLPER},
      {"CLFREQ=", C, &c.CLFREQ},
      {"CLVOLT=", C, &c.CLVOLT},
      {"CRVOLT=", C, &c.CRVOLT},
      {"CTIMES=", C, &c.CTIMES},
      {"CLPHAS=", C, &c.CLPHAS},
      {"CLINQD=", C, &c.CLINQD},
      {"CLHITE=", C, &c.CLHITE},
      {"CLPFE=", C, &c.CLPFE},
      {"CLPFEM=", C, &c.CLPFEM},
      {"CLNSPC=", C, &c.CLNSPC},
      {"CLNORT=", C, &c.CLNORT},
      {"CLEAST=", C, &c.CLEAST},
      {"CLPDIS=", C, &c.CLPDIS},
      {"CLELEV=", C, &c.CLELEV},
      {"HICNAME=", R, &d.HICNAME, Bound::CaptionHeight},
      {"HIDATV=", R, &d.HIDATV, Bound::CaptionHeight},
      {"HIDATH=", R, &d.HIDATH, Bound::CaptionHeight},
      {"HIMODV=", R, &d.HIMODV, Bound::CaptionHeight},
      {"HIMODH=", R, &d.HIMODH, Bound::CaptionHeight},
      {"OFFDATV=", R, &d.OFFDATV, Bound::CaptionOffset},
      {"OFFDATH=", R, &d.OFFDATH, Bound::CaptionOffset},
      {"OFFDATP=", R, nullptr},
      {"OFFMODV=", R, &d.OFFMODV, Bound::CaptionOffset},
      {"OFFMODH=", R, &d.OFFMODH, Bound::CaptionOffset},
      {"Line Width=", I, &d.LineWidth, Bound::LineWidth},
      {"ZVMIN=", R, nullptr},
      {"ZVMAX=", R, nullptr},
      {"KGRID=", I, &d.KGRID, Bound::Colour},
      {"KBEST=", I, &d.KBEST, Bound::Colour},
      {"KEQUV=", I, &d.KEQUV, Bound::Colour},
      {"KSMOO=", I, &d.KSMOO, Bound::Colour},
      {"KPLIN=", I, &d.KPLIN, Bound::Colour},
      {"KSOUN=", I, &d.KSOUN, Bound::Colour},
      {"KCALC=", Kind::Colours, nullptr},
      {"NSuite=", I, &s.NSuite, Bound::Members},
      {"ISuiteType=", I, &s.ISuiteType, Bound::Kind},
      {"LRhoaDisplay=", L, nullptr},
      {"LNormVolt=", L, nullptr},
      {"LDataPct=", L, &s.LPercent},
      {"LDifference=", L, &s.LDifference},
      {"LAirWave=", L, nullptr},
      {"TxLength=", R, &s.TxLength, Bound::Arrangement},
      {"TxAmps=", R, &s.TxAmps, Bound::Arrangement},
      {"RxLength=", R, &s.RxLength, Bound::Arrangement},
      {"VNoise=", R, &s.VNoise, Bound::Noise},
      {"VParam=", Kind::MemberValues, nullptr},
      {"ILayer=", I, &s.ILayer, Bound::Layer},
      {"IAbscissa=", I, &s.IAbscissa, Bound::TimeAxis},
      {"NAbscissa=", I, &s.NAbscissa, Bound::AbscissaPoints},
      {"AbStart=", R, &s.AbStart, Bound::Time},
      {"AbEnd=", R, &s.AbEnd, Bound::Time},
      {"LDataDisplay=", L, &s.LDataDisplay},
      {"LogAbscissa=", L, &s.LogAbscissa},
      {"LogData=", L, &s.LogData},
      {"SpacingCS=", R, nullptr},
      {"TimeCS=", R, nullptr},
      {"IFont=", I, &d.IFont},
      {"IStyle=", I, &d.IStyle},
      {"FWidth=", R, &d.FWidth, Bound::FontSize},
      {"FHeight=", R, &d.FHeight, Bound::FontSize},
  };
}

// The reader's state across lines: "VParam=" lines that follow each other
// fill members 1-10, 11-20, ...
struct ReaderState {
  int32_t memberBlock = 0;
  bool lastWasMembers = false;
};

// Applies the value after `key` (read as if the key began the line); false
// when the value is malformed, with nothing stored for it. A value taken
// from several words stores those before the malformed one.
bool Apply(const Key& key, std::string_view line, ReaderState& st) {
  const std::string_view rest = line.size() > key.text.size() ? line.substr(key.text.size()) : std::string_view();
  const bool members = key.kind == Kind::MemberValues;
  const int32_t block = members && st.lastWasMembers ? st.memberBlock + 1 : 0;
  st.lastWasMembers = members;
  switch (key.kind) {
    case Kind::Ignored:
      return true;
    case Kind::Integer: {
      int32_t v = 0;
      if (!ReadInteger(FirstWord(rest), v)) return false;
      if (!Fits(key.bound, v)) return false;
      if (key.target) *static_cast<int32_t*>(key.target) = v;
      return true;
    }
    case Kind::Logical: {
      bool v = false;
      if (!ReadLogical(FirstWord(rest), v)) return false;
      if (key.target) *static_cast<bool*>(key.target) = v;
      return true;
    }
    case Kind::Real: {
      float v = 0.0f;
      if (!ReadReal(FirstWord(rest), v)) return false;
      if (!std::isfinite(v) || !Fits(key.bound, v)) return false;
      if (key.target) *static_cast<float*>(key.target) = v;
      return true;
    }
    case Kind::Caption: {
      std::string v(rest.substr(0, std::min(rest.size(), kCaptionLength)));
      *static_cast<std::string*>(key.target) = Caption40(v);
      return true;
    }
    case Kind::Colours: {
      std::array<int32_t, 6>& colours = DisplaySettings().KCALC;
      std::string_view text = rest;
      for (int32_t& colour : colours) {
        const std::string_view w = NextWord(text);
        int32_t v = 0;
        if (w.empty()) return true;
        if (!ReadInteger(w, v) || !ColourFits(v)) return false;
        colour = v;
      }
      return true;
    }
    case Kind::MemberValues: {
      SuiteSettingsRecord& s = SuiteSettings();
      st.memberBlock = block;
      const int32_t first = 10 * block;
      const int32_t count = std::min(10, std::max(0, std::min(s.NSuite, kMaxSuiteMembers) - first));
      std::string_view text = rest;
      for (int32_t i = 0; i < count; ++i) {
        const std::string_view w = NextWord(text);
        float v = 0.0f;
        if (!w.empty() && !ReadReal(w, v)) return false;
        s.VParam[static_cast<size_t>(first + i)] = v;
      }
      return true;
    }
  }
  return true;
}

bool Contains(std::string_view line, std::string_view key) {
  return line.substr(0, std::min(line.size(), kKeyColumns)).find(key) != std::string_view::npos;
}

// The keys by their text, to find the first of them (in the order they are
// tested) that a line holds without testing the line for each. Every key
// ends in its only "=", so a key in a line ends at one of the line's "="
// and holds no other: each "=" is looked up once for each length of key
// that fits between it and the "=" before it.
class KeyIndex {
 public:
  explicit KeyIndex(const std::vector<Key>& keys) : keys_(keys) {
    for (size_t i = 0; i < keys.size(); ++i) {
      byText_.try_emplace(keys[i].text, i);
      lengths_.push_back(keys[i].text.size());
    }
    std::sort(lengths_.begin(), lengths_.end());
    lengths_.erase(std::unique(lengths_.begin(), lengths_.end()), lengths_.end());
  }
  // The first key found in the first kKeyColumns characters of a line.
  const Key* Find(std::string_view line) const {
    const std::string_view columns = line.substr(0, std::min(line.size(), kKeyColumns));
    size_t first = keys_.size();
    size_t from = 0;  // just after the "=" before
    for (size_t eq = columns.find('='); eq != std::string_view::npos; from = eq + 1, eq = columns.find('=', from)) {
      for (const size_t length : lengths_) {
        if (length > eq + 1 - from) break;
        const auto at = byText_.find(columns.substr(eq + 1 - length, length));
        if (at != byText_.end()) first = std::min(first, at->second);
      }
    }
    return first < keys_.size() ? &keys_[first] : nullptr;
  }
  bool Known(std::string_view text) const { return byText_.count(text) != 0; }

 private:
  const std::vector<Key>& keys_;
  std::unordered_map<std::string_view, size_t> byText_;
  std::vector<size_t> lengths_;
};

// The lines of the file's text, one after another: a line ends at LF, a CR
// just before it is dropped, and so are its trailing blanks.
class Lines {
 public:
  Lines(std::string_view text, const KeyIndex& index) : rest_(text), index_(index) {}
  // False after the last line.
  bool Next(std::string_view& line) {
    if (rest_.empty()) return false;
    const size_t end = rest_.find('\n');
    line = rest_.substr(0, end);
    rest_ = end == std::string_view::npos ? std::string_view() : rest_.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    line = TrimTrailingBlanks(line);
    if (const size_t eq = line.find('='); eq != std::string_view::npos) {
      const std::string_view key = line.substr(0, eq + 1);
      if (key == "LastDir=" || index_.Known(key)) LinesRead().try_emplace(std::string(key), line);
    }
    return true;
  }

 private:
  std::string_view rest_;
  const KeyIndex& index_;
};

// The text of an open settings file, read at once: at most
// kLargestSettingsFile bytes; a read that fails gives what came before it.
std::string SettingsText(int32_t handle) {
  std::string text(static_cast<size_t>(kLargestSettingsFile), '\0');
  int32_t got = 0, status = 0;
  YYFileReadBlock(handle, std::span<uint8_t>(reinterpret_cast<uint8_t*>(text.data()), text.size()),
                  static_cast<int32_t>(text.size()), got, status);
  text.resize(static_cast<size_t>(std::max(got, 0)));
  return text;
}

}  // namespace

std::string ProgramFileName(std::string_view suffix) { return NamedAfter(YYProgramPath(), suffix); }

std::string NamedAfter(std::string path, std::string_view suffix) {
  if (path.size() >= 4) {
    std::string tail = path.substr(path.size() - 4);
    for (char& ch : tail) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    if (tail == ".exe") path.resize(path.size() - 4);
  }
  return path + std::string(suffix);
}

namespace {

// The settings file refused at start-up for its size: the user was told
// then, and it is left alone at exit without a second box.
std::string& RefusedFile() {
  static std::string path;
  return path;
}

// What is said of a file too large to be a settings file: what was not
// done, the file, and what is done instead.
std::string TooLargeText(std::string_view outcome, const std::string& path, int64_t bytes, std::string_view then) {
  return std::string(outcome) + ": the settings file holds " + std::to_string(bytes) + " bytes, more than the " +
         std::to_string(kLargestSettingsFile) + " a settings file may hold (the program writes about 3 KB):\r\n" +
         path + "\r\n" + std::string(then);
}

}  // namespace

void INIIN() {
  LinesRead().clear();
  RefusedFile().clear();
  const std::string primary = ProgramFileName(".INI"), secondary = ProgramFileName(".INW");
  std::string path = primary;
  int32_t handle = -1, status = 0;
  YYFileCreate(primary, 0, handle, status);
  if (status != 0) {
    YYFileCreate(secondary, 0, handle, status);
    if (status != 0) return;
    path = secondary;
  }
  // A file of gigabytes would hold up the start for many seconds, to give
  // settings that no settings file of this program holds.
  if (const int64_t bytes = RecordFileSize(path); bytes > kLargestSettingsFile) {
    YYFileCloseOs(handle);
    RefusedFile() = path;
    WINWRN(TooLargeText("The settings file was not read", path, bytes,
                        path == primary ? "The program starts with its first settings and leaves the file as it is, "
                                          "so the settings of this run are not saved."
                                        : "The program starts with its first settings and leaves the file as it is."));
    return;
  }
  const std::string text = SettingsText(handle);
  YYFileCloseOs(handle);
  const std::vector<Key> keys = Keys();
  const KeyIndex index(keys);
  Lines lines(text, index);
  DisplaySettingsRecord& d = DisplaySettings();
  int32_t* const windowsBlock[] = {&d.DialogX, &d.DialogY,     &d.WindowX,          &d.WindowY,         &d.WindowW,
                                   &d.WindowH, &d.WindowState, &d.Kept.SoftDialogX, &d.Kept.SoftDialogY};
  static constexpr std::string_view kWindowsKeys[] = {"Dialog X=", "Dialog Y=",     "Window X=",      "Window Y=",
                                                      "Window W=", "Window H=",     "Window State=",  "Soft Dialog X=",
                                                      "Soft Dialog Y="};
  ReaderState st;
  std::string_view line;
  bool pending = false;  // `line` is still to be tested
  while (pending || lines.Next(line)) {
    pending = false;
    if (Contains(line, "[Directories]")) {
      if (!lines.Next(line)) break;
      if (Contains(line, "LastDir=")) {
        const std::string dir(line.size() > 8 ? line.substr(8) : std::string_view());
        if (!dir.empty()) IOsDirChange(dir);
        continue;
      }
      pending = true;
      continue;
    }
    if (Contains(line, "[Windows]")) {
      bool ended = false;
      for (size_t i = 0; i < std::size(kWindowsKeys); ++i) {
        if (!lines.Next(line)) {
          ended = true;
          break;
        }
        if (!Contains(line, kWindowsKeys[i])) {
          pending = true;
          break;
        }
        int32_t v = 0;
        if (ReadInteger(FirstWord(line.substr(std::min(line.size(), kWindowsKeys[i].size()))), v))
          *windowsBlock[i] = v;
      }
      if (ended) break;
      continue;
    }
    const Key* found = index.Find(line);
    if (found == nullptr) {
      st.lastWasMembers = false;
      continue;
    }
    // A value the key cannot take costs that line only.
    Apply(*found, line, st);
  }
  // Times that each fit but not together (the end not after the start, too
  // many decades between them) give way to the first run's range.
  SuiteSettingsRecord& s = SuiteSettings();
  if (std::string why; !TimeRangeFits(s.AbStart, s.AbEnd, why)) {
    const SuiteSettingsRecord fresh;
    s.AbStart = fresh.AbStart;
    s.AbEnd = fresh.AbEnd;
  }
}

// ------------------------------------------------------------ the writer

namespace {

struct Writer {
  std::vector<std::string> lines;
  // A value holding a line end would come back as lines of its own (keys
  // the user never set): the line its key had when the file was read is
  // written instead, or none.
  void Record(std::string_view text) {
    if (text.find_first_of("\r\n") == std::string_view::npos) {
      lines.emplace_back(text);
      return;
    }
    if (const auto at = LinesRead().find(KeyOf(text)); at != LinesRead().end()) lines.push_back(at->second);
  }
};

// A value in its field, or, when it does not fit, in a wider form the
// reader takes back.
std::string Integer5(int32_t v, bool separate = false) {
  std::string t(5, ' ');
  RecordWrite(std::span<char>(t), "(I5)", {v});
  if (t.find('*') == std::string::npos && (!separate || t.front() == ' ')) return t;
  t.assign(12, ' ');
  RecordWrite(std::span<char>(t), "(I12)", {v});
  return t;
}

// A real in its field when that form holds it (its text reads back as the
// same number), else in the shortest exponent form that does: 0.00004 in
// F10.4 is "0.0000", which would come back as 0, and 100000 does not fit.
// Values the field holds keep their usual form. `separate`: the field
// follows another value on its line, so a value that fills it would run
// into that one.
std::string Real(float v, std::string_view format, size_t width, bool separate = false) {
  auto holds = [&](const std::string& t) {
    float back = 0.0f;
    return t.find('*') == std::string::npos && (!separate || t.front() == ' ') && ReadReal(FirstWord(t), back) &&
           back == v;
  };
  std::string t(width, ' ');
  RecordWrite(std::span<char>(t), format, {v});
  if (holds(t)) return t;
  // A blank, then 5 to 9 significant digits: 9 hold every single-precision
  // number.
  for (int decimals = 4; decimals <= 8; ++decimals) {
    const size_t w = static_cast<size_t>(decimals) + 8;
    const std::string e = "(1P,E" + std::to_string(w) + "." + std::to_string(decimals) + ")";
    t.assign(w, ' ');
    RecordWrite(std::span<char>(t), e, {v});
    if (holds(t)) return t;
  }
  return t;
}

std::string Logical(bool v) { return v ? "T" : "F"; }

}  // namespace

void LASTDIR() {
  const DisplaySettingsRecord& d = DisplaySettings();
  const KeptSettingsRecord& k = d.Kept;
  const AxisCaptionTableRecord& c = AxisCaptionTable();
  const SuiteSettingsRecord& s = SuiteSettings();
  std::string cwd(kDirectoryRoom, ' ');
  IOsDirName(cwd);
  const std::string dir(TrimTrailingBlanks(cwd));

  Writer w;
  auto sep = [&] { w.Record(" "); };
  auto i5 = [&](std::string_view key, int32_t v) { w.Record(std::string(key) + Integer5(v)); };
  auto f104 = [&](std::string_view key, float v) { w.Record(std::string(key) + Real(v, "(F10.4)", 10)); };
  auto e134 = [&](std::string_view key, float v) { w.Record(std::string(key) + Real(v, "(1P,E13.4)", 13)); };
  auto l1 = [&](std::string_view key, bool v) { w.Record(std::string(key) + Logical(v)); };
  auto a40 = [&](std::string_view key, const std::string& v) { w.Record(std::string(key) + Caption40(v)); };

  w.Record("[Directories]");
  if (!dir.empty()) {
    // Written whole: a directory cut short would not be found again.
    std::string value = dir;
    if (value.size() < 80) value.resize(80, ' ');
    w.Record("LastDir=" + value);
  }
  sep();
  w.Record("[Windows]");
  i5("Dialog X=", d.DialogX);
  i5("Dialog Y=", d.DialogY);
  i5("Window X=", d.WindowX);
  i5("Window Y=", d.WindowY);
  i5("Window W=", d.WindowW);
  i5("Window H=", d.WindowH);
  i5("Window State=", d.WindowState);
  static constexpr std::string_view kOthers[] = {"WellLog", "System", "Sounding"};
  for (size_t i = 0; i < 3; ++i) {
    const WindowGeometry& g = d.OtherWindowGeometry[i];
    const std::string n(kOthers[i]);
    i5(n + " X=", g.X);
    i5(n + " Y=", g.Y);
    i5(n + " W=", g.W);
    i5(n + " H=", g.H);
    i5(n + " State=", g.State);
  }
  i5("Soft Dialog X=", k.SoftDialogX);
  i5("Soft Dialog Y=", k.SoftDialogY);
  sep();
  w.Record("[Data Input]");
  i5("First Row=", k.FirstRow);
  i5("Last Row=", k.LastRow);
  i5("Distance Column=", k.DistanceColumn);
  i5("Model Resist Column=", k.ModelResistColumn);
  i5("Well Depth Column=", k.WellDepthColumn);
  i5("Well Resist Column=", k.WellResistColumn);
  l1("LX1000=", k.LX1000);
  i5("Time Column=", k.TimeColumn);
  i5("Voltage Column=", k.VoltageColumn);
  i5("Debug=", d.DebugMode);
  i5("System Time Column=", k.SystemTimeColumn);
  i5("System Response Column=", k.SystemResponseColumn);
  w.Record("System DT=" + Real(k.SystemDT, "(F10.6)", 10));
  sep();
  w.Record("[Files]");
  w.Record("Last File=" + std::string(24, ' '));
  sep();
  w.Record("[Flags]");
  l1("LZOOM=", d.LZOOM);
  l1("LINEARMOD=", d.LINEARMOD);
  l1("LGRIDJD=", d.LGRIDJD);
  l1("LGRIDND=", d.LGRIDND);
  l1("LGRIDJM=", d.LGRIDJM);
  l1("LGRIDNM=", d.LGRIDNM);
  sep();
  w.Record("[Graphs]");
  a40("CLRES=", c.CLRES);
  a40("CLSPACE=", c.CLSPACE);
  a40("CLRESM=", c.CLRESM);
  a40("CLDEPT=", c.CLDEPT);
  a40("CLTIME=", c.CLTIME);
  a40("CLPER=", c.CLPER);
  a40("CLFREQ=", c.CLFREQ);
  a40("CLVOLT=", c.CLVOLT);
  a40("CTIMES=", c.CTIMES);
  a40("CRVOLT=", c.CRVOLT);
  a40("CLPHAS=", c.CLPHAS);
  a40("CLINQD=", c.CLINQD);
  a40("CLHITE=", c.CLHITE);
  a40("CLPFE=", c.CLPFE);
  a40("CLPFEM=", c.CLPFEM);
  a40("CLNSPC=", c.CLNSPC);
  a40("CLNORT=", c.CLNORT);
  a40("CLEAST=", c.CLEAST);
  a40("CLPDIS=", c.CLPDIS);
  a40("CLELEV=", c.CLELEV);
  f104("HICNAME=", d.HICNAME);
  f104("HIDATV=", d.HIDATV);
  f104("HIDATH=", d.HIDATH);
  f104("HIMODV=", d.HIMODV);
  f104("HIMODH=", d.HIMODH);
  f104("OFFDATV=", d.OFFDATV);
  f104("OFFDATH=", d.OFFDATH);
  f104("OFFMODV=", d.OFFMODV);
  f104("OFFMODH=", d.OFFMODH);
  f104("HIMAPV=", k.HIMAPV);
  f104("HIMAPH=", k.HIMAPH);
  f104("OFFMAPV=", k.OFFMAPV);
  f104("OFFMAPH=", k.OFFMAPH);
  i5("Line Width=", d.LineWidth);
  i5("KGRID=", d.KGRID);
  i5("KBEST=", d.KBEST);
  i5("KEQUV=", d.KEQUV);
  i5("KSMOO=", d.KSMOO);
  i5("KPLIN=", d.KPLIN);
  i5("KSOUN=", d.KSOUN);
  std::string colours = "KCALC=";
  for (int32_t colour : d.KCALC) colours += Integer5(colour, true);
  w.Record(colours);
  sep();
  w.Record("[Suite]");
  i5("NSuite=", s.NSuite);
  i5("ISuiteType=", s.ISuiteType);
  l1("LDifference=", s.LDifference);
  f104("TxLength=", s.TxLength);
  f104("TxAmps=", s.TxAmps);
  f104("RxLength=", s.RxLength);
  f104("VNoise=", s.VNoise);
  const int32_t n = std::clamp(s.NSuite, 0, kMaxSuiteMembers);
  std::string values = "VParam=";
  for (int32_t i = 0; i < n; ++i) {
    if (i > 0 && i % 10 == 0) {
      w.Record(values);
      values = "VParam=";
    }
    values += Real(s.VParam[static_cast<size_t>(i)], "(F10.4)", 10, true);
  }
  w.Record(values);
  i5("ILayer=", s.ILayer);
  i5("IAbscissa=", s.IAbscissa);
  i5("NAbscissa=", s.NAbscissa);
  e134("AbStart=", s.AbStart);
  e134("AbEnd=", s.AbEnd);
  l1("LogAbscissa=", s.LogAbscissa);
  l1("LogData=", s.LogData);
  sep();
  w.Record("[Font]");
  i5("IFont=", d.IFont);
  i5("IStyle=", d.IStyle);
  e134("FWidth=", d.FWidth);
  e134("FHeight=", d.FHeight);
  // The file replaces the old one only once it is complete, through a link
  // to it (the link stays), keeping its permission bits; a file the user
  // may not write is left alone. Whatever fails is told.
  const std::string primary = ProgramFileName(".INI");
  if (const int64_t bytes = RecordFileSize(primary); bytes > kLargestSettingsFile) {
    if (RefusedFile() != primary)
      WINWRN(TooLargeText("The settings of this run were not saved", primary, bytes, "It is left as it is."));
    return;
  }
  int32_t st = RecordOpen(kSettingsUnit, primary, RecordUnitMode::Write);
  for (size_t i = 0; st == kRecordOk && i < w.lines.size(); ++i) st = RecordWrite(kSettingsUnit, "(A)", {w.lines[i]});
  if (st != kRecordOk) RecordClose(kSettingsUnit);
  if (st == kRecordOk) st = RecordClose(kSettingsUnit);
  if (st != kRecordOk) YYFileNotWritten(2, "LASTDIR", primary, RecordLastSystemError());
}
