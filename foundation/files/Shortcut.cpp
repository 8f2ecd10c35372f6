/*
 * Converts between the program's small shortcut record and the full link record of ShellLink.h.
 * Reading loads the link and checks the target before it copies anything, so a refusal never
 * leaves the record half filled. Writing goes the other way: the record fills a link, the file
 * system supplies the target's attributes and times, the link becomes bytes in memory, and those
 * are saved through CSafeSaveFile. Creation reports through errno as well as its result, and each
 * way out of it sets errno.
 */
#include "foundation/files/Shortcut.h"

#include "foundation/files/FileTypes.h"
#include "foundation/files/ShellLink.h"
#include "framework/core/CodePage.h"
#include "framework/core/Exceptions.h"
#include "framework/os/SafeSaveFile.h"

#include <cerrno>
#include <sys/stat.h>

namespace
{

// The text cut to the platform's buffer, whole characters only.
CString CutToBuffer(const CString& s)
{
    const int limit = MAX_PATH - 1;
    if (s.GetLength() <= limit)
        return s;
    int end = 0;
    for (int i = 0; i < s.GetLength();)
    {
        // Stepping by whole characters keeps a double-byte pair together: with a limit of 259, a
        // pair starting at 258 would end at 260, so the cut stays at 258.
        const int next = NextCharIndex(s, s.GetLength(), i);
        if (next > limit)
            break;
        end = i = next;
    }
    return s.Left(end);
}

// Seconds and nanoseconds since 1970 as a FILETIME.
ULONGLONG ToFileTime(const timespec& t)
{
    constexpr long long kEpochDifference = 11644473600LL; // 1601 to 1970, in seconds
    const long long seconds = static_cast<long long>(t.tv_sec) + kEpochDifference;
    // FILETIME is unsigned and begins in 1601, so an earlier time becomes 0 instead of wrapping.
    // The start of 1970 gives 116444736000000000.
    if (seconds < 0)
        return 0;
    return static_cast<ULONGLONG>(seconds) * 10000000ULL + static_cast<ULONGLONG>(t.tv_nsec / 100);
}

// The header's copy of the target's attributes, times and size, as the
// platform records them when it saves a link to an existing file.
void DescribeTarget(const CString& strTarget, CShellLink& link)
{
    struct stat st
    {
    };
    // A target that cannot be examined leaves the header fields at their zero defaults; the
    // shortcut is still written.
    if (stat(Cp932ToUtf8(strTarget.Str()).c_str(), &st) != 0)
        return;
    link.dwFileAttributes = S_ISDIR(st.st_mode) ? CShellLink::kAttributeDirectory : CShellLink::kAttributeArchive;
    // The modification time stands in for the creation time, which struct stat does not portably
    // offer.
    link.ftCreationTime = ToFileTime(st.st_mtim);
    link.ftAccessTime = ToFileTime(st.st_atim);
    link.ftWriteTime = ToFileTime(st.st_mtim);
    link.nFileSize = S_ISDIR(st.st_mode) ? 0 : static_cast<DWORD>(st.st_size);
}

} // namespace

bool ReadShortcut(const char* pszPath, ShortcutInfo& info)
{
    CShellLink link;
    if (!LoadShellLink(pszPath, link) || !link.target || link.target->GetLength() > MAX_PATH - 1)
        return false;
    info.m_strTargetPath = *link.target;
    if (link.name)
        info.m_strDescription = CutToBuffer(*link.name);
    if (link.iconLocation)
    {
        // The icon index is taken only together with its file, since it means nothing without one.
        info.m_strIconFile = CutToBuffer(*link.iconLocation);
        info.m_nIconIndex = link.nIconIndex;
    }
    if (link.arguments)
        info.m_strArguments = CutToBuffer(*link.arguments);
    return true;
}

bool CreateShortcut(const char* pszPath, const ShortcutInfo& info)
{
    if (info.m_strTargetPath.IsEmpty() || info.m_strTargetPath.GetLength() > MAX_PATH - 1)
    {
        errno = EINVAL;
        return false;
    }
    CShellLink link;
    link.bUnicode = true;
    link.target = info.m_strTargetPath;
    if (!info.m_strDescription.IsEmpty())
        link.name = info.m_strDescription;
    if (!info.m_strIconFile.IsEmpty())
    {
        link.iconLocation = info.m_strIconFile;
        link.nIconIndex = info.m_nIconIndex;
    }
    if (!info.m_strArguments.IsEmpty())
        link.arguments = info.m_strArguments;
    DescribeTarget(info.m_strTargetPath, link);
    const std::vector<BYTE> bytes = BuildShellLink(link);
    // Nothing has been opened yet, so a refusal here leaves an existing shortcut as it was.
    if (bytes.empty())
    {
        errno = EINVAL;
        return false;
    }

    CSafeSaveFile file;
    CFileException fe;
    if (!file.Begin(pszPath, &fe))
    {
        errno = fe.m_lOsError > 0 ? static_cast<int>(fe.m_lOsError) : EIO;
        return false;
    }
    try
    {
        file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
        file.Commit();
    }
    catch (CException* e)
    {
        const auto* pFileError = dynamic_cast<CFileException*>(e);
        // The code is copied out before Delete frees the exception, and errno is set only after
        // Abort, whose own system calls could overwrite it.
        const int err =
            pFileError != nullptr && pFileError->m_lOsError > 0 ? static_cast<int>(pFileError->m_lOsError) : EIO;
        e->Delete();
        file.Abort();
        errno = err;
        return false;
    }
    errno = 0;
    return true;
}

bool IsShortcutToDocument(const char* pszPath)
{
    ShortcutInfo info;
    return ReadShortcut(pszPath, info) && IsImportableFile(info.m_strTargetPath);
}
