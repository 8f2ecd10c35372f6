// The selection shape (its band and numbered handles) and the selection
// marks drawn from it: handle numbers at each handle, the shape's geometry,
// golden images of the marks of each kind at 50, 100 and 200 %, and the
// contact sheet render2-selection-contact-sheet.png in the build folder.
#include "model/render/SelectionShape.h"
#include "tests/model/render/GoldenImages.h"
#include "tests/model/render/RenderTestSupport.h"
#include "tests/model/table/TableTestSupport.h"

#include <QImage>
#include <QPainter>
#include <cmath>
#include <cstring>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace selection_marks_test
{

using namespace ElementKind;

namespace
{

constexpr COLORREF kInk = RGB(0, 0, 128);
constexpr COLORREF kFill = RGB(255, 200, 0);
// Also the colour the canvases start with: the pixel-counting tests take whatever is not white as
// drawn by the marks.
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr int kT = 8; // the diagram view's band width and handle size
// Page size at 100 %. DrawMarks scales it by the zoom, so 50 % gives 85 x 60 pixels and 200 %
// gives 340 x 240; the cases keep their figures inside it with room for the band.
constexpr SIZE kPage{170, 120};

class SelectionMarks : public ::testing::Test
{
protected:
    SelectionMarks() { RegisterKindPainters(); }
    StandInPainters m_clear; // empties the table afterwards
};

// Builds a figure whose record holds only its top edge, turned about the edge's middle, with the
// height kept apart in tenths and the angle in radians. For 40, 40, 140 and pi / 7 the middle is
// 90 and the half length 50, so dx = 45, dy = 22 and the rectangle is {45, 62, 135, 18}: a
// positive angle lifts the right end. At angle 0 top and bottom are equal.
std::unique_ptr<COlvoObject> Turnable(int nKind, int left, int top, int right, int nHeight, double dAngle = 0)
{
    // Both halves are whole numbers, so an odd width loses a unit on the right: 30 to 141 gives 85
    // and 55, that is 30 to 140.
    const int cx = (left + right) / 2, half = (right - left) / 2;
    const int dx = static_cast<int>(std::lround(half * std::cos(dAngle)));
    const int dy = static_cast<int>(std::lround(half * std::sin(dAngle)));
    auto e = MakeFigure(nKind, RECT{cx - dx, top + dy, cx + dx, top - dy}, kInk, kFill, 1);
    e->m_ObjectData.Property.Figure.Width = nHeight * 10;
    e->m_ObjectData.Property.Figure.Angle = dAngle;
    return e;
}

// The rectangle holds the two ends of the axis, not a normalised box: {25, 90} to {145, 30} leaves
// top greater than bottom, and the order gives the direction. Width 200 is a thickness of 20 units
// in tenths.
std::unique_ptr<COlvoObject> Symbol(int nKind, POINT a, POINT b)
{
    auto e = MakeFigure(nKind, RECT{a.x, a.y, b.x, b.y}, kInk, kFill, 1);
    e->m_ObjectData.Property.Figure.Width = 200;
    return e;
}

// For a line the record's Width field carries the code for its ends, not a thickness; the pen
// width is the 2 passed to MakeFigure. As with Symbol, the rectangle runs from a to b unsorted.
std::unique_ptr<COlvoObject> MakeLine(POINT a, POINT b, int nEnds = 0)
{
    auto e = MakeFigure(ElementKind::Line, RECT{a.x, a.y, b.x, b.y}, kInk, CLR_NONE, 2);
    e->m_ObjectData.Property.Figure.Brush = 2;
    e->m_ObjectData.Property.Figure.Width = nEnds;
    return e;
}

// Builds a figure from a point list, in the order given. An empty list leaves a figure without
// points at the origin.
std::unique_ptr<COlvoObject> PointFigure(int nKind, std::initializer_list<POINT> pts, COLORREF fill)
{
    auto e = MakeFigure(nKind, RECT{0, 0, 0, 0}, kInk, fill, 2);
    e->m_ObjectData.DiagramStyle.Shape = 0;
    bool first = true;
    for (const POINT& p : pts)
    {
        // The rectangle is collapsed onto the first point before that point is added; otherwise
        // AddPoint would start from the (0, 0) rectangle given to MakeFigure.
        if (first)
            e->m_ObjectData.Rect = RECT{p.x, p.y, p.x, p.y};
        first = false;
        e->AddPoint(p.x, p.y, -1);
    }
    return e;
}

std::unique_ptr<COlvoObject> BentLine()
{
    auto e = PointFigure(ElementKind::Line, {{20, 100}, {60, 30}, {110, 80}, {150, 20}}, CLR_NONE);
    // A line's rectangle runs from its first to its last point, as in MakeLine, so it is set again
    // after the points, whatever AddPoint has left there.
    e->m_ObjectData.Rect = RECT{20, 100, 150, 20};
    return e;
}

// Averages the four corners, which also works for handles that are turned with their figure. For a
// handle from (12, 22) to (20, 30) the result is (16, 26); the divisions drop fractions.
POINT Centre(const SelectionShape& s, int i)
{
    POINT q[4];
    s.GetHandle(i, q);
    return POINT{(q[0].x + q[1].x + q[2].x + q[3].x) / 4, (q[0].y + q[1].y + q[2].y + q[3].y) / 4};
}

struct HandleCase
{
    const char* name;
    // Called again for each zoom, so no state set on an element by one round reaches the next.
    std::function<std::unique_ptr<COlvoObject>()> make;
    int count; // hot quadrilaterals the shape has
};

// Round trip between two routines: the shape gives the position of handle i, and the hit test at
// that position must return the same i. Both get the same zoom and the same unscaled kT, so handle
// sizes do not follow the zoom.
TEST_F(SelectionMarks, EachHandleAnswersItsNumber)
{
    const HandleCase cases[] = {
        {"rectangle", [] { return Turnable(Rectangle, 30, 30, 140, 60); }, 8},
        {"rectangle-turned", [] { return Turnable(Rectangle, 40, 40, 140, 50, std::numbers::pi / 7); }, 8},
        {"ellipse", [] { return Turnable(Ellipse, 30, 30, 140, 60); }, 8},
        {"bridge", [] { return Turnable(Bridge, 30, 40, 140, 40); }, 8},
        {"cause",
         [] {
             return Symbol(CauseEffect, {20, 60}, {150, 60});
         },
         8},
        {"cause-slanted",
         [] {
             return Symbol(CauseEffect, {30, 20}, {140, 100});
         },
         8},
        {"correlation",
         [] {
             return Symbol(Correlation, {20, 60}, {150, 60});
         },
         8},
        {"line",
         [] {
             return MakeLine({20, 60}, {150, 60}, 3);
         },
         2},
        {"line-slanted",
         [] {
             return MakeLine({20, 100}, {150, 20});
         },
         2},
        {"bent-line", [] { return BentLine(); }, 4},
        {"text-frame",
         [] {
             return MakeFigure(TextBox, RECT{30, 30, 140, 90}, kInk, kWhite);
         },
         8},
        {"polygon",
         [] {
             return PointFigure(Polygon, {{30, 30}, {140, 40}, {90, 100}}, kFill);
         },
         8},
        {"polygon-points",
         [] {
             // Same points as the polygon case above, but in point edit mode: its 8 handles plus
             // one for each of the 3 points make 11.
             auto e = PointFigure(Polygon, {{30, 30}, {140, 40}, {90, 100}}, kFill);
             e->SetPointEditMode(true);
             return e;
         },
         11},
        {"arc-points",
         [] {
             // The expected 10 is two more than the eight of a box, matching the two arc ends set
             // here.
             auto e = MakeFigure(Arc, RECT{30, 20, 130, 120}, kInk, CLR_NONE, 2);
             SetArcEnds(*e, POINT{130, 70}, POINT{30, 70});
             e->SetPointEditMode(true);
             return e;
         },
         10},
    };
    for (const HandleCase& c : cases)
        for (int zoom : kGoldenZooms)
        {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(zoom) + " %");
            auto e = c.make();
            SelectionShape s;
            e->GetSelectionShape(zoom, kT, s, false);
            // Asserted rather than expected, because the loop below uses c.count as an index
            // limit; a shape with fewer handles must not reach it.
            ASSERT_EQ(s.GetHandleCount(), c.count);
            // The corner arrays run in parallel: entry i of each belongs to handle i, so they must
            // have equal lengths.
            EXPECT_EQ(s.Corner1.GetSize(), s.Corner0.GetSize());
            EXPECT_EQ(s.Corner2.GetSize(), s.Corner0.GetSize());
            EXPECT_EQ(s.Corner3.GetSize(), s.Corner0.GetSize());
            for (int i = 0; i < c.count; ++i)
            {
                const POINT p = Centre(s, i);
                EXPECT_EQ(e->HitTestHandle(zoom, p.x, p.y, kT), i) << "at " << p.x << ", " << p.y;
            }
            const CRect r = e->GetRect(zoom, true, false, true, true);
            // A point just off the middle of the element must hit no handle, which the hit test
            // reports as -1.
            EXPECT_EQ(e->HitTestHandle(zoom, (r.left + r.right) / 2 + 3, (r.top + r.bottom) / 2 + 3, kT), -1);
        }
}

TEST_F(SelectionMarks, BoxShapeGeometry)
{
    auto e = MakeFigure(TextBox, RECT{20, 30, 100, 70}, kInk, kWhite);
    SelectionShape s;
    e->GetSelectionShape(100, kT, s, false);
    // One closed path for a hollow band. The first four points are the outer box, 8 outside the
    // element; the rest step in along y = 30 and go round the inner box the opposite way. Right
    // and bottom lie one unit further out: 100 + 1 = 101 inside and 101 + 8 = 109 outside, while
    // the left side is 20 and 12.
    const POINT outline[10] = {{12, 22}, {109, 22}, {109, 79}, {12, 79},  {12, 30},
                               {20, 30}, {20, 71},  {101, 71}, {101, 30}, {12, 30}};
    // Stops here on another size, since the loop reads ten entries.
    ASSERT_EQ(s.Outline.GetSize(), 10);
    for (int i = 0; i < 10; ++i)
    {
        SCOPED_TRACE("outline point " + std::to_string(i));
        EXPECT_EQ(s.Outline[i].x, outline[i].x);
        EXPECT_EQ(s.Outline[i].y, outline[i].y);
    }
    // Top-left corners, clockwise from the top-left handle.
    const POINT corner[8] = {{12, 22}, {56, 22}, {100, 22}, {100, 46}, {100, 70}, {56, 70}, {12, 70}, {12, 46}};
    // Even numbers are corners, odd ones the middles of the sides: 56 = (12 + 100) / 2 and 46 =
    // (22 + 70) / 2. Hit testing depends on this numbering.
    for (int i = 0; i < 8; ++i)
    {
        SCOPED_TRACE("handle " + std::to_string(i));
        EXPECT_EQ(s.Corner0[i].x, corner[i].x);
        EXPECT_EQ(s.Corner0[i].y, corner[i].y);
        // Corner2 is diagonally opposite Corner0. The right-hand handles therefore end at 108, one
        // short of the outline's 109.
        EXPECT_EQ(s.Corner2[i].x, corner[i].x + kT);
        EXPECT_EQ(s.Corner2[i].y, corner[i].y + kT);
    }
}

TEST_F(SelectionMarks, RelationSymbolBand)
{
    // Axis (20, 60) -> (110, 60), 20 units thick: the band reaches t past
    // both ends and t + 10 to either side.
    auto e = Symbol(CauseEffect, {20, 60}, {110, 60});
    SelectionShape s;
    e->GetSelectionShape(100, kT, s, false);
    ASSERT_EQ(s.Outline.GetSize(), 10);
    // The outer quadrilateral, closed by repeating its first point. Across the axis 60 - 18 = 42
    // and 60 + 18 = 78; along it 20 - 8 = 12 and 110 + 8 = 118, without the extra unit that the
    // box shape has on its right and bottom. The other five points are only counted.
    const POINT band[5] = {{12, 42}, {118, 42}, {118, 78}, {12, 78}, {12, 42}};
    for (int i = 0; i < 5; ++i)
    {
        SCOPED_TRACE("band point " + std::to_string(i));
        EXPECT_EQ(s.Outline[i].x, band[i].x);
        EXPECT_EQ(s.Outline[i].y, band[i].y);
    }
    // The axis is level, so the pair is (8, 0), with no vertical part.
    EXPECT_EQ(s.HalfWidth, kT);
    EXPECT_EQ(s.HalfHeight, 0);
}

TEST_F(SelectionMarks, ElementsWithoutResizeHandles)
{
    // Notes and theme frames are not resized by handles; a QR code only by
    // its corners.
    for (int kind : {Note, Theme})
    {
        SCOPED_TRACE(kind);
        auto e = MakeFigure(kind, RECT{30, 30, 140, 90}, kInk, kWhite);
        SelectionShape s;
        e->GetSelectionShape(100, kT, s, false);
        EXPECT_EQ(s.GetHandleCount(), 0);
        // (26, 26) is where the centre of a box's top-left handle would lie, 4 outside the corner
        // at (30, 30).
        EXPECT_EQ(e->HitTestHandle(100, 30 - kT / 2, 30 - kT / 2, kT), -1);
    }
    auto qr = MakeFigure(QRCode, RECT{30, 30, 130, 130}, 0, kWhite);
    SelectionShape s;
    qr->GetSelectionShape(100, kT, s, false);
    ASSERT_EQ(s.GetHandleCount(), 8);
    for (int i = 0; i < 8; ++i)
    {
        SCOPED_TRACE("handle " + std::to_string(i));
        const POINT p = Centre(s, i);
        // The shape still lists eight handles, but only the even ones, the corners, answer. The
        // handle count alone does not tell which of them can be dragged.
        EXPECT_EQ(qr->HitTestHandle(100, p.x, p.y, kT), i % 2 == 0 ? i : -1);
    }
}

// ---- golden images

// An element and, for an island, the child it heads (taken apart before
// either goes).
struct Built
{
    // Not explicit on purpose of use: the lambdas in MarksCases return a plain unique_ptr, and
    // std::function<Built()> accepts them only through this implicit conversion.
    Built(std::unique_ptr<COlvoObject> e) : element(std::move(e)) {}
    // Must be spelled out, as the destructor below suppresses the implicit move. A moved-from
    // Built has null pointers, so its destructor leaves the links alone.
    Built(Built&&) = default;
    // Runs before the members are destroyed, child first and then element. Cutting both links here
    // means neither object is destroyed while still pointing at the other.
    ~Built()
    {
        if (element && child)
        {
            element->m_pChild = nullptr;
            child->m_pParent = nullptr;
        }
    }
    COlvoObject* operator->() const { return element.get(); }
    std::unique_ptr<COlvoObject> element;
    std::unique_ptr<COlvoObject> child;
};

// An open island: a heading card over one text frame; its frame line is
// 2 units wide.
Built MakeIsland(bool bPointEdit = false)
{
    // A card keeps its style in Property.Card.TitleStyle rather than in DiagramStyle, so this is
    // built by hand instead of with MakeFigure.
    auto card = std::make_unique<COlvoObject>();
    card->m_ObjectData.Type = Card;
    card->m_ObjectData.Rect = {30, 25, 60, 35};
    StyleData& title = card->m_ObjectData.Property.Card.TitleStyle;
    title.Width = 2;
    title.Shape = StyleData::ShapeRectangle;
    title.Foreground = 0;
    title.Background = CLR_NONE;
    auto child = std::make_unique<COlvoObject>();
    child->m_ObjectData.Type = TextBox;
    child->m_ObjectData.Rect = {20, 20, 110, 65};
    // Plain pointers in both directions; ownership stays with the two unique_ptrs. Moving those
    // into b leaves the objects where they are, so the links stay valid.
    card->m_pChild = child.get();
    child->m_pParent = card.get();
    if (bPointEdit)
        card->SetPointEditMode(true);
    Built b(std::move(card));
    b.child = std::move(child);
    return b;
}

struct MarksCase
{
    const char* name;
    std::function<Built()> make;
    bool drawElement; // figures are drawn first; other kinds' painters live elsewhere
    // This and the next flag go to DrawSelectionMarks in this order. The secondary cases here are
    // not interactive.
    bool interactive;
    bool secondary;
};

// Shared by the golden images and the contact sheet, and built once on the first call. A case's
// name becomes part of its golden image's name, so renaming it needs a golden image of the new
// name.
const std::vector<MarksCase>& MarksCases()
{
    static const std::vector<MarksCase> cases = {
        {"rectangle", [] { return Turnable(Rectangle, 30, 30, 140, 60); }, true, true, false},
        {"rectangle-secondary", [] { return Turnable(Rectangle, 30, 30, 140, 60); }, true, false, true},
        {"rectangle-rotate",
         [] {
             auto e = Turnable(Rectangle, 40, 40, 130, 40, std::numbers::pi / 6);
             e->SetRotateMode(true);
             return e;
         },
         true, true, false},
        {"ellipse-turned", [] { return Turnable(Ellipse, 40, 40, 130, 40, -std::numbers::pi / 8); }, true, true, false},
        {"cause",
         [] {
             return Symbol(CauseEffect, {25, 90}, {145, 30});
         },
         true, true, false},
        {"line",
         [] {
             return MakeLine({25, 95}, {145, 25}, 3);
         },
         true, true, false},
        {"line-secondary",
         [] {
             return MakeLine({25, 60}, {145, 60}, 2);
         },
         true, false, true},
        {"bent-line", [] { return BentLine(); }, true, true, false},
        {"polyline-points",
         [] {
             auto e = PointFigure(Polyline, {{30, 90}, {70, 30}, {110, 90}, {140, 40}}, CLR_NONE);
             e->SetPointEditMode(true);
             return e;
         },
         true, true, false},
        {"polygon",
         [] {
             return PointFigure(Polygon, {{30, 30}, {140, 40}, {90, 95}}, kFill);
         },
         true, true, false},
        {"arc-points",
         [] {
             auto e = MakeFigure(Arc, RECT{40, 20, 130, 110}, kInk, CLR_NONE, 2);
             SetArcEnds(*e, POINT{130, 65}, POINT{40, 65});
             e->SetPointEditMode(true);
             return e;
         },
         true, true, false},
        {"text-frame",
         [] {
             return MakeFigure(TextBox, RECT{30, 30, 140, 90}, kInk, kWhite);
         },
         false, true, false},
        {"note",
         [] {
             return MakeFigure(Note, RECT{30, 30, 140, 90}, kInk, kWhite);
         },
         false, true, false},
        {"qr-code",
         [] {
             return MakeFigure(QRCode, RECT{40, 20, 120, 100}, 0, kWhite);
         },
         false, true, false},
        {"island", [] { return MakeIsland(); }, false, true, false},
        {"island-points", [] { return MakeIsland(true); }, false, true, false},
    };
    return cases;
}

QImage DrawMarks(const MarksCase& c, int zoom)
{
    // Held to the end of the function, so an island's child outlives the drawing that reaches it
    // through m_pChild.
    Built e = c.make();
    RasterFixture fx(kPage.cx * zoom / 100, kPage.cy * zoom / 100, kWhite);
    if (c.drawElement)
        e->Draw(&fx.dc, zoom, DrawModeColor, false, nullptr, nullptr);
    // Drawn after the element, so the marks lie on top of it.
    e->DrawSelectionMarks(&fx.dc, zoom, kT, c.interactive, c.secondary);
    return fx.Pixels();
}

TEST_F(SelectionMarks, GoldenImages)
{
    for (const MarksCase& c : MarksCases())
        for (int zoom : kGoldenZooms)
        {
            const std::string name = GoldenName("selection", c.name, zoom, "color");
            SCOPED_TRACE(name);
            // Expected rather than asserted, so one run reports each picture that differs.
            EXPECT_TRUE(MatchesRenderGolden(DrawMarks(c, zoom), name));
        }
}

TEST_F(SelectionMarks, SecondaryBandIsSilverAndHasNoHandles)
{
    auto e = MakeFigure(TextBox, RECT{30, 30, 140, 90}, kInk, kWhite);
    RasterFixture fx(kPage.cx, kPage.cy, kWhite);
    e->DrawSelectionMarks(&fx.dc, 100, kT, false, true);
    const QImage img = fx.Pixels();
    int silver = 0, other = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
        {
            // Drops the alpha byte, so the comparisons below see only red, green and blue.
            const QRgb p = img.pixel(x, y) & 0xFFFFFF;
            if (p == 0xC0C0C0)
                ++silver;
            else if (p != 0xFFFFFF)
                ++other;
        }
    EXPECT_GT(silver, 0);
    // The element itself is never drawn here, so a pixel that is neither white nor silver could
    // come only from the marks, such as a handle or a blended edge.
    EXPECT_EQ(other, 0);
}

TEST_F(SelectionMarks, LineBandStaysOnTheStroke)
{
    // Navy checks only where the band's pen covers the stroke: nothing
    // further than t / 2 from a horizontal line, and both colours on it.
    auto e = MakeLine({20, 60}, {150, 60});
    RasterFixture fx(kPage.cx, kPage.cy, kWhite);
    e->DrawSelectionMarks(&fx.dc, 100, kT, false, false);
    const QImage img = fx.Pixels();
    int navy = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
        {
            const QRgb p = img.pixel(x, y) & 0xFFFFFF;
            if (p == 0xFFFFFF)
                continue;
            EXPECT_EQ(p, 0x000080u) << x << ", " << y;
            // Rows 56 to 64 for kT = 8. With the x limits below, the band may not run past the
            // line's ends.
            EXPECT_LE(std::abs(y - 60), kT / 2) << x << ", " << y;
            EXPECT_GE(x, 20);
            EXPECT_LE(x, 150);
            ++navy;
        }
    // The band covers about 130 x 8 = 1040 pixels, and more than a third of them, 346, must be
    // navy. This fails if next to nothing is drawn, which the checks in the loop would let pass.
    EXPECT_GT(navy, 130 * kT / 3);
}

TEST_F(SelectionMarks, MarksLeaveTheElementAndDcAlone)
{
    auto e = PointFigure(Polyline, {{30, 90}, {70, 30}, {110, 90}}, CLR_NONE);
    e->SetPointEditMode(true);
    const ObjectData before = e->m_ObjectData;
    RasterFixture fx(kPage.cx, kPage.cy, kWhite);
    // The selected pen and brush are compared by pointer after both calls, so the marks must
    // select the old objects again and not merely equal ones.
    CPen* pOldPen = fx.dc.GetCurrentPen();
    CBrush* pOldBrush = fx.dc.GetCurrentBrush();
    e->DrawSelectionMarks(&fx.dc, 100, kT, false, false);
    e->DrawSelectionMarks(&fx.dc, 100, kT, true, false);
    EXPECT_EQ(std::memcmp(&before, &e->m_ObjectData, sizeof before), 0);
    EXPECT_EQ(fx.dc.GetCurrentPen(), pOldPen);
    EXPECT_EQ(fx.dc.GetCurrentBrush(), pOldBrush);
    EXPECT_EQ(fx.dc.GetWindowOrg(), CPoint(0, 0));
}

// A table's selected cells are painted again in the selection colours of
// drawing mode 3 (the table painter's own look); the others are left alone.
class TableSelectionMarks : public TableTest
{
protected:
    void SetUp() override
    {
        TableTest::SetUp();
        RegisterKindPainters();
    }
    StandInPainters m_clear;
};

TEST_F(TableSelectionMarks, SelectedCellsAreRepainted)
{
    COlvoObject& t = MakeTable(3, 2, RECT{10, 10, 160, 90});
    t.GetStyle()->Foreground = 0;
    for (COlvoObject* c : t.m_tableCells)
    {
        c->m_ObjectData.DiagramStyle.Background = kWhite;
        c->m_ObjectData.DiagramStyle.Shape = 1;
    }
    // Lays the table out after the style changes and before the cell rectangles are read below.
    t.UpdateLayout(false);
    COlvoObject* pSelected = CellAt(t, 1, 1);
    // Selected before both drawings, so whatever Draw does with a selected cell is in both
    // pictures, and a difference can come only from DrawSelectionMarks.
    pSelected->SetSelect(true);
    RasterFixture before(kPage.cx, kPage.cy, kWhite), after(kPage.cx, kPage.cy, kWhite);
    t.Draw(&before.dc, 100, DrawModeColor, true, nullptr, nullptr);
    t.Draw(&after.dc, 100, DrawModeColor, true, nullptr, nullptr);
    t.DrawSelectionMarks(&after.dc, 100, kT, false, false);
    const QImage a = before.Pixels(), b = after.Pixels();
    const CRect sel = pSelected->GetRect(100, true, false, false, true);
    const CRect other = CellAt(t, 0, 0)->GetRect(100, true, false, false, true);
    int changedInSelected = 0, changedInOther = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
            {
                // Each test adds 0 or 1. The first pixels at the left and top are left out to keep
                // clear of the cell's border; PtInRect already excludes the right and bottom
                // edges.
                changedInSelected += sel.PtInRect(CPoint(x + 0, y)) && x > sel.left + 2 && y > sel.top + 2;
                changedInOther +=
                    x > other.left + 2 && x < other.right - 2 && y > other.top + 2 && y < other.bottom - 2;
            }
    // More than half of the cell's area must change, so a repainted frame alone would not pass.
    EXPECT_GT(changedInSelected, sel.Width() * sel.Height() / 2);
    EXPECT_EQ(changedInOther, 0);
}

// Rows: the cases above; columns: 50, 100 and 200 %.
TEST_F(SelectionMarks, ContactSheet)
{
    constexpr int kGap = 10;
    const std::vector<MarksCase>& cases = MarksCases();
    int width = kGap, height = kGap;
    for (int zoom : kGoldenZooms)
        width += kPage.cx * zoom / 100 + kGap;
    // Each row is as high as the 200 % picture, 240 pixels, and smaller pictures sit at its top. A
    // zoom above 200 % would need a larger factor here and in the step at the end of the loop, or
    // rows would overlap.
    height += static_cast<int>(cases.size()) * (kPage.cy * 2 + kGap);
    QImage sheet(width, height, QImage::Format_RGB32);
    sheet.fill(qRgb(230, 230, 230));
    QPainter painter(&sheet);
    int y = kGap;
    for (const MarksCase& c : cases)
    {
        int x = kGap;
        for (int zoom : kGoldenZooms)
        {
            painter.drawImage(x, y, DrawMarks(c, zoom));
            x += kPage.cx * zoom / 100 + kGap;
        }
        y += kPage.cy * 2 + kGap;
    }
    // Ends painting on the image before it is saved.
    painter.end();
    const std::string path = std::string(TIVANE_BINARY_DIR) + "/render2-selection-contact-sheet.png";
    EXPECT_TRUE(sheet.save(QString::fromStdString(path), "PNG")) << path;
}

} // namespace

} // namespace selection_marks_test
