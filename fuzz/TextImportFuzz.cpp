// Text files imported into a diagram: any bytes as a file the import reads,
// then its lines as cards, as one table and as an outline into a page's
// nine-cell frame, each into a document whose page already holds elements.
// The document is written afterwards, so an import that left it
// inconsistent shows up as well.
#include "FuzzDocument.h"
#include "FuzzFiles.h"
#include "document/OlvoDoc.h"
#include "document/OlvoPage.h"
#include "document/ProgramElementServices.h"
#include "framework/core/MessageBoxCore.h"
#include "model/element/OlvoObject.h"
#include "views/FrameOutline.h"
#include "views/editing/EditContext.h"
#include "views/editing/EditFeedback.h"
#include "views/editing/FileImportCommands.h"

#include <QApplication>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace
{

ImportElementMaker Maker(COlvoDoc& doc)
{
    return [&doc](int nKind, int nColumns, int nRows) {
        auto* p = new COlvoObject(nKind, &doc.GetStyleTable());
        if (nKind == ElementKind::Table)
            p->SetTableSize(nColumns, nRows, true);
        return p;
    };
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    StartDocumentFuzzing(argc, argv, true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    const std::string path = FuzzFolder() + "/import.txt";
    WriteFuzzFile(path, std::string_view(reinterpret_cast<const char*>(data), size));
    std::vector<CString> lines;
    UINT nMessage = 0;
    if (!ReadImportFile(path.c_str(), lines, nMessage))
    {
        if (nMessage == 0 || !lines.empty())
            std::abort();
        return 0;
    }
    if (lines.size() > kMaxImportLines)
        std::abort();

    COlvoDoc doc;
    auto* pKept = new COlvoObject(ElementKind::Card, &doc.GetStyleTable());
    pKept->SetText("kept");
    doc.GetCurrentPage()->AppendObject(pKept);
    // Every line a card, then the lines as a table of the first byte's
    // column count.
    for (int nKind : {int(ElementKind::Card), int(ElementKind::Table)})
    {
        TextImportRequest request;
        request.nKind = nKind;
        request.nColumns = size > 0 ? data[0] % 16 + 1 : 1;
        request.bSkipBlank = size > 1 && (data[1] & 1) != 0;
        CEditContext c = CEditContext::ForPage(&doc);
        CEditFeedback f;
        ImportTextLines(c, f, lines, request, Maker(doc));
    }

    // The outline into a frame, as deep as the import allows.
    if (DeepestIndent(lines) < MaxFrameOutlineDepth)
    {
        auto* pFrame = new COlvoObject(ElementKind::Grid, &doc.GetStyleTable());
        doc.GetCurrentPage()->AppendObject(pFrame);
        FrameOutlineServices services;
        services.label = [](COlvoObject* pHeld) { return CString(pHeld->GetText()); };
        services.usePage = [&doc](const CString& strName) {
            if (doc.GetPageCount() >= 64)
                return -1;
            doc.InsertPage(doc.GetPageCount(), strName);
            doc.SelectPage(doc.GetPageCount() - 1);
            return doc.GetPageCount() - 1;
        };
        services.renamePage = [&doc](int nPage, const CString& strName) { doc.SetPageName(nPage, strName); };
        services.make = Maker(doc);
        size_t nNext = 0;
        OutlineIntoFrames(lines, nNext, doc, *pFrame, 1, services);
        if (nNext > lines.size())
            std::abort();
    }
    StoreDocumentInMemory(doc);
    return 0;
}
