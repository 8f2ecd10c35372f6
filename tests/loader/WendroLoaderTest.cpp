/*
 * Checks the loader's entry points on files built in memory: which headers are refused, what each
 * block puts into the caller's records and the handle, and how damage is reported. A file is
 * loaded into a handle by LoadFile, the handle's records are turned into elements by LoadObject,
 * and FreeFile ends its life; parts files have their own pair, LoadParts and FreeParts. Damage
 * shows in two ways: a short header or a count too large for its block gives a null result, while
 * a file ending inside a block's encoded bytes throws endOfFile to the caller.
 */
#include "loader/wendro/WendroLoader.h"

#include "loader/wendro/DorvLoadedFile.h"
#include "model/settings/DocumentSettings.h"
#include "model/settings/PageRecord.h"
#include "tests/loader/DorvFixtures.h"
#include "tests/support/ArchiveBytes.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

// This file's own names, apart from those of the files built with it.
namespace wendro_loader_test
{

namespace
{

// The caller's records before a load: recognisable values in every field a
// load may or may not touch.
struct CallerRecords
{
    CallerRecords()
    {
        // Runs after the members' own constructors, so the fill is not overwritten. It covers
        // padding as well, which lets two of these records be compared with memcmp.
        std::memset(static_cast<void*>(&page), 0x5C, sizeof page);
        settings.Version = 99;
        std::strcpy(settings.Caption, "caller caption");
        std::strcpy(settings.Password, "old");
    }
    DocumentSettings settings;
    PageRecord page;
};

// Ties the handle to FreeFile, so a test that leaves early through a failed ASSERT still releases
// it. A unique_ptr does not call its deleter for null, the result of a refused load.
struct LoadedFileDeleter
{
    void operator()(DorvLoadedFile* p) const { Wendro::FreeFile(p); }
};
using LoadedFilePtr = std::unique_ptr<DorvLoadedFile, LoadedFileDeleter>;

// The result is set inside the callback, so it stays empty when LoadFile throws, and the exception
// goes on to the test.
LoadedFilePtr Load(const DorvBytes& bytes, CallerRecords& records, const char* pszTempPath = nullptr)
{
    LoadedFilePtr result;
    LoadFromBytes(bytes, [&](CArchive& ar) {
        result.reset(Wendro::LoadFile(&ar, &records.settings, nullptr, &records.page, pszTempPath));
    });
    return result;
}

// Taking the arrays by reference makes the compiler insist on buffers of exactly 256 bytes.
BOOL GetInfo(const DorvBytes& bytes, char (&title)[256], char (&owner)[256])
{
    BOOL bResult = FALSE;
    LoadFromBytes(bytes, [&](CArchive& ar) { bResult = Wendro::GetFileInfo(&ar, title, owner); });
    return bResult;
}

DorvBytes DocumentBlockBytes(BYTE nLayoutKind = DorvDocumentBlock::LayoutDiagram)
{
    return DorvRecordBytes(DorvSampleDocumentBlock(nLayoutKind));
}

TEST(WendroLoaderTest, HeaderChecksRefuseTheFileWithNoMessage)
{
    struct HeaderCase
    {
        const char* name;
        DorvBytes bytes;
        bool accepted;
    };
    // The section count is one more than the number of blocks, so three blocks make four sections,
    // the highest count accepted here.
    DorvBytes fourSections =
        DorvDocumentBytes({DocumentBlockBytes(), DorvCardBlockBytes({}), DorvObjectBlockBytes({})});
    DorvBytes fiveSections = fourSections;
    // Byte 262 is where the section count starts; the blocks themselves stay as they were, so the
    // count alone causes the refusal.
    fiveSections[262] = 5;
    DorvBytes swapped = fourSections;
    std::swap(swapped[256], swapped[257]);
    DorvBytes shortHeader(fourSections.begin(), fourSections.begin() + 1023);
    DorvBytes shortBlockHeader(fourSections.begin(), fourSections.begin() + 1024 + 511);
    // A block follows the header although the count is negative, and the load must still succeed.
    DorvBytes negative = DorvFileHeaderBytes(-3);
    DorvAppend(negative, DorvBlock(DocumentBlockBytes()));
    const HeaderCase cases[] = {
        {"four sections", fourSections, true},
        {"one section, no blocks", DorvFileHeaderBytes(1), true},
        {"negative section count, no blocks", negative, true},
        {"five sections", fiveSections, false},
        {"swapped signature", swapped, false},
        {"header short of 1024 bytes", shortHeader, false},
        {"block header short of 512 bytes", shortBlockHeader, false},
        {"empty file", {}, false},
    };
    for (const HeaderCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CallerRecords records;
        LoadedFilePtr file = Load(c.bytes, records);
        EXPECT_EQ(file != nullptr, c.accepted);
    }
}

TEST(WendroLoaderTest, OneSectionLeavesTheCallersRecordsAsTheyWere)
{
    CallerRecords records;
    // Built the same way as the records passed to the load, so comparing the two afterwards
    // reveals any byte that the load changed.
    const CallerRecords before;
    LoadedFilePtr file = Load(DorvFileHeaderBytes(1), records);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->Capacity, 0);
    EXPECT_EQ(file->Version, 0);
    EXPECT_EQ(std::memcmp(&records.settings, &before.settings, sizeof before.settings), 0);
    EXPECT_EQ(std::memcmp(&records.page, &before.page, sizeof before.page), 0);
    ObjectData** ppObjects = nullptr;
    void** ppBlocks = nullptr;
    EXPECT_EQ(Wendro::LoadObject(file.get(), &ppObjects, &ppBlocks), 0);
}

// A block with no encoded bytes decodes to nothing and reads as zero.
TEST(WendroLoaderTest, EmptyDocumentBlockReadsAsZero)
{
    // Two sections mean one block, here the document block with an encoded length of 0.
    DorvBytes bytes = DorvFileHeaderBytes(2);
    DorvAppend(bytes, DorvRawBlock(0, {}));
    CallerRecords records;
    LoadedFilePtr file = Load(bytes, records);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->Version, 0);
    // The caller's 99 and its caption are overwritten: an empty block is still applied, unlike a
    // block that is absent.
    EXPECT_EQ(records.settings.Version, 0);
    EXPECT_STREQ(records.settings.Caption, "");
    EXPECT_EQ(records.page.ModeA.GridColor, 0x00FF00u); // layout kind 0
}

