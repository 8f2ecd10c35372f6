#include "framework/os/FileAttributes.h"

#include <sys/stat.h>

void ClearReadOnlyMark(const char* pszPath)
{
    struct stat st;
    if (pszPath != nullptr && ::stat(pszPath, &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & S_IWUSR) == 0)
        ::chmod(pszPath, (st.st_mode & 07777) | S_IWUSR);
}

bool RegularFileLength(const char* pszPath, ULONGLONG& nLength)
{
    struct stat st;
    if (pszPath == nullptr || *pszPath == '\0' || ::stat(pszPath, &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    nLength = static_cast<ULONGLONG>(st.st_size);
    return true;
}
