/*
 * Keeps several documents per editor window in one shared table and swaps them in and out of the
 * window's single edit control, and loads and saves the current document's file. Each window owns
 * kEditorDocuments consecutive 1-based slots in the table, which must be created before any slot
 * is valid. Switching documents streams the shown text and its selection, scroll and modified
 * state into the old slot, then streams the new slot's kept text back and frees it. Load keeps a
 * read handle on the file, locked against writers, with a stat stamp of it. Save compares that
 * stamp before overwriting, writes a whole new file (optionally after a .bak copy), then reopens
 * and re-stamps it.
 */
#include "toolkit/core/EditorDocuments.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <map>

#include "platform/ctl/Controls.h"
#include "platform/dlg/CommonDialogs.h"
#include "platform/os/Os.h"
#include "platform/win/Window.h"
#include "toolkit/core/EditorWindow.h"
#include "toolkit/core/OsLayerCore.h"
#include "toolkit/core/RootWindow.h"
#include "toolkit/core/WindowDrawing.h"
#include "toolkit/dialogs/DialogUnload.h"

using plat::Hwnd;
using plat::LParam;
using plat::WParam;

// A function-local static, so the table exists on first use; it stays empty until
// YYEditorTableCreate sizes it.
std::vector<EditorDocumentRecord>& EditorDocumentTable() {
  static std::vector<EditorDocumentRecord> table;
  return table;
}

// Documents are 1-based, so window 2, document 1 is slot 2*kEditorDocuments. at() throws when the
// table is still empty, which is why callers check Valid first.
EditorDocumentRecord& EditorDocument(int32_t window, int32_t document) {
  return EditorDocumentTable().at(static_cast<size_t>(window * kEditorDocuments + document - 1));
}

// Sizes the table only once; later calls keep the existing records.
void YYEditorTableCreate() {
  auto& table = EditorDocumentTable();
  if (!table.empty()) return;
  table.resize(static_cast<size_t>(kEditorWindows * kEditorDocuments));
}

// Resets every slot to a blank record but keeps the table's size, so Valid still passes
// afterwards.
void YYEditorTableRelease() {
  for (auto& d : EditorDocumentTable()) d = EditorDocumentRecord{};
}

namespace {

// Also requires a created table, so EditorDocument's at() cannot throw for an index accepted here.
bool Valid(int32_t window, int32_t document) {
  return window >= 0 && window < kEditorWindows && document >= 1 && document <= kEditorDocuments &&
         !EditorDocumentTable().empty();
}

// Looks the window's frame up in WindowTables; numbers outside 0..kLastWindow give null without a
// lookup.
EditorRecord* EditorOf(int32_t window, Hwnd* frame = nullptr) {
  if (window < 0 || window > kLastWindow) return nullptr;
  const Hwnd f = WindowTables().Frame[static_cast<size_t>(window)];
  if (frame) *frame = f;
  return YYEditorRecordOf(f);
}

plat::LResult Send(Hwnd w, uint32_t m, WParam wp = 0, LParam lp = 0) { return plat::sendMessage(w, m, wp, lp); }

// The text streamed straight into the file being written: no copy of the
// whole of it is made on the way.
int StreamOutTo(const EditorRecord& r, bool rich, plat::WholeFileWriter& w) {
  // The writer's address is handed to the chunk callback as the stream cookie.
  plat::EditStream es{reinterpret_cast<uintptr_t>(&w), 0, YYEditorWriteChunk};
  Send(r.EditControl, plat::emr::StreamOut, rich ? plat::sf::Rtf : plat::sf::Text, reinterpret_cast<LParam>(&es));
  // A stream failure that the writer did not record itself is recorded as EIO, so w.error reports
  // it either way.
  if (es.error != 0 && w.error == 0) plat::WholeFileFail(w, EIO);
  return w.error;
}
uint32_t StreamIn(const EditorRecord& r, bool rich, const uint8_t* data, size_t size) {
  // The control's stream length is 32-bit, so a larger buffer is clamped to INT32_MAX bytes.
  EditorStreamMemory m{const_cast<uint8_t*>(data), static_cast<int32_t>(std::min<size_t>(size, INT32_MAX))};
  plat::EditStream es{reinterpret_cast<uintptr_t>(&m), 0, YYEditorInChunk};
  Send(r.EditControl, plat::emr::StreamIn, rich ? plat::sf::Rtf : plat::sf::Text, reinterpret_cast<LParam>(&es));
  return es.error;
}

// The window made current while its editor's control is worked on.
class CurrentWindowScope {
 public:
  // Saves the current window number and sets n; the destructor puts the saved number back, even on
  // early return or exception.
  explicit CurrentWindowScope(int32_t n) : previous_(WindowDrawing().CurrentWindow) { WindowDrawing().CurrentWindow = n; }
  ~CurrentWindowScope() { WindowDrawing().CurrentWindow = previous_; }
  CurrentWindowScope(const CurrentWindowScope&) = delete;
  CurrentWindowScope& operator=(const CurrentWindowScope&) = delete;

