// Drags of the selection tool on a real diagram view over a real document:
// the Ctrl and Shift constraints of handle drags, the bounds a drag carries,
// the drops with their undo steps, the auto-scroll repeat and Esc.
#include "document/UndoStore.h"
#include "foundation/files/TempFiles.h"
#include "framework/core/MessageBoxCore.h"
#include "framework/win/WinDefs.h"
#include "model/settings/ProgramSettings.h"
#include "tests/support/GeometryText.h"
#include "tests/support/GoldenPicture.h"
#include "tests/support/Japanese.h"
#include "tests/support/KeyInput.h"
#include "tests/views/diagram/DiagramHarness.h"

#include <filesystem>
#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace selection_drag_test
{

namespace
{

const std::filesystem::path kGoldenDir = std::filesystem::path(TIVANE_FIXTURES) / "diagram-golden";

class SelectionDrag : public DiagramHarness
{
protected:
    void SetUp() override
    {
        DiagramHarness::SetUp();
        // The settings are one process-wide object, so they go back to their defaults here.
        // Otherwise the ScrollInterval that one test writes would still be in force in the next.
        GetProgramSettings() = ProgramSettings();
        // The process keeps the private temporary folder it made first,
        // inside an earlier test's scratch folder, now gone: undo snapshots
        // need it back.
        std::error_code ec;
        // An existing folder is no error for create_directories, and other errors land in ec
        // instead of being thrown, so the call suits the first test as well as later ones.
        std::filesystem::create_directories(GetTempFolder().GetString(), ec);
    }

    // Selects the elements as a press would; the last one is current.
    void Select(std::initializer_list<COlvoObject*> elements)
    {
        m_doc->DeselectAll();
        for (COlvoObject* p : elements)
            p->SetSelect(true);
        // SetSelect works on the single elements. This call brings the view's own selection and
        // current element into line with them before a test starts a drag.
        m_pDiagram->SyncSelection();
    }
    // The view at 100 %, where client pixels are document units.
    CDiagramView& OpenAt100()
    {
        CDiagramView& view = OpenDiagram();
        // Tests that use this helper give mouse offsets and expected rectangles in the same
        // numbers, which works only while one pixel is one unit.
        m_doc->SetPercentage(100);
        return view;
    }
    // A point of the second page tab in the view's client pixels; x is -1
    // when there is no such tab.
    CPoint SecondTabPoint()
    {
        CPageTabControl& tabs = m_pDiagram->GetPageTabs();
        CRect rcTabs;
        tabs.GetClientRect(&rcTabs);
        // Probes along the middle of the tab strip, two pixels at a time, until HitTest answers 1.
        // Tabs count from 0, so that is the second one.
        for (int x = 0; x < rcTabs.right; x += 2)
        {
            if (tabs.HitTest(CPoint(x, rcTabs.Height() / 2)) == 1)
            {
                // Two pixels past the first hit keeps the point off the tab's left edge. It then
                // goes through screen coordinates, because the tab control and the view have
                // different client origins.
                CPoint tab(x + 2, rcTabs.Height() / 2);
                tabs.ClientToScreen(&tab);
                m_pDiagram->ScreenToClient(&tab);
                return tab;
            }
        }
        // The callers assert x >= 0, so a missing tab stops the test before it drags to a point
        // that means nothing.
        return CPoint(-1, -1);
    }
    // Reads an element's rectangle at 100, so results compare directly with the document
    // coordinates handed to AddElement.
    static CRect RectOf(COlvoObject* p) { return p->GetRect(100, true, false, false, true); }
};

// ---------------------------------------------------------------------------
// constraints of a handle drag

TEST_F(SelectionDrag, CtrlAndShiftConstrainCornerDragsAndEdgesOnlyLoseSnapping)
{
    CDiagramView& view = OpenDiagram();
    struct Case
    {
        const char* what;
        CRect bounds;
        // Handles are numbered round the rectangle from the top-left corner: 0, 2 and 4 are the
        // top-left, top-right and bottom-right corners, while 3 and 5 lie on edges.
        int handle;
        CPoint offset;
        UINT keys;
        // Worked for 100 x 50 and handle 4 moved by {200, 10}, which asks for 300 x 60. Shift
        // takes the smaller of the factors 3 and 1.2, giving 120 x 60 and the offset {20, 10}.
        // Ctrl takes the longer side for both, giving 300 x 300 and {200, 250}. With {-300, 10}
        // the width is -200 and the height 60, so the height grows to 200 and dy becomes 150. A
        // side of length 0 has no ratio to keep, so Shift leaves such offsets alone.
        CPoint expected;
        // The snapping step after the call. It goes in as 8 and comes back as 1 whenever Ctrl or
        // Shift is held, even on edge handles and flat shapes whose offset is not changed.
        int step;
    } cases[] = {
        {"no keys", {0, 0, 100, 50}, 4, {200, 10}, 0, {200, 10}, 8},
        {"shift keeps the ratio: 120 x 60", {0, 0, 100, 50}, 4, {200, 10}, MK_SHIFT, {20, 10}, 1},
        {"ctrl makes it square: 300 x 300", {0, 0, 100, 50}, 4, {200, 10}, MK_CONTROL, {200, 250}, 1},
        {"ctrl wins over shift", {0, 0, 100, 50}, 4, {200, 10}, MK_CONTROL | MK_SHIFT, {200, 250}, 1},
        {"shift at the top-left corner", {0, 0, 100, 50}, 0, {-200, -10}, MK_SHIFT, {-20, -10}, 1},
        {"ctrl, taller than wide, right handle", {0, 0, 100, 50}, 2, {0, -150}, MK_CONTROL, {100, -150}, 1},
        {"ctrl, flipped past the left side", {0, 0, 100, 50}, 4, {-300, 10}, MK_CONTROL, {-300, 150}, 1},
        {"shift on an edge handle", {0, 0, 100, 50}, 3, {30, 7}, MK_SHIFT, {30, 7}, 1},
        {"ctrl on an edge handle", {0, 0, 100, 50}, 5, {3, 40}, MK_CONTROL, {3, 40}, 1},
        {"shift on a level line", {0, 0, 100, 0}, 4, {50, 20}, MK_SHIFT, {50, 20}, 1},
        {"shift on a flat 64 x 0 symbol", {10, 10, 74, 10}, 2, {-20, -30}, MK_SHIFT, {-20, -30}, 1},
        {"shift on a point", {10, 10, 10, 10}, 4, {5, 6}, MK_SHIFT, {5, 6}, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // ConstrainHandleDrag takes the starting bounds and the handle from the shared pointer
        // state, not from its arguments, so both are set before each call. dx, dy and step are
        // passed in and changed in place.
        CDiagramView::Pointer().rcSelBounds = c.bounds;
        CDiagramView::Pointer().nHandle = c.handle;
        int dx = c.offset.x;
        int dy = c.offset.y;
        int step = 8;
        view.ConstrainHandleDrag(dx, dy, step, c.keys);
        EXPECT_EQ(CPoint(dx, dy), c.expected);
        EXPECT_EQ(step, c.step);
    }
}

// ---------------------------------------------------------------------------
// bounds

TEST_F(SelectionDrag, OwnedBoundsTakeInWhatFactorLinesOwnThroughOwnedLines)
{
    CDiagramView& view = OpenDiagram();
    // Ownership here is a chain: the line owns the label and the branch, and the branch owns pFar.
    // pFar is therefore reached only by following an owned line further.
    COlvoObject* pLine = AddElement(25, CRect(100, 100, 200, 100));
    COlvoObject* pLabel = AddElement(15, CRect(90, 60, 130, 80));
    COlvoObject* pBranch = AddElement(25, CRect(150, 100, 150, 300));
    COlvoObject* pFar = AddElement(15, CRect(140, 310, 400, 340));
    COlvoObject* pHidden = AddElement(15, CRect(600, 600, 700, 700));
    COlvoObject* pOther = AddElement(15, CRect(0, 0, 20, 20));
    pLabel->SetOwner(pLine);
    pBranch->SetOwner(pLine);
    pFar->SetOwner(pBranch);
    pHidden->SetOwner(pLine);
    // The hidden element lies far out at 600 to 700, so if it were counted the bounds would grow
    // visibly and the comparison would fail.
    pHidden->m_ObjectData.Status |= 1; // hidden
    (void)pOther;
    Select({pLine});

    CRect bounds = RectOf(pLine);
    // The rectangle goes in as the line's own bounds and is widened in place.
    view.GetOwnedBounds(bounds);
    CRect expected = RectOf(pLine);
    // The hidden element and the one without an owner are left out of the expected union on
    // purpose.
    for (COlvoObject* p : {pLabel, pBranch, pFar})
    {
        // The fourth argument is true here but false in RectOf, so the owned elements are measured
        // differently from the line itself. The expectation has to use the same call or the two
        // unions need not match.
        const CRect r = p->GetRect(100, true, false, true, true);
        expected.UnionRect(&expected, &r);
    }
    EXPECT_EQ(bounds, expected);
}

// ---------------------------------------------------------------------------
// drops

TEST_F(SelectionDrag, DropsRecordTheirStepAndChangeOnlyTheSelection)
{
    struct Case
    {
        const char* what;
        int handle;
        CPoint drop;
        UINT keys;
        bool viaMove; // OnRightDragMove, else MoveDraggedObjects
        // The box starts at {100, 100, 200, 150}. With Shift, {40, 20} keeps only the 40 across,
        // and the tie {30, 30} keeps only the 30 down. The resize adds {50, 10} to the
        // bottom-right corner. With Shift, {200, 10} shrinks to {20, 10}, so that corner ends at
        // 220, 160.
        CRect expected;
        const char* step;
    } cases[] = {
        {"move by the drop", -1, {40, 20}, 0, true, {140, 120, 240, 170}, "移動"},
        {"shift move keeps the longer axis", -1, {40, 20}, MK_SHIFT, true, {140, 100, 240, 150}, "移動"},
        {"shift move on a tie moves vertically", -1, {30, 30}, MK_SHIFT, true, {100, 130, 200, 180}, "移動"},
        {"resize by the bottom-right handle", 4, {50, 10}, 0, false, {100, 100, 250, 160}, "変形"},
        {"shift resize keeps the ratio", 4, {200, 10}, MK_SHIFT, false, {100, 100, 220, 160}, "変形"},
    };
    CDiagramView& view = OpenAt100();
    COlvoObject* pOther = AddElement(10, CRect(300, 300, 340, 330));
    // All cases run on one document, so the steps pile up and each case must add exactly one.
    // UndoNames gives the newest first: in the fourth case three moves lie below, yet the front
    // entry is the resize.
    size_t nSteps = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        COlvoObject* pBox = AddElement(10, CRect(100, 100, 200, 150));
        Select({pBox});
        PointerState& ps = CDiagramView::Pointer();
        // The pointer state is static and still holds what the previous case left, so it is
        // cleared before the fields of this drag are filled in.
        ps = PointerState{};
        ps.nHandle = c.handle;
        ps.nDragPage = m_doc->GetCurrentPageIndex();
        // The box owns nothing, so the selected and the owned bounds are the same rectangle.
        ps.rcSelBounds = ps.rcOwnedBounds = RectOf(pBox);
        ps.ptLastDrop = c.drop;
        ps.nLastDropKeys = c.keys;
        // No press has run to work this out, so the flag is set by hand.
        ps.bDragHasMovable = true;
        m_doc->SetModified(FALSE);
        if (c.viaMove)
            view.OnRightDragMove();
        else
            view.MoveDraggedObjects();
        EXPECT_EQ(RectOf(pBox), c.expected);
        EXPECT_EQ(RectOf(pOther), CRect(300, 300, 340, 330));
        const std::vector<std::string> names = UndoNames();
        EXPECT_EQ(names.size(), ++nSteps);
        // The check above does not stop the test when it fails, so an empty list is caught here
        // before front() is called on it.
        EXPECT_EQ(names.empty() ? "" : names.front(), c.step);
        EXPECT_TRUE(m_doc->IsModified());
        pBox->SetSelect(false);
        pBox->OffsetBy(0, 1000); // out of the way of the next case
    }
}

TEST_F(SelectionDrag, DropOnACardTargetMakesTheSelectionItsChildren)
{
    CDiagramView& view = OpenAt100();
    COlvoObject* pTarget = AddElement(2, CRect(300, 100, 400, 160));
    COlvoObject* pCard = AddElement(2, CRect(100, 100, 200, 160));
    Select({pCard});
    PointerState& ps = CDiagramView::Pointer();
    ps.nDragPage = m_doc->GetCurrentPageIndex();
    ps.rcSelBounds = ps.rcOwnedBounds = RectOf(pCard);
    // The target is set by hand, as a move over the card would have done;
    // AMoveOverACardDropsIntoIt checks that the mouse finds it.
    ps.pCardTarget = pTarget;
    ps.ptLastDrop = CPoint(220, 10);
    view.OnRightDragMove();
    EXPECT_EQ(pCard->GetParent(), pTarget);
    // The parent is kept both as a pointer and as an ID, and the two have to agree after the drop.
    EXPECT_EQ(pCard->m_ObjectData.ParentID, pTarget->GetID());
    // The drop clears the target, so the next drag does not begin with an old one.
    EXPECT_EQ(CDiagramView::Pointer().pCardTarget, nullptr);
    EXPECT_EQ(UndoNames(), std::vector<std::string>{"移動"});
}

TEST_F(SelectionDrag, CopyToAnotherPageRenumbersTheCopiesAndKeepsTheirTree)
{
    CDiagramView& view = OpenDiagram();
    m_doc->InsertPage(1, "second");
    COlvoObject* pParent = AddElement(2, CRect(100, 100, 200, 160));
    COlvoObject* pChild = m_doc->AddChildCard(pParent);
    COlvoObject* pLoose = AddElement(2, CRect(400, 100, 500, 160));
    COlvoObject* pLine = AddElement(24, CRect(200, 130, 400, 130));
    pLine->SetLinkFrom(pChild, 0);
    pLine->SetLinkTo(pLoose, 0);
    // The child is not selected and should come along with its parent. The loose card at the other
    // end of the line is not selected either and should stay out.
    Select({pParent, pLine});

    // The map leads from the ID of each source element to its copy on the other page.
    const std::map<DWORD, COlvoObject*> copies = view.CopyObjectsToPage(0, 1, true);
    ASSERT_EQ(copies.size(), 3u);
    COlvoObject* pParentCopy = copies.at(pParent->GetID());
    COlvoObject* pChildCopy = copies.at(pChild->GetID());
    COlvoObject* pLineCopy = copies.at(pLine->GetID());
    EXPECT_EQ(m_doc->GetPage(1)->GetObjectCount(), 3);
    for (COlvoObject* p : {pParentCopy, pChildCopy, pLineCopy})
    {
        EXPECT_NE(p->GetID(), 0u);
        // The new IDs must not occur on the source page either, so an ID cannot mean both a source
        // and its copy.
        EXPECT_EQ(m_doc->GetPage(0)->FindObjectById(p->GetID()), nullptr);
    }
    EXPECT_EQ(pChildCopy->GetParent(), pParentCopy);
    EXPECT_EQ(pChildCopy->m_ObjectData.ParentID, pParentCopy->GetID());
    EXPECT_EQ(pParentCopy->m_ObjectData.ChildID, pChildCopy->GetID());
    // The line keeps the end that was copied and lets go of the other.
    EXPECT_EQ(pLineCopy->GetLinkFromObject(), pChildCopy);
    // Like the parent, a link is held as an object and as an ID, and both must point to the copy.
    // A leftover source ID would name an element on another page.
    EXPECT_EQ(pLineCopy->GetLinkFromID(), pChildCopy->GetID());
    EXPECT_EQ(pLineCopy->GetLinkToObject(), nullptr);
    EXPECT_EQ(pLineCopy->GetLinkToID(), 0u);
    // The sources stay where they were, no longer selected.
    EXPECT_EQ(pLine->GetLinkToObject(), pLoose);
    EXPECT_FALSE(pParent->IsSelected());
    EXPECT_EQ(m_doc->GetPage(0)->GetObjectCount(), 4);
}

// ---------------------------------------------------------------------------
// the auto-scroll repeat

TEST_F(SelectionDrag, ScrollRepeatWaitsUnitsTimesTheIntervalWithinItsLimits)
{
    CDiagramView& view = OpenDiagram();
    struct Case
    {
        // The expected delay is the units times the interval held between 1 and 100: 20 x 5 is 100
        // ms, 10 x 0 counts as 10 x 1, and 20 x 500 counts as 20 x 100.
        int units;
        int interval;
        int ms;
    } cases[] = {
        {50 - 30, 5, 100}, // 30 pixels outside
        {10, 5, 50},       // the floor of 10 units
        {10, 0, 10},       // an interval below 1 ms counts as 1
        {20, 500, 2000},   // and above 100 ms as 100
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.units * 1000 + c.interval);
        GetProgramSettings().SystemConfig.ScrollInterval = c.interval;
        view.PostMouseMoveAfterDelay(c.units);
        EXPECT_EQ(view.GetScrollRepeatDelay(), c.ms);
    }
    // A delay of 0 stands for no repeat pending, which is how AReleaseEndsThePendingScrollRepeat
    // reads it too.
    view.CancelDrag();
    EXPECT_EQ(view.GetScrollRepeatDelay(), 0);
}

// ---------------------------------------------------------------------------
// drags through the mouse

TEST_F(SelectionDrag, AMoveRecordsItsStepAndMarksTheDocumentModified)
{
    OpenAt100();
    COlvoObject* pCard = AddElement(2, CRect(100, 100, 200, 160));
    COlvoObject* pOther = AddElement(10, CRect(400, 300, 450, 350));
    const CRect before = RectOf(pCard);
    m_doc->SetModified(FALSE);
    // The press lands inside the card with nothing selected beforehand, so one gesture both picks
    // the card and moves it, here by {60, 40}.
    Drag(ClientOf(CPoint(150, 130)), ClientOf(CPoint(210, 170)));
    CRect moved = before;
    moved.OffsetRect(60, 40);
    EXPECT_EQ(RectOf(pCard), moved);
    EXPECT_EQ(RectOf(pOther), CRect(400, 300, 450, 350));
    EXPECT_EQ(UndoNames(), std::vector<std::string>{"移動"});
    EXPECT_TRUE(m_doc->IsModified());
    EXPECT_NE(CWnd::GetCapture(), m_pDiagram);
    // What the drag left on the screen must equal a full new rendering, so no trace of the dragged
    // picture may remain.
    EXPECT_EQ(ShownDrawingArea(), FreshRender());
}

TEST_F(SelectionDrag, ShiftMovesAlongTheLongerAxisAndVerticallyOnATie)
{
    struct Case
    {
        CPoint to;
        CPoint moved;
    } cases[] = {{{190, 150}, {0, 30}}, {{200, 140}, {40, 0}}, {{170, 170}, {0, 50}}};
    OpenAt100();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.to);
        COlvoObject* pBox = AddElement(10, CRect(100, 100, 200, 140));
        const CRect before = RectOf(pBox);
        ClickWith(ClientOf(CPoint(150, 120)), Qt::NoModifier);
        // The offsets count from (160, 120). The point {190, 150} is thus {30, 30}, a tie, and
        // becomes {0, 30}; {200, 140} is {40, 20} and becomes {40, 0}.
        DragWith(ClientOf(CPoint(160, 120)), ClientOf(c.to), Qt::ShiftModifier);
        CRect expected = before;
        expected.OffsetRect(c.moved);
        EXPECT_EQ(RectOf(pBox), expected);
        pBox->OffsetBy(0, 2000); // out of the way of the next case
        m_pDiagram->DeselectAll(true, true);
    }
}

