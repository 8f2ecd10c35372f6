// Presses and releases on a real diagram view: selection by press, bands,
// panning with Space and the middle button, the zoom tools, the right
// button, tool choice by command and the status hints.
#include "framework/win/Cursor.h"
#include "framework/win/Keys.h"
#include "framework/win/SystemMetrics.h"
#include "model/settings/ProgramSettings.h"
#include "resources/Program/DrawingToolTable.h"
#include "resources/Program/ProgramResources.h"
#include "resources/Tamble/Tamble.h"
#include "tests/support/MouseInput.h"
#include "tests/support/PopupMenus.h"
#include "tests/views/diagram/DiagramHarness.h"

#include <QCursor>

#include <algorithm>

// This file's own names, apart from those of the files built with it.
namespace diagram_pointer_test
{

namespace
{

// The hyperlink test looks for this id among the commands the main frame recorded. The expected
// count is zero, so a wrong value here would let that test pass without proving anything.
constexpr UINT ID_OPEN_HYPERLINK = 33354;
constexpr UINT ID_ZOOM_TO_200 = 32812;

// Counts the context menus the view opens (their menu loops reaching the
// main frame, which owns them) and closes each one unchosen.
int g_nContextMenus = 0;
// The frame procedure that CountingProc stands in front of. It must be stored before the frame is
// subclassed, because CountingProc hands every message on to it. It outlives a single test, so
// OpenAt checks whether the present frame still needs the hook.
WNDPROC g_pfnFrameProc = nullptr;

// Subclass procedure of the main frame. It only watches: each message, counted or not, still goes
// on to the saved procedure, so the frame behaves as it would without it.
LRESULT CountingProc(HWND h, UINT m, WPARAM w, LPARAM l)
{
    // Windows sets wParam to TRUE when the loop belongs to a popup from TrackPopupMenu and to
    // FALSE for the menu bar, so only popups are counted.
    if (m == WM_ENTERMENULOOP && w != 0)
    {
        ++g_nContextMenus;
        // A menu loop is modal: the call that opened the menu does not return until it closes. The
        // closing has to be arranged here, as the loop begins, or the test would hang in its
        // button release.
        ChooseWhenShown(0);
    }
    return CallWindowProc(g_pfnFrameProc, h, m, w, l);
}

// Fixture for tests that drive the view with simulated input and then read its selection, the
// static Pointer() state, the capture and the calls recorded by the main frame. A test calls
// OpenAt first, since that creates the view, then adds elements, then turns page points into
// client points with ClientOf. The zoom and scroll position go into that conversion, so a point
// computed before either changes no longer fits.
class DiagramPointerTest : public DiagramHarness
{
protected:
    void SetUp() override
    {
        DiagramHarness::SetUp();
        // The settings are global to the process. They are put back to defaults both before and
        // after a test, because tests such as the right-button one change them and leave them
        // changed.
        GetProgramSettings() = ProgramSettings();
    }
    void TearDown() override
    {
        // 256 zero bytes mean every key up and every toggle off. The Scroll Lock test leaves its
        // toggle on, and a later press on empty space would then pan where a band is expected.
        BYTE none[256] = {};
        SetKeyboardState(none);
        GetProgramSettings() = ProgramSettings();
        DiagramHarness::TearDown();
    }

