// Opening and closing a paragraph with a short slide: the part of the sheet
// below it is pushed down or pulled up in about an eighth of a second at
// the speed the screen copies at.
#include "document/OlvoDoc.h"
#include "framework/core/MulDiv.h"
#include "framework/gdi/Dc.h"
#include "framework/gdi/GdiObject.h"
#include "framework/os/TickCount.h"
#include "model/element/OlvoObject.h"
#include "views/outline/DocumentView.h"
#include "views/presentation/PageTransition.h"

#include <algorithm>

namespace
{
constexpr UINT IDS_SLIDE_UNDO_OPEN_ISLAND = 40371;
// The calibration runs at least this long, in milliseconds.
constexpr DWORD kCalibration = 100;
// No more frames than rows moved, and never an endless slide.
constexpr int kMaxFrames = 1000;

// An off-screen picture of a strip of the window.
struct Strip
{
    CDC dc;
    CBitmap bitmap;
    CBitmap* pOld = nullptr;
    bool Make(CDC* pLike, int cx, int cy)
    {
        if (cx <= 0 || cy <= 0 || !dc.CreateCompatibleDC(pLike) || !bitmap.CreateCompatibleBitmap(pLike, cx, cy))
            return false;
        pOld = dc.SelectObject(&bitmap);
        return true;
    }
    ~Strip()
    {
        if (pOld != nullptr)
            dc.SelectObject(pOld);
    }
};
} // namespace

void CDocumentView::SlideOpen(COlvoObject* pElement)
{
    Slide(pElement, true);
}

void CDocumentView::SlideClose(COlvoObject* pElement)
{
    Slide(pElement, false);
}

