/*
 * Runs the table's editing commands (spreading and joining merged blocks, inserting, deleting and
 * exchanging rows and columns, dragging boundaries) and its cell queries against results worked
 * out by hand. A typical test builds a table with MakeTable, sets shares and blocks, runs one
 * command, checks the general rules with ASSERT_TABLE_OK and then compares exact shares, cell
 * pointers and rectangles. MakeChart turns a table into a Gantt chart, and Roles reads its column
 * roles back in the same order. Calls to the host are recorded in services.calls, which a test
 * clears just before the command it watches.
 */
#include "TableTestSupport.h"

#include "foundation/calendar/EraDate.h"

#include <algorithm>
#include <cstring>

// This file's own names, apart from those of the files built with it.
namespace table_model_test
{

// The support header's own check must see the faults it is there for.
TEST_F(TableTest, InvariantsAcceptNewTablesAndBlocksAndCatchBrokenShares)
{
    COlvoObject& t = MakeTable(3, 4);
    EXPECT_TABLE_OK(t);
    EXPECT_EQ(GetWidths(t)[2], (std::vector<int>{3333, 3333, 3334}));
    // The arguments are first column, first row, columns and rows, so this block covers columns
    // 0-1 of rows 1-2.
    MakeBlock(t, 0, 1, 2, 2);
    EXPECT_TABLE_OK(t);

    {
        SCOPED_TRACE("row sum");
        COlvoObject& u = MakeTable(3, 3);
        // Entry 4 is the middle cell; one unit more makes its row add up to 10001.
        u.GetTableEntries()[4].WidthShare += 1;
        EXPECT_FALSE(TableInvariants(u));
    }
    {
        SCOPED_TRACE("misaligned boundary");
        COlvoObject& u = MakeTable(3, 2);
        // Both rows add up to 10000, but the second boundary is at 6000 in one and at 6500 in the
        // other. Only the comparison between rows can catch this.
        SetWidths(u, {{3000, 3000, 4000}, {3000, 3500, 3500}});
        EXPECT_FALSE(TableInvariants(u));
    }
    {
        SCOPED_TRACE("covered cell with its own height");
        COlvoObject& u = MakeTable(2, 2);
        SetWidths(u, {{10000, 0}, {5000, 5000}});
        // Both columns add up to 10000, so the sums look right. The fault is that the covered cell
        // has height 4000 while the first cell of its block has 5000.
        SetHeights(u, {{5000, 4000}, {5000, 6000}});
        EXPECT_FALSE(TableInvariants(u));
    }
    {
        SCOPED_TRACE("broken chain");
        COlvoObject& u = MakeTable(2, 2);
        u.m_tableCells[1]->m_pNext = nullptr;
        EXPECT_FALSE(TableInvariants(u));
        u.m_tableCells[1]->m_pNext = u.m_tableCells[2];
    }
}

// ---------------------------------------------------------------------------
// Helpers of these tests.

namespace
{

// Makes the table a Gantt chart with the given roles (PersonCol, StartCol,
// EndCol, TermCol, PrevOpeCol, AttainCol, BarCol).
void MakeChart(COlvoObject& t, std::initializer_list<SHORT> roles)
{
    // Zero stands for no role, a positive number for a visible column and a negative one for a
    // linked column. Column 0 can therefore not be named here.
    TableSheetProperty& ts = t.m_ObjectData.Property.TableSheet;
    ts.GanttChart = 1;
    // Roles left out at the end stay 0, so an empty list gives a chart without role columns. More
    // than seven would run past the array.
    SHORT v[7] = {};
    std::copy(roles.begin(), roles.end(), v);
    ts.PersonCol = v[0];
    ts.StartCol = v[1];
    ts.EndCol = v[2];
    ts.TermCol = v[3];
    ts.PrevOpeCol = v[4];
    ts.AttainCol = v[5];
    ts.BarCol = v[6];
}

// Same order as the list for MakeChart, so that both can be read side by side.
std::vector<int> Roles(const COlvoObject& t)
{
    const TableSheetProperty& ts = t.m_ObjectData.Property.TableSheet;
    return {ts.PersonCol, ts.StartCol, ts.EndCol, ts.TermCol, ts.PrevOpeCol, ts.AttainCol, ts.BarCol};
}

// A copy of the pointers, which still shows the old order after a command has rearranged the
// table's own vector.
std::vector<COlvoObject*> Cells(const COlvoObject& t)
{
    return t.m_tableCells;
}

// The rows of column k of the shares, top to bottom.
std::vector<int> Column(const ShareGrid& g, int k)
{
    // The grid is stored by rows, so a column has to be gathered one row at a time.
    std::vector<int> v;
    for (const auto& row : g)
        v.push_back(row[k]);
    return v;
}

std::vector<WORD> List(const WORD* p, LONG n)
{
    return std::vector<WORD>(p, p + n);
}

// The lists are packed fields: they are written through copies.
void SetPrev(TermBarProperty& bar, std::initializer_list<WORD> v)
{
    // All 16 places are written, with zeros after the given numbers, so nothing of an earlier list
    // remains. More than 16 numbers would overrun the array.
    WORD list[16] = {};
    std::copy(v.begin(), v.end(), list);
    std::memcpy(bar.Prev, list, sizeof list);
    bar.PrevCount = static_cast<LONG>(v.size());
}

void SetNext(TermBarProperty& bar, std::initializer_list<WORD> v)
{
    WORD list[16] = {};
    std::copy(v.begin(), v.end(), list);
    std::memcpy(bar.Next, list, sizeof list);
    bar.NextCount = static_cast<LONG>(v.size());
}

} // namespace

// ---------------------------------------------------------------------------
// Spreading and joining merged blocks.

TEST_F(TableTest, SpreadGivesEveryCellItsColumnAndJoinPutsTheBlocksBack)
{
    COlvoObject& t = MakeTable(4, 3);
    SetColumnWidths(t, {2000, 3000, 1000, 4000});
    SetRowHeights(t, {2000, 5000, 3000});
    MakeBlock(t, 0, 0, 2, 2); // columns 0-1, rows 0-1
    MakeBlock(t, 1, 2, 3, 1); // columns 1-3 of row 2
    ASSERT_TABLE_OK(t);
    const ShareGrid w0 = GetWidths(t);
    const ShareGrid h0 = GetHeights(t);

    // Spreading gives every covered cell the width of its own column and returns, for each entry,
    // how many further columns its block covers. Entry 9, column 1 of row 2, covers two more.
    const std::vector<int> spans = t.SpreadMergedWidths();
    EXPECT_EQ(Str(GetWidths(t)), Str(ShareGrid(3, {2000, 3000, 1000, 4000})));
    EXPECT_EQ(spans[0], 1);
    EXPECT_EQ(spans[4], 1);
    EXPECT_EQ(spans[9], 2);
    // Joining needs the spans from the matching spread: once the zeros are gone, the shares no
    // longer tell which cells were merged.
    t.JoinMergedWidths(spans);
    EXPECT_EQ(Str(GetWidths(t)), Str(w0));

    const std::vector<int> hspans = t.SpreadMergedHeights();
    EXPECT_EQ(Str(GetHeights(t)),
              Str(ShareGrid{{2000, 2000, 2000, 2000}, {5000, 5000, 5000, 5000}, {3000, 3000, 3000, 3000}}));
    // Entries 0 and 1 are the two columns of the upper block; each covers one further row.
    EXPECT_EQ(hspans[0], 1);
    EXPECT_EQ(hspans[1], 1);
    t.JoinMergedHeights(hspans);
    EXPECT_EQ(Str(GetHeights(t)), Str(h0));
    EXPECT_TABLE_OK(t);
}

// A block in the row below that ends inside the span shows 0 for a column
// it covers; that 0 is not the column's width.
TEST_F(TableTest, SpreadTakesAColumnsWidthOnlyFromARowWhereTheColumnStandsAlone)
{
    COlvoObject& t = MakeTable(4, 3);
    SetColumnWidths(t, {2000, 2000, 2000, 4000});
    MakeBlock(t, 0, 0, 3, 1); // row 0: 6000 0 0 4000
    MakeBlock(t, 0, 1, 2, 1); // row 1: 4000 0 2000 4000
    ASSERT_TABLE_OK(t);
    const std::vector<int> spans = t.SpreadMergedWidths();
    // Row 2 is the only one without a block. Column 1 is covered in rows 0 and 1, so its 2000 can
    // come from row 2 alone.
    EXPECT_EQ(GetWidths(t)[0], (std::vector<int>{2000, 2000, 2000, 4000}));
    EXPECT_EQ(GetWidths(t)[1], (std::vector<int>{2000, 2000, 2000, 4000}));
    t.JoinMergedWidths(spans);
    EXPECT_EQ(GetWidths(t)[0], (std::vector<int>{6000, 0, 0, 4000}));
    EXPECT_EQ(GetWidths(t)[1], (std::vector<int>{4000, 0, 2000, 4000}));
    EXPECT_TABLE_OK(t);
}

// No single column shows rows 2 and 3 apart, but the boundaries of the
// other columns place them; a collapsed column inside a block keeps its 0.
TEST_F(TableTest, SpreadPlacesEachSlotByTheBoundariesOtherLinesShow)
{
    {
        SCOPED_TRACE("staggered blocks");
        COlvoObject& t = MakeTable(3, 5);
        SetRowHeights(t, {2000, 2000, 2000, 2000, 2000});
        MakeBlock(t, 0, 2, 2, 2);
        MakeBlock(t, 2, 0, 1, 3);
        ASSERT_TABLE_OK(t);
        const ShareGrid h = GetHeights(t);
        const std::vector<int> spans = t.SpreadMergedHeights();
        // Columns 0 and 1 go from 4000 straight to 8000, but the block in column 2 ends at 6000.
        // That boundary divides the 4000 into rows 2 and 3 with 2000 each.
        EXPECT_EQ(Str(GetHeights(t)), Str(ShareGrid(5, {2000, 2000, 2000})));
        t.JoinMergedHeights(spans);
        EXPECT_EQ(Str(GetHeights(t)), Str(h));
    }
    {
        SCOPED_TRACE("collapsed column in a block");
        COlvoObject& t = MakeTable(4, 3);
        SetWidths(t, {{3332, 0, 0, 6668}, {1666, 0, 1666, 6668}, {1666, 0, 1666, 6668}});
        ASSERT_TABLE_OK(t);
        const std::vector<int> spans = t.SpreadMergedWidths();
        // The 3332 of row 0 is divided as the rows below show it, 1666, 0 and 1666. The middle
        // column is 0 there because it has no width, not because a block covers it.
        EXPECT_EQ(Str(GetWidths(t)), Str(ShareGrid(3, {1666, 0, 1666, 6668})));
        t.JoinMergedWidths(spans);
        EXPECT_EQ(GetWidths(t)[0], (std::vector<int>{3332, 0, 0, 6668}));
        // Deleting the first column leaves the block its own part, starting
        // in the collapsed column.
        t.DeleteColumn(0, 0);
        ASSERT_TABLE_OK(t);
        // What is left of a row is 10000 - 1666 = 8334, and 1666 / 8334 of the whole is 1999. The
        // last column takes the remaining 8001.
        EXPECT_EQ(Str(GetWidths(t)), Str(ShareGrid{{1999, 0, 8001}, {0, 1999, 8001}, {0, 1999, 8001}}));
    }
}

// ---------------------------------------------------------------------------
// Inserting rows and columns.

TEST_F(TableTest, InsertingARowAfterTheLastWithGrowKeepsTheOtherRowsInUnits)
{
    COlvoObject& t = MakeTable(3, 3); // inner 400 x 300, rows of 100
    const auto before = Cells(t);
    // The arguments are column, row, whether to insert before it, and whether the table grows by
    // the new row. Row 2 is the last, so the new one becomes row 3.
    t.InsertRow(1, 2, false, true);
    ASSERT_TABLE_OK(t);
    EXPECT_EQ(TableRows(t), 4);
    // The bottom moves from 350 by the height of one row. The inner height is then 400, of which
    // each row's 100 units are 2500.
    EXPECT_EQ(Copy(t.m_ObjectData.Rect.bottom), 450);
    EXPECT_EQ(Column(GetHeights(t), 0), (std::vector<int>{2500, 2500, 2500, 2500}));
    for (int j = 0; j < 4; ++j)
    {
        SCOPED_TRACE("row " + std::to_string(j));
        const COlvoObject* p = CellAt(t, 2, j);
        EXPECT_EQ(Copy(p->m_ObjectData.Rect.top), 100 * j);
        EXPECT_EQ(Copy(p->m_ObjectData.Rect.bottom), 100 * (j + 1));
    }
    // The new row lies behind the old ones, so the first nine entries must still be the same
    // objects.
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(t.m_tableCells[i], before[i]);
    const COlvoObject* pNew = CellAt(t, 0, 3);
    EXPECT_EQ(pNew->GetID(), 0xFFFFFFFFu);
    EXPECT_EQ(pNew->GetType(), ElementKind::TextBox);
}

TEST_F(TableTest, InsertingARowWithoutGrowLeavesItWithoutHeightAndCopiesTheNeighbour)
{
    COlvoObject& t = MakeTable(3, 3);
    SetColumnWidths(t, {3000, 3000, 4000});
    MakeBlock(t, 1, 1, 2, 1); // row 1: 3000 7000 0
    // Row 1 is the neighbour for both insertions. Its cell gets recognisable properties, text and
    // data, so that the test can tell what is copied.
    COlvoObject* pNb = CellAt(t, 1, 1);
    pNb->m_ObjectData.Protect = ObjectData::ProtectSelect;
    pNb->SetForeground(0x123456);
    pNb->SetText("kept apart");
    static const char kList[] = "a\t1\nb\t2";
    // The cell owns its data block, so the old one is released before it is replaced. The new one
    // comes from new[] as well, and its size includes the closing zero byte.
    delete[] pNb->m_pInherentData;
    pNb->m_pInherentData = new BYTE[sizeof kList];
    std::memcpy(pNb->m_pInherentData, kList, sizeof kList);
    pNb->m_ObjectData.InherentDataSize = sizeof kList;
    const auto before = Cells(t);

    COlvoObject& u = MakeTable(3, 3);
    // The second table needs only the same widths, since the copied properties are looked at in
    // the first one.
    SetWidths(u, GetWidths(t));
    for (bool bBefore : {true, false})
    {
        SCOPED_TRACE(bBefore ? "before" : "after");
        COlvoObject& v = bBefore ? t : u;
        v.InsertRow(0, 1, bBefore, false);
        ASSERT_TABLE_OK(v);
        // Inserted before row 1, the new row becomes row 1; inserted after it, row 2.
        const int nNew = bBefore ? 1 : 2;
        EXPECT_EQ(Copy(v.m_ObjectData.Rect.bottom), 350);
        // Without growing, the table stays as high as it was and the new row has height 0. It
        // still repeats the widths of row 1, including its merged pair 7000 and 0.
        EXPECT_EQ(GetHeights(v)[nNew], (std::vector<int>{0, 0, 0}));
        EXPECT_EQ(GetWidths(v)[nNew], (std::vector<int>{3000, 7000, 0}));
    }
    // The new cell took the neighbour's properties and a copy of its data
    // block, not its text.
    const COlvoObject* pNew = CellAt(t, 1, 1);
    EXPECT_NE(pNew, pNb);
    EXPECT_EQ(CellAt(t, 1, 2), pNb);
    EXPECT_EQ(Copy(pNew->m_ObjectData.Protect), static_cast<DWORD>(ObjectData::ProtectSelect));
    EXPECT_EQ(pNew->GetForeground(), 0x123456u);
    EXPECT_STREQ(const_cast<COlvoObject*>(pNew)->GetText(), "");
    ASSERT_EQ(Copy(pNew->m_ObjectData.InherentDataSize), sizeof kList);
    // The bytes are equal but the pointers differ: sharing one block between two cells would leave
    // it with two owners.
    EXPECT_NE(pNew->m_pInherentData, pNb->m_pInherentData);
    EXPECT_EQ(std::memcmp(pNew->m_pInherentData, kList, sizeof kList), 0);
    EXPECT_EQ(t.m_tableCells[0], before[0]);
    // Cells below the new row move on by three entries, so the old entry 5 is now entry 8.
    EXPECT_EQ(t.m_tableCells[8], before[5]);
}

TEST_F(TableTest, InsertingARowInsideAMergedBlockWithGrowExtendsTheBlock)
{
    COlvoObject& t = MakeTable(3, 3);
    MakeBlock(t, 0, 0, 1, 2); // column 0, rows 0-1
    t.InsertRow(1, 0, false, true);
    ASSERT_TABLE_OK(t);
    EXPECT_EQ(Copy(t.m_ObjectData.Rect.bottom), 450);
    // The table is now 400 high. The block covers three rows of 100, which is 7500, while the
    // plain columns show four rows of 2500.
    EXPECT_EQ(Column(GetHeights(t), 0), (std::vector<int>{7500, 0, 0, 2500}));
    EXPECT_EQ(Column(GetHeights(t), 1), (std::vector<int>{2500, 2500, 2500, 2500}));
    const COlvoObject* pBlock = CellAt(t, 0, 0);
    EXPECT_EQ(Copy(pBlock->m_ObjectData.Rect.bottom), 300);
}

TEST_F(TableTest, InsertingAColumnSetsUpItsCellsAndKeepsTheCurrentCell)
{
    COlvoObject& t = MakeTable(3, 2);
    // The input type and alignment are set on the neighbour to show that a new column's cell
    // starts from its own defaults, 0 for the type and 0 and 1 for the alignment.
    CellAt(t, 1, 0)->SetAutoExpandRaw(7);
    CellAt(t, 1, 0)->SetAlignment(2, 2);
    COlvoObject* pCurrent = CellAt(t, 2, 1);
    t.m_nFocusCol = 2;
    t.m_nFocusRow = 1;
    // Entry 5 is column 2 of row 1 in three columns. With four columns the same cell is entry 1 *
    // 4 + 3 = 7, and the focus column goes from 2 to 3.
    t.m_ObjectData.Property.TableSheet.CurrentCell = 5;
    pCurrent->SetSelect(true);

    t.InsertColumn(1, 0, true, false);
    ASSERT_TABLE_OK(t);
    EXPECT_EQ(TableCols(t), 4);
    EXPECT_EQ(Column(GetWidths(t), 1), (std::vector<int>{0, 0}));
    EXPECT_EQ(Column(GetHeights(t), 1), Column(GetHeights(t), 2));
    int h = -1;
    int v = -1;
    CellAt(t, 1, 0)->GetAlignment(h, v);
    EXPECT_EQ(h, 0);
    EXPECT_EQ(v, 1);
    EXPECT_EQ(CellAt(t, 1, 0)->GetAutoExpandRaw(), 0u);
    EXPECT_EQ(CellAt(t, 3, 1), pCurrent);
    EXPECT_EQ(t.m_nFocusCol, 3);
    EXPECT_EQ(t.m_nFocusRow, 1);
    EXPECT_EQ(Copy(t.m_ObjectData.Property.TableSheet.CurrentCell), 7);
    EXPECT_TRUE(pCurrent->IsSelected());

    // Growing: 133 units more; the old columns keep their 133 units.
    COlvoObject& g = MakeTable(3, 2);
    g.InsertColumn(2, 1, false, true);
    ASSERT_TABLE_OK(g);
    EXPECT_EQ(Copy(g.m_ObjectData.Rect.right), 633);
    // The inner width is now 533, and 133 / 533 of the whole is 2495. The last column takes the
    // remainder, 10000 - 3 * 2495 = 2515.
    EXPECT_EQ(GetWidths(g)[0], (std::vector<int>{2495, 2495, 2495, 2515}));
}

TEST_F(TableTest, InsertingIntoAGanttChartMovesTheRolesAndPreparesTheNewTask)
{
    COlvoObject& t = MakeTable(6, 5);
    MakeChart(t, {2, -3, 4, 0, 0, 0, 5});
    t.InsertColumn(2, 0, false, false);
    // The new column is number 3. Role 2 lies before it and stays; the others move up by one in
    // size and keep their sign. A zero is no column and stays zero.
    EXPECT_EQ(Roles(t), (std::vector<int>{2, -4, 5, 0, 0, 0, 6}));
    t.InsertColumn(0, 0, true, false);
    EXPECT_EQ(Roles(t), (std::vector<int>{3, -5, 6, 0, 0, 0, 7}));
    ASSERT_TABLE_OK(t);

    // Column 7 is where the bar role stands after the two insertions. The reference stays usable
    // after InsertRow, because existing cells are moved and not made anew.
    TermBarProperty& bar = CellAt(t, 7, 3)->m_ObjectData.Property.TermBarProp;
    bar.Type = 1;
    bar.Term = 30;
    bar.CellType = 4;
    bar.Prev[0] = 9;
    bar.PrevCount = 1;
    services.calls.clear();
    t.InsertRow(0, 3, false, true);
    ASSERT_TABLE_OK(t);
    // In a chart, column 0 of an inserted task row is closed to typing, while the cell of the row
    // it was inserted after stays as it was.
    EXPECT_FALSE(CellAt(t, 0, 4)->IsTextEditable());
    EXPECT_TRUE(CellAt(t, 0, 3)->IsTextEditable());
    const TermBarProperty& nb = CellAt(t, 7, 4)->m_ObjectData.Property.TermBarProp;
    // The new cell is copied from row 3, so the bar's type, term and links must be cleared, or the
    // new task would begin with the links of another.
    EXPECT_EQ(Copy(nb.Type), 0);
    EXPECT_EQ(Copy(nb.Term), 0);
    EXPECT_EQ(Copy(nb.PrevCount), 0);
    EXPECT_EQ(Copy(nb.Prev[0]), 0);
    EXPECT_EQ(Copy(nb.CellType), 4); // not a bar field
    EXPECT_EQ(Copy(bar.Term), 30);
    EXPECT_NE(std::find(services.calls.begin(), services.calls.end(), "RenumberGanttTasks(27,0)"),
              services.calls.end());
}

// ---------------------------------------------------------------------------
// Deleting rows and columns.

TEST_F(TableTest, DeletingAQuarterRowScalesTheOthersByFourThirdsAndShrinksTheTable)
{
    COlvoObject& t = MakeTable(3, 4, RECT{100, 50, 500, 450});
    const auto before = Cells(t);
    t.DeleteRow(2, 1);
    ASSERT_TABLE_OK(t);
    EXPECT_EQ(TableRows(t), 3);
    EXPECT_EQ(Copy(t.m_ObjectData.Rect.bottom), 350);
    // Each remaining row had 2500 of 7500, which is 3333 of the whole, with the remainder in the
    // last. The bottom rises from 450 by the 100 units of the deleted row.
    EXPECT_EQ(Column(GetHeights(t), 2), (std::vector<int>{3333, 3333, 3334}));
    // The rows below the deleted one move up by three entries, so the old entry 6 is now entry 3.
    EXPECT_EQ(t.m_tableCells[3], before[6]);
    EXPECT_EQ(t.m_tableCells[8], before[11]);
    EXPECT_EQ(Copy(t.m_ObjectData.InherentDataSize), 9u * sizeof(TableCellEntry));
}

TEST_F(TableTest, DeletingRowsMovesAndShrinksMergedBlocks)
{
    // The block covers nSpan rows from nFirst. A block of two that loses a row is an ordinary cell
    // again; one of three shrinks to two rows, also when its first row goes.
    struct Case
    {
        const char* name;
        int nFirst, nSpan, nDelete;
        std::vector<int> expected;
    } cases[] = {
        {"block starting in the row", 1, 2, 1, {3333, 3333, 3334}},
        {"block ending in the row", 1, 2, 2, {3333, 3333, 3334}},
        {"three rows lose the middle", 0, 3, 1, {6666, 0, 3334}},
        {"three rows lose the first", 0, 3, 0, {6666, 0, 3334}},
        {"row below the block", 0, 2, 3, {6666, 0, 3334}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        COlvoObject& t = MakeTable(3, 4);
        SetRowHeights(t, {2500, 2500, 2500, 2500});
        MakeBlock(t, 0, c.nFirst, 2, c.nSpan);
        t.DeleteRow(2, c.nDelete);
        ASSERT_TABLE_OK(t);
        // The 6666 is 3333 + 3333, the sum of the rows after rescaling. Scaling the block's own
        // 5000 of 7500 would give 6667 and break the line with column 2.
        EXPECT_EQ(Column(GetHeights(t), 0), c.expected);
        EXPECT_EQ(Column(GetHeights(t), 1), c.expected);
    }
}

TEST_F(TableTest, DeletingARowMovesAndShrinksColumnSumRanges)
{
    COlvoObject& t = MakeTable(4, 7);
    struct Sum
    {
        int nCol, nRow, nStart, nEnd;
    };
    // All four sums stand in the last row, and row 2 will be deleted. The ranges lie below it,
    // across it, above it and on it alone.
    const Sum sums[] = {{0, 6, 3, 5}, {1, 6, 0, 4}, {2, 6, 0, 1}, {3, 6, 2, 2}};
    for (const Sum& s : sums)
    {
        CellAt(t, s.nCol, s.nRow)->SetVertSum(true);
        // The names cross: a column sum is switched on with SetVertSum, but its range of rows is
        // kept in the HorzSum range.
        CellAt(t, s.nCol, s.nRow)->SetHorzSumRange(s.nStart, s.nEnd);
    }
    // A row sum's range is its VertSum; deleting a row leaves it.
    CellAt(t, 3, 4)->SetHorzSum(true);
    CellAt(t, 3, 4)->SetVertSumRange(0, 2);
    t.DeleteRow(0, 2);
    ASSERT_TABLE_OK(t);
    const struct
    {
        const char* name;
        int nCol, nStart, nEnd;
    } expected[] = {
        {"range below the row moves up", 0, 2, 4},
        {"range across the row shrinks", 1, 0, 3},
        {"range above the row stays", 2, 0, 1},
        {"range of the row itself ends before it", 3, 2, 1},
    };
    for (const auto& e : expected)
    {
        SCOPED_TRACE(e.name);
        int a = -1;
        int b = -1;
        // The sums were in row 6 and are read from row 5, since the deletion moved their own row
        // up as well.
        CellAt(t, e.nCol, 5)->GetHorzSumRange(a, b);
        EXPECT_EQ(a, e.nStart);
        EXPECT_EQ(b, e.nEnd);
        EXPECT_TRUE(CellAt(t, e.nCol, 5)->IsVertSum());
    }
    int a = -1;
    int b = -1;
    CellAt(t, 3, 3)->GetVertSumRange(a, b);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 2);
}

// A column sum in row 1 reaching the deleted row stops summing: its own
// word is cleared, and the chart's holiday list that shares the table's
// Property bytes stays whole.
TEST_F(TableTest, DeletingARowUnderARowOneColumnSumClearsTheCellsOwnWord)
{
    COlvoObject& t = MakeTable(3, 6);
    MakeChart(t, {});
    TableSheetProperty& ts = t.m_ObjectData.Property.TableSheet;
    // A different value in each place makes a stray write visible, whichever word it hits.
    for (int i = 0; i < 16; ++i)
        ts.InclusiveDate[i] = static_cast<WORD>(0x100 + i);
    // With no current cell, the deletion has no reason to change this field, which the byte
    // comparison below also covers.
    ts.CurrentCell = -1;
    COlvoObject* pSum = CellAt(t, 1, 1);
    pSum->SetVertSum(true);
    pSum->SetHorzSumRange(2, 4);
    COlvoObject* pOther = CellAt(t, 2, 1);
    pOther->SetVertSum(true);
    // This range ends at row 2, just above the deleted row 3, and so must survive.
    pOther->SetHorzSumRange(0, 2);
    BYTE property[sizeof(ElementProperty)];
    std::memcpy(property, &t.m_ObjectData.Property, sizeof property);

    t.DeleteRow(0, 3);
    ASSERT_TABLE_OK(t);
    EXPECT_FALSE(pSum->IsVertSum());
    int a = -1;
    int b = -1;
    pSum->GetHorzSumRange(a, b);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 0);
    // Out of reach: no change.
    EXPECT_TRUE(pOther->IsVertSum());
    // The row count is the one field that is meant to change. It is set back so that the whole
    // property can be compared byte by byte.
    t.m_ObjectData.Property.TableSheet.RowCount = 6;
    EXPECT_EQ(std::memcmp(property, &t.m_ObjectData.Property, sizeof property), 0);
}

