/*
 * Keeps the recipient and attachment tables in one static record and hands them to the send entry
 * of the mail module. The count setters rebuild a table with fresh records. The name, address and
 * path setters store their text in a list whose strings never move, and point the records at it;
 * DropUnusedTexts then drops strings that no record points to. YYMailSend can resolve each
 * recipient through the module first, then sends with the root frame as parent, replaces pointers
 * into the module's buffers with kept copies before freeing those buffers, and restores the
 * current directory.
 */
#include "toolkit/core/Mail.h"

#include <algorithm>
#include <list>
#include <string>
#include <vector>

#include "platform/os/Modules.h"
#include "platform/os/Os.h"
#include "toolkit/core/RootWindow.h"

namespace {

using SendMailEntry = uint32_t (*)(uintptr_t, uintptr_t, const plat::MapiMessage*, uint32_t, uint32_t);
using ResolveNameEntry = uint32_t (*)(uintptr_t, uintptr_t, const char*, uint32_t, uint32_t, plat::MapiRecipDesc**);
using FreeBufferEntry = uint32_t (*)(void*);

// RecipientCount is the count as given and can be 0 or negative while Recipients still holds one
// record; the two counts are what YYMailSend passes on.
struct MailStateRecord {
  plat::Hmodule Module = 0;
  SendMailEntry Send = nullptr;
  int32_t RecipientCount = 0;
  std::vector<plat::MapiRecipDesc> Recipients;
  int32_t AttachmentCount = 0;
  std::vector<plat::MapiFileDesc> Attachments;
  std::list<std::string> Texts;   // the texts the records point to
};

MailStateRecord& M() {
  static MailStateRecord s;
  return s;
}

// A std::list node never moves when others are added or removed, so a pointer returned here stays
// valid until DropUnusedTexts or ResetMailForTest removes that string.
char* Keep(std::string_view text) {
  M().Texts.emplace_back(text);
  return M().Texts.back().data();
}

// Frees the texts no record points to any more.
void DropUnusedTexts() {
  // Strings are matched by address, not by content, so two records with the same text keep two
  // separate strings.
  std::vector<const char*> used;
  for (const plat::MapiRecipDesc& r : M().Recipients) used.insert(used.end(), {r.name, r.address});
  for (const plat::MapiFileDesc& f : M().Attachments) used.push_back(f.pathName);
  M().Texts.remove_if([&](const std::string& s) {
    return std::find(used.begin(), used.end(), s.data()) == used.end();
  });
}

}  // namespace

void YYMailLoad() {
  // Unloading first makes a second load start clean; when the module cannot be loaded,
  // MailAvailable stays 0 from the unload.
  YYMailUnload();
  MailStateRecord& s = M();
  s.Module = plat::loadLibrary("mapi32.dll");
  if (s.Module == 0) return;
  s.Send = reinterpret_cast<SendMailEntry>(plat::getProcAddress(s.Module, "MAPISendMail"));
  WindowManagerState().MailAvailable = s.Send != nullptr ? 1 : 0;
}

void YYMailUnload() {
  MailStateRecord& s = M();
  if (s.Module != 0) plat::freeLibrary(s.Module);
  s.Module = 0;
  s.Send = nullptr;
  WindowManagerState().MailAvailable = 0;
}

void ResetMailForTest() {
  YYMailUnload();
  M() = MailStateRecord{};
}

void YYMailRecipientCount(int32_t n) {
  MailStateRecord& s = M();
  // At least one record is made even for n of 0 or less, and only the first is given class 1; for
  // example n = 3 gives three records, the other two with class 0 until YYMailRecipientClass sets
  // them. Records are replaced, so earlier texts are dropped below.
  s.Recipients.assign(static_cast<size_t>(std::max(n, 1)), plat::MapiRecipDesc{});
  s.Recipients[0].recipClass = 1;
  s.RecipientCount = n;
  DropUnusedTexts();
}

void YYMailRecipientName(int32_t k, std::string_view name) {
  // An index outside the table is ignored without a report; the same holds for the other setters.
  if (k < 0 || static_cast<size_t>(k) >= M().Recipients.size()) return;
  M().Recipients[static_cast<size_t>(k)].name = Keep(name);
}

void YYMailRecipientAddress(int32_t k, std::string_view address) {
  if (k < 0 || static_cast<size_t>(k) >= M().Recipients.size()) return;
  M().Recipients[static_cast<size_t>(k)].address = Keep(address);
}

void YYMailRecipientClass(int32_t k, int32_t recipientClass) {
  if (k < 0 || static_cast<size_t>(k) >= M().Recipients.size()) return;
  // Only classes 2 and 3 are kept; any other value becomes 1.
  M().Recipients[static_cast<size_t>(k)].recipClass =
      recipientClass == 2 || recipientClass == 3 ? static_cast<uint32_t>(recipientClass) : 1u;
}

