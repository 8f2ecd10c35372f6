// The text-wise appearance effects at 1920 x 1080 over a text frame as large
// as the page with ten lines of 36-point Japanese text, drawing into a
// full-screen window's client context and putting each frame on the screen
// (GdiFlush): TextLineFrame (one frame of a line's slide: the line's band
// composed over the page, put on the screen and the part the frame before
// covered restored; both ways of putting frames on the screen; goal 16 ms),
// WipeFrame (one frame of a line's wipe) and StepPictures (what a step does
// besides its frames: the line's image and mask, the pictures before and
// after it, and the final copies; once per step). The closing lines give the
// best runs and the goal.
#include "foundation/animation/AnimationEffect.h"
#include "foundation/image/BitmapDC.h"
#include "framework/core/CodePage.h"
#include "framework/gdi/Dc.h"
#include "framework/gdi/GdiObject.h"
#include "framework/win/GdiFlush.h"
#include "framework/win/PaintDc.h"
#include "framework/win/Wnd.h"
#include "model/element/OlvoObject.h"
#include "model/render/DrawFlags.h"
#include "model/render/ElementPaint.h"

#include <QApplication>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>

namespace
{

constexpr int kWidth = 1920, kHeight = 1080;
constexpr double kFrameGoalMs = 16;
const AnimationGeometry kGeometry{kWidth, kHeight, 0, 0, 0, 0};

std::map<std::string, double>& Best()
{
    static std::map<std::string, double> best;
    return best;
}

double Since(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

StyleData FrameStyle()
{
    StyleData s{};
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
    return s;
}

class CStageWnd : public CWnd
{
public:
    void OnPaint() override { CPaintDC dc(this); }
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
};

struct Scene
{
    std::unique_ptr<COlvoObject> frame;
    CStageWnd stage;
    CBitmapDC page;

    Scene() : page(nullptr, kWidth, kHeight, RGB(230, 236, 242))
    {
        stage.CreateEx(0, nullptr, "show", WS_POPUP | WS_VISIBLE, CRect(0, 0, kWidth, kHeight), nullptr, 0);
        ObjectData d;
        std::memset(&d, 0, sizeof d);
        d.Type = ElementKind::TextBox;
        d.Rect = RECT{0, 0, kWidth - 1, kHeight - 1};
        d.DiagramStyle = FrameStyle();
        d.DocumentStyle = d.DiagramStyle;
        frame = std::make_unique<COlvoObject>(&d, nullptr);
        std::string text;
        for (int i = 0; i < 10; ++i)
            text += "工程管理表の作成と計画の確認、担当部門への報告" + std::to_string(i + 1) + "\r\n";
        frame->SetText(Utf8ToCp932(text.c_str()));
        frame->Draw(&page, 100, DrawFlag::Presentation, true, nullptr, nullptr);
        CClientDC screen(&stage);
        screen.BitBlt(0, 0, kWidth, kHeight, &page, 0, 0, SRCCOPY);
        GdiFlush();
        QApplication::processEvents();
    }
    ~Scene() { stage.DestroyWindow(); }
};

Scene& TheScene()
{
    static Scene scene;
    return scene;
}

// One frame of a line's slide, alternating between two places a few pixels
// apart so that each frame restores what the one before left.
void TextLineFrame(benchmark::State& state)
{
    Scene& s = TheScene();
    CClientDC screen(&s.stage);
    CAnimationEffect::SetMachineType(static_cast<int>(state.range(0)));
    CRect band;
    std::unique_ptr<CBitmapDC> pImage = s.frame->MakeTextStepImage(&screen, 100, 4, 4, &band);
    std::unique_ptr<CBitmapDC> pMask = s.frame->MakeTextStepMask(&screen, 100, 4, 4, nullptr);
    if (pImage == nullptr || pMask == nullptr || band.IsRectEmpty())
    {
        state.SkipWithError("no picture of the line");
        return;
    }
    CBitmapDC image(&screen, band, pImage.get(), band.left, band.top, band.Width(), band.Height());
    CBitmapDC mask(&screen, band, pMask.get(), band.left, band.top, band.Width(), band.Height());
    CAnimationEffect effect(&screen, &s.page, &image, &mask, band, nullptr);
    double best = 1e300;
    int i = 0;
    for (auto _ : state)
    {
        const auto t0 = std::chrono::steady_clock::now();
        effect.DrawAt(band.left - 40 + 8 * (i++ % 2), band.top);
        GdiFlush();
        const double ms = Since(t0);
        best = std::min(best, ms);
        state.SetIterationTime(ms / 1000);
    }
    effect.Finish(band.left, band.top, false);
    state.counters["best_ms"] = best;
    Best()["TextLineFrame/" + std::to_string(state.range(0))] = best;
}
BENCHMARK(TextLineFrame)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// One frame of a line's wipe: the next thirty-second of the band copied
// from the picture after the step.
void WipeFrame(benchmark::State& state)
{
    Scene& s = TheScene();
    CClientDC screen(&s.stage);
    CRect band;
    std::unique_ptr<CBitmapDC> pImage = s.frame->MakeTextStepImage(&screen, 100, 4, 4, &band);
    if (pImage == nullptr || band.IsRectEmpty())
    {
        state.SkipWithError("no picture of the line");
        return;
    }
    CBitmapDC after(&screen, band, &s.page, band.left, band.top, band.Width(), band.Height());
    double best = 1e300;
    int i = 0;
    for (auto _ : state)
    {
        const int x1 = band.left + band.Width() * (i++ % 32 + 1) / 32;
        const auto t0 = std::chrono::steady_clock::now();
        screen.BitBlt(band.left, band.top, x1 - band.left, band.Height(), &after, band.left, band.top, SRCCOPY);
        GdiFlush();
        const double ms = Since(t0);
        best = std::min(best, ms);
        state.SetIterationTime(ms / 1000);
    }
    state.counters["best_ms"] = best;
    Best()["WipeFrame"] = best;
}
BENCHMARK(WipeFrame)->UseManualTime()->Unit(benchmark::kMillisecond);

// A hiding wipe step whose variant lies beyond the list plays no frame:
// what remains is the step's own work around the frames.
void StepPictures(benchmark::State& state)
{
    Scene& s = TheScene();
    CClientDC screen(&s.stage);
    AnimationData& a = s.frame->m_ObjectData.Animation;
    a.Effect = 5;
    a.Config = 9;
    a.Property = 2;
    double best = 1e300;
    for (auto _ : state)
    {
        s.frame->ResetAnimation();
        const auto t0 = std::chrono::steady_clock::now();
        s.frame->PlayTextStep(5, &screen, 100, kGeometry, s.page.GetBitmap(), false);
        const double ms = Since(t0);
        best = std::min(best, ms);
        state.SetIterationTime(ms / 1000);
    }
    state.counters["best_ms"] = best;
    Best()["StepPictures"] = best;
}
BENCHMARK(StepPictures)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    RegisterKindPainters();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const auto& [name, ms] : Best())
        std::printf("%s: best %.3f ms%s\n", name.c_str(), ms,
                    name.rfind("TextLineFrame", 0) == 0
                        ? (ms <= kFrameGoalMs ? " (goal 16 ms: met)" : " (goal 16 ms: MISSED)")
                        : "");
    return 0;
}
