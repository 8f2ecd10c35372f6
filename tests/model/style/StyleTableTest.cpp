/*
 * Exercises CStyleTable in memory and in its archive form. Sample builds a table whose entries
 * differ in each lock value, Store turns a table into bytes, and Load reads bytes back and hands
 * over the exception instead of throwing it. Most archive tests chain these: store, change or cut
 * the bytes, load, then store again and compare with the bytes taken before. NoSpecialEffects is
 * not part of the stored bytes, so tests that care about it check it separately. A load must use
 * the same packed value as the store that made the bytes.
 */
#include "model/style/StyleTable.h"

#include "foundation/records/ZeroRunBlock.h"
#include "framework/core/Exceptions.h"
#include "tests/support/ArchiveBytes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <random>
#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace style_table_test
{

namespace
{

// Written as code page 932 bytes, so the value does not depend on how the source file is encoded.
// The trail bytes 4A and 68 are also the ASCII letters J and h, which makes the name a good probe
// for case folding.
const char kCard[] = "\x83\x4A\x81\x5B\x83\x68";             // カード
const char kNumberedFormat[] = "\x91\xE6%d\x92\x69\x8A\x4B"; // 第%d段階

// Passes a recognisable value for nearly every AddStyle argument; AddStyleFillsTheEntry expects
// exactly these. The result is null when the table refuses the name.
StyleEntry* Add(CStyleTable& table, const char* name, const char* latin = "Arial")
{
    return table.AddStyle(TRUE, name, "ＭＳ ゴシック", latin, 105, 0x112233, 0xFFFFFF, 1, 0x102, 1, 1, 2, 5, 3,
                          static_cast<int>(0x8000), 0x0000FF, 0xFFFFFFFF, 2, 4, 9, TRUE);
}

// A table with three styles and every stored int set.
CStyleTable Sample()
{
    CStyleTable table(0, kCard, kNumberedFormat);
    Add(table, kCard);
    Add(table, "Heading");
    // The digit is written as \x31 because a plain 1 after \xE6 would be read as a further digit
    // of that hex escape.
    Add(table, "\x91\xE6\x31\x92\x69\x8A\x4B"); // 第1段階
    for (int i = 0; i < table.GetCount(); i++)
    {
        StyleEntry* e = table.GetAt(i);
        e->ReservedLock = 1;
        // The tens tell the fields apart and the units the entries: 11 can only be LockShape of
        // entry 1. Later tests use these numbers to see which entry they are looking at.
        e->LockShape = 10 + i;
        e->LockLineStyle = 20 + i;
        e->LockFill = 30 + i;
        e->FillRequired = 40 + i;
        e->LockShadow = 50 + i;
        e->TransparentRate = i;
        e->Reserved[55] = static_cast<BYTE>(0xA0 + i); // reserved bytes travel too
    }
    return table;
}

// Serialize handles both directions and may not be called on a const table, so a copy is stored
// and the caller's table stays untouched.
std::vector<BYTE> Store(const CStyleTable& table, int packed)
{
    CStyleTable copy = table;
    return StoreToBytes([&](CArchive& ar) { copy.Serialize(ar, packed); });
}

// Loads bytes into the table; returns the exception raised, if any.
CAutoException<CException> Load(CStyleTable& table, const std::vector<BYTE>& bytes, int packed)
{
    // The exception is caught inside the callback, so LoadFromBytes finishes normally and the
    // error comes back as a value. Null means that the load succeeded.
    CAutoException<CException> error;
    LoadFromBytes(bytes,
                  [&](CArchive& ar) { error = CatchException<CException>([&] { table.Serialize(ar, packed); }); });
    return error;
}

// Lets the archive itself produce the length prefix and the text, so the layout tests need not
// spell out the prefix rules.
std::vector<BYTE> StringForm(const std::string& s)
{
    return StoreToBytes([&](CArchive& ar) { ar << CString(s.c_str(), static_cast<int>(s.size())); });
}

// Overwrites four bytes in place, lowest byte first: 561 is 0x231 and becomes 31 02 00 00. The
// cast to DWORD makes the shifts of a negative value work on its plain bit pattern.
void PutLong(std::vector<BYTE>& bytes, size_t at, LONG value)
{
    for (int k = 0; k < 4; k++)
        bytes[at + static_cast<size_t>(k)] = static_cast<BYTE>(static_cast<DWORD>(value) >> (8 * k));
}

} // namespace

TEST(StyleTableTest, NewTables)
{
    CStyleTable empty;
    EXPECT_EQ(empty.GetCount(), 0);
    EXPECT_EQ(empty.GetEntries(), nullptr);
    EXPECT_TRUE(empty.GetDefaultName().IsEmpty());
    EXPECT_EQ(empty.FindDefault(), nullptr);

    CStyleTable table(3, kCard, kNumberedFormat);
    EXPECT_EQ(table.GetCount(), 3);
    EXPECT_EQ(table.GetEntries(), table.GetAt(0));
    EXPECT_EQ(table.GetDefaultName(), kCard);
    for (int i = 0; i < 3; i++)
    {
        const auto* bytes = reinterpret_cast<const BYTE*>(table.GetAt(i));
        // Padding is included on purpose: other tests compare whole entries with memcmp, which
        // needs each byte of a new entry to have a known value.
        for (size_t k = 0; k < sizeof(StyleEntry); k++)
            ASSERT_EQ(bytes[k], 0) << "entry " << i << " byte " << k;
    }
    table.SetCount(1);
    EXPECT_EQ(table.GetCount(), 1);
    // A negative count is taken as 0 and empties the table.
    table.SetCount(-5);
    EXPECT_EQ(table.GetCount(), 0);
}

TEST(StyleTableTest, GetAtOutsideTheTableIsRefused)
{
    CStyleTable table = Sample();
    EXPECT_EQ(table.GetAt(-1), nullptr);
    EXPECT_EQ(table.GetAt(table.GetCount()), nullptr);
    // An index this large would overflow a 32-bit byte offset, so the range has to be checked
    // before any address is formed.
    EXPECT_EQ(table.GetAt(1 << 30), nullptr);
    EXPECT_NE(table.GetAt(table.GetCount() - 1), nullptr);
    const CStyleTable& constant = table;
    EXPECT_EQ(constant.GetAt(3), nullptr);
}

TEST(StyleTableTest, FindIgnoresTheCaseOfAsciiLettersOnly)
{
    CStyleTable table = Sample();
    EXPECT_EQ(table.Find(kCard), table.GetAt(0));
    EXPECT_EQ(table.FindDefault(), table.GetAt(0));
    EXPECT_EQ(table.Find("heading"), table.GetAt(1));
    EXPECT_EQ(table.Find("HEADING"), table.GetAt(1));
    // The whole name must match: one letter fewer or one trailing blank more is a different name.
    EXPECT_EQ(table.Find("Headin"), nullptr);
    EXPECT_EQ(table.Find("Heading "), nullptr);
    // FindNumbered puts the number into the table's format and looks up the result, here the third
    // sample entry. No entry carries the name for 2.
    EXPECT_EQ(table.FindNumbered(1), table.GetAt(2));
    EXPECT_EQ(table.FindNumbered(2), nullptr);

    // ア (83 41) and ヂ (83 61) differ only by a trail byte that looks like a
    // letter; they are different names.
    const char a[] = "\x83\x41";
    const char di[] = "\x83\x61";
    // Add returns null for a name already present, so a result here already shows that the two
    // characters are kept apart.
    ASSERT_NE(Add(table, a), nullptr);
    ASSERT_NE(Add(table, di), nullptr);
    EXPECT_EQ(table.Find(a), table.GetAt(3));
    EXPECT_EQ(table.Find(di), table.GetAt(4));
}

TEST(StyleTableTest, TheFirstOfTwoEqualNamesIsFound)
{
    // Documents can hold two styles of one name (in any letter case).
    CStyleTable table(3, kCard, kNumberedFormat);
    // SetName writes straight into the entry and skips the duplicate check of AddStyle, which is
    // how a table with Note and NOTE can be built here.
    table.GetAt(0)->SetName("Other");
    table.GetAt(1)->SetName("Note");
    table.GetAt(1)->LockShape = 1;
    table.GetAt(2)->SetName("NOTE");
    table.GetAt(2)->LockShape = 2;
    table.GetAt(1)->NoSpecialEffects = 0;
    table.GetAt(2)->NoSpecialEffects = 0;
    EXPECT_EQ(table.Find("note"), table.GetAt(1));

    StyleEntry offered;
    offered.SetName("note");
    offered.NoSpecialEffects = 1;
    // -1 means that nothing was appended. Only the first match takes over NoSpecialEffects; the
    // second entry keeps its 0.
    EXPECT_EQ(table.AddEntry(offered), -1);
    EXPECT_EQ(table.GetAt(1)->NoSpecialEffects, 1);
    EXPECT_EQ(table.GetAt(2)->NoSpecialEffects, 0);
}

TEST(StyleTableTest, AddStyleFillsTheEntry)
{
    CStyleTable table(0, kCard, kNumberedFormat);
    const StyleEntry* e = Add(table, "Body");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(table.GetCount(), 1);
    EXPECT_STREQ(e->Name, "Body");
    EXPECT_EQ(e->UserDefine, TRUE);
    EXPECT_STREQ(e->Japan.Name, "ＭＳ ゴシック");
    EXPECT_EQ(e->Japan.CharSet, 128);
    EXPECT_STREQ(e->AlNum.Name, "Arial");
    EXPECT_EQ(e->AlNum.CharSet, 0);
    EXPECT_EQ(e->FontSize, 105);
    EXPECT_EQ(e->TextColor, 0x112233u);
    EXPECT_EQ(e->BackColor, 0xFFFFFFu);
    EXPECT_EQ(e->Effect, 1u);
    EXPECT_EQ(e->Underline, 0x102);
    EXPECT_EQ(e->StrikeOut, 1);
    EXPECT_EQ(e->AlignHorz, 1);
    EXPECT_EQ(e->AlignVert, 2);
    EXPECT_EQ(e->Shape, 5);
    EXPECT_EQ(e->Style, 3);
    // 0x8000 is negative as a SHORT. The cast compares the bits, and WidthHigh must stay 0 instead
    // of receiving the sign extension.
    EXPECT_EQ(static_cast<WORD>(e->Width), 0x8000);
    EXPECT_EQ(e->WidthHigh, 0);
    EXPECT_EQ(e->Foreground, 0xFFu);
    EXPECT_EQ(e->Background, 0xFFFFFFFFu);
    EXPECT_EQ(e->Shadow, 2);
    EXPECT_EQ(e->Depth, 4);
    EXPECT_EQ(e->GridMode, 9);
    EXPECT_EQ(e->HideOnDoc, TRUE);
    // From here on come fields that AddStyle has no argument for; they must be zero.
    EXPECT_EQ(e->FontWidth, 0);
    EXPECT_EQ(e->Modified, 0u);
    EXPECT_EQ(e->LockShape, 0);

    // With the Japanese face as latin face too, both get character set 128. A null latin face
    // leaves an empty name with character set 0.
    const StyleEntry* same = Add(table, "Same", "ＭＳ ゴシック");
    ASSERT_NE(same, nullptr);
    EXPECT_EQ(same->AlNum.CharSet, 128);
    const StyleEntry* none = Add(table, "None", nullptr);
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->AlNum.Name[0], 0);
    EXPECT_EQ(none->AlNum.CharSet, 0);
}

