// The page template editor driven through its real dialogs: the list of
// each file's templates, adding, renaming and deleting, the paper, header
// and footer and background edit dialogs with their name row, and what the
// files hold afterwards as Python's INI reader sees them.
#include "document/PageTemplates.h"
#include "framework/win/Button.h"
#include "framework/win/ComboBox.h"
#include "framework/win/Edit.h"
#include "framework/win/ListBox.h"
#include "framework/win/TabCtrl.h"
#include "resources/Program/CommandIds.h"
#include "resources/Program/ProgramDialogs.h"
#include "resources/Program/ProgramMenus.h"
#include "tests/support/Japanese.h"
#include "tests/support/KeyInput.h"
#include "tests/support/MessageCapture.h"
#include "tests/support/ModalDialog.h"
#include "tests/support/PopupMenus.h"
#include "tests/support/ProgramStrings.h"
#include "tests/support/RunCommand.h"
#include "tests/support/ScratchFolder.h"
#include "ui/controls/NumericEdit.h"
#include "ui/pages/BackgroundTemplateDialog.h"
#include "ui/pages/HeaderFooterTemplateDialog.h"
#include "ui/pages/PageTemplateDialog.h"
#include "ui/pages/PaperTemplateDialog.h"
#include "ui/properties/PatternDropList.h"