TEST(WendroLoaderTest, BlocksFillTheHandleWithTheirRecords)
{
    std::vector<DorvCardRecord> cards{DorvSampleCard(1, DorvCardRecord::TypeTheme, "theme"),
                                      DorvSampleCard(2, DorvCardRecord::TypeCard, "card")};
    std::vector<DorvObjectRecord> objects{DorvSampleObject(5, 10), DorvSampleObject(-2, 0), DorvSampleObject(6, 11)};
    CallerRecords records;
    LoadedFilePtr file = Load(
        DorvDocumentBytes({DocumentBlockBytes(), DorvCardBlockBytes(cards), DorvObjectBlockBytes(objects)}), records);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->Version, 7);
    EXPECT_STREQ(file->Document.Caption, "The caption");
    ASSERT_EQ(file->CardCount, 2);
    EXPECT_EQ(std::memcmp(file->CardRecords, cards.data(), 2 * sizeof(DorvCardRecord)), 0);
    // The object records start at 1428 of the block, whatever the count.
    ASSERT_EQ(file->ObjectCount, 3);
    EXPECT_EQ(std::memcmp(file->ObjectRecords, objects.data(), 3 * sizeof(DorvObjectRecord)), 0);
    // Room for 2 cards and 3 object records. This is an upper bound, since a record may give no
    // element: LoadObject below returns 4.
    EXPECT_EQ(file->Capacity, 5);
    ASSERT_NE(file->Elements, nullptr);
    ASSERT_NE(file->ExtraBlocks, nullptr);
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ(file->Elements[i], nullptr);
        EXPECT_EQ(file->ExtraBlocks[i], nullptr);
    }

    // LoadObject hands out the handle's own arrays, not copies, so they must not be used once the
    // handle is freed. It also clears both record pointers, which is why the records are compared
    // before this point.
    ObjectData** ppObjects = nullptr;
    void** ppBlocks = nullptr;
    // The two object records of kind 0 or more (kind -2 gives nothing), then
    // the two cards.
    EXPECT_EQ(Wendro::LoadObject(file.get(), &ppObjects, &ppBlocks), 4);
    EXPECT_EQ(ppObjects, file->Elements);
    EXPECT_EQ(ppBlocks, file->ExtraBlocks);
    EXPECT_EQ(file->CardRecords, nullptr); // consumed
    EXPECT_EQ(file->ObjectRecords, nullptr);
}

