// The state of a device context as SaveDC keeps it: selected objects, mixing
// and background, fill and stretch modes, brush origin, current position,
// mapping (origins, extents, mode) and the clip region in device units.
#pragma once

#include "framework/gdi/GdiDefs.h"
#include "framework/gdi/GdiObjectData.h"
#include "framework/gdi/RegionData.h"

#include <algorithm>
#include <cmath>
#include <limits>

struct CDCState
{
    CGdiRef pen;
    CGdiRef brush;
    CGdiRef font;
    CGdiRef bitmap; // memory device contexts only
    CGdiRef palette;

    int rop2 = R2_COPYPEN;
    int bkMode = OPAQUE;
    COLORREF bkColor = 0xFFFFFF;
    COLORREF textColor = 0x000000;
    int polyFillMode = ALTERNATE;
    int stretchMode = BLACKONWHITE;
    int arcDirection = AD_COUNTERCLOCKWISE;
    UINT textAlign = 0;
    int textCharacterExtra = 0;
    POINT brushOrg{0, 0};
    POINT curPos{0, 0}; // logical

    int mapMode = MM_TEXT;
    POINT windowOrg{0, 0};
    POINT viewportOrg{0, 0};
    SIZE windowExt{1, 1};
    SIZE viewportExt{1, 1};

    bool hasClip = false;
    CRegionData clip; // device units

    bool IsScaled() const { return mapMode != MM_TEXT; }
    double ScaleX() const { return IsScaled() ? static_cast<double>(viewportExt.cx) / windowExt.cx : 1.0; }
    double ScaleY() const { return IsScaled() ? static_cast<double>(viewportExt.cy) / windowExt.cy : 1.0; }

    // Device coordinates beyond the 32-bit range saturate instead of
    // wrapping round to the other side of the page.
    static int Saturate(long long v)
    {
        return static_cast<int>(
            std::clamp<long long>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    }
    static long long RoundWide(double v) { return std::llround(std::clamp(v, -9.0e18, 9.0e18)); }
    static int Map1(int v, int fromOrg, int toOrg, int fromExt, int toExt, bool scaled)
    {
        if (!scaled)
            return Saturate(static_cast<long long>(v) - fromOrg + toOrg);
        return Saturate(RoundWide((static_cast<double>(v) - fromOrg) * toExt / fromExt) + toOrg);
    }
    int MapX(int x) const { return Map1(x, windowOrg.x, viewportOrg.x, windowExt.cx, viewportExt.cx, IsScaled()); }
    int MapY(int y) const { return Map1(y, windowOrg.y, viewportOrg.y, windowExt.cy, viewportExt.cy, IsScaled()); }
    POINT Map(POINT p) const { return POINT{MapX(p.x), MapY(p.y)}; }
    int UnmapX(int x) const { return Map1(x, viewportOrg.x, windowOrg.x, viewportExt.cx, windowExt.cx, IsScaled()); }
    int UnmapY(int y) const { return Map1(y, viewportOrg.y, windowOrg.y, viewportExt.cy, windowExt.cy, IsScaled()); }
    // A rectangle mapped and put in order.
    RECT MapRect(const RECT& r) const
    {
        RECT d{MapX(r.left), MapY(r.top), MapX(r.right), MapY(r.bottom)};
        if (d.left > d.right)
            std::swap(d.left, d.right);
        if (d.top > d.bottom)
            std::swap(d.top, d.bottom);
        return d;
    }
    int MapWidth(int w) const { return Saturate(RoundWide(std::abs(w * ScaleX()))); }
    int MapHeight(int h) const { return Saturate(RoundWide(std::abs(h * ScaleY()))); }
    // True when the mapping mirrors exactly one axis (arcs then turn the other way).
    bool Mirrors() const { return (ScaleX() < 0) != (ScaleY() < 0); }
};
