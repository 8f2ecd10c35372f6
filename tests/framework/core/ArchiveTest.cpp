/*
 * Pins the archive's byte format and its behaviour on damaged input. A test stores through a
 * lambda given to StoreToBytes, compares the result with bytes written out by hand, then reads
 * them back in LoadFromBytes; ArchiveCause turns a thrown archive exception into its cause, or -1
 * when nothing was thrown. The object tests rest on one numbering: classes and objects share a map
 * counted from 1 in stream order, and index 0 is the null pointer. The serial classes count their
 * live instances in statics, which the ArchiveObjects fixture resets before a test and expects at
 * zero after it.
 */
#include "framework/core/Archive.h"
#include "framework/core/Array.h"
#include "tests/support/ArchiveBytes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace archive_test
{

using Bytes = std::vector<BYTE>;

namespace
{
// Joins the parts in the order given; an empty part adds nothing. The hand-written streams are
// built from it piece by piece.
Bytes Cat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// The terminating zero is left out, since the archive stores names by length. Because strlen stops
// at the first zero, a zero inside the data has to be added as a part of its own.
Bytes Text(const char* s)
{
    return Bytes(s, s + std::strlen(s));
}

// Low byte first whatever the host's byte order: 0x1234 gives 34 12.
Bytes Word(WORD w)
{
    return {static_cast<BYTE>(w), static_cast<BYTE>(w >> 8)};
}

// Tags as the archive writes them: a new class with its schema and name, a
// reference to the class or object at a map index.
Bytes NewClass(const char* name, WORD schema)
{
    // For "CTestItem" with schema 1 this gives FF FF 01 00 09 00 and the nine letters. The
    // object's own data follows directly, with no length in between.
    return Cat({{0xFF, 0xFF}, Word(schema), Word(static_cast<WORD>(std::strlen(name))), Text(name)});
}

// The high bit tells a class from an object: index 1 becomes 0x8001, stored as 01 80. This short
// form holds only for indices below 0x7FFF; above that the archive uses the six-byte tags pinned
// in BigTagsFromIndex0x7FFF.
Bytes ClassRef(WORD index)
{
    return Word(static_cast<WORD>(0x8000 | index));
}

// Index 0 gives the null pointer, so ObjectRef(0) stands for an empty member. Like ClassRef it
// makes the short form only, for indices below 0x7FFF.
Bytes ObjectRef(WORD index)
{
    return Word(index);
}

// nDepth object arrays of the class named, each holding the next (class index
// 1, one element); with bEnd the innermost holds a null, else the bytes stop
// there.
Bytes NestedArrays(const char* className, int nDepth, bool bEnd)
{
    // The outermost array brings the new class tag, which takes index 1; the deeper levels can
    // then refer to it.
    Bytes b = Cat({NewClass(className, 0), Word(1)});
    const Bytes level = Cat({ClassRef(1), Word(1)});
    // Starts at 1 because the first level is already written. A depth of 3 gives the new class tag
    // with its count and two repeats of 01 80 01 00.
    for (int i = 1; i < nDepth; ++i)
        b.insert(b.end(), level.begin(), level.end());
    // The null is the innermost array's single element. Without it the count still promises one
    // element, so a reader runs out of bytes there, unless the caller appends a tag of its own.
    if (bEnd)
        b.insert(b.end(), {0x00, 0x00});
    return b;
}

} // namespace

// ---------------------------------------------------------------------------
// Serial classes used below. Live instances are counted so that tests see
// leaks and double deletes.

class CTestItem : public CObject
{
    DECLARE_SERIAL(CTestItem)
public:
    // Loading creates the object through this constructor, so objects made by the archive are
    // counted as well as those made by a test.
    CTestItem() { ++s_live; }
    explicit CTestItem(LONG v) : m_value(v) { ++s_live; }
    ~CTestItem() override { --s_live; }
    // The body is the four bytes of the value and nothing else; the base class is not called. The
    // sizes in the tests below depend on this.
    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring())
            ar << m_value;
        else
            ar >> m_value;
    }
    LONG m_value = 0;
    // Shared with CTestDerived, whose instances pass through the same constructor and destructor.
    static int s_live;
};
int CTestItem::s_live = 0;
// The 1 is the schema written into the new class tag; a stream that gives another number for this
// class is refused with badSchema.
IMPLEMENT_SERIAL(CTestItem, CObject, 1)

class CTestDerived : public CTestItem
{
    DECLARE_SERIAL(CTestDerived)
public:
    // Serialize is inherited, so a derived object has the same four-byte body and differs in the
    // stream by its class tag alone.
    CTestDerived() = default;
};
IMPLEMENT_SERIAL(CTestDerived, CTestItem, 1)

// Holds a reference to another object (not owned), an owned child and a word
// after the child.
class CTestLink : public CObject
{
    DECLARE_SERIAL(CTestLink)
public:
    // Only the child is owned. When a read fails after the child is in place, deleting the link
    // frees the child too, so whoever cleans up must not delete that child a second time.
    ~CTestLink() override { delete m_pChild; }
    void Serialize(CArchive& ar) override
    {
        // The tail comes after the child on purpose: bytes that stop there fail at a moment when
        // the link already holds a finished child.
        if (ar.IsStoring())
            ar << m_pRef << m_pChild << m_tail;
        else
        {
            // The member is assigned once the referenced object has been read completely; if that
            // read throws, m_pRef stays null.
            CObject* pRef;
            ar >> pRef;
            m_pRef = pRef;
            ar >> m_pChild >> m_tail;
        }
    }
    CObject* m_pRef = nullptr;
    CTestItem* m_pChild = nullptr;
    WORD m_tail = 0;
};
IMPLEMENT_SERIAL(CTestLink, CObject, 0)

