// The file open and save dialog as a real dialog, driven by mouse and keys:
// each table case makes the same choices once as queued answers and once in
// the dialog, and both must answer alike (result, path, filter, error,
// current directory, and the questions and notices shown on the way).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/ctl/Controls.h"
#include "platform/dlg/CommonDialogs.h"
#include "platform/os/Os.h"
#include "platform/test/Test.h"
#include "platform/win/Window.h"
#include "tests/platform/dlg/DialogDriver.h"
#include "tests/support/GoldenPicture.h"
#include "tests/support/ScratchDir.h"

namespace plat {
namespace {

namespace fs = std::filesystem;
using testing::activeDialog;
using testing::clickItem;
using testing::clickListItem;
using testing::DialogDriver;
using testing::retype;

// The dialog's controls.
constexpr int kName = 1152, kFiles = 1120, kFolderField = 1088, kFolders = 1121, kTypes = 1136, kUp = 1090;


// The index of a text in a list box of the active dialog (-1: not listed).
int listIndex(int list, const std::string& text) {
  // The exact search's result is passed through as an int, so a miss comes back as -1 for pick and
  // the hidden-file checks to test.
  return static_cast<int>(sendDlgItemMessage(activeDialog(), list, lb::FindStringExact, static_cast<WParam>(-1),
                                             reinterpret_cast<LParam>(text.c_str())));
}

// Reads each entry of a list box of the active dialog, in the order the dialog lists them, so
// whole lists can be compared with one EXPECT_EQ.
std::vector<std::string> listTexts(int list) {
  std::vector<std::string> out;
  // The count is read once before the loop, so the loop sees the list as it was at that moment.
  const auto n = static_cast<int>(sendDlgItemMessage(activeDialog(), list, lb::GetCount));
  for (int i = 0; i < n; ++i) {
    char buf[512] = {};
    sendDlgItemMessage(activeDialog(), list, lb::GetText, static_cast<WParam>(i), reinterpret_cast<LParam>(buf));
    out.emplace_back(buf);
  }
  return out;
}

// Clicks a listed name (twice: a double click).
void pick(int list, const std::string& text, bool twice = false) {
  const int i = listIndex(list, text);
  // ASSERT in a void helper returns only from pick, not from the step or the test, so a missing
  // name is recorded as a failure and the click is skipped.
  ASSERT_GE(i, 0) << text << " is not listed";
  clickListItem(list, i, twice);
}

// Clicks the file name field and replaces its whole text, so text left over from an earlier step
// never joins the new name.
void typeInName(const std::string& text) {
  clickItem(kName);
  retype(text);
}

// Holds Control across the click so the click adds the name to the selection of a multi-select
// list instead of replacing it; Control is released before the step ends so later steps are not
// modified by it.
void ctrlClick(int list, const std::string& text) {
  test::keyDown(vk::Control);
  pick(list, text);
  test::keyUp(vk::Control);
}

// Each test starts from test::reset, an owner window and a scratch folder with five files and
// three folders; the file and folder names starting with a dot, the .TXT file, the blank and the
// non-ASCII letter are what the list and typing cases need.
class FileDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::reset();
    owner = testing::openPlainOwner("Quillon", 100, 100, 600, 450);
    for (const char* f : {"old.dat", "b.dat", "notes.TXT", "M\xC3\xBCller suite.dat", ".hidden.dat"})
      testsupport::WriteFile(dir / f, "x");
    fs::create_directories(dir / "sub");
    fs::create_directories(dir / "deep dir");
    fs::create_directories(dir / ".cache");
  }
  // The idle hook is cleared before the reset, so no driver left from a test can run steps in a
  // later dialog.
  void TearDown() override {
    setIdleHook({});
    test::reset();
  }

  // Holds everything a run returns, so a queued run and a driven run of the same choice can be
  // compared field by field.
  struct Outcome {
    bool chosen = false;
    std::string file;
    int filterIndex = 0;
    uint32_t error = 0;
    std::string cwd;
    std::vector<std::string> shown;   // kind, answer, text of each dialog and box shown
  };

