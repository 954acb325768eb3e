/*
 * Sends a MapiMessage through the system's mail programs. With kMapiDialog set, recipients,
 * subject, body and attachment paths become xdg-email arguments, and the composer it opens is
 * watched only briefly for a quick failure. Without it, MailMimeMessage builds a complete MIME
 * message (a base64 text part, plus one base64 part for each attachment), which is piped to
 * sendmail. mapiResolveName accepts any text holding "@" and returns a record inside a heap block,
 * and only mapiFreeBuffer may release that block.
 */
#include <cerrno>
#include <string>
#include <string_view>
#include <vector>

#include "platform/mail/Mapi.h"
#include "platform/os/Os.h"

namespace plat {

namespace {

// How long mail's composer is given to say that it could not start.
constexpr int kComposerAnswerMs = 5000;

// Header texts keep to one line: a line break would start a header of its own.
std::string OneLine(const char* text) {
  std::string s = text != nullptr ? text : "";
  for (char& c : s) {
    if (c == '\r' || c == '\n') c = ' ';
  }
  return s;
}

bool Ascii(std::string_view s) {
  for (unsigned char c : s) {
    if (c >= 0x80) return false;
  }
  return true;
}

// Turns each group of three bytes into four digits and pads a short last group with "=": "Ma"
// gives v=0x4D6100, which yields T, W, E and then "=". With `lines` set, a line break follows
// every 19 groups (76 characters), and a final break follows any partial line.
std::string Base64(std::string_view bytes, bool lines) {
  static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  size_t column = 0;
  for (size_t i = 0; i < bytes.size(); i += 3) {
    const uint32_t b0 = static_cast<unsigned char>(bytes[i]);
    const uint32_t b1 = i + 1 < bytes.size() ? static_cast<unsigned char>(bytes[i + 1]) : 0;
    const uint32_t b2 = i + 2 < bytes.size() ? static_cast<unsigned char>(bytes[i + 2]) : 0;
    const uint32_t v = (b0 << 16) | (b1 << 8) | b2;
    out += kDigits[(v >> 18) & 63];
    out += kDigits[(v >> 12) & 63];
    out += i + 1 < bytes.size() ? kDigits[(v >> 6) & 63] : '=';
    out += i + 2 < bytes.size() ? kDigits[v & 63] : '=';
    column += 4;
    if (lines && column >= 76) {
      out += '\n';
      column = 0;
    }
  }
  if (lines && column > 0) out += '\n';
  return out;
}

// A header value: plain when it is ASCII, else an encoded word.
std::string HeaderText(const std::string& s) {
  // A non-ASCII value becomes one UTF-8 base64 encoded word with no line breaks, so UTF-8 text
  // survives in a header.
  return Ascii(s) ? s : "=?UTF-8?B?" + Base64(s, false) + "?=";
}

// A recipient with no address falls back to its name, so a bare name still counts as an address;
// both are forced onto one line.
std::string AddressOf(const MapiRecipDesc& r) {
  const std::string address = OneLine(r.address);
  return address.empty() ? OneLine(r.name) : address;
}

// An empty name, or one equal to the address, gives the bare address. An ASCII name is quoted with
// its quote marks and backslashes escaped, so A "B" becomes "A \"B\"" <address>. A non-ASCII name
// becomes an encoded word instead.
std::string Mailbox(const MapiRecipDesc& r) {
  const std::string name = OneLine(r.name), address = AddressOf(r);
  if (name.empty() || name == address) return address;
  std::string quoted;
  for (char c : name) {
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return (Ascii(name) ? "\"" + quoted + "\"" : HeaderText(name)) + " <" + address + ">";
}

std::string BaseName(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// FileRead returns fewer bytes than asked only at the end of the file, so a short read ends the
// loop. The handle is closed on every path once the open succeeds, and a read failure returns its
// errno with the bytes read so far.
int ReadWhole(const std::string& path, std::string& bytes) {
  int handle = -1;
  if (const int e = FileOpen(path, kOpenRead, handle); e != 0) return e;
  char buffer[65536];
  int status = 0;
  for (;;) {
    size_t got = 0;
    status = FileRead(handle, buffer, sizeof buffer, got);
    bytes.append(buffer, got);
    if (status != 0 || got < sizeof buffer) break;
  }
  FileClose(handle);
  return status;
}

// CRLF and a lone CR both become LF, and a missing final line feed is added, so "a\r\nb\rc" gives
// "a\nb\nc\n". Empty or null text stays empty.
std::string Text(const char* text) {
  std::string s = text != nullptr ? text : "";
  // line ends as the mail program expects them: line feeds only
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\r') {
      out += '\n';
      if (i + 1 < s.size() && s[i + 1] == '\n') ++i;
    } else {
      out += s[i];
    }
  }
  if (!out.empty() && out.back() != '\n') out += '\n';
  return out;
}

}  // namespace

// Either program is enough, because the dialog path uses xdg-email and the direct path uses
// sendmail.
bool MailProgramAvailable() { return !FindProgram("xdg-email").empty() || !FindProgram("sendmail").empty(); }

// Class 3 recipients (bcc) and recipients with no address are left out of the headers. Class 2
// recipients go to Cc and every other class goes to To. An attachment that cannot be read sets
// `error` to its errno and returns an empty message.
std::string MailMimeMessage(const MapiMessage& m, int& error) {
  error = 0;
  std::string to, cc;
  for (uint32_t i = 0; i < m.recipCount && m.recips != nullptr; ++i) {
    const MapiRecipDesc& r = m.recips[i];
    if (AddressOf(r).empty() || r.recipClass == 3) continue;
    std::string& list = r.recipClass == 2 ? cc : to;
    list += (list.empty() ? "" : ", ") + Mailbox(r);
  }
  std::string out;
  if (!to.empty()) out += "To: " + to + "\n";
  if (!cc.empty()) out += "Cc: " + cc + "\n";
  out += "Subject: " + HeaderText(OneLine(m.subject)) + "\n";
  out += "MIME-Version: 1.0\n";
  const std::string body = Text(m.noteText);
  const std::string textHeaders = "Content-Type: text/plain; charset=UTF-8\nContent-Transfer-Encoding: base64\n";
  if (m.fileCount == 0 || m.files == nullptr) {
    return out + textHeaders + "\n" + Base64(body, true);
  }
  // Base64 lines hold only letters, digits, "+", "/" and "=", so they never contain the "_" of
  // this boundary.
  const std::string boundary = "=_quillon_part_boundary_0";
  out += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\n\n";
  out += "--" + boundary + "\n" + textHeaders + "\n" + Base64(body, true);
  for (uint32_t i = 0; i < m.fileCount; ++i) {
    const std::string path = m.files[i].pathName != nullptr ? m.files[i].pathName : "";
    std::string bytes;
    if (const int e = ReadWhole(path, bytes); e != 0) {
      error = e;
      return {};
    }
    std::string name = OneLine(m.files[i].fileName);
    if (name.empty()) name = BaseName(path);
    std::string quoted;
    for (char c : name) {
      if (c == '"' || c == '\\') quoted += '\\';
      quoted += c;
    }
    out += "--" + boundary + "\n";
    out += "Content-Type: application/octet-stream; name=\"" + quoted + "\"\n";
    out += "Content-Transfer-Encoding: base64\n";
    out += "Content-Disposition: attachment; filename=\"" + quoted + "\"\n\n";
    out += Base64(bytes, true);
  }
  out += "--" + boundary + "--\n";
  return out;
}

// Returns 0 when the program started and either exited with 0 or was still running after the wait.
// Otherwise it returns an errno or the program's nonzero exit code.
uint32_t mapiSendMail(uintptr_t, uintptr_t, const MapiMessage* message, uint32_t flags, uint32_t) {
  if (message == nullptr) return EINVAL;
  const MapiMessage& m = *message;
  std::vector<std::string> argv;
  SpawnOutcome outcome;
  int status = 0;
  if (flags & kMapiDialog) {
    argv.push_back("xdg-email");
    std::vector<std::string> to;
    for (uint32_t i = 0; i < m.recipCount && m.recips != nullptr; ++i) {
      const std::string address = AddressOf(m.recips[i]);
      if (address.empty()) continue;
      if (m.recips[i].recipClass == 2) {
        argv.insert(argv.end(), {"--cc", address});
      } else if (m.recips[i].recipClass == 3) {
        argv.insert(argv.end(), {"--bcc", address});
      } else {
        to.push_back(address);
      }
    }
    if (m.subject != nullptr && *m.subject != '\0') argv.insert(argv.end(), {"--subject", OneLine(m.subject)});
    if (m.noteText != nullptr && *m.noteText != '\0') argv.insert(argv.end(), {"--body", m.noteText});
    for (uint32_t i = 0; i < m.fileCount && m.files != nullptr; ++i) {
      const std::string path = m.files[i].pathName != nullptr ? m.files[i].pathName : "";
      FileStatus st;
      // Each attachment must exist, or the call fails with that path's errno before anything is
      // started.
      if (const int e = FileStat(path, st); e != 0) return static_cast<uint32_t>(e);
      argv.insert(argv.end(), {"--attach", path});
    }
    // The recipients come last; one that begins with "-" goes as a mail
    // address URI, so it cannot be read as an option.
    for (const std::string& address : to) argv.push_back(address.front() == '-' ? "mailto:" + address : address);
    if (FindProgram("xdg-email").empty()) return ENOENT;
    // xdg-email that finds no mail program says so at once; one that
    // opened the user's composer may run until the message is sent or put
    // away, and is left to it (reaped later), never ended with the user's
    // writing in it.
    WatchedProcess composer;
    status = SpawnWatched(argv, {}, composer, 0);
    if (status == 0) {
      // A composer still running after kComposerAnswerMs leaves outcome.ended false, which counts
      // as success.
      if (ProcessEnded(composer, kComposerAnswerMs)) outcome = composer.outcome;
      ProcessForget(composer);
    }
  } else {
    int error = 0;
    const std::string mime = MailMimeMessage(m, error);
    if (error != 0) return static_cast<uint32_t>(error);
    // "--" keeps an address that begins with "-" from being read as an option, and -oi keeps a
    // lone "." line in the body from ending the message.
    argv = {"sendmail", "-oi", "--"};
    for (uint32_t i = 0; i < m.recipCount && m.recips != nullptr; ++i) {
      const std::string address = AddressOf(m.recips[i]);
      // Every addressed recipient is passed here, including the bcc ones that the headers omit.
      if (!address.empty()) argv.push_back(address);
    }
    if (FindProgram("sendmail").empty()) return ENOENT;
    status = SpawnWithInput(argv, mime, outcome);
  }
  if (status != 0) return static_cast<uint32_t>(status);
  if (!outcome.ended) return 0;
  // A negative exit status (the program did not end normally) becomes EINTR.
  return outcome.exitStatus == 0 ? 0 : static_cast<uint32_t>(outcome.exitStatus < 0 ? EINTR : outcome.exitStatus);
}

namespace {
// The record comes first so that the pointer handed out equals the block's own address, which
// mapiFreeBuffer casts back before deleting.
struct ResolvedBlock {
  MapiRecipDesc record;   // first, so the record's address is the block's
  std::string name;
  std::string address;
};
}  // namespace

uint32_t mapiResolveName(uintptr_t, uintptr_t, const char* name, uint32_t, uint32_t, MapiRecipDesc** resolved) {
  if (resolved == nullptr) return EINVAL;
  *resolved = nullptr;
  const std::string text = name != nullptr ? name : "";
  // Text without "@" is refused, and *resolved stays null.
  if (text.find('@') == std::string::npos) return kMapiUnknownRecipient;
  auto* block = new ResolvedBlock;
  block->name = text;
  block->address = text;
  block->record.recipClass = 1;
  // The record's name and address point into strings owned by the block, so they stay valid until
  // mapiFreeBuffer deletes it.
  block->record.name = block->name.data();
  block->record.address = block->address.data();
  *resolved = &block->record;
  return 0;
}

uint32_t mapiFreeBuffer(void* buffer) {
  delete static_cast<ResolvedBlock*>(buffer);
  return 0;
}

}  // namespace plat
