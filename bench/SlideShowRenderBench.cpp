// The slide show's page buffers in a 1920 x 1080 window over an A4 landscape
// page of 1,000 cards with 20-character Japanese captions: Render (the page
// drawn into the buffer at its fit zoom; goal 500 ms) and FrameWhileRendering
// (the window thread copying the shown page's whole picture to the screen
// while the drawing thread renders the next one; the worst frame of each
// render is the iteration's time; goal 16 ms). The closing lines give the
// best runs, the worst frame seen and the goals.
#include "bench/CardScene.h"
#include "document/OlvoDoc.h"
#include "document/OlvoPage.h"
#include "foundation/image/BitmapDC.h"
#include "framework/core/CodePage.h"
#include "framework/win/Wnd.h"
#include "model/element/OlvoObject.h"
#include "model/render/ElementPaint.h"
#include "resources/Program/ProgramResources.h"
#include "views/PageDrawing.h"
#include "views/presentation/SlideShowBuffer.h"

#include <QApplication>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace
{

// One buffer holds a finished picture of page 0 while a second one renders page 1 again and again.
// BM_Render calls Render directly and times it; BM_FrameWhileRendering starts the render thread
// and keeps copying the finished buffer to a memory bitmap until the thread is done. Both are
// lambdas over main's locals and leave their extremes in the globals, which main prints after the
// run. The setup order matters: the application object comes first, then painters and resources,
// then the scene and the first Render.
constexpr int kCards = 1000;
constexpr int kColumns = 40;
constexpr int kCaptionChars = 20;
constexpr int kWidth = 1920, kHeight = 1080;
constexpr double kRenderGoalMs = 500;
constexpr double kFrameGoalMs = 16;

double Since(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

struct Scene
{
    COlvoDoc doc;
    CWnd window;

    Scene()
    {
        // The document is a member of Scene, so it must not delete itself.
        doc.m_bAutoDelete = FALSE;
        // Two pages alike: one shown, one rendering.
        doc.InsertPage(1, "2");
        for (int n = 0; n < 2; ++n)
        {
            COlvoPage& page = *doc.GetPage(n);
            PageModeData& m = page.GetFormBlock();
            // Tenths of a millimetre: 297 x 210 mm with margins of 20 mm.
            m.Form.Width = 2970;
            m.Form.Height = 2100;
            m.Form.Margin = RECT{200, 200, 200, 200};
            m.Form.Background = PageBackgroundNone;
            const StyleData style = CardScene::CardStyle(RGB(255, 255, 220), 0);
            // Measured only after the form is filled in, since the card pitch has to follow from
            // this paper size and these margins.
            const PagePixels px = CPageDrawing::MeasurePage(page, 100);
            // The cards form 40 columns and 1000 / 40 = 25 rows. Integer division drops the
            // remainder, so a narrow strip at the right and bottom may stay empty.
            const int pitchX = (px.nPaperWidth - px.nLeft - px.nRight) / kColumns;
            const int pitchY = (px.nPaperHeight - px.nTop - px.nBottom) / (kCards / kColumns);
            for (int i = 0; i < kCards; ++i)
            {
                // Row by row: card 41 is in column 1 of row 1. The 2 taken off the far edges below
                // leaves a gap between neighbours.
                const int x = (i % kColumns) * pitchX, y = (i / kColumns) * pitchY;
                // release() hands over the raw pointer, so the temporary unique_ptr no longer
                // deletes the card.
                page.AppendObject(CardScene::MakeCard(RECT{x, y, x + pitchX - 2, y + pitchY - 2}, style, 4, 2,
                                                      FromQString(CardScene::CaptionOf(i, kCaptionChars)))
                                      .release());
            }
        }
        // Without WS_VISIBLE the window is created at full size but not shown.
        window.CreateEx(0, nullptr, "show", WS_POPUP, CRect(0, 0, kWidth, kHeight), nullptr, 0);
    }
    // Runs before the members are destroyed, so the window is closed while the document still
    // exists.
    ~Scene() { window.DestroyWindow(); }
};

double g_bestRender = 1e300;
// The smallest and the largest of the renders' worst frames. Worst frames of 9, 7 and 12 ms leave
// 7 here and 12 in g_worstFrame.
double g_bestWorstFrame = 1e300;
double g_worstFrame = 0;
// Still zero at the end if no frame was copied, which suppresses the second closing line.
long g_frames = 0;

} // namespace

int main(int argc, char** argv)
{
    // Has to be set before QApplication is constructed, which picks the platform then. The last
    // argument 0 keeps a value already set in the environment.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    RegisterKindPainters();
    RegisterProgramResources();
    Scene scene;
    CElementImageMap images;
    // Both buffers are given a pointer to this map. It is declared before them, so it is destroyed
    // after them.
    images.Build(scene.doc, CSize(kWidth, kHeight));
    CSlideShowBuffer shown(&scene.window, &scene.doc);
    shown.SetPage(0, &images);
    // Renders on this thread, so the picture is complete before the frame benchmark starts copying
    // it.
    shown.Render();
    // A look at what is measured: SLIDESHOW_BENCH_PNG=file writes the page.
    if (const char* pszShot = std::getenv("SLIDESHOW_BENCH_PNG"))
        shown.GetImage()->ToImage().save(QString::fromLocal8Bit(pszShot));
    CSlideShowBuffer next(&scene.window, &scene.doc);
    CBitmapDC screen(nullptr, kWidth, kHeight, RGB(0, 0, 0));
    const CRect all(0, 0, kWidth, kHeight);

    benchmark::RegisterBenchmark("BM_Render",
                                 [&](benchmark::State& s) {
                                     for (auto _ : s)
                                     {
                                         // Setting the page comes before the clock starts and is
                                         // not part of the render time.
                                         next.SetPage(1, &images);
                                         const auto t0 = std::chrono::steady_clock::now();
                                         next.Render();
                                         const double ms = Since(t0);
                                         g_bestRender = std::min(g_bestRender, ms);
                                         s.SetIterationTime(ms / 1000);
                                     }
                                 })
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(10);
    benchmark::RegisterBenchmark("BM_FrameWhileRendering",
                                 [&](benchmark::State& s) {
                                     for (auto _ : s)
                                     {
                                         next.SetPage(1, &images);
                                         // From here page 1 is drawn on another thread while this
                                         // one goes on into the copy loop.
                                         next.StartRenderThread();
                                         // Stays 0 if rendering ends before the first check of
                                         // IsBusy.
                                         double worst = 0;
                                         while (next.IsBusy())
                                         {
                                             const auto t0 = std::chrono::steady_clock::now();
                                             // Copies from the other buffer, not from the one
                                             // being rendered.
                                             shown.CopyTo(&screen, all);
                                             const double ms = Since(t0);
                                             worst = std::max(worst, ms);
                                             ++g_frames;
                                         }
                                         // Waits for the thread to finish before the next
                                         // iteration sets the page on the same buffer.
                                         next.WaitForRender();
                                         g_worstFrame = std::max(g_worstFrame, worst);
                                         g_bestWorstFrame = std::min(g_bestWorstFrame, worst);
                                         // The reported time is the slowest copy, not the length
                                         // of the render, so the benchmark's mean is a mean of
                                         // worst frames.
                                         s.SetIterationTime(worst / 1000);
                                     }
                                 })
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(10);
    benchmark::Initialize(&argc, argv);
    // An unknown option ends the program before the long runs start.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    // The start value 1e300 is still there when a filter left BM_Render out; then there is nothing
    // to print.
    if (g_bestRender < 1e299)
        std::printf("Render, 1,000 cards at 1920 x 1080   best %8.2f ms  goal %.0f ms (%.2f of it)\n", g_bestRender,
                    kRenderGoalMs, g_bestRender / kRenderGoalMs);
    if (g_frames > 0)
        std::printf("Frame while rendering                worst %7.2f ms  best render's worst %.2f ms  goal %.0f ms "
                    "(%ld frames)\n",
                    g_worstFrame, g_bestWorstFrame, kFrameGoalMs, g_frames);
    benchmark::Shutdown();
    return 0;
}
