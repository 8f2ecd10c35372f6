// PNG through libpng from memory.
#include "foundation/image/PngReader.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    DecodePngBytes(data, size);
    return 0;
}
