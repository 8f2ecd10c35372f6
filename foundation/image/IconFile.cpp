/*
 * Reads icon images out of raw bytes and builds the same two formats, a single icon or an indexed
 * library, back into bytes. A reader first tells a library from a plain icon by its signature,
 * narrows a library to the embedded icon's bytes, checks that icon's whole directory, and only
 * then decodes images as PNG or DIB. The helpers lean on this order: the later ones use offsets
 * and counts without checking them again. Choosing an image by size is one shared routine, fed
 * either from decoded images or from the directory alone. The writers gather all payload sizes
 * first, because the tables in front hold absolute offsets.
 */
#include "foundation/image/IconFile.h"

#include "foundation/image/PngReader.h"

#include "framework/gdi/Dib.h"
#include "framework/gdi/GdiDefs.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace
{

// A plain char array with no ending NUL, so sizeof gives exactly the 8 bytes that are compared and
// written.
constexpr char kLibrarySignature[8] = {'T', 'V', 'I', 'C', 'O', 'L', 'I', 'B'};
constexpr size_t kIconDirBytes = 6;
constexpr size_t kIconEntryBytes = 16;
// More images in one icon, or icons in one library, is not an icon file.
constexpr size_t kMaxIconImages = 64;
constexpr size_t kMaxLibraryIcons = 4096;

// The caller must have made sure that two bytes are readable at p; IconDword needs four.
WORD IconWord(const BYTE* p)
{
    return static_cast<WORD>(p[0] | (p[1] << 8));
}

DWORD IconDword(const BYTE* p)
{
    // Each byte is widened to DWORD before its shift; as a plain int, a top byte of 0x80 or more
    // shifted by 24 would run into the sign bit.
    return static_cast<DWORD>(p[0]) | (static_cast<DWORD>(p[1]) << 8) | (static_cast<DWORD>(p[2]) << 16) |
           (static_cast<DWORD>(p[3]) << 24);
}

void PutWord(std::vector<BYTE>& out, WORD v)
{
    out.push_back(static_cast<BYTE>(v));
    out.push_back(static_cast<BYTE>(v >> 8));
}

void PutDword(std::vector<BYTE>& out, DWORD v)
{
    PutWord(out, static_cast<WORD>(v));
    PutWord(out, static_cast<WORD>(v >> 16));
}

bool IsLibrary(const BYTE* p, size_t size)
{
    // The 4 extra bytes are the icon count. Requiring them here lets callers read the count and
    // subtract the 12-byte table start from size without wrapping below zero.
    return size >= sizeof(kLibrarySignature) + 4 && std::memcmp(p, kLibrarySignature, sizeof(kLibrarySignature)) == 0;
}

// The image count of an ".ico" directory whose entries all lie in the bytes;
// 0 when the bytes are not one.
size_t IcoImageCount(const BYTE* p, size_t size)
{
    // The size test comes first so that the words are read only when the 6 directory bytes exist.
    if (size < kIconDirBytes || IconWord(p) != 0 || IconWord(p + 2) != 1)
        return 0;
    const size_t count = IconWord(p + 4);
    if (count == 0 || count > kMaxIconImages || size < kIconDirBytes + count * kIconEntryBytes)
        return 0;
    for (size_t i = 0; i < count; ++i)
    {
        const BYTE* e = p + kIconDirBytes + i * kIconEntryBytes;
        const size_t bytes = IconDword(e + 8), offset = IconDword(e + 12);
        // Testing offset first keeps size - offset from wrapping, and no sum is formed that could
        // overflow. With size 100 and offset 90, 10 bytes pass and 11 fail. One bad entry rejects
        // the whole icon, so ReadIcoEntry can use any index below the count unchecked.
        if (bytes == 0 || offset > size || bytes > size - offset)
            return 0;
    }
    return count;
}

// One DIB image of an icon: colour rows of height h, then the AND mask.
bool ReadDibImage(const BYTE* p, size_t size, CIconImage& out)
{
    if (size < sizeof(BITMAPINFOHEADER))
        return false;
    // Copied out rather than read through a cast pointer, since an image may start at any offset
    // and need not be aligned.
    BITMAPINFOHEADER h;
    std::memcpy(&h, p, sizeof(h));
    // Later header forms begin with the same fields.
    if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biSize > size || h.biCompression != BI_RGB || h.biPlanes > 1)
        return false;
    const int width = h.biWidth;
    // The stored height counts the colour rows and the mask rows.
    if (width <= 0 || width > kMaxIconSide || h.biHeight <= 0 || h.biHeight % 2 != 0 || h.biHeight / 2 > kMaxIconSide)
        return false;
    // A 32 x 32 icon stores a height of 64, which gives 32 here.
    const int height = h.biHeight / 2;
    const int bits = h.biBitCount;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32)
        return false;
    size_t colors = 0;
    if (bits <= 8)
    {
        // A count of 0 means a full table, such as 16 entries for 4 bits. A larger count than the
        // bits can index is refused.
        colors = h.biClrUsed != 0 ? h.biClrUsed : (1u << bits);
        if (colors > (1u << bits))
            return false;
    }
    // The table follows the header's stated size, not sizeof(BITMAPINFOHEADER), so longer headers
    // are skipped correctly.
    const size_t tableEnd = h.biSize + colors * sizeof(RGBQUAD);
    // Rows are padded to whole 32-bit units: 20 pixels at 4 bits are 80 bits, (80 + 31) / 32 = 3
    // units, 12 bytes. With both sides at most 256, none of these products can overflow.
    const size_t stride = (static_cast<size_t>(width) * static_cast<size_t>(bits) + 31) / 32 * 4;
    const size_t colourBytes = stride * static_cast<size_t>(height);
    const size_t maskStride = (static_cast<size_t>(width) + 31) / 32 * 4;
    const size_t maskBytes = maskStride * static_cast<size_t>(height);
    if (tableEnd > size || colourBytes > size - tableEnd)
        return false;
    const BYTE* colourRows = p + tableEnd;
    // Some writers leave out the mask of a 32-bit image; its alpha is enough.
    const bool hasMask = maskBytes <= size - tableEnd - colourBytes;
    if (!hasMask && bits != 32)
        return false;
    // Points at mask bytes only when hasMask is true; otherwise it must not be read.
    const BYTE* maskRows = colourRows + colourBytes;

    QImage image(width, height, QImage::Format_ARGB32);
    if (image.isNull())
        return false;
    // Becomes true once any pixel has non-zero alpha. It stays false for the lower bit depths,
    // which sends them to the mask step.
    bool useAlpha = false;
    if (bits == 32)
    {
        for (int y = 0; y < height; ++y)
        {
            // Rows are stored bottom up, so image row 0 comes from the last stored row.
            const BYTE* src = colourRows + static_cast<size_t>(height - 1 - y) * stride;
            auto* dst = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < width; ++x)
            {
                const BYTE* px = src + static_cast<size_t>(x) * 4;
                // Stored byte order is blue, green, red, alpha.
                dst[x] = qRgba(px[2], px[1], px[0], px[3]);
                useAlpha = useAlpha || px[3] != 0;
            }
        }
    }
    else
    {
        // The colour part as a DIB of its own: the header with the colour
        // rows' height, then the table.
        std::vector<BYTE> header(sizeof(BITMAPINFOHEADER) + colors * sizeof(RGBQUAD));
        BITMAPINFOHEADER ch{};
        // The rebuilt header is always the plain form, even if the source had a longer one, so the
        // table can be placed directly behind it.
        ch.biSize = sizeof(BITMAPINFOHEADER);
        ch.biWidth = width;
        ch.biHeight = height;
        ch.biPlanes = 1;
        ch.biBitCount = static_cast<WORD>(bits);
        ch.biCompression = BI_RGB;
        ch.biClrUsed = static_cast<DWORD>(colors);
        std::memcpy(header.data(), &ch, sizeof(ch));
        if (colors > 0)
            std::memcpy(header.data() + sizeof(ch), p + h.biSize, colors * sizeof(RGBQUAD));
        QImage rgb;
        // The size comparison protects the loop below, which reads width x height pixels from rgb.
        if (!Dib::ToImage(header.data(), colourRows, colourBytes, rgb) || rgb.width() != width ||
            rgb.height() != height)
            return false;
        for (int y = 0; y < height; ++y)
        {
            const auto* src = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
            auto* dst = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < width; ++x)
                dst[x] = src[x] | 0xFF000000u;
        }
    }
    // Without alpha the mask says what shows; an all-clear alpha is an image
    // written without it.
    if (!useAlpha)
    {
        for (int y = 0; y < height; ++y)
        {
            auto* dst = reinterpret_cast<QRgb*>(image.scanLine(y));
            const BYTE* mask = hasMask ? maskRows + static_cast<size_t>(height - 1 - y) * maskStride : nullptr;
            for (int x = 0; x < width; ++x)
            {
                // The leftmost pixel is the highest bit: x = 10 is byte 1, bit 0x80 >> 2 = 0x20. A
                // set bit means transparent.
                const bool clear = mask != nullptr && (mask[x / 8] & (0x80 >> (x % 8))) != 0;
                // Opacity is forced here for 32-bit pixels, whose alpha was all zero. With no mask
                // either, the whole image comes out opaque.
                dst[x] = clear ? 0u : (dst[x] | 0xFF000000u);
            }
        }
    }
    // Written only after everything has succeeded, so a failed read leaves out untouched.
    out.image = image;
    out.bitCount = bits;
    return true;
}

