// Picture drawing of the raster kinds: GIF frames with their transparency on
// displays and elsewhere, JPEG and PNG pictures with margins and flips, and
// which drawer the dispatcher hands each kind of bytes to.
#include "foundation/image/PictureDraw.h"

#include "foundation/image/DrawDib.h"
#include "foundation/image/JpegImage.h"

#include "framework/core/MulDiv.h"
#include "framework/gdi/MetaFileDC.h"

#include "tests/support/ImageFixtures.h"
#include "tests/support/Metafiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>

// This file's own names, apart from those of the files built with it.
namespace picture_draw_raster_test
{

namespace
{

constexpr COLORREF kUnder = RGB(123, 45, 67); // what was there before
constexpr COLORREF kBack = RGB(255, 255, 0);  // the context's background colour
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kTable[4] = {RGB(0, 0, 0), RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)};

struct Canvas : ImageCanvas
{
    Canvas(int w, int h) : ImageCanvas(w, h, kUnder) { dc.SetBkColor(kBack); }
};

// ---- a GIF made here: four colours (kTable), frames placed anywhere

struct GifFrame
{
    int left, top, width, height;
    std::vector<BYTE> indices; // row by row
    int disposal, delay;
    int transparent; // -1: none
};

// Two-bit codes with a clear code after every second pixel, so the code
// width never grows: plain to write, and still real LZW.
std::vector<BYTE> PlainLzw(const std::vector<BYTE>& indices)
{
    std::vector<int> codes{4};
    for (size_t i = 0; i < indices.size(); ++i)
    {
        if (i > 0 && i % 2 == 0)
            codes.push_back(4);
        codes.push_back(indices[i]);
    }
    codes.push_back(5);
    std::vector<BYTE> packed;
    unsigned acc = 0, bits = 0;
    for (int c : codes)
    {
        acc |= static_cast<unsigned>(c) << bits;
        bits += 3;
        while (bits >= 8)
        {
            packed.push_back(static_cast<BYTE>(acc));
            acc >>= 8;
            bits -= 8;
        }
    }
    if (bits > 0)
        packed.push_back(static_cast<BYTE>(acc));
    std::vector<BYTE> out{2, static_cast<BYTE>(packed.size())};
    out.insert(out.end(), packed.begin(), packed.end());
    out.push_back(0);
    return out;
}

std::vector<BYTE> MakeGif(int width, int height, const std::vector<GifFrame>& frames)
{
    std::vector<BYTE> g = {'G', 'I',  'F', '8', '9', 'a', static_cast<BYTE>(width), 0, static_cast<BYTE>(height),
                           0,   0xF1, 0,   0};
    for (COLORREF c : kTable)
        g.insert(g.end(), {GetRValue(c), GetGValue(c), GetBValue(c)});
    for (const GifFrame& f : frames)
    {
        BYTE packed = static_cast<BYTE>((f.disposal << 2) | (f.transparent >= 0 ? 1 : 0));
        g.insert(g.end(), {0x21, 0xF9, 4, packed, static_cast<BYTE>(f.delay), 0,
                           static_cast<BYTE>(f.transparent >= 0 ? f.transparent : 0), 0});
        g.insert(g.end(), {0x2C, static_cast<BYTE>(f.left), 0, static_cast<BYTE>(f.top), 0, static_cast<BYTE>(f.width),
                           0, static_cast<BYTE>(f.height), 0, 0});
        std::vector<BYTE> data = PlainLzw(f.indices);
        g.insert(g.end(), data.begin(), data.end());
    }
    g.push_back(0x3B);
    return g;
}

// A 4 x 4 screen: a 2 x 2 frame in the middle, a see-through frame that
// draws over it, and a see-through frame that restores the background.
const std::vector<GifFrame> kFrames = {
    {1, 1, 2, 2, {1, 2, 3, 1}, 1, 3, -1},
    {2, 0, 2, 4, {0, 3, 3, 0, 0, 0, 2, 2}, 1, 5, 0},
    {0, 2, 2, 2, {0, 1, 1, 0}, 2, 7, 0},
};

CSize DrawGif(Canvas& c, const RECT& rc, const std::vector<BYTE>& gif, int frame, int* pDelay, DWORD flags = 0,
              const RECT* pCrop = nullptr)
{
    return DrawGifImage(&c.dc, rc, pCrop, gif.data(), gif.size(), flags, 100, frame, pDelay);
}

} // namespace

