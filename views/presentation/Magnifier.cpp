// The slide show's magnifier: a lens outlined on the page that follows the
// pointer, and the picture of the lens area drawn from the page's elements
// at the magnification M.
#include "document/OlvoDoc.h"
#include "document/OlvoPage.h"
#include "framework/core/MulDiv.h"
#include "framework/gdi/Dc.h"
#include "framework/gdi/DcSelection.h"
#include "framework/win/ComboBox.h"
#include "framework/win/Cursor.h"
#include "framework/win/Menu.h"
#include "framework/win/PaintDc.h"
#include "framework/win/SystemMetrics.h"
#include "model/render/DrawFlags.h"
#include "resources/Program/SlideShowResources.h"
#include "views/PageDrawing.h"
#include "views/presentation/SlideShowWnd.h"

#include <algorithm>

namespace
{

constexpr COLORREF kMagnifierBlack = RGB(0, 0, 0);
constexpr COLORREF kMagnifierWhite = RGB(255, 255, 255);
constexpr COLORREF kShadow = RGB(128, 128, 128);

// Gives the index of a percentage among the steps, or -1 when it is not one of them.
// SetMagnification uses the -1 to recognise a value that has to be moved to a step.
int StepIndex(int nPercent)
{
    for (int i = 0; i < CSlideShowWnd::kStepCount; ++i)
        if (CSlideShowWnd::kSteps[i] == nPercent)
            return i;
    return -1;
}

} // namespace

// A value off the steps (a hand-edited profile) takes the next step up, so
// that every step from there on is a step.
int CSlideShowWnd::NextLargerStep(int nPercent)
{
    for (int nStep : kSteps)
        if (nStep > nPercent)
            return nStep;
    // Past the top step the result is the top step, so enlarging stops there and a stored value
    // above it comes down to it.
    return nPercent > kSteps[kStepCount - 1] ? kSteps[kStepCount - 1] : nPercent;
}

// Searches from the top down, which finds the nearest smaller step because kSteps ascends. At or
// below the lowest step the value comes back unchanged.
int CSlideShowWnd::NextSmallerStep(int nPercent)
{
    for (int i = kStepCount - 1; i >= 0; --i)
        if (kSteps[i] < nPercent)
            return kSteps[i];
    return nPercent;
}

// Sets the magnification and fits the lens to it. The lens is the part of the page that fills the
// window at M, measured in pixels of the page as shown at zoom F: with F 50, M 100 and 960 pixels
// of client width left after c, it is 960 * 50 / 100 = 480 wide.
void CSlideShowWnd::SetMagnification(int nPercent)
{
    if (StepIndex(nPercent) < 0)
        nPercent = NextLargerStep(nPercent);
    m_nMagnification = nPercent;
    const SlideGeometry& g = m_geometry;
    const int F = std::max(1, g.nZoom);
    const int M = std::max(1, m_nMagnification);
    const CRect client = ClientRect();
    const int c = 2 * std::min(g.x0, g.y0) + 24;
    const CSize old = m_lensSize;
    // The cap at the paper size is what lets ClampLens fit the lens on the paper; the floor of 1
    // keeps it from being empty in a very small window.
    m_lensSize.cx = std::max(1, std::min(MulDiv(client.Width() - c, F, M), g.nPaperWidth));
    m_lensSize.cy = std::max(1, std::min(MulDiv(client.Height() - c, F, M), g.nPaperHeight));
    // The lens keeps its centre; it is not clamped until it next moves.
    const CRect oldLens = m_rcLens;
    // Half of the growth goes to each side: when the width goes from 400 to 480, the left edge
    // moves 40 to the left.
    m_rcLens.left -= (m_lensSize.cx - old.cx) / 2;
    m_rcLens.top -= (m_lensSize.cy - old.cy) / 2;
    m_rcLens.right = m_rcLens.left + m_lensSize.cx;
    m_rcLens.bottom = m_rcLens.top + m_lensSize.cy;
    if (m_bMagnifier && GetSafeHwnd() != nullptr)
    {
        if (m_bMagnified)
        {
            Invalidate(FALSE);
            UpdateWindow();
        }
        else
        {
            HideToolbar();
            CClientDC dc(this);
            // The old outline is wiped before the new one is drawn. In the other order the
            // restored area would cover the new frame wherever the two overlap.
            RestoreArea(&dc, oldLens);
            OutlineLens(&dc);
        }
    }
    SelectMagnificationItem();
}

