/*
 * Paints a small picture of one sheet. NupPreviewGrid picks the cells, and DrawNupPreview fits the
 * sheet into the area, trims it so the cells come out equal, then draws separators, memo rules and
 * page numbers. Pens are shared through the device context, so each drawing step selects the one
 * it needs, and the old pen and brush go back on every exit after they were replaced.
 */
#include "ui/print/NupPreview.h"

#include "foundation/device/ColorUtil.h"
#include "framework/gdi/Dc.h"
#include "framework/gdi/GdiObject.h"
#include "framework/gdi/SysColor.h"
#include "ui/print/PrintSettings.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

CSize NupPreviewGrid(int nLayout, bool bMemo, bool bPortrait)
{
    switch (nLayout)
    {
    case NUP_LAYOUT_2:
        // With a memo the landscape page is above its memo.
        return bPortrait ? CSize(2, 1) : CSize(1, 2);
    case NUP_LAYOUT_4:
        return CSize(2, 2);
    // With a memo this layout is three pages beside three memos, whichever way the page is turned.
    case NUP_LAYOUT_8:
        if (bMemo)
            return CSize(2, 3);
        return bPortrait ? CSize(4, 2) : CSize(2, 4);
    default:
        return CSize(1, 1);
    }
}

namespace
{

// The landscape one-page memo layout: the page above, its memo below.
bool MemoBelow(int nLayout, bool bMemo, bool bPortrait)
{
    return bMemo && nLayout == NUP_LAYOUT_2 && !bPortrait;
}

void Line(CDC* pDC, int x1, int y1, int x2, int y2)
{
    pDC->MoveTo(x1, y1);
    pDC->LineTo(x2, y2);
}

// The right and bottom edges of a CRect lie outside it, hence the -1. LineTo leaves out its end
// point, which the next line draws as its start, so the four lines close the frame.
void Frame(CDC* pDC, const CRect& r)
{
    Line(pDC, r.left, r.top, r.right - 1, r.top);
    Line(pDC, r.right - 1, r.top, r.right - 1, r.bottom - 1);
    Line(pDC, r.right - 1, r.bottom - 1, r.left, r.bottom - 1);
    Line(pDC, r.left, r.bottom - 1, r.left, r.top);
}

} // namespace

