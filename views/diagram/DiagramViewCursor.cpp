// The cursor and the hover feedback while no press is under way.
#include "document/OlvoDoc.h"
#include "framework/gdi/Dc.h"
#include "framework/win/Cursor.h"
#include "framework/win/Keys.h"
#include "framework/win/PaintDc.h"
#include "framework/win/WinDefs.h"
#include "model/element/OlvoObject.h"
#include "model/settings/ProgramSettings.h"
#include "resources/Program/DrawingToolTable.h"
#include "views/base/FrameServices.h"
#include "views/diagram/DiagramView.h"

#include <cmath>
#include <numbers>

namespace
{

// The values from 32512 up equal the predefined IDC_ cursor ids of Windows. The smaller ones go
// through the same SetViewCursor call.
constexpr int kArrow = 32512;
constexpr int kIBeam = 32513;
constexpr int kSizeNWSE = 32642;
constexpr int kSizeNESW = 32643;
constexpr int kSizeWE = 32644;
constexpr int kSizeNS = 32645;
constexpr int kSizeAll = 32646;
constexpr int kHand = 32649;
constexpr int kTextPen = 242;
constexpr int kColumnBorder = 357;
constexpr int kRowBorder = 475;
constexpr int kOpenHand = 585;
constexpr int kRotate = 614;
constexpr int kFactorBranch = 615;
constexpr int kPointMove = 855;

// The band width of the hover hit tests.
constexpr int kBandWidth = 8;
// A sector that leaves a handle's own axis as it is.
constexpr int kNoTurn = 2;
// Milliseconds between placing the link tip and giving it its size.
constexpr UINT kTipDelay = 500;
constexpr int kTipOffset = 20;
constexpr int kTipMargin = 6;

bool IsDown(int vk)
{
    // The high bit makes the result negative while the key is down. The state is that of the last
    // message taken from the queue, so it fits the mouse move being handled.
    return GetKeyState(vk) < 0;
}

// The element's turn brought to the nearest 45 degrees, counted modulo 180.
int ElementSector(const COlvoObject& element)
{
    constexpr double kPi = std::numbers::pi;
    // Adding 2 pi lifts negative angles above zero, and pi / 8 turns the truncation below into
    // rounding. An angle of pi / 2 gives 10.5, then 10 % 4 = 2, which is kNoTurn; an angle of 0
    // gives 8.5 and sector 0.
    const double v = (element.GetAngle() + 2 * kPi + kPi / 8) * 4 / kPi;
    // Converting a NaN or a value beyond int is undefined, so such angles count as unturned.
    if (!std::isfinite(v) || v < 0 || v > 1e9)
        return kNoTurn;
    return static_cast<int>(v) % 4;
}

} // namespace

// Picks one of the four two-headed arrows from the handle's own axis plus the element's turn. A
// handle outside 0 to 7 gets the plain arrow.
int CDiagramView::AxisCursor(int nHandle, int nSector)
{
    // Axes in degrees, counted counter-clockwise from the horizontal. Opposite handles are four
    // apart and share an axis.
    static constexpr int kOwnAxis[8] = {135, 90, 45, 0, 135, 90, 45, 0};
    if (nHandle < 0 || nHandle > 7)
        return kArrow;
    // The remainder of a negative number is negative in C++, hence the second step: sector 0 gives
    // -2, then 2, a quarter turn.
    const int nTurn = ((nSector - kNoTurn) % 4 + 4) % 4;
    // An axis repeats after 180 degrees: handle 0 in sector 3 gives 135 + 45 = 180, so 0, the
    // horizontal arrow. Only 135 is left for the default case.
    switch ((kOwnAxis[nHandle] + nTurn * 45) % 180)
    {
    case 0:
        return kSizeWE;
    case 45:
        return kSizeNESW;
    case 90:
        return kSizeNS;
    default:
        return kSizeNWSE;
    }
}