TEST(StyleTableTest, AddStyleRefusesAnExistingNameInAnyCase)
{
    CStyleTable table = Sample();
    const std::vector<BYTE> before = Store(table, 0);
    EXPECT_EQ(Add(table, kCard), nullptr);
    EXPECT_EQ(Add(table, "hEADING"), nullptr);
    // A name longer than the field is refused when its stored form exists.
    EXPECT_NE(Add(table, std::string(47, 'L').c_str()), nullptr);
    // The 60 letters are cut to 47 before the comparison and so equal the entry just added.
    // Comparing the uncut name would let in a duplicate.
    EXPECT_EQ(Add(table, std::string(60, 'L').c_str()), nullptr);
    // Takes away the one entry that was legitimately added, so equal bytes prove that the refused
    // calls changed nothing stored.
    table.RemoveAt(3);
    EXPECT_EQ(Store(table, 0), before);
    // A name taken from the table itself.
    EXPECT_EQ(Add(table, table.GetAt(1)->Name), nullptr);
}

TEST(StyleTableTest, AddEntryAppendsOrRefreshesNoSpecialEffects)
{
    CStyleTable table = Sample();
    StyleEntry entry = *table.GetAt(1);
    entry.NoSpecialEffects = 1;
    entry.LockShape = 99;
    // For an existing name only NoSpecialEffects is taken over: the offered LockShape of 99 is
    // ignored and the sample's 11 stays.
    EXPECT_EQ(table.AddEntry(entry), -1);
    EXPECT_EQ(table.GetAt(1)->NoSpecialEffects, 1);
    EXPECT_EQ(table.GetAt(1)->LockShape, 11);
    EXPECT_EQ(table.GetCount(), 3);

    entry.SetName("New");
    // A new name is appended as a full copy, and the result is its index, 3 after the three sample
    // entries.
    EXPECT_EQ(table.AddEntry(entry), 3);
    EXPECT_EQ(std::memcmp(table.GetAt(3), &entry, sizeof(StyleEntry)), 0);

    // Offering an entry of the table itself.
    EXPECT_EQ(table.AddEntry(*table.GetAt(0)), -1);
    EXPECT_EQ(table.GetCount(), 4);
}

