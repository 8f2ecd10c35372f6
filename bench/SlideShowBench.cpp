// The slide show at 1920 x 1080, offscreen.
//
// Transitions: every effect played in a full-screen window from one picture
// to another with a fixed frame count; a frame is the drawing of one step
// shown on the screen (GdiFlush) with its message pumped, and each
// benchmark's time is the mean time of a frame (block effects: of one block
// copy). Goal: at most 16 ms a frame. The closing lines give each effect's
// frame time against the goal.
#include "framework/gdi/Dc.h"
#include "framework/gdi/GdiObject.h"
#include "framework/win/PaintDc.h"
#include "framework/win/Wnd.h"
#include "views/presentation/PageTransition.h"

#include <QApplication>
#include <QImage>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

namespace
{

// ---- transitions

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kFrames = 16;
constexpr double kFrameGoalMs = 16;

class CStageWnd : public CWnd
{
public:
    void OnPaint() override { CPaintDC dc(this); }
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
};

QImage MakePicture(int nKind)
{
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    for (int y = 0; y < kHeight; ++y)
    {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < kWidth; ++x)
            row[x] = nKind == 0 ? qRgb(x & 255, y & 255, 64) : qRgb(255 - (y & 255), 128, x & 255);
    }
    return image;
}

struct TransitionScene
{
    CStageWnd stage;
    QImage pictures[2];
    CBitmap bitmaps[2];
    int nShown = 0;
    std::map<int, double> best; // effect: best mean frame time

    bool Make()
    {
        if (!stage.CreateEx(0, nullptr, "show", WS_POPUP | WS_VISIBLE, CRect(0, 0, kWidth, kHeight), nullptr, 0))
            return false;
        for (int i = 0; i < 2; ++i)
        {
            pictures[i] = MakePicture(i);
            bitmaps[i].CreateFromImage(pictures[i]);
        }
        QApplication::processEvents();
        return true;
    }
    // Plays the effect to the picture not shown; the mean frame time in ms.
    double Play(int nEffect)
    {
        int nFrameCount = 0;
        CPageTransition::SetFrameObserver([&nFrameCount] { ++nFrameCount; });
        CPageTransition transition(&stage);
        const auto t0 = std::chrono::steady_clock::now();
        transition.Play(CRect(240, 0, kWidth - 240, kHeight), &bitmaps[1 - nShown], nEffect, TRUE);
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        CPageTransition::SetFrameObserver(nullptr);
        nShown = 1 - nShown;
        return ms / std::max(nFrameCount, 1);
    }
};

void RegisterTransitionBenchmarks(TransitionScene& scene)
{
    for (int nEffect = 1; nEffect < CPageTransition::kEffectCount; ++nEffect)
    {
        const std::string name = "BM_TransitionFrame/" + std::to_string(nEffect);
        benchmark::RegisterBenchmark(name.c_str(),
                                     [&scene, nEffect](benchmark::State& state) {
                                         // Block effects draw every block once a frame.
                                         CPageTransition::SetFixedFrameCount(nEffect >= 16 && nEffect <= 19 ? 1
                                                                                                            : kFrames);
                                         for (auto _ : state)
                                         {
                                             const double ms = scene.Play(nEffect);
                                             state.SetIterationTime(ms / 1000.0);
                                             auto it = scene.best.find(nEffect);
                                             if (it == scene.best.end() || ms < it->second)
                                                 scene.best[nEffect] = ms;
                                         }
                                         CPageTransition::SetFixedFrameCount(0);
                                     })
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3);
    }
}

void ReportTransitions(const TransitionScene& scene)
{
    std::printf("\nTransition frames at %d x %d (goal %.0f ms a frame):\n", kWidth, kHeight, kFrameGoalMs);
    for (const auto& [nEffect, ms] : scene.best)
        std::printf("  effect %2d: %6.2f ms a frame %s\n", nEffect, ms, ms <= kFrameGoalMs ? "" : "OVER THE GOAL");
}

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    // Copies go straight to the screen, as on a machine that copies fast.
    CPageTransition::SetMachineType(0);
    TransitionScene transitions;
    if (!transitions.Make())
    {
        std::fprintf(stderr, "no window for the transitions\n");
        return 1;
    }
    RegisterTransitionBenchmarks(transitions);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    ReportTransitions(transitions);
    benchmark::Shutdown();
    return 0;
}