// Reads schema 1 and 2 of itself.
class CTestVersioned : public CObject
{
    DECLARE_SERIAL(CTestVersioned)
public:
    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring())
        {
            ar << m_a << m_b;
            return;
        }
        // Asking for the schema uses it up: the second call gives UINT(-1), as the test below
        // expects. A class that needs the number more than once has to keep the first answer.
        m_schemaSeen = ar.GetObjectSchema();
        m_schemaSeenAgain = ar.GetObjectSchema();
        ar >> m_a;
        // A schema 1 body ends after m_a. Reading m_b regardless would take the next two bytes of
        // the stream, for example the tag 01 80 of the object that follows.
        if (m_schemaSeen >= 2)
            ar >> m_b;
    }
    WORD m_a = 0, m_b = 0;
    UINT m_schemaSeen = 0, m_schemaSeenAgain = 0;
};
// The flag lets an object stored with another schema through to Serialize, which then has to cope
// with it. Without the flag the archive refuses the mismatch, as it does for CTestItem.
IMPLEMENT_SERIAL(CTestVersioned, CObject, VERSIONABLE_SCHEMA | 2)

// A class written but never registered for loading.
class CTestUnregistered : public CObject
{
    DECLARE_DYNAMIC(CTestUnregistered)
};
// Built by hand in place of IMPLEMENT_SERIAL, which would also register the class. The schema of 1
// lets it be written, while a reader finds no class under this name.
const CRuntimeClass CTestUnregistered::classCTestUnregistered = {"CTestUnregistered", sizeof(CTestUnregistered), 1,
                                                                 nullptr, RUNTIME_CLASS(CObject)};
const CRuntimeClass* CTestUnregistered::GetRuntimeClass() const
{
    return RUNTIME_CLASS(CTestUnregistered);
}

// An object array whose live instances are counted; like CObArray it does not
// own its elements.
class CTestArray : public CObArray
{
    DECLARE_SERIAL(CTestArray)
public:
    // Loading creates arrays through this constructor too, so the count covers the levels of a
    // nested stream.
    CTestArray() { ++s_live; }
    ~CTestArray() override { --s_live; }
    static int s_live;
};
int CTestArray::s_live = 0;
// The body format is that of CObArray: a count, then one tagged object per element.
IMPLEMENT_SERIAL(CTestArray, CObArray, 0)

// Deletes a chain of arrays each holding the next as its first element.
void DeleteChain(CObject* pOb)
{
    // The next pointer is fetched before its holder is deleted. A loop is used so that depth costs
    // no stack. The chain must consist of arrays only, since the cast is unchecked, and must not
    // lead back to itself; an empty array or a null element ends it.
    while (pOb != nullptr)
    {
        auto* pArray = static_cast<CObArray*>(pOb);
        pOb = pArray->GetSize() > 0 ? pArray->GetAt(0) : nullptr;
        delete pArray;
    }
}

// The counters are statics and outlive a test, so they are reset first to keep one failure from
// spreading. TearDown runs after the test body's local objects are gone: a count above zero then
// means a leak, one below zero an object deleted more often than it was created.
class ArchiveObjects : public ::testing::Test
{
protected:
    void SetUp() override { CTestItem::s_live = CTestArray::s_live = 0; }
    void TearDown() override
    {
        EXPECT_EQ(CTestItem::s_live, 0);
        EXPECT_EQ(CTestArray::s_live, 0);
    }
};

// ---------------------------------------------------------------------------

TEST(ArchivePrimitives, WriteLittleEndianAndReadBack)
{
    // The literals choose their overloads by type: 5 and 6u go as four bytes each, 'x' and the two
    // bools as one byte each. Together the values make 52 bytes.
    const Bytes bytes = StoreToBytes([](CArchive& ar) {
        ar << static_cast<BYTE>(0x12) << static_cast<WORD>(0x3456) << static_cast<DWORD>(0x789ABCDE)
           << static_cast<LONG>(-2) << static_cast<short>(-3) << 'x' << 5 << 6u << true << false << 1.5f << -2.25
           << static_cast<LONGLONG>(-0x0102030405060708LL) << static_cast<ULONGLONG>(0x1122334455667788ULL);
    });
    // The floating point values go as their IEEE bits, low byte first: 1.5f is 0x3FC00000, stored
    // 00 00 C0 3F, and -2.25 is 0xC002000000000000. Negative integers are two's complement, so
    // -0x0102030405060708 starts F8 F8 F9.
    const Bytes expected = {0x12, 0x56, 0x34, 0xDE, 0xBC, 0x9A, 0x78, 0xFE, 0xFF, 0xFF, 0xFF, 0xFD, 0xFF,
                            'x',  5,    0,    0,    0,    6,    0,    0,    0,    1,    0,    0x00, 0x00,
                            0xC0, 0x3F, 0,    0,    0,    0,    0,    0,    0x02, 0xC0, 0xF8, 0xF8, 0xF9,
                            0xFA, 0xFB, 0xFC, 0xFD, 0xFE, 0x88, 0x77, 0x66, 0x55, 0x44, 0x33, 0x22, 0x11};
    EXPECT_EQ(bytes, expected);

    // The stream holds neither types nor separators, so the variables have to match the stored
    // types in width and order; one wrong width would shift the values after it.
    LoadFromBytes(bytes, [](CArchive& ar) {
        BYTE by;
        WORD w;
        DWORD dw;
        LONG l;
        short s;
        char ch;
        int i;
        unsigned u;
        bool t, f;
        float fl;
        double d;
        LONGLONG ll;
        ULONGLONG ull;
        ar >> by >> w >> dw >> l >> s >> ch >> i >> u >> t >> f >> fl >> d >> ll >> ull;
        EXPECT_EQ(by, 0x12);
        EXPECT_EQ(w, 0x3456);
        EXPECT_EQ(dw, 0x789ABCDEu);
        EXPECT_EQ(l, -2);
        EXPECT_EQ(s, -3);
        EXPECT_EQ(ch, 'x');
        EXPECT_EQ(i, 5);
        EXPECT_EQ(u, 6u);
        EXPECT_TRUE(t);
        EXPECT_FALSE(f);
        EXPECT_EQ(fl, 1.5f);
        EXPECT_EQ(d, -2.25);
        EXPECT_EQ(ll, -0x0102030405060708LL);
        EXPECT_EQ(ull, 0x1122334455667788ULL);
    });
}