#include <QApplication>
#include <QFileDialog>
#include <QImage>
#include <QInputMethodEvent>
#include <QListWidget>
#include <QPointer>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace page_template_editor_test
{

namespace fs = std::filesystem;

namespace
{

// Runs fn on the Qt file dialog once it is up.
void WhenFileDialogShown(std::function<void(QFileDialog*)> fn)
{
    // The wait has to be set up before the step that opens the file dialog, because that step does
    // not return until the dialog has closed. The timer fires from the event loop the dialog
    // itself runs.
    auto* pTimer = new QTimer;
    pTimer->setInterval(5);
    // The count is shared through a pointer because the lambda is not mutable and so could not
    // change a plain int captured by value.
    auto ticks = std::make_shared<int>(0);
    QObject::connect(pTimer, &QTimer::timeout, [pTimer, fn, ticks]() {
        auto* pDialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        // Only ticks without a visible file dialog are counted, since the count stands last in the
        // condition. The wait gives up at the 400th such tick, which at 5 ms each is about two
        // seconds.
        if ((pDialog == nullptr || !pDialog->isVisible()) && ++*ticks < 400)
            return;
        // Stopped before fn runs, so that an event loop entered by fn cannot fire the timer again.
        // It is deleted later rather than at once because this lambda belongs to the timer's
        // connection and is still running.
        pTimer->stop();
        pTimer->deleteLater();
        // After a wait that found no file dialog fn is not called, so a test notices through the
        // values fn would have set.
        if (pDialog != nullptr)
            fn(pDialog);
    });
    pTimer->start();
}

CString ItemText(CDialog& dlg, int nID)
{
    CString text;
    dlg.GetDlgItemText(nID, text);
    return text;
}

CString ComboText(CWnd& dlg, int nID)
{
    // The cast is unchecked: the id has to be that of a combo box in this dialog.
    auto* pCombo = static_cast<CComboBox*>(dlg.GetDlgItem(nID));
    CString text;
    // With nothing selected the index is negative and the result stays an empty string.
    if (pCombo->GetCurSel() >= 0)
        pCombo->GetLBText(pCombo->GetCurSel(), text);
    return text;
}

// Picks a list entry as the user does.
void Choose(CWnd& dlg, int nID, int nIndex)
{
    auto* pCombo = static_cast<CComboBox*>(dlg.GetDlgItem(nID));
    pCombo->SetCurSel(nIndex);
    // SetCurSel changes the selection without telling the parent, so the notification is sent by
    // hand. It goes out even when the entry was already selected. SendMessage returns after the
    // handler has run, so whatever the choice opens has to be arranged for beforehand.
    dlg.SendMessage(WM_COMMAND, MAKEWPARAM(nID, CBN_SELCHANGE), reinterpret_cast<LPARAM>(pCombo->GetSafeHwnd()));
}

// Replaces an edit's text by typing (through the input method for
// characters that are not ASCII).
void Type(CWnd& dlg, int nID, const char* utf8)
{
    // The keys go to the Qt widget behind the control, so the edit's own key handling and change
    // notifications take part, which setting the text directly might pass by.
    QWidget* w = ItemWidget(dlg, nID);
    w->setFocus();
    // From 0 to -1 selects the whole text, and the Delete key then removes it. An empty string
    // therefore just clears the field, as the tests of the OK button need.
    static_cast<CEdit*>(dlg.GetDlgItem(nID))->SetSel(0, -1);
    SendKey(w, Qt::Key_Delete);
    const QString typed = QString::fromUtf8(utf8);
    // The two byte strings agree only for plain ASCII. A Japanese character has no Latin-1 form
    // and turns into a question mark, and even "é" is one byte in Latin-1 but two in UTF-8, so
    // both take the input method's way.
    if (typed.toLatin1() == QByteArray(utf8))
        QTest::keyClicks(w, typed);
    else
    {
        // A commit without any composing text before it puts the whole string in at once, as an
        // input method does when the user accepts a conversion.
        QInputMethodEvent commit;
        commit.setCommitString(typed);
        QCoreApplication::sendEvent(w, &commit);
    }
}

bool Enabled(CWnd& dlg, int nID)
{
    return dlg.GetDlgItem(nID)->IsWindowEnabled() != FALSE;
}

std::vector<std::string> ListedNames(CWnd& dlg)
{
    // The names come in the order the list shows them and in the program's own code page, so
    // Japanese names have to be compared with J() text.
    auto* pList = static_cast<CListBox*>(dlg.GetDlgItem(IDC_PAGE_TEMPLATE_LIST));
    std::vector<std::string> names;
    for (int i = 0; i < pList->GetCount(); ++i)
    {
        CString text;
        pList->GetText(i, text);
        names.push_back(text.GetString());
    }
    return names;
}

void SelectListed(CWnd& dlg, int nIndex)
{
    // The click lands on the middle of the entry. Item rectangles are in the coordinates of the
    // viewport, which is why the viewport and not the list gets the click. The entry has to exist,
    // since its rectangle is asked for without a check.
    auto* pList = qobject_cast<QListWidget*>(ItemWidget(dlg, IDC_PAGE_TEMPLATE_LIST));
    QTest::mouseClick(pList->viewport(), Qt::LeftButton, Qt::NoModifier,
                      pList->visualItemRect(pList->item(nIndex)).center());
}

// A form the paper dialog takes as it is: A4 portrait, 10 mm margins.
FormData PaperForm()
{
    // Lengths are in tenths of a millimetre, so 2100 is 210 mm and a margin of 100 is 10 mm. The
    // memset leaves whatever is not set here, such as the header and footer positions, at zero.
    FormData form;
    std::memset(&form, 0, sizeof form);
    std::strcpy(form.Name, "A4");
    form.Width = 2100;
    form.Height = 2970;
    form.Portrait = TRUE;
    form.Margin = {100, 100, 100, 100};
    return form;
}

// Points the template files at a scratch folder for each test, so that tests neither see each
// other's templates nor touch the user's. The message boxes are captured, which lets a test read
// their texts and choose the answer.
class PageTemplateEditorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureQtApp();
        RegisterProgramDialogs();
        RegisterProgramMenus();
        m_folder = fs::path(m_scratch.Path("data").GetString());
        // Needed before any template is written or a dialog opened, since the write and list
        // functions take no path and work on the files of the folder given here.
        InitPageTemplatePaths(m_folder.c_str());
    }
    // Called without a folder, so that the paths do not go on naming this test's scratch folder
    // once it is over.
    void TearDown() override { InitPageTemplatePaths(); }

    // The file as Python's INI reader sees it: "[section]" lines, each
    // followed by its "key=value" lines in file order; it refuses a file
    // that holds a section twice.
    std::string ReadBack(const char* pszFile)
    {
        // A missing file reads as an empty string, which keeps it from looking like a failure of
        // the reader.
        const fs::path path = m_folder / pszFile;
        if (!fs::exists(path))
            return "";
        // Interpolation is off so that a percent sign in a value is plain text, and optionxform is
        // replaced because the reader would otherwise turn the keys into lower case. The path goes
        // in as a quoted argument and arrives as sys.argv[1].
        return RunScript(m_folder, Python(), R"(import configparser, sys
c = configparser.ConfigParser(interpolation=None, strict=True)
c.optionxform = str
with open(sys.argv[1], encoding='cp932') as f:
    c.read_file(f)
for s in c.sections():
    print('[' + s + ']')
    for k, v in c[s].items():
        print(k + '=' + v)
)",
                         "'" + path.string() + "'");
    }

    // Turns text read from a control into UTF-8, so that it can be compared with the Japanese
    // literals of this file.
    static std::string Utf8(const char* cp932) { return Cp932ToUtf8(cp932); }

    // Adds a paper template through the editor's own dialog.
    void AddPaper(CDialog& list, const char* name)
    {
        // The steps for the edit dialog are handed over first, because the click on Add returns
        // only after that dialog has closed. If the name is refused the editor reports it after
        // OK, and the captured messages hold the text.
        WhenDialogShown(&list, [name](CDialog& edit) {
            Type(edit, IDC_TEMPLATE_NAME, name);
            ClickItem(edit, IDOK);
        });
        ClickItem(list, IDC_PAGE_TEMPLATE_ADD);
    }

    // Declared before the other members, so the folder exists before SetUp runs and is the last of
    // them to be destroyed.
    CScratchFolder m_scratch;
    ProgramStrings m_strings;
    CMessageCapture m_messages;
    fs::path m_folder;
};

