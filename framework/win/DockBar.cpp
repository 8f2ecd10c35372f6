/*
 * Keeps the control bars docked at one edge of a frame, or inside a floating frame, in a flat
 * array where a null entry ends a row. Docking and removing edit that array and ask the docking
 * frame for a later layout. OnSizeParent records the available rectangle and whether the pass only
 * measures, and CalcFixedLayout reads both as it walks the rows, places the bars and returns the
 * total size. The array must begin and end with a null, since inserting, removing and row breaking
 * rely on it.
 */
#include "framework/win/DockBar.h"

#include "framework/gdi/Dc.h"
#include "framework/gdi/SysColor.h"
#include "framework/win/DockContext.h"
#include "framework/win/FrameWnd.h"
#include "framework/win/WndPrivate.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CDockBar, CControlBar)

namespace
{
// The dock bar's own border, which its bars overlap.
constexpr int kBorder2 = 2 * AFX_CX_BORDER;
} // namespace

CDockBar::CDockBar(BOOL bFloating) : m_bFloating(bFloating)
{
    m_cxLeftBorder = m_cxRightBorder = m_cyTopBorder = m_cyBottomBorder = 0;
    m_cxDefaultGap = 0;
    // The leading null stands before the first row. Two rows look like this: null, A, B, null, C,
    // null.
    m_arrBars.Add(nullptr);
}

CDockBar::~CDockBar()
{
    if (m_hWnd != nullptr)
        DestroyWindow();
}

BOOL CDockBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID)
{
    m_dwStyle = dwStyle & CBRS_ALL;
    // The dock bar draws its edges on the side facing the client.
    m_dwStyle |= CBRS_BORDER_ANY;
    // Bar styles and window styles share one DWORD, so the CBRS bits are kept in m_dwStyle and
    // stripped before the window is created.
    const DWORD dwWndStyle = (dwStyle & ~CBRS_ALL) | WS_CHILD;
    return CWnd::CreateEx(0, "AfxDockBar", nullptr, dwWndStyle, CRect(0, 0, 0, 0), pParentWnd, nID);
}

CControlBar* CDockBar::GetDockedControlBar(int nPos) const
{
    // An index out of range and a row end both give null, so callers that must tell them apart
    // check the array itself.
    if (nPos < 0 || nPos >= m_arrBars.GetSize())
        return nullptr;
    return static_cast<CControlBar*>(m_arrBars[nPos]);
}

int CDockBar::GetDockedCount() const
{
    int n = 0;
    // Row ends are not counted, but hidden bars are.
    for (int i = 0; i < m_arrBars.GetSize(); ++i)
        n += m_arrBars[i] != nullptr ? 1 : 0;
    return n;
}

int CDockBar::GetDockedVisibleCount() const
{
    int n = 0;
    for (int i = 0; i < m_arrBars.GetSize(); ++i)
    {
        CControlBar* pBar = GetDockedControlBar(i);
        if (pBar != nullptr && pBar->IsVisible())
            ++n;
    }
    return n;
}

int CDockBar::FindBar(CControlBar* pBar, int nPosExclude) const
{
    for (int i = 0; i < m_arrBars.GetSize(); ++i)
    {
        // While a bar is moved within this dock bar it stands in the array twice; the excluded
        // index is its new place, so the old one is found.
        if (i != nPosExclude && m_arrBars[i] == pBar)
            return i;
    }
    return -1;
}

