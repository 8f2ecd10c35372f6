// The handle of one loaded ".dvp" document, opaque to the caller: what the
// reader kept for LoadObject, and the arrays it returns. Everything it points
// to is on the shared heap (DorvHeap.h) and is released by FreeDorvLoadedFile.
#pragma once

#include "loader/wendro/DorvRecords.h"

struct ObjectData;

struct DorvLoadedFile
{
    // The document's format version (0 without a document block).
    LONG Version;
    // The decoded document block, zero without one.
    DorvDocumentBlock Document;
    DorvCardRecord* CardRecords;
    LONG CardCount;
    DorvObjectRecord* ObjectRecords;
    LONG ObjectCount;
    // CardCount + ObjectCount: the length of the two arrays below.
    LONG Capacity;
    ObjectData** Elements;
    void** ExtraBlocks; // text, picture bytes, point lists, note items
    // The four item labels of the document-information note, or null.
    char* LabelBlock;
};

// Zero-filled.
DorvLoadedFile* NewDorvLoadedFile();
// Releases every element record and extra block of the arrays (null entries
// skipped), the arrays, the record arrays not yet consumed and the handle.
void FreeDorvLoadedFile(DorvLoadedFile* pFile);
