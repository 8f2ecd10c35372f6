// The parts palette over 1,000 parts (a card, a rectangle and a line each)
// in five categories of "Parts.cfg" and Other: the time the GUI thread
// spends listing them (LoadCategories, the worker's start included), and
// the time one thumbnail takes off the GUI thread (the part read and drawn,
// as the worker does it), on average and at most. Prints both goals.
#include "document/PartsConfig.h"
#include "document/PartsFile.h"
#include "document/ProgramElementServices.h"
#include "foundation/files/Paths.h"
#include "framework/core/CodePage.h"
#include "framework/core/File.h"
#include "framework/os/Profile.h"
#include "framework/win/Wnd.h"
#include "model/element/ObjectData.h"
#include "model/element/OlvoObject.h"
#include "model/render/ElementPaint.h"
#include "model/settings/ProgramSettings.h"
#include "model/settings/SettingsProfile.h"
#include "model/settings/StyleSettings.h"
#include "resources/Program/ProgramMenus.h"
#include "resources/Program/ProgramResources.h"
#include "tests/support/ScratchFolder.h"
#include "ui/parts/PartsList.h"
#include "ui/parts/PartsPalette.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{

// Dealt out over the six prefixes by i % 6, 1,000 parts give 167 files to each of the first four
// and 166 to each of the last two.
constexpr int kParts = 1000;
constexpr double kListGoalMs = 100;
constexpr double kThumbnailGoalMs = 2;
// The first five get a category in the configuration written below; "usr@" is named by no pattern
// there, so its files are left for Other.
const char* const kPrefixes[] = {"ar@", "mk@", "fc@", "pc@", "rk@", "usr@"};

struct Result
{
    // Negative means not measured: a benchmark left out by a filter keeps its -1, and main then
    // prints no goal line for it.
    double listMs = -1;
    double thumbnailMs = -1;
    double thumbnailMaxMs = -1;
};
Result g_result;

// The Parts folder and "Parts.cfg" of a scratch data folder.
class CPartsFolder
{
public:
    // The settings, element services and painters are set up before the loop at the end builds
    // elements and writes them out.
    CPartsFolder()
    {
        OpenProgramProfile();
        ReadProgramSettings();
        SetElementServices(&m_services);
        RegisterProgramResources();
        RegisterProgramMenus();
        RegisterKindPainters();
        CreateFolders(GetPartsFolderPath());
        std::ofstream cfg(GetPartsConfigPath().GetString(), std::ios::binary);
        cfg << "[-CATEGORY-]\r\n";
        // Each category line pairs a name with the number of the section that holds its pattern: c
        // = 0 writes "1=c0, 10", and the next loop writes section [10] with "0=ar@*.iop".
        for (int c = 0; c < 5; ++c)
            cfg << c + 1 << "=c" << c << ", " << c + 10 << "\r\n";
        for (int c = 0; c < 5; ++c)
            cfg << "[" << c + 10 << "]\r\n0=" << kPrefixes[c] << "*.iop\r\n";
        // Closing flushes the text to disk now, not when the constructor returns.
        cfg.close();
        for (int i = 0; i < kParts; ++i)
            WritePart(i);
    }
    ~CPartsFolder()
    {
        // m_services is a member and dies after this body, so the global pointer to it has to be
        // cleared first.
        SetElementServices(nullptr);
        CloseProfile();
    }
    const std::vector<CString>& Paths() const { return m_paths; }

private:
    void WritePart(int i)
    {
        // Owns the elements until the function returns; the raw pointers gathered in objects for
        // the writer stay valid just as long.
        std::vector<std::unique_ptr<COlvoObject>> owned;
        auto add = [&](int nKind, const CRect& rc) {
            owned.push_back(std::make_unique<COlvoObject>(nKind, &GetAppStyleTable()));
            owned.back()->SetRect(rc);
        };
        // The width runs from 80 to 129 with i, which stays inside the 200 by 120 extent set by
        // the rectangle, so one header size suits every part.
        add(ElementKind::Card, CRect(0, 0, 80 + i % 50, 40));
        add(ElementKind::Rectangle, CRect(120, 60, 200, 120));
        add(ElementKind::Line, CRect(80, 20, 120, 90));
        std::vector<COlvoObject*> objects;
        for (const auto& p : owned)
            objects.push_back(p.get());
        char name[32];
        std::snprintf(name, sizeof name, "%s%04d.iop", kPrefixes[i % 6], i);
        const CString path = GetPartsFilePath(name);
        CFile file;
        // A part whose file can't be opened is left out of m_paths, so the thumbnail average is
        // taken over the listed files alone.
        if (!file.Open(path, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary))
            return;
        char partName[32];
        std::snprintf(partName, sizeof partName, "part %d", i);
        // 3 matches the elements added above, and 202 by 122 is their extent of 200 by 120 plus 2
        // each way.
        WritePartsElements(file, MakePartsHeader(partName, 3, 202, 122), objects);
        m_paths.push_back(path);
    }

