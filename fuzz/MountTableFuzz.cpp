// The mount table is the kernel's, but its mount points, sources and
// labels come from whoever mounted a medium: every input is parsed as a
// table, and each volume's root is taken as the tree takes a drive's path.
// No volume may come out beyond the bounds, or with a root that is not an
// absolute path free of zero bytes.
#include "framework/os/MountedVolumes.h"
#include "manager/tree/DriveInfo.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > kMaxMountTableBytes)
        return 0;
    const std::string strTable(reinterpret_cast<const char*>(data), size);
    // No label folder: the fuzzer reads no file.
    const auto volumes = ParseMountTable(strTable, nullptr);
    if (volumes.size() > kMaxMountedVolumes)
        std::abort();
    for (const CMountedVolume& volume : volumes)
    {
        if (volume.strRoot.empty() || volume.strRoot[0] != '/' || volume.strRoot.find('\0') != std::string::npos)
            std::abort();
        CString strRoot;
        if (DriveRootPath(volume, strRoot) && (strRoot.IsEmpty() || strRoot[strRoot.GetLength() - 1] != '/'))
            std::abort();
    }
    return 0;
}
