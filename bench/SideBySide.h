// Our drawing and the toolkit's painter drawing the same, alternating in one
// benchmark run: the benchmark's time is ours, its counters and Results()
// keep both sides' best run, so the program can print them and their ratio
// once every benchmark has run. Times are the thread's CPU time: the machine
// is shared, and both sides draw on the calling thread.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <functional>
#include <map>
#include <string>

namespace SideBySide
{

inline double ThreadMilliseconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

inline double Milliseconds(const std::function<void()>& f)
{
    const double t0 = ThreadMilliseconds();
    f();
    return ThreadMilliseconds() - t0;
}

struct Best
{
    double ours = 1e300, toolkit = 1e300;
};

// The best runs by the name each benchmark gave.
inline std::map<std::string, Best>& Results()
{
    static std::map<std::string, Best> results;
    return results;
}

inline void Run(benchmark::State& state, const char* name, const std::function<void()>& ours,
                const std::function<void()>& toolkit)
{
    Best& best = Results()[name];
    for (auto _ : state)
    {
        const double o = Milliseconds(ours);
        const double t = Milliseconds(toolkit);
        best.ours = std::min(best.ours, o);
        best.toolkit = std::min(best.toolkit, t);
        state.SetIterationTime(o / 1000);
    }
    state.counters["ours_ms"] = best.ours;
    state.counters["qpainter_ms"] = best.toolkit;
    state.counters["ratio"] = best.ours / best.toolkit;
}

} // namespace SideBySide
