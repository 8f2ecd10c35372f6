// Making and deleting 100,000 cards against a document style table holding
// one style per default-style name (as a new document's table does), without
// the neighbours' services: what the element itself costs. The counter gives
// the time per card, creation and deletion together.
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

void BM_CreateAndDestroyCards(benchmark::State& state)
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
    state.counters["per_card"] =
        benchmark::Counter(kCards, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

} // namespace

BENCHMARK(BM_CreateAndDestroyCards)->Unit(benchmark::kMillisecond);
