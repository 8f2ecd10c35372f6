// Writing direction and island levels on pages of 1,000 elements, each run
// as the view runs it: the selection summary made, the command's undo step
// recorded, the elements changed. Writing direction turns 500 text frames
// and 500 rectangles, all selected; levels alternate between level 1 and
// all levels over 100 islands of a heading and nine cards, some nested.
// Reports the mean and the longest run and whether each stays within 50 ms;
// the first run of the process, which meets the font system's first
// lookups of the vertical faces, is timed and printed apart.
#include "document/OlvoDoc.h"
#include "document/OlvoPage.h"
#include "document/ProgramElementServices.h"
#include "document/UndoStore.h"
#include "framework/core/MessageBoxCore.h"
#include "framework/os/Profile.h"
#include "model/element/ObjectData.h"
#include "model/element/OlvoObject.h"
#include "model/settings/ProgramSettings.h"
#include "model/settings/SettingsProfile.h"
#include "tests/support/ScratchFolder.h"
#include "views/editing/EditCommand.h"
#include "views/editing/EditContext.h"
#include "views/editing/EditFeedback.h"
#include "views/editing/IslandDisplayCommands.h"
#include "views/editing/ShapeCommands.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace
{

constexpr double kGoalMs = 50;

std::map<std::string, double> g_longestMs;
// The first run of the process, timed apart: it pays once for what the
// program pays when it first draws or measures such a page.
std::map<std::string, double> g_firstMs;

COlvoObject* AddTo(COlvoDoc& doc, int nKind, const CRect& rc)
{
    auto* p = new COlvoObject(nKind, &doc.GetStyleTable(), 20, 4, 8);
    p->SetRect(rc);
    doc.AddObject(p);
    return p;
}

// 500 text frames with a word each and 500 rectangles, all selected.
std::unique_ptr<COlvoDoc> MakeFigurePage()
{
    auto doc = std::make_unique<COlvoDoc>();
    doc->m_bAutoDelete = FALSE;
    for (int i = 0; i < 1000; ++i)
    {
        const int x = (i % 40) * 90;
        const int y = (i / 40) * 70;
        COlvoObject* p =
            AddTo(*doc, i % 2 == 0 ? ElementKind::TextBox : ElementKind::Rectangle, CRect(x, y, x + 80, y + 50));
        p->SetText("text");
        // As the program makes it: fitted to its text.
        p->FitToContent();
        p->SetSelect(true);
    }
    return doc;
}

// 100 islands: a heading, six cards and one card with two cards under it.
std::unique_ptr<COlvoDoc> MakeIslandPage()
{
    auto doc = std::make_unique<COlvoDoc>();
    doc->m_bAutoDelete = FALSE;
    for (int i = 0; i < 100; ++i)
    {
        const int x = (i % 10) * 400;
        const int y = (i / 10) * 300;
        COlvoObject* pHead = AddTo(*doc, ElementKind::Card, CRect(x, y, x + 120, y + 30));
        for (int c = 0; c < 6; ++c)
            doc->AddChildCard(pHead);
        COlvoObject* pInner = doc->AddChildCard(pHead);
        doc->AddChildCard(pInner);
        doc->AddChildCard(pInner);
        pHead->ArrangeChildren();
    }
    return doc;
}

// Runs the step once per iteration on one document, timing the context, the
// command and its undo step; after each run the snapshot writers finish.
void RunCase(benchmark::State& state, const std::string& name, std::unique_ptr<COlvoDoc> (*make)(),
             const std::function<bool(CEditContext&, CEditFeedback&, int nRun)>& step)
{
    CScratchFolder scratch;
    OpenProgramProfile();
    ReadProgramSettings();
    CProgramElementServices services;
    SetElementServices(&services);
    SetMessageBoxHook([](const CString&, const CString&, UINT) { return IDOK; });
    {
        std::unique_ptr<COlvoDoc> doc = make();
        CUndoStore::WaitForSnapshotMemory();
        using Clock = std::chrono::steady_clock;
        double longest = 0;
        double total = 0;
        int nRun = 0;
        if (g_firstMs.count(name) == 0)
        {
            const auto start = Clock::now();
            CEditContext context = CEditContext::ForPage(doc.get());
            CEditFeedback feedback;
            step(context, feedback, nRun++);
            g_firstMs[name] = std::chrono::duration<double>(Clock::now() - start).count() * 1000;
            CUndoStore::WaitForWriters();
        }
        for (auto _ : state)
        {
            const auto start = Clock::now();
            CEditContext context = CEditContext::ForPage(doc.get());
            CEditFeedback feedback;
            const bool bDone = step(context, feedback, nRun++);
            const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
            if (!bDone)
            {
                state.SkipWithError("the command changed nothing");
                break;
            }
            state.SetIterationTime(seconds);
            longest = std::max(longest, seconds * 1000);
            total += seconds * 1000;
            CUndoStore::WaitForWriters();
        }
        state.counters["max_ms"] = longest;
        state.counters["mean_ms"] = nRun > 0 ? total / nRun : 0;
        g_longestMs[name] = std::max(g_longestMs[name], longest);
        doc.reset();
        CUndoStore::WaitForWriters();
    }
    SetElementServices(nullptr);
    SetMessageBoxHook(nullptr);
}

void BM_WritingDirection(benchmark::State& state)
{
    RunCase(state, "writing direction", MakeFigurePage,
            [](CEditContext& c, CEditFeedback& f, int) { return ToggleTextDirection(c, f, nullptr); });
}

void BM_Levels(benchmark::State& state)
{
    RunCase(state, "levels", MakeIslandPage,
            [](CEditContext& c, CEditFeedback& f, int nRun) { return ShowIslandLevel(c, f, nRun % 2 == 0 ? 1 : 0); });
}

BENCHMARK(BM_WritingDirection)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);
BENCHMARK(BM_Levels)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv); // text frames are fitted to their text
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    bool bMet = true;
    for (const auto& [name, ms] : g_longestMs)
    {
        std::printf("%-22s longest %.1f ms\n", name.c_str(), ms);
        bMet = bMet && ms <= kGoalMs;
    }
    std::printf("every command within %.0f ms: %s\n", kGoalMs, bMet ? "met" : "missed");
    for (const auto& [name, ms] : g_firstMs)
        std::printf("%-22s first of the process %.1f ms (not timed above)\n", name.c_str(), ms);
    return 0;
}
