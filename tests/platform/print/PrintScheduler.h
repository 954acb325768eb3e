// A print scheduler of the test's own: the system's cupsd in the foreground
// with its configuration, folders, log and socket in a folder of its own
// (a RunFolder: removed when it goes, and by a later one when a killed test
// left it), so that no machine's scheduler, queues or settings take part,
// and lp, lpstat and libcups reach it through CUPS_SERVER. It runs with the
// test's user, or as root with its usual user "lp" for the jobs' filters:
// lp must reach the filter, so root's folder is made in a temporary folder
// that every folder above lets others pass through (the test's own, else
// /tmp or /var/tmp), opened to be passed through itself. No folder of
// anyone else's changes its mode, so none is left changed however the test
// ends. A queue's device is a file; its PPD gives Letter paper with
// margins, and its filter passes the PDF through as it came (no filter
// package is needed).
//
// The scheduler runs from a copy of /usr/sbin/cupsd in the folder: the
// system confines the program at that path (Debian's AppArmor profile keeps
// it to /etc/cups, /var/spool/cups and the filters of /usr/lib/cups, and
// refuses it the test's filter), a confinement made for the system's own
// scheduler and its files, which this one does not use.
//
// The scheduler ends with the object, and with the test's process however
// that ends: it runs under a keeper that takes its process group with it
// (ChildProcess.h), and dies itself when the keeper dies.
#pragma once

#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/ChildProcess.h"
#include "tests/support/ScratchDir.h"

namespace testsupport {

// Letter paper, its printable area 0.5 in from the sides and 0.75 in from
// the top and the bottom: in hundredths of a millimetre, the sheet 21590 x
// 27940 and the edges 1270 (left, right) and 1905 (top, bottom).
inline constexpr int kSchedulerSheet[2] = {21590, 27940};
inline constexpr int kSchedulerEdges[4] = {1270, 1905, 1270, 1905};  // left, top, right, bottom

// The first of the temporary folders (the test's own, /tmp, /var/tmp) that
// every folder from it up to the root lets others pass through; "" where
// none does.
inline std::string PassableTemporaryFolder() {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path own = fs::temp_directory_path(ec);
  for (const fs::path& base : {own, fs::path("/tmp"), fs::path("/var/tmp")}) {
    const fs::path real = fs::canonical(base, ec);
    bool passable = !ec && fs::is_directory(real, ec);
    for (fs::path p = real; passable; p = p.parent_path()) {
      passable = (fs::status(p, ec).permissions() & fs::perms::others_exec) != fs::perms::none && !ec;
      if (p == p.root_path()) break;
    }
    if (passable) return real.string();
  }
  return "";
}

class PrintScheduler {
 public:
  // Starts the scheduler in a folder of its own and waits for its socket,
  // at most `patience`: Problem() tells whether it answers.
  explicit PrintScheduler(std::chrono::milliseconds patience = std::chrono::seconds(60)) {
    namespace fs = std::filesystem;
    const bool root = ::geteuid() == 0;
    const std::string base = root ? PassableTemporaryFolder() : std::string();
    if (root && base.empty()) {
      problem_ = "no temporary folder lets others pass through to it, as the filters' user lp must";
      return;
    }
    own_ = std::make_unique<RunFolder>("quillon-cups", base);
    folder_ = own_->path();
    socket_ = folder_ + "/sock";
    if (socket_.size() >= sizeof(sockaddr_un{}.sun_path)) {
      problem_ = "the socket's path is too long for a socket: " + socket_;
      return;
    }
    std::error_code ec;
    for (const char* sub : {"etc", "spool/tmp", "cache", "state", "log"}) fs::create_directories(folder_ + "/" + sub, ec);
    // Root's scheduler runs the filter as "lp", which must pass through the
    // folder; the filter's folder must be root's alone.
    if (root)
      fs::permissions(folder_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                   fs::perms::others_read | fs::perms::others_exec, ec);
    WriteFile(folder_ + "/etc/cups-files.conf", FilesConf());
    WriteFile(folder_ + "/etc/cupsd.conf", SchedulerConf());
    WriteFile(folder_ + "/letter.ppd", LetterPpd());
    WriteFile(folder_ + "/pass", "#!/bin/sh\n[ -n \"$6\" ] && exec cat -- \"$6\"\nexec cat\n");
    const auto program = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                         fs::perms::others_read | fs::perms::others_exec;
    fs::permissions(folder_ + "/pass", program, ec);
    if (!fs::copy_file("/usr/sbin/cupsd", folder_ + "/cupsd", ec)) {
      problem_ = "/usr/sbin/cupsd cannot be copied (is cups-daemon installed?): " + ec.message();
      return;
    }
    fs::permissions(folder_ + "/cupsd", program, ec);
    Run(patience);
  }
  // The scheduler killed with all it started, then its folder removed.
  ~PrintScheduler() { keeper_.reset(); }
  PrintScheduler(const PrintScheduler&) = delete;
  PrintScheduler& operator=(const PrintScheduler&) = delete;

