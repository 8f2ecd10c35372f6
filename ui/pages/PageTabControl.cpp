/*
 * Builds and lays out a page bar from nested child windows: the tab strip on the left and, on the
 * right, a holder containing a frame containing the toolbar. Toolbar commands pass through the
 * frame to OnCommand, which scrolls the strip; the strip reports back through Notify, which tells
 * the parent and then refreshes the buttons. Layout divides the width among the parts, once at the
 * end of Create and again on each resize. Sizing, painting and hit testing all ask IsGripShown, so
 * they agree on who owns the right end.
 */
#include "ui/pages/PageTabControl.h"

#include "foundation/draw/DrawingUtil.h"
#include "framework/gdi/Dc.h"
#include "framework/gdi/SysColor.h"
#include "framework/win/Cursor.h"
#include "framework/win/GripSizing.h"
#include "framework/win/Messages.h"
#include "framework/win/PaintDc.h"
#include "framework/win/SystemMetrics.h"
#include "framework/win/ToolBarCtrl.h"
#include "framework/win/ToolTipCtrl.h"
#include "framework/win/WinApp.h"
#include "ui/bars/ToolTipStyle.h"
#include "ui/pages/PageTabButton.h"

#include <algorithm>
#include <cstdlib>

IMPLEMENT_DYNAMIC(CPageTabControl, CWnd)

namespace
{

constexpr LPCSTR kClassName = "PageTabControl";

// The window the button bar lives in: every command and notification of
// the bar goes on to the control.
class CPageTabFrame : public CWnd
{
public:
    explicit CPageTabFrame(CPageTabControl* pControl) : m_pControl(pControl) {}
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        m_pControl->SendMessage(WM_COMMAND, wParam, lParam);
        return TRUE;
    }
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override
    {
        *pResult = m_pControl->SendMessage(WM_NOTIFY, wParam, lParam);
        return TRUE;
    }

private:
    CPageTabControl* m_pControl;
};

} // namespace

CPageTabControl::CPageTabControl() : m_nGripWidth(GetSystemMetrics(SM_CXVSCROLL)) {}

CPageTabControl::~CPageTabControl()
{
    // The window goes while the members are still alive, because the child windows belong to
    // member objects.
    if (GetSafeHwnd() != nullptr)
        DestroyWindow();
}

BOOL CPageTabControl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nIDButtons, UINT nID)
{
    // The border is remembered here and taken out of the window style below. OnPaint draws it
    // inside the client area, where Layout and CalcBarSize reserve 4 pixels across and 2 down for
    // it.
    m_bBorder = (dwStyle & WS_BORDER) != 0;
    // The high word of dwStyle styles this window, while the low word is kept for the toolbar. A
    // size message arriving during creation finds no strip window, so Layout returns at once;
    // Create calls it again at the end.
    if (!CreateEx(0, kClassName, nullptr, ((dwStyle & 0xFFFF0000) & ~WS_BORDER) | WS_CHILD, rect, pParentWnd, nID))
        return FALSE;
    if (!m_static.Create("", WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, kStaticID))
    {
        DestroyWindow();
        return FALSE;
    }
    if (nIDButtons != 0)
    {
        m_pFrame = std::make_unique<CPageTabFrame>(this);
        m_pButtons = std::make_unique<CPageTabButton>(this);
        const DWORD dwCtrlStyle = ((dwStyle & 0xFFFF) & ~0x2810U) | 0x50002810U;
        if (!m_pFrame->CreateEx(0, kClassName, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), &m_static, 0) ||
            !m_pButtons->CreateEx(m_pFrame.get(), dwCtrlStyle, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP | CBRS_TOOLTIPS,
                                  CRect(0, 0, 0, 0), kButtonBarID) ||
            !m_pButtons->LoadToolBar(nIDButtons))
        {
            DestroyWindow();
            return FALSE;
        }
        const CSize size = m_pButtons->CalcFixedLayout(FALSE, TRUE);
        const int cyScroll = GetSystemMetrics(SM_CYHSCROLL);
        // The frame is 4 pixels wider than the toolbar and starts at -2, so the holder, which
        // Layout makes 4 narrower than the frame, cuts off 2 pixels at each side. With a toolbar
        // 22 high and a scroll bar height of 17, y is 5 / 2 + 1 = 3.
        const int y = (size.cy - cyScroll) / 2 + 1;
        m_pFrame->MoveWindow(-2, y, size.cx + 4, cyScroll + 4);
        // The bar stands centred in the holder, as the frame's border put it.
        m_pButtons->MoveWindow(2, -1, size.cx, size.cy);
    }
    if (!m_strip.CreateEx(0, kClassName, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this,
                          static_cast<UINT>(-1)))
    {
        DestroyWindow();
        return FALSE;
    }
    CRect rcClient;
    GetClientRect(&rcClient);
    Layout(rcClient.Width(), rcClient.Height());
    UpdateButtons();
    return TRUE;
}

