// The cell grid's size and the layout of cells from their shares.
#include "TableTestSupport.h"

#include "framework/core/MulDiv.h"
#include "model/element/ShareSplit.h"

// This file's own names, apart from those of the files built with it.
namespace table_layout_test
{

namespace
{

// Cells are stored row after row, so column k of row j is entry j * columns + k. Neither argument
// is checked: a column past the end would land in the next row.
COlvoObject* Cell(const COlvoObject& t, int k, int j)
{
    return t.GetTableCell(j * TableCols(t) + k);
}

// Draws n parts in order from one CShareSplit. The calls must share that object, since a part
// depends on those before it: 11 in three parts gives 3, 4 and 4.
std::vector<int> Split(int n, int nWhole = COlvoObject::ShareWhole)
{
    CShareSplit s(n, nWhole);
    std::vector<int> v;
    for (int i = 0; i < n; ++i)
        v.push_back(s.Next());
    return v;
}

// Left edges of row j's cells and the right edge of its last one.
std::vector<int> ColumnEdges(const COlvoObject& t, int j)
{
    std::vector<int> v;
    for (int k = 0; k < TableCols(t); ++k)
        v.push_back(Cell(t, k, j)->m_ObjectData.Rect.left);
    // The closing right edge makes the list one longer than the column count. It is read from the
    // cell and not from the table, so a row that stops short shows up.
    v.push_back(Cell(t, TableCols(t) - 1, j)->m_ObjectData.Rect.right);
    return v;
}

// The same reading down column k: the top of each row, then the bottom of the last, which gives
// one entry more than there are rows.
std::vector<int> RowEdges(const COlvoObject& t, int k)
{
    std::vector<int> v;
    for (int j = 0; j < TableRows(t); ++j)
        v.push_back(Cell(t, k, j)->m_ObjectData.Rect.top);
    v.push_back(Cell(t, k, TableRows(t) - 1)->m_ObjectData.Rect.bottom);
    return v;
}

} // namespace

// Adds nothing to TableTest; it only gives these tests a suite name of their own.
class TableLayoutTest : public TableTest
{
};

TEST(ShareSplitTest, LastPartTakesTheRemainder)
{
    struct Case
    {
        int n;
        int whole;
        std::vector<int> parts;
    };
    // With six parts the running sums are 1666, 3333, 4999, 6666 and 8333, so after three parts
    // the split stands one below the exact half. The later parts make up for it and the total is
    // still 10000.
    const Case cases[] = {
        {1, 10000, {10000}},
        {3, 10000, {3333, 3333, 3334}},
        {4, 10000, {2500, 2500, 2500, 2500}},
        {6, 10000, {1666, 1667, 1666, 1667, 1667, 1667}},
        {7, 10000, {1428, 1429, 1428, 1429, 1428, 1429, 1429}},
        // Equalising splits a selection's own total the same way.
        {3, 10, {3, 3, 4}},
        {3, 11, {3, 4, 4}},
        {3, 0, {0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.n) + " parts of " + std::to_string(c.whole));
        EXPECT_EQ(c.parts, Split(c.n, c.whole));
    }
    // The shares must add up to exactly 10000 however badly n divides it, or the last edge of a
    // row would miss the edge of the table.
    for (int n = 1; n <= 300; ++n)
    {
        long long s = 0;
        for (int v : Split(n))
            s += v;
        EXPECT_EQ(s, 10000) << n << " parts";
    }
}

TEST_F(TableLayoutTest, RowsWithoutSharesAreSplitEvenlyAndEndAtTheEdge)
{
    // An odd width makes the rounding of every edge show.
    const int W = 401;
    for (int n : {3, 4, 7})
    {
        SCOPED_TRACE(std::to_string(n) + " columns");
        COlvoObject& t = MakeTable(n, 2, RECT{10, 20, 10 + W, 320});
        // Zero in every column means that the rows have no shares yet, which is what makes the
        // layout split them. It also writes the even shares back into the entries.
        SetColumnWidths(t, std::vector<int>(n, 0));
        ASSERT_TRUE(t.UpdateLayout(false));
        const std::vector<int> shares = Split(n);
        EXPECT_EQ(GetWidths(t), ShareGrid(2, shares));
        // The edges start at 0 although the table's left is 10, since cell rectangles are relative
        // to the table.
        std::vector<int> want{0};
        int s = 0;
        // Each inner edge comes from the running sum of the shares, not from adding up rounded
        // widths, so rounding errors do not pile up. The final edge is W itself.
        for (int k = 0; k + 1 < n; ++k)
            want.push_back(MulDiv(W, s += shares[k], 10000));
        want.push_back(W);
        EXPECT_EQ(ColumnEdges(t, 0), want);
        EXPECT_EQ(ColumnEdges(t, 1), want);
        EXPECT_TABLE_OK(t);
    }
    {
        SCOPED_TRACE("the 3-column edges by hand");
        COlvoObject& t = MakeTable(3, 1, RECT{0, 0, W, 100});
        SetColumnWidths(t, {0, 0, 0});
        t.UpdateLayout(false);
        // 401 * 3333 / 10000 is 133.65 and rounds to 134; 401 * 6666 / 10000 is 267.3 and rounds
        // to 267.
        EXPECT_EQ(ColumnEdges(t, 0), (std::vector<int>{0, 134, 267, 401}));
    }
}

TEST_F(TableLayoutTest, ColumnsWithoutHeightsGiveEveryRowOneTopAndBottom)
{
    COlvoObject& t = MakeTable(3, 7, RECT{0, 0, 300, 333});
    SetRowHeights(t, std::vector<int>(7, 0));
    // One column keeps shares of its own: the others still line up.
    SetHeights(t, {{0, 0, 5000}, {0, 0, 5000}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}});
    t.UpdateLayout(false);
    const std::vector<int> h = Split(7);
    for (int j = 0; j < 7; ++j)
    {
        EXPECT_EQ(GetHeights(t)[j][0], h[j]) << "row " << j;
        EXPECT_EQ(GetHeights(t)[j][1], h[j]) << "row " << j;
    }
    EXPECT_EQ(RowEdges(t, 0), RowEdges(t, 1));
    EXPECT_EQ(RowEdges(t, 0).back(), 333);
    // Column 2 has shares in two rows, so its zeros stay zeros: 333 * 5000 / 10000 is 166.5 and
    // rounds to 167, the second row ends at 333 and the other five get no height.
    EXPECT_EQ(RowEdges(t, 2), (std::vector<int>{0, 167, 333, 333, 333, 333, 333, 333}));
}

