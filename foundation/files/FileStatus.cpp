/*
 * Reads a path's metadata with statx or stat, without opening the file. GetFileStatus converts the
 * name to UTF-8 for the system, builds the absolute name in code page 932, and fills the record
 * only after every check has passed, so a failure leaves the caller's record alone.
 */
#include "foundation/files/FileStatus.h"

#include "foundation/files/Paths.h"
#include "framework/core/CodePage.h"

#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

bool GetFileStatus(const char* pszPath, CFileStatus& status)
{
    if (pszPath == nullptr || pszPath[0] == '\0')
        return false;
    const std::string native = Cp932ToUtf8(pszPath);
    struct statx stx
    {
    };
    if (statx(AT_FDCWD, native.c_str(), 0, STATX_BASIC_STATS | STATX_BTIME, &stx) != 0)
        return false;

    CString strFull(pszPath);
    if (pszPath[0] != '/')
    {
        char cwd[4096];
        if (getcwd(cwd, sizeof cwd) == nullptr)
            return false;
        // A current folder that code page 932 cannot express would yield a name pointing
        // elsewhere, so the call fails instead.
        bool bLossless = false;
        const CString strFolder = NameFromUtf8(cwd, &bLossless);
        if (!bLossless)
            return false;
        strFull = JoinPath(strFolder, pszPath);
    }
    // The limit leaves room for the terminating zero, which the memcpy below copies along with the
    // name.
    if (strFull.GetLength() > MAX_PATH - 1)
        return false;

    const bool bBirth = (stx.stx_mask & STATX_BTIME) != 0;
    status.m_ctime = CTime(static_cast<std::time_t>(bBirth ? stx.stx_btime.tv_sec : stx.stx_mtime.tv_sec));
    status.m_bBirthTime = bBirth;
    status.m_mtime = CTime(static_cast<std::time_t>(stx.stx_mtime.tv_sec));
    status.m_atime = CTime(static_cast<std::time_t>(stx.stx_atime.tv_sec));
    status.m_size = S_ISDIR(stx.stx_mode) ? 0 : stx.stx_size;
    BYTE attribute = CFileStatus::normal;
    if (S_ISDIR(stx.stx_mode))
        attribute |= CFileStatus::directory;
    // The mask covers the write bits of owner, group and others: mode 0444 is read-only, 0644 is
    // not.
    if ((stx.stx_mode & 0222) == 0)
        attribute |= CFileStatus::readOnly;
    const CString strName = ExtractFileName(strFull);
    if (strName.Left(1) == "." && strName != "." && strName != "..")
        attribute |= CFileStatus::hidden;
    status.m_attribute = attribute;
    std::memcpy(status.m_szFullName, strFull.GetString(), static_cast<size_t>(strFull.GetLength()) + 1);
    return true;
}

bool IsPlainFile(const char* pszPath)
{
    struct stat st;
    return pszPath != nullptr && pszPath[0] != '\0' && stat(Cp932ToUtf8(pszPath).c_str(), &st) == 0 &&
           S_ISREG(st.st_mode);
}