TEST(PictureDrawRaster, GifFramesOnADisplayKeepWhatTheirTransparentPixelsCover)
{
    std::vector<BYTE> gif = MakeGif(4, 4, kFrames);
    // What the screen should show after each frame, in screen pixels (-1:
    // the background colour); the destination doubles every pixel.
    int screen[4][4];
    for (auto& row : screen)
        for (int& v : row)
            v = -1;
    Canvas c(10, 10);
    const RECT rc{1, 1, 9, 9};
    for (int f = 0; f < 3; ++f)
    {
        const GifFrame& k = kFrames[static_cast<size_t>(f)];
        if (f == 0 || k.disposal == 2)
            for (auto& row : screen)
                for (int& v : row)
                    v = -1;
        for (int y = 0; y < k.height; ++y)
            for (int x = 0; x < k.width; ++x)
            {
                int index = k.indices[static_cast<size_t>(y * k.width + x)];
                if (index != k.transparent)
                    screen[k.top + y][k.left + x] = index;
            }
        int delay = -1;
        EXPECT_EQ(DrawGif(c, rc, gif, f, &delay), CSize(k.width, k.height)) << f;
        EXPECT_EQ(delay, k.delay) << f;
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x)
            {
                COLORREF want = kUnder;
                if (x >= 1 && x < 9 && y >= 1 && y < 9)
                {
                    int v = screen[(y - 1) / 2][(x - 1) / 2];
                    want = v < 0 ? kBack : kTable[v];
                }
                EXPECT_EQ(c.At(x, y), want) << "frame " << f << " at " << x << "," << y;
            }
    }

    // Past the last frame: nothing, not even the clearing.
    QImage before = c.image.copy();
    int delay = -1;
    EXPECT_EQ(DrawGif(c, rc, gif, 3, &delay), CSize(0, 0));
    EXPECT_EQ(c.image, before);
    EXPECT_EQ(DrawImageData(&c.dc, rc, nullptr, gif.data(), gif.size(), 0, 100, 3, &delay), CSize(0, 0));
    EXPECT_EQ(c.image, before);
}

