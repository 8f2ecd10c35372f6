// Icon files and icon libraries, read as the icon dialog and the folder
// icons read them: through ExtractIcon's count and ExtractIconEx's large and
// small icons of a file holding the bytes.
#include "FuzzFiles.h"

#include "foundation/image/ExtractIcon.h"
#include "foundation/image/IconFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    if (size > kMaxIconFileBytes)
        return 0;
    static const std::string path = FuzzFolder() + "/icon.ico";
    WriteFuzzFile(path, std::string_view(reinterpret_cast<const char*>(data), size));
    const auto count = static_cast<UINT>(reinterpret_cast<std::uintptr_t>(ExtractIcon(nullptr, path.c_str(), -1)));
    if (count != ExtractIconEx(path.c_str(), -1, nullptr, nullptr, 0))
        std::abort();
    // A few icons from the first and one past the last.
    HICON large[4] = {}, small[4] = {};
    const UINT made = ExtractIconEx(path.c_str(), 0, large, small, 4);
    if (made > count || made > 4)
        std::abort();
    for (UINT i = 0; i < made; ++i)
    {
        const CSize large1 = GetIconSize(large[i]), small1 = GetIconSize(small[i]);
        if (large1.cx != kLargeIconSize || large1.cy != kLargeIconSize || small1.cx != kSmallIconSize ||
            small1.cy != kSmallIconSize)
            std::abort();
        DestroyIcon(large[i]);
        DestroyIcon(small[i]);
    }
    if (ExtractIcon(nullptr, path.c_str(), count) != nullptr)
        std::abort();
    return 0;
}
