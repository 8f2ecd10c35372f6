// One line scroll of the diagram view over a page of 1,000 cards with a
// 1920 x 1080 drawing area: the scroll bar's line step reaches the view as
// the bar sends it, the window and both buffers move, the strip that came
// into view is rendered and the window painted. Beside it, the toolkit's
// painter draws the same strip's cards into an image of the strip's size:
// the floor. Down and up steps alternate, so the view stays over the
// cards. Goal: 4 ms a step; the closing line gives both times and ratios.
#include "bench/DiagramScene.h"
#include "bench/FastestReporter.h"
#include "framework/core/CodePage.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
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
    }
};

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
    for (auto _ : state)
    {
        g_pScene->Scroll((n++ / kStepsEachWay) % 2 == 0 ? SB_LINEDOWN : SB_LINEUP);
    }
    state.counters["top"] = nTop;
}
BENCHMARK(BM_LineScroll)->Unit(benchmark::kMillisecond)->MinTime(2.0);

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
    return RunBenchmarks(argc, argv, g_pScene, "BM_LineScroll", "BM_LineScrollFloor",
                         "line scroll, 1920 x 1080, 1,000 cards", "the toolkit's strip", kGoalSeconds);
}
