// A document shortcut's property sheet: the shortcut's page beside the
// general page, the icon it shows (the default one, the shortcut's own, or
// none for an icon the file does not hold), and each edit of the page
// reaching the shortcut file when the caller saves it after OK, read back by
// lnkinfo with the description and arguments kept.
#include "manager/properties/FolderPropertySheet.h"

#include "folders/dialogs/IconFileComboBox.h"
#include "foundation/files/FileTypes.h"
#include "foundation/files/Shortcut.h"
#include "foundation/image/ExtractIcon.h"
#include "framework/win/ListBox.h"
#include "manager/properties/ShortcutProperty.h"
#include "resources/Program/FolderPropertyDialogs.h"
#include "resources/Program/IconDialogs.h"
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

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>

// This file's own names, apart from those of the files built with it.
namespace shortcut_property_test
{

namespace fs = std::filesystem;

// Types the name into the next file dialog, opened over the page, and
// accepts it; the folder it opened in is kept.
void AcceptNextFileDialog(const QString& name, QString& openedIn)
{
    ::AcceptNextFileDialog([name, &openedIn](QFileDialog& dialog) {
        PumpPending();
        openedIn = dialog.directory().absolutePath();
        TypeFileDialogName(dialog, name);
    });
}

class ShortcutPropertyTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureQtApp();
        RegisterProgramResources();
        RegisterProgramDialogs();
        fs::create_directories(m_scratch.Root() / "docs");
        fs::create_directories(m_scratch.Root() / "links");
        for (const char* name : {"docs/plan.tvx", "docs/review.tvx"})
            std::ofstream(m_scratch.Root() / name) << "x";
        m_hDefaultIcon = ProgramResources().LoadIcon(MAKEINTRESOURCE(IDI_DOCUMENT_FILE));
    }

    static std::string Text(const CWnd& page, int nID) { return U(ItemText(page, nID)); }

    // Opens the sheet on its shortcut page (reached by Ctrl+Tab, as the
    // keyboard does); the action works the page and closes the sheet.
    static INT_PTR Run(CFolderPropertySheet& sheet, const std::function<void(CShortcutProperty&)>& action)
    {
        return RunModal(sheet, [&] {
            PumpPending();
            SendKey(ItemWidget(sheet.GetGeneralPage(), IDC_FOLDER_PROPERTY_READONLY), Qt::Key_Tab, Qt::ControlModifier);
            PumpPending();
            EXPECT_EQ(sheet.GetActivePage(), sheet.GetShortcutPage());
            action(*sheet.GetShortcutPage());
        });
    }

    CScratchFolder m_scratch;
    HICON m_hDefaultIcon = nullptr;
};

