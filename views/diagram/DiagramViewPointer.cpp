// Presses and releases of the diagram view, panning and the zoom tools.
#include "document/OlvoDoc.h"
#include "document/OlvoPage.h"
#include "framework/gdi/Dc.h"
#include "framework/gdi/GdiObject.h"
#include "framework/win/Cursor.h"
#include "framework/win/Keys.h"
#include "framework/win/SystemMetrics.h"
#include "model/element/OlvoObject.h"
#include "model/settings/ProgramSettings.h"
#include "resources/Program/DrawingToolTable.h"
#include "views/PageDrawing.h"
#include "views/base/FrameServices.h"
#include "views/diagram/DiagramView.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace
{

// Turns mouse input in the diagram view into selecting, dragging, panning, zooming and drawing,
// and keeps the state derived from the selection current. A left press is offered first to an open
// in-place editor, then pans if Space is held, and otherwise goes to the current tool. The release
// chooses its ending from flags that the press and moves left in the shared PointerState, so both
// sides must agree on them. Mouse capture marks a running gesture: moves with it pan or go to
// CaptureMove, moves without it only hover. Points arrive in client pixels and become page pixels,
// still at the current zoom, by adding the scroll position.
constexpr int kZoomSteps[] = {25, 50, 75, 100, 150, 200, 400, 600, 800};
constexpr int kMaxBandZoom = 800;
// Band width of the hit tests of a press, pixels.
constexpr int kPressBand = 8;
constexpr int kFrameHandle = 8;
constexpr int kClosedHandCursor = 584;
constexpr int kOpenHandCursor = 585;
constexpr int kArrowCursor = 265;
constexpr UINT IDS_HINT_ALT_SELECT = 40551;
// How many drag distances a zoom tool's press moves before it is a band.
constexpr int kZoomBandFactor = 10;
// The centre cell of a nine-cell frame.
constexpr int kCentreCell = 4;

bool IsDown(int vk)
{
    // The high bit means held down and makes the returned short negative. GetKeyState reports the
    // keyboard as of the message being handled, so the answer fits the click even if the key has
    // been let go since.
    return GetKeyState(vk) < 0;
}

bool IsScrollLockOn()
{
    // The low bit is the toggle state, the lit lamp, and not whether the key is held at this
    // moment.
    return (GetKeyState(VK_SCROLL) & 1) != 0;
}

// Bounds a walk along a page's chain, which a damaged file could close.
constexpr int kMaxChain = 1 << 22;

// The elements of the current page in page order.
template <class F> void ForEachElement(COlvoDoc* pDoc, F&& f)
{
    COlvoPage* pPage = pDoc != nullptr ? pDoc->GetCurrentPage() : nullptr;
    if (pPage == nullptr)
        return;
    int n = 0;
    // The link to the next element is read after f returns, so f must not remove or delete the
    // element it is given.
    for (COlvoObject* p = pPage->GetFirstObject(); p != nullptr && n < kMaxChain; p = p->GetNext(), ++n)
        f(p);
}

// Walks backwards from the end of the page order, so of several selected elements it finds the
// last one on the page, not the one selected most recently. Null when nothing is selected or there
// is no page.
COlvoObject* LastSelected(COlvoDoc* pDoc)
{
    COlvoPage* pPage = pDoc != nullptr ? pDoc->GetCurrentPage() : nullptr;
    int n = 0;
    for (COlvoObject* p = pPage != nullptr ? pPage->GetLastObject() : nullptr; p != nullptr && n < kMaxChain;
         p = p->GetPrev(), ++n)
    {
        if (p->IsSelected())
            return p;
    }
    return nullptr;
}

} // namespace

CPoint CDiagramView::ClientToPage(CPoint point) const
{
    // The result keeps the zoom: at 200 percent it is twice the unzoomed position. Code that needs
    // unzoomed units divides by the zoom itself, as EndSelectDrag does for table cells.
    return point + GetScrollPosition();
}

// ---- the left button

void CDiagramView::OnLButtonDown(UINT nFlags, CPoint point)
{
    CRect rcDraw;
    GetDrawingRect(&rcDraw);
    // Beside the drawing area lies the frame's sizing grip.
    if (!rcDraw.PtInRect(point))
    {
        // bLeftPressed is not set on this path, so the release of such a press does not start any
        // of the endings in OnLButtonUp.
        COlvoView::OnLButtonDown(nFlags, point);
        return;
    }
    PointerState& ps = Pointer();
    ps.bLeftPressed = true;
    if (RoutePressToEditor(point))
        return;
    PauseAnimations();
    // The press was not taken by an editor, so editing ends before anything on the page is
    // selected, moved or drawn.
    EndInPlaceEdit(true);
    // Space is tested before the tool, so panning works under every tool. OnLButtonUp likewise
    // tests bPanning first.
    if (IsDown(VK_SPACE))
    {
        StartPanning(point);
        return;
    }
    switch (m_nCurrentTool)
    {
    case ID_TOOL_SELECT:
        SelectionToolPress(nFlags, point);
        break;
    case ID_TOOL_TEXT_EDIT:
        TextToolPress(nFlags, point);
        break;
    case ID_TOOL_ZOOM_IN:
    case ID_TOOL_ZOOM_OUT:
        // Nothing zooms yet. ZoomBandMove decides on the way whether this becomes a band, and
        // ZoomToolRelease zooms by one step or to the band accordingly.
        SetCapture();
        ps.ptAnchor = point;
        ps.bRubberBand = false;
        ps.rcBand.SetRectEmpty();
        break;
    default:
        DrawingToolPress(nFlags, point);
        break;
    }
}

