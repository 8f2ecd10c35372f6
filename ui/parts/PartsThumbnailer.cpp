/*
 * Draws images on a worker thread and passes them to the receiver through Qt's event queue. Run
 * appends to m_results under m_lock and posts a call to m_pContext, whose thread then runs
 * Deliver. The object must therefore be constructed on the GUI thread.
 */
#include "ui/parts/PartsThumbnailer.h"

#include "framework/os/ThreadPriority.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QObject>

CPartsThumbnailer::CPartsThumbnailer(Renderer render, Receiver receive)
    : m_render(std::move(render)), m_receive(std::move(receive)), m_pContext(std::make_unique<QObject>())
{
}

CPartsThumbnailer::~CPartsThumbnailer()
{
    // The worker posts to m_pContext, so it has to be joined before the context is destroyed.
    Stop();
    // Deliveries still queued die with their context.
    m_pContext.reset();
}

void CPartsThumbnailer::Start(std::vector<Job> jobs)
{
    // Stop leaves m_bClosing set, so the flag is cleared only after the old thread has been
    // joined.
    Stop();
    m_bClosing = false;
    m_bRunning = true;
    m_thread = std::thread(&CPartsThumbnailer::Run, this, std::move(jobs));
}

void CPartsThumbnailer::Stop()
{
    m_bClosing = true;
    if (m_thread.joinable())
        m_thread.join();
    m_bRunning = false;
    std::lock_guard<std::mutex> guard(m_lock);
    m_results.clear();
}

void CPartsThumbnailer::Run(std::vector<Job> jobs)
{
    SetCurrentThreadLowestPriority();
    for (const Job& job : jobs)
    {
        if (m_bClosing)
            break;
        QImage image = m_render(job.strPath, m_bClosing);
        if (m_bClosing)
            break;
        bool bFirst = false;
        {
            std::lock_guard<std::mutex> guard(m_lock);
            bFirst = m_results.empty();
            m_results.push_back(Result{job.nCategory, job.nEntry, std::move(image)});
        }
        // One delivery drains every image waiting, so one is asked for only
        // when the queue was empty.
        if (bFirst)
            QMetaObject::invokeMethod(
                m_pContext.get(), [this]() { Deliver(); }, Qt::QueuedConnection);
    }
    m_bRunning = false;
}

void CPartsThumbnailer::Deliver()
{
    std::vector<Result> results;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // Swapping lets the receiver run without the lock held. A delivery that finds the queue
        // already emptied does nothing.
        results.swap(m_results);
    }
    for (const Result& r : results)
        m_receive(r);
}

void CPartsThumbnailer::WaitUntilDone()
{
    while (m_bRunning)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    if (m_thread.joinable())
        m_thread.join();
    Deliver();
}
