#include "framework/win/ScrollView.h"
#include "framework/gdi/Dc.h"
#include "framework/gdi/GdiObject.h"
#include "framework/win/CommandIds.h"
#include "framework/win/PaintDc.h"
#include "framework/win/Wnd.h"
#include "tests/support/QtApp.h"

#include <QImage>
#include <QWidget>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace scroll_view_test
{

namespace
{

// Fills one rectangle, given in logical units, in red.
class CMarkView : public CScrollView
{
public:
    CRect mark{0, 0, 0, 0};
    std::vector<CSize> sizes; // as WM_SIZE told them
    void OnSize(UINT nType, int cx, int cy) override
    {
        sizes.emplace_back(cx, cy);
        CScrollView::OnSize(nType, cx, cy);
    }
    void OnDraw(CDC* pDC) override
    {
        CRect r = mark;
        pDC->FillSolidRect(&r, RGB(255, 0, 0));
    }
};

// Where a logical point lands on the screen's device in a mapping mode,
// before any scrolling.
CPoint ScreenDevicePoint(int nMapMode, POINT pt)
{
    CDC dc;
    dc.CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    dc.SetMapMode(nMapMode);
    dc.LPtoDP(&pt);
    return CPoint(pt);
}

class ScrollViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureQtApp();
        ASSERT_TRUE(
            parent.CreateEx(0, nullptr, "parent", WS_OVERLAPPED | WS_VISIBLE, CRect(0, 0, 400, 300), nullptr, 0));
        pView = new CMarkView;
        ASSERT_TRUE(pView->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 150), &parent,
                                  AFX_IDW_PANE_FIRST, nullptr));
        PumpPending();
    }
    void TearDown() override { parent.DestroyWindow(); }

    CSize Client() const
    {
        CRect r;
        pView->GetClientRect(&r);
        return r.Size();
    }

    CWnd parent;
    CMarkView* pView = nullptr; // deletes itself with its window
};

TEST_F(ScrollViewTest, BarsShowOnlyWhenTheWindowIsSmallerThanTheTotal)
{
    struct Row
    {
        const char* name;
        CSize total;
        bool bHorz;
        bool bVert;
    };
    const Row rows[] = {
        {"fits", CSize(200, 150), false, false},
        {"too wide", CSize(400, 100), true, false},
        {"too high", CSize(100, 400), false, true},
        {"both", CSize(400, 400), true, true},
        // The vertical bar takes width the total then lacks.
        {"high and nearly too wide", CSize(195, 400), true, true},
        {"wide and nearly too high", CSize(400, 145), true, true},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        pView->SetScrollSizes(MM_TEXT, row.total);
        EXPECT_EQ((pView->GetStyle() & WS_HSCROLL) != 0, row.bHorz);
        EXPECT_EQ((pView->GetStyle() & WS_VSCROLL) != 0, row.bVert);
        const CSize client = Client();
        EXPECT_EQ(client.cx < 200, row.bVert);
        EXPECT_EQ(client.cy < 150, row.bHorz);
        // A bar's page is what the window shows of the total.
        if (row.bHorz)
        {
            SCROLLINFO si{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
            pView->GetScrollInfo(SB_HORZ, &si);
            EXPECT_EQ(si.nMax, row.total.cx - 1);
            EXPECT_EQ(static_cast<int>(si.nPage), client.cx);
        }
        EXPECT_EQ(pView->GetTotalSize(), row.total);
    }
}

TEST_F(ScrollViewTest, BarsThatComeOrGoTellTheViewItsNewClientSize)
{
    pView->sizes.clear();
    pView->SetScrollSizes(MM_TEXT, CSize(100, 400));
    ASSERT_FALSE(pView->sizes.empty());
    EXPECT_EQ(pView->sizes.back(), Client());
    EXPECT_LT(pView->sizes.back().cx, 200);
    pView->sizes.clear();
    pView->SetScrollSizes(MM_TEXT, CSize(100, 100));
    ASSERT_FALSE(pView->sizes.empty());
    EXPECT_EQ(pView->sizes.back(), CSize(200, 150));
    // Nothing changed: nothing told.
    pView->sizes.clear();
    pView->SetScrollSizes(MM_TEXT, CSize(120, 120));
    EXPECT_TRUE(pView->sizes.empty());
}

// A view that sizes its scrolling as it draws (the page previews do) is
// painted once, not again and again: unchanged sizes ask for no new paint.
TEST_F(ScrollViewTest, SizesSetWhileDrawingDoNotPaintAgain)
{
    class CSizingView : public CScrollView
    {
    public:
        int nPaints = 0;
        void OnDraw(CDC*) override
        {
            ++nPaints;
            SetScrollSizes(MM_TEXT, CSize(100, 400));
        }
    };
    auto* pSizing = new CSizingView;
    ASSERT_TRUE(pSizing->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(200, 0, 400, 150), &parent,
                                AFX_IDW_PANE_FIRST + 1, nullptr));
    for (int i = 0; i < 20; ++i)
        PumpPending();
    const int nSettled = pSizing->nPaints;
    EXPECT_GE(nSettled, 1);
    for (int i = 0; i < 20; ++i)
        PumpPending();
    EXPECT_EQ(pSizing->nPaints, nSettled);
    // A real change still shows.
    pSizing->SetScrollSizes(MM_TEXT, CSize(100, 100));
    PumpPending();
    EXPECT_GT(pSizing->nPaints, nSettled);
}

