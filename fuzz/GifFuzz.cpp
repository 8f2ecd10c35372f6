// GIF frames with and without masks, and the LZW measurement.
#include "foundation/image/GifReader.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    for (int frame = 0; frame < 3; ++frame)
    {
        CPackedDib mask;
        GifFrameInfo info;
        if (DecodeGifImage(data, size, frame, frame == 1 ? &mask : nullptr, &info).empty())
            break;
    }
    MeasureLzwData(data, size);
    return 0;
}
