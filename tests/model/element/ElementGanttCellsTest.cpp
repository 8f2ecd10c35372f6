#include "tests/model/element/ElementTestSupport.h"

#include <memory>
#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace element_gantt_cells_test
{

namespace
{

// A chart of 20 tasks: column 0 the task number ("1" to "20", IDs 1001 to
// 1020), 1 the name, 2 the predecessors, 3 the bar; rows 0-2 are the header.
// The lookups the table and Gantt code will answer are played by the fake
// services: a task exists when its number is on a task row, and no task may
// precede itself.
class GanttCellsTest : public ElementTest
{
protected:
    static constexpr int kTasks = 20;
    static constexpr int kCols = 4;
    static constexpr int kPrevCol = 2;
    static constexpr int kBarCol = 3;

    void SetUp() override
    {
        ElementTest::SetUp();
        asked.clear();
        chart = std::make_unique<COlvoObject>(ElementKind::Table, &styles);
        TableSheetProperty& sheet = chart->m_ObjectData.Property.TableSheet;
        sheet.ColCount = kCols;
        sheet.RowCount = 3 + kTasks;
        chart->CreateCells();
        sheet.GanttChart = 1;
        sheet.PrevOpeCol = kPrevCol;
        sheet.BarCol = kBarCol;
        for (int n = 1; n <= kTasks; ++n)
        {
            Cell(0, RowOf(n))->SetID(1000 + n);
            Cell(0, RowOf(n))->SetText(std::to_string(n).c_str());
            Bar(n).Type = 1;
            Bar(n).Term = 5;
            Bar(n).Top = 7;
            Bar(n).Pos = 9;
        }
        services.findCell = [](COlvoObject& table, const COlvoObject& cell, int& nCol, int& nRow) {
            for (size_t i = 0; i < table.m_tableCells.size(); ++i)
                if (table.m_tableCells[i] == &cell)
                {
                    nCol = static_cast<int>(i) % kCols;
                    nRow = static_cast<int>(i) / kCols;
                    return true;
                }
            return false;
        };
        services.getGanttTaskCell = [this](COlvoObject&, DWORD dwTask, int nCol) -> COlvoObject* {
            for (int n = 1; n <= kTasks; ++n)
                if (Cell(0, RowOf(n))->GetID() == dwTask)
                    return Cell(nCol, RowOf(n));
            return nullptr;
        };
        services.isValidGanttPredecessor = [this](COlvoObject& cell, int nTask) {
            asked.push_back(nTask);
            return nTask >= 1 && nTask <= kTasks && &cell != Cell(kPrevCol, RowOf(nTask));
        };
    }

    static int RowOf(int nTask) { return nTask + 2; }
    COlvoObject* Cell(int nCol, int nRow) { return chart->m_tableCells[nRow * kCols + nCol]; }
    COlvoObject& Predecessors(int nTask) { return *Cell(kPrevCol, RowOf(nTask)); }
    TermBarProperty& Bar(int nTask) { return Cell(kBarCol, RowOf(nTask))->m_ObjectData.Property.TermBarProp; }

    // A list as the task numbers it names (IDs 1001 on are tasks 1 on).
    static std::vector<int> Tasks(const WORD* pList, LONG nCount)
    {
        std::vector<int> tasks;
        for (LONG i = 0; i < nCount; ++i)
            tasks.push_back(pList[i] - 1000);
        return tasks;
    }
    std::vector<int> PrevOf(int nTask) { return Tasks(Bar(nTask).Prev, Bar(nTask).PrevCount); }
    std::vector<int> NextOf(int nTask) { return Tasks(Bar(nTask).Next, Bar(nTask).NextCount); }

    std::unique_ptr<COlvoObject> chart;
    std::vector<int> asked;
};

TEST_F(GanttCellsTest, ChartAndCellTests)
{
    EXPECT_TRUE(chart->IsGanttChart());
    EXPECT_FALSE(chart->IsInGanttChart());
    EXPECT_TRUE(Cell(1, 0)->IsInGanttChart());
    EXPECT_FALSE(Cell(1, 0)->IsGanttChart());

    chart->m_ObjectData.Property.TableSheet.GanttChart = 2;
    EXPECT_FALSE(chart->IsGanttChart());
    EXPECT_FALSE(Cell(1, 0)->IsInGanttChart());

    // The word means a chart only in a table.
    COlvoObject frame(ElementKind::TextBox, &styles);
    frame.m_ObjectData.Property.TableSheet.GanttChart = 1;
    EXPECT_FALSE(frame.IsGanttChart());
    EXPECT_FALSE(frame.IsInGanttChart());
}

TEST_F(GanttCellsTest, TypedTasksAreLinkedBothWaysAndReadBackAsTheirNumbers)
{
    Predecessors(1).SetText("3, 5");
    EXPECT_EQ(asked, (std::vector<int>{3, 0, 5}));
    EXPECT_EQ(PrevOf(1), (std::vector<int>{3, 5}));
    EXPECT_EQ(NextOf(3), (std::vector<int>{1}));
    EXPECT_EQ(NextOf(5), (std::vector<int>{1}));
    EXPECT_STREQ(Predecessors(1).GetText(), "3,5");
    // The typed text itself is not kept.
    EXPECT_STREQ(Predecessors(1).m_ObjectData.Text, "");
    // The links changed and the text was read whole: the bar goes back to
    // the start, keeping its kind and term.
    EXPECT_EQ(Copy(Bar(1).Top), 0);
    EXPECT_EQ(Copy(Bar(1).Pos), 0);
    EXPECT_EQ(Copy(Bar(1).Term), 5);
    EXPECT_EQ(Copy(Bar(1).Type), 1);
    EXPECT_EQ(Copy(Bar(3).Top), 7);

    // Task numbers are read back trimmed, whatever the first cells hold.
    Cell(0, RowOf(3))->SetText("  3 ");
    EXPECT_STREQ(Predecessors(1).GetText(), "3,5");
    EXPECT_STREQ(Predecessors(1).GetText(true), "3,5");
}

TEST_F(GanttCellsTest, RetypingReplacesTheRowsLinksEverywhere)
{
    Predecessors(1).SetText("3,5");
    Predecessors(2).SetText("5");
    // Another row names task 1 twice as its successor (a damaged list).
    Bar(7).Next[0] = 1001;
    Bar(7).Next[1] = 1009;
    Bar(7).Next[2] = 1001;
    Bar(7).NextCount = 3;

    Predecessors(1).SetText("4");
    EXPECT_EQ(PrevOf(1), (std::vector<int>{4}));
    EXPECT_EQ(NextOf(3), (std::vector<int>{}));
    EXPECT_EQ(NextOf(5), (std::vector<int>{2})); // task 2's link is kept
    EXPECT_EQ(NextOf(4), (std::vector<int>{1}));
    EXPECT_EQ(NextOf(7), (std::vector<int>{9}));
    EXPECT_EQ(Copy(Bar(7).Next[1]), 0);
    EXPECT_STREQ(Predecessors(1).GetText(), "4");

    Predecessors(1).SetText("");
    EXPECT_EQ(PrevOf(1), (std::vector<int>{}));
    EXPECT_EQ(NextOf(4), (std::vector<int>{}));
    for (WORD w : Bar(1).Prev)
        EXPECT_EQ(w, 0);
    EXPECT_STREQ(Predecessors(1).GetText(), "");
}

TEST_F(GanttCellsTest, ARowWhoseBarIsNoTaskAcceptsNothing)
{
    Bar(1).Type = 0;
    Bar(1).Term = 0;
    Predecessors(1).SetText("3,5");
    EXPECT_EQ(PrevOf(1), (std::vector<int>{}));
    EXPECT_EQ(NextOf(3), (std::vector<int>{}));
    EXPECT_TRUE(asked.empty());
    EXPECT_STREQ(Predecessors(1).GetText(), "");
    EXPECT_EQ(Copy(Bar(1).Top), 7); // nothing changed

    // A term alone makes a task.
    Bar(1).Term = 2;
    Predecessors(1).SetText("3");
    EXPECT_EQ(PrevOf(1), (std::vector<int>{3}));
}

TEST_F(GanttCellsTest, NumbersThatNameNoUsableTaskAddNothing)
{
    struct Row
    {
        const char* name;
        const char* typed;
        std::function<void()> prepare;
    };
    const Row rows[] = {
        {"refused by the chart (the task itself)", "2", [] {}},
        {"no task row has the number", "8", [this] { Cell(0, RowOf(8))->SetText("80"); }},
        {"the task row's first cell is no task", "8", [this] { Cell(0, RowOf(8))->SetID(0xFFFFFFFF); }},
        {"the named row's bar is no task", "8",
         [this] {
             Bar(8).Type = 0;
             Bar(8).Term = 0;
         }},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.name);
        SetUp();
        r.prepare();
        Predecessors(2).SetText(r.typed);
        EXPECT_EQ(asked.size(), 1u);
        EXPECT_EQ(PrevOf(2), (std::vector<int>{}));
        EXPECT_EQ(NextOf(8), (std::vector<int>{}));
        EXPECT_EQ(NextOf(2), (std::vector<int>{}));
        EXPECT_STREQ(Predecessors(2).GetText(), "");
    }
}

// Each number is taken with the length it really has, and a character that
// starts none is dropped whole (the chart is asked about it as 0).
TEST_F(GanttCellsTest, EachNumberIsTakenWholeAndEverySeparatorOnce)
{
    struct Row
    {
        const char* text;
        std::vector<int> asked;
        std::vector<int> linked;
        const char* readBack;
    };
    const Row rows[] = {
        {"05", {5}, {5}, "5"},
        {"+5", {5}, {5}, "5"},
        {"12", {12}, {12}, "12"},
        {"12,3", {12, 0, 3}, {12, 3}, "12,3"},
        {"  3   5  ", {3, 5}, {3, 5}, "3,5"},
        {"3,,5,", {3, 0, 0, 5, 0}, {3, 5}, "3,5"},
        {"3\x81\x41"
         "5",
         {3, 0, 5},
         {3, 5},
         "3,5"}, // an ideographic comma goes whole
        {"-", {0}, {}, ""},
        {"x4", {0, 4}, {4}, "4"},
        {"99999999999", {2147483647}, {}, ""},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.text);
        SetUp();
        Predecessors(1).SetText(r.text);
        EXPECT_EQ(asked, r.asked);
        EXPECT_EQ(PrevOf(1), r.linked);
        EXPECT_STREQ(Predecessors(1).GetText(), r.readBack);
    }
}

