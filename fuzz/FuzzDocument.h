// What the document fuzz targets do last: store the document they built into
// memory, so that writing back whatever a hostile input left is exercised
// too. A refused store is an answer, not a fault.
#pragma once

#include "document/OlvoDoc.h"
#include "document/ProgramElementServices.h"
#include "framework/core/Archive.h"
#include "framework/core/Exceptions.h"
#include "framework/core/File.h"
#include "framework/core/MessageBoxCore.h"

#include <QApplication>

#include <cstdlib>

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
