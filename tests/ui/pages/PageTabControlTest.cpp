// The page tab control: its parts and bar size with and without buttons,
// the scroll buttons clicked and their enabling, commands that are not its
// own going to the main window, the right button on the bar, the tooltip
// recoloured once, and the size grip of a restored frame sizing it; a
// screenshot of the control with its grip.
#include "PageTabTestSupport.h"

#include "framework/gdi/GdiObject.h"
#include "framework/win/Static.h"
#include "framework/win/SystemMetrics.h"
#include "framework/win/ToolBarCtrl.h"
#include "framework/win/ToolTipCtrl.h"
#include "framework/win/WinApp.h"
#include "resources/Program/CommandIds.h"
#include "tests/support/CommandRecorder.h"
#include "tests/support/Japanese.h"
#include "ui/pages/PageTabButton.h"

#include <QTest>

// This file's own names, apart from those of the files built with it.
namespace page_tab_control_test
{

namespace
{

// Adds helpers for the button bar to the shared fixture. The buttons are named by index: 0 goes to
// the first tab, 1 one tab left, 2 one tab right and 3 to the end.
class PageTabControl : public PageTabTest
{
protected:
    std::vector<std::string> Many(int nCount)
    {
        std::vector<std::string> names;
        for (int i = 1; i <= nCount; ++i)
            names.push_back(std::string(J("ページ").GetString()) + std::to_string(i));
        return names;
    }
    // Reads the disabled bit of the button's style. The control must have been made with kButtons,
    // as there is no bar otherwise.
    bool Enabled(int nButton) { return (m_pControl->GetButtonBar()->GetButtonStyle(nButton) & TBBS_DISABLED) == 0; }
    void ClickButton(int nButton)
    {
        CPageTabButton* pBar = m_pControl->GetButtonBar();
        CRect rc;
        // The item's rectangle is in the bar's own coordinates, which are those the mouse click on
        // its widget takes.
        pBar->GetItemRect(nButton, &rc);
        QTest::mouseClick(pBar->GetWidget(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(rc.CenterPoint().x, rc.CenterPoint().y));
        // Handles what the click left waiting, so the strip and the button states are settled when
        // the caller looks.
        PumpPending();
    }
};

TEST_F(PageTabControl, WithoutButtonsItsBarIsTheScrollBarSize)
{
    // Made without kButtons, so there is no bar and its size comes from the system's scroll bar
    // width and height instead.
    CPageTabControl& control = Make(CSize(300, 16), {"A"});
    EXPECT_EQ(control.GetButtonBar(), nullptr);
    EXPECT_EQ(control.CalcBarSize(), CSize(GetSystemMetrics(SM_CXVSCROLL), GetSystemMetrics(SM_CYHSCROLL)));
    ASSERT_NE(control.GetDlgItem(CPageTabControl::kStaticID), nullptr);
    CRect rcStrip;
    control.GetStrip().GetWindowRect(&rcStrip);
    // 300 pixels of control less 2 leave 298 for the strip.
    EXPECT_EQ(rcStrip.Width(), 298) << "all but 2 pixels";
    // The control's own hit test is the strip's in control coordinates.
    const CRect rcTab = control.GetTabRect(0);
    EXPECT_EQ(control.HitTest(rcTab.CenterPoint()), 0);
    // x 299 is the control's last column, past the strip and its one tab, so no tab is hit.
    EXPECT_EQ(control.HitTest(CPoint(299, 8)), -1);
}

TEST_F(PageTabControl, ScrollButtonsFollowTheStrip)
{
    // Twenty tabs don't fit in 360 pixels, so there is something to scroll.
    CPageTabControl& control = Make(CSize(360, 22), Many(20), kButtons);
    CPageTabButton* pBar = control.GetButtonBar();
    ASSERT_NE(pBar, nullptr);
    EXPECT_EQ(pBar->GetDlgCtrlID(), static_cast<int>(CPageTabControl::kButtonBarID));
    ASSERT_EQ(pBar->GetCount(), 4);
    // The arguments ask for the unstretched, horizontal size; the control adds 2 pixels to its
    // width and leaves the height.
    const CSize fixed = pBar->CalcFixedLayout(FALSE, TRUE);
    EXPECT_EQ(control.CalcBarSize(), CSize(fixed.cx + 2, fixed.cy));
    // The strip starts at its first tab, so the two buttons to the left have nowhere to go.
    EXPECT_FALSE(Enabled(0));
    EXPECT_FALSE(Enabled(1));
    EXPECT_TRUE(Enabled(2));
    EXPECT_TRUE(Enabled(3));

    for (int i = 0; i < 3; ++i)
        ClickButton(2);
    EXPECT_EQ(control.GetStrip().GetFirstVisible(), 3);
    // One note to the host for a click, three clicks in all.
    EXPECT_EQ(m_host.notes.size(), 3U);
    EXPECT_TRUE(Enabled(0));
    m_host.notes.clear();
    // Button 0 with tab 3 first shows tab 0 first.
    ClickButton(0);
    EXPECT_EQ(control.GetStrip().GetFirstVisible(), 0);
    // A scroll concerns no single tab, so the note carries -1. The jump over three tabs is told
    // once.
    EXPECT_EQ(m_host.notes, (std::vector<TabNote>{{static_cast<int>(PTN_SCROLLFIRST), -1, 0}}));
    EXPECT_FALSE(Enabled(0));

    ClickButton(3);
    // GetLastFirst is the furthest tab that can stand first, so both buttons to the right go out
    // there.
    EXPECT_EQ(control.GetStrip().GetFirstVisible(), control.GetStrip().GetLastFirst());
    EXPECT_FALSE(Enabled(2));
    EXPECT_FALSE(Enabled(3));
    ClickButton(1);
    EXPECT_EQ(control.GetStrip().GetFirstVisible(), control.GetStrip().GetLastFirst() - 1);

    // A disabled control disables every button.
    control.EnableWindow(FALSE);
    // The strip stands one short of its end and could scroll both ways, so the buttons go out
    // because of the disabled control and not because of the position.
    control.UpdateButtons();
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(Enabled(i)) << i;
}

TEST_F(PageTabControl, AllTabsFittingLeaveTheRightButtonsDisabled)
{
    Make(CSize(360, 22), {"A", "B", "C"}, kButtons);
    // -1 means that the tabs fit and nothing scrolls.
    EXPECT_EQ(m_pControl->GetStrip().GetLastFirst(), -1);
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(Enabled(i)) << i;
}

TEST_F(PageTabControl, OtherCommandsGoToTheMainWindowAndTheBarsRightButtonIsTold)
{
    CPageTabControl& control = Make(CSize(360, 22), Many(3), kButtons);
    // Stands in for the main window and records the commands that reach it.
    CMainRecorder main;
    ASSERT_TRUE(main.CreateEx(0, nullptr, "main", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
    CWinApp app;
    app.m_pMainWnd = &main;
    // A command that isn't one of the bar's four has to be passed on to the main window.
    control.SendMessage(WM_COMMAND, ID_FILE_NEW, 0);
    EXPECT_EQ(main.commands, std::vector<UINT>{ID_FILE_NEW});
    // Taken away again before the rest of the test, so the application no longer points at a local
    // window.
    app.m_pMainWnd = nullptr;
    EXPECT_TRUE(m_host.notes.empty());

    QWidget* pBar = control.GetButtonBar()->GetWidget();
    QTest::mousePress(pBar, Qt::RightButton, Qt::NoModifier, QPoint(3, 3));
    QTest::mouseRelease(pBar, Qt::RightButton, Qt::NoModifier, QPoint(3, 3));
    // The bar has no tabs under the mouse, so both notes carry -1.
    EXPECT_EQ(m_host.notes,
              (std::vector<TabNote>{{static_cast<int>(PTN_RDOWN), -1, 0}, {static_cast<int>(PTN_RUP), -1, 0}}));
    // The host is told the point in screen coordinates, so the expected one is converted from the
    // bar's.
    const QPoint global = pBar->mapToGlobal(QPoint(3, 3));
    EXPECT_EQ(m_host.points[0], CPoint(global.x(), global.y()));
    main.DestroyWindow();
}

TEST_F(PageTabControl, TheTooltipIsRecolouredOnce)
{
    CPageTabControl& control = Make(CSize(360, 22), Many(3), kButtons);
    CPageTabButton* pBar = control.GetButtonBar();
    // The message's answer is used here as a pointer to the tooltip object.
    auto* pTip = reinterpret_cast<CToolTipCtrl*>(pBar->SendMessage(TB_GETTOOLTIPS));
    ASSERT_NE(pTip, nullptr);
    // A bold font of another height is set first, so that its replacement can be seen.
    LOGFONT bold{};
    bold.lfHeight = -12;
    bold.lfWeight = FW_BOLD;
    CFont boldFont;
    ASSERT_TRUE(boldFont.CreateFontIndirect(&bold));
    pTip->SetFont(&boldFont);
    // Asks for a button's text as the tooltip itself does, with TTN_NEEDTEXT. lpszText points at
    // the structure's own buffer, which is read back afterwards.
    auto ask = [&] {
        NMTTDISPINFO info{};
        info.hdr = NMHDR{pTip, ID_PAGE_TAB_FIRST, TTN_NEEDTEXT};
        info.lpszText = info.szText;
        pBar->SendMessage(WM_NOTIFY, ID_PAGE_TAB_FIRST, reinterpret_cast<LPARAM>(&info));
        return std::string(info.szText);
    };
    EXPECT_EQ(ask(), J("先頭のページタブ").GetString());
    // A COLORREF holds blue, green and red from the high byte down: blue C0, green FF and red FF
    // make a light yellow.
    EXPECT_EQ(static_cast<COLORREF>(pTip->SendMessage(TTM_GETTIPBKCOLOR)), 0xC0FFFFU);
    LOGFONT lf{};
    ASSERT_NE(pTip->GetFont(), nullptr);
    pTip->GetFont()->GetLogFont(&lf);
    EXPECT_EQ(lf.lfWeight, FW_NORMAL);
    // A negative height is the height of the characters, here 11 pixels where the test's own font
    // had 12.
    EXPECT_EQ(lf.lfHeight, -11);
    // Already coloured: a font set since stays.
    pTip->SetFont(&boldFont);
    // The second request must not set the font again, so the very same font object is expected.
    ask();
    EXPECT_EQ(pTip->GetFont(), &boldFont);
}

// At the bottom-right corner of a restored frame the grip shows and a drag
// on it sizes the frame; maximised, the next layout drops it.
TEST_F(PageTabControl, TheGripSizesARestoredFrame)
{
    // Built by hand instead of by Make, since the grip needs a sizable frame with the control in
    // its bottom-right corner.
    CWnd frame;
    ASSERT_TRUE(
        frame.CreateEx(0, nullptr, "frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(50, 50, 450, 250), nullptr, 0));
    CRect rcClient;
    frame.GetClientRect(&rcClient);
    CPageTabControl control;
    // A strip 22 pixels high along the whole bottom edge of the client area.
    ASSERT_TRUE(control.Create(WS_VISIBLE, CRect(0, rcClient.bottom - 22, rcClient.right, rcClient.bottom), &frame,
                               kButtons, kControlID));
    for (const std::string& name : Many(12))
        control.AddTab(name.c_str());
    PumpPending();
    ASSERT_TRUE(control.IsGripShown());
    const CSize fixed = control.GetButtonBar()->CalcFixedLayout(FALSE, TRUE);
    // With the grip shown the bar's part grows by one scroll bar width.
    EXPECT_EQ(control.CalcBarSize().cx, fixed.cx + 2 + GetSystemMetrics(SM_CXVSCROLL));
    CRect rcStatic;
    control.GetDlgItem(CPageTabControl::kStaticID)->GetWindowRect(&rcStatic);
    control.ScreenToClient(&rcStatic);
    // The static stops short of the right edge by that same width, leaving the corner to the grip.
    EXPECT_EQ(rcStatic.right, rcClient.right - GetSystemMetrics(SM_CXVSCROLL));

    ASSERT_TRUE(
        control.GetWidget()->grab().toImage().save(QString(TIVANE_BINARY_DIR "/ui-pages-tab-control-grip.png")));

    CRect rcBefore;
    frame.GetWindowRect(&rcBefore);
    QWidget* w = control.GetWidget();
    // 4 pixels in from the right edge and so within the grip; the control starts at x 0, so the
    // frame's client width serves as its own.
    const QPoint grip(rcClient.right - 4, 10);
    QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, grip);
    QTest::mouseMove(w, grip + QPoint(30, 20));
    QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, grip + QPoint(30, 20));
    PumpPending();
    CRect rcAfter;
    frame.GetWindowRect(&rcAfter);
    // The frame grows by exactly the distance dragged, 30 across and 20 down.
    EXPECT_EQ(rcAfter.Width(), rcBefore.Width() + 30);
    EXPECT_EQ(rcAfter.Height(), rcBefore.Height() + 20);

    frame.ShowWindow(SW_MAXIMIZE);
    PumpPending();
    frame.GetClientRect(&rcClient);
    // Moving the control to the new bottom edge lays it out again, and it is this layout that
    // drops the grip.
    control.MoveWindow(0, rcClient.bottom - 22, rcClient.right, 22);
    EXPECT_FALSE(control.IsGripShown());
    EXPECT_EQ(control.CalcBarSize().cx, fixed.cx + 2);
    control.GetDlgItem(CPageTabControl::kStaticID)->GetWindowRect(&rcStatic);
    control.ScreenToClient(&rcStatic);
    EXPECT_EQ(rcStatic.right, rcClient.right);
    // The child window goes before its frame.
    control.DestroyWindow();
    frame.DestroyWindow();
}

} // namespace

} // namespace page_tab_control_test
