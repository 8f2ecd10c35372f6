// Text drawn in whole pixels (no smoothing): a pixel is ink when its centre
// lies inside the outlines, and a stroke thinner than a pixel that passes
// between centres keeps one pixel across it instead of vanishing. Glyphs
// kept for it are scanned from the toolkit's own polygons, and refused where
// the fill's order of crossings that meet exactly could change the pixels.
#include "framework/core/CodePage.h"
#include "framework/gdi/DrawDevice.h"
#include "framework/gdi/FontFace.h"
#include "framework/gdi/RasterDevice.h"
#include "framework/gdi/RealFont.h"
#include "framework/gdi/WholePixelGlyph.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainterPath>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace
{

std::vector<std::string> Draw(const QPainterPath& path)
{
    QImage img(12, 12, QImage::Format_RGB32);
    img.fill(Qt::white);
    CRasterDevice device(&img);
    CDeviceText text;
    text.path = path;
    text.path.setFillRule(Qt::WindingFill);
    text.antialias = false;
    device.DrawText(text, CDCState());
    std::vector<std::string> rows;
    for (int y = 0; y < img.height(); ++y)
    {
        std::string row;
        for (int x = 0; x < img.width(); ++x)
            row += qGray(img.pixel(x, y)) < 128 ? '#' : '.';
        rows.push_back(row);
    }
    return rows;
}

QPainterPath Rect(double x0, double y0, double x1, double y1)
{
    QPainterPath p;
    p.addRect(QRectF(QPointF(x0, y0), QPointF(x1, y1)));
    return p;
}

int Ink(const std::vector<std::string>& rows)
{
    int n = 0;
    for (const std::string& r : rows)
        for (char c : r)
            n += c == '#';
    return n;
}

} // namespace

TEST(WholePixelText, CentresInsideAreInk)
{
    // 2.2..5.8 holds the centres 2.5 to 5.5: columns 2 to 5; rows 3 to 6.
    const std::vector<std::string> rows = Draw(Rect(2.2, 3.1, 5.8, 6.9));
    EXPECT_EQ(rows[2], "............");
    EXPECT_EQ(rows[3], "..####......");
    EXPECT_EQ(rows[6], "..####......");
    EXPECT_EQ(rows[7], "............");
    EXPECT_EQ(Ink(rows), 16);
}

TEST(WholePixelText, ThinStrokesBetweenCentresKeepOnePixelAcross)
{
    struct Case
    {
        const char* name;
        QPainterPath path;
        int nInk;
    };
    const Case cases[] = {
        // A bar 0.4 high between the centres 4.5 and 5.5: one row of ink.
        {"horizontal bar", Rect(1.0, 4.7, 9.0, 5.1), 8},
        // The same standing up: one column.
        {"vertical bar", Rect(4.6, 1.0, 5.0, 9.0), 8},
        // Narrower than a pixel and crossing one row's centre: one pixel.
        {"dot", Rect(3.6, 3.2, 3.9, 3.8), 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Ink(Draw(c.path)), c.nInk);
    }
    // The bar's row is the one its middle lies in.
    EXPECT_EQ(Draw(Rect(1.0, 4.7, 9.0, 5.1))[4], ".########...");
}

TEST(WholePixelText, GapsBetweenNeighboursStayOpen)
{
    // Two boxes whose facing edges share the pixel between them, neither
    // reaching its centre: a gap, not a joined stroke.
    QPainterPath path = Rect(1.0, 2.0, 4.4, 8.0);
    path.addPath(Rect(4.6, 2.0, 8.0, 8.0));
    const std::vector<std::string> rows = Draw(path);
    EXPECT_EQ(rows[4], ".###.###....");
}

