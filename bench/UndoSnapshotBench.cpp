// An undo snapshot of the 20,000-element document of bench/LargeDocument.h.
// Reports the time to copy the pages on the main thread (what an edit waits
// for; the first one of a run apart) and the time the writer thread then
// takes to put the copy on disk, with the snapshot file's size.
#include "bench/LargeDocument.h"
#include "document/OlvoDoc.h"
#include "document/ProgramElementServices.h"
#include "document/UndoStore.h"
#include "framework/core/CodePage.h"
#include "framework/core/MessageBoxCore.h"
#include "model/element/OlvoObject.h"
#include "tests/support/ScratchFolder.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace
{

void BM_UndoSnapshot(benchmark::State& state)
{
    CScratchFolder scratch;
    CProgramElementServices services;
    SetElementServices(&services);
    SetMessageBoxHook([](const CString&, const CString&, UINT) { return IDOK; });
    COlvoDoc doc;
    LargeDocument::Fill(doc);
    int nElements = 0;
    for (int p = 0; p < doc.GetPageCount(); ++p)
        nElements += doc.GetPageObjectCount(p);

    using Clock = std::chrono::steady_clock;
    double copySeconds = 0;
    double firstCopySeconds = -1;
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
        const double copy = std::chrono::duration<double>(copied - start).count();
        state.SetIterationTime(copy);
        copySeconds += copy;
        if (firstCopySeconds < 0)
            firstCopySeconds = copy;
        writeSeconds += std::chrono::duration<double>(written - copied).count();
        const std::string native = Cp932ToUtf8(file.Str());
        nBytes = std::filesystem::file_size(native);
        std::filesystem::remove(native);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["copy_ms"] = copySeconds * 1000 / n;
    // The first snapshot's buffer is fresh memory; later ones reuse the
    // buffer of the snapshot written before.
    state.counters["first_copy_ms"] = firstCopySeconds * 1000;
    state.counters["write_ms"] = writeSeconds * 1000 / n;
    state.counters["file_bytes"] = static_cast<double>(nBytes);
    state.counters["elements"] = nElements;
    SetElementServices(nullptr);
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
    return 0;
}
