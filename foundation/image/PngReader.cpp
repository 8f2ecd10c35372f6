/*
 * Reads PNG bytes through libpng and gives them back as rows, packed bitmaps or an image with
 * alpha. ReadPng finds the signature, creates the libpng structures and frees them whichever way
 * ReadPngCore ends. The core either fills a whole PngImageBuffer, which DecodePngBytes packs into
 * a bitmap, or feeds rows to the builder of a SampledRead, which DecodePngSampled finishes. Those
 * paths drop the alpha channel; DecodePngWithAlpha keeps it and goes its own way through libpng's
 * simplified interface.
 */
#include "foundation/image/PngReader.h"

#include "framework/core/Exceptions.h"
#include "framework/core/File.h"
#include "framework/gdi/Dib.h"

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <new>

#include <png.h>

#include <QImage>

namespace
{

constexpr size_t kPrefixBytes = 128; // a header some files carry before the PNG
// Serves both libpng's own limits and ReadPngSize, so a size reported there is not refused later
// for its sides.
constexpr png_uint_32 kMaxSide = 0xFFFF;

struct MemorySource
{
    const BYTE* data;
    size_t size;
    // Stays at or below size, which keeps the subtraction in ReadFromMemory from wrapping.
    size_t pos;
};

void ReadFromMemory(png_structp png, png_bytep out, size_t count)
{
    auto* src = static_cast<MemorySource*>(png_get_io_ptr(png));
    if (count > src->size - src->pos)
        png_error(png, "truncated");
    std::memcpy(out, src->data + src->pos, count);
    src->pos += count;
}

[[noreturn]] void OnPngError(png_structp png, png_const_charp)
{
    // libpng does not allow its error handler to return. The jump lands at the setjmp in
    // ReadPngCore, also for the error raised on truncated input.
    png_longjmp(png, 1);
}
// Given to libpng in place of its default handler, which would print the warnings.
void OnPngWarning(png_structp, png_const_charp) {}

// Widens 2-bit rows to 4 bits in place, from the right so that no byte is
// overwritten before it has been read.
void Widen2To4(BYTE* row, int width)
{
    // Four pixels 0, 1, 2, 3 in one byte (0x1B) become 0x23 in the second byte, then 0x01 in the
    // first. With an odd width the last low half is 0: for width 5, k starts at 2 and pixel 5 does
    // not exist. The row needs (width + 1) / 2 bytes.
    for (int k = (width + 1) / 2 - 1; k >= 0; --k)
    {
        int x = 2 * k;
        BYTE src = row[x >> 2];
        int v0 = (src >> (6 - 2 * (x & 3))) & 3;
        int v1 = x + 1 < width ? (src >> (6 - 2 * ((x + 1) & 3))) & 3 : 0;
        row[k] = static_cast<BYTE>((v0 << 4) | v1);
    }
}

// Where the signature lies: at the start or after the 128-byte header.
bool FindPngStart(const BYTE* p, size_t size, size_t& start)
{
    if (p == nullptr || size < 8)
        return false;
    start = 0;
    if (png_sig_cmp(p, 0, 8) == 0)
        return true;
    // Set even when the test below fails, so the offset counts only with a true result.
    start = kPrefixBytes;
    return size >= kPrefixBytes + 8 && png_sig_cmp(p + kPrefixBytes, 0, 8) == 0;
}

// What a sampled reading asks for and where its rows go. Lives outside
// ReadPngCore, which libpng may leave by a jump.
struct SampledRead
{
    const DibSampling* sampling = nullptr;
    size_t maxWorkBytes = 0;
    // Tells a lack of buffer room from damaged bytes; the picture cache tries again only for the
    // former.
    bool workShort = false;
    CSampledDibBuilder builder;
    std::vector<BYTE> row;
};

// Everything from the header to the end chunk: into the buffer's rows, or
// with sampled set row by row into its builder (interlaced pictures come
// whole first: their rows are complete only after the last pass). Objects
// with destructors live outside this function: libpng leaves it by a jump on
// errors.
bool ReadPngCore(png_structp png, png_infop info, MemorySource* src, PngImageBuffer* buffer, SampledRead* sampled)
{
    // An error in a later libpng call comes back here with a non-zero value. Nothing but a
    // constant is returned then, because locals changed since the setjmp no longer have dependable
    // values.
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_read_fn(png, src, ReadFromMemory);
    // The source already stands behind the 8 signature bytes, so libpng must be told not to expect
    // them.
    png_set_sig_bytes(png, 8);
    png_set_user_limits(png, kMaxSide, kMaxSide);
    png_read_info(png, info);
    png_uint_32 width = 0, height = 0;
    int depth = 0, colorType = 0, interlace = 0;
    png_get_IHDR(png, info, &width, &height, &depth, &colorType, &interlace, nullptr, nullptr);
    // Deflate packs at most about 1032 bytes into one: a picture larger than
    // that bound of the bytes present is damaged, and is refused before its
    // rows are allocated.
    size_t rawBytes = (png_get_rowbytes(png, info) + 1) * static_cast<size_t>(height);
    // The 1 added to a row is its filter byte. 1000 by 1000 pixels of 3 bytes make 3001 x 1000 =
    // 3,001,000 bytes; divided by 1040 that is 2885, so fewer source bytes than that are refused.
    if (rawBytes / 1040 > src->size)
        return false;
    // Well-compressed flat pictures pass that bound: the picture becomes a
    // device-independent bitmap, so it gets the same limit.
    if (static_cast<long long>(width) * height > Dib::kMaxPixels)
        return false;

    buffer->width = static_cast<int>(width);
    buffer->height = static_cast<int>(height);
    bool rgb = colorType == PNG_COLOR_TYPE_RGB || colorType == PNG_COLOR_TYPE_RGB_ALPHA;
    // Chooses the bitmap's pixel format. Colour becomes 24 bits; 2-bit pixels become 4, as a
    // bitmap has no such depth in common use; 16-bit grey is cut to 8. Depths 1, 4 and 8 stay,
    // with a table of 2, 16 or 256 colours.
    if (rgb)
    {
        buffer->bitCount = 24;
        buffer->colorCount = 0;
    }
    else if (depth == 2)
    {
        buffer->bitCount = 4;
        buffer->colorCount = 16;
    }
    else if (depth == 16)
    {
        buffer->bitCount = 8;
        buffer->colorCount = 256;
    }
    else
    {
        buffer->bitCount = depth;
        buffer->colorCount = 1 << depth;
    }
    // The rows then point into the pixels from the end, so the picture's top row is stored last,
    // as a bitmap of positive height wants it.
    buffer->firstRowTop = false;
    const bool whole = sampled == nullptr || interlace != PNG_INTERLACE_NONE;
    if (whole)
    {
        // The whole picture is a working buffer here, beside the sampled result: 5000 by 4000 in
        // 24 bits needs about 60 MB. The flag lets the caller come back with more room.
        if (sampled != nullptr &&
            PackedDibBytes(buffer->width, buffer->height, buffer->bitCount, 0) > sampled->maxWorkBytes)
        {
            sampled->workShort = true;
            return false;
        }
        if (!AllocPngRows(*buffer))
            return false;
    }
    else
    {
        try
        {
            // Rows are rounded up to 4 bytes: 5 pixels of 24 bits are 120 bits, and (120 + 31) /
            // 32 x 4 gives 16 bytes.
            buffer->stride = (static_cast<size_t>(buffer->bitCount) * width + 31) / 32 * 4;
            buffer->colors.assign(static_cast<size_t>(buffer->colorCount) * 3, 0);
            // Room for the widest row libpng writes before 2-bit pixels widen.
            sampled->row.assign(std::max(buffer->stride, png_get_rowbytes(png, info)), 0);
        }
        catch (const std::bad_alloc&)
        {
            return false;
        }
    }

    // The conversions have to be requested before png_read_update_info, which works out the row
    // size they lead to. That size is then held against the stride, so libpng cannot write past a
    // row.
    if (colorType & PNG_COLOR_MASK_ALPHA)
        png_set_strip_alpha(png);
    if (depth == 16)
        png_set_strip_16(png);
    // Bitmaps store blue first, PNG red first.
    if (rgb)
        png_set_bgr(png);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) > buffer->stride)
        return false;

    if (colorType == PNG_COLOR_TYPE_PALETTE)
    {
        png_colorp palette = nullptr;
        int count = 0;
        // A palette shorter than the table leaves the remaining colours black, as they were
        // zeroed; entries beyond the table are ignored.
        if (png_get_PLTE(png, info, &palette, &count) != 0)
            for (int i = 0; i < count && i < buffer->colorCount; ++i)
            {
                buffer->colors[3 * static_cast<size_t>(i)] = palette[i].red;
                buffer->colors[3 * static_cast<size_t>(i) + 1] = palette[i].green;
                buffer->colors[3 * static_cast<size_t>(i) + 2] = palette[i].blue;
            }
    }
    else if (!rgb)
    {
        // Grey pictures have no palette, so an even ramp is made: depth 2 gives 0, 85, 170 and
        // 255, depth 1 black and white.
        int levels = 1 << (depth == 16 ? 8 : depth);
        for (int i = 0; i < levels; ++i)
        {
            BYTE g = static_cast<BYTE>(i * 255 / (levels - 1));
            std::memset(&buffer->colors[3 * static_cast<size_t>(i)], g, 3);
        }
    }

    // Comes after the table is filled, because the builder is given the colours here.
    if (sampled != nullptr && !sampled->builder.Begin(*sampled->sampling, buffer->width, buffer->height,
                                                      buffer->bitCount, buffer->colors.data(), buffer->colorCount))
        return false;
    if (whole)
    {
        // Runs through the passes of an interlaced picture by itself. The 2-bit rows may be
        // widened only afterwards, since later passes still write into them.
        png_read_image(png, buffer->rows.data());
        if (depth == 2)
            for (BYTE* row : buffer->rows)
                Widen2To4(row, buffer->width);
        if (sampled != nullptr)
            for (int y = 0; y < buffer->height; ++y)
                sampled->builder.AddRow(y, buffer->rows[static_cast<size_t>(y)]);
    }
    else
        for (int y = 0; y < buffer->height; ++y)
        {
            // One row buffer serves the whole picture, so a row must go to the builder before the
            // next is read.
            png_read_row(png, sampled->row.data(), nullptr);
            if (depth == 2)
                Widen2To4(sampled->row.data(), buffer->width);
            sampled->builder.AddRow(y, sampled->row.data());
        }
    // Reads up to the end chunk; an error there fails the whole reading although the pixels have
    // arrived.
    png_read_end(png, nullptr);
    return true;
}