// The WORD takes two of the three bytes, so the DWORD finds one where it needs four. Typed reads
// throw in that case, as they have no way to report a partial value.
TEST(ArchivePrimitives, ReadingPastTheEndThrowsEndOfFile)
{
    LoadFromBytes({1, 2, 3}, [](CArchive& ar) {
        WORD w;
        ar >> w;
        DWORD dw;
        EXPECT_EQ(ArchiveCause([&] { ar >> dw; }), CArchiveException::endOfFile);
    });
    // Raw reads come back short instead.
    LoadFromBytes({1, 2, 3}, [](CArchive& ar) {
        BYTE buf[8] = {};
        // The return value is the number of bytes delivered: 3 of the 8 asked for, then 0 at the
        // end, with no exception either time. Callers of Read must compare it with what they asked
        // for.
        EXPECT_EQ(ar.Read(buf, 8), 3u);
        EXPECT_EQ(ar.Read(buf, 8), 0u);
    });
}

// The cause names what the archive is, not what was tried: storing into a loading archive gives
// readOnly, and extracting from a storing one gives writeOnly.
TEST(ArchivePrimitives, WrongDirectionThrows)
{
    LoadFromBytes({1, 2}, [](CArchive& ar) {
        EXPECT_EQ(ArchiveCause([&] { ar << static_cast<BYTE>(1); }), CArchiveException::readOnly);
    });
    // The returned bytes are dropped, since the check inside the lambda is the whole test.
    StoreToBytes([](CArchive& ar) {
        BYTE b;
        EXPECT_EQ(ArchiveCause([&] { ar >> b; }), CArchiveException::writeOnly);
    });
}

// The values i * 7 run through 256 different bytes before they repeat, so a chunk lost, doubled or
// shifted at a buffer edge shows up in the comparison.
TEST(ArchivePrimitives, LargeWritesAndReadsCrossTheBuffer)
{
    Bytes big(10000);
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<BYTE>(i * 7);
    const Bytes bytes = StoreToBytes([&](CArchive& ar) {
        // One leading byte keeps the block from starting at the beginning of the buffer. The short
        // write that follows leaves the buffer partly filled when the 9900-byte write arrives.
        ar << static_cast<BYTE>(0xAA);
        ar.Write(big.data(), 100);
        ar.Write(big.data() + 100, static_cast<UINT>(big.size() - 100));
    });
    ASSERT_EQ(bytes.size(), big.size() + 1);
    EXPECT_TRUE(std::equal(big.begin(), big.end(), bytes.begin() + 1));

    LoadFromBytes(bytes, [&](CArchive& ar) {
        BYTE b;
        ar >> b;
        Bytes back(big.size());
        // The reads split at 50 where the writes split at 100, so the reader cannot depend on how
        // the data was written.
        EXPECT_EQ(ar.Read(back.data(), 50), 50u);
        EXPECT_EQ(ar.Read(back.data() + 50, static_cast<UINT>(back.size() - 50)), back.size() - 50);
        EXPECT_EQ(back, big);
    });
}

// A loading archive fills its buffer ahead of what has been extracted. Close has to move the file
// back by the unused part, so that whoever reads the file next starts after the DWORD, at 4, and
// not at the end of the read-ahead.
TEST(ArchiveFile, CloseLeavesALoadedFileAtTheArchivePosition)
{
    CMemFile file;
    const Bytes data(1000, 0x55);
    file.Write(data.data(), 1000);
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load, 256);
    DWORD dw;
    ar >> dw;
    ar.Close();
    EXPECT_EQ(file.GetPosition(), 4u);
}

TEST(ArchiveFile, RemainingLengthCountsTheReadAhead)
{
    CMemFile file;
    const Bytes data(1000, 0x55);
    file.Write(data.data(), 1000);
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load, 256);
    // Asked before anything is extracted, the answer is the whole file.
    EXPECT_EQ(ar.GetRemainingLength(), 1000u);
    DWORD dw;
    ar >> dw;
    // The archive has read a buffer ahead; what is left is counted from
    // where it stands.
    EXPECT_EQ(ar.GetRemainingLength(), 996u);
    // More than the 256-byte buffer can hold, so the read has to join what is buffered with what
    // is still in the file.
    Bytes rest(996);
    EXPECT_EQ(ar.Read(rest.data(), 996), 996u);
    EXPECT_EQ(ar.GetRemainingLength(), 0u);
}

// Flush puts the first DWORD into the file, which gives length 4. The second is still in the
// buffer when Abort drops it.
TEST(ArchiveFile, AbortWritesNothingAndFlushWritesTheBuffer)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        ar << static_cast<DWORD>(1);
        ar.Flush();
        EXPECT_EQ(file.GetLength(), 4u);
        ar << static_cast<DWORD>(2);
        ar.Abort();
    }
    // Checked after the inner block, so that the archive's destructor has run as well; it must not
    // write the dropped bytes either.
    EXPECT_EQ(file.GetLength(), 4u);
}

// ---------------------------------------------------------------------------

TEST(ArchiveCount, EncodingAtTheBoundaries)
{
    // A count below 0xFFFF is one WORD. 0xFFFF announces a DWORD, so it cannot stand for itself:
    // 0xFFFE is the largest short count, and 0xFFFF already takes six bytes.
    const struct
    {
        DWORD_PTR count;
        Bytes bytes;
    } cases[] = {
        {0, {0x00, 0x00}},
        {0x1234, {0x34, 0x12}},
        {0xFFFE, {0xFE, 0xFF}},
        {0xFFFF, {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00}},
        {0x10000, {0xFF, 0xFF, 0x00, 0x00, 0x01, 0x00}},
        {0xFFFFFFFF, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.count);
        const Bytes bytes = StoreToBytes([&](CArchive& ar) { ar.WriteCount(c.count); });
        EXPECT_EQ(bytes, c.bytes);
        // Reading back shows that the reader takes the same turn at each boundary as the writer.
        LoadFromBytes(bytes, [&](CArchive& ar) { EXPECT_EQ(ar.ReadCount(), c.count); });
    }
}

