// Metafile pictures: which drawer takes the bytes, the natural sizes, crop
// margins and clipping, print preview, quarter turns and the grey display
// modes' record rewrite.
#include "foundation/image/PictureDraw.h"
#include "foundation/device/DisplayColor.h"

#include "framework/core/MulDiv.h"
#include "framework/gdi/MetaFileDC.h"
#include "tests/support/ImageFixtures.h"
#include "tests/support/Metafiles.h"

#include <QImage>
#include <QTransform>
#include <gtest/gtest.h>

#include <functional>

// This file's own names, apart from those of the files built with it.
namespace picture_draw_test
{

namespace
{

// White, and read as device pixels.
using Canvas = RasterFixture;

std::vector<BYTE> RecordBytes(const std::function<void(CDC&)>& draw)
{
    HENHMETAFILE h = RecordMetafile(draw);
    std::vector<BYTE> b = EmfBits(h);
    DeleteEnhMetaFile(h);
    return b;
}

// 20 x 10: left half red, right half blue.
std::vector<BYTE> Halves()
{
    return RecordBytes([](CDC& dc) {
        dc.FillSolidRect(0, 0, 10, 10, RGB(255, 0, 0));
        dc.FillSolidRect(10, 0, 10, 10, RGB(0, 0, 255));
    });
}

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

} // namespace

TEST(PictureDraw, UnknownBytesDrawNothing)
{
    Canvas c(10, 10);
    const char junk[] = "not a picture at all, not even close";
    RECT rc{0, 0, 10, 10};
    EXPECT_EQ(DrawImageData(&c.dc, rc, nullptr, junk, sizeof(junk), 0, 100, 0, nullptr), CSize(0, 0));
    EXPECT_EQ(c.At(5, 5), RGB(255, 255, 255));
}

TEST(PictureDraw, EnhancedMetafileReportsItsBoundsExtent)
{
    std::vector<BYTE> b = Halves();
    Canvas c(30, 20);
    RECT rc{0, 0, 20, 10};
    EXPECT_EQ(DrawImageData(&c.dc, rc, nullptr, b.data(), b.size(), 0, 100, 0, nullptr), CSize(19, 9));
    EXPECT_EQ(c.At(5, 5), kRed);
    EXPECT_EQ(c.At(15, 5), kBlue);
    // The clip stops one unit inside the rectangle.
    EXPECT_EQ(c.At(0, 5), RGB(255, 255, 255));
}

TEST(PictureDraw, PlaceableMetafileReportsAQuarterOfItsExtent)
{
    const std::vector<BYTE> b = ReadMetafileFixture("hand.wmf");
    ASSERT_FALSE(b.empty());
    Canvas c(40, 30);
    RECT rc{0, 0, 40, 30};
    // 40 x 30 units at 96 per inch.
    EXPECT_EQ(DrawMetafileImage(&c.dc, rc, nullptr, b.data(), b.size(), 0, 100),
              CSize(MulDiv(40, 86, 4 * 96), MulDiv(30, 86, 4 * 96)));
    EXPECT_EQ(c.At(5, 5), kBlue);
}

TEST(PictureDraw, TurnsOfAMetafile)
{
    std::vector<BYTE> b = Halves();
    struct Case
    {
        DWORD flags;
        RECT rc;
        POINT red, blue;
    } cases[] = {
        {0, {0, 0, 20, 10}, {5, 5}, {15, 5}},
        {DrawMetafileQuarterTurn, {0, 0, 10, 20}, {5, 5}, {5, 15}},
        {DrawMetafileHalfTurn, {0, 0, 20, 10}, {15, 5}, {5, 5}},
        {DrawMetafileThreeQuarterTurn, {0, 0, 10, 20}, {5, 15}, {5, 5}},
    };
    for (const Case& t : cases)
    {
        Canvas c(20, 20);
        DrawMetafileImage(&c.dc, t.rc, nullptr, b.data(), b.size(), t.flags, 100);
        EXPECT_EQ(c.At(t.red.x, t.red.y), kRed) << std::hex << t.flags;
        EXPECT_EQ(c.At(t.blue.x, t.blue.y), kBlue) << std::hex << t.flags;
    }
}

TEST(PictureDraw, GreyModesRewriteColoursAndBitmaps)
{
    BYTE bits[4] = {0, 0, 255, 0}; // one red pixel, 32 bits
    BITMAPINFO bmi{};
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = 1;
    bmi.bmiHeader.biHeight = 1;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    std::vector<BYTE> b = RecordBytes([&](CDC& dc) {
        CBrush red(kRed);
        CPen none(static_cast<int>(PS_NULL), 0, RGB(0, 0, 0));
        CBrush* ob = dc.SelectObject(&red);
        CPen* op = dc.SelectObject(&none);
        dc.Rectangle(0, 0, 11, 11);
        dc.SelectObject(ob);
        dc.SelectObject(op);
        dc.StretchDIBits(10, 0, 10, 10, 0, 0, 1, 1, bits, &bmi, DIB_RGB_COLORS, SRCCOPY);
    });
    for (DWORD mode : {0u, 2u, 9u})
    {
        Canvas c(20, 10);
        DrawMetafileImage(&c.dc, RECT{0, 0, 20, 10}, nullptr, b.data(), b.size(), mode, 100);
        COLORREF brush = mode == 0 ? kRed : ColorToGray(kRed, mode == 9);
        COLORREF bitmap = mode == 0 ? kRed : ColorToGray(kRed, false);
        EXPECT_EQ(c.At(5, 5), brush) << mode;
        EXPECT_EQ(c.At(15, 5), bitmap) << mode;
    }
    EXPECT_NE(ColorToGray(kRed, true), ColorToGray(kRed, false));
}

TEST(PictureDraw, TilesRepeatAtTheNaturalSize)
{
    // A 10 x 10 picture with a black top-left pixel: bounds extent 9.
    std::vector<BYTE> b = RecordBytes([](CDC& dc) {
        dc.FillSolidRect(0, 0, 10, 10, RGB(255, 255, 255));
        dc.SetPixel(0, 0, RGB(0, 0, 0));
    });
    Canvas c(40, 40);
    CSize s = DrawMetafileImage(&c.dc, RECT{0, 0, 40, 40}, nullptr, b.data(), b.size(), DrawPictureTile, 400);
    ASSERT_EQ(s, CSize(9, 9));
    // Tiles start every 9 units whatever the zoom (the first row is clipped).
    int blacks = 0;
    for (int y = 1; y < 39; ++y)
        for (int x = 1; x < 39; ++x)
            blacks += c.At(x, y) == RGB(0, 0, 0) ? 1 : 0;
    EXPECT_EQ(blacks, 16); // at 9, 18, 27 and 36 in each direction
    EXPECT_EQ(c.At(9, 9), RGB(0, 0, 0));
}

namespace
{

constexpr COLORREF kWhite = RGB(255, 255, 255);

// Two colours in diagonal stripes, so that a copy of what was under a
// rectangle shows.
void Stripes(CDC& dc, int w, int h)
{
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            dc.SetPixel(x, y, (x + y) % 3 == 0 ? RGB(0, 128, 0) : RGB(255, 255, 200));
}

} // namespace

TEST(PictureDraw, CropMarginsWidenThePlaybackAndTheCallersClipComesBack)
{
    std::vector<BYTE> b = Halves();
    struct Case
    {
        const char* name;
        RECT crop;
        bool callerClip;
        POINT org;                            // window origin
        int redFrom, blueFrom, blueTo, rowTo; // device columns and last row drawn
    } cases[] = {
        // Left margin 10: played over (0, 5, 30, 15), 1.5 units a picture pixel.
        {"left margin", {10, 0, 0, 0}, false, {0, 0}, 1, 15, 28, 13},
        {"left margin, clipped", {10, 0, 0, 0}, true, {0, 0}, 10, 15, 28, 13},
        // Right and bottom margins 10: played over (10, 5, 40, 25).
        {"right and bottom margins", {0, 0, 10, 10}, false, {0, 0}, 11, 25, 38, 23},
        {"right and bottom margins, clipped", {0, 0, 10, 10}, true, {0, 0}, 11, 25, 29, 14},
        // The same in window coordinates moved by (-4, -3).
        {"left margin, clipped, window origin moved", {10, 0, 0, 0}, true, {-4, -3}, 14, 19, 32, 16},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.name);
        Canvas c(50, 30);
        c.dc.SetWindowOrg(k.org);
        int dx = -k.org.x, dy = -k.org.y;
        if (k.callerClip)
            c.dc.IntersectClipRect(10, 5, 30, 15);
        CRect before;
        c.dc.GetClipBox(&before);
        EXPECT_EQ(DrawMetafileImage(&c.dc, RECT{10, 5, 30, 15}, &k.crop, b.data(), b.size(), 0, 100), CSize(19, 9));
        // Device pixels (c.At): GetPixel would see the window origin and the clip.
        const int mid = 8 + dy;
        for (int x = 0; x < 50; ++x)
        {
            COLORREF want = x < k.redFrom ? kWhite : x < k.blueFrom ? kRed : x <= k.blueTo ? kBlue : kWhite;
            EXPECT_EQ(c.At(x, mid), want) << "x " << x;
        }
        // One unit inside the playback rectangle stays as it was.
        EXPECT_EQ(c.At(k.blueFrom, 5 + dy), kWhite);
        EXPECT_EQ(c.At(k.blueFrom, 6 + dy), kBlue);
        EXPECT_EQ(c.At(k.blueFrom, k.rowTo), kBlue);
        EXPECT_EQ(c.At(k.blueFrom, k.rowTo + 1), kWhite);

        // The caller's clip is back: a fill reaches exactly what it did before.
        CRect after;
        c.dc.GetClipBox(&after);
        EXPECT_EQ(after, before);
        c.dc.FillSolidRect(-10, -10, 70, 50, RGB(0, 0, 0));
        EXPECT_EQ(c.At(10 + dx, 5 + dy), RGB(0, 0, 0));
        EXPECT_EQ(c.At(29 + dx, 14 + dy), RGB(0, 0, 0));
        EXPECT_EQ(c.At(9 + dx, 8 + dy) == RGB(0, 0, 0), !k.callerClip);
    }
}

