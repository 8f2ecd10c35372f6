// The frame's side of control bars: the widget its bars and view share, the
// layout round the client, the dock bars and floating frames.
#include "framework/win/DockBar.h"
#include "framework/win/DockContext.h"
#include "framework/win/FrameWnd.h"
#include "framework/win/MiniDockFrameWnd.h"
#include "framework/win/WndPrivate.h"

#include <QMainWindow>
#include <QPointer>
#include <QResizeEvent>

namespace
{

// The client area of a frame with bars: a resize lays them out again.
class CBarHost : public QWidget
{
public:
    // The host keeps a plain pointer to the frame and does not own it; Qt owns the host through
    // pParent.
    CBarHost(CFrameWnd* pFrame, QWidget* pParent) : QWidget(pParent), m_pFrame(pFrame) {}

protected:
    // The base class handles the event first, then the frame lays out its bars from the host's new
    // width and height. The live check skips the layout when a resize comes while the frame has no
    // live window.
    void resizeEvent(QResizeEvent* pEvent) override
    {
        QWidget::resizeEvent(pEvent);
        if (AfxIsLiveWindow(m_pFrame))
            m_pFrame->RecalcLayout();
    }

private:
    CFrameWnd* m_pFrame;
};

// Pairs a dock bar's control id with the edge it covers. EnableDocking and DockControlBar both
// walk the table, so its order also decides which edge is tried first when several would do.
struct DockBarEdge
{
    UINT nID;
    DWORD dwStyle;
};
// The order the dock bars are made in, which is the order they take room.
constexpr DockBarEdge kDockBarEdges[] = {
    {AFX_IDW_DOCKBAR_TOP, CBRS_TOP},
    {AFX_IDW_DOCKBAR_BOTTOM, CBRS_BOTTOM},
    {AFX_IDW_DOCKBAR_LEFT, CBRS_LEFT},
    {AFX_IDW_DOCKBAR_RIGHT, CBRS_RIGHT},
};

} // namespace

// Safe to call again: the first call puts a host in as the main window's central widget and later
// calls return that same host. When the frame's widget is not a QMainWindow no host is made,
// m_pBarHost stays null and the frame's own widget serves as the client.
QWidget* CFrameWnd::EnsureBarHost()
{
    if (m_pBarHost != nullptr)
        return m_pBarHost;
    QMainWindow* pWindow = GetMainWindow();
    if (pWindow == nullptr)
        return GetWidget();
    auto* pHost = new CBarHost(this, pWindow);
    // The old central widget has to be taken out before the new one is set, because QMainWindow
    // deletes the central widget it replaces, and the view would go with it.
    QWidget* pCentral = pWindow->takeCentralWidget();
    pWindow->setCentralWidget(pHost);
    m_pBarHost = pHost;
    AfxGetWndPrivate(this)->clientArea = pHost;
    if (pCentral != nullptr)
    {
        pCentral->setParent(pHost);
        // QWidget::setParent hides the widget it moves, so the view has to be shown again.
        pCentral->show();
    }
    return pHost;
}

// The BOOL argument is not used. m_bInRecalcLayout makes a call that arrives while RepositionBars
// is moving windows return at once, so a resize caused by the layout does not start another one
// inside it.
void CFrameWnd::RecalcLayout(BOOL)
{
    if (m_bInRecalcLayout || m_hWnd == nullptr)
        return;
    QWidget* pClient = GetClientWidget();
    // A frame without bars leaves its view to Qt's layout.
    if (pClient == nullptr || (m_pBarHost == nullptr && GetMainWindow() != nullptr))
        return;
    m_bInRecalcLayout = TRUE;
    // The rectangle is in the client's own coordinates and so starts at zero: a client 800 wide
    // and 600 high gives (0, 0, 800, 600).
    const CRect rectClient(0, 0, pClient->width(), pClient->height());
    RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST, reposExtra, &m_rectBorder, &rectClient);
    m_bInRecalcLayout = FALSE;
}

// Only sets flags, so several requests before the next RunDelayedLayout end in one layout. A
// request without bNotify does not take back an earlier one that had it.
void CFrameWnd::DelayRecalcLayout(BOOL bNotify)
{
    m_nIdleFlags |= idleLayout | (bNotify ? idleNotify : 0);
}

void CFrameWnd::RunDelayedLayout()
{
    if (!(m_nIdleFlags & idleLayout))
        return;
    const BOOL bNotify = (m_nIdleFlags & idleNotify) != 0;
    // The flags are cleared before the layout runs, so a request made during it stays pending for
    // the next pass instead of being lost.
    m_nIdleFlags &= ~(idleLayout | idleNotify);
    RecalcLayout(bNotify);
}

// The list holds plain pointers, and neither adding nor removing deletes a bar. A bar already
// listed is not added twice, which is why RemoveControlBar needs to take out one entry only.
void CFrameWnd::AddControlBar(CControlBar* pBar)
{
    if (pBar != nullptr && m_listControlBars.Find(pBar) == nullptr)
        m_listControlBars.AddTail(pBar);
}

