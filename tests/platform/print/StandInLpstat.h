// Stand-ins for lpstat, for the print system's answers as a test lets them
// come, each first on PATH while it lives: one whose `lpstat -e` writes its
// list and `lpstat -d` its line, each at once or once the test lets it; and
// one whose first answers go wrong as a test says (its text, also going
// wrong at every asking, for a program's run of its own).
#pragma once

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/ChildProcess.h"
#include "tests/support/ScratchDir.h"

namespace testsupport {

// Puts the stand-in `script` as lpstat in the folder `dir`/bin: the PATH
// with that folder first.
inline std::string LpstatFirstOnPath(const ScratchDir& dir, const std::string& script) {
  std::filesystem::create_directories(dir / "bin");
  WriteFile(dir / "bin/lpstat", script);
  ::chmod((dir / "bin/lpstat").c_str(), 0755);
  return (dir / "bin") + ":" + std::getenv("PATH");
}

class StandInLpstat {
 public:
  // `waits`: each question answers only once the test lets it.
  StandInLpstat(const std::string& list, const std::string& defaultLine, bool waits)
      : path_("PATH", LpstatFirstOnPath(dir_, Script(dir_, list, defaultLine, waits)).c_str()) {}
  void letList() const { WriteFile(dir_ / "list-go", "go"); }
  void letDefault() const { WriteFile(dir_ / "default-go", "go"); }

 private:
  static std::string Script(const ScratchDir& dir, const std::string& list, const std::string& defaultLine, bool waits) {
    WriteFile(dir / "list", list);
    WriteFile(dir / "default", defaultLine);
    const std::string waitList = waits ? ShellWaitingFor(dir / "list-go") : "";
    const std::string waitDefault = waits ? ShellWaitingFor(dir / "default-go") : "";
    return "#!/bin/sh\ncase \"$1\" in\n  -e) " + waitList + "cat '" + (dir / "list") + "' ;;\n  -d) " + waitDefault +
           "cat '" + (dir / "default") + "' ;;\nesac\n";
  }
  ScratchDir dir_;
  EnvOverride path_;
};

// The text of a stand-in lpstat whose answers go wrong as the shell
// commands `wrongList` (lpstat -e) and `wrongDefault` (lpstat -d) make of
// them ("" the whole answer), at its first asking alone (`every` false) or
// at every asking; a whole answer is the queue "office", the default. Each
// question asked adds a line to `folder`/asked-e or asked-d. With
// `firstListLet`, the first lpstat -e answers only once that file is there
// (the test lets it).
inline std::string LpstatGoingWrong(const std::string& folder, const std::string& wrongList,
                                    const std::string& wrongDefault, bool every, const std::string& firstListLet = "") {
  const std::string asked = "'" + folder + "/asked'\"$1\"";
  const std::string first = "[ \"$(wc -l < " + asked + ")\" -eq 1 ]";
  const std::string wrong = every ? "true" : first;
  const std::string hold = firstListLet.empty() ? "" : "if " + first + "; then " + ShellWaitingFor(firstListLet) + "fi\n      ";
  return "#!/bin/sh\necho >> " + asked + "\ncase \"$1\" in\n"
         "  -e) " + hold + "if " + wrong + "; then " + (wrongList.empty() ? ":" : wrongList) + "; fi\n      echo office ;;\n"
         "  -d) if " + wrong + "; then " + (wrongDefault.empty() ? ":" : wrongDefault) +
         "; fi\n      echo 'system default destination: office' ;;\nesac\n";
}
// The same going wrong at its first asking alone.
inline std::string LpstatGoingWrongFirst(const std::string& folder, const std::string& firstList,
                                         const std::string& firstDefault) {
  return LpstatGoingWrong(folder, firstList, firstDefault, false);
}

class StandInLpstatGoingWrongFirst {
 public:
  // `waits`: the first lpstat -e answers only once the test lets it.
  StandInLpstatGoingWrongFirst(const std::string& firstList, const std::string& firstDefault, bool waits = false)
      : path_("PATH", LpstatFirstOnPath(dir_, LpstatGoingWrongFirst(dir_.path(),
                                                                    (waits ? ShellWaitingFor(dir_ / "go") : "") + firstList,
                                                                    firstDefault))
                          .c_str()) {}
  void letFirst() const { WriteFile(dir_ / "go", "go"); }
  // The questions asked so far: a line each of lpstat -e's, "|", a line
  // each of lpstat -d's.
  std::string Asked() const { return ReadFile(dir_ / "asked-e") + "|" + ReadFile(dir_ / "asked-d"); }

 private:
  ScratchDir dir_;
  EnvOverride path_;
};

}  // namespace testsupport