TEST_F(GanttCellsTest, ListsHoldSixteenTasksAtMost)
{
    // Seventeen valid numbers: the sixteenth fills the list and the rest of
    // the text is left, so the bar keeps its place.
    Predecessors(20).SetText("1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17");
    EXPECT_EQ(Copy(Bar(20).PrevCount), 16);
    EXPECT_EQ(PrevOf(20).back(), 16);
    EXPECT_EQ(NextOf(17), (std::vector<int>{}));
    EXPECT_EQ(asked.back(), 16);
    EXPECT_EQ(Copy(Bar(20).Top), 7);
    EXPECT_STREQ(Predecessors(20).GetText(), "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16");

    // A task whose Next list is full takes no successor, and the typing row
    // gets no predecessor for it.
    for (int n = 0; n < 16; ++n)
        Bar(5).Next[n] = static_cast<WORD>(1100 + n);
    Bar(5).NextCount = 16;
    Predecessors(1).SetText("5,6");
    EXPECT_EQ(PrevOf(1), (std::vector<int>{6}));
    EXPECT_EQ(Copy(Bar(5).NextCount), 16);
    EXPECT_EQ(Copy(Bar(5).Next[15]), 1115);

    // A damaged count past the list counts as full, a negative one as empty.
    Bar(6).NextCount = 300;
    Predecessors(2).SetText("6");
    EXPECT_EQ(PrevOf(2), (std::vector<int>{}));
    Bar(3).PrevCount = -4;
    EXPECT_STREQ(Predecessors(3).GetText(), "");
    Bar(3).PrevCount = 1000;
    Bar(3).Prev[0] = 1002;
    EXPECT_STREQ(Predecessors(3).GetText(), "2"); // the zero slots name no task
}

