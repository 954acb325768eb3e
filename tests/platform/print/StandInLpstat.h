// Stand-ins for lpstat, for the print system's answers as a test lets them
// come: one first on PATH while it lives, whose `lpstat -e` writes its list
// and `lpstat -d` its line, each at once or once the test lets it; and the
// text of one whose first answers go wrong as a test says.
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

// The text of a stand-in lpstat whose first answer to each question is
// what the shell commands `firstList` (lpstat -e) and `firstDefault`
// (lpstat -d) make of it ("" the whole answer), and every later one whole:
// the queue "office", the default. Each question asked adds a line to
// `folder`/asked-e or asked-d.
inline std::string LpstatGoingWrongFirst(const std::string& folder, const std::string& firstList,
                                         const std::string& firstDefault) {
  const std::string asked = "'" + folder + "/asked'\"$1\"";
  return "#!/bin/sh\necho >> " + asked + "\nfirst=$(wc -l < " + asked +
         ")\ncase \"$1\" in\n"
         "  -e) if [ \"$first\" -eq 1 ]; then " + (firstList.empty() ? ":" : firstList) + "; fi\n      echo office ;;\n"
         "  -d) if [ \"$first\" -eq 1 ]; then " + (firstDefault.empty() ? ":" : firstDefault) +
         "; fi\n      echo 'system default destination: office' ;;\nesac\n";
}

}  // namespace testsupport
