// The element animation's engines at 1920 x 1080, offscreen, with an
// element as large as the page, drawing into a full-screen window's client
// context: one frame of each kind, put on the screen (GdiFlush).
//   slide: a DrawAt one step on from the last (the part left repainted);
//   spiral: a DrawAt at the next point of an arc;
//   rotation: a squeezed, tapered frame of Rotate, timed between the
//     frames it shows (its calibration left out);
//   fade: a blended frame of PlayFadeEffect, timed between frames;
//   mosaic: one block of PlayMosaicEffect's run (after its first, unseen
//     run), repetitions included;
//   flash: one copy of a picture;
//   zoom, leaf, wipe, box: the element painters' own frames, timed between
//     the frames they show;
//   text line: one line of a text frame as large as the page sliding in
//     through its text step, timed between the frames it shows.
// Goal: at most 16 ms a frame. The closing lines give each time against it.
#include "foundation/animation/AnimationEffect.h"
#include "foundation/animation/PictureEffects.h"
#include "foundation/image/BitmapDC.h"
#include "framework/core/CodePage.h"
#include "framework/gdi/Dc.h"
#include "framework/gdi/GdiObject.h"
#include "framework/os/TestClock.h"
#include "framework/win/PaintDc.h"
#include "framework/win/Wnd.h"
#include "model/element/OlvoObject.h"
#include "model/render/AppearanceEffects.h"
#include "model/render/DrawFlags.h"
#include "model/render/ElementPaint.h"

