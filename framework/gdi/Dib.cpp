/*
 * Converts device-independent bitmaps to 32-bit images and back. ReadInfo checks a header and
 * reduces its different forms to one Info; CRowDecoder::Init builds on that with a colour table
 * and channel masks, and has to succeed before rows are decoded. ToImage takes the whole picture
 * from the decoder, ToImageSampled only chosen rows and columns, and PackedToImage first finds the
 * pixels behind the header. FromImage goes the other way, in the format its caller set in the
 * header.
 */
#include "framework/gdi/Dib.h"

#include "framework/gdi/GdiObject.h"
#include "framework/gdi/RasterOps.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>
#include <unordered_map>
#include <vector>

namespace Dib
{

namespace
{

// Copies the bytes out instead of casting the pointer, because header fields and pixels may lie at
// addresses not aligned for T.
template <class T> T Read(const void* p, size_t off)
{
    T v;
    std::memcpy(&v, static_cast<const BYTE*>(p) + off, sizeof(T));
    return v;
}

// The fields run blue, green, red. FromImage writes this as the colour table of 4-bit pictures and
// stores positions in it as pixels, so the order must be the same for both.
const RGBQUAD kVga16[16] = {
    {0, 0, 0, 0},     {0, 0, 128, 0},     {0, 128, 0, 0},     {0, 128, 128, 0},   {128, 0, 0, 0}, {128, 0, 128, 0},
    {128, 128, 0, 0}, {128, 128, 128, 0}, {192, 192, 192, 0}, {0, 0, 255, 0},     {0, 255, 0, 0}, {0, 255, 255, 0},
    {255, 0, 0, 0},   {255, 0, 255, 0},   {255, 255, 0, 0},   {255, 255, 255, 0},
};

// One colour channel of a masked pixel, scaled to and from 0..255. Mask 0x7C00 gives shift 10 and
// max 31: the pixel 0x4000 holds 16, read as 16 * 255 / 31 = 131, and Put(131) rounds back to 16
// and so to 0x4000.
struct MaskChannel
{
    DWORD mask = 0;
    int shift = 0;
    DWORD max = 0;

