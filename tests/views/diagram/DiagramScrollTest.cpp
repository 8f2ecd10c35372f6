// Scrolling the diagram view through its scroll bars as they tell the view:
// the range and position arithmetic of lines, pages and the thumb, the
// strips left for the end of the scroll, editors moved along, snapping of
// dragged positions, the drag image and the loss of the mouse capture.
#include "tests/views/diagram/DiagramHarness.h"

#include "foundation/draw/PageBackground.h"
#include "foundation/image/BitmapDC.h"
#include "framework/win/Edit.h"
#include "tests/support/GoldenPicture.h"

#include <QBuffer>
#include <QImage>
#include <QRegularExpression>

#include <filesystem>
#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace diagram_scroll_test
{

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
    // Cards and shapes over the whole paper, so every strip shows some.
    void FillPage()
    {
        int i = 0;
        for (int y = 20; y < 1300; y += 110)
        {
            for (int x = 10; x < 1000; x += 170, ++i)
                AddElement(i % 3 == 0 ? Card : i % 3 == 1 ? Rectangle : Ellipse, CRect(x, y, x + 120, y + 60));
        }
    }
    // A small tiled picture behind the page.
    void SetPictureBackground()
    {
        QImage tile(24, 16, QImage::Format_RGB32);
        for (int y = 0; y < tile.height(); ++y)
        {
            for (int x = 0; x < tile.width(); ++x)
                tile.setPixel(x, y, qRgb(200 + x, 240 - y * 3, 180 + (x ^ y) % 40));
        }
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        tile.save(&buffer, "BMP");
        FormData& form = m_doc->GetPageForm()->Form;
        form.Background = PageBackgroundPicture;
        form.BackgroundProperty.Image.Layout = 0;
        form.BackgroundProperty.Image.Color = RGB(255, 255, 255);
        m_doc->GetCurrentPage()->SetBackgroundImage(0, std::vector<BYTE>(bytes.begin(), bytes.end()));
    }
};

