// Speed of the soft shadow under a 400 x 300 shape (read-back blend and the
// ring method of printers and metafiles) and of a 129-band gradient.
#include "foundation/draw/GradientFill.h"
#include "foundation/draw/StyleShape.h"
#include "framework/core/Color.h"
#include "framework/gdi/Dc.h"
#include "tests/support/GdiTestSupport.h"

#include <benchmark/benchmark.h>
#include <cstring>

namespace
{

using Surface = BenchSurface;

// The memset comes before the assignments so every field not named here is zero. The cast to void*
// states that raw bytes are meant, so the structure must stay one that may be cleared this way.
StyleShapeData ShadowedStyle(int shape)
{
    StyleShapeData s;
    std::memset(static_cast<void*>(&s), 0, sizeof(s));
    s.Style.Shape = shape;
    s.Style.Width = 2;
    s.Style.Foreground = RGB(0, 0, 128);
    s.Style.Background = RGB(250, 220, 120);
    s.Style.Shadow = 2;
    s.Style.Depth = 25;
    return s;
}

// With bReadBack the target is passed a second time, as the surface to read from, which picks the
// blend; null leaves the ring method. The target is not cleared between iterations, so each paints
// over the last one's result.
void SoftShadow(benchmark::State& state, int shape, bool bReadBack)
{
    Surface target(480, 380, RGB(240, 240, 240));
    const StyleShapeData style = ShadowedStyle(shape);
    // The rectangle is the shape plus its shadow depth of 25: 445 - 20 = 400 + 25 across and 345 -
    // 20 = 300 + 25 down.
    for (auto _ : state)
        PaintStyleShape(&target.dc, RECT{20, 20, 445, 345}, style, true, 100, bReadBack ? &target.dc : nullptr, false);
}

void BM_SoftShadowRectBlend(benchmark::State& state)
{
    SoftShadow(state, 1, true);
}
void BM_SoftShadowRoundBlend(benchmark::State& state)
{
    SoftShadow(state, 4, true);
}
void BM_SoftShadowRoundRings(benchmark::State& state)
{
    SoftShadow(state, 4, false);
}

void Gradient(benchmark::State& state, int effect)
{
    Surface target(400, 300, RGB(255, 255, 255));
    // The count passed below must match this array's length.
    const COLORREF colors[3] = {RGB(250, 230, 40), RGB(220, 40, 40), RGB(40, 40, 120)};
    for (auto _ : state)
        FillGradientRect(&target.dc, RECT{0, 0, 400, 300}, colors, 3, effect, 0, 0);
}

void BM_Gradient129BandsLinear(benchmark::State& state)
{
    Gradient(state, 1);
}
void BM_Gradient128RingsCentre(benchmark::State& state)
{
    Gradient(state, 2);
}

} // namespace

BENCHMARK(BM_SoftShadowRectBlend);
BENCHMARK(BM_SoftShadowRoundBlend);
BENCHMARK(BM_SoftShadowRoundRings);
BENCHMARK(BM_Gradient129BandsLinear);
BENCHMARK(BM_Gradient128RingsCentre);
