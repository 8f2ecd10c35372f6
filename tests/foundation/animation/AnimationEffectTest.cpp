// The moving element engine in a real window on the test clock: the slide's
// frames against a model of the screen (the element over the page, the
// part the previous frame leaves repainted from the page, nothing else),
// the rotation's squeezed and tapered frames, the spirals' paths from and
// to their corners, the calibrations, the final merge into the page
// picture, variants beyond the lists, and the machine type: measured once,
// stored, read afterwards, both ways giving the same pixels. Frames of each
// motion are written as PNGs for a contact sheet.
#include "foundation/animation/AnimationEffect.h"

#include "framework/os/Profile.h"
#include "framework/os/TestClock.h"
#include "framework/win/SystemMetrics.h"
#include "model/settings/SettingsProfile.h"
#include "tests/foundation/animation/EngineStage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <set>
#include <utility>

// This file's own names, apart from those of the files built with it.
namespace animation_effect_test
{

using namespace engine_test;

namespace
{

// Fixture for the tests below: a 160 x 120 window with a 30 x 24 element at (50, 40). Record runs
// a motion and collects the screen after each shown frame; Model starts the expected picture that
// those shots are compared with, step by step.
class AnimationEffect : public ::testing::Test, public StageTest
{
protected:
    static constexpr int W = 160;
    static constexpr int H = 120;

    void SetUp() override
    {
        EnsureQtApp();
        OpenProgramProfile();
        // With the type fixed, constructing an effect does not measure the machine. A measurement
        // would take readings from the test clock.
        CAnimationEffect::SetMachineType(0);
        MakeStage(W, H, CRect(50, 40, 80, 64));
    }
    void TearDown() override
    {
        Destroy();
        // The machine type is static and outlives the fixture, so a test that changed it must not
        // pass its value on to the next.
        CAnimationEffect::SetMachineType(0);
        CloseProfile();
    }

    // The page behind, the element's image and mask, over the window.
    struct Inputs
    {
        // The effect gets pointers to these three DCs, so the pictures have to outlive it. The
        // background is also written to when a motion ends with a final merge, so a test that runs
        // several motions builds fresh inputs for each.
        Picture background;
        Picture image;
        Picture mask;
        Inputs(const QImage& page, const CRect& rcPage, const CRect& rc, bool bMasked)
            : background(rcPage, page), image(rc, ElementImage(rc.Width(), rc.Height(), bMasked)),
              mask(rc, ElementMask(rc.Width(), rc.Height()))
        {
        }
    };

    // Runs a motion with the screen taken after every shown frame; the
    // first shot is before the motion, the last after it.
    template <class Motion>
    std::vector<QImage> Record(Inputs& in, bool bMasked, std::vector<CPoint>* pPositions, Motion motion,
                               CPoint ptOrigin = CPoint(0, 0))
    {
        // The result holds the start, one shot per frame and the end, so its size is the number of
        // frames plus two and frame i is shot i + 1.
        std::vector<QImage> shots{Screen()};
        CAnimationEffect::SetFrameObserver([&](int x, int y) {
            // Positions arrive in the target's logical coordinates, so with a moved origin they
            // differ from window pixels.
            if (pPositions != nullptr)
                pPositions->emplace_back(x, y);
            shots.push_back(Screen());
        });
        {
            // The block ends the effect before its DC, and both before the last shot, so the
            // closing picture includes whatever the destructors still do.
            CClientDC dc(&stage);
            dc.SetWindowOrg(ptOrigin);
            CAnimationEffect effect(&dc, &in.background.dc, &in.image.dc, bMasked ? &in.mask.dc : nullptr, rcElement,
                                    nullptr);
            motion(effect);
        }
        // The observer is static and its lambda refers to this function's locals, so it must be
        // cleared before they are gone.
        CAnimationEffect::SetFrameObserver(nullptr);
        shots.push_back(Screen());
        return shots;
    }

