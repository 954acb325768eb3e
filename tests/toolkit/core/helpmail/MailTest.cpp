// Mail: the recipient and attachment tables, the composer for the dialog
// case, a MIME message to sendmail otherwise (read back by Python's own
// mail parser), and the statuses. Processes are recorded, never run.
#include "tests/toolkit/core/windows/MainWindowFixture.h"

#include <cerrno>
#include <cstdio>
#include <unistd.h>

#include "platform/os/Modules.h"
#include "platform/os/Os.h"
#include "tests/support/ChildProcess.h"
#include "toolkit/core/Mail.h"

namespace {

using wmtest::ToolkitTest;

class MailTest : public ToolkitTest {
 protected:
  // No recipient or attachment of another test's message.
  void SetUp() override {
    ToolkitTest::SetUp();
    ResetMailForTest();
  }
  // Availability depends on which programs are recorded: only "xdg-open" gives MailAvailable 0,
  // while "sendmail" gives 1. So the list is set before the main window opens.
  void Open(std::vector<std::string> programs) {
    plat::test::recordSpawns(std::move(programs));
    OpenMainWindow();
  }
  // Both fields start at 99, so a value that YYMailSend did not write can be told apart.
  struct Sent {
    int32_t status = 99;
    int32_t error = 99;
  };
  Sent Send(int32_t options, std::string_view subject = "Suite results", std::string_view text = "See attached.") {
    Sent s;
    YYMailSend(options, s.status, s.error, subject, text);
    return s;
  }
  // Three records are made despite the name. Record 0 has a name and address and keeps the default
  // class (To). Record 1 is Cc, and its leading "-" tests that addresses are never read as
  // options. Record 2 is Bcc.
  void TwoRecipients() {
    YYMailRecipientCount(3);
    YYMailRecipientName(0, "Ann Example");
    YYMailRecipientAddress(0, "ann@example.org");
    YYMailRecipientAddress(1, "-cc@example.org");
    YYMailRecipientClass(1, 2);
    YYMailRecipientAddress(2, "hidden@example.org");
    YYMailRecipientClass(2, 3);
  }
};

TEST_F(MailTest, WithoutAMailProgramMailIsNotAvailable) {
  Open({"xdg-open"});
  EXPECT_EQ(WindowManagerState().MailAvailable, 0);
  TwoRecipients();
  // With no mail program, the status is -1 and the error is 0, and nothing is started.
  const Sent s = Send(0);
  EXPECT_EQ(s.status, -1);
  EXPECT_EQ(s.error, 0);
  EXPECT_TRUE(plat::test::recordedSpawns().empty());
}

TEST_F(MailTest, RecordZeroIsToAndOtherClassesAreTo) {
  Open({"sendmail"});
  EXPECT_EQ(WindowManagerState().MailAvailable, 1);
  YYMailRecipientCount(0);
  // Even a count of 0 keeps record 0, while index 1 is out of range and gives null.
  ASSERT_NE(YYMailRecipient(0), nullptr);   // at least one record
  EXPECT_EQ(YYMailRecipient(0)->recipClass, 1u);
  EXPECT_EQ(YYMailRecipient(1), nullptr);
  YYMailRecipientCount(5);
  // Classes 2 and 3 are kept, and 1, 0 and 7 all become 1 (To).
  const std::pair<int32_t, uint32_t> classes[] = {{2, 2}, {3, 3}, {1, 1}, {0, 1}, {7, 1}};
  for (int32_t k = 0; k < 5; ++k) YYMailRecipientClass(k, classes[k].first);
  for (int32_t k = 0; k < 5; ++k) EXPECT_EQ(YYMailRecipient(k)->recipClass, classes[k].second) << k;
  // A record never written has a null name.
  EXPECT_EQ(YYMailRecipient(1)->name, nullptr);
}

TEST_F(MailTest, TheDialogCaseOpensTheUsersComposer) {
  Open({"xdg-email", "sendmail"});
  YYMailRecipientCount(4);
  YYMailRecipientName(0, "Ann Example");
  YYMailRecipientAddress(0, "ann@example.org");
  YYMailRecipientAddress(1, "-cc@example.org");
  YYMailRecipientClass(1, 2);
  YYMailRecipientAddress(2, "hidden@example.org");
  YYMailRecipientClass(2, 3);
  YYMailRecipientAddress(3, "-to@example.org");
  testsupport::WriteFile("curves.dat", "1 2 3\n");
  YYMailAttachmentCount(1);
  YYMailAttachmentPath(0, dir_ / "curves.dat");
  // Option 1 is the dialog case: xdg-email gets Cc, Bcc, subject, body and attachments as options,
  // with the To recipients last.
  const Sent s = Send(1);
  EXPECT_EQ(s.status, 0);
  ASSERT_EQ(plat::test::recordedSpawns().size(), 1u);
  const plat::test::RecordedSpawn& r = plat::test::recordedSpawns()[0];
  EXPECT_EQ(r.argv, (std::vector<std::string>{"xdg-email", "--cc", "-cc@example.org", "--bcc", "hidden@example.org",
                                              "--subject", "Suite results", "--body", "See attached.", "--attach",
                                              dir_ / "curves.dat", "ann@example.org", "mailto:-to@example.org"}));
  // The composer gets everything on its command line and no standard input.
  EXPECT_FALSE(r.hasInput);
  // no recipients: the composer too
  YYMailRecipientCount(0);
  YYMailAttachmentCount(0);
  EXPECT_EQ(Send(0, "", "").status, 0);
  // With no recipients, no attachments and an empty subject and text, the composer is started with
  // no arguments at all.
  EXPECT_EQ(plat::test::recordedSpawns().back().argv, (std::vector<std::string>{"xdg-email"}));
}

TEST_F(MailTest, OtherwiseAMimeMessageGoesToSendmailAndReadsBackWhole) {
  Open({"sendmail"});
  TwoRecipients();
  std::string bytes;
  // Since 7 shares no factor with 256, the first 256 bytes take every value once. The last 44
  // repeat the start.
  for (int i = 0; i < 300; ++i) bytes += static_cast<char>(i * 7 % 256);
  testsupport::WriteFile("model.bin", bytes);
  YYMailAttachmentCount(1);
  YYMailAttachmentPath(0, dir_ / "model.bin");
  // The subject holds UTF-8 and a CRLF followed by a "Bcc:" line. The readback expects one subject
  // with the break turned into two spaces and no Bcc header.
  const Sent s = Send(0, "R\xC3\xA9sultats\r\nBcc: evil@example.org", "Line one\r\nLine two");
  EXPECT_EQ(s.status, 0);
  EXPECT_EQ(s.error, 0);
  ASSERT_EQ(plat::test::recordedSpawns().size(), 1u);
  const plat::test::RecordedSpawn& r = plat::test::recordedSpawns()[0];
  EXPECT_EQ(r.argv, (std::vector<std::string>{"sendmail", "-oi", "--", "ann@example.org", "-cc@example.org",
                                              "hidden@example.org"}));
  ASSERT_TRUE(r.hasInput);
  EXPECT_TRUE(r.waited);
  testsupport::WriteFile("message.eml", r.input);
  testsupport::WriteFile("read.py",
                         "import email, email.policy, sys\n"
                         "m = email.message_from_binary_file(open(sys.argv[1], 'rb'), policy=email.policy.default)\n"
                         "print('to', m['To'])\n"
                         "print('cc', m['Cc'])\n"
                         "print('bcc', m['Bcc'])\n"
                         "print('subject', m['Subject'])\n"
                         "print('text', repr(m.get_body(('plain',)).get_content()))\n"
                         "for a in m.iter_attachments():\n"
                         "    print('file', a.get_filename(), a.get_content().hex())\n"
                         "print('defects', len(m.defects))\n");
  const std::string command = "/usr/bin/python3 read.py message.eml > read.out 2>&1";
  // The parser's stdout and stderr both go to read.out, which is printed if the script fails.
  ASSERT_EQ(testsupport::RunShell(command).status, 0) << testsupport::ReadFile("read.out");
  std::string hex;
  // Lower-case two-digit hex, the same form as the script's get_content().hex().
  for (unsigned char c : bytes) {
    char two[3];
    std::snprintf(two, sizeof two, "%02x", c);
    hex += two;
  }
  // The text's CRLFs read back as "\n", with a final newline added. The Bcc header is absent, and
  // the parser reports no defects.
  EXPECT_EQ(testsupport::ReadFile("read.out"),
            "to Ann Example <ann@example.org>\n"
            "cc -cc@example.org\n"
            "bcc None\n"
            "subject R\xC3\xA9sultats  Bcc: evil@example.org\n"
            "text 'Line one\\nLine two\\n'\n"
            "file model.bin " + hex + "\n"
            "defects 0\n");
}

TEST_F(MailTest, ARefusalGivesMinusTwoWithTheMailProgramsAnswer) {
  Open({"sendmail"});
  TwoRecipients();
  // With the answer {0, 75} the error is 75, and with {ENOENT, 0} it is ENOENT. The status is -2
  // both times.
  plat::test::answerSpawn({0, 75});
  Sent s = Send(0);
  EXPECT_EQ(s.status, -2);
  EXPECT_EQ(s.error, 75);
  plat::test::answerSpawn({ENOENT, 0});
  s = Send(0);
  EXPECT_EQ(s.status, -2);
  EXPECT_EQ(s.error, ENOENT);
  // an attachment that cannot be read stops the message before any start
  YYMailAttachmentCount(1);
  YYMailAttachmentPath(0, dir_ / "missing.dat");
  // The spawn count is taken before the send, so the check after it shows that the missing
  // attachment stopped the send before anything was started.
  const size_t started = plat::test::recordedSpawns().size();
  s = Send(0);
  EXPECT_EQ(s.status, -2);
  EXPECT_EQ(s.error, ENOENT);
  EXPECT_EQ(plat::test::recordedSpawns().size(), started);
}

TEST_F(MailTest, RecipientsResolveByNameThenByAddress) {
  Open({"sendmail"});
  YYMailRecipientCount(3);
  YYMailRecipientName(0, "Ann Example");
  YYMailRecipientAddress(0, "ann@example.org");
  YYMailRecipientName(1, "bob@example.org");
  YYMailRecipientName(2, "Nobody");
  YYMailRecipientClass(1, 2);
  // Option 4 resolves the records in place before sending.
  EXPECT_EQ(Send(4).status, 0);
  // A record with both a name and an address ends with the address in its name.
  EXPECT_STREQ(YYMailRecipient(0)->name, "ann@example.org");
  // A name that is an address becomes the address, and the record's class 2 is kept.
  EXPECT_STREQ(YYMailRecipient(1)->address, "bob@example.org");
  EXPECT_EQ(YYMailRecipient(1)->recipClass, 2u);
  EXPECT_STREQ(YYMailRecipient(2)->name, "Nobody");   // unresolved: kept as it was
  EXPECT_EQ(YYMailRecipient(2)->address, nullptr);
}

// A mail program that changes the current directory, as some do.
uint32_t WanderingSend(uintptr_t, uintptr_t, const plat::MapiMessage*, uint32_t, uint32_t) {
  return ::chdir("/") == 0 ? 0 : 1;
}

TEST_F(MailTest, TheCurrentDirectoryIsPutBack) {
  plat::registerModule("mapi32.dll", {{"MAPISendMail", reinterpret_cast<plat::ModuleEntry>(&WanderingSend)}});
  // With no program recorded, the send goes through the registered "MAPISendMail". Afterwards the
  // current directory must again be the test directory.
  Open({});
  TwoRecipients();
  EXPECT_EQ(Send(0).status, 0);
  std::string now;
  plat::DirGet(now);
  EXPECT_EQ(now, dir_.path());
}

}  // namespace

