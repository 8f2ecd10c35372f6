/*
 * Drives a tree control inside a dialog and compares the notifications its parent receives, and
 * the control's state afterwards, with expected rows. CTreeDialog fills two trees as it opens,
 * keeps the first tree's handles by their text, and records notifications as Note values while
 * answering them from flags that a test sets. Small helpers aim mouse messages at an item's label
 * or button and send key events to a Qt widget. Open has to come first: it creates the dialog,
 * waits for it to become active and drops the notes made on the way. The tests destroy the window
 * while the dialog object still lives, because deletions are reported then too.
 */
#include "framework/core/MessageBoxCore.h"
#include "framework/win/Dialog.h"
#include "framework/win/Edit.h"
#include "framework/win/Keys.h"
#include "framework/win/TreeCtrl.h"
#include "tests/support/DialogItems.h"
#include "tests/support/Japanese.h"
#include "tests/support/QtApp.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTreeView>
#include <QWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace tree_view_test
{

namespace
{

constexpr UINT IDC_TREE = 400;   // buttons, lines at the root, labels editable
constexpr UINT IDC_CHECKS = 401; // check boxes

// TVS_LINESATROOT gives the root items of the first tree their buttons, which the expand tests
// click. Check boxes go to a second tree, so that they do not come between button and label in the
// first.
CDialogTemplate TreeTemplate()
{
    CDialogTemplate t;
    t.strCaption = J("ツリー表示");
    t.dwStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_VISIBLE;
    t.cx = 300;
    t.cy = 200;
    t.items = {
        DialogItem("SysTreeView32", IDC_TREE, nullptr,
                   TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_EDITLABELS | TVS_SHOWSELALWAYS | WS_BORDER |
                       WS_TABSTOP,
                   7, 7, 150, 150),
        DialogItem("SysTreeView32", IDC_CHECKS, nullptr, TVS_HASBUTTONS | TVS_CHECKBOXES | WS_BORDER | WS_TABSTOP, 165,
                   7, 120, 100),
        DialogItem("Button", IDOK, "OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 240, 180, 50, 14),
    };
    return t;
}

// What one notification said; items by their text.
struct Note
{
    UINT id;
    UINT code;
    // The NMTREEVIEW action, or the virtual key for TVN_KEYDOWN; 0 for the other codes. The
    // defaults let a table row name just id and code, as in {T, NM_CLICK}.
    UINT action = 0;
    std::string oldItem = {};
    std::string newItem = {};
    bool operator==(const Note& o) const
    {
        return id == o.id && code == o.code && action == o.action && oldItem == o.oldItem && newItem == o.newItem;
    }
};

// Notification codes are negative numbers kept in a UINT, so the cast prints NM_CLICK as -2 and
// not as 4294967294.
std::string Describe(const std::vector<Note>& notes)
{
    std::string s;
    for (const Note& n : notes)
        s += "{" + std::to_string(static_cast<int>(n.code)) + " " + std::to_string(n.action) + " " + n.oldItem +
             " -> " + n.newItem + "} ";
    return s;
}

// The tree of every test:
// 果物 (1)
//   りんご (2)
//   みかん (3)
// 野菜 (4)
//   にんじん (5)
// 穀物 (6) with a button but no children yet
class CTreeDialog : public CDialog
{
public:
    std::vector<Note> notes;
    // Handles of the first tree by their UTF-8 text, as OnInitDialog inserted them. Entries stay
    // after an item is deleted, so Name can still tell which item a TVN_DELETEITEM was about.
    std::map<std::string, HTREEITEM> items;
    bool refuseSelChange = false;
    bool refuseExpand = false;
    bool refuseBeginEdit = false;
    // TRUE takes the edited text over, FALSE drops it: the opposite sense to the refuse flags,
    // where TRUE forbids the step.
    LRESULT endEditAnswer = TRUE;
    // A nonzero answer to NM_CLICK or NM_DBLCLK tells the control to leave out its own handling,
    // such as selecting the item.
    LRESULT clickAnswer = 0;
    bool endTextNull = false;
    CString endText;
    int contextMenus = 0;
    // Runs inside the notification, after its note is stored and before the answer is given. A
    // test can change the tree there, as a program would.
    std::function<void(NMHDR*)> onNote;

    CTreeCtrl* Tree(UINT id = IDC_TREE) { return static_cast<CTreeCtrl*>(GetDlgItem(static_cast<int>(id))); }
    // Ask only for texts that OnInitDialog inserted. An unknown text adds an entry with a null
    // handle, and Name would then return that text for a null item.
    HTREEITEM operator[](const char* utf8) { return items[utf8]; }

    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        // Both trees get the same six items, so closing the dialog reports twelve deletions.
        for (UINT id : {IDC_TREE, IDC_CHECKS})
        {
            CTreeCtrl* pTree = Tree(id);
            auto add = [&](const char* utf8, HTREEITEM hParent, LPARAM data) {
                HTREEITEM h = pTree->InsertItem(TVIF_TEXT | TVIF_PARAM, J(utf8), 0, 0, 0, 0, data, hParent, TVI_LAST);
                // The texts are the same in both trees, so storing the second tree's handles would
                // overwrite those of the first.
                if (id == IDC_TREE)
                    items[utf8] = h;
                return h;
            };
            HTREEITEM fruit = add("果物", TVI_ROOT, 1);
            add("りんご", fruit, 2);
            add("みかん", fruit, 3);
            HTREEITEM veg = add("野菜", TVI_ROOT, 4);
            add("にんじん", veg, 5);
            HTREEITEM grain = add("穀物", TVI_ROOT, 6);
            TVITEM tvi{};
            // Only the child count is set, so text and data stay as inserted. A count of 1 without
            // a real child gives the item a button to open.
            tvi.mask = TVIF_CHILDREN;
            tvi.hItem = grain;
            tvi.cChildren = 1;
            pTree->SetItem(&tvi);
        }
        return TRUE;
    }

    // Gives "" for no item and "?" for a handle outside the map, such as an item that a test
    // inserted later. The search compares handles without reading through them, so it also works
    // while an item is being deleted.
    std::string Name(HTREEITEM h)
    {
        for (const auto& [name, item] : items)
            if (item == h)
                return name;
        return h == nullptr ? "" : "?";
    }

    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override
    {
        auto* hdr = reinterpret_cast<NMHDR*>(lParam);
        // Focus notes depend on when the window gets activated, so they are left out of the exact
        // lists.
        if (hdr->code == NM_SETFOCUS || hdr->code == NM_KILLFOCUS)
            return CDialog::OnNotify(wParam, lParam, pResult);
        Note note{static_cast<UINT>(hdr->idFrom), hdr->code};
        switch (hdr->code)
        {
        case TVN_SELCHANGING:
        case TVN_SELCHANGED:
        case TVN_ITEMEXPANDING:
        case TVN_ITEMEXPANDED:
        case TVN_BEGINDRAG:
        case TVN_BEGINRDRAG:
        case TVN_DELETEITEM: {
            auto* nm = reinterpret_cast<NMTREEVIEW*>(hdr);
            note.action = nm->action;
            note.oldItem = Name(nm->itemOld.hItem);
            note.newItem = Name(nm->itemNew.hItem);
            // The data the program keeps comes with the item.
            if (nm->itemNew.hItem != nullptr)
            {
                EXPECT_EQ(static_cast<DWORD_PTR>(nm->itemNew.lParam), Tree()->GetItemData(nm->itemNew.hItem));
            }
            break;
        }
        case TVN_KEYDOWN:
            note.action = reinterpret_cast<NMTVKEYDOWN*>(hdr)->wVKey;
            break;
        case TVN_BEGINLABELEDIT:
        case TVN_ENDLABELEDIT: {
            auto* di = reinterpret_cast<NMTVDISPINFO*>(hdr);
            note.newItem = Name(di->item.hItem);
            if (hdr->code == TVN_ENDLABELEDIT)
            {
                // A null text means that the edit was cancelled, which an empty string could not
                // tell apart from a cleared label. The text is copied here, so a test can read it
                // after the edit control has gone.
                endTextNull = di->item.pszText == nullptr;
                endText = di->item.pszText != nullptr ? CString(di->item.pszText) : CString();
            }
            break;
        }
        default:
            break;
        }
        // Stored before the callback runs, so notes caused by the callback's own calls follow the
        // one that caused them.
        notes.push_back(note);
        if (onNote)
            onNote(hdr);
        // Returning TRUE makes *pResult the answer the control sees. Codes without an answer of
        // their own go on to CDialog.
        switch (hdr->code)
        {
        case TVN_SELCHANGING:
            *pResult = refuseSelChange ? TRUE : FALSE;
            return TRUE;
        case TVN_ITEMEXPANDING:
            *pResult = refuseExpand ? TRUE : FALSE;
            return TRUE;
        case TVN_BEGINLABELEDIT:
            *pResult = refuseBeginEdit ? TRUE : FALSE;
            return TRUE;
        case TVN_ENDLABELEDIT:
            *pResult = endEditAnswer;
            return TRUE;
        case NM_CLICK:
        case NM_DBLCLK:
            *pResult = clickAnswer;
            return TRUE;
        default:
            return CDialog::OnNotify(wParam, lParam, pResult);
        }
    }
    void OnContextMenu(CWnd*, CPoint) override { ++contextMenus; }
};

// SendMessage returns after the control has handled the message, so the notes are complete at
// once. The coordinates are client coordinates, packed as two 16-bit words.
void Mouse(CWnd* pWnd, UINT message, CPoint pt, WPARAM flags = 0)
{
    pWnd->SendMessage(message, flags, MAKELPARAM(static_cast<WORD>(pt.x), static_cast<WORD>(pt.y)));
}

void Click(CWnd* pWnd, CPoint pt)
{
    Mouse(pWnd, WM_LBUTTONDOWN, pt, MK_LBUTTON);
    Mouse(pWnd, WM_LBUTTONUP, pt);
}

// The last argument asks for the rectangle of the text alone, not the whole row. The item must not
// lie under a collapsed parent, or there is no rectangle and the expectation fails.
CPoint LabelPoint(CTreeCtrl* pTree, HTREEITEM h)
{
    CRect r;
    EXPECT_TRUE(pTree->GetItemRect(h, &r, TRUE));
    return r.CenterPoint();
}

// The button stands in the indent column just before the label, so its middle is half an indent to
// the left. With the label at 38 and an indent of 19, x is 38 - 9 = 29.
CPoint ButtonPoint(CTreeCtrl* pTree, HTREEITEM h)
{
    CRect r;
    EXPECT_TRUE(pTree->GetItemRect(h, &r, TRUE));
    return CPoint(r.left - static_cast<int>(pTree->GetIndent()) / 2, r.CenterPoint().y);
}

// sendEvent delivers to the given widget before it returns and does not take ownership, so the
// events can live on the stack.
void Key(QWidget* target, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &release);
}

class TreeViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureQtApp();
        // A message box would wait for a user who is not there, so the hook answers IDOK at once.
        // TearDown puts the previous hook back for the tests that follow.
        m_previousHook = SetMessageBoxHook([](const CString&, const CString&, UINT) { return IDOK; });
    }
    void TearDown() override { SetMessageBoxHook(m_previousHook); }

    void Open(CTreeDialog& dlg)
    {
        ASSERT_TRUE(dlg.CreateIndirect(TreeTemplate(), nullptr));
        dlg.GetWidget()->activateWindow();
        // Activation comes from the window system some time after creation, so events are pumped
        // until it arrives, for 2000 ms at the longest.
        PumpUntil([&] { return QApplication::activeWindow() == dlg.GetWidget(); }, 2000);
        PumpPending();
        // Filling the trees and opening the window may already have sent notes; a test's list has
        // to start empty.
        dlg.notes.clear();
    }

    MessageBoxHook m_previousHook;
};