TEST(PictureDrawRaster, GifFrameRectangleIsScaledWithRounding)
{
    // Frame 1 of the fixture: 5 x 4 at (3, 2) on a 20 x 16 screen, its own
    // colours, colour 0 transparent, background restored first. At 30 x 24
    // its left edge is 3 x 30 / 20 = 4.5, which rounds to 5.
    std::vector<BYTE> gif = ReadImageFixture("gif_anim.gif");
    Canvas c(36, 28);
    int delay = 0;
    EXPECT_EQ(DrawGif(c, RECT{2, 2, 32, 26}, gif, 1, &delay), CSize(5, 4));
    EXPECT_EQ(delay, 20);
    const COLORREF opaque = RGB(250, 250, 250);
    int left = 99, right = -1, top = 99, bottom = -1;
    for (int y = 0; y < 28; ++y)
        for (int x = 0; x < 36; ++x)
        {
            COLORREF p = c.At(x, y);
            bool inside = x >= 2 && x < 32 && y >= 2 && y < 26;
            if (!inside)
                EXPECT_EQ(p, kUnder) << x << "," << y;
            else if (p == opaque)
            {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
            else
                EXPECT_EQ(p, kBack) << x << "," << y;
        }
    // (5, 3) - (12, 9) moved by the destination's corner.
    EXPECT_EQ(CRect(left, top, right + 1, bottom + 1), CRect(7, 5, 14, 11));
}

TEST(PictureDrawRaster, GifElsewhereThanOnADisplayShowsTransparentPixelsWhite)
{
    std::vector<BYTE> gif = MakeGif(4, 4, kFrames);
    const GifFrame& k = kFrames[1];
    auto expectFrame1 = [&](const QImage& img, int ox, int oy, bool outsideUnder) {
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
            {
                bool inFrame = x >= k.left && x < k.left + k.width;
                COLORREF want = outsideUnder ? kUnder : kWhite;
                if (inFrame)
                {
                    int index = k.indices[static_cast<size_t>(y * k.width + x - k.left)];
                    want = index == k.transparent ? kWhite : kTable[index];
                }
                EXPECT_EQ(PixelAt(img, ox + x, oy + y), want) << x << "," << y;
            }
    };

    // Print preview: no mask and no clearing.
    Canvas preview(6, 6);
    preview.dc.m_bPrinting = true;
    int delay = -1;
    EXPECT_EQ(DrawGif(preview, RECT{1, 1, 5, 5}, gif, 1, &delay), CSize(2, 4));
    EXPECT_EQ(delay, 5);
    expectFrame1(preview.image, 1, 1, true);
    // Even the first frame does not clear the rectangle there.
    Canvas first(6, 6);
    first.dc.m_bPrinting = true;
    DrawGif(first, RECT{1, 1, 5, 5}, gif, 0, &delay);
    EXPECT_EQ(first.At(1, 1), kUnder);
    EXPECT_EQ(first.At(2, 2), kTable[1]);

    // A recorded metafile gets the frame as one opaque picture.
    CMetaFileDC mf;
    mf.CreateEnhanced(nullptr, nullptr, nullptr, nullptr);
    mf.FillSolidRect(0, 0, 4, 4, kWhite);
    DrawGifImage(&mf, RECT{0, 0, 4, 4}, nullptr, gif.data(), gif.size(), 0, 100, 1, &delay);
    HENHMETAFILE h = mf.CloseEnhanced();
    ASSERT_NE(h, nullptr);
    Canvas played(6, 6);
    RECT at{1, 1, 5, 5};
    PlayEnhMetaFile(&played.dc, h, &at);
    DeleteEnhMetaFile(h);
    expectFrame1(played.image, 1, 1, false);
}

TEST(PictureDrawRaster, GifMarginsAndFlipsApplyToTheMaskToo)
{
    // Frame 1 mirrored and with its top and bottom rows cut: the see-through pixels move
    // with the colours, so what was under shows exactly where they went.
    std::vector<BYTE> gif = MakeGif(4, 4, kFrames);
    const GifFrame& k = kFrames[1];
    Canvas c(4, 4);
    DrawGif(c, RECT{0, 0, 4, 4}, gif, 0, nullptr);
    QImage under = c.image.copy();
    RECT crop{0, 1, 0, 1};
    // The frame's 2 x 4 rectangle sits at (2, 0); its two middle rows are
    // left to fill those four.
    EXPECT_EQ(DrawGif(c, RECT{0, 0, 4, 4}, gif, 1, nullptr, DrawDibMirror, &crop), CSize(2, 4));
    for (int y = 0; y < 4; ++y)
        for (int x = 2; x < 4; ++x)
        {
            int srcRow = 1 + y / 2;
            int srcCol = 1 - (x - 2);
            int index = k.indices[static_cast<size_t>(srcRow * 2 + srcCol)];
            COLORREF want = index == k.transparent ? PixelAt(under, x, y) : kTable[index];
            EXPECT_EQ(c.At(x, y), want) << x << "," << y;
        }
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 2; ++x)
            EXPECT_EQ(c.At(x, y), PixelAt(under, x, y)) << y << "," << x;
}

