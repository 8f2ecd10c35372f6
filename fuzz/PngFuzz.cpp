// PNG through libpng from memory: whole, and at a small drawn size as
// pictures are drawn.
#include "foundation/image/PngReader.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    DecodePngBytes(data, size);
    int width = 0, height = 0;
    if (ReadPngSize(data, size, width, height))
        DecodePngSampled(data, size, DibSampling{0, 0, width, height, std::min(width, 64), std::min(height, 48)},
                         size_t(64) << 20, nullptr);
    return 0;
}