// Reads the PNG after its signature (and the prefix, when there is one);
// false when the bytes are no PNG or do not read.
bool ReadPng(const void* data, size_t size, PngImageBuffer& buffer, SampledRead* sampled)
{
    // Emptied first, so that a failure at any point leaves no rows of an earlier picture.
    FreePngRows(buffer);
    const BYTE* p = static_cast<const BYTE*>(data);
    size_t start = 0;
    if (!FindPngStart(p, size, start))
        return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnPngError, OnPngWarning);
    if (png == nullptr)
        return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr)
    {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    MemorySource src{p, size, start + 8};
    bool ok = ReadPngCore(png, info, &src, &buffer, sampled);
    // Reached after a libpng error too, because the core turns the jump into an ordinary return.
    png_destroy_read_struct(&png, &info, nullptr);
    if (!ok)
        FreePngRows(buffer);
    return ok;
}

} // namespace

bool AllocPngRows(PngImageBuffer& buffer)
{
    try
    {
        // Width, height, bit count, colour count and row direction must be set before the call;
        // the rest is worked out from them.
        buffer.stride = (static_cast<size_t>(buffer.bitCount) * static_cast<size_t>(buffer.width) + 31) / 32 * 4;
        buffer.pixelBytes = static_cast<size_t>(buffer.height) * buffer.stride;
        buffer.colors.assign(static_cast<size_t>(buffer.colorCount) * 3, 0);
        buffer.pixels.assign(buffer.pixelBytes, 0);
        buffer.rows.resize(static_cast<size_t>(buffer.height));
        for (size_t i = 0; i < buffer.rows.size(); ++i)
        {
            // With 3 rows stored bottom-up, rows[0] points at the third stride of the pixels. The
            // pointers hold only as long as the pixel vector is not reallocated.
            size_t r = buffer.firstRowTop ? i : buffer.rows.size() - 1 - i;
            buffer.rows[i] = buffer.pixels.data() + r * buffer.stride;
        }
        return true;
    }
    catch (const std::bad_alloc&)
    {
        FreePngRows(buffer);
        return false;
    }
}

