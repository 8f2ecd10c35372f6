// The slide show's element animation steps in a 1920 x 1080 show of an A4
// landscape page of 1,000 cards with 20-character Japanese captions, every
// card appearing at once by its own step: Advance (one step forward: the
// page repainted from its picture, the card's final image, the step, the
// picture kept), AdvanceDimNext (a step whose previous card dims as it
// starts: the page state drawn anew for that card's area) and GoBack (one
// step back: the page state before the step drawn anew and shown). Goal: a
// step forward within a frame (16 ms); a step back as a page render (500 ms).
// Each is measured with half the cards shown and half waiting for their
// steps. The closing lines give the best times against the goals.
#include "bench/CardScene.h"
#include "document/OlvoDoc.h"
#include "document/OlvoPage.h"
#include "document/ProgramElementServices.h"
#include "framework/core/CodePage.h"
#include "model/element/OlvoObject.h"
#include "model/render/ElementPaint.h"
#include "resources/Program/ProgramResources.h"
#include "views/PageDrawing.h"
#include "views/presentation/PageTransition.h"
#include "views/presentation/SlideShowWnd.h"

#include <QApplication>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace
{

constexpr int kCards = 1000;
constexpr int kColumns = 40;
constexpr int kCaptionChars = 20;
constexpr int kWidth = 1920, kHeight = 1080;
constexpr double kStepGoalMs = 16;
constexpr double kBackGoalMs = 500;

double Since(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// A document of one page of cards, each with its own step; nMotion is what
// each card does after it.
std::unique_ptr<COlvoDoc> MakeDocument(int nMotion)
{
    auto pDoc = std::make_unique<COlvoDoc>();
    pDoc->m_bAutoDelete = FALSE;
    COlvoPage& page = *pDoc->GetPage(0);
    PageModeData& m = page.GetFormBlock();
    m.Form.Width = 2970;
    m.Form.Height = 2100;
    m.Form.Margin = RECT{200, 200, 200, 200};
    m.Form.Background = PageBackgroundNone;
    const StyleData style = CardScene::CardStyle(RGB(255, 255, 220), 0);
    const PagePixels px = CPageDrawing::MeasurePage(page, 100);
    const int pitchX = (px.nPaperWidth - px.nLeft - px.nRight) / kColumns;
    const int pitchY = (px.nPaperHeight - px.nTop - px.nBottom) / (kCards / kColumns);
    for (int i = 0; i < kCards; ++i)
    {
        const int x = (i % kColumns) * pitchX, y = (i / kColumns) * pitchY;
        std::unique_ptr<COlvoObject> pCard =
            CardScene::MakeCard(RECT{x, y, x + pitchX - 2, y + pitchY - 2}, style, 4, 2,
                                FromQString(CardScene::CaptionOf(i, kCaptionChars)));
        pCard->m_ObjectData.Animation.Effect = 1;
        pCard->m_ObjectData.Animation.Motion = static_cast<BYTE>(nMotion);
        page.AppendObject(pCard.release());
    }
    pDoc->GetPresentationData().Options = 0;
    return pDoc;
}

struct Best
{
    double ms = 1e300;
};
Best g_advance, g_dimNext, g_back;

void RunSteps(benchmark::State& s, int nMotion, Best& best, bool bBack)
{
    std::unique_ptr<COlvoDoc> pDoc = MakeDocument(nMotion);
    CSlideShowWnd show(pDoc.get());
    show.Create(WS_VISIBLE, CRect(0, 0, kWidth, kHeight));
    QApplication::processEvents();
    // Half the page played first: half the cards stand, half wait.
    while (show.GetStepIndex() < kCards / 2)
        show.Advance();
    for (auto _ : s)
    {
        if (show.GetStepIndex() + 2 >= kCards)
            break;
        double ms = 0;
        if (bBack)
        {
            show.Advance();
            const auto t0 = std::chrono::steady_clock::now();
            show.GoBack();
            ms = Since(t0);
            show.Advance();
        }
        else
        {
            const auto t0 = std::chrono::steady_clock::now();
            show.Advance();
            ms = Since(t0);
        }
        best.ms = std::min(best.ms, ms);
        s.SetIterationTime(ms / 1000);
    }
}

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    CProgramElementServices services;
    SetElementServices(&services);
    RegisterKindPainters();
    RegisterProgramResources();
    CPageTransition::SetFixedFrameCount(2);

    benchmark::RegisterBenchmark("BM_Advance", [](benchmark::State& s) { RunSteps(s, 0, g_advance, false); })
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(40);
    benchmark::RegisterBenchmark("BM_AdvanceDimNext", [](benchmark::State& s) { RunSteps(s, 2, g_dimNext, false); })
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(20);
    benchmark::RegisterBenchmark("BM_GoBack", [](benchmark::State& s) { RunSteps(s, 0, g_back, true); })
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(10);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    auto line = [](const char* pszName, const Best& best, double goal) {
        if (best.ms < 1e299)
            std::printf("%-36s best %8.2f ms  goal %.0f ms (%.2f of it)\n", pszName, best.ms, goal, best.ms / goal);
    };
    line("Step forward, 1,000 cards", g_advance, kStepGoalMs);
    line("Step forward, previous dims", g_dimNext, kStepGoalMs);
    line("Step back, 1,000 cards", g_back, kBackGoalMs);
    benchmark::Shutdown();
    SetElementServices(nullptr);
    return 0;
}
