// A console reporter that also keeps the fastest time of each benchmark (a
// plain run, or the "min" aggregate of repetitions), so that a benchmark
// program can print ratios between its runs once they have all run.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

class CFastestReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
        {
            if (run.error_occurred)
                continue;
            bool plain = run.run_type == Run::RT_Iteration;
            bool minimum = run.run_type == Run::RT_Aggregate && run.aggregate_name == "min";
            if (!plain && !minimum)
                continue;
            double seconds = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            auto [it, added] = m_fastest.emplace(run.run_name.function_name, seconds);
            if (!added)
                it->second = std::min(it->second, seconds);
            // CPU time of the timing thread: on a shared machine it leaves
            // out the time others' work took from ours.
            const double cpu = run.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            auto [itCpu, addedCpu] = m_fastestCpu.emplace(run.run_name.function_name, cpu);
            if (!addedCpu)
                itCpu->second = std::min(itCpu->second, cpu);
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // Seconds of the benchmark's fastest run; false when it did not run.
    bool Fastest(const std::string& name, double& seconds) const
    {
        auto it = m_fastest.find(name);
        if (it == m_fastest.end())
            return false;
        seconds = it->second;
        return true;
    }

    // The same for the CPU time.
    bool FastestCpu(const std::string& name, double& seconds) const
    {
        auto it = m_fastestCpu.find(name);
        if (it == m_fastestCpu.end())
            return false;
        seconds = it->second;
        return true;
    }

private:
    std::map<std::string, double> m_fastest;
    std::map<std::string, double> m_fastestCpu;
};
