/*
 * Builds a packed DIB no larger than the drawn size from source rows handed over one at a time.
 * Begin checks the sampling, writes the header and colour table and works out which source column
 * each output pixel takes. AddRow appends a reduced row whenever the row number is the one Wants
 * expects next, and Finish turns the collected rows bottom-up and gives the DIB away. The steps
 * share m_dib, which stays empty until Begin succeeds, and m_nextOut, the count of rows kept so
 * far.
 */
#include "foundation/image/SampledDib.h"

#include "framework/gdi/Dib.h"

#include <algorithm>
#include <cstring>
#include <new>

DibSampling WholePicture(int width, int height)
{
    return DibSampling{0, 0, width, height, width, height};
}

bool IsValidSampling(const DibSampling& s, int width, int height)
{
    // The far edges are tested by subtraction, since srcX + srcW could overflow an int for large
    // values.
    return s.srcX >= 0 && s.srcY >= 0 && s.srcW > 0 && s.srcH > 0 && s.srcX <= width - s.srcW &&
           s.srcY <= height - s.srcH && s.outW > 0 && s.outH > 0 && s.outW <= s.srcW && s.outH <= s.srcH;
}

size_t PackedDibBytes(int width, int height, int bitCount, int colorCount)
{
    return sizeof(BITMAPINFOHEADER) + static_cast<size_t>(colorCount) * sizeof(RGBQUAD) +
           static_cast<size_t>(Dib::Stride(width, bitCount)) * static_cast<size_t>(height);
}

bool CSampledDibBuilder::Begin(const DibSampling& s, int width, int height, int bitCount, const BYTE* rgbColors,
                               int colorCount)
{
    m_dib = CPackedDib();
    if (!IsValidSampling(s, width, height) || (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 24) ||
        colorCount < 0 || colorCount > Dib::GetPaletteSize(bitCount) || (colorCount > 0 && rgbColors == nullptr) ||
        static_cast<long long>(s.outW) * s.outH > Dib::kMaxPixels)
        return false;
    m_s = s;
    m_bitCount = bitCount;
    m_stride = static_cast<size_t>(Dib::Stride(s.outW, bitCount));
    m_offBits = sizeof(BITMAPINFOHEADER) + static_cast<size_t>(colorCount) * sizeof(RGBQUAD);
    m_nextOut = 0;
    try
    {
        m_cols.resize(static_cast<size_t>(s.outW));
        // Address space only: rows are written as they arrive.
        m_dib.reserve(PackedDibBytes(s.outW, s.outH, bitCount, colorCount));
        m_dib.resize(m_offBits);
    }
    catch (const std::bad_alloc&)
    {
        m_dib = CPackedDib();
        return false;
    }
    // The columns are worked out once for all rows: 10 source columns drawn into 4 give 1, 3, 6
    // and 8.
    for (int k = 0; k < s.outW; ++k)
        m_cols[static_cast<size_t>(k)] = s.srcX + SampleIndex(k, s.outW, s.srcW);
    BITMAPINFOHEADER h{};
    h.biSize = sizeof(BITMAPINFOHEADER);
    h.biWidth = s.outW;
    h.biHeight = s.outH;
    h.biPlanes = 1;
    h.biBitCount = static_cast<WORD>(bitCount);
    h.biCompression = BI_RGB;
    h.biSizeImage = static_cast<DWORD>(m_stride * static_cast<size_t>(s.outH));
    // A full table goes unnamed, as every other maker of DIBs here leaves it.
    h.biClrUsed = colorCount == Dib::GetPaletteSize(bitCount) ? 0 : static_cast<DWORD>(colorCount);
    std::memcpy(m_dib.data(), &h, sizeof(h));
    for (int i = 0; i < colorCount; ++i)
    {
        const BYTE* c = rgbColors + 3 * static_cast<size_t>(i);
        // RGBQUAD holds blue first, so the red, green, blue triple is stored in reverse.
        const RGBQUAD q{c[2], c[1], c[0], 0};
        std::memcpy(m_dib.data() + sizeof(h) + sizeof(q) * static_cast<size_t>(i), &q, sizeof(q));
    }
    return true;
}

bool CSampledDibBuilder::Wants(int y) const
{
    // As outH is at most srcH, the sampled rows strictly increase, so a source row fills at most
    // one output row.
    return !m_dib.empty() && m_nextOut < m_s.outH && y == m_s.srcY + SampleIndex(m_nextOut, m_s.outH, m_s.srcH);
}

bool CSampledDibBuilder::AddRow(int y, const BYTE* row)
{
    // An unwanted row is no error. If a wanted row is missed, m_nextOut stays where it is, no
    // later row matches and Finish returns nothing.
    if (!Wants(y))
        return true;
    if (row == nullptr)
        return false;
    const size_t at = m_dib.size();
    // The 4-bit and 1-bit cases only OR bits in, so they need the added bytes to start as zero.
    m_dib.resize(at + m_stride);
    BYTE* out = m_dib.data() + at;
    const int n = m_s.outW;
    switch (m_bitCount)
    {
    case 24:
        for (int k = 0; k < n; ++k)
            std::memcpy(out + 3 * static_cast<size_t>(k), row + 3 * static_cast<size_t>(m_cols[static_cast<size_t>(k)]),
                        3);
        break;
    case 8:
        for (int k = 0; k < n; ++k)
            out[k] = row[m_cols[static_cast<size_t>(k)]];
        break;
    case 4:
        for (int k = 0; k < n; ++k)
        {
            const int x = m_cols[static_cast<size_t>(k)];
            const int v = (x & 1) ? (row[x >> 1] & 0x0F) : (row[x >> 1] >> 4);
            out[k >> 1] |= static_cast<BYTE>((k & 1) ? v : v << 4);
        }
        break;
    default:
        for (int k = 0; k < n; ++k)
        {
            const int x = m_cols[static_cast<size_t>(k)];
            if ((row[x >> 3] >> (7 - (x & 7))) & 1)
                out[k >> 3] |= static_cast<BYTE>(0x80 >> (k & 7));
        }
        break;
    }
    ++m_nextOut;
    return true;
}

CPackedDib CSampledDibBuilder::Finish()
{
    if (m_dib.empty() || m_nextOut != m_s.outH)
    {
        m_dib = CPackedDib();
        return {};
    }
    // Rows arrived top first; a DIB stores the top row last.
    BYTE* rows = m_dib.data() + m_offBits;
    // Begin made sure outH is at least 1, so the subtraction cannot wrap. With an odd number of
    // rows the middle one stays in place.
    for (size_t i = 0, j = static_cast<size_t>(m_s.outH) - 1; i < j; ++i, --j)
        std::swap_ranges(rows + i * m_stride, rows + (i + 1) * m_stride, rows + j * m_stride);
    return std::move(m_dib);
}
