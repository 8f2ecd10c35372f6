// Mail goes to a stand-in xdg-email first on PATH that records its argument
// vector, one argument per NUL-ended record, and ends with the status the
// test asks for.
#include "framework/mail/Mail.h"

#include "framework/os/ProcessStart.h"
#include "framework/win/CommandIds.h"
#include "framework/win/WinApp.h"
#include "framework/win/Wnd.h"
#include "tests/support/Japanese.h"
#include "tests/support/MessageCapture.h"
#include "tests/support/QtApp.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace mail_test
{

namespace
{

// Each test starts from the same process-wide state: a stub first on PATH, a clean record, status
// 0, no sleep, no remembered mail program and a 30000 ms wait limit. Environment, working folder
// and wait limit outlive a test, so whatever a test changes must be set again here or put back in
// TearDown.
class MailTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureQtApp();
        m_savedCwd = std::filesystem::current_path();
        const char* path = std::getenv("PATH");
        // getenv gives null when PATH is unset, and a std::string must not be built from null. The
        // copy is also needed because a later setenv may invalidate the pointer.
        m_savedPath = path != nullptr ? path : "";
        m_bin = scratch.Root() / "bin";
        std::filesystem::create_directory(m_bin);
        // Nothing creates this file until the stub runs, so a missing record means the stub never
        // got as far as recording.
        m_record = scratch.Root() / "argv";
        // Sleeps first when asked, so a test can look at the owner meanwhile.
        WriteStub("#!/bin/sh\n"
                  "[ -n \"$STUB_SLEEP\" ] && sleep \"$STUB_SLEEP\"\n"
                  ": > \"$STUB_RECORD\"\n"
                  "for a in \"$@\"; do printf '%s\\0' \"$a\" >> \"$STUB_RECORD\"; done\n"
                  "exit \"${STUB_STATUS:-0}\"\n");
        setenv("STUB_RECORD", m_record.c_str(), 1);
        setenv("STUB_STATUS", "0", 1);
        unsetenv("STUB_SLEEP");
        // The system folders stay behind the stub's folder because the script calls sleep, which
        // is a program of its own.
        setenv("PATH", (m_bin.string() + ":/usr/bin:/bin").c_str(), 1);
        // The look-up is remembered between calls. Without this, a program found by an earlier
        // test would be used in place of this test's stub.
        UnloadMailApi();
        SetMailWaitLimit(30000);
    }
    void TearDown() override
    {
        std::filesystem::current_path(m_savedCwd);
        setenv("PATH", m_savedPath.c_str(), 1);
        UnloadMailApi();
        SetMailWaitLimit(30000);
    }

    // Writes the script and makes it executable; without the execute bits the look-up would pass
    // it by. Truncating lets a second call replace an earlier script whole.
    void WriteStub(const std::string& script)
    {
        const auto stub = m_bin / "xdg-email";
        std::ofstream(stub, std::ios::trunc) << script;
        chmod(stub.c_str(), 0755);
    }

    // Splits the record at its NUL bytes, which no argument can contain, so spaces and newlines
    // inside an argument survive. The bytes "--cc", NUL, "bob", NUL give substr(0, 4) and then
    // substr(5, 3). An empty argument comes back as an empty string, and a missing file as an
    // empty vector.
    std::vector<std::string> RecordedArgs() const
    {
        std::ifstream in(m_record, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::vector<std::string> args;
        size_t start = 0;
        for (size_t i = 0; i < bytes.size(); ++i)
        {
            if (bytes[i] == '\0')
            {
                args.push_back(bytes.substr(start, i - start));
                start = i + 1;
            }
        }
        return args;
    }

    CScratchFolder scratch;
    std::filesystem::path m_bin;
    std::filesystem::path m_record;
    std::string m_savedPath;
    std::filesystem::path m_savedCwd;
};

// A full message whose descriptors point into its own strings and arrays. It must outlive the
// SendMail call and must not be copied, since a copy's pointers would still lead to the first
// object.
struct Message
{
    CString subject = J("議事録");
    CString body = J("本文です\n$(touch pwned) `id` ; rm -rf x");
    // The address type prefix is given in upper case here, in lower case for bcc and not at all
    // for cc; the expected arguments carry bare addresses for all three.
    CString to = "SMTP:alice@example.com";
    CString cc = "bob@example.com";
    CString bcc = "smtp:carol@example.com";
    CString hostile = "--attach=/etc/passwd";
    CString file1;
    CString file2;
    MapiRecipDesc recips[4];
    MapiFileDesc files[2];
    MapiMessage msg;

    explicit Message(const CScratchFolder& scratch)
        : file1(scratch.Path("page one.png")), file2(J((scratch.Root().string() + "/図.png").c_str()))
    {
        recips[0].ulRecipClass = MAPI_TO;
        recips[0].lpszAddress = to.GetBuffer();
        recips[1].ulRecipClass = MAPI_CC;
        recips[1].lpszAddress = cc.GetBuffer();
        recips[2].ulRecipClass = MAPI_BCC;
        recips[2].lpszAddress = bcc.GetBuffer();
        // This recipient has a name shaped like an option and no address set. The expected
        // arguments hold no trace of it, and the message still goes to the others.
        recips[3].ulRecipClass = MAPI_TO;
        recips[3].lpszName = hostile.GetBuffer();
        files[0].lpszPathName = file1.GetBuffer();
        files[1].lpszPathName = file2.GetBuffer();
        msg.lpszSubject = subject.GetBuffer();
        msg.lpszNoteText = body.GetBuffer();
        msg.nRecipCount = 4;
        msg.lpRecips = recips;
        msg.nFileCount = 2;
        msg.lpFiles = files;
    }
};

// Options come first and the To address last, as a bare argument. Text handed over through J is
// expected back as UTF-8, which is what the leading --utf8 tells the program.
TEST_F(MailTest, EveryPartOfTheMessageIsOneArgumentAndNothingIsReadByAShell)
{
    Message message(scratch);
    CMessageCapture messages;
    // If a shell ever read the body, its touch command would make "pwned" in the current folder.
    // Moving here puts that file where the check below looks, and inside the scratch folder.
    std::filesystem::current_path(scratch.Root());

    EXPECT_TRUE(SendMail(nullptr, message.msg, MAPI_LOGON_UI | MAPI_DIALOG));

    const std::vector<std::string> expected = {"--utf8",
                                               "--cc",
                                               "bob@example.com",
                                               "--bcc",
                                               "carol@example.com",
                                               "--subject",
                                               "議事録",
                                               "--body",
                                               "本文です\n$(touch pwned) `id` ; rm -rf x",
                                               "--attach",
                                               (scratch.Root() / "page one.png").string(),
                                               "--attach",
                                               scratch.Root().string() + "/図.png",
                                               "alice@example.com"};
    EXPECT_EQ(RecordedArgs(), expected);
    EXPECT_FALSE(std::filesystem::exists(scratch.Root() / "pwned"));
    EXPECT_TRUE(messages.empty());
}

// Status 0 is success, 3 is a silent failure, and the other statuses tried show a message with the
// code as eight hex digits and then in decimal: 200 is C8 in hex, hence 000000C8(200).
TEST_F(MailTest, StatusDecidesTheAnswerAndTheMessage)
{
    struct Case
    {
        const char* status;
        bool bSent;
        const char* message; // UTF-8, "" for none
    };
    const Case cases[] = {
        {"0", true, ""},
        {"3", false, ""}, // no mail tool: the caller says so
        {"1", false, "メール送信失敗\nCode: 00000001(1)"},
        {"2", false, "メール送信失敗\nCode: 00000002(2)"},
        {"4", false, "メール送信失敗\nCode: 00000004(4)"},
        {"200", false, "メール送信失敗\nCode: 000000C8(200)"},
    };
    CWnd owner;
    ASSERT_TRUE(owner.CreateEx(0, nullptr, "owner", WS_OVERLAPPED | WS_VISIBLE, CRect(0, 0, 200, 100), nullptr, 0));
    Message message(scratch);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.status);
        setenv("STUB_STATUS", c.status, 1);
        // Made anew for each case, so a message from the previous status cannot be counted again.
        CMessageCapture messages;
        EXPECT_EQ(SendMail(&owner, message.msg, MAPI_LOGON_UI | MAPI_DIALOG) != FALSE, c.bSent);
        if (*c.message == '\0')
            EXPECT_TRUE(messages.empty());
        else
            EXPECT_EQ(messages, std::vector<std::string>{J(c.message).GetString()});
        EXPECT_TRUE(owner.IsWindowEnabled());
    }
    owner.DestroyWindow();
}