TEST_F(SelectionDrag, CtrlCopiesExceptAThemeFrameWhichMoves)
{
    struct Case
    {
        int kind;
        int count;
        const char* step;
    } cases[] = {{2, 2, "コピー"}, {1, 1, "移動"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.kind);
        OpenAt100();
        // Each round gets a new empty page at index 1, so the object count checked below holds
        // this round's elements alone.
        m_doc->InsertPage(1, "scratch");
        m_doc->SelectPage(1);
        // The page was changed on the document directly, so the view is told to catch up before
        // the mouse is used.
        m_pDiagram->SyncSelection();
        COlvoObject* pElement = AddElement(c.kind, CRect(100, 100, 300, 200));
        const CRect before = RectOf(pElement);
        const CPoint from = before.CenterPoint();
        DragWith(ClientOf(from), ClientOf(from + CPoint(60, 40)), Qt::ControlModifier);
        EXPECT_EQ(m_doc->GetCurrentPage()->GetObjectCount(), c.count);
        const std::vector<std::string> names = UndoNames();
        EXPECT_EQ(names.empty() ? "" : names.front(), c.step);
        CRect moved = before;
        moved.OffsetRect(60, 40);
        // The last object is the copy when there are two, and the theme frame itself when there is
        // one. Either way it must sit at the drop.
        EXPECT_EQ(RectOf(m_doc->GetCurrentPage()->GetLastObject()), moved);
        if (c.count == 2)
        {
            EXPECT_EQ(RectOf(pElement), before);
        }
    }
}

