// The shape painter: width codes, the DC put back exactly, and what its fill
// and outline operations paint in each drawing mode, pixel by pixel on the
// raster device.
#include "tests/model/render/RenderTestSupport.h"

#include "foundation/device/DisplayColor.h"
#include "foundation/draw/LineStyle.h"
#include "foundation/draw/PatternBrush.h"
#include "framework/core/Exceptions.h"
#include "model/render/ScaledStyle.h"

#include <string>

// This file's own names, apart from those of the files built with it.
namespace shape_painter_test
{

namespace
{

// Most tests paint this 30 x 20 box. At 100 percent (25, 20) is its centre, (10, 20) is on its
// left edge and (5, 5) is outside, so moving the box means moving the pixels probed below.
const RECT kBox{10, 10, 40, 30};
constexpr COLORREF kLine = RGB(200, 0, 0);
constexpr COLORREF kFill = RGB(0, 128, 250);
// Equals the colour of a RasterFixture made without a background argument, so a pixel still of
// this colour counts as unpainted.
constexpr COLORREF kPaper = RGB(255, 255, 255);

// A plain width scales by zoom / 100, drops the fraction and is raised to at least 1: 3 at 50
// gives 1.5 and so 1, 1 at 33 gives 0 and so 1, 2 at 250 gives 5.
TEST(ScaledStyle, WidthCodeToPenWidth)
{
    // Only the low word of a code counts: 0x30002 reads as 2, and -32768, which is 0xFFFF8000 as
    // an int, reads as the double code 0x8000. A double line is 3 wide at 100 with an inner line
    // of 1, and both scale with the zoom; at 50 there is no room for two strokes, so it falls back
    // to 1 and 0.
    struct Case
    {
        const char* name;
        int code;
        int zoom;
        int pen;
        // Zero means that no inner line is drawn.
        int inner;
    } cases[] = {
        {"hairline at 100", 0, 100, 1, 0},
        {"hairline at 400", 0, 400, 2, 0},
        {"width 3 at 100", 3, 100, 3, 0},
        {"width 3 at 50", 3, 50, 1, 0},
        {"width 1 at 33", 1, 33, 1, 0},
        {"width 2 at 250", 2, 250, 5, 0},
        {"double at 100", 0x8000, 100, 3, 1},
        {"double at 200", 0x8000, 200, 6, 2},
        {"double at 50 is drawn single", 0x8000, 50, 1, 0},
        {"high word ignored", 0x30002, 100, 2, 0},
        {"double as a SHORT", -32768, 100, 3, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PenWidthForCode(c.code, c.zoom), c.pen);
        EXPECT_EQ(InnerLineWidthForCode(c.code, c.zoom), c.inner);
    }
}

// One style goes through three modes, with a double line, an absent text background and unequal
// colour channels, so each replacement shows up as a changed value.
TEST(ScaledStyle, SketchModeAndColourModes)
{
    StyleData s{};
    s.Shape = 0;
    s.Style = 1;
    // The field is a SHORT, so the double-line code is stored as -32768.
    s.Width = static_cast<SHORT>(0x8000);
    s.Foreground = RGB(30, 60, 90);
    s.Background = RGB(10, 20, 30);
    s.TextColor = RGB(90, 90, 0);
    s.BackColor = CLR_NONE;
    s.Shadow = 2;
    // Nothing is painted here; the raster only supplies a DC, because the colours are converted
    // only when there is one.
    RasterFixture f(4, 4);

    const StyleShapeData sketch = MakeScaledStyle(s, 200, DrawModeSketch, &f.dc);
    EXPECT_EQ(sketch.Style.Shape, 1);
    EXPECT_EQ(sketch.Style.Style, 2);
    EXPECT_EQ(sketch.Style.Width, 1);
    EXPECT_EQ(sketch.Style.Foreground, 0u);
    EXPECT_EQ(sketch.Style.Background, CLR_NONE);
    EXPECT_EQ(sketch.Style.Shadow, 0);
    EXPECT_EQ(sketch.DoubleOutline, 0);

    const StyleShapeData mono = MakeScaledStyle(s, 100, DrawModeMonochrome, &f.dc);
    EXPECT_EQ(mono.Style.Width, 3);
    EXPECT_EQ(mono.DoubleOutline, 1);
    EXPECT_EQ(mono.Style.Foreground, 0u);
    EXPECT_EQ(mono.Style.Background, 0xFFFFFFu);
    EXPECT_EQ(mono.Style.TextColor, 0u);
    // Black and white turns even an absent text background into white, whereas grey mode below
    // keeps CLR_NONE.
    EXPECT_EQ(mono.Style.BackColor, 0xFFFFFFu);

    const StyleShapeData grey = MakeScaledStyle(s, 100, DrawModeGray, &f.dc);
    // Grey is the plain mean of the channels: (30 + 60 + 90) / 3 = 60, and (10 + 20 + 30) / 3 = 20
    // for the background.
    EXPECT_EQ(grey.Style.Foreground, RGB(60, 60, 60));
    EXPECT_EQ(grey.Style.Background, RGB(20, 20, 20));
    EXPECT_EQ(grey.Style.BackColor, CLR_NONE);

    // Without a DC the colours stay.
    EXPECT_EQ(MakeScaledStyle(s, 100, DrawModeMonochrome, nullptr).Style.Foreground, s.Foreground);
}

// A snapshot of the DC attributes a painter may change, compared member by member. It holds GDI
// handles rather than CPen and CBrush pointers, since MFC may hand out temporary wrapper objects
// for the same handle.
struct DcState
{
    HGDIOBJ pen, brush;
    CPoint brushOrg;
    COLORREF bk;
    int bkMode, fillMode;
    bool operator==(const DcState&) const = default;
};

DcState StateOf(CDC& dc)
{
    // The values fill DcState by position, so their order has to follow the order of its members.
    return {dc.GetCurrentPen()->m_hObject,
            dc.GetCurrentBrush()->m_hObject,
            dc.GetBrushOrg(),
            dc.GetBkColor(),
            dc.GetBkMode(),
            dc.GetPolyFillMode()};
}

// Each row leads the painter through a different choice of pen, brush or mode, then compares the
// DC after the painter's destruction with the snapshot taken before its construction.
TEST(ShapePainter, PutsTheDcBackExactly)
{
    struct Case
    {
        const char* name;
        int kind;
        COLORREF fg, bg;
        SHORT width;
        int subColors;
        LONG brush;
        DWORD flags;
    } cases[] = {
        {"solid rectangle", ElementKind::Rectangle, kLine, kFill, 1, 0, 1, 0},
        {"pattern brush", ElementKind::Rectangle, kLine, kFill, 1, 0, 5, 0},
        {"gradient", ElementKind::Rectangle, kLine, kFill, 1, 2, 1, 0},
        {"no line, outline flag", ElementKind::Rectangle, CLR_NONE, kFill, 1, 0, 1, DrawFlag::Outline},
        {"no fill", ElementKind::Ellipse, kLine, CLR_NONE, 2, 0, 1, 0},
        {"double line", ElementKind::RoundRect, kLine, kFill, static_cast<SHORT>(0x8000), 0, 1, 0},
        {"stroke pen of a line", ElementKind::Line, kLine, CLR_NONE, 3, 0, 1, 0},
        {"grey mode", ElementKind::Rectangle, kLine, kFill, 1, 1, 3, DrawModeGray},
        {"highlight mode", ElementKind::Rectangle, kLine, kFill, 1, 0, 1, DrawModeHighlight},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto e = MakeFigure(c.kind, kBox, c.fg, c.bg, c.width);
        e->m_ObjectData.Property.Figure.SubColorCount = c.subColors;
        e->m_ObjectData.Property.Figure.Brush = c.brush;
        RasterFixture f(60, 50);
        // The pen, brush, origin, colour and modes set from here on differ from one another and
        // mostly from a new DC's defaults, so a painter that reset the DC to defaults instead of
        // the saved values would fail.
        CPen pen(PS_DASH, 1, RGB(1, 2, 3));
        CBrush brush(RGB(4, 5, 6));
        f.dc.SelectObject(&pen);
        f.dc.SelectObject(&brush);
        f.dc.SetBrushOrg(3, 4);
        f.dc.SetBkColor(RGB(7, 8, 9));
        f.dc.SetBkMode(TRANSPARENT);
        f.dc.SetPolyFillMode(ALTERNATE);
        const DcState before = StateOf(f.dc);
        {
            // The block ends the painter's life before the comparison, as it is the destructor
            // that restores the DC.
            CShapePainter sp(e.get(), 150, &f.dc, true, c.flags, 0);
            // Proves that the painter did select a pen of its own; otherwise the comparison after
            // the block could pass with nothing to restore.
            EXPECT_NE(f.dc.GetCurrentPen()->m_hObject, before.pen);
            const CRect r = sp.GetRect();
            const POINT pts[4] = {{r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}, {r.left, r.bottom}};
            sp.DrawPolygon(pts, 4, &r, 0, nullptr);
            sp.DrawRoundRect();
            sp.DrawFrameRect();
        }
        EXPECT_TRUE(StateOf(f.dc) == before);
        // The local pen and brush are destroyed before the fixture's DC, and a GDI object must not
        // be deleted while it is selected, so stock objects take their place first.
        f.dc.SelectStockObject(BLACK_PEN);
        f.dc.SelectStockObject(WHITE_BRUSH);
    }
}

// With the fourth argument false the painter only computes geometry: the DC stays the same during
// its life as well as after it, yet the rectangle is still scaled, here doubled by the zoom of
// 200.
TEST(ShapePainter, WithoutTheSelectFlagTheDcIsUntouched)
{
    auto e = MakeFigure(ElementKind::Rectangle, kBox, kLine, kFill);
    RasterFixture f(60, 50);
    f.dc.SetBkMode(OPAQUE);
    const DcState before = StateOf(f.dc);
    {
        CShapePainter sp(e.get(), 200, &f.dc, false, 0, 0);
        EXPECT_TRUE(StateOf(f.dc) == before);
        EXPECT_EQ(sp.GetRect(), CRect(20, 20, 80, 60));
    }
    EXPECT_TRUE(StateOf(f.dc) == before);
}

// The rectangle is scaled first and then grown by 2 device pixels on each side: left 10 * 50 / 100
// - 2 = 3, right 50 * 50 / 100 + 2 = 27. Growing before scaling would give 4 and 26.
TEST(ShapePainter, GeometryGrowsAndScales)
{
    auto e = MakeFigure(ElementKind::Sector, RECT{10, 20, 50, 60}, kLine, kFill);
    SetArcEnds(*e, POINT{50, 40}, POINT{30, 20});
    CShapePainter sp(e.get(), 50, nullptr, true, 0, 2);
    EXPECT_EQ(sp.GetRect(), CRect(3, 8, 27, 32));
    // Points 2 and 3 are the arc ends. They are scaled but not grown, so (50, 40) becomes (25, 20)
    // and (30, 20) becomes (15, 10).
    EXPECT_EQ(sp.GetPoint(2).x, 25);
    EXPECT_EQ(sp.GetPoint(2).y, 20);
    EXPECT_EQ(sp.GetPoint(3).x, 15);
    EXPECT_EQ(sp.GetPoint(3).y, 10);
    EXPECT_FALSE(sp.Selects()); // nothing to select into
}

// The filled rectangle painted in each mode through DrawPolygon; the fill
// pixel and the outline pixel.
TEST(ShapePainter, DrawingModesMapTheColours)
{
    // Computed with the library's own conversion, so the test checks that the painter applies it,
    // not the formula itself.
    const COLORREF grey = ColorToGray(kFill, false);
    // For the highlight row the tint is worked out on the COLORREF: kFill is 0xFA8000, masking
    // leaves 0x808000, and the OR gives 0xFFC0C0.
    struct Case
    {
        const char* name;
        DWORD flags;
        COLORREF inside;
        COLORREF edge;
    } cases[] = {
        {"colour", DrawModeColor, kFill, kLine},
        {"black and white", DrawModeMonochrome, 0xFFFFFF, 0},
        {"grey", DrawModeGray, grey, ColorToGray(kLine, false)},
        {"highlight tints the fill and redraws the outline", DrawModeHighlight, (kFill & 0x808080) | 0xFFC0C0,
         HighlightLineColor},
        {"outline flag: one black pixel, the DC's brush", DrawFlag::Outline, kPaper, kLine},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto e = MakeFigure(ElementKind::Rectangle, kBox, kLine, kFill);
        RasterFixture f(60, 50);
        // With the outline flag the painter leaves the DC's own brush in place. The null brush
        // keeps the interior at the paper colour in that row, while the other rows must select a
        // brush to fill it.
        f.dc.SelectStockObject(NULL_BRUSH);
        PaintBoxPolygon(ElementPaint{*e, &f.dc, 100, c.flags, false, nullptr, nullptr, StyleShapeData{}});
        EXPECT_EQ(f.At(25, 20), c.inside);
        EXPECT_EQ(f.At(10, 20), c.edge);
        EXPECT_EQ(f.At(5, 5), kPaper);
    }
}

TEST(ShapePainter, NoLineColourWithTheOutlineFlagGivesABlackHairline)
{
    // The width of 4 is there to be overridden: without a line colour the flag gives a pen 1 wide,
    // whatever the element's width.
    auto e = MakeFigure(ElementKind::Rectangle, kBox, CLR_NONE, kFill, 4);
    RasterFixture f(60, 50);
    f.dc.SelectStockObject(NULL_BRUSH);
    {
        CShapePainter sp(e.get(), 100, &f.dc, true, DrawFlag::Outline, 0);
        EXPECT_TRUE(sp.HasOutline());
        EXPECT_EQ(sp.GetBrush(), nullptr);
        LOGPEN lp{};
        GetCurrentLogPen(&f.dc, &lp);
        EXPECT_EQ(lp.lopnStyle, PS_SOLID);
        // PS_SOLID and black are both zero, like the cleared LOGPEN, so this is the value that
        // shows the pen was really read.
        EXPECT_EQ(lp.lopnWidth.x, 1);
        EXPECT_EQ(lp.lopnColor, 0u);
    }
    // Without the flag the pen is null and the polygon is only filled.
    CShapePainter sp(e.get(), 100, &f.dc, true, 0, 0);
    // The first painter is already gone, so this one starts from the restored DC and its null pen
    // cannot be left over from the earlier block.
    EXPECT_FALSE(sp.HasOutline());
    EXPECT_TRUE(IsCurrentPenNull(&f.dc));
}

// Covers solid, dashed and dotted lines, because GDI paints the gaps of a styled pen with the
// background colour unless the background mode is transparent.
TEST(ShapePainter, NoFillShowsWhatLiesBeneath)
{
    struct Case
    {
        const char* name;
        LONG style;
        SHORT width;
        int zoom;
    } cases[] = {{"solid hairline", 0, 1, 100}, {"dashed", 1, 2, 100}, {"dotted at 200", 2, 1, 200}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto e = MakeFigure(ElementKind::Rectangle, kBox, kLine, CLR_NONE, c.width);
        e->m_ObjectData.DiagramStyle.Style = c.style;
        // A green ground tells an untouched pixel from one filled with white.
        RasterFixture f(100, 80, RGB(0, 200, 0));
        {
            CShapePainter sp(e.get(), c.zoom, &f.dc, true, 0, 0);
            EXPECT_EQ(f.dc.GetBkMode(), TRANSPARENT);
            const CRect r = sp.GetRect();
            const POINT pts[4] = {{r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}, {r.left, r.bottom}};
            sp.DrawPolygon(pts, 4, nullptr, 0, nullptr);
        }
        // The probe lies 10 right and 8 below the scaled corner, so it is inside at both zooms: at
        // 200 it is (30, 28) in a box from (20, 20) to (80, 60).
        EXPECT_EQ(f.At(kBox.left * c.zoom / 100 + 10, kBox.top * c.zoom / 100 + 8), RGB(0, 200, 0));
        // The corner is the first point of the polygon, and it has to carry ink in the broken
        // styles too.
        EXPECT_EQ(f.At(kBox.left * c.zoom / 100, kBox.top * c.zoom / 100), kLine);
    }
}

TEST(ShapePainter, GradientIsDroppedInBlackAndWhite)
{
    auto e = MakeFigure(ElementKind::Rectangle, kBox, kLine, kFill);
    e->m_ObjectData.Property.Figure.SubColorCount = 2;
    e->m_ObjectData.Property.Figure.SubColor0 = RGB(255, 0, 0);
    e->m_ObjectData.Property.Figure.SubColor1 = RGB(0, 255, 0);
    // Both a gradient and a pattern are set, so the test can see which of them each mode keeps.
    e->m_ObjectData.Property.Figure.Brush = 3;
    RasterFixture f(60, 50);
    {
        // Black and white cannot show a gradient, so its colours are dropped and the pattern brush
        // takes over.
        CShapePainter sp(e.get(), 100, &f.dc, true, DrawModeMonochrome, 0);
        EXPECT_EQ(sp.GetGradientCount(), 0);
        EXPECT_TRUE(sp.HasPatternBrush());
    }
    {
        CShapePainter sp(e.get(), 100, &f.dc, true, DrawModeColor, 0);
        // The background counts as the first colour: kFill, SubColor0 and SubColor1 make three
        // from a SubColorCount of 2.
        EXPECT_EQ(sp.GetGradientCount(), 3);
        EXPECT_EQ(sp.GetGradientColors()[0], kFill);
        EXPECT_EQ(sp.GetGradientColors()[2], RGB(0, 255, 0));
    }
    {
        CShapePainter sp(e.get(), 100, &f.dc, true, DrawModeGray, 0);
        // Entry 1 is SubColor0, pure red, and 255 / 3 = 85.
        EXPECT_EQ(sp.GetGradientColors()[1], RGB(85, 85, 85));
    }
    {
        // The outline sketch fills nothing.
        CShapePainter sp(e.get(), 100, &f.dc, true, DrawModeSketch, 0);
        EXPECT_EQ(sp.GetGradientCount(), 0);
        EXPECT_FALSE(sp.HasPatternBrush());
    }
}

TEST(ShapePainter, GradientFillsTheShapeBetweenItsColours)
{
    // No outline, so the pixels next to the edges show the gradient itself.
    auto e = MakeFigure(ElementKind::Rectangle, RECT{0, 0, 64, 20}, CLR_NONE, RGB(0, 0, 0));
    e->m_ObjectData.Property.Figure.SubColorCount = 1;
    e->m_ObjectData.Property.Figure.SubColor0 = RGB(250, 250, 250);
    e->m_ObjectData.Property.Figure.GradationEffect = 1; // left to right
    RasterFixture f(80, 30, RGB(0, 200, 0));
    PaintBoxPolygon(ElementPaint{*e, &f.dc, 100, 0, false, nullptr, nullptr, StyleShapeData{}});
    const COLORREF left = f.At(1, 10), right = f.At(62, 10);
    // Across 64 pixels from 0 to 250 the exact value is about 4 at x = 1 and 242 at x = 62; the
    // wide bounds allow for a gradient painted in steps.
    EXPECT_LT(GetRValue(left), 40);
    EXPECT_GT(GetRValue(right), 200);
    EXPECT_LT(GetRValue(f.At(20, 10)), GetRValue(f.At(40, 10)));
    EXPECT_EQ(f.At(70, 10), RGB(0, 200, 0));
}

TEST(ShapePainter, DoubleLineDrawsTheWhiteInnerLine)
{
    auto e = MakeFigure(ElementKind::Rectangle, RECT{10, 10, 50, 40}, RGB(0, 0, 0), RGB(255, 255, 0),
                        static_cast<SHORT>(0x8000));
    // The ground is green and the fill yellow, so white found in the band can come only from the
    // inner line.
    RasterFixture f(60, 50, RGB(0, 200, 0));
    {
        CShapePainter sp(e.get(), 200, &f.dc, true, 0, 0);
        ASSERT_NE(sp.GetInnerPen(), nullptr);
    }
    PaintBoxPolygon(ElementPaint{*e, &f.dc, 100, 0, false, nullptr, nullptr, StyleShapeData{}});
    // A 3-pixel black band on the left edge with white down its middle.
    const std::set<COLORREF> row = f.ColoursOfRow(25, 7, 14);
    EXPECT_TRUE(row.count(0u));
    EXPECT_TRUE(row.count(0xFFFFFFu));
    EXPECT_EQ(f.At(25, 25), RGB(255, 255, 0));
}

TEST(ShapePainter, PolygonOfOnePointDrawsNothing)
{
    auto e = MakeFigure(ElementKind::Rectangle, kBox, kLine, kFill);
    RasterFixture f(60, 50);
    const QImage before = f.Pixels();
    // Highlight mode brings in the tint and the redrawn outline as well, and neither may leave a
    // mark for a refused polygon.
    CShapePainter sp(e.get(), 100, &f.dc, true, DrawModeHighlight, 0);
    const POINT one{20, 20};
    sp.DrawPolygon(&one, 1, nullptr, 0, nullptr);
    // A null point array is refused even though the count is 4.
    sp.DrawPolygon(nullptr, 4, nullptr, 0, nullptr);
    EXPECT_EQ(DifferingPixels(before, f.Pixels()), 0);
    // And the operations without a DC do nothing.
    CShapePainter none(e.get(), 100, nullptr, true, 0, 0);
    none.DrawRoundRect();
    none.DrawPie();
    none.DrawChord();
    none.DrawFrameRect();
}

TEST(ShapePainter, PatternAboveOneHundredPercentIsMagnified)
{
    // Pattern 2 is a tile of the resource library: at 100 the DC's brush
    // tiles it 8 pixels wide, at 300 the tile is three times larger, so the
    // pictures differ while the outline stays.
    auto e = MakeFigure(ElementKind::Rectangle, RECT{0, 0, 30, 20}, RGB(0, 0, 0), RGB(255, 0, 0));
    e->m_ObjectData.Property.Figure.Brush = 2;
    e->m_ObjectData.Property.Figure.SubColor0 = RGB(0, 0, 255);
    if (GetPatternTileId(2) == 0)
        GTEST_SKIP() << "no tile";
    // Both surfaces are 100 x 70, enough for the 30 x 20 box at 300 percent, which takes 90 x 60.
    RasterFixture at100(100, 70), at300(100, 70);
    PaintBoxPolygon(ElementPaint{*e, &at100.dc, 100, 0, false, nullptr, nullptr, StyleShapeData{}});
    PaintBoxPolygon(ElementPaint{*e, &at300.dc, 300, 0, false, nullptr, nullptr, StyleShapeData{}});
    // Both colours appear at both zooms.
    for (RasterFixture* f : {&at100, &at300})
    {
        int red = 0, blue = 0;
        for (int y = 2; y < 18; ++y)
            for (int x = 2; x < 28; ++x)
            {
                // Each comparison adds 0 or 1, so this counts the pixels that match exactly.
                red += f->At(x, y) == RGB(255, 0, 0);
                blue += f->At(x, y) == RGB(0, 0, 255);
            }
        EXPECT_GT(red, 0);
        EXPECT_GT(blue, 0);
    }
    // The magnified tile has runs three times as long.
    auto longestRun = [](RasterFixture& f, int y, int x0, int x1) {
        int best = 0, run = 0;
        // No RGB value equals CLR_INVALID, so the first pixel starts a run of 1.
        COLORREF last = CLR_INVALID;
        for (int x = x0; x < x1; ++x)
        {
            const COLORREF c = f.At(x, y);
            run = c == last ? run + 1 : 1;
            last = c;
            best = std::max(best, run);
        }
        return best;
    };
    int best100 = 0, best300 = 0;
    for (int y = 3; y < 17; ++y)
        best100 = std::max(best100, longestRun(at100, y, 2, 28));
    // These limits are three times those used at 100 (3 to 17 and 2 to 28), so both scans cover
    // the same part of the shape.
    for (int y = 9; y < 51; ++y)
        best300 = std::max(best300, longestRun(at300, y, 6, 84));
    // Twice the length is enough to tell a magnified tile from an unmagnified one and leaves slack
    // below the full factor of three.
    EXPECT_GE(best300, 2 * best100);
}

TEST(ShapePainter, PieAndChordGuideInSelectionMode)
{
    auto e = MakeFigure(ElementKind::Sector, RECT{10, 10, 50, 50}, RGB(0, 0, 0), RGB(255, 255, 0));
    // The ellipse has its centre at (30, 30) and a radius of 20; the arc ends are its rightmost
    // and topmost points, so the pie is the upper right quarter.
    SetArcEnds(*e, POINT{50, 30}, POINT{30, 10});
    e->SetPointEditMode(true, true);
    ASSERT_TRUE(e->IsPointEditMode());
    RasterFixture sel(60, 60), plain(60, 60);
    // The element is in point edit mode for both pictures, so the draw mode alone decides whether
    // the guide appears.
    PaintPie(ElementPaint{*e, &sel.dc, 100, DrawModeSelection, false, nullptr, nullptr, StyleShapeData{}});
    PaintPie(ElementPaint{*e, &plain.dc, 100, DrawModeColor, false, nullptr, nullptr, StyleShapeData{}});
    // The dotted guide runs round the part of the ellipse the pie leaves out.
    EXPECT_GT(sel.Count(0xC0C0C0, 60, 60), 0);
    EXPECT_EQ(plain.Count(0xC0C0C0, 60, 60), 0);
    // The pie's quarter is filled in both.
    EXPECT_EQ(sel.At(38, 22), RGB(255, 255, 0));
    EXPECT_EQ(plain.At(38, 22), RGB(255, 255, 0));
    EXPECT_EQ(plain.At(20, 40), RGB(255, 255, 255));
}

TEST(ShapePainter, TintRectKeepsInsideTheClip)
{
    auto e = MakeFigure(ElementKind::Rectangle, kBox, kLine, kFill);
    RasterFixture f(60, 50, RGB(100, 100, 100));
    CShapePainter sp(e.get(), 100, &f.dc, true, DrawModeHighlight, 0);
    CRgn clip;
    clip.CreateRectRgn(0, 0, 20, 50);
    // The rectangle spans x 10 to 30 and the clip ends at 20, so only x 10 to 20 is tinted. The
    // probes take one pixel in both, one past the clip and one below the rectangle.
    sp.TintRect(RECT{10, 10, 30, 20}, &clip);
    const COLORREF tinted = (RGB(100, 100, 100) & 0x808080) | 0xFFC0C0;
    EXPECT_EQ(f.At(15, 15), tinted);
    EXPECT_EQ(f.At(25, 15), RGB(100, 100, 100));
    EXPECT_EQ(f.At(15, 25), RGB(100, 100, 100));
}

TEST(ShapePainter, CheckDrawableRefusesALockedElement)
{
    auto e = MakeFigure(ElementKind::Rectangle, kBox, kLine, kFill);
    EXPECT_NO_THROW(CShapePainter::CheckDrawable(*e));
    e->SetTextEditable(false);
    // Caught by hand rather than with EXPECT_THROW because MFC exceptions are thrown as pointers,
    // and the catcher has to call Delete to free them.
    bool bThrown = false;
    try
    {
        CShapePainter::CheckDrawable(*e);
    }
    catch (CUserException* ex)
    {
        bThrown = true;
        ex->Delete();
    }
    EXPECT_TRUE(bThrown);
}

} // namespace

namespace
{

TEST(ShapePainter, WideDashedLineKeepsItsDashes)
{
    // No fill, so the gaps between the dashes show the white paper; a solid line would leave only
    // black in the row.
    auto e = MakeFigure(ElementKind::Rectangle, RECT{10, 10, 90, 40}, RGB(0, 0, 0), CLR_NONE, 2);
    e->m_ObjectData.DiagramStyle.Style = 1;
    RasterFixture f(100, 50);
    PaintBoxPolygon(ElementPaint{*e, &f.dc, 100, 0, false, nullptr, nullptr, StyleShapeData{}});
    // Row 10 is the top edge. The stretch from 14 to 86 stays clear of the corners at 10 and 90,
    // where the side lines would add ink of their own.
    const std::set<COLORREF> top = f.ColoursOfRow(10, 14, 86);
    EXPECT_TRUE(top.count(RGB(0, 0, 0)));
    EXPECT_TRUE(top.count(RGB(255, 255, 255)));
}

} // namespace

namespace
{

// A relation symbol's band corners along its axis: (10, 50) to (110, 50),
// 20 units thick (200 tenths); the correlation symbol is 4/7 as thick.
TEST(ShapePainter, RelationSymbolBandAlongTheAxis)
{
    // Growing by 2 moves each side outwards, so thickness and length both gain 4: 20 becomes 24
    // and 100 becomes 104. For the correlation 20 * 4 / 7 gives 11, and half of that, cut to 5,
    // puts the corners at 45 and 55, so they lie 10 apart although the thickness is 11.
    struct Case
    {
        const char* name;
        int kind;
        int grow;
        RECT corners; // points 0 and 2
        int thickness, length;
    } cases[] = {
        {"cause", ElementKind::CauseEffect, 0, {10, 40, 110, 60}, 20, 100},
        {"cause grown by 2", ElementKind::CauseEffect, 2, {8, 38, 112, 62}, 24, 104},
        {"correlation", ElementKind::Correlation, 0, {10, 45, 110, 55}, 11, 100},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Top and bottom are equal: the rectangle holds just the axis, and the thickness comes
        // from the height in tenths set next.
        auto e = MakeFigure(c.kind, RECT{10, 50, 110, 50}, kLine, kFill);
        e->SetHeightTenths(200);
        CShapePainter sp(e.get(), 100, nullptr, false, 0, c.grow);
        // The corners run from the top left across to the right, down, and back to the left; kinds
        // of drawing that join the points in order depend on this.
        EXPECT_EQ(sp.GetPoint(0).x, c.corners.left);
        EXPECT_EQ(sp.GetPoint(0).y, c.corners.top);
        EXPECT_EQ(sp.GetPoint(1).x, c.corners.right);
        EXPECT_EQ(sp.GetPoint(1).y, c.corners.top);
        EXPECT_EQ(sp.GetPoint(2).x, c.corners.right);
        EXPECT_EQ(sp.GetPoint(2).y, c.corners.bottom);
        EXPECT_EQ(sp.GetPoint(3).x, c.corners.left);
        EXPECT_EQ(sp.GetPoint(3).y, c.corners.bottom);
        EXPECT_EQ(sp.GetThickness(), c.thickness);
        EXPECT_EQ(sp.GetLength(), c.length);
        EXPECT_EQ(sp.GetShortSide(), std::min(c.thickness, c.length));
    }
}

} // namespace

} // namespace shape_painter_test
