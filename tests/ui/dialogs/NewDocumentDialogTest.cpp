// The template menu over menu files of its own in "Templates", worked by
// clicks on its real buttons: what each kind of item ends with and hands
// back, the messages that keep it open, linked files and sub-menus walked in
// and out again with the caption and file restored, the default button on
// opening and after Back, and a lone first item chosen at once.
#include "ui/dialogs/NewDocumentDialog.h"

#include "foundation/files/Paths.h"
#include "framework/core/CodePage.h"
#include "framework/win/Button.h"
#include "resources/Program/ProgramDialogs.h"
#include "resources/Program/ProgramResources.h"
#include "resources/Program/WizardDialogs.h"
#include "resources/ProgramStrings/ProgramStrings.h"
#include "tests/support/Japanese.h"
#include "tests/support/MessageCapture.h"
#include "tests/support/ModalDialog.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace new_document_dialog_test
{

namespace fs = std::filesystem;

namespace
{

// Menu files in a folder of their own under "Templates", gone afterwards.
class CMenuFiles
{
public:
    // Gives each object a folder of its own, so tests running side by side do not overwrite each
    // other's menu files.
    CMenuFiles()
    {
        static std::atomic<int> n{0};
        // The process id separates parallel runs and the counter separates objects within one run,
        // as in menu-test-4321-0.
        m_name = "menu-test-" + std::to_string(getpid()) + "-" + std::to_string(n++);
        m_folder = fs::path(GetWizardTemplatesFolder().GetString()) / m_name;
        // Also creates the "Templates" folder itself if it does not exist yet.
        fs::create_directories(m_folder);
    }
    ~CMenuFiles()
    {
        // With an error code remove_all reports a failure instead of throwing, which must not
        // happen in a destructor.
        std::error_code ec;
        fs::remove_all(m_folder, ec);
    }
    // A copy would share the folder, and whichever was destroyed first would delete it under the
    // other.
    CMenuFiles(const CMenuFiles&) = delete;
    CMenuFiles& operator=(const CMenuFiles&) = delete;

    // The name as a menu file writes it: relative to "Templates".
    std::string Rel(const std::string& file) const { return m_name + "/" + file; }
    // Only builds the full path; the file need not exist, which the tests for missing files use.
    fs::path Path(const std::string& file) const { return m_folder / file; }
    // A file in code page 932 from UTF-8.
    std::string Write(const std::string& file, const std::string& utf8) const
    {
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete before a dialog opens it. Writing the same name again replaces the contents, as
        // the loops below do.
        std::ofstream(Path(file), std::ios::binary) << Utf8ToCp932(utf8).Str();
        return Path(file).string();
    }

private:
    // The folder's bare name, kept apart from the full path because menu files refer to templates
    // relative to "Templates".
    std::string m_name;
    fs::path m_folder;
};

class NewDocumentDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureQtApp();
        RegisterProgramResources();
        RegisterProgramDialogs();
    }

    // The control id of an item's button, counted from 0: Item1 of a menu is Button(0).
    static int Button(int i) { return static_cast<int>(CNewDocumentDialog::kItemButtonBase) + i; }
    static std::string Caption(CWnd& dlg)
    {
        CString str;
        dlg.GetWindowText(str);
        return U(str);
    }
    // The reverse of Button: the default button's id is in the low word of GetDefID, and taking
    // off the base gives the item's index.
    static int DefaultItem(CDialog& dlg)
    {
        return static_cast<int>(LOWORD(dlg.GetDefID())) - static_cast<int>(CNewDocumentDialog::kItemButtonBase);
    }
    static bool BackEnabled(CWnd& dlg) { return dlg.GetDlgItem(IDC_NEW_WIZARD_BACK)->IsWindowEnabled() != FALSE; }
    // An index past the end gives an empty string, so a message that did not come fails the
    // comparison instead of reading out of bounds.
    std::string Message(size_t i) const { return i < messages.size() ? Cp932ToUtf8(messages[i]) : ""; }
    static std::string ProgramText(UINT nID) { return U(LoadProgramString(nID)); }

    // Each test has its own fixture, and with it a fresh folder and an empty list of messages.
    CMenuFiles files;
    CMessageCapture messages;
};

} // namespace