    // The view at a zoom, scrolled so that page pixel 0 is at client 0 where
    // the bars allow.
    CDiagramView& OpenAt(int nZoom)
    {
        CDiagramView& view = OpenDiagram();
        // Zeroed at each opening, so a test that calls OpenAt once per case reads a separate count
        // for each.
        g_nContextMenus = 0;
        // The hook goes in only if the frame does not have it yet. Storing the procedure a second
        // time would save CountingProc as its own successor, and the first message would then
        // recurse without end. A frame with another procedure gets the hook anew.
        if (g_pfnFrameProc == nullptr ||
            m_pMain->GetWindowLongPtr(GWLP_WNDPROC) != reinterpret_cast<LONG_PTR>(&CountingProc))
        {
            g_pfnFrameProc = reinterpret_cast<WNDPROC>(m_pMain->GetWindowLongPtr(GWLP_WNDPROC));
            m_pMain->SetWindowLongPtr(GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CountingProc));
        }
        view.SetZoom(0, nZoom, nullptr);
        PumpPending();
        return view;
    }
    // The client point of a point in document units.
    CPoint ClientOf(CPoint ptDoc)
    {
        // Scales by the zoom, then takes off the scroll position. At 200 % with the view scrolled
        // to (40, 0), the page point (150, 130) becomes (300, 260) and then (260, 260). Integer
        // division drops fractions: 130 at 75 % gives 97.
        const int z = m_doc->GetPercentage();
        return CPoint(ptDoc.x * z / 100, ptDoc.y * z / 100) - m_pDiagram->GetScrollPosition();
    }
    void Command(UINT nID)
    {
        // A high word and lParam of 0 are what a menu choice sends. SendMessage returns after the
        // command was handled, and the pump then delivers whatever it posted.
        m_pDiagram->SendMessage(WM_COMMAND, MAKEWPARAM(nID, 0), 0);
        PumpPending();
    }
    bool Holds() const { return CWnd::GetCapture() == m_pDiagram; }
    static size_t ContextMenus() { return static_cast<size_t>(g_nContextMenus); }
};

// ---- selection by press

TEST_F(DiagramPointerTest, APressSelectsTheElementUnderItAndHoldsTheMouseUntilTheRelease)
{
    CDiagramView& view = OpenAt(100);
    COlvoObject* a = AddElement(10, CRect(100, 100, 200, 160));
    COlvoObject* b = AddElement(10, CRect(300, 100, 400, 160));
    // The centre of the first element, well away from its edges, so that the press meets the body
    // and not a resize handle.
    const CPoint onA = ClientOf(CPoint(150, 130));

    Press(onA);
    EXPECT_TRUE(a->IsSelected());
    EXPECT_FALSE(b->IsSelected());
    EXPECT_EQ(view.GetCurrentObject(), a);
    EXPECT_EQ(view.GetSelectedCount(), 1);
    EXPECT_TRUE(Holds());
    // A press that leaves one element selected records it as pPlaced. A press on one of several
    // selected elements leaves this null, as a later test checks.
    EXPECT_EQ(CDiagramView::Pointer().pPlaced, a);
    EXPECT_EQ(m_pMain->Last("SetMessageText"), std::string("SetMessageText ") + a->GetIdLabel());
    Release(onA);
    EXPECT_FALSE(Holds());
    // Pointer() is static and so shared beyond this view. The release must clear the pressed flag
    // as well as give up the capture.
    EXPECT_FALSE(CDiagramView::Pointer().bLeftPressed);
    EXPECT_TRUE(a->IsSelected());

    // Another element takes the selection's place.
    Press(ClientOf(CPoint(350, 130)));
    Release(ClientOf(CPoint(350, 130)));
    EXPECT_FALSE(a->IsSelected());
    EXPECT_TRUE(b->IsSelected());
    EXPECT_EQ(view.GetCurrentObject(), b);
    EXPECT_EQ(view.GetSelectedCount(), 1);
}

TEST_F(DiagramPointerTest, APressOnTheSelectedElementShowsTheAltHintAndItsReleaseTakesItBack)
{
    OpenAt(100);
    COlvoObject* a = AddElement(10, CRect(100, 100, 200, 160));
    const CPoint onA = ClientOf(CPoint(150, 130));
    Press(onA);
    Release(onA);
    // The first click already made calls of its own. Clearing them leaves only those of the second
    // press, on an element that is selected by then.
    m_pMain->calls.clear();

    Press(onA);
    // One push at the press and one pop at the release keep the frame's status messages balanced.
    // A second push without its pop would leave the hint standing.
    EXPECT_EQ(m_pMain->Calls("PushStatusMessage"), std::vector<std::string>{"PushStatusMessage 40551"});
    EXPECT_TRUE(Holds());
    Release(onA);
    EXPECT_EQ(m_pMain->Calls("PopStatusMessage").size(), 1u);
    EXPECT_TRUE(a->IsSelected());
}

TEST_F(DiagramPointerTest, APressOnEmptySpaceClearsTheSelectionAndStartsABandAtOnce)
{
    CDiagramView& view = OpenAt(100);
    COlvoObject* a = AddElement(10, CRect(100, 100, 200, 160));
    Press(ClientOf(CPoint(150, 130)));
    Release(ClientOf(CPoint(150, 130)));

    const CPoint empty = ClientOf(CPoint(500, 400));
    Press(empty);
    EXPECT_FALSE(a->IsSelected());
    EXPECT_EQ(view.GetSelectedCount(), 0);
    EXPECT_EQ(view.GetCurrentObject(), nullptr);
    EXPECT_TRUE(CDiagramView::Pointer().bRubberBand);
    // The anchor is kept in client coordinates, exactly the point pressed. The band's rectangle
    // stays empty as long as the mouse has not moved, although the band itself has begun.
    EXPECT_EQ(CDiagramView::Pointer().ptAnchor, empty);
    EXPECT_TRUE(CDiagramView::Pointer().rcBand.IsRectEmpty());
    EXPECT_TRUE(Holds());
}

TEST_F(DiagramPointerTest, WithScrollLockAPressOnEmptySpacePansInsteadOfABand)
{
    CDiagramView& view = OpenAt(100);
    COlvoObject* a = AddElement(10, CRect(100, 100, 200, 160));
    // Scroll Lock counts as a toggle, so a key down followed by a key up leaves it on. What
    // matters for the presses below is the toggled state, not the key being held.
    AfxRecordKey(VK_SCROLL, true); // toggled on
    AfxRecordKey(VK_SCROLL, false);
    Press(ClientOf(CPoint(150, 130)));
    Release(ClientOf(CPoint(150, 130)));
    // The toggle leaves a press on an element alone: it still selects. Only the press on empty
    // space changes its meaning, and even that one still clears the selection.
    EXPECT_TRUE(a->IsSelected());

    Press(ClientOf(CPoint(500, 400)));
    EXPECT_FALSE(a->IsSelected());
    EXPECT_TRUE(CDiagramView::Pointer().bPanning);
    EXPECT_FALSE(CDiagramView::Pointer().bRubberBand);
    EXPECT_EQ(view.GetViewCursor(), 584);
    Release(ClientOf(CPoint(500, 400)));
    EXPECT_FALSE(CDiagramView::Pointer().bPanning);
}

// With one-click hyperlinks off, an element whose hyperlink is active
// (protected, its content protected) is passed by as empty space.
TEST_F(DiagramPointerTest, AClickOnAnElementWithAnActiveHyperlinkFollowsNothingWhenOneClickIsOff)
{
    CDiagramView& view = OpenAt(100);
    COlvoObject* a = AddElement(10, CRect(100, 100, 200, 160));
    a->SetHyperLink("https://example.com/");
    a->SetProtected(true);
    a->SetContentProtected(true);
    // Without an active hyperlink the element would simply be selected by the press, and the
    // checks below would say nothing about hyperlinks. Both protections have been set before this
    // is asked.
    ASSERT_TRUE(a->IsActiveHyperLink());
    const BOOL bSaved = GetProgramSettings().SystemConfig.DisableOneClickHyperLink;
    GetProgramSettings().SystemConfig.DisableOneClickHyperLink = TRUE;
    m_pMain->commands.clear();

    Press(ClientOf(CPoint(150, 130)));
    // A band begins although the point lies inside the element: the hit test skipped it. This is
    // also why nothing is selected after the release.
    EXPECT_TRUE(CDiagramView::Pointer().bRubberBand);
    Release(ClientOf(CPoint(150, 130)));
    GetProgramSettings().SystemConfig.DisableOneClickHyperLink = bSaved;
    EXPECT_EQ(std::count(m_pMain->commands.begin(), m_pMain->commands.end(), ID_OPEN_HYPERLINK), 0);
    EXPECT_FALSE(a->IsSelected());
    EXPECT_EQ(view.GetSelectedCount(), 0);
}

TEST_F(DiagramPointerTest, AltPressesReachTheElementsBehindOneDeeperEachTime)
{
    CDiagramView& view = OpenAt(100);
    COlvoObject* bottom = AddElement(10, CRect(100, 100, 300, 250));
    COlvoObject* middle = AddElement(10, CRect(120, 120, 280, 230));
    COlvoObject* top = AddElement(10, CRect(140, 140, 260, 210));
    // The point (200, 180) lies inside all three nested rectangles, so only their stacking order
    // decides which is taken. Elements added later lie above earlier ones.
    const CPoint pt = ClientOf(CPoint(200, 180));

    ClickWith(pt, Qt::NoModifier);
    EXPECT_EQ(view.GetCurrentObject(), top);
    // Alt goes one deeper from the current element, so the order of clicks matters: the plain
    // click makes the top current, the first Alt click then gives the middle and the second the
    // bottom. The selection moves along instead of growing.
    ClickWith(pt, Qt::AltModifier);
    EXPECT_EQ(view.GetCurrentObject(), middle);
    EXPECT_FALSE(top->IsSelected());
    ClickWith(pt, Qt::AltModifier);
    EXPECT_EQ(view.GetCurrentObject(), bottom);
    EXPECT_TRUE(bottom->IsSelected());
    EXPECT_FALSE(middle->IsSelected());
    EXPECT_EQ(view.GetSelectedCount(), 1);
}

TEST_F(DiagramPointerTest, ShiftTogglesTheSelectionWithoutHoldingTheMouse)
{
    CDiagramView& view = OpenAt(100);
    COlvoObject* a = AddElement(10, CRect(100, 100, 200, 160));
    COlvoObject* b = AddElement(10, CRect(300, 100, 400, 160));
    const CPoint onA = ClientOf(CPoint(150, 130));
    const CPoint onB = ClientOf(CPoint(350, 130));
    ClickWith(onA, Qt::NoModifier);

    PressWith(onB, Qt::ShiftModifier);
    // A Shift press has done its work at once and prepares no drag, so the view does not take the
    // capture.
    EXPECT_FALSE(Holds());
    ReleaseWith(onB, Qt::ShiftModifier);
    EXPECT_TRUE(a->IsSelected());
    EXPECT_TRUE(b->IsSelected());
    EXPECT_EQ(view.GetSelectedCount(), 2);
    EXPECT_EQ(view.GetCurrentObject(), b);

    // Shift on the current element lets it go; the last selected one in
    // page order becomes current.
    ClickWith(onB, Qt::ShiftModifier);
    EXPECT_FALSE(b->IsSelected());
    EXPECT_EQ(view.GetCurrentObject(), a);
    EXPECT_EQ(view.GetSelectedCount(), 1);

    // Shift on empty space keeps what is selected and starts nothing.
    PressWith(ClientOf(CPoint(600, 400)), Qt::ShiftModifier);
    EXPECT_FALSE(Holds());
    EXPECT_FALSE(CDiagramView::Pointer().bRubberBand);
    ReleaseWith(ClientOf(CPoint(600, 400)), Qt::ShiftModifier);
    EXPECT_TRUE(a->IsSelected());
}

TEST_F(DiagramPointerTest, APressOnOneOfSeveralSelectedKeepsThemAllForADrag)
{
    CDiagramView& view = OpenAt(100);
    COlvoObject* a = AddElement(10, CRect(100, 100, 200, 160));
    COlvoObject* b = AddElement(10, CRect(300, 100, 400, 160));
    ClickWith(ClientOf(CPoint(150, 130)), Qt::NoModifier);
    ClickWith(ClientOf(CPoint(350, 130)), Qt::ShiftModifier);
    m_pMain->calls.clear();

    Press(ClientOf(CPoint(150, 130)));
    EXPECT_TRUE(Holds());
    // With several selected the press concerns the whole group, so there is neither a single
    // placed element nor a handle; -1 stands for no handle.
    EXPECT_EQ(CDiagramView::Pointer().pPlaced, nullptr);
    EXPECT_EQ(CDiagramView::Pointer().nHandle, -1);
    EXPECT_EQ(m_pMain->Calls("PushStatusMessage"), std::vector<std::string>{"PushStatusMessage 40551"});
    Release(ClientOf(CPoint(150, 130)));
    EXPECT_TRUE(a->IsSelected());
    EXPECT_TRUE(b->IsSelected());
    EXPECT_EQ(view.GetSelectedCount(), 2);
    EXPECT_EQ(view.GetTopLevelCount(), 2);
    EXPECT_EQ(m_pMain->Calls("PopStatusMessage").size(), 1u);
}

TEST_F(DiagramPointerTest, ACtrlClickOnASelectedTableTogglesTheCellUnderIt)
{
    CDiagramView& view = OpenAt(100);
    COlvoObject* table = AddElement(27, CRect(100, 100, 300, 200));
    // A table without cells would make the check of cell 0 meaningless.
    ASSERT_GT(table->GetTableSize().cx * table->GetTableSize().cy, 0);
    // Five units in from the table's corner at (100, 100), which puts the point in the first cell,
    // index 0.
    const CPoint inFirstCell = ClientOf(CPoint(105, 105));
    ClickWith(inFirstCell, Qt::NoModifier);
    ASSERT_TRUE(table->IsSelected());
    // The plain click selects the table as a whole and no cell. Cells are reached only by a
    // further click with Ctrl on the selected table.
    ASSERT_FALSE(table->IsCellSelected(0));

    ClickWith(inFirstCell, Qt::ControlModifier);
    EXPECT_TRUE(table->IsCellSelected(0));
    EXPECT_EQ(table->GetSelectedCellCount(), 1);
    EXPECT_EQ(view.GetTopLevelCount(), 1);
    // With a cell selected the table still counts as one top-level selection but no longer as
    // something that can be resized.
    EXPECT_EQ(view.GetResizableCount(), 0);
    ClickWith(inFirstCell, Qt::ControlModifier);
    EXPECT_FALSE(table->IsCellSelected(0));
    EXPECT_FALSE(Holds());
}

TEST_F(DiagramPointerTest, ShiftOnEmptySpaceWithNothingSelectedStartsABand)
{
    OpenAt(100);
    AddElement(10, CRect(100, 100, 200, 160));
    PressWith(ClientOf(CPoint(600, 400)), Qt::ShiftModifier);
    EXPECT_TRUE(CDiagramView::Pointer().bRubberBand);
    // Unlike a Shift press that toggles an element, this one has to take the capture, since the
    // band needs the mouse moves that follow.
    EXPECT_TRUE(Holds());
    ReleaseWith(ClientOf(CPoint(600, 400)), Qt::ShiftModifier);
}

TEST_F(DiagramPointerTest, APressOnAHandleClipsThePointerToTheDrawingAreaUntilTheRelease)
{
    CDiagramView& view = OpenAt(100);
    AddElement(10, CRect(100, 100, 200, 160));
    Press(ClientOf(CPoint(150, 130)));
    Release(ClientOf(CPoint(150, 130)));

    const CPoint corner = ClientOf(CPoint(200, 160)); // bottom-right handle
    Press(corner);
    // Handles are numbered clockwise from the top-left corner, starting at 0: 2 is top right, 4
    // bottom right and 6 bottom left, with the odd numbers on the sides between.
    EXPECT_EQ(CDiagramView::Pointer().nHandle, 4);
    CRect clip;
    ASSERT_TRUE(GetClipCursor(&clip));
    CRect draw;
    view.GetDrawingRect(&draw);
    // GetClipCursor answers in screen coordinates while GetDrawingRect gives client ones, so the
    // rectangle is converted before the two are compared.
    view.ClientToScreen(&draw);
    EXPECT_EQ(clip, draw);
    // No hint for a handle press.
    EXPECT_TRUE(m_pMain->Calls("PushStatusMessage").empty());
    Release(corner);
    // In this framework the call returns false when no clip is set, which is how the test sees
    // that the release lifted it.
    EXPECT_FALSE(GetClipCursor(&clip));
}

TEST_F(DiagramPointerTest, SeveralSelectedHaveAFrameWithEightHandlesOutsideIt)
{
    CDiagramView& view = OpenAt(100);
    AddElement(10, CRect(100, 100, 200, 160));
    AddElement(10, CRect(300, 200, 400, 260));
    ClickWith(ClientOf(CPoint(150, 130)), Qt::NoModifier);
    ClickWith(ClientOf(CPoint(350, 230)), Qt::ShiftModifier);
    ASSERT_EQ(view.GetSelectedCount(), 2);
    CRect frame = view.GetSelectionFrameRect();
    ASSERT_FALSE(frame.IsRectEmpty());
    // The handles are measured from a rectangle one pixel inside the frame. Points 4 pixels
    // outside it hit a handle, while one 9 pixels to the left misses, as does the centre of the
    // frame.
    frame.DeflateRect(1, 1);
    const int l = frame.left, t = frame.top, r = frame.right, b = frame.bottom;
    const int mx = (l + r) / 2, my = (t + b) / 2;
    const struct
    {
        CPoint pt;
        int nHandle;
    } cases[] = {
        {{l - 4, t - 4}, 0}, {{mx, t - 4}, 1},    {{r + 4, t - 4}, 2}, {{r + 4, my}, 3}, {{r + 4, b + 4}, 4},
        {{mx, b + 4}, 5},    {{l - 4, b + 4}, 6}, {{l - 4, my}, 7},    {{mx, my}, -1},   {{l - 9, t - 4}, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(view.HitTestSelectionFrame(c.pt), c.nHandle) << c.pt.x << "," << c.pt.y;
}

// ---- panning

TEST_F(DiagramPointerTest, SpacePansInEveryToolAndTheReleaseShowsTheOpenHand)
{
    const UINT tools[] = {ID_TOOL_SELECT, ID_TOOL_TEXT_EDIT, ID_TOOL_ZOOM_IN, ID_TOOL_CARD, ID_TOOL_POLYGON};
    for (const UINT nTool : tools)
    {
        SCOPED_TRACE(nTool);
        // The view is opened anew for each tool, at 200 % so that the page is larger than the
        // window and has room to scroll.
        CDiagramView& view = OpenAt(200);
        Command(nTool);
        const int nStep = view.GetScrollLineStep(200, false);
        const CPoint start = view.GetScrollPosition();
        Hold(Qt::Key_Space);
        Press(CPoint(400, 300));
        EXPECT_EQ(view.GetViewCursor(), 584);
        EXPECT_TRUE(CDiagramView::Pointer().bPanning);
        // Two steps to the left and one up move the page as far the other
        // way; part of a step does nothing.
        MoveHeld(CPoint(400 - 2 * nStep - nStep / 2, 300 - nStep));
        const CPoint moved = view.GetScrollPosition();
        EXPECT_EQ(moved.x - start.x, 2 * nStep);
        EXPECT_EQ(moved.y - start.y, nStep);
        Release(CPoint(400 - 2 * nStep, 300 - nStep));
        EXPECT_FALSE(CDiagramView::Pointer().bPanning);
        EXPECT_FALSE(Holds());
        // Space is still down after the release, so the cursor is the one for a pan that could
        // begin again, not the tool's own.
        EXPECT_EQ(view.GetViewCursor(), 585);
        // The position reached is also written to the document.
        EXPECT_EQ(m_doc->GetScrollPos(), moved);
        LetGo(Qt::Key_Space);
        EXPECT_EQ(view.GetCurrentTool(), nTool);
        // Some of these tools place elements when clicked. The page must still be empty, which
        // shows that Space took the press away from the tool.
        EXPECT_EQ(m_doc->GetCurrentPage()->GetFirstObject(), nullptr);
    }
}

TEST_F(DiagramPointerTest, PanningStopsAtTheEndsOfTheScrollBars)
{
    CDiagramView& view = OpenAt(200);
    SCROLLINFO h{};
    view.GetScrollBarInfo(false, &h);
    Hold(Qt::Key_Space);
    Press(CPoint(10, 10));
    MoveHeld(CPoint(-5000, 10)); // far past the right end
    // The furthest position is nMax less one page, not nMax, because the scroll position marks the
    // near edge of what is visible.
    EXPECT_EQ(view.GetScrollPosition().x, h.nMax - static_cast<int>(h.nPage));
    MoveHeld(CPoint(5000, 10));
    EXPECT_EQ(view.GetScrollPosition().x, h.nMin);
    Release(CPoint(5000, 10));
    LetGo(Qt::Key_Space);
}

TEST_F(DiagramPointerTest, TheMiddleButtonPansUnlessTheMouseIsHeld)
{
    CDiagramView& view = OpenAt(200);
    const int nStep = view.GetScrollLineStep(200, false);
    const CPoint start = view.GetScrollPosition();
    PressWith(CPoint(400, 300), Qt::NoModifier, Qt::MiddleButton);
    EXPECT_EQ(view.GetViewCursor(), 584);
    EXPECT_TRUE(Holds());
    MouseMove(ViewWidget(), QPoint(400, 300 - 3 * nStep), Qt::MiddleButton);
    // Moving the pointer up by three steps raises the vertical position by as many, the same rule
    // as for panning with Space.
    EXPECT_EQ(view.GetScrollPosition().y - start.y, 3 * nStep);
    ReleaseWith(CPoint(400, 300 - 3 * nStep), Qt::NoModifier, Qt::MiddleButton);
    EXPECT_FALSE(CDiagramView::Pointer().bPanning);
    EXPECT_FALSE(Holds());

    // During a left press it starts nothing.
    Press(CPoint(400, 300));
    // The left press owns the capture at this point, and that is what makes the middle press below
    // come to nothing.
    ASSERT_TRUE(Holds());
    PressWith(CPoint(400, 300), Qt::NoModifier, Qt::MiddleButton);
    EXPECT_FALSE(CDiagramView::Pointer().bPanning);
    ReleaseWith(CPoint(400, 300), Qt::NoModifier, Qt::MiddleButton);
    Release(CPoint(400, 300));
}

// ---- the zoom tools

TEST_F(DiagramPointerTest, ZoomToolClicksStepThroughTheZoomsAndStopAtTheEnds)
{
    // Each click goes to the next fixed zoom in the tool's direction, and Shift reverses that
    // direction. A zoom between the fixed ones moves to its neighbour: 120 goes to 150 with the
    // zoom-in tool and to 100 with the zoom-out tool. At 800 and at 25 a click further outwards
    // changes nothing.
    const struct
    {
        UINT nTool;
        int nZoom;
        Qt::KeyboardModifiers mods;
        int nExpected;
    } cases[] = {
        {ID_TOOL_ZOOM_IN, 100, Qt::NoModifier, 150},    {ID_TOOL_ZOOM_IN, 800, Qt::NoModifier, 800},
        {ID_TOOL_ZOOM_IN, 800, Qt::ShiftModifier, 600}, {ID_TOOL_ZOOM_IN, 120, Qt::NoModifier, 150},
        {ID_TOOL_ZOOM_OUT, 100, Qt::NoModifier, 75},    {ID_TOOL_ZOOM_OUT, 25, Qt::NoModifier, 25},
        {ID_TOOL_ZOOM_OUT, 25, Qt::ShiftModifier, 50},  {ID_TOOL_ZOOM_OUT, 120, Qt::NoModifier, 100},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.nTool) + " at " + std::to_string(c.nZoom));
        CDiagramView& view = OpenAt(c.nZoom);
        ASSERT_EQ(m_doc->GetPercentage(), c.nZoom);
        Command(c.nTool);
        m_pMain->calls.clear();
        ClickWith(CPoint(300, 200), c.mods);
        EXPECT_EQ(m_doc->GetPercentage(), c.nExpected);
        // The frame is told of a percentage only when it changes, so the call has to be absent
        // exactly in the cases that expect the same zoom.
        EXPECT_EQ(m_pMain->Calls("ShowZoomPercentage").empty(), c.nExpected == c.nZoom);
        EXPECT_FALSE(Holds());
        EXPECT_EQ(view.GetCurrentTool(), c.nTool);
    }
}

TEST_F(DiagramPointerTest, AZoomBandShorterThanTenDragDistancesIsAClick)
{
    CDiagramView& view = OpenAt(100);
    Command(ID_TOOL_ZOOM_IN);
    const int d = GetSystemMetrics(SM_CXDRAG);
    const CPoint from(100, 100);
    // One pixel short of the limit in both directions. With a drag distance of 4 the move is 39
    // pixels, and 40 would start a band.
    const CPoint to(from.x + 10 * d - 1, from.y + 10 * d - 1);
    Press(from);
    view.ZoomBandMove(MK_LBUTTON, to);
    EXPECT_FALSE(CDiagramView::Pointer().bRubberBand);
    EXPECT_FALSE(view.Overlay().Has(OverlayItem::Band));
    Release(to);
    // The release is then treated as a plain click of the zoom-in tool, one step up from 100.
    EXPECT_EQ(m_doc->GetPercentage(), 150);
}

TEST_F(DiagramPointerTest, AZoomBandFitsItsSmallerScaleCappedAtEightHundred)
{
    const int d = GetSystemMetrics(SM_CXDRAG);
    CRect draw;
    // A band of 200 x 100 client pixels at 100 %, one 10 drag distances
    // wide and nothing high, and one nothing wide.
    const struct
    {
        CSize band;
    } cases[] = {{{200, 100}}, {{10 * d, 0}}, {{0, 10 * d}}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.band.cx) + "x" + std::to_string(c.band.cy));
        CDiagramView& view = OpenAt(100);
        // Measured at 100 %, before the zoom, because the expected percentages below are worked
        // out from this size.
        view.GetDrawingRect(&draw);
        Command(ID_TOOL_ZOOM_IN);
        const CPoint from(120, 80);
        const CPoint to = from + c.band;
        Press(from);
        view.ZoomBandMove(MK_LBUTTON, to);
        EXPECT_TRUE(CDiagramView::Pointer().bRubberBand);
        EXPECT_TRUE(view.Overlay().Has(OverlayItem::Band));
        Release(to);
        EXPECT_FALSE(view.Overlay().Has(OverlayItem::Band));
        // For each direction, the zoom at which the band would fill the drawing area. For an area
        // of 600 x 400 a band of 200 x 100 gives 300 and 400, and the smaller wins so that the
        // whole band fits. A side of zero counts as 800, which also avoids dividing by zero.
        const int nHorz = c.band.cx > 0 ? std::min(800, draw.Width() * 100 / c.band.cx) : 800;
        const int nVert = c.band.cy > 0 ? std::min(800, draw.Height() * 100 / c.band.cy) : 800;
        EXPECT_EQ(m_doc->GetPercentage(), std::min(nHorz, nVert));
    }
}

