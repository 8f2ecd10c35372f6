// Device-independent bitmaps: reading their headers and converting their
// rows to and from 32-bit images. Handles the 40-byte header (1, 4, 8, 16,
// 24 and 32 bits per pixel, BI_RGB and BI_BITFIELDS, bottom-up or top-down
// rows padded to 4 bytes, BI_RLE8 and BI_RLE4) and the 12-byte core header
// with its 3-byte colour table.
#pragma once

#include "framework/gdi/GdiDefs.h"

#include <QImage>
#include <cstddef>
#include <vector>

namespace Dib
{

// The most pixels a DIB may have: a decoded picture takes four bytes a pixel
// (512 MB here). Larger headers are refused before pixel memory is taken.
constexpr long long kMaxPixels = 1ll << 27;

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
// (unknown size, bit count or compression, zero or absurd dimensions, more
// than kMaxPixels pixels).
// available bounds the bytes that may be read (SIZE_MAX: trusted caller).
bool ReadInfo(const void* header, size_t available, Info& info);

// Run-length codes stand for far more pixels than they take bytes: a run of
// two bytes paints up to 255 pixels, and end of line, delta and end of bitmap
// skip pixels (left in the first colour) for two or four bytes. Writers paint
// rows with runs, 128 pixels a byte at most; skipping much is for small
// pictures. So a picture of more than kRunLengthFreePixels (2048 x 2048)
// needs a byte of codes for every kRunLengthPixelsPerByte pixels (8 times
// what runs reach, about what deflate allows a PNG): a few bytes cannot ask
// for gigabytes, nor for seconds of filling.
constexpr long long kRunLengthFreePixels = 1ll << 22;
constexpr long long kRunLengthPixelsPerByte = 1024;
// Whether bitsBytes of run-length codes (SIZE_MAX: unknown), or the smaller
// biSizeImage when it is set, are enough for the picture; true for DIBs that
// are not run-length coded.
bool RunLengthFits(const Info& info, size_t bitsBytes);

// Decodes the pixels into a Format_RGB32 image, top row first. bitsBytes
// bounds the pixel bytes (SIZE_MAX: trusted). With DIB_PAL_COLORS the colour
// table holds 16-bit indices into pPalette (the default palette when null).
bool ToImage(const void* header, const void* bits, size_t bitsBytes, QImage& out, UINT usage = DIB_RGB_COLORS,
             const PALETTEENTRY* pPalette = nullptr, int paletteCount = 0);
// Only the pixels at the columns and rows given (top row 0), for a picture
// drawn smaller or in part: out is cols.size() x rows.size(), its pixel
// (i, j) the picture's (cols[i], rows[j]). Rows must not decrease; every
// index must lie in the picture. Each row wanted is decoded once; run-length
// codes are read through, keeping the rows wanted.
bool ToImageSampled(const void* header, const void* bits, size_t bitsBytes, const std::vector<int>& cols,
                    const std::vector<int>& rows, QImage& out, UINT usage = DIB_RGB_COLORS,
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