// Image i of an ".ico" whose directory IcoImageCount has checked.
bool ReadIcoEntry(const BYTE* p, size_t i, CIconImage& image)
{
    const BYTE* e = p + kIconDirBytes + i * kIconEntryBytes;
    const BYTE* data = p + IconDword(e + 12);
    const size_t bytes = IconDword(e + 8);
    // Only the first four signature bytes decide. A DIB cannot be mistaken for a PNG, as these
    // bytes read as a header size would be far larger than any accepted file.
    if (bytes >= 8 && data[0] == 0x89 && data[1] == 'P' && data[2] == 'N' && data[3] == 'G')
    {
        // PNG images count as 32-bit whatever their own colour type.
        image.bitCount = 32;
        return DecodePngWithAlpha(data, bytes, kMaxIconSide, image.image);
    }
    return ReadDibImage(data, bytes, image);
}

// All or nothing: the first image that fails ends the read. Images already appended stay in the
// vector, and ReadIconImages clears them.
bool ReadIcoImages(const BYTE* p, size_t size, std::vector<CIconImage>& images)
{
    const size_t count = IcoImageCount(p, size);
    if (count == 0)
        return false;
    for (size_t i = 0; i < count; ++i)
    {
        CIconImage image;
        if (!ReadIcoEntry(p, i, image))
            return false;
        images.push_back(std::move(image));
    }
    return true;
}

