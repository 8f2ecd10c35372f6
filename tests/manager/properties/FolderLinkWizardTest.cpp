// The folder-link wizard as a user works it: Next following the name, the
// automatic folder below the folder-link root (the next free number when
// the tick count's name is taken), a typed folder that exists, is missing,
// names a file or has no parent, the folder browser, the tab's colour and
// icon, and a finished link written and read back by an independent reader.
#include "manager/properties/CreateFolderWizard.h"

#include "folders/dialogs/IconFileComboBox.h"
#include "foundation/files/Paths.h"
#include "foundation/files/Shortcut.h"
#include "framework/core/MessageBoxCore.h"
#include "framework/os/TestClock.h"
#include "framework/win/Button.h"
#include "framework/win/ListBox.h"
#include "manager/properties/FolderLinkRoot.h"
#include "resources/Program/FolderLinkDialogs.h"
#include "resources/Program/IconDialogs.h"
#include "resources/Program/ProgramDialogs.h"
#include "resources/Program/ProgramResources.h"
#include "tests/support/ColorDialogInput.h"
#include "tests/support/DialogInput.h"
#include "tests/support/Japanese.h"
#include "tests/support/ModalDialog.h"
#include "tests/support/QtApp.h"
#include "tests/support/RunCommand.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/WizardButtons.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include <unistd.h>

// This file's own names, apart from those of the files built with it.
namespace folder_link_wizard_test
{

namespace fs = std::filesystem;

// The wizard's buttons once what is pending has run.
std::string Buttons(CPropertySheet& sheet)
{
    PumpPending();
    return WizardButtons(sheet);
}

void Press(CPropertySheet& sheet, UINT nID)
{
    ClickItem(sheet, static_cast<int>(nID));
    PumpPending();
}

void Radio(CWnd& page, int nID)
{
    ClickRadio(page, nID);
    PumpPending();
}

// A message box as it was asked.
struct Asked
{
    std::string text;
    std::string caption;
    UINT flags;
};

// Every message box shown while it lives, answered with the answer set.
class CMessages
{
public:
    CMessages()
        : m_previous(SetMessageBoxHook([this](const CString& text, const CString& caption, UINT flags) {
              asked.push_back({U(text), U(caption), flags});
              return answer;
          }))
    {
    }
    ~CMessages() { SetMessageBoxHook(m_previous); }
    CMessages(const CMessages&) = delete;
    CMessages& operator=(const CMessages&) = delete;

    std::vector<Asked> asked;
    int answer = IDOK;

private:
    MessageBoxHook m_previous;
};

const char kInvalidPath[] = "指定されたパスが無効か指定不可能です。パスを確認してください。";
const char kInvalidName[] = "下の文字は、フォルダおよびファイルの名前には使用できません。\n\n"
                            "                    \\ / : , ; * ? \" < > |";

class FolderLinkWizardTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureQtApp();
        RegisterProgramResources();
        RegisterProgramDialogs();
        // The per-user data folder, and so the link root, in the scratch folder.
        const char* old = std::getenv("XDG_DATA_HOME");
        m_savedDataHome = old != nullptr ? std::optional<std::string>(old) : std::nullopt;
        setenv("XDG_DATA_HOME", (m_scratch.Root() / "data").c_str(), 1);
        ResetAppDataFolderForTesting();
        m_work = m_scratch.Root() / "work";
        fs::create_directories(m_work);
    }
    void TearDown() override
    {
        if (m_savedDataHome)
            setenv("XDG_DATA_HOME", m_savedDataHome->c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
        ResetAppDataFolderForTesting();
    }

    // Runs the wizard from its first page: types the name, goes Next and
    // hands the folder page to the action.
    static INT_PTR RunToFolderPage(CCreateFolderWizard& wizard, const std::function<void()>& action)
    {
        return RunModal(wizard, [&] {
            PumpPending();
            TypeInto(wizard.m_namePage, IDC_ENTRY_FOLDER_NAME, "Projects");
            Press(wizard, ID_WIZNEXT);
            action();
        });
    }

    CScratchFolder m_scratch;
    std::optional<std::string> m_savedDataHome;
    fs::path m_work;
};

