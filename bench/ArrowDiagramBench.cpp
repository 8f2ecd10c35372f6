// Arrow-diagram times over a lattice of diamonds: every junction point
// splits into two branches that join again, so the number of paths doubles
// with each diamond while the points grow by three. Measures the calculation
// of a page that has its labels already (the usual recalculation) at 500,
// 2,000 and 8,000 points: the time should grow with the points, not the paths.
#include "document/OlvoDoc.h"
#include "document/ProgramElementServices.h"
#include "model/element/OlvoObject.h"
#include "model/settings/StyleSettings.h"
#include "resources/Tamble/Tamble.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

namespace
{

using namespace ElementKind;

COlvoObject* AddPoint(COlvoDoc& doc, COlvoPage* pPage, int x, int y)
{
    auto* p = new COlvoObject(JunctionPoint, &doc.GetStyleTable());
    p->SetRect(RECT{x, y, x + 20, y + 20});
    pPage->AppendObject(p);
    return p;
}

void AddArrow(COlvoDoc& doc, COlvoPage* pPage, COlvoObject* pFrom, COlvoObject* pTo, int nDuration)
{
    auto* pLine = new COlvoObject(Line, &doc.GetStyleTable());
    pPage->AppendObject(pLine);
    pLine->SetLinkFromObject(pFrom);
    pLine->SetLinkToObject(pTo);
    if (nDuration < 0)
        return;
    auto* pCard = new COlvoObject(WorkCard, &doc.GetStyleTable());
    pPage->AppendObject(pCard);
    pCard->SetOwner(pLine);
    pCard->SetWorkCard("work", nDuration, "");
}

// 1 + 3 * diamonds points.
void BuildLattice(COlvoDoc& doc, COlvoPage* pPage, int nDiamonds)
{
    COlvoObject* pTop = AddPoint(doc, pPage, 0, 0);
    for (int i = 0; i < nDiamonds; ++i)
    {
        COlvoObject* pUpper = AddPoint(doc, pPage, 60 * i + 20, -40);
        COlvoObject* pLower = AddPoint(doc, pPage, 60 * i + 20, 40);
        COlvoObject* pBottom = AddPoint(doc, pPage, 60 * i + 40, 0);
        AddArrow(doc, pPage, pTop, pUpper, 10);
        AddArrow(doc, pPage, pTop, pLower, 15);
        AddArrow(doc, pPage, pUpper, pBottom, 10);
        AddArrow(doc, pPage, pLower, pBottom, -1);
        pTop = pBottom;
    }
}

void BM_RecalcDiamondLattice(benchmark::State& state)
{
    const int nDiamonds = static_cast<int>(state.range(0));
    COlvoDoc doc;
    COlvoPage* pPage = doc.GetCurrentPage();
    BuildLattice(doc, pPage, nDiamonds);
    if (!doc.RecalcArrowDiagram(pPage)) // makes the labels
        state.SkipWithError("not computed");
    for (auto _ : state)
        benchmark::DoNotOptimize(doc.RecalcArrowDiagram(pPage));
    state.counters["points"] = 1 + 3 * nDiamonds;
}
BENCHMARK(BM_RecalcDiamondLattice)->Arg(166)->Arg(666)->Arg(2666)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv); // labels are fitted to their text
    CProgramElementServices services;
    SetElementServices(&services);
    if (GetAppStyleTable().Find(OlvoLoadString(40205)) == nullptr)
        AddBuiltInStyles(GetAppStyleTable());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    SetElementServices(nullptr);
    return 0;
}
