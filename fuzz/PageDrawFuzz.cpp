// Loaded documents drawn: the first byte picks the reader of the rest, a
// ".tvx" document (its compound file, or its "Contents" stream when the
// bytes start with the stream's magic), a ".dvp" document of the older
// products (through the loader library into page 0, as an open does) or a
// parts file (its elements put on page 0 and dropped as the palette drops
// them).
// Then every page is drawn as the export draws it, into a bitmap of at most
// 160 pixels a side: whatever a reader accepts must draw in bounded time
// and memory.
#include "FuzzDocument.h"
#include "FuzzPageDrawing.h"
#include "document/OlvoDoc.h"
#include "document/OlvoPage.h"
#include "document/PartsFile.h"
#include "framework/core/Archive.h"
#include "framework/core/Exceptions.h"
#include "framework/core/File.h"
#include "loader/binding/WendroLibrary.h"
#include "model/element/OlvoObject.h"
#include "model/style/StyleTable.h"

#include <glib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace
{

constexpr int kSide = 160;
constexpr int kMaxPages = 8;
constexpr int kDropX = 1000;
constexpr int kDropY = 1400;

bool LoadTvx(COlvoDoc& doc, const std::uint8_t* data, size_t size)
{
    std::vector<BYTE> contents;
    if (!ReadTvxContents(data, size, contents))
        return false;
    CMemFile file(contents.data(), static_cast<UINT>(contents.size()));
    CArchive ar(&file, CArchive::load);
    doc.Serialize(ar);
    return true;
}

bool LoadDorv(COlvoDoc& doc, std::vector<BYTE>& bytes)
{
    BYTE none = 0;
    CMemFile file(bytes.empty() ? &none : bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load);
    return doc.ImportDorvPage(0, ar) != FALSE;
}

bool LoadParts(COlvoDoc& doc, std::vector<BYTE>& bytes)
{
    static CPartsReader s_reader;
    BYTE none = 0;
    CMemFile file(bytes.empty() ? &none : bytes.data(), static_cast<UINT>(bytes.size()));
    CPartsChain chain;
    PartsFileHeader header{};
    if (s_reader.Read(file, chain, &header, nullptr, &doc.GetStyleTable()) != PartsReadResult::Read)
        return false;
    std::vector<COlvoObject*> elements = chain.Release();
    if (elements.empty())
        return false;
    for (COlvoObject* p : elements)
    {
        p->SetNext(nullptr);
        p->SetLinkFromObject(nullptr);
        p->SetLinkToObject(nullptr);
        doc.GetPage(0)->AppendObject(p);
    }
    for (size_t i = 1; i < elements.size(); ++i)
        elements[i - 1]->SetCombineNext(elements[i]);
    elements.back()->SetCombineNext(nullptr);
    // Dropped with its centre at a point of the page, as the palette drops it.
    elements.front()->MoveTo(kDropX - header.Width / 2, kDropY - header.Height / 2);
    return true;
}

} // namespace

extern "C" const char* __asan_default_options()
{
    return "fast_unwind_on_malloc=0";
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // Repairs after a load and a refused older document answer in a box.
    StartDocumentFuzzing(argc, argv, true);
    g_log_set_default_handler([](const gchar*, GLogLevelFlags, const gchar*, gpointer) {}, nullptr);
    // One binding of the loader library for the run keeps its coverage
    // counters mapped between inputs.
    static CWendroLibrary s_pinned;
    if (!s_pinned.Load())
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    if (size < 1 || size > (1u << 20))
        return 0;
    const int nKind = data[0] % 3;
    std::vector<BYTE> bytes(data + 1, data + size);
    COlvoDoc doc;
    try
    {
        bool bLoaded = false;
        if (nKind == 0)
            bLoaded = LoadTvx(doc, bytes.data(), bytes.size());
        else if (nKind == 1)
            bLoaded = LoadDorv(doc, bytes);
        else
            bLoaded = LoadParts(doc, bytes);
        if (!bLoaded)
            return 0;
        const int nPages = std::min(doc.GetPageCount(), kMaxPages);
        for (int nPage = 0; nPage < nPages; ++nPage)
            DrawFittedPage(doc, nPage, kSide);
    }
    catch (CException* e)
    {
        e->Delete();
    }
    CUndoStore::WaitForWriters();
    return 0;
}