    explicit MaskChannel(DWORD m) : mask(m)
    {
        // An empty mask keeps max at 0, which Get and Put test before dividing or shifting; such a
        // channel reads as 0 and writes nothing.
        if (m == 0)
            return;
        shift = std::countr_zero(m);
        max = m >> shift;
    }
    BYTE Get(DWORD v) const
    {
        if (max == 0)
            return 0;
        return static_cast<BYTE>(((v & mask) >> shift) * 255 / max);
    }
    DWORD Put(BYTE c) const
    {
        if (max == 0)
            return 0;
        return ((static_cast<DWORD>(c) * max + 127) / 255) << shift;
    }
};

} // namespace

// The answer 0 also tells callers that a depth has no colour table.
int GetPaletteSize(int bitCount)
{
    switch (bitCount)
    {
    case 1:
        return 2;
    case 4:
        return 16;
    case 8:
        return 256;
    default:
        return 0;
    }
}

// Fills info from either kind of header and answers whether the picture can be decoded; info is
// meaningful only after true. Pass SIZE_MAX when the length is unknown: the length checks then
// have no effect and the caller must vouch for the header and table.
bool ReadInfo(const void* header, size_t available, Info& info)
{
    if (header == nullptr || available < 4)
        return false;
    info = Info();
    DWORD size = Read<DWORD>(header, 0);
    if (size == sizeof(BITMAPCOREHEADER))
    {
        if (available < 12)
            return false;
        info.headerSize = 12;
        info.width = Read<WORD>(header, 4);
        info.height = Read<WORD>(header, 6);
        info.bitCount = Read<WORD>(header, 10);
        if (info.bitCount != 1 && info.bitCount != 4 && info.bitCount != 8 && info.bitCount != 24)
            return false;
        // The old header has no count of colours, so the table has its full size, with 3 bytes an
        // entry: 768 bytes at 8 bits.
        info.colorCount = GetPaletteSize(info.bitCount);
        info.tableBytes = info.colorCount * 3;
    }
    else if (size >= sizeof(BITMAPINFOHEADER) && size <= 1024)
    {
        if (available < sizeof(BITMAPINFOHEADER))
            return false;
        BITMAPINFOHEADER h;
        std::memcpy(&h, header, sizeof(h));
        info.headerSize = static_cast<int>(size);
        info.width = h.biWidth;
        // This value has no positive counterpart in an int, so it is refused before the sign is
        // removed below. A negative height otherwise means that the top row is stored first.
        if (h.biHeight == INT32_MIN)
            return false;
        info.topDown = h.biHeight < 0;
        info.height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
        info.bitCount = h.biBitCount;
        info.compression = h.biCompression;
        switch (info.bitCount)
        {
        case 1:
        case 4:
        case 8:
            // The limit keeps the count within an int, and the table's size too: at most 0x10000 *
            // 4 bytes. A count of 0 means the full table for the depth.
            if (h.biClrUsed > 0x10000)
                return false;
            info.colorCount = h.biClrUsed != 0 ? static_cast<int>(h.biClrUsed) : GetPaletteSize(info.bitCount);
            break;
        case 16:
        case 24:
        case 32:
            if (h.biClrUsed > 0x10000)
                return false;
            // At these depths a table is not needed for decoding, but it still lies between the
            // header and the pixels, so it has to count towards the offset.
            info.colorCount = static_cast<int>(h.biClrUsed);
            break;
        default:
            return false;
        }
        // Run-length codes are accepted only at their own depth and only with the bottom row
        // first, the order DecodeRle assumes.
        bool ok = info.compression == BI_RGB ||
                  (info.compression == BI_BITFIELDS && (info.bitCount == 16 || info.bitCount == 32)) ||
                  (info.compression == BI_RLE8 && info.bitCount == 8 && !info.topDown) ||
                  (info.compression == BI_RLE4 && info.bitCount == 4 && !info.topDown);
        if (!ok)
            return false;
        info.tableBytes = info.colorCount * 4;
        if (info.compression == BI_BITFIELDS)
        {
            // The three masks start at byte 40 either way. After a plain 40-byte header they are
            // 12 extra bytes, counted with the table; in a longer header they lie inside it, are
            // already part of headerSize, and need it to be at least 52 bytes.
            if (size == sizeof(BITMAPINFOHEADER))
            {
                if (available < sizeof(BITMAPINFOHEADER) + 12)
                    return false;
                info.tableBytes += 12;
            }
            else if (size < 52 || available < 52)
                return false;
            for (int i = 0; i < 3; ++i)
                info.masks[i] = Read<DWORD>(header, 40 + 4 * static_cast<size_t>(i));
        }
        else if (info.bitCount == 16)
        {
            // Without explicit masks, 16-bit pixels have 5 bits a channel, red highest.
            info.masks[0] = 0x7C00;
            info.masks[1] = 0x03E0;
            info.masks[2] = 0x001F;
        }
        else if (info.bitCount == 32)
        {
            info.masks[0] = 0xFF0000;
            info.masks[1] = 0x00FF00;
            info.masks[2] = 0x0000FF;
        }
    }
    else
        return false;
    // Both sides are limited before the stride and image size are computed from them. The product
    // is taken in 64 bits, because two sides within the limit can still multiply past an int.
    if (info.width <= 0 || info.height <= 0 || info.width > 0xFFFF || info.height > 0xFFFF)
        return false;
    if (static_cast<long long>(info.width) * info.height > kMaxPixels)
        return false;
    info.stride = Stride(info.width, info.bitCount);
    // The size of run-length data cannot be worked out from the dimensions, so biSizeImage is
    // taken as it stands; CodedBytes handles the case where it is 0.
    if (info.compression == BI_RLE8 || info.compression == BI_RLE4)
        info.imageBytes = Read<DWORD>(header, 20);
    else
        info.imageBytes = static_cast<size_t>(info.stride) * static_cast<size_t>(info.height);
    if (available != SIZE_MAX &&
        available < static_cast<size_t>(info.headerSize) + static_cast<size_t>(info.tableBytes))
        return false;
    return true;
}

namespace
{

// The run-length bytes to decode: those present, and no more than a
// biSizeImage that is set.
size_t CodedBytes(const Info& info, size_t bitsBytes)
{
    return info.imageBytes != 0 ? std::min(bitsBytes, info.imageBytes) : bitsBytes;
}

} // namespace

// A run-length picture may leave most pixels unmentioned, so a few bytes can claim a huge image.
// Beyond a free size, the picture must come with enough coded bytes for its pixels before memory
// is spent on it.
bool RunLengthFits(const Info& info, size_t bitsBytes)
{
    if (info.compression != BI_RLE8 && info.compression != BI_RLE4)
        return true;
    const auto pixels = static_cast<unsigned long long>(info.width) * static_cast<unsigned long long>(info.height);
    if (pixels <= static_cast<unsigned long long>(kRunLengthFreePixels))
        return true;
    const auto perByte = static_cast<unsigned long long>(kRunLengthPixelsPerByte);
    // The division rounds up: at 300 pixels a byte, 1000 pixels would need 4 bytes.
    return (pixels + perByte - 1) / perByte <= CodedBytes(info, bitsBytes);
}

namespace
{

// rowOf(top-down row) gives the row's pixels to write, or null for a row
// nobody wants; skipped pixels keep what the rows held.
template <class RowOf>
void DecodeRle(const BYTE* src, size_t n, bool four, int width, int height, const std::uint32_t* table,
               const RowOf& rowOf)
{
    int x = 0, y = 0; // y counts stored rows from the bottom
    size_t i = 0;
    // The row last asked for is remembered, so rowOf is called only when a pixel falls on another
    // row, not for each pixel.
    int rowAt = -1;
    std::uint32_t* row = nullptr;
    auto put = [&](int idx) {
        // Pixels past the right edge are dropped but still counted in x; a run does not wrap on to
        // the next row.
        if (x < width && y < height)
        {
            if (rowAt != y)
            {
                rowAt = y;
                row = rowOf(height - 1 - y);
            }
            if (row != nullptr)
                row[x] = table[idx & 0xFF];
        }
        ++x;
    };
    while (i + 1 < n && y < height)
    {
        BYTE count = src[i], value = src[i + 1];
        i += 2;
        if (count > 0)
        {
            // A repeated run. With 4 bits the byte holds two colours that alternate, high half
            // first: count 5 and value 0x12 give 1, 2, 1, 2, 1.
            for (int k = 0; k < count; ++k)
                put(four ? ((k & 1) ? (value & 0x0F) : (value >> 4)) : value);
            continue;
        }
        if (value == 0)
        {
            x = 0;
            ++y;
        }
        else if (value == 1)
            return;
        else if (value == 2)
        {
            // A jump: the next two bytes move the position right and up, and the pixels passed
            // over are not written. If they are missing, decoding ends with what has been drawn.
            if (i + 1 >= n)
                return;
            x += src[i];
            y += src[i + 1];
            i += 2;
        }
        else
        {
            // A literal run of value pixels. With 4 bits, 5 pixels take 3 bytes, and as runs are
            // padded to an even length the position moves on by 4. A run that reaches past the
            // data is not drawn at all.
            size_t bytes = four ? (value + 1u) / 2u : value;
            if (i + bytes > n)
                return;
            for (int k = 0; k < value; ++k)
                put(four ? ((k & 1) ? (src[i + static_cast<size_t>(k / 2)] & 0x0F)
                                    : (src[i + static_cast<size_t>(k / 2)] >> 4))
                         : src[i + static_cast<size_t>(k)]);
            i += (bytes + 1) & ~static_cast<size_t>(1);
        }
    }
}

// A DIB's colour table as pixels and its masks: what turns its stored rows
// into pixels.
class CRowDecoder
{
public:
    bool Init(const void* header, const void* bits, size_t bitsBytes, UINT usage, const PALETTEENTRY* pPalette,
              int paletteCount)
    {
        // The header's length is not known here, so the caller must make sure that header and
        // colour table are complete. The pixels are checked below: uncompressed rows must all be
        // present, run-length data may end early.
        if (!ReadInfo(header, SIZE_MAX, info) || bits == nullptr)
            return false;
        if (!IsRunLength() && bitsBytes < info.imageBytes)
            return false;
        if (!RunLengthFits(info, bitsBytes))
            return false;
        // The pixels are not copied, so the caller's buffer must outlive the decoder.
        m_src = static_cast<const BYTE*>(bits);
        m_bytes = bitsBytes;
        // Every entry starts as opaque with no colour, so a pixel whose index lies past the stored
        // colour table comes out black instead of reading an unset value.
        for (auto& t : table)
            t = RasterOps::kOpaque;
        const BYTE* tab = static_cast<const BYTE*>(header) + info.headerSize;
        // The header may claim more colours than the depth can address, up to 0x10000, while the
        // table has 256 places; the smaller number is read. Depths without a palette read none.
        int entries = std::min(info.colorCount, GetPaletteSize(info.bitCount));
        // The table here holds 16-bit indices into a palette instead of colours. An index beyond
        // the palette leaves its entry black.
        if (usage == DIB_PAL_COLORS && info.headerSize != 12)
        {
            if (pPalette == nullptr)
                pPalette = DefaultPaletteEntries(&paletteCount);
            for (int i = 0; i < entries; ++i)
            {
                WORD idx = Read<WORD>(tab, 2 * static_cast<size_t>(i));
                if (idx < paletteCount)
                {
                    const PALETTEENTRY& e = pPalette[idx];
                    table[i] = RasterOps::kOpaque | (static_cast<std::uint32_t>(e.peRed) << 16) |
                               (static_cast<std::uint32_t>(e.peGreen) << 8) | e.peBlue;
                }
            }
        }
        else
        {
            // Entries are 3 bytes after the old header and 4 otherwise, with blue first in both.
            int es = info.headerSize == 12 ? 3 : 4;
            for (int i = 0; i < entries; ++i)
            {
                const BYTE* e = tab + static_cast<size_t>(i * es);
                table[i] = RasterOps::kOpaque | (static_cast<std::uint32_t>(e[2]) << 16) |
                           (static_cast<std::uint32_t>(e[1]) << 8) | e[0];
            }
        }
        m_r = MaskChannel(info.masks[0]);
        m_g = MaskChannel(info.masks[1]);
        m_b = MaskChannel(info.masks[2]);
        return true;
    }