TEST_F(TableLayoutTest, LastColumnWithAShareAbsorbsARowThatFallsShort)
{
    COlvoObject& t = MakeTable(4, 1, RECT{0, 0, 1001, 50});
    // The shares add up to 9990, ten short of the whole. Column 3 has no share, so the missing
    // part must go to column 2 and not simply to the last column.
    SetColumnWidths(t, {3000, 3000, 3990, 0});
    t.UpdateLayout(false);
    // Both pointers are read again after the second layout, which works because a layout moves the
    // cells without replacing them.
    const COlvoObject* c2 = CellAt(t, 2, 0);
    const COlvoObject* c3 = CellAt(t, 3, 0);
    EXPECT_EQ(CellAt(t, 0, 0)->m_ObjectData.Rect.right, MulDiv(1001, 3000, 10000));
    EXPECT_EQ(CellAt(t, 1, 0)->m_ObjectData.Rect.right, MulDiv(1001, 6000, 10000));
    EXPECT_EQ(c2->m_ObjectData.Rect.right, 1001);
    EXPECT_EQ(c3->m_ObjectData.Rect.right, 1001);
    // The left edge still follows the running sum, 1001 * 9990 / 10000 or 1000 when rounded, so it
    // lies one unit inside column 2, whose right edge was moved to 1001.
    EXPECT_EQ(c3->m_ObjectData.Rect.left, MulDiv(1001, 9990, 10000));
    // The shares themselves are left as they were.
    EXPECT_EQ(GetWidths(t)[0], (std::vector<int>{3000, 3000, 3990, 0}));

    SCOPED_TRACE("a row that runs over is pulled back to the edge");
    // The sum is now 10010, which would put the edge at 1002, one unit past the table.
    SetColumnWidths(t, {3000, 3000, 4010, 0});
    t.UpdateLayout(false);
    EXPECT_EQ(c2->m_ObjectData.Rect.right, 1001);
    EXPECT_EQ(c3->m_ObjectData.Rect.right, 1001);
}

