/*
 * Runs the drag of a control bar from press to drop. Three screen rectangles, two docked shapes
 * and a floating one, follow the mouse together; unless Ctrl is down, the frame is asked which
 * edge would take the bar, and the answer picks the outline shown. StartDrag must come first: it
 * measures the shapes and puts a filter on the application, which turns mouse and key events into
 * calls of Move and EndDrag. EndDrag remembers where it dropped the bar, and ToggleDocking uses
 * that place to dock or float the bar without a drag.
 */
#include "framework/win/DockContext.h"

#include "framework/win/DockBar.h"
#include "framework/win/DragOutline.h"
#include "framework/win/FrameWnd.h"
#include "framework/win/MiniDockFrameWnd.h"
#include "framework/win/WndPrivate.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

namespace
{

// Thickness of the drag rectangle's outline: thin while it would dock,
// thick while it would float.
constexpr int kDockOutline = 1;
constexpr int kFloatOutline = 3;

bool IsHorz(DWORD dwStyle)
{
    return (dwStyle & CBRS_ORIENT_HORZ) != 0;
}

bool IsVert(DWORD dwStyle)
{
    return (dwStyle & CBRS_ORIENT_VERT) != 0;
}

// Moves a rectangle so that it holds the point.
void KeepPointInside(CRect& rect, CPoint pt)
{
    // Past the right edge the shift has one added, because a rectangle's right edge lies outside
    // it: for x = 250 against 100 to 200 the shift is 51, and the new right edge is 251.
    const int dx = pt.x < rect.left ? pt.x - rect.left : (pt.x > rect.right ? pt.x - rect.right + 1 : 0);
    const int dy = pt.y < rect.top ? pt.y - rect.top : (pt.y > rect.bottom ? pt.y - rect.bottom + 1 : 0);
    rect.OffsetRect(dx, dy);
}

} // namespace

// Takes the mouse and keys while a drag runs.
class CDockDragFilter : public QObject
{
public:
    explicit CDockDragFilter(CDockContext* pContext) : m_pContext(pContext) {}

    bool eventFilter(QObject*, QEvent* pEvent) override
    {
        switch (pEvent->type())
        {
        case QEvent::MouseMove: {
            auto* pMouse = static_cast<QMouseEvent*>(pEvent);
            const QPoint pt = pMouse->globalPosition().toPoint();
            m_pContext->m_bForceFrame = (pMouse->modifiers() & Qt::ControlModifier) != 0;
            m_pContext->Move(CPoint(pt.x(), pt.y()));
            return true;
        }
        case QEvent::MouseButtonRelease: {
            auto* pMouse = static_cast<QMouseEvent*>(pEvent);
            const QPoint pt = pMouse->globalPosition().toPoint();
            m_pContext->m_bForceFrame = (pMouse->modifiers() & Qt::ControlModifier) != 0;
            // The last move brings the rectangles and the dock edge to the release point, since
            // EndDrag drops at whatever they hold.
            m_pContext->Move(CPoint(pt.x(), pt.y()));
            m_pContext->EndDrag(TRUE);
            return true;
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            m_pContext->EndDrag(FALSE);
            return true;
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            auto* pKey = static_cast<QKeyEvent*>(pEvent);
            if (pKey->key() == Qt::Key_Escape && pEvent->type() == QEvent::KeyPress)
            {
                m_pContext->EndDrag(FALSE);
            }
            else if (pKey->key() == Qt::Key_Control)
            {
                m_pContext->m_bForceFrame = pEvent->type() == QEvent::KeyPress;
                // Moving to the last point shifts nothing, but makes the choice between docking
                // and floating again and redraws the outline without waiting for the mouse.
                m_pContext->Move(m_pContext->m_ptLast);
            }
            return true;
        }
        case QEvent::ApplicationDeactivate:
            m_pContext->EndDrag(FALSE);
            return false;
        default:
            return false;
        }
    }

private:
    CDockContext* m_pContext;
};

CDockContext::CDockContext(CControlBar* pBar) : m_pBar(pBar), m_ptMRUFloatPos(-1, -1)
{
    // A bar may have no frame yet at this point; StartDrag and ToggleDocking look for it again.
    m_pDockSite = pBar != nullptr ? pBar->m_pDockSite : nullptr;
}

CDockContext::~CDockContext()
{
    // The filter holds a plain pointer to this object, so it must leave the application before the
    // object goes.
    EndDrag(FALSE);
}

