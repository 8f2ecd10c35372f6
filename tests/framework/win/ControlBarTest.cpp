#include "framework/win/ControlBar.h"
#include "framework/gdi/Dc.h"
#include "framework/win/DockBar.h"
#include "framework/win/DockContext.h"
#include "framework/win/FrameWnd.h"
#include "framework/win/MiniDockFrameWnd.h"
#include "framework/win/PaintDc.h"
#include "tests/support/QtApp.h"

#include <QApplication>
#include <QPainter>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <vector>

// This file's own names, apart from those of the files built with it.
namespace control_bar_test
{

namespace
{

// A bar of fixed shapes: 100 x 24 lying, 24 x 100 standing.
class CTestBar : public CControlBar
{
public:
    CSize sizeHorz{100, 24};
    CSize sizeVert{24, 100};
    int nUpdates = 0;
    CFrameWnd* pLastTarget = nullptr;

    using CWnd::Create;
    BOOL Create(CWnd* pParent, DWORD dwStyle, UINT nID, LPCSTR lpszTitle)
    {
        m_dwStyle = dwStyle & CBRS_ALL;
        return CWnd::CreateEx(0, nullptr, lpszTitle, (dwStyle & ~CBRS_ALL) | WS_CHILD, CRect(0, 0, 0, 0), pParent, nID);
    }
    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override
    {
        CSize size = bHorz ? sizeHorz : sizeVert;
        if (bStretch && bHorz)
            size.cx = 32767;
        if (bStretch && !bHorz)
            size.cy = 32767;
        return size;
    }
    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL) override
    {
        ++nUpdates;
        pLastTarget = pTarget;
    }
    void DoPaint(CDC* pDC) override
    {
        CRect rect;
        GetClientRect(&rect);
        pDC->FillSolidRect(&rect, RGB(0xF0, 0xF0, 0xE0));
        CControlBar::DoPaint(pDC);
        pDC->SetBkMode(TRANSPARENT);
        CString title;
        GetWindowText(title);
        CRect text(rect);
        text.DeflateRect(10, 2);
        pDC->DrawText(title, &text, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
    }
};

// A frame's window rectangle of a bar, in the frame's client coordinates.
CRect RectInFrame(CWnd* pWnd, CFrameWnd* pFrame)
{
    CRect rect;
    pWnd->GetWindowRect(&rect);
    pFrame->ScreenToClient(&rect);
    return rect;
}

class ControlBarTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureQtApp();
        pFrame = new CFrameWnd;
        ASSERT_TRUE(pFrame->Create(nullptr, "bars", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 640, 480)));
        pFrame->EnableDocking(CBRS_ALIGN_ANY);
        ASSERT_TRUE(
            view.CreateEx(0, nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), pFrame, AFX_IDW_PANE_FIRST));
        const DWORD dwBar = WS_VISIBLE | CBRS_GRIPPER;
        ASSERT_TRUE(top.Create(pFrame, dwBar | CBRS_TOP, 0xE880, "top"));
        ASSERT_TRUE(bottom.Create(pFrame, dwBar | CBRS_BOTTOM, 0xE881, "bottom"));
        ASSERT_TRUE(left.Create(pFrame, dwBar | CBRS_LEFT, 0xE882, "left"));
        ASSERT_TRUE(right.Create(pFrame, dwBar | CBRS_RIGHT, 0xE883, "right"));
        for (CTestBar* pBar : {&top, &bottom, &left, &right})
            pBar->EnableDocking(CBRS_ALIGN_ANY);
        pFrame->DockControlBar(&top, AFX_IDW_DOCKBAR_TOP);
        pFrame->DockControlBar(&bottom, AFX_IDW_DOCKBAR_BOTTOM);
        pFrame->DockControlBar(&left, AFX_IDW_DOCKBAR_LEFT);
        pFrame->DockControlBar(&right, AFX_IDW_DOCKBAR_RIGHT);
        pFrame->RecalcLayout();
        PumpPending();
        pFrame->GetClientRect(&client);
    }
    void TearDown() override
    {
        if (::IsWindow(pFrame))
            pFrame->DestroyWindow();
        PumpPending();
    }

    CMiniDockFrameWnd* FloatingFrameOf(CControlBar* pBar)
    {
        if (pBar->m_pDockBar == nullptr || !pBar->m_pDockBar->m_bFloating)
            return nullptr;
        return static_cast<CMiniDockFrameWnd*>(pBar->m_pDockBar->GetParent());
    }

    CFrameWnd* pFrame = nullptr; // deletes itself with its window
    CWnd view;
    CTestBar top;
    CTestBar bottom;
    CTestBar left;
    CTestBar right;
    CRect client;
};

