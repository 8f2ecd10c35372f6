// Format detection and natural sizes of any bytes.
#include "foundation/image/ImageFormat.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    GetImageFormat(data, size);
    GetImageSize(data, size);
    return 0;
}
