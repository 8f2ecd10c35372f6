/*
 * Decodes one frame of a GIF into a bottom-up 24-bit DIB, with an optional 1-bit mask for its
 * transparent pixels. DecodeGifImage walks the file block by block, remembers the last graphic
 * control values, and skips earlier frames by running the LZW decoder without output just to find
 * where their data ends. For the wanted frame the same decoder hands each colour index to a
 * FrameWriter, which tracks the position, the interlace pass and the colour lookup. Frames are not
 * composed onto one another.
 */
#include "foundation/image/GifReader.h"

#include "framework/gdi/Dib.h"

#include <algorithm>
#include <climits>

namespace
{

// Frames larger than this are refused before their pixels are allocated.
constexpr long long kMaxFramePixels = 1ll << 26;
// An LZW code stands for at most 4096 pixels and takes up to 12 bits once the
// table is that large, so each byte of image data gives at most 2731 pixels
// (a few more while the table fills): a frame beyond that cannot be filled
// by the bytes there are.
constexpr long long kMaxPixelsPerByte = 2731;
// Allowance for the codes read while the table fills: at most 4096 of them with at most 4096
// pixels each, 16777216 in all.
constexpr long long kMaxPixelsBeforeFullTable = 4096ll * 4096;

// Runs the LZW decoder over a frame's image data, handing each pixel index
// to sink (when not null). Returns the bytes taken, or -1.
template <class Sink> int DecodeLzw(const BYTE* data, size_t left, Sink* sink)
{
    if (data == nullptr || left < 1)
        return -1;
    // The number of bytes taken is returned as an int, so the range looked at must fit in one.
    left = std::min<size_t>(left, INT_MAX);
    const int minCodeSize = data[0];
    // Up to 11 keeps the first code width within 12 bits and the starting entries, at most 2048
    // literals and two control codes, within the 4096-entry tables.
    if (minCodeSize < 1 || minCodeSize > 11)
        return -1;
    size_t pos = 1;
    size_t blockLeft = 0;

    // 1: a byte; 0: the bytes ran out (the image simply ends); -1: a block
    // terminator where more data was needed.
    auto nextByte = [&](unsigned& out) -> int {
        while (blockLeft == 0)
        {
            if (pos >= left)
                return 0;
            size_t len = data[pos++];
            if (len == 0)
                return -1;
            // A block that claims more bytes than are left is cut to what is there, so pos cannot
            // run past left.
            blockLeft = std::min(len, left - pos);
            if (blockLeft == 0)
                return 0;
        }
        out = data[pos++];
        --blockLeft;
        return 1;
    };

    const int clearCode = 1 << minCodeSize;
    const int endCode = clearCode + 1;
    int width = minCodeSize + 1;
    int next = clearCode + 2;
    int prev = -1;
    unsigned accumulator = 0;
    int bits = 0;
    // The string of each code: its prefix code and last byte; first[] is
    // its first byte, so a new entry needs no walk.
    static thread_local WORD prefix[4096];
    // The tables are kept per thread, so decoding on several threads does not mix them, but a sink
    // must not start another decode on its own thread. Old entries need no clearing because codes
    // at or above next are not looked up.
    static thread_local BYTE suffix[4096];
    static thread_local BYTE first[4096];
    static thread_local BYTE stack[4097];
    for (int i = 0; i < clearCode; ++i)
    {
        prefix[i] = 0;
        suffix[i] = static_cast<BYTE>(i);
        first[i] = static_cast<BYTE>(i);
    }

    // Walks the prefix chain from the last pixel back to the first, then empties the stack to give
    // them in reading order. Each prefix is lower than its own code, so the walk ends at a
    // literal. When only measuring, the strings are not needed and the walk is skipped.
    auto Output = [&](int code) {
        if (sink == nullptr)
            return;
        int n = 0;
        while (code >= clearCode)
        {
            stack[n++] = suffix[code];
            code = prefix[code];
        }
        stack[n++] = static_cast<BYTE>(code);
        while (n > 0)
            (*sink)(stack[--n]);
    };

    for (;;)
    {
        while (bits < width)
        {
            unsigned b = 0;
            int r = nextByte(b);
            // Data that stops without an end code still counts as decoded, and the frame keeps the
            // pixels written so far.
            if (r == 0)
                return static_cast<int>(pos);
            if (r < 0)
                return -1;
            accumulator |= b << bits;
            bits += 8;
        }
        // Codes are packed from the lowest bit up, so the next code is in the low width bits and
        // new bytes are added above what remains.
        int code = static_cast<int>(accumulator & ((1u << width) - 1));
        accumulator >>= width;
        bits -= width;

        if (code == clearCode)
        {
            width = minCodeSize + 1;
            next = clearCode + 2;
            prev = -1;
            continue;
        }
        if (code == endCode)
            break;
        // After a clear code there is no previous string to extend, so the first code must be a
        // literal and adds no table entry.
        if (prev < 0)
        {
            if (code >= clearCode)
                return -1;
            Output(code);
            prev = code;
            continue;
        }
        if (code < next)
        {
            Output(code);
            // Once the table is full, codes are still decoded but no entries are added until a
            // clear code comes.
            if (next < 4096)
            {
                prefix[next] = static_cast<WORD>(prev);
                suffix[next] = first[code];
                first[next] = first[prev];
                ++next;
            }
        }
        else if (code == next && next < 4096)
        {
            // The code names the entry about to be made: the previous string plus its own first
            // pixel. With a minimum code size of 2, the codes 4, 1, 6 clear the table, give pixel
            // 1, then define 6 as "1 1" and output it. The entry must be stored before Output
            // walks it.
            prefix[next] = static_cast<WORD>(prev);
            suffix[next] = first[prev];
            first[next] = first[prev];
            ++next;
            Output(code);
        }
        else
            return -1;
        // The width grows as soon as the next free code no longer fits: from 3 to 4 bits when next
        // reaches 8. It stays at 12 when the table is full.
        if (next == (1 << width) && width < 12)
            ++width;
        prev = code;
    }
    // Past the end code: the rest of the sub-blocks up to the terminator.
    pos += blockLeft;
    while (pos < left)
    {
        size_t len = data[pos++];
        if (len == 0)
            break;
        pos += std::min(len, left - pos);
    }
    return static_cast<int>(pos);
}

WORD Le16(const BYTE* p)
{
    return static_cast<WORD>(p[0] | (p[1] << 8));
}

// Writes decoded indices into the frame's rows in scan order: top row first,
// or the four interlace passes.
class FrameWriter
{
public:
    FrameWriter(int width, int height, bool interlaced, BYTE* rows, BYTE* maskRows, const BYTE* table, int colors,
                int transparent)
        : m_width(width), m_height(height), m_interlaced(interlaced), m_rows(rows), m_maskRows(maskRows),
          m_table(table), m_colors(colors), m_transparent(transparent),
          m_stride(static_cast<size_t>(Dib::Stride(width, 24))),
          m_maskStride(static_cast<size_t>(Dib::Stride(width, 1)))
    {
    }