// The values are collected while the dialogs are open, since their controls are gone afterwards,
// and compared once RunModal has returned.
TEST_F(PageTemplateEditorTest, ANewPaperTemplateStartsAsA4LandscapeWithTwentyMillimetres)
{
    CPageTemplateDialog list;
    struct Shown
    {
        CString kind, width, length, top, left, right, bottom, header, footer;
        // Each flag starts as the opposite of what is expected, so a dialog that did not come up
        // fails the test instead of passing it.
        bool landscape = false, okAtFirst = true, okWithName = false, okEmptied = true;
    } shown;
    std::vector<std::string> names;
    bool bEditEnabled = false;
    RunModal(list, [&] {
        // These steps run inside the click on Add further down, which is why they are set up
        // before it.
        WhenDialogShown(&list, [&](CDialog& edit) {
            shown.kind = ComboText(edit, IDC_PAPER_KIND);
            shown.width = ItemText(edit, IDC_PAPER_WIDTH);
            shown.length = ItemText(edit, IDC_PAPER_LENGTH);
            shown.top = ItemText(edit, IDC_MARGIN_TOP);
            shown.left = ItemText(edit, IDC_MARGIN_LEFT);
            shown.right = ItemText(edit, IDC_MARGIN_RIGHT);
            shown.bottom = ItemText(edit, IDC_MARGIN_BOTTOM);
            shown.header = ItemText(edit, IDC_HEADER_POS);
            shown.footer = ItemText(edit, IDC_FOOTER_POS);
            shown.landscape = edit.IsDlgButtonChecked(IDC_PAPER_LANDSCAPE) == BST_CHECKED;
            shown.okAtFirst = Enabled(edit, IDOK);
            // OK follows the name field in both directions: off while it is empty, on after one
            // character, off again when the text is deleted.
            Type(edit, IDC_TEMPLATE_NAME, "x");
            shown.okWithName = Enabled(edit, IDOK);
            Type(edit, IDC_TEMPLATE_NAME, "");
            shown.okEmptied = Enabled(edit, IDOK);
            Type(edit, IDC_TEMPLATE_NAME, "横長の用紙");
            SaveDialogScreenshot(edit, QStringLiteral(TIVANE_BINARY_DIR "/ui-pages-paper-template.png"));
            ClickItem(edit, IDOK);
        });
        ClickItem(list, IDC_PAGE_TEMPLATE_ADD);
        names = ListedNames(list);
        bEditEnabled = Enabled(list, IDC_PAGE_TEMPLATE_EDIT) && Enabled(list, IDC_PAGE_TEMPLATE_DELETE);
        SaveDialogScreenshot(list, QStringLiteral(TIVANE_BINARY_DIR "/ui-pages-page-templates.png"));
        ClickItem(list, IDOK);
    });
    // The kind names the sheet upright, 210 x 297, while the width and length fields show it as it
    // is turned: 297 wide and 210 long.
    EXPECT_EQ(shown.kind, "A4 210 x 297 mm");
    EXPECT_TRUE(shown.landscape);
    EXPECT_EQ(shown.width, "297");
    EXPECT_EQ(shown.length, "210");
    for (const CString* p : {&shown.top, &shown.left, &shown.right, &shown.bottom, &shown.header, &shown.footer})
        EXPECT_EQ(*p, "20");
    EXPECT_FALSE(shown.okAtFirst);
    EXPECT_TRUE(shown.okWithName);
    EXPECT_FALSE(shown.okEmptied);
    EXPECT_EQ(names, std::vector<std::string>{J("横長の用紙").GetString()});
    EXPECT_TRUE(bEditEnabled);
    // The file keeps tenths of a millimetre, so the 297 of the dialog is written as 2970 and a
    // margin of 20 as 200. The new template was landscape, hence Portrait=0.
    EXPECT_EQ(ReadBack("PageTemplate.dat"), "[横長の用紙]\n"
                                            "Size=A4\nWidth=2970\nLength=2100\nPortrait=0\n"
                                            "MarginLeft=200\nMarginTop=200\nMarginRight=200\nMarginBottom=200\n"
                                            "HedaerPos=200\nFooterPos=200\n"
                                            "HorzPartition=0\nVertPartition=0\nHorzLineWidth=0\nVertLineWidth=0\n"
                                            "RepeatContent=0\n");
}

TEST_F(PageTemplateEditorTest, EditingShowsTheTemplateAndKeepsTheKindsAndSizesInStep)
{
    FormData form;
    std::memset(&form, 0, sizeof form);
    std::strcpy(form.Name, "B5");
    form.Width = 1820;
    form.Height = 2570;
    form.Portrait = TRUE;
    // Four different margins, so that two swapped sides would show in the file. They are left,
    // top, right and bottom: 105 is shown as 10.5 and comes back as MarginLeft=105.
    form.Margin = {105, 110, 120, 130};
    form.HedaerPos = 50;
    form.FooterPos = 60;
    // The five numbers are the partitions, their line widths and the repeat flag. The test changes
    // none of them in the dialog, so they show whether editing and renaming carry them over.
    ASSERT_TRUE(WritePaperTemplate("Tall", form, 1, 2, 3, 4, 1));
    CPageTemplateDialog list;
    std::vector<std::vector<std::string>> seen;
    RunModal(list, [&] {
        WhenDialogShown(&list, [&](CDialog& edit) {
            // Takes down one row of kind, width, length, left margin and name. It is called after
            // each step, so the rows of the expected table follow the steps in order.
            auto look = [&] {
                seen.push_back({Utf8(ComboText(edit, IDC_PAPER_KIND)), ItemText(edit, IDC_PAPER_WIDTH).GetString(),
                                ItemText(edit, IDC_PAPER_LENGTH).GetString(),
                                ItemText(edit, IDC_MARGIN_LEFT).GetString(),
                                ItemText(edit, IDC_TEMPLATE_NAME).GetString()});
            };
            look();
            Type(edit, IDC_PAPER_WIDTH, "100"); // typed: the user's own size
            look();
            // A listed kind sets both sizes again: the typed width of 100 and the length of 257
            // give way to 297 and 420.
            Choose(edit, IDC_PAPER_KIND, 3); // A3
            look();
            ClickItem(edit, IDC_PAPER_LANDSCAPE); // the sizes turn, the margins stay
            look();
            // Choosing the kind it already has, now in landscape, has to keep the sheet turned.
            // Putting back 297 x 420 here would contradict the ticked landscape button.
            Choose(edit, IDC_PAPER_KIND, 3);
            look();
            Type(edit, IDC_TEMPLATE_NAME, "Wide");
            ClickItem(edit, IDOK);
        });
        // An entry has to be selected before the click on Edit, which works on the selected
        // template.
        SelectListed(list, 0);
        ClickItem(list, IDC_PAGE_TEMPLATE_EDIT);
        ClickItem(list, IDOK);
    });
    // Five rows for the five looks. In the second only the width and the kind differ from the
    // first, because a width of 100 no longer fits B5 and the kind turns to the user's own.
    const std::vector<std::vector<std::string>> expected = {
        {"B5 182 x 257 mm", "182", "257", "10.5", "Tall"}, {"ユーザ定義", "100", "257", "10.5", "Tall"},
        {"A3 297 x 420 mm", "297", "420", "10.5", "Tall"}, {"A3 297 x 420 mm", "420", "297", "10.5", "Tall"},
        {"A3 297 x 420 mm", "420", "297", "10.5", "Tall"},
    };
    EXPECT_EQ(seen, expected);
    // Renamed: the old section went, the new one holds the partitions it had.
    EXPECT_EQ(ReadBack("PageTemplate.dat"), "[Wide]\n"
                                            "Size=A3\nWidth=4200\nLength=2970\nPortrait=0\n"
                                            "MarginLeft=105\nMarginTop=110\nMarginRight=120\nMarginBottom=130\n"
                                            "HedaerPos=50\nFooterPos=60\n"
                                            "HorzPartition=1\nVertPartition=2\nHorzLineWidth=3\nVertLineWidth=4\n"
                                            "RepeatContent=1\n");
}

