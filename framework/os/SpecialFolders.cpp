/*
 * Finds the user's folders and the paths of loaded code from the environment, the password
 * database, Qt, /proc and the dynamic loader. The lookups work on native bytes, and those that
 * return a CString end in FromNative, which converts to code page 932 and trims trailing
 * separators. A failed lookup shows only as an empty string.
 */
#include "framework/os/SpecialFolders.h"

#include "framework/core/CodePage.h"

#include <QStandardPaths>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <link.h>
#include <pwd.h>
#include <string>
#include <unistd.h>

namespace
{

CString FromNative(const std::string& native)
{
    if (native.empty())
        return CString();
    bool bLossless = true;
    CString s = NameFromUtf8(native, &bLossless);
    if (!bLossless)
        return CString();
    // "/" alone is the root; any other trailing separator goes.
    while (s.GetLength() > 1 && s[s.GetLength() - 1] == '/')
        s = s.Left(s.GetLength() - 1);
    return s;
}

} // namespace

std::string GetHomeFolderNative()
{
    const char* home = std::getenv("HOME");
    // A relative or empty HOME counts as unset, so the result never depends on the current
    // directory.
    if (home != nullptr && home[0] == '/')
        return home;
    // The entry lives in the C library's static storage, so the path is copied into the returned
    // string.
    const passwd* pw = getpwuid(geteuid());
    if (pw != nullptr && pw->pw_dir != nullptr && pw->pw_dir[0] == '/')
        return pw->pw_dir;
    return std::string();
}

std::string GetXdgBaseFolderNative(const char* pszEnvName, const char* pszHomeRelative)
{
    std::string folder;
    if (const char* env = std::getenv(pszEnvName); env != nullptr && env[0] == '/')
        folder = env;
    else if (const std::string home = GetHomeFolderNative(); !home.empty())
        folder = home + "/" + pszHomeRelative;
    // Stopping at one character keeps the root: "/data//" becomes "/data", but "/" stays.
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

CString GetXdgDataHome()
{
    return FromNative(GetXdgBaseFolderNative("XDG_DATA_HOME", ".local/share"));
}

CString GetUserShellFolder(const char* pszValueName)
{
    if (pszValueName == nullptr)
        return CString();
    if (std::strcmp(pszValueName, "AppData") == 0)
        return GetXdgDataHome();
    QStandardPaths::StandardLocation location;
    if (std::strcmp(pszValueName, "Desktop") == 0)
        location = QStandardPaths::DesktopLocation;
    else if (std::strcmp(pszValueName, "Personal") == 0)
        location = QStandardPaths::DocumentsLocation;
    else
        return CString();
    return FromNative(QStandardPaths::writableLocation(location).toStdString());
}

CString GetExecutablePath()
{
    char buf[PATH_MAX];
    // readlink adds no terminating null, so the returned length bounds the string.
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0)
        return CString();
    return FromNative(std::string(buf, static_cast<size_t>(n)));
}

CString GetLoadedModulePath(const char* pszFileName)
{
    if (pszFileName == nullptr || pszFileName[0] == '\0')
        return CString();
    struct Search
    {
        std::string wanted;
        std::string found;
    } search{Cp932ToUtf8(pszFileName), std::string()};
    // The loader takes a plain function pointer, so the lambda captures nothing and gets its state
    // through data. Returning 1 ends the walk at the first match. Entries without an absolute
    // path, such as the main program's empty name, are passed over.
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) -> int {
            auto* s = static_cast<Search*>(data);
            if (info->dlpi_name == nullptr || info->dlpi_name[0] != '/')
                return 0;
            const char* slash = std::strrchr(info->dlpi_name, '/');
            if (s->wanted != slash + 1)
                return 0;
            s->found = info->dlpi_name;
            return 1;
        },
        &search);
    if (search.found.empty())
        return CString();
    // The loader keeps the path it was given; make it canonical.
    char resolved[PATH_MAX];
    // Fails when, for instance, the library's file was removed after loading; the loader's own
    // path then serves.
    if (realpath(search.found.c_str(), resolved) != nullptr)
        return FromNative(resolved);
    return FromNative(search.found);
}
