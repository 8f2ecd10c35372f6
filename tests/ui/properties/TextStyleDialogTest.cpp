// The style dialog and the style sheet over a real style table, driven by
// clicks, keys and typed text: the list's order and description, adding,
// modifying, deleting and applying, what OK and Cancel leave in the table,
// the name row with its checks, and the copy menu.
#include "ui/properties/TextStyleDialog.h"
#include "framework/core/MessageBoxCore.h"
#include "framework/win/Edit.h"
#include "framework/win/ListCtrl.h"
#include "framework/win/Menu.h"
#include "resources/Program/FontDialogs.h"
#include "resources/Program/ProgramDialogs.h"
#include "tests/support/KeyInput.h"
#include "tests/support/MessageCapture.h"
#include "tests/support/ModalDialog.h"
#include "tests/support/PopupMenus.h"
#include "tests/support/ProgramStrings.h"
#include "tests/ui/properties/StyleDialogTestSupport.h"
#include "ui/properties/FontPage.h"
#include "ui/properties/StyleProperty.h"

#include <QInputMethodEvent>
#include <QMenu>
#include <QTreeView>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace text_style_dialog_test
{

namespace
{

// The sheet has this name edit only when it is opened by Add. Opened by Modify, GetDlgItem returns
// null for it, which the Modify test checks.
constexpr int IDC_STYLE_NAME = 1272;
constexpr int IDC_STYLE_COPY = 1265;

// Every test follows one pattern: RunModal runs the callback while the dialog is up, the callback
// copies what it sees into locals, and the checks follow once the dialog has closed. A callback
// for the nested style sheet must be registered with WhenModalOpens before the click that opens
// the sheet, because that click does not return until the sheet is closed.
class TextStyleDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureQtApp();
        RegisterProgramDialogs();
        // A fresh table for each test: five system styles and the user styles Alpha and beta. The
        // row numbers used below rest on this, with the system styles at rows 0 to 4, Alpha at 5
        // and beta at 6.
        table = MakeStyleTable();
    }

    static CListCtrl& List(CDialog& dlg) { return *static_cast<CListCtrl*>(dlg.GetDlgItem(IDC_TEXT_STYLE_LIST)); }

    static std::vector<std::string> Rows(CDialog& dlg)
    {
        std::vector<std::string> rows;
        for (int i = 0; i < List(dlg).GetItemCount(); i++)
            rows.push_back(U(List(dlg).GetItemText(i, 0)));
        return rows;
    }

    // Starting from -1 makes the search begin at row 0, and -1 also comes back when no row is
    // selected.
    static int Selected(CDialog& dlg) { return List(dlg).GetNextItem(-1, LVNI_SELECTED); }

    // A real mouse click, so the selection changes the way it does for a user. A failed assertion
    // leaves only this helper, and the calling test goes on.
    static void ClickRow(CDialog& dlg, int nRow)
    {
        auto* pView = List(dlg).GetWidget()->findChild<QTreeView*>();
        ASSERT_NE(pView, nullptr);
        // visualRect answers in viewport coordinates, which is why the click goes to the viewport
        // and not to the tree view itself.
        const QRect rc = pView->visualRect(pView->model()->index(nRow, 0));
        QTest::mouseClick(pView->viewport(), Qt::LeftButton, Qt::NoModifier, rc.center());
    }

    // The item must exist, since the pointer is used unchecked. Where an item may be missing, test
    // GetDlgItem for null first, as the Modify test does for the copy button.
    static bool Enabled(CWnd& wnd, int nID) { return wnd.GetDlgItem(nID)->IsWindowEnabled() != FALSE; }
    static bool Visible(CWnd& wnd, int nID) { return wnd.GetDlgItem(nID)->IsWindowVisible() != FALSE; }

    // Types into the sheet's name edit as a person does: ASCII by keys, the
    // rest as the input method's result.
    static void TypeName(CWnd& sheet, const char* utf8)
    {
        QWidget* w = ItemWidget(sheet, IDC_STYLE_NAME);
        ASSERT_NE(w, nullptr);
        w->setFocus();
        const QString text = QString::fromUtf8(utf8);
        // The two byte strings are equal only for pure ASCII. "abc" has the same three bytes in
        // both, while "é" is one byte in Latin-1 and two in UTF-8 and so takes the input method's
        // way.
        if (text.toLatin1() == QByteArray(utf8))
            QTest::keyClicks(w, text);
        else
        {
            QInputMethodEvent commit;
            commit.setCommitString(text);
            QCoreApplication::sendEvent(w, &commit);
        }
    }

    // Add, a name typed, OK; the sheet is closed by Cancel if OK refused the name.
    void AddStyle(CDialog& dlg, const char* utf8, std::vector<std::string>* pBoxes = nullptr, bool* pStayed = nullptr)
    {
        // The pointers are captured by value and stay valid, because the click at the end of
        // AddStyle returns only after the sheet has closed.
        WhenModalOpens(dlg.GetWidget(), [=](CWnd* pSheet) {
            TypeName(*pSheet, utf8);
            // Created after the typing, so what it holds comes from the OK click alone.
            CMessageCapture boxes;
            ClickItem(*pSheet, IDOK);
            if (pBoxes != nullptr)
                for (const std::string& box : boxes)
                    pBoxes->push_back(Cp932ToUtf8(box));
            // No message means that OK took the name and closed the sheet, so pSheet must not be
            // used from here on. *pStayed then keeps the value the caller gave it.
            if (boxes.empty())
                return;
            // Refused: the sheet is still up and can go on.
            PumpPending();
            if (pStayed != nullptr)
                *pStayed = pSheet->IsWindowVisible() && Enabled(*pSheet, IDOK);
            // The refused sheet is still modal. Without this Cancel the click on Add would never
            // return.
            ClickItem(*pSheet, IDCANCEL);
        });
        ClickItem(dlg, IDC_TEXT_STYLE_ADD);
    }

    // No test names this member; it only has to live as long as the test does.
    ProgramStrings strings;
    CStyleTable table;
};