// Compares three views of the same write: the list in the dialog, the program's own reading of the
// file and Python's. A name that differs only in case counts as the same section, and the spelling
// already in the file stays.
TEST_F(PageTemplateEditorTest, TheListShowsWhatTheFileHoldsAfterEveryWrite)
{
    enum Action
    {
        Add,
        Rename
    };
    // In the rename rows it is the first existing name that gets renamed. Renaming "One" to "two"
    // next to "Two" leaves one section, still spelt "Two".
    struct Row
    {
        const char* name;
        std::vector<const char*> existing;
        Action action;
        const char* typed;
        std::vector<const char*> listed; // also the file's sections, in order
        bool message;
    } rows[] = {
        {"adding a name the file holds in another case", {"Plain"}, Add, "PLAIN", {"Plain"}, false},
        {"adding a name the file holds", {"Plain", "Other"}, Add, "Other", {"Plain", "Other"}, false},
        {"renaming", {"One"}, Rename, "Uno", {"Uno"}, false},
        {"renaming to another template's name", {"One", "Two"}, Rename, "two", {"Two"}, false},
        {"renaming in another case", {"One"}, Rename, "ONE", {"One"}, false},
        {"adding a name the file cannot hold", {"One"}, Add, "a]b", {"One"}, true},
        {"renaming to a name the file cannot hold", {"One"}, Rename, "x]", {"One"}, true},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // Every row starts without a file, and the messages are cleared too, so nothing is left
        // over from the row before.
        fs::remove(m_folder / "PageTemplate.dat");
        m_messages.clear();
        const FormData form = PaperForm();
        for (const char* pszName : row.existing)
            ASSERT_TRUE(WritePaperTemplate(pszName, form, 0, 0, 0, 0, 0));
        CPageTemplateDialog list;
        std::vector<std::string> listed;
        std::string selected;
        RunModal(list, [&] {
            if (row.action == Add)
                AddPaper(list, row.typed);
            else
            {
                // Entry 0 is the first name in the row, as the list keeps the order of the file.
                SelectListed(list, 0);
                WhenDialogShown(&list, [&](CDialog& edit) {
                    Type(edit, IDC_TEMPLATE_NAME, row.typed);
                    ClickItem(edit, IDOK);
                });
                ClickItem(list, IDC_PAGE_TEMPLATE_EDIT);
            }
            listed = ListedNames(list);
            auto* pList = static_cast<CListBox*>(list.GetDlgItem(IDC_PAGE_TEMPLATE_LIST));
            // Without a selection the string stays empty, which is what the rows with a refused
            // name expect.
            if (pList->GetCurSel() >= 0)
            {
                CString text;
                pList->GetText(pList->GetCurSel(), text);
                selected = text.GetString();
            }
            ClickItem(list, IDOK);
        });
        // Joined into one string with a semicolon after each name, so that the order and the
        // number of sections are compared along with the names.
        std::string sections;
        for (const CString& name : ListPaperTemplates())
            sections += std::string(name.GetString()) + ";";
        std::string expectedSections;
        for (const char* pszName : row.listed)
            expectedSections += std::string(pszName) + ";";
        EXPECT_EQ(listed, std::vector<std::string>(row.listed.begin(), row.listed.end()));
        EXPECT_EQ(sections, expectedSections);
        // Python's reader refuses a section held twice.
        EXPECT_EQ(ReadBack("PageTemplate.dat").find("Traceback"), std::string::npos);
        if (row.message)
        {
            // Stops here if no message came, since the next check reads the first one.
            ASSERT_EQ(m_messages.size(), 1u);
            EXPECT_EQ(m_messages[0], J((std::string("テンプレート [ ") + row.typed +
                                        " ] を保存できませんでした。\n名前に \"]\" "
                                        "は使用できません。名前とファイルの書き込み権限を確認してください。")
                                           .c_str())
                                         .GetString());
            // After a refused name no entry is selected, while a write that succeeded leaves one
            // selected.
            EXPECT_TRUE(selected.empty());
        }
        else
        {
            EXPECT_TRUE(m_messages.empty());
            EXPECT_FALSE(selected.empty());
        }
    }
}

