// Imports into a page from bytes: every input goes through the three
// readers, as a template page (".dvm", with or without its header) into page
// 0, as a text tree (".dvt") into page 1 and as a document of the older
// products (".dvp", through the loader library: elements built, fitted to
// their content and linked) into page 2 of a document whose pages already
// hold elements. The document is written afterwards, so an import that left
// it inconsistent shows up as well.
#include "FuzzDocument.h"
#include "document/OlvoDoc.h"
#include "document/ProgramElementServices.h"
#include "framework/core/Archive.h"
#include "framework/core/Exceptions.h"
#include "framework/core/File.h"
#include "framework/core/MessageBoxCore.h"
#include "loader/binding/WendroLibrary.h"
#include "model/element/OlvoObject.h"

#include <QApplication>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <vector>

namespace
{

void Import(std::vector<BYTE>& bytes, const std::function<void(CArchive&)>& import)
{
    BYTE none = 0;
    CMemFile file(bytes.empty() ? &none : bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load);
    try
    {
        import(ar);
    }
    catch (CException* e)
    {
        e->Delete();
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    StartDocumentFuzzing(argc, argv, false);
    // Each import binds and frees the loader library; one binding held for
    // the whole run keeps its coverage counters mapped between inputs.
    static CWendroLibrary s_pinned;
    if (!s_pinned.Load())
        std::abort();
    // A sibling cycle in a template is mended with a message; a ".dvp" the
    // loader refuses is told with one.
    SetMessageBoxHook([](const CString&, const CString&, UINT) { return IDOK; });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    COlvoDoc doc;
    for (int nPage : {0, 1, 2})
    {
        auto* p = new COlvoObject(ElementKind::Card, &doc.GetStyleTable());
        p->SetText("kept");
        doc.GetPage(nPage)->AppendObject(p);
    }

    std::vector<BYTE> bytes(data, data + size);
    Import(bytes, [&](CArchive& ar) { doc.ImportTemplatePage(0, ar); });
    Import(bytes, [&](CArchive& ar) { doc.ImportTextPage(1, ar); });
    Import(bytes, [&](CArchive& ar) { doc.ImportDorvPage(2, ar); });

    StoreDocumentInMemory(doc);
    return 0;
}