void CDiagramView::HoverMove(UINT nFlags, CPoint point)
{
    const CPoint pt = ClientToPage(point);
    const bool bLinkTool =
        m_nCurrentTool == ID_TOOL_CONNECTING_LINE || m_nCurrentTool == ID_TOOL_ARROW_LINE ||
        m_nCurrentTool == ID_TOOL_SQUARE_CONNECTING_LINE || m_nCurrentTool == ID_TOOL_SQUARE_ARROW_LINE ||
        m_nCurrentTool == ID_TOOL_BEZIER_CONNECTING_LINE || m_nCurrentTool == ID_TOOL_BEZIER_ARROW_LINE;
    // A target shown for a line tool goes with the tool.
    if (!bLinkTool && Overlay().Has(OverlayItem::LinkTarget))
        ClearOverlay(OverlayItem::LinkTarget);
    switch (m_nCurrentTool)
    {
    case ID_TOOL_SELECT:
        // While one of these is held, the cursor stays as it was.
        if (IsDown(VK_SPACE) || IsDown(VK_SHIFT) || (nFlags & MK_RBUTTON) != 0)
            return;
        UpdateCursor(pt);
        return;
    case ID_TOOL_TEXT_EDIT:
        if (Pointer().pEdited != nullptr)
            UpdateCursor(pt);
        else
            SetViewCursor(kTextPen);
        return;
    case ID_TOOL_CONNECTING_LINE:
    case ID_TOOL_ARROW_LINE:
    case ID_TOOL_SQUARE_CONNECTING_LINE:
    case ID_TOOL_SQUARE_ARROW_LINE:
    case ID_TOOL_BEZIER_CONNECTING_LINE:
    case ID_TOOL_BEZIER_ARROW_LINE:
        UpdateLinkTarget(nullptr, pt.x, pt.y,
                         m_nCurrentTool == ID_TOOL_CONNECTING_LINE || m_nCurrentTool == ID_TOOL_ARROW_LINE);
        return;
    case ID_TOOL_FACTOR_LINE: {
        // The line under the pointer will own the new factor line.
        COlvoDoc* pDoc = GetDocument();
        COlvoObject* pLine = pDoc != nullptr ? pDoc->HitTestLine(pt) : nullptr;
        // Written on every move, so leaving a line sets it back to null.
        Pointer().pLinkTarget = pLine;
        SetViewCursor(pLine != nullptr ? kFactorBranch : GetToolCursor(static_cast<int>(m_nCurrentTool)));
        return;
    }
    default:
        // This one gets the client point, not the page point worked out above.
        ArcInputHover(nFlags, point);
        return;
    }
}

// Tables and grids are tested by their rectangle in page coordinates, other elements by their
// visible edit windows in client coordinates.
bool CDiagramView::IsOverEditedElement(COlvoObject& edited, CPoint ptPage)
{
    const int nZoom = GetZoom();
    if (edited.IsTable() || edited.IsGrid())
    {
        CRect rc = edited.GetRect(nZoom, true, false, false, true);
        // With real-size editing below 100 percent, the area starts at the zoomed corner but keeps
        // its full size: at 50 percent, an area 200 wide is still tested as 200, not 100.
        if (GetProgramSettings().SystemInformation.RealSizeEdit && nZoom < 100)
        {
            const CRect rc100 = edited.GetRect(100, true, false, false, true);
            rc = CRect(rc.TopLeft(), rc100.Size());
        }
        return rc.PtInRect(ptPage) != FALSE;
    }
    // The edit windows of the element's group, in client pixels.
    const CPoint ptClient = ptPage - GetScrollPosition();
    int n = 0;
    // The count ends the walk even if the group's chain loops back on itself.
    for (COlvoObject* p = edited.GetCombineFirst(); p != nullptr && n < 1 << 16; p = p->GetCombineNext(true), ++n)
    {
        CWnd* pWnd = p->GetEditWindow();
        if (pWnd == nullptr || pWnd->GetSafeHwnd() == nullptr || !pWnd->IsWindowVisible())
            continue;
        CRect rc;
        pWnd->GetWindowRect(&rc);
        // GetWindowRect answers in screen pixels, while ptClient is relative to this view.
        ScreenToClient(&rc);
        if (rc.PtInRect(ptClient))
            return true;
    }
    return false;
}

// Null means either nothing under the pointer or no document; the callers treat both alike.
COlvoObject* CDiagramView::HitTestForHover(CPoint ptPage, bool bIncludeProtected)
{
    COlvoDoc* pDoc = GetDocument();
    if (pDoc == nullptr)
        return nullptr;
    const BOOL bAnyPart = GetProgramSettings().SystemInformation.SelectMode == 0 ? TRUE : FALSE;
    return pDoc->HitTest(ptPage, FALSE, 0, bAnyPart, bIncludeProtected ? TRUE : FALSE,
                         IsDown(VK_CONTROL) ? TRUE : FALSE, m_pCurrent);
}