TEST(ArchiveCount, TruncatedCountThrowsEndOfFile)
{
    // The first WORD promises four more bytes and one follows. The count must not be made up from
    // the part that is there.
    LoadFromBytes({0xFF, 0xFF, 0x01},
                  [](CArchive& ar) { EXPECT_EQ(ArchiveCause([&] { ar.ReadCount(); }), CArchiveException::endOfFile); });
}

// ---------------------------------------------------------------------------

TEST(ArchiveString, LengthPrefixAtTheBoundaries)
{
    // Up to 254 the length is one byte. From 255 it is FF and a WORD, and from 65534 FF, FFFF and
    // a DWORD: 256 gives FF 00 01, and 70000, which is 0x11170, ends in 70 11 01 00.
    const struct
    {
        int length;
        Bytes prefix;
    } cases[] = {
        {0, {0x00}},
        {1, {0x01}},
        {254, {0xFE}},
        {255, {0xFF, 0xFF, 0x00}},
        {256, {0xFF, 0x00, 0x01}},
        {65533, {0xFF, 0xFD, 0xFF}},
        // 0xFFFE after 0xFF is the UTF-16 marker, so 65534 takes the long form.
        {65534, {0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}},
        {65535, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00}},
        {70000, {0xFF, 0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.length);
        // The repeating alphabet makes a text that starts one byte early or late compare unequal,
        // which a run of one letter would hide.
        std::string text(static_cast<size_t>(c.length), 'a');
        for (size_t i = 0; i < text.size(); ++i)
            text[i] = static_cast<char>('a' + i % 26);
        const CString s(text.data(), c.length);
        const Bytes bytes = StoreToBytes([&](CArchive& ar) { ar << s; });
        // Stops the test here on a wrong size, because the comparisons below step into the bytes
        // by the length of the prefix.
        ASSERT_EQ(bytes.size(), c.prefix.size() + static_cast<size_t>(c.length));
        EXPECT_TRUE(std::equal(c.prefix.begin(), c.prefix.end(), bytes.begin()));
        EXPECT_EQ(std::string(bytes.begin() + static_cast<long>(c.prefix.size()), bytes.end()), text);
        LoadFromBytes(bytes, [&](CArchive& ar) {
            CString back;
            ar >> back;
            EXPECT_EQ(back, s);
            // One more byte must fail to read, which shows that the extraction used up exactly the
            // prefix and the text.
            BYTE b;
            EXPECT_EQ(ArchiveCause([&] { ar >> b; }), CArchiveException::endOfFile);
        });
    }
}

TEST(ArchiveString, BytesAreKeptAsTheyAre)
{
    // Code page 932 text with a trail byte 0x5C, and an embedded zero.
    const CString s("\x95\x5C\x00\x82\xA0", 5);
    const Bytes bytes = StoreToBytes([&](CArchive& ar) { ar << s; });
    // The prefix counts bytes, not characters: 0x95 0x5C is one character and counts as two.
    EXPECT_EQ(bytes, (Bytes{5, 0x95, 0x5C, 0x00, 0x82, 0xA0}));
    LoadFromBytes(bytes, [&](CArchive& ar) {
        CString back;
        ar >> back;
        EXPECT_EQ(back, s);
    });
}

TEST(ArchiveString, Utf16FormIsReadAsCodePage932)
{
    // The length after the marker FF FE FF counts 16-bit units and grows by the same steps as a
    // plain one: a BYTE, then FF and a WORD, then FF, FFFF and a DWORD. In the first case two
    // units make four bytes, and 42 30 is U+3042, which becomes 82 A0.
    const struct
    {
        const char* name;
        Bytes bytes;
        CString expected;
    } cases[] = {
        // "Aあ": marker, BYTE length 2, then UTF-16LE
        {"short", {0xFF, 0xFE, 0xFF, 0x02, 'A', 0x00, 0x42, 0x30}, CString("A\x82\xA0")},
        {"empty", {0xFF, 0xFE, 0xFF, 0x00}, CString()},
        // WORD length after the marker
        {"word length", {0xFF, 0xFE, 0xFF, 0xFF, 0x01, 0x00, 0x42, 0x30}, CString("\x82\xA0")},
        // DWORD length after the marker
        {"dword length", {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0x00, 0x00, 0x00, 'z', 0x00}, CString("z")},
        // A character code page 932 does not have
        {"unmappable", {0xFF, 0xFE, 0xFF, 0x01, 0xAC, 0x20}, CString("?")},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        LoadFromBytes(c.bytes, [&](CArchive& ar) {
            CString s;
            ar >> s;
            EXPECT_EQ(s, c.expected);
        });
    }
}

TEST(ArchiveString, CorruptOrTruncatedLengthsThrowEndOfFile)
{
    // The cases stop inside the length, inside the text, or promise far more than follows. A huge
    // claim has to end in the same endOfFile as a small one, so the length cannot be relied on
    // before the bytes are there.
    const Bytes cases[] = {
        {0x05, 'a', 'b'},
        {0xFF},
        {0xFF, 0x00},
        {0xFF, 0x00, 0x01, 'a'},
        {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 'a', 'b'},                    // claims 2 GB
        {0xFF, 0xFE, 0xFF, 0x02, 'A', 0x00, 0x42},                               // odd UTF-16 tail
        {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x10, 'A', 0x00}, // claims 256 M characters
    };
    for (const Bytes& c : cases)
    {
        // No two cases have the same size, so the size is enough to name the one that failed.
        SCOPED_TRACE(c.size());
        LoadFromBytes(c, [](CArchive& ar) {
            CString s;
            EXPECT_EQ(ArchiveCause([&] { ar >> s; }), CArchiveException::endOfFile);
        });
    }
}

// WriteString adds neither a length nor a line end, so the two texts simply join. The CR that ends
// the first stands before a CR LF: the CR closes "four", and the pair closes an empty line.
TEST(ArchiveString, LinesReadWithEveryLineEnd)
{
    const Bytes bytes = StoreToBytes([](CArchive& ar) {
        ar.WriteString("one\r\ntwo\n\nthree\rfour\r");
        ar.WriteString("\r\nlast");
    });
    EXPECT_EQ(bytes, Text("one\r\ntwo\n\nthree\rfour\r\r\nlast"));
    LoadFromBytes(bytes, [](CArchive& ar) {
        std::vector<std::string> lines;
        CString line;
        // ReadString returns false only when nothing at all is left; "last" has no line end and
        // still counts as a line. The failing call leaves the string empty.
        while (ar.ReadString(line))
            lines.emplace_back(line.GetString());
        EXPECT_EQ(lines, (std::vector<std::string>{"one", "two", "", "three", "four", "", "last"}));
        EXPECT_TRUE(line.IsEmpty());
    });
}