int CDockBar::Insert(CControlBar* pBarIns, CRect rect, CPoint ptMid)
{
    // The middle point picks the row and the leading edge picks the place in it. Take null, A,
    // null with A 30 high: a middle above 30 - 2 * kBorder2 joins A's row, after A if the new bar
    // starts further right, otherwise before it. A lower middle opens a new row at the end.
    const bool bHorz = (m_dwStyle & CBRS_ORIENT_HORZ) != 0;
    int nPosInsAfter = 0;
    int nWidth = 0;
    int nTotalWidth = 0;
    for (int nPos = 0; nPos < m_arrBars.GetSize(); ++nPos)
    {
        CControlBar* pBar = GetDockedControlBar(nPos);
        if (pBar != nullptr)
        {
            // A hidden bar adds no height to its row and is no reference for the order.
            if (!pBar->IsVisible())
                continue;
            CRect rectBar;
            pBar->GetWindowRect(&rectBar);
            ScreenToClient(&rectBar);
            nWidth = std::max(nWidth, bHorz ? rectBar.Height() : rectBar.Width() - 1);
            if (bHorz ? rect.left > rectBar.left : rect.top > rectBar.top)
                nPosInsAfter = nPos;
            continue;
        }
        // The end of a row: the middle lies in the rows so far.
        nTotalWidth += nWidth - kBorder2;
        nWidth = 0;
        if ((bHorz ? ptMid.y : ptMid.x) < nTotalWidth)
        {
            // The middle lies before the first row. The extra null goes in first and the bar then
            // lands in front of it, giving null, bar, null, A, null.
            if (nPos == 0)
                m_arrBars.InsertAt(nPosInsAfter + 1, static_cast<void*>(nullptr));
            m_arrBars.InsertAt(nPosInsAfter + 1, pBarIns);
            return nPosInsAfter + 1;
        }
        // Until a bar of the next row lies before the new one, the place is right after this row
        // end, at the start of that row.
        nPosInsAfter = nPos;
    }
    // Below every row: a new one.
    m_arrBars.InsertAt(nPosInsAfter + 1, static_cast<void*>(nullptr));
    m_arrBars.InsertAt(nPosInsAfter + 1, pBarIns);
    return nPosInsAfter + 1;
}