// Tries the edited element, then a single selection, then a multiple one. A branch that decides
// sets the cursor and returns; whatever falls through ends in UpdateDefaultCursor.
void CDiagramView::UpdateCursor(CPoint ptPage)
{
    // Null when no window of this thread is active, so the cursor is left alone while another
    // program is in front.
    if (CWnd::GetActiveWindow() == nullptr)
        return;
    PointerState& ps = Pointer();
    const int nZoom = GetZoom();
    const int x = ptPage.x, y = ptPage.y;

    if (COlvoObject* pEdited = ps.pEdited)
    {
        const bool bOver = IsOverEditedElement(*pEdited, ptPage);
        if (bOver)
            SetViewCursor(kIBeam);
        else
            SetViewCursor(m_nCurrentTool == ID_TOOL_TEXT_EDIT ? kTextPen : kArrow);
        return;
    }
    // Forgets the border of the last move; only the table branch below can find a new one.
    ps.nBorderCol = ps.nBorderRow = -1;

    if (m_nSelected == 1 && m_pCurrent != nullptr)
    {
        COlvoObject& e = *m_pCurrent;
        // Handles above 7 are stored by this method itself, so an old one is dropped before the
        // new test. Values up to 7 are kept.
        if (ps.nHandle > 7)
            ps.nHandle = -1;
        if (e.HitTestBounds(nZoom, x, y, kBandWidth))
        {
            const int nHandle = e.HitTestHandle(nZoom, x, y, kBandWidth);
            if (nHandle < 0)
            {
                if (e.IsTable())
                {
                    if (IsDown(VK_CONTROL))
                    {
                        SetViewCursor(kArrow);
                        return;
                    }
                    // The cell borders are tested at 100 percent: x = 120 at zoom 50 becomes 240.
                    const CPoint ptDoc(x * 100 / nZoom, y * 100 / nZoom);
                    e.HitTestCellBorder(ptDoc, m_bIgnoreProtect, ps.nBorderCol, ps.nBorderRow);
                    if (ps.nBorderCol >= 0 || ps.nBorderRow >= 0)
                    {
                        // A column border wins where both are found, as at a crossing.
                        SetViewCursor(ps.nBorderCol >= 0 ? kColumnBorder : kRowBorder);
                        return;
                    }
                    SetViewCursor(kSizeAll);
                    return;
                }
                if (e.IsGrid())
                {
                    // The outer ring of cells picks a cell; the middle one
                    // moves the frame like any element.
                    const CRect body = e.GetBodyRect(nZoom, true);
                    // Integer thirds leave the remainder to the middle: a body 100 wide has outer
                    // strips of 33 and a middle of 34.
                    const int w3 = body.Width() / 3, h3 = body.Height() / 3;
                    const bool bMiddle =
                        x >= body.left + w3 && x < body.right - w3 && y >= body.top + h3 && y < body.bottom - h3;
                    if (body.PtInRect(ptPage) && !bMiddle)
                    {
                        SetViewCursor(kHand);
                        return;
                    }
                }
                // A curve shows the move cursor only over what it paints; elsewhere in its bounds
                // the default cursor applies.
                if (e.IsBezierCurve())
                {
                    if (e.HitTestByPainting(nZoom, x, y, kBandWidth))
                    {
                        SetViewCursor(kSizeAll);
                        return;
                    }
                }
                else if (!e.HasLinkedEnds() && !(e.IsLinkType3() && !e.HitTestByPainting(nZoom, x, y, kBandWidth)))
                {
                    SetViewCursor(kSizeAll);
                    return;
                }
            }
            else if (e.IsBentLine() || e.IsIsland())
            {
                SetViewCursor(kPointMove);
                return;
            }
            else if (e.IsLine())
            {
                SetViewCursor(AxisCursor(nHandle, ElementSector(e)));
                return;
            }
            else if (e.IsRotateMode() && nHandle <= 7 && nHandle % 2 == 0)
            {
                // Only the even handles, those with a diagonal axis, rotate. Odd ones go on to the
                // tests below.
                SetViewCursor(kRotate);
                return;
            }
            else if (e.IsRelationSymbol() ||
                     (e.CanRotate() && !e.HasEditablePoints() && !e.IsPolyline() && !e.IsBezierCurve()))
            {
                // A handle above 7 sets nothing here and falls through to the default cursor.
                if (nHandle <= 7)
                {
                    SetViewCursor(AxisCursor(nHandle, ElementSector(e)));
                    return;
                }
            }
            else if (nHandle > 7)
            {
                // Kept in the pointer state until the next call resets it.
                ps.nHandle = nHandle;
                SetViewCursor(kPointMove);
                return;
            }
            else
            {
                // A member of a group that moves as one is not turned alone.
                const bool bPickedInGroup = e.IsCombined() && !e.IsSingleSelect();
                const bool bTurns = !bPickedInGroup && e.CanRotate() && !e.IsPolygonOrPolyline();
                SetViewCursor(AxisCursor(nHandle, bTurns ? ElementSector(e) : kNoTurn));
                return;
            }
        }
    }
    else if (m_nSelected > 1)
    {
        // The frame's handles come before the elements, since they may lie over a selected one.
        // The frame itself is never turned.
        const int nHandle = HitTestSelectionFrame(ptPage);
        if (nHandle >= 0)
        {
            SetViewCursor(AxisCursor(nHandle, kNoTurn));
            return;
        }
        COlvoDoc* pDoc = GetDocument();
        int n = 0;
        for (COlvoObject* p = pDoc != nullptr ? pDoc->GetFirstObject() : nullptr; p != nullptr && n < 1 << 22;
             p = p->GetNext(), ++n)
        {
            if (p->IsSelected() && p->HitTestBounds(nZoom, x, y, kBandWidth))
            {
                SetViewCursor(kSizeAll);
                return;
            }
        }
    }
    UpdateDefaultCursor(ptPage);
}

