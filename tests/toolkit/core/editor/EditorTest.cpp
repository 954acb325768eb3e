// The text editor: opening and its refusals, the caption, documents,
// loading and saving plain and rich text, find and replace, bookmarks,
// plain positions, the command line's history and printing.
#include "tests/toolkit/core/windows/MainWindowFixture.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "platform/bars/Toolbar.h"
#include "platform/clip/Clipboard.h"
#include "platform/ctl/Controls.h"
#include "platform/ctl/TextWork.h"
#include "platform/os/Os.h"
#include "platform/print/Capture.h"
#include "platform/print/Printer.h"
#include "platform/res/Resources.h"
#include "platform/win/Keys.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/GoldenPicture.h"
#include "toolkit/core/ChildWindows.h"
#include "toolkit/core/EditorWindow.h"

namespace {

using wmtest::ToolkitTest;

// Fixture for the editor tests. Each test starts with the root window open, the editor's page
// setup reset and test printers published, so print and page-setup results do not carry over from
// one test to the next.
class EditorTest : public ToolkitTest {
 protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    OpenMainWindow();
    plat::test::pump();
    // The page setup is reset before the printers are installed. The printed-page test repeats
    // this reset after switching to the file printer.
    ResetEditorPageSetupForTest();
    plat::setPrintersForTest(false, true);
    plat::publishDefaultPrinter();
  }

  // A 420 by 260 child at (40, 30). By default it has a system menu and a status bar; several
  // tests read the status bar's parts.
  int32_t Child(int32_t options = kOptionSystemMenu | kOptionStatusBar, const std::string& title = "Notes") {
    int32_t number = 0, dialog = 0, width = 420, height = 260;
    YYChildWindowOpen(40, 30, width, height, number, options, 0, {}, dialog, 0, -1, title);
    return number;
  }
  void Select(int32_t n) {
    int32_t w = 0, h = 0;
    YYWindowSelect(w, h, n);
  }
  // Opens an editor on a new child window; its window number.
  int32_t Editor(int32_t flags, const std::string& file = "", int32_t& status = Ignored()) {
    const int32_t n = Child();
    Select(n);
    status = 0;
    int32_t mode = 2;
    YYEditorOpen(status, mode, 0, flags, 3, 10, -1, -1, file, "");
    return n;
  }
  // A function-static int lets callers that do not care about a status share one slot. Nothing
  // ever reads it.
  static int32_t& Ignored() {
    static int32_t v;
    return v;
  }
  plat::Hwnd FrameOf(int32_t n) { return WindowTables().Frame[static_cast<size_t>(n)]; }
  // Dereferences the editor record of window n, so n must hold an editor.
  EditorRecord& Rec(int32_t n) { return *YYEditorRecordOf(FrameOf(n)); }
  std::string Path(const std::string& name) { return dir_.path() + "/" + name; }
  // Reads the edit control's text. In a several-document editor this is the current document only.
  std::string Text(int32_t n) { return plat::getWindowText(Rec(n).EditControl); }
  // -77 is a seed, so a code YYEditorInfo leaves unset shows as -77.
  int32_t Info(int32_t n, int32_t code) {
    int32_t v = -77;
    YYEditorInfo(n, code, v);
    return v;
  }
  // Delivers a menu command to the frame, as if the user had picked it. The id is passed as the
  // WParam with no notification code.
  void Command(int32_t n, int32_t id) { plat::sendMessage(FrameOf(n), plat::wm::Command, static_cast<plat::WParam>(id), 0); }
  // typeText goes to whichever window has the focus, so the edit control is focused first. The
  // pump then lets the typed characters be handled.
  void Type(int32_t n, const std::string& s) {
    plat::setFocus(Rec(n).EditControl);
    plat::test::typeText(s);
    plat::test::pump();
  }
  // HasEvent looks only at the last stored type, so clearing it first keeps an earlier event from
  // counting.
  static void ClearEvents() { EventStore().StoredType = 0; }
  // Lets the event loop route what the keyboard and mouse queued.
  static void PollEvents() {
    int32_t type = 0;
    EventRecord e{};
    for (int i = 0; i < 40; ++i) WEventPoll(type, e);
  }
  static bool HasEvent(int32_t type) { return EventStore().StoredType == type; }
  // Counts shown dialogs whose text matches exactly, so a repeated message shows as more than one.
  int CountShown(const std::string& text) {
    int k = 0;
    for (const auto& d : plat::test::shownDialogs()) k += d.text == text;
    return k;
  }
};

TEST_F(EditorTest, OpeningRefusalsGiveTheirStatuses) {
  // the root window
  Select(0);
  // The root window (number 0) cannot take an editor: status 1, and no record is attached.
  int32_t status = 0, mode = 2;
  YYEditorOpen(status, mode, 0, 0, 3, 10, -1, -1, "", "");
  EXPECT_EQ(status, 1);
  EXPECT_EQ(YYEditorRecordOf(FrameOf(0)), nullptr);

  // a 21st document of a several-document editor
  const int32_t n = Editor(kEdDocuments);
  for (int i = 1; i <= 20; ++i) testsupport::WriteFile(Path("d" + std::to_string(i) + ".txt"), "doc " + std::to_string(i));
  for (int i = 1; i <= 20; ++i) {
    status = 0;
    YYEditorOpen(status, mode, 0, 0, 0, 0, -1, -1, Path("d" + std::to_string(i) + ".txt"), "");
    ASSERT_EQ(status, 0) << i;
  }
  EXPECT_EQ(Info(n, 7), 20);
  testsupport::WriteFile(Path("d21.txt"), "doc 21");
  YYEditorOpen(status, mode, 0, 0, 0, 0, -1, -1, Path("d21.txt"), "");
  // The 21st open is refused with status 12. The count is unchanged, and the current text is still
  // the twentieth file's.
  EXPECT_EQ(status, 12);
  EXPECT_EQ(Info(n, 7), 20);
  EXPECT_EQ(Text(n), "doc 20");

  // a modal editor asked for a command line opens without one and ends
  // when its window is closed
  const int32_t m = Child();
  Select(m);
  const plat::Hwnd frame = FrameOf(m);
  // The hook runs once when the modal editor's loop goes idle, posts a close and removes itself,
  // so the close is posted only once.
  plat::setIdleHook([frame]() {
    plat::postMessage(frame, plat::wm::Close, 0, 0);
    plat::setIdleHook({});
    return true;
  });
  status = 0;
  mode = 1;
  // A modal open does not return until its window is gone. Asked for a command line, it opens
  // without one and reports status 7.
  YYEditorOpen(status, mode, 0, kEdCommandLine, 3, 10, -1, -1, "", "");
  EXPECT_EQ(status, 7);
  EXPECT_FALSE(plat::isWindow(frame));
  EXPECT_EQ(Info(-1, 1), 1);
}

TEST_F(EditorTest, AModalEditorLeavesItsResultsBehind) {
  testsupport::WriteFile(Path("m.txt"), "modal");
  const int32_t m = Child();
  Select(m);
  const plat::Hwnd frame = FrameOf(m);
  int step = 0;
  // On the first idle call "ab" is typed into the edit control. On the next, the save question is
  // answered before the close is posted, because the close asks it.
  plat::setIdleHook([&]() {
    if (step++ == 0) {
      plat::setFocus(YYEditorRecordOf(frame)->EditControl);
      plat::test::typeText("ab");
      return true;
    }
    // the save question is answered No, and the window goes
    plat::test::answerMessageBox(plat::kIdNo);
    plat::postMessage(frame, plat::wm::Close, 0, 0);
    plat::setIdleHook({});
    return true;
  });
  // The editor modifies m.txt by typing but the answer is No, so the file keeps its text. Status 0
  // shows the modal editor opened and ended normally.
  int32_t status = 0, mode = 1;
  YYEditorOpen(status, mode, 0, 0, 3, 10, -1, -1, Path("m.txt"), "");
  EXPECT_EQ(status, 0);
  EXPECT_FALSE(plat::isWindow(frame));
  // After the window is gone, the results stay readable through window -1: three numeric codes and
  // the file name, which comes back as the full path.
  EXPECT_EQ(Info(-1, 1), 0);
  EXPECT_EQ(Info(-1, 2), 7);
  EXPECT_EQ(Info(-1, 4), 3);
  std::string name;
  YYEditorInfoText(-1, 3, name, 260);
  std::string full;
  plat::FullPath(Path("m.txt"), full);
  EXPECT_EQ(name, full);
  // a program menu that cannot be loaded
  const int32_t n = Child();
  Select(n);
  mode = 2;
  // Menu 31999 cannot be loaded, so the status is 3. The editor still opens with its own menu,
  // since the Open item exists.
  YYEditorOpen(status, mode, 31999, 0, 3, 10, -1, -1, "", "");
  EXPECT_EQ(status, 3);
  EXPECT_GE(plat::test::menuItemState(FrameOf(n), kEdCmdOpen), 0);
}

TEST_F(EditorTest, TheCaptionShowsTheFileAndItsModifiedMarker) {
  testsupport::WriteFile(Path("p.txt"), "text");
  // With kEdModifiedMarker the caption is the window title, " - [", the full path and "]". The
  // first typed change adds " *" inside the brackets.
  const int32_t n = Editor(kEdModifiedMarker, Path("p.txt"));
  std::string full;
  plat::FullPath(Path("p.txt"), full);
  EXPECT_EQ(plat::getWindowText(FrameOf(n)), "Notes - [" + full + "]");
  Type(n, "x");
  EXPECT_EQ(plat::getWindowText(FrameOf(n)), "Notes - [" + full + " *]");
  // the kept file keeps writers who ask for the lock away
  const int fd = ::open(full.c_str(), O_RDWR);
  ASSERT_GE(fd, 0);
  // The editor keeps the file open and locked, so an exclusive non-blocking flock by another
  // descriptor fails.
  EXPECT_NE(::flock(fd, LOCK_EX | LOCK_NB), 0);
  ::close(fd);
  // The caret was at the start, so "x" lands before "text".
  EXPECT_EQ(Text(n), "xtext");
  EXPECT_EQ(Info(n, 3), 1);
}

TEST_F(EditorTest, DocumentsAreMatchedByTheirExactPath) {
  testsupport::WriteFile(Path("A.txt"), "upper");
  testsupport::WriteFile(Path("a.txt"), "lower");
  // A.txt and a.txt are different files here, and the documents match by exact path, so opening
  // the second makes a second document.
  const int32_t n = Editor(kEdDocuments, Path("A.txt"));
  int32_t status = 0, mode = 2;
  YYEditorOpen(status, mode, 0, 0, 0, 0, -1, -1, Path("a.txt"), "");
  EXPECT_EQ(Info(n, 7), 2);
  EXPECT_EQ(Text(n), "lower");
  // the same path again makes its document current
  YYEditorOpen(status, mode, 0, 0, 0, 0, -1, -1, Path("A.txt"), "");
  EXPECT_EQ(Info(n, 7), 2);
  EXPECT_EQ(Info(n, 6), 1);
  EXPECT_EQ(Text(n), "upper");
  // The View menu has an item per document numbered from kEdCmdView + 1; the current document's
  // item is checked.
  EXPECT_EQ(plat::test::menuItemState(FrameOf(n), kEdCmdView + 1) & plat::mf::Checked, plat::mf::Checked);
}

TEST_F(EditorTest, ClosingAMiddleDocumentMovesTheLaterOnesDown) {
  for (const char* f : {"one.txt", "two.txt", "three.txt"}) testsupport::WriteFile(Path(f), f);
  const int32_t n = Editor(kEdDocuments, Path("one.txt"));
  int32_t status = 0, mode = 2;
  // The 2 and 3 passed here come back later: after the close, the second slot's FileType reads 3,
  // the value given when three.txt was opened.
  YYEditorOpen(status, mode, 0, 0, 0, 0, 2, -1, Path("two.txt"), "");
  YYEditorOpen(status, mode, 0, 0, 0, 0, 3, -1, Path("three.txt"), "");
  int32_t at = 2;
  YYEditorSelect(at, 2);
  // The bookmark is set on three.txt, the current document after the last open, at offset 2.
  Command(n, kEdCmdSetBookmark);
  YYEditorPickDocument(2, status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(Text(n), "two.txt");
  // Closing the second of three documents moves the third into slot two. Its FileType and Bookmark
  // entries move with it, and the View item for a third document goes.
  Command(n, kEdCmdClose);
  EXPECT_EQ(Info(n, 7), 2);
  EXPECT_EQ(Info(n, 6), 2);
  EXPECT_EQ(Text(n), "three.txt");
  EXPECT_EQ(Rec(n).FileType[1], 3);
  EXPECT_EQ(Rec(n).Bookmark[1], 2);
  EXPECT_GE(plat::test::menuItemState(FrameOf(n), kEdCmdView + 2), 0);
  EXPECT_LT(plat::test::menuItemState(FrameOf(n), kEdCmdView + 3), 0);
  // Document 5 does not exist, so the pick reports status 2.
  YYEditorPickDocument(5, status);
  EXPECT_EQ(status, 2);
}

TEST_F(EditorTest, OpenTakesTheChosenFileIntoANewDocumentOrTheEmptyOne) {
  for (const char* f : {"one.txt", "two.txt"}) testsupport::WriteFile(Path(f), f);
  const int32_t n = Editor(kEdDocuments | kEdModifiedMarker);
  // Each step answers the file dialog, sends Open and checks the document count, the current
  // document and the text. Later steps build on the documents left by earlier ones.
  struct Step {
    bool ok;
    const char* file;
    int32_t documents, current;
    const char* text;
  } steps[] = {
      {true, "one.txt", 1, 1, "one.txt"},    // the empty, unnamed document takes it
      {true, "two.txt", 2, 2, "two.txt"},    // a new document
      {false, "", 2, 2, "two.txt"},          // cancelled: nothing changes
      {true, "one.txt", 2, 1, "one.txt"},    // already open: its document becomes current
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.file);
    // The answer is queued before the command because Open shows the file dialog at once. A
    // cancelled answer carries no path.
    plat::test::answerFileDialog({s.ok, {s.ok ? Path(s.file) : std::string()}});
    ClearEvents();
    Command(n, kEdCmdOpen);
    EXPECT_EQ(Info(n, 7), s.documents);
    EXPECT_EQ(Info(n, 6), s.current);
    EXPECT_EQ(Text(n), s.text);
    // The program is told of a menu command only when a file is taken, not when the dialog is
    // cancelled.
    EXPECT_EQ(HasEvent(EventMenuCommand), s.ok);
  }
  std::string full;
  plat::FullPath(Path("one.txt"), full);
  EXPECT_EQ(plat::getWindowText(FrameOf(n)), "Notes - [" + full + "]");
  EXPECT_GE(plat::test::menuItemState(FrameOf(n), kEdCmdView + 2), 0);
}

