// The create-shortcut wizard by keys and clicks: its first page lets only an
// existing document of the program's kinds through (the refusal names the
// path under the page's title), browsing fills it, a whole run ends with the
// fields the caller writes, and the shortcut written under the name, or a
// numbered name while that is taken, read back by lnkinfo; a name that would
// lead into another folder writes nothing.
#include "manager/properties/CreateShortcut.h"

#include "folders/dialogs/IconFileComboBox.h"
#include "framework/core/MessageBoxCore.h"
#include "framework/win/BeepHook.h"
#include "framework/win/ListBox.h"
#include "resources/Program/IconDialogs.h"
#include "resources/Program/LinkPageDialogs.h"
#include "resources/Program/ProgramDialogs.h"
#include "resources/Program/ProgramResources.h"
#include "resources/Program/ShortcutDialogs.h"
#include "tests/manager/properties/ShortcutTestSupport.h"
#include "tests/support/DialogInput.h"
#include "tests/support/FileDialogInput.h"
#include "tests/support/Japanese.h"
#include "tests/support/KeyInput.h"
#include "tests/support/ModalDialog.h"
#include "tests/support/QtApp.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/WizardButtons.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QTimer>
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace shortcut_wizard_test
{

namespace fs = std::filesystem;

// Enter in the control, which presses the wizard's default button.
void PressEnter(const CWnd& page, int nID)
{
    SendKey(ItemWidget(page, nID), Qt::Key_Return);
    PumpPending();
}

struct Message
{
    std::string text, caption;
    UINT nFlags;
};

class ShortcutWizardTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureQtApp();
        RegisterProgramResources();
        RegisterProgramDialogs();
        fs::create_directories(m_scratch.Root() / "docs");
        fs::create_directories(m_scratch.Root() / "links");
        for (const char* name : {"docs/plan.tvx", "docs/notes.dvt", "docs/note.txt"})
            std::ofstream(m_scratch.Root() / name) << "x";
        m_previousHook = SetMessageBoxHook([this](const CString& text, const CString& caption, UINT flags) {
            m_messages.push_back({U(text), U(caption), flags});
            return IDOK;
        });
        m_previousBeep = AfxSetBeepHook([](UINT) { ++s_nBeeps; });
        s_nBeeps = 0;
    }
    void TearDown() override
    {
        SetMessageBoxHook(m_previousHook);
        AfxSetBeepHook(m_previousBeep);
    }

    std::string Doc(const char* name) const { return (m_scratch.Root() / "docs" / name).string(); }
    void Shoot(CWnd& wnd, const char* name)
    {
        QDir().mkpath(QStringLiteral(TIVANE_BINARY_DIR "/folder-property-shots"));
        SaveDialogScreenshot(wnd, QStringLiteral(TIVANE_BINARY_DIR "/folder-property-shots/") + name);
    }

    CScratchFolder m_scratch;
    std::vector<Message> m_messages;
    MessageBoxHook m_previousHook;
    AFX_BEEP_HOOK m_previousBeep = nullptr;
    static inline int s_nBeeps = 0;
};

// What Enter on the first page does with what was typed: nothing typed
// offers no Next (Enter only beeps); a missing file and a text file that is no dvt beep, name
// the path under the page's title and stay; documents go on to the name.
TEST_F(ShortcutWizardTest, TheFirstPageLetsOnlyExistingDocumentsThrough)
{
    const struct
    {
        std::string typed;
        const char* buttons;
        bool bGoesOn;
        const char* name;
    } rows[] = {
        {"", "dd-", false, ""},
        {Doc("missing.tvx"), "dE-", false, ""},
        {Doc("note.txt"), "dE-", false, ""},
        {Doc("notes.dvt"), "dE-", true, "notes"},
        {Doc("plan.tvx"), "dE-", true, "plan"},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.typed);
        m_messages.clear();
        s_nBeeps = 0;
        CCreateShortcut wizard;
        std::string buttons, caption, proposed;
        int nActive = -1;
        RunModal(wizard, [&] {
            PumpPending();
            CString strCaption;
            wizard.GetWindowText(strCaption);
            caption = U(strCaption);
            if (!row.typed.empty())
                TypeInto(wizard.m_pageSelectFile, IDC_SELECT_LINK_FILE, row.typed.c_str());
            buttons = WizardButtons(wizard);
            PressEnter(wizard.m_pageSelectFile, IDC_SELECT_LINK_FILE);
            nActive = wizard.GetActiveIndex();
            if (nActive == 1)
                proposed = U(ItemText(wizard.m_pageEntryName, IDC_ENTRY_LINK_NAME));
            wizard.EndDialog(IDCANCEL);
        });
        EXPECT_EQ(buttons, row.buttons);
        EXPECT_EQ(nActive, row.bGoesOn ? 1 : 0);
        EXPECT_EQ(proposed, row.name);
        const bool bRefused = !row.bGoesOn && !row.typed.empty();
        // Enter with no Next to press beeps too.
        EXPECT_EQ(s_nBeeps, row.bGoesOn ? 0 : 1);
        ASSERT_EQ(m_messages.size(), bRefused ? 1u : 0u);
        if (bRefused)
        {
            EXPECT_EQ(m_messages[0].text, row.typed + " は存在しないか、このプログラムで処理不可能なファイルです。");
            EXPECT_EQ(m_messages[0].caption, "ショートカットの作成");
            EXPECT_EQ(m_messages[0].nFlags & MB_ICONMASK, static_cast<UINT>(MB_ICONWARNING));
        }
        EXPECT_EQ(caption, "ショートカットの作成");
    }
}