constexpr UINT T = IDC_TREE;

TEST_F(TreeViewTest, EveryActionSendsTheNotificationsTheProgramReads)
{
    // One action on a fresh dialog and the exact notes it must cause, in order. The check looks at
    // the state left behind and may be null when the notes say enough.
    struct Row
    {
        const char* action;
        std::function<void(CTreeDialog&)> act;
        std::vector<Note> expected;
        std::function<void(CTreeDialog&)> check;
    };
    // Rows start with 果物 expanded (once, by the program) and selected.
    const std::vector<Row> rows = {
        {"SelectItem by the program",
         [](CTreeDialog& d) { d.Tree()->SelectItem(d["野菜"]); },
         {{T, TVN_SELCHANGING, TVC_UNKNOWN, "果物", "野菜"}, {T, TVN_SELCHANGED, TVC_UNKNOWN, "果物", "野菜"}},
         [](CTreeDialog& d) { EXPECT_EQ(d.Tree()->GetSelectedItem(), d["野菜"]); }},
        {"a refused selection change",
         [](CTreeDialog& d) {
             // The question is asked once and refused, so no TVN_SELCHANGED follows and the old
             // item stays selected.
             d.refuseSelChange = true;
             d.Tree()->SelectItem(d["野菜"]);
         },
         {{T, TVN_SELCHANGING, TVC_UNKNOWN, "果物", "野菜"}},
         [](CTreeDialog& d) { EXPECT_EQ(d.Tree()->GetSelectedItem(), d["果物"]); }},
        {"a click on a label: NM_CLICK before the selection",
         [](CTreeDialog& d) { Click(d.Tree(), LabelPoint(d.Tree(), d["みかん"])); },
         {{T, NM_CLICK},
          {T, TVN_SELCHANGING, TVC_BYMOUSE, "果物", "みかん"},
          {T, TVN_SELCHANGED, TVC_BYMOUSE, "果物", "みかん"}},
         nullptr},
        {"an answered click keeps the selection",
         [](CTreeDialog& d) {
             d.clickAnswer = 1;
             Click(d.Tree(), LabelPoint(d.Tree(), d["みかん"]));
         },
         {{T, NM_CLICK}},
         [](CTreeDialog& d) { EXPECT_EQ(d.Tree()->GetSelectedItem(), d["果物"]); }},
        {"a click on a button expands",
         [](CTreeDialog& d) { Click(d.Tree(), ButtonPoint(d.Tree(), d["野菜"])); },
         {{T, TVN_ITEMEXPANDING, TVE_EXPAND, "", "野菜"}, {T, TVN_ITEMEXPANDED, TVE_EXPAND, "", "野菜"}},
         [](CTreeDialog& d) { EXPECT_TRUE(d.Tree()->GetItemState(d["野菜"], TVIS_EXPANDED)); }},
        {"a refused expansion",
         [](CTreeDialog& d) {
             d.refuseExpand = true;
             Click(d.Tree(), ButtonPoint(d.Tree(), d["野菜"]));
         },
         {{T, TVN_ITEMEXPANDING, TVE_EXPAND, "", "野菜"}},
         [](CTreeDialog& d) { EXPECT_FALSE(d.Tree()->GetItemState(d["野菜"], TVIS_EXPANDED)); }},
        {"the user's collapse is asked even after the first expansion",
         [](CTreeDialog& d) { Click(d.Tree(), ButtonPoint(d.Tree(), d["果物"])); },
         {{T, TVN_ITEMEXPANDING, TVE_COLLAPSE, "", "果物"}, {T, TVN_ITEMEXPANDED, TVE_COLLAPSE, "", "果物"}},
         nullptr},
        {"the program's Expand is told only until the first expansion",
         [](CTreeDialog& d) {
             // The loop below has already expanded 果物, so its collapse and expansion here are
             // silent. 野菜 opens for the first time and reports both steps; its collapse then sends
             // nothing.
             d.Tree()->Expand(d["果物"], TVE_COLLAPSE);
             d.Tree()->Expand(d["果物"], TVE_EXPAND);
             d.Tree()->Expand(d["野菜"], TVE_EXPAND);
             d.Tree()->Expand(d["野菜"], TVE_COLLAPSE);
         },
         {{T, TVN_ITEMEXPANDING, TVE_EXPAND, "", "野菜"}, {T, TVN_ITEMEXPANDED, TVE_EXPAND, "", "野菜"}},
         nullptr},
        {"collapsing above the selection selects the collapsed item",
         [](CTreeDialog& d) {
             // The selection is about to be hidden, so it moves to the collapsing item between the
             // two expand notes. The cause is TVC_UNKNOWN although a click began it.
             d.Tree()->SelectItem(d["りんご"]);
             d.notes.clear();
             Click(d.Tree(), ButtonPoint(d.Tree(), d["果物"]));
         },
         {{T, TVN_ITEMEXPANDING, TVE_COLLAPSE, "", "果物"},
          {T, TVN_SELCHANGING, TVC_UNKNOWN, "りんご", "果物"},
          {T, TVN_SELCHANGED, TVC_UNKNOWN, "りんご", "果物"},
          {T, TVN_ITEMEXPANDED, TVE_COLLAPSE, "", "果物"}},
         nullptr},
        {"double click on an item: NM_DBLCLK, then it expands",
         [](CTreeDialog& d) { Mouse(d.Tree(), WM_LBUTTONDBLCLK, LabelPoint(d.Tree(), d["野菜"]), MK_LBUTTON); },
         {{T, NM_DBLCLK},
          {T, TVN_ITEMEXPANDING, TVE_EXPAND, "", "野菜"},
          {T, TVN_ITEMEXPANDED, TVE_EXPAND, "", "野菜"}},
         nullptr},
        {"right click: NM_RCLICK, then the parent's context menu, selection kept",
         [](CTreeDialog& d) {
             // The press and release together give one NM_RCLICK and one context menu. The item
             // under the pointer does not become selected.
             const CPoint pt = LabelPoint(d.Tree(), d["野菜"]);
             Mouse(d.Tree(), WM_RBUTTONDOWN, pt, MK_RBUTTON);
             Mouse(d.Tree(), WM_RBUTTONUP, pt);
         },
         {{T, NM_RCLICK}},
         [](CTreeDialog& d) {
             EXPECT_EQ(d.contextMenus, 1);
             EXPECT_EQ(d.Tree()->GetSelectedItem(), d["果物"]);
         }},
        {"a press that moves begins a drag of that item",
         [](CTreeDialog& d) {
             // A move of 8 and 3 pixels with the button held is enough to count as a drag. Letting
             // go still sends NM_CLICK, but the selection stays where it was.
             const CPoint pt = LabelPoint(d.Tree(), d["りんご"]);
             Mouse(d.Tree(), WM_LBUTTONDOWN, pt, MK_LBUTTON);
             Mouse(d.Tree(), WM_MOUSEMOVE, CPoint(pt.x + 8, pt.y + 3), MK_LBUTTON);
             Mouse(d.Tree(), WM_LBUTTONUP, CPoint(pt.x + 8, pt.y + 3));
         },
         {{T, TVN_BEGINDRAG, 0, "", "りんご"}, {T, NM_CLICK}},
         [](CTreeDialog& d) { EXPECT_EQ(d.Tree()->GetSelectedItem(), d["果物"]); }},
        {"Down arrow through Qt",
         [](CTreeDialog& d) {
             // Taking the focus may itself cause notes, so they are cleared before the key. This
             // row enters through the Qt widget and so also covers the translation of Qt::Key_Down
             // into VK_DOWN.
             d.GotoDlgCtrl(d.Tree());
             d.notes.clear();
             Key(d.Tree()->GetWidget(), Qt::Key_Down);
         },
         {{T, TVN_KEYDOWN, VK_DOWN},
          {T, TVN_SELCHANGING, TVC_BYKEYBOARD, "果物", "りんご"},
          {T, TVN_SELCHANGED, TVC_BYKEYBOARD, "果物", "りんご"}},
         nullptr},
        {"Left arrow collapses, then goes to the parent",
         [](CTreeDialog& d) {
             // The first Left finds りんご without children and moves to its parent. The second finds
             // 果物 open and collapses it, leaving the selection there.
             d.Tree()->SelectItem(d["りんご"]);
             d.notes.clear();
             d.Tree()->SendMessage(WM_KEYDOWN, VK_LEFT, 0);
             d.Tree()->SendMessage(WM_KEYDOWN, VK_LEFT, 0);
         },
         {{T, TVN_KEYDOWN, VK_LEFT},
          {T, TVN_SELCHANGING, TVC_BYKEYBOARD, "りんご", "果物"},
          {T, TVN_SELCHANGED, TVC_BYKEYBOARD, "りんご", "果物"},
          {T, TVN_KEYDOWN, VK_LEFT},
          {T, TVN_ITEMEXPANDING, TVE_COLLAPSE, "", "果物"},
          {T, TVN_ITEMEXPANDED, TVE_COLLAPSE, "", "果物"}},
         nullptr},
        {"Enter sent to the control",
         [](CTreeDialog& d) { d.Tree()->SendMessage(WM_KEYDOWN, VK_RETURN, 0); },
         {{T, TVN_KEYDOWN, VK_RETURN}, {T, NM_RETURN}},
         nullptr},
        {"deleting a branch tells its items, the deepest first, after moving the selection",
         [](CTreeDialog& d) {
             // The selection moves out of the branch while its items still exist, here to the next
             // sibling 野菜. Then the children are reported in order, and their parent last.
             d.Tree()->SelectItem(d["みかん"]);
             d.notes.clear();
             d.Tree()->DeleteItem(d["果物"]);
         },
         {{T, TVN_SELCHANGING, TVC_UNKNOWN, "みかん", "野菜"},
          {T, TVN_SELCHANGED, TVC_UNKNOWN, "みかん", "野菜"},
          {T, TVN_DELETEITEM, 0, "りんご", ""},
          {T, TVN_DELETEITEM, 0, "みかん", ""},
          {T, TVN_DELETEITEM, 0, "果物", ""}},
         [](CTreeDialog& d) {
             // Three of the six items went with the branch: 野菜, にんじん and 穀物 remain.
             EXPECT_EQ(d.Tree()->GetCount(), 3U);
             EXPECT_EQ(d.Tree()->GetRootItem(), d["野菜"]);
         }},
        {"a check box click flips it",
         [](CTreeDialog& d) {
             // The map holds handles of the first tree only, so the item is taken from the second
             // tree itself.
             CTreeCtrl* pChecks = d.Tree(IDC_CHECKS);
             HTREEITEM h = pChecks->GetRootItem();
             CRect r;
             ASSERT_TRUE(pChecks->GetItemRect(h, &r, TRUE));
             EXPECT_FALSE(pChecks->GetCheck(h));
             UINT flags = 0;
             // The box stands left of the label.
             EXPECT_EQ(pChecks->HitTest(CPoint(r.left - 8, r.CenterPoint().y), &flags), h);
             EXPECT_EQ(flags, TVHT_ONITEMSTATEICON);
             Click(pChecks, CPoint(r.left - 8, r.CenterPoint().y));
             EXPECT_TRUE(pChecks->GetCheck(h));
             // Clearing the box from the program sends nothing: the one expected note is the
             // click's. That click does not select the item either.
             pChecks->SetCheck(h, FALSE);
             EXPECT_FALSE(pChecks->GetCheck(h));
         },
         {{IDC_CHECKS, NM_CLICK}},
         nullptr},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.action);
        // A new dialog for each row, so that flags, expansion and selection left by one action
        // cannot reach the next.
        CTreeDialog dlg;
        Open(dlg);
        // This first expansion also sets TVIS_EXPANDEDONCE on 果物, which the row about the
        // program's Expand relies on.
        dlg.Tree()->Expand(dlg["果物"], TVE_EXPAND);
        dlg.Tree()->SelectItem(dlg["果物"]);
        dlg.notes.clear();
        row.act(dlg);
        // The notes are compared before the check runs, since a check may call the control again.
        EXPECT_EQ(dlg.notes, row.expected) << Describe(dlg.notes);
        if (row.check)
            row.check(dlg);
        dlg.DestroyWindow();
    }
}

