/*
 * Drives the tree list control inside a real dialog and checks its cells, its in-place edit and
 * the notifications its owner receives. The dialog attaches the control, fills a small tree and
 * writes each cell notification into a list of notes, which the tests compare with the expected
 * sequence. Mouse and key helpers send messages or Qt events straight to the inner tree or the
 * edit, so a step has been handled when the helper returns. A test opens the dialog through the
 * fixture first, because that call also activates the window, paints it and empties the notes.
 * Header columns count from 0 with the item's name, while column texts count from 0 with the text
 * beside it, so header column 1 holds text 0.
 */
#include "framework/core/MessageBoxCore.h"
#include "framework/win/Dialog.h"
#include "framework/win/Edit.h"
#include "framework/win/Keys.h"
#include "tests/support/DialogItems.h"
#include "tests/support/Japanese.h"
#include "tests/support/QtApp.h"
#include "ui/controls/TreeListCtrl.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace tree_list_test
{

namespace
{

constexpr UINT IDC_TREELIST = 300;
constexpr UINT IDC_OTHER = 301;
// Must differ from 0, because an item whose kind was never set reads 0 and the two could not be
// told apart.
constexpr DWORD_PTR kKindField = 7;

CDialogTemplate TreeListTemplate(DWORD dwTreeStyle)
{
    CDialogTemplate t;
    t.strCaption = J("レコード情報");
    t.dwStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_VISIBLE;
    t.cx = 260;
    t.cy = 150;
    t.items = {
        DialogItem("SysTreeView32", IDC_TREELIST, nullptr, dwTreeStyle | WS_BORDER | WS_TABSTOP, 7, 7, 200, 110),
        DialogItem("Edit", IDC_OTHER, nullptr, WS_BORDER | WS_TABSTOP, 7, 125, 100, 14),
        DialogItem("Button", IDOK, "OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 200, 125, 50, 14),
    };
    return t;
}

// TVS_EDITLABELS is what the caller asks of the outer control. The inner tree does not carry it
// and reports IsEditable() instead.
constexpr DWORD kEditable = TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_EDITLABELS;

// What one cell notification said.
struct Note
{
    UINT code;
    // The header column, so 1 stands for text 0 of the item.
    int column = 0;
    std::string item = {};
    // Keeps a null text apart from an empty one: an edit that ends without a change reports null.
    bool hasText = false;
    std::string text = {};
    DWORD_PTR kind = 0;
    // Lets EXPECT_EQ compare whole vectors of notes, so a missing, extra or misplaced notification
    // fails the test.
    bool operator==(const Note& o) const
    {
        return code == o.code && column == o.column && item == o.item && hasText == o.hasText && text == o.text &&
               kind == o.kind;
    }
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Note.
// Without it a failed comparison would print raw bytes.
void PrintTo(const Note& n, std::ostream* os)
{
    *os << "{" << static_cast<int>(n.code) << " col " << n.column << " " << n.item << " "
        << (n.hasText ? "\"" + n.text + "\"" : std::string("null")) << " kind " << n.kind << "}";
}

// The record page's tree: a record with two fields, name, value and type.
// レコード
//   氏名 | 山田 | 文字
//   年齢 | 42   | 数値
class CRecordDialog : public CDialog
{
public:
    // With bFill false the control is attached but not otherwise used, so a test can watch what
    // its first use creates.
    explicit CRecordDialog(bool bFill = true) : m_bFill(bFill) {}

    CTreeListCtrl list;
    HTREEITEM record = nullptr;
    HTREEITEM name = nullptr;
    HTREEITEM age = nullptr;
    std::vector<Note> notes;
    // Answers the begin notification with 1, which keeps the edit from opening.
    bool refuseBegin = false;
    bool acceptEnd = false; // the owner takes the new text

    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        // Attaches the member to the tree window made from the template. It has to come before the
        // other calls on the list, which need that window.
        EXPECT_TRUE(list.SubclassDlgItem(IDC_TREELIST, this));
        if (!m_bFill)
            return TRUE;
        const char* heads[] = {"項目", "値", "型"};
        const int widths[] = {120, 120, 80};
        for (int i = 0; i < 3; ++i)
        {
            CString text = J(heads[i]);
            HDITEM hdi{};
            hdi.mask = HDI_TEXT | HDI_WIDTH;
            // pszText points into the local string, which lives until the end of this pass and so
            // outlasts InsertColumn.
            hdi.pszText = text.GetBuffer();
            hdi.cxy = widths[i];
            list.InsertColumn(i, &hdi);
        }
        record = list.InsertItem(J("レコード"));
        name = list.InsertItem(J("氏名"), record);
        // Texts are appended in call order: the first lands in header column 1 as text 0, the
        // second in column 2 as text 1.
        list.AddColumnText(name, J("山田"));
        list.AddColumnText(name, J("文字"));
        // Only this item gets a kind, so a note shows 7 for it and 0 for the age item.
        list.SetItemKind(name, kKindField);
        age = list.InsertItem(J("年齢"), record);
        list.AddColumnText(age, "42");
        list.AddColumnText(age, J("数値"));
        // Expanded once the children exist, so that their rows are shown and have rectangles for
        // the mouse helpers to aim at.
        list.GetTree()->Expand(record, TVE_EXPAND);
        return TRUE;
    }

    // An unknown handle becomes "?", so a notification about the wrong item shows up as a
    // differing note and not as a crash.
    std::string Name(HTREEITEM h) const
    {
        return h == record ? "レコード" : h == name ? "氏名" : h == age ? "年齢" : "?";
    }

    // Records the three cell notifications and answers them according to the two flags; the rest
    // goes to the base class.
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override
    {
        auto* hdr = reinterpret_cast<NMHDR*>(lParam);
        if (hdr->idFrom == IDC_TREELIST &&
            (hdr->code == TLN_BEGINCELLEDIT || hdr->code == TLN_ENDCELLEDIT || hdr->code == TLN_CELLTEXTCHANGED))
        {
            EXPECT_EQ(hdr->hwndFrom, &list);
            // The cast to the larger structure is valid only after the code check above, since
            // other notifications carry different data behind the same header.
            auto* nm = reinterpret_cast<NMTREELISTCELL*>(hdr);
            // The text is copied into the note, because the note is read long after the
            // notification has returned. The values follow the member order of Note.
            Note note{hdr->code,
                      nm->iColumn,
                      Name(nm->item.hItem),
                      nm->item.pszText != nullptr,
                      nm->item.pszText != nullptr ? U(CString(nm->item.pszText)) : std::string(),
                      static_cast<DWORD_PTR>(nm->item.lParam)};
            notes.push_back(note);
            *pResult = 0;
            if (hdr->code == TLN_BEGINCELLEDIT)
                *pResult = refuseBegin ? 1 : 0;
            // Storing the text here is what makes it stay; otherwise the cell returns to the text
            // it started with. The null test skips edits that changed nothing. iColumn counts
            // header columns, so an edit in column 2 is stored as text 1.
            if (hdr->code == TLN_ENDCELLEDIT && acceptEnd && nm->item.pszText != nullptr)
                list.SetColumnText(nm->item.hItem, nm->iColumn - 1, nm->item.pszText);
            return TRUE;
        }
        return CDialog::OnNotify(wParam, lParam, pResult);
    }

private:
    bool m_bFill;
};

// Sends the message synchronously, with the point in the client coordinates of pWnd: x in the low
// word and y in the high word.
void Mouse(CWnd* pWnd, UINT message, CPoint pt, WPARAM flags = 0)
{
    pWnd->SendMessage(message, flags, MAKELPARAM(static_cast<WORD>(pt.x), static_cast<WORD>(pt.y)));
}

// Types ASCII letters, digits and blanks into the edit as keys.
void Type(CEdit* pEdit, const char* text)
{
    QWidget* pWidget = pEdit->GetWidget();
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_NE(pWidget, nullptr);
    for (const char* p = text; *p != '\0'; ++p)
    {
        const char c = *p;
        // Maps 'c' to Key_A + 2, which is Key_C, and '4' to Key_0 + 4. Whatever is neither a
        // lower-case letter nor a digit gets the space key, so texts should keep to those and
        // blanks.
        const int key = (c >= 'a' && c <= 'z')   ? Qt::Key_A + (c - 'a')
                        : (c >= '0' && c <= '9') ? Qt::Key_0 + (c - '0')
                                                 : Qt::Key_Space;
        // The event's text is the character the edit inserts. sendEvent works synchronously and
        // does not take ownership, so events on the stack are fine.
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(QChar::fromLatin1(c)));
        QCoreApplication::sendEvent(pWidget, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(QChar::fromLatin1(c)));
        QCoreApplication::sendEvent(pWidget, &release);
    }
}

// The centre of a header column on an item's row, in the inner tree.
CPoint CellPoint(CRecordDialog& d, HTREEITEM h, int nColumn)
{
    // FALSE asks for the whole row and not just its label. The row gives y and the header gives x,
    // which fits because header and tree share their left edge. EXPECT is used since ASSERT cannot
    // stand in a function that returns a value.
    CRect row;
    EXPECT_TRUE(d.list.GetTree()->GetItemRect(h, &row, FALSE));
    CRect col;
    EXPECT_TRUE(d.list.GetHeader()->GetItemRect(nColumn, &col));
    return CPoint(col.CenterPoint().x, row.CenterPoint().y);
}

class TreeListTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureQtApp();
        // Answers message boxes with OK, so that none can stop the run waiting for a user. The
        // earlier hook is kept and put back in TearDown.
        m_previousHook = SetMessageBoxHook([](const CString&, const CString&, UINT) { return IDOK; });
    }
    void TearDown() override { SetMessageBoxHook(m_previousHook); }

    void Open(CRecordDialog& dlg, DWORD dwStyle = kEditable)
    {
        ASSERT_TRUE(dlg.CreateIndirect(TreeListTemplate(dwStyle), nullptr));
        dlg.GetWidget()->activateWindow();
        // The focus checks need an active window. The wait ends after two seconds at the latest,
        // and its result is not tested.
        PumpUntil([&] { return QApplication::activeWindow() == dlg.GetWidget(); }, 2000);
        PumpPending();
        // Paint once, so every cell has its rectangle.
        dlg.GetWidget()->grab();
        // Drops whatever arrived during creation and painting, so a test sees only the notes of
        // its own actions.
        dlg.notes.clear();
    }

    MessageBoxHook m_previousHook;
};