TEST(StyleTableTest, RemoveAtMovesLaterEntriesDown)
{
    CStyleTable table = Sample();
    table.RemoveAt(0);
    ASSERT_EQ(table.GetCount(), 2);
    EXPECT_STREQ(table.GetAt(0)->Name, "Heading");
    EXPECT_EQ(table.GetAt(0)->LockShape, 11);
    EXPECT_EQ(table.GetAt(1)->LockShape, 12);
    // Two entries are left, so 2 is one past the end. Indexes outside the table are ignored.
    table.RemoveAt(2);
    table.RemoveAt(-1);
    EXPECT_EQ(table.GetCount(), 2);
}

TEST(StyleTableTest, CopyTakesEntriesAndNames)
{
    const CStyleTable source = Sample();
    CStyleTable table(5, "x", "y%d");
    table.Copy(source);
    EXPECT_EQ(table.GetDefaultName(), kCard);
    EXPECT_EQ(table.GetNumberedFormat(), kNumberedFormat);
    ASSERT_EQ(table.GetCount(), 3);
    EXPECT_EQ(std::memcmp(table.GetEntries(), source.GetEntries(), 3 * sizeof(StyleEntry)), 0);
    // Copying a table onto itself must not release the entries before they have been read.
    table.Copy(table);
    EXPECT_EQ(table.GetCount(), 3);
    EXPECT_EQ(Store(table, 1), Store(source, 1));
}