    bool IsRunLength() const { return info.compression == BI_RLE8 || info.compression == BI_RLE4; }

    // Run-length codes into the rows rowOf gives, first filled with the
    // first colour.
    template <class RowOf> void DecodeRunLength(const RowOf& rowOf) const
    {
        DecodeRle(m_src, CodedBytes(info, m_bytes), info.compression == BI_RLE4, info.width, info.height, table, rowOf);
    }

    // The picture's row y (top row 0) of an uncompressed DIB, width pixels.
    void Row(int y, std::uint32_t* d) const
    {
        // Turns a row counted from the top into its place in memory: in a bottom-up picture 10
        // rows high, row 0 is stored row 9.
        const int stored = info.topDown ? y : info.height - 1 - y;
        const BYTE* s = m_src + static_cast<size_t>(stored) * static_cast<size_t>(info.stride);
        switch (info.bitCount)
        {
        case 1:
            // The leftmost pixel is the highest bit of its byte: x = 10 is in byte 1, bit 5.
            for (int x = 0; x < info.width; ++x)
                d[x] = table[(s[x >> 3] >> (7 - (x & 7))) & 1];
            break;
        case 4:
            for (int x = 0; x < info.width; ++x)
                d[x] = table[(x & 1) ? (s[x >> 1] & 0x0F) : (s[x >> 1] >> 4)];
            break;
        case 8:
            for (int x = 0; x < info.width; ++x)
                d[x] = table[s[x]];
            break;
        case 16:
            for (int x = 0; x < info.width; ++x)
            {
                DWORD v = Read<WORD>(s, 2 * static_cast<size_t>(x));
                d[x] = RasterOps::kOpaque | (static_cast<std::uint32_t>(m_r.Get(v)) << 16) |
                       (static_cast<std::uint32_t>(m_g.Get(v)) << 8) | m_b.Get(v);
            }
            break;
        case 24:
            for (int x = 0; x < info.width; ++x)
                d[x] = RasterOps::kOpaque | (static_cast<std::uint32_t>(s[3 * x + 2]) << 16) |
                       (static_cast<std::uint32_t>(s[3 * x + 1]) << 8) | s[3 * x];
            break;
        case 32:
            // Without masks the stored value already has the image's channel order, so only the
            // opaque bits are added; with masks each channel is extracted and scaled.
            if (info.compression == BI_RGB)
                for (int x = 0; x < info.width; ++x)
                    d[x] = RasterOps::kOpaque | Read<DWORD>(s, 4 * static_cast<size_t>(x));
            else
                for (int x = 0; x < info.width; ++x)
                {
                    DWORD v = Read<DWORD>(s, 4 * static_cast<size_t>(x));
                    d[x] = RasterOps::kOpaque | (static_cast<std::uint32_t>(m_r.Get(v)) << 16) |
                           (static_cast<std::uint32_t>(m_g.Get(v)) << 8) | m_b.Get(v);
                }
            break;
        }
    }

