// Parts files: a user part written from a page's selection against one put
// together by hand from the file layout, read back, checked by Python's
// struct; older parts through the loader; headers that stand for nothing.
#include "document/PartsFile.h"

#include "framework/core/Archive.h"
#include "framework/core/Exceptions.h"
#include "framework/core/File.h"
#include "framework/os/TickCount.h"
#include "model/element/ObjectData.h"
#include "model/settings/StyleSettings.h"
#include "tests/loader/DorvFixtures.h"
#include "tests/support/Japanese.h"
#include "tests/support/LittleEndian.h"
#include "tests/support/ProgramDocumentTest.h"
#include "tests/support/RunCommand.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

// This file's own names, apart from those of the files built with it.
namespace parts_file_test
{

namespace
{

namespace fs = std::filesystem;

// Turns elements into the bytes they would have in a file, so that two sets can be compared in
// every stored field at once. Links between elements in memory have to be checked separately.
std::vector<BYTE> Stream(const std::vector<COlvoObject*>& objects)
{
    CMemFile mem;
    {
        CArchive ar(&mem, CArchive::store);
        for (COlvoObject* p : objects)
            p->Serialize(ar, FALSE);
        // The archive buffers its output, so it must be closed before the length is taken or the
        // bytes are read.
        ar.Close();
    }
    const auto n = static_cast<size_t>(mem.GetLength());
    std::vector<BYTE> bytes(n);
    // Writing left the position at the end, where a read would return nothing.
    mem.SeekToBegin();
    mem.Read(bytes.data(), static_cast<UINT>(n));
    return bytes;
}

void WriteBytes(const fs::path& path, const std::vector<BYTE>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A header as the layout gives it, byte by byte.
std::vector<BYTE> HeaderBytes(const std::string& name, int nCount, int nWidth, int nHeight, int nVersion)
{
    // The name field is 64 bytes, padded with zeros, and a longer name would be cut. Five 16-bit
    // numbers and 54 zero bytes follow: 64 + 10 + 54 = 128 bytes.
    LeBytes h;
    for (size_t i = 0; i < 64; ++i)
        h.B(i < name.size() ? static_cast<BYTE>(name[i]) : 0);
    // Written low byte first from offset 64: the marker, then the count at 66, width at 68, height
    // at 70 and version at 72. The older-part tests patch 68 and 70 directly.
    h.W(0x04F0).W(nCount).W(nWidth).W(nHeight).W(nVersion);
    for (int i = 0; i < 54; ++i)
        h.B(0);
    return h.b;
}

class PartsFileTest : public CProgramDocumentTest
{
protected:
    void SetUp() override
    {
        CProgramDocumentTest::SetUp();
        // The folder comes from the program's own function because WriteUserPart is given none;
        // both have to mean the same place for the tests to find the file.
        folder = GetPartsFolderPath().GetString();
        fs::create_directories(folder);
    }

    // Two cards combined and a line at some distance, all of them selected
    // through the head and the line, and an unselected card between them.
    void MakePage()
    {
        head = Add(ElementKind::Card, J("頭"), CRect(100, 60, 180, 100));
        member = Add(ElementKind::Card, "member", CRect(200, 80, 300, 130));
        other = Add(ElementKind::Card, "other", CRect(10, 10, 40, 30));
        line = Add(ElementKind::Line, CString(), CRect(120, 150, 260, 210));
        // The member is not selected itself; it belongs to the part only through this link from
        // the head. The ordinary next links made by Add also run through "other", which must stay
        // out.
        head->SetCombineNext(member);
        head->SetSelect(true);
        line->SetSelect(true);
    }

    // Appends an element and links it behind the previous one, so the order of the calls is the
    // order of the chain. The vector holds pointers, so the addresses returned stay valid as it
    // grows.
    COlvoObject* Add(int nKind, const CString& text, const CRect& rc)
    {
        page.push_back(std::make_unique<COlvoObject>(nKind, &styles()));
        COlvoObject* p = page.back().get();
        if (!text.IsEmpty())
            p->SetText(text);
        p->SetRect(rc);
        // The first element has no predecessor. For later ones, size - 2 is the index of the
        // element just before the new one.
        if (page.size() > 1)
            page[page.size() - 2]->SetNext(p);
        return p;
    }

    static CStyleTable& styles() { return GetAppStyleTable(); }

    std::string folder;
    // Owns the elements; the four pointers below only refer to them and are null until MakePage
    // has run.
    std::vector<std::unique_ptr<COlvoObject>> page;
    COlvoObject* head = nullptr;
    COlvoObject* member = nullptr;
    COlvoObject* other = nullptr;
    COlvoObject* line = nullptr;
};

TEST_F(PartsFileTest, AUserPartIsTheDocumentedLayoutAndReadsBackEqual)
{
    MakePage();
    const CRect rcHead = head->GetRect(100, false, false, true, true);
    const CRect rcLine = line->GetRect(100, false, false, true, true);
    CRect rcUnion;
    rcUnion.UnionRect(rcHead, rcLine);
    // Taken before writing, because what goes into the file is deselected and shifted. The page
    // itself must show neither change afterwards.
    const std::vector<BYTE> before = Stream({head, member, other, line});

    CString fileName;
    ASSERT_EQ(WriteUserPart(head, J("部品A"), fileName), UserPartResult::Written);
    EXPECT_EQ(std::string(fileName.GetString()).substr(0, 4), "USR@");
    // "USR@", four hexadecimal digits and ".iop" make 12 characters.
    EXPECT_EQ(fileName.GetLength(), 12);
    // The page's elements end as they were.
    EXPECT_EQ(Stream({head, member, other, line}), before);

    // By hand: the header, then head, member and line, each deselected, the
    // union's corner moved to the origin.
    std::vector<std::unique_ptr<COlvoObject>> copies;
    std::vector<COlvoObject*> expected;
    // The order matters, as records follow the page's chain. "other" is passed over although it
    // stands between the member and the line.
    for (COlvoObject* p : {head, member, line})
    {
        copies.emplace_back(p->Clone(false, false));
        COlvoObject* c = copies.back().get();
        c->SetSelect(false);
        // Every copy moves by the same amount, so the distances between them stay as they are on
        // the page.
        c->OffsetSelf(-rcUnion.left, -rcUnion.top);
        expected.push_back(c);
    }
    LeBytes fixture;
    // The header holds the number of records, 3, and the size of the union with 2 added each way:
    // a union 200 wide is stored as 202.
    fixture.Raw(HeaderBytes(J("部品A").GetString(), 3, rcUnion.Width() + 2, rcUnion.Height() + 2, 3));
    fixture.Raw(Stream(expected));
    const fs::path path = fs::path(folder) / fileName.GetString();
    EXPECT_EQ(FileBytes(path), fixture.b);

    CPartsReader reader;
    CPartsChain chain;
    PartsFileHeader header{};
    ASSERT_EQ(reader.Read(path.c_str(), chain, &header), PartsReadResult::Read);
    EXPECT_EQ(GetPartsName(header), J("部品A"));
    ASSERT_EQ(chain.GetObjects().size(), 3u);
    // Comparing serialized bytes covers all stored fields, but not the links, so the next line
    // checks one of those on its own.
    EXPECT_EQ(Stream(chain.GetObjects()), Stream(expected));
    EXPECT_EQ(chain.GetObjects()[0]->GetNext(), chain.GetObjects()[1]);
    EXPECT_EQ(chain.GetObjects()[2]->GetType(), ElementKind::Line);

    // Another reader of the layout.
    const std::string script = R"(import struct, sys
d = open(sys.argv[1], 'rb').read()
name, marker, count, w, h, version, rest = struct.unpack('<64sHhhhh54s', d[:128])
print(name.split(b'\0')[0].decode('cp932'), hex(marker), count, w, h, version, rest == bytes(54))
)";
    // The "<" in the script's format means low byte first without padding, so the fields add up to
    // exactly 128 bytes; struct refuses a slice of any other size.
    const std::string out = RunScript(scratch.Root(), Python(), script, "'" + path.string() + "'");
    EXPECT_EQ(out, "部品A 0x4f0 3 " + std::to_string(rcUnion.Width() + 2) + " " + std::to_string(rcUnion.Height() + 2) +
                       " 3 True\n");
}

TEST_F(PartsFileTest, NothingSelectedWritesNoFile)
{
    MakePage();
    // The member remains combined with the head, but that link alone does not make a part:
    // something must be selected.
    head->SetSelect(false);
    line->SetSelect(false);
    CString fileName;
    EXPECT_EQ(WriteUserPart(head, "x", fileName), UserPartResult::NothingSelected);
    EXPECT_TRUE(fs::is_empty(folder));
}

TEST_F(PartsFileTest, APartThatFailsToWriteLeavesNoFile)
{
    MakePage();
    // Without the element services a rich-text box cannot write its text.
    COlvoObject* rich = Add(ElementKind::RichTextBox, CString(), CRect(0, 0, 50, 50));
    // The box is the last in the chain, behind elements that can be written, so the failure comes
    // late. Even then no file may be left and the caller gets no name.
    rich->SetSelect(true);
    SetElementServices(nullptr);
    CString fileName;
    CFileException error;
    EXPECT_EQ(WriteUserPart(head, "x", fileName, &error), UserPartResult::Failed);
    EXPECT_TRUE(fileName.IsEmpty());
    EXPECT_TRUE(fs::is_empty(folder));
}

TEST_F(PartsFileTest, UserPartNamesSkipTakenOnesUntilNoneIsFree)
{
    // Only the low 16 bits go into the name, so the search starts at FFFE. With FFFE and FFFF
    // taken it goes on at 0000.
    const DWORD dwTick = 0x1234FFFE;
    std::ofstream(fs::path(folder) / "USR@FFFE.iop");
    std::ofstream(fs::path(folder) / "USR@FFFF.iop");
    EXPECT_EQ(MakeUserPartFileName(folder.c_str(), dwTick), CString("USR@0000.iop"));
    // Takes all 65536 names, so the search must end after one full round and report that with an
    // empty name.
    for (int i = 0; i < 0x10000; ++i)
    {
        char name[16];
        std::snprintf(name, sizeof name, "USR@%04X.iop", i);
        std::ofstream(fs::path(folder) / name);
    }
    EXPECT_TRUE(MakeUserPartFileName(folder.c_str(), dwTick).IsEmpty());
    // The page is needed because with nothing selected the write would end with another result
    // before the names mattered.
    MakePage();
    CString fileName;
    CFileException error;
    EXPECT_EQ(WriteUserPart(head, "x", fileName, &error), UserPartResult::NoFreeName);
    EXPECT_EQ(error.m_cause, CFileException::directoryFull);
}

TEST_F(PartsFileTest, AnOlderPartIsReadThroughTheLoader)
{
    std::vector<BYTE> bytes = DorvPartsBytes({DorvSampleObject(5, 1), DorvSampleObject(10, 2)}, 2, 2);
    // Four bytes, so that the terminating zero is copied along with the three letters.
    std::memcpy(bytes.data(), "old", 4);
    // The low bytes of the two sizes. They have to be above zero, or the header would be turned
    // down before any record is read.
    bytes[68] = 40; // width and height
    bytes[70] = 30;
    const fs::path path = fs::path(folder) / "ar@old.iop";
    WriteBytes(path, bytes);
    CPartsReader reader;
    CPartsChain chain;
    PartsFileHeader header{};
    ASSERT_EQ(reader.Read(path.c_str(), chain, &header, nullptr, &styles()), PartsReadResult::Read);
    EXPECT_TRUE(reader.HasLoader());
    EXPECT_EQ(GetPartsName(header), CString("old"));
    ASSERT_EQ(chain.GetObjects().size(), 2u);
    // The older type numbers 5 and 10 become a rectangle and a text box, in the order of the
    // records and linked like those of a newer part.
    EXPECT_EQ(chain.GetObjects()[0]->GetType(), ElementKind::Rectangle);
    EXPECT_EQ(chain.GetObjects()[1]->GetType(), ElementKind::TextBox);
    EXPECT_EQ(chain.GetObjects()[0]->GetNext(), chain.GetObjects()[1]);
}

// An older part's record reaches far past any page: it is held to the range
// a page can hold, so that the palette can still drop it where it is let go.
TEST_F(PartsFileTest, AnOlderPartFarOutIsHeldAndDropsWhereItIsLetGo)
{
    DorvObjectRecord far = DorvSampleObject(5, 1);
    // From -2000000000 to 2000000000 is a width of 4000000000, more than a 32-bit int can hold, so
    // any sum done with these values unchanged would overflow.
    far.X[0] = -2000000000;
    far.X[1] = 2000000000;
    far.Y[1] = 2000000000;
    std::vector<BYTE> bytes = DorvPartsBytes({far}, 1, 2);
    bytes[68] = 40;
    bytes[70] = 30;
    const fs::path path = fs::path(folder) / "ar@far.iop";
    WriteBytes(path, bytes);
    CPartsReader reader;
    CPartsChain chain;
    ASSERT_EQ(reader.Read(path.c_str(), chain, nullptr, nullptr, &styles()), PartsReadResult::Read);
    ASSERT_EQ(chain.GetObjects().size(), 1u);
    COlvoObject& e = *chain.GetObjects()[0];
    // Each edge is held to one million either side of zero, which leaves a width of 2000000.
    EXPECT_EQ(e.m_ObjectData.Rect.left, -1000000);
    EXPECT_EQ(e.m_ObjectData.Rect.right, 1000000);

    // The move keeps the size: the left edge goes to 300 and the right to 2000300. The subtraction
    // below is done in 64 bits so that the check itself cannot overflow.
    e.MoveTo(300, 200);
    const CRect rc = e.GetRect(100, true, false, true, true);
    EXPECT_EQ(rc.left, 300);
    EXPECT_EQ(rc.top, 200);
    EXPECT_EQ(static_cast<long long>(rc.right) - rc.left, 2000000);
}

TEST_F(PartsFileTest, HeadersThatStandForNothingYieldNoElements)
{
    // A record with nothing but its type set. Its InherentDataSize is 0, so the element ends with
    // the record and no further block is expected.
    ObjectData blank{};
    blank.Type = ElementKind::Rectangle;
    std::vector<BYTE> record(sizeof blank);
    std::memcpy(record.data(), &blank, sizeof blank);
    ObjectData lying = blank;
    lying.InherentDataSize = 1000; // promises bytes the file lacks
    std::vector<BYTE> lyingRecord(sizeof lying);
    std::memcpy(lyingRecord.data(), &lying, sizeof lying);
    // Puts two byte blocks together, a header and its records or, for the last case, two records.
    auto file = [](const std::vector<BYTE>& header, const std::vector<BYTE>& rest) {
        std::vector<BYTE> b = header;
        b.insert(b.end(), rest.begin(), rest.end());
        return b;
    };
    struct Case
    {
        const char* name;
        std::vector<BYTE> bytes;
        PartsReadResult result;
    };
    const std::vector<BYTE> good = HeaderBytes("p", 1, 10, 10, 3);
    std::vector<BYTE> cut = good;
    // 100 of the 128 header bytes, which counts as a file that cannot be opened and not as a bad
    // header.
    cut.resize(100);
    // The count is held against the bytes present before any element is read, so 32767 elements
    // with one record, or a record one byte short, is a bad header. A complete record that
    // promises a missing block passes that check and is found damaged only while reading.
    const Case cases[] = {
        {"whole", file(good, record), PartsReadResult::Read},
        {"header cut short", cut, PartsReadResult::CannotOpen},
        {"empty file", {}, PartsReadResult::CannotOpen},
        {"no records", good, PartsReadResult::BadHeader},
        {"zero width", file(HeaderBytes("p", 1, 0, 10, 3), record), PartsReadResult::BadHeader},
        {"negative height", file(HeaderBytes("p", 1, 10, -5, 3), record), PartsReadResult::BadHeader},
        {"zero count", file(HeaderBytes("p", 0, 10, 10, 3), record), PartsReadResult::BadHeader},
        {"negative count", file(HeaderBytes("p", -3, 10, 10, 3), record), PartsReadResult::BadHeader},
        {"huge count", file(HeaderBytes("p", 32767, 10, 10, 3), record), PartsReadResult::BadHeader},
        {"old huge count", file(HeaderBytes("p", 200, 10, 10, 2), record), PartsReadResult::BadHeader},
        {"record cut short", file(good, std::vector<BYTE>(record.begin(), record.end() - 1)),
         PartsReadResult::BadHeader},
        {"block missing", file(good, lyingRecord), PartsReadResult::Damaged},
        {"second record damaged", file(HeaderBytes("p", 2, 10, 10, 3), file(record, lyingRecord)),
         PartsReadResult::Damaged},
    };
    // One reader serves all the cases in turn, so a failed read must not affect the next file.
    CPartsReader reader;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const fs::path path = fs::path(folder) / "case.iop";
        WriteBytes(path, c.bytes);
        CPartsChain chain;
        EXPECT_EQ(reader.Read(path.c_str(), chain), c.result);
        // Elements are handed over only after a full success. In the last case the first record is
        // good, yet the chain must still be empty.
        EXPECT_EQ(chain.IsEmpty(), c.result != PartsReadResult::Read);
    }
    CPartsChain chain;
    EXPECT_EQ(reader.Read((fs::path(folder) / "missing.iop").c_str(), chain), PartsReadResult::CannotOpen);
}

TEST_F(PartsFileTest, NamesAreCutAtAWholeCharacter)
{
    PartsFileHeader header{};
    // 62 ASCII bytes and a double-byte character across bytes 62 and 63,
    // with no terminator in the field.
    std::memset(header.Name, 'a', sizeof header.Name);
    header.Name[62] = static_cast<char>(0x95);
    header.Name[63] = static_cast<char>(0x69);
    // At most 63 bytes count as the name. Byte 62 would be half a character, so the name ends
    // after 62.
    EXPECT_EQ(GetPartsName(header), CString(std::string(62, 'a').c_str()));
    // The pair now lies at bytes 61 and 62 and fits whole, giving 63. The byte at 63 is beyond the
    // limit and is not counted.
    header.Name[61] = static_cast<char>(0x95);
    header.Name[62] = static_cast<char>(0x69);
    EXPECT_EQ(GetPartsName(header).GetLength(), 63);

    // 61 letters and two double-byte characters make 65 bytes. The first character ends at exactly
    // 63 and stays; the second is dropped, which leaves the last byte for the terminator.
    const std::string long_name = std::string(61, 'b') + J("部品").GetString();
    SetPartsName(header, long_name.c_str());
    EXPECT_EQ(std::string(header.Name), std::string(61, 'b') + J("部").GetString());
    EXPECT_EQ(header.Name[63], 0);
    // 62 letters and one character would need 64 bytes, so the character is dropped whole and 62
    // remain. The longer name set before must not show through behind them.
    SetPartsName(header, (std::string(62, 'c') + J("部").GetString()).c_str());
    EXPECT_EQ(std::string(header.Name), std::string(62, 'c'));
}

TEST_F(PartsFileTest, AStopBetweenElementsYieldsNone)
{
    MakePage();
    CString fileName;
    ASSERT_EQ(WriteUserPart(head, "x", fileName), UserPartResult::Written);
    // Already set before reading starts, so the outcome depends on no timing and needs no second
    // thread. The file is a good one with three elements, and only the flag can keep the chain
    // empty.
    std::atomic<bool> stop{true};
    CPartsReader reader;
    CPartsChain chain;
    EXPECT_EQ(reader.Read(GetPartsFilePath(fileName), chain, nullptr, &stop), PartsReadResult::Stopped);
    EXPECT_TRUE(chain.IsEmpty());
}

} // namespace

} // namespace parts_file_test
