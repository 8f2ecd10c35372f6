// The cursor while no button is held: what a press would do, told by
// hovering the real view over a real document.
#include "framework/win/Keys.h"
#include "framework/win/WinDefs.h"
#include "model/render/SelectionShape.h"
#include "model/settings/ProgramSettings.h"
#include "tests/views/diagram/DiagramHarness.h"

#include <QTest>

#include <cstdlib>
#include <filesystem>
#include <numbers>

// This file's own names, apart from those of the files built with it.
namespace pointer_cursor_test
{

namespace
{

using namespace ElementKind;

constexpr double kPi = std::numbers::pi;
// These equal the Win32 ids of the system cursors (IDC_ARROW, IDC_SIZENWSE and so on), so they
// compare directly with what AxisCursor and GetViewCursor return.
constexpr int kArrow = 32512;
constexpr int kSizeNWSE = 32642;
constexpr int kSizeNESW = 32643;
constexpr int kSizeWE = 32644;
constexpr int kSizeNS = 32645;
constexpr int kSizeAll = 32646;
constexpr int kHand = 32649;

// Sector 2 is the unturned case, where handles n and n + 4 share a cursor. One sector more acts
// like one handle less: handle 3 in sector 3 shows what handle 2 shows in sector 2, kSizeNESW, and
// handle 2 in sector 0 shows what handle 4 shows there, kSizeNWSE. Handle 8 lies past the eight of
// the frame and gets the arrow.
TEST(PointerCursor, AxisCursorsTurnWithTheSector)
{
    struct Case
    {
        int nHandle, nSector, nCursor;
    };
    const Case cases[] = {
        {3, 2, kSizeWE},   {7, 2, kSizeWE},   {1, 2, kSizeNS},   {5, 2, kSizeNS},   {0, 2, kSizeNWSE},
        {4, 2, kSizeNWSE}, {2, 2, kSizeNESW}, {6, 2, kSizeNESW}, {3, 3, kSizeNESW}, {3, 0, kSizeNS},
        {3, 1, kSizeNWSE}, {1, 3, kSizeNWSE}, {0, 3, kSizeWE},   {2, 0, kSizeNWSE}, {8, 2, kArrow},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CDiagramView::AxisCursor(c.nHandle, c.nSector), c.nCursor) << c.nHandle << " " << c.nSector;
}

class PointerCursorView : public DiagramHarness
{
protected:
    void SetUp() override
    {
        DiagramHarness::SetUp();
        // Kept whole, because the hyperlink test changes settings that the whole process shares;
        // TearDown puts them back.
        m_saved = GetProgramSettings();
        OpenDiagram();
        m_pMain->SetActiveWindow();
        // No key left down by an earlier test.
        BYTE keys[256] = {};
        SetKeyboardState(keys);
        ClearModifiers();
        PumpPending();
    }
    // The keyboard state is cleared here too, so a test that stops early with Scroll Lock or Ctrl
    // set does not pass it on to the next.
    void TearDown() override
    {
        BYTE keys[256] = {};
        SetKeyboardState(keys);
        GetProgramSettings() = m_saved;
        DiagramHarness::TearDown();
    }

