// Moves with the capture held: rubber bands, moves, resizes, table borders,
// cell ranges, frame cells, page tabs and scrolling by itself.
#include "document/OlvoDoc.h"
#include "document/OlvoPage.h"
#include "foundation/image/BitmapDC.h"
#include "framework/core/MulDiv.h"
#include "framework/gdi/DcSelection.h"
#include "framework/gdi/GdiObject.h"
#include "framework/win/Cursor.h"
#include "framework/win/Keys.h"
#include "framework/win/MessageBox.h"
#include "framework/win/PaintDc.h"
#include "framework/win/SystemMetrics.h"
#include "framework/win/WinApp.h"
#include "model/element/OlvoObject.h"
#include "model/render/DrawFlags.h"
#include "model/settings/ProgramSettings.h"
#include "resources/Program/DrawingToolTable.h"
#include "resources/Program/ProgramResources.h"
#include "views/base/FrameServices.h"
#include "views/diagram/DiagramView.h"

#include <algorithm>
#include <cstdlib>
#include <unordered_set>

namespace
{
constexpr int kCursorArrow = 32512;
constexpr int kCursorNo = 32648;
constexpr int kCursorCopy = 292;
constexpr int kCursorMove = 296;
constexpr int kCursorPart = 239;
constexpr UINT kHatchBitmap = 487;
// The time the pointer must rest on a page tab before a drag switches to that page.
constexpr UINT kPageTabHoverMs = 1000;
// The middle one of the nine cells, numbered 0 to 8. It can be neither dragged nor used as a drop
// target.
constexpr int kFrameCellCentre = 4;
constexpr COLORREF kFrameBlue = RGB(0, 0, 255);
constexpr COLORREF kHandleNavy = RGB(0, 0, 128);
constexpr COLORREF kGuideGrey = RGB(192, 192, 192);

bool IsAltDown()
{
    return GetKeyState(VK_MENU) < 0;
}

// Box handles run clockwise from the top left: 0, 2, 4 and 6 are the corners, and 1, 3, 5 and 7
// are the top, right, bottom and left sides. The four tests below follow this numbering.
bool IsCornerHandle(int nHandle)
{
    return nHandle == 0 || nHandle == 2 || nHandle == 4 || nHandle == 6;
}

// Which sides of a box a handle moves.
bool MovesLeft(int h)
{
    return h == 0 || h == 6 || h == 7;
}
bool MovesRight(int h)
{
    return h == 2 || h == 3 || h == 4;
}
bool MovesTop(int h)
{
    return h == 0 || h == 1 || h == 2;
}
bool MovesBottom(int h)
{
    return h == 4 || h == 5 || h == 6;
}
} // namespace

// ---------------------------------------------------------------------------
// small helpers

bool CDiagramView::PastDragDistance(CPoint point) const
{
    // One axis reaching the system's drag distance is enough. Both points are in client
    // coordinates.
    const PointerState& ps = Pointer();
    return std::abs(point.x - ps.ptAnchor.x) >= GetSystemMetrics(SM_CXDRAG) ||
           std::abs(point.y - ps.ptAnchor.y) >= GetSystemMetrics(SM_CYDRAG);
}

// Gives the point in units of 100 percent zoom. At zoom 200 a page x of 301 becomes 150, as the
// division drops the fraction.
CPoint CDiagramView::ClientToDocument(CPoint point)
{
    const int nZoom = GetZoom();
    const CPoint page = ClientToPage(point);
    return CPoint(page.x * 100 / nZoom, page.y * 100 / nZoom);
}

// The low four bits of the draw flags hold the mode and the rest are options. The old mode is
// cleared first, since OR alone would mix the two.
DWORD CDiagramView::DragDrawFlags(int nMode)
{
    return (GetDrawFlags() & ~static_cast<DWORD>(0xF)) | static_cast<DWORD>(nMode);
}

// Runs the given member test, with false as its argument, on the visible selected elements and
// stops at the first hit. Without a document the answer is false.
bool CDiagramView::IsAnySelected(bool (COlvoObject::*pTest)(bool) const)
{
    COlvoDoc* pDoc = GetDocument();
    for (COlvoObject* p = pDoc != nullptr ? pDoc->GetFirstObject() : nullptr; p != nullptr; p = p->GetNext())
    {
        if (p->IsSelected() && p->IsVisible() && (p->*pTest)(false))
            return true;
    }
    return false;
}

void CDiagramView::SetDragCursor(int nCursor)
{
    if (GetViewCursor() != nCursor)
        SetViewCursor(nCursor);
}

void CDiagramView::RepaintDrawingArea()
{
    // The composition again, with the selection and the overlay over it.
    if (IsWorkBufferShown())
        RestoreWindowFromBackBuffer();
    CRect rc;
    GetDrawingRect(&rc);
    RepairFromBackBuffer(rc);
}

// Marks the element's area plus a margin of one handle size, so that handles drawn over its edge
// are repainted too. The rectangle is moved from page to client coordinates before it is passed
// on.
void CDiagramView::InvalidateElement(COlvoObject* pElement)
{
    if (pElement == nullptr)
        return;
    CRect rc = pElement->GetUpdateRect(GetZoom());
    rc.InflateRect(CDiagramDrawState::Get().nHandleSize, CDiagramDrawState::Get().nHandleSize);
    rc.OffsetRect(-GetScrollPosition());
    CDiagramDrawState::Get().bRecompose = true;
    InvalidateDrawingRect(&rc, false);
}

// ---------------------------------------------------------------------------
// the move handler

void CDiagramView::CaptureMove(UINT nFlags, CPoint point)
{
    // Takes each mouse move of a drag and hands it to one handler. The special places come first,
    // in this order: a cell range in a table, the parts palette, the page tabs. Only then do the
    // current tool and the drag state decide.
    PointerState& ps = Pointer();
    COlvoDoc* pDoc = GetDocument();
    if (pDoc == nullptr || pDoc->GetCurrentPage() == nullptr)
        return;
    const bool bCtrl = (nFlags & MK_CONTROL) != 0;

    // Only tested before a drag has started, so pressing Ctrl in the middle of moving a table does
    // not turn the move into a cell range.
    if (!ps.bDragStarted && m_nSelected == 1 && m_pCurrent != nullptr && m_pCurrent->IsTable() && bCtrl)
    {
        CellRangeMove(nFlags, point);
        return;
    }

    // Stopped at every move and started again by PageTabMove, so the hover time counts from the
    // last move over a tab.
    KillTimer(kPageTabHoverTimer);
    IMainFrameServices* pFrame = GetFrameServices();
    if (ps.bPaletteDropAllowed && pFrame != nullptr && pFrame->IsPartsPaletteShown())
    {
        CPoint screen = point;
        ClientToScreen(&screen);
        if (pFrame->IsOverPartsPalette(screen))
        {
            // Takes the last drag frame off the drawing area, since no new one is drawn while the
            // pointer is over the palette. The cursor follows the same test that FinishSelectDrag
            // uses for the drop.
            RepaintDrawingArea();
            SetDragCursor(m_nSelected == 1 || AreSelectionSiblings() ? kCursorPart : kCursorNo);
            return;
        }
    }

    CRect rcDraw;
    GetDrawingRect(&rcDraw);
    // Rubber bands and handle drags go on outside the drawing area; a move of whole elements looks
    // for a page tab there.
    if (!rcDraw.PtInRect(point) && !ps.bRubberBand && ps.nHandle < 0)
    {
        PageTabMove(nFlags, point);
        return;
    }

    // Scrolling comes before the handlers because it shifts the anchor and the scroll position
    // they calculate with.
    const int nRepeat = AutoScrollMove(point);
    if (m_nCurrentTool == ID_TOOL_ZOOM_IN || m_nCurrentTool == ID_TOOL_ZOOM_OUT)
        ZoomBandMove(nFlags, point);
    else if (m_nCurrentTool != ID_TOOL_SELECT)
        CreationMove(nFlags, point); // box tools make their element at the first move
    else if (ps.bRubberBand)
        BandMove(point);
    else if (!FrameCellMove(point))
    {
        if (!ps.bDragStarted)
        {
            if (!PastDragDistance(point))
                return;
            StartDrag(nFlags);
        }
        if (ps.nBorderCol != -1 || ps.nBorderRow != -1)
            TableBorderMove(nFlags, point);
        else
            PlaceMove(nFlags, point);
    }
    // The handlers above may have ended the drag, so the move is only repeated while the capture
    // is still held.
    if (nRepeat > 0 && GetCapture() == this)
        PostMouseMoveAfterDelay(nRepeat);
}