// With a 128-byte buffer the line has to be put together from about forty fills. The "x" after it
// shows that CR LF was taken as one line end; otherwise an empty line would come between.
TEST(ArchiveString, LineLongerThanTheBuffer)
{
    const std::string longLine(5000, 'q');
    const Bytes bytes = Text((longLine + "\r\nx").c_str());
    CMemFile file;
    file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load, 128);
    CString line;
    ASSERT_TRUE(ar.ReadString(line));
    EXPECT_EQ(std::string(line.GetString()), longLine);
    ASSERT_TRUE(ar.ReadString(line));
    EXPECT_EQ(line, "x");
    EXPECT_FALSE(ar.ReadString(line));
}

// ---------------------------------------------------------------------------

TEST_F(ArchiveObjects, SmallGraphBytesArePinned)
{
    CTestItem a(0x11), b(0x22);
    // The second &a is recognised by its address and written as a reference, without a body. The
    // cast gives the null a pointer type, so that the object overload is chosen.
    const Bytes bytes = StoreToBytes([&](CArchive& ar) { ar << &a << &b << &a << static_cast<CObject*>(nullptr); });
    const Bytes expected = Cat({
        {0xFF, 0xFF, 0x01, 0x00, 0x09, 0x00}, // new class, schema 1, name length 9
        Text("CTestItem"),
        {0x11, 0x00, 0x00, 0x00}, // a: class index 1, object index 2
        {0x01, 0x80},             // b: reference to class 1 ...
        {0x22, 0x00, 0x00, 0x00}, // ... object index 3
        {0x02, 0x00},             // a again
        {0x00, 0x00},             // null
    });
    EXPECT_EQ(bytes, expected);

    LoadFromBytes(bytes, [](CArchive& ar) {
        CTestItem *pA, *pB, *pA2;
        // Starts as a non-null value, so that the null found later must have come from the
        // archive.
        CObject* pNull = reinterpret_cast<CObject*>(1);
        ar >> pA >> pB >> pA2 >> pNull;
        ASSERT_NE(pA, nullptr);
        ASSERT_NE(pB, nullptr);
        EXPECT_EQ(pA->m_value, 0x11);
        EXPECT_EQ(pB->m_value, 0x22);
        EXPECT_NE(pA, pB);
        // Three extractions gave two objects, so there are two deletes below.
        EXPECT_EQ(pA2, pA);
        EXPECT_EQ(pNull, nullptr);
        delete pA;
        delete pB;
    });
}

// Checks that references between objects of different classes come back as the same pointers, and
// that a child keeps its real class although the member holding it is of the base type.
TEST_F(ArchiveObjects, NestedGraphRoundTrip)
{
    // link1 -> ref shared, child c1; link2 -> ref link1 (an object of another
    // class), child c2 of the derived class.
    CTestItem* shared = new CTestItem(7);
    CTestLink link1, link2;
    link1.m_pRef = shared;
    link1.m_pChild = new CTestItem(1);
    link2.m_pRef = &link1;
    link2.m_pChild = new CTestDerived;
    link2.m_pChild->m_value = 2;

    // shared is written in full inside link1, where it is first met; the third item is only a
    // reference to it.
    const Bytes bytes = StoreToBytes([&](CArchive& ar) { ar << &link1 << &link2 << shared; });
    // link1 does not own what it refers to, so it is deleted here. The children go with the links
    // at the end of the test.
    delete shared;

    LoadFromBytes(bytes, [](CArchive& ar) {
        CTestLink *p1, *p2;
        CTestItem* pShared;
        ar >> p1 >> p2 >> pShared;
        EXPECT_EQ(p1->m_pRef, pShared);
        EXPECT_EQ(pShared->m_value, 7);
        EXPECT_EQ(p1->m_pChild->m_value, 1);
        EXPECT_EQ(p2->m_pRef, p1);
        // The class tag comes from the object's runtime class and not from the declared type of
        // the member.
        EXPECT_EQ(p2->m_pChild->GetRuntimeClass(), RUNTIME_CLASS(CTestDerived));
        EXPECT_EQ(p2->m_pChild->m_value, 2);
        // Deleting the links frees their children. The shared item has no owner and is deleted on
        // its own.
        delete p1;
        delete p2;
        delete pShared;
    });
}

