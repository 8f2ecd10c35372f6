// Relation symbols: the arrow outlines of the shape painter, the painters
// (golden images at 50, 100 and 200 % in colour, grey and black and white),
// the ripple's wedge, and the polygon a symbol becomes.
#include "tests/model/element/ElementTestSupport.h"
#include "tests/model/render/GoldenImages.h"
#include "tests/model/render/RenderTestSupport.h"

#include "model/render/RelationSymbols.h"

#include <cmath>
#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace relation_symbols_test
{

using namespace ElementKind;

namespace
{

constexpr COLORREF kInk = RGB(0, 0, 160);
constexpr COLORREF kFill = RGB(250, 190, 40);
constexpr int kHeightTenths = 640; // a 64-unit band at 100 %

// A relation symbol from p1 to p2 (page units at 100 %).
std::unique_ptr<COlvoObject> MakeSymbol(int nKind, POINT p1, POINT p2, COLORREF fg = kInk, COLORREF bg = kFill,
                                        SHORT nWidth = 1)
{
    auto e = MakeFigure(nKind, RECT{p1.x, p1.y, p2.x, p2.y}, fg, bg, nWidth);
    e->m_ObjectData.Property.Figure.Width = nKind == Ripple ? 1920 : kHeightTenths;
    return e;
}

std::string Str(const std::vector<POINT>& pts)
{
    std::string s;
    for (const POINT& p : pts)
        s += "(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")";
    return s;
}

enum class Outline
{
    Arrow,
    Opposition,
    DoubleArrow
};

std::vector<POINT> PointsOf(COlvoObject& e, Outline which, int nZoom = 100)
{
    CShapePainter sp(&e, nZoom, nullptr, false, 0, 0);
    std::vector<POINT> pts;
    switch (which)
    {
    case Outline::Arrow:
        pts.resize(static_cast<size_t>(sp.GetArrowPoints(nullptr)));
        sp.GetArrowPoints(pts.data());
        break;
    case Outline::Opposition:
        pts.resize(static_cast<size_t>(sp.GetCurvedArrowPoints(nullptr)));
        sp.GetCurvedArrowPoints(pts.data());
        break;
    case Outline::DoubleArrow:
        pts.resize(static_cast<size_t>(sp.GetDoubleArrowPoints(nullptr)));
        sp.GetDoubleArrowPoints(pts.data());
        break;
    }
    return pts;
}

// The points a converted element stores (tenths).
std::vector<POINT> Stored(const COlvoObject& e)
{
    const auto* pts = reinterpret_cast<const POINT*>(e.m_pInherentData);
    return std::vector<POINT>(pts, pts + e.GetPointCount());
}

// ---- outlines

TEST(RelationOutlines, CountsWithoutABuffer)
{
    auto e = MakeSymbol(CauseEffect, {100, 100}, {300, 100});
    CShapePainter sp(e.get(), 100, nullptr, false, 0, 0);
    EXPECT_EQ(sp.GetArrowPoints(nullptr), 7);
    EXPECT_EQ(sp.GetOppositionPoints(nullptr), 14);
    EXPECT_EQ(sp.GetDoubleArrowPoints(nullptr), 10);
    EXPECT_EQ(sp.GetHalfArrowPoints(nullptr, false), 7);
    // Asking for the count leaves the painter's short side alone.
    EXPECT_EQ(sp.GetShortSide(), 64);
}

// Straight symbols in all four directions, worked out by hand: a 64-unit
// band, heads a short side (64) / 2 long, the shaft a quarter width inside.
TEST(RelationOutlines, StraightSymbolsHaveWholeOffsets)
{
    struct Row
    {
        const char* name;
        int kind;
        POINT p1, p2;
        const char* want;
    } rows[] = {
        {"arrow down",
         CauseEffect,
         {100, 100},
         {100, 300},
         "(116,100)(116,268)(132,268)(100,300)(68,268)(84,268)(84,100)"},
        {"arrow up",
         CauseEffect,
         {100, 300},
         {100, 100},
         "(84,300)(84,132)(68,132)(100,100)(132,132)(116,132)(116,300)"},
        {"arrow right",
         CauseEffect,
         {100, 100},
         {300, 100},
         "(100,84)(268,84)(268,68)(300,100)(268,132)(268,116)(100,116)"},
        {"arrow left",
         CauseEffect,
         {300, 100},
         {100, 100},
         "(300,116)(132,116)(132,132)(100,100)(132,68)(132,84)(300,84)"},
        {"double arrow right",
         MutualRelation,
         {100, 100},
         {300, 100},
         "(100,100)(132,68)(132,84)(268,84)(268,68)(300,100)(268,132)(268,116)(132,116)(132,132)"},
        {"double arrow down",
         MutualRelation,
         {100, 100},
         {100, 300},
         "(100,100)(132,132)(116,132)(116,268)(132,268)(100,300)(68,268)(84,268)(84,132)(68,132)"},
        // b 32, q 16, d 6, notch depth trunc(A) 14, prong trunc(U) 11, I 20.
        {"opposition down",
         Opposition,
         {100, 100},
         {100, 300},
         "(100,114)(126,100)(132,111)(116,120)(116,280)(132,289)(126,300)(100,286)(74,300)(68,289)(84,280)"
         "(84,120)(68,111)(74,100)"},
        {"opposition right",
         Opposition,
         {100, 100},
         {300, 100},
         "(114,100)(100,74)(111,68)(120,84)(280,84)(289,68)(300,74)(286,100)(300,126)(289,132)(280,116)"
         "(120,116)(111,132)(100,126)"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        auto e = MakeSymbol(row.kind, row.p1, row.p2);
        const Outline which = row.kind == CauseEffect  ? Outline::Arrow
                              : row.kind == Opposition ? Outline::Opposition
                                                       : Outline::DoubleArrow;
        EXPECT_EQ(Str(PointsOf(*e, which)), row.want);
    }
}

// Turned by a hair, the general formulas must land next to the straight
// ones: a sign or a sine taken for a cosine moves points by tens of units.
TEST(RelationOutlines, AHairOffStraightStaysNextToStraight)
{
    struct Row
    {
        const char* name;
        POINT p1, p2, tilted;
    } rows[] = {
        {"down", {100, 100}, {100, 300}, {101, 300}},
        {"up", {100, 300}, {100, 100}, {99, 100}},
        {"right", {100, 100}, {300, 100}, {300, 101}},
        {"left", {300, 100}, {100, 100}, {100, 99}},
    };
    const struct
    {
        int kind;
        Outline which;
        int tolerance;
    } kinds[] = {{CauseEffect, Outline::Arrow, 2},
                 {MutualRelation, Outline::DoubleArrow, 2},
                 // The general notch is a few units shallower than the straight one.
                 {Opposition, Outline::Opposition, 4}};
    for (const Row& row : rows)
        for (const auto& k : kinds)
        {
            SCOPED_TRACE(std::string(row.name) + " kind " + std::to_string(k.kind));
            auto straight = MakeSymbol(k.kind, row.p1, row.p2);
            auto tilted = MakeSymbol(k.kind, row.p1, row.tilted);
            const std::vector<POINT> a = PointsOf(*straight, k.which), b = PointsOf(*tilted, k.which);
            ASSERT_EQ(a.size(), b.size());
            for (size_t i = 0; i < a.size(); ++i)
            {
                SCOPED_TRACE("point " + std::to_string(i));
                EXPECT_LE(std::abs(a[i].x - b[i].x), k.tolerance);
                EXPECT_LE(std::abs(a[i].y - b[i].y), k.tolerance);
            }
        }
}

TEST(RelationOutlines, ShortMutualSymbolsShareTheirLengthBetweenTheHeads)
{
    // Length 80 is shorter than 1.5 x 64: heads of 2 x 80 / 3 = 53, each 26
    // long.
    auto e = MakeSymbol(MutualRelation, {100, 100}, {180, 100});
    CShapePainter sp(e.get(), 100, nullptr, false, 0, 0);
    POINT pts[10];
    sp.GetDoubleArrowPoints(pts);
    EXPECT_EQ(sp.GetShortSide(), 53);
    EXPECT_EQ(Str({pts[1], pts[4], pts[6], pts[9]}), "(126,68)(154,68)(154,132)(126,132)");
    EXPECT_EQ(Str({pts[0], pts[5]}), "(100,100)(180,100)");
}

TEST(RelationOutlines, ArrowTipIsTheEndAtEveryAngle)
{
    for (int deg = 0; deg < 360; deg += 15)
    {
        SCOPED_TRACE(deg);
        const double a = deg * 3.14159265358979323846 / 180;
        const POINT p1{400, 400};
        const POINT p2{p1.x + static_cast<int>(std::lround(250 * std::sin(a))),
                       p1.y + static_cast<int>(std::lround(250 * std::cos(a)))};
        auto e = MakeSymbol(CauseEffect, p1, p2);
        const std::vector<POINT> pts = PointsOf(*e, Outline::Arrow);
        EXPECT_LE(std::abs(pts[3].x - p2.x), 1);
        EXPECT_LE(std::abs(pts[3].y - p2.y), 1);
        // The shaft starts a quarter band (16) either side of the start.
        const double half = std::hypot(pts[0].x - pts[6].x, pts[0].y - pts[6].y) / 2;
        EXPECT_NEAR(half, 16, 1.5);
    }
}

// The two halves of a correlation symbol: shafts on either side of the axis,
// heads at opposite ends, all within the nominal 64-unit band.
TEST(RelationOutlines, CorrelationHalvesSitEitherSideOfTheAxis)
{
    auto e = MakeSymbol(Correlation, {100, 200}, {300, 200});
    CShapePainter sp(e.get(), 100, nullptr, false, 0, 0);
    EXPECT_EQ(sp.GetThickness(), 37); // 4/7 of the nominal width, rounded by MulDiv
    POINT ahead[7], back[7];
    sp.GetHalfArrowPoints(ahead, false);
    sp.GetHalfArrowPoints(back, true);
    // Moved by round(3/14 x 64) = 14 units: centres 186 and 214.
    EXPECT_EQ(Str({ahead[3], back[3]}), "(300,186)(100,214)");
    for (int i = 0; i < 7; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_GE(ahead[i].y, 168);
        EXPECT_LE(back[i].y, 232);
    }
    // Shafts stay off the axis.
    for (int i : {0, 1, 5, 6})
    {
        SCOPED_TRACE(i);
        EXPECT_LT(ahead[i].y, 200);
        EXPECT_GT(back[i].y, 200);
    }
    // The painter is left as it was.
    EXPECT_EQ(Str({sp.GetPoint(0), sp.GetPoint(1), sp.GetPoint(2), sp.GetPoint(3)}),
              "(100,182)(300,182)(300,218)(100,218)");
}

// ---- painters

class RelationPainters : public ::testing::Test
{
protected:
    void SetUp() override { RegisterRelationSymbolPainters(); }
    void TearDown() override
    {
        for (int k = ElementKind::First; k <= ElementKind::Last; ++k)
            SetKindPainter(k, nullptr);
        SetPaintStep(PaintStep::FigureText, nullptr);
    }
};

TEST_F(RelationPainters, GoldenImages)
{
    const SIZE page{200, 140};
    struct Shape
    {
        const char* kind;
        const char* name;
        std::function<std::unique_ptr<COlvoObject>()> make;
    } shapes[] = {
        {"cause", "diagonal",
         [] {
             return MakeSymbol(CauseEffect, {30, 110}, {170, 30});
         }},
        {"cause", "straight-wide-line",
         [] {
             return MakeSymbol(CauseEffect, {20, 70}, {180, 70}, kInk, kFill, 3);
         }},
        {"cause", "gradient",
         [] {
             auto e = MakeSymbol(CauseEffect, {20, 100}, {180, 40}, RGB(0, 0, 0), RGB(0, 60, 200));
             e->m_ObjectData.Property.Figure.SubColorCount = 1;
             e->m_ObjectData.Property.Figure.SubColor0 = RGB(255, 255, 255);
             return e;
         }},
        {"opposition", "straight",
         [] {
             return MakeSymbol(Opposition, {20, 70}, {180, 70});
         }},
        {"opposition", "diagonal",
         [] {
             return MakeSymbol(Opposition, {30, 30}, {170, 110});
         }},
        {"mutual", "diagonal",
         [] {
             return MakeSymbol(MutualRelation, {30, 110}, {170, 30});
         }},
        {"mutual", "short",
         [] {
             return MakeSymbol(MutualRelation, {60, 70}, {140, 70});
         }},
        {"correlation", "straight",
         [] {
             return MakeSymbol(Correlation, {20, 70}, {180, 70});
         }},
        {"correlation", "diagonal",
         [] {
             return MakeSymbol(Correlation, {30, 30}, {170, 110});
         }},
        {"ripple", "right",
         [] {
             return MakeSymbol(Ripple, {20, 70}, {180, 50}, RGB(0, 120, 0), CLR_NONE);
         }},
        {"ripple", "down-left",
         [] {
             return MakeSymbol(Ripple, {150, 10}, {60, 130}, RGB(120, 0, 0), CLR_NONE);
         }},
    };
    for (const Shape& s : shapes)
        ExpectGoldenShape(s.kind, s.name, page, s.make);
}

// A symbol whose record refuses drawing is not painted, but its text still
// follows: the painter ends quietly rather than the whole element.
TEST_F(RelationPainters, RefusedSymbolDrawsNothingButItsText)
{
    static int texts;
    texts = 0;
    SetPaintStep(PaintStep::FigureText, [](const ElementPaint&) { ++texts; });
    for (int kind : {CauseEffect, Opposition, MutualRelation, Correlation, Ripple})
    {
        SCOPED_TRACE(kind);
        auto e = MakeSymbol(kind, {10, 40}, {110, 40});
        e->SetTextEditable(false);
        RasterFixture fx(130, 80);
        e->Draw(&fx.dc, 100, DrawModeColor, true, nullptr, nullptr);
        EXPECT_EQ(fx.Count(RGB(255, 255, 255), 130, 80), 130 * 80);
    }
    EXPECT_EQ(texts, 5);
}

// Ripples are drawn only between the start and the two corners of the
// band's far end.
TEST_F(RelationPainters, RipplesStayInTheWedge)
{
    auto e = MakeSymbol(Ripple, {20, 100}, {220, 100}, RGB(0, 0, 0), CLR_NONE);
    RasterFixture fx(260, 200);
    e->Draw(&fx.dc, 100, DrawModeColor, false, nullptr, nullptr);
    CShapePainter sp(e.get(), 100, nullptr, false, 0, 0);
    const POINT wedge[3] = {{20, 100}, sp.GetPoint(1), sp.GetPoint(2)};
    CRgn rgn;
    ASSERT_TRUE(rgn.CreatePolygonRgn(wedge, 3, WINDING));
    int inside = 0, outside = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 260; ++x)
            if (fx.At(x, y) != RGB(255, 255, 255))
            {
                // A 1-pixel pen may touch the wedge's edge.
                bool near = false;
                for (int dy = -1; dy <= 1 && !near; ++dy)
                    for (int dx = -1; dx <= 1 && !near; ++dx)
                        near = rgn.PtInRegion(x + dx, y + dy) != FALSE;
                (near ? inside : outside)++;
            }
    EXPECT_GT(inside, 200);
    EXPECT_EQ(outside, 0);
}

TEST_F(RelationPainters, RippleDragImageIsOneFilledFan)
{
    auto e = MakeSymbol(Ripple, {20, 100}, {220, 100}, RGB(0, 0, 0), RGB(255, 0, 0));
    RasterFixture fx(260, 200);
    e->Draw(&fx.dc, 100, DrawModeDragImage, false, nullptr, nullptr);
    // The drag image fills with 0xEAEAEA from the start to the outer ripple.
    EXPECT_GT(fx.Count(RGB(0xEA, 0xEA, 0xEA), 260, 200), 1000);
    EXPECT_EQ(fx.At(10, 100), RGB(255, 255, 255));
}

// ---- the polygon a symbol becomes

class RelationConversion : public ElementTest
{
};

TEST_F(RelationConversion, TakesTheOutlineTheDrawingLayerGives)
{
    services.relationSymbolOutline = [](COlvoObject&, std::vector<POINT>& out) {
        out = {{0, 0}, {40, 10}, {20, 30}};
        return true;
    };
    COlvoObject target(Rectangle, &styles);
    COlvoObject e(Opposition, &styles);
    e.m_ObjectData.Rect = RECT{0, 0, 40, 30};
    e.SetLinkToObject(&target);
    e.ConvertToPolygon();
    EXPECT_EQ(e.GetType(), Polygon);
    ASSERT_EQ(e.GetPointCount(), 3);
    EXPECT_EQ(Str(Stored(e)), "(0,0)(400,100)(200,300)");
    EXPECT_EQ(e.GetLinkToObject(), nullptr);
    EXPECT_EQ(Copy(e.m_ObjectData.DiagramStyle.Shape), 0);
}

TEST_F(RelationConversion, WithoutAnOutlineTheSymbolStays)
{
    services.relationSymbolOutline = [](COlvoObject&, std::vector<POINT>&) { return false; };
    COlvoObject e(CauseEffect, &styles);
    e.m_ObjectData.Rect = RECT{0, 0, 100, 0};
    e.ConvertToPolygon();
    EXPECT_EQ(e.GetType(), CauseEffect);
    EXPECT_EQ(e.GetPointCount(), 0);
}

// The drawing layer's answer: the painter's outline at 100 % in the
// element's own frame; the correlation's two halves joined in one ring.
TEST_F(RelationConversion, DrawingLayerOutlines)
{
    services.relationSymbolOutline = [](COlvoObject& e, std::vector<POINT>& out) {
        return GetRelationSymbolOutline(e, out);
    };
    COlvoObject parent(Rectangle, &styles);
    parent.m_ObjectData.Rect = RECT{1000, 2000, 1100, 2100};
    for (int kind : {CauseEffect, Opposition, MutualRelation, Correlation})
    {
        SCOPED_TRACE(kind);
        auto e = MakeSymbol(kind, {100, 100}, {300, 100});
        std::vector<POINT> want;
        if (kind == Correlation)
        {
            CShapePainter sp(e.get(), 100, nullptr, false, 0, 0);
            POINT a[7], b[7];
            sp.GetHalfArrowPoints(a, false);
            sp.GetHalfArrowPoints(b, true);
            want.resize(15);
            COlvoObject::MakeCorrelationPoints(a, b, want.data());
        }
        else
            want = PointsOf(*e, kind == CauseEffect  ? Outline::Arrow
                                : kind == Opposition ? Outline::Opposition
                                                     : Outline::DoubleArrow);
        // Under a parent the outline stays in the element's own frame.
        e->m_pParent = &parent;
        std::vector<POINT> got;
        ASSERT_TRUE(GetRelationSymbolOutline(*e, got));
        EXPECT_EQ(Str(got), Str(want));

        e->ConvertToPolygon();
        EXPECT_EQ(e->GetType(), Polygon);
        ASSERT_EQ(e->GetPointCount(), static_cast<int>(want.size()));
        for (POINT& pt : want)
            pt = POINT{pt.x * 10, pt.y * 10};
        EXPECT_EQ(Str(Stored(*e)), Str(want));
        e->m_pParent = nullptr;
    }
    auto other = MakeFigure(Rectangle, RECT{0, 0, 10, 10}, 0, 0);
    std::vector<POINT> none{{1, 1}};
    EXPECT_FALSE(GetRelationSymbolOutline(*other, none));
    EXPECT_TRUE(none.empty());
}

} // namespace

} // namespace relation_symbols_test
