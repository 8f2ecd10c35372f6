/*
 * Tests finding, hitting and moving the borders between the cells of a table object. Column widths
 * and row heights are shares that add up to 10000, and UpdateLayout turns them into cell
 * rectangles. A border is named by the index of the cell to its right or below it, row times
 * columns plus column, and -1 stands for no border. HitTestCellBorder takes page coordinates,
 * while MoveCellBorder takes positions relative to the table.
 */
#include "TableTestSupport.h"

#include <utility>

// This file's own names, apart from those of the files built with it.
namespace table_borders_test
{

namespace
{

void MakeChart(COlvoObject& t, SHORT nStartCol)
{
    t.m_ObjectData.Property.TableSheet.GanttChart = 1;
    t.m_ObjectData.Property.TableSheet.StartCol = nStartCol;
}

} // namespace

class TableBordersTest : public TableTest
{
protected:
    // 3 x 3 cells of 100 units at (100, 50), laid out.
    COlvoObject& Grid()
    {
        COlvoObject& t = MakeTable(3, 3, RECT{100, 50, 400, 350});
        // Of 300 units, 3333 and 3334 parts in 10000 both round to 100, so the inner borders fall
        // on 100 and 200.
        SetColumnWidths(t, {3333, 3334, 3333});
        SetRowHeights(t, {3333, 3334, 3333});
        t.UpdateLayout(false);
        return t;
    }
};

TEST_F(TableBordersTest, FindCellAnswersTheColumnAndRowOfACellOfTheTable)
{
    COlvoObject& t = MakeTable(3, 2);
    int k = -1;
    int j = -1;
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 3; ++col)
        {
            EXPECT_TRUE(t.FindCell(*CellAt(t, col, row), k, j));
            EXPECT_EQ(std::pair(k, j), std::pair(col, row));
        }
    // A cell at the same place in another table does not belong to this one, nor does a table
    // object itself.
    COlvoObject& other = MakeTable(3, 2);
    EXPECT_FALSE(t.FindCell(*CellAt(other, 2, 1), k, j));
    EXPECT_FALSE(t.FindCell(other, k, j));
}

TEST_F(TableBordersTest, ResizingTheGridDeletesColumnsFromTheEndAndAppendsRows)
{
    COlvoObject& t = MakeTable(5, 2);
    std::vector<COlvoObject*> kept;
    for (int j = 0; j < 2; ++j)
        for (int k = 0; k < 3; ++k)
            kept.push_back(CellAt(t, k, j));
    // Cells are stored row by row, so after two columns are dropped the six kept cells must stand
    // at indexes 0 to 5, followed by the new rows.
    t.ResizeTableGrid(3, 5);
    ASSERT_TABLE_OK(t);
    EXPECT_EQ(TableCols(t), 3);
    EXPECT_EQ(TableRows(t), 5);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(t.m_tableCells[i], kept[i]) << i;
    // Appended rows have heights; none is left collapsed.
    for (int j = 0; j < 5; ++j)
        EXPECT_GT(GetHeights(t)[j][0], 0) << j;

    t.ResizeTableGrid(4, 1);
    ASSERT_TABLE_OK(t);
    EXPECT_EQ(TableCols(t), 4);
    EXPECT_EQ(TableRows(t), 1);
    EXPECT_EQ(t.m_tableCells[0], kept[0]);
    t.ResizeTableGrid(0, 3);
    EXPECT_EQ(TableCols(t), 4) << "a grid without columns is refused";
}