// Chooses the first item of a two-item menu and checks the code the dialog ends with and the texts
// it hands back.
TEST_F(NewDocumentDialogTest, EachKindOfItemEndsWithItsCodeAndHandsBackItsTexts)
{
    // The template has to exist, since an item naming a missing one gives a message and leaves the
    // menu open.
    std::ofstream(files.Path("plan.tvx")) << "a template";
    const struct
    {
        // The word after New= counts in any case and only up to a comma: create,何でも still ends
        // with the code for create.
        const char* item; // the item section's keys
        INT_PTR code;
        const char* toolBox;
    } cases[] = {
        {"Template=" /* plan.tvx */ "\nToolBox=連関図(R)\nPartsPalette=矢印", IDOK, "連関図(R)"},
        {"New=Story\nToolBox=標準", 6, "標準"},
        {"New=create,何でも\nToolBox=親和図", 32998, "親和図"},
        {"New=GANTTCHART\nToolBox=工程", 33514, "工程"},
    };
    for (const auto& c : cases)
    {
        std::string item = c.item;
        // The folder's name is known only at run time, so the path is inserted at the first line
        // break, just after "Template=". The added ",二語目" must not show up in the path handed
        // back.
        if (c.code == IDOK)
            item.replace(item.find('\n'), 0, files.Rel("plan.tvx") + ",二語目");
        // Two items, so that the first is not chosen as the menu opens.
        const std::string path =
            files.Write("menu.dat", "[Menu]\nItem1=選択\nItem2=他\n[選択]\n" + item + "\n[他]\nNew=Story\n");
        CNewDocumentDialog dlg(path.c_str());
        EXPECT_EQ(RunModal(dlg, [&] { ClickItem(dlg, Button(0)); }), c.code) << c.item;
        EXPECT_EQ(U(dlg.GetToolBox()), c.toolBox);
        if (c.code == IDOK)
        {
            EXPECT_EQ(U(dlg.GetTemplatePath()), files.Path("plan.tvx").string());
            EXPECT_EQ(U(dlg.GetPartsPalette()), "矢印");
        }
        else
            EXPECT_TRUE(dlg.GetTemplatePath().IsEmpty());
    }
    // Checked after all cases: an item that works ends the dialog without a word.
    EXPECT_TRUE(messages.empty());
}

// Clicks three items that lead nowhere and checks that the same menu remains, each with its own
// message.
TEST_F(NewDocumentDialogTest, WhatCannotBeDoneIsToldAndTheMenuStays)
{
    // Item1 names a missing template, Item2 an unknown kind and Item3 a missing menu file. Item4
    // makes the count four but is not clicked.
    const std::string path = files.Write("menu.dat", "[Menu]\nName=最初\nItem1=無いテンプレ\nItem2=形式違い\n"
                                                     "Item3=無いファイル\nItem4=戻る先\n"
                                                     "[無いテンプレ]\nTemplate=gone.tvx\n"
                                                     "[形式違い]\nNew=Mindmap\n"
                                                     "[無いファイル]\nFile=gone.dat\n"
                                                     "[戻る先]\nNew=Story\n");
    CNewDocumentDialog dlg(path.c_str());
    std::vector<int> counts;
    EXPECT_EQ(RunModal(dlg,
                       [&] {
                           for (int i = 0; i < 3; ++i)
                           {
                               ClickItem(dlg, Button(i));
                               // Taken after every click: a menu that had been replaced or emptied
                               // would no longer count 4.
                               counts.push_back(dlg.GetItemCount());
                           }
                           EXPECT_EQ(Caption(dlg), "最初");
                           // The failed link must not count as a step into another menu, so there
                           // is nothing to go back to.
                           EXPECT_FALSE(BackEnabled(dlg));
                           dlg.EndDialog(IDCANCEL);
                       }),
              IDCANCEL);
    EXPECT_EQ(counts, (std::vector<int>{4, 4, 4}));
    ASSERT_EQ(messages.size(), 3u);
    // Messages are kept in the order they came, so index i belongs to the click on item i.
    EXPECT_EQ(Message(0), ProgramText(40340));
    EXPECT_EQ(Message(1), ProgramText(40341));
    EXPECT_EQ(Message(2), ProgramText(40342));
}

// Walks from the first file into a linked one, into a sub-menu there, and back out one level for
// each Back.
TEST_F(NewDocumentDialogTest, LinkedFilesAndSubMenusAreWalkedInAndOut)
{
    const std::string linked =
        files.Write("linked.dat", "[Menu]\nName=連結先\nItem1=L1\nItem2=L2\n[L1]\nItem1=深い\nItem2=深い2\n"
                                  "[深い]\nNew=Create\n[深い2]\nNew=Story\n[L2]\nNew=Story\n");
    // The linked file by its path, taken as it stands; a sub-menu without a
    // name keeps the caption.
    const std::string path =
        files.Write("menu.dat", "[Menu]\nName=最初\nItem1=連結\nItem2=下位\n"
                                "[連結]\nFile= " +
                                    linked + " \n[下位]\nItem1=a\nItem2=b\n[a]\nNew=Story\n[b]\nNew=Story\n");
    CNewDocumentDialog dlg(path.c_str());
    EXPECT_EQ(RunModal(dlg,
                       [&] {
                           ClickItem(dlg, Button(0));
                           EXPECT_EQ(Caption(dlg), "連結先");
                           // The menu file has a blank on either side of this path; the path
                           // handed back has neither.
                           EXPECT_EQ(U(dlg.GetMenuFile()), linked);
                           EXPECT_TRUE(BackEnabled(dlg));
                           // A sub-menu of the linked file, then out twice.
                           ClickItem(dlg, Button(0));
                           EXPECT_EQ(dlg.GetItemCount(), 2);
                           // The sub-menu L1 has no name of its own, so the linked file's caption
                           // stays.
                           EXPECT_EQ(Caption(dlg), "連結先");
                           ClickItem(dlg, IDC_NEW_WIZARD_BACK);
                           // The first Back leaves only the sub-menu; the linked file is still the
                           // current one.
                           EXPECT_EQ(U(dlg.GetMenuFile()), linked);
                           ClickItem(dlg, IDC_NEW_WIZARD_BACK);
                           EXPECT_EQ(Caption(dlg), "最初");
                           // The second Back returns to the first file, and caption, file name,
                           // item count and Back button all have to follow.
                           EXPECT_EQ(U(dlg.GetMenuFile()), path);
                           EXPECT_FALSE(BackEnabled(dlg));
                           EXPECT_EQ(dlg.GetItemCount(), 2);
                           // A Back at the first menu does nothing.
                           dlg.OnBack();
                           EXPECT_EQ(dlg.GetItemCount(), 2);
                           // 下位 is a sub-menu of the same file without a name, so the caption must
                           // not change.
                           ClickItem(dlg, Button(1));
                           EXPECT_EQ(Caption(dlg), "最初");
                           // Item b is New=Story, which ends the dialog with code 6.
                           ClickItem(dlg, Button(1));
                       }),
              6);
    EXPECT_TRUE(messages.empty());
}