TEST_F(GanttCellsTest, TheBarMovesBackOnlyWhenTheLinksChangeAndAllWasRead)
{
    Predecessors(1).SetText("3");
    EXPECT_EQ(Copy(Bar(1).Top), 0);
    Bar(1).Top = 7;
    Bar(1).Pos = 9;
    Predecessors(1).SetText(" 3 "); // the same links
    EXPECT_EQ(Copy(Bar(1).Top), 7);
    EXPECT_EQ(Copy(Bar(1).Pos), 9);
}

TEST_F(GanttCellsTest, OtherCellsKeepTheirOwnText)
{
    struct Row
    {
        const char* name;
        int col;
        int row;
        SHORT prevCol;
        bool derived;
    };
    const Row rows[] = {
        {"name column", 1, RowOf(1), kPrevCol, false},
        {"header row of the predecessor column", kPrevCol, 2, kPrevCol, false},
        {"no predecessor column", kPrevCol, RowOf(1), 0, false},
        {"a linked predecessor column", kPrevCol, RowOf(1), -kPrevCol, true},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.name);
        SetUp();
        chart->m_ObjectData.Property.TableSheet.PrevOpeCol = r.prevCol;
        Cell(r.col, r.row)->SetText("3");
        EXPECT_STREQ(Cell(r.col, r.row)->m_ObjectData.Text, r.derived ? "" : "3");
        EXPECT_STREQ(Cell(r.col, r.row)->GetText(), "3");
        EXPECT_EQ(NextOf(3).size(), r.derived ? 1u : 0u);
    }

    // Without the table's lookups the cell is an ordinary one.
    SetUp();
    SetElementServices(nullptr);
    Predecessors(1).SetText("3");
    EXPECT_STREQ(Predecessors(1).GetText(), "3");
    EXPECT_EQ(NextOf(3), (std::vector<int>{}));
}

TEST_F(GanttCellsTest, AMissingTaskLeavesNoPieceAndBorrowersSeeTheLinks)
{
    Predecessors(1).SetText("3,5");
    Bar(1).Prev[0] = 1999; // a task since deleted
    EXPECT_STREQ(Predecessors(1).GetText(), "5");

    COlvoObject borrower(ElementKind::TextBox, &styles);
    borrower.m_pBorrowed = &Predecessors(1);
    EXPECT_STREQ(borrower.GetText(), "5");
    borrower.SetText("4");
    EXPECT_EQ(PrevOf(1), (std::vector<int>{4}));
}

} // namespace

} // namespace element_gantt_cells_test
