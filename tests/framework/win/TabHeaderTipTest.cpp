/*
 * Drives a tab control, two header controls and a tooltip inside a real dialog, and checks what
 * they report, how they are laid out and what they paint. The dialog is built from an in-memory
 * template, and its notification handler logs an (id, code) pair before any handler answers. Tests
 * open the dialog, clear that log, act through window messages, Qt events or relayed mouse
 * messages, then compare the log with an exact ordered list. Flags on the dialog let a test refuse
 * a change or choose how tooltip text is supplied. Pixel positions in the tests follow from the
 * column widths set when the dialog fills its headers.
 */
#include "framework/core/Color.h"
#include "framework/core/MessageBoxCore.h"
#include "framework/gdi/Dc.h"
#include "framework/win/Button.h"
#include "framework/win/Dialog.h"
#include "framework/win/HeaderCtrl.h"
#include "framework/win/ImageList.h"
#include "framework/win/Keys.h"
#include "framework/win/TabCtrl.h"
#include "framework/win/ToolTipCtrl.h"
#include "tests/support/DialogItems.h"
#include "tests/support/Japanese.h"
#include "tests/support/QtApp.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace tab_header_tip_test
{

namespace
{

constexpr UINT IDC_TAB = 300;
constexpr UINT IDC_HEADER = 301;       // buttons, full drag
constexpr UINT IDC_PLAIN_HEADER = 302; // neither
constexpr UINT IDC_TIP_BUTTON = 303;

CDialogItemTemplate Item(const char* cls, UINT id, DWORD style, int x, int y, int cx, int cy)
{
    return DialogItem(cls, id, nullptr, style, x, y, cx, cy);
}

CDialogTemplate ControlsTemplate()
{
    // The two headers differ only in id, style and position, so a difference between their
    // notifications comes from HDS_BUTTONS and HDS_FULLDRAG.
    CDialogTemplate t;
    t.strCaption = J("タブとヘッダ");
    t.dwStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_VISIBLE;
    t.cx = 300;
    t.cy = 200;
    t.items = {
        Item("SysTabControl32", IDC_TAB, WS_TABSTOP, 7, 7, 180, 90),
        Item("SysHeader32", IDC_HEADER, HDS_BUTTONS | HDS_FULLDRAG, 7, 110, 200, 12),
        Item("SysHeader32", IDC_PLAIN_HEADER, 0, 7, 130, 200, 12),
        Item("Button", IDC_TIP_BUTTON, BS_PUSHBUTTON | WS_TABSTOP, 220, 7, 60, 14),
        Item("Button", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 220, 180, 50, 14),
    };
    return t;
}

using Note = std::pair<UINT, UINT>; // control id, notification code

// Fills the controls and records every WM_NOTIFY; answers the asking
// notifications as the test sets it to.
class CControlsDialog : public CDialog
{
    DECLARE_COMMAND_MAP()
public:
    // In order of arrival. Tests clear it just before acting, so that notifications from opening
    // the dialog and from earlier steps don't count.
    std::vector<Note> notes;
    // The refuse flags are read each time a notification arrives, so a test can change them while
    // the dialog is open. Left false, they let every change through.
    bool refuseTabChange = false;
    bool refuseTrack = false;
    bool refuseItemChange = false;
    // A member rather than a local, because the answer by pointer hands out this string's own
    // buffer, which must outlive the handler.
    CString tipText = J("ヒント");
    bool tipByPointer = false;
    // The uFlags of the latest text request, kept so that a test can check them after the tip has
    // shown.
    UINT tipFlags = 0;

    // Gives the tab control three tabs and each header three columns. The tests count on these
    // numbers, on the order and on the widths.
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        for (const char* text : {"一般", "表示", "詳細設定"})
            Tab()->InsertItem(Tab()->GetItemCount(), J(text));
        for (UINT id : {IDC_HEADER, IDC_PLAIN_HEADER})
        {
            auto* pHeader = static_cast<CHeaderCtrl*>(GetDlgItem(static_cast<int>(id)));
            int i = 0;
            for (const char* text : {"名前", "種類", "大きさ"})
            {
                HDITEM hdi{};
                hdi.mask = HDI_TEXT | HDI_WIDTH | HDI_FORMAT;
                // hdi.pszText points into str, so str has to live until InsertItem returns; being
                // local to the loop body, it does.
                CString str = J(text);
                hdi.pszText = str.GetBuffer();
                // Widths are 60, 80 and 100, which puts the dividers at x = 60, 140 and 240. The
                // mouse positions in the header tests are chosen around these, so changing a width
                // breaks them.
                hdi.cxy = 60 + 20 * i;
                hdi.fmt = HDF_LEFT | HDF_STRING;
                pHeader->InsertItem(i++, &hdi);
            }
        }
        return TRUE;
    }
    CTabCtrl* Tab() { return static_cast<CTabCtrl*>(GetDlgItem(IDC_TAB)); }

    // Logs the notification under a control id, then answers it: tooltip text requests here,
    // everything else through the command map.
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override
    {
        auto* hdr = reinterpret_cast<NMHDR*>(lParam);
        // For a tool added with a plain id, such as 7 in the rectangle test, this value stands.
        // For a window tool it is a pointer cut to UINT, so the loop compares the full idFrom with
        // each child and puts the child's control id in its place.
        UINT id = static_cast<UINT>(hdr->idFrom);
        // A window tool's notifications carry the window.
        for (CWnd* pChild = GetWindow(GW_CHILD); pChild != nullptr; pChild = pChild->GetWindow(GW_HWNDNEXT))
            if (reinterpret_cast<UINT_PTR>(pChild) == hdr->idFrom)
                id = static_cast<UINT>(pChild->GetDlgCtrlID());
        // Logged before the handlers run, so a refused notification still appears in the list.
        notes.emplace_back(id, hdr->code);
        // A window tool's id is its window, so no table entry names it; the
        // framework's own tooltip handlers look at the code this way too.
        if (hdr->code == TTN_NEEDTEXT)
        {
            OnNeedText(hdr, pResult);
            return TRUE;
        }
        return CDialog::OnNotify(wParam, lParam, pResult);
    }

    // A TRUE result refuses the change and FALSE allows it; the two handlers below answer in the
    // same way.
    void OnTabChanging(NMHDR*, LRESULT* pResult) { *pResult = refuseTabChange ? TRUE : FALSE; }
    void OnBeginTrack(NMHDR*, LRESULT* pResult) { *pResult = refuseTrack ? TRUE : FALSE; }
    void OnItemChanging(NMHDR*, LRESULT* pResult) { *pResult = refuseItemChange ? TRUE : FALSE; }
    void OnNeedText(NMHDR* pNMHDR, LRESULT*)
    {
        // NMTTDISPINFO begins with its NMHDR, which is why the header pointer can be cast to the
        // whole structure.
        auto* di = reinterpret_cast<NMTTDISPINFO*>(pNMHDR);
        tipFlags = di->uFlags;
        if (tipByPointer)
            di->lpszText = tipText.GetBuffer();
        else
            strncpy(di->szText, tipText.GetString(), sizeof(di->szText) - 1);
    }
};

// Only IDC_HEADER has entries for tracking and item changes, so the refuse flags have no effect on
// IDC_PLAIN_HEADER.
BEGIN_COMMAND_MAP(CControlsDialog, CDialog)
ON_NOTIFY(TCN_SELCHANGING, IDC_TAB, &CControlsDialog::OnTabChanging),
    ON_NOTIFY(HDN_BEGINTRACK, IDC_HEADER, &CControlsDialog::OnBeginTrack),
    ON_NOTIFY(HDN_ITEMCHANGING, IDC_HEADER, &CControlsDialog::OnItemChanging),
    END_COMMAND_MAP()

        CHeaderCtrl* Header(CDialog& d, UINT id)
{
    // The cast is unchecked: id must name one of the template's SysHeader32 items.
    return static_cast<CHeaderCtrl*>(d.GetDlgItem(static_cast<int>(id)));
}

// A mouse message at a client point, through the control's procedure.
void Mouse(CWnd* pWnd, UINT message, int x, int y)
{
    // Moves carry no button flag, so a drag works only if the control remembers the press. The
    // WORD casts keep the low 16 bits of a negative position: -40 travels as 0xFFD8 and has to be
    // read back as a signed value.
    pWnd->SendMessage(message, message == WM_MOUSEMOVE ? 0 : MK_LBUTTON,
                      MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)));
}

