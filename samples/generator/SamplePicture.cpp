// The sample's picture: a small landscape (sky, sun, a snow-capped
// mountain, a lake) computed pixel by pixel, so the PNG is the same on
// every machine.
#include "samples/generator/SampleDocuments.h"

#include "foundation/image/ImageWriters.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace
{

struct Rgb
{
    int r, g, b;
};

Rgb Mix(Rgb a, Rgb b, int num, int den)
{
    return {a.r + (b.r - a.r) * num / den, a.g + (b.g - a.g) * num / den, a.b + (b.b - a.b) * num / den};
}

Rgb PixelAt(int x, int y, int w, int h)
{
    const int horizon = h * 62 / 100;
    // The mountain: a cone with a slightly concave flank.
    const int peakX = w / 2;
    const int peakY = h * 18 / 100;
    const int dx = std::abs(x - peakX);
    const int half = w * 46 / 100;
    const int slope = dx >= half
                          ? horizon
                          : peakY + (horizon - peakY) * dx * dx / (half * half) / 2 + (horizon - peakY) * dx / half / 2;
    if (y < horizon)
    {
        if (y >= slope)
        {
            // Snow above a wavy line a third of the way down.
            const int snowLine = peakY + (horizon - peakY) / 3 + ((x / 6) % 2 == 0 ? 3 : -2);
            if (y < snowLine)
                return {245, 248, 252};
            return Mix({70, 90, 140}, {40, 60, 100}, y - slope, std::max(1, horizon - slope));
        }
        const int sx = x - w * 80 / 100;
        const int sy = y - h * 20 / 100;
        if (sx * sx + sy * sy <= (h / 10) * (h / 10))
            return {255, 120, 60};
        return Mix({120, 170, 235}, {250, 215, 185}, y, horizon);
    }
    // The lake, with the mountain's reflection a little darker.
    const int mirror = 2 * horizon - y;
    if (mirror >= slope && dx < half)
        return ((y / 3) % 2 == 0) ? Rgb{60, 80, 125} : Rgb{75, 95, 140};
    return Mix({90, 140, 200}, {40, 80, 140}, y - horizon, h - horizon);
}

} // namespace

std::vector<BYTE> MakeSamplePicture(int nWidth, int nHeight)
{
    const int stride = (nWidth * 3 + 3) & ~3;
    std::vector<BYTE> bits(static_cast<size_t>(stride) * static_cast<size_t>(nHeight));
    for (int y = 0; y < nHeight; ++y)
        for (int x = 0; x < nWidth; ++x)
        {
            const Rgb c = PixelAt(x, y, nWidth, nHeight);
            BYTE* p = &bits[static_cast<size_t>(y) * static_cast<size_t>(stride) + static_cast<size_t>(x) * 3];
            p[0] = static_cast<BYTE>(c.b);
            p[1] = static_cast<BYTE>(c.g);
            p[2] = static_cast<BYTE>(c.r);
        }
    BITMAP bm{};
    bm.bmWidth = nWidth;
    bm.bmHeight = nHeight; // top row first
    bm.bmWidthBytes = stride;
    bm.bmPlanes = 1;
    bm.bmBitsPixel = 24;
    std::vector<BYTE> png;
    if (!EncodePng(bits.data(), bm, png))
        png.clear();
    return png;
}
