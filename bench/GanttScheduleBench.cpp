// The schedule of a Gantt chart at the record's limits: 1,000 tasks with
// 3,000 links (each list holds at most 16 task IDs), every link a short jump
// forward so that the number of paths is astronomically large. Once on the
// task graph alone (the passes) and once on a day-unit chart, where the
// schedule also writes every task's dates and styles into its cells.
#include "foundation/calendar/Holiday.h"
#include "model/element/ElementServices.h"
#include "model/element/OlvoObject.h"
#include "model/gantt/GanttScheduleGraph.h"
#include "model/style/StyleTable.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <random>
#include <utility>
#include <vector>

namespace
{

constexpr int kTasks = 1000;
constexpr int kLinks = 3000;
constexpr int kMaxJump = 24;

// (from, to) pairs, from < to, no task with more than 16 of either.
std::vector<std::pair<int, int>> MakeLinks()
{
    std::mt19937 rng(24);
    std::vector<int> outs(kTasks, 0);
    std::vector<int> ins(kTasks, 0);
    std::vector<std::vector<char>> used(kTasks, std::vector<char>(kMaxJump + 1, 0));
    std::vector<std::pair<int, int>> links;
    while (static_cast<int>(links.size()) < kLinks)
    {
        const int a = std::uniform_int_distribution<int>(0, kTasks - 2)(rng);
        const int jump = std::uniform_int_distribution<int>(1, kMaxJump)(rng);
        const int b = a + jump;
        if (b >= kTasks || used[a][jump] || outs[a] == COlvoObject::MaxGanttLinks ||
            ins[b] == COlvoObject::MaxGanttLinks)
            continue;
        used[a][jump] = 1;
        ++outs[a];
        ++ins[b];
        links.emplace_back(a, b);
    }
    return links;
}

LONG TermOf(int i)
{
    return 10 * (1 + (i * 7919) % 30);
}

// Every tenth task carries a delay (range(0) 1) or none does.
void BM_ScheduleGraph(benchmark::State& state)
{
    const bool bDelays = state.range(0) != 0;
    GanttScheduleGraph::Network net;
    net.tasks.resize(kTasks);
    for (int i = 0; i < kTasks; ++i)
    {
        net.tasks[static_cast<size_t>(i)].Term = TermOf(i);
        net.tasks[static_cast<size_t>(i)].HasBar = true;
        net.tasks[static_cast<size_t>(i)].Pos = bDelays && i % 10 == 0 ? 20 : 0;
    }
    for (const auto& [a, b] : MakeLinks())
    {
        net.tasks[static_cast<size_t>(a)].next.push_back(b);
        net.tasks[static_cast<size_t>(b)].prev.push_back(a);
        ++net.tasks[static_cast<size_t>(b)].PrevListed;
    }
    for (auto _ : state)
    {
        GanttScheduleGraph::Network work = net;
        benchmark::DoNotOptimize(GanttScheduleGraph::Schedule(work));
    }
}

// 28 diamonds in a chain, 85 tasks, each diamond's long branch listed
// second and longer by half as much as the one before, the last task
// delayed: in walk order each of the 2^28 paths to the last task brings it
// less slack than all before it. Goal: under 1 ms.
void BM_DiamondChain(benchmark::State& state)
{
    constexpr int kDiamonds = 28;
    GanttScheduleGraph::Network net;
    net.tasks.resize(3 * kDiamonds + 1);
    auto link = [&](int a, int b) {
        net.tasks[static_cast<size_t>(a)].next.push_back(b);
        net.tasks[static_cast<size_t>(b)].prev.push_back(a);
        ++net.tasks[static_cast<size_t>(b)].PrevListed;
    };
    for (int i = 0; i < kDiamonds; ++i)
    {
        const int s = 3 * i;
        link(s, s + 1);
        link(s, s + 2);
        link(s + 1, s + 3);
        link(s + 2, s + 3);
        net.tasks[static_cast<size_t>(s + 2)].Term = 10LL << (kDiamonds - 1 - i);
    }
    for (GanttScheduleGraph::Task& t : net.tasks)
    {
        t.Term += 10;
        t.HasBar = true;
    }
    net.tasks.back().Pos = 1000;
    for (auto _ : state)
    {
        GanttScheduleGraph::Network work = net;
        benchmark::DoNotOptimize(GanttScheduleGraph::Schedule(work));
    }
    state.counters["goal_ms"] = 1;
}

void BM_UpdateGanttTotal(benchmark::State& state)
{
    SetElementServices(nullptr);
    CStyleTable styles;
    styles.AddStyle(FALSE, "first", "", "", 100, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, FALSE);
    constexpr int kCols = 9;
    auto chart = std::make_unique<COlvoObject>(ElementKind::Table, &styles);
    for (COlvoObject* p : chart->m_tableCells)
        delete p;
    chart->m_tableCells.clear();
    delete[] chart->m_pInherentData;
    chart->m_pInherentData = nullptr;
    chart->m_ObjectData.InherentDataSize = 0;
    chart->m_ObjectData.Property.TableSheet.ColCount = kCols;
    chart->m_ObjectData.Property.TableSheet.RowCount = COlvoObject::GanttFirstTaskRow + kTasks;
    chart->m_ObjectData.Rect = RECT{0, 0, 4000, 30000};
    chart->CreateCells();
    CHolidayCalendar calendar;
    calendar.Add(new CHoliday("holiday", 5, 3, -1));
    chart->InitGanttChart(calendar, 2, 3, 4, 5, 6, 7);
    chart->SetGanttGoal(0, COleDateTime(2026, 1, 5, 0, 0, 0));
    for (int i = 0; i < kTasks; ++i)
        chart->GetGanttRowCell(COlvoObject::GanttFirstTaskRow + i)->m_ObjectData.Property.TermBarProp.Term = TermOf(i);
    for (const auto& [a, b] : MakeLinks())
    {
        TermBarProperty& from =
            chart->GetGanttRowCell(COlvoObject::GanttFirstTaskRow + a)->m_ObjectData.Property.TermBarProp;
        TermBarProperty& to =
            chart->GetGanttRowCell(COlvoObject::GanttFirstTaskRow + b)->m_ObjectData.Property.TermBarProp;
        from.Next[from.NextCount++] = static_cast<WORD>(b + 1);
        to.Prev[to.PrevCount++] = static_cast<WORD>(a + 1);
    }
    for (auto _ : state)
    {
        chart->UpdateGanttTotal();
        benchmark::DoNotOptimize(chart->GetGanttTotalTerm());
    }
    state.counters["total_days"] = chart->GetGanttTotalTerm() / 10;
    state.counters["goal_ms"] = 15;
}

} // namespace

BENCHMARK(BM_ScheduleGraph)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DiamondChain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UpdateGanttTotal)->Unit(benchmark::kMillisecond);