    // Picks a tool as a menu or toolbar would, with the command id in the low word. SendMessage
    // returns only after the view has handled it; pumping then delivers whatever it posted.
    void UseTool(UINT nTool)
    {
        m_pDiagram->SendMessage(WM_COMMAND, MAKEWPARAM(nTool, 0), 0);
        PumpPending();
    }
    // Page pixels less the scroll position give the view's client pixels, which Press, Release and
    // Hover take.
    CPoint Client(CPoint ptPage) { return ptPage - m_pDiagram->GetScrollPosition(); }
    CRect PageRect(COlvoObject* p) { return p->GetRect(m_pDiagram->GetZoom(), true, false, true, true); }
    // A click that selects the element at its centre.
    void Select(COlvoObject* p, CPoint ptPage)
    {
        Press(Client(ptPage));
        Release(Client(ptPage));
        PumpPending();
        // A failed assertion leaves only this helper; the calling test goes on.
        ASSERT_TRUE(p->IsSelected());
    }
    // Clicked where the page's hit test finds it: a turned shape is hit
    // where its outline lies.
    void Select(COlvoObject* p)
    {
        const CRect rc = PageRect(p);
        // Tries every second pixel, row by row from the top left, and clicks the first one where
        // the page's own hit test returns this very element. A point covered by another element is
        // thereby passed over.
        for (int y = rc.top; y < rc.bottom; y += 2)
            for (int x = rc.left; x < rc.right; x += 2)
                if (m_doc->HitTest(CPoint(x, y), FALSE, 0, TRUE, FALSE, FALSE, nullptr) == p)
                    return Select(p, CPoint(x, y));
        ADD_FAILURE() << "nowhere to click";
    }
    // Page pixels of a point in document units.
    CPoint PageOf(int x, int y) { return CPoint(x * m_pDiagram->GetZoom() / 100, y * m_pDiagram->GetZoom() / 100); }
    // The middle of handle n of a selected element, page pixels.
    CPoint HandleAt(COlvoObject* p, int n)
    {
        SelectionShape shape;
        p->GetSelectionShape(m_pDiagram->GetZoom(), 8, shape, false);
        // This records a failure but does not stop, so GetHandle is still called with the index.
        EXPECT_LT(n, shape.GetHandleCount());
        POINT q[4];
        shape.GetHandle(n, q);
        // The mean of the four corners is the middle even when the handle's square is turned;
        // integer division drops less than a pixel.
        return CPoint((q[0].x + q[1].x + q[2].x + q[3].x) / 4, (q[0].y + q[1].y + q[2].y + q[3].y) / 4);
    }
    // Besides returning the cursor, the hover refreshes CDiagramView::Pointer(), so tests read
    // that state right after calling this.
    int HoverCursor(CPoint ptPage)
    {
        Hover(Client(ptPage));
        PumpPending();
        return m_pDiagram->GetViewCursor();
    }
    // In a Win32 key table the low bit means toggled on and the high bit held down, so 1 is a lock
    // that is on with its key up. The table is replaced whole, which also lifts other keys.
    void SetScrollLock(bool bOn)
    {
        BYTE keys[256] = {};
        keys[VK_SCROLL] = bOn ? 1 : 0;
        SetKeyboardState(keys);
    }

