// The six operations libWendro.so exports by plain name with C linkage, as
// the callers resolve them, and the names under which they are found.
// Ownership: the handle, both arrays and every record and data block they
// hold belong to the library; the caller reads and copies them and hands
// them back through FreeFile or FreeParts. Failure is told only by the
// return values (FALSE, null, a count of 0), except that a file ending inside
// a block's encoded bytes throws CArchiveException out of GetFileInfo and
// LoadFile.
#pragma once

#include "framework/core/Types.h"

class CArchive;
class CFile;
class CStyleTable;
struct DocumentSettings;
struct DorvLoadedFile;
struct ObjectData;
struct PageRecord;

extern "C"
{
    // Title and owner (each into 256 bytes) of the ".dvp" file at the archive.
    using WendroGetFileInfoProc = BOOL (*)(CArchive* pArchive, char* pszTitle, char* pszOwner);
    // Reads a ".dvp" document into the settings, the page record (at the start of
    // the page) and optionally the style table; extracts its embedded file to
    // pszTempPath when one is given. Null when the file is refused or damaged.
    using WendroLoadFileProc = DorvLoadedFile* (*)(CArchive* pArchive, DocumentSettings* pSettings,
                                                   CStyleTable* pStyles, PageRecord* pPage, const char* pszTempPath);
    // Builds the element records once per handle; entries 0..count-1 are valid.
    using WendroLoadObjectProc = int (*)(DorvLoadedFile* pFile, ObjectData*** pppObjects, void*** pppBlocks);
    using WendroFreeFileProc = void (*)(DorvLoadedFile* pFile);
    // Reads an old-version parts file; 0 (and null arrays) when it is damaged.
    using WendroLoadPartsProc = int (*)(CFile* pFile, ObjectData*** pppObjects, void*** pppBlocks);
    using WendroFreePartsProc = void (*)(int nCount, ObjectData** ppObjects, void** ppBlocks);
}

inline constexpr const char kWendroLibraryName[] = "libWendro.so";
inline constexpr const char kWendroGetFileInfo[] = "GetFileInfo";
inline constexpr const char kWendroLoadFile[] = "LoadFile";
inline constexpr const char kWendroLoadObject[] = "LoadObject";
inline constexpr const char kWendroFreeFile[] = "FreeFile";
inline constexpr const char kWendroLoadParts[] = "LoadParts";
inline constexpr const char kWendroFreeParts[] = "FreeParts";
