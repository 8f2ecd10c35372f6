/*
 * Checks static splitter windows: where panes land, how sizes are limited, and how mouse drags
 * move the bars. The fixture builds a frame whose client area holds an outer splitter with a
 * second splitter nested in its left cell, all views sharing one document. Tests set sizes through
 * calls or through mouse messages sent straight to a splitter, then read back both the stored
 * sizes and the pane rectangles. The expected numbers rest on one geometry: a cell's pane is inset
 * two pixels, and a three-pixel bar separates cells. Two standalone tests use a bare parent window
 * instead of the frame.
 */
#include "framework/win/Document.h"
#include "framework/win/FrameWnd.h"
#include "framework/win/SplitterWnd.h"
#include "framework/win/View.h"
#include "tests/support/QtApp.h"

#include <QMainWindow>
#include <gtest/gtest.h>

// This file's own names, apart from those of the files built with it.
namespace splitter_test
{

namespace
{

// Creatable from its runtime class, which is how CreateView is told what to put in a cell. It
// draws nothing, as only its placement and its document matter here.
class CPaneView : public CView
{
    DECLARE_DYNCREATE(CPaneView)
public:
    void OnDraw(CDC*) override {}
};
IMPLEMENT_DYNCREATE(CPaneView, CView)

class CPaneDoc : public CDocument
{
public:
    // The document is a member of the fixture, so the framework must not delete it when its views
    // go.
    CPaneDoc() { m_bAutoDelete = FALSE; }
};

// The folder window's arrangement: one row of two columns, the left one
// split again into two rows.
class CSplitFrame : public CFrameWnd
{
public:
    CSplitterWnd outer;
    CSplitterWnd inner;
    BOOL OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext) override
    {
        if (!outer.CreateStatic(this, 1, 2))
            return FALSE;
        // The nested splitter becomes the outer one's pane (0, 0) by taking that cell's control
        // ID, so the outer splitter has to be created first.
        if (!inner.CreateStatic(&outer, 2, 1, WS_CHILD | WS_VISIBLE, outer.IdFromRowCol(0, 0)))
            return FALSE;
        // CreateView carries a size for its cell, but the left cell is filled by a splitter and
        // not by CreateView, so its column width is set here.
        outer.SetColumnInfo(0, 200, 0);
        return inner.CreateView(0, 0, RUNTIME_CLASS(CPaneView), CSize(200, 150), pContext) &&
               inner.CreateView(1, 0, RUNTIME_CLASS(CPaneView), CSize(200, 100), pContext) &&
               outer.CreateView(0, 1, RUNTIME_CLASS(CPaneView), CSize(300, 0), pContext);
    }
};

class SplitterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureQtApp();
        CCreateContext context;
        context.m_pCurrentDoc = &doc;
        context.m_pNewViewClass = RUNTIME_CLASS(CPaneView);
        pFrame = new CSplitFrame;
        ASSERT_TRUE(pFrame->Create(nullptr, "split", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 640, 400), nullptr,
                                   nullptr, 0, &context));
        PumpPending();
        pFrame->outer.GetClientRect(&client);
        // The tests' fixed positions need this room: a 200-pixel column and bars dragged to about
        // 260 must fit with space left over, as must a 150-pixel row.
        ASSERT_GT(client.Width(), 400);
        ASSERT_GT(client.Height(), 200);
    }
    // Runs before the fixture's members are destroyed, so the views go while their document still
    // exists. The frame object goes with its window, so pFrame must not be used afterwards.
    void TearDown() override
    {
        if (pFrame != nullptr)
            pFrame->DestroyWindow();
    }

    // A pane's rectangle in its splitter's client coordinates.
    static CRect PaneRect(CSplitterWnd& splitter, int row, int col)
    {
        CRect r;
        splitter.GetPane(row, col)->GetWindowRect(&r);
        splitter.ScreenToClient(&r);
        return r;
    }
    static int ColumnSize(CSplitterWnd& splitter, int col)
    {
        // Starting from -1, which is no valid size, makes a call that fills in nothing fail the
        // comparison.
        int cur = -1;
        int min = -1;
        splitter.GetColumnInfo(col, cur, min);
        return cur;
    }
    static int RowSize(CSplitterWnd& splitter, int row)
    {
        int cur = -1;
        int min = -1;
        splitter.GetRowInfo(row, cur, min);
        return cur;
    }
    // Plays a whole mouse drag in the window's client coordinates. Without the release the drag
    // stays open, so the caller can look at the sizes midway or cancel it, and then sends the
    // button-up itself.
    static void Drag(CWnd& wnd, CPoint from, CPoint to, bool bRelease = true)
    {
        wnd.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(from.x, from.y));
        wnd.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(from.x, from.y));
        wnd.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(to.x, to.y));
        if (bRelease)
            wnd.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(to.x, to.y));
    }

    CPaneDoc doc;
    CSplitFrame* pFrame = nullptr; // deletes itself with its window
    // The outer splitter's client area, taken once in SetUp; the expected sizes hold only while
    // the frame is not resized.
    CRect client;
};

