// The table commands: their rules on plain tables, a Gantt chart's header
// rows and role columns and merged blocks, the shares and cells each action
// leaves, the split loop, and the undo step each one records or leaves out.
#include "views/editing/TableCommands.h"
#include "tests/views/editing/EditingTestSupport.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace table_commands_test
{

namespace
{

using Shares = std::vector<std::vector<int>>;

class TableCommands : public EditingTest
{
protected:
    // A c x r table on the page with even shares, the only selection and
    // the current element.
    COlvoObject* AddTable(int c, int r)
    {
        COlvoObject* t = Add(ElementKind::Table, CRect(100, 100, 100 + 64 * c, 100 + 24 * r));
        t->SetTableSize(c, r, true);
        t->UpdateLayout(false);
        t->SetSelect(true);
        m_pTable = t;
        return t;
    }
    // Makes the table a Gantt chart with the roles PersonCol, StartCol,
    // EndCol, TermCol, PrevOpeCol, AttainCol and BarCol.
    static void MakeGantt(COlvoObject* t, std::vector<SHORT> roles)
    {
        TableSheetProperty& ts = t->m_ObjectData.Property.TableSheet;
        ts.GanttChart = 1;
        roles.resize(7, 0);
        ts.PersonCol = roles[0];
        ts.StartCol = roles[1];
        ts.EndCol = roles[2];
        ts.TermCol = roles[3];
        ts.PrevOpeCol = roles[4];
        ts.AttainCol = roles[5];
        ts.BarCol = roles[6];
    }
    void SelectCells(std::initializer_list<std::pair<int, int>> cells)
    {
        m_pTable->SelectAllCells(false);
        for (const auto& [k, r] : cells)
            m_pTable->SelectCellAt(k, r, true);
    }
    CEditContext Ctx() { return Context(m_pTable); }
    Shares Widths() { return Grid(true); }
    Shares Heights() { return Grid(false); }
    Shares Grid(bool bWidth)
    {
        const CSize n = m_pTable->GetTableSize();
        Shares g(static_cast<size_t>(n.cy), std::vector<int>(static_cast<size_t>(n.cx)));
        for (int r = 0; r < n.cy; ++r)
            for (int k = 0; k < n.cx; ++k)
            {
                const TableCellEntry* e = m_pTable->GetCellEntry(r * n.cx + k);
                g[r][k] = bWidth ? e->WidthShare : e->HeightShare;
            }
        return g;
    }
    void SetGrid(bool bWidth, const Shares& g)
    {
        const int nCols = m_pTable->GetTableSize().cx;
        for (size_t r = 0; r < g.size(); ++r)
            for (size_t k = 0; k < g[r].size(); ++k)
            {
                TableCellEntry* e = m_pTable->GetCellEntry(static_cast<int>(r) * nCols + static_cast<int>(k));
                (bWidth ? e->WidthShare : e->HeightShare) = g[r][k];
            }
        m_pTable->UpdateLayout(false);
    }
    std::vector<std::pair<int, int>> SelectedCells()
    {
        std::vector<std::pair<int, int>> out;
        int k = -1;
        int r = -1;
        for (m_pTable->GetFirstSelectedCell(k, r); k >= 0; m_pTable->GetNextSelectedCell(k, r))
            out.emplace_back(k, r);
        return out;
    }
    std::pair<int, int> Where(COlvoObject* pCell)
    {
        int k = -1;
        int r = -1;
        m_pTable->FindCell(*pCell, k, r);
        return {k, r};
    }
    std::vector<std::string> UndoNames()
    {
        CUndoStore::WaitForWriters();
        std::vector<std::string> out;
        for (const CString& s : Doc().GetUndoNames())
            out.push_back(U(s));
        return out;
    }

    COlvoObject* m_pTable = nullptr;
};

// ---- the rules

// Which rules hold for a selection; one letter a rule, '-' where it fails:
// S split, M merge, C insert column, R insert row, c delete columns,
// r delete rows, W equal widths, H equal heights, F formula, then the
// moves U up, D down, L left, G right.
std::string Rules(const CEditContext& c)
{
    const std::pair<char, bool> rules[] = {
        {'S', CanSplitTableCells(c)},
        {'M', CanMergeTableCells(c)},
        {'C', CanInsertTableColumn(c)},
        {'R', CanInsertTableRow(c)},
        {'c', CanDeleteTableColumns(c)},
        {'r', CanDeleteTableRows(c)},
        {'W', CanEqualizeTableColumns(c)},
        {'H', CanEqualizeTableRows(c)},
        {'F', CanEditTableFormula(c)},
        {'U', CanMoveTableLine(c, TableMove::RowUp)},
        {'D', CanMoveTableLine(c, TableMove::RowDown)},
        {'L', CanMoveTableLine(c, TableMove::ColumnLeft)},
        {'G', CanMoveTableLine(c, TableMove::ColumnRight)},
    };
    std::string s;
    for (const auto& [ch, b] : rules)
        s += b ? ch : '-';
    return s;
}

struct RuleCase
{
    const char* name;
    int nCols;
    int nRows;
    std::vector<std::pair<int, int>> cells;
    const char* rules;
};

TEST_F(TableCommands, RulesOfPlainTables)
{
    const RuleCase cases[] = {
        {"nothing selected in the table", 3, 3, {}, "-------------"},
        {"one column: its column cannot go", 1, 3, {{0, 1}}, "S-CR-r--FUD--"},
        {"a middle cell moves every way", 3, 3, {{1, 1}}, "S-CRcr--FUDLG"},
        {"the top-left cell moves only down and right", 3, 3, {{0, 0}}, "S-CRcr--F-D-G"},
        {"the bottom-right cell moves only up and left", 3, 3, {{2, 2}}, "S-CRcr--FU-L-"},
        {"two cells in a row: equal widths", 3, 3, {{0, 0}, {1, 0}}, "SM--crW-F----"},
        {"two cells in a column: equal heights", 3, 3, {{0, 0}, {0, 1}}, "SM--cr-HF----"},
        {"every column and row holds a selected cell", 3, 3, {{0, 0}, {1, 1}, {2, 2}}, "S-------F----"},
        {"a whole row selected leaves no column", 3, 3, {{0, 1}, {1, 1}, {2, 1}}, "SM---rW-F----"},
    };
    for (const RuleCase& t : cases)
    {
        SCOPED_TRACE(t.name);
        if (m_pTable != nullptr)
            m_pTable->SetSelect(false);
        AddTable(t.nCols, t.nRows);
        SelectCells({});
        for (const auto& [k, r] : t.cells)
            m_pTable->SelectCellAt(k, r, true);
        EXPECT_EQ(Rules(Ctx()), t.rules);
    }
}

TEST_F(TableCommands, NoRuleHoldsUnlessTheTableIsTheOnlySelection)
{
    COlvoObject* t = AddTable(3, 3);
    SelectCells({{0, 0}, {1, 0}});
    COlvoObject* pCard = Add(ElementKind::Card, CRect(400, 400, 480, 440));
    pCard->SetSelect(true);
    EXPECT_EQ(Rules(Context(t)), "-------------");
    pCard->SetSelect(false);
    // The table selected but another element current.
    EXPECT_EQ(Rules(Context(pCard)), "-------------");
    EXPECT_EQ(Rules(Context(t)), "SM--crW-F----");
}

// A Gantt chart of 9 columns and 6 rows (header rows 0 to 2, tasks from 3):
// person 2, start 3, end 4, term 5, predecessors not in use (-6), column 7
// free of roles, the bars in 8. Split, merge and the two-cell rules never
// hold for one cell of a chart.
TEST_F(TableCommands, RulesOfAGanttChartsHeaderRowsAndRoleColumns)
{
    const std::pair<std::pair<int, int>, const char*> cases[] = {
        {{0, 3}, "---R-r--F-D--"},                            // the first two columns take nothing
        {{1, 3}, "---R-r--F-D--"}, {{2, 3}, "--CR-r--F-D-G"}, // a role column stays; right to start
        {{7, 3}, "--CRcr--F-DL-"},                            // left past the unused column 6 to 5
        {{7, 4}, "--CRcr--FUDL-"},                            // the first task row's neighbour moves up
        {{8, 3}, "---R-r--F-D--"},                            // the bars: no column after the last
        {{7, 2}, "--CRc---F--L-"},                            // the totals row neither goes nor moves
        {{7, 1}, "--C-c---F--L-"},                            // nor takes a row above it
        {{2, 5}, "--CR-r--FU--G"},                            // the last row does not move down
    };
    for (const auto& [cell, rules] : cases)
    {
        SCOPED_TRACE(std::to_string(cell.first) + "," + std::to_string(cell.second));
        if (m_pTable != nullptr)
            m_pTable->SetSelect(false);
        COlvoObject* t = AddTable(9, 6);
        MakeGantt(t, {2, 3, 4, 5, -6, 0, 8});
        SelectCells({cell});
        EXPECT_EQ(Rules(Ctx()), rules);
    }
    // Two cells of the chart: merging and splitting stay off.
    SelectCells({{7, 3}, {7, 4}});
    EXPECT_EQ(Rules(Ctx()), "----cr-HF----");
}

// Deleting: merged blocks that fill a whole row (column) from its first
// cell leave nothing when that cell's column (row) goes.
TEST_F(TableCommands, ARemainingShareIsNeededToDeleteColumnsOrRows)
{
    // Row 0 merged across the table: its one cell is all the row's width.
    AddTable(3, 3);
    SetGrid(true, {{10000, 0, 0}, {3333, 3333, 3334}, {3333, 3333, 3334}});
    SelectCells({{0, 0}});
    EXPECT_FALSE(CanDeleteTableColumns(Ctx()));
    EXPECT_TRUE(CanDeleteTableRows(Ctx()));
    // A cell of another row that starts no selected run does not count.
    SelectCells({{1, 1}});
    EXPECT_TRUE(CanDeleteTableColumns(Ctx()));
    // Two selected cells that make up their whole row with the first.
    SetGrid(true, {{3333, 3333, 3334}, {5000, 5000, 0}, {3333, 3333, 3334}});
    SelectCells({{0, 1}, {1, 1}});
    EXPECT_FALSE(CanDeleteTableColumns(Ctx()));
    SelectCells({{0, 1}});
    EXPECT_TRUE(CanDeleteTableColumns(Ctx()));

    // Column 0 merged down the table, its top cell selected.
    m_pTable->SetSelect(false);
    AddTable(3, 3);
    SetGrid(false, {{10000, 3333, 3333}, {0, 3333, 3333}, {0, 3334, 3334}});
    SelectCells({{0, 0}});
    EXPECT_FALSE(CanDeleteTableRows(Ctx()));
    EXPECT_TRUE(CanDeleteTableColumns(Ctx()));
}

TEST_F(TableCommands, DeletingColumnsAndRowsTakesEveryLineOfASelectedCell)
{
    AddTable(3, 3);
    COlvoObject* pKept = m_pTable->GetCell(1, 2);
    SelectCells({{0, 0}, {2, 1}});
    CEditContext c = Ctx();
    CEditFeedback f;
    ASSERT_TRUE(DeleteTableColumns(c, f));
    EXPECT_EQ(m_pTable->GetTableSize(), CSize(1, 3));
    EXPECT_EQ(Where(pKept), std::make_pair(0, 2));
    EXPECT_EQ(Widths(), (Shares{{10000}, {10000}, {10000}}));
    EXPECT_TRUE(SelectedCells().empty());
    EXPECT_TRUE(f.HasChanged());
    EXPECT_EQ(UndoNames(), std::vector<std::string>{"テーブルの操作"});

    // Undo brings the three columns back.
    int nResult;
    while ((nResult = Doc().Undo()) == CUndoStore::ResultPosted)
        CUndoStore::WaitForWriters();
    ASSERT_EQ(nResult, CUndoStore::ResultDone);
    COlvoObject* pTable = nullptr;
    ForEachPageElement(&Page(), [&](COlvoObject* p) {
        if (p->IsTable(true))
            pTable = p;
    });
    ASSERT_NE(pTable, nullptr);
    EXPECT_EQ(pTable->GetTableSize(), CSize(3, 3));

    pTable->SetSelect(false);
    m_pTable = nullptr;
    AddTable(2, 4);
    pKept = m_pTable->GetCell(1, 1);
    SelectCells({{0, 0}, {1, 2}, {0, 3}});
    c = Ctx();
    ASSERT_TRUE(DeleteTableRows(c, f));
    EXPECT_EQ(m_pTable->GetTableSize(), CSize(2, 1));
    EXPECT_EQ(Where(pKept), std::make_pair(1, 0));
    EXPECT_EQ(Heights(), (Shares{{10000, 10000}}));
}

TEST_F(TableCommands, AGanttChartLosesOnlyItsTaskRowsAndFreeColumns)
{
    COlvoObject* t = AddTable(9, 6);
    MakeGantt(t, {2, 3, 4, 5, -6, 0, 8});
    SelectCells({{7, 4}});
    CEditContext c = Ctx();
    CEditFeedback f;
    ASSERT_TRUE(DeleteTableRows(c, f));
    EXPECT_EQ(t->GetTableSize(), CSize(9, 5));
    SelectCells({{7, 3}});
    c = Ctx();
    ASSERT_TRUE(DeleteTableColumns(c, f));
    EXPECT_EQ(t->GetTableSize(), CSize(8, 5));
    // The bars moved one column to the left with their column.
    EXPECT_EQ(t->m_ObjectData.Property.TableSheet.BarCol, 7);
    SelectCells({{2, 3}});
    c = Ctx();
    EXPECT_FALSE(DeleteTableColumns(c, f));
    EXPECT_EQ(t->GetTableSize(), CSize(8, 5));
    EXPECT_EQ(UndoNames().size(), 2u);
}

TEST_F(TableCommands, MergingKeepsOnlyTheBlocksFirstCellSelected)
{
    AddTable(3, 3);
    SelectCells({{1, 1}, {2, 1}, {1, 2}, {2, 2}});
    COlvoObject* pFirst = m_pTable->GetCell(1, 1);
    CEditContext c = Ctx();
    CEditFeedback f;
    ASSERT_TRUE(MergeTableCells(c, f));
    EXPECT_EQ(m_pTable->GetTableSize(), CSize(3, 3));
    EXPECT_EQ(Where(pFirst), std::make_pair(1, 1));
    EXPECT_EQ(SelectedCells(), (std::vector<std::pair<int, int>>{{1, 1}}));
    EXPECT_EQ(Widths(), (Shares{{3333, 3333, 3334}, {3333, 6667, 0}, {3333, 6667, 0}}));
    EXPECT_EQ(Heights(), (Shares{{3333, 3333, 3333}, {3333, 6667, 6667}, {3334, 0, 0}}));
    EXPECT_EQ(UndoNames(), std::vector<std::string>{"テーブルの操作"});
    EXPECT_TRUE(f.HasChanged());

    // An L of three cells is no block.
    SelectCells({{0, 0}, {1, 0}, {0, 1}});
    c = Ctx();
    EXPECT_FALSE(CanMergeTableCells(c));
    EXPECT_FALSE(MergeTableCells(c, f));
    EXPECT_EQ(UndoNames().size(), 1u);
}

// The split dialog's answers, and what the stand-in was told.
struct SplitStandIn
{
    bool bOk = true;
    int nColumns = 2;
    int nRows = 1;
    bool bMergeFirst = false;
    int nCalls = 0;
    SplitCellsRequest asked;
    SplitCellsAsker Asker()
    {
        return [this](SplitCellsRequest& r) {
            ++nCalls;
            asked = r;
            r.nColumns = nColumns;
            r.nRows = nRows;
            r.bMergeFirst = bMergeFirst;
            return bOk;
        };
    }
};

TEST_F(TableCommands, SplittingEachSelectedCellOnce)
{
    AddTable(3, 2);
    SelectCells({{0, 0}, {1, 0}, {2, 0}});
    std::vector<COlvoObject*> cells = {m_pTable->GetCell(0, 0), m_pTable->GetCell(1, 0), m_pTable->GetCell(2, 0)};
    SplitStandIn dialog;
    CEditContext c = Ctx();
    CEditFeedback f;
    ASSERT_TRUE(SplitTableCells(c, f, dialog.Asker()));
    EXPECT_EQ(dialog.asked.nSelectedCells, 3);
    EXPECT_TRUE(dialog.asked.bCanMerge);
    // Each of the three became two: six columns, the row below keeps its
    // three cells over two columns each.
    EXPECT_EQ(m_pTable->GetTableSize(), CSize(6, 2));
    EXPECT_EQ(Where(cells[0]), std::make_pair(0, 0));
    EXPECT_EQ(Where(cells[1]), std::make_pair(2, 0));
    EXPECT_EQ(Where(cells[2]), std::make_pair(4, 0));
    EXPECT_EQ(Widths(), (Shares{{1666, 1667, 1666, 1667, 1667, 1667}, {3333, 0, 3333, 0, 3334, 0}}));
    EXPECT_TRUE(SelectedCells().empty());
    EXPECT_EQ(UndoNames(), std::vector<std::string>{"テーブルの操作"});

    // Into rows: one selected cell, both choices off.
    SelectCells({{2, 1}});
    dialog = SplitStandIn{};
    dialog.nColumns = 1;
    dialog.nRows = 3;
    c = Ctx();
    ASSERT_TRUE(SplitTableCells(c, f, dialog.Asker()));
    EXPECT_EQ(dialog.asked.nSelectedCells, 1);
    EXPECT_FALSE(dialog.asked.bCanMerge);
    EXPECT_EQ(m_pTable->GetTableSize(), CSize(6, 4));
    // The cell covered two columns: both take the first third.
    EXPECT_EQ(Heights()[1], (std::vector<int>{5000, 5000, 1666, 1666, 5000, 5000}));
}

TEST_F(TableCommands, SplittingAfterAMergeIsOneStep)
{
    AddTable(3, 2);
    SelectCells({{0, 0}, {1, 0}, {2, 0}});
    SplitStandIn dialog;
    dialog.bMergeFirst = true;
    CEditContext c = Ctx();
    CEditFeedback f;
    ASSERT_TRUE(SplitTableCells(c, f, dialog.Asker()));
    // The three merged into one, split in two: the columns are there
    // already, the last stays covered.
    EXPECT_EQ(m_pTable->GetTableSize(), CSize(3, 2));
    EXPECT_EQ(Widths()[0], (std::vector<int>{5000, 5000, 0}));
    EXPECT_TRUE(SelectedCells().empty());
    EXPECT_EQ(UndoNames(), std::vector<std::string>{"テーブルの操作"});
}

TEST_F(TableCommands, SplittingNothingOrCancellingLeavesNoStep)
{
    AddTable(3, 2);
    const Shares before = Widths();
    for (bool bOk : {false, true})
    {
        SelectCells({{0, 0}, {1, 0}});
        SplitStandIn dialog;
        dialog.bOk = bOk;
        dialog.nColumns = 1;
        dialog.nRows = 1;
        CEditContext c = Ctx();
        CEditFeedback f;
        EXPECT_FALSE(SplitTableCells(c, f, dialog.Asker()));
        EXPECT_EQ(dialog.nCalls, 1);
        EXPECT_FALSE(f.HasChanged());
        EXPECT_EQ(SelectedCells().size(), 2u);
    }
    EXPECT_EQ(Widths(), before);
    EXPECT_TRUE(UndoNames().empty());
    // A Gantt chart is never split; the dialog does not open.
    MakeGantt(m_pTable, {2, -3, -4, -5, -6, -7, 2});
    SplitStandIn dialog;
    CEditContext c = Ctx();
    CEditFeedback f;
    EXPECT_FALSE(SplitTableCells(c, f, dialog.Asker()));
    EXPECT_EQ(dialog.nCalls, 0);
}

// The insert-position dialog stand-in: answers nAnswer, notes the preset.
struct PositionStandIn
{
    bool bOk = true;
    int nAnswer = 0;
    int nPreset = -1;
    bool bRow = false;
    InsertPositionAsker Asker()
    {
        return [this](InsertPositionRequest& r) {
            nPreset = r.nPosition;
            bRow = r.bRow;
            r.nPosition = nAnswer;
            return bOk;
        };
    }
};

TEST_F(TableCommands, InsertingBeforeOrAfterTheSelectedCell)
{
    struct Case
    {
        bool bRow;
        int nAnswer;
        std::pair<int, int> selectedAfter;
        CSize size;
    };
    const Case cases[] = {
        {false, 0, {2, 1}, CSize(4, 3)},
        {false, 1, {1, 1}, CSize(4, 3)},
        {true, 0, {1, 2}, CSize(3, 4)},
        {true, 1, {1, 1}, CSize(3, 4)},
    };
    for (const Case& t : cases)
    {
        SCOPED_TRACE(std::string(t.bRow ? "row " : "column ") + (t.nAnswer ? "after" : "before"));
        if (m_pTable != nullptr)
            m_pTable->SetSelect(false);
        Doc().ClearUndo();
        AddTable(3, 3);
        SelectCells({{1, 1}});
        const CRect rcBefore = m_pTable->GetRect(100, true, false, false, false);
        PositionStandIn dialog;
        dialog.nAnswer = t.nAnswer;
        CEditContext c = Ctx();
        CEditFeedback f;
        ASSERT_TRUE(t.bRow ? InsertTableRow(c, f, dialog.Asker()) : InsertTableColumn(c, f, dialog.Asker()));
        EXPECT_EQ(dialog.bRow, t.bRow);
        EXPECT_EQ(dialog.nPreset, 0);
        EXPECT_EQ(m_pTable->GetTableSize(), t.size);
        EXPECT_EQ(SelectedCells(), (std::vector<std::pair<int, int>>{t.selectedAfter}));
        // The table grows by the new line.
        const CRect rc = m_pTable->GetRect(100, true, false, false, false);
        EXPECT_GT(t.bRow ? rc.Height() : rc.Width(), t.bRow ? rcBefore.Height() : rcBefore.Width());
        EXPECT_EQ(UndoNames(), std::vector<std::string>{"テーブルの操作"});
    }
    // Cancel: nothing, no step.
    SelectCells({{0, 0}});
    PositionStandIn dialog;
    dialog.bOk = false;
    CEditContext c = Ctx();
    CEditFeedback f;
    EXPECT_FALSE(InsertTableRow(c, f, dialog.Asker()));
    EXPECT_EQ(m_pTable->GetTableSize(), CSize(3, 4));
    EXPECT_EQ(UndoNames().size(), 1u);
}

TEST_F(TableCommands, AGanttChartsTotalsRowTakesANewRowOnlyAfterIt)
{
    // Row 2 of a chart, and any row of a chart with three rows: "after" is
    // preset and a "before" answer is not taken.
    const std::pair<int, int> cases[] = {{6, 2}, {3, 2}};
    for (const auto& [nRows, nRow] : cases)
    {
        if (m_pTable != nullptr)
            m_pTable->SetSelect(false);
        COlvoObject* t = AddTable(9, nRows);
        MakeGantt(t, {2, 3, 4, 5, -6, 0, 8});
        SelectCells({{7, nRow}});
        COlvoObject* pCell = t->GetCell(7, nRow);
        PositionStandIn dialog;
        dialog.nAnswer = 0;
        CEditContext c = Ctx();
        CEditFeedback f;
        ASSERT_TRUE(InsertTableRow(c, f, dialog.Asker()));
        EXPECT_EQ(dialog.nPreset, 1);
        EXPECT_EQ(Where(pCell), std::make_pair(7, nRow));
        EXPECT_EQ(t->GetTableSize(), CSize(9, nRows + 1));
    }
    // A task row: "before" preset.
    SelectCells({{7, 3}});
    PositionStandIn dialog;
    CEditContext c = Ctx();
    CEditFeedback f;
    ASSERT_TRUE(InsertTableRow(c, f, dialog.Asker()));
    EXPECT_EQ(dialog.nPreset, 0);
}

TEST_F(TableCommands, EqualWidthsAndHeightsShareTheSelectedLinesTotal)
{
    AddTable(3, 3);
    SetGrid(true, {{2000, 3000, 5000}, {2000, 3000, 5000}, {2000, 3000, 5000}});
    SetGrid(false, {{1000, 1000, 1000}, {4000, 4000, 4000}, {5000, 5000, 5000}});
    SelectCells({{0, 1}, {1, 1}});
    CEditContext c = Ctx();
    CEditFeedback f;
    EXPECT_FALSE(CanEqualizeTableRows(c));
    ASSERT_TRUE(EqualizeTableColumns(c, f));
    EXPECT_EQ(Widths(), (Shares{{2500, 2500, 5000}, {2500, 2500, 5000}, {2500, 2500, 5000}}));
    SelectCells({{2, 0}, {2, 1}});
    c = Ctx();
    EXPECT_FALSE(CanEqualizeTableColumns(c));
    ASSERT_TRUE(EqualizeTableRows(c, f));
    EXPECT_EQ(Heights(), (Shares{{2500, 2500, 2500}, {2500, 2500, 2500}, {5000, 5000, 5000}}));
    EXPECT_EQ(UndoNames(), (std::vector<std::string>{"テーブルの操作", "テーブルの操作"}));
}

TEST_F(TableCommands, TheFormulaIsKeptOnOkAndLeavesNoStepOnCancel)
{
    AddTable(1, 3);
    m_pTable->GetCell(0, 0)->SetText("1");
    m_pTable->GetCell(0, 1)->SetText("2");
    SelectCells({{0, 2}});
    int nCalls = 0;
    auto cancel = [&](COlvoObject& table) {
        ++nCalls;
        // A dialog that wrote into the cell before it was cancelled.
        table.GetCell(0, 2)->SetVertSum(true);
        return false;
    };
    CEditContext c = Ctx();
    CEditFeedback f;
    EXPECT_FALSE(EditTableFormula(c, f, cancel));
    EXPECT_EQ(nCalls, 1);
    EXPECT_TRUE(UndoNames().empty());
    EXPECT_FALSE(f.HasChanged());

    m_pTable->GetCell(0, 2)->SetVertSum(false);
    auto sum = [&](COlvoObject& table) {
        COlvoObject* pCell = table.GetCell(0, 2);
        pCell->SetVertSum(true);
        pCell->SetHorzSumRange(0, 1);
        return true;
    };
    c = Ctx();
    ASSERT_TRUE(EditTableFormula(c, f, sum));
    EXPECT_EQ(UndoNames(), std::vector<std::string>{"属性変更"});
    EXPECT_EQ(std::string(m_pTable->GetCell(0, 2)->m_strText), "3");
    EXPECT_TRUE(f.HasChanged());

    // Without a selected cell there is nothing for the dialog to edit.
    SelectCells({});
    c = Ctx();
    EXPECT_FALSE(EditTableFormula(c, f, sum));
}

TEST_F(TableCommands, MovingARowOrColumnExchangesItWithItsNeighbour)
{
    struct Case
    {
        TableMove move;
        std::pair<int, int> from;
        std::pair<int, int> to;
    };
    const Case cases[] = {
        {TableMove::RowUp, {1, 1}, {1, 0}},
        {TableMove::RowDown, {1, 1}, {1, 2}},
        {TableMove::ColumnLeft, {1, 1}, {0, 1}},
        {TableMove::ColumnRight, {1, 1}, {2, 1}},
    };
    for (const Case& t : cases)
    {
        if (m_pTable != nullptr)
            m_pTable->SetSelect(false);
        Doc().ClearUndo();
        AddTable(3, 3);
        COlvoObject* pMoved = m_pTable->GetCell(t.from.first, t.from.second);
        COlvoObject* pOther = m_pTable->GetCell(t.to.first, t.to.second);
        SelectCells({t.from});
        CEditContext c = Ctx();
        CEditFeedback f;
        ASSERT_TRUE(MoveTableLine(c, f, t.move));
        EXPECT_EQ(Where(pMoved), t.to);
        EXPECT_EQ(Where(pOther), t.from);
        EXPECT_EQ(SelectedCells(), (std::vector<std::pair<int, int>>{t.to}));
        EXPECT_EQ(UndoNames(), std::vector<std::string>{"テーブルの操作"});
    }
    // From the edge nothing moves and no step is left.
    SelectCells({{0, 0}});
    CEditContext c = Ctx();
    CEditFeedback f;
    EXPECT_FALSE(MoveTableLine(c, f, TableMove::RowUp));
    EXPECT_FALSE(MoveTableLine(c, f, TableMove::ColumnLeft));
    EXPECT_EQ(UndoNames().size(), 1u);
    EXPECT_FALSE(f.HasChanged());
}

TEST_F(TableCommands, AMergedBlockMovesFromWhereItStarts)
{
    AddTable(3, 4);
    // Column 0, rows 0 and 1 merged; the lower, covered position selected.
    SetGrid(false, {{5000, 2500, 2500}, {0, 2500, 2500}, {2500, 2500, 2500}, {2500, 2500, 2500}});
    SelectCells({{0, 1}});
    EXPECT_FALSE(CanMoveTableLine(Ctx(), TableMove::RowUp));
    // Row 2 up or row 1 down would cut the block.
    SelectCells({{1, 2}});
    EXPECT_FALSE(CanMoveTableLine(Ctx(), TableMove::RowUp));
    SelectCells({{1, 1}});
    EXPECT_FALSE(CanMoveTableLine(Ctx(), TableMove::RowDown));
    // Rows 2 and 3 lie outside it.
    SelectCells({{1, 2}});
    EXPECT_TRUE(CanMoveTableLine(Ctx(), TableMove::RowDown));
    // Row 0, columns 1 and 2 merged: the covered position lies in the last
    // column, and no exchange may part column 1 from column 2.
    m_pTable->SetSelect(false);
    AddTable(3, 2);
    SetGrid(true, {{3333, 6667, 0}, {3333, 3333, 3334}});
    SelectCells({{2, 0}});
    EXPECT_FALSE(CanMoveTableLine(Ctx(), TableMove::ColumnRight));
    SelectCells({{0, 1}});
    EXPECT_FALSE(CanMoveTableLine(Ctx(), TableMove::ColumnRight));
    SelectCells({{1, 1}});
    EXPECT_FALSE(CanMoveTableLine(Ctx(), TableMove::ColumnLeft));
    EXPECT_TRUE(CanMoveTableLine(Ctx(), TableMove::RowUp));
}

TEST_F(TableCommands, AGanttColumnMovesPastAnUnusedRoleColumn)
{
    COlvoObject* t = AddTable(9, 6);
    MakeGantt(t, {2, 3, 4, 5, -6, 0, 8});
    COlvoObject* pMoved = t->GetCell(7, 4);
    SelectCells({{7, 4}});
    CEditContext c = Ctx();
    CEditFeedback f;
    ASSERT_TRUE(MoveTableLine(c, f, TableMove::ColumnLeft));
    // The exchange with column 6 goes on past it to column 5.
    EXPECT_EQ(Where(pMoved), std::make_pair(5, 4));
    EXPECT_EQ(UndoNames(), std::vector<std::string>{"テーブルの操作"});
}

// Keys and stale menus reach the actions whatever their rules say.
TEST_F(TableCommands, EveryActionRetestsItsRule)
{
    AddTable(3, 3);
    COlvoObject* pCard = Add(ElementKind::Card, CRect(400, 400, 480, 440));
    pCard->SetSelect(true);
    SelectCells({{0, 0}, {1, 0}});
    const Shares before = Widths();
    int nDialogs = 0;
    const SplitCellsAsker split = [&](SplitCellsRequest&) { return ++nDialogs > 0; };
    const InsertPositionAsker position = [&](InsertPositionRequest&) { return ++nDialogs > 0; };
    const FormulaAsker formula = [&](COlvoObject&) { return ++nDialogs > 0; };
    const std::vector<std::pair<const char*, std::function<bool(CEditContext&, CEditFeedback&)>>> actions = {
        {"split", [&](CEditContext& c, CEditFeedback& f) { return SplitTableCells(c, f, split); }},
        {"merge", MergeTableCells},
        {"insert column", [&](CEditContext& c, CEditFeedback& f) { return InsertTableColumn(c, f, position); }},
        {"insert row", [&](CEditContext& c, CEditFeedback& f) { return InsertTableRow(c, f, position); }},
        {"delete columns", DeleteTableColumns},
        {"delete rows", DeleteTableRows},
        {"equal widths", EqualizeTableColumns},
        {"equal heights", EqualizeTableRows},
        {"formula", [&](CEditContext& c, CEditFeedback& f) { return EditTableFormula(c, f, formula); }},
        {"up", [](CEditContext& c, CEditFeedback& f) { return MoveTableLine(c, f, TableMove::RowUp); }},
        {"down", [](CEditContext& c, CEditFeedback& f) { return MoveTableLine(c, f, TableMove::RowDown); }},
        {"left", [](CEditContext& c, CEditFeedback& f) { return MoveTableLine(c, f, TableMove::ColumnLeft); }},
        {"right", [](CEditContext& c, CEditFeedback& f) { return MoveTableLine(c, f, TableMove::ColumnRight); }},
    };
    for (const auto& [name, action] : actions)
    {
        SCOPED_TRACE(name);
        CEditContext c = Context(m_pTable);
        CEditFeedback f;
        EXPECT_FALSE(action(c, f));
        EXPECT_FALSE(f.HasChanged());
        EXPECT_FALSE(f.HasRepaint());
    }
    EXPECT_EQ(nDialogs, 0);
    EXPECT_EQ(m_pTable->GetTableSize(), CSize(3, 3));
    EXPECT_EQ(Widths(), before);
    EXPECT_TRUE(UndoNames().empty());
}

} // namespace

} // namespace table_commands_test