// ---- the right button

TEST_F(DiagramPointerTest, ARightClickOnEmptySpaceOpensTheMenuOrZoomsOutByTheSetting)
{
    // Only the zoom-in tool with the setting on zooms out, from 100 to 75, and then no menu opens.
    // With the setting off, or with another tool, the zoom stays and one menu opens.
    const struct
    {
        UINT nTool;
        int nRButtonInZoom;
        int nZoom;
        size_t nMenus;
    } cases[] = {
        {ID_TOOL_ZOOM_IN, 1, 75, 0},
        {ID_TOOL_ZOOM_IN, 0, 100, 1},
        {ID_TOOL_ZOOM_OUT, 1, 100, 1},
        {ID_TOOL_SELECT, 1, 100, 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.nTool) + " " + std::to_string(c.nRButtonInZoom));
        CDiagramView& view = OpenAt(100);
        GetProgramSettings().SystemConfig.RButtonInZoom = c.nRButtonInZoom;
        Command(c.nTool);
        m_pMain->calls.clear();
        ClickWith(CPoint(300, 200), Qt::NoModifier, Qt::RightButton);
        EXPECT_EQ(m_doc->GetPercentage(), c.nZoom);
        EXPECT_EQ(ContextMenus(), c.nMenus);
        // Whichever way the click went, the tool's own cursor must be back afterwards.
        EXPECT_EQ(view.GetViewCursor(), GetToolCursor(static_cast<int>(c.nTool)));
    }
}