// The buttons of each page as the user goes: none until a name is typed,
// then Next; on the folder page Back and Next for the automatic choice, and
// for the typed one only with text; Back and Next on the colour page, Back
// and Finish on the icon page. Finishing with the automatic choice gives a
// folder below the root named by eight lower-case hexadecimal digits, no
// colour and no icon.
TEST_F(FolderLinkWizardTest, ButtonsFollowEachPageAndTheAutomaticFolderLiesBelowTheRoot)
{
    CCreateFolderWizard wizard;
    std::vector<std::string> seen;
    const INT_PTR result = RunModal(wizard, [&] {
        PumpPending();
        seen.push_back(Buttons(wizard));
        TypeInto(wizard.m_namePage, IDC_ENTRY_FOLDER_NAME, "週報");
        seen.push_back(Buttons(wizard));
        TypeInto(wizard.m_namePage, IDC_ENTRY_FOLDER_NAME, "");
        seen.push_back(Buttons(wizard));
        TypeInto(wizard.m_namePage, IDC_ENTRY_FOLDER_NAME, "週報");
        // Enter presses Next.
        QTest::keyClick(ItemWidget(wizard.m_namePage, IDC_ENTRY_FOLDER_NAME), Qt::Key_Return);
        PumpPending();
        seen.push_back(Buttons(wizard));
        Radio(wizard.m_folderPage, IDC_FOLDER_MANUAL);
        seen.push_back(Buttons(wizard));
        TypeInto(wizard.m_folderPage, IDC_SETUP_FOLDER_PATH, "x");
        seen.push_back(Buttons(wizard));
        TypeInto(wizard.m_folderPage, IDC_SETUP_FOLDER_PATH, "");
        seen.push_back(Buttons(wizard));
        Radio(wizard.m_folderPage, IDC_FOLDER_AUTOMATIC);
        seen.push_back(Buttons(wizard));
        Press(wizard, ID_WIZNEXT);
        seen.push_back(Buttons(wizard));
        Press(wizard, ID_WIZNEXT);
        seen.push_back(Buttons(wizard));
        Press(wizard, ID_WIZFINISH);
    });
    EXPECT_EQ(result, ID_WIZFINISH);
    const std::vector<std::string> expected = {"dd-", "dE-", "dd-", "EE-", "Ed-", "EE-", "Ed-", "EE-", "EE-", "E-E"};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(U(wizard.m_strName), "週報");
    const fs::path root = fs::path(U(GetAppDataFolder())) / "Folder";
    EXPECT_EQ(root.parent_path().parent_path(), m_scratch.Root() / "data");
    EXPECT_EQ(U(GetFolderLinkRoot()), root.string());
    EXPECT_TRUE(fs::is_directory(root));
    const fs::path target(U(wizard.m_strTarget));
    EXPECT_EQ(target.parent_path(), root);
    EXPECT_TRUE(std::regex_match(target.filename().string(), std::regex("[0-9a-f]{8}"))) << target;
    // The caller makes it.
    EXPECT_FALSE(fs::exists(target));
    EXPECT_EQ(wizard.m_clrColor, kNoFolderLinkColor);
    EXPECT_TRUE(wizard.m_strIconFile.IsEmpty());
    EXPECT_EQ(wizard.m_nIconIndex, 0);
    const FolderLinkFields link = wizard.GetLink();
    EXPECT_TRUE(link.m_strColor.IsEmpty());
}

// The tick count starts again at every boot, so its name may be taken by a
// link made before: the next free number is taken instead.
TEST_F(FolderLinkWizardTest, AnAutomaticNameAlreadyTakenTakesTheNextFreeNumber)
{
    CTestClock clock(0x00ABCDEF);
    const fs::path root(U(GetFolderLinkRoot()));
    fs::create_directory(root / "00abcdef");
    std::ofstream(root / "00abcdf0") << "a file takes the name too";
    CCreateFolderWizard wizard;
    RunToFolderPage(wizard, [&] {
        Press(wizard, ID_WIZNEXT);
        EXPECT_EQ(wizard.GetActiveIndex(), 2);
        wizard.EndDialog(IDCANCEL);
    });
    EXPECT_EQ(fs::path(U(wizard.m_strTarget)), root / "00abcdf1");
}