TEST_F(TextStyleDialogTest, ListsSystemStylesInTableOrderThenUserStylesByNameAndDescribesTheSelection)
{
    StyleEntry* pBeta = table.Find("beta");
    // Four bits give four words in the description: 太字 and 斜体 under 修飾, 影 and 縁取り under 特殊効果. Bit
    // 1 is the one the font page's bold button changes in the Modify test.
    pBeta->Effect = 1 | 2 | 4 | 0x10;
    pBeta->Underline = 0x102;
    pBeta->StrikeOut = 2;
    // The size is kept in tenths, so 105 is shown as 10.5.
    pBeta->FontSize = 105;
    CString strName = "beta";
    CTextStyleDialog dlg(&table, &strName);
    std::vector<std::string> rows;
    int nSelected = -1;
    std::string description, descriptionAfterClick;
    // Each flag starts as the opposite of what is expected, so a callback that never ran fails the
    // test. The other tests set up their flags the same way.
    bool bDeleteForUser = false, bDeleteForSystem = true, bApplyShown = false, bSampleShown = false;
    RunModal(dlg, [&] {
        rows = Rows(dlg);
        nSelected = Selected(dlg);
        CString text;
        dlg.GetDlgItemText(IDC_TEXT_STYLE_DESCRIPTION, text);
        description = U(text);
        bDeleteForUser = Enabled(dlg, IDC_TEXT_STYLE_DELETE);
        bApplyShown = Visible(dlg, IDC_TEXT_STYLE_APPLY);
        bSampleShown = Visible(dlg, IDC_TEXT_STYLE_SAMPLE);
        // Row 1 is カード, a system style: the description must change its heading and Delete must
        // become disabled.
        ClickRow(dlg, 1);
        dlg.GetDlgItemText(IDC_TEXT_STYLE_DESCRIPTION, text);
        descriptionAfterClick = U(text);
        bDeleteForSystem = Enabled(dlg, IDC_TEXT_STYLE_DELETE);
        dlg.EndDialog(IDCANCEL);
    });
    EXPECT_EQ(rows, (std::vector<std::string>{"テーマ", "カード", "第1段階", "ダミー線", "波及する", "Alpha", "beta"}));
    // The name passed in selects its row on opening: beta comes after five system styles and
    // Alpha, which makes it row 6.
    EXPECT_EQ(nSelected, 6);
    EXPECT_EQ(description,
              "[ ユーザ定義 ]\nフォント：\n　日本語：\tＭＳ ゴシック\n　英数：　\tArial\n　サイズ：\t10.5\n"
              "　修飾：　\t太字, 斜体\n　特殊効果：　\t影, 縁取り\n　下線：　\t太破線\n　抹消線：\t二重線\n"
              "配置：\n　横方向：\t右揃え\n　縦方向：\t下揃え\n影：\t\t暗い");
    EXPECT_EQ(descriptionAfterClick,
              "[ システム定義 ]\nフォント：\n　日本語：\tＭＳ ゴシック\n　英数：　\tArial\n"
              "　サイズ：\t10.5\n　修飾：　\t\n　特殊効果：　\t\n　下線：　\tなし\n　抹消線：\tなし\n"
              "配置：\n　横方向：\t左揃え\n　縦方向：\t上揃え\n影：\t\t明るい");
    EXPECT_TRUE(bDeleteForUser);
    EXPECT_FALSE(bDeleteForSystem);
    EXPECT_TRUE(bApplyShown);
    EXPECT_TRUE(bSampleShown);
}