void YYMailAttachmentCount(int32_t n) {
  MailStateRecord& s = M();
  s.Attachments.clear();
  if (n > 0) {
    plat::MapiFileDesc d;
    d.position = 0xFFFFFFFFu;   // -1: no place in the text
    s.Attachments.assign(static_cast<size_t>(n), d);
  }
  // A negative n empties the table and stores 0.
  s.AttachmentCount = std::max(n, 0);
  DropUnusedTexts();
}

void YYMailAttachmentPath(int32_t k, std::string_view path) {
  if (k < 0 || static_cast<size_t>(k) >= M().Attachments.size()) return;
  M().Attachments[static_cast<size_t>(k)].pathName = Keep(path);
}

const plat::MapiRecipDesc* YYMailRecipient(int32_t k) {
  if (k < 0 || static_cast<size_t>(k) >= M().Recipients.size()) return nullptr;
  return &M().Recipients[static_cast<size_t>(k)];
}

void YYMailSend(int32_t options, int32_t& status, int32_t& mailError, std::string_view subject,
                std::string_view text) {
  MailStateRecord& s = M();
  mailError = 0;
  if (s.Send == nullptr) {
    status = -1;
    return;
  }
  // Mail programs may change the current directory: it is put back.
  std::string directory;
  // When the directory cannot be read, nothing is restored afterwards.
  const bool haveDirectory = plat::DirGet(directory) == 0;
  // A send before any count was set still has the single record YYMailRecipientCount(0) makes,
  // with a count of 0.
  if (s.Recipients.empty()) YYMailRecipientCount(0);
  std::vector<plat::MapiRecipDesc*> resolved;
  FreeBufferEntry freeBuffer = reinterpret_cast<FreeBufferEntry>(plat::getProcAddress(s.Module, "MAPIFreeBuffer"));
  if (options & 4) {
    auto resolve = reinterpret_cast<ResolveNameEntry>(plat::getProcAddress(s.Module, "MAPIResolveName"));
    // Only the first RecipientCount records are resolved, and the loop stops at once when the
    // module has no resolve entry.
    for (int32_t k = 0; k < s.RecipientCount && resolve != nullptr; ++k) {
      plat::MapiRecipDesc& r = s.Recipients[static_cast<size_t>(k)];
      plat::MapiRecipDesc* found = nullptr;
      uint32_t result = plat::kMapiUnknownRecipient;
      if (r.name != nullptr && *r.name != '\0') result = resolve(0, 0, r.name, 0, 0, &found);
      // The name is tried first; the address is tried when the name is empty or unknown.
      if ((r.name == nullptr || *r.name == '\0' || result == plat::kMapiUnknownRecipient) && r.address != nullptr) {
        result = resolve(0, 0, r.address, 0, 0, &found);
      }
      // On success the record takes the resolved fields, which point into the module's buffer;
      // that buffer is listed to be freed after the send.
      if (result == 0 && found != nullptr) {
        resolved.push_back(found);
        r.reserved = found->reserved;
        r.entryIdSize = found->entryIdSize;
        r.entryId = found->entryId;
        r.name = found->name;
        r.address = found->address;
      }
    }
  }
  std::string subjectText(subject), noteText(text);
  plat::MapiMessage message;
  message.subject = subjectText.data();
  message.noteText = noteText.data();
  message.recipCount = static_cast<uint32_t>(std::max(s.RecipientCount, 0));
  message.recips = s.RecipientCount > 0 ? s.Recipients.data() : nullptr;
  message.fileCount = static_cast<uint32_t>(s.AttachmentCount);
  message.files = s.AttachmentCount > 0 ? s.Attachments.data() : nullptr;
  uint32_t flags = plat::kMapiLogonUi;
  // No recipients (a count of 0 or less) always forces the mail program's own dialog, so the user
  // can supply them.
  if ((options & 1) || s.RecipientCount <= 0) flags |= plat::kMapiDialog;
  const uint32_t result = s.Send(0, static_cast<uintptr_t>(WindowTables().Frame[0].value), &message, flags, 0);
  // The resolved records go; the recipients keep copies of their texts.
  for (plat::MapiRecipDesc& r : s.Recipients) {
    for (plat::MapiRecipDesc* f : resolved) {
      if (r.name == f->name) r.name = Keep(f->name);
      if (r.address == f->address) r.address = Keep(f->address);
      // Each pointer into a resolved buffer is replaced by a kept copy before the buffers are
      // freed below; in this order no record is left pointing into freed memory, and the entry
      // identifier, which has no copy, is cleared.
      if (r.entryId == f->entryId) r.entryId = nullptr;
    }
  }
  // When the module has no free entry, the resolved buffers are left as they are.
  if (freeBuffer != nullptr) {
    for (plat::MapiRecipDesc* f : resolved) freeBuffer(f);
  }
  if (haveDirectory) plat::DirSet(directory);
  // Any non-zero result from the mail program gives status -2, with the result itself in
  // mailError.
  status = result == 0 ? 0 : -2;
  mailError = static_cast<int32_t>(result);
}
