/*
 * Derives shades from a base colour, mostly channel by channel, and swaps colours inside a bitmap.
 * The edge shades build on one another, and the bitmap replacement chooses between exact and close
 * matching by the screen's colour depth.
 */
#include "foundation/device/ColorUtil.h"

#include "framework/gdi/Dc.h"

#include <algorithm>
#include <cstdlib>

namespace
{
template <class F> COLORREF PerChannel(COLORREF c, F f)
{
    // RGB keeps only the low byte of each value, so f must return 0 to 255. The top byte of the
    // result is 0.
    return RGB(f(GetRValue(c)), f(GetGValue(c)), f(GetBValue(c)));
}
} // namespace

COLORREF GetStockBrushColor(int nIndex)
{
    LOGBRUSH lb{};
    if (::GetObject(::GetStockObject(nIndex), sizeof(lb), &lb) == 0)
        return 0;
    return lb.lbColor;
}

COLORREF GetLightGrayColor()
{
    return GetStockBrushColor(LTGRAY_BRUSH);
}
COLORREF GetGrayColor()
{
    return GetStockBrushColor(GRAY_BRUSH);
}
COLORREF GetDarkGrayColor()
{
    return GetStockBrushColor(DKGRAY_BRUSH);
}

COLORREF GetContrastColor(COLORREF color)
{
    if (color == 0x808080 || color == 0x7F7F7F)
        return RGB(255, 255, 255);
    // Inverting a middle value would hardly change it, 0x80 to 0x7F. Flipping the high bit alone
    // gives 0x00 for 0x80 and 0xFF for 0x7F.
    return PerChannel(color, [](int c) { return (c == 0x7F || c == 0x80) ? c ^ 0x80 : c ^ 0xFF; });
}

COLORREF GetPaleColor(COLORREF color)
{
    if ((color & 0xFFFFFF) == 0xFFFFFF)
        return 0xC0C0C0;
    // Channels from 0x3F up reach 0xFF; 0x20 becomes 0xE0.
    return PerChannel(color, [](int c) { return std::min(c + 0xC0, 0xFF); });
}

COLORREF GetLightEdgeColor(COLORREF color)
{
    return color;
}

COLORREF GetDarkEdgeColor(COLORREF color)
{
    if ((color & 0xFFFFFF) == 0xC0C0C0)
        return 0x808080;
    return PerChannel(color, [](int c) { return c > 127 ? c - 127 : 0; });
}

COLORREF GetDarkerEdgeColor(COLORREF color)
{
    // Two steps take both white and 0xC0C0C0 through 0x808080 to 0x010101.
    return GetDarkEdgeColor(GetDarkEdgeColor(color));
}

bool IsColorClose(COLORREF a, COLORREF b)
{
    return std::abs(GetRValue(a) - GetRValue(b)) < 5 && std::abs(GetGValue(a) - GetGValue(b)) < 5 &&
           std::abs(GetBValue(a) - GetBValue(b)) < 5;
}

bool ReplaceBitmapColors(CBitmap* pBitmap, const COLORREF* pPairs, int nCount)
{
    if (pBitmap == nullptr || pBitmap->m_hObject == nullptr)
        return false;
    CDC screen;
    screen.CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    CDC mem;
    mem.CreateCompatibleDC(&screen);
    CBitmap* pOld = mem.SelectObject(pBitmap);
    if (pOld == nullptr)
        return false;
    BITMAP bm{};
    pBitmap->GetBitmap(&bm);
    bool close = GetDisplayColorDepth() <= 16;
    for (int y = 0; y < bm.bmHeight; ++y)
        for (int x = 0; x < bm.bmWidth; ++x)
        {
            COLORREF c = mem.GetPixel(x, y);
            for (int i = 0; i < nCount; ++i)
            {
                COLORREF from = pPairs[2 * i];
                // The mask drops the top byte of the pair's colour, which a pixel read back does
                // not carry.
                if (close ? IsColorClose(c, from) : c == (from & 0xFFFFFF))
                {
                    mem.SetPixel(x, y, pPairs[2 * i + 1]);
                    // The first match ends the search, so with pairs (A, B) and (B, C) a pixel of
                    // colour A becomes B and not C.
                    break;
                }
            }
        }
    // The old bitmap goes back in before the memory context is destroyed, so the caller's bitmap
    // is free to be selected or deleted again.
    mem.SelectObject(pOld);
    return true;
}

int GetDisplayColorDepth()
{
    // Computed on the first call and kept for the life of the process; a later change of the
    // display mode is not noticed.
    static const int depth = [] {
        CDC screen;
        screen.CreateDC("DISPLAY", nullptr, nullptr, nullptr);
        return screen.GetDeviceCaps(BITSPIXEL) * screen.GetDeviceCaps(PLANES);
    }();
    return depth;
}
