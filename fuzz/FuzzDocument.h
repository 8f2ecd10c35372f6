// What the document fuzz targets do last: store the document they built into
// memory, so that writing back whatever a hostile input left is exercised
// too. A refused store is an answer, not a fault.
#pragma once

#include "document/OlvoDoc.h"
#include "framework/core/Archive.h"
#include "framework/core/Exceptions.h"
#include "framework/core/File.h"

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
}
