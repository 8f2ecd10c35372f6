// Embedded items as stored in documents: any bytes as a package's native
// stream (first byte even) or as a link's "\1Ole" stream (odd). Whatever
// is read must hold: a label is a bare name, and a package's file lies
// inside the stream it came from.
#include "document/OlvoCntrItem.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    COlvoCntrItem item;
    StoredStorage& storage = item.GetStorage();
    std::vector<BYTE> stream(data + 1, data + size);
    if ((data[0] & 1) == 0)
    {
        // {0003000C-0000-0000-C000-000000000046}
        storage.clsid = {0x0003000C, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
        storage.streams["\001Ole10Native"] = stream;
    }
    else
        storage.streams["\001Ole"] = stream;

    item.GetSource();
    const CString strLabel = item.GetFileLabel();
    if (std::strchr(strLabel, '/') != nullptr || strLabel == ".." || strLabel == ".")
        std::abort();
    CString strName;
    std::vector<BYTE> bytes;
    if (item.GetPackageFile(strName, bytes) && bytes.size() > stream.size())
        std::abort();
    if (item.GetLinkPath().GetLength() > static_cast<int>(stream.size()))
        std::abort();
    return 0;
}
