// The document's mail command as the program runs it: the real send-mail
// wizard, the view's page export and an xdg-email stand-in first on PATH
// that records its arguments and copies the files it is handed. The
// document goes as a copy named after its title (older format too, its
// version and modified state kept); pages as pictures named after the pages;
// a failed export or mail program says so and leaves nothing behind.
#include "document/DocumentMail.h"
#include "framework/mail/Mail.h"
#include "framework/win/CommandIds.h"
#include "model/settings/DocumentSettings.h"
#include "resources/Program/MailDialogs.h"
#include "shell/app/DocumentMailSetup.h"
#include "tests/shell/app/AppCommandsHarness.h"
#include "tests/support/Japanese.h"
#include "tests/support/RunCommand.h"
#include "ui/export/SendMailWizard.h"

#include <QImage>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <set>

// This file's own names, apart from those of the files built with it.
namespace document_mail_test
{

namespace
{

constexpr UINT kPresentationSetup = 33433;

// SendMail runs the command while a callback works the wizard; the stub then writes its arguments
// to m_record and copies the attached files to m_out. Args, Attached, Subject and Copied read
// those two afterwards and so describe the latest mail, though m_out gathers files until a test
// empties it.
class DocumentMailTest : public AppCommandsHarness
{
protected:
    void SetUp() override
    {
        AppCommandsHarness::SetUp();
        InstallDocumentMail();
        const char* path = std::getenv("PATH");
        m_savedPath = path != nullptr ? path : "";
        m_bin = scratch.Root() / "bin";
        m_out = scratch.Root() / "out";
        m_record = scratch.Root() / "argv";
        std::filesystem::create_directories(m_bin);
        std::filesystem::create_directories(m_out);
        const auto stub = m_bin / "xdg-email";
        // The script remembers in "next" that the last argument was --attach, and copies the one
        // after it. The copy is needed because the program may delete its own file later. It ends
        // with STUB_STATUS, so a test can make the mail program fail.
        std::ofstream(stub) << "#!/bin/sh\n"
                               ": > \"$STUB_RECORD\"\n"
                               "next=\n"
                               "for a in \"$@\"; do\n"
                               "  printf '%s\\0' \"$a\" >> \"$STUB_RECORD\"\n"
                               "  [ -n \"$next\" ] && cp \"$a\" \"$STUB_OUT/\"\n"
                               "  next=; [ \"$a\" = --attach ] && next=1\n"
                               "done\n"
                               "exit \"${STUB_STATUS:-0}\"\n";
        chmod(stub.c_str(), 0755);
        setenv("STUB_RECORD", m_record.c_str(), 1);
        setenv("STUB_OUT", m_out.c_str(), 1);
        // Set anew for each test, because one of them leaves a failing status behind.
        setenv("STUB_STATUS", "0", 1);
        setenv("PATH", (m_bin.string() + ":/usr/bin:/bin").c_str(), 1);
        UnloadMailApi();
    }
    void TearDown() override
    {
        // Attachments go first, while their folders still exist; the harness is taken down last,
        // since it was set up first.
        DeleteMailAttachments();
        SetMailWizard(nullptr);
        SetMailPageExport(nullptr);
        setenv("PATH", m_savedPath.c_str(), 1);
        UnloadMailApi();
        AppCommandsHarness::TearDown();
    }

    // A new document of three used pages (and a fourth, empty one).
    COlvoDoc* NewDocument()
    {
        m_pMain->SendMessage(WM_COMMAND, MAKEWPARAM(ID_FILE_NEW, 0), 0);
        PumpPending();
        const std::vector<COlvoDoc*> docs = Documents();
        if (docs.empty())
            return nullptr;
        // The document just made is taken to be the last in the list.
        COlvoDoc* pDoc = docs.back();
        for (int i = 0; i < 3; ++i)
        {
            auto* pTheme = new COlvoObject(ElementKind::Theme, &pDoc->GetStyleTable());
            // Moves each page's object 30 to the right, giving left edges of 40, 70 and 100. One
            // object is enough to make a page count as used.
            pTheme->SetRect(CRect(40 + 30 * i, 40, 50 + 30 * i, 50));
            pTheme->SetText(J("テーマ"));
            pDoc->GetPage(i)->AppendObject(pTheme);
        }
        return pDoc;
    }

