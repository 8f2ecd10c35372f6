/*
 * Drives a dialog with three list controls through direct calls, window messages and hand-made Qt
 * events, and checks the notifications its parent gets, the states and texts the lists then hold,
 * and the answers to bad arguments. CListDialog fills the lists, records what reaches OnNotify as
 * Note values and answers from flags that a test sets beforehand. Open creates the window, waits
 * for it to become active and empties the record, so a test sees only what it caused itself. Tests
 * that compare dlg.notes do so before DestroyWindow, because destroying the lists sends further
 * notifications; one test reads exactly those.
 */
#include "framework/core/MessageBoxCore.h"
#include "framework/gdi/Dc.h"
#include "framework/win/Dialog.h"
#include "framework/win/Edit.h"
#include "framework/win/ImageList.h"
#include "framework/win/Keys.h"
#include "framework/win/ListCtrl.h"
#include "tests/support/DialogItems.h"
#include "tests/support/Japanese.h"
#include "tests/support/QtApp.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QListView>
#include <QMouseEvent>
#include <QTreeView>
#include <QWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace list_view_test
{

namespace
{

constexpr UINT IDC_REPORT = 300; // several rows selectable, labels editable
constexpr UINT IDC_SINGLE = 301; // one row selectable, check boxes
constexpr UINT IDC_ICONS = 302;  // icon view

// Builds the dialog in memory, so no resource is needed. The rectangles must stay apart and inside
// the 330 by 220 dialog: the report ends at x = 7 + 200 = 207 and the icon view starts at 215.
CDialogTemplate ListsTemplate()
{
    CDialogTemplate t;
    t.strCaption = J("一覧表示");
    t.dwStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_VISIBLE;
    t.cx = 330;
    t.cy = 220;
    t.items = {
        DialogItem("SysListView32", IDC_REPORT, nullptr,
                   LVS_REPORT | LVS_SHOWSELALWAYS | LVS_EDITLABELS | WS_BORDER | WS_TABSTOP, 7, 7, 200, 90),
        DialogItem("SysListView32", IDC_SINGLE, nullptr, LVS_REPORT | LVS_SINGLESEL | WS_BORDER | WS_TABSTOP, 7, 102,
                   150, 80),
        DialogItem("SysListView32", IDC_ICONS, nullptr, LVS_ICON | LVS_SINGLESEL | WS_BORDER | WS_TABSTOP, 215, 7, 108,
                   120),
        DialogItem("Button", IDOK, "OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 270, 200, 50, 14),
    };
    return t;
}

// What one notification said.
struct Note
{
    UINT id;
    UINT code;
    // Stays -1 for a notification that names no item, such as NM_RETURN. Expected rows that give
    // only id and code, like {R, NM_RETURN}, rely on this default and on the zero states.
    int item = -1;
    UINT oldState = 0;
    UINT newState = 0;
    // Lets EXPECT_EQ compare whole vectors of notes, so that a missing, extra or misordered
    // notification fails as surely as a wrong state.
    bool operator==(const Note& o) const
    {
        return id == o.id && code == o.code && item == o.item && oldState == o.oldState && newState == o.newState;
    }
};

// Makes a failed comparison readable. The code is cast to int because the Win32 codes are small
// negative numbers kept in a UINT: LVN_ITEMCHANGING prints as -100 and not as 4294967196.
std::string Describe(const std::vector<Note>& notes)
{
    std::string s;
    for (const Note& n : notes)
        s += "{" + std::to_string(n.id) + ", " + std::to_string(static_cast<int>(n.code)) + ", " +
             std::to_string(n.item) + ", " + std::to_string(n.oldState) + "->" + std::to_string(n.newState) + "} ";
    return s;
}

// The tests name these items by index and by text, so the order is part of their expectations:
// item 1 is the one renamed, and item 2 is the one found by its first character.
const char* const kFruit[] = {"りんご", "みかん", "ぶどう", "もも"};
// Mixes half-width katakana, one byte each in code page 932, with double-byte characters.
const char* const kKinds[] = {"赤い果物", "ｵﾚﾝｼﾞ色", "紫", "桃色"};

// The parent window of the lists. Its flags are read while a notification is being answered, so a
// test must set them before the action they should affect.
class CListDialog : public CDialog
{
public:
    std::vector<Note> notes;
    // When set, LVN_ITEMCHANGING is answered with TRUE, which forbids the change; no
    // LVN_ITEMCHANGED follows it then.
    bool refuseChanging = false;
    bool refuseBeginEdit = false;
    // The answer to LVN_ENDLABELEDIT: TRUE takes the typed text as the new label, FALSE keeps the
    // old one.
    LRESULT endEditAnswer = TRUE;
    // Tells a cancelled edit from one that ended with an empty text, since endText is empty in
    // both cases.
    bool endTextNull = false;
    CString endText;
    CString deletedData; // the item data of deleted items, in order
    int contextMenus = 0;
    // Runs inside OnNotify, after the note is recorded and endText is filled in, but before the
    // answer is chosen. A test can thus call back into the control in the middle of a
    // notification.
    std::function<void(NMHDR*)> onNote;

    // The cast is unchecked, so id must be one of the three list ids and not IDOK.
    CListCtrl* Ctl(UINT id) { return static_cast<CListCtrl*>(GetDlgItem(static_cast<int>(id))); }

    // Gives the three lists the same two columns and four items. Item i carries the data 10 * (i +
    // 1), so item 2 carries 30; the searches and the sort count on these values.
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        for (UINT id : {IDC_REPORT, IDC_SINGLE, IDC_ICONS})
        {
            CListCtrl* pList = Ctl(id);
            pList->InsertColumn(0, J("名前"), LVCFMT_LEFT, 90);
            pList->InsertColumn(1, J("種類"), LVCFMT_RIGHT, 90);
            for (int i = 0; i < 4; ++i)
            {
                // The sub-item text is set at the index InsertItem returns, which is where the
                // item really landed.
                const int n = pList->InsertItem(LVIF_TEXT | LVIF_PARAM, i, J(kFruit[i]), 0, 0, 0, 10 * (i + 1));
                pList->SetItemText(n, 1, J(kKinds[i]));
            }
        }
        // Gives check boxes to this list alone. Its items therefore have UNCHECKED in their states
        // from the start, where those of the other lists start at 0.
        Ctl(IDC_SINGLE)->SetExtendedStyle(LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
        return TRUE;
    }

    // Reads the structure that belongs to each code, records a note, calls onNote and only then
    // answers. The note is stored first, so notifications raised by onNote itself come after it in
    // the record.
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override
    {
        auto* hdr = reinterpret_cast<NMHDR*>(lParam);
        Note note{static_cast<UINT>(hdr->idFrom), hdr->code};
        switch (hdr->code)
        {
        case LVN_ITEMCHANGING:
        case LVN_ITEMCHANGED:
        case LVN_INSERTITEM:
        case LVN_DELETEITEM:
        case LVN_BEGINDRAG:
        case LVN_BEGINRDRAG: {
            // The larger structures begin with an NMHDR, which makes the cast valid, but only for
            // the codes that really send this structure. A code added to the wrong group would
            // read foreign memory.
            auto* nm = reinterpret_cast<NMLISTVIEW*>(hdr);
            note.item = nm->iItem;
            note.oldState = nm->uOldState;
            note.newState = nm->uNewState;
            if (hdr->code == LVN_DELETEITEM)
                deletedData += std::to_string(nm->lParam).c_str() + CString(" ");
            break;
        }
        case LVN_COLUMNCLICK:
            // For a column click the item field of the note holds the column number.
            note.item = reinterpret_cast<NMLISTVIEW*>(hdr)->iSubItem;
            break;
        case NM_CLICK:
        case NM_DBLCLK:
        case NM_RCLICK:
            note.item = reinterpret_cast<NMITEMACTIVATE*>(hdr)->iItem;
            break;
        case LVN_KEYDOWN:
            // For a key the item field of the note holds the virtual key code, for example
            // VK_DOWN.
            note.item = reinterpret_cast<NMLVKEYDOWN*>(hdr)->wVKey;
            break;
        case LVN_BEGINLABELEDIT:
        case LVN_ENDLABELEDIT: {
            auto* di = reinterpret_cast<NMLVDISPINFO*>(hdr);
            note.item = di->item.iItem;
            if (hdr->code == LVN_ENDLABELEDIT)
            {
                // Escape ends an edit with a null text, which must be caught before a CString is
                // made. The copy in endText stays readable after the notification has returned.
                endTextNull = di->item.pszText == nullptr;
                endText = di->item.pszText != nullptr ? CString(di->item.pszText) : CString();
            }
            break;
        }
        // When these arrive depends on window activation, not only on the tested action, so they
        // return before anything is recorded and onNote does not see them.
        case NM_SETFOCUS:
        case NM_KILLFOCUS:
            return CDialog::OnNotify(wParam, lParam, pResult); // not part of the tables
        default:
            break;
        }
        notes.push_back(note);
        if (onNote)
            onNote(hdr);
        if (hdr->code == LVN_ITEMCHANGING && refuseChanging)
        {
            *pResult = TRUE;
            return TRUE;
        }
        if (hdr->code == LVN_BEGINLABELEDIT)
        {
            *pResult = refuseBeginEdit ? TRUE : FALSE;
            return TRUE;
        }
        if (hdr->code == LVN_ENDLABELEDIT)
        {
            *pResult = endEditAnswer;
            return TRUE;
        }
        return CDialog::OnNotify(wParam, lParam, pResult);
    }
    // Only counts: the right-click row checks that the menu request reaches the parent exactly
    // once.
    void OnContextMenu(CWnd*, CPoint) override { ++contextMenus; }
};

// Gives a point 4 pixels in from the left edge and halfway down: a rectangle with left 20, top 0
// and bottom 18 gives (24, 9). With LVIR_BOUNDS in the check box list the same 4 pixels land on
// the box itself.
CPoint ItemPoint(CListCtrl* pList, int nItem, UINT nCode = LVIR_LABEL)
{
    CRect r;
    EXPECT_TRUE(pList->GetItemRect(nItem, &r, nCode));
    return CPoint(r.left + 4, (r.top + r.bottom) / 2);
}

// Packs the client coordinates into lParam as Windows does, 16 bits each. SendMessage returns
// after the control has handled the message, so no event pumping is needed.
void Mouse(CWnd* pWnd, UINT message, CPoint pt, WPARAM flags = 0)
{
    pWnd->SendMessage(message, flags, MAKELPARAM(static_cast<WORD>(pt.x), static_cast<WORD>(pt.y)));
}

// As in Windows, the press reports the left button as held and the release does not. Extra flags
// such as MK_CONTROL go with both.
void Click(CWnd* pWnd, CPoint pt, WPARAM flags = 0)
{
    Mouse(pWnd, WM_LBUTTONDOWN, pt, flags | MK_LBUTTON);
    Mouse(pWnd, WM_LBUTTONUP, pt, flags);
}

// Hands the events straight to the widget, whichever widget has the focus. The events carry no
// text, so this suits keys like Return and the arrows, not typing.
void Key(QWidget* target, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &release);
}

// Selected and focused item 0 of the report, nothing told.
void SelectFirst(CListDialog& d)
{
    d.Ctl(IDC_REPORT)->SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    // Must come last: the call above sends its own LVN_ITEMCHANGING and LVN_ITEMCHANGED, which
    // would otherwise head the list a row compares.
    d.notes.clear();
}

// With the Win32 values LVIS_FOCUSED is 1 and LVIS_SELECTED is 2, so SF shows as 3 in a failure
// message.
constexpr UINT SF = LVIS_SELECTED | LVIS_FOCUSED;
// The check box is kept as a state image number in bits 12 to 15 of the item state: image 1 is 1
// << 12 = 0x1000 for an empty box, image 2 is 2 << 12 = 0x2000 for a ticked one.
constexpr UINT UNCHECKED = 0x1000;
constexpr UINT CHECKED = 0x2000;

class ListViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Qt needs its application object before the first widget is made.
        EnsureQtApp();
        // A message box would wait for a user and hang the run, so the hook answers IDOK at once.
        // The hook in place before is kept, and TearDown puts it back even when a test stops at a
        // failed ASSERT.
        m_previousHook = SetMessageBoxHook([](const CString&, const CString&, UINT) { return IDOK; });
    }
    void TearDown() override { SetMessageBoxHook(m_previousHook); }

    // Activation arrives through the event loop, so it is waited for, 2000 ms at most. Pending
    // events are then drained before notes is emptied; otherwise late notifications from the
    // opening could slip into a test's record.
    void Open(CListDialog& dlg)
    {
        ASSERT_TRUE(dlg.CreateIndirect(ListsTemplate(), nullptr));
        dlg.GetWidget()->activateWindow();
        PumpUntil([&] { return QApplication::activeWindow() == dlg.GetWidget(); }, 2000);
        PumpPending();
        dlg.notes.clear();
    }

    MessageBoxHook m_previousHook;
};

