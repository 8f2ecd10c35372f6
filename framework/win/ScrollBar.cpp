#include "framework/win/ScrollBar.h"

#include "framework/win/WndPrivate.h"

#include <QScrollBar>

#include <algorithm>

IMPLEMENT_DYNAMIC(CScrollBar, CWnd)

CScrollBar::CScrollBar() : m_state(std::make_unique<CWndScrollBar>()) {}

CScrollBar::~CScrollBar()
{
    DestroyWindow();
}

BOOL CScrollBar::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    m_bVert = (dwStyle & SBS_VERT) != 0;
    return CWnd::Create("ScrollBar", nullptr, dwStyle | WS_CHILD, rect, pParentWnd, nID);
}

BOOL CScrollBar::PreCreateWindow(CREATESTRUCT& cs)
{
    m_bVert = (static_cast<DWORD>(cs.style) & SBS_VERT) != 0;
    return CWnd::PreCreateWindow(cs);
}

QWidget* CScrollBar::CreateWidget(QWidget* pParentWidget)
{
    auto* pBar = new QScrollBar(m_bVert ? Qt::Vertical : Qt::Horizontal, pParentWidget);
    m_state->pBar = pBar;
    m_state->bShown = true;
    // The parent hears of the actions, with this control as their source.
    AfxConnectScrollBar(pBar, nullptr, this, m_state.get(), m_bVert);
    AfxApplyScrollInfo(pBar, m_state->info);
    return pBar;
}

BOOL CScrollBar::SetScrollInfo(LPSCROLLINFO lpScrollInfo, BOOL)
{
    if (lpScrollInfo == nullptr)
        return FALSE;
    SCROLLINFO& info = m_state->info;
    if (lpScrollInfo->fMask & SIF_RANGE)
    {
        info.nMin = lpScrollInfo->nMin;
        info.nMax = lpScrollInfo->nMax;
    }
    if (lpScrollInfo->fMask & SIF_PAGE)
        info.nPage = lpScrollInfo->nPage;
    if (lpScrollInfo->fMask & SIF_POS)
        info.nPos = lpScrollInfo->nPos;
    const int maxPos = info.nPage > 0 ? std::max(info.nMin, info.nMax - static_cast<int>(info.nPage) + 1) : info.nMax;
    info.nPos = std::clamp(info.nPos, info.nMin, std::max(info.nMin, maxPos));
    AfxApplyScrollInfo(m_state->pBar, info);
    return TRUE;
}

BOOL CScrollBar::GetScrollInfo(LPSCROLLINFO lpScrollInfo, UINT nMask) const
{
    if (lpScrollInfo == nullptr)
        return FALSE;
    return CopyScrollInfo(m_state->info, lpScrollInfo, nMask);
}

int CScrollBar::GetScrollPos() const
{
    return m_state->info.nPos;
}

int CScrollBar::SetScrollPos(int nPos, BOOL bRedraw)
{
    const int nOld = m_state->info.nPos;
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_POS, 0, 0, 0, nPos, 0};
    SetScrollInfo(&si, bRedraw);
    return nOld;
}

void CScrollBar::GetScrollRange(LPINT lpMinPos, LPINT lpMaxPos) const
{
    if (lpMinPos != nullptr)
        *lpMinPos = m_state->info.nMin;
    if (lpMaxPos != nullptr)
        *lpMaxPos = m_state->info.nMax;
}

void CScrollBar::SetScrollRange(int nMinPos, int nMaxPos, BOOL bRedraw)
{
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_RANGE, nMinPos, nMaxPos, 0, 0, 0};
    SetScrollInfo(&si, bRedraw);
}

void CScrollBar::ShowScrollBar(BOOL bShow)
{
    ShowWindow(bShow ? SW_SHOW : SW_HIDE);
}