// True means the press is used up, even if no editor window could take it. False lets
// OnLButtonDown end the editing and treat the press as one on the page.
bool CDiagramView::RoutePressToEditor(CPoint point)
{
    COlvoObject* pEdited = Pointer().pEdited;
    if (pEdited == nullptr || !pEdited->IsEditing())
        return false;
    const int nZoom = GetZoom();
    const CPoint pt = ClientToPage(point);
    CRect rc = pEdited->GetRect(nZoom, true, false, false, false);
    // Magnified editing keeps the zoomed corner and takes the real size.
    const bool bRealSize = GetProgramSettings().SystemInformation.RealSizeEdit && nZoom < 100;
    if (bRealSize)
    {
        // For example, at 50 percent an element with its corner at (100, 80) and a full size of
        // 300 by 200 is edited in (100, 80) to (400, 280), although it is drawn only 150 by 100.
        const CRect rcFull = pEdited->GetRect(100, true, false, false, false);
        rc = CRect(rc.TopLeft(), rcFull.Size());
    }
    if (!rc.PtInRect(pt))
        return false;
    // Grid cells are tested relative to the element's corner, while table cells and combined
    // members below take the page point itself.
    const CPoint ptIn = pt - rc.TopLeft();
    CWnd* pTarget = nullptr;
    bool bMemberHit = false;
    if (pEdited->IsCombined() && !pEdited->IsSingleSelect())
        pTarget = FindCombinedMemberEditor(*pEdited, pt, rc.TopLeft(), bRealSize, bMemberHit);
    if (bMemberHit)
    {
        // A member without an editor under the press takes it unanswered.
        if (pTarget == nullptr)
            return true;
    }
    else if (pEdited->IsGrid())
    {
        // Outside the cells the press goes on as a press on the page.
        const int nCell = pEdited->HitTestGridCell(ptIn.x, ptIn.y, bRealSize ? 100 : nZoom);
        if (nCell < 0)
            return false;
        pTarget = pEdited->FocusGridCell(nCell);
    }
    else if (pEdited->IsTable())
        pTarget = pEdited->FocusCellEditorAtPoint(pt.x, pt.y);
    else
        pTarget = pEdited->GetEditWindow();
    if (pTarget == nullptr || !::IsWindow(pTarget))
        return true;
    pTarget->SetFocus();
    // The editor may sit at any depth of child windows, so the point goes by way of the screen
    // from this view's client coordinates to the editor's. Focus is set first, so the editor
    // already has it when the press arrives. Only MK_LBUTTON is passed on, without the Shift and
    // Ctrl flags.
    CPoint ptTarget = point;
    ClientToScreen(&ptTarget);
    pTarget->ScreenToClient(&ptTarget);
    pTarget->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(ptTarget.x, ptTarget.y));
    return true;
}

CWnd* CDiagramView::FindCombinedMemberEditor(COlvoObject& edited, CPoint ptPage, CPoint ptCorner, bool bRealSize,
                                             bool& bHit)
{
    // Null is returned both when no member is hit and when the hit member has no editor. bHit
    // tells the two apart, and the caller swallows the press only in the second case.
    bHit = false;
    const int nZoom = GetZoom();
    COlvoObject* pFirst = edited.GetCombineFirst();
    // Under magnified editing the members stand at full size from the
    // element's zoomed corner.
    CPoint shift(0, 0);
    // For example, a full-size corner at (200, 160) and a zoomed corner at (100, 80) give a shift
    // of (-100, -80), which brings the full-size outlines under the pointer.
    if (bRealSize)
        shift = ptCorner - edited.GetRect(100, true, false, false, false).TopLeft();
    int n = 0;
    for (COlvoObject* p = pFirst; p != nullptr && n < CPageDrawing::MaxElementWalk; p = p->GetCombineNext(true), ++n)
    {
        // The region belongs to the caller and is freed at the end of each pass. Outlines are
        // tested instead of rectangles, and the first member along the chain that contains the
        // point wins.
        std::unique_ptr<CRgn> pRegion(p->CreateOutlineRegion(bRealSize ? 100 : nZoom, 0, false));
        if (pRegion == nullptr)
            continue;
        if (bRealSize)
            pRegion->OffsetRgn(shift);
        if (!pRegion->PtInRegion(ptPage))
            continue;
        bHit = true;
        if (p->IsTable())
            return p->FocusCellEditorAtPoint(ptPage.x, ptPage.y);
        return p->GetEditWindow();
    }
    return nullptr;
}

