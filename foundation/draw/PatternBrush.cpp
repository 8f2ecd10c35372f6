/*
 * Builds two-colour tile brushes and fills rectangles with them at whole multiples of their size.
 * Create recolours a monochrome tile pixel by pixel, makes the brush from it and keeps the tile,
 * which the brush owns until it is replaced or destroyed. The fill asks for that tile: with one,
 * it paints a strip one tile high at normal size and stretches copies of it down the rectangle;
 * without one, it falls back to an ordinary fill.
 */
#include "foundation/draw/PatternBrush.h"

#include "foundation/draw/ClipToRegion.h"
#include "foundation/image/PackedDib.h"
#include "framework/core/MulDiv.h"
#include "framework/gdi/Dc.h"
#include "framework/gdi/DcSelection.h"
#include "resources/Tamble/Tamble.h"

namespace
{
// Tile resources of patterns 2-31, not in id order.
constexpr UINT kTileIds[30] = {149, 150, 151, 152, 153, 154, 2048, 2049, 2050, 2051, 2052, 2053, 155, 162, 172,
                               156, 157, 158, 159, 160, 161, 163,  164,  165,  166,  167,  169,  168, 173, 2061};
} // namespace

UINT GetPatternTileId(UINT nPattern)
{
    // The table starts at pattern 2, so pattern 2 reads entry 0 (149) and pattern 31 reads entry
    // 29 (2061).
    return (nPattern >= 2 && nPattern <= 31) ? kTileIds[nPattern - 2] : 0;
}

CPatternBrush::CPatternBrush(UINT nPattern, COLORREF color, COLORREF second)
{
    Create(nPattern, color, second);
}

CPatternBrush::~CPatternBrush()
{
    delete m_pTile;
    DeleteObject();
}

BOOL CPatternBrush::Create(UINT nPattern, COLORREF color, COLORREF second)
{
    if (nPattern == 0)
    {
        LOGBRUSH lb{BS_NULL, 0, 0};
        return CreateBrushIndirect(&lb);
    }
    // The number is unsigned, so a negative value passed in arrives as a huge one and also gives a
    // solid brush.
    if (nPattern == 1 || nPattern > 31)
        return CreateSolidBrush(color);

    CBitmap loaded;
    if (!loaded.Attach(OlvoLoadBitmap(GetPatternTileId(nPattern))))
        return FALSE;
    BITMAP bm{};
    loaded.GetBitmap(&bm);

    CDC screen;
    screen.CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    CDC src, dst;
    src.CreateCompatibleDC(&screen);
    dst.CreateCompatibleDC(&screen);
    // The tile is recoloured into a colour bitmap: the resource is monochrome.
    auto* pTile = new CBitmap;
    // Made to match the screen, not dst: a new memory DC holds a monochrome bitmap, and a match
    // for that would lose the colours.
    if (!pTile->CreateCompatibleBitmap(&screen, bm.bmWidth, bm.bmHeight))
    {
        delete pTile;
        return FALSE;
    }
    {
        CDCSelection srcSel(&src, &loaded);
        CDCSelection dstSel(&dst, pTile);
        for (int y = 0; y < bm.bmHeight; ++y)
            for (int x = 0; x < bm.bmWidth; ++x)
                dst.SetPixel(x, y, (src.GetPixel(x, y) & 0xFFFFFF) != 0 ? color : second);
    }

    // The old tile goes only once its successor is filled. The new one is kept because the zoomed
    // fill needs its height.
    delete m_pTile;
    m_pTile = pTile;
    return CreatePatternBrush(m_pTile);
}

void FillRectWithPatternBitmap(CDC* pDC, CPatternBrush* pBrush, const RECT& rect, int zoom, CRgn* pClip)
{
    int saved = 0;
    if (pClip != nullptr)
    {
        // The clip is part of the saved DC state, so RestoreDC at the end gives the caller's own
        // clip back.
        saved = pDC->SaveDC();
        ClipToRegion(pDC, pClip);
    }
    BITMAP bm{};
    CBitmap* pTile = pBrush != nullptr ? pBrush->GetTile() : nullptr;
    if (pTile == nullptr || pTile->GetBitmap(&bm) == 0 || bm.bmHeight <= 0)
    {
        if (pBrush != nullptr && pBrush->m_hObject != nullptr)
            pDC->FillRect(&rect, pBrush);
    }
    else
    {
        // Zoom 149 gives 100 and 150 gives 200. At 200 a width of 301 needs a strip of 150, and a
        // tile 8 high becomes 16.
        const int m = zoom <= 100 ? 100 : (zoom + 50) / 100 * 100;
        const int width = rect.right - rect.left;
        const int stripWidth = width * 100 / m;
        const int tileHeight = bm.bmHeight * m / 100;
        CDC screen;
        screen.CreateDC("DISPLAY", nullptr, nullptr, nullptr);
        CDC mem;
        mem.CreateCompatibleDC(&screen);
        CBitmap strip;
        if (stripWidth > 0 && strip.CreateCompatibleBitmap(&screen, stripWidth, bm.bmHeight))
        {
            {
                CDCSelection sel(&mem, &strip);
                RECT rc{0, 0, stripWidth, bm.bmHeight};
                mem.FillRect(&rc, pBrush);
            }
            // Rows stay in order so that the zoomed tiles match the plain brush.
            const CPackedDib dib = BitmapToDIB(&strip, 24, false);
            if (!dib.empty())
            {
                const auto* pInfo = reinterpret_cast<const BITMAPINFO*>(dib.data());
                const int biWidth = pInfo->bmiHeader.biWidth;
                const int biHeight = pInfo->bmiHeader.biHeight;
                const BYTE* pBits = dib.data() + pInfo->bmiHeader.biSize + GetColorTableBytes(pInfo);
                const int rows = rect.bottom - rect.top;
                const int end = rect.top + tileHeight * (rows / tileHeight);
                for (int y = rect.top; y < end; y += tileHeight)
                    pDC->StretchDIBits(rect.left, y, width, tileHeight, 0, 0, biWidth, biHeight, pBits, pInfo,
                                       DIB_RGB_COLORS, SRCCOPY);
                if (end < rect.bottom)
                {
                    // The last row may be partial: 40 rows with tiles of 16 leave rest = 8, so h =
                    // 8 * 8 / 16 = 4. In a bottom-up DIB the source y counts from the lowest row,
                    // so biHeight - h picks the tile's upper 4 rows.
                    const int rest = rect.bottom - end;
                    const int h = MulDiv(biHeight, rest, tileHeight);
                    pDC->StretchDIBits(rect.left, end, width, rest, 0, biHeight - h, biWidth, h, pBits, pInfo,
                                       DIB_RGB_COLORS, SRCCOPY);
                }
            }
        }
    }
    if (pClip != nullptr)
        pDC->RestoreDC(saved);
}
