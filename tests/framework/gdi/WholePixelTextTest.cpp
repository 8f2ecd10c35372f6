// Text drawn in whole pixels (no smoothing): a pixel is ink when its centre
// lies inside the outlines, and a stroke thinner than a pixel that passes
// between centres keeps one pixel across it instead of vanishing.
#include "framework/gdi/DrawDevice.h"
#include "framework/gdi/RasterDevice.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainterPath>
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