// A Ctrl-drag over a table selects the cells the band meets.
void CDiagramView::CellRangeMove(UINT, CPoint point)
{
    PointerState& ps = Pointer();
    if (!ps.bCellRangeStarted)
    {
        if (!PastDragDistance(point))
            return;
        // Set once per range, so the kept cell is looked up only at the first step past the drag
        // distance and not again as the band changes the selection.
        ps.bCellRangeStarted = true;
        // A range that begins with one selected cell leaves it selected.
        m_nRangeKeptCell = -1;
        if (m_pCurrent->GetSelectedCellCount() == 1)
        {
            for (int i = 0; i < m_pCurrent->GetTableEntryCount(); ++i)
            {
                if (m_pCurrent->IsCellSelected(i))
                    m_nRangeKeptCell = i;
            }
        }
    }
    const int nZoom = GetZoom();
    // Both corners are turned into page coordinates, the system in which the cell rectangles are
    // given.
    CRect band(ClientToPage(ps.ptAnchor), ClientToPage(point));
    band.NormalizeRect();
    CClientDC dc(this);
    CRect rcDraw;
    GetDrawingRect(&rcDraw);
    // The clip is set while the DC still works in client coordinates. After the origin is moved,
    // the cells can be drawn at their page coordinates.
    dc.IntersectClipRect(&rcDraw);
    dc.SetWindowOrg(GetScrollPosition());
    for (int i = 0; i < m_pCurrent->GetTableEntryCount(); ++i)
    {
        COlvoObject* pCell = m_pCurrent->GetCellAt(i);
        if (pCell == nullptr || pCell->GetAutoExpandRaw() == 5)
            continue;
        CRect rcCell = pCell->GetRect(nZoom, true, false, false, true);
        CRect meet;
        const bool bInside = meet.IntersectRect(&rcCell, &band) != FALSE;
        // The kept cell stays selected while the band is elsewhere; a cell the band has left is
        // deselected below.
        if (!bInside && i == m_nRangeKeptCell)
            continue;
        // Only cells whose state changes are selected and drawn again, so a small move of the band
        // causes little drawing.
        if (m_pCurrent->IsCellSelected(i) != bInside)
        {
            m_pCurrent->SelectCell(i, bInside);
            pCell->DrawCombined(&dc, nZoom, DragDrawFlags(DrawModeSelection), true, nullptr, nullptr, true);
        }
    }
}

// Scrolls one line towards a pointer near or past the drawing area's edge;
// answers the repeat's delay units, 0 when nothing scrolled.
int CDiagramView::AutoScrollMove(CPoint point)
{
    PointerState& ps = Pointer();
    // GetAsyncKeyState is negative while the button is down, so nothing scrolls once it has been
    // let go.
    if (!GetProgramSettings().SystemConfig.AutoScroll || GetAsyncKeyState(VK_LBUTTON) >= 0)
        return 0;
    CRect inner;
    GetDrawingRect(&inner);
    inner.DeflateRect(4, 4);
    const int nStep = GetScrollLineStep(GetZoom(), false);
    const CPoint scroll = GetScrollPosition();
    int sx = 0;
    int sy = 0;
    int nDistance = 0;
    // Both axes go through the same steps, horizontal first, and each gets its own step in sx or
    // sy.
    for (const bool bVert : {false, true})
    {
        SCROLLINFO si{};
        si.cbSize = sizeof(si);
        si.fMask = SIF_ALL;
        GetScrollBarInfo(bVert, &si);
        if (si.nMin == 0)
            continue;
        const int p = bVert ? point.y : point.x;
        const int lo = bVert ? inner.top : inner.left;
        const int hi = bVert ? inner.bottom : inner.right;
        const int pos = bVert ? scroll.y : scroll.x;
        int s = 0;
        if (p < lo && pos > si.nMin)
        {
            // The step stops at the end of the range: with a line step of 20 and only 8 left
            // before nMin, the view scrolls by 8.
            s = -std::min(nStep, pos - si.nMin);
            nDistance = std::max(nDistance, lo - p);
        }
        else if (p > hi && pos < si.nMax - static_cast<int>(si.nPage))
        {
            s = std::min(nStep, si.nMax - static_cast<int>(si.nPage) - pos);
            nDistance = std::max(nDistance, p - hi);
        }
        (bVert ? sy : sx) = s;
    }
    if (sx == 0 && sy == 0)
        return 0;
    // The band is hidden while the window still shows the position it was drawn at.
    if (ps.bRubberBand)
        HideBand();
    if (sx != 0)
        SetScrollPosition(false, scroll.x + sx, true);
    if (sy != 0)
        SetScrollPosition(true, scroll.y + sy, true);
    GetDocument()->SetScrollPos(GetScrollPosition());
    // The anchor is in client coordinates and has to move with the page. After scrolling right by
    // 20, an anchor at x = 100 becomes 80 and still marks the same spot on the page.
    if (ps.pNew == nullptr)
        ps.ptAnchor.Offset(-sx, -sy);
    ScrollBuffers(sx, sy);
    if (ps.pPlaced == nullptr && !ps.bDragStarted)
        DrawSelectionMarks();
    // The preview shows the page the drag began on, so it is drawn anew only while that page is
    // the current one.
    if (!ps.bRubberBand && ps.bDragStarted && GetDocument()->GetCurrentPageIndex() == ps.nDragPage &&
        m_pDragPreview != nullptr)
        RenderDragPreview();
    ps.bAutoScrolled = true;
    // The further out the pointer is, the sooner the repeat: 15 pixels past the inner edge gives
    // 35 units, and 40 or more gives the minimum of 10. PostMouseMoveAfterDelay turns the units
    // into milliseconds.
    return std::max(10, 50 - nDistance);
}

void CDiagramView::BandMove(CPoint point)
{
    PointerState& ps = Pointer();
    COlvoDoc* pDoc = GetDocument();
    // Hidden before rcBand is overwritten, while the old rectangle is still known.
    HideBand();
    ps.rcBand = CRect(ps.ptAnchor, point);
    ps.rcBand.NormalizeRect();
    CRect band = ps.rcBand;
    // rcBand stays in client coordinates for drawing; this copy is moved to page coordinates for
    // the test against the elements.
    band.OffsetRect(GetScrollPosition());
    const int nZoom = GetZoom();
    bool bChanged = false;
    for (COlvoObject* p = pDoc->GetFirstObject(); p != nullptr; p = p->GetNext())
    {
        // Hidden elements, protected ones (unless protection is ignored) and those with a
        // predecessor in a combination are passed over, so the band neither selects nor deselects
        // them.
        if (!p->IsVisible() || (p->IsProtected() && !m_bIgnoreProtect) || p->GetCombinePrev() != nullptr)
            continue;
        // The selection follows the band both ways: elements it no longer holds are deselected,
        // and the count is adjusted with each change.
        const bool bInside = p->IsInsideRect(nZoom, band);
        if (bInside && !p->IsSelected())
        {
            p->SetSelect(true);
            ++m_nSelected;
            m_pCurrent = p;
            bChanged = true;
        }
        else if (!bInside && p->IsSelected())
        {
            p->SetSelect(false);
            --m_nSelected;
            if (m_pCurrent == p)
                m_pCurrent = nullptr;
            bChanged = true;
        }
    }
    if (bChanged)
    {
        // The current element may just have left the band while others remain. The last selected
        // one in the document's order then takes its place, so a selection always has a current
        // element here.
        if (m_nSelected > 0 && m_pCurrent == nullptr)
        {
            for (COlvoObject* p = pDoc->GetLastObject(); p != nullptr && m_pCurrent == nullptr; p = p->GetPrev())
            {
                if (p->IsSelected())
                    m_pCurrent = p;
            }
        }
        UpdateActiveItemRect();
        RepaintDrawingArea();
        IMainFrameServices* pFrame = GetFrameServices();
        if (pFrame != nullptr)
        {
            if (m_nSelected == 1 && m_pCurrent != nullptr)
                pFrame->SetMessageText(m_pCurrent->GetIdLabel());
            else
                pFrame->ShowIdleMessage();
        }
    }
    ShowBand(ps.rcBand);
    CRect rcClient = ps.rcBand;
    rcClient.InflateRect(1, 1);
    RepairFromBackBuffer(rcClient);
}