TEST_F(PageTemplateEditorTest, AFileThatCannotBeWrittenIsToldAndListsWhatItHolds)
{
    FormData form;
    std::memset(&form, 0, sizeof form);
    // The zeroed form is enough, because this template is only listed and not opened in the edit
    // dialog.
    ASSERT_TRUE(WritePaperTemplate("Kept", form, 0, 0, 0, 0, 0));
    const fs::path file = m_folder / "PageTemplate.dat";
    // The file may still be read by everyone but not written, so listing it works while saving the
    // new template fails.
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    CPageTemplateDialog list;
    std::vector<std::string> listed;
    RunModal(list, [&] {
        AddPaper(list, "New");
        listed = ListedNames(list);
        ClickItem(list, IDOK);
    });
    // Given back before the checks, since a failing ASSERT leaves the test at once and would skip
    // it.
    fs::permissions(file, fs::perms::owner_all);
    EXPECT_EQ(listed, std::vector<std::string>{"Kept"});
    // One failed write gives one message, not one for each part of the template.
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_NE(m_messages[0].find("[ New ]"), std::string::npos);
}

TEST_F(PageTemplateEditorTest, DeletingAsksAndEmptiesTheListOfItsOnlyTemplate)
{
    FormData form;
    std::memset(&form, 0, sizeof form);
    ASSERT_TRUE(WritePaperTemplate("Plain", form, 0, 0, 0, 0, 0));
    // The template is written once for both passes, so the order matters: answering No has to
    // leave it in place for the pass that answers Yes.
    for (int answer : {IDNO, IDYES})
    {
        SCOPED_TRACE(answer);
        m_messages.clear();
        // What the captured message box returns to the dialog in place of a user's click.
        m_messages.answer = answer;
        CPageTemplateDialog list;
        std::vector<std::string> listed;
        bool bEdit = true, bDelete = true;
        RunModal(list, [&] {
            SelectListed(list, 0);
            ClickItem(list, IDC_PAGE_TEMPLATE_DELETE);
            listed = ListedNames(list);
            bEdit = Enabled(list, IDC_PAGE_TEMPLATE_EDIT);
            bDelete = Enabled(list, IDC_PAGE_TEMPLATE_DELETE);
            ClickItem(list, IDOK);
        });
        ASSERT_EQ(m_messages.size(), 1u);
        EXPECT_EQ(m_messages[0], J("[ Plain ] を削除してもよいですか？").GetString());
        // One flag carries both passes. After No the template is still listed and both buttons
        // stay on; after Yes the list and the file are empty and, with nothing left to select,
        // both buttons are off.
        const bool bDeleted = answer == IDYES;
        EXPECT_EQ(listed.empty(), bDeleted);
        EXPECT_EQ(ListPaperTemplates().empty(), bDeleted);
        EXPECT_EQ(bEdit, !bDeleted);
        EXPECT_EQ(bDelete, !bDeleted);
    }
}

TEST_F(PageTemplateEditorTest, EachTabListsItsOwnFile)
{
    FormData form;
    std::memset(&form, 0, sizeof form);
    ASSERT_TRUE(WritePaperTemplate("Paper", form, 0, 0, 0, 0, 0));
    PageInfoData block;
    std::memset(&block, 0, sizeof block);
    ASSERT_TRUE(WriteHeaderFooterTemplate("Heading", block, 0));
    // Two names out of alphabetical order, so that a list that sorted them would differ from the
    // file.
    ASSERT_TRUE(WriteBackgroundTemplate("Plain", form, ""));
    ASSERT_TRUE(WriteBackgroundTemplate("Other", form, ""));
    CPageTemplateDialog list;
    std::vector<std::string> tabs;
    std::vector<std::vector<std::string>> listed;
    std::vector<bool> editEnabled;
    RunModal(list, [&] {
        auto* pTabs = static_cast<CTabCtrl*>(list.GetDlgItem(IDC_PAGE_TEMPLATE_TABS));
        for (int i = 0; i < pTabs->GetItemCount(); ++i)
        {
            // GetItem copies the caption into this buffer, and cchTextMax tells it how much room
            // there is.
            char text[64] = {};
            TCITEM item{};
            item.mask = TCIF_TEXT;
            item.pszText = text;
            item.cchTextMax = sizeof text;
            pTabs->GetItem(i, &item);
            tabs.push_back(Utf8(text));
        }
        // The first row is taken before any tab is clicked, so it shows which file the dialog
        // opens with.
        listed.push_back(ListedNames(list));
        // With an entry selected before the first switch, the checks below also show that changing
        // tabs drops the selection and turns Edit off.
        SelectListed(list, 0);
        // Goes back to the first tab at the end, which makes "Paper" appear as the first and the
        // last of the four rows.
        for (int nTab : {1, 2, 0})
        {
            CRect rc;
            // The rectangle is in the tab control's own coordinates, so the click is sent to that
            // control's widget.
            pTabs->GetItemRect(nTab, &rc);
            QTest::mouseClick(pTabs->GetWidget(), Qt::LeftButton, Qt::NoModifier,
                              QPoint(rc.CenterPoint().x, rc.CenterPoint().y));
            listed.push_back(ListedNames(list));
            editEnabled.push_back(Enabled(list, IDC_PAGE_TEMPLATE_EDIT));
        }
        ClickItem(list, IDOK);
    });
    EXPECT_EQ(tabs, (std::vector<std::string>{"用紙サイズと余白", "ヘッダとフッタ", "背景"}));
    EXPECT_EQ(listed, (std::vector<std::vector<std::string>>{{"Paper"}, {"Heading"}, {"Plain", "Other"}, {"Paper"}}));
    EXPECT_EQ(editEnabled, (std::vector<bool>{false, false, false}));
}