  // Builds the same request for both runs of a case; filter index 1 is the DAT filter and 2 is the
  // Text filter, and the text case shows that index 2 with a default extension gives ".TXT".
  OpenFileName dialogFor(uint32_t flags, int filterIndex, bool defExt, size_t maxFile, const std::string& start) {
    OpenFileName o;
    o.owner = owner;
    o.filters = {{"Flat ASCII Data File", "*.DAT"}, {"Text", "*.TXT"}};
    o.filterIndex = filterIndex;
    o.initialDir = start;
    o.flags = flags;
    o.hasDefExt = defExt;
    o.maxFile = maxFile;
    o.title = "Flat ASCII Data File";
    return o;
  }

  Outcome run(OpenFileName o, bool save) {
    // Both runs start with the scratch folder as the current directory, so relative queued answers
    // resolve against it and the cwd field shows whether the dialog changed the directory.
    fs::current_path(dir.path());
    // Cleared so that `shown` holds only the boxes of this run.
    test::clearShownDialogs();
    Outcome out;
    out.chosen = save ? getSaveFileName(o) : getOpenFileName(o);
    // Cleared once the dialog returns, so a driver's remaining steps cannot run in whatever dialog
    // comes next.
    setIdleHook({});
    out.file = o.file;
    out.filterIndex = o.filterIndex;
    // Read right after the call, before anything else can change the extended error.
    out.error = commDlgExtendedError();
    out.cwd = fs::current_path().string();
    for (const test::ShownDialog& d : test::shownDialogs())
      out.shown.push_back(d.kind + " " + std::to_string(d.answer) + " " + d.text);
    return out;
  }

  testsupport::ScratchDir dir;
  Hwnd owner;
};

