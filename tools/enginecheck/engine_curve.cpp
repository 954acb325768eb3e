// engine_curve: the forward computation's curves for a list of cases, as
// the pages store them, for the independent checker (enginecheck.py).
//
// Reads one case a line from standard input, blank-separated:
//   name component display offset_m angle_deg first_s last_s rho1;rho2;.. h1;h2;..
// (thicknesses "-" for a half-space), with the arrangement the checker
// assumes: wire 1000 m, 10 A, receiver 100 m and 1e5 m^2. Writes for each
// case a line "case <name> <times>" (or "refused <name> <message>") and then
// one line per time: the time, the curve per unit moment (missing 1e20) and
// the record's three stored columns ("nan" for those the display does not
// fill); a field (displays 1 and 3) is given per unit moment, as the stored
// 32-bit value divided by the display's moment factor.
#include <cmath>
#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "VOZUVar/MessageBoxes.h"
#include "engine/CalcLotem.h"
#include "engine/FIELDS.h"
#include "engine/ForwardCommon.h"
#include "engine/SoundingHandler.h"
#include "engine/SuiteSettings.h"

namespace {

std::string gMessage;
void Capture(std::string_view, std::string_view text) { gMessage.assign(text); }

std::vector<float> Numbers(const std::string& list) {
  std::vector<float> out;
  if (list == "-") return out;
  std::stringstream in(list);
  std::string item;
  while (std::getline(in, item, ';'))
    if (!item.empty()) out.push_back(std::stof(item));
  return out;
}

}  // namespace

int main() {
  SetWinMsgHook(Capture);
  std::string line;
  while (std::getline(std::cin, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream in(line);
    std::string name, rhoText, thickText;
    int component = 0, display = 0;
    double offset = 0.0, angle = 0.0, first = 0.0, last = 0.0;
    if (!(in >> name >> component >> display >> offset >> angle >> first >> last >> rhoText)) {
      std::printf("refused ? unreadable line\n");
      continue;
    }
    if (!(in >> thickText)) thickText = "-";
    const std::vector<float> rho = Numbers(rhoText), thick = Numbers(thickText);

    ResetForwardCommon();
    ResetFieldsState();
    ResetSuiteSettings();
    SuiteSettingsRecord& s = SuiteSettings();
    s.IComponent = component;
    s.IDisplay = display;
    s.Offset = static_cast<float>(offset);
    s.TxRxAngle = static_cast<float>(angle);
    s.AbStart = static_cast<float>(first);
    s.AbEnd = static_cast<float>(last);
    s.TxLength = 1000.0f;
    s.TxAmps = 10.0f;
    s.RxLength = 100.0f;
    s.RxArea = 1.0e5f;

    SoundingRecord rec, partner;
    rec.Data.NPoints = 1;
    rec.Data.NCurves = 3;
    rec.Data.NDataCols = 1;
    rec.Model.NLayers = static_cast<int32_t>(rho.size());
    rec.Model.ValuesPerLayer = 1;
    rec.Model.NParams = static_cast<int32_t>(rho.size() + thick.size());
    rec.Model.DepthFlag = false;
    ALLOCSOUND(rec, partner);
    int32_t k = 1;
    for (float v : rho) rec.Model.Value(k++) = v;
    for (float v : thick) rec.Model.Value(k++) = v;

    gMessage.clear();
    CALCLOTEM(rec);
    if (!rec.Computed) {
      std::printf("refused %s %s\n", name.c_str(), gMessage.empty() ? "(no message)" : gMessage.c_str());
      continue;
    }
    const ForwardCommonRecord& fc = ForwardCommon();
    const int32_t nt = fc.NTimes;
    // The moment factor of a field display, as the record stores it.
    double scale = 1.0;
    if (component != 3)
      scale = 1000.0 * 1.0e9 * 10.0 * (display == 3 ? 1.0 : 100.0);
    else if (display == 1)
      scale = 1000.0 * 1.65e9 * 10.0 * 1.0e5;
    const bool field = display == 1 || display == 3;
    // The columns the display fills: its field or early value, the late
    // value, the all-time value.
    const int32_t shownColumns = display == 6 ? 3 : display == 4 ? 2 : 1;
    std::printf("case %s %d\n", name.c_str(), nt);
    for (int32_t i = 1; i <= nt; ++i) {
      const float t = fc.Times[static_cast<size_t>(i - 1)];
      const float v = fc.Response[static_cast<size_t>(i - 1)];
      std::printf("%.9e %.9e", static_cast<double>(t), static_cast<double>(v));
      for (int32_t c = 1; c <= 3; ++c) {
        if (c > shownColumns || c > rec.Synthetics.Dim2 || i > rec.Synthetics.Dim1) {
          std::printf(" nan");
          continue;
        }
        const float stored = rec.Synthetics(i, c);
        const double shown = (field && c == 1 && stored != kMissingValue && std::isfinite(stored))
                                 ? static_cast<double>(stored) / scale
                                 : static_cast<double>(stored);
        std::printf(" %.9e", shown);
      }
      std::printf("\n");
    }
    std::fflush(stdout);
  }
  return 0;
}
