// The diagram conversions on a 1,000-card island: to a tree, to a
// cause-and-effect diagram, and both back to islands; and a tree that is a
// chain of 1,000 cards back to islands (the deepest nesting). Each run
// builds the result on a fresh document's page; making the source and
// freeing the result are not timed. Goal: each within 200 ms, and the chain
// linear: 1,000 cards within 5x the CPU time of 250.
#include "document/OlvoDoc.h"
#include "document/OlvoPage.h"
#include "document/ProgramElementServices.h"
#include "model/element/IslandFits.h"
#include "model/element/OlvoObject.h"
#include "views/editing/ConversionCommands.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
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

double ThreadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

// Answers the CPU time of the quickest run.
double Run(benchmark::State& state, COlvoDoc& source, COlvoObject& root, DiagramConversion conv)
{
    size_t nMade = 0;
    double quickest = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        std::unique_ptr<COlvoDoc> target = NewDoc();
        state.ResumeTiming();
        const double start = ThreadCpuMs();
        CConversionTarget t(*target);
        BuildConversion(source, *source.GetCurrentPage(), root, conv, {}, t);
        const double spent = ThreadCpuMs() - start;
        quickest = quickest == 0 ? spent : std::min(quickest, spent);
        nMade = t.Created().size();
        state.PauseTiming();
        target.reset();
        state.ResumeTiming();
    }
    state.counters["made"] = static_cast<double>(nMade);
    return quickest;
}

// The chain's quickest CPU time by its length, for the linearity goal.
std::map<int64_t, double>& ChainCpuMs()
{
    static std::map<int64_t, double> times;
    return times;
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
    {
        // Only the texts and the nesting reach the tree: the chain's island
        // frames are left unfitted, which would cost every card the whole
        // chain below it.
        CDeferIslandFits defer;
        for (int i = 1; i < state.range(0); ++i)
        {
            pLast = doc->AddChildCard(pLast);
            pLast->SetText(std::to_string(i).c_str());
        }
    }
    COlvoObject* pRoot = ConvertOnNewPage(*doc, *pHead, DiagramConversion::IslandToTree);
    ChainCpuMs()[state.range(0)] = Run(state, *doc, *pRoot, DiagramConversion::TreeToIslands);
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
    const std::map<int64_t, double>& chain = ChainCpuMs();
    if (chain.count(250) != 0 && chain.count(1000) != 0 && chain.at(250) > 0)
    {
        // Linear: four times the elements within five times the time.
        const double ratio = chain.at(1000) / chain.at(250);
        std::printf("chain to islands, 1,000 against 250 elements: %.1fx CPU (%.1f / %.1f ms), goal within 5x: %s\n",
                    ratio, chain.at(1000), chain.at(250), ratio <= 5.0 ? "met" : "missed");
    }
    SetElementServices(nullptr);
    return 0;
}
