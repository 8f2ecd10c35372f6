// A picture frame taking image bytes: the format recorded, the decoded
// state beside the bytes (GIF frames, PNG pixels, a bitmap's transparency
// mask), replacing and freeing it, and damaged bytes.
#include "PictureTestSupport.h"

#include "model/element/GifAnimation.h"
#include "tests/support/Metafiles.h"

#include <gtest/gtest.h>

#include <string>

// This file's own names, apart from those of the files built with it.
namespace picture_data_test
{

namespace
{

// Reads one pixel straight from the packed bytes, so the mask tests don't depend on the code they
// check. It assumes a 40-byte header, no palette, 24-bit pixels and a positive height, and it
// checks no bounds, so callers must keep x and y inside the bitmap.
COLORREF DibPixel(const CPackedDib& dib, int x, int y)
{
    BITMAPINFOHEADER h{};
    // Copied out rather than cast, so the byte block needs no particular alignment.
    std::memcpy(&h, dib.data(), sizeof h);
    // DIB rows are padded to a multiple of 4 bytes: 6 pixels take 18 bytes, and (18 + 3) & ~3
    // gives 20.
    const size_t stride = (static_cast<size_t>(h.biWidth) * 3 + 3) & ~size_t(3);
    // Rows are stored bottom up. In a 6 x 4 bitmap, pixel (0, 0) lies in the last row, at 40 + 20
    // * 3 = byte 100.
    const BYTE* p = dib.data() + 40 + stride * static_cast<size_t>(h.biHeight - 1 - y) + static_cast<size_t>(x) * 3;
    // The bytes of a pixel are stored blue, green, red.
    return RGB(p[2], p[1], p[0]);
}

std::vector<BYTE> Wmf()
{
    return ReadMetafileFixture("hand.wmf");
}

// Yellow where x + y is even, blue where it is odd, so (0, 0) is yellow and (1, 0) is blue. The
// tests below work out their expected pixels from this rule. At 6 pixels wide the rows also need
// padding.
CPackedDib Checker()
{
    return MakeDibOf(6, 4, [](int x, int y) { return (x + y) % 2 ? RGB(0, 0, 255) : RGB(255, 255, 0); });
}

TEST(PictureDataTest, EachFormatIsRecognisedAndGetsItsDecodedState)
{
    const CPackedDib dib = Checker();
    struct Case
    {
        const char* name;
        std::vector<BYTE> bytes;
        LONG type;
        bool gif, png;
        // A width of 0 means that no picture size is checked for that case.
        SIZE size;
    };
    const Case cases[] = {
        {"BMP file", EncodeBmpFile(dib), PictureBoxProperty::ImageBmp, false, false, {6, 4}},
        {"packed DIB", dib, PictureBoxProperty::ImageBmp, false, false, {6, 4}},
        {"placeable metafile", Wmf(), PictureBoxProperty::ImageMetafile, false, false, {0, 0}},
        {"JPEG", EncodeDib(dib, 6, 4, false), PictureBoxProperty::ImageJpeg, false, false, {6, 4}},
        {"GIF", ThreeFrameGif(), PictureBoxProperty::ImageGif, true, false, {8, 8}},
        {"PNG", EncodeDib(dib, 6, 4, true), PictureBoxProperty::ImagePng, false, true, {6, 4}},
        {"unknown bytes", std::vector<BYTE>(40, 0x5A), PictureBoxProperty::ImageUnknown, false, false, {0, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Stops on an empty sample, such as a fixture that gave no bytes, since that would test an
        // empty frame instead of the format.
        ASSERT_FALSE(c.bytes.empty());
        auto e = MakePicture({0, 0, 50, 40}, c.bytes);
        EXPECT_EQ(e->m_ObjectData.Property.PictureBox.Type, c.type);
        // The bytes are kept whatever they are.
        ASSERT_EQ(e->m_ObjectData.InherentDataSize, c.bytes.size());
        // The size has to be asserted first, because memcmp reads that many bytes from both
        // blocks.
        EXPECT_EQ(0, std::memcmp(e->m_pInherentData, c.bytes.data(), c.bytes.size()));
        EXPECT_EQ(e->GetGifAnimation() != nullptr, c.gif);
        EXPECT_EQ(e->GetPngPicture() != nullptr, c.png);
        EXPECT_EQ(e->IsBitmapPicture(), c.type == PictureBoxProperty::ImageBmp);
        EXPECT_EQ(e->HasBitmapPicture(), c.type == PictureBoxProperty::ImageBmp);
        EXPECT_EQ(e->IsMetafilePicture(), c.type == PictureBoxProperty::ImageMetafile);
        EXPECT_EQ(e->IsGifPicture(), c.gif);
        EXPECT_EQ(e->IsPngPicture(), c.png);
        if (c.size.cx > 0)
        {
            EXPECT_EQ(e->GetPictureSize(), CSize(c.size));
        }
        if (c.png)
        {
            EXPECT_EQ(e->GetPngPicture()->nWidth, 6);
            EXPECT_EQ(e->GetPngPicture()->nHeight, 4);
        }
        // This covers the BMP cases too: no transparent colour is passed here, so they get no mask
        // and their kind data stays null.
        if (!c.gif && !c.png)
        {
            EXPECT_EQ(e->m_pKindData, nullptr);
        }
    }
}

// The colour field holds a COLORREF with bit 31 as its switch: blue is 0x00FF0000 and becomes
// 0x80FF0000 when transparency is on. Without the bit the colour is ignored and no mask is made.
TEST(PictureDataTest, TransparentColourMakesAMaskOnlyWithBit31)
{
    const CPackedDib dib = Checker();
    const std::vector<BYTE> bmp = EncodeBmpFile(dib);
    struct Case
    {
        const char* name;
        COLORREF transparent;
        bool masked;
    };
    const Case cases[] = {
        {"bit 31 with the blue", 0x80000000u | RGB(0, 0, 255), true},
        {"bit 31 with a colour not in the picture", 0x80000000u | RGB(1, 2, 3), true},
        {"blue without bit 31", RGB(0, 0, 255), false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto e = MakePicture({0, 0, 60, 40}, bmp, c.transparent);
        const CTransparencyMask* m = e->GetTransparencyMask();
        // Compares presence in both directions. The unmasked case then has no pixels to look at
        // and moves on.
        ASSERT_EQ(m != nullptr, c.masked);
        if (!m)
            continue;
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 6; ++x)
            {
                SCOPED_TRACE("pixel " + std::to_string(x) + "," + std::to_string(y));
                // Bit 31 is stripped before comparing. With blue as the key, (1, 0) is transparent
                // and (0, 0) is not. With RGB(1, 2, 3) no pixel matches, so the mask must be all
                // black and the image equal to the source.
                const bool key = (x + y) % 2 && (c.transparent & 0xFFFFFF) == RGB(0, 0, 255);
                EXPECT_EQ(DibPixel(m->mask, x, y), key ? RGB(255, 255, 255) : RGB(0, 0, 0));
                // Transparent pixels are blacked out in the image, where the mask is white, so
                // ORing the image over a destination already ANDed with the mask leaves the
                // background there untouched.
                EXPECT_EQ(DibPixel(m->image, x, y), key ? RGB(0, 0, 0) : DibPixel(dib, x, y));
            }
    }
}

TEST(PictureDataTest, MaskIsRebuiltWhenTheColourChanges)
{
    auto e = MakePicture({0, 0, 60, 40}, EncodeBmpFile(Checker()), 0x80000000u | RGB(0, 0, 255));
    ASSERT_NE(e->GetTransparencyMask(), nullptr);
    e->m_ObjectData.Property.PictureBox.TransparentColor = RGB(0, 0, 255);
    // Writing the field alone is not enough; the mask follows only when it is built again. Without
    // bit 31 the build returns false and must also drop the earlier blue mask.
    EXPECT_FALSE(e->BuildTransparencyMask());
    EXPECT_EQ(e->m_pKindData, nullptr);
    e->m_ObjectData.Property.PictureBox.TransparentColor = 0x80000000u | RGB(255, 255, 0);
    EXPECT_TRUE(e->BuildTransparencyMask());
    ASSERT_NE(e->GetTransparencyMask(), nullptr);
    // Pixel (0, 0) is yellow, so it turns white in the mask only if the new colour was used and
    // not the earlier blue.
    EXPECT_EQ(DibPixel(e->GetTransparencyMask()->mask, 0, 0), RGB(255, 255, 255));
}

TEST(PictureDataTest, GifFramesDelaysDisposalsAndRectangles)
{
    auto e = MakePicture({0, 0, 80, 80}, ThreeFrameGif());
    const CGifAnimation* g = e->GetGifAnimation();
    ASSERT_NE(g, nullptr);
    // Asserted, since the checks below index the frame vectors up to 2.
    ASSERT_EQ(g->GetFrameCount(), 3);
    EXPECT_EQ(g->m_nWidth, 8);
    EXPECT_EQ(g->m_nHeight, 8);
    EXPECT_EQ(g->m_delays, (std::vector<WORD>{2, 3, 4}));
    EXPECT_EQ(g->m_disposals, (std::vector<WORD>{1, 2, 1}));
    EXPECT_EQ(g->m_rects[0], CRect(0, 0, 8, 8));
    // CRect holds left, top, right, bottom, so this frame is 4 x 4 pixels placed at (2, 2) on the
    // 8 x 8 screen.
    EXPECT_EQ(g->m_rects[1], CRect(2, 2, 6, 6));
    EXPECT_EQ(g->m_rects[2], CRect(0, 0, 2, 2));
    // Only the frame with a transparent index has a mask.
    EXPECT_TRUE(g->m_masks[0].empty());
    EXPECT_FALSE(g->m_masks[1].empty());
    EXPECT_TRUE(g->m_masks[2].empty());
    EXPECT_EQ(g->m_crBackground, CLR_NONE);
    EXPECT_EQ(g->m_nCurrentFrame, 0);
    EXPECT_FALSE(g->m_bStopped);
    EXPECT_TRUE(e->IsAnimatedGif());
}

TEST(PictureDataTest, AnimationStateFollowsSelectionAndDisabling)
{
    struct Case
    {
        const char* name;
        std::vector<BYTE> gif;
        bool selected, disabled;
        bool animated, animatedIgnoringDisable, stopped;
    };
    // A single frame still gets an animation object but doesn't count as animated.
    const std::vector<BYTE> one = MakeGif(4, 4, kGifPalette, {SolidGifFrame(0, 0, 4, 4, 2, 5, 0)});
    const Case cases[] = {
        {"three frames", ThreeFrameGif(), false, false, true, true, false},
        {"one frame", one, false, false, false, false, false},
        {"selected", ThreeFrameGif(), true, false, true, true, true},
        {"disabled", ThreeFrameGif(), false, true, false, true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto e = MakePicture({0, 0, 40, 40}, {});
        // Selection and disabling are set before the data is loaded, because the new animation
        // takes its stopped and disabled state from them while it is being set up.
        e->m_ObjectData.Select = c.selected ? 1 : 0;
        e->m_ObjectData.Property.PictureBox.DisableAnimation = c.disabled ? 1 : 0;
        e->SetPictureData(const_cast<BYTE*>(c.gif.data()), static_cast<DWORD>(c.gif.size()), true);
        ASSERT_NE(e->GetGifAnimation(), nullptr);
        EXPECT_EQ(e->IsAnimatedGif(), c.animated);
        // Passing true leaves the disabled flag out of the answer: the disabled three-frame GIF
        // gives false without it and true with it.
        EXPECT_EQ(e->IsAnimatedGif(true), c.animatedIgnoringDisable);
        EXPECT_EQ(e->GetGifAnimation()->m_bStopped, c.stopped);
        EXPECT_EQ(e->GetGifAnimation()->m_bDisabled, c.disabled);
        EXPECT_EQ(e->IsAnimationDisabled(), c.disabled);
    }
    auto e = MakePicture({0, 0, 40, 40}, ThreeFrameGif());
    // Moved off the first frame so that the reset to 0 made by disabling can be seen.
    e->GetGifAnimation()->m_nCurrentFrame = 2;
    e->SetAnimationDisabled(true);
    EXPECT_EQ(e->m_ObjectData.Property.PictureBox.DisableAnimation, 1);
    EXPECT_EQ(e->GetGifAnimation()->m_nCurrentFrame, 0);
    EXPECT_TRUE(e->GetGifAnimation()->m_bStopped);
    // Enabling clears the disabled flag only. Playback starts again through a separate
    // ResumeAnimation call.
    e->SetAnimationDisabled(false);
    EXPECT_FALSE(e->GetGifAnimation()->m_bDisabled);
    // Stopped until resumed; a selected picture only by force.
    EXPECT_TRUE(e->GetGifAnimation()->m_bStopped);
    e->m_ObjectData.Select = 1;
    e->ResumeAnimation(false);
    EXPECT_TRUE(e->GetGifAnimation()->m_bStopped);
    e->ResumeAnimation(true);
    EXPECT_FALSE(e->GetGifAnimation()->m_bStopped);
}

TEST(PictureDataTest, BackgroundColourReachesTheGifAnimation)
{
    auto e = MakePicture({0, 0, 40, 40}, ThreeFrameGif());
    ASSERT_NE(e->GetGifAnimation(), nullptr);
    e->SetStyleBackground(RGB(200, 10, 10));
    EXPECT_EQ(e->GetStyle()->Background, RGB(200, 10, 10));
    EXPECT_EQ(e->GetGifAnimation()->m_crBackground, RGB(200, 10, 10));
    e->SetStyleBackground(CLR_NONE);
    EXPECT_EQ(e->GetGifAnimation()->m_crBackground, CLR_NONE);

    // Other pictures and other kinds only take the style's colour.
    auto bmp = MakePicture({0, 0, 40, 40}, EncodeBmpFile(MakeDibOf(2, 2, [](int, int) { return RGB(1, 2, 3); })));
    bmp->SetStyleBackground(RGB(0, 200, 0));
    EXPECT_EQ(bmp->GetStyle()->Background, RGB(0, 200, 0));
}

TEST(PictureDataTest, SetPictureDataReplacesTheDecodedStateAndFreesTheOld)
{
    const CPackedDib dib = Checker();
    auto e = MakePicture({0, 0, 40, 40}, ThreeFrameGif());
    const CGifAnimation* gif = e->GetGifAnimation();
    ASSERT_NE(gif, nullptr);
    // The id is taken while the animation is alive, as the object can't be asked for it once it
    // has been replaced.
    const UINT id = gif->GetId();
    ASSERT_EQ(CGifAnimation::Find(id), gif);

    std::vector<BYTE> png = EncodeDib(dib, 6, 4, true);
    e->SetPictureData(png.data(), static_cast<DWORD>(png.size()), true);
    EXPECT_EQ(CGifAnimation::Find(id), nullptr);
    // The pointer is stale by now, so this check may use its address but must not read through it.
    EXPECT_FALSE(CPictureKindData::IsPictureKindData(gif));
    const CPngPicture* pPng = e->GetPngPicture();
    ASSERT_NE(pPng, nullptr);

    // The element takes a block given without the copy flag.
    const std::vector<BYTE> bmp = EncodeBmpFile(dib);
    // Allocated with new[] and handed over below. The element owns the block from then on, so the
    // test must not delete it.
    auto* pOwned = new BYTE[bmp.size()];
    std::memcpy(pOwned, bmp.data(), bmp.size());
    // Set before the data, so that loading the bitmap builds the mask without a separate call.
    e->m_ObjectData.Property.PictureBox.TransparentColor = 0x80000000u | RGB(0, 0, 255);
    e->SetPictureData(pOwned, static_cast<DWORD>(bmp.size()), false);
    EXPECT_EQ(e->m_pInherentData, pOwned);
    EXPECT_FALSE(CPictureKindData::IsPictureKindData(pPng));
    const CTransparencyMask* pMask = e->GetTransparencyMask();
    ASSERT_NE(pMask, nullptr);

    // Null with size 0 empties the frame: bytes, size and decoded state all go together.
    e->SetPictureData(nullptr, 0, true);
    EXPECT_EQ(e->m_pInherentData, nullptr);
    EXPECT_EQ(e->m_ObjectData.InherentDataSize, 0u);
    EXPECT_EQ(e->m_pKindData, nullptr);
    EXPECT_FALSE(CPictureKindData::IsPictureKindData(pMask));

    // The element's end takes its animation with it.
    auto other = MakePicture({0, 0, 40, 40}, ThreeFrameGif());
    const UINT otherId = other->GetGifAnimation()->GetId();
    other.reset();
    EXPECT_EQ(CGifAnimation::Find(otherId), nullptr);
}

TEST(PictureDataTest, ACopyRebuildsItsOwnDecodedState)
{
    auto e = MakePicture({0, 0, 40, 40}, ThreeFrameGif());
    COlvoObject copy(e.get());
    // Decoded by the copy itself, before anything draws it.
    ASSERT_NE(copy.GetGifAnimation(), nullptr);
    // Two separate objects: a shared pointer would be freed by both elements and would tie their
    // playback together.
    EXPECT_NE(copy.GetGifAnimation(), e->GetGifAnimation());
    EXPECT_EQ(copy.GetGifAnimation()->GetFrameCount(), 3);
}

TEST(PictureDataTest, KindDataOfAnotherShapeIsNotTakenForPictureState)
{
    // Raw bytes left as a picture's kind data are freed as bytes.
    auto e = MakePicture({0, 0, 40, 40}, {});
    // The type says GIF while the kind data is just eight zero bytes, so GetGifAnimation can't
    // rely on the type alone before it returns the pointer as an animation.
    e->m_ObjectData.Property.PictureBox.Type = PictureBoxProperty::ImageGif;
    e->m_pKindData = new BYTE[8]();
    e->m_nKindDataSize = 8;
    EXPECT_EQ(e->GetGifAnimation(), nullptr);
    e->FreeKindData();
    EXPECT_EQ(e->m_pKindData, nullptr);
}

TEST(PictureDataTest, DamagedBytesKeepTheirTypeAndDecodeToNothing)
{
    const CPackedDib dib = Checker();
    const std::vector<BYTE> gif = ThreeFrameGif();
    const std::vector<BYTE> png = EncodeDib(dib, 6, 4, true);
    std::vector<BYTE> hugeGif = gif;
    // Bytes 6 to 9 of a GIF hold the screen width and height, two little-endian bytes each, so
    // both become 0xFFFF = 65535. The frames themselves are untouched, and all three still decode.
    hugeGif[6] = hugeGif[7] = hugeGif[8] = hugeGif[9] = 0xFF;
    std::vector<BYTE> hugeBmp = EncodeBmpFile(dib);
    // Width and height of the info header claim 2^30 pixels each way.
    hugeBmp[18 + 3] = 0x40;
    hugeBmp[22 + 3] = 0x40;
    struct Case
    {
        const char* name;
        std::vector<BYTE> bytes;
        // 0 means an animation object that exists but holds no frames.
        int frames; // -1: not a GIF
    };
    // The cuts fall at chosen places: 13 bytes are a GIF's signature and screen descriptor, 40 end
    // just past a PNG's 33 bytes of signature and header chunk, and 70 leave 16 bytes of pixels
    // after the 54 bytes of BMP headers, less than one 20-byte row.
    const Case cases[] = {
        {"GIF cut in the first frame", std::vector<BYTE>(gif.begin(), gif.begin() + 50), 0},
        {"GIF signature alone", std::vector<BYTE>(gif.begin(), gif.begin() + 13), 0},
        {"GIF of a 65535 x 65535 screen", hugeGif, 3},
        {"PNG cut after its header", std::vector<BYTE>(png.begin(), png.begin() + 40), -1},
        {"BMP of huge declared size", hugeBmp, -1},
        {"BMP cut in its rows", std::vector<BYTE>(hugeBmp.begin(), hugeBmp.begin() + 70), -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The transparent colour is passed with each case so that the damaged bitmaps would get a
        // mask if they were accepted.
        auto e = MakePicture({0, 0, 40, 40}, c.bytes, 0x80000000u | RGB(0, 0, 255));
        if (c.frames >= 0)
        {
            ASSERT_NE(e->GetGifAnimation(), nullptr);
            EXPECT_EQ(e->GetGifAnimation()->GetFrameCount(), c.frames);
        }
        EXPECT_EQ(e->GetTransparencyMask(), nullptr);
    }
    // A GIF whose later frame is cut keeps the frames before it.
    std::vector<BYTE> cut(gif.begin(), gif.end() - 8);
    auto e = MakePicture({0, 0, 40, 40}, cut);
    ASSERT_NE(e->GetGifAnimation(), nullptr);
    // Only the third frame is lost; the two complete ones stay usable.
    EXPECT_EQ(e->GetGifAnimation()->GetFrameCount(), 2);
}

TEST(PictureDataTest, RotationIsKeptAfterTheTransparentColour)
{
    auto e = MakePicture({0, 0, 40, 40}, {});
    e->SetPictureRotation(2700);
    EXPECT_EQ(e->GetPictureRotation(), 2700);
    LONG raw = 0;
    // Pins the rotation to byte 68 of the property block. Adding, resizing or moving a field
    // before it shifts the value and fails here, even though the getter and setter would still
    // agree.
    std::memcpy(&raw, reinterpret_cast<const BYTE*>(&e->m_ObjectData.Property) + 68, sizeof raw);
    EXPECT_EQ(raw, 2700);
}

} // namespace

} // namespace picture_data_test