TEST_F(DiagramPointerTest, ARightPressSelectsLikeALeftPressAndItsReleaseAsksForTheMenu)
{
    CDiagramView& view = OpenAt(100);
    COlvoObject* a = AddElement(10, CRect(100, 100, 200, 160));
    const CPoint onA = ClientOf(CPoint(150, 130));
    PressWith(onA, Qt::NoModifier, Qt::RightButton);
    EXPECT_TRUE(a->IsSelected());
    EXPECT_TRUE(Holds());
    ReleaseWith(onA, Qt::NoModifier, Qt::RightButton);
    EXPECT_FALSE(Holds());
    EXPECT_EQ(ContextMenus(), 1u);
    EXPECT_EQ(view.GetCurrentObject(), a);
}

TEST_F(DiagramPointerTest, TheRightButtonDoesNothingDuringALeftPress)
{
    CDiagramView& view = OpenAt(100);
    COlvoObject* a = AddElement(10, CRect(100, 100, 200, 160));
    COlvoObject* b = AddElement(10, CRect(300, 100, 400, 160));
    Press(ClientOf(CPoint(150, 130)));
    // A move of (20, 10) in client pixels, so that the right button arrives in the middle of a
    // drag and not just after a press.
    MoveHeld(ClientOf(CPoint(170, 140)));
    ASSERT_TRUE(Holds());

    PressWith(ClientOf(CPoint(350, 130)), Qt::NoModifier, Qt::RightButton);
    EXPECT_FALSE(b->IsSelected());
    EXPECT_TRUE(a->IsSelected());
    ReleaseWith(ClientOf(CPoint(350, 130)), Qt::NoModifier, Qt::RightButton);
    EXPECT_EQ(ContextMenus(), 0u);
    EXPECT_TRUE(Holds());
    // Neither the right press nor its release may end the left one: capture and flag both stay
    // until the left button itself comes up.
    EXPECT_TRUE(CDiagramView::Pointer().bLeftPressed);

    Release(ClientOf(CPoint(170, 140)));
    EXPECT_FALSE(Holds());
    EXPECT_EQ(view.GetCurrentObject(), a);
}