TEST_F(TableTest, DeletingAColumnMovesRowSumRangesAndTheGanttRoles)
{
    COlvoObject& t = MakeTable(7, 3);
    MakeChart(t, {2, -3, 4, 0, 5, 6, -5});
    COlvoObject* pSum = CellAt(t, 6, 2);
    pSum->SetHorzSum(true);
    pSum->SetVertSumRange(4, 5);
    COlvoObject* pFirst = CellAt(t, 1, 0);
    pFirst->SetHorzSum(true);
    pFirst->SetVertSumRange(2, 5);
    t.DeleteColumn(3, 0);
    ASSERT_TABLE_OK(t);
    EXPECT_EQ(TableCols(t), 6);
    // The role on the deleted column 3 becomes 0. The larger ones go down by one, -5 to -4 with
    // its sign kept, and role 2 stays.
    EXPECT_EQ(Roles(t), (std::vector<int>{2, 0, 3, 0, 4, 5, -4}));
    int a = -1;
    int b = -1;
    pSum->GetVertSumRange(a, b);
    EXPECT_EQ(a, 3);
    EXPECT_EQ(b, 4);
    // This sum stands in column 1 and its range 2 to 5 reached the deleted column, so it is
    // switched off. The one in column 6 only had its range moved from 4-5 to 3-4.
    EXPECT_FALSE(pFirst->IsHorzSum());
    pFirst->GetVertSumRange(a, b);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 0);
}

