// Decoding a picture at most at the size it is drawn. A reader hands its
// rows over one at a time, top row first; the builder keeps only the rows
// and columns that the raster device's stretch would take when it draws the
// part of the picture into the drawn size, so drawing the result unstretched
// puts the very pixels on the page that stretching the whole picture would.
// The output grows with the rows that arrive: a file that claims a huge
// picture and ends after a few rows has touched a few rows' worth of memory.
#pragma once

#include "foundation/image/PackedDib.h"

#include <cstddef>

struct DibSampling
{
    int srcX = 0, srcY = 0, srcW = 0, srcH = 0; // the part of the picture, top row 0
    int outW = 0, outH = 0;                     // 1 .. srcW and 1 .. srcH
};

// The whole picture at its own size.
DibSampling WholePicture(int width, int height);
// Whether the sampling is a part of a width x height picture and shrinks it
// (or keeps it) on both axes.
bool IsValidSampling(const DibSampling& s, int width, int height);

// The source pixel (from the part's start) of output pixel k when src
// pixels are drawn into out: the centre of the output pixel, as the raster
// device's stretch takes it.
constexpr int SampleIndex(int k, int out, int src)
{
    return static_cast<int>((2LL * k + 1) * src / (2LL * out));
}

// Bytes of a packed DIB of that size and depth with a table of colorCount.
size_t PackedDibBytes(int width, int height, int bitCount, int colorCount);

class CSampledDibBuilder
{
public:
    // A bottom-up packed DIB of s.outW x s.outH pixels of bitCount (1, 4, 8
    // or 24) with the colour table given (red, green, blue triples, as
    // readers hold them). False when the sampling or depth is not one this
    // builder makes.
    bool Begin(const DibSampling& s, int width, int height, int bitCount, const BYTE* rgbColors, int colorCount);
    // Whether source row y (top row 0) is one of the rows kept.
    bool Wants(int y) const;
    // Source row y in the depth given to Begin, the whole picture's width.
    // Rows must come in order; rows not wanted are ignored.
    bool AddRow(int y, const BYTE* row);
    // The DIB once every output row has arrived; empty otherwise.
    CPackedDib Finish();

private:
    DibSampling m_s;
    int m_bitCount = 0;
    size_t m_stride = 0;
    size_t m_offBits = 0;
    int m_nextOut = 0; // next output row, top first
    std::vector<int> m_cols;
    CPackedDib m_dib;
};
