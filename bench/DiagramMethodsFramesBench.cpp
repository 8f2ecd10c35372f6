// Nine-cell frames and selection over large pages, each run as the view
// runs it: ring layouts of 100 frames (every frame of a page redrawn as a
// ring on a fresh page of its own), and select all over a page of 1,000
// elements. Reports each case's longest run against the goal of 200 ms.
#include "bench/EditBench.h"

#include "document/OlvoPage.h"
#include "views/editing/EditContext.h"
#include "views/editing/EditFeedback.h"
#include "views/editing/NineCellCommands.h"
#include "views/editing/OtherElementCommands.h"

#include <memory>
#include <string>
#include <vector>

namespace
{

constexpr double kGoalMs = 200;

std::unique_ptr<COlvoDoc> NewDocument()
{
    auto doc = std::make_unique<COlvoDoc>();
    doc->m_bAutoDelete = FALSE;
    return doc;
}

// 100 frames with text in every cell, ten to a row.
std::vector<COlvoObject*> AddFrames(COlvoDoc& doc, int nFrames)
{
    std::vector<COlvoObject*> frames;
    for (int i = 0; i < nFrames; ++i)
    {
        const int x = (i % 10) * 300;
        const int y = (i / 10) * 200;
        COlvoObject* p = EditBench::AddElement(doc, ElementKind::Grid, CRect(x, y, x + 279, y + 180));
        for (int c = 0; c < COlvoObject::GridCellCount; ++c)
            p->GetGridCell(c)->SetText(std::to_string(i * 10 + c).c_str());
        frames.push_back(p);
    }
    return frames;
}

void BM_RingLayouts(benchmark::State& state)
{
    EditBench::CEnvironment environment;
    auto doc = NewDocument();
    const std::vector<COlvoObject*> frames = AddFrames(*doc, 100);
    auto dropRingPages = [&](int) {
        while (doc->GetPageCount() > 1)
            doc->DeletePage(doc->GetPageCount() - 1);
    };
    EditBench::TimeRuns(state, "ring layouts of 100 frames", dropRingPages, [&](int) {
        for (COlvoObject* pFrame : frames)
        {
            COlvoPage* pPage = doc->InsertPage(doc->GetPageCount(), "ring");
            LayoutFrameAsRing(*doc, *pPage, *pFrame);
        }
        return true;
    });
}

void BM_SelectAll(benchmark::State& state)
{
    EditBench::CEnvironment environment;
    auto doc = NewDocument();
    for (int i = 0; i < 1000; ++i)
    {
        const int x = (i % 40) * 60;
        const int y = (i / 40) * 40;
        EditBench::AddElement(*doc, i % 2 == 0 ? ElementKind::Card : ElementKind::Rectangle,
                              CRect(x, y, x + 50, y + 30));
    }
    EditBench::TimeRuns(
        state, "select all of 1,000", [&](int) { doc->DeselectAll(); },
        [&](int) {
            CEditContext c = CEditContext::ForPage(doc.get());
            CEditFeedback f;
            const int n = SelectAllElements(c, f);
            c.Refresh();
            return n == 1000 && c.sel.nSelectCount == 1000;
        });
}

BENCHMARK(BM_RingLayouts)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_SelectAll)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    bool bMet = true;
    for (const auto& [name, ms] : EditBench::LongestMs())
    {
        std::printf("%-28s longest %.1f ms\n", name.c_str(), ms);
        bMet = bMet && ms <= kGoalMs;
    }
    std::printf("every case within %.0f ms: %s\n", kGoalMs, bMet ? "met" : "missed");
    return 0;
}