// 0x7FFE is the last index that fits a short tag. 0x7FFF as a WORD announces a DWORD with the real
// index, whose top bit marks a class.
TEST_F(ArchiveObjects, BigTagsFromIndex0x7FFF)
{
    // Class CTestItem takes index 1, the objects 2 .. 0x7FFF + 1.
    std::vector<CTestItem> items(0x7FFF);
    for (size_t i = 0; i < items.size(); ++i)
        items[i].m_value = static_cast<LONG>(i);
    CTestDerived late;
    late.m_value = -1;
    CTestDerived late2;

    const Bytes bytes = StoreToBytes([&](CArchive& ar) {
        for (const CTestItem& it : items)
            ar << &it;
        // items[i] has index i + 2, so these three fall on 0x7FFE, 0x7FFF and 0x8000, either side
        // of the change. late then brings a new class beyond it, and late2 is the first to refer
        // to that class.
        ar << &items[0x7FFC] << &items[0x7FFD] << &items[0x7FFE] << &late << &late2 << &late;
    });
    // The first item takes 6 + 9 + 4 bytes: tag, name and value. The other 0x7FFE items take six
    // each: a class reference and a value. What follows them is the part under test.
    const size_t base = 6 + 9 + 4 + (0x7FFF - 1) * 6;
    ASSERT_GT(bytes.size(), base);
    const Bytes tail(bytes.begin() + static_cast<long>(base), bytes.end());
    const Bytes expected = Cat({
        {0xFE, 0x7F},                         // object index 0x7FFE
        {0xFF, 0x7F, 0xFF, 0x7F, 0x00, 0x00}, // object index 0x7FFF: big tag
        {0xFF, 0x7F, 0x00, 0x80, 0x00, 0x00}, // object index 0x8000
        {0xFF, 0xFF, 0x01, 0x00, 0x0C, 0x00}, // new class CTestDerived, index 0x8001
        Text("CTestDerived"),
        {0xFF, 0xFF, 0xFF, 0xFF},             // late, index 0x8002
        {0xFF, 0x7F, 0x01, 0x80, 0x00, 0x80}, // class 0x8001: big class tag
        {0x00, 0x00, 0x00, 0x00},             // late2, index 0x8003
        {0xFF, 0x7F, 0x02, 0x80, 0x00, 0x00}, // late again
    });
    EXPECT_EQ(tail, expected);

    LoadFromBytes(bytes, [&](CArchive& ar) {
        std::vector<CTestItem*> read;
        for (size_t i = 0; i < items.size() + 6; ++i)
        {
            CTestItem* p;
            ar >> p;
            read.push_back(p);
        }
        // Positions count extractions from 0: the items fill 0 to 0x7FFE, the three repeats 0x7FFF
        // to 0x8001, then come late, late2 and late again.
        EXPECT_EQ(read[0x7FFE]->m_value, 0x7FFE);
        EXPECT_EQ(read[0x7FFF], read[0x7FFC]);
        EXPECT_EQ(read[0x8000], read[0x7FFD]);
        EXPECT_EQ(read[0x8001], read[0x7FFE]);
        EXPECT_EQ(read[0x8002]->m_value, -1);
        EXPECT_EQ(read[0x8003]->GetRuntimeClass(), RUNTIME_CLASS(CTestDerived));
        EXPECT_EQ(read[0x8004], read[0x8002]);
        // The slots that repeat an earlier pointer are left out, so no object is deleted twice.
        for (size_t i = 0; i < 0x7FFF; ++i)
            delete read[i];
        delete read[0x8002];
        delete read[0x8003];
    });
}

// A stored class fits if it is the requested one or derived from it. Here a stored CTestItem is
// asked for as its own derived class, which fails although the two are related.
TEST_F(ArchiveObjects, ClassNotDerivedFromTheRequestedOneIsBadClass)
{
    CTestItem a(1);
    const Bytes bytes = StoreToBytes([&](CArchive& ar) { ar << &a << &a; });
    LoadFromBytes(bytes, [](CArchive& ar) {
        EXPECT_EQ(ArchiveCause([&] { ar.ReadObject(RUNTIME_CLASS(CTestDerived)); }), CArchiveException::badClass);
    });
    // The same check for a back reference.
    LoadFromBytes(bytes, [](CArchive& ar) {
        CTestItem* p;
        // Puts the object into the map, so that the next tag is a reference with nothing left to
        // create; the class has to be checked on that path too.
        ar >> p;
        EXPECT_EQ(ArchiveCause([&] { ar.ReadObject(RUNTIME_CLASS(CTestLink)); }), CArchiveException::badClass);
        delete p;
    });
}

TEST_F(ArchiveObjects, UnknownOrMalformedClassNameIsBadClass)
{
    CTestUnregistered u;
    const Bytes unknown = StoreToBytes([&](CArchive& ar) { ar << &u; });
    // The name has 17 letters, hence 0x11. The class adds no data, so the tag is the whole output.
    EXPECT_EQ(unknown, Cat({{0xFF, 0xFF, 0x01, 0x00, 0x11, 0x00}, Text("CTestUnregistered")}));

    const Bytes name64 = Cat({{0xFF, 0xFF, 0x01, 0x00, 0x40, 0x00}, Bytes(64, 'A')});
    // The stated length of 10 includes the zero. Compared as a C string, this name would match
    // CTestItem, so the zero itself has to be the reason for refusal.
    const Bytes zeroInName = Cat({{0xFF, 0xFF, 0x01, 0x00, 0x0A, 0x00}, Text("CTestItem"), {0x00}});
    // The length says nine and five letters follow. A name cut short counts as a bad class, unlike
    // a cut value, which is endOfFile.
    const Bytes shortName = Cat({{0xFF, 0xFF, 0x01, 0x00, 0x09, 0x00}, Text("CTest")});
    const struct
    {
        const char* name;
        const Bytes* bytes;
    } cases[] = {{"unknown", &unknown},
                 {"64 characters", &name64},
                 {"zero in the name", &zeroInName},
                 {"name cut short", &shortName}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        LoadFromBytes(*c.bytes, [](CArchive& ar) {
            EXPECT_EQ(ArchiveCause([&] { ar.ReadObject(nullptr); }), CArchiveException::badClass);
        });
    }
}

TEST_F(ArchiveObjects, SchemaMismatchIsBadSchema)
{
    // The body is complete, so the refusal can come only from schema 2 meeting a class of schema
    // 1.
    const Bytes schema2 = Cat({{0xFF, 0xFF, 0x02, 0x00, 0x09, 0x00}, Text("CTestItem"), {1, 0, 0, 0}});
    LoadFromBytes(schema2, [](CArchive& ar) {
        EXPECT_EQ(ArchiveCause([&] { ar.ReadObject(nullptr); }), CArchiveException::badSchema);
    });
}

