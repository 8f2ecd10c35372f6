// The own element form of the clipboard pasted from any bytes, as any
// program may put them: the block is read, checked, added to a page that
// already holds an island, a line and a factor line, linked and placed. The
// pasted selection is then copied again (block and text form) and the
// document written, so a paste that left the page inconsistent shows up too.
#include "FuzzDocument.h"
#include "document/OlvoDoc.h"
#include "document/OlvoPage.h"
#include "document/ProgramElementServices.h"
#include "framework/core/MessageBoxCore.h"
#include "model/element/ObjectData.h"
#include "model/element/OlvoObject.h"
#include "views/editing/ClipboardCommands.h"
#include "views/editing/ClipboardFormat.h"

#include <QApplication>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    StartDocumentFuzzing(argc, argv, true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    COlvoDoc doc;
    COlvoPage& page = *doc.GetPage(0);
    auto* pHead = new COlvoObject(ElementKind::Card, &doc.GetStyleTable());
    pHead->SetText("head");
    page.AppendObject(pHead);
    COlvoObject* pCard = page.AddChildCard(pHead);
    auto* pLine = new COlvoObject(ElementKind::ConnectLine, &doc.GetStyleTable());
    page.AppendObject(pLine);
    pLine->SetLinkFrom(pCard, 15);
    auto* pFactor = new COlvoObject(ElementKind::FactorLine, &doc.GetStyleTable());
    page.AppendObject(pFactor);

    ElementBlockSettings settings;
    settings.pStyleTable = &doc.GetStyleTable();
    const PastePlacement place{CRect(0, 0, 800, 600), false, CPoint()};
    std::vector<COlvoObject*> selected;
    const PasteResult result = PasteElementBlock(doc, 0, data, size, settings, place, 100, &selected, nullptr);
    if (result != PasteResult::Pasted)
    {
        // Nothing of a refused block reaches the page.
        if (page.GetObjectCount() != 4 || !selected.empty())
            std::abort();
        return 0;
    }
    const std::vector<BYTE> copy = WriteElementBlock(page, GetCopiedElements(page));
    (void)MakeSelectionText(page);
    (void)GetCopiedBounds(GetCopiedElements(page));
    if (!copy.empty())
    {
        // What was copied from a pasted page pastes again (or is refused
        // whole: layout may carry a hostile element past the page).
        COlvoDoc again;
        const PasteResult second =
            PasteElementBlock(again, 0, copy.data(), copy.size(), settings, place, 100, nullptr, nullptr);
        if (second != PasteResult::Pasted && again.GetPage(0)->GetObjectCount() != 0)
            std::abort();
    }

    StoreDocumentInMemory(doc);
    return 0;
}