// Each dock bar is as thick as its bar plus its 2-pixel borders; the top and
// bottom ones span the frame, the sides fill between them, and the view gets
// what is left.
TEST_F(ControlBarTest, DockedBarsTakeTheEdgesAndTheViewWhatRemains)
{
    const int W = client.Width();
    const int H = client.Height();
    ASSERT_GT(W, 200);
    ASSERT_GT(H, 200);
    struct Case
    {
        UINT nID;
        CRect expected;
    } cases[] = {
        {AFX_IDW_DOCKBAR_TOP, CRect(0, 0, W, 26)},
        {AFX_IDW_DOCKBAR_BOTTOM, CRect(0, H - 26, W, H)},
        {AFX_IDW_DOCKBAR_LEFT, CRect(0, 26, 26, H - 26)},
        {AFX_IDW_DOCKBAR_RIGHT, CRect(W - 26, 26, W, H - 26)},
    };
    for (const Case& c : cases)
    {
        CControlBar* pDock = pFrame->GetControlBar(c.nID);
        ASSERT_NE(pDock, nullptr);
        EXPECT_EQ(RectInFrame(pDock, pFrame), c.expected) << std::hex << c.nID;
    }
    // A bar sits at its dock bar's corner, over the dock bar's border.
    EXPECT_EQ(RectInFrame(&top, pFrame), CRect(0, 0, 100, 24));
    EXPECT_EQ(RectInFrame(&bottom, pFrame), CRect(0, H - 26, 100, H - 2));
    EXPECT_EQ(RectInFrame(&left, pFrame), CRect(0, 26, 24, 126));
    EXPECT_EQ(RectInFrame(&right, pFrame), CRect(W - 26, 26, W - 2, 126));
    EXPECT_EQ(RectInFrame(&view, pFrame), CRect(26, 26, W - 26, H - 26));
    // Docking took the dock bars' edges.
    EXPECT_EQ(left.GetBarStyle() & CBRS_ALIGN_ANY, CBRS_ALIGN_LEFT);
    EXPECT_FALSE(left.IsFloating());

    // A second bar on the top without a place starts a row of its own: the
    // rows overlap by their borders.
    CTestBar second;
    ASSERT_TRUE(second.Create(pFrame, WS_VISIBLE | CBRS_TOP, 0xE884, "second"));
    second.sizeHorz = CSize(80, 30);
    pFrame->DockControlBar(&second, AFX_IDW_DOCKBAR_TOP);
    pFrame->RecalcLayout();
    EXPECT_EQ(RectInFrame(pFrame->GetControlBar(AFX_IDW_DOCKBAR_TOP), pFrame), CRect(0, 0, W, 54));
    EXPECT_EQ(RectInFrame(&second, pFrame), CRect(0, 22, 80, 52));
    EXPECT_EQ(RectInFrame(&view, pFrame), CRect(26, 54, W - 26, H - 26));

    // Given a place, a bar joins the row there and keeps its place.
    CRect place(200, 0, 280, 30);
    pFrame->ClientToScreen(&place);
    pFrame->DockControlBar(&second, AFX_IDW_DOCKBAR_TOP, &place);
    pFrame->RecalcLayout();
    EXPECT_EQ(RectInFrame(&second, pFrame), CRect(200, 0, 280, 30));
    EXPECT_EQ(RectInFrame(pFrame->GetControlBar(AFX_IDW_DOCKBAR_TOP), pFrame), CRect(0, 0, W, 32));
    EXPECT_EQ(RectInFrame(&view, pFrame).top, 32);
}

