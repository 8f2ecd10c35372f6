// Scrolling through the buffers, the mouse capture, snapping of dragged
// positions and the drag image.
#include "document/OlvoDoc.h"
#include "document/OlvoPage.h"
#include "foundation/draw/PageBackground.h"
#include "foundation/draw/ToolGeometry.h"
#include "foundation/image/BitmapDC.h"
#include "framework/gdi/Dc.h"
#include "framework/gdi/PixelShift.h"
#include "framework/win/Cursor.h"
#include "framework/win/PaintDc.h"
#include "model/element/OlvoObject.h"
#include "model/render/DrawFlags.h"
#include "views/PageDrawing.h"
#include "views/base/FrameServices.h"
#include "views/diagram/DiagramView.h"

#include <algorithm>

// Scrolls the diagram by shifting pixels already drawn and redrawing what comes into view, and
// prepares the pictures shown during a drag. Both scroll handlers lead to ScrollBy, which sets the
// bar, shifts the background and composition pictures and moves child windows by the same
// distance. Strips too slow to draw at once gather in a pending rectangle for each direction until
// SB_ENDSCROLL renders them. The pictures live in a state shared between views, so their owner is
// checked before they are shifted. The drag code gathers the selected elements, then draws them
// into a mask and an image or onto a copy of the composition.
bool CDiagramView::UpdateScrollBars(bool bRedraw, const POINT* pAnchor, CScrollBar* pWhich)
{
    if (!COlvoView::UpdateScrollBars(bRedraw, pAnchor, pWhich))
        return false;
    m_bNoHorzRange = !HasScrollRange(false);
    m_bNoVertRange = !HasScrollRange(true);
    return true;
}

void CDiagramView::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    ScrollBy(false, static_cast<int>(nSBCode), static_cast<int>(nPos), pScrollBar);
}

void CDiagramView::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    ScrollBy(true, static_cast<int>(nSBCode), static_cast<int>(nPos), pScrollBar);
}

// Moving codes shift the picture at once; SB_ENDSCROLL finishes what was put off meanwhile.
void CDiagramView::ScrollBy(bool bVertical, int nCode, int nThumb, CScrollBar* pBar)
{
    if (pBar == nullptr)
        return;
    FreezeFrameForThumbTrack(pBar, nCode);
    CRect& rcPending = bVertical ? m_rcPendingV : m_rcPendingH;
    COlvoObject* pEdited = GetEditedElement();
    if (nCode == SB_ENDSCROLL)
    {
        // Goes first because it may set m_bFullRedraw, which keeps the marks below from being
        // drawn ahead of the repaint it asked for.
        RepairUnderFloatingOverview();
        if (!rcPending.IsRectEmpty())
        {
            ComposeAgainIn(rcPending);
            RenderPageBuffer(&rcPending);
            InvalidateDrawingRect(&rcPending, false);
            // Emptied before UpdateWindow, so a paint running inside that call finds nothing
            // pending.
            rcPending.SetRectEmpty();
            UpdateWindow();
        }
        else if (pEdited == nullptr && !m_bFullRedraw)
        {
            DrawSelectionMarks();
            DrawSelectionFrame();
        }
        return;
    }
    m_bFullRedraw = false;
    // The marks are drawn on the window only: they would scroll along.
    if (pEdited == nullptr && m_nSelected > 0)
        RestoreWindowFromBackBuffer();
    const CPoint ptOld = GetScrollPosition();
    if (ApplyScrollCode(nCode, nThumb, pBar))
    {
        const CPoint ptNew = GetScrollPosition();
        // Old minus new is the way the pixels move: going from y 100 to y 120 gives -20, and the
        // picture shifts up by 20.
        const CSize diff(ptOld.x - ptNew.x, ptOld.y - ptNew.y);
        ScrollBuffers(diff.cx, diff.cy);
        MoveEditWindows(diff.cx, diff.cy);
    }
    else
    {
        // Without a new position there is nothing to shift by, so the whole page is rendered. A
        // page step that finds its range changed ends here too.
        RenderPageBuffer(nullptr);
        Invalidate(FALSE);
    }
    RedrawOverview();
}

