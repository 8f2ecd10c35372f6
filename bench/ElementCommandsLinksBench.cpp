// The link command and a card arrangement on a page of 1,000 elements (50
// islands of nine cards under their heads, one island of ten, 240 single
// cards, 250 rectangles), each run as the view runs it: the selection
// summary made, the undo step recorded, the elements changed. Reports the
// mean and the longest run and prints whether each stays within the goal.
#include "document/OlvoDoc.h"
#include "document/OlvoPage.h"
#include "document/ProgramElementServices.h"
#include "document/UndoStore.h"
#include "framework/os/Profile.h"
#include "model/element/ObjectData.h"
#include "model/element/OlvoObject.h"
#include "model/settings/ProgramSettings.h"
#include "model/settings/SettingsProfile.h"
#include "tests/support/ScratchFolder.h"
#include "views/editing/CardArrangements.h"
#include "views/editing/EditCommand.h"
#include "views/editing/EditContext.h"
#include "views/editing/EditFeedback.h"
#include "views/editing/LinkCommands.h"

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

namespace
{

constexpr double kGoalMs = 50;
constexpr int kIslands = 50;
constexpr int kCardsPerIsland = 9;
constexpr int kSingleCards = 240;
constexpr int kRectangles = 250;

std::map<std::string, double> g_longestMs;

COlvoObject* NewElement(COlvoDoc& doc, int nKind, const CRect& rc)
{
    auto* p = new COlvoObject(nKind, &doc.GetStyleTable(), 20, 4, 8);
    p->SetRect(rc);
    return p;
}

// The page; the island of ten heads the page's last island.
std::unique_ptr<COlvoDoc> MakeDocument(COlvoObject*& pTenIsland)
{
    auto doc = std::make_unique<COlvoDoc>();
    doc->m_bAutoDelete = FALSE;
    auto add = [&](int nKind, const CRect& rc) {
        COlvoObject* p = NewElement(*doc, nKind, rc);
        doc->AddObject(p);
        return p;
    };
    auto island = [&](int x, int y, int nCards) {
        COlvoObject* pHead = add(ElementKind::Card, CRect(x, y, x + 120, y + 30));
        for (int c = 0; c < nCards; ++c)
        {
            COlvoObject* pCard = doc->AddChildCard(pHead);
            pCard->SetCardSizeAndMinimum(8 + c % 4, 1 + c % 3);
        }
        pHead->ArrangeChildren();
        return pHead;
    };
    for (int i = 0; i < kIslands; ++i)
        island((i % 10) * 400, (i / 10) * 300, kCardsPerIsland);
    for (int i = 0; i < kSingleCards; ++i)
        add(ElementKind::Card, CRect((i % 25) * 130, 1600 + (i / 25) * 60, (i % 25) * 130 + 110, 1640 + (i / 25) * 60));
    for (int i = 0; i < kRectangles; ++i)
    {
        const int w = 20 + (i * 37) % 90;
        add(ElementKind::Rectangle,
            CRect((i % 25) * 130, 2300 + (i / 25) * 60, (i % 25) * 130 + w, 2340 + (i / 25) * 60));
    }
    pTenIsland = island(4400, 0, 10);
    return doc;
}

// Runs the step once per iteration on one document, timing the context, the
// command and its undo step; before each run the preparation (untimed), after
// it the snapshot writers finish.
void RunCase(benchmark::State& state, const std::string& name,
             const std::function<bool(COlvoDoc&, COlvoObject* pIsland, int nRun)>& step)
{
    CScratchFolder scratch;
    OpenProgramProfile();
    ReadProgramSettings();
    CProgramElementServices services;
    SetElementServices(&services);
    {
        COlvoObject* pIsland = nullptr;
        std::unique_ptr<COlvoDoc> doc = MakeDocument(pIsland);
        CUndoStore::WaitForSnapshotMemory();
        using Clock = std::chrono::steady_clock;
        double longest = 0;
        double total = 0;
        int nRun = 0;
        for (auto _ : state)
        {
            const auto start = Clock::now();
            const bool bDone = step(*doc, pIsland, nRun++);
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
    CloseProfile();
}

void BM_LinkedElement(benchmark::State& state)
{
    RunCase(state, "link command", [](COlvoDoc& doc, COlvoObject*, int nRun) {
        // The last element made is the next one linked from, in turn to
        // each side.
        COlvoObject* pFrom = doc.GetCurrentPage()->GetLastObject();
        while (pFrom != nullptr && pFrom->IsLine())
            pFrom = pFrom->GetPrev();
        doc.DeselectAll();
        pFrom->SetSelect(true);
        CEditContext c = CEditContext::ForPage(&doc);
        CEditFeedback f;
        const CToolElementMaker make = [&doc](UINT nTool) {
            return NewElement(doc, nTool == kLinkLineTool ? ElementKind::ConnectLine : ElementKind::Card,
                              CRect(0, 0, 100, 40));
        };
        return CreateLinkedElement(c, f, nRun % 8, kDefaultLinkObjectTool, nRun % 4, make).pElement != nullptr;
    });
}

void BM_ArrangeCards(benchmark::State& state)
{
    RunCase(state, "card arrangement", [](COlvoDoc& doc, COlvoObject* pIsland, int nRun) {
        static const UINT commands[] = {33120, 33119, 33121, 33122, 33124, 33123};
        doc.DeselectAll();
        pIsland->SetSelect(true);
        CEditContext c = CEditContext::ForPage(&doc);
        c.sel = CSelectionSummary::Of(c.pPage, false, pIsland);
        CEditFeedback f;
        return ArrangeCards(c, f, commands[nRun % 6]);
    });
}

BENCHMARK(BM_LinkedElement)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);
BENCHMARK(BM_ArrangeCards)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv); // cards are fitted to their text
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
