/*
 * Drives list boxes, combo boxes and a scroll bar inside a real dialog and checks them through the
 * window messages their parent receives. One template and one dialog class serve the tests: the
 * dialog fills its lists, exchanges data with its members, and logs the notifications and draw
 * requests that reach it. A test either opens the dialog modelessly and acts on it directly, or
 * runs it modally and acts from a timer that fires inside the modal loop. Expected results are
 * then compared with the logs, the exchanged members or the Qt widgets underneath.
 */
#include "framework/core/MessageBoxCore.h"
#include "framework/gdi/Dc.h"
#include "framework/win/Button.h"
#include "framework/win/ComboBox.h"
#include "framework/win/DataExchange.h"
#include "framework/win/Dialog.h"
#include "framework/win/ListBox.h"
#include "framework/win/ScrollBar.h"
#include "tests/support/DialogItems.h"
#include "tests/support/Japanese.h"
#include "tests/support/QtApp.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace list_controls_test
{

namespace
{

constexpr UINT IDC_LIST = 200;
constexpr UINT IDC_MULTI = 201;
constexpr UINT IDC_DROPLIST = 202;
constexpr UINT IDC_DROPDOWN = 203;
constexpr UINT IDC_SIMPLE = 204;
constexpr UINT IDC_DRAWN_LIST = 205;
constexpr UINT IDC_DRAWN_COMBO = 206;
constexpr UINT IDC_BAR = 207;

// Adds WS_TABSTOP to whatever style is given and passes null where other dialog items could carry
// a text, so rows of the template hold only what differs between controls.
CDialogItemTemplate Item(const char* cls, UINT id, DWORD style, int x, int y, int cx, int cy)
{
    return DialogItem(cls, id, nullptr, style | WS_TABSTOP, x, y, cx, cy);
}

// WS_VISIBLE is left out of the style; Open adds it for the modeless tests, while the modal tests
// pass the template on as it is. The two drop-down combos are 80 high but start only 20 apart, at
// y 7 and 27, so they would overlap if that height were used for the closed field.
// DropDownCombosAreOneFieldHigh depends on this.
CDialogTemplate ListsTemplate()
{
    CDialogTemplate t;
    t.strCaption = J("一覧");
    t.dwStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    t.cx = 260;
    t.cy = 200;
    t.items = {
        Item("ListBox", IDC_LIST, LBS_NOTIFY | WS_BORDER | WS_VSCROLL, 7, 7, 70, 60),
        Item("ListBox", IDC_MULTI, LBS_NOTIFY | LBS_EXTENDEDSEL | WS_BORDER, 82, 7, 70, 60),
        Item("ComboBox", IDC_DROPLIST, CBS_DROPDOWNLIST | WS_VSCROLL, 160, 7, 90, 80),
        Item("ComboBox", IDC_DROPDOWN, CBS_DROPDOWN | CBS_SORT | WS_VSCROLL, 160, 27, 90, 80),
        Item("ComboBox", IDC_SIMPLE, CBS_SIMPLE, 160, 47, 90, 60),
        Item("ListBox", IDC_DRAWN_LIST, LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | WS_BORDER, 7, 72, 70, 60),
        Item("ComboBox", IDC_DRAWN_COMBO, CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS, 82, 72, 70, 80),
        Item("ScrollBar", IDC_BAR, SBS_HORZ, 7, 140, 120, 10),
        Item("Button", IDOK, BS_DEFPUSHBUTTON, 150, 180, 50, 14),
        Item("Button", IDCANCEL, BS_PUSHBUTTON, 205, 180, 50, 14),
    };
    return t;
}

// Fills the lists as a dialog's OnInitDialog does, records every control
// notification and every item it is asked to draw.
class CListsDialog : public CDialog
{
public:
    // Control id and notification code, in order of arrival. Opening the dialog and moving the
    // focus add entries too, so a test clears this just before the action it measures.
    std::vector<std::pair<UINT, WORD>> notes;
    std::vector<std::pair<UINT, UINT>> drawn; // control id, item id
    std::vector<UINT> measured;
    // The members from here to m_barPos are the values loaded into the controls at start and
    // overwritten on OK. The list index 1 and the string "二" both mean the second of the three
    // items, which leaves a neighbour on either side to move to.
    int m_listIndex = 1;
    CString m_dropString = J("二");
    CString m_dropDown;
    CString m_listString;
    int m_barPos = 30;
    // Written only when data is saved, so -1 means that no save has taken place.
    int m_multiCount = -1;

    // The lists are filled and the scroll range set before the base class is called, because
    // CDialog::OnInitDialog loads the members into the controls. In the other order, index 1 and
    // "二" would be looked up in empty lists and nothing would be selected.
    BOOL OnInitDialog() override
    {
        for (UINT id : {IDC_LIST, IDC_MULTI, IDC_DROPLIST, IDC_DROPDOWN, IDC_SIMPLE, IDC_DRAWN_LIST, IDC_DRAWN_COMBO})
        {
            for (const char* text : {"一", "二", "三"})
            {
                // List boxes and combo boxes share the loop, so the runtime class decides which
                // cast is valid for an id.
                if (GetDlgItem(static_cast<int>(id))->IsKindOf(RUNTIME_CLASS(CListBox)))
                    static_cast<CListBox*>(GetDlgItem(static_cast<int>(id)))->AddString(J(text));
                else
                    static_cast<CComboBox*>(GetDlgItem(static_cast<int>(id)))->AddString(J(text));
            }
        }
        auto* pBar = static_cast<CScrollBar*>(GetDlgItem(IDC_BAR));
        pBar->SetScrollRange(0, 100);
        return CDialog::OnInitDialog();
    }
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_LBIndex(pDX, IDC_LIST, m_listIndex);
        DDX_CBStringExact(pDX, IDC_DROPLIST, m_dropString);
        DDX_CBString(pDX, IDC_DROPDOWN, m_dropDown);
        DDX_LBString(pDX, IDC_DRAWN_LIST, m_listString);
        DDX_Scroll(pDX, IDC_BAR, m_barPos);
        // The count has no DDX call of its own and is read by hand, in the saving direction only.
        if (pDX->m_bSaveAndValidate)
            m_multiCount = static_cast<CListBox*>(GetDlgItem(IDC_MULTI))->GetSelCount();
    }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        // A control's notification carries its window handle in lParam, while menu and accelerator
        // commands carry zero and are not logged. Logged or not, the message goes on to the base
        // class, which still has to handle OK and Cancel.
        if (lParam != 0)
            notes.emplace_back(LOWORD(wParam), HIWORD(wParam));
        return CDialog::OnCommand(wParam, lParam);
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Owner-drawn controls ask their parent to paint. The request is logged and the item
        // filled with pure red, a colour the drawing test later looks for in a screenshot. TRUE
        // reports the message as handled.
        if (message == WM_DRAWITEM)
        {
            auto* di = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
            drawn.emplace_back(di->CtlID, di->itemID);
            // The parent draws: a red band over the item.
            di->hDC->FillSolidRect(&di->rcItem, RGB(255, 0, 0));
            return TRUE;
        }
        if (message == WM_MEASUREITEM)
        {
            auto* mi = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
            measured.push_back(mi->CtlID);
            // The height that GetItemHeight must give back for both owner-drawn controls.
            mi->itemHeight = 20;
            return TRUE;
        }
        return CDialog::WindowProc(message, wParam, lParam);
    }
};

