// The page layout of the island commands on a full page: 50 islands of six
// cards, 200 single cards and an arrow diagram of diamonds (every junction
// splits into two branches that join again, so the paths double with each
// diamond). Goal: a page of about 1,000 elements laid out within 50 ms;
// the arrow diagram's time grows with its junctions, not its paths.
#include "document/OlvoDoc.h"
#include "document/OlvoPage.h"
#include "document/ProgramElementServices.h"
#include "model/element/OlvoObject.h"
#include "views/editing/IslandCommands.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <cstdlib>

namespace
{

using namespace ElementKind;

COlvoObject* Add(COlvoDoc& doc, int nKind, const RECT& rc)
{
    auto* p = new COlvoObject(nKind, &doc.GetStyleTable(), 20, 4, 8);
    p->SetRect(rc);
    doc.AddObject(p);
    return p;
}

void AddArrow(COlvoDoc& doc, COlvoObject* pFrom, COlvoObject* pTo)
{
    COlvoObject* pLine = Add(doc, ConnectLine, RECT{0, 0, 40, 40});
    pLine->SetLinkFrom(pFrom, 0);
    pLine->SetLinkTo(pTo, 0);
    Add(doc, WorkCard, RECT{0, 0, 64, 64})->SetOwner(pLine);
}

void BuildPage(COlvoDoc& doc, int nIslands, int nCards, int nDiamonds)
{
    for (int i = 0; i < nIslands; ++i)
    {
        COlvoObject* pHead = Add(doc, Card, RECT{37 * i, 23 * i, 37 * i + 10, 23 * i + 10});
        for (int k = 0; k < 6; ++k)
            doc.AddChildCard(pHead);
    }
    for (int i = 0; i < nCards; ++i)
        Add(doc, Card, RECT{11 * i, 7 * i, 11 * i + 10, 7 * i + 10});
    COlvoObject* pTop = Add(doc, JunctionPoint, RECT{0, 0, 16, 16});
    for (int i = 0; i < nDiamonds; ++i)
    {
        COlvoObject* pUpper = Add(doc, JunctionPoint, RECT{0, 0, 16, 16});
        COlvoObject* pLower = Add(doc, JunctionPoint, RECT{0, 0, 16, 16});
        COlvoObject* pBottom = Add(doc, JunctionPoint, RECT{0, 0, 16, 16});
        AddArrow(doc, pTop, pUpper);
        AddArrow(doc, pTop, pLower);
        AddArrow(doc, pUpper, pBottom);
        AddArrow(doc, pLower, pBottom);
        pTop = pBottom;
    }
}

void BM_RearrangeFullPage(benchmark::State& state)
{
    COlvoDoc doc;
    doc.m_bAutoDelete = FALSE;
    BuildPage(doc, 50, 200, static_cast<int>(state.range(0)));
    COlvoPage& page = *doc.GetCurrentPage();
    CIslandLayout layout;
    layout.bSnap = true;
    layout.nSnapStep = 8;
    for (auto _ : state)
        benchmark::DoNotOptimize(RearrangeIslands(page, layout, nullptr));
    state.counters["elements"] = page.GetObjectCount();
}
BENCHMARK(BM_RearrangeFullPage)->Arg(10)->Arg(40)->Unit(benchmark::kMillisecond);

void BM_ArrowDiagramOfDiamonds(benchmark::State& state)
{
    COlvoDoc doc;
    doc.m_bAutoDelete = FALSE;
    BuildPage(doc, 0, 0, static_cast<int>(state.range(0)));
    COlvoPage& page = *doc.GetCurrentPage();
    COlvoObject* pStart = page.GetFirstObject();
    for (auto _ : state)
        benchmark::DoNotOptimize(LayoutArrowDiagram(page, *pStart, 0, 0, nullptr));
    state.counters["junctions"] = 1 + 3 * state.range(0);
}
BENCHMARK(BM_ArrowDiagramOfDiamonds)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv); // cards are sized to their text
    CProgramElementServices services;
    SetElementServices(&services);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    SetElementServices(nullptr);
    return 0;
}
