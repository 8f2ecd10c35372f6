// Outline regions: the area of each kind with its box and chosen points,
// margins, kinds without an area, the island's frame band and the frame
// shape of text frames, and that the region covers what the painter draws
// at every zoom ("what is hit is what is drawn").
#include "tests/model/render/RenderTestSupport.h"

#include "framework/gdi/GdiObject.h"
#include "tests/support/GeometryText.h"

#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace outline_region_test
{

using namespace ElementKind;

namespace
{

constexpr COLORREF kInk = RGB(0, 0, 160);
constexpr COLORREF kFill = RGB(255, 200, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);

using RgnPtr = std::unique_ptr<CRgn>;

RgnPtr Region(COlvoObject& e, int zoom, int margin = 0, bool islandText = false)
{
    return RgnPtr(e.CreateOutlineRegion(zoom, margin, islandText));
}

CRect Box(const CRgn& rgn)
{
    CRect r;
    rgn.GetRgnBox(&r);
    return r;
}

// A turnable figure whose top edge runs from (left, top) to (right, top),
// nHeight units high, turned by dAngle about the edge's middle.
std::unique_ptr<COlvoObject> MakeTurnable(int kind, int left, int top, int right, int nHeight, double dAngle = 0)
{
    const int cx = (left + right) / 2, half = (right - left) / 2;
    const int dx = static_cast<int>(std::lround(half * std::cos(dAngle)));
    const int dy = static_cast<int>(std::lround(half * std::sin(dAngle)));
    auto e = MakeFigure(kind, RECT{cx - dx, top + dy, cx + dx, top - dy}, kInk, kFill);
    e->m_ObjectData.Property.Figure.Width = nHeight * 10;
    e->m_ObjectData.Property.Figure.Angle = dAngle;
    return e;
}

// A relation symbol along p1 -> p2, nHeight units thick.
std::unique_ptr<COlvoObject> MakeSymbol(int kind, POINT p1, POINT p2, int nHeight)
{
    auto e = MakeFigure(kind, RECT{p1.x, p1.y, p2.x, p2.y}, kInk, kFill);
    e->m_ObjectData.Property.Figure.Width = nHeight * 10;
    return e;
}

std::unique_ptr<COlvoObject> MakeArcShape(int kind, RECT box, POINT start, POINT end)
{
    auto e = MakeFigure(kind, box, kInk, kFill);
    SetArcEnds(*e, start, end);
    return e;
}

std::unique_ptr<COlvoObject> MakePolygon(std::initializer_list<POINT> pts)
{
    auto e = MakeFigure(Polygon, RECT{0, 0, 0, 0}, kInk, kFill);
    e->m_ObjectData.DiagramStyle.Shape = 0; // drawn straight, not curved
    for (const POINT& p : pts)
        e->AddPoint(p.x, p.y, -1);
    return e;
}

class OutlineRegions : public ::testing::Test
{
protected:
    OutlineRegions() { RegisterKindPainters(); }
    StandInPainters m_clear; // empties the table afterwards
};

// Each kind's region at 100 %: its box, points inside (corners and edges
// of the drawn shape included) and points just outside.
TEST_F(OutlineRegions, RegionOfEachKind)
{
    struct Case
    {
        const char* name;
        std::function<std::unique_ptr<COlvoObject>()> make;
        RECT box;
        std::vector<POINT> inside;
        std::vector<POINT> outside;
    } cases[] = {
        {"rectangle: exclusive",
         [] { return MakeTurnable(Rectangle, 20, 20, 120, 50); },
         {20, 20, 121, 71},
         {{20, 20}, {120, 70}, {70, 45}},
         {{19, 45}, {121, 45}, {70, 71}, {70, 19}}},
        {"rectangle drawn right to left",
         [] { return MakeTurnable(Rectangle, 120, 20, 20, 50); },
         {20, 20, 121, 71},
         {{20, 20}, {120, 70}},
         {{19, 45}, {121, 45}}},
        {"ellipse",
         [] { return MakeTurnable(Ellipse, 20, 20, 120, 50); },
         {20, 20, 121, 71},
         {{70, 45}, {22, 45}, {70, 22}, {118, 45}},
         {{21, 21}, {119, 69}, {19, 45}}},
        {"rounded rectangle",
         [] {
             auto e = MakeTurnable(RoundRect, 20, 20, 120, 50);
             e->SetRoundCorner(0, 30, 30);
             return e;
         },
         {20, 20, 121, 71},
         {{70, 20}, {20, 45}, {35, 35}},
         {{20, 20}, {21, 21}, {120, 70}}},
        {"cause-and-effect arrow",
         [] {
             return MakeSymbol(CauseEffect, {20, 50}, {180, 50}, 30);
         },
         {20, 36, 179, 64}, // a polygon region leaves out its right and bottom edges
         {{21, 50}, {100, 50}, {170, 45}, {178, 50}},
         {{100, 33}, {100, 66}, {181, 50}, {60, 37}}},
        {"correlation: two halves",
         [] {
             return MakeSymbol(Correlation, {20, 50}, {180, 50}, 28);
         },
         {20, 37, 180, 64},
         {{100, 41}, {100, 58}},
         {{100, 35}, {100, 65}}},
        {"sector: upper-right quarter",
         [] {
             return MakeArcShape(Sector, {20, 20, 120, 120}, {120, 70}, {70, 20});
         },
         {70, 20, 121, 70},
         {{100, 40}, {72, 68}},
         {{40, 100}, {40, 40}, {100, 100}}},
        {"bow: upper half",
         [] {
             return MakeArcShape(Bow, {20, 20, 120, 120}, {120, 70}, {20, 70});
         },
         {20, 20, 121, 70},
         {{70, 25}, {30, 65}},
         {{70, 75}, {22, 22}}},
        {"polygon",
         [] {
             return MakePolygon({{20, 20}, {120, 20}, {70, 100}});
         },
         {20, 20, 120, 99},
         {{70, 40}, {22, 21}},
         {{30, 90}, {110, 90}}},
        {"text frame: exclusive",
         [] {
             auto e = MakeFigure(TextBox, {30, 40, 90, 70}, kInk, kFill);
             e->m_ObjectData.DiagramStyle.Shape = 5; // an ellipse still answers its rectangle
             return e;
         },
         {30, 40, 91, 71},
         {{30, 40}, {90, 70}},
         {{29, 40}, {91, 70}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto e = c.make();
        RgnPtr rgn = Region(*e, 100);
        ASSERT_NE(rgn, nullptr);
        EXPECT_EQ(Box(*rgn), CRect(c.box));
        for (const POINT& p : c.inside)
            EXPECT_TRUE(rgn->PtInRegion(p)) << "(" << p.x << ", " << p.y << ") should be inside";
        for (const POINT& p : c.outside)
            EXPECT_FALSE(rgn->PtInRegion(p)) << "(" << p.x << ", " << p.y << ") should be outside";
    }
}

// A margin grows every area by that many device units on each side, also
// at other zooms; the right and bottom stay exclusive.
TEST_F(OutlineRegions, MarginGrowsTheArea)
{
    auto rect = MakeTurnable(Rectangle, 20, 20, 120, 50);
    RgnPtr r0 = Region(*rect, 200, 0), r3 = Region(*rect, 200, 3);
    ASSERT_TRUE(r0 && r3);
    EXPECT_EQ(Box(*r0), CRect(40, 40, 241, 141));
    EXPECT_EQ(Box(*r3), CRect(37, 37, 244, 144));

    // Round a relation symbol the margin is the same everywhere: as far
    // past the shaft (the middle half of the band) as past the head.
    auto arrow = MakeSymbol(CauseEffect, {20, 50}, {180, 50}, 32);
    RgnPtr a0 = Region(*arrow, 100, 0), a4 = Region(*arrow, 100, 4);
    ASSERT_TRUE(a0 && a4);
    EXPECT_TRUE(a0->PtInRegion(100, 42));
    EXPECT_FALSE(a0->PtInRegion(100, 41));
    EXPECT_TRUE(a4->PtInRegion(100, 38));
    EXPECT_FALSE(a4->PtInRegion(100, 36));
    EXPECT_TRUE(a4->PtInRegion(183, 50));
    EXPECT_FALSE(a4->PtInRegion(186, 50));
    EXPECT_TRUE(a4->PtInRegion(16, 50));
    EXPECT_FALSE(a4->PtInRegion(14, 50));

    // Turned figures and polygons grow along every edge.
    struct Case
    {
        const char* name;
        std::function<std::unique_ptr<COlvoObject>()> make;
    } turned[] = {
        {"turned rectangle", [] { return MakeTurnable(Rectangle, 40, 60, 140, 40, 0.5); }},
        {"turned ellipse", [] { return MakeTurnable(Ellipse, 40, 60, 140, 40, 0.5); }},
        {"turned rounded rectangle", [] { return MakeTurnable(RoundRect, 40, 60, 140, 40, 0.5); }},
        {"bridge",
         [] {
             return MakeSymbol(Bridge, {30, 110}, {170, 30}, 40);
         }},
        {"polygon",
         [] {
             return MakePolygon({{20, 20}, {120, 20}, {70, 100}});
         }},
        {"sector",
         [] {
             return MakeArcShape(Sector, {20, 20, 120, 120}, {120, 70}, {70, 20});
         }},
        {"bow",
         [] {
             return MakeArcShape(Bow, {20, 20, 120, 120}, {120, 40}, {20, 100});
         }},
    };
    for (const Case& c : turned)
    {
        SCOPED_TRACE(c.name);
        auto e = c.make();
        RgnPtr plain = Region(*e, 100, 0), grown = Region(*e, 100, 5);
        ASSERT_TRUE(plain && grown);
        // About 5 further out on every side; a polygon region leaves out its
        // right and bottom edges, the grown one reaches round them.
        const CRect b0 = Box(*plain), b5 = Box(*grown);
        EXPECT_NEAR(b5.left, b0.left - 5, 1);
        EXPECT_NEAR(b5.top, b0.top - 5, 1);
        EXPECT_NEAR(b5.right, b0.right + 5, 2);
        EXPECT_NEAR(b5.bottom, b0.bottom + 5, 2);
        // Everything of the plain area is in the grown one.
        CRgn rest;
        rest.CreateRectRgn(0, 0, 0, 0);
        EXPECT_EQ(rest.CombineRgn(plain.get(), grown.get(), RGN_DIFF), NULLREGION);
    }
}

TEST_F(OutlineRegions, KindsWithoutAnAreaAnswerNull)
{
    struct Case
    {
        const char* name;
        int kind;
    } cases[] = {
        {"line", Line},
        {"polyline", Polyline},
        {"arc", Arc},
        {"Bezier curve", Bezier},
        {"file icon", FileIcon},
        {"macro button", MacroButton},
        {"connecting line", ConnectLine},
        {"factor line", FactorLine},
        {"junction point", JunctionPoint},
        {"vertical brace", VertBrace},
        {"vertical square bracket", VertSquareBracket},
        {"horizontal brace", HorzBrace},
        {"horizontal square bracket", HorzSquareBracket},
        {"QR code", QRCode},
        {"unknown kind", 77},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto e = MakeFigure(c.kind, RECT{20, 20, 120, 80}, kInk, kFill);
        EXPECT_EQ(e->CreateOutlineRegion(100, 0, false), nullptr);
        EXPECT_EQ(e->CreateOutlineRegion(100, 8, false), nullptr);
    }
    // A polygon of two points has no area either, until a margin gives it
    // a band.
    auto two = MakePolygon({{20, 20}, {120, 20}});
    EXPECT_EQ(Region(*two, 100, 0), nullptr);
    RgnPtr band = Region(*two, 100, 4);
    ASSERT_NE(band, nullptr);
    EXPECT_TRUE(band->PtInRegion(70, 23));
    EXPECT_FALSE(band->PtInRegion(70, 26));
}

// Theme frames and notes answer their rectangle, cards a rounded one moved
// one unit right and down.
TEST_F(OutlineRegions, FramesAndCards)
{
    for (int kind : {Theme, Note})
    {
        SCOPED_TRACE(kind);
        auto e = MakeFigure(kind, RECT{20, 30, 120, 90}, kInk, kFill);
        const CRect rc = e->GetRect(100, true, false, true, true);
        RgnPtr rgn = Region(*e, 100, 2);
        ASSERT_NE(rgn, nullptr);
        CRect expected = rc;
        expected.InflateRect(2, 2);
        EXPECT_EQ(Box(*rgn), expected);
    }

    auto card = MakeFigure(Card, RECT{20, 30, 120, 90}, kInk, kFill);
    card->m_ObjectData.DiagramStyle.Shape = 3; // rounded
    card->m_ObjectData.DiagramStyle.FontSize = 120;
    const CRect rc = card->GetRect(200, true, false, true, true);
    RgnPtr rgn = Region(*card, 200);
    ASSERT_NE(rgn, nullptr);
    CRect moved = rc;
    moved.OffsetRect(1, 1);
    EXPECT_EQ(Box(*rgn), moved);
    ASSERT_GT(card->GetFrameMargin(100).cx, 0);
    EXPECT_FALSE(rgn->PtInRegion(moved.left, moved.top)); // the corner is rounded off
    EXPECT_TRUE(rgn->PtInRegion(moved.CenterPoint()));
}

// An open island heading card with one text frame inside; the frame line
// is 4 units wide.
struct IslandFixture
{
    IslandFixture()
    {
        card.m_ObjectData.Type = Card;
        card.m_ObjectData.Rect = {40, 50, 60, 60};
        card.m_ObjectData.Property.Card.TitleStyle.Width = 4;
        card.m_ObjectData.Property.Card.TitleStyle.Shape = StyleData::ShapeRectangle;
        card.m_ObjectData.Property.Card.TitleStyle.Foreground = 0;
        card.m_ObjectData.Property.Card.TitleStyle.Background = CLR_NONE;
        child.m_ObjectData.Type = TextBox;
        child.m_ObjectData.Rect = {60, 50, 160, 100};
        card.m_pChild = &child;
        child.m_pParent = &card;
    }
    COlvoObject card;
    COlvoObject child;
};

TEST_F(OutlineRegions, IslandFrameBand)
{
    IslandFixture f;
    ASSERT_EQ(f.card.GetKind(), Island);
    // The outline runs 6 outside the text frame in it, below the heading.
    const CRect frame(54 + 40, 44 + 50, 166 + 40, 106 + 50);
    const int midY = (frame.top + frame.bottom) / 2;

    // Without the island-text flag an island is its rectangle.
    RgnPtr whole = Region(f.card, 100);
    ASSERT_NE(whole, nullptr);
    EXPECT_TRUE(whole->PtInRegion(frame.CenterPoint()));

    // Unfilled, with the flag: only the band of the frame line.
    RgnPtr band = Region(f.card, 100, 0, true);
    ASSERT_NE(band, nullptr);
    EXPECT_FALSE(band->PtInRegion(frame.CenterPoint()));
    EXPECT_TRUE(band->PtInRegion(frame.left - 2, midY));
    EXPECT_TRUE(band->PtInRegion(frame.left + 1, midY));
    EXPECT_FALSE(band->PtInRegion(frame.left + 2, midY));
    EXPECT_FALSE(band->PtInRegion(frame.left - 3, midY));

    // Filled: the whole frame.
    f.card.m_ObjectData.Property.Card.TitleStyle.Background = RGB(200, 255, 200);
    RgnPtr filled = Region(f.card, 100, 0, true);
    ASSERT_NE(filled, nullptr);
    EXPECT_TRUE(filled->PtInRegion(frame.CenterPoint()));

    // The frame region follows the offset and the zoom, with round corners.
    RgnPtr outer = RgnPtr(f.card.CreateIslandFrameRegion(200, 3));
    ASSERT_NE(outer, nullptr);
    CRect expected = frame;
    expected.InflateRect(3, 3);
    expected = CRect(expected.left * 2, expected.top * 2, expected.right * 2, expected.bottom * 2);
    EXPECT_EQ(Box(*outer), expected);
    EXPECT_FALSE(outer->PtInRegion(expected.left, expected.top));
}

// The frame shape of text frames follows the style's outline form; other
// kinds answer their outline region.
TEST_F(OutlineRegions, ShapeRegion)
{
    auto oval = MakeFigure(TextBox, RECT{20, 20, 120, 80}, kInk, kFill);
    oval->m_ObjectData.DiagramStyle.Shape = 5;
    RgnPtr o(oval->CreateShapeRegion(100));
    ASSERT_NE(o, nullptr);
    EXPECT_TRUE(o->PtInRegion(70, 50));
    EXPECT_FALSE(o->PtInRegion(22, 22));

    auto box = MakeFigure(TextBox, RECT{20, 20, 120, 80}, kInk, kFill);
    RgnPtr b(box->CreateShapeRegion(100));
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->PtInRegion(22, 22));

    auto rect = MakeTurnable(Rectangle, 20, 20, 120, 50);
    RgnPtr s(rect->CreateShapeRegion(200)), r = Region(*rect, 200);
    ASSERT_TRUE(s && r);
    EXPECT_TRUE(s->EqualRgn(r.get()));
    auto line = MakeFigure(Line, RECT{20, 20, 120, 80}, kInk, kFill);
    EXPECT_EQ(line->CreateShapeRegion(100), nullptr);
}

// What is hit is what is drawn: every pixel the painter draws lies in the
// region grown by 1, and (for filled shapes) every pixel of the region has
// a drawn pixel at most 1 away, at 50, 100 and 200 %.
TEST_F(OutlineRegions, RegionCoversWhatIsDrawn)
{
    const double turn = std::numbers::pi / 6;
    struct Case
    {
        const char* name;
        std::function<std::unique_ptr<COlvoObject>()> make;
        bool filled; // the region is painted all over
    } cases[] = {
        {"rectangle", [] { return MakeTurnable(Rectangle, 20, 20, 150, 60); }, true},
        {"turned rectangle", [&] { return MakeTurnable(Rectangle, 40, 60, 140, 40, turn); }, true},
        {"ellipse", [] { return MakeTurnable(Ellipse, 20, 20, 150, 60); }, true},
        {"turned ellipse", [&] { return MakeTurnable(Ellipse, 40, 60, 140, 40, turn); }, true},
        {"rounded rectangle",
         [] {
             auto e = MakeTurnable(RoundRect, 20, 20, 150, 60);
             e->SetRoundCorner(0, 24, 24);
             return e;
         },
         true},
        {"rounded rectangle in percent",
         [] {
             auto e = MakeTurnable(RoundRect, 20, 20, 150, 60);
             e->SetRoundCorner(1, 30, 40);
             return e;
         },
         true},
        {"turned rounded rectangle",
         [&] {
             auto e = MakeTurnable(RoundRect, 40, 60, 140, 40, turn);
             e->SetRoundCorner(1, 20, 30);
             return e;
         },
         true},
        {"straight bridge",
         [] {
             return MakeSymbol(Bridge, {20, 60}, {160, 60}, 40);
         },
         true},
        {"diagonal bridge",
         [] {
             return MakeSymbol(Bridge, {30, 110}, {150, 30}, 40);
         },
         true},
        {"cause and effect",
         [] {
             return MakeSymbol(CauseEffect, {20, 100}, {160, 30}, 30);
         },
         true},
        {"opposition",
         [] {
             return MakeSymbol(Opposition, {20, 60}, {160, 60}, 30);
         },
         true},
        {"turned opposition",
         [] {
             return MakeSymbol(Opposition, {20, 100}, {160, 40}, 30);
         },
         true},
        {"mutual relation",
         [] {
             return MakeSymbol(MutualRelation, {30, 30}, {150, 110}, 30);
         },
         true},
        {"correlation",
         [] {
             return MakeSymbol(Correlation, {20, 70}, {160, 50}, 40);
         },
         true},
        {"ripple",
         [] {
             auto e = MakeSymbol(Ripple, {20, 70}, {160, 60}, 100);
             e->m_ObjectData.DiagramStyle.Background = CLR_NONE;
             return e;
         },
         false},
        {"sector",
         [] {
             return MakeArcShape(Sector, {20, 10, 150, 120}, {150, 65}, {85, 10});
         },
         true},
        {"wide sector",
         [] {
             return MakeArcShape(Sector, {20, 10, 150, 120}, {20, 30}, {150, 30});
         },
         true},
        {"bow",
         [] {
             return MakeArcShape(Bow, {20, 10, 150, 120}, {150, 40}, {20, 90});
         },
         true},
        {"polygon",
         [] {
             return MakePolygon({{20, 20}, {150, 30}, {110, 110}, {70, 60}, {25, 110}});
         },
         true},
    };
    const SIZE page{180, 130};
    for (const Case& c : cases)
        for (int zoom : {50, 100, 200})
        {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(zoom));
            auto e = c.make();
            RasterFixture fx(page.cx * zoom / 100, page.cy * zoom / 100, kWhite);
            e->Draw(&fx.dc, zoom, DrawModeColor, false, nullptr, nullptr);
            const QImage img = fx.Pixels();
            RgnPtr rgn = Region(*e, zoom), grown = Region(*e, zoom, 1);
            ASSERT_TRUE(rgn && grown);
            auto painted = [&](int x, int y) {
                return x >= 0 && y >= 0 && x < img.width() && y < img.height() &&
                       (img.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
            };
            // The pen lies on the outline: at most 1 pixel from the region
            // grown by 1 (a region leaves out its right and bottom edges, a
            // pen of 2 pixels at 200 % reaches past them).
            auto nearRegion = [&](int x, int y) {
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        if (grown->PtInRegion(x + dx, y + dy))
                            return true;
                return false;
            };
            int drawn = 0, outside = 0, bare = 0;
            for (int y = 0; y < img.height(); ++y)
                for (int x = 0; x < img.width(); ++x)
                {
                    if (painted(x, y))
                    {
                        ++drawn;
                        if (!nearRegion(x, y) && outside++ == 0)
                            ADD_FAILURE() << "drawn at (" << x << ", " << y << ") outside the region";
                    }
                    if (c.filled && rgn->PtInRegion(x, y))
                    {
                        bool near = false;
                        for (int dy = -1; dy <= 1 && !near; ++dy)
                            for (int dx = -1; dx <= 1 && !near; ++dx)
                                near = painted(x + dx, y + dy);
                        if (!near && bare++ == 0)
                            ADD_FAILURE() << "region at (" << x << ", " << y << ") has nothing drawn near it";
                    }
                }
            EXPECT_GT(drawn, 0);
            EXPECT_EQ(outside, 0);
            EXPECT_EQ(bare, 0);
        }
}

} // namespace

} // namespace outline_region_test
