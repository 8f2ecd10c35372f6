// Formatting and composition on a page of 1,000 elements (500 text frames
// with a line of text and 500 rectangles), every one selected, each command
// run as the view runs it: the selection summary made, its undo step
// recorded, the elements changed. Reports the mean and the longest run of
// each case and whether every case stays within the goal.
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
#include "views/editing/FormatCommands.h"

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

// Compared in main with the longest run of a case, not its mean; a run of exactly 50 ms still
// meets it.
constexpr double kGoalMs = 50;
constexpr int kTextFrames = 500;
constexpr int kRectangles = 500;

// Filled by RunCase and read by main once the benchmarks have run.
std::map<std::string, double> g_longestMs;

std::unique_ptr<COlvoDoc> MakeDocument()
{
    auto doc = std::make_unique<COlvoDoc>();
    // The unique_ptr owns the document, so it must not delete itself.
    doc->m_bAutoDelete = FALSE;
    auto add = [&](int nKind, const CRect& rc) {
        auto* p = new COlvoObject(nKind, &doc->GetStyleTable(), 20, 4, 8);
        p->SetRect(rc);
        doc->AddObject(p);
        return p;
    };
    for (int i = 0; i < kTextFrames; ++i)
    {
        // 25 frames to a row: frame 27 has x = 2 * 130 = 260 and y = 1 * 40 = 40.
        const int x = (i % 25) * 130;
        const int y = (i / 25) * 40;
        add(ElementKind::TextBox, CRect(x, y, x + 120, y + 30))->SetText("Heading of an item");
    }
    for (int i = 0; i < kRectangles; ++i)
    {
        const int x = (i % 25) * 130;
        // The last row of frames ends at 19 * 40 + 30 = 790, so rectangles starting at 900 stay
        // clear of them.
        const int y = 900 + (i / 25) * 60;
        // Widths run from 20 to 109, below the column step of 130, so neighbours never overlap: i
        // = 3 gives 20 + 111 % 90 = 41.
        add(ElementKind::Rectangle, CRect(x, y, x + 20 + (i * 37) % 90, y + 50));
    }
    return doc;
}

// Every element of the page stands alone and selected.
void SelectAllAlone(COlvoDoc& doc)
{
    ForEachPageElement(doc.GetCurrentPage(), [](COlvoObject* p) {
        // Links between elements are undone before each run, so that composing again starts from
        // separate elements.
        if (p->GetCombineNext(true) != nullptr)
            p->SetCombineNext(nullptr);
        p->SetCombineHead(nullptr);
        p->SetSelect(true);
    });
}

using Step = std::function<bool(CEditContext&, CEditFeedback&)>;

void RunCase(benchmark::State& state, const std::string& name, const Step& step)
{
    CScratchFolder scratch;
    OpenProgramProfile();
    ReadProgramSettings();
    CProgramElementServices services;
    SetElementServices(&services);
    // Answers a message box with OK at once, so that no run waits for a user.
    SetMessageBoxHook([](const CString&, const CString&, UINT) { return IDOK; });
    {
        // The inner block ends the document's life while the element services are still set.
        std::unique_ptr<COlvoDoc> doc = MakeDocument();
        CUndoStore::WaitForSnapshotMemory();
        using Clock = std::chrono::steady_clock;
        double longest = 0;
        double total = 0;
        int nRun = 0;
        for (auto _ : state)
        {
            SelectAllAlone(*doc);
            // The clock starts before the context is made, so the selection summary counts;
            // SelectAllAlone above does not.
            const auto start = Clock::now();
            CEditContext context = CEditContext::ForPage(doc.get());
            CEditFeedback feedback;
            const bool bDone = step(context, feedback);
            const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
            if (!bDone)
            {
                // The library allows leaving the loop early only after SkipWithError; the failed
                // run enters neither total nor longest.
                state.SkipWithError("the command changed nothing");
                break;
            }
            ++nRun;
            state.SetIterationTime(seconds);
            longest = std::max(longest, seconds * 1000);
            total += seconds * 1000;
            // Waits outside the timed span, so that one run's snapshot writing does not slow the
            // next.
            CUndoStore::WaitForWriters();
        }
        state.counters["max_ms"] = longest;
        state.counters["mean_ms"] = nRun > 0 ? total / nRun : 0;
        // A new name starts at 0; if the case is run again, the larger value stays.
        g_longestMs[name] = std::max(g_longestMs[name], longest);
        doc.reset();
        CUndoStore::WaitForWriters();
    }
    // services is a local object, so its pointer is withdrawn before it goes out of scope.
    SetElementServices(nullptr);
    CloseProfile();
}

void BM_Bold(benchmark::State& state)
{
    // The page is kept between runs, so each toggle starts from the state the last one left.
    RunCase(state, "bold",
            [](CEditContext& c, CEditFeedback& f) { return ToggleFontEffectCommand(c, f, FormatCommand::Bold); });
}

void BM_FillColour(benchmark::State& state)
{
    // The colour is the same in each run, so the command must return true even where it is already
    // set, or the case stops with an error.
    RunCase(state, "fill colour",
            [](CEditContext& c, CEditFeedback& f) { return SetFillColorCommand(c, f, RGB(255, 200, 0), false); });
}

void BM_Compose(benchmark::State& state)
{
    RunCase(state, "compose 1,000", [](CEditContext& c, CEditFeedback& f) { return ComposeCommand(c, f); });
}

// UseManualTime makes the library take the seconds given to SetIterationTime instead of its own
// clock.
BENCHMARK(BM_Bold)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);
BENCHMARK(BM_FillColour)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);
BENCHMARK(BM_Compose)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

} // namespace

int main(int argc, char** argv)
{
    // Must come before QApplication, which picks its platform when constructed; the 0 keeps a
    // value already set.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv); // text frames are fitted to their text
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    bool bMet = true;
    for (const auto& [name, ms] : g_longestMs)
    {
        std::printf("%-22s longest %.1f ms\n", name.c_str(), ms);
        // The line is printed first, so a missed case does not hide later ones.
        bMet = bMet && ms <= kGoalMs;
    }
    std::printf("every case within %.0f ms: %s\n", kGoalMs, bMet ? "met" : "missed");
    return 0;
}
