// Our drawing and the toolkit's painter drawing the same, alternating in one
// benchmark run: the benchmark's time is ours, its counters and Results()
// keep both sides' best run, so the program can print them and their ratio
// once every benchmark has run.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <string>

namespace SideBySide
{

inline double Milliseconds(const std::function<void()>& f)
{
    auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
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
