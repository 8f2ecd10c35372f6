/*
 * Checks grids of nine cells and the grids tied to them. A grid put into an outer cell becomes
 * that cell's satellite and is placed around the main grid, while an attached grid mirrors the
 * texts of the grid that names it. The tests go from looking up, selecting and hitting cells,
 * through placing and exchanging satellites, to passing a typed text along these ties and moving
 * the editor between cells. Window work goes to fake services, whose recorded calls and
 * replaceable answers the tests use.
 */
#include "ElementTestSupport.h"

#include <algorithm>
#include <memory>
#include <string>

// This file's own names, apart from those of the files built with it.
namespace element_grid_test
{

namespace
{

using namespace ElementKind;

// Grids at (100, 100) to (190, 160) whose cells are laid out 30 x 20 as
// the drawing layer would lay them out.
class GridTest : public ElementTest
{
protected:
    // Builds a grid with its nine cells. The cell rectangles are relative to the grid's corner,
    // not to the page: cell 5 is (60,20)-(90,40) wherever the grid lies. CreateCells has to come
    // first, as the loop writes into the cells it makes.
    std::unique_ptr<COlvoObject> MakeGrid(RECT rc = {100, 100, 190, 160}, DWORD dwID = 1)
    {
        auto g = std::make_unique<COlvoObject>(Grid, &styles);
        g->SetID(dwID);
        g->CreateCells();
        g->m_ObjectData.Rect = rc;
        for (int i = 0; i < COlvoObject::GridCellCount; ++i)
        {
            const int x = i % 3 * 30;
            const int y = i / 3 * 20;
            g->GetGridCell(i)->m_ObjectData.Rect = RECT{x, y, x + 30, y + 20};
        }
        return g;
    }