    // Takes one pixel and moves on by one. A negative m_y marks a non-interlaced frame that is
    // already full.
    void operator()(BYTE index)
    {
        if (m_y < 0)
            return;
        // GIF rows run from the top and DIB rows from the bottom: in a frame 10 high, row 0 goes
        // to DIB row 9.
        size_t dibRow = static_cast<size_t>(m_height - 1 - m_y);
        BYTE* px = m_rows + dibRow * m_stride + static_cast<size_t>(m_x) * 3;
        // A frame without transparency has -1 here, which no byte value equals.
        if (index == m_transparent)
        {
            // Mask bits run from the highest down: x = 10 sets 0x20 in the row's second byte.
            // Without a mask the pixel is painted white instead.
            if (m_maskRows != nullptr)
                m_maskRows[dibRow * m_maskStride + static_cast<size_t>(m_x >> 3)] |=
                    static_cast<BYTE>(0x80 >> (m_x & 7));
            else
                px[0] = px[1] = px[2] = 255;
            px = nullptr;
        }
        if (px != nullptr)
        {
            if (index < m_colors)
            {
                // GIF tables store red, green, blue; DIB pixels store blue first.
                const BYTE* c = m_table + static_cast<size_t>(index) * 3;
                px[0] = c[2];
                px[1] = c[1];
                px[2] = c[0];
            }
            else
                px[0] = px[1] = px[2] = 0;
        }
        if (++m_x < m_width)
            return;
        m_x = 0;
        NextRow();
    }

private:
    void NextRow()
    {
        static constexpr int kStart[4] = {0, 4, 2, 1};
        static constexpr int kStep[4] = {8, 8, 4, 2};
        if (!m_interlaced)
        {
            // Pixels past the last row are dropped.
            if (++m_y >= m_height)
                m_y = -1;
            return;
        }
        if (m_pass >= 4)
            return; // after the last pass, further pixels overwrite the top row
        m_y += kStep[m_pass];
        // A loop, because low frames have passes without rows. Height 10 gives rows 0, 8, then 4,
        // then 2, 6, then 1, 3, 5, 7, 9; height 3 skips the second pass, whose start row 4 lies
        // outside.
        while (m_y >= m_height)
        {
            if (++m_pass >= 4)
            {
                m_y = 0;
                return;
            }
            m_y = kStart[m_pass];
        }
    }

    int m_width, m_height;
    bool m_interlaced;
    BYTE* m_rows;
    BYTE* m_maskRows;
    const BYTE* m_table;
    int m_colors;
    int m_transparent;
    size_t m_stride, m_maskStride;
    int m_x = 0, m_y = 0, m_pass = 0;
};

CPackedDib MakeMask(int width, int height)
{
    // Index 1 is white, so the bits FrameWriter sets for transparent pixels show white on black.
    const RGBQUAD colors[2] = {{0, 0, 0, 0}, {255, 255, 255, 0}};
    return MakeDib(width, height, 1, colors, 2);
}

} // namespace