// "参照" puts the document picked into the edit, which offers Next.
TEST_F(ShortcutWizardTest, BrowsingFillsTheFirstPage)
{
    CCreateShortcut wizard;
    std::string shown, buttons;
    RunModal(wizard, [&] {
        PumpPending();
        AcceptNextFileDialog(QString::fromStdString(Doc("plan.tvx")));
        ClickItem(wizard.m_pageSelectFile, IDC_SELECT_LINK_BROWSE);
        PumpPending();
        shown = U(ItemText(wizard.m_pageSelectFile, IDC_SELECT_LINK_FILE));
        buttons = WizardButtons(wizard);
        Shoot(wizard, "shortcut-wizard-563.png");
        wizard.EndDialog(IDCANCEL);
    });
    EXPECT_EQ(shown, Doc("plan.tvx"));
    EXPECT_EQ(buttons, "dE-");
}

// A whole run by keys from the folder of the document, typed without a
// folder: the target is kept as a full path; the name typed and the icon
// chosen come back; the shortcut is written under the name, then numbered
// while the name is taken.
TEST_F(ShortcutWizardTest, AWholeRunGivesTheFieldsAndTheShortcutIsWrittenUnderTheName)
{
    const CString strIcons = GetKnownIconFile(0);
    fs::current_path(m_scratch.Root() / "docs");
    CCreateShortcut wizard;
    std::vector<std::string> steps;
    const INT_PTR result = RunModal(wizard, [&] {
        PumpPending();
        Shoot(wizard, "shortcut-wizard-563-empty.png");
        TypeInto(wizard.m_pageSelectFile, IDC_SELECT_LINK_FILE, "plan.tvx");
        PressEnter(wizard.m_pageSelectFile, IDC_SELECT_LINK_FILE);
        steps.push_back(WizardButtons(wizard));
        TypeInto(wizard.m_pageEntryName, IDC_ENTRY_LINK_NAME, "週報");
        Shoot(wizard, "shortcut-wizard-564.png");
        PressEnter(wizard.m_pageEntryName, IDC_ENTRY_LINK_NAME);
        steps.push_back(WizardButtons(wizard));
        WhenDialogShown(&wizard, [](CDialog& dlg) {
            static_cast<CListBox*>(dlg.GetDlgItem(IDC_SELECT_ICON_LIST))->SetCurSel(2);
            ClickItem(dlg, IDOK);
        });
        ClickItem(wizard.m_pageSelectIcon, IDC_SELECT_LINK_CHANGE);
        PumpPending();
        Shoot(wizard, "shortcut-wizard-565.png");
        ClickItem(wizard, ID_WIZFINISH);
    });
    ASSERT_EQ(result, ID_WIZFINISH);
    EXPECT_EQ(steps, (std::vector<std::string>{"EE-", "E-E"}));
    EXPECT_EQ(wizard.GetTargetPath(), CString(Doc("plan.tvx").c_str()));
    EXPECT_EQ(wizard.GetName(), J("週報"));
    EXPECT_EQ(wizard.GetIconFile(), strIcons);
    EXPECT_EQ(wizard.GetIconIndex(), 2);

    const CString strLinks = m_scratch.Path("links");
    for (const char* expected : {"週報.lnk", "週報(2).lnk", "週報(3).lnk"})
    {
        SCOPED_TRACE(expected);
        const CString strPath = wizard.WriteShortcut(strLinks);
        ASSERT_EQ(U(strPath), (m_scratch.Root() / "links" / expected).string());
        std::map<std::string, std::string> fields = ReadWithLnkinfo(U(strPath));
        EXPECT_EQ(fields["Local path"], Doc("plan.tvx"));
        EXPECT_EQ(fields["Icon location"], strIcons.GetString());
        EXPECT_EQ(fields["Icon index"], "2");
        EXPECT_EQ(fields.count("Description"), 0u);
        EXPECT_EQ(fields.count("Command line arguments"), 0u);
    }
}

// A name that is no plain file name would put the shortcut somewhere else:
// nothing is written, and the caller hears why.
TEST_F(ShortcutWizardTest, ANameThatLeadsElsewhereWritesNothing)
{
    const fs::path links = m_scratch.Root() / "links";
    for (const char* name : {"", ".", "..", "../plan", "sub/plan", "sub\\plan", "a*b"})
    {
        SCOPED_TRACE(name);
        CCreateShortcut wizard;
        wizard.GetShortcutFields().strTarget = Doc("plan.tvx").c_str();
        wizard.GetShortcutFields().strName = name;
        errno = 0;
        EXPECT_TRUE(wizard.WriteShortcut(CString(links.c_str())).IsEmpty());
        EXPECT_EQ(errno, EINVAL);
    }
    EXPECT_TRUE(fs::is_empty(links));
    EXPECT_FALSE(fs::exists(m_scratch.Root() / "plan.lnk"));
    EXPECT_FALSE(fs::exists(m_scratch.Root() / "links" / "..lnk"));
}

} // namespace shortcut_wizard_test
