// The Gantt task page and the wizard's link page over 1,000 tasks with
// 3,000 links: the candidates of both menus (goal: 10 ms each), the task
// page opened in its sheet and a typed duration previewed (goal: 50 ms each).
#include "document/OlvoDoc.h"
#include "document/ProgramElementServices.h"
#include "document/UndoStore.h"
#include "foundation/calendar/Holiday.h"
#include "framework/win/PropertySheet.h"
#include "model/element/OlvoObject.h"
#include "resources/Program/GanttTaskDialogs.h"
#include "resources/Program/ProgramDialogs.h"
#include "resources/Program/ProgramResources.h"
#include "ui/gantt/GanttChartOperation.h"
#include "ui/gantt/GanttWizardData.h"
#include "views/editing/GanttCommands.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace
{

constexpr int kTasks = 1000;
// Each task precedes the ones 1, 7 and 31 places after it: 3,000 links less
// the few that would run past the end, never more than 3 a side.
constexpr int kSteps[] = {1, 7, 31};
// Task 500 lies far enough from both ends to have all its links: 469, 493 and 499 before it, 501,
// 507 and 531 after it.
constexpr int kMiddle = kTasks / 2;

// Builds the wizard's result by hand. Links are zero-based indices into tasks, while the names
// count from 1. The steps give 999 + 993 + 969 = 2,961 links, each entered on both sides.
GanttWizardResult Plan()
{
    GanttWizardResult r;
    r.tasks.resize(kTasks);
    for (int i = 0; i < kTasks; ++i)
    {
        r.tasks[static_cast<size_t>(i)].strName = ("task " + std::to_string(i + 1)).c_str();
        r.tasks[static_cast<size_t>(i)].nDuration = 1 + i % 5;
    }
    for (int i = 0; i < kTasks; ++i)
        for (int step : kSteps)
            if (i + step < kTasks)
            {
                r.tasks[static_cast<size_t>(i)].successors.push_back(i + step);
                r.tasks[static_cast<size_t>(i + step)].predecessors.push_back(i);
            }
    return r;
}

struct Chart
{
    std::unique_ptr<COlvoDoc> doc = std::make_unique<COlvoDoc>();
    CHolidayCalendar calendar;
    COlvoObject* pChart = nullptr;
    Chart()
    {
        // The unique_ptr owns the document, so the document must not delete itself as well.
        doc->m_bAutoDelete = FALSE;
        pChart = BuildWizardGanttChart(*doc, Plan(), calendar);
        pChart->GetCell(1, COlvoObject::GanttFirstTaskRow + kMiddle)->SetSelect(true);
    }
    ~Chart()
    {
        // Waits for the undo store's writers before the document is freed, so none is still at
        // work while it goes.
        CUndoStore::WaitForWriters();
        doc.reset();
    }
};

// Built on the first call, which comes from a benchmark and so after main has registered the
// resources and set the element services. A global object would be built before main, too early
// for both. The benchmarks that call this share one chart and its selection.
Chart& Shared()
{
    static Chart chart;
    return chart;
}

void BM_TaskPageCandidates(benchmark::State& state)
{
    Chart& c = Shared();
    const int nRow = COlvoObject::GanttFirstTaskRow + kMiddle;
    const int nTask = static_cast<int>(c.pChart->GetCell(0, nRow)->GetID());
    for (auto _ : state)
        benchmark::DoNotOptimize(FindGanttTaskCandidates(*c.pChart, nRow, nTask, {}, {}));
}
BENCHMARK(BM_TaskPageCandidates)->Unit(benchmark::kMillisecond);

void BM_WizardCandidates(benchmark::State& state)
{
    GanttWizardData data;
    // All tasks must exist before the linking starts, because task i is linked to tasks up to 31
    // places further on. None of this setup is timed.
    for (int i = 0; i < kTasks; ++i)
        data.Tasks.push_back(data.NewTask());
    for (int i = 0; i < kTasks; ++i)
        for (int step : kSteps)
            if (i + step < kTasks)
                LinkWizardTasks(data.Tasks[static_cast<size_t>(i)], data.Tasks[static_cast<size_t>(i + step)]);
    for (auto _ : state)
        benchmark::DoNotOptimize(FindWizardLinkCandidates(data.Tasks, *data.Tasks[kMiddle]));
}
BENCHMARK(BM_WizardCandidates)->Unit(benchmark::kMillisecond);

// What the preview costs beside the page's own work: the chart's schedule
// computed again.
void BM_ScheduleAlone(benchmark::State& state)
{
    Chart& c = Shared();
    for (auto _ : state)
        c.pChart->UpdateGanttTotal();
}
BENCHMARK(BM_ScheduleAlone)->Unit(benchmark::kMillisecond);

void BM_TaskPageOpening(benchmark::State& state)
{
    Chart& c = Shared();
    for (auto _ : state)
    {
        CGanttChartOperation page(c.pChart->GetTableCell(0));
        CPropertySheet sheet("ガントチャート");
        sheet.AddPage(&page);
        sheet.Create();
        // Closing the window is left out of the time. The clock runs again before the scope ends,
        // so the destructors of sheet and page are still counted, as is their construction above.
        state.PauseTiming();
        sheet.DestroyWindow();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_TaskPageOpening)->Unit(benchmark::kMillisecond);

void BM_TaskPagePreview(benchmark::State& state)
{
    Chart& c = Shared();
    CGanttChartOperation page(c.pChart->GetTableCell(0));
    CPropertySheet sheet("ガントチャート");
    sheet.AddPage(&page);
    sheet.Create();
    CWnd* pTerm = page.GetDlgItem(IDC_GTASK_TERM);
    int n = 0;
    // Types 2 to 8 in turn and then 2 again, so each text differs from the one before and no pass
    // sets an unchanged value.
    for (auto _ : state)
        pTerm->SetWindowText(std::to_string(2 + n++ % 7).c_str());
    sheet.DestroyWindow();
}
BENCHMARK(BM_TaskPagePreview)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // The reason for a main of its own: Qt needs the application object before the sheets can be
    // created, and the resources and services must be in place before a benchmark runs.
    QApplication app(argc, argv);
    RegisterProgramResources();
    RegisterProgramDialogs();
    CProgramElementServices services;
    SetElementServices(&services);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // services is a local of main, so the global pointer is cleared before it goes out of scope.
    SetElementServices(nullptr);
    return 0;
}
