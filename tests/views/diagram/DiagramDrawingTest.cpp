// How the diagram view paints: repaints from the composition buffer, the
// composition equal to a fresh render, the paper overlay, the page repeated
// in its partitions, grids, page views, magnified editing and the overlay of
// transient feedback. Goldens go to tests/fixtures/diagram-golden; every
// picture is also written to the build folder for a person to look at.
#include "tests/support/GdiTestSupport.h"
#include "tests/support/GoldenPicture.h"
#include "tests/support/Japanese.h"
#include "tests/views/diagram/DiagramHarness.h"

#include "framework/core/MulDiv.h"
#include "model/render/DrawFlags.h"
#include "model/render/ElementPaint.h"
#include "model/settings/ProgramSettings.h"
#include "views/PageDrawing.h"
#include "views/diagram/DiagramElementServices.h"

#include <QPainter>

#include <cstring>
#include <filesystem>
#include <string>

// This file's own names, apart from those of the files built with it.
namespace diagram_drawing_test
{

namespace
{

namespace fs = std::filesystem;

// MatchesGoldenPicture gets its reference pictures from here. TIVANE_FIXTURES has to be a string
// literal set by the build, or this line does not compile.
const fs::path kGoldenDir = fs::path(TIVANE_FIXTURES) / "diagram-golden";

// Counts what the rectangle painter draws, then draws as it would.
int g_nRectangleDraws = 0;
// The painter found in SetUp. The counting painter forwards to it and TearDown registers it again;
// null means that rectangles are counted but not drawn.
ElementPainter g_pRectanglePainter = nullptr;
// Registered as a plain function, so it has no object to keep its count in and uses the globals
// above. Only the Rectangle kind goes through it; ellipses, pictures and page views in these tests
// do not change the count.
void CountingRectanglePainter(const ElementPaint& paint)
{
    ++g_nRectangleDraws;
    if (g_pRectanglePainter != nullptr)
        g_pRectanglePainter(paint);
}

// Puts the counting painter in place of the rectangle painter for the length of each test, and
// restores the painter, the program settings and the static edit state afterwards, so that tests
// can change all three freely.
class DiagramDrawingTest : public DiagramHarness
{
protected:
    void SetUp() override
    {
        DiagramHarness::SetUp();
        // Read before the next line replaces it. In the other order the counting painter would be
        // saved as the real one and would call itself without end.
        g_pRectanglePainter = GetKindPainter(ElementKind::Rectangle);
        SetKindPainter(ElementKind::Rectangle, &CountingRectanglePainter);
        // The global lives on between tests, so a count left by an earlier test has to go.
        g_nRectangleDraws = 0;
        m_saved = GetProgramSettings();
    }
    void TearDown() override
    {
        // If the counting painter stayed registered, the next SetUp would read it back as the
        // painter to forward to and the first rectangle drawn would recurse.
        SetKindPainter(ElementKind::Rectangle, g_pRectanglePainter);
        GetProgramSettings() = m_saved;
        // Edit state is static, shared by the elements. A failed ASSERT leaves a test before its
        // own clean-up, but TearDown still runs, so an edit begun there does not reach the next
        // test.
        COlvoObject::ResetEditState();
        DiagramHarness::TearDown();
    }

    // Fetched anew on each call, so it follows a change of the current page. A document with a
    // current page has to be open.
    COlvoPage& Page() { return *m_doc->GetCurrentPage(); }

    // The plain fill lets a test read a single pixel well inside the element and know from its
    // colour whether the element was drawn there.
    COlvoObject* AddFilled(int nKind, const CRect& rc, COLORREF fill)
    {
        COlvoObject* p = AddElement(nKind, rc);
        p->SetStyleBackground(fill);
        return p;
    }

    // Adds to the selection without clearing it: two calls leave both elements selected. The flag
    // is written straight into the element, so SyncSelection has to follow for the view to learn
    // of it.
    void Select(COlvoObject* p)
    {
        p->m_ObjectData.Select = 1;
        m_pDiagram->SyncSelection();
    }

    // The next paint composes again, as after an edit.
    void Recompose()
    {
        // Both steps are needed. Invalidate alone leads to a paint that copies the buffer as it
        // is, and the flag alone has no effect until something causes a paint.
        CDiagramDrawState::Get().bRecompose = true;
        m_pDiagram->Invalidate(FALSE);
    }