void CDiagramView::RepairUnderFloatingOverview()
{
    IMainFrameServices* pFrame = GetFrameServices();
    if (pFrame == nullptr || !pFrame->IsOverviewBarVisible() || !pFrame->IsOverviewBarFloating())
        return;
    CWnd* pOverview = pFrame->GetOverviewWnd();
    if (pOverview == nullptr || pOverview->GetSafeHwnd() == nullptr)
        return;
    CRect rcOverview;
    pOverview->GetWindowRect(&rcOverview);
    // The window rectangle comes in screen coordinates, while the drawing rectangle it is compared
    // with is in client ones.
    ScreenToClient(&rcOverview);
    CRect rcDraw;
    GetDrawingRect(&rcDraw);
    CRect rcOverlap;
    if (rcOverlap.IntersectRect(&rcOverview, &rcDraw))
    {
        InvalidateRect(&rcOverlap, FALSE);
        m_bFullRedraw = true;
    }
}

// Returns false when the bar was not given a new position. Codes past SB_THUMBTRACK, such as
// SB_TOP and SB_BOTTOM, are refused.
bool CDiagramView::ApplyScrollCode(int nCode, int nThumb, CScrollBar* pBar)
{
    if (pBar == nullptr || nCode < 0 || nCode > static_cast<int>(SB_THUMBTRACK))
        return false;
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    pBar->GetScrollInfo(&si, SIF_ALL);
    const int nStep = std::max(GetCurrentScrollLineStep(), 1);
    const int nPage = static_cast<int>(si.nPage);
    switch (nCode)
    {
    case SB_LINEUP:
        // At the top the range grows: the desk may be scrolled into view.
        if (si.nPos <= si.nMin)
            si.nMin -= nStep;
        // With step 10 and both minimum and position at 0, both become -10; without the wider
        // range the bar would hold the position at 0.
        si.nPos -= nStep;
        break;
    case SB_LINEDOWN:
        if (si.nPos >= si.nMax - nPage)
            si.nMax += nStep;
        si.nPos += nStep;
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        // Integer division cuts to a multiple of the step: with step 10, a thumb at 47 gives 40.
        si.nPos = nStep * (nThumb / nStep);
        break;
    case SB_PAGEUP:
    case SB_PAGEDOWN: {
        // Line steps may have stretched the range, so it is brought up to date first. If that
        // alters it, the step is given up for a full repaint.
        UpdateScrollBars(true, nullptr, pBar);
        SCROLLINFO now{};
        now.cbSize = sizeof now;
        pBar->GetScrollInfo(&now, SIF_ALL);
        if (now.nMin != si.nMin || now.nMax - static_cast<int>(now.nPage) != si.nMax - nPage)
        {
            Invalidate(FALSE);
            return false;
        }
        const int nHalf = nCode == SB_PAGEUP ? -nPage / 2 : nPage / 2;
        // Moves by half a page: from 100 with a page of 300 and step 20, page down reaches 250 and
        // is cut to 240. The inner max keeps the upper limit from falling below the lower one,
        // which std::clamp does not allow, when the page is longer than the range.
        si.nPos = std::clamp(nStep * ((now.nPos + nHalf) / nStep), now.nMin,
                             std::max(now.nMin, now.nMax - static_cast<int>(now.nPage)));
        break;
    }
    default:
        return false;
    }
    // The page size is left out of the mask, so the bar keeps the one it has.
    si.fMask = SIF_RANGE | SIF_POS;
    pBar->SetScrollInfo(&si, TRUE);
    if (COlvoDoc* pDoc = GetDocument())
        pDoc->SetScrollPos(GetScrollPosition());
    return true;
}

bool CDiagramView::RendersStripsAtOnce()
{
    COlvoDoc* pDoc = GetDocument();
    const FormData* pForm = GetCurrentForm();
    if (pDoc == nullptr || pForm == nullptr)
        return true;
    int nUnit = 0;
    int nType = 0;
    int nStep = 0;
    COLORREF color = 0;
    const bool bGrid = pDoc->GetGrid(&nUnit, &nType, &nStep, &color) != 0;
    // A grid or a picture is slow to draw strip by strip while the bar is
    // dragged: they come at the end of the scroll.
    return (!bGrid || nType == 3) && pForm->Background != PageBackgroundPicture;
}