  // Empty when the scheduler answers on its socket, else why not.
  const std::string& Problem() const { return problem_; }
  // Its folder, where a queue's device file may be written too.
  const std::string& Folder() const { return folder_; }
  // What CUPS_SERVER names for lp, lpstat and libcups to reach it.
  const std::string& Server() const { return socket_; }
  pid_t Pid() const {
    const std::string text = ReadFile(folder_ + "/pid");
    return text.empty() ? -1 : static_cast<pid_t>(std::stol(text));
  }
  // The scheduler's log, for a failure's message.
  std::string Log() const { return "scheduler's log:\n" + ReadFile(folder_ + "/log/error_log"); }

  // Adds the queue `name`, its device the file `output`, its paper Letter,
  // enabled and taking jobs; made the default. Empty when done, else what
  // lpadmin said.
  std::string AddLetterQueue(const std::string& name, const std::string& output) {
    const ShellRun run = RunShell(Client("/usr/sbin/lpadmin -p '" + name + "' -E -v 'file://" + output + "' -P '" +
                                         folder_ + "/letter.ppd' 2>&1 && " + Client("/usr/sbin/lpadmin -d '" + name + "' 2>&1")));
    return run.code() == 0 ? std::string() : "lpadmin: " + run.output + "\n" + Log();
  }
  // Polls until the scheduler has ended `count` jobs (printed, or aborted
  // by a filter that failed), at most `patience`.
  bool JobsEnded(size_t count, std::chrono::milliseconds patience = std::chrono::seconds(60)) const {
    return PollUntil([&] {
      std::istringstream lines(RunShell(Client("lpstat -W completed -o")).output);
      size_t ended = 0;
      for (std::string line; std::getline(lines, line);) ended += line.empty() ? 0 : 1;
      return ended >= count;
    }, patience);
  }

  // The scheduler stopped (SIGSTOP): it holds its socket and answers
  // nothing, as a server that is there and never answers.
  bool Stop() const {
    const pid_t pid = Pid();
    return pid > 0 && ::kill(pid, SIGSTOP) == 0 && PollUntil([&] { return ProcessState(pid) == 'T'; });
  }
  // The scheduler killed with all it started (also when stopped); whether
  // it is gone.
  bool Kill() {
    const pid_t pid = Pid();
    keeper_.reset();
    return pid > 0 && PollUntil([&] { return ProcessGone(pid); }, kGonePatience);
  }
  // The scheduler killed started again on its folder, its queues kept (it
  // writes each change at once); empty when it answers, else why not.
  std::string Restart(std::chrono::milliseconds patience = std::chrono::seconds(60)) {
    problem_.clear();
    Run(patience);
    return problem_;
  }

 private:
  // Runs the scheduler on the folder and waits for its socket, at most
  // `patience`. The shell names the scheduler's process before it becomes
  // it; the scheduler gets an empty environment, so that nothing of the
  // test's (a CUPS_SERVER, a CUPS_SERVERROOT) reaches its configuration.
  void Run(std::chrono::milliseconds patience) {
    std::error_code ec;
    std::filesystem::remove(folder_ + "/pid", ec);   // (a killed one's)
    keeper_ = std::make_unique<BackgroundShell>(
        "echo $$ > '" + folder_ + "/pid'; exec env -i '" + folder_ + "/cupsd' -f -c '" + folder_ + "/etc/cupsd.conf' -s '" +
        folder_ + "/etc/cups-files.conf' > '" + folder_ + "/log/output' 2>&1");
    const bool up = PollUntil([&] { return Answers() || Ended(); }, patience);
    if (!up || !Answers()) problem_ = std::string(up ? "the scheduler ended" : "the scheduler's socket did not answer") +
                                      " (its words: " + ReadFile(folder_ + "/log/output") + ")\n" + Log();
  }

  // A client's command line for this scheduler.
  std::string Client(const std::string& command) const { return "CUPS_SERVER='" + socket_ + "' " + command; }

