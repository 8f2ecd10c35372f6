/*
 * Turns a total size in logical units into device pixels, derives bars, ranges and positions from
 * it, and moves the window's contents as the bars move. SetScrollSizes stores the sizes and
 * UpdateBars fits the bars to the window, on creation, on each resize and on each new size. Bar
 * messages go through OnScroll, which turns a code into a target, then OnScrollBy, which limits
 * it, then ScrollToDevicePosition, which moves bars and pixels; the wheel joins at OnScrollBy. The
 * position is not kept in a member: it is read back from the bars, and OnPrepareDC turns it into
 * the viewport origin.
 */
#include "framework/win/ScrollView.h"

#include "framework/gdi/Dc.h"

#include <QApplication>
#include <QScrollBar>

#include <algorithm>
#include <climits>
#include <cstdlib>

IMPLEMENT_DYNAMIC(CScrollView, CView)

const SIZE CScrollView::sizeDefault = {0, 0};

namespace
{

// Sizes past this are cut, so that positions and their sums stay in range.
constexpr LONG kMaxDeviceSize = INT_MAX / 4;

bool IsScrollMapMode(int nMapMode)
{
    // Relies on the accepted modes being consecutive numbers from MM_TEXT to MM_TWIPS.
    return nMapMode >= MM_TEXT && nMapMode <= MM_TWIPS;
}

// A screen context in the mapping mode, for converting between units.
struct CScreenMapping
{
    explicit CScreenMapping(int nMapMode)
    {
        dc.CreateDC("DISPLAY", nullptr, nullptr, nullptr);
        dc.SetMapMode(nMapMode);
    }
    CSize ToDevice(SIZE size)
    {
        // In the metric and English modes a positive height converts to a negative device y, so
        // the magnitude is taken before the cut.
        dc.LPtoDP(&size);
        return CSize(std::min<LONG>(std::abs(size.cx), kMaxDeviceSize),
                     std::min<LONG>(std::abs(size.cy), kMaxDeviceSize));
    }
    CDC dc;
};

int BarThickness(Qt::Orientation orientation)
{
    // A bar that is never shown, made only to ask the current style for its thickness: the width
    // of a vertical bar, the height of a horizontal one.
    const QScrollBar probe(orientation);
    const QSize hint = probe.sizeHint();
    return orientation == Qt::Vertical ? hint.width() : hint.height();
}

} // namespace

CScrollView::CScrollView() = default;
CScrollView::~CScrollView() = default;

int CScrollView::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CView::OnCreate(lpCreateStruct) == -1)
        return -1;
    // Sizes set before the window existed were only stored; this is where they first reach the
    // bars.
    UpdateBars();
    return 0;
}

void CScrollView::SetScrollSizes(int nMapMode, SIZE sizeTotal, const SIZE& sizePage, const SIZE& sizeLine)
{
    if (!IsScrollMapMode(nMapMode))
        return;
    const auto positive = [](SIZE s) { return CSize(std::max<LONG>(0, s.cx), std::max<LONG>(0, s.cy)); };
    const int nOldMapMode = m_nMapMode;
    // The old device sizes are kept to tell below whether this call changed anything.
    const CSize oldTotal = m_totalDev, oldPage = m_pageDev, oldLine = m_lineDev;
    m_nMapMode = nMapMode;
    m_totalLog = positive(sizeTotal);
    CScreenMapping mapping(nMapMode);
    m_totalDev = mapping.ToDevice(m_totalLog);
    m_pageDev = mapping.ToDevice(positive(sizePage));
    m_lineDev = mapping.ToDevice(positive(sizeLine));
    // A zero page or line takes its default here, in device units and page first, since the line
    // is derived from it: a total of 1000 pixels gives a page of 100 and a line of 10.
    if (m_pageDev.cx == 0)
        m_pageDev.cx = m_totalDev.cx / 10;
    if (m_pageDev.cy == 0)
        m_pageDev.cy = m_totalDev.cy / 10;
    if (m_lineDev.cx == 0)
        m_lineDev.cx = m_pageDev.cx / 10;
    if (m_lineDev.cy == 0)
        m_lineDev.cy = m_pageDev.cy / 10;
    if (m_hWnd != nullptr)
    {
        UpdateBars();
        // Views set their sizes as they draw: asking for a paint when
        // nothing changed would paint them for ever.
        if (nOldMapMode != m_nMapMode || oldTotal != m_totalDev || oldPage != m_pageDev || oldLine != m_lineDev)
            Invalidate(TRUE);
    }
}

void CScrollView::GetDeviceScrollSizes(int& nMapMode, SIZE& sizeTotal, SIZE& sizePage, SIZE& sizeLine) const
{
    nMapMode = m_nMapMode;
    sizeTotal = m_totalDev;
    sizePage = m_pageDev;
    sizeLine = m_lineDev;
}

CPoint CScrollView::GetDeviceScrollPosition() const
{
    return CPoint(GetScrollPos(SB_HORZ), GetScrollPos(SB_VERT));
}