TEST_F(ScrollViewTest, LogicalPointsReachTheDeviceShiftedByTheScrollPosition)
{
    struct Row
    {
        const char* name;
        int nMapMode;
        CSize total;
        CPoint scrollTo; // logical
        CRect mark;      // logical
    };
    // With the metric modes y grows upward: below the top is negative.
    const Row rows[] = {
        {"MM_TEXT", MM_TEXT, CSize(1000, 800), CPoint(300, 200), CRect(320, 230, 340, 250)},
        {"MM_LOMETRIC", MM_LOMETRIC, CSize(2000, 3000), CPoint(500, -800), CRect(600, -900, 700, -1000)},
        {"MM_HIMETRIC", MM_HIMETRIC, CSize(20000, 30000), CPoint(5000, -8000), CRect(6000, -9000, 7000, -10000)},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        pView->SetScrollSizes(row.nMapMode, row.total);
        pView->mark = row.mark;
        pView->ScrollToPosition(row.scrollTo);

        const CPoint devScroll = ScreenDevicePoint(row.nMapMode, row.scrollTo);
        EXPECT_EQ(pView->GetDeviceScrollPosition(), devScroll);
        const CPoint back = pView->GetScrollPosition();
        EXPECT_LE(std::abs(back.x - row.scrollTo.x), row.nMapMode == MM_TEXT ? 0 : 30);
        EXPECT_LE(std::abs(back.y - row.scrollTo.y), row.nMapMode == MM_TEXT ? 0 : 30);

        // OnPrepareDC: the scroll position lands on the client's corner and
        // everything else as far from it as on an unscrolled device.
        CClientDC dc(pView);
        pView->OnPrepareDC(&dc);
        POINT corner = row.scrollTo;
        dc.LPtoDP(&corner);
        EXPECT_EQ(CPoint(corner), CPoint(0, 0));
        POINT markCorner = row.mark.TopLeft();
        dc.LPtoDP(&markCorner);
        const CPoint want = ScreenDevicePoint(row.nMapMode, row.mark.TopLeft()) - devScroll;
        EXPECT_EQ(CPoint(markCorner), want);

        // And OnDraw's drawing shows there.
        pView->Invalidate(TRUE);
        pView->UpdateWindow();
        PumpPending();
        const QImage shot = pView->GetWidget()->grab().toImage();
        EXPECT_EQ(shot.pixel(want.x + 2, want.y + 2) & 0xFFFFFF, 0xFF0000U);
        EXPECT_NE(shot.pixel(want.x - 2, want.y - 2) & 0xFFFFFF, 0xFF0000U);
    }
}

