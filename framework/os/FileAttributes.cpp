#include "framework/os/FileAttributes.h"

#include <sys/stat.h>

void ClearReadOnlyMark(const char* pszPath)
{
    struct stat st;
    if (pszPath != nullptr && ::stat(pszPath, &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & S_IWUSR) == 0)
        ::chmod(pszPath, (st.st_mode & 07777) | S_IWUSR);
}
