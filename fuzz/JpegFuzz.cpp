// JPEG through the framework's codec: whole, and at a small drawn size as
// pictures are drawn.
#include "foundation/image/JpegImage.h"

#include "framework/jpeg/Jpeg.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    DecodeJpegBytes(data, size);
    Jpeg::Params params;
    if (Jpeg::ReadParams(data, size, params) && params.width > 0 && params.height > 0)
        DecodeJpegSampled(
            data, size,
            DibSampling{0, 0, params.width, params.height, std::min(params.width, 64), std::min(params.height, 48)},
            size_t(64) << 20, nullptr);
    return 0;
}
