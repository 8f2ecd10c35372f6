// Paths, angle arcs, point-typed polylines, clip offsets, palettes, banded
// DIBs and pattern pens: hand-built records (laid out as the format
// documents them) play to the expected pixels, and odd or truncated ones
// play nothing.
#include "tests/support/GdiTestSupport.h"
#include "tests/support/LittleEndian.h"

#include "framework/gdi/EmfPlayer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace emf_player_records_test
{

namespace
{

// Metafile bytes are assembled by hand, played onto a small raster surface and checked pixel by
// pixel. EmfBuilder gathers records in call order, Bytes() puts a header and an end record around
// them, and Play() loads the result and plays it at one pixel per unit. Order matters as in a real
// metafile: an object is created in a slot before it is selected, and a path is begun and ended
// before it is filled, stroked or made a clip. Most tests share one colour code: red from the pen,
// blue from the brush, white where nothing was drawn. The malformed records are kept in a table,
// each played in the surroundings its entry asks for.
constexpr int W = 40;
constexpr int H = 30;
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kYellow = RGB(255, 255, 0);
// Or-ed with a stock object number, this makes a handle that names a built-in object, so no slot
// has to be filled before it is selected.
constexpr DWORD kStock = ENHMETA_STOCK_OBJECT;

// A metafile whose frame is W x H pixels (a hundredth of a millimetre is a
// pixel of its reference device), played into the same rectangle.
class EmfBuilder
{
public:
    // Frames a body as type, size, data. The body is taken by value, so the padding never reaches
    // the caller's copy, which some tests use for several records.
    EmfBuilder& Rec(DWORD type, LeBytes body = LeBytes())
    {
        // Record sizes are multiples of four bytes. The padding has to come before the size is
        // written, because the size counts it: a 7-byte body gives a record of 8 + 8 = 16 bytes.
        while (body.b.size() % 4 != 0)
            body.b.push_back(0);
        LeBytes r;
        r.D(static_cast<long>(type)).D(static_cast<long>(8 + body.Size())).Raw(body.b);
        m_records.push_back(r.b);
        return *this;
    }
    // A record as it is, padding and size field included.
    EmfBuilder& RawRec(const std::vector<BYTE>& bytes)
    {
        // Nothing is checked or padded here, so the caller answers for the size field. Bytes()
        // still counts the record and its length in the header.
        m_records.push_back(bytes);
        return *this;
    }
    EmfBuilder& Dword(DWORD type, long v) { return Rec(type, LeBytes().D(v)); }
    EmfBuilder& Point(DWORD type, long x, long y) { return Rec(type, LeBytes().Ds({x, y})); }
    EmfBuilder& Box(DWORD type, long l, long t, long r, long b) { return Rec(type, LeBytes().Ds({l, t, r, b})); }
    EmfBuilder& Pen(DWORD ih, long style, long width, COLORREF c)
    {
        // A logical pen's width is a point of which only x counts, hence the 0 between the width
        // and the colour.
        return Rec(Emr::CREATEPEN, LeBytes().Ds({static_cast<long>(ih), style, width, 0, static_cast<long>(c)}));
    }
    EmfBuilder& Brush(DWORD ih, COLORREF c)
    {
        return Rec(Emr::CREATEBRUSHINDIRECT, LeBytes().Ds({static_cast<long>(ih), BS_SOLID, static_cast<long>(c), 0}));
    }
    EmfBuilder& Select(DWORD ih) { return Dword(Emr::SELECTOBJECT, static_cast<long>(ih)); }
    // A red pen in slot 1 and a blue brush in slot 2, selected.
    EmfBuilder& RedOnBlue() { return Pen(1, PS_SOLID, 1, kRed).Brush(2, kBlue).Select(1).Select(2); }
    EmfBuilder& Poly(DWORD type, std::initializer_list<POINT> pts)
    {
        LeBytes b;
        // The bounds are left at zero here and in the other hand-built records, so the expected
        // pixels have to come from the points and not from the bounds.
        b.Ds({0, 0, 0, 0, static_cast<long>(pts.size())});
        for (const POINT& p : pts)
            b.Ds({p.x, p.y});
        return Rec(type, b);
    }
    EmfBuilder& Path(DWORD type)
    {
        // The three records that paint a path (fill, stroke and fill, stroke) have consecutive
        // type numbers and carry a bounds rectangle. The other path records are just type and
        // size, 8 bytes in all.
        return Rec(type, type >= Emr::FILLPATH && type <= Emr::STROKEPATH ? LeBytes().Ds({0, 0, 0, 0}) : LeBytes());
    }

    // Builds the whole file afresh on each call and leaves the records alone, so a test can play a
    // builder, add records and play it again. The handle count includes slot 0, which belongs to
    // the metafile itself: 8 leaves slots 1 to 7 for objects.
    std::vector<BYTE> Bytes(WORD nHandles = 8) const
    {
        std::vector<BYTE> body;
        for (const auto& r : m_records)
            body.insert(body.end(), r.begin(), r.end());
        LeBytes eof;
        // The end record has no palette entries, and its last field repeats its own size of 20.
        eof.Ds({static_cast<long>(Emr::EOF_), 20, 0, 16, 20});
        body.insert(body.end(), eof.b.begin(), eof.b.end());
        // The header is built last because it states the totals: the bytes of header and body
        // together, and the number of records plus two for the header and the end record.
        LeBytes h;
        // The bounds include their last pixel, hence W - 1 and H - 1, while the frame is given by
        // its edges, W and H.
        h.Ds({static_cast<long>(Emr::HEADER), 108, 0, 0, W - 1, H - 1, 0, 0, W, H});
        h.D(static_cast<long>(ENHMETA_SIGNATURE)).D(0x10000).D(static_cast<long>(108 + body.size()));
        h.D(static_cast<long>(m_records.size() + 2)).W(nHandles).W(0).Ds({0, 0, 0});
        // A device of 100000 pixels across 1000 mm has 100 pixels a millimetre, which makes a
        // frame unit of 0.01 mm exactly one pixel. The closing pair gives the same size in
        // micrometres and brings the header to its 108 bytes.
        h.Ds({100000, 100000, 1000, 1000, 0, 0, 0, 1000000, 1000000});
        h.Raw(body);
        return h.b;
    }

private:
    std::vector<std::vector<BYTE>> m_records;
};

// False means either that the bytes were not accepted as a metafile or that playing failed. The
// handle is released before returning in both outcomes, and the picture stays in the fixture for
// the caller to read.
bool Play(const EmfBuilder& emf, RasterFixture& f)
{
    std::vector<BYTE> b = emf.Bytes();
    HENHMETAFILE h = SetEnhMetaFileBits(static_cast<UINT>(b.size()), b.data());
    if (h == nullptr)
        return false;
    // The rectangle has the size of the frame, so coordinates in the records are also pixel
    // positions in the fixture.
    RECT rc{0, 0, W, H};
    BOOL ok = PlayEnhMetaFile(&f.dc, h, &rc);
    DeleteEnhMetaFile(h);
    return ok != FALSE;
}

// True when the colour is in the 3 x 3 pixels around (x, y): for lines and
// curves whose rounding may fall either side.
bool Near(const RasterFixture& f, int x, int y, COLORREF c)
{
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (f.At(x + dx, y + dy) == c)
                return true;
    return false;
}

// A DIB header of colours table entries; negative heights are top-down.
std::vector<BYTE> DibHeader(int w, int h, int bitCount = 32, int colours = 0)
{
    LeBytes b;
    // Gives the 40 header bytes alone. A caller that asks for colour table entries has to append
    // the table itself, ahead of the pixel bits.
    b.Ds({40, w, h}).W(1).W(bitCount).Ds({BI_RGB, 0, 0, 0, colours, 0});
    return b.b;
}

std::vector<BYTE> Pixels(std::initializer_list<COLORREF> colours)
{
    LeBytes b;
    // DIB pixels are stored blue first, the reverse of a COLORREF. At four bytes a pixel every row
    // is already aligned, so rows can simply follow one another.
    for (COLORREF c : colours)
        b.Bs({GetBValue(c), GetGValue(c), GetRValue(c), 0});
    return b.b;
}

} // namespace

// ---- paths --------------------------------------------------------------------

struct FillModeCase
{
    int mode;
    bool overlapFilled;
};

void PrintTo(const FillModeCase& c, std::ostream* os)
{
    *os << (c.mode == WINDING ? "WINDING" : "ALTERNATE");
}

class PathFillMode : public ::testing::TestWithParam<FillModeCase>
{
};

TEST_P(PathFillMode, TriangleAndRectangleFillByTheMode)
{
    // Both figures turn the same way (counter-clockwise on the page, as a
    // rectangle in a path does by default): winding fills their overlap,
    // alternate leaves it empty.
    EmfBuilder e;
    e.RedOnBlue().Path(Emr::BEGINPATH);
    e.Box(Emr::RECTANGLE, 5, 5, 25, 25);
    e.Poly(Emr::POLYGON, {{15, 15}, {25, 28}, {35, 15}});
    // The fill mode is set after the path is finished, so it has to be the mode in force at the
    // fill that counts, not the one at the time of drawing.
    e.Path(Emr::ENDPATH).Dword(Emr::SETPOLYFILLMODE, GetParam().mode).Path(Emr::FILLPATH);
    RasterFixture f(W, H);
    ASSERT_TRUE(Play(e, f));
    EXPECT_EQ(f.At(10, 10), kBlue); // rectangle only
    EXPECT_EQ(f.At(30, 17), kBlue); // triangle only
    // (20, 18) lies in both figures: the rectangle ends at x 25, and the triangle's left edge is
    // at about x 17 on this row. Two turns the same way give a winding count of 2, which fills,
    // and an even crossing count, which does not.
    EXPECT_EQ(f.At(20, 18), GetParam().overlapFilled ? kBlue : kWhite);
    EXPECT_EQ(f.At(2, 2), kWhite);
    EXPECT_EQ(f.At(30, 26), kWhite);
    EXPECT_EQ(f.Count(kRed, W, H), 0); // filling uses no pen
}

INSTANTIATE_TEST_SUITE_P(Modes, PathFillMode,
                         ::testing::Values(FillModeCase{ALTERNATE, false}, FillModeCase{WINDING, true}));

TEST(EmfPathRecords, StrokeDrawsTheOutlineAndStrokeAndFillBoth)
{
    // The same triangle is used for both records, so only the inside pixel (25, 9) may differ
    // between them.
    for (DWORD op : {Emr::STROKEPATH, Emr::STROKEANDFILLPATH})
    {
        SCOPED_TRACE(op == Emr::STROKEPATH ? "stroke" : "stroke and fill");
        EmfBuilder e;
        e.RedOnBlue().Path(Emr::BEGINPATH);
        // Only two sides are drawn; CLOSEFIGURE has to supply the third. That side runs from (30,
        // 20) to (5, 5) and is at y 12.2 where x is 17, so it is looked for with Near.
        e.Point(Emr::MOVETOEX, 5, 5).Point(Emr::LINETO, 30, 5).Point(Emr::LINETO, 30, 20);
        e.Path(Emr::CLOSEFIGURE).Path(Emr::ENDPATH).Path(op);
        RasterFixture f(W, H);
        ASSERT_TRUE(Play(e, f));
        EXPECT_EQ(f.At(12, 5), kRed);
        EXPECT_EQ(f.At(30, 12), kRed);
        EXPECT_TRUE(Near(f, 17, 12, kRed)); // the closing line back to (5, 5)
        EXPECT_EQ(f.At(25, 9), op == Emr::STROKEPATH ? kWhite : kBlue);
        EXPECT_EQ(f.At(10, 15), kWhite);
    }
}

// A rectangle's right and bottom edges are exclusive. For 5, 6, 21, 17 the last outlined pixel is
// (20, 16), and the path has to make the same allowance or its stroke would be one pixel too
// large.
TEST(EmfPathRecords, StrokedRectanglePathCoversWhatTheRectangleDraws)
{
    EmfBuilder direct, path;
    // The null brush leaves only the outline, since stroking the path does not fill it either.
    direct.RedOnBlue().Select(kStock | NULL_BRUSH).Box(Emr::RECTANGLE, 5, 6, 21, 17);
    path.RedOnBlue().Path(Emr::BEGINPATH).Box(Emr::RECTANGLE, 5, 6, 21, 17).Path(Emr::ENDPATH).Path(Emr::STROKEPATH);
    RasterFixture a(W, H), b(W, H);
    ASSERT_TRUE(Play(direct, a));
    ASSERT_TRUE(Play(path, b));
    EXPECT_EQ(a.Picture(0, 0, W, H, kRed), b.Picture(0, 0, W, H, kRed));
    EXPECT_EQ(b.At(20, 16), kRed);
    EXPECT_EQ(b.At(21, 16), kWhite);
}

struct ShapeCase
{
    const char* name;
    DWORD type;
    // The record's body after type and size, one 32-bit value per entry. Shapes that take a point
    // list carry their zero bounds and count here too.
    std::vector<long> args;
    bool clockwise;
    POINT inside;
    POINT outside;
};

void PrintTo(const ShapeCase& c, std::ostream* os)
{
    *os << c.name;
}

class PathShape : public ::testing::TestWithParam<ShapeCase>
{
};

// The points in the table are picked to tell similar shapes apart. The pie from (35, 15)
// counter-clockwise to (20, 5) is the upper right quarter, so it holds (26, 10); the chord with
// the same arc is cut off by a line at y 9 there, so it does not. Clockwise, the pie is the other
// three quarters and the two points swap roles. The curve peaks at y 6.25, which leaves (20, 3)
// outside although its control points reach y 0.
TEST_P(PathShape, FilledPathCoversTheShape)
{
    const ShapeCase& c = GetParam();
    EmfBuilder e;
    e.RedOnBlue();
    // The direction is set before the path begins, so it already holds when the shape is added.
    if (c.clockwise)
        e.Dword(Emr::SETARCDIRECTION, AD_CLOCKWISE);
    LeBytes args;
    for (long v : c.args)
        args.D(v);
    e.Path(Emr::BEGINPATH).Rec(c.type, args).Path(Emr::ENDPATH).Path(Emr::FILLPATH);
    RasterFixture f(W, H);
    ASSERT_TRUE(Play(e, f));
    EXPECT_EQ(f.At(c.inside.x, c.inside.y), kBlue);
    EXPECT_EQ(f.At(c.outside.x, c.outside.y), kWhite);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, PathShape,
    ::testing::Values(
        ShapeCase{"Ellipse", Emr::ELLIPSE, {5, 5, 35, 25}, false, {20, 15}, {6, 6}},
        ShapeCase{"RoundRect", Emr::ROUNDRECT, {5, 5, 35, 25, 16, 16}, false, {6, 15}, {5, 5}},
        ShapeCase{"Pie", Emr::PIE, {5, 5, 35, 25, 35, 15, 20, 5}, false, {26, 10}, {14, 20}},
        ShapeCase{"PieClockwise", Emr::PIE, {5, 5, 35, 25, 35, 15, 20, 5}, true, {14, 20}, {26, 10}},
        ShapeCase{"Chord", Emr::CHORD, {5, 5, 35, 25, 35, 15, 20, 5}, false, {29, 9}, {26, 10}},
        ShapeCase{"Bezier", Emr::POLYBEZIER, {0, 0, 0, 0, 4, 5, 25, 5, 0, 35, 0, 35, 25}, false, {20, 20}, {20, 3}}),
    [](const ::testing::TestParamInfo<ShapeCase>& i) { return std::string(i.param.name); });

// Shapes between BEGINPATH and ENDPATH only add to the path. Each of the three metafiles lacks a
// usable path when painting is asked for, or never asks for it; playing must still succeed and
// leave every pixel white.
TEST(EmfPathRecords, DrawingWhileThePathIsOpenOrAbortedShowsNothing)
{
    EmfBuilder open, aborted, unfinished;
    open.RedOnBlue().Path(Emr::BEGINPATH).Box(Emr::RECTANGLE, 5, 5, 25, 25).Point(Emr::LINETO, 30, 20);
    aborted.RedOnBlue().Path(Emr::BEGINPATH).Box(Emr::RECTANGLE, 5, 5, 25, 25).Path(Emr::ENDPATH);
    aborted.Path(Emr::ABORTPATH).Path(Emr::FILLPATH).Path(Emr::STROKEPATH);
    // Filling needs a finished path.
    unfinished.RedOnBlue().Path(Emr::BEGINPATH).Box(Emr::RECTANGLE, 5, 5, 25, 25).Path(Emr::FILLPATH);
    const struct
    {
        const char* name;
        const EmfBuilder* emf;
    } cases[] = {{"open", &open}, {"aborted", &aborted}, {"unfinished", &unfinished}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        RasterFixture f(W, H);
        ASSERT_TRUE(Play(*c.emf, f));
        EXPECT_EQ(f.Count(kWhite, W, H), W * H);
    }
    // After the abort, shapes draw again.
    aborted.Box(Emr::RECTANGLE, 5, 5, 25, 25);
    RasterFixture f(W, H);
    ASSERT_TRUE(Play(aborted, f));
    EXPECT_EQ(f.At(10, 10), kBlue);
    EXPECT_EQ(f.At(5, 5), kRed);
}

// Painting a path uses it up. The green fill after the stroke finds no path, so not one green
// pixel may appear.
TEST(EmfPathRecords, PathIsGoneOnceUsed)
{
    EmfBuilder e;
    e.RedOnBlue().Path(Emr::BEGINPATH).Box(Emr::RECTANGLE, 5, 5, 25, 25).Path(Emr::ENDPATH);
    e.Path(Emr::STROKEPATH).Brush(3, kGreen).Select(3).Path(Emr::FILLPATH);
    RasterFixture f(W, H);
    ASSERT_TRUE(Play(e, f));
    EXPECT_EQ(f.At(5, 5), kRed);
    EXPECT_EQ(f.Count(kGreen, W, H), 0);
}

TEST(EmfPathRecords, WidenedPathFillsThePensOutline)
{
    // A geometric pen six units wide with flat ends: the widened line is a
    // band from x 5 to 35, y 12 to 18.
    LeBytes pen;
    // Slot 3, four zeros for the absent bitmap, then style, width, brush style, colour and hatch,
    // and no custom dashes. The pen's colour of 0 is never seen, because the widened path is
    // filled with the blue brush.
    pen.Ds({3, 0, 0, 0, 0, static_cast<long>(PS_GEOMETRIC | PS_ENDCAP_FLAT), 6, BS_SOLID, 0, 0, 0});
    EmfBuilder e;
    e.RedOnBlue().Rec(Emr::EXTCREATEPEN, pen).Select(3);
    e.Path(Emr::BEGINPATH).Point(Emr::MOVETOEX, 5, 15).Point(Emr::LINETO, 35, 15).Path(Emr::ENDPATH);
    // Widening replaces the line by the outline of what the pen would cover, here three units to
    // either side of y 15. The line itself has no area and would fill nothing.
    e.Path(Emr::WIDENPATH).Path(Emr::FILLPATH);
    RasterFixture f(W, H);
    ASSERT_TRUE(Play(e, f));
    EXPECT_EQ(f.At(20, 12), kBlue);
    EXPECT_EQ(f.At(20, 17), kBlue);
    EXPECT_EQ(f.At(6, 15), kBlue);
    EXPECT_EQ(f.At(20, 10), kWhite);
    EXPECT_EQ(f.At(20, 19), kWhite);
    EXPECT_EQ(f.At(3, 15), kWhite); // flat ends

    // Where the pen's outline overlaps itself (a line crossing itself), the
    // widened path is still filled, whatever the fill mode.
    EmfBuilder cross;
    cross.RedOnBlue().Rec(Emr::EXTCREATEPEN, pen).Select(3).Path(Emr::BEGINPATH);
    // The first and last strokes cross at (20, 15). Counting both there would give an even number,
    // which ALTERNATE leaves empty, so that pixel shows whether the overlap is still filled.
    cross.Poly(Emr::POLYLINE, {{5, 5}, {35, 25}, {35, 5}, {5, 25}}).Path(Emr::ENDPATH);
    cross.Dword(Emr::SETPOLYFILLMODE, ALTERNATE).Path(Emr::WIDENPATH).Path(Emr::FILLPATH);
    RasterFixture x(W, H);
    ASSERT_TRUE(Play(cross, x));
    EXPECT_EQ(x.At(20, 15), kBlue);
    EXPECT_EQ(x.At(34, 12), kBlue);
    EXPECT_EQ(x.At(20, 5), kWhite);

    // A one-pixel pen does not widen: the bare line has no area to fill.
    EmfBuilder thin;
    thin.RedOnBlue().Path(Emr::BEGINPATH).Point(Emr::MOVETOEX, 5, 15).Point(Emr::LINETO, 35, 15);
    thin.Path(Emr::ENDPATH).Path(Emr::WIDENPATH).Path(Emr::FILLPATH);
    RasterFixture g(W, H);
    ASSERT_TRUE(Play(thin, g));
    EXPECT_EQ(g.Count(kBlue, W, H), 0);
}

// Flattening turns curves into line segments ahead of the fill. The blue pixels must match
// exactly, so filling a curved path has to give the same edge as filling its flattened form.
TEST(EmfPathRecords, FlattenedPathFillsAsTheCurvedOne)
{
    EmfBuilder curved, flat;
    for (EmfBuilder* e : {&curved, &flat})
        e->RedOnBlue().Path(Emr::BEGINPATH).Box(Emr::ELLIPSE, 4, 3, 36, 27).Path(Emr::ENDPATH);
    flat.Path(Emr::FLATTENPATH);
    curved.Path(Emr::FILLPATH);
    flat.Path(Emr::FILLPATH);
    RasterFixture a(W, H), b(W, H);
    ASSERT_TRUE(Play(curved, a));
    ASSERT_TRUE(Play(flat, b));
    EXPECT_EQ(a.Picture(0, 0, W, H, kBlue), b.Picture(0, 0, W, H, kBlue));
    EXPECT_EQ(b.At(20, 15), kBlue);
    EXPECT_EQ(b.At(5, 4), kWhite);
}

// ---- clipping -------------------------------------------------------------------

struct ClipModeCase
{
    // The three flags are the truth table of the region operation, with the existing clip as first
    // operand and the path as second. RGN_DIFF therefore keeps the old clip without the path.
    int mode;
    bool leftHalf; // (5, 5): inside the earlier clip only
    bool both;     // (15, 15): inside both
    bool pathOnly; // (25, 15): inside the path only
};

void PrintTo(const ClipModeCase& c, std::ostream* os)
{
    *os << "mode " << c.mode;
}

class ClipPathMode : public ::testing::TestWithParam<ClipModeCase>
{
};

// The old clip covers x 0 to 20 and the path x 10 to 30, y 10 to 20. A fill of the whole page then
// shows the combined clip; (35, 5) lies in neither and stays white in every mode.
TEST_P(ClipPathMode, PathCombinesWithTheClip)
{
    const ClipModeCase& c = GetParam();
    EmfBuilder e;
    e.Brush(2, kBlue).Select(2).Select(kStock | NULL_PEN);
    e.Box(Emr::INTERSECTCLIPRECT, 0, 0, 20, 30);
    e.Path(Emr::BEGINPATH).Box(Emr::RECTANGLE, 10, 10, 30, 20).Path(Emr::ENDPATH);
    e.Dword(Emr::SELECTCLIPPATH, c.mode);
    // With the null pen a rectangle is filled one pixel short on the right and at the bottom, so
    // one unit is added to reach the last column and row.
    e.Box(Emr::RECTANGLE, 0, 0, W + 1, H + 1);
    RasterFixture f(W, H);
    ASSERT_TRUE(Play(e, f));
    EXPECT_EQ(f.At(5, 5), c.leftHalf ? kBlue : kWhite);
    EXPECT_EQ(f.At(15, 15), c.both ? kBlue : kWhite);
    EXPECT_EQ(f.At(25, 15), c.pathOnly ? kBlue : kWhite);
    EXPECT_EQ(f.At(35, 5), kWhite);
}

INSTANTIATE_TEST_SUITE_P(Modes, ClipPathMode,
                         ::testing::Values(ClipModeCase{RGN_AND, false, true, false},
                                           ClipModeCase{RGN_OR, true, true, true},
                                           ClipModeCase{RGN_XOR, true, false, true},
                                           ClipModeCase{RGN_DIFF, true, false, false},
                                           ClipModeCase{RGN_COPY, false, true, true}));

TEST(EmfClipRecords, OffsetMovesTheMetafilesClipOnly)
{
    auto fillAll = [](EmfBuilder& e) {
        e.Brush(2, kBlue).Select(2).Select(kStock | NULL_PEN).Box(Emr::RECTANGLE, 0, 0, W + 1, H + 1);
    };
    // The clip moves with the offset.
    EmfBuilder moved;
    // The 10 x 10 clip moves to x 20 to 30, y 10 to 20, so exactly 100 pixels can be filled.
    moved.Box(Emr::INTERSECTCLIPRECT, 0, 0, 10, 10).Point(Emr::OFFSETCLIPRGN, 20, 10);
    fillAll(moved);
    RasterFixture a(W, H);
    ASSERT_TRUE(Play(moved, a));
    EXPECT_EQ(a.At(25, 15), kBlue);
    EXPECT_EQ(a.At(5, 5), kWhite);
    EXPECT_EQ(a.Count(kBlue, W, H), 100);

    // The caller's clip stays where it was, around the moved one.
    EmfBuilder inside;
    // The moved clip spans x 25 to 35, but the caller's ends at 30. (32, 5) is inside the first
    // and outside the second, so it must stay white.
    inside.Box(Emr::INTERSECTCLIPRECT, 0, 0, 10, 10).Point(Emr::OFFSETCLIPRGN, 25, 0);
    fillAll(inside);
    RasterFixture b(W, H);
    b.dc.IntersectClipRect(0, 0, 30, 30);
    ASSERT_TRUE(Play(inside, b));
    EXPECT_EQ(b.At(27, 5), kBlue);
    EXPECT_EQ(b.At(32, 5), kWhite);
    EXPECT_EQ(b.At(5, 5), kWhite);

    // Without a clip of its own the offset changes nothing.
    EmfBuilder none;
    // Were the caller's clip moved by mistake, it would span x 5 to 35, and both (1, 1) and (32,
    // 1) would come out the other way round.
    none.Point(Emr::OFFSETCLIPRGN, 5, 0);
    fillAll(none);
    RasterFixture c(W, H);
    c.dc.IntersectClipRect(0, 0, 30, 30);
    ASSERT_TRUE(Play(none, c));
    EXPECT_EQ(c.At(1, 1), kBlue);
    EXPECT_EQ(c.At(32, 1), kWhite);
}

// The clip belongs to the saved state. After the restore the offset is undone, and the fill lands
// in x 0 to 10 again instead of 20 to 30.
TEST(EmfClipRecords, RestoredStateBringsBackTheClip)
{
    EmfBuilder e;
    e.Box(Emr::INTERSECTCLIPRECT, 0, 0, 10, 10).Rec(Emr::SAVEDC).Point(Emr::OFFSETCLIPRGN, 20, 0);
    e.Dword(Emr::RESTOREDC, -1).Brush(2, kBlue).Select(2).Select(kStock | NULL_PEN);
    e.Box(Emr::RECTANGLE, 0, 0, W + 1, H + 1);
    RasterFixture f(W, H);
    ASSERT_TRUE(Play(e, f));
    EXPECT_EQ(f.At(5, 5), kBlue);
    EXPECT_EQ(f.At(25, 5), kWhite);
}

// ---- lines and curves -------------------------------------------------------------

TEST(EmfCurveRecords, AngleArcDrawsFromTheCurrentPositionAndMovesIt)
{
    for (float sweep : {90.0f, -90.0f})
    {
        SCOPED_TRACE(testing::Message() << "sweep " << sweep);
        EmfBuilder e;
        e.RedOnBlue().Point(Emr::MOVETOEX, 5, 25);
        // Centre (20, 15), radius 10, start angle and sweep in degrees. The arc starts at (30,
        // 15); a positive sweep of 90 ends at (20, 5), a negative one at (20, 25).
        e.Rec(Emr::ANGLEARC, LeBytes().Ds({20, 15, 10}).F(0).F(sweep));
        // The end is chosen for each sweep so that the line from the arc's end stays clear of the
        // points tested on the arc.
        e.Point(Emr::LINETO, 5, sweep > 0 ? 5 : 28);
        RasterFixture f(W, H);
        ASSERT_TRUE(Play(e, f));
        EXPECT_TRUE(Near(f, 15, 21, kRed)); // the line to the arc's start (30, 15)
        if (sweep > 0)
        {
            // Counter-clockwise on the page, up to (20, 5).
            EXPECT_TRUE(Near(f, 27, 8, kRed));
            EXPECT_FALSE(Near(f, 27, 22, kRed));
            EXPECT_EQ(f.At(12, 5), kRed);
        }
        else
        {
            EXPECT_TRUE(Near(f, 27, 22, kRed));
            EXPECT_FALSE(Near(f, 27, 8, kRed));
            EXPECT_TRUE(Near(f, 12, 26, kRed)); // from (20, 25)
        }
        EXPECT_EQ(f.Count(kBlue, W, H), 0);
    }
}

TEST(EmfCurveRecords, ArcToMovesTheCurrentPositionToTheArcsEnd)
{
    EmfBuilder e;
    e.RedOnBlue().Point(Emr::MOVETOEX, 5, 25).Rec(Emr::ARCTO, LeBytes().Ds({10, 5, 30, 25, 30, 15, 20, 5}));
    // Had the current position stayed at (5, 25), this line would run down the column x 5 and
    // colour (5, 15).
    e.Point(Emr::LINETO, 5, 5);
    RasterFixture f(W, H);
    ASSERT_TRUE(Play(e, f));
    EXPECT_TRUE(Near(f, 27, 8, kRed)); // the arc, counter-clockwise from the right to the top
    EXPECT_EQ(f.At(12, 5), kRed);      // the line on from the arc's end at (20, 5)
    EXPECT_EQ(f.At(5, 15), kWhite);    // not from where the arc began
}

// The type bytes follow the points directly, whatever the width of the points. Rec pads the odd
// length: seven 16-bit points need 20 + 28 + 7 = 55 bytes and go out as 56.
std::vector<BYTE> PolyDrawBody(bool b16, const std::vector<POINT>& pts, const std::vector<BYTE>& types)
{
    LeBytes b;
    b.Ds({0, 0, 0, 0, static_cast<long>(pts.size())});
    for (const POINT& p : pts)
        if (b16)
            b.W(p.x).W(p.y);
        else
            b.Ds({p.x, p.y});
    b.b.insert(b.b.end(), types.begin(), types.end());
    return b.b;
}

TEST(EmfCurveRecords, PolyDrawFollowsItsPointTypes)
{
    // Two figures in one record: a triangle closed by the flag on its last point, then a curve
    // from (25, 5) whose three points are two controls and an end. The curve's middle is at (32.5,
    // 15), and (28, 15) lies on its hollow side.
    std::vector<POINT> pts{{5, 5}, {20, 5}, {20, 15}, {25, 5}, {35, 5}, {35, 25}, {25, 25}};
    std::vector<BYTE> types{PT_MOVETO,   PT_LINETO,  PT_LINETO | PT_CLOSEFIGURE, PT_MOVETO, PT_BEZIERTO,
                            PT_BEZIERTO, PT_BEZIERTO};
    for (bool b16 : {false, true})
    {
        SCOPED_TRACE(b16 ? "16-bit points" : "32-bit points");
        EmfBuilder e;
        e.RedOnBlue().Rec(b16 ? Emr::POLYDRAW16 : Emr::POLYDRAW, LeBytes().Raw(PolyDrawBody(b16, pts, types)));
        // Starts from the current position the record leaves behind, which must be the curve's end
        // (25, 25) for the line to pass (25, 27).
        e.Point(Emr::LINETO, 25, 29);
        RasterFixture f(W, H);
        ASSERT_TRUE(Play(e, f));
        EXPECT_EQ(f.At(12, 5), kRed);
        EXPECT_EQ(f.At(20, 10), kRed);
        EXPECT_TRUE(Near(f, 12, 10, kRed)); // closing line back to (5, 5)
        EXPECT_TRUE(Near(f, 32, 15, kRed)); // the curve's middle
        EXPECT_EQ(f.At(28, 15), kWhite);    // curves are not filled
        EXPECT_EQ(f.At(25, 27), kRed);      // drawn on from the last point
        EXPECT_EQ(f.Count(kBlue, W, H), 0);
    }
}

// Inside a path the same record adds its figures instead of drawing them. The slanted side is at y
// 21 where x is 25, so (25, 10) is inside the triangle.
TEST(EmfCurveRecords, PolyDrawInAPathIsFilled)
{
    std::vector<POINT> pts{{5, 5}, {30, 5}, {30, 25}};
    std::vector<BYTE> types{PT_MOVETO, PT_LINETO, PT_LINETO | PT_CLOSEFIGURE};
    EmfBuilder e;
    e.RedOnBlue().Path(Emr::BEGINPATH).Rec(Emr::POLYDRAW, LeBytes().Raw(PolyDrawBody(false, pts, types)));
    e.Path(Emr::ENDPATH).Path(Emr::FILLPATH);
    RasterFixture f(W, H);
    ASSERT_TRUE(Play(e, f));
    EXPECT_EQ(f.At(25, 10), kBlue);
    EXPECT_EQ(f.At(10, 20), kWhite);
}

// ---- palettes ---------------------------------------------------------------------

TEST(EmfPaletteRecords, PalettesHoldTheirSlotsAndColourIndexedBitmaps)
{
    LeBytes pal;
    pal.D(1).W(0x300).W(2).Bs({255, 0, 0, 0, 0, 255, 0, 0}); // red, green
    LeBytes entries;
    entries.Ds({1, 1, 1}).Bs({0, 0, 255, 0}); // entry 1 becomes blue
    // A one-pixel 8-bit DIB whose colour table holds the palette index 1.
    std::vector<BYTE> dib = DibHeader(1, 1, 8, 1);
    LeBytes table;
    // With DIB_PAL_COLORS the table holds 16-bit palette indices instead of colours. The second
    // word only pads the table to four bytes.
    table.W(1).W(0);
    LeBytes blt;
    // The fixed part is 8 + 72 = 80 bytes, so the bitmap header starts at 80. Header and table
    // take 40 + 4 = 44, which puts the pixel at 124. Its value 0 picks table entry 0, which names
    // palette entry 1.
    blt.Ds({0, 0, 0, 0, 30, 20, 0, 0, 1, 1, 80, 44, 124, 4, DIB_PAL_COLORS, static_cast<long>(SRCCOPY), 5, 5});
    blt.Raw(dib).Raw(table.b).Bs({0, 0, 0, 0});

    EmfBuilder e;
    e.Rec(Emr::CREATEPALETTE, pal).Brush(2, kBlue);
    e.Dword(Emr::SELECTPALETTE, 1).Rec(Emr::REALIZEPALETTE).Rec(Emr::SETPALETTEENTRIES, entries);
    // Growing the palette to four entries must keep the blue just written to entry 1, which the
    // bitmap then shows.
    e.Rec(Emr::RESIZEPALETTE, LeBytes().Ds({1, 4}));
    e.Select(1).Select(2).Select(kStock | NULL_PEN); // a palette is no SELECTOBJECT matter
    e.Box(Emr::RECTANGLE, 2, 2, 12, 12);
    e.Rec(Emr::STRETCHDIBITS, blt);
    // Deleting the palette frees its slot for the next object.
    e.Dword(Emr::SELECTPALETTE, static_cast<long>(kStock | DEFAULT_PALETTE)).Dword(Emr::DELETEOBJECT, 1);
    e.Brush(1, kGreen).Select(1).Box(Emr::RECTANGLE, 14, 2, 24, 12);
    RasterFixture f(W, H);
    ASSERT_TRUE(Play(e, f));
    EXPECT_EQ(f.At(5, 5), kBlue);
    EXPECT_EQ(f.At(17, 5), kGreen);
    EXPECT_EQ(f.At(32, 22), kBlue); // palette entry 1 as set
    EXPECT_EQ(f.At(29, 22), kWhite);
}

// ---- bitmaps ----------------------------------------------------------------------

struct BandCase
{
    const char* name;
    bool topDown;
    long ySrc;
    long cySrc;
    int rowOfFirst;  // device row of the band's first stored line
    int rowOfSecond; // of its second
};

void PrintTo(const BandCase& c, std::ostream* os)
{
    *os << c.name;
}

class DibBand : public ::testing::TestWithParam<BandCase>
{
};

TEST_P(DibBand, BandLandsWhereItsScanLinesBelong)
{
    // A 4 x 6 bitmap of which the record carries scan lines 2 and 3: a red
    // line, then a green one.
    const BandCase& c = GetParam();
    std::vector<BYTE> dib = DibHeader(4, c.topDown ? -6 : 6);
    std::vector<BYTE> bits = Pixels({kRed, kRed, kRed, kRed, kGreen, kGreen, kGreen, kGreen});
    LeBytes s;
    // The fixed part takes 8 + 68 = 76 bytes, so the header is at 76 and the bits at 76 + 40 =
    // 116. The last two values are the first scan line in the record and the number of lines.
    s.Ds(
        {0, 0, 0, 0, 10, 10, 0, c.ySrc, 4, c.cySrc, 76, 40, 116, static_cast<long>(bits.size()), DIB_RGB_COLORS, 2, 2});
    s.Raw(dib).Raw(bits);
    EmfBuilder e;
    e.Rec(Emr::SETDIBITSTODEVICE, s);
    RasterFixture f(W, H);
    ASSERT_TRUE(Play(e, f));
    EXPECT_EQ(f.At(10, c.rowOfFirst), kRed);
    EXPECT_EQ(f.At(13, c.rowOfFirst), kRed);
    EXPECT_EQ(f.At(14, c.rowOfFirst), kWhite);
    EXPECT_EQ(f.At(11, c.rowOfSecond), kGreen);
    // Nothing else of the destination is touched.
    EXPECT_EQ(f.Count(kWhite, W, H), W * H - 8);
}

INSTANTIATE_TEST_SUITE_P(Bands, DibBand,
                         ::testing::Values(BandCase{"BottomUp", false, 0, 6, 13, 12},
                                           BandCase{"TopDown", true, 0, 6, 12, 13},
                                           BandCase{"BottomUpFromRow1", false, 1, 3, 11, 10}),
                         [](const ::testing::TestParamInfo<BandCase>& i) { return std::string(i.param.name); });

// ---- pattern pens -----------------------------------------------------------------

TEST(EmfPenRecords, PatternPensDrawTheirPattern)
{
    // A wide line with a red and blue checked DIB pattern.
    std::vector<BYTE> dib = DibHeader(2, -2);
    std::vector<BYTE> bits = Pixels({kRed, kBlue, kBlue, kRed});
    LeBytes pen;
    // The fixed part is 52 bytes long, so the bitmap header is at 52 and its bits at 92. For this
    // brush style the colour field tells how the bitmap's colour table is to be read.
    pen.Ds({1, 52, 40, 92, static_cast<long>(bits.size()), static_cast<long>(PS_GEOMETRIC | PS_ENDCAP_FLAT), 5,
            BS_DIBPATTERNPT, DIB_RGB_COLORS, 0, 0});
    pen.Raw(dib).Raw(bits);
    EmfBuilder e;
    e.Rec(Emr::EXTCREATEPEN, pen).Select(1).Point(Emr::MOVETOEX, 2, 10).Point(Emr::LINETO, 38, 10);
    RasterFixture f(W, H);
    ASSERT_TRUE(Play(e, f));
    EXPECT_EQ(f.At(10, 10), kRed);
    EXPECT_EQ(f.At(11, 10), kBlue);
    EXPECT_EQ(f.At(11, 11), kRed);
    EXPECT_EQ(f.Count(RGB(0, 0, 0), W, H), 0);
    // Flat ends make the line x 2 to 37 and a width of 5 makes it five rows: 36 * 5 = 180 pixels,
    // each red or blue.
    EXPECT_EQ(f.Count(kRed, W, H) + f.Count(kBlue, W, H), 36 * 5);

    // A one-bit BS_PATTERN tile draws in the text and background colours.
    std::vector<BYTE> mono = DibHeader(8, 8, 1, 2);
    LeBytes monoBits;
    monoBits.Ds({0, 0xFFFFFF}); // colour table: black, white
    for (int y = 0; y < 8; ++y)
        monoBits.Bs({0xAA, 0, 0, 0});
    LeBytes monoPen;
    // Header and two-entry colour table take 48 bytes, which puts the bits at 52 + 48 = 100; eight
    // rows of four bytes make 32.
    monoPen.Ds({1, 52, 48, 100, 32, static_cast<long>(PS_GEOMETRIC | PS_ENDCAP_FLAT), 5, BS_PATTERN, 0, 0, 0});
    monoPen.Raw(mono).Raw(monoBits.b);
    EmfBuilder m;
    m.Dword(Emr::SETTEXTCOLOR, static_cast<long>(kGreen)).Dword(Emr::SETBKCOLOR, static_cast<long>(kYellow));
    m.Rec(Emr::EXTCREATEPEN, monoPen).Select(1).Point(Emr::MOVETOEX, 2, 10).Point(Emr::LINETO, 38, 10);
    RasterFixture g(W, H);
    ASSERT_TRUE(Play(m, g));
    EXPECT_EQ(g.At(10, 10), kYellow); // bit 1
    EXPECT_EQ(g.At(11, 10), kGreen);  // bit 0
}

// ---- hostile records --------------------------------------------------------------

enum class Where
{
    Alone,
    InPath,   // between BEGINPATH and ENDPATH
    AfterPath // after a path of a rectangle is finished
};

struct OddCase
{
    const char* name;
    std::vector<BYTE> record; // whole record, size field included
    Where where;
};

void PrintTo(const OddCase& c, std::ostream* os)
{
    *os << c.name;
}

// Frames a body as EmfBuilder::Rec does, but returns the bytes so that they can stand in the
// table. The size field is right for the bytes present, so the oddness of each case lies in the
// contents and not in the framing.
std::vector<BYTE> Whole(DWORD type, LeBytes body)
{
    while (body.b.size() % 4 != 0)
        body.b.push_back(0);
    LeBytes r;
    r.D(static_cast<long>(type)).D(static_cast<long>(8 + body.Size())).Raw(body.b);
    return r.b;
}

std::vector<OddCase> OddCases()
{
    std::vector<BYTE> dib = DibHeader(4, 6);
    std::vector<BYTE> bits = Pixels({kRed, kRed, kRed, kRed});
    // The bits hold one line of four pixels, 16 bytes starting at 116, of a bitmap six lines high.
    // The arguments can then claim bits beyond the record, more lines than are stored, or a first
    // line the bitmap does not have.
    auto setBits = [&](long offBits, long cbBits, long start, long scans) {
        LeBytes s;
        s.Ds({0, 0, 0, 0, 10, 10, 0, 0, 4, 6, 76, 40, offBits, cbBits, DIB_RGB_COLORS, start, scans});
        return Whole(Emr::SETDIBITSTODEVICE, s.Raw(dib).Raw(bits));
    };
    // Counts are chosen to go far past the data or to overflow: 0x40000000 palette entries of four
    // bytes are 2^32 bytes, which is 0 in 32 bits. Others break a rule of the format: curve points
    // come in threes, so two are too few; a Bezier needs one point plus a multiple of three, so
    // three are wrong; and a clip mode of 9 is none of the five region modes.
    return {
        {"PolyDrawCountPastTheEnd", Whole(Emr::POLYDRAW, LeBytes().Ds({0, 0, 0, 0, 0x10000000, 5, 5, 30, 20})),
         Where::Alone},
        {"PolyDrawTypesMissing", Whole(Emr::POLYDRAW, LeBytes().Ds({0, 0, 0, 0, 2, 5, 5, 30, 20})), Where::Alone},
        {"PolyDrawLoneCurvePoint",
         Whole(Emr::POLYDRAW, LeBytes().Ds({0, 0, 0, 0, 2, 5, 5, 30, 20}).Bs({PT_BEZIERTO, PT_BEZIERTO, 0, 0})),
         Where::Alone},
        {"PolyDrawBadType", Whole(Emr::POLYDRAW, LeBytes().Ds({0, 0, 0, 0, 2, 5, 5, 30, 20}).Bs({PT_MOVETO, 8, 0, 0})),
         Where::Alone},
        {"AngleArcShort", Whole(Emr::ANGLEARC, LeBytes().Ds({20, 15, 10})), Where::Alone},
        {"AngleArcNotANumber", Whole(Emr::ANGLEARC, LeBytes().Ds({20, 15, 10, 0x7FC00000, 0x42B40000})), Where::Alone},
        {"PaletteEntriesPastTheEnd", Whole(Emr::CREATEPALETTE, LeBytes().D(3).W(0x300).W(200).Ds({0xFF})),
         Where::Alone},
        {"SetEntriesPastTheEnd", Whole(Emr::SETPALETTEENTRIES, LeBytes().Ds({3, 0, 0x40000000, 0xFF})), Where::Alone},
        {"BandBitsOutsideTheRecord", setBits(4000, 16, 2, 1), Where::Alone},
        {"BandLongerThanItsBits", setBits(116, 16, 2, 4), Where::Alone},
        {"BandPastTheBitmap", setBits(116, 16, 9, 1), Where::Alone},
        {"RectangleShortInPath", Whole(Emr::RECTANGLE, LeBytes().Ds({5, 5})), Where::InPath},
        {"BezierCountInPath", Whole(Emr::POLYBEZIER, LeBytes().Ds({0, 0, 0, 0, 3, 5, 5, 30, 5, 30, 20})),
         Where::InPath},
        {"PolyPolygonCountsPastTheEnd", Whole(Emr::POLYPOLYGON, LeBytes().Ds({0, 0, 0, 0, 2, 4, 3, 0x7FFFFFFF, 5, 5})),
         Where::InPath},
        {"SelectClipPathShort", Whole(Emr::SELECTCLIPPATH, LeBytes()), Where::AfterPath},
        {"SelectClipPathBadMode", Whole(Emr::SELECTCLIPPATH, LeBytes().D(9)), Where::AfterPath},
    };
}

class OddRecord : public ::testing::TestWithParam<OddCase>
{
};

// Playing must succeed although the record does nothing, so one bad record may not end the
// metafile.
TEST_P(OddRecord, PlaysNothing)
{
    const OddCase& c = GetParam();
    EmfBuilder e;
    e.RedOnBlue();
    if (c.where == Where::InPath)
        e.Path(Emr::BEGINPATH);
    if (c.where == Where::AfterPath)
        e.Path(Emr::BEGINPATH).Box(Emr::RECTANGLE, 10, 10, 20, 20).Path(Emr::ENDPATH);
    e.RawRec(c.record);
    // Fills whatever the record added to the path. A shape taken in only partly would show up as
    // blue pixels.
    if (c.where == Where::InPath)
        e.Path(Emr::ENDPATH).Path(Emr::FILLPATH);
    RasterFixture f(W, H);
    // A clip cannot be seen by itself, so this branch draws after the record. A clip wrongly made
    // from the path would limit the blue to the 10 x 10 square at (10, 10).
    if (c.where == Where::AfterPath)
    {
        // No clip was made from the path: a later fill covers everything.
        e.Select(kStock | NULL_PEN).Box(Emr::RECTANGLE, 0, 0, W + 1, H + 1);
        ASSERT_TRUE(Play(e, f));
        EXPECT_EQ(f.Count(kBlue, W, H), W * H);
        return;
    }
    ASSERT_TRUE(Play(e, f));
    EXPECT_EQ(f.Count(kWhite, W, H), W * H);
}

INSTANTIATE_TEST_SUITE_P(Records, OddRecord, ::testing::ValuesIn(OddCases()),
                         [](const ::testing::TestParamInfo<OddCase>& i) { return std::string(i.param.name); });

TEST(EmfPathRecords, HugeShapesInPathsStayWithinTheSurface)
{
    // Filling, clipping and widening cost what the surface shows. (Strokes
    // with a one-pixel pen are left out: the drawing layer walks such lines
    // pixel by pixel whatever their length.)
    const long far = 2000000000;
    LeBytes pen;
    pen.Ds({3, 0, 0, 0, 0, static_cast<long>(PS_GEOMETRIC), 4, BS_SOLID, 0, 0, 0});
    LeBytes round;
    round.Ds({-far, -far, far, far, far, far});
    EmfBuilder e;
    e.RedOnBlue().Path(Emr::BEGINPATH).Box(Emr::ELLIPSE, -far, -far, far, far).Path(Emr::ENDPATH);
    // The ellipse surrounds the whole surface, so the clip made from it must let every pixel
    // through, or the last fill would not show.
    e.Path(Emr::FLATTENPATH).Dword(Emr::SELECTCLIPPATH, RGN_COPY);
    // Only adding the arc to the path is put to the test, with the largest radius and an enormous
    // sweep. The path is then dropped, so it has no part in the final picture.
    e.Path(Emr::BEGINPATH).Rec(Emr::ANGLEARC, LeBytes().Ds({0, 0, 0x7FFFFFFF}).F(0).F(1e30f)).Path(Emr::ABORTPATH);
    e.Rec(Emr::EXTCREATEPEN, pen).Select(3);
    // The widened outline is a band four units wide about two thousand million units away, so
    // filling it reaches no pixel. The blue at the end has to come from the rounded rectangle.
    e.Path(Emr::BEGINPATH).Box(Emr::ELLIPSE, -far, -far, far, far).Path(Emr::ENDPATH).Path(Emr::WIDENPATH);
    e.Path(Emr::FILLPATH).Select(kStock | NULL_PEN);
    e.Path(Emr::BEGINPATH).Rec(Emr::ROUNDRECT, round).Path(Emr::ENDPATH).Path(Emr::STROKEANDFILLPATH);
    RasterFixture f(W, H);
    ASSERT_TRUE(Play(e, f));
    EXPECT_EQ(f.At(20, 15), kBlue);
}

} // namespace emf_player_records_test