// The drag of a nine-cell frame's focused outer cell; false when this is
// no such drag.
bool CDiagramView::FrameCellMove(CPoint point)
{
    // True means that the move has been dealt with, even if nothing was drawn; CaptureMove then
    // starts no ordinary drag. False lets it go on.
    PointerState& ps = Pointer();
    if (ps.nHandle >= 0 || m_nSelected != 1 || m_pCurrent == nullptr || !m_pCurrent->IsGrid())
        return false;
    const int nFocused = m_pCurrent->GetFirstSelectedGridCell();
    if (nFocused < 0 || nFocused == kFrameCellCentre)
        return false;
    const int nZoom = GetZoom();
    CDiagramDrawState& state = CDiagramDrawState::Get();
    if (!ps.bDragStarted)
    {
        if (!PastDragDistance(point))
            return true;
        ps.bDragStarted = true;
        ps.nHoveredFrameCell = -1;
        if (state.pComposition != nullptr)
        {
            // The DC state is saved because the window origin is moved to draw in page
            // coordinates; other users of the composition expect the old origin.
            const int nSaved = state.pComposition->SaveDC();
            state.pComposition->SetWindowOrg(GetScrollPosition());
            m_pCurrent->DrawCombined(state.pComposition.get(), nZoom, DragDrawFlags(DrawModeSelection), true, nullptr,
                                     nullptr, false);
            state.pComposition->RestoreDC(nSaved);
        }
    }
    const CRect rcFrame = m_pCurrent->GetRect(nZoom, true, false, false, true);
    const CPoint page = ClientToPage(point);
    // The hit test wants a position relative to the frame's top left corner, so the frame's origin
    // is subtracted.
    const int nCell = m_pCurrent->HitTestGridCell(page.x - rcFrame.left, page.y - rcFrame.top, nZoom);
    // Nothing is drawn again while the pointer stays within one cell.
    if (nCell == ps.nHoveredFrameCell)
        return true;
    ps.nHoveredFrameCell = nCell;
    ClearOverlay(OverlayItem::FrameCell);
    // Outside the frame, over the centre or over the dragged cell itself there is nothing to
    // exchange, so no hatch is shown.
    if (nCell < 0 || nCell == kFrameCellCentre || nCell == nFocused)
        SetDragCursor(kCursorNo);
    else
    {
        COlvoObject* pCell = m_pCurrent->GetGridCell(nCell);
        CRect rcCell = pCell != nullptr ? pCell->GetRect(nZoom, true, false, false, false) : CRect();
        rcCell.DeflateRect(4, 4);
        CRect rcHatch;
        rcHatch.IntersectRect(&rcCell, &rcFrame);
        // The rectangle is captured by value because the overlay keeps this function and may run
        // it after the local variable is gone.
        SetOverlay(OverlayItem::FrameCell, rcHatch, [rcHatch](CDC* pDC) {
            CBitmap bitmap;
            CBrush brush;
            if (!bitmap.Attach(ProgramResources().LoadBitmap(MAKEINTRESOURCE(kHatchBitmap))) ||
                !brush.CreatePatternBrush(&bitmap))
                return;
            CBrush* pOld = pDC->SelectObject(&brush);
            // PATINVERT combines the hatch with the picture by XOR, so the cell's contents still
            // show through.
            pDC->PatBlt(rcHatch.left, rcHatch.top, rcHatch.Width(), rcHatch.Height(), PATINVERT);
            pDC->SelectObject(pOld);
        });
        SetDragCursor(kCursorMove);
    }
    CRect rcClient = rcFrame;
    rcClient.OffsetRect(-GetScrollPosition());
    RepairFromBackBuffer(rcClient);
    return true;
}

// Runs once per drag, when the pointer passes the drag distance. It fixes the starting bounds,
// copies the composition for the preview, works out which drops are possible and shows the
// matching hint.
void CDiagramView::StartDrag(UINT)
{
    PointerState& ps = Pointer();
    COlvoDoc* pDoc = GetDocument();
    ps.bDragStarted = true;
    const bool bBorder = ps.nBorderCol != -1 || ps.nBorderRow != -1;
    if (m_pCurrent != nullptr)
    {
        // Measured at zoom 100, since the bounds are used in document units.
        CRect rc = m_pCurrent->GetRect(100, true, false, true, true);
        COlvoPage* pPage = pDoc->GetPage(ps.nDragPage >= 0 ? ps.nDragPage : pDoc->GetCurrentPageIndex());
        for (COlvoObject* p = pPage != nullptr ? pPage->GetFirstObject() : nullptr; p != nullptr; p = p->GetNext())
        {
            // Elements with linked ends do not add to the bounds here; the current element is
            // included in any case.
            if (p->IsSelected() && !p->HasLinkedEnds())
            {
                const CRect r = p->GetRect(100, true, false, true, true);
                rc.UnionRect(&rc, &r);
            }
        }
        // Two rectangles are kept: ConstrainHandleDrag uses the bounds of the selection, while
        // DropMoveOffset snaps the wider one that also takes in owned elements.
        ps.rcSelBounds = rc;
        GetOwnedBounds(rc);
        ps.rcOwnedBounds = rc;
    }
    CDiagramDrawState& state = CDiagramDrawState::Get();
    if (pDoc->GetCurrentPageIndex() == ps.nDragPage && !bBorder && state.pComposition != nullptr)
    {
        CRect rcDraw;
        GetDrawingRect(&rcDraw);
        // A copy of the composition as it was before the drag. EndDragFeedback copies it back, so
        // the drag's drawing does not stay in the picture.
        m_pDragPreview = std::make_unique<CBitmapDC>();
        m_pDragPreview->CreateFromDC(state.pComposition.get(), rcDraw.Width(), rcDraw.Height(),
                                     state.pComposition.get(), 0, 0, rcDraw.Width(), rcDraw.Height());
        RenderDragPreview();
    }
    ps.bDragHasMovable = false;
    if (ps.nHandle < 0 && !bBorder)
    {
        BuildDragImage();
        // Both drops start out allowed, and one unsuitable element in the selection is enough to
        // rule one out.
        ps.bCardDropAllowed = true;
        ps.bPaletteDropAllowed = true;
        for (COlvoObject* p = pDoc->GetFirstObject(); p != nullptr; p = p->GetNext())
        {
            // An element inside a selected container is skipped, as the container stands for it.
            if (!p->IsSelected() || !p->IsVisible() || p->IsInSelectedContainer())
                continue;
            // FinishSelectDrag only moves anything when at least one element without linked ends
            // was found here.
            if (!p->HasLinkedEnds())
                ps.bDragHasMovable = true;
            if (p->IsTheme() || p->IsNote() || p->HasParent())
                ps.bCardDropAllowed = false;
            if (p->GetChild() != nullptr)
                ps.bPaletteDropAllowed = false;
        }
    }
    UINT nHint = 0;
    if (bBorder)
    {
        // The table's undo step is recorded before the border moves. CancelDrag takes it back if
        // the drag is given up.
        pDoc->RecordUndo(40389);
        nHint = 40539;
    }
    else if (ps.nHandle < 0)
        nHint = 40545;
    else if (m_nSelected == 1 && m_pCurrent != nullptr && m_pCurrent->IsRelationSymbol())
        nHint = ps.nHandle == 1 || ps.nHandle == 5 ? 40548 : (ps.nHandle == 3 || ps.nHandle == 7 ? 40546 : 40549);
    else if (m_nSelected == 1 && m_pCurrent != nullptr && m_pCurrent->IsLineShape())
        nHint = 40547;
    else if (m_nSelected == 1 && m_pCurrent != nullptr && m_pCurrent->IsArcShape() && ps.nHandle >= 8)
        nHint = 40550;
    else if (ps.nHandle % 2 == 0)
        nHint = 40540;
    if (nHint != 0)
        PushHint(nHint);
    if (m_nCurrentTool == ID_TOOL_SELECT && ps.nHandle >= 0)
        SetDragCursor(kCursorArrow);
}

