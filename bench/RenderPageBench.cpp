// One page of 500 mixed figures and lines, most of them with a text in the
// program's usual Japanese face, drawn through COlvoObject::Draw at 100 % on
// a 1600 x 1200 raster page, as the diagram view composes a page. The
// counter gives the time per page; a second run leaves the texts out, to
// show what the text costs.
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

constexpr int kElements = 500;
constexpr int kPageW = 1600, kPageH = 1200;
// A grid of 25 x 20 cells of 64 x 60 units, one element in each.
constexpr int kColumns = 25, kCellW = 64, kCellH = 60;

const char* const kTexts[] = {"工程管理", "Review", "設計", "試験計画", "Plan A", "承認"};

std::unique_ptr<COlvoObject> MakeElement(int i)
{
    using namespace ElementKind;
    const int x = (i % kColumns) * kCellW + 4, y = (i / kColumns) * kCellH + 4;
    const int w = kCellW - 8, h = kCellH - 8;
    static constexpr int kKinds[] = {Rectangle, Ellipse, RoundRect,   Line,   Polyline,
                                     Line,      Sector,  CauseEffect, Bezier, Rectangle};
    const int kind = kKinds[i % std::size(kKinds)];

    ObjectData d;
    std::memset(&d, 0, sizeof d);
    d.Type = kind;
    d.Rect = RECT{x, y, x + w, y + h};
    StyleData& s = d.DiagramStyle;
    s.Shape = StyleData::ShapeRectangle;
    s.Width = static_cast<SHORT>(1 + i % 3);
    s.Foreground = RGB(0, 0, 128);
    s.Background = i % 4 == 0 ? CLR_NONE : RGB(255, 200 - i % 5 * 30, 40 * (i % 4));
    s.TextColor = RGB(0, 0, 0);
    s.BackColor = CLR_NONE;
    s.AlignHorz = 1;
    s.AlignVert = 1;
    s.FontSize = 90;
    const CString face = Utf8ToCp932("ＭＳ Ｐゴシック");
    std::strncpy(s.Japan.Name, face, sizeof s.Japan.Name - 1);
    std::strncpy(s.AlNum.Name, face, sizeof s.AlNum.Name - 1);
    s.Japan.CharSet = s.AlNum.CharSet = SHIFTJIS_CHARSET;
    FigureProperty& f = d.Property.Figure;
    f.Brush = 1;
    f.TextWidth = w;
    f.TextHeight = h / 2;
    if (kind == Line)
    {
        d.Rect = (i / 10) % 2 ? RECT{x, y + h, x + w, y} : RECT{x, y + h / 2, x + w, y + h / 2};
        f.Width = 3; // arrowheads at both ends
        f.EditMode = i % 3 == 0 ? 1 : 0;
    }
    else if (kind == CauseEffect)
    {
        d.Rect = RECT{x, y + h / 2, x + w, y + h / 2};
        f.Width = 200;
    }
    else if (kind == Sector)
    {
        f.Start = POINT{x + w, y + h / 2};
        f.End = POINT{x + w / 2, y};
    }
    else if (kind == Rectangle && i % 20 == 9)
    {
        // A gradient now and then.
        f.SubColorCount = 1;
        f.SubColor0 = RGB(255, 255, 255);
    }
    auto e = std::make_unique<COlvoObject>(&d, nullptr);
    if (kind == Polyline || kind == Bezier)
    {
        e->m_ObjectData.DiagramStyle.Shape = 0;
        const POINT pts[] = {{x, y + h}, {x + w / 3, y}, {x + 2 * w / 3, y + h}, {x + w, y}};
        for (const POINT& p : pts)
            e->AddPoint(p.x, p.y, -1);
        e->m_ObjectData.Rect = RECT{x, y + h, x, y + h};
    }
    if (i % 5 != 4)
        e->SetText(Utf8ToCp932(kTexts[i % std::size(kTexts)]));
    return e;
}

void DrawPage(benchmark::State& state, bool bContents)
{
    RegisterKindPainters();
    RegisterFigureText();
    std::vector<std::unique_ptr<COlvoObject>> page;
    for (int i = 0; i < kElements; ++i)
        page.push_back(MakeElement(i));
    RasterFixture fx(kPageW, kPageH);
    for (auto _ : state)
    {
        fx.Clear();
        for (auto& e : page)
            e->Draw(&fx.dc, 100, DrawModeColor, bContents, nullptr, nullptr);
        benchmark::DoNotOptimize(fx.At(kPageW / 2, kPageH / 2));
    }
    state.counters["per_page"] =
        benchmark::Counter(1, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_DrawPageWithTexts(benchmark::State& state)
{
    DrawPage(state, true);
}

void BM_DrawPageShapesOnly(benchmark::State& state)
{
    DrawPage(state, false);
}

} // namespace

BENCHMARK(BM_DrawPageWithTexts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawPageShapesOnly)->Unit(benchmark::kMillisecond);
