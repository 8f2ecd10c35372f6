// Reading PNG pictures through libpng straight from memory. The pictures
// become packed DIBs of the depth the code above expects: RGB and RGB with
// alpha give 24 bits (alpha dropped), 16-bit samples are cut to 8, 2-bit
// pixels widen to 4 bits with 16 colours, palette images keep their palette
// and grey images get a grey ramp. A PNG may follow a 128-byte header.
#pragma once

#include "foundation/image/PackedDib.h"
#include "foundation/image/SampledDib.h"

#include "framework/core/String.h"

#include <cstddef>
#include <vector>

class QImage;

// The rows of a PNG being read or written: bottom-up DIB rows unless
// firstRowTop is set.
struct PngImageBuffer
{
    int width = 0;
    int height = 0;
    int bitCount = 0;
    int colorCount = 0;
    bool firstRowTop = false; // row pointer 0 is the first stored row
    size_t stride = 0;        // (bitCount * width + 31) / 32 * 4
    size_t pixelBytes = 0;    // height * stride
    std::vector<BYTE> colors; // colorCount entries of red, green, blue
    std::vector<BYTE*> rows;  // height pointers into pixels, in PNG row order
    std::vector<BYTE> pixels;
};

// Sizes the buffer for its width, height, bit count, colour count and row
// order; false (and the buffer emptied) when the memory cannot be had.
bool AllocPngRows(PngImageBuffer& buffer);
void FreePngRows(PngImageBuffer& buffer);

// The width and height in a PNG's header (after the 128-byte header too);
// false when the bytes start no PNG.
bool ReadPngSize(const void* data, size_t size, int& width, int& height);

// Reads a PNG (or a PNG after a 128-byte header) held in memory; false on
// any error.
bool ReadPngData(const void* data, size_t size, PngImageBuffer& buffer);

// The PNG as a packed DIB; empty on failure.
CPackedDib DecodePngBytes(const void* data, size_t size);
// The same at most at the sampling's size, read row by row: no buffer of the
// whole picture, except for an interlaced one, which must fit in
// maxWorkBytes (*pWorkShort set when it does not). Empty when the sampling is
// not a part of the picture or the bytes do not read.
CPackedDib DecodePngSampled(const void* data, size_t size, const DibSampling& sampling, size_t maxWorkBytes,
                            bool* pWorkShort = nullptr);
// The PNG file at the path (code page 932) as a packed DIB; empty on failure.
CPackedDib LoadPngAsDIB(const CString& path);

// A PNG with its alpha, as a Format_ARGB32 image (colours not premultiplied),
// for pictures whose transparency matters (icons). Refused, before any row
// is allocated, when wider or higher than nMaxSide; false on any error.
bool DecodePngWithAlpha(const void* data, size_t size, int nMaxSide, QImage& image);
