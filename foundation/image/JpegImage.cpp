/*
 * Decodes a JPEG row by row into a builder that assembles a 24-bit packed DIB at the requested
 * sampling; the whole-picture form is the same path with full-size sampling and no memory bound.
 */
#include "foundation/image/JpegImage.h"

#include "framework/jpeg/Jpeg.h"

CPackedDib DecodeJpegSampled(const void* data, size_t size, const DibSampling& sampling, size_t maxWorkBytes,
                             bool* pWorkShort)
{
    Jpeg::Params params;
    // The product is taken in 64 bits, so large sides cannot overflow before the limit is applied.
    if (!Jpeg::ReadParams(data, size, params) || params.width <= 0 || params.height <= 0 ||
        static_cast<long long>(params.width) * params.height > Jpeg::kMaxPixels)
        return {};
    CSampledDibBuilder builder;
    if (!builder.Begin(sampling, params.width, params.height, 24, nullptr, 0))
        return {};
    if (!Jpeg::ReadRows(
            data, size, maxWorkBytes, [&](int y, const BYTE* row) { return builder.AddRow(y, row); }, pWorkShort))
        return {};
    return builder.Finish();
}

CPackedDib DecodeJpegBytes(const void* data, size_t size)
{
    Jpeg::Params params;
    if (!Jpeg::ReadParams(data, size, params))
        return {};
    return DecodeJpegSampled(data, size, WholePicture(params.width, params.height), SIZE_MAX);
}
