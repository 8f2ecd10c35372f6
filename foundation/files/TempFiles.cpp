#include "foundation/files/TempFiles.h"

#include "foundation/files/Paths.h"
#include "framework/core/CodePage.h"
#include "framework/os/InstanceFolder.h"
#include "framework/os/TickCount.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{

std::mutex g_mutex;

// Only this instance makes names in its folder, so a long run of taken names
// means something else is wrong.
constexpr int kMaxTempNameAttempts = 0x10000;

// The instance's folder lives until the program ends, then goes if empty.
CInstanceFolder& Instance()
{
    static CInstanceFolder s_folder;
    return s_folder;
}

CString g_strUserRoot;

bool IsSeparator(char c)
{
    return c == '/' || c == '\\';
}

// The folder without trailing separators ("/" stays the root).
CString TrimSeparators(const CString& s)
{
    const int n = s.GetLength();
    int end = 0; // one past the last character that is not a separator
    for (int i = 0; i < n;)
    {
        const int next = NextCharIndex(s, n, i);
        if (next - i > 1 || !IsSeparator(s[i]))
            end = next;
        i = next;
    }
    if (end == 0 && n > 0)
        end = 1; // the root
    return s.Left(end);
}

// Whether the name matches the pattern; "*" spans any characters, "?" one
// character, double-byte characters counting as one.
bool Match(const char* name, const char* pat)
{
    const int nName = static_cast<int>(std::strlen(name));
    const int nPat = static_cast<int>(std::strlen(pat));
    int n = 0;
    int p = 0;
    int starP = -1;
    int starN = 0;
    while (n < nName)
    {
        const int nextN = NextCharIndex(name, nName, n);
        if (p < nPat && pat[p] == '*')
        {
            starP = p++;
            starN = n;
            continue;
        }
        if (p < nPat)
        {
            const int nextP = NextCharIndex(pat, nPat, p);
            const bool bSame =
                (pat[p] == '?' && nextP - p == 1) ||
                (nextP - p == nextN - n && std::memcmp(pat + p, name + n, static_cast<size_t>(nextN - n)) == 0);
            if (bSame)
            {
                p = nextP;
                n = nextN;
                continue;
            }
        }
        if (starP < 0)
            return false;
        p = starP + 1;
        starN = NextCharIndex(name, nName, starN);
        n = starN;
    }
    while (p < nPat && pat[p] == '*')
        ++p;
    return p == nPat;
}

bool MatchName(const char* name, const CString& pattern)
{
    if (Match(name, pattern))
        return true;
    const int len = pattern.GetLength();
    return len >= 2 && pattern.Right(2) == ".*" && Match(name, pattern.Left(len - 2));
}

void DeleteInFolder(const CString& strFolder, const CString& strPattern)
{
    const std::string folder = Cp932ToUtf8(strFolder.Str());
    std::vector<std::string> victims;
    if (DIR* dir = opendir(folder.c_str()))
    {
        while (const dirent* e = readdir(dir))
        {
            bool bLossless = true;
            const CString name = NameFromUtf8(e->d_name, &bLossless);
            if (bLossless && name != "." && name != ".." && MatchName(name, strPattern))
                victims.push_back(folder + "/" + e->d_name);
        }
        closedir(dir);
    }
    for (const std::string& path : victims)
    {
        struct stat st
        {
        };
        if (lstat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode))
            unlink(path.c_str());
    }
}

} // namespace

CString GetTempFolder()
{
    const std::lock_guard<std::mutex> lock(g_mutex);
    CInstanceFolder& instance = Instance();
    // A folder removed under the running program is made again, or every
    // later undo step and recovery copy would fail.
    if (instance.IsValid() && !instance.StillExists())
        instance.Forget();
    if (!instance.IsValid())
    {
        const CString strRoot = CInstanceFolder::GetUserRoot();
        // Leave room for the names made inside it.
        if (strRoot.IsEmpty() || strRoot.GetLength() > MAX_PATH - 64 || !instance.Create(strRoot))
            return CString();
        g_strUserRoot = strRoot;
    }
    return instance.GetPath() + "/";
}

