// What the document fuzz targets do last: store the document they built into
// memory, so that writing back whatever a hostile input left is exercised
// too. A refused store is an answer, not a fault. Then the undo steps the
// input recorded are let finish: their writers' jobs hold a copy of the
// document each and are freed by the program's idle handler, which a fuzz
// run lacks, so without this every input's copies stayed to the end.
#pragma once

#include "document/OlvoDoc.h"
#include "document/ProgramElementServices.h"
#include "document/UndoStore.h"
#include "framework/core/Archive.h"
#include "framework/core/Exceptions.h"
#include "framework/core/File.h"
#include "framework/core/MessageBoxCore.h"
#include "framework/storage/Storage.h"

#include <QApplication>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

// What the document targets set up once for the whole run: the toolkit
// (texts are measured with its fonts; it lives as long as the run), the
// program's element services and, when asked, message boxes answered at
// once.
inline void StartDocumentFuzzing(int* argc, char*** argv, bool bAnswerMessages)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    new QApplication(*argc, *argv);
    static CProgramElementServices s_services;
    SetElementServices(&s_services);
    if (bAnswerMessages)
        SetMessageBoxHook([](const CString&, const CString&, UINT) { return IDOK; });
}

// The "Contents" stream of a ".tvx" document from bytes: the compound file
// opened from memory, or the bytes themselves when they start with the
// stream's magic, so that mutations reach the document's own reader without
// first breaking the container.
inline bool ReadTvxContents(const std::uint8_t* data, size_t size, std::vector<BYTE>& contents)
{
    if (size >= 4 && std::memcmp(data, "Olvo", 4) == 0)
    {
        contents.assign(data, data + size);
        return true;
    }
    CRootStorage root;
    return root.OpenMemory(data, size) && root.ReadStream("Contents", contents);
}

inline void StoreDocumentInMemory(COlvoDoc& doc)
{
    CMemFile out;
    CArchive store(&out, CArchive::store);
    try
    {
        doc.Serialize(store);
        store.Close();
    }
    catch (CException* e)
    {
        e->Delete();
        store.Abort();
    }
    CUndoStore::WaitForWriters();
}