// The header (child 1) and the inner tree (child 2) do not exist until the first item is inserted.
TEST_F(TreeListTest, FirstUseMakesTheHeaderAndTheInnerTree)
{
    CRecordDialog dlg(false);
    Open(dlg);
    EXPECT_EQ(dlg.list.GetDlgItem(1), nullptr);
    HTREEITEM h = dlg.list.InsertItem(J("最初の項目"));
    ASSERT_NE(h, nullptr);
    CWnd* pHeader = dlg.list.GetDlgItem(1);
    CWnd* pTree = dlg.list.GetDlgItem(2);
    ASSERT_NE(pHeader, nullptr);
    ASSERT_NE(pTree, nullptr);
    EXPECT_TRUE(pHeader->IsKindOf(RUNTIME_CLASS(CHeaderCtrl)));
    EXPECT_TRUE(pTree->IsKindOf(RUNTIME_CLASS(CTreeListInner)));
    // Without a column nothing is abbreviated.
    EXPECT_EQ(U(dlg.list.GetTree()->GetItemText(h)), "最初の項目");
    // The tree lies under the header, across the control.
    CRect rcHeader;
    CRect rcTree;
    // Both rectangles are in screen coordinates, so the edges of two different windows can be
    // compared directly.
    pHeader->GetWindowRect(&rcHeader);
    pTree->GetWindowRect(&rcTree);
    EXPECT_EQ(rcTree.top, rcHeader.bottom);
    EXPECT_EQ(rcTree.left, rcHeader.left);
    EXPECT_EQ(rcTree.Width(), rcHeader.Width());
    // The inner tree edits cells, not its labels.
    EXPECT_EQ(pTree->GetStyle() & TVS_EDITLABELS, 0U);
    EXPECT_TRUE(dlg.list.GetTree()->IsEditable());
    // Without a record the column calls fail.
    EXPECT_FALSE(dlg.list.SetColumnText(nullptr, 0, "x"));
    // The item exists but was given no column texts, so text 0 reads as empty and has no cell.
    EXPECT_EQ(dlg.list.GetColumnText(h, 0), CString());
    CRect rc;
    EXPECT_FALSE(dlg.list.GetCellRect(h, 0, &rc));
    dlg.DestroyWindow();
}

