/*
 * Decodes a run-coded document from an archive into a handle, then turns its object and card
 * records into element arrays that the caller borrows. LoadFile comes first: it reads the blocks
 * in file order, fills the caller's settings and page, and allocates the arrays. LoadObject then
 * fills those arrays and releases the raw records, and FreeFile ends the handle. GetFileInfo
 * decodes just the first block and needs no handle. LoadParts goes from a file straight to a pair
 * of arrays, which are given back through FreeParts instead of FreeFile.
 */
#include "loader/wendro/WendroLoader.h"

#include "foundation/text/JapaneseText.h"
#include "framework/core/Archive.h"
#include "framework/core/Exceptions.h"
#include "framework/core/File.h"
#include "loader/wendro/DorvCardConversion.h"
#include "loader/wendro/DorvDocumentConversion.h"
#include "loader/wendro/DorvHeap.h"
#include "loader/wendro/DorvLoadedFile.h"
#include "loader/wendro/DorvObjectConversion.h"
#include "loader/wendro/DorvRecords.h"
#include "loader/wendro/DorvRunCoding.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{

constexpr int kInfoTextLimit = 255; // the callers' buffers hold 256 bytes

// Only the document block's own fields are read, so only they are kept.
constexpr DorvBlockLimit kDocumentLimit{sizeof(DorvDocumentBlock), 0, 0};
// SIZE_MAX leaves the fixed limit open because the stored count takes over: the decoder first
// stops at byte 6, then allows the records' offset plus count times record size. Two cards give 6
// + 2 * 1024 = 2054 bytes.
constexpr DorvBlockLimit kCardLimit{SIZE_MAX, DorvCardBlockHead::RecordsOffset, sizeof(DorvCardRecord)};
constexpr DorvBlockLimit kObjectLimit{SIZE_MAX, DorvObjectBlockHead::RecordsOffset, sizeof(DorvObjectRecord)};

// The values are compared with the loop index in ReadBlocks, so they must follow the order of the
// blocks in the file.
enum BlockIndex
{
    DocumentBlock = 0,
    CardBlock = 1,
    ObjectBlock = 2
};

// Lets LoadFile leave early or by an exception without leaking the half-filled handle.
struct LoadedFileDeleter
{
    void operator()(DorvLoadedFile* p) const { FreeDorvLoadedFile(p); }
};
using LoadedFilePtr = std::unique_ptr<DorvLoadedFile, LoadedFileDeleter>;

// The section count of an accepted header; false when the header is short,
// its signature wrong or its count above four.
bool ReadFileHeader(CArchive& ar, SHORT& nSections)
{
    DorvFileHeader header;
    if (ar.Read(&header, sizeof header) != sizeof header)
        return false;
    // Just the upper bound of the count is checked. With 1, 0 or less, ReadBlocks reads no block
    // and still succeeds, while GetFileInfo refuses the file itself.
    if (header.Signature != DorvFileHeader::SignatureValue || header.SectionCount > DorvFileHeader::MaxSections)
        return false;
    nSections = header.SectionCount;
    return true;
}

bool ReadBlockHeader(CArchive& ar, LONG& nEncoded)
{
    DorvBlockHeader header;
    if (ar.Read(&header, sizeof header) != sizeof header)
        return false;
    nEncoded = header.EncodedLength;
    return true;
}

// A short block reads as zero past its decoded bytes.
void CopyDecoded(const std::vector<BYTE>& bytes, void* pTarget, size_t nSize)
{
    // Clearing first matters most in GetFileInfo, whose target is an uninitialised local.
    std::memset(pTarget, 0, nSize);
    if (!bytes.empty())
        std::memcpy(pTarget, bytes.data(), std::min(bytes.size(), nSize));
}

