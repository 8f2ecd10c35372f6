// Worker threads: the function runs once with its argument on another
// thread, an owned thread is waited for when deleted, a self-deleting one
// cleans up after itself, and priorities land on the thread's own nice value
// (raising only with the right to).
#include "framework/os/Thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

// This file's own names, apart from those of the files built with it.
namespace thread_test
{

namespace
{

struct Probe
{
    std::atomic<int> nRuns{0};
    std::atomic<long> tid{0};
    std::atomic<int> nNice{1000};
    std::atomic<bool> bRelease{false};
};

UINT ProbeProc(LPVOID pParam)
{
    auto* p = static_cast<Probe*>(pParam);
    p->tid.store(static_cast<long>(syscall(SYS_gettid)));
    errno = 0;
    p->nNice.store(getpriority(PRIO_PROCESS, static_cast<id_t>(p->tid.load())));
    while (!p->bRelease.load())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    p->nRuns.fetch_add(1);
    return 42;
}

bool WaitFor(const std::atomic<int>& value, int nWanted)
{
    for (int i = 0; i < 5000 && value.load() != nWanted; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return value.load() == nWanted;
}

} // namespace

TEST(ThreadTest, OwnedThreadRunsOnItsOwnThreadAndIsWaitedFor)
{
    Probe probe;
    CWinThread* pThread = AfxBeginThread(ProbeProc, &probe, THREAD_PRIORITY_NORMAL, FALSE);
    ASSERT_NE(pThread, nullptr);
    EXPECT_FALSE(pThread->IsFinished());
    probe.bRelease.store(true);
    pThread->Join();
    EXPECT_TRUE(pThread->IsFinished());
    EXPECT_EQ(pThread->GetExitCode(), 42u);
    EXPECT_EQ(probe.nRuns.load(), 1);
    EXPECT_NE(probe.tid.load(), static_cast<long>(syscall(SYS_gettid)));
    delete pThread;
    EXPECT_EQ(probe.nRuns.load(), 1);
}

TEST(ThreadTest, DeletingAnOwnedThreadWaitsForItsFunction)
{
    Probe probe;
    CWinThread* pThread = AfxBeginThread(ProbeProc, &probe, THREAD_PRIORITY_NORMAL, FALSE);
    ASSERT_NE(pThread, nullptr);
    std::thread releaser([&probe] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        probe.bRelease.store(true);
    });
    delete pThread;
    EXPECT_EQ(probe.nRuns.load(), 1);
    releaser.join();
}

TEST(ThreadTest, SelfDeletingThreadRunsOnce)
{
    Probe probe;
    probe.bRelease.store(true);
    EXPECT_NE(AfxBeginThread(ProbeProc, &probe), nullptr);
    EXPECT_TRUE(WaitFor(probe.nRuns, 1));
    // Leave the thread time to delete itself before the probe goes.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

TEST(ThreadTest, PrioritiesBecomeTheThreadsNiceValue)
{
    struct Case
    {
        int nPriority;
        int nNice;
    };
    const Case lowered[] = {{THREAD_PRIORITY_IDLE, 19},
                            {THREAD_PRIORITY_LOWEST, 10},
                            {THREAD_PRIORITY_BELOW_NORMAL, 5},
                            {THREAD_PRIORITY_NORMAL, 0}};
    for (const Case& c : lowered)
    {
        Probe probe;
        probe.bRelease.store(true);
        CWinThread* pThread = AfxBeginThread(ProbeProc, &probe, c.nPriority, FALSE);
        ASSERT_NE(pThread, nullptr);
        pThread->Join();
        EXPECT_EQ(probe.nNice.load(), c.nNice) << c.nPriority;
        EXPECT_EQ(pThread->GetThreadPriority(), c.nPriority);
        delete pThread;
    }
    // Raising needs the right to: granted, the thread runs higher; refused,
    // it runs at normal and says so.
    Probe probe;
    probe.bRelease.store(true);
    CWinThread* pThread = AfxBeginThread(ProbeProc, &probe, THREAD_PRIORITY_HIGHEST, FALSE);
    ASSERT_NE(pThread, nullptr);
    pThread->Join();
    if (pThread->GetThreadPriority() == THREAD_PRIORITY_HIGHEST)
        EXPECT_EQ(probe.nNice.load(), -10);
    else
    {
        EXPECT_EQ(pThread->GetThreadPriority(), THREAD_PRIORITY_NORMAL);
        EXPECT_EQ(probe.nNice.load(), 0);
    }
    delete pThread;
}

} // namespace thread_test
