// Every test program starts with no print system of the machine's (one
// installed on a desktop may run a scheduler): CUPS_SERVER names a socket
// in a folder of the program's own where nothing listens, HOME is that
// folder (no user's client.conf or lpoptions), and neither PRINTER nor
// LPDEST names a default. So lpstat, lp and libcups reach no machine's
// queues. A test that wants a print system sets its own (a scheduler of
// its own, stand-ins for lpstat and lp on the PATH).
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "tests/support/ScratchDir.h"

namespace testsupport {
namespace {

class NoPrintSystemForTheTests {
 public:
  NoPrintSystemForTheTests() : maker_(::getpid()), folder_(new RunFolder("quillon-noprint")) {
    ::setenv("CUPS_SERVER", (folder_->path() + "/cups.sock").c_str(), 1);
    ::setenv("HOME", folder_->path().c_str(), 1);
    ::unsetenv("PRINTER");
    ::unsetenv("LPDEST");
  }
  // (a forked child that ends through exit() leaves the folder to its maker)
  ~NoPrintSystemForTheTests() {
    if (::getpid() == maker_) delete folder_;
  }
  NoPrintSystemForTheTests(const NoPrintSystemForTheTests&) = delete;
  NoPrintSystemForTheTests& operator=(const NoPrintSystemForTheTests&) = delete;

 private:
  pid_t maker_;
  RunFolder* folder_;
};

const NoPrintSystemForTheTests kNoPrintSystemForTheTests;

}  // namespace
}  // namespace testsupport