TEST_F(EditorTest, TheContextMenuIsTheEditMenuAndActsOnTheSelection) {
  const int32_t n = Editor(0);
  // "one two" with 4..7 selected, so the Edit menu's Delete removes "two".
  YYEditorSetText(Ignored(), "one two");
  int32_t at = 4;
  YYEditorSelect(at, 7);
  // from the mouse: Delete, the seventh item of the Edit menu
  plat::test::answerMenuPath({6});
  // An LParam with a real point means the menu comes from the mouse. answerMenuPath({6}) picks the
  // item at zero-based index 6, the seventh.
  plat::sendMessage(FrameOf(n), plat::wm::ContextMenu, 0, plat::makeLParam(100, 100));
  plat::test::pump();
  EXPECT_EQ(Text(n), "one ");
  // from the keyboard (under the caret): Select All
  plat::test::answerMenu(kEdCmdSelectAll);
  // An LParam of -1 means the keyboard asked, and the menu is placed under the caret. Select All
  // then spans the four characters "one " left after the Delete.
  plat::sendMessage(FrameOf(n), plat::wm::ContextMenu, 0, -1);
  plat::test::pump();
  plat::CharRange c;
  plat::sendMessage(Rec(n).EditControl, plat::emr::ExGetSel, 0, reinterpret_cast<plat::LParam>(&c));
  EXPECT_EQ(c.min, 0);
  EXPECT_EQ(c.max, 4);
}

TEST_F(EditorTest, ASemiModalEditorDisablesTheOtherWindowsUntilItGoes) {
  const int32_t n = Child();
  Select(n);
  // Mode 3 opens a semi-modal editor, which disables every other window (the root here) while it
  // is open.
  int32_t status = 0, mode = 3;
  YYEditorOpen(status, mode, 0, 0, 3, 10, -1, -1, "", "");
  EXPECT_EQ(status, 0);
  EXPECT_FALSE(plat::isWindowEnabled(FrameOf(0)));
  EXPECT_TRUE(plat::isWindowEnabled(FrameOf(n)));
  plat::sendMessage(FrameOf(n), plat::wm::Close, 0, 0);
  // Close does not destroy the window; it tells the program with EventCloseAsked. The test
  // destroys the frame itself, and that re-enables the root.
  EXPECT_TRUE(HasEvent(EventCloseAsked));   // the program closes it
  plat::destroyWindow(FrameOf(n));
  EXPECT_TRUE(plat::isWindowEnabled(FrameOf(0)));
}

TEST_F(EditorTest, RichTextOnlyForRtfNamesAndALeadingBraceLoadsAsText) {
  const std::string rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 plain \\b bold\\b0\\par}";
  testsupport::WriteFile(Path("notes.txt"), rtf);
  testsupport::WriteFile(Path("NOTES.RTF"), rtf);
  // A .txt name loads as plain text even though the content starts like rich text, so the RTF
  // source shows as it stands.
  const int32_t n = Editor(kEdRichText, Path("notes.txt"));
  // a plain file that begins like rich text keeps its text
  EXPECT_EQ(Text(n), rtf);
  const int32_t m = Editor(kEdRichText, Path("NOTES.RTF"));
  // The upper-case .RTF name is still taken as rich text. The markup is parsed and only "plain
  // bold" is left, with 6..10 in bold.
  EXPECT_EQ(Text(m), "plain bold");
  plat::CharRange c{6, 10};
  plat::sendMessage(Rec(m).EditControl, plat::emr::ExSetSel, 0, reinterpret_cast<plat::LParam>(&c));
  plat::CharFormat f;
  plat::sendMessage(Rec(m).EditControl, plat::emr::GetCharFormat, plat::scf::Selection, reinterpret_cast<plat::LParam>(&f));
  EXPECT_TRUE(f.effects & plat::cfe::Bold);

  // zero bytes become blanks, a final Ctrl-Z goes
  testsupport::WriteFile(Path("z.txt"), std::string("a\0b\x1a", 4));
  const int32_t z = Editor(0, Path("z.txt"));
  EXPECT_EQ(Text(z), "a b");
}

TEST_F(EditorTest, SavingReplacesTheFileOnlyWhenCompleteAndKeepsRichText) {
  // kEdQuietOpen lets the editor open on a file that does not exist yet. The save must then create
  // it.
  const int32_t n = Editor(kEdRichText | kEdQuietOpen, Path("out.rtf"));   // no such file yet
  int32_t status = 0;
  YYEditorSetText(status, "one two");
  // Bolds plain positions 1 to 3, the word "one". Plain positions here are 1-based.
  YYEditorCharFormat(status, 1, 3, 1, -1, -1, -1, -1, -2, -2, "");
  EXPECT_EQ(status, 0);
  ASSERT_EQ(YYEditorSave(FrameOf(n), 0), 1);
  const std::string saved = testsupport::ReadFile(Path("out.rtf"));
  EXPECT_EQ(saved.substr(0, 6), "{\\rtf1");
  EXPECT_EQ(Info(n, 1), 1);
  // nothing but the file itself is left in its folder
  int files = 0;
  // Counts names starting "out" in the folder. Exactly one means the save left no temporary or
  // partial file beside the result.
  for (const auto& e : std::filesystem::directory_iterator(dir_.path())) files += e.path().filename().string().rfind("out", 0) == 0;
  EXPECT_EQ(files, 1);

  // a name the new file cannot take (a folder of that name): the failure
  // is reported and what was there stays
  const int32_t p = Editor(0);
  const std::string taken = Path("taken.txt");
  // A folder holds the name the save must write to, so the new file cannot take it.
  std::filesystem::create_directory(taken);
  testsupport::WriteFile(taken + "/inside.txt", "old contents");
  YYEditorSetText(status, "new");
  YYEditorSetModified(0, 1);
  Rec(p).FileName = taken;
  plat::test::clearShownDialogs();
  plat::test::answerMessageBox(plat::kIdOk);
  // The save fails with one "Open Error" box. The text stays modified, and the folder and its
  // contents are untouched.
  EXPECT_EQ(YYEditorSave(FrameOf(p), 0), 0);
  ASSERT_EQ(plat::test::shownDialogs().size(), 1u);
  EXPECT_EQ(plat::test::shownDialogs()[0].caption, "Open Error");
  EXPECT_EQ(Info(p, 1), 0);
  int left = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir_.path())) left += e.path().filename().string().rfind("taken", 0) == 0;
  EXPECT_EQ(left, 1);
  EXPECT_EQ(testsupport::ReadFile(taken + "/inside.txt"), "old contents");
}

// Paths longer than any fixed name field: after a switch of documents Save
// writes the document's own file (never a cut name beside it), and Save As
// and Open take such names.
TEST_F(EditorTest, LongPathsAreSavedAndOpenedWhole) {
  std::string deep = dir_.path();
  // Adds folder names until the path is at least 300 characters long.
  for (int i = 0; deep.size() < 300; ++i) deep += "/a-long-folder-name-" + std::to_string(i);
  std::filesystem::create_directories(deep);
  const std::string a = deep + "/first.txt", b = deep + "/second.txt", c = deep + "/third.txt";
  testsupport::WriteFile(a, "first");
  testsupport::WriteFile(b, "second");
  const int32_t n = Editor(kEdDocuments, a);
  int32_t status = 0, mode = 2;
  YYEditorOpen(status, mode, 0, 0, 0, 0, -1, -1, b, "");
  // Switching back to the first document is what a shortened name would break: Save must still
  // write to a, the document's own file.
  YYEditorPickDocument(1, status);
  ASSERT_EQ(status, 0);
  ASSERT_EQ(Text(n), "first");
  YYEditorSetText(status, "first, changed");
  YYEditorSetModified(0, 1);
  ASSERT_EQ(YYEditorSave(FrameOf(n), 0), 1);
  EXPECT_EQ(testsupport::ReadFile(a), "first, changed");
  // Exactly two regular files under the long folders, first and second, so Save wrote no file
  // under another name.
  size_t files = 0;
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir_.path()))
    files += e.is_regular_file() && e.path().string().find("a-long-folder") != std::string::npos ? 1 : 0;
  EXPECT_EQ(files, 2u) << "no file under another name";

  plat::test::answerFileDialog({true, {c}});
  // A second argument of 1 saves as a new name. The record's FileName becomes the full long path
  // c.
  ASSERT_EQ(YYEditorSave(FrameOf(n), 1), 1);
  EXPECT_EQ(testsupport::ReadFile(c), "first, changed");
  EXPECT_EQ(Rec(n).FileName, c);

  plat::test::answerFileDialog({true, {b}});
  Command(n, kEdCmdOpen);
  EXPECT_EQ(Text(n), "second");
}