TEST_F(TreeListTest, ColumnTextsAndCellsAsPainted)
{
    CRecordDialog dlg;
    Open(dlg);
    EXPECT_EQ(U(dlg.list.GetColumnText(dlg.name, 0)), "山田");
    EXPECT_EQ(U(dlg.list.GetColumnText(dlg.name, 1)), "文字");
    // The item has texts 0 and 1; an index past them reads as empty.
    EXPECT_EQ(dlg.list.GetColumnText(dlg.name, 2), CString());
    EXPECT_EQ(dlg.list.GetItemKind(dlg.name), kKindField);
    EXPECT_EQ(dlg.list.GetItemKind(dlg.age), 0U);
    for (int column : {0, 1})
    {
        SCOPED_TRACE(column);
        CRect cell;
        ASSERT_TRUE(dlg.list.GetCellRect(dlg.name, column, &cell));
        CRect head;
        // Text index to header column: text 0 is painted under column 1.
        ASSERT_TRUE(dlg.list.GetHeader()->GetItemRect(column + 1, &head));
        CRect row;
        ASSERT_TRUE(dlg.list.GetTree()->GetItemRect(dlg.name, &row, FALSE));
        // The cell is inset two pixels from its header column. On the right only a limit is
        // checked, so the cell may be narrower than the column.
        EXPECT_EQ(cell.left, head.left + 2);
        EXPECT_LE(cell.right, head.right - 2);
        EXPECT_GT(cell.Width(), 0);
        EXPECT_EQ(cell.top, row.top);
        EXPECT_EQ(cell.bottom, row.bottom);
    }
    EXPECT_TRUE(dlg.list.SetColumnText(dlg.age, 0, "43"));
    EXPECT_EQ(dlg.list.GetColumnText(dlg.age, 0), CString("43"));
    // An index beyond the item's two texts is refused; the item does not grow to reach it.
    EXPECT_FALSE(dlg.list.SetColumnText(dlg.age, 5, "x"));
    dlg.DestroyWindow();
}