    // Runs the mail command with the wizard worked by act.
    void SendMail(const std::function<void(CSendMailWizard&)>& act)
    {
        // Set before the command is sent, since the command doesn't return until the wizard has
        // closed.
        WhenDialogShown(m_pMain, [act](CDialog& dlg) {
            auto* pWizard = dynamic_cast<CSendMailWizard*>(&dlg);
            if (pWizard == nullptr)
            {
                // Closes an unexpected dialog, so that the command returns and the test fails on
                // its checks instead of hanging.
                dlg.EndDialog(IDCANCEL);
                return;
            }
            PumpPending();
            act(*pWizard);
        });
        m_pMain->SendMessage(WM_COMMAND, MAKEWPARAM(ID_FILE_SEND_MAIL, 0), 0);
        PumpPending();
    }
    static void Press(CWnd& sheet, int nID)
    {
        ClickItem(sheet, nID);
        PumpPending();
    }
    // Looks for the button on the active page, so it has to be called while the wizard still shows
    // its page of types.
    static void ChooseType(CSendMailWizard& wizard, int nRadio)
    {
        ClickRadio(*wizard.GetActivePage(), nRadio);
        PumpPending();
    }

    // Takes only arguments closed by a zero byte, and gives an empty list when the mail program
    // never ran.
    std::vector<std::string> Args() const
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
    // Keeps the order of the command line. Stopping one short of the end means that an --attach
    // with nothing after it is passed over.
    std::vector<std::string> Attached() const
    {
        std::vector<std::string> files;
        const std::vector<std::string> args = Args();
        for (size_t i = 0; i + 1 < args.size(); ++i)
        {
            if (args[i] == "--attach")
                files.push_back(args[i + 1]);
        }
        return files;
    }
    std::string Subject() const
    {
        const std::vector<std::string> args = Args();
        auto it = std::find(args.begin(), args.end(), "--subject");
        return it != args.end() && it + 1 != args.end() ? *(it + 1) : "";
    }
    // A set, because a directory is listed in no fixed order; where order counts, the tests use
    // Attached.
    std::set<std::string> Copied() const
    {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(m_out))
            names.insert(entry.path().filename().string());
        return names;
    }
    // The folders the program keeps attachments in.
    std::vector<std::filesystem::path> MailFolders() const
    {
        std::vector<std::filesystem::path> folders;
        const std::filesystem::path cache = scratch.Root() / "cache";
        // With the error code a missing cache folder ends the loop instead of throwing, and the
        // result is an empty list.
        std::error_code ec;
        for (auto it = std::filesystem::recursive_directory_iterator(cache, ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        {
            if (it->is_directory() && it->path().filename().string().rfind("Mail", 0) == 0)
                folders.push_back(it->path());
        }
        return folders;
    }

    std::string m_savedPath;
    std::filesystem::path m_bin;
    std::filesystem::path m_out;
    std::filesystem::path m_record;
};

} // namespace

TEST_F(DocumentMailTest, TheDocumentGoesAsACopyNamedAfterItsTitleAndTheDocumentStaysAsItWas)
{
    // An extension the title already has is kept, in either case, and ".tvx" is added otherwise,
    // for the older format too. Each unsuitable character becomes one underscore, so "plan, v2"
    // turns into "plan__v2".
    struct Row
    {
        const char* title;
        int nRadio;
        bool bModified;
        const char* attached;
        LONG nVersion;
    } rows[] = {
        {"計画", IDC_MAIL_TYPE_DOCUMENT, false, "計画.tvx", DocumentSettings::CurrentVersion},
        {"計画.tvx", IDC_MAIL_TYPE_DOCUMENT, true, "計画.tvx", DocumentSettings::CurrentVersion},
        {"旧.olv", IDC_MAIL_TYPE_OLDER, true, "旧.olv", DocumentSettings::OlderVersion},
        {"予定表", IDC_MAIL_TYPE_OLDER, false, "予定表.tvx", DocumentSettings::OlderVersion},
        {"a/b\\c", IDC_MAIL_TYPE_DOCUMENT, false, "a_b_c.tvx", DocumentSettings::CurrentVersion},
        // Quotes, spaces and commas break some mail programs' quoting.
        {"O'Brien's plan, v2", IDC_MAIL_TYPE_DOCUMENT, false, "O_Brien_s_plan__v2.tvx",
         DocumentSettings::CurrentVersion},
        {"\"計画\" 案.tvx", IDC_MAIL_TYPE_DOCUMENT, false, "_計画__案.tvx", DocumentSettings::CurrentVersion},
        {"表.TVX", IDC_MAIL_TYPE_DOCUMENT, false, "表.TVX", DocumentSettings::CurrentVersion},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.title);
        // The stub only adds files here, and those of the last row would spoil the exact
        // comparison of the set.
        for (const auto& entry : std::filesystem::directory_iterator(m_out))
            std::filesystem::remove(entry.path());
        COlvoDoc* pDoc = NewDocument();
        ASSERT_NE(pDoc, nullptr);
        pDoc->SetTitle(J(row.title));
        // Half the rows start unmodified and half modified, so a command that merely set or
        // cleared the flag would be caught.
        pDoc->SetModifiedFlag(row.bModified);
        const CString strTitleBefore = pDoc->GetTitle();
        const CString strPathBefore = pDoc->GetPathName();
        const LONG nVersionBefore = pDoc->GetHeader().Version;
        int nHighest = 0;
        SendMail([&](CSendMailWizard& wizard) {
            // Read while the wizard is open. It must be 3, the last used page, although the
            // document has a fourth.
            nHighest = wizard.m_pagePage.m_nHighest;
            ChooseType(wizard, row.nRadio);
            Press(wizard, ID_WIZFINISH);
        });
        EXPECT_TRUE(messages.empty()) << (messages.empty() ? "" : messages.front());
        EXPECT_EQ(nHighest, 3);
        // The subject is the title as typed; only the file name has its characters replaced.
        EXPECT_EQ(Subject(), row.title);
        ASSERT_EQ(Attached().size(), 1U);
        EXPECT_EQ(std::filesystem::path(Attached()[0]).filename().string(), row.attached);
        EXPECT_EQ(Copied(), std::set<std::string>{row.attached});
        // The document as it was.
        EXPECT_EQ(pDoc->GetHeader().Version, nVersionBefore);
        EXPECT_EQ(pDoc->IsModified() != FALSE, row.bModified);
        EXPECT_EQ(Utf8(pDoc->GetTitle()), Utf8(strTitleBefore));
        EXPECT_EQ(Utf8(pDoc->GetPathName()), Utf8(strPathBefore));
        // The copy opens, in the format asked for.
        COlvoDoc copy;
        // Opening the stub's copy shows that a complete file was handed over, in the format
        // chosen, and not just one with the right name.
        ASSERT_TRUE(copy.OnOpenDocument(J((m_out / row.attached).string().c_str())));
        EXPECT_EQ(copy.GetHeader().Version, row.nVersion);
        EXPECT_EQ(copy.GetLastUsedPage(), 3);
        pDoc->SetModifiedFlag(FALSE);
        pDoc->OnCloseDocument();
    }
}

// The mailed copy is what a save writes: its summary properties (title,
// author) go with it, as an independent reader of compound files finds them.
TEST_F(DocumentMailTest, TheMailedCopyKeepsTheDocumentsProperties)
{
    ASSERT_TRUE(ToolWorks(Python() + " -c 'import olefile'", "python3-olefile"));
    COlvoDoc* pDoc = NewDocument();
    ASSERT_NE(pDoc, nullptr);
    pDoc->SetTitle(J("計画"));
    // Differs from the document's own title set above, which names the file, so the test can tell
    // which of the two ended up in the properties.
    pDoc->GetDocumentInfo().m_strTitle = J("来期の計画");
    pDoc->GetDocumentInfo().m_strAuthor = "Yamada";
    for (const int nRadio : {IDC_MAIL_TYPE_DOCUMENT, IDC_MAIL_TYPE_OLDER})
    {
        SCOPED_TRACE(nRadio);
        for (const auto& entry : std::filesystem::directory_iterator(m_out))
            std::filesystem::remove(entry.path());
        SendMail([&](CSendMailWizard& wizard) {
            ChooseType(wizard, nRadio);
            Press(wizard, ID_WIZFINISH);
        });
        EXPECT_TRUE(messages.empty()) << (messages.empty() ? "" : messages.front());
        ASSERT_EQ(Copied(), std::set<std::string>{"計画.tvx"});
        // The texts as stored, code page 932 bytes in hex.
        const std::string out = RunScript(scratch.Root(), Python(), R"(import sys, olefile
m = olefile.OleFileIO(sys.argv[1]).get_metadata()
print(m.title.hex() if m.title else None)
print(m.author.hex() if m.author else None)
)",
                                          Quoted((m_out / "計画.tvx").string()));
        // The cast to unsigned char matters: bytes above 7f may be negative as char and would
        // print as eight digits. "Y" gives "59", and the buffer has room for just two digits and
        // the closing zero.
        auto hex = [](const CString& s) {
            std::string h;
            for (int i = 0; i < s.GetLength(); ++i)
            {
                char b[3];
                std::snprintf(b, sizeof b, "%02x", static_cast<unsigned char>(s[i]));
                h += b;
            }
            return h;
        };
        EXPECT_EQ(out, hex(J("来期の計画")) + "\n" + hex("Yamada") + "\n");
    }
    pDoc->SetModifiedFlag(FALSE);
}

