/*
 * Checks that name lists and their fixed 64-byte records keep their contents through an archive,
 * both raw and packed. The cases store into a byte vector and read back from it, so sizes can be
 * measured, or bytes cut off, between the two steps. Reads must use the same pack flag and record
 * order as the writes, because the tests pass both in by hand.
 */
#include "foundation/records/NameList.h"
#include "framework/core/Exceptions.h"
#include "tests/support/ArchiveBytes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

// This file's own names, apart from those of the files built with it.
namespace name_list_test
{

TEST(NameList, RoundTripsRawAndPackedWithAnEmptyName)
{
    for (BOOL pack : {FALSE, TRUE})
    {
        SCOPED_TRACE(testing::Message() << "pack " << pack);
        CNameList names;
        names.AddName("\x83\x79\x81\x5B\x83\x57\x31"); // ページ1
        names.AddName("");
        const auto bytes = StoreToBytes([&](CArchive& ar) { names.Serialize(ar, pack); });
        // Raw form is a 4-byte count plus 64 bytes per record, 132 here; packing must come out
        // shorter.
        if (!pack)
            EXPECT_EQ(bytes.size(), 4u + 2 * 64u);
        else
            EXPECT_LT(bytes.size(), 4u + 2 * 64u);

        CNameList back;
        // Loading must replace this entry, or the count would be 3.
        back.AddName("stale");
        LoadFromBytes(bytes, [&](CArchive& ar) { back.Serialize(ar, pack); });
        ASSERT_EQ(back.GetCount(), 2);
        EXPECT_STREQ(back.GetAt(0), "\x83\x79\x81\x5B\x83\x57\x31");
        EXPECT_STREQ(back.GetAt(1), "");
        // One index past the last name gives an empty string.
        EXPECT_STREQ(back.GetAt(2), "");
    }
}

TEST(NameList, RecordsReadAreCleanedAfterTheirTerminator)
{
    NameRecord dirty;
    // All 64 bytes are filled, so the last one has to give way to a terminator, leaving 63 letters
    // on reading.
    std::memset(dirty.Name, 'x', sizeof(dirty.Name)); // no terminator at all
    NameRecord stray;
    stray.Set("ab");
    stray.Name[10] = 'z';
    const auto bytes = StoreToBytes([&](CArchive& ar) {
        SerializeNameRecord(stray, ar, FALSE);
        SerializeNameRecord(dirty, ar, FALSE);
        SerializeNameRecord(dirty, ar, TRUE);
    });
    LoadFromBytes(bytes, [&](CArchive& ar) {
        NameRecord r;
        SerializeNameRecord(r, ar, FALSE);
        EXPECT_STREQ(r.Name, "ab");
        EXPECT_EQ(r.Name[10], 0);
        for (BOOL pack : {FALSE, TRUE})
        {
            SCOPED_TRACE(testing::Message() << "pack " << pack);
            SerializeNameRecord(r, ar, pack);
            EXPECT_EQ(std::string(r.Name), std::string(63, 'x'));
        }
    });
}

TEST(NameList, LongTextsAreCutWholeCharacters)
{
    NameRecord r;
    std::string text(62, 'a');
    // The lead byte would land at index 62 and still fit, but its trail byte needs the
    // terminator's place at 63, so both are dropped.
    text += "\x82\xA0"; // a double-byte character straddling byte 63
    r.Set(text.c_str());
    EXPECT_EQ(std::string(r.Name), std::string(62, 'a'));

    CNameList list(1, &r);
    NameRecord copy;
    copy.Set("id");
    copy.Name[20] = 'q'; // bytes after the terminator are not copied
    list.AddRecord(copy);
    EXPECT_STREQ(list.GetAt(1), "id");
    EXPECT_EQ(list.GetAt(1)[20], 0);
}

TEST(NameList, FailedReadKeepsTheNamesBeforeIt)
{
    CNameList names;
    names.AddName("one");
    names.AddName("two");
    names.AddName("three");
    auto bytes = StoreToBytes([&](CArchive& ar) { names.Serialize(ar, FALSE); });
    // That makes 142 bytes: the count still says three, but only two records are whole.
    bytes.resize(4 + 64 * 2 + 10); // the third record is cut short

    CNameList back;
    bool failed = false;
    LoadFromBytes(bytes, [&](CArchive& ar) {
        try
        {
            back.Serialize(ar, FALSE);
        }
        catch (CException* e)
        {
            failed = true;
            e->Delete();
        }
    });
    EXPECT_TRUE(failed);
    ASSERT_EQ(back.GetCount(), 2);
    EXPECT_STREQ(back.GetAt(1), "two");
}

} // namespace name_list_test
