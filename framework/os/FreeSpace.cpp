/*
 * Asks statvfs for the folder's volume; f_bavail counts units of f_frsize, and both are widened
 * before multiplying so large volumes do not overflow a narrower type.
 */
#include "framework/os/FreeSpace.h"

#include "framework/core/CodePage.h"

#include <string>
#include <sys/statvfs.h>

bool GetFolderFreeSpace(const char* pszFolder, ULONGLONG* pnFreeBytes)
{
    if (pszFolder == nullptr || *pszFolder == '\0' || pnFreeBytes == nullptr)
        return false;
    const std::string native = Cp932ToUtf8(pszFolder);
    struct statvfs st
    {
    };
    if (::statvfs(native.c_str(), &st) != 0)
        return false;
    *pnFreeBytes = static_cast<ULONGLONG>(st.f_bavail) * static_cast<ULONGLONG>(st.f_frsize);
    return true;
}