TEST_F(SelectionDrag, ABandSelectsWhatItCovers)
{
    OpenAt100();
    COlvoObject* pInside = AddElement(10, CRect(50, 50, 100, 100));
    // This box starts inside the band but runs on to 300, past the band's edge at 200. Touching is
    // not enough to be selected.
    COlvoObject* pAcross = AddElement(10, CRect(120, 120, 300, 160));
    COlvoObject* pOutside = AddElement(10, CRect(400, 300, 450, 350));
    Drag(ClientOf(CPoint(20, 20)), ClientOf(CPoint(200, 200)));
    EXPECT_TRUE(pInside->IsSelected());
    EXPECT_FALSE(pAcross->IsSelected());
    EXPECT_FALSE(pOutside->IsSelected());
    EXPECT_EQ(m_pDiagram->GetSelectedCount(), 1);
    EXPECT_EQ(m_pDiagram->GetCurrentObject(), pInside);
    EXPECT_FALSE(CDiagramView::Pointer().bRubberBand);
    EXPECT_NE(CWnd::GetCapture(), m_pDiagram);
    EXPECT_EQ(ShownDrawingArea(), FreshRender());
}

TEST_F(SelectionDrag, ABandMidwayMatchesItsGolden)
{
    OpenDiagram(CSize(360, 260));
    m_doc->SetPercentage(100);
    AddElement(10, CRect(40, 40, 120, 90));
    AddElement(9, CRect(150, 60, 230, 130));
    AddElement(10, CRect(260, 150, 330, 220));
    const CPoint from = ClientOf(CPoint(20, 20));
    const CPoint to = ClientOf(CPoint(250, 160));
    Press(from);
    PumpPending();
    // Multiplying before dividing keeps rounding from adding up, and the last move, i = 20, lands
    // exactly on the end point.
    for (int i = 1; i <= 20; ++i)
        MoveHeld(from + CPoint((to.x - from.x) * i / 20, (to.y - from.y) * i / 20));
    // The picture is taken with the button still down, since the band is gone after the release.
    const QImage shown = WindowDrawingArea();
    SaveShot(shown, "selection-drag-band");
    EXPECT_TRUE(MatchesGoldenPicture(shown, kGoldenDir / "selection-band.png", "selection-band"));
    Release(to);
    PumpPending();
    // The band ends at x = 250, so it covers the first two elements, and the third, starting at
    // 260, stays out.
    EXPECT_EQ(m_pDiagram->GetSelectedCount(), 2);
}