void CFrameWnd::RemoveControlBar(CControlBar* pBar)
{
    if (POSITION pos = m_listControlBars.Find(pBar))
        m_listControlBars.RemoveAt(pos);
}

// Id 0 means no bar and finds nothing. Bars without a live window are passed over, and of two bars
// with the same id the one listed first is returned.
CControlBar* CFrameWnd::GetControlBar(UINT nID)
{
    if (nID == 0)
        return nullptr;
    POSITION pos = m_listControlBars.GetHeadPosition();
    while (pos != nullptr)
    {
        auto* pBar = static_cast<CControlBar*>(m_listControlBars.GetNext(pos));
        if (AfxIsLiveWindow(pBar) && static_cast<UINT>(pBar->GetDlgCtrlID()) == nID)
            return pBar;
    }
    return nullptr;
}

// May be called again to allow more edges: an edge whose dock bar exists is skipped. With
// CBRS_ALIGN_TOP first and CBRS_ALIGN_ANY later, the second call makes bottom, left and right
// only. A dock bar that cannot be created ends the loop, so the edges after it get none.
void CFrameWnd::EnableDocking(DWORD dwDockStyle)
{
    m_pFloatingFrameClass = RUNTIME_CLASS(CMiniDockFrameWnd);
    EnsureBarHost();
    for (const DockBarEdge& edge : kDockBarEdges)
    {
        if (!(edge.dwStyle & dwDockStyle & CBRS_ALIGN_ANY) || GetControlBar(edge.nID) != nullptr)
            continue;
        auto* pDock = new CDockBar;
        pDock->m_bAutoDelete = TRUE;
        if (!pDock->Create(this, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | edge.dwStyle, edge.nID))
            return;
    }
}

// Returns the alignment bits of the first visible, non-floating dock bar that the rectangle
// touches, in the order of m_listControlBars, or 0 when there is none. ppDockBar is written only
// on a hit, so the caller must set it beforehand if it reads it after a miss.
DWORD CFrameWnd::CanDock(CRect rect, DWORD dwDockStyle, CDockBar** ppDockBar)
{
    POSITION pos = m_listControlBars.GetHeadPosition();
    while (pos != nullptr)
    {
        auto* pBar = static_cast<CControlBar*>(m_listControlBars.GetNext(pos));
        if (!AfxIsLiveWindow(pBar) || !pBar->IsDockBar() || !pBar->IsWindowVisible())
            continue;
        auto* pDock = static_cast<CDockBar*>(pBar);
        if (pDock->m_bFloating || !(dwDockStyle & pDock->m_dwStyle & CBRS_ALIGN_ANY))
            continue;
        CRect rectBar;
        pDock->GetWindowRect(&rectBar);
        // An empty dock bar is still a line one can drop on.
        if (rectBar.Width() == 0)
            rectBar.right++;
        // IntersectRect finds nothing in an empty rectangle, hence the extra pixel: a top dock bar
        // at (0, 40, 800, 40) is tested as (0, 40, 800, 41).
        if (rectBar.Height() == 0)
            rectBar.bottom++;
        CRect rectHit;
        if (rectHit.IntersectRect(&rectBar, &rect))
        {
            if (ppDockBar != nullptr)
                *ppDockBar = pDock;
            return pDock->m_dwStyle & CBRS_ALIGN_ANY;
        }
    }
    return 0;
}

// An id that is 0, unknown or not a dock bar's becomes a null dock bar, which makes the other
// overload choose the edge itself.
void CFrameWnd::DockControlBar(CControlBar* pBar, UINT nDockBarID, LPCRECT lpRect)
{
    CControlBar* pDock = nDockBarID != 0 ? GetControlBar(nDockBarID) : nullptr;
    DockControlBar(pBar, pDock != nullptr && pDock->IsDockBar() ? static_cast<CDockBar*>(pDock) : nullptr, lpRect);
}

void CFrameWnd::DockControlBar(CControlBar* pBar, CDockBar* pDockBar, LPCRECT lpRect)
{
    if (pBar == nullptr)
        return;
    if (pDockBar == nullptr)
    {
        // The bar's own edge first, then any it may dock at; a dock bar the
        // rectangle touches before one it does not.
        const DWORD dwWant[2] = {pBar->m_dwStyle & CBRS_ALIGN_ANY, pBar->m_dwDockStyle & CBRS_ALIGN_ANY};
        // Pass 0 asks for a dock bar that lpRect touches, pass 1 takes any with a fitting edge;
        // without a rectangle only pass 1 runs. A bar styled for the bottom that may dock anywhere
        // gets the bottom dock bar, and if that does not exist, the first found of top, left and
        // right.
        for (int pass = lpRect != nullptr ? 0 : 1; pass < 2 && pDockBar == nullptr; ++pass)
        {
            for (DWORD dwAlign : dwWant)
            {
                for (const DockBarEdge& edge : kDockBarEdges)
                {
                    if (!(dwAlign & edge.dwStyle & CBRS_ALIGN_ANY))
                        continue;
                    CControlBar* pDock = GetControlBar(edge.nID);
                    if (pDock == nullptr || !pDock->IsDockBar())
                        continue;
                    if (pass == 0)
                    {
                        CRect rectDock;
                        pDock->GetWindowRect(&rectDock);
                        CRect rectHit;
                        if (!rectHit.IntersectRect(&rectDock, lpRect))
                            continue;
                    }
                    pDockBar = static_cast<CDockBar*>(pDock);
                    break;
                }
                if (pDockBar != nullptr)
                    break;
            }
        }
    }
    // With no dock bar for any wanted edge the call does nothing, and the bar stays where it was.
    if (pDockBar == nullptr)
        return;
    pBar->m_pDockSite = this;
    pDockBar->DockControlBar(pBar, lpRect);
}