TEST_F(TableTest, DeletingATaskBridgesItsLinksWithinSixteen)
{
    COlvoObject& t = MakeTable(5, 7);
    MakeChart(t, {0, 0, 0, 0, 0, 0, 4});
    for (int r = 3; r < 7; ++r)
        CellAt(t, 0, r)->SetID(98 + r); // tasks 101-104
    // Looks the cell up at each call, so after the deletion bar(5) is what was row 6 before.
    auto bar = [&](int r) -> TermBarProperty& { return CellAt(t, 4, r)->m_ObjectData.Property.TermBarProp; };
    SetNext(bar(3), {103});
    SetNext(bar(4), {103, 104});
    SetPrev(bar(5), {101, 102});
    SetNext(bar(5), {104});
    bar(5).Type = 1;
    // Sixteen predecessors, a full list, with the task to be deleted, 103, in the middle.
    SetPrev(bar(6), {201, 202, 203, 103, 204, 205, 206, 207, 208, 209, 210, 211, 212, 213, 214, 215});
    services.calls.clear();

    // Row 5 is task 103, with 101 and 102 before it and 104 after it. Deleting it links its
    // predecessors straight to its successor.
    t.DeleteRow(0, 5);
    ASSERT_TABLE_OK(t);
    EXPECT_EQ(List(bar(3).Next, bar(3).NextCount), (std::vector<WORD>{104}));
    // Task 102 already led to 104, so the bridge must not enter it a second time.
    EXPECT_EQ(List(bar(4).Next, bar(4).NextCount), (std::vector<WORD>{104}));
    // Taking out 103 leaves 15 entries and room for one. Task 101 gets the last place and 102 is
    // dropped.
    EXPECT_EQ(List(bar(5).Prev, bar(5).PrevCount),
              (std::vector<WORD>{201, 202, 203, 204, 205, 206, 207, 208, 209, 210, 211, 212, 213, 214, 215, 101}));
    std::vector<std::string> gantt;
    for (const std::string& c : services.calls)
        if (c.find("Gantt") != std::string::npos)
            gantt.push_back(c);
    // The order counts: the tasks are renumbered before the totals and links are brought up to
    // date, and the schedule is worked out last.
    EXPECT_EQ(gantt, (std::vector<std::string>{"RenumberGanttTasks(27,0)", "UpdateGanttTotal(27,0)",
                                               "UpdateGanttLinks(27,0)", "RecalcGanttSchedule(27,0)"}));
}