TEST_F(SplitterTest, PanesAreViewsOfTheDocumentPlacedByTheirSizes)
{
    CSplitterWnd& outer = pFrame->outer;
    CSplitterWnd& inner = pFrame->inner;
    // The splitter fills the frame's client area, as a view would.
    EXPECT_EQ(pFrame->GetMainWindow()->centralWidget(), outer.GetWidget());
    EXPECT_EQ(outer.GetPane(0, 0), &inner);
    EXPECT_EQ(outer.GetPane(0, 0)->GetDlgCtrlID(), static_cast<int>(AFX_IDW_PANE_FIRST));
    // IDs advance by 16 for each row, so row 1, column 0 is the first pane's ID plus 16.
    EXPECT_EQ(inner.IdFromRowCol(1, 0), static_cast<int>(AFX_IDW_PANE_FIRST) + 16);
    for (CWnd* pPane : {inner.GetPane(0, 0), inner.GetPane(1, 0), outer.GetPane(0, 1)})
    {
        ASSERT_NE(pPane, nullptr);
        ASSERT_TRUE(pPane->IsKindOf(RUNTIME_CLASS(CPaneView)));
        EXPECT_EQ(static_cast<CView*>(pPane)->GetDocument(), &doc);
    }
    int row = -1;
    int col = -1;
    EXPECT_TRUE(outer.IsChildPane(outer.GetPane(0, 1), &row, &col));
    EXPECT_EQ(row, 0);
    EXPECT_EQ(col, 1);
    // Only direct panes count: a view inside the nested splitter is not a pane of the outer one.
    EXPECT_FALSE(outer.IsChildPane(inner.GetPane(0, 0), &row, &col));

    // Each cell has a two-pixel edge; a three-pixel bar lies between cells.
    EXPECT_EQ(ColumnSize(outer, 0), 200);
    // The last column takes what is left after the 200-pixel column and the 3-pixel bar, whatever
    // width CreateView asked for.
    EXPECT_EQ(ColumnSize(outer, 1), client.Width() - 203);
    EXPECT_EQ(PaneRect(outer, 0, 0), CRect(2, 2, 198, client.Height() - 2));
    EXPECT_EQ(PaneRect(outer, 0, 1), CRect(205, 2, client.Width() - 2, client.Height() - 2));
    EXPECT_EQ(RowSize(inner, 0), 150);
    // The nested splitter is 196 wide (198 - 2), so its panes end at 194. Its second row starts at
    // 150 + 3, and the edge puts the pane at 155.
    EXPECT_EQ(PaneRect(inner, 0, 0), CRect(2, 2, 194, 148));
    EXPECT_EQ(PaneRect(inner, 1, 0), CRect(2, 155, 194, client.Height() - 4 - 2));
}

// Each row sets both the ideal and the minimum afresh, so no case depends on the one before it.
TEST_F(SplitterTest, SetColumnInfoThenRecalcLayoutPlacesThePanes)
{
    CSplitterWnd& outer = pFrame->outer;
    struct Row
    {
        const char* name;
        int ideal;
        int min;
        int want0; // the first column's size after the layout
        bool bFirstShown;
        bool bSecondShown;
    };
    const Row rows[] = {
        {"ideal size", 150, 0, 150, true, true},
        {"more than the room", 5000, 0, client.Width() - 3, true, false},
        {"below its minimum collapses", 40, 50, 0, false, true},
        {"at its minimum stays", 50, 50, 50, true, true},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        outer.SetColumnInfo(0, row.ideal, row.min);
        outer.RecalcLayout();
        EXPECT_EQ(ColumnSize(outer, 0), row.want0);
        // The bar keeps its three pixels even when a column has collapsed to 0 or fills the rest
        // of the window.
        EXPECT_EQ(ColumnSize(outer, 1), client.Width() - row.want0 - 3);
        EXPECT_EQ(outer.GetPane(0, 0)->IsWindowVisible() != FALSE, row.bFirstShown);
        EXPECT_EQ(outer.GetPane(0, 1)->IsWindowVisible() != FALSE, row.bSecondShown);
        if (row.bSecondShown)
        {
            EXPECT_EQ(PaneRect(outer, 0, 1).left, row.want0 + 3 + 2);
        }
    }
}