// Expects the bars to stand at the new position already, with dx and dy as old minus new.
void CDiagramView::ScrollBuffers(int dx, int dy)
{
    if (dx == 0 && dy == 0)
        return;
    CRect rcDraw;
    GetDrawingRect(&rcDraw);
    ScrollWindow(dx, dy, &rcDraw, &rcDraw);
    // Only pictures of this view at the old position are worth moving; any
    // other is drawn anew by the next paint.
    CDiagramDrawState& state = CDiagramDrawState::Get();
    const CPoint scroll = GetScrollPosition();
    CBitmapDC* pBackground = state.pBackground.get();
    // Adding the shift to the new position gives the old one: 120 + (-20) = 100. A background
    // taken at another position would end up in the wrong place after the shift.
    if (pBackground != nullptr && (state.background.pView != this || state.background.scroll != scroll + CSize(dx, dy)))
        pBackground = nullptr;
    CBitmapDC* pComposition = state.pComposedFor == this ? state.pComposition.get() : nullptr;
    const QRect area(rcDraw.left, rcDraw.top, rcDraw.Width(), rcDraw.Height());
    for (CBitmapDC* pBuffer : {pBackground, pComposition})
    {
        if (pBuffer != nullptr && pBuffer->GetPixels() != nullptr)
            AfxShiftPixels(*pBuffer->GetPixels(), area, dx, dy);
    }
    // Without the new position on record, the next scroll would reject this background as out of
    // date.
    if (pBackground != nullptr)
        state.background.scroll = scroll;
    // The strips that came into view: a band across for a vertical move,
    // one down the side for a horizontal one.
    CRect strips[2];
    // In a drawing area from 0 to 600, dy = -20 uncovers 580 to 600 at the bottom and dy = 20
    // uncovers 0 to 20 at the top.
    if (dy != 0)
        strips[0] = dy > 0 ? CRect(rcDraw.left, rcDraw.top, rcDraw.right, rcDraw.top + dy)
                           : CRect(rcDraw.left, rcDraw.bottom + dy, rcDraw.right, rcDraw.bottom);
    if (dx != 0)
        strips[1] = dx > 0 ? CRect(rcDraw.left, rcDraw.top, rcDraw.left + dx, rcDraw.bottom)
                           : CRect(rcDraw.right + dx, rcDraw.top, rcDraw.right, rcDraw.bottom);
    const bool bAtOnce = RendersStripsAtOnce();
    CRect& rcPending = dy != 0 ? m_rcPendingV : m_rcPendingH;
    if (!rcPending.IsRectEmpty())
    {
        // An area still waiting to be rendered travels with the picture; what leaves the drawing
        // area is dropped and may leave the rectangle empty.
        rcPending.OffsetRect(dx, dy);
        rcPending.IntersectRect(&rcPending, &rcDraw);
    }
    // What the next paint composes moves with the page too.
    if (!m_rcRedrawClip.IsRectEmpty())
    {
        m_rcRedrawClip.OffsetRect(dx, dy);
        m_rcRedrawClip.IntersectRect(&m_rcRedrawClip, &rcDraw);
    }
    for (CRect& strip : strips)
    {
        // A jump longer than the area makes a strip that reaches outside: dy = -700 at height 600
        // starts at -100 and is cut to the whole area.
        strip.IntersectRect(&strip, &rcDraw);
        if (strip.IsRectEmpty())
            continue;
        for (CBitmapDC* pBuffer : {pBackground, pComposition})
        {
            if (pBuffer != nullptr)
            {
                // The strip is in client coordinates, so the origin is zero for the fill and is
                // put back for later drawing.
                const CPoint org = pBuffer->SetWindowOrg(0, 0);
                pBuffer->FillSolidRect(&strip, RGB(255, 255, 255));
                pBuffer->SetWindowOrg(org);
            }
        }
        if (bAtOnce)
        {
            // The background is rendered here, while the composition is merely marked and follows
            // with the next paint.
            ComposeAgainIn(strip);
            if (pBackground != nullptr)
                RenderPage(pBackground, &strip);
            continue;
        }
        CClientDC dc(this);
        dc.FillSolidRect(&strip, RGB(255, 255, 255));
        // ScrollWindow has marked the uncovered part for painting. Validating it keeps the strip
        // white until ScrollBy renders the pending rectangle at the end of the scroll.
        ValidateRect(&strip);
        rcPending.UnionRect(&rcPending, &strip);
    }
}