// ---------------------------------------------------------------------------
// Exchanging rows and columns.

TEST_F(TableTest, ExchangingRowsOfAGanttChartKeepsTheTaskNumbersInOrder)
{
    COlvoObject& t = MakeTable(3, 6);
    MakeChart(t, {});
    const char* names[] = {"A", "B", "C"};
    for (int r = 3; r < 6; ++r)
    {
        // Column 0 holds the task numbers 1 to 3 and column 1 the names, so the two can be told
        // apart after the exchange.
        CellAt(t, 0, r)->SetText(std::to_string(r - 2).c_str());
        CellAt(t, 1, r)->SetText(names[r - 3]);
    }
    SetRowHeights(t, {1000, 1000, 1000, 2000, 2000, 3000});
    t.m_nFocusCol = 1;
    t.m_nFocusRow = 3;
    t.m_ObjectData.Property.TableSheet.CurrentCell = 10;
    // The rows trade places with their cells and heights, but column 0 must still read 1, 2, 3
    // from top to bottom.
    t.SwapRows(3, 5);
    ASSERT_TABLE_OK(t);
    for (int r = 3; r < 6; ++r)
        EXPECT_STREQ(CellAt(t, 0, r)->GetText(), std::to_string(r - 2).c_str());
    EXPECT_STREQ(CellAt(t, 1, 3)->GetText(), "C");
    EXPECT_STREQ(CellAt(t, 1, 5)->GetText(), "A");
    EXPECT_EQ(Column(GetHeights(t), 2), (std::vector<int>{1000, 1000, 1000, 3000, 2000, 2000}));
    EXPECT_EQ(t.m_nFocusRow, 5);
    // Column 1 of row 3 was entry 10; in row 5 it is 5 * 3 + 1 = 16. The focus follows the same
    // cell.
    EXPECT_EQ(Copy(t.m_ObjectData.Property.TableSheet.CurrentCell), 16);
}

