/*
 * Tells what kind of picture a block of bytes holds and how large it is, working from a few header
 * fields. The kind and size functions run the same tests in the same order, metafile keys first
 * and the JPEG parser last, so a change to one needs its match in the other. Fields are fetched
 * through a reader that checks bounds, or after a test of the byte count. A recognised kind can
 * still measure (0, 0) when its size fields are cut off.
 */
#include "foundation/image/ImageFormat.h"

#include "framework/core/MulDiv.h"
#include "framework/jpeg/Jpeg.h"

#include <climits>
#include <cstring>

namespace
{

constexpr DWORD kPlaceableKey = 0x9AC6CDD7;
constexpr DWORD kEmfSignature = 0x464D4520; // " EMF"

template <class T> bool ReadAt(const BYTE* p, size_t size, size_t off, T& v)
{
    // The offset is compared first because size - off is unsigned and would wrap to a huge number
    // for an offset past the end.
    if (off > size || size - off < sizeof(T))
        return false;
    // Copied rather than read through a cast pointer, since fields such as the one at offset 6
    // need not be aligned for their type.
    std::memcpy(&v, p + off, sizeof(T));
    return true;
}

bool IsPlaceable(const BYTE* p, size_t size)
{
    DWORD key;
    return ReadAt(p, size, 0, key) && key == kPlaceableKey;
}

bool IsEmf(const BYTE* p, size_t size)
{
    DWORD sig;
    return ReadAt(p, size, 40, sig) && sig == kEmfSignature;
}

// Offset of the DIB header: after the 14-byte file header of a BMP file.
size_t DibHeaderOffset(const BYTE* p, size_t size)
{
    // A packed DIB starts with its header size, 40 or 12, so its first byte cannot be 'B' and the
    // two forms do not collide.
    return size >= 2 && p[0] == 'B' && p[1] == 'M' ? 14 : 0;
}

bool IsPng(const BYTE* p, size_t size)
{
    return size >= 4 && p[0] == 0x89 && p[1] == 'P' && p[2] == 'N' && p[3] == 'G';
}

int ClampToInt(long long v)
{
    return v > INT_MAX ? INT_MAX : (v < INT_MIN ? INT_MIN : static_cast<int>(v));
}

} // namespace

DWORD ReadBigEndian32(const void* p)
{
    // Each byte is widened before its shift, as a top byte of 0x80 or more would overflow a signed
    // int. Bytes 00 00 01 00 give 256.
    const BYTE* b = static_cast<const BYTE*>(p);
    return (static_cast<DWORD>(b[0]) << 24) | (static_cast<DWORD>(b[1]) << 16) | (static_cast<DWORD>(b[2]) << 8) | b[3];
}

int GetImageFormat(const void* data, size_t size)
{
    if (data == nullptr)
        return ImageKindUnknown;
    const BYTE* p = static_cast<const BYTE*>(data);
    if (IsPlaceable(p, size) || IsEmf(p, size))
        return ImageKindMetafile;
    DWORD headerSize;
    if (ReadAt(p, size, DibHeaderOffset(p, size), headerSize) && (headerSize == 40 || headerSize == 12))
        return ImageKindBmp;
    if (size >= 3 && std::memcmp(p, "GIF", 3) == 0)
        return ImageKindGif;
    if (IsPng(p, size))
        return ImageKindPng;
    Jpeg::Params params;
    if (Jpeg::ReadParams(p, size, params))
        return ImageKindJpeg;
    return ImageKindUnknown;
}

CSize GetImageSize(const void* data, size_t size)
{
    if (data == nullptr)
        return CSize(0, 0);
    const BYTE* p = static_cast<const BYTE*>(data);
    if (IsPlaceable(p, size))
    {
        SHORT left, top, right, bottom;
        WORD inch;
        if (!ReadAt(p, size, 6, left) || !ReadAt(p, size, 8, top) || !ReadAt(p, size, 10, right) ||
            !ReadAt(p, size, 12, bottom) || !ReadAt(p, size, 14, inch) || inch == 0)
            return CSize(0, 0);
        // SHORT operands are promoted to int, so the differences cannot overflow. A width of 1440
        // units at 1440 to the inch gives 86 pixels.
        return CSize(MulDiv(right - left, 86, inch), MulDiv(bottom - top, 86, inch));
    }
    if (IsEmf(p, size))
    {
        LONG bounds[4], frameRight, frameBottom;
        // The results of these reads can be ignored: IsEmf has already read four bytes at offset
        // 40, so every field before it is present.
        for (int i = 0; i < 4; ++i)
            ReadAt(p, size, 8 + 4 * static_cast<size_t>(i), bounds[i]);
        ReadAt(p, size, 32, frameRight);
        ReadAt(p, size, 36, frameBottom);
        // Bounds include their last pixel, hence the + 1: 0 to 99 is 100 wide. The sums are done
        // in 64 bits and then clamped.
        if (frameBottom < 0)
            return CSize(ClampToInt(static_cast<long long>(bounds[2]) - bounds[0] + 1),
                         ClampToInt(static_cast<long long>(bounds[3]) - bounds[1] + 1));
        return CSize(ClampToInt(static_cast<long long>(frameRight) * 860 / 29972),
                     ClampToInt(static_cast<long long>(frameBottom) * 860 / 29972));
    }
    size_t dib = DibHeaderOffset(p, size);
    DWORD headerSize;
    if (ReadAt(p, size, dib, headerSize))
    {
        if (headerSize == 12)
        {
            WORD w, h;
            if (ReadAt(p, size, dib + 4, w) && ReadAt(p, size, dib + 6, h))
                return CSize(w, h);
            return CSize(0, 0);
        }
        if (headerSize == 40)
        {
            LONG w, h;
            // Negative heights mark top-down rows and are returned as positive. INT_MIN has no
            // positive counterpart, so it becomes INT_MAX instead of being negated.
            if (ReadAt(p, size, dib + 4, w) && ReadAt(p, size, dib + 8, h))
                return CSize(w, h == INT_MIN ? INT_MAX : (h < 0 ? -h : h));
            return CSize(0, 0);
        }
    }
    if (size >= 10 && std::memcmp(p, "GIF", 3) == 0 && std::memcmp(p + 3, "89a", 3) <= 0)
    {
        // The logical screen size is unsigned in the format.
        WORD w, h;
        ReadAt(p, size, 6, w);
        ReadAt(p, size, 8, h);
        return CSize(w, h);
    }
    if (IsPng(p, size))
    {
        // Width and height follow the 8-byte signature and the 8 bytes of chunk length and type,
        // so they end at byte 24.
        if (size < 24)
            return CSize(0, 0);
        DWORD w = ReadBigEndian32(p + 16), h = ReadBigEndian32(p + 20);
        if (w > INT_MAX || h > INT_MAX)
            return CSize(0, 0);
        return CSize(static_cast<int>(w), static_cast<int>(h));
    }
    Jpeg::Params params;
    if (Jpeg::ReadParams(p, size, params))
        return CSize(params.width, params.height);
    return CSize(0, 0);
}