void DrawNupPreview(CDC* pDC, const CRect& area, int paperWidth, int paperHeight, bool bPortrait, int nLayout,
                    bool bMemo, int nSeparator)
{
    if (pDC == nullptr || area.Width() <= 0 || area.Height() <= 0)
        return;
    pDC->FillSolidRect(&area, GetSysColor(COLOR_BTNFACE));
    const CSize grid = NupPreviewGrid(nLayout, bMemo, bPortrait);
    const bool bBelow = MemoBelow(nLayout, bMemo, bPortrait);

    // The sheet: the paper's shape fitted into the area less the shadow.
    long pw = std::max(1, std::min(std::abs(paperWidth), std::abs(paperHeight)));
    // Signs are dropped and a zero side counts as 1, so the divisions below are defined. Short by
    // long is portrait; the swap turns it.
    long ph = std::max(1, std::max(std::abs(paperWidth), std::abs(paperHeight)));
    if (!bPortrait)
        std::swap(pw, ph);
    const int aw = area.Width() - 3, ah = area.Height() - 3;
    if (aw < 8 || ah < 8)
        return;
    // The full width is tried first, then the full height. With 100 x 100 free and paper 2100 x
    // 2970, h would be 141, so h becomes 100 and w 70. The 64-bit product avoids overflow.
    int w = aw, h = static_cast<int>(int64_t(aw) * ph / pw);
    if (h > ah)
    {
        h = ah;
        w = static_cast<int>(int64_t(ah) * pw / ph);
    }
    // The 6 is the 3-pixel border on both sides. With three rows and h = 100, 94 % 3 is 1, so h
    // becomes 99 and each row is exactly 31 pixels high.
    if (grid.cx * grid.cy > 1)
    {
        // Cells divide the inside evenly.
        w -= std::max(0, w - 6) % grid.cx;
        h -= std::max(0, h - 6) % grid.cy;
    }
    const int x = area.left + (aw - w) / 2, y = area.top + (ah - h) / 2;
    const CRect sheet(x, y, x + w, y + h);
    CRect shadow = sheet;
    shadow.OffsetRect(3, 3);
    pDC->FillSolidRect(&shadow, GetGrayColor());
    CPen black(PS_SOLID, 1, RGB(0, 0, 0));
    CPen light(PS_SOLID, 1, GetLightGrayColor());
    CPen gray(PS_SOLID, 1, GetGrayColor());
    CBrush white(RGB(255, 255, 255));
    // The pens and the brush are locals, so the old ones must be selected back before returning,
    // while these still exist.
    CPen* pOldPen = pDC->SelectObject(&black);
    CBrush* pOldBrush = pDC->SelectObject(&white);
    pDC->Rectangle(&sheet);
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(RGB(0, 0, 0));

    auto number = [&](const CRect& r, int n) {
        char text[16];
        std::snprintf(text, sizeof text, "%d", n);
        CRect rc = r;
        pDC->DrawText(text, -1, &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    };
    // A single cell shows just the number 1; memo and separator play no part.
    if (grid.cx * grid.cy == 1)
    {
        number(sheet, 1);
        pDC->SelectObject(pOldPen);
        pDC->SelectObject(pOldBrush);
        return;
    }

    const CRect inside(sheet.left + 3, sheet.top + 3, sheet.right - 3, sheet.bottom - 3);
    const int cw = inside.Width() / grid.cx, ch = inside.Height() / grid.cy;
    if (cw <= 0 || ch <= 0)
    {
        pDC->SelectObject(pOldPen);
        pDC->SelectObject(pOldBrush);
        return;
    }
    // Separator lines between rows and between columns.
    if (nSeparator == NUP_SEPARATOR_NONE || nSeparator == NUP_SEPARATOR_BOUNDARY)
    {
        // Both of these styles draw lines across the whole grid: light and full length for none,
        // black and 3 pixels short at each end for boundary. The other styles are drawn cell by
        // cell below.
        const int inset = nSeparator == NUP_SEPARATOR_BOUNDARY ? 3 : 0;
        pDC->SelectObject(nSeparator == NUP_SEPARATOR_NONE ? &light : &black);
        for (int c = 1; c < grid.cx; ++c)
            Line(pDC, inside.left + c * cw, inside.top + inset, inside.left + c * cw,
                 inside.top + grid.cy * ch - inset);
        for (int r = 1; r < grid.cy; ++r)
            Line(pDC, inside.left + inset, inside.top + r * ch, inside.left + grid.cx * cw - inset,
                 inside.top + r * ch);
    }
    // The distance between memo rules grows with the sheet: a longer side of 99 gives 6 pixels,
    // and small sheets stay at 3.
    const int spacing = std::max(3, static_cast<int>(std::max(sheet.Width(), sheet.Height()) / 15));
    int n = 0;
    for (int r = 0; r < grid.cy; ++r)
        for (int c = 0; c < grid.cx; ++c)
        {
            const CRect cell(inside.left + c * cw, inside.top + r * ch, inside.left + (c + 1) * cw,
                             inside.top + (r + 1) * ch);
            // Memos take the odd rows when they lie below and the odd columns otherwise, so pages
            // in the three-row memo layout are numbered 1, 2, 3 downwards.
            const bool bMemoCell = bMemo && (bBelow ? r % 2 == 1 : c % 2 == 1);
            if (bMemoCell)
            {
                pDC->SelectObject(&gray);
                // Rules are laid from the bottom up and stop 4 pixels below the cell's top, so any
                // uneven remainder ends up at the top.
                const int bottom = cell.bottom - (nSeparator == NUP_SEPARATOR_SHADOW ? 4 : 3);
                for (int ly = bottom; ly > cell.top + 4; ly -= spacing)
                    Line(pDC, cell.left + spacing / 2, ly, cell.right - spacing / 2, ly);
                continue;
            }
            CRect page = cell;
            // A memo cell before this one may have left the gray pen selected.
            pDC->SelectObject(&black);
            if (nSeparator == NUP_SEPARATOR_PARTITION)
                Frame(pDC, cell);
            else if (nSeparator == NUP_SEPARATOR_FRAME)
            {
                page.DeflateRect(2, 2);
                Frame(pDC, page);
            }
            else if (nSeparator == NUP_SEPARATOR_SHADOW)
            {
                // Shadow and page are both 2 pixels smaller than the cell. The page is moved back
                // to the cell's top left corner, so the shadow shows as a strip at the right and
                // bottom.
                CRect back = cell;
                back.left += 2;
                back.top += 2;
                pDC->FillSolidRect(&back, GetLightGrayColor());
                page = back;
                page.OffsetRect(-2, -2);
                pDC->FillSolidRect(&page, RGB(255, 255, 255));
                Frame(pDC, page);
            }
            number(page, ++n);
        }
    pDC->SelectObject(pOldPen);
    pDC->SelectObject(pOldBrush);
}