TEST_F(SplitterTest, DraggingABarSetsTheSizesWhenTheButtonIsLetGo)
{
    CSplitterWnd& outer = pFrame->outer;
    CSplitterWnd& inner = pFrame->inner;
    // Grabbed anywhere on the bar, the bar keeps its offset to the pointer.
    Drag(outer, CPoint(201, 50), CPoint(261, 80), false);
    EXPECT_EQ(ColumnSize(outer, 0), 200); // only the tracker moves meanwhile
    outer.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(261, 80));
    // The press at 201 is one pixel into the bar at 200, so letting go at 261 puts the bar at 260.
    // The right pane then starts at 260 + 3 + 2 = 265.
    EXPECT_EQ(ColumnSize(outer, 0), 260);
    EXPECT_EQ(PaneRect(outer, 0, 1).left, 265);
    EXPECT_EQ(PaneRect(outer, 0, 0).right, 258);
    EXPECT_EQ(PaneRect(inner, 0, 0).right, 254); // the nested splitter follows

    // Past the window's edge the bar stops at the last column's end.
    Drag(outer, CPoint(262, 50), CPoint(client.Width() + 100, 50));
    // The last column is left with no width, so its pane is hidden.
    EXPECT_EQ(ColumnSize(outer, 0), client.Width() - 3);
    EXPECT_FALSE(outer.GetPane(0, 1)->IsWindowVisible());

    // Rows likewise.
    Drag(inner, CPoint(20, 151), CPoint(20, 121));
    // Grabbed at 151, one pixel into the bar at 150, and let go at 121: the row becomes 120 and
    // the lower pane starts at 125.
    EXPECT_EQ(RowSize(inner, 0), 120);
    EXPECT_EQ(PaneRect(inner, 1, 0).top, 125);

    // A drag cut short changes nothing.
    Drag(inner, CPoint(20, 121), CPoint(20, 60), false);
    // Cancelling ends the drag, so the button-up that follows must not apply the position 60.
    inner.SendMessage(WM_CANCELMODE);
    inner.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(20, 60));
    EXPECT_EQ(RowSize(inner, 0), 120);

    // A press away from the bars starts nothing.
    Drag(outer, CPoint(100, 50), CPoint(150, 50));
    EXPECT_EQ(ColumnSize(outer, 0), client.Width() - 3);
}

TEST(SplitterStandaloneTest, TheCrossingOfTwoBarsMovesBoth)
{
    EnsureQtApp();
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "parent", WS_OVERLAPPED | WS_VISIBLE, CRect(0, 0, 400, 300), nullptr, 0));
    CSplitterWnd splitter;
    ASSERT_TRUE(splitter.CreateStatic(&parent, 2, 2, WS_CHILD | WS_VISIBLE, 7));
    splitter.MoveWindow(0, 0, 400, 300);
    CCreateContext context;
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 2; ++col)
            ASSERT_TRUE(splitter.CreateView(row, col, RUNTIME_CLASS(CPaneView), CSize(100, 80), &context));
    // A pane is made once.
    EXPECT_FALSE(splitter.CreateView(0, 0, RUNTIME_CLASS(CPaneView), CSize(100, 80), &context));
    // Rows run from 0 to 1 here, so row 2 is refused.
    EXPECT_FALSE(splitter.CreateView(2, 0, RUNTIME_CLASS(CPaneView), CSize(100, 80), &context));
    splitter.RecalcLayout();

    // The point (101, 81) lies in both the column bar at 100 and the row bar at 80, so one drag by
    // (20, 10) gives 120 and 90.
    splitter.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(101, 81));
    splitter.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(121, 91));
    splitter.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(121, 91));
    int cx = 0;
    int cy = 0;
    int min = 0;
    splitter.GetColumnInfo(0, cx, min);
    splitter.GetRowInfo(0, cy, min);
    EXPECT_EQ(cx, 120);
    EXPECT_EQ(cy, 90);
    CRect pane;
    splitter.GetPane(1, 1)->GetWindowRect(&pane);
    splitter.ScreenToClient(&pane);
    // Left is 120 + 3 + 2 and top is 90 + 3 + 2; right and bottom are the 400 by 300 window less
    // the two-pixel edge.
    EXPECT_EQ(pane, CRect(125, 95, 398, 298));
    parent.DestroyWindow();
}

// Counts from 1 to 16 are accepted in each direction, which matches the step of 16 between the
// rows' pane IDs.
TEST(SplitterStandaloneTest, RowAndColumnCountsAreBounded)
{
    EnsureQtApp();
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "parent", WS_OVERLAPPED, CRect(0, 0, 100, 100), nullptr, 0));
    struct Row
    {
        const char* name;
        int rows;
        int cols;
        bool bMade;
    };
    const Row rows[] = {
        {"no rows", 0, 1, false}, {"17 columns", 1, 17, false}, {"16 by 16", 16, 16, true}, {"negative", -1, 2, false}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        CSplitterWnd splitter;
        EXPECT_EQ(splitter.CreateStatic(&parent, row.rows, row.cols, WS_CHILD, 9) != FALSE, row.bMade);
        // Holds in every case: a refused splitter has no panes, and an accepted one has none until
        // a view is created in it.
        EXPECT_EQ(splitter.GetPane(0, 0), nullptr);
        if (splitter.m_hWnd != nullptr)
            splitter.DestroyWindow();
    }
    parent.DestroyWindow();
}

} // namespace

// The outer splitter's first pane is itself a splitter and not a view, so the search for a view to
// activate has to go down into it.
TEST_F(SplitterTest, TheFirstPaneInsideNestedSplittersBecomesTheActiveView)
{
    ASSERT_EQ(pFrame->GetActiveView(), nullptr);
    pFrame->InitialUpdateFrame(&doc, FALSE);
    EXPECT_EQ(pFrame->GetActiveView(), pFrame->inner.GetPane(0, 0));
}

} // namespace splitter_test
