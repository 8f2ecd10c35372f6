// The whole-element appearance effects at 1920 x 1080, offscreen, with an
// element as large as the page: the time of one frame of each effect, shown
// on the screen (GdiFlush). Slide, spiral and falling leaf frames are the
// engine's frame at a position; rotation and fade run whole on
// the test clock with a small number of frames (the time
// is the wall time over the frames drawn, calibration frames included);
// box and wipe are timed between the frames they show; the zoom draws its
// frames one by one. Goal: at most 16 ms a frame. The
// closing lines give each effect's frame time against the goal.
#include "foundation/animation/AnimationEffect.h"
#include "foundation/animation/PictureEffects.h"
#include "foundation/image/BitmapDC.h"
#include "framework/gdi/Dc.h"
#include "framework/gdi/GdiObject.h"
#include "framework/os/TestClock.h"
#include "framework/win/PaintDc.h"
#include "framework/win/Wnd.h"
#include "model/element/OlvoObject.h"
#include "model/render/AppearanceEffects.h"
#include "model/render/ElementPaint.h"

#include <QApplication>
#include <QImage>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr double kFrameGoalMs = 16;
const AnimationGeometry kGeometry{kWidth, kHeight, 0, 0, 0, 0};

class CStageWnd : public CWnd
{
public:
    void OnPaint() override { CPaintDC dc(this); }
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
};

struct Scene
{
    CStageWnd stage;
    std::unique_ptr<CBitmapDC> page;
    std::unique_ptr<CBitmapDC> image;
    std::unique_ptr<CBitmapDC> mask;
    std::unique_ptr<COlvoObject> element;
    std::map<std::string, double> best;

    bool Make()
    {
        if (!stage.CreateEx(0, nullptr, "show", WS_POPUP | WS_VISIBLE, CRect(0, 0, kWidth, kHeight), nullptr, 0))
            return false;
        const CRect r(0, 0, kWidth, kHeight);
        page = std::make_unique<CBitmapDC>(nullptr, r, RGB(230, 240, 255));
        image = std::make_unique<CBitmapDC>(nullptr, r, RGB(0, 0, 0));
        mask = std::make_unique<CBitmapDC>(nullptr, r, RGB(255, 255, 255));
        CBrush fill(RGB(250, 180, 60));
        CBrush black(RGB(0, 0, 0));
        CBrush* pOld = image->SelectObject(&fill);
        image->Ellipse(&r);
        image->SelectObject(pOld);
        pOld = mask->SelectObject(&black);
        mask->Ellipse(&r);
        mask->SelectObject(pOld);

        ObjectData d;
        std::memset(&d, 0, sizeof d);
        d.Type = ElementKind::Rectangle;
        d.Rect = RECT{0, 0, kWidth, kHeight};
        d.DiagramStyle.Shape = StyleData::ShapeRectangle;
        d.DiagramStyle.Width = 1;
        d.DiagramStyle.Foreground = RGB(0, 0, 0);
        d.DiagramStyle.Background = RGB(250, 180, 60);
        d.DiagramStyle.BackColor = CLR_NONE;
        d.Property.Figure.Brush = 1;
        element = std::make_unique<COlvoObject>(&d, nullptr);
        QApplication::processEvents();
        return true;
    }

    void Note(const std::string& name, double ms)
    {
        auto it = best.find(name);
        if (it == best.end() || ms < it->second)
            best[name] = ms;
    }

    // The page on the screen, for a run to start from.
    void ShowPage()
    {
        CClientDC dc(&stage);
        dc.BitBlt(0, 0, kWidth, kHeight, page.get(), 0, 0, SRCCOPY);
    }
};