TEST_F(SelectionDrag, AMoveOverACardDropsIntoIt)
{
    OpenDiagram(CSize(520, 300));
    m_doc->SetPercentage(100);
    COlvoObject* pTarget = AddElement(2, CRect(200, 60, 300, 120));
    COlvoObject* pCard = AddElement(2, CRect(20, 60, 120, 120));
    const CPoint from = ClientOf(CPoint(70, 90));
    const CPoint to = ClientOf(CPoint(250, 90));
    Press(from);
    PumpPending();
    // The card travels 180 pixels, which puts it exactly over the target's rectangle by the last
    // move.
    for (int i = 1; i <= 50; ++i)
        MoveHeld(from + CPoint((to.x - from.x) * i / 50, 0));
    // The target has to be known before the release, because the drop takes its new parent from
    // this field.
    EXPECT_EQ(CDiagramView::Pointer().pCardTarget, pTarget);
    const QImage shown = WindowDrawingArea();
    SaveShot(shown, "selection-drag-card-target");
    EXPECT_TRUE(MatchesGoldenPicture(shown, kGoldenDir / "selection-card-target.png", "selection-card-target"));
    Release(to);
    PumpPending();
    EXPECT_EQ(pCard->GetParent(), pTarget);
    EXPECT_EQ(ShownDrawingArea(), FreshRender());
    EXPECT_EQ(UndoNames(), std::vector<std::string>{"移動"});
}

