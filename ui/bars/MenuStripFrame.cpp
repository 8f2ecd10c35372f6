#include "ui/bars/MenuStripFrame.h"

#include "framework/gdi/SysColor.h"
#include "framework/win/Cursor.h"
#include "framework/win/Menu.h"
#include "framework/win/PaintDc.h"

#include <QWidget>

IMPLEMENT_DYNAMIC(CMenuStripFrame, CFrameWnd)

// "リバースしている人に問題です、このウィンドウは何をしているでしょうか？"
const char kMenuStripTitle[] = "\x83\x8A\x83\x6F\x81\x5B\x83\x58\x82\xB5\x82\xC4\x82\xA2\x82\xE9\x90\x6C\x82\xC9\x96"
                               "\xE2\x91\xE8\x82\xC5\x82\xB7\x81\x41\x82\xB1\x82\xCC\x83\x45\x83\x42\x83\x93\x83\x68"
                               "\x83\x45\x82\xCD\x89\xBD\x82\xF0\x82\xB5\x82\xC4\x82\xA2\x82\xE9\x82\xC5\x82\xB5\x82"
                               "\xE5\x82\xA4\x82\xA9\x81\x48";

namespace
{
// Where a dropped strip's top lies.
constexpr int kDroppedTop = -2;
// A strip whose bottom lies at this screen line or above is collapsed.
constexpr int kCollapsedBottom = 2;
} // namespace

CMenuStripFrame::CMenuStripFrame() = default;

CMenuStripFrame::~CMenuStripFrame()
{
    if (m_hWnd != nullptr)
        DestroyWindow();
}

QWidget* CMenuStripFrame::CreateWidget(QWidget* pParentWidget)
{
    // A plain window we paint ourselves: the face below the bar and the
    // raised edge are the strip's.
    return CWnd::CreateWidget(pParentWidget);
}

BOOL CMenuStripFrame::Create(CFrameWnd* pOwner, const RECT& rect)
{
    m_rcCollapsed = rect;
    if (!CWnd::CreateEx(WS_EX_LEFT, nullptr, kMenuStripTitle, WS_POPUP, rect, pOwner, 0))
        return FALSE;
    ModifyStyleEx(WS_EX_CLIENTEDGE, 0);
    if (QWidget* pWidget = GetWidget())
    {
        // The pointer touching it with no button down is what drops it.
        pWidget->setMouseTracking(true);
        // Shown with full screen, it leaves the keyboard to the frame.
        pWidget->setAttribute(Qt::WA_ShowWithoutActivating);
    }
    SetWindowPos(nullptr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    m_painter.Install(this);
    // The bar takes the frame's menu from the strip; it serves the frame.
    if (pOwner != nullptr)
        SetMenu(pOwner->GetMenu());
    // The pointer on the strip below its bar passes to the strip.
    if (QWidget* pHost = EnsureBarHost())
        pHost->setMouseTracking(true);
    m_wndMenuBar.SetOwner(pOwner);
    if (!m_wndMenuBar.CreateBar(this, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM))
        return FALSE;
    RecalcLayout();
    return TRUE;
}

void CMenuStripFrame::SetMenuSource(COlvoMenuBar* pSource)
{
    m_pSource = pSource;
    UpdateMenu();
}

void CMenuStripFrame::UpdateMenu()
{
    CMenu* pWanted = nullptr;
    if (m_pSource != nullptr)
        pWanted = m_pSource->GetMenu();
    else if (CWnd* pOwner = GetParent())
        pWanted = pOwner->GetMenu();
    if (pWanted == nullptr || m_wndMenuBar.GetSafeHwnd() == nullptr)
        return;
    CMenu* pShown = m_wndMenuBar.GetMenu();
    if (pShown == nullptr || pShown->GetSafeHmenu() != pWanted->GetSafeHmenu())
    {
        m_wndMenuBar.SetMenu(pWanted->GetSafeHmenu());
        RecalcLayout();
    }
}

BOOL CMenuStripFrame::IsDropped() const
{
    CRect rect;
    GetWindowRect(&rect);
    return rect.bottom > kCollapsedBottom;
}

void CMenuStripFrame::Drop()
{
    if (m_hWnd == nullptr || IsDropped() || !IsWindowVisible())
        return;
    UpdateMenu();
    CRect rect;
    GetWindowRect(&rect);
    SetWindowPos(nullptr, rect.left, kDroppedTop, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    SetTimer(kCollapseTimer, kCollapseDelay);
}

void CMenuStripFrame::Collapse()
{
    KillTimer(kCollapseTimer);
    CWnd* pFocus = GetFocus();
    if (pFocus != nullptr && (pFocus == this || IsChild(pFocus)))
    {
        if (CWnd* pOwner = GetParent())
            pOwner->SetActiveWindow();
    }
    SetWindowPos(nullptr, m_rcCollapsed.left, m_rcCollapsed.top, m_rcCollapsed.Width(), m_rcCollapsed.Height(),
                 SWP_NOZORDER | SWP_NOACTIVATE);
    Invalidate();
}

LRESULT CMenuStripFrame::OnNcHitTest(CPoint point)
{
    Drop();
    return CFrameWnd::OnNcHitTest(point);
}

BOOL CMenuStripFrame::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    // Every pointer event over the strip or its children comes by here.
    Drop();
    return CFrameWnd::OnSetCursor(pWnd, nHitTest, message);
}

void CMenuStripFrame::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != kCollapseTimer)
    {
        CFrameWnd::OnTimer(nIDEvent);
        return;
    }
    // An open menu holds the capture: the strip stays while it is open.
    if (GetCapture() != nullptr)
        return;
    CPoint pt;
    ::GetCursorPos(&pt);
    CRect rect;
    GetWindowRect(&rect);
    if (!rect.PtInRect(pt))
        Collapse();
}

void CMenuStripFrame::OnPaint()
{
    CPaintDC dc(this);
    CRect rect;
    GetClientRect(&rect);
    dc.FillSolidRect(&rect, GetSysColor(COLOR_BTNFACE));
    if (IsDropped())
    {
        dc.DrawEdge(&rect, EDGE_RAISED, BF_RECT);
        m_wndMenuBar.Invalidate();
    }
}

BOOL CMenuStripFrame::OnEraseBkgnd(CDC*)
{
    // The face is all painted by OnPaint.
    return TRUE;
}

BOOL CMenuStripFrame::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The menu's commands are the main frame's.
    CWnd* pOwner = GetParent();
    if (pOwner == nullptr)
        return CFrameWnd::OnCommand(wParam, lParam);
    Collapse();
    pOwner->SendMessage(WM_COMMAND, wParam, lParam);
    return TRUE;
}

LRESULT CMenuStripFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITMENU || message == WM_INITMENUPOPUP)
    {
        if (CWnd* pOwner = GetParent())
            return pOwner->SendMessage(message, wParam, lParam);
    }
    return CFrameWnd::WindowProc(message, wParam, lParam);
}
