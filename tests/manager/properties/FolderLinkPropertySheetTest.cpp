// The folder-link property sheet as a user works it: what it shows of a
// link's colour and icon, when OK is enabled, the folder browser, the
// colour and icon controls and what OK writes back, the hidden icon
// controls of a data-folder tab, and a link read, edited and written again
// and read back by an independent reader.
#include "manager/properties/FolderLinkPropertySheet.h"

#include "folders/dialogs/IconFileComboBox.h"
#include "foundation/files/Shortcut.h"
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

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QTimer>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

// This file's own names, apart from those of the files built with it.
namespace folder_link_property_sheet_test
{

namespace fs = std::filesystem;

bool Enabled(CWnd& wnd, int nID)
{
    PumpPending();
    CWnd* p = wnd.GetDlgItem(nID);
    return p != nullptr && p->IsWindowEnabled();
}

bool Visible(CWnd& wnd, int nID)
{
    CWnd* p = wnd.GetDlgItem(nID);
    return p != nullptr && p->IsWindowVisible();
}

class FolderLinkPropertySheetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureQtApp();
        RegisterProgramResources();
        RegisterProgramDialogs();
    }

    // Opens the sheet; the action works its page and closes it.
    static INT_PTR Run(CFolderLinkPropertySheet& sheet, const std::function<void(CFolderLinkProperty&)>& action)
    {
        return RunModal(sheet, [&] {
            PumpPending();
            action(sheet.GetLinkPage());
        });
    }

    CScratchFolder m_scratch;
};

// The colour text read with base 0, and the icon shown when the link has
// one; a link without an icon is offered the system-style library's icon 3
// with no icon selected.
TEST_F(FolderLinkPropertySheetTest, OpensWithTheLinksColourAndIcon)
{
    struct Row
    {
        const char* color;
        bool bChecked;
        COLORREF clr;
        bool bIcon;
    };
    const Row rows[] = {
        {"0x00563412", true, 0x00563412, true},
        {"", false, 0xC0C0C0, false},
        // Decimal and octal texts read as the C library reads them.
        {"255", true, 255, false},
        {"010", true, 8, true},
        {"0x1FFFFFFFF", true, 0xFFFFFFFF, false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.color);
        CFolderLinkPropertySheet sheet;
        sheet.m_link.m_strName = "Docs";
        sheet.m_link.m_strTarget = m_scratch.Path();
        sheet.m_link.m_strColor = row.color;
        if (row.bIcon)
        {
            sheet.m_link.m_strIconFile = GetKnownIconFile(0);
            sheet.m_link.m_nIconIndex = 1;
        }
        Run(sheet, [&](CFolderLinkProperty& page) {
            EXPECT_EQ(U(ItemText(page, IDC_FOLDER_LINK_NAME)), "Docs");
            EXPECT_EQ(ItemText(page, IDC_FOLDER_LINK_TARGET), m_scratch.Path());
            EXPECT_EQ(page.IsDlgButtonChecked(IDC_FOLDER_LINK_COLOR_CHECK), row.bChecked ? BST_CHECKED : BST_UNCHECKED);
            EXPECT_EQ(page.GetColorButton().GetColor(), row.clr);
            EXPECT_EQ(page.GetColorButton().IsColorShown(), row.bChecked);
            EXPECT_EQ(page.GetShownIcon() != nullptr, row.bIcon);
            EXPECT_EQ(page.IsDlgButtonChecked(row.bIcon ? IDC_FOLDER_LINK_SET : IDC_FOLDER_LINK_NONE), BST_CHECKED);
            sheet.EndDialog(IDCANCEL);
        });
        if (!row.bIcon)
        {
            EXPECT_EQ(U(sheet.m_link.m_strIconFile), "Shell32.dll");
            EXPECT_EQ(sheet.m_link.m_nIconIndex, 3);
        }
    }
}

