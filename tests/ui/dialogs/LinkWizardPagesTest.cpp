// The create-shortcut wizard's name and icon pages on a stand-in wizard:
// the name proposed from the target (a dot in a folder never names it),
// Next following the name, the name taken on leaving; the standard icon of
// the target's type, an icon chosen in the icon dialog and the standard one
// again; a bare icon file name found in the program's icon folder only.
#include "ui/dialogs/EntryLinkName.h"
#include "ui/dialogs/SelectLinkIcon.h"

#include "folders/dialogs/IconFileComboBox.h"
#include "foundation/files/FileTypes.h"
#include "foundation/files/Paths.h"
#include "framework/core/CodePage.h"
#include "framework/win/Button.h"
#include "framework/win/ListBox.h"
#include "framework/win/PropertySheet.h"
#include "resources/Program/IconDialogs.h"
#include "resources/Program/LinkPageDialogs.h"
#include "resources/Program/ProgramDialogs.h"
#include "resources/Program/ProgramResources.h"
#include "tests/support/DialogInput.h"
#include "tests/support/Japanese.h"
#include "tests/support/ModalDialog.h"
#include "tests/support/WizardButtons.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

// This file's own names, apart from those of the files built with it.
namespace link_wizard_pages_test
{

namespace
{

// Sets the two shortcut pages on a small property sheet that supplies the shared
// ShortcutWizardFields. Both pages take the wizard by reference and work on that one struct: the
// target is filled in first, and the name and icon are read from it once a page has been left or
// the wizard finished. A test adds the pages, switches the sheet to wizard mode and drives it
// inside RunModal. Button states are compared as short strings, in which the second character
// follows Next and the third Finish: E is enabled, d disabled and - absent.
class CStandInWizard : public CPropertySheet, public IShortcutWizard
{
public:
    CStandInWizard() : CPropertySheet("ショートカットの作成") {}
    // Returns a reference, so what a page writes is what the test reads from fields afterwards.
    ShortcutWizardFields& GetShortcutFields() override { return fields; }
    ShortcutWizardFields fields;
};

// Does nothing if the sheet has no such button. The pending events are run before returning, so a
// page change is complete when the caller looks.
void Press(CPropertySheet& sheet, UINT nID)
{
    if (auto* p = dynamic_cast<CButton*>(sheet.GetDlgItem(static_cast<int>(nID))))
        p->Click();
    PumpPending();
}

// Icons are compared by their pictures, so two handles to the same icon count as equal.
QImage IconImage(UINT nID)
{
    return GetIconImage(ProgramResources().LoadIcon(MAKEINTRESOURCE(nID)));
}

class LinkWizardPagesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureQtApp();
        RegisterProgramResources();
        RegisterProgramDialogs();
    }
};

// Covers the proposal as the page opens, without typing: the file name loses its last extension,
// and Next is enabled only if a name came out.
TEST_F(LinkWizardPagesTest, NameIsProposedFromTheTargetAndNextFollowsIt)
{
    struct Row
    {
        const char* target;
        const char* name;
        const char* buttons;
    };
    // Both kinds of slash separate folders, and only the last extension goes: archive.tar.gz
    // proposes archive.tar. A target ending in a slash has no file name and proposes nothing.
    const Row rows[] = {
        {"/home/user/Data/report.tvx", "report", "EE-"},
        {"C:\\Data\\report.tvx", "report", "EE-"},
        {"/home/user/archive.tar.gz", "archive.tar", "EE-"},
        // The last dot is in a folder's name: the file has no extension.
        {"/home/user/my.folder/README", "", "Ed-"},
        {"/home/user/Data/", "", "Ed-"},
        {"", "", "Ed-"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.target);
        CStandInWizard wizard;
        // Set before the page is built, because the proposed name is expected as soon as the
        // wizard is up.
        wizard.fields.strTarget = row.target;
        CEntryLinkName name(wizard);
        CSelectLinkIcon icon(wizard);
        // The order added is the order walked: the name page is index 0 and the icon page index 1.
        wizard.AddPage(&name);
        wizard.AddPage(&icon);
        // Has to come before the sheet is run, or it would open with tabs instead of Back and
        // Next.
        wizard.SetWizardMode();
        RunModal(wizard, [&] {
            PumpPending();
            EXPECT_EQ(std::string(ItemText(name, IDC_ENTRY_LINK_NAME).GetString()), row.name);
            EXPECT_EQ(WizardButtons(wizard), row.buttons);
            wizard.EndDialog(IDCANCEL);
        });
    }
}