// Each row gets a fresh dialog, so no selection, focus or flag carries over from one row to the
// next.
TEST_F(ListViewTest, EveryActionSendsTheNotificationsTheProgramReads)
{
    struct Row
    {
        const char* action;
        std::function<void(CListDialog&)> act;
        // The full record in order, not a subset: any further notification fails the row.
        std::vector<Note> expected;
        // Looks at the control's state after the comparison; null where the notifications say
        // enough.
        std::function<void(CListDialog&)> check;
    };
    const UINT R = IDC_REPORT;
    const std::vector<Row> rows = {
        {"SetItemState selects and focuses",
         [](CListDialog& d) { d.Ctl(IDC_REPORT)->SetItemState(1, SF, SF); },
         {{R, LVN_ITEMCHANGING, 1, 0, SF}, {R, LVN_ITEMCHANGED, 1, 0, SF}},
         [](CListDialog& d) { EXPECT_EQ(d.Ctl(IDC_REPORT)->GetSelectionMark(), 1); }},
        {"SetItemState with the state it has tells nobody",
         [](CListDialog& d) {
             // Item 0 is already selected, so the next call changes no bit and must send neither
             // notification.
             SelectFirst(d);
             d.Ctl(IDC_REPORT)->SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
         },
         {},
         nullptr},
        {"click on another item moves selection and focus",
         [](CListDialog& d) {
             // Item 0 loses its state in two steps, first the selection (3 to 1) and then the
             // focus (1 to 0). Item 2 then gains both in one step, and NM_CLICK comes after all
             // state changes.
             SelectFirst(d);
             Click(d.Ctl(IDC_REPORT), ItemPoint(d.Ctl(IDC_REPORT), 2));
         },
         {{R, LVN_ITEMCHANGING, 0, SF, LVIS_FOCUSED},
          {R, LVN_ITEMCHANGED, 0, SF, LVIS_FOCUSED},
          {R, LVN_ITEMCHANGING, 0, LVIS_FOCUSED, 0},
          {R, LVN_ITEMCHANGED, 0, LVIS_FOCUSED, 0},
          {R, LVN_ITEMCHANGING, 2, 0, SF},
          {R, LVN_ITEMCHANGED, 2, 0, SF},
          {R, NM_CLICK, 2}},
         [](CListDialog& d) { EXPECT_EQ(d.Ctl(IDC_REPORT)->GetSelectedCount(), 1U); }},
        {"Ctrl+click adds to the selection",
         [](CListDialog& d) {
             // With Ctrl held only the focus leaves item 0 (3 to 2). It stays selected, which
             // makes two selected items.
             SelectFirst(d);
             Click(d.Ctl(IDC_REPORT), ItemPoint(d.Ctl(IDC_REPORT), 3), MK_CONTROL);
         },
         {{R, LVN_ITEMCHANGING, 0, SF, LVIS_SELECTED},
          {R, LVN_ITEMCHANGED, 0, SF, LVIS_SELECTED},
          {R, LVN_ITEMCHANGING, 3, 0, SF},
          {R, LVN_ITEMCHANGED, 3, 0, SF},
          {R, NM_CLICK, 3}},
         [](CListDialog& d) { EXPECT_EQ(d.Ctl(IDC_REPORT)->GetSelectedCount(), 2U); }},
        {"Shift+click selects the range from the mark",
         [](CListDialog& d) {
             // SelectFirst leaves the mark on item 0, so the range is 0 to 2. Item 1 is selected
             // first, then the focus moves from item 0 to item 2, and three items end up selected.
             SelectFirst(d);
             Click(d.Ctl(IDC_REPORT), ItemPoint(d.Ctl(IDC_REPORT), 2), MK_SHIFT);
         },
         {{R, LVN_ITEMCHANGING, 1, 0, LVIS_SELECTED},
          {R, LVN_ITEMCHANGED, 1, 0, LVIS_SELECTED},
          {R, LVN_ITEMCHANGING, 0, SF, LVIS_SELECTED},
          {R, LVN_ITEMCHANGED, 0, SF, LVIS_SELECTED},
          {R, LVN_ITEMCHANGING, 2, 0, SF},
          {R, LVN_ITEMCHANGED, 2, 0, SF},
          {R, NM_CLICK, 2}},
         [](CListDialog& d) { EXPECT_EQ(d.Ctl(IDC_REPORT)->GetSelectedCount(), 3U); }},
        {"click on empty space clears the selection, keeps the focus",
         [](CListDialog& d) {
             SelectFirst(d);
             CRect r;
             d.Ctl(IDC_REPORT)->GetClientRect(&r);
             // Five pixels in from the bottom right corner is below the four rows, so the click
             // reports item -1. Item 0 loses only its selection, from 3 to 1.
             Click(d.Ctl(IDC_REPORT), CPoint(r.right - 5, r.bottom - 5));
         },
         {{R, LVN_ITEMCHANGING, 0, SF, LVIS_FOCUSED}, {R, LVN_ITEMCHANGED, 0, SF, LVIS_FOCUSED}, {R, NM_CLICK, -1}},
         nullptr},
        {"a refused change keeps the item",
         [](CListDialog& d) {
             SelectFirst(d);
             // Set after SelectFirst, since the flag would refuse that selection too.
             d.refuseChanging = true;
             // Each refusal leaves the item as it was, so both notes for item 0 start from SF. The
             // focus never leaves item 0, which is why item 1 is asked about LVIS_SELECTED alone.
             Click(d.Ctl(IDC_REPORT), ItemPoint(d.Ctl(IDC_REPORT), 1));
         },
         {{R, LVN_ITEMCHANGING, 0, SF, LVIS_FOCUSED},
          {R, LVN_ITEMCHANGING, 0, SF, LVIS_SELECTED},
          {R, LVN_ITEMCHANGING, 1, 0, LVIS_SELECTED},
          {R, NM_CLICK, 1}},
         [](CListDialog& d) {
             EXPECT_EQ(d.Ctl(IDC_REPORT)->GetItemState(0, SF), SF);
             EXPECT_EQ(d.Ctl(IDC_REPORT)->GetItemState(1, SF), 0U);
         }},
        {"double click",
         [](CListDialog& d) {
             // Windows sends a double click as down, up, double click, up. The first pair gives
             // NM_CLICK and the second NM_DBLCLK; no state note appears, as item 0 already has
             // both states.
             SelectFirst(d);
             const CPoint pt = ItemPoint(d.Ctl(IDC_REPORT), 0);
             Click(d.Ctl(IDC_REPORT), pt);
             Mouse(d.Ctl(IDC_REPORT), WM_LBUTTONDBLCLK, pt, MK_LBUTTON);
             Mouse(d.Ctl(IDC_REPORT), WM_LBUTTONUP, pt);
         },
         {{R, NM_CLICK, 0}, {R, NM_DBLCLK, 0}},
         nullptr},
        {"right click: NM_RCLICK, then the parent's context menu",
         [](CListDialog& d) {
             // Item 0 is already selected and focused, so the right button changes no state and
             // NM_RCLICK stands alone.
             SelectFirst(d);
             const CPoint pt = ItemPoint(d.Ctl(IDC_REPORT), 0);
             Mouse(d.Ctl(IDC_REPORT), WM_RBUTTONDOWN, pt, MK_RBUTTON);
             Mouse(d.Ctl(IDC_REPORT), WM_RBUTTONUP, pt);
         },
         {{R, NM_RCLICK, 0}},
         [](CListDialog& d) { EXPECT_EQ(d.contextMenus, 1); }},
        {"a press that moves begins a drag",
         [](CListDialog& d) {
             // Two moves with the button held must still announce one drag. The button is not
             // released, so no NM_CLICK follows.
             SelectFirst(d);
             const CPoint pt = ItemPoint(d.Ctl(IDC_REPORT), 0);
             Mouse(d.Ctl(IDC_REPORT), WM_LBUTTONDOWN, pt, MK_LBUTTON);
             Mouse(d.Ctl(IDC_REPORT), WM_MOUSEMOVE, CPoint(pt.x + 10, pt.y), MK_LBUTTON);
             Mouse(d.Ctl(IDC_REPORT), WM_MOUSEMOVE, CPoint(pt.x + 20, pt.y), MK_LBUTTON);
         },
         {{R, LVN_BEGINDRAG, 0}},
         nullptr},
        {"Down arrow through Qt",
         [](CListDialog& d) {
             SelectFirst(d);
             d.GotoDlgCtrl(d.Ctl(IDC_REPORT));
             // Moving the focus into the list may be reported as well; only what the key causes
             // should remain.
             d.notes.clear();
             // The Qt key must reach the parent as the Win32 code VK_DOWN, and before the state
             // changes it leads to.
             Key(d.Ctl(IDC_REPORT)->GetWidget(), Qt::Key_Down);
         },
         {{R, LVN_KEYDOWN, VK_DOWN},
          {R, LVN_ITEMCHANGING, 0, SF, LVIS_FOCUSED},
          {R, LVN_ITEMCHANGED, 0, SF, LVIS_FOCUSED},
          {R, LVN_ITEMCHANGING, 0, LVIS_FOCUSED, 0},
          {R, LVN_ITEMCHANGED, 0, LVIS_FOCUSED, 0},
          {R, LVN_ITEMCHANGING, 1, 0, SF},
          {R, LVN_ITEMCHANGED, 1, 0, SF}},
         nullptr},
        {"Enter sent to the control",
         [](CListDialog& d) { d.Ctl(IDC_REPORT)->SendMessage(WM_KEYDOWN, VK_RETURN, 0); },
         {{R, LVN_KEYDOWN, VK_RETURN}, {R, NM_RETURN}},
         nullptr},
        {"a column header click",
         [](CListDialog& d) {
             auto* pTree =
                 qobject_cast<QTreeView*>(d.Ctl(IDC_REPORT)->GetWidget()->findChildren<QAbstractItemView*>().value(0));
             ASSERT_NE(pTree, nullptr);
             QHeaderView* pHeader = pTree->header();
             // Aims 10 pixels inside the section of column 1, well clear of its left edge, where a
             // press could start a resize instead of a click.
             const QPoint pt(pHeader->sectionViewportPosition(1) + 10, pHeader->height() / 2);
             // Qt scroll areas take mouse input through their viewport, so both events go there,
             // in viewport coordinates.
             QMouseEvent press(QEvent::MouseButtonPress, pt, pHeader->viewport()->mapToGlobal(pt), Qt::LeftButton,
                               Qt::LeftButton, Qt::NoModifier);
             QCoreApplication::sendEvent(pHeader->viewport(), &press);
             QMouseEvent release(QEvent::MouseButtonRelease, pt, pHeader->viewport()->mapToGlobal(pt), Qt::LeftButton,
                                 Qt::NoButton, Qt::NoModifier);
             QCoreApplication::sendEvent(pHeader->viewport(), &release);
         },
         {{R, LVN_COLUMNCLICK, 1}},
         nullptr},
        {"InsertItem and DeleteItem",
         [](CListDialog& d) {
             // The new item lands at index 1 and is deleted by the returned index, so both notes
             // name item 1 and the count is back at 4.
             const int n = d.Ctl(IDC_REPORT)->InsertItem(1, J("なし"));
             d.Ctl(IDC_REPORT)->DeleteItem(n);
         },
         {{R, LVN_INSERTITEM, 1}, {R, LVN_DELETEITEM, 1}},
         [](CListDialog& d) { EXPECT_EQ(d.Ctl(IDC_REPORT)->GetItemCount(), 4); }},
        {"a click on a check box flips it, selecting nothing",
         [](CListDialog& d) { Click(d.Ctl(IDC_SINGLE), ItemPoint(d.Ctl(IDC_SINGLE), 1, LVIR_BOUNDS)); },
         {{IDC_SINGLE, LVN_ITEMCHANGING, 1, UNCHECKED, CHECKED},
          {IDC_SINGLE, LVN_ITEMCHANGED, 1, UNCHECKED, CHECKED},
          {IDC_SINGLE, NM_CLICK, 1}},
         [](CListDialog& d) {
             // The click changed only the check bits, 0x1000 to 0x2000; a click on the label would
             // have selected the item as well.
             EXPECT_TRUE(d.Ctl(IDC_SINGLE)->GetCheck(1));
             EXPECT_FALSE(d.Ctl(IDC_SINGLE)->GetCheck(0));
             EXPECT_EQ(d.Ctl(IDC_SINGLE)->GetSelectedCount(), 0U);
         }},
        {"Space flips the focused item's check box",
         [](CListDialog& d) {
             // Space acts on the focused item, so item 2 needs the focus first. Its state then
             // goes from 0x1003 to 0x2003: the box flips while SF stays.
             d.Ctl(IDC_SINGLE)->SetItemState(2, SF, SF);
             d.notes.clear();
             d.Ctl(IDC_SINGLE)->SendMessage(WM_KEYDOWN, VK_SPACE, 0);
         },
         {{IDC_SINGLE, LVN_KEYDOWN, VK_SPACE},
          {IDC_SINGLE, LVN_ITEMCHANGING, 2, UNCHECKED | SF, CHECKED | SF},
          {IDC_SINGLE, LVN_ITEMCHANGED, 2, UNCHECKED | SF, CHECKED | SF}},
         [](CListDialog& d) { EXPECT_TRUE(d.Ctl(IDC_SINGLE)->GetCheck(2)); }},
        {"single selection: selecting another deselects the first",
         [](CListDialog& d) {
             // The notes of this first call are part of the expected table. At the second call
             // item 0 is deselected before item 3 is selected, so two items are never selected at
             // once.
             d.Ctl(IDC_SINGLE)->SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
             d.Ctl(IDC_SINGLE)->SetItemState(3, LVIS_SELECTED, LVIS_SELECTED);
         },
         {{IDC_SINGLE, LVN_ITEMCHANGING, 0, UNCHECKED, UNCHECKED | LVIS_SELECTED},
          {IDC_SINGLE, LVN_ITEMCHANGED, 0, UNCHECKED, UNCHECKED | LVIS_SELECTED},
          {IDC_SINGLE, LVN_ITEMCHANGING, 0, UNCHECKED | LVIS_SELECTED, UNCHECKED},
          {IDC_SINGLE, LVN_ITEMCHANGED, 0, UNCHECKED | LVIS_SELECTED, UNCHECKED},
          {IDC_SINGLE, LVN_ITEMCHANGING, 3, UNCHECKED, UNCHECKED | LVIS_SELECTED},
          {IDC_SINGLE, LVN_ITEMCHANGED, 3, UNCHECKED, UNCHECKED | LVIS_SELECTED}},
         [](CListDialog& d) { EXPECT_EQ(d.Ctl(IDC_SINGLE)->GetSelectedCount(), 1U); }},
        {"a click in the icon view through Qt's mouse",
         [](CListDialog& d) {
             CListCtrl* pIcons = d.Ctl(IDC_ICONS);
             const CPoint pt = ItemPoint(pIcons, 2, LVIR_LABEL);
             QWidget* pViewport = pIcons->GetWidget()->findChild<QListView*>()->viewport();
             // ItemPoint answers in the coordinates of the control, while the event needs those of
             // the viewport inside it.
             const QPoint vp = pViewport->mapFrom(pIcons->GetWidget(), QPoint(pt.x, pt.y));
             QMouseEvent press(QEvent::MouseButtonPress, vp, pViewport->mapToGlobal(vp), Qt::LeftButton, Qt::LeftButton,
                               Qt::NoModifier);
             QCoreApplication::sendEvent(pViewport, &press);
             QMouseEvent release(QEvent::MouseButtonRelease, vp, pViewport->mapToGlobal(vp), Qt::LeftButton,
                                 Qt::NoButton, Qt::NoModifier);
             QCoreApplication::sendEvent(pViewport, &release);
         },
         {{IDC_ICONS, LVN_ITEMCHANGING, 2, 0, SF}, {IDC_ICONS, LVN_ITEMCHANGED, 2, 0, SF}, {IDC_ICONS, NM_CLICK, 2}},
         nullptr},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.action);
        CListDialog dlg;
        Open(dlg);
        row.act(dlg);
        // Compared before DestroyWindow, which would add an LVN_DELETEITEM for each item.
        EXPECT_EQ(dlg.notes, row.expected) << Describe(dlg.notes);
        if (row.check)
            row.check(dlg);
        dlg.DestroyWindow();
    }
}