// Sends a press and a release straight to the widget, so both are handled before the function
// returns. The text is what the key would type: arrow keys leave it empty, a letter or Enter has
// to supply it.
void Key(QWidget* target, int key, const QString& text = QString())
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(target, &release);
}

class ListControlsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureQtApp();
        // Message boxes are answered with OK at once, since one that waited for a user would block
        // the test run. The hook is global state, so the previous one is kept and put back in
        // TearDown.
        m_previousHook = SetMessageBoxHook([](const CString&, const CString&, UINT) { return IDOK; });
    }
    void TearDown() override { SetMessageBoxHook(m_previousHook); }

    void Open(CDialog& dlg)
    {
        CDialogTemplate visible = ListsTemplate();
        visible.dwStyle |= WS_VISIBLE;
        ASSERT_TRUE(dlg.CreateIndirect(visible, nullptr));
        dlg.GetWidget()->activateWindow();
        // Focus notifications depend on the window being active, and activation may arrive later
        // through the event loop. The wait gives up after 2000 ms.
        PumpUntil([&] { return QApplication::activeWindow() == dlg.GetWidget(); }, 2000);
    }

    MessageBoxHook m_previousHook;
};

// The cast is unchecked: the id must be that of a list box. Combo makes the same demand for combo
// boxes.
CListBox* List(CDialog& d, UINT id)
{
    return static_cast<CListBox*>(d.GetDlgItem(static_cast<int>(id)));
}
CComboBox* Combo(CDialog& d, UINT id)
{
    return static_cast<CComboBox*>(d.GetDlgItem(static_cast<int>(id)));
}