// Points bit for bit, through every kind of transform the toolkit maps
// differently (a translation alone, a scale, a turn; near-zero shears it
// takes for none).
TEST(WholePixelText, GlyphPolygonsAreTheToolkits)
{
    const char* const faces[] = {"\x82\x6c\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4e", "Arial", "Times New Roman"};
    const CString text = Utf8ToCp932("管S@gあ");
    std::mt19937_64 rng(5);
    std::uniform_real_distribution<double> unit(-1, 1), pos(-300, 2500);
    int compared = 0;
    for (const char* face : faces)
    {
        LOGFONT lf{};
        lf.lfHeight = -16;
        lf.lfCharSet = SHIFTJIS_CHARSET;
        std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
        auto font = CRealFont::Get(lf);
        auto* p = reinterpret_cast<const unsigned char*>(static_cast<LPCSTR>(text));
        for (int i = 0; i < text.GetLength(); ++i)
        {
            UINT code = p[i];
            if (IsDBCSLeadByte(p[i]))
                code = code << 8 | p[++i];
            CDeviceGlyph g;
            ASSERT_TRUE(font->CharGlyph(code, 0, QTransform(), g));
            for (int embolden : {0, 40})
            {
                const QPainterPath outline = g.face->Outline(g.index, embolden);
                const COutlineElements& elements = g.face->OutlineElements(g.index, embolden);
                for (int k = 0; k < 60; ++k)
                {
                    SCOPED_TRACE(std::string(face) + " " + std::to_string(code) + " " + std::to_string(k));
                    double s = 0.002 + std::abs(unit(rng)) * 0.05, a = unit(rng) * 3.2;
                    QTransform t;
                    switch (k % 6)
                    {
                    case 0:
                        t = QTransform(s, 0, 0, s, pos(rng), pos(rng));
                        break;
                    case 1:
                        t = QTransform(s * std::cos(a), -s * std::sin(a), s * std::sin(a), s * std::cos(a), pos(rng),
                                       pos(rng));
                        break;
                    case 2:
                        t = QTransform::fromTranslate(std::round(pos(rng)), pos(rng) / 7);
                        break;
                    case 3:
                        t = QTransform(s, 1e-14, -1e-14, s, pos(rng), pos(rng));
                        break;
                    case 4:
                        t = QTransform(s, 0, -0.2 * s, s, std::round(pos(rng)), std::round(pos(rng)));
                        break;
                    default:
                        t = QTransform(1, 0, 0, 1, 0, 0);
                        break;
                    }
                    const QList<QPolygonF> want = t.map(outline).toSubpathPolygons();
                    const std::vector<QPolygonF> got = ToolkitPolygons(elements, t);
                    ASSERT_EQ(got.size(), static_cast<size_t>(want.size()));
                    for (size_t n = 0; n < got.size(); ++n)
                    {
                        ASSERT_EQ(got[n].size(), want[static_cast<int>(n)].size()) << n;
                        for (int m = 0; m < got[n].size(); ++m)
                        {
                            ASSERT_EQ(got[n][m].x(), want[static_cast<int>(n)][m].x()) << n << " " << m;
                            ASSERT_EQ(got[n][m].y(), want[static_cast<int>(n)][m].y()) << n << " " << m;
                        }
                    }
                    ++compared;
                }
            }
        }
    }
    EXPECT_GT(compared, 1000);
}

// A box with a notch whose tip lies exactly on a row's centre: the row's
// crossings at the tip meet, and the fill's sort may take either first. Read
// one way the box's span splits there, and a piece holding no centre inks
// its middle pixel; so the pixels are kept only where both readings agree.
TEST(WholePixelText, CrossingsThatMeetAreKeptOnlyWhereTheirOrderCannotShow)
{
    struct Case
    {
        const char* name;
        double tipX, tipY;
        bool kept;
    };
    const Case cases[] = {
        // Between the box's edge and the tip no centre: a dropout pixel in
        // one reading only.
        {"tip near the edge", 1.875, 3.5, false},
        // Both pieces hold centres: the same pixels either way.
        {"tip in the middle", 3.875, 3.5, true},
        // Off the centre, no crossings meet.
        {"tip off the centre", 1.875, 3.4375, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        QPainterPath path = Rect(1.625, 1.0, 6.0, 6.0);
        path.moveTo(c.tipX, c.tipY);
        path.lineTo(c.tipX + 0.125, 5.0);
        path.lineTo(c.tipX - 0.125, 5.0);
        path.closeSubpath();
        path.setFillRule(Qt::WindingFill);
        CDeviceText text;
        text.path = path;
        text.antialias = false;
        CWholeCaption caption;
        EXPECT_EQ(PlaceWholeCaption(text, CRect(0, 0, 12, 12), caption), c.kept);
    }
}