// The records of a decoded card or object block; false when the block holds
// fewer records than its count says.
template <class Record>
bool TakeRecords(const std::vector<BYTE>& bytes, size_t nOffset, Record*& pRecords, LONG& nCount)
{
    SHORT nStored = 0;
    // A block too short to hold its count is treated as empty, not as damaged: the outputs stay
    // untouched and the result is true.
    if (bytes.size() >= 6)
        std::memcpy(&nStored, bytes.data() + 4, sizeof nStored);
    if (nStored <= 0)
        return true;
    const size_t nBytes = static_cast<size_t>(nStored) * sizeof(Record);
    // The offset is compared first because the unsigned subtraction would otherwise wrap. Three
    // cards need 3 * 1024 = 3072 bytes after offset 6, so a block of 3000 decoded bytes is
    // refused.
    if (bytes.size() < nOffset || bytes.size() - nOffset < nBytes)
        return false;
    // The handle needs its own copy, since the next block is decoded into the same vector.
    pRecords = DorvAllocArray<Record>(static_cast<size_t>(nStored));
    std::memcpy(static_cast<void*>(pRecords), bytes.data() + nOffset, nBytes);
    nCount = nStored;
    return true;
}

// Reads the header and the blocks into the handle and the caller's records;
// false when the file is refused or a block is damaged. What a block filled
// before a later one failed stays filled.
bool ReadBlocks(CArchive& ar, DorvLoadedFile& file, DocumentSettings& settings, PageRecord& page)
{
    SHORT nSections = 0;
    if (!ReadFileHeader(ar, nSections))
        return false;
    std::vector<BYTE> bytes;
    // The section count is one more than the number of blocks: 4 gives the indexes 0, 1 and 2.
    for (int i = 0; i < nSections - 1; ++i)
    {
        LONG nEncoded = 0;
        if (!ReadBlockHeader(ar, nEncoded))
            return false;
        switch (i)
        {
        case DocumentBlock:
            DecodeDorvBlock(ar, nEncoded, kDocumentLimit, bytes);
            CopyDecoded(bytes, &file.Document, sizeof file.Document);
            // This block must be converted before the later ones: the card block adds to the same
            // settings, and page setup needs the layout kind stored here.
            ConvertDorvDocumentBlock(file.Document, settings, page);
            // Drops bit 15, so a stored 0x8003 becomes 3. LoadObject passes this value on to the
            // object conversion.
            file.Version = file.Document.Version & 0x7FFF;
            break;
        case CardBlock:
            DecodeDorvBlock(ar, nEncoded, kCardLimit, bytes);
            if (!TakeRecords(bytes, DorvCardBlockHead::RecordsOffset, file.CardRecords, file.CardCount))
                return false;
            ConvertDorvCardPasswords(file.CardRecords, file.CardCount, settings);
            break;
        // Reached with index 2 alone, because ReadFileHeader accepts no more than four sections.
        default:
            DecodeDorvBlock(ar, nEncoded, kObjectLimit, bytes);
            if (!TakeRecords(bytes, DorvObjectBlockHead::RecordsOffset, file.ObjectRecords, file.ObjectCount) ||
                !ValidateDorvObjectRecords(file.ObjectRecords, static_cast<size_t>(file.ObjectCount)))
                return false;
            for (LONG k = 0; k < file.ObjectCount; ++k)
            {
                // The page setup record has the same size as an object record, so it can be viewed
                // in place. If there are several, they are applied in file order.
                if (file.ObjectRecords[k].Kind == DorvObjectRecord::KindPageSetup)
                    ConvertDorvPageSetup(reinterpret_cast<const DorvPageSetupRecord&>(file.ObjectRecords[k]),
                                         file.Document.LayoutKind, page);
            }
            break;
        }
    }
    return true;
}

// The embedded file after the blocks. Nothing here may fail the load.
void ExtractEmbeddedFile(CArchive& ar, const char* pszPath)
{
    try
    {
        LONG nEncoded = 0;
        if (!ReadBlockHeader(ar, nEncoded))
            return;
        // Opened after the header has been read, so an archive that ends with its blocks creates
        // no file.
        CFile out(pszPath, CFile::modeCreate | CFile::modeWrite);
        try
        {
            DecodeDorvEmbeddedFile(ar, nEncoded, out, Wendro::kMaxEmbeddedFileSize);
            out.Close();
        }
        catch (CException* e)
        {
            // Abort closes the file without throwing. The decoder has already tried to write out
            // what it had before the failure, so a partial file may remain.
            out.Abort();
            e->Delete();
        }
    }
    catch (CException* e)
    {
        e->Delete();
    }
}

