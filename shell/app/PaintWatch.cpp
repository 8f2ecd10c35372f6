/*
 * Acts as an event filter on the whole application: widgets that paint before Arm() are noted in
 * m_painted, and later paints are compared with the target widget Arm() has chosen. A match on
 * either side leads to Fire(), which prints the times and posts the exit command. When disabled,
 * no filter is installed and Arm() returns at once.
 */
#include "shell/app/PaintWatch.h"

#include "framework/win/CommandIds.h"
#include "framework/win/FrameWnd.h"
#include "framework/win/Messages.h"
#include "framework/win/View.h"
#include "framework/win/WinApp.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>

#include <cstdio>
#include <ctime>

CPaintWatch::CPaintWatch(bool bEnabled) : m_bEnabled(bEnabled)
{
    if (m_bEnabled)
        qApp->installEventFilter(this);
}

CPaintWatch::~CPaintWatch()
{
    if (m_bEnabled && qApp != nullptr)
        qApp->removeEventFilter(this);
}

void CPaintWatch::Arm(CWinApp& app)
{
    if (!m_bEnabled)
        return;
    m_pApp = &app;
    CWnd* pMain = app.m_pMainWnd;
    if (pMain == nullptr)
        return;
    CWnd* pTarget = pMain;
    if (auto* pFrame = dynamic_cast<CFrameWnd*>(pMain))
    {
        if (CFrameWnd* pActive = pFrame->GetActiveFrame(); pActive != nullptr && pActive->GetActiveView() != nullptr)
            pTarget = pActive->GetActiveView();
    }
    m_pTarget = pTarget->GetWidget();
    // The target may have painted during start-up and need not paint again, so a noted paint
    // counts now. A QPointer turns null when its widget is destroyed, so a dead widget cannot
    // match.
    for (const QPointer<QWidget>& p : m_painted)
    {
        if (p != nullptr && p == m_pTarget)
        {
            Fire();
            return;
        }
    }
    m_painted.clear();
}

bool CPaintWatch::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    if (pEvent->type() != QEvent::Paint || m_bFired || !pWatched->isWidgetType())
        return false;
    auto* pWidget = static_cast<QWidget*>(pWatched);
    if (m_pApp == nullptr)
    {
        // Start-up is still running: note it, the target is not known yet.
        if (m_painted.size() < 4096)
            m_painted.emplace_back(pWidget);
    }
    else if (pWidget == m_pTarget)
    {
        // After the paint has finished.
        QTimer::singleShot(0, this, [this] { Fire(); });
        // Set here rather than left to Fire(), so a second paint before the timer runs cannot
        // queue another report.
        m_bFired = true;
    }
    return false;
}

void CPaintWatch::Fire()
{
    m_bFired = true;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    timespec cpu{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
    std::printf("first-paint %lld cpu %lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec,
                static_cast<long long>(cpu.tv_sec) * 1000000000LL + cpu.tv_nsec);
    std::fflush(stdout);
    if (m_pApp != nullptr && m_pApp->m_pMainWnd != nullptr)
        m_pApp->m_pMainWnd->PostMessage(WM_COMMAND, ID_APP_EXIT);
}
