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

char FoldCase(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace

bool MatchesFindPattern(const char* pszName, const char* pszPattern)
{
    if (pszName == nullptr || pszPattern == nullptr)
        return false;
    const int nName = static_cast<int>(std::strlen(pszName));
    const int nPattern = static_cast<int>(std::strlen(pszPattern));
    // Greedy matching with one point to return to after the last "*": linear
    // in practice, quadratic at worst, never exponential.
    int n = 0;
    int p = 0;
    int starP = -1;
    int starN = 0;
    while (n < nName)
    {
        if (p < nPattern && pszPattern[p] == '*')
        {
            starP = p++;
            starN = n;
            continue;
        }
        const int nextN = NextCharIndex(pszName, nName, n);
        if (p < nPattern)
        {
            const int nextP = NextCharIndex(pszPattern, nPattern, p);
            if (pszPattern[p] == '?' && nextP == p + 1)
            {
                n = nextN;
                p = nextP;
                continue;
            }
            if (nextP - p == nextN - n)
            {
                bool bSame = true;
                for (int i = 0; i < nextN - n && bSame; ++i)
                    bSame = nextN - n == 1 ? FoldCase(pszName[n]) == FoldCase(pszPattern[p])
                                           : pszName[n + i] == pszPattern[p + i];
                if (bSame)
                {
                    n = nextN;
                    p = nextP;
                    continue;
                }
            }
        }
        if (starP < 0)
            return false;
        p = starP + 1;
        starN = NextCharIndex(pszName, nName, starN);
        n = starN;
    }
    while (p < nPattern && pszPattern[p] == '*')
        ++p;
    return p == nPattern;
}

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
        close(fd);
        return false;
    }
    while (const dirent* entry = readdir(dir))
    {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
            continue;
        bool bLossless = false;
        FoundFile found;
        found.m_strName = Utf8ToCp932(entry->d_name, &bLossless);
        if (!bLossless || !MatchesFindPattern(found.m_strName, pszPattern))
            continue;
        struct stat st
        {
        };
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