// Replaces the first integer placeholder only, keeping a small width such as the 03 in "%03d.".
// Other conversions are left as text, because only one int is at hand and formatting them would
// read arguments that do not exist.
TEST(StyleTableTest, FormatNumberedName)
{
    struct Case
    {
        const char* format;
        int n;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {kNumberedFormat, 1, "\x91\xE6\x31\x92\x69\x8A\x4B"},
        {"Level %d", -12, "Level -12"},
        {"%03d.", 7, "007."},
        {"%i%%", 5, "5%"},
        {"%d/%d", 1, "1/%d"},         // one number only
        {"%s%n%x %d", 4, "%s%n%x 4"}, // other conversions stay text
        {"%999999d", 1, "%999999d"},  // no huge widths
        {"%", 1, "%"},
        {"no placeholder", 3, "no placeholder"},
        {"", 3, ""},
    };
    for (const Case& c : cases)
    {
        CStyleTable table(0, "", c.format);
        EXPECT_EQ(table.FormatNumberedName(c.n), c.expected) << c.format;
    }
}

TEST(StyleTableTest, StoredFormHasTheDocumentedLayoutAndSize)
{
    const CStyleTable table = Sample();
    const std::vector<BYTE> fixed = StringForm(kCard);
    // The stored form opens with the entry count as a four-byte number, lowest byte first,
    // followed by the default name and the numbered format.
    std::vector<BYTE> head = {3, 0, 0, 0};
    head.insert(head.end(), fixed.begin(), fixed.end());
    const std::vector<BYTE> format = StringForm(kNumberedFormat);
    head.insert(head.end(), format.begin(), format.end());

    const std::vector<BYTE> raw = Store(table, 0);
    // Each entry takes 280 bytes copied as they are plus six LONGs of 4 bytes, 304 in all, so
    // three entries add 912.
    ASSERT_EQ(raw.size(), head.size() + 3 * (280 + 24));
    EXPECT_TRUE(std::equal(head.begin(), head.end(), raw.begin()));
    for (int i = 0; i < 3; i++)
    {
        const size_t at = head.size() + static_cast<size_t>(i) * 304;
        EXPECT_EQ(std::memcmp(&raw[at], table.GetAt(i), 280), 0) << i;
        // The order is ReservedLock, LockShape, LockLineStyle, LockFill, FillRequired, LockShadow.
        // Swapping two of them would make existing stored tables load wrongly.
        const LONG ints[6] = {1, 10 + i, 20 + i, 30 + i, 40 + i, 50 + i};
        EXPECT_EQ(std::memcmp(&raw[at + 280], ints, sizeof(ints)), 0) << i;
    }

    size_t packedSize = head.size();
    for (int i = 0; i < 3; i++)
    {
        const StyleEntry* e = table.GetAt(i);
        // Packing shortens only the 280-byte block; the six LONGs behind it still take 24 plain
        // bytes.
        packedSize += StoreToBytes([&](CArchive& ar) { WriteZeroRunBlock(ar, e, 280); }).size() + 24;
    }
    const std::vector<BYTE> packed = Store(table, 1);
    EXPECT_EQ(packed.size(), packedSize);
    EXPECT_LT(packed.size(), raw.size());
    EXPECT_TRUE(std::equal(head.begin(), head.end(), packed.begin()));

    // Long names take the longer length prefixes.
    CStyleTable longNames(0, std::string(300, 'd').c_str(), std::string(70000, 'f').c_str());
    const std::vector<BYTE> bytes = Store(longNames, 0);
    // A CString of 255 or more characters has a prefix of FF and a WORD, 3 bytes. From 65535 on it
    // is FF, FFFF and a DWORD, 7 bytes. Byte 4, right after the count, therefore is FF.
    EXPECT_EQ(bytes.size(), 4 + (3 + 300) + (7 + 70000));
    EXPECT_EQ(bytes[4], 0xFF);
}