// The backup of a private file is as private as the file, and replaces an
// older backup; a backup that cannot be written stops the save, so the old
// version the user asked to keep is never lost.
TEST_F(EditorTest, TheBackupKeepsItsFilesModeAndAFailedBackupStopsTheSave) {
  const std::string secret = Path("secret.txt");
  testsupport::WriteFile(secret, "old words");
  ::chmod(secret.c_str(), 0600);
  testsupport::WriteFile(secret + ".bak", "older words");
  ::chmod((secret + ".bak").c_str(), 0644);
  const int32_t n = Editor(kEdBackup, secret);
  int32_t status = 0;
  YYEditorSetText(status, "new words");
  YYEditorSetModified(0, 1);
  ASSERT_EQ(YYEditorSave(FrameOf(n), 0), 1);
  EXPECT_EQ(testsupport::ReadFile(secret), "new words");
  EXPECT_EQ(testsupport::ReadFile(secret + ".bak"), "old words");
  struct stat st {};
  ASSERT_EQ(::stat((secret + ".bak").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);

  const std::string other = Path("other.txt");
  testsupport::WriteFile(other, "kept");
  // A folder stands where the backup would go, so the backup cannot be written. The save returns 0
  // and names the backup, and other.txt keeps "kept".
  std::filesystem::create_directory(other + ".bak");  // no backup can take this name
  const int32_t p = Editor(kEdBackup, other);
  YYEditorSetText(status, "lost?");
  YYEditorSetModified(0, 1);
  plat::test::clearShownDialogs();
  plat::test::answerMessageBox(plat::kIdOk);
  EXPECT_EQ(YYEditorSave(FrameOf(p), 0), 0);
  ASSERT_EQ(plat::test::shownDialogs().size(), 1u);
  EXPECT_NE(plat::test::shownDialogs()[0].text.find(other + ".bak could not be written"), std::string::npos)
      << plat::test::shownDialogs()[0].text;
  EXPECT_EQ(testsupport::ReadFile(other), "kept");
}

// A save onto a pipe, a device or a folder is refused by the target's kind
// before anything opens it (the backup's copy included): nothing waits for
// a pipe's other end, which no one ever opens. Every save failure names the
// file under the system's reason.
TEST_F(EditorTest, ASaveFailureNamesTheFileAndNoPipeDeviceOrFolderIsOpened) {
  const std::string pipe = Path("pipe.txt"), device = Path("null.txt"), folder = Path("folder.txt");
  // A FIFO, a symlink to /dev/null and a folder stand under ordinary .txt names; only the target's
  // kind tells them apart.
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  ASSERT_EQ(::symlink("/dev/null", device.c_str()), 0);
  std::filesystem::create_directory(folder);
  testsupport::WriteFile(Path("big.txt"), "old");
  struct Case {
    std::string name;
    bool backup;
    const char* caption;
    const char* reason;
  };
  // Each case is a target, whether a backup is asked for, and the expected caption and system
  // reason. big.txt is an ordinary file that fails only because of the size limit.
  const Case cases[] = {
      {pipe, false, "Open Error", "Operation not supported"},
      {pipe, true, "Open Error", "Operation not supported"},
      {device, false, "Open Error", "Operation not supported"},
      {device, true, "Open Error", "Operation not supported"},
      {folder, true, "Open Error", "Is a directory"},
      {Path("big.txt"), false, "Write Error", "File too large"},
  };
  const int32_t n = Editor(0);
  int32_t status = 0;
  // 4096 characters, more than the 1000-byte file size limit set for each save, so the write to
  // big.txt runs into it.
  YYEditorSetText(status, std::string(4096, 'w'));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name + (c.backup ? " with its backup" : ""));
    YYEditorSetModified(0, 1);
    Rec(n).FileName = c.name;
    Rec(n).Backup = c.backup;
    plat::test::clearShownDialogs();
    plat::test::answerMessageBox(plat::kIdOk);
    {
      // The limit lasts only for this save's scope, so the checks and reads after it are not
      // limited.
      const testsupport::FileSizeLimit limit(1000);
      EXPECT_EQ(YYEditorSave(FrameOf(n), 0), 0);
    }
    ASSERT_EQ(plat::test::shownDialogs().size(), 1u);
    EXPECT_EQ(plat::test::shownDialogs()[0].caption, c.caption);
    // Each failure message is the system's reason, a newline, then the full target name.
    EXPECT_EQ(plat::test::shownDialogs()[0].text, std::string(c.reason) + "\n" + c.name);
    EXPECT_EQ(Info(n, 1), 0) << "still modified";
  }
  struct stat st {};
  // lstat checks the path itself, so the FIFO is still a FIFO and the device path is still a
  // symlink to /dev/null, not replaced by a regular file.
  ASSERT_EQ(::lstat(pipe.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  EXPECT_EQ(std::filesystem::read_symlink(device), "/dev/null");
  EXPECT_TRUE(std::filesystem::is_empty(folder));
  EXPECT_EQ(testsupport::ReadFile(Path("big.txt")), "old");
  // no backup and no temporary file beside them
  for (const auto& e : std::filesystem::directory_iterator(dir_.path())) {
    const std::string name = e.path().filename().string();
    EXPECT_FALSE(name.ends_with(".bak") || name.starts_with(".qv")) << name;
  }
}

TEST_F(EditorTest, SaveAsksBeforeOverwritingAFileAnotherProgramChanged) {
  // The first save, with the file unchanged on disk, must ask nothing. Each case afterwards
  // changes the file behind the editor's back.
  const std::string file = Path("shared.txt");
  testsupport::WriteFile(file, "first");
  const int32_t n = Editor(0, file);
  ASSERT_EQ(Text(n), "first");
  // unchanged on disk: saved without a question
  YYEditorSetText(Ignored(), "mine");
  YYEditorSetModified(0, 1);
  plat::test::clearShownDialogs();
  EXPECT_EQ(YYEditorSave(FrameOf(n), 0), 1);
  EXPECT_TRUE(plat::test::shownDialogs().empty());
  EXPECT_EQ(testsupport::ReadFile(file), "mine");

  struct Case {
    const char* change;
    int answer;
    int saved;
  };
  // Three cases: the file written in place and answered No, replaced by a rename and answered No,
  // and written in place and answered Yes. Only the Yes overwrites.
  for (const Case c : {Case{"written", plat::kIdNo, 0}, Case{"replaced", plat::kIdNo, 0}, Case{"written", plat::kIdYes, 1}}) {
    SCOPED_TRACE(std::string(c.change) + " " + std::to_string(c.answer));
    const std::string theirs = std::string("theirs, ") + c.change;
    if (std::string(c.change) == "written") {
      testsupport::WriteFile(file, theirs);
    } else {
      // Writing a new file and renaming it over the old one replaces the file rather than writing
      // into it. The editor must notice this kind of change too.
      testsupport::WriteFile(file + ".new", theirs);
      std::filesystem::rename(file + ".new", file);
    }
    YYEditorSetText(Ignored(), "mine again");
    YYEditorSetModified(0, 1);
    plat::test::clearShownDialogs();
    plat::test::answerMessageBox(c.answer);
    EXPECT_EQ(YYEditorSave(FrameOf(n), 0), c.saved);
    ASSERT_EQ(plat::test::shownDialogs().size(), 1u);
    EXPECT_EQ(plat::test::shownDialogs()[0].text,
              file + " has been changed by another program since it was opened.\nDo you want to overwrite it?");
    // After No the other program's text stays on disk; after Yes the editor's text replaces it.
    EXPECT_EQ(testsupport::ReadFile(file), c.saved ? "mine again" : theirs);
    EXPECT_EQ(Info(n, 1), c.saved);   // not modified once saved
  }
}

TEST_F(EditorTest, ARichTextNameOnAFileThatIsNotRichTextIsRefusedByName) {
  const std::string file = Path("notes.rtf");
  testsupport::WriteFile(file, "plain words, no rich text");
  plat::test::answerMessageBox(plat::kIdOk);
  // An .rtf name on a file without rich-text content is refused at open with a "Read Error" naming
  // the file, and the editor is left empty.
  const int32_t n = Editor(kEdRichText, file);
  ASSERT_EQ(plat::test::shownDialogs().size(), 1u);
  EXPECT_EQ(plat::test::shownDialogs()[0].text, "Not a rich-text file: " + file);
  EXPECT_EQ(plat::test::shownDialogs()[0].caption, "Read Error");
  EXPECT_EQ(Text(n), "");
}

TEST_F(EditorTest, AFileLongerThanTheLimitIsRefusedNotCut) {
  testsupport::WriteFile(Path("big.txt"), std::string(64, 'x'));
  const int32_t n = Editor(0);
  YYEditorSetText(Ignored(), "before");
  // A 32-character limit against a 64-character file: the load returns 0 and the text already
  // there stays. The file is not cut to fit.
  Rec(n).TextLimit = 32;
  Rec(n).FileName = Path("big.txt");
  plat::test::answerMessageBox(plat::kIdOk);
  EXPECT_EQ(YYEditorLoad(FrameOf(n), 0), 0);
  EXPECT_EQ(Text(n), "before");
  ASSERT_FALSE(plat::test::shownDialogs().empty());
  EXPECT_EQ(plat::test::shownDialogs().back().caption, "Open Error");
}

// A file of many short lines: a character typed at its start, then
// Ctrl+End, Ctrl+Home, Shift+Ctrl+End and Undo (with their repaints) each
// lay out the lines they show and a few hundred around them, not the
// file; each ends where it should.
TEST_F(EditorTest, KeysAfterATypedCharacterLayOutOnlyTheLinesTheyShow) {
  // 300000 lines of "ab\n", 900000 characters. Each key below may lay out at most 1000 lines.
  constexpr int kLines = 300000;
  std::string file;
  for (int i = 0; i < kLines; ++i) file += "ab\n";
  testsupport::WriteFile(Path("lines.txt"), file);
  const int32_t n = Editor(0, Path("lines.txt"));
  const plat::Hwnd c = Rec(n).EditControl;
  plat::setFocus(c);
  plat::test::pump();
  plat::updateWindow(c);
  // Measures the text-layout counter across the keys, the pump and a forced repaint, so the lines
  // the repaint lays out count too.
  auto linesLaidOut = [&](const std::function<void()>& keys) {
    const uint64_t before = plat::textWork().lines;
    keys();
    plat::test::pump();
    plat::updateWindow(c);
    return plat::textWork().lines - before;
  };
  auto caret = [&] {
    plat::CharRange r{-1, -1};
    plat::sendMessage(c, plat::emr::ExGetSel, 0, reinterpret_cast<plat::LParam>(&r));
    return r;
  };
  // The text is 3 × 300000 = 900000 characters. After the typed "x", Ctrl+End puts the caret at
  // 900001.
  const int length = 3 * kLines;
  EXPECT_LE(linesLaidOut([] { plat::test::typeText("x"); }), 1000u);
  EXPECT_EQ(caret().max, 1);
  EXPECT_LE(linesLaidOut([] { plat::test::key(plat::vk::End, plat::test::kCtrl); }), 1000u);
  EXPECT_EQ(caret().max, length + 1);
  // the last line shows: it is in the view's last few lines
  const int count = static_cast<int>(plat::sendMessage(c, plat::em::GetLineCount));
  EXPECT_EQ(count, kLines + 1);
  const int first = static_cast<int>(plat::sendMessage(c, plat::em::GetFirstVisibleLine));
  EXPECT_GT(first, count - 40);
  plat::Point end{};
  plat::sendMessage(c, plat::emr::PosFromChar, reinterpret_cast<plat::WParam>(&end), length + 1);
  plat::Rect client;
  plat::getClientRect(c, client);
  EXPECT_GE(end.y, client.top);
  EXPECT_LT(end.y, client.bottom);
  EXPECT_LE(linesLaidOut([] { plat::test::key(plat::vk::Home, plat::test::kCtrl); }), 1000u);
  EXPECT_EQ(plat::sendMessage(c, plat::em::GetFirstVisibleLine), 0);
  EXPECT_LE(linesLaidOut([] { plat::test::key(plat::vk::End, plat::test::kCtrl | plat::test::kShift); }), 1000u);
  EXPECT_EQ(caret().min, 0);
  EXPECT_EQ(caret().max, length + 1);
  EXPECT_LE(linesLaidOut([] { plat::test::key('Z', plat::test::kCtrl); }), 1000u);
  // After Undo the text is back to the file. Plain positions count each line end as two, so the
  // length reads 900000 + 300000 = 1200000.
  EXPECT_EQ(Info(n, 2), static_cast<int32_t>(file.size()) + kLines);   // back as it was, in plain positions
  EXPECT_EQ(plat::sendMessage(c, plat::em::GetFirstVisibleLine), 0);
}

// Files of many short lines (LF or CR line ends, "ab" lines or empty
// ones) and of one long line (wrapped or not), each edited at once after
// it is opened, at its start, its middle and its end: a character typed,
// Backspace, Undo, Enter and Undo again, each with its repaint. Each costs
// what it touches, not the file: it looks up a few thousand character
// widths at most, lays out a few hundred lines, looks through a few pages
// of text for line ends, and moves no more than the text after it (the
// text is never copied whole to a new buffer). The typed character stays.
TEST_F(EditorTest, TheFirstEditsOfALargeFileCostWhatTheyTouchNotTheFile) {
  // 3u << 20 is 3145728 bytes per file.
  constexpr size_t kBytes = 3u << 20;
  struct Kind {
    const char* name;
    std::string line;   // repeated to fill the file (one line when empty)
    int32_t flags;
  };
  const Kind kinds[] = {
      {"ab lines, LF", "ab\n", 0}, {"empty lines, LF", "\n", 0}, {"ab lines, CR", "ab\r", 0},
      {"empty lines, CR", "\r", 0}, {"one line", "", 0},          {"one wrapped line", "", kEdWordWrap},
  };
  for (const Kind& kind : kinds) {
    std::string file;
    file.reserve(kBytes);
    if (kind.line.empty()) {
      // The one-line files alternate 'w' and ' ' for exactly kBytes characters, with no line end,
      // so the text is one line.
      for (size_t k = 0; k < kBytes; ++k) file += k % 2 ? ' ' : 'w';
    } else {
      while (file.size() + kind.line.size() <= kBytes) file += kind.line;
    }
    testsupport::WriteFile(Path("big.txt"), file);
    for (const char* where : {"start", "middle", "end"}) {
      SCOPED_TRACE(std::string(kind.name) + " at its " + where);
      const int32_t n = Editor(kind.flags, Path("big.txt"));
      const plat::Hwnd c = Rec(n).EditControl;
      const int length = static_cast<int>(YYEditorControlText(Rec(n), 0, -1).size());
      ASSERT_GT(length, static_cast<int>(kBytes) - 8);
      // The edit point is the start (0), just past the middle (length / 2 + 1) or the end
      // (length). For 3145728 characters the middle is 1572865.
      const int at = where[0] == 's' ? 0 : where[0] == 'm' ? length / 2 + 1 : length;
      plat::setFocus(c);
      plat::CharRange r{at, at};
      plat::sendMessage(c, plat::emr::ExSetSel, 0, reinterpret_cast<plat::LParam>(&r));
      plat::test::pump();
      plat::updateWindow(c);
      const std::pair<const char*, std::function<void()>> steps[] = {
          {"a character typed", [] { plat::test::typeText("x"); }},
          {"Backspace", [] { plat::test::key(plat::vk::Back); }},
          {"Undo", [] { plat::test::key('Z', plat::test::kCtrl); }},
          {"Enter", [] { plat::test::key(plat::vk::Return); }},
          {"Undo of Enter", [] { plat::test::key('Z', plat::test::kCtrl); }},
      };
      for (const auto& [name, step] : steps) {
        const plat::TextWork before = plat::textWork();
        step();
        plat::test::pump();
        plat::updateWindow(c);
        const plat::TextWork& now = plat::textWork();
        // after is the number of characters behind the edit point: the whole text at the start,
        // none at the end.
        const uint64_t after = static_cast<uint64_t>(length - at);   // bytes after the edit
        // Per step: at most 131072 width lookups, 3000 lines laid out and 262144 characters
        // scanned. No more than the text after the edit, plus 16, may be moved.
        EXPECT_LE(now.widths - before.widths, 1u << 17) << name;
        EXPECT_LE(now.lines - before.lines, 3000u) << name;
        EXPECT_LE(now.scanned - before.scanned, 1u << 18) << name;
        EXPECT_LE(now.moved - before.moved, after + 16) << name;
      }
      plat::CharRange sel{-1, -1};
      plat::sendMessage(c, plat::emr::ExGetSel, 0, reinterpret_cast<plat::LParam>(&sel));
      // The typed x is removed by Backspace and brought back by Undo, and the Enter is undone. The
      // x stays, with the caret just after it.
      EXPECT_EQ(sel.max, at + 1);
      EXPECT_EQ(YYEditorControlText(Rec(n), at, at + 1), "x");
      EXPECT_EQ(YYEditorControlText(Rec(n), 0, -1).size(), static_cast<size_t>(length) + 1);
    }
  }
}

TEST_F(EditorTest, ASavePromptThatCannotBeShownKeepsTheEditorOpen) {
  const int32_t n = Editor(0);
  Type(n, "unsaved");
  // The next message box fails to show. A close must then keep the editor open and must not ask
  // the program either.
  plat::test::answerMessageBoxFails();
  ClearEvents();
  plat::sendMessage(FrameOf(n), plat::wm::Close, 0, 0);
  EXPECT_TRUE(plat::isWindow(FrameOf(n)));
  EXPECT_FALSE(HasEvent(EventCloseAsked));
  // With a No ready, the close goes ahead to the program's EventCloseAsked.
  plat::test::answerMessageBox(plat::kIdNo);
  plat::sendMessage(FrameOf(n), plat::wm::Close, 0, 0);
  EXPECT_TRUE(HasEvent(EventCloseAsked));
}

TEST_F(EditorTest, SearchingDownTwiceFindsTwoPlacesAndReplaceAllEndsOnce) {
  const int32_t n = Editor(0);
  YYEditorSetText(Ignored(), "cat dog cat bird");
  EditorRecord& r = Rec(n);
  // Sets the search text and direction directly in the record, so YYEditorFindNext works without
  // the dialog.
  r.FindText = "cat";
  r.FindBlock.flags = plat::fr::Down;
  int32_t zero = 0;
  YYEditorSelect(zero, 0);
  // "cat" lies at offsets 0 and 8. The two finds read back as 1 and 9, one higher than those
  // offsets.
  ASSERT_EQ(YYEditorFindNext(FrameOf(n), r, r.FindBlock), 1);
  EXPECT_EQ(Info(n, 4), 1);
  ASSERT_EQ(YYEditorFindNext(FrameOf(n), r, r.FindBlock), 1);
  EXPECT_EQ(Info(n, 4), 9);

  // Replace All through the dialog's notice: no match, one message
  Command(n, kEdCmdReplace);
  ASSERT_TRUE(r.FindDialog);
  plat::test::clearShownDialogs();
  plat::test::answerMessageBox(plat::kIdOk);
  // "fish" is not in the text, so Replace All ends at once and shows "End of text reached" a
  // single time.
  plat::test::findDialogAction(r.FindDialog, plat::fr::ReplaceAll, "fish", "cow");
  EXPECT_EQ(CountShown("End of text reached"), 1);
  // with matches, every one is replaced
  plat::test::answerMessageBox(plat::kIdOk);
  plat::test::findDialogAction(r.FindDialog, plat::fr::ReplaceAll, "cat", "cow");
  EXPECT_EQ(Text(n), "cow dog cow bird");
}

TEST_F(EditorTest, EnterTabAndEscapeWorkInTheFindDialogOfAModelessEditor) {
  // The find dialog must get Enter, Tab and Escape in both mode 2 and mode 3.
  for (int32_t mode : {2, 3}) {
    SCOPED_TRACE(mode);
    const int32_t n = Child();
    Select(n);
    int32_t status = 0, m = mode;
    YYEditorOpen(status, m, 0, 0, 3, 10, -1, -1, "", "");
    ASSERT_EQ(status, 0);
    YYEditorSetText(Ignored(), "cat dog cat");
    Command(n, kEdCmdFind);
    const plat::Hwnd dialog = Rec(n).FindDialog;
    ASSERT_TRUE(dialog);
    // The search text is typed into the dialog's control 1152.
    const plat::Hwnd field = plat::getDlgItem(dialog, 1152);
    plat::setFocus(field);
    plat::test::typeText("dog");
    PollEvents();
    // Return in the dialog runs Find Next. "dog" at offsets 4..7 reads back as 5 and 7.
    plat::test::key(plat::vk::Return);   // Find Next
    PollEvents();
    EXPECT_EQ(Info(n, 4), 5);
    EXPECT_EQ(Info(n, 5), 7);
    // Tab moves the focus to another control of the same dialog rather than leaving it.
    plat::test::key(plat::vk::Tab);      // on to the next control of the dialog
    PollEvents();
    EXPECT_NE(plat::getFocus(), field);
    EXPECT_TRUE(plat::isChild(dialog, plat::getFocus()));
    plat::test::key(plat::vk::Escape);   // the dialog closes
    PollEvents();
    EXPECT_FALSE(Rec(n).FindDialog);
    EXPECT_FALSE(plat::isWindow(dialog));
  }
}

TEST_F(EditorTest, CancellingTheFindDialogOfAnEditorInsideItsParentFocusesTheEditor) {
  // An editor inside its parent, where cancelling the find dialog must give the focus back to the
  // edit control, not to some other window.
  const int32_t n = Child(kOptionSystemMenu | kOptionInsideParent);
  Select(n);
  int32_t status = 0, mode = 2;
  YYEditorOpen(status, mode, 0, 0, 3, 10, -1, -1, "", "");
  ASSERT_EQ(status, 0);
  YYEditorSetText(Ignored(), "alpha beta");
  Command(n, kEdCmdFind);
  const plat::Hwnd dialog = Rec(n).FindDialog;
  ASSERT_TRUE(dialog);
  plat::test::pump();
  // The focus is put on Cancel, and a click of Cancel is sent as the button's command.
  plat::setFocus(plat::getDlgItem(dialog, plat::kIdCancel));
  plat::sendMessage(dialog, plat::wm::Command, plat::makeWParam(plat::kIdCancel, plat::bn::Clicked),
                    static_cast<plat::LParam>(plat::getDlgItem(dialog, plat::kIdCancel).value));
  plat::test::pump();
  EXPECT_FALSE(Rec(n).FindDialog);
  EXPECT_FALSE(plat::isWindow(dialog));
  EXPECT_EQ(plat::getFocus(), Rec(n).EditControl);
}

// The frames of the toolkit's windows as they were last told to look:
// 1 active, 0 inactive, -1 not told since the log began.
class ActiveLooks {
 public:
  // Logs only frame-activation messages. Of replays the log in order, so the last message for a
  // frame decides its look.
  ActiveLooks() : log_([](const plat::test::LoggedMessage& m) { return m.message == plat::wm::NcActivate; }) {}
  // Gives -1 when the frame got no such message since the log began or was last cleared.
  int Of(plat::Hwnd frame) const {
    int look = -1;
    for (const plat::test::LoggedMessage& m : log_.messages())
      if (m.hwnd == frame) look = m.wParam != 0 ? 1 : 0;
    return look;
  }
  void Clear() { log_.clear(); }

 private:
  plat::test::MessageLog log_;
};

TEST_F(EditorTest, AClickBringsAnEditorInsideItsParentForwardWithTheFocus) {
  const int32_t n = Child(kOptionSystemMenu | kOptionStatusBar | kOptionInsideParent);
  Select(n);
  int32_t status = 0, mode = 2;
  YYEditorOpen(status, mode, 0, kEdCommandLine, 3, 10, -1, -1, "", "");
  ASSERT_EQ(status, 0);
  const plat::Hwnd frame = FrameOf(n), rootClient = WindowTables().Client[0];
  // a plain window in the same parent over the editor's right part, and a
  // window of its own on the screen
  int32_t sibling = 0, popup = 0, dialog = 0, w = 300, h = 200;
  YYChildWindowOpen(260, 60, w, h, sibling, kOptionSystemMenu | kOptionInsideParent, 0, {}, dialog, 0, -1, "Beside");
  w = 200, h = 100;
  YYChildWindowOpen(600, 500, w, h, popup, kOptionSystemMenu, 0, {}, dialog, 0, -1, "Apart");
  ASSERT_GT(sibling, 0);
  ASSERT_GT(popup, 0);
  // The log starts here, after the windows are opened, so only the clicks' activation changes
  // count.
  ActiveLooks looks;
  using plat::test::Button;
  struct Case {
    const char* what;
    Button button;
    plat::Hwnd target;
    int32_t before;   // the window active before the click
  } cases[] = {
      {"left in the text", Button::Left, Rec(n).EditControl, sibling},
      {"right in the text", Button::Right, Rec(n).EditControl, sibling},
      {"middle in the command line", Button::Middle, Rec(n).CommandLine, sibling},
      // the parent's top-level window is not active: mouse activation
      {"left with another top-level window active", Button::Left, Rec(n).EditControl, popup},
  };
  // Each case clicks a part of the editor while another window (the sibling, or the separate
  // top-level window) is active. The editor must come to the front with the focus and look active.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const plat::Hwnd before = FrameOf(c.before);
    // The sibling is raised over the editor each round, so every click starts with the editor
    // behind it.
    plat::setWindowPos(FrameOf(sibling), plat::kHwndTop, 0, 0, 0, 0, plat::kSwpNoMove | plat::kSwpNoSize);
    YYWindowFocus(before);
    // The precondition that the editor is not yet the front child of the root's drawing area.
    ASSERT_NE(plat::childWindows(rootClient).front(), frame);
    ASSERT_TRUE(plat::isChild(before, plat::getFocus()) || plat::getFocus() == before);
    looks.Clear();
    // Clicks 4,4 inside the target, in the left part the sibling does not cover.
    plat::test::click(c.button, plat::test::at(c.target, {4, 4}));
    plat::test::pump();
    EXPECT_EQ(plat::childWindows(rootClient).front(), frame);
    EXPECT_TRUE(plat::isChild(frame, plat::getFocus()));
    // The editor's frame was last told to look active, and the window active before was last told
    // to look inactive.
    EXPECT_EQ(looks.Of(frame), 1);
    EXPECT_EQ(looks.Of(before), 0);
    // The root's frame stays the active top-level window, even when another top-level window was
    // active before the click.
    EXPECT_EQ(plat::getActiveWindow(), WindowTables().Frame[0]);
  }
  // the focus that lies inside the editor stays inside it
  plat::setFocus(Rec(n).CommandLineEdit);
  // A mouse activation sent while the focus is in the command line returns 0 and leaves the focus
  // inside the editor.
  EXPECT_EQ(plat::sendMessage(frame, plat::wm::MouseActivate, static_cast<plat::WParam>(WindowTables().Frame[0].value),
                              plat::makeLParam(plat::kHtClient, static_cast<int>(plat::wm::LButtonDown))),
            0);
  EXPECT_TRUE(plat::isChild(frame, plat::getFocus()));
}