    // Works on a copy of the start picture; the page given along with it is what uncovered parts
    // are repainted from.
    ScreenModel Model(const QImage& start, bool bMasked = true) { return ScreenModel{start, page, rcElement, bMasked}; }
};

// The frames at 0, 25, 50, 75 and 100 %, each alone and side by side.
void WriteSheet(const std::vector<QImage>& shots, const std::string& name)
{
    // The picked shots are paired with the five labels below by index, so there may be no more
    // than five of them.
    const std::vector<size_t> at = SheetIndices(shots.size());
    const char* percent[] = {"000", "025", "050", "075", "100"};
    const QImage& first = shots.front();
    // Five frames with a 4 pixel border around and between them: for a 160 x 120 window the strip
    // is 5 * 164 + 4 = 824 by 128 pixels.
    QImage strip(5 * (first.width() + 4) + 4, first.height() + 8, QImage::Format_RGB32);
    strip.fill(qRgb(128, 128, 128));
    QPainter painter(&strip);
    for (size_t k = 0; k < at.size(); ++k)
    {
        WriteFrame(shots[at[k]], name + "-" + percent[k] + ".png");
        painter.drawImage(4 + static_cast<int>(k) * (first.width() + 4), 4, shots[at[k]]);
    }
    // Ends the painting before the strip is written out.
    painter.end();
    WriteFrame(strip, name + "-sheet.png");
}

// The top byte is masked off, since only the colour counts and the alpha of a screen shot may
// differ from that of the page. Both pictures must have the same origin.
bool IsPagePixel(const QImage& screen, const QImage& page, int x, int y)
{
    return (screen.pixel(x, y) & 0xFFFFFF) == (page.pixel(x, y) & 0xFFFFFF);
}

} // namespace

// Each case follows the model frame by frame: first the part left behind is repainted from the
// page, then the element is drawn at its new place. The whole window is compared, so a stray pixel
// anywhere fails.
TEST_F(AnimationEffect, SlideShowsEachStepOverThePageAndRepaintsWhatTheStepBeforeLeft)
{
    // The clock moves 100 ms a reading: two calibration frames in 200 ms.
    struct Case
    {
        int nType;
        bool bMasked;
        CPoint ptOffset;
    } cases[] = {
        {0, true, CPoint(0, 0)}, {1, true, CPoint(0, 0)}, {0, false, CPoint(3, -2)}, {1, false, CPoint(3, -2)}};
    QImage byType[2];
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "type " << c.nType << (c.bMasked ? " masked" : " opaque"));
        CAnimationEffect::SetMachineType(c.nType);
        Show(page);
        Inputs in(page, CRect(0, 0, W, H), rcElement, c.bMasked);
        CTestClock clock(1000, 100);
        std::vector<CPoint> positions;
        const auto shots = Record(in, c.bMasked, &positions,
                                  [&](CAnimationEffect& e) { e.Slide(700, 10, 5, 50, 40, false, c.ptOffset); });
        const int s = static_cast<int>(positions.size());
        // 700 ms at 100 ms a frame make 7 steps.
        EXPECT_EQ(s, 7);
        ASSERT_EQ(shots.size(), positions.size() + 2);
        ScreenModel model = Model(page, c.bMasked);
        EXPECT_EQ(CountDiffering(shots[0], model.screen), 0);
        CPoint last;
        for (int i = 0; i < s; ++i)
        {
            // Step i stands at i/7 of the way, with the offset added to both ends. Vertically that
            // is 5, 10, 15 and so on up to 35 without an offset: the last frame stops one step
            // short of 40, and the final place is left to the closing step.
            const CPoint expected(10 + c.ptOffset.x + RefMulDiv(i, 40, s), 5 + c.ptOffset.y + RefMulDiv(i, 35, s));
            EXPECT_EQ(positions[static_cast<size_t>(i)], expected) << i;
            // Uncovering comes before drawing, as in the engine's result: the other way round the
            // model would wipe nothing the element needs, but it would have to know the new
            // outline twice.
            if (i > 0)
                model.Uncover(last.x, last.y, expected.x, expected.y);
            model.Element(expected.x, expected.y);
            last = expected;
            EXPECT_EQ(CountDiffering(shots[static_cast<size_t>(i) + 1], model.screen), 0) << "frame " << i;
        }
        // Finish leaves the final rectangle as the last frame drew it.
        model.Uncover(last.x, last.y, 50 + c.ptOffset.x, 40 + c.ptOffset.y);
        EXPECT_EQ(CountDiffering(shots.back(), model.screen), 0);
        // The machine types are compared on the same motion, so just the masked runs without an
        // offset are kept, one for each type.
        if (c.bMasked && c.ptOffset == CPoint(0, 0))
        {
            byType[c.nType] = shots.back();
            if (c.nType == 0)
                WriteSheet(shots, "slide");
        }
    }
    // The last pictures of both machine types have to agree pixel by pixel.
    EXPECT_EQ(CountDiffering(byType[0], byType[1]), 0);
}

TEST_F(AnimationEffect, AFrameRepaintsOnlyThePartOfThePreviousOneItUncovers)
{
    // The screen starts grey, unlike the page: whatever the engine repaints
    // from the page shows.
    const QImage grey = Filled(W, H, qRgb(128, 128, 128));
    Show(grey);
    Inputs in(page, CRect(0, 0, W, H), rcElement, true);
    ScreenModel model = Model(grey);
    // The steps cover the ways two 30 x 24 frames can lie: overlapping down and right, the same
    // place twice, far apart, overlapping up and left, and straight down by 20, which leaves 4
    // rows in common.
    const CPoint steps[] = {{10, 10}, {20, 15}, {20, 15}, {100, 70}, {95, 60}, {95, 80}};
    std::vector<CPoint> positions;
    const auto shots = Record(in, true, &positions, [&](CAnimationEffect& e) {
        for (const CPoint& pt : steps)
            e.DrawAt(pt.x, pt.y);
        e.Finish(rcElement.left, rcElement.top, false);
    });
    ASSERT_EQ(shots.size(), std::size(steps) + 2);
    for (size_t i = 0; i < std::size(steps); ++i)
    {
        // The first frame repaints nothing around it.
        if (i > 0)
            model.Uncover(steps[i - 1].x, steps[i - 1].y, steps[i].x, steps[i].y);
        model.Element(steps[i].x, steps[i].y);
        EXPECT_EQ(CountDiffering(shots[i + 1], model.screen), 0) << "frame " << i;
    }
    // Finish restores the last frame's area outside the final rectangle and
    // leaves the final rectangle alone (grey here).
    model.Uncover(95, 80, rcElement.left, rcElement.top);
    EXPECT_EQ(CountDiffering(shots.back(), model.screen), 0);
    // None of the steps touches the final rectangle, so a pixel inside it must still have the grey
    // it started with.
    EXPECT_EQ(shots.back().pixel(rcElement.left + 1, rcElement.top + 1) & 0xFFFFFF, qRgb(128, 128, 128) & 0xFFFFFF);
}