// A typed folder: an existing one is taken as a full path; a missing one
// in an existing folder is asked about (No stays, Yes goes on unless the
// name holds a character names cannot hold); a missing folder above it, or
// a file, is an invalid path.
TEST_F(FolderLinkWizardTest, ATypedFolderIsCheckedBeforeNext)
{
    fs::create_directories(m_work / "既存");
    std::ofstream(m_work / "memo.txt") << "text";
    const std::string work = m_work.string();
    const std::string question = "%s は存在しません。\n新たに作成しますか。";
    struct Row
    {
        std::string typed;
        int answer;
        int page;                       // where the wizard is after Next
        std::vector<std::string> texts; // the messages shown, in order
        std::string target;             // the wizard's target after Next
    };
    const auto ask = [&](const std::string& path) { return std::regex_replace(question, std::regex("%s"), path); };
    const Row rows[] = {
        {work + "/既存", IDOK, 2, {}, work + "/既存"},
        {work + "/./既存/", IDOK, 2, {}, work + "/既存"},
        // Relative to the current folder, which the test sets to the work folder.
        {"既存", IDOK, 2, {}, work + "/既存"},
        {work + "/新規", IDNO, 1, {ask(work + "/新規")}, ""},
        {work + "/新規", IDYES, 2, {ask(work + "/新規")}, work + "/新規"},
        {work + "/a*b", IDYES, 1, {ask(work + "/a*b"), kInvalidName}, ""},
        {work + "/無い/新規", IDYES, 1, {kInvalidPath}, ""},
        {work + "/memo.txt", IDYES, 1, {kInvalidPath}, ""},
        {work + "/memo.txt/sub", IDYES, 1, {kInvalidPath}, ""},
    };
    const fs::path savedCwd = fs::current_path();
    fs::current_path(m_work);
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.typed);
        CMessages messages;
        messages.answer = row.answer;
        CCreateFolderWizard wizard;
        int nPage = -1;
        RunToFolderPage(wizard, [&] {
            TypeInto(wizard.m_folderPage, IDC_SETUP_FOLDER_PATH, row.typed.c_str());
            EXPECT_EQ(wizard.m_folderPage.IsDlgButtonChecked(IDC_FOLDER_MANUAL), BST_CHECKED);
            Press(wizard, ID_WIZNEXT);
            nPage = wizard.GetActiveIndex();
            wizard.EndDialog(IDCANCEL);
        });
        EXPECT_EQ(nPage, row.page);
        std::vector<std::string> texts;
        for (const Asked& a : messages.asked)
            texts.push_back(a.text);
        EXPECT_EQ(texts, row.texts);
        EXPECT_EQ(U(wizard.m_strTarget), row.target);
        // Nothing is made before the caller finishes.
        EXPECT_FALSE(fs::exists(m_work / "新規"));
        if (!messages.asked.empty())
        {
            const Asked& first = messages.asked.front();
            if (first.text == kInvalidPath)
            {
                EXPECT_EQ(first.flags, static_cast<UINT>(MB_OK | MB_ICONEXCLAMATION));
            }
            else
            {
                EXPECT_EQ(first.flags, static_cast<UINT>(MB_YESNO | MB_DEFBUTTON2 | MB_ICONQUESTION));
                EXPECT_EQ(first.caption, "Windowsフォルダの設定");
            }
        }
        if (messages.asked.size() > 1)
        {
            EXPECT_EQ(messages.asked[1].flags, static_cast<UINT>(MB_OK | MB_ICONERROR));
        }
    }
    fs::current_path(savedCwd);
}

// The browser opens at the typed folder; the chosen folder fills the edit,
// selects the typed choice and enables Next.
TEST_F(FolderLinkWizardTest, BrowsingPutsTheChosenFolderIntoTheEdit)
{
    fs::create_directories(m_work / "資料" / "2027");
    CCreateFolderWizard wizard;
    std::string opened, buttons;
    RunToFolderPage(wizard, [&] {
        wizard.m_folderPage.SetDlgItemText(IDC_SETUP_FOLDER_PATH, J((m_work / "資料").string().c_str()));
        Radio(wizard.m_folderPage, IDC_FOLDER_AUTOMATIC);
        // The browser is modal: it is answered from its own loop once it is up.
        WhenReady([] { return qobject_cast<QFileDialog*>(QApplication::activeModalWidget()) != nullptr; },
                  [&] {
                      auto* pDialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
                      if (pDialog == nullptr)
                          return;
                      opened = pDialog->directory().absolutePath().toStdString();
                      pDialog->setDirectory(pDialog->directory().absoluteFilePath(QStringLiteral("2027")));
                      static_cast<QDialog*>(pDialog)->accept();
                  });
        ClickItem(wizard.m_folderPage, IDC_SETUP_FOLDER_BROWSE);
        buttons = Buttons(wizard);
        EXPECT_EQ(wizard.m_folderPage.IsDlgButtonChecked(IDC_FOLDER_MANUAL), BST_CHECKED);
        Press(wizard, ID_WIZNEXT);
        wizard.EndDialog(IDCANCEL);
    });
    EXPECT_EQ(opened, (m_work / "資料").string());
    EXPECT_EQ(buttons, "EE-");
    EXPECT_EQ(U(wizard.m_strTarget), (m_work / "資料" / "2027").string());
}