// Three sends through one child window: a slow program that finishes, one that outlasts the wait
// limit, and none at all. After each, the top-level owner must be enabled again.
TEST_F(MailTest, OwnerStaysDisabledWhileTheMailProgramRunsAndIsEnabledOnEveryPath)
{
    CWnd owner;
    ASSERT_TRUE(owner.CreateEx(0, nullptr, "owner", WS_OVERLAPPED | WS_VISIBLE, CRect(0, 0, 200, 100), nullptr, 0));
    CWnd child;
    ASSERT_TRUE(child.CreateEx(0, nullptr, "child", WS_CHILD | WS_VISIBLE, CRect(0, 0, 50, 50), &owner, 5));
    Message message(scratch);

    // The event loop runs during the wait, and the top-level owner of the
    // window passed in is the one disabled.
    setenv("STUB_SLEEP", "0.4", 1);
    int nSeenDisabled = 0;
    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout, [&] {
        if (!owner.IsWindowEnabled())
            ++nSeenDisabled;
    });
    // The timer can only fire if SendMail runs the event loop while it waits. A 0.4 s sleep leaves
    // room for about eight ticks of 50 ms; asking for three allows for a slow machine.
    probe.start(50);
    EXPECT_TRUE(SendMail(&child, message.msg, 0));
    probe.stop();
    EXPECT_GE(nSeenDisabled, 3);
    EXPECT_TRUE(owner.IsWindowEnabled());

    // A mail program still running at the limit is left to itself; its own
    // window is where the message now is.
    setenv("STUB_SLEEP", "5", 1);
    // The stub outlives this test and records only after its sleep, when the scratch folder may be
    // gone; /dev/null is still there to write to.
    setenv("STUB_RECORD", "/dev/null", 1);
    // 300 ms is far below the 5 s sleep, so the limit ends the wait. SendMail then answers TRUE
    // without knowing the exit status.
    SetMailWaitLimit(300);
    CMessageCapture messages;
    EXPECT_TRUE(SendMail(&child, message.msg, 0));
    EXPECT_TRUE(owner.IsWindowEnabled());
    EXPECT_TRUE(messages.empty());

    // No mail program at all: silent, enabled.
    setenv("PATH", (scratch.Root() / "nothing").c_str(), 1);
    // The stub's path is still remembered from the sends above, so changing PATH alone would not
    // make the program disappear.
    UnloadMailApi();
    EXPECT_FALSE(SendMail(&child, message.msg, 0));
    EXPECT_TRUE(owner.IsWindowEnabled());
    EXPECT_TRUE(messages.empty());
    owner.DestroyWindow();
}