// The merge changes only the page picture in memory; the window must look the same with and
// without it. The single frame at (5, 5) ends at (35, 29), clear of the element's place at (50,
// 40), so the two effects cannot be confused.
TEST_F(AnimationEffect, FinishWithFinalMergesTheElementIntoThePagePictureNotTheScreen)
{
    const QImage grey = Filled(W, H, qRgb(128, 128, 128));
    for (const bool bFinal : {false, true})
    {
        SCOPED_TRACE(bFinal);
        Show(grey);
        // Built anew in each pass, as the merge changes the background picture.
        Inputs in(page, CRect(0, 0, W, H), rcElement, true);
        const auto shots = Record(in, true, nullptr, [&](CAnimationEffect& e) {
            e.DrawAt(5, 5);
            e.Finish(rcElement.left, rcElement.top, bFinal);
        });
        ScreenModel model = Model(grey);
        model.Element(5, 5);
        model.Uncover(5, 5, rcElement.left, rcElement.top);
        EXPECT_EQ(CountDiffering(shots.back(), model.screen), 0);
        // The page picture: the element over it at its place, or untouched.
        ScreenModel merged = Model(page);
        if (bFinal)
            merged.Element(rcElement.left, rcElement.top);
        // GetPixel returns a COLORREF with red in the lowest byte, while QRgb has blue there, so
        // the expected colour is put together again from its parts before comparing.
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                ASSERT_EQ(in.background.dc.GetPixel(x, y) & 0xFFFFFF,
                          RGB(qRed(merged.screen.pixel(x, y)), qGreen(merged.screen.pixel(x, y)),
                              qBlue(merged.screen.pixel(x, y))))
                    << x << "," << y;
    }
}

TEST_F(AnimationEffect, AClipRegionHoldsForTheRunAndGoesWithTheEffect)
{
    // A curtain: the element moves in from above behind an opening of its
    // own size; nothing outside the opening changes, and afterwards the
    // target draws everywhere again.
    const QImage grey = Filled(W, H, qRgb(128, 128, 128));
    Show(grey);
    Inputs in(page, CRect(0, 0, W, H), rcElement, false);
    CTestClock clock(0, 100);
    QImage afterwards;
    {
        CClientDC dc(&stage);
        CRgn opening;
        opening.CreateRectRgnIndirect(&rcElement);
        {
            // The inner block ends the effect while the DC lives on, which is what lets the
            // drawing below show whether the clip went with it.
            CAnimationEffect effect(&dc, &in.background.dc, &in.image.dc, nullptr, rcElement, &opening);
            // The start is one element height above, rows 16 to 39, directly over the opening that
            // begins at row 40. The element therefore enters from fully hidden.
            effect.Slide(700, rcElement.left, rcElement.top - rcElement.Height(), rcElement.left, rcElement.top, true,
                         CPoint(0, 0));
        }
        const QImage shown = Screen();
        int nOutside = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                if (!rcElement.PtInRect(CPoint(x, y)))
                    nOutside += (shown.pixel(x, y) & 0xFFFFFF) != (grey.pixel(x, y) & 0xFFFFFF);
        EXPECT_EQ(nOutside, 0);
        // These pixels lie outside the opening: they turn blue only if the clip region is no
        // longer in force.
        dc.FillSolidRect(0, 0, 4, 4, RGB(0, 0, 255));
        // GDI may hold drawing back in a batch; the flush brings it out before the screen is read.
        GdiFlush();
        afterwards = Screen();
    }
    EXPECT_EQ(afterwards.pixel(1, 1) & 0xFFFFFF, qRgb(0, 0, 255) & 0xFFFFFF);
}

// No background, no image, an area without width, and one with its right and bottom edges before
// the left and top. Every entry point is called on each, and none may draw or fail.
TEST_F(AnimationEffect, AnEffectWithoutPicturesOrAreaDrawsNothing)
{
    const QImage grey = Filled(W, H, qRgb(128, 128, 128));
    Inputs in(page, CRect(0, 0, W, H), rcElement, true);
    const AnimationGeometry geometry{W, H, 0, 0, 0, 0};
    struct Case
    {
        bool bBackground;
        bool bImage;
        CRect rc;
    } cases[] = {{false, true, rcElement},
                 {true, false, rcElement},
                 {true, true, CRect(50, 40, 50, 64)},
                 {true, true, CRect(50, 40, 20, 10)}};
    for (const Case& c : cases)
    {
        Show(grey);
        CTestClock clock(0, 100);
        CClientDC dc(&stage);
        {
            CAnimationEffect effect(&dc, c.bBackground ? &in.background.dc : nullptr, c.bImage ? &in.image.dc : nullptr,
                                    &in.mask.dc, c.rc, nullptr);
            effect.DrawAt(5, 5);
            effect.Slide(700, 0, 0, 30, 30, true, CPoint(0, 0));
            effect.Rotate(700, 0, true);
            effect.Spiral(0, 100, geometry, true);
            effect.Finish(0, 0, true);
        }
        GdiFlush();
        EXPECT_EQ(CountDiffering(Screen(), grey), 0);
        // The clock moves 100 ms a reading, so a time of 0 shows that no calibration was run for
        // an effect that cannot draw.
        EXPECT_EQ(clock.Now(), 0u);
    }
}

