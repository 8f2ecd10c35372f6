#include "foundation/image/JpegImage.h"

#include "framework/gdi/Dib.h"
#include "framework/jpeg/Jpeg.h"

#include <algorithm>
#include <cstring>
#include <new>

CPackedDib DecodeJpegBytes(const void* data, size_t size)
{
    Jpeg::Params params;
    if (!Jpeg::ReadParams(data, size, params) || params.width <= 0 || params.height <= 0 ||
        static_cast<long long>(params.width) * params.height > Jpeg::kMaxPixels)
        return {};
    CPackedDib dib;
    try
    {
        dib = MakeDib24(params.width, params.height);
    }
    catch (const std::bad_alloc&)
    {
        return {};
    }
    if (dib.empty())
        return {};
    size_t stride = static_cast<size_t>(Dib::Stride(params.width, 24));
    int pad = static_cast<int>(stride) - params.width * 3;
    BYTE* rows = dib.data() + sizeof(BITMAPINFOHEADER);
    if (!Jpeg::ReadImage(data, size, rows, dib.size() - sizeof(BITMAPINFOHEADER), pad))
        return {};
    // The codec delivers the top row first; a DIB stores it last.
    for (size_t i = 0, j = static_cast<size_t>(params.height) - 1; i < j; ++i, --j)
        std::swap_ranges(rows + i * stride, rows + (i + 1) * stride, rows + j * stride);
    return dib;
}