TEST_F(ListViewTest, SelectionWalksAndSearchesFindTheRightItems)
{
    CListDialog dlg;
    Open(dlg);
    CListCtrl* pList = dlg.Ctl(IDC_REPORT);
    // Item 1 is selected without the focus and item 3 has both, so searches by selection and by
    // focus give different answers.
    pList->SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    pList->SetItemState(3, SF, SF);

    std::vector<int> selected;
    // GetNextSelectedItem returns the current item and moves pos on; pos becomes null after the
    // last one, which ends the loop.
    for (POSITION pos = pList->GetFirstSelectedItemPosition(); pos != nullptr;)
        selected.push_back(pList->GetNextSelectedItem(pos));
    EXPECT_EQ(selected, (std::vector<int>{1, 3}));
    // The search begins after the given index, so -1 starts at the first item. It does not wrap:
    // from 3, the last item, the answer is -1.
    EXPECT_EQ(pList->GetNextItem(-1, LVNI_SELECTED), 1);
    EXPECT_EQ(pList->GetNextItem(1, LVNI_SELECTED), 3);
    EXPECT_EQ(pList->GetNextItem(3, LVNI_SELECTED), -1);
    EXPECT_EQ(pList->GetNextItem(-1, LVNI_FOCUSED), 3);
    EXPECT_EQ(pList->GetNextItem(-1, LVNI_ALL), 0);
    EXPECT_EQ(pList->GetNextItem(1, LVNI_BELOW), 2);
    EXPECT_EQ(pList->GetNextItem(0, LVNI_ABOVE), -1);

    struct Find
    {
        const char* name;
        UINT flags;
        const char* text;
        LPARAM data;
        // The search starts after this item; -1 includes item 0.
        int start;
        int expected;
    };
    // From start 0 the item "りんご" itself is passed over, so "り" gives -1, and 0 only with
    // LVFI_WRAP. The data 30 belongs to item 2. The byte 0x82 begins every label here in code page
    // 932, so a plain byte comparison would wrongly match item 0.
    const Find finds[] = {
        {"whole text, ASCII case ignored", LVFI_STRING, "みかん", 0, -1, 1},
        {"whole text needs the whole label", LVFI_STRING, "み", 0, -1, -1},
        {"partial", LVFI_PARTIAL | LVFI_STRING, "ぶ", 0, -1, 2},
        {"starts after nStart", LVFI_PARTIAL | LVFI_STRING, "り", 0, 0, -1},
        {"wraps round", LVFI_PARTIAL | LVFI_STRING | LVFI_WRAP, "り", 0, 0, 0},
        {"by item data", LVFI_PARAM, nullptr, 30, -1, 2},
        {"a half of a double-byte character matches nothing", LVFI_PARTIAL | LVFI_STRING, "\x82", 0, -1, -1},
    };
    for (const Find& f : finds)
    {
        SCOPED_TRACE(f.name);
        // The single byte is not valid UTF-8 and so bypasses J. The string needs a name of its own
        // because info.psz points into it until FindItem returns.
        const CString text = f.text != nullptr && f.text[0] != '\x82' ? J(f.text) : CString(f.text);
        LVFINDINFO info{};
        info.flags = f.flags;
        info.psz = f.text != nullptr ? text.GetString() : nullptr;
        info.lParam = f.data;
        EXPECT_EQ(pList->FindItem(&info, f.start), f.expected);
    }

    // Hit testing agrees with the rectangles the control gives out.
    CRect label;
    ASSERT_TRUE(pList->GetItemRect(2, &label, LVIR_LABEL));
    UINT flags = 0;
    EXPECT_EQ(pList->HitTest(label.CenterPoint(), &flags), 2);
    EXPECT_EQ(flags, LVHT_ONITEMLABEL);
    CRect client;
    pList->GetClientRect(&client);
    // Three pixels above the bottom edge is inside the client area but under the four rows; 10
    // pixels past the edge, further down, counts as below the list.
    EXPECT_EQ(pList->HitTest(CPoint(5, client.bottom - 3), &flags), -1);
    EXPECT_EQ(flags, LVHT_NOWHERE);
    EXPECT_EQ(pList->HitTest(CPoint(5, client.bottom + 10), &flags), -1);
    EXPECT_EQ(flags, LVHT_BELOW);
    CRect checkRow;
    ASSERT_TRUE(dlg.Ctl(IDC_SINGLE)->GetItemRect(0, &checkRow, LVIR_BOUNDS));
    // Four pixels in from the left of the row lies on the check box, the same spot the click in
    // the notification table uses.
    EXPECT_EQ(dlg.Ctl(IDC_SINGLE)->HitTest(CPoint(checkRow.left + 4, checkRow.CenterPoint().y), &flags), 0);
    EXPECT_EQ(flags, LVHT_ONITEMSTATEICON);
    dlg.DestroyWindow();
}