// The step count has a lower limit of three, whatever the calibration says: 700 / 400 would leave
// a single whole step.
TEST_F(AnimationEffect, ASlowMachineStillGetsThreeStepsOfSlideAndRotation)
{
    Show(page);
    Inputs in(page, CRect(0, 0, W, H), rcElement, true);
    // One calibration frame takes 400 ms: 700 ms would hold under two.
    {
        CTestClock clock(0, 400);
        std::vector<CPoint> positions;
        Record(in, true, &positions, [](CAnimationEffect& e) { e.Slide(700, 0, 0, 30, 0, false, CPoint(0, 0)); });
        ASSERT_EQ(positions.size(), 3u);
        // Three steps over 30 pixels: 0, 10 and 20.
        EXPECT_EQ(positions[1], CPoint(10, 0));
        EXPECT_EQ(positions[2], CPoint(20, 0));
    }
    {
        CTestClock clock(0, 400);
        std::vector<CPoint> positions;
        // Without a mask the whole squeezed rectangle is drawn, so the pixels that differ from the
        // page along one row give its width.
        const auto shots = Record(in, false, &positions, [](CAnimationEffect& e) { e.Rotate(700, 0, false); });
        // Frames i = 1 and 2 of 3; the first is a third of the width, never
        // empty.
        ASSERT_EQ(positions.size(), 2u);
        const int y = rcElement.top + rcElement.Height() / 2;
        int nWide = 0;
        for (int x = rcElement.left; x < rcElement.right; ++x)
            nWide += !IsPagePixel(shots[1], page, x, y);
        // The first frame shows 1/3 of 30, so 10 columns.
        EXPECT_EQ(nWide, rcElement.Width() / 3);
    }
}

// Recomputes the outline of each frame and checks it from both sides: nothing changes outside it,
// and its tapered corners are where they should be. Even variants squeeze the width, odd ones the
// height; variants 2 and 3 run from wide to narrow.
TEST_F(AnimationEffect, RotationFramesAreSqueezedAboutTheirAxisAndTaperedThenThePageReturns)
{
    const int w = rcElement.Width();
    const int h = rcElement.Height();
    for (const bool bMasked : {false, true})
        for (int nVariant = 0; nVariant < 4; ++nVariant)
        {
            SCOPED_TRACE(testing::Message() << "variant " << nVariant << (bMasked ? " masked" : " opaque"));
            Show(page);
            Inputs in(page, CRect(0, 0, W, H), rcElement, bMasked);
            CTestClock clock(0, 100);
            std::vector<CPoint> positions;
            const auto shots =
                Record(in, bMasked, &positions, [&](CAnimationEffect& e) { e.Rotate(700, nVariant, true); });
            // The observer sees frames 1 to f - 1, so f is one more than their number. Step 0
            // would have no width and is not shown.
            const int f = static_cast<int>(positions.size()) + 1;
            ASSERT_EQ(f, 7);
            const bool bOdd = nVariant % 2 == 1;
            const bool bHiding = nVariant >= 2;
            // The taper reaches a tenth of the side being squeezed: 3 pixels for a width of 30, 2
            // for a height of 24.
            const int nPad = RefMulDiv(bOdd ? h : w, 10, 100);
            CRect rcWork = rcElement;
            if (bOdd)
                rcWork.InflateRect(nPad, 0);
            else
                rcWork.InflateRect(0, nPad);
            for (int i = 1; i < f; ++i)
            {
                SCOPED_TRACE(i);
                const QImage& shot = shots[static_cast<size_t>(i)];
                // Hiding counts the size down from 6/7 to 1/7, showing counts it up.
                const int k = bHiding ? f - i : i;
                const int sw = bOdd ? w : k * w / f;
                const int sh = bOdd ? k * h / f : h;
                // The picture stays centred. Variant 0 at i = 1 has a width of 30 / 7 = 4 and
                // starts at 50 + 26 / 2 = 63.
                const int x0 = rcElement.left + (w - sw) / 2;
                const int y0 = rcElement.top + (h - sh) / 2;
                // The taper is strongest when the picture is narrowest. For variant 0 it is 3 * 6
                // / 7 = 2 at i = 1 and 3 * 1 / 7 = 0 at i = 6, where the element is nearly flat to
                // the viewer.
                const int t = nPad * (bHiding ? i : f - i) / f;
                int nOutside = 0;
                for (int y = 0; y < H; ++y)
                    for (int x = 0; x < W; ++x)
                    {
                        // Outside the squeezed picture widened by the taper:
                        // the page.
                        const bool bNear = x >= x0 - (bOdd ? t : 0) && x < x0 + sw + (bOdd ? t : 0) &&
                                           y >= y0 - (bOdd ? 0 : t) && y < y0 + sh + (bOdd ? 0 : t);
                        if (!bNear && !IsPagePixel(shot, page, x, y))
                            ++nOutside;
                    }
                EXPECT_EQ(nOutside, 0);
                // A mask lets the page show through and a picture under 4 pixels has hardly any
                // slope, so neither gives edges that can be counted. The height of 24 / 7 = 3 is
                // such a case.
                if (bMasked || sw < 4 || sh < 4)
                    continue;
                // Along the axis the picture is exactly the squeezed size;
                // the near half stands out by the taper, the far half is
                // drawn smaller.
                int nAcross = 0;
                // Counts along the middle line, which the taper does not shorten to nothing, so
                // the count is the squeezed size itself.
                for (int a = 0; a < (bOdd ? H : W); ++a)
                    nAcross += bOdd ? !IsPagePixel(shot, page, rcElement.left + w / 2, a)
                                    : !IsPagePixel(shot, page, a, rcElement.top + h / 2);
                EXPECT_EQ(nAcross, bOdd ? sh : sw);
                const int n = bOdd ? sh : sw;
                // How far the last line is drawn in at both ends. For n = 8 and t = 2 it is 2 * (8
                // - 1 - 4) / 4 = 1.
                const int eFar = t * (n - 1 - n / 2) / (n - n / 2);
                if (t > 0)
                {
                    // The first line sticks out by the full taper, so the pixel t beyond the
                    // corner belongs to the element.
                    EXPECT_FALSE(bOdd ? IsPagePixel(shot, page, x0 - t, y0) : IsPagePixel(shot, page, x0, y0 - t));
                }
                if (eFar > 0)
                {
                    // At the far end the corner pixel has been drawn in, so the page shows there.
                    EXPECT_TRUE(bOdd ? IsPagePixel(shot, page, x0 + eFar - 1, y0 + sh - 1)
                                     : IsPagePixel(shot, page, x0 + sw - 1, y0 + eFar - 1));
                }
            }
            // The element is merged into the page picture, which the work
            // rectangle shows at the end.
            ScreenModel merged = Model(page, bMasked);
            merged.Element(rcElement.left, rcElement.top);
            EXPECT_EQ(CountDiffering(shots.back(), merged.screen), 0);
            // One pixel inside the element is read from the page picture itself, as the screen
            // alone would not show that the merge was made there.
            const QRgb want = merged.screen.pixel(rcElement.left + 2, rcElement.top + 1);
            EXPECT_EQ(in.background.dc.GetPixel(rcElement.left + 2, rcElement.top + 1) & 0xFFFFFF,
                      RGB(qRed(want), qGreen(want), qBlue(want)));
            if (bMasked)
                WriteSheet(shots, "rotate-" + std::to_string(nVariant));
        }
}