TEST_F(TableLayoutTest, GanttRoleColumnsGetNoWidth)
{
    COlvoObject& t = MakeTable(5, 2, RECT{0, 0, 500, 100});
    TableSheetProperty& ts = t.m_ObjectData.Property.TableSheet;
    ts.GanttChart = 1;
    // A negative role marks column 2 as linked: it keeps its share of 2000 but is laid out with no
    // width.
    ts.StartCol = -2;
    ts.EndCol = 3; // a positive role is an ordinary column
    SetColumnWidths(t, {2000, 2000, 2000, 2000, 2000});
    t.UpdateLayout(false);
    // The columns after the linked one start 100 units further left, and the last one stretches
    // from 300 to 500 to reach the edge.
    EXPECT_EQ(ColumnEdges(t, 0), (std::vector<int>{0, 100, 200, 200, 300, 500}));

    SCOPED_TRACE("the same table as a plain table");
    ts.GanttChart = 0;
    t.UpdateLayout(false);
    EXPECT_EQ(ColumnEdges(t, 0), (std::vector<int>{0, 100, 200, 300, 400, 500}));
}

TEST_F(TableLayoutTest, CellsSitInsideTheInnerRectangle)
{
    COlvoObject& t = MakeTable(2, 2, RECT{100, 100, 300, 200});
    // Shape 3 insets by 4; width code 1 keeps the size; a shadow of 6 is
    // taken off the far sides.
    t.m_ObjectData.DiagramStyle.Shape = 3;
    t.m_ObjectData.DiagramStyle.Width = 1;
    t.m_ObjectData.DiagramStyle.Shadow = 1;
    t.m_ObjectData.DiagramStyle.Depth = 6;
    // The table is 200 by 100, so the far sides are 200 - 4 - 6 = 190 and 100 - 4 - 6 = 90. The
    // origin is the table's own corner, not the page's.
    const CRect R = t.GetInnerRect();
    ASSERT_EQ(Str(R), Str(CRect(4, 4, 190, 90)));
    t.UpdateLayout(false);
    EXPECT_RECT(CellAt(t, 0, 0)->m_ObjectData.Rect, 4, 4, 4 + 93, 4 + 43);
    EXPECT_RECT(CellAt(t, 1, 1)->m_ObjectData.Rect, 4 + 93, 4 + 43, 190, 90);
}

