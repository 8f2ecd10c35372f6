// Gantt charts from the diagram: the builder's columns, shares and roles,
// an arrow diagram turned into a chart (rows, terms, total, bars, links,
// task order), the wizard's S, P, N and E over a task list (cyclic and long
// lists too), 33152's levels and table totals, and the display flags.
#include "views/editing/GanttCommands.h"
#include "foundation/calendar/Holiday.h"
#include "model/gantt/GanttToday.h"
#include "tests/views/editing/EditingTestSupport.h"

#include <numeric>
#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace gantt_commands_test
{

using namespace ElementKind;

namespace
{

// Fixture for drawing an arrow diagram, running a chart command on it and reading the chart back.
// Junction and Task draw the diagram, Convert selects a start junction and converts from it, and
// NewPage supplies the callback that gives the chart a page of its own and notes its arguments in
// m_nPlacement and m_strPageName. That callback also makes the new page current, which is why
// ChartOnCurrentPage finds the chart there and not beside the diagram.
class GanttCommands : public EditingTest
{
protected:
    // The 16 by 16 points share one height, so a diagram reads from left to right by x. The text
    // is the number by which CollectArrowTasks orders the tasks; two junctions may carry the same
    // one.
    COlvoObject* Junction(const char* pszNumber, int x)
    {
        COlvoObject* p = Add(JunctionPoint, CRect(x, 200, x + 16, 216));
        p->SetText(pszNumber);
        return p;
    }
    // A line between two junction points; with a name it carries a work
    // card of that duration (tenths) and person.
    COlvoObject* Task(COlvoObject* pFrom, COlvoObject* pTo, const char* pszName = nullptr, int nTenths = 0,
                      const char* pszPerson = "")
    {
        const CRect a = Rect100(pFrom);
        const CRect b = Rect100(pTo);
        COlvoObject* pLine = Add(ConnectLine, CRect(a.CenterPoint(), b.CenterPoint()));
        pLine->SetLinkFrom(pFrom, 15);
        pLine->SetLinkTo(pTo, 15);
        if (pszName != nullptr)
        {
            COlvoObject* pCard = Add(WorkCard, CRect(a.right, 170, a.right + 60, 194));
            // The owner link is what lets FindWorkCard on the line return this card. Without a
            // name the line gets no card and stands for a dummy arrow: it joins two junctions but
            // is no task.
            pCard->SetOwner(pLine);
            pCard->SetWorkCard(J(pszName), nTenths, J(pszPerson));
        }
        return pLine;
    }
    // Charts go onto a new page at the end of the same document.
    GanttTargetPreparer NewPage()
    {
        // The lambda captures this, so it must run while the fixture is alive.
        return [this](int nPlacement, const CString& strName) {
            m_nPlacement = nPlacement;
            m_strPageName = strName;
            Doc().InsertPage(Doc().GetPageCount(), strName);
            // The count is read again after the insertion: with one page the new one goes in at
            // index 1, the count becomes 2, and 2 - 1 selects it.
            Doc().SelectPage(Doc().GetPageCount() - 1);
            return &Doc();
        };
    }
    COlvoObject* ChartOnCurrentPage()
    {
        COlvoObject* pChart = nullptr;
        ForEachPageElement(Doc().GetCurrentPage(), [&](COlvoObject* p) {
            // The walk goes on after a hit, so the null test keeps the first chart; a page without
            // one gives null.
            if (pChart == nullptr && p->IsGanttChart())
                pChart = p;
        });
        return pChart;
    }
    static std::string Text(COlvoObject* pChart, int nCol, int nRow)
    {
        COlvoObject* pCell = pChart->GetCell(nCol, nRow);
        // The marker tells a cell that does not exist from one that exists and is empty, which
        // gives "".
        return pCell != nullptr ? U(pCell->GetText()) : std::string("<none>");
    }
    COlvoObject* Convert(COlvoObject* pStart, const GanttConversionRequest& request = {})
    {
        pStart->SetSelect(true);
        CEditContext c = Context(pStart);
        CEditFeedback f;
        // ASSERT needs a function returning void, so these are EXPECT: after a failure the call
        // carries on and may return null. Callers check the chart before they use it.
        EXPECT_TRUE(CanConvertArrowToGantt(c));
        EXPECT_TRUE(ConvertArrowToGantt(c, f, request, NewPage(), m_calendar));
        return ChartOnCurrentPage();
    }

    CHolidayCalendar m_calendar;
    // Holds the charts' today at one fixed day for the length of a test, so that results do not
    // depend on the day of the run.
    GanttToday::ScopedToday m_today{COleDateTime(2026, 4, 20, 0, 0, 0)};
    // Stays -1 until the page callback has run.
    int m_nPlacement = -1;
    CString m_strPageName;
};

TEST_F(GanttCommands, ThreeTasksGiveTwentyRowsWithTheFirstThreeFilledAndTheTermsInTenths)
{
    COlvoObject* j1 = Junction("1", 0);
    COlvoObject* j2 = Junction("2", 100);
    COlvoObject* j3 = Junction("3", 200);
    COlvoObject* j4 = Junction("4", 300);
    // Durations go in as tenths of a unit: 25 is shown as 2.5, 30 as 3.0 and 10 as 1.0.
    COlvoObject* a = Task(j1, j2, "設計", 25, "山田");
    Task(j2, j3, "製作", 30, "佐藤");
    Task(j3, j4, "試験", 10);

    GanttConversionRequest request;
    request.nPlacement = 1;
    request.units.nTermUnit = 1;
    COlvoObject* pChart = Convert(j1, request);
    ASSERT_NE(pChart, nullptr);
    EXPECT_EQ(m_nPlacement, 1);
    EXPECT_EQ(U(m_strPageName), "ガントチャート");
    // Two heading rows, one row for the whole project and twenty task rows make 23, although there
    // are just three tasks. Task k, counted from 0, therefore stands in row k + 3 with the number
    // k + 1.
    EXPECT_EQ(pChart->GetTableSize(), CSize(9, 23));
    EXPECT_EQ(Text(pChart, 0, 2), "0 ");
    EXPECT_EQ(Text(pChart, 1, 2), "全体");
    EXPECT_EQ(Text(pChart, 1, 0), "作業名");
    EXPECT_EQ(Text(pChart, 7, 0), "達成率(%)");
    const std::vector<std::string> names = {"設計", "製作", "試験"};
    const std::vector<std::string> terms = {"2.5", "3.0", "1.0"};
    for (int k = 0; k < 3; ++k)
    {
        EXPECT_EQ(Text(pChart, 0, k + 3), std::to_string(k + 1) + " ");
        EXPECT_EQ(Text(pChart, 1, k + 3), names[static_cast<size_t>(k)]);
        EXPECT_EQ(Text(pChart, 3, k + 3), terms[static_cast<size_t>(k)]);
    }
    EXPECT_EQ(Text(pChart, 2, 3), "山田");
    // Row 6 is the first spare row: its cell exists, and its text is empty.
    EXPECT_EQ(Text(pChart, 1, 6), "");
    // The whole project: 2.5 + 3 + 1 units.
    EXPECT_EQ(Text(pChart, 3, 2), "6.5");
    // The tasks follow one another, so the total is the sum of their terms, 25 + 30 + 10 = 65
    // tenths, the same value that row 2 shows as 6.5.
    EXPECT_EQ(pChart->GetGanttTotalTerm(), 65);
    EXPECT_EQ(pChart->GetGanttTermUnit(), 1);
    // Task numbers on the work cards, and the source shows them.
    EXPECT_EQ(a->FindWorkCard()->GetOperationID(), 1);
    EXPECT_TRUE(IsShowingWorkCardIds(Doc()));
    // The bars and links of the middle task.
    int nType = -1, nTotal = 0, nTerm = 0, nMargin = 0, nTop = 0, nPos = 0;
    // GetGanttRowCell takes the table row, so 4 is the second task. Its bar carries the project's
    // total beside its own term, here 30 of 65.
    pChart->GetGanttRowCell(4)->GetTermBar(nType, nTotal, nTerm, nMargin, nTop, nPos);
    EXPECT_EQ(nTotal, 65);
    EXPECT_EQ(nTerm, 30);
    EXPECT_TRUE(pChart->GetGanttRowCell(4)->HasPrevTask());
    EXPECT_TRUE(pChart->GetGanttRowCell(4)->HasNextTask());
    EXPECT_FALSE(pChart->GetGanttRowCell(3)->HasPrevTask());
    // Numbering the cards, adding the page and building the chart are undone together, as a single
    // step.
    EXPECT_EQ(UndoCount(), 1u);
}

TEST_F(GanttCommands, EqualEndNumbersComeInTheReverseOfTheOrderFoundAndDummyLinesAreWalked)
{
    COlvoObject* j1 = Junction("1", 0);
    COlvoObject* j2 = Junction("5", 100);
    COlvoObject* j3 = Junction("5", 200);
    COlvoObject* j4 = Junction("9", 300);
    Task(j1, j2, "先", 10);
    Task(j1, j3, "後", 20);
    // No name, so no card: this line is followed but adds nothing to the list, which is why three
    // tasks come from four lines.
    Task(j2, j4);
    Task(j3, j4, "終", 10);
    const std::vector<COlvoObject*> tasks = CollectArrowTasks(Page(), *j1);
    ASSERT_EQ(tasks.size(), 3u);
    // The lines to the two junctions numbered 5 are found as 先, then 後, and come out the other way
    // round. 終 ends at 9 and stays last.
    EXPECT_EQ(U(tasks[0]->FindWorkCard()->GetText()), "後");
    EXPECT_EQ(U(tasks[1]->FindWorkCard()->GetText()), "先");
    EXPECT_EQ(U(tasks[2]->FindWorkCard()->GetText()), "終");
}

TEST_F(GanttCommands, ACycleEndsTheConversionWithItsStepAndNoChart)
{
    COlvoObject* j1 = Junction("1", 0);
    COlvoObject* j2 = Junction("2", 100);
    Task(j1, j2, "行", 10);
    Task(j2, j1, "戻", 10);
    j1->SetSelect(true);
    CEditContext c = Context(j1);
    CEditFeedback f;
    bool bPrepared = false;
    // Called directly because Convert expects a chart. The command still returns true, having
    // dealt with the request by a message; the page callback is not reached, yet one undo step
    // remains.
    EXPECT_TRUE(ConvertArrowToGantt(
        c, f, {},
        [&](int, const CString&) {
            bPrepared = true;
            return &Doc();
        },
        m_calendar));
    EXPECT_FALSE(bPrepared);
    EXPECT_EQ(ChartOnCurrentPage(), nullptr);
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_EQ(UndoCount(), 1u);
}

TEST_F(GanttCommands, AllOptionsOffKeepNineColumnsWithTheirRolesNegatedAndSharesAddUp)
{
    GanttTableColumns none;
    // An option that is off does not remove its column. The table keeps nine, and the sheet stores
    // the column's index with a minus sign: the person column 2 becomes -2, the progress column 7
    // becomes -7. The bar column has no option and stays 8.
    none.bPerson = none.bTerm = none.bStart = none.bEnd = none.bPredecessor = none.bProgress = false;
    COlvoObject* pChart = CreateGanttTable(Doc(), CRect(0, 0, 10, 10), 20, none, m_calendar);
    ASSERT_NE(pChart, nullptr);
    EXPECT_EQ(pChart->GetTableSize(), CSize(9, 23));
    const TableSheetProperty& ts = pChart->m_ObjectData.Property.TableSheet;
    EXPECT_EQ(ts.PersonCol, -2);
    EXPECT_EQ(ts.TermCol, -3);
    EXPECT_EQ(ts.StartCol, -4);
    EXPECT_EQ(ts.EndCol, -5);
    EXPECT_EQ(ts.PrevOpeCol, -6);
    EXPECT_EQ(ts.AttainCol, -7);
    EXPECT_EQ(ts.BarCol, 8);
    // Widened from 10 to what the columns need; every row's shares make the
    // whole width.
    EXPECT_GT(Rect100(pChart).Width(), 100);
    // Starts below the two heading rows. Cells are indexed row by row, nine to a row, so the bar
    // cell of row 2 is entry 2 * 9 + 8 = 26. The shares are ten-thousandths of the table's width
    // and must add up exactly, with something left for the bars.
    for (int r = 2; r < 23; ++r)
    {
        int nSum = 0;
        for (int k = 0; k < 9; ++k)
            nSum += pChart->GetCellEntry(r * 9 + k)->WidthShare;
        EXPECT_EQ(nSum, 10000) << "row " << r;
        EXPECT_GT(pChart->GetCellEntry(r * 9 + 8)->WidthShare, 0);
    }
}

TEST_F(GanttCommands, TooManyRowsForATableMakeNoChart)
{
    // A refused table gives null and leaves no partly built chart on the page.
    EXPECT_EQ(CreateGanttTable(Doc(), CRect(0, 0, 500, 500), 4000, {}, m_calendar), nullptr);
    EXPECT_EQ(ChartOnCurrentPage(), nullptr);
}

// The numbers in prev and next are positions in the task list, counted from 0. Nothing here
// derives one from the other, so a test has to write both ends of a link.
GanttPlanTask WizardTask(const char* pszName, int d, std::vector<int> prev, std::vector<int> next)
{
    GanttPlanTask t;
    t.strName = J(pszName);
    t.nDuration = d;
    t.predecessors = std::move(prev);
    t.successors = std::move(next);
    return t;
}

TEST_F(GanttCommands, WizardWaysAndTheWholeDuration)
{
    struct Case
    {
        const char* name;
        std::vector<GanttPlanTask> tasks;
        // The longest run of durations following each task, its own left out; before is the same
        // towards the start.
        std::vector<long long> after;
        std::vector<long long> before;
        long long whole;
    };
    // In the diamond S has L (5) and then E (1) after it, giving 6, as the way through R is just 2
    // + 1; with its own 1 the whole is 7. In the cycle A has B's 3 after it, but B gets 0 and not
    // A's 2, so the loop is not followed round, and with no task free of predecessors the whole is
    // 0. Links to positions 7 and -1 of a one-task list are ignored.
    const std::vector<Case> cases = {
        {"chain and a loose task",
         {WizardTask("A", 2, {}, {1}), WizardTask("B", 3, {0}, {}), WizardTask("C", 1, {}, {})},
         {3, 0, 0},
         {0, 2, 0},
         5},
        {"every task has a predecessor (a cycle)",
         {WizardTask("A", 2, {1}, {1}), WizardTask("B", 3, {0}, {0})},
         {3, 0},
         {3, 0},
         0},
        {"diamond",
         {WizardTask("S", 1, {}, {1, 2}), WizardTask("L", 5, {0}, {3}), WizardTask("R", 2, {0}, {3}),
          WizardTask("E", 1, {1, 2}, {})},
         {6, 1, 1, 0},
         {0, 1, 1, 6},
         7},
        {"links out of the list", {WizardTask("A", 4, {}, {7, -1})}, {0}, {0}, 4},
    };
    for (const Case& k : cases)
    {
        const GanttWizardSchedule s = ScheduleWizardTasks(k.tasks);
        EXPECT_EQ(s.after, k.after) << k.name;
        EXPECT_EQ(s.before, k.before) << k.name;
        EXPECT_EQ(s.nWhole, k.whole) << k.name;
    }
}

TEST_F(GanttCommands, AWizardChainOfAHundredThousandTasksNeedsNoDeepStack)
{
    // A walk that called itself once per task would need a stack 100000 calls deep on this list.
    std::vector<GanttPlanTask> tasks(100000);
    for (size_t i = 0; i < tasks.size(); ++i)
    {
        tasks[i].nDuration = 1;
        if (i > 0)
            tasks[i].predecessors.push_back(static_cast<int>(i - 1));
        if (i + 1 < tasks.size())
            tasks[i].successors.push_back(static_cast<int>(i + 1));
    }
    // And a link back from the end closes a cycle.
    tasks.back().successors.push_back(0);
    const GanttWizardSchedule s = ScheduleWizardTasks(tasks);
    // The first task has 99999 tasks of length 1 after it, and the link back to it adds nothing.
    // Its own predecessor list stays empty, so it still counts as a start and the whole is 100000.
    EXPECT_EQ(s.after.front(), 99999);
    EXPECT_EQ(s.nWhole, 100000);
}

TEST_F(GanttCommands, WizardChartRowsAndBars)
{
    GanttWizardResult result;
    result.tasks = {WizardTask("A", 2, {}, {1}), WizardTask("B", 3, {0}, {}), WizardTask("C", 1, {}, {})};
    result.tasks[1].strPerson = J("鈴木");
    result.tasks[2].nType = 1;
    result.units.nSmallFormat = 2;
    COlvoObject* pChart = BuildWizardGanttChart(Doc(), result, m_calendar);
    ASSERT_NE(pChart, nullptr);
    EXPECT_EQ(pChart->GetTableSize(), CSize(9, 23));
    EXPECT_EQ(Text(pChart, 3, 2), "5");
    // The wizard's durations are whole units and the chart keeps tenths: A and B in a row make 5,
    // stored as 50, and the loose C of 1 gets a bar of 10.
    EXPECT_EQ(pChart->GetGanttTotalTerm(), 50);
    EXPECT_EQ(pChart->GetGanttSmallFormat(), 2);
    EXPECT_EQ(Text(pChart, 1, 4), "B");
    EXPECT_EQ(Text(pChart, 2, 4), "鈴木");
    EXPECT_EQ(Text(pChart, 3, 5), "1");
    int nType = -1, nTotal = 0, nTerm = 0, nMargin = 0, nTop = 0, nPos = 0;
    pChart->GetGanttRowCell(5)->GetTermBar(nType, nTotal, nTerm, nMargin, nTop, nPos);
    EXPECT_EQ(nType, 1);
    EXPECT_EQ(nTotal, 50);
    EXPECT_EQ(nTerm, 10);
    // Row 4 is B, which follows A; row 5 is C, linked to nothing.
    EXPECT_TRUE(pChart->GetGanttRowCell(4)->HasPrevTask());
    EXPECT_FALSE(pChart->GetGanttRowCell(5)->HasPrevTask());
}

TEST_F(GanttCommands, CalculateWithCtrlOnAPageWithoutArrowsChangesOnlyLevels)
{
    COlvoObject* pHead = AddIsland(CRect(0, 0, 80, 30), {CRect(0, 40, 80, 70)});
    COlvoObject* pCard = pHead->GetChild();
    pCard->SetText("x");
    // Both values are put out of step on purpose, so that the checks below show them being set
    // anew. This is bookkeeping and no edit: no undo step, and the feedback reports no change.
    pHead->SetLevel(9);
    pCard->m_ObjectData.SaucerPageNo = 5;
    const size_t nElements = PageOrder().size();
    CEditContext c = Context();
    CEditFeedback f;
    EXPECT_TRUE(CalculateArrowDiagram(c, f, true));
    EXPECT_EQ(PageOrder().size(), nElements);
    EXPECT_EQ(pHead->GetLevel(), Page().GetLevelCount());
    EXPECT_EQ(pCard->m_ObjectData.SaucerPageNo, 0);
    EXPECT_EQ(U(pCard->GetText()), "x");
    EXPECT_EQ(UndoCount(), 0u);
    EXPECT_FALSE(f.HasChanged());
}

TEST_F(GanttCommands, CalculateWithoutCtrlComputesTheArrowDiagramTimes)
{
    COlvoObject* j1 = Junction("1", 0);
    COlvoObject* j2 = Junction("2", 100);
    Task(j1, j2, "作業", 40);
    CEditContext c = Context();
    CEditFeedback f;
    EXPECT_TRUE(CalculateArrowDiagram(c, f, false));
    ASSERT_NE(j2->FindManHours(), nullptr);
    int nEarliest = 0, nLatest = 0;
    j2->FindManHours()->GetManHours(&nEarliest, &nLatest);
    // The one task into junction 2 takes 40 tenths and starts at time 0, so 40 is the earliest
    // time there.
    EXPECT_EQ(nEarliest, 40);
}

TEST_F(GanttCommands, TableTotalsFollowTheSelectedCells)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<int, int>> cells;
        // Per selected cell: row total, column total.
        std::vector<std::pair<bool, bool>> totals;
    };
    // The shape of the selection decides, not just the cell: the corner alone gets both totals,
    // but the same corner picked with its whole row gets the column total, and with its whole
    // column the row total.
    const std::vector<Case> cases = {
        {"the corner alone", {{2, 2}}, {{true, true}}},
        {"the last row", {{0, 2}, {1, 2}, {2, 2}}, {{false, true}, {false, true}, {false, true}}},
        {"the last column", {{2, 0}, {2, 1}, {2, 2}}, {{true, false}, {true, false}, {true, false}}},
    };
    for (const Case& k : cases)
    {
        // A fresh document for each case, so that the undo count starts from zero and no total of
        // the case before is left.
        m_doc = std::make_unique<COlvoDoc>();
        // The unique_ptr owns the document, so it must not delete itself as well.
        m_doc->m_bAutoDelete = FALSE;
        COlvoObject* t = Add(Table, CRect(0, 0, 192, 72));
        t->SetTableSize(3, 3, true);
        t->UpdateLayout(false);
        t->SetSelect(true);
        for (const auto& [col, row] : k.cells)
            t->SelectCellAt(col, row, true);
        CEditContext c = Context(t);
        CEditFeedback f;
        EXPECT_TRUE(CalculateArrowDiagram(c, f, false)) << k.name;
        EXPECT_EQ(UndoCount(), 1u) << k.name;
        for (size_t i = 0; i < k.cells.size(); ++i)
        {
            COlvoObject* pCell = t->GetCell(k.cells[i].first, k.cells[i].second);
            EXPECT_EQ(pCell->IsHorzSum(), k.totals[i].first) << k.name << " cell " << i;
            EXPECT_EQ(pCell->IsVertSum(), k.totals[i].second) << k.name << " cell " << i;
            int nStart = -1, nEnd = -1;
            if (pCell->IsHorzSum())
            {
                // The range getters go crosswise to the flags: a row total, IsHorzSum, has its
                // range in GetVertSumRange. It runs from column 0 to the cell's left neighbour,
                // for column 2 from 0 to 1.
                pCell->GetVertSumRange(nStart, nEnd);
                EXPECT_EQ(nStart, 0);
                EXPECT_EQ(nEnd, k.cells[i].first - 1);
            }
            if (pCell->IsVertSum())
            {
                pCell->GetHorzSumRange(nStart, nEnd);
                EXPECT_EQ(nStart, 0);
                EXPECT_EQ(nEnd, k.cells[i].second - 1);
            }
        }
    }
}