TEST_F(DiagramPointerTest, AReleaseWithoutItsPressIsIgnored)
{
    CDiagramView& view = OpenAt(100);
    COlvoObject* a = AddElement(10, CRect(100, 100, 200, 160));
    Release(ClientOf(CPoint(150, 130)));
    EXPECT_FALSE(a->IsSelected());
    EXPECT_EQ(view.GetViewCursor(), 265);
    // No press pushed a hint, so a pop here would take away a message that belongs to something
    // else.
    EXPECT_TRUE(m_pMain->Calls("PopStatusMessage").empty());
}

// ---- tool choice

TEST_F(DiagramPointerTest, ChoosingAToolSwapsTheButtonsSetsTheCursorAndClearsTheSelection)
{
    CDiagramView& view = OpenAt(100);
    COlvoObject* a = AddElement(10, CRect(100, 100, 200, 160));
    ClickWith(ClientOf(CPoint(150, 130)), Qt::NoModifier);
    ASSERT_TRUE(a->IsSelected());
    m_pMain->calls.clear();

    Command(ID_TOOL_RECTANGLE);
    EXPECT_EQ(view.GetCurrentTool(), ID_TOOL_RECTANGLE);
    // The order counts: the old tool's button is let go and the group buttons are refreshed before
    // the new button goes down and becomes the one its group shows.
    const std::vector<std::string> expected = {"SetToolButtonState 32771 0", "RefreshToolGroupButtons",
                                               "SetToolButtonState 32785 1", "SetGroupButtonTool 32785 1"};
    std::vector<std::string> tools;
    for (const std::string& c : m_pMain->calls)
    {
        // rfind with position 0 can match only at the start of the string, so this is a test for a
        // prefix. Other calls made by the same command are left out, and the order of the rest is
        // kept.
        if (c.rfind("SetToolButtonState", 0) == 0 || c.rfind("RefreshToolGroupButtons", 0) == 0 ||
            c.rfind("SetGroupButtonTool", 0) == 0)
            tools.push_back(c);
    }
    EXPECT_EQ(tools, expected);
    EXPECT_EQ(view.GetViewCursor(), GetToolCursor(ID_TOOL_RECTANGLE));
    EXPECT_FALSE(a->IsSelected());
    EXPECT_EQ(view.GetSelectedCount(), 0);

    // The same tool again changes nothing.
    m_pMain->calls.clear();
    Command(ID_TOOL_RECTANGLE);
    EXPECT_TRUE(m_pMain->Calls("SetToolButtonState").empty());
}