void CDiagramView::SelectionToolPress(UINT nFlags, CPoint point)
{
    // One click follows the hyperlink of an unselected element, through the
    // hyperlink command only, and does nothing else; Alt selects it instead.
    if (!GetProgramSettings().SystemConfig.DisableOneClickHyperLink && !IsDown(VK_MENU))
    {
        COlvoObject* pLinked = HyperlinkElementAt(point);
        if (pLinked != nullptr && !pLinked->IsSelected() && pLinked->IsActiveHyperLink())
        {
            // Cleared before the link is opened, so the release that follows finds no held press
            // and returns at once.
            Pointer().bLeftPressed = false;
            OpenHyperlink(pLinked);
            return;
        }
    }
    BeginSelectOrDrag(point.x, point.y, IsScrollLockOn(), (nFlags & MK_SHIFT) != 0);
    // A current element means that the press selected or kept something, or that Shift left an
    // earlier selection standing. Only a press that leaves no current element may start a band.
    if (m_pCurrent != nullptr)
        return;
    PointerState& ps = Pointer();
    SetCapture();
    // With Scroll Lock on, BeginSelectOrDrag has already turned a press on empty space into
    // panning, and a band must not run beside it.
    if (!IsScrollLockOn())
    {
        ps.bRubberBand = true;
        ps.ptAnchor = point;
        ps.rcBand.SetRectEmpty();
    }
}