    // A missing element gives a text of its own, so a failed lookup is reported as a mismatch and
    // does not crash the test.
    static std::string TextOf(COlvoObject* e) { return e ? e->GetText(false) : "<none>"; }
};

// The hairline pen adds one unit at the right and bottom of a grid's
// rectangle at 100: (100,100)-(191,161), so satellites step by 91 + 15 and
// 61 + 15.
constexpr int StepX = 106;
constexpr int StepY = 76;

TEST_F(GridTest, CellsExistOnlyOnAGridAndOnlyForTheNineIndexes)
{
    auto g = MakeGrid();
    EXPECT_EQ(nullptr, g->GetGridCell(-1));
    EXPECT_EQ(nullptr, g->GetGridCell(9));
    ASSERT_NE(nullptr, g->GetGridCells());
    EXPECT_EQ(g->GetGridCell(8), g->GetGridCells()[8]);

    COlvoObject frame(TextBox, &styles);
    // An element that is no grid gives neutral answers: null for objects, -1 for indexes and an
    // empty rectangle.
    EXPECT_EQ(nullptr, frame.GetGridCells());
    EXPECT_EQ(-1, frame.HitTestGridCell(0, 0, 100));
    EXPECT_EQ(-1, frame.GetFirstSelectedGridCell());
    EXPECT_EQ(nullptr, frame.GetGridCellObject(4));
    EXPECT_RECT(frame.GetGridCellRect(4, false), 0, 0, 0, 0);
    frame.SwapGridCells(0, 1); // nothing to do, nothing to break
}

TEST_F(GridTest, SelectionOfCells)
{
    auto g = MakeGrid();
    g->SelectGridCell(5, true);
    g->SelectGridCell(2, true);
    // Index 9 is past the last cell and is ignored, so the count below stays at 2.
    g->SelectGridCell(9, true);
    EXPECT_TRUE(g->IsGridCellSelected(5));
    EXPECT_FALSE(g->IsGridCellSelected(4));
    // The lowest selected index is returned, not the one selected first, which was 5.
    EXPECT_EQ(2, g->GetFirstSelectedGridCell());
    EXPECT_EQ(2, g->CountSelectedGridCells());
    g->SelectAllGridCells(true);
    EXPECT_EQ(9, g->CountSelectedGridCells());
    g->SelectAllGridCells(false);
    EXPECT_EQ(0, g->CountSelectedGridCells());
    EXPECT_EQ(-1, g->GetFirstSelectedGridCell());
}

TEST_F(GridTest, HitTestFindsTheFirstCellHoldingThePoint)
{
    auto g = MakeGrid();
    struct Case
    {
        const char* name;
        // x and y are measured from the grid's corner in zoomed units. At 50 %, (15,10) stands for
        // (30,20), the first unit of cell 4, while x = 14 stands for 28 and still lies in cell 3.
        // A cell owns its left and top edges but not its right and bottom ones, so 90 is outside.
        int x, y, zoom, cell;
    } cases[] = {
        {"top-left corner", 0, 0, 100, 0},       {"last unit of cell 0", 29, 19, 100, 0},
        {"left edge of cell 1", 30, 0, 100, 1},  {"centre", 45, 30, 100, 4},
        {"last unit of cell 8", 89, 59, 100, 8}, {"right of the grid", 90, 0, 100, -1},
        {"left of the grid", -1, 10, 100, -1},   {"centre at 50 %", 15, 10, 50, 4},
        {"cell 3 at 50 %", 14, 10, 50, 3},       {"cell 8 at 200 %", 179, 119, 200, 8},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.cell, g->HitTestGridCell(c.x, c.y, c.zoom));
        // GridCellFromPoint takes no zoom, so it can be compared only in the rows at 100 %.
        if (c.zoom == 100)
        {
            EXPECT_EQ(c.cell, g->GridCellFromPoint(CPoint(c.x, c.y)));
        }
    }
}

TEST_F(GridTest, DefaultSatelliteRectanglesSurroundTheGridWithAGapOf15)
{
    auto g = MakeGrid();
    // The expected places below are built on this size of 91 x 61 with the pen, so the test stops
    // here if the size differs.
    ASSERT_EQ(Str(CRect(100, 100, 191, 161)), Str(g->GetRect(100, false, false, false, true)));
    for (int i = 0; i < 9; ++i)
    {
        SCOPED_TRACE("cell " + std::to_string(i));
        // Column and row become steps of -1, 0 or 1 from the centre. Cell 5 is one step right, at
        // (206,100)-(297,161), and cell 4 falls on the grid itself.
        const int dx = (i % 3 - 1) * StepX;
        const int dy = (i / 3 - 1) * StepY;
        EXPECT_RECT(g->GetGridCellRect(i, false), 100 + dx, 100 + dy, 191 + dx, 161 + dy);
    }
    // Cell 0's lies a grid width plus 15 to the left and a height plus 15 above.
    EXPECT_RECT(g->GetGridCellRect(0, false), -6, 24, 85, 85);
    EXPECT_RECT(g->GetGridCellRect(9, false), 0, 0, 0, 0);
}

TEST_F(GridTest, PuttingAGridIntoACellMakesItTheCellsSatellite)
{
    auto g = MakeGrid();
    // A level other than 0 shows that the satellite gets its owner's level plus one, 4, and not a
    // fixed number.
    g->m_ObjectData.GroupingLevel = 3;
    // The cell has its text before the satellite arrives, so the satellite must take it over, both
    // as its own text and in its centre cell.
    g->GetGridCell(2)->SetText("東");
    auto s = MakeGrid({0, 0, 90, 60}, 2);
    g->PutObjectInGridCell(2, s.get());

    EXPECT_EQ(s.get(), g->GetGridCell(2)->GetChild());
    EXPECT_EQ(g->GetGridCell(2), s->GetParent());
    EXPECT_EQ(g.get(), s->GetOwner());
    // For a satellite, Level holds the index of the cell it belongs to.
    EXPECT_EQ(2, Copy(s->m_ObjectData.Level));
    EXPECT_EQ(4, Copy(s->m_ObjectData.GroupingLevel));
    EXPECT_EQ("東", TextOf(s.get()));
    EXPECT_EQ("東", TextOf(s->GetGridCell(4)));
    // The default place less one unit at the right and bottom: with its pen
    // the satellite is as large as the grid.
    EXPECT_RECT(s->m_ObjectData.Rect, 206, 24, 296, 84);
    EXPECT_RECT(g->GetGridCellRect(2, false), 206, 24, 297, 85);
    EXPECT_EQ(s.get(), g->GetGridCellObject(2));
    // The centre cell stands for the grid itself, so index 4 gives the grid and not a satellite. A
    // cell without a satellite gives null.
    EXPECT_EQ(g.get(), g->GetGridCellObject(4));
    EXPECT_EQ(nullptr, g->GetGridCellObject(1));
}

TEST_F(GridTest, ExchangingCellsMovesTheirSatellitesAndLevels)
{
    auto g = MakeGrid();
    // The cell pointers are kept because an exchange moves the cell objects themselves. Text and
    // satellite travel with the cell.
    COlvoObject* c1 = g->GetGridCell(1);
    COlvoObject* c7 = g->GetGridCell(7);
    c1->SetText("上");
    c7->SetText("下");
    auto s1 = MakeGrid({0, 0, 90, 60}, 2);
    auto s7 = MakeGrid({0, 0, 90, 60}, 3);
    g->PutObjectInGridCell(1, s1.get());
    g->PutObjectInGridCell(7, s7.get());
    EXPECT_RECT(s1->m_ObjectData.Rect, 100, 24, 190, 84);

    g->SwapGridCells(1, 7);
    EXPECT_EQ(c7, g->GetGridCell(1));
    EXPECT_EQ(c1, g->GetGridCell(7));
    EXPECT_EQ("下", TextOf(g->GetGridCell(1)));
    // 1's satellite now lies below the grid, 7's above it.
    EXPECT_EQ(7, Copy(s1->m_ObjectData.Level));
    EXPECT_EQ(1, Copy(s7->m_ObjectData.Level));
    // Cell 7 is one step of 76 below the grid, so the top goes from 24 to 100 + 76 = 176, while
    // the size stays 90 x 60.
    EXPECT_RECT(s1->m_ObjectData.Rect, 100, 176, 190, 236);
    EXPECT_RECT(s7->m_ObjectData.Rect, 100, 24, 190, 84);

    // A satellite exchanged with a cell without one takes that cell's
    // default place.
    g->SwapGridCells(7, 2);
    // c1 has been at index 7 since the first exchange, so s1 follows it to index 2, one step right
    // and one up: 100 + 106 = 206 and 100 - 76 = 24.
    EXPECT_EQ(2, Copy(s1->m_ObjectData.Level));
    EXPECT_RECT(s1->m_ObjectData.Rect, 206, 24, 296, 84);
}

TEST_F(GridTest, LinkedExchangeReachesTheMirroringGrid)
{
    struct Case
    {
        const char* name;
        bool bFromMirror; // exchange asked of the mirror, whose owner it mirrors
    } cases[] = {{"grid with an attached grid", false}, {"mirror of its owner", true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto g = MakeGrid();
        auto m = MakeGrid({300, 100, 390, 160}, 2);
        // This link leads from the grid to its mirror. The second case adds the way back through
        // the owner, so that the exchange can start from the mirror and still reach both grids.
        g->SetAttachedGrid(m.get());
        if (c.bFromMirror)
            m->SetOwner(g.get());
        COlvoObject* g0 = g->GetGridCell(0);
        COlvoObject* m0 = m->GetGridCell(0);
        (c.bFromMirror ? m : g)->SwapGridCellsLinked(0, 5);
        EXPECT_EQ(g0, g->GetGridCell(5));
        EXPECT_EQ(m0, m->GetGridCell(5));
    }
}

TEST_F(GridTest, OperationTableCallsTheOperationsBySlot)
{
    auto g = MakeGrid();
    const COlvoObject::GridOperationTable& t = COlvoObject::GetGridOperations();
    (g.get()->*t.SelectGridCell)(6, true);
    EXPECT_TRUE((g.get()->*t.IsGridCellSelected)(6));
    // This slot and the next are called in the same way, so one selected cell with index 6 keeps
    // their answers apart: 6 for the first index, 1 for the count.
    EXPECT_EQ(6, (g.get()->*t.GetFirstSelectedGridCell)());
    EXPECT_EQ(1, (g.get()->*t.CountSelectedGridCells)());
    EXPECT_EQ(4, (g.get()->*t.HitTestGridCell)(45, 30, 100));
    EXPECT_EQ(g->GetGridCell(3), (g.get()->*t.GetGridCell)(3));
    EXPECT_EQ(g.get(), (g.get()->*t.GetGridCellObject)(4));
}

// --- text propagation ---

TEST_F(GridTest, TypingInTheCentreChangesTheGridsOwnText)
{
    auto g = MakeGrid();
    COlvoObject* centre = g->GetGridCell(4);
    centre->SetText("テーマ");
    // The cell already holds the new text; this call carries it on to whatever else shows it. For
    // the centre cell that is the grid's own text.
    g->PropagateGridCellText(centre, "テーマ");
    EXPECT_EQ("テーマ", TextOf(g.get()));
}

TEST_F(GridTest, ASatellitesCentreTextReachesItsOwnersCellAtItsLevel)
{
    auto top = MakeGrid({0, 0, 90, 60}, 3);
    auto owner = MakeGrid();
    auto s = MakeGrid({0, 0, 90, 60}, 2);
    top->PutObjectInGridCell(6, owner.get());
    owner->PutObjectInGridCell(5, s.get());
    // Drops any calls recorded while the grids were put together, so the count at the end covers
    // the propagation alone.
    services.calls.clear();

    s->GetGridCell(4)->SetText("新");
    s->PropagateGridCellText(s->GetGridCell(4), "新");
    EXPECT_EQ("新", TextOf(s.get()));
    EXPECT_EQ("新", TextOf(owner->GetGridCell(5)));
    // The owner's owner takes the text in the same cell.
    EXPECT_EQ("新", TextOf(top->GetGridCell(5)));
    // The owner sits in cell 6 of top, yet the text goes to cell 5, the index of s within its
    // owner. Cell 6 stays empty.
    EXPECT_EQ("", TextOf(top->GetGridCell(6)));
    // The owner is repainted where it is shown.
    EXPECT_EQ(1, std::count(services.calls.begin(), services.calls.end(), "InvalidateInEditView(37,1)"));
}

TEST_F(GridTest, AnOuterCellsTextReachesItsSatelliteAndTheSatellitesMirror)
{
    auto g = MakeGrid();
    auto s = MakeGrid({0, 0, 90, 60}, 2);
    auto mirror = MakeGrid({0, 0, 90, 60}, 3);
    g->PutObjectInGridCell(3, s.get());
    s->SetAttachedGrid(mirror.get());
    // This text is set without being passed on, so the mirror can only get it when the propagation
    // copies all the cells of s.
    s->GetGridCell(0)->SetText("枝");

    g->GetGridCell(3)->SetText("南");
    g->PropagateGridCellText(g->GetGridCell(3), "南");
    EXPECT_EQ("南", TextOf(s.get()));
    EXPECT_EQ("南", TextOf(s->GetGridCell(4)));
    EXPECT_EQ("南", TextOf(mirror.get()));
    EXPECT_EQ("南", TextOf(mirror->GetGridCell(4)));
    EXPECT_EQ("枝", TextOf(mirror->GetGridCell(0)));
    // An outer cell speaks for its satellite. Only the centre cell speaks for the grid, so g's own
    // text stays empty.
    EXPECT_EQ("", TextOf(g.get()));
}

TEST_F(GridTest, TheCentreOfAMirrorReachesTheGridItMirrors)
{
    // owner (at Level 2 of top) is mirrored by g: g's centre text becomes
    // the owner's text and goes on to top's cell 2.
    auto top = MakeGrid({0, 0, 90, 60}, 4);
    auto owner = MakeGrid();
    auto g = MakeGrid({300, 100, 390, 160}, 2);
    top->PutObjectInGridCell(2, owner.get());
    g->SetOwner(owner.get());
    // Both links are needed to make g a mirror: g names owner as its owner, and owner names g as
    // its attached grid. A satellite has an owner too, but hangs from one of its cells.
    owner->SetAttachedGrid(g.get());

    g->GetGridCell(4)->SetText("鏡");
    g->PropagateGridCellText(g->GetGridCell(4), "鏡");
    EXPECT_EQ("鏡", TextOf(g.get()));
    EXPECT_EQ("鏡", TextOf(owner.get()));
    EXPECT_EQ("鏡", TextOf(owner->GetGridCell(4)));
    EXPECT_EQ("鏡", TextOf(top->GetGridCell(2)));
}

TEST_F(GridTest, TextsAreCopiedToTheAttachedGridAndWhatItShows)
{
    auto g = MakeGrid();
    auto a = MakeGrid({300, 100, 390, 160}, 2);
    auto sat = MakeGrid({0, 0, 90, 60}, 3);
    a->PutObjectInGridCell(8, sat.get());
    g->SetAttachedGrid(a.get());
    for (int i = 0; i < 9; ++i)
        g->GetGridCell(i)->SetText(std::to_string(i).c_str());

    // A cell that is none of the nine only mirrors.
    COlvoObject stranger(TextBox, &styles);
    // The text "T" ends up nowhere. What is copied are the texts g's cells hold, "0" to "8".
    g->PropagateGridCellText(&stranger, "T");
    for (int i = 0; i < 9; ++i)
    {
        SCOPED_TRACE("cell " + std::to_string(i));
        EXPECT_EQ(std::to_string(i), TextOf(a->GetGridCell(i)));
    }
    // The attached grid shows cell 4 itself, so it ends with that text.
    EXPECT_EQ("4", TextOf(a.get()));
    EXPECT_EQ("8", TextOf(sat.get()));
    EXPECT_EQ("8", TextOf(sat->GetGridCell(4)));
    // The stranger is not g's centre, so g's own text stays empty although its cell 4 holds "4".
    EXPECT_EQ("", TextOf(g.get()));

    auto lone = MakeGrid();
    lone->CopyGridTextToAttachedGrid("x"); // no attached grid: nothing
    EXPECT_EQ("", TextOf(lone.get()));
}

// --- editing inside the grid ---

TEST_F(GridTest, BeginGridEditOpensTheCentreCellMovedForMagnifiedEditing)
{
    auto g = MakeGrid();
    // The first fake window plays the view, so the editor opened next is expected to be number 1.
    CWnd* view = services.Editor(0);
    CWnd* e = g->BeginGridEdit(view, 50, true);
    ASSERT_EQ(services.Editor(1), e);
    // The grid and the cell being edited hold the same window. Moving the editing has to keep the
    // two in step.
    EXPECT_EQ(e, g->m_pEditWnd);
    EXPECT_EQ(e, g->GetGridCell(4)->m_pEditWnd);
    ASSERT_EQ(1u, services.focused.size());
    EXPECT_EQ(e, services.focused[0]);
    EXPECT_EQ("CreateInPlaceEditor(15,50)@-50,-50", services.calls.back());

    auto plain = MakeGrid();
    // Without the last argument the editor is created with no shift, at the same zoom.
    plain->BeginGridEdit(view, 50, false);
    EXPECT_EQ("CreateInPlaceEditor(15,50)@0,0", services.calls.back());
}

TEST_F(GridTest, FocusGridCellMovesTheEditingAndKeepsItWhenNoEditorOpens)
{
    auto g = MakeGrid();
    g->BeginGridEdit(services.Editor(0), 100, false);
    // The fake answers true when an edit ends, and the grid is expected to keep that as
    // m_bEditModified once the centre's editor closes.
    services.endInPlaceEdit = [](COlvoObject&) { return true; };

    CWnd* e = g->FocusGridCell(0);
    EXPECT_EQ(services.Editor(2), e);
    EXPECT_EQ(e, g->m_pEditWnd);
    EXPECT_EQ(nullptr, g->GetGridCell(4)->m_pEditWnd); // closed
    EXPECT_EQ(1, g->m_bEditModified);

    services.canOpenEditor = [](COlvoObject&) { return false; };
    // No editor can be opened for cell 8, so the answer is null and cell 0 keeps its editor. A
    // refused move must not leave the grid without one.
    EXPECT_EQ(nullptr, g->FocusGridCell(8));
    EXPECT_EQ(e, g->m_pEditWnd);
    EXPECT_EQ(e, g->GetGridCell(0)->m_pEditWnd);
}

TEST_F(GridTest, FocusAtAPointHitTestsAtTheEffectiveEditingZoom)
{
    auto g = MakeGrid();
    EXPECT_EQ(nullptr, g->FocusGridCellAtPoint(45, 30)); // not being edited
    g->BeginGridEdit(services.Editor(0), 100, false);
    services.editState.nZoom = 50;
    services.editState.bMagnify = true; // editors at 100
    // Magnified editors count as 100 % in spite of the zoom of 50, so (65,25) is in column 2, row
    // 1, which is cell 5. Taken at 50 % it would be (130,50), outside the grid.
    EXPECT_NE(nullptr, g->FocusGridCellAtPoint(65, 25));
    EXPECT_EQ(g->GetGridCell(5)->m_pEditWnd, g->m_pEditWnd);
    services.editState.bMagnify = false;
    // Now the 50 % applies: (35,25) stands for (70,50), in column 2, row 2, which is cell 8.
    EXPECT_NE(nullptr, g->FocusGridCellAtPoint(35, 25));
    EXPECT_EQ(g->GetGridCell(8)->m_pEditWnd, g->m_pEditWnd);
    EXPECT_EQ(nullptr, g->FocusGridCellAtPoint(500, 500));
}

} // namespace

} // namespace element_grid_test
