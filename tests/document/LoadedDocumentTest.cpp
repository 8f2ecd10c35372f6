// What an open leaves in memory stays what earlier builds left: every
// element's record, owned blocks, links, cells and kept state, the page
// records and the style table, for the sample documents, random documents
// (with islands nested deeper than the numbered styles reach) and the
// benchmarks' large document. tests/fixtures/document/loaded-digests.txt
// holds the digests a build before the open was reworked for speed gave
// (TIVANE_UPDATE_GOLDEN=1 writes them again); a mismatch names the page.
#include "bench/LargeDocument.h"
#include "document/OlvoDoc.h"
#include "document/OlvoPage.h"
#include "model/element/OlvoObject.h"
#include "model/style/StyleTable.h"
#include "tests/support/ProgramDocumentTest.h"
#include "tests/support/RandomDocument.h"

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace loaded_document_test
{

namespace fs = std::filesystem;

namespace
{

// 64-bit FNV-1a over the bytes fed in. The result depends on the order of the calls and on the
// width of each value, so moving, adding or retyping one call changes the digests, and the fixture
// then no longer matches.
class CDigest
{
public:
    // An empty run leaves the hash as it was and does not read p, which may then be null.
    void Bytes(const void* p, size_t n)
    {
        const auto* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i)
            m_h = (m_h ^ b[i]) * 0x100000001B3ULL;
    }
    // Takes the object's bytes as they lie in memory, padding included. A pointer passed here
    // would put an address into the digest, which can differ from run to run; callers pass an ID
    // or a null test instead.
    template <class T> void Value(const T& v) { Bytes(&v, sizeof v); }
    std::uint64_t Get() const { return m_h; }

private:
    std::uint64_t m_h = 0xCBF29CE484222325ULL;
};

// One is added so that null, which gives 0, stays apart from an element whose ID is 0, which gives
// 1.
DWORD IdOf(const COlvoObject* p)
{
    return p != nullptr ? const_cast<COlvoObject*>(p)->GetID() + 1 : 0;
}

// Feeds one element's own fields, then its table and grid cells by recursion. Pages start it at
// depth 0.
void DigestElement(CDigest& d, const COlvoObject& e, int nDepth)
{
    // The record goes in whole, so the block sizes read from it below are part of the digest even
    // when the block itself is null.
    d.Value(e.m_ObjectData);
    for (const COlvoObject* p :
         {e.m_pPrev, e.m_pNext, e.m_pParent, e.m_pChild, e.m_pElder, e.m_pYounger, e.m_pCombineHead, e.m_pCombineNext,
          e.m_pCombinePrev, e.m_pLinkFrom, e.m_pLinkTo, e.m_pOwner, e.m_pBorrowed, e.m_pAttachedGrid})
        d.Value(IdOf(p));
    d.Value(e.m_pStyleTable != nullptr);
    d.Value(e.m_bMarked);
    d.Value(e.m_rcDisplayPosition);
    if (e.m_pInherentData != nullptr)
        d.Bytes(e.m_pInherentData, e.m_ObjectData.InherentDataSize);
    if (e.m_hMemo != nullptr)
        d.Bytes(e.m_hMemo, e.m_ObjectData.MemoBuffSize);
    // Kind data counts by its size and presence, not by its contents.
    d.Value(e.m_nKindDataSize);
    d.Value(e.m_pKindData != nullptr);
    if (e.m_pFileIconPicture)
        d.Bytes(e.m_pFileIconPicture->bits.data(), e.m_pFileIconPicture->bits.size());
    d.Value(e.m_ptDrawOrigin);
    d.Value(e.m_nHandleSize);
    d.Value(e.m_nCardChars);
    d.Value(e.m_nCardLines);
    d.Value(e.m_bSingleSelect);
    // The date box's default is the time of the open, checked apart.
    d.Value(e.m_dtValue.GetStatus());
    d.Value(e.m_nBackupDepth);
    d.Value(e.m_pBackup != nullptr);
    d.Bytes(e.m_strText.GetString(), static_cast<size_t>(e.m_strText.GetLength()));
    d.Value(e.m_nAnimStep);
    d.Value(e.m_nThicknessCount);
    d.Bytes(e.m_arrLineBreaks.data(), e.m_arrLineBreaks.size() * sizeof(DWORD));
    d.Value(e.m_pDrawCache != nullptr);
    d.Value(e.m_nDrawCacheZoom);
    d.Value(e.m_nFocusCol);
    d.Value(e.m_nFocusRow);
    d.Value(e.m_bDisposeCache);
    // The check comes after the element's own fields: an element at depth 5 is still hashed, but
    // its cells are not entered. This also bounds the recursion.
    if (nDepth > 4)
        return;
    for (const COlvoObject* pCell : e.m_tableCells)
        if (pCell != nullptr)
            DigestElement(d, *pCell, nDepth + 1);
    if (e.IsGrid(true))
        for (int i = 0; i < COlvoObject::GridCellCount; ++i)
            if (const COlvoObject* pCell = e.GetGridCell(i))
                DigestElement(d, *pCell, nDepth + 1);
}

// One line per page and one for the document's own state.
std::vector<std::string> DigestDocument(COlvoDoc& doc)
{
    std::vector<std::string> lines;
    // Sixteen hex digits with leading zeros, so the lines compare as plain text.
    auto line = [&](const std::string& what, const CDigest& d) {
        char hex[32];
        std::snprintf(hex, sizeof hex, "%016" PRIx64, d.Get());
        lines.push_back(what + " " + hex);
    };
    CDigest styles;
    const CStyleTable& table = doc.GetStyleTable();
    for (int i = 0; i < table.GetCount(); ++i)
    {
        const StyleEntry& s = *table.GetAt(i);
        // Only the StyleData part is taken as raw bytes; the fields listed below it are fed one by
        // one, so nothing else a StyleEntry holds reaches the digest.
        styles.Bytes(static_cast<const StyleData*>(&s), sizeof(StyleData));
        for (LONG v : {s.ReservedLock, s.LockShape, s.LockLineStyle, s.LockFill, s.FillRequired, s.LockShadow,
                       s.NoSpecialEffects})
            styles.Value(v);
    }
    styles.Bytes(table.GetDefaultName().GetString(), static_cast<size_t>(table.GetDefaultName().GetLength()));
    line("styles", styles);
    for (int p = 0; p < doc.GetPageCount(); ++p)
    {
        COlvoPage* pPage = doc.GetPage(p);
        CDigest d;
        d.Value(pPage->GetRecord());
        int n = 0;
        // Follows the page's own list, so a changed order of elements changes the digest as well
        // as a changed element.
        for (const COlvoObject* e = pPage->GetFirstObject(); e != nullptr; e = e->GetNext(), ++n)
            DigestElement(d, *e, 0);
        d.Value(n);
        line("page" + std::to_string(p), d);
    }
    return lines;
}

// Islands nested below the cards FillRandomPage made, deeper than the
// numbered level styles go, so levels are extrapolated too.
void NestRandomly(COlvoDoc& doc, int nPage, std::mt19937& rng)
{
    // The cards are collected before any child is added, so the choice of a parent does not depend
    // on the new ones. A page without cards returns before drawing from rng.
    COlvoPage* pPage = doc.GetPage(nPage);
    std::vector<COlvoObject*> cards;
    for (COlvoObject* e = pPage->GetFirstObject(); e != nullptr; e = e->GetNext())
        if (e->IsCard(true))
            cards.push_back(e);
    if (cards.empty())
        return;
    // Plain remainders of mt19937 output give the same documents with any standard library, which
    // the std distributions do not promise. One more or one fewer draw shifts what follows, later
    // pages included.
    COlvoObject* pParent = cards[rng() % cards.size()];
    for (int i = 0, n = static_cast<int>(rng() % 14); i < n; ++i)
    {
        COlvoObject* pChild = pPage->AddChildCard(pParent);
        if (pChild == nullptr)
            break;
        pChild->SetText(J(kRandomPageTexts[rng() % std::size(kRandomPageTexts)]));
        // Two draws in three go one level down; otherwise the next card becomes a sibling. With up
        // to 13 cards, a chain can get deep.
        if (rng() % 3 != 0)
            pParent = pChild;
    }
    pPage->UpdateOverviewFlags(false);
}

using LoadedDocumentTest = CProgramDocumentTest;

TEST_F(LoadedDocumentTest, OpenedDocumentsHoldWhatEarlierBuildsHeld)
{
    // Sorted by name, so the order of the digest lines does not depend on the order in which the
    // directory is listed.
    std::map<std::string, fs::path> files;
    const fs::path samples = fs::path(TIVANE_SOURCE_DIR) / "samples";
    for (const auto& entry : fs::directory_iterator(samples))
        if (entry.path().extension() == ".tvx")
            files["sample-" + entry.path().stem().string()] = entry.path();
    for (unsigned nSeed = 1; nSeed <= 6; ++nSeed)
    {
        std::mt19937 rng(nSeed * 7919);
        COlvoDoc doc;
        // Seeds 3 and 6 give version 0 documents with one page, the other four version 1 documents
        // with three.
        doc.SetFileVersion(nSeed % 3 == 0 ? 0 : 1);
        const int nPages = nSeed % 3 == 0 ? 1 : 3;
        for (int p = 0; p < nPages; ++p)
        {
            FillRandomPage(doc, p, rng, 6);
            NestRandomly(doc, p, rng);
        }
        const fs::path path = scratch.Root() / ("random" + std::to_string(nSeed) + ".tvx");
        ASSERT_TRUE(doc.OnSaveDocument(path.c_str()));
        files["random" + std::to_string(nSeed)] = path;
    }
    {
        COlvoDoc doc;
        LargeDocument::Fill(doc);
        const fs::path path = scratch.Root() / "large.tvx";
        ASSERT_TRUE(doc.OnSaveDocument(path.c_str()));
        files["large"] = path;
    }

    std::vector<std::string> got;
    for (const auto& [name, path] : files)
    {
        COlvoDoc doc;
        ASSERT_TRUE(doc.OnOpenDocument(path.c_str())) << name;
        // The digest is taken before the save below, so it shows the state the open left and
        // nothing the save may change.
        for (const std::string& l : DigestDocument(doc))
            got.push_back(name + " " + l);
        // Saved again, the file is what it was (a save names the caption).
        fs::create_directory(scratch.Root() / "again");
        // A folder of its own keeps the file name, and with it the caption, the same without
        // writing over the file just opened.
        const fs::path again = scratch.Root() / "again" / path.filename();
        ASSERT_TRUE(doc.OnSaveDocument(again.c_str())) << name;
        CDigest saved;
        const std::vector<BYTE> bytes = FileBytes(again);
        saved.Bytes(bytes.data(), bytes.size());
        char hex[32];
        std::snprintf(hex, sizeof hex, "%016" PRIx64, saved.Get());
        // A document of three pages thus adds five lines: styles, three pages and the saved file.
        got.push_back(name + " saved " + hex);
    }

    const fs::path fixture = fs::path(TIVANE_SOURCE_DIR) / "tests" / "fixtures" / "document" / "loaded-digests.txt";
    // The variable counts as set whatever its value. The block closes the file before it is read
    // back, so an updating run compares against what it has just written.
    if (std::getenv("TIVANE_UPDATE_GOLDEN") != nullptr)
    {
        std::ofstream out(fixture);
        for (const std::string& l : got)
            out << l << '\n';
    }
    std::ifstream in(fixture);
    std::vector<std::string> expected;
    for (std::string l; std::getline(in, l);)
        expected.push_back(l);
    // A fixture that cannot be opened reads as no lines and stops here; the size check after it
    // keeps the loop within both lists.
    ASSERT_FALSE(expected.empty()) << "missing fixture " << fixture;
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i)
        EXPECT_EQ(got[i], expected[i]);
    // The text after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(messages.empty()) << messages.front();
}

} // namespace

} // namespace loaded_document_test
