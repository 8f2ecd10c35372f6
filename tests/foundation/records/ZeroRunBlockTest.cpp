/*
 * Tests a coding that shortens runs of zero bytes. A block is a 4-byte little-endian length N
 * followed by N coded bytes: nonzero bytes stand for themselves, and a 0 is followed by the run's
 * length minus one, so one pair covers up to 256 zeros. Fixed examples pin the format, and random
 * blocks are then compared with a plain reference coder and decoder kept here. Damaged blocks must
 * fail the same way in both decoders, leave the archive at the same place and write nothing past
 * the destination.
 */
#include "foundation/records/ZeroRunBlock.h"
#include "framework/core/Exceptions.h"
#include "tests/support/ArchiveBytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <utility>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace zero_run_block_test
{

namespace
{
// Gives the complete stored block, N included, so its coded bytes start at offset 4.
std::vector<BYTE> Code(const std::vector<BYTE>& plain)
{
    return StoreToBytes([&](CArchive& ar) { WriteZeroRunBlock(ar, plain.data(), static_cast<int>(plain.size())); });
}

// Builds a block by hand. N is passed apart from the body so that a test can make it disagree with
// the bytes that follow.
std::vector<BYTE> Coded(DWORD n, const std::vector<BYTE>& body)
{
    std::vector<BYTE> out;
    out.reserve(4 + body.size());
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<BYTE>(n >> shift));
    for (BYTE b : body)
        out.push_back(b);
    return out;
}

// Decodes into a guarded buffer; returns the file exception's cause or -1 when none was raised.
int Decode(const std::vector<BYTE>& coded, int length, std::vector<BYTE>* out = nullptr)
{
    // Sixteen bytes of 0xCC follow the block; a decoder that runs over its end changes them and is
    // caught below.
    std::vector<BYTE> dst(static_cast<size_t>(length) + 16, 0xCC);
    int cause = -1;
    LoadFromBytes(coded, [&](CArchive& ar) {
        try
        {
            // An archive exception is not caught here but passes to the caller, which has to
            // handle an N that is cut short.
            ReadZeroRunBlock(ar, dst.data(), length);
        }
        catch (CFileException* e)
        {
            cause = e->m_cause;
            EXPECT_EQ(e->m_lOsError, -1);
            e->Delete();
        }
    });
    for (size_t i = static_cast<size_t>(length); i < dst.size(); i++)
        EXPECT_EQ(dst[i], 0xCC) << "written past the block at " << i;
    // The guard bytes are left out, so the result compares directly with the plain data.
    if (out)
        out->assign(dst.begin(), dst.begin() + length);
    return cause;
}
} // namespace

TEST(ZeroRunBlock, CodesTheDocumentedExamples)
{
    struct Case
    {
        const char* name;
        std::vector<BYTE> plain;
        std::vector<BYTE> coded;
    };
    std::vector<BYTE> zeros300(300, 0), zeros2344(2344, 0), zeros256(256, 0), zeros257(257, 0);
    std::vector<BYTE> runs2344;
    // 2344 zeros are nine full runs of 256, coded 00 FF, and a rest of 40, coded 00 27 since 0x27
    // is 39. That makes 20 coded bytes.
    for (int i = 0; i < 9; i++)
        runs2344.insert(runs2344.end(), {0x00, 0xFF});
    runs2344.insert(runs2344.end(), {0x00, 0x27});
    const Case cases[] = {
        {"three zeros between letters", {0x41, 0, 0, 0, 0x42}, Coded(4, {0x41, 0x00, 0x02, 0x42})},
        {"one zero", {0}, Coded(2, {0x00, 0x00})},
        {"300 zeros", zeros300, Coded(4, {0x00, 0xFF, 0x00, 0x2B})},
        {"256 zeros", zeros256, Coded(2, {0x00, 0xFF})},
        {"257 zeros", zeros257, Coded(4, {0x00, 0xFF, 0x00, 0x00})},
        {"2344 zeros", zeros2344, Coded(20, runs2344)},
        {"empty", {}, Coded(0, {})},
        {"no zeros", {1, 2, 3}, Coded(3, {1, 2, 3})},
        {"zeros at both ends", {0, 7, 0}, Coded(5, {0x00, 0x00, 0x07, 0x00, 0x00})},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Code(c.plain), c.coded);
        std::vector<BYTE> back;
        EXPECT_EQ(Decode(c.coded, static_cast<int>(c.plain.size()), &back), -1);
        EXPECT_EQ(back, c.plain);
    }
}