void CDiagramView::ComposeAgainIn(const CRect& rc)
{
    CDiagramDrawState& state = CDiagramDrawState::Get();
    // A whole composition already due covers the rectangle.
    if (!state.bRecompose || !m_rcRedrawClip.IsRectEmpty())
        m_rcRedrawClip.UnionRect(&m_rcRedrawClip, &rc);
    state.bRecompose = true;
}

void CDiagramView::MoveEditWindows(int dx, int dy)
{
    for (CWnd* pChild = GetWindow(GW_CHILD); pChild != nullptr; pChild = pChild->GetNextWindow(GW_HWNDNEXT))
    {
        const UINT nID = static_cast<UINT>(pChild->GetDlgCtrlID());
        // The bars, tabs, splitter and info label are fixed to the view; the other children lie
        // over the page and have to travel with it.
        if (nID == IDW_VIEW_HSCROLL || nID == IDW_VIEW_VSCROLL || nID == IDW_VIEW_CORNER || nID == IDW_VIEW_PAGETABS ||
            nID == IDW_VIEW_SPLITTER || pChild == &m_wndInfoLabel)
            continue;
        CRect rc;
        pChild->GetWindowRect(&rc);
        // MoveWindow takes the place of a child in its parent's client coordinates.
        ScreenToClient(&rc);
        rc.OffsetRect(dx, dy);
        pChild->MoveWindow(&rc, TRUE);
    }
}

void CDiagramView::ReleaseMouseCapture()
{
    // Windows calls OnCaptureChanged inside ReleaseCapture, so the flag must be up before the call
    // or a wanted release would cancel the drag.
    m_bReleasedCapture = true;
    ::ReleaseCapture();
    // The notice of the release came within the call; without a capture to
    // release there was none, and the next loss must not pass unseen.
    m_bReleasedCapture = false;
}

void CDiagramView::OnCaptureChanged(CWnd* pWnd)
{
    ::ClipCursor(nullptr);
    if (m_bReleasedCapture)
        m_bReleasedCapture = false;
    else
    {
        // Taken away mid-drag (another window, a dialog): the drag ends as
        // if cancelled, nothing moved.
        const PointerState& ps = Pointer();
        if (ps.bLeftPressed || ps.bDragStarted || ps.bRubberBand)
            CancelDrag();
        FinishPointInput();
    }
    COlvoView::OnCaptureChanged(pWnd);
}

// Returns the top-left corner the bounds have after the move and the snap, not an offset.
CPoint CDiagramView::SnapMovePoint(const CRect& rcBounds, int dx, int dy, int nGridUnit, int nStep)
{
    CRect rc = rcBounds;
    rc.OffsetRect(dx, dy);
    // Several elements snap as one block by its corner; one by the point
    // its grid mode names (any other mode: not at all).
    int nMode = 0;
    if (m_nSelected <= 1 && m_pCurrent != nullptr)
        nMode = m_pCurrent->GetGridMode();
    SnapRectToGrid(rc, nMode, nGridUnit, nStep);
    return rc.TopLeft();
}

std::vector<COlvoObject*> CDiagramView::GetDragImageElements()
{
    std::vector<COlvoObject*> elements;
    COlvoPage* pPage = GetCurrentPage();
    if (pPage == nullptr)
        return elements;
    int nWalk = 0;
    // The cap on the walk ends it even if the list runs in a ring.
    for (COlvoObject* p = pPage->GetFirstObject(); p != nullptr && nWalk < CPageDrawing::MaxElementWalk;
         p = p->GetNext(), ++nWalk)
    {
        // Linked lines follow their ends, contained elements their
        // container, and a frame in a cell its cell.
        if (!p->IsSelected() || !p->IsVisible() || p->HasLinkedEnds() || p->IsInSelectedContainer() ||
            (p->IsGrid(true) && p->HasParent()))
            continue;
        elements.push_back(p);
    }
    return elements;
}

void CDiagramView::DrawDragElement(CDC* pDC, COlvoObject& element, int nZoom, DWORD dwFlags, int nDepth)
{
    if (element.IsIsland())
        element.DrawWithChildren(pDC, nZoom, dwFlags, true, nullptr, nullptr);
    else
        element.DrawCombined(pDC, nZoom, dwFlags, !element.IsPictureBox(true), nullptr, nullptr, false);
    // An element at depth 8 still passes on to what it owns, and one at depth 9 is drawn without
    // going further, so owners that form a loop cannot recurse forever.
    if (nDepth > 8 || !(element.IsFactorLine() || element.IsGrid(true)))
        return;
    COlvoPage* pPage = GetCurrentPage();
    int nWalk = 0;
    for (COlvoObject* p = pPage->GetFirstObject(); p != nullptr && nWalk < CPageDrawing::MaxElementWalk;
         p = p->GetNext(), ++nWalk)
    {
        if (p != &element && p->GetOwner() == &element && p->IsVisible())
            DrawDragElement(pDC, *p, nZoom, dwFlags, nDepth + 1);
    }
}