TEST_F(LinkWizardPagesTest, ClearingAndTypingTheNameAndLeavingTakesIt)
{
    CStandInWizard wizard;
    wizard.fields.strTarget = "/home/user/Data/report.tvx";
    CEntryLinkName name(wizard);
    CSelectLinkIcon icon(wizard);
    wizard.AddPage(&name);
    wizard.AddPage(&icon);
    wizard.SetWizardMode();
    std::string afterClear, afterTyping, onIconPage;
    const INT_PTR result = RunModal(wizard, [&] {
        PumpPending();
        // Empties the proposed name; Next has to go grey at once, without leaving the field.
        TypeInto(name, IDC_ENTRY_LINK_NAME, "");
        afterClear = WizardButtons(wizard);
        TypeInto(name, IDC_ENTRY_LINK_NAME, "週報");
        afterTyping = WizardButtons(wizard);
        Press(wizard, ID_WIZNEXT);
        onIconPage = WizardButtons(wizard);
        EXPECT_EQ(wizard.GetActiveIndex(), 1);
        // No icon file is set, so the page shows the standard icon for a .tvx target.
        EXPECT_EQ(GetIconImage(icon.GetShownIcon()), IconImage(IDI_DOCUMENT_FILE));
        SaveDialogScreenshot(icon, QStringLiteral(TIVANE_BINARY_DIR "/dialog-565-select-link-icon.png"));
        // Goes back and forward again before finishing, so the typed name also has to survive a
        // return to its page.
        Press(wizard, ID_WIZBACK);
        SaveDialogScreenshot(name, QStringLiteral(TIVANE_BINARY_DIR "/dialog-564-entry-link-name.png"));
        Press(wizard, ID_WIZNEXT);
        Press(wizard, ID_WIZFINISH);
    });
    EXPECT_EQ(result, ID_WIZFINISH);
    EXPECT_EQ(afterClear, "Ed-");
    EXPECT_EQ(afterTyping, "EE-");
    EXPECT_EQ(onIconPage, "E-E");
    EXPECT_EQ(wizard.fields.strName, J("週報"));
    // Keeping the standard icon stores no file: the name stays empty and the index 0.
    EXPECT_TRUE(wizard.fields.strIconFile.IsEmpty());
    EXPECT_EQ(wizard.fields.nIconIndex, 0);
}

// Checks the choice twice for each target: as the function returns it, and as the page displays
// it.
TEST_F(LinkWizardPagesTest, StandardIconFollowsTheTargetsType)
{
    const std::pair<const char*, UINT> rows[] = {
        {"/home/user/plan.tvx", IDI_DOCUMENT_FILE},
        {"/home/user/old.olv", IDI_DOCUMENT_FILE},
        {"/home/user/other.dvp", GetDorvFileIconId()},
        {"/home/user/notes.txt", IDI_OTHER_FILE},
    };
    for (const auto& [target, nIcon] : rows)
    {
        SCOPED_TRACE(target);
        EXPECT_EQ(StandardLinkIconId(target), nIcon);
        CStandInWizard wizard;
        wizard.fields.strTarget = target;
        CSelectLinkIcon icon(wizard);
        wizard.AddPage(&icon);
        wizard.SetWizardMode();
        // A plain copy for the lambda below, as C++17 does not let a lambda capture a structured
        // binding.
        const UINT nExpected = nIcon;
        RunModal(wizard, [&] {
            PumpPending();
            EXPECT_EQ(GetIconImage(icon.GetShownIcon()), IconImage(nExpected));
            wizard.EndDialog(IDCANCEL);
        });
    }
}

