// Scrolling the diagram view through its scroll bars as they tell the view:
// the range and position arithmetic of lines, pages and the thumb, the
// strips left for the end of the scroll, editors moved along, snapping of
// dragged positions, the drag image and the loss of the mouse capture.
#include "tests/views/diagram/DiagramHarness.h"

#include "foundation/draw/PageBackground.h"
#include "foundation/image/BitmapDC.h"
#include "framework/win/Edit.h"

#include <QImage>

#include <vector>

namespace
{

using namespace ElementKind;

class DiagramScrollTest : public DiagramHarness
{
protected:
    // The view at 100 % on an A4 page: taller than the window, so there is
    // something to scroll.
    CDiagramView& OpenAt100()
    {
        CDiagramView& view = OpenDiagram(CSize(640, 480));
        view.SetZoom(0, 100, nullptr);
        PumpPending();
        return view;
    }
    void Scroll(bool bVertical, int nCode, int nPos = 0)
    {
        CScrollBar& bar = bVertical ? m_pDiagram->GetVertScrollBar() : m_pDiagram->GetHorzScrollBar();
        m_pDiagram->SendMessage(bVertical ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(nCode, static_cast<WORD>(nPos)),
                                reinterpret_cast<LPARAM>(&bar));
    }
    SCROLLINFO Bar(bool bVertical) const
    {
        SCROLLINFO si{};
        m_pDiagram->GetScrollBarInfo(bVertical, &si);
        return si;
    }
};

// At the top of the paper the arrow keeps going: each press adds a step of
// desk above, and the position follows.
TEST_F(DiagramScrollTest, LineUpAtTheTopExtendsTheRangeEachTime)
{
    OpenAt100();
    for (int i = 0; i < 200 && Bar(true).nPos > Bar(true).nMin; ++i)
        Scroll(true, SB_LINEUP);
    const SCROLLINFO top = Bar(true);
    ASSERT_EQ(top.nPos, top.nMin);
    for (int n = 1; n <= 2; ++n)
    {
        Scroll(true, SB_LINEUP);
        EXPECT_EQ(Bar(true).nMin, top.nMin - 16 * n);
        EXPECT_EQ(Bar(true).nPos, top.nMin - 16 * n);
        EXPECT_EQ(Bar(true).nMax, top.nMax);
    }
    EXPECT_EQ(m_doc->GetScrollPos().y, top.nMin - 32);
}

TEST_F(DiagramScrollTest, LineDownAtTheBottomExtendsTheRange)
{
    OpenAt100();
    for (int i = 0; i < 200 && Bar(true).nPos < Bar(true).nMax - static_cast<int>(Bar(true).nPage); ++i)
        Scroll(true, SB_LINEDOWN);
    const SCROLLINFO bottom = Bar(true);
    Scroll(true, SB_LINEDOWN);
    EXPECT_EQ(Bar(true).nMax, bottom.nMax + 16);
    EXPECT_EQ(Bar(true).nPos, bottom.nPos + 16);
}

// The thumb lands on whole steps, truncated toward zero.
TEST_F(DiagramScrollTest, ThumbPositionsGoToWholeSteps)
{
    CDiagramView& view = OpenAt100();
    struct Case
    {
        int nZoom;
        int nCode;
        int nThumb;
        int nExpected;
    };
    const Case cases[] = {
        {100, SB_THUMBTRACK, 37, 32},    {100, SB_THUMBPOSITION, 37, 32}, {100, SB_THUMBTRACK, 15, 0},
        {100, SB_THUMBTRACK, 160, 160},  {100, SB_THUMBTRACK, -20, -16},  {200, SB_THUMBTRACK, 37, 32},
        {200, SB_THUMBPOSITION, 70, 64},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.nZoom << "% thumb " << c.nThumb);
        view.SetZoom(0, c.nZoom, nullptr);
        Scroll(true, c.nCode, c.nThumb);
        EXPECT_EQ(Bar(true).nPos, c.nExpected);
        EXPECT_EQ(m_doc->GetScrollPos().y, c.nExpected);
    }
}

