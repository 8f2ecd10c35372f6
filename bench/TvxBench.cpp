// A ".tvx" document of 20,000 elements (bench/LargeDocument.h) saved and
// opened again through the document, set up as the program starts: its
// profile, its settings (the program's styles among them) and its element
// services. Reports the save and open times against reading the file's
// bytes, and the file's size.
#include "bench/FastestReporter.h"
#include "bench/LargeDocument.h"
#include "document/OlvoDoc.h"
#include "framework/core/FileBytes.h"
#include "framework/core/MessageBoxCore.h"
#include "framework/os/Profile.h"
#include "model/element/OlvoObject.h"
#include "model/settings/ProgramSettings.h"
#include "model/settings/SettingsProfile.h"
#include "shell/ExportStartup.h"
#include "tests/support/ScratchFolder.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{

// Goals for the whole document, in seconds.
constexpr double kOpenGoal = 0.040;
constexpr double kSaveGoal = 0.050;

struct Bench
{
    CScratchFolder scratch; // the profile below is read from and kept in here
    std::filesystem::path path;

    Bench()
    {
        OpenProgramProfile();
        ReadProgramSettings();
        InstallProgramServices();
        SetMessageBoxHook([](const CString&, const CString&, UINT) { return IDOK; });
        path = scratch.Root() / "bench.tvx";
        COlvoDoc doc;
        LargeDocument::Fill(doc);
        if (!doc.OnSaveDocument(path.c_str()))
            std::abort();
    }
    ~Bench() { CloseProfile(); }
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

void BM_ReadTvxBytes(benchmark::State& state)
{
    Bench& bench = Shared();
    std::vector<BYTE> bytes;
    for (auto _ : state)
        if (!ReadFileBytes(bench.path.c_str(), bytes, 1ULL << 30))
            state.SkipWithError("read failed");
    state.counters["file_bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_ReadTvxBytes)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3);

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
BENCHMARK(BM_SaveTvx)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3);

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
BENCHMARK(BM_OpenTvx)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3);

void Summarise(const CFastestReporter& reporter)
{
    double read = 0, save = 0, open = 0;
    if (!reporter.Fastest("BM_ReadTvxBytes", read) || !reporter.Fastest("BM_SaveTvx", save) ||
        !reporter.Fastest("BM_OpenTvx", open))
        return;
    const double n = LargeDocument::kElements;
    const auto size = static_cast<double>(std::filesystem::file_size(Shared().path));
    std::printf("%d elements, file %.2f MB, reading its bytes %.2f ms\n", LargeDocument::kElements, size / 1e6,
                read * 1e3);
    std::printf("open %7.2f ms  %5.2f us per element  %6.1fx the read  goal <= %.0f ms  %s\n", open * 1e3,
                open / n * 1e6, open / read, kOpenGoal * 1e3, open <= kOpenGoal ? "met" : "NOT MET");
    std::printf("save %7.2f ms  %5.2f us per element  %6.1fx the read  goal <= %.0f ms  %s\n", save * 1e3,
                save / n * 1e6, save / read, kSaveGoal * 1e3, save <= kSaveGoal ? "met" : "NOT MET");
}

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv); // card fitting measures text
    static_assert(LargeDocument::kElements == 20000);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    CFastestReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    Summarise(reporter);
    benchmark::Shutdown();
    return 0;
}