TEST_F(EditorTest, AnEditorInsideItsParentKeepsItsPlacementAndItsLayoutThroughMaximiseAndRestore) {
  // Adds resource 31010, which the window opens with as its top toolbar ({31010, 0, 0, 0} below).
  // It is popped at the end of the test.
  plat::res::pushOverlay(R"(
RCDATA 31010
  16 1 32121 32127 32122 32123 0 0
END
BITMAP 31010 64 1
  COLOR . 808080
  ROWS
  ................................................................
END
)");
  int32_t n = 0, dialog = 0, width = 420, height = 260;
  YYChildWindowOpen(40, 30, width, height, n,
                    kOptionSystemMenu | kOptionStatusBar | kOptionMaximiseBox | kOptionMinimiseBox | kOptionInsideParent, 0,
                    {31010, 0, 0, 0}, dialog, 0, -1, "Notes");
  Select(n);
  int32_t status = 0, mode = 2;
  YYEditorOpen(status, mode, 0, kEdCommandLine, 3, 10, -1, -1, "", "");
  ASSERT_EQ(status, 0);
  const plat::Hwnd frame = FrameOf(n);
  const EditorRecord& r = Rec(n);
  const size_t k = static_cast<size_t>(n);
  // The parts stacked from the top and the bottom of the frame, and the
  // status bar's own parts.
  auto laidOut = [&](const char* when) {
    // Checks, in frame co-ordinates, that the editor's toolbar, the window's toolbar and the edit
    // control are stacked from the top, and the command line and status bar from the bottom, with
    // no gaps. The status bar has four parts.
    SCOPED_TRACE(when);
    plat::Rect area, own, top, edit, line, bar;
    plat::getClientRect(frame, area);
    // Converts a child's screen rectangle into co-ordinates relative to the frame's drawing-area
    // origin.
    auto inFrame = [&](plat::Hwnd w, plat::Rect& out) {
      plat::getWindowRect(w, out);
      const plat::Point o = plat::clientToScreen(frame, {0, 0});
      out = {out.left - o.x, out.top - o.y, out.right - o.x, out.bottom - o.y};
    };
    inFrame(r.EditorToolbar, own);
    inFrame(r.WindowToolbars[0], top);
    inFrame(r.EditControl, edit);
    inFrame(r.CommandLineEdit, line);
    inFrame(r.StatusBar, bar);
    EXPECT_EQ(own.top, 0);
    EXPECT_EQ(top.top, own.bottom);
    EXPECT_EQ(top.width(), area.width());
    EXPECT_EQ(edit.top, top.bottom);
    EXPECT_EQ(edit.bottom, line.top);
    EXPECT_EQ(line.bottom, bar.top);
    EXPECT_EQ(bar.bottom, area.bottom);
    int edges[5] = {};
    ASSERT_EQ(plat::sendMessage(r.StatusBar, plat::sb::GetParts, 5, reinterpret_cast<plat::LParam>(edges)), 4);
    EXPECT_EQ(std::vector<int>(edges, edges + 4), (std::vector<int>{130, 170, 210, 250}));
  };
  laidOut("opened");
  plat::WindowPlacement normal;
  plat::getWindowPlacement(frame, normal);
  // RestoreRect reads -999 whenever the window is not maximised. While maximised it holds the
  // normal placement, which Restore must bring back.
  EXPECT_EQ(WindowTables().RestoreRect[k].left, -999);

  plat::showWindow(frame, plat::ShowCmd::ShowMaximized);
  EXPECT_TRUE(plat::isZoomed(frame));
  EXPECT_EQ(WindowTables().RestoreRect[k], normal.normalPosition);
  laidOut("maximised");

  plat::showWindow(frame, plat::ShowCmd::Restore);
  EXPECT_FALSE(plat::isZoomed(frame));
  EXPECT_EQ(WindowTables().RestoreRect[k].left, -999);
  plat::WindowPlacement back;
  plat::getWindowPlacement(frame, back);
  EXPECT_EQ(back.normalPosition, normal.normalPosition);
  laidOut("restored");

  // minimised, it looks inactive and the window it lies in active
  ActiveLooks looks;
  plat::showWindow(frame, plat::ShowCmd::ShowMinimized);
  EXPECT_EQ(looks.Of(frame), 0);
  EXPECT_EQ(looks.Of(WindowTables().Frame[0]), 1);
  // Pops the overlay pushed at the start, so its resources do not reach later tests.
  plat::res::popOverlay();
}

