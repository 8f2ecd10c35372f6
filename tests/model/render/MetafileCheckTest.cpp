// Every figure, line, relation symbol, arc and bracket kind drawn straight on
// the raster device and recorded into an enhanced metafile and played back:
// the same pixels, at each zoom and in colour, grey and black and white,
// with and without a figure text.
#include "tests/model/render/GoldenImages.h"
#include "tests/model/render/RenderTestSupport.h"
#include "tests/support/Japanese.h"
#include "tests/support/Metafiles.h"
#include "tests/support/TextFixture.h"

#include <functional>
#include <string>

// This file's own names, apart from those of the files built with it.
namespace metafile_check_test
{

using namespace ElementKind;

namespace
{

// Blue outlines figures and point lists, red outlines lines and arcs, and the yellow is the
// default fill. None of them is white, which the checks below count as bare paper.
constexpr COLORREF kInk = RGB(0, 0, 128);
constexpr COLORREF kRed = RGB(200, 30, 30);
constexpr COLORREF kFill = RGB(255, 200, 0);

// Each row's element lies inside a 120 x 90 page.
constexpr int kPageW = 120, kPageH = 90;

// Rows whose rectangle is flat, top equal to bottom, pass a nonzero tenths value. Rows that leave
// it at 0, such as the braces and the junction, give a rectangle with a height of its own.
std::unique_ptr<COlvoObject> Figure(int kind, RECT rc, COLORREF bg = kFill, SHORT width = 2, int tenths = 0)
{
    auto e = MakeFigure(kind, rc, kInk, bg, width);
    // The same record field holds the line ends in LineOf and Points, so what Width means depends
    // on the kind.
    e->m_ObjectData.Property.Figure.Width = tenths;
    return e;
}

// The points go into the rectangle unsorted: the connect-line row from (110,80) to (10,10) has
// left greater than right. Sorting them would lose which point is the start and, for a rising
// line, even its slope.
std::unique_ptr<COlvoObject> LineOf(int kind, POINT a, POINT b, int shape, int ends, SHORT width = 2)
{
    auto e = MakeFigure(kind, RECT{a.x, a.y, b.x, b.y}, kRed, CLR_NONE, width);
    e->m_ObjectData.Property.Figure.Brush = shape;
    e->m_ObjectData.Property.Figure.Width = ends;
    return e;
}

// The rectangle comes from the points and not from the caller; an empty list would leave it at all
// zeros.
std::unique_ptr<COlvoObject> Points(int kind, COLORREF bg, int shape, int ends, std::initializer_list<POINT> pts)
{
    auto e = MakeFigure(kind, RECT{0, 0, 0, 0}, kInk, bg, 2);
    e->m_ObjectData.DiagramStyle.Shape = 0;
    e->m_ObjectData.Property.Figure.Brush = shape;
    e->m_ObjectData.Property.Figure.Width = ends;
    bool first = true;
    for (const POINT& p : pts)
    {
        // Before the first point is added, the rectangle shrinks to that point, {10,80,10,80} for
        // the polyline, in place of the page origin given to MakeFigure.
        if (first)
            e->m_ObjectData.Rect = RECT{p.x, p.y, p.x, p.y};
        first = false;
        e->AddPoint(p.x, p.y, -1);
    }
    return e;
}

// The box is the same for each arc kind, with its centre at (60,45). The sector's ends, (110,45)
// and (60,10), are the middles of the right and top sides.
std::unique_ptr<COlvoObject> ArcFigure(int kind, POINT start, POINT end, COLORREF bg)
{
    auto e = MakeFigure(kind, RECT{10, 10, 110, 80}, kRed, bg, 2);
    SetArcEnds(*e, start, end);
    return e;
}

// The text in the bundled face; along the axis for lines and symbols.
std::unique_ptr<COlvoObject> WithText(std::unique_ptr<COlvoObject> e, const char* pszText, bool bAlongAxis)
{
    // Fields are copied one by one, because assigning the whole style would overwrite what the
    // figure helpers and the rows have already set in it, such as a dashed line.
    const StyleData face = TestStyle();
    StyleData& s = e->m_ObjectData.DiagramStyle;
    s.Japan = face.Japan;
    s.AlNum = face.AlNum;
    s.FontSize = 100;
    s.TextColor = RGB(0, 120, 0);
    s.AlignHorz = 1;
    s.AlignVert = 1;
    FigureProperty& f = e->m_ObjectData.Property.Figure;
    f.TextWidth = 100;
    f.TextHeight = 40;
    if (bAlongAxis)
        f.EditMode = 1;
    e->SetText(pszText);
    return e;
}

// A row holds a recipe and not an element, since each combination of mode and zoom needs two new
// elements, one drawn directly and one recorded.
struct Row
{
    // Goes into the trace and into the file names of failure images, so it must be unique and
    // valid in a path; a duplicate would overwrite the other row's images.
    const char* name;
    // Repeats the kind given inside make, so that the painter can be looked up before an element
    // is built. The two must agree.
    int kind;
    std::function<std::unique_ptr<COlvoObject>()> make;
    // A metafile gets no brush origin and no magnified pattern (its playback
    // may be scaled anywhere), so a patterned fill lies differently: only
    // what is covered is compared.
    bool bCoverageOnly = false;
};

// Pixels white in one image and not in the other.
int DifferingCoverage(const QImage& a, const QImage& b)
{
    int n = 0;
    // The bounds come from the first image, so the second must be at least as large. A red pixel
    // against a blue one adds 0, a red one against opaque white adds 1.
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            n += (a.pixel(x, y) == 0xFFFFFFFFu) != (b.pixel(x, y) == 0xFFFFFFFFu) ? 1 : 0;
    return n;
}

std::vector<Row> Rows()
{
    std::vector<Row> rows = {
        {"cause-effect", CauseEffect,
         [] {
             return Figure(CauseEffect, RECT{10, 70, 110, 20}, kFill, 2, 300);
         }},
        {"opposition", Opposition,
         [] {
             return Figure(Opposition, RECT{10, 45, 110, 45}, kFill, 2, 300);
         }},
        {"mutual-relation", MutualRelation,
         [] {
             return Figure(MutualRelation, RECT{10, 10, 110, 80}, kFill, 2, 300);
         }},
        {"correlation", Correlation,
         [] {
             return Figure(Correlation, RECT{10, 45, 110, 45}, kFill, 2, 400);
         }},
        {"ripple", Ripple,
         [] {
             return Figure(Ripple, RECT{10, 45, 110, 40}, CLR_NONE, 2, 1000);
         }},
        {"bridge", Bridge,
         [] {
             return Figure(Bridge, RECT{10, 40, 110, 40}, kFill, 2, 300);
         }},
        {"ellipse", Ellipse,
         [] {
             return Figure(Ellipse, RECT{10, 15, 110, 15}, kFill, 2, 600);
         }},
        {"ellipse-double-line", Ellipse,
         [] {
             // 0x8000 is 32768, one more than a SHORT can hold; the cast turns it into -32768,
             // with only the top bit set.
             return Figure(Ellipse, RECT{10, 15, 110, 15}, kFill, static_cast<SHORT>(0x8000), 600);
         }},
        {"rectangle", Rectangle,
         [] {
             return Figure(Rectangle, RECT{10, 15, 110, 15}, kFill, 2, 600);
         }},
        {"rectangle-dashed", Rectangle,
         [] {
             auto e = Figure(Rectangle, RECT{10, 15, 110, 15}, CLR_NONE, 2, 600);
             e->m_ObjectData.DiagramStyle.Style = 1;
             return e;
         }},
        {"rectangle-turned", Rectangle,
         [] {
             // At 60 wide, against 100 in the other rectangle rows, the shape has room to turn
             // inside the page.
             auto e = Figure(Rectangle, RECT{30, 50, 90, 20}, kFill, 1, 300);
             e->m_ObjectData.Property.Figure.Angle = 0.5;
             return e;
         }},
        {"rectangle-pattern", Rectangle,
         [] {
             auto e = Figure(Rectangle, RECT{10, 15, 110, 15}, RGB(220, 40, 40), 1, 600);
             // For a filled figure Brush selects the fill, while LineOf and Points store the
             // line's shape in the same field.
             e->m_ObjectData.Property.Figure.Brush = 6;
             e->m_ObjectData.Property.Figure.SubColor0 = RGB(255, 255, 200);
             return e;
         },
         true},
        {"rectangle-gradient", Rectangle,
         [] {
             auto e = Figure(Rectangle, RECT{10, 15, 110, 15}, RGB(0, 60, 200), 1, 600);
             FigureProperty& f = e->m_ObjectData.Property.Figure;
             // Two further colours join the background colour. Unlike the pattern, the gradient is
             // compared pixel by pixel.
             f.SubColorCount = 2;
             f.SubColor0 = RGB(255, 255, 255);
             f.SubColor1 = RGB(0, 160, 0);
             f.GradationEffect = 2;
             return e;
         }},
        {"roundrect", RoundRect,
         [] {
             auto e = Figure(RoundRect, RECT{10, 15, 110, 15}, kFill, 2, 600);
             e->SetRoundCorner(0, 16, 16);
             return e;
         }},
        {"junction", JunctionPoint,
         [] {
             return Figure(JunctionPoint, RECT{40, 25, 80, 65});
         }},
        {"line-arrows", Line,
         [] {
             return LineOf(Line, POINT{10, 80}, POINT{110, 10}, 1, 3);
         }},
        {"line-dashed-circles", Line,
         [] {
             auto e = LineOf(Line, POINT{10, 45}, POINT{110, 45}, 3, 3, 1);
             e->m_ObjectData.DiagramStyle.Style = 1;
             return e;
         }},
        {"line-double", Line,
         [] {
             return LineOf(Line, POINT{10, 70}, POINT{110, 20}, 2, 2, static_cast<SHORT>(0x8000));
         }},
        {"connect-line", ConnectLine,
         [] {
             return LineOf(ConnectLine, POINT{110, 80}, POINT{10, 10}, 1, 2, 0);
         }},
        {"factor-line", FactorLine,
         [] {
             return LineOf(FactorLine, POINT{10, 10}, POINT{110, 80}, 1, 2, 1);
         }},
        {"polygon", Polygon,
         [] {
             // The point (50,50) lies above the line between its neighbours at y = 80, so the
             // outline has a dent and the fill is not convex.
             return Points(Polygon, RGB(220, 40, 40), 1, 0, {{10, 10}, {110, 20}, {90, 80}, {50, 50}, {15, 80}});
         }},
        {"polyline", Polyline,
         [] {
             return Points(Polyline, CLR_NONE, 1, 3, {{10, 80}, {30, 10}, {70, 70}, {110, 15}});
         }},
        {"bezier", Bezier,
         [] {
             // Two cubic segments share an end point, hence 1 + 2 * 3 = 7 points. The controls
             // (60,5) and (80,85) lie in line with the joint (70,45), which makes the curve pass
             // it smoothly.
             return Points(Bezier, CLR_NONE, 2, 3,
                           {{10, 80}, {20, 5}, {60, 5}, {70, 45}, {80, 85}, {110, 80}, {110, 10}});
         }},
        {"sector", Sector,
         [] {
             return ArcFigure(Sector, POINT{110, 45}, POINT{60, 10}, kFill);
         }},
        {"bow", Bow,
         [] {
             return ArcFigure(Bow, POINT{110, 30}, POINT{10, 30}, kFill);
         }},
        {"arc", Arc,
         [] {
             auto e = ArcFigure(Arc, POINT{110, 45}, POINT{20, 70}, CLR_NONE);
             // ArcFigure leaves line shape and ends alone, so the open arc sets them here, with
             // the values of the line-arrows row.
             e->m_ObjectData.Property.Figure.Brush = 1;
             e->m_ObjectData.Property.Figure.Width = 3;
             return e;
         }},
        {"curly-brace-vertical", VertBrace,
         [] {
             return Figure(VertBrace, RECT{40, 10, 80, 80}, CLR_NONE);
         }},
        {"square-bracket-vertical", VertSquareBracket,
         [] {
             return Figure(VertSquareBracket, RECT{40, 10, 80, 80}, CLR_NONE);
         }},
        {"curly-brace-horizontal", HorzBrace,
         [] {
             return Figure(HorzBrace, RECT{10, 30, 110, 60}, CLR_NONE);
         }},
        {"square-bracket-horizontal", HorzSquareBracket,
         [] {
             return Figure(HorzSquareBracket, RECT{10, 30, 110, 60}, CLR_NONE);
         }},
        {"rectangle-text", Rectangle,
         [] {
             return WithText(Figure(Rectangle, RECT{10, 15, 110, 15}, kFill, 2, 600), "Text", false);
         }},
        {"ellipse-japanese-text", Ellipse,
         [] {
             return WithText(Figure(Ellipse, RECT{10, 15, 110, 15}, kFill, 2, 600), J("図形テキスト"), false);
         }},
        {"line-axis-text", Line,
         [] {
             return WithText(LineOf(Line, POINT{10, 80}, POINT{110, 10}, 1, 3), "Along", true);
         }},
        {"line-vertical-axis-text", Line,
         [] {
             // Left equals right here, so the axis has no horizontal extent, and code dividing by
             // the width would fail.
             return WithText(LineOf(Line, POINT{60, 5}, POINT{60, 85}, 1, 3), "Down", true);
         }},
        {"relation-axis-text", CauseEffect,
         [] {
             return WithText(Figure(CauseEffect, RECT{10, 45, 110, 45}, kFill, 2, 300), J("関係"), true);
         }},
    };
    return rows;
}

class MetafileCheck : public ::testing::Test
{
protected:
    MetafileCheck()
    {
        // Members are constructed before this body runs, so m_clear already exists when the
        // painters are registered.
        RegisterKindPainters();
        RegisterFigureText();
    }
    StandInPainters m_clear; // empties the table afterwards
};

TEST_F(MetafileCheck, PlaybackGivesTheSamePixelsAsDrawing)
{
    for (const Row& row : Rows())
    {
        // A missing painter is reported once for the row, not again for each mode and zoom, and
        // the other rows still run.
        if (GetKindPainter(row.kind) == nullptr)
        {
            ADD_FAILURE() << row.name << ": no painter for kind " << row.kind;
            continue;
        }
        for (const GoldenMode& mode : kGoldenModes)
            for (int zoom : kGoldenZooms)
            {
                SCOPED_TRACE(std::string(row.name) + " at " + std::to_string(zoom) + " in " + mode.name);
                // Multiplying before dividing matters in integers: at a zoom of 50, 120 * 50 / 100
                // is 60, whereas 50 / 100 would already be 0.
                const int w = kPageW * zoom / 100, h = kPageH * zoom / 100;
                RasterFixture direct(w, h);
                row.make()->Draw(&direct.dc, zoom, mode.flags, true, nullptr, nullptr);
                // Two blank images would agree perfectly, so at least one pixel must differ from
                // white before the comparison means anything.
                EXPECT_LT(direct.Count(RGB(255, 255, 255), w, h), w * h) << "nothing drawn";

                // A second element is made so that nothing the first drawing may have left in its
                // element can influence the recording.
                auto e = row.make();
                // Playback fits the metafile's frame into the target rectangle. Frame and rc both
                // come from w and h; a mismatch would scale the picture and shift its pixels.
                const RECT frame = ScreenPageFrame(w, h);
                HENHMETAFILE hmf =
                    RecordMetafile([&](CDC& dc) { e->Draw(&dc, zoom, mode.flags, true, nullptr, nullptr); }, &frame);
                // A null handle cannot be played, so this ends the whole test, remaining rows
                // included. The other checks let the loops go on.
                ASSERT_NE(hmf, nullptr);
                RasterFixture played(w, h);
                const RECT rc{0, 0, w, h};
                EXPECT_TRUE(PlayEnhMetaFile(&played.dc, hmf, &rc));
                // The pixels are in the raster by now. Because the playback check above does not
                // return on failure, the handle is released in that case too.
                DeleteEnhMetaFile(hmf);
                // Both ways of comparing return a count of pixels, and either must be exactly 0;
                // there is no tolerance.
                const int differ = row.bCoverageOnly ? DifferingCoverage(direct.Pixels(), played.Pixels())
                                                     : DifferingPixels(direct, played);
                EXPECT_EQ(differ, 0);
                if (differ != 0)
                {
                    const std::string name =
                        std::string("metafile-check/") + row.name + "-" + std::to_string(zoom) + "-" + mode.name;
                    // The path is only a stem: its parent is the metafile-check directory, and the
                    // three suffixes added below give one image each for direct, played and
                    // difference.
                    const std::filesystem::path out =
                        std::filesystem::path(TIVANE_BINARY_DIR) / "render-golden-failures" / name;
                    // With an error code the call does not throw, so a directory that cannot be
                    // made costs only the images; the mismatch has already been reported.
                    std::error_code ec;
                    std::filesystem::create_directories(out.parent_path(), ec);
                    direct.Pixels().save(QString::fromStdString(out.string() + "-direct.png"), "PNG");
                    played.Pixels().save(QString::fromStdString(out.string() + "-played.png"), "PNG");
                    GoldenDiffImage(direct.Pixels(), played.Pixels())
                        .save(QString::fromStdString(out.string() + "-diff.png"), "PNG");
                }
            }
    }
}

} // namespace

} // namespace metafile_check_test
