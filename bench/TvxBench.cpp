// A ".tvx" document of 20,000 elements (bench/LargeDocument.h) saved and
// opened again through the document, set up as the program starts: its
// profile, its settings (the program's styles among them) and its element
// services. Reports the save and open times against reading the file's
// bytes, and the file's size. The open is also timed as a user meets it:
// once, in a fresh process of its own (this program started again with
// --open-once), whose memory no earlier open of this size has touched (a
// small document opened first has loaded the fonts and libraries, as the
// running program has); the goal is judged on that open's elapsed time,
// shown with its thread CPU time and the page faults it took.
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

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{

// Goals for the whole document, in seconds.
constexpr double kOpenGoal = 0.030;
constexpr double kSaveGoal = 0.050;

constexpr const char* kOpenOnce = "--open-once=";
constexpr int kColdRuns = 5;

void PrepareProgram()
{
    OpenProgramProfile();
    ReadProgramSettings();
    InstallProgramServices();
    SetMessageBoxHook([](const CString&, const CString&, UINT) { return IDOK; });
}

double ClockSeconds(clockid_t clock)
{
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

long ThreadPageFaults()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt + usage.ru_majflt;
}

// One open in a fresh process: what the user waits for, and what of it the
// opening thread spent itself.
struct ColdFigures
{
    double wall = 0;
    double cpu = 0;
    double faults = 0;
};

// A document of one island, a line and a table, opened before the large one.
std::filesystem::path SmallPath(const std::filesystem::path& large)
{
    return large.parent_path() / "small.tvx";
}

void SaveSmall(const std::filesystem::path& path)
{
    COlvoDoc doc;
    CStyleTable* pStyles = &doc.GetStyleTable();
    auto* pHead = new COlvoObject(ElementKind::Card, pStyles);
    pHead->m_ObjectData.Rect = RECT{0, 0, 160, 40};
    doc.GetPage(0)->AppendObject(pHead);
    pHead->SetText("Island");
    COlvoObject* pFirst = doc.GetPage(0)->AddChildCard(pHead);
    COlvoObject* pSecond = doc.GetPage(0)->AddChildCard(pHead);
    if (pFirst == nullptr || pSecond == nullptr)
        std::abort();
    pFirst->SetText(LargeDocument::kTexts[0]);
    pSecond->SetText(LargeDocument::kTexts[1]);
    auto* pLine = new COlvoObject(ElementKind::Line, pStyles);
    doc.GetPage(0)->AppendObject(pLine);
    pLine->SetLinkFrom(pFirst, 0);
    pLine->SetLinkTo(pSecond, 0);
    pLine->RecalcLinkLine();
    auto* pTable = new COlvoObject(ElementKind::Table, pStyles);
    pTable->m_ObjectData.Rect = RECT{400, 0, 800, 250};
    doc.GetPage(0)->AppendObject(pTable);
    pTable->SetTableSize(2, 2, true);
    pTable->UpdateLayout(false);
    if (!doc.OnSaveDocument(path.c_str()))
        std::abort();
}

// The child's side: one open, its thread CPU seconds on standard output.
int OpenOnce(const char* pszPath)
{
    PrepareProgram();
    {
        COlvoDoc small;
        if (!small.OnOpenDocument(SmallPath(pszPath).c_str()))
            return 1;
    }
    COlvoDoc doc;
    const long faults = ThreadPageFaults();
    const double cpu = ClockSeconds(CLOCK_THREAD_CPUTIME_ID);
    const double wall = ClockSeconds(CLOCK_MONOTONIC);
    const bool bOpened = doc.OnOpenDocument(pszPath);
    const double wallSeconds = ClockSeconds(CLOCK_MONOTONIC) - wall;
    const double cpuSeconds = ClockSeconds(CLOCK_THREAD_CPUTIME_ID) - cpu;
    if (!bOpened)
        return 1;
    std::printf("%.9f %.9f %ld\n", wallSeconds, cpuSeconds, ThreadPageFaults() - faults);
    return 0;
}

// The parent's side: the fastest of a few fresh processes' opens (each
// figure its own fastest); false when a child failed.
bool ColdOpen(const std::filesystem::path& path, ColdFigures& fastest)
{
    fastest = ColdFigures{1e9, 1e9, 1e18};
    for (int i = 0; i < kColdRuns; ++i)
    {
        int fds[2];
        if (pipe(fds) != 0)
            return false;
        const std::string arg = std::string(kOpenOnce) + path.string();
        const pid_t pid = fork();
        if (pid == 0)
        {
            dup2(fds[1], STDOUT_FILENO);
            close(fds[0]);
            close(fds[1]);
            execl("/proc/self/exe", "bench_TvxBench", arg.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        std::string out;
        char buf[64];
        for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;)
            out.append(buf, static_cast<size_t>(n));
        close(fds[0]);
        int status = 0;
        if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
            return false;
        ColdFigures run;
        if (std::sscanf(out.c_str(), "%lf %lf %lf", &run.wall, &run.cpu, &run.faults) != 3)
            return false;
        fastest.wall = std::min(fastest.wall, run.wall);
        fastest.cpu = std::min(fastest.cpu, run.cpu);
        fastest.faults = std::min(fastest.faults, run.faults);
    }
    return true;
}

struct Bench
{
    CScratchFolder scratch; // the profile below is read from and kept in here
    std::filesystem::path path;

    Bench()
    {
        PrepareProgram();
        path = scratch.Root() / "bench.tvx";
        COlvoDoc doc;
        LargeDocument::Fill(doc);
        if (!doc.OnSaveDocument(path.c_str()))
            std::abort();
        SaveSmall(SmallPath(path));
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
    ColdFigures cold;
    if (!ColdOpen(Shared().path, cold))
        std::printf("open in a fresh process failed\n");
    else
        std::printf("open in a fresh process %7.2f ms (thread CPU %.2f ms, %.0f page faults)  goal <= %.0f ms  %s\n",
                    cold.wall * 1e3, cold.cpu * 1e3, cold.faults, kOpenGoal * 1e3,
                    cold.wall <= kOpenGoal ? "met" : "NOT MET");
    std::printf("save %7.2f ms  %5.2f us per element  %6.1fx the read  goal <= %.0f ms  %s\n", save * 1e3,
                save / n * 1e6, save / read, kSaveGoal * 1e3, save <= kSaveGoal ? "met" : "NOT MET");
}

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv); // card fitting measures text
    if (argc == 2 && std::strncmp(argv[1], kOpenOnce, std::strlen(kOpenOnce)) == 0)
        return OpenOnce(argv[1] + std::strlen(kOpenOnce));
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
