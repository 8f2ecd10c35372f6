// One press of an arrow key on the diagram view: a page of 1,000 cards with
// a 1920 x 1080 drawing area, 200 of them selected; each iteration is a key
// press and its release as the toolkit delivers them, through the view's own
// key handling: the selection moved by one snap step in one undo step, what
// it covered and covers repainted as the program repaints it. Presses go
// right and left in turn, so the cards stay where they are. A second
// benchmark times the first press of a burst, which records the undo step.
// Goal: 8 ms a press; the closing line gives the time against it.
#include "bench/DiagramScene.h"

#include "document/UndoStore.h"

#include <QKeyEvent>
#include <QWidget>

namespace
{

constexpr double kGoalSeconds = 0.008;
using namespace DiagramBench;

constexpr int kSelected = 200;

struct Scene : DiagramScene
{
    Scene() : DiagramScene(kSelected)
    {
        if (pView == nullptr)
            return;
        pView->SetScrollPosition(false, 0, true);
        pView->SetScrollPosition(true, 0, true);
        pView->InvalidateDrawingRect(nullptr, false);
        pView->SyncSelection();
        pView->UpdateWindow();
        Pump();
    }
    void Send(QEvent::Type type, Qt::Key key)
    {
        QKeyEvent event(type, key, Qt::NoModifier);
        QCoreApplication::sendEvent(pView->GetWidget(), &event);
    }
    void Press(Qt::Key key)
    {
        Send(QEvent::KeyPress, key);
        Send(QEvent::KeyRelease, key);
    }
    // The repaint that ends a burst of presses.
    void EndBurst()
    {
        pView->OnTimer(CDiagramView::kKeyboardMoveTimer);
        CUndoStore::WaitForWriters();
    }
};

Scene* g_pScene = nullptr;

void BM_ArrowKeyPress(benchmark::State& state)
{
    if (g_pScene == nullptr || g_pScene->pView == nullptr)
    {
        state.SkipWithError("no view");
        return;
    }
    int n = 0;
    for (auto _ : state)
        g_pScene->Press((n++ & 1) != 0 ? Qt::Key_Left : Qt::Key_Right);
}
BENCHMARK(BM_ArrowKeyPress)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The first press of a burst records the undo step; the repaint that ends
// the burst before it is left out of the time.
void BM_FirstPressOfABurst(benchmark::State& state)
{
    if (g_pScene == nullptr || g_pScene->pView == nullptr)
    {
        state.SkipWithError("no view");
        return;
    }
    g_pScene->EndBurst();
    int n = 0;
    for (auto _ : state)
    {
        g_pScene->Press((n++ & 1) != 0 ? Qt::Key_Left : Qt::Key_Right);
        state.PauseTiming();
        g_pScene->EndBurst();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstPressOfABurst)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarks(argc, argv, g_pScene, "BM_ArrowKeyPress", "BM_FirstPressOfABurst",
                         "arrow key press, 1920 x 1080, 1,000 cards, 200 moved", "the first press of a burst",
                         kGoalSeconds);
}