#include <QApplication>
#include <QImage>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace
{

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr double kFrameGoalMs = 16;

using Clock = std::chrono::steady_clock;

class CStageWnd : public CWnd
{
public:
    void OnPaint() override { CPaintDC dc(this); }
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
};

void Fill(CBitmapDC& dc, int nKind)
{
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    for (int y = 0; y < kHeight; ++y)
    {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < kWidth; ++x)
            row[x] = nKind == 0   ? qRgb(x & 255, y & 255, 64)
                     : nKind == 1 ? ((x + y) % 7 == 0 ? qRgb(0, 0, 0) : qRgb(255 - (y & 255), 128, x & 255))
                                  : ((x + y) % 7 == 0 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
    }
    CBitmap bitmap;
    bitmap.CreateFromImage(image);
    CDC mem;
    mem.CreateCompatibleDC(&dc);
    CBitmap* pOld = mem.SelectObject(&bitmap);
    dc.BitBlt(0, 0, kWidth, kHeight, &mem, 0, 0, SRCCOPY);
    mem.SelectObject(pOld);
}

struct Scene
{
    CStageWnd stage;
    CBitmapDC page;
    CBitmapDC image;
    CBitmapDC mask;
    CRect rc{0, 0, kWidth, kHeight};
    std::map<std::string, double> best;

    bool Make()
    {
        if (!stage.CreateEx(0, nullptr, "show", WS_POPUP | WS_VISIBLE, rc, nullptr, 0))
            return false;
        page.CreateForRect(nullptr, rc, RGB(255, 255, 255));
        image.CreateForRect(nullptr, rc, RGB(255, 255, 255));
        mask.CreateForRect(nullptr, rc, RGB(255, 255, 255));
        Fill(page, 0);
        Fill(image, 1);
        Fill(mask, 2);
        QApplication::processEvents();
        return true;
    }
    void Note(const std::string& name, double ms)
    {
        auto it = best.find(name);
        if (it == best.end() || ms < it->second)
            best[name] = ms;
    }
};

// The mean time between the frames a run shows, first frame to last.
double MeanBetweenFrames(const std::function<void()>& run)
{
    int nFrames = 0;
    Clock::time_point first;
    Clock::time_point last;
    CAnimationEffect::SetFrameObserver([&](int, int) {
        last = Clock::now();
        if (nFrames++ == 0)
            first = last;
    });
    run();
    CAnimationEffect::SetFrameObserver(nullptr);
    if (nFrames < 2)
        return 0;
    return std::chrono::duration<double, std::milli>(last - first).count() / (nFrames - 1);
}

void Register(Scene& scene, const char* pszName, std::function<double()> frame)
{
    const std::string name = pszName;
    benchmark::RegisterBenchmark(("BM_Animation/" + name).c_str(),
                                 [&scene, name, frame](benchmark::State& state) {
                                     for (auto _ : state)
                                     {
                                         const double ms = frame();
                                         state.SetIterationTime(ms / 1000.0);
                                         scene.Note(name, ms);
                                     }
                                 })
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(5);
}

void RegisterAll(Scene& scene)
{
    // Frames drawn one after the other through one effect object: the time
    // of a frame is the time of its DrawAt.
    auto moving = [&scene](bool bArc) {
        CClientDC dc(&scene.stage);
        CAnimationEffect effect(&dc, &scene.page, &scene.image, &scene.mask, scene.rc, nullptr);
        constexpr int kFrames = 16;
        const auto t0 = Clock::now();
        for (int i = 0; i < kFrames; ++i)
        {
            if (bArc)
            {
                const double a = i * 0.1;
                effect.DrawAt(static_cast<int>(900 * std::sin(a)), -static_cast<int>(500 * std::cos(a)) + 500);
            }
            else
                effect.DrawAt(-kWidth + i * 40, 0);
        }
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count() / kFrames;
        effect.Finish(0, 0, false);
        return ms;
    };
    Register(scene, "slide", [moving] { return moving(false); });
    Register(scene, "slide (DIB)", [moving] {
        CAnimationEffect::SetMachineType(1);
        const double ms = moving(false);
        CAnimationEffect::SetMachineType(0);
        return ms;
    });
    Register(scene, "spiral", [moving] { return moving(true); });
    Register(scene, "rotation", [&scene] {
        return MeanBetweenFrames([&] {
            CClientDC dc(&scene.stage);
            CAnimationEffect effect(&dc, &scene.page, &scene.image, &scene.mask, scene.rc, nullptr);
            effect.Rotate(700, 0, false);
        });
    });
    Register(scene, "fade", [&scene] {
        const CPackedDib start = scene.page.GetDIB(24, false);
        return MeanBetweenFrames([&] {
            CClientDC dc(&scene.stage);
            PlayFadeEffect(&dc, 700, scene.rc, start, scene.image.GetBitmap());
        });
    });
    Register(scene, "mosaic block", [&scene] {
        // Each call after the first reveals every block once at the
        // repetition count the first run set.
        return MeanBetweenFrames([&] {
            CClientDC dc(&scene.stage);
            PlayMosaicEffect(&dc, 700, &scene.image, scene.rc);
        });
    });
    Register(scene, "flash", [&scene] {
        CClientDC dc(&scene.stage);
        double ms = 0;
        const auto t0 = Clock::now();
        CAnimationEffect::SetFrameObserver([&](int, int) {
            if (ms == 0)
                ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        });
        PlayFlashEffect(&dc, 0, 0, &scene.page, &scene.image, scene.rc);
        CAnimationEffect::SetFrameObserver(nullptr);
        return ms;
    });
}

// ---- element cases: the painters' own frame loops over an element as
// large as the page, timed between the frames they show (the test clock
// lets their pauses pass at once): zoom, falling leaf, wipe and box.

// The mean time between the frames the element effects show.
double MeanBetweenElementFrames(const std::function<void()>& run)
{
    int nFrames = 0;
    Clock::time_point first;
    Clock::time_point last;
    SetAppearanceFrameObserver([&] {
        last = Clock::now();
        if (nFrames++ == 0)
            first = last;
    });
    run();
    SetAppearanceFrameObserver(nullptr);
    if (nFrames < 2)
        return 0;
    return std::chrono::duration<double, std::milli>(last - first).count() / (nFrames - 1);
}

void RegisterElementCases(Scene& scene)
{
    RegisterKindPainters();
    static const AnimationGeometry geometry{kWidth, kHeight, 0, 0, 0, 0};
    static std::unique_ptr<COlvoObject> element = [] {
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
        return std::make_unique<COlvoObject>(&d, nullptr);
    }();
    // Zoom in towards its place from the middle: 16 frames of 20 ms.
    Register(scene, "zoom", [&scene] {
        return MeanBetweenElementFrames([&] {
            CClientDC dc(&scene.stage);
            CTestClock clock(0, 0);
            PlayZoomSteps(&dc, &scene.page, &scene.image, &scene.mask, scene.rc, 1, GetZoomOffset(geometry, scene.rc));
        });
    });
    // Falling out of its place to the bottom edge.
    Register(scene, "leaf", [&scene] {
        element->m_ObjectData.Animation = AnimationData{12, 1, 0, 0, 0, 0};
        return MeanBetweenElementFrames([&] {
            CClientDC dc(&scene.stage);
            CTestClock clock(0, 0);
            AnimateLeafFall(*element, &dc, geometry, &scene.page, &scene.image, &scene.mask, scene.rc);
        });
    });
    // 32 steps from the left.
    Register(scene, "wipe", [&scene] {
        element->m_ObjectData.Animation = AnimationData{5, 0, 0, 0, 0, 0};
        std::unique_ptr<CBitmap> pPage(CopyBitmap(scene.page.GetBitmap()));
        return MeanBetweenElementFrames([&] {
            CClientDC dc(&scene.stage);
            CTestClock clock(0, 0);
            element->PlayWipe(&dc, 100, geometry, pPage.get(), nullptr);
        });
    });
    // Two calibration frames of 100 ms make 7 frames from the centre.
    Register(scene, "box", [&scene] {
        element->m_ObjectData.Animation = AnimationData{4, 1, 0, 0, 0, 0};
        std::unique_ptr<CBitmap> pPage(CopyBitmap(scene.page.GetBitmap()));
        return MeanBetweenElementFrames([&] {
            CClientDC dc(&scene.stage);
            CTestClock clock(0, 100);
            element->PlayBox(&dc, 100, geometry, pPage.get(), nullptr);
        });
    });
}

// ---- text cases: ten lines of 36-point Japanese text in a text frame as
// large as the page, revealed a line at a time.
void RegisterTextLineCases(Scene& scene)
{
    static const AnimationGeometry geometry{kWidth, kHeight, 0, 0, 0, 0};
    static std::unique_ptr<COlvoObject> frame = [] {
        ObjectData d;
        std::memset(&d, 0, sizeof d);
        d.Type = ElementKind::TextBox;
        d.Rect = RECT{0, 0, kWidth - 1, kHeight - 1};
        StyleData& s = d.DiagramStyle;
        s.Shape = StyleData::ShapeRectangle;
        s.Width = 1;
        s.Foreground = RGB(0, 0, 128);
        s.Background = RGB(255, 255, 240);
        s.TextColor = RGB(0, 0, 0);
        s.BackColor = CLR_NONE;
        s.FontSize = 360;
        const CString face = Utf8ToCp932("ＭＳ Ｐゴシック");
        std::strncpy(s.Japan.Name, face, sizeof s.Japan.Name - 1);
        std::strncpy(s.AlNum.Name, face, sizeof s.AlNum.Name - 1);
        s.Japan.CharSet = s.AlNum.CharSet = SHIFTJIS_CHARSET;
        d.DocumentStyle = s;
        auto e = std::make_unique<COlvoObject>(&d, nullptr);
        std::string text;
        for (int i = 0; i < 10; ++i)
            text += "工程管理表の作成と計画の確認、担当部門への報告" + std::to_string(i + 1) + "\r\n";
        e->SetText(Utf8ToCp932(text.c_str()));
        return e;
    }();
    // The page with the frame, before its first line.
    auto page = [&scene] {
        std::unique_ptr<CBitmap> pPage(CopyBitmap(scene.page.GetBitmap()));
        CBitmapDC dc(nullptr, pPage.get());
        frame->Draw(&dc, 100, DrawFlag::Presentation, false, nullptr, nullptr);
        return pPage;
    };
    // The first line slides in from the left.
    Register(scene, "text line", [&scene, page] {
        frame->m_ObjectData.Animation = AnimationData{2, 0, 2, 0, 0, 0};
        frame->ResetAnimation();
        std::unique_ptr<CBitmap> pPage = page();
        return MeanBetweenFrames([&] {
            CClientDC dc(&scene.stage);
            CTestClock clock(0, 1);
            frame->PlayTextStep(2, &dc, 100, geometry, pPage.get(), false);
        });
    });
}

void Report(const Scene& scene)
{
    std::printf("\nElement animation frames at %d x %d, element as large as the page (goal %.0f ms a frame):\n", kWidth,
                kHeight, kFrameGoalMs);
    for (const auto& [name, ms] : scene.best)
        std::printf("  %-13s %7.2f ms %s\n", name.c_str(), ms, ms <= kFrameGoalMs ? "" : "OVER THE GOAL");
}

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    Scene scene;
    if (!scene.Make())
    {
        std::fprintf(stderr, "no window for the animation\n");
        return 1;
    }
    // Frames go straight to the screen, as on a machine that copies fast;
    // "slide (DIB)" times the other way.
    CAnimationEffect::SetMachineType(0);
    RegisterAll(scene);
    RegisterElementCases(scene);
    RegisterTextLineCases(scene);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    Report(scene);
    benchmark::Shutdown();
    return 0;
}