// A bar floats in a frame of its own that fits it and comes back to its
// edge when docked again; the frame goes once it holds no bar.
TEST_F(ControlBarTest, FloatsInAFrameOfItsOwnAndDocksAgain)
{
    pFrame->FloatControlBar(&top, CPoint(300, 200));
    PumpPending();
    EXPECT_TRUE(top.IsFloating());
    EXPECT_TRUE(top.GetBarStyle() & CBRS_FLOATING);
    CMiniDockFrameWnd* pMini = FloatingFrameOf(&top);
    ASSERT_NE(pMini, nullptr);
    EXPECT_TRUE(pMini->IsWindowVisible());
    // Bar and its dock bar's borders, then the frame's caption and border.
    const int border = CMiniDockFrameWnd::BorderWidth();
    const int caption = CMiniDockFrameWnd::CaptionHeight();
    CRect rectMini;
    pMini->GetWindowRect(&rectMini);
    EXPECT_EQ(rectMini, CRect(300, 200, 300 + 102 + 2 * border, 200 + 26 + 2 * border + caption));
    CRect rectBar;
    top.GetWindowRect(&rectBar);
    EXPECT_EQ(rectBar, CRect(300 + border, 200 + border + caption, 300 + border + 100, 200 + border + caption + 24));
    CString title;
    pMini->GetWindowText(title);
    EXPECT_STREQ(title.GetString(), "top");
    // At the next idle layout the empty top dock bar takes no room.
    EXPECT_EQ(RectInFrame(&view, pFrame).top, 26);
    pFrame->SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
    EXPECT_EQ(RectInFrame(&view, pFrame).top, 0);

    // Updates reach a floating bar with the docking frame as the target.
    top.nUpdates = 0;
    pFrame->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE);
    EXPECT_EQ(top.nUpdates, 1);
    EXPECT_EQ(top.pLastTarget, pFrame);

    pFrame->DockControlBar(&top, AFX_IDW_DOCKBAR_TOP);
    pFrame->RecalcLayout();
    PumpPending();
    EXPECT_FALSE(top.IsFloating());
    EXPECT_FALSE(top.GetBarStyle() & CBRS_FLOATING);
    EXPECT_EQ(RectInFrame(&top, pFrame), CRect(0, 0, 100, 24));
    EXPECT_EQ(RectInFrame(&view, pFrame).top, 26);
    EXPECT_TRUE(PumpUntil([&] { return !::IsWindow(pMini); }));

    // Double-clicking toggles: floating where it floated last, then back.
    pFrame->FloatControlBar(&left, CPoint(320, 180), CBRS_ALIGN_LEFT);
    ASSERT_NE(FloatingFrameOf(&left), nullptr);
    left.m_pDockContext->ToggleDocking();
    pFrame->RecalcLayout();
    EXPECT_FALSE(left.IsFloating());
    left.m_pDockContext->ToggleDocking();
    EXPECT_TRUE(left.IsFloating());
}

// Pressing a floating bar's caption drags it; over a side the drag shows
// the standing shape, and letting go docks it there.
TEST_F(ControlBarTest, DraggingTheCaptionDocksTheBarWhereItIsLetGo)
{
    pFrame->FloatControlBar(&top, CPoint(300, 200));
    pFrame->SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
    PumpPending();
    CMiniDockFrameWnd* pMini = FloatingFrameOf(&top);
    ASSERT_NE(pMini, nullptr);
    QWidget* pMiniWidget = pMini->GetWidget();
    const QPoint grip(20, CMiniDockFrameWnd::BorderWidth() + 4);
    ASSERT_EQ(pMini->SendMessage(WM_NCHITTEST, 0,
                                 MAKELPARAM(pMiniWidget->mapToGlobal(grip).x(), pMiniWidget->mapToGlobal(grip).y())),
              HTCAPTION);
    QTest::mousePress(pMiniWidget, Qt::LeftButton, Qt::NoModifier, grip);
    ASSERT_TRUE(top.m_pDockContext->IsDragging());

    // Near the frame's left edge, below the top dock bar.
    CPoint target(5, 150);
    pFrame->ClientToScreen(&target);
    QTest::mouseMove(pMiniWidget, pMiniWidget->mapFromGlobal(QPoint(target.x, target.y)));
    EXPECT_EQ(top.m_pDockContext->GetDragDockStyle(), CBRS_ALIGN_LEFT);
    const CRect shown = top.m_pDockContext->GetDragRect();
    EXPECT_EQ(shown.Size(), CSize(24, 100));
    EXPECT_TRUE(shown.PtInRect(target));
    // The outline is a window of its own, shaped like the rectangle.
    QWidget* pOutline = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
    {
        if (w->objectName() == "AfxDragRect" && w->isVisible())
            pOutline = w;
    }
    ASSERT_NE(pOutline, nullptr);
    EXPECT_EQ(pOutline->geometry(), QRect(shown.left, shown.top, shown.Width(), shown.Height()));

    QTest::mouseRelease(pMiniWidget, Qt::LeftButton, Qt::NoModifier,
                        pMiniWidget->mapFromGlobal(QPoint(target.x, target.y)));
    PumpPending();
    EXPECT_FALSE(top.m_pDockContext->IsDragging());
    EXPECT_FALSE(top.IsFloating());
    EXPECT_EQ(top.GetBarStyle() & CBRS_ALIGN_ANY, CBRS_ALIGN_LEFT);
    EXPECT_EQ(top.m_pDockBar, pFrame->GetControlBar(AFX_IDW_DOCKBAR_LEFT));
    // It stands where the outline stood, against the frame's edge.
    CRect rectBar;
    top.GetWindowRect(&rectBar);
    EXPECT_EQ(rectBar.top, shown.top);
    EXPECT_EQ(rectBar.Size(), CSize(24, 100));
    EXPECT_EQ(RectInFrame(&top, pFrame).left, 0);
    EXPECT_EQ(top.m_pDockContext->m_uMRUDockID, AFX_IDW_DOCKBAR_LEFT);
    EXPECT_TRUE(PumpUntil([&] { return !::IsWindow(pMini); }));
}