TEST_F(ArchiveObjects, VersionableClassSeesTheStoredSchemaForEveryObject)
{
    CTestVersioned v;
    v.m_a = 5;
    v.m_b = 6;
    const Bytes current = StoreToBytes([&](CArchive& ar) { ar << &v; });
    // The flag is not stored: schema 2.
    EXPECT_EQ(current, Cat({{0xFF, 0xFF, 0x02, 0x00, 0x0E, 0x00}, Text("CTestVersioned"), {5, 0, 6, 0}}));

    // The second object refers to the class by index, and such a tag carries no schema. The
    // archive has to remember the 1 it read with the class and offer it again for this object.
    const Bytes older =
        Cat({{0xFF, 0xFF, 0x01, 0x00, 0x0E, 0x00}, Text("CTestVersioned"), {5, 0}, {0x01, 0x80}, {9, 0}});
    LoadFromBytes(older, [](CArchive& ar) {
        auto* p1 = static_cast<CTestVersioned*>(ar.ReadObject(RUNTIME_CLASS(CTestVersioned)));
        auto* p2 = static_cast<CTestVersioned*>(ar.ReadObject(RUNTIME_CLASS(CTestVersioned)));
        EXPECT_EQ(p1->m_schemaSeen, 1u);
        EXPECT_EQ(p1->m_schemaSeenAgain, static_cast<UINT>(-1));
        EXPECT_EQ(p1->m_a, 5);
        EXPECT_EQ(p2->m_schemaSeen, 1u);
        // The 9 also shows that the first object stopped after m_a; one WORD more would have
        // swallowed the tag of this one.
        EXPECT_EQ(p2->m_a, 9);
        delete p1;
        delete p2;
    });
    LoadFromBytes(current, [](CArchive& ar) {
        auto* p = static_cast<CTestVersioned*>(ar.ReadObject(nullptr));
        EXPECT_EQ(p->m_schemaSeen, 2u);
        EXPECT_EQ(p->m_b, 6);
        delete p;
    });
}

TEST_F(ArchiveObjects, BadIndicesAreRefused)
{
    // The class takes index 1 and the object index 2, so 3 is the first index past the map in the
    // cases that read this first.
    const Bytes header = Cat({{0xFF, 0xFF, 0x01, 0x00, 0x09, 0x00}, Text("CTestItem"), {1, 0, 0, 0}});
    const struct
    {
        const char* name;
        bool readFirst; // read the object of the header first
        Bytes bytes;
    } cases[] = {
        {"class reference before any class", false, {0x01, 0x80}},
        {"object reference before any object", false, {0x01, 0x00}},
        {"big class tag out of range", false, {0xFF, 0x7F, 0x05, 0x00, 0x00, 0x80}},
        {"object reference to a class entry", true, Cat({header, {0x01, 0x00}})},
        {"class reference to an object entry", true, Cat({header, {0x02, 0x80}})},
        {"object reference past the map", true, Cat({header, {0x03, 0x00}})},
        {"big object tag past the map", true, Cat({header, {0xFF, 0x7F, 0x03, 0x00, 0x00, 0x00}})},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        LoadFromBytes(c.bytes, [&](CArchive& ar) {
            // The object has index 2. No case asks for it back as an object, so the test deletes
            // it at once.
            if (c.readFirst)
                delete ar.ReadObject(nullptr);
            EXPECT_EQ(ArchiveCause([&] { ar.ReadObject(nullptr); }), CArchiveException::badIndex);
        });
    }
}

TEST_F(ArchiveObjects, ObjectWhoseReadFailsIsFreed)
{
    CTestLink link;
    link.m_pChild = new CTestItem(3);
    const Bytes bytes = StoreToBytes([&](CArchive& ar) { ar << &link; });
    // Cut into the child's value: the child is freed; cut into the word after
    // it: the link is freed, and with it the child it already holds. The
    // fixture counts the children left alive.
    for (size_t cut : {4, 1})
    {
        // The stream ends with the child's four-byte value and the two-byte tail. Cutting 4 leaves
        // half of the value, and cutting 1 leaves half of the tail.
        SCOPED_TRACE(testing::Message() << "cut " << cut);
        LoadFromBytes(Bytes(bytes.begin(), bytes.end() - static_cast<long>(cut)), [](CArchive& ar) {
            EXPECT_EQ(ArchiveCause([&] { ar.ReadObject(nullptr); }), CArchiveException::endOfFile);
        });
        EXPECT_EQ(CTestItem::s_live, 1); // the one of the stored link
    }
}

// A failed read frees every object it created, however the objects hold one
// another, and only those. Map indices: CTestArray 1, the array 2, then what
// each case adds; the bytes stop where the array's next element should be.
TEST_F(ArchiveObjects, FailedReadFreesEverythingItCreatedOnce)
{
    // The count promises one element more than each case supplies, so the read fails after the
    // earlier elements have been created.
    const Bytes arrayOf2 = Cat({NewClass("CTestArray", 0), Word(2)});
    const Bytes arrayOf3 = Cat({NewClass("CTestArray", 0), Word(3)});
    // After the array the class takes index 3 and the object index 4, which is the index the case
    // with an element held twice refers to.
    const Bytes item = Cat({NewClass("CTestItem", 1), {7, 0, 0, 0}});
    const struct
    {
        const char* name;
        Bytes bytes;
    } cases[] = {
        {"an element", Cat({arrayOf2, item})},
        {"a finished inner array and its element", Cat({arrayOf2, ClassRef(1), Word(1), item})},
        {"an element that owns a child", Cat({arrayOf2, NewClass("CTestLink", 0), ObjectRef(0), item, Word(9)})},
        {"an element held twice", Cat({arrayOf3, item, ObjectRef(4)})},
        {"an array holding itself", Cat({arrayOf3, ObjectRef(2), item})},
        {"arrays as deep as allowed", Cat({NestedArrays("CTestArray", 255, false), Word(0xFFFF)})},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        LoadFromBytes(c.bytes, [](CArchive& ar) {
            EXPECT_EQ(ArchiveCause([&] { ar.ReadObject(nullptr); }), CArchiveException::endOfFile);
        });
        // Checked here as well as in TearDown, so that a leak is reported under the name of its
        // case.
        EXPECT_EQ(CTestItem::s_live, 0);
        EXPECT_EQ(CTestArray::s_live, 0);
        // Keeps a leak in one case from showing up in the next one and in TearDown.
        CTestItem::s_live = CTestArray::s_live = 0;
    }
}

