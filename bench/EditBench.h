// What the editing-command benchmarks share: the program's profile and
// element services as the view has them, a command timed once per
// iteration with its undo step (the snapshot writers finish after each run,
// untimed), the longest run kept per case, and the goal reported at the end.
#pragma once

#include "document/OlvoDoc.h"
#include "document/ProgramElementServices.h"
#include "document/UndoStore.h"
#include "framework/core/MessageBoxCore.h"
#include "framework/os/Profile.h"
#include "model/element/OlvoObject.h"
#include "model/settings/ProgramSettings.h"
#include "model/settings/SettingsProfile.h"
#include "tests/support/ScratchFolder.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>

namespace EditBench
{

constexpr double kGoalMs = 50;

// The longest run of each case, in milliseconds.
inline std::map<std::string, double>& LongestMs()
{
    static std::map<std::string, double> longest;
    return longest;
}

// Timed, but not commands the goal is for: a case's first run of the
// process, or a case moved aside after it ran.
inline std::map<std::string, double>& AsideMs()
{
    static std::map<std::string, double> aside;
    return aside;
}

// The profile, the settings and the element services for one case, every
// message box answered OK.
class CEnvironment
{
public:
    CEnvironment()
    {
        OpenProgramProfile();
        ReadProgramSettings();
        SetElementServices(&m_services);
        SetMessageBoxHook([](const CString&, const CString&, UINT) { return IDOK; });
    }
    ~CEnvironment()
    {
        CUndoStore::WaitForWriters();
        SetElementServices(nullptr);
        SetMessageBoxHook(nullptr);
        CloseProfile();
    }
    CEnvironment(const CEnvironment&) = delete;
    CEnvironment& operator=(const CEnvironment&) = delete;

private:
    CScratchFolder m_scratch;
    CProgramElementServices m_services;
};

// An element of the kind at the rectangle, added to the document's page.
inline COlvoObject* AddElement(COlvoDoc& doc, int nKind, const CRect& rc)
{
    auto* p = new COlvoObject(nKind, &doc.GetStyleTable(), 20, 4, 8);
    p->SetRect(rc);
    doc.AddObject(p);
    return p;
}

// Runs the case once per iteration: prepare untimed, then step timed; a
// step answering false (it changed nothing) ends the case as an error.
// With bFirstAside the process's first run is timed before the iterations
// and kept aside: it pays once for what the program pays on its first draw.
inline void TimeRuns(benchmark::State& state, const std::string& name, const std::function<void(int nRun)>& prepare,
                     const std::function<bool(int nRun)>& step, bool bFirstAside = false)
{
    using Clock = std::chrono::steady_clock;
    CUndoStore::WaitForSnapshotMemory();
    double longest = 0;
    double total = 0;
    int nRun = 0;
    int nTimed = 0;
    if (bFirstAside && AsideMs().count(name + " (first of the process)") == 0)
    {
        if (prepare)
            prepare(nRun);
        const auto start = Clock::now();
        step(nRun++);
        AsideMs()[name + " (first of the process)"] =
            std::chrono::duration<double>(Clock::now() - start).count() * 1000;
        CUndoStore::WaitForWriters();
    }
    for (auto _ : state)
    {
        if (prepare)
            prepare(nRun);
        const auto start = Clock::now();
        const bool bDone = step(nRun++);
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        if (!bDone)
        {
            state.SkipWithError("the command changed nothing");
            break;
        }
        state.SetIterationTime(seconds);
        longest = std::max(longest, seconds * 1000);
        total += seconds * 1000;
        ++nTimed;
        CUndoStore::WaitForWriters();
    }
    state.counters["max_ms"] = longest;
    state.counters["mean_ms"] = nTimed > 0 ? total / nTimed : 0;
    LongestMs()[name] = std::max(LongestMs()[name], longest);
}

// The benchmarks' main: elements are fitted to their text, so the toolkit
// runs offscreen; prints each case's longest run and whether all met the
// goal, then the runs kept aside.
inline int RunBenchmarks(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    bool bMet = true;
    for (const auto& [name, ms] : LongestMs())
    {
        std::printf("%-26s longest %.1f ms\n", name.c_str(), ms);
        bMet = bMet && ms <= kGoalMs;
    }
    std::printf("every command within %.0f ms: %s\n", kGoalMs, bMet ? "met" : "missed");
    for (const auto& [name, ms] : AsideMs())
        std::printf("%-26s %.1f ms (not a command the goal is for)\n", name.c_str(), ms);
    return 0;
}

} // namespace EditBench