// Escape ends a drag where it started; Ctrl keeps the bar from docking.
TEST_F(ControlBarTest, EscapeCancelsADragAndCtrlFloats)
{
    QWidget* pBarWidget = bottom.GetWidget();
    QTest::mousePress(pBarWidget, Qt::LeftButton, Qt::NoModifier, QPoint(3, 10));
    ASSERT_TRUE(bottom.m_pDockContext->IsDragging());
    CPoint middle(client.CenterPoint());
    pFrame->ClientToScreen(&middle);
    QTest::mouseMove(pBarWidget, pBarWidget->mapFromGlobal(QPoint(middle.x, middle.y)));
    EXPECT_EQ(bottom.m_pDockContext->GetDragDockStyle(), 0u);
    QTest::keyClick(pBarWidget, Qt::Key_Escape);
    EXPECT_FALSE(bottom.m_pDockContext->IsDragging());
    QTest::mouseRelease(pBarWidget, Qt::LeftButton);
    EXPECT_FALSE(bottom.IsFloating());
    EXPECT_EQ(bottom.m_pDockBar, pFrame->GetControlBar(AFX_IDW_DOCKBAR_BOTTOM));

    // Over the top edge, but with Ctrl held: it floats there.
    QTest::mousePress(pBarWidget, Qt::LeftButton, Qt::NoModifier, QPoint(3, 10));
    CPoint nearTop(300, 5);
    pFrame->ClientToScreen(&nearTop);
    QTest::mouseMove(pBarWidget, pBarWidget->mapFromGlobal(QPoint(nearTop.x, nearTop.y)));
    EXPECT_EQ(bottom.m_pDockContext->GetDragDockStyle(), CBRS_ALIGN_TOP);
    QTest::mouseRelease(pBarWidget, Qt::LeftButton, Qt::ControlModifier,
                        pBarWidget->mapFromGlobal(QPoint(nearTop.x, nearTop.y)));
    EXPECT_TRUE(bottom.IsFloating());
}

// Showing and hiding later: nothing changes until the frame's idle layout.
TEST_F(ControlBarTest, DelayedShowWaitsForTheIdleLayout)
{
    pFrame->ShowControlBar(&left, FALSE, TRUE);
    EXPECT_FALSE(left.IsVisible());
    EXPECT_TRUE(left.IsWindowVisible());
    EXPECT_EQ(RectInFrame(&view, pFrame).left, 26);

    pFrame->SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
    EXPECT_FALSE(left.IsWindowVisible());
    // The left dock bar holds nothing visible and takes no room.
    EXPECT_EQ(RectInFrame(&view, pFrame).left, 0);

    pFrame->ShowControlBar(&left, TRUE, TRUE);
    EXPECT_TRUE(left.IsVisible());
    EXPECT_FALSE(left.IsWindowVisible());
    // A bar waiting to show is updated already.
    left.nUpdates = 0;
    left.SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
    EXPECT_EQ(left.nUpdates, 1);
    pFrame->SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
    EXPECT_TRUE(left.IsWindowVisible());
    EXPECT_EQ(RectInFrame(&view, pFrame).left, 26);

    // A hidden bar hears no updates.
    pFrame->ShowControlBar(&right, FALSE, FALSE);
    right.nUpdates = 0;
    pFrame->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE);
    EXPECT_EQ(right.nUpdates, 0);
    EXPECT_EQ(RectInFrame(&view, pFrame).right, client.Width());
}