// Page numbers count from 0 in the data and from 1 in the dialog and the file. A start page typed
// as 3 is stored as 2 and written as 3; a first page number typed as 7 is stored as 6 and written
// as 7.
TEST_F(PageTemplateEditorTest, AHeaderAndFooterTemplateTakesItsTextsKeywordsAndPages)
{
    PageInfoData block;
    std::memset(&block, 0, sizeof block);
    std::strcpy(block.Footer.Text, "old");
    // The footer gets a text and an end page that the test leaves alone, to show that OK returns
    // untouched values as they were.
    block.Footer.Separator = HeaderFooterData::HasEndPage;
    block.Footer.StartPage = 1;
    block.Footer.EndPage = 2;
    block.PageType = 2;
    int nFirstPage = 4;
    // The dialog works through these two pointers and OK writes the result back to them, so both
    // variables have to outlive it. The name travels separately, in m_strName.
    CHeaderFooterTemplateDialog dialog(&block, &nFirstPage);
    dialog.m_strName = "Report";
    int nLower = 0, nUpper = 0, nLongText = 0;
    bool bEndShown = true, bEndBoxShown = false;
    CString stepped;
    RunModal(dialog, [&] {
        auto* pStart = static_cast<CNumericEdit*>(dialog.GetDlgItem(IDC_HEADER_START_PAGE));
        pStart->GetRange(nLower, nUpper);
        bEndShown = dialog.GetDlgItem(IDC_FOOTER_END_PAGE)->IsWindowVisible() != FALSE;
        bEndBoxShown = dialog.GetDlgItem(IDC_FOOTER_HAS_END_PAGE)->IsWindowVisible() != FALSE;
        // Three characters more than the field takes: of the 130 typed, 127 remain.
        Type(dialog, IDC_HEADER_TEXT, std::string(130, 'x').c_str());
        nLongText = dialog.GetDlgItem(IDC_HEADER_TEXT)->GetWindowTextLength();
        // Replaces the long text and leaves the caret after the space, which is where the keyword
        // has to go to give "Page &p".
        Type(dialog, IDC_HEADER_TEXT, "Page ");
        // The keyword menu puts "&p" at the caret and lets the button go.
        ChooseWhenShown(ID_KEYWORD_PAGE);
        // The choice from the menu was set up just above, because the menu opens within this
        // click.
        ClickItem(dialog, IDC_HEADER_KEYWORD);
        ClickItem(dialog, IDC_HEADER_SEPARATOR);
        Type(dialog, IDC_HEADER_START_PAGE, "3");
        Choose(dialog, IDC_HEADER_POSITION, 2);
        Type(dialog, IDC_FIRST_PAGE_NUMBER, "7");
        ClickItem(dialog, IDC_HEADER_FIXED_POS);
        SaveDialogScreenshot(dialog, QStringLiteral(TIVANE_BINARY_DIR "/ui-pages-header-footer-template.png"));
        ClickItem(dialog, IDOK);
    });
    EXPECT_EQ(nLower, 1);
    EXPECT_EQ(nUpper, CHeaderFooterTemplateDialog::kMaxPage);
    EXPECT_FALSE(bEndShown);
    EXPECT_TRUE(bEndBoxShown);
    EXPECT_EQ(nLongText, 127);
    EXPECT_STREQ(block.Header.Text, "Page &p");
    EXPECT_EQ(block.Header.Position, 2);
    // The 3 typed as the start page, counted from 0.
    EXPECT_EQ(block.Header.StartPage, 2);
    EXPECT_EQ(block.Header.Separator, HeaderFooterData::SeparatorLine);
    EXPECT_STREQ(block.Footer.Text, "old");
    EXPECT_EQ(block.Footer.Separator, HeaderFooterData::HasEndPage);
    // Still the value set at the start, although the field for it was hidden while the dialog was
    // open.
    EXPECT_EQ(block.Footer.EndPage, 2);
    EXPECT_EQ(block.PageType, 2);
    EXPECT_EQ(block.FixedPos, 1);
    EXPECT_EQ(nFirstPage, 6);
    EXPECT_EQ(dialog.m_strName, "Report");

    // Through the editor the template is written as the file keeps it.
    ASSERT_TRUE(WriteHeaderFooterTemplate(dialog.m_strName, block, nFirstPage));
    const std::string file = ReadBack("HeaderFooterTemplate.dat");
    EXPECT_NE(file.find("[Report]\nHeader=Page &p\nHeaderPosition=2\nHeaderSeparator=1\n"), std::string::npos) << file;
    EXPECT_NE(file.find("HeaderStartPage=3\n"), std::string::npos) << file;
    // An end page is written only for a part that has the flag for it: the header has none, so its
    // key is absent, while the footer's stored 2 appears as 3.
    EXPECT_EQ(file.find("HeaderEndPage"), std::string::npos) << file;
    EXPECT_NE(file.find("FooterEndPage=3\nPageType=2\nInitPageNo=7\nFixedPos=1\n"), std::string::npos) << file;
}

