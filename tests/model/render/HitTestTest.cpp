// Hit tests of every kind painted so far, at points just inside and just
// outside the outline as drawn at 50, 100 and 200 %, and the variants the
// page and the pointer use (text, unfilled outline, bounds, painting).
#include "framework/gdi/Rasterizer.h"
#include "model/render/SelectionShape.h"
#include "tests/model/render/RenderTestSupport.h"

#include <QImage>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace hit_test_test
{

using namespace ElementKind;

namespace
{

constexpr COLORREF kInk = RGB(0, 0, 128);
constexpr COLORREF kFill = RGB(255, 200, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr int kT = 6; // tolerance in pixels
constexpr SIZE kPage{140, 120};
constexpr int kZooms[] = {50, 100, 200};

class HitTesting : public ::testing::Test
{
protected:
    HitTesting() { RegisterKindPainters(); }
    StandInPainters m_clear; // empties the table afterwards
};

// A turnable figure whose top edge runs from (left, top) to (right, top),
// nHeight units high.
std::unique_ptr<COlvoObject> Turnable(int nKind, int left, int top, int right, int nHeight, COLORREF fill = kFill,
                                      double dAngle = 0)
{
    const int cx = (left + right) / 2, half = (right - left) / 2;
    const int dx = static_cast<int>(std::lround(half * std::cos(dAngle)));
    const int dy = static_cast<int>(std::lround(half * std::sin(dAngle)));
    auto e = MakeFigure(nKind, RECT{cx - dx, top + dy, cx + dx, top - dy}, kInk, fill, 1);
    e->m_ObjectData.Property.Figure.Width = nHeight * 10;
    e->m_ObjectData.Property.Figure.Angle = dAngle;
    return e;
}

std::unique_ptr<COlvoObject> Symbol(int nKind, POINT a, POINT b)
{
    auto e = MakeFigure(nKind, RECT{a.x, a.y, b.x, b.y}, kInk, kFill, 1);
    e->m_ObjectData.Property.Figure.Width = nKind == Ripple ? 1920 : 200;
    return e;
}

std::unique_ptr<COlvoObject> MakeStraight(POINT a, POINT b, int nKind = Line, SHORT nWidth = 1)
{
    return MakeFigure(nKind, RECT{a.x, a.y, b.x, b.y}, kInk, CLR_NONE, nWidth);
}

std::unique_ptr<COlvoObject> PointFigure(int nKind, std::initializer_list<POINT> pts, COLORREF fill)
{
    auto e = MakeFigure(nKind, RECT{0, 0, 0, 0}, kInk, fill, 1);
    e->m_ObjectData.DiagramStyle.Shape = 0;
    bool first = true;
    for (const POINT& p : pts)
    {
        if (first)
            e->m_ObjectData.Rect = RECT{p.x, p.y, p.x, p.y};
        first = false;
        e->AddPoint(p.x, p.y, -1);
    }
    return e;
}

std::unique_ptr<COlvoObject> ArcFigure(int nKind, COLORREF fill)
{
    auto e = MakeFigure(nKind, RECT{20, 20, 100, 100}, kInk, fill, 1);
    // From the right round through the top to the left.
    SetArcEnds(*e, POINT{100, 60}, POINT{20, 60});
    return e;
}

std::unique_ptr<COlvoObject> Bracket(int nKind, RECT rc)
{
    auto e = MakeFigure(nKind, rc, kInk, CLR_NONE, 2);
    e->m_ObjectData.Property.Figure.Width = 8;
    return e;
}

QImage Picture(COlvoObject& e, int zoom)
{
    RasterFixture fx(kPage.cx * zoom / 100, kPage.cy * zoom / 100, kWhite);
    e.Draw(&fx.dc, zoom, DrawModeColor, false, nullptr, nullptr);
    return fx.Pixels();
}

// How far (in pixels) past the drawn edge a hit still counts: the region's
// margin t; for painted kinds the pen widened by 2t on its width code (t at
// 100 %, so t * zoom / 100 past the drawn stroke), but only inside the
// element's rectangle grown by t.
double Reach(COlvoObject& e, bool bPainted, int zoom, POINT edge, POINT dir)
{
    if (!bPainted)
        return kT;
    const double len = std::hypot(dir.x, dir.y);
    double reach = kT * zoom / 100.0;
    CRect r = e.GetRect(zoom, true, false, false, true);
    r.InflateRect(kT, kT);
    // Steps back from the edge until the grown rectangle is left.
    for (int n = 0; n < 1000; ++n)
    {
        const POINT p{edge.x - dir.x * n, edge.y - dir.y * n};
        if (!(p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom))
        {
            reach = std::min(reach, (n - 1) * len);
            break;
        }
    }
    return reach;
}

struct DrawnCase
{
    const char* name;
    std::function<std::unique_ptr<COlvoObject>()> make;
    POINT from; // outside the element, at 100 %
    POINT dir;  // a unit step toward the element
    bool painted;
    bool filled; // a point a little past the edge is inside the shape
};

const std::vector<DrawnCase>& DrawnCases()
{
    static const std::vector<DrawnCase> cases = {
        {"rectangle", [] { return Turnable(Rectangle, 20, 30, 100, 40); }, {2, 50}, {1, 0}, false, true},
        {"rectangle-turned",
         [] { return Turnable(Rectangle, 30, 40, 100, 30, kFill, std::numbers::pi / 6); },
         {65, 2},
         {0, 1},
         false,
         true},
        {"ellipse", [] { return Turnable(Ellipse, 20, 30, 100, 50); }, {60, 2}, {0, 1}, false, true},
        {"roundrect", [] { return Turnable(RoundRect, 20, 30, 100, 50); }, {2, 55}, {1, 0}, false, true},
        {"bridge", [] { return Turnable(Bridge, 20, 40, 100, 30); }, {60, 2}, {0, 1}, false, true},
        {"cause",
         [] {
             return Symbol(CauseEffect, {20, 60}, {110, 60});
         },
         {50, 2},
         {0, 1},
         false,
         true},
        {"opposition",
         [] {
             return Symbol(Opposition, {20, 60}, {110, 60});
         },
         {60, 2},
         {0, 1},
         false,
         true},
        {"mutual",
         [] {
             return Symbol(MutualRelation, {20, 60}, {110, 60});
         },
         {60, 2},
         {0, 1},
         false,
         true},
        {"correlation",
         [] {
             return Symbol(Correlation, {20, 60}, {110, 60});
         },
         {60, 2},
         {0, 1},
         false,
         true},
        {"junction",
         [] {
             return MakeFigure(JunctionPoint, RECT{50, 50, 70, 70}, kInk, kFill, 1);
         },
         {2, 60},
         {1, 0},
         true,
         true},
        {"sector", [] { return ArcFigure(Sector, kFill); }, {60, 2}, {0, 1}, false, true},
        {"bow", [] { return ArcFigure(Bow, kFill); }, {60, 2}, {0, 1}, false, true},
        {"arc", [] { return ArcFigure(Arc, CLR_NONE); }, {60, 2}, {0, 1}, true, false},
        {"line",
         [] {
             return MakeStraight({20, 60}, {110, 60});
         },
         {60, 2},
         {0, 1},
         true,
         false},
        {"line-diagonal",
         [] {
             return MakeStraight({20, 20}, {100, 100});
         },
         {100, 20},
         {-1, 1},
         true,
         false},
        {"connect-line",
         [] {
             return MakeStraight({20, 60}, {110, 60}, ConnectLine, 2);
         },
         {60, 2},
         {0, 1},
         true,
         false},
        {"factor-line",
         [] {
             return MakeStraight({20, 60}, {110, 60}, FactorLine);
         },
         {60, 2},
         {0, 1},
         true,
         false},
        {"polygon",
         [] {
             return PointFigure(Polygon, {{20, 30}, {100, 30}, {100, 90}, {20, 90}}, kFill);
         },
         {2, 60},
         {1, 0},
         true,
         true},
        {"rounded polygon",
         [] {
             auto e = PointFigure(Polygon, {{20, 30}, {100, 30}, {100, 90}, {20, 90}}, kFill);
             e->m_ObjectData.DiagramStyle.Shape = 1;
             return e;
         },
         {2, 60},
         {1, 0},
         true,
         true},
        {"polyline",
         [] {
             return PointFigure(Polyline, {{20, 30}, {100, 30}, {100, 90}}, CLR_NONE);
         },
         {60, 2},
         {0, 1},
         true,
         false},
        {"bezier",
         [] {
             return PointFigure(Bezier, {{20, 60}, {60, 60}, {110, 60}}, CLR_NONE);
         },
         {40, 2},
         {0, 1},
         true,
         false},
        {"brace-vertical",
         [] {
             return Bracket(VertBrace, {40, 10, 70, 110});
         },
         {2, 30},
         {1, 0},
         true,
         false},
        {"square-bracket-vertical",
         [] {
             return Bracket(VertSquareBracket, {40, 10, 70, 110});
         },
         {2, 60},
         {1, 0},
         true,
         false},
        {"brace-horizontal",
         [] {
             return Bracket(HorzBrace, {10, 40, 120, 70});
         },
         {30, 2},
         {0, 1},
         true,
         false},
        {"square-bracket-horizontal",
         [] {
             return Bracket(HorzSquareBracket, {10, 40, 120, 70});
         },
         {60, 2},
         {0, 1},
         true,
         false},
    };
    return cases;
}

// The first painted pixel from `from` along dir; (-1, -1) when none.
POINT FirstInk(const QImage& img, POINT from, POINT dir)
{
    for (POINT p = from; p.x >= 0 && p.y >= 0 && p.x < img.width() && p.y < img.height(); p.x += dir.x, p.y += dir.y)
        if ((img.pixel(p.x, p.y) & 0xFFFFFF) != 0xFFFFFF)
            return p;
    return POINT{-1, -1};
}

POINT Step(POINT p, POINT dir, int n)
{
    return POINT{p.x + dir.x * n, p.y + dir.y * n};
}

std::string Str(POINT p)
{
    return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")";
}

TEST_F(HitTesting, EveryDrawnKindJustInsideAndJustOutside)
{
    for (const DrawnCase& c : DrawnCases())
        for (int zoom : kZooms)
        {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(zoom) + " %");
            auto e = c.make();
            const QImage img = Picture(*e, zoom);
            const POINT edge = FirstInk(img, POINT{c.from.x * zoom / 100, c.from.y * zoom / 100}, c.dir);
            ASSERT_GE(edge.x, 0) << "nothing drawn on the ray";
            // Whole steps along the ray (a diagonal step is longer than one).
            const double len = std::hypot(c.dir.x, c.dir.y);
            const double reach = Reach(*e, c.painted, zoom, edge, c.dir);
            const POINT near = Step(edge, c.dir, -std::max(0, static_cast<int>(std::floor((reach - 2) / len))));
            const POINT out = Step(edge, c.dir, -static_cast<int>(std::ceil((reach + 3) / len)));
            const ObjectData before = e->m_ObjectData;
            EXPECT_TRUE(e->HitTest(zoom, edge.x, edge.y, kT)) << "on the edge " << Str(edge);
            EXPECT_TRUE(e->HitTest(zoom, near.x, near.y, kT)) << "within the tolerance " << Str(near);
            EXPECT_FALSE(e->HitTest(zoom, out.x, out.y, kT)) << "past the tolerance " << Str(out);
            if (c.filled)
            {
                const POINT in = Step(edge, c.dir, 3);
                EXPECT_TRUE(e->HitTest(zoom, in.x, in.y, kT)) << "inside " << Str(in);
            }
            // Without tolerance a point beside the edge misses.
            const POINT beside = Step(edge, c.dir, -3);
            EXPECT_FALSE(e->HitTest(zoom, beside.x, beside.y, 0)) << "no tolerance " << Str(beside);
            EXPECT_EQ(std::memcmp(&before, &e->m_ObjectData, sizeof before), 0) << "the record changed";
        }
}

// Kinds whose painters are elsewhere are hit by their region, which comes
// from their rectangle: the test needs no picture of them.
TEST_F(HitTesting, FrameKindsByTheirRectangle)
{
    const struct
    {
        const char* name;
        int kind;
    } cases[] = {{"theme", Theme},
                 {"card", Card},
                 {"note", Note},
                 {"text-frame", TextBox},
                 {"picture-frame", PictureBox},
                 {"seal-frame", SealFrame},
                 {"table", Table},
                 {"work-card", WorkCard},
                 {"man-hours", ManHours},
                 {"grid", Grid},
                 {"qr-code", QRCode},
                 {"page-view", PageView}};
    for (const auto& c : cases)
        for (int zoom : kZooms)
        {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(zoom) + " %");
            auto e = MakeFigure(c.kind, RECT{30, 30, 110, 90}, kInk, kWhite, 1);
            if (c.kind == Card)
            {
                // Sized in characters and lines of its font.
                e->m_ObjectData.DiagramStyle.FontSize = 100;
                e->m_ObjectData.Property.Card.CharCount = 10;
                e->m_ObjectData.Property.Card.LineCount = 3;
            }
            // The rectangle as drawn (a frame's pen included).
            const CRect r = e->GetRect(zoom, true, false, true, true);
            ASSERT_GT(r.Width(), 2 * kT);
            ASSERT_GT(r.Height(), 2 * kT);
            const int l = r.left, t = r.top, my = (r.top + r.bottom) / 2;
            EXPECT_TRUE(e->HitTest(zoom, l + 2, my, kT));
            EXPECT_TRUE(e->HitTest(zoom, l - kT + 2, my, kT));
            EXPECT_FALSE(e->HitTest(zoom, l - kT - 3, my, kT));
            EXPECT_TRUE(e->HitTest(zoom, l + 20, t - kT + 2, kT));
            EXPECT_FALSE(e->HitTest(zoom, l + 20, t - kT - 3, kT));
        }
}

// The ripple's region is its whole band, wider than the wave drawn in it.
TEST_F(HitTesting, RippleByItsBand)
{
    auto e = MakeFigure(Ripple, RECT{20, 60, 120, 60}, kInk, kFill, 1);
    e->m_ObjectData.Property.Figure.Width = 200;
    for (int zoom : kZooms)
    {
        SCOPED_TRACE(zoom);
        std::unique_ptr<CRgn> rgn(e->CreateOutlineRegion(zoom, 0, false));
        ASSERT_NE(rgn, nullptr);
        CRect box;
        rgn->GetRgnBox(&box);
        const int mx = (box.left + box.right) / 2;
        EXPECT_TRUE(e->HitTest(zoom, mx, (box.top + box.bottom) / 2, kT));
        // Along a line across the band, a hit exactly where the region
        // grown by t holds the point.
        std::unique_ptr<CRgn> grown(e->CreateOutlineRegion(zoom, kT, false));
        ASSERT_NE(grown, nullptr);
        int hits = 0;
        for (int y = box.top - 2 * kT; y < box.bottom + 2 * kT; ++y)
        {
            const bool hit = e->HitTest(zoom, mx, y, kT);
            EXPECT_EQ(hit, grown->PtInRegion(mx, y) != FALSE) << "y " << y;
            hits += hit;
        }
        EXPECT_GT(hits, 2 * kT);
        EXPECT_FALSE(e->HitTest(zoom, mx, box.top - kT - 3, kT));
        EXPECT_FALSE(e->HitTest(zoom, box.right + kT + 3, (box.top + box.bottom) / 2, kT));
    }
}

TEST_F(HitTesting, UnfilledOutline)
{
    // A rectangle without fill: its inside is hit by the plain test (the
    // page may accept any hit inside) but not as an outline.
    auto box = Turnable(Rectangle, 20, 30, 100, 40, CLR_NONE);
    EXPECT_TRUE(box->HitTest(100, 60, 50, kT));
    EXPECT_FALSE(box->HitTestUnfilledOutline(100, 60, 50, kT));
    EXPECT_TRUE(box->HitTestUnfilledOutline(100, 20, 50, kT));
    EXPECT_TRUE(box->HitTestUnfilledOutline(100, 20 - kT + 1, 50, kT));
    EXPECT_FALSE(box->HitTestUnfilledOutline(100, 20 - kT - 3, 50, kT));

    // Filled, the answer is the plain test's.
    auto filled = Turnable(Rectangle, 20, 30, 100, 40);
    EXPECT_TRUE(filled->HitTestUnfilledOutline(100, 60, 50, kT));

    // No line colour and no fill: never hit as an outline.
    auto bare = Turnable(Rectangle, 20, 30, 100, 40, CLR_NONE);
    bare->m_ObjectData.DiagramStyle.Foreground = CLR_NONE;
    EXPECT_FALSE(bare->HitTestUnfilledOutline(100, 20, 50, kT));
    EXPECT_FALSE(bare->HitTestUnfilledOutline(100, 60, 50, kT));

    // A frame without frame line and fill: only its text counts.
    auto frame = MakeFigure(TextBox, RECT{20, 30, 100, 70}, kInk, CLR_NONE);
    frame->m_ObjectData.DiagramStyle.Shape = 0;
    EXPECT_FALSE(frame->HitTestUnfilledOutline(100, 20, 50, kT));
    EXPECT_FALSE(frame->HitTestUnfilledOutline(100, 60, 50, kT));
    const CRect text = frame->GetTextRect(100);
    EXPECT_FALSE(frame->HitTestText(100, text.left, text.top, kT)); // no text yet
    frame->SetText("abc");
    EXPECT_TRUE(frame->HitTestText(100, text.left, text.top, kT));
    EXPECT_TRUE(frame->HitTestText(100, text.left - kT, text.top - kT, kT));
    EXPECT_FALSE(frame->HitTestText(100, text.left - kT - 1, text.top, kT));
}

TEST_F(HitTesting, DoubleLineIsWidenedAsThreePixels)
{
    // 2t + 3 = 15 pixels at 100 %: 7 above and below the line count.
    auto e = MakeStraight({20, 60}, {110, 60}, Line, static_cast<SHORT>(0x8000));
    EXPECT_TRUE(e->HitTestUnfilledOutline(100, 60, 60 - 6, kT));
    EXPECT_FALSE(e->HitTestUnfilledOutline(100, 60, 60 - 9, kT));
    EXPECT_TRUE(e->HitTest(100, 60, 60 - 6, kT));
    EXPECT_FALSE(e->HitTest(100, 60, 60 - 9, kT));
    EXPECT_EQ(static_cast<WORD>(e->m_ObjectData.DiagramStyle.Width), 0x8000);
}

TEST_F(HitTesting, ByPaintingUsesTheGivenWidthAndRestores)
{
    auto e = MakeStraight({20, 60}, {110, 60});
    const ObjectData before = e->m_ObjectData;
    EXPECT_TRUE(e->HitTestByPainting(100, 60, 60, 1));
    EXPECT_FALSE(e->HitTestByPainting(100, 60, 64, 1));
    EXPECT_TRUE(e->HitTestByPainting(100, 60, 64, 12));
    EXPECT_EQ(std::memcmp(&before, &e->m_ObjectData, sizeof before), 0);
}

TEST_F(HitTesting, BoundsOfSelectedElements)
{
    // A straight line: its selection band, t/2 to either side and t past
    // each end.
    auto line = MakeStraight({20, 60}, {110, 60});
    EXPECT_TRUE(line->HitTestBounds(100, 60, 60 - kT / 2 + 1, kT));
    EXPECT_FALSE(line->HitTestBounds(100, 60, 60 - kT / 2 - 2, kT));
    EXPECT_TRUE(line->HitTestBounds(100, 110 + kT - 2, 60, kT));
    EXPECT_FALSE(line->HitTestBounds(100, 110 + kT + 2, 60, kT));

    // A polyline: painted, or on a handle.
    auto poly = PointFigure(Polyline, {{20, 30}, {100, 30}, {100, 90}}, CLR_NONE);
    EXPECT_TRUE(poly->HitTestBounds(100, 60, 30, kT));
    EXPECT_FALSE(poly->HitTestBounds(100, 60, 60, kT));

    // A turned rectangle: its band pushed out by t along the diagonals.
    auto turned = Turnable(Rectangle, 30, 40, 100, 30, kFill, std::numbers::pi / 6);
    POINT c[4];
    turned->GetLineBandPoints(c, 100, true);
    const int cx = (c[0].x + c[2].x) / 2, cy = (c[0].y + c[2].y) / 2;
    EXPECT_TRUE(turned->HitTestBounds(100, cx, cy, kT));
    auto toward = [&](POINT p, double k) {
        return POINT{static_cast<LONG>(cx + (p.x - cx) * k), static_cast<LONG>(cy + (p.y - cy) * k)};
    };
    for (int i = 0; i < 4; ++i)
    {
        SCOPED_TRACE("corner " + std::to_string(i));
        const double len = std::hypot(c[i].x - cx, c[i].y - cy);
        const POINT in = toward(c[i], (len + kT) / len);
        const POINT out = toward(c[i], (len + kT * 1.414 + 3) / len);
        EXPECT_TRUE(turned->HitTestBounds(100, in.x, in.y, kT));
        EXPECT_FALSE(turned->HitTestBounds(100, out.x, out.y, kT));
    }

    // Anything else: the rectangle grown by t.
    auto frame = MakeFigure(TextBox, RECT{20, 30, 100, 70}, kInk, CLR_NONE);
    EXPECT_TRUE(frame->HitTestBounds(100, 20 - kT, 50, kT));
    EXPECT_FALSE(frame->HitTestBounds(100, 20 - kT - 1, 50, kT));
}

// An open island heading card over one text frame.
struct IslandFixture
{
    IslandFixture()
    {
        card.m_ObjectData.Type = Card;
        card.m_ObjectData.Rect = {30, 25, 60, 35};
        StyleData& title = card.m_ObjectData.Property.Card.TitleStyle;
        title.Width = 2;
        title.Shape = StyleData::ShapeRectangle;
        title.Foreground = 0;
        title.Background = CLR_NONE;
        child.m_ObjectData.Type = TextBox;
        child.m_ObjectData.Rect = {20, 20, 110, 65};
        card.m_pChild = &child;
        child.m_pParent = &card;
    }
    ~IslandFixture()
    {
        card.m_pChild = nullptr;
        child.m_pParent = nullptr;
    }
    COlvoObject card;
    COlvoObject child;
};

TEST_F(HitTesting, IslandIsHitOnItsTitle)
{
    IslandFixture f;
    COlvoObject& island = f.card;
    ASSERT_TRUE(island.IsIsland());
    for (int zoom : kZooms)
    {
        SCOPED_TRACE(zoom);
        const CRect title = island.GetIslandTitleRect(zoom, false);
        const CRect whole = island.GetRect(zoom, true, false, true, true);
        ASSERT_FALSE(title.IsRectEmpty());
        ASSERT_LT(title.bottom, whole.bottom - 2 * kT);
        const int mx = (title.left + title.right) / 2, deep = (title.bottom + whole.bottom) / 2;
        EXPECT_TRUE(island.HitTest(zoom, mx, title.top - kT, kT));
        EXPECT_FALSE(island.HitTest(zoom, mx, title.top - kT - 1, kT));
        EXPECT_FALSE(island.HitTest(zoom, mx, deep, kT));
        EXPECT_TRUE(island.HitTestBounds(zoom, mx, title.bottom + kT - 1, kT));
        EXPECT_FALSE(island.HitTestBounds(zoom, mx, deep, kT));
        EXPECT_EQ(island.HitTestHandle(zoom, whole.left - kT / 2, whole.top - kT / 2, kT), -1);
        EXPECT_TRUE(island.IsInsideRect(zoom, title));

        // In point-edit mode the whole island counts, with 1.5 times the
        // tolerance.
        island.SetPointEditMode(true);
        EXPECT_TRUE(island.HitTestBounds(zoom, mx, deep, kT));
        EXPECT_TRUE(island.HitTestBounds(zoom, whole.left - kT * 3 / 2, deep, kT));
        EXPECT_FALSE(island.HitTestBounds(zoom, whole.left - kT * 3 / 2 - 1, deep, kT));
        island.SetPointEditMode(false);
    }
}

TEST_F(HitTesting, InsideRect)
{
    auto e = MakeFigure(TextBox, RECT{20, 30, 100, 70}, kInk, CLR_NONE);
    EXPECT_TRUE(e->IsInsideRect(100, RECT{20, 30, 100, 70}));
    EXPECT_FALSE(e->IsInsideRect(100, RECT{21, 30, 100, 70}));
    EXPECT_FALSE(e->IsInsideRect(100, RECT{20, 30, 99, 70}));
    EXPECT_TRUE(e->IsInsideRect(200, RECT{40, 60, 200, 140}));
}

TEST_F(HitTesting, CombinationMemberHasTheWholeCombinationsBox)
{
    auto head = MakeStraight({20, 60}, {60, 60});
    auto tail = Turnable(Rectangle, 80, 20, 120, 40);
    head->SetCombineNext(tail.get());
    SelectionShape shape;
    head->GetSelectionShape(100, kT, shape, false);
    // The box shape: ten outline points and eight squares round both.
    ASSERT_EQ(shape.Outline.GetSize(), 10);
    EXPECT_EQ(shape.GetHandleCount(), 8);
    const CRect all = head->GetRect(100, true, false, true, true);
    EXPECT_EQ(shape.Outline[0].x, all.left - kT);
    EXPECT_EQ(shape.Outline[2].x, all.right + 1 + kT);
    head->SetCombineNext(nullptr);
}

// A loaded element reaches at most a million units each way; testing one
// point of it costs the rows near that point, not the million rows of its
// outline, and the answer stays the same.
TEST_F(HitTesting, FarReachingOutlinesCostOnlyTheRowsNearThePoint)
{
    constexpr int kFar = 1000000;
    constexpr int kZoom = 200;
    struct FarCase
    {
        const char* name;
        std::function<std::unique_ptr<COlvoObject>()> make;
        POINT in;  // at 100 %
        POINT out; // at 100 %
    };
    const FarCase cases[] = {
        {"ellipse", [] { return Turnable(Ellipse, -kFar, -kFar, kFar, 2 * kFar); }, {0, 0}, {-kFar + 50, -kFar + 50}},
        {"correlation",
         [] {
             return Symbol(Correlation, {-kFar, -kFar}, {kFar, kFar});
         },
         {0, 0},
         {kFar / 2, -kFar / 2}},
        {"cause",
         [] {
             return Symbol(CauseEffect, {-kFar, kFar}, {kFar, -kFar});
         },
         {0, 0},
         {kFar / 2, kFar / 2}},
    };
    for (const FarCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto e = c.make();
        const std::uint64_t before = Rasterizer::WorkDone();
        EXPECT_TRUE(e->HitTest(kZoom, c.in.x * kZoom / 100, c.in.y * kZoom / 100, kT));
        EXPECT_FALSE(e->HitTest(kZoom, c.out.x * kZoom / 100, c.out.y * kZoom / 100, kT));
        EXPECT_LT(Rasterizer::WorkDone() - before, 100000u);
    }
}

} // namespace

} // namespace hit_test_test