// With sign 1 the larger data comes first: a = 10, b = 40 returns 1, which puts 10 after 40. With
// sign -1 the same pair returns -1 and the order is ascending.
int ByDataDescending(LPARAM a, LPARAM b, LPARAM sign)
{
    return a < b ? static_cast<int>(sign) : a > b ? -static_cast<int>(sign) : 0;
}

// Breaks the ordering rules on purpose: 1 against 2 gives 13 % 5 - 2 = 1, 2 against 1 gives 17 % 5
// - 2 = 0, and 1 against itself gives -2. A sort that trusts its comparison, like std::sort, has
// undefined behaviour with such a callback.
int Contradicting(LPARAM a, LPARAM b, LPARAM)
{
    return (a * 7 + b * 3) % 5 - 2;
}

// The list that DeletingWhileComparing changes; set just around that one sort.
CListCtrl* g_pSorted = nullptr;
// Removes the first item at each comparison until two are left, so the list shrinks while it is
// being sorted but is never emptied.
int DeletingWhileComparing(LPARAM, LPARAM, LPARAM)
{
    if (g_pSorted->GetItemCount() > 2)
        g_pSorted->DeleteItem(0);
    return -1;
}

// The first column as UTF-8, so that it can be compared with the literals in this source.
std::vector<std::string> Labels(CListCtrl* pList)
{
    std::vector<std::string> labels;
    for (int i = 0; i < pList->GetItemCount(); ++i)
        labels.push_back(U(pList->GetItemText(i, 0)));
    return labels;
}