struct ScrollStep
{
    bool bVertical;
    int nCode;
    int nPos;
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

// The window after scrolls, the strips moved in and rendered or kept for the
// end, is what drawing the page afresh at the new place shows.
TEST_F(DiagramScrollTest, AfterScrollsTheWindowEqualsAFreshRender)
{
    struct Case
    {
        const char* name;
        int nZoom;
        bool bGrid;
        bool bPicture;
        std::vector<ScrollStep> steps;
    };
    const std::vector<Case> cases = {
        {"lines down and right",
         100,
         false,
         false,
         {{true, SB_LINEDOWN, 0}, {true, SB_LINEDOWN, 0}, {false, SB_LINEDOWN, 0}}},
        {"line up past the top",
         100,
         false,
         false,
         {{true, SB_THUMBPOSITION, 0}, {true, SB_LINEUP, 0}, {true, SB_LINEUP, 0}, {true, SB_LINEUP, 0}}},
        {"pages", 100, false, false, {{true, SB_PAGEDOWN, 0}, {false, SB_PAGEDOWN, 0}, {true, SB_PAGEUP, 0}}},
        {"thumb",
         100,
         false,
         false,
         {{true, SB_THUMBTRACK, 85}, {true, SB_THUMBTRACK, 300}, {true, SB_THUMBPOSITION, 301}}},
        {"grid, lines",
         100,
         true,
         false,
         {{true, SB_LINEDOWN, 0}, {true, SB_LINEDOWN, 0}, {true, SB_LINEUP, 0}, {false, SB_LINEDOWN, 0}}},
        {"grid, thumb", 100, true, false, {{true, SB_THUMBTRACK, 200}, {true, SB_THUMBTRACK, 37}}},
        {"picture, lines", 100, false, true, {{true, SB_LINEDOWN, 0}, {false, SB_LINEDOWN, 0}, {true, SB_PAGEDOWN, 0}}},
        {"200 %, lines", 200, true, false, {{true, SB_LINEDOWN, 0}, {false, SB_LINEUP, 0}, {true, SB_THUMBTRACK, 500}}},
        {"50 %, lines", 50, false, true, {{true, SB_LINEDOWN, 0}, {true, SB_LINEUP, 0}, {true, SB_LINEUP, 0}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case on a document of its own.
        CloseView();
        m_doc = std::make_unique<COlvoDoc>();
        m_doc->m_bAutoDelete = FALSE;
        OpenAt100();
        FillPage();
        AddElement(Rectangle, CRect(300, 200, 420, 300))->SetSelect(true);
        m_pDiagram->SyncSelection();
        m_doc->SetGrid(c.bGrid ? 1 : 0, 0, 1, 3, RGB(0, 128, 255));
        if (c.bPicture)
            SetPictureBackground();
        m_pDiagram->SetZoom(0, c.nZoom, nullptr);
        ASSERT_EQ(ShownDrawingArea(), FreshRender()) << "before scrolling";
        for (const ScrollStep& step : c.steps)
        {
            Scroll(step.bVertical, step.nCode, step.nPos);
            PumpPending();
        }
        Scroll(true, SB_ENDSCROLL);
        Scroll(false, SB_ENDSCROLL);
        const QImage shown = ShownDrawingArea();
        EXPECT_EQ(shown, FreshRender());
        shown.save(QString(TIVANE_BINARY_DIR) + "/scroll-" +
                   QString(c.name).replace(QRegularExpression("[^a-z0-9]+"), "-") + ".png");
    }
}

// While a grid is dragged by its thumb the strips show white; the end of
// the scroll draws them.
TEST_F(DiagramScrollTest, PendingStripsAreWhiteUntilTheScrollEnds)
{
    CDiagramView& view = OpenAt100();
    FillPage();
    m_doc->SetGrid(1, 0, 2, 3, RGB(0, 128, 255));
    view.ResetDrawCaches();
    view.RedrawAll();
    ASSERT_EQ(ShownDrawingArea(), FreshRender());
    Scroll(true, SB_LINEDOWN);
    Scroll(true, SB_LINEDOWN);
    const CRect strip = view.GetPendingStrip(true);
    ASSERT_FALSE(strip.IsRectEmpty());
    const QImage during = ShownDrawingArea();
    for (int y = strip.top; y < strip.bottom; y += 5)
    {
        for (int x = strip.left; x < strip.right; x += 7)
            ASSERT_EQ(during.pixel(x, y) & 0xFFFFFF, 0xFFFFFFu) << x << "," << y;
    }
    EXPECT_NE(during, FreshRender());
    Scroll(true, SB_ENDSCROLL);
    EXPECT_EQ(ShownDrawingArea(), FreshRender());
}

// Golden: the crosses of a grid at 100 % after a line scroll down.
TEST_F(DiagramScrollTest, GridAfterALineScrollMatchesItsGolden)
{
    CDiagramView& view = OpenDiagram(CSize(320, 240));
    view.SetZoom(0, 100, nullptr);
    AddElement(Rectangle, CRect(20, 30, 140, 90));
    AddElement(Ellipse, CRect(60, 150, 200, 230));
    m_doc->SetGrid(1, 0, 1, 3, RGB(0, 128, 255));
    view.ResetDrawCaches();
    view.RedrawAll();
    // The paper's top-left corner with the desk beside it, then a line down.
    Scroll(false, SB_THUMBPOSITION, Bar(false).nMin);
    Scroll(false, SB_ENDSCROLL);
    Scroll(true, SB_THUMBPOSITION, Bar(true).nMin);
    Scroll(true, SB_ENDSCROLL);
    Scroll(true, SB_LINEDOWN);
    Scroll(true, SB_ENDSCROLL);
    const QImage shown = ShownDrawingArea();
    EXPECT_EQ(shown, FreshRender());
    EXPECT_TRUE(MatchesGoldenPicture(
        shown, std::filesystem::path(TIVANE_FIXTURES) / "diagram-golden" / "grid-100-line-scroll.png",
        "diagram-grid-line-scroll"));
}

// Another window taking the mouse mid-drag ends the drag as Esc would:
// nothing moved or resized, no step recorded. The view's own release is
// no loss.
TEST_F(DiagramScrollTest, CaptureTakenMidDragMovesNothing)
{
    struct Case
    {
        const char* name;
        CPoint from; // document units
        CPoint to;
        bool bSelectFirst;
    };
    const Case cases[] = {
        {"move", CPoint(150, 130), CPoint(210, 170), false},
        {"resize by the bottom-right handle", CPoint(200, 160), CPoint(260, 220), true},
        {"band", CPoint(220, 200), CPoint(50, 420), false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CDiagramView& view = OpenDiagram();
        view.SetZoom(0, 100, nullptr);
        COlvoObject* pCard = AddElement(Rectangle, CRect(100, 100, 200, 160));
        COlvoObject* pOther = AddElement(Rectangle, CRect(60, 330, 160, 380));
        if (c.bSelectFirst)
        {
            pCard->SetSelect(true);
            view.SyncSelection();
        }
        PumpPending();
        m_doc->SetModifiedFlag(FALSE);
        const CRect before = pCard->GetRect(100, true, false, false, true);
        Press(ClientOf(c.from));
        for (int i = 1; i <= 10; ++i)
            MoveHeld(ClientOf(c.from + CSize((c.to.x - c.from.x) * i / 10, (c.to.y - c.from.y) * i / 10)));
        ASSERT_EQ(CWnd::GetCapture(), &view);
        // A band selects as it goes; the loss adds nothing to that.
        const bool bOtherSelected = pOther->IsSelected();
        m_pMain->SetCapture();
        EXPECT_FALSE(CDiagramView::Pointer().bDragStarted);
        EXPECT_FALSE(CDiagramView::Pointer().bRubberBand);
        ::ReleaseCapture();
        Release(ClientOf(c.to));
        PumpPending();
        EXPECT_EQ(pCard->GetRect(100, true, false, false, true), before);
        EXPECT_EQ(pOther->IsSelected(), bOtherSelected);
        EXPECT_FALSE(CDiagramView::Pointer().bLeftPressed);
        EXPECT_TRUE(m_doc->GetUndoNames().empty());
        EXPECT_FALSE(m_doc->IsModified());
    }
}

TEST_F(DiagramScrollTest, TheViewsOwnReleaseIsNoLoss)
{
    CDiagramView& view = OpenDiagram();
    view.SetZoom(0, 100, nullptr);
    COlvoObject* pCard = AddElement(Rectangle, CRect(100, 100, 200, 160));
    PumpPending();
    Press(ClientOf(CPoint(150, 130)));
    for (int i = 1; i <= 10; ++i)
        MoveHeld(ClientOf(CPoint(150 + 6 * i, 130 + 4 * i)));
    // The release ends the drag itself, through the view's own release of
    // the mouse: the move is made.
    Release(ClientOf(CPoint(210, 170)));
    PumpPending();
    EXPECT_EQ(pCard->GetRect(100, true, false, false, true).TopLeft(), CPoint(160, 140));
    // A release with no capture held leaves no mark that would hide the
    // next real loss.
    view.ReleaseMouseCapture();
    Press(ClientOf(CPoint(300, 260)));
    for (int i = 1; i <= 10; ++i)
        MoveHeld(ClientOf(CPoint(300 - 15 * i, 260 + 20 * i)));
    ASSERT_TRUE(CDiagramView::Pointer().bRubberBand);
    m_pMain->SetCapture();
    EXPECT_FALSE(CDiagramView::Pointer().bRubberBand);
    ::ReleaseCapture();
}

} // namespace

} // namespace diagram_scroll_test