TEST(ZeroRunBlock, RandomBlocksRoundTripWithinTwiceTheirLength)
{
    // A fixed seed repeats the same generator sequence on each run, so a failing round can be
    // found again by its number.
    std::mt19937 rng(42);
    for (int round = 0; round < 200; round++)
    {
        SCOPED_TRACE(testing::Message() << "round " << round);
        std::vector<BYTE> plain(rng() % 1200);
        const unsigned zeroShare = rng() % 100;
        // A byte is 0 in about zeroShare percent of the cases and otherwise 1 to 255, so the share
        // alone decides how many zeros occur.
        for (auto& b : plain)
            b = (rng() % 100 < zeroShare) ? 0 : static_cast<BYTE>(1 + rng() % 255);
        const auto coded = Code(plain);
        // A lone zero is the worst case, taking two bytes for one, and a literal takes one. The 4
        // taken off is N, which the limit does not cover.
        ASSERT_LE(coded.size() - 4, 2 * plain.size());
        std::vector<BYTE> back;
        ASSERT_EQ(Decode(coded, static_cast<int>(plain.size()), &back), -1);
        ASSERT_EQ(back, plain);
    }
}

TEST(ZeroRunBlock, InconsistentBlocksRaiseTheGenericFileError)
{
    const std::vector<BYTE> ten = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    const auto codedTen = Code(ten);
    // Forty zeros become the single pair 00 27, so a length of 39 is overrun by one run, not by a
    // literal.
    const auto codedZeros = Code(std::vector<BYTE>(40, 0));
    struct Case
    {
        const char* what;
        std::vector<BYTE> coded;
        int length;
    };
    // Each block breaks one rule. For 10 bytes the limit is 2 * 10 = 20, so N = 21 is refused; in
    // {05, 00} the marker has no length byte, which leaves one byte decoded where two are
    // expected.
    const Case cases[] = {
        {"expected length smaller than written", codedTen, 5},
        {"expected length larger than written", codedTen, 11},
        {"zero run longer than expected", codedZeros, 39},
        {"negative coded length", Coded(0xFFFFFFFF, {}), 10},
        {"coded length above twice the block", Coded(21, std::vector<BYTE>(21, 1)), 10},
        {"marker without its length byte", Coded(2, {0x05, 0x00}), 2},
        {"archive ends inside the coded bytes", Coded(8, {1, 2, 3}), 8},
        {"archive ends inside N", std::vector<BYTE>{0x02, 0x00}, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what); // Decode checks the guard bytes too
        int cause = -2;
        try
        {
            cause = Decode(c.coded, c.length);
        }
        catch (CArchiveException* e)
        {
            // A truncated N comes from the archive itself.
            cause = CFileException::generic;
            e->Delete();
        }
        EXPECT_EQ(cause, CFileException::generic);
    }
}