void CDiagramView::TableBorderMove(UINT nFlags, CPoint point)
{
    PointerState& ps = Pointer();
    CDiagramDrawState& state = CDiagramDrawState::Get();
    COlvoObject* pTable = m_pCurrent;
    if (pTable == nullptr || state.pComposition == nullptr || state.pWork == nullptr)
        return;
    const int nZoom = GetZoom();
    CRect rcDraw;
    GetDrawingRect(&rcDraw);
    // Each step starts from the clean composition, which removes the table drawn by the step
    // before.
    state.pWork->BitBlt(0, 0, rcDraw.Width(), rcDraw.Height(), state.pComposition.get(), 0, 0, SRCCOPY);
    const CRect rcTable = pTable->GetRect(100, true, false, false, true);
    const CPoint doc = ClientToDocument(point);
    m_ptBorderPos = CPoint(doc.x - rcTable.left, doc.y - rcTable.top);
    const bool bColumn = ps.nBorderCol != -1;
    // The sizes are only tried out below and put back at the end of the step. The table keeps its
    // old sizes until FinishSelectDrag repeats the change at the release.
    pTable->SaveCellSizes();
    ClearOverlay(OverlayItem::TableGuide);
    // With Shift the whole boundary moves and the changed table is drawn; without it a single
    // guide line shows where the border would go.
    if ((nFlags & MK_SHIFT) != 0)
    {
        if (bColumn)
            pTable->MoveColumnBoundary(ps.nBorderCol, m_ptBorderPos.x);
        else
            pTable->MoveRowBoundary(ps.nBorderRow, m_ptBorderPos.y);
        const int nSaved = state.pWork->SaveDC();
        state.pWork->SetWindowOrg(GetScrollPosition());
        pTable->DrawCombined(state.pWork.get(), nZoom, DragDrawFlags(DrawModeDragPreview), true, nullptr, nullptr,
                             true);
        pTable->DrawCombined(state.pWork.get(), nZoom, DragDrawFlags(DrawModeDragOutline), true, nullptr, nullptr,
                             true);
        state.pWork->RestoreDC(nSaved);
    }
    else
    {
        const int nPos = pTable->MoveCellBorder(bColumn, bColumn ? ps.nBorderCol : ps.nBorderRow,
                                                bColumn ? m_ptBorderPos.x : m_ptBorderPos.y);
        const CRect rcZoomed = pTable->GetRect(nZoom, true, false, false, true);
        CRect rcLine;
        if (bColumn)
        {
            // nPos counts from the table's left edge in document units. With the table at 100, a
            // position of 50 and zoom 200, the line lies at x = 300.
            const int x = (rcTable.left + nPos) * nZoom / 100;
            rcLine = CRect(x, rcZoomed.top, x + 1, rcZoomed.bottom);
        }
        else
        {
            const int y = (rcTable.top + nPos) * nZoom / 100;
            rcLine = CRect(rcZoomed.left, y, rcZoomed.right, y + 1);
        }
        SetOverlay(OverlayItem::TableGuide, rcLine, [rcLine](CDC* pDC) { pDC->FillSolidRect(&rcLine, kGuideGrey); });
    }
    // Has to follow both branches, since each of them has changed the sizes.
    pTable->RestoreCellSizes();
    ShowWorkBuffer();
}

// Finds the card under a page point that the dragged selection could be dropped on, or null.
// Handle drags and Shift with Alt never have a target.
COlvoObject* CDiagramView::FindCardTarget(CPoint ptPage, UINT nFlags)
{
    PointerState& ps = Pointer();
    const bool bCtrl = (nFlags & MK_CONTROL) != 0;
    if (ps.nHandle >= 0 || ((nFlags & MK_SHIFT) != 0 && IsAltDown()))
        return nullptr;
    COlvoObject* pPlaced = m_nSelected == 1 ? m_pCurrent : nullptr;
    // A selection that StartDrag ruled out can still find a target as a copy with Ctrl, or if it
    // is one element without a parent that is no theme, note or table.
    if (!ps.bCardDropAllowed && !bCtrl &&
        (pPlaced == nullptr || pPlaced->HasParent() || pPlaced->IsTheme() || pPlaced->IsNote() || pPlaced->IsTable()))
        return nullptr;
    COlvoDoc* pDoc = GetDocument();
    const int nZoom = GetZoom();
    // The trees of the selection, looked up once a step.
    std::unordered_set<const COlvoObject*> selectedRoots;
    if (!bCtrl)
    {
        for (COlvoObject* q = pDoc->GetFirstObject(); q != nullptr; q = q->GetNext())
        {
            if (q->IsSelected())
                selectedRoots.insert(q->GetRoot());
        }
    }
    // Searched from the end of the list, so where cards overlap the later one is taken.
    for (COlvoObject* p = pDoc->GetLastObject(); p != nullptr; p = p->GetPrev())
    {
        if (!p->IsCard() || !IsObjectSelectable(p))
            continue;
        // A move cannot end on a card of a selected element's own tree, which would hang the tree
        // below itself. A copy with Ctrl may, because the original stays in place.
        if (!bCtrl && (p->IsSelected() || selectedRoots.count(p->GetRoot()) != 0))
            continue;
        // An island takes drops on its title only, so its inner area remains free for other cards.
        const CRect rc =
            p->IsIsland() ? p->GetIslandTitleRect(nZoom, false) : p->GetRect(nZoom, true, false, false, true);
        if (rc.PtInRect(ptPage))
            return p;
    }
    return nullptr;
}

// Turns a pointer offset in pixels into the snapped move in document units. PlaceMove and
// MakeDropInfo both use it, so the preview and the drop follow one rule.
CSize CDiagramView::DropMoveOffset(CPoint ptOffset, UINT nKeys)
{
    const PointerState& ps = Pointer();
    const bool bAlt = IsAltDown();
    CPoint d = ptOffset;
    if ((nKeys & MK_SHIFT) != 0 && !bAlt)
    {
        // Shift keeps the larger direction: (30, -12) becomes (30, 0). At equal distances the move
        // is vertical.
        if (std::abs(d.x) <= std::abs(d.y))
            d.x = 0;
        else
            d.y = 0;
    }
    const int nZoom = GetZoom();
    int nUnit = 0;
    int nType = 0;
    int nGridStep = 0;
    COLORREF color = 0;
    GetDocument()->GetGrid(&nUnit, &nType, &nGridStep, &color);
    // Alt changes the snap step only when Shift is up.
    const int nStep = GetSnapStep(bAlt && (nKeys & MK_SHIFT) == 0);
    // The moved bounds are snapped, not the pointer. The offset is the distance between their new
    // and old top left corners; at zoom 200 a drag of 30 pixels enters as 15 units.
    const CPoint to = SnapMovePoint(ps.rcOwnedBounds, d.x * 100 / nZoom, d.y * 100 / nZoom, nUnit, nStep);
    return CSize(to.x - ps.rcOwnedBounds.left, to.y - ps.rcOwnedBounds.top);
}