TEST_F(SelectionDrag, EscapeMidDragMovesNothing)
{
    OpenAt100();
    COlvoObject* pCard = AddElement(2, CRect(100, 100, 200, 160));
    const CRect before = RectOf(pCard);
    Press(ClientOf(CPoint(150, 130)));
    for (int i = 1; i <= 10; ++i)
        MoveHeld(ClientOf(CPoint(150 + 4 * i, 130 + 3 * i)));
    // Shows that the drag was really under way; otherwise the checks after Esc would pass without
    // testing anything.
    EXPECT_TRUE(CDiagramView::Pointer().bDragStarted);
    SendKey(ViewWidget(), Qt::Key_Escape);
    EXPECT_NE(CWnd::GetCapture(), m_pDiagram);
    EXPECT_FALSE(CDiagramView::Pointer().bDragStarted);
    // The button is still down after Esc, so its release comes later and must not drop the card
    // after all.
    Release(ClientOf(CPoint(190, 160)));
    PumpPending();
    EXPECT_EQ(RectOf(pCard), before);
    EXPECT_TRUE(UndoNames().empty());
    EXPECT_FALSE(m_doc->IsModified());
    EXPECT_EQ(ShownDrawingArea(), FreshRender());
}

TEST_F(SelectionDrag, HandleDragsTakeTheConstraintOfTheirKeys)
{
    struct Case
    {
        Qt::KeyboardModifiers mods;
        // Both drags pull the corner by {200, 10}, asking for 300 x 60 from 100 x 50. Shift
        // reduces that to 120 x 60 and Ctrl raises it to 300 x 300.
        CSize size;
    } cases[] = {{Qt::ShiftModifier, {120, 60}}, {Qt::ControlModifier, {300, 300}}};
    OpenAt100();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.size.cx);
        COlvoObject* pBox = AddElement(10, CRect(100, 100, 200, 150));
        ClickWith(ClientOf(CPoint(150, 125)), Qt::NoModifier);
        const CRect rc = RectOf(pBox);
        DragWith(ClientOf(rc.BottomRight()), ClientOf(CPoint(rc.right + 200, rc.bottom + 10)), c.mods);
        EXPECT_EQ(RectOf(pBox).Size(), c.size);
        // The corner opposite the dragged handle must not move, whatever the constraint does to
        // the size.
        EXPECT_EQ(RectOf(pBox).TopLeft(), rc.TopLeft());
        EXPECT_EQ(UndoNames().front(), "変形");
        pBox->OffsetBy(0, 2000);
        m_pDiagram->DeselectAll(true, true);
    }
}