TEST_F(EditorTest, AnEditorInsideItsParentHasTheFocusBackAfterItsDialogsAndBoxes) {
  const int32_t n = Child(kOptionSystemMenu | kOptionStatusBar | kOptionInsideParent);
  Select(n);
  int32_t status = 0, mode = 2;
  YYEditorOpen(status, mode, 0, 0, 3, 10, -1, -1, "", "");
  ASSERT_EQ(status, 0);
  testsupport::WriteFile(Path("there.txt"), "there");
  YYEditorSetText(status, "here");
  const plat::Hwnd frame = FrameOf(n);
  // Builds a file dialog answer; a cancelled answer carries no path.
  auto file = [](bool ok, const std::string& path) {
    plat::test::FileAnswer a;
    a.ok = ok;
    if (ok) a.paths = {path};
    return a;
  };
  struct Case {
    const char* what;
    std::function<void()> act;
  } cases[] = {
      {"Save As chosen",
       [&] {
         plat::test::answerFileDialog(file(true, Path("here.txt")));
         Command(n, kEdCmdSaveAs);
       }},
      {"Save As cancelled",
       [&] {
         plat::test::answerFileDialog(file(false, ""));
         Command(n, kEdCmdSaveAs);
       }},
      {"Open chosen",
       [&] {
         plat::test::answerFileDialog(file(true, Path("there.txt")));
         Command(n, kEdCmdOpen);
       }},
      {"Open cancelled",
       [&] {
         plat::test::answerFileDialog(file(false, ""));
         Command(n, kEdCmdOpen);
       }},
      {"no printer to print on",
       [&] {
         // the printer chosen in the set-up goes away before printing
         plat::test::answerPageSetup({}, [] { plat::setPrintersForTest(false, false); });
         // The answer is for the "Unable to print text" box, which appears once the printers
         // vanish from within the page-setup answer.
         plat::test::answerMessageBox(plat::kIdOk);
         Command(n, kEdCmdPrint);
         // The printers are put back so the later cases and tests have a default printer.
         plat::setPrintersForTest(false, true);
         plat::publishDefaultPrinter();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    plat::setFocus(Rec(n).EditControl);
    c.act();
    // After each dialog or box, whether accepted or cancelled, the focus is back inside the
    // editor's frame.
    EXPECT_TRUE(plat::isChild(frame, plat::getFocus()));
  }
  EXPECT_EQ(Text(n), "there");
  // Only the print case shows this message, so it appears exactly once.
  EXPECT_EQ(CountShown("Unable to print text"), 1);
}

TEST_F(EditorTest, TheFindDialogGoesWithAnEditorInsideItsParent) {
  const int32_t n = Child(kOptionSystemMenu | kOptionInsideParent);
  Select(n);
  int32_t status = 0, mode = 2;
  YYEditorOpen(status, mode, 0, 0, 3, 10, -1, -1, "", "");
  ASSERT_EQ(status, 0);
  YYEditorSetText(status, "alpha beta");
  Command(n, kEdCmdReplace);
  const plat::Hwnd dialog = Rec(n).FindDialog;
  ASSERT_TRUE(dialog);
  plat::test::pump();
  int32_t window = n, bar = 0;
  // Closes the editor's window while its Replace dialog is open; the dialog must be destroyed with
  // it.
  YYWindowClose(window, bar);
  plat::test::pump();
  // a dialog left behind would act on the editor that is gone
  EXPECT_FALSE(plat::isWindow(dialog));
}

TEST_F(EditorTest, ABookmarkMovesWithTextTypedBeforeIt) {
  const int32_t n = Editor(0);
  YYEditorSetText(Ignored(), "hello world");
  // The bookmark is set at offset 6, the start of "world".
  int32_t at = 6;
  YYEditorSelect(at, 6);
  Command(n, kEdCmdSetBookmark);
  YYEditorCaretTo(0);
  // Three characters typed at 0 move the bookmark from 6 to 9. Typing at 11 lies after it and does
  // not move it.
  Type(n, "abc");
  YYEditorCaretTo(11);
  Type(n, "!");   // after it: no move
  Command(n, kEdCmdGotoBookmark);
  // The bookmark's empty selection at offset 9 reads back as 10 and 9.
  EXPECT_EQ(Info(n, 4), 10);
  EXPECT_EQ(Info(n, 5), 9);
}

TEST_F(EditorTest, FormattingKeysStyleTheSelectionOrWhatIsTypedNext) {
  const int32_t n = Editor(kEdRichText);
  const plat::Hwnd e = Rec(n).EditControl;
  // Presses Ctrl plus the key and polls up to 10 events. It returns the menu command the key
  // produced, or -1 if none came.
  auto press = [](uint32_t vk) {
    plat::test::key(vk, plat::test::kCtrl);
    int32_t type = 0;
    EventRecord record{};
    for (int i = 0; i < 10 && type != EventMenuCommand; ++i) WEventPoll(type, record);
    return type == EventMenuCommand ? record[1] : -1;
  };
  // effects of the characters a..b, with the bits uniform over them
  auto effects = [&](int a, int b) {
    // Selects a..b and reads the format there. Only bits set in the mask are the same over the
    // whole range, so mixed effects read 0.
    plat::CharRange c{a, b};
    plat::sendMessage(e, plat::emr::ExSetSel, 0, reinterpret_cast<plat::LParam>(&c));
    plat::CharFormat f;
    plat::sendMessage(e, plat::emr::GetCharFormat, plat::scf::Selection, reinterpret_cast<plat::LParam>(&f));
    return f.effects & f.mask & (plat::cfe::Bold | plat::cfe::Italic | plat::cfe::Underline);
  };
  Type(n, "word");
  // Ctrl+B with nothing selected sets bold for the next characters typed. " next" at 4..9 is bold,
  // and "word" stays plain.
  EXPECT_EQ(press('B'), kEdCmdBold);
  Type(n, " next");
  EXPECT_EQ(Text(n), "word next");
  EXPECT_EQ(effects(0, 4), 0u);                     // the word typed before stays plain
  EXPECT_EQ(effects(4, 9), plat::cfe::Bold);        // what came after the key is bold
  // a selection takes the style, the text after it does not
  plat::setFocus(e);
  plat::CharRange word{0, 4};
  plat::sendMessage(e, plat::emr::ExSetSel, 0, reinterpret_cast<plat::LParam>(&word));
  EXPECT_EQ(press('I'), kEdCmdItalic);
  EXPECT_EQ(effects(0, 4), plat::cfe::Italic);
  EXPECT_EQ(effects(4, 9), plat::cfe::Bold);
  // pressed twice with nothing selected, the key takes its style back off
  YYEditorCaretTo(9);
  plat::setFocus(e);
  // Three presses of Ctrl+U with nothing selected: on, off and on again. The "!" typed after them
  // is underlined, and also bold from the text before it.
  EXPECT_EQ(press('U'), kEdCmdUnderline);
  EXPECT_EQ(press('U'), kEdCmdUnderline);
  EXPECT_EQ(press('U'), kEdCmdUnderline);
  Type(n, "!");
  EXPECT_EQ(effects(9, 10), plat::cfe::Bold | plat::cfe::Underline);
  EXPECT_EQ(effects(0, 4), plat::cfe::Italic);
}

TEST_F(EditorTest, APlainTextEditorTakesTextThatLooksLikeRichTextLiterally) {
  const std::string rich = "{\\rtf1 {\\b x}\\par}";
  struct Case {
    int32_t flags;
    std::string shown;   // what each way of putting the text in shows
  };
  // The same markup goes in three ways: setting the text, putting text and pasting plain text from
  // the clipboard. A plain editor shows it literally every time; a rich editor parses the first
  // two to "x".
  for (const Case& c : {Case{0, rich}, Case{kEdRichText, "x"}}) {
    SCOPED_TRACE(c.flags);
    const int32_t n = Editor(c.flags);
    YYEditorSetText(Ignored(), rich);
    EXPECT_EQ(Text(n), c.shown);
    YYEditorSetText(Ignored(), "");
    int32_t at = 1;
    // Puts the markup in at plain position 1, the start of the emptied text.
    YYEditorPutText(at, 0, rich);
    EXPECT_EQ(Text(n), c.shown);
    YYEditorSetText(Ignored(), "");
    ASSERT_TRUE(plat::openClipboard(Rec(n).EditControl));
    plat::emptyClipboard();
    plat::setClipboardData(plat::kCfText, rich);
    plat::closeClipboard();
    // The clipboard holds only plain text, so the paste gives the markup literally in both kinds
    // of editor.
    Command(n, kEdCmdPaste);
    // the rich-text editor pastes with the control's own paste, as text
    EXPECT_EQ(Text(n), rich);
  }
  // a plain-text editor's replacement text goes in as it stands too
  const int32_t n = Editor(0);
  YYEditorSetText(Ignored(), "a b");
  Rec(n).FindText = "b";
  Rec(n).ReplaceText = rich;
  // The plain editor's replacement text is also inserted as it stands.
  plat::FindReplace block;
  block.flags = plat::fr::Down;
  int32_t at = 2;
  YYEditorSelect(at, 3);   // the b
  plat::test::answerMessageBox(plat::kIdOk);   // no further match
  // Replaces the selected "b" with the markup. The search then continues and finds no further
  // match, which shows the box answered above.
  YYEditorReplaceOne(FrameOf(n), Rec(n), block);
  EXPECT_EQ(Text(n), "a " + rich);
}

TEST_F(EditorTest, AReadOnlyEditorOpensButRefusesChanges) {
  const int32_t n = Editor(kEdReadOnly | kEdRichText);
  const plat::Hwnd f = FrameOf(n);
  struct Case {
    uint32_t command;
    bool present;
  };
  // In a read-only rich editor, only commands that change nothing (Open, Save As, Copy) are on the
  // menu. New, Save, Replace, Paste and Bold are removed.
  for (const Case c : {Case{kEdCmdOpen, true}, Case{kEdCmdSaveAs, true}, Case{kEdCmdNew, false}, Case{kEdCmdSave, false},
                       Case{kEdCmdReplace, false}, Case{kEdCmdPaste, false}, Case{kEdCmdCopy, true},
                       Case{kEdCmdBold, false}}) {
    EXPECT_EQ(plat::test::menuItemState(f, c.command) >= 0, c.present) << c.command;
  }
  YYEditorSetText(Ignored(), "fixed");
  Type(n, "x");
  // Neither typing nor the Delete command changes the text.
  Command(n, kEdCmdDelete);
  EXPECT_EQ(Text(n), "fixed");
  // the toolbar names its buttons, the menu's items say what they do
  plat::ToolTipText tip;
  // Asks the toolbar for its tooltip window. A need-text notice from that window for the Find
  // button must be answered with "Find".
  tip.hdr.hwndFrom = plat::handleFrom<plat::Hwnd>(
      static_cast<uintptr_t>(plat::sendMessage(Rec(n).EditorToolbar, plat::tb::GetToolTips, 0, 0)));
  tip.hdr.idFrom = kEdCmdFind;
  tip.hdr.code = plat::kTtnNeedText;
  plat::sendMessage(f, plat::wm::Notify, 0, reinterpret_cast<plat::LParam>(&tip));
  EXPECT_STREQ(tip.text, "Find");
  plat::sendMessage(f, plat::wm::MenuSelect, plat::makeLParam(kEdCmdExit, 0), 0);
  EXPECT_EQ(plat::test::statusText(WindowTables().StatusBar[static_cast<size_t>(n)], plat::kSimplePart),
            "Closes the browser");
}

TEST_F(EditorTest, HighlightPaintingShowsTheSelectionOnlyAtTabsAndLineEnds) {
  const int32_t n = Editor(0);
  YYEditorSetText(Ignored(), "ab\tcd\r\nef");
  // With highlight painting on, the selection is drawn only where the text has tabs and line ends.
  YYEditorHighlightOn();
  int32_t from = 1;
  // Plain positions 1..8 in "ab\tcd\r\nef" cover b, the tab, cd, the two-character line end and e.
  YYEditorSelect(from, 8);   // b, the tab, cd, the line end, e
  plat::test::pump();
  const plat::Hwnd e = Rec(n).EditControl;
  plat::Surface pic;
  ASSERT_TRUE(plat::test::windowPicture(e, false, pic));
  const uint32_t highlight = plat::pixelFromColor(plat::sysColor(plat::SysColor::kHighlight));
  // Counts highlight-coloured pixels strictly inside the cells from a to b. The one-pixel inset
  // keeps the cells' edges out of the count.
  auto highlighted = [&](int32_t a, int32_t b) {
    // how many pixels of the cells of characters a..b are highlight-coloured
    const plat::Point p = YYEditorCharPos(e, a), q = YYEditorCharPos(e, b);
    int count = 0;
    for (int y = p.y + 1; y < p.y + Rec(n).CharHeight - 1; ++y)
      for (int x = p.x + 1; x < q.x - 1; ++x) count += (pic.at(x, y) & 0xFFFFFF) == (highlight & 0xFFFFFF);
    return count;
  };
  EXPECT_GT(highlighted(2, 3), 0);    // the tab
  EXPECT_EQ(highlighted(1, 2), 0);    // b is drawn plain
  EXPECT_EQ(highlighted(3, 5), 0);    // so is cd
  const plat::Point end = YYEditorCharPos(e, 5);
  // A pixel just right of the end of the first line is highlight-coloured: the line end is
  // painted.
  EXPECT_EQ(pic.at(end.x + 2, end.y + 3) & 0xFFFFFF, highlight & 0xFFFFFF);   // the line end
}

// A text of 40 numbered lines, shown from line 10 with the selection on
// line 2, out of view.
std::string FortyLines() {
  std::string t;
  for (int i = 0; i < 40; ++i) t += "line " + std::to_string(i) + "\r\n";
  return t;
}

TEST_F(EditorTest, ZoomingWithTheWheelKeepsTheFirstLineAndTheSelection) {
  const int32_t n = Editor(0);
  YYEditorSetText(Ignored(), FortyLines());
  YYEditorHighlightOn();
  const plat::Hwnd e = Rec(n).EditControl;
  int32_t from = 14;
  YYEditorSelect(from, 16);
  YYEditorScrollTo(10);
  plat::Rect before;
  plat::getWindowRect(e, before);
  const plat::CharRange sel = [&] {
    plat::CharRange c;
    plat::sendMessage(e, plat::emr::ExGetSel, 0, reinterpret_cast<plat::LParam>(&c));
    return c;
  }();
  // 240 with Control is two wheel notches; each raises the zoom by 10 %.
  plat::sendMessage(e, plat::wm::MouseWheel, plat::makeWParam(plat::kMkControl, 240), 0);
  plat::test::pump();
  int num = 0, den = 0;
  plat::sendMessage(e, plat::emr::GetZoom, reinterpret_cast<plat::WParam>(&num), reinterpret_cast<plat::LParam>(&den));
  // num * 10 == den * 12 means num/den is 1.2, that is 120 %, whatever the two numbers are.
  EXPECT_EQ(num * 10, den * 12);   // two clicks: 120 %
  EXPECT_EQ(plat::sendMessage(e, plat::em::GetFirstVisibleLine), 10);
  plat::CharRange now;
  plat::sendMessage(e, plat::emr::ExGetSel, 0, reinterpret_cast<plat::LParam>(&now));
  EXPECT_EQ(now.min, sel.min);
  EXPECT_EQ(now.max, sel.max);
  EXPECT_TRUE(plat::isWindowVisible(e));
  plat::Rect after;
  plat::getWindowRect(e, after);
  EXPECT_EQ(after.width(), before.width());
  EXPECT_EQ(after.height(), before.height());

  // a frozen editor zooms but stays hidden
  YYEditorFreeze(0);
  plat::sendMessage(e, plat::wm::MouseWheel, plat::makeWParam(plat::kMkControl, 120), 0);
  EXPECT_FALSE(plat::isWindowVisible(e));
  YYEditorFreeze(1);
  EXPECT_TRUE(plat::isWindowVisible(e));
}

TEST_F(EditorTest, ThawingPutsBackTheSelectionAndTheFirstLine) {
  const int32_t n = Editor(0);
  const plat::Hwnd e = Rec(n).EditControl;
  YYEditorSetText(Ignored(), FortyLines());
  int32_t from = 14;
  YYEditorSelect(from, 16);
  YYEditorScrollTo(10);
  // Freezing keeps the selection and the first line. Whatever is done while frozen, thawing puts
  // those two back.
  YYEditorFreeze(0);
  EXPECT_FALSE(plat::isWindowVisible(e));
  // work done while frozen moves the selection and the view
  int32_t end = 0;
  // Selects from 0 to -1, which moves the selection away from 14..16, and scrolls to the top.
  YYEditorSelect(end, -1);
  YYEditorScrollTo(0);
  EXPECT_FALSE(plat::isWindowVisible(e));
  YYEditorFreeze(1);
  EXPECT_TRUE(plat::isWindowVisible(e));
  EXPECT_EQ(plat::sendMessage(e, plat::em::GetFirstVisibleLine), 10);
  plat::CharRange c;
  plat::sendMessage(e, plat::emr::ExGetSel, 0, reinterpret_cast<plat::LParam>(&c));
  int32_t a = 0, b = 0;
  // Converts the plain positions 14 and 16 into the control's own positions, since the control
  // counts each line end as one.
  YYEditorToRichPositions(14, 16, a, b);
  EXPECT_EQ(c.min, a);
  EXPECT_EQ(c.max, b);

  // a redraw repaints the control of that window only
  plat::test::pump();
  // The repaint region is emptied first, so only YYEditorRedraw can add one.
  plat::validateRect(e, nullptr);
  YYEditorRedraw(n);
  EXPECT_TRUE(plat::getUpdateRect(e, nullptr, false));
  plat::validateRect(e, nullptr);
  // Window n + 1 has no editor and window 0 is the root, so neither redraw may touch this control.
  YYEditorRedraw(n + 1);
  YYEditorRedraw(0);
  EXPECT_FALSE(plat::getUpdateRect(e, nullptr, false));
}

TEST_F(EditorTest, CutCopyUndoAndRedoButtonsFollowTheSelectionOnBothToolbars) {
  // the window's own top toolbar carries Undo, Redo, Cut and Copy too
  plat::res::pushOverlay(R"(
RCDATA 31010
  16 1 32121 32127 32122 32123 0 0
END
BITMAP 31010 64 1
  COLOR . 808080
  ROWS
  ................................................................
END
)");
  int32_t n = 0, dialog = 0, width = 420, height = 260;
  // The window opens with the overlay's toolbar 31010 as its top toolbar, beside the editor's own
  // toolbar.
  YYChildWindowOpen(40, 30, width, height, n, kOptionSystemMenu | kOptionStatusBar, 0, {31010, 0, 0, 0}, dialog, 0, -1, "Notes");
  Select(n);
  int32_t status = 0, mode = 2;
  YYEditorOpen(status, mode, 0, kEdRichText, 3, 10, -1, -1, "", "");
  ASSERT_EQ(status, 0);
  const plat::Hwnd own = Rec(n).EditorToolbar, top = Rec(n).WindowToolbars[0];
  ASSERT_TRUE(own);
  ASSERT_TRUE(top);
  Type(n, "one two");
  const plat::Hwnd e = Rec(n).EditControl;
  plat::CharRange c{4, 7};
  plat::sendMessage(e, plat::emr::ExSetSel, 0, reinterpret_cast<plat::LParam>(&c));
  plat::CharFormat f;
  f.mask = plat::cfm::Protected;
  f.effects = plat::cfe::Protected;
  // Protects 4..7, the word "two", so Cut must be greyed there while Copy stays.
  plat::sendMessage(e, plat::emr::SetCharFormat, plat::scf::Selection, reinterpret_cast<plat::LParam>(&f));
  // A button counts as on when its state includes Enabled.
  auto on = [](plat::Hwnd bar, int id) { return (plat::test::toolbarButtonState(bar, id) & plat::tbstate::Enabled) != 0; };
  struct Case {
    int from, to;
    bool cut, copy, topCutCopy;
  } cases[] = {
      {2, 2, false, false, false},   // nothing selected
      {0, 3, true, true, true},      // plain text
      {4, 7, false, true, true},     // protected text is copied, not cut
  };
  // Each case selects a range and checks Cut and Copy on the editor's toolbar and on the window's
  // top toolbar. The top toolbar allows Cut on protected text where the editor's own bar does not.
  for (const Case& k : cases) {
    SCOPED_TRACE(k.from);
    c = {k.from, k.to};
    plat::sendMessage(e, plat::emr::ExSetSel, 0, reinterpret_cast<plat::LParam>(&c));
    EXPECT_EQ(on(own, kEdCmdCut), k.cut);
    EXPECT_EQ(on(own, kEdCmdCopy), k.copy);
    EXPECT_EQ(on(top, kEdCmdCut), k.topCutCopy);
    EXPECT_EQ(on(top, kEdCmdCopy), k.topCutCopy);
  }
  // typing can be undone, not redone; undoing it can be redone
  EXPECT_TRUE(on(top, kEdCmdUndo));
  EXPECT_FALSE(on(top, kEdCmdRedo));
  // Undoing the typing makes Redo available on both toolbars.
  Command(n, kEdCmdUndo);
  EXPECT_TRUE(on(own, kEdCmdRedo));
  EXPECT_TRUE(on(top, kEdCmdRedo));
  // the program empties the undo buffer
  YYEditorClearUndo();
  EXPECT_FALSE(on(own, kEdCmdUndo));
  EXPECT_FALSE(on(own, kEdCmdRedo));
  // Pops the overlay pushed at the start of the test.
  plat::res::popOverlay();
}

// A bitmap resource of `images` 16 x 15 images side by side.
std::string ButtonStrip(int id, int images) {
  // A text bitmap 16 × images pixels wide and 15 high. Every pixel uses the one listed colour.
  std::string t = "BITMAP " + std::to_string(id) + " " + std::to_string(16 * images) + " 15\n  COLOR . 808080\n  ROWS\n";
  // One row of 16 × images '.' characters for each of the 15 rows.
  for (int y = 0; y < 15; ++y) t += "  " + std::string(static_cast<size_t>(16 * images), '.') + "\n";
  return t + "END\n";
}

TEST_F(EditorTest, FormattingButtonsFollowTheSelection) {
  // Two strips, 7 images for resource 32101 and 2 for 2001. Without them the editor gets no
  // formatting buttons, as the last kind below shows.
  plat::res::pushOverlay(ButtonStrip(32101, 7) + ButtonStrip(2001, 2));
  const int32_t n = Editor(kEdRichText);
  const plat::Hwnd bar = Rec(n).EditorToolbar, e = Rec(n).EditControl;
  auto state = [&](int id) { return plat::test::toolbarButtonState(bar, id); };
  using plat::tbstate::Checked;
  using plat::tbstate::Enabled;
  using plat::tbstate::Indeterminate;
  // Before any text the left-align button is checked. The picture button is absent unless the
  // editor has extended formatting.
  EXPECT_EQ(state(kEdCmdAlignLeft), Enabled | Checked);
  EXPECT_LT(state(kEdCmdInsertPicture), 0) << "picture and link buttons only with extended formatting";
  int32_t s = 0;
  YYEditorSetText(s, "plain bold\r\nsecond");
  // Plain positions 7..10 are "bold".
  YYEditorCharFormat(s, 7, 10, 1, -1, -1, -1, -1, -2, -2, "");
  YYEditorParaFormat(s, 13, 18, -1, 1);
  struct Case {
    int from, to;
    int bold, left, centre;
  } cases[] = {
      {6, 10, Enabled | Checked, Enabled | Checked, Enabled},          // "bold"
      {0, 10, Enabled | Indeterminate, Enabled | Checked, Enabled},    // "plain bold"
      {0, -1, Enabled | Indeterminate, Enabled | Indeterminate, Enabled | Indeterminate},
      {12, 14, Enabled, Enabled, Enabled | Checked},                   // in the centred line
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.from);
    YYEditorSetSelection(Rec(n), k.from, k.to);
    EXPECT_EQ(state(kEdCmdBold), k.bold);
    EXPECT_EQ(state(kEdCmdAlignLeft), k.left);
    EXPECT_EQ(state(kEdCmdAlignCentre), k.centre);
    // Right is never checked here. It is indeterminate exactly when left is, and only enabled
    // otherwise.
    EXPECT_EQ(state(kEdCmdAlignRight), k.left & Indeterminate ? Enabled | Indeterminate : Enabled);
  }
  // the buttons' commands: Bold on a mixed selection makes it all bold,
  // Bullets puts bullets on its paragraph
  YYEditorSetSelection(Rec(n), 0, 10);
  // Bold sent from the toolbar on "plain bold", half bold, makes the whole range bold, so the
  // button is checked afterwards.
  plat::sendMessage(FrameOf(n), plat::wm::Command, kEdCmdBold, static_cast<plat::LParam>(bar.value));
  plat::sendMessage(FrameOf(n), plat::wm::Command, kEdCmdBullets, static_cast<plat::LParam>(bar.value));
  EXPECT_EQ(state(kEdCmdBold), Enabled | Checked);
  EXPECT_EQ(state(kEdCmdBullets), Enabled | Checked);
  EXPECT_EQ(plat::getMenuState(Rec(n).Menus[3], kEdCmdBullets, plat::mf::ByCommand) & plat::mf::Checked, plat::mf::Checked);
  // protected text greys them
  plat::CharFormat f;
  f.mask = plat::cfm::Protected;
  f.effects = plat::cfe::Protected;
  // Protects the current selection. Formatting buttons over protected text lose Enabled, and Bold
  // keeps only its Checked state.
  plat::sendMessage(e, plat::emr::SetCharFormat, plat::scf::Selection, reinterpret_cast<plat::LParam>(&f));
  YYEditorSetSelection(Rec(n), 1, 3);
  EXPECT_EQ(state(kEdCmdItalic), 0);
  EXPECT_EQ(state(kEdCmdBold), Checked);

  // Which buttons an editor has: underline gives way to picture and link
  // with extended formatting; none for read-only or plain text, or when the
  // program has no button images.
  struct Kind {
    int32_t flags;
    bool pushed;
    bool bold, underline, picture;
  } kinds[] = {
      {kEdRichText | kEdExtended, true, true, false, true},
      {kEdRichText | kEdReadOnly, true, false, false, false},
      {0, true, false, false, false},
      {kEdRichText, false, false, false, false},
  };
  // Only the last kind pops the overlay, so it runs without button images. The pop also balances
  // the push at the top of the test.
  for (const Kind& k : kinds) {
    SCOPED_TRACE(k.flags);
    if (!k.pushed) plat::res::popOverlay();
    const plat::Hwnd b = Rec(Editor(k.flags)).EditorToolbar;
    EXPECT_EQ(plat::test::toolbarButtonState(b, kEdCmdBold) >= 0, k.bold);
    EXPECT_EQ(plat::test::toolbarButtonState(b, kEdCmdUnderline) >= 0, k.underline);
    EXPECT_EQ(plat::test::toolbarButtonState(b, kEdCmdInsertLink) >= 0, k.picture);
  }
}

TEST_F(EditorTest, TheTextLengthLeavesTheViewAndTheFocusAsTheyWere) {
  const int32_t n = Editor(0);
  const plat::Hwnd e = Rec(n).EditControl;
  YYEditorSetText(Ignored(), FortyLines());
  YYEditorScrollTo(10);
  plat::setFocus(e);
  plat::test::pump();
  plat::validateRect(e, nullptr);
  const int32_t length = static_cast<int32_t>(FortyLines().size());
  // FortyLines() is 40 lines, each ending in "\r\n", and its string length is the plain length,
  // where each line end counts two.
  EXPECT_EQ(Info(n, 2), length) << "a line end counts two";
  EXPECT_TRUE(plat::isWindowVisible(e));
  EXPECT_EQ(plat::getFocus(), e);
  EXPECT_EQ(plat::sendMessage(e, plat::em::GetFirstVisibleLine), 10);
  // Reading the length must not scroll, move the focus or mark anything for repaint.
  EXPECT_FALSE(plat::getUpdateRect(e, nullptr, false)) << "nothing moved, nothing to repaint";
  // a frozen control stays hidden
  YYEditorFreeze(0);
  EXPECT_EQ(Info(n, 2), length);
  EXPECT_FALSE(plat::isWindowVisible(e));
  YYEditorFreeze(1);
  EXPECT_EQ(plat::sendMessage(e, plat::em::GetFirstVisibleLine), 10);
}

TEST_F(EditorTest, TheStreamRoutinesCopyTheWholeTextOutAndIn) {
  Editor(kEdRichText);
  int32_t s = 0;
  YYEditorSetText(s, "one\r\ntwo");
  YYEditorCharFormat(s, 6, 8, 1, -1, -1, -1, -1, -2, -2, "");
  int32_t size = 0;
  // The size is that of the rich-text stream. It must be over 20 bytes for the first five bytes to
  // be checked below.
  YYEditorMeasure(size);
  ASSERT_GT(size, 20);
  std::vector<uint8_t> rtf(static_cast<size_t>(size));
  // Copies the whole stream, which begins with "{\rtf".
  YYEditorStreamOut(rtf.data(), size);
  EXPECT_EQ(std::string(rtf.begin(), rtf.begin() + 5), "{\\rtf");
  // memory smaller than the text takes no more than its size
  std::vector<uint8_t> part(static_cast<size_t>(size), 0xAA);
  // With room for 10 bytes only the first 10 are written; the 0xAA fill after them is untouched.
  YYEditorStreamOut(part.data(), 10);
  EXPECT_TRUE(std::equal(part.begin(), part.begin() + 10, rtf.begin()));
  EXPECT_EQ(std::count(part.begin() + 10, part.end(), 0xAA), size - 10);

  // streamed into another editor, the text comes back with its bold word
  const int32_t m = Editor(kEdRichText);
  // Streams into the newest editor, the one Editor just selected.
  YYEditorStreamIn(size, rtf.data());
  EXPECT_EQ(Text(m), "one\r\ntwo");
  // Control positions 4..7 are "two". Plain positions 6..8 bolded it before, since the control
  // counts the line end as one.
  YYEditorSetSelection(Rec(m), 4, 7);
  plat::CharFormat f;
  plat::sendMessage(Rec(m).EditControl, plat::emr::GetCharFormat, plat::scf::Selection, reinterpret_cast<plat::LParam>(&f));
  EXPECT_TRUE((f.mask & plat::cfm::Bold) && (f.effects & plat::cfe::Bold));

  // plain text streams as it stands in a file; no editor, no bytes
  Editor(0);
  YYEditorSetText(s, "a\r\nb");
  YYEditorMeasure(size);
  std::vector<uint8_t> plain(static_cast<size_t>(size));
  YYEditorStreamOut(plain.data(), size);
  EXPECT_EQ(std::string(plain.begin(), plain.end()), "a\r\nb");
  // The root has no editor, so the measure gives 0 bytes.
  Select(0);
  YYEditorMeasure(size);
  EXPECT_EQ(size, 0);
}

TEST_F(EditorTest, TheProgramsMenuBringsItsHelpTextsAndItsKeysAfterTheEditors) {
  // Adds program menu 9730 with a Tools item 40001, its help text, and keys for Ctrl+K and F3.
  plat::res::pushOverlay(R"(
MENU 9730
  POPUP "&Tools"
    ITEM "&Check" 40001
  END
END
MENUSTRINGS 9730
  40001 "Checks the notes"
END
ACCELERATORS 9730
  VIRTKEY K 40001 CTRL
  VIRTKEY F3 40002
END
)");
  // Presses the key, polls up to 10 events and returns the menu command it produced, or -1.
  auto command = [](uint32_t vk, unsigned mods) {
    plat::test::key(vk, mods);
    int32_t type = 0;
    EventRecord e{};
    for (int i = 0; i < 10 && type != EventMenuCommand; ++i) WEventPoll(type, e);
    return type == EventMenuCommand ? e[1] : -1;
  };
  // with the program's menu: its keys, and F3 stays Find Next
  const int32_t n = Child();
  Select(n);
  int32_t status = 0, mode = 2;
  // Menu 9730 opens as the program's menu beside the editor's own.
  YYEditorOpen(status, mode, 9730, 0, 3, 10, -1, -1, "", "");
  ASSERT_EQ(status, 0);
  // while its menu is open the program's item shows its help text
  const plat::Hwnd bar = WindowTables().StatusBar[static_cast<size_t>(n)];
  // Inside the menu loop, selecting a menu item puts its help text in the status bar's simple
  // part: the program's text for 40001 and the editor's own text for Find.
  plat::sendMessage(FrameOf(n), plat::wm::EnterMenuLoop, 0, 0);
  plat::sendMessage(FrameOf(n), plat::wm::MenuSelect, plat::makeLParam(40001, 0),
                    static_cast<plat::LParam>(plat::getSubMenu(Rec(n).MenuBar, 3).value));
  EXPECT_EQ(plat::test::statusText(bar, plat::kSimplePart), "Checks the notes");
  plat::sendMessage(FrameOf(n), plat::wm::MenuSelect, plat::makeLParam(kEdCmdFind, 0),
                    static_cast<plat::LParam>(Rec(n).Menus[2].value));
  EXPECT_EQ(plat::test::statusText(bar, plat::kSimplePart), "Finds the specified text");
  plat::sendMessage(FrameOf(n), plat::wm::ExitMenuLoop, 0, 0);
  plat::setFocus(Rec(n).EditControl);
  // Ctrl+K runs the program's 40001. F3 gives Find Next rather than the program's 40002, because
  // the editor's own keys are checked before the program's.
  EXPECT_EQ(command('K', plat::test::kCtrl), 40001);
  EXPECT_EQ(command(plat::vk::fn(3), plat::test::kNone), kEdCmdFindNext);
  // without a menu the editor's own keys still work
  const int32_t m = Editor(0);
  plat::setFocus(Rec(m).EditControl);
  EXPECT_EQ(command(plat::vk::fn(3), plat::test::kNone), kEdCmdFindNext);
  plat::res::popOverlay();
}

TEST_F(EditorTest, LockAndInsertKeysShowTheirStateInTheStatusBar) {
  const int32_t n = Editor(0);
  const plat::Hwnd bar = WindowTables().StatusBar[static_cast<size_t>(n)];
  ASSERT_TRUE(bar);
  plat::setFocus(Rec(n).EditControl);
  // Caps Lock and Num Lock start in whatever state the machine has, so the expected texts depend
  // on that first state.
  const bool capsWasOn = plat::getKeyState(plat::vk::Capital) & 1, numWasOn = plat::getKeyState(plat::vk::NumLock) & 1;
  struct Press {
    uint32_t key;
    int part;
    const char* shown;
  } presses[] = {
      {plat::vk::Insert, 3, "\tOVR"}, {plat::vk::Insert, 3, "\tINS"},
      {plat::vk::Capital, 1, capsWasOn ? "" : "\tCAPS"}, {plat::vk::Capital, 1, capsWasOn ? "\tCAPS" : ""},
      {plat::vk::NumLock, 2, numWasOn ? "" : "\tNUM"},
  };
  // Insert toggles the fourth part between OVR and INS. Each lock key toggles its own part between
  // its name and empty.
  for (const Press& p : presses) {
    plat::test::key(p.key);
    plat::test::pump();
    EXPECT_EQ(plat::test::statusText(bar, p.part), p.shown) << p.key;
  }
}

TEST_F(EditorTest, TheFontDialogFormatsTheSelection) {
  const int32_t n = Editor(kEdRichText);
  YYEditorSetText(Ignored(), "one two");
  int32_t at = 4;
  YYEditorSelect(at, 7);
  plat::FontChoice font;
  font.face = "Times New Roman";
  // pointSize10 is in tenths of a point: 180 is 18 points, and 18 × 20 gives the 360 twips checked
  // below.
  font.pointSize10 = 180;
  font.weight = 700;
  font.italic = true;
  font.color = 0x008000;
  plat::test::answerFont(true, font);
  Command(n, kEdCmdFont);
  plat::CharRange c{4, 7};
  plat::sendMessage(Rec(n).EditControl, plat::emr::ExSetSel, 0, reinterpret_cast<plat::LParam>(&c));
  plat::CharFormat f;
  plat::sendMessage(Rec(n).EditControl, plat::emr::GetCharFormat, plat::scf::Selection, reinterpret_cast<plat::LParam>(&f));
  EXPECT_EQ(f.face, "Times New Roman");
  EXPECT_EQ(f.height, 360);   // twips
  EXPECT_EQ(f.effects & (plat::cfe::Bold | plat::cfe::Italic), plat::cfe::Bold | plat::cfe::Italic);
  EXPECT_EQ(f.colour, 0x008000u);
  // the rest keeps its format
  c = {0, 3};
  plat::sendMessage(Rec(n).EditControl, plat::emr::ExSetSel, 0, reinterpret_cast<plat::LParam>(&c));
  plat::sendMessage(Rec(n).EditControl, plat::emr::GetCharFormat, plat::scf::Selection, reinterpret_cast<plat::LParam>(&f));
  EXPECT_EQ(f.effects & plat::cfe::Bold, 0u);
}

TEST_F(EditorTest, LinePositionsCountLineEndsNotWrappedLines) {
  const int32_t n = Editor(kEdWordWrap);
  // 30 words on one paragraph wrap at the window's width, followed by two short lines.
  std::string text;
  for (int i = 0; i < 30; ++i) text += "word" + std::to_string(i) + " ";
  text += "\r\nlast\r\nend";
  YYEditorSetText(Ignored(), text);
  const plat::Hwnd e = Rec(n).EditControl;
  const int32_t lines = static_cast<int32_t>(plat::sendMessage(e, plat::em::GetLineCount));
  ASSERT_GE(lines, 4);   // the first paragraph wraps
  int32_t at = 0;
  YYEditorPosition(0, 1, at);   // a wrapped line: no line end before it
  EXPECT_EQ(at, static_cast<int32_t>(plat::sendMessage(e, plat::em::LineIndex, 1)));
  // Position mode 0 turns a line number into a plain position. The last two lines give the offsets
  // of "last" and "end" in the text, where each line end counts two.
  YYEditorPosition(0, lines - 2, at);
  EXPECT_EQ(at, static_cast<int32_t>(text.find("last")));
  YYEditorPosition(0, lines - 1, at);
  EXPECT_EQ(at, static_cast<int32_t>(text.find("end")));
  // Mode 1 goes the other way: the plain position of "end" gives the last line.
  YYEditorPosition(1, static_cast<int32_t>(text.find("end")), at);
  EXPECT_EQ(at, lines - 1);
}

TEST_F(EditorTest, RevertingAnEditorLeavesNoneOfItsPartsBehind) {
  const std::string file = Path("kept.txt");
  testsupport::WriteFile(file, "text");
  const int32_t n = Editor(kEdModifiedMarker, file);
  const plat::Hwnd frame = FrameOf(n);
  const plat::Hwnd bar = WindowTables().StatusBar[static_cast<size_t>(n)];
  ASSERT_TRUE(plat::getMenu(frame));
  ASSERT_TRUE(plat::getDlgItem(frame, 1001));
  ASSERT_NE(plat::getWindowText(frame), "Notes");
  // Reverting removes the record, the menu, the editor toolbar (control 1001), the edit control
  // and the file caption, and leaves one empty status-bar part.
  YYEditorRevert(n);
  EXPECT_EQ(YYEditorRecordOf(frame), nullptr);
  EXPECT_FALSE(plat::getMenu(frame));
  EXPECT_FALSE(WindowTables().Menu[static_cast<size_t>(n)]);
  EXPECT_FALSE(plat::getDlgItem(frame, 1001));   // the editor's toolbar
  EXPECT_FALSE(plat::getDlgItem(frame, kEditorControlId));
  EXPECT_EQ(plat::getWindowText(frame), "Notes");
  EXPECT_EQ(plat::sendMessage(bar, plat::sb::GetParts, 0, 0), 1);
  EXPECT_EQ(plat::test::statusText(bar, 0), "");
}

TEST_F(EditorTest, PlainPositionsCountALineEndAsTwo) {
  const int32_t n = Editor(0);
  YYEditorSetText(Ignored(), "ab\r\ncd");
  struct Case {
    int32_t plain, control;
  };
  // In "ab\r\ncd", plain positions 2 and 3 both map to control 2, the line end. 4 maps to 3 and 6
  // to 5, and 50 is clamped to the end at 5.
  for (const Case c : {Case{0, 0}, Case{2, 2}, Case{3, 2}, Case{4, 3}, Case{6, 5}, Case{50, 5}}) {
    int32_t a = 0, b = 0;
    YYEditorToRichPositions(c.plain, c.plain, a, b);
    EXPECT_EQ(a, c.control) << c.plain;
  }
  EXPECT_EQ(Info(n, 2), 6);
  int32_t line = 0;
  YYEditorPosition(0, 1, line);
  EXPECT_EQ(line, 4);
  std::string out;
  int32_t status = 0;
  // With a size of 7 the whole six-character text comes back with status 0.
  YYEditorGetTextFrom(status, 7, out);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(out, "ab\r\ncd");
  // A size of 6 returns five characters, "ab\r\nc", with status 2.
  YYEditorGetTextFrom(status, 6, out);
  EXPECT_EQ(status, 2);
  EXPECT_EQ(out, "ab\r\nc");
  int32_t start = 4;
  // Plain position 4 is the start of "cd", so X goes in front of it.
  YYEditorPutText(start, 4, "X");
  EXPECT_EQ(Text(n), "ab\r\nXcd");
}

TEST_F(EditorTest, TheRichEditLevelFollowsTheModulesOffered) {
  struct Case {
    int offered;
    const char* cls;
  };
  for (const Case c : {Case{1, plat::kRichEdit10Class}, Case{2, plat::kRichEdit20Class}, Case{3, plat::kRichEdit20Class}}) {
    // Shuts down and resets everything, then starts again with only the given rich-edit modules
    // offered. The editor must use the highest level offered.
    WShutdown();
    ResetToolkitForTest();
    ResetWindowManagerForTest();
    plat::test::reset();
    // Only levels 1 and 2 have their own class; offering 3 still gives the 2.0 class.
    plat::offerRichEditModules(c.offered);
    WStartup(" ");
    OpenMainWindow();
    const int32_t n = Editor(0);
    EXPECT_EQ(Info(-1, 8), c.offered);
    EXPECT_EQ(plat::getClassName(Rec(n).EditControl), c.cls);
    // at every level the program's positions count a line end as two
    YYEditorSetText(Ignored(), "ab\r\ncd");
    int32_t a = 0, b = 0;
    YYEditorToRichPositions(4, 4, a, b);
    // At level 1 the control itself counts the line end as two, so plain 4 stays 4; at later
    // levels it becomes 3.
    EXPECT_EQ(a, c.offered == 1 ? 4 : 3) << c.offered;
  }
}

TEST_F(EditorTest, TheHundredAndFirstHistoryEntryDropsTheOldest) {
  const int32_t n = Editor(kEdCommandHistory);
  EditorRecord& r = Rec(n);
  ASSERT_TRUE(r.CommandLine);
  plat::setFocus(r.CommandLineEdit);
  // 101 commands, "cmd 0" to "cmd 100", each entered with a carriage return.
  for (int i = 0; i <= 100; ++i) {
    plat::setWindowText(r.CommandLineEdit, "cmd " + std::to_string(i));
    plat::sendMessage(r.CommandLineEdit, plat::wm::Char, '\r', 0);
  }
  EXPECT_EQ(Info(n, 10), 100);
  std::string top, last;
  YYEditorGetHistory(0, top);
  // The newest command is at index 0. Index 99 holds "cmd 1", so "cmd 0", the oldest, was dropped.
  YYEditorGetHistory(99, last);
  EXPECT_EQ(top, "cmd 100");
  EXPECT_EQ(last, "cmd 1");
  // blanks and a repeat of the top add nothing, but Enter still reaches the program
  ClearEvents();
  // Blanks, and a repeat of the top entry "cmd 100", add nothing, yet the program still gets
  // EventEditorEnter.
  plat::setWindowText(r.CommandLineEdit, "   ");
  plat::sendMessage(r.CommandLineEdit, plat::wm::Char, '\r', 0);
  plat::setWindowText(r.CommandLineEdit, "cmd 100");
  plat::sendMessage(r.CommandLineEdit, plat::wm::Char, '\r', 0);
  EXPECT_EQ(Info(n, 10), 100);
  EXPECT_TRUE(HasEvent(EventEditorEnter));
}

TEST_F(EditorTest, PrintingEmptyTextOrSelectionMakesNoJob) {
  const int32_t n = Editor(0);
  int32_t status = -1;
  // An empty text prints nothing: status 1 and no pages recorded.
  YYEditorPrintRange(status, -1, 0, "empty");
  EXPECT_EQ(status, 1);
  EXPECT_TRUE(plat::recordedPages().empty());
  YYEditorSetText(status, "some text");
  int32_t at = 3;
  // An empty selection at 3..3 gives an empty range to print, so still no pages.
  YYEditorSelect(at, 3);
  plat::test::answerPageSetup({});
  EXPECT_EQ(YYEditorPrint(FrameOf(n), Rec(n), 1, 1, 0, 0, ""), 1);
  EXPECT_TRUE(plat::recordedPages().empty());
  // a real text prints on pages, every line once
  std::string text;
  // 150 lines need at least two pages, and the job takes the name given.
  for (int i = 0; i < 150; ++i) text += "Printed line " + std::to_string(i) + "\r\n";
  YYEditorSetText(status, text);
  YYEditorPrintRange(status, -1, 0, "lines");
  EXPECT_EQ(status, 1);
  EXPECT_GE(plat::recordedPages().size(), 2u);
  EXPECT_EQ(plat::recordedDocName(), "lines");
}

TEST_F(EditorTest, APrintThatNoTextFitsOnSaysSoAndMakesNoJob) {
  const int32_t n = Editor(0);
  int32_t status = 0;
  YYEditorSetText(status, "a text that no page can hold");
  // a top margin that leaves no room for a line, in both page set-ups
  for (int32_t setup : {0, 1}) {
    // For both setups the top margin is moved to the old top plus the page height, so no line fits
    // between the margins.
    int32_t height = 0, top = 0;
    YYEditorPageQuery(2, height, setup);
    YYEditorPageQuery(4, top, setup);
    YYEditorPageSet(4, top + height, setup);
  }
  // the program's print fails
  YYEditorPrintRange(status, -1, 0, "no room");
  // The program's print reports 0 and records no pages.
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(plat::recordedPages().empty());
  // the user's Print says so
  plat::test::clearShownDialogs();
  plat::test::answerPageSetup({});
  plat::test::answerMessageBox(plat::kIdOk);
  // The user's Print returns 0 and shows the "Nothing printed" message once.
  EXPECT_EQ(YYEditorPrint(FrameOf(n), Rec(n), 0, 1, 0, 0, ""), 0);
  EXPECT_EQ(CountShown("Nothing printed: no line of the text fits between the page's margins."), 1);
  EXPECT_TRUE(plat::recordedPages().empty());
}

TEST_F(EditorTest, BackupCopiesOnlyAFileThatExists) {
  const int32_t n = Editor(kEdBackup);
  int32_t status = 0;
  YYEditorSetText(status, "first");
  Rec(n).FileName = Path("b.txt");
  // b.txt does not exist yet, so the first save makes no backup.
  ASSERT_EQ(YYEditorSave(FrameOf(n), 0), 1);
  EXPECT_FALSE(std::filesystem::exists(Path("b.txt.bak")));
  YYEditorSetText(status, "second");
  // The second save copies the first version to b.txt.bak before writing the new text.
  ASSERT_EQ(YYEditorSave(FrameOf(n), 0), 1);
  EXPECT_EQ(testsupport::ReadFile(Path("b.txt.bak")), "first");
  EXPECT_EQ(testsupport::ReadFile(Path("b.txt")), "second");
  // a command the editor does not know reaches the program
  Command(n, 40001);
  // 40001 is not an editor command, so it is stored as the program's menu event with its id in
  // slot 1.
  EXPECT_EQ(EventStore().StoredType, EventMenuCommand);
  EXPECT_EQ(EventStore().Stored[1], 40001);
}

TEST_F(EditorTest, MarginsSurviveASwitchOfUnitsWithinTheConversion) {
  // The defaults give a left margin of 1000 in setup 1.
  YYEditorPageDefaults();
  ASSERT_EQ(EditorPageSetupBlock(1).margins.left, 1000);
  int32_t result = 0;
  plat::test::answerPageSetup({});
  // Asking for the other units converts 1000 to 2540, a factor of 2.54.
  YYEditorPageSetup(2, 1, result);
  EXPECT_EQ(result, 1);
  EXPECT_EQ(EditorPageSetupBlock(1).margins.left, 2540);
  plat::test::answerPageSetup({});
  // Converting back gives 999, one less than the starting 1000, which the test accepts as the
  // conversion's rounding.
  YYEditorPageSetup(1, 1, result);
  EXPECT_EQ(EditorPageSetupBlock(1).margins.left, 999);
  int32_t v = 0;
  // Query 3 reads the margin in points; 999 gives 71.
  YYEditorPageQuery(3, v, 1);
  EXPECT_EQ(v, 71);   // points
  // orientation through the set routine
  YYEditorPageSet(5, 1, 0);
  // Orientation set to 1 through the set routine on setup 0 reads back as 1.
  YYEditorPageQuery(5, v, 0);
  EXPECT_EQ(v, 1);
}

}  // namespace