CPoint CentreOfTab(CTabCtrl* pTab, int i)
{
    CRect r;
    // EXPECT rather than ASSERT, since ASSERT can only be used in a function that returns void.
    EXPECT_TRUE(pTab->GetItemRect(i, &r));
    return r.CenterPoint();
}

// Asks for the width alone; hdi starts zeroed, so no other field holds a stray value.
int Width(CHeaderCtrl* pHeader, int i)
{
    HDITEM hdi{};
    hdi.mask = HDI_WIDTH;
    pHeader->GetItem(i, &hdi);
    return hdi.cxy;
}

void Key(QWidget* target, int key)
{
    // The events go straight to the target and are handled before sendEvent returns, so no event
    // loop has to run between a key and the check that follows.
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &release);
}

class TabHeaderTipTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Must come first: no QWidget can be created before the QApplication exists.
        EnsureQtApp();
        // Answers message boxes with IDOK, so that none waits for a user and blocks the run. The
        // earlier hook is kept and put back in TearDown.
        m_previousHook = SetMessageBoxHook([](const CString&, const CString&, UINT) { return IDOK; });
    }
    void TearDown() override { SetMessageBoxHook(m_previousHook); }

    // Creates the dialog without a parent and waits up to two seconds for it to become the active
    // window, which the keyboard focus depends on.
    void Open(CControlsDialog& dlg)
    {
        ASSERT_TRUE(dlg.CreateIndirect(ControlsTemplate(), nullptr));
        dlg.GetWidget()->activateWindow();
        PumpUntil([&] { return QApplication::activeWindow() == dlg.GetWidget(); }, 2000);
    }

    MessageBoxHook m_previousHook;
};