void CDiagramView::BeginSelectOrDrag(int x, int y, bool bPanIfEmpty, bool bToggle)
{
    // Shared by the left and the right press. The existing selection is tested before the page, so
    // its handles and its body win over elements that lie on top of it. Shift and Alt skip that
    // part and go straight to the page's hit test. nHandle stays -1 unless a sizing handle was
    // hit, and EndSelectDrag reads it later.
    PointerState& ps = Pointer();
    COlvoDoc* pDoc = GetDocument();
    if (pDoc == nullptr)
        return;
    ps.bAutoScrolled = false;
    ps.ptAnchor = CPoint(x, y);
    ps.ptScrollAtPress = GetScrollPosition();
    ps.nHandle = -1;
    HideHyperlinkTip();
    const CPoint pt = ClientToPage(CPoint(x, y));
    const int nZoom = GetZoom();
    const bool bAlt = IsDown(VK_MENU);
    const bool bCtrl = IsDown(VK_CONTROL);
    // Records what a following move would drag and takes the capture. That capture is also how
    // OnMouseMove and OnRButtonUp recognize that the press holds elements. A null pPlaced is
    // passed when several elements are held by their bodies.
    auto holdSelection = [&](COlvoObject* pPlaced) {
        ps.nDragPage = pDoc->GetCurrentPageIndex();
        ps.pPlaced = pPlaced;
        ps.bCardDropAllowed = false;
        SetCapture();
    };

    if (!bToggle && !bAlt)
    {
        if (m_nSelected == 1 && m_pCurrent != nullptr && m_pCurrent->HitTestBounds(nZoom, pt.x, pt.y, kPressBand))
        {
            ps.nHandle = m_pCurrent->HitTestHandle(nZoom, pt.x, pt.y, kPressBand);
            if (ps.nHandle >= 0)
            {
                // ClipCursor wants screen coordinates. It confines the pointer to the drawing area
                // while a handle is held, and the confinement does not end with this call.
                CRect rcClip;
                GetDrawingRect(&rcClip);
                ClientToScreen(&rcClip);
                ClipCursor(&rcClip);
            }
            else
            {
                // Pressing another cell of the already selected grid moves the cell selection at
                // once. With Ctrl the cells are left alone here, and EndSelectDrag adds the cell
                // on release.
                const int nFocused = m_pCurrent->GetFirstSelectedGridCell();
                if (!bCtrl && m_pCurrent->IsGrid() && nFocused >= 0)
                {
                    const CRect rc = m_pCurrent->GetRect(nZoom, true, false, false, false);
                    const int nCell = m_pCurrent->HitTestGridCell(pt.x - rc.left, pt.y - rc.top, nZoom);
                    if (nCell >= 0 && nCell != nFocused)
                    {
                        m_pCurrent->SelectAllGridCells(false);
                        m_pCurrent->SelectGridCell(nCell, true);
                        InvalidateDrawingRect(nullptr, false);
                        UpdateSelectionInfo();
                    }
                }
                PushHint(IDS_HINT_ALT_SELECT);
            }
            holdSelection(m_pCurrent);
            return;
        }
        if (m_nSelected > 1)
        {
            // The frame's handles lie outside the frame, where none of the selected elements need
            // be, so they are tested before the elements' own bounds.
            ps.nHandle = HitTestSelectionFrame(pt);
            if (ps.nHandle >= 0)
            {
                holdSelection(m_pCurrent);
                return;
            }
            bool bOnSelection = false;
            ForEachElement(pDoc, [&](COlvoObject* p) {
                if (!bOnSelection && p->IsSelected() && p->IsVisible() &&
                    p->HitTestBounds(nZoom, pt.x, pt.y, kPressBand))
                    bOnSelection = true;
            });
            if (bOnSelection)
            {
                PushHint(IDS_HINT_ALT_SELECT);
                holdSelection(nullptr);
                return;
            }
        }
    }

    const int nSelectMode = GetProgramSettings().SystemInformation.SelectMode;
    COlvoObject* pHit = pDoc->HitTest(pt, bToggle, 0, nSelectMode == 0, m_bIgnoreProtect || bAlt, bCtrl, m_pCurrent);

    // Only the left press with Scroll Lock on asks for this. The earlier selection is dropped
    // before the page starts to move.
    if (bPanIfEmpty && pHit == nullptr)
    {
        DeselectAll(true, false);
        StartPanning(CPoint(x, y));
        return;
    }
    if (!bToggle)
    {
        // Pressing an element that is already selected keeps the whole selection, so that several
        // elements can be dragged by any one of them.
        if (pHit != nullptr && pHit->IsSelected())
        {
            holdSelection(m_nSelected == 1 ? pHit : nullptr);
            return;
        }
        // The count below is raised by one, so this relies on DeselectAll to bring it to zero:
        // with three elements selected, a plain press on a fourth must end at 1, not 4.
        DeselectAll(false, false);
    }
    if (pHit != nullptr)
    {
        pHit->SetSelect(bToggle ? !pHit->IsSelected() : true);
        // The state is read back instead of assumed, so the count and the current element follow
        // what SetSelect really did.
        if (pHit->IsSelected())
        {
            pHit->SetSingleSelect(bCtrl ? 1 : 0);
            m_pCurrent = pHit;
            ++m_nSelected;
            if (m_nSelected == 1 && pHit->IsGrid())
            {
                const CRect rc = pHit->GetRect(nZoom, true, false, false, false);
                const int nCell = pHit->HitTestGridCell(pt.x - rc.left, pt.y - rc.top, nZoom);
                if (nCell >= 0)
                {
                    pHit->SelectAllGridCells(false);
                    pHit->SelectGridCell(nCell, true);
                }
            }
        }
        else
        {
            // The floor of zero keeps a stale count from turning negative. If the current element
            // itself was deselected, the last selected one in page order takes its place, or null
            // if none is left.
            m_nSelected = std::max(0, m_nSelected - 1);
            if (m_pCurrent == pHit)
                m_pCurrent = LastSelected(pDoc);
        }
        UpdateActiveItemRect();
        InvalidateDrawingRect(nullptr, false);
        // A Shift press only toggles. It holds nothing for dragging and takes no capture here.
        if (!bToggle)
            holdSelection(m_nSelected == 1 ? pHit : nullptr);
    }
    if (IMainFrameServices* pFrame = GetFrameServices())
    {
        if (m_nSelected == 1 && m_pCurrent != nullptr)
            pFrame->SetMessageText(m_pCurrent->GetIdLabel());
        else
            pFrame->ShowIdleMessage();
    }
    UpdateSelectionInfo();
}

void CDiagramView::OnLButtonUp(UINT nFlags, CPoint point)
{
    PointerState& ps = Pointer();
    if (!ps.bLeftPressed)
        return;
    ps.bLeftPressed = false;
    // The order of the tests matters. Panning can run under any tool, so it comes first, and
    // bRubberBand is shared by the zoom and the selection tools, so the zoom tools are sorted out
    // before it is read. The text tool needs no ending of its own.
    if (ps.bPanning)
        EndPanning(point);
    else if (m_nCurrentTool == ID_TOOL_ZOOM_IN || m_nCurrentTool == ID_TOOL_ZOOM_OUT)
    {
        if (GetCapture() == this)
            ReleaseMouseCapture();
        ZoomToolRelease(nFlags, point);
    }
    else if (m_nCurrentTool == ID_TOOL_SELECT && ps.bRubberBand)
        EndRubberBand(nFlags, point);
    else if (m_nCurrentTool != ID_TOOL_SELECT && m_nCurrentTool != ID_TOOL_TEXT_EDIT)
        DrawingToolRelease(nFlags, point);
    else if (m_nCurrentTool == ID_TOOL_SELECT)
        EndSelectDrag(point.x, point.y, nFlags, false);
    ResumeAnimations();
}