TEST_F(DiagramPointerTest, WhilePickingAToolACommandOnlyShowsItsImage)
{
    CDiagramView& view = OpenAt(100);
    // Set by hand, as the flag lives in the static pointer state. While it is on, a tool command
    // looks up the tool's picture and passes it on, but leaves the current tool, its button and
    // the cursor as they were.
    CDiagramView::Pointer().bToolPicking = true;
    m_pMain->calls.clear();
    Command(ID_TOOL_LINE);
    EXPECT_EQ(view.GetCurrentTool(), ID_TOOL_SELECT);
    EXPECT_EQ(m_pMain->Calls("GetCommandBitmap"), std::vector<std::string>{"GetCommandBitmap 32790"});
    EXPECT_EQ(m_pMain->Calls("SetEasyConnectImage").size(), 1u);
    EXPECT_TRUE(m_pMain->Calls("SetToolButtonState").empty());
    EXPECT_EQ(view.GetViewCursor(), 265);
}

TEST_F(DiagramPointerTest, OtherCommandsTakeTheViewsUsualRoute)
{
    OpenAt(100);
    Command(ID_TOOL_ZOOM_IN);
    // The zoom command of the base view still reaches it.
    Command(ID_ZOOM_TO_200);
    EXPECT_EQ(m_doc->GetPercentage(), 200);
    // The base view's zoom command changes the percentage without touching the tool that was
    // chosen.
    EXPECT_EQ(m_pDiagram->GetCurrentTool(), ID_TOOL_ZOOM_IN);
}