// Applies a handle drag to the selection. Without bFinish each element is changed, drawn into
// pPreviewDC if there is one, and put back, so repeated steps do not add up. With bFinish the
// change stays.
void CDiagramView::ApplyHandleStep(CPoint ptOffset, UINT nKeys, bool bFinish, CDC* pPreviewDC)
{
    PointerState& ps = Pointer();
    COlvoDoc* pDoc = GetDocument();
    if (m_pCurrent == nullptr)
        return;
    const int nZoom = GetZoom();
    const bool bAlt = IsAltDown();
    UINT nDragKeys = nKeys;
    // A single QR code is dragged as if Ctrl were held, which makes ConstrainHandleDrag keep it
    // square at the corners.
    if (m_nSelected == 1 && m_pCurrent->IsQRCode())
        nDragKeys |= MK_CONTROL;
    int dx = ptOffset.x * 100 / nZoom;
    int dy = ptOffset.y * 100 / nZoom;
    int nStep = GetSnapStep(bAlt && (nKeys & MK_SHIFT) == 0);
    // Changes dx, dy and nStep in place, so the drag below must be filled in after it.
    ConstrainHandleDrag(dx, dy, nStep, nDragKeys);
    int nUnit = 0;
    int nType = 0;
    int nGridStep = 0;
    COLORREF color = 0;
    pDoc->GetGrid(&nUnit, &nType, &nGridStep, &color);

    COlvoObject::HandleDrag drag;
    drag.nHandle = ps.nHandle;
    drag.ptStart = ClientToDocument(ps.ptAnchor);
    drag.ptNow = CPoint(drag.ptStart.x + dx, drag.ptStart.y + dy);
    drag.dx = dx;
    drag.dy = dy;
    drag.nGridUnit = nUnit;
    drag.nGridStep = nStep;
    drag.dwFlags = nDragKeys;
    drag.bFinish = bFinish;
    const bool bSeveral = m_nSelected > 1;
    CRect rcUnion;
    if (bSeveral)
    {
        // The elements get a pointer to this local copy, which keeps rcSelBounds as it was at the
        // drag's start.
        rcUnion = ps.rcSelBounds;
        drag.pRect = &rcUnion;
        drag.bUseRect = true;
    }
    for (COlvoObject* p = pDoc->GetFirstObject(); p != nullptr; p = p->GetNext())
    {
        if (!p->IsSelected() || !p->IsVisible() || p->IsInSelectedContainer())
            continue;
        // Taken before the text box setting and the links are touched, so that RestoreBackup below
        // also covers those changes.
        if (!bFinish)
            p->SaveBackup(false);
        if (p->IsTextBox())
            p->SetAutoExpand(0);
        if (!bFinish && p->IsLineShape() && !p->IsBentLine())
        {
            // The grabbed end follows the pointer freely while it is dragged.
            if (ps.nHandle == 0 && p->GetLinkFromObject() != nullptr)
                p->SetLinkFrom(nullptr, 0);
            else if (ps.nHandle == 1 && p->GetLinkToObject() != nullptr)
                p->SetLinkTo(nullptr, 0);
        }
        p->ApplyHandleDrag(drag);
        if (!bFinish)
        {
            if (pPreviewDC != nullptr)
                p->DrawCombined(pPreviewDC, nZoom, DragDrawFlags(DrawModeDragOutline), true, nullptr, nullptr, false);
            p->RestoreBackup();
        }
    }
}

// Draws one frame of a move or handle drag in the work buffer, from the bottom up: the clean
// picture, the highlighted target, then the dragged elements. The result is shown in one go and
// the area it covered is kept for the next step.
void CDiagramView::PlaceMove(UINT nFlags, CPoint point)
{
    PointerState& ps = Pointer();
    CDiagramDrawState& state = CDiagramDrawState::Get();
    COlvoDoc* pDoc = GetDocument();
    const int nZoom = GetZoom();
    const CPoint scroll = GetScrollPosition();
    const CPoint page = ClientToPage(point);
    CRect rcDraw;
    GetDrawingRect(&rcDraw);
    CDC* pWork = state.pWork.get();
    int nSaved = 0;
    // Over the last frame of this drag, still shown on a picture that did
    // not change, only where that frame lay is put back and shown again.
    const bool bOverLast = pWork != nullptr && state.pComposition != nullptr && m_bWorkBufferShown &&
                           state.pWorkFrameFor == this && state.workFrameScroll == scroll &&
                           state.pComposedFor == this && !state.bRecompose && state.damage.empty();
    const CRect rcLast = bOverLast ? state.rcWorkFrame : CRect();
    // Cleared now and set again only at the very end. A step that returns early leaves no valid
    // frame, and the next one copies the whole picture again.
    state.pWorkFrameFor = nullptr;
    if (pWork != nullptr && state.pComposition != nullptr)
    {
        if (!bOverLast)
            pWork->BitBlt(0, 0, rcDraw.Width(), rcDraw.Height(), state.pComposition.get(), 0, 0, SRCCOPY);
        else if (!rcLast.IsRectEmpty())
            pWork->BitBlt(rcLast.left, rcLast.top, rcLast.Width(), rcLast.Height(), state.pComposition.get(),
                          rcLast.left, rcLast.top, SRCCOPY);
        nSaved = pWork->SaveDC();
        pWork->SetWindowOrg(scroll);
        // From here GDI collects the area that is drawn on, which is read back below as this
        // frame's rectangle.
        pWork->SetBoundsRect(nullptr, DCB_RESET | DCB_ENABLE);
    }
    else
        pWork = nullptr;

    // Looked up even when there is no buffer to draw in, since the drop needs the target as well.
    ps.pCardTarget = FindCardTarget(page, nFlags);
    if (ps.pCardTarget != nullptr && pWork != nullptr)
        ps.pCardTarget->DrawCombined(pWork, nZoom, DragDrawFlags(DrawModeHighlight), true, nullptr, nullptr, false);
    if (m_pCurrent != nullptr && ps.nHandle >= 0 && m_nSelected == 1 && m_pCurrent->IsHandleAutoLinked(ps.nHandle))
        UpdateLinkTarget(pWork, page.x, page.y, true);

    const CPoint offset = point - ps.ptAnchor;
    // A single element with linked ends is held by its links, so dragging it as a whole shows no
    // moving image.
    const bool bLinkedSingle = m_nSelected == 1 && m_pCurrent != nullptr && m_pCurrent->HasLinkedEnds();
    ClearOverlay(OverlayItem::CrossMark);
    if (ps.nHandle >= 0 && m_pCurrent != nullptr)
    {
        ApplyHandleStep(offset, nFlags, false, pWork);
        if (m_nSelected == 1 && m_pCurrent->IsRotateMode() && IsCornerHandle(ps.nHandle))
        {
            const CPoint c = m_pCurrent->GetRect(nZoom, true, false, false, true).CenterPoint();
            // Right and bottom are exclusive, as is the end point of LineTo: from c - 8 to c + 9
            // the cross covers 17 pixels with the centre in the middle.
            const CRect rcMark(c.x - 8, c.y - 8, c.x + 9, c.y + 9);
            SetOverlay(OverlayItem::CrossMark, rcMark, [c](CDC* pDC) {
                pDC->MoveTo(c.x - 8, c.y);
                pDC->LineTo(c.x + 9, c.y);
                pDC->MoveTo(c.x, c.y - 8);
                pDC->LineTo(c.x, c.y + 9);
            });
        }
    }
    else if (!bLinkedSingle)
    {
        SetDragCursor((nFlags & MK_CONTROL) != 0 && !IsAnySelected(&COlvoObject::IsTheme) ? kCursorCopy : kCursorMove);
        const CSize move = DropMoveOffset(offset, nFlags);
        if (pWork != nullptr && m_pDragImage != nullptr && m_pDragMask != nullptr)
        {
            // The move is already snapped and in document units, so it is scaled back to pixels
            // here and the image jumps along the grid like the final drop.
            const int x = m_rcDragImage.left + move.cx * nZoom / 100;
            const int y = m_rcDragImage.top + move.cy * nZoom / 100;
            const CPoint maskOrg = m_pDragMask->GetWindowOrg();
            const CPoint imageOrg = m_pDragImage->GetWindowOrg();
            // AND with the mask first clears the element's shape in the picture, then OR adds its
            // image. Both are needed, in this order, for the surroundings to show through.
            pWork->BitBlt(x, y, m_rcDragImage.Width(), m_rcDragImage.Height(), m_pDragMask.get(), maskOrg.x, maskOrg.y,
                          SRCAND);
            pWork->BitBlt(x, y, m_rcDragImage.Width(), m_rcDragImage.Height(), m_pDragImage.get(), imageOrg.x,
                          imageOrg.y, SRCPAINT);
        }
    }
    CRect rcFrame;
    if (pWork != nullptr)
    {
        // Read before collecting is switched off and the DC is restored, because the reset throws
        // the area away.
        rcFrame = pWork->GetDeviceBounds();
        pWork->SetBoundsRect(nullptr, DCB_RESET | DCB_DISABLE);
        pWork->RestoreDC(nSaved);
    }
    (void)pDoc;
    if (bLinkedSingle && ps.nHandle < 0)
        return;
    // The last frame's area has to be shown too, or the old image would stay on the screen where
    // the new one does not cover it.
    if (bOverLast)
        ShowWorkBufferRects(rcLast, rcFrame);
    else
        ShowWorkBuffer();
    if (pWork != nullptr)
    {
        state.pWorkFrameFor = this;
        state.rcWorkFrame = rcFrame;
        state.workFrameScroll = scroll;
    }
}

