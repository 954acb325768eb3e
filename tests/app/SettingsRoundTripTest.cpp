// What a user typed comes back as typed through the settings file: the
// program run from start to exit by input scripts that type into the real
// pages by keys, the file it wrote read back by a reader of this test's
// own, and the next start computing with the values typed. And a file too
// large to be a settings file.
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <limits>
#include <random>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "app/IniFile.h"
#include "tests/app/AppFixture.h"

namespace {

using apptest::AppTest;

class SettingsRoundTrip : public AppTest {
 protected:
  std::vector<std::string> Run(const std::string& script) {
    std::vector<std::string> boxes = RunScript(script);
    EXPECT_TRUE(MainState().Ended);
    return boxes;
  }
  // The settings file as its lines say: each key with its words, read
  // with the C library's own number reader.
  std::map<std::string, std::vector<float>> Numbers() const {
    std::map<std::string, std::vector<float>> keys;
    std::istringstream in(File("quillon.INI"));
    std::string line;
    while (std::getline(in, line)) {
      const size_t eq = line.find('=');
      if (eq == std::string::npos) continue;
      std::vector<float>& words = keys[line.substr(0, eq)];
      const char* p = line.c_str() + eq + 1;
      for (;;) {
        char* end = nullptr;
        const float v = std::strtof(p, &end);
        if (end == p) break;
        words.push_back(v);
        p = end;
      }
    }
    return keys;
  }
};

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

float Typed(const std::string& text) {
  float v = 0.0f;
  std::from_chars(text.data(), text.data() + text.size(), v);
  return v;
}

// One suite kind per row: member values typed on the variation page, with
// the transmitter's length and current and the receiver's length typed on
// the type page, each row with values that four decimals lose and values
// they hold; the noise level only a settings file sets. The file written at
// exit reads back as those values; values four decimals hold keep that
// form; and the next start, passing the pages as they open (the base model
// typed again where the kind needs layers), computes the suite with them.
TEST_F(SettingsRoundTrip, TypedValuesComeBackAsTypedForEverySuiteKind) {
  struct Row {
    const char* kind;
    int32_t downs;                 // Down presses from the first kind's button
    bool layers;                   // the kind varies a boundary: two layers typed
    std::vector<std::string> values;
    std::string txLength, txAmps, rxLength, noise;
  } const rows[] = {
      {"a layer's resistivity", 0, false, {"0.00004", "0.00012", "0.00016", "0.00049", "0.12345"}, "123.45678",
       "1.2345679", "2.71828", "3.0000E-05"},
      {"a layer's thickness", 1, true, {"0.00005", "0.5", "1.23456", "150", "2000.75"}, "1000", "2.5", "1.00001",
       "0.00017"},
      {"a layer's bottom depth", 2, true, {"0.00016", "0.12345", "99.99999", "250", "1234.5"}, "250.5", "10",
       "7.123456", "1.5e-7"},
      {"the offset", 3, false, {"123.45678", "500", "1000.0001", "2345.6789", "8000"}, "999.99999", "1.00005", "1",
       "0.5"},
      {"the angle", 4, false, {"12.345678", "30", "45.5", "89.99999", "0.00123"}, "1.5", "3", "4.56789", "0"},
      {"the fade", 5, false, {"0.00004", "12.5", "33.333333", "66.66666", "100"}, "2000", "1.33333", "12.3", "2E-6"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.kind);
    testsupport::WriteFile(program_ + ".INI", "VNoise=" + row.noise + "\r\n");
    // The type page (the focus in "Number of models"): five members, the
    // arrangement, the EX component (two up from HZ), the kind.
    std::string type = "key Ctrl+A\ntext \"5\"\nkey Tab\nkey Ctrl+A\ntext " + Quoted(row.txLength) +
                       "\nkey Tab\nkey Ctrl+A\ntext " + Quoted(row.txAmps) + "\nkey Tab\nkey Ctrl+A\ntext " +
                       Quoted(row.rxLength) + "\nkey Tab\nkey Tab\nkey Tab\nkey Tab\nkey Tab\nkey Up\nkey Up\nkey Tab\n";
    for (int32_t i = 0; i < row.downs; ++i) type += "key Down\n";
    type += "key Alt+N\n";
    // The base model: two layers where the kind varies a boundary.
    const std::string model = row.layers ? "text \"100\"\nkey Right\ntext \"50\"\nkey Down\nkey Left\ntext \"10\"\n"
                                           "key Down\nkey Alt+N\n"
                                         : "key Alt+N\n";
    const std::string second = row.downs == 5 ? "key Alt+N\n" : "";
    std::string values = "key Ctrl+A\n";
    for (size_t i = 0; i < row.values.size(); ++i)
      values += (i > 0 ? "key Down\n" : "") + std::string("text ") + Quoted(row.values[i]) + "\n";
    values += "key Alt+N\n";
    const std::string finish = "key Alt+F\nwait 500\nmenu 40001\n";
    std::vector<std::string> boxes = Run(type + model + second + values + finish);
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    ASSERT_EQ(SuiteSettings().ISuiteType, row.downs + 1);
    ASSERT_EQ(SuiteSettings().IComponent, 1);

    // The file as written, read by a reader of its own.
    std::map<std::string, std::vector<float>> file = Numbers();
    std::vector<float> members = file["VParam"], typed;
    for (const std::string& v : row.values) typed.push_back(Typed(v));
    EXPECT_EQ(members, typed);
    EXPECT_EQ(file["TxLength"], std::vector<float>{Typed(row.txLength)});
    EXPECT_EQ(file["TxAmps"], std::vector<float>{Typed(row.txAmps)});
    EXPECT_EQ(file["RxLength"], std::vector<float>{Typed(row.rxLength)});
    EXPECT_EQ(file["VNoise"], std::vector<float>{Typed(row.noise)});
    // A value four decimals hold keeps its fixed form.
    const std::string text = File("quillon.INI");
    for (const std::string& v : row.values)
      if (v == "100" || v == "500" || v == "30" || v == "250" || v == "12.5") {
        char fixed[16];
        std::snprintf(fixed, sizeof fixed, "%10.4f", Typed(v));
        EXPECT_NE(text.find(fixed), std::string::npos) << v;
      }

    // The next start: every page passed as it opens. The start's model is
    // a half-space, on which a boundary's kind opens as the resistivity's:
    // that kind is chosen again, after the two layers.
    std::string again = "key Alt+N\n";
    if (row.layers) {
      again.clear();
      for (int i = 0; i < 9; ++i) again += "key Tab\n";
      for (int32_t i = 0; i < row.downs; ++i) again += "key Down\n";
      again += "key Alt+N\n";
    }
    boxes = Run(again + model + second + "key Alt+N\n" + finish);
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    const SuiteSnapshotRecord& computed = SuiteResults().Snapshot;
    ASSERT_TRUE(computed.Valid);
    EXPECT_EQ(computed.ISuiteType, row.downs + 1);
    EXPECT_EQ(computed.VParam, typed);
    EXPECT_EQ(computed.TxLength, Typed(row.txLength));
    EXPECT_EQ(computed.TxAmps, Typed(row.txAmps));
    EXPECT_EQ(computed.RxLength, Typed(row.rxLength));
    EXPECT_EQ(computed.VNoise, Typed(row.noise));
  }
}

// A settings file far larger than the program ever writes (a sparse file
// of 2 GB, which took many seconds to read line by line, and which the
// exit then replaced by a file of 3 KB without a word) is refused at once:
// a box names it and its size, the program starts with its first settings,
// and at exit the file is left as it was. A file of the largest size read
// is read; one that grew that large while the program ran is left alone at
// exit, and the user told.
TEST_F(SettingsRoundTrip, ASettingsFileTooLargeIsNeitherReadNorReplacedSilently) {
  const std::string ini = program_ + ".INI";
  const std::string head = "KGRID=    6\r\nLine Width=    7\r\n";
  auto make = [&](int64_t size) {
    testsupport::WriteFile(ini, head);
    ASSERT_EQ(::truncate(ini.c_str(), static_cast<off_t>(size)), 0);
  };
  auto entries = [&] { return std::distance(std::filesystem::directory_iterator(dir_.path()), {}); };
  const std::string pages = "key Alt+N\nkey Alt+N\nkey Alt+N\nkey Alt+F\nwait 500\n";
  const int64_t big = int64_t{2} << 30;
  const std::string said = "the settings file holds " + std::to_string(big) + " bytes, more than the 1048576 a "
                           "settings file may hold (the program writes about 3 KB):\r\n" + ini + "\r\n";

  // Refused at start-up; Return closes the box.
  make(big);
  const auto files = entries();
  std::vector<std::string> boxes = Run("key Return\n" + pages + "menu 40001\n");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], "The settings file was not read: " + said +
                          "The program starts with its first settings and leaves the file as it is, so the settings "
                          "of this run are not saved.");
  EXPECT_NE(DisplaySettings().KGRID, 6);
  EXPECT_NE(DisplaySettings().LineWidth, 7);
  EXPECT_EQ(std::filesystem::file_size(ini), static_cast<uintmax_t>(big));
  {
    std::ifstream in(ini, std::ios::binary);
    std::string start(head.size(), '\0');
    in.read(start.data(), static_cast<std::streamsize>(start.size()));
    EXPECT_EQ(start, head);
  }
  EXPECT_EQ(entries(), files) << "nothing left beside it";

  // The largest file read is read.
  make(kLargestSettingsFile);
  boxes = Run(pages + "menu 40001\n");
  EXPECT_TRUE(boxes.empty()) << boxes.front();
  EXPECT_EQ(DisplaySettings().KGRID, 6);
  EXPECT_EQ(DisplaySettings().LineWidth, 7);

  // Grown that large while the program ran: left alone at exit, and said.
  testsupport::WriteFile(ini, head);
  EndRun();
  BeginRun();
  SetWinMsgHook(apptest::CaptureNotice);
  Start();
  make(big);
  apptest::Notices().clear();
  Menu(40001);
  ASSERT_TRUE(MainState().Ended);
  EXPECT_EQ(apptest::Notices(), std::vector<std::string>{"The settings of this run were not saved: " + said +
                                                         "It is left as it is."});
  EXPECT_EQ(std::filesystem::file_size(ini), static_cast<uintmax_t>(big));
}

