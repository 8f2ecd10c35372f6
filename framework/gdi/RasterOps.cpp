/*
 * Combines one row of pixels in place under a ternary code: ten frequent codes run their own loop
 * and return, any other is worked out per pixel from its truth table, and every path leaves the
 * top byte 0xFF.
 */
#include "framework/gdi/RasterOps.h"

#include "framework/gdi/GdiDefs.h"

#include <cstring>

namespace RasterOps
{

void Rop3Row(DWORD rop, std::uint32_t* d, const std::uint32_t* s, const std::uint32_t* p, std::uint32_t pc, int n)
{
    auto pat = [&](int i) { return p != nullptr ? p[i] : pc; };
    switch (rop)
    {
    case SRCCOPY:
        // Needs a non-null s that does not overlap d, and n not negative, since the cast would
        // make it a huge size.
        std::memcpy(d, s, static_cast<size_t>(n) * 4);
        for (int i = 0; i < n; ++i)
            d[i] |= kOpaque;
        return;
    case SRCAND:
        for (int i = 0; i < n; ++i)
            d[i] = (d[i] & s[i]) | kOpaque;
        return;
    case SRCPAINT:
        for (int i = 0; i < n; ++i)
            d[i] = d[i] | s[i] | kOpaque;
        return;
    case SRCINVERT:
        for (int i = 0; i < n; ++i)
            d[i] = (d[i] ^ s[i]) | kOpaque;
        return;
    case NOTSRCCOPY:
        for (int i = 0; i < n; ++i)
            d[i] = ~s[i] | kOpaque;
        return;
    case PATCOPY:
        for (int i = 0; i < n; ++i)
            d[i] = pat(i) | kOpaque;
        return;
    case PATINVERT:
        for (int i = 0; i < n; ++i)
            d[i] = (d[i] ^ pat(i)) | kOpaque;
        return;
    case DSTINVERT:
        for (int i = 0; i < n; ++i)
            d[i] = ~d[i] | kOpaque;
        return;
    case BLACKNESS:
        for (int i = 0; i < n; ++i)
            d[i] = kOpaque;
        return;
    case WHITENESS:
        for (int i = 0; i < n; ++i)
            d[i] = 0xFFFFFFFFu;
        return;
    default:
        break;
    }
    // For example 0x00E20746 gives table 0xE2, bits 1, 5, 6 and 7: the pattern where the source
    // bit is 1, the old destination where it is 0.
    int table = Rop3Index(rop);
    for (int i = 0; i < n; ++i)
        d[i] = Rop3(table, pat(i), s != nullptr ? s[i] : 0, d[i]);
}

} // namespace RasterOps