    ProgramSettings m_saved;
};

TEST_F(PointerCursorView, ASidesHandleTurnsWithTheElement)
{
    struct Case
    {
        double dAngle; // the element's angle
        int nCursor;
    };
    // In steps of a quarter of pi the angles are 2, 3, 4 and 5. Taken modulo 4 these are the
    // sectors 2, 3, 0 and 1, for which AxisCursor gives handle 3 the same four cursors.
    const Case cases[] = {{kPi / 2, kSizeWE}, {3 * kPi / 4, kSizeNESW}, {kPi, kSizeNS}, {5 * kPi / 4, kSizeNWSE}};
    int x = 60;
    for (const Case& c : cases)
    {
        COlvoObject* pRect = AddElement(Rectangle, CRect(x, 200, x + 100, 260));
        // Leaves 70 units between rectangles 100 wide, so a turned one does not reach its
        // neighbour's handles.
        x += 170;
        pRect->SetAngle(c.dAngle);
        ASSERT_NEAR(pRect->GetAngle(), c.dAngle, 1e-6);
        Select(pRect);
        EXPECT_EQ(HoverCursor(HandleAt(pRect, 3)), c.nCursor) << c.dAngle;
    }
}

// The angle of 3π/4 would give handle 3 kSizeNESW, as it does for a lone element. While the click
// has picked the group, the cursors are those of an upright frame.
TEST_F(PointerCursorView, AGroupMemberNotPickedAloneShowsUnturnedCursors)
{
    COlvoObject* pRect = AddElement(Rectangle, CRect(200, 150, 320, 230));
    COlvoObject* pOther = AddElement(Rectangle, CRect(200, 250, 320, 290));
    pRect->SetAngle(3 * kPi / 4);
    pRect->SetCombineNext(pOther);
    Select(pRect);
    EXPECT_EQ(m_pDiagram->GetCurrentObject(), pRect);
    EXPECT_EQ(HoverCursor(HandleAt(pRect, 3)), kSizeWE);
    EXPECT_EQ(HoverCursor(HandleAt(pRect, 0)), kSizeNWSE);

    // The same rectangle picked alone turns them.
    pRect->SetSingleSelect(1);
    EXPECT_EQ(HoverCursor(HandleAt(pRect, 3)), kSizeNESW);
}

TEST_F(PointerCursorView, APolylinesPointHandlesMoveThePointAndAreRemembered)
{
    auto* pLine = new COlvoObject(Polyline, &m_doc->GetStyleTable(), 20, 4, 8);
    // The handle count below relies on the three points added here being the only ones.
    pLine->ClearPoints();
    for (const CPoint pt : {CPoint(200, 200), CPoint(300, 150), CPoint(400, 220)})
        pLine->AddPoint(pt.x, pt.y, -1);
    pLine->RecalcRectFromPoints();
    // The document takes the element over, so the test does not delete it.
    m_doc->AddObject(pLine);
    pLine->SetPointEditMode(true);
    Select(pLine);
    SelectionShape shape;
    pLine->GetSelectionShape(m_pDiagram->GetZoom(), 8, shape, false);
    // Eight handles of the frame come first, then one for each of the three points, which makes
    // point 0 handle 8.
    ASSERT_EQ(shape.GetHandleCount(), 11);
    // Point 0 lies clear of the frame's squares.
    const CPoint ptPoint = HandleAt(pLine, 8);
    // Allows two pixels in all for the rounding in PageOf and in HandleAt.
    EXPECT_LE(std::abs(ptPoint.x - PageOf(200, 200).x) + std::abs(ptPoint.y - PageOf(200, 200).y), 2);
    EXPECT_EQ(HoverCursor(ptPoint), 855);
    EXPECT_EQ(CDiagramView::Pointer().nHandle, 8);
}

TEST_F(PointerCursorView, ATablesBordersShowTheirCursorsUnlessCtrlIsHeld)
{
    COlvoObject* pTable = AddElement(Table, CRect(100, 100, 400, 250));
    pTable->SetTableSize(3, 3, true);
    // The cells must be laid out before their rectangles are read below.
    pTable->UpdateLayout(false);
    Select(pTable, PageOf(150, 120));
    COlvoObject* pCell = pTable->GetCell(1, 0);
    ASSERT_NE(pCell, nullptr);
    const CRect rcCell = pCell->GetRect(m_pDiagram->GetZoom(), true, false, false, true);
    // The left edge of the cell in column 1, row 0 is the border between the first two columns.
    // Halfway down the cell the point is clear of the row borders, hence column 1 and row -1.
    const CPoint onColumnBorder(rcCell.left, rcCell.top + rcCell.Height() / 2);
    EXPECT_EQ(HoverCursor(onColumnBorder), 357);
    EXPECT_EQ(CDiagramView::Pointer().nBorderCol, 1);
    EXPECT_EQ(CDiagramView::Pointer().nBorderRow, -1);

    COlvoObject* pLower = pTable->GetCell(0, 1);
    const CRect rcLower = pLower->GetRect(m_pDiagram->GetZoom(), true, false, false, true);
    // The top edge of the cell in row 1 is a row border; 10 pixels in from the left keeps the
    // point off the column border.
    EXPECT_EQ(HoverCursor(CPoint(rcLower.left + 10, rcLower.top)), 475);

    QTest::keyPress(ViewWidget(), Qt::Key_Control, Qt::ControlModifier);
    EXPECT_EQ(HoverCursor(onColumnBorder), kArrow);
    QTest::keyRelease(ViewWidget(), Qt::Key_Control, Qt::NoModifier);
}

TEST_F(PointerCursorView, AHyperlinkPreparesItsTipAndShowsTheHand)
{
    struct Case
    {
        const char* what;
        BOOL bDisableOneClick;
        BOOL bHyperLink;
        bool bTip;
        bool bHand;
    };
    // The hand needs one-click following to be enabled. The tip also appears without it when
    // HyperLink is set, so the second case has a tip but no hand.
    const Case cases[] = {
        {"one click follows the link", FALSE, TRUE, true, true},
        {"the link command only, links first", TRUE, TRUE, true, false},
        {"the link command only, double click first", TRUE, FALSE, false, false},
    };
    for (const Case& c : cases)
    {
        GetProgramSettings().SystemConfig.DisableOneClickHyperLink = c.bDisableOneClick;
        GetProgramSettings().SystemInformation.HyperLink = c.bHyperLink;
        COlvoObject* pLinked = AddElement(Rectangle, CRect(150, 150, 250, 230));
        pLinked->SetHyperLink("https://example.org/");
        // A link is live on an element locked against selection and edits.
        pLinked->SetProtected(true);
        pLinked->SetContentProtected(true);
        CDiagramDrawState::Get().bRecompose = true;
        m_pDiagram->Invalidate(FALSE);
        const CPoint ptPage = PageRect(pLinked).CenterPoint();
        // Starts outside the element, so that the next hover enters it and nBefore holds the
        // cursor of empty space. Where no hand is due, entering must leave that cursor as it was.
        HoverCursor(PageRect(pLinked).BottomRight() + CPoint(40, 40));
        const int nBefore = m_pDiagram->GetViewCursor();

        EXPECT_EQ(HoverCursor(ptPage) == kHand, c.bHand) << c.what;
        if (!c.bHand)
        {
            EXPECT_EQ(m_pDiagram->GetViewCursor(), nBefore) << c.what;
        }
        EXPECT_EQ(CDiagramView::Pointer().pHyperlink == pLinked, c.bTip) << c.what;
        CWnd* pTip = m_pDiagram->GetHyperlinkTip();
        ASSERT_NE(pTip, nullptr);
        if (c.bTip)
        {
            CString text;
            pTip->GetWindowText(text);
            EXPECT_STREQ(text, "https://example.org/") << c.what;
            CRect rc;
            pTip->GetWindowRect(&rc);
            m_pDiagram->ScreenToClient(&rc);
            // The hover only prepares the tip: its text is set and it is placed 20 pixels below
            // the pointer, but its size stays empty until the timer fires.
            EXPECT_EQ(rc.TopLeft(), Client(ptPage) + CPoint(0, 20)) << c.what;
            EXPECT_TRUE(rc.IsRectEmpty()) << c.what;
            // The view's timer shows it at the size of its text.
            m_pDiagram->SendMessage(WM_TIMER, kHyperlinkTipTimer, 0);
            pTip->GetWindowRect(&rc);
            EXPECT_GT(rc.Width(), 6) << c.what;
            EXPECT_GT(rc.Height(), 6) << c.what;
            // For a person to look at; a later case with a tip overwrites it.
            Shown().save(
                QString::fromStdString((std::filesystem::path(TIVANE_BINARY_DIR) / "hyperlink-tip.png").string()));
        }
        // Leaving the element takes the tip away.
        HoverCursor(PageRect(pLinked).BottomRight() + CPoint(40, 40));
        EXPECT_EQ(CDiagramView::Pointer().pHyperlink, nullptr) << c.what;
        EXPECT_FALSE(pTip->IsWindowVisible()) << c.what;
        // The next case puts its element on the same rectangle, so this one is hidden to leave a
        // single link there.
        pLinked->SetStatusBits(ObjectData::StatusHidden, true);
    }
}

TEST_F(PointerCursorView, ScrollLockShowsTheOpenHandOverEmptySpace)
{
    COlvoObject* pRect = AddElement(Rectangle, CRect(150, 150, 250, 230));
    SetScrollLock(true);
    EXPECT_EQ(HoverCursor(PageRect(pRect).BottomRight() + CPoint(50, 50)), 585);
    // The lock changes the cursor over empty space only; over an element the usual one stays.
    EXPECT_NE(HoverCursor(PageRect(pRect).CenterPoint()), 585);
    SetScrollLock(false);
    EXPECT_EQ(HoverCursor(PageRect(pRect).BottomRight() + CPoint(50, 50)), 265);
}

TEST_F(PointerCursorView, ASelectedElementShowsMoveOverItsBodyAndNothingOverLinkedEnds)
{
    COlvoObject* pRect = AddElement(Rectangle, CRect(150, 150, 250, 230));
    Select(pRect);
    EXPECT_EQ(HoverCursor(PageRect(pRect).CenterPoint()), kSizeAll);
    EXPECT_EQ(HoverCursor(PageRect(pRect).BottomRight() + CPoint(60, 60)), 265);

    m_pDiagram->DeselectAll(false, true);
    COlvoObject* pOther = AddElement(Rectangle, CRect(450, 150, 550, 230));
    auto* pLine = new COlvoObject(ConnectLine, &m_doc->GetStyleTable(), 20, 4, 8);
    // The line runs from the middle of one rectangle's right edge to the middle of the other's
    // left edge, at y = 190.
    pLine->SetRect(CRect(250, 190, 450, 190));
    m_doc->AddObject(pLine);
    pLine->SetLinkFrom(pRect, 6);
    pLine->SetLinkTo(pOther, 5);
    Select(pLine, PageOf(350, 190));
    // With both ends linked, the selected line shows the cursor of empty space at its middle, not
    // kSizeAll as the rectangle did.
    EXPECT_EQ(HoverCursor(PageOf(350, 190)), 265);
}

TEST_F(PointerCursorView, TheTextAndFactorLineToolsShowWhatTheyWouldDo)
{
    auto* pFactor = new COlvoObject(FactorLine, &m_doc->GetStyleTable(), 20, 4, 8);
    pFactor->SetRect(CRect(100, 300, 400, 300));
    m_doc->AddObject(pFactor);
    UseTool(ID_TOOL_TEXT_EDIT);
    EXPECT_EQ(HoverCursor(PageOf(250, 200)), 242);

    UseTool(32793);
    // The middle of the factor line, which becomes the link target. The second point lies 100
    // units above it, and hovering there must clear the target again.
    EXPECT_EQ(HoverCursor(PageOf(250, 300)), 615);
    EXPECT_EQ(CDiagramView::Pointer().pLinkTarget, pFactor);
    EXPECT_EQ(HoverCursor(PageOf(250, 200)), 226);
    EXPECT_EQ(CDiagramView::Pointer().pLinkTarget, nullptr);
}

} // namespace

} // namespace pointer_cursor_test