TEST_F(SelectionDrag, ACtrlBandInATableKeepsTheOneSelectedCell)
{
    struct Case
    {
        std::vector<int> before;
        // The band runs from the table's centre towards its bottom-right corner and so covers
        // cells 4, 5, 7 and 8. Cell 0 lies outside it and survives only when it was the one
        // selected cell; with 0 and 1 selected, both are dropped.
        std::vector<bool> after;
    } cases[] = {
        {{0}, {true, false, false, false, true, true, false, true, true}},
        {{0, 1}, {false, false, false, false, true, true, false, true, true}},
    };
    for (const Case& c : cases)
    {
        OpenAt100();
        COlvoObject* pTable = AddElement(27, CRect(100, 100, 400, 250));
        pTable->SetTableSize(3, 3, true);
        pTable->UpdateLayout(false);
        ClickWith(ClientOf(CPoint(110, 110)), Qt::NoModifier);
        ASSERT_EQ(m_pDiagram->GetCurrentObject(), pTable);
        // Clears whatever cells the click selected, so the starting selection is exactly the one
        // listed in the case.
        pTable->SelectAllCells(false);
        for (int i : c.before)
            pTable->SelectCell(i, true);
        const CRect r = RectOf(pTable);
        const CPoint from(r.left + r.Width() / 2, r.top + r.Height() / 2);
        DragWith(ClientOf(from), ClientOf(CPoint(r.right - 10, r.bottom - 10)), Qt::ControlModifier);
        for (int i = 0; i < 9; ++i)
        {
            SCOPED_TRACE(i);
            EXPECT_EQ(pTable->IsCellSelected(i), c.after[static_cast<size_t>(i)]);
        }
        EXPECT_EQ(m_pDiagram->GetCurrentObject(), pTable);
        // The table is still the current object here, so it is deselected before it goes.
        // RemoveObject only takes it out of the document; deleting it is left to the caller.
        m_pDiagram->DeselectAll(true, true);
        m_doc->RemoveObject(pTable);
        delete pTable;
    }
}