TEST_F(TableBordersTest, ABorderIsHitOneUnitEitherSideAndNotTwo)
{
    COlvoObject& t = Grid();
    // The border between columns 0 and 1 lies at page x 200, the one
    // between rows 1 and 2 at page y 50 + 200.
    const struct
    {
        const char* name;
        int x, y, col, row;
    } cases[] = {
        {"on the column border", 200, 120, 1, -1},
        {"1 left", 199, 120, 1, -1},
        {"1 right", 201, 120, 1, -1},
        {"2 left", 198, 120, -1, -1},
        {"2 right", 202, 120, -1, -1},
        {"column border in row 2", 300, 320, 5 + 3, -1},
        {"row border", 150, 250, -1, 6},
        {"1 above the row border", 150, 249, -1, 6},
        {"2 below the row border", 150, 252, -1, -1},
        {"both at a corner", 200, 250, 7, 7},
        {"the table's left edge is no border", 100, 120, -1, -1},
        {"the table's top edge is no border", 150, 50, -1, -1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Both results start at 0, so an expected -1 shows that the call wrote it. At y 320 the
        // point is in row 2, giving 2 * 3 + 2 = 8.
        int nCol = 0;
        int nRow = 0;
        t.HitTestCellBorder(POINT{c.x, c.y}, false, nCol, nRow);
        EXPECT_EQ(nCol, c.col);
        EXPECT_EQ(nRow, c.row);
    }
}

TEST_F(TableBordersTest, BordersOfMergedAndProtectedCellsAreLeftOut)
{
    COlvoObject& t = Grid();
    MakeBlock(t, 0, 0, 2, 1);
    t.UpdateLayout(false);
    int nCol = 0;
    int nRow = 0;
    t.HitTestCellBorder(POINT{200, 100}, false, nCol, nRow);
    EXPECT_EQ(nCol, -1) << "inside the merged cell";
    // One row lower the same border lies between two separate cells and is found as 1 * 3 + 1 = 4.
    t.HitTestCellBorder(POINT{200, 200}, false, nCol, nRow);
    EXPECT_EQ(nCol, 4);

    CellAt(t, 0, 2)->SetProtected(true);
    t.HitTestCellBorder(POINT{200, 200}, false, nCol, nRow);
    EXPECT_EQ(nCol, -1) << "a protected cell beside the border in another row";
    // Passing true counts the borders of protected cells as well.
    t.HitTestCellBorder(POINT{200, 200}, true, nCol, nRow);
    EXPECT_EQ(nCol, 4);
    t.HitTestCellBorder(POINT{350, 250}, false, nCol, nRow);
    EXPECT_EQ(nRow, -1) << "the protected cell is below the border in column 0";
    t.HitTestCellBorder(POINT{350, 150}, false, nCol, nRow);
    EXPECT_EQ(nRow, 5);
}

TEST_F(TableBordersTest, ShareSumsLeaveOutHiddenColumns)
{
    COlvoObject& t = MakeTable(4, 3);
    SetColumnWidths(t, {2000, 3000, 2000, 3000});
    int b = -1;
    int a = -1;
    // Cell 4 + 2 is column 2 of row 1: 2000 + 3000 lie before its border and 2000 + 3000 after it.
    // As a chart with StartCol -1, column 1 drops out and 2000 remain before.
    t.SumColumnShares(4 + 2, b, a);
    EXPECT_EQ(std::pair(b, a), std::pair(5000, 5000));
    MakeChart(t, -1);
    t.SumColumnShares(4 + 2, b, a);
    EXPECT_EQ(std::pair(b, a), std::pair(2000, 5000));
    t.SumRowShares(2 * 4 + 1, b, a);
    EXPECT_EQ(std::pair(b, a), std::pair(6666, 3334));
}

TEST_F(TableBordersTest, MovingABorderChangesTheTwoCellsBesideItInEveryRowAlike)
{
    COlvoObject& t = Grid();
    EXPECT_EQ(t.MoveCellBorder(true, 1, 150), 150);
    ASSERT_TABLE_OK(t);
    // 150 of 300 units is 5000. The two cells share 6667 as before, which leaves 1667, and the
    // third column is untouched.
    EXPECT_EQ(GetWidths(t), ShareGrid(3, {5000, 1667, 3333}));
    EXPECT_EQ(Copy(CellAt(t, 1, 2)->m_ObjectData.Rect.left), 150);

    EXPECT_EQ(t.MoveCellBorder(false, 3 * 2 + 1, 120), 120);
    ASSERT_TABLE_OK(t);
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(Copy(CellAt(t, k, 2)->m_ObjectData.Rect.top), 120) << k;
}

TEST_F(TableBordersTest, ABorderDraggedToTheFarRightLeavesTheRightCellATenth)
{
    COlvoObject& t = Grid();
    // The target is limited so that the right cell keeps a share of 10. Of 3334 + 3333 = 6667 the
    // left one gets 6657, and the border ends at 300 after rounding.
    EXPECT_EQ(t.MoveCellBorder(true, 2, 1000), 300);
    ASSERT_TABLE_OK(t);
    EXPECT_EQ(GetWidths(t), ShareGrid(3, {3333, 6657, 10}));
    EXPECT_EQ(t.MoveCellBorder(true, 1, -40), 0);
    ASSERT_TABLE_OK(t);
    EXPECT_EQ(GetWidths(t), ShareGrid(3, {10, 9980, 10}));
}

// Only rows where the border lies at the same place move; a merged row
// whose border is elsewhere keeps its shares.
TEST_F(TableBordersTest, MovingABorderLeavesRowsWhereItLiesElsewhere)
{
    COlvoObject& t = Grid();
    MakeBlock(t, 0, 1, 2, 1);
    t.UpdateLayout(false);
    EXPECT_EQ(t.MoveCellBorder(true, 1, 50), 50);
    ASSERT_TABLE_OK(t);
    // 50 of 300 units is 1667, and 6667 - 1667 = 5000. The merged cell in row 1 has no border at
    // 100, so that row stays.
    EXPECT_EQ(GetWidths(t)[0], (std::vector<int>{1667, 5000, 3333}));
    EXPECT_EQ(GetWidths(t)[1], (std::vector<int>{6667, 0, 3333}));
    EXPECT_EQ(GetWidths(t)[2], (std::vector<int>{1667, 5000, 3333}));
}

TEST_F(TableBordersTest, ACoveredCellHasNoBorderToMove)
{
    COlvoObject& t = Grid();
    MakeBlock(t, 0, 0, 2, 1);
    t.UpdateLayout(false);
    const ShareGrid w = GetWidths(t);
    // Cell 1 is covered by the merged cell. The call returns the requested position, but no share
    // changes.
    EXPECT_EQ(t.MoveCellBorder(true, 1, 150), 150);
    EXPECT_EQ(Str(GetWidths(t)), Str(w));
    EXPECT_TABLE_OK(t);
}

} // namespace table_borders_test