// A rotation frame as the drawing layer's own copies make it: the work
// rectangle from the page, the element squeezed into fresh white bitmaps,
// each row or column stretched in with SRCAND and SRCPAINT (or SRCCOPY).
QImage ReferenceRotationFrame(const QImage& page, CDC* pImage, CDC* pMask, const CRect& rc, int nVariant, int i, int f)
{
    // The sizes and the taper use the same whole-number divisions, in the same order, as the
    // frames under test; a different order would round differently and shift single pixels.
    const int w = rc.Width(), h = rc.Height();
    const bool bOdd = nVariant % 2 == 1, bHiding = nVariant >= 2;
    const int nPad = RefMulDiv(bOdd ? h : w, 10, 100);
    CRect rcWork = rc;
    bOdd ? rcWork.InflateRect(nPad, 0) : rcWork.InflateRect(0, nPad);
    Picture pagePicture(CRect(0, 0, page.width(), page.height()), page);
    // The work bitmap takes the rectangle's own coordinates, so the copies below can use page
    // coordinates without shifting them.
    CBitmapDC work(nullptr, rcWork, RGB(255, 255, 255));
    work.BitBlt(rcWork.left, rcWork.top, rcWork.Width(), rcWork.Height(), &pagePicture.dc, rcWork.left, rcWork.top,
                SRCCOPY);
    const int k = bHiding ? f - i : i;
    const int sw = bOdd ? w : k * w / f, sh = bOdd ? k * h / f : h;
    if (sw > 0 && sh > 0)
    {
        const int x0 = rc.left + (w - sw) / 2, y0 = rc.top + (h - sh) / 2;
        // The element is squeezed first and tapered afterwards from the squeezed copy. Doing both
        // in one stretch would combine other pixels and give other colours.
        CBitmapDC image(&work, sw, sh, RGB(255, 255, 255));
        image.StretchBlt(0, 0, sw, sh, pImage, rc.left, rc.top, w, h, SRCCOPY);
        CBitmapDC mask(&work, sw, sh, RGB(255, 255, 255));
        if (pMask != nullptr)
            mask.StretchBlt(0, 0, sw, sh, pMask, rc.left, rc.top, w, h, SRCCOPY);
        const int t = nPad * (bHiding ? i : f - i) / f;
        const int n = bOdd ? sh : sw, half = n / 2;
        for (int r = 0; r < n; ++r)
        {
            // The amount by which line r grows at each end. With n = 8 and t = 2 it is 2 for the
            // first line, 0 around the middle and -1 for the last. The two halves have separate
            // divisors, so an odd n does not upset the slope.
            const int e = r < half ? t * (half - r) / half : -(t * (r - half) / (n - half));
            // Both ends move by e: a line of 24 becomes 28 where e is 2 and 22 where it is -1.
            const int len = (bOdd ? sw : sh) + 2 * e;
            // On a very small element the far lines can shrink to nothing, and a stretch to a zero
            // or negative length would be skipped or mirrored.
            if (len <= 0)
                continue;
            // Starting e earlier keeps the line centred on the axis.
            const int x = bOdd ? x0 - e : x0 + r, y = bOdd ? y0 + r : y0 - e;
            const int dw = bOdd ? len : 1, dh = bOdd ? 1 : len;
            const int sx = bOdd ? 0 : r, sy = bOdd ? r : 0, sW = bOdd ? sw : 1, sH = bOdd ? 1 : sh;
            if (pMask != nullptr)
            {
                // The order matters: the mask first clears the element's shape in the page, then
                // the image is ORed into the cleared place. ORed onto the page directly, the
                // colours would mix.
                work.StretchBlt(x, y, dw, dh, &mask, sx, sy, sW, sH, SRCAND);
                work.StretchBlt(x, y, dw, dh, &image, sx, sy, sW, sH, SRCPAINT);
            }
            else
                work.StretchBlt(x, y, dw, dh, &image, sx, sy, sW, sH, SRCCOPY);
        }
    }
    // The rest of the frame is the untouched page. The work rectangle can reach past the page's
    // edges, so the loop leaves out those pixels.
    QImage frame = page.copy();
    for (int y = rcWork.top; y < rcWork.bottom; ++y)
        for (int x = rcWork.left; x < rcWork.right; ++x)
            if (x >= 0 && y >= 0 && x < frame.width() && y < frame.height())
            {
                const COLORREF c = work.GetPixel(x, y);
                frame.setPixel(x, y, qRgb(GetRValue(c), GetGValue(c), GetBValue(c)));
            }
    return frame;
}