TEST(StyleTableTest, RoundTripsAreByteIdentical)
{
    for (int packed : {0, 1, 0x0105})
    {
        SCOPED_TRACE(testing::Message() << "packed " << packed);
        const CStyleTable table = Sample();
        const std::vector<BYTE> first = Store(table, packed);
        CStyleTable loaded;
        ASSERT_EQ(Load(loaded, first, packed), nullptr);
        EXPECT_EQ(loaded.GetDefaultName(), kCard);
        EXPECT_EQ(loaded.GetNumberedFormat(), kNumberedFormat);
        ASSERT_EQ(loaded.GetCount(), 3);
        EXPECT_EQ(std::memcmp(loaded.GetEntries(), table.GetEntries(), 3 * sizeof(StyleEntry)), 0);
        EXPECT_EQ(Store(loaded, packed), first);
    }
}

// A load of three entries into a table of three writes over them and leaves NoSpecialEffects at 1.
// The table of four cannot be reused that way, so its flags end at 0.
TEST(StyleTableTest, NoSpecialEffectsIsNotStoredAndSurvivesALoadOfTheSameCount)
{
    CStyleTable table = Sample();
    const std::vector<BYTE> bytes = Store(table, 1);
    table.GetAt(1)->NoSpecialEffects = 1;
    EXPECT_EQ(Store(table, 1), bytes);

    ASSERT_EQ(Load(table, bytes, 1), nullptr); // same count: overwritten in place
    EXPECT_EQ(table.GetAt(1)->NoSpecialEffects, 1);

    CStyleTable other = Sample();
    Add(other, "Fourth");
    for (int i = 0; i < other.GetCount(); i++)
        other.GetAt(i)->NoSpecialEffects = 1;
    ASSERT_EQ(Load(other, bytes, 1), nullptr); // another count: cleared entries
    ASSERT_EQ(other.GetCount(), 3);
    for (int i = 0; i < 3; i++)
        EXPECT_EQ(other.GetAt(i)->NoSpecialEffects, 0) << i;
}

