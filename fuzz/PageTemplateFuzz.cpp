// The page template files from bytes: the same bytes as "PageTemplate.dat",
// "HeaderFooterTemplate.dat" and "BackgroundTemplate.dat", applied as the
// page setup sheet applies them (paper and partitions, header and footer,
// background with its sample drawn), stored into the pages by OK, and the
// pages then drawn as the export draws them. The partitions stay within
// what the sheet offers, and whatever a template holds must draw in bounded
// time and memory.
#include "document/OlvoDoc.h"
#include "document/OlvoPage.h"
#include "document/PageTemplates.h"
#include "document/UndoStore.h"
#include "foundation/image/BitmapDC.h"
#include "framework/core/MessageBoxCore.h"
#include "framework/win/PropertyPage.h"
#include "ui/pages/Background.h"
#include "ui/pages/DivideLine.h"
#include "ui/pages/HeaderFooter.h"
#include "ui/pages/PageProperty.h"
#include "ui/pages/PageSetup.h"

#include "FuzzFiles.h"
#include "FuzzPageDrawing.h"
#include "FuzzProgram.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace
{

constexpr int kSide = 160;
// The template menus list every name; a few of each are enough here.
constexpr UINT kMaxApplied = 6;

void ApplyTemplates(CPageProperty& sheet)
{
    const std::vector<CString> paper = ListPaperTemplates();
    for (UINT n = 1; n <= std::min<size_t>(paper.size(), kMaxApplied); ++n)
    {
        sheet.GetPaperPage()->SelectTemplate(n);
        if (CDivideLinePage* pPartitions = sheet.GetPartitionPage())
        {
            pPartitions->SetFromText(paper[n - 1]);
            const DivideLineValues& v = pPartitions->GetValues();
            if (v.nHorz < kMinSections || v.nHorz > kMaxSections || v.nVert < kMinSections || v.nVert > kMaxSections ||
                v.nHorzWidth < 0 || v.nVertWidth < 0)
                std::abort();
        }
    }
    const size_t nHeaders = ListHeaderFooterTemplates().size();
    for (UINT n = 1; n <= std::min<size_t>(nHeaders, kMaxApplied); ++n)
        sheet.GetHeaderFooterPage()->ApplyTemplate(n);
    if (CBackground* pBackground = sheet.GetBackgroundPage())
    {
        const size_t nBackgrounds = ListBackgroundTemplates().size();
        CBitmapDC dc;
        if (!dc.CreateFilled(nullptr, kSide, kSide, RGB(255, 255, 255)))
            std::abort();
        for (UINT n = 1; n <= std::min<size_t>(nBackgrounds, kMaxApplied); ++n)
        {
            pBackground->ApplyTemplate(n);
            pBackground->DrawSample(&dc, CRect(0, 0, kSide, kSide));
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    StartProgramFuzzing(argc, argv); // the sheet's widgets need the toolkit
    InitPageTemplatePaths(FuzzFolder().c_str());
    // A background picture a template names and the page cannot read is
    // told in a box.
    SetMessageBoxHook([](const CString&, const CString&, UINT) { return IDOK; });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    if (size > (1u << 16))
        return 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    for (PageTemplateFile file :
         {PageTemplateFile::Paper, PageTemplateFile::HeaderFooter, PageTemplateFile::Background})
        WriteFuzzFile(GetPageTemplatePath(file).GetString(), bytes);

    COlvoDoc doc;
    doc.m_bAutoDelete = FALSE;
    if (!doc.OnNewDocument())
        std::abort();
    while (doc.GetPageCount() < 2)
        doc.InsertPage(doc.GetPageCount(), "page");
    for (int i = 0; i < doc.GetPageCount(); ++i)
        doc.GetPage(i)->SetViewMode(0);
    {
        CPageProperty sheet(&doc);
        if (!sheet.Create())
            std::abort();
        for (int i = 0; i < sheet.GetPageCount(); ++i)
            sheet.SetActivePage(i);
        ApplyTemplates(sheet);
        sheet.PressButton(PSBTN_OK);
        sheet.DestroyWindow();
    }
    for (int i = 0; i < doc.GetPageCount(); ++i)
        DrawFittedPage(doc, i, kSide);
    CUndoStore::WaitForWriters();
    return 0;
}