TEST_F(DiagramScrollTest, PagesMoveHalfAWindowInWholeStepsWithinTheRange)
{
    CDiagramView& view = OpenAt100();
    view.SetZoom(0, 200, nullptr);
    const SCROLLINFO range = Bar(true);
    const int nTop = range.nMin;
    const int nBottom = range.nMax - static_cast<int>(range.nPage);
    const int nHalf = static_cast<int>(range.nPage) / 2;
    ASSERT_GT(nBottom - nTop, 4 * nHalf);
    Scroll(true, SB_THUMBPOSITION, 320);
    Scroll(true, SB_PAGEDOWN);
    EXPECT_EQ(Bar(true).nPos, (320 + nHalf) / 32 * 32);
    Scroll(true, SB_PAGEUP);
    EXPECT_EQ(Bar(true).nPos, ((320 + nHalf) / 32 * 32 - nHalf) / 32 * 32);
    for (int i = 0; i < 20; ++i)
        Scroll(true, SB_PAGEUP);
    EXPECT_EQ(Bar(true).nPos, nTop) << "clamped at the top";
    for (int i = 0; i < 20; ++i)
        Scroll(true, SB_PAGEDOWN);
    EXPECT_EQ(Bar(true).nPos, nBottom) << "clamped at the bottom";
}

// A range grown by the arrows is given back by the next page step, which
// then moves nothing itself.
TEST_F(DiagramScrollTest, PageStepAfterAGrownRangeRecomputesItFirst)
{
    OpenAt100();
    for (int i = 0; i < 200 && Bar(true).nPos > Bar(true).nMin; ++i)
        Scroll(true, SB_LINEUP);
    const SCROLLINFO top = Bar(true);
    Scroll(true, SB_LINEUP);
    Scroll(true, SB_PAGEDOWN);
    EXPECT_EQ(Bar(true).nMin, top.nMin);
    EXPECT_LT(Bar(true).nPos, top.nMin + static_cast<int>(top.nPage) / 2);
}

TEST_F(DiagramScrollTest, EditorsOverThePageMoveWithIt)
{
    CDiagramView& view = OpenAt100();
    CEdit edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE, CRect(100, 100, 200, 130), &view, 4711));
    Scroll(true, SB_LINEDOWN);
    Scroll(false, SB_LINEDOWN);
    CRect rc;
    edit.GetWindowRect(&rc);
    view.ScreenToClient(&rc);
    EXPECT_EQ(rc, CRect(84, 84, 184, 114));
    CRect tabs;
    view.GetPageTabs().GetWindowRect(&tabs);
    view.ScreenToClient(&tabs);
    CRect client;
    view.GetClientRect(&client);
    EXPECT_EQ(tabs.bottom, client.bottom) << "the view's own controls stay";
}