// A settings file edited by hand with numbers longer than any the program
// writes: a run from start to exit, its pages passed as they open, writes
// back each number as its whole word says, and a line with a number too
// large for its setting leaves the value the line before gave it.
TEST_F(SettingsRoundTrip, LongNumbersComeBackWhole) {
  testsupport::WriteFile(program_ + ".INI",
                         "AbEnd=1.00000000000000000000E+02\r\nTxLength=0000000000000000000250.5\r\n"
                         "TxAmps=2.50000000000000000000000E+01\r\nRxLength=2.5\r\nRxLength=" +
                             std::string(10000, '1') +
                             "\r\nNSuite=    3\r\nVParam=1.00000000000000000000E+02 0000000000000000000000002.5 3\r\n");
  const std::vector<std::string> boxes =
      Run("key Alt+N\nkey Alt+N\nkey Alt+N\nkey Alt+F\nwait 500\nmenu 40001\n");
  EXPECT_TRUE(boxes.empty()) << boxes.front();
  const auto keys = Numbers();
  EXPECT_EQ(keys.at("AbEnd"), std::vector<float>{100.0f});
  EXPECT_EQ(keys.at("TxLength"), std::vector<float>{250.5f});
  EXPECT_EQ(keys.at("TxAmps"), std::vector<float>{25.0f});
  EXPECT_EQ(keys.at("RxLength"), std::vector<float>{2.5f});
  EXPECT_EQ(keys.at("VParam"), (std::vector<float>{100.0f, 2.5f, 3.0f}));
}

