#include "loader/binding/WendroLibrary.h"

#include <climits>
#include <dlfcn.h>
#include <unistd.h>

namespace
{

template <class Proc> bool Resolve(void* hModule, const char* pszName, Proc& rProc)
{
    rProc = reinterpret_cast<Proc>(dlsym(hModule, pszName));
    return rProc != nullptr;
}

} // namespace

std::string CWendroLibrary::GetLibraryPath()
{
    char buf[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0 || buf[0] != '/')
        return std::string();
    std::string path(buf, static_cast<size_t>(n));
    path.resize(path.rfind('/') + 1);
    return path + kWendroLibraryName;
}

bool CWendroLibrary::Load()
{
    if (IsLoaded())
        return true;
    const std::string path = GetLibraryPath();
    if (path.empty())
        return false;
    // A path with a slash is opened as it is, with no search.
    m_hModule = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (m_hModule == nullptr)
        return false;
    if (Resolve(m_hModule, kWendroGetFileInfo, m_pfnGetFileInfo) &&
        Resolve(m_hModule, kWendroLoadFile, m_pfnLoadFile) && Resolve(m_hModule, kWendroLoadObject, m_pfnLoadObject) &&
        Resolve(m_hModule, kWendroFreeFile, m_pfnFreeFile) && Resolve(m_hModule, kWendroLoadParts, m_pfnLoadParts) &&
        Resolve(m_hModule, kWendroFreeParts, m_pfnFreeParts))
        return true;
    Free();
    return false;
}

void CWendroLibrary::Free()
{
    m_pfnGetFileInfo = nullptr;
    m_pfnLoadFile = nullptr;
    m_pfnLoadObject = nullptr;
    m_pfnFreeFile = nullptr;
    m_pfnLoadParts = nullptr;
    m_pfnFreeParts = nullptr;
    if (m_hModule != nullptr)
        dlclose(m_hModule);
    m_hModule = nullptr;
}