TEST_F(TableLayoutTest, TablesWithoutAGridAreLeftAlone)
{
    {
        SCOPED_TRACE("no grid");
        COlvoObject t(ElementKind::Table, &styles);
        EXPECT_FALSE(t.UpdateLayout(false));
    }
    {
        SCOPED_TRACE("no first cell");
        COlvoObject& t = MakeTable(2, 1);
        COlvoObject* pFirst = t.m_tableCells[0];
        const RECT before = t.m_tableCells[1]->m_ObjectData.Rect;
        // The missing cell must be noticed before anything is placed, which is why the rectangle
        // of the second cell is compared as well. The pointer is put back afterwards.
        t.m_tableCells[0] = nullptr;
        EXPECT_FALSE(t.UpdateLayout(false));
        EXPECT_EQ(Str(t.m_tableCells[1]->m_ObjectData.Rect), Str(before));
        t.m_tableCells[0] = pFirst;
    }
    {
        SCOPED_TRACE("counts beyond the block");
        COlvoObject& t = MakeTable(2, 2);
        // Three rows of two need six entries where the block has four, so a layout that went by
        // the counts would read past its end.
        t.m_ObjectData.Property.TableSheet.RowCount = 3;
        EXPECT_FALSE(t.UpdateLayout(false));
        t.m_ObjectData.Property.TableSheet.RowCount = 2;
    }
    {
        SCOPED_TRACE("other kinds");
        COlvoObject e(ElementKind::TextBox, &styles);
        EXPECT_FALSE(e.UpdateLayout(false));
    }
}

TEST_F(TableLayoutTest, GetTableSizeAnswersColumnsAndRows)
{
    COlvoObject& t = MakeTable(5, 3);
    const CSize s = t.GetTableSize();
    EXPECT_EQ(s.cx, 5);
    EXPECT_EQ(s.cy, 3);
}

TEST_F(TableLayoutTest, SameCellCountKeepsCellsAndSharesInANewShape)
{
    COlvoObject& t = MakeTable(2, 3, RECT{0, 0, 200, 300});
    // A table whose ID is 0 counts as not yet placed, and SetTableSize would then only store the
    // counts.
    t.m_ObjectData.ID = 7;
    SetWidths(t, {{4000, 6000}, {4000, 6000}, {4000, 6000}});
    const std::vector<COlvoObject*> before = t.m_tableCells;
    const ShareGrid w = GetWidths(t);
    t.SetTableSize(3, 2, false);
    EXPECT_EQ(TableCols(t), 3);
    EXPECT_EQ(TableRows(t), 2);
    EXPECT_EQ(t.m_tableCells, before);
    // The six entries keep their flat order and are only cut into rows of three instead of two, so
    // a row no longer adds up to 10000.
    EXPECT_EQ(GetWidths(t), (ShareGrid{{4000, 6000, 4000}, {6000, 4000, 6000}}));
    // The next layout lays the same six cells along the new shape.
    t.UpdateLayout(false);
    // Row 0 runs over (14000): its last cell is pulled back to the edge;
    // the columns hold 6666 and 6667 and their last rows end at the bottom.
    EXPECT_RECT(before[2]->m_ObjectData.Rect, 200, 0, 200, 100);
    EXPECT_RECT(before[3]->m_ObjectData.Rect, 0, 100, 120, 300);
}

TEST_F(TableLayoutTest, ShrinkingDestroysTheEntriesPastTheNewCount)
{
    COlvoObject& t = MakeTable(4, 4);
    t.m_ObjectData.ID = 7;
    t.m_ObjectData.Property.TableSheet.CurrentCell = 9;
    const std::vector<COlvoObject*> before = t.m_tableCells;
    t.SetTableSize(2, 2, false);
    // Entries 0 to 3 were the old first row, not columns 0 and 1.
    EXPECT_EQ(t.m_tableCells, std::vector<COlvoObject*>(before.begin(), before.begin() + 4));
    EXPECT_EQ(t.m_ObjectData.InherentDataSize, 4 * sizeof(TableCellEntry));
    EXPECT_EQ(t.m_tableCells.back()->m_pNext, nullptr);
    EXPECT_EQ(Copy(t.m_ObjectData.Property.TableSheet.CurrentCell), -1);
    // The same size again, now with a reset: the four kept entries held 2500 each, half of what a
    // line of two needs, and the reset makes the lines whole.
    t.SetTableSize(2, 2, true);
    EXPECT_TABLE_OK(t);
}