// Each row acts on a fresh dialog, then its notes are compared with the expected list, then the
// optional check looks at the state left behind.
TEST_F(TreeListTest, CellEditingSendsItsNotificationsInOrder)
{
    constexpr UINT B = TLN_BEGINCELLEDIT;
    constexpr UINT C = TLN_CELLTEXTCHANGED;
    constexpr UINT E = TLN_ENDCELLEDIT;
    struct Row
    {
        const char* action;
        std::function<void(CRecordDialog&)> act;
        std::vector<Note> expected;
        std::function<void(CRecordDialog&)> check;
    };
    // Only the double-click message is sent, with no press before it that could select the row, so
    // the item is selected here.
    auto dblclick = [](CRecordDialog& d, HTREEITEM h, int nColumn) {
        d.list.GetTree()->SelectItem(h);
        Mouse(d.list.GetTree(), WM_LBUTTONDBLCLK, CellPoint(d, h, nColumn), MK_LBUTTON);
    };
    // Moving the focus to the other edit box ends the cell edit. Pumping lets queued work finish
    // before the notes are compared.
    auto leave = [](CRecordDialog& d) {
        d.GetDlgItem(IDC_OTHER)->SetFocus();
        PumpPending();
    };
    const std::vector<Row> rows = {
        {"typing and leaving: the owner hears each change, then the new text",
         [&](CRecordDialog& d) {
             dblclick(d, d.name, 1);
             // Leaves only this lambda on failure; the loop still compares the notes and runs the
             // check.
             ASSERT_NE(d.list.GetEditWindow(), nullptr);
             // One letter gives one change note. The expected text has the letter at the end, so
             // the edit must open with the caret behind the text and nothing selected.
             Type(d.list.GetEditWindow(), "t");
             leave(d);
         },
         {{B, 1, "氏名", true, "山田", kKindField},
          {C, 1, "氏名", true, "山田t", kKindField},
          {E, 1, "氏名", true, "山田t", kKindField}},
         [](CRecordDialog& d) {
             // The owner did not take it: the text it started with is back.
             EXPECT_EQ(U(d.list.GetColumnText(d.name, 0)), "山田");
             EXPECT_EQ(d.list.GetEditWindow(), nullptr);
         }},
        {"an owner that takes the new text keeps it",
         [&](CRecordDialog& d) {
             d.acceptEnd = true;
             dblclick(d, d.age, 2);
             Type(d.list.GetEditWindow(), "2");
             leave(d);
         },
         {{B, 2, "年齢", true, "数値", 0}, {C, 2, "年齢", true, "数値2", 0}, {E, 2, "年齢", true, "数値2", 0}},
         [](CRecordDialog& d) { EXPECT_EQ(U(d.list.GetColumnText(d.age, 1)), "数値2"); }},
        {"the text changes in the record while it is typed",
         [&](CRecordDialog& d) {
             dblclick(d, d.name, 1);
             Type(d.list.GetEditWindow(), "x");
             EXPECT_EQ(U(d.list.GetColumnText(d.name, 0)), "山田x");
             EXPECT_TRUE(d.list.GetEditWindow()->GetModify());
             // The begin and change notes are dropped here, leaving just the end note to compare.
             d.notes.clear();
             leave(d);
         },
         {{E, 1, "氏名", true, "山田x", kKindField}},
         nullptr},
        {"leaving an unchanged cell ends without a text",
         [&](CRecordDialog& d) {
             dblclick(d, d.name, 1);
             leave(d);
         },
         {{B, 1, "氏名", true, "山田", kKindField}, {E, 1, "氏名", false, "", kKindField}},
         nullptr},
        {"a refused begin leaves no edit",
         [&](CRecordDialog& d) {
             d.refuseBegin = true;
             dblclick(d, d.name, 1);
         },
         {{B, 1, "氏名", true, "山田", kKindField}},
         [&](CRecordDialog& d) {
             EXPECT_EQ(d.list.GetEditWindow(), nullptr);
             // With no edit open, moving the focus must not send an end notification, so the count
             // stays at the one begin.
             leave(d);
             EXPECT_EQ(d.notes.size(), 1U);
         }},
        {"a press on the tree ends the edit",
         [&](CRecordDialog& d) {
             dblclick(d, d.name, 1);
             Type(d.list.GetEditWindow(), "1");
             // Pressed on another item's row, yet the end note must still name the item that was
             // being edited.
             Mouse(d.list.GetTree(), WM_LBUTTONDOWN, CellPoint(d, d.age, 2), MK_LBUTTON);
             Mouse(d.list.GetTree(), WM_LBUTTONUP, CellPoint(d, d.age, 2));
         },
         {{B, 1, "氏名", true, "山田", kKindField},
          {C, 1, "氏名", true, "山田1", kKindField},
          {E, 1, "氏名", true, "山田1", kKindField}},
         [](CRecordDialog& d) {
             // A press right of the first column selects the row under it.
             EXPECT_EQ(d.list.GetTree()->GetSelectedItem(), d.age);
             EXPECT_EQ(d.list.GetEditWindow(), nullptr);
         }},
        {"a double click in the first column edits nothing",
         [&](CRecordDialog& d) { dblclick(d, d.name, 0); },
         {},
         [](CRecordDialog& d) { EXPECT_EQ(d.list.GetEditWindow(), nullptr); }},
        {"an item without that column edits nothing",
         [&](CRecordDialog& d) { dblclick(d, d.record, 1); },
         {},
         [](CRecordDialog& d) { EXPECT_EQ(d.list.GetEditWindow(), nullptr); }},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.action);
        CRecordDialog dlg;
        Open(dlg);
        row.act(dlg);
        EXPECT_EQ(dlg.notes, row.expected);
        // A row without a check holds an empty std::function, and calling that would throw.
        if (row.check)
            row.check(dlg);
        dlg.DestroyWindow();
        // Runs while the dialog object still exists, so queued work is handled before its members
        // go away.
        PumpPending();
    }
}