TEST_F(GanttCommands, DisplayFlagsAndChartCommands)
{
    CEditFeedback f;
    EXPECT_FALSE(IsShowingWorkCardIds(Doc()));
    ToggleWorkCardIds(Doc(), f);
    EXPECT_TRUE(IsShowingWorkCardIds(Doc()));
    // The starting state of this flag is read and not assumed; the test asks for the change alone.
    const bool bPersons = IsShowingWorkCardPersons(Doc());
    ToggleWorkCardPersons(Doc(), f);
    EXPECT_NE(IsShowingWorkCardPersons(Doc()), bPersons);
    EXPECT_TRUE(f.IsRepaintAll());

    COlvoObject* pChart = CreateGanttTable(Doc(), CRect(0, 0, 600, 400), 3, {}, m_calendar);
    ASSERT_NE(pChart, nullptr);
    // With nothing selected there is no current chart, and a refresh is refused even though the
    // page holds one.
    CEditContext none = Context();
    EXPECT_EQ(GetCurrentGanttChart(none), nullptr);
    EXPECT_FALSE(RefreshGanttChart(none, f));
    pChart->SetSelect(true);
    CEditContext c = Context(pChart);
    EXPECT_EQ(GetCurrentGanttChart(c), pChart);
    EXPECT_TRUE(RefreshGanttChart(c, f));
    RefreshChartAfterProperties(*pChart);
    // Three task rows and the three rows above them; refreshing does not change the size.
    EXPECT_EQ(pChart->GetTableSize(), CSize(9, 6));
    // This setting belongs to the whole program and outlives the test, hence the second toggle
    // that puts it back. The toggle returns the new state.
    const BOOL bBefore = GetProgramSettings().SystemConfig.AutoUpdateGanttChart;
    EXPECT_EQ(ToggleGanttAutoUpdate(c, f), bBefore != TRUE);
    ToggleGanttAutoUpdate(c, f);
    EXPECT_EQ(GetProgramSettings().SystemConfig.AutoUpdateGanttChart, bBefore);
}

} // namespace

} // namespace gantt_commands_test
