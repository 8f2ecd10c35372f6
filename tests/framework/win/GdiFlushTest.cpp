// What a client context draws reaches the screen at GdiFlush, before the
// event loop runs, while the context is still open; areas waiting for
// WM_PAINT are not painted by it and stay due. The pointer's display count
// hides and shows the pointer as the platform counts; a clipped pointer is
// moved back inside, and the positions the program reads stay inside.
#include "framework/win/GdiFlush.h"
#include "framework/win/Cursor.h"
#include "framework/win/PaintDc.h"
#include "framework/win/Wnd.h"
#include "tests/support/QtApp.h"

#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QWidget>
#include <gtest/gtest.h>

// This file's own names, apart from those of the files built with it.
namespace gdi_flush_test
{

namespace
{

class CCountingWnd : public CWnd
{
public:
    int nPaints = 0;
    void OnPaint() override
    {
        ++nPaints;
        CPaintDC dc(this);
        dc.FillSolidRect(0, 0, 400, 400, RGB(0, 0, 255));
    }
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
};

QRgb ScreenPixel(CWnd& wnd, int x, int y)
{
    const QImage image = QGuiApplication::primaryScreen()->grabWindow(wnd.GetWidget()->winId()).toImage();
    return image.pixel(x, y) & 0xFFFFFF;
}

class GdiFlushTest : public ::testing::Test
{
protected:
    void SetUp() override { EnsureQtApp(); }
};

} // namespace

TEST_F(GdiFlushTest, AnOpenClientContextsDrawingIsShownAtOnce)
{
    CCountingWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, nullptr, "flush", WS_POPUP | WS_VISIBLE, CRect(20, 20, 120, 90), nullptr, 0));
    PumpPending();
    ASSERT_EQ(ScreenPixel(wnd, 5, 5), 0x0000FFu);
    const int nPaints = wnd.nPaints;
    {
        CClientDC dc(&wnd);
        dc.FillSolidRect(0, 0, 40, 30, RGB(255, 0, 0));
        // Drawn, not yet shown.
        EXPECT_EQ(ScreenPixel(wnd, 5, 5), 0x0000FFu);
        GdiFlush();
        EXPECT_EQ(ScreenPixel(wnd, 5, 5), 0xFF0000u);
        // A second frame through the same context.
        dc.FillSolidRect(0, 0, 40, 30, RGB(0, 255, 0));
        GdiFlush();
        EXPECT_EQ(ScreenPixel(wnd, 5, 5), 0x00FF00u);
    }
    EXPECT_EQ(wnd.nPaints, nPaints);

    // An area waiting for WM_PAINT stays as it is until the loop paints it.
    wnd.InvalidateRect(CRect(50, 40, 60, 50), FALSE);
    {
        CClientDC dc(&wnd);
        dc.FillSolidRect(0, 0, 100, 70, RGB(255, 255, 0));
        GdiFlush();
        EXPECT_EQ(ScreenPixel(wnd, 5, 5), 0xFFFF00u);
        EXPECT_EQ(wnd.nPaints, nPaints);
    }
    ASSERT_TRUE(PumpUntil([&] { return wnd.nPaints > nPaints; }));
    EXPECT_EQ(ScreenPixel(wnd, 55, 45), 0x0000FFu);
    EXPECT_EQ(ScreenPixel(wnd, 5, 5), 0xFFFF00u);
    // Nothing open: nothing to do.
    EXPECT_TRUE(GdiFlush());
    wnd.DestroyWindow();
}

TEST_F(GdiFlushTest, ThePointersDisplayCountHidesItBelowZero)
{
    struct Step
    {
        BOOL bShow;
        int nCount;
        bool bHidden;
    };
    const Step steps[] = {{FALSE, -1, true}, {FALSE, -2, true}, {TRUE, -1, true},
                          {TRUE, 0, false},  {TRUE, 1, false},  {FALSE, 0, false}};
    for (const Step& s : steps)
    {
        EXPECT_EQ(ShowCursor(s.bShow), s.nCount);
        const QCursor* pOverride = QGuiApplication::overrideCursor();
        EXPECT_EQ(pOverride != nullptr && pOverride->shape() == Qt::BlankCursor, s.bHidden) << s.nCount;
    }
}

TEST_F(GdiFlushTest, AClippedPointerIsMovedBackInsideAndReadInside)
{
    ASSERT_TRUE(AfxCanWarpPointer());
    QCursor::setPos(5, 5);
    const RECT clip{100, 120, 300, 220};
    ClipCursor(&clip);
    // Moved into the clip at once.
    EXPECT_EQ(QCursor::pos(), QPoint(100, 120));
    // Asked to go outside, it stops at the edge.
    SetCursorPos(500, 150);
    EXPECT_EQ(QCursor::pos(), QPoint(299, 150));
    POINT pt{};
    ASSERT_TRUE(GetCursorPos(&pt));
    EXPECT_EQ(pt.x, 299);
    // A move outside is put back.
    QCursor::setPos(10, 400);
    QMouseEvent move(QEvent::MouseMove, QPointF(10, 400), QPointF(10, 400), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QWidget target;
    QCoreApplication::sendEvent(&target, &move);
    EXPECT_EQ(QCursor::pos(), QPoint(100, 219));
    ClipCursor(nullptr);
    SetCursorPos(500, 400);
    EXPECT_EQ(QCursor::pos(), QPoint(500, 400));
}

} // namespace gdi_flush_test