TEST_F(TreeListTest, TheEditCoversTheCellInTheTreesFont)
{
    CRecordDialog dlg;
    Open(dlg);
    dlg.list.GetTree()->SelectItem(dlg.name);
    Mouse(dlg.list.GetTree(), WM_LBUTTONDBLCLK, CellPoint(dlg, dlg.name, 1), MK_LBUTTON);
    CEdit* pEdit = dlg.list.GetEditWindow();
    ASSERT_NE(pEdit, nullptr);
    EXPECT_TRUE(pEdit->IsWindowVisible());
    EXPECT_EQ(CWnd::GetFocus(), pEdit);
    EXPECT_EQ(pEdit->GetParent(), dlg.list.GetTree());
    EXPECT_EQ(pEdit->GetDlgCtrlID(), 2);
    CString text;
    pEdit->GetWindowText(text);
    EXPECT_EQ(U(text), "山田");
    CRect rcEdit;
    pEdit->GetWindowRect(&rcEdit);
    // GetCellRect answers in the inner tree's client coordinates, so the edit's screen rectangle
    // is converted before the two are compared.
    dlg.list.GetTree()->ScreenToClient(&rcEdit);
    CRect cell;
    ASSERT_TRUE(dlg.list.GetCellRect(dlg.name, 0, &cell));
    // The edit starts two pixels outside the cell. As the cell itself starts two pixels inside its
    // column, the edit's left edge meets the column's.
    EXPECT_EQ(rcEdit.left, cell.left - 2);
    EXPECT_EQ(rcEdit.top, cell.top - 2);
    // A long text widens the edit.
    const int nWidth = rcEdit.Width();
    // Only lower-case letters and blanks, which is what Type can send as proper keys.
    Type(pEdit, "a very long name that runs past the column");
    pEdit->GetWindowRect(&rcEdit);
    EXPECT_GT(rcEdit.Width(), nWidth);
    dlg.DestroyWindow();
    PumpPending();
}

