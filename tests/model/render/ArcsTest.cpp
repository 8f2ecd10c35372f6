// Sectors, bows and arcs.
#include "model/render/LinePainters.h"
#include "tests/model/render/GoldenImages.h"
#include "tests/model/render/RenderTestSupport.h"

// This file's own names, apart from those of the files built with it.
namespace arcs_test
{

namespace
{

// Draws sectors, bows and arcs into small pictures and checks them pixel by pixel, then against
// golden images. One helper builds an element from its box and two end points, and another draws
// it on a fresh white 120 x 100 raster and returns the picture. Ink, fill, paper and guide have
// different colours, so a single pixel tells which part of the figure covers a spot.
constexpr COLORREF kInk = RGB(128, 0, 0);
constexpr COLORREF kFill = RGB(200, 255, 200);
constexpr COLORREF kWhite = RGB(255, 255, 255);
// All three bytes are equal, so the value is the same grey in COLORREF and in RGB byte order.
constexpr COLORREF kGuide = 0xC0C0C0;

class ArcPainting : public ::testing::Test
{
protected:
    // Members are built before this body runs and destroyed after the test, so m_clear spans the
    // whole registration.
    ArcPainting()
    {
        RegisterLinePainters();
        RegisterArcPainters();
    }
    StandInPainters m_clear; // empties the table afterwards
};

// The ellipse in rc, cut from start to end (page coordinates at 100).
std::unique_ptr<COlvoObject> MakeArcFigure(int kind, RECT rc, POINT start, POINT end, COLORREF fill = kFill,
                                           SHORT width = 1)
{
    auto e = MakeFigure(kind, rc, kInk, fill, width);
    SetArcEnds(*e, start, end);
    return e;
}

QImage Draw(COlvoObject& e, DWORD flags = DrawModeColor, int zoom = 100)
{
    RasterFixture fx(120, 100, kWhite);
    e.Draw(&fx.dc, zoom, flags, false, nullptr, nullptr);
    return fx.Pixels();
}

COLORREF At(const QImage& img, int x, int y)
{
    // QRgb keeps red in the high colour byte and COLORREF keeps it in the low one, so the channels
    // are repacked before any comparison.
    const QRgb c = img.pixel(x, y);
    return RGB(qRed(c), qGreen(c), qBlue(c));
}

int Count(const QImage& img, COLORREF c)
{
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            n += At(img, x, y) == c ? 1 : 0;
    return n;
}

constexpr RECT kBox{10, 10, 90, 70}; // centre (50, 40)

TEST_F(ArcPainting, SectorAndBowFillTheirPart)
{
    // From the right to the top, counter-clockwise: the upper-right quarter.
    auto pie = MakeArcFigure(ElementKind::Sector, kBox, {90, 40}, {50, 10});
    // The half axes are 40 and 30. (65, 28) is 15 right of the centre and 12 above it, well inside
    // the ellipse; the next two points mirror it to the left and downwards, into quarters that
    // must stay empty.
    const QImage p = Draw(*pie);
    EXPECT_EQ(At(p, 65, 28), kFill);
    EXPECT_EQ(At(p, 35, 28), kWhite);
    EXPECT_EQ(At(p, 65, 52), kWhite);
    EXPECT_EQ(At(p, 50, 25), kInk); // the radial to the top

    // The ends lie level with the centre, so the chord is the row y = 40 and the samples sit 15
    // rows on either side of it.
    auto bow = MakeArcFigure(ElementKind::Bow, kBox, {90, 40}, {10, 40});
    const QImage b = Draw(*bow);
    EXPECT_EQ(At(b, 50, 25), kFill); // upper half
    EXPECT_EQ(At(b, 50, 55), kWhite);
}

TEST_F(ArcPainting, CoincidingEndsMakeAWholeEllipse)
{
    // Equal ends could also be read as a sweep of nothing; here they must give the full turn.
    const POINT same{90, 40};
    for (int kind : {ElementKind::Sector, ElementKind::Bow})
    {
        SCOPED_TRACE(kind);
        auto e = MakeArcFigure(kind, kBox, same, same);
        const QImage img = Draw(*e);
        for (POINT p : {POINT{50, 20}, POINT{50, 60}, POINT{25, 40}, POINT{75, 40}})
            EXPECT_EQ(At(img, p.x, p.y), kFill);
        // Inside the box but outside the ellipse: (38/40)² + (28/30)² is about 1.77, more than 1.
        EXPECT_EQ(At(img, 12, 12), kWhite);
    }
    auto arc = MakeArcFigure(ElementKind::Arc, kBox, same, same, CLR_NONE);
    const QImage img = Draw(*arc);
    // With no fill, a white centre also shows that no radial is drawn to it.
    EXPECT_EQ(At(img, 50, 40), kWhite);
    EXPECT_EQ(At(img, 50, 10), kInk);
    EXPECT_EQ(At(img, 50, 70), kInk); // the box is made exclusive
    EXPECT_EQ(At(img, 10, 40), kInk);
}

TEST_F(ArcPainting, ArcIsAnOpenCurveWithItsEnds)
{
    // The upper half from the right to the left.
    auto make = [](int ends) {
        auto e = MakeArcFigure(ElementKind::Arc, kBox, {90, 40}, {10, 40}, CLR_NONE);
        // For an arc, Brush selects the shape of the end marks and Width the ends that carry them:
        // 0 none, 2 the end point, 3 both.
        e->m_ObjectData.Property.Figure.Brush = 2;
        e->m_ObjectData.Property.Figure.Width = ends;
        return e;
    };
    // The temporary element lives until the end of the full expression, so it outlasts its
    // drawing.
    const QImage plain = Draw(*make(0));
    EXPECT_EQ(At(plain, 50, 10), kInk);
    EXPECT_EQ(At(plain, 50, 69), kWhite); // open below
    EXPECT_EQ(At(plain, 50, 40), kWhite);

    // The triangle at an end of an arc without fill is only outlined: more
    // ink near that end than without it.
    auto inkNear = [](const QImage& img, int x0) {
        int n = 0;
        for (int y = 30; y < 55; ++y)
            for (int x = x0 - 8; x < x0 + 8; ++x)
                n += At(img, x, y) == kInk ? 1 : 0;
        return n;
    };
    const QImage atEnd = Draw(*make(2));
    // The arc starts at x = 90 and ends at x = 10, so with value 2 the ink at the start must not
    // change at all.
    EXPECT_EQ(inkNear(atEnd, 90), inkNear(plain, 90));
    EXPECT_GT(inkNear(atEnd, 10), inkNear(plain, 10));
    const QImage both = Draw(*make(3));
    EXPECT_GT(inkNear(both, 90), inkNear(plain, 90));
    EXPECT_GT(inkNear(both, 10), inkNear(plain, 10));
}

TEST_F(ArcPainting, GuideEllipseOnlyWhilePointsAreEdited)
{
    struct Case
    {
        const char* name;
        int kind;
    } cases[] = {{"sector", ElementKind::Sector}, {"bow", ElementKind::Bow}, {"arc", ElementKind::Arc}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto e = MakeArcFigure(c.kind, kBox, {90, 40}, {50, 10}, CLR_NONE);
        // The guide needs both point editing and the selection mode; this check and the next each
        // leave one of them out.
        EXPECT_EQ(Count(Draw(*e, DrawModeSelection), kGuide), 0);
        e->SetPointEditMode(true, true);
        EXPECT_EQ(Count(Draw(*e, DrawModeColor), kGuide), 0);
        const QImage img = Draw(*e, DrawModeSelection);
        EXPECT_GT(Count(img, kGuide), 20);
        // The guide runs round the part that is not drawn.
        int lower = 0;
        // The figure covers only the upper-right quarter, so guide pixels in rows 62 to 70, near
        // the bottom of the ellipse at y = 70, can only belong to the undrawn part.
        for (int x = 20; x < 80; ++x)
            for (int y = 62; y < 71; ++y)
                lower += At(img, x, y) == kGuide ? 1 : 0;
        EXPECT_GT(lower, 5);
        EXPECT_TRUE(e->IsPointEditMode()); // left as it was
    }
}

TEST_F(ArcPainting, RefusedElementsDrawNothing)
{
    for (int kind : {ElementKind::Sector, ElementKind::Bow, ElementKind::Arc})
    {
        SCOPED_TRACE(kind);
        auto e = MakeArcFigure(kind, kBox, {90, 40}, {10, 40});
        // The flag is added with OR, so the other status bits stay as they were built.
        e->m_ObjectData.Status |= ObjectData::StatusTextLocked;
        EXPECT_EQ(Count(Draw(*e), kWhite), 120 * 100);
    }
}

TEST_F(ArcPainting, HugeArcFromADamagedRecordIsSkipped)
{
    // At zoom 100, a coordinate of 200,000,000 multiplied by the zoom would be 20,000,000,000, far
    // past a 32-bit int. Draw has to return and leave the page white.
    auto e = MakeArcFigure(ElementKind::Arc, RECT{-200000000, -200000000, 200000000, 200000000}, {200000000, 0},
                           {-200000000, 0}, CLR_NONE);
    e->m_ObjectData.Property.Figure.Width = 3;
    EXPECT_EQ(Count(Draw(*e), kWhite), 120 * 100);
}

TEST_F(ArcPainting, GoldenSectorsBowsAndArcs)
{
    // kBox ends at (90, 70), which leaves a margin of 10 for wide pens and end marks.
    const SIZE page{100, 80};
    ExpectGoldenShape("sector", "quarter", page, [] {
        return MakeArcFigure(ElementKind::Sector, kBox, {90, 40}, {50, 10}, kFill, 2);
    });
    ExpectGoldenShape("sector", "three-quarters-dashed", page, [] {
        // The quarter's ends in reverse order: counter-clockwise from the top to the right passes
        // the left and the bottom, which makes three quarters.
        auto e = MakeArcFigure(ElementKind::Sector, kBox, {50, 10}, {90, 40}, RGB(255, 200, 0));
        e->m_ObjectData.DiagramStyle.Style = 1;
        return e;
    });
    ExpectGoldenShape("sector", "gradient", page, [] {
        // These ends lie off the curve; for (90, 60), (40/40)² + (20/30)² is about 1.44. The cut
        // thus cannot rely on end points lying exactly on the ellipse.
        auto e = MakeArcFigure(ElementKind::Sector, kBox, {90, 60}, {20, 10}, RGB(0, 60, 200));
        FigureProperty& f = e->m_ObjectData.Property.Figure;
        f.SubColorCount = 1;
        f.SubColor0 = RGB(255, 255, 255);
        f.GradationEffect = 1;
        return e;
    });
    ExpectGoldenShape("sector", "whole-ellipse", page, [] {
        return MakeArcFigure(ElementKind::Sector, kBox, {90, 40}, {90, 40}, kFill);
    });
    // 0x8000 is 32768, one more than a SHORT holds; the cast keeps the bit pattern, which selects
    // the double line.
    ExpectGoldenShape("bow", "upper", page, [] {
        return MakeArcFigure(ElementKind::Bow, kBox, {90, 30}, {10, 30}, RGB(255, 128, 128),
                             static_cast<SHORT>(0x8000));
    });
    ExpectGoldenShape("bow", "pattern", page, [] {
        auto e = MakeArcFigure(ElementKind::Bow, kBox, {20, 65}, {80, 15}, RGB(220, 40, 40));
        e->m_ObjectData.Property.Figure.Brush = 6;
        e->m_ObjectData.Property.Figure.SubColor0 = RGB(255, 255, 200);
        return e;
    });
    ExpectGoldenShape("arc", "notched-ends", page, [] {
        auto e = MakeArcFigure(ElementKind::Arc, kBox, {90, 40}, {20, 65}, CLR_NONE, 2);
        e->m_ObjectData.Property.Figure.Brush = 1;
        e->m_ObjectData.Property.Figure.Width = 3;
        return e;
    });
    // Unlike the arcs with CLR_NONE, this one has a fill colour, so its triangle is filled and not
    // just outlined. From top to bottom counter-clockwise is the left half.
    ExpectGoldenShape("arc", "filled-triangle-end", page, [] {
        auto e = MakeArcFigure(ElementKind::Arc, kBox, {50, 10}, {50, 70}, RGB(0, 0, 160));
        e->m_ObjectData.Property.Figure.Brush = 2;
        e->m_ObjectData.Property.Figure.Width = 2;
        return e;
    });
    ExpectGoldenShape("arc", "whole-ellipse", page, [] {
        return MakeArcFigure(ElementKind::Arc, kBox, {90, 40}, {90, 40}, CLR_NONE, 3);
    });
}

} // namespace

} // namespace arcs_test