// ---- cursors

TEST_F(DiagramPointerTest, CursorIdsAreTheToolkitsShapesOrThePicturesOfTheirNumbers)
{
    const HCURSOR hArrow = ::LoadCursor(nullptr, IDC_ARROW);
    // Ids come from three sources: the toolkit's standard shapes, the program's own pictures and
    // those of the Tamble resources. An id found in none of them, such as 0 or 9999, falls back to
    // the arrow.
    const struct
    {
        int nId;
        HCURSOR hExpected;
    } cases[] = {
        {265, hArrow},
        {32515, ::LoadCursor(nullptr, IDC_CROSS)},
        {32644, ::LoadCursor(nullptr, IDC_SIZEWE)},
        {584, ProgramResources().LoadCursor(MAKEINTRESOURCE(584))},
        {242, ProgramResources().LoadCursor(MAKEINTRESOURCE(242))},
        {246, TambleResources().LoadCursor(MAKEINTRESOURCE(246))},
        {0, hArrow},
        {9999, hArrow},
    };
    for (const auto& c : cases)
    {
        // Two null handles would compare equal, so a picture that failed to load has to be caught
        // before the comparison.
        ASSERT_NE(c.hExpected, nullptr) << c.nId;
        EXPECT_EQ(CDiagramView::LoadViewCursor(c.nId), c.hExpected) << c.nId;
    }
}

