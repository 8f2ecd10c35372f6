/*
 * Draws a DIB held as bytes into a rectangle of a device context. DrawDIB checks the bytes, copies
 * header and table so that colours can be greyed there, selects a palette, has PlaceDib work out
 * the crop, and then either stretches the picture once or repeats it as tiles. A picture without a
 * colour table that must be greyed is first redrawn into an 8-bit copy, which is sent through
 * DrawDIB again. Changes to the target context lie between SaveDC and RestoreDC.
 */
#include "foundation/image/DrawDib.h"

#include "foundation/device/DeviceKind.h"
#include "foundation/device/DisplayColor.h"
#include "foundation/image/BmpReader.h"
#include "foundation/image/ImageFormat.h"

#include "framework/core/MulDiv.h"

#include <cstring>
#include <memory>

namespace
{

bool IsMonochromeContext(CDC* pDC)
{
    return pDC->GetDeviceCaps(BITSPIXEL) * pDC->GetDeviceCaps(PLANES) == 1;
}

bool IsGreyMode(DWORD mode)
{
    return mode == 1 || mode == 2 || mode == 9;
}

// Limits two opposite positive margins to the picture's extent.
void LimitMargins(int& a, int& b, int extent)
{
    // Margins that overlap are scaled down in proportion so that together they just use up the
    // extent: 80 and 120 on a width of 100 become 40 and 60. The sum and products are long long
    // because int could overflow.
    if (a > 0 && b > 0 && static_cast<long long>(a) + b > extent)
    {
        long long sum = static_cast<long long>(a) + b;
        a = static_cast<int>(static_cast<long long>(a) * extent / sum);
        b = static_cast<int>(static_cast<long long>(b) * extent / sum);
    }
    else
    {
        // Here the margins can exceed the extent only singly, so clamping each is enough to keep
        // the remaining size from going negative.
        if (a > extent)
            a = extent;
        if (b > extent)
            b = extent;
    }
}

} // namespace

DibPlacement PlaceDib(const RECT& rcDest, const RECT* pCrop, int width, int height)
{
    DibPlacement place;
    place.dst = rcDest;
    int left = 0, top = 0, right = 0, bottom = 0;
    if (pCrop != nullptr)
    {
        left = pCrop->left, top = pCrop->top, right = pCrop->right, bottom = pCrop->bottom;
        if (left < 0)
        {
            // A negative margin leaves the picture uncropped and moves the destination edge
            // inwards instead: left = -10 shifts dst.left by +10. The right and bottom edges move
            // the other way, by adding the negative value.
            place.dst.left -= left;
            left = 0;
        }
        if (top < 0)
        {
            place.dst.top -= top;
            top = 0;
        }
        if (right < 0)
        {
            place.dst.right += right;
            right = 0;
        }
        if (bottom < 0)
        {
            place.dst.bottom += bottom;
            bottom = 0;
        }
        LimitMargins(left, right, width);
        LimitMargins(top, bottom, height);
    }
    place.srcX = left;
    place.srcY = top;
    // This may come out as 0 when the margins take the whole picture, so DrawDIB tests for
    // positive extents before it draws.
    place.srcW = width - left - right;
    place.srcH = height - top - bottom;
    return place;
}

