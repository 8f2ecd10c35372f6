#include "framework/gdi/SysColor.h"

#include "framework/gdi/GdiObjectData.h"

#include <array>

namespace
{

constexpr int kCount = 31;

constexpr std::array<COLORREF, kCount> kColors = {
    0xC8D0D4, // 0 scroll bar
    0xA56E3A, // 1 desktop
    0x6A240A, // 2 active caption
    0x808080, // 3 inactive caption
    0xC0C0C0, // 4 menu
    0xFFFFFF, // 5 window
    0x000000, // 6 window frame
    0x000000, // 7 menu text
    0x000000, // 8 window text
    0xFFFFFF, // 9 caption text
    0xC0C0C0, // 10 active border
    0xC0C0C0, // 11 inactive border
    0x808080, // 12 application workspace
    0x6A240A, // 13 highlight
    0xFFFFFF, // 14 highlight text
    0xC0C0C0, // 15 button face
    0x808080, // 16 button shadow
    0x808080, // 17 grey text
    0x000000, // 18 button text
    0xC0C0C0, // 19 inactive caption text
    0xFFFFFF, // 20 button highlight
    0x000000, // 21 3-D dark shadow
    0xDFDFDF, // 22 3-D light
    0x000000, // 23 info text
    0xE1FFFF, // 24 info background
    0xB5B5B5, // 25 (unused)
    0xFF0000, // 26 hot light
    0xF0CAA6, // 27 gradient active caption
    0xC0C0C0, // 28 gradient inactive caption
    0x6A240A, // 29 menu highlight
    0xC0C0C0, // 30 menu bar
};

struct SysBrushes
{
    std::array<BrushData*, kCount> brushes{};
    SysBrushes()
    {
        for (int i = 0; i < kCount; ++i)
        {
            auto* b = new BrushData;
            b->m_color = kColors[static_cast<size_t>(i)];
            b->m_bStock = true;
            brushes[static_cast<size_t>(i)] = b;
        }
    }
};

} // namespace

COLORREF GetSysColor(int nIndex)
{
    if (nIndex < 0 || nIndex >= kCount)
        return 0;
    return kColors[static_cast<size_t>(nIndex)];
}

HBRUSH GetSysColorBrush(int nIndex)
{
    static SysBrushes s;
    if (nIndex < 0 || nIndex >= kCount)
        return nullptr;
    return s.brushes[static_cast<size_t>(nIndex)];
}
