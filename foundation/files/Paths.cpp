#include "foundation/files/Paths.h"

#include "framework/core/CodePage.h"
#include "framework/core/File.h"
#include "framework/os/SpecialFolders.h"
#include "resources/ProgramStrings/ProgramStrings.h"
#include "resources/Tamble/Tamble.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

constexpr UINT IDS_PRODUCT_NAME = 128;     // program's table: "Tivane"
constexpr UINT IDS_COPY_OF = 40066;        // "コピー ～ "
constexpr UINT IDS_COPY_N_OF = 40067;      // "コピー (%d) ～ "
constexpr UINT IDS_SHORTCUT_TO = 40068;    // "へのショートカット"
constexpr UINT IDS_SHORTCUT_N_TO = 40400;  // "へのショートカット (%d)"
constexpr UINT IDS_DESKTOP_VALUE = 40134;  // resource library: "Desktop"
constexpr UINT IDS_PERSONAL_VALUE = 40135; // resource library: "Personal"

// The highest copy number the unique-name functions try before they give
// up: far more copies than anyone keeps, and a bound on the search.
constexpr int kMaxUniqueNumber = 9999;

// The one table of characters that names cannot hold.
constexpr char kForbidden[] = {'/', ',', ';', '*', '?', '"', '<', '>', '|'};

bool IsSeparator(char c)
{
    return c == '/' || c == '\\';
}

// The next character of a name or path. A "/" is never the second byte of a
// double-byte character, so a lead byte before one stands alone: a damaged
// name cannot hide a separator.
int NextPathCharIndex(const char* psz, int nLength, int nIndex)
{
    const int next = NextCharIndex(psz, nLength, nIndex);
    return next == nIndex + 2 && psz[nIndex + 1] == '/' ? nIndex + 1 : next;
}

// Index of the last separator; -1 when there is none.
int LastSeparator(const char* psz)
{
    const char* pSep = FindLastSeparator(psz);
    return pSep != nullptr ? static_cast<int>(pSep - psz) : -1;
}

// Index of the last character of the text, -1 when it is empty.
int LastCharIndex(const char* psz)
{
    const int n = static_cast<int>(std::strlen(psz));
    int last = -1;
    for (int i = 0; i < n; i = NextPathCharIndex(psz, n, i))
        last = i;
    return last;
}

std::string Native(const char* psz)
{
    return Cp932ToUtf8(psz != nullptr ? psz : "");
}