TEST_F(FileDialogTest, ChoicesMadeInTheDialogAnswerAsTheirQueuedAnswers) {
  const std::string d = dir.path();
  struct Case {
    const char* name;
    bool save;
    uint32_t flags;
    int filterIndex;
    bool defExt;
    size_t maxFile;
    std::string start;
    std::function<void()> queue;
    std::function<void(DialogDriver&)> drive;
    std::string expect;   // the chosen file ("" when none)
  };
  constexpr uint32_t kSave = ofn::PathMustExist | ofn::OverwritePrompt | ofn::HideReadOnly;
  using test::answerFileDialog;
  using test::answerMessageBox;
  const Case cases[] = {
      {"a new name in a subfolder gets the type's extension", true, kSave, 2, true, 260, d,
       [] { answerFileDialog({true, {"sub/result"}, 0, 0}); },
       [](DialogDriver& r) {
         // Double-clicking "sub" enters the folder and "result" is typed without an extension;
         // with filter 2 and a default extension the path becomes d + "/sub/result.TXT", the same
         // as the queued relative answer "sub/result" resolved against d.
         r.then([] { pick(kFolders, "sub", true); }).then([] { typeInName("result"); }).then([] {
           test::key(vk::Return);
         });
       },
       d + "/sub/result.TXT"},
      {"a listed file and OK", false, ofn::FileMustExist, 1, false, 260, d,
       [] { answerFileDialog({true, {"old.dat"}, 0, 0}); },
       [](DialogDriver& r) { r.then([] { pick(kFiles, "old.dat"); }).then([] { clickItem(kIdOk); }); },
       d + "/old.dat"},
      {"a double click on a file, the directory kept as it was", false, ofn::FileMustExist | ofn::NoChangeDir, 1,
       false, 260, d + "/sub", [] { answerFileDialog({true, {"../b.dat"}, 0, 0}); },
       [](DialogDriver& r) { r.then([] { clickItem(kUp); }).then([] { pick(kFiles, "b.dat", true); }); },
       d + "/b.dat"},
      {"the overwrite question answered Yes", true, kSave, 1, true, 260, d,
       [] {
         // The file answer is followed by the answer to the overwrite question that
         // OverwritePrompt in kSave raises for an existing file.
         answerFileDialog({true, {"old.dat"}, 0, 0});
         answerMessageBox(kIdYes);
       },
       [](DialogDriver& r) {
         // Return on the selected existing file raises the overwrite question, and the third step
         // clicks its Yes button.
         r.then([] { pick(kFiles, "old.dat"); }).then([] { test::key(vk::Return); }).then([] { clickItem(kIdYes); });
       },
       d + "/old.dat"},
      {"the overwrite question answered No, then a new name", true, kSave, 1, true, 260, d,
       [] {
         // After No the dialog stays open, so a second file answer is queued; "new" takes ".DAT"
         // from filter 1 because a default extension is set.
         answerFileDialog({true, {"old.dat"}, 0, 0});
         answerMessageBox(kIdNo);
         answerFileDialog({true, {"new"}, 0, 0});
       },
       [](DialogDriver& r) {
         r.then([] { pick(kFiles, "old.dat"); })
             .then([] { test::key(vk::Return); })
             .then([] { clickItem(kIdNo); })
             .then([] { typeInName("new"); })
             .then([] { test::key(vk::Return); });
       },
       d + "/new.DAT"},
      {"Cancel", true, kSave, 1, true, 260, d, [] { answerFileDialog({false, {}, 0, 0}); },
       [](DialogDriver& r) { r.then([] { typeInName("abc"); }).then([] { clickItem(kIdCancel); }); }, ""},
      {"Escape", false, 0, 1, false, 260, d, [] { answerFileDialog({false, {}, 0, 0}); },
       [](DialogDriver& r) { r.then([] { test::key(vk::Escape); }); }, ""},
      {"a missing folder is refused where the path must exist", true, kSave, 1, false, 260, d,
       [] {
         // With PathMustExist the first name is refused with a notice; no message box answer is
         // queued for it, and the second file answer is the one taken.
         answerFileDialog({true, {"nowhere/x.dat"}, 0, 0});
         answerFileDialog({true, {"new.dat"}, 0, 0});
       },
       [](DialogDriver& r) {
         // The first Return submits the missing folder's path and the second closes the notice
         // before the new name is typed.
         r.then([] { typeInName("nowhere/x.dat"); })
             .then([] { test::key(vk::Return); })
             .then([] { test::key(vk::Return); })   // the notice
             .then([] { typeInName("new.dat"); })
             .then([] { test::key(vk::Return); });
       },
       d + "/new.dat"},
      {"and accepted where it need not exist", true, ofn::OverwritePrompt, 1, false, 260, d,
       [] { answerFileDialog({true, {"nowhere/x.dat"}, 0, 0}); },
       [](DialogDriver& r) { r.then([] { typeInName("nowhere/x.dat"); }).then([] { test::key(vk::Return); }); },
       d + "/nowhere/x.dat"},
      {"a file that must exist", false, ofn::FileMustExist, 1, false, 260, d,
       [] {
         // FileMustExist refuses the missing name, and the queued run then takes the second
         // answer.
         answerFileDialog({true, {"missing.dat"}, 0, 0});
         answerFileDialog({true, {"old.dat"}, 0, 0});
       },
       [](DialogDriver& r) {
         // The double click on old.dat in the last step chooses it and ends the dialog, with no
         // Return needed.
         r.then([] { typeInName("missing.dat"); })
             .then([] { test::key(vk::Return); })
             .then([] { test::key(vk::Return); })
             .then([] { pick(kFiles, "old.dat", true); });
       },
       d + "/old.dat"},
      {"a file to be created, asked", false, ofn::CreatePrompt, 1, false, 260, d,
       [] {
         // CreatePrompt asks before returning a file that does not exist yet; the queued answer
         // says Yes.
         answerFileDialog({true, {"in.dat"}, 0, 0});
         answerMessageBox(kIdYes);
       },
       [](DialogDriver& r) {
         // The second Return presses the question's default button, which must match the queued
         // Yes for the shown lists to agree.
         r.then([] { typeInName("in.dat"); }).then([] { test::key(vk::Return); }).then([] { test::key(vk::Return); });
       },
       d + "/in.dat"},
      {"a path longer than the caller's buffer is refused, and a shorter one taken", false, 0, 1, false,
       d.size() + 7, d,
       [] {
         // maxFile is d.size() + 7: "/old.dat" adds 8 characters and does not fit, while "/b.dat"
         // adds 6, leaving one place for the terminating character.
         answerFileDialog({true, {"old.dat"}, 0, 0});
         answerFileDialog({true, {"b.dat"}, 0, 0});
       },
       [](DialogDriver& r) {
         r.then([] { pick(kFiles, "old.dat", true); })
             .then([] { test::key(vk::Return); })   // the notice
             .then([] { pick(kFiles, "b.dat", true); });
       },
       d + "/b.dat"},
      {"several files", false, ofn::AllowMultiSelect | ofn::Explorer | ofn::FileMustExist, 1, false, 260, d,
       [] { answerFileDialog({true, {"b.dat", "old.dat"}, 0, 0}); },
       [](DialogDriver& r) {
         // The multi-select result is the folder followed by each name, each preceded by a NUL
         // character; the expected string is built with length 14 (1 + 5 + 1 + 7) so the embedded
         // NULs are kept.
         r.then([] { pick(kFiles, "b.dat"); }).then([] { ctrlClick(kFiles, "old.dat"); }).then([] {
           clickItem(kIdOk);
         });
       },
       d + std::string("\0b.dat\0old.dat", 14)},
      {"another type lists its files and comes back", true, kSave, 1, true, 260, d,
       [] { answerFileDialog({true, {"notes2"}, 2, 0}); },
       [](DialogDriver& r) {
         // Clicking the type field drops its list; Escape closes the list, and Down moves to the
         // Text type, which relists the files and makes the filter index 2.
         r.then([] { clickItem(kTypes); })
             .then([] {
               test::key(vk::Escape);   // the dropped list closes
               test::key(vk::Down);
             })
             .then([] {
               // Only notes.TXT matches the Text type, so the relisting took place before the name
               // was typed.
               EXPECT_EQ(listTexts(kFiles), std::vector<std::string>{"notes.TXT"});
               typeInName("notes2");
             })
             .then([] { test::key(vk::Return); });
       },
       d + "/notes2.TXT"},
      {"a typed folder is entered, then a name in it", true, kSave, 1, false, 260, d,
       [] { answerFileDialog({true, {"deep dir/x2.dat"}, 0, 0}); },
       [](DialogDriver& r) {
         // A typed folder name followed by Return enters that folder rather than choosing it; the
         // empty folder list shows "deep dir" has no subfolders.
         r.then([] { typeInName("deep dir"); })
             .then([] { test::key(vk::Return); })
             .then([] {
               EXPECT_EQ(listTexts(kFolders).size(), 0u);
               typeInName("x2.dat");
             })
             .then([] { test::key(vk::Return); });
       },
       d + "/deep dir/x2.dat"},
      {"a hidden file is not listed but can be typed", false, ofn::FileMustExist, 1, false, 260, d,
       [] { answerFileDialog({true, {".hidden.dat"}, 0, 0}); },
       [](DialogDriver& r) {
         // Names starting with a dot are left out of both lists, yet FileMustExist accepts a typed
         // one that exists.
         r.then([] {
            EXPECT_EQ(listIndex(kFiles, ".hidden.dat"), -1);
            EXPECT_EQ(listIndex(kFolders, ".cache"), -1);
            typeInName(".hidden.dat");
          }).then([] { test::key(vk::Return); });
       },
       d + "/.hidden.dat"},
      {"a listed name with blanks and a non-ASCII letter", false, ofn::FileMustExist, 1, false, 260, d,
       [] { answerFileDialog({true, {"M\xC3\xBCller suite.dat"}, 0, 0}); },
       [](DialogDriver& r) { r.then([] { pick(kFiles, "M\xFCller suite.dat", true); }); },
       d + "/M\xC3\xBCller suite.dat"},
      {"a typed name with non-ASCII letters", true, kSave, 1, false, 260, d,
       [] { answerFileDialog({true, {"Gr\xC3\xB6\xC3\x9F" "e 2.dat"}, 0, 0}); },
       [](DialogDriver& r) { r.then([] { typeInName("Gr\xF6\xDF" "e 2.dat"); }).then([] { test::key(vk::Return); }); },
       d + "/Gr\xC3\xB6\xC3\x9F" "e 2.dat"},
  };
  // Each case runs twice: first with queued answers, then driven by mouse and keys with no answers
  // queued.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The queue must be used up by the queued run; an answer still queued would answer the driven
    // dialog, as the late-answer test below shows.
    c.queue();
    const Outcome queued = run(dialogFor(c.flags, c.filterIndex, c.defExt, c.maxFile, c.start), c.save);
    // The driver is installed only after the queued run, so its steps cannot act on that run.
    DialogDriver driver;
    c.drive(driver);
    driver.install();
    // Counted before the run, so a step that added steps, or a dialog that ended before its steps
    // ran out, makes done() differ.
    const size_t steps = driver.size();
    const Outcome real = run(dialogFor(c.flags, c.filterIndex, c.defExt, c.maxFile, c.start), c.save);
    // A case with an empty expected path is one whose queued run must report no choice.
    EXPECT_EQ(queued.chosen, !c.expect.empty());
    if (!c.expect.empty()) {
      EXPECT_EQ(queued.file, c.expect);
    }
    // Fewer steps taken means the dialog closed early; more would mean a step added steps.
    EXPECT_EQ(driver.done(), steps) << "every step was taken";
    EXPECT_EQ(real.chosen, queued.chosen);
    EXPECT_EQ(real.file, queued.file);
    EXPECT_EQ(real.filterIndex, queued.filterIndex);
    EXPECT_EQ(real.error, queued.error);
    EXPECT_EQ(real.cwd, queued.cwd);
    EXPECT_EQ(real.shown, queued.shown);
  }
}

