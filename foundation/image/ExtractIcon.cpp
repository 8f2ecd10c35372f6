/*
 * Makes icon handles from an icon file that is read into memory as plain data. Both entry points
 * load the file through ReadIconSource, use CountIcons for the count queries, and build each icon
 * with MakeIcon, which decodes one image at the wanted size and wraps it in a new handle.
 */
#include "foundation/image/ExtractIcon.h"

#include "foundation/image/IconFile.h"

#include "framework/core/CodePage.h"
#include "framework/core/FileBytes.h"

#include <QFileInfo>

#include <cstdint>
#include <vector>

namespace
{

// The file's bytes; only a regular file is opened, so a name of a device or
// a pipe cannot stall or flood the reader.
bool ReadIconSource(LPCSTR lpszFile, std::vector<BYTE>& bytes)
{
    bytes.clear();
    if (lpszFile == nullptr || *lpszFile == '\0')
        return false;
    const QFileInfo info(Cp932ToQString(lpszFile));
    if (!info.isFile() || info.size() > static_cast<qint64>(kMaxIconFileBytes))
        return false;
    // The limit is passed again because the file can grow between the size test above and the
    // read.
    return ReadFileBytes(lpszFile, bytes, kMaxIconFileBytes);
}

HICON MakeIcon(const std::vector<BYTE>& bytes, int nIndex, int side)
{
    const QImage image = ReadIconImage(bytes.data(), bytes.size(), nIndex, side, side);
    return image.isNull() ? nullptr : CreateIconFromImage(image);
}

} // namespace

HICON ExtractIcon(void*, LPCSTR lpszExeFileName, UINT nIconIndex)
{
    std::vector<BYTE> bytes;
    if (!ReadIconSource(lpszExeFileName, bytes))
        return nullptr;
    // The result is a number in the shape of a handle: a file with three icons returns the value
    // 3, which must not be used or destroyed as an icon.
    if (nIconIndex == static_cast<UINT>(-1))
        return reinterpret_cast<HICON>(static_cast<std::uintptr_t>(CountIcons(bytes.data(), bytes.size())));
    // Larger values would turn negative in the conversion to int below.
    if (nIconIndex > static_cast<UINT>(INT32_MAX))
        return nullptr;
    return MakeIcon(bytes, static_cast<int>(nIconIndex), kLargeIconSize);
}

UINT ExtractIconEx(LPCSTR lpszFile, int nIconIndex, HICON* phiconLarge, HICON* phiconSmall, UINT nIcons)
{
    std::vector<BYTE> bytes;
    if (!ReadIconSource(lpszFile, bytes))
        return 0;
    const int count = CountIcons(bytes.data(), bytes.size());
    if (nIconIndex == -1 && phiconLarge == nullptr && phiconSmall == nullptr)
        return static_cast<UINT>(count);
    // This also catches -1 when an array was given: the count query needs both pointers null.
    if (nIconIndex < 0)
        return 0;
    UINT made = 0;
    // The sum is formed as long long so that a start index near INT_MAX cannot overflow; the loop
    // ends at the file's last icon even if nIcons asks for more.
    for (UINT i = 0; i < nIcons && nIconIndex + static_cast<long long>(i) < count; ++i)
    {
        const int nIndex = nIconIndex + static_cast<int>(i);
        HICON hLarge = phiconLarge != nullptr ? MakeIcon(bytes, nIndex, kLargeIconSize) : nullptr;
        HICON hSmall = phiconSmall != nullptr ? MakeIcon(bytes, nIndex, kSmallIconSize) : nullptr;
        // Large and small icons are made in pairs. If a requested one fails, its partner is
        // destroyed and the run stops, so the first made entries of each given array are complete
        // and later ones are untouched.
        if ((phiconLarge != nullptr && hLarge == nullptr) || (phiconSmall != nullptr && hSmall == nullptr))
        {
            DestroyIcon(hLarge);
            DestroyIcon(hSmall);
            break;
        }
        if (phiconLarge != nullptr)
            phiconLarge[i] = hLarge;
        if (phiconSmall != nullptr)
            phiconSmall[i] = hSmall;
        ++made;
    }
    return made;
}