// Which of the sizes (with their bit counts) shows best at cx x cy: that
// size with the most colours, else the smallest larger one, else the
// largest; -1 for none.
int BestSize(const std::vector<std::pair<QSize, int>>& sizes, int cx, int cy)
{
    int best = -1;
    const QSize want(cx, cy);
    // The strict comparison keeps the earlier of two exact matches with equal bit counts.
    for (size_t i = 0; i < sizes.size(); ++i)
        if (sizes[i].first == want && (best < 0 || sizes[i].second > sizes[static_cast<size_t>(best)].second))
            best = static_cast<int>(i);
    if (best >= 0)
        return best;
    // No exact match. For 24 x 24 among 16, 32 and 48, 16 is taken first, 32 replaces it as the
    // first large enough, and 48 loses on area. For 64 x 64 none is large enough, so the greatest
    // area, 48, wins.
    for (size_t i = 0; i < sizes.size(); ++i)
    {
        const QSize s = sizes[i].first;
        // Both sides must reach the wanted size; an image that is wide enough but too low counts
        // as smaller.
        const bool larger = s.width() >= cx && s.height() >= cy;
        if (best < 0)
        {
            best = static_cast<int>(i);
            continue;
        }
        const QSize b = sizes[static_cast<size_t>(best)].first;
        const bool bestLarger = b.width() >= cx && b.height() >= cy;
        if ((larger && (!bestLarger || s.width() * s.height() < b.width() * b.height())) ||
            (!larger && !bestLarger && s.width() * s.height() > b.width() * b.height()))
            best = static_cast<int>(i);
    }
    return best;
}