  bool Answers() const {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socket_.c_str(), sizeof address.sun_path - 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    const bool connected = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return connected;
  }
  bool Ended() const {
    const pid_t pid = Pid();
    return pid > 0 && ProcessGone(pid);
  }

  // Root's scheduler keeps its usual users; anyone else's runs as that
  // user, in that user's group, which also administers it.
  std::string FilesConf() const {
    std::string user = "lp", users = "lp", system = "root";
    if (::geteuid() != 0) {
      const ::passwd* pw = ::getpwuid(::geteuid());
      const ::group* gr = ::getgrgid(::getegid());
      user = pw != nullptr ? pw->pw_name : std::to_string(::geteuid());
      users = system = gr != nullptr ? gr->gr_name : std::to_string(::getegid());
    }
    const std::string& f = folder_;
    return "User " + user + "\nGroup " + users + "\nSystemGroup " + system +
           "\nFileDevice Yes\n"
           "ServerRoot " + f + "/etc\nRequestRoot " + f + "/spool\nTempDir " + f + "/spool/tmp\nCacheDir " + f +
           "/cache\nStateDir " + f + "/state\n"
           "ServerBin /usr/lib/cups\nDataDir /usr/share/cups\n"
           "ErrorLog " + f + "/log/error_log\nAccessLog " + f + "/log/access_log\nPageLog " + f + "/log/page_log\n";
  }
  // Its socket alone, no browsing, no web pages, and every operation open
  // to every user (no administrator to authenticate). A job whose filter
  // fails is aborted, so that a test waiting for it sees it end. Its queues
  // are written down at each change, so that a scheduler killed and
  // started again has them.
  std::string SchedulerConf() const {
    return "Listen " + socket_ +
           "\nLogLevel info\nMaxLogSize 0\nBrowsing No\nWebInterface No\nDefaultAuthType None\n"
           "ErrorPolicy abort-job\nDirtyCleanInterval 0\n"
           "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
           "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n";
  }
  // A printer of PDF, on Letter paper only (kSchedulerSheet, its printable
  // area inside kSchedulerEdges), its filter the pass-through.
  std::string LetterPpd() const {
    const auto points = [](int hundredthsMm) { return std::to_string(hundredthsMm * 72 / 2540); };
    const std::string sheet = points(kSchedulerSheet[0]) + " " + points(kSchedulerSheet[1]);
    const std::string area = points(kSchedulerEdges[0]) + " " + points(kSchedulerEdges[3]) + " " +
                             points(kSchedulerSheet[0] - kSchedulerEdges[2]) + " " +
                             points(kSchedulerSheet[1] - kSchedulerEdges[1]);
    return "*PPD-Adobe: \"4.3\"\n*FormatVersion: \"4.3\"\n*FileVersion: \"1.0\"\n*LanguageVersion: English\n"
           "*LanguageEncoding: ISOLatin1\n*PCFileName: \"QLETTER.PPD\"\n*Manufacturer: \"Quillon\"\n"
           "*Product: \"(Test Letter)\"\n*ModelName: \"Test Letter\"\n*ShortNickName: \"Test Letter\"\n"
           "*NickName: \"Test Letter\"\n*PSVersion: \"(3010.000) 0\"\n*LanguageLevel: \"3\"\n*ColorDevice: True\n"
           "*DefaultColorSpace: RGB\n*FileSystem: False\n"
           "*cupsFilter2: \"application/pdf application/vnd.cups-pdf 0 " + folder_ + "/pass\"\n"
           "*OpenUI *PageSize/Media Size: PickOne\n*OrderDependency: 10 AnySetup *PageSize\n*DefaultPageSize: Letter\n"
           "*PageSize Letter/US Letter: \"<</PageSize[" + sheet + "]>>setpagedevice\"\n*CloseUI: *PageSize\n"
           "*OpenUI *PageRegion: PickOne\n*OrderDependency: 10 AnySetup *PageRegion\n*DefaultPageRegion: Letter\n"
           "*PageRegion Letter/US Letter: \"<</PageSize[" + sheet + "]>>setpagedevice\"\n*CloseUI: *PageRegion\n"
           "*DefaultImageableArea: Letter\n*ImageableArea Letter/US Letter: \"" + area + "\"\n"
           "*DefaultPaperDimension: Letter\n*PaperDimension Letter/US Letter: \"" + sheet + "\"\n";
  }

  std::unique_ptr<RunFolder> own_;  // (goes last: the scheduler first)
  std::string folder_;
  std::string socket_;
  std::string problem_;
  std::unique_ptr<BackgroundShell> keeper_;
};

}  // namespace testsupport
