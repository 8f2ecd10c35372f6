/*
 * Turns BMP bytes, either a file or a bare packed DIB, into a checked description of where the
 * picture's parts lie, and from it into a packed DIB or a QImage. ReadBmpLayout does all the
 * checking and normalising; the two converters after it only put together what it found. The
 * layout owns its header and colour table but merely points at the pixels, so the caller's bytes
 * must outlive it.
 */
#include "foundation/image/BmpReader.h"

#include "framework/gdi/Dib.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace
{

// Copies the value out rather than casting the pointer, because a header behind the 14-byte file
// header need not be aligned for T. The caller has to make sure that off + sizeof(T) lies inside
// the data.
template <class T> T ReadBmpAt(const BYTE* p, size_t off)
{
    T v;
    std::memcpy(&v, p + off, sizeof(T));
    return v;
}

} // namespace

bool ReadBmpLayout(const void* data, size_t size, BmpLayout& layout)
{
    layout = BmpLayout();
    if (data == nullptr)
        return false;
    const BYTE* p = static_cast<const BYTE*>(data);
    size_t headerOffset = 0;
    bool file = size >= 2 && p[0] == 'B' && p[1] == 'M';
    if (file)
    {
        // The four extra bytes cover the header size field read below, so a file needs at least 14
        // + 4 = 18 bytes to get that far.
        if (size < sizeof(BITMAPFILEHEADER) + 4)
            return false;
        headerOffset = sizeof(BITMAPFILEHEADER);
    }
    else if (size < 4)
        return false;
    const BYTE* header = p + headerOffset;
    size_t available = size - headerOffset;
    DWORD headerSize = ReadBmpAt<DWORD>(header, 0);
    if (headerSize != sizeof(BITMAPCOREHEADER) && headerSize != sizeof(BITMAPINFOHEADER))
        return false;
    Dib::Info info;
    if (!Dib::ReadInfo(header, available, info))
        return false;
    // ReadInfo has checked that the header and its table lie inside the bytes.
    size_t tableEnd = headerOffset + static_cast<size_t>(info.headerSize) + static_cast<size_t>(info.tableBytes);
    size_t bitsOffset = tableEnd;
    if (file)
    {
        DWORD offBits = ReadBmpAt<DWORD>(p, offsetof(BITMAPFILEHEADER, bfOffBits));
        // Some writers leave the offset 0; the rows then follow the table.
        if (offBits != 0)
        {
            // An offset inside the headers or table would have colour data drawn as pixels, and
            // one past the end would make the subtraction for present wrap around.
            if (offBits < tableEnd || offBits > size)
                return false;
            bitsOffset = offBits;
        }
    }
    if (bitsOffset > size)
        return false;
    size_t present = size - bitsOffset;
    bool rle = info.compression == BI_RLE8 || info.compression == BI_RLE4;
    // Multiplied as size_t so that a large stride and height do not overflow int before the
    // comparison with the bytes present.
    size_t image = static_cast<size_t>(info.stride) * static_cast<size_t>(info.height);
    if (!rle && present < image)
        return false;
    // Run-length data is bounded by biSizeImage alone further down, where 0
    // would mean no bound: refuse a picture without any.
    if (rle && present == 0)
        return false;
    if (!Dib::RunLengthFits(info, present))
        return false;

    BITMAPINFOHEADER& h = layout.header;
    h.biSize = sizeof(BITMAPINFOHEADER);
    h.biWidth = info.width;
    // The sign carries the row order: 20 rows stored top first give -20, while layout.height stays
    // 20.
    h.biHeight = info.topDown ? -info.height : info.height;
    h.biPlanes = 1;
    h.biBitCount = static_cast<WORD>(info.bitCount);
    h.biCompression = info.compression;
    if (info.headerSize == sizeof(BITMAPINFOHEADER))
    {
        BITMAPINFOHEADER src;
        std::memcpy(&src, header, sizeof(src));
        h.biPlanes = src.biPlanes;
        h.biXPelsPerMeter = src.biXPelsPerMeter;
        h.biYPelsPerMeter = src.biYPelsPerMeter;
        h.biClrImportant = src.biClrImportant;
    }
    h.biClrUsed = static_cast<DWORD>(info.colorCount);
    if (rle)
    {
        DWORD stated = static_cast<DWORD>(info.imageBytes);
        // A stated size counts only when it is nonzero and below what is there: with 300 bytes
        // present, a stated 200 stays 200, but 0 or 500 becomes 300.
        h.biSizeImage =
            stated != 0 && stated < present ? stated : static_cast<DWORD>(std::min<size_t>(present, 0x7FFFFFFF));
    }
    else
        h.biSizeImage = static_cast<DWORD>(image);

    const BYTE* table = header + info.headerSize;
    if (info.headerSize == sizeof(BITMAPCOREHEADER))
    {
        layout.coreHeader = true;
        h.biClrImportant = static_cast<DWORD>(info.colorCount);
        layout.table.resize(static_cast<size_t>(info.colorCount) * sizeof(RGBQUAD));
        // Core tables hold three bytes per colour and RGBQUAD four, so 256 colours grow from 768
        // to 1024 bytes. The resize above has zeroed the fourth byte of each entry.
        for (int i = 0; i < info.colorCount; ++i)
            std::memcpy(&layout.table[static_cast<size_t>(i) * 4], table + static_cast<size_t>(i) * 3, 3);
    }
    else
        layout.table.assign(table, table + info.tableBytes);
    layout.width = info.width;
    layout.height = info.height;
    layout.topDown = info.topDown;
    layout.bits = p + bitsOffset;
    layout.bitsBytes = rle ? h.biSizeImage : present;
    return true;
}

CPackedDib BmpToPackedDib(const void* data, size_t size)
{
    BmpLayout layout;
    if (!ReadBmpLayout(data, size, layout))
        return {};
    // For uncompressed pictures this is stride times height, so bytes trailing the rows are not
    // copied.
    size_t pixels = layout.header.biSizeImage;
    CPackedDib dib(sizeof(BITMAPINFOHEADER) + layout.table.size() + pixels);
    std::memcpy(dib.data(), &layout.header, sizeof(BITMAPINFOHEADER));
    if (!layout.table.empty())
        std::memcpy(dib.data() + sizeof(BITMAPINFOHEADER), layout.table.data(), layout.table.size());
    std::memcpy(dib.data() + sizeof(BITMAPINFOHEADER) + layout.table.size(), layout.bits, pixels);
    return dib;
}

bool DecodeBmpImage(const void* data, size_t size, QImage& image)
{
    BmpLayout layout;
    if (!ReadBmpLayout(data, size, layout))
        return false;
    std::vector<BYTE> header(sizeof(BITMAPINFOHEADER) + layout.table.size());
    std::memcpy(header.data(), &layout.header, sizeof(BITMAPINFOHEADER));
    if (!layout.table.empty())
        std::memcpy(header.data() + sizeof(BITMAPINFOHEADER), layout.table.data(), layout.table.size());
    // Header and pixels go in as separate pointers: the normalised header is a local copy, while
    // the rows are still read from the caller's bytes.
    return Dib::ToImage(header.data(), layout.bits, layout.bitsBytes, image);
}