// Moves the lens back onto the paper without changing its size. SetMagnification keeps the lens no
// larger than the paper, so the right and bottom corrections cannot push it out again on the left
// or top.
void CSlideShowWnd::ClampLens()
{
    const SlideGeometry& g = m_geometry;
    const int w = m_lensSize.cx, h = m_lensSize.cy;
    if (m_rcLens.left < g.x0)
    {
        m_rcLens.left = g.x0;
        m_rcLens.right = g.x0 + w;
    }
    if (m_rcLens.top < g.y0)
    {
        m_rcLens.top = g.y0;
        m_rcLens.bottom = g.y0 + h;
    }
    if (m_rcLens.right > g.x0 + g.nPaperWidth)
    {
        m_rcLens.right = g.x0 + g.nPaperWidth;
        m_rcLens.left = m_rcLens.right - w;
    }
    if (m_rcLens.bottom > g.y0 + g.nPaperHeight)
    {
        m_rcLens.bottom = g.y0 + g.nPaperHeight;
        m_rcLens.top = m_rcLens.bottom - h;
    }
}

void CSlideShowWnd::OnStep(UINT nID)
{
    // The command ID serves as the index, so the magnification commands must be consecutive, start
    // at ID_MAGNIFY_50 and follow the order of kSteps.
    SetMagnification(kSteps[nID - ID_MAGNIFY_50]);
}

void CSlideShowWnd::OnLarger()
{
    SetMagnification(NextLargerStep(m_nMagnification));
}

void CSlideShowWnd::OnSmaller()
{
    const int nSmaller = NextSmallerStep(m_nMagnification);
    // A step at or below the page's own zoom is refused, as it would show the page no larger than
    // it already is.
    if (nSmaller > m_geometry.nZoom)
        SetMagnification(nSmaller);
}

void CSlideShowWnd::OnMagnifier()
{
    if (m_bMagnifier)
        MagnifierOff();
    else if (m_geometry.nZoom < 200)
        MagnifierOn();
}

// Stops the step timer, which MagnifierOff starts again, and centres the lens on m_ptLast. The
// lens is clamped before the repaint, so painting meets a lens that is already on the paper.
void CSlideShowWnd::MagnifierOn()
{
    HideToolbar();
    KillTimer(kTimerStep);
    m_bMagnifier = true;
    const CRect client = ClientRect();
    m_ptLast = client.CenterPoint();
    PointerToRemembered();
    m_rcLens = CRect(CPoint(m_ptLast.x - m_lensSize.cx / 2, m_ptLast.y - m_lensSize.cy / 2), m_lensSize);
    ClampLens();
    Invalidate(FALSE);
    UpdateWindow();
    UpdateToolbarChecks();
}

void CSlideShowWnd::MagnifierOff()
{
    // The pointer may still be confined by ConfineToPicture; a null rectangle gives it the whole
    // screen back.
    ClipCursor(nullptr);
    m_bMagnifier = false;
    m_bMagnified = false;
    Invalidate(FALSE);
    UpdateWindow();
    UpdateToolbarChecks();
    StartStepTimer();
}

void CSlideShowWnd::Magnify()
{
    m_bMagnified = true;
    KillTimer(kTimerStep);
    Invalidate(FALSE);
    // The repaint has to come before ConfineToPicture, which reads m_rcMagnified, the rectangle
    // that DrawMagnified sets.
    UpdateWindow();
    ConfineToPicture();
}

void CSlideShowWnd::EndMagnified()
{
    HideToolbar();
    ClipCursor(nullptr);
    m_bMagnified = false;
    Invalidate(FALSE);
    UpdateWindow();
    // The pointer moved over the magnified picture, so the lens is placed anew around its last
    // position. The outline follows the repaint, which would otherwise cover it.
    m_rcLens = CRect(CPoint(m_ptLast.x - m_lensSize.cx / 2, m_ptLast.y - m_lensSize.cy / 2), m_lensSize);
    ClampLens();
    CClientDC dc(this);
    OutlineLens(&dc);
}

// ClipCursor takes screen coordinates, hence the conversion. The inset of 2 keeps the pointer off
// the picture's frame.
void CSlideShowWnd::ConfineToPicture()
{
    CRect rc = m_rcMagnified;
    rc.DeflateRect(2, 2);
    ClientToScreen(&rc);
    ClipCursor(&rc);
}