void CDockBar::DockControlBar(CControlBar* pBar, LPCRECT lpRect)
{
    if (pBar == nullptr)
        return;
    CRect rectBar;
    pBar->GetWindowRect(&rectBar);
    // Nothing to do if the bar is already here and no other rectangle is asked for. This also
    // means that a bar moved within this dock bar always gets a real nPos below.
    if (pBar->m_pDockBar == this && (lpRect == nullptr || rectBar == CRect(*lpRect)))
        return;
    // The bar takes this bar's edge.
    DWORD dwStyle = pBar->GetBarStyle() & ~(CBRS_ALIGN_ANY | CBRS_FLOATING);
    dwStyle |= m_dwStyle & CBRS_ALIGN_ANY;
    if (m_bFloating)
        dwStyle |= CBRS_FLOATING;
    // The new style must be set before the next layout, which reads the orientation and floating
    // bits to choose how the bar is measured.
    pBar->SetBarStyle(dwStyle);

    int nPos = -1;
    if (lpRect != nullptr)
    {
        CRect rect(*lpRect);
        ScreenToClient(&rect);
        const CPoint ptMid(rect.left + rect.Width() / 2, rect.top + rect.Height() / 2);
        nPos = Insert(pBar, rect, ptMid);
        if (pBar->GetParent() != this)
            pBar->SetParent(this);
        pBar->SetWindowPos(nullptr, rect.left, rect.top, rect.Width(), rect.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    }
    else
    {
        // Without a rectangle the bar gets a row of its own at the end, closed by its own null.
        m_arrBars.Add(pBar);
        m_arrBars.Add(nullptr);
        if (pBar->GetParent() != this)
            pBar->SetParent(this);
        // Off the edge at first, so the layout finds it at the row's start.
        pBar->SetWindowPos(nullptr, -kBorder2, -kBorder2, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // The bar was inserted before its old entry is removed, so nPos keeps the new entry from being
    // taken out instead.
    if (pBar->m_pDockBar == this)
        RemoveControlBar(pBar, nPos);
    else if (pBar->m_pDockBar != nullptr && AfxIsLiveWindow(pBar->m_pDockBar))
        pBar->m_pDockBar->RemoveControlBar(pBar, -1, m_bFloating && !pBar->m_pDockBar->m_bFloating);
    // Changed last, because the removal above still needs the old owner.
    pBar->m_pDockBar = this;
    if (CFrameWnd* pFrame = GetDockingFrame())
        pFrame->DelayRecalcLayout();
}

BOOL CDockBar::RemoveControlBar(CControlBar* pBar, int nPosExclude, int)
{
    const int nPos = FindBar(pBar, nPosExclude);
    if (nPos < 0)
        return FALSE;
    // Taking A out of null, A, null leaves two nulls side by side, and the second is dropped. With
    // another bar still in the row, its null stays.
    m_arrBars.RemoveAt(nPos);
    // A row left empty goes with its end.
    if (m_arrBars.GetSize() > nPos && m_arrBars[nPos] == nullptr && nPos > 0 && m_arrBars[nPos - 1] == nullptr)
        m_arrBars.RemoveAt(nPos);
    if (m_bFloating)
    {
        // A floating frame without bars has nothing to show.
        if (CWnd* pFrame = GetParent(); pFrame != nullptr && GetDockedVisibleCount() == 0)
        {
            // The close is posted, not sent, so the frame and this dock bar inside it are not
            // destroyed during this call. If hidden bars remain, the frame is just hidden and
            // keeps them.
            if (GetDockedCount() == 0)
                pFrame->PostMessage(WM_CLOSE, 0, 0);
            else
                pFrame->ShowWindow(SW_HIDE);
        }
    }
    else if (CFrameWnd* pFrame = GetDockingFrame())
    {
        pFrame->DelayRecalcLayout();
    }
    return TRUE;
}

LRESULT CDockBar::OnSizeParent(WPARAM wParam, LPARAM lParam)
{
    auto* lpLayout = reinterpret_cast<AFX_SIZEPARENTPARAMS*>(lParam);
    // Without a position handle the caller only wants the size, and CalcFixedLayout must not move
    // any bar. The flag is cleared afterwards, while the rectangle stays for later calls.
    m_bLayoutQuery = lpLayout->hDWP == nullptr;
    m_rectLayout = lpLayout->rect;
    const LRESULT lResult = CControlBar::OnSizeParent(wParam, lParam);
    m_bLayoutQuery = FALSE;
    return lResult;
}

CSize CDockBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz)
{
    CSize sizeFixed = CControlBar::CalcFixedLayout(bStretch, bHorz);
    // Before the first layout there is no rectangle, so the fixed size sets the limit.
    const CSize sizeMax = !m_rectLayout.IsRectEmpty() ? m_rectLayout.Size() : sizeFixed;
    // Rows are worked out lying: x along a row, y across the rows; a
    // standing dock bar turns its rectangles first and back after.
    const auto turn = [bHorz](const CRect& r) { return bHorz ? r : CRect(r.top, r.left, r.bottom, r.right); };
    const int nMaxAlong = bHorz ? sizeMax.cx : sizeMax.cy;
    AFX_SIZEPARENTPARAMS layout;
    // Here the handle serves as a mark: null means measure, anything else means place and commit.
    layout.hDWP = m_bLayoutQuery ? nullptr : this;
    // Starting one border outside lets the first bar's edge cover the dock bar's own.
    CPoint pt(-kBorder2, -kBorder2);
    int nWidth = 0;
    bool bWrapped = false;
    for (int nPos = 0; nPos < m_arrBars.GetSize(); ++nPos)
    {
        CControlBar* pBar = GetDockedControlBar(nPos);
        // A bar shown or hidden later changes now.
        if (pBar != nullptr)
            pBar->RecalcDelayShow(&layout);
        if (pBar != nullptr && pBar->IsVisible())
        {
            DWORD dwMode = 0;
            if ((pBar->m_dwStyle & CBRS_SIZE_DYNAMIC) && (pBar->m_dwStyle & CBRS_FLOATING))
                dwMode = LM_HORZ | LM_MRUWIDTH;
            else if (pBar->m_dwStyle & CBRS_ORIENT_HORZ)
                dwMode = LM_HORZ | LM_HORZDOCK;
            else
                dwMode = LM_VERTDOCK;
            // A bar that is placed keeps the wrapping it is measured with.
            if (layout.hDWP != nullptr)
                dwMode |= LM_COMMIT;
            const CSize sizeBar = pBar->CalcDynamicLayout(-1, dwMode);
            const CSize sizeAlong = bHorz ? sizeBar : CSize(sizeBar.cy, sizeBar.cx);
            CRect rect(pt, sizeAlong);
            CRect rectBarReal;
            pBar->GetWindowRect(&rectBarReal);
            ScreenToClient(&rectBarReal);
            const CRect rectBar = turn(rectBarReal);
            // A bar keeps its place along the row ...
            if (rectBar.left > rect.left && !m_bFloating)
                rect.OffsetRect(rectBar.left - rect.left, 0);
            // ... unless it would leave the frame ...
            if (rect.right > nMaxAlong && !m_bFloating)
            {
                // Pulls the bar back to the end of the row but not over its predecessor. With a
                // limit of 300, a width of 80 and pt.x at 100, it starts at 220 + kBorder2, so its
                // border hangs over the end.
                const int x = std::max(nMaxAlong - (rect.Width() - kBorder2), static_cast<int>(pt.x));
                rect.OffsetRect(x - rect.left, 0);
            }
            if (bWrapped)
            {
                // This is the bar pushed out in the previous pass; it is moved to the start of the
                // new row.
                bWrapped = false;
                rect.OffsetRect(-(rect.left + kBorder2), 0);
            }
            // ... and one pushed past the end starts a row of its own.
            else if (rect.left >= nMaxAlong - kBorder2 && nPos > 0 && m_arrBars[nPos - 1] != nullptr)
            {
                // In null, A, B, null a break before B puts a null at index 2 and moves B to 3.
                // Clearing pBar makes this pass act as a row end, and the next pass meets B again.
                // A bar that already starts its row is not broken off, or the loop would insert
                // nulls without end.
                m_arrBars.InsertAt(nPos, static_cast<void*>(nullptr));
                pBar = nullptr;
                bWrapped = true;
            }
            if (!bWrapped)
            {
                const CRect rectReal = turn(rect);
                if (rectReal != rectBarReal)
                {
                    // A docked position is remembered only in a placing pass, so measuring does
                    // not disturb it.
                    if (!m_bLayoutQuery && !(pBar->m_dwStyle & CBRS_FLOATING) && pBar->m_pDockContext != nullptr)
                        pBar->m_pDockContext->m_rectMRUDockPos = rectReal;
                    AfxRepositionWindow(&layout, pBar, &rectReal);
                }
                // Neighbours overlap by one border: a 100 wide bar starting at -kBorder2 puts the
                // next at 100 - 2 * kBorder2.
                pt.x = rect.left + sizeAlong.cx - kBorder2;
                nWidth = std::max(nWidth, static_cast<int>(sizeAlong.cy));
                sizeFixed.cx = std::max(sizeFixed.cx, rectReal.right);
                sizeFixed.cy = std::max(sizeFixed.cy, rectReal.bottom);
            }
        }
        // A row without visible bars has no width and takes no room; the leading null falls under
        // this too.
        if (pBar == nullptr && m_arrBars[nPos] == nullptr && nWidth != 0)
        {
            // The end of a row.
            pt.y += nWidth - kBorder2;
            // pt.y counts across the rows, so it is a height for a lying dock bar and a width for
            // a standing one.
            if (bHorz)
                sizeFixed.cy = std::max(sizeFixed.cy, static_cast<LONG>(pt.y));
            else
                sizeFixed.cx = std::max(sizeFixed.cx, static_cast<LONG>(pt.y));
            pt.x = -kBorder2;
            nWidth = 0;
        }
    }
    // The dock bar's own borders round its rows.
    CRect rect(0, 0, 0, 0);
    // Insetting an empty rectangle makes its size negative by the borders: an inset of 2 on both
    // sides gives left 2 and right -2, and the sum below adds 4.
    CalcInsideRect(rect, bHorz);
    // The stretched direction gets no border added, and a size of 0 stays 0, so a dock bar without
    // visible bars does not grow by its edges.
    if ((!bStretch || !bHorz) && sizeFixed.cx != 0)
        sizeFixed.cx += -rect.right + rect.left;
    if ((!bStretch || bHorz) && sizeFixed.cy != 0)
        sizeFixed.cy += -rect.bottom + rect.top;
    return sizeFixed;
}

void CDockBar::DoPaint(CDC* pDC)
{
    CRect rect;
    GetClientRect(&rect);
    pDC->FillSolidRect(&rect, ::GetSysColor(COLOR_BTNFACE));
}
