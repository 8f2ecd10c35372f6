// Shapes and lines on the raster device against the toolkit's own painter
// drawing the same work (antialiasing off, same pens and brushes) in the same
// run: 10,000 filled ellipses, six-point polygons, one-pixel lines and
// width-5 lines on a full-HD surface; the ellipses and width-5 lines again
// with sizes spread from a few pixels to a third of the surface. Each benchmark's time is ours; the
// counters give both sides' best run in milliseconds and their ratio.
#include "framework/core/Color.h"
#include "framework/gdi/Dc.h"
#include "tests/support/GdiTestSupport.h"

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

namespace
{

// The same geometry is drawn through CDC and through QPainter, and the two are timed in turn. A
// benchmark fills its lists from a fresh Scene, wraps one drawing function per side in a Work and
// passes it to SideBySide, which owns both surfaces and keeps the shortest time of either side.
// The lists, pens and brushes are made before timing starts. The drawing functions capture them by
// reference, so they must live until SideBySide returns.
constexpr int kWidth = 1920, kHeight = 1080, kCount = 10000;

// The same pseudo-random scene every run.
struct Scene
{
    // Every Scene starts from this seed, so a benchmark's shapes do not depend on which others ran
    // before it.
    std::uint32_t seed = 12345;
    int Next(int lo, int hi)
    {
        // The multiplication wraps modulo 2^32, and the weak low eight bits are dropped. The
        // result runs from lo to hi - 1, so Next(6, 80) gives 6 to 79; hi must be greater than lo
        // or the remainder divides by zero.
        seed = seed * 1664525u + 1013904223u;
        return lo + static_cast<int>((seed >> 8) % static_cast<std::uint32_t>(hi - lo));
    }
    // Sizes spread evenly over their scale, from lo to hi: as many shapes a
    // few pixels across as a hundred.
    int Spread(int lo, int hi)
    {
        // f is in [0, 1) and becomes the exponent, so equal steps of f multiply the size by equal
        // factors. Spread(3, 640) gives 3 at f = 0 and 43 at f = 0.5, where an even spread would
        // give about 321. lo must be above zero.
        double f = Next(0, 1 << 16) / 65536.0;
        return static_cast<int>(lo * std::pow(static_cast<double>(hi) / lo, f));
    }
};

// Sizes from a few pixels to a third of the page.
constexpr int kSmallest = 3, kLargestW = kWidth / 3, kLargestH = kHeight / 3;

struct Work
{
    std::function<void(CDC&)> ours;
    std::function<void(QPainter&)> toolkit;
};

// Wall time from the steady clock, which does not jump when the system time is set.
double Milliseconds(const std::function<void()>& f)
{
    auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

void SideBySide(benchmark::State& state, const Work& work)
{
    BenchSurface ours(kWidth, kHeight, RGB(255, 255, 255));
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    // Larger than a real time, so the first iteration replaces both.
    double bestOurs = 1e300, bestToolkit = 1e300;
    for (auto _ : state)
    {
        double o = Milliseconds([&] { work.ours(ours.dc); });
        // Filled between the two measurements, so it counts for neither side.
        image.fill(Qt::white);
        double t = Milliseconds([&] {
            // The painter is created and destroyed inside the timed function, so its setup and
            // finish count as toolkit time, and it has let go of the image before the next fill.
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing, false);
            work.toolkit(painter);
        });
        bestOurs = std::min(bestOurs, o);
        bestToolkit = std::min(bestToolkit, t);
        // The library expects seconds, and o is in milliseconds.
        state.SetIterationTime(o / 1000);
    }
    state.counters["ours_ms"] = bestOurs;
    state.counters["qpainter_ms"] = bestToolkit;
    // The two bests may come from different iterations. 12 ms against 10 ms gives 1.2, so above 1
    // ours is slower.
    state.counters["ratio"] = bestOurs / bestToolkit;
}

void FilledEllipses(benchmark::State& state, bool bSpread)
{
    std::vector<QRect> boxes;
    Scene s;
    for (int i = 0; i < kCount; ++i)
    {
        // Starting up to 20 pixels outside the left and top edges, and close to the right and
        // bottom ones, makes some shapes cross the border, so clipping is exercised too.
        const int x = s.Next(-20, kWidth), y = s.Next(-20, kHeight);
        if (bSpread)
            boxes.emplace_back(x, y, s.Spread(kSmallest, kLargestW), s.Spread(kSmallest, kLargestH));
        else
            boxes.emplace_back(x, y, s.Next(6, 80), s.Next(6, 60));
    }
    CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
    CBrush brush(RGB(40, 160, 220));
    Work w;
    w.ours = [&](CDC& dc) {
        CPen* oldPen = dc.SelectObject(&pen);
        CBrush* oldBrush = dc.SelectObject(&brush);
        // QRect::right() is left + width - 1, so the edge is computed from the width: left 10 and
        // width 20 pass 30, not 29.
        for (const QRect& r : boxes)
            dc.Ellipse(r.left(), r.top(), r.left() + r.width(), r.top() + r.height());
        // Restores the earlier pen and brush, so the next iteration starts from the same state.
        dc.SelectObject(oldPen);
        dc.SelectObject(oldBrush);
    };
    w.toolkit = [&](QPainter& p) {
        p.setPen(QPen(QColor(0, 0, 0), 1));
        p.setBrush(QColor(40, 160, 220));
        for (const QRect& r : boxes)
            p.drawEllipse(r);
    };
    SideBySide(state, w);
}

void BM_FilledEllipses(benchmark::State& state)
{
    FilledEllipses(state, false);
}

void BM_FilledEllipsesSpread(benchmark::State& state)
{
    FilledEllipses(state, true);
}

void BM_SixPointPolygons(benchmark::State& state)
{
    // One flat list with six consecutive points per polygon; both drawing loops step by six and
    // rely on this.
    std::vector<POINT> pts;
    Scene s;
    for (int i = 0; i < kCount; ++i)
    {
        int x = s.Next(-20, kWidth), y = s.Next(-20, kHeight);
        for (int k = 0; k < 6; ++k)
            pts.push_back(POINT{x + s.Next(0, 70), y + s.Next(0, 70)});
    }
    // Converted ahead of time, so the toolkit is not charged for it.
    std::vector<QPoint> qpts;
    for (const POINT& p : pts)
        qpts.emplace_back(p.x, p.y);
    CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
    CBrush brush(RGB(220, 120, 40));
    Work w;
    w.ours = [&](CDC& dc) {
        CPen* oldPen = dc.SelectObject(&pen);
        CBrush* oldBrush = dc.SelectObject(&brush);
        for (size_t i = 0; i < pts.size(); i += 6)
            dc.Polygon(&pts[i], 6);
        dc.SelectObject(oldPen);
        dc.SelectObject(oldBrush);
    };
    w.toolkit = [&](QPainter& p) {
        p.setPen(QPen(QColor(0, 0, 0), 1));
        p.setBrush(QColor(220, 120, 40));
        // Random corners often make an outline cross itself, so the fill rule changes the pixels.
        // Odd-even corresponds to GDI's default alternate mode.
        for (size_t i = 0; i < qpts.size(); i += 6)
            p.drawPolygon(&qpts[i], 6, Qt::OddEvenFill);
    };
    SideBySide(state, w);
}

void Lines(benchmark::State& state, int width, bool bSpread = false)
{
    std::vector<QLine> lines;
    Scene s;
    for (int i = 0; i < kCount; ++i)
    {
        int x = s.Next(-20, kWidth), y = s.Next(-20, kHeight);
        if (bSpread)
        {
            // Each way from the start, either sign.
            const int dx = s.Spread(kSmallest, kLargestW), dy = s.Spread(kSmallest, kLargestH);
            // Next(0, 2) is 0 or 1, so each axis gets its sign separately; otherwise these lines
            // would all run down and to the right.
            lines.emplace_back(x, y, x + (s.Next(0, 2) ? dx : -dx), y + (s.Next(0, 2) ? dy : -dy));
        }
        else
            lines.emplace_back(x, y, x + s.Next(-150, 150), y + s.Next(-150, 150));
    }
    CPen pen(PS_SOLID, width, RGB(20, 20, 120));
    Work w;
    w.ours = [&](CDC& dc) {
        CPen* old = dc.SelectObject(&pen);
        for (const QLine& l : lines)
        {
            dc.MoveTo(l.x1(), l.y1());
            dc.LineTo(l.x2(), l.y2());
        }
        dc.SelectObject(old);
    };
    w.toolkit = [&](QPainter& p) {
        // Round ends and joins are what a wide solid GDI pen draws; QPen's default square caps
        // would cover different pixels.
        p.setPen(QPen(QColor(20, 20, 120), width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        for (const QLine& l : lines)
            p.drawLine(l);
    };
    SideBySide(state, w);
}

void BM_OnePixelLines(benchmark::State& state)
{
    Lines(state, 1);
}

void BM_Width5Lines(benchmark::State& state)
{
    Lines(state, 5);
}

void BM_Width5LinesSpread(benchmark::State& state)
{
    Lines(state, 5, true);
}

// Manual time makes the library report what SetIterationTime was given, leaving out the toolkit's
// share of the loop. The fixed count gives both sides 20 tries at their best.
BENCHMARK(BM_FilledEllipses)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_FilledEllipsesSpread)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_SixPointPolygons)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_OnePixelLines)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_Width5Lines)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_Width5LinesSpread)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace
