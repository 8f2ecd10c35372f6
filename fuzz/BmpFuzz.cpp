// BMP files and packed DIBs: reading, converting and drawing.
#include "foundation/image/BmpReader.h"
#include "foundation/image/DrawDib.h"

#include <QImage>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    BmpLayout layout;
    if (!ReadBmpLayout(data, size, layout))
        return 0;
    QImage image;
    DecodeBmpImage(data, size, image);
    BmpToPackedDib(data, size);
    // Draw small whatever the picture's size: stretching is not what is tested.
    static QImage canvas(16, 16, QImage::Format_RGB32);
    CDC dc;
    dc.CreateForImage(&canvas);
    RECT crop{1, -1, 2, 1};
    DrawDIB(&dc, RECT{0, 0, 16, 16}, size % 2 ? &crop : nullptr, data, size, size % 3 == 0 ? 2 : 0, 100, SRCCOPY);
    return 0;
}
