// Start-up to first paint: "Tivanex samples/affinity-diagram.tvx" against a
// bare Qt Widgets window (BareWindow, beside this benchmark), each started
// afresh as a child with TIVANE_QUIT_AFTER_PAINT=1 in a scratch home whose
// profile names an author (so no dialog waits). The time runs from just
// before the child is started to the paint it reports. Prints the fastest
// and the median of each and the ratio of the medians; the goal is 2x.
// A last run of each under LD_DEBUG=statistics shows the dynamic loader's
// share: its time and the relocations it made.
#include "framework/os/Profile.h"
#include "model/settings/SettingsProfile.h"
#include "tests/support/ScratchFolder.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace
{

constexpr int kRuns = 7;

long long Now()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// Milliseconds from the start to the first paint the child reports; -1
// when it reported none or failed. With pLoaderStats the child runs under
// LD_DEBUG=statistics and the loader's lines land there.
double TimeToFirstPaint(const std::string& program, const std::vector<std::string>& args,
                        std::string* pLoaderStats = nullptr)
{
    int out[2];
    if (pipe(out) != 0)
        return -1;
    int err[2] = {-1, -1};
    if (pLoaderStats != nullptr && pipe(err) != 0)
    {
        close(out[0]);
        close(out[1]);
        return -1;
    }
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const long long start = Now();
    const pid_t child = fork();
    if (child == 0)
    {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        if (pLoaderStats != nullptr)
        {
            dup2(err[1], STDERR_FILENO);
            close(err[0]);
            close(err[1]);
            setenv("LD_DEBUG", "statistics", 1);
        }
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    close(out[1]);
    std::string text;
    char buf[256];
    ssize_t n;
    while ((n = read(out[0], buf, sizeof buf)) > 0 && text.size() < 65536)
        text.append(buf, static_cast<size_t>(n));
    close(out[0]);
    if (pLoaderStats != nullptr)
    {
        close(err[1]);
        std::string errors;
        while ((n = read(err[0], buf, sizeof buf)) > 0 && errors.size() < 1 << 20)
            errors.append(buf, static_cast<size_t>(n));
        close(err[0]);
        // The loader's lines at start-up, before the program's own.
        for (size_t at = 0; at < errors.size();)
        {
            size_t end = errors.find('\n', at);
            if (end == std::string::npos)
                end = errors.size();
            const std::string line = errors.substr(at, end - at);
            if (line.find("startup time") != std::string::npos || line.find("relocation") != std::string::npos ||
                line.find("load objects") != std::string::npos)
                *pLoaderStats += line.substr(std::min(line.find_first_not_of("0123456789: \t"), line.size())) + "\n";
            at = end + 1;
        }
    }
    int status = 0;
    waitpid(child, &status, 0);
    const size_t at = text.find("first-paint ");
    if (child < 0 || at == std::string::npos)
        return -1;
    return static_cast<double>(std::atoll(text.c_str() + at + 12) - start) / 1e6;
}

struct Times
{
    double fastest = 0;
    double median = 0;
};

Times Measure(const std::string& program, const std::vector<std::string>& args)
{
    std::vector<double> runs;
    for (int i = 0; i < kRuns; ++i)
    {
        const double ms = TimeToFirstPaint(program, args);
        if (ms < 0)
            return {-1, -1};
        runs.push_back(ms);
    }
    std::sort(runs.begin(), runs.end());
    return {runs.front(), runs[runs.size() / 2]};
}

} // namespace

int main(int, char** argv)
{
    const fs::path folder = fs::canonical("/proc/self/exe").parent_path();
    const fs::path sample = fs::path(TIVANE_SOURCE_DIR) / "samples" / "affinity-diagram.tvx";
    (void)argv;
    CScratchFolder scratch;
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("TIVANE_QUIT_AFTER_PAINT", "1", 1);
    OpenProgramProfile();
    WriteProfileString("SystemInformation", "Author", "bench");
    WriteProfileInt("SystemConfig", "IgnoreRegisterFailed", 1);
    FlushProfile();
    CloseProfile();

    // One run of each first, so both start from warm caches.
    TimeToFirstPaint((folder / "Tivanex").string(), {sample.string()});
    TimeToFirstPaint((folder / "BareWindow").string(), {});
    const Times program = Measure((folder / "Tivanex").string(), {sample.string()});
    const Times bare = Measure((folder / "BareWindow").string(), {});
    if (program.median < 0 || bare.median <= 0)
    {
        std::fprintf(stderr, "StartupBench: a run reported no paint\n");
        return 1;
    }
    std::printf("Tivanex %s: fastest %.1f ms, median %.1f ms\n", sample.filename().c_str(), program.fastest,
                program.median);
    std::printf("bare Qt Widgets window: fastest %.1f ms, median %.1f ms\n", bare.fastest, bare.median);
    std::printf("ratio of medians %.2f (goal at most 2.00)\n", program.median / bare.median);
    std::string programStats, bareStats;
    TimeToFirstPaint((folder / "Tivanex").string(), {sample.string()}, &programStats);
    TimeToFirstPaint((folder / "BareWindow").string(), {}, &bareStats);
    std::printf("loader, Tivanex:\n%sloader, bare window:\n%s", programStats.c_str(), bareStats.c_str());
    return 0;
}