// Each row runs one action on a fresh dialog, then compares the whole log. A missing, extra or
// reordered notification therefore fails the row, and an empty expectation means that the action
// must be silent.
TEST_F(ListControlsTest, EveryControlSendsTheNotificationsOfItsActions)
{
    struct Row
    {
        const char* control;
        const char* action;
        std::function<void(CListsDialog&)> act;
        std::vector<std::pair<UINT, WORD>> expected;
    };
    const std::vector<Row> rows = {
        {"list box", "SetCurSel tells nobody", [](CListsDialog& d) { List(d, IDC_LIST)->SetCurSel(2); }, {}},
        {"list box",
         "focus and arrow key",
         [](CListsDialog& d) {
             // The focus arrives first. The dialog was loaded with index 1 selected, so Down moves
             // to index 2 and gives exactly one selection change.
             d.GotoDlgCtrl(List(d, IDC_LIST));
             Key(List(d, IDC_LIST)->GetWidget(), Qt::Key_Down);
         },
         {{IDC_LIST, LBN_SETFOCUS}, {IDC_LIST, LBN_SELCHANGE}}},
        {"list box",
         "focus moves on",
         [](CListsDialog& d) {
             // The control losing the focus reports before the one gaining it.
             d.GotoDlgCtrl(List(d, IDC_LIST));
             d.GotoDlgCtrl(List(d, IDC_MULTI));
         },
         {{IDC_LIST, LBN_SETFOCUS}, {IDC_LIST, LBN_KILLFOCUS}, {IDC_MULTI, LBN_SETFOCUS}}},
        {"list box",
         "double click",
         [](CListsDialog& d) {
             // Emitting the Qt signal directly leaves out the mouse presses of a real double
             // click, so no focus or selection codes come before LBN_DBLCLK.
             auto* w = static_cast<QListWidget*>(List(d, IDC_LIST)->GetWidget());
             emit w->itemDoubleClicked(w->item(0));
         },
         {{IDC_LIST, LBN_DBLCLK}}},
        {"drop-down list", "SetCurSel tells nobody", [](CListsDialog& d) { Combo(d, IDC_DROPLIST)->SetCurSel(0); }, {}},
        {"drop-down list",
         "arrow key on the closed list",
         [](CListsDialog& d) {
             // "二" at index 1 is selected at start, so Down selects index 2. With the list closed
             // there is no CBN_SELENDOK or CBN_CLOSEUP around the change.
             d.GotoDlgCtrl(Combo(d, IDC_DROPLIST));
             Key(Combo(d, IDC_DROPLIST)->GetWidget(), Qt::Key_Down);
         },
         {{IDC_DROPLIST, CBN_SETFOCUS}, {IDC_DROPLIST, CBN_SELCHANGE}}},
        {"drop-down list",
         "drop and pick with Enter",
         [](CListsDialog& d) {
             Combo(d, IDC_DROPLIST)->ShowDropDown(TRUE);
             auto* view = static_cast<QComboBox*>(Combo(d, IDC_DROPLIST)->GetWidget())->view();
             // Moving the view's current row only highlights "三"; Enter makes the choice. The
             // confirmation and the closing are reported before the selection change.
             view->setCurrentIndex(view->model()->index(2, 0));
             Key(view, Qt::Key_Return, "\r");
         },
         {{IDC_DROPLIST, CBN_DROPDOWN},
          {IDC_DROPLIST, CBN_SELENDOK},
          {IDC_DROPLIST, CBN_CLOSEUP},
          {IDC_DROPLIST, CBN_SELCHANGE}}},
        {"drop-down list",
         "drop and close with Escape",
         [](CListsDialog& d) {
             Combo(d, IDC_DROPLIST)->ShowDropDown(TRUE);
             auto* view = static_cast<QComboBox*>(Combo(d, IDC_DROPLIST)->GetWidget())->view();
             // Escape reports CBN_SELENDCANCEL in place of CBN_SELENDOK, and no selection change
             // follows the closing.
             Key(view, Qt::Key_Escape, "\x1b");
         },
         {{IDC_DROPLIST, CBN_DROPDOWN}, {IDC_DROPLIST, CBN_SELENDCANCEL}, {IDC_DROPLIST, CBN_CLOSEUP}}},
        {"drop-down",
         "typing in the edit part",
         [](CListsDialog& d) {
             d.GotoDlgCtrl(Combo(d, IDC_DROPDOWN));
             // The key goes to the combo widget, not to the line edit inside it. One character
             // gives CBN_EDITUPDATE first and CBN_EDITCHANGE after it.
             Key(Combo(d, IDC_DROPDOWN)->GetWidget(), Qt::Key_X, "x");
         },
         {{IDC_DROPDOWN, CBN_SETFOCUS}, {IDC_DROPDOWN, CBN_EDITUPDATE}, {IDC_DROPDOWN, CBN_EDITCHANGE}}},
        {"drop-down",
         "SetWindowText tells nobody",
         [](CListsDialog& d) { Combo(d, IDC_DROPDOWN)->SetWindowText("a"); },
         {}},
        {"simple combo",
         "pick in the list",
         [](CListsDialog& d) {
             // Data exchange does not touch the simple combo, so no row is selected yet and
             // choosing row 1 is a real change.
             auto* list = Combo(d, IDC_SIMPLE)->GetWidget()->findChild<QListWidget*>();
             list->setCurrentRow(1);
         },
         {{IDC_SIMPLE, CBN_SELCHANGE}}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(std::string(row.control) + ": " + row.action);
        CListsDialog dlg;
        Open(dlg);
        // Parks the focus on the OK button so that a row which moves to a list really gains the
        // focus there. The log is cleared afterwards to drop what opening and this move produced.
        dlg.GotoDlgCtrl(dlg.GetDlgItem(IDOK));
        dlg.notes.clear();
        row.act(dlg);
        EXPECT_EQ(dlg.notes, row.expected);
    }
}

// DoModal blocks, so the checks of the loaded state and the user's changes run from a zero timer
// that fires once the modal loop is running. Clicking OK saves the controls back into the members,
// which are compared after the dialog has closed.
TEST_F(ListControlsTest, DataExchangeLoadsTheListsAndReadsThemBackOnOk)
{
    CListsDialog dlg;
    dlg.InitModalIndirect(ListsTemplate());
    // -2 differs from the -1 that GetCurSel gives when nothing is selected, so a callback that
    // never ran can be told from an empty selection.
    int shownList = -2, shownDrop = -2;
    // Context object of both timers: when it is destroyed, a pending timer is cancelled. Declared
    // after the dialog, it goes first, so the five-second timer cannot reach a dialog that is
    // gone.
    QObject scope;
    QTimer::singleShot(0, &scope, [&] {
        shownList = List(dlg, IDC_LIST)->GetCurSel();
        shownDrop = Combo(dlg, IDC_DROPLIST)->GetCurSel();
        List(dlg, IDC_LIST)->SetCurSel(2);
        Combo(dlg, IDC_DROPLIST)->SetCurSel(0);
        Combo(dlg, IDC_DROPDOWN)->SetWindowText(J("自由入力"));
        List(dlg, IDC_DRAWN_LIST)->SelectString(-1, J("三"));
        // The range includes both ends, so items 0 and 1 are selected and m_multiCount becomes 2.
        List(dlg, IDC_MULTI)->SelItemRange(TRUE, 0, 1);
        static_cast<CScrollBar*>(dlg.GetDlgItem(IDC_BAR))->SetScrollPos(77);
        static_cast<CButton*>(dlg.GetDlgItem(IDOK))->Click();
    });
    // If the OK click fails to close the dialog, this ends it with -2, and the test fails on the
    // result instead of hanging.
    QTimer::singleShot(5000, &scope, [&] {
        if (dlg.GetSafeHwnd() != nullptr)
            dlg.EndDialog(-2);
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(shownList, 1);
    EXPECT_EQ(shownDrop, 1); // "二" found exactly
    EXPECT_EQ(dlg.m_listIndex, 2);
    EXPECT_EQ(U(dlg.m_dropString), "一");
    EXPECT_EQ(U(dlg.m_dropDown), "自由入力");
    EXPECT_EQ(U(dlg.m_listString), "三");
    EXPECT_EQ(dlg.m_barPos, 77);
    EXPECT_EQ(dlg.m_multiCount, 2);
}

// The same text goes through an unsorted list box and a sorted combo box. The characters 表 and ソ
// both have the backslash byte 0x5C as their second byte in code page 932, so handling that looks
// at single bytes would damage them.
TEST_F(ListControlsTest, ItemsKeepCodePage932TextDataAndSortOrder)
{
    CListsDialog dlg;
    Open(dlg);
    for (UINT id : {IDC_LIST, IDC_DROPDOWN})
    {
        SCOPED_TRACE(id);
        CWnd* pCtl = dlg.GetDlgItem(static_cast<int>(id));
        const bool bList = pCtl->IsKindOf(RUNTIME_CLASS(CListBox));
        // These two lambdas hide which control is meant, so the shared checks are written once.
        auto add = [&](const CString& s) { return bList ? List(dlg, id)->AddString(s) : Combo(dlg, id)->AddString(s); };
        auto text = [&](int i) {
            CString s;
            if (bList)
                List(dlg, id)->GetText(i, s);
            else
                Combo(dlg, id)->GetLBText(i, s);
            return U(s);
        };
        // The returned index is used from here on, because a sorted combo chooses the position
        // itself.
        const int at = add(J("表示ソ"));
        EXPECT_EQ(text(at), "表示ソ");
        if (bList)
        {
            List(dlg, id)->SetItemData(at, 0x1234);
            EXPECT_EQ(List(dlg, id)->GetItemData(at), 0x1234u);
            EXPECT_EQ(List(dlg, id)->FindStringExact(-1, J("表示ソ")), at);
            // FindString accepts a beginning, FindStringExact only the whole text, so "表示"
            // succeeds in the first and gives LB_ERR in the second. A start of -1 searches from
            // the top.
            EXPECT_EQ(List(dlg, id)->FindString(-1, J("表示")), at);
            EXPECT_EQ(List(dlg, id)->FindStringExact(-1, J("表示")), LB_ERR);
            EXPECT_EQ(List(dlg, id)->GetText(99, nullptr), LB_ERR);
        }
        else
        {
            // Sorted without regard to ASCII case.
            Combo(dlg, id)->ResetContent();
            // Added out of order. Byte order would put "ALPHA2" before "Alpha", as capital L sorts
            // below small l; without regard to case, "Alpha" is the beginning of the other and
            // comes first.
            for (const char* s : {"beta", "Alpha", "gamma", "ALPHA2"})
                Combo(dlg, id)->AddString(s);
            EXPECT_EQ(text(0), "Alpha");
            EXPECT_EQ(text(1), "ALPHA2");
            EXPECT_EQ(text(2), "beta");
            // The search starts after the given index: from 0 the next match is "ALPHA2" at 1.
            // From 1, items 2 and 3 do not match and the search comes back to "Alpha" at 0.
            EXPECT_EQ(Combo(dlg, id)->FindString(0, "al"), 1);
            EXPECT_EQ(Combo(dlg, id)->FindString(1, "al"), 0); // wraps round
            EXPECT_EQ(Combo(dlg, id)->SelectString(-1, "GAM"), 3);
            CString shown;
            Combo(dlg, id)->GetWindowText(shown);
            EXPECT_EQ(shown, CString("gamma"));
            // Emptying the list empties the edit part with it.
            Combo(dlg, id)->ResetContent();
            Combo(dlg, id)->GetWindowText(shown);
            EXPECT_EQ(shown, CString(""));
            EXPECT_TRUE(Combo(dlg, id)->GetWidget()->findChild<QLineEdit*>()->text().isEmpty());
        }
    }
    // The edit part refuses what code page 932 cannot hold.
    auto* edit = Combo(dlg, IDC_DROPDOWN)->GetWidget()->findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    Combo(dlg, IDC_DROPDOWN)->SetWindowText("");
    dlg.GotoDlgCtrl(Combo(dlg, IDC_DROPDOWN));
    for (const char* utf8 : {"😀", "漢"})
    {
        // An input method delivers finished text as a commit, not as key presses. The emoji has no
        // place in code page 932 and must leave nothing behind; 漢 must get through.
        QInputMethodEvent commit;
        commit.setCommitString(QString::fromUtf8(utf8));
        QCoreApplication::sendEvent(edit, &commit);
    }
    edit->insert(QString::fromUtf8("한")); // pasted
    CString typed;
    Combo(dlg, IDC_DROPDOWN)->GetWindowText(typed);
    EXPECT_EQ(U(typed), "漢");
    // Positions count code page 932 bytes, not characters: 漢 takes two, so the caret behind it is
    // at 2, and start and end are equal because nothing is selected.
    EXPECT_EQ(Combo(dlg, IDC_DROPDOWN)->GetEditSel(), static_cast<DWORD>(MAKELONG(2, 2)));
}

TEST_F(ListControlsTest, OwnerDrawnItemsAreMeasuredAndDrawnThroughTheParent)
{
    CListsDialog dlg;
    Open(dlg);
    EXPECT_EQ(List(dlg, IDC_DRAWN_LIST)->GetItemHeight(0), 20);
    EXPECT_EQ(Combo(dlg, IDC_DRAWN_COMBO)->GetItemHeight(0), 20);
    Combo(dlg, IDC_DRAWN_COMBO)->SetCurSel(1);
    // Drops requests from earlier painting, so the log holds what the grab below causes. Grabbing
    // renders the dialog at once.
    dlg.drawn.clear();
    QImage shot = dlg.GetWidget()->grab().toImage();
    // Looks for the pair anywhere in the log, since the order and number of paint requests are not
    // part of the check.
    auto drew = [&](UINT id, UINT item) {
        return std::find(dlg.drawn.begin(), dlg.drawn.end(), std::make_pair(id, item)) != dlg.drawn.end();
    };
    EXPECT_TRUE(drew(IDC_DRAWN_LIST, 0));
    EXPECT_TRUE(drew(IDC_DRAWN_LIST, 2));
    EXPECT_TRUE(drew(IDC_DRAWN_COMBO, 1)); // the closed field shows the selection
    // What the parent drew is on the screen.
    CRect rc;
    List(dlg, IDC_DRAWN_LIST)->GetItemRect(0, &rc);
    QWidget* w = List(dlg, IDC_DRAWN_LIST)->GetWidget();
    // A point 3 pixels inside the first item, carried from list to dialog coordinates. The image
    // is in device pixels, hence the scaling by the pixel ratio when it is read.
    const QPoint at = w->mapTo(dlg.GetWidget(), QPoint(rc.left + 3, rc.top + 3));
    EXPECT_EQ(shot.pixelColor(at * shot.devicePixelRatio()), QColor(255, 0, 0));
}

} // namespace

// The top index: kept by a closed drop-down and shown when it drops, with a
// selection still brought into view; a simple combo's list scrolls at
// once; indexes past the list are refused.
TEST_F(ListControlsTest, TheTopIndexScrollsTheListThatShows)
{
    CListsDialog dlg;
    Open(dlg);
    // Numbers run from 10 to 39, so all have two digits and text order equals number order. With
    // the dialog's three items each combo holds 33, and 32 is the last valid index.
    for (UINT id : {IDC_DROPDOWN, IDC_SIMPLE})
        for (int i = 0; i < 30; ++i)
            Combo(dlg, id)->AddString(CString("item ") + std::to_string(10 + i).c_str());
    // 3 items of the dialog, then 30 sorted after them.
    CComboBox* pDrop = Combo(dlg, IDC_DROPDOWN);
    auto* pWidget = static_cast<QComboBox*>(pDrop->GetWidget());
    // Five visible rows out of 33 leave the dropped list room to scroll.
    pWidget->setMaxVisibleItems(5);
    // Asks the view which row lies at its upper edge, so what is on screen is checked apart from
    // what GetTopIndex claims.
    auto shownTop = [](QAbstractItemView* pView) { return pView->indexAt(QPoint(1, 1)).row(); };
    // Without a selection, nothing but the kept top index decides where the list opens.
    pDrop->SetCurSel(-1);

    EXPECT_EQ(pDrop->GetTopIndex(), 0);
    EXPECT_EQ(pDrop->SetTopIndex(20), CB_OKAY);
    EXPECT_EQ(pDrop->GetTopIndex(), 20);
    EXPECT_EQ(pDrop->SetTopIndex(33), CB_ERR);
    EXPECT_EQ(pDrop->SetTopIndex(-1), CB_ERR);
    // The two refused calls must leave the earlier index in place.
    EXPECT_EQ(pDrop->GetTopIndex(), 20);
    pDrop->ShowDropDown(TRUE);
    EXPECT_EQ(shownTop(pWidget->view()), 20);
    EXPECT_EQ(pDrop->GetTopIndex(), 20);
    // Dropped, the list scrolls as it is told.
    pDrop->SetTopIndex(7);
    EXPECT_EQ(shownTop(pWidget->view()), 7);
    EXPECT_EQ(pDrop->GetTopIndex(), 7);
    pDrop->ShowDropDown(FALSE);

    // A selection far above the kept index: the list shows it.
    pDrop->SetTopIndex(25);
    pDrop->SetCurSel(2);
    pDrop->ShowDropDown(TRUE);
    const int nTop = shownTop(pWidget->view());
    // Together these two say that row 2 is among the five visible rows: a top of 0 shows rows 0 to
    // 4 and passes, the kept 25 would fail.
    EXPECT_LE(nTop, 2);
    EXPECT_GT(nTop + 5, 2);
    pDrop->ShowDropDown(FALSE);

    CComboBox* pSimple = Combo(dlg, IDC_SIMPLE);
    auto* pList = pSimple->GetWidget()->findChild<QListWidget*>();
    ASSERT_NE(pList, nullptr);
    EXPECT_EQ(pSimple->SetTopIndex(12), CB_OKAY);
    EXPECT_EQ(shownTop(pList), 12);
    EXPECT_EQ(pSimple->GetTopIndex(), 12);

    // An emptied list has no row 7 or 25 to keep, so the top index goes back to 0.
    pDrop->ResetContent();
    EXPECT_EQ(pDrop->GetTopIndex(), 0);
    dlg.DestroyWindow();
}

// A drop-down combo is made with the height of its dropped list; closed it
// is one field high and does not cover the controls below. A simple combo
// keeps the height it was given.
TEST_F(ListControlsTest, DropDownCombosAreOneFieldHigh)
{
    CListsDialog dlg;
    dlg.InitModalIndirect(ListsTemplate());
    int dropList = 0, dropDown = 0, simple = 0, given = 0, below = 0;
    QObject scope;
    QTimer::singleShot(0, &scope, [&] {
        CRect r;
        Combo(dlg, IDC_DROPLIST)->GetWindowRect(&r);
        dropList = r.Height();
        Combo(dlg, IDC_DROPDOWN)->GetWindowRect(&r);
        dropDown = r.Height();
        // Holds the top of the lower combo for now; the bottom of the upper one is subtracted
        // further down, which leaves the gap between them. Zero means touching, a negative value
        // overlapping.
        below = r.top;
        Combo(dlg, IDC_SIMPLE)->GetWindowRect(&r);
        simple = r.Height();
        // 80 dialog units, the height both drop-down combos have in the template, converted to
        // pixels so it can be compared with window rectangles.
        CRect g(0, 0, 10, 80);
        dlg.MapDialogRect(&g);
        given = g.Height();
        Combo(dlg, IDC_DROPLIST)->GetWindowRect(&r);
        below -= r.bottom; // the drop list ends above the combo under it
        dlg.EndDialog(IDCANCEL);
    });
    ASSERT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_GT(dropList, 0);
    // Less than half the given height shows that the list part is not counted in the closed field.
    EXPECT_LT(dropList, given / 2);
    EXPECT_EQ(dropDown, dropList);
    EXPECT_GE(below, 0);
    EXPECT_GT(simple, dropList);
}

} // namespace list_controls_test