// Compares whole frames with the reference above instead of checking outlines. The third case has
// a width of 41, so a taper of 4 starting from row 2 reaches row -2, and the fourth ends exactly
// at the page's right and bottom edges.
TEST_F(AnimationEffect, RotationFramesAreTheDrawingLayersStretchesRowByRowOrColumnByColumn)
{
    // Odd sizes and a page corner: squeezes that combine pixels, tapers
    // that grow and shrink, lines cut at the page's edge.
    struct Case
    {
        CRect rc;
        bool bMasked;
    } cases[] = {{CRect(50, 40, 97, 71), true},
                 {CRect(50, 40, 97, 71), false},
                 {CRect(0, 2, 41, 60), true},
                 {CRect(120, 90, 160, 120), false}};
    for (const Case& c : cases)
        for (int nVariant = 0; nVariant < 4; ++nVariant)
        {
            SCOPED_TRACE(testing::Message() << "variant " << nVariant << " at " << c.rc.left << "," << c.rc.top
                                            << (c.bMasked ? " masked" : " opaque"));
            // The target is a plain image, so a frame is read straight from it without a window.
            QImage screen = page.copy();
            CDC target;
            ASSERT_TRUE(target.CreateForImage(&screen));
            Inputs in(page, CRect(0, 0, W, H), c.rc, c.bMasked);
            std::vector<QImage> frames;
            // The engine goes on drawing into the same image, so each frame needs a copy of its
            // own.
            CAnimationEffect::SetFrameObserver([&](int, int) { frames.push_back(screen.copy()); });
            CTestClock clock(0, 100);
            {
                CAnimationEffect effect(&target, &in.background.dc, &in.image.dc, c.bMasked ? &in.mask.dc : nullptr,
                                        c.rc, nullptr);
                effect.Rotate(700, nVariant, false);
            }
            CAnimationEffect::SetFrameObserver(nullptr);
            const int f = static_cast<int>(frames.size()) + 1;
            ASSERT_EQ(f, 7);
            // This list has no opening shot, unlike the one Record returns, so frame i is found at
            // i - 1.
            for (int i = 1; i < f; ++i)
                EXPECT_EQ(CountDiffering(frames[static_cast<size_t>(i - 1)],
                                         ReferenceRotationFrame(page, &in.image.dc, c.bMasked ? &in.mask.dc : nullptr,
                                                                c.rc, nVariant, i, f)),
                          0)
                    << "frame " << i;
        }
}

TEST_F(AnimationEffect, RotationCalibratesAScreenHeightBelowWhatTheTargetShows)
{
    // A memory target taller than the screen shows where the trial frames
    // go: a screen's height below the window, nowhere in it.
    const int cy = GetSystemMetrics(SM_CYSCREEN);
    // One window height is added below the screen's height, enough to hold the work rectangle
    // after it is moved down by cy.
    QImage tall = Filled(W, cy + H, qRgb(128, 128, 128));
    CDC target;
    ASSERT_TRUE(target.CreateForImage(&tall));
    Inputs in(page, CRect(0, 0, W, H), rcElement, true);
    QImage atFirstFrame;
    CAnimationEffect::SetFrameObserver([&](int, int) {
        // Only the first call counts: by then the trial frames are drawn, while later frames have
        // not yet touched the image.
        if (atFirstFrame.isNull())
            atFirstFrame = tall.copy();
    });
    CTestClock clock(0, 100);
    {
        CAnimationEffect effect(&target, &in.background.dc, &in.image.dc, &in.mask.dc, rcElement, nullptr);
        effect.Rotate(700, 0, false);
    }
    CAnimationEffect::SetFrameObserver(nullptr);
    ASSERT_FALSE(atFirstFrame.isNull());
    const int nPad = RefMulDiv(rcElement.Width(), 10, 100);
    const CRect rcWork(rcElement.left, rcElement.top - nPad, rcElement.right, rcElement.bottom + nPad);
    int nBelow = 0;
    int nVisibleOutside = 0;
    for (int y = 0; y < cy + H; ++y)
        for (int x = 0; x < W; ++x)
        {
            const bool bGrey = (atFirstFrame.pixel(x, y) & 0xFFFFFF) == (qRgb(128, 128, 128) & 0xFFFFFF);
            if (y >= cy)
                nBelow += !bGrey;
            else if (!rcWork.PtInRect(CPoint(x, y)))
                nVisibleOutside += !bGrey;
        }
    // The work rectangle is 30 wide and 24 + 2 * 3 = 30 high, so exactly 900 pixels must have
    // changed below, and none above outside the element's own work rectangle.
    EXPECT_EQ(nBelow, rcWork.Width() * rcWork.Height());
    EXPECT_EQ(nVisibleOutside, 0);
}

