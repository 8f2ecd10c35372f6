// One press of an arrow key on the diagram view: a page of 1,000 cards with
// a 1920 x 1080 drawing area, 200 of them selected; each iteration is a key
// press and its release as the toolkit delivers them, through the view's own
// key handling: the selection moved by one snap step in one undo step, what
// it covered and covers repainted as the program repaints it. Presses go
// right and left in turn, so the cards stay where they are. A second
// benchmark times the first press of a burst, which records the undo step.
// Each iteration times a press composing only what changed and, beside it,
// a press composing the whole visible area again as the older way did; the
// benchmark's time is the first, its counters hold both means. Goal: 8 ms
// a press; the closing lines give both times, their ratio and the load.
#include "bench/DiagramScene.h"

#include "document/UndoStore.h"
#include "views/diagram/DiagramDrawState.h"

#include <QKeyEvent>
#include <QWidget>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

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

// Both ways' mean milliseconds by benchmark.
struct Means
{
    double ours = 0, older = 0;
};
std::map<std::string, Means>& Results()
{
    static std::map<std::string, Means> results;
    return results;
}

double TimedPress(bool bChangesOnly, Qt::Key key)
{
    CDiagramDrawState::Get().bRecomposeDamageOnly = bChangesOnly;
    const auto t0 = std::chrono::steady_clock::now();
    g_pScene->Press(key);
    const auto t1 = std::chrono::steady_clock::now();
    CDiagramDrawState::Get().bRecomposeDamageOnly = true;
    return std::chrono::duration<double, std::milli>(t1 - t0).count();
}

// Ours right, the older way left (and the other way round on odd
// iterations), so the cards stay where they are; with bBursts the repaint
// that ends a burst comes before each press, untimed.
void RunBothWays(benchmark::State& state, const char* name, bool bBursts)
{
    if (g_pScene == nullptr || g_pScene->pView == nullptr)
    {
        state.SkipWithError("no view");
        return;
    }
    double ours = 0, older = 0;
    long long n = 0;
    for (auto _ : state)
    {
        const bool bOdd = (n & 1) != 0;
        if (bBursts)
            g_pScene->EndBurst();
        const double o = TimedPress(true, bOdd ? Qt::Key_Left : Qt::Key_Right);
        if (bBursts)
            g_pScene->EndBurst();
        const double m = TimedPress(false, bOdd ? Qt::Key_Right : Qt::Key_Left);
        ours += o;
        older += m;
        ++n;
        state.SetIterationTime(o / 1000);
    }
    if (n == 0)
        return;
    Means& means = Results()[name];
    means = Means{ours / static_cast<double>(n), older / static_cast<double>(n)};
    state.counters["ours_ms"] = means.ours;
    state.counters["older_ms"] = means.older;
    state.counters["ratio"] = means.ours / means.older;
}

void BM_ArrowKeyPress(benchmark::State& state)
{
    RunBothWays(state, "press", false);
}
BENCHMARK(BM_ArrowKeyPress)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2.0);

// The first press of a burst records the undo step; the repaint that ends
// the burst before it is left out of the time.
void BM_FirstPressOfABurst(benchmark::State& state)
{
    RunBothWays(state, "first press", true);
}
BENCHMARK(BM_FirstPressOfABurst)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2.0);

} // namespace

int main(int argc, char** argv)
{
    const int rc = RunBenchmarks(argc, argv, g_pScene, "BM_ArrowKeyPress", "BM_FirstPressOfABurst",
                                 "arrow key press, 1920 x 1080, 1,000 cards, 200 moved", "the first press of a burst",
                                 kGoalSeconds);
    for (const auto& [name, means] : Results())
        std::printf("%s: %.3f ms, the older way %.3f ms (ratio %.2f)\n", name.c_str(), means.ours, means.older,
                    means.ours / means.older);
    double load[3] = {0, 0, 0};
    if (getloadavg(load, 3) == 3)
        std::printf("load average %.2f %.2f %.2f\n", load[0], load[1], load[2]);
    return rc;
}