void CopyInfoText(char* pszOut, const char* pField, size_t nWidth)
{
    // The field may fill its whole width without a terminator, so the length is bounded first and
    // the string supplies the zero. An owner of at most 61 bytes fits the limit; a caption of up
    // to 740 may be cut.
    const std::string text(pField, strnlen(pField, nWidth));
    CopyStringTruncated(pszOut, text.c_str(), kInfoTextLimit);
}

} // namespace

namespace Wendro
{

BOOL GetFileInfo(CArchive* pArchive, char* pszTitle, char* pszOwner)
{
    if (pArchive == nullptr || pszTitle == nullptr || pszOwner == nullptr)
        return FALSE;
    SHORT nSections = 0;
    LONG nEncoded = 0;
    // A count below 2 means that no document block follows, so it is tested before a block header
    // is read.
    if (!ReadFileHeader(*pArchive, nSections) || nSections < 2 || !ReadBlockHeader(*pArchive, nEncoded))
        return FALSE;
    std::vector<BYTE> bytes;
    DecodeDorvBlock(*pArchive, nEncoded, kDocumentLimit, bytes);
    DorvDocumentBlock block;
    CopyDecoded(bytes, &block, sizeof block);
    CopyInfoText(pszTitle, block.Caption, sizeof block.Caption);
    CopyInfoText(pszOwner, block.Owner, sizeof block.Owner);
    return TRUE;
}

DorvLoadedFile* LoadFile(CArchive* pArchive, DocumentSettings* pSettings, CStyleTable* pStyles, PageRecord* pPage,
                         const char* pszTempPath)
{
    if (pArchive == nullptr || pSettings == nullptr || pPage == nullptr)
        return nullptr;
    LoadedFilePtr file(NewDorvLoadedFile());
    const bool bRead = ReadBlocks(*pArchive, *file, *pSettings, *pPage);
    // The embedded file starts right behind the last block, so the archive stands at the right
    // place only after every block was read.
    if (bRead && pszTempPath != nullptr && pszTempPath[0] != '\0')
        ExtractEmbeddedFile(*pArchive, pszTempPath);
    // Also after a failure: with no document block the names are empty and
    // nothing is found.
    if (pStyles != nullptr)
        UpdateStylesFromDorv(file->Document, *pStyles);
    if (!bRead)
        return nullptr;
    // One slot for each raw record of both kinds: 3 cards and 5 objects give 8.
    file->Capacity = file->CardCount + file->ObjectCount;
    file->Elements = DorvAllocArray<ObjectData*>(static_cast<size_t>(file->Capacity));
    file->ExtraBlocks = DorvAllocArray<void*>(static_cast<size_t>(file->Capacity));
    return file.release();
}

int LoadObject(DorvLoadedFile* pFile, ObjectData*** pppObjects, void*** pppBlocks)
{
    if (pFile == nullptr)
        return 0;
    DorvObjectConversion conversion;
    conversion.nVersion = pFile->Version;
    conversion.pCards = pFile->CardRecords;
    conversion.nCardCount = pFile->CardCount;
    // The object conversion gets the address of the label block and the card conversion its value,
    // so a pointer stored by the first reaches the second only in this order.
    conversion.ppLabelBlock = &pFile->LabelBlock;
    int nCount = pFile->ObjectRecords != nullptr
                     ? ConvertDorvObjects(pFile->ObjectRecords, static_cast<size_t>(pFile->ObjectCount), conversion,
                                          pFile->Elements, pFile->ExtraBlocks)
                     : 0;
    RebuildDorvCombinations(pFile->Elements, nCount);
    // Cards are appended behind the objects. With 5 objects the first card goes to slot 5, and the
    // outline and link steps take this index as the boundary.
    const int nFirstCard = nCount;
    nCount += ConvertDorvCards(pFile->CardRecords, pFile->CardCount, pFile->Document, pFile->LabelBlock,
                               pFile->Elements, pFile->ExtraBlocks, nFirstCard);
    BuildDorvOutline(pFile->CardRecords, pFile->CardCount, pFile->Elements, nFirstCard, nCount);
    ResolveDorvLinks(pFile->Elements, nFirstCard, nCount);
    // The outline step was the last to read the raw records. Clearing the pointers and counts
    // leaves nothing dangling in the handle and nothing for a second call to convert.
    DorvFree(pFile->CardRecords);
    pFile->CardRecords = nullptr;
    pFile->CardCount = 0;
    DorvFree(pFile->ObjectRecords);
    pFile->ObjectRecords = nullptr;
    pFile->ObjectCount = 0;
    if (pppObjects != nullptr)
        *pppObjects = pFile->Elements;
    if (pppBlocks != nullptr)
        *pppBlocks = pFile->ExtraBlocks;
    return nCount;
}

void FreeFile(DorvLoadedFile* pFile)
{
    FreeDorvLoadedFile(pFile);
}

int LoadParts(CFile* pFile, ObjectData*** pppObjects, void*** pppBlocks)
{
    if (pppObjects != nullptr)
        *pppObjects = nullptr;
    if (pppBlocks != nullptr)
        *pppBlocks = nullptr;
    // Without both out-parameters the elements could not be handed back.
    if (pFile == nullptr || pppObjects == nullptr || pppBlocks == nullptr)
        return 0;
    DorvPartsHeader header;
    if (pFile->Read(&header, sizeof header) != sizeof header || header.RecordCount <= 0)
        return 0;
    // Read record by record: a short file must not cost the memory its
    // count claims.
    std::vector<DorvObjectRecord> records;
    for (SHORT i = 0; i < header.RecordCount; ++i)
    {
        DorvObjectRecord record;
        if (pFile->Read(&record, sizeof record) != sizeof record)
            return 0; // shorter than its count: damaged
        records.push_back(record);
    }
    if (!ValidateDorvObjectRecords(records.data(), records.size()))
        return 0;
    DorvObjectConversion conversion;
    // Reduces the stored version to two cases: 1 becomes 2, and 7 becomes 3.
    conversion.nVersion = header.Version >= 3 ? 3 : 2;
    conversion.bDocument = false;
    ObjectData** ppObjects = DorvAllocArray<ObjectData*>(records.size());
    void** ppBlocks = nullptr;
    int nCount = 0;
    try
    {
        // Allocated inside the try so that a failure here still frees the first array.
        ppBlocks = DorvAllocArray<void*>(records.size());
        nCount = ConvertDorvObjects(records.data(), records.size(), conversion, ppObjects, ppBlocks);
    }
    catch (...)
    {
        // When the conversion throws, nCount is still 0, so the full number of slots is passed to
        // reach elements that were already built.
        FreeParts(static_cast<int>(records.size()), ppObjects, ppBlocks);
        throw;
    }
    if (nCount == 0)
    {
        // No element came out, so just the arrays are freed, and the caller's pointers keep the
        // null set at the start.
        FreeParts(0, ppObjects, ppBlocks);
        return 0;
    }
    *pppObjects = ppObjects;
    *pppBlocks = ppBlocks;
    return nCount;
}

// Expects the count that LoadParts returned. The entries go before the arrays that hold their
// addresses.
void FreeParts(int nCount, ObjectData** ppObjects, void** ppBlocks)
{
    for (int i = 0; i < nCount; ++i)
    {
        if (ppObjects != nullptr)
            DorvFree(ppObjects[i]);
        if (ppBlocks != nullptr)
            DorvFree(ppBlocks[i]);
    }
    DorvFree(ppObjects);
    DorvFree(ppBlocks);
}

} // namespace Wendro
