// A ".tvx" document of 20,000 elements (bench/LargeDocument.h) saved and
// opened again through the document. Reports the save time, the open time
// and the file's size.
#include "bench/LargeDocument.h"
#include "document/OlvoDoc.h"
#include "document/ProgramElementServices.h"
#include "framework/core/MessageBoxCore.h"
#include "model/element/OlvoObject.h"
#include "tests/support/ScratchFolder.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{

struct Bench
{
    CScratchFolder scratch;
    CProgramElementServices services;
    std::filesystem::path path;

    Bench()
    {
        SetElementServices(&services);
        SetMessageBoxHook([](const CString&, const CString&, UINT) { return IDOK; });
        path = scratch.Root() / "bench.tvx";
        COlvoDoc doc;
        LargeDocument::Fill(doc);
        if (!doc.OnSaveDocument(path.c_str()))
            std::abort();
    }
};

Bench& Shared()
{
    static Bench bench;
    return bench;
}

int CountElements(COlvoDoc& doc)
{
    int n = 0;
    for (int p = 0; p < doc.GetPageCount(); ++p)
        n += doc.GetPageObjectCount(p);
    return n;
}

void BM_SaveTvx(benchmark::State& state)
{
    Bench& bench = Shared();
    COlvoDoc doc;
    if (!doc.OnOpenDocument(bench.path.c_str()))
        std::abort();
    const std::filesystem::path target = bench.scratch.Root() / "saved.tvx";
    for (auto _ : state)
        if (!doc.OnSaveDocument(target.c_str()))
            state.SkipWithError("save failed");
    state.counters["file_bytes"] = static_cast<double>(std::filesystem::file_size(target));
    state.counters["page_elements"] = CountElements(doc);
}
BENCHMARK(BM_SaveTvx)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_OpenTvx(benchmark::State& state)
{
    Bench& bench = Shared();
    int nElements = 0;
    for (auto _ : state)
    {
        COlvoDoc doc;
        if (!doc.OnOpenDocument(bench.path.c_str()))
            state.SkipWithError("open failed");
        nElements = CountElements(doc);
    }
    state.counters["file_bytes"] = static_cast<double>(std::filesystem::file_size(bench.path));
    state.counters["page_elements"] = nElements;
}
BENCHMARK(BM_OpenTvx)->Unit(benchmark::kMillisecond)->Iterations(5);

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