void CDiagramView::EndSelectDrag(int x, int y, UINT nKeys, bool bRight)
{
    // Ends both a left and a right press on the selection. Without a drag the release counts as a
    // click and may change the selected cells, and a right one then opens the menu. With a drag,
    // FinishFrameCellDrag or FinishSelectDrag completes the work.
    PointerState& ps = Pointer();
    ps.pPlaced = nullptr;
    ps.bCardDropAllowed = false;
    CountSelection();
    if (GetCapture() == this)
        ReleaseMouseCapture();
    // A hint of a press on several selected elements goes too.
    RestoreStatusText();
    if (m_nSelected == 1 && m_pCurrent != nullptr)
    {
        const int nZoom = GetZoom();
        const CPoint pt = ClientToPage(CPoint(x, y));
        if (!ps.bDragStarted)
        {
            if (m_pCurrent->IsTable() && (nKeys & MK_CONTROL) != 0)
            {
                // A cell range begun during the press has made its own selection. Toggling the
                // cell under the release as well would upset it, so then only the flag is reset.
                if (!ps.bCellRangeStarted)
                {
                    // HitTestCell takes unzoomed units, unlike the grid's test: at 200 percent a
                    // page x of 340 becomes 170.
                    const int nCell = m_pCurrent->HitTestCell(pt.x * 100 / nZoom, pt.y * 100 / nZoom);
                    if (nCell >= 0)
                    {
                        m_pCurrent->SelectCell(nCell, !m_pCurrent->IsCellSelected(nCell));
                        InvalidateDrawingRect(nullptr, false);
                    }
                }
                ps.bCellRangeStarted = false;
                RefreshFormatToolBar();
                // These overrule what CountSelection stored above: after a Ctrl click on its cells
                // the table counts as one element, and none as resizable.
                m_nTopLevelSelected = 1;
                m_nResizableSelected = 0;
                return;
            }
            if (m_pCurrent->IsGrid())
            {
                const CRect rc = m_pCurrent->GetRect(nZoom, true, false, false, false);
                const int nCell = m_pCurrent->HitTestGridCell(pt.x - rc.left, pt.y - rc.top, nZoom);
                if (nCell >= 0)
                {
                    // A cell that is already selected keeps its companions. With cells 2 and 5
                    // selected, a plain click on 2, the first of them, keeps both, while a plain
                    // press on 5 has already narrowed the selection to 5 in BeginSelectOrDrag.
                    if ((nKeys & MK_CONTROL) == 0 && !m_pCurrent->IsGridCellSelected(nCell))
                        m_pCurrent->SelectAllGridCells(false);
                    m_pCurrent->SelectGridCell(nCell, true);
                    InvalidateDrawingRect(nullptr, false);
                    UpdateSelectionInfo();
                }
            }
        }
        else if (ps.nHandle < 0 && m_pCurrent->IsGrid() && m_pCurrent->GetFirstSelectedGridCell() >= 0 &&
                 m_pCurrent->GetFirstSelectedGridCell() != kCentreCell)
        {
            // Reached when the element was dragged by its body with a first selected cell other
            // than the centre one. With the centre cell, or no cell, the drag ends in
            // FinishSelectDrag like that of any other element.
            FinishFrameCellDrag(x, y);
            return;
        }
    }
    SetViewCursor(GetToolCursor(static_cast<int>(m_nCurrentTool)));
    if (ps.bDragStarted)
        FinishSelectDrag(x, y, nKeys, bRight);
    else if (bRight)
        ShowSelectionMenu(x, y);
}

// A right release with no press held: the page's menu.
void CDiagramView::OpenContextMenuAt(CPoint point)
{
    ShowBackgroundMenu(point.x, point.y);
}

// ---- panning

void CDiagramView::StartPanning(CPoint point)
{
    PointerState& ps = Pointer();
    SetCapture();
    // The pointer and the scroll position are both frozen here. PanTo works out each position from
    // this pair and not from the previous move, so rounding to scroll steps does not add up.
    ps.ptAnchor = point;
    ps.ptPanScroll = GetScrollPosition();
    ps.bPanning = true;
    SetViewCursor(kClosedHandCursor);
}

void CDiagramView::EndPanning(CPoint point)
{
    PointerState& ps = Pointer();
    if (GetCapture() == this)
        ReleaseMouseCapture();
    ps.bPanning = false;
    DrawSelectionMarks();
    if (m_nSelected > 1)
        DrawSelectionFrame();
    // Space still held means that the next press pans again, so the open hand stays. Otherwise the
    // cursor follows what lies under the pointer.
    if (IsDown(VK_SPACE))
        SetViewCursor(kOpenHandCursor);
    else
        UpdateCursor(ClientToPage(point));
    // The document is told the position only once, at the end of the pan, not on each move.
    if (COlvoDoc* pDoc = GetDocument())
        pDoc->SetScrollPos(GetScrollPosition());
}