// Gives the tab under a client point of this view, or -1 if the tabs are hidden or the point lies
// outside them. The point goes through screen coordinates, as the tabs are a window of their own.
int CDiagramView::PageTabAt(CPoint point)
{
    CPageTabControl& tabs = GetPageTabs();
    if (tabs.GetSafeHwnd() == nullptr || !tabs.IsWindowVisible())
        return -1;
    CPoint pt = point;
    ClientToScreen(&pt);
    tabs.ScreenToClient(&pt);
    CRect rc;
    tabs.GetClientRect(&rc);
    return rc.PtInRect(pt) ? tabs.HitTest(pt) : -1;
}

void CDiagramView::PageTabMove(UINT nFlags, CPoint point)
{
    PointerState& ps = Pointer();
    if (m_pCurrent == nullptr)
        return;
    COlvoDoc* pDoc = GetDocument();
    ps.nHoveredTab = PageTabAt(point);
    int nCursor;
    // No tab, a page whose view mode is not 0, or a selected grid or theme rules the page change
    // out, and the hover timer is then not started.
    if (ps.nHoveredTab < 0 || IsAnySelected(&COlvoObject::IsGrid) || pDoc->GetPageViewMode(ps.nHoveredTab) != 0 ||
        IsAnySelected(&COlvoObject::IsTheme))
        nCursor = kCursorNo;
    else
    {
        nCursor = (nFlags & MK_CONTROL) != 0 ? kCursorCopy : kCursorMove;
        SetTimer(kPageTabHoverTimer, kPageTabHoverMs);
    }
    SetDragCursor(nCursor);
}

void CDiagramView::OnPageTabHoverTimer()
{
    // Windows timers repeat, so this one is stopped at its first tick.
    KillTimer(kPageTabHoverTimer);
    const PointerState& ps = Pointer();
    COlvoDoc* pDoc = GetDocument();
    // The drag may have ended or pages may have changed while the timer ran, so the stored tab is
    // checked again.
    if (GetCapture() != this || pDoc == nullptr || ps.nHoveredTab < 0 || ps.nHoveredTab >= pDoc->GetPageCount() ||
        ps.nHoveredTab == pDoc->GetCurrentPageIndex())
        return;
    SelectPage(ps.nHoveredTab);
}

// ---------------------------------------------------------------------------
// auto-scroll repeat

void CDiagramView::PostMouseMoveAfterDelay(int nUnits)
{
    MSG msg;
    // Moves already waiting are dropped, since the repeat will send a new one. Otherwise a backlog
    // would scroll without the delay.
    while (::PeekMessage(&msg, this, WM_MOUSEMOVE, WM_MOUSEMOVE, PM_REMOVE))
    {
    }
    // The setting is kept within 1 to 100 milliseconds per unit. 35 units at 10 milliseconds make
    // the next scroll step wait 350.
    const int nInterval = std::clamp(GetProgramSettings().SystemConfig.ScrollInterval, 1, 100);
    m_nScrollRepeatDelay = std::max(nUnits, 1) * nInterval;
    SetTimer(kScrollRepeatTimer, static_cast<UINT>(m_nScrollRepeatDelay), &CDiagramView::ScrollRepeatProc);
}

void CDiagramView::ScrollRepeatProc(HWND hWnd, UINT, UINT_PTR nID, DWORD)
{
    // The timer calls a static function, so the view is found again from its window handle;
    // anything else gives null and is ignored.
    auto* pView = dynamic_cast<CDiagramView*>(CWnd::FromHandle(hWnd));
    if (pView == nullptr)
        return;
    // Makes the timer fire once. A repeat needs a new call from CaptureMove, which comes only if
    // the resent move scrolls again.
    pView->KillTimer(nID);
    pView->m_nScrollRepeatDelay = 0;
    // A release or Esc since then ended the drag: nothing to repeat.
    if (GetCapture() != pView || !Pointer().bLeftPressed)
        return;
    pView->ResendMouseMove();
}

// A delay other than 0 stands for a waiting repeat, so calling this without one does no harm.
void CDiagramView::StopScrollRepeat()
{
    if (m_nScrollRepeatDelay != 0)
        KillTimer(kScrollRepeatTimer);
    m_nScrollRepeatDelay = 0;
}

// ---------------------------------------------------------------------------
// releases

void CDiagramView::EndDragFeedback()
{
    // Shared by the releases and the cancel. It stops both timers, puts the composition back,
    // frees the drag's pictures and removes its overlays; the drag's state is left to the caller.
    CDiagramDrawState& state = CDiagramDrawState::Get();
    StopScrollRepeat();
    KillTimer(kPageTabHoverTimer);
    // Copied back before the preview is released, as it holds the only picture from before the
    // drag.
    if (m_pDragPreview != nullptr && state.pComposition != nullptr)
    {
        const CSize size = m_pDragPreview->GetSize();
        state.pComposition->BitBlt(0, 0, size.cx, size.cy, m_pDragPreview.get(), 0, 0, SRCCOPY);
    }
    m_pDragPreview.reset();
    m_pDragImage.reset();
    m_pDragMask.reset();
    for (OverlayItem item : {OverlayItem::Band, OverlayItem::FrameCell, OverlayItem::LinkTarget,
                             OverlayItem::CardTarget, OverlayItem::CrossMark, OverlayItem::TableGuide})
        ClearOverlay(item);
    RestoreStatusText();
}

void CDiagramView::EndRubberBand(UINT, CPoint)
{
    PointerState& ps = Pointer();
    StopScrollRepeat();
    if (GetCapture() == this)
        ReleaseMouseCapture();
    ps.bRubberBand = false;
    HideBand();
    UpdateSelectionInfo();
    // After scrolling during the band the whole area is composed anew; otherwise the picture in
    // the back buffer is enough.
    if (ps.bAutoScrolled)
    {
        BeginWaitCursor();
        CDiagramDrawState::Get().bRecompose = true;
        InvalidateDrawingRect(nullptr, false);
        UpdateWindow();
        EndWaitCursor();
    }
    else
    {
        RepaintDrawingArea();
        DrawSelectionFrame();
    }
    CountSelection();
}