void FreePngRows(PngImageBuffer& buffer)
{
    // Assigning new vectors gives the memory back, which clear() would not promise.
    buffer.colors = std::vector<BYTE>();
    buffer.rows = std::vector<BYTE*>();
    buffer.pixels = std::vector<BYTE>();
}

bool ReadPngSize(const void* data, size_t size, int& width, int& height)
{
    const BYTE* p = static_cast<const BYTE*>(data);
    size_t start = 0;
    if (!FindPngStart(p, size, start))
        return false;
    // The header chunk comes first: length 13, "IHDR", width, height.
    const size_t at = start + 8;
    // The subtraction cannot wrap, since the signature was found to lie wholly inside the data.
    // The 16 bytes are length, type, width and height, 4 each.
    if (size - at < 16 || std::memcmp(p + at + 4, "IHDR", 4) != 0)
        return false;
    // PNG numbers have their high byte first: 00 00 01 2C is 300.
    auto big = [&](size_t i) {
        return static_cast<png_uint_32>(p[i]) << 24 | static_cast<png_uint_32>(p[i + 1]) << 16 |
               static_cast<png_uint_32>(p[i + 2]) << 8 | p[i + 3];
    };
    const png_uint_32 w = big(at + 8), h = big(at + 12);
    if (w == 0 || h == 0 || w > kMaxSide || h > kMaxSide)
        return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

bool ReadPngData(const void* data, size_t size, PngImageBuffer& buffer)
{
    return ReadPng(data, size, buffer, nullptr);
}

CPackedDib DecodePngSampled(const void* data, size_t size, const DibSampling& sampling, size_t maxWorkBytes,
                            bool* pWorkShort)
{
    PngImageBuffer buffer;
    SampledRead sampled;
    sampled.sampling = &sampling;
    sampled.maxWorkBytes = maxWorkBytes;
    if (!ReadPng(data, size, buffer, &sampled))
    {
        // Set only for a lack of room and otherwise left alone, so the caller clears the flag
        // before the call.
        if (pWorkShort != nullptr && sampled.workShort)
            *pWorkShort = true;
        return {};
    }
    return sampled.builder.Finish();
}

CPackedDib DecodePngBytes(const void* data, size_t size)
{
    PngImageBuffer buffer;
    if (!ReadPngData(data, size, buffer))
        return {};
    size_t tableBytes = static_cast<size_t>(buffer.colorCount) * sizeof(RGBQUAD);
    CPackedDib dib(sizeof(BITMAPINFOHEADER) + tableBytes + buffer.pixelBytes);
    BITMAPINFOHEADER h{};
    h.biSize = sizeof(BITMAPINFOHEADER);
    h.biWidth = buffer.width;
    // Positive, because the buffer's rows are already stored from the bottom up.
    h.biHeight = buffer.height;
    h.biPlanes = 1;
    h.biBitCount = static_cast<WORD>(buffer.bitCount);
    std::memcpy(dib.data(), &h, sizeof(h));
    BYTE* table = dib.data() + sizeof(h);
    for (int i = 0; i < buffer.colorCount; ++i)
    {
        const BYTE* c = &buffer.colors[3 * static_cast<size_t>(i)];
        // The buffer keeps red, green, blue; a table entry is blue, green, red and a zero byte.
        RGBQUAD q{c[2], c[1], c[0], 0};
        std::memcpy(table + 4 * static_cast<size_t>(i), &q, sizeof(q));
    }
    std::memcpy(table + tableBytes, buffer.pixels.data(), buffer.pixelBytes);
    return dib;
}

CPackedDib LoadPngAsDIB(const CString& path)
{
    std::vector<BYTE> bytes;
    CFile file;
    if (!file.Open(path, CFile::modeRead | CFile::typeBinary))
        return {};
    auto e = CatchException<CException>([&] {
        ULONGLONG length = file.GetLength();
        // Leaves the vector empty, and DecodePngBytes then returns an empty bitmap.
        if (length > 0x7FFFFFFF)
            return;
        bytes.resize(static_cast<size_t>(length));
        // The second resize trims the vector to the bytes really read.
        bytes.resize(file.Read(bytes.data(), static_cast<UINT>(bytes.size())));
        file.Close();
    });
    if (e)
    {
        file.Abort();
        return {};
    }
    return DecodePngBytes(bytes.data(), bytes.size());
}

bool DecodePngWithAlpha(const void* data, size_t size, int nMaxSide, QImage& image)
{
    image = QImage();
    // The signature must stand at the very start; the 128-byte header is not skipped here.
    if (data == nullptr || size < 8 || png_sig_cmp(static_cast<png_const_bytep>(data), 0, 8) != 0)
        return false;
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, data, size))
        return false;
    // Checked before the image is allocated, so nMaxSide also bounds the memory taken.
    if (png.width == 0 || png.height == 0 || png.width > static_cast<png_uint_32>(nMaxSide) ||
        png.height > static_cast<png_uint_32>(nMaxSide))
    {
        png_image_free(&png);
        return false;
    }
    png.format = PNG_FORMAT_BGRA; // the byte order of Format_ARGB32 on a little-endian machine
    QImage out(static_cast<int>(png.width), static_cast<int>(png.height), QImage::Format_ARGB32);
    if (out.isNull())
    {
        png_image_free(&png);
        return false;
    }
    // libpng counts this stride in components, which are single bytes in this format, so the
    // image's bytes per line fit.
    if (!png_image_finish_read(&png, nullptr, out.bits(), static_cast<png_int_32>(out.bytesPerLine()), nullptr))
    {
        png_image_free(&png);
        return false;
    }
    // Assigned only after a complete read; on the failures above the caller is left with a null
    // image.
    image = out;
    return true;
}