TEST_F(MailTest, TheMailProgramIsLookedUpOnceUntilUnloaded)
{
    std::string program;
    ASSERT_TRUE(LoadMailApi(&program));
    EXPECT_EQ(program, (m_bin / "xdg-email").string());

    // PATH no longer finds it, but the first look-up stands.
    setenv("PATH", "/nonexistent", 1);
    std::string again;
    EXPECT_TRUE(LoadMailApi(&again));
    EXPECT_EQ(again, program);
    Message message(scratch);
    // The send has to use the remembered full path, since the PATH of this moment leads nowhere.
    EXPECT_TRUE(SendMail(nullptr, message.msg, 0));
    EXPECT_FALSE(RecordedArgs().empty());

    UnloadMailApi();
    // Null is allowed when the caller only wants to know whether a program exists.
    EXPECT_FALSE(LoadMailApi(nullptr));
}

// There is no fixture here, so the test saves and restores PATH and the working folder itself.
TEST(FindProgramOnPathTest, OnlyExecutableFilesInAbsoluteFoldersAreFound)
{
    CScratchFolder scratch;
    const auto a = scratch.Root() / "a";
    const auto b = scratch.Root() / "b";
    std::filesystem::create_directories(a / "tool.d");
    std::filesystem::create_directories(b);
    std::ofstream(a / "plain") << "x";
    std::ofstream(b / "plain") << "#!/bin/sh\n";
    chmod((b / "plain").c_str(), 0755);
    // Folders normally carry execute bits too, so a test of those bits alone would take this one
    // for a program.
    std::filesystem::create_directory(a / "dir");
    const char* saved = std::getenv("PATH");
    const std::string savedPath = saved != nullptr ? saved : "";
    // An empty entry and a relative one would search the current folder.
    setenv("PATH", (":" + std::string("rel:") + a.string() + ":" + b.string()).c_str(), 1);
    const auto savedCwd = std::filesystem::current_path();
    // The current folder now holds an executable "plain". If the empty entry were searched, it
    // would be found there before b's own entry, and the result would not be the absolute path
    // expected below.
    std::filesystem::current_path(b);
    EXPECT_EQ(FindProgramOnPath("plain"), (b / "plain").string()); // a's is not executable
    EXPECT_EQ(FindProgramOnPath("dir"), "");
    EXPECT_EQ(FindProgramOnPath("b/plain"), "");
    EXPECT_EQ(FindProgramOnPath(""), "");
    setenv("PATH", savedPath.c_str(), 1);
    std::filesystem::current_path(savedCwd);
}

TEST(FailedMailPromptTest, CallersShowTheFrameworksText)
{
    EnsureQtApp();
    CMessageCapture messages;
    EXPECT_EQ(AFX_IDP_FAILED_MAPI_SEND, 61842u);
    AfxMessageBox(AFX_IDP_FAILED_MAPI_SEND);
    // Stops the test here if nothing was captured, since the next line reads the first message.
    ASSERT_EQ(messages.size(), 1u);
    // The captured text is in the program's code page; U turns it into UTF-8 to match the literal.
    EXPECT_EQ(U(CString(messages[0].c_str())), "メールを送信できませんでした。");
}

} // namespace

} // namespace mail_test