TEST_F(TreeListTest, ExpandCollapseAndKeysAreTheTreesOwn)
{
    CRecordDialog dlg;
    Open(dlg);
    CTreeListInner* pTree = dlg.list.GetTree();
    pTree->SelectItem(dlg.record);
    dlg.list.SetFocus();
    // The outer control hands the focus on.
    EXPECT_EQ(CWnd::GetFocus(), pTree);
    // Left collapses the record and Right opens it again. The Down keys after that rely on it
    // being open, since they step through its children.
    pTree->SendMessage(WM_KEYDOWN, VK_LEFT, 0);
    EXPECT_EQ(pTree->GetItemState(dlg.record, TVIS_EXPANDED) & TVIS_EXPANDED, 0U);
    pTree->SendMessage(WM_KEYDOWN, VK_RIGHT, 0);
    EXPECT_NE(pTree->GetItemState(dlg.record, TVIS_EXPANDED) & TVIS_EXPANDED, 0U);
    pTree->SendMessage(WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_EQ(pTree->GetSelectedItem(), dlg.name);
    pTree->SendMessage(WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_EQ(pTree->GetSelectedItem(), dlg.age);
    // A press in the first column is the tree's: on the record's button it collapses.
    CRect rc;
    ASSERT_TRUE(pTree->GetItemRect(dlg.record, &rc, TRUE));
    // TRUE gave the label's rectangle, and the button lies half an indent to its left: with a
    // label at 40 and an indent of 20, x is 30.
    const CPoint button(rc.left - static_cast<int>(pTree->GetIndent()) / 2, rc.CenterPoint().y);
    Mouse(pTree, WM_LBUTTONDOWN, button, MK_LBUTTON);
    Mouse(pTree, WM_LBUTTONUP, button);
    EXPECT_EQ(pTree->GetItemState(dlg.record, TVIS_EXPANDED) & TVIS_EXPANDED, 0U);
    dlg.DestroyWindow();
}

TEST_F(TreeListTest, TheFirstColumnIsAbbreviatedToItsWidth)
{
    CRecordDialog dlg;
    Open(dlg);
    CTreeListInner* pTree = dlg.list.GetTree();
    HTREEITEM h = dlg.list.InsertItem(J("とても長い項目の名前がここに続きます"), dlg.record);
    pTree->Expand(dlg.record, TVE_EXPAND);
    // GetItemText on the inner tree returns the text as shown, which may be shortened; the full
    // text is kept apart from it.
    const std::string shown = U(pTree->GetItemText(h));
    EXPECT_NE(shown, "とても長い項目の名前がここに続きます");
    EXPECT_EQ(shown.substr(shown.size() - 3), "...");
    // Widening the column shows more of it, from the full text.
    HDITEM hdi{};
    // Only the width is marked as valid, so the column's title stays as it is.
    hdi.mask = HDI_WIDTH;
    hdi.cxy = 400;
    dlg.list.GetHeader()->SetItem(0, &hdi);
    EXPECT_EQ(U(pTree->GetItemText(h)), "とても長い項目の名前がここに続きます");
    hdi.cxy = 60;
    dlg.list.GetHeader()->SetItem(0, &hdi);
    EXPECT_NE(U(pTree->GetItemText(h)), "とても長い項目の名前がここに続きます");
    dlg.DestroyWindow();
}

TEST_F(TreeListTest, ExpandingAbbreviatesWhatItShows)
{
    CRecordDialog dlg;
    Open(dlg);
    CTreeListInner* pTree = dlg.list.GetTree();
    pTree->SelectItem(dlg.record);
    // Collapses the record first, so that the new item is inserted out of sight.
    pTree->SendMessage(WM_KEYDOWN, VK_LEFT, 0);
    ASSERT_EQ(pTree->GetItemState(dlg.record, TVIS_EXPANDED) & TVIS_EXPANDED, 0U);
    // Hidden, the item has no place to measure: it keeps its full text.
    HTREEITEM h = dlg.list.InsertItem(J("とても長い項目の名前がここに続きます"), dlg.record);
    EXPECT_EQ(U(pTree->GetItemText(h)), "とても長い項目の名前がここに続きます");
    pTree->SendMessage(WM_KEYDOWN, VK_RIGHT, 0);
    ASSERT_NE(pTree->GetItemState(dlg.record, TVIS_EXPANDED) & TVIS_EXPANDED, 0U);
    const std::string shown = U(pTree->GetItemText(h));
    // Guards the substr below: with fewer than three bytes, size() - 3 would wrap around and
    // substr would throw.
    ASSERT_GT(shown.size(), 3U);
    EXPECT_EQ(shown.substr(shown.size() - 3), "...");
    dlg.DestroyWindow();
}

TEST_F(TreeListTest, DeletingItemsAndTheControlFreesTheirRecords)
{
    CRecordDialog dlg;
    Open(dlg);
    CTreeListInner* pTree = dlg.list.GetTree();
    EXPECT_NE(pTree->RecordOf(dlg.age), nullptr);
    pTree->DeleteItem(dlg.age);
    // dlg.age still holds the old handle value, so this and the calls below show that a deleted
    // item's handle is looked up and not found.
    EXPECT_EQ(pTree->RecordOf(dlg.age), nullptr);
    // A stale handle is refused, not followed.
    EXPECT_FALSE(dlg.list.AddColumnText(dlg.age, "x"));
    EXPECT_EQ(dlg.list.GetColumnText(dlg.age, 0), CString());
    dlg.list.GetTree()->SelectItem(dlg.name);
    Mouse(pTree, WM_LBUTTONDBLCLK, CellPoint(dlg, dlg.name, 1), MK_LBUTTON);
    ASSERT_NE(dlg.list.GetEditWindow(), nullptr);
    // Closing with an edit open ends it on the way.
    dlg.DestroyWindow();
    PumpPending();
}

} // namespace

} // namespace tree_list_test