TEST_F(TabHeaderTipTest, EveryControlSendsTheNotificationsOfItsActions)
{
    // One action with the exact notifications it must cause, in order. An empty list means that it
    // must cause none, and a null check means that the list alone decides.
    struct Row
    {
        const char* control;
        const char* action;
        std::function<void(CControlsDialog&)> act;
        std::vector<Note> expected;
        std::function<void(CControlsDialog&)> check;
    };
    // The control asks first and tells afterwards. Message clicks, Qt presses and arrow keys must
    // all give this same pair.
    const std::vector<Note> tabChange = {{IDC_TAB, TCN_SELCHANGING}, {IDC_TAB, TCN_SELCHANGE}};
    const std::vector<Row> rows = {
        {"tab",
         "SetCurSel tells nobody",
         [](CControlsDialog& d) { d.Tab()->SetCurSel(2); },
         {},
         [](CControlsDialog& d) { EXPECT_EQ(d.Tab()->GetCurSel(), 2); }},
        {"tab", "click on another tab",
         [](CControlsDialog& d) {
             const CPoint pt = CentreOfTab(d.Tab(), 2);
             Mouse(d.Tab(), WM_LBUTTONDOWN, pt.x, pt.y);
         },
         tabChange, [](CControlsDialog& d) { EXPECT_EQ(d.Tab()->GetCurSel(), 2); }},
        {"tab",
         "click on the selected tab",
         [](CControlsDialog& d) {
             const CPoint pt = CentreOfTab(d.Tab(), 0);
             Mouse(d.Tab(), WM_LBUTTONDOWN, pt.x, pt.y);
         },
         {},
         nullptr},
        {"tab",
         "click in the display area",
         [](CControlsDialog& d) { Mouse(d.Tab(), WM_LBUTTONDOWN, 20, 80); },
         {},
         [](CControlsDialog& d) { EXPECT_EQ(d.Tab()->GetCurSel(), 0); }},
        {"tab", "mouse press through Qt",
         [](CControlsDialog& d) {
             const CPoint pt = CentreOfTab(d.Tab(), 1);
             QWidget* w = d.Tab()->GetWidget();
             // Takes the route of real input, through the Qt widget instead of the window
             // procedure. The press alone must change the tab, as no release is sent.
             QMouseEvent press(QEvent::MouseButtonPress, QPointF(pt.x, pt.y), w->mapToGlobal(QPointF(pt.x, pt.y)),
                               Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
             QCoreApplication::sendEvent(w, &press);
         },
         tabChange, [](CControlsDialog& d) { EXPECT_EQ(d.Tab()->GetCurSel(), 1); }},
        {"tab", "Right arrow with the focus",
         [](CControlsDialog& d) {
             // The focus moves after the log was cleared, so moving it must not send a
             // notification either.
             d.GotoDlgCtrl(d.Tab());
             Key(d.Tab()->GetWidget(), Qt::Key_Right);
         },
         tabChange, [](CControlsDialog& d) { EXPECT_EQ(d.Tab()->GetCurSel(), 1); }},
        {"tab",
         "Left arrow on the first tab",
         [](CControlsDialog& d) {
             d.GotoDlgCtrl(d.Tab());
             Key(d.Tab()->GetWidget(), Qt::Key_Left);
         },
         {},
         nullptr},
        {"header",
         "click on an item",
         [](CControlsDialog& d) {
             // Both points lie inside the first item (0 to 60) and well away from its divider, so
             // a shift of one pixel still counts as a click.
             Mouse(Header(d, IDC_HEADER), WM_LBUTTONDOWN, 30, 5);
             Mouse(Header(d, IDC_HEADER), WM_LBUTTONUP, 31, 5);
         },
         {{IDC_HEADER, HDN_ITEMCLICK}},
         nullptr},
        {"header",
         "press on one item, release on another",
         [](CControlsDialog& d) {
             // The release falls in the second item (60 to 140), so neither item counts as
             // clicked.
             Mouse(Header(d, IDC_HEADER), WM_LBUTTONDOWN, 30, 5);
             Mouse(Header(d, IDC_HEADER), WM_MOUSEMOVE, 100, 5);
             Mouse(Header(d, IDC_HEADER), WM_LBUTTONUP, 100, 5);
         },
         {},
         nullptr},
        {"header",
         "drag a divider with full dragging",
         [](CControlsDialog& d) {
             // Grabs the divider at 60 and moves it 15 to the right, so the width becomes 75. With
             // full dragging the item changes during the move, which is why the change pair comes
             // before HDN_ENDTRACK.
             Mouse(Header(d, IDC_HEADER), WM_LBUTTONDOWN, 60, 5);
             Mouse(Header(d, IDC_HEADER), WM_MOUSEMOVE, 75, 5);
             Mouse(Header(d, IDC_HEADER), WM_LBUTTONUP, 75, 5);
         },
         {{IDC_HEADER, HDN_BEGINTRACK},
          {IDC_HEADER, HDN_TRACK},
          {IDC_HEADER, HDN_ITEMCHANGING},
          {IDC_HEADER, HDN_ITEMCHANGED},
          {IDC_HEADER, HDN_ENDTRACK}},
         [](CControlsDialog& d) { EXPECT_EQ(Width(Header(d, IDC_HEADER), 0), 75); }},
        {"header",
         "drag a divider without full dragging",
         [](CControlsDialog& d) {
             // The press is 2 pixels off the divider at 140, and the width follows the distance
             // moved, not the pointer's position: 100 - 142 = -42, and 80 - 42 = 38. The change is
             // applied on release, after HDN_ENDTRACK.
             Mouse(Header(d, IDC_PLAIN_HEADER), WM_LBUTTONDOWN, 142, 5);
             Mouse(Header(d, IDC_PLAIN_HEADER), WM_MOUSEMOVE, 100, 5);
             EXPECT_EQ(Width(Header(d, IDC_PLAIN_HEADER), 1), 80); // not yet
             Mouse(Header(d, IDC_PLAIN_HEADER), WM_LBUTTONUP, 100, 5);
         },
         {{IDC_PLAIN_HEADER, HDN_BEGINTRACK},
          {IDC_PLAIN_HEADER, HDN_TRACK},
          {IDC_PLAIN_HEADER, HDN_ENDTRACK},
          {IDC_PLAIN_HEADER, HDN_ITEMCHANGING},
          {IDC_PLAIN_HEADER, HDN_ITEMCHANGED}},
         [](CControlsDialog& d) { EXPECT_EQ(Width(Header(d, IDC_PLAIN_HEADER), 1), 38); }},
        {"header",
         "drag past the left edge stops at width 0",
         [](CControlsDialog& d) {
             // The distance is -40 - 59 = -99, which would make the width 60 - 99 = -39; it is
             // held at 0.
             Mouse(Header(d, IDC_HEADER), WM_LBUTTONDOWN, 59, 5);
             Mouse(Header(d, IDC_HEADER), WM_MOUSEMOVE, -40, 5);
             Mouse(Header(d, IDC_HEADER), WM_LBUTTONUP, -40, 5);
         },
         {{IDC_HEADER, HDN_BEGINTRACK},
          {IDC_HEADER, HDN_TRACK},
          {IDC_HEADER, HDN_ITEMCHANGING},
          {IDC_HEADER, HDN_ITEMCHANGED},
          {IDC_HEADER, HDN_ENDTRACK}},
         [](CControlsDialog& d) { EXPECT_EQ(Width(Header(d, IDC_HEADER), 0), 0); }},
        {"header",
         "click without HDS_BUTTONS",
         [](CControlsDialog& d) {
             Mouse(Header(d, IDC_PLAIN_HEADER), WM_LBUTTONDOWN, 30, 5);
             Mouse(Header(d, IDC_PLAIN_HEADER), WM_LBUTTONUP, 30, 5);
         },
         {},
         nullptr},
        {"header",
         "double click on a divider",
         [](CControlsDialog& d) { Mouse(Header(d, IDC_HEADER), WM_LBUTTONDBLCLK, 141, 5); },
         {{IDC_HEADER, HDN_DIVIDERDBLCLICK}},
         nullptr},
        {"header",
         "double click on an item",
         [](CControlsDialog& d) { Mouse(Header(d, IDC_HEADER), WM_LBUTTONDBLCLK, 100, 5); },
         {{IDC_HEADER, HDN_ITEMDBLCLICK}},
         nullptr},
        {"header",
         "SetItem asks and tells",
         [](CControlsDialog& d) {
             // Unlike SetCurSel on the tab control, a change made by the program is announced
             // here, and the parent can refuse it.
             HDITEM hdi{};
             hdi.mask = HDI_WIDTH;
             hdi.cxy = 10;
             EXPECT_TRUE(Header(d, IDC_HEADER)->SetItem(2, &hdi));
         },
         {{IDC_HEADER, HDN_ITEMCHANGING}, {IDC_HEADER, HDN_ITEMCHANGED}},
         [](CControlsDialog& d) { EXPECT_EQ(Width(Header(d, IDC_HEADER), 2), 10); }},
    };
    // Each row gets a new dialog, so a width or selection changed by one row can't affect the
    // next.
    for (const Row& row : rows)
    {
        SCOPED_TRACE(std::string(row.control) + ": " + row.action);
        CControlsDialog dlg;
        Open(dlg);
        // Puts the focus on a known control outside those under test, before the log is cleared,
        // so the arrow key rows really have to move it.
        dlg.GotoDlgCtrl(dlg.GetDlgItem(IDOK));
        dlg.notes.clear();
        row.act(dlg);
        EXPECT_EQ(dlg.notes, row.expected);
        if (row.check)
            row.check(dlg);
        dlg.DestroyWindow();
    }
}

TEST_F(TabHeaderTipTest, RefusedNotificationsKeepTheTabAndTheColumn)
{
    CControlsDialog dlg;
    Open(dlg);
    dlg.refuseTabChange = true;
    dlg.notes.clear();
    const CPoint pt = CentreOfTab(dlg.Tab(), 1);
    // The click and the Right arrow each ask once and are refused, so the log holds two
    // TCN_SELCHANGING and no TCN_SELCHANGE.
    Mouse(dlg.Tab(), WM_LBUTTONDOWN, pt.x, pt.y);
    dlg.GotoDlgCtrl(dlg.Tab());
    Key(dlg.Tab()->GetWidget(), Qt::Key_Right);
    EXPECT_EQ(dlg.Tab()->GetCurSel(), 0);
    EXPECT_EQ(dlg.notes, (std::vector<Note>{{IDC_TAB, TCN_SELCHANGING}, {IDC_TAB, TCN_SELCHANGING}}));

    CHeaderCtrl* pHeader = Header(dlg, IDC_HEADER);
    dlg.refuseTrack = true;
    dlg.notes.clear();
    // Once HDN_BEGINTRACK is refused, the move and the release that follow must not track: the log
    // stays at one entry.
    Mouse(pHeader, WM_LBUTTONDOWN, 60, 5);
    Mouse(pHeader, WM_MOUSEMOVE, 90, 5);
    Mouse(pHeader, WM_LBUTTONUP, 90, 5);
    EXPECT_EQ(dlg.notes, (std::vector<Note>{{IDC_HEADER, HDN_BEGINTRACK}}));
    EXPECT_EQ(Width(pHeader, 0), 60);

    // Tracking is allowed again, so this time the drag starts and only the change of the item is
    // refused. Both SetItem and the drag must leave the width at 60.
    dlg.refuseTrack = false;
    dlg.refuseItemChange = true;
    HDITEM hdi{};
    hdi.mask = HDI_WIDTH;
    hdi.cxy = 5;
    EXPECT_FALSE(pHeader->SetItem(0, &hdi));
    Mouse(pHeader, WM_LBUTTONDOWN, 60, 5);
    Mouse(pHeader, WM_MOUSEMOVE, 90, 5);
    Mouse(pHeader, WM_LBUTTONUP, 90, 5);
    EXPECT_EQ(Width(pHeader, 0), 60);
    dlg.DestroyWindow();
}

TEST_F(TabHeaderTipTest, TabsKeepTheirItemsSelectionAndGeometry)
{
    CControlsDialog dlg;
    Open(dlg);
    CTabCtrl* pTab = dlg.Tab();
    // The first tab inserted was selected; inserting before it moves it on.
    EXPECT_EQ(pTab->GetCurSel(), 0);
    // The old first tab moves from index 0 to 1 and the selection goes with it. The order is now
    // the new tab, the three original ones, then "end".
    EXPECT_EQ(pTab->InsertItem(0, J("先頭")), 0);
    EXPECT_EQ(pTab->GetCurSel(), 1);
    // An index past the end appends: with four tabs present, 99 becomes 4. A negative index is
    // refused with -1 and adds nothing.
    EXPECT_EQ(pTab->InsertItem(99, "end"), 4);
    EXPECT_EQ(pTab->InsertItem(-1, "bad"), -1);

    // Texts come back cut to the buffer without splitting a character.
    TCITEM item{};
    char buffer[6];
    item.mask = TCIF_TEXT | TCIF_PARAM;
    item.pszText = buffer;
    // The size includes the terminator, which leaves 5 bytes. At two bytes a character, two
    // characters fit and the odd byte is not used for half of a third.
    item.cchTextMax = sizeof(buffer);
    ASSERT_TRUE(pTab->GetItem(3, &item));
    EXPECT_EQ(U(CString(buffer)), "詳細");
    // The image index is stored although no image list is set yet; the width check further down
    // relies on it.
    item.mask = TCIF_PARAM | TCIF_IMAGE;
    item.lParam = 77;
    item.iImage = 0;
    EXPECT_TRUE(pTab->SetItem(3, &item));
    TCITEM back{};
    back.mask = TCIF_PARAM | TCIF_IMAGE;
    ASSERT_TRUE(pTab->GetItem(3, &back));
    EXPECT_EQ(back.lParam, 77);
    EXPECT_EQ(back.iImage, 0);

    // Rectangles, hit tests and the display area agree.
    CRect r0, r1;
    ASSERT_TRUE(pTab->GetItemRect(0, &r0));
    ASSERT_TRUE(pTab->GetItemRect(1, &r1));
    EXPECT_EQ(r0.right, r1.left);
    EXPECT_EQ(r0.top, r1.top);
    EXPECT_GT(r0.Width(), 0);
    TCHITTESTINFO hit{r1.CenterPoint(), 0};
    EXPECT_EQ(pTab->HitTest(&hit), 1);
    EXPECT_EQ(hit.flags, TCHT_ONITEM);
    // Five pixels below the tab row is inside the control but on no tab.
    hit.pt = CPoint(r0.left, r0.bottom + 5);
    EXPECT_EQ(pTab->HitTest(&hit), -1);
    EXPECT_EQ(hit.flags, TCHT_NOWHERE);
    CRect client;
    pTab->GetClientRect(&client);
    CRect display = client;
    // FALSE turns the control's rectangle into the display area, and TRUE goes the other way. The
    // round trip must give back exactly the same rectangle.
    pTab->AdjustRect(FALSE, &display);
    EXPECT_GE(display.top, r0.bottom);
    EXPECT_TRUE(client.PtInRect(display.TopLeft()));
    CRect back2 = display;
    pTab->AdjustRect(TRUE, &back2);
    EXPECT_EQ(back2, client);

    // An image list widens the tab that shows an image.
    CImageList images;
    ASSERT_TRUE(images.Create(16, 16, ILC_COLOR24 | ILC_MASK, 1, 1));
    // Nothing is drawn into the image, because only its size matters for the width of the tab.
    ASSERT_TRUE(images.SetImageCount(1));
    EXPECT_EQ(pTab->SetImageList(&images), nullptr);
    EXPECT_EQ(pTab->GetImageList(), &images);
    CRect wide;
    pTab->GetItemRect(3, &wide);
    CRect r3;
    // Tab 3 is measured with the list and again without it. The difference must be more than the
    // 16 pixels of the image, so there has to be a gap beside it too.
    pTab->SetImageList(nullptr);
    pTab->GetItemRect(3, &r3);
    EXPECT_GT(wide.Width(), r3.Width() + 16);

    // Deleting the selected tab leaves none selected.
    ASSERT_TRUE(pTab->DeleteItem(1));
    EXPECT_EQ(pTab->GetCurSel(), -1);
    EXPECT_FALSE(pTab->DeleteItem(9));
    EXPECT_EQ(pTab->GetItemCount(), 4);
    EXPECT_TRUE(pTab->DeleteAllItems());
    EXPECT_EQ(pTab->GetItemCount(), 0);
    EXPECT_EQ(pTab->GetCurSel(), -1);
    dlg.DestroyWindow();
}

TEST_F(TabHeaderTipTest, TabsPaintTheirImagesAndTexts)
{
    CControlsDialog dlg;
    Open(dlg);
    CTabCtrl* pTab = dlg.Tab();
    CImageList images;
    ASSERT_TRUE(images.Create(16, 16, ILC_COLOR24 | ILC_MASK, 1, 1));
    QImage red(16, 16, QImage::Format_RGB32);
    red.fill(qRgb(255, 0, 0));
    CBitmap bm;
    ASSERT_TRUE(bm.CreateFromImage(red));
    // The mask colour is blue and the bitmap is plain red, so no pixel becomes transparent and the
    // whole square can be checked.
    ASSERT_EQ(images.Add(&bm, RGB(0, 0, 255)), 0);
    pTab->SetImageList(&images);
    TCITEM item{};
    item.mask = TCIF_IMAGE;
    item.iImage = 0;
    pTab->SetItem(1, &item);
    CRect r1;
    pTab->GetItemRect(1, &r1);
    // RGB32 pixels read back fully opaque, so they can be compared directly with qRgb values.
    const QImage shot = pTab->GetWidget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The image sits at the tab's left padding, centred in its height.
    const int top = r1.top + 3 + (r1.Height() - 6 - 16) / 2;
    // Columns 6 and 21 are the first and last of the 16 image columns, and column 5 must still be
    // background, which fixes the image's place to the pixel.
    EXPECT_EQ(shot.pixel(r1.left + 6, top), qRgb(255, 0, 0));
    EXPECT_EQ(shot.pixel(r1.left + 21, top + 15), qRgb(255, 0, 0));
    EXPECT_NE(shot.pixel(r1.left + 5, top), qRgb(255, 0, 0));
    // Dark text follows it.
    bool bText = false;
    // Starts beyond the image, whose last column is 21, and keeps away from the tab's edges, so
    // that a dark border isn't taken for text.
    for (int x = r1.left + 28; x < r1.right - 6; ++x)
        for (int y = r1.top + 3; y < r1.bottom - 3; ++y)
            bText = bText || qGray(shot.pixel(x, y)) < 64;
    EXPECT_TRUE(bText);
    dlg.DestroyWindow();
}

TEST_F(TabHeaderTipTest, HeaderHitTestsFindItemsAndDividers)
{
    CControlsDialog dlg;
    Open(dlg);
    CHeaderCtrl* pHeader = Header(dlg, IDC_HEADER);
    struct Row
    {
        const char* name;
        POINT pt;
        int item;
        UINT flags;
    };
    // The dividers are at 60, 140 and 240. A divider belongs to the item on its left from both
    // sides, so 57 and 62 both give item 0.
    const std::vector<Row> rows = {
        {"inside the first item", {10, 5}, 0, HHT_ONHEADER},
        {"just left of the first divider", {57, 5}, 0, HHT_ONDIVIDER},
        {"just right of the first divider", {62, 5}, 0, HHT_ONDIVIDER},
        {"inside the second item", {100, 5}, 1, HHT_ONHEADER},
        {"the last divider", {240, 5}, 2, HHT_ONDIVIDER},
        {"past the last item", {280, 5}, -1, HHT_NOWHERE},
        {"left of the control", {-3, 5}, -1, HHT_TOLEFT},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        HDHITTESTINFO hit{row.pt, 0, 0};
        EXPECT_EQ(pHeader->HitTest(&hit), row.item);
        EXPECT_EQ(hit.flags, row.flags);
    }
    CRect r;
    ASSERT_TRUE(pHeader->GetItemRect(1, &r));
    EXPECT_EQ(r.left, 60);
    EXPECT_EQ(r.right, 140);
    char buffer[8];
    HDITEM hdi{};
    hdi.mask = HDI_TEXT;
    hdi.pszText = buffer;
    // The limit is this count, not the 8 bytes of the array: 3 bytes are left beside the
    // terminator, room for one two-byte character.
    hdi.cchTextMax = 4;
    ASSERT_TRUE(pHeader->GetItem(2, &hdi));
    EXPECT_EQ(U(CString(buffer)), "大");
    EXPECT_TRUE(pHeader->DeleteItem(0));
    EXPECT_EQ(pHeader->GetItemCount(), 2);
    // The columns close up after the delete: the former second item now starts at 0 instead of 60.
    ASSERT_TRUE(pHeader->GetItemRect(0, &r));
    EXPECT_EQ(r.left, 0);
    dlg.DestroyWindow();
}

// Adds a tooltip owned by the open dialog. Tests feed it mouse messages by hand, so they don't
// depend on where the real pointer is.
class TipFixture : public TabHeaderTipTest
{
protected:
    void SetUp() override
    {
        TabHeaderTipTest::SetUp();
        Open(dlg);
        // The dialog must be open before this, as it is the tooltip's owner.
        ASSERT_TRUE(tip.Create(&dlg, TTS_ALWAYSTIP));
        tip.SetDelayTime(TTDT_INITIAL, 1);
        button = dlg.GetDlgItem(IDC_TIP_BUTTON);
    }
    void TearDown() override
    {
        // The owner goes first, as when a dialog holds its tooltip.
        dlg.DestroyWindow();
        tip.DestroyWindow();
        TabHeaderTipTest::TearDown();
    }
    void Move(CWnd* pWnd, int x, int y, UINT message = WM_MOUSEMOVE)
    {
        // The message is only shown to the tooltip through RelayEvent; it isn't sent to pWnd, so a
        // relayed press doesn't click the button.
        MSG msg{pWnd, message, 0, MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)), 0, {0, 0}};
        tip.RelayEvent(&msg);
    }
    // The initial delay is 1 ms: a tip that is not there after a while
    // will not come.
    bool Shown(int ms = 1000)
    {
        // Returns as soon as the tip is visible. A check that it stays hidden has to wait the full
        // time, so those calls pass 150 ms instead of the default.
        return PumpUntil([&] { return tip.IsWindowVisible(); }, ms);
    }
    CString TipText()
    {
        CString str;
        tip.GetWindowText(str);
        return str;
    }

    CControlsDialog dlg;
    CToolTipCtrl tip;
    CWnd* button = nullptr;
};