CPoint CScrollView::GetScrollPosition() const
{
    POINT pt = GetDeviceScrollPosition();
    // MM_TEXT units are pixels already, so the screen context is needed only for the other modes.
    if (m_nMapMode != MM_TEXT)
    {
        CScreenMapping mapping(m_nMapMode);
        mapping.dc.DPtoLP(&pt);
    }
    return CPoint(pt);
}

void CScrollView::ScrollToPosition(POINT pt)
{
    if (m_nMapMode != MM_TEXT)
    {
        CScreenMapping mapping(m_nMapMode);
        mapping.dc.LPtoDP(&pt);
    }
    ScrollToDevicePosition(pt);
}

CSize CScrollView::MaxDevicePosition() const
{
    CRect client;
    GetClientRect(&client);
    // Zero on an axis where the client area holds the whole total, which keeps the upper limit of
    // the later clamps from falling below 0.
    return CSize(std::max<LONG>(0, m_totalDev.cx - client.Width()), std::max<LONG>(0, m_totalDev.cy - client.Height()));
}

void CScrollView::ScrollToDevicePosition(POINT ptDev)
{
    const CSize maxPos = MaxDevicePosition();
    // An axis without its bar is held at 0.
    ptDev.x = std::clamp<LONG>(ptDev.x, 0, (GetStyle() & WS_HSCROLL) ? maxPos.cx : 0);
    ptDev.y = std::clamp<LONG>(ptDev.y, 0, (GetStyle() & WS_VSCROLL) ? maxPos.cy : 0);
    const int xOld = GetScrollPos(SB_HORZ);
    const int yOld = GetScrollPos(SB_VERT);
    SetScrollPos(SB_HORZ, ptDev.x);
    SetScrollPos(SB_VERT, ptDev.y);
    // The distance comes from the positions the bars report after being set, not from those asked
    // for, so pixels and bars agree. Going from 0 to 30 gives -30, which moves the contents up or
    // left.
    ScrollWindow(xOld - GetScrollPos(SB_HORZ), yOld - GetScrollPos(SB_VERT));
}

void CScrollView::UpdateBars()
{
    if (m_hWnd == nullptr || m_bInsideUpdate)
        return;
    // Changing the bar styles below can resize the client area and lead back here through OnSize;
    // the flag makes that inner call return at once.
    m_bInsideUpdate = true;
    // The room without bars, then less what each needed bar takes.
    CRect window;
    GetWindowRect(&window);
    CSize room(window.Width(), window.Height());
    const int cxBar = BarThickness(Qt::Vertical);
    const int cyBar = BarThickness(Qt::Horizontal);
    bool bNeedH = m_totalDev.cx > room.cx;
    bool bNeedV = m_totalDev.cy > room.cy;
    // One bar takes room from the other axis and can make the second bar necessary. With bars 16
    // thick, a 200 x 100 window and a total of 190 x 150, the height needs a vertical bar; that
    // leaves a width of 184, less than 190, so the horizontal bar is needed too and the room ends
    // as 184 x 84.
    if (bNeedH && !bNeedV)
        bNeedV = m_totalDev.cy > room.cy - cyBar;
    if (bNeedV && !bNeedH)
        bNeedH = m_totalDev.cx > room.cx - cxBar;
    if (bNeedH)
        room.cy -= cyBar;
    if (bNeedV)
        room.cx -= cxBar;

    // Read before the styles and ranges change, so the place in the document can be restored as
    // far as the new range allows.
    const CPoint old = GetDeviceScrollPosition();
    ModifyStyle((bNeedH ? 0 : WS_HSCROLL) | (bNeedV ? 0 : WS_VSCROLL),
                (bNeedH ? WS_HSCROLL : 0) | (bNeedV ? WS_VSCROLL : 0));
    const auto setBar = [this](int nBar, bool bNeed, LONG total, LONG page, LONG pos) {
        SCROLLINFO si{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 0, 0, 0, 0};
        if (bNeed)
        {
            // The range is inclusive, so it ends at total - 1. A total of 190 with a page of 184
            // gives 0 to 189 and a last position of 6.
            si.nMax = static_cast<int>(total - 1);
            si.nPage = static_cast<UINT>(std::max<LONG>(0, page));
            si.nPos = static_cast<int>(std::clamp<LONG>(pos, 0, std::max<LONG>(0, total - page)));
        }
        SetScrollInfo(nBar, &si, TRUE);
    };
    setBar(SB_HORZ, bNeedH, m_totalDev.cx, room.cx, old.x);
    setBar(SB_VERT, bNeedV, m_totalDev.cy, room.cy, old.y);
    // A smaller range may have pulled the position back; the pixels were not scrolled along with
    // it, so the whole view is repainted.
    if (GetDeviceScrollPosition() != old)
        Invalidate(TRUE);
    m_bInsideUpdate = false;
}

void CScrollView::OnSize(UINT nType, int cx, int cy)
{
    CView::OnSize(nType, cx, cy);
    UpdateBars();
}