// Of five entries only 1 and 3 have names, so they load as 0 and 1. LockFill, stored behind the
// block, has to move along with its name.
TEST(StyleTableTest, NamelessEntriesDisappearOnLoad)
{
    for (int packed : {0, 1})
    {
        SCOPED_TRACE(testing::Message() << "packed " << packed);
        CStyleTable table(5, kCard, kNumberedFormat);
        table.GetAt(1)->SetName("B");
        table.GetAt(1)->LockFill = 1;
        table.GetAt(3)->SetName("D");
        table.GetAt(3)->LockFill = 3;
        CStyleTable loaded;
        ASSERT_EQ(Load(loaded, Store(table, packed), packed), nullptr);
        ASSERT_EQ(loaded.GetCount(), 2);
        EXPECT_STREQ(loaded.GetAt(0)->Name, "B");
        EXPECT_EQ(loaded.GetAt(0)->LockFill, 1);
        EXPECT_STREQ(loaded.GetAt(1)->Name, "D");
        EXPECT_EQ(loaded.GetAt(1)->LockFill, 3);

        CStyleTable allNameless(4, kCard, kNumberedFormat);
        // With no named entry the table ends up empty and without an entry array, yet its default
        // name is still taken from the archive.
        ASSERT_EQ(Load(loaded, Store(allNameless, packed), packed), nullptr);
        EXPECT_EQ(loaded.GetCount(), 0);
        EXPECT_EQ(loaded.GetEntries(), nullptr);
        EXPECT_EQ(loaded.GetDefaultName(), kCard);
    }
}

TEST(StyleTableTest, EveryTruncationFailsAndLeavesTheTableAsItWas)
{
    for (int packed : {0, 1})
    {
        SCOPED_TRACE(testing::Message() << "packed " << packed);
        const std::vector<BYTE> full = Store(Sample(), packed);
        CStyleTable table(2, "keep", "k%d");
        table.GetAt(0)->SetName("Kept");
        table.GetAt(0)->NoSpecialEffects = 1;
        const std::vector<BYTE> before = Store(table, packed);
        // Cuts the data at each length from 0 to one byte short, so the failure falls once on
        // every position. The table may therefore change only after everything has been read.
        for (size_t length = 0; length < full.size(); length++)
        {
            const std::vector<BYTE> cut(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(length));
            const auto error = Load(table, cut, packed);
            ASSERT_NE(error, nullptr) << "length " << length;
            ASSERT_EQ(Store(table, packed), before) << "length " << length;
            ASSERT_EQ(table.GetAt(0)->NoSpecialEffects, 1) << "length " << length;
            ASSERT_EQ(table.GetDefaultName(), "keep") << "length " << length;
        }
    }
}

TEST(StyleTableTest, DamagedCountsAreRefusedBeforeAllocation)
{
    struct Case
    {
        LONG count;
        int cause;
    };
    // Negative counts and those above MaxCount are rejected as generic errors from the number
    // alone. A count within the limit passes that check and fails when the data runs out, as 4
    // does with three entries stored.
    const std::vector<Case> cases = {
        {-1, CArchiveException::generic},
        {static_cast<LONG>(0x80000000), CArchiveException::generic},
        {CStyleTable::MaxCount + 1, CArchiveException::generic},
        {0x7FFFFFFF, CArchiveException::generic},
        {4, CArchiveException::endOfFile}, // one more than stored
        {CStyleTable::MaxCount, CArchiveException::endOfFile},
    };
    for (int packed : {0, 1})
    {
        const std::vector<BYTE> good = Store(Sample(), packed);
        for (const Case& c : cases)
        {
            SCOPED_TRACE(testing::Message() << "packed " << packed << " count " << c.count);
            std::vector<BYTE> bytes = good;
            PutLong(bytes, 0, c.count);
            CStyleTable table = Sample();
            const std::vector<BYTE> before = Store(table, packed);
            const auto error = Load(table, bytes, packed);
            ASSERT_NE(error, nullptr);
            const auto* archiveError = dynamic_cast<CArchiveException*>(error.get());
            ASSERT_NE(archiveError, nullptr);
            EXPECT_EQ(archiveError->m_cause, c.cause);
            EXPECT_EQ(Store(table, packed), before);
        }
    }
}

