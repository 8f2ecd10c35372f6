/*
 * Converts packed DIBs to and from the byte forms a clipboard carries. For PNG, ReadBmpLayout
 * first checks the bytes, then the picture is rebuilt as one block, either palette plus rows or
 * plain 24-bit rows, and described by a BITMAP for EncodePng. The BMP direction and the way back
 * pass straight to the encoder or decoder for the type.
 */
#include "foundation/image/ClipboardImage.h"

#include "foundation/image/BmpReader.h"
#include "foundation/image/ImageWriters.h"
#include "foundation/image/PngReader.h"

#include "framework/gdi/Dib.h"

#include <cstring>

std::vector<BYTE> DibToClipboardPng(const void* dib, size_t size)
{
    BmpLayout layout;
    std::vector<BYTE> png;
    if (!ReadBmpLayout(dib, size, layout))
        return png;
    int bits = layout.header.biBitCount;
    BITMAP bm{};
    bm.bmWidth = layout.width;
    bm.bmPlanes = 1;
    std::vector<BYTE> block;
    // Run-length coded pictures fail the BI_RGB test although they have a palette, so they take
    // the decoding branch and come out as 24-bit.
    if (layout.header.biCompression == BI_RGB && Dib::GetPaletteSize(bits) != 0)
    {
        // The writer wants a full table right before the rows.
        size_t table = static_cast<size_t>(Dib::GetPaletteSize(bits)) * sizeof(RGBQUAD);
        size_t rows = static_cast<size_t>(Dib::Stride(layout.width, bits)) * static_cast<size_t>(layout.height);
        block.assign(table + rows, 0);
        // A DIB may state fewer colours than its depth allows. With 16 colours at 8 bits, 64 bytes
        // are copied and the other 960 of the 1024 stay zero, which is black.
        std::memcpy(block.data(), layout.table.data(), std::min(table, layout.table.size()));
        std::memcpy(block.data() + table, layout.bits, rows);
        // The sign of bmHeight tells the writer the row order: positive for top row first,
        // negative for bottom-up. The rows themselves are not reordered.
        bm.bmHeight = layout.topDown ? layout.height : -layout.height;
        bm.bmBitsPixel = static_cast<WORD>(bits);
    }
    else
    {
        QImage image;
        if (!DecodeBmpImage(dib, size, image))
            return png;
        size_t stride = static_cast<size_t>(Dib::Stride(layout.width, 24));
        block.assign(stride * static_cast<size_t>(layout.height), 0);
        for (int y = 0; y < layout.height; ++y)
        {
            auto* s = reinterpret_cast<const std::uint32_t*>(image.constScanLine(y));
            BYTE* d = block.data() + static_cast<size_t>(y) * stride;
            for (int x = 0; x < layout.width; ++x)
            {
                // A Format_RGB32 pixel is 0xffRRGGBB, so the lowest byte is blue, giving the blue,
                // green, red order of 24-bit DIB rows.
                d[3 * x] = static_cast<BYTE>(s[x]);
                d[3 * x + 1] = static_cast<BYTE>(s[x] >> 8);
                d[3 * x + 2] = static_cast<BYTE>(s[x] >> 16);
            }
        }
        bm.bmHeight = layout.height;
        bm.bmBitsPixel = 24;
    }
    bm.bmWidthBytes = Dib::Stride(layout.width, bm.bmBitsPixel);
    EncodePng(block.data(), bm, png);
    return png;
}

std::vector<BYTE> DibToClipboardBmp(const void* dib, size_t size)
{
    std::vector<BYTE> bmp;
    EncodeBmp(dib, size, bmp);
    return bmp;
}

CPackedDib DibFromClipboardImage(const char* mimeType, const void* data, size_t size)
{
    if (mimeType == nullptr)
        return {};
    if (std::strcmp(mimeType, ClipboardMimePng) == 0)
        return DecodePngBytes(data, size);
    if (std::strcmp(mimeType, ClipboardMimeBmp) == 0)
        return BmpToPackedDib(data, size);
    return {};
}