TEST_F(SelectionDrag, ADropOnAPageTabIsRefusedExceptForAThemeFrame)
{
    struct Case
    {
        int kind;
        bool refused;
    } cases[] = {{2, true}, {1, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.kind);
        OpenAt100();
        // The rounds share one document, so the second page is added only in the first.
        if (m_doc->GetPageCount() < 2)
            m_doc->InsertPage(1, "other");
        m_pDiagram->RebuildPageTabs();
        PumpPending();
        COlvoObject* pElement = AddElement(c.kind, CRect(100, 100, 300, 200));
        const CRect before = RectOf(pElement);
        const CPoint tab = SecondTabPoint();
        ASSERT_GE(tab.x, 0);
        std::vector<UINT> types;
        // The hook stands in for the message box and also keeps its type, which the error icon is
        // checked against.
        MessageBoxHook previous = SetMessageBoxHook([&](const CString& text, const CString&, UINT nType) {
            messages.push_back(text.GetString());
            types.push_back(nType);
            return IDOK;
        });
        messages.clear();
        Drag(ClientOf(before.CenterPoint()), tab);
        // The hook refers to locals of this loop, so the previous one is put back before the
        // ASSERT below, which can leave the function early.
        SetMessageBoxHook(previous);
        if (c.refused)
        {
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_EQ(messages[0],
                      std::string(J("ページタブの上にはドロップできません。\n\n別のページに移動またはコピーするには、"
                                    "移動またはコピーしたいページのタブ上でマウスのボタンを押したままでいるとページが切"
                                    "り替わりますので、それから移動またはコピーしてください。")
                                      .GetString()));
            EXPECT_EQ(types[0] & MB_ICONMASK, MB_ICONERROR);
        }
        else
            EXPECT_TRUE(messages.empty());
        // The theme frame gets no message, but it does not move either, and the page stays the
        // same in both cases.
        EXPECT_EQ(RectOf(pElement), before);
        EXPECT_EQ(m_doc->GetCurrentPageIndex(), 0);
        m_pDiagram->DeselectAll(true, true);
        m_doc->RemoveObject(pElement);
        delete pElement;
    }
}

TEST_F(SelectionDrag, ATableBorderDragRecordsTheTableStepUnlessEscapeTakesItBack)
{
    struct Case
    {
        bool escape;
        std::vector<std::string> steps;
    } cases[] = {{false, {"テーブルの操作"}}, {true, {}}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.escape);
        OpenAt100();
        // The rounds use the same document, and the list of steps is compared as a whole, so steps
        // of the round before must go.
        m_doc->ClearUndo();
        COlvoObject* pTable = AddElement(27, CRect(100, 100, 400, 250));
        pTable->SetTableSize(3, 3, true);
        pTable->UpdateLayout(false);
        ClickWith(ClientOf(CPoint(110, 110)), Qt::NoModifier);
        const int nWidth = pTable->GetCellAt(0)->GetRect(100, true, false, false, true).Width();
        const int x = pTable->GetCellAt(1)->GetRect(100, true, false, false, true).left;
        int nCol = -1;
        int nRow = -1;
        // Asks the table which border lies at the left edge of cell 1, instead of assuming a
        // column number.
        pTable->HitTestCellBorder(CPoint(x, 150), false, nCol, nRow);
        ASSERT_GE(nCol, 0);
        m_doc->SetModified(FALSE);
        // The border under the pointer is what the hover found.
        Press(ClientOf(CPoint(x, 150)));
        // No hover has run before this press, so the column is filled in after it and before the
        // first move.
        CDiagramView::Pointer().nBorderCol = nCol;
        for (int i = 1; i <= 10; ++i)
            MoveHeld(ClientOf(CPoint(x + 4 * i, 150)));
        if (c.escape)
            SendKey(ViewWidget(), Qt::Key_Escape);
        Release(ClientOf(CPoint(x + 40, 150)));
        PumpPending();
        const int nAfter = pTable->GetCellAt(0)->GetRect(100, true, false, false, true).Width();
        // Ten moves of 4 pixels widen the first cell by 40. After Esc the width is the old one,
        // and neither a step nor the modified mark remains.
        EXPECT_EQ(nAfter, c.escape ? nWidth : nWidth + 40);
        EXPECT_EQ(UndoNames(), c.steps);
        EXPECT_EQ(m_doc->IsModified() != FALSE, !c.escape);
        EXPECT_EQ(CDiagramView::Pointer().nBorderCol, -1);
        m_pDiagram->DeselectAll(true, true);
        m_doc->RemoveObject(pTable);
        delete pTable;
    }
}