double Since(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// A frame of the engine at a position, as the slide, the spiral and the
// falling leaf draw them.
void EngineFrame(benchmark::State& state, Scene& scene, const std::string& name, int dx, int dy)
{
    scene.ShowPage();
    CClientDC dc(&scene.stage);
    CAnimationEffect effect(&dc, scene.page.get(), scene.image.get(), scene.mask.get(), CRect(0, 0, kWidth, kHeight),
                            nullptr);
    int i = 0;
    for (auto _ : state)
    {
        const auto t0 = std::chrono::steady_clock::now();
        effect.DrawAt((i % 8) * dx, (i % 8) * dy);
        const double ms = Since(t0);
        state.SetIterationTime(ms / 1000.0);
        scene.Note(name, ms);
        ++i;
    }
}

// A whole run on the test clock; the wall time over nFrames.
void WholeRun(benchmark::State& state, Scene& scene, const std::string& name, DWORD dwStep, int nFrames,
              const std::function<void(CDC*)>& run)
{
    for (auto _ : state)
    {
        scene.ShowPage();
        CClientDC dc(&scene.stage);
        CTestClock clock(0, dwStep);
        const auto t0 = std::chrono::steady_clock::now();
        run(&dc);
        const double ms = Since(t0) / nFrames;
        state.SetIterationTime(ms / 1000.0);
        scene.Note(name, ms);
    }
}

// The mean time between the frames a painter shows, on the test clock.
void BetweenFrames(benchmark::State& state, Scene& scene, const std::string& name, DWORD dwStep,
                   const std::function<void(CDC*, CBitmap*)>& run)
{
    for (auto _ : state)
    {
        scene.ShowPage();
        CClientDC dc(&scene.stage);
        std::unique_ptr<CBitmap> pPage(CopyBitmap(scene.page->GetBitmap()));
        CTestClock clock(0, dwStep);
        std::vector<std::chrono::steady_clock::time_point> shown;
        SetAppearanceFrameObserver([&shown] { shown.push_back(std::chrono::steady_clock::now()); });
        run(&dc, pPage.get());
        SetAppearanceFrameObserver(nullptr);
        const double ms = shown.size() < 2
                              ? 0
                              : std::chrono::duration<double, std::milli>(shown.back() - shown.front()).count() /
                                    static_cast<double>(shown.size() - 1);
        state.SetIterationTime(ms / 1000.0);
        scene.Note(name, ms);
    }
}

void Register(Scene& scene)
{
    auto add = [](const char* name, std::function<void(benchmark::State&)> fn) {
        benchmark::RegisterBenchmark(name, [fn](benchmark::State& state) { fn(state); })
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(8);
    };
    add("BM_ElementFrame/slide", [&](benchmark::State& s) { EngineFrame(s, scene, "slide", -40, 0); });
    add("BM_ElementFrame/spiral", [&](benchmark::State& s) { EngineFrame(s, scene, "spiral", -30, -20); });
    add("BM_ElementFrame/leaf", [&](benchmark::State& s) { EngineFrame(s, scene, "leaf", 6, 25); });
    // Four calibration frames of 50 ms give 14 frames, 13 of them drawn.
    add("BM_ElementFrame/rotation", [&](benchmark::State& s) {
        WholeRun(s, scene, "rotation", 50, 17, [&](CDC* pDC) {
            CAnimationEffect effect(pDC, scene.page.get(), scene.image.get(), scene.mask.get(),
                                    CRect(0, 0, kWidth, kHeight), nullptr);
            effect.Rotate(700, 0, false);
        });
    });
    // Four calibration passes of 50 ms, then 14 frames.
    add("BM_ElementFrame/fade", [&](benchmark::State& s) {
        const CPackedDib start = scene.page->GetDIB(24);
        WholeRun(s, scene, "fade", 50, 18, [&](CDC* pDC) {
            PlayFadeEffect(pDC, 700, CRect(0, 0, kWidth, kHeight), start, scene.image->GetBitmap());
        });
    });
    // Box and wipe: the time between two frames they show, set-up and
    // calibration left out; the wipe's pauses pass on the test clock.
    add("BM_ElementFrame/box", [&](benchmark::State& s) {
        scene.element->m_ObjectData.Animation = AnimationData{4, 1, 0, 0, 0, 0};
        BetweenFrames(s, scene, "box", 100,
                      [&](CDC* pDC, CBitmap* pPage) { scene.element->PlayBox(pDC, 100, kGeometry, pPage, nullptr); });
    });
    add("BM_ElementFrame/wipe", [&](benchmark::State& s) {
        scene.element->m_ObjectData.Animation = AnimationData{5, 0, 0, 0, 0, 0};
        BetweenFrames(s, scene, "wipe", 0,
                      [&](CDC* pDC, CBitmap* pPage) { scene.element->PlayWipe(pDC, 100, kGeometry, pPage, nullptr); });
    });
    add("BM_ElementFrame/zoom", [&](benchmark::State& state) {
        scene.ShowPage();
        CClientDC dc(&scene.stage);
        const CRect r(0, 0, kWidth, kHeight);
        CBitmapDC work(&dc, kWidth, kHeight, RGB(255, 255, 255));
        ZoomRun run;
        run.pDC = &dc;
        run.pPageDC = scene.page.get();
        run.pImage = scene.image.get();
        run.pMask = scene.mask.get();
        run.rc = r;
        run.nConfig = 1;
        run.ptOffset = GetZoomOffset(kGeometry, r);
        run.pWork = &work;
        int k = 2;
        for (auto _ : state)
        {
            const auto t0 = std::chrono::steady_clock::now();
            DrawZoomFrame(run, k, 16);
            const double ms = Since(t0);
            state.SetIterationTime(ms / 1000.0);
            scene.Note("zoom", ms);
            k = k == 15 ? 2 : k + 1;
        }
    });
}

void Report(const Scene& scene)
{
    std::printf("\nElement effect frames at %d x %d, element as large as the page (goal %.0f ms a frame):\n", kWidth,
                kHeight, kFrameGoalMs);
    for (const auto& [name, ms] : scene.best)
        std::printf("  %-9s %6.2f ms a frame %s\n", name.c_str(), ms, ms <= kFrameGoalMs ? "" : "OVER THE GOAL");
}
} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    RegisterKindPainters();
    // Copies go straight to the screen, as on a machine that copies fast.
    CAnimationEffect::SetMachineType(0);
    Scene scene;
    if (!scene.Make())
    {
        std::fprintf(stderr, "no window for the effects\n");
        return 1;
    }
    Register(scene);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    Report(scene);
    benchmark::Shutdown();
    return 0;
}
