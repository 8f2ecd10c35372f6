/*
 * Paints colour and pattern samples into button images, each at a place worked out from the
 * image's size. PaintIntoBitmap supplies the memory context and calls the painter it is handed.
 */
#include "ui/controls/ToolbarSwatches.h"

#include "foundation/draw/PatternBrush.h"
#include "framework/gdi/Dc.h"
#include "framework/gdi/SysColor.h"
#include "framework/win/PaintDc.h"

namespace
{

constexpr int kBarRows = 3;
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

void PaintPatternSample(CDC* pDC, const CRect& rect, UINT nPattern)
{
    CPatternBrush brush(nPattern, kWhite, kBlack);
    CBrush* pOld = pDC->SelectObject(&brush);
    pDC->Rectangle(&rect);
    pDC->SelectObject(pOld);
}

} // namespace

void PaintButtonColorBar(CDC* pDC, CSize size, COLORREF color)
{
    const CRect bar(0, size.cy - kBarRows, size.cx, size.cy);
    // Compared before the mask below, which would turn this all-ones value into white.
    if (color == kNoSwatchColor)
    {
        pDC->FillSolidRect(&bar, GetSysColor(COLOR_BTNFACE));
        pDC->Draw3dRect(&bar, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
    }
    else
        pDC->FillSolidRect(&bar, color & 0xFFFFFF);
}

void PaintButtonPattern(CDC* pDC, CSize size, UINT nPattern)
{
    PaintPatternSample(pDC, CRect(0, 0, size.cx - 1, size.cy - 1), nPattern);
}

// Three pattern rows plus a one-pixel frame above and below: in an image 16 high the strip runs
// from row 11 to row 15.
void PaintButtonLineSample(CDC* pDC, CSize size, UINT nPattern)
{
    // The colour bar's rows, with the frame round them.
    PaintPatternSample(pDC, CRect(0, size.cy - kBarRows - 2, size.cx, size.cy), nPattern);
}

void PaintIntoBitmap(CWnd* pWnd, CBitmap& bitmap, const std::function<void(CDC*, CSize)>& paint)
{
    BITMAP bm{};
    if (bitmap.GetBitmap(&bm) == 0)
        return;
    CClientDC window(pWnd);
    CDC dc;
    dc.CreateCompatibleDC(&window);
    CBitmap* pOld = dc.SelectObject(&bitmap);
    paint(&dc, CSize(bm.bmWidth, bm.bmHeight));
    // The bitmap must leave the context before the caller can use it elsewhere.
    dc.SelectObject(pOld);
}