// Counts are checked against the block they live in: a block holding fewer
// records than its count is a damaged file, not garbage records.
TEST(WendroLoaderTest, CountsBeyondTheirBlockAreDamage)
{
    const std::vector<DorvCardRecord> cards{DorvSampleCard(1, DorvCardRecord::TypeCard, "a")};
    const std::vector<DorvObjectRecord> objects{DorvSampleObject(5, 1)};
    // The count of 1 is set at byte 4, yet the block ends at 1000, before the place where the
    // first object record would start.
    DorvBytes objectHeadOnly(1000, 0); // short of the 1428-byte head
    objectHeadOnly[4] = 1;
    struct DamageCase
    {
        const char* name;
        DorvBytes bytes;
    };
    // The second argument of the block builders replaces the stored count while the records stay
    // the same. Blocks are told apart by their order, so the object cases need an empty card block
    // in second place.
    const DamageCase cases[] = {
        {"card count 2, one record", DorvDocumentBytes({DocumentBlockBytes(), DorvCardBlockBytes(cards, 2)})},
        {"card count 32767, one record", DorvDocumentBytes({DocumentBlockBytes(), DorvCardBlockBytes(cards, 32767)})},
        {"object count 2, one record",
         DorvDocumentBytes({DocumentBlockBytes(), DorvCardBlockBytes({}), DorvObjectBlockBytes(objects, 2)})},
        {"object count 1, block inside the head",
         DorvDocumentBytes({DocumentBlockBytes(), DorvCardBlockBytes({}), objectHeadOnly})},
    };
    for (const DamageCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CallerRecords records;
        EXPECT_EQ(Load(c.bytes, records), nullptr);
        // What the document block filled before the damage stays filled.
        EXPECT_STREQ(records.settings.Caption, "The caption");
    }
}

TEST(WendroLoaderTest, NegativeAndZeroCountsMeanNoRecords)
{
    // The count is signed. Read as unsigned, -1 would be 65535 and the block would be refused as
    // damaged instead of loading with no records.
    for (int nCount : {0, -1, -32768})
    {
        SCOPED_TRACE(nCount);
        CallerRecords records;
        LoadedFilePtr file = Load(
            DorvDocumentBytes({DocumentBlockBytes(), DorvCardBlockBytes({}, nCount), DorvObjectBlockBytes({}, nCount)}),
            records);
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(file->Capacity, 0);
        EXPECT_EQ(file->CardRecords, nullptr);
        EXPECT_EQ(file->ObjectRecords, nullptr);
    }
}

TEST(WendroLoaderTest, FileEndingInsideABlockThrowsEndOfFileToTheCaller)
{
    const std::vector<DorvCardRecord> cards{DorvSampleCard(1, DorvCardRecord::TypeCard, "card")};
    DorvBytes whole = DorvDocumentBytes({DocumentBlockBytes(), DorvCardBlockBytes(cards)});
    // Three bytes are missing from the card block, the last in the file, so the document block is
    // still read whole.
    const DorvBytes truncated(whole.begin(), whole.end() - 3);
    CallerRecords records;
    EXPECT_EQ(ArchiveCause([&] { Load(truncated, records); }), CArchiveException::endOfFile);
    char title[256] = "untouched";
    char owner[256] = "untouched";
    // Keeps the file header, the block header and ten encoded bytes, so GetFileInfo meets the end
    // inside the only block it needs.
    DorvBytes firstBlockCut(whole.begin(), whole.begin() + 1024 + 512 + 10);
    EXPECT_EQ(ArchiveCause([&] { GetInfo(firstBlockCut, title, owner); }), CArchiveException::endOfFile);
}