TEST_F(AnimationEffect, SpiralsStartBeyondTheirCornerAndEndAtTheElementsPlace)
{
    // Paper 200 x 150 with 10-pixel margins; element coordinates start at
    // the margin corner, the window shows the whole paper.
    const AnimationGeometry geometry{200, 150, 10, 10, 10, 10};
    // The element's rectangle given here does not matter, as the loop sets it for each place.
    MakeStage(200, 150, CRect(0, 0, 1, 1));
    // With this window origin, element coordinate (0, 0) falls on window pixel (10, 10), inside
    // the left and top margins.
    const CPoint origin(-10, -10);
    const CRect rcPage(-10, -10, 190, 140);
    const CRect places[] = {CRect(10, 8, 40, 30),     CRect(140, 12, 170, 34), CRect(15, 100, 45, 122),
                            CRect(150, 98, 180, 120), CRect(80, 55, 110, 77),  CRect(20, 60, 50, 82)};
    for (const CRect& rc : places)
        for (int nVariant = 0; nVariant < 8; ++nVariant)
        {
            SCOPED_TRACE(testing::Message() << "variant " << nVariant << " at " << rc.left << "," << rc.top);
            rcElement = rc;
            Show(page);
            Inputs in(page, rcPage, rc, true);
            // The clock stands still, so the path does not depend on elapsed time.
            CTestClock clock(0, 0);
            std::vector<CPoint> positions;
            // Sheets are written for the place near the middle and for one entering and one
            // leaving variant, and the screen is read during the motion for those alone.
            const bool bSheet = rc == places[4] && (nVariant == 0 || nVariant == 6);
            std::vector<QImage> shots;
            {
                CAnimationEffect::SetFrameObserver([&](int x, int y) {
                    positions.emplace_back(x, y);
                    if (bSheet)
                        shots.push_back(Screen());
                });
                CClientDC dc(&stage);
                dc.SetWindowOrg(origin);
                CAnimationEffect effect(&dc, &in.background.dc, &in.image.dc, &in.mask.dc, rc, nullptr);
                effect.Spiral(nVariant, 100, geometry, false);
            }
            CAnimationEffect::SetFrameObserver(nullptr);
            ASSERT_GE(positions.size(), 4u);
            const int w = rc.Width();
            // Where each entering path starts: beyond its corner.
            const CPoint corners[] = {{-(w + 10), -10}, {190, -10}, {-(w + 10), 140}, {190, 140}};
            // Variants 4 to 7 leave through the corners in reverse order: 4 takes corner 3 and 7
            // takes corner 0. They are the entering paths run backwards, so start and end change
            // places below.
            const int nEntering = nVariant < 4 ? nVariant : 3 - (nVariant - 4);
            const CPoint start = nVariant < 4 ? corners[nEntering] : rc.TopLeft();
            const CPoint end = nVariant < 4 ? rc.TopLeft() : corners[nEntering];
            EXPECT_EQ(positions.front(), start);
            // The last frame is a step of the last arc short of the end (a
            // small arc has a single step).
            const size_t n = positions.size();
            // The distance is the horizontal and the vertical part added together, which allows
            // for one step of an arc on this paper.
            EXPECT_LE(std::abs(positions[n - 1].x - end.x) + std::abs(positions[n - 1].y - end.y), 70);
            // The arcs meet: no step crosses half the paper.
            int nLongest = 0;
            for (size_t i = 1; i < n; ++i)
                nLongest = std::max(nLongest, std::abs(positions[i].x - positions[i - 1].x) +
                                                  std::abs(positions[i].y - positions[i - 1].y));
            // A jump between two arcs would show as a step much longer than its neighbours.
            EXPECT_LE(nLongest, 100);
            // Outside the element's own place the page is back.
            const QImage after = Screen();
            int nLeft = 0;
            for (int y = 0; y < 150; ++y)
                for (int x = 0; x < 200; ++x)
                    if (!rc.PtInRect(CPoint(x - 10, y - 10)))
                        nLeft += !IsPagePixel(after, page, x, y);
            EXPECT_EQ(nLeft, 0);
            if (bSheet)
            {
                // Adds the start and the end, so that the list has the layout WriteSheet gets from
                // Record.
                shots.insert(shots.begin(), page);
                shots.push_back(after);
                WriteSheet(shots, "spiral-" + std::to_string(nVariant));
            }
        }
}

TEST_F(AnimationEffect, ArcsTooSmallForAStepOrBelowTheMarginStillTurnInWholeSteps)
{
    // A paper a few pixels large makes every radius product tiny; an element
    // standing on the bottom margin has no room for its last arc.
    struct Case
    {
        // The geometry is the paper's width and height followed by its four margins. The second
        // rectangle ends at 140, the paper's lower edge; the third begins at -10, its upper edge.
        AnimationGeometry geometry;
        CRect rc;
    } cases[] = {{{8, 8, 0, 0, 0, 0}, CRect(2, 2, 5, 5)},
                 {{200, 150, 10, 10, 10, 10}, CRect(60, 110, 90, 140)},
                 {{200, 150, 10, 10, 10, 10}, CRect(60, -10, 90, 20)}};
    MakeStage(200, 150, CRect(0, 0, 1, 1));
    for (const Case& c : cases)
        for (int nVariant = 0; nVariant < 8; ++nVariant)
        {
            SCOPED_TRACE(testing::Message() << "variant " << nVariant << " at " << c.rc.left << "," << c.rc.top);
            rcElement = c.rc;
            Inputs in(page, CRect(-10, -10, 190, 140), c.rc, true);
            CTestClock clock(0, 0);
            std::vector<CPoint> positions;
            Record(
                in, true, &positions, [&](CAnimationEffect& e) { e.Spiral(nVariant, 100, c.geometry, false); },
                CPoint(-10, -10));
            // Even the smallest arcs must each contribute a step, so a path cannot shrink to its
            // end points.
            EXPECT_GE(positions.size(), 4u);
            // The limit is ten times the paper's width: a position beyond it means that a tiny
            // radius or step count has sent the path astray.
            for (const CPoint& pt : positions)
                ASSERT_TRUE(std::abs(pt.x) < 2000 && std::abs(pt.y) < 2000) << pt.x << "," << pt.y;
        }
}