int CreatePrivateFile(const CString& strName)
{
    if (strName.GetLength() >= MAX_PATH)
        return -1;
    const int fd = open(Cp932ToUtf8(strName.Str()).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0)
    {
        close(fd);
        return 1;
    }
    return errno == EEXIST ? 0 : -1;
}

int CreatePrivateFolder(const CString& strName)
{
    if (strName.GetLength() >= MAX_PATH || strName.IsEmpty())
        return -1;
    const std::string native = Cp932ToUtf8(strName.Str());
    if (mkdir(native.c_str(), 0700) != 0)
        return errno == EEXIST ? 0 : -1;
    // The mode the umask left is set again, on the folder just made and not
    // on anything that took its place since.
    const int fd = open(native.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat st
    {
    };
    const bool bOwn =
        fd >= 0 && fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid() && fchmod(fd, 0700) == 0;
    if (fd >= 0)
        close(fd);
    if (!bOwn)
    {
        rmdir(native.c_str());
        return -1;
    }
    return 1;
}

CString MakeTempFileName(const char* pszPrefix)
{
    const CString strFolder = GetTempFolder();
    if (strFolder.IsEmpty())
        return CString();
    DWORD nCounter = GetTickCount();
    CString strName;
    for (int attempt = 0; attempt < kMaxTempNameAttempts; ++attempt, ++nCounter)
    {
        strName.Format("%s%s%08lX.tmp", strFolder.GetString(), pszPrefix != nullptr ? pszPrefix : "",
                       static_cast<unsigned long>(nCounter));
        // Creating the file is what takes the name: a name merely checked
        // would be handed out again until someone wrote to it.
        const int nResult = CreatePrivateFile(strName);
        if (nResult != 0)
            return nResult > 0 ? strName : CString();
    }
    return CString();
}

void DeleteMatchingFiles(const char* pszPattern)
{
    if (pszPattern == nullptr || pszPattern[0] == '\0')
        return;
    const CString strPattern(pszPattern);
    const char* pSep = FindLastSeparator(strPattern);
    const int sep = pSep != nullptr ? static_cast<int>(pSep - strPattern.GetString()) : -1;
    // Only absolute patterns: a pattern built on an empty temporary folder
    // must not empty the current folder.
    if (strPattern[0] != '/' || sep < 0)
        return;
    const CString strFolder = sep == 0 ? CString("/") : strPattern.Left(sep);
    const CString strName = strPattern.Mid(sep + 1);
    DeleteInFolder(strFolder, strName);

    const CString strTemp = GetTempFolder();
    if (strTemp.IsEmpty() || TrimSeparators(strFolder) != TrimSeparators(strTemp))
        return;
    CString strRoot;
    {
        const std::lock_guard<std::mutex> lock(g_mutex);
        strRoot = g_strUserRoot;
    }
    CInstanceFolder::ForEachStaleFolder(strRoot, [&](const CString& strStale) { DeleteInFolder(strStale, strName); });
}

void DeleteTempFiles(const char* pszPrefix, const char* pszExtension)
{
    const CString strFolder = GetTempFolder();
    if (strFolder.IsEmpty())
        return;
    CString strPattern;
    strPattern.Format("%s%s*.%s", strFolder.GetString(), pszPrefix != nullptr ? pszPrefix : "",
                      pszExtension != nullptr ? pszExtension : "");
    DeleteMatchingFiles(strPattern);
}

void DeleteInstanceTempFiles(const char* pszPrefix, const char* pszExtension)
{
    const CString strFolder = GetTempFolder();
    if (strFolder.IsEmpty())
        return;
    CString strName;
    strName.Format("%s*.%s", pszPrefix != nullptr ? pszPrefix : "", pszExtension != nullptr ? pszExtension : "");
    DeleteInFolder(TrimSeparators(strFolder), strName);
}
