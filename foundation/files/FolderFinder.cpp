/*
 * Lists a folder for callers that hold only a CFolderFinder reference. GetFolderFinder picks the
 * installed finder or a shared direct one, and the direct one hands each accepted entry to the
 * callback while the folder is still open. The installed pointer is the only shared state and is
 * atomic, so it can be swapped while other threads ask for it.
 */
#include "foundation/files/FolderFinder.h"

#include "framework/core/CodePage.h"

#include <atomic>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

std::atomic<CFolderFinder*> s_pInstalled{nullptr};

} // namespace

bool CDirectFolderFinder::FindFiles(const char* pszFolder, const char* pszPattern,
                                    const std::function<void(const FoundFile&)>& onFound)
{
    if (pszFolder == nullptr || pszFolder[0] == '\0')
        return false;
    const int fd = open(Cp932ToUtf8(pszFolder).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    DIR* dir = fdopendir(fd);
    if (dir == nullptr)
    {
        // Only a successful fdopendir takes over the descriptor; after that, closedir closes it
        // too.
        close(fd);
        return false;
    }
    while (const dirent* entry = readdir(dir))
    {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
            continue;
        // A character code page 932 lacks takes this process's code for it,
        // which gives the real name back when the file is opened.
        bool bLossless = false;
        FoundFile found;
        found.m_strName = NameFromUtf8(entry->d_name, &bLossless);
        if (!bLossless || !MatchesFindPattern(found.m_strName, pszPattern))
            continue;
        struct stat st
        {
        };
        // The lookup uses the raw UTF-8 name relative to the open folder, so no path is built.
        // Flag 0 makes it follow links.
        if (fstatat(fd, entry->d_name, &st, 0) != 0 || !(S_ISREG(st.st_mode) || S_ISDIR(st.st_mode)))
            continue;
        found.m_bDirectory = S_ISDIR(st.st_mode);
        found.m_nSize = found.m_bDirectory ? 0 : static_cast<ULONGLONG>(st.st_size);
        onFound(found);
    }
    closedir(dir);
    return true;
}

CFolderFinder& GetFolderFinder()
{
    static CDirectFolderFinder s_direct;
    CFolderFinder* pInstalled = s_pInstalled.load();
    return pInstalled != nullptr ? *pInstalled : s_direct;
}

void SetFolderFinder(CFolderFinder* pFinder)
{
    s_pInstalled.store(pFinder);
}