TEST_F(TextStyleDialogTest, WithoutANameStringApplyIsHiddenAndNothingSelectedDisablesTheButtons)
{
    // With no name string there is nowhere to hand a choice back, so Apply is hidden, and no row
    // is selected at the start.
    CTextStyleDialog dlg(&table);
    bool bApplyShown = true, bModify = true, bDelete = true, bSample = true;
    std::string description = "x";
    RunModal(dlg, [&] {
        bApplyShown = Visible(dlg, IDC_TEXT_STYLE_APPLY);
        bModify = Enabled(dlg, IDC_TEXT_STYLE_MODIFY);
        bDelete = Enabled(dlg, IDC_TEXT_STYLE_DELETE);
        bSample = Visible(dlg, IDC_TEXT_STYLE_SAMPLE);
        CString text;
        dlg.GetDlgItemText(IDC_TEXT_STYLE_DESCRIPTION, text);
        description = U(text);
        dlg.EndDialog(IDCANCEL);
    });
    EXPECT_FALSE(bApplyShown);
    EXPECT_FALSE(bModify);
    EXPECT_FALSE(bDelete);
    EXPECT_FALSE(bSample);
    EXPECT_EQ(description, "");
}

TEST_F(TextStyleDialogTest, AddedStylesGoInNameOrderAfterTheSystemStylesAndOkWritesTheListBack)
{
    CString strName;
    CTextStyleDialog dlg(&table, &strName);
    std::vector<std::string> rows;
    int nSelected = -1;
    EXPECT_EQ(RunModal(dlg,
                       [&] {
                           // The names show that letter case is ignored in sorting. Compared
                           // without case, abc, ABD, Alpha, beta is the right order; by plain byte
                           // values ABD and Alpha would both come before abc. So abc lands in row
                           // 5 and ABD in row 6.
                           AddStyle(dlg, "abc");
                           AddStyle(dlg, "ABD");
                           rows = Rows(dlg);
                           nSelected = Selected(dlg);
                           ClickItem(dlg, IDOK);
                       }),
              IDOK);
    const std::vector<std::string> expected{"テーマ", "カード", "第1段階", "ダミー線", "波及する",
                                            "abc",    "ABD",    "Alpha",   "beta"};
    EXPECT_EQ(rows, expected);
    EXPECT_EQ(nSelected, 6); // the last one added
    // OK stores the styles in the list's order, so the table's names must match the rows one for
    // one.
    EXPECT_EQ(TableNames(table), expected);
    EXPECT_EQ(table.Find("abc")->UserDefine, 1);
    EXPECT_EQ(table.Find("ABD")->UserDefine, 1);
    // A new style starts from the pages' defaults.
    EXPECT_EQ(table.Find("ABD")->AlignHorz, 0);
}

TEST_F(TextStyleDialogTest, CancelAfterAddsAndDeletesLeavesTheTableByteEqual)
{
    // Taken before the dialog is constructed, so that a write by the constructor would show up as
    // well as one made later.
    const std::vector<BYTE> before = TableBytes(table);
    CTextStyleDialog dlg(&table);
    CMessageCapture boxes;
    // Delete asks a question first, and this answer lets it go ahead without a person.
    boxes.answer = IDYES;
    std::vector<std::string> rows;
    EXPECT_EQ(RunModal(dlg,
                       [&] {
                           AddStyle(dlg, "gamma");
                           // gamma sorts behind beta into row 7, so Alpha is still row 5 for the
                           // click that follows.
                           ClickRow(dlg, 5); // Alpha
                           ClickItem(dlg, IDC_TEXT_STYLE_DELETE);
                           rows = Rows(dlg);
                           ClickItem(dlg, IDCANCEL);
                       }),
              IDCANCEL);
    EXPECT_EQ(rows, (std::vector<std::string>{"テーマ", "カード", "第1段階", "ダミー線", "波及する", "beta", "gamma"}));
    EXPECT_EQ(TableBytes(table), before);
}

