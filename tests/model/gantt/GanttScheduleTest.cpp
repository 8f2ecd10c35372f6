// The schedule: the passes over the task graph against a literal walk over
// every path, cycles in damaged charts, large charts, and the schedule on a
// chart's cells (totals, slack, delays, dates, styles, typed dates, edited
// cells, predecessor checks, numbering, hidden columns).
#include "../table/TableTestSupport.h"

#include "foundation/calendar/Holiday.h"
#include "model/gantt/GanttScheduleGraph.h"
#include "model/gantt/GanttToday.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <random>
#include <string>
#include <utility>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace gantt_schedule_test
{

using GanttScheduleGraph::Network;
using GanttScheduleGraph::Task;

namespace
{

// The schedule as the chart's rules state it: every pass recurses over every
// path, in row order and list order. Exponential, so only for small networks.
class PathWalk
{
public:
    explicit PathWalk(Network& net) : n(net.tasks) {}

    long long Longest(int v) const
    {
        long long best = LLONG_MIN;
        for (int c : n[static_cast<size_t>(v)].next)
            best = std::max(best, Longest(c));
        return n[static_cast<size_t>(v)].Term + (best == LLONG_MIN ? 0 : best);
    }

    void Forward(int v, long long horizon, long long slack, long long earliest)
    {
        Task& t = n[static_cast<size_t>(v)];
        t.Total = horizon;
        t.Margin = std::min(t.Margin, slack);
        if (!t.Filler)
        {
            t.Top = std::max(t.Top, earliest);
            if (t.Margin != 0 && t.Pos > t.Margin)
                t.Pos = t.Margin;
        }
        else
        {
            t.Top = earliest;
        }
        for (int c : t.next)
            Forward(c, horizon - t.Term, horizon - t.Term - Longest(c), t.Top + t.Term);
    }

    void Delay(int v, long long horizon, long long slack, long long earliest, long long delay)
    {
        Task& t = n[static_cast<size_t>(v)];
        const long long d = std::max(0LL, delay + earliest - t.Top);
        t.Margin = std::min(t.Margin, slack);
        if (!t.Filler)
        {
            t.Top = std::max(t.Top, earliest);
            t.Pos = std::max(t.Pos, d);
            if (t.Margin != 0 && t.Pos > t.Margin)
                t.Pos = t.Margin;
        }
        else if (earliest < t.Top)
        {
            t.Pos += t.Top - earliest;
            t.Top = earliest;
        }
        else if (earliest > t.Top)
        {
            t.Top = earliest;
        }
        t.Total = horizon;
        for (int c : t.next)
            Delay(c, horizon - t.Term, horizon - t.Term - Longest(c), t.Top + t.Term, t.Pos);
    }

    long long Run()
    {
        long long a = 0;
        for (size_t v = 0; v < n.size(); ++v)
            if (!n[v].HasPrev())
                a = std::max(a, Longest(static_cast<int>(v)));
        for (size_t v = 0; v < n.size(); ++v)
        {
            Task& t = n[v];
            if (!t.HasBar)
                continue;
            if (!t.Filler)
                t.Top = 0;
            if (t.HasPrev() || !t.next.empty())
                t.Margin = Longest(static_cast<int>(v)) != 0 ? GanttScheduleGraph::NoMargin : 0;
            else
                t.Margin = a - t.Term;
            t.Total = a;
        }
        for (size_t v = 0; v < n.size(); ++v)
            if (const long long c = Longest(static_cast<int>(v)); !n[v].HasPrev() && c != 0)
                Forward(static_cast<int>(v), a, a - c, 0);
        for (size_t v = 0; v < n.size(); ++v)
            if (const long long c = Longest(static_cast<int>(v)); !n[v].HasPrev() && c != 0)
                Delay(static_cast<int>(v), a, a - c, 0, 0);
        return a;
    }

private:
    std::vector<Task>& n;
};

// The tasks with their Prev lists written from their Next lists, as the
// chart stores both.
Network Linked(std::vector<Task> tasks)
{
    Network net;
    net.tasks = std::move(tasks);
    for (size_t v = 0; v < net.tasks.size(); ++v)
        for (int c : net.tasks[v].next)
        {
            net.tasks[static_cast<size_t>(c)].prev.push_back(static_cast<int>(v));
            ++net.tasks[static_cast<size_t>(c)].PrevListed;
        }
    return net;
}

// A random network of up to 12 tasks: links run forward in a shuffled rank,
// so row order and link order differ; lists are shuffled and sometimes name
// a task twice. With bForest every task has at most one predecessor and a
// third of them have a typed (fixed) start.
Network RandomNetwork(std::mt19937& rng, bool bForest)
{
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const int n = pick(1, 12);
    Network net;
    net.tasks.resize(static_cast<size_t>(n));
    std::vector<int> rank(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        rank[static_cast<size_t>(i)] = i;
    std::shuffle(rank.begin(), rank.end(), rng);
    const int density = pick(5, 60);
    static const long long terms[] = {0, 5, 10, 10, 20, 30, 45, 50, 100};
    for (Task& t : net.tasks)
    {
        t.Term = terms[pick(0, 8)];
        t.HasBar = t.Term != 0 || pick(0, 3) != 0;
        t.Top = pick(0, 50);
        t.Pos = pick(0, 2) == 0 ? pick(0, 80) : 0;
        t.Margin = pick(0, 100);
        t.Total = pick(0, 100);
        t.Filler = bForest && pick(0, 2) == 0;
    }
    std::vector<char> hasPrev(static_cast<size_t>(n), 0);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
        {
            if (rank[static_cast<size_t>(i)] >= rank[static_cast<size_t>(j)] || pick(0, 99) >= density)
                continue;
            if (bForest && hasPrev[static_cast<size_t>(j)])
                continue;
            hasPrev[static_cast<size_t>(j)] = 1;
            net.tasks[static_cast<size_t>(i)].next.push_back(j);
            if (!bForest && pick(0, 19) == 0)
                net.tasks[static_cast<size_t>(i)].next.push_back(j);
        }
    for (Task& t : net.tasks)
        std::shuffle(t.next.begin(), t.next.end(), rng);
    return Linked(std::move(net.tasks));
}

std::string Describe(const Network& net)
{
    std::string s;
    for (size_t v = 0; v < net.tasks.size(); ++v)
    {
        const Task& t = net.tasks[v];
        s += std::to_string(v) + ": term " + std::to_string(t.Term) + (t.Filler ? " fixed" : "") + " ->";
        for (int c : t.next)
            s += " " + std::to_string(c);
        s += "\n";
    }
    return s;
}

void ExpectSameSchedule(const Network& got, const Network& want)
{
    for (size_t v = 0; v < got.tasks.size(); ++v)
    {
        SCOPED_TRACE("task " + std::to_string(v));
        const Task& g = got.tasks[v];
        const Task& w = want.tasks[v];
        EXPECT_EQ(g.Total, w.Total);
        EXPECT_EQ(g.Margin, w.Margin);
        EXPECT_EQ(g.Top, w.Top);
        EXPECT_EQ(g.Pos, w.Pos);
    }
}

void CompareWithPathWalk(bool bForest, unsigned seed0)
{
    for (unsigned seed = seed0; seed < seed0 + 1000; ++seed)
    {
        std::mt19937 rng(seed);
        Network net = RandomNetwork(rng, bForest);
        Network oracle = net;
        SCOPED_TRACE("seed " + std::to_string(seed) + "\n" + Describe(net));
        const long long a = GanttScheduleGraph::Schedule(net);
        EXPECT_EQ(a, PathWalk(oracle).Run());
        ExpectSameSchedule(net, oracle);
        if (::testing::Test::HasFailure())
            return;
    }
}

Task MakeTask(long long term, std::vector<int> next)
{
    Task t;
    t.Term = term;
    t.HasBar = true;
    t.next = std::move(next);
    return t;
}

} // namespace

TEST(GanttScheduleGraph, EqualsTheWalkOverEveryPath)
{
    CompareWithPathWalk(false, 1);
}

// Typed starts only where each task has one predecessor: there the walk and
// the schedule agree (see TypedStartFollowsTheLatestPredecessor).
TEST(GanttScheduleGraph, EqualsTheWalkOverEveryPathWithTypedStartsInForests)
{
    CompareWithPathWalk(true, 5001);
}

// The walk lets the last path decide a typed start, so a task could start
// before one of its predecessors ends: here it follows the latest end, which
// the walk over every path does not give.
TEST(GanttScheduleGraph, TypedStartFollowsTheLatestPredecessor)
{
    for (bool bLongFirst : {true, false})
    {
        SCOPED_TRACE(bLongFirst ? "long path listed first" : "short path listed first");
        // 0 (50) and 1 (20) both precede 2; 2 was typed 10 after its start.
        Network net = Linked({MakeTask(50, {2}), MakeTask(20, {2}), MakeTask(10, {})});
        net.tasks[2].Filler = true;
        net.tasks[2].Pos = 10;
        if (!bLongFirst)
            std::swap(net.tasks[0].Term, net.tasks[1].Term);
        EXPECT_EQ(GanttScheduleGraph::Schedule(net), 60);
        EXPECT_EQ(net.tasks[2].Top, 50);
        EXPECT_EQ(net.tasks[2].Pos, 10);
        EXPECT_EQ(net.tasks[2].Margin, 0);
    }
}

namespace
{

// The number of paths the walk follows from the tasks without predecessors;
// past the limit the walk would not finish in a test's time.
bool WalkFits(const Network& net, long long nLimit)
{
    const std::vector<int> order = GanttScheduleGraph::TopologicalOrder(net);
    std::vector<long long> paths(net.tasks.size(), 0);
    long long nTotal = 0;
    for (int v : order)
    {
        const Task& t = net.tasks[static_cast<size_t>(v)];
        if (!t.HasPrev())
            paths[static_cast<size_t>(v)] = 1;
        nTotal += paths[static_cast<size_t>(v)];
        if (nTotal > nLimit)
            return false;
        for (int c : t.next)
            paths[static_cast<size_t>(c)] =
                std::min(paths[static_cast<size_t>(c)] + paths[static_cast<size_t>(v)], nLimit + 1);
    }
    return true;
}

// A chart of up to 40 tasks where many paths tie for the longest, most
// tasks carry a delay and lists name short and long ways in either order:
// which path reaches a critical task first decides what is left of its
// delay.
Network TiedNetwork(std::mt19937& rng)
{
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const int n = pick(4, 40);
    Network net;
    net.tasks.resize(static_cast<size_t>(n));
    std::vector<int> rank(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        rank[static_cast<size_t>(i)] = i;
    std::shuffle(rank.begin(), rank.end(), rng);
    const int density = pick(5, 35);
    for (Task& t : net.tasks)
    {
        t.Term = 10 * pick(0, 2);
        t.HasBar = t.Term != 0 || pick(0, 3) != 0;
        t.Top = pick(0, 30);
        t.Pos = pick(0, 3) != 0 ? pick(1, 60) : 0;
        t.Margin = pick(0, 60);
    }
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            if (rank[static_cast<size_t>(i)] < rank[static_cast<size_t>(j)] &&
                std::abs(rank[static_cast<size_t>(i)] - rank[static_cast<size_t>(j)]) <= 6 && pick(0, 99) < density)
                net.tasks[static_cast<size_t>(i)].next.push_back(j);
    for (Task& t : net.tasks)
        std::shuffle(t.next.begin(), t.next.end(), rng);
    return Linked(std::move(net.tasks));
}

// s0 -> {a0, b0} -> s1 -> {a1, b1} -> s2 ...: each a the short way, each b
// longer by diffs[i], listed second when bLongSecond. The walk then meets
// every task after a diamond first on paths through short branches, twice
// as many for each diamond.
Network DiamondChain(const std::vector<long long>& diffs, bool bLongSecond)
{
    std::vector<Task> tasks;
    const int k = static_cast<int>(diffs.size());
    for (int i = 0; i < k; ++i)
    {
        const int s = 3 * i;
        tasks.push_back(MakeTask(10, bLongSecond ? std::vector<int>{s + 1, s + 2} : std::vector<int>{s + 2, s + 1}));
        tasks.push_back(MakeTask(10, {s + 3}));
        tasks.push_back(MakeTask(10 + diffs[static_cast<size_t>(i)], {s + 3}));
    }
    tasks.push_back(MakeTask(10, {}));
    return Linked(std::move(tasks));
}

} // namespace

TEST(GanttScheduleGraph, CriticalDelaysEqualTheWalkOnChartsWithTiedPaths)
{
    int nCompared = 0;
    for (unsigned seed = 9001; seed < 10501; ++seed)
    {
        std::mt19937 rng(seed);
        Network net = TiedNetwork(rng);
        if (!WalkFits(net, 20000))
            continue;
        ++nCompared;
        Network oracle = net;
        SCOPED_TRACE("seed " + std::to_string(seed) + "\n" + Describe(net));
        EXPECT_EQ(GanttScheduleGraph::Schedule(net), PathWalk(oracle).Run());
        ExpectSameSchedule(net, oracle);
        if (::testing::Test::HasFailure())
            return;
    }
    // Most charts are small enough for the walk.
    EXPECT_GT(nCompared, 1000);
}

TEST(GanttScheduleGraph, DiamondChainsEqualTheWalk)
{
    for (bool bLongSecond : {true, false})
        for (int k = 1; k <= 9; ++k)
        {
            // Halving (each path in walk order brings less slack than all
            // before it), narrowing, widening and equal differences.
            for (int shape = 0; shape < 4; ++shape)
            {
                std::vector<long long> diffs;
                for (int i = 0; i < k; ++i)
                    diffs.push_back(shape == 0   ? 10LL << (k - 1 - i)
                                    : shape == 1 ? 10 * (k - i)
                                    : shape == 2 ? 10 * (i + 1)
                                                 : 20);
                Network net = DiamondChain(diffs, bLongSecond);
                for (size_t v = 0; v < net.tasks.size(); ++v)
                    net.tasks[v].Pos = v % 3 == 1 ? 0 : 15 + 10 * static_cast<long long>(v % 7);
                Network oracle = net;
                SCOPED_TRACE(std::to_string(k) + " diamonds, shape " + std::to_string(shape) +
                             (bLongSecond ? ", long second" : ", long first"));
                EXPECT_EQ(GanttScheduleGraph::Schedule(net), PathWalk(oracle).Run());
                ExpectSameSchedule(net, oracle);
            }
        }
}

// 28 diamonds, 85 tasks, each difference half the one before: 2^28 paths to
// the last task, every one bringing less slack than those before it, and
// all but the last before its critical path. Its delay is cut to the least
// slack they bring, that of the narrowest diamond.
TEST(GanttScheduleGraph, LongDiamondChainKeepsTheLeastSlackBeforeItsCriticalPath)
{
    std::vector<long long> diffs;
    for (int i = 0; i < 28; ++i)
        diffs.push_back(10LL << (27 - i));
    Network net = DiamondChain(diffs, true);
    ASSERT_EQ(net.tasks.size(), 85u);
    Task& last = net.tasks.back();
    last.Pos = 1000;
    long long length = 10;
    for (long long d : diffs)
        length += 20 + d;
    EXPECT_EQ(GanttScheduleGraph::Schedule(net), length);
    EXPECT_EQ(last.Pos, *std::min_element(diffs.begin(), diffs.end()));
    EXPECT_EQ(last.Top, length - 10);
    EXPECT_EQ(last.Margin, 0);
    for (size_t i = 0; i < diffs.size(); ++i)
    {
        EXPECT_EQ(net.tasks[3 * i + 1].Margin, diffs[i]) << "short branch " << i;
        EXPECT_EQ(net.tasks[3 * i + 2].Margin, 0) << "long branch " << i;
        EXPECT_EQ(net.tasks[3 * i].Pos, 0) << "diamond " << i;
    }
}

TEST(GanttScheduleGraph, CycleLinksAreDroppedNotFollowed)
{
    // 3 -> 0 -> 1 -> 2 -> 0: the walk from row 0 drops the link back from 2;
    // 0 still follows 3.
    Network net = Linked({MakeTask(10, {1}), MakeTask(20, {2}), MakeTask(30, {0}), MakeTask(5, {0})});
    Network copy = net;
    EXPECT_EQ(GanttScheduleGraph::BreakCycles(copy), 1);
    EXPECT_TRUE(copy.tasks[2].next.empty());
    EXPECT_EQ(copy.tasks[1].next, std::vector<int>{2});
    EXPECT_EQ(copy.tasks[0].prev, std::vector<int>{3});
    EXPECT_EQ(copy.tasks[0].PrevListed, 1);
    EXPECT_EQ(GanttScheduleGraph::BreakCycles(copy), 0);

    Network oracle = copy;
    EXPECT_EQ(GanttScheduleGraph::Schedule(net), 65);
    EXPECT_EQ(PathWalk(oracle).Run(), 65);
    ExpectSameSchedule(net, oracle);
    EXPECT_EQ(net.tasks[2].Top, 35);

    // A task that names itself twice loses both links and stands alone.
    Network self = Linked({MakeTask(10, {0, 0})});
    EXPECT_EQ(GanttScheduleGraph::BreakCycles(self), 2);
    EXPECT_FALSE(self.tasks[0].HasPrev());
    EXPECT_EQ(self.tasks[0].PrevListed, 0);
    self = Linked({MakeTask(10, {0, 0})});
    EXPECT_EQ(GanttScheduleGraph::Schedule(self), 10);
    EXPECT_EQ(self.tasks[0].Margin, 0);
}

// A cycle with no way in: A (30) -> B (20) -> C (10) -> A, and D (15) alone.
// The walk from A drops C -> A, so A starts the chain; worked by hand.
TEST(GanttScheduleGraph, ClosedCycleStartsAtItsFirstRow)
{
    Network net = Linked({MakeTask(30, {1}), MakeTask(20, {2}), MakeTask(10, {0}), MakeTask(15, {})});
    EXPECT_EQ(GanttScheduleGraph::Schedule(net), 60);
    const struct
    {
        const char* name;
        long long top, end, margin, total;
    } want[] = {
        {"A", 0, 30, 0, 60},
        {"B", 30, 50, 0, 30},
        {"C", 50, 60, 0, 10},
        {"D", 0, 15, 45, 60},
    };
    for (size_t v = 0; v < std::size(want); ++v)
    {
        SCOPED_TRACE(want[v].name);
        const Task& t = net.tasks[v];
        EXPECT_EQ(t.Top, want[v].top);
        EXPECT_EQ(t.Top + t.Term, want[v].end);
        EXPECT_EQ(t.Margin, want[v].margin);
        EXPECT_EQ(t.Total, want[v].total);
        EXPECT_EQ(t.Pos, 0);
    }

    // The links alone push the same earliest starts.
    Network pushed = Linked({MakeTask(30, {1}), MakeTask(20, {2}), MakeTask(10, {0}), MakeTask(15, {})});
    GanttScheduleGraph::PushLinks(pushed);
    for (size_t v = 0; v < std::size(want); ++v)
        EXPECT_EQ(pushed.tasks[v].Top, want[v].top) << want[v].name;
}

TEST(GanttScheduleGraph, PushLinksMovesEarliestStartsOnly)
{
    // 0 (10) -> 1 (20) -> 2; 3 (40) -> 2. Task 2 starts after the longer.
    Network net = Linked({MakeTask(10, {1}), MakeTask(20, {2}), MakeTask(5, {}), MakeTask(40, {2})});
    net.tasks[1].Top = 25; // already later than its push
    net.tasks[2].Pos = 7;
    net.tasks[2].Margin = 3;
    GanttScheduleGraph::PushLinks(net);
    EXPECT_EQ(net.tasks[0].Top, 0);
    EXPECT_EQ(net.tasks[1].Top, 25);
    EXPECT_EQ(net.tasks[2].Top, 40);
    EXPECT_EQ(net.tasks[2].Pos, 7);
    EXPECT_EQ(net.tasks[2].Margin, 3);
}

// --- the schedule on a chart ---

namespace
{

COleDateTime D(int y, int m, int d, int h = 0)
{
    return COleDateTime(y, m, d, h, 0, 0);
}

std::string Str(const COleDateTime& t)
{
    if (t.GetStatus() != COleDateTime::valid)
        return "invalid";
    return t.Format("%Y-%m-%d %a %H:%M").Str();
}

COleDateTime FixedNow()
{
    return D(2026, 1, 5);
}

constexpr int PersonCol = 2;
constexpr int StartCol = 3;
constexpr int EndCol = 4;
constexpr int TermCol = 5;
constexpr int PrevCol = 6;
constexpr int AttainCol = 7;
constexpr int BarCol = 8;

// Row of task n (1-based) on the test charts.
constexpr int Row(int n)
{
    return COlvoObject::GanttFirstTaskRow + n - 1;
}

} // namespace

class GanttScheduleTest : public TableTest
{
protected:
    void SetUp() override
    {
        TableTest::SetUp();
        previousClock = CHoliday::SetClock(&FixedNow);
    }
    void TearDown() override
    {
        CHoliday::SetClock(previousClock);
        TableTest::TearDown();
    }

    // A day-unit chart starting Monday 2026-01-05, weekends off; tasks have
    // names and the given durations in days.
    COlvoObject& MakeChart(std::initializer_list<int> days, int nUnit = 0, int nTermRole = TermCol)
    {
        COlvoObject& t = MakeTable(BarCol + 1, COlvoObject::GanttFirstTaskRow + static_cast<int>(days.size()));
        t.SetGanttTermUnit(nUnit);
        GanttToday::ScopedToday fixed(D(2026, 1, 5));
        t.InitGanttChart(calendar, PersonCol, StartCol, EndCol, nTermRole, PrevCol, AttainCol);
        t.SetGanttGoal(0, D(2026, 1, 5));
        int n = 1;
        for (int d : days)
        {
            Bar(t, Row(n)).Term = d * 10;
            t.GetCell(1, Row(n))->SetText(("task " + std::to_string(n)).c_str());
            ++n;
        }
        t.RenumberGanttTasks(false);
        return t;
    }

    static TermBarProperty& Bar(const COlvoObject& chart, int nRow)
    {
        return chart.GetGanttRowCell(nRow)->m_ObjectData.Property.TermBarProp;
    }

    // Task a (1-based) precedes task b, both lists written.
    static void Link(COlvoObject& chart, int a, int b)
    {
        TermBarProperty& from = Bar(chart, Row(a));
        TermBarProperty& to = Bar(chart, Row(b));
        from.Next[from.NextCount++] = static_cast<WORD>(chart.GetCell(0, Row(b))->GetID());
        to.Prev[to.PrevCount++] = static_cast<WORD>(chart.GetCell(0, Row(a))->GetID());
    }

    static std::string Start(const COlvoObject& chart, int n)
    {
        return Str(chart.GetCell(StartCol, Row(n))->m_dtValue);
    }
    static std::string End(const COlvoObject& chart, int n) { return Str(chart.GetCell(EndCol, Row(n))->m_dtValue); }

    void AddTaskStyles(DWORD dwStandardEffect, DWORD dwCriticalEffect)
    {
        styles.AddStyle(FALSE, OlvoLoadString(40514), "", "", 9, 0, 0, dwStandardEffect, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                        0, 0, FALSE);
        styles.AddStyle(FALSE, OlvoLoadString(40515), "", "", 9, 0, 0, dwCriticalEffect, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                        0, 0, FALSE);
    }

    CHolidayCalendar calendar;
    CHoliday::Clock previousClock = nullptr;
};

TEST_F(GanttScheduleTest, ChainAndIsolatedTask)
{
    // A (3 days) -> B (2 days); C (1 day) alone.
    COlvoObject& chart = MakeChart({3, 2, 1});
    Link(chart, 1, 2);
    chart.UpdateGanttTotal();
    EXPECT_EQ(chart.GetGanttTotalTerm(), 50);
    EXPECT_STREQ(chart.GetCell(TermCol, 2)->GetText(false), "5");
    EXPECT_EQ(Bar(chart, Row(1)).Margin, 0);
    EXPECT_EQ(Bar(chart, Row(2)).Margin, 0);
    EXPECT_EQ(Bar(chart, Row(3)).Margin, 40);
    EXPECT_EQ(Bar(chart, Row(2)).Top, 30);
    EXPECT_EQ(Bar(chart, Row(2)).Total, 20);
    EXPECT_EQ(chart.GanttLongestPath(Row(1)), 50);
    EXPECT_EQ(chart.GanttLongestPath(Row(3)), 10);

    // Dates: B starts on the fourth working day and ends on the Friday.
    EXPECT_EQ(Start(chart, 1), "2026-01-05 Mon 00:00");
    EXPECT_EQ(End(chart, 1), "2026-01-07 Wed 00:00");
    EXPECT_EQ(Start(chart, 2), "2026-01-08 Thu 00:00");
    EXPECT_EQ(End(chart, 2), "2026-01-09 Fri 00:00");
    EXPECT_EQ(Str(chart.GetCell(StartCol, 2)->m_dtValue), "2026-01-05 Mon 00:00");
    EXPECT_EQ(Str(chart.GetCell(EndCol, 2)->m_dtValue), "2026-01-09 Fri 00:00");

    // Editability: A has no predecessor and no slack, B follows A, C has slack.
    EXPECT_FALSE(chart.GetCell(StartCol, Row(1))->IsTextEditable());
    EXPECT_TRUE(chart.GetCell(StartCol, Row(2))->IsTextEditable());
    EXPECT_TRUE(chart.GetCell(EndCol, Row(3))->IsTextEditable());
    EXPECT_TRUE(chart.GetCell(PrevCol, Row(1))->IsTextEditable());
    EXPECT_TRUE(chart.GetCell(AttainCol, Row(1))->IsTextEditable());
    EXPECT_TRUE(chart.GetCell(TermCol, Row(1))->IsTextEditable());
    EXPECT_TRUE(chart.GetCell(StartCol, 2)->IsTextEditable());
    EXPECT_TRUE(chart.GetCell(EndCol, 2)->IsTextEditable());
}

TEST_F(GanttScheduleTest, TwoPathsIntoOneTask)
{
    // A (5) -> D and B (2) -> D, D 1 day.
    COlvoObject& chart = MakeChart({5, 2, 1});
    Link(chart, 1, 3);
    Link(chart, 2, 3);
    chart.UpdateGanttTotal();
    EXPECT_EQ(Bar(chart, Row(3)).Top, 50);
    EXPECT_EQ(Bar(chart, Row(2)).Margin, 30);
    EXPECT_EQ(Bar(chart, Row(1)).Margin, 0);
    EXPECT_EQ(Bar(chart, Row(3)).Margin, 0);
    // The last path walked reaches D through B.
    EXPECT_EQ(Bar(chart, Row(3)).Total, 40);
}

// A damaged chart whose links close a cycle, A (3) -> B (2) -> C (1) -> A,
// with D (2) alone: the link back to the first row of the cycle is dropped,
// so A starts the chain. Worked by hand from Monday 2026-01-05, weekends off.
TEST_F(GanttScheduleTest, CycleOfLinksIsScheduledFromItsFirstRow)
{
    COlvoObject& chart = MakeChart({3, 2, 1, 2});
    Link(chart, 1, 2);
    Link(chart, 2, 3);
    Link(chart, 3, 1);
    chart.UpdateGanttTotal();
    EXPECT_EQ(chart.GetGanttTotalTerm(), 60);
    EXPECT_STREQ(chart.GetCell(TermCol, 2)->GetText(false), "6");
    const struct
    {
        const char* start;
        const char* end;
        int margin;
    } want[] = {
        {"2026-01-05 Mon 00:00", "2026-01-07 Wed 00:00", 0},
        {"2026-01-08 Thu 00:00", "2026-01-09 Fri 00:00", 0},
        {"2026-01-12 Mon 00:00", "2026-01-12 Mon 00:00", 0},
        {"2026-01-05 Mon 00:00", "2026-01-06 Tue 00:00", 40},
    };
    for (int n = 1; n <= 4; ++n)
    {
        SCOPED_TRACE("task " + std::to_string(n));
        EXPECT_EQ(Start(chart, n), want[n - 1].start);
        EXPECT_EQ(End(chart, n), want[n - 1].end);
        EXPECT_EQ(Bar(chart, Row(n)).Margin, want[n - 1].margin);
    }
    EXPECT_EQ(chart.GanttLongestPath(Row(1)), 60);

    // Pushing along the links alone reaches the same starts.
    for (int n = 1; n <= 4; ++n)
        Bar(chart, Row(n)).Top = 0;
    chart.UpdateGanttLinks();
    EXPECT_EQ(Bar(chart, Row(2)).Top, 30);
    EXPECT_EQ(Bar(chart, Row(3)).Top, 50);
}

TEST_F(GanttScheduleTest, DelayPassesOnWithinSlack)
{
    {
        SCOPED_TRACE("follower without slack");
        COlvoObject& chart = MakeChart({3, 2});
        Link(chart, 1, 2);
        Bar(chart, Row(1)).Pos = 10;
        chart.UpdateGanttTotal();
        EXPECT_EQ(Bar(chart, Row(1)).Pos, 10);
        EXPECT_EQ(Bar(chart, Row(2)).Pos, 10);
        EXPECT_EQ(Start(chart, 2), "2026-01-09 Fri 00:00");
    }
    {
        SCOPED_TRACE("follower with less slack than the delay");
        // A (2) -> B (1) and A -> X (3): B has 2 days of slack, A is late 3.
        COlvoObject& chart = MakeChart({2, 1, 3});
        Link(chart, 1, 2);
        Link(chart, 1, 3);
        Bar(chart, Row(1)).Pos = 30;
        chart.UpdateGanttTotal();
        EXPECT_EQ(Bar(chart, Row(2)).Margin, 20);
        EXPECT_EQ(Bar(chart, Row(2)).Pos, 20);
        EXPECT_EQ(Bar(chart, Row(3)).Pos, 30);
    }
}

TEST_F(GanttScheduleTest, TaskStylesComeFromTheNamedStyles)
{
    COlvoObject& chart = MakeChart({3, 2, 1});
    Link(chart, 1, 2);
    COlvoObject* pHandStyled = chart.GetCell(1, Row(1));
    pHandStyled->m_ObjectData.DiagramStyle.Modified = StyleData::ModifiedFont;
    chart.GetCell(1, Row(3))->m_ObjectData.DiagramStyle.FontSpace = 5;

    // Without the two styles the rows keep their look.
    chart.UpdateGanttTotal();
    EXPECT_EQ(chart.GetCell(1, Row(3))->m_ObjectData.DiagramStyle.FontSpace, 5);
    EXPECT_EQ(chart.GetCell(1, Row(2))->m_ObjectData.DiagramStyle.Effect & 1, 0u);

    AddTaskStyles(0, 1);
    chart.UpdateGanttTotal();
    for (int c = 0; c <= BarCol; ++c)
    {
        SCOPED_TRACE("column " + std::to_string(c));
        EXPECT_EQ(chart.GetCell(c, Row(2))->m_ObjectData.DiagramStyle.Effect & 1, 1u);
        EXPECT_EQ(chart.GetCell(c, Row(2))->m_ObjectData.DiagramStyle.FontSpace, -1);
        EXPECT_EQ(chart.GetCell(c, Row(3))->m_ObjectData.DiagramStyle.Effect & 1, 0u);
        EXPECT_EQ(chart.GetCell(c, Row(3))->m_ObjectData.DiagramStyle.FontSpace, 0);
    }
    // A font set by hand stays.
    EXPECT_EQ(pHandStyled->m_ObjectData.DiagramStyle.Effect & 1, 0u);
}

TEST_F(GanttScheduleTest, EditedNumberCells)
{
    COlvoObject& chart = MakeChart({3, 2});
    Link(chart, 1, 2);
    chart.UpdateGanttTotal();
    const struct
    {
        const char* typed;
        const char* left;
    } progress[] = {{"150", "100"}, {"-5", "0"}, {"42", "42"}, {"abc", "0"}, {"99999999999", "100"}};
    for (const auto& p : progress)
    {
        SCOPED_TRACE(p.typed);
        COlvoObject* pCell = chart.GetCell(AttainCol, Row(1));
        pCell->SetText(p.typed);
        pCell->OnGanttCellEdited();
        EXPECT_STREQ(pCell->GetText(false), p.left);
    }

    // A duration of 4 days moves the rest of the chain.
    COlvoObject* pTerm = chart.GetCell(TermCol, Row(1));
    pTerm->SetText("4");
    pTerm->OnGanttCellEdited();
    EXPECT_EQ(Bar(chart, Row(1)).Term, 40);
    EXPECT_EQ(Bar(chart, Row(2)).Top, 40);
    EXPECT_EQ(chart.GetGanttTotalTerm(), 60);
    EXPECT_STREQ(chart.GetCell(TermCol, 2)->GetText(false), "6");
    EXPECT_EQ(Start(chart, 2), "2026-01-09 Fri 00:00");
}

TEST_F(GanttScheduleTest, PredecessorChecks)
{
    // 1 -> 2 -> 3, 4 alone.
    COlvoObject& chart = MakeChart({1, 1, 1, 1});
    Link(chart, 1, 2);
    Link(chart, 2, 3);
    COlvoObject* pPrev3 = chart.GetCell(PrevCol, Row(3));
    COlvoObject* pPrev1 = chart.GetCell(PrevCol, Row(1));
    const struct
    {
        const char* name;
        COlvoObject* cell;
        int number;
        bool valid;
    } cases[] = {
        {"itself", pPrev3, 3, false},
        {"a successor", pPrev1, 3, false},
        {"a direct successor", pPrev1, 2, false},
        {"an earlier predecessor", pPrev3, 1, true},
        {"an unlinked task", pPrev3, 4, true},
        {"number 0", pPrev3, 0, false},
        {"no such task", pPrev3, 9, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.cell->IsValidGanttPredecessor(c.number), c.valid);
    }
    const DWORD id1 = chart.GetCell(0, Row(1))->GetID();
    const DWORD id3 = chart.GetCell(0, Row(3))->GetID();
    EXPECT_TRUE(chart.IsGanttPredecessorOf(id1, id3));
    EXPECT_FALSE(chart.IsGanttPredecessorOf(id3, id1));
    EXPECT_TRUE(chart.IsGanttSuccessorOf(id3, id1));

    // A damaged chart whose lists loop: the searches end, and a task on the
    // loop is refused even though it also precedes. The schedule drops the
    // link back to task 1, which starts the chain of three.
    Link(chart, 3, 1);
    EXPECT_TRUE(chart.IsGanttSuccessorOf(id1, id1));
    EXPECT_FALSE(pPrev3->IsValidGanttPredecessor(1));
    chart.UpdateGanttTotal();
    EXPECT_EQ(chart.GetGanttTotalTerm(), 30);
}

TEST_F(GanttScheduleTest, RenumberingFollowsTheTaskRows)
{
    COlvoObject& chart = MakeChart({1, 0, 1});
    // Row 2 has a name and no bar: still a task until its name goes.
    EXPECT_STREQ(chart.GetCell(0, Row(3))->GetText(false), "3 ");
    chart.GetCell(1, Row(2))->SetText("");
    EXPECT_TRUE(chart.RenumberGanttTasks(true));
    EXPECT_STREQ(chart.GetCell(0, Row(1))->GetText(false), "1 ");
    EXPECT_STREQ(chart.GetCell(0, Row(2))->GetText(false), "");
    EXPECT_STREQ(chart.GetCell(0, Row(3))->GetText(false), "2 ");
    EXPECT_FALSE(chart.RenumberGanttTasks(true));
}

TEST_F(GanttScheduleTest, HiddenColumnLosesItsSelection)
{
    COlvoObject& chart = MakeChart({1, 2}, 0, -TermCol);
    chart.SelectCellAt(TermCol, Row(1), true);
    chart.SelectCellAt(TermCol, 2, true);
    chart.SelectCellAt(PersonCol, Row(1), true);
    chart.RecalcGanttSchedule();
    EXPECT_FALSE(chart.IsCellSelected(Row(1) * (BarCol + 1) + TermCol));
    EXPECT_FALSE(chart.IsCellSelected(2 * (BarCol + 1) + TermCol));
    EXPECT_TRUE(chart.IsCellSelected(Row(1) * (BarCol + 1) + PersonCol));
}

TEST_F(GanttScheduleTest, TypedDates)
{
    // A (2) -> B (2) -> C (1); D (1) alone, 4 days of slack.
    COlvoObject& chart = MakeChart({2, 2, 1, 1});
    Link(chart, 1, 2);
    Link(chart, 2, 3);
    chart.UpdateGanttTotal();
    EXPECT_EQ(Start(chart, 2), "2026-01-07 Wed 00:00");

    COleDateTime current;
    COleDateTime earliest;
    COleDateTime latest;
    ASSERT_TRUE(chart.GetCell(StartCol, Row(4))->GetTaskStartDate(current, earliest, latest));
    EXPECT_EQ(Str(earliest), "2026-01-05 Mon 00:00");
    EXPECT_EQ(Str(latest), "2026-01-09 Fri 00:00");
    ASSERT_TRUE(chart.GetCell(EndCol, Row(2))->GetTaskEndDate(current, earliest, latest));
    EXPECT_EQ(Str(current), "2026-01-08 Thu 00:00");
    EXPECT_EQ(Str(earliest), "2026-01-08 Thu 00:00");
    EXPECT_EQ(Str(latest), Str(D(2026, 1, 5) + COleDateTimeSpan(3650, 0, 0, 0)));

    // B typed to start on Monday the 12th: B is two working days late, C
    // is pushed behind it, and the mark sits on B's bar.
    COlvoObject* pStartB = chart.GetCell(StartCol, Row(2));
    const RECT marginBefore = pStartB->GetTextMarginRaw();
    pStartB->m_dtValue = D(2026, 1, 12);
    pStartB->OnGanttCellEdited();
    EXPECT_EQ(Bar(chart, Row(2)).Pos, 30);
    EXPECT_EQ(Bar(chart, Row(2)).Filler, 1);
    EXPECT_EQ(Start(chart, 2), "2026-01-12 Mon 00:00");
    EXPECT_EQ(End(chart, 2), "2026-01-13 Tue 00:00");
    EXPECT_EQ(Start(chart, 3), "2026-01-14 Wed 00:00");
    EXPECT_EQ(Bar(chart, Row(3)).Pos, 30);
    const RECT marginAfter = pStartB->GetTextMarginRaw();
    EXPECT_EQ(marginAfter.bottom, marginBefore.bottom);

    // Typing C's end pulls nothing back and sets its start; no one-day span
    // ends on a Saturday.
    EXPECT_TRUE(chart.GetCell(EndCol, Row(3))->SetGanttTaskDate(D(2026, 1, 15)));
    EXPECT_EQ(Bar(chart, Row(3)).Pos, 40);
    EXPECT_EQ(Start(chart, 3), "2026-01-15 Thu 00:00");
    EXPECT_FALSE(chart.GetCell(EndCol, Row(3))->SetGanttTaskDate(D(2026, 1, 17)));
    EXPECT_EQ(Bar(chart, Row(3)).Pos, 40);

    // Outside the box: before the earliest start or after the latest is
    // refused with nothing changed.
    const TermBarProperty before = Bar(chart, Row(4));
    EXPECT_FALSE(chart.GetCell(StartCol, Row(4))->SetGanttTaskDate(D(2026, 1, 2)));
    EXPECT_FALSE(chart.GetCell(StartCol, Row(4))->SetGanttTaskDate(D(2026, 1, 12)));
    EXPECT_FALSE(chart.GetCell(EndCol, Row(4))->SetGanttTaskDate(D(2026, 1, 10)));
    EXPECT_EQ(Bar(chart, Row(4)).Pos, before.Pos);
    EXPECT_TRUE(chart.GetCell(StartCol, Row(4))->SetGanttTaskDate(D(2026, 1, 8)));
    EXPECT_EQ(Bar(chart, Row(4)).Pos, 30);

    // The summary row sets the goal.
    EXPECT_TRUE(chart.GetCell(StartCol, 2)->SetGanttTaskDate(D(2026, 2, 2)));
    COleDateTime goal;
    EXPECT_EQ(chart.GetGanttGoal(goal), 0);
    EXPECT_EQ(Str(goal), "2026-02-02 Mon 00:00");
}

TEST_F(GanttScheduleTest, LongChainAndDenseGraph)
{
    {
        SCOPED_TRACE("chain of 1000");
        COlvoObject& chart = MakeTable(BarCol + 1, COlvoObject::GanttFirstTaskRow + 1000);
        GanttToday::ScopedToday fixed(D(2026, 1, 5));
        chart.InitGanttChart(calendar, PersonCol, StartCol, EndCol, TermCol, PrevCol, AttainCol);
        for (int n = 1; n <= 1000; ++n)
        {
            Bar(chart, Row(n)).Term = 10 * (n % 3 + 1);
            if (n > 1)
                Link(chart, n - 1, n);
        }
        chart.UpdateGanttTotal();
        long long top = 0;
        for (int n = 1; n <= 1000; ++n)
        {
            const TermBarProperty& bar = Bar(chart, Row(n));
            ASSERT_EQ(bar.Top, top) << "task " << n;
            ASSERT_EQ(bar.Margin, 0) << "task " << n;
            top += bar.Term;
        }
        EXPECT_EQ(chart.GetGanttTotalTerm(), top);
    }
    {
        SCOPED_TRACE("200 tasks, each linked to the next 16");
        COlvoObject& chart = MakeTable(BarCol + 1, COlvoObject::GanttFirstTaskRow + 200);
        GanttToday::ScopedToday fixed(D(2026, 1, 5));
        chart.InitGanttChart(calendar, PersonCol, StartCol, EndCol, TermCol, PrevCol, AttainCol);
        for (int n = 1; n <= 200; ++n)
        {
            Bar(chart, Row(n)).Term = 10;
            for (int m = std::max(1, n - COlvoObject::MaxGanttLinks); m < n; ++m)
                Link(chart, m, n);
        }
        // Task 100 is two days late: everything after it follows.
        Bar(chart, Row(100)).Pos = 20;
        chart.UpdateGanttTotal();
        EXPECT_EQ(chart.GetGanttTotalTerm(), 2000);
        for (int n = 1; n <= 200; ++n)
        {
            const TermBarProperty& bar = Bar(chart, Row(n));
            const int v = n - 1;
            ASSERT_EQ(bar.Top, 10 * v) << "task " << n;
            ASSERT_EQ(bar.Margin, 0) << "task " << n;
            ASSERT_EQ(bar.Pos, n >= 100 ? 20 : 0) << "task " << n;
            // The last path walked jumps 16 tasks at a time.
            ASSERT_EQ(bar.Total, 2000 - 10 * ((v + 15) / 16)) << "task " << n;
        }
    }
}

// Twelve tasks on a day chart from Monday 2026-01-05 with weekends, the
// holiday of 12 January and the extra day off of 16 January off, so that
// working day k is: 0 Jan 5, 1 Jan 6, 2 Jan 7, 3 Jan 8, 4 Jan 9, 5 Jan 13,
// 6 Jan 14, 7 Jan 15, 8 Jan 19, 9 Jan 20, 10 Jan 21, 11 Jan 22, 12 Jan 23,
// 13 Jan 26.
//   A 3 -> B 2 -> D 1 -> F 3 -> H 2      I 2 -> J 3 -> L 2
//   A   -> C 4 -> E 2 -> F                K 1 ------> L
//                 E   -> G 1 -> H
// Longest paths: A 14 (A C E F H, the critical path), I 7, K 3.
TEST_F(GanttScheduleTest, TwelveTasksByHand)
{
    AddTaskStyles(0, 1);
    calendar.Add(new CHoliday("holiday", 1, 12, -1));
    //                          A  B  C  D  E  F  G  H  I  J  K  L
    COlvoObject& chart = MakeChart({3, 2, 4, 1, 2, 3, 1, 2, 2, 3, 1, 2});
    chart.GetGanttExclusiveDates()[0] = 1 * 256 + 16;
    const int A = 1, B = 2, C = 3, Dt = 4, E = 5, F = 6, G = 7, H = 8, I = 9, J = 10, K = 11, L = 12;
    for (auto [a, b] :
         {std::pair{A, B}, {A, C}, {B, Dt}, {C, E}, {Dt, F}, {E, F}, {E, G}, {F, H}, {G, H}, {I, J}, {J, L}, {K, L}})
        Link(chart, a, b);
    chart.UpdateGanttTotal();
    EXPECT_EQ(chart.GetGanttTotalTerm(), 140);

    const struct
    {
        const char* name;
        int task;
        int top, margin, total;
        const char* start;
        const char* end;
    } rows[] = {
        {"A", A, 0, 0, 140, "01-05", "01-07"},   {"B", B, 30, 30, 110, "01-08", "01-09"},
        {"C", C, 30, 0, 110, "01-08", "01-14"},  {"D", Dt, 50, 30, 90, "01-13", "01-13"},
        {"E", E, 70, 0, 70, "01-15", "01-19"},   {"F", F, 90, 0, 50, "01-20", "01-22"},
        {"G", G, 90, 20, 50, "01-20", "01-20"},  {"H", H, 120, 0, 40, "01-23", "01-26"},
        {"I", I, 0, 70, 140, "01-05", "01-06"},  {"J", J, 20, 70, 120, "01-07", "01-09"},
        {"K", K, 0, 110, 140, "01-05", "01-05"}, {"L", L, 50, 70, 130, "01-13", "01-14"},
    };
    COleDateTime start;
    chart.GetGanttStartDate(start);
    for (const auto& r : rows)
    {
        SCOPED_TRACE(r.name);
        const TermBarProperty& bar = Bar(chart, Row(r.task));
        EXPECT_EQ(bar.Top, r.top);
        EXPECT_EQ(bar.Margin, r.margin);
        EXPECT_EQ(bar.Total, r.total);
        EXPECT_EQ(bar.Pos, 0);
        EXPECT_EQ(Start(chart, r.task).substr(5, 5), r.start);
        EXPECT_EQ(End(chart, r.task).substr(5, 5), r.end);
        // The dates are the calendar's own.
        EXPECT_EQ(Start(chart, r.task), Str(chart.AddGanttTerms(start, (bar.Top + bar.Pos) / 10, false)));
        EXPECT_EQ(End(chart, r.task), Str(chart.AdvanceGanttDate(start, (bar.Term + bar.Top + bar.Pos) / 10, true)));
        // Critical tasks take the critical style.
        EXPECT_EQ(chart.GetCell(1, Row(r.task))->m_ObjectData.DiagramStyle.Effect & 1, r.margin == 0 ? 1u : 0u);
    }
    EXPECT_EQ(Str(chart.GetCell(EndCol, 2)->m_dtValue), "2026-01-26 Mon 00:00");

    // Delays: B two days late stays within its slack; F one day late moves
    // H and the end of the project.
    Bar(chart, Row(B)).Pos = 20;
    Bar(chart, Row(F)).Pos = 10;
    chart.UpdateGanttTotal();
    EXPECT_EQ(Bar(chart, Row(B)).Pos, 20);
    EXPECT_EQ(Bar(chart, Row(Dt)).Pos, 20);
    EXPECT_EQ(Bar(chart, Row(F)).Pos, 10);
    EXPECT_EQ(Bar(chart, Row(H)).Pos, 10);
    EXPECT_EQ(Start(chart, H), "2026-01-26 Mon 00:00");
    EXPECT_EQ(End(chart, H), "2026-01-27 Tue 00:00");
    EXPECT_EQ(Str(chart.GetCell(EndCol, 2)->m_dtValue), "2026-01-27 Tue 00:00");
}

// Hours 9 to 17 with 12 excluded: eight working hours a day. X (6 hours)
// -> Y (4 hours) from Friday 2026-01-09 9:00 run over the weekend and the
// holiday of Monday 12 January; Z (1 hour) stands alone.
TEST_F(GanttScheduleTest, HourChartByHand)
{
    calendar.Add(new CHoliday("holiday", 1, 12, -1));
    COlvoObject& chart = MakeChart({6, 4, 1}, -1);
    TableSheetProperty& sheet = chart.m_ObjectData.Property.TableSheet;
    sheet.StartHour = 9;
    sheet.EndHour = 17;
    sheet.ExclusiveHour[0] = 12;
    chart.SetGanttGoal(0, D(2026, 1, 9, 9));
    Link(chart, 1, 2);
    chart.UpdateGanttTotal();
    EXPECT_EQ(chart.GetGanttTotalTerm(), 100);
    EXPECT_EQ(Bar(chart, Row(2)).Top, 60);
    EXPECT_EQ(Bar(chart, Row(3)).Margin, 90);
    EXPECT_EQ(Start(chart, 1), "2026-01-09 Fri 09:00");
    EXPECT_EQ(End(chart, 1), "2026-01-09 Fri 15:00");
    EXPECT_EQ(Start(chart, 2), "2026-01-09 Fri 16:00");
    EXPECT_EQ(End(chart, 2), "2026-01-13 Tue 10:00");
    EXPECT_EQ(Str(chart.GetCell(EndCol, 2)->m_dtValue), "2026-01-13 Tue 10:00");
    // Hour charts never end on a typed summary end.
    EXPECT_FALSE(chart.GetCell(EndCol, 2)->IsTextEditable());

    // Z's start box: its earliest hour, and as far as its nine working
    // hours of slack less its own duration.
    COleDateTime current;
    COleDateTime earliest;
    COleDateTime latest;
    ASSERT_TRUE(chart.GetCell(StartCol, Row(3))->GetTaskStartDate(current, earliest, latest));
    EXPECT_EQ(Str(earliest), "2026-01-09 Fri 09:00");
    EXPECT_EQ(Str(latest), "2026-01-13 Tue 09:00");
    // Y typed to start an hour later moves it one working hour.
    EXPECT_TRUE(chart.GetCell(StartCol, Row(2))->SetGanttTaskDate(D(2026, 1, 9, 17)));
    EXPECT_EQ(Bar(chart, Row(2)).Pos, 10);
}

// Counts, links and terms from a damaged document stay inside their lists
// and ranges: the schedule ends and the total saturates. (Weeks, whose
// dates are sums, keep the calendar's day walks out of the way.)
TEST_F(GanttScheduleTest, DamagedBarsStayBounded)
{
    COlvoObject& chart = MakeChart({2, 3, 1}, 1);
    Link(chart, 1, 2);
    TermBarProperty& first = Bar(chart, Row(1));
    first.NextCount = 1000;
    first.PrevCount = -7;
    for (WORD& w : first.Next)
        if (w == 0)
            w = 0xBEEF;
    TermBarProperty& second = Bar(chart, Row(2));
    second.Term = 40000 * 10;
    second.Margin = INT_MIN;
    second.Pos = -50;
    chart.UpdateGanttTotal();
    EXPECT_EQ(chart.GetGanttTotalTerm(), SHRT_MAX);
    EXPECT_EQ(Bar(chart, Row(2)).Top, 20);
    EXPECT_EQ(Bar(chart, Row(3)).Margin, 400020 - 10);

    // Sums past 32 bits saturate.
    first.Term = 2000000000;
    second.Term = 2000000000;
    chart.UpdateGanttTotal();
    EXPECT_EQ(Bar(chart, Row(1)).Total, INT_MAX);
    EXPECT_EQ(Bar(chart, Row(2)).Top, 2000000000);
    EXPECT_EQ(Bar(chart, Row(3)).Margin, INT_MAX);
}

} // namespace gantt_schedule_test