void CScrollView::OnPrepareDC(CDC* pDC, CPrintInfo* pInfo)
{
    pDC->SetMapMode(m_nMapMode);
    CPoint ptVpOrg(0, 0);
    // At device position (0, 40) the origin becomes (0, -40), which puts the top of the document
    // 40 pixels above the client area. A printing context keeps its origin at 0.
    if (!pDC->IsPrinting())
        ptVpOrg = -GetDeviceScrollPosition();
    pDC->SetViewportOrg(ptVpOrg);
    CView::OnPrepareDC(pDC, pInfo);
}

void CScrollView::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    // A scroll bar control of the view's own scrolls something else.
    if (pScrollBar != nullptr && pScrollBar != GetScrollBarCtrl(SB_HORZ))
        return;
    OnScroll(MAKEWORD(nSBCode, 0xFF), nPos);
}

void CScrollView::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    if (pScrollBar != nullptr && pScrollBar != GetScrollBarCtrl(SB_VERT))
        return;
    OnScroll(MAKEWORD(0xFF, nSBCode), nPos);
}

// Works out a target for each axis whose code is not 0xFF and hands the difference on. Targets may
// lie outside the range, because OnScrollBy limits them; an unknown code leaves the position as it
// is and so yields FALSE.
BOOL CScrollView::OnScroll(UINT nScrollCode, UINT nPos, BOOL bDoScroll)
{
    const auto step = [this, nPos](int nBar, UINT nCode, LONG line, LONG page, LONG current) -> LONG {
        switch (nCode)
        {
        case SB_TOP:
            return 0;
        case SB_BOTTOM:
            // Larger than any size kept here, so it is always cut to the last position, yet small
            // enough for the sums that follow.
            return INT_MAX / 2;
        case SB_LINEUP:
            return current - line;
        case SB_LINEDOWN:
            return current + line;
        case SB_PAGEUP:
            return current - page;
        case SB_PAGEDOWN:
            return current + page;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: {
            // The bar's 32-bit position when the box is being dragged; a
            // message sent by code carries its own.
            SCROLLINFO si{sizeof(SCROLLINFO), SIF_TRACKPOS, 0, 0, 0, 0, 0};
            GetScrollInfo(nBar, &si, SIF_TRACKPOS);
            // The message holds only 16 bits. If the box is at 70000, nPos arrives as 4464, which
            // matches the low word, so the full 70000 is used; a sent position of 100 does not
            // match and is taken as it is.
            if (static_cast<UINT>(si.nTrackPos & 0xFFFF) == (nPos & 0xFFFF))
                return si.nTrackPos;
            return static_cast<LONG>(nPos & 0xFFFF);
        }
        default:
            return current;
        }
    };
    const CPoint pos = GetDeviceScrollPosition();
    CPoint to = pos;
    const UINT nHorz = LOBYTE(nScrollCode);
    const UINT nVert = HIBYTE(nScrollCode);
    if (nHorz != 0xFF)
        to.x = step(SB_HORZ, nHorz, m_lineDev.cx, m_pageDev.cx, pos.x);
    if (nVert != 0xFF)
        to.y = step(SB_VERT, nVert, m_lineDev.cy, m_pageDev.cy, pos.y);
    return OnScrollBy(CSize(to.x - pos.x, to.y - pos.y), bDoScroll);
}

BOOL CScrollView::OnScrollBy(CSize sizeScroll, BOOL bDoScroll)
{
    const CSize maxPos = MaxDevicePosition();
    const CPoint pos = GetDeviceScrollPosition();
    CPoint to = pos;
    if (GetStyle() & WS_HSCROLL)
        to.x = std::clamp<LONG>(pos.x + sizeScroll.cx, 0, maxPos.cx);
    if (GetStyle() & WS_VSCROLL)
        to.y = std::clamp<LONG>(pos.y + sizeScroll.cy, 0, maxPos.cy);
    // Already at the limit, or no bar on the axis asked for.
    if (to == pos)
        return FALSE;
    // With bDoScroll FALSE the call only tells whether a scroll would move the view.
    if (bDoScroll)
    {
        ScrollToDevicePosition(to);
        UpdateWindow();
    }
    return TRUE;
}

BOOL CScrollView::OnMouseWheel(UINT, short zDelta, CPoint)
{
    const bool bVert = (GetStyle() & WS_VSCROLL) != 0;
    if (!bVert && !(GetStyle() & WS_HSCROLL))
        return FALSE;
    const int lines = QApplication::wheelScrollLines();
    const LONG line = bVert ? m_lineDev.cy : m_lineDev.cx;
    const LONG page = bVert ? m_pageDev.cy : m_pageDev.cx;
    // Multiplying before dividing keeps parts of a notch: with a line of 10 and 3 wheel lines, a
    // delta of 120 gives -30, towards the top, and a delta of 40 gives -10.
    LONG by = static_cast<LONG>(-static_cast<long long>(zDelta) * line * lines / WHEEL_DELTA);
    by = std::clamp(by, -page, page);
    return OnScrollBy(bVert ? CSize(0, by) : CSize(by, 0), TRUE);
}