TEST_F(ListViewTest, SortItemsOrdersByTheCallbackAndSurvivesBadOnes)
{
    CListDialog dlg;
    Open(dlg);
    CListCtrl* pList = dlg.Ctl(IDC_REPORT);
    pList->SetItemState(1, SF, SF); // みかん
    ASSERT_TRUE(pList->SortItems(ByDataDescending, 1));
    // The data now run 40, 30, 20, 10. The selected item had data 20 and moved from index 1 to
    // index 2; selection and mark must follow it there.
    EXPECT_EQ(Labels(pList), (std::vector<std::string>{"もも", "ぶどう", "みかん", "りんご"}));
    // Sub-items, data and states travel with their items.
    EXPECT_EQ(U(pList->GetItemText(3, 1)), "赤い果物");
    EXPECT_EQ(pList->GetItemData(0), 40U);
    EXPECT_EQ(pList->GetNextItem(-1, LVNI_SELECTED), 2);
    EXPECT_EQ(pList->GetSelectionMark(), 2);

    ASSERT_TRUE(pList->SortItems(ByDataDescending, -1));
    EXPECT_EQ(Labels(pList), (std::vector<std::string>{"りんご", "みかん", "ぶどう", "もも"}));

    // A callback that contradicts itself leaves every item in the list.
    for (int i = 0; i < 200; ++i)
        pList->InsertItem(LVIF_TEXT | LVIF_PARAM, pList->GetItemCount(), "x", 0, 0, 0, i);
    EXPECT_TRUE(pList->SortItems(Contradicting, 0));
    EXPECT_EQ(pList->GetItemCount(), 204);
    LPARAM sum = 0;
    for (int i = 0; i < pList->GetItemCount(); ++i)
        sum += static_cast<LPARAM>(pList->GetItemData(i));
    // The four fruits carry 10 + 20 + 30 + 40 = 100 and the added items 0 to 199, which sum to
    // 19900. The count alone would miss one item lost and another doubled; the total of 20000
    // would not.
    EXPECT_EQ(sum, 100 + 199 * 200 / 2);

    // A callback that changes the list voids the sort.
    g_pSorted = pList;
    EXPECT_FALSE(pList->SortItems(DeletingWhileComparing, 0));
    g_pSorted = nullptr;
    // The number left depends on how many comparisons were made, but the callback stops deleting
    // at two.
    EXPECT_GE(pList->GetItemCount(), 2);
    dlg.DestroyWindow();
}