 private:
  int32_t previous_;
};

// Case-insensitive: "A.RTF" gives ".rtf" and matches; names shorter than four characters never
// match.
bool IsRtfName(const std::string& name) {
  if (name.size() < 4) return false;
  std::string e = name.substr(name.size() - 4);
  for (char& c : e) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return e == ".rtf";
}

int Warn(Hwnd owner, const std::string& text, const std::string& caption) {
  return plat::messageBox(owner, text, caption, plat::mb::IconExclamation);
}

// A file box's text: the system's reason, and under it the file.
std::string ReasonAndName(int error, const std::string& name) { return YYOsErrorText(error) + "\n" + name; }

// What a document's file was on disk when the editor last read or wrote
// it, by the handle the editor keeps on it. Another program may still
// write or replace the file (the kept handle only keeps out writers that
// ask), and Save must not overwrite that work without a word.
struct DiskStamp {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  timespec modified{};
};
// Keyed by the FileHandle value the record keeps (handle + 1), not by file name.
std::map<int32_t, DiskStamp>& KeptStamps() {
  static std::map<int32_t, DiskStamp> m;
  return m;
}
bool StampOf(const std::string& name, DiskStamp& out) {
  struct stat st {};
  if (::stat(name.c_str(), &st) != 0) return false;
  // st_mtim keeps nanoseconds, so two writes in the same second still differ.
  out = DiskStamp{st.st_dev, st.st_ino, st.st_size, st.st_mtim};
  return true;
}
void NoteKeptFile(const EditorRecord& r, size_t doc) {
  DiskStamp stamp;
  // Nothing is noted when no handle is kept or the file cannot be stat'ed; the stamp is taken by
  // the record's current FileName.
  if (r.FileHandle[doc] != 0 && StampOf(r.FileName, stamp)) KeptStamps()[r.FileHandle[doc]] = stamp;
}
// True when the document's file is no longer what the editor read or
// wrote (a file now missing is not: saving only makes it again).
bool ChangedOnDisk(const EditorRecord& r, size_t doc) {
  // No kept handle, no stamp for it, or a file that cannot be stat'ed all count as unchanged.
  if (r.FileHandle[doc] == 0) return false;
  const auto it = KeptStamps().find(r.FileHandle[doc]);
  DiskStamp now;
  if (it == KeptStamps().end() || !StampOf(r.FileName, now)) return false;
  const DiskStamp& was = it->second;
  // A replaced file shows up as a new device or inode even when its size and time match.
  return now.device != was.device || now.inode != was.inode || now.size != was.size ||
         now.modified.tv_sec != was.modified.tv_sec || now.modified.tv_nsec != was.modified.tv_nsec;
}

}  // namespace

void YYEditorStoreName(int32_t window, int32_t document, const std::string& name) {
  if (!Valid(window, document)) return;
  EditorDocumentRecord& d = EditorDocument(window, document);
  // The name string is allocated on first use, so a slot that was never named has a null FileName.
  if (!d.FileName) d.FileName = std::make_unique<std::string>();
  // Whole: a document saved after a switch goes back to its own file.
  *d.FileName = name;
  // NamePresent is set even when the stored name is empty.
  d.NamePresent = 1;
}

