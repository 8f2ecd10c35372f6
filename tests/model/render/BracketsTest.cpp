// Curly braces and square brackets: golden images at 50, 100 and 200 % in
// colour, grey and black and white, the arcs they hand the device, and where
// a bracket inside an island lands.
#include "tests/model/render/GoldenImages.h"
#include "tests/model/render/RenderTestSupport.h"
#include "tests/support/DrawingTestSupport.h"

#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace brackets_test
{

using namespace ElementKind;

namespace
{

constexpr COLORREF kInk = RGB(0, 0, 160);
constexpr COLORREF kWhite = RGB(255, 255, 255);

// A bracket over rc (its direction says which way it opens) whose curls or
// corners are nCurl: a share of the length, or negative an absolute size.
std::unique_ptr<COlvoObject> MakeBracket(int nKind, RECT rc, int nCurl, SHORT nWidth = 2, COLORREF ink = kInk)
{
    auto e = MakeFigure(nKind, rc, ink, RGB(255, 200, 0), nWidth);
    e->m_ObjectData.Property.Figure.Width = nCurl;
    return e;
}

class BracketPainting : public ::testing::Test
{
protected:
    BracketPainting() { RegisterKindPainters(); }
    StandInPainters m_clear; // empties the table afterwards
};

// Ink pixels (not white) of a picture.
std::vector<POINT> InkPixels(const QImage& img)
{
    std::vector<POINT> out;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if ((img.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF)
                out.push_back(POINT{x, y});
    return out;
}

QImage Draw(COlvoObject& e, int w, int h, int zoom = 100)
{
    RasterFixture fx(w, h, kWhite);
    e.Draw(&fx.dc, zoom, DrawModeColor, true, nullptr, nullptr);
    return fx.Pixels();
}

TEST_F(BracketPainting, GoldenImages)
{
    const SIZE page{160, 120};
    struct Shape
    {
        const char* kind;
        const char* name;
        std::function<std::unique_ptr<COlvoObject>()> make;
    } shapes[] = {
        {"brace-vertical", "opening",
         [] {
             return MakeBracket(VertBrace, {60, 10, 100, 110}, 60);
         }},
        {"brace-vertical", "closing",
         [] {
             return MakeBracket(VertBrace, {100, 10, 60, 110}, 60);
         }},
        {"brace-vertical", "fixed-curl",
         [] {
             return MakeBracket(VertBrace, {60, 10, 100, 110}, -8, 1);
         }},
        {"brace-vertical", "double-line",
         [] {
             return MakeBracket(VertBrace, {60, 10, 100, 110}, 60, static_cast<SHORT>(0x8000));
         }},
        {"brace-horizontal", "opening",
         [] {
             return MakeBracket(HorzBrace, {10, 40, 150, 80}, 60);
         }},
        {"brace-horizontal", "closing",
         [] {
             return MakeBracket(HorzBrace, {10, 80, 150, 40}, 60, 1);
         }},
        {"square-bracket-vertical", "opening",
         [] {
             return MakeBracket(VertSquareBracket, {60, 10, 90, 110}, 30);
         }},
        {"square-bracket-vertical", "closing",
         [] {
             return MakeBracket(VertSquareBracket, {90, 10, 60, 110}, -10, 1);
         }},
        {"square-bracket-vertical", "dashed",
         [] {
             auto e = MakeBracket(VertSquareBracket, {60, 10, 90, 110}, 30, 1, RGB(200, 0, 0));
             e->m_ObjectData.DiagramStyle.Style = 1;
             return e;
         }},
        {"square-bracket-horizontal", "opening",
         [] {
             return MakeBracket(HorzSquareBracket, {10, 40, 150, 70}, 30);
         }},
        {"square-bracket-horizontal", "closing",
         [] {
             return MakeBracket(HorzSquareBracket, {10, 70, 150, 40}, 30, 1);
         }},
    };
    for (const Shape& s : shapes)
        ExpectGoldenShape(s.kind, s.name, page, s.make);
}

// A bracket less than 2 units deep is one straight line along its length.
TEST_F(BracketPainting, NarrowBracketIsAStraightLine)
{
    struct Case
    {
        const char* name;
        int kind;
        RECT rc;
        bool vertical;
    } cases[] = {
        {"brace, depth 3", VertBrace, {50, 10, 53, 90}, true}, // half depth 1
        {"square bracket, depth 1", VertSquareBracket, {50, 10, 51, 90}, true},
        {"horizontal brace, depth 3", HorzBrace, {10, 50, 90, 53}, false},
        {"horizontal square bracket, depth 1", HorzSquareBracket, {10, 50, 90, 51}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto e = MakeBracket(c.kind, c.rc, 100, 1);
        RecordingFixture fx;
        e->Draw(&fx.dc, 100, DrawModeColor, true, nullptr, nullptr);
        EXPECT_TRUE(fx.Shapes(CDeviceShape::Arc).empty());
        const std::vector<POINT> ink = InkPixels(Draw(*e, 100, 100));
        ASSERT_FALSE(ink.empty());
        for (const POINT& p : ink)
            EXPECT_EQ(c.vertical ? p.x : p.y, c.vertical ? ink.front().x : ink.front().y);
    }
}

// Drawn from the other side, a bracket is the mirror image: left and right
// for vertical ones, top and bottom for horizontal ones.
TEST_F(BracketPainting, ReversedBracketIsTheMirrorImage)
{
    struct Case
    {
        const char* name;
        int kind;
        RECT rc;
        bool vertical;
    } cases[] = {
        {"brace", VertBrace, {20, 10, 60, 110}, true},
        {"square bracket", VertSquareBracket, {20, 10, 60, 110}, true},
        {"horizontal brace", HorzBrace, {10, 20, 110, 60}, false},
        {"horizontal square bracket", HorzSquareBracket, {10, 20, 110, 60}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        for (int curl : {100, -12})
        {
            SCOPED_TRACE(curl);
            RECT back = c.rc;
            if (c.vertical)
                std::swap(back.left, back.right);
            else
                std::swap(back.top, back.bottom);
            auto fwd = MakeBracket(c.kind, c.rc, curl, 1);
            auto rev = MakeBracket(c.kind, back, curl, 1);
            // The picture is 80 wide (high) about the bracket's middle, 40.
            const QImage a = Draw(*fwd, c.vertical ? 81 : 120, c.vertical ? 120 : 81);
            const QImage b = Draw(*rev, c.vertical ? 81 : 120, c.vertical ? 120 : 81);
            const QImage mirrored = b.mirrored(c.vertical, !c.vertical);
            EXPECT_EQ(InkPixels(a).size(), InkPixels(b).size());
            // Where they differ, and which of the two has ink there.
            std::string diff;
            for (int y = 0; y < a.height(); ++y)
                for (int x = 0; x < a.width(); ++x)
                    if (a.pixel(x, y) != mirrored.pixel(x, y))
                        diff += " (" + std::to_string(x) + ", " + std::to_string(y) + ": ink only in " +
                                ((a.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF ? "the mirror)" : "the original)");
            EXPECT_TRUE(a == mirrored) << "the reversed bracket is not the mirror image:" << diff;
        }
    }
}

// The curl (brace) or corner (square bracket) half-height: a positive
// Width is a share of the length, a negative one a fixed size at 100 %
// scaled by the zoom, and neither goes past a quarter (a half) of the
// length.
TEST_F(BracketPainting, CurlSizeFollowsTheWidthValue)
{
    struct Case
    {
        const char* name;
        int kind;
        int length;
        int curl;
        int zoom;
        int expected; // half the arc box's height, at the zoom
    } cases[] = {
        {"brace, share of a short one", VertBrace, 100, 40, 100, 10}, // 40 * 100 / 400
        {"brace, share of a long one", VertBrace, 200, 40, 100, 20},  // grows with the length
        {"brace, fixed on a short one", VertBrace, 100, -8, 100, 8},  // the same at every length
        {"brace, fixed on a long one", VertBrace, 200, -8, 100, 8},
        {"brace, fixed at 200 %", VertBrace, 100, -8, 200, 16},
        {"brace, at most a quarter", VertBrace, 100, -60, 100, 25},
        {"square, share", VertSquareBracket, 100, 40, 100, 20}, // 40 * 100 / 200
        {"square, fixed", VertSquareBracket, 200, -8, 100, 8},
        {"square, at most a half", VertSquareBracket, 100, 400, 100, 50},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto e = MakeBracket(c.kind, RECT{20, 10, 50, 10 + c.length}, c.curl, 1);
        RecordingFixture fx;
        e->Draw(&fx.dc, c.zoom, DrawModeColor, true, nullptr, nullptr);
        const auto arcs = fx.Shapes(CDeviceShape::Arc);
        ASSERT_FALSE(arcs.empty());
        for (const auto& a : arcs)
            EXPECT_EQ(a.shape.box.bottom - a.shape.box.top, 2 * c.expected + 1);
    }
}

// A bracket inside an island keeps its rectangle relative to the island's
// heading card; both kinds land where that rectangle lies on the page, not
// at the stored coordinates.
TEST_F(BracketPainting, BracketInsideAnIslandLandsOnItsRectangle)
{
    for (int kind : {VertBrace, VertSquareBracket, HorzBrace, HorzSquareBracket})
    {
        SCOPED_TRACE(kind);
        COlvoObject card;
        card.m_ObjectData.Type = Card;
        card.m_ObjectData.Rect = {70, 50, 90, 60};
        const bool vertical = kind == VertBrace || kind == VertSquareBracket;
        auto e = MakeBracket(kind, vertical ? RECT{10, 10, 40, 90} : RECT{10, 10, 90, 40}, 100, 1);
        card.m_pChild = e.get();
        e->m_pParent = &card;
        const CRect page = e->GetRect(100, true, false, false, true);
        ASSERT_EQ(page.TopLeft(), CPoint(80, 60));

        const std::vector<POINT> ink = InkPixels(Draw(*e, 200, 200));
        ASSERT_FALSE(ink.empty());
        CRect inside = page;
        inside.InflateRect(1, 1);
        for (const POINT& p : ink)
            ASSERT_TRUE(inside.PtInRect(p)) << p.x << ", " << p.y << " lies off the bracket's page rectangle";
        e->m_pParent = nullptr;
        card.m_pChild = nullptr;
    }
}

} // namespace

} // namespace brackets_test
