/*
 * Runs worker functions on std::thread and turns thread priorities into nice values.
 * AfxBeginThread creates the object and starts Run on the new thread, which records its thread id,
 * applies the priority and calls the function. The delete mode settles ownership: Run frees a
 * self-deleting object on its detached thread, while an owner's delete joins.
 */
#include "framework/os/Thread.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <system_error>

namespace
{
long CurrentTid()
{
    return static_cast<long>(syscall(SYS_gettid));
}

bool SetNice(long tid, int nNice)
{
    return setpriority(PRIO_PROCESS, static_cast<id_t>(tid), nNice) == 0;
}
} // namespace

int ThreadPriorityToNice(int nPriority)
{
    if (nPriority <= THREAD_PRIORITY_IDLE)
        return 19;
    if (nPriority >= THREAD_PRIORITY_TIME_CRITICAL)
        return -20;
    // Values between the named ones, such as 7 or -9, get 0, like normal.
    switch (nPriority)
    {
    case THREAD_PRIORITY_LOWEST:
        return 10;
    case THREAD_PRIORITY_BELOW_NORMAL:
        return 5;
    case THREAD_PRIORITY_ABOVE_NORMAL:
        return -5;
    case THREAD_PRIORITY_HIGHEST:
        return -10;
    default:
        return 0;
    }
}

CWinThread::CWinThread(AFX_THREADPROC pfn, LPVOID pParam) : m_pfn(pfn), m_pParam(pParam) {}

CWinThread::~CWinThread()
{
    // An owner-deleted thread is waited for; a self-deleting one is gone.
    if (m_thread.joinable())
    {
        // A thread cannot join itself, and destroying a joinable std::thread ends the program, so
        // it is detached.
        if (m_thread.get_id() == std::this_thread::get_id())
            m_thread.detach();
        else
            m_thread.join();
    }
}

void CWinThread::Join()
{
    if (!m_bAutoDelete && m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id())
        m_thread.join();
}

BOOL CWinThread::SetThreadPriority(int nPriority)
{
    const long tid = m_tid.load();
    // An id of 0 means Run has not begun yet, so there is no thread to address.
    if (tid == 0 || !SetNice(tid, ThreadPriorityToNice(nPriority)))
        return FALSE;
    m_nPriority.store(nPriority);
    return TRUE;
}

void CWinThread::Run(int nPriority, BOOL bAutoDelete)
{
    m_tid.store(CurrentTid());
    if (nPriority != THREAD_PRIORITY_NORMAL)
        SetThreadPriority(nPriority);
    const UINT nResult = m_pfn != nullptr ? m_pfn(m_pParam) : 0;
    // Stored before the finished flag, so whoever sees the flag set also reads the final exit
    // code.
    m_nExitCode.store(nResult);
    m_bFinished.store(true);
    if (bAutoDelete)
        delete this;
}

CWinThread* AfxBeginThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam, int nPriority, BOOL bAutoDelete)
{
    auto* pThread = new CWinThread(pfnThreadProc, pParam);
    pThread->m_bAutoDelete = bAutoDelete;
    try
    {
        if (bAutoDelete)
        {
            // The thread owns the object from here: it must not be touched
            // after the start, so the start runs detached.
            std::thread t([pThread, nPriority] { pThread->Run(nPriority, TRUE); });
            t.detach();
        }
        else
            pThread->m_thread = std::thread([pThread, nPriority] { pThread->Run(nPriority, FALSE); });
    }
    catch (const std::system_error&)
    {
        // No thread was started, so the object still belongs to this function.
        delete pThread;
        return nullptr;
    }
    return pThread;
}