// Adds files to choose from in the scratch folder: real pictures, and files whose content need not
// match their extension.
class BackgroundTemplateTest : public PageTemplateEditorTest
{
protected:
    fs::path Picture(const char* name, int width, int height)
    {
        // A single plain colour will do, because the tests look at whether the picture loads and
        // not at how it is drawn.
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(QColor(30, 120, 200));
        const fs::path path = m_folder / name;
        image.save(QString::fromStdString(path.string()), "PNG");
        return path;
    }
    fs::path Bytes(const char* name, const std::string& bytes)
    {
        const fs::path path = m_folder / name;
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before a dialog opens it. Binary mode keeps the bytes as given.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
};

TEST_F(BackgroundTemplateTest, ChoosingAPictureAndCancellingTheFileDialogGoesBackToNoBackground)
{
    FormData form;
    std::memset(&form, 0, sizeof form);
    CString path;
    CBackgroundTemplateDialog dialog(&form, &path);
    dialog.m_strName = "Plain";
    CString styleAfter;
    bool bTitleSeen = false, bSettingsEnabled = true;
    RunModal(dialog, [&] {
        // Set up first, because choosing style 3 opens the file dialog inside the Choose call
        // below.
        WhenFileDialogShown([&](QFileDialog* pFiles) {
            bTitleSeen = pFiles->windowTitle() == QStringLiteral("図版の挿入");
            static_cast<QDialog*>(pFiles)->reject();
        });
        Choose(dialog, IDC_BACKGROUND_STYLE, 3);
        // Read after Choose has returned. By then the file dialog was cancelled and the style has
        // already gone back to no background.
        styleAfter = ComboText(dialog, IDC_BACKGROUND_STYLE);
        bSettingsEnabled = Enabled(dialog, IDC_BACKGROUND_SETTINGS);
        ClickItem(dialog, IDOK);
    });
    EXPECT_TRUE(bTitleSeen);
    EXPECT_EQ(styleAfter, J("背景なし"));
    EXPECT_FALSE(bSettingsEnabled);
    EXPECT_EQ(form.Background, PageBackgroundNone);
}

// A failed load reports why and leaves the earlier picture, its path included, in place. A damaged
// file and an empty one give the same message, a missing one its own.
TEST_F(BackgroundTemplateTest, APictureTheDecodersRefuseKeepsThePreviousOne)
{
    const fs::path good = Picture("good.png", 40, 30);
    const fs::path garbage = Bytes("garbage.png", "this is no picture at all");
    const fs::path empty = Bytes("empty.png", "");
    FormData form;
    std::memset(&form, 0, sizeof form);
    CString path;
    CBackgroundTemplateDialog dialog(&form, &path);
    dialog.m_strName = "Photo";
    struct Step
    {
        fs::path file;
        const char* message; // null: loaded
    };
    // The good picture has to come first, since the steps after it check that a picture is kept.
    const std::vector<Step> steps = {
        {good, nullptr},
        {garbage, "指定されたファイルは、破損しているかサポートされていないバージョンのファイルです。"},
        {empty, "指定されたファイルは、破損しているかサポートされていないバージョンのファイルです。"},
        {m_folder / "missing.png", "指定されたファイルが見つかりませんでした。"},
    };
    std::vector<bool> loaded, kept;
    std::vector<std::string> messages;
    RunModal(dialog, [&] {
        // Choosing the picture style runs the file dialog at once.
        WhenFileDialogShown([&](QFileDialog* pFiles) {
            // accept() is protected in QFileDialog but public in QDialog. The cast makes it
            // callable, and being virtual it still runs the file dialog's own version, which takes
            // the selected file.
            pFiles->selectFile(QString::fromStdString(good.string()));
            static_cast<QDialog*>(pFiles)->accept();
        });
        Choose(dialog, IDC_BACKGROUND_STYLE, 3);
        for (const Step& step : steps)
        {
            // Cleared for each step, so that a message seen afterwards belongs to this file.
            m_messages.clear();
            if (fs::exists(step.file))
            {
                WhenFileDialogShown([&](QFileDialog* pFiles) {
                    pFiles->selectFile(QString::fromStdString(step.file.string()));
                    static_cast<QDialog*>(pFiles)->accept();
                });
                ClickItem(dialog, IDC_PICTURE_LOAD);
            }
            else // the file dialog takes no missing file; one may go between choosing and loading
                dialog.LoadPicture(step.file.c_str());
            loaded.push_back(m_messages.empty());
            kept.push_back(dialog.HasPicture());
            messages.push_back(m_messages.empty() ? "" : m_messages[0]);
        }
        Choose(dialog, IDC_PICTURE_LAYOUT, 2);
        SaveDialogScreenshot(dialog, QStringLiteral(TIVANE_BINARY_DIR "/ui-pages-background-template.png"));
        ClickItem(dialog, IDOK);
    });
    // Checked first because the loop below reads one message for each step.
    ASSERT_EQ(messages.size(), steps.size());
    for (size_t i = 0; i < steps.size(); ++i)
    {
        SCOPED_TRACE(steps[i].file.string());
        EXPECT_EQ(messages[i], steps[i].message != nullptr ? J(steps[i].message).GetString() : "");
        EXPECT_TRUE(kept[i]);
    }
    EXPECT_EQ(form.Background, PageBackgroundPicture);
    EXPECT_EQ(form.BackgroundProperty.Image.Layout, 2);
    // The form was zeroed, so this white was put there by the dialog and is not a value left from
    // the start.
    EXPECT_EQ(form.BackgroundProperty.Image.Color, 0xFFFFFFu);
    // The path of the picture that was taken, not of the refused ones.
    EXPECT_EQ(std::string(path.GetString()), good.string());
}

// Switches between the styles by their place in the list: 0 for none, 1 for a pattern, 2 for a
// gradient and 3 for a picture.
TEST_F(BackgroundTemplateTest, TheStylesShowTheirOwnControlsInOnePlace)
{
    FormData form;
    std::memset(&form, 0, sizeof form);
    form.Background = PageBackgroundGradient;
    // The leading 3 is the number of colours, which is why the box for a third colour is expected
    // to be ticked when the dialog opens.
    form.BackgroundProperty.Gradation = {3, 0x0000FF, 0x00FF00, 0xFF0000, 1, 0, 0};
    CString path;
    CBackgroundTemplateDialog dialog(&form, &path);
    dialog.m_strName = "Gradient";
    std::vector<std::vector<bool>> visible;
    CRect rcPattern, rcDirection, rcLayout;
    bool bThird = false;
    RunModal(dialog, [&] {
        // One control stands for each group: the pattern's foreground colour, the gradient's
        // direction and the picture's layout.
        auto look = [&] {
            visible.push_back({dialog.GetDlgItem(IDC_PATTERN_FORE)->IsWindowVisible() != FALSE,
                               dialog.GetDlgItem(IDC_BACKGROUND_GRADIENT_DIRECTION)->IsWindowVisible() != FALSE,
                               dialog.GetDlgItem(IDC_PICTURE_LAYOUT)->IsWindowVisible() != FALSE});
        };
        look();
        bThird = dialog.IsDlgButtonChecked(IDC_BACKGROUND_GRADIENT_HAS_COLOR3) == BST_CHECKED &&
                 dialog.IsDlgButtonChecked(IDC_BACKGROUND_GRADIENT_ACROSS) == BST_CHECKED;
        // A hidden control still has its rectangle, so the three can be compared although only the
        // gradient's is visible at this point.
        dialog.GetDlgItem(IDC_BACKGROUND_GRADIENT_DIRECTION)->GetWindowRect(&rcDirection);
        dialog.GetDlgItem(IDC_PICTURE_LAYOUT)->GetWindowRect(&rcLayout);
        dialog.GetDlgItem(IDC_BACKGROUND_PATTERN)->GetWindowRect(&rcPattern);
        Choose(dialog, IDC_BACKGROUND_STYLE, 1);
        look();
        Choose(dialog, IDC_BACKGROUND_STYLE, 0);
        look();
        // Back to the gradient after two other styles. The first colour checked at the end shows
        // that its settings outlived the switching.
        Choose(dialog, IDC_BACKGROUND_STYLE, 2);
        ClickItem(dialog, IDC_BACKGROUND_GRADIENT_HAS_COLOR3); // two colours now
        ClickItem(dialog, IDC_BACKGROUND_GRADIENT_OUTWARD);
        ClickItem(dialog, IDOK);
    });
    // The rows are the gradient the dialog opened with, then the pattern, then no background,
    // where none of the three controls is visible.
    EXPECT_EQ(visible,
              (std::vector<std::vector<bool>>{{false, true, false}, {true, false, false}, {false, false, false}}));
    EXPECT_TRUE(bThird);
    EXPECT_EQ(rcDirection.top, rcPattern.top);
    EXPECT_EQ(rcLayout.top, rcPattern.top);
    EXPECT_EQ(form.Background, PageBackgroundGradient);
    EXPECT_EQ(form.BackgroundProperty.Gradation.ColorCount, 2);
    EXPECT_EQ(form.BackgroundProperty.Gradation.Effect, 2);
    EXPECT_EQ(form.BackgroundProperty.Gradation.Color0, 0x0000FFu);
}

// Stored patterns count from 1 and list entries from 0. Pattern 5 is shown as entry 4, two steps
// down lead to entry 6, and OK stores 7.
TEST_F(BackgroundTemplateTest, ThePatternListShowsTheStoredPatternAndOkStoresTheChosenOne)
{
    struct Row
    {
        const char* name;
        LONG nStored;
        int nDowns;
        int nShown;
        LONG nKept;
    } rows[] = {
        {"pattern 5, two down", 5, 2, 4, 7},
        {"pattern 30 untouched", 30, 0, 29, 30},
        // A number the list does not hold stays unless another is chosen.
        {"pattern 99 untouched", 99, 0, -1, 99},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        FormData form;
        std::memset(&form, 0, sizeof form);
        form.Background = PageBackgroundFill;
        form.BackgroundProperty.Fill.Pattern = row.nStored;
        CString path;
        CBackgroundTemplateDialog dialog(&form, &path);
        dialog.m_strName = "Fill";
        // Starts at -2 because -1 is a real result here: it means the list shows no selection, as
        // for pattern 99.
        int nShown = -2;
        bool bVisible = false;
        RunModal(dialog, [&] {
            // Checked at run time, so a dialog whose item is some other control fails with a clear
            // message.
            auto* pList = dynamic_cast<CPatternDropList*>(dialog.GetDlgItem(IDC_BACKGROUND_PATTERN));
            ASSERT_NE(pList, nullptr);
            bVisible = pList->IsWindowVisible() != FALSE;
            nShown = pList->GetCurSel();
            for (int i = 0; i < row.nDowns; ++i)
                SendKey(pList->GetWidget(), Qt::Key_Down);
            // Lets events the keys left waiting be handled before OK reads the selection.
            PumpPending();
            ClickItem(dialog, IDOK);
        });
        EXPECT_TRUE(bVisible);
        EXPECT_EQ(nShown, row.nShown);
        EXPECT_EQ(form.Background, PageBackgroundFill);
        // For pattern 99 this shows that OK writes the selection back only if there is one;
        // otherwise the stored number would be lost just by opening the dialog and closing it with
        // OK.
        EXPECT_EQ(form.BackgroundProperty.Fill.Pattern, row.nKept);
    }
}

} // namespace

} // namespace page_template_editor_test
