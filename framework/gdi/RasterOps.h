// Bitwise raster operations on 32-bit pixels (0xAARRGGBB as QImage keeps
// them; the top byte is not a colour channel and is kept opaque). ROP2 codes
// combine pen P and destination D; ROP3 codes combine pattern P, source S and
// destination D through the truth table in bits 16-23 of the code.
#pragma once

#include "framework/core/Types.h"

#include <cstdint>

namespace RasterOps
{

constexpr std::uint32_t kOpaque = 0xFF000000u;

// COLORREF (0x00BBGGRR) <-> pixel (0xFFRRGGBB).
constexpr std::uint32_t ToPixel(COLORREF c)
{
    return kOpaque | ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
}
constexpr COLORREF ToColorRef(std::uint32_t p)
{
    return ((p >> 16) & 0xFFu) | (p & 0xFF00u) | ((p & 0xFFu) << 16);
}

// A monochrome surface keeps white or black: the nearer by brightness.
constexpr std::uint32_t MonoOf(std::uint32_t p)
{
    return ((p >> 16) & 0xFFu) + ((p >> 8) & 0xFFu) + (p & 0xFFu) >= 384 ? 0xFFFFFFFFu : kOpaque;
}

// R2_BLACK (1) ... R2_WHITE (16).
inline std::uint32_t Rop2(int rop2, std::uint32_t p, std::uint32_t d)
{
    switch (rop2)
    {
    case 1:
        return kOpaque;
    case 2:
        return ~(p | d) | kOpaque;
    case 3:
        return (~p & d) | kOpaque;
    case 4:
        return ~p | kOpaque;
    case 5:
        return (p & ~d) | kOpaque;
    case 6:
        return ~d | kOpaque;
    case 7:
        return (p ^ d) | kOpaque;
    case 8:
        return ~(p & d) | kOpaque;
    case 9:
        return p & d;
    case 10:
        return ~(p ^ d) | kOpaque;
    case 11:
        return d;
    case 12:
        return ~p | d;
    case 13:
        return p;
    case 14:
        return p | ~d;
    case 15:
        return p | d;
    case 16:
        return 0xFFFFFFFFu;
    default:
        return p;
    }
}

// The truth table byte of a ternary operation.
constexpr int Rop3Index(DWORD rop)
{
    return static_cast<int>((rop >> 16) & 0xFF);
}
constexpr bool Rop3UsesSource(DWORD rop)
{
    int t = Rop3Index(rop);
    return ((t >> 2) & 0x33) != (t & 0x33);
}
constexpr bool Rop3UsesPattern(DWORD rop)
{
    int t = Rop3Index(rop);
    return ((t >> 4) & 0x0F) != (t & 0x0F);
}
constexpr bool Rop3UsesDest(DWORD rop)
{
    int t = Rop3Index(rop);
    return ((t >> 1) & 0x55) != (t & 0x55);
}

// Any ternary operation by its truth table, bit for bit.
inline std::uint32_t Rop3(int table, std::uint32_t p, std::uint32_t s, std::uint32_t d)
{
    std::uint32_t r = 0;
    for (int i = 0; i < 8; ++i)
        if (table & (1 << i))
            r |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
    return r | kOpaque;
}

// A row operation for one ternary code: the common codes get a direct loop,
// the rest the table. p is the pattern row (may be null when unused, then the
// constant pattern pc is used), s the source row (null when unused).
void Rop3Row(DWORD rop, std::uint32_t* d, const std::uint32_t* s, const std::uint32_t* p, std::uint32_t pc, int n);

} // namespace RasterOps
