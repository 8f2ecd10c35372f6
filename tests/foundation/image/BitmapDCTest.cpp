/*
 * Checks a memory context that brings its own bitmap, mostly by reading pixels back. The filled
 * forms are compared bit for bit with a reference picture drawn through ordinary brush fills, over
 * several kinds of reference context. The other tests cover the shifted origin of the rectangle
 * and position forms, copying and drawing to another context, who owns the bitmap, and export as a
 * packed DIB.
 */
#include "foundation/image/BitmapDC.h"
#include "framework/core/Color.h"
#include "tests/support/GdiTestSupport.h"

#include <QImage>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <random>
#include <string>

// This file's own names, apart from those of the files built with it.
namespace bitmap_dc_test
{

namespace
{
const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kRed = RGB(255, 0, 0);

// A stand-in for the metafile context, recognised by its class name.
class CMetaFileDC : public CDC
{
    // Supplies the runtime class whose name IsMetafileRefDC goes by; without it the object would
    // report itself as a plain CDC.
    DECLARE_DYNAMIC(CMetaFileDC)
};
IMPLEMENT_DYNAMIC(CMetaFileDC, CDC)

// The bitmap's pixels as the forms used to make them: a compatible bitmap
// (black), filled white and then with the colour through a solid brush.
QImage BrushFilled(CDC* pRefDC, int cx, int cy, COLORREF color)
{
    CDC screen;
    screen.CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    // A null or metafile reference falls back to the screen format; any other context decides the
    // format itself, so a monochrome one gives a monochrome reference picture.
    CDC* pFormat = pRefDC == nullptr || IsMetafileRefDC(pRefDC) ? &screen : pRefDC;
    CDC dc;
    dc.CreateCompatibleDC(pFormat);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(pFormat, cx, cy);
    CBitmap* pOld = dc.SelectObject(&bitmap);
    const RECT rc{0, 0, cx, cy};
    CBrush white(RGB(255, 255, 255));
    dc.FillRect(&rc, &white);
    CBrush brush(color);
    dc.FillRect(&rc, &brush);
    // A deep copy, since the bitmap that owns these pixels is destroyed on return.
    QImage image = dc.GetPixels()->copy();
    // The bitmap is destroyed before the context, being declared later, so it must be selected out
    // first.
    dc.SelectObject(pOld);
    return image;
}

// Same size and the same 32 bits in every pixel, the spare byte included.
bool SameBits(const QImage& a, const QImage& b)
{
    // Equal size and format come first, because the row comparison below reads the same number of
    // bytes from both images.
    if (a.size() != b.size() || a.format() != b.format())
        return false;
    for (int y = 0; y < a.height(); ++y)
        if (std::memcmp(a.constScanLine(y), b.constScanLine(y), 4 * static_cast<size_t>(a.width())) != 0)
            return false;
    return true;
}
} // namespace

// Every form that makes and fills the bitmap leaves the pixels the brush
// fills left, on colour and monochrome surfaces, for plain colours and
// palette colours alike.
TEST(BitmapDCTest, FilledFormsGiveTheBrushFillsPixels)
{
    CDC mono; // a fresh memory context holds a monochrome bitmap
    mono.CreateCompatibleDC(nullptr);
    ASSERT_TRUE(mono.IsMonochromeSurface());
    CBitmapDC colour(nullptr, 1, 1, kWhite);
    CMetaFileDC meta;
    struct Form
    {
        const char* name;
        std::function<void(CBitmapDC&, CDC*, int, int, COLORREF)> make;
    };
    // All three forms must give a cx by cy bitmap. The rectangle starts at -7, 3 and the placed
    // form at 5, 9, so an origin that leaked into the fill would leave part of the bitmap
    // uncovered.
    const Form forms[] = {
        {"filled", [](CBitmapDC& dc, CDC* pRef, int cx, int cy, COLORREF c) { dc.CreateFilled(pRef, cx, cy, c); }},
        {"for a rectangle", [](CBitmapDC& dc, CDC* pRef, int cx, int cy,
                               COLORREF c) { dc.CreateForRect(pRef, CRect(-7, 3, cx - 7, cy + 3), c); }},
        {"at a place",
         [](CBitmapDC& dc, CDC* pRef, int cx, int cy, COLORREF c) { dc.CreateAt(pRef, 5, 9, cx, cy, c); }},
    };
    // The fixed seed repeats the same colours and sizes in every run, so a failure can be
    // reproduced.
    std::mt19937 rng(45);
    for (int i = 0; i < 60; ++i)
    {
        // Of every six rounds, four use a plain colour, one a palette index from 0 to 19 and one a
        // palette-relative colour.
        COLORREF color = rng() & 0xFFFFFF;
        if (i % 6 == 4)
            color = PALETTEINDEX(rng() % 20);
        else if (i % 6 == 5)
            color |= 0x02000000; // palette-relative
        // At least one pixel each way, up to 40 wide and 30 high.
        const int cx = 1 + static_cast<int>(rng() % 40), cy = 1 + static_cast<int>(rng() % 30);
        for (CDC* pRef : {static_cast<CDC*>(nullptr), static_cast<CDC*>(&mono), static_cast<CDC*>(&colour),
                          static_cast<CDC*>(&meta)})
            for (const Form& form : forms)
            {
                SCOPED_TRACE(std::string(form.name) + " " + std::to_string(cx) + " x " + std::to_string(cy) +
                             " colour " + std::to_string(color) + (pRef == &mono ? " on monochrome" : ""));
                CBitmapDC dc;
                form.make(dc, pRef, cx, cy, color);
                ASSERT_TRUE(SameBits(*dc.GetPixels(), BrushFilled(pRef, cx, cy, color)));
            }
    }
    // Create alone gives white.
    CBitmapDC dc;
    ASSERT_TRUE(dc.Create(&mono, 9, 4));
    EXPECT_TRUE(SameBits(*dc.GetPixels(), BrushFilled(&mono, 9, 4, kWhite)));
}

TEST(BitmapDCTest, RectangleFormDrawsInTheAreaItStandsFor)
{
    // The rectangle gives a 200 x 100 bitmap whose logical point 100, 50 is device pixel 0, 0.
    // SetPixel below takes logical points, while DevicePixel reads device ones.
    CBitmapDC bdc(nullptr, CRect(100, 50, 300, 150), kRed);
    EXPECT_EQ(bdc.GetSize(), CSize(200, 100));
    EXPECT_EQ(bdc.GetOrigin(), CPoint(100, 50));
    EXPECT_EQ(DevicePixel(bdc, 199, 99), kRed);
    bdc.SetPixel(100, 50, RGB(0, 0, 255));
    EXPECT_EQ(DevicePixel(bdc, 0, 0), RGB(0, 0, 255));
    EXPECT_TRUE(bdc.IsKindOf(RUNTIME_CLASS(CDC)));
    EXPECT_STREQ(bdc.GetRuntimeClass()->m_lpszClassName, "CBitmapDC");

    CBitmapDC target(nullptr, 400, 200, kWhite);
    // Draw needs no position: the bitmap lands on the area it was made for. Right and bottom are
    // exclusive, so 299, 149 is the last red pixel and 300, 150 stays white.
    EXPECT_TRUE(bdc.Draw(&target, SRCCOPY));
    EXPECT_EQ(DevicePixel(target, 100, 50), RGB(0, 0, 255));
    EXPECT_EQ(DevicePixel(target, 299, 149), kRed);
    EXPECT_EQ(DevicePixel(target, 300, 150), kWhite);
    EXPECT_EQ(DevicePixel(target, 99, 49), kWhite);
}

TEST(BitmapDCTest, CopyFromWithZeroSizeCopiesTheWholeBitmap)
{
    CBitmapDC src(nullptr, 10, 10, kRed);
    // The zero width and height stand for the whole 6 x 4 bitmap, filled from source point 2, 2
    // on, so its last pixel 5, 3 is red.
    CBitmapDC copy(nullptr, 6, 4, &src, 2, 2, 0, 0);
    EXPECT_EQ(DevicePixel(copy, 5, 3), kRed);
    CBitmapDC part(nullptr, 6, 4, kWhite);
    // An explicit size limits the copy to columns 0 and 1 of the first row, so column 2 keeps its
    // white.
    part.CopyFrom(&src, 0, 0, 2, 1);
    EXPECT_EQ(DevicePixel(part, 1, 0), kRed);
    EXPECT_EQ(DevicePixel(part, 2, 0), kWhite);
    part.CopyFrom(nullptr, 0, 0, 0, 0); // nothing
    EXPECT_EQ(DevicePixel(part, 2, 0), kWhite);
}

TEST(BitmapDCTest, MetafileReferenceGivesAScreenColourBitmap)
{
    CMetaFileDC meta;
    EXPECT_TRUE(IsMetafileRefDC(&meta));
    CBitmapDC bdc(&meta, 8, 8, kRed);
    BITMAP bm{};
    bdc.GetBitmap()->GetBitmap(&bm);
    EXPECT_EQ(bm.bmBitsPixel, 32);
    EXPECT_EQ(DevicePixel(bdc, 3, 3), kRed);

    // A memory context still holding its monochrome default bitmap gives a monochrome one.
    CDC mem;
    mem.CreateCompatibleDC(nullptr);
    EXPECT_FALSE(IsMetafileRefDC(&mem));
    CBitmapDC mono(&mem, 8, 8, kRed);
    mono.GetBitmap()->GetBitmap(&bm);
    EXPECT_EQ(bm.bmBitsPixel, 1);
}

TEST(BitmapDCTest, DetachedBitmapOutlivesTheContext)
{
    CBitmap* pBitmap = nullptr;
    {
        CBitmapDC bdc(nullptr, 4, 4, kRed);
        // Detaching hands the bitmap to the caller, which has to delete it; the context no longer
        // knows it and leaves it alone when destroyed.
        pBitmap = bdc.DetachBitmap();
        ASSERT_NE(pBitmap, nullptr);
        EXPECT_EQ(bdc.GetBitmap(), nullptr);
    }
    QImage img = pBitmap->ToImage();
    // QImage gives 0xAARRGGBB, so red is 0xFF0000 here, unlike in a COLORREF, where red is the low
    // byte. The mask drops the alpha byte.
    EXPECT_EQ(img.pixel(2, 2) & 0xFFFFFF, 0xFF0000u);
    delete pBitmap;
}

TEST(BitmapDCTest, CallersBitmapIsNeitherFilledNorDeleted)
{
    CBitmap bmp;
    bmp.CreateBitmap(5, 3, 1, 32, nullptr);
    {
        CBitmapDC bdc(nullptr, &bmp);
        EXPECT_EQ(bdc.GetSize(), CSize(5, 3));
        bdc.SetPixel(1, 1, kRed);
    }
    // The handle must survive the context, since the bitmap still belongs to the caller. Pixel 0,
    // 0 staying black shows that no white fill took place.
    ASSERT_NE(bmp.m_hObject, nullptr);
    EXPECT_EQ(bmp.ToImage().pixel(1, 1) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(bmp.ToImage().pixel(0, 0) & 0xFFFFFF, 0u);
}

TEST(BitmapDCTest, StretchBitmapAndPositionForms)
{
    CBitmap bmp;
    DWORD px[2] = {0x00FF0000, 0x000000FF}; // red, blue (0x00RRGGBB rows)
    bmp.CreateBitmap(2, 1, 1, 32, px);
    // The 2 x 1 bitmap is stretched over 4 x 2 pixels, so columns 0 and 1 are red and columns 2
    // and 3 blue.
    CBitmapDC bdc(nullptr, CRect(10, 10, 14, 12), &bmp);
    EXPECT_EQ(DevicePixel(bdc, 1, 1), kRed);
    EXPECT_EQ(DevicePixel(bdc, 2, 0), RGB(0, 0, 255));
    EXPECT_EQ(bdc.GetOrigin(), CPoint(10, 10));

    CBitmapDC at(nullptr, 5, 6, 3, 3, kRed);
    EXPECT_EQ(at.GetOrigin(), CPoint(5, 6));
    CBitmapDC target(nullptr, 10, 10, kWhite);
    // The position given here replaces the bitmap's own origin 5, 6: the 3 x 3 square covers 1 to
    // 3 each way, and 4, 4 stays white.
    at.DrawAt(&target, 1, 1, SRCCOPY);
    EXPECT_EQ(DevicePixel(target, 1, 1), kRed);
    EXPECT_EQ(DevicePixel(target, 4, 4), kWhite);
}

TEST(BitmapDCTest, GetDIBGivesThePixelsInEitherRowOrder)
{
    CBitmapDC bdc(nullptr, 4, 3, RGB(255, 255, 255));
    bdc.SetPixel(0, 0, RGB(200, 10, 20)); // top left
    bdc.SetPixel(3, 2, RGB(5, 6, 7));     // bottom right
    for (bool topDown : {false, true})
    {
        SCOPED_TRACE(topDown ? "top-down" : "bottom-up");
        CPackedDib dib = bdc.GetDIB(24, topDown);
        // Four pixels of 3 bytes make a 12-byte row, already a multiple of four and so without
        // padding; with the 40-byte header, three rows need at least 76 bytes.
        ASSERT_GE(dib.size(), 40u + 3 * 12);
        BITMAPINFOHEADER h;
        std::memcpy(&h, dib.data(), sizeof(h));
        EXPECT_EQ(h.biWidth, 4);
        EXPECT_EQ(h.biHeight, 3); // positive either way
        EXPECT_EQ(h.biBitCount, 24);
        const BYTE* first = dib.data() + 40;         // first stored row
        const BYTE* last = dib.data() + 40 + 2 * 12; // last stored row
        // The picture's top row is stored first in top-down order and last in bottom-up order. The
        // height is positive in both, so the header does not tell them apart.
        const BYTE* top = topDown ? first : last;
        const BYTE* bottom = topDown ? last : first;
        EXPECT_EQ(top[0] | top[1] << 8 | top[2] << 16, 20 | 10 << 8 | 200 << 16); // stored B, G, R
        // The fourth pixel of a row starts at byte 9, three bytes for each pixel before it.
        EXPECT_EQ(bottom[9] | bottom[10] << 8 | bottom[11] << 16, 7 | 6 << 8 | 5 << 16);
    }
    // A context that was never given a bitmap yields an empty DIB.
    EXPECT_TRUE(CBitmapDC().GetDIB().empty());
}

} // namespace bitmap_dc_test
