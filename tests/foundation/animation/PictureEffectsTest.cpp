// The fade, block and flash players on the test clock, drawing into a
// picture taken after every frame they show: the fade's bytes frame by
// frame against the blend formula (both row orders of the start picture)
// and its frame count on fast and slow machines; the block sizes, every
// block once in the platform's random order with the unseen first run; the
// flash's alternation, periods and stretched durations.
#include "foundation/animation/PictureEffects.h"

#include "foundation/animation/AnimationEffect.h"
#include "framework/core/PlatformRandom.h"
#include "framework/os/TestClock.h"
#include "tests/foundation/animation/EngineStage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <utility>

// This file's own names, apart from those of the files built with it.
namespace picture_effects_test
{

using namespace engine_test;

namespace
{

// The platform's pseudo-random sequence, kept here apart from the code.
struct RefRandom
{
    // Starts at 1 to match the PlatformSRand(1) call in the block test. The two sequences stay in
    // step only while both make the same number of draws.
    unsigned int seed = 1;
    int Next()
    {
        // Unsigned arithmetic wraps modulo 2^32, which the sequence relies on. From seed 1 the
        // state becomes 2745024, and its upper half gives 41 as the first number.
        seed = seed * 214013u + 2531011u;
        return static_cast<int>((seed >> 16) & 0x7FFF);
    }
};

// Draws block numbers until each of 0 to nBlocks - 1 has come up once. The generator is passed by
// reference because repeated numbers are drawn again, so a run uses up at least nBlocks draws and
// the next run continues where this one stopped.
std::vector<int> RefBlockOrder(RefRandom& rnd, int nBlocks)
{
    std::vector<bool> used(static_cast<size_t>(nBlocks));
    std::vector<int> order;
    for (int k = 0; k < nBlocks; ++k)
    {
        int p = rnd.Next() % nBlocks;
        while (used[static_cast<size_t>(p)])
            p = rnd.Next() % nBlocks;
        used[static_cast<size_t>(p)] = true;
        order.push_back(p);
    }
    return order;
}

// Resets what the effects share across the process around each test, and offers Target to record
// what they draw.
class PictureEffects : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureQtApp();
        // Every test sees the block reveal as the process's first.
        ResetMosaicTiming();
    }
    void TearDown() override
    {
        // The observer holds the address of a Target that was local to the test body and is gone
        // by now; left in place, a later frame would write into a dead object.
        CAnimationEffect::SetFrameObserver(nullptr);
        ResetMosaicTiming();
    }

    // A picture the effects draw into, and its copy after every frame.
    struct Target
    {
        // Must be declared before dc, which draws into it: members are destroyed in reverse order,
        // so the picture outlives the context.
        QImage image;
        CDC dc;
        std::vector<QImage> frames;
        std::vector<CPoint> positions;
        Target(int w, int h, QRgb fill) : image(Filled(w, h, fill))
        {
            dc.CreateForImage(&image);
            // Replaces the observer of an earlier Target, so only the newest one records. The
            // lambda keeps this, so a Target must stay where it was built. The deep copy keeps
            // each frame apart from later drawing into image; frames and positions share their
            // indices.
            CAnimationEffect::SetFrameObserver([this](int x, int y) {
                frames.push_back(image.copy());
                positions.emplace_back(x, y);
            });
        }
    };
};

// An end picture unlike MakePage. At 33 by 21 its red falls from 255 to 63 while the page's rises
// from 0 to 160, so the fade is tested with bytes that grow and bytes that shrink.
QImage Other(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgb(255 - x * 6, 40 + y * 9, (x * y) & 255));
    return image;
}

