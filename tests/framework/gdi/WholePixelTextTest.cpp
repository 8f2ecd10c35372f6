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
#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace whole_pixel_text_test
{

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

struct Crossing
{
    double at;
    int dir;
};

// The fill as it was written first, a list of crossings per line: the
// oracle for the one the device uses.
QImage WholePixelsAsTheyWere(const QPainterPath& path, const QRect& box)
{
    QImage whole(box.size(), QImage::Format_Alpha8);
    whole.fill(0);
    const QList<QPolygonF> polygons = path.toSubpathPolygons();
    const bool bWinding = path.fillRule() == Qt::WindingFill;
    // bRows: lines y = centre, positions x; else the other way round.
    auto scan = [&](bool bRows) {
        const int nLines = bRows ? box.height() : box.width();
        const int nAlong = bRows ? box.width() : box.height();
        const double lineOrigin = bRows ? box.top() : box.left();
        const double alongOrigin = bRows ? box.left() : box.top();
        std::vector<std::vector<Crossing>> lines(static_cast<size_t>(nLines));
        for (const QPolygonF& poly : polygons)
        {
            const int n = static_cast<int>(poly.size());
            for (int i = 0; i < n; ++i)
            {
                const QPointF& p0 = poly[i];
                const QPointF& p1 = poly[(i + 1) % n];
                const double a0 = (bRows ? p0.y() : p0.x()) - lineOrigin;
                const double a1 = (bRows ? p1.y() : p1.x()) - lineOrigin;
                const double b0 = (bRows ? p0.x() : p0.y()) - alongOrigin;
                const double b1 = (bRows ? p1.x() : p1.y()) - alongOrigin;
                if (a0 == a1 || !std::isfinite(a0) || !std::isfinite(a1))
                    continue;
                const double lo = std::min(a0, a1);
                const double hi = std::max(a0, a1);
                // Lines whose centre c satisfies lo <= c < hi.
                // Clamped before they become integers: outlines may lie far off.
                const int first = static_cast<int>(std::ceil(std::clamp(lo - 0.5, 0.0, double(nLines))));
                const int last = static_cast<int>(std::ceil(std::clamp(hi - 0.5, 0.0, double(nLines)))) - 1;
                for (int line = first; line <= last; ++line)
                {
                    const double c = line + 0.5;
                    lines[static_cast<size_t>(line)].push_back(
                        Crossing{b0 + (c - a0) * (b1 - b0) / (a1 - a0), a1 > a0 ? 1 : -1});
                }
            }
        }
        for (int line = 0; line < nLines; ++line)
        {
            std::vector<Crossing>& xs = lines[static_cast<size_t>(line)];
            std::sort(xs.begin(), xs.end(), [](const Crossing& l, const Crossing& r) { return l.at < r.at; });
            int count = 0;
            double start = 0;
            for (const Crossing& x : xs)
            {
                const bool wasInside = bWinding ? count != 0 : (count & 1) != 0;
                count += bWinding ? x.dir : 1;
                const bool inside = bWinding ? count != 0 : (count & 1) != 0;
                if (!wasInside && inside)
                    start = x.at;
                else if (wasInside && !inside)
                {
                    // The centres k + 0.5 within [start, end).
                    const double end = x.at;
                    const double from = std::max(std::ceil(start - 0.5), 0.0);
                    const double to = std::min(std::ceil(end - 0.5), static_cast<double>(nAlong));
                    if (from < to)
                    {
                        if (bRows)
                            std::fill_n(whole.scanLine(line) + static_cast<int>(from), static_cast<int>(to - from),
                                        uchar(255));
                        continue;
                    }
                    if (std::ceil(start - 0.5) < std::ceil(end - 0.5))
                        continue; // the centres lie outside the box
                    const double middle = std::floor((start + end) / 2);
                    if (!(middle >= 0 && middle < nAlong))
                        continue;
                    const int k = static_cast<int>(middle);
                    if (bRows)
                        whole.scanLine(line)[k] = 255;
                    else
                        whole.scanLine(k)[line] = 255;
                }
            }
        }
    };
    scan(true);
    scan(false);
    return whole;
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

// Many contours crossing each line (more than a short sort takes), points
// on pixel centres and between, curves, both fill rules, paths reaching off
// the surface: the device's fill against the one it replaced.
TEST(WholePixelText, FillsAsTheListPerLineDid)
{
    std::mt19937_64 rng(23);
    std::uniform_int_distribution<int> coord(-40, 330), small(1, 40), kind(0, 3);
    for (int round = 0; round < 300; ++round)
    {
        SCOPED_TRACE(round);
        QPainterPath path;
        path.setFillRule(round % 3 == 0 ? Qt::OddEvenFill : Qt::WindingFill);
        const int contours = 3 + round % 40;
        for (int c = 0; c < contours; ++c)
        {
            // Halves and quarters of pixels, so that points land on centres.
            auto at = [&](int base) { return base / (kind(rng) == 0 ? 1.0 : 4.0); };
            double x = at(coord(rng)), y = at(coord(rng)) / 2;
            path.moveTo(x, y);
            const int sides = 2 + c % 5;
            for (int k = 0; k < sides; ++k)
            {
                double nx = x + at(small(rng) - 20), ny = y + at(small(rng) - 20);
                if (kind(rng) == 0)
                    path.cubicTo(x + at(small(rng)), y - at(small(rng)), nx - at(small(rng)), ny, nx, ny);
                else
                    path.lineTo(nx, ny);
                x = nx;
                y = ny;
            }
            path.closeSubpath();
        }
        QImage img(300, 160, QImage::Format_RGB32);
        img.fill(Qt::white);
        CRasterDevice device(&img);
        CDeviceText text;
        text.path = path;
        text.antialias = false;
        text.color = RGB(0, 0, 0);
        device.DrawText(text, CDCState());

        QRect box = (path.boundingRect().adjusted(-1, -1, 1, 1) & QRectF(img.rect())).toAlignedRect() & img.rect();
        QImage want(img.size(), QImage::Format_RGB32);
        want.fill(Qt::white);
        if (!box.isEmpty())
        {
            QImage mask = WholePixelsAsTheyWere(path, box);
            for (int yy = 0; yy < box.height(); ++yy)
                for (int xx = 0; xx < box.width(); ++xx)
                    if (mask.constScanLine(yy)[xx] != 0)
                        want.setPixel(box.left() + xx, box.top() + yy, qRgb(0, 0, 0));
        }
        int differing = 0;
        for (int yy = 0; yy < img.height(); ++yy)
            for (int xx = 0; xx < img.width(); ++xx)
                differing += img.pixel(xx, yy) != want.pixel(xx, yy);
        ASSERT_EQ(differing, 0);
    }
}

} // namespace whole_pixel_text_test