// Rotations run from 0 to 3 and spirals from 0 to 7. The cases are the first number after each
// list, a negative one and a large one; all of them must end with the element shown, not with
// nothing.
TEST_F(AnimationEffect, VariantsBeyondTheListsShowTheElementAtOnce)
{
    const QImage grey = Filled(W, H, qRgb(128, 128, 128));
    const AnimationGeometry geometry{W, H, 0, 0, 0, 0};
    struct Case
    {
        bool bSpiral;
        int nVariant;
    } cases[] = {{false, 4}, {false, -1}, {false, 255}, {true, 8}, {true, -1}, {true, 255}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << (c.bSpiral ? "spiral " : "rotation ") << c.nVariant);
        Show(grey);
        Inputs in(page, CRect(0, 0, W, H), rcElement, true);
        CTestClock clock(0, 0);
        std::vector<CPoint> positions;
        const auto shots = Record(in, true, &positions, [&](CAnimationEffect& e) {
            if (c.bSpiral)
                e.Spiral(c.nVariant, 100, geometry, true);
            else
                e.Rotate(700, c.nVariant, true);
        });
        // A single frame, at the element's own place.
        ASSERT_EQ(positions.size(), 1u);
        EXPECT_EQ(positions[0], rcElement.TopLeft());
        // No calibration ran.
        EXPECT_EQ(clock.Now(), 0u);
        // The model starts grey and gets just the element, so a repaint from the page around it
        // would be noticed.
        ScreenModel model = Model(grey);
        model.Element(rcElement.left, rcElement.top);
        EXPECT_EQ(CountDiffering(shots.back(), model.screen), 0);
        // The expected colour comes from the model over grey, though the merge is over the page.
        // That works because the element covers this pixel completely.
        const QRgb merged = model.screen.pixel(rcElement.left + 1, rcElement.top);
        EXPECT_EQ(in.background.dc.GetPixel(rcElement.left + 1, rcElement.top) & 0xFFFFFF,
                  RGB(qRed(merged), qGreen(merged), qBlue(merged)));
    }
}

TEST_F(AnimationEffect, TheMachineTypeIsMeasuredOnceStoredAndReadAfterwards)
{
    Inputs in(page, CRect(0, 0, W, H), rcElement, true);
    // Constructing an effect is enough to have the machine type settled; nothing is drawn through
    // it.
    auto construct = [&] {
        CClientDC dc(&stage);
        CAnimationEffect effect(&dc, &in.background.dc, &in.image.dc, &in.mask.dc, rcElement, nullptr);
    };
    // No value, or one that means nothing: measured, stored and used at once.
    for (const int nStored : {-1, 7})
    {
        SCOPED_TRACE(nStored);
        WriteProfileInt("Presentation", "MachineType", nStored);
        // -1 makes the type unknown again, so the next effect has to look in the profile.
        CAnimationEffect::SetMachineType(-1);
        CTestClock clock(0, 5);
        construct();
        const int nMeasured = static_cast<int>(GetProfileInt("Presentation", "MachineType", -1));
        EXPECT_TRUE(nMeasured == 0 || nMeasured == 1) << nMeasured;
        // A measurement takes many readings, so more than 40 shows that one ran and that the
        // stored value was not simply accepted.
        EXPECT_GT(clock.GetReadings(), 40);
        EXPECT_EQ(CAnimationEffect::GetMachineType(), nMeasured);
        // Later runs do not measure again.
        const int nReadings = clock.GetReadings();
        construct();
        construct();
        EXPECT_EQ(clock.GetReadings(), nReadings);
    }
    // A stored value is read, not measured: start-up calls this every time.
    for (const int nStored : {0, 1})
    {
        WriteProfileInt("Presentation", "MachineType", nStored);
        CAnimationEffect::SetMachineType(-1);
        CTestClock clock(0, 5);
        CAnimationEffect::MeasureMachineSpeed();
        // No readings at all: the stored value was taken as it is.
        EXPECT_EQ(clock.GetReadings(), 0);
        EXPECT_EQ(CAnimationEffect::GetMachineType(), nStored);
    }
}

// The machine type may change how a frame reaches the screen but not what it looks like. Both
// types run the same two motions, and the shots are collected in the same order for comparison.
TEST_F(AnimationEffect, BothMachineTypesShowTheSameRotationAndSpiralFrames)
{
    const AnimationGeometry geometry{W, H, 0, 0, 0, 0};
    std::vector<QImage> byType[2];
    for (const int nType : {0, 1})
    {
        CAnimationEffect::SetMachineType(nType);
        Show(page);
        Inputs in(page, CRect(0, 0, W, H), rcElement, true);
        {
            // Each motion has its own clock. The rotation needs one that moves, as its frame count
            // comes from the calibration; with the same 100 ms a reading, both types get the same
            // number of frames.
            CTestClock clock(0, 100);
            const auto shots = Record(in, true, nullptr, [](CAnimationEffect& e) { e.Rotate(700, 1, false); });
            byType[nType].insert(byType[nType].end(), shots.begin(), shots.end());
        }
        {
            CTestClock clock(0, 0);
            const auto shots =
                Record(in, true, nullptr, [&](CAnimationEffect& e) { e.Spiral(2, 100, geometry, false); });
            byType[nType].insert(byType[nType].end(), shots.begin(), shots.end());
        }
    }
    // Stops here when the counts differ, as the loop below uses one index for both lists.
    ASSERT_EQ(byType[0].size(), byType[1].size());
    for (size_t i = 0; i < byType[0].size(); ++i)
        EXPECT_EQ(CountDiffering(byType[0][i], byType[1][i]), 0) << "frame " << i;
}

} // namespace animation_effect_test