// Takes a distance in pixels of the magnified picture and moves the lens by the matching distance
// on the page: with F 50 and magnification 150, a dx of 30 moves it 10. If clamping takes the
// whole move back, nothing is repainted.
void CSlideShowWnd::Pan(int dx, int dy)
{
    const int F = std::max(1, m_geometry.nZoom);
    const CRect old = m_rcLens;
    m_rcLens.OffsetRect(MulDiv(dx, F, m_nMagnification), MulDiv(dy, F, m_nMagnification));
    ClampLens();
    if (m_rcLens == old)
        return;
    HideToolbar();
    Invalidate(FALSE);
    UpdateWindow();
}

void CSlideShowWnd::OutlineLens(CDC* pDC)
{
    CBrush black(kMagnifierBlack);
    pDC->FrameRect(&m_rcLens, &black);
}

// Puts the buffered page back inside rc, then the pen strokes over it, since they are drawn apart
// from the buffer. The clip keeps the strokes outside rc from being drawn a second time.
void CSlideShowWnd::RestoreArea(CDC* pDC, const CRect& rc)
{
    CSavedDC saved(pDC);
    pDC->IntersectClipRect(&rc);
    GetCurrentBuffer().CopyTo(pDC, rc);
    DrawPenStrokes(pDC);
}

void CSlideShowWnd::DrawMagnified(CDC* pDC)
{
    const SlideGeometry& g = m_geometry;
    const CRect client = ClientRect();
    const int W = client.Width(), H = client.Height();
    const int F = std::max(1, g.nZoom);
    const int M = std::max(1, m_nMagnification);
    const int b = std::min(g.x0, g.y0);
    int cx = W - 4 * b + 8;
    int cy = H - 4 * b + 8;
    const int lw = std::max(1, static_cast<int>(m_rcLens.Width()));
    const int lh = std::max(1, static_cast<int>(m_rcLens.Height()));
    // Where the whole paper fits at M in one direction, that side follows the lens's proportions
    // instead of the window. With a lens of 300 by 200 and cy 600, cx becomes 900; if the height
    // fits too, cy is worked out from that cx and stays 600.
    if (g.nPaperWidth < MulDiv(W - 2 * b, F, M))
        cx = MulDiv(lw, cy, lh);
    if (g.nPaperHeight < MulDiv(H - 2 * b, F, M))
        cy = MulDiv(lh, cx, lw);
    m_rcMagnified = CRect(CPoint((W - cx) / 2, (H - cy) / 2), CSize(cx, cy));
    const CRect& rc = m_rcMagnified;

    CBrush black(kMagnifierBlack);
    pDC->FillSolidRect(&rc, kMagnifierWhite);
    pDC->FrameRect(&rc, &black);
    pDC->FillSolidRect(rc.left + 4, rc.bottom, rc.Width(), 4, kShadow);
    pDC->FillSolidRect(rc.right, rc.top + 4, 4, rc.Height(), kShadow);

    CRect inner = rc;
    inner.DeflateRect(1, 1);
    COlvoPage* pPage = m_pDoc->GetPage(m_nFirst + GetCurrentBuffer().GetPage());
    if (pPage != nullptr && !g.bBlank)
    {
        CSavedDC saved(pDC);
        pDC->IntersectClipRect(&inner);
        // The window origin that brings the lens's corner to the inner corner of the frame. With
        // the lens 100 pixels into the paper, F 50, M 100 and inner.left 40, xOrg is 200 - 40 =
        // 160, so paper point 200 lands at 40.
        const int xOrg = MulDiv(m_rcLens.left - g.x0, M, F) - inner.left;
        const int yOrg = MulDiv(m_rcLens.top - g.y0, M, F) - inner.top;
        const CRect paper(-xOrg, -yOrg, -xOrg + MulDiv(g.nPaperWidth, M, F), -yOrg + MulDiv(g.nPaperHeight, M, F));
        DrawPageBackground(pDC, paper, CPageDrawing::BackgroundOf(*pPage), M, DrawFlag::ClipboardBitmap);
        const int nLeft = MulDiv(g.nLeft, M, F), nTop = MulDiv(g.nTop, M, F);
        // Elements are placed from the page's own origin, which lies nLeft and nTop inside the
        // paper, so the origin is shifted by that margin after the background is drawn.
        pDC->SetWindowOrg(xOrg - nLeft, yOrg - nTop);
        // The page as its done steps left it, each counted in full: an
        // element to dim or hide at the next step is dimmed or gone here.
        StopPictureAnimations();
        const CStepState state(AnimationsUsed(), &m_steps, m_nStep, true);
        DrawShowElements(pDC, m_pDoc, *pPage, M, state, nullptr, DrawFlag::Presentation | DrawModeDragPreview);
    }
    // The clip set for the page ended with its block, so it is set again for the strokes, which
    // also go over a blank page.
    CSavedDC saved(pDC);
    pDC->IntersectClipRect(&inner);
    DrawPenStrokes(pDC, m_rcLens.TopLeft(), inner.TopLeft(), M, F);
}