// The record as the file list fills it: the shortcut's title, the target's
// folder, the target; the general page shows the target under the
// shortcut's name; the default icon stands in where the record has no icon.
TEST_F(ShortcutPropertyTest, TheShortcutPageShowsTheRecordBesideTheGeneralPage)
{
    ShortcutInfo info;
    info.m_strTargetPath = m_scratch.Path("docs/plan.tvx");
    ShortcutPageData data = ShortcutPageDataOf(m_scratch.Path("links/") + J("週報.lnk"), info, J("Tivane"));
    CFolderPropertySheet sheet(data, m_hDefaultIcon);
    ASSERT_EQ(sheet.GetPageCount(), 2);
    std::string generalName, generalType;
    const INT_PTR result = Run(sheet, [&](CShortcutProperty& page) {
        generalName = Text(sheet.GetGeneralPage(), IDC_FOLDER_PROPERTY_NAME);
        generalType = Text(sheet.GetGeneralPage(), IDC_FOLDER_PROPERTY_TYPE);
        EXPECT_EQ(Text(page, IDC_SHORTCUT_NAME), "週報");
        EXPECT_EQ(Text(page, IDC_SHORTCUT_TYPE), "Tivane");
        EXPECT_EQ(Text(page, IDC_SHORTCUT_LOCATION), (m_scratch.Root() / "docs").string());
        EXPECT_EQ(Text(page, IDC_SHORTCUT_TARGET), (m_scratch.Root() / "docs/plan.tvx").string());
        EXPECT_EQ(GetIconImage(page.GetShownIcon()), GetIconImage(m_hDefaultIcon));
        QDir().mkpath(QStringLiteral(TIVANE_BINARY_DIR "/folder-property-shots"));
        SaveDialogScreenshot(sheet,
                             QStringLiteral(TIVANE_BINARY_DIR "/folder-property-shots/shortcut-property-560.png"));
        ClickItem(sheet, IDCANCEL);
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(generalName, "週報");
    EXPECT_EQ(generalType, "Tivane");
}

// The picture: the large icon of the record's icon file and index; none
// when the file holds no such icon (the default icon would pass for it).
TEST_F(ShortcutPropertyTest, ThePictureShowsTheShortcutsOwnIconOrNoneWhereTheFileLacksIt)
{
    const CString strIcons = GetKnownIconFile(0);
    HICON hSecond = ExtractIcon(nullptr, strIcons, 1);
    ASSERT_NE(hSecond, nullptr);
    const QImage second = GetIconImage(hSecond);
    DestroyIcon(hSecond);
    const struct
    {
        int nIndex;
        bool bShown;
    } rows[] = {{1, true}, {100000, false}, {-1, false}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.nIndex);
        ShortcutPageData data;
        data.m_strName = "plan";
        data.m_strTargetPath = m_scratch.Path("docs/plan.tvx");
        data.m_strIconFile = strIcons;
        data.m_nIconIndex = row.nIndex;
        CFolderPropertySheet sheet(data, m_hDefaultIcon);
        Run(sheet, [&](CShortcutProperty& page) {
            if (row.bShown)
            {
                EXPECT_EQ(GetIconImage(page.GetShownIcon()), second);
            }
            else
            {
                EXPECT_EQ(page.GetShownIcon(), nullptr);
            }
            ClickItem(sheet, IDCANCEL);
        });
    }
}

// A shortcut with a description, an icon and arguments, edited on the page
// and saved as the file list saves it after OK: the edit reaches the file,
// and what the page does not edit stays.
TEST_F(ShortcutPropertyTest, EachEditReachesTheShortcutFileAndTheRestStays)
{
    const CString strIcons = GetKnownIconFile(0);
    const std::string plan = (m_scratch.Root() / "docs/plan.tvx").string();
    const std::string review = (m_scratch.Root() / "docs/review.tvx").string();
    struct Row
    {
        const char* what;
        std::function<void(CShortcutProperty&)> edit;
        std::string target;
        std::string iconLocation; // empty: none
        std::string iconIndex;
    };
    const Row rows[] = {
        {"the standard icon again", [](CShortcutProperty& page) { ClickItem(page, IDC_SHORTCUT_DEFAULT_ICON); }, plan,
         "", "0"},
        {"an icon chosen",
         [](CShortcutProperty& page) {
             WhenDialogShown(page.GetParent(), [](CDialog& dlg) {
                 static_cast<CListBox*>(dlg.GetDlgItem(IDC_SELECT_ICON_LIST))->SetCurSel(2);
                 ClickItem(dlg, IDOK);
             });
             ClickItem(page, IDC_SHORTCUT_CHANGE_ICON);
             PumpPending();
         },
         plan, strIcons.GetString(), "2"},
        {"a target typed", [&](CShortcutProperty& page) { TypeInto(page, IDC_SHORTCUT_TARGET, review.c_str()); },
         review, strIcons.GetString(), "1"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        const CString strLink = m_scratch.Path("links/plan.lnk");
        ShortcutInfo written;
        written.m_strDescription = J("週報の下書き");
        written.m_strTargetPath = plan.c_str();
        written.m_strIconFile = strIcons;
        written.m_nIconIndex = 1;
        written.m_strArguments = "/p \"x y\"";
        ASSERT_TRUE(CreateShortcut(strLink, written));

        ShortcutInfo info;
        ASSERT_TRUE(ReadShortcut(strLink, info));
        ShortcutPageData data = ShortcutPageDataOf(strLink, info, J("Tivane"));
        CFolderPropertySheet sheet(data, m_hDefaultIcon);
        const INT_PTR result = Run(sheet, [&](CShortcutProperty& page) {
            row.edit(page);
            SendKey(ItemWidget(page, IDC_SHORTCUT_TARGET), Qt::Key_Return);
        });
        ASSERT_EQ(result, IDOK);
        ApplyShortcutPageData(data, info);
        ASSERT_TRUE(CreateShortcut(strLink, info));

        std::map<std::string, std::string> fields = ReadWithLnkinfo(strLink.GetString());
        EXPECT_EQ(fields["Local path"], row.target);
        EXPECT_EQ(fields["Description"], "週報の下書き");
        EXPECT_EQ(fields["Command line arguments"], "/p \"x y\"");
        EXPECT_EQ(fields.count("Icon location") != 0 ? fields["Icon location"] : "", row.iconLocation);
        EXPECT_EQ(fields["Icon index"], row.iconIndex);
    }
}

// "リンク先を探す" opens the chooser in the target's folder; the document
// picked there becomes the target at once and is shown in the edit.
TEST_F(ShortcutPropertyTest, TheFoundTargetIsShownAndKept)
{
    ShortcutPageData data;
    data.m_strName = "plan";
    data.m_strTargetPath = m_scratch.Path("docs/plan.tvx");
    CFolderPropertySheet sheet(data, m_hDefaultIcon);
    QString openedIn;
    std::string shown;
    Run(sheet, [&](CShortcutProperty& page) {
        AcceptNextFileDialog(QStringLiteral("review.tvx"), openedIn);
        ClickItem(page, IDC_SHORTCUT_FIND_TARGET);
        PumpPending();
        shown = Text(page, IDC_SHORTCUT_TARGET);
        ClickItem(sheet, IDCANCEL);
    });
    EXPECT_EQ(openedIn.toStdString(), (m_scratch.Root() / "docs").string());
    EXPECT_EQ(shown, (m_scratch.Root() / "docs/review.tvx").string());
    EXPECT_EQ(data.m_strTargetPath, m_scratch.Path("docs/review.tvx"));
}

} // namespace shortcut_property_test