void CDockContext::StartDrag(CPoint pt)
{
    if (m_bDragging || m_pBar == nullptr || m_pBar->GetWidget() == nullptr || QApplication::instance() == nullptr)
        return;
    if (m_pDockSite == nullptr)
        m_pDockSite = m_pBar->m_pDockSite;
    if (m_pDockSite == nullptr)
        return;
    m_dwStyle = m_pBar->m_dwStyle;
    CRect rect;
    m_pBar->GetWindowRect(&rect);
    m_ptLast = pt;
    // The three shapes the bar may take: docked along a top or bottom edge,
    // docked along a side, floating.
    CSize sizeHorz;
    CSize sizeVert;
    CSize sizeFloat;
    if (m_dwStyle & CBRS_SIZE_DYNAMIC)
    {
        sizeHorz = m_pBar->CalcDynamicLayout(0, LM_HORZ | LM_HORZDOCK);
        sizeVert = m_pBar->CalcDynamicLayout(0, LM_VERTDOCK);
        sizeFloat = m_pBar->CalcDynamicLayout(0, LM_HORZ | LM_MRUWIDTH);
    }
    else
    {
        sizeHorz = m_pBar->CalcFixedLayout(FALSE, TRUE);
        sizeVert = m_pBar->CalcFixedLayout(FALSE, FALSE);
        sizeFloat = IsHorz(m_dwStyle) ? sizeHorz : sizeVert;
    }
    m_rectDragHorz = CRect(rect.TopLeft(), sizeHorz);
    m_rectDragVert = CRect(rect.TopLeft(), sizeVert);
    // A floating frame adds its caption and border round the bar.
    const int border = CMiniDockFrameWnd::BorderWidth();
    m_rectFrameDragHorz = CRect(rect.TopLeft(), sizeFloat);
    m_rectFrameDragHorz.InflateRect(border, border);
    m_rectFrameDragHorz.top -= CMiniDockFrameWnd::CaptionHeight();
    if (m_pBar->IsFloating())
    {
        // The floating frame is where it is.
        if (CWnd* pFrame = m_pBar->m_pDockBar->GetParent())
            pFrame->GetWindowRect(&m_rectFrameDragHorz);
    }
    // The docked shapes share the bar's corner but not its size, so the pointer may be outside one
    // of them. A bar 400 by 30 at the origin, gripped at x = 300, has a vertical shape 30 wide; it
    // moves right by 300 - 30 + 1 = 271 and spans 271 to 301.
    KeepPointInside(m_rectDragHorz, pt);
    KeepPointInside(m_rectDragVert, pt);
    KeepPointInside(m_rectFrameDragHorz, pt);

    m_bDragging = TRUE;
    m_bForceFrame = FALSE;
    auto* pFilter = new CDockDragFilter(this);
    m_pFilter = pFilter;
    qApp->installEventFilter(pFilter);
    m_dwOverDockStyle = CanDock();
    ShowFeedback();
}

// Answers the edge the bar would dock at, or 0 to float. The first test prefers the bar's starting
// orientation; the later two try the horizontal and then the side edges, and count only when both
// docked shapes get the same answer. A horizontal bar that may dock anywhere, brought to the left
// edge, gets there by the last test.
DWORD CDockContext::CanDock()
{
    if (m_pDockSite == nullptr || m_bForceFrame)
        return 0;
    const DWORD dwDockStyle = m_pBar->m_dwDockStyle;
    DWORD dwDock = 0;
    // The bar's present orientation first, then the other one when both of
    // its shapes agree on the edge.
    if (IsHorz(m_dwStyle) && IsHorz(dwDockStyle))
        dwDock = m_pDockSite->CanDock(m_rectDragHorz, dwDockStyle & ~CBRS_ORIENT_VERT);
    else if (IsVert(dwDockStyle))
        dwDock = m_pDockSite->CanDock(m_rectDragVert, dwDockStyle & ~CBRS_ORIENT_HORZ);
    if (dwDock == 0 && IsHorz(dwDockStyle))
    {
        const DWORD dwCurr = m_pDockSite->CanDock(m_rectDragVert, dwDockStyle & ~CBRS_ORIENT_VERT);
        dwDock = m_pDockSite->CanDock(m_rectDragHorz, dwDockStyle & ~CBRS_ORIENT_VERT);
        dwDock = dwDock == dwCurr ? dwDock : 0;
    }
    if (dwDock == 0 && IsVert(dwDockStyle))
    {
        const DWORD dwCurr = m_pDockSite->CanDock(m_rectDragHorz, dwDockStyle & ~CBRS_ORIENT_HORZ);
        dwDock = m_pDockSite->CanDock(m_rectDragVert, dwDockStyle & ~CBRS_ORIENT_HORZ);
        dwDock = dwDock == dwCurr ? dwDock : 0;
    }
    return dwDock;
}