TEST_F(TipFixture, CallbackTextIsAskedOfTheToolsParentWhenTheTipShows)
{
    for (bool byPointer : {false, true})
    {
        SCOPED_TRACE(byPointer ? "answer by pointer" : "answer in szText");
        // Added without a text, so the tooltip has to ask the dialog for one when it is about to
        // show.
        ASSERT_TRUE(tip.AddTool(button));
        dlg.tipByPointer = byPointer;
        dlg.notes.clear();
        Move(button, 5, 5);
        ASSERT_TRUE(Shown());
        EXPECT_EQ(U(TipText()), "ヒント");
        EXPECT_EQ(dlg.tipFlags & TTF_IDISHWND, TTF_IDISHWND);
        // The text request comes before TTN_SHOW and is made just once.
        EXPECT_EQ(dlg.notes, (std::vector<Note>{{IDC_TIP_BUTTON, TTN_NEEDTEXT}, {IDC_TIP_BUTTON, TTN_SHOW}}));

        // A click takes the tip away, and it stays away while the pointer
        // stays on the tool.
        dlg.notes.clear();
        Move(button, 6, 5, WM_LBUTTONDOWN);
        EXPECT_FALSE(tip.IsWindowVisible());
        EXPECT_EQ(dlg.notes, (std::vector<Note>{{IDC_TIP_BUTTON, TTN_POP}}));
        Move(button, 7, 5);
        EXPECT_FALSE(Shown(150));
        // Removing the tool also lets the second pass begin anew; otherwise the click would still
        // hold the tip back.
        tip.DelTool(button);
        EXPECT_EQ(tip.GetToolCount(), 0);
    }
}

