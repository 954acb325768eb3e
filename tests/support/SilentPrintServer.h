// A print server that takes connections and never answers (a stopped one,
// a switched-off printer's address that a router still answers for): a
// socket that listens on a loopback port chosen when it is made and is
// never read, the system completing the connections it queues. CUPS_SERVER
// names it while the object lives.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <optional>
#include <string>

#include "tests/support/ScratchDir.h"

namespace testsupport {

class SilentPrintServer {
 public:
  SilentPrintServer() {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof at;
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0 || ::listen(fd_, 128) != 0 ||
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&at), &size) != 0)
      return;
    server_.emplace("CUPS_SERVER", ("127.0.0.1:" + std::to_string(ntohs(at.sin_port))).c_str());
  }
  ~SilentPrintServer() {
    server_.reset();
    if (fd_ >= 0) ::close(fd_);
  }
  SilentPrintServer(const SilentPrintServer&) = delete;
  SilentPrintServer& operator=(const SilentPrintServer&) = delete;
  // Whether it listens (CUPS_SERVER names it).
  bool listening() const { return server_.has_value(); }

 private:
  int fd_ = -1;
  std::optional<EnvOverride> server_;
};

}  // namespace testsupport