void CDiagramView::PanTo(CPoint point)
{
    const PointerState& ps = Pointer();
    // At least 1, because the step is a divisor below.
    const int nStep = std::max(1, GetScrollLineStep(GetZoom(), false));
    const CPoint current = GetScrollPosition();
    auto position = [nStep](const SCROLLINFO& si, int nWanted) {
        // Rounds towards zero to whole scroll steps: with a step of 20, an anchor at 300, a
        // starting scroll of 200 and the pointer at 255, the wanted 245 becomes 240. If the page
        // fits the window, the upper limit can fall below nMin, and the outer max then settles on
        // nMin.
        const int nPos = nStep * (nWanted / nStep);
        return std::max(si.nMin, std::min(nPos, si.nMax - static_cast<int>(si.nPage)));
    };
    SCROLLINFO h{};
    SCROLLINFO v{};
    GetScrollBarInfo(false, &h);
    GetScrollBarInfo(true, &v);
    const int x = position(h, ps.ptAnchor.x + ps.ptPanScroll.x - point.x);
    const int y = position(v, ps.ptAnchor.y + ps.ptPanScroll.y - point.y);
    // Small moves often stay within the same step, and then nothing is redrawn.
    if (x == current.x && y == current.y)
        return;
    SetScrollPosition(false, x, true);
    SetScrollPosition(true, y, true);
    RedrawOverview();
    InvalidateDrawingRect(nullptr, false);
    // Paints at once instead of waiting for the message queue to run empty, so the page keeps up
    // with the pointer.
    UpdateWindow();
}

void CDiagramView::OnMouseMove(UINT nFlags, CPoint point)
{
    if (GetCapture() == this)
    {
        if (Pointer().bPanning)
            PanTo(point);
        else
            CaptureMove(nFlags, point);
        return;
    }
    HoverMove(nFlags, point);
}

// ---- the middle button

void CDiagramView::OnMButtonDown(UINT, CPoint point)
{
    // A gesture already in progress keeps the mouse, and a middle press during it is ignored.
    if (GetCapture() != nullptr)
        return;
    StartPanning(point);
}

void CDiagramView::OnMButtonUp(UINT, CPoint point)
{
    if (Pointer().bPanning)
        EndPanning(point);
}

// ---- the right button

void CDiagramView::OnRButtonDown(UINT, CPoint point)
{
    if (!IsIdle())
        return;
    PauseAnimations();
    EndInPlaceEdit(true);
    if (IsScrollLockOn())
        SetViewCursor(kArrowCursor);
    // Over empty space this only deselects and takes no capture. OnRButtonUp relies on that to
    // tell the page's menu from the one for the selection.
    BeginSelectOrDrag(point.x, point.y, false, false);
}

void CDiagramView::OnRButtonUp(UINT nFlags, CPoint point)
{
    if (Pointer().bLeftPressed || IsPointInputActive())
        return;
    ResumeAnimations();
    if (GetCapture() == this)
    {
        EndSelectDrag(point.x, point.y, nFlags, true);
        return;
    }
    SetViewCursor(GetToolCursor(static_cast<int>(m_nCurrentTool)));
    if (m_nCurrentTool == ID_TOOL_ZOOM_IN && GetProgramSettings().SystemConfig.RButtonInZoom != 0)
    {
        const int nZoom = GetZoom();
        const int nNew = NextZoomStep(nZoom, true);
        // At the lowest step the zoom stays as it is, and no menu opens either, because the click
        // belongs to the zoom tool.
        if (nNew != nZoom)
            SetZoom(0, nNew, &point);
        return;
    }
    OpenContextMenuAt(point);
}

// ---- the zoom tools

int CDiagramView::NextZoomStep(int nZoom, bool bOut)
{
    // Returns the nearest step strictly beyond nZoom, which need not be a step itself: 120 goes in
    // to 150 and out to 100, while 100 goes out to 75. At either end nZoom comes back unchanged,
    // which callers take as nothing to do. The search relies on kZoomSteps being in ascending
    // order.
    if (bOut)
    {
        for (auto it = std::rbegin(kZoomSteps); it != std::rend(kZoomSteps); ++it)
        {
            if (*it < nZoom)
                return *it;
        }
        return nZoom;
    }
    for (const int nStep : kZoomSteps)
    {
        if (nStep > nZoom)
            return nStep;
    }
    return nZoom;
}