TEST_F(TreeViewTest, APlaceholderIsFilledWhenFirstExpanded)
{
    // The folder tree's pattern: children are read when the item opens.
    CTreeDialog dlg;
    Open(dlg);
    CTreeCtrl* pTree = dlg.Tree();
    HTREEITEM grain = dlg["穀物"];
    // True because of the count set in OnInitDialog, although no child exists yet.
    EXPECT_TRUE(pTree->ItemHasChildren(grain));
    UINT flags = 0;
    EXPECT_EQ(pTree->HitTest(ButtonPoint(pTree, grain), &flags), grain);
    EXPECT_EQ(flags, TVHT_ONITEMBUTTON);
    // TVN_ITEMEXPANDING comes before the control looks for children, so items inserted here are in
    // time to be shown by the same Expand. The callback does not ask which item is opening, so it
    // must be removed before another one is expanded.
    dlg.onNote = [&](NMHDR* hdr) {
        if (hdr->code == TVN_ITEMEXPANDING)
        {
            pTree->InsertItem(J("米"), grain);
            pTree->InsertItem(J("麦"), grain);
        }
    };
    EXPECT_TRUE(pTree->Expand(grain, TVE_EXPAND));
    EXPECT_TRUE(pTree->GetItemState(grain, TVIS_EXPANDED | TVIS_EXPANDEDONCE) == (TVIS_EXPANDED | TVIS_EXPANDEDONCE));
    EXPECT_EQ(U(pTree->GetItemText(pTree->GetChildItem(grain))), "米");
    EXPECT_EQ(pTree->GetNextVisibleItem(grain), pTree->GetChildItem(grain));

    // A placeholder that stays empty loses its button.
    HTREEITEM empty = pTree->InsertItem(TVIF_TEXT | TVIF_CHILDREN, "empty", 0, 0, 0, 0, 0, TVI_ROOT, TVI_LAST);
    TVITEM tvi{};
    tvi.mask = TVIF_CHILDREN;
    tvi.hItem = empty;
    tvi.cChildren = 1;
    pTree->SetItem(&tvi);
    // Left in place, the callback would add 米 and 麦 to 穀物 a second time when the next item is
    // asked to expand, and the count of two deletions below would become four.
    dlg.onNote = nullptr;
    // Nothing was inserted during the question, so there is nothing to open: Expand fails and the
    // promised child count is dropped.
    EXPECT_FALSE(pTree->Expand(empty, TVE_EXPAND));
    EXPECT_FALSE(pTree->ItemHasChildren(empty));

    // Collapse-reset forgets the children and the first expansion.
    dlg.notes.clear();
    // TVE_COLLAPSERESET works together with TVE_COLLAPSE. It deletes 米 and 麦, which gives the two
    // deletion notes, and clears TVIS_EXPANDEDONCE so that the next opening asks again.
    EXPECT_TRUE(pTree->Expand(grain, TVE_COLLAPSE | TVE_COLLAPSERESET));
    EXPECT_EQ(pTree->GetChildItem(grain), nullptr);
    EXPECT_EQ(pTree->GetItemState(grain, TVIS_EXPANDEDONCE), 0U);
    EXPECT_EQ(std::count_if(dlg.notes.begin(), dlg.notes.end(), [](const Note& n) { return n.code == TVN_DELETEITEM; }),
              2);
    dlg.DestroyWindow();
}