void CDiagramView::FinishSelectDrag(int x, int y, UINT nKeys, bool bRight)
{
    PointerState& ps = Pointer();
    COlvoDoc* pDoc = GetDocument();
    // Kept for MakeDropInfo, which also serves the drop menu after this function has returned.
    ps.ptLastDrop = CPoint(x, y) - ps.ptAnchor;
    ps.nLastDropKeys = nKeys;
    ps.bDragStarted = false;
    // Read before EndDragFeedback, which releases the preview.
    const bool bHadPreview = m_pDragPreview != nullptr;
    EndDragFeedback();
    if (pDoc == nullptr)
        return;
    const bool bOtherPage = pDoc->GetCurrentPageIndex() != ps.nDragPage;
    if (bHadPreview || bOtherPage)
        RepaintDrawingArea();

    const CPoint point(x, y);
    IMainFrameServices* pFrame = GetFrameServices();
    if (ps.bPaletteDropAllowed && pFrame != nullptr && pFrame->IsPartsPaletteShown())
    {
        CPoint screen = point;
        ClientToScreen(&screen);
        if (pFrame->IsOverPartsPalette(screen))
        {
            COlvoPage* pPage = GetCurrentPage();
            IDiagramViewDialogs* pDialogs = GetDialogs();
            COlvoObject* pFirst = pPage != nullptr ? pPage->GetFirstObject() : nullptr;
            // The move showed the part cursor for exactly these selections.
            // The drag's last frame may still be on the screen: redrawn
            // either way.
            if (pDialogs != nullptr && pFirst != nullptr && (m_nSelected == 1 || AreSelectionSiblings()))
                pDialogs->MakeUserPart(*this, *pFirst);
            RedrawAll();
            if (m_nCurrentTool != ID_TOOL_SELECT)
                DeselectAll(true, true);
            return;
        }
    }

    // A drop on the tab itself is refused. To reach another page, the pointer rests on its tab
    // until the page changes and the drop is made there.
    if (PageTabAt(point) >= 0)
    {
        KillTimer(kPageTabHoverTimer);
        RedrawAll();
        UpdateWindow();
        if (!IsAnySelected(&COlvoObject::IsTheme))
            AfxMessageBox(40195, MB_ICONERROR);
        return;
    }

    CRect rcDraw;
    GetDrawingRect(&rcDraw);
    const bool bBorder = ps.nBorderCol != -1 || ps.nBorderRow != -1;
    // Whole elements let go outside the drawing area stay where they were, and the view returns to
    // the page the drag came from. Handle and border drags still count there.
    if (ps.nHandle < 0 && !bBorder && !rcDraw.PtInRect(point))
    {
        if (bOtherPage && ps.nDragPage >= 0)
            SelectPage(ps.nDragPage);
        RepaintDrawingArea();
        return;
    }
    // The menu's commands carry out the drop, so nothing is changed here, and the target and
    // stored offset stay for them.
    if (bRight)
    {
        ShowDropMenu(x, y);
        return;
    }
    if (bBorder)
    {
        COlvoObject* pTable = m_pCurrent;
        if (pTable != nullptr)
        {
            const bool bColumn = ps.nBorderCol != -1;
            // Repeats the change TableBorderMove tried out, at the position of its last step, and
            // this time keeps it. The undo step already exists from StartDrag.
            if ((nKeys & MK_SHIFT) == 0)
                pTable->MoveCellBorder(bColumn, bColumn ? ps.nBorderCol : ps.nBorderRow,
                                       bColumn ? m_ptBorderPos.x : m_ptBorderPos.y);
            else if (bColumn)
                pTable->MoveColumnBoundary(ps.nBorderCol, m_ptBorderPos.x);
            else
                pTable->MoveRowBoundary(ps.nBorderRow, m_ptBorderPos.y);
            InvalidateElement(pTable);
            pDoc->SetModified();
        }
        ps.nBorderCol = -1;
        ps.nBorderRow = -1;
        return;
    }
    if (ps.nHandle < 0)
    {
        // Ctrl copies even when every element has linked ends, but a theme is never copied this
        // way; with one selected, Ctrl falls through to the move.
        if ((nKeys & MK_CONTROL) != 0 && !IsAnySelected(&COlvoObject::IsTheme))
            OnRightDragCopy();
        else if (ps.bDragHasMovable)
            OnRightDragMove();
        if (m_nSelected == 1)
            UpdateActiveItemRect();
        return;
    }
    if (m_nSelected == 1 && m_pCurrent != nullptr && m_pCurrent->IsHandleAutoLinked(ps.nHandle))
    {
        COlvoObject* pLine = m_pCurrent;
        // The undo step is recorded only when there is a target to link to, and before
        // ConnectLineEnd changes the line.
        if (ps.pLinkTarget != nullptr)
        {
            pDoc->RecordUndo(40243);
            InvalidateElement(ps.pLinkTarget);
            InvalidateElement(pLine);
            InvalidateElement(pLine->FindWorkCard());
            pDoc->SetModified();
        }
        // Also called without a target, so that the end of the line is settled in either case.
        ConnectLineEnd(pLine, ps.nLinkPos);
        InvalidateElement(pLine->GetRoot());
    }
    else
        MoveDraggedObjects();
    ps.pLinkTarget = nullptr;
    ps.nLinkPos = -1;
}

void CDiagramView::FinishFrameCellDrag(int x, int y)
{
    PointerState& ps = Pointer();
    ps.bDragStarted = false;
    EndDragFeedback();
    if (m_pCurrent == nullptr || !m_pCurrent->IsGrid())
        return;
    const int nZoom = GetZoom();
    const CRect rcFrame = m_pCurrent->GetRect(nZoom, true, false, false, true);
    const CPoint page = ClientToPage(CPoint(x, y));
    // The cell is looked up again at the release point, so the result does not depend on the last
    // hovered cell.
    const int nCell = m_pCurrent->HitTestGridCell(page.x - rcFrame.left, page.y - rcFrame.top, nZoom);
    const int nFocused = m_pCurrent->GetFirstSelectedGridCell();
    ps.nHoveredFrameCell = -1;
    // The same three cases for which FrameCellMove shows the no-drop cursor. The frame is only
    // repaired and no cell moves.
    if (nCell < 0 || nCell == kFrameCellCentre || nCell == nFocused)
    {
        CRect rcClient = rcFrame;
        rcClient.OffsetRect(-GetScrollPosition());
        RepairFromBackBuffer(rcClient);
        DrawSelectionMarks();
        return;
    }
    MoveFrameCell(nCell);
}

void CDiagramView::CancelDrag()
{
    PointerState& ps = Pointer();
    COlvoDoc* pDoc = GetDocument();
    // Worked out before the state is cleared below. It needs bDragStarted, because the undo step
    // is recorded only once the drag has started, not at the press.
    const bool bBorder = ps.bDragStarted && (ps.nBorderCol != -1 || ps.nBorderRow != -1);
    EndDragFeedback();
    // The table step recorded at the drag's start changed nothing.
    if (bBorder && pDoc != nullptr)
        pDoc->DiscardLastUndo();
    const int nDragPage = ps.nDragPage;
    ps.bDragStarted = false;
    ps.bRubberBand = false;
    ps.bCellRangeStarted = false;
    ps.bLeftPressed = false;
    ps.nHandle = -1;
    ps.pPlaced = nullptr;
    ps.pCardTarget = nullptr;
    ps.pLinkTarget = nullptr;
    ps.nLinkPos = -1;
    ps.nBorderCol = -1;
    ps.nBorderRow = -1;
    ps.nHoveredFrameCell = -1;
    ps.nHoveredTab = -1;
    ps.bCardDropAllowed = false;
    ps.bPaletteDropAllowed = false;
    // Released only after the state is cleared: Windows reports the loss of capture at once, and a
    // handler for it should find no drag left.
    if (GetCapture() == this)
        ReleaseMouseCapture();
    // A hover over a tab may have changed the page during the drag, so the view goes back to where
    // it began. The index is checked against the present page count.
    if (pDoc != nullptr && nDragPage >= 0 && nDragPage < pDoc->GetPageCount() &&
        nDragPage != pDoc->GetCurrentPageIndex())
        SelectPage(nDragPage);
    SetViewCursor(GetToolCursor(static_cast<int>(m_nCurrentTool)) >= 0 ? GetToolCursor(static_cast<int>(m_nCurrentTool))
                                                                       : kCursorArrow);
    RepaintDrawingArea();
    if (m_nSelected > 1)
        DrawSelectionFrame();
}

void CDiagramView::OnEscapeKey()
{
    // Point input is asked first, so one Esc ends that input and leaves the rest for the next.
    if (IsPointInputActive())
    {
        if (GetCapture() == this)
            ReleaseMouseCapture();
        FinishPointInput();
        return;
    }
    if (GetCapture() == this)
        CancelDrag();
}

// ---------------------------------------------------------------------------
// shapes of the constraint and the selection frame

