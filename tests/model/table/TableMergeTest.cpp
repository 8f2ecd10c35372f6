// Merging, splitting and equalising cells.
#include "TableTestSupport.h"

#include "framework/core/MulDiv.h"

#include <initializer_list>
#include <string>
#include <utility>

// This file's own names, apart from those of the files built with it.
namespace table_merge_test
{

namespace
{

// Selects exactly the given (column, row) cells.
void Select(COlvoObject& t, const std::vector<std::pair<int, int>>& cells)
{
    // SelectCellAt adds to the selection, so what an earlier call left has to be cleared first.
    t.SelectAllCells(false);
    for (const auto& [k, j] : cells)
        t.SelectCellAt(k, j, true);
}

// Flags in entry order, so that two snapshots can be compared to show that a call left the
// selection as it found it.
std::vector<bool> Selection(const COlvoObject& t)
{
    std::vector<bool> v;
    for (size_t i = 0; i < t.m_tableCells.size(); ++i)
        v.push_back(t.IsCellSelected(static_cast<int>(i)));
    return v;
}

} // namespace

class TableMergeTest : public TableTest
{
protected:
    // Hands the braced list to MergeCells as an array and a count. The numbers are entry indices,
    // row after row, not column and row pairs.
    bool Merge(COlvoObject& t, std::initializer_list<int> indices)
    {
        const std::vector<int> v(indices);
        return t.MergeCells(v.data(), static_cast<int>(v.size()));
    }
};

TEST_F(TableMergeTest, MergingATwoByTwoBlockGivesItsFirstCellTheSums)
{
    COlvoObject& t = MakeTable(3, 3);
    const std::vector<COlvoObject*> cells = t.m_tableCells;
    // The rectangle test selects the listed cells for a moment.
    t.SelectCell(3, true);
    const std::vector<bool> selected = Selection(t);
    ASSERT_TRUE(Merge(t, {0, 1, 3, 4}));
    // Each row of the block holds 3333 + 3333 in its first cell and 0 in the covered one, and the
    // heights do the same down each column. Every row and column therefore still adds up to 10000.
    EXPECT_EQ(GetWidths(t), (ShareGrid{{6666, 0, 3334}, {6666, 0, 3334}, {3333, 3333, 3334}}));
    EXPECT_EQ(GetHeights(t), (ShareGrid{{6666, 6666, 3333}, {0, 0, 3333}, {3334, 3334, 3334}}));
    // Covered cells keep their elements, and the selection is as it was.
    EXPECT_EQ(t.m_tableCells, cells);
    EXPECT_EQ(Selection(t), selected);
    EXPECT_TABLE_OK(t);
    // The block is laid out as one cell.
    const RECT rc = t.m_tableCells[0]->m_ObjectData.Rect;
    // 400 * 6666 / 10000 rounds to 267 and 300 * 6666 / 10000 rounds to 200.
    EXPECT_EQ(rc.right - rc.left, MulDiv(400, 6666, 10000));
    EXPECT_EQ(rc.bottom - rc.top, MulDiv(300, 6666, 10000));

    SCOPED_TRACE("the same cells listed in another order");
    COlvoObject& u = MakeTable(3, 3);
    // The sums belong to the top left cell of the block, whichever index comes first in the list.
    ASSERT_TRUE(Merge(u, {4, 3, 1, 0}));
    EXPECT_EQ(GetWidths(u), GetWidths(t));
    EXPECT_EQ(GetHeights(u), GetHeights(t));
}

TEST_F(TableMergeTest, MergingAStraightRunAddsIntoTheFirstCell)
{
    COlvoObject& t = MakeTable(3, 3);
    ASSERT_TRUE(Merge(t, {0, 1}));
    // The block and the next cell: not a rectangle (the covered cell is not
    // listed), but a run along row 0.
    ASSERT_TRUE(Merge(t, {0, 2}));
    EXPECT_EQ(GetWidths(t)[0], (std::vector<int>{10000, 0, 0}));
    EXPECT_TABLE_OK(t);

    SCOPED_TRACE("down a column");
    COlvoObject& u = MakeTable(2, 3);
    // With two columns, entries 1, 3 and 5 are column 1 from top to bottom. The second merge adds
    // the cell under the two-row block to it, 6666 + 3334.
    ASSERT_TRUE(Merge(u, {1, 3}));
    ASSERT_TRUE(Merge(u, {1, 5}));
    EXPECT_EQ(GetHeights(u), (ShareGrid{{3333, 10000}, {3333, 0}, {3334, 0}}));
    EXPECT_TABLE_OK(u);
}

TEST_F(TableMergeTest, MergingWholeRowsTakesOutTheRowLeftEmpty)
{
    COlvoObject& t = MakeTable(3, 3);
    ASSERT_TRUE(Merge(t, {0, 1, 2, 3, 4, 5}));
    // The merge covers row 1 from end to end, so no cell gives it any height and it is taken out.
    // The heights of row 0 stay at the sum 6666.
    EXPECT_EQ(TableRows(t), 2);
    EXPECT_EQ(GetWidths(t), (ShareGrid{{10000, 0, 0}, {3333, 3333, 3334}}));
    EXPECT_EQ(GetHeights(t), (ShareGrid{{6666, 6666, 6666}, {3334, 3334, 3334}}));
    EXPECT_TABLE_OK(t);
}

TEST_F(TableMergeTest, CellsOffEveryLineAreNotMerged)
{
    // The first two cells can fix a row or a column, but each further cell must lie on that line
    // too. Index 9 is the first one past a table of nine cells.
    const struct
    {
        const char* label;
        std::vector<int> indices;
    } cases[] = {
        {"diagonal", {0, 4}},
        {"second on the row, third off it", {0, 1, 4}},
        {"second in the column, third off it", {0, 3, 4}},
        {"one cell", {4}},
        {"an index past the table", {0, 9}},
        {"a negative index", {0, -1}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        COlvoObject& t = MakeTable(3, 3);
        // The merge test changes the selection for a moment, so a refusal has to restore it as
        // well; cell 2 is selected to make a loss visible.
        t.SelectCell(2, true);
        const ShareGrid w = GetWidths(t);
        const ShareGrid h = GetHeights(t);
        const std::vector<bool> selected = Selection(t);
        EXPECT_FALSE(t.MergeCells(c.indices.data(), static_cast<int>(c.indices.size())));
        EXPECT_EQ(GetWidths(t), w);
        EXPECT_EQ(GetHeights(t), h);
        EXPECT_EQ(Selection(t), selected);
    }
}

TEST_F(TableMergeTest, SelectionsThatCanBeMerged)
{
    // The two answers differ in two cases. One cell is a rectangle but leaves nothing to merge. A
    // block and its neighbour are no rectangle, since the covered cell (1, 0) is not selected, yet
    // they form a run along the row.
    const struct
    {
        const char* label;
        bool mergeFirstTwo; // cells 0 and 1 of row 0 made one block first
        std::vector<std::pair<int, int>> cells;
        bool rectangular;
        bool canMerge;
    } cases[] = {
        {"nothing", false, {}, false, false},
        {"one cell", false, {{1, 1}}, true, false},
        {"a row of two", false, {{0, 0}, {1, 0}}, true, true},
        {"a two by two block", false, {{1, 1}, {2, 1}, {1, 2}, {2, 2}}, true, true},
        {"a gap in the row", false, {{0, 0}, {2, 0}}, false, false},
        {"a gap in the column", false, {{0, 0}, {0, 2}}, false, false},
        {"an L", false, {{0, 0}, {1, 0}, {0, 1}}, false, false},
        {"a diagonal", false, {{0, 0}, {1, 1}}, false, false},
        {"a ragged second row", false, {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {2, 1}}, false, false},
        {"a block and its neighbour", true, {{0, 0}, {2, 0}}, false, true},
        // The block is wider than the cells below it.
        {"a block and the cell below it", true, {{0, 0}, {0, 1}}, false, false},
        {"the block and the cells below it", true, {{0, 0}, {1, 0}, {0, 1}, {1, 1}}, false, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        COlvoObject& t = MakeTable(3, 3);
        if (c.mergeFirstTwo)
            MakeBlock(t, 0, 0, 2, 1);
        Select(t, c.cells);
        EXPECT_EQ(t.IsSelectionRectangular(), c.rectangular);
        EXPECT_EQ(t.CanMergeCells(), c.canMerge);
    }
}

TEST_F(TableMergeTest, SplittingABlockInsertsOnlyTheColumnsItLacks)
{
    {
        SCOPED_TRACE("two columns of a two-column block");
        COlvoObject& t = MakeTable(3, 3);
        ASSERT_TRUE(Merge(t, {0, 1}));
        // The arguments are column, row, and the columns and rows wanted. The block already spans
        // two columns, so none is inserted and 6666 goes back to 3333 and 3333.
        t.SplitCells(0, 0, 2, 1);
        EXPECT_EQ(TableCols(t), 3);
        EXPECT_EQ(GetWidths(t)[0], (std::vector<int>{3333, 3333, 3334}));
        EXPECT_TABLE_OK(t);
    }
    {
        SCOPED_TRACE("three columns of a two-column block");
        COlvoObject& t = MakeTable(3, 3);
        ASSERT_TRUE(Merge(t, {0, 1}));
        // Kept to follow the covered cell, which must be moved along by the insertion and not
        // replaced.
        COlvoObject* pCovered = t.m_tableCells[1];
        t.SplitCells(0, 0, 3, 1);
        EXPECT_EQ(TableCols(t), 4);
        // The new column comes right after the block's first column; the
        // block's old second cell is now the third.
        EXPECT_EQ(t.m_tableCells[2], pCovered);
        // The block's 6666 is shared out as 2222 three times. In the rows below, the inserted
        // column has width 0, so their visible boundaries stay where they were.
        EXPECT_EQ(GetWidths(t), (ShareGrid{{2222, 2222, 2222, 3334}, {3333, 0, 3333, 3334}, {3333, 0, 3333, 3334}}));
        EXPECT_EQ(t.m_tableCells.size(), 12u);
    }
    {
        SCOPED_TRACE("two columns of a plain cell");
        COlvoObject& t = MakeTable(3, 2);
        t.SplitCells(1, 1, 2, 1);
        // A plain cell covers one column, so one is inserted. The 3333 of row 1 splits into 1666
        // and 1667 with the remainder last, while row 0 shows 0 in the new column.
        EXPECT_EQ(GetWidths(t), (ShareGrid{{3333, 3333, 0, 3334}, {3333, 1666, 1667, 3334}}));
        EXPECT_TABLE_OK(t);
    }
}

TEST_F(TableMergeTest, SplittingRowsReachesTheCellsTheBlockCovers)
{
    {
        SCOPED_TRACE("a two by two block back into four cells");
        COlvoObject& t = MakeTable(3, 3);
        ASSERT_TRUE(Merge(t, {0, 1, 3, 4}));
        t.SplitCells(0, 0, 2, 2);
        EXPECT_EQ(TableCols(t), 3);
        EXPECT_EQ(TableRows(t), 3);
        EXPECT_EQ(GetWidths(t), ShareGrid(3, {3333, 3333, 3334}));
        EXPECT_EQ(GetHeights(t), (ShareGrid{{3333, 3333, 3333}, {3333, 3333, 3333}, {3334, 3334, 3334}}));
        EXPECT_TABLE_OK(t);
    }
    {
        SCOPED_TRACE("rows only: the covered cells to the right follow");
        COlvoObject& t = MakeTable(3, 2);
        MakeBlock(t, 0, 0, 2, 1);
        t.SplitCells(0, 0, 1, 2);
        EXPECT_EQ(TableRows(t), 3);
        // The block is one row high, so a row is inserted and 5000 becomes 2500 and 2500, in the
        // covered column 1 as well. Column 2 is not split and has 0 in the new row.
        EXPECT_EQ(GetHeights(t), (ShareGrid{{2500, 2500, 5000}, {2500, 2500, 0}, {5000, 5000, 5000}}));
        // The inserted row repeats the widths 6666 and 0, so the lower half is a merged block of
        // two columns too.
        EXPECT_EQ(GetWidths(t), (ShareGrid{{6666, 0, 3334}, {6666, 0, 3334}, {3333, 3333, 3334}}));
        EXPECT_TABLE_OK(t);
    }
    {
        SCOPED_TRACE("one by one changes nothing");
        COlvoObject& t = MakeTable(2, 2);
        const ShareGrid w = GetWidths(t);
        t.SplitCells(1, 1, 1, 1);
        // Column 5 does not exist in a table of two, and the call is ignored.
        t.SplitCells(5, 0, 2, 2);
        EXPECT_EQ(GetWidths(t), w);
        EXPECT_EQ(TableCols(t), 2);
    }
}

TEST_F(TableMergeTest, EqualisingRowsSpreadsTheirTotalWithTheRemainderLast)
{
    const struct
    {
        const char* label;
        std::vector<int> heights;
        std::vector<int> want;
    } cases[] = {
        {"ten units", {1, 6, 3, 9990}, {3, 3, 4, 9990}},
        {"eleven units", {2, 6, 3, 9989}, {3, 4, 4, 9989}},
        {"thirds of the whole", {1000, 2000, 7000, 0}, {3333, 3333, 3334, 0}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        COlvoObject& t = MakeTable(2, 4);
        SetRowHeights(t, c.heights);
        // Only cells of column 1 are selected, yet the heights of both columns are expected to
        // change: equalising works on whole rows, or their edges would no longer line up.
        Select(t, {{1, 0}, {1, 1}, {1, 2}});
        ASSERT_TRUE(t.CanEqualizeRowHeights());
        t.EqualizeRowHeights();
        EXPECT_EQ(GetHeights(t),
                  (ShareGrid{
                      {c.want[0], c.want[0]}, {c.want[1], c.want[1]}, {c.want[2], c.want[2]}, {c.want[3], c.want[3]}}));
    }
}

TEST_F(TableMergeTest, EqualisingColumnsKeepsMergedBlocks)
{
    COlvoObject& t = MakeTable(3, 2);
    SetColumnWidths(t, {2000, 3000, 5000});
    MakeBlock(t, 0, 1, 2, 1);
    Select(t, {{0, 0}, {1, 0}});
    ASSERT_TRUE(t.CanEqualizeColumnWidths());
    t.EqualizeColumnWidths();
    // Columns 0 and 1 hold 2000 + 3000, so each gets 2500. The block in row 1 covers both, and its
    // 5000 is still their sum.
    EXPECT_EQ(GetWidths(t), (ShareGrid{{2500, 2500, 5000}, {5000, 0, 5000}}));
    EXPECT_TABLE_OK(t);
}

TEST_F(TableMergeTest, EqualisingFirstMakesEveryLineWhole)
{
    COlvoObject& t = MakeTable(3, 1);
    // A row that falls 10 short: the last cell with a share takes it.
    SetWidths(t, {{3000, 2990, 4000}});
    Select(t, {{0, 0}, {1, 0}});
    t.EqualizeColumnWidths();
    // The row is first made whole by raising the last cell from 4000 to 4010. The selected pair
    // then shares 3000 + 2990 = 5990, which is 2995 each.
    EXPECT_EQ(GetWidths(t)[0], (std::vector<int>{2995, 2995, 4010}));
    EXPECT_TABLE_OK(t);
}

TEST_F(TableMergeTest, SelectionsAcrossLinesCannotBeEqualised)
{
    COlvoObject& t = MakeTable(3, 3);
    // Uneven shares on purpose: in an even table a wrongly allowed equalising could pass
    // unnoticed.
    SetColumnWidths(t, {2000, 3000, 5000});
    SetRowHeights(t, {2000, 3000, 5000});
    const ShareGrid w = GetWidths(t);
    const ShareGrid h = GetHeights(t);
    Select(t, {{0, 0}, {1, 1}});
    EXPECT_FALSE(t.CanEqualizeColumnWidths());
    EXPECT_FALSE(t.CanEqualizeRowHeights());
    // The commands are called although both tests said no, since they have to refuse by themselves
    // and leave the shares alone.
    t.EqualizeColumnWidths();
    t.EqualizeRowHeights();
    EXPECT_EQ(GetWidths(t), w);
    EXPECT_EQ(GetHeights(t), h);
    Select(t, {});
    EXPECT_FALSE(t.CanEqualizeColumnWidths());
    EXPECT_FALSE(t.CanEqualizeRowHeights());
    // One cell is a row and a column of its own.
    Select(t, {{2, 2}});
    EXPECT_TRUE(t.CanEqualizeColumnWidths());
    EXPECT_TRUE(t.CanEqualizeRowHeights());
}

} // namespace table_merge_test
