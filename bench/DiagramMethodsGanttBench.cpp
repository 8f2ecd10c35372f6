// Gantt charts and text import of the diagram: a 500-task arrow diagram
// turned into a chart (times, task walk and sort, the 503-row table and its
// schedule), and 1,000 text lines imported as cards and as one table. Goal:
// each within 200 ms.
#include "document/OlvoDoc.h"
#include "document/OlvoPage.h"
#include "document/ProgramElementServices.h"
#include "document/UndoStore.h"
#include "foundation/calendar/Holiday.h"
#include "model/element/OlvoObject.h"
#include "views/editing/EditContext.h"
#include "views/editing/EditFeedback.h"
#include "views/editing/FileImportCommands.h"
#include "views/editing/GanttCommands.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace
{

using namespace ElementKind;

COlvoObject* Add(COlvoDoc& doc, int nKind, const RECT& rc)
{
    // The constructor's last three arguments are the same for each element made here, so elements
    // differ only in kind, rectangle and what the caller sets afterwards.
    auto* p = new COlvoObject(nKind, &doc.GetStyleTable(), 20, 4, 8);
    p->SetRect(rc);
    doc.AddObject(p);
    return p;
}

// A chain of tasks between numbered junction points.
COlvoObject* BuildArrowChain(COlvoDoc& doc, int nTasks)
{
    COlvoObject* pStart = Add(doc, JunctionPoint, RECT{0, 0, 16, 16});
    COlvoObject* pFrom = pStart;
    // Each task adds a point, a line and a card, so 500 tasks give 1 + 3 * 500 = 1,501 elements.
    // Task 2 has its line from x 80 to 120 at y 8, half the height of the 16-pixel points, and
    // ends at the point whose left edge is 120.
    for (int i = 0; i < nTasks; ++i)
    {
        COlvoObject* pTo = Add(doc, JunctionPoint, RECT{40 * (i + 1), 0, 40 * (i + 1) + 16, 16});
        COlvoObject* pLine = Add(doc, ConnectLine, RECT{40 * i, 8, 40 * (i + 1), 8});
        pLine->SetLinkFrom(pFrom, 15);
        pLine->SetLinkTo(pTo, 15);
        COlvoObject* pCard = Add(doc, WorkCard, RECT{40 * i, 20, 40 * i + 64, 44});
        // The card hangs on the line, not on a point: this ties the task's name and number to its
        // arrow.
        pCard->SetOwner(pLine);
        // The number runs from 10 to 40 in steps of 5 and repeats every seven tasks: task 8 gets
        // 10 + 1 * 5 = 15.
        pCard->SetWorkCard(("task " + std::to_string(i)).c_str(), 10 + i % 7 * 5, "");
        pFrom = pTo;
    }
    return pStart;
}

void BM_ArrowDiagramToChart(benchmark::State& state)
{
    const CHolidayCalendar calendar;
    for (auto _ : state)
    {
        state.PauseTiming();
        auto doc = std::make_unique<COlvoDoc>();
        // The unique_ptr owns the document, so it must not delete itself as well.
        doc->m_bAutoDelete = FALSE;
        COlvoObject* pStart = BuildArrowChain(*doc, static_cast<int>(state.range(0)));
        // Selected before the context is taken, so that the conversion starts with the head of the
        // chain selected.
        pStart->SetSelect(true);
        CEditContext c = CEditContext::ForPage(doc.get());
        CEditFeedback f;
        state.ResumeTiming();
        ConvertArrowToGantt(
            c, f, {},
            [&](int, const CString& strName) {
                // Appends the chart's page and makes it current; after the insertion its index is
                // the count less one. The same document is returned, so each iteration needs a
                // fresh one.
                doc->InsertPage(doc->GetPageCount(), strName);
                doc->SelectPage(doc->GetPageCount() - 1);
                return doc.get();
            },
            calendar);
        state.PauseTiming();
        // Snapshot writers finish before the document goes, outside the measured time.
        CUndoStore::WaitForWriters();
        doc.reset();
        // The timer must be running when the loop comes round, because the next pass begins by
        // pausing it.
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ArrowDiagramToChart)->Arg(500)->Unit(benchmark::kMillisecond);

void BM_TextLines(benchmark::State& state)
{
    const int nKind = static_cast<int>(state.range(0));
    std::vector<CString> lines;
    for (int i = 0; i < 1000; ++i)
        lines.emplace_back(("line " + std::to_string(i)).c_str());
    for (auto _ : state)
    {
        state.PauseTiming();
        auto doc = std::make_unique<COlvoDoc>();
        doc->m_bAutoDelete = FALSE;
        CEditContext c = CEditContext::ForPage(doc.get());
        CEditFeedback f;
        TextImportRequest request;
        request.nKind = nKind;
        request.nColumns = 4;
        state.ResumeTiming();
        // Makes the elements the import asks for, without adding them to the document as Add does.
        // A table also gets its size here, 64 by 24 pixels a cell: 4 columns by 250 rows would be
        // 256 by 6,000.
        ImportTextLines(c, f, lines, request, [&](int k, int nColumns, int nRows) {
            auto* p = new COlvoObject(k, &doc->GetStyleTable(), 20, 4, 8);
            if (k == Table)
            {
                p->SetTableSize(nColumns, nRows, true);
                p->SetRect(CRect(0, 0, 64 * nColumns, 24 * nRows));
            }
            return p;
        });
        state.PauseTiming();
        CUndoStore::WaitForWriters();
        doc.reset();
        state.ResumeTiming();
    }
}
// Cards (2) and one table (27).
BENCHMARK(BM_TextLines)->Arg(Card)->Arg(Table)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Set before QApplication, which picks its platform on construction; the final 0 keeps a value
    // already in the environment.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv); // cards are sized to their text
    CProgramElementServices services;
    SetElementServices(&services);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Unregistered while the local services object still exists, so no dangling pointer is left
    // behind.
    SetElementServices(nullptr);
    return 0;
}