std::string YYEditorDocumentNameOf(int32_t window, int32_t document) {
  if (!Valid(window, document)) return {};
  const EditorDocumentRecord& d = EditorDocument(window, document);
  if (!d.FileName) return {};
  std::string s = *d.FileName;
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

void YYEditorDocumentName(int32_t window, int32_t document, std::string& name, int32_t length) {
  name = YYEditorDocumentNameOf(window, document);
  // Leaves room for a terminator as a C buffer would: with length 8, "notes.txt" becomes
  // "notes.t". A length of zero or less leaves the name whole.
  if (length > 0 && static_cast<int32_t>(name.size()) >= length) name.resize(static_cast<size_t>(length - 1));
}

void YYEditorDocumentNotModified(int32_t window, int32_t document, int32_t& flag) {
  // flag is left untouched when the window or document is out of range.
  if (Valid(window, document)) flag = EditorDocument(window, document).NotModified;
}

void YYEditorKeepDocument(int32_t window, int32_t document) {
  EditorRecord* r = EditorOf(window);
  if (!r || !Valid(window, document)) return;
  // The YYEditor calls below take no window number, so the window is made current while they run.
  CurrentWindowScope scope(window);
  EditorDocumentRecord& d = EditorDocument(window, document);
  // Any earlier kept copy is freed before the buffer is sized to the control's present text.
  d.KeptText.reset();
  int32_t size = 0;
  YYEditorMeasure(size);
  d.KeptText = std::make_unique<std::vector<uint8_t>>(static_cast<size_t>(size));
  YYEditorStreamOut(d.KeptText->data(), size);
  d.KeptSize = size;
  d.TextPresent = 1;
  // Each query stores into the slot field it fills, and RestoreDocument reads those fields back.
  YYEditorInfo(window, 2, d.TextLength);
  YYEditorInfo(window, 4, d.SelectionStart);
  YYEditorInfo(window, 5, d.SelectionEnd);
  YYEditorInfo(window, 1, d.NotModified);
  YYEditorInfo(window, 3, d.Changed);
  YYEditorInfo(window, 9, d.FirstLine);
}

void YYEditorRestoreDocument(int32_t window, int32_t document) {
  EditorRecord* r = EditorOf(window);
  if (!r || !Valid(window, document)) return;
  CurrentWindowScope scope(window);
  EditorDocumentRecord& d = EditorDocument(window, document);
  // Guard is cleared while the control's text is replaced and set again once it is in.
  r->Guard = 0;
  if (d.KeptText) YYEditorStreamIn(d.KeptSize, d.KeptText->data());
  else plat::setWindowText(r->EditControl, "");
  r->Guard = 1;
  // Both cached values are reset to -1 after the text changes.
  r->CachedRich = r->CachedPlain = -1;
  // The kept start is passed one lower than it was stored, e.g. a kept 5 selects from 4.
  int32_t start = d.SelectionStart - 1;
  YYEditorSelect(start, d.SelectionEnd);
  YYEditorScrollTo(d.FirstLine);
  // The modify flag is the inverse of the kept NotModified flag.
  Send(r->EditControl, plat::em::SetModify, d.NotModified ? 0 : 1);
  r->Changed = d.Changed;
  // Undo history is emptied so that undo cannot reach into the previously shown document's text.
  Send(r->EditControl, plat::em::EmptyUndoBuffer);
  // The kept copy is freed once shown; the control now holds the text, and KeepDocument takes it
  // back on the next switch.
  d.KeptText.reset();
  d.KeptSize = 0;
  d.TextPresent = 0;
}

void YYEditorSwapDocument(int32_t window, int32_t current, int32_t next) {
  if (current == next) return;
  // The order matters: the control holds one text, so restoring first would overwrite the current
  // document before it was kept.
  YYEditorKeepDocument(window, current);
  YYEditorRestoreDocument(window, next);
}

void YYEditorRemoveDocument(int32_t window, int32_t document) {
  if (!Valid(window, document)) return;
  // Later slots move down one: removing document 2 moves 3 into 2, 4 into 3, and so on, and the
  // last slot is blanked.
  for (int32_t k = document; k < kEditorDocuments; ++k) EditorDocument(window, k) = std::move(EditorDocument(window, k + 1));
  EditorDocument(window, kEditorDocuments) = EditorDocumentRecord{};
}

void YYEditorSelectDocument(Hwnd frame, int32_t document) {
  EditorRecord* r = YYEditorRecordOf(frame);
  const int32_t n = YYWindowNumber(frame);
  // Out-of-range numbers and the document already shown are ignored, so the menu and name are left
  // as they are.
  if (!r || document < 1 || document > r->DocumentCount || document == r->CurrentDocument) return;
  const plat::Hmenu view = r->Menus[4];
  if (view) {
    // View menu items are numbered kEdCmdView plus the document number; the check mark moves from
    // the old item to the new one.
    plat::checkMenuItem(view, static_cast<uint32_t>(kEdCmdView + r->CurrentDocument), plat::mf::Unchecked);
    plat::checkMenuItem(view, static_cast<uint32_t>(kEdCmdView + document), plat::mf::Checked);
  }
  const int32_t old = r->CurrentDocument;
  r->CurrentDocument = document;
  YYEditorSwapDocument(n, old, document);
  // r->FileName still holds the old document's name at this point, so it must be stored before it
  // is replaced on the next line.
  YYEditorStoreName(n, old, r->FileName);
  r->FileName = YYEditorDocumentNameOf(n, document);
  YYEditorTitle(frame);
  plat::Rect rc;
  plat::getWindowRect(r->EditControl, rc);
  // The whole control is repainted with the new text.
  plat::invalidateRect(r->EditControl, nullptr, true);
}

// ------------------------------------------------------------------ files

int32_t YYEditorLoad(Hwnd frame, int32_t opening) {
  // opening == 1 with QuietOpen set suppresses the warning when the file cannot be opened.
  EditorRecord* r = YYEditorRecordOf(frame);
  if (!r) return 0;
  r->Guard = 0;
  const size_t doc = static_cast<size_t>(r->CurrentDocument - 1);
  int handle = -1;
  int err = plat::FileOpen(r->FileName, plat::kOpenRead, handle);
  if (err != 0) {
    if (!(opening == 1 && r->QuietOpen)) Warn(frame, ReasonAndName(err, r->FileName), "Open Error");
    // A zero handle marks the document as having no kept file.
    r->FileHandle[doc] = 0;
    r->Guard = 1;
    return 0;
  }
  // The handle stays open and locked after the read, and is stored as handle + 1 so that
  // descriptor 0 is not taken for no handle.
  plat::FileLockAgainstWriters(handle);
  r->FileHandle[doc] = handle + 1;
  NoteKeptFile(*r, doc);
  int64_t size = 0, back = 0;
  // The size comes from seeking to the end, and the second seek goes back to the start before
  // reading.
  plat::FileSeek(handle, 0, 2, size);
  plat::FileSeek(handle, 0, 0, back);
  int32_t result = 0;
  // Every read failure after the file was opened warns and releases the kept file.
  auto fail = [&](const std::string& caption, int code) {
    Warn(frame, ReasonAndName(code, r->FileName), caption);
    YYEditorCloseFile(frame);
  };
  // TextLimit is compared against the whole file size before any memory is allocated for it.
  if (size > r->TextLimit) {
    // A file the control cannot hold whole is not cut: it is refused.
    Warn(frame, "The file is too large for the editor (" + std::to_string(size) + " bytes, at most " +
                    std::to_string(r->TextLimit) + ").\n" + r->FileName,
         "Open Error");
    YYEditorCloseFile(frame);
  } else {
    // The file is read once, into the text the control is given: no copy
    // of it is made on the way.
    std::string text(static_cast<size_t>(size), '\0');
    size_t got = 0;
    const int readErr = plat::FileRead(handle, text.data(), static_cast<size_t>(size), got);
    // A short read is reported with the same fixed code as a failed rich-text stream below.
    if (readErr != 0 || got < static_cast<size_t>(size)) {
      fail("Read Error", readErr != 0 ? readErr : 5);
    } else if (r->RichText && IsRtfName(r->FileName)) {
      const uint32_t error = StreamIn(*r, true, reinterpret_cast<const uint8_t*>(text.data()), text.size());
      // A file named .rtf that the control does not take as rich text gets its own message.
      if (error == plat::kStreamNotRichText) {
        Warn(frame, "Not a rich-text file: " + r->FileName, "Read Error");
        YYEditorCloseFile(frame);
      } else if (error != 0) {
        fail("Read Error", 5);
      } else {
        Send(r->EditControl, plat::em::SetModify, 0);
        r->Changed = 0;
        YYEditorTitle(frame);
        result = 1;
      }
    } else {
      // The text goes in as a C string, which would end at the first NUL, so NULs become spaces; a
      // single trailing byte 26 is also dropped.
      std::replace(text.begin(), text.end(), '\0', ' ');
      if (!text.empty() && text.back() == 26) text.pop_back();
      // The control is cleared and the caret put at 0 before insertion.
      YYEditorClear(*r);
      plat::CharRange c{0, 0};
      Send(r->EditControl, plat::emr::ExSetSel, 0, reinterpret_cast<LParam>(&c));
      // The newer control reads a text that starts like rich text as rich
      // text; its first three characters go in last, in front of the rest.
      if (WindowManagerState().RichEditLevel >= 2 && text.size() > 4 && text.compare(0, 3, "{\\r") == 0) {
        // For "{\rtf1 x", the control first receives "tf1 x" and then "{\r" in front of it.
        Send(r->EditControl, plat::em::ReplaceSel, 0, reinterpret_cast<LParam>(text.c_str() + 3));
        Send(r->EditControl, plat::emr::ExSetSel, 0, reinterpret_cast<LParam>(&c));
        const std::string head = text.substr(0, 3);
        Send(r->EditControl, plat::em::ReplaceSel, 0, reinterpret_cast<LParam>(head.c_str()));
      } else {
        Send(r->EditControl, plat::em::ReplaceSel, 0, reinterpret_cast<LParam>(text.c_str()));
      }
      Send(r->EditControl, plat::emr::ExSetSel, 0, reinterpret_cast<LParam>(&c));
      Send(r->EditControl, plat::em::ScrollCaret);
      // A loaded file starts with no undo history and unmodified.
      Send(r->EditControl, plat::em::EmptyUndoBuffer);
      Send(r->EditControl, plat::em::SetModify, 0);
      r->Changed = 0;
      YYEditorTitle(frame);
      result = 1;
    }
  }
  // These steps run on every path, including failures.
  YYEditorFormatState(*r);
  // Bookmarks for the document are reset to -1 for every load.
  r->Bookmark[doc] = -1;
  r->BookmarkLength[doc] = -1;
  // A read-only control keeps no handle on its file.
  if (plat::getWindowStyle(r->EditControl) & plat::es::ReadOnly) YYEditorCloseFile(frame);
  r->Guard = 1;
  return result;
}

int32_t YYEditorSave(Hwnd frame, int32_t dialog) {
  EditorRecord* r = YYEditorRecordOf(frame);
  if (!r) return 0;
  const int32_t n = YYWindowNumber(frame);
  const size_t doc = static_cast<size_t>(r->CurrentDocument - 1);
  // A requested dialog or an unnamed document asks for a name; a name chosen here skips the
  // changed-on-disk check below.
  if (dialog || r->FileName.empty()) {
    plat::OpenFileName ofn;
    ofn.owner = frame;
    ofn.filters = r->Filter;
    ofn.filterIndex = r->FileType[doc];
    ofn.file = r->FileName;
    ofn.maxFile = kEditorNameRoom;
    ofn.flags = plat::ofn::PathMustExist | plat::ofn::NoChangeDir | plat::ofn::HideReadOnly | plat::ofn::OverwritePrompt;
    ofn.hasDefExt = true;
    // In mode 2 the other windows are disabled while the save box is shown and enabled again
    // afterwards.
    if (r->Mode == 2) YYDisableOthers(frame, 1);
    const bool ok = plat::getSaveFileName(ofn);
    if (r->Mode == 2) YYEnableOthers(frame, 1);
    YYEditorRefocus(frame);
    if (!ok) return 0;
    r->FileType[doc] = ofn.filterIndex;
    r->FileName = ofn.file;
    YYEditorStoreName(n, r->CurrentDocument, r->FileName);
    // Items 1 to 9 get a digit accelerator; higher numbers use a letter, since 10 + 55 is 65, 'A',
    // and 11 gives 'B'.
    if (r->Menus[4])
      plat::modifyMenu(r->Menus[4], static_cast<uint32_t>(kEdCmdView + r->CurrentDocument),
                       plat::mf::String | plat::mf::Checked, static_cast<uintptr_t>(kEdCmdView + r->CurrentDocument),
                       (r->CurrentDocument <= 9 ? "&" + std::to_string(r->CurrentDocument)
                                                : std::string("&") + static_cast<char>(r->CurrentDocument + 55)) +
                           "\t" + r->FileName);
    YYEditorTitle(frame);
  } else if (ChangedOnDisk(*r, doc)) {
    const int answer = plat::messageBox(frame,
                                        r->FileName + " has been changed by another program since it was opened.\n"
                                                      "Do you want to overwrite it?",
                                        "Save", plat::mb::YesNo | plat::mb::IconExclamation);
    // Any answer other than Yes leaves the file untouched and reports no save.
    if (answer != plat::kIdYes) return 0;
  }
  // The kept handle is released before the file is written; it is taken again after a successful
  // save.
  YYEditorCloseFile(frame);
  // The new file is complete before it takes the old one's place. The
  // writer judges the target by its kind first: a pipe, a device or a
  // folder is refused before anything (the backup's copy) opens it.
  plat::WholeFileWriter w;
  int err = plat::WholeFileBegin(w, r->FileName);
  if (err != 0) {
    Warn(frame, ReasonAndName(err, r->FileName), "Open Error");
    return 0;
  }
  // The backup is a copy with the file's own permission bits (a private
  // file stays private), complete before it replaces an older backup. A
  // save whose backup failed does not replace the file: the old version
  // the user asked to keep would be lost.
  if (r->Backup && plat::PathExists(r->FileName)) {
    const std::string backup = r->FileName + ".bak";
    // The backup is copied while the pending writer is still open, and a failed copy abandons the
    // writer so that the file itself is not touched.
    if (const int copyErr = plat::FileCopy(r->FileName, backup); copyErr != 0) {
      plat::WholeFileAbandon(w);
      Warn(frame,
           "The backup " + backup + " could not be written: " + YYOsErrorText(copyErr) + ". The file was not saved.",
           "Write Error");
      return 0;
    }
  }
  // The result is not checked here; any error StreamOutTo records stays in w for the commit.
  StreamOutTo(*r, r->RichText && IsRtfName(r->FileName), w);
  err = plat::WholeFileCommit(w);
  if (err != 0) {
    Warn(frame, ReasonAndName(err, r->FileName), "Write Error");
    return 0;
  }
  // The control is marked unmodified only after the commit succeeded.
  Send(r->EditControl, plat::em::SetModify, 0);
  if (r->ModifiedMarker) YYEditorTitle(frame);
  if (!r->ReadOnly) {
    int h = -1;
    if (plat::FileOpen(r->FileName, plat::kOpenRead, h) == 0) {
      plat::FileLockAgainstWriters(h);
      r->FileHandle[doc] = h + 1;
      // Re-stamping after the write means the next save compares against this version and not
      // against the one first loaded.
      NoteKeptFile(*r, doc);
    }
  }
  return 1;
}

int32_t YYEditorSavePrompt(Hwnd frame, EditorRecord& r) {
  // Nothing to save, a read-only editor or one where saving is not allowed all return 1, so the
  // caller may go on.
  if (r.ReadOnly || !r.SaveAllowed || Send(r.EditControl, plat::em::GetModify) == 0) return 1;
  const std::string text = r.FileName.empty() || r.HideName ? std::string("Do you want to save changes?")
                                                            : "Do you want to save changes to " + r.FileName + "?";
  const int answer = plat::messageBox(frame, text, r.Caption, plat::mb::YesNoCancel | plat::mb::IconExclamation);
  // Returns Save's result, so a cancelled save box or a failed write stops the caller just as
  // Cancel does.
  if (answer == plat::kIdYes) return YYEditorSave(frame, 0);
  if (answer == plat::kIdNo) return 1;
  // Cancel, and a box that could not be shown
  return 0;
}

void YYEditorSaveCurrent(int32_t dialog) {
  // Acts on the current window's frame; an out-of-range current window does nothing.
  const int32_t n = WindowDrawing().CurrentWindow;
  if (n < 0 || n > kLastWindow) return;
  YYEditorSave(WindowTables().Frame[static_cast<size_t>(n)], dialog);
}
