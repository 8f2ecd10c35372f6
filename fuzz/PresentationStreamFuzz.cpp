// Embedded objects' cached pictures as stored in documents: any bytes as a
// "\2OlePres000" stream, and the picture found read back as an icon and a
// label. A picture never holds more bytes than its stream, an icon never
// exceeds the largest side, a label never the longest kept.
#include "document/OlvoCntrItem.h"
#include "document/PresentationCache.h"

#include "foundation/image/IconLabelPicture.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    COlvoCntrItem item;
    StoredStorage& storage = item.GetStorage();
    storage.streams["\002OlePres000"] = std::vector<BYTE>(data, data + size);
    const std::vector<CachedPresentation> cache = ReadPresentationCache(storage);
    for (const CachedPresentation& p : cache)
        if (p.data.size() > size)
            std::abort();
    for (DWORD dwAspect : {1U, 4U})
        if (const CachedPresentation* p = FindDrawablePresentation(cache, dwAspect))
        {
            const IconLabelContent content = ReadIconLabelPicture(p->data.data(), p->data.size());
            if (content.icon.width() > kMaxLabelIconSide || content.icon.height() > kMaxLabelIconSide ||
                content.label.GetLength() > kMaxIconLabel)
                std::abort();
        }
    // The same bytes as a file icon's picture.
    const IconLabelContent content = ReadIconLabelPicture(data, size);
    if (content.icon.width() > kMaxLabelIconSide || content.label.GetLength() > kMaxIconLabel)
        std::abort();
    return 0;
}