CSize DrawDIB(CDC* pDC, const RECT& rcDest, const RECT* pCrop, const void* data, size_t size, DWORD flags, int zoom,
              DWORD rop)
{
    BmpLayout layout;
    if (pDC == nullptr || !ReadBmpLayout(data, size, layout))
        return CSize(0, 0);
    const int width = layout.width, height = layout.height;

    // Header and table, the copy every fix goes into.
    std::vector<BYTE> info(sizeof(BITMAPINFOHEADER) + layout.table.size());
    std::memcpy(info.data(), &layout.header, sizeof(BITMAPINFOHEADER));
    if (!layout.table.empty())
        std::memcpy(info.data() + sizeof(BITMAPINFOHEADER), layout.table.data(), layout.table.size());
    auto* pbmi = reinterpret_cast<BITMAPINFO*>(info.data());
    // ReadBmpLayout has set biClrUsed to the real number of table entries, so 0 here does mean
    // that there is no table, not a full default one.
    const int colors = static_cast<int>(layout.header.biClrUsed);

    DWORD mode = flags & DisplayModeMask;
    // One-bit printers are left out and get the colours unchanged.
    if (IsGreyMode(mode) && (IsDisplayDC(pDC) || (IsPrinterDC(pDC) && !IsMonochromeContext(pDC))))
    {
        if (colors == 0)
        {
            // No table to grey: go through an 8-bit copy of the picture.
            CDC memDC;
            CBitmap bitmap;
            if (!memDC.CreateCompatibleDC(pDC) || !bitmap.CreateCompatibleBitmap(pDC, width, height))
                return CSize(0, 0);
            CBitmap* pOld = memDC.SelectObject(&bitmap);
            int lines = memDC.StretchDIBits(0, 0, width, height, 0, 0, width, height, layout.bits, pbmi, DIB_RGB_COLORS,
                                            SRCCOPY);
            // The bitmap has to be out of the memory context before BitmapToDIB reads it, since
            // GDI does not read the bits of a bitmap that is still selected.
            memDC.SelectObject(pOld);
            if (lines == 0)
                return CSize(0, 0);
            CPackedDib dib8 = BitmapToDIB(&bitmap, 8, false);
            if (dib8.empty())
                return CSize(0, 0);
            // The copy has the picture's own size, so the same crop margins, flags and zoom still
            // apply to it.
            DrawDIB(pDC, rcDest, pCrop, dib8.data(), dib8.size(), flags, zoom, rop);
            return CSize(width, height);
        }
        // Bit fields put their three masks before the colours.
        size_t first = layout.header.biCompression == BI_BITFIELDS ? 12 : 0;
        BYTE* table = info.data() + sizeof(BITMAPINFOHEADER) + first;
        for (int i = 0; i < colors; ++i)
        {
            DWORD c;
            std::memcpy(&c, table + 4 * static_cast<size_t>(i), 4);
            c = ColorToGrayWithFlags(c, mode == 9);
            std::memcpy(table + 4 * static_cast<size_t>(i), &c, 4);
        }
    }

    std::unique_ptr<CPalette> palette;
    // The matching RestoreDC undoes the stretch mode and takes the palette out of the context. It
    // has to run before palette is destroyed at the end of the function, so every return after
    // this point restores first.
    int saved = pDC->SaveDC();
    if (colors > 0)
    {
        palette.reset(MakeDIBPalette(info.data()));
        if (!palette)
        {
            pDC->RestoreDC(saved);
            return CSize(0, 0);
        }
        pDC->SelectPalette(palette.get(), FALSE);
        pDC->RealizePalette();
    }

    const DibPlacement place = PlaceDib(rcDest, pCrop, width, height);
    const CRect dst = place.dst;
    // Rows of a bottom-up DIB are counted from its bottom.
    const int srcX = place.srcX, srcY = layout.topDown ? place.srcY : height - place.srcY - place.srcH;
    const int srcW = place.srcW, srcH = place.srcH;

    pDC->SetStretchBltMode(COLORONCOLOR);
    const bool mirror = (flags & DrawDibMirror) != 0, upsideDown = (flags & DrawDibUpsideDown) != 0;
    if (flags & DrawDibTile)
    {
        CSize natural = GetImageSize(data, size);
        int tileW = static_cast<int>(static_cast<long long>(natural.cx) * zoom / 100);
        int tileH = static_cast<int>(static_cast<long long>(natural.cy) * zoom / 100);
        int destW = dst.Width();
        // The strip's width in source pixels: a destination 300 wide with tiles 100 wide and a
        // crop 50 wide gives 300 * 50 / 100 = 150, which is three tiles side by side. Stretching
        // the strip to 300 brings each to its size.
        int stripW = tileW > 0 ? MulDiv(destW, srcW, tileW) : 0;
        if (tileW > 0 && tileH > 0 && srcW > 0 && srcH > 0 && stripW > 0)
        {
            // One row of tiles at the picture's own scale, then stretched.
            CDC screen, memDC;
            CBitmap strip;
            screen.CreateDC("DISPLAY", nullptr, nullptr, nullptr);
            if (memDC.CreateCompatibleDC(&screen) && strip.CreateCompatibleBitmap(&screen, stripW, srcH))
            {
                CBitmap* pOld = memDC.SelectObject(&strip);
                memDC.SetStretchBltMode(COLORONCOLOR);
                // The last tile may reach past the strip and is clipped there, which gives the cut
                // tile at the right edge.
                for (int x = 0; x < stripW; x += srcW)
                    memDC.StretchDIBits(mirror ? x + srcW - 1 : x, upsideDown ? srcH - 1 : 0, mirror ? -srcW : srcW,
                                        upsideDown ? -srcH : srcH, srcX, srcY, srcW, srcH, layout.bits, pbmi,
                                        DIB_RGB_COLORS, SRCCOPY);
                memDC.SelectObject(pOld);
                CPackedDib stripDib = BitmapToDIB(&strip, 0, false);
                if (!stripDib.empty())
                {
                    auto* stripInfo = reinterpret_cast<const BITMAPINFO*>(stripDib.data());
                    const BYTE* stripBits = stripDib.data() + sizeof(BITMAPINFOHEADER);
                    // Only whole rows of tiles are counted here. A height of 250 with tiles 100
                    // high gives two, and the 50 left over are drawn separately below.
                    int rows = dst.Height() / tileH;
                    for (int r = 0; r < rows; ++r)
                        pDC->StretchDIBits(dst.left, dst.top + r * tileH, destW, tileH, 0, 0, stripW, srcH, stripBits,
                                           stripInfo, DIB_RGB_COLORS, rop);
                    int rest = dst.Height() - rows * tileH;
                    // The share of the strip that fits the remainder: 50 of 100 with 50 source
                    // rows gives 25. The source row srcH - restRows counts from the strip's
                    // bottom, so the cut row shows the top of the tiles.
                    int restRows = rest > 0 ? MulDiv(srcH, rest, tileH) : 0;
                    if (restRows > 0)
                        pDC->StretchDIBits(dst.left, dst.top + rows * tileH, destW, rest, 0, srcH - restRows, stripW,
                                           restRows, stripBits, stripInfo, DIB_RGB_COLORS, rop);
                }
            }
        }
    }
    else if (srcW > 0 && srcH > 0)
    {
        // A negative extent covers the pixels from x + w + 1 to x, so mirrored
        // pictures start on the last pixel inside the destination.
        int x = mirror ? dst.right - 1 : dst.left;
        int y = upsideDown ? dst.bottom - 1 : dst.top;
        int w = mirror ? -dst.Width() : dst.Width();
        int h = upsideDown ? -dst.Height() : dst.Height();
        pDC->StretchDIBits(x, y, w, h, srcX, srcY, srcW, srcH, layout.bits, pbmi, DIB_RGB_COLORS, rop);
    }

    pDC->RestoreDC(saved);
    // This is the size of the whole picture, whatever was cropped and even if nothing was left to
    // draw.
    return CSize(width, height);
}