TEST_F(TextStyleDialogTest, DeleteAsksFirstAndNoKeepsTheStyle)
{
    CTextStyleDialog dlg(&table);
    CMessageCapture boxes;
    boxes.answer = IDNO;
    std::vector<std::string> afterNo, afterYes;
    int nSelectedAfterYes = 0;
    bool bModifyAfterYes = true;
    RunModal(dlg, [&] {
        ClickRow(dlg, 6); // beta
        ClickItem(dlg, IDC_TEXT_STYLE_DELETE);
        afterNo = Rows(dlg);
        // Answering No left beta selected, so the second Delete needs no new click on the row. The
        // capture reads the changed answer for the next box.
        boxes.answer = IDYES;
        ClickItem(dlg, IDC_TEXT_STYLE_DELETE);
        afterYes = Rows(dlg);
        nSelectedAfterYes = Selected(dlg);
        bModifyAfterYes = Enabled(dlg, IDC_TEXT_STYLE_MODIFY);
        ClickItem(dlg, IDOK);
    });
    // An assertion that stops the test, because the next line reads boxes[0].
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(Cp932ToUtf8(boxes[0]), "選択されているスタイルを削除しますか？");
    EXPECT_EQ(afterNo.size(), 7u);
    EXPECT_EQ(afterYes, (std::vector<std::string>{"テーマ", "カード", "第1段階", "ダミー線", "波及する", "Alpha"}));
    // No neighbouring row takes over the selection after a delete, which is why Modify is disabled
    // as well.
    EXPECT_EQ(nSelectedAfterYes, -1);
    EXPECT_FALSE(bModifyAfterYes);
    EXPECT_EQ(table.Find("beta"), nullptr);
    EXPECT_EQ(table.GetCount(), 6);
}

TEST_F(TextStyleDialogTest, ModifyShowsTheNameInBoldAndOkKeepsWhatThePageChanged)
{
    // The bold button toggles, so the test remembers the bit as it was and later expects it to
    // differ, whatever value the table started with.
    const LONG boldBefore = table.Find(J("カード"))->Effect & 1;
    CTextStyleDialog dlg(&table);
    bool bEdit = true, bCopyShown = false, bFontFirst = false;
    std::string copyText, nameText;
    RunModal(dlg, [&] {
        ClickRow(dlg, 1); // カード
        WhenModalOpens(dlg.GetWidget(), [&](CWnd* pSheet) {
            bEdit = pSheet->GetDlgItem(IDC_STYLE_NAME) != nullptr;
            // The null test comes first because Visible and Enabled both use the item unchecked.
            bCopyShown = pSheet->GetDlgItem(IDC_STYLE_COPY) != nullptr && Visible(*pSheet, IDC_STYLE_COPY) &&
                         Enabled(*pSheet, IDC_STYLE_COPY);
            CString text;
            if (CWnd* pCopy = pSheet->GetDlgItem(IDC_STYLE_COPY))
                pCopy->GetWindowText(text);
            copyText = U(text);
            auto* pStyleSheet = dynamic_cast<CStyleProperty*>(pSheet);
            // The font page comes first.
            bFontFirst = pStyleSheet->GetPage(0) == pStyleSheet->GetFontPage();
            ClickItem(*pStyleSheet->GetFontPage(), IDC_FONT_BOLD);
            // The alignment page is made active before its buttons are clicked, since the sheet
            // opens on the font page.
            pStyleSheet->SetActivePage(&pStyleSheet->GetTextAlignPage());
            ClickItem(pStyleSheet->GetTextAlignPage(), IDC_TEXT_ALIGN_RIGHT);
            ClickItem(pStyleSheet->GetTextAlignPage(), IDC_TEXT_ALIGN_BOTTOM);
            ClickItem(*pSheet, IDOK);
        });
        ClickItem(dlg, IDC_TEXT_STYLE_MODIFY);
        // Two OKs are needed: the one above closes the sheet, and this one closes the dialog,
        // which writes its list into the table.
        ClickItem(dlg, IDOK);
    });
    EXPECT_FALSE(bEdit);
    EXPECT_TRUE(bCopyShown);
    EXPECT_EQ(copyText, "コピー ▼");
    const StyleEntry* pCard = table.Find(J("カード"));
    // Right alignment is stored as 2 across and bottom alignment as 2 down.
    EXPECT_EQ(pCard->AlignHorz, 2);
    EXPECT_EQ(pCard->AlignVert, 2);
    EXPECT_TRUE(bFontFirst);
    EXPECT_NE(pCard->Effect & 1, boldBefore);
    // Editing a system style must not turn it into a user style, nor move it from index 1.
    EXPECT_EQ(pCard->UserDefine, 0);
    EXPECT_EQ(table.GetAt(1), pCard); // still in its place
}

