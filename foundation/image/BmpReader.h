// Reading BMP files and bare packed DIBs from untrusted bytes: every header
// field, the colour table and the pixel rows are checked against the data
// length before anything is read from them. Headers of 12 bytes (core) and 40
// bytes (info) are read, 1, 4, 8, 16, 24 and 32 bits per pixel, bottom-up and
// top-down, uncompressed, bit fields and run-length coded.
#pragma once

#include "foundation/image/PackedDib.h"

#include <QImage>
#include <cstddef>
#include <vector>

struct BmpLayout
{
    // The header in its 40-byte form: a core header widened, biSizeImage and
    // biClrUsed filled in (for run-length coding, biSizeImage is the number
    // of pixel bytes really present).
    BITMAPINFOHEADER header{};
    // What follows the header: the colour table widened to RGBQUAD, or for
    // bit fields the three masks and then any colours.
    std::vector<BYTE> table;
    bool coreHeader = false;
    int width = 0;
    int height = 0; // absolute
    bool topDown = false;
    const BYTE* bits = nullptr; // inside the caller's bytes
    size_t bitsBytes = 0;       // pixel bytes present (at least the image size when uncompressed)
};

// Locates and checks the parts of a BMP file ("BM" and a 14-byte file
// header) or a packed DIB. False for anything that cannot be drawn whole
// without reading outside the bytes.
bool ReadBmpLayout(const void* data, size_t size, BmpLayout& layout);

// A packed DIB in the 40-byte form, copied from a BMP file or a DIB; empty
// when the bytes are not readable.
CPackedDib BmpToPackedDib(const void* data, size_t size);

// The pixels as a Format_RGB32 image, top row first; false when unreadable.
bool DecodeBmpImage(const void* data, size_t size, QImage& image);
