// The Gantt task page on a chart built as the program builds one: what it
// shows, the kind and duration rules, the preview that leaves the chart as
// it was, links written and removed on both sides, the candidates of both
// menus (chains, full lists, a link removed on the page, a stored cycle),
// the linked dates, the critical flag, and OK or Cancel without a change
// leaving every record byte-equal.
#include "ui/gantt/GanttChartOperation.h"

#include "document/OlvoDoc.h"
#include "document/UndoStore.h"
#include "foundation/calendar/Holiday.h"
#include "framework/win/PropertySheet.h"
#include "model/gantt/GanttToday.h"
#include "resources/Program/GanttTaskDialogs.h"
#include "resources/Program/ProgramDialogs.h"
#include "resources/Program/ProgramResources.h"
#include "tests/support/DialogInput.h"
#include "tests/support/Japanese.h"
#include "tests/support/ModalDialog.h"
#include "tests/support/PopupMenus.h"
#include "tests/support/ProgramDocumentTest.h"
#include "ui/properties/PropertyPageFactory.h"
#include "views/editing/GanttCommands.h"

#include <gtest/gtest.h>

#include <QDir>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace gantt_task_page_test
{

namespace
{

// The table row of the first task. Tests number tasks from 0, so task n is in row kFirst + n.
constexpr int kFirst = COlvoObject::GanttFirstTaskRow;

// A short description of one task, from which Chart makes the wizard's input.
struct TaskSpec
{
    const char* name;
    int nDays;
    // 0 is a task and 1 a milestone, the same numbers as the entries of the page's kind box.
    int nType;
    std::vector<int> next;
};

// Builds charts in a document of its own, opens the task page on one task, and compares the
// chart's records before and after.
class GanttTaskPageGui : public CProgramDocumentTest
{
protected:
    void SetUp() override
    {
        CProgramDocumentTest::SetUp();
        RegisterProgramResources();
        RegisterProgramDialogs();
        m_doc = std::make_unique<COlvoDoc>();
        // The smart pointer owns the document, so the framework must not delete it as well.
        m_doc->m_bAutoDelete = FALSE;
    }
    void TearDown() override
    {
        m_doc.reset();
        // The document goes first, then any undo writers still at work are waited for, so none
        // runs on into the base class's teardown.
        CUndoStore::WaitForWriters();
        CProgramDocumentTest::TearDown();
    }

    // A chart of the tasks, each linked to the ones its next list names
    // (indices into the list).
    COlvoObject& Chart(const std::vector<TaskSpec>& specs)
    {
        GanttWizardResult result;
        for (const TaskSpec& s : specs)
        {
            GanttPlanTask t;
            t.strName = J(s.name);
            t.nDuration = s.nDays;
            t.nType = s.nType;
            t.successors = s.next;
            result.tasks.push_back(t);
        }
        // Fills in the other side of each link. It needs a second pass because a task may name one
        // that comes later in the list, which does not exist yet during the first.
        for (size_t i = 0; i < specs.size(); ++i)
            for (int n : specs[i].next)
                result.tasks[static_cast<size_t>(n)].predecessors.push_back(static_cast<int>(i));
        COlvoObject* pChart = BuildWizardGanttChart(*m_doc, result, m_calendar);
        EXPECT_NE(pChart, nullptr);
        return *pChart;
    }
    // Links are stored as the ID of the cell in the task's first column, not as a task number, so
    // expected links are written with this.
    static DWORD Id(COlvoObject& chart, int nTask) { return chart.GetCell(0, kFirst + nTask)->GetID(); }
    // The bar record inside the chart itself, not a copy, so a test can also write to it.
    static TermBarProperty& Bar(COlvoObject& chart, int nTask)
    {
        return chart.GetGanttRowCell(kFirst + nTask)->m_ObjectData.Property.TermBarProp;
    }
    // Takes just the counted entries, so what lies in the slots behind them plays no part. The
    // words are widened to compare with the IDs.
    static std::vector<DWORD> Links(const WORD* p, LONG n) { return std::vector<DWORD>(p, p + n); }
    static std::vector<DWORD> PrevOf(COlvoObject& chart, int nTask)
    {
        return Links(Bar(chart, nTask).Prev, Bar(chart, nTask).PrevCount);
    }
    static std::vector<DWORD> NextOf(COlvoObject& chart, int nTask)
    {
        return Links(Bar(chart, nTask).Next, Bar(chart, nTask).NextCount);
    }
    // Every record of the chart and its cells (selection aside), with the
    // cells' texts; one entry per element, so a difference names its cell.
    static std::vector<std::string> Snapshot(COlvoObject& chart)
    {
        auto record = [](COlvoObject& e) {
            ObjectData d = e.m_ObjectData;
            // Run changes the selection itself, so it would differ every time if it were kept.
            d.Select = 0;
            // The date is held beside the record and not in it, so its bytes are added separately.
            const double date = e.m_dtValue;
            return std::string(reinterpret_cast<const char*>(&d), sizeof d) + e.GetText() +
                   std::string(reinterpret_cast<const char*>(&date), sizeof date);
        };
        // Entry 0 is the chart and the cells follow row by row. Differences relies on this order
        // to work out a cell's place.
        std::vector<std::string> v{record(chart)};
        const CSize size = chart.GetTableSize();
        for (int r = 0; r < size.cy; ++r)
            for (int c = 0; c < size.cx; ++c)
                if (COlvoObject* p = chart.GetCell(c, r))
                    v.push_back(record(*p));
        return v;
    }
    // Which elements differ: -1 the chart, else row * 100 + column.
    static std::vector<int> Differences(COlvoObject& chart, const std::vector<std::string>& before)
    {
        const std::vector<std::string> now = Snapshot(chart);
        std::vector<int> diff;
        const int nCols = chart.GetTableSize().cx;
        for (size_t i = 0; i < std::min(now.size(), before.size()); ++i)
        {
            // Entry i is cell i - 1, counted along the rows. With 8 columns, entry 20 is cell 19,
            // in row 2 and column 3, and is reported as 203.
            if (now[i] != before[i])
                diff.push_back(i == 0 ? -1 : static_cast<int>((i - 1) / nCols * 100 + (i - 1) % nCols));
        }
        // A changed number of elements is reported as -2, since the loop above compares no further
        // than the shorter list.
        if (now.size() != before.size())
            diff.push_back(-2);
        return diff;
    }
    // Opens the page on the task's name cell inside a sheet and acts on it.
    INT_PTR Run(COlvoObject& chart, int nTask, const std::function<void(CPropertySheet&, CGanttChartOperation&)>& act)
    {
        // The page is given the chart's first cell and finds its task by the selection, so every
        // cell is cleared before the one is selected. A cell left selected by an earlier run could
        // point it at another task.
        const CSize size = chart.GetTableSize();
        for (int r = 0; r < size.cy; ++r)
            for (int c = 0; c < size.cx; ++c)
                if (COlvoObject* p = chart.GetCell(c, r))
                    p->SetSelect(false);
        chart.GetCell(1, kFirst + nTask)->SetSelect(true);
        // Made after the selection is set, and declared before the sheet, so the sheet is
        // destroyed first and never holds a page that is gone.
        CGanttChartOperation page(chart.GetTableCell(0));
        EXPECT_EQ(page.GetChart(), &chart);
        CPropertySheet sheet("ガントチャート");
        sheet.AddPage(&page);
        return RunModal(sheet, [&] {
            PumpPending();
            act(sheet, page);
        });
    }
    // The messages are run after the click, so that the sheet has either closed or shown its
    // warning when the caller looks at it.
    static void Ok(CPropertySheet& sheet)
    {
        ClickItem(sheet, IDOK);
        PumpPending();
    }
    static void Cancel(CPropertySheet& sheet)
    {
        ClickItem(sheet, IDCANCEL);
        PumpPending();
    }
    static bool Enabled(CWnd& page, UINT nID) { return page.GetDlgItem(static_cast<int>(nID))->IsWindowEnabled(); }
    static std::vector<std::string> ListTexts(CWnd& page, UINT nID)
    {
        auto* pList = static_cast<CListBox*>(page.GetDlgItem(static_cast<int>(nID)));
        std::vector<std::string> v;
        for (int i = 0; i < pList->GetCount(); ++i)
        {
            CString s;
            pList->GetText(i, s);
            v.push_back(U(s));
        }
        return v;
    }
    static void SelectEntry(CWnd& page, UINT nID, int nIndex)
    {
        auto* pList = static_cast<CListBox*>(page.GetDlgItem(static_cast<int>(nID)));
        // Selecting from code sends no notice, so the page is told by hand; this is how it learns
        // that there is an entry to remove.
        pList->SetCurSel(nIndex);
        page.SendMessage(WM_COMMAND, MAKEWPARAM(nID, LBN_SELCHANGE), reinterpret_cast<LPARAM>(pList->GetSafeHwnd()));
        PumpPending();
    }
    static void AddLink(CWnd& page, UINT nButton, DWORD dwTask)
    {
        // The choice is arranged before the click, because the click opens a menu and waits there
        // for an answer. The menu's commands are the IDs of the tasks.
        ChooseWhenShown(dwTask);
        ClickItem(page, static_cast<int>(nButton));
        PumpPending();
    }
    static std::vector<DWORD> Ids(const std::vector<WORD>& v) { return std::vector<DWORD>(v.begin(), v.end()); }

    std::unique_ptr<COlvoDoc> m_doc;
    CHolidayCalendar m_calendar;
    // A fixed today keeps the charts' dates the same on whatever day the tests run.
    GanttToday::ScopedToday m_today{COleDateTime(2026, 4, 20, 0, 0, 0)};
};

// Opens the middle task of three, which has a predecessor, and reads the boxes before pressing OK.
// A second run edits the name, the duration and the critical box and cancels.
TEST_F(GanttTaskPageGui, ShowsTheTaskAndLeavesEveryRecordOnANoChangeOkOrACancel)
{
    COlvoObject& chart = Chart({{"設計", 2, 0, {1}}, {"製造", 3, 0, {}}, {"出荷", 0, 1, {}}});
    const std::vector<std::string> before = Snapshot(chart);
    std::vector<std::string> shown;
    std::vector<std::string> prev;
    COleDateTime start;
    COleDateTime cellStart;
    const INT_PTR r = Run(chart, 1, [&](CPropertySheet& sheet, CGanttChartOperation& page) {
        for (UINT nID : {IDC_GTASK_NUMBER, IDC_GTASK_NAME, IDC_GTASK_TERM, IDC_GTASK_TERM_UNIT, IDC_GTASK_SLACK})
            shown.push_back(U(ItemText(page, static_cast<int>(nID))));
        shown.push_back(std::to_string(static_cast<CComboBox*>(page.GetDlgItem(IDC_GTASK_KIND))->GetCurSel()));
        prev = ListTexts(page, IDC_GLINK_PREV);
        start = page.GetStartBox().GetDate();
        QDir().mkpath(QStringLiteral(TIVANE_BINARY_DIR "/gantt-shots"));
        SaveDialogScreenshot(sheet, QStringLiteral(TIVANE_BINARY_DIR "/gantt-shots/gantt-task-page-876.png"));
        Ok(sheet);
    });
    EXPECT_EQ(r, IDOK);
    // In order: number, name, duration, unit, slack and the index of the kind. The number counts
    // from 1, so task 1 of the list shows as 2.
    EXPECT_EQ(shown, (std::vector<std::string>{"2 ", "製造", "3", "日", "0", "0"}));
    EXPECT_EQ(prev, (std::vector<std::string>{" 1:\t設計"}));
    EXPECT_EQ(Differences(chart, before), std::vector<int>{});

    // Changes left by Cancel change nothing either.
    Run(chart, 1, [&](CPropertySheet& sheet, CGanttChartOperation& page) {
        TypeInto(page, IDC_GTASK_NAME, "組立");
        TypeInto(page, IDC_GTASK_TERM, "7");
        ClickItem(page, IDC_GTASK_CRITICAL);
        Cancel(sheet);
    });
    EXPECT_EQ(Differences(chart, before), std::vector<int>{});
    (void)cellStart;
}

// Changes kind and duration through the page and checks the stored type, the stored duration and
// the text in the chart's duration column.
TEST_F(GanttTaskPageGui, KindsAndDurations)
{
    COlvoObject& chart = Chart({{"A", 2, 0, {}}, {"M", 0, 1, {}}});
    struct Case
    {
        const char* what;
        int nTask;
        int nKind;
        const char* typed;
        int nType;
        int nTerm;
    };
    // The stored duration is in tenths of a day, so 5 days are 50. The rows share one chart and
    // build on each other: the third turns task 0 into a milestone that keeps its 20, and the
    // fourth makes it a task again with 5 days.
    const Case cases[] = {
        {"a milestone keeps 0", 1, 1, "0", 1, 0},
        {"a milestone made a task takes 1 for 0", 1, 0, nullptr, 0, 10},
        {"a task made a milestone keeps its duration", 0, 1, nullptr, 1, 20},
        {"a new duration", 0, 0, "5", 0, 50},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Run(chart, c.nTask, [&](CPropertySheet& sheet, CGanttChartOperation& page) {
            // The kind is chosen before the duration is typed, since a change of kind can set the
            // duration itself, as when a milestone of 0 becomes a task of 1. A null text leaves
            // that result in place.
            ChooseItem(page, IDC_GTASK_KIND, c.nKind);
            if (c.typed != nullptr)
                TypeInto(page, IDC_GTASK_TERM, c.typed);
            Ok(sheet);
        });
        EXPECT_EQ(Bar(chart, c.nTask).Type, c.nType);
        EXPECT_EQ(Bar(chart, c.nTask).Term, c.nTerm);
        // The cell shows whole days, a stored 50 as 5.
        EXPECT_EQ(U(chart.GetCell(3, kFirst + c.nTask)->GetText()), std::to_string(c.nTerm / 10));
    }

    // A task of duration 0 cannot be left: the warning, the page stays.
    const std::vector<std::string> before = Snapshot(chart);
    bool bStillOpen = false;
    Run(chart, 0, [&](CPropertySheet& sheet, CGanttChartOperation& page) {
        TypeInto(page, IDC_GTASK_TERM, "0");
        Ok(sheet);
        // Read inside the action, while the sheet should still be up. The Cancel that follows is
        // needed to end the run, because the refused OK did not.
        bStillOpen = sheet.GetSafeHwnd() != nullptr && page.IsWindowVisible();
        Cancel(sheet);
    });
    EXPECT_TRUE(bStillOpen);
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(U(CString(messages.back().c_str())), "種別が作業の場合、期間を0に設定することはできません。");
    EXPECT_EQ(Differences(chart, before), std::vector<int>{});
}

// Typing a longer duration must move the end date shown at once, while the chart's total length
// and its records stay as they were after Cancel.
TEST_F(GanttTaskPageGui, ThePreviewShowsNewDatesAndLeavesTheChartAsItWas)
{
    COlvoObject& chart = Chart({{"A", 2, 0, {1}}, {"B", 3, 0, {}}, {"C", 1, 0, {}}});
    const std::vector<std::string> before = Snapshot(chart);
    const int nTotal = chart.GetGanttTotalTerm();
    COleDateTime endBefore;
    COleDateTime endAfter;
    COleDateTime nextStart;
    Run(chart, 0, [&](CPropertySheet& sheet, CGanttChartOperation& page) {
        endBefore = page.GetEndBox().GetDate();
        TypeInto(page, IDC_GTASK_TERM, "9");
        endAfter = page.GetEndBox().GetDate();
        // Mid-preview reads of the chart find it whole.
        nextStart = chart.GetCell(4, kFirst + 1)->m_dtValue;
        Cancel(sheet);
    });
    EXPECT_GT(endAfter, endBefore);
    EXPECT_EQ(chart.GetGanttTotalTerm(), nTotal);
    EXPECT_EQ(Differences(chart, before), std::vector<int>{});
    (void)nextStart;
}

// Links are stored twice, in the Prev of one task and the Next of the other. Both sides are
// checked after adding a link and again after removing it.
TEST_F(GanttTaskPageGui, LinksAreWrittenAndRemovedOnBothSides)
{
    COlvoObject& chart = Chart({{"A", 2, 0, {}}, {"B", 3, 0, {}}, {"C", 1, 0, {}}});
    const DWORD a = Id(chart, 0);
    const DWORD b = Id(chart, 1);
    // B made A's predecessor: A goes into B's Next.
    Run(chart, 0, [&](CPropertySheet& sheet, CGanttChartOperation& page) {
        AddLink(page, IDC_GLINK_PREV_ADD, b);
        EXPECT_TRUE(Enabled(page, IDC_GLINK_PREV_REMOVE));
        // The add button must not stay pressed in once its menu has closed.
        EXPECT_EQ(static_cast<CButton*>(page.GetDlgItem(IDC_GLINK_PREV_ADD))->GetCheck(), BST_UNCHECKED);
        Ok(sheet);
    });
    EXPECT_EQ(PrevOf(chart, 0), std::vector<DWORD>{b});
    EXPECT_EQ(NextOf(chart, 1), std::vector<DWORD>{a});
    // A now starts after B.
    EXPECT_EQ(Bar(chart, 0).Top, 30);
    // Removed on the page and confirmed: gone from B's Next too.
    Run(chart, 0, [&](CPropertySheet& sheet, CGanttChartOperation& page) {
        SelectEntry(page, IDC_GLINK_PREV, 0);
        ClickItem(page, IDC_GLINK_PREV_REMOVE);
        PumpPending();
        Ok(sheet);
    });
    EXPECT_TRUE(PrevOf(chart, 0).empty());
    EXPECT_TRUE(NextOf(chart, 1).empty());
    EXPECT_EQ(Bar(chart, 0).Top, 0);
}

// Builds a chart with a chain, a task whose Next is full and a task whose Prev is full, then reads
// the candidates the page would offer for the first task.
TEST_F(GanttTaskPageGui, CandidatesKeepEveryLinkFreeOfCyclesAndWithinSixteen)
{
    // 0 -> 1 -> 2 (a chain), 3 free, 4 with 16 successors (5..20), 21 with 16
    // predecessors (5..20).
    std::vector<TaskSpec> specs = {
        {"a", 1, 0, {1}}, {"b", 1, 0, {2}}, {"c", 1, 0, {}}, {"d", 1, 0, {}}, {"full-next", 1, 0, {}}};
    for (int i = 5; i <= 20; ++i)
        specs.push_back({"x", 1, 0, {21}});
    // This becomes task 21, the one the sixteen x tasks name as their successor.
    specs.push_back({"full-prev", 1, 0, {}});
    for (int i = 5; i <= 20; ++i)
        specs[4].next.push_back(i);
    COlvoObject& chart = Chart(specs);
    auto id = [&](int n) { return Id(chart, n); };
    std::vector<DWORD> prev0;
    std::vector<DWORD> next0;
    Run(chart, 0, [&](CPropertySheet& sheet, CGanttChartOperation& page) {
        prev0 = Ids(page.GetPrevCandidates());
        next0 = Ids(page.GetNextCandidates());
        Cancel(sheet);
    });
    // Neither 1 nor 2 (the chain), not 4 as a predecessor (its Next is full),
    // not 21 as a successor (its Prev is full); the x tasks follow 4 only.
    auto has = [](const std::vector<DWORD>& v, DWORD x) { return std::count(v.begin(), v.end(), x) != 0; };
    EXPECT_FALSE(has(prev0, id(1)) || has(next0, id(1)));
    EXPECT_FALSE(has(prev0, id(2)) || has(next0, id(2)));
    EXPECT_TRUE(has(prev0, id(3)) && has(next0, id(3)));
    // As a predecessor, task 4 would need a seventeenth entry in its Next. As a successor it needs
    // room in its Prev, which is empty, so that side still offers it.
    EXPECT_FALSE(has(prev0, id(4)));
    EXPECT_TRUE(has(next0, id(4)));
    // The same the other way round: task 21 has a full Prev but an empty Next, so it may come
    // before task 0 but not after it.
    EXPECT_TRUE(has(prev0, id(21)));
    EXPECT_FALSE(has(next0, id(21)));

    // With 16 predecessors the add button stays off.
    bool bAddPrev = true;
    // Task 21 already has its sixteen predecessors, so there is no room for another whatever the
    // candidates are.
    Run(chart, 21, [&](CPropertySheet& sheet, CGanttChartOperation& page) {
        bAddPrev = Enabled(page, IDC_GLINK_PREV_ADD);
        Cancel(sheet);
    });
    EXPECT_FALSE(bAddPrev);
}

TEST_F(GanttTaskPageGui, ALinkRemovedOnThePageComesBackOnlyOnItsOwnSide)
{
    // A -> X -> B and A -> B: B removed from A's successors must not become
    // A's predecessor (B -> A -> X -> B would be a cycle).
    COlvoObject& chart = Chart({{"A", 1, 0, {1, 2}}, {"X", 1, 0, {2}}, {"B", 1, 0, {}}});
    const DWORD b = Id(chart, 2);
    std::vector<DWORD> prev;
    std::vector<DWORD> next;
    Run(chart, 0, [&](CPropertySheet& sheet, CGanttChartOperation& page) {
        const std::vector<std::string> entries = ListTexts(page, IDC_GLINK_NEXT);
        ASSERT_EQ(entries.size(), 2u);
        // The successors are listed as X and B, so index 1 is B.
        SelectEntry(page, IDC_GLINK_NEXT, 1);
        ClickItem(page, IDC_GLINK_NEXT_REMOVE);
        PumpPending();
        // Asked for while the removal is still on the page alone. The candidates must take the
        // page's lists into account, and also the path through X that still leads from A to B.
        prev = Ids(page.GetPrevCandidates());
        next = Ids(page.GetNextCandidates());
        Cancel(sheet);
    });
    EXPECT_EQ(std::count(prev.begin(), prev.end(), b), 0);
    EXPECT_EQ(std::count(next.begin(), next.end(), b), 1);
}

// A chart that already holds a cycle must still open, so the search along the links has to come to
// an end even where they lead back to their start.
TEST_F(GanttTaskPageGui, AStoredCycleStillOpensAndOffersNothingOnIt)
{
    COlvoObject& chart = Chart({{"A", 1, 0, {1}}, {"B", 1, 0, {}}, {"C", 1, 0, {}}});
    // A file that says B precedes A as well.
    TermBarProperty& a = Bar(chart, 0);
    TermBarProperty& b = Bar(chart, 1);
    // Written straight into the records, on both sides as a proper link would be: A gets B as
    // predecessor, and B gets A as successor. Together with the link the chart was built with,
    // this closes the circle.
    a.Prev[a.PrevCount++] = static_cast<WORD>(Id(chart, 1));
    b.Next[b.NextCount++] = static_cast<WORD>(Id(chart, 0));
    std::vector<DWORD> prev;
    Run(chart, 2, [&](CPropertySheet& sheet, CGanttChartOperation& page) {
        prev = Ids(page.GetPrevCandidates());
        Cancel(sheet);
    });
    // The page is opened on C, which has no links. Neither A nor B can be reached from it, so
    // putting either before C closes no new circle and both are offered.
    EXPECT_EQ(prev, (std::vector<DWORD>{Id(chart, 0), Id(chart, 1)}));
}

// Steps the start date and then the end date by their spin buttons, checks that the other box
// follows each time, and then that OK moves the task to the start last shown.
TEST_F(GanttTaskPageGui, StartAndEndDatesFollowEachOtherAndOkMovesTheTask)
{
    // B has 3 days of slack beside A.
    COlvoObject& chart = Chart({{"A", 5, 0, {}}, {"B", 2, 0, {}}});
    const COleDateTime before = chart.GetCell(4, kFirst + 1)->m_dtValue;
    COleDateTime start;
    COleDateTime end;
    COleDateTime start2;
    COleDateTime end2;
    Run(chart, 1, [&](CPropertySheet& sheet, CGanttChartOperation& page) {
        // One step is a press followed by a release, as the mouse would do it.
        page.GetStartBox().GetSpin().Press(true);
        page.GetStartBox().GetSpin().Release();
        PumpPending();
        start = page.GetStartBox().GetDate();
        end = page.GetEndBox().GetDate();
        page.GetEndBox().GetSpin().Press(true);
        page.GetEndBox().GetSpin().Release();
        PumpPending();
        start2 = page.GetStartBox().GetDate();
        end2 = page.GetEndBox().GetDate();
        Ok(sheet);
    });
    EXPECT_GT(start, before);
    // The end follows from the start by the task's 2 days, counted by the chart's own arithmetic.
    EXPECT_EQ(end, chart.AddGanttTerms(start, 2, true));
    EXPECT_GT(end2, end);
    // This time the end leads, and the start is looked up as the beginning of a 2 day stretch that
    // closes on that end.
    EXPECT_EQ(start2, chart.FindGanttWindowStart(end2, 2));
    EXPECT_GT(start2, start);
    // The task starts where the box said: its delay moved it.
    COleDateTime chartStart;
    chart.GetGanttStartDate(chartStart);
    const TermBarProperty& bar = Bar(chart, 1);
    // B has no predecessor to push it, so the later start has to be stored as a delay of its own.
    EXPECT_GT(bar.Pos, 0);
    // Top and Pos are both in tenths of a day. Their sum divided by 10 is the number of days from
    // the chart's start: a delay of 20 on a Top of 0 is 2 days.
    EXPECT_EQ(chart.AddGanttTerms(chartStart, (bar.Top + bar.Pos) / 10, false), start2);
}

TEST_F(GanttTaskPageGui, TheCriticalFlagIsTheWordAfterTheSuccessorCount)
{
    COlvoObject& chart = Chart({{"A", 2, 0, {}}});
    Run(chart, 0, [&](CPropertySheet& sheet, CGanttChartOperation& page) {
        ClickItem(page, IDC_GTASK_CRITICAL);
        Ok(sheet);
    });
    const TermBarProperty& bar = Bar(chart, 0);
    DWORD stored = 0;
    // Reads the flag by its byte offset and not by its name, so a change to the record's layout
    // fails here even if the field still works. Copying the bytes avoids reading through a pointer
    // of the wrong type.
    std::memcpy(&stored, reinterpret_cast<const BYTE*>(&bar) + 132, sizeof stored);
    EXPECT_EQ(stored, 1u);
    EXPECT_EQ(bar.ForceCritical, 1u);
}

// The factory gets the same first cell both times. What differs is the selected cell, so the
// selection alone decides whether a page is made.
TEST_F(GanttTaskPageGui, TheElementSheetMakesThePageOnlyForATaskCell)
{
    COlvoObject& chart = Chart({{"A", 2, 0, {}}});
    const PropertyPageFactory make = FindPropertyPage(PropertyPageKind::GanttChartOperation);
    ASSERT_NE(make, nullptr);
    chart.GetCell(1, kFirst)->SetSelect(true);
    PropertyPageArgs args;
    args.pList = chart.GetTableCell(0);
    std::unique_ptr<COlvoObjectPropertyPage> pPage(make(args));
    EXPECT_NE(pPage, nullptr);
    // The task cell is cleared first, or it would still be found and a page made for it.
    chart.GetCell(1, kFirst)->SetSelect(false);
    // The same column, but a row above the first task.
    chart.GetCell(1, 1)->SetSelect(true);
    std::unique_ptr<COlvoObjectPropertyPage> pNone(make(args));
    EXPECT_EQ(pNone, nullptr);
}

} // namespace

} // namespace gantt_task_page_test