// Stretches to exactly cx x cy without keeping proportions. An image already of that size is
// returned as it is, with no smoothing.
QImage Scaled(const QImage& image, int cx, int cy)
{
    if (image.isNull() || cx <= 0 || cy <= 0 || image.size() == QSize(cx, cy))
        return image;
    return image.scaled(cx, cy, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// The bytes of library icon nIndex, or false.
bool LibraryIcon(const BYTE* p, size_t size, size_t nIndex, const BYTE*& icon, size_t& bytes)
{
    // Valid only after IsLibrary has accepted the bytes, which guarantees that the count is there.
    const size_t count = IconDword(p + sizeof(kLibrarySignature));
    const size_t tableStart = sizeof(kLibrarySignature) + 4;
    // Each table entry takes 8 bytes, offset then length. Capping count at 4096 first keeps count
    // * 8 small.
    if (count > kMaxLibraryIcons || nIndex >= count || size - tableStart < count * 8)
        return false;
    const BYTE* e = p + tableStart + nIndex * 8;
    const size_t offset = IconDword(e), length = IconDword(e + 4);
    if (offset > size || length > size - offset)
        return false;
    // Points into the caller's buffer; nothing is copied, so that buffer must outlive the use of
    // icon.
    icon = p + offset;
    bytes = length;
    return true;
}

} // namespace

int CountIcons(const void* data, size_t size)
{
    if (data == nullptr || size > kMaxIconFileBytes)
        return 0;
    const auto* p = static_cast<const BYTE*>(data);
    if (IsLibrary(p, size))
    {
        const size_t count = IconDword(p + sizeof(kLibrarySignature));
        const size_t tableStart = sizeof(kLibrarySignature) + 4;
        // Only the table has to fit. The range of each icon is checked when it is read, so a
        // counted icon can still fail to load.
        if (count > kMaxLibraryIcons || size - tableStart < count * 8)
            return 0;
        return static_cast<int>(count);
    }
    return IcoImageCount(p, size) > 0 ? 1 : 0;
}

bool ReadIconImages(const void* data, size_t size, int nIndex, std::vector<CIconImage>& images)
{
    images.clear();
    if (data == nullptr || size > kMaxIconFileBytes || nIndex < 0)
        return false;
    const auto* p = static_cast<const BYTE*>(data);
    bool ok = false;
    if (IsLibrary(p, size))
    {
        const BYTE* icon = nullptr;
        size_t bytes = 0;
        // The embedded icon is passed as a buffer of its own, so the offsets in its directory
        // count from its own start, not the library's.
        ok = LibraryIcon(p, size, static_cast<size_t>(nIndex), icon, bytes) && ReadIcoImages(icon, bytes, images);
    }
    else
        ok = nIndex == 0 && ReadIcoImages(p, size, images);
    if (!ok)
        images.clear();
    return ok;
}

QImage ChooseIconImage(const std::vector<CIconImage>& images, int cx, int cy)
{
    std::vector<std::pair<QSize, int>> sizes;
    for (const CIconImage& i : images)
        sizes.emplace_back(i.image.size(), i.bitCount);
    // sizes runs parallel to images, so the index returned fits both.
    const int best = BestSize(sizes, cx, cy);
    if (best < 0 || cx <= 0 || cy <= 0)
        return QImage();
    return Scaled(images[static_cast<size_t>(best)].image, cx, cy);
}

QImage ReadIconImage(const void* data, size_t size, int nIndex, int cx, int cy)
{
    if (data == nullptr || size > kMaxIconFileBytes || nIndex < 0 || cx <= 0 || cy <= 0)
        return QImage();
    const auto* p = static_cast<const BYTE*>(data);
    const BYTE* icon = p;
    size_t bytes = size;
    if (IsLibrary(p, size))
    {
        if (!LibraryIcon(p, size, static_cast<size_t>(nIndex), icon, bytes))
            return QImage();
    }
    else if (nIndex != 0)
        return QImage();
    // A count of 0 for a damaged directory leaves sizes empty, and BestSize then gives -1.
    const size_t count = IcoImageCount(icon, bytes);
    // The directory's sizes choose the image; only that one is decoded.
    std::vector<std::pair<QSize, int>> sizes;
    for (size_t i = 0; i < count; ++i)
    {
        const BYTE* e = icon + kIconDirBytes + i * kIconEntryBytes;
        // A side is one byte in the directory, where 0 stands for 256. The word at 6 is the stated
        // bit count.
        sizes.emplace_back(QSize(e[0] != 0 ? e[0] : 256, e[1] != 0 ? e[1] : 256), IconWord(e + 6));
    }
    const int best = BestSize(sizes, cx, cy);
    CIconImage image;
    if (best < 0 || !ReadIcoEntry(icon, static_cast<size_t>(best), image))
        return QImage();
    // Scaling goes by the decoded size, so an image whose directory entry states another size
    // still comes out at cx x cy.
    return Scaled(image.image, cx, cy);
}

std::vector<BYTE> WriteIconFile(const std::vector<QImage>& images)
{
    std::vector<std::vector<BYTE>> dibs;
    for (const QImage& source : images)
    {
        // Gives every source the same 32-bit pixel layout with plain, not premultiplied, alpha,
        // which the QRgb row access below relies on.
        const QImage img = source.convertToFormat(QImage::Format_ARGB32);
        const int w = img.width(), h = img.height();
        if (w <= 0 || h <= 0 || w > kMaxIconSide || h > kMaxIconSide)
            return {};
        const size_t maskStride = (static_cast<size_t>(w) + 31) / 32 * 4;
        std::vector<BYTE> dib;
        BITMAPINFOHEADER bh{};
        bh.biSize = sizeof(bh);
        bh.biWidth = w;
        // Doubled to count the mask rows too, as ReadDibImage expects.
        bh.biHeight = h * 2;
        bh.biPlanes = 1;
        bh.biBitCount = 32;
        bh.biCompression = BI_RGB;
        // For 32 x 32 this is 4096 colour bytes plus 32 mask rows of 4 bytes, 4224 in all.
        bh.biSizeImage = static_cast<DWORD>(static_cast<size_t>(w) * 4 * h + maskStride * h);
        dib.resize(sizeof(bh));
        std::memcpy(dib.data(), &bh, sizeof(bh));
        for (int y = h - 1; y >= 0; --y)
        {
            const auto* row = reinterpret_cast<const QRgb*>(img.constScanLine(y));
            for (int x = 0; x < w; ++x)
            {
                dib.push_back(static_cast<BYTE>(qBlue(row[x])));
                dib.push_back(static_cast<BYTE>(qGreen(row[x])));
                dib.push_back(static_cast<BYTE>(qRed(row[x])));
                dib.push_back(static_cast<BYTE>(qAlpha(row[x])));
            }
        }
        // The mask needs its own pass, because its rows follow after all the colour rows. Both run
        // bottom up.
        for (int y = h - 1; y >= 0; --y)
        {
            const auto* row = reinterpret_cast<const QRgb*>(img.constScanLine(y));
            std::vector<BYTE> mask(maskStride, 0);
            for (int x = 0; x < w; ++x)
                if (qAlpha(row[x]) < 128)
                    mask[static_cast<size_t>(x / 8)] |= static_cast<BYTE>(0x80 >> (x % 8));
            dib.insert(dib.end(), mask.begin(), mask.end());
        }
        dibs.push_back(std::move(dib));
    }
    // The same limit as in IcoImageCount, so that what is written can be read back.
    if (dibs.empty() || dibs.size() > kMaxIconImages)
        return {};
    std::vector<BYTE> out;
    PutWord(out, 0);
    PutWord(out, 1);
    PutWord(out, static_cast<WORD>(dibs.size()));
    // The first image starts behind the directory: with two images at 6 + 2 * 16 = 38.
    size_t offset = kIconDirBytes + dibs.size() * kIconEntryBytes;
    for (size_t i = 0; i < dibs.size(); ++i)
    {
        // Each source either added one DIB or ended the function, so images[i] and dibs[i] belong
        // together.
        const QImage& img = images[i];
        // 256 is stored as 0.
        out.push_back(static_cast<BYTE>(img.width() & 0xFF));
        out.push_back(static_cast<BYTE>(img.height() & 0xFF));
        out.push_back(0); // colour count: none for 32 bits
        out.push_back(0);
        PutWord(out, 1);  // planes
        PutWord(out, 32); // bits
        PutDword(out, static_cast<DWORD>(dibs[i].size()));
        PutDword(out, static_cast<DWORD>(offset));
        offset += dibs[i].size();
    }
    // Must append in directory order, as the offsets above were summed that way.
    for (const std::vector<BYTE>& dib : dibs)
        out.insert(out.end(), dib.begin(), dib.end());
    return out;
}

std::vector<BYTE> WriteIconLibrary(const std::vector<std::vector<BYTE>>& icons)
{
    if (icons.size() > kMaxLibraryIcons)
        return {};
    std::vector<BYTE> out(kLibrarySignature, kLibrarySignature + sizeof(kLibrarySignature));
    PutDword(out, static_cast<DWORD>(icons.size()));
    // Signature and count take 12 bytes and each entry 8, so with three icons the first starts at
    // 36.
    size_t offset = out.size() + icons.size() * 8;
    for (const std::vector<BYTE>& icon : icons)
    {
        PutDword(out, static_cast<DWORD>(offset));
        PutDword(out, static_cast<DWORD>(icon.size()));
        offset += icon.size();
    }
    for (const std::vector<BYTE>& icon : icons)
        out.insert(out.end(), icon.begin(), icon.end());
    // The readers refuse anything larger, so such a library is not returned.
    if (out.size() > kMaxIconFileBytes)
        return {};
    return out;
}
