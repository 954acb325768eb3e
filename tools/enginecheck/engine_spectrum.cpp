// engine_spectrum: the forward computation's Hz spectrum one angular
// frequency at a time, for the independent checker (enginecheck.py
// spectrum): the kernel's wavenumber integral less the top layer's
// half-space as the engine takes it per frequency, beside the windowed
// quadrature that replaces the Hankel sums where those do not hold it.
//
// Reads one case a line from standard input, blank-separated:
//   name offset_m angle_deg rho1;rho2;.. h1;h2;.. omega1;omega2;..
// (thicknesses "-" for a half-space). Writes for each case a line
// "case <name> <frequencies>" and then one line per frequency:
//   omega  Re Im  estimate  far  Re_windowed Im_windowed  windowed
// per unit moment (A/m): Re and Im as FieldLessTopHalfSpace gives them,
// estimate the error it claims for the real part (its largest real term's
// part, grown with the top's thickness in skin depths; 0 where it is not
// the Hankel sums'), far 1 where the small-wavenumber expansion took the
// sums' place, windowed 1 where the windowed quadrature holds the kernel
// (else it gives the sums' value again).
#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/FIELDS.h"
#include "engine/ForwardCommon.h"

namespace {

std::vector<double> Numbers(const std::string& list) {
  std::vector<double> out;
  if (list == "-") return out;
  std::stringstream in(list);
  std::string item;
  while (std::getline(in, item, ';'))
    if (!item.empty()) out.push_back(std::stod(item));
  return out;
}

}  // namespace

int main() {
  std::string line;
  while (std::getline(std::cin, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream in(line);
    std::string name, rhoText, thickText, omegaText;
    double offset = 0.0, angle = 0.0;
    if (!(in >> name >> offset >> angle >> rhoText >> thickText >> omegaText)) {
      std::printf("refused ? unreadable line\n");
      continue;
    }
    const std::vector<double> rho = Numbers(rhoText), thick = Numbers(thickText), omegas = Numbers(omegaText);
    if (rho.empty() || thick.size() + 1 != rho.size()) {
      std::printf("refused %s layers and thicknesses do not match\n", name.c_str());
      continue;
    }

    // The forward state as a curve sets it up before its first frequency,
    // in the 32-bit values the pages hold.
    ResetForwardCommon();
    ResetFieldsState();
    ForwardCommonRecord& fc = ForwardCommon();
    fc.ComponentF = 3;
    fc.NLayersF = static_cast<int32_t>(rho.size());
    fc.RhoF.clear();
    fc.ThickF.clear();
    for (double v : rho) fc.RhoF.push_back(static_cast<float>(v));
    for (double v : thick) fc.ThickF.push_back(static_cast<float>(v));
    fc.ThickF.push_back(0.0f);
    fc.OffsetF = static_cast<float>(offset);
    fc.AngleRad = AngleRadians(static_cast<float>(angle));
    fc.R = fc.OffsetF;
    KernelCosSin(fc.AngleRad, fc.CosPhi, fc.SinPhi);
    fc.KernelLayers = fc.NLayersF;
    PrepareKernelLayers();

    std::printf("case %s %zu\n", name.c_str(), omegas.size());
    for (double omega : omegas) {
      const bool far = HzFromFarField(omega);
      const Complex sums = FieldLessTopHalfSpace(3, omega);
      const double estimate = FieldsState().SumError;
      const Complex windowed = HzLessTopHalfSpaceWindowed(omega);
      // Below the lowest wavenumber the rule reaches it gives the sums'
      // value itself, bit for bit.
      const bool windowedHolds = windowed != sums;
      std::printf("%.9e %.17e %.17e %.3e %d %.17e %.17e %d\n", omega, sums.real(), sums.imag(), estimate,
                  far ? 1 : 0, windowed.real(), windowed.imag(), windowedHolds ? 1 : 0);
    }
    std::fflush(stdout);
  }
  return 0;
}