TEST_F(SelectionDrag, AFrameCellDraggedOntoAnotherCellTakesItsPlace)
{
    OpenAt100();
    COlvoObject* pGrid = AddElement(37, CRect(100, 100, 400, 310));
    ASSERT_NE(pGrid->GetGridCell(0), nullptr);
    pGrid->GetGridCell(0)->SetText("A");
    pGrid->GetGridCell(2)->SetText("C");
    ClickWith(ClientOf(pGrid->GetGridCell(0)->GetRect(100, true, false, false, false).CenterPoint()), Qt::NoModifier);
    ASSERT_EQ(m_pDiagram->GetCurrentObject(), pGrid);
    // The click may have selected cells of its own, so the selection is set afresh to cell 0, the
    // one to be dragged.
    pGrid->SelectAllGridCells(false);
    pGrid->SelectGridCell(0, true);
    const CPoint from = pGrid->GetGridCell(0)->GetRect(100, true, false, false, false).CenterPoint();
    const CPoint to = pGrid->GetGridCell(2)->GetRect(100, true, false, false, false).CenterPoint();
    Drag(ClientOf(from), ClientOf(to));
    // The two cells trade their texts, so the drop loses nothing, and the selection follows the
    // dragged text to cell 2.
    EXPECT_STREQ(pGrid->GetGridCell(2)->GetText(), "A");
    EXPECT_STREQ(pGrid->GetGridCell(0)->GetText(), "C");
    EXPECT_EQ(pGrid->GetFirstSelectedGridCell(), 2);
    EXPECT_EQ(UndoNames(), std::vector<std::string>{"移動"});

    // Onto the centre nothing changes.
    const CPoint centre = pGrid->GetGridCell(4)->GetRect(100, true, false, false, false).CenterPoint();
    Drag(ClientOf(to), ClientOf(centre));
    EXPECT_STREQ(pGrid->GetGridCell(2)->GetText(), "A");
    // The count is still 1 from the first drag, so a drop that changes nothing records no step.
    EXPECT_EQ(UndoNames().size(), 1u);
}

TEST_F(SelectionDrag, AReleaseEndsThePendingScrollRepeat)
{
    OpenAt100();
    AddElement(2, CRect(100, 100, 200, 160));
    Press(ClientOf(CPoint(150, 130)));
    for (int i = 1; i <= 6; ++i)
        MoveHeld(ClientOf(CPoint(150 + 4 * i, 130)));
    m_pDiagram->PostMouseMoveAfterDelay(10);
    // Makes sure a repeat was really waiting, so the 0 after the release means that it was ended.
    EXPECT_GT(m_pDiagram->GetScrollRepeatDelay(), 0);
    Release(ClientOf(CPoint(174, 130)));
    EXPECT_EQ(m_pDiagram->GetScrollRepeatDelay(), 0);
}

TEST_F(SelectionDrag, HeldOverAPageTabTheDragGoesOnOnThatPage)
{
    OpenAt100();
    m_doc->InsertPage(1, "other");
    m_pDiagram->RebuildPageTabs();
    PumpPending();
    COlvoObject* pCard = AddElement(2, CRect(100, 100, 200, 160));
    pCard->SetText("moved");
    const CPoint from = ClientOf(RectOf(pCard).CenterPoint());
    const CPoint tab = SecondTabPoint();
    ASSERT_GE(tab.x, 0);
    Press(from);
    // The drag is started by small moves on the page first; only then does the pointer jump to the
    // tab.
    for (int i = 1; i <= 10; ++i)
        MoveHeld(from + CPoint(4 * i, 0));
    MoveHeld(tab);
    EXPECT_EQ(m_pDiagram->GetViewCursor(), 296);
    // The page turns only after the pointer has rested on the tab for a while, so the test waits
    // in real time with the event loop running.
    QTest::qWait(1200);
    EXPECT_EQ(m_doc->GetCurrentPageIndex(), 1);
    MoveHeld(from + CPoint(40, 20));
    Release(from + CPoint(40, 20));
    PumpPending();
    EXPECT_EQ(m_doc->GetPage(0)->GetObjectCount(), 0);
    ASSERT_EQ(m_doc->GetPage(1)->GetObjectCount(), 1);
    // Page 0 is empty by now, so the element is fetched from page 1 instead of through the old
    // pCard pointer. Crossing pages still counts as one move step.
    COlvoObject* pCopy = m_doc->GetPage(1)->GetFirstObject();
    EXPECT_STREQ(pCopy->GetText(), "moved");
    EXPECT_EQ(UndoNames(), std::vector<std::string>{"移動"});
    EXPECT_EQ(ShownDrawingArea(), FreshRender());
}

} // namespace

} // namespace selection_drag_test