    ProgramSettings m_saved;
};

// ---- buffers and blits

TEST_F(DiagramDrawingTest, APlainRepaintDrawsNoElementAndAChangeShowsAfterRecomposing)
{
    OpenDiagram();
    COlvoObject* pRect = AddFilled(ElementKind::Rectangle, CRect(40, 40, 140, 100), RGB(255, 0, 0));
    Recompose();
    QImage first = ShownDrawingArea();
    // Only more than zero is asked for, since how often the view composes while it opens and shows
    // is not what this test is about.
    EXPECT_GT(g_nRectangleDraws, 0);
    EXPECT_EQ(first, FreshRender());

    // Reset after the first picture and its FreshRender, so that the zero expected below speaks
    // for the plain repaint alone.
    g_nRectangleDraws = 0;
    m_pDiagram->Invalidate(FALSE);
    EXPECT_EQ(ShownDrawingArea(), first);
    EXPECT_EQ(g_nRectangleDraws, 0) << "a plain repaint is a blit";

    // Moved without raising the flag the window keeps the old picture;
    // raised, the next paint shows the element where it now is.
    pRect->SetRect(CRect(200, 120, 300, 180));
    m_pDiagram->Invalidate(FALSE);
    EXPECT_EQ(ShownDrawingArea(), first);
    Recompose();
    const QImage moved = ShownDrawingArea();
    // Shows that the move is visible at all. Without this, a window and a fresh render that both
    // still showed the old place would pass the next check.
    EXPECT_NE(moved, first);
    EXPECT_EQ(moved, FreshRender());
    SaveShot(moved, "diagram-drawing-recomposed");
}

TEST_F(DiagramDrawingTest, AChangedZoomOrScrollPositionRendersTheBackgroundAgain)
{
    CDiagramView& view = OpenDiagram();
    // The grid makes the background depend on zoom and scroll position. On a blank page a stale
    // background would look the same as a new one.
    Page().SetGrid(1, 1, PageModeData::GridLines, 4, RGB(0, 0, 255));
    AddFilled(ElementKind::Rectangle, CRect(40, 40, 140, 100), RGB(255, 0, 0));
    Recompose();
    const QImage before = ShownDrawingArea();
    m_doc->SetPercentage(150);
    // The zoom changes the size of the page in pixels, so the scroll range is brought up to date
    // before the new position is set.
    view.UpdateScrollBars(false, nullptr, nullptr);
    view.SetScrollPosition(false, view.GetScrollPosition().x + 30, false);
    // Recompose is deliberately not used: the test itself raises no flag, so the changed zoom and
    // scroll position have to bring about the new picture.
    view.Invalidate(FALSE);
    const QImage after = ShownDrawingArea();
    EXPECT_NE(after, before);
    EXPECT_EQ(after, FreshRender());
}

TEST_F(DiagramDrawingTest, TheSelectionIsDrawnOverTheBufferNotIntoIt)
{
    OpenDiagram();
    COlvoObject* pA = AddFilled(ElementKind::Rectangle, CRect(40, 40, 140, 100), RGB(0, 128, 255));
    COlvoObject* pB = AddFilled(ElementKind::Ellipse, CRect(180, 60, 260, 140), RGB(0, 200, 0));
    Recompose();
    // Taken before anything is selected; the last check returns to exactly these pixels.
    const QImage plain = ShownDrawingArea();
    Select(pA);
    Select(pB);
    m_pDiagram->Invalidate(FALSE);
    const QImage selected = ShownDrawingArea();
    EXPECT_NE(selected, plain);
    EXPECT_EQ(selected, FreshRender());

    // Deselected, a plain repaint puts the buffer back: it never held marks.
    pA->m_ObjectData.Select = 0;
    pB->m_ObjectData.Select = 0;
    Page().SetFocusObject(nullptr);
    m_pDiagram->SyncSelection();
    // Without the recompose flag this paint only copies the buffer, so marks that had been drawn
    // into the buffer would come back here.
    m_pDiagram->Invalidate(FALSE);
    EXPECT_EQ(ShownDrawingArea(), plain);
}

TEST_F(DiagramDrawingTest, ARedrawClipComposesOnlyTheElementsItMeets)
{
    OpenDiagram();
    AddFilled(ElementKind::Rectangle, CRect(20, 20, 60, 60), RGB(255, 0, 0));
    COlvoObject* pB = AddFilled(ElementKind::Rectangle, CRect(300, 200, 360, 260), RGB(0, 0, 255));
    Recompose();
    ShownDrawingArea();
    g_nRectangleDraws = 0;
    const CPoint scroll = m_pDiagram->GetScrollPosition();
    // The flag is set by itself, without Recompose, so that the repaint is asked for only after
    // the clip is in place and the paint finds both.
    CDiagramDrawState::Get().bRecompose = true;
    // m_rcRedrawClip is the view's: set it as an editing command does.
    struct Access : CDiagramView
    {
        static void SetClip(CDiagramView& view, const CRect& rc) { static_cast<Access&>(view).m_rcRedrawClip = rc; }
    };
    // The clip is in window coordinates: the element's rectangle at the view's zoom, widened by 4
    // pixels on each side and then moved back by the scroll position.
    CRect rcClip = pB->GetUpdateRect(m_pDiagram->GetZoom());
    rcClip.InflateRect(4, 4);
    rcClip.OffsetRect(-scroll);
    Access::SetClip(*m_pDiagram, rcClip);
    m_pDiagram->Invalidate(FALSE);
    const QImage shown = ShownDrawingArea();
    // Only the blue rectangle meets the clip; the red one ends at 60, far from 300. The count is
    // read before FreshRender, which draws the page for itself. The comparison after it shows that
    // the red one was still kept in the buffer.
    EXPECT_EQ(g_nRectangleDraws, 1);
    EXPECT_EQ(shown, FreshRender());
}

TEST_F(DiagramDrawingTest, ComposingShowsItsStatusTextAndTheLastViewFreesTheBuffers)
{
    OpenDiagram();
    AddFilled(ElementKind::Rectangle, CRect(40, 40, 140, 100), RGB(255, 0, 0));
    Recompose();
    ShownDrawingArea();
    EXPECT_EQ(m_pMain->Last("SetMessageText"),
              "SetMessageText " + std::string(static_cast<const char*>(J("画面を描画中…"))));
    // The idle message has to be the last call of all, or the drawing text would stay in the
    // status bar after the paint.
    EXPECT_EQ(m_pMain->calls.back(), "ShowIdleMessage");
    m_pMain->calls.clear();
    m_pDiagram->Invalidate(FALSE);
    ShownDrawingArea();
    EXPECT_TRUE(m_pMain->Calls("SetMessageText").empty()) << "a plain repaint leaves the status bar alone";

    CDiagramDrawState& state = CDiagramDrawState::Get();
    ASSERT_NE(state.pComposition, nullptr);
    CRect rc;
    m_pDiagram->GetDrawingRect(&rc);
    // At least as large, not equal: a buffer bigger than the drawing area serves as well, a
    // smaller one would leave part of it unpainted.
    EXPECT_GE(state.pComposition->GetSize().cx, rc.Width());
    EXPECT_GE(state.pComposition->GetSize().cy, rc.Height());
    CloseView();
    // The view is gone after CloseView, so the harness and the main window double must not keep
    // pointing at it. The reference to the draw state stays usable, as that object does not belong
    // to the view.
    m_pDiagram = nullptr;
    m_pMain->pActiveView = nullptr;
    PumpPending();
    EXPECT_EQ(state.pComposition, nullptr);
    EXPECT_EQ(state.pBackground, nullptr);
    EXPECT_EQ(state.pWork, nullptr);
}

TEST_F(DiagramDrawingTest, TheInfoLabelIsLightYellowInTheDefaultGuiFont)
{
    CDiagramView& view = OpenDiagram();
    CInfoLabel& label = view.GetInfoLabel();
    ASSERT_NE(label.GetSafeHwnd(), nullptr);
    EXPECT_FALSE(label.IsWindowVisible());
    // Compares handles, not font properties: the label has to use the stock font itself, not a
    // font that merely looks like it.
    EXPECT_EQ(label.GetFont()->GetSafeHandle(), GetStockObject(DEFAULT_GUI_FONT));
    label.SetWindowText("40 x 3");
    label.SetWindowPos(nullptr, 10, 10, 80, 20, SWP_NOZORDER | SWP_SHOWWINDOW);
    PumpPending();
    // The first paint asks the view for the colours.
    label.GetWidget()->grab();
    const QImage shot = label.GetWidget()->grab().toImage();
    SaveShot(shot, "diagram-drawing-info-label");
    // Two pixels in from opposite corners: the label is 80 by 20, its last pixel is (79, 19), and
    // 2 less each way gives (77, 17). Text in the label does not decide the result there.
    EXPECT_EQ(PixelAt(shot, 2, 2), RGB(255, 255, 192));
    EXPECT_EQ(PixelAt(shot, 77, 17), RGB(255, 255, 192));
}

TEST_F(DiagramDrawingTest, ThePassLeavesWhatTheViewDrawsItselfToThatFeedback)
{
    OpenDiagram();
    COlvoObject* pRect = AddFilled(ElementKind::Rectangle, CRect(20, 20, 80, 60), RGB(255, 0, 0));
    COlvoObject* pPicture = AddElement(ElementKind::PictureBox, CRect(100, 20, 160, 60));
    AddFilled(ElementKind::Rectangle, CRect(20, 100, 80, 140), RGB(0, 0, 255));
    // The flags are set without telling the view, because the pass below reads them from the
    // elements and gets its view state from the table.
    pRect->m_ObjectData.Select = 1;
    pPicture->m_ObjectData.Select = 1;
    struct Case
    {
        const char* name;
        // In the order of the table: mouse capture held, arrow key held, element edited in place.
        // Handing them in spares the test a real mouse capture or key press.
        PassViewState state;
        // Two rectangles are on the page, the selected red one and the blue one. Capture or
        // in-place editing leaves out the red one, which gives 1; the arrow key changes only how
        // selected pictures are drawn, so it stays 2.
        int nRectangles; // rectangle painter calls
        bool bRedShown;  // the selected rectangle shows
    } const cases[] = {
        {"idle", {}, 2, true},
        {"capture held: the drag draws the selection", {true, false, nullptr}, 1, false},
        {"arrow key held: selected pictures as outlines only", {false, true, nullptr}, 2, true},
        {"the rectangle edited in place", {false, false, pRect}, 1, false},
    };
    for (const Case& c : cases)
    {
        ImageCanvas canvas(200, 160);
        g_nRectangleDraws = 0;
        CPageDrawing(m_doc.get(), c.state).DrawElementPass(&canvas.dc, Page(), nullptr, 100, 0, true, nullptr);
        EXPECT_EQ(g_nRectangleDraws, c.nRectangles) << c.name;
        // (50, 40) is the centre of the red rectangle and (50, 120) that of the blue one. At 100 %
        // with an unscrolled canvas, page and canvas coordinates are the same.
        EXPECT_EQ(canvas.At(50, 40) == RGB(255, 0, 0), c.bRedShown) << c.name;
        EXPECT_EQ(canvas.At(50, 120), RGB(0, 0, 255)) << c.name;
    }
}

// ---- the paper overlay and partitions

TEST_F(DiagramDrawingTest, PartitionGapsAreTenMillimetresAsThirtyFourPixelsFilledOneWider)
{
    CDiagramView& view = OpenDiagram();
    COlvoPage& page = Page();
    // Two dividers make three columns. The gap of 100 is 10 mm, in tenths of a millimetre, which
    // at 100 % comes to the 34 pixels asserted below.
    page.SetHorzPartition(2, 100);
    m_doc->SetPercentage(100);
    ASSERT_EQ(view.GetZoom(), 100);
    const PagePixels px = CPageDrawing::MeasurePage(page, 100);
    ASSERT_EQ(px.nHorzGap, 34);

    ImageCanvas canvas(px.nPaperWidth + 20, px.nPaperHeight + 20);
    // Page point (0, 0) lands on canvas point (nLeft + 10, nTop + 10), so the margins at negative
    // page coordinates are visible, with a border of 10 pixels around the paper.
    canvas.dc.SetWindowOrg(-px.nLeft - 10, -px.nTop - 10);
    view.DrawFormOverlay(&canvas.dc);
    SaveShot(canvas.image, "diagram-drawing-partitions");

    // The width left for the three columns after both margins and both gaps. With a paper of 800
    // and margins of 40 it would be 800 - 80 - 68 = 652.
    const int A = px.nPaperWidth - px.nLeft - px.nRight - 2 * 34;
    // A column of the gap holds grey squares; the columns beside it do not.
    auto greyIn = [&](int xPage) {
        // The same shift as the window origin above, from page to canvas coordinates. Forty rows
        // are searched because the squares leave open places between them, so one pixel could not
        // tell.
        const int x = xPage + px.nLeft + 10;
        for (int y = 20; y < 60; ++y)
            if (canvas.At(x, y + px.nTop + 10) == RGB(192, 192, 192))
                return true;
        return false;
    };
    for (int i = 1; i <= 2; ++i)
    {
        // Where gap i starts: i thirds of the column width plus the gaps before it. With A = 652
        // the first starts at 217 and the second at 435 + 34 = 469. Grey from x to x + 34
        // inclusive is 35 columns, one more than the gap measures.
        const int x = MulDiv(A, i, 3) + (i - 1) * 34;
        EXPECT_FALSE(greyIn(x - 1)) << i;
        EXPECT_TRUE(greyIn(x)) << i;
        EXPECT_TRUE(greyIn(x + 34)) << i;
        EXPECT_FALSE(greyIn(x + 35)) << i;
    }
}

TEST_F(DiagramDrawingTest, ARepeatedPageIsDimmedOnScreenAndFullColourWhenPrinted)
{
    CDiagramView& view = OpenDiagram();
    COlvoPage& page = Page();
    // One divider each way without a gap gives four equal cells, each half the printable width and
    // height; the page's content shows in the first and is repeated in the other three.
    page.SetHorzPartition(1, 0);
    page.SetVertPartition(1, 0);
    page.SetPartitioned(true);
    AddFilled(ElementKind::Rectangle, CRect(20, 20, 80, 60), RGB(255, 0, 0));
    const PagePixels px = CPageDrawing::MeasurePage(page, 100);
    const int cw = (px.nPaperWidth - px.nLeft - px.nRight) / 2;
    const int ch = (px.nPaperHeight - px.nTop - px.nBottom) / 2;

    struct Case
    {
        const char* name;
        bool bPrinting;
        DWORD dwFlags;
        // The red expected in the three repeated cells. On the screen 255 falls to 240 while the
        // zero channels stay zero; the printer and the clipboard get the full colour.
        COLORREF copy;
    } const cases[] = {
        {"screen", false, 0, RGB(240, 0, 0)},
        {"printer", true, 0, RGB(255, 0, 0)},
        {"bitmap for the clipboard", false, DrawFlag::ClipboardBitmap, RGB(255, 0, 0)},
    };
    for (const Case& c : cases)
    {
        ImageCanvas canvas(2 * cw + 2, 2 * ch + 2);
        canvas.dc.m_bPrinting = c.bPrinting;
        view.DrawPageElements(&canvas.dc, page, nullptr, 100, c.dwFlags, true, nullptr);
        EXPECT_EQ(canvas.At(50, 40), RGB(255, 0, 0)) << c.name;
        for (CPoint cell : {CPoint(cw, 0), CPoint(0, ch), CPoint(cw, ch)})
        {
            EXPECT_EQ(canvas.At(cell.x + 50, cell.y + 40), c.copy) << c.name;
            // 150 pixels into the cell lies outside the rectangle, which ends at 80 and 60, so
            // this is bare paper. It is dimmed along with the elements: white becomes 240 in each
            // channel on the screen.
            EXPECT_EQ(canvas.At(cell.x + 150, cell.y + 150),
                      c.bPrinting || c.dwFlags ? RGB(255, 255, 255) : RGB(240, 240, 240))
                << c.name;
        }
        if (!c.bPrinting && c.dwFlags == 0)
        {
            SaveShot(canvas.image, "diagram-drawing-repeat");
            // Cuts off the 2 spare pixels and shrinks the picture to a quarter of its width and
            // height. The fast transformation picks pixels instead of blending them, so the golden
            // holds only colours that were really drawn.
            const QImage small = canvas.image.copy(0, 0, 2 * cw, 2 * ch)
                                     .scaled(cw / 2, ch / 2, Qt::IgnoreAspectRatio, Qt::FastTransformation);
            EXPECT_TRUE(MatchesGoldenPicture(small, kGoldenDir / "repeat-2x2-dimmed.png", "diagram-repeat"));
        }
    }
}

// ---- grids

TEST_F(DiagramDrawingTest, AMillimetreGridSnapsEachUnitAtEveryZoom)
{
    CDiagramView& view = OpenDiagram();
    COlvoPage& page = Page();
    const COLORREF blue = RGB(0, 0, 255);
    struct Case
    {
        int nZoom;
        int nType;
        // Spacing is uneven, 16 and then 17 pixels, so a fixed step would drift. The lower zooms
        // agree with the 100 % positions scaled and rounded: 50 at 25 % is 12.5 and becomes 13, 16
        // at 10 % is 1.6 and becomes 2.
        std::vector<int> positions; // the first grid columns and rows
        // The last case asks for crosses and expects dots: at 10 % the points are only 1 or 2
        // pixels apart, which leaves no room for arms.
        int nArm;                   // crosses' arm, -1 for dots, 0 lines
        const char* golden;
    } const cases[] = {
        {100, PageModeData::GridLines, {0, 16, 33, 50, 67}, 0, "grid-lines-100.png"},
        {25, PageModeData::GridCrosses, {0, 4, 8, 13, 17}, 1, "grid-crosses-25.png"},
        {10, PageModeData::GridCrosses, {0, 2, 3, 5, 7}, -1, "grid-dots-10.png"},
    };
    for (const Case& c : cases)
    {
        page.SetGrid(1, 1, c.nType, 4, blue);
        ImageCanvas canvas(120, 90);
        CPageDrawing(m_doc.get()).RenderPage(&canvas.dc, page, CRect(0, 0, 120, 90), c.nZoom, 0);
        SaveShot(canvas.image, std::string("diagram-drawing-") + c.golden);
        EXPECT_TRUE(MatchesGoldenPicture(canvas.image, kGoldenDir / c.golden, c.golden));
        // Columns and rows share one list because the grid is square and starts at 0 both ways.
        // The third position serves as the row, 33 at 100 %, so the first line at the edge is not
        // what is tested.
        const int y = c.positions[2];
        for (int x : c.positions)
            EXPECT_EQ(canvas.At(x, y), blue) << c.nZoom << " at " << x;
        const int x = c.positions[2];
        const int gap = c.positions[3];
        if (c.nArm > 0)
        {
            EXPECT_EQ(canvas.At(x + c.nArm, y), blue) << c.nZoom;
            EXPECT_EQ(canvas.At(x, y - c.nArm), blue) << c.nZoom;
            // The arm ends here: at 25 % the cross at 8 reaches 9, and 10 is blank. The next
            // cross, at 13, begins at 12.
            EXPECT_NE(canvas.At(x + c.nArm + 1, y), blue) << c.nZoom;
        }
        else if (c.nArm < 0)
        {
            // At 10 % the dot is at 3 and the next at 5, so pixel 4 has to be blank in both
            // directions.
            EXPECT_NE(canvas.At(x + 1, y), blue) << c.nZoom;
            EXPECT_NE(canvas.At(x, y + 1), blue) << c.nZoom;
        }
        else
        {
            EXPECT_EQ(canvas.At(x + 1, y), blue) << "a row line";
            EXPECT_NE(canvas.At(x + 1, y + 1), blue);
        }
        // Diagonally just before the fourth point, for example (49, 49) at 100 %, (12, 12) at 25 %
        // and (4, 4) at 10 %. No line, arm or dot passes there in any of the cases.
        EXPECT_NE(canvas.At(gap - 1, gap - 1), blue) << c.nZoom;
    }
    // The view renders its background buffer through the same grid.
    page.SetGrid(1, 1, PageModeData::GridLines, 4, blue);
    // The grid was changed on the page directly, so the background buffer is rendered by hand
    // before a new composition is asked for.
    view.RenderPage(CDiagramDrawState::Get().pBackground.get(), nullptr);
    Recompose();
    EXPECT_EQ(ShownDrawingArea(), FreshRender());
}

// ---- page views

TEST_F(DiagramDrawingTest, APageViewWhoseTargetPageWasDeletedDrawsOnlyItsFrame)
{
    CDiagramView& view = OpenDiagram();
    COlvoPage* pTarget = m_doc->InsertPage(1, "target");
    ASSERT_NE(pTarget, nullptr);
    auto* pInside = new COlvoObject(ElementKind::Rectangle, &m_doc->GetStyleTable(), 20, 4, 8);
    pInside->SetRect(CRect(0, 0, 400, 300));
    pInside->SetStyleBackground(RGB(255, 0, 0));
    pTarget->AppendObject(pInside);
    COlvoObject* pView = AddElement(ElementKind::PageView, CRect(40, 40, 240, 180));
    // The page view refers to its target by page id, stored in the first bytes of its property
    // block, not by index or pointer. Deleting the page therefore leaves an id that no page
    // answers to, which is the case tested here.
    const LONG nId = pTarget->GetPageId();
    std::memcpy(pView->m_ObjectData.Property.Bytes, &nId, sizeof nId);

    // The canvas ends with the lambda, so the picture is returned as a deep copy that owns its
    // pixels.
    auto draw = [&]() {
        ImageCanvas canvas(300, 220);
        view.DrawElementPass(&canvas.dc, Page(), nullptr, 100, 0, true, nullptr);
        return canvas.image.copy();
    };
    const QImage withTarget = draw();
    ImageCanvas frameOnly(300, 220);
    pView->Draw(&frameOnly.dc, 100, 0, true, nullptr, nullptr);
    // Without this the test would prove nothing: a target that never showed would also leave only
    // the frame after the deletion.
    EXPECT_NE(withTarget, frameOnly.image) << "the target page shows inside";

    ASSERT_TRUE(m_doc->DeletePage(1));
    const QImage deleted = draw();
    EXPECT_EQ(deleted, frameOnly.image);
    SaveShot(deleted, "diagram-drawing-pageview-deleted");
}

// ---- the element edited in place

TEST_F(DiagramDrawingTest, WithRealSizeEditingTheEditedCardIsDrawnAtFullSizeAtItsZoomedPlace)
{
    GetProgramSettings().SystemInformation.RealSizeEdit = TRUE;
    CDiagramElementServices services;
    SetElementServices(&services);
    struct Restore
    {
        // Declared after the services and so destroyed before them: the global pointer is back to
        // null while the object still exists, also when an ASSERT leaves the test early.
        ~Restore() { SetElementServices(nullptr); }
    } restore;
    CDiagramView& view = OpenDiagram();
    m_doc->SetPercentage(50);
    ASSERT_EQ(view.GetZoom(), 50);
    COlvoObject* pRect = AddFilled(ElementKind::Rectangle, CRect(200, 200, 300, 260), RGB(0, 0, 255));
    Select(pRect);
    const CRect rc50 = pRect->GetRect(50, true, false, false, false);
    const CRect rc100 = pRect->GetRect(100, true, false, false, false);
    // The edited size has to differ clearly from the zoomed one, or the pixel checks below could
    // not tell them apart: 100 units wide is about 50 pixels at 50 % and 100 at full size.
    ASSERT_EQ(rc50.Width() * 2, rc100.Width());
    ASSERT_NE(pRect->BeginInPlaceEdit(&view, 50, true, false), nullptr);
    Recompose();
    const QImage shown = ShownDrawingArea();
    SaveShot(shown, "diagram-drawing-real-size-edit");
    const CPoint scroll = view.GetScrollPosition();
    // Filled blue to the full size from the zoomed top-left.
    const int y = rc50.top + rc100.Height() / 2 - scroll.y;
    EXPECT_EQ(PixelAt(shown, rc50.left + 3 - scroll.x, y), RGB(0, 0, 255));
    // Three pixels inside the full-size right edge, far beyond the zoomed one. Blue here means the
    // element was drawn at full size; the next check, three pixels outside, shows that it is no
    // larger.
    EXPECT_EQ(PixelAt(shown, rc50.left + rc100.Width() - 3 - scroll.x, y), RGB(0, 0, 255));
    EXPECT_NE(PixelAt(shown, rc50.left + rc100.Width() + 3 - scroll.x, y), RGB(0, 0, 255));

    pRect->EndInPlaceEdit();
    COlvoObject::ResetEditState();
    Recompose();
    const QImage after = ShownDrawingArea();
    // The same pixel that was blue during the edit now lies outside the element, which is half as
    // wide again.
    EXPECT_NE(PixelAt(after, rc50.left + rc100.Width() - 3 - scroll.x, y), RGB(0, 0, 255)) << "back to its zoomed size";
}

// ---- the overlay

TEST_F(DiagramDrawingTest, OverlayItemsArePaintedOnceAndErasedFromTheBuffer)
{
    CDiagramView& view = OpenDiagram();
    AddFilled(ElementKind::Rectangle, CRect(40, 40, 240, 160), RGB(0, 160, 0));
    Recompose();
    const QImage clean = ShownDrawingArea();
    const CPoint scroll = view.GetScrollPosition();
    auto band = [](CRect rc) {
        return [rc](CDC* pDC) {
            // Inverts what is below it, so painting it twice would make it disappear. That is how
            // the comparisons notice an item painted more than once.
            pDC->SetROP2(R2_NOT);
            pDC->SelectStockObject(NULL_BRUSH);
            pDC->Rectangle(&rc);
        };
    };
    auto xorLine = [](CPoint a, CPoint b) {
        return [a, b](CDC* pDC) {
            pDC->SetROP2(R2_XORPEN);
            CPen pen;
            pen.CreatePen(PS_SOLID, 3, RGB(255, 255, 0));
            CPen* pOld = pDC->SelectObject(&pen);
            pDC->MoveTo(a);
            pDC->LineTo(b);
            // The old pen goes back before the local one is destroyed, since GDI does not delete a
            // pen that is still selected into a device context.
            pDC->SelectObject(pOld);
        };
    };
    // Overlay rectangles are in scrolled coordinates, the same as the drawing done by the
    // callbacks, so the scroll position is added to places meant relative to the window.
    const CRect rcBand(scroll.x + 20, scroll.y + 20, scroll.x + 200, scroll.y + 140);
    view.SetOverlay(OverlayItem::Band, rcBand, band(rcBand));
    // Starts left of the band and ends right of it, so the line crosses both of its sides, and
    // still does after the band has moved by 6 pixels.
    const CPoint a(scroll.x + 10, scroll.y + 80), b(scroll.x + 260, scroll.y + 80);
    // Both ends are at the same height, so the bounds have no height although the pen is 3 pixels
    // wide. The comparisons cover showing and erasing such a line too.
    view.SetOverlay(OverlayItem::RubberLine, CRect(a, b), xorLine(a, b));
    // No Invalidate comes before this: setting an overlay item has to bring it to the window by
    // itself.
    const QImage both = ShownDrawingArea();
    EXPECT_EQ(both, FreshRender());
    EXPECT_NE(both, clean);

    // Moving the band over its old place leaves no trace of the old one and
    // the line where they cross is painted once.
    const CRect rcMoved(rcBand.left + 6, rcBand.top + 6, rcBand.right + 6, rcBand.bottom + 6);
    view.SetOverlay(OverlayItem::Band, rcMoved, band(rcMoved));
    EXPECT_EQ(ShownDrawingArea(), FreshRender());
    // A paint in between paints the overlay over its blit too.
    m_pDiagram->Invalidate(FALSE);
    EXPECT_EQ(ShownDrawingArea(), FreshRender());

    view.ClearOverlay(OverlayItem::Band);
    EXPECT_EQ(ShownDrawingArea(), FreshRender());
    view.ClearOverlay(OverlayItem::RubberLine);
    EXPECT_TRUE(view.Overlay().IsEmpty());
    // Equal to the picture from before any overlay, so the inverting and XOR drawing never got
    // into the composition buffer.
    EXPECT_EQ(ShownDrawingArea(), clean);
}

// ---- the contact sheet

TEST_F(DiagramDrawingTest, APageWithASelectionMatchesItsGolden)
{
    // A fixed size, because the golden matches only a picture of the same dimensions.
    OpenDiagram(CSize(360, 260));
    COlvoObject* pA = AddFilled(ElementKind::Rectangle, CRect(30, 30, 150, 110), RGB(255, 220, 160));
    AddFilled(ElementKind::Ellipse, CRect(180, 60, 300, 170), RGB(160, 220, 255));
    COlvoObject* pC = AddFilled(ElementKind::RoundRect, CRect(60, 140, 160, 200), RGB(200, 255, 200));
    Page().SetGrid(1, 1, PageModeData::GridDots, 4, RGB(128, 128, 128));
    // The page got its grid after the view was opened, so the background is rendered again before
    // the composition that uses it.
    m_pDiagram->RenderPage(CDiagramDrawState::Get().pBackground.get(), nullptr);
    Select(pA);
    Select(pC);
    Recompose();
    const QImage shown = ShownDrawingArea();
    // The two checks complement each other: this one finds a window that differs from a direct
    // render, while the golden finds a change that alters both in the same way.
    EXPECT_EQ(shown, FreshRender());
    SaveShot(shown, "diagram-drawing-selection");
    EXPECT_TRUE(MatchesGoldenPicture(shown, kGoldenDir / "page-with-selection.png", "diagram-selection"));
}

} // namespace

} // namespace diagram_drawing_test