TEST_F(TextStyleDialogTest, ApplyWritesTheListAndHandsBackTheChosenName)
{
    // The string works both ways: it picks the row to select on opening, and Apply overwrites it
    // with the name selected then. AddStyle leaves the new style selected, so テーマ gives way to
    // delta.
    CString strName = J("テーマ");
    CTextStyleDialog dlg(&table, &strName);
    const INT_PTR nResult = RunModal(dlg, [&] {
        AddStyle(dlg, "delta");
        ClickItem(dlg, IDC_TEXT_STYLE_APPLY);
    });
    // The result is Apply's own ID and not IDOK, which lets a caller tell the two ways of closing
    // apart.
    EXPECT_EQ(nResult, IDC_TEXT_STYLE_APPLY);
    EXPECT_EQ(strName, CString("delta"));
    EXPECT_NE(table.Find("delta"), nullptr);
}

TEST_F(TextStyleDialogTest, ANameTheListHoldsInAnyLetterCaseIsRefusedAndTheSheetStays)
{
    // Alphabet begins with the whole of Alpha and must still be accepted, so names are compared in
    // full and not by prefix. カード shows that system names are taken too.
    struct Row
    {
        const char* name;
        bool refused;
    } rows[] = {{"ALPHA", true}, {"alpha", true}, {"Beta", true}, {"カード", true}, {"Alphabet", false}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // SetUp runs once for the whole test, so each row needs its own table; otherwise a style
        // accepted by one row would be counted in the next.
        table = MakeStyleTable();
        CTextStyleDialog dlg(&table);
        std::vector<std::string> boxes;
        bool bStayed = false;
        RunModal(dlg, [&] {
            AddStyle(dlg, row.name, &boxes, &bStayed);
            ClickItem(dlg, IDOK);
        });
        EXPECT_EQ(bStayed, row.refused);
        if (row.refused)
        {
            EXPECT_EQ(boxes, std::vector<std::string>{"指定されたスタイル名は既に設定されているため使用できません。"});
            EXPECT_EQ(table.GetCount(), 7);
        }
        else
        {
            EXPECT_TRUE(boxes.empty());
            EXPECT_EQ(table.GetCount(), 8);
        }
    }
}

