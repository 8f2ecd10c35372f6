// The diagram conversions over a document read from bytes: the document's
// own stream is loaded as an open loads it, then every element of its first
// page that a conversion accepts is taken as the source of each conversion
// it allows, and the result is built on a page of its own. A damaged file
// may close its trees, owner chains and sibling chains into loops; the
// conversions must refuse those or end, never recurse without bound.
#include "FuzzDocument.h"
#include "document/OlvoDoc.h"
#include "document/OlvoPage.h"
#include "document/ProgramElementServices.h"
#include "framework/core/Archive.h"
#include "framework/core/Exceptions.h"
#include "framework/core/File.h"
#include "framework/core/MessageBoxCore.h"
#include "model/element/OlvoObject.h"
#include "views/editing/ConversionCommands.h"
#include "views/editing/EditCommand.h"
#include "views/editing/EditContext.h"

#include <QApplication>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace
{

// Sources tried per input, so one input cannot run for long.
constexpr int kMaxSources = 16;

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    StartDocumentFuzzing(argc, argv, true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    std::vector<BYTE> contents(data, data + size);
    COlvoDoc doc;
    CMemFile file(contents.data(), static_cast<UINT>(contents.size()));
    {
        CArchive ar(&file, CArchive::load);
        try
        {
            doc.Serialize(ar);
        }
        catch (CException* e)
        {
            e->Delete();
            return 0;
        }
    }
    if (doc.GetPageCount() == 0)
        return 0;
    doc.SelectPage(0);
    std::vector<COlvoObject*> elements;
    ForEachPageElement(doc.GetPage(0), [&](COlvoObject* p) { elements.push_back(p); });
    const DiagramConversion all[] = {
        DiagramConversion::IslandToTree,         DiagramConversion::IslandToCauseEffect,
        DiagramConversion::TreeToIslands,        DiagramConversion::TreeToCauseEffect,
        DiagramConversion::CauseEffectToIslands, DiagramConversion::CauseEffectToTree,
    };
    int nSources = 0;
    for (COlvoObject* pSource : elements)
    {
        if (nSources >= kMaxSources)
            break;
        doc.SelectPage(0);
        doc.DeselectAll();
        pSource->SetSelect(true);
        const CEditContext c = CEditContext::ForPage(&doc);
        bool bTried = false;
        for (DiagramConversion conv : all)
        {
            doc.SelectPage(0);
            if (!CanConvertDiagram(c, conv) || !IsConvertibleSource(*doc.GetPage(0), *pSource, conv))
                continue;
            bTried = true;
            const int nPage = doc.GetPageCount();
            doc.InsertPage(nPage, "result");
            doc.SelectPage(nPage);
            CConversionTarget target(doc);
            BuildConversion(doc, *doc.GetPage(0), *pSource, conv, {}, target);
        }
        pSource->SetSelect(false);
        nSources += bTried ? 1 : 0;
    }
    StoreDocumentInMemory(doc);
    return 0;
}