namespace
{
// The coding as it was first written, a byte at a time through a heap
// buffer: the oracle for the chunked coder and decoder.
void ReferenceWrite(CArchive& ar, const BYTE* src, int nLength)
{
    // An empty block is N = 0 with nothing after it.
    if (nLength <= 0)
    {
        ar << static_cast<DWORD>(0);
        return;
    }
    std::vector<BYTE> coded;
    // Length of the run still open, 0 to 255 between steps; 0 means that no marker is waiting for
    // its length byte.
    int zeros = 0;
    for (int i = 0; i < nLength; i++)
    {
        if (src[i] == 0)
        {
            // The marker goes out when a run opens, its length byte only when the run closes.
            if (zeros == 0)
                coded.push_back(0);
            // A length byte reaches no further than 255, meaning 256 zeros, so the run closes here
            // and the next zero opens a new one: 257 zeros give 00 FF 00 00.
            if (++zeros == 256)
            {
                coded.push_back(0xFF);
                zeros = 0;
            }
        }
        else
        {
            // A literal first closes the open run: after three zeros the byte 2 is written, then
            // the literal.
            if (zeros != 0)
            {
                coded.push_back(static_cast<BYTE>(zeros - 1));
                zeros = 0;
            }
            coded.push_back(src[i]);
        }
    }
    // A run that reaches the end of the block has no literal to close it.
    if (zeros != 0)
        coded.push_back(static_cast<BYTE>(zeros - 1));
    // N precedes the bytes it counts and is known only now, which is why they were gathered in a
    // buffer.
    ar << static_cast<DWORD>(coded.size());
    ar.Write(coded.data(), static_cast<UINT>(coded.size()));
}

// True when the block decodes; the archive is read as the first decoder read it.
bool ReferenceRead(CArchive& ar, BYTE* dst, int nLength)
{
    // Read as signed, so an N with its top bit set turns negative and is refused below.
    LONG nCoded = 0;
    ar >> nCoded;
    // The limit is computed in 64 bits because twice a large nLength would overflow an int. A
    // length of 0 accepts only N = 0.
    if (nCoded < 0 || nCoded > (nLength > 0 ? 2LL * nLength : 0))
        return false;
    std::vector<BYTE> coded(static_cast<size_t>(nCoded));
    if (nCoded > 0 && ar.Read(coded.data(), static_cast<UINT>(nCoded)) != static_cast<UINT>(nCoded))
        return false;
    long long count = 0;
    for (size_t i = 0; i < coded.size(); i++)
    {
        if (coded[i] != 0)
        {
            // Tested before the write, here and for runs below, so dst never receives more than
            // nLength bytes.
            if (count + 1 > nLength)
                return false;
            dst[count++] = coded[i];
            continue;
        }
        // A marker as the last coded byte adds nothing and is no error in itself: {05, 00} decodes
        // for a length of 1 but fails for 2, through the final count.
        if (i + 1 >= coded.size())
            break;
        const int run = coded[++i] + 1;
        if (count + run > nLength)
            return false;
        std::memset(dst + count, 0, static_cast<size_t>(run));
        count += run;
    }
    // Too few bytes are an error as well; the block must fill the length exactly.
    return count == nLength;
}

// Mostly zeros in runs of every length, as records are, with a share of
// literal bytes; long enough at times to cross the coder's chunks.
std::vector<BYTE> RandomRecord(std::mt19937& rng)
{
    const size_t sizes[] = {0, 1, 7, 8, 9, 255, 256, 257, 2344, 4095, 4096, 4097, 9000, 20000, 65536, 65537, 70000};
    // About a third of the records take a listed length, many of them on or right beside 8, 256,
    // 4096 and 65536. The others are shorter than 12000 bytes.
    std::vector<BYTE> plain(rng() % 3 == 0 ? sizes[rng() % std::size(sizes)] : rng() % 12000);
    // Ranges from 0 to 100 inclusive, so records with no zeros and records of nothing but zeros
    // both occur.
    const unsigned zeroShare = rng() % 101;
    for (size_t i = 0; i < plain.size();)
    {
        // Runs go up to 12 or up to 600 bytes, the longer ones passing the 256 zeros one pair can
        // hold, and are clipped to the space left.
        const size_t run = std::min<size_t>(plain.size() - i, 1 + rng() % (rng() % 2 ? 600 : 12));
        const bool zero = rng() % 100 < zeroShare;
        // The inner loop also advances i, which is why the outer loop has no step of its own.
        for (size_t k = 0; k < run; ++k, ++i)
            plain[i] = zero ? 0 : static_cast<BYTE>(1 + rng() % 255);
    }
    return plain;
}
} // namespace

TEST(ZeroRunBlock, CodesByteForByteAsTheReferenceCoder)
{
    std::mt19937 rng(7);
    for (int round = 0; round < 400; round++)
    {
        SCOPED_TRACE(testing::Message() << "round " << round);
        const std::vector<BYTE> plain = RandomRecord(rng);
        const int n = static_cast<int>(plain.size());
        const auto expected = StoreToBytes([&](CArchive& ar) { ReferenceWrite(ar, plain.data(), n); });
        ASSERT_EQ(Code(plain), expected);
    }
}

// Short blocks of the byte values a word-at-a-time zero test can mistake
// (borrows through 0x01, high bits of 0x80), zeros at every offset.
TEST(ZeroRunBlock, CodesTrickyBytesAtEveryOffsetAsTheReferenceCoder)
{
    const BYTE values[] = {0x00, 0x01, 0x7F, 0x80, 0x81, 0xFE, 0xFF};
    std::mt19937 rng(3);
    for (int round = 0; round < 4000; round++)
    {
        std::vector<BYTE> plain(1 + rng() % 40);
        // About one byte in seven is zero, so short runs fall at changing offsets within blocks of
        // 1 to 40 bytes.
        for (auto& b : plain)
            b = values[rng() % std::size(values)];
        SCOPED_TRACE(testing::Message() << "round " << round);
        const int n = static_cast<int>(plain.size());
        const auto expected = StoreToBytes([&](CArchive& ar) { ReferenceWrite(ar, plain.data(), n); });
        ASSERT_EQ(Code(plain), expected);
    }
}