int CPageTabControl::AddTab(LPCSTR lpszText)
{
    return m_strip.AddTabColored(lpszText, GetSysColor(COLOR_BTNTEXT));
}

void CPageTabControl::InsertTab(int nTab, LPCSTR lpszText)
{
    m_strip.InsertTabColored(nTab, lpszText, GetSysColor(COLOR_BTNTEXT));
}

void CPageTabControl::SetCurSel(int nTab, BOOL bRedraw)
{
    // No PTN_CLICK goes out for a selection made from code.
    m_strip.SetCurSel(nTab);
    if (bRedraw && m_strip.GetSafeHwnd() != nullptr)
    {
        m_strip.Invalidate(FALSE);
        m_strip.UpdateWindow();
    }
}

void CPageTabControl::SetSelectedTabColor(COLORREF colour)
{
    m_strip.SetSelectedColor(colour);
    if (m_strip.GetSafeHwnd() != nullptr)
        m_strip.Invalidate(FALSE);
}

int CPageTabControl::HitTest(CPoint point)
{
    if (m_strip.GetSafeHwnd() == nullptr)
        return -1;
    MapWindowPoints(&m_strip, &point, 1);
    CRect rc;
    m_strip.GetClientRect(&rc);
    // Tab rectangles can run past the strip's right edge, so without this test a point over the
    // buttons could hit a hidden tab.
    return rc.PtInRect(point) ? m_strip.HitTest(point) : -1;
}

CSize CPageTabControl::CalcBarSize()
{
    if (m_pButtons == nullptr)
        return CSize(GetSystemMetrics(SM_CXVSCROLL), GetSystemMetrics(SM_CYHSCROLL));
    // A toolbar of 92 by 22 with a grip of 17 and a border gives 92 + 2 + 17 + 4 = 115 by 24.
    const CSize size = m_pButtons->CalcFixedLayout(FALSE, TRUE);
    CSize bar(size.cx + 2, size.cy);
    if (IsGripShown())
        bar.cx += m_nGripWidth;
    if (m_bBorder)
    {
        bar.cx += 4;
        bar.cy += 2;
    }
    return bar;
}

BOOL CPageTabControl::IsGripShown() const
{
    if (GetSafeHwnd() == nullptr)
        return FALSE;
    CWnd* pFrame = AfxFindSizingFrame(this);
    if (pFrame == nullptr || pFrame->IsZoomed())
        return FALSE;
    CRect rc, rcFrame;
    GetWindowRect(&rc);
    pFrame->ScreenToClient(&rc);
    pFrame->GetClientRect(&rcFrame);
    // Both rectangles are in the frame's client coordinates by now; 2 pixels of slack let a
    // control that stops just short of the corner count.
    return rc.right >= rcFrame.right - 2 && rc.bottom >= rcFrame.bottom - 2;
}

void CPageTabControl::UpdateButtons()
{
    if (m_pButtons != nullptr && m_pButtons->GetSafeHwnd() != nullptr)
        m_pButtons->OnUpdateCmdUI(nullptr, FALSE);
}

LRESULT CPageTabControl::Notify(UINT nCode, int nTab, int x, int y, int nPlace)
{
    // The structure lives on the stack, so the parent must copy whatever it wants to keep after
    // handling the message.
    NMPAGETAB nm{};
    nm.hdr.hwndFrom = GetSafeHwnd();
    nm.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID());
    nm.hdr.code = nCode;
    nm.nTab = nTab;
    nm.x = x;
    nm.y = y;
    nm.nPlace = nPlace;
    CWnd* pParent = GetParent();
    const LRESULT lResult =
        pParent != nullptr ? pParent->SendMessage(WM_NOTIFY, nm.hdr.idFrom, reinterpret_cast<LPARAM>(&nm)) : 0;
    // The parent's handler may have destroyed the window.
    if (::IsWindow(GetSafeHwnd()))
        UpdateButtons();
    return lResult;
}

BOOL CPageTabControl::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The button's position in the toolbar picks the action, not its command id, so the button
    // resource must keep the order first, left, right, end. Other commands go to the main window.
    const int nIndex = m_pButtons != nullptr ? m_pButtons->CommandToIndex(LOWORD(wParam)) : -1;
    switch (nIndex)
    {
    case 0:
        m_strip.ScrollToFirst();
        return TRUE;
    case 1:
        m_strip.ScrollLeft();
        return TRUE;
    case 2:
        m_strip.ScrollRight();
        return TRUE;
    case 3:
        m_strip.ScrollToEnd();
        return TRUE;
    default:
        break;
    }
    if (CWnd* pMain = AfxGetMainWnd())
        pMain->SendMessage(WM_COMMAND, wParam, lParam);
    return TRUE;
}