// The files listed for filter 1 take only the .dat names in either case, leave out dot-names, and
// are sorted ignoring case (b, M, o); a typed pattern followed by Return relists instead of
// choosing.
TEST_F(FileDialogTest, TheListsShowTheFolderByTypeOrTypedPattern) {
  std::vector<std::string> files, folders, typed, hidden;
  std::string field;
  DialogDriver r;
  r.then([&] {
     files = listTexts(kFiles);
     folders = listTexts(kFolders);
     field = getDlgItemText(activeDialog(), kFolderField);
     typeInName("*.txt");
   })
      .then([] { test::key(vk::Return); })
      .then([&] {
        typed = listTexts(kFiles);
        typeInName(".*");
      })
      .then([] { test::key(vk::Return); })
      .then([&] {
        hidden = listTexts(kFiles);
        test::key(vk::Escape);
      });
  r.install();
  OpenFileName o = dialogFor(0, 1, false, 260, dir.path());
  // The last step's Escape ends the dialog without a choice.
  EXPECT_FALSE(getOpenFileName(o));
  EXPECT_EQ(files, (std::vector<std::string>{"b.dat", "M\xFCller suite.dat", "old.dat"}));
  EXPECT_EQ(folders, (std::vector<std::string>{"deep dir", "sub"}));
  EXPECT_EQ(typed, std::vector<std::string>{"notes.TXT"}) << "patterns ignore case";
  EXPECT_EQ(hidden, std::vector<std::string>{".hidden.dat"});
  // A folder too wide for its field shows its end after "...", whatever the
  // temporary directory's length; the folder's own name is always whole.
  const std::string path = dir.path();
  // When the whole path fits, the field shows it as it is and there is nothing more to check.
  if (field != path) {
    ASSERT_GT(field.size(), 3u) << field;
    EXPECT_EQ(field.substr(0, 3), "...");
    const std::string tail = field.substr(3);
    // The text after "..." must be the end of the real path.
    EXPECT_TRUE(path.size() >= tail.size() && path.compare(path.size() - tail.size(), tail.size(), tail) == 0)
        << field << " is not the end of " << path;
    // Shortening never cuts into the last path component, so what remains is at least as long as
    // that name.
    EXPECT_GE(tail.size(), fs::path(path).filename().string().size()) << field;
  }
}