void CDiagramView::UpdateDefaultCursor(CPoint ptPage)
{
    PointerState& ps = Pointer();
    // The low bit of GetKeyState is the toggle, so this asks whether Scroll Lock is on, not
    // whether it is pressed.
    if ((GetKeyState(VK_SCROLL) & 1) != 0 && HitTestForHover(ptPage, m_bIgnoreProtect || IsDown(VK_MENU)) == nullptr)
    {
        HideHyperlinkTip();
        SetViewCursor(kOpenHand);
        return;
    }
    const SystemConfigSettings& config = GetProgramSettings().SystemConfig;
    const bool bDisableOneClick = config.DisableOneClickHyperLink != FALSE;
    IMainFrameServices* pFrame = GetFrameServices();
    if (pFrame != nullptr && pFrame->GetActiveOlvoView() == this && m_nCurrentTool == ID_TOOL_SELECT &&
        !IsDown(VK_MENU) && (!bDisableOneClick || GetProgramSettings().SystemInformation.HyperLink))
    {
        COlvoObject* pHit = HitTestForHover(ptPage, true);
        if (pHit != nullptr && !pHit->IsSelected() && pHit->IsActiveHyperLink())
        {
            CWnd* pTip = GetHyperlinkTip();
            const bool bTipHidden = pTip == nullptr || !pTip->IsWindowVisible();
            // Moving on over the same element leaves a shown tip where it is and does not restart
            // its delay.
            if ((GetFocus() == this && pHit != ps.pHyperlink) || bTipHidden)
            {
                if (pTip != nullptr)
                {
                    pTip->SetWindowText(pHit->GetHyperLink());
                    const CPoint ptClient = ptPage - GetScrollPosition();
                    // Shown at once but with no size. It already counts as visible, so further
                    // moves do not restart the timer; OnHyperlinkTipTimer then gives it its size.
                    pTip->SetWindowPos(nullptr, ptClient.x, ptClient.y + kTipOffset, 0, 0,
                                       SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
                }
                SetTimer(kHyperlinkTipTimer, kTipDelay);
            }
            // With one-click links disabled, the tip still works but the cursor is left unchanged.
            if (!bDisableOneClick)
                SetViewCursor(kHand);
            ps.pHyperlink = pHit;
            return;
        }
    }
    // Forgotten so that coming back to the same element counts as a new hover.
    ps.pHyperlink = nullptr;
    HideHyperlinkTip();
    SetViewCursor(GetToolCursor(static_cast<int>(m_nCurrentTool)));
}

void CDiagramView::UpdateCursorAtPointer()
{
    CPoint pt;
    if (!::GetCursorPos(&pt))
        return;
    ScreenToClient(&pt);
    UpdateCursor(ClientToPage(pt));
}

CWnd* CDiagramView::GetHyperlinkTip()
{
    return m_wndInfoLabel.GetSafeHwnd() != nullptr ? &m_wndInfoLabel : nullptr;
}

void CDiagramView::OnHyperlinkTipTimer()
{
    // A window timer repeats until killed, and the tip needs sizing only once.
    KillTimer(kHyperlinkTipTimer);
    CWnd* pTip = GetHyperlinkTip();
    if (pTip == nullptr)
        return;
    CString strText;
    pTip->GetWindowText(strText);
    CClientDC dc(pTip);
    // A new DC holds the system font, so the label's own font is needed for a true measure. The
    // old one goes back before the DC is released.
    CFont* pOld = pTip->GetFont() != nullptr ? dc.SelectObject(pTip->GetFont()) : nullptr;
    const CSize extent = dc.GetTextExtent(strText);
    if (pOld != nullptr)
        dc.SelectObject(pOld);
    pTip->SetWindowPos(nullptr, 0, 0, extent.cx + kTipMargin, extent.cy + kTipMargin,
                       SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CDiagramView::HideHyperlinkTip()
{
    // Stopped even when the tip is hidden, so that no pending delay fires later.
    KillTimer(kHyperlinkTipTimer);
    CWnd* pTip = GetHyperlinkTip();
    if (pTip != nullptr && pTip->IsWindowVisible())
    {
        pTip->ShowWindow(SW_HIDE);
        // Repaints the uncovered part of the view at once instead of waiting for the queue.
        UpdateWindow();
    }
}
