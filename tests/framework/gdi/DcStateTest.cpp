#include "tests/support/GdiTestSupport.h"

#include <gtest/gtest.h>
#include <limits>

// This file's own names, apart from those of the files built with it.
namespace dc_state_test
{

namespace
{
const COLORREF kBlack = RGB(0, 0, 0);
const COLORREF kWhite = RGB(255, 255, 255);
} // namespace

TEST(DcStateTest, SaveAndRestoreNest)
{
    RasterFixture f(4, 4);
    CPen red(PS_SOLID, 1, RGB(255, 0, 0));
    int l1 = f.dc.SaveDC();
    f.dc.SetROP2(R2_XORPEN);
    f.dc.SetBkColor(RGB(1, 2, 3));
    CPen* before = f.dc.SelectObject(&red);
    int l2 = f.dc.SaveDC();
    f.dc.SetROP2(R2_NOT);
    f.dc.SetWindowOrg(5, 5);
    int l3 = f.dc.SaveDC();
    EXPECT_EQ(l1, 1);
    EXPECT_EQ(l2, 2);
    EXPECT_EQ(l3, 3);
    f.dc.SetROP2(R2_BLACK);

    EXPECT_TRUE(f.dc.RestoreDC(-1));
    EXPECT_EQ(f.dc.GetROP2(), R2_NOT);
    EXPECT_EQ(f.dc.GetWindowOrg(), CPoint(5, 5));
    EXPECT_TRUE(f.dc.RestoreDC(l2));
    EXPECT_EQ(f.dc.GetROP2(), R2_XORPEN);
    EXPECT_EQ(f.dc.GetWindowOrg(), CPoint(0, 0));
    EXPECT_EQ(f.dc.GetCurrentPen(), &red);
    EXPECT_FALSE(f.dc.RestoreDC(3)); // dropped with level 2
    EXPECT_TRUE(f.dc.RestoreDC(l1));
    EXPECT_EQ(f.dc.GetROP2(), R2_COPYPEN);
    EXPECT_EQ(f.dc.GetBkColor(), kWhite);
    EXPECT_EQ(f.dc.GetCurrentPen()->m_hObject, before->m_hObject);
    EXPECT_FALSE(f.dc.RestoreDC(-1));
}

TEST(DcStateTest, SelectObjectReturnsWhatWasSelected)
{
    RasterFixture f(4, 4);
    CPen a(PS_SOLID, 1, RGB(1, 0, 0)), b(PS_SOLID, 1, RGB(2, 0, 0));
    CPen* stock = f.dc.SelectObject(&a);
    EXPECT_EQ(stock->m_hObject, GetStockObject(BLACK_PEN));
    EXPECT_EQ(f.dc.SelectObject(&b), &a);
    EXPECT_EQ(f.dc.SelectObject(stock), &b);
}

TEST(DcStateTest, ObjectDeletedWhileSelectedKeepsDrawing)
{
    RasterFixture f(4, 1);
    CPen* stock;
    {
        CPen red(PS_SOLID, 1, RGB(255, 0, 0));
        stock = f.dc.SelectObject(&red);
    }
    f.dc.MoveTo(0, 0);
    f.dc.LineTo(4, 0);
    EXPECT_EQ(f.At(0, 0), RGB(255, 0, 0));
    f.dc.SelectObject(stock);
}

TEST(DcStateTest, WindowOriginShiftsDrawing)
{
    RasterFixture f(20, 20);
    f.dc.SetWindowOrg(100, 50);
    f.dc.SelectStockObject(BLACK_BRUSH);
    f.dc.Rectangle(100, 50, 110, 60);
    EXPECT_EQ(f.At(0, 0), kBlack);
    EXPECT_EQ(f.At(9, 9), kBlack);
    EXPECT_EQ(f.At(10, 10), kWhite);
    EXPECT_EQ(f.dc.GetPixel(100, 50), kBlack);
    CPoint p(105, 55);
    f.dc.LPtoDP(&p);
    EXPECT_EQ(p, CPoint(5, 5));
    f.dc.SetViewportOrg(3, 4);
    p = CPoint(105, 55);
    f.dc.LPtoDP(&p);
    EXPECT_EQ(p, CPoint(8, 9));
    f.dc.DPtoLP(&p);
    EXPECT_EQ(p, CPoint(105, 55));
}

TEST(DcStateTest, CoordinatesBeyondTheRangeSaturateInsteadOfWrapping)
{
    // Logical x near the top of the range, shifted further right by the
    // origin: the far end lies beyond the last device coordinate and the
    // line must still run rightwards across the bitmap.
    RasterFixture f(20, 20);
    f.dc.SetWindowOrg(-100, 0);
    f.dc.MoveTo(-95, 5);
    f.dc.LineTo(std::numeric_limits<int>::max() - 50, 5);
    EXPECT_EQ(f.Count(kBlack, 20, 20), 15);
    EXPECT_EQ(f.At(19, 5), kBlack);
    CPoint p(std::numeric_limits<int>::max() - 50, std::numeric_limits<int>::min() + 10);
    f.dc.SetWindowOrg(-100, 100);
    f.dc.LPtoDP(&p);
    EXPECT_EQ(p, CPoint(std::numeric_limits<int>::max(), std::numeric_limits<int>::min()));
    // Scaled mappings saturate too.
    f.dc.SetMapMode(MM_ANISOTROPIC);
    f.dc.SetWindowExt(1, 1);
    f.dc.SetViewportExt(4, -4);
    f.dc.SetWindowOrg(0, 0);
    p = CPoint(1 << 30, 1 << 30);
    f.dc.LPtoDP(&p);
    EXPECT_EQ(p, CPoint(std::numeric_limits<int>::max(), std::numeric_limits<int>::min()));
}

TEST(DcStateTest, AnisotropicMappingScalesEachAxis)
{
    RasterFixture f(40, 40);
    EXPECT_EQ(f.dc.SetMapMode(MM_ANISOTROPIC), MM_TEXT);
    f.dc.SetWindowExt(100, 100);
    f.dc.SetViewportExt(50, 200);
    f.dc.SetWindowOrg(10, 0);
    CBrush black(kBlack);
    RECT rc{10, 0, 20, 10};
    f.dc.FillRect(&rc, &black);
    EXPECT_EQ(f.Count(kBlack, 40, 40), 5 * 20);
    EXPECT_EQ(f.At(4, 19), kBlack);
    EXPECT_EQ(f.At(5, 19), kWhite);
    CSize s(10, 10);
    f.dc.LPtoDP(&s);
    EXPECT_EQ(s, CSize(5, 20));
    // Extents do nothing in MM_TEXT.
    f.dc.SetMapMode(MM_TEXT);
    EXPECT_EQ(f.dc.SetWindowExt(7, 7), CSize(1, 1));
    EXPECT_EQ(f.dc.GetWindowExt(), CSize(1, 1));
}

TEST(DcStateTest, WidePenWidthsFollowTheMapping)
{
    RasterFixture f(40, 40);
    f.dc.SetMapMode(MM_ANISOTROPIC);
    f.dc.SetWindowExt(1, 1);
    f.dc.SetViewportExt(2, 2);
    CPen pen(PS_SOLID, 3, kBlack);
    f.dc.SelectObject(&pen);
    f.dc.MoveTo(0, 10);
    f.dc.LineTo(15, 10);
    int thick = 0;
    for (int y = 0; y < 40; ++y)
        thick += f.At(10, y) == kBlack ? 1 : 0;
    EXPECT_EQ(thick, 6);
}

TEST(DcStateTest, ClipRegionsCombineInDeviceUnits)
{
    RasterFixture f(20, 20);
    CRgn a;
    a.CreateRectRgn(0, 0, 10, 10);
    EXPECT_EQ(f.dc.SelectClipRgn(&a), SIMPLEREGION);
    CRgn b;
    b.CreateRectRgn(5, 5, 15, 15);
    EXPECT_EQ(f.dc.SelectClipRgn(&b, RGN_OR), COMPLEXREGION);
    f.dc.SetWindowOrg(-100, -100); // clip regions ignore the mapping
    CBrush black(kBlack);
    RECT all{-100, -100, -80, -80};
    f.dc.FillRect(&all, &black);
    EXPECT_EQ(f.Count(kBlack, 20, 20), 100 + 100 - 25);
    CRect box;
    EXPECT_EQ(f.dc.GetClipBox(&box), COMPLEXREGION);
    EXPECT_EQ(box, CRect(-100, -100, -85, -85));
    f.dc.SetWindowOrg(0, 0);

    struct Case
    {
        int mode;
        int count;
    } cases[] = {{RGN_AND, 25}, {RGN_XOR, 150}, {RGN_DIFF, 75}, {RGN_COPY, 100}};
    for (const Case& c : cases)
    {
        RasterFixture g(20, 20);
        g.dc.SelectClipRgn(&a);
        g.dc.SelectClipRgn(&b, c.mode);
        RECT r{0, 0, 20, 20};
        g.dc.FillRect(&r, &black);
        EXPECT_EQ(g.Count(kBlack, 20, 20), c.count) << c.mode;
    }
    RasterFixture h(20, 20);
    h.dc.IntersectClipRect(2, 2, 8, 8);
    h.dc.ExcludeClipRect(4, 4, 6, 6);
    EXPECT_FALSE(h.dc.PtVisible(5, 5));
    EXPECT_TRUE(h.dc.PtVisible(3, 3));
    RECT r{0, 0, 20, 20};
    h.dc.FillRect(&r, &black);
    EXPECT_EQ(h.Count(kBlack, 20, 20), 36 - 4);
    EXPECT_EQ(h.dc.GetPixel(5, 5), CLR_INVALID);
    h.dc.SelectClipRgn(nullptr);
    EXPECT_EQ(h.dc.GetPixel(5, 5), kWhite);
}

TEST(DcStateTest, ClipRegionIsSavedWithTheState)
{
    RasterFixture f(20, 20);
    f.dc.SaveDC();
    f.dc.IntersectClipRect(0, 0, 5, 5);
    f.dc.RestoreDC(-1);
    CRect box;
    EXPECT_EQ(f.dc.GetClipBox(&box), SIMPLEREGION);
    EXPECT_EQ(box, CRect(0, 0, 20, 20));
}

TEST(DcStateTest, DeviceCapabilitiesAndNearestColours)
{
    RasterFixture f(4, 4);
    EXPECT_EQ(f.dc.GetDeviceCaps(TECHNOLOGY), DT_RASDISPLAY);
    EXPECT_EQ(f.dc.GetDeviceCaps(LOGPIXELSX), 96);
    EXPECT_EQ(f.dc.GetDeviceCaps(BITSPIXEL), 32);
    EXPECT_GT(f.dc.GetDeviceCaps(HORZRES), 0);
    EXPECT_EQ(f.dc.GetNearestColor(RGB(1, 2, 3)), RGB(1, 2, 3));
    CDC mono;
    mono.CreateCompatibleDC(nullptr);
    EXPECT_EQ(mono.GetNearestColor(RGB(200, 200, 200)), kWhite);
    EXPECT_EQ(mono.GetNearestColor(RGB(20, 20, 90)), kBlack);
    CDC empty;
    EXPECT_EQ(empty.GetSafeHdc(), nullptr);
    EXPECT_FALSE(empty.LineTo(1, 1));
}

TEST(DcStateTest, FillRgnFrameRgnAndPaintRgn)
{
    RasterFixture f(20, 20);
    CRgn rgn;
    rgn.CreateRectRgn(2, 2, 12, 12);
    CBrush black(kBlack);
    f.dc.FrameRgn(&rgn, &black, 2, 1);
    EXPECT_EQ(f.Count(kBlack, 20, 20), 100 - 6 * 8);
    f.dc.SetWindowOrg(2, 2);
    f.dc.FillRgn(&rgn, &black);
    EXPECT_EQ(f.At(0, 0), kBlack);
    EXPECT_EQ(f.At(9, 9), kBlack);
    EXPECT_EQ(f.At(10, 10), kBlack); // from the frame
    f.dc.SetWindowOrg(0, 0);
    f.dc.InvertRgn(&rgn);
    EXPECT_EQ(f.At(5, 5), kWhite);
}

} // namespace dc_state_test
