// COLORREF values as the platform packs them: 0x00BBGGRR for a plain colour,
// with the high byte marking palette-relative (0x02) and palette-index (0x01)
// values. Components are truncated to a byte, as the platform's macros do.
#pragma once

#include "framework/core/Types.h"

constexpr COLORREF RGB(int r, int g, int b)
{
    return static_cast<COLORREF>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}

constexpr BYTE GetRValue(COLORREF rgb)
{
    return static_cast<BYTE>(rgb & 0xFF);
}
constexpr BYTE GetGValue(COLORREF rgb)
{
    return static_cast<BYTE>((rgb >> 8) & 0xFF);
}
constexpr BYTE GetBValue(COLORREF rgb)
{
    return static_cast<BYTE>((rgb >> 16) & 0xFF);
}

constexpr COLORREF PALETTERGB(int r, int g, int b)
{
    return 0x02000000u | RGB(r, g, b);
}
constexpr COLORREF PALETTEINDEX(int i)
{
    return 0x01000000u | static_cast<WORD>(i);
}

constexpr COLORREF CLR_INVALID = 0xFFFFFFFFu;
constexpr COLORREF CLR_NONE = 0xFFFFFFFFu;
constexpr COLORREF CLR_DEFAULT = 0xFF000000u;
