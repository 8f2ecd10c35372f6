// Dropped bytes as the diagram reads them: a dropped text file's text, the
// picture address of a browser's page fragment, a dragged link's title and
// the contents block compared with a picture's link. The first byte picks
// the reader. Whatever is read must hold: a title fits a file name, an
// address is a web address, a text is no longer than its bytes.
#include "views/editing/DropCommands.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const std::vector<BYTE> bytes(data + 1, data + size);
    switch (data[0] % 4)
    {
    case 0: {
        CString strText;
        if (DecodeDroppedText(bytes, strText) == DroppedTextResult::Text &&
            static_cast<size_t>(strText.GetLength()) > bytes.size() * 3)
            std::abort();
        break;
    }
    case 1: {
        const CString strAddress = PictureAddressOfHtml(bytes);
        if (!strAddress.IsEmpty() && std::strncmp(strAddress, "http://", 7) != 0 &&
            std::strncmp(strAddress, "https://", 8) != 0)
            std::abort();
        break;
    }
    case 2:
        if (FirstNameOfGroupDescriptor(bytes).GetLength() >= 260)
            std::abort();
        break;
    default:
        FileContentsEndsLink(bytes, "https://example.com/picture.png");
        break;
    }
    return 0;
}
