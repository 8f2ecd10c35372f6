// The program's windows around one diagram view whose current page holds
// 1,000 cards on a paper larger than a 1920 x 1080 drawing area, the first
// nSelected of them selected: the scene the diagram view's benchmarks time.
#pragma once

#include "bench/CardScene.h"
#include "bench/FastestReporter.h"
#include "document/OlvoDoc.h"
#include "document/OlvoPage.h"
#include "document/ProgramElementServices.h"
#include "framework/os/Profile.h"
#include "framework/win/MDIFrameWnd.h"
#include "framework/win/WinApp.h"
#include "model/render/ElementPaint.h"
#include "model/settings/ProgramSettings.h"
#include "model/settings/SettingsProfile.h"
#include "resources/Program/ProgramResources.h"
#include "resources/Program/ProgramToolBars.h"
#include "tests/support/ScratchFolder.h"
#include "views/diagram/DiagramView.h"

#include <QApplication>
#include <QEvent>
#include <QScrollBar>
#include <QWidget>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace DiagramBench
{

constexpr int kWidth = 1920, kHeight = 1080;
constexpr int kCards = 1000;
constexpr int kColumns = 40, kPitchX = 66, kPitchY = 78;

inline void Pump()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// The paint the event loop would do next: the update requests posted so
// far are sent, so the toolkit paints the dirty widgets (the view's
// WM_PAINT among them) and flushes the window's backing store.
inline void PaintPending()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
}

// Counts the toolkit's paint events, by the widget painted: the view, its
// scroll bars, any other.
class CPaintCounter : public QObject
{
public:
    explicit CPaintCounter(const QWidget* pView) : m_pView(pView) { qApp->installEventFilter(this); }
    ~CPaintCounter() override { qApp->removeEventFilter(this); }
    CPaintCounter(const CPaintCounter&) = delete;
    CPaintCounter& operator=(const CPaintCounter&) = delete;
    bool eventFilter(QObject* pObject, QEvent* pEvent) override
    {
        if (pEvent->type() == QEvent::Paint)
        {
            if (pObject == m_pView)
                ++nView;
            else if (qobject_cast<QScrollBar*>(pObject) != nullptr)
                ++nBars;
            else
                ++nOther;
        }
        return false;
    }
    long long nView = 0, nBars = 0, nOther = 0;

private:
    const QWidget* m_pView;
};

struct DiagramScene
{
    CScratchFolder scratch;
    CProgramElementServices services;
    std::unique_ptr<CWinApp> app;
    CMDIFrameWnd* pMain = nullptr;
    std::unique_ptr<COlvoDoc> doc;
    CMDIChildWnd* pChild = nullptr;
    CDiagramView* pView = nullptr;
    std::vector<CRect> cards; // page pixels at 100 %

    explicit DiagramScene(int nSelected)
    {
        OpenProgramProfile();
        ReadProgramSettings();
        SetElementServices(&services);
        RegisterKindPainters();
        RegisterProgramResources();
        RegisterProgramToolBars();
        app = std::make_unique<CWinApp>("Tivane");
        pMain = new CMDIFrameWnd;
        pMain->Create(nullptr, "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, kWidth + 100, kHeight + 160));
        app->m_pMainWnd = pMain;
        doc = std::make_unique<COlvoDoc>();
        doc->m_bAutoDelete = FALSE;
        FormData& form = doc->GetPageForm()->Form;
        form.Width = 8400; // 2,844 by 2,031 pixels
        form.Height = 6000;
        COlvoPage& page = *doc->GetCurrentPage();
        const StyleData style = CardScene::CardStyle(RGB(255, 255, 230), 0);
        for (int i = 0; i < kCards; ++i)
        {
            const int x = (i % kColumns) * kPitchX + 8, y = (i / kColumns) * kPitchY + 8;
            const RECT rc{x, y, x + 56, y + 40};
            const std::string text = "Card " + std::to_string(i + 1);
            COlvoObject* pCard = CardScene::MakeCard(rc, style, 8, 2, text.c_str()).release();
            page.AppendObject(pCard);
            pCard->SetSelect(i < nSelected);
            cards.emplace_back(rc);
        }
        CCreateContext context;
        context.m_pCurrentDoc = doc.get();
        context.m_pNewViewClass = RUNTIME_CLASS(CDiagramView);
        pChild = new CMDIChildWnd;
        pChild->Create(nullptr, "doc", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CRect(0, 0, kWidth, kHeight), pMain,
                       &context);
        pView = dynamic_cast<CDiagramView*>(pChild->GetDlgItem(AFX_IDW_PANE_FIRST));
        if (pView == nullptr)
            return;
        pChild->SetActiveView(pView);
        pView->OnInitialUpdate();
        // The view's drawing area becomes 1920 x 1080.
        CRect frame;
        pChild->GetWindowRect(&frame);
        CRect area;
        pView->GetDrawingRect(&area);
        pChild->SetWindowPos(nullptr, 0, 0, frame.Width() + kWidth - area.Width(),
                             frame.Height() + kHeight - area.Height(), SWP_NOMOVE | SWP_NOZORDER);
        Pump();
        pView->SetZoom(0, 100, nullptr);
        pView->UpdateWindow();
        Pump();
    }
    ~DiagramScene()
    {
        if (pChild != nullptr && pChild->GetSafeHwnd() != nullptr)
            pChild->DestroyWindow();
        app->m_pMainWnd = nullptr;
        pMain->DestroyWindow();
        Pump();
        doc.reset();
        app.reset();
        SetElementServices(nullptr);
        CloseProfile();
    }
    DiagramScene(const DiagramScene&) = delete;
    DiagramScene& operator=(const DiagramScene&) = delete;
};

// The program's main: the benchmarks run over one scene, then a line gives
// our time against the goal and beside the toolkit's floor.
template <class TScene>
int RunBenchmarks(int argc, char** argv, TScene*& pScene, const char* pszOurs, const char* pszFloor,
                  const char* pszCaption, const char* pszFloorCaption, double goalSeconds, bool bCpuTime = false,
                  const std::function<void(const CFastestReporter&)>& moreLines = {})
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    {
        TScene scene;
        pScene = &scene;
        CFastestReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        // With bCpuTime, the CPU time of the main thread, where the program
        // does this work (a benchmark that times parts of its iterations
        // itself gives its own time).
        const auto fastest = [&](const char* pszName, double& seconds) {
            return bCpuTime ? reporter.FastestCpu(pszName, seconds) : reporter.Fastest(pszName, seconds);
        };
        const char* pszUnit = bCpuTime ? " CPU" : "";
        double ours = 0;
        double floor = 0;
        if (fastest(pszOurs, ours))
        {
            std::printf("%s: %.3f ms%s, goal %.1f ms (%.2f of the goal, %s)", pszCaption, ours * 1000, pszUnit,
                        goalSeconds * 1000, ours / goalSeconds, ours <= goalSeconds ? "met" : "not met");
            if (fastest(pszFloor, floor) && floor > 0)
                std::printf("; %s %.3f ms%s, ratio %.1f", pszFloorCaption, floor * 1000, pszUnit, ours / floor);
            std::printf("\n");
        }
        if (moreLines)
            moreLines(reporter);
        pScene = nullptr;
    }
    benchmark::Shutdown();
    return 0;
}

} // namespace DiagramBench