int MeasureLzwData(const BYTE* data, size_t left)
{
    // FrameWriter only names the template's sink type here; none is made. The result covers the
    // code size byte and the sub-blocks up to and including the terminator, if there is one.
    return DecodeLzw<FrameWriter>(data, left, nullptr);
}

CPackedDib DecodeGifImage(const void* data, size_t size, int frame, CPackedDib* pMask, GifFrameInfo* pInfo)
{
    if (pMask != nullptr)
        pMask->clear();
    const BYTE* p = static_cast<const BYTE*>(data);
    // The 13 bytes are the signature, the version and the screen descriptor. Versions are compared
    // as text, so "87a" and "89a" pass and anything sorting after "89a" is refused.
    if (p == nullptr || size < 13 || frame < 0 || std::memcmp(p, "GIF", 3) != 0 || std::memcmp(p + 3, "89a", 3) > 0)
        return {};
    size_t pos = 13;
    const BYTE* globalTable = nullptr;
    int globalColors = 0;
    if (p[10] & 0x80)
    {
        // The low three bits give the table size as a power of two: 0 means 2 colours and 7 means
        // 256.
        globalColors = 2 << (p[10] & 7);
        if (size - pos < static_cast<size_t>(globalColors) * 3)
            return {};
        globalTable = p + pos;
        pos += static_cast<size_t>(globalColors) * 3;
    }
    int index = 0;
    int transparent = -1, delay = 0, disposal = 0;
    for (;;)
    {
        if (pos >= size)
            return {};
        if (p[pos] == 0x21)
        {
            if (size - pos < 2)
                return {};
            BYTE label = p[pos + 1];
            pos += 2;
            // The control block is only peeked at: pos stays on its length byte, and the loop
            // below steps over it like the sub-blocks of any other extension.
            if (label == 0xF9 && pos < size && p[pos] >= 4 && size - pos >= 5)
            {
                BYTE packed = p[pos + 1];
                delay = Le16(p + pos + 2);
                disposal = (packed >> 2) & 7;
                transparent = (packed & 1) ? p[pos + 4] : -1;
            }
            for (;;)
            {
                if (pos >= size)
                    return {};
                size_t len = p[pos++];
                if (len == 0)
                    break;
                if (len > size - pos)
                    return {};
                pos += len;
            }
            continue;
        }
        // The file trailer ends up here too, so asking for a frame past the last one gives an
        // empty result.
        if (p[pos] != 0x2C || size - pos < 10)
            return {};
        int left = Le16(p + pos + 1), top = Le16(p + pos + 3);
        int width = Le16(p + pos + 5), height = Le16(p + pos + 7);
        BYTE packed = p[pos + 9];
        pos += 10;
        const BYTE* table = globalTable;
        int colors = globalColors;
        if (packed & 0x80)
        {
            colors = 2 << (packed & 7);
            if (size - pos < static_cast<size_t>(colors) * 3)
                return {};
            table = p + pos;
            pos += static_cast<size_t>(colors) * 3;
        }
        if (index < frame)
        {
            int taken = MeasureLzwData(p + pos, size - pos);
            if (taken < 0)
                return {};
            pos += static_cast<size_t>(taken);
            ++index;
            // Graphic control values belong to the one image that follows them and must not carry
            // over to the next frame.
            transparent = -1;
            delay = disposal = 0;
            continue;
        }
        const long long pixels = static_cast<long long>(width) * height;
        // Tested before allocating, so a short file cannot ask for a huge picture: with 100 bytes
        // left, at most 100 * 2731 + 16777216 = 17050316 pixels are accepted.
        if (width == 0 || height == 0 || pixels > kMaxFramePixels ||
            pixels > static_cast<long long>(size - pos) * kMaxPixelsPerByte + kMaxPixelsBeforeFullTable)
            return {};
        CPackedDib dib = MakeDib24(width, height);
        CPackedDib mask;
        if (pMask != nullptr && transparent >= 0)
            mask = MakeMask(width, height);
        if (table == nullptr)
            colors = 0; // no colours to map to: every pixel black
        FrameWriter writer(width, height, (packed & 0x40) != 0, dib.data() + sizeof(BITMAPINFOHEADER),
                           mask.empty() ? nullptr : mask.data() + sizeof(BITMAPINFOHEADER) + 2 * sizeof(RGBQUAD), table,
                           colors, transparent);
        if (DecodeLzw(p + pos, size - pos, &writer) < 0)
            return {};
        // Handed over only after decoding succeeded; on failure the caller's mask stays empty as
        // cleared at the start. It is also empty when the frame has no transparent index.
        if (pMask != nullptr)
            *pMask = std::move(mask);
        if (pInfo != nullptr)
        {
            pInfo->delay = delay;
            pInfo->disposal = disposal;
            // The frame's place on the GIF's screen; the returned DIB covers just this rectangle.
            pInfo->rect = CRect(left, top, left + width, top + height);
        }
        return dib;
    }
}
