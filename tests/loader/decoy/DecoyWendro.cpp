// A stand-in libWendro.so placed where a search by bare name would find it
// (the current directory, LD_LIBRARY_PATH): the loader test checks that the
// program never opens it. It answers every file with the title "decoy".
#include "loader/wendro/WendroApi.h"

#include <cstring>

extern "C"
{
    BOOL GetFileInfo(CArchive*, char* pszTitle, char* pszOwner)
    {
        std::strcpy(pszTitle, "decoy");
        std::strcpy(pszOwner, "decoy");
        return TRUE;
    }
    DorvLoadedFile* LoadFile(CArchive*, DocumentSettings*, CStyleTable*, PageRecord*, const char*)
    {
        return nullptr;
    }
    int LoadObject(DorvLoadedFile*, ObjectData***, void***)
    {
        return 0;
    }
    void FreeFile(DorvLoadedFile*) {}
    int LoadParts(CFile*, ObjectData***, void***)
    {
        return 0;
    }
    void FreeParts(int, ObjectData**, void**) {}
}
