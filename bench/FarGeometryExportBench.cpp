// An older document as one damaged byte of a zero run leaves it: relation
// symbols with gradient fills whose axes and bands reach a billion units
// and the ends of the coordinate range, beside a card. Its page is read
// through the loader module and exported to ".png" through ExportPageToFile
// as export mode does. The goal: under 2 s an export, in bounded memory;
// the counters give the time against that goal and the rasteriser's work.
#include "document/OlvoDoc.h"
#include "foundation/files/TempFiles.h"
#include "framework/gdi/Rasterizer.h"
#include "framework/os/Profile.h"
#include "shell/ExportStartup.h"
#include "tests/support/FarSymbolDocument.h"
#include "views/export/PageExport.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{

constexpr double kGoalSeconds = 2.0;
constexpr LONG kFar = 1000000000;

DorvBytes DamagedDocument()
{
    return FarSymbolDocument({
        {0, 200, 300, kFar, kFar, 230, 270, 1, 0},
        {1, 300, 200, kFar, 200, 300, 260, 1, 2},
        {2, 100, 500, 100, kFar, 140, 500, 1, 0},
        {0, 300, 200, 700, 200, 300, kFar / 4, 1, 0},
        {1, 300, 200, 700, 200, 300, 215000000, 1, 2},
        {2, -kFar, kFar, kFar, -kFar, kFar, kFar, 1, 2},
        {0, INT_MIN, INT_MIN, INT_MAX, INT_MAX, INT_MAX, INT_MIN, 1, 0},
        {2, 100, 100, INT_MAX, INT_MAX, INT_MIN, INT_MAX, 1, 2},
    });
}

void BM_ExportDamagedOlderDocument(benchmark::State& state)
{
    const CString strFolder = GetTempFolder();
    if (strFolder.IsEmpty())
    {
        state.SkipWithError("no private temporary folder");
        return;
    }
    const std::string folder = strFolder.GetString();
    const std::string dvp = folder + "far-geometry.dvp", png = folder + "far-geometry.png";
    {
        const DorvBytes bytes = DamagedDocument();
        std::ofstream(dvp, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    double slowest = 0;
    std::uint64_t work = 0;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        const std::uint64_t before = Rasterizer::WorkDone();
        COlvoDoc doc;
        CString strError;
        if (!doc.ImportPageFile(0, dvp.c_str()) || !ExportPageToFile(doc, 0, png.c_str(), DrawPageForExport, &strError))
        {
            state.SkipWithError("the damaged document did not export");
            break;
        }
        work = Rasterizer::WorkDone() - before;
        slowest = std::max(slowest, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    state.counters["slowest_s"] = slowest;
    state.counters["goal_s"] = kGoalSeconds;
    state.counters["within_goal"] = slowest < kGoalSeconds ? 1 : 0;
    state.counters["raster_work"] = static_cast<double>(work);
    std::error_code ec;
    std::filesystem::remove(dvp, ec);
    std::filesystem::remove(png, ec);
}
BENCHMARK(BM_ExportDamagedOlderDocument)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    InstallProgramServices();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    CloseProfile();
    return 0;
}