TEST(PictureDrawRaster, PngPicturesLandWithTheirPixels)
{
    for (const char* name : {"png_rgb8.png", "png_palette4.png", "png_grey2.png"})
    {
        SCOPED_TRACE(name);
        std::vector<BYTE> png = ReadImageFixture(name);
        QImage src = QtImage(png); // 7 x 3
        ASSERT_EQ(src.size(), QSize(7, 3));
        struct Case
        {
            const char* name;
            RECT rc;
            RECT crop;
            bool hasCrop;
            DWORD flags;
            int sw, sh; // the part of the picture shown
        } cases[] = {
            {"at its size", {2, 1, 9, 4}, {}, false, 0, 7, 3},
            {"doubled", {0, 0, 14, 6}, {}, false, 0, 7, 3},
            {"with margins", {1, 1, 5, 3}, {1, 1, 2, 0}, true, 0, 4, 2},
            {"mirrored upside down", {3, 2, 10, 5}, {}, false, DrawDibMirror | DrawDibUpsideDown, 7, 3},
            {"upside down with margins", {1, 1, 5, 3}, {1, 0, 2, 1}, true, DrawDibUpsideDown, 4, 2},
        };
        for (const Case& k : cases)
        {
            SCOPED_TRACE(k.name);
            Canvas c(16, 8);
            const RECT* pCrop = k.hasCrop ? &k.crop : nullptr;
            EXPECT_EQ(DrawPngImage(&c.dc, k.rc, pCrop, png.data(), png.size(), k.flags, 100), CSize(7, 3));
            int w = k.rc.right - k.rc.left, h = k.rc.bottom - k.rc.top;
            int cropLeft = k.hasCrop ? k.crop.left : 0, cropTop = k.hasCrop ? k.crop.top : 0;
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 16; ++x)
                {
                    COLORREF want = kUnder;
                    if (x >= k.rc.left && x < k.rc.right && y >= k.rc.top && y < k.rc.bottom)
                    {
                        int dx = x - k.rc.left, dy = y - k.rc.top;
                        if (k.flags & DrawDibMirror)
                            dx = w - 1 - dx;
                        if (k.flags & DrawDibUpsideDown)
                            dy = h - 1 - dy;
                        want = PixelAt(src, cropLeft + dx * k.sw / w, cropTop + dy * k.sh / h);
                    }
                    EXPECT_EQ(c.At(x, y), want) << "at " << x << "," << y;
                }
        }
    }
}

TEST(PictureDrawRaster, JpegPicturesLandCloseToTheirPixels)
{
    // 16 x 16 in four flat 8 x 8 blocks.
    std::vector<BYTE> jpeg = ReadImageFixture("jpeg_colour.jpg");
    const COLORREF block[4] = {RGB(200, 30, 30), RGB(30, 200, 30), RGB(30, 30, 200), RGB(220, 220, 60)};
    struct Case
    {
        const char* name;
        RECT crop;
        bool hasCrop;
        DWORD flags;
        int tl, tr, bl, br; // blocks seen in the quarters of the destination
    } cases[] = {
        {"whole", {}, false, 0, 0, 1, 2, 3},
        {"mirrored", {}, false, DrawDibMirror, 1, 0, 3, 2},
        {"upside down", {}, false, DrawDibUpsideDown, 2, 3, 0, 1},
        {"the right half, stretched", {8, 0, 0, 0}, true, 0, 1, 1, 3, 3},
        {"the bottom half", {0, 8, 0, 0}, true, 0, 2, 3, 2, 3},
        {"the top-right block alone", {8, 0, 0, 8}, true, 0, 1, 1, 1, 1},
        {"the top-left block, mirrored", {0, 0, 8, 8}, true, DrawDibMirror, 0, 0, 0, 0},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.name);
        Canvas c(24, 24);
        const RECT* pCrop = k.hasCrop ? &k.crop : nullptr;
        EXPECT_EQ(DrawJpegImage(&c.dc, RECT{2, 2, 22, 22}, pCrop, jpeg.data(), jpeg.size(), k.flags, 100),
                  CSize(16, 16));
        int want[4] = {k.tl, k.tr, k.bl, k.br};
        for (int q = 0; q < 4; ++q)
        {
            int x = 2 + (q % 2) * 10 + 5, y = 2 + (q / 2) * 10 + 5;
            EXPECT_TRUE(ColourNear(c.At(x, y), block[want[q]])) << "quarter " << q;
        }
        EXPECT_EQ(c.At(1, 1), kUnder);
        EXPECT_EQ(c.At(22, 22), kUnder);
        EXPECT_NE(c.At(2, 2), kUnder);
        EXPECT_NE(c.At(21, 21), kUnder);
    }

    // At 1:1 the pixels are the decoded ones.
    CPackedDib dib = DecodeJpegBytes(jpeg.data(), jpeg.size());
    QImage decoded = DibImage(std::vector<BYTE>(dib.data(), dib.data() + dib.size()));
    Canvas c(16, 16);
    DrawJpegImage(&c.dc, RECT{0, 0, 16, 16}, nullptr, jpeg.data(), jpeg.size(), 0, 100);
    EXPECT_EQ(c.image, decoded.convertToFormat(QImage::Format_RGB32));
}

