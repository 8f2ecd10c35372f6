// Worker threads as the platform starts them: a function and its argument
// run on a thread of their own at a given priority. The object stays until
// the owner deletes it (m_bAutoDelete false; deleting waits for the thread
// to end) or, by default, deletes itself when the function returns.
//
// Where this differs: priorities are the thread's own nice value, which
// Linux keeps per thread. Lowering always works; raising above normal needs
// the right to do so (CAP_SYS_NICE), and without it the thread runs at
// normal priority and SetThreadPriority reports FALSE. There are no suspended
// starts and no message queues on worker threads.
#pragma once

#include "framework/core/Types.h"

#include <atomic>
#include <memory>
#include <thread>

inline constexpr int THREAD_PRIORITY_IDLE = -15;
inline constexpr int THREAD_PRIORITY_LOWEST = -2;
inline constexpr int THREAD_PRIORITY_BELOW_NORMAL = -1;
inline constexpr int THREAD_PRIORITY_NORMAL = 0;
inline constexpr int THREAD_PRIORITY_ABOVE_NORMAL = 1;
inline constexpr int THREAD_PRIORITY_HIGHEST = 2;
inline constexpr int THREAD_PRIORITY_TIME_CRITICAL = 15;

using AFX_THREADPROC = UINT (*)(LPVOID);

class CWinThread
{
public:
    ~CWinThread();
    CWinThread(const CWinThread&) = delete;
    CWinThread& operator=(const CWinThread&) = delete;

    // Deleted by its own thread when the function returns (the default), or
    // by the owner.
    BOOL m_bAutoDelete = TRUE;

    // From any thread while it runs; FALSE when the priority could not be
    // had (the thread keeps the one it had).
    BOOL SetThreadPriority(int nPriority);
    // The priority asked for last that was granted.
    int GetThreadPriority() const { return m_nPriority.load(); }
    // Whether the function has returned (for an owner-deleted thread).
    bool IsFinished() const { return m_bFinished.load(); }
    // The function's result once finished.
    UINT GetExitCode() const { return m_nExitCode.load(); }
    // Waits until the function has returned; an auto-deleted thread cannot
    // be waited for.
    void Join();

private:
    CWinThread(AFX_THREADPROC pfn, LPVOID pParam);
    friend CWinThread* AfxBeginThread(AFX_THREADPROC, LPVOID, int, BOOL);
    void Run(int nPriority, BOOL bAutoDelete);

    AFX_THREADPROC m_pfn;
    LPVOID m_pParam;
    std::thread m_thread;
    std::atomic<long> m_tid{0};
    std::atomic<int> m_nPriority{THREAD_PRIORITY_NORMAL};
    std::atomic<bool> m_bFinished{false};
    std::atomic<UINT> m_nExitCode{0};
};

// Starts the function on a new thread at the priority (asked for on the new
// thread before the function runs; a refusal leaves it at normal). With
// bAutoDelete FALSE the caller owns the result and deletes it, which waits.
// A self-deleting thread's object may be gone by the time this returns: its
// result only tells that the thread started. Null when no thread could be
// made.
CWinThread* AfxBeginThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam, int nPriority = THREAD_PRIORITY_NORMAL,
                           BOOL bAutoDelete = TRUE);

// The nice value a priority stands for (lower is more urgent).
int ThreadPriorityToNice(int nPriority);