TEST_F(ListViewTest, LabelEditingIsAskedAndTheAnswerDecides)
{
    struct Row
    {
        const char* name;
        // If set, the edit is refused at LVN_BEGINLABELEDIT, and the row's key and answer are not
        // used.
        bool refuseBegin;
        int key; // ends the edit
        LRESULT endAnswer;
        const char* expectedLabel;
        // True only for Escape, which reports a null text whatever was typed.
        bool expectNullText;
    };
    const Row rows[] = {
        {"Enter with a yes keeps the typed text", false, Qt::Key_Return, TRUE, "バナナ", false},
        {"Enter with a no keeps the old label", false, Qt::Key_Return, FALSE, "みかん", false},
        {"Escape gives a null text", false, Qt::Key_Escape, TRUE, "みかん", true},
        {"a refused beginning makes no edit", true, 0, TRUE, "みかん", false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        CListDialog dlg;
        Open(dlg);
        CListCtrl* pList = dlg.Ctl(IDC_REPORT);
        dlg.refuseBeginEdit = row.refuseBegin;
        dlg.endEditAnswer = row.endAnswer;
        CEdit* seenInBegin = nullptr;
        dlg.onNote = [&](NMHDR* hdr) {
            if (hdr->code == LVN_BEGINLABELEDIT)
                seenInBegin = pList->GetEditControl();
        };
        // Win32 asks that the list have the focus before a label edit is started.
        pList->SetFocus();
        CEdit* pEdit = pList->EditLabel(1);
        EXPECT_NE(seenInBegin, nullptr); // the edit exists when the parent is asked
        if (row.refuseBegin)
        {
            EXPECT_EQ(pEdit, nullptr);
            EXPECT_EQ(pList->GetEditControl(), nullptr);
            // After a refusal there is no LVN_ENDLABELEDIT, because no edit ever began for the
            // user.
            EXPECT_EQ(dlg.notes, (std::vector<Note>{{IDC_REPORT, LVN_BEGINLABELEDIT, 1}}));
        }
        else
        {
            ASSERT_NE(pEdit, nullptr);
            EXPECT_EQ(pList->GetEditControl(), pEdit);
            CString text;
            pEdit->GetWindowText(text);
            EXPECT_EQ(U(text), "みかん");
            // The text is replaced directly; only the key that ends the edit goes through Qt.
            pEdit->SetWindowText(J("バナナ"));
            Key(pEdit->GetWidget(), row.key);
            EXPECT_EQ(pList->GetEditControl(), nullptr);
            EXPECT_EQ(dlg.endTextNull, row.expectNullText);
            if (!row.expectNullText)
            {
                EXPECT_EQ(U(dlg.endText), "バナナ");
            }
            // Only the first two notes are fixed. Whatever follows them, such as a report of the
            // changed label, is left open.
            ASSERT_GE(dlg.notes.size(), 2U);
            EXPECT_EQ(dlg.notes[0].code, LVN_BEGINLABELEDIT);
            EXPECT_EQ(dlg.notes[1].code, LVN_ENDLABELEDIT);
            EXPECT_EQ(dlg.notes[1].item, 1);
        }
        EXPECT_EQ(U(pList->GetItemText(1, 0)), row.expectedLabel);
        dlg.DestroyWindow();
    }
}

TEST_F(ListViewTest, AnEditReopenedWhileEndingStaysOpen)
{
    // The program's own pattern: a name it refuses opens the edit again.
    CListDialog dlg;
    Open(dlg);
    CListCtrl* pList = dlg.Ctl(IDC_REPORT);
    // Only the first ending opens the edit again; without the count the final Return would reopen
    // it as well.
    int ends = 0;
    dlg.endEditAnswer = FALSE;
    dlg.onNote = [&](NMHDR* hdr) {
        if (hdr->code == LVN_ENDLABELEDIT && ++ends == 1)
        {
            // This runs while the first edit is still ending. When that ending finishes it must
            // close its own edit and not the one opened here.
            CEdit* pAgain = pList->EditLabel(0);
            ASSERT_NE(pAgain, nullptr);
            // The refused text is put back for correction. OnNotify has already stored it in
            // endText when this hook runs.
            pAgain->SetWindowText(dlg.endText);
        }
    };
    pList->SetFocus();
    CEdit* pEdit = pList->EditLabel(0);
    ASSERT_NE(pEdit, nullptr);
    pEdit->SetWindowText("a\\b");
    Key(pEdit->GetWidget(), Qt::Key_Return);
    // Must be the second edit, still open and holding the refused text after the first Return was
    // fully handled.
    CEdit* pReopened = pList->GetEditControl();
    ASSERT_NE(pReopened, nullptr);
    CString text;
    pReopened->GetWindowText(text);
    EXPECT_EQ(text, CString("a\\b"));
    dlg.endEditAnswer = TRUE;
    pReopened->SetWindowText("ok");
    Key(pReopened->GetWidget(), Qt::Key_Return);
    EXPECT_EQ(pList->GetItemText(0, 0), CString("ok"));
    dlg.DestroyWindow();
}

TEST_F(ListViewTest, CodePage932TextsRoundTrip)
{
    CListDialog dlg;
    Open(dlg);
    CListCtrl* pList = dlg.Ctl(IDC_REPORT);
    // In code page 932 the second byte of 表, ソ and 能 is 0x5C, the backslash, which trips code that
    // walks bytes instead of characters. The others cover single-byte katakana, the circled digits
    // and symbols that conversion tables treat differently.
    const char* const texts[] = {"表示", "ｶﾀｶﾅ混じり", "ソ能表", "①②③", "～＼￥"};
    for (const char* utf8 : texts)
    {
        SCOPED_TRACE(utf8);
        const CString text = J(utf8);
        const int n = pList->InsertItem(pList->GetItemCount(), text);
        ASSERT_GE(n, 0);
        EXPECT_TRUE(pList->SetItemText(n, 1, text));
        EXPECT_EQ(pList->GetItemText(n, 0), text);
        EXPECT_EQ(pList->GetItemText(n, 1), text);
        LVFINDINFO find{};
        find.flags = LVFI_STRING;
        find.psz = text.GetString();
        // The search returns the first match, so this holds only while no text repeats an earlier
        // label.
        EXPECT_EQ(pList->FindItem(&find), n);
    }
    // A short buffer never ends in half a character.
    char buffer[4] = {};
    // Four bytes leave room for three and the terminator. "り" takes two and "ん" would need two
    // more, so the copy stops at 2 and not in the middle of "ん".
    EXPECT_EQ(pList->GetItemText(0, 0, buffer, 4), 2);
    EXPECT_EQ(CString(buffer), J("り"));
    // Column titles too.
    char title[32] = {};
    LVCOLUMN column{};
    column.mask = LVCF_TEXT | LVCF_FMT | LVCF_WIDTH;
    column.pszText = title;
    // The size counts the terminator, as usual for Win32 text buffers.
    column.cchTextMax = sizeof(title);
    ASSERT_TRUE(pList->GetColumn(1, &column));
    EXPECT_EQ(U(CString(title)), "種類");
    EXPECT_EQ(column.fmt, LVCFMT_RIGHT);
    EXPECT_EQ(column.cx, 90);
    dlg.DestroyWindow();
}

TEST_F(ListViewTest, ColumnsComeAndGoThroughTheirMessages)
{
    CListDialog dlg;
    Open(dlg);
    CListCtrl* pList = dlg.Ctl(IDC_REPORT);
    // Delete column 0 until it fails, as the program's column setter does.
    int deleted = 0;
    // After each deletion the next column becomes column 0. Both columns go in turn, the third
    // call fails, and the count is 2.
    while (pList->SendMessage(LVM_DELETECOLUMN, 0, 0))
        ++deleted;
    EXPECT_EQ(deleted, 2);
    EXPECT_EQ(pList->InsertColumn(0, J("マーク"), LVCFMT_LEFT, 48), 0);
    EXPECT_EQ(pList->InsertColumn(1, J("点数"), LVCFMT_LEFT, 48), 1);
    LVCOLUMN format{};
    // The mask limits SetColumn to the alignment; the width of 48 read back below shows the rest
    // was left alone.
    format.mask = LVCF_FMT;
    format.fmt = LVCFMT_RIGHT;
    EXPECT_TRUE(pList->SetColumn(1, &format));
    LVCOLUMN read{};
    read.mask = LVCF_FMT | LVCF_WIDTH;
    ASSERT_TRUE(pList->GetColumn(1, &read));
    EXPECT_EQ(read.fmt, LVCFMT_RIGHT);
    EXPECT_EQ(read.cx, 48);
    // The first column always starts at the left.
    format.fmt = LVCFMT_RIGHT;
    // The call asks for right alignment; the value read back must still be LVCFMT_LEFT.
    pList->SetColumn(0, &format);
    ASSERT_TRUE(pList->GetColumn(0, &read));
    EXPECT_EQ(read.fmt, LVCFMT_LEFT);
    EXPECT_TRUE(pList->SetColumnWidth(0, LVSCW_AUTOSIZE));
    EXPECT_GT(pList->GetColumnWidth(0), pList->GetStringWidth(J("ぶどう")));
    // Only columns 0 and 1 exist, so a width for column 5 is refused.
    EXPECT_FALSE(pList->SetColumnWidth(5, 10));
    dlg.DestroyWindow();
}

TEST_F(ListViewTest, ClosingTheDialogTellsEveryItemsDeletion)
{
    CListDialog dlg;
    Open(dlg);
    // The window goes but the dlg object stays, so the record can still be read afterwards.
    dlg.DestroyWindow();
    // Three lists of four items; each item's data comes back once.
    EXPECT_EQ(std::count_if(dlg.notes.begin(), dlg.notes.end(), [](const Note& n) { return n.code == LVN_DELETEITEM; }),
              12);
    // The three lists write into one string, so a run is looked for and not the whole compared.
    // The run shows a list reporting its items from first to last.
    EXPECT_NE(U(dlg.deletedData).find("10 20 30 40"), std::string::npos);
}

TEST_F(ListViewTest, TenThousandItemsFillSelectAndEmpty)
{
    CListDialog dlg;
    Open(dlg);
    CListCtrl* pList = dlg.Ctl(IDC_REPORT);
    pList->DeleteAllItems();
    for (int i = 0; i < 10000; ++i)
        ASSERT_EQ(pList->InsertItem(LVIF_TEXT | LVIF_PARAM, i, "item", 0, 0, 0, i), i);
    dlg.notes.clear();
    // Index -1 addresses every item. Each one sends LVN_ITEMCHANGING and LVN_ITEMCHANGED, which
    // makes 2 * 10000 notes.
    pList->SetItemState(-1, LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_EQ(pList->GetSelectedCount(), 10000U);
    EXPECT_EQ(dlg.notes.size(), 20000U);
    // Scrolls the last row into view so that the hit test below has a visible point to check.
    EXPECT_TRUE(pList->EnsureVisible(9999, FALSE));
    UINT flags = 0;
    CRect r;
    ASSERT_TRUE(pList->GetItemRect(9999, &r, LVIR_LABEL));
    EXPECT_EQ(pList->HitTest(r.CenterPoint(), &flags), 9999);
    dlg.notes.clear();
    EXPECT_TRUE(pList->DeleteAllItems());
    EXPECT_EQ(pList->GetItemCount(), 0);
    EXPECT_EQ(dlg.notes.size(), 10001U); // LVN_DELETEALLITEMS, then one per item
    dlg.DestroyWindow();
}

TEST_F(ListViewTest, HostileArgumentsAreRefused)
{
    CListDialog dlg;
    Open(dlg);
    CListCtrl* pList = dlg.Ctl(IDC_REPORT);
    EXPECT_FALSE(pList->SetItemText(99, 0, "x"));
    EXPECT_FALSE(pList->SetItemText(-5, 0, "x"));
    // Four items have the indexes 0 to 3, so 4 is the first one out of range.
    EXPECT_FALSE(pList->DeleteItem(4));
    EXPECT_EQ(pList->GetItemText(0, 5000), CString());
    // A null item structure must be turned down with the message's own failure value: -1 for an
    // insert, FALSE for a read.
    EXPECT_EQ(pList->SendMessage(LVM_INSERTITEM, 0, 0), -1);
    EXPECT_EQ(pList->SendMessage(LVM_GETITEM, 0, 0), FALSE);
    LVITEM callback{};
    callback.mask = LVIF_TEXT;
    callback.iItem = 0;
    // The pointer value -1 is the Win32 mark for a text the parent supplies on request. It is no
    // address, so reading it as a string would crash; the item goes in with an empty text.
    callback.pszText = reinterpret_cast<LPSTR>(static_cast<INT_PTR>(-1));
    EXPECT_EQ(pList->InsertItem(&callback), 0); // a callback text is not read
    EXPECT_EQ(pList->GetItemText(0, 0), CString());
    EXPECT_EQ(pList->EditLabel(77), nullptr);
    EXPECT_FALSE(pList->SortItems(nullptr, 0));
    dlg.DestroyWindow();
}

} // namespace

namespace
{

// All rows share one dialog, so every row sets the view, selection and focus it starts from.
TEST_F(ListViewTest, TheViewFollowsTheStyleAndKeysMoveAlongIt)
{
    CListDialog dlg;
    Open(dlg);
    CListCtrl* pList = dlg.Ctl(IDC_REPORT);
    struct Row
    {
        const char* name;
        DWORD type;
        UINT key;
        int from;
        int expected; // the focused item after the key
    };
    const Row rows[] = {
        {"report: Down is the next item", LVS_REPORT, VK_DOWN, 1, 2},
        {"report: Right moves no item", LVS_REPORT, VK_RIGHT, 1, 1},
        {"list: Down is the next item", LVS_LIST, VK_DOWN, 1, 2},
        {"small icons: Right is the next item", LVS_SMALLICON, VK_RIGHT, 1, 2},
        {"icons: Left is the item before", LVS_ICON, VK_LEFT, 2, 1},
        {"icons: End is the last", LVS_ICON, VK_END, 0, 3},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // The whole type field is cleared first. LVS_ICON is 0, so adding it without the mask
        // would leave the former view in place.
        pList->ModifyStyle(LVS_TYPEMASK, row.type);
        // Index -1 clears the selection on all items; a leftover from the row before would spoil
        // the count of 1 below.
        pList->SetItemState(-1, 0, LVIS_SELECTED);
        pList->SetItemState(row.from, SF, SF);
        // Every item can be found where the control says it is.
        for (int i = 0; i < pList->GetItemCount(); ++i)
        {
            CRect r;
            ASSERT_TRUE(pList->GetItemRect(i, &r, LVIR_LABEL));
            UINT flags = 0;
            EXPECT_EQ(pList->HitTest(r.CenterPoint(), &flags), i);
            EXPECT_EQ(flags, LVHT_ONITEMLABEL);
        }
        // Sent to the control directly, so the key must act on the view chosen by the style,
        // whichever Qt widget shows it.
        pList->SendMessage(WM_KEYDOWN, row.key, 0);
        EXPECT_EQ(pList->GetNextItem(-1, LVNI_FOCUSED), row.expected);
        EXPECT_EQ(pList->GetSelectedCount(), 1U);
    }
    dlg.DestroyWindow();
}

} // namespace

namespace
{

TEST_F(ListViewTest, AStyleSetWithoutAMessageShowsAtTheNextPaint)
{
    CListDialog dlg;
    Open(dlg);
    CListCtrl* pList = dlg.Ctl(IDC_REPORT);
    // The control holds a QListView beside its QTreeView; in report style the list view exists but
    // is hidden.
    auto* pIcons = pList->GetWidget()->findChild<QListView*>();
    ASSERT_NE(pIcons, nullptr);
    EXPECT_FALSE(pIcons->isVisible());
    pList->ModifyStyle(LVS_TYPEMASK, LVS_ICON);
    // Something uncovers the list: the shown view paints.
    pList->GetWidget()->findChild<QTreeView*>()->viewport()->repaint();
    // The switch may be finished by a later event and not by the paint itself, so it is waited
    // for, up to 2000 ms.
    PumpUntil([&] { return pIcons->isVisible(); }, 2000);
    EXPECT_TRUE(pIcons->isVisible());
    dlg.DestroyWindow();
}

} // namespace

} // namespace list_view_test