TEST_F(DiagramPointerTest, TheToolsCursorShowsOverTheDrawingArea)
{
    CDiagramView& view = OpenAt(100);
    Command(ID_TOOL_RECTANGLE);
    ::SetCursor(nullptr);
    // The cursor was set to none just before, so the one found after the hover can only come from
    // the view's answer to the pointer.
    MovePointer(ViewWidget()->mapToGlobal(QPoint(300, 200)));
    Hover(CPoint(300, 200));
    EXPECT_EQ(::GetCursor(), CDiagramView::LoadViewCursor(GetToolCursor(ID_TOOL_RECTANGLE)));
    // While the view holds the mouse a new cursor shows at once.
    Hold(Qt::Key_Space);
    Press(CPoint(300, 200));
    EXPECT_EQ(::GetCursor(), CDiagramView::LoadViewCursor(584));
    Release(CPoint(300, 200));
    EXPECT_EQ(view.GetViewCursor(), 585);
    // Letting Space go shows the tool's cursor again.
    LetGo(Qt::Key_Space);
    EXPECT_EQ(view.GetViewCursor(), GetToolCursor(ID_TOOL_RECTANGLE));
}

// ---- helpers of the editing commands

TEST_F(DiagramPointerTest, SnapStepsFollowThePagesGrid)
{
    CDiagramView& view = OpenAt(100);
    // With the grid off, or on but inverted, the step is 1, which means no snapping. In unit 0 the
    // step doubles with each setting, starting from 4: setting 2 gives 4 * 2 * 2 = 16. In unit 1
    // setting 9 gives 10.
    const struct
    {
        int nOn, nUnit, nStep;
        bool bInvert;
        int nExpected;
    } cases[] = {
        {0, 0, 2, false, 1},  {1, 0, 2, true, 1},   {1, 0, 0, false, 4},  {1, 0, 1, false, 8},
        {1, 0, 2, false, 16}, {1, 0, 3, false, 32}, {1, 0, 4, false, 64}, {1, 1, 9, false, 10},
    };
    for (const auto& c : cases)
    {
        m_doc->GetCurrentPage()->SetGrid(c.nOn, c.nUnit, 0, c.nStep, 0);
        EXPECT_EQ(view.GetSnapStep(c.bInvert), c.nExpected) << c.nOn << c.nUnit << c.nStep << c.bInvert;
    }
}

TEST_F(DiagramPointerTest, SelectabilityAndSiblings)
{
    CDiagramView& view = OpenAt(100);
    COlvoObject* a = AddElement(10, CRect(100, 100, 200, 160));
    COlvoObject* b = AddElement(10, CRect(300, 100, 400, 160));
    COlvoObject* symbol = AddElement(5, CRect(100, 300, 200, 360));
    b->SetProtected(true);
    EXPECT_TRUE(view.IsObjectSelectable(a));
    EXPECT_FALSE(view.IsObjectSelectable(b));
    // Protection alone is what bars the element: with protection ignored the same element can be
    // selected, and switching that off again restores the rule for the clicks below.
    view.SetIgnoreProtection(true);
    EXPECT_TRUE(view.IsObjectSelectable(b));
    view.SetIgnoreProtection(false);
    b->SetProtected(false);

    ClickWith(ClientOf(CPoint(150, 130)), Qt::NoModifier);
    // A single selected element counts as siblings. Two of kind 10 do too, but adding the element
    // of kind 5 makes the answer false.
    EXPECT_TRUE(view.AreSelectionSiblings());
    ClickWith(ClientOf(CPoint(350, 130)), Qt::ShiftModifier);
    EXPECT_TRUE(view.AreSelectionSiblings());
    ClickWith(ClientOf(CPoint(150, 330)), Qt::ShiftModifier);
    ASSERT_TRUE(symbol->IsSelected());
    EXPECT_FALSE(view.AreSelectionSiblings());
}

TEST_F(DiagramPointerTest, TheSelectionSummaryFollowsEachPress)
{
    CDiagramView& view = OpenAt(100);
    AddElement(2, CRect(100, 100, 200, 160));
    AddElement(10, CRect(300, 100, 400, 160));
    const CPoint onCard = ClientOf(CPoint(150, 130));
    const CPoint onRect = ClientOf(CPoint(350, 130));
    // Asks the view again at each use. A summary stored once would still describe the selection
    // before the latest click.
    auto info = [&view] { return view.GetSelectionInfo(); };

    ClickWith(onCard, Qt::NoModifier);
    EXPECT_TRUE(info().bSingleCard);
    EXPECT_TRUE(info().bFrame);
    EXPECT_FALSE(info().bArrangeable);
    ClickWith(onRect, Qt::NoModifier);
    EXPECT_FALSE(info().bSingleCard);
    EXPECT_FALSE(info().bFrame);
    EXPECT_TRUE(info().bArrangeable);
    EXPECT_EQ(info().nAnimation, 0);
    ClickWith(onCard, Qt::ShiftModifier);
    EXPECT_FALSE(info().bSingleCard);
    EXPECT_TRUE(info().bFrame);
    // One card in the selection is enough to rule out arranging, while the frame flag stays set as
    // long as a card is among the selected.
    EXPECT_FALSE(info().bArrangeable);
    ClickWith(ClientOf(CPoint(600, 450)), Qt::NoModifier);
    EXPECT_FALSE(info().bFrame);
    EXPECT_FALSE(info().bArrangeable);
    // -1 means that there is no selection to report on, as opposed to 0 for a selected element.
    EXPECT_EQ(info().nAnimation, -1);
}

} // namespace

} // namespace diagram_pointer_test
