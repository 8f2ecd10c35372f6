/*
 * Maps colours to greys and to the display mode in force, with one averaging helper behind the
 * grey results.
 */
#include "foundation/device/DisplayColor.h"

#include "framework/gdi/Dc.h"

#include <algorithm>

namespace
{
DWORD GrayOf(DWORD color, bool bLighten)
{
    int g = (GetRValue(color) + GetGValue(color) + GetBValue(color)) / 3;
    if (bLighten)
        g += 128;
    g = std::min(g, 255);
    // The factor copies the grey into three channels. RGB(200, 100, 50) gives 350 / 3 = 116, or
    // 244 lightened.
    return static_cast<DWORD>(g) * 0x010101u;
}
} // namespace

COLORREF ColorToGray(COLORREF color, bool bLighten)
{
    // Without this test CLR_NONE, all bits set, would average to plain white.
    if (color == CLR_NONE)
        return color;
    return GrayOf(color, bLighten);
}

DWORD ColorToGrayWithFlags(DWORD color, bool bLighten)
{
    return (color & 0xFF000000u) | GrayOf(color, bLighten);
}

COLORREF GetNearestGray(CDC* pDC, COLORREF color)
{
    const COLORREF gray = ColorToGray(color, false);
    if (gray == CLR_NONE || pDC == nullptr)
        return gray;
    return pDC->GetNearestColor(gray);
}

COLORREF MapDisplayColor(CDC*, COLORREF color, DWORD drawingFlags)
{
    // White stays white in monochrome too, where all other colours turn black.
    if (color == CLR_NONE || color == RGB(255, 255, 255))
        return color;
    switch (drawingFlags & DisplayModeMask)
    {
    case DisplayModeGrayScale:
        return ColorToGray(color, false);
    case DisplayModeMonochrome:
        return RGB(0, 0, 0);
    default:
        return color;
    }
}
