#include "framework/gdi/Dc.h"
#include "framework/win/PaintDc.h"
#include "framework/win/Wnd.h"
#include "tests/support/QtApp.h"

#include <QImage>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <utility>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace non_client_test
{

namespace
{

// A child with a frame of its own: 5 pixels round, 10 more on top.
class CFramedWnd : public CWnd
{
public:
    std::vector<std::pair<UINT, int>> ncMessages; // message, hit code
    std::vector<CPoint> clicks;
    int nSizes = 0;

    void OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS* lpncsp) override
    {
        ::InflateRect(&lpncsp->rgrc[0], -5, -5);
        lpncsp->rgrc[0].top += 10;
    }
    void OnNcPaint() override
    {
        CWindowDC dc(this);
        CRect rect;
        GetWindowRect(&rect);
        dc.FillSolidRect(0, 0, rect.Width(), rect.Height(), RGB(255, 0, 0));
    }
    void OnPaint() override
    {
        CPaintDC dc(this);
        CRect rect;
        GetClientRect(&rect);
        dc.FillSolidRect(&rect, RGB(0, 0, 255));
        dc.FillSolidRect(0, 0, 1, 1, RGB(0, 255, 0));
    }
    void OnNcLButtonDown(UINT nHitTest, CPoint point) override
    {
        ncMessages.emplace_back(WM_NCLBUTTONDOWN, static_cast<int>(nHitTest));
        CWnd::OnNcLButtonDown(nHitTest, point);
    }
    void OnLButtonDown(UINT, CPoint point) override { clicks.push_back(point); }
    void OnSize(UINT, int, int) override { ++nSizes; }
};

class NonClientTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureQtApp();
        ASSERT_TRUE(parent.CreateEx(0, nullptr, "parent", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 300), nullptr, 0));
        ASSERT_TRUE(framed.CreateEx(0, nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_CAPTION | WS_THICKFRAME,
                                    CRect(20, 20, 220, 170), &parent, 1));
        PumpPending();
    }

    // A point of the framed window (window coordinates) on the screen.
    CPoint Screen(int x, int y)
    {
        CRect rect;
        framed.GetWindowRect(&rect);
        return CPoint(rect.left + x, rect.top + y);
    }

    CWnd parent;
    CFramedWnd framed;
};

// The client area lies inside the frame: client coordinates, children,
// painting and clicks all start at its corner.
TEST_F(NonClientTest, ClientAreaLiesInsideTheFrame)
{
    CRect client;
    framed.GetClientRect(&client);
    EXPECT_EQ(client, CRect(0, 0, 190, 130));
    CPoint origin(0, 0);
    framed.ClientToScreen(&origin);
    EXPECT_EQ(origin, Screen(5, 15));
    CRect inParent;
    framed.GetWindowRect(&inParent);
    parent.ScreenToClient(&inParent);
    EXPECT_EQ(inParent, CRect(20, 20, 220, 170));

    CWnd child;
    ASSERT_TRUE(child.CreateEx(0, nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(10, 10, 30, 30), &framed, 2));
    CRect rectChild;
    child.GetWindowRect(&rectChild);
    EXPECT_EQ(rectChild.TopLeft(), Screen(15, 25));
    child.DestroyWindow();

    framed.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_UPDATENOW);
    const QImage image = framed.GetWidget()->grab().toImage();
    EXPECT_EQ(image.pixelColor(2, 2), QColor(255, 0, 0));
    EXPECT_EQ(image.pixelColor(5, 15), QColor(0, 255, 0));
    EXPECT_EQ(image.pixelColor(100, 80), QColor(0, 0, 255));
    EXPECT_EQ(image.pixelColor(197, 80), QColor(255, 0, 0));

    QTest::mouseClick(framed.GetWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 15));
    ASSERT_EQ(framed.clicks.size(), 1u);
    EXPECT_EQ(framed.clicks[0], CPoint(0, 0));
    EXPECT_TRUE(framed.ncMessages.empty());
}

// The default hit test: the client, the caption above it and the eight
// sizing borders, corners reaching along the edges.
TEST_F(NonClientTest, DefaultHitTestNamesEachPartOfTheFrame)
{
    const struct
    {
        int x;
        int y;
        int hit;
    } cases[] = {
        {100, 80, HTCLIENT},  {100, 10, HTCAPTION},   {2, 80, HTLEFT},           {197, 80, HTRIGHT},
        {100, 2, HTTOP},      {100, 147, HTBOTTOM},   {2, 2, HTTOPLEFT},         {10, 2, HTTOPLEFT},
        {197, 2, HTTOPRIGHT}, {2, 147, HTBOTTOMLEFT}, {197, 147, HTBOTTOMRIGHT}, {197, 140, HTBOTTOMRIGHT},
        {250, 80, HTNOWHERE},
    };
    for (const auto& c : cases)
    {
        const CPoint pt = Screen(c.x, c.y);
        EXPECT_EQ(framed.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(pt.x, pt.y)), c.hit) << c.x << "," << c.y;
    }
    // Without a sizing frame the border is just a border.
    framed.ModifyStyle(WS_THICKFRAME, 0);
    const CPoint pt = Screen(2, 80);
    EXPECT_EQ(framed.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(pt.x, pt.y)), HTBORDER);
}

// A press on a sizing border comes as WM_NCLBUTTONDOWN with its hit code;
// by default it sizes the window with the pointer until the button is let
// go.
TEST_F(NonClientTest, PressOnASizingBorderSizesTheWindow)
{
    QWidget* w = framed.GetWidget();
    QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, QPoint(197, 80));
    ASSERT_EQ(framed.ncMessages.size(), 1u);
    EXPECT_EQ(framed.ncMessages[0], std::make_pair(WM_NCLBUTTONDOWN, HTRIGHT));
    EXPECT_TRUE(framed.clicks.empty());
    const int nSizes = framed.nSizes;
    QTest::mouseMove(w, QPoint(227, 90));
    QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, QPoint(227, 90));
    CRect rect;
    framed.GetWindowRect(&rect);
    parent.ScreenToClient(&rect);
    EXPECT_EQ(rect, CRect(20, 20, 250, 170));
    CRect client;
    framed.GetClientRect(&client);
    EXPECT_EQ(client.Width(), 220);
    EXPECT_GT(framed.nSizes, nSizes);

    // Pressing the caption moves it; letting go ends the move.
    QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, QPoint(100, 10));
    QTest::mouseMove(w, QPoint(110, 30));
    QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, QPoint(110, 30));
    framed.GetWindowRect(&rect);
    parent.ScreenToClient(&rect);
    EXPECT_EQ(rect, CRect(30, 40, 260, 190));
    QTest::mouseMove(w, QPoint(50, 50));
    framed.GetWindowRect(&rect);
    parent.ScreenToClient(&rect);
    EXPECT_EQ(rect.TopLeft(), CPoint(30, 40));
}

} // namespace

} // namespace non_client_test