bool IsFolder(const std::string& native)
{
    struct stat st
    {
    };
    return stat(native.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Makes one folder; true when it exists as a folder afterwards.
bool MakeFolder(const std::string& native, mode_t mode)
{
    return mkdir(native.c_str(), mode) == 0 || (errno == EEXIST && IsFolder(native));
}

// Like CreateFolders, with the mode of the folders it makes.
bool CreateFolderChain(const char* pszPath, mode_t mode)
{
    if (pszPath == nullptr || pszPath[0] != '/')
        return false;
    const int n = static_cast<int>(std::strlen(pszPath));
    if (n >= MAX_PATH)
        return false;
    int end = n;
    while (end > 1 && pszPath[end - 1] == '/')
        --end;
    if (end <= 1)
        return false; // the root alone
    const std::string native = Native(CString(pszPath, end));
    struct stat st
    {
    };
    if (stat(native.c_str(), &st) == 0)
        return S_ISDIR(st.st_mode);
    // Every prefix ending before a separator; the leading root is skipped.
    for (int i = 1; i < end; i = NextPathCharIndex(pszPath, end, i))
    {
        if (pszPath[i] == '/' && pszPath[i - 1] != '/' && !MakeFolder(Native(CString(pszPath, i)), mode))
            return false;
    }
    return MakeFolder(native, mode);
}

} // namespace

CString ModuleFileName(const char* pszModuleName)
{
    CString name(pszModuleName);
    const int len = name.GetLength();
    if (len > 4 && name.Right(4).CompareNoCase(".dll") == 0)
        name = name.Left(len - 4);
    else if (len > 3 && name.Right(3) == ".so")
        return name;
    return "lib" + name + ".so";
}

namespace
{

// The folder once formed, shared by every thread.
struct AppDataFolderCache
{
    std::mutex mutex;
    CString strFolder;
};

AppDataFolderCache& GetAppDataFolderCache()
{
    static AppDataFolderCache cache;
    return cache;
}

} // namespace

CString GetAppDataFolder()
{
    AppDataFolderCache& cache = GetAppDataFolderCache();
    const std::lock_guard<std::mutex> lock(cache.mutex);
    if (!cache.strFolder.IsEmpty())
        return cache.strFolder;

    const CString strDataHome = GetXdgDataHome();
    const CString strProduct = LoadProgramString(IDS_PRODUCT_NAME);
    if (strDataHome.IsEmpty() || strProduct.IsEmpty())
        return CString();
    const CString strFolder = JoinPath(strDataHome, strProduct);
    if (strFolder.GetLength() >= MAX_PATH)
        return CString();
    // The XDG folders themselves may be missing on a new account; the data
    // folder is private to the user.
    if (!FileExists(strFolder))
        CreateFolderChain(strFolder, 0700);
    cache.strFolder = strFolder;
    return cache.strFolder;
}

void ResetAppDataFolderForTesting()
{
    AppDataFolderCache& cache = GetAppDataFolderCache();
    const std::lock_guard<std::mutex> lock(cache.mutex);
    cache.strFolder.Empty();
}

CString GetAppDataFilePath(const char* pszFileName)
{
    const CString strFolder = GetAppDataFolder();
    if (strFolder.IsEmpty())
        return CString();
    return strFolder + "/" + pszFileName;
}

CString GetModuleFolderFile(const char* pszFileName, const char* pszModuleName)
{
    CString strPath;
    if (pszModuleName != nullptr && pszModuleName[0] != '\0')
        strPath = GetLoadedModulePath(ModuleFileName(pszModuleName));
    if (strPath.IsEmpty())
        strPath = GetExecutablePath();
    const int sep = LastSeparator(strPath);
    if (sep < 0)
        return CString();
    return strPath.Left(sep + 1) + pszFileName;
}

CString GetProgramFolderFile(const char* pszFileName)
{
    return GetModuleFolderFile(pszFileName, "Tamble.dll");
}

CString GetShellFolderPath(const char* pszValueName)
{
    const CString strFolder = GetUserShellFolder(pszValueName);
    return strFolder.GetLength() < 256 ? strFolder : CString();
}

CString GetDesktopFolder()
{
    return GetShellFolderPath(OlvoLoadString(IDS_DESKTOP_VALUE));
}

CString GetMyDocumentsFolder()
{
    return GetShellFolderPath(OlvoLoadString(IDS_PERSONAL_VALUE));
}

bool CreateFolders(const char* pszPath)
{
    return CreateFolderChain(pszPath, 0777);
}

const char* FindLastSeparator(const char* pszPath)
{
    if (pszPath == nullptr)
        return nullptr;
    const int n = static_cast<int>(std::strlen(pszPath));
    const char* pLast = nullptr;
    for (int i = 0; i < n; i = NextPathCharIndex(pszPath, n, i))
    {
        if (IsSeparator(pszPath[i]))
            pLast = pszPath + i;
    }
    return pLast;
}

bool EndsWithSeparator(const char* pszPath)
{
    if (pszPath == nullptr || pszPath[0] == '\0')
        return false;
    return IsSeparator(pszPath[LastCharIndex(pszPath)]);
}

CString JoinPath(const char* pszFolder, const char* pszName)
{
    if (pszFolder == nullptr || pszFolder[0] == '\0')
        return CString(pszName);
    if (EndsWithSeparator(pszFolder))
        return CString(pszFolder) + pszName;
    return CString(pszFolder) + "/" + pszName;
}

CString JoinPathResString(const char* pszFolder, UINT nID, const char* pszPrefix)
{
    return JoinPath(pszFolder, CString(pszPrefix) + LoadProgramString(nID));
}

CString ExtractFileName(const char* pszPath)
{
    if (pszPath == nullptr)
        return CString();
    const int sep = LastSeparator(pszPath);
    if (sep >= 0)
        return CString(pszPath + sep + 1);
    // ':' is below the trail-byte range, so a plain search is safe.
    if (const char* colon = std::strchr(pszPath, ':'))
        return CString(colon + 1);
    return CString(pszPath);
}

CString SafeBaseName(const char* pszName)
{
    if (pszName == nullptr)
        return CString();
    // Only the separators count here: a drive's colon is an ordinary
    // character on this system, and ToValidFileName is the caller's choice.
    // "/" is never a trail byte, so it separates even after a lead byte that
    // would otherwise take it as one.
    const char* pszSlash = std::strrchr(pszName, '/');
    const char* pszRest = pszSlash != nullptr ? pszSlash + 1 : pszName;
    CString strName(pszRest + LastSeparator(pszRest) + 1);
    strName.TrimLeft(' ').TrimRight(' ');
    if (strName.IsEmpty() || strName == "." || strName == ".." || strName.GetLength() > 200)
        return CString();
    for (int i = 0; i < strName.GetLength(); ++i)
    {
        if (static_cast<BYTE>(strName[i]) < 0x20 || strName[i] == 0x7F)
            return CString();
    }
    return strName;
}

CString ExtractFileTitle(const char* pszPath)
{
    const CString strName = ExtractFileName(pszPath);
    const int dot = strName.ReverseFind('.');
    return dot < 0 ? CString() : strName.Left(dot);
}

CString ReplaceFileNamePart(const char* pszPath, const char* pszNewTitle)
{
    if (pszPath == nullptr)
        return CString();
    const CString strPath(pszPath);
    // Drive and folder: everything up to the last separator (or a drive's
    // colon); the extension: the name's last point and what follows it.
    int nameStart = LastSeparator(pszPath) + 1;
    if (nameStart == 0 && strPath.GetLength() >= 2 && strPath[1] == ':')
        nameStart = 2;
    const CString strName = strPath.Mid(nameStart);
    const int dot = strName.ReverseFind('.');
    const CString strResult = strPath.Left(nameStart) + pszNewTitle + (dot < 0 ? CString() : strName.Mid(dot));
    return strResult.GetLength() < MAX_PATH ? strResult : CString();
}

WCHAR* ToWideString(const char* pszText, WCHAR* pBuffer, int nSize)
{
    if (pBuffer == nullptr || nSize <= 0)
        return pBuffer;
    const QString text = Cp932ToQString(pszText != nullptr ? pszText : "");
    int len = std::min(static_cast<int>(text.size()), nSize - 1);
    if (len > 0 && len < text.size() && text.at(len - 1).isHighSurrogate())
        --len;
    for (int i = 0; i < len; ++i)
        pBuffer[i] = static_cast<WCHAR>(text.at(i).unicode());
    pBuffer[len] = 0;
    return pBuffer;
}

bool FileExists(const char* pszPath)
{
    if (pszPath == nullptr || pszPath[0] == '\0')
        return false;
    struct stat st
    {
    };
    return stat(Native(pszPath).c_str(), &st) == 0;
}

bool IsDirectoryPath(const char* pszPath)
{
    return pszPath != nullptr && pszPath[0] != '\0' && IsFolder(Native(pszPath));
}

bool IsValidFileName(const char* pszName)
{
    if (pszName == nullptr)
        return false;
    if (const char* colon = std::strchr(pszName, ':'); colon != nullptr && colon - pszName != 1)
        return false;
    const int n = static_cast<int>(std::strlen(pszName));
    for (int i = 0; i < n;)
    {
        const int next = NextPathCharIndex(pszName, n, i);
        if (next - i == 1 && pszName[i] != '/' && std::memchr(kForbidden, pszName[i], sizeof kForbidden) != nullptr)
            return false;
        i = next;
    }
    return true;
}

CString ToValidFileName(const char* pszName)
{
    CString s(pszName);
    const int n = s.GetLength();
    for (int i = 0; i < n;)
    {
        const int next = NextPathCharIndex(s, n, i);
        if (next - i == 1 && std::memchr(kForbidden, s[i], sizeof kForbidden) != nullptr)
            s.SetAt(i, '_');
        i = next;
    }
    return s;
}

CString MakeUniqueFileName(const char* pszFolder, const char* pszTitle, const char* pszExtension, bool bUnique)
{
    const CString strRest = CString(pszTitle) + "." + pszExtension;
    CString strPath = JoinPath(pszFolder, strRest);
    if (!bUnique || !FileExists(strPath))
        return strPath;
    const CString strFirst = LoadProgramString(IDS_COPY_OF);
    const CString strFormat = LoadProgramString(IDS_COPY_N_OF);
    // Without its texts every candidate would be the taken name again.
    if (strFirst.IsEmpty() || strFormat.IsEmpty())
        return CString();
    strPath = JoinPath(pszFolder, strFirst + strRest);
    for (int n = 2; FileExists(strPath); ++n)
    {
        if (n > kMaxUniqueNumber)
            return CString();
        CString strPrefix;
        strPrefix.Format(strFormat, n);
        strPath = JoinPath(pszFolder, strPrefix + strRest);
    }
    return strPath;
}

CString MakeUniqueShortcutName(const char* pszFolder, const char* pszTitle, bool bUnique)
{
    const CString strSuffix = LoadProgramString(IDS_SHORTCUT_TO);
    if (strSuffix.IsEmpty())
        return CString();
    CString strPath = JoinPath(pszFolder, CString(pszTitle) + strSuffix + ".lnk");
    if (!bUnique || !FileExists(strPath))
        return strPath;
    const CString strFormat = LoadProgramString(IDS_SHORTCUT_N_TO);
    if (strFormat.IsEmpty())
        return CString();
    for (int n = 2; FileExists(strPath); ++n)
    {
        if (n > kMaxUniqueNumber)
            return CString();
        CString strNumbered;
        strNumbered.Format(strFormat, n);
        strPath = JoinPath(pszFolder, CString(pszTitle) + strNumbered + ".lnk");
    }
    return strPath;
}

std::unique_ptr<BYTE[]> ReadFileToBuffer(const char* pszPath, DWORD* pLength)
{
    if (pszPath == nullptr || pszPath[0] == '\0')
        return nullptr;
    struct stat st
    {
    };
    const int fd = OpenPlainFileForReading(Native(pszPath), &st);
    if (fd < 0)
        return nullptr;
    if (static_cast<unsigned long long>(st.st_size) > std::numeric_limits<DWORD>::max())
    {
        close(fd);
        return nullptr;
    }
    const size_t size = static_cast<size_t>(st.st_size);
    // Zeroed, so that bytes a short read leaves unfilled hold nothing stale.
    std::unique_ptr<BYTE[]> buffer(new BYTE[size > 0 ? size : 1]());
    size_t done = 0;
    while (done < size)
    {
        const ssize_t n = read(fd, buffer.get() + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break; // a read error, or the file shrank meanwhile
        done += static_cast<size_t>(n);
    }
    close(fd);
    // What was read is handed back with its own length, never the length
    // the file claimed.
    if (pLength != nullptr)
        *pLength = static_cast<DWORD>(done);
    return buffer;
}
