// The table commands on a table of 100 x 100 cells, each run as the view
// runs it: the selection summary made, the command's undo step recorded,
// the table changed. Reports the mean and the longest run of each command
// and prints whether every command stays within the goal.
#include "document/OlvoDoc.h"
#include "document/OlvoPage.h"
#include "document/ProgramElementServices.h"
#include "document/UndoStore.h"
#include "framework/core/MessageBoxCore.h"
#include "framework/os/Profile.h"
#include "model/element/ObjectData.h"
#include "model/element/OlvoObject.h"
#include "model/settings/ProgramSettings.h"
#include "model/settings/SettingsProfile.h"
#include "tests/support/ScratchFolder.h"
#include "views/editing/EditCommand.h"
#include "views/editing/EditContext.h"
#include "views/editing/EditFeedback.h"
#include "views/editing/TableCommands.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{

constexpr double kGoalMs = 50;
constexpr int kSide = 100;

std::map<std::string, double> g_longestMs;

// One 100 x 100 table on the page, selected and current.
std::unique_ptr<COlvoDoc> MakeDocument()
{
    auto doc = std::make_unique<COlvoDoc>();
    doc->m_bAutoDelete = FALSE;
    auto* t = new COlvoObject(ElementKind::Table, &doc->GetStyleTable(), 20, 4, 8);
    t->SetRect(CRect(0, 0, kSide * 64, kSide * 24));
    doc->AddObject(t);
    t->SetTableSize(kSide, kSide, true);
    t->UpdateLayout(false);
    t->SetSelect(true);
    return doc;
}

COlvoObject* TableOf(COlvoDoc& doc)
{
    COlvoObject* t = nullptr;
    ForEachPageElement(doc.GetCurrentPage(), [&](COlvoObject* p) {
        if (p->IsTable(true))
            t = p;
    });
    return t;
}

// Only the given cells of the table selected.
void SelectCells(COlvoObject& t, const std::vector<std::pair<int, int>>& cells)
{
    t.SelectAllCells(false);
    for (const auto& [k, r] : cells)
        t.SelectCellAt(k, r, true);
}

using Prepare = std::function<void(COlvoObject& table, int nRun)>;
using Step = std::function<bool(CEditContext&, CEditFeedback&, int nRun)>;

// Runs the step once per iteration on one document, timing the context, the
// command and its undo step; before each run the cells are picked
// (untimed), after it the snapshot writers finish.
void RunCase(benchmark::State& state, const std::string& name, const Prepare& prepare, const Step& step)
{
    CScratchFolder scratch;
    OpenProgramProfile();
    ReadProgramSettings();
    CProgramElementServices services;
    SetElementServices(&services);
    SetMessageBoxHook([](const CString&, const CString&, UINT) { return IDOK; });
    {
        std::unique_ptr<COlvoDoc> doc = MakeDocument();
        CUndoStore::WaitForSnapshotMemory();
        using Clock = std::chrono::steady_clock;
        double longest = 0;
        double total = 0;
        int nRun = 0;
        for (auto _ : state)
        {
            COlvoObject* t = TableOf(*doc);
            if (t == nullptr)
            {
                state.SkipWithError("the table is gone");
                break;
            }
            t->SetSelect(true);
            prepare(*t, nRun);
            const auto start = Clock::now();
            CEditContext context = CEditContext::ForPage(doc.get());
            CEditFeedback feedback;
            const bool bDone = step(context, feedback, nRun++);
            const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
            if (!bDone)
            {
                state.SkipWithError("the command changed nothing");
                break;
            }
            state.SetIterationTime(seconds);
            longest = std::max(longest, seconds * 1000);
            total += seconds * 1000;
            CUndoStore::WaitForWriters();
        }
        state.counters["max_ms"] = longest;
        state.counters["mean_ms"] = nRun > 0 ? total / nRun : 0;
        g_longestMs[name] = std::max(g_longestMs[name], longest);
        doc.reset();
        CUndoStore::WaitForWriters();
    }
    SetElementServices(nullptr);
    SetMessageBoxHook(nullptr);
}

// A column and a row, one cell in each, from the middle of the table.
void BM_DeleteColumnsAndRows(benchmark::State& state)
{
    RunCase(
        state, "delete columns, rows",
        [](COlvoObject& t, int nRun) {
            SelectCells(t, {{40 + nRun % 7, 30}, {10, 40 + nRun % 5}});
        },
        [](CEditContext& c, CEditFeedback& f, int nRun) {
            return nRun % 2 == 0 ? DeleteTableColumns(c, f) : DeleteTableRows(c, f);
        });
}

void BM_InsertColumnOrRow(benchmark::State& state)
{
    const InsertPositionAsker after = [](InsertPositionRequest& r) {
        r.nPosition = 1;
        return true;
    };
    RunCase(
        state, "insert column, row",
        [](COlvoObject& t, int nRun) {
            SelectCells(t, {{50, 20 + nRun % 9}});
        },
        [after](CEditContext& c, CEditFeedback& f, int nRun) {
            return nRun % 2 == 0 ? InsertTableColumn(c, f, after) : InsertTableRow(c, f, after);
        });
}

// Half a row's cells (widths), or half a column's (heights).
void BM_Equalise(benchmark::State& state)
{
    RunCase(
        state, "equal widths, heights",
        [](COlvoObject& t, int nRun) {
            std::vector<std::pair<int, int>> cells;
            for (int i = 0; i < kSide / 2; ++i)
                cells.emplace_back(nRun % 2 == 0 ? i * 2 : 60, nRun % 2 == 0 ? 60 : i * 2);
            SelectCells(t, cells);
        },
        [](CEditContext& c, CEditFeedback& f, int nRun) {
            return nRun % 2 == 0 ? EqualizeTableColumns(c, f) : EqualizeTableRows(c, f);
        });
}

void BM_Move(benchmark::State& state)
{
    RunCase(
        state, "move row, column",
        [](COlvoObject& t, int) {
            SelectCells(t, {{50, 50}});
        },
        [](CEditContext& c, CEditFeedback& f, int nRun) {
            const TableMove moves[] = {TableMove::RowUp, TableMove::ColumnRight, TableMove::RowDown,
                                       TableMove::ColumnLeft};
            return MoveTableLine(c, f, moves[nRun % 4]);
        });
}

BENCHMARK(BM_DeleteColumnsAndRows)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);
BENCHMARK(BM_InsertColumnOrRow)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);
BENCHMARK(BM_Equalise)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);
BENCHMARK(BM_Move)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv); // cells are fitted to their text
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    bool bMet = true;
    for (const auto& [name, ms] : g_longestMs)
    {
        std::printf("%-22s longest %.1f ms\n", name.c_str(), ms);
        bMet = bMet && ms <= kGoalMs;
    }
    std::printf("every command within %.0f ms: %s\n", kGoalMs, bMet ? "met" : "missed");
    return 0;
}
