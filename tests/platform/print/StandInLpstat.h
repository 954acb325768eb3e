// A stand-in lpstat first on PATH while it lives, for the print system's
// answers as a test lets them come: `lpstat -e` writes its list and
// `lpstat -d` its line, each at once or once the test lets it.
#pragma once

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/ChildProcess.h"
#include "tests/support/ScratchDir.h"

namespace testsupport {

class StandInLpstat {
 public:
  // `waits`: each question answers only once the test lets it.
  StandInLpstat(const std::string& list, const std::string& defaultLine, bool waits)
      : path_("PATH", Bin(dir_, list, defaultLine, waits).c_str()) {}
  void letList() const { WriteFile(dir_ / "list-go", "go"); }
  void letDefault() const { WriteFile(dir_ / "default-go", "go"); }

 private:
  static std::string Bin(const ScratchDir& dir, const std::string& list, const std::string& defaultLine, bool waits) {
    std::filesystem::create_directories(dir / "bin");
    WriteFile(dir / "list", list);
    WriteFile(dir / "default", defaultLine);
    const std::string waitList = waits ? ShellWaitingFor(dir / "list-go") : "";
    const std::string waitDefault = waits ? ShellWaitingFor(dir / "default-go") : "";
    WriteFile(dir / "bin/lpstat", "#!/bin/sh\ncase \"$1\" in\n  -e) " + waitList + "cat '" + (dir / "list") +
                                      "' ;;\n  -d) " + waitDefault + "cat '" + (dir / "default") + "' ;;\nesac\n");
    ::chmod((dir / "bin/lpstat").c_str(), 0755);
    return (dir / "bin") + ":" + std::getenv("PATH");
  }
  ScratchDir dir_;
  EnvOverride path_;
};

}  // namespace testsupport