// Starts from a stored icon, picks another in the icon dialog, then returns to the standard one,
// looking at the fields after each step.
TEST_F(LinkWizardPagesTest, ChosenIconAndBackToTheStandardOne)
{
    CStandInWizard wizard;
    wizard.fields.strTarget = "/home/user/notes.txt";
    wizard.fields.strIconFile = GetKnownIconFile(0);
    // Differs from the index picked below, so a choice that is not taken over would show as 1
    // instead of 2.
    wizard.fields.nIconIndex = 1;
    CSelectLinkIcon icon(wizard);
    wizard.AddPage(&icon);
    wizard.SetWizardMode();
    QImage chosen, restored;
    ShortcutWizardFields afterChoice;
    RunModal(wizard, [&] {
        PumpPending();
        // Arranged before the click, because the click does not return until the icon dialog has
        // closed.
        WhenDialogShown(&wizard, [](CDialog& dlg) {
            if (auto* pList = dynamic_cast<CListBox*>(dlg.GetDlgItem(IDC_SELECT_ICON_LIST)))
                pList->SetCurSel(2);
            ClickItem(dlg, IDOK);
        });
        ClickItem(icon, IDC_SELECT_LINK_CHANGE);
        PumpPending();
        chosen = GetIconImage(icon.GetShownIcon());
        // Copied now, since the button for the standard icon clears both fields again.
        afterChoice = wizard.fields;
        ClickItem(icon, IDC_SELECT_LINK_DEFAULT);
        restored = GetIconImage(icon.GetShownIcon());
        wizard.EndDialog(IDCANCEL);
    });
    EXPECT_EQ(afterChoice.strIconFile, GetKnownIconFile(0));
    EXPECT_EQ(afterChoice.nIconIndex, 2);
    EXPECT_FALSE(chosen.isNull());
    // Also shows that the picture really changed; otherwise the comparison after restoring would
    // prove nothing.
    EXPECT_NE(chosen, IconImage(IDI_OTHER_FILE));
    EXPECT_EQ(restored, IconImage(IDI_OTHER_FILE));
    EXPECT_TRUE(wizard.fields.strIconFile.IsEmpty());
    EXPECT_EQ(wizard.fields.nIconIndex, 0);
}

TEST_F(LinkWizardPagesTest, BareIconFileIsFoundInTheProgramsIconFolderOnly)
{
    const CString strLibrary = GetKnownIconFile(0);
    // The rows below need a real file in the icon folder. The path is converted to UTF-8 for the
    // file system call.
    ASSERT_TRUE(std::filesystem::is_regular_file(Cp932ToUtf8(strLibrary.GetString())));
    const int nSlash = strLibrary.ReverseFind('/');
    // The part after the last slash. With no slash ReverseFind gives -1, and Mid(0) would keep the
    // whole string.
    const CString strBare = strLibrary.Mid(nSlash + 1);
    // A file of that name in the current folder is never taken.
    const std::filesystem::path cwd = std::filesystem::current_path();
    struct Row
    {
        CString given;
        CString want;
        int nIndex;
    };
    // A bare name that is found becomes its full path and keeps index 3. One that is not found,
    // including the folder names . and .., is cleared and its index set to 0. A full path and an
    // empty name stay as given, index included.
    const Row rows[] = {
        {strBare, strLibrary, 3},
        {"nothere.ico", "", 0},
        {"..", "", 0},
        {".", "", 0},
        {"/usr/share/icons/some.ico", "/usr/share/icons/some.ico", 3},
        {"", "", 3},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.given.GetString());
        CStandInWizard wizard;
        wizard.fields.strTarget = "/home/user/plan.tvx";
        wizard.fields.strIconFile = row.given;
        // Not 0, so that a reset index can be told from one left alone.
        wizard.fields.nIconIndex = 3;
        CSelectLinkIcon icon(wizard);
        wizard.AddPage(&icon);
        wizard.SetWizardMode();
        // The icon page is the only page and therefore also the last, so Finish can be pressed
        // immediately.
        const INT_PTR result = RunModal(wizard, [&] { Press(wizard, ID_WIZFINISH); });
        EXPECT_EQ(result, ID_WIZFINISH);
        EXPECT_EQ(wizard.fields.strIconFile, row.want);
        EXPECT_EQ(wizard.fields.nIconIndex, row.nIndex);
    }
    // The search must not have moved the process to another folder on its way.
    EXPECT_EQ(std::filesystem::current_path(), cwd);
}

} // namespace

} // namespace link_wizard_pages_test