void CDiagramView::ConstrainHandleDrag(int& dx, int& dy, int& nStep, UINT nKeys)
{
    // Changes the offsets so that a corner drag gives a square with Ctrl, or keeps the starting
    // proportions with Shift. Ctrl wins if both are held. For side handles only the step changes.
    const PointerState& ps = Pointer();
    const bool bCtrl = (nKeys & MK_CONTROL) != 0;
    const bool bShift = (nKeys & MK_SHIFT) != 0;
    if (!bCtrl && !bShift)
        return;
    // A step of 1 turns the grid off, since snapping each side by itself would spoil the shape.
    nStep = 1;
    const int h = ps.nHandle;
    if (!IsCornerHandle(h))
        return;
    const int L = ps.rcSelBounds.left;
    const int T = ps.rcSelBounds.top;
    const int R = ps.rcSelBounds.right;
    const int B = ps.rcSelBounds.bottom;
    // The edges as the free drag would leave them. Dragging past the opposite side makes the right
    // edge smaller than the left, which the two flags below record.
    const int nl = L + (MovesLeft(h) ? dx : 0);
    const int nr = R + (MovesRight(h) ? dx : 0);
    const int nt = T + (MovesTop(h) ? dy : 0);
    const int nb = B + (MovesBottom(h) ? dy : 0);
    const int W = std::abs(nr - nl);
    const int H = std::abs(nb - nt);
    const bool bFlipped = nr - nl < 0;
    const bool bUpright = nb - nt >= 0;
    if (bCtrl)
    {
        // The longer side sets the size. For a box from (0, 0) to (100, 50), handle 4 dragged by
        // (20, 10) gives 120 by 60; dy becomes 0 + 120 - 50 = 70 and the result is 120 by 120.
        if (H < W)
        {
            if (MovesTop(h))
                dy = (bUpright ? B - W : B + W) - T;
            else
                dy = (bUpright ? T + W : T - W) - B;
        }
        else if (W < H)
        {
            if (MovesLeft(h))
                dx = (bFlipped ? R + H : R - H) - L;
            else
                dx = (bFlipped ? L - H : L + H) - R;
        }
        return;
    }
    // A side of no length (a level line, a flat symbol) has no proportion
    // to keep: it follows the pointer.
    const int w0 = R - L;
    const int h0 = B - T;
    if (w0 == 0 && h0 == 0)
        return;
    // Scale in thousandths; the smaller of the two wins, so the box fits inside the dragged one.
    // For 100 by 50 dragged to 150 by 60 the ratios are 1500 and 1200, and the result is 120 by
    // 60.
    int ratio;
    if (w0 == 0)
        ratio = MulDiv(H, 1000, h0);
    else if (h0 == 0)
        ratio = MulDiv(W, 1000, w0);
    else
        ratio = std::min(MulDiv(W, 1000, w0), MulDiv(H, 1000, h0));
    // The width to add or take away, -30 in that example. A flipped box grows in the opposite
    // direction, so the sign turns.
    int u = w0 == 0 ? 0 : MulDiv(w0, ratio, 1000) - W;
    if (bFlipped)
        u = -u;
    const int t = h0 == 0 ? 0 : MulDiv(h0, ratio, 1000) - H;
    // The correction is added on the side the handle moves: a left or top edge widens the box by
    // going down in value, so its sign is the reverse of a right or bottom edge.
    switch (h)
    {
    case 0:
        dx -= u;
        dy += bUpright ? -t : t;
        break;
    case 2:
        dx += u;
        dy += bUpright ? -t : t;
        break;
    case 4:
        dx += u;
        dy += bUpright ? t : -t;
        break;
    default: // 6
        dx -= u;
        dy += bUpright ? t : -t;
        break;
    }
}

// Widens the given rectangle by all visible elements that the selected factor lines and grids own,
// directly or through owned factor lines. The caller supplies a starting rectangle, which is never
// made smaller.
void CDiagramView::GetOwnedBounds(CRect& rcBounds)
{
    COlvoDoc* pDoc = GetDocument();
    if (pDoc == nullptr)
        return;
    // Owners met so far: a chain of owned factor lines is walked once.
    std::vector<COlvoObject*> owners;
    for (COlvoObject* p = pDoc->GetFirstObject(); p != nullptr; p = p->GetNext())
    {
        if (p->IsSelected() && (p->IsFactorLine() || p->IsGrid()))
            owners.push_back(p);
    }
    // The list grows while it is being walked, so the loop uses an index; push_back could make an
    // iterator invalid.
    for (size_t i = 0; i < owners.size(); ++i)
    {
        for (COlvoObject* p = pDoc->GetFirstObject(); p != nullptr; p = p->GetNext())
        {
            if (p->GetOwner() != owners[i] || !p->IsVisible())
                continue;
            const CRect rc = p->GetRect(100, true, false, true, true);
            rcBounds.UnionRect(&rcBounds, &rc);
            if (p->IsFactorLine() && std::find(owners.begin(), owners.end(), p) == owners.end())
                owners.push_back(p);
        }
    }
}

// Exchanges the pages of the grids attached to two cells and then names the pages after their
// cells. If a cell, its grid or its page is missing, nothing is changed.
void CDiagramView::SwapSubFramePages(COlvoObject* pFrame, int nCellA, int nCellB)
{
    COlvoDoc* pDoc = GetDocument();
    if (pFrame == nullptr || pDoc == nullptr)
        return;
    COlvoObject* pA = pFrame->GetGridCell(nCellA);
    COlvoObject* pB = pFrame->GetGridCell(nCellB);
    if (pA == nullptr || pB == nullptr || pA->GetAttachedGrid() == nullptr || pB->GetAttachedGrid() == nullptr)
        return;
    // Searches the pages for the grid's ID and gives the page index, or -1 if no page holds it.
    auto pageOf = [pDoc](COlvoObject* pSub) {
        for (int i = 0; i < pDoc->GetPageCount(); ++i)
        {
            COlvoPage* pPage = pDoc->GetPage(i);
            if (pPage != nullptr && pPage->FindObjectById(pSub->GetID()) != nullptr)
                return i;
        }
        return -1;
    };
    const int nPageA = pageOf(pA->GetAttachedGrid());
    const int nPageB = pageOf(pB->GetAttachedGrid());
    if (nPageA < 0 || nPageB < 0)
        return;
    SwapPages(nPageA, nPageB);
    for (int i = 0; i < 9; ++i)
    {
        COlvoObject* pCell = pFrame->GetGridCell(i);
        if (pCell == nullptr)
            continue;
        // Looked up again after the swap, because the indices found before no longer fit.
        const int nPage =
            pCell->GetAttachedGrid() != nullptr ? pageOf(pCell->GetAttachedGrid()) : pDoc->GetCurrentPageIndex();
        if (nPage >= 0 && i != kFrameCellCentre && pCell->GetAttachedGrid() != nullptr)
            RenamePage(nPage, pCell->GetText(false));
    }
}

void CDiagramView::DrawSelectionFrame()
{
    if (GetSelectionFrameRect().IsRectEmpty())
        return;
    CClientDC dc(this);
    CRect rcDraw;
    GetDrawingRect(&rcDraw);
    // Clipped in client coordinates before the origin moves, so the frame cannot run over the
    // scroll bars or tabs.
    dc.IntersectClipRect(&rcDraw);
    dc.SetWindowOrg(GetScrollPosition());
    DrawSelectionFrameIn(&dc);
}

// A dotted blue rectangle; the eight handles only when every element may be
// resized from it.
void CDiagramView::DrawSelectionFrameIn(CDC* pDC)
{
    CRect rc;
    // A negative result means there is no frame to draw; 1 is the only value that also brings the
    // handles.
    const int nBounds = COlvoView::GetSelectionFrameRect(rc);
    if (pDC == nullptr || nBounds < 0 || rc.IsRectEmpty())
        return;
    {
        CPen dotted(PS_DOT, 1, kFrameBlue);
        // Declared after the pen and so destroyed before it at the end of the block, which takes
        // the pen out of the DC before it is deleted.
        CDCSelection sel(pDC, &dotted);
        sel.SelectStock(NULL_BRUSH);
        pDC->Rectangle(&rc);
    }
    if (nBounds != 1)
        return;
    // The handles are placed on a rectangle one pixel inside the dotted line.
    rc.DeflateRect(1, 1);
    CPen navy(PS_SOLID, 1, kHandleNavy);
    CBrush white;
    white.CreateSolidBrush(RGB(255, 255, 255));
    CDCSelection sel(pDC, &navy, &white);
    CRect handles[8];
    FrameHandleRects(rc, handles);
    for (const CRect& h : handles)
        pDC->Rectangle(&h);
}
