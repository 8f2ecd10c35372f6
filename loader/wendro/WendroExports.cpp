// The library's exports: the six operations by their plain names with C
// linkage. Everything else in the module is hidden.
#include "loader/wendro/WendroLoader.h"

#include <type_traits>

// C linkage keeps each symbol unmangled, so a lookup by plain name finds it. Default visibility
// keeps it in the dynamic symbol table even when the rest of the module is built hidden.
#define WENDRO_EXPORT extern "C" __attribute__((visibility("default")))

WENDRO_EXPORT BOOL GetFileInfo(CArchive* pArchive, char* pszTitle, char* pszOwner)
{
    // The namespace qualifier is needed: an unqualified call would find this exported function
    // itself and recurse. The same holds for the five wrappers below.
    return Wendro::GetFileInfo(pArchive, pszTitle, pszOwner);
}

WENDRO_EXPORT DorvLoadedFile* LoadFile(CArchive* pArchive, DocumentSettings* pSettings, CStyleTable* pStyles,
                                       PageRecord* pPage, const char* pszTempPath)
{
    return Wendro::LoadFile(pArchive, pSettings, pStyles, pPage, pszTempPath);
}

WENDRO_EXPORT int LoadObject(DorvLoadedFile* pFile, ObjectData*** pppObjects, void*** pppBlocks)
{
    return Wendro::LoadObject(pFile, pppObjects, pppBlocks);
}

WENDRO_EXPORT void FreeFile(DorvLoadedFile* pFile)
{
    Wendro::FreeFile(pFile);
}

WENDRO_EXPORT int LoadParts(CFile* pFile, ObjectData*** pppObjects, void*** pppBlocks)
{
    return Wendro::LoadParts(pFile, pppObjects, pppBlocks);
}

WENDRO_EXPORT void FreeParts(int nCount, ObjectData** ppObjects, void** ppBlocks)
{
    Wendro::FreeParts(nCount, ppObjects, ppBlocks);
}

// The exports keep the types the callers resolve them as.
static_assert(std::is_same_v<decltype(&GetFileInfo), WendroGetFileInfoProc>);
// A changed parameter or return type stops the build here. A caller that casts a looked-up symbol
// to the old alias would still compile and would then pass mismatched arguments.
static_assert(std::is_same_v<decltype(&LoadFile), WendroLoadFileProc>);
static_assert(std::is_same_v<decltype(&LoadObject), WendroLoadObjectProc>);
static_assert(std::is_same_v<decltype(&FreeFile), WendroFreeFileProc>);
static_assert(std::is_same_v<decltype(&LoadParts), WendroLoadPartsProc>);
static_assert(std::is_same_v<decltype(&FreeParts), WendroFreePartsProc>);
