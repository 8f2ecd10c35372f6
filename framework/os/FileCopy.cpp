/*
 * Copies files by reading blocks from a descriptor and feeding them to a CSafeSaveFile, which ends
 * in either a commit or an abort. A move tries a plain rename and falls back on that copy only
 * between file systems. A folder copy recurses through the tree, using the file copy for its
 * files, inside a temporary folder that a last rename brings to the wanted name. Errors travel in
 * errno, so cleanup that could change it comes before the final assignment.
 */
#include "framework/os/FileCopy.h"

#include "framework/core/CodePage.h"
#include "framework/core/Exceptions.h"
#include "framework/core/File.h"
#include "framework/os/SafeSaveFile.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <system_error>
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
    // lstat looks at the name itself, so even a link that leads nowhere counts as existing.
    if (bFailIfExists && ::lstat(target.c_str(), &st) == 0)
    {
        errno = EEXIST;
        return FALSE;
    }
    // Opened before the save begins, so a source that cannot be opened leaves the target
    // untouched.
    const int fd = OpenPlainFileForReading(Cp932ToUtf8(lpExistingFileName));
    if (fd < 0)
        return FALSE;
    CSafeSaveFile file;
    CFileException error;
    if (!file.Begin(lpNewFileName, &error))
    {
        ::close(fd);
        // Set after the close, which may change errno; an exception without a system error number
        // becomes EIO.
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
            // With full reads, 150000 bytes arrive as 65536, 65536 and 18928, then a read of 0
            // ends the loop.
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
        // Commit stands inside the try, so an exception from it is aborted and reported like one
        // from Write.
        if (bOk)
            file.Commit();
        else
            file.Abort();
    }
    catch (CException* e)
    {
        auto* pFileError = dynamic_cast<CFileException*>(e);
        // The number has to be taken before Delete frees the exception.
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
    // Other errors are the caller's answer as they stand; a copy would not be a rename any more.
    if (errno != EXDEV)
        return FALSE;
    if (!CopyFile(lpExistingFileName, lpNewFileName, FALSE))
        return FALSE;
    // If the source cannot be removed, the result is FALSE although the new file is already
    // complete.
    return ::unlink(source.c_str()) == 0 ? TRUE : FALSE;
}

namespace
{

// Copies what the folder holds into the folder made for it; 0 or the error.
int CopyFolderEntries(const std::filesystem::path& from, const std::filesystem::path& to, int nDepth, int& nEntries)
{
    namespace fs = std::filesystem;
    // The top folder is level 1, so level 16 is still copied and level 17 gives ELOOP.
    if (nDepth > kMaxFolderCopyDepth)
        return ELOOP;
    std::error_code ec;
    fs::directory_iterator it(from, ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec))
    {
        // The count is shared by the whole recursion and includes entries skipped below.
        if (++nEntries > kMaxFolderCopyEntries)
            return E2BIG;
        const fs::path source = it->path();
        const fs::path target = to / source.filename();
        bool bSourceLossless = true;
        bool bTargetLossless = true;
        const CString strSource = NameFromUtf8(source.native(), &bSourceLossless);
        const CString strTarget = NameFromUtf8(target.native(), &bTargetLossless);
        // CopyFile takes code page 932 names, and one that lost characters could lead to a
        // different file.
        if (!bSourceLossless || !bTargetLossless)
            continue;
        // Taken without following links, so a link to a folder does not enter the recursion below.
        const fs::file_status own = it->symlink_status(ec);
        if (ec)
            return ec.value();
        if (fs::is_directory(own))
        {
            if (::mkdir(target.c_str(), 0777) != 0)
                return errno;
            if (const int nError = CopyFolderEntries(source, target, nDepth + 1, nEntries); nError != 0)
                return nError;
            continue;
        }
        // A link counts by what it points to; a folder through a link could
        // lead back up the tree.
        const fs::file_status pointed = fs::is_symlink(own) ? it->status(ec) : own;
        if (ec || !fs::is_regular_file(pointed))
        {
            // A skipped entry must not leave ec set, or the loop would end and report it as the
            // folder's error.
            ec.clear();
            continue;
        }
        if (!CopyFile(strSource, strTarget, TRUE))
            return errno != 0 ? errno : EIO;
    }
    return ec ? ec.value() : 0;
}

} // namespace

BOOL CopyFolder(LPCSTR lpExistingFolder, LPCSTR lpNewFolder)
{
    namespace fs = std::filesystem;
    if (lpExistingFolder == nullptr || lpNewFolder == nullptr || lpNewFolder[0] == '\0')
    {
        errno = EINVAL;
        return FALSE;
    }
    const fs::path from = Cp932ToUtf8(lpExistingFolder);
    std::string target = Cp932ToUtf8(lpNewFolder);
    // Without this, "/a/b/" would build in "/a/b/.XXXXXX", inside a folder that does not exist,
    // instead of "/a/b.XXXXXX".
    while (target.size() > 1 && target.back() == '/')
        target.pop_back();
    struct stat st
    {
    };
    if (::lstat(target.c_str(), &st) == 0)
    {
        errno = EEXIST;
        return FALSE;
    }
    if (::stat(from.c_str(), &st) != 0)
        return FALSE;
    if (!S_ISDIR(st.st_mode))
    {
        errno = ENOTDIR;
        return FALSE;
    }
    std::string building = target + ".XXXXXX";
    if (::mkdtemp(building.data()) == nullptr)
        return FALSE;
    int nEntries = 0;
    int nError = CopyFolderEntries(from, building, 1, nEntries);
    // RENAME_NOREPLACE makes a name taken during the copy fail with EEXIST instead of being
    // replaced.
    if (nError == 0 && ::renameat2(AT_FDCWD, building.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) != 0)
    {
        nError = errno;
        // A file system without the exclusive rename: the name is checked
        // first instead.
        if ((nError == EINVAL || nError == ENOSYS) && ::lstat(target.c_str(), &st) != 0)
            nError = std::rename(building.c_str(), target.c_str()) == 0 ? 0 : errno;
    }
    if (nError == 0)
        return TRUE;
    std::error_code ec;
    // Takes its own error code, so a failed cleanup does not hide the error that caused it.
    fs::remove_all(building, ec);
    errno = nError;
    return FALSE;
}
