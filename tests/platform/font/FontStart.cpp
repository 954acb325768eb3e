// The font layer's start alone, for the tests of its caches, short of
// memory as a program is whose heap has room for small blocks while its
// address space has none: its heap first grown and holes made in it, then
// the address space left to grow by the kilobytes of argv[1] alone (none
// for a negative number). Says that it has started, realises the face the
// layer takes from the DejaVu fonts and says whether it found it ("found"),
// then ends through exit(), as the program's end does. With "faces" after
// the kilobytes it says instead the file it takes for each face the layer
// has, in each style, one a line.
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/font/Font.h"

namespace {

plat::font::FontId Realize(const char* face, bool bold, bool italic) {
  plat::LogFont lf;
  lf.faceName = face;
  lf.height = -16;
  lf.weight = bold ? 700 : 400;
  lf.italic = italic;
  if (std::strcmp(face, "Symbol") == 0 || std::strcmp(face, "Wingdings") == 0) lf.charSet = plat::kSymbolCharSet;
  return plat::font::realize(lf);
}

}  // namespace

int main(int argc, char** argv) {
  const long kb = argc > 1 ? std::atol(argv[1]) : -1;
  const bool faces = argc > 2 && std::strcmp(argv[2], "faces") == 0;
  if (kb >= 0) {
    // Holes in the heap: every other block freed, between blocks kept, so
    // that none joins another (kept for the run: never freed).
    std::vector<void*> blocks;
    for (int i = 0; i < 1024; ++i) blocks.push_back(std::malloc(2048));
    for (size_t i = 0; i < blocks.size(); i += 2) std::free(blocks[i]);
    long pages = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
      if (std::fscanf(f, "%ld", &pages) != 1) pages = 0;
      std::fclose(f);
    }
    const rlim_t bytes = static_cast<rlim_t>(pages) * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE)) +
                         static_cast<rlim_t>(kb) * 1024;
    const rlimit limit{bytes, bytes};
    if (pages <= 0 || ::setrlimit(RLIMIT_AS, &limit) != 0) return 2;
  }
  std::printf("started\n");
  std::fflush(stdout);
  if (!faces) {
    const plat::font::FontId id = Realize("Wingdings", false, false);
    std::printf("%s\n", id >= 0 && plat::font::familyName(id) == "DejaVu Sans" ? "found" : "not found");
    return 0;
  }
  for (const char* face : {"Arial", "Times New Roman", "Courier New", "Symbol", "Wingdings"}) {
    for (int style = 0; style < 4; ++style) {
      const bool bold = style & 1, italic = style & 2;
      const plat::font::FontId id = Realize(face, bold, italic);
      std::printf("%s%s%s: %s\n", face, bold ? " bold" : "", italic ? " italic" : "",
                  id >= 0 ? plat::font::filePath(id).c_str() : "(none)");
    }
  }
  return 0;
}
