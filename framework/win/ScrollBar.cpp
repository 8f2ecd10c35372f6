#include "framework/win/ScrollBar.h"

#include "framework/win/WndPrivate.h"

#include <QPaintEvent>
#include <QRegion>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>

#include <algorithm>
#include <climits>

namespace
{

// A bar whose box, moved between its ends, repaints only what the move
// changes: the box's two ends where they were and where they are, and the
// grip at its middle. Along its length the rest of the box, like the groove,
// looks the same wherever it lies, so a box grown or shrunk by a new range
// or page (a view's range grows as it scrolls past its end) repaints the
// same bands. At an end (the arrows may look otherwise), while the box is
// held, or on any other change the whole bar repaints.
class CBoxMoveScrollBar : public QScrollBar
{
public:
    CBoxMoveScrollBar(Qt::Orientation orientation, QWidget* pParent) : QScrollBar(orientation, pParent) {}

protected:
    void paintEvent(QPaintEvent* pEvent) override
    {
        const int nPos = sliderPosition();
        m_rcPainted = AwayFromEnds(nPos) && !isSliderDown() ? Box(nPos) : QRect();
        QScrollBar::paintEvent(pEvent);
    }

    void sliderChange(SliderChange change) override
    {
        const int nNew = sliderPosition();
        const bool bBoxOnly = change == SliderValueChange || change == SliderRangeChange || change == SliderStepsChange;
        if (!bBoxOnly || m_rcPainted.isEmpty() || isSliderDown() || !AwayFromEnds(nNew))
        {
            QScrollBar::sliderChange(change);
            return;
        }
        const QRegion changed = Changed(m_rcPainted, Box(nNew));
        if (changed.isEmpty())
            QScrollBar::sliderChange(change);
        else
            update(changed);
    }

private:
    bool AwayFromEnds(int nPos) const { return nPos > minimum() && nPos < maximum(); }

    // The box at the position, as the style places it.
    QRect Box(int nPos)
    {
        QStyleOptionSlider opt;
        initStyleOption(&opt);
        opt.sliderPosition = nPos;
        opt.sliderValue = nPos;
        return style()->subControlRect(QStyle::CC_ScrollBar, &opt, QStyle::SC_ScrollBarSlider, this);
    }

    // Bands across the bar over the ends and middles of the two boxes, a
    // few pixels wider for the edges' shading, the middles as wide as the
    // bar is thick.
    QRegion Changed(const QRect& rcOld, const QRect& rcNew) const
    {
        if (rcOld.isEmpty() || rcNew.isEmpty())
            return QRegion();
        const bool bVert = orientation() == Qt::Vertical;
        const int nThick = bVert ? width() : height();
        auto band = [&](int from, int to) {
            return bVert ? QRect(0, from, width(), to - from) : QRect(from, 0, to - from, height());
        };
        auto span = [&](int a, int b, int grow) { return band(std::min(a, b) - grow, std::max(a, b) + grow + 1); };
        constexpr int kEdge = 4;
        const int oldStart = bVert ? rcOld.top() : rcOld.left();
        const int newStart = bVert ? rcNew.top() : rcNew.left();
        const int oldEnd = bVert ? rcOld.bottom() : rcOld.right();
        const int newEnd = bVert ? rcNew.bottom() : rcNew.right();
        const int oldMiddle = (oldStart + oldEnd) / 2;
        const int newMiddle = (newStart + newEnd) / 2;
        QRegion region;
        region += span(oldStart, newStart, kEdge);
        region += span(oldEnd, newEnd, kEdge);
        region += span(oldMiddle, oldMiddle, nThick);
        region += span(newMiddle, newMiddle, nThick);
        return region.intersected(rect());
    }

    QRect m_rcPainted; // the box at the last paint, if away from the ends
};

} // namespace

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
    auto* pBar = new CBoxMoveScrollBar(m_bVert ? Qt::Vertical : Qt::Horizontal, pParentWidget);
    m_state->pBar = pBar;
    m_state->bShown = true;
    // The parent hears of the actions, with this control as their source.
    AfxConnectScrollBar(pBar, nullptr, this, m_state.get(), m_bVert);
    AfxApplyScrollInfo(pBar, m_state->info);
    return pBar;
}