TEST(ZeroRunBlock, DecodesDamagedBlocksAsTheReferenceDecoder)
{
    // Valid blocks, then the same with bytes changed, cut short, lengths
    // that lie; each followed by bytes that must stay unread or be read the
    // same way.
    std::mt19937 rng(11);
    for (int round = 0; round < 1500; round++)
    {
        SCOPED_TRACE(testing::Message() << "round " << round);
        const std::vector<BYTE> plain = RandomRecord(rng);
        std::vector<BYTE> coded = Code(plain);
        int nLength = static_cast<int>(plain.size());
        switch (rng() % 6)
        {
        case 0:
            break;
        case 1:
            // Alters one to four coded bytes but leaves N alone. A new 0 turns a literal into a
            // marker, which shifts the meaning of what follows. An empty body has nothing to
            // alter.
            for (int k = 0, n = 1 + static_cast<int>(rng() % 4); k < n && coded.size() > 4; ++k)
                coded[4 + rng() % (coded.size() - 4)] = static_cast<BYTE>(rng() % 3 == 0 ? 0 : rng());
            break;
        case 2:
            // May cut into N itself. A tail added below then supplies the missing bytes, so the
            // archive's own error appears only when too few follow.
            coded.resize(rng() % (coded.size() + 1));
            break;
        case 3:
            // Shifts the expected length by -2 to +2, where 0 leaves the block valid.
            nLength += static_cast<int>(rng() % 5) - 2;
            break;
        case 4:
            coded[rng() % 4] = static_cast<BYTE>(rng());
            break;
        default:
            coded.push_back(0); // a marker after the last byte
            // N grows by one to take in the added marker. Only the low byte changes, so 0xFF wraps
            // to 0 without a carry and N becomes too small by 255.
            coded[0] = static_cast<BYTE>(coded[0] + 1);
            break;
        }
        // An empty record shortened above would give -1 or -2, which the cast to size_t below
        // would turn into a huge size.
        nLength = std::max(nLength, 0);
        // About a third of the rounds have no tail, so the archive ends with the block; a tail
        // shows whether a decoder reads too far.
        const size_t nTail = rng() % 3 == 0 ? 0 : rng() % 9000;
        for (size_t k = 0; k < nTail; ++k)
            coded.push_back(static_cast<BYTE>(rng()));

        // 0 decoded, 1 the coding's error, 2 the archive's (N cut short);
        // then where the archive stands.
        auto run = [&](auto decode, std::vector<BYTE>& out) {
            out.assign(static_cast<size_t>(nLength) + 16, 0xCC);
            int outcome = 0;
            ULONGLONG nLeft = 0;
            LoadFromBytes(coded, [&](CArchive& ar) {
                try
                {
                    outcome = decode(ar, out.data()) ? 0 : 1;
                }
                catch (CFileException* e)
                {
                    EXPECT_EQ(e->m_cause, CFileException::generic);
                    e->Delete();
                    outcome = 1;
                }
                catch (CArchiveException* e)
                {
                    e->Delete();
                    outcome = 2;
                }
                // Taken after the handlers, so the position is compared for failed blocks too.
                nLeft = ar.GetRemainingLength();
            });
            return std::pair(outcome, nLeft);
        };
        std::vector<BYTE> expected, got;
        const auto want = run([&](CArchive& ar, BYTE* p) { return ReferenceRead(ar, p, nLength); }, expected);
        const auto have = run(
            [&](CArchive& ar, BYTE* p) {
                // Failure is reported by exception, so getting past this call means that the block
                // decoded.
                ReadZeroRunBlock(ar, p, nLength);
                return true;
            },
            got);
        ASSERT_EQ(have, want);
        for (size_t i = static_cast<size_t>(nLength); i < got.size(); i++)
        {
            ASSERT_EQ(got[i], 0xCC) << "written past the block at " << i;
        }
        // Only a decoded block has contents to compare; what a failed one left in the buffer is
        // not checked.
        if (want.first == 0)
        {
            ASSERT_EQ(got, expected);
        }
    }
}

} // namespace zero_run_block_test
