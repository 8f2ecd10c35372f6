#include "framework/win/DockContext.h"

#include "framework/win/DockBar.h"
#include "framework/win/FrameWnd.h"

CDockContext::CDockContext(CControlBar* pBar) : m_pBar(pBar)
{
    m_pDockSite = pBar != nullptr ? pBar->m_pDockSite : nullptr;
}

CDockContext::~CDockContext()
{
    EndDrag(FALSE);
}

void CDockContext::StartDrag(CPoint) {}

void CDockContext::ToggleDocking() {}

void CDockContext::Move(CPoint) {}

void CDockContext::EndDrag(BOOL) {}

DWORD CDockContext::CanDock()
{
    return 0;
}

void CDockContext::ShowFeedback() {}

void CDockContext::HideFeedback() {}
