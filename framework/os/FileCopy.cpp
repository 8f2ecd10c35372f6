#include "framework/os/FileCopy.h"

#include "framework/core/CodePage.h"
#include "framework/core/Exceptions.h"
#include "framework/core/File.h"
#include "framework/os/SafeSaveFile.h"

#include <cerrno>
#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

BOOL CopyFile(LPCSTR lpExistingFileName, LPCSTR lpNewFileName, BOOL bFailIfExists)
{
    if (lpExistingFileName == nullptr || lpNewFileName == nullptr)
    {
        errno = EINVAL;
        return FALSE;
    }
    const std::string target = Cp932ToUtf8(lpNewFileName);
    struct stat st
    {
    };
    if (bFailIfExists && ::lstat(target.c_str(), &st) == 0)
    {
        errno = EEXIST;
        return FALSE;
    }
    const int fd = OpenPlainFileForReading(Cp932ToUtf8(lpExistingFileName));
    if (fd < 0)
        return FALSE;
    CSafeSaveFile file;
    CFileException error;
    if (!file.Begin(lpNewFileName, &error))
    {
        ::close(fd);
        errno = error.m_lOsError > 0 ? static_cast<int>(error.m_lOsError) : EIO;
        return FALSE;
    }
    std::vector<char> buffer(1 << 16);
    bool bOk = true;
    int nError = 0;
    try
    {
        for (;;)
        {
            const ssize_t n = ::read(fd, buffer.data(), buffer.size());
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
            {
                nError = errno;
                bOk = false;
                break;
            }
            if (n == 0)
                break;
            file.Write(buffer.data(), static_cast<UINT>(n));
        }
        if (bOk)
            file.Commit();
        else
            file.Abort();
    }
    catch (CException* e)
    {
        auto* pFileError = dynamic_cast<CFileException*>(e);
        nError = pFileError != nullptr && pFileError->m_lOsError > 0 ? static_cast<int>(pFileError->m_lOsError) : EIO;
        e->Delete();
        file.Abort();
        bOk = false;
    }
    ::close(fd);
    if (!bOk)
        errno = nError != 0 ? nError : EIO;
    return bOk ? TRUE : FALSE;
}

BOOL MoveFileReplacing(LPCSTR lpExistingFileName, LPCSTR lpNewFileName)
{
    if (lpExistingFileName == nullptr || lpNewFileName == nullptr)
    {
        errno = EINVAL;
        return FALSE;
    }
    const std::string source = Cp932ToUtf8(lpExistingFileName);
    if (std::rename(source.c_str(), Cp932ToUtf8(lpNewFileName).c_str()) == 0)
        return TRUE;
    if (errno != EXDEV)
        return FALSE;
    if (!CopyFile(lpExistingFileName, lpNewFileName, FALSE))
        return FALSE;
    return ::unlink(source.c_str()) == 0 ? TRUE : FALSE;
}
