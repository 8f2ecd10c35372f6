// One frame of a move drag on the diagram view: a page of 1,000 cards with a
// 1920 x 1080 drawing area, 100 of them selected and dragged; each
// iteration is one mouse move with the button held, through the view's own
// move handling (targets looked for, the frame composed in the work buffer,
// the work buffer shown), and the toolkit's paint and flush of the window
// that follow it, as the event loop would do them next. Beside it, the
// toolkit's painter composes the same frame into an image: the page copied,
// the dragged cards drawn at the pointer: the floor. Goal: 8 ms of CPU a
// frame; the closing line gives both times and their ratio, the counters
// the paints a move took.
#include "bench/DiagramScene.h"
#include "bench/FastestReporter.h"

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

constexpr double kGoalSeconds = 0.008;
using namespace DiagramBench;

constexpr int kSelected = 100;
constexpr int kSwing = 40; // pixels the pointer goes back and forth

LPARAM At(CPoint pt)
{
    return MAKELPARAM(static_cast<WORD>(pt.x), static_cast<WORD>(pt.y));
}

// The scene with the first 100 cards selected and a move of them under way.
struct Scene : DiagramScene
{
    CPoint ptPress; // client pixels

    Scene() : DiagramScene(kSelected)
    {
        if (pView == nullptr)
            return;
        GetProgramSettings().SystemConfig.AutoScroll = FALSE;
        // The paper's top-left corner at the window's.
        pView->SetScrollPosition(false, 0, true);
        pView->SetScrollPosition(true, 0, true);
        pView->InvalidateDrawingRect(nullptr, false);
        pView->SyncSelection();
        pView->UpdateWindow();
        Pump();
        // A press on a selected card and moves past the drag distance.
        ptPress = cards[kSelected / 2].CenterPoint() - pView->GetScrollPosition();
        pView->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(ptPress));
        Pump();
        for (int i = 1; i <= 5; ++i)
            MoveTo(i * 4);
        Pump();
    }
    ~Scene()
    {
        if (pView != nullptr)
            pView->SendMessage(WM_LBUTTONUP, 0, At(ptPress));
    }
    void MoveTo(int dx)
    {
        pView->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, At(ptPress + CPoint(dx, dx / 2)));
        PaintPending();
    }
    bool IsDragging() const { return CDiagramView::Pointer().bDragStarted; }
};

Scene* g_pScene = nullptr;

int Swing(int n)
{
    const int k = n % (2 * kSwing);
    return 20 + (k < kSwing ? k : 2 * kSwing - k);
}

void BM_DragFrame(benchmark::State& state)
{
    if (g_pScene == nullptr || g_pScene->pView == nullptr || !g_pScene->IsDragging())
    {
        state.SkipWithError("no drag under way");
        return;
    }
    int n = 0;
    CPaintCounter paints(g_pScene->pView->GetWidget());
    for (auto _ : state)
        g_pScene->MoveTo(Swing(n++));
    if (paints.nView == 0)
        state.SkipWithError("the view was not painted");
    const double nMoves = static_cast<double>(state.iterations());
    state.counters["view_paints"] = static_cast<double>(paints.nView) / nMoves;
    state.counters["bar_paints"] = static_cast<double>(paints.nBars) / nMoves;
    state.counters["other_paints"] = static_cast<double>(paints.nOther) / nMoves;
}
BENCHMARK(BM_DragFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void DrawCard(QPainter& painter, const CRect& rc)
{
    const QRect card(rc.left, rc.top, rc.Width(), rc.Height());
    painter.setPen(QColor(0, 0, 128));
    painter.setBrush(QColor(255, 255, 230));
    painter.drawRoundedRect(card, 4, 4);
    painter.setPen(Qt::black);
    painter.drawText(card, Qt::AlignCenter, QStringLiteral("Card"));
}

// The same frame by the toolkit: the page's picture copied, the dragged
// cards' picture laid over it at the pointer.
void BM_DragFrameFloor(benchmark::State& state)
{
    if (g_pScene == nullptr)
    {
        state.SkipWithError("no scene");
        return;
    }
    QImage page(kWidth, kHeight, QImage::Format_RGB32);
    page.fill(Qt::white);
    QFont font(QString::fromUtf8("IPAPGothic"));
    font.setPixelSize(12);
    QRect selection;
    {
        QPainter painter(&page);
        painter.setFont(font);
        for (const CRect& rc : g_pScene->cards)
            DrawCard(painter, rc);
        for (int i = 0; i < kSelected; ++i)
        {
            const CRect& rc = g_pScene->cards[static_cast<size_t>(i)];
            selection |= QRect(rc.left, rc.top, rc.Width(), rc.Height());
        }
    }
    QImage image(selection.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setFont(font);
        painter.translate(-selection.topLeft());
        for (int i = 0; i < kSelected; ++i)
            DrawCard(painter, g_pScene->cards[static_cast<size_t>(i)]);
    }
    QImage frame(kWidth, kHeight, QImage::Format_RGB32);
    int n = 0;
    for (auto _ : state)
    {
        const int d = Swing(n++);
        QPainter painter(&frame);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(0, 0, page);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.drawImage(selection.topLeft() + QPoint(d, d / 2), image);
        painter.end();
        benchmark::DoNotOptimize(frame.constBits());
    }
}
BENCHMARK(BM_DragFrameFloor)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarks(argc, argv, g_pScene, "BM_DragFrame", "BM_DragFrameFloor",
                         "drag frame, 1920 x 1080, 1,000 cards, 100 dragged", "the toolkit's frame", kGoalSeconds,
                         true);
}
