// Raster drawing speed: full-HD blits with the common raster operations,
// filling many small polygons, and one-pixel lines far longer than the screen.
#include "framework/core/Color.h"
#include "framework/gdi/Dc.h"
#include "tests/support/GdiTestSupport.h"

#include <benchmark/benchmark.h>

namespace
{

using Surface = BenchSurface;

void BlitFullHd(benchmark::State& state, DWORD rop)
{
    Surface src(1920, 1080, RGB(200, 100, 50));
    Surface dst(1920, 1080, RGB(20, 40, 60));
    for (auto _ : state)
        dst.dc.BitBlt(0, 0, 1920, 1080, &src.dc, 0, 0, rop);
    state.SetItemsProcessed(state.iterations() * 1920LL * 1080LL);
}

void BM_BlitSrcCopy(benchmark::State& state)
{
    BlitFullHd(state, SRCCOPY);
}
void BM_BlitSrcAnd(benchmark::State& state)
{
    BlitFullHd(state, SRCAND);
}
void BM_BlitSrcInvert(benchmark::State& state)
{
    BlitFullHd(state, SRCINVERT);
}

void BM_FillSmallPolygons(benchmark::State& state)
{
    Surface dst(1920, 1080, RGB(255, 255, 255));
    CBrush brush(RGB(0, 128, 255));
    dst.dc.SelectObject(&brush);
    for (auto _ : state)
    {
        for (int i = 0; i < 10000; ++i)
        {
            int x = (i * 37) % 1900, y = (i * 53) % 1060;
            POINT pts[] = {{x, y}, {x + 12, y + 2}, {x + 16, y + 14}, {x + 4, y + 18}, {x - 2, y + 8}};
            dst.dc.Polygon(pts, 5);
        }
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}

// A dashed one-pixel line billions of pixels long across the screen: the
// cost must be that of the pixels seen.
void BM_ThinLineAcrossBillions(benchmark::State& state)
{
    Surface dst(1920, 1080, RGB(255, 255, 255));
    CPen pen(PS_DASHDOT, 1, RGB(0, 0, 0));
    dst.dc.SelectObject(&pen);
    for (auto _ : state)
    {
        dst.dc.MoveTo(-2000000000, -1000000000);
        dst.dc.LineTo(2000000000, 1000000003);
    }
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_BlitSrcCopy);
BENCHMARK(BM_BlitSrcAnd);
BENCHMARK(BM_BlitSrcInvert);
BENCHMARK(BM_FillSmallPolygons);
BENCHMARK(BM_ThinLineAcrossBillions);

} // namespace