TEST(PictureDraw, PrintPreviewDrawsWhatTheDisplayDraws)
{
    std::vector<BYTE> b = Halves();
    struct Case
    {
        const char* name;
        RECT rc;
        RECT crop;
        bool hasCrop;
        DWORD flags;
    } cases[] = {
        {"plain", {10, 5, 30, 15}, {}, false, 0},
        {"left margin", {10, 5, 30, 15}, {10, 0, 0, 0}, true, 0},
        {"margins all round", {10, 5, 30, 15}, {3, 4, 6, 2}, true, 0},
        {"quarter turn with margins", {10, 4, 20, 24}, {0, 4, 6, 0}, true, DrawMetafileQuarterTurn},
        {"half turn with margins", {10, 5, 30, 15}, {2, 0, 5, 1}, true, DrawMetafileHalfTurn},
        {"tiles", {4, 2, 44, 28}, {}, false, DrawPictureTile},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.name);
        const RECT* pCrop = k.hasCrop ? &k.crop : nullptr;
        Canvas screen(50, 30), preview(50, 30), under(50, 30);
        for (Canvas* c : {&screen, &preview, &under})
            Stripes(c->dc, 50, 30);
        preview.dc.m_bPrinting = true; // printing onto a screen context
        for (Canvas* c : {&screen, &preview})
            c->dc.IntersectClipRect(k.rc.left, k.rc.top, k.rc.right, k.rc.bottom);
        CSize a = DrawMetafileImage(&screen.dc, k.rc, pCrop, b.data(), b.size(), k.flags, 100);
        CSize p = DrawMetafileImage(&preview.dc, k.rc, pCrop, b.data(), b.size(), k.flags, 100);
        EXPECT_EQ(p, a);
        EXPECT_EQ(p, CSize(19, 9));
        EXPECT_EQ(DifferingPixels(screen, preview), 0);
        // Something was drawn, and the stripes outside the picture survive.
        EXPECT_NE(screen.Pixels(), under.Pixels());
        EXPECT_EQ(preview.At(0, 0), under.At(0, 0));
    }

    // An empty rectangle draws nothing but still tells the size.
    Canvas c(10, 10);
    c.dc.m_bPrinting = true;
    EXPECT_EQ(DrawMetafileImage(&c.dc, RECT{5, 5, 5, 5}, nullptr, b.data(), b.size(), 0, 100), CSize(19, 9));
    EXPECT_EQ(c.At(5, 5), kWhite);
}