TEST_F(TableTest, ExchangingColumnsCarriesTheGanttRoles)
{
    {
        SCOPED_TRACE("plain roles");
        COlvoObject& t = MakeTable(6, 2);
        MakeChart(t, {2, 0, 3, 0, 0, 0, 5});
        COlvoObject* p2 = CellAt(t, 2, 1);
        t.m_nFocusCol = 3;
        t.m_nFocusRow = 0;
        // Each role follows its column, so the 2 becomes 3 and the 3 becomes 2; the focus moves
        // with its cell from column 3 to column 2.
        t.SwapColumns(2, 3);
        ASSERT_TABLE_OK(t);
        EXPECT_EQ(Roles(t), (std::vector<int>{3, 0, 2, 0, 0, 0, 5}));
        EXPECT_EQ(CellAt(t, 3, 1), p2);
        EXPECT_EQ(t.m_nFocusCol, 2);
    }
    {
        SCOPED_TRACE("a linked column at the target");
        COlvoObject& t = MakeTable(6, 2);
        // Column 3 is linked and has no width of its own, and column 4 follows it with a positive
        // role.
        MakeChart(t, {0, 2, 0, -3, 0, 4, 0});
        COlvoObject* p2 = CellAt(t, 2, 0);
        COlvoObject* p3 = CellAt(t, 3, 0);
        COlvoObject* p4 = CellAt(t, 4, 0);
        t.SwapColumns(2, 3);
        ASSERT_TABLE_OK(t);
        // Column 2 goes past both the linked column and the one after it, to place 4. Those two
        // move down together, so that they stay side by side.
        EXPECT_EQ(Roles(t), (std::vector<int>{0, 4, 0, -2, 0, 3, 0}));
        EXPECT_EQ(CellAt(t, 2, 0), p3);
        EXPECT_EQ(CellAt(t, 3, 0), p4);
        EXPECT_EQ(CellAt(t, 4, 0), p2);
    }
}

