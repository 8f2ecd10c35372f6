// One page of 500 cards in 20 islands, each island with a caption, drawn
// through COlvoObject::DrawWithChildren at 100 % on a 1600 x 1200 raster
// page, as the diagram view composes an affinity diagram. The islands are
// whatever painter is registered for them; the cards are the card painter
// with wrapped text in the program's usual Japanese face. A second run
// leaves the texts out, to show what they cost.
#include "bench/CardScene.h"
#include "framework/core/CodePage.h"
#include "framework/gdi/Dc.h"
#include "model/element/OlvoObject.h"
#include "model/render/DrawFlags.h"
#include "model/render/ElementPaint.h"
#include "tests/support/GdiTestSupport.h"

#include <benchmark/benchmark.h>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{

using CardScene::CardStyle;
using CardScene::MakeCard;

constexpr int kIslands = 20;
constexpr int kCardsPerIsland = 25;
constexpr int kPageW = 1600, kPageH = 1200;
// Islands on a 5 x 4 grid of 320 x 285 units; cards 5 x 5 inside each.
constexpr int kIslandColumns = 5, kIslandW = 320, kIslandH = 285;
constexpr int kCardPitchX = 58, kCardPitchY = 48;

const char* const kTexts[] = {"顧客の声を集める", "Review the plan", "設計の見直し", "試験計画を作る", "納期",
                              "承認待ち"};

struct IslandPage
{
    std::vector<std::unique_ptr<COlvoObject>> headings;
    std::vector<std::unique_ptr<COlvoObject>> cards;

    IslandPage()
    {
        RegisterKindPainters();
        for (int i = 0; i < kIslands; ++i)
        {
            const int x = (i % kIslandColumns) * kIslandW + 20, y = (i / kIslandColumns) * kIslandH + 30;
            const std::string caption = "島 " + std::to_string(i + 1) + " の見出し";
            headings.push_back(MakeCard(RECT{x, y, x + 120, y + 26}, CardStyle(RGB(255, 255, 255), 0), 20, 2,
                                        Utf8ToCp932(caption.c_str())));
            std::vector<COlvoObject*> children;
            for (int k = 0; k < kCardsPerIsland; ++k)
            {
                // Parent-relative places below the caption.
                const int cx = (k % 5) * kCardPitchX + 10, cy = (k / 5) * kCardPitchY + 40;
                cards.push_back(MakeCard(RECT{cx, cy, cx + 48, cy + 39},
                                         CardStyle(RGB(255, 240 - k % 3 * 20, 200), k % 4 == 0 ? 3 : 0), 8, 3,
                                         Utf8ToCp932(kTexts[(i + k) % std::size(kTexts)])));
                children.push_back(cards.back().get());
            }
            LinkChildren(headings.back().get(), children);
        }
    }
    ~IslandPage()
    {
        for (auto& h : headings)
            UnlinkChildren(h.get());
    }
    IslandPage(const IslandPage&) = delete;
    IslandPage& operator=(const IslandPage&) = delete;

    void Draw(CDC* pDC, bool bContents)
    {
        for (auto& h : headings)
            h->DrawWithChildren(pDC, 100, DrawModeColor, bContents, nullptr, nullptr);
    }
};

void BM_IslandPage(benchmark::State& state)
{
    IslandPage page;
    RasterFixture fx(kPageW, kPageH);
    const bool bContents = state.range(0) != 0;
    for (auto _ : state)
    {
        fx.Clear(RGB(255, 255, 255));
        page.Draw(&fx.dc, bContents);
    }
    state.counters["cards"] = kIslands * kCardsPerIsland;
}

} // namespace

BENCHMARK(BM_IslandPage)->Arg(1)->Arg(0)->ArgName("texts")->Unit(benchmark::kMillisecond);