// Without elements the result is an empty rectangle, which BuildDragImage takes as nothing to
// draw.
CRect CDiagramView::GetDragImageBounds(const std::vector<COlvoObject*>& elements)
{
    const int nZoom = GetZoom();
    CRect rcBounds;
    for (COlvoObject* p : elements)
    {
        const CRect rc = p->GetRect(nZoom, true, true, true, false);
        if (rcBounds.IsRectEmpty())
            rcBounds = rc;
        else
            rcBounds.UnionRect(&rcBounds, &rc);
    }
    return rcBounds;
}

void CDiagramView::BuildDragImage()
{
    const std::vector<COlvoObject*> elements = GetDragImageElements();
    // The old pictures go before the bounds are tested, so with nothing to drag both pointers are
    // null instead of showing the last drag.
    m_pDragImage.reset();
    m_pDragMask.reset();
    m_rcDragImage = GetDragImageBounds(elements);
    if (m_rcDragImage.IsRectEmpty())
        return;
    // Two more pixels each way: outlines reach past the rectangle.
    m_rcDragImage.right += 2;
    m_rcDragImage.bottom += 2;
    CDC* pWindowDC = GetClippedDC();
    // Mask and image share one rectangle, so their pixels match one to one.
    m_pDragMask = std::make_unique<CBitmapDC>(pWindowDC, m_rcDragImage, RGB(0, 0, 0));
    m_pDragImage = std::make_unique<CBitmapDC>(pWindowDC, m_rcDragImage, RGB(255, 255, 255));
    if (pWindowDC != nullptr)
        ReleaseDC(pWindowDC);
    const int nZoom = GetZoom();
    // The view's own mode bits are cleared, so that the drag modes added below do not mix with
    // them.
    const DWORD dwExtra = GetDrawFlags() & ~DrawFlag::ModeMask;
    for (COlvoObject* p : elements)
    {
        DrawDragElement(m_pDragMask.get(), *p, nZoom, dwExtra | DrawModeDragMask, 0);
        DrawDragElement(m_pDragImage.get(), *p, nZoom, dwExtra | DrawModeDragImage, 0);
    }
}

void CDiagramView::RenderDragPreview()
{
    CDiagramDrawState& state = CDiagramDrawState::Get();
    if (state.pComposition == nullptr)
        return;
    CRect rcDraw;
    GetDrawingRect(&rcDraw);
    // The preview bitmap is kept between calls and made anew when the drawing area changes size.
    if (m_pDragPreview == nullptr || m_pDragPreview->GetSize() != rcDraw.Size())
        m_pDragPreview =
            std::make_unique<CBitmapDC>(state.pComposition.get(), rcDraw.Width(), rcDraw.Height(), RGB(255, 255, 255));
    // Both origins are zero during the copy, so source and target count in plain pixels. The
    // composition is shared, so it gets its own origin back.
    const CPoint org = state.pComposition->SetWindowOrg(0, 0);
    m_pDragPreview->SetWindowOrg(0, 0);
    m_pDragPreview->BitBlt(0, 0, rcDraw.Width(), rcDraw.Height(), state.pComposition.get(), rcDraw.left, rcDraw.top,
                           SRCCOPY);
    state.pComposition->SetWindowOrg(org);
    const CPoint scroll = GetScrollPosition();
    m_pDragPreview->SetWindowOrg(scroll.x - rcDraw.left, scroll.y - rcDraw.top);
    DrawFormOverlay(m_pDragPreview.get());
    const int nZoom = GetZoom();
    const DWORD dwFlags = (GetDrawFlags() & ~DrawFlag::ModeMask) | DrawModeDragPreview;
    for (COlvoObject* p : GetDragImageElements())
        DrawDragElement(m_pDragPreview.get(), *p, nZoom, dwFlags, 0);
    m_pDragPreview->SetWindowOrg(0, 0);
}