TEST_F(TableTest, AGanttChartProtectsItsHeaderRowsAndRoleColumns)
{
    COlvoObject& plain = MakeTable(5, 5);
    COlvoObject& chart = MakeTable(6, 5);
    // Columns 2 and 4 have plain roles and column 3 is linked, which leaves column 5 as the only
    // one that can be deleted.
    MakeChart(chart, {2, -3, 0, 0, 0, 0, 4});
    const struct
    {
        const char* name;
        // Member function pointers let one loop ask all five questions. Each is a const method
        // that takes a row or column index.
        bool (COlvoObject::*can)(int) const;
        std::vector<bool> chart; // for 0, 1, 2, ... 5
    } cases[] = {
        {"insert row", &COlvoObject::CanInsertRow, {false, false, true, true, true, true}},
        {"delete row", &COlvoObject::CanDeleteRow, {false, false, false, true, true, true}},
        {"insert column", &COlvoObject::CanInsertColumn, {false, false, true, true, true, true}},
        {"delete column", &COlvoObject::CanDeleteColumn, {false, false, false, false, false, true}},
        {"move column", &COlvoObject::CanMoveColumn, {false, false, true, true, true, false}},
    };
    for (const auto& c : cases)
        for (int i = 0; i < 6; ++i)
        {
            SCOPED_TRACE(std::string(c.name) + " " + std::to_string(i));
            EXPECT_EQ((chart.*c.can)(i), c.chart[i]);
            // The plain table is one column narrower, so it is only asked about 0 to 3, where it
            // has to allow everything.
            if (i < 4)
            {
                EXPECT_TRUE((plain.*c.can)(i));
            }
        }
}

// ---------------------------------------------------------------------------
// Boundary drags.

TEST_F(TableTest, DraggingABoundaryToTheVeryLeftKeepsEightUnits)
{
    COlvoObject& t = MakeTable(4, 3);
    SetColumnWidths(t, {2500, 2500, 2500, 2500});
    MakeBlock(t, 1, 1, 2, 1);
    // The index names the cell whose left edge is dragged. The position lies outside the table and
    // is held so that column 0 keeps 8 of 400 units, a share of 200.
    t.MoveColumnBoundary(1, -50);
    ASSERT_TABLE_OK(t);
    // The other 392 units are divided among the three columns on the right as 131, 131 and 130,
    // which are the shares 3275, 3275 and 3250. The block in row 1 holds the first two together,
    // 6550.
    EXPECT_EQ(GetWidths(t)[0], (std::vector<int>{200, 3275, 3275, 3250}));
    EXPECT_EQ(GetWidths(t)[1], (std::vector<int>{200, 6550, 0, 3250}));
    const CRect rc(CellAt(t, 0, 0)->m_ObjectData.Rect);
    EXPECT_EQ(rc.Width(), 8);
}