TEST_F(DocumentMailTest, PagesGoAsPicturesNamedAfterThePagesInOrder)
{
    COlvoDoc* pDoc = NewDocument();
    ASSERT_NE(pDoc, nullptr);
    pDoc->SetPageName(0, J("表紙"));
    // A slash can't stand in a file name and becomes an underscore, giving "a_b".
    pDoc->SetPageName(1, J("a/b"));
    // The same name as the first page on purpose: the second file of that name must get "(2)"
    // instead of replacing the first.
    pDoc->SetPageName(2, J("表紙"));
    // Pages count from zero here, so the current page is the second, which the last row expects as
    // "a_b.gif".
    pDoc->SelectPage(1);
    struct Row
    {
        const char* name;
        int nType;
        int nChoice;
        const char* from;
        const char* to;
        std::vector<std::string> files;
    } rows[] = {
        {"pages_3_to_1_png", IDC_MAIL_TYPE_PNG, IDC_MAIL_PAGES_RANGE, "3", "1", {"表紙.png", "a_b.png", "表紙(2).png"}},
        {"all_jpeg", IDC_MAIL_TYPE_JPEG, IDC_MAIL_PAGES_ALL, nullptr, nullptr, {"表紙.jpg", "a_b.jpg", "表紙(2).jpg"}},
        {"current_gif", IDC_MAIL_TYPE_GIF, IDC_MAIL_PAGES_CURRENT, nullptr, nullptr, {"a_b.gif"}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        for (const auto& entry : std::filesystem::directory_iterator(m_out))
            std::filesystem::remove(entry.path());
        SendMail([&](CSendMailWizard& wizard) {
            ChooseType(wizard, row.nType);
            Press(wizard, ID_WIZNEXT);
            CPropertyPage& page = *wizard.GetActivePage();
            ClickRadio(page, row.nChoice);
            PumpPending();
            // Only the range row has limits to type, and it gives them backwards, from 3 to 1,
            // which must still produce all three pages.
            if (row.from != nullptr)
            {
                TypeInto(page, IDC_MAIL_PAGE_FROM, row.from);
                TypeInto(page, IDC_MAIL_PAGE_TO, row.to);
            }
            Press(wizard, ID_WIZFINISH);
        });
        EXPECT_TRUE(messages.empty()) << (messages.empty() ? "" : messages.front());
        // Compared as a list, so the order in which the pages are attached is checked as well.
        std::vector<std::string> names;
        for (const std::string& file : Attached())
            names.push_back(std::filesystem::path(file).filename().string());
        EXPECT_EQ(names, row.files);
        for (const std::string& name : row.files)
        {
            // Decoding the stub's copy shows that it is a real picture, and the width rules out a
            // tiny or empty one.
            const QImage picture(QString::fromStdString((m_out / name).string()));
            EXPECT_FALSE(picture.isNull()) << name;
            EXPECT_GT(picture.width(), 100) << name;
        }
    }
    pDoc->SetModifiedFlag(FALSE);
}

TEST_F(DocumentMailTest, AttachmentsStayInAPrivateFolderUntilExit)
{
    COlvoDoc* pDoc = NewDocument();
    ASSERT_NE(pDoc, nullptr);
    pDoc->SetTitle(J("計画"));
    // Finishes on the first page with nothing chosen, so the wizard's preset choice must give
    // exactly one attachment.
    SendMail([](CSendMailWizard& wizard) { Press(wizard, ID_WIZFINISH); });
    ASSERT_EQ(Attached().size(), 1U);
    const std::filesystem::path attached = Attached()[0];
    EXPECT_TRUE(std::filesystem::exists(attached));
    struct stat st
    {
    };
    ASSERT_EQ(stat(attached.parent_path().c_str(), &st), 0);
    // The mask drops the file type bits and leaves the permissions: all for the owner, none for
    // others.
    EXPECT_EQ(st.st_mode & 0777, 0700U);
    // Has to remove the folder along with the file, as the empty list from MailFolders shows.
    DeleteMailAttachments();
    EXPECT_FALSE(std::filesystem::exists(attached));
    EXPECT_TRUE(MailFolders().empty());
    pDoc->SetModifiedFlag(FALSE);
}

TEST_F(DocumentMailTest, FailuresSayWhyAndLeaveNothingBehind)
{
    COlvoDoc* pDoc = NewDocument();
    ASSERT_NE(pDoc, nullptr);
    // The first row fails before the mail program is started, the second in the mail program
    // itself, which bMailRun tells apart. Either way no attachment folder may remain.
    struct Row
    {
        const char* name;
        bool bExportFails;
        const char* status;
        const char* message;
        bool bMailRun;
    } rows[] = {
        {"export_fails", true, "0", "ディスクの空き容量が不足しているため、この処理を続行することができません。",
         false},
        {"mail_program_fails", false, "3", "メールを送信できませんでした。", true},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // Messages and the record outlast a pass, so both are cleared; otherwise the second row
        // could pass on what the first one left.
        messages.clear();
        std::filesystem::remove(m_record);
        setenv("STUB_STATUS", row.status, 1);
        // Stands in for the page export until InstallDocumentMail at the end of the pass puts the
        // real one back, which the second row needs.
        if (row.bExportFails)
            SetMailPageExport([](COlvoDoc&, int, const char*) { return false; });
        SendMail([](CSendMailWizard& wizard) {
            ChooseType(wizard, IDC_MAIL_TYPE_PNG);
            Press(wizard, ID_WIZNEXT);
            Press(wizard, ID_WIZFINISH);
        });
        ASSERT_FALSE(messages.empty());
        // Finding the text at position 0 means the message starts with it; more may follow.
        EXPECT_EQ(messages.back().rfind(J(row.message).GetString(), 0), 0U) << messages.back();
        EXPECT_EQ(std::filesystem::exists(m_record), row.bMailRun);
        EXPECT_TRUE(MailFolders().empty());
        InstallDocumentMail();
    }
    pDoc->SetModifiedFlag(FALSE);
}

TEST_F(DocumentMailTest, CancelSendsNothingAndPresentationSettingsOpenTheInstalledSheet)
{
    COlvoDoc* pDoc = NewDocument();
    ASSERT_NE(pDoc, nullptr);
    SendMail([](CSendMailWizard& wizard) { Press(wizard, IDCANCEL); });
    EXPECT_FALSE(std::filesystem::exists(m_record));
    EXPECT_TRUE(MailFolders().empty());

    // Without a sheet the command waits for one.
    SetPresentationSetup(nullptr);
    // Asks the document for the command's state, as a menu would before it is shown.
    CCmdUI ui;
    ui.m_nID = kPresentationSetup;
    ui.DoUpdate(pDoc, FALSE);
    EXPECT_FALSE(ui.m_bEnabled);
    struct Row
    {
        INT_PTR nEnd;
        bool bModified;
    } rows[] = {{IDCANCEL, false}, {IDOK, true}};
    for (const Row& row : rows)
    {
        pDoc->SetModifiedFlag(FALSE);
        int nRuns = 0;
        SetPresentationSetup([&](COlvoDoc& doc, CWnd*) {
            EXPECT_EQ(&doc, pDoc);
            ++nRuns;
            return row.nEnd;
        });
        CCmdUI enabled;
        enabled.m_nID = kPresentationSetup;
        enabled.DoUpdate(pDoc, FALSE);
        EXPECT_TRUE(enabled.m_bEnabled);
        m_pMain->SendMessage(WM_COMMAND, MAKEWPARAM(kPresentationSetup, 0), 0);
        EXPECT_EQ(nRuns, 1);
        EXPECT_EQ(pDoc->IsModified() != FALSE, row.bModified);
    }
    // The program's own: the presentation settings sheet, whose Cancel
    // leaves the document as it was.
    InstallDocumentMail();
    pDoc->SetModifiedFlag(FALSE);
    bool bShown = false;
    // Proves that the program's own sheet opens, without working it: the sheet is cancelled at
    // once, and the document must stay unmodified.
    WhenDialogShown(m_pMain, [&](CDialog& dlg) {
        bShown = true;
        dlg.EndDialog(IDCANCEL);
    });
    m_pMain->SendMessage(WM_COMMAND, MAKEWPARAM(kPresentationSetup, 0), 0);
    EXPECT_TRUE(bShown);
    EXPECT_FALSE(pDoc->IsModified());
}

} // namespace document_mail_test
