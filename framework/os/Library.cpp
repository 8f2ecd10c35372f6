#include "framework/os/Library.h"

#include "framework/core/CodePage.h"

#include <dlfcn.h>

HMODULE AfxLoadLibrary(const char* lpszAbsolutePath)
{
    // A path with a slash is opened as it is, with no search.
    if (lpszAbsolutePath == nullptr || lpszAbsolutePath[0] != '/')
        return nullptr;
    return dlopen(Cp932ToUtf8(lpszAbsolutePath).c_str(), RTLD_NOW | RTLD_LOCAL);
}

void* GetProcAddress(HMODULE hModule, const char* lpszProcName)
{
    return hModule != nullptr && lpszProcName != nullptr ? dlsym(hModule, lpszProcName) : nullptr;
}

void AfxFreeLibrary(HMODULE hModule)
{
    if (hModule != nullptr)
        dlclose(hModule);
}