// The start picture as a packed DIB, in either row order.
CPackedDib StartDib(const QImage& picture, bool bTopDown)
{
    CBitmapDC dc(nullptr, picture.width(), picture.height(), RGB(255, 255, 255));
    CBitmap bitmap;
    bitmap.CreateFromImage(picture);
    CDC mem;
    mem.CreateCompatibleDC(&dc);
    CBitmap* pOld = mem.SelectObject(&bitmap);
    dc.BitBlt(0, 0, picture.width(), picture.height(), &mem, 0, 0, SRCCOPY);
    mem.SelectObject(pOld);
    CPackedDib dib = dc.GetDIB(24, false);
    if (bTopDown)
    {
        auto* pHeader = reinterpret_cast<BITMAPINFOHEADER*>(dib.data());
        const int h = pHeader->biHeight;
        // Rows are padded to four bytes: 33 pixels take 99 bytes, so the stride is 100.
        const size_t nStride = ((static_cast<size_t>(pHeader->biWidth) * 24 + 31) / 32) * 4;
        BYTE* pBits = dib.data() + pHeader->biSize;
        // Swaps rows from the outside in; with 21 rows it makes 10 swaps and the middle row stays
        // put. Together with the negated height this describes the same picture in the other row
        // order.
        for (int y = 0; y < h / 2; ++y)
            std::swap_ranges(pBits + y * nStride, pBits + (y + 1) * nStride, pBits + (h - 1 - y) * nStride);
        pHeader->biHeight = -h;
    }
    return dib;
}

} // namespace

TEST_F(PictureEffects, FadeBlendsEveryByteFromTheStartToTheEndPictureAndEndsWithIt)
{
    // 33 pixels a row leave the DIB rows padded.
    const CRect rc(5, 4, 38, 25);
    const QImage from = MakePage(rc.Width(), rc.Height());
    const QImage to = Other(rc.Width(), rc.Height());
    CBitmap end;
    end.CreateFromImage(to);
    struct Case
    {
        bool bTopDown;
        DWORD dwStep;
        int nFrames;
    } cases[] = {{false, 100, 7}, {true, 100, 7}, {false, 1000, 3}, {true, 1000, 3}};
    // The expected frames are the same for both row orders, so a start picture read upside down
    // would fail. A step of 1000 exceeds the whole 700 ms, yet three frames are still expected.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << (c.bTopDown ? "top-down" : "bottom-up") << " step " << c.dwStep);
        Target target(50, 30, qRgb(128, 128, 128));
        CTestClock clock(0, c.dwStep);
        PlayFadeEffect(&target.dc, 700, rc, StartDib(from, c.bTopDown), &end);
        ASSERT_EQ(static_cast<int>(target.frames.size()), c.nFrames);
        const int N = c.nFrames;
        for (int i = 1; i <= N; ++i)
        {
            const QImage& frame = target.frames[static_cast<size_t>(i - 1)];
            int nWrong = 0;
            for (int y = 0; y < 30; ++y)
                for (int x = 0; x < 50; ++x)
                {
                    QRgb want = qRgb(128, 128, 128);
                    if (rc.PtInRect(CPoint(x, y)))
                    {
                        const QRgb s = from.pixel(x - rc.left, y - rc.top);
                        const QRgb e = to.pixel(x - rc.left, y - rc.top);
                        // Rounds the change, not the result. From 0 to 255 in frame 1 of 7 the
                        // change is RefMulDiv(-255, 1, 7) = -36, giving 36; at i = N the result is
                        // exactly the end byte.
                        auto blend = [&](int a, int b) { return a - RefMulDiv(a - b, i, N); };
                        want = qRgb(blend(qRed(s), qRed(e)), blend(qGreen(s), qGreen(e)), blend(qBlue(s), qBlue(e)));
                    }
                    nWrong += (frame.pixel(x, y) & 0xFFFFFF) != (want & 0xFFFFFF);
                }
            EXPECT_EQ(nWrong, 0) << "frame " << i;
        }
    }
    // A start picture of another size shows the end picture at once.
    Target target(50, 30, qRgb(128, 128, 128));
    CTestClock clock(0, 100);
    PlayFadeEffect(&target.dc, 700, rc, StartDib(MakePage(10, 10), false), &end);
    ASSERT_EQ(target.frames.size(), 1u);
    EXPECT_EQ(target.frames[0].pixel(rc.left + 3, rc.top + 2), to.pixel(3, 2));
}