// Every number the writer writes reads back as the number held, over
// single precision's whole range (tiny, huge, negative and subnormal
// values among them), while values four decimals hold keep their
// ten-character fixed form.
TEST_F(SettingsRoundTrip, EveryNumberWrittenReadsBackAsHeld) {
  std::mt19937 random(20240607);
  std::uniform_int_distribution<uint32_t> bits;
  SuiteSettingsRecord& s = SuiteSettings();
  for (int round = 0; round < 4; ++round) {
    SCOPED_TRACE(round);
    apptest::FreshProgram();
    s.NSuite = kMaxSuiteMembers;
    for (float& v : s.VParam) {
      do v = std::bit_cast<float>(bits(random));
      while (!std::isfinite(v));
    }
    s.VParam[0] = std::numeric_limits<float>::max();
    s.VParam[1] = -std::numeric_limits<float>::denorm_min();
    s.VParam[2] = 0.0f;
    // The arrangement takes 1 or more.
    s.TxLength = 1.0f + std::ldexp(static_cast<float>(bits(random) % 1000), -10);
    s.TxAmps = std::bit_cast<float>(0x4B800001u);  // 16777218
    s.RxLength = 1.0000001f;
    s.VNoise = 3.0e-5f;
    s.AbStart = 1.23456789e-3f;
    const SuiteSettingsRecord wrote = s;
    LASTDIR();
    apptest::FreshProgram();
    INIIN();
    for (size_t k = 0; k < s.VParam.size(); ++k)
      ASSERT_EQ(s.VParam[k], wrote.VParam[k]) << "member " << k + 1;
    EXPECT_EQ(s.TxLength, wrote.TxLength);
    EXPECT_EQ(s.TxAmps, wrote.TxAmps);
    EXPECT_EQ(s.RxLength, wrote.RxLength);
    EXPECT_EQ(s.VNoise, wrote.VNoise);
    EXPECT_EQ(s.AbStart, wrote.AbStart);
  }
  // Held by four decimals: written as before.
  apptest::FreshProgram();
  s.NSuite = 3;
  s.VParam[0] = 0.5f;
  s.VParam[1] = 1234.5f;
  s.VParam[2] = 0.0f;
  s.TxLength = 250.5f;
  LASTDIR();
  const std::string text = File("quillon.INI");
  EXPECT_NE(text.find("\r\nVParam=    0.5000 1234.5000    0.0000\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\r\nTxLength=  250.5000\r\n"), std::string::npos);
  EXPECT_NE(text.find("\r\nVNoise=    0.0000\r\n"), std::string::npos);
}

}  // namespace