namespace
{

// 12 x 8: a green ground, a red box, a framed box and a stretched 2 x 2
// bitmap, none of them symmetric.
std::vector<BYTE> Boxes()
{
    return RecordBytes([](CDC& dc) {
        dc.FillSolidRect(0, 0, 12, 8, RGB(0, 255, 0));
        dc.FillSolidRect(1, 1, 3, 2, kRed);
        CBrush yellow(RGB(255, 255, 0));
        CBrush* ob = dc.SelectObject(&yellow);
        dc.Rectangle(5, 1, 10, 5);
        dc.SelectObject(ob);
        BYTE bits[16] = {0, 0, 255, 0, 255, 0, 0, 0, 0, 0, 0, 0, 255, 255, 255, 0}; // red blue / black white
        BITMAPINFO bmi{};
        bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        bmi.bmiHeader.biWidth = 2;
        bmi.bmiHeader.biHeight = -2;
        bmi.bmiHeader.biPlanes = 1;
        bmi.bmiHeader.biBitCount = 32;
        dc.StretchDIBits(1, 4, 4, 2, 0, 0, 2, 2, bits, &bmi, DIB_RGB_COLORS, SRCCOPY);
    });
}

// The picture drawn into w x h at (3, 2), turned, against the picture drawn
// unturned and its pixels turned.
int TurnedPixelsThatDiffer(const std::vector<BYTE>& b, int w, int h, DWORD turn)
{
    Canvas plain(w + 6, h + 4);
    DrawMetafileImage(&plain.dc, RECT{3, 2, 3 + w, 2 + h}, nullptr, b.data(), b.size(), 0, 100);
    QTransform rot;
    rot.rotate(turn == DrawMetafileQuarterTurn ? 90 : turn == DrawMetafileHalfTurn ? 180 : 270);
    QImage want = plain.Pixels().copy(3, 2, w, h).transformed(rot);
    Canvas turned(want.width() + 6, want.height() + 4);
    DrawMetafileImage(&turned.dc, RECT{3, 2, 3 + want.width(), 2 + want.height()}, nullptr, b.data(), b.size(), turn,
                      100);
    QImage got = turned.Pixels().copy(3, 2, want.width(), want.height());
    return DifferingPixels(got, want);
}

} // namespace

