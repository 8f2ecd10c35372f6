/*
 * Passes the messages of a frame's bars up to the parent window and places the status bar and the
 * size grip side by side along the bottom. A size change goes through OnSize to RecalcLayout,
 * which asks GetGripRect, which in turn asks IsGripShown, so one test decides both whether the
 * grip shows and how wide the status bar is. The grip object exists only after Create, so the
 * layout and the destructor check for it first.
 */
#include "ui/bars/DialogFrame.h"
#include "ui/bars/SizeGripWnd.h"

#include "framework/gdi/SysColor.h"
#include "framework/win/ControlDefs.h"
#include "framework/win/SystemMetrics.h"

#include <QWidget>

#include <algorithm>

IMPLEMENT_DYNCREATE(CDialogFrame, CFrameWnd)

const char* const CDialogFrame::kClassName = "DialogToolFrame";

namespace
{

constexpr UINT kGripId = 0xFFFE;

} // namespace

CDialogFrame::CDialogFrame() = default;

CDialogFrame::~CDialogFrame()
{
    if (m_pGrip != nullptr && m_pGrip->GetSafeHwnd() != nullptr)
        m_pGrip->DestroyWindow();
    // While this destructor runs, virtual calls still reach CDialogFrame::PostNcDestroy, whose
    // empty body keeps the end of the window from deleting the object a second time.
    if (GetSafeHwnd() != nullptr)
        DestroyWindow();
}

BOOL CDialogFrame::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd)
{
    if (!CFrameWnd::Create(kClassName, nullptr, dwStyle | WS_CHILD | WS_CLIPSIBLINGS, rect, pParentWnd))
        return FALSE;
    m_pGrip = std::make_unique<CSizeGripWnd>();
    // The grip starts empty and without WS_VISIBLE; RecalcLayout places and shows it. Create
    // reports success whether or not this window comes up.
    m_pGrip->CreateEx(0, nullptr, nullptr, WS_CHILD, CRect(0, 0, 0, 0), this, kGripId);
    return TRUE;
}

QWidget* CDialogFrame::CreateWidget(QWidget* pParentWidget)
{
    // A plain window: its bars, its status bar and the grip are siblings
    // that this frame lays out itself.
    return new QWidget(pParentWidget);
}

void CDialogFrame::OnSize(UINT nType, int cx, int cy)
{
    CFrameWnd::OnSize(nType, cx, cy);
    RecalcLayout();
}

void CDialogFrame::PostNcDestroy()
{
    // The owner deletes the frame.
}

CWnd* CDialogFrame::FindStatusBar() const
{
    return GetDlgItem(static_cast<int>(AFX_IDW_STATUS_BAR));
}

BOOL CDialogFrame::IsGripShown() const
{
    const CWnd* pParent = GetParent();
    if (pParent != nullptr && pParent->IsZoomed())
        return FALSE;
    const CWnd* pStatus = FindStatusBar();
    return pStatus != nullptr && (pStatus->GetStyle() & WS_VISIBLE) != 0;
}

CRect CDialogFrame::GetGripRect() const
{
    if (!IsGripShown())
        return CRect(0, 0, 0, 0);
    CRect rc;
    GetClientRect(&rc);
    const int cx = GetSystemMetrics(SM_CXVSCROLL);
    const int cy = GetSystemMetrics(SM_CYHSCROLL);
    // A 300 x 200 client area with metrics of 17 and 17 gives (283, 183, 300, 200).
    return CRect(rc.right - cx, rc.bottom - cy, rc.right, rc.bottom);
}

BOOL CDialogFrame::OnCommand(WPARAM wParam, LPARAM lParam)
{
    CWnd* pParent = GetParent();
    if (pParent == nullptr)
        return CFrameWnd::OnCommand(wParam, lParam);
    pParent->SendMessage(WM_COMMAND, wParam, lParam);
    return TRUE;
}

BOOL CDialogFrame::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    CWnd* pParent = GetParent();
    if (pParent == nullptr)
        return CFrameWnd::OnNotify(wParam, lParam, pResult);
    // The parent's answer goes back to the sender through pResult.
    const LRESULT lResult = pParent->SendMessage(WM_NOTIFY, wParam, lParam);
    if (pResult != nullptr)
        *pResult = lResult;
    return TRUE;
}

void CDialogFrame::RecalcLayout(BOOL bNotify)
{
    if (m_bInRecalcLayout || GetSafeHwnd() == nullptr)
        return;
    // The toolbars take their edges first.
    CFrameWnd::RecalcLayout(bNotify);
    // Set only after the base layout has run, the flag covers the moves below: if one of them
    // leads back here, the test at the top returns at once.
    m_bInRecalcLayout = TRUE;
    CRect rcClient;
    GetClientRect(&rcClient);
    const CRect rcGrip = GetGripRect();
    CWnd* pStatus = FindStatusBar();
    if (pStatus != nullptr && (pStatus->GetStyle() & WS_VISIBLE))
    {
        // Along the bottom, short of the grip when there is one.
        const int cy = pStatus->GetWidget()->sizeHint().height();
        const int right = rcGrip.IsRectEmpty() ? rcClient.right : rcGrip.left;
        // With the grip's left edge at 283 the status bar is 283 wide. In a client area narrower
        // than the grip that edge is negative, and max makes the width 0.
        pStatus->MoveWindow(0, rcClient.bottom - cy, std::max(right, 0), cy);
    }
    if (m_pGrip != nullptr && m_pGrip->GetSafeHwnd() != nullptr)
    {
        if (rcGrip.IsRectEmpty())
            m_pGrip->ShowWindow(SW_HIDE);
        else
        {
            m_pGrip->MoveWindow(&rcGrip);
            // Without SWP_NOZORDER the null first argument also raises the grip above its
            // siblings.
            m_pGrip->SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
        }
    }
    m_bInRecalcLayout = FALSE;
}
