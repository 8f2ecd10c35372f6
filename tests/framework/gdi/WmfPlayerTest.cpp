// Placeable headers, plain metafile bits and the METAFILEPICT block.
#include "tests/support/GdiTestSupport.h"
#include "tests/support/Metafiles.h"

#include "framework/gdi/WmfPlayer.h"

#include <gtest/gtest.h>

// This file's own names, apart from those of the files built with it.
namespace wmf_player_test
{

TEST(WmfPlayer, PlaceableHeaderIsRead)
{
    // The fixture starts with the 22-byte placeable header, and the plain metafile bits follow it.
    std::vector<BYTE> b = ReadMetafileFixture("hand.wmf");
    PLACEABLEMETAHEADER h;
    ASSERT_TRUE(ReadPlaceableHeader(b.data(), b.size(), h));
    EXPECT_EQ(h.right - h.left, 40);
    EXPECT_EQ(h.bottom - h.top, 30);
    EXPECT_EQ(h.inch, 96);
    // One byte short of the 22-byte header.
    EXPECT_FALSE(ReadPlaceableHeader(b.data(), 21, h));
    // Spoils the key at the start of the header; b stays spoilt, so the converter below must
    // refuse it too.
    b[0] ^= 1;
    EXPECT_FALSE(ReadPlaceableHeader(b.data(), b.size(), h));
    EXPECT_EQ(PlaceableWmfToEnhMetaFile(b.data(), b.size()), nullptr);
}

TEST(WmfPlayer, BadMetafileHeaderOrZeroUnitsAreRefused)
{
    std::vector<BYTE> b = ReadMetafileFixture("hand.wmf");
    std::vector<BYTE> zeroInch = b;
    // The units-per-inch word follows the key (4 bytes), handle (2) and bounding box (8), hence
    // offset 14.
    zeroInch[14] = zeroInch[15] = 0;
    EXPECT_EQ(PlaceableWmfToEnhMetaFile(zeroInch.data(), zeroInch.size()), nullptr);
    std::vector<BYTE> badHeader = b;
    badHeader[22 + 2] = 7; // header size in words must be 9
    EXPECT_EQ(PlaceableWmfToEnhMetaFile(badHeader.data(), badHeader.size()), nullptr);
    // Truncated anywhere: converts what is whole, never reads past the end.
    for (size_t n = 22; n < b.size(); n += 7)
    {
        // Each cut gets a buffer of its own length, and steps of 7 from 22 also give odd lengths
        // such as 29, which split a word.
        std::vector<BYTE> cut(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(n));
        DeleteEnhMetaFile(PlaceableWmfToEnhMetaFile(cut.data(), cut.size()));
    }
}

TEST(WmfPlayer, MetafilePictBlockRoundTripsAndPlays)
{
    std::vector<BYTE> b = ReadMetafileFixture("hand.wmf");
    // Skips the placeable header, which SetMetaFileBitsEx does not take.
    HMETAFILE hmf = SetMetaFileBitsEx(static_cast<UINT>(b.size() - 22), b.data() + 22);
    ASSERT_NE(hmf, nullptr);
    EXPECT_EQ(GetMetaFileBitsEx(hmf, 0, nullptr), b.size() - 22);
    // Extents in hundredths of a millimetre: 40 / 96 inch * 2540 = 1058 and 30 / 96 * 2540 = 794,
    // rounded.
    METAFILEPICT mfp{MM_ANISOTROPIC, 1058, 794, hmf};
    std::vector<BYTE> block = MakeMetafilePictBlock(mfp);
    ASSERT_EQ(block.size(), sizeof(METAFILEPICT32) + b.size() - 22);
    METAFILEPICT32 h;
    std::vector<BYTE> bits;
    ASSERT_TRUE(ReadMetafilePictBlock(block.data(), block.size(), h, bits));
    EXPECT_EQ(h.mm, MM_ANISOTROPIC);
    EXPECT_EQ(h.xExt, 1058);
    // A handle means nothing inside the block, so the field is zero and the bits follow the
    // header.
    EXPECT_EQ(h.hMF, 0u);

    HENHMETAFILE emf = MetafilePictBlockToEnhMetaFile(block.data(), block.size());
    ASSERT_NE(emf, nullptr);
    ENHMETAHEADER eh{};
    GetEnhMetaFileHeader(emf, sizeof(eh), &eh);
    // rclFrame is also in hundredths of a millimetre, so the extents arrive unchanged.
    EXPECT_EQ(eh.rclFrame.right, 1058);
    EXPECT_EQ(eh.rclFrame.bottom, 794);
    RasterFixture f(40, 30);
    RECT rc{0, 0, 40, 30};
    PlayEnhMetaFile(&f.dc, emf, &rc);
    EXPECT_EQ(f.At(5, 5), RGB(0, 0, 255));
    DeleteEnhMetaFile(emf);
    DeleteMetaFile(hmf);
}

} // namespace wmf_player_test