TEST(PictureDraw, TurnedPictureIsThePictureTurned)
{
    std::vector<BYTE> b = Boxes();
    for (DWORD turn : {DrawMetafileQuarterTurn, DrawMetafileHalfTurn, DrawMetafileThreeQuarterTurn})
        // Sizes where no edge of the picture falls on half a unit.
        for (CSize size : {CSize(12, 8), CSize(24, 16), CSize(16, 8), CSize(20, 24), CSize(8, 16)})
            EXPECT_EQ(TurnedPixelsThatDiffer(b, size.cx, size.cy, turn), 0)
                << std::hex << turn << std::dec << " " << size.cx << " x " << size.cy;
}

// Edges that fall on half units round one way unturned and the other way
// turned, and one-pixel primitives land a pixel beside their place.
TEST(PictureDraw, TurnedHalfUnitEdgesAndOnePixelLines)
{
    std::vector<BYTE> b = Boxes();
    std::vector<BYTE> lines = RecordBytes([](CDC& dc) {
        dc.FillSolidRect(0, 0, 12, 8, RGB(0, 255, 0));
        dc.SetPixel(8, 5, kBlue);
        dc.MoveTo(1, 6);
        dc.LineTo(5, 6);
    });
    // A polygon's outline runs through pixels, a bare fill lies between them.
    std::vector<BYTE> polygons = RecordBytes([](CDC& dc) {
        dc.FillSolidRect(0, 0, 12, 8, RGB(0, 255, 0));
        CBrush red(kRed);
        CBrush* ob = dc.SelectObject(&red);
        POINT outlined[] = {{1, 1}, {5, 1}, {5, 6}, {1, 6}};
        dc.Polygon(outlined, 4);
        CPen none(static_cast<int>(PS_NULL), 0, RGB(0, 0, 0));
        CPen* op = dc.SelectObject(&none);
        POINT bare[] = {{7, 1}, {11, 1}, {11, 4}, {7, 4}};
        dc.Polygon(bare, 4);
        dc.SelectObject(op);
        dc.SelectObject(ob);
        POINT open[] = {{7, 6}, {10, 6}, {10, 7}};
        dc.Polyline(open, 3);
    });
    for (DWORD turn : {DrawMetafileQuarterTurn, DrawMetafileHalfTurn, DrawMetafileThreeQuarterTurn})
    {
        EXPECT_EQ(TurnedPixelsThatDiffer(b, 18, 12, turn), 0) << std::hex << turn;
        EXPECT_EQ(TurnedPixelsThatDiffer(b, 13, 9, turn), 0) << std::hex << turn;
        EXPECT_EQ(TurnedPixelsThatDiffer(lines, 12, 8, turn), 0) << std::hex << turn;
        for (CSize size : {CSize(12, 8), CSize(18, 12), CSize(13, 9)})
            EXPECT_EQ(TurnedPixelsThatDiffer(polygons, size.cx, size.cy, turn), 0)
                << std::hex << turn << std::dec << " " << size.cx << " x " << size.cy;
    }
}

} // namespace picture_draw_test
