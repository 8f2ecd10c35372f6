#include "framework/gdi/PixelShift.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

void AfxShiftPixels(QImage& image, const QRect& area, int dx, int dy)
{
    if (image.isNull() || image.depth() < 8 || (dx == 0 && dy == 0))
        return;
    const QRect rc = area.intersected(image.rect());
    const int w = rc.width() - std::abs(dx);
    const int h = rc.height() - std::abs(dy);
    if (w <= 0 || h <= 0)
        return;
    const size_t nBytes = static_cast<size_t>(image.depth() / 8);
    const int srcX = rc.left() + std::max(-dx, 0);
    const int dstX = rc.left() + std::max(dx, 0);
    uchar* bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    auto copyRow = [&](int yDst, int ySrc) {
        std::memmove(bits + yDst * stride + static_cast<size_t>(dstX) * nBytes,
                     bits + ySrc * stride + static_cast<size_t>(srcX) * nBytes, static_cast<size_t>(w) * nBytes);
    };
    // Rows are walked against their move, so none is read after it was
    // written; memmove takes care of a move within one row.
    if (dy > 0)
    {
        for (int i = h - 1; i >= 0; --i)
            copyRow(rc.top() + dy + i, rc.top() + i);
    }
    else
    {
        for (int i = 0; i < h; ++i)
            copyRow(rc.top() + i, rc.top() - dy + i);
    }
}
