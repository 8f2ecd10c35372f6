// The caller's side of the loader library: binds libWendro.so for one use
// and frees it afterwards. The library is opened only by its absolute path
// in the running program's own folder (the folder of /proc/self/exe), never
// by bare name, so neither the current directory nor a library search path
// can put another file of that name in its place.
#pragma once

#include "loader/wendro/WendroApi.h"

#include <string>

class CWendroLibrary
{
public:
    CWendroLibrary() = default;
    ~CWendroLibrary() { Free(); }
    CWendroLibrary(const CWendroLibrary&) = delete;
    CWendroLibrary& operator=(const CWendroLibrary&) = delete;

    // Opens the library and resolves its six exports; false, with nothing
    // held, when it is missing or lacks one of them.
    bool Load();
    // Unloads it; the resolved functions and every pointer they returned
    // that the library still owns must no longer be used.
    void Free();
    bool IsLoaded() const { return m_hModule != nullptr; }

    // Where the library is looked for: native bytes, empty when the
    // program's own path cannot be read.
    static std::string GetLibraryPath();

    WendroGetFileInfoProc m_pfnGetFileInfo = nullptr;
    WendroLoadFileProc m_pfnLoadFile = nullptr;
    WendroLoadObjectProc m_pfnLoadObject = nullptr;
    WendroFreeFileProc m_pfnFreeFile = nullptr;
    WendroLoadPartsProc m_pfnLoadParts = nullptr;
    WendroFreePartsProc m_pfnFreeParts = nullptr;

private:
    void* m_hModule = nullptr;
};