// A whole link: a typed folder, a colour picked with the button, an icon
// chosen in the icon dialog; the finished wizard's link written as a
// shortcut and read back by lnkinfo.
TEST_F(FolderLinkWizardTest, AFinishedLinkIsWrittenAsAShortcut)
{
    ASSERT_TRUE(ToolWorks("lnkinfo -V", "liblnk-utils"));
    fs::create_directories(m_work / "Docs");
    CCreateFolderWizard wizard;
    struct
    {
        bool bSwatchBefore, bSwatchAfter, bPictureBefore, bPictureAfter;
        int nColorRadio;
    } seen{};
    const INT_PTR result = RunToFolderPage(wizard, [&] {
        TypeInto(wizard.m_folderPage, IDC_SETUP_FOLDER_PATH, (m_work / "Docs").c_str());
        Press(wizard, ID_WIZNEXT);

        CSelectFolderColor& color = wizard.m_colorPage;
        seen.bSwatchBefore = color.GetColorButton().IsColorShown();
        EXPECT_EQ(color.GetColorButton().GetColor(), 0xC0C0C0u);
        PickColor(color, IDC_FOLDER_LINK_COLOR, RGB(0x12, 0x34, 0x56));
        PumpUntil([&] { return color.GetColorButton().IsColorShown(); });
        seen.bSwatchAfter = color.GetColorButton().IsColorShown();
        seen.nColorRadio = color.IsDlgButtonChecked(IDC_FOLDER_LINK_SET);
        Press(wizard, ID_WIZNEXT);

        CSetupFolderIcon& icon = wizard.m_iconPage;
        seen.bPictureBefore = icon.GetShownIcon() != nullptr;
        WhenDialogShown(&wizard, [](CDialog& dlg) {
            if (auto* pList = dynamic_cast<CListBox*>(dlg.GetDlgItem(IDC_SELECT_ICON_LIST)))
                pList->SetCurSel(2);
            ClickItem(dlg, IDOK);
        });
        ClickItem(icon, IDC_SETUP_FOLDER_SELECT_ICON);
        PumpPending();
        seen.bPictureAfter = icon.GetShownIcon() != nullptr;
        EXPECT_EQ(icon.IsDlgButtonChecked(IDC_FOLDER_LINK_SET), BST_CHECKED);
        Press(wizard, ID_WIZFINISH);
    });
    ASSERT_EQ(result, ID_WIZFINISH);
    EXPECT_FALSE(seen.bSwatchBefore);
    EXPECT_TRUE(seen.bSwatchAfter);
    EXPECT_EQ(seen.nColorRadio, BST_CHECKED);
    EXPECT_FALSE(seen.bPictureBefore);
    EXPECT_TRUE(seen.bPictureAfter);
    // Blue lands in the third byte from the right.
    EXPECT_EQ(wizard.m_clrColor, 0x00563412u);
    EXPECT_EQ(wizard.m_nIconIndex, 2);

    const FolderLinkFields link = wizard.GetLink();
    EXPECT_EQ(U(link.m_strColor), "0x00563412");
    const fs::path file = m_work / "Projects.lnk";
    ASSERT_TRUE(CreateShortcut(CString(file.c_str()), FolderLinkToShortcut(link)));
    std::string info;
    ASSERT_TRUE(RunCommand("lnkinfo " + Quoted(file.string()) + " 2>&1", info)) << info;
    EXPECT_NE(info.find("Description\t\t\t: Projects"), std::string::npos) << info;
    EXPECT_NE(info.find((m_work / "Docs").string()), std::string::npos) << info;
    EXPECT_NE(info.find("Command line arguments\t\t: 0x00563412"), std::string::npos) << info;
    EXPECT_NE(info.find("Icon location\t\t\t: " + U(GetKnownIconFile(1))), std::string::npos) << info;
    ShortcutInfo back;
    ASSERT_TRUE(ReadShortcut(CString(file.c_str()), back));
    const FolderLinkFields read = FolderLinkFromShortcut(back);
    EXPECT_EQ(read.m_strName, link.m_strName);
    EXPECT_EQ(read.m_strTarget, link.m_strTarget);
    EXPECT_EQ(read.m_strIconFile, link.m_strIconFile);
    EXPECT_EQ(read.m_nIconIndex, 2);
    EXPECT_EQ(read.m_strColor, link.m_strColor);
}

