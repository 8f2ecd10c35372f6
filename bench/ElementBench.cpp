// Making and deleting cards against a document style table holding one
// style per default-style name (as a new document's table does), without
// the neighbours' services: what the element itself costs. The counters
// give the time per card, creation and deletion together.
//
// The program makes a card at a time, so the goal (15 us a card) is timed
// on cards made and deleted one after another. Holding 100,000 cards at
// once is timed too: there the first touch of 280 MB of fresh memory on
// every round outweighs the element's own work. A card added to an island
// and taken out again refits the island's heading to its text each time.
#include "model/element/ElementServices.h"
#include "model/element/OlvoObject.h"
#include "model/style/StyleTable.h"
#include "resources/Tamble/Tamble.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

namespace
{

constexpr int kCards = 100000;

void FillStyleTable(CStyleTable& table)
{
    static constexpr UINT kStyleIds[] = {40009, 40010, 40011, 40090, 40108, 40109, 40112,
                                         40113, 40139, 40158, 40159, 40212, 40330};
    table.AddStyle(FALSE, "first", "", "", 100, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, FALSE);
    for (UINT id : kStyleIds)
        table.AddStyle(FALSE, OlvoLoadString(id), "", "", 105, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 0xFFFFFF, 0, 0, 0,
                       FALSE);
}

void PerCard(benchmark::State& state, int nCards)
{
    state.counters["per_card"] =
        benchmark::Counter(nCards, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_CreateAndDestroyCards(benchmark::State& state)
{
    SetElementServices(nullptr);
    CStyleTable styles;
    FillStyleTable(styles);
    for (auto _ : state)
        for (int i = 0; i < kCards; ++i)
        {
            auto card = std::make_unique<COlvoObject>(ElementKind::Card, &styles);
            benchmark::DoNotOptimize(card->m_ObjectData.Property.Card.CharCount);
        }
    PerCard(state, kCards);
}

void BM_CreateAndDestroyManyCards(benchmark::State& state)
{
    SetElementServices(nullptr);
    CStyleTable styles;
    FillStyleTable(styles);
    std::vector<std::unique_ptr<COlvoObject>> cards(kCards);
    for (auto _ : state)
    {
        for (auto& card : cards)
            card = std::make_unique<COlvoObject>(ElementKind::Card, &styles);
        benchmark::DoNotOptimize(cards.back()->m_ObjectData.Property.Card.CharCount);
        for (auto& card : cards)
            card.reset();
    }
    PerCard(state, kCards);
}

void BM_AddAndRemoveIslandCards(benchmark::State& state)
{
    constexpr int kAdded = 10000;
    SetElementServices(nullptr);
    CStyleTable styles;
    FillStyleTable(styles);
    COlvoObject island(ElementKind::Card, &styles);
    island.SetText("\x8c\x9f\x93\xa2\x8d\x80\x96\xda"); // 検討項目
    std::vector<std::unique_ptr<COlvoObject>> members;
    for (int i = 0; i < 3; ++i)
    {
        members.push_back(std::make_unique<COlvoObject>(ElementKind::Card, &styles));
        island.AppendChild(members.back().get(), true);
    }
    for (auto _ : state)
        for (int i = 0; i < kAdded; ++i)
        {
            auto card = std::make_unique<COlvoObject>(ElementKind::Card, &styles);
            island.AppendChild(card.get(), true);
            card->DetachFromParent();
        }
    PerCard(state, kAdded);
    for (auto& member : members)
        member->DetachFromParent();
}

} // namespace

BENCHMARK(BM_CreateAndDestroyCards)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CreateAndDestroyManyCards)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AddAndRemoveIslandCards)->Unit(benchmark::kMillisecond);