void CSlideShowWnd::FillMagnificationList()
{
    if (m_pCombo == nullptr || m_pCombo->GetSafeHwnd() == nullptr)
        return;
    m_pCombo->ResetContent();
    for (int i = 0; i < kStepCount; ++i)
    {
        if (kSteps[i] <= m_geometry.nZoom)
            continue;
        CString text;
        text.Format("%d%%", kSteps[i]);
        const int nItem = m_pCombo->AddString(text);
        // The item carries its command ID, because its position in the list differs from the
        // step's index once the lower steps are left out.
        m_pCombo->SetItemData(nItem, ID_MAGNIFY_50 + static_cast<UINT>(i));
    }
    m_pCombo->EnableWindow(m_pCombo->GetCount() > 0);
}

void CSlideShowWnd::SelectMagnificationItem()
{
    if (m_pCombo == nullptr || m_pCombo->GetSafeHwnd() == nullptr || !m_pCombo->IsWindowEnabled())
        return;
    // The steps left out are the lowest ones, so their number is the shift between step index and
    // list position: with two left out, step 5 is item 3.
    const int nLeftOut = kStepCount - m_pCombo->GetCount();
    m_pCombo->SetCurSel(StepIndex(m_nMagnification) - nLeftOut);
}

void CSlideShowWnd::OnInitMenuPopup(CMenu* pPopupMenu, UINT, BOOL bSysMenu)
{
    if (pPopupMenu == nullptr || bSysMenu)
        return;
    const int F = m_geometry.nZoom;
    pPopupMenu->CheckMenuItem(ID_MAGNIFIER, MF_BYCOMMAND | (m_bMagnifier ? MF_CHECKED : MF_UNCHECKED));
    pPopupMenu->EnableMenuItem(ID_MAGNIFIER, MF_BYCOMMAND | (F >= 200 ? MF_GRAYED : MF_ENABLED));
    // A magnification that is not a step gets no radio mark.
    if (const int i = StepIndex(m_nMagnification); i >= 0)
        pPopupMenu->CheckMenuRadioItem(ID_MAGNIFY_50, ID_MAGNIFY_200, ID_MAGNIFY_50 + static_cast<UINT>(i),
                                       MF_BYCOMMAND);
    for (int i = 0; i < kStepCount; ++i)
        pPopupMenu->EnableMenuItem(ID_MAGNIFY_50 + static_cast<UINT>(i),
                                   MF_BYCOMMAND | (kSteps[i] <= F ? MF_GRAYED : MF_ENABLED));
    const UINT nColor = PenColorCommand(m_logPen.lopnColor);
    for (UINT nID : {ID_PEN_BLACK, ID_PEN_RED, ID_PEN_WHITE, ID_PEN_BLUE, ID_PEN_GREEN, ID_PEN_YELLOW})
        pPopupMenu->CheckMenuItem(nID, MF_BYCOMMAND | (nID == nColor ? MF_CHECKED : MF_UNCHECKED));
    const UINT nWidth = PenWidthCommand(m_logPen.lopnWidth.x);
    // This loop needs the width commands to be consecutive from ID_PEN_THIN to ID_PEN_THICK.
    for (UINT nID = ID_PEN_THIN; nID <= ID_PEN_THICK; ++nID)
        pPopupMenu->CheckMenuItem(nID, MF_BYCOMMAND | (nID == nWidth ? MF_CHECKED : MF_UNCHECKED));
}