TEST_F(PictureEffects, BlockSizesKeepTheBlocksAtMost1024AndAsSmallAsThatAllows)
{
    struct Case
    {
        int w, h, s;
    } cases[] = {{64, 64, 3}, {1024, 768, 29}, {16, 16, 2}, {512, 512, 16}, {528, 512, 17}, {1, 1, 2}, {100, 3, 2}};
    // Blocks are counted with partial ones at the edges. For 1024 x 768 a size of 28 would make 37
    // * 28 = 1036 blocks, while 29 makes 36 * 27 = 972. 512 x 512 at 16 makes exactly 1024, which
    // is allowed, and even 1 x 1 gets a size of 2.
    for (const Case& c : cases)
        EXPECT_EQ(GetMosaicBlockSize(c.w, c.h), c.s) << c.w << " x " << c.h;
}

TEST_F(PictureEffects, BlocksAppearOneAtATimeEachOnceInThePlatformsRandomOrder)
{
    // Lives across all cases, as the platform's generator is seeded just once: each case depends
    // on the draws of those before it, so their order matters.
    RefRandom rnd;
    PlatformSRand(1);
    struct Case
    {
        CRect rc;
        int nBlockSize;
    } cases[] = {{CRect(3, 2, 67, 66), 3}, {CRect(0, 0, 16, 16), 2}, {CRect(1, 1, 1025, 769), 29}};
    bool bFirst = true;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.rc.Width() << " x " << c.rc.Height());
        const int s = c.nBlockSize;
        // Rounds up so that a partial block counts: 64 pixels at size 3 give 22 columns, the last
        // one pixel wide, and 22 * 22 = 484 blocks.
        const int nColumns = (c.rc.Width() + s - 1) / s;
        const int nBlocks = nColumns * ((c.rc.Height() + s - 1) / s);
        const QImage picture = MakePage(c.rc.right + 2, c.rc.bottom + 2);
        Picture source(CRect(0, 0, picture.width(), picture.height()), picture);
        Target target(picture.width(), picture.height(), qRgb(128, 128, 128));
        // The first run of the process times itself unseen: its draws come
        // first. One copy a block: 700 ms of 300 copies took 210 s.
        if (bFirst)
            RefBlockOrder(rnd, nBlocks);
        bFirst = false;
        const std::vector<int> order = RefBlockOrder(rnd, nBlocks);
        CTestClock clock(0, 210000);
        const bool bPixels = nBlocks < 500;
        // For the 972 blocks of the large case only positions are kept, to avoid copying a large
        // picture for each. This has to follow the construction of target, which installs its own
        // observer, and it leaves frames empty.
        if (!bPixels)
            CAnimationEffect::SetFrameObserver([&](int x, int y) { target.positions.emplace_back(x, y); });
        PlayMosaicEffect(&target.dc, 700, &source.dc, c.rc);
        ASSERT_EQ(static_cast<int>(target.positions.size()), nBlocks);
        std::set<std::pair<int, int>> seen;
        for (int k = 0; k < nBlocks; ++k)
        {
            const int p = order[static_cast<size_t>(k)];
            // Blocks are numbered row by row. In the first case number 41 of 22 columns is column
            // 19, row 1, so its corner is (3 + 57, 2 + 3) = (60, 5).
            const CPoint at(c.rc.left + (p % nColumns) * s, c.rc.top + (p / nColumns) * s);
            EXPECT_EQ(target.positions[static_cast<size_t>(k)], at) << k;
            seen.emplace(at.x, at.y);
            if (!bPixels)
                continue;
            // Exactly the blocks so far show the picture.
            int nShown = 0;
            const QImage& frame = target.frames[static_cast<size_t>(k)];
            for (int y = 0; y < frame.height(); ++y)
                for (int x = 0; x < frame.width(); ++x)
                {
                    // Snaps the pixel to its block's corner. Division truncates toward zero, so x
                    // = 1 with left = 3 also snaps to the first block; PtInRect rules out such
                    // pixels, and those past the right and bottom edges of a partial block.
                    const bool bBlock =
                        seen.count({c.rc.left + (x - c.rc.left) / s * s, c.rc.top + (y - c.rc.top) / s * s}) != 0 &&
                        c.rc.PtInRect(CPoint(x, y));
                    // The grey fill never occurs in the page: where its red and green are both
                    // 128, its blue is 90. A match therefore means the pixel was drawn. nShown
                    // counts the pixels where expectation and frame agree.
                    const bool bPicture = (frame.pixel(x, y) & 0xFFFFFF) == (picture.pixel(x, y) & 0xFFFFFF);
                    nShown += bBlock == bPicture;
                }
            ASSERT_EQ(nShown, frame.width() * frame.height()) << "block " << k;
        }
        EXPECT_EQ(static_cast<int>(seen.size()), nBlocks);
        // Also covers the large case, which has no frames: at the end the picture must fill the
        // rectangle and the grey around it must be untouched.
        int nWrong = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                nWrong += ((target.image.pixel(x, y) & 0xFFFFFF) == (picture.pixel(x, y) & 0xFFFFFF)) !=
                          c.rc.PtInRect(CPoint(x, y));
        EXPECT_EQ(nWrong, 0);
    }
}