TEST(StyleTableTest, ADamagedPackedBlockFailsTheLoad)
{
    const CStyleTable table = Sample();
    const std::vector<BYTE> good = Store(table, 1);
    // The first packed block follows the 4-byte count and the two strings, and starts with its
    // coded length, which the loop overwrites.
    const size_t firstBlock = 4 + StringForm(kCard).size() + StringForm(kNumberedFormat).size();
    for (LONG coded : {0, 3, 561, -1})
    {
        SCOPED_TRACE(testing::Message() << "coded length " << coded);
        std::vector<BYTE> bytes = good;
        PutLong(bytes, firstBlock, coded);
        CStyleTable loaded = Sample();
        loaded.GetAt(0)->NoSpecialEffects = 1;
        const auto error = Load(loaded, bytes, 1);
        ASSERT_NE(error, nullptr);
        // A bad block raises a CFileException, unlike a bad count, which raises a
        // CArchiveException.
        EXPECT_NE(dynamic_cast<CFileException*>(error.get()), nullptr);
        EXPECT_EQ(loaded.GetAt(0)->NoSpecialEffects, 1);
    }

    // Raw bytes read as packed, and packed as raw, fail as well.
    CStyleTable loaded;
    EXPECT_NE(Load(loaded, Store(table, 0), 1), nullptr);
    EXPECT_NE(Load(loaded, good, 0), nullptr);
    EXPECT_EQ(loaded.GetCount(), 0);
}

// More data can follow a table in the same archive, so loading must consume exactly its own bytes.
// The extra 5A has to be the next byte read.
TEST(StyleTableTest, LoadingLeavesTheArchiveAfterTheTable)
{
    const std::vector<BYTE> table = Store(Sample(), 1);
    std::vector<BYTE> bytes = table;
    bytes.push_back(0x5A);
    CStyleTable loaded;
    BYTE next = 0;
    LoadFromBytes(bytes, [&](CArchive& ar) {
        loaded.Serialize(ar, 1);
        ar >> next;
    });
    EXPECT_EQ(next, 0x5A);
    EXPECT_EQ(loaded.GetCount(), 3);
}

TEST(StyleTableTest, FindAnswersAsComparingEveryNameDid)
{
    // Names from a few pieces (letters of both cases, a double-byte
    // character whose trail byte looks like a letter, a lone lead byte), so
    // names of one length that differ by case or by a trail byte are common.
    const char* const pieces[] = {"a", "A", "b", "B", "\x83\x41", "\x83\x61", "1", " ", "\x81", "Level"};
    // The fixed seed makes mt19937 give the same sequence on each run, so a failure can be
    // repeated.
    std::mt19937 rng(45);
    auto randomName = [&] {
        std::string s;
        for (int i = 0, n = static_cast<int>(rng() % 5); i < n; ++i)
            s += pieces[rng() % std::size(pieces)];
        return s;
    };
    // The plain reference: a linear search with CompareNoCase that returns the index of the first
    // match or -1. Find must agree with it, also when names occur twice.
    auto formerFind = [](const CStyleTable& table, const char* name) {
        for (int i = 0; i < table.GetCount(); i++)
        {
            const StyleEntry& entry = *table.GetAt(i);
            if (CString(entry.Name, entry.GetNameLength()).CompareNoCase(name) == 0)
                return i;
        }
        return -1;
    };
    for (int nTable = 0; nTable < 200; ++nTable)
    {
        CStyleTable table(1 + static_cast<int>(rng() % 12), kCard, kNumberedFormat);
        // About one name in eight is too long for the field and gets cut, which also creates
        // duplicates of the greatest length.
        for (int i = 0; i < table.GetCount(); ++i)
            table.GetAt(i)->SetName(rng() % 8 == 0 ? std::string(60, 'x').c_str() : randomName().c_str());
        for (int k = 0; k < 40; ++k)
        {
            std::string name = randomName();
            if (k % 2 == 0)
            {
                // A stored name, its letters' case changed at random.
                const StyleEntry& entry = *table.GetAt(static_cast<int>(rng() % table.GetCount()));
                name.assign(entry.Name, static_cast<size_t>(entry.GetNameLength()));
                // Works on single bytes, so it can also turn the trail byte 41 into 61 and make a
                // different character. The expected index is therefore looked up, not assumed to
                // be a hit.
                for (char& c : name)
                    if (rng() % 2 == 0 && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')))
                        c = static_cast<char>(c ^ 0x20);
            }
            const int nExpected = formerFind(table, name.c_str());
            const StyleEntry* pFound = table.Find(name.c_str());
            EXPECT_EQ(pFound != nullptr ? static_cast<int>(pFound - table.GetEntries()) : -1, nExpected)
                << "table " << nTable << " name " << name;
        }
    }
    CStyleTable empty(2, kCard, kNumberedFormat);
    // A null name is the empty name, which the first cleared entry has.
    EXPECT_EQ(empty.Find(nullptr), empty.GetAt(0));
}

} // namespace style_table_test