int CScrollBar::ApplyInfo(const SCROLLINFO& si)
{
    SCROLLINFO& info = m_state->info;
    const int nOld = info.nPos;
    if (si.fMask & SIF_RANGE)
    {
        info.nMin = si.nMin;
        info.nMax = si.nMax;
    }
    if (si.fMask & SIF_PAGE)
        info.nPage = si.nPage;
    if (si.fMask & SIF_POS)
        info.nPos = si.nPos;
    // The page is at most the whole range, as on the platform.
    const long long span = static_cast<long long>(info.nMax) - info.nMin + 1;
    if (span > 0 && static_cast<long long>(info.nPage) > span)
        info.nPage = static_cast<UINT>(span);
    const int maxPos = info.nPage > 0 ? std::max(info.nMin, info.nMax - static_cast<int>(info.nPage) + 1) : info.nMax;
    info.nPos = std::clamp(info.nPos, info.nMin, std::max(info.nMin, maxPos));
    AfxApplyScrollInfo(m_state->pBar, info);
    return nOld;
}

LRESULT CScrollBar::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    const SCROLLINFO& info = m_state->info;
    switch (message)
    {
    case SBM_SETPOS: {
        SCROLLINFO si{sizeof(SCROLLINFO), SIF_POS, 0, 0, 0, static_cast<int>(static_cast<INT_PTR>(wParam)), 0};
        return ApplyInfo(si);
    }
    case SBM_GETPOS:
        return info.nPos;
    case SBM_SETRANGE:
    case SBM_SETRANGEREDRAW: {
        // The answer is the position before when the range moved it, else 0.
        SCROLLINFO si{sizeof(SCROLLINFO),
                      SIF_RANGE,
                      static_cast<int>(static_cast<INT_PTR>(wParam)),
                      static_cast<int>(lParam),
                      0,
                      0,
                      0};
        const int nOld = ApplyInfo(si);
        return nOld != info.nPos ? nOld : 0;
    }
    case SBM_GETRANGE:
        if (wParam != 0)
            *reinterpret_cast<LPINT>(wParam) = info.nMin;
        if (lParam != 0)
            *reinterpret_cast<LPINT>(lParam) = info.nMax;
        return 0;
    case SBM_SETSCROLLINFO: {
        auto* si = reinterpret_cast<LPSCROLLINFO>(lParam);
        if (si == nullptr || (si->cbSize != sizeof(SCROLLINFO) && si->cbSize != sizeof(SCROLLINFO) - sizeof(int)))
            return 0;
        ApplyInfo(*si);
        return info.nPos;
    }
    case SBM_GETSCROLLINFO: {
        auto* si = reinterpret_cast<LPSCROLLINFO>(lParam);
        if (si == nullptr || (si->fMask & SIF_ALL) == 0)
            return FALSE;
        return CopyScrollInfo(info, si, si->fMask);
    }
    default:
        return CWnd::DefWindowProc(message, wParam, lParam);
    }
}

BOOL CScrollBar::SetScrollInfo(LPSCROLLINFO lpScrollInfo, BOOL bRedraw)
{
    if (lpScrollInfo == nullptr)
        return FALSE;
    lpScrollInfo->cbSize = sizeof(SCROLLINFO);
    SendMessage(SBM_SETSCROLLINFO, static_cast<WPARAM>(bRedraw), reinterpret_cast<LPARAM>(lpScrollInfo));
    return TRUE;
}

BOOL CScrollBar::GetScrollInfo(LPSCROLLINFO lpScrollInfo, UINT nMask) const
{
    if (lpScrollInfo == nullptr)
        return FALSE;
    lpScrollInfo->cbSize = sizeof(SCROLLINFO);
    lpScrollInfo->fMask = nMask;
    return static_cast<BOOL>(
        const_cast<CScrollBar*>(this)->SendMessage(SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(lpScrollInfo)));
}

int CScrollBar::GetScrollPos() const
{
    return static_cast<int>(const_cast<CScrollBar*>(this)->SendMessage(SBM_GETPOS, 0, 0));
}

int CScrollBar::SetScrollPos(int nPos, BOOL bRedraw)
{
    return static_cast<int>(SendMessage(SBM_SETPOS, static_cast<WPARAM>(nPos), bRedraw));
}

void CScrollBar::GetScrollRange(LPINT lpMinPos, LPINT lpMaxPos) const
{
    const_cast<CScrollBar*>(this)->SendMessage(SBM_GETRANGE, reinterpret_cast<WPARAM>(lpMinPos),
                                               reinterpret_cast<LPARAM>(lpMaxPos));
}

void CScrollBar::SetScrollRange(int nMinPos, int nMaxPos, BOOL bRedraw)
{
    SendMessage(bRedraw ? SBM_SETRANGEREDRAW : SBM_SETRANGE, static_cast<WPARAM>(nMinPos), nMaxPos);
}

void CScrollBar::ShowScrollBar(BOOL bShow)
{
    ShowWindow(bShow ? SW_SHOW : SW_HIDE);
}
