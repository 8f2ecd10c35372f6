// Hand-made metafiles (tests/fixtures/metafiles, written from the record
// layouts by make_fixtures.py) play to the expected pixels: the enhanced one
// directly, the placeable Windows one through its conversion. Both draw the
// same 40 x 30 picture.
#include "tests/support/GdiTestSupport.h"
#include "tests/support/Metafiles.h"

#include "framework/gdi/EmfPlayer.h"
#include "framework/gdi/WmfPlayer.h"

#include <gtest/gtest.h>

// This file's own names, apart from those of the files built with it.
namespace emf_fixture_test
{

namespace
{

HENHMETAFILE Load(const char* name)
{
    std::vector<BYTE> b = ReadMetafileFixture(name);
    if (std::string(name).ends_with(".wmf"))
        return PlaceableWmfToEnhMetaFile(b.data(), b.size());
    return SetEnhMetaFileBits(static_cast<UINT>(b.size()), b.data());
}

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kGreen = RGB(0, 255, 0);

// Text is smoothed: count the pixels that are mostly green.
int GreenIn(const RasterFixture& f, int x0, int y0, int x1, int y1)
{
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
        {
            COLORREF c = f.At(x, y);
            n += GetGValue(c) > GetRValue(c) + 60 && GetGValue(c) > GetBValue(c) + 60 ? 1 : 0;
        }
    return n;
}

class MetafileFixture : public ::testing::TestWithParam<const char*>
{
};

} // namespace

TEST_P(MetafileFixture, PlaysToTheExpectedPixels)
{
    HENHMETAFILE h = Load(GetParam());
    ASSERT_NE(h, nullptr);
    RasterFixture f(40, 30);
    RECT rc{0, 0, 40, 30};
    ASSERT_TRUE(PlayEnhMetaFile(&f.dc, h, &rc));

    // Rectangle (2, 2, 12, 10): red edge, blue inside, nothing past it.
    EXPECT_EQ(f.At(2, 2), kRed);
    EXPECT_EQ(f.At(11, 9), kRed);
    EXPECT_EQ(f.At(5, 5), kBlue);
    EXPECT_EQ(f.At(12, 5), RGB(255, 255, 255));
    // Ellipse (20, 2, 36, 14) and triangle (2,20) (12,20) (7,28).
    EXPECT_EQ(f.At(28, 8), kBlue);
    EXPECT_EQ(f.At(20, 2), RGB(255, 255, 255));
    EXPECT_EQ(f.At(7, 23), kBlue);
    EXPECT_EQ(f.At(2, 20), kRed);
    // Line (20, 18) - (36, 18): its last pixel left out.
    EXPECT_EQ(f.At(25, 18), kRed);
    EXPECT_EQ(f.At(36, 18), RGB(255, 255, 255));
    // Text in green around (14, 20) and (28, 20).
    EXPECT_GT(GreenIn(f, 13, 19, 27, 30), 5);
    EXPECT_GT(GreenIn(f, 27, 19, 40, 30), 5);
    // The 2 x 2 DIB at (38, 0): top row red, green; bottom row white, black.
    EXPECT_EQ(f.At(38, 0), kRed);
    EXPECT_EQ(f.At(39, 0), kGreen);
    EXPECT_EQ(f.At(38, 1), RGB(255, 255, 255));
    EXPECT_EQ(f.At(39, 1), RGB(0, 0, 0));
    // The one-pixel blit at (0, 29).
    EXPECT_EQ(f.At(0, 29), RGB(255, 128, 0));
    DeleteEnhMetaFile(h);
}

TEST_P(MetafileFixture, EnumerationSeesEveryRecordAndMayRewriteIt)
{
    HENHMETAFILE h = Load(GetParam());
    ASSERT_NE(h, nullptr);
    struct Seen
    {
        std::vector<DWORD> types;
    } seen;
    // Brushes come out yellow; everything else plays unchanged.
    auto proc = [](HDC hdc, HANDLETABLE* ht, const ENHMETARECORD* rec, int n, LPARAM data) -> int {
        reinterpret_cast<Seen*>(data)->types.push_back(rec->iType);
        if (rec->iType == Emr::CREATEBRUSHINDIRECT)
        {
            EMRCREATEBRUSHINDIRECT copy;
            std::memcpy(&copy, rec, sizeof(copy));
            copy.lb.lbColor = RGB(255, 255, 0);
            return PlayEnhMetaFileRecord(hdc, ht, reinterpret_cast<const ENHMETARECORD*>(&copy), static_cast<UINT>(n));
        }
        PlayEnhMetaFileRecord(hdc, ht, rec, static_cast<UINT>(n));
        return 1;
    };
    RasterFixture f(40, 30);
    RECT rc{0, 0, 40, 30};
    ASSERT_TRUE(EnumEnhMetaFile(&f.dc, h, proc, reinterpret_cast<LPARAM>(&seen), &rc));
    ASSERT_FALSE(seen.types.empty());
    EXPECT_EQ(seen.types.front(), Emr::HEADER);
    EXPECT_EQ(seen.types.back(), Emr::EOF_);
    EXPECT_EQ(f.At(5, 5), RGB(255, 255, 0));
    EXPECT_EQ(f.At(2, 2), kRed);
    DeleteEnhMetaFile(h);
}

TEST_P(MetafileFixture, CallbackCanStopTheEnumeration)
{
    HENHMETAFILE h = Load(GetParam());
    ASSERT_NE(h, nullptr);
    int calls = 0;
    auto proc = [](HDC, HANDLETABLE*, const ENHMETARECORD*, int, LPARAM data) -> int {
        return ++*reinterpret_cast<int*>(data) < 3 ? 1 : 0;
    };
    RasterFixture f(40, 30);
    RECT rc{0, 0, 40, 30};
    EXPECT_FALSE(EnumEnhMetaFile(&f.dc, h, proc, reinterpret_cast<LPARAM>(&calls), &rc));
    EXPECT_EQ(calls, 3);
    DeleteEnhMetaFile(h);
}

INSTANTIATE_TEST_SUITE_P(Files, MetafileFixture, ::testing::Values("hand.emf", "hand.wmf"));

TEST(EmfBits, RejectsWhatIsNoEnhancedMetafile)
{
    std::vector<BYTE> good = ReadMetafileFixture("hand.emf");
    ASSERT_FALSE(good.empty());
    EXPECT_EQ(SetEnhMetaFileBits(0, nullptr), nullptr);
    EXPECT_EQ(SetEnhMetaFileBits(87, good.data()), nullptr); // shorter than any header
    std::vector<BYTE> bad = good;
    bad[40] = 'X'; // signature
    EXPECT_EQ(SetEnhMetaFileBits(static_cast<UINT>(bad.size()), bad.data()), nullptr);
    bad = good;
    bad[4] = 200; // header size past the end of a short copy
    EXPECT_EQ(SetEnhMetaFileBits(150, bad.data()), nullptr);
}

TEST(EmfBits, TruncatedRecordsAreDroppedNotRead)
{
    std::vector<BYTE> good = ReadMetafileFixture("hand.emf");
    // Cut in the middle of a record: the whole records before it remain.
    HENHMETAFILE h = SetEnhMetaFileBits(static_cast<UINT>(good.size() - 30), good.data());
    ASSERT_NE(h, nullptr);
    EXPECT_LT(GetEnhMetaFileBits(h, 0, nullptr), good.size() - 30);
    RasterFixture f(40, 30);
    RECT rc{0, 0, 40, 30};
    EXPECT_TRUE(PlayEnhMetaFile(&f.dc, h, &rc));
    EXPECT_EQ(f.At(5, 5), kBlue);
    DeleteEnhMetaFile(h);
}

TEST(EmfBits, RecordsWithCountsPastTheirEndDrawNothing)
{
    std::vector<BYTE> b = ReadMetafileFixture("hand.emf");
    // Find the POLYGON16 record and claim a huge point count.
    size_t at = 108;
    while (at + 8 <= b.size())
    {
        DWORD type, size;
        std::memcpy(&type, b.data() + at, 4);
        std::memcpy(&size, b.data() + at + 4, 4);
        if (type == Emr::POLYGON16)
        {
            DWORD huge = 0x40000000;
            std::memcpy(b.data() + at + 24, &huge, 4);
            break;
        }
        at += size;
    }
    HENHMETAFILE h = SetEnhMetaFileBits(static_cast<UINT>(b.size()), b.data());
    ASSERT_NE(h, nullptr);
    RasterFixture f(40, 30);
    RECT rc{0, 0, 40, 30};
    PlayEnhMetaFile(&f.dc, h, &rc);
    EXPECT_EQ(f.At(7, 23), RGB(255, 255, 255));
    EXPECT_EQ(f.At(5, 5), kBlue);
    DeleteEnhMetaFile(h);
}

} // namespace emf_fixture_test