TEST_F(PictureEffects, FlashAlternatesAtItsPeriodForItsStretchedDurationAndEndsOnTheFinalPicture)
{
    const CRect rc(2, 2, 12, 9);
    Picture final(CRect(0, 0, 20, 12), Filled(20, 12, qRgb(200, 0, 0)));
    Picture other(CRect(0, 0, 20, 12), Filled(20, 12, qRgb(0, 0, 200)));
    struct Case
    {
        int nVariant;
        int nDuration;
        int nFrames; // before the final copy
        DWORD dwPeriod;
    } cases[] = {{0, 700, 14, 50}, {3, 700, 14, 50}, {1, 700, 11, 100}, {4, 700, 11, 100},
                 {2, 700, 7, 200}, {5, 700, 7, 200}, {0, 30, 1, 50},    {2, 150, 2, 200}};
    // Variants 3 to 5 expect the same timing as 0 to 2. The counts fit 700 ms stretched by 1, 1.5
    // and 2 and rounded up to whole periods: 1050 ms takes 11 periods of 100.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "variant " << c.nVariant << ", " << c.nDuration << " ms");
        Target target(20, 12, qRgb(128, 128, 128));
        CTestClock clock(0, 0);
        PlayFlashEffect(&target.dc, c.nDuration, c.nVariant, &other.dc, &final.dc, rc);
        ASSERT_EQ(static_cast<int>(target.frames.size()), c.nFrames + 1);
        for (size_t k = 0; k < target.frames.size(); ++k)
        {
            // Even frames show the final picture. After 11 flashes the closing copy has the odd
            // index 11, so only the second condition covers it, and the last two frames look
            // alike.
            const bool bFinal = k % 2 == 0 || k + 1 == target.frames.size();
            EXPECT_EQ(target.frames[k].pixel(rc.left, rc.top) & 0xFFFFFF,
                      (bFinal ? qRgb(200, 0, 0) : qRgb(0, 0, 200)) & 0xFFFFFF)
                << k;
            // The right and bottom edges lie outside the rectangle, so this is the first pixel the
            // flash must leave alone.
            EXPECT_EQ(target.frames[k].pixel(rc.right, rc.bottom) & 0xFFFFFF, qRgb(128, 128, 128) & 0xFFFFFF);
        }
        // Each flash lasts one full period and the closing copy adds none: 11 flashes of 100 end
        // at 1100.
        EXPECT_EQ(clock.Now(), c.nFrames * c.dwPeriod);
    }
}

} // namespace picture_effects_test