// The icon page's radio buttons: the default icon (the system-style
// library's icon 3) shown and taken with its full path; shown and then
// emptied again, no icon.
TEST_F(FolderLinkWizardTest, TheIconRadioButtonsShowAndEmptyThePicture)
{
    for (const bool bKeep : {true, false})
    {
        SCOPED_TRACE(bKeep);
        CCreateFolderWizard wizard;
        EXPECT_EQ(U(wizard.m_strIconFile), "Shell32.dll");
        EXPECT_EQ(wizard.m_nIconIndex, 3);
        RunToFolderPage(wizard, [&] {
            Press(wizard, ID_WIZNEXT);
            Press(wizard, ID_WIZNEXT);
            Radio(wizard.m_iconPage, IDC_FOLDER_LINK_SET);
            EXPECT_NE(wizard.m_iconPage.GetShownIcon(), nullptr);
            if (!bKeep)
            {
                Radio(wizard.m_iconPage, IDC_FOLDER_LINK_NONE);
                EXPECT_EQ(wizard.m_iconPage.GetShownIcon(), nullptr);
            }
            Press(wizard, ID_WIZFINISH);
        });
        EXPECT_EQ(wizard.m_strIconFile, bKeep ? GetKnownIconFile(1) : CString());
        EXPECT_EQ(wizard.m_nIconIndex, bKeep ? 3 : 0);
    }
}

// Pictures of the four pages for a person to look at.
TEST_F(FolderLinkWizardTest, PagesArePictured)
{
    QDir().mkpath(QStringLiteral(TIVANE_BINARY_DIR "/folder-link-shots"));
    const QString dir = QStringLiteral(TIVANE_BINARY_DIR "/folder-link-shots/");
    CCreateFolderWizard wizard;
    bool bSaved = true;
    RunModal(wizard, [&] {
        PumpPending();
        TypeInto(wizard.m_namePage, IDC_ENTRY_FOLDER_NAME, "週報");
        bSaved = SaveDialogScreenshot(wizard, dir + "wizard-566-entry-folder-name.png") && bSaved;
        Press(wizard, ID_WIZNEXT);
        TypeInto(wizard.m_folderPage, IDC_SETUP_FOLDER_PATH, "/home/user/週報");
        bSaved = SaveDialogScreenshot(wizard, dir + "wizard-567-setup-folder-folder.png") && bSaved;
        Radio(wizard.m_folderPage, IDC_FOLDER_AUTOMATIC);
        Press(wizard, ID_WIZNEXT);
        Radio(wizard.m_colorPage, IDC_FOLDER_LINK_SET);
        bSaved = SaveDialogScreenshot(wizard, dir + "wizard-570-select-folder-color.png") && bSaved;
        Press(wizard, ID_WIZNEXT);
        Radio(wizard.m_iconPage, IDC_FOLDER_LINK_SET);
        bSaved = SaveDialogScreenshot(wizard, dir + "wizard-568-setup-folder-icon.png") && bSaved;
        WhenDialogShown(&wizard, [&](CDialog& dlg) {
            bSaved = SaveDialogScreenshot(dlg, dir + "dialog-561-select-icon.png") && bSaved;
            ClickItem(dlg, IDCANCEL);
        });
        ClickItem(wizard.m_iconPage, IDC_SETUP_FOLDER_SELECT_ICON);
        PumpPending();
        wizard.EndDialog(IDCANCEL);
    });
    EXPECT_TRUE(bSaved);
}

} // namespace folder_link_wizard_test