TEST(WendroLoaderTest, GetFileInfoReadsCaptionAndOwnerOfTheFirstBlock)
{
    auto block = DorvSampleDocumentBlock(DorvDocumentBlock::LayoutDiagram);
    std::memset(block.Caption, 'c', sizeof block.Caption); // no terminator in its field
    const DorvBytes bytes = DorvDocumentBytes({DorvRecordBytes(block), DorvCardBlockBytes({})});
    char title[256];
    char owner[256];
    // The buffers start uninitialised, so the terminator has to come from the call: of the
    // caption, 255 characters are kept and the last byte of the buffer ends the string.
    ASSERT_TRUE(GetInfo(bytes, title, owner));
    EXPECT_EQ(std::string(title), std::string(255, 'c'));
    EXPECT_STREQ(owner, "The owner");

    struct RefusedCase
    {
        const char* name;
        DorvBytes bytes;
    };
    DorvBytes fiveSections = bytes;
    fiveSections[262] = 5;
    DorvBytes swapped = bytes;
    std::swap(swapped[256], swapped[257]);
    const RefusedCase refused[] = {
        {"five sections", fiveSections},
        {"swapped signature", swapped},
        {"no first block", DorvFileHeaderBytes(1)},
        {"short header", DorvBytes(bytes.begin(), bytes.begin() + 600)},
    };
    for (const RefusedCase& c : refused)
    {
        SCOPED_TRACE(c.name);
        // Filled anew for each case, to show that a refusal writes to neither buffer.
        char t[256] = "untouched";
        char o[256] = "untouched";
        EXPECT_FALSE(GetInfo(c.bytes, t, o));
        EXPECT_STREQ(t, "untouched");
        EXPECT_STREQ(o, "untouched");
    }
}

TEST(WendroLoaderTest, EmbeddedFileIsExtractedWithTheSecondCoding)
{
    CScratchFolder scratch;
    // These 608 bytes hold short runs, a lone 0xFF and literals. The 600 zeros at the end exceed
    // the longest run of 255, so they are coded as 255 + 255 + 90.
    DorvBytes content{'E', 'M', 'B', 0x00, 0x00, 0x00, 0xFF, 'D'};
    content.insert(content.end(), 600, 0x00);
    const DorvBytes bytes = DorvDocumentBytes({DocumentBlockBytes()}, &content);
    const std::filesystem::path target = scratch.Root() / "embedded.bin";
    // The file exists before the load, so its old text has to be replaced, not added to.
    std::ofstream(target) << "old content that is longer than nothing";
    CallerRecords records;
    ASSERT_NE(Load(bytes, records, target.c_str()), nullptr);
    std::ifstream in(target, std::ios::binary);
    // The extra parentheses make this a variable; without them the line would declare a function.
    const DorvBytes written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(written, content);

    // Without a path nothing is written; an uncreatable one does not fail the load.
    CallerRecords again;
    EXPECT_NE(Load(bytes, again), nullptr);
    const std::filesystem::path bad = scratch.Root() / "missing-folder" / "x.bin";
    EXPECT_NE(Load(bytes, again, bad.c_str()), nullptr);
    EXPECT_FALSE(std::filesystem::exists(bad));
    // An embedded file cut short does not fail the load and keeps the bytes
    // decoded before the cut: the last run (00 5A, 90 zeros), or the last
    // literal byte.
    DorvBytes literal = content;
    literal.push_back('Z');
    const DorvBytes withLiteral = DorvDocumentBytes({DocumentBlockBytes()}, &literal);
    struct CutCase
    {
        const char* name;
        DorvBytes bytes;
        DorvBytes kept;
    };
    // Losing the final two bytes costs the run of 90 zeros, so 518 of the 608 bytes remain; losing
    // the final byte costs just the Z. The target still holds the 608 bytes of the first load, so
    // the shorter result also shows that the file is emptied before writing.
    const CutCase cuts[] = {
        {"inside a run", DorvBytes(bytes.begin(), bytes.end() - 2), DorvBytes(content.begin(), content.end() - 90)},
        {"after a literal", DorvBytes(withLiteral.begin(), withLiteral.end() - 1), content},
    };
    for (const CutCase& c : cuts)
    {
        SCOPED_TRACE(c.name);
        EXPECT_NE(Load(c.bytes, again, target.c_str()), nullptr);
        std::ifstream cutIn(target, std::ios::binary);
        const DorvBytes kept((std::istreambuf_iterator<char>(cutIn)), std::istreambuf_iterator<char>());
        EXPECT_EQ(kept, c.kept);
    }
}

