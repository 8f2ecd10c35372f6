/*
 * Paints a page background as plain white, a colour or pattern fill, a gradient or a picture, and
 * returns its base colour. DrawPageBackground splits a partitioned page into cells and moves the
 * window origin, so that each cell is painted as a rectangle starting at (0, 0).
 * DrawPageBackgroundPart picks the painter by the form's kind. Colours are mapped for the display
 * mode on the way, for fills only in grey-scale mode.
 */
#include "foundation/draw/PageBackground.h"

#include "foundation/device/DeviceKind.h"
#include "foundation/device/DisplayColor.h"
#include "foundation/draw/GradientFill.h"
#include "foundation/draw/PatternBrush.h"
#include "foundation/image/ImageFormat.h"
#include "foundation/image/PictureDraw.h"
#include "framework/core/MulDiv.h"
#include "framework/gdi/Dc.h"

namespace
{

constexpr COLORREF kWhite = RGB(255, 255, 255);

COLORREF PaintFill(CDC* pDC, const RECT& rect, const BackgroundFill& fill, int zoom, DWORD flags)
{
    COLORREF color = fill.Color0, second = fill.Color1;
    if ((flags & DisplayModeMask) == DisplayModeGrayScale)
    {
        color = MapDisplayColor(pDC, color, flags);
        second = MapDisplayColor(pDC, second, flags);
    }
    if (fill.Pattern == 1)
    {
        pDC->FillSolidRect(&rect, color);
        return color;
    }
    CPatternBrush brush(static_cast<UINT>(fill.Pattern), color, second);
    // Recorded and previewed output keeps the plain brush: it stays small.
    if (IsPrintPreviewDC(pDC) || IsMetafileDC(pDC) || IsMetaFileDCObject(pDC))
        pDC->FillRect(&rect, &brush);
    else
        FillRectWithPatternBitmap(pDC, &brush, rect, zoom, nullptr);
    return color;
}

COLORREF PaintPicture(CDC* pDC, const RECT& rect, const PageBackgroundData& form, int zoom, DWORD flags)
{
    const BackgroundImage& image = form.BackgroundProperty.Image;
    const COLORREF color = MapDisplayColor(pDC, image.Color, flags);
    // The saved state covers the background colour and the clip region set below.
    const int saved = pDC->SaveDC();
    pDC->SetBkColor(color);
    CBrush brush(color);
    // The colour goes down first, so it shows where the picture does not reach or when there is no
    // picture data.
    pDC->FillRect(&rect, &brush);
    if (form.pBackgroundData != nullptr && form.BackgroundSize != 0)
    {
        CRgn clip;
        clip.CreateRectRgnIndirect(&rect);
        const CPoint org = pDC->GetWindowOrg();
        // Clip regions are in device units while rect is logical. Taking off the window origin
        // converts it, which matters because DrawPageBackground moves that origin for each cell.
        clip.OffsetRgn(-org.x, -org.y);
        pDC->SelectClipRgn(&clip);
        CRect dest(rect);
        DWORD drawFlags = flags;
        if (image.Layout != 1)
        {
            const CSize size = GetImageSize(form.pBackgroundData, form.BackgroundSize);
            const int w = size.cx * zoom / 100, h = size.cy * zoom / 100;
            if (image.Layout == 2)
            {
                // Centred at its zoomed size: a picture 400 wide at zoom 50 becomes 200 and starts
                // at 400 in a rect from 0 to 1000. One larger than rect starts outside it and is
                // cut by the clip region.
                const int left = rect.left + (rect.right - rect.left - w) / 2;
                const int top = rect.top + (rect.bottom - rect.top - h) / 2;
                dest = CRect(left, top, left + w, top + h);
            }
            else
                drawFlags |= DrawPictureTile;
        }
        DrawImageData(pDC, dest, nullptr, form.pBackgroundData, form.BackgroundSize, drawFlags, zoom, 0, nullptr);
    }
    pDC->RestoreDC(saved);
    return color;
}

} // namespace

COLORREF DrawPageBackgroundPart(CDC* pDC, const RECT& rect, const PageBackgroundData& form, int zoom, DWORD flags)
{
    // Monochrome mode paints nothing and reports white.
    if ((flags & DisplayModeMask) == DisplayModeMonochrome)
        return kWhite;
    switch (form.GetKind())
    {
    case PageBackgroundNone:
        if (!IsPrinterDC(pDC))
            pDC->FillSolidRect(&rect, kWhite);
        return kWhite;
    case PageBackgroundFill:
        return PaintFill(pDC, rect, form.BackgroundProperty.Fill, zoom, flags);
    case PageBackgroundGradient: {
        const BackgroundGradation& g = form.BackgroundProperty.Gradation;
        const COLORREF colors[3] = {MapDisplayColor(pDC, g.Color0, flags), MapDisplayColor(pDC, g.Color1, flags),
                                    MapDisplayColor(pDC, g.Color2, flags)};
        FillGradientRect(pDC, rect, colors, g.ColorCount, g.Effect, g.Horizontal, g.Vertical);
        return colors[0];
    }
    case PageBackgroundPicture:
        return PaintPicture(pDC, rect, form, zoom, flags);
    default:
        return kWhite;
    }
}

COLORREF DrawPageBackground(CDC* pDC, const RECT& pageRect, const PageBackgroundData& form, int zoom, DWORD flags)
{
    const int cols = form.HorzPartition + 1, rows = form.VertPartition + 1;
    // A single cell, or counts that yield no cells, take the whole page rectangle, and the margins
    // are not applied.
    if (cols * rows == 1 || form.Partitioned == 0 || cols <= 0 || rows <= 0)
        return DrawPageBackgroundPart(pDC, pageRect, form, zoom, flags);

    const int k = zoom * 86;
    const int gx = form.HorzPartitionWidth, gy = form.VertPartitionWidth;
    // Space left for the cells after gaps and margins: width 10000 with 2 columns, a gap of 500
    // and margins of 1000 leaves 7500.
    const int wa = form.Width - (cols - 1) * gx - form.Margin.right - form.Margin.left;
    const int ha = form.Height - (rows - 1) * gy - form.Margin.bottom - form.Margin.top;
    // Form lengths scale by k / 25400, so 2540 at zoom 100 becomes 860.
    const int pw = MulDiv(wa, k, cols * 25400), ph = MulDiv(ha, k, rows * 25400);
    const int ox = MulDiv(form.Margin.left, k, 25400) + pageRect.left;
    const int oy = MulDiv(form.Margin.top, k, 25400) + pageRect.top;
    const int gxd = MulDiv(gx, k, 25400), gyd = MulDiv(gy, k, 25400);
    const int wad = MulDiv(wa, k, 25400), had = MulDiv(ha, k, 25400);

    const CPoint org = pDC->GetWindowOrg();
    COLORREF result = kWhite;
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j)
        {
            // Cell offsets are taken from the whole extent, not by adding up pw and ph, so
            // rounding does not pile up from cell to cell. Lowering the origin moves the output
            // right and down.
            pDC->SetWindowOrg(org.x - MulDiv(wad, j, cols) - j * gxd - ox, org.y - MulDiv(had, i, rows) - i * gyd - oy);
            result = DrawPageBackgroundPart(pDC, RECT{0, 0, pw, ph}, form, zoom, flags);
        }
    pDC->SetWindowOrg(org);
    return result;
}