namespace {

// A fixture whose editor holds a heading, runs of each style, a bulleted list and a right-aligned
// line, for the picture tests.
class EditorPictureTest : public EditorTest {
 protected:
  // A rich-text editor with a heading, runs of each style and a bulleted list.
  int32_t FormattedEditor() {
    // Word wrap keeps the long paragraph within the window's width in the picture.
    const int32_t n = Editor(kEdRichText | kEdWordWrap);
    const std::string text =
        "Field notes\r\n"
        "Plain, bold, italic and underlined words, a red one and a struck one, "
        "in a paragraph long enough to wrap at the window's width.\r\n"
        "First point\r\nSecond point\r\n"
        "Right-aligned closing line";
    int32_t s = 0;
    YYEditorSetText(s, text);
    // plain positions of a word: 1-based start, end after it
    auto at = [&](const std::string& word) {
      const int32_t p = static_cast<int32_t>(text.find(word));
      // Gives a phrase's plain positions: the 1-based start and the position after it. For "bold"
      // at offset 10 that is 11 and 14.
      return std::pair<int32_t, int32_t>{p + 1, p + static_cast<int32_t>(word.size())};
    };
    auto [h1, h2] = at("Field notes");
    // The heading line gets the paragraph alignment passed as 1, then bold, size 16 and the face
    // Times New Roman.
    YYEditorParaFormat(s, h1, h2, -1, 1);
    YYEditorCharFormat(s, h1, h2, 1, -1, -1, -1, 16, -2, -2, "Times New Roman");
    auto [b1, b2] = at("bold");
    YYEditorCharFormat(s, b1, b2, 1, -1, -1, -1, -1, -2, -2, "");
    auto [i1, i2] = at("italic");
    YYEditorCharFormat(s, i1, i2, -1, 1, -1, -1, -1, -2, -2, "");
    auto [u1, u2] = at("underlined");
    YYEditorCharFormat(s, u1, u2, -1, -1, 1, -1, -1, -2, -2, "");
    auto [r1, r2] = at("red");
    YYEditorCharFormat(s, r1, r2, -1, -1, -1, -1, -1, 0x0000C0, -2, "");
    auto [s1, s2] = at("struck");
    YYEditorCharFormat(s, s1, s2, -1, -1, -1, 1, -1, -2, -2, "");
    auto [p1, p2] = at("First point\r\nSecond point");
    // The two point lines get bullets; the last line gets the alignment passed as 2.
    YYEditorParaFormat(s, p1, p2, 1, -1);
    auto [c1, c2] = at("Right-aligned");
    YYEditorParaFormat(s, c1, c2, -1, 2);
    // The caret goes back to the start, so the picture shows the text from its top.
    YYEditorCaretTo(0);
    return n;
  }
};

TEST_F(EditorPictureTest, AnEditorWindowWithFormattedText) {
  const int32_t n = FormattedEditor();
  plat::test::pump();
  plat::Surface pic;
  ASSERT_TRUE(plat::test::windowPicture(FrameOf(n), true, pic));
  testsupport::ExpectGoldenPicture(pic, "editor_window.png");
}

TEST_F(EditorPictureTest, ScrollBarsShowAndMoveTheViewBothWays) {
  // lines longer and more than the window shows
  std::string text;
  // 60 long lines, so the window has both more lines and wider lines than it shows.
  for (int i = 0; i < 60; ++i)
    text += "Line " + std::to_string(i) + " of a sounding log, long enough to run past the right edge of the window.\r\n";
  struct Case {
    int32_t flags;
    bool sideways;
  };
  // Without wrap a horizontal bar appears; with word wrap only the vertical one does.
  for (const Case c : {Case{0, true}, Case{kEdWordWrap, false}}) {
    SCOPED_TRACE(c.flags);
    const int32_t n = Editor(c.flags);
    const plat::Hwnd e = Rec(n).EditControl;
    plat::test::pump();
    // empty at first: nothing to scroll, and the bar comes when there is
    YYEditorSetText(Ignored(), text);
    // After the text goes in, the vertical bar must show with a page smaller than its range.
    plat::test::pump();
    plat::ScrollInfo v;
    ASSERT_TRUE(plat::getScrollInfo(e, plat::kSbVert, v));
    EXPECT_TRUE(plat::getWindowStyle(e) & plat::ws::VScroll);
    EXPECT_GE(v.max, 60);
    EXPECT_GT(v.page, 3u);
    EXPECT_LT(static_cast<int>(v.page), v.max);
    plat::sendMessage(e, plat::wm::VScroll, plat::kSbPageDown, 0);
    // After a page down, the first visible line and the scroll position agree.
    EXPECT_EQ(plat::sendMessage(e, plat::em::GetFirstVisibleLine), static_cast<plat::LResult>(plat::getScrollPos(e, plat::kSbVert)));
    EXPECT_GT(plat::getScrollPos(e, plat::kSbVert), 0);
    // The x of character 0, in the low word, drops after a horizontal page when lines are not
    // wrapped. With wrap it does not move.
    const plat::LResult before = plat::sendMessage(e, plat::em::PosFromChar, 0, 0);
    plat::sendMessage(e, plat::wm::HScroll, plat::kSbPageDown, 0);
    const plat::LResult after = plat::sendMessage(e, plat::em::PosFromChar, 0, 0);
    EXPECT_EQ((plat::getWindowStyle(e) & plat::ws::HScroll) != 0, c.sideways);
    if (c.sideways) {
      plat::ScrollInfo h;
      ASSERT_TRUE(plat::getScrollInfo(e, plat::kSbHorz, h));
      EXPECT_GT(h.max, static_cast<int>(h.page));
      EXPECT_GT(h.pos, 0);
      EXPECT_LT(static_cast<int16_t>(plat::loWord(static_cast<plat::WParam>(after))),
                static_cast<int16_t>(plat::loWord(static_cast<plat::WParam>(before))));
    } else {
      EXPECT_EQ(after, before);
    }
    if (c.sideways) {
      plat::test::pump();
      plat::Surface pic;
      ASSERT_TRUE(plat::test::windowPicture(FrameOf(n), true, pic));
      testsupport::ExpectGoldenPicture(pic, "editor_scroll_bars.png");
    }
    // emptied again, the text fits and the bars have nothing to scroll
    YYEditorSetText(Ignored(), "short");
    // With "short" as the text the vertical position is back to 0.
    EXPECT_EQ(plat::getScrollPos(e, plat::kSbVert), 0);
  }
}

TEST_F(EditorPictureTest, TheCommandLineIsOneLineAboveTheStatusBarAndARecalledCommandIsReplacedByTyping) {
  const int32_t n = Editor(kEdCommandHistory);
  EditorRecord& r = Rec(n);
  ASSERT_TRUE(r.CommandLine);
  int32_t status = 0;
  // The prompt goes in front of the command line.
  YYEditorSetPrompt(status, "Command:");
  YYEditorSetText(Ignored(), "Text of the editor above its command line.");
  plat::Rect line, bar, edit;
  plat::getWindowRect(r.CommandLine, line);
  plat::getWindowRect(WindowTables().StatusBar[static_cast<size_t>(n)], bar);
  plat::getWindowRect(r.EditControl, edit);
  // The command line is one line high and sits between the edit control and the status bar.
  EXPECT_EQ(line.height(), r.CommandLineHeight);
  EXPECT_LE(line.bottom, bar.top);
  EXPECT_GE(line.top, edit.bottom);
  plat::setFocus(r.CommandLineEdit);
  // The carriage return enters "first". Typing "second" then replaces the line's text.
  plat::test::typeText("first\r");
  PollEvents();
  plat::test::typeText("second");
  PollEvents();
  EXPECT_EQ(plat::getWindowText(r.CommandLineEdit), "second");
  plat::test::key(plat::vk::Return);
  PollEvents();
  plat::test::key(plat::vk::Down);   // the older command, selected
  PollEvents();
  EXPECT_EQ(plat::getWindowText(r.CommandLineEdit), "first");
  // The recalled "first" is selected, so typing replaces it rather than adding to it.
  plat::test::typeText("third");
  PollEvents();
  EXPECT_EQ(plat::getWindowText(r.CommandLineEdit), "third");
  plat::test::pump();
  plat::Surface pic;
  ASSERT_TRUE(plat::test::windowPicture(FrameOf(n), true, pic));
  testsupport::ExpectGoldenPicture(pic, "editor_command_line.png");
}

TEST_F(EditorPictureTest, PageOneOfAPrintedFile) {
  const int32_t n = FormattedEditor();
  (void)n;
  const std::string pdf = Path("printed.pdf");
  // The file printer writes its output to printed.pdf. The path is cleared at the end so later
  // tests do not print to it.
  plat::setFilePrinterPath(pdf);
  plat::setPrintersForTest(true, false);
  plat::publishDefaultPrinter();
  ResetEditorPageSetupForTest();
  int32_t status = 0;
  YYEditorPrintRange(status, -1, 0, "Field notes");
  ASSERT_EQ(status, 1);
  std::string out;
  // pdftoppm renders page 1 at 50 dots per inch to page-1.png, with 60 as the time limit given to
  // the capture.
  ASSERT_EQ(plat::print::runCapture({"pdftoppm", "-r", "50", "-f", "1", "-l", "1", "-png", pdf, Path("page")}, out, 60), 0);
  plat::Surface page;
  ASSERT_TRUE(plat::readPng(Path("page-1.png"), page));
  testsupport::ExpectGoldenPicture(page, "editor_printed_page.png");
  // Clears the file printer's path set at the start of the test.
  plat::setFilePrinterPath("");
}

}  // namespace