void CDockContext::Move(CPoint pt)
{
    if (!m_bDragging)
        return;
    const CPoint d(pt.x - m_ptLast.x, pt.y - m_ptLast.y);
    // The three shapes shift by the same amount, so the outline can change from one to another in
    // mid-drag and stay under the pointer.
    m_rectDragHorz.OffsetRect(d);
    m_rectDragVert.OffsetRect(d);
    m_rectFrameDragHorz.OffsetRect(d);
    m_ptLast = pt;
    m_dwOverDockStyle = CanDock();
    ShowFeedback();
}

CRect CDockContext::GetDragRect() const
{
    if (m_dwOverDockStyle == 0)
        return m_rectFrameDragHorz;
    return IsVert(m_dwOverDockStyle) ? m_rectDragVert : m_rectDragHorz;
}

void CDockContext::ShowFeedback()
{
    if (m_pOverlay == nullptr)
        m_pOverlay = new CDragOutline;
    static_cast<CDragOutline*>(m_pOverlay)->Show(GetDragRect(), m_dwOverDockStyle != 0 ? kDockOutline : kFloatOutline);
}

void CDockContext::HideFeedback()
{
    delete m_pOverlay;
    m_pOverlay = nullptr;
}

void CDockContext::EndDrag(BOOL bDrop)
{
    if (!m_bDragging)
        return;
    // Cleared first, so a call coming back in from the steps below returns at once.
    m_bDragging = FALSE;
    if (m_pFilter != nullptr)
    {
        qApp->removeEventFilter(m_pFilter);
        // EndDrag often runs inside the filter's own eventFilter, so the filter is deleted later
        // from the event loop, once that call has returned.
        m_pFilter->deleteLater();
        m_pFilter = nullptr;
    }
    HideFeedback();
    // Filter and outline are gone by now, also for an abandoned drag. The bar or its frame may
    // have been destroyed while the drag ran, in which case nothing is dropped.
    if (!bDrop || !AfxIsLiveWindow(m_pBar) || !AfxIsLiveWindow(m_pDockSite))
        return;
    if (m_dwOverDockStyle != 0)
    {
        CDockBar* pDockBar = nullptr;
        m_pDockSite->CanDock(IsVert(m_dwOverDockStyle) ? m_rectDragVert : m_rectDragHorz, m_dwOverDockStyle, &pDockBar);
        if (pDockBar == nullptr)
            return;
        const CRect rect = IsVert(m_dwOverDockStyle) ? m_rectDragVert : m_rectDragHorz;
        m_uMRUDockID = static_cast<UINT>(pDockBar->GetDlgCtrlID());
        m_rectMRUDockPos = rect;
        // Kept relative to the dock bar, so ToggleDocking finds the place again after the frame
        // has moved.
        pDockBar->ScreenToClient(&m_rectMRUDockPos);
        m_pDockSite->DockControlBar(m_pBar, pDockBar, &rect);
        m_pDockSite->RecalcLayout();
        return;
    }
    m_dwMRUFloatStyle = CBRS_ALIGN_TOP | (m_pBar->m_dwDockStyle & CBRS_FLOAT_MULTI);
    m_ptMRUFloatPos = m_rectFrameDragHorz.TopLeft();
    m_pDockSite->FloatControlBar(m_pBar, m_ptMRUFloatPos, m_dwMRUFloatStyle);
}

void CDockContext::ToggleDocking()
{
    if (m_pBar == nullptr)
        return;
    if (m_pDockSite == nullptr)
        m_pDockSite = m_pBar->m_pDockSite;
    if (m_pDockSite == nullptr)
        return;
    if (m_pBar->IsFloating())
    {
        if (!(m_pBar->m_dwDockStyle & CBRS_ALIGN_ANY))
            return;
        // Back where it was docked last.
        CControlBar* pDock = m_uMRUDockID != 0 ? m_pDockSite->GetControlBar(m_uMRUDockID) : nullptr;
        // The remembered id must still name a dock bar, or the cast below would be wrong.
        if (pDock != nullptr && pDock->IsDockBar())
        {
            CRect rect = m_rectMRUDockPos;
            pDock->ClientToScreen(&rect);
            m_pDockSite->DockControlBar(m_pBar, static_cast<CDockBar*>(pDock), &rect);
        }
        else
        {
            m_pDockSite->DockControlBar(m_pBar, static_cast<CDockBar*>(nullptr), nullptr);
        }
        m_pDockSite->RecalcLayout();
        return;
    }
    CPoint ptFloat = m_ptMRUFloatPos;
    // The constructor's (-1, -1) stands for no floating place yet; the bar then floats where it is
    // docked now.
    if (ptFloat.x < 0 || ptFloat.y < 0)
    {
        CRect rect;
        m_pBar->GetWindowRect(&rect);
        ptFloat = rect.TopLeft();
    }
    m_pDockSite->FloatControlBar(m_pBar, ptFloat, m_dwMRUFloatStyle != 0 ? m_dwMRUFloatStyle : CBRS_ALIGN_TOP);
}