// Starts inside "gone": "inner" is listed and then removed before it is double-clicked, and "gone"
// itself is removed before a type change relists it, so each vanished folder is reported once and
// the parent is shown instead.
TEST_F(FileDialogTest, AFolderThatVanishedIsReportedAndItsParentShown) {
  fs::create_directories(dir / "gone/inner");
  std::vector<std::string> afterwards;
  DialogDriver r;
  r.then([&] {
     fs::remove_all(dir / "gone/inner");
     pick(kFolders, "inner", true);   // listed, but no longer there
   })
      .then([] { test::key(vk::Return); })
      .then([&] {
        // Removed while the dialog shows it, so relisting under another type finds it gone.
        fs::remove_all(dir / "gone");
        clickItem(kTypes);
      })
      .then([] {
        test::key(vk::Escape);
        test::key(vk::Down);   // another type: the folder is listed again
      })
      .then([] { test::key(vk::Return); })
      .then([&] {
        // The parent's folders, with "gone" no longer among them.
        afterwards = listTexts(kFolders);
        typeInName("kept.dat");
      })
      .then([] { test::key(vk::Return); });
  r.install();
  OpenFileName o = dialogFor(ofn::PathMustExist, 1, false, 260, dir / "gone");
  ASSERT_TRUE(getSaveFileName(o));
  // The name typed after both notices lands in the scratch folder, the parent shown after "gone"
  // vanished.
  EXPECT_EQ(o.file, dir / "kept.dat") << "named in the parent shown instead";
  EXPECT_EQ(afterwards, (std::vector<std::string>{"deep dir", "sub"}));
  std::vector<std::string> notices;
  for (const test::ShownDialog& d : test::shownDialogs())
    if (d.kind == "message box") notices.push_back(d.text);
  // Both notices, in the order the folders vanished, each with the folder's path and the same
  // message.
  EXPECT_EQ(notices, (std::vector<std::string>{dir / "gone/inner" + "\nThe folder no longer exists.",
                                               dir / "gone" + "\nThe folder no longer exists."}));
}