// Goes into the sub-menu of the second item and out again, comparing the default button before and
// after.
TEST_F(NewDocumentDialogTest, TheFirstButtonIsDefaultUntilABackLetsTheSectionsDefaultChoose)
{
    const struct
    {
        // Either ItemN, in any case, or the item's own text: 丙 is the third item, index 2. A
        // number outside the menu, an unknown text or an empty value falls back to the first.
        const char* def;
        int afterBack;
    } cases[] = {{"Item3", 2}, {"item2", 1}, {"丙", 2}, {"Item9", 0}, {"Item0", 0}, {"無い", 0}, {"", 0}};
    for (const auto& c : cases)
    {
        const std::string path =
            files.Write("focus.dat", std::string("[Menu]\nItem1=甲\nItem2=乙\nItem3=丙\nDefault=") + c.def +
                                         "\n[乙]\nItem1=x\nItem2=y\n[x]\nNew=Story\n[y]\nNew=Story\n");
        CNewDocumentDialog dlg(path.c_str());
        // Neither value is a valid index, so a step that did not run cannot pass as item 0.
        int nOnOpen = -1;
        int nAfterBack = -1;
        RunModal(dlg, [&] {
            // Still the first item, even where the section asks for another; its Default takes
            // effect after a Back.
            nOnOpen = DefaultItem(dlg);
            ClickItem(dlg, Button(1));
            ClickItem(dlg, IDC_NEW_WIZARD_BACK);
            nAfterBack = DefaultItem(dlg);
            dlg.EndDialog(IDCANCEL);
        });
        EXPECT_EQ(nOnOpen, 0) << c.def;
        EXPECT_EQ(nAfterBack, c.afterBack) << c.def;
    }
}

// Covers the two smallest menus: one item, taken without a click, and none at all.
TEST_F(NewDocumentDialogTest, ALoneFirstItemIsChosenAsTheMenuOpens)
{
    const std::string single = files.Write("one.dat", "[Menu]\nItem1=唯一\n[唯一]\nNew=GanttChart\nToolBox=工程\n");
    CNewDocumentDialog dlg(single.c_str());
    // The lambda does nothing, so the code can only come from the dialog choosing the item by
    // itself.
    EXPECT_EQ(RunModal(dlg, [] {}), 33514);
    EXPECT_EQ(U(dlg.GetToolBox()), "工程");

    // No file: an empty menu that only Cancel leaves.
    CNewDocumentDialog none(files.Path("none.dat").c_str());
    EXPECT_EQ(RunModal(none,
                       [&] {
                           // A missing file is not an error here: the dialog opens with no items
                           // and waits for Cancel.
                           EXPECT_EQ(none.GetItemCount(), 0);
                           ClickItem(none, IDCANCEL);
                       }),
              IDCANCEL);
}

// Opens the menu file from the program's own folder instead of one written by the test.
TEST_F(NewDocumentDialogTest, TheShippedMenuInAPicture)
{
    CNewDocumentDialog dlg(GetProgramFolderFile("Template.dat"));
    bool bSaved = false;
    int nItems = 0;
    RunModal(dlg, [&] {
        nItems = dlg.GetItemCount();
        bSaved = SaveDialogScreenshot(dlg, QStringLiteral(TIVANE_BINARY_DIR "/dialog-template-menu.png"));
        dlg.EndDialog(IDCANCEL);
    });
    // More than one item is needed for the picture, as a lone one would be chosen at once and
    // close the menu.
    EXPECT_GT(nItems, 1);
    EXPECT_TRUE(bSaved);
}

} // namespace new_document_dialog_test
