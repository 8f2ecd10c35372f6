#include "foundation/records/ZeroRunBlock.h"
#include "framework/core/Exceptions.h"
#include "tests/support/ArchiveBytes.h"

#include <gtest/gtest.h>

#include <random>

namespace
{
std::vector<BYTE> Code(const std::vector<BYTE>& plain)
{
    return StoreToBytes([&](CArchive& ar) { WriteZeroRunBlock(ar, plain.data(), static_cast<int>(plain.size())); });
}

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
    std::vector<BYTE> dst(static_cast<size_t>(length) + 16, 0xCC);
    int cause = -1;
    LoadFromBytes(coded, [&](CArchive& ar) {
        try
        {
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
    std::mt19937 rng(42);
    for (int round = 0; round < 200; round++)
    {
        SCOPED_TRACE(testing::Message() << "round " << round);
        std::vector<BYTE> plain(rng() % 1200);
        const unsigned zeroShare = rng() % 100;
        for (auto& b : plain)
            b = (rng() % 100 < zeroShare) ? 0 : static_cast<BYTE>(1 + rng() % 255);
        const auto coded = Code(plain);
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
    const auto codedZeros = Code(std::vector<BYTE>(40, 0));
    struct Case
    {
        const char* what;
        std::vector<BYTE> coded;
        int length;
    };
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