// Objects read before a failed read stay, and the map keeps no entry for
// what the failed read freed.
TEST_F(ArchiveObjects, FailedReadLeavesEarlierObjectsAndNoStaleEntries)
{
    // CTestItem 1, a 2; CTestArray 3, the array 4 holding a, item 5 and a
    // reference past the map.
    const Bytes failed = Cat({NewClass("CTestItem", 1),
                              {1, 0, 0, 0},
                              NewClass("CTestArray", 0),
                              Word(3),
                              ObjectRef(2),
                              ClassRef(1),
                              {5, 0, 0, 0},
                              ObjectRef(99)});
    for (WORD ref : {4, 5})
    {
        SCOPED_TRACE(testing::Message() << "reference to index " << ref);
        // The failing tag has been consumed, so the archive stands at the next one and the lambda
        // can go on reading.
        LoadFromBytes(Cat({failed, ObjectRef(ref), ObjectRef(2)}), [&](CArchive& ar) {
            CObject* pA = ar.ReadObject(nullptr);
            EXPECT_EQ(ArchiveCause([&] { ar.ReadObject(nullptr); }), CArchiveException::badIndex);
            // The array held a as well, but a came from an earlier read and must survive; the
            // array and its own item are gone.
            EXPECT_EQ(CTestItem::s_live, 1);
            EXPECT_EQ(CTestArray::s_live, 0);
            // Indices 4 and 5 belonged to freed objects. Refusing them keeps a dangling pointer
            // from being handed out.
            EXPECT_EQ(ArchiveCause([&] { ar.ReadObject(nullptr); }), CArchiveException::badIndex);
            EXPECT_EQ(ar.ReadObject(nullptr), pA);
            delete pA;
        });
    }
}

// Object nesting is bounded: real documents nest a few levels, and a hostile
// stream of arrays inside arrays must not exhaust the stack.
TEST_F(ArchiveObjects, NestingDeeperThanTheLimitIsBadIndex)
{
    // 256 levels are the most that load. The innermost null makes the stream complete, so the read
    // succeeds as a whole.
    LoadFromBytes(NestedArrays("CTestArray", 256, true), [](CArchive& ar) {
        CObject* pOb = ar.ReadObject(nullptr);
        int nDepth = 0;
        for (CObject* p = pOb; p != nullptr; p = static_cast<CObArray*>(p)->GetAt(0))
            ++nDepth;
        EXPECT_EQ(nDepth, 256);
        // The arrays do not own their elements; deleting the outer one alone would leave 255
        // behind.
        DeleteChain(pOb);
    });
    // The first case has complete bytes, so only its depth can be wrong. The second has tens of
    // thousands of levels left when the limit is reached, so it too must end in badIndex rather
    // than at the end of the data.
    const struct
    {
        const char* name;
        Bytes bytes;
    } cases[] = {
        {"one level too deep", NestedArrays("CTestArray", 257, true)},
        {"80,000 object arrays without an end", NestedArrays("CObArray", 80001, false)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        LoadFromBytes(c.bytes, [](CArchive& ar) {
            EXPECT_EQ(ArchiveCause([&] { ar.ReadObject(nullptr); }), CArchiveException::badIndex);
        });
        EXPECT_EQ(CTestArray::s_live, 0);
    }
    // The refused read gives its depth back: the next object reads.
    LoadFromBytes(Cat({NestedArrays("CTestArray", 256, false), ClassRef(1), ClassRef(1), Word(0)}), [](CArchive& ar) {
        // The first ClassRef(1) opens level 257 and is refused. The second one, with a count of 0,
        // is the fresh empty array read below.
        EXPECT_EQ(ArchiveCause([&] { ar.ReadObject(nullptr); }), CArchiveException::badIndex);
        CObject* pOb = nullptr;
        // The cause of -1 says that nothing was thrown. Reading inside ArchiveCause makes an
        // archive exception a failed expectation with its cause.
        EXPECT_EQ(ArchiveCause([&] { pOb = ar.ReadObject(nullptr); }), -1);
        ASSERT_NE(pOb, nullptr);
        EXPECT_EQ(static_cast<CObArray*>(pOb)->GetSize(), 0);
        delete pOb;
    });
}

// SerializeClass writes a class tag without an object. The class enters the map all the same, so
// the second call gives a two-byte reference.
TEST_F(ArchiveObjects, SerializeClassAndObjectTags)
{
    const Bytes bytes = StoreToBytes([](CArchive& ar) {
        ar.SerializeClass(RUNTIME_CLASS(CTestItem));
        ar.SerializeClass(RUNTIME_CLASS(CTestItem));
    });
    EXPECT_EQ(bytes, Cat({{0xFF, 0xFF, 0x01, 0x00, 0x09, 0x00}, Text("CTestItem"), {0x01, 0x80}}));
    LoadFromBytes(bytes, [](CArchive& ar) {
        ar.SerializeClass(RUNTIME_CLASS(CTestItem));
        EXPECT_EQ(ar.GetObjectSchema(), 1u);
        // A base class is accepted for the stored CTestItem. The schema is available again,
        // although the call before used it up and this tag is only a reference.
        ar.SerializeClass(RUNTIME_CLASS(CObject));
        EXPECT_EQ(ar.GetObjectSchema(), 1u);
    });
    // An object tag where a class must stand.
    LoadFromBytes({0x00, 0x00},
                  [](CArchive& ar) { EXPECT_EQ(ArchiveCause([&] { ar.ReadClass(); }), CArchiveException::badIndex); });
    LoadFromBytes({0x00, 0x00}, [](CArchive& ar) {
        // With a place for the tag, ReadClass hands an object tag to its caller instead of
        // throwing. The 99 shows that the 0 was really written.
        DWORD tag = 99;
        EXPECT_EQ(ar.ReadClass(nullptr, nullptr, &tag), nullptr);
        EXPECT_EQ(tag, 0u);
    });
}

TEST(ArchiveObjectsStore, NonSerialClassCannotBeWritten)
{
    // Without a serial declaration the class has no runtime class of its own that could name it in
    // a stream.
    class CPlain : public CObject
    {
    } plain;
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    EXPECT_EQ(ArchiveCause([&] { ar << &plain; }), CArchiveException::badClass);
    // Drops whatever the archive still holds, so that its destructor has nothing to write after
    // the refused store.
    ar.Abort();
}

} // namespace archive_test
