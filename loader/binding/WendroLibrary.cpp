/*
 * Binds the loader library at run time: the path is built from the running program's folder, the
 * library opened there, and its exports resolved into typed function pointers. Load ends either
 * with every pointer set or with all of them cleared through Free, so a held handle stands for a
 * complete binding.
 */
#include "loader/binding/WendroLibrary.h"

#include "framework/core/CodePage.h"
#include "framework/os/Library.h"
#include "framework/os/SpecialFolders.h"

namespace
{

template <class Proc> bool Resolve(HMODULE hModule, const char* pszName, Proc& rProc)
{
    rProc = reinterpret_cast<Proc>(GetProcAddress(hModule, pszName));
    return rProc != nullptr;
}

// In the running program's own folder, code-page-932 bytes; empty when the
// program's path cannot be read.
CString LibraryPath()
{
    const CString strProgram = GetExecutablePath();
    const int nSlash = strProgram.ReverseFind('/');
    if (nSlash < 0)
        return CString();
    // The cut keeps the slash: "/opt/app/prog" gives "/opt/app/" and then the library's name.
    return strProgram.Left(nSlash + 1) + kWendroLibraryName;
}

} // namespace

std::string CWendroLibrary::GetLibraryPath()
{
    return Cp932ToUtf8(LibraryPath().Str());
}

bool CWendroLibrary::Load()
{
    if (IsLoaded())
        return true;
    m_hModule = AfxLoadLibrary(LibraryPath());
    if (m_hModule == nullptr)
        return false;
    // The chain stops at the first export that is missing; the pointers set before it are cleared
    // again by Free.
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
    AfxFreeLibrary(m_hModule);
    m_hModule = nullptr;
}
