#include "framework/os/FileAttributes.h"

#include "framework/core/CodePage.h"

#include <sys/stat.h>

void ClearReadOnlyMark(const char* pszPath)
{
    if (pszPath == nullptr || *pszPath == '\0')
        return;
    const std::string native = Cp932ToUtf8(pszPath);
    struct stat st;
    if (::stat(native.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & S_IWUSR) == 0)
        ::chmod(native.c_str(), (st.st_mode & 07777) | S_IWUSR);
}

bool SetReadOnlyMark(const char* pszPath, bool bReadOnly)
{
    if (pszPath == nullptr || *pszPath == '\0')
        return false;
    const std::string native = Cp932ToUtf8(pszPath);
    struct stat st;
    if (::stat(native.c_str(), &st) != 0)
        return false;
    const mode_t mode = st.st_mode & 07777;
    // An item already as asked is left alone, so one of another owner is no
    // failure and a writable one keeps its other write bits.
    if (bReadOnly == ((mode & 0222) == 0))
        return true;
    return ::chmod(native.c_str(), bReadOnly ? (mode & ~mode_t(0222)) : (mode | S_IWUSR)) == 0;
}

bool RegularFileLength(const char* pszPath, ULONGLONG& nLength)
{
    struct stat st;
    if (pszPath == nullptr || *pszPath == '\0' || ::stat(pszPath, &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    nLength = static_cast<ULONGLONG>(st.st_size);
    return true;
}
