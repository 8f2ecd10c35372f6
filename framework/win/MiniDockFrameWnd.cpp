#include "framework/win/MiniDockFrameWnd.h"

#include "framework/win/DockContext.h"
#include "framework/win/WndPrivate.h"

IMPLEMENT_DYNCREATE(CMiniDockFrameWnd, CFrameWnd)

CMiniDockFrameWnd::CMiniDockFrameWnd() : m_wndDockBar(TRUE) {}

CMiniDockFrameWnd::~CMiniDockFrameWnd() = default;

int CMiniDockFrameWnd::CaptionHeight()
{
    return 16;
}

int CMiniDockFrameWnd::BorderWidth()
{
    return 3;
}

QWidget* CMiniDockFrameWnd::CreateWidget(QWidget* pParentWidget)
{
    // A plain window we paint ourselves, caption included.
    QWidget* pWidget = CWnd::CreateWidget(pParentWidget);
    return pWidget;
}

BOOL CMiniDockFrameWnd::Create(CWnd* pParent, DWORD dwBarStyle)
{
    m_bAutoMenuEnable = FALSE;
    const DWORD dwStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | MFS_MOVEFRAME | MFS_4THICKFRAME | MFS_SYNCACTIVE |
                          MFS_BLOCKSYSMENU | FWS_SNAPTOBARS;
    if (!CWnd::CreateEx(0, "AfxMiniDockFrame", nullptr, dwStyle, CRect(0, 0, 0, 0), pParent, 0))
        return FALSE;
    if (QWidget* pWidget = GetWidget())
        pWidget->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    if (!m_wndDockBar.Create(this, WS_CHILD | WS_VISIBLE | dwBarStyle, AFX_IDW_DOCKBAR_FLOAT))
        return FALSE;
    m_wndDockBar.m_bFloating = TRUE;
    if (pParent != nullptr && pParent->IsKindOf(RUNTIME_CLASS(CFrameWnd)))
        m_wndDockBar.m_pDockSite = static_cast<CFrameWnd*>(pParent);
    return TRUE;
}

void CMiniDockFrameWnd::RecalcLayout(BOOL)
{
    if (m_bInRecalcLayout || m_hWnd == nullptr)
        return;
    m_bInRecalcLayout = TRUE;
    // The frame takes the size of its bars.
    CRect rect(0, 0, 32767, 32767);
    RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST, reposQuery, &rect, &rect, FALSE);
    rect.OffsetRect(-rect.left, -rect.top);
    SetWindowPos(nullptr, 0, 0, rect.Width(), rect.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    CRect client;
    GetClientRect(&client);
    RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST, reposDefault, nullptr, &client, FALSE);
    m_bInRecalcLayout = FALSE;
}

LRESULT CMiniDockFrameWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    return CFrameWnd::WindowProc(message, wParam, lParam);
}

void CMiniDockFrameWnd::OnClose()
{
    // Closing hides the bars; the frame stays for them.
    for (int i = 0; i < m_wndDockBar.m_arrBars.GetSize(); ++i)
    {
        if (CControlBar* pBar = m_wndDockBar.GetDockedControlBar(i))
        {
            if (pBar->m_pDockSite != nullptr && AfxIsLiveWindow(pBar->m_pDockSite))
                pBar->m_pDockSite->ShowControlBar(pBar, FALSE, FALSE);
        }
    }
    if (m_wndDockBar.GetDockedCount() == 0)
        DestroyWindow();
}

void CMiniDockFrameWnd::PostNcDestroy()
{
    delete this;
}

void CMiniDockFrameWnd::PaintCaption() {}