// Makes the frame through its runtime class, so m_pFloatingFrameClass can name a class derived
// from CMiniDockFrameWnd. An object of any other kind is deleted and null returned, because the
// cast below relies on the type.
CMiniDockFrameWnd* CFrameWnd::CreateFloatingFrame(DWORD dwStyle)
{
    const CRuntimeClass* pClass =
        m_pFloatingFrameClass != nullptr ? m_pFloatingFrameClass : RUNTIME_CLASS(CMiniDockFrameWnd);
    CObject* pObject = pClass->CreateObject();
    if (pObject == nullptr || !pObject->IsKindOf(RUNTIME_CLASS(CMiniDockFrameWnd)))
    {
        delete pObject;
        return nullptr;
    }
    auto* pFrame = static_cast<CMiniDockFrameWnd*>(pObject);
    if (!pFrame->Create(this, dwStyle))
        return nullptr;
    return pFrame;
}

void CFrameWnd::FloatControlBar(CControlBar* pBar, CPoint point, DWORD dwStyle)
{
    if (pBar == nullptr)
        return;
    if (pBar->m_pDockBar != nullptr && AfxIsLiveWindow(pBar->m_pDockBar))
    {
        CDockBar* pDockBar = pBar->m_pDockBar;
        // The existing frame is reused only if it holds this bar alone and its dock bar shares an
        // alignment bit with dwStyle; otherwise a new floating frame is made.
        if (pDockBar->m_bFloating && pDockBar->GetDockedCount() == 1 &&
            (dwStyle & pDockBar->m_dwStyle & CBRS_ALIGN_ANY) != 0)
        {
            // Already alone in its floating frame: the frame moves.
            if (CWnd* pFrame = pDockBar->GetParent())
            {
                pFrame->SetWindowPos(nullptr, point.x, point.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
                if (pFrame->IsKindOf(RUNTIME_CLASS(CFrameWnd)))
                    static_cast<CFrameWnd*>(pFrame)->RecalcLayout(TRUE);
            }
            return;
        }
    }
    if (pBar->m_dwStyle & CBRS_SIZE_DYNAMIC)
    {
        dwStyle |= CBRS_SIZE_DYNAMIC;
        // A dynamic bar floats as rows.
        if (dwStyle & CBRS_ORIENT_VERT)
            dwStyle = (dwStyle & ~CBRS_ALIGN_ANY) | CBRS_ALIGN_TOP;
    }
    CMiniDockFrameWnd* pDockFrame = CreateFloatingFrame(dwStyle);
    if (pDockFrame == nullptr)
        return;
    // The frame is placed, given its bar and laid out before it is shown, so it does not appear
    // empty or at another position first.
    pDockFrame->SetWindowPos(nullptr, point.x, point.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    pBar->m_pDockSite = this;
    pDockFrame->m_wndDockBar.DockControlBar(pBar);
    pDockFrame->RecalcLayout(TRUE);
    if (pBar->GetStyle() & WS_VISIBLE)
        pDockFrame->ShowWindow(SW_SHOWNA);
    DelayRecalcLayout();
}

void CFrameWnd::ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL bDelay)
{
    if (pBar == nullptr)
        return;
    CFrameWnd* pParentFrame = pBar->GetDockingFrame();
    if (bDelay)
    {
        pBar->DelayShow(bShow);
        if (pParentFrame != nullptr)
            pParentFrame->DelayRecalcLayout();
    }
    else
    {
        pBar->ShowWindow(bShow ? SW_SHOWNA : SW_HIDE);
        // Clearing both flags drops a delayed show or hide still pending, which would otherwise
        // undo this immediate one later.
        pBar->m_nStateFlags &= ~(CControlBar::delayHide | CControlBar::delayShow);
        if (pParentFrame != nullptr)
            pParentFrame->RecalcLayout();
    }
    if (pBar->IsFloating() && pBar->m_pDockBar != nullptr)
    {
        // The floating frame shows while it holds a visible bar.
        CWnd* pFloat = pBar->m_pDockBar->GetParent();
        const bool bAny = pBar->m_pDockBar->GetDockedVisibleCount() != 0;
        if (pFloat != nullptr)
            pFloat->ShowWindow(bAny ? SW_SHOWNA : SW_HIDE);
    }
    // The bar's docking frame may be a floating one, so this frame lays itself out too.
    if (!bDelay)
        RecalcLayout();
}