TEST(PictureDrawRaster, EachKindGoesToItsOwnDrawer)
{
    struct Case
    {
        const char* name;
        std::vector<BYTE> bytes;
        CSize size;
        int frame;
        int delay;
    } cases[] = {
        {"hand.emf", ReadMetafileFixture("hand.emf"), CSize(0, 0), 0, -1},
        {"hand.wmf", ReadMetafileFixture("hand.wmf"), CSize(MulDiv(40, 86, 4 * 96), MulDiv(30, 86, 4 * 96)), 0, -1},
        {"bmp24.bmp", ReadImageFixture("bmp24.bmp"), CSize(5, 3), 0, -1},
        {"core4.dib", ReadImageFixture("core4.dib"), CSize(5, 3), 0, -1},
        // A GIF reports its frame, not its screen, and its delay.
        {"gif_anim.gif", ReadImageFixture("gif_anim.gif"), CSize(5, 4), 1, 20},
        {"gif89_transparent.gif", ReadImageFixture("gif89_transparent.gif"), CSize(6, 4), 0, 7},
        {"jpeg_grey.jpg", ReadImageFixture("jpeg_grey.jpg"), CSize(16, 16), 0, -1},
        {"png_rgb8.png", ReadImageFixture("png_rgb8.png"), CSize(7, 3), 0, -1},
        {"png_palette8.png", ReadImageFixture("png_palette8.png"), CSize(7, 3), 0, -1},
        // A PNG after a 128-byte header reaches the PNG drawer too.
        {"png_rgb8.png after 128 bytes", std::vector<BYTE>(128, 0), CSize(7, 3), 0, -1},
    };
    std::vector<BYTE> prefixed = ReadImageFixture("png_rgb8.png");
    cases[std::size(cases) - 1].bytes.insert(cases[std::size(cases) - 1].bytes.end(), prefixed.begin(), prefixed.end());
    // The enhanced fixture's size is its bounds' extent.
    {
        const std::vector<BYTE>& emf = cases[0].bytes;
        ASSERT_GE(emf.size(), 24u);
        RECT bounds;
        std::memcpy(&bounds, emf.data() + 8, sizeof(bounds));
        cases[0].size = CSize(bounds.right - bounds.left, bounds.bottom - bounds.top);
    }
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.name);
        ASSERT_FALSE(k.bytes.empty());
        Canvas c(20, 20);
        int delay = -1;
        CSize s =
            DrawImageData(&c.dc, RECT{0, 0, 20, 20}, nullptr, k.bytes.data(), k.bytes.size(), 0, 100, k.frame, &delay);
        EXPECT_EQ(s, k.size);
        EXPECT_EQ(delay, k.delay);
        EXPECT_NE(c.image, Canvas(20, 20).image);
    }

    // Each drawer leaves the other kinds alone.
    std::vector<BYTE> png = ReadImageFixture("png_rgb8.png"), jpeg = ReadImageFixture("jpeg_grey.jpg"),
                      gif = ReadImageFixture("gif_anim.gif");
    Canvas c(4, 4);
    RECT rc{0, 0, 4, 4};
    EXPECT_EQ(DrawMetafileImage(&c.dc, rc, nullptr, png.data(), png.size(), 0, 100), CSize(0, 0));
    EXPECT_EQ(DrawGifImage(&c.dc, rc, nullptr, png.data(), png.size(), 0, 100, 0, nullptr), CSize(0, 0));
    EXPECT_EQ(DrawJpegImage(&c.dc, rc, nullptr, png.data(), png.size(), 0, 100), CSize(0, 0));
    EXPECT_EQ(DrawPngImage(&c.dc, rc, nullptr, jpeg.data(), jpeg.size(), 0, 100), CSize(0, 0));
    EXPECT_EQ(DrawPngImage(&c.dc, rc, nullptr, gif.data(), gif.size(), 0, 100), CSize(0, 0));
    EXPECT_EQ(c.At(2, 2), kUnder);
}

} // namespace picture_draw_raster_test
