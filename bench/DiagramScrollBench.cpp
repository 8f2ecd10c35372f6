// One line scroll of the diagram view over a page of 1,000 cards with a
// 1920 x 1080 drawing area: the scroll bar's line step reaches the view as
// the bar sends it, the window and both buffers move, the strip that came
// into view is rendered and the window painted, and the toolkit paints and
// flushes the window as its event loop would next. A second benchmark turns
// the wheel one notch over the view as the toolkit delivers it, with the
// messages that posts and the paint. Beside them, the toolkit's painter
// draws the same strip's cards into an image of the strip's size: the
// floor. Down and up steps alternate, so the view stays over the cards.
// Goal: 4 ms of CPU a step and a notch; the closing lines give the times,
// ratios and the paints a step took.
#include "bench/DiagramScene.h"
#include "bench/FastestReporter.h"
#include "framework/core/CodePage.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QWheelEvent>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace
{

constexpr double kGoalSeconds = 0.004;
using namespace DiagramBench;

constexpr int kStepsEachWay = 20;

struct Scene : DiagramScene
{
    Scene() : DiagramScene(0) {}
    void Scroll(int nCode)
    {
        CScrollBar& bar = pView->GetVertScrollBar();
        pView->SendMessage(WM_VSCROLL, MAKEWPARAM(nCode, 0), reinterpret_cast<LPARAM>(&bar));
        pView->UpdateWindow();
        PaintPending();
    }
    // One notch over the middle of the view (positive: away from the user,
    // up the page).
    void Wheel(int nDelta)
    {
        QWidget* pWidget = pView->GetWidget();
        const QPointF at(pWidget->width() / 2.0, pWidget->height() / 2.0);
        QWheelEvent event(at, pWidget->mapToGlobal(at), QPoint(), QPoint(0, nDelta), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(pWidget, &event);
        // What the notch posted (the mouse move it sends again) and the paint.
        QCoreApplication::sendPostedEvents();
    }
};

// Paints per step, in the benchmark's counters.
void CountPaints(benchmark::State& state, const CPaintCounter& paints)
{
    const double n = static_cast<double>(state.iterations());
    state.counters["view_paints"] = static_cast<double>(paints.nView) / n;
    state.counters["bar_paints"] = static_cast<double>(paints.nBars) / n;
    state.counters["other_paints"] = static_cast<double>(paints.nOther) / n;
}

Scene* g_pScene = nullptr;

void BM_LineScroll(benchmark::State& state)
{
    if (g_pScene == nullptr || g_pScene->pView == nullptr)
    {
        state.SkipWithError("no view");
        return;
    }
    const int nTop = g_pScene->pView->GetScrollPosition().y;
    int n = 0;
    CPaintCounter paints(g_pScene->pView->GetWidget());
    for (auto _ : state)
    {
        g_pScene->Scroll((n++ / kStepsEachWay) % 2 == 0 ? SB_LINEDOWN : SB_LINEUP);
    }
    if (paints.nView == 0)
        state.SkipWithError("the view was not painted");
    state.counters["top"] = nTop;
    CountPaints(state, paints);
}
BENCHMARK(BM_LineScroll)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_WheelNotch(benchmark::State& state)
{
    if (g_pScene == nullptr || g_pScene->pView == nullptr)
    {
        state.SkipWithError("no view");
        return;
    }
    int n = 0;
    CPaintCounter paints(g_pScene->pView->GetWidget());
    for (auto _ : state)
    {
        g_pScene->Wheel((n++ / kStepsEachWay) % 2 == 0 ? -120 : 120);
    }
    if (paints.nView == 0)
        state.SkipWithError("the view was not painted");
    CountPaints(state, paints);
}
BENCHMARK(BM_WheelNotch)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The same strip drawn by the toolkit: the cards it meets, framed, filled
// and captioned.
void BM_LineScrollFloor(benchmark::State& state)
{
    if (g_pScene == nullptr)
    {
        state.SkipWithError("no scene");
        return;
    }
    QImage strip(kWidth, 16, QImage::Format_RGB32);
    QFont font(QString::fromUtf8("IPAPGothic"));
    font.setPixelSize(12);
    int y = 0;
    int n = 0;
    for (auto _ : state)
    {
        const QRect rcStrip(0, y, kWidth, 16);
        strip.fill(Qt::white);
        QPainter painter(&strip);
        painter.translate(0, -y);
        painter.setFont(font);
        for (const CRect& rc : g_pScene->cards)
        {
            const QRect card(rc.left, rc.top, rc.Width(), rc.Height());
            if (!card.intersects(rcStrip))
                continue;
            painter.setPen(QColor(0, 0, 128));
            painter.setBrush(QColor(255, 255, 230));
            painter.drawRoundedRect(card, 4, 4);
            painter.setPen(Qt::black);
            painter.drawText(card, Qt::AlignCenter | Qt::TextWordWrap, QStringLiteral("Card"));
        }
        painter.end();
        y = (++n / kStepsEachWay) % 2 == 0 ? y + 16 : y - 16;
        benchmark::DoNotOptimize(strip.constBits());
    }
}
BENCHMARK(BM_LineScrollFloor)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarks(
        argc, argv, g_pScene, "BM_LineScroll", "BM_LineScrollFloor", "line scroll, 1920 x 1080, 1,000 cards",
        "the toolkit's strip", kGoalSeconds, true, [](const CFastestReporter& reporter) {
            double notch = 0;
            double floor = 0;
            if (!reporter.FastestCpu("BM_WheelNotch", notch))
                return;
            std::printf("wheel notch, same page: %.3f ms CPU, goal %.1f ms (%.2f of the goal, %s)", notch * 1000,
                        kGoalSeconds * 1000, notch / kGoalSeconds, notch <= kGoalSeconds ? "met" : "not met");
            if (reporter.FastestCpu("BM_LineScrollFloor", floor) && floor > 0)
                std::printf("; ratio to the toolkit's strip %.1f", notch / floor);
            std::printf("\n");
        });
}
