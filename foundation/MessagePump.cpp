/*
 * Sleeps, then handles one queued message or, when none waits, lets Qt process its events; also
 * tells whether a scroll bar holds the mouse capture.
 */
#include "foundation/MessagePump.h"

#include "framework/win/ScrollBar.h"
#include "framework/win/Wnd.h"

#include <QCoreApplication>
#include <QThread>

void SleepAndPumpMessage(int nMilliseconds)
{
    // Zero or less skips the wait but still pumps.
    if (nMilliseconds > 0)
        QThread::msleep(static_cast<unsigned long>(nMilliseconds));
    MSG msg;
    if (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
    {
        AfxPumpOneMessage(msg);
        return;
    }
    if (QCoreApplication::instance() != nullptr)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

BOOL IsScrollBarCaptured()
{
    CWnd* pCapture = CWnd::GetCapture();
    return pCapture != nullptr && pCapture->IsKindOf(RUNTIME_CLASS(CScrollBar));
}