// A grid or a picture is drawn when the scroll ends; until then the strips
// that came into view are kept, moving with the page.
TEST_F(DiagramScrollTest, SlowBackgroundsLeaveStripsForTheEndOfTheScroll)
{
    CDiagramView& view = OpenAt100();
    CRect rcDraw;
    view.GetDrawingRect(&rcDraw);
    struct Case
    {
        const char* name;
        bool bGrid;
        int nGridType;
        int nBackground;
        bool bPending;
    };
    const Case cases[] = {
        {"plain", false, 0, PageBackgroundNone, false},     {"dots", true, 0, PageBackgroundNone, true},
        {"lines", true, 2, PageBackgroundFill, true},       {"grid type 3", true, 3, PageBackgroundNone, false},
        {"picture", false, 0, PageBackgroundPicture, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_doc->SetGrid(c.bGrid ? 1 : 0, 0, c.nGridType, 2, RGB(0, 0, 255));
        m_doc->GetPageForm()->Form.Background = static_cast<SHORT>(c.nBackground);
        Scroll(true, SB_THUMBPOSITION, 0);
        Scroll(true, SB_ENDSCROLL);
        Scroll(true, SB_LINEDOWN);
        Scroll(true, SB_LINEDOWN);
        const CRect rcPending =
            c.bPending ? CRect(rcDraw.left, rcDraw.bottom - 32, rcDraw.right, rcDraw.bottom) : CRect();
        EXPECT_EQ(view.GetPendingStrip(true), rcPending);
        // Back up a line: the strip moves down with the page and the top
        // line joins it.
        Scroll(true, SB_LINEUP);
        const CRect rcAfterUp = c.bPending ? CRect(rcDraw.left, rcDraw.top, rcDraw.right, rcDraw.bottom) : CRect();
        EXPECT_EQ(view.GetPendingStrip(true), rcAfterUp);
        Scroll(true, SB_ENDSCROLL);
        EXPECT_TRUE(view.GetPendingStrip(true).IsRectEmpty());
        EXPECT_TRUE(view.GetPendingStrip(false).IsRectEmpty());
    }
}

// One element snaps by the point of its grid mode, several by their common
// top-left corner; a mode without a point is not snapped.
TEST_F(DiagramScrollTest, MovedPositionsSnapByTheGridMode)
{
    CDiagramView& view = OpenAt100();
    COlvoObject* pFirst = AddElement(Rectangle, CRect(0, 0, 30, 25));
    pFirst->SetSelect(true);
    view.SyncSelection();
    const CRect bounds(3, 5, 33, 30);
    struct Case
    {
        int nMode;
        CPoint expected;
    };
    // Moved by (10, 10) the corners lie at (13, 15) and (43, 40) and the
    // centre at (28, 27); the grid step is 10.
    const Case cases[] = {
        {0, CPoint(10, 20)}, {1, CPoint(10, 20)}, {2, CPoint(10, 15)}, {3, CPoint(10, 15)},
        {4, CPoint(15, 18)}, {9, CPoint(13, 15)}, {7, CPoint(13, 15)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.nMode);
        pFirst->SetGridMode(c.nMode);
        EXPECT_EQ(view.SnapMovePoint(bounds, 10, 10, 0, 10), c.expected);
    }
    pFirst->SetGridMode(3);
    AddElement(Rectangle, CRect(50, 50, 60, 60))->SetSelect(true);
    view.SyncSelection();
    EXPECT_EQ(view.SnapMovePoint(bounds, 10, 10, 0, 10), CPoint(10, 20));
}

// The image covers what moves: selected visible elements that neither
// follow linked ends nor sit in a selected container; the mask is black
// where nothing is drawn.
TEST_F(DiagramScrollTest, DragImageHoldsTheSelectionOverItsMask)
{
    CDiagramView& view = OpenAt100();
    COlvoObject* pBox = AddElement(Rectangle, CRect(40, 40, 140, 100));
    pBox->SetSelect(true);
    COlvoObject* pHidden = AddElement(Rectangle, CRect(300, 300, 400, 400));
    pHidden->SetSelect(true);
    pHidden->SetStatusBits(ObjectData::StatusHidden, true);
    AddElement(Rectangle, CRect(500, 40, 600, 100));
    view.SyncSelection();

    view.BuildDragImage();
    ASSERT_NE(view.GetDragImage(), nullptr);
    ASSERT_NE(view.GetDragMask(), nullptr);
    const CRect rc = view.GetDragImageRect();
    const CRect body = pBox->GetRect(100, true, true, true, false);
    EXPECT_EQ(rc, CRect(body.left, body.top, body.right + 2, body.bottom + 2));
    EXPECT_EQ(view.GetDragMask()->GetSize(), rc.Size());
    const QImage mask = view.GetDragMask()->GetPixels()->copy();
    const QImage image = view.GetDragImage()->GetPixels()->copy();
    mask.save(QString(TIVANE_BINARY_DIR) + "/drag-mask.png");
    image.save(QString(TIVANE_BINARY_DIR) + "/drag-image.png");
    EXPECT_EQ(mask.pixel(rc.Width() - 1, rc.Height() - 1) & 0xFFFFFF, 0u) << "outside: black";
    EXPECT_EQ(image.pixel(rc.Width() - 1, rc.Height() - 1) & 0xFFFFFF, 0xFFFFFFu) << "outside: white";
    EXPECT_NE(image.pixel(rc.Width() / 2, rc.Height() / 2) & 0xFFFFFF, 0xFFFFFFu) << "the box is in the image";
    EXPECT_NE(mask.pixel(0, rc.Height() / 2) & 0xFFFFFF, 0u) << "its outline is in the mask";

    m_doc->DeselectAll();
    view.SyncSelection();
    view.BuildDragImage();
    EXPECT_EQ(view.GetDragImage(), nullptr);
    EXPECT_TRUE(view.GetDragImageRect().IsRectEmpty());
}

} // namespace
