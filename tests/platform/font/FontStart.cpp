// The font layer's start alone, for the test of its caches: says that it
// has started, realises the face the layer takes from the DejaVu fonts and
// says whether it found it ("found"), then ends through exit(), as the
// program's end does.
#include <cstdio>

#include "platform/font/Font.h"

int main() {
  std::printf("started\n");
  std::fflush(stdout);
  plat::LogFont lf;
  lf.faceName = "Wingdings";
  lf.height = -16;
  lf.charSet = plat::kSymbolCharSet;
  const plat::font::FontId id = plat::font::realize(lf);
  std::printf("%s\n", id >= 0 && plat::font::familyName(id) == "DejaVu Sans" ? "found" : "not found");
  return 0;
}
