// Picture drawing: which drawer takes the bytes, the natural sizes, the
// quarter turns of metafiles and the grey display modes' record rewrite.
#include "foundation/PictureDraw.h"
#include "foundation/DisplayColor.h"

#include "framework/core/MulDiv.h"
#include "framework/gdi/MetaFileDC.h"

#include <QFile>
#include <gtest/gtest.h>

#include <functional>

namespace
{

// A white memory bitmap to draw on and read pixels back from. The bitmap stays selected in the DC
// for the canvas's whole life.
struct Canvas
{
    CDC dc;
    CBitmap bmp;
    CBitmap* old = nullptr;
    Canvas(int w, int h)
    {
        CDC screen;
        screen.CreateDC("DISPLAY", nullptr, nullptr, nullptr);
        dc.CreateCompatibleDC(&screen);
        // Compatible with the screen, not with the memory DC: a fresh memory DC holds a monochrome
        // bitmap, and one made to match it would lose the colours.
        bmp.CreateCompatibleBitmap(&screen, w, h);
        old = dc.SelectObject(&bmp);
        dc.FillSolidRect(0, 0, w, h, RGB(255, 255, 255));
    }
    // Members go in reverse order, the bitmap before the DC, so the bitmap has to be deselected
    // first: GDI does not delete a bitmap that is still selected.
    ~Canvas() { dc.SelectObject(old); }
    COLORREF At(int x, int y) { return dc.GetPixel(x, y); }
};

// Records the drawing into a metafile in memory and returns its raw bytes, as a picture would be
// stored.
std::vector<BYTE> RecordBytes(const std::function<void(CDC&)>& draw)
{
    CMetaFileDC mf;
    mf.CreateEnhanced(nullptr, nullptr, nullptr, nullptr);
    draw(mf);
    HENHMETAFILE h = mf.CloseEnhanced();
    // The first call, without a buffer, only returns the size; the second fills the vector. The
    // bytes are a copy, so the handle can go afterwards.
    std::vector<BYTE> b(GetEnhMetaFileBits(h, 0, nullptr));
    GetEnhMetaFileBits(h, static_cast<UINT>(b.size()), b.data());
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

// Zero size is the answer for bytes no drawer takes, and the canvas must stay white.
TEST(PictureDraw, UnknownBytesDrawNothing)
{
    Canvas c(10, 10);
    const char junk[] = "not a picture at all, not even close";
    RECT rc{0, 0, 10, 10};
    EXPECT_EQ(DrawImageData(&c.dc, rc, nullptr, junk, sizeof(junk), 0, 100, 0, nullptr), CSize(0, 0));
    EXPECT_EQ(c.At(5, 5), RGB(255, 255, 255));
}

// The bounds of the recording are inclusive, 0 to 19 and 0 to 9, so the reported extent is 19 x 9
// for a picture 20 x 10 pixels large.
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

// With MulDiv's rounding the expected size is 40 * 86 / 384 = 8.96, so 9, by 30 * 86 / 384 = 6.72,
// so 7.
TEST(PictureDraw, PlaceableMetafileReportsAQuarterOfItsExtent)
{
    QFile f(QString(TIVANE_FIXTURES) + "/metafiles/hand.wmf");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray b = f.readAll();
    Canvas c(40, 30);
    RECT rc{0, 0, 40, 30};
    // 40 x 30 units at 96 per inch.
    EXPECT_EQ(DrawMetafileImage(&c.dc, rc, nullptr, b.constData(), static_cast<size_t>(b.size()), 0, 100),
              CSize(MulDiv(40, 86, 4 * 96), MulDiv(30, 86, 4 * 96)));
    EXPECT_EQ(c.At(5, 5), kBlue);
}

// The red half starts on the left. A quarter turn brings it to the top, a half turn to the right,
// three quarters to the bottom. The odd turns get a 10 x 20 rectangle, as the sides change places.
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
        // Square, so that both the lying and the standing rectangle fit.
        Canvas c(20, 20);
        DrawMetafileImage(&c.dc, t.rc, nullptr, b.data(), b.size(), t.flags, 100);
        EXPECT_EQ(c.At(t.red.x, t.red.y), kRed) << std::hex << t.flags;
        EXPECT_EQ(c.At(t.blue.x, t.blue.y), kBlue) << std::hex << t.flags;
    }
}

// The left half is a brush fill, the right half a bitmap, because the grey modes treat the two
// kinds of record differently.
TEST(PictureDraw, GreyModesRewriteColoursAndBitmaps)
{
    // A 32-bit DIB pixel is stored as blue, green, red and an unused byte.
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
        // With a null pen Rectangle fills one pixel less to the right and below, so 11 covers
        // pixels 0 to 9 and ends where the bitmap begins.
        dc.Rectangle(0, 0, 11, 11);
        // The brush and pen are destroyed when the lambda returns, so they must be out of the DC
        // by then.
        dc.SelectObject(ob);
        dc.SelectObject(op);
        dc.StretchDIBits(10, 0, 10, 10, 0, 0, 1, 1, bits, &bmi, DIB_RGB_COLORS, SRCCOPY);
    });
    for (DWORD mode : {0u, 2u, 9u})
    {
        Canvas c(20, 10);
        DrawMetafileImage(&c.dc, RECT{0, 0, 20, 10}, nullptr, b.data(), b.size(), mode, 100);
        // Mode 9 uses the other grey formula for the brush but not for the bitmap; mode 2 uses the
        // same one for both.
        COLORREF brush = mode == 0 ? kRed : ColorToGray(kRed, mode == 9);
        COLORREF bitmap = mode == 0 ? kRed : ColorToGray(kRed, false);
        EXPECT_EQ(c.At(5, 5), brush) << mode;
        EXPECT_EQ(c.At(15, 5), bitmap) << mode;
    }
    // If both formulas gave red the same grey, the loop above could not tell mode 9 from mode 2.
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
    // The zoom of 400 is there to be ignored: if it counted, tiles would be 36 units apart instead
    // of 9.
    CSize s = DrawMetafileImage(&c.dc, RECT{0, 0, 40, 40}, nullptr, b.data(), b.size(), DrawPictureTile, 400);
    ASSERT_EQ(s, CSize(9, 9));
    // Tiles start every 9 units whatever the zoom (the first row is clipped).
    int blacks = 0;
    for (int y = 1; y < 39; ++y)
        for (int x = 1; x < 39; ++x)
            blacks += c.At(x, y) == RGB(0, 0, 0) ? 1 : 0;
    // Four positions across times four down. The tile corners at 0 fall to the clip, which is why
    // the scan may start at 1.
    EXPECT_EQ(blacks, 16); // at 9, 18, 27 and 36 in each direction
    EXPECT_EQ(c.At(9, 9), RGB(0, 0, 0));
}