    Info info;
    std::uint32_t table[256];

private:
    const BYTE* m_src = nullptr;
    size_t m_bytes = 0;
    MaskChannel m_r{0}, m_g{0}, m_b{0};
};

} // namespace

bool ToImage(const void* header, const void* bits, size_t bitsBytes, QImage& out, UINT usage,
             const PALETTEENTRY* pPalette, int paletteCount)
{
    CRowDecoder decoder;
    if (!decoder.Init(header, bits, bitsBytes, usage, pPalette, paletteCount))
        return false;
    // The image is built apart and handed to out only at the end, so a failure leaves the caller's
    // image as it was.
    QImage img(decoder.info.width, decoder.info.height, QImage::Format_RGB32);
    if (img.isNull())
        return false;
    if (decoder.IsRunLength())
    {
        // Run-length data may skip pixels, and these show the first colour. An uncompressed
        // picture needs no fill, as Row writes every pixel.
        img.fill(decoder.table[0]);
        decoder.DecodeRunLength([&](int y) { return reinterpret_cast<std::uint32_t*>(img.scanLine(y)); });
    }
    else
        for (int y = 0; y < decoder.info.height; ++y)
            decoder.Row(y, reinterpret_cast<std::uint32_t*>(img.scanLine(y)));
    out = img;
    return true;
}

// Makes an image whose pixel (i, j) is the picture's pixel at cols[i], rows[j], without building
// the whole picture. Columns may come in any order and repeat; rows may repeat but must not go
// back, or the call fails.
bool ToImageSampled(const void* header, const void* bits, size_t bitsBytes, const std::vector<int>& cols,
                    const std::vector<int>& rows, QImage& out, UINT usage, const PALETTEENTRY* pPalette,
                    int paletteCount)
{
    CRowDecoder decoder;
    if (cols.empty() || rows.empty() || !decoder.Init(header, bits, bitsBytes, usage, pPalette, paletteCount))
        return false;
    const int width = decoder.info.width, height = decoder.info.height;
    for (int c : cols)
        if (c < 0 || c >= width)
            return false;
    for (size_t j = 0; j < rows.size(); ++j)
        if (rows[j] < 0 || rows[j] >= height || (j > 0 && rows[j] < rows[j - 1]))
            return false;
    QImage img(static_cast<int>(cols.size()), static_cast<int>(rows.size()), QImage::Format_RGB32);
    if (img.isNull())
        return false;
    // Whole rows, each once (a picture drawn 1:1): decoded where they go.
    if (!decoder.IsRunLength() && static_cast<int>(cols.size()) == width && cols.front() == 0 &&
        cols.back() == width - 1 && std::adjacent_find(cols.begin(), cols.end()) == cols.end() &&
        std::adjacent_find(rows.begin(), rows.end()) == rows.end())
    {
        for (size_t j = 0; j < rows.size(); ++j)
            decoder.Row(rows[j], reinterpret_cast<std::uint32_t*>(img.scanLine(static_cast<int>(j))));
        out = img;
        return true;
    }
    // Each picture row wanted, whole, once: the rows asked for are in order.
    std::vector<int> wanted;
    // Repeats are dropped, so rows {2, 2, 5} need only two decoded lines. The result stays sorted,
    // which the binary search in lineOf depends on.
    for (size_t j = 0; j < rows.size(); ++j)
        if (j == 0 || rows[j] != rows[j - 1])
            wanted.push_back(rows[j]);
    std::vector<std::uint32_t> lines;
    try
    {
        // The lines start with the first colour for the pixels that run-length data skips. The
        // buffer can be large, so running out of memory is answered with false.
        lines.resize(wanted.size() * static_cast<size_t>(width), decoder.table[0]);
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
    auto lineOf = [&](int y) -> std::uint32_t* {
        // A null answer tells DecodeRle to pass over a row that was not asked for; the wanted rows
        // are found at their position in the shortened list.
        auto it = std::lower_bound(wanted.begin(), wanted.end(), y);
        if (it == wanted.end() || *it != y)
            return nullptr;
        return lines.data() + static_cast<size_t>(it - wanted.begin()) * static_cast<size_t>(width);
    };
    if (decoder.IsRunLength())
        decoder.DecodeRunLength(lineOf);
    else
        for (int y : wanted)
            decoder.Row(y, lineOf(y));
    for (size_t j = 0; j < rows.size(); ++j)
    {
        const std::uint32_t* line = lineOf(rows[j]);
        auto* d = reinterpret_cast<std::uint32_t*>(img.scanLine(static_cast<int>(j)));
        for (size_t i = 0; i < cols.size(); ++i)
            d[i] = line[cols[i]];
    }
    out = img;
    return true;
}

bool PackedToImage(const void* packed, size_t bytes, QImage& out)
{
    Info info;
    if (!ReadInfo(packed, bytes, info))
        return false;
    size_t off = static_cast<size_t>(info.headerSize) + static_cast<size_t>(info.tableBytes);
    // The subtraction below is unsigned and would wrap to a huge length if the header and table
    // reached past the data.
    if (off > bytes)
        return false;
    return ToImage(packed, static_cast<const BYTE*>(packed) + off, bytes - off, out);
}

// A negative height is stored with its sign, marking a top-down picture, while the image size is
// computed from its absolute value.
void FillHeader(BITMAPINFOHEADER& h, int width, int height, int bitCount)
{
    h = BITMAPINFOHEADER{};
    h.biSize = sizeof(BITMAPINFOHEADER);
    h.biWidth = width;
    h.biHeight = height;
    h.biPlanes = 1;
    h.biBitCount = static_cast<WORD>(bitCount);
    h.biCompression = BI_RGB;
    h.biSizeImage = static_cast<DWORD>(Stride(width, bitCount) * (height < 0 ? -height : height));
}

// Writes up to lines rows, from stored row start, in the depth, row order and masks that the
// header names, and answers how many were written. Width and height come from the image; only the
// sign of biHeight is used. The image must have 32-bit pixels, bits must hold a full stride for
// each row, and bmiColors needs room for the depth's full colour table.
int FromImage(const QImage& img, bool bMono, BITMAPINFO* pbmi, void* bits, UINT start, UINT lines)
{
    if (pbmi == nullptr || img.isNull())
        return 0;
    BITMAPINFOHEADER& h = pbmi->bmiHeader;
    int bitCount = h.biBitCount;
    if (GetPaletteSize(bitCount) == 0 && bitCount != 16 && bitCount != 24 && bitCount != 32)
        return 0;
    int width = img.width(), height = img.height();
    bool topDown = h.biHeight < 0;
    int stride = Stride(width, bitCount);
    // Colour table.
    std::vector<RGBQUAD> table;
    if (bitCount == 1)
        table = {RGBQUAD{0, 0, 0, 0}, RGBQUAD{255, 255, 255, 0}};
    else if (bitCount == 4)
        table.assign(std::begin(kVga16), std::end(kVga16));
    else if (bitCount == 8)
    {
        const PALETTEENTRY* cube = ColorCubeEntries();
        for (int i = 0; i < 256; ++i)
            table.push_back(RGBQUAD{cube[i].peBlue, cube[i].peGreen, cube[i].peRed, 0});
    }
    if (!table.empty())
    {
        // A count of 0 stands for the full table of the depth, which is what gets written.
        h.biClrUsed = 0;
        std::memcpy(pbmi->bmiColors, table.data(), table.size() * sizeof(RGBQUAD));
    }
    MaskChannel mr(0x7C00), mg(0x03E0), mb(0x001F);
    if (bitCount == 16 && h.biCompression == BI_BITFIELDS)
    {
        // The caller's masks lie where a colour table would otherwise be; at 16 bits no table is
        // written, so they are still intact here.
        DWORD m[3];
        std::memcpy(m, pbmi->bmiColors, sizeof(m));
        mr = MaskChannel(m[0]);
        mg = MaskChannel(m[1]);
        mb = MaskChannel(m[2]);
    }
    // Remembers the colours already matched by the search below, which only 4-bit pictures reach;
    // the other depths compute their index directly.
    std::unordered_map<std::uint32_t, BYTE> cache;
    auto nearest = [&](std::uint32_t p) -> BYTE {
        p &= 0xFFFFFF;
        int r = static_cast<int>(p >> 16), g = static_cast<int>((p >> 8) & 0xFF), b = static_cast<int>(p & 0xFF);
        if (bitCount == 1)
        {
            // For a monochrome image anything but pure black is 1. Other images pick the nearer of
            // black and white, a tie going to black: gray 128 gives 1 and gray 127 gives 0.
            if (bMono)
                return p != 0 ? 1 : 0;
            long dw = (255 - r) * (255 - r) + (255 - g) * (255 - g) + (255 - b) * (255 - b);
            long db = r * r + g * g + b * b;
            return dw < db ? 1 : 0;
        }
        // The index is computed rather than searched for: red in the low three bits, green in the
        // next three, blue in the top two, so white is 7 + 56 + 192 = 255. This depends on
        // ColorCubeEntries listing its colours in the same order.
        if (bitCount == 8)
            return static_cast<BYTE>(((r * 7 + 127) / 255) | (((g * 7 + 127) / 255) << 3) |
                                     (((b * 3 + 127) / 255) << 6));
        auto it = cache.find(p);
        if (it != cache.end())
            return it->second;
        BYTE best = 0;
        long bestD = -1;
        for (size_t i = 0; i < table.size(); ++i)
        {
            long d = (table[i].rgbRed - r) * (table[i].rgbRed - r) + (table[i].rgbGreen - g) * (table[i].rgbGreen - g) +
                     (table[i].rgbBlue - b) * (table[i].rgbBlue - b);
            // A negative bestD means nothing has been compared yet. The strict comparison keeps
            // the earliest of equally near colours.
            if (bestD < 0 || d < bestD)
            {
                bestD = d;
                best = static_cast<BYTE>(i);
            }
        }
        cache[p] = best;
        return best;
    };
    int written = 0;
    auto* out = static_cast<BYTE*>(bits);
    for (UINT s = start; s < start + lines && static_cast<int>(s) < height; ++s)
    {
        // s counts stored rows, so in a bottom-up picture row 0 is the image's lowest. The output
        // is addressed from start, which puts the first requested row at the beginning of bits.
        int y = topDown ? static_cast<int>(s) : height - 1 - static_cast<int>(s);
        auto* src = reinterpret_cast<const std::uint32_t*>(img.constScanLine(y));
        BYTE* d = out + static_cast<size_t>(s - start) * static_cast<size_t>(stride);
        // Clearing comes first because 1-bit and 4-bit pixels are merged into their bytes with OR;
        // it also gives the padding at the row's end a fixed value.
        std::memset(d, 0, static_cast<size_t>(stride));
        for (int x = 0; x < width; ++x)
        {
            std::uint32_t p = src[x];
            switch (bitCount)
            {
            case 1:
                if (nearest(p))
                    d[x >> 3] |= static_cast<BYTE>(0x80 >> (x & 7));
                break;
            case 4:
                d[x >> 1] |= static_cast<BYTE>((x & 1) ? nearest(p) : nearest(p) << 4);
                break;
            case 8:
                d[x] = nearest(p);
                break;
            case 16: {
                // The casts keep the low eight bits after each shift, which isolates red, green
                // and blue. The value is then stored low byte first, independent of the machine's
                // byte order.
                DWORD v = mr.Put(static_cast<BYTE>(p >> 16)) | mg.Put(static_cast<BYTE>(p >> 8)) |
                          mb.Put(static_cast<BYTE>(p));
                d[2 * x] = static_cast<BYTE>(v);
                d[2 * x + 1] = static_cast<BYTE>(v >> 8);
                break;
            }
            case 24:
                d[3 * x] = static_cast<BYTE>(p);
                d[3 * x + 1] = static_cast<BYTE>(p >> 8);
                d[3 * x + 2] = static_cast<BYTE>(p >> 16);
                break;
            case 32:
                d[4 * x] = static_cast<BYTE>(p);
                d[4 * x + 1] = static_cast<BYTE>(p >> 8);
                d[4 * x + 2] = static_cast<BYTE>(p >> 16);
                d[4 * x + 3] = 0;
                break;
            }
        }
        ++written;
    }
    // Fewer than lines when the image ends first, and 0 when start lies beyond its last row.
    return written;
}

} // namespace Dib