// Holds a parts file in memory together with what LoadParts returned, and gives that back through
// FreeParts when it goes out of scope. Load has to be called before then, since the two pointers
// start with values that are not real addresses.
class PartsFile
{
public:
    explicit PartsFile(const DorvBytes& bytes)
    {
        if (!bytes.empty())
            m_file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
        // Writing leaves the position at the end, and LoadParts reads from where the file stands.
        m_file.SeekToBegin();
    }
    int Load()
    {
        m_nCount = Wendro::LoadParts(&m_file, &m_ppObjects, &m_ppBlocks);
        return m_nCount;
    }
    ~PartsFile() { Wendro::FreeParts(m_nCount, m_ppObjects, m_ppBlocks); }

    // Neither pointer starts as null, so a null after a failed load proves that LoadParts wrote
    // it.
    ObjectData** m_ppObjects = reinterpret_cast<ObjectData**>(0x1);
    void** m_ppBlocks = reinterpret_cast<void**>(0x1);

private:
    CMemFile m_file;
    int m_nCount = 0;
};

TEST(WendroLoaderTest, PartsFileShorterThanItsCountIsDamaged)
{
    const std::vector<DorvObjectRecord> three{DorvSampleObject(5, 1), DorvSampleObject(6, 2), DorvSampleObject(10, 3)};
    const DorvBytes empty = DorvPartsBytes({}, 0);
    DorvBytes partial = DorvPartsBytes(three, 3);
    partial.pop_back();
    struct PartsCase
    {
        const char* name;
        DorvBytes bytes;
    };
    // Loading is all or nothing: three good records under a count of 4 give no parts, the same as
    // a header cut at 100 bytes. A negative count is damage here, while in a document's blocks it
    // means no records.
    const PartsCase cases[] = {
        {"count 4, three records", DorvPartsBytes(three, 4)},
        {"count 32767, three records", DorvPartsBytes(three, 32767)},
        {"last record cut", partial},
        {"header cut", DorvBytes(empty.begin(), empty.begin() + 100)},
        {"negative count", DorvPartsBytes(three, -1)},
    };
    for (const PartsCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        PartsFile file(c.bytes);
        EXPECT_EQ(file.Load(), 0);
        EXPECT_EQ(file.m_ppObjects, nullptr);
        EXPECT_EQ(file.m_ppBlocks, nullptr);
    }
}

TEST(WendroLoaderTest, NullArgumentsAreRefused)
{
    DocumentSettings settings;
    PageRecord page{};
    char title[256];
    EXPECT_FALSE(Wendro::GetFileInfo(nullptr, title, title));
    EXPECT_EQ(Wendro::LoadFile(nullptr, &settings, nullptr, &page, nullptr), nullptr);
    // These bytes load when both records are given, as an earlier test shows, so the header is no
    // reason for a refusal.
    LoadFromBytes(DorvFileHeaderBytes(1), [&](CArchive& ar) {
        EXPECT_EQ(Wendro::LoadFile(&ar, nullptr, nullptr, &page, nullptr), nullptr);
        EXPECT_EQ(Wendro::LoadFile(&ar, &settings, nullptr, nullptr, nullptr), nullptr);
    });
    EXPECT_EQ(Wendro::LoadObject(nullptr, nullptr, nullptr), 0);
    // Both calls must accept null. The second is also what the destructor of PartsFile makes after
    // a failed load, with a count of 0 and two null pointers.
    Wendro::FreeFile(nullptr);
    Wendro::FreeParts(0, nullptr, nullptr);
}

} // namespace

} // namespace wendro_loader_test
