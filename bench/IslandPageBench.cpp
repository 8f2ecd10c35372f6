// One page of 500 cards in 20 islands, each island with a caption, drawn
// through COlvoObject::DrawWithChildren at 100 % on a 1600 x 1200 raster
// page, as the diagram view composes an affinity diagram. The islands are
// whatever painter is registered for them; the cards are the card painter
// with wrapped text in the program's usual Japanese face. A second run
// leaves the texts out, to show what they cost.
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

constexpr int kIslands = 20;
constexpr int kCardsPerIsland = 25;
constexpr int kPageW = 1600, kPageH = 1200;
// Islands on a 5 x 4 grid of 320 x 285 units; cards 5 x 5 inside each.
constexpr int kIslandColumns = 5, kIslandW = 320, kIslandH = 285;
constexpr int kCardPitchX = 58, kCardPitchY = 48;

const char* const kTexts[] = {"顧客の声を集める", "Review the plan", "設計の見直し", "試験計画を作る", "納期",
                              "承認待ち"};

StyleData CardStyle(COLORREF fill, int shadow)
{
    StyleData s{};
    s.Shape = StyleData::ShapeRoundSmall;
    s.Width = 1;
    s.Foreground = RGB(0, 0, 128);
    s.Background = fill;
    s.TextColor = RGB(0, 0, 0);
    s.BackColor = CLR_NONE;
    s.Shadow = shadow;
    s.Depth = shadow ? 3 : 0;
    s.FontSize = 90;
    const CString face = Utf8ToCp932("ＭＳ Ｐゴシック");
    std::strncpy(s.Japan.Name, face, sizeof s.Japan.Name - 1);
    std::strncpy(s.AlNum.Name, face, sizeof s.AlNum.Name - 1);
    s.Japan.CharSet = s.AlNum.CharSet = SHIFTJIS_CHARSET;
    return s;
}

std::unique_ptr<COlvoObject> MakeCard(RECT rc, const StyleData& style, int chars, int lines, const char* pszText)
{
    ObjectData d;
    std::memset(&d, 0, sizeof d);
    d.Type = ElementKind::Card;
    d.Rect = rc;
    d.DiagramStyle = style;
    d.Property.Card.CharCount = chars;
    d.Property.Card.LineCount = lines;
    d.Property.Card.TitleStyle = CardStyle(RGB(255, 255, 220), 0);
    auto e = std::make_unique<COlvoObject>(&d, nullptr);
    e->SetText(Utf8ToCp932(pszText));
    return e;
}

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
            headings.push_back(
                MakeCard(RECT{x, y, x + 120, y + 26}, CardStyle(RGB(255, 255, 255), 0), 20, 2, caption.c_str()));
            COlvoObject* pHead = headings.back().get();
            COlvoObject* pElder = nullptr;
            for (int k = 0; k < kCardsPerIsland; ++k)
            {
                // Parent-relative places below the caption.
                const int cx = (k % 5) * kCardPitchX + 10, cy = (k / 5) * kCardPitchY + 40;
                cards.push_back(MakeCard(RECT{cx, cy, cx + 48, cy + 39},
                                         CardStyle(RGB(255, 240 - k % 3 * 20, 200), k % 4 == 0 ? 3 : 0), 8, 3,
                                         kTexts[(i + k) % std::size(kTexts)]));
                COlvoObject* c = cards.back().get();
                c->m_pParent = pHead;
                if (pElder == nullptr)
                    pHead->m_pChild = c;
                else
                {
                    pElder->m_pYounger = c;
                    c->m_pElder = pElder;
                }
                pElder = c;
            }
        }
    }
    ~IslandPage()
    {
        for (auto& c : cards)
            c->m_pParent = c->m_pElder = c->m_pYounger = nullptr;
        for (auto& h : headings)
            h->m_pChild = nullptr;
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