TEST_F(FileDialogTest, AnAnswerQueuedWhileOpenAnswersItAndNoInputSourceFailsLoudly) {
  DialogDriver r;
  // The only step queues an answer while the dialog is open; the open dialog takes it as its
  // result.
  r.then([] { test::answerFileDialog({true, {"sub/late.dat"}, 0, 0}); });
  r.install();
  OpenFileName o = dialogFor(0, 1, false, 260, dir.path());
  ASSERT_TRUE(getSaveFileName(o));
  EXPECT_EQ(o.file, dir / "sub/late.dat");
  // With no hook and nothing queued, the next dialog has no input at all.
  setIdleHook({});
  try {
    // Must throw FatalError instead of waiting forever; FAIL is reached only if it returns.
    getSaveFileName(o);
    FAIL();
  } catch (const FatalError& e) {
    EXPECT_STREQ(e.what(), "no answer for save file dialog");
  }
}

// The folder holds a dozen .DAT files plus lower-case .dat files, a .txt file and a dot-named
// file, so the picture shows the filter and the hidden name at work.
TEST_F(FileDialogTest, SaveInAFolderOfADozenFilesLooksLikeItsGolden) {
  // A fixed folder name long enough that its field shows only its end.
  const fs::path folder = fs::path(dir.path()) / "Transient soundings of the Ostrava survey";
  fs::create_directories(folder / "archive");
  fs::create_directories(folder / "plots");
  fs::create_directories(folder / ".cache");
  for (const char* f : {"Line 1 early.DAT", "Line 1 late.DAT", "Line 2 early.DAT", "Line 2 late.DAT", "Line 3.DAT",
                        "M\xC3\xBCller suite.DAT", "Profile A.DAT", "Profile B.DAT", "Station 12.DAT",
                        "Station 14.DAT", "model1.dat", "model2.dat", "notes.txt", ".recent.DAT"})
    testsupport::WriteFile((folder / f).string(), "x");
  Surface picture;
  std::string field;
  DialogDriver r;
  // Steps run only once the dialog is fully painted, so the picture in the next step shows the
  // Profile B.DAT selection.
  r.then([&] {
     field = getDlgItemText(activeDialog(), kFolderField);
     pick(kFiles, "Profile B.DAT");
   })
      .then([&] { ASSERT_TRUE(test::windowPicture(activeDialog(), true, picture)); })
      .then([] { test::key(vk::Escape); });
  r.install();
  OpenFileName o = dialogFor(ofn::OverwritePrompt, 1, true, 260, folder.string());
  // A name placed in the caller's buffer before the dialog opens.
  o.file = "suite.DAT";
  // Its result is not checked: the Escape step only closes the dialog after the picture is taken.
  getSaveFileName(o);
  ASSERT_GT(field.size(), 3u);
  EXPECT_EQ(field.substr(0, 3), "...") << "the end of a long path";
  // The text after "..." must equal the same number of characters at the end of the folder's path.
  EXPECT_EQ(folder.string().substr(folder.string().size() - (field.size() - 3)), field.substr(3));
  testsupport::ExpectGoldenPicture(picture, "platform_file_save.png");
}

}  // namespace
}  // namespace plat