// OK needs a name, and a folder only when the link had one: the tab of a
// data-folder file may have none.
TEST_F(FolderLinkPropertySheetTest, OkFollowsTheNameAndTheTarget)
{
    struct Row
    {
        const char* target; // when the sheet opens
        const char* name;   // typed
        const char* typed;  // typed into the target
        bool bOK;
    };
    const Row rows[] = {
        {"/tmp", "Docs", "/tmp", true}, {"/tmp", "", "/tmp", false}, {"/tmp", "Docs", "", false},
        {"", "Docs", "", true},         {"", "", "", false},         {"", "Docs", "/tmp", true},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(std::string(row.target) + "|" + row.name + "|" + row.typed);
        CFolderLinkPropertySheet sheet;
        sheet.m_link.m_strName = "Old";
        sheet.m_link.m_strTarget = row.target;
        bool bOK = false, bOpened = false;
        Run(sheet, [&](CFolderLinkProperty& page) {
            bOpened = Enabled(sheet, IDOK);
            TypeInto(page, IDC_FOLDER_LINK_NAME, row.name);
            TypeInto(page, IDC_FOLDER_LINK_TARGET, row.typed);
            bOK = Enabled(sheet, IDOK);
            sheet.EndDialog(IDCANCEL);
        });
        EXPECT_TRUE(bOpened);
        EXPECT_EQ(bOK, row.bOK);
    }
}

// The controls and what OK writes: the box and the colour button show and
// hide the swatch, a colour picked checks the box; the icon radio buttons
// show and empty the picture, and an empty picture is no icon.
TEST_F(FolderLinkPropertySheetTest, OkWritesTheColourTextAndTheIcon)
{
    struct Row
    {
        const char* name;
        const char* color; // when the sheet opens
        std::function<void(CFolderLinkProperty&)> act;
        const char* written;
        bool bIcon;
    };
    const Row rows[] = {
        {"picked colour", "",
         [](CFolderLinkProperty& page) { PickColor(page, IDC_FOLDER_LINK_COLOR, RGB(0x12, 0x34, 0x56)); }, "0x00563412",
         false},
        {"box unchecked", "0x00563412", [](CFolderLinkProperty& page) { ClickItem(page, IDC_FOLDER_LINK_COLOR_CHECK); },
         "", false},
        {"box checked", "", [](CFolderLinkProperty& page) { ClickItem(page, IDC_FOLDER_LINK_COLOR_CHECK); },
         "0x00C0C0C0", false},
        {"icon set", "0x00000000", [](CFolderLinkProperty& page) { ClickRadio(page, IDC_FOLDER_LINK_SET); },
         "0x00000000", true},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        CFolderLinkPropertySheet sheet;
        sheet.m_link.m_strName = "Docs";
        sheet.m_link.m_strTarget = m_scratch.Path();
        sheet.m_link.m_strColor = row.color;
        bool bChecked = false, bShown = false;
        const INT_PTR result = Run(sheet, [&](CFolderLinkProperty& page) {
            row.act(page);
            PumpUntil([&] { return page.GetColorButton().IsColorShown() == (row.written[0] != '\0'); }, 1000);
            bChecked = page.IsDlgButtonChecked(IDC_FOLDER_LINK_COLOR_CHECK) == BST_CHECKED;
            bShown = page.GetColorButton().IsColorShown();
            ClickItem(sheet, IDOK);
        });
        EXPECT_EQ(result, IDOK);
        EXPECT_EQ(bChecked, row.written[0] != '\0');
        EXPECT_EQ(bShown, bChecked);
        EXPECT_EQ(U(sheet.m_link.m_strColor), row.written);
        EXPECT_EQ(sheet.m_link.m_strIconFile, row.bIcon ? GetKnownIconFile(1) : CString());
        EXPECT_EQ(sheet.m_link.m_nIconIndex, row.bIcon ? 3 : 0);
    }
}

// A data-folder tab's sheet has no icon controls.
TEST_F(FolderLinkPropertySheetTest, HiddenIconControlsAreNotShown)
{
    for (const bool bHide : {false, true})
    {
        SCOPED_TRACE(bHide);
        CFolderLinkPropertySheet sheet;
        sheet.m_link.m_strName = "Data";
        sheet.m_link.m_strColor = "0x000000FF";
        if (bHide)
            sheet.HideIconControls();
        Run(sheet, [&](CFolderLinkProperty& page) {
            for (int nID : {IDC_FOLDER_LINK_ICON_GROUP, IDC_FOLDER_LINK_NONE, IDC_FOLDER_LINK_SET, IDC_FOLDER_LINK_ICON,
                            IDC_FOLDER_LINK_CHANGE_ICON})
                EXPECT_EQ(Visible(page, nID), !bHide) << nID;
            EXPECT_TRUE(Visible(page, IDC_FOLDER_LINK_COLOR_CHECK));
            if (bHide)
                SaveDialogScreenshot(sheet,
                                     QStringLiteral(TIVANE_BINARY_DIR "/folder-link-shots/sheet-569-data-folder.png"));
            ClickItem(sheet, IDOK);
        });
        EXPECT_EQ(U(sheet.m_link.m_strColor), "0x000000FF");
        EXPECT_TRUE(sheet.m_link.m_strIconFile.IsEmpty());
    }
}

