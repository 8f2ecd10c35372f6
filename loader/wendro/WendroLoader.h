// The six operations of the library as C++ functions; WendroExports.cpp
// exports them under their plain names (WendroApi.h says what each does).
#pragma once

#include "loader/wendro/WendroApi.h"
#include "model/element/OlvoObject.h"

namespace Wendro
{

using ::kMaxEmbeddedFileSize;

BOOL GetFileInfo(CArchive* pArchive, char* pszTitle, char* pszOwner);
DorvLoadedFile* LoadFile(CArchive* pArchive, DocumentSettings* pSettings, CStyleTable* pStyles, PageRecord* pPage,
                         const char* pszTempPath);
int LoadObject(DorvLoadedFile* pFile, ObjectData*** pppObjects, void*** pppBlocks);
void FreeFile(DorvLoadedFile* pFile);
int LoadParts(CFile* pFile, ObjectData*** pppObjects, void*** pppBlocks);
void FreeParts(int nCount, ObjectData** ppObjects, void** ppBlocks);

} // namespace Wendro
