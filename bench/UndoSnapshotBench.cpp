// An undo snapshot of the 20,000-element document of bench/LargeDocument.h,
// set up as the program starts (profile, settings, element services).
// Reports what an edit waits for on the main thread (the snapshot coded into
// memory; the first one of a run apart, and the longest), the time the
// writer thread then takes to put it on disk, and the snapshot file's size
// against the document saved as the program saves it. Prints both goals.
#include "bench/LargeDocument.h"
#include "document/OlvoDoc.h"
#include "document/UndoStore.h"
#include "framework/core/CodePage.h"
#include "framework/core/MessageBoxCore.h"
#include "framework/os/Profile.h"
#include "model/element/OlvoObject.h"
#include "model/settings/ProgramSettings.h"
#include "model/settings/SettingsProfile.h"
#include "shell/ExportStartup.h"
#include "tests/support/ScratchFolder.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace
{

constexpr double kWaitGoalMs = 16;
constexpr double kSizeGoalRatio = 2;

struct Result
{
    double maxWaitMs = -1;
    double firstWaitMs = -1;
    double fileBytes = 0;
    double documentBytes = 0;
};
Result g_result;

void BM_UndoSnapshot(benchmark::State& state)
{
    CScratchFolder scratch;
    OpenProgramProfile();
    ReadProgramSettings();
    InstallProgramServices();
    SetMessageBoxHook([](const CString&, const CString&, UINT) { return IDOK; });
    {
        COlvoDoc doc;
        LargeDocument::Fill(doc);
        int nElements = 0;
        for (int p = 0; p < doc.GetPageCount(); ++p)
            nElements += doc.GetPageObjectCount(p);
        const std::filesystem::path saved = scratch.Root() / "large.tvx";
        if (!doc.OnSaveDocument(saved.c_str()))
        {
            state.SkipWithError("no save");
            return;
        }
        g_result.documentBytes = static_cast<double>(std::filesystem::file_size(saved));
        // Saving readies a snapshot's memory in the background; a person's
        // first edit comes well after it is ready.
        CUndoStore::WaitForSnapshotMemory();

        using Clock = std::chrono::steady_clock;
        double waitSeconds = 0;
        double writeSeconds = 0;
        std::uintmax_t nBytes = 0;
        for (auto _ : state)
        {
            const auto start = Clock::now();
            const CString file = doc.GetUndoStore().TakeSnapshot();
            const auto copied = Clock::now();
            CUndoStore::WaitForWriters();
            const auto written = Clock::now();
            if (file.IsEmpty())
            {
                state.SkipWithError("no snapshot");
                break;
            }
            const double wait = std::chrono::duration<double>(copied - start).count();
            state.SetIterationTime(wait);
            waitSeconds += wait;
            if (g_result.firstWaitMs < 0)
                g_result.firstWaitMs = wait * 1000;
            g_result.maxWaitMs = std::max(g_result.maxWaitMs, wait * 1000);
            writeSeconds += std::chrono::duration<double>(written - copied).count();
            const std::string native = Cp932ToUtf8(file.Str());
            nBytes = std::filesystem::file_size(native);
            std::filesystem::remove(native);
        }
        const double n = static_cast<double>(state.iterations());
        g_result.fileBytes = static_cast<double>(nBytes);
        state.counters["wait_ms"] = waitSeconds * 1000 / n;
        state.counters["first_wait_ms"] = g_result.firstWaitMs;
        state.counters["max_wait_ms"] = g_result.maxWaitMs;
        state.counters["write_ms"] = writeSeconds * 1000 / n;
        state.counters["file_bytes"] = g_result.fileBytes;
        state.counters["document_bytes"] = g_result.documentBytes;
        state.counters["elements"] = nElements;
    }
    CloseProfile();
}
BENCHMARK(BM_UndoSnapshot)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv); // card fitting measures text
    static_assert(LargeDocument::kElements == 20000);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (g_result.maxWaitMs >= 0 && g_result.documentBytes > 0)
    {
        const double ratio = g_result.fileBytes / g_result.documentBytes;
        std::printf("longest main-thread wait for a snapshot: %.1f ms (first %.1f ms); goal <= %.0f ms: %s\n",
                    g_result.maxWaitMs, g_result.firstWaitMs, kWaitGoalMs,
                    g_result.maxWaitMs <= kWaitGoalMs ? "met" : "missed");
        std::printf("snapshot file / document file: %.0f / %.0f bytes = %.2f; goal <= %.0f: %s\n", g_result.fileBytes,
                    g_result.documentBytes, ratio, kSizeGoalRatio, ratio <= kSizeGoalRatio ? "met" : "missed");
    }
    return 0;
}