TEST_F(TipFixture, RectangleToolsFollowThePointerAndTheirText)
{
    const CRect area(0, 0, 40, 30);
    // The rectangle is in the dialog's client coordinates, and 7 is the id that later calls and
    // the notifications use for this tool.
    ASSERT_TRUE(tip.AddTool(&dlg, "first", &area, 7));
    EXPECT_EQ(tip.GetToolCount(), 1);
    Move(&dlg, 100, 100);
    EXPECT_FALSE(Shown(150));
    Move(&dlg, 10, 10);
    ASSERT_TRUE(Shown());
    EXPECT_EQ(TipText(), CString("first"));

    // The tip is on screen at this point, so the new text must appear in it at once as well as
    // being stored for the tool.
    tip.UpdateTipText(J("二番目"), &dlg, 7);
    EXPECT_EQ(U(TipText()), "二番目");
    CString own;
    tip.GetText(own, &dlg, 7);
    EXPECT_EQ(U(own), "二番目");

    dlg.notes.clear();
    Move(&dlg, 100, 100);
    EXPECT_FALSE(tip.IsWindowVisible());
    EXPECT_EQ(dlg.notes, (std::vector<Note>{{7, TTN_POP}}));

    // The tip goes by itself after the automatic-pop delay.
    tip.SetDelayTime(TTDT_AUTOPOP, 20);
    dlg.notes.clear();
    Move(&dlg, 10, 10);
    // Waits for the two log entries rather than for visibility, since the tip may come and go
    // within 20 ms and be missed by polling.
    EXPECT_TRUE(PumpUntil([&] { return dlg.notes.size() >= 2; }, 1000));
    EXPECT_EQ(dlg.notes, (std::vector<Note>{{7, TTN_SHOW}, {7, TTN_POP}}));
    EXPECT_FALSE(tip.IsWindowVisible());

    // Inactive, nothing shows.
    tip.Activate(FALSE);
    // Leaves the area and enters it again, so that the second move would start a new tip if the
    // tooltip were active.
    Move(&dlg, 100, 100);
    Move(&dlg, 10, 10);
    EXPECT_FALSE(Shown(150));
}

TEST_F(TipFixture, AnEmptyAnswerShowsNothingAndDelaysFollowTheAutomaticRule)
{
    ASSERT_TRUE(tip.AddTool(button));
    dlg.tipText.Empty();
    dlg.notes.clear();
    Move(button, 5, 5);
    EXPECT_FALSE(Shown(150));
    // The text is still asked for, but with an empty answer neither TTN_SHOW nor a later TTN_POP
    // follows.
    EXPECT_EQ(dlg.notes, (std::vector<Note>{{IDC_TIP_BUTTON, TTN_NEEDTEXT}}));

    // Without a kind, one value sets all three delays: the initial delay is the value itself,
    // automatic pop is ten times it (4000) and reshow is a fifth (80).
    tip.SetDelayTime(400);
    EXPECT_EQ(tip.GetDelayTime(TTDT_INITIAL), 400);
    EXPECT_EQ(tip.GetDelayTime(TTDT_AUTOPOP), 4000);
    EXPECT_EQ(tip.GetDelayTime(TTDT_RESHOW), 80);
    tip.SetTipBkColor(RGB(255, 255, 192));
    EXPECT_EQ(tip.GetTipBkColor(), RGB(255, 255, 192));
}

} // namespace

} // namespace tab_header_tip_test
