/*
 * Checks the decoders of two run-length codings that share their markers, 0x00 and 0xFF, each
 * followed by a count byte. In the block coding the count leaves out one byte, so 00 05 gives six
 * zeros; in the embedded coding the same pair gives five. Two helpers decode a byte vector through
 * a CArchive, into a vector or a CMemFile; tests that need the exception or the archive's position
 * call the decoders directly.
 */
#include "loader/wendro/DorvRunCoding.h"

#include "tests/loader/DorvFixtures.h"
#include "tests/support/ArchiveBytes.h"

#include <gtest/gtest.h>

// This file's own names, apart from those of the files built with it.
namespace dorv_run_coding_test
{

namespace
{

// With a record size of 0 the count stored in the block does not limit the output, so nothing is
// dropped.
constexpr DorvBlockLimit kUnlimited{SIZE_MAX, 0, 0};

DorvBytes DecodeBlockBytes(const DorvBytes& encoded, const DorvBlockLimit& limit = kUnlimited)
{
    DorvBytes out;
    LoadFromBytes(encoded, [&](CArchive& ar) { DecodeDorvBlock(ar, static_cast<LONG>(encoded.size()), limit, out); });
    return out;
}

DorvBytes DecodeEmbeddedBytes(const DorvBytes& encoded, ULONGLONG nMax = 1 << 20)
{
    CMemFile target;
    LoadFromBytes(encoded,
                  [&](CArchive& ar) { DecodeDorvEmbeddedFile(ar, static_cast<LONG>(encoded.size()), target, nMax); });
    DorvBytes out(static_cast<size_t>(target.GetLength()));
    // Decoding leaves the file position behind the last byte written, so reading back needs a seek
    // first.
    target.SeekToBegin();
    if (!out.empty())
        target.Read(out.data(), static_cast<UINT>(out.size()));
    return out;
}

struct RunCase
{
    const char* name;
    DorvBytes encoded;
    DorvBytes block;    // decoded by the first coding
    DorvBytes embedded; // decoded by the second
};

TEST(DorvRunCodingTest, BothCodingsDecodeMarkersRunsAndLiterals)
{
    // 0xFF after a marker is a count, not a marker.
    DorvBytes countFF(256, 0xFF);
    countFF.push_back(0x00);
    // A trailing marker with no count gives no output in either coding. The last row is two pairs:
    // FF FF gives 256 or 255 bytes of 0xFF, then 00 00 gives one zero or none.
    const RunCase cases[] = {
        {"zero run", {0x41, 0x00, 0x05, 0x42}, {0x41, 0, 0, 0, 0, 0, 0, 0x42}, {0x41, 0, 0, 0, 0, 0, 0x42}},
        {"one run of one byte", {0x41, 0xFF, 0x00}, {0x41, 0xFF}, {0x41}},
        {"longest runs", {0x00, 0xFF}, DorvBytes(256, 0x00), DorvBytes(255, 0x00)},
        {"empty zero run", {0x00, 0x00}, {0x00}, {}},
        {"trailing marker", {0x41, 0x00}, {0x41}, {0x41}},
        {"trailing one marker", {0x41, 0x42, 0xFF}, {0x41, 0x42}, {0x41, 0x42}},
        {"literals only", {0x01, 0x7F, 0xFE}, {0x01, 0x7F, 0xFE}, {0x01, 0x7F, 0xFE}},
        {"marker as a count", {0xFF, 0xFF, 0x00, 0x00}, countFF, DorvBytes(255, 0xFF)},
    };
    for (const RunCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DecodeBlockBytes(c.encoded), c.block);
        EXPECT_EQ(DecodeEmbeddedBytes(c.encoded), c.embedded);
    }
}

TEST(DorvRunCodingTest, EncoderOutputRoundTrips)
{
    // The pattern mixes literals with scattered markers, and the tails of 1000 and 700 equal bytes
    // exceed the longest run, 256 or 255 bytes, so the encoder has to split them.
    DorvBytes raw;
    for (int i = 0; i < 3000; ++i)
        raw.push_back(static_cast<BYTE>(i % 7 == 0 ? 0x00 : (i % 11 == 0 ? 0xFF : i)));
    raw.insert(raw.end(), 1000, 0x00);
    raw.insert(raw.end(), 700, 0xFF);
    EXPECT_EQ(DecodeBlockBytes(DorvEncodeRuns(raw)), raw);
    EXPECT_EQ(DecodeEmbeddedBytes(DorvEncodeRuns(raw, true)), raw);
}

TEST(DorvRunCodingTest, NoLengthDecodesNothing)
{
    for (LONG nEncoded : {0, -1, -2147483647})
    {
        SCOPED_TRACE(nEncoded);
        // Starts filled, so the empty result below shows that the decoder clears it even when it
        // has nothing to read.
        DorvBytes out{1, 2, 3};
        LoadFromBytes({0x41, 0x42}, [&](CArchive& ar) {
            EXPECT_EQ(DecodeDorvBlock(ar, nEncoded, kUnlimited, out), 0u);
            BYTE next = 0;
            ar >> next; // nothing was consumed
            EXPECT_EQ(next, 0x41);
        });
        EXPECT_TRUE(out.empty());
    }
}

TEST(DorvRunCodingTest, FileEndingInsideTheEncodedBytesThrowsEndOfFile)
{
    // Three bytes are there, but the lengths passed below promise 4 and 100000, so the archive
    // runs dry inside the decoder.
    const DorvBytes encoded{0x41, 0x42, 0x43};
    EXPECT_EQ(ArchiveCause([&] {
                  LoadFromBytes(encoded, [&](CArchive& ar) {
                      DorvBytes out;
                      DecodeDorvBlock(ar, 4, kUnlimited, out);
                  });
              }),
              CArchiveException::endOfFile);
    // The embedded file keeps what was decoded before the end.
    CMemFile target;
    EXPECT_EQ(ArchiveCause([&] {
                  LoadFromBytes(encoded, [&](CArchive& ar) { DecodeDorvEmbeddedFile(ar, 100000, target, 1 << 20); });
              }),
              CArchiveException::endOfFile);
    DorvBytes written(static_cast<size_t>(target.GetLength()));
    target.SeekToBegin();
    if (!written.empty())
        target.Read(written.data(), static_cast<UINT>(written.size()));
    EXPECT_EQ(written, encoded);
}

// Output past what a block can hold is dropped, but its encoded bytes are
// read to their end so that the next block starts in the right place.
TEST(DorvRunCodingTest, LimitsDropOutputButConsumeTheBlock)
{
    struct LimitCase
    {
        const char* name;
        DorvBytes decoded;
        DorvBlockLimit limit;
        size_t kept;
    };
    // The signed 16-bit count sits at bytes 4 and 5, low byte first. Limit {SIZE_MAX, 6, 10} keeps
    // 6 + 2 * 10 = 26 of these 36 bytes, and {SIZE_MAX, 20, 5} keeps 20 + 2 * 5 = 30.
    DorvBytes twoRecords(6, 0);
    twoRecords[4] = 2;
    twoRecords.insert(twoRecords.end(), 3 * 10, 0x07); // three records of 10 bytes
    DorvBytes negative(6, 0);
    negative[4] = 0xFF;
    negative[5] = 0xFF; // count -1
    negative.insert(negative.end(), 100, 0x09);
    const LimitCase cases[] = {
        {"fixed", DorvBytes(5000, 0x00), {3299, 0, 0}, 3299},
        {"count of two", twoRecords, {SIZE_MAX, 6, 10}, 26},
        {"records offset", twoRecords, {SIZE_MAX, 20, 5}, 30},
        {"negative count keeps the count", negative, {SIZE_MAX, 6, 10}, 6},
        {"short of the count", DorvBytes(4, 0x01), {SIZE_MAX, 6, 10}, 4},
    };
    for (const LimitCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const DorvBytes encoded = DorvEncodeRuns(c.decoded);
        DorvBytes stream = encoded;
        stream.push_back(0x5A); // the next block's first byte
        LoadFromBytes(stream, [&](CArchive& ar) {
            DorvBytes out;
            EXPECT_EQ(DecodeDorvBlock(ar, static_cast<LONG>(encoded.size()), c.limit, out), c.kept);
            EXPECT_EQ(out, DorvBytes(c.decoded.begin(), c.decoded.begin() + static_cast<long>(c.kept)));
            BYTE next = 0;
            ar >> next;
            EXPECT_EQ(next, 0x5A);
        });
    }
}

// A few bytes must not make the embedded file grow past its bound.
TEST(DorvRunCodingTest, EmbeddedFileStopsAtItsBound)
{
    // The 100 pairs would decode to 25,500 zeros. Three give 765, and the fourth would reach 1020,
    // past the bound of 1000.
    DorvBytes encoded;
    for (int i = 0; i < 100; ++i)
    {
        encoded.push_back(0x00);
        encoded.push_back(0xFF);
    }
    CMemFile target;
    bool bThrown = false;
    try
    {
        LoadFromBytes(encoded, [&](CArchive& ar) {
            DecodeDorvEmbeddedFile(ar, static_cast<LONG>(encoded.size()), target, 1000);
        });
    }
    catch (CFileException* e)
    {
        // MFC throws its exceptions by pointer, and Delete releases them. The flag stays false for
        // any other cause.
        bThrown = e->m_cause == CFileException::diskFull;
        e->Delete();
    }
    EXPECT_TRUE(bThrown);
    EXPECT_LE(target.GetLength(), 1000u);
}

} // namespace

} // namespace dorv_run_coding_test
