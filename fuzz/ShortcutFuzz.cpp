// Shortcut (".lnk") files: the reader on any bytes, and every link it
// accepts written back and read again. A link read with code-page-932 texts
// must come back byte for byte; one read with Unicode texts must be stable
// from its first rewrite on (its texts are already converted then).
#include "foundation/files/ShellLink.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace
{

bool SameTexts(const CShellLink& a, const CShellLink& b)
{
    return a.target == b.target && a.name == b.name && a.relativePath == b.relativePath &&
           a.workingDir == b.workingDir && a.arguments == b.arguments && a.iconLocation == b.iconLocation &&
           a.nIconIndex == b.nIconIndex && a.dwFileAttributes == b.dwFileAttributes && a.ftWriteTime == b.ftWriteTime &&
           a.nFileSize == b.nFileSize;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    CShellLink link;
    if (!ParseShellLink(data, size, link))
        return 0;
    const std::vector<BYTE> once = BuildShellLink(link);
    if (once.empty())
        return 0; // a text too long for its count
    CShellLink again;
    if (!ParseShellLink(once.data(), once.size(), again))
        std::abort();
    if (!link.bUnicode && !SameTexts(link, again))
        std::abort();
    const std::vector<BYTE> twice = BuildShellLink(again);
    CShellLink third;
    if (!ParseShellLink(twice.data(), twice.size(), third) || !SameTexts(again, third) ||
        BuildShellLink(third) != twice)
        std::abort();
    if (!link.bUnicode && twice != once)
        std::abort();
    return 0;
}