// The clamp and the position are in the table's frame with its inset; a
// position left of the inset is held at 8 units inside it.
TEST_F(TableTest, BoundaryClampComparesPositionsInTheTablesFrame)
{
    COlvoObject& t = MakeTable(4, 3);
    t.m_ObjectData.DiagramStyle.Shape = 2;
    t.m_ObjectData.DiagramStyle.Width = 1;
    ASSERT_EQ(Str(t.GetInnerRect()), Str(CRect(2, 2, 398, 298)));
    SetColumnWidths(t, {2500, 2500, 2500, 2500});
    // Position 5 is only 3 units inside the inset of 2, so the boundary is held at 10, which
    // leaves 8 units for column 0.
    t.MoveColumnBoundary(1, 5);
    ASSERT_TABLE_OK(t);
    EXPECT_EQ(GetWidths(t)[0][0], 202); // 8 of 396 units
    EXPECT_EQ(CRect(CellAt(t, 0, 0)->m_ObjectData.Rect).Width(), 8);

    SetColumnWidths(t, {2500, 2500, 2500, 2500});
    // Far beyond the right edge: now it is the last column that must keep its minimum, and its
    // right edge must stay at 398.
    t.MoveColumnBoundary(3, 1000);
    ASSERT_TABLE_OK(t);
    EXPECT_GE(CRect(CellAt(t, 3, 2)->m_ObjectData.Rect).Width(), 8);
    EXPECT_LE(CRect(CellAt(t, 3, 2)->m_ObjectData.Rect).Width(), 9); // rounding of the shares
    EXPECT_EQ(Copy(CellAt(t, 3, 2)->m_ObjectData.Rect.right), 398);

    SetRowHeights(t, {3333, 3333, 3334});
    // For rows the index works the same way: entry 9 is column 1 of row 2, and its top edge is
    // moved to 150.
    t.MoveRowBoundary(2 * 4 + 1, 150);
    ASSERT_TABLE_OK(t);
    EXPECT_EQ(Copy(CellAt(t, 1, 2)->m_ObjectData.Rect.top), 150);
}

TEST_F(TableTest, DraggingABoundaryLeavesTheLinkedGanttColumnsAlone)
{
    COlvoObject& t = MakeTable(4, 2);
    MakeChart(t, {0, -1, 0, 0, 0, 0, 0});
    SetColumnWidths(t, {2500, 2500, 2500, 2500});
    t.MoveColumnBoundary(2, 200);
    ASSERT_TABLE_OK(t);
    // Column 1 is linked and keeps its 2500 although it has no width. Column 0 takes 200 of 400
    // units, or 5000, column 2 takes 67, or 1675, and column 3 holds what is left to 10000.
    EXPECT_EQ(GetWidths(t)[0], (std::vector<int>{5000, 2500, 1675, 825}));
}

TEST_F(TableTest, RestoringSavedSizesUndoesEachMoveOfADrag)
{
    COlvoObject& t = MakeTable(3, 3);
    MakeBlock(t, 0, 0, 2, 2);
    const ShareGrid w = GetWidths(t);
    const ShareGrid h = GetHeights(t);
    // One saved state undoes both moves at once, the widths as well as the heights. The saved
    // shares include the zeros of the block, so it comes back merged.
    t.SaveCellSizes();
    t.MoveColumnBoundary(2, 300);
    t.MoveRowBoundary(6, 50);
    // Makes sure that the drag changed something, or the comparison after the restore would prove
    // nothing.
    EXPECT_NE(Str(GetWidths(t)), Str(w));
    t.RestoreCellSizes();
    EXPECT_EQ(Str(GetWidths(t)), Str(w));
    EXPECT_EQ(Str(GetHeights(t)), Str(h));
    EXPECT_TABLE_OK(t);
}

// ---------------------------------------------------------------------------
// Cells: lookup, hit test, selection, numbers, dates and sums.

TEST_F(TableTest, CellLookupsAnswerNothingOutsideTheTable)
{
    COlvoObject& t = MakeTable(3, 2);
    EXPECT_EQ(t.GetCellAt(4), t.m_tableCells[4]);
    EXPECT_EQ(t.GetCell(1, 1), t.m_tableCells[4]);
    for (int i : {-1, 6})
        EXPECT_EQ(t.GetCellAt(i), nullptr) << i;
    // Column and row are checked on their own: (3, 0) would give entry 3, which exists but belongs
    // to the next row.
    for (auto [k, j] : {std::pair{-1, 0}, {3, 0}, {0, 2}, {0, -1}})
        EXPECT_EQ(t.GetCell(k, j), nullptr) << k << "," << j;
    EXPECT_EQ(t.GetCellEntry(-1), nullptr);
    EXPECT_EQ(t.GetCellEntry(5), t.GetTableEntries() + 5);
    EXPECT_EQ(CellAt(t, 0, 0)->GetCellAt(0), nullptr); // a cell is no table
}