BOOL CPageTabControl::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const auto* pHdr = reinterpret_cast<const NMHDR*>(lParam);
    auto* pTip = m_pButtons != nullptr && m_pButtons->GetSafeHwnd() != nullptr
                     ? reinterpret_cast<CToolTipCtrl*>(m_pButtons->SendMessage(TB_GETTOOLTIPS))
                     : nullptr;
    if (pHdr != nullptr && pTip != nullptr && pHdr->hwndFrom == pTip->GetSafeHwnd())
    {
        // A null result leaves the font already held in place.
        if (auto pFont = RestyleToolTipOnce(pTip))
            m_pTipFont = std::move(pFont);
    }
    return CWnd::OnNotify(wParam, lParam, pResult);
}

void CPageTabControl::Layout(int cx, int cy)
{
    if (m_strip.GetSafeHwnd() == nullptr)
        return;
    // For a bordered control 400 wide with a grip of 17 and a frame of 96, cx goes 396, 379, 377,
    // 285. The strip then takes 2 to 287, the holder 289 to 381 and the grip 381 to 398, just
    // inside the border.
    int left = 0;
    if (m_bBorder)
    {
        cx -= 4;
        cy -= 2;
        left = 2;
    }
    const BOOL bGrip = IsGripShown();
    if (bGrip)
        cx -= m_nGripWidth;
    cx -= 2;
    if (m_pFrame != nullptr)
    {
        CRect rcFrame;
        m_pFrame->GetWindowRect(&rcFrame);
        const int b = rcFrame.Width();
        const int bh = m_pButtons->CalcFixedLayout(FALSE, TRUE).cy;
        cx -= b - 4;
        m_static.MoveWindow(cx + left + 2, (cy - bh + 1) / 2, b - 4, bh);
    }
    // The old size must be read before the move. Repainting starts 3 pixels inside the old right
    // end because the strip draws a ragged edge in its last two columns, which would otherwise
    // stay behind when it grows.
    CRect rcOld;
    m_strip.GetClientRect(&rcOld);
    m_strip.MoveWindow(left, 0, std::max(cx, 0), std::max(cy, 0));
    m_strip.InvalidateRect(CRect(rcOld.right - 3, 0, std::max(cx, 0), std::max(cy, 0)));
    if (bGrip)
    {
        CRect rc;
        GetClientRect(&rc);
        rc.left = rc.right - m_nGripWidth;
        InvalidateRect(&rc);
    }
}

void CPageTabControl::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    Layout(cx, cy);
}

BOOL CPageTabControl::OnEraseBkgnd(CDC* pDC)
{
    CRect rc;
    GetClientRect(&rc);
    pDC->FillSolidRect(&rc, GetSysColor(COLOR_BTNFACE));
    return TRUE;
}

void CPageTabControl::OnPaint()
{
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    dc.FillSolidRect(&rc, GetSysColor(COLOR_BTNFACE));
    dc.FillSolidRect(rc.left, rc.top, rc.Width(), 1, GetSysColor(COLOR_BTNSHADOW));
    if (m_bBorder)
    {
        // The sunken edge leaves out the top, where the shadow line already runs.
        dc.DrawEdge(&rc, EDGE_SUNKEN, BF_LEFT | BF_RIGHT | BF_BOTTOM);
        rc.DeflateRect(2, 0);
    }
    if (IsGripShown())
        DrawSizeGrip(&dc, rc, 3);
}

LRESULT CPageTabControl::OnNcHitTest(CPoint point)
{
    if (IsGripShown())
    {
        // Both the point and the window rectangles are in screen coordinates. Without buttons,
        // taking off 2 here and adding it back in the test puts the limit m_nGripWidth pixels from
        // the right edge.
        CRect rcGrip;
        if (m_pFrame != nullptr)
            m_static.GetWindowRect(&rcGrip);
        else
        {
            // Without buttons only the grip itself sizes the frame.
            GetWindowRect(&rcGrip);
            rcGrip.right -= m_nGripWidth + 2;
        }
        if (point.x > rcGrip.right + 2)
            return HTBOTTOMRIGHT;
    }
    return CWnd::OnNcHitTest(point);
}

void CPageTabControl::OnLButtonDown(UINT nFlags, CPoint point)
{
    if (!AfxSizeFrameFromGrip(this, point))
        CWnd::OnLButtonDown(nFlags, point);
}

BOOL CPageTabControl::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    // Cursor messages also come up from child windows, which must not show the grip cursor.
    if (pWnd == this && AfxSetGripCursor(this))
        return TRUE;
    return CWnd::OnSetCursor(pWnd, nHitTest, message);
}
