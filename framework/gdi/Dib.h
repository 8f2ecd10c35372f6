// Device-independent bitmaps: reading their headers and converting their
// rows to and from 32-bit images. Handles the 40-byte header (1, 4, 8, 16,
// 24 and 32 bits per pixel, BI_RGB and BI_BITFIELDS, bottom-up or top-down
// rows padded to 4 bytes, BI_RLE8 and BI_RLE4) and the 12-byte core header
// with its 3-byte colour table.
#pragma once

#include "framework/gdi/GdiDefs.h"

#include <QImage>
#include <cstddef>

namespace Dib
{

struct Info
{
    int headerSize = 0; // 40 (or larger: later headers are read as the 40-byte one) or 12
    int width = 0;
    int height = 0; // absolute
    bool topDown = false;
    int bitCount = 0;
    DWORD compression = BI_RGB;
    int colorCount = 0;    // entries in the colour table
    int tableBytes = 0;    // bytes between the header and the bits (colour table or masks)
    DWORD masks[3] = {};   // red, green, blue for 16 and 32 bits
    int stride = 0;        // bytes per row
    size_t imageBytes = 0; // stride * height for uncompressed DIBs, else biSizeImage
};

// Bytes per row of a DIB: padded to 4 bytes.
constexpr int Stride(int width, int bitCount)
{
    return ((width * bitCount + 31) / 32) * 4;
}
// Colour entries implied by a bit count: 2 for 1 bit, 16 for 4, 256 for 8,
// 0 for every other bit count.
int GetPaletteSize(int bitCount);

// Reads a header; false for a header that is not a DIB this layer can draw
// (unknown size, bit count or compression, zero or absurd dimensions).
// available bounds the bytes that may be read (SIZE_MAX: trusted caller).
bool ReadInfo(const void* header, size_t available, Info& info);

// Decodes the pixels into a Format_RGB32 image, top row first. bitsBytes
// bounds the pixel bytes (SIZE_MAX: trusted). With DIB_PAL_COLORS the colour
// table holds 16-bit indices into pPalette (the default palette when null).
bool ToImage(const void* header, const void* bits, size_t bitsBytes, QImage& out, UINT usage = DIB_RGB_COLORS,
             const PALETTEENTRY* pPalette = nullptr, int paletteCount = 0);
// A whole packed DIB (header, table, bits).
bool PackedToImage(const void* packed, size_t bytes, QImage& out);

// Encodes rows of an image (Format_RGB32, top row first) as the header asks:
// the header's bit count (1, 4, 8, 16, 24, 32) and direction; the colour
// table is filled for 1, 4 and 8 bits: black and white for monochrome
// sources; for colour sources black and white (1 bit), the 16 standard
// colours (4 bits) and the colour cube (8 bits), each pixel taking its
// nearest entry. Writes scan lines start .. start + lines - 1 counted from
// the DIB's first stored row; returns the number of lines written.
int FromImage(const QImage& img, bool bMono, BITMAPINFO* pbmi, void* bits, UINT start, UINT lines);

// Fills the size fields and colour count of a 40-byte header for an image.
void FillHeader(BITMAPINFOHEADER& h, int width, int height, int bitCount);

} // namespace Dib