TEST_F(TableTest, HitTestFindsTheFirstCellHoldingThePointInPageCoordinates)
{
    COlvoObject& t = MakeTable(3, 3, RECT{100, 50, 400, 350}); // cells of 100
    MakeBlock(t, 1, 1, 2, 2);
    t.UpdateLayout(false);
    // A cell includes its left and top edges but not its right and bottom ones: 199 is still
    // column 0, 200 is column 1, and 400 is outside. Each point in the block answers 4, its first
    // cell.
    const struct
    {
        int x, y, expected;
    } cases[] = {
        {100, 50, 0},  {199, 149, 0}, {200, 50, 1}, {399, 349, 4},
        {250, 250, 4}, {150, 349, 6}, {99, 50, -1}, {400, 60, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(t.HitTestCell(c.x, c.y), c.expected) << c.x << "," << c.y;
    // With this input type a cell is passed over by the hit test unless the third argument asks
    // for it.
    CellAt(t, 0, 0)->SetAutoExpandRaw(5);
    EXPECT_EQ(t.HitTestCell(150, 100), -1);
    EXPECT_EQ(t.HitTestCell(150, 100, true), 0);
}

TEST_F(TableTest, SelectedCellsAreWalkedInRowMajorOrder)
{
    COlvoObject& t = MakeTable(3, 3);
    // Entry 5 is column 2 of row 1. It is selected first but must be found second, since the walk
    // goes by position.
    t.SelectCell(5, true);
    t.SelectCellAt(2, 0, true);
    EXPECT_EQ(t.GetSelectedCellCount(), 2);
    int k = 0;
    int j = 0;
    t.GetFirstSelectedCell(k, j);
    EXPECT_EQ(std::pair(k, j), std::pair(2, 0));
    t.GetNextSelectedCell(k, j);
    EXPECT_EQ(std::pair(k, j), std::pair(2, 1));
    t.GetNextSelectedCell(k, j);
    EXPECT_EQ(std::pair(k, j), std::pair(-1, -1));
    t.SelectAllCells(true);
    EXPECT_EQ(t.GetSelectedCellCount(), 9);
    t.SelectAllCells(false);
    EXPECT_FALSE(t.IsCellSelected(5));
    // With nothing selected, the first call already gives the -1 and -1 that otherwise end a walk.
    t.GetFirstSelectedCell(k, j);
    EXPECT_EQ(std::pair(k, j), std::pair(-1, -1));
}

TEST_F(TableTest, OnlyALinkedGanttRoleColumnIsNotOrdinary)
{
    COlvoObject& plain = MakeTable(6, 2);
    COlvoObject& chart = MakeTable(6, 2);
    // Columns 1 and 3 are linked through the roles -1 and -3. The last role, BarCol, does not
    // count here, so column 4 stays ordinary in spite of its -4.
    MakeChart(chart, {2, -3, 0, 0, 0, -1, -4});
    for (int k = 0; k < 6; ++k)
    {
        SCOPED_TRACE(k);
        EXPECT_TRUE(plain.IsOrdinaryColumn(k));
        EXPECT_EQ(chart.IsOrdinaryColumn(k), k != 3 && k != 1);
    }
}

TEST_F(TableTest, CellNumbersReadListValuesAndTextInThousandths)
{
    COlvoObject& t = MakeTable(2, 1);
    COlvoObject* p = CellAt(t, 0, 0);
    // One entry to a line, with the name, a tab and the value. The cell takes over the buffer,
    // whose size includes the closing zero byte.
    static const char kList[] = "low\t1\nhigh\t3\nhighest\t9";
    p->m_pInherentData = new BYTE[sizeof kList];
    std::memcpy(p->m_pInherentData, kList, sizeof kList);
    p->m_ObjectData.InherentDataSize = sizeof kList;
    // With type 3 the text is first looked up among the names, whole and not in part, and then
    // read as a number. Digits past the thousandth are cut off, so 0.0019 gives 1, and a number
    // too large for the result stops at a fixed limit.
    const struct
    {
        const char* name;
        DWORD dwType;
        const char* text;
        long long expected;
    } cases[] = {
        {"list entry", 3, "high", 3000},
        {"last list entry", 3, "highest", 9000},
        {"no entry of that name", 3, "hig", 0},
        {"no entry, a number", 3, "2", 2000},
        {"plain input ignores the list", 0, "high", 0},
        {"type 7 ignores the list", 7, "high", 0},
        {"decimal", 0, "1.5", 1500},
        {"full-width", 0, "\x82\x50\x81\x44\x82\x54", 1500},
        {"negative", 0, "-2.25", -2250},
        {"truncated", 0, "0.0019", 1},
        {"not a number", 0, "12 apples", 0},
        {"huge", 0, "999999999999999999999999999999", 9200000000000000000LL},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        p->SetAutoExpandRaw(c.dwType);
        p->SetText(c.text);
        EXPECT_EQ(t.GetCellNumber(0), c.expected);
        EXPECT_EQ(t.GetCellNumberAt(0, 0), c.expected);
    }
    // Column 2 does not exist in a table of two; the answer is 0, the same as for text that is no
    // number.
    EXPECT_EQ(t.GetCellNumberAt(2, 0), 0);
}

TEST_F(TableTest, DateValuesAreWrittenInTheChartsFormat)
{
    const COleDateTime date(2024, 3, 9, 0, 0, 0);
    COlvoObject& plain = MakeTable(2, 2);
    COlvoObject* p = CellAt(plain, 1, 1);
    p->SetDateValue(date);
    EXPECT_EQ(p->m_dtValue, date);
    EXPECT_STREQ(p->GetText(), FormatDate(date, nullptr, -1));

    COlvoObject& chart = MakeTable(2, 2);
    MakeChart(chart, {});
    chart.m_ObjectData.Property.TableSheet.WeekType = 2;
    COlvoObject* q = CellAt(chart, 1, 1);
    q->SetDateValue(date);
    // The week type alone changes nothing: as long as the host gives no format, a chart writes the
    // date as a plain table does.
    EXPECT_STREQ(q->GetText(), FormatDate(date, nullptr, -1)) << "no list";
    // Stands in for the host. It must be asked about the chart and not the cell, and returning
    // true says that the format was filled in.
    services.ganttDateFormat = [&](COlvoObject& c, CString& s) {
        EXPECT_EQ(&c, &chart);
        s = "yyyy/mm/dd";
        return true;
    };
    q->SetDateValue(date);
    // The same date has to be set again for the new format to reach the text. The week type 2
    // arrives in FormatDate as 1.
    EXPECT_STREQ(q->GetText(), FormatDate(date, "yyyy/mm/dd", 1));
}

TEST_F(TableTest, SumsSwitchTheInputTypeOffAndCopiedTypesSwitchSumsOff)
{
    COlvoObject& t = MakeTable(2, 1);
    COlvoObject* a = CellAt(t, 0, 0);
    COlvoObject* b = CellAt(t, 1, 0);
    a->SetAutoExpandRaw(7);
    a->SetHorzSum(true);
    EXPECT_TRUE(a->IsHorzSum());
    EXPECT_FALSE(a->IsVertSum());
    // Switching a sum on clears the input type, since a cell cannot be both.
    EXPECT_EQ(a->GetAutoExpandRaw(), 0u);
    a->SetHorzSumRange(1, 4);
    // The two ranges are kept apart, so setting one must not disturb the other.
    a->SetVertSumRange(2, 3);
    int s = 0;
    int e = 0;
    a->GetHorzSumRange(s, e);
    EXPECT_EQ(std::pair(s, e), std::pair(1, 4));
    a->GetVertSumRange(s, e);
    EXPECT_EQ(std::pair(s, e), std::pair(2, 3));

    // Copies from the first cell to the second, which takes over the sum.
    COlvoObject::CopyCellProperties(*a, *b);
    EXPECT_TRUE(b->IsHorzSum());
    a->SetAutoExpandRaw(8);
    // The source now has input type 8. Copying it must also switch off the sum that the target got
    // from the first copy.
    COlvoObject::CopyCellProperties(*a, *b);
    EXPECT_FALSE(b->IsHorzSum());
    EXPECT_FALSE(b->IsVertSum());
    EXPECT_EQ(b->GetAutoExpandRaw(), 8u);
}

} // namespace table_model_test