    CProgramElementServices m_services;
    std::vector<CString> m_paths;
};

// One data folder for both benchmarks: the program finds it once.
CPartsFolder* g_pParts = nullptr;

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// One palette is reloaded in every iteration. The clock stops before the wait for the thumbnails,
// so their drawing isn't waited for in the listing time.
void BM_ListParts(benchmark::State& state)
{
    CWnd host;
    host.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 400), nullptr, 0);
    auto pPalette = std::make_unique<CPartsPalette>();
    pPalette->Create(WS_VISIBLE, CRect(0, 0, 400, 400), &host, 1);
    double best = 1e9;
    for (auto _ : state)
    {
        const auto start = Clock::now();
        pPalette->LoadCategories();
        const double ms = Ms(Clock::now() - start);
        // The library takes manual times in seconds.
        state.SetIterationTime(ms / 1000);
        best = std::min(best, ms);
        // The next load starts from a palette at rest.
        pPalette->WaitForThumbnails();
    }
    int nItems = 0;
    for (int c = 0; c < pPalette->GetCategoryCount(); ++c)
        nItems += pPalette->GetCategory(c)->GetItemCount();
    state.counters["items"] = nItems;
    state.counters["best_ms"] = best;
    g_result.listMs = best;
    // The palette goes before the host window it was created in.
    pPalette.reset();
    host.DestroyWindow();
}
BENCHMARK(BM_ListParts)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

// What the worker does for each item, on a thread of its own.
void BM_Thumbnail(benchmark::State& state)
{
    // main sets this pointer before it runs the benchmarks.
    const CPartsFolder& parts = *g_pParts;
    CPartsReader reader;
    for (auto _ : state)
    {
        double total = 0;
        double longest = 0;
        // The clock is read inside the loop, so starting the thread isn't counted. total and
        // longest are captured by reference and need no lock, because they are read after the
        // join.
        std::thread worker([&] {
            for (const CString& path : parts.Paths())
            {
                const auto start = Clock::now();
                CPartsChain chain;
                PartsFileHeader header{};
                // A part that fails to read still adds its time to the total. DoNotOptimize keeps
                // the unused picture from being optimized away.
                if (reader.Read(path, chain, &header) == PartsReadResult::Read)
                    benchmark::DoNotOptimize(CPartsPalette::RenderThumbnail(chain, header));
                const double ms = Ms(Clock::now() - start);
                total += ms;
                longest = std::max(longest, ms);
            }
        });
        worker.join();
        const double each = total / static_cast<double>(parts.Paths().size());
        // The iteration's time is the average for one part, not the whole pass.
        state.SetIterationTime(each / 1000);
        // Keeps the lowest average of the passes but the longest single part of them all: averages
        // of 1.4, 1.2 and 1.3 ms with longest parts of 3, 5 and 4 ms leave 1.2 and 5.
        g_result.thumbnailMs = g_result.thumbnailMs < 0 ? each : std::min(g_result.thumbnailMs, each);
        g_result.thumbnailMaxMs = std::max(g_result.thumbnailMaxMs, longest);
    }
    state.counters["parts"] = static_cast<double>(parts.Paths().size());
    state.counters["max_ms"] = g_result.thumbnailMaxMs;
}
BENCHMARK(BM_Thumbnail)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    // The final 0 keeps a platform already set in the environment. Qt reads the variable when the
    // application object is built, so this comes first.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    CScratchFolder scratch;
    benchmark::Initialize(&argc, argv);
    {
        // The inner block ends the parts folder's life, and with it the open profile, while the
        // scratch folder still exists.
        CPartsFolder parts;
        g_pParts = &parts;
        benchmark::RunSpecifiedBenchmarks();
        g_pParts = nullptr;
    }
    benchmark::Shutdown();
    if (g_result.listMs >= 0)
        std::printf("listing %d parts: %.1f ms; goal <= %.0f ms: %s\n", kParts, g_result.listMs, kListGoalMs,
                    g_result.listMs <= kListGoalMs ? "met" : "missed");
    if (g_result.thumbnailMs >= 0)
        std::printf("a thumbnail off the GUI thread: %.3f ms on average, %.3f ms at most; goal <= %.0f ms: %s\n",
                    g_result.thumbnailMs, g_result.thumbnailMaxMs, kThumbnailGoalMs,
                    g_result.thumbnailMs <= kThumbnailGoalMs ? "met" : "missed");
    return 0;
}