void CDocumentView::Slide(COlvoObject* pElement, bool bOpen)
{
    COlvoDoc* pDoc = GetDocument();
    if (pDoc == nullptr || pElement == nullptr || GetSafeHwnd() == nullptr)
        return;
    if (bOpen)
        pDoc->RecordUndo(IDS_SLIDE_UNDO_OPEN_ISLAND);
    const int nZoom = GetZoom();
    const CPoint scroll = GetScrollPosition();
    CRect rcDraw;
    GetDrawingRect(&rcDraw);
    const CRect sheet = GetSheetRect(nZoom);
    const CSize area = GetTextArea(nZoom);
    const int s = nZoom / 50;
    const int y0 = pElement->m_ObjectData.DocumentDispPos.bottom + s;
    const int xLeft = sheet.left;
    const int nWidth = sheet.right - xLeft;
    const int yEnd = std::min(static_cast<int>(area.cy), static_cast<int>(rcDraw.bottom) + scroll.y);
    const bool bOnSheet = pElement->m_ObjectData.DocumetPageNo == m_nCurrentSheet;

    // The children's height, before a close hides them from the measure.
    if (bOpen)
        pElement->SetExpanded(true, false);
    int h = pElement->GetDocumentHeight(false, s);
    if (!bOpen)
        pElement->SetExpanded(false, false);
    h = std::min(h, yEnd - y0);
    pDoc->SetModifiedFlag(TRUE);
    if (!bOnSheet || h <= 0 || nWidth <= 0 || y0 >= yEnd)
    {
        Refresh();
        return;
    }

    CDC* pDC = GetClippedDC();
    if (pDC == nullptr)
    {
        Refresh();
        return;
    }
    pDC->SetWindowOrg(scroll);
    const CPageTransition transition(this);
    // Paints the sheet as it now is into a strip of the window, rows
    // [yTop, yTop + cy) of the sheet.
    auto paintInto = [this, xLeft, nWidth, nZoom, area](Strip& strip, int yTop, int cy) {
        strip.dc.SetWindowOrg(xLeft, yTop);
        strip.dc.FillSolidRect(xLeft, yTop, nWidth, cy, RGB(255, 255, 255));
        strip.dc.SetBkMode(TRANSPARENT);
        m_aMarkRects.clear();
        m_aMarkObjects.clear();
        m_aParaRects.clear();
        m_aParaObjects.clear();
        const CRect clip(xLeft, yTop, xLeft + nWidth, yTop + cy);
        m_nSheetTotal = 0;
        m_nSheetTotal = DrawScaled(&strip.dc, nZoom, area.cx, area.cy, static_cast<DWORD>(GetDisplayMode()), &clip);
    };
    // The first strip is what moves, the second what comes into view.
    Strip moving;
    Strip shown;
    int nMoving = 0;
    if (bOpen)
    {
        nMoving = yEnd - y0;
        if (!moving.Make(pDC, nWidth, nMoving) || !shown.Make(pDC, nWidth, h))
        {
            ReleaseDC(pDC);
            Refresh();
            return;
        }
        moving.dc.BitBlt(0, 0, nWidth, nMoving, pDC, xLeft, y0, SRCCOPY);
        paintInto(shown, y0, h);
        shown.dc.SetWindowOrg(0, 0);
    }
    else
    {
        nMoving = yEnd - y0 - h;
        if ((nMoving > 0 && !moving.Make(pDC, nWidth, nMoving)) || !shown.Make(pDC, nWidth, h))
        {
            ReleaseDC(pDC);
            Refresh();
            return;
        }
        if (nMoving > 0)
            moving.dc.BitBlt(0, 0, nWidth, nMoving, pDC, xLeft, y0 + h, SRCCOPY);
        paintInto(shown, yEnd - h, h);
        shown.dc.SetWindowOrg(0, 0);
        nMoving = std::max(nMoving, 0);
    }
    // The mark beside the paragraph shows its new state at once.
    if (m_bShowMarks)
    {
        const CRect rcMark = CalcMarkRect(GetNumberRect(pElement), pElement->m_ObjectData.DocumentDispPos.top, nZoom);
        CPen* pOldPen = pDC->SelectObject(&m_penMark);
        DrawMark(pDC, rcMark.left, rcMark.top, rcMark.Width(), bOpen ? 1 : 2);
        pDC->SelectObject(pOldPen);
    }

    // The speed: copies of what is on the screen back in place.
    const int yMoving = bOpen ? y0 : y0 + h;
    const DWORD dwStart = GetTickCount();
    DWORD dwElapsed = 0;
    int nPasses = 0;
    do
    {
        if (nMoving > 0)
        {
            const int nHalf = nMoving / 2;
            transition.Blit(pDC, xLeft, yMoving, nWidth, nHalf, &moving.dc, 0, 0);
            transition.Blit(pDC, xLeft, yMoving + nHalf, nWidth, nMoving - nHalf, &moving.dc, 0, nHalf);
        }
        ++nPasses;
        dwElapsed = GetTickCount() - dwStart;
    } while (dwElapsed < kCalibration);
    int n =
        s_nSlideStepsForTesting > 0 ? s_nSlideStepsForTesting : MulDiv(1000, nPasses, static_cast<int>(dwElapsed) * 8);
    n = std::clamp(n, 1, std::min(kMaxFrames, std::max(h, 1)));

    for (int k = 0; k <= n; ++k)
    {
        const int A = MulDiv(k, h, n);
        if (bOpen)
        {
            transition.Blit(pDC, xLeft, y0, nWidth, A, &shown.dc, 0, 0);
            transition.Blit(pDC, xLeft, y0 + A, nWidth, yEnd - y0 - A, &moving.dc, 0, 0);
        }
        else
        {
            const int yTop = y0 + h - A;
            if (nMoving > 0)
                transition.Blit(pDC, xLeft, yTop, nWidth, nMoving, &moving.dc, 0, 0);
            transition.Blit(pDC, xLeft, yTop + nMoving, nWidth, A, &shown.dc, 0, 0);
        }
    }
    ReleaseDC(pDC);
    // What follows the slide is painted as a fresh paint would: the sheet's
    // total is known again and the arrays are those of the whole sheet.
    m_nSheetTotal = 0;
    Invalidate(FALSE);
    UpdateWindow();
    RefreshOverview();
}
