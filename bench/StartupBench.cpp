// Start-up to first paint: "Tivanex samples/affinity-diagram.tvx" against a
// bare Qt Widgets main window with a menu bar, a tool bar and a status bar
// (BareWindow, beside this benchmark), each started afresh as a child with
// TIVANE_QUIT_AFTER_PAINT=1 in a scratch home whose profile names an author
// (so no dialog waits), offscreen and under an X server (an Xvfb of its own
// on a free display, when Xvfb is installed). The time runs from just before
// the child is started to the paint it reports; the child's own CPU time up
// to then is shown beside it. Prints the fastest and the median of each and
// the ratio of the medians; the goal is 2x on each platform.
// "StartupBench [program...]" times the programs named (other builds of
// Tivanex, say) instead of the one beside it, all in the same run.
// A last run of each under LD_DEBUG=statistics shows the dynamic loader's
// share: its time and the relocations it made.
#include "bench/OwnXServer.h"
#include "framework/os/Profile.h"
#include "model/settings/SettingsProfile.h"
#include "tests/support/ScratchFolder.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>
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

struct Run
{
    double wall = -1; // ms from the start to the first paint; -1 without one
    double cpu = 0;   // ms of the child's CPU up to then
};

// One start of the program. With pLoaderStats the child runs under
// LD_DEBUG=statistics and the loader's lines land there.
Run TimeToFirstPaint(const std::string& program, const std::vector<std::string>& args,
                     std::string* pLoaderStats = nullptr)
{
    int out[2];
    if (pipe(out) != 0)
        return {};
    int err[2] = {-1, -1};
    if (pLoaderStats != nullptr && pipe(err) != 0)
    {
        close(out[0]);
        close(out[1]);
        return {};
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
        else
        {
            // The toolkit's notes would only bury the figures.
            const int null = open("/dev/null", O_WRONLY);
            if (null >= 0)
                dup2(null, STDERR_FILENO);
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
    if (child > 0)
        waitpid(child, &status, 0);
    const size_t at = text.find("first-paint ");
    if (child < 0 || at == std::string::npos)
        return {};
    Run run;
    run.wall = static_cast<double>(std::atoll(text.c_str() + at + 12) - start) / 1e6;
    if (const size_t cpu = text.find(" cpu ", at); cpu != std::string::npos)
        run.cpu = static_cast<double>(std::atoll(text.c_str() + cpu + 5)) / 1e6;
    return run;
}

struct Times
{
    double fastest = -1;
    double median = -1;
    double cpu = -1; // median
};

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The program and the bare window started in turn, so a change in the
// machine's load falls on both alike.
bool Measure(const std::vector<std::string>& programs, const std::vector<std::string>& args, std::vector<Times>& times)
{
    std::vector<std::vector<Run>> runs(programs.size());
    for (int i = 0; i < kRuns; ++i)
    {
        for (size_t p = 0; p < programs.size(); ++p)
        {
            const Run run = TimeToFirstPaint(programs[p], p + 1 < programs.size() ? args : std::vector<std::string>{});
            if (run.wall < 0)
            {
                std::fprintf(stderr, "StartupBench: %s reported no paint\n", programs[p].c_str());
                return false;
            }
            runs[p].push_back(run);
        }
    }
    times.clear();
    for (const std::vector<Run>& r : runs)
    {
        std::vector<double> wall, cpu;
        for (const Run& run : r)
        {
            wall.push_back(run.wall);
            cpu.push_back(run.cpu);
        }
        times.push_back({*std::min_element(wall.begin(), wall.end()), Median(wall), Median(cpu)});
    }
    return true;
}

void Report(const char* pszPlatform, const std::vector<std::string>& names, const std::vector<Times>& times)
{
    const Times& bare = times.back();
    std::printf("%s:\n", pszPlatform);
    std::printf("  bare Qt main window: fastest %.1f ms, median %.1f ms, CPU %.1f ms\n", bare.fastest, bare.median,
                bare.cpu);
    for (size_t i = 0; i + 1 < times.size(); ++i)
    {
        const double ratio = times[i].median / bare.median;
        std::printf("  %s: fastest %.1f ms, median %.1f ms, CPU %.1f ms; ratio of medians %.2f, of CPU %.2f "
                    "(goal at most 2.00: %s)\n",
                    names[i].c_str(), times[i].fastest, times[i].median, times[i].cpu, ratio, times[i].cpu / bare.cpu,
                    ratio <= 2.0 ? "met" : "not met");
    }
}

} // namespace

int main(int argc, char** argv)
{
    const fs::path folder = fs::canonical("/proc/self/exe").parent_path();
    const fs::path sample = fs::path(TIVANE_SOURCE_DIR) / "samples" / "affinity-diagram.tvx";
    std::vector<std::string> programs;
    for (int i = 1; i < argc; ++i)
        programs.push_back(fs::weakly_canonical(fs::absolute(argv[i])).string());
    if (programs.empty())
        programs.push_back((folder / "Tivanex").string());
    std::vector<std::string> names;
    for (const std::string& program : programs)
        names.push_back(program + " " + sample.filename().string());
    programs.push_back((folder / "BareWindow").string());
    const std::vector<std::string> args{sample.string()};

    CScratchFolder scratch;
    setenv("TIVANE_QUIT_AFTER_PAINT", "1", 1);
    setenv("XDG_RUNTIME_DIR", scratch.Path("tmp").GetString(), 1);
    chmod(scratch.Path("tmp").GetString(), 0700);
    OpenProgramProfile();
    WriteProfileString("SystemInformation", "Author", "bench");
    WriteProfileInt("SystemConfig", "IgnoreRegisterFailed", 1);
    FlushProfile();
    CloseProfile();

    int nStatus = 0;
    std::vector<Times> times;
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // One run of each first, so all start from warm caches.
    for (const std::string& program : programs)
        TimeToFirstPaint(program, program == programs.back() ? std::vector<std::string>{} : args);
    if (Measure(programs, args, times))
        Report("offscreen", names, times);
    else
        nStatus = 1;

    std::string display;
    pid_t server = StartXvfb("1600x1200x24", display);
    if (server > 0)
        setenv("DISPLAY", display.c_str(), 1);
    else
        server = 0;
    if (server == 0)
        std::printf("under X: not timed (no Xvfb could be started)\n");
    else
    {
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        for (const std::string& program : programs)
            TimeToFirstPaint(program, program == programs.back() ? std::vector<std::string>{} : args);
        if (Measure(programs, args, times))
            Report("under Xvfb", names, times);
        else
            nStatus = 1;
        kill(server, SIGTERM);
        waitpid(server, nullptr, 0);
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }

    for (size_t i = 0; i < programs.size(); ++i)
    {
        std::string stats;
        TimeToFirstPaint(programs[i], i + 1 < programs.size() ? args : std::vector<std::string>{}, &stats);
        std::printf("loader, %s:\n%s", i + 1 < programs.size() ? names[i].c_str() : "bare window", stats.c_str());
    }
    return nStatus;
}