TEST_F(TextStyleDialogTest, ATableThatAlreadyHoldsTwoStylesOfOneNameKeepsThemInOrderAndEachCanBeModified)
{
    // As a document of an older version may hold them, stored in the
    // list's order: system styles, then the user styles by name.
    const CStyleTable source = MakeStyleTable();
    StyleEntry twin;
    twin.Copy(*source.Find("Alpha"));
    twin.SetName("ALPHA");
    // Alpha holds 3 here, so this value tells the twin apart from it by more than the name.
    twin.AlignHorz = 1;
    table.SetCount(8);
    for (int i = 0; i < 5; i++)
        table.GetAt(i)->Copy(*source.GetAt(i));
    table.GetAt(5)->Copy(*source.Find("Alpha"));
    // Alpha and ALPHA are equal when case is ignored, so nothing in the sort decides between them.
    // They must simply keep the order in which they were stored, and the byte comparison below
    // fails if they swap.
    table.GetAt(6)->Copy(twin);
    table.GetAt(7)->Copy(*source.Find("beta"));
    const std::vector<BYTE> before = TableBytes(table);
    CTextStyleDialog dlg(&table);
    std::vector<std::string> rows;
    EXPECT_EQ(RunModal(dlg,
                       [&] {
                           rows = Rows(dlg);
                           ClickItem(dlg, IDOK);
                       }),
              IDOK);
    EXPECT_EQ(rows, (std::vector<std::string>{"テーマ", "カード", "第1段階", "ダミー線", "波及する", "Alpha", "ALPHA",
                                              "beta"}));
    EXPECT_EQ(TableBytes(table), before);

    // Either of the two can still be modified under its own name.
    CTextStyleDialog again(&table);
    // Were ALPHA refused as a duplicate of Alpha when the sheet's OK is clicked, the message would
    // be caught here.
    CMessageCapture boxes;
    RunModal(again, [&] {
        ClickRow(again, 6); // ALPHA
        WhenModalOpens(again.GetWidget(), [&](CWnd* pSheet) {
            auto* pStyleSheet = dynamic_cast<CStyleProperty*>(pSheet);
            pStyleSheet->SetActivePage(&pStyleSheet->GetTextAlignPage());
            ClickItem(pStyleSheet->GetTextAlignPage(), IDC_TEXT_ALIGN_RIGHT);
            ClickItem(*pSheet, IDOK);
        });
        ClickItem(again, IDC_TEXT_STYLE_MODIFY);
        ClickItem(again, IDOK);
    });
    EXPECT_TRUE(boxes.empty());
    // Checked by index and not by name, so that there is no doubt which of the two entries is
    // meant.
    EXPECT_EQ(table.GetAt(6)->AlignHorz, 2);
    EXPECT_EQ(table.GetAt(5)->AlignHorz, 3); // Alpha as it was
}

TEST_F(TextStyleDialogTest, ANewStyleWaitsForANameAndCutsItAtAWholeCharacter)
{
    CTextStyleDialog dlg(&table);
    bool bOkAtStart = true, bOkTyped = false, bOkCleared = true;
    std::string typed, set;
    RunModal(dlg, [&] {
        WhenModalOpens(dlg.GetWidget(), [&](CWnd* pSheet) {
            auto* pStyleSheet = dynamic_cast<CStyleProperty*>(pSheet);
            // The name is still empty, and OK has to wait until there is one.
            bOkAtStart = Enabled(*pSheet, IDOK);
            // 46 bytes, then a wide character that would pass the 47-byte
            // limit is refused and a narrow one fills it.
            std::string wide;
            // Each あ takes two bytes in code page 932, so 23 of them make 46.
            for (int i = 0; i < 23; i++)
                wide += "あ";
            TypeName(*pSheet, wide.c_str());
            TypeName(*pSheet, "い");
            TypeName(*pSheet, "a");
            bOkTyped = Enabled(*pSheet, IDOK);
            // The entry follows the edit as it changes, before OK is clicked. Its bytes are in
            // code page 932 and are converted for the comparison at the end.
            typed = pStyleSheet->m_entry.Name;
            auto* pEdit = static_cast<CEdit*>(pSheet->GetDlgItem(IDC_STYLE_NAME));
            // A text set past the limit is cut at a whole character.
            pEdit->SetWindowText(J((wide + "ああ").c_str()));
            // The text set has 25 wide characters, 50 bytes. A cut at byte 47 would split the
            // 24th, so 46 bytes remain.
            set = pStyleSheet->m_entry.Name;
            pEdit->SetWindowText("");
            bOkCleared = Enabled(*pSheet, IDOK);
            ClickItem(*pSheet, IDCANCEL);
        });
        ClickItem(dlg, IDC_TEXT_STYLE_ADD);
        ClickItem(dlg, IDCANCEL);
    });
    EXPECT_FALSE(bOkAtStart);
    EXPECT_TRUE(bOkTyped);
    EXPECT_FALSE(bOkCleared);
    std::string wide;
    for (int i = 0; i < 23; i++)
        wide += "あ";
    EXPECT_EQ(Cp932ToUtf8(typed), wide + "a");
    EXPECT_EQ(Cp932ToUtf8(set), wide);
}