TEST_F(TableLayoutTest, GrowingAddsChainedCellsAndResetSplitsEvenly)
{
    COlvoObject& t = MakeTable(2, 2, RECT{0, 0, 100, 60});
    t.m_ObjectData.ID = 7;
    const std::vector<COlvoObject*> before = t.m_tableCells;
    t.SetTableSize(3, 3, true);
    ASSERT_EQ(t.m_tableCells.size(), 9u);
    EXPECT_EQ(std::vector<COlvoObject*>(t.m_tableCells.begin(), t.m_tableCells.begin() + 4), before);
    for (int i = 4; i < 9; ++i)
    {
        SCOPED_TRACE("new cell " + std::to_string(i));
        EXPECT_EQ(t.m_tableCells[i]->GetID(), static_cast<DWORD>(-1));
        EXPECT_EQ(t.m_tableCells[i]->m_ObjectData.ParentID, 7u);
    }
    EXPECT_TABLE_OK(t);
    EXPECT_EQ(GetWidths(t)[1], (std::vector<int>{3333, 3333, 3334}));
    EXPECT_EQ(GetHeights(t)[2], (std::vector<int>{3334, 3334, 3334}));
    // The reset lays cells evenly from the table's own corner.
    EXPECT_RECT(CellAt(t, 2, 1)->m_ObjectData.Rect, 66, 20, 99, 40);

    SCOPED_TRACE("without reset new entries have no shares until the layout splits them");
    t.SetTableSize(3, 4, false);
    EXPECT_EQ(GetWidths(t)[3], (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(GetHeights(t)[3], (std::vector<int>{0, 0, 0}));
    t.UpdateLayout(false);
    EXPECT_EQ(GetWidths(t)[3], (std::vector<int>{3333, 3333, 3334}));
}

TEST_F(TableLayoutTest, ResetWithTheSameCountStillSplitsEvenly)
{
    COlvoObject& t = MakeTable(2, 3);
    t.m_ObjectData.ID = 7;
    // Both shapes hold six cells, so an unchanged count must not end the call early: the old
    // shares of 5000 would make rows of 15000.
    t.SetTableSize(3, 2, true);
    EXPECT_TABLE_OK(t);
}

TEST_F(TableLayoutTest, TablesNotYetPlacedOnlyKeepTheCounts)
{
    COlvoObject t(ElementKind::Table, &styles);
    ASSERT_EQ(t.GetID(), 0u);
    // With ID 0 neither the block nor the cells are made, even though a reset is asked for.
    // CreateCells later works from the stored counts.
    t.SetTableSize(3, 2, true);
    EXPECT_EQ(TableCols(t), 3);
    EXPECT_EQ(TableRows(t), 2);
    EXPECT_EQ(t.m_pInherentData, nullptr);
    EXPECT_TRUE(t.m_tableCells.empty());
    // Joining a page makes the grid with the even split.
    t.CreateCells();
    EXPECT_TABLE_OK(t);
}

TEST_F(TableLayoutTest, ImpossibleSizesChangeNothing)
{
    COlvoObject& t = MakeTable(2, 2);
    t.m_ObjectData.ID = 7;
    const std::vector<COlvoObject*> before = t.m_tableCells;
    // In the last case 65536 * 65536 is 2 to the power of 32, which wraps to 0 in 32 bits and
    // would pass for a small table.
    const struct
    {
        const char* label;
        int cols;
        int rows;
    } cases[] = {{"no columns", 0, 3},
                 {"negative rows", 2, -1},
                 {"past the cell limit", 200, 200},
                 {"product overflows", 0x10000, 0x10000}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        t.SetTableSize(c.cols, c.rows, true);
        EXPECT_EQ(TableCols(t), 2);
        EXPECT_EQ(TableRows(t), 2);
        // The same pointers show that the refusal came before any cell was destroyed or made.
        EXPECT_EQ(t.m_tableCells, before);
        EXPECT_TABLE_OK(t);
    }
}

} // namespace table_layout_test
