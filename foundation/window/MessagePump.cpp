/*
 * Waits for a given time and then lets the thread handle a little pending work, and tells whether
 * a scroll bar control has the mouse capture.
 */
#include "foundation/window/MessagePump.h"

#include "framework/win/ScrollBar.h"
#include "framework/win/Wnd.h"

#include "framework/os/Sleep.h"

void SleepAndPumpMessage(int nMilliseconds)
{
    // Zero or a negative time skips the sleep but still pumps.
    if (nMilliseconds > 0)
        Sleep(static_cast<DWORD>(nMilliseconds));
    MSG msg;
    if (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
    {
        AfxPumpOneMessage(msg);
        return;
    }
    AfxPumpPlatformEvents();
}

BOOL IsScrollBarCaptured()
{
    CWnd* pCapture = CWnd::GetCapture();
    return pCapture != nullptr && pCapture->IsKindOf(RUNTIME_CLASS(CScrollBar));
}