void CDiagramView::ZoomBandMove(UINT, CPoint point)
{
    PointerState& ps = Pointer();
    if (!ps.bRubberBand)
    {
        // The whole-number division sets the threshold: with a system drag width of 4, a move of
        // 39 pixels gives 3 and stays a click, while 40 gives 4 and starts the band. Once started
        // it remains a band, even if the pointer comes back to the anchor.
        const int dx = std::abs(point.x - ps.ptAnchor.x) / kZoomBandFactor;
        const int dy = std::abs(point.y - ps.ptAnchor.y) / kZoomBandFactor;
        if (dx < GetSystemMetrics(SM_CXDRAG) && dy < GetSystemMetrics(SM_CYDRAG))
            return;
        ps.bRubberBand = true;
    }
    CRect rc(ps.ptAnchor, point);
    rc.NormalizeRect();
    ps.rcBand = rc;
    ShowBand(rc);
}

void CDiagramView::ShowBand(const CRect& rcClient)
{
    CRect rcPage = rcClient;
    rcPage.OffsetRect(GetScrollPosition());
    CRect rcBounds = rcPage;
    rcBounds.InflateRect(1, 1);
    // The overlay lives in page coordinates, hence the offset above. The rectangle is captured by
    // value because the painter may run after this function has returned.
    SetOverlay(OverlayItem::Band, rcBounds, [rcPage](CDC* pDC) { pDC->DrawFocusRect(&rcPage); });
}

void CDiagramView::HideBand()
{
    ClearOverlay(OverlayItem::Band);
}

void CDiagramView::ZoomToolRelease(UINT nFlags, CPoint point)
{
    PointerState& ps = Pointer();
    const int nZoom = GetZoom();
    int nNew = nZoom;
    CPoint centre = point;
    if (ps.bRubberBand)
    {
        HideBand();
        ps.bRubberBand = false;
        CRect band = ps.rcBand;
        band.NormalizeRect();
        // Taken before the band is moved into page coordinates, because SetZoom is given a client
        // point here just as it is for a plain click.
        centre = band.CenterPoint();
        band.OffsetRect(GetScrollPosition());
        const CRect doc(band.left * 100 / nZoom, band.top * 100 / nZoom, band.right * 100 / nZoom,
                        band.bottom * 100 / nZoom);
        CRect rcDraw;
        GetDrawingRect(&rcDraw);
        // Finds the zoom at which the band fills the drawing area: a band covering 200 by 100
        // unzoomed units in an area of 800 by 600 gives 400 and 600, and the smaller, 400, shows
        // all of it. A band without width or height counts as the maximum instead of dividing by
        // zero.
        const int nHorz = doc.Width() > 0 ? std::min(kMaxBandZoom, rcDraw.Width() * 100 / doc.Width()) : kMaxBandZoom;
        const int nVert =
            doc.Height() > 0 ? std::min(kMaxBandZoom, rcDraw.Height() * 100 / doc.Height()) : kMaxBandZoom;
        nNew = std::min(nHorz, nVert);
    }
    else
    {
        const bool bShift = (nFlags & MK_SHIFT) != 0;
        // Shift reverses either tool: zooming in with Shift goes out, zooming out without Shift
        // goes out, and zooming out with Shift goes in.
        const bool bOut = (m_nCurrentTool == ID_TOOL_ZOOM_IN) == bShift;
        nNew = NextZoomStep(nZoom, bOut);
    }
    if (nNew != nZoom)
        SetZoom(0, nNew, &centre);
}

// ---- tool choice

BOOL CDiagramView::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT nID = LOWORD(wParam);
    const int nCursor = GetToolCursor(static_cast<int>(nID));
    // A cursor of -1 marks a command that is not a drawing tool, and the base class handles it.
    if (nCursor == -1)
        return COlvoView::OnCommand(wParam, lParam);
    if (Pointer().bToolPicking)
    {
        // While a tool is being picked, the command only changes the remembered shape tool and its
        // picture. The current tool and the selection stay.
        m_nLastShapeTool = nID;
        UpdateToolImage(nID);
        return TRUE;
    }
    if (nID != m_nCurrentTool)
    {
        // The old button is released before m_nCurrentTool is overwritten, since that member is
        // the only record of it. Choosing the current tool again skips all this and keeps the
        // selection.
        SetToolButtonState(m_nCurrentTool, false);
        RefreshToolGroupButtons();
        m_nCurrentTool = nID;
        SetToolButtonState(nID, true);
        SetGroupButtonTool(nID);
        SetViewCursor(nCursor);
        EndInPlaceEdit(true);
        DeselectAll(true, false);
    }
    return TRUE;
}

// ---- animations and the selection summary

void CDiagramView::PauseAnimations()
{
    ForEachElement(GetDocument(), [](COlvoObject* p) {
        if (p->IsVisible() && p->IsAnimatedGif())
            p->StopAnimation();
    });
}

int CDiagramView::ResumeAnimations()
{
    // Animations stay stopped while anything is selected, so a press that leaves a selection does
    // not restart them.
    if (m_nSelected == 0)
    {
        ForEachElement(GetDocument(), [](COlvoObject* p) {
            if (p->IsVisible() && p->IsAnimatedGif())
                p->ResumeAnimation(false);
        });
    }
    return m_nSelected;
}

