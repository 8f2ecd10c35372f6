// The slide show's pen: freehand strokes over the shown page, kept as
// straight pieces in page-view coordinates so that the magnified picture can
// draw them scaled and the page view draws them where they were made.
#include "framework/core/MulDiv.h"
#include "framework/gdi/Dc.h"
#include "framework/gdi/DcSelection.h"
#include "framework/win/Cursor.h"
#include "framework/win/PaintDc.h"
#include "framework/win/SystemMetrics.h"
#include "resources/Program/SlideShowResources.h"
#include "views/presentation/SlideShowWnd.h"

// One list serves the whole program rather than one window, so strokes stay until ErasePenStrokes
// runs.
std::vector<PenStroke>& PenStrokes()
{
    static std::vector<PenStroke> strokes;
    return strokes;
}

void ErasePenStrokes()
{
    PenStrokes().clear();
}

// Each end point keeps its distance from lensOrigin, scaled by nMagnification / nZoom, and is set
// off from origin. At zoom 50 and magnification 200, a point 30 pixels right of lensOrigin lands
// 120 pixels right of origin. The pen's width is not scaled.
void DrawPenStrokes(CDC* pDC, CPoint lensOrigin, CPoint origin, int nMagnification, int nZoom)
{
    if (nZoom < 1)
        nZoom = 1;
    auto map = [&](int v, int from, int to) { return to + MulDiv(v - from, nMagnification, nZoom); };
    for (const PenStroke& s : PenStrokes())
    {
        CPen pen;
        if (!pen.CreatePenIndirect(&s.pen))
            continue;
        CPen* pOld = pDC->SelectObject(&pen);
        pDC->MoveTo(map(s.x1, lensOrigin.x, origin.x), map(s.y1, lensOrigin.y, origin.y));
        pDC->LineTo(map(s.x2, lensOrigin.x, origin.x), map(s.y2, lensOrigin.y, origin.y));
        // The old pen goes back before the CPen is destroyed, since GDI does not delete a pen that
        // is still selected.
        pDC->SelectObject(pOld);
    }
}

void CSlideShowWnd::SetPen(COLORREF cr, int nWidth)
{
    HideToolbar();
    m_logPen.lopnColor = cr;
    m_logPen.lopnWidth.x = nWidth;
    UpdateToolbarChecks();
    // ShowToolbar moved the pointer onto a button; this returns it to its place on the page.
    PointerToRemembered();
}

void CSlideShowWnd::OnPenColor(UINT nID)
{
    const COLORREF cr = PenColorOf(nID);
    if (cr != CLR_INVALID)
        SetPen(cr, m_logPen.lopnWidth.x);
}

// ID_PEN_THIN gives width 1 and each following ID one more, so these IDs must stay consecutive.
void CSlideShowWnd::OnPenWidth(UINT nID)
{
    SetPen(m_logPen.lopnColor, static_cast<int>(nID - ID_PEN_THIN) + 1);
}

void CSlideShowWnd::OnErase()
{
    HideToolbar();
    PointerToRemembered();
    // The list is emptied before the repaint, because OnPaint draws the strokes still in it.
    ErasePenStrokes();
    Invalidate(FALSE);
    UpdateWindow();
}

void CSlideShowWnd::OnLButtonDown(UINT, CPoint point)
{
    m_bStrokeDrawn = false;
    m_bLensDown = m_bMagnifier && !m_bMagnified;
    m_ptLast = point;
    // With the capture, moves and the release reach the show even outside its window.
    SetCapture();
}

void CSlideShowWnd::OnMouseMove(UINT nFlags, CPoint point)
{
    const CPoint ptWas = m_ptLast;
    if ((nFlags & MK_LBUTTON) != 0 && !(m_bMagnifier && !m_bMagnified))
    {
        // A piece of pen stroke, stored in page-view coordinates.
        PenStroke s;
        s.pen = m_logPen;
        CPoint a = ptWas, b = point;
        if (m_bMagnified)
        {
            const int F = std::max(1, m_geometry.nZoom);
            // The reverse of the scaling in DrawPenStrokes: at F 50 and magnification 200, a point
            // 120 pixels into the magnified picture is stored 30 pixels into the lens.
            auto back = [&](CPoint p) {
                return CPoint(MulDiv(p.x - m_rcMagnified.left, F, m_nMagnification) + m_rcLens.left,
                              MulDiv(p.y - m_rcMagnified.top, F, m_nMagnification) + m_rcLens.top);
            };
            a = back(a);
            b = back(b);
        }
        s.x1 = a.x;
        s.y1 = a.y;
        s.x2 = b.x;
        s.y2 = b.y;
        PenStrokes().push_back(s);
        m_bStrokeDrawn = true;
        ShowPenCursor();
        // The screen gets the piece at the pointer's own window coordinates, without a repaint.
        CClientDC dc(this);
        CPen pen;
        pen.CreatePenIndirect(&m_logPen);
        CPen* pOld = dc.SelectObject(&pen);
        dc.MoveTo(ptWas);
        dc.LineTo(point);
        dc.SelectObject(pOld);
        m_ptLast = point;
        return;
    }
    if (m_bMagnifier && !m_bMagnified && !IsToolbarShown())
    {
        // The lens follows the pointer.
        const CRect old = m_rcLens;
        m_rcLens.OffsetRect(point.x - ptWas.x, point.y - ptWas.y);
        ClampLens();
        if (m_rcLens != old)
        {
            CClientDC dc(this);
            // The old place is restored before the new outline is drawn, or it would wipe the
            // outline where the two overlap.
            RestoreArea(&dc, old);
            OutlineLens(&dc);
        }
        m_ptLast = point;
        return;
    }
    // Below the threshold m_ptLast stays as it was, so small moves add up until they count as one.
    if (std::abs(point.x - ptWas.x) > GetSystemMetrics(SM_CXDRAG) ||
        std::abs(point.y - ptWas.y) > GetSystemMetrics(SM_CYDRAG))
    {
        if (!m_bListOpen && !IsStripShown())
        {
            ShowPenCursor();
            SetTimer(kTimerPointer, kPointerDelay);
        }
        m_ptLast = point;
    }
}

void CSlideShowWnd::OnLButtonUp(UINT, CPoint point)
{
    if (GetCapture() == this)
        ReleaseCapture();
    const bool bLensDown = m_bLensDown;
    m_bLensDown = false;
    // A release magnifies only when its press was made with the lens out. In the magnified picture
    // a plain click ends the magnification, while a drawn stroke keeps it.
    if (m_bMagnifier && !m_bMagnified && bLensDown)
    {
        m_ptLast = point;
        Magnify();
    }
    else if (m_bMagnified && !m_bStrokeDrawn)
        EndMagnified();
}