// A link read from its shortcut, its folder browsed for and its icon
// changed in the icon dialog, written back and read by lnkinfo.
TEST_F(FolderLinkPropertySheetTest, AnEditedLinkIsWrittenBack)
{
    ASSERT_TRUE(ToolWorks("lnkinfo -V", "liblnk-utils"));
    fs::create_directories(m_scratch.Root() / "old");
    fs::create_directories(m_scratch.Root() / "資料" / "2027");
    const fs::path file = m_scratch.Root() / "Docs.lnk";
    FolderLinkFields made;
    made.m_strName = "Docs";
    made.m_strTarget = m_scratch.Path("old");
    made.m_strColor = "0x00FF0000";
    ASSERT_TRUE(CreateShortcut(CString(file.c_str()), FolderLinkToShortcut(made)));

    ShortcutInfo info;
    ASSERT_TRUE(ReadShortcut(CString(file.c_str()), info));
    CFolderLinkPropertySheet sheet;
    sheet.m_link = FolderLinkFromShortcut(info);
    std::string opened;
    QDir().mkpath(QStringLiteral(TIVANE_BINARY_DIR "/folder-link-shots"));
    const INT_PTR result = Run(sheet, [&](CFolderLinkProperty& page) {
        TypeInto(page, IDC_FOLDER_LINK_NAME, "資料");
        TypeInto(page, IDC_FOLDER_LINK_TARGET, (m_scratch.Root() / "資料").c_str());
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
        ClickItem(page, IDC_FOLDER_LINK_BROWSE);
        PumpPending();
        WhenDialogShown(&sheet, [](CDialog& dlg) {
            ChooseItem(dlg, IDC_SELECT_ICON_FILE, 0);
            if (auto* pList = dynamic_cast<CListBox*>(dlg.GetDlgItem(IDC_SELECT_ICON_LIST)))
                pList->SetCurSel(4);
            ClickItem(dlg, IDOK);
        });
        ClickItem(page, IDC_FOLDER_LINK_CHANGE_ICON);
        PumpPending();
        EXPECT_NE(page.GetShownIcon(), nullptr);
        ClickRadio(page, IDC_FOLDER_LINK_SET);
        PumpPending();
        SaveDialogScreenshot(sheet, QStringLiteral(TIVANE_BINARY_DIR "/folder-link-shots/sheet-569-folder-link.png"));
        ClickItem(sheet, IDOK);
    });
    ASSERT_EQ(result, IDOK);
    EXPECT_EQ(opened, (m_scratch.Root() / "資料").string());
    EXPECT_EQ(U(sheet.m_link.m_strName), "資料");
    EXPECT_EQ(U(sheet.m_link.m_strTarget), (m_scratch.Root() / "資料" / "2027").string());
    EXPECT_EQ(sheet.m_link.m_strIconFile, GetKnownIconFile(0));
    EXPECT_EQ(sheet.m_link.m_nIconIndex, 4);
    EXPECT_EQ(U(sheet.m_link.m_strColor), "0x00FF0000");

    ASSERT_TRUE(CreateShortcut(CString(file.c_str()), FolderLinkToShortcut(sheet.m_link)));
    std::string text;
    ASSERT_TRUE(RunCommand("lnkinfo " + Quoted(file.string()) + " 2>&1", text)) << text;
    EXPECT_NE(text.find("Description\t\t\t: 資料"), std::string::npos) << text;
    EXPECT_NE(text.find((m_scratch.Root() / "資料" / "2027").string()), std::string::npos) << text;
    EXPECT_NE(text.find("Command line arguments\t\t: 0x00FF0000"), std::string::npos) << text;
    EXPECT_NE(text.find("Icon location\t\t\t: " + U(GetKnownIconFile(0))), std::string::npos) << text;
}

} // namespace folder_link_property_sheet_test