// A frame makes and docks its bars before it shows: they show with it.
TEST(ControlBarHiddenFrameTest, BarsDockedBeforeTheFrameShowsShowWithIt)
{
    EnsureQtApp();
    auto* pFrame = new CFrameWnd;
    ASSERT_TRUE(pFrame->Create(nullptr, "hidden", WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 300)));
    pFrame->EnableDocking(CBRS_ALIGN_ANY);
    CTestBar bar;
    ASSERT_TRUE(bar.Create(pFrame, WS_VISIBLE | CBRS_TOP, 0xE880, "early"));
    bar.EnableDocking(CBRS_ALIGN_ANY);
    pFrame->DockControlBar(&bar);
    pFrame->ShowWindow(SW_SHOW);
    pFrame->RecalcLayout();
    PumpPending();
    EXPECT_TRUE(bar.IsWindowVisible());
    EXPECT_EQ(RectInFrame(&bar, pFrame), CRect(0, 0, 100, 24));
    pFrame->DestroyWindow();
}

// The bar's inside: its borders, margins and gripper, turned with the bar.
TEST_F(ControlBarTest, InsideRectLeavesBordersMarginsAndGripper)
{
    struct Case
    {
        DWORD dwStyle;
        BOOL bHorz;
        CRect expected;
    } cases[] = {
        {CBRS_ALIGN_TOP, TRUE, CRect(6, 2, 94, 22)},
        {CBRS_TOP, TRUE, CRect(6, 2, 94, 20)},
        {CBRS_TOP | CBRS_GRIPPER, TRUE, CRect(13, 2, 94, 20)},
        {CBRS_TOP | CBRS_GRIPPER | CBRS_FLOATING, TRUE, CRect(6, 2, 94, 20)},
        {CBRS_LEFT | CBRS_GRIPPER, FALSE, CRect(2, 13, 96, 18)},
    };
    CTestBar bar;
    for (const Case& c : cases)
    {
        bar.SetBarStyle(c.dwStyle);
        CRect rect(0, 0, 100, 24);
        bar.CalcInsideRect(rect, c.bHorz);
        EXPECT_EQ(rect, c.expected) << std::hex << c.dwStyle;
    }
}

// Bars on four edges, a second row on top and a floating bar, for a person
// to look at.
TEST_F(ControlBarTest, Screenshot)
{
    CTestBar second;
    ASSERT_TRUE(second.Create(pFrame, WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER, 0xE884, "second row"));
    second.sizeHorz = CSize(160, 28);
    pFrame->DockControlBar(&second, AFX_IDW_DOCKBAR_TOP);
    CTestBar floating;
    ASSERT_TRUE(floating.Create(pFrame, WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER, 0xE885, "floating"));
    floating.sizeHorz = CSize(140, 30);
    floating.EnableDocking(CBRS_ALIGN_ANY);
    CPoint ptFloat(260, 200);
    pFrame->ClientToScreen(&ptFloat);
    pFrame->FloatControlBar(&floating, ptFloat);
    pFrame->RecalcLayout();
    PumpPending();
    CMiniDockFrameWnd* pMini = FloatingFrameOf(&floating);
    ASSERT_NE(pMini, nullptr);

    QImage shot = pFrame->GetWidget()->grab().toImage();
    const QImage mini = pMini->GetWidget()->grab().toImage();
    {
        QPainter painter(&shot);
        const QPoint at = pFrame->GetWidget()->mapFromGlobal(pMini->GetWidget()->mapToGlobal(QPoint(0, 0)));
        painter.drawImage(at, mini);
    }
    const QString path = QStringLiteral(TIVANE_BINARY_DIR "/framework-win-control-bars.png");
    ASSERT_TRUE(shot.save(path));
    // The floating frame's caption is drawn: its middle is not the face.
    const QColor face = mini.pixelColor(1, mini.height() / 2);
    EXPECT_NE(mini.pixelColor(mini.width() / 2, CMiniDockFrameWnd::BorderWidth() + 2), face);
}

} // namespace

} // namespace control_bar_test
