// The document settings record: a new record's bytes, raw and packed round
// trips that carry the reserved stretches, and records that must not load.
#include "model/settings/DocumentSettings.h"
#include "foundation/records/ZeroRunBlock.h"
#include "model/settings/PageRecord.h"
#include "tests/support/ArchiveBytes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace document_settings_test
{

namespace
{

// Copies the bytes out with memcpy, so the offset need not be aligned for a LONG. Nothing checks
// the range: the caller must make sure that offset plus sizeof(LONG) stays within the vector.
LONG ReadLong(const std::vector<BYTE>& bytes, size_t offset)
{
    LONG v = 0;
    std::memcpy(&v, bytes.data() + offset, sizeof v);
    return v;
}

std::vector<BYTE> Store(DocumentSettings& s, BOOL bPacked)
{
    return StoreToBytes([&](CArchive& ar) { s.Serialize(ar, bPacked); });
}

TEST(DocumentSettingsTest, NewRecordIsZeroButForItsSizeAndCardLimits)
{
    DocumentSettings s;
    const std::vector<BYTE> raw = Store(s, FALSE);
    ASSERT_EQ(raw.size(), 1472u);
    EXPECT_EQ(ReadLong(raw, 0), 1472);
    EXPECT_EQ(ReadLong(raw, 548), 20);
    EXPECT_EQ(ReadLong(raw, 552), 4);
    // Counting over the whole record catches a stray default at an offset that the reads above do
    // not look at, the reserved stretches included.
    size_t nonZero = 0;
    for (BYTE b : raw)
        nonZero += b != 0 ? 1 : 0;
    EXPECT_EQ(nonZero, 4u); // 1472 is two bytes, 20 and 4 one each
    EXPECT_EQ(s.GetCardMax(), CSize(20, 4));

    // Packed, the coded length leads and the mostly empty record is small.
    const std::vector<BYTE> packed = Store(s, TRUE);
    // Must stop the test when it fails, because ReadLong would read past the end of a shorter
    // vector.
    ASSERT_GE(packed.size(), 4u);
    // The leading LONG counts the coded bytes behind it and not itself: a packed record of 20
    // bytes would start with 16.
    EXPECT_EQ(static_cast<size_t>(ReadLong(packed, 0)), packed.size() - 4);
    EXPECT_LT(packed.size(), 64u);
}

TEST(DocumentSettingsTest, RoundTripsCarryEveryField)
{
    DocumentSettings s;
    s.Version = DocumentSettings::CurrentVersion;
    std::strcpy(s.Caption, "テーマ1");
    std::strcpy(s.Password, "secret");
    s.Reserved0 = DocumentSettings::ShowCardOwner;
    s.SetCardMax(12, 3);
    s.ReservedA[5] = 7;
    s.Presentation.TransitionEffect = 1;
    s.Presentation.Reserved[11] = 0x5A;
    s.ReservedB[223] = 0xFF;
    for (const BOOL bPacked : {FALSE, TRUE})
    {
        SCOPED_TRACE(bPacked ? "packed" : "raw");
        const std::vector<BYTE> bytes = Store(s, bPacked);
        // A new record for each form, so the packed pass cannot succeed on values the raw pass
        // left behind.
        DocumentSettings r;
        LoadFromBytes(bytes, [&](CArchive& ar) { r.Serialize(ar, bPacked); });
        // Compares the whole object, including the bytes behind the terminators of the strings and
        // the reserved elements set above.
        EXPECT_EQ(std::memcmp(&r, &s, sizeof s), 0);
        EXPECT_EQ(r.GetCardMax(), CSize(12, 3));
    }
}

TEST(DocumentSettingsTest, RecordsThatMustNotLoadLeaveTheOldOne)
{
    DocumentSettings good;
    std::strcpy(good.Caption, "kept");
    std::vector<BYTE> wrongSize = Store(good, FALSE);
    // The record starts with its own size, so this changes only what the record claims to be; all
    // 1472 bytes are still there.
    const LONG n1400 = 1400;
    std::memcpy(wrongSize.data(), &n1400, sizeof n1400);
    // A block that decodes to fewer bytes than the record.
    const std::vector<BYTE> shortBlock =
        StoreToBytes([&](CArchive& ar) { WriteZeroRunBlock(ar, &good, DocumentSettings::RecordSize - 72); });
    // The size at the front stays intact in the first 1000 bytes, so the load gets past it and
    // fails only when the data runs out.
    std::vector<BYTE> cut = Store(good, FALSE);
    cut.resize(1000);

    struct Row
    {
        const char* name;
        std::vector<BYTE> bytes;
        BOOL bPacked;
        const char* error;
    };
    const std::vector<Row> rows = {
        {"size 1400, the rest sound", wrongSize, FALSE, "user"},
        {"packed block of another length", shortBlock, TRUE, "file"},
        {"cut short", cut, FALSE, "archive"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        DocumentSettings r;
        // A marker: a load that filled the record before it had checked the input would overwrite
        // it.
        std::strcpy(r.Caption, "before");
        auto ex = CatchException<CException>(
            [&] { LoadFromBytes(row.bytes, [&](CArchive& ar) { r.Serialize(ar, row.bPacked); }); });
        ASSERT_TRUE(ex);
        // The exception is caught by its base class so that one loop serves the three rows; the
        // casts then find which kind it was.
        const std::string kind = dynamic_cast<CUserException*>(ex.get())      ? "user"
                                 : dynamic_cast<CFileException*>(ex.get())    ? "file"
                                 : dynamic_cast<CArchiveException*>(ex.get()) ? "archive"
                                                                              : "other";
        EXPECT_EQ(kind, row.error);
        EXPECT_STREQ(r.Caption, "before");
        // In the first row the stream says 1400, so this also shows that the stored size is not
        // taken over before it is refused.
        EXPECT_EQ(r.Size, DocumentSettings::RecordSize);
    }
}

TEST(DocumentSettingsTest, DisplayFlagsAreBitsOfTheirOwn)
{
    DocumentSettings s;
    s.Reserved0 |= DocumentSettings::ShowCardNumber;
    s.Reserved0 |= DocumentSettings::ShowCardOwner;
    // If the two flags shared a bit, this mask would clear part of ShowCardNumber too and the
    // comparison below would fail.
    s.Reserved0 &= ~DocumentSettings::ShowCardOwner;
    EXPECT_EQ(s.Reserved0, DocumentSettings::ShowCardNumber);
    // The page record's view-mode records sit where its readers expect them.
    EXPECT_EQ(offsetof(PageRecord, ModeA) + offsetof(PageModeData, GridColor), 1288u + 520u);
}

} // namespace

} // namespace document_settings_test
