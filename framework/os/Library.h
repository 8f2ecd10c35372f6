// Loading a shared library at the moment of use. Only an absolute path is
// opened, so neither the current folder nor a library search path can put
// another file of that name in its place.
#pragma once

#include "framework/core/Types.h"

using HMODULE = void*;

// The library at the absolute path (code-page-932 bytes), or null when the
// path is not absolute or the library cannot be loaded.
HMODULE AfxLoadLibrary(const char* lpszAbsolutePath);
// The exported symbol of that name, or null.
void* GetProcAddress(HMODULE hModule, const char* lpszProcName);
void AfxFreeLibrary(HMODULE hModule);

// Sets pfn to the library's function of that name; false when it has none.
template <class F> bool BindFunction(HMODULE hModule, const char* lpszProcName, F*& pfn)
{
    pfn = reinterpret_cast<F*>(GetProcAddress(hModule, lpszProcName));
    return pfn != nullptr;
}
