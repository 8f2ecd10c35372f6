// A grip drawn by a window without a frame of its own: a press where its hit
// test answers a sizing border sizes the frame the window sits in, a press
// elsewhere reaches the window, and the cursor shows the direction.
#include "framework/win/GripSizing.h"

#include "framework/win/Cursor.h"
#include "framework/win/FrameWnd.h"
#include "framework/win/Messages.h"
#include "tests/support/MouseInput.h"
#include "tests/support/QtApp.h"

#include <gtest/gtest.h>

// This file's own names, apart from those of the files built with it.
namespace grip_sizing_test
{

namespace
{

// A pane whose bottom-right 16 pixels are a grip.
class CGripPane : public CWnd
{
public:
    int nPresses = 0;
    LRESULT OnNcHitTest(CPoint point) override
    {
        CRect rc;
        GetWindowRect(&rc);
        if (point.x >= rc.right - 16 && point.y >= rc.bottom - 16 && rc.PtInRect(point))
            return HTBOTTOMRIGHT;
        return CWnd::OnNcHitTest(point);
    }
    void OnLButtonDown(UINT nFlags, CPoint point) override
    {
        if (!AfxSizeFrameFromGrip(this, point))
            ++nPresses;
        CWnd::OnLButtonDown(nFlags, point);
    }
};

} // namespace

TEST(GripSizingTest, APressOnTheGripSizesTheFrame)
{
    EnsureQtApp();
    auto* pFrame = new CFrameWnd;
    ASSERT_TRUE(pFrame->Create(nullptr, "grip", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(20, 20, 420, 320)));
    CGripPane pane;
    ASSERT_TRUE(pane.CreateEx(0, nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 100), pFrame, 1));
    EXPECT_EQ(AfxFindSizingFrame(&pane), pFrame);
    PumpPending();
    CRect before;
    pFrame->GetWindowRect(&before);

    // Away from the grip the press is the pane's own.
    QWidget* pWidget = pane.GetWidget();
    MouseClick(pWidget, QPoint(50, 50));
    EXPECT_EQ(pane.nPresses, 1);
    CRect rc;
    pFrame->GetWindowRect(&rc);
    EXPECT_EQ(rc, before);

    const QPoint grip(195, 95);
    MousePress(pWidget, grip);
    MouseMove(pWidget, grip + QPoint(40, 25), Qt::LeftButton);
    MouseRelease(pWidget, grip + QPoint(40, 25));
    PumpPending();
    pFrame->GetWindowRect(&rc);
    EXPECT_EQ(pane.nPresses, 1);
    EXPECT_EQ(rc.TopLeft(), before.TopLeft());
    EXPECT_EQ(rc.Size(), before.Size() + CSize(40, 25));
    pFrame->DestroyWindow();
    PumpPending();
}

} // namespace grip_sizing_test