TEST_F(TreeViewTest, InsertPlacesAndWalksAgree)
{
    CTreeDialog dlg;
    Open(dlg);
    CTreeCtrl* pTree = dlg.Tree();
    HTREEITEM fruit = dlg["果物"];
    struct Row
    {
        const char* name;
        HTREEITEM after;
        const char* text;
        std::vector<std::string> expected;
    };
    // The rows build on one another: each expected list contains the items inserted before it, so
    // their order matters. The list is not sorted when TVI_SORT is used; ぶどう goes before りんご, the
    // first child that sorts after it.
    const std::vector<Row> rows = {
        {"first", TVI_FIRST, "いちご", {"いちご", "りんご", "みかん"}},
        {"last", TVI_LAST, "もも", {"いちご", "りんご", "みかん", "もも"}},
        {"after an item", dlg["りんご"], "なし", {"いちご", "りんご", "なし", "みかん", "もも"}},
        {"sorted: before the first that sorts later",
         TVI_SORT,
         "ぶどう",
         {"いちご", "ぶどう", "りんご", "なし", "みかん", "もも"}},
        {"an item of another parent goes last",
         dlg["にんじん"],
         "かき",
         {"いちご", "ぶどう", "りんご", "なし", "みかん", "もも", "かき"}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        ASSERT_NE(pTree->InsertItem(J(row.text), fruit, row.after), nullptr);
        std::vector<std::string> children;
        // Walks the sibling chain from the first child to null, so a broken link would show as a
        // missing item.
        for (HTREEITEM h = pTree->GetChildItem(fruit); h != nullptr; h = pTree->GetNextSiblingItem(h))
        {
            children.push_back(U(pTree->GetItemText(h)));
            EXPECT_EQ(pTree->GetParentItem(h), fruit);
        }
        EXPECT_EQ(children, row.expected);
    }
    // Sorting by text, then by the program's callback over item data.
    ASSERT_TRUE(pTree->SortChildren(fruit));
    std::vector<std::string> sorted;
    for (HTREEITEM h = pTree->GetChildItem(fruit); h != nullptr; h = pTree->GetNextSiblingItem(h))
        sorted.push_back(U(pTree->GetItemText(h)));
    EXPECT_EQ(sorted, (std::vector<std::string>{"いちご", "かき", "なし", "ぶどう", "みかん", "もも", "りんご"}));
    // The callback receives the items' data, not their handles or texts. It puts the larger value
    // first, so the root data 1, 4, 6 becomes 6, 4, 1: 穀物, 野菜, 果物.
    TVSORTCB sort{TVI_ROOT, [](LPARAM a, LPARAM b, LPARAM) { return a < b ? 1 : a > b ? -1 : 0; }, 0};
    ASSERT_TRUE(pTree->SortChildrenCB(&sort));
    EXPECT_EQ(pTree->GetRootItem(), dlg["穀物"]);
    EXPECT_EQ(pTree->GetNextSiblingItem(pTree->GetRootItem()), dlg["野菜"]);
    EXPECT_EQ(pTree->GetPrevSiblingItem(fruit), dlg["野菜"]);
    // Expansion survives the new order.
    pTree->Expand(fruit, TVE_EXPAND);
    // The opposite comparison brings 果物 back to the front. The next visible item is then its own
    // first child, which holds only if it is still expanded.
    sort.lpfnCompare = [](LPARAM a, LPARAM b, LPARAM) { return a < b ? -1 : a > b ? 1 : 0; };
    pTree->SortChildrenCB(&sort);
    EXPECT_EQ(pTree->GetNextVisibleItem(fruit), pTree->GetChildItem(fruit));
    EXPECT_EQ(pTree->GetRootItem(), fruit);
    dlg.DestroyWindow();
}

TEST_F(TreeViewTest, LabelEditingIsAskedAndTheAnswerDecides)
{
    struct Row
    {
        const char* name;
        bool refuseBegin;
        int key;
        LRESULT endAnswer;
        const char* expectedLabel;
        bool expectNullText;
    };
    // The answer to TVN_ENDLABELEDIT matters only when there is a text: after Escape the label
    // stays old even with TRUE. The last row makes no edit control, so its key is not used.
    const Row rows[] = {
        {"Enter with a yes keeps the typed text", false, Qt::Key_Return, TRUE, "新しいフォルダ", false},
        {"Enter with a no keeps the old label", false, Qt::Key_Return, FALSE, "野菜", false},
        {"Escape gives a null text", false, Qt::Key_Escape, TRUE, "野菜", true},
        {"a refused beginning makes no edit", true, 0, TRUE, "野菜", false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        CTreeDialog dlg;
        Open(dlg);
        CTreeCtrl* pTree = dlg.Tree();
        dlg.refuseBeginEdit = row.refuseBegin;
        dlg.endEditAnswer = row.endAnswer;
        // A label can be edited only while the tree has the focus.
        pTree->SetFocus();
        CEdit* pEdit = pTree->EditLabel(dlg["野菜"]);
        if (row.refuseBegin)
        {
            EXPECT_EQ(pEdit, nullptr);
            EXPECT_EQ(dlg.notes, (std::vector<Note>{{T, TVN_BEGINLABELEDIT, 0, "", "野菜"}}));
        }
        else
        {
            ASSERT_NE(pEdit, nullptr);
            EXPECT_EQ(pTree->GetEditControl(), pEdit);
            pEdit->SetWindowText(J("新しいフォルダ"));
            // The key goes to the edit control's widget, not to the tree. It ends the edit before
            // the call returns, so the edit control must already be gone in the next check.
            Key(pEdit->GetWidget(), row.key);
            EXPECT_EQ(pTree->GetEditControl(), nullptr);
            EXPECT_EQ(dlg.endTextNull, row.expectNullText);
            EXPECT_EQ(dlg.notes.back(), (Note{T, TVN_ENDLABELEDIT, 0, "", "野菜"}));
            // The typed text is handed over with a "no" as well; the answer decides only whether
            // it becomes the label.
            if (!row.expectNullText)
            {
                EXPECT_EQ(U(dlg.endText), "新しいフォルダ");
            }
        }
        EXPECT_EQ(U(pTree->GetItemText(dlg["野菜"])), row.expectedLabel);
        dlg.DestroyWindow();
    }
}

TEST_F(TreeViewTest, CodePage932TextsRoundTripAndStaleHandlesAreRefused)
{
    CTreeDialog dlg;
    Open(dlg);
    CTreeCtrl* pTree = dlg.Tree();
    // In code page 932 the second byte of 表, ソ and 能 equals the backslash, and half-width katakana
    // are single bytes above 127. ①, ～ and ＼ are characters that plain Shift_JIS converters lack
    // or map differently.
    for (const char* utf8 : {"表示", "ｶﾀｶﾅ", "ソ能表", "①～＼"})
    {
        SCOPED_TRACE(utf8);
        HTREEITEM h = pTree->InsertItem(J(utf8));
        ASSERT_NE(h, nullptr);
        EXPECT_EQ(pTree->GetItemText(h), J(utf8));
        EXPECT_TRUE(pTree->SetItemText(h, J(utf8) + J("２")));
        EXPECT_EQ(pTree->GetItemText(h), J(utf8) + J("２"));
    }
    // 果物 takes four bytes and a terminator. The limit of 3 includes the terminator, so two bytes
    // of text fit, which is exactly the first character.
    char buffer[3] = {};
    TVITEM tvi{};
    tvi.mask = TVIF_TEXT;
    tvi.hItem = dlg["果物"];
    tvi.pszText = buffer;
    tvi.cchTextMax = 4 - 1; // room for one character and a half
    ASSERT_TRUE(pTree->GetItem(&tvi));
    EXPECT_EQ(CString(buffer), J("果"));

    // The handle is kept past the deletion on purpose. Later calls must refuse it with FALSE, null
    // or an empty text.
    HTREEITEM gone = dlg["にんじん"];
    ASSERT_TRUE(pTree->DeleteItem(gone));
    EXPECT_FALSE(pTree->DeleteItem(gone));
    EXPECT_EQ(pTree->GetItemText(gone), CString());
    EXPECT_FALSE(pTree->SelectItem(gone));
    EXPECT_EQ(pTree->GetNextSiblingItem(gone), nullptr);
    EXPECT_EQ(pTree->InsertItem("child", gone), nullptr);
    // The address of a local variable was never a handle of this tree. The control has to check it
    // against its own items before reading anything through it.
    int local = 0;
    EXPECT_FALSE(pTree->Expand(reinterpret_cast<HTREEITEM>(&local), TVE_EXPAND));
    dlg.DestroyWindow();
}

TEST_F(TreeViewTest, HitTestNamesThePartUnderThePoint)
{
    CTreeDialog dlg;
    Open(dlg);
    CTreeCtrl* pTree = dlg.Tree();
    // The points are worked out from the control's own rectangles, so the table does not depend on
    // font or row height.
    CRect label;
    ASSERT_TRUE(pTree->GetItemRect(dlg["野菜"], &label, TRUE));
    CRect client;
    pTree->GetClientRect(&client);
    struct Row
    {
        const char* name;
        CPoint pt;
        HTREEITEM item;
        UINT flags;
    };
    // The roots are collapsed, so three rows are shown and the bottom of the client area is empty.
    // Points outside the control name no item, only the side they lie on.
    const Row rows[] = {
        {"label", label.CenterPoint(), dlg["野菜"], TVHT_ONITEMLABEL},
        {"button", ButtonPoint(pTree, dlg["野菜"]), dlg["野菜"], TVHT_ONITEMBUTTON},
        {"right of the label", CPoint(label.right + 10, label.CenterPoint().y), dlg["野菜"], TVHT_ONITEMRIGHT},
        {"below the last item", CPoint(10, client.bottom - 3), nullptr, TVHT_NOWHERE},
        {"above the control", CPoint(10, -5), nullptr, TVHT_ABOVE},
        {"right of the control", CPoint(client.right + 5, 10), nullptr, TVHT_TORIGHT},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        UINT flags = 0;
        EXPECT_EQ(pTree->HitTest(row.pt, &flags), row.item);
        EXPECT_EQ(flags, row.flags);
    }
    // A hidden item has no rectangle.
    CRect r;
    // にんじん exists, but its parent 野菜 has not been expanded.
    EXPECT_FALSE(pTree->GetItemRect(dlg["にんじん"], &r, TRUE));
    dlg.DestroyWindow();
}

TEST_F(TreeViewTest, ClosingTheDialogTellsEveryItemsDeletion)
{
    CTreeDialog dlg;
    Open(dlg);
    // The trees must report their items while the dialog can still receive notifications. The
    // notes belong to the dialog object, so they can be read after its window is gone.
    dlg.DestroyWindow();
    EXPECT_EQ(std::count_if(dlg.notes.begin(), dlg.notes.end(), [](const Note& n) { return n.code == TVN_DELETEITEM; }),
              12);
}

TEST_F(TreeViewTest, TenThousandItemsUnderOneParent)
{
    CTreeDialog dlg;
    Open(dlg);
    CTreeCtrl* pTree = dlg.Tree();
    HTREEITEM veg = dlg["野菜"];
    HTREEITEM last = nullptr;
    // The loop index is stored as the item's data, so the last item must carry 9999.
    for (int i = 0; i < 10000; ++i)
        ASSERT_NE(last = pTree->InsertItem(TVIF_TEXT | TVIF_PARAM, "x", 0, 0, 0, 0, i, veg, TVI_LAST), nullptr);
    pTree->Expand(veg, TVE_EXPAND);
    // 穀物 is the sibling after 野菜, so the visible item before it is the last child of the opened
    // branch.
    EXPECT_EQ(pTree->GetPrevVisibleItem(dlg["穀物"]), last);
    EXPECT_EQ(pTree->GetItemData(last), 9999U);
    // Selecting has to scroll the item into the window: the hit test at the centre of its
    // rectangle finds it only inside the client area.
    EXPECT_TRUE(pTree->SelectItem(last));
    CRect r;
    ASSERT_TRUE(pTree->GetItemRect(last, &r, TRUE));
    EXPECT_EQ(pTree->HitTest(r.CenterPoint()), last);
    dlg.notes.clear();
    // Removes 野菜, にんじん and the 10000 new items. Of 10006 items 4 are left: 果物 with its two
    // children, and 穀物.
    EXPECT_TRUE(pTree->DeleteItem(veg));
    EXPECT_EQ(pTree->GetCount(), 4U);
    dlg.DestroyWindow();
}

} // namespace

} // namespace tree_view_test