TEST_F(TextStyleDialogTest, TheCopyMenuListsTheStylesInColumnsAndItsLastStyleGoesIntoTheActivePage)
{
    struct MenuItem
    {
        std::string text;
        UINT id, breaks;
    };
    std::vector<MenuItem> items;
    int nHorz = -1, nVert = -1;
    bool bDisabledAfterMenu = false, bEnabledLater = false, bFocusOnOK = false;
    CTextStyleDialog dlg(&table);
    RunModal(dlg, [&] {
        ClickRow(dlg, 1); // カード
        WhenModalOpens(dlg.GetWidget(), [&](CWnd* pSheet) {
            auto* pStyleSheet = dynamic_cast<CStyleProperty*>(pSheet);
            // The copy goes into the active page.
            pStyleSheet->SetActivePage(&pStyleSheet->GetTextAlignPage());
            // The menu's items and breaks as the sheet hears of the popup.
            static std::vector<MenuItem>* s_pItems;
            // A window procedure is a plain function pointer and its lambda can capture nothing,
            // so the list and the next procedure reach it through statics.
            static WNDPROC s_pfnNext;
            s_pItems = &items;
            // The sheet's own procedure is kept so that each message can be passed on to it, and
            // so that it can be put back before the sheet closes.
            s_pfnNext = reinterpret_cast<WNDPROC>(pSheet->GetWindowLongPtr(GWLP_WNDPROC));
            pSheet->SetWindowLongPtr(
                GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(+[](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
                    // This message arrives before the popup is shown and carries the menu handle
                    // in wParam, so the items are read complete and before any of them is chosen.
                    if (m == WM_INITMENUPOPUP)
                    {
                        auto hMenu = reinterpret_cast<HMENU>(w);
                        for (int i = 0; i < ::GetMenuItemCount(hMenu); i++)
                        {
                            char text[64] = {};
                            ::GetMenuString(hMenu, static_cast<UINT>(i), text, 64, MF_BYPOSITION);
                            // Of the state flags only the two column breaks are kept: MF_MENUBREAK
                            // starts a new column, MF_MENUBARBREAK starts one with a dividing
                            // line.
                            const UINT nState = ::GetMenuState(hMenu, static_cast<UINT>(i), MF_BYPOSITION);
                            s_pItems->push_back({Cp932ToUtf8(text), ::GetMenuItemID(hMenu, i),
                                                 nState & (MF_MENUBREAK | MF_MENUBARBREAK)});
                        }
                    }
                    return CallWindowProc(s_pfnNext, h, m, w, l);
                }));
            // Registered before the mouse press, because the press itself opens the menu.
            // Triggering the last action picks beta, and closing the popup lets the press return.
            WhenPopupShown([](QMenu* pMenu) {
                QAction* pLast = pMenu->actions().back();
                pLast->trigger();
                pMenu->close();
            });
            QWidget* pCopy = ItemWidget(*pSheet, IDC_STYLE_COPY);
            // Press and release are sent apart so that the button's state can be read between
            // them, just after the menu has gone.
            QTest::mousePress(pCopy, Qt::LeftButton, Qt::NoModifier, pCopy->rect().center());
            bDisabledAfterMenu = !Enabled(*pSheet, IDC_STYLE_COPY);
            QTest::mouseRelease(pCopy, Qt::LeftButton, Qt::NoModifier, pCopy->rect().center());
            // Offscreen, no window is active once the popup has gone: the
            // focus the sheet keeps for itself is what counts.
            bFocusOnOK = pSheet->GetWidget()->window()->focusWidget() == ItemWidget(*pSheet, IDOK);
            // The button comes back only once pending events are handled, so the test pumps them
            // until it does.
            bEnabledLater = PumpUntil([&] { return Enabled(*pSheet, IDC_STYLE_COPY); });
            // Read from the page before OK, which separates the copy into the page from the later
            // write into the table.
            nHorz = pStyleSheet->GetTextAlignPage().GetAlignHorz();
            nVert = pStyleSheet->GetTextAlignPage().GetAlignVert();
            pSheet->SetWindowLongPtr(GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(s_pfnNext));
            ClickItem(*pSheet, IDOK);
        });
        ClickItem(dlg, IDC_TEXT_STYLE_MODIFY);
        ClickItem(dlg, IDOK);
    });
    // Five system styles break after the third; the user styles start a
    // column with a bar.
    ASSERT_EQ(items.size(), 7u);
    const std::vector<std::string> names{"テーマ", "カード", "第1段階", "ダミー線", "波及する", "Alpha", "beta"};
    for (size_t i = 0; i < items.size(); i++)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(items[i].text, names[i]);
        // The IDs run on without a gap across system and user styles, so beta, the seventh item,
        // has 32996 + 6 = 33002.
        EXPECT_EQ(items[i].id, 32996 + i);
        EXPECT_EQ(items[i].breaks, i == 3 ? MF_MENUBREAK : i == 5 ? MF_MENUBARBREAK : 0u);
    }
    EXPECT_TRUE(bDisabledAfterMenu);
    EXPECT_TRUE(bEnabledLater);
    EXPECT_TRUE(bFocusOnOK);
    // "beta" is right and bottom aligned; OK writes what the copy gave the page.
    EXPECT_EQ(nHorz, 2);
    EXPECT_EQ(nVert, 2);
    EXPECT_EQ(table.Find(J("カード"))->AlignHorz, 2);
    EXPECT_EQ(table.Find(J("カード"))->AlignVert, 2);
}