// The composer run for real: an xdg-email that finds no mail program is
// told at once; one that opened the user's composer is left to the user,
// never waited for to its end nor ended, and the mail counts as handed
// over.
TEST_F(MailTest, TheComposerIsGivenATimeToAnswerAndThenLeftToTheUser) {
  struct Case {
    const char* what;
    // Also decides which script is written: one that lives on, or one that prints an error and
    // exits 3.
    bool livesOn;   // the composer stays open (as long as the child that sent it)
    int32_t status;
  };
  for (const Case& c : {Case{"no mail program", false, -2}, Case{"a composer the user writes in", true, 0}}) {
    SCOPED_TRACE(c.what);
    // The case runs in a forked child, so the PATH change and the real spawns stay out of the test
    // process.
    const pid_t child = testsupport::ForkChild([&] {
      const std::string bin = dir_ / "bin";
      ::mkdir(bin.c_str(), 0755);
      testsupport::WriteFile(bin + "/xdg-email",
                             "#!/bin/sh\n" + (c.livesOn ? testsupport::ShellLivingWithTest()
                                                        : std::string("echo 'no method available' >&2\nexit 3\n")));
      ::chmod((bin + "/xdg-email").c_str(), 0755);
      ::setenv("PATH", (bin + ":/usr/bin:/bin").c_str(), 1);
      // From here on spawns really run, so the script in "bin" is what Send starts.
      plat::test::stopRecordingSpawns();
      OpenMainWindow();
      YYMailRecipientCount(1);
      YYMailRecipientAddress(0, "ann@example.org");
      EXPECT_EQ(Send(1).status, c.status);
      return 0;
    });
    ASSERT_GT(child, 0);
    // The child must exit with 0 within one minute.
    EXPECT_TRUE(testsupport::ExitedWith(testsupport::WaitChild(child, std::chrono::minutes(1)), 0))
        << "mail waited for its composer past a minute, or its check failed";
  }
}
