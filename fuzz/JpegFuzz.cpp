// JPEG through the framework's codec.
#include "foundation/image/JpegImage.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    DecodeJpegBytes(data, size);
    return 0;
}