TEST_F(TextStyleDialogTest, NameClassesChooseTheConfigurationPage)
{
    // The stage names test the ends of a range: 0 and 15 count as stages, while 16 falls through
    // to the figure page like any unknown name.
    struct Row
    {
        const char* name;
        CStyleProperty::ConfigKind kind;
    } rows[] = {
        {"", CStyleProperty::ConfigFigure},
        {"カード", CStyleProperty::ConfigText},
        {"テーマ", CStyleProperty::ConfigText},
        {"第0段階", CStyleProperty::ConfigText},
        {"第15段階", CStyleProperty::ConfigText},
        {"第16段階", CStyleProperty::ConfigFigure},
        {"クリティカル作業", CStyleProperty::ConfigText}, // text before line
        {"波及する", CStyleProperty::ConfigRipple},
        {"ダミー線", CStyleProperty::ConfigLine},
        {"要因線(小骨)", CStyleProperty::ConfigLine},
        {"my style", CStyleProperty::ConfigFigure},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        const CString name = J(row.name);
        EXPECT_EQ(CStyleProperty::ConfigKindOf(name), row.kind);
        EXPECT_EQ(IsFigureStyleName(name), row.kind == CStyleProperty::ConfigFigure);
        // The prefix alone is not enough: 第16段階 starts with 第 but is a figure name, so it must not
        // count as a stage.
        EXPECT_EQ(IsStageStyleName(name),
                  std::string(row.name).starts_with("第") && row.kind == CStyleProperty::ConfigText);
    }
    // This name belongs to both classes, so its page depends on ConfigKindOf choosing text ahead
    // of line.
    EXPECT_TRUE(IsLineStyleName(J("クリティカル作業")));
    EXPECT_TRUE(IsTextStyleName(J("クリティカル作業")));
}

TEST_F(TextStyleDialogTest, Screenshots)
{
    // Selecting カード on opening enables Modify without a click on a row.
    CString strName = J("カード");
    CTextStyleDialog dlg(&table, &strName);
    bool bSaved = false, bNewSaved = false, bNamedSaved = false;
    RunModal(dlg, [&] {
        bSaved = SaveDialogScreenshot(dlg, TIVANE_BINARY_DIR "/ui-properties-text-style.png");
        WhenModalOpens(dlg.GetWidget(), [&](CWnd* pSheet) {
            TypeName(*pSheet, "新しいスタイル");
            bNewSaved = SaveDialogScreenshot(*pSheet, TIVANE_BINARY_DIR "/ui-properties-style-sheet-new.png");
            ClickItem(*pSheet, IDCANCEL);
        });
        ClickItem(dlg, IDC_TEXT_STYLE_ADD);
        // Registered anew for the second sheet, which Modify opens for the selected style.
        WhenModalOpens(dlg.GetWidget(), [&](CWnd* pSheet) {
            bNamedSaved = SaveDialogScreenshot(*pSheet, TIVANE_BINARY_DIR "/ui-properties-style-sheet-named.png");
            ClickItem(*pSheet, IDCANCEL);
        });
        ClickItem(dlg, IDC_TEXT_STYLE_MODIFY);
        dlg.EndDialog(IDCANCEL);
    });
    EXPECT_TRUE(bSaved);
    EXPECT_TRUE(bNewSaved);
    EXPECT_TRUE(bNamedSaved);
}

} // namespace

} // namespace text_style_dialog_test