void CDiagramView::UpdateSelectionInfo()
{
    SelectionInfo info;
    if (m_nSelected > 0)
    {
        int nCount = 0;
        // The flags that must hold for all elements start true and are cleared by the first
        // exception. Those that need just one element start false and are set by it.
        bool bAllIslands = true;
        bool bAllTextBoxes = true;
        bool bSameAnimation = true;
        int nAnimation = -1;
        info.bArrangeable = true;
        ForEachElement(GetDocument(), [&](COlvoObject* p) {
            if (!p->IsSelected())
                return;
            if (nCount == 0)
                nAnimation = p->GetAnimationEffect();
            else if (p->GetAnimationEffect() != nAnimation)
                bSameAnimation = false;
            ++nCount;
            bAllIslands = bAllIslands && p->IsIsland();
            bAllTextBoxes = bAllTextBoxes && p->IsTextBox() && !p->IsRichTextBox();
            info.bTheme = info.bTheme || p->IsTheme();
            info.bLine = info.bLine || p->IsLineShape();
            info.bFrame = info.bFrame || p->IsFrameKind();
            info.bBracket = info.bBracket || p->IsBracket();
            if (p->IsPlainCard() || p->IsIsland() || p->IsNote() || p->IsRichTextBox() ||
                (p->IsTable() && p->GetSelectedCellCount() == 0))
                info.bArrangeable = false;
        });
        // The count can be positive while the page holds no selected element. The info is then
        // reset, because bArrangeable was already set above. With effects 3, 3 and 5 the common
        // animation is -1.
        if (nCount > 0)
        {
            info.bSingleCard = nCount == 1 && m_pCurrent != nullptr && m_pCurrent->IsCard();
            info.bIslandCards = bAllIslands;
            info.bTextBoxes = bAllTextBoxes;
            info.nAnimation = bSameAnimation ? nAnimation : -1;
        }
        else
            info = SelectionInfo{};
    }
    m_selInfo = info;
    RefreshFormatToolBar();
}

void CDiagramView::CountSelection()
{
    int nTop = 0;
    int nResizable = 0;
    ForEachElement(GetDocument(), [&](COlvoObject* p) {
        if (!p->IsSelected())
            return;
        // An element inside a selected container is not counted on its own: a selected container
        // with two selected members gives one top-level element.
        if (!p->IsInSelectedContainer())
            ++nTop;
        if (IsResizableElement(*p))
            ++nResizable;
    });
    m_nTopLevelSelected = nTop;
    m_nResizableSelected = nResizable;
}

// ---- the frame of several selected elements

CRect CDiagramView::GetSelectionFrameRect()
{
    CRect rc;
    if (COlvoView::GetSelectionFrameRect(rc) < 0)
        rc.SetRectEmpty();
    return rc;
}

void CDiagramView::FrameHandleRects(const CRect& rcFrame, CRect handles[8])
{
    // The handles run clockwise from the top left corner and lie just outside the frame. For a
    // frame from (100, 100) to (300, 200), handle 0 is (92, 92) to (100, 100) and handle 1 is
    // (196, 92) to (204, 100). The index is what nHandle holds during a drag.
    const int h = kFrameHandle;
    const int l = rcFrame.left;
    const int t = rcFrame.top;
    const int r = rcFrame.right;
    const int b = rcFrame.bottom;
    const int mx = (l + r) / 2;
    const int my = (t + b) / 2;
    handles[0] = CRect(l - h, t - h, l, t);
    handles[1] = CRect(mx - h / 2, t - h, mx + h / 2, t);
    handles[2] = CRect(r, t - h, r + h, t);
    handles[3] = CRect(r, my - h / 2, r + h, my + h / 2);
    handles[4] = CRect(r, b, r + h, b + h);
    handles[5] = CRect(mx - h / 2, b, mx + h / 2, b + h);
    handles[6] = CRect(l - h, b, l, b + h);
    handles[7] = CRect(l - h, my - h / 2, l, my + h / 2);
}

int CDiagramView::HitTestFrameHandles(const CRect& rcFrame, CPoint pt)
{
    CRect handles[8];
    FrameHandleRects(rcFrame, handles);
    for (int i = 0; i < 8; ++i)
    {
        if (handles[i].PtInRect(pt))
            return i;
    }
    return -1;
}

int CDiagramView::HitTestSelectionFrame(CPoint ptPage)
{
    // Without handles drawn there is nothing to grab.
    CRect rc;
    if (COlvoView::GetSelectionFrameRect(rc) != 1 || rc.IsRectEmpty())
        return -1;
    // The handles are laid around a rectangle one pixel inside the reported one, so they overlap
    // its outermost pixels.
    rc.DeflateRect(1, 1);
    return HitTestFrameHandles(rc, ptPage);
}