TEST_F(ScrollViewTest, PositionsStayWithinTheTotal)
{
    pView->SetScrollSizes(MM_TEXT, CSize(1000, 800));
    const CSize client = Client();
    pView->ScrollToPosition(CPoint(5000, 5000));
    EXPECT_EQ(pView->GetScrollPosition(), CPoint(1000 - client.cx, 800 - client.cy));
    pView->ScrollToPosition(CPoint(-10, -10));
    EXPECT_EQ(pView->GetScrollPosition(), CPoint(0, 0));

    // A window grown past the total shows it all from the start.
    pView->ScrollToPosition(CPoint(500, 500));
    pView->MoveWindow(0, 0, 1100, 900);
    PumpPending();
    EXPECT_EQ(pView->GetScrollPosition(), CPoint(0, 0));
    EXPECT_EQ(pView->GetStyle() & (WS_HSCROLL | WS_VSCROLL), 0U);
}

TEST_F(ScrollViewTest, ScrollMessagesAndTheWheelMoveByLinesAndPages)
{
    pView->SetScrollSizes(MM_TEXT, CSize(1000, 2000));
    const CSize client = Client();
    struct Row
    {
        const char* name;
        UINT nCode;
        int from;
        int to;
    };
    // The default page is a tenth of the total (200), a line a tenth of that.
    const Row rows[] = {
        {"line down", SB_LINEDOWN, 100, 120},         {"line up", SB_LINEUP, 100, 80},
        {"page down", SB_PAGEDOWN, 100, 300},         {"page up past the top", SB_PAGEUP, 100, 0},
        {"bottom", SB_BOTTOM, 100, 2000 - client.cy}, {"top", SB_TOP, 100, 0},
        {"box let go", SB_THUMBPOSITION, 100, 640},   {"box dragged", SB_THUMBTRACK, 100, 330},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        pView->ScrollToPosition(CPoint(0, row.from));
        // The box's rows carry their position in the message.
        pView->SendMessage(WM_VSCROLL, MAKEWPARAM(static_cast<WORD>(row.nCode), static_cast<WORD>(row.to)), 0);
        EXPECT_EQ(pView->GetScrollPosition(), CPoint(0, row.to));
    }

    // Pages and lines of its own, in the mapping mode's units.
    pView->SetScrollSizes(MM_TEXT, CSize(1000, 2000), CSize(50, 70), CSize(5, 7));
    pView->ScrollToPosition(CPoint(100, 100));
    pView->SendMessage(WM_VSCROLL, MAKEWPARAM(SB_PAGEDOWN, 0), 0);
    pView->SendMessage(WM_HSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), 0);
    EXPECT_EQ(pView->GetScrollPosition(), CPoint(105, 170));

    // The wheel: the system's three lines a notch, never more than a page.
    pView->ScrollToPosition(CPoint(0, 500));
    pView->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), 0);
    EXPECT_EQ(pView->GetScrollPosition(), CPoint(0, 521));
    pView->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(10 * WHEEL_DELTA)), 0);
    EXPECT_EQ(pView->GetScrollPosition(), CPoint(0, 451));

    // A scroll bar control of the view's own is not the view's scrolling.
    pView->ScrollToPosition(CPoint(0, 0));
    CWnd other;
    pView->SendMessage(WM_VSCROLL, MAKEWPARAM(SB_PAGEDOWN, 0), reinterpret_cast<LPARAM>(&other));
    EXPECT_EQ(pView->GetScrollPosition(), CPoint(0, 0));
}

TEST_F(ScrollViewTest, ARefusedMappingModeChangesNothing)
{
    pView->SetScrollSizes(MM_TEXT, CSize(1000, 800));
    pView->SetScrollSizes(MM_ANISOTROPIC, CSize(5, 5));
    EXPECT_EQ(pView->GetMapMode(), MM_TEXT);
    EXPECT_EQ(pView->GetTotalSize(), CSize(1000, 800));
    // Negative sizes count as nothing to scroll.
    pView->SetScrollSizes(MM_TEXT, CSize(-5, -5));
    EXPECT_EQ(pView->GetStyle() & (WS_HSCROLL | WS_VSCROLL), 0U);
}

} // namespace

} // namespace scroll_view_test
