// The diagram conversions on a 1,000-card island: to a tree, to a
// cause-and-effect diagram, and both back to islands; and a tree that is a
// chain of 1,000 cards back to islands (the deepest nesting). Each run
// builds the result on a fresh document's page; making the source and
// freeing the result are not timed. Goal: each within 200 ms.
#include "document/OlvoDoc.h"
#include "document/OlvoPage.h"
#include "document/ProgramElementServices.h"
#include "model/element/OlvoObject.h"
#include "views/editing/ConversionCommands.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace
{

// A heading with 50 cards of 19 cards each: 1,000 cards in all.
COlvoObject* BuildIsland(COlvoDoc& doc)
{
    auto* pHead = new COlvoObject(ElementKind::Card, &doc.GetStyleTable(), 20, 4, 8);
    pHead->SetText("heading");
    doc.AddObject(pHead);
    char text[32];
    for (int i = 0; i < 50; ++i)
    {
        COlvoObject* pGroup = doc.AddChildCard(pHead);
        std::snprintf(text, sizeof text, "group %d", i);
        pGroup->SetText(text);
        for (int k = 0; k < 18; ++k)
        {
            std::snprintf(text, sizeof text, "card %d.%d", i, k);
            doc.AddChildCard(pGroup)->SetText(text);
        }
    }
    return pHead;
}

std::unique_ptr<COlvoDoc> NewDoc()
{
    auto doc = std::make_unique<COlvoDoc>();
    doc->m_bAutoDelete = FALSE;
    return doc;
}

void Run(benchmark::State& state, COlvoDoc& source, COlvoObject& root, DiagramConversion conv)
{
    size_t nMade = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        std::unique_ptr<COlvoDoc> target = NewDoc();
        state.ResumeTiming();
        CConversionTarget t(*target);
        BuildConversion(source, *source.GetCurrentPage(), root, conv, {}, t);
        nMade = t.Created().size();
        state.PauseTiming();
        target.reset();
        state.ResumeTiming();
    }
    state.counters["made"] = static_cast<double>(nMade);
}

void BM_IslandToTree(benchmark::State& state)
{
    std::unique_ptr<COlvoDoc> doc = NewDoc();
    COlvoObject* pHead = BuildIsland(*doc);
    Run(state, *doc, *pHead, DiagramConversion::IslandToTree);
}
BENCHMARK(BM_IslandToTree)->Unit(benchmark::kMillisecond);

void BM_IslandToCauseEffect(benchmark::State& state)
{
    std::unique_ptr<COlvoDoc> doc = NewDoc();
    COlvoObject* pHead = BuildIsland(*doc);
    Run(state, *doc, *pHead, DiagramConversion::IslandToCauseEffect);
}
BENCHMARK(BM_IslandToCauseEffect)->Unit(benchmark::kMillisecond);

void BM_CauseEffectToIslands(benchmark::State& state)
{
    std::unique_ptr<COlvoDoc> doc = NewDoc();
    COlvoObject* pHead = BuildIsland(*doc);
    // The cause-and-effect diagram on a page of its own, from its spine.
    doc->InsertPage(1, "bones");
    doc->SelectPage(1);
    CConversionTarget t(*doc);
    COlvoPage* pIslands = doc->GetPage(0);
    BuildConversion(*doc, *pIslands, *pHead, DiagramConversion::IslandToCauseEffect, {}, t);
    COlvoObject* pSpine = t.Created()[1];
    Run(state, *doc, *pSpine, DiagramConversion::CauseEffectToIslands);
}
BENCHMARK(BM_CauseEffectToIslands)->Unit(benchmark::kMillisecond);

// The source converted onto a page of its own; the made diagram's first
// element is where the conversion back starts.
COlvoObject* ConvertOnNewPage(COlvoDoc& doc, COlvoObject& head, DiagramConversion conv)
{
    const int nPage = doc.GetPageCount();
    COlvoPage* pSource = doc.GetCurrentPage();
    doc.InsertPage(nPage, "converted");
    doc.SelectPage(nPage);
    CConversionTarget t(doc);
    BuildConversion(doc, *pSource, head, conv, {}, t);
    return t.Created().front();
}

void BM_TreeToIslands(benchmark::State& state)
{
    std::unique_ptr<COlvoDoc> doc = NewDoc();
    COlvoObject* pHead = BuildIsland(*doc);
    COlvoObject* pRoot = ConvertOnNewPage(*doc, *pHead, DiagramConversion::IslandToTree);
    Run(state, *doc, *pRoot, DiagramConversion::TreeToIslands);
}
BENCHMARK(BM_TreeToIslands)->Unit(benchmark::kMillisecond);

void BM_ChainTreeToIslands(benchmark::State& state)
{
    std::unique_ptr<COlvoDoc> doc = NewDoc();
    auto* pHead = new COlvoObject(ElementKind::Card, &doc->GetStyleTable(), 20, 4, 8);
    pHead->SetText("0");
    doc->AddObject(pHead);
    COlvoObject* pLast = pHead;
    for (int i = 1; i < state.range(0); ++i)
    {
        pLast = doc->AddChildCard(pLast);
        pLast->SetText(std::to_string(i).c_str());
    }
    COlvoObject* pRoot = ConvertOnNewPage(*doc, *pHead, DiagramConversion::IslandToTree);
    Run(state, *doc, *pRoot, DiagramConversion::TreeToIslands);
}
BENCHMARK(BM_ChainTreeToIslands)->Arg(250)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv); // texts are measured
    CProgramElementServices services;
    SetElementServices(&services);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    SetElementServices(nullptr);
    return 0;
}
