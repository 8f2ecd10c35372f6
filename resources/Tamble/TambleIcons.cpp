/*
 * Paints the icons and cursors as vector drawings and registers them with a CResourceModule. Each
 * picture is a function that draws on a small square canvas of 32 or 48 units. Definitions() pairs
 * these functions with ids and canvas sizes, and AddTambleIcons wraps each one in Render, which
 * turns it into a source that paints an image at whatever pixel size is asked for. Cursors take
 * the same path but add a hot spot. The drawing helpers share one painter: some restore its pen
 * and brush, others leave them changed for the shapes that follow, so the order of calls inside a
 * picture matters.
 */
#include "resources/Tamble/TamblePictures.h"

#include "resources/Tamble/Tamble.h"

#include <QPainterPath>
#include <QPolygonF>
#include <QtMath>
#include <functional>

using namespace TambleLook;

namespace
{

using Draw = std::function<void(QPainter&)>;

// Draws on a base x base canvas scaled to the asked size.
CResourceModule::PictureSource Render(int base, Draw draw)
{
    // The returned function holds its own copies of base and draw, so it can run long after Render
    // has returned. Nothing is painted until it is called with a pixel size.
    return [base, draw](int cx, int cy) {
        QImage img(cx, cy, QImage::Format_ARGB32_Premultiplied);
        // A new QImage has undefined pixels, so it must be cleared first. Whatever a picture
        // leaves unpainted stays see-through.
        img.fill(Qt::transparent);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        // Width and height scale separately, so a request that is not square stretches the
        // picture. With base 32 and a 48 x 48 image the factor is 1.5, and the canvas point (16,
        // 16) lands on pixel (24, 24).
        p.scale(static_cast<qreal>(cx) / base, static_cast<qreal>(cy) / base);
        draw(p);
        // Painting has to be finished before the image is handed out, because the painter still
        // refers to img until then.
        p.end();
        return img;
    };
}

// A line with a filled head at its end.
void Arrow(QPainter& p, QPointF from, QPointF to, const QColor& color, qreal width = 2.0, qreal head = 6.0)
{
    // The angle is taken with y growing downwards. From (4, 16) to (28, 16) with head 8 it is 0,
    // so back is (20, 16), side is (0, 4.4), and the head has its corners at (28, 16), (20, 20.4)
    // and (20, 11.6).
    const qreal a = qAtan2(to.y() - from.y(), to.x() - from.x());
    const QPointF back = to - QPointF(qCos(a), qSin(a)) * head;
    const QPointF side = QPointF(-qSin(a), qCos(a)) * (head * 0.55);
    p.save();
    p.setPen(Pen(color, width));
    // The shaft stops at the base of the head, so that a wide line does not blunt the tip. The
    // distance between the points should exceed head, or the shaft would run backwards.
    p.drawLine(from, back);
    p.setPen(Pen(color, 1.0));
    p.setBrush(color);
    p.drawPolygon(QPolygonF() << to << back + side << back - side);
    p.restore();
}

// Leaves its pen and brush set on purpose: the caller draws its outline right after it. Calling it
// again also replaces any pen or brush chosen in between.
void Shape(QPainter& p, const QColor& fill = kPaleBlue)
{
    p.setPen(Pen(kInk));
    p.setBrush(fill);
}

// Here c is the centre. The painter state is put back, so a caller can go on with its own pen.
void Dot(QPainter& p, QPointF c, qreal r = 2.5)
{
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(kBlue);
    p.drawEllipse(c, r, r);
    p.restore();
}

// Spreads n lines over r with n + 1 equal gaps, so none lies on the top or bottom edge. The last
// one is cut to 60% of the width, like the end of a paragraph. For r = (8, 7, 16, 12) and n = 2
// the lines lie at y = 11 and y = 15, and the second ends at x = 17.6. With n = 0 nothing is
// drawn.
void Lines(QPainter& p, const QRectF& r, int n, const QColor& color = kGrey)
{
    p.save();
    p.setPen(Pen(color, 1.5));
    for (int i = 0; i < n; ++i)
    {
        const qreal y = r.top() + r.height() * (i + 1) / (n + 1);
        const qreal right = i == n - 1 ? r.left() + r.width() * 0.6 : r.right();
        p.drawLine(QPointF(r.left(), y), QPointF(right, y));
    }
    p.restore();
}

// The text lines are inset by 3 at the sides so that they stay clear of the outline. Afterwards
// the pen and brush from Shape are still set, since only Lines restores what it changes.
void Card(QPainter& p, const QRectF& r, const QColor& fill)
{
    Shape(p, fill);
    p.drawRect(r);
    Lines(p, r.adjusted(3, 1, -3, -1), 3);
}

// "{" opening to the right (bFlip: "}"), from top to bottom at x.
void Brace(QPainter& p, qreal x, qreal top, qreal bottom, bool bFlip)
{
    // The sign d mirrors every horizontal offset around the spine at x: the ends reach 5 units to
    // the open side, the point 4 units to the other. For x = 8, top 4, bottom 28 the ends are at x
    // = 13 and the point is at (4, 16). The curves use 4 units of height each, so a height below
    // 16 would make the straight pieces run backwards.
    const qreal d = bFlip ? -1 : 1, mid = (top + bottom) / 2;
    QPainterPath path(QPointF(x + 5 * d, top));
    path.quadTo(QPointF(x, top), QPointF(x, top + 4));
    path.lineTo(QPointF(x, mid - 4));
    path.quadTo(QPointF(x, mid), QPointF(x - 4 * d, mid));
    path.quadTo(QPointF(x, mid), QPointF(x, mid + 4));
    path.lineTo(QPointF(x, bottom - 4));
    path.quadTo(QPointF(x, bottom), QPointF(x + 5 * d, bottom));
    p.setPen(Pen(kInk));
    // Without this a brush left by an earlier shape would fill the open path.
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
}

// Uses the same x and bFlip scheme as Brace, with feet 5 units long on the open side. A polyline
// is never filled, so the brush needs no reset here.
void Bracket(QPainter& p, qreal x, qreal top, qreal bottom, bool bFlip)
{
    const qreal d = bFlip ? -1 : 1;
    p.setPen(Pen(kInk));
    p.drawPolyline(QPolygonF() << QPointF(x + 5 * d, top) << QPointF(x, top) << QPointF(x, bottom)
                               << QPointF(x + 5 * d, bottom));
}

// Turns the canvas a quarter to the right about the centre of a 32 canvas.
void QuarterTurn(QPainter& p)
{
    // The painter applies these to a point in reverse order: the centre moves to the origin, the
    // turn happens there, and the centre moves back. The point (4, 16) ends up at (16, 4). The
    // turn is not undone, so it holds for everything drawn later with this painter.
    p.translate(16, 16);
    p.rotate(90);
    p.translate(-16, -16);
}

void Magnifier(QPainter& p, QPointF c, qreal r)
{
    // The handle comes first so that the glass lies over its inner end, which starts at about the
    // rim (0.7 r on both axes). Pen widths follow r, so the proportions hold at any size. The fill
    // is partly transparent and lets the page beneath show through.
    p.save();
    p.setPen(Pen(kInk, r * 0.35));
    p.drawLine(c + QPointF(r * 0.7, r * 0.7), c + QPointF(r * 1.7, r * 1.7));
    p.setPen(Pen(kInk, r * 0.25));
    p.setBrush(QColor(0xDC, 0xE8, 0xF5, 200));
    p.drawEllipse(c, r, r);
    p.restore();
}

void Folder(QPainter& p, const QRectF& r)
{
    // The tab takes 40% of the width and slopes down until 50%, where the body begins, 20% of the
    // height lower. For r = (2, 5, 18, 14) the tab ends at x = 9.2 and the slope reaches (11,
    // 7.8).
    QPolygonF poly;
    poly << r.bottomLeft() << QPointF(r.left(), r.top()) << QPointF(r.left() + r.width() * 0.4, r.top())
         << QPointF(r.left() + r.width() * 0.5, r.top() + r.height() * 0.2)
         << QPointF(r.right(), r.top() + r.height() * 0.2) << r.bottomRight();
    p.setPen(Pen(kInk, 1.5));
    p.setBrush(kCard);
    p.drawPolygon(poly);
}

void Chain(QPainter& p, QPointF c, qreal s)
{
    p.save();
    // Moving before rotating makes the links turn about c instead of the canvas corner. The two
    // links overlap by 0.4 s around c, and with no brush both outlines stay visible there.
    p.translate(c);
    p.rotate(-45);
    p.setPen(Pen(kBlue, s * 0.22));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(-s * 1.1, -s * 0.4, s * 1.3, s * 0.8), s * 0.4, s * 0.4);
    p.drawRoundedRect(QRectF(-s * 0.2, -s * 0.4, s * 1.3, s * 0.8), s * 0.4, s * 0.4);
    p.restore();
}

// An n-up print layout on a 48 canvas: the sheet holds n pages, each with a
// memo column beside it when bMemo.
void Nup(QPainter& p, bool bPortrait, bool bMemo, int n)
{
    const QRectF sheet = bPortrait ? QRectF(9, 3, 30, 42) : QRectF(3, 9, 42, 30);
    p.setPen(Pen(kInk, 1.5));
    p.setBrush(kPaper);
    p.drawRect(sheet);
    const QRectF area = sheet.adjusted(3, 3, -3, -3);
    // With a memo column the pages always stack in a single column, one row each.
    int cols = 1, rows = n;
    if (!bMemo)
    {
        // The pages follow the sheet's long side.
        const int across = n == 8 ? 2 : (n == 4 ? 2 : 1);
        // The split gives 2 x 4 for n = 8, 2 x 2 for n = 4 and a single line of pages for other
        // counts. Eight pages make 2 columns and 4 rows on a portrait sheet, and 4 columns and 2
        // rows on a landscape one. A count that needs two across must be even, or the division
        // would drop a page.
        const int along = n / across;
        cols = bPortrait ? across : along;
        rows = bPortrait ? along : across;
    }
    const qreal cw = area.width() / cols, ch = area.height() / rows;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
        {
            const QRectF cell(area.left() + c * cw, area.top() + r * ch, cw, ch);
            QRectF page = cell.adjusted(1, 1, -1, -1);
            if (bMemo)
            {
                // Narrowing keeps the left edge, so the page fills 45% of its cell and the memo
                // lines take the rest, with 2 units free on either side. There is about one line
                // per 5 units of height and at least one: three pages on a portrait sheet are 10
                // units high and get two lines.
                page.setWidth(page.width() * 0.45);
                Lines(p, QRectF(page.right() + 2, page.top(), cell.right() - page.right() - 4, page.height()),
                      std::max(1, static_cast<int>(page.height() / 5)));
            }
            p.setPen(Pen(kBlue, 1.0));
            p.setBrush(kPaleBlue);
            p.drawRect(page);
        }
}

// One picture before it is registered. The size is the side of the square canvas that draw
// expects, not a pixel size, and the two must agree.
struct IconDef
{
    UINT id;
    int size;
    Draw draw;
};

// Builds a new list on each call, so the caller owns it and may move the drawing functions out.
// Each id should be added only once, whether by a drawing here or through the placeholder list at
// the end.
std::vector<IconDef> Definitions()
{
    std::vector<IconDef> d;
    // The canvas is 32 unless stated. A drawing made in 48 coordinates must pass 48, or all that
    // lies beyond 32 falls outside the image.
    auto add = [&d](UINT id, Draw draw, int size = 32) { d.push_back({id, size, std::move(draw)}); };

    // Direction buttons: down, up, left, right.
    add(171, [](QPainter& p) { Triangle(p, QRectF(7, 9, 18, 14), 0, 1, kInk); });
    add(177, [](QPainter& p) { Triangle(p, QRectF(7, 9, 18, 14), 0, -1, kInk); });
    // The box turns from 18 x 14 to 14 x 18 for the sideways triangles, and both boxes are centred
    // on (16, 16).
    add(178, [](QPainter& p) { Triangle(p, QRectF(9, 7, 14, 18), -1, 0, kInk); });
    add(179, [](QPainter& p) { Triangle(p, QRectF(9, 7, 14, 18), 1, 0, kInk); });
    // Portrait and landscape page.
    add(186, [](QPainter& p) { Page(p, QRectF(7, 3, 18, 26), true); });
    add(187, [](QPainter& p) { Page(p, QRectF(3, 7, 26, 18), true); });
    // Check boxes: unticked, ticked, half-ticked.
    auto box = [](QPainter& p) {
        p.setPen(Pen(kInk, 2.5));
        p.setBrush(kPaper);
        p.drawRect(QRectF(4, 4, 24, 24));
    };
    add(IDI_UNCHECK_MARK, box);
    // The box is captured by copy because this lambda is kept in the list and runs after
    // Definitions() has returned.
    add(IDI_CHECK_MARK, [box](QPainter& p) {
        box(p);
        // The box leaves its own pen and brush set, so the mark has to choose its pen again.
        p.setPen(Pen(kInk, 4));
        p.drawPolyline(QPolygonF() << QPointF(9, 16) << QPointF(14, 21) << QPointF(23, 10));
    });
    add(IDI_INTERMEDIATE_MARK, [box](QPainter& p) {
        box(p);
        p.setPen(Qt::NoPen);
        p.setBrush(kGrey);
        p.drawRect(QRectF(10, 10, 12, 12));
    });
    // Ways of connecting: straight, square, rounded, Bezier.
    add(305, [](QPainter& p) {
        // This and the next three pictures join the same two points, (6, 26) and (26, 6). The dots
        // come last so that they cover the line ends.
        p.setPen(Pen(kInk));
        p.drawLine(QPointF(6, 26), QPointF(26, 6));
        Dot(p, QPointF(6, 26));
        Dot(p, QPointF(26, 6));
    });
    add(306, [](QPainter& p) {
        p.setPen(Pen(kInk));
        p.drawPolyline(QPolygonF() << QPointF(6, 26) << QPointF(16, 26) << QPointF(16, 6) << QPointF(26, 6));
        Dot(p, QPointF(6, 26));
        Dot(p, QPointF(26, 6));
    });
    add(307, [](QPainter& p) {
        QPainterPath path(QPointF(6, 26));
        path.lineTo(11, 26);
        // Each corner of the square route is cut 5 units before and after the bend, with the bend
        // itself as the control point: (16, 26) here and (16, 6) below.
        path.quadTo(16, 26, 16, 21);
        path.lineTo(16, 11);
        path.quadTo(16, 6, 21, 6);
        path.lineTo(26, 6);
        p.setPen(Pen(kInk));
        p.drawPath(path);
        Dot(p, QPointF(6, 26));
        Dot(p, QPointF(26, 6));
    });
    add(2057, [](QPainter& p) {
        QPainterPath path(QPointF(6, 26));
        // The control points lie straight above the start and straight below the end, so the curve
        // leaves and arrives vertically and forms an S.
        path.cubicTo(QPointF(6, 6), QPointF(26, 26), QPointF(26, 6));
        p.setPen(Pen(kInk));
        p.drawPath(path);
        Dot(p, QPointF(6, 26));
        Dot(p, QPointF(26, 6));
    });

    // Element kinds.
    add(312, [](QPainter& p) { Card(p, QRectF(4, 7, 24, 18), kCard); });
    add(313, [](QPainter& p) { Arrow(p, QPointF(4, 16), QPointF(28, 16), kInk, 2.5, 8); });
    add(314, [](QPainter& p) {
        // The tips stop at x = 14 and x = 18, which leaves a gap of 4 units in the middle.
        Arrow(p, QPointF(3, 16), QPointF(14, 16), kInk, 2.5, 7);
        Arrow(p, QPointF(29, 16), QPointF(18, 16), kInk, 2.5, 7);
    });
    add(315, [](QPainter& p) {
        Arrow(p, QPointF(16, 16), QPointF(29, 16), kInk, 2.5, 7);
        Arrow(p, QPointF(16, 16), QPointF(3, 16), kInk, 2.5, 7);
    });
    add(448, [](QPainter& p) {
        Arrow(p, QPointF(4, 11), QPointF(28, 11), kInk, 2.5, 7);
        Arrow(p, QPointF(28, 21), QPointF(4, 21), kInk, 2.5, 7);
    });
    add(2054, [](QPainter& p) {
        Arrow(p, QPointF(3, 16), QPointF(17, 16), kInk, 2.5, 7);
        p.setPen(Pen(kBlue));
        // Qt counts arc angles in sixteenths of a degree, anticlockwise from the right. Each arc
        // runs from -50 to +50 degrees around (18, 16), so it bulges to the right, just past the
        // arrow tip at x = 17.
        for (qreal r : {6.0, 10.0})
            p.drawArc(QRectF(18 - r, 16 - r, 2 * r, 2 * r), -50 * 16, 100 * 16);
    });
    add(331, [](QPainter& p) {
        Shape(p, kPaper);
        p.drawRect(QRectF(3, 6, 26, 20));
        p.setPen(Qt::NoPen);
        p.setBrush(kBlue);
        // The band stays one unit inside the frame, so the outline remains visible around it.
        p.drawRect(QRectF(4, 7, 24, 6));
    });
    add(332, [](QPainter& p) {
        QPolygonF note;
        note << QPointF(4, 5) << QPointF(28, 5) << QPointF(28, 20) << QPointF(21, 27) << QPointF(4, 27);
        Shape(p, kCard);
        p.drawPolygon(note);
        // The fold uses the two ends of the cut corner, (28, 20) and (21, 27), and meets at (21,
        // 20). These points must move together with the outline above.
        p.drawPolyline(QPolygonF() << QPointF(28, 20) << QPointF(21, 20) << QPointF(21, 27));
        Lines(p, QRectF(8, 7, 16, 12), 2);
    });
    add(319, [](QPainter& p) {
        p.setPen(Pen(kGrey, 2.5));
        p.drawLine(QPointF(16, 3), QPointF(16, 29));
        QPainterPath path(QPointF(3, 20));
        path.lineTo(10, 20);
        // The arc starts at 180 degrees, which is exactly the current point (10, 20), so no
        // joining line appears. The negative sweep takes it over the top to (22, 20), bridging the
        // grey line drawn before it.
        path.arcTo(QRectF(10, 14, 12, 12), 180, -180);
        path.lineTo(29, 20);
        p.setPen(Pen(kInk, 2.5));
        p.drawPath(path);
    });
    add(316, [](QPainter& p) {
        Shape(p);
        p.drawRect(QRectF(4, 7, 24, 18));
    });
    add(317, [](QPainter& p) {
        Shape(p);
        p.drawRoundedRect(QRectF(4, 7, 24, 18), 6, 6);
    });
    add(318, [](QPainter& p) {
        Shape(p);
        p.drawEllipse(QRectF(3, 7, 26, 18));
    });
    add(320, [](QPainter& p) {
        Shape(p);
        // The circle is centred on (7, 25) with radius 21. Its box reaches beyond the left edge,
        // but the 70 degree wedge itself stays on the canvas.
        p.drawPie(QRectF(-14, 4, 42, 42), 0, 70 * 16);
    });
    add(321, [](QPainter& p) {
        Shape(p);
        // The chord cuts the ellipse around (16, 23) from 20 to 160 degrees, so only its upper cap
        // is drawn, from y = 6 down to about 17.
        p.drawChord(QRectF(3, 6, 26, 34), 20 * 16, 140 * 16);
    });
    add(323, [](QPainter& p) {
        p.setPen(Pen(kInk, 2.5));
        p.drawLine(QPointF(5, 27), QPointF(27, 5));
    });
    add(324, [](QPainter& p) {
        // The connecting line goes first, so that the filled boxes cover its ends.
        p.setPen(Pen(kInk));
        p.drawPolyline(QPolygonF() << QPointF(9, 11) << QPointF(9, 22) << QPointF(20, 22));
        Shape(p);
        p.drawRect(QRectF(3, 3, 12, 8));
        p.drawRect(QRectF(18, 18, 11, 9));
    });
    add(325, [](QPainter& p) {
        Arrow(p, QPointF(3, 16), QPointF(29, 16), kInk, 2.5, 7);
        p.setPen(Pen(kInk, 1.5));
        // Each pair of barbs meets the shaft 5 units further on, at x = 12 and x = 20, which keeps
        // both behind the arrow head that begins at x = 22.
        for (qreal x : {7.0, 15.0})
        {
            p.drawLine(QPointF(x, 5), QPointF(x + 5, 16));
            p.drawLine(QPointF(x, 27), QPointF(x + 5, 16));
        }
    });
    add(327, [](QPainter& p) {
        p.setPen(Pen(kInk, 2.5));
        p.drawArc(QRectF(4, 8, 24, 24), 20 * 16, 140 * 16);
    });
    add(322, [](QPainter& p) {
        Shape(p);
        p.drawPolygon(QPolygonF() << QPointF(16, 3) << QPointF(29, 13) << QPointF(24, 28) << QPointF(8, 28)
                                  << QPointF(3, 13));
    });
    add(2058, [](QPainter& p) {
        p.setPen(Pen(kInk, 2.5));
        p.drawPolyline(QPolygonF() << QPointF(3, 25) << QPointF(10, 8) << QPointF(17, 22) << QPointF(24, 7)
                                   << QPointF(29, 17));
    });
    add(328, [](QPainter& p) {
        p.setPen(Pen(kGrey, 1.0));
        // The grey lines run from each end of the curve to its control point, which a dot marks.
        // The same coordinates appear in the lines, the curve and the dots, so they have to be
        // changed together.
        p.drawLine(QPointF(4, 26), QPointF(10, 5));
        p.drawLine(QPointF(28, 6), QPointF(22, 27));
        QPainterPath path(QPointF(4, 26));
        path.cubicTo(QPointF(10, 5), QPointF(22, 27), QPointF(28, 6));
        p.setPen(Pen(kInk, 2.5));
        p.drawPath(path);
        Dot(p, QPointF(10, 5), 2);
        Dot(p, QPointF(22, 27), 2);
    });
    add(335, [](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(kPaleBlue);
        // The tint goes under the grid and ends at y = 13, where the first row line is drawn. The
        // brush is then cleared, or the frame would paint over the tint.
        p.drawRect(QRectF(3, 6, 26, 7));
        p.setPen(Pen(kInk, 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(3, 6, 26, 20));
        for (qreal y : {13.0, 19.5})
            p.drawLine(QPointF(3, y), QPointF(29, y));
        for (qreal x : {11.5, 20.5})
            p.drawLine(QPointF(x, 6), QPointF(x, 26));
    });
    add(2055, [](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(kCard);
        p.drawRect(QRectF(12, 12, 8, 8));
        p.setPen(Pen(kInk, 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(4, 4, 24, 24));
        for (qreal v : {12.0, 20.0})
        {
            p.drawLine(QPointF(4, v), QPointF(28, v));
            p.drawLine(QPointF(v, 4), QPointF(v, 28));
        }
    });
    add(2061, [](QPainter& p) {
        p.setPen(Pen(kInk, 1.5));
        p.drawLine(QPointF(3, 4), QPointF(3, 28));
        p.setPen(Qt::NoPen);
        p.setBrush(kBlue);
        // Each bar starts 7 units to the right of and 7 below the one before, giving the staircase
        // 5, 12, 19.
        p.drawRect(QRectF(5, 7, 12, 5));
        p.drawRect(QRectF(12, 14, 12, 5));
        p.setBrush(kRed);
        p.drawRect(QRectF(19, 21, 10, 5));
    });
    add(337, [](QPainter& p) {
        Shape(p, kPaper);
        p.drawRect(QRectF(4, 6, 24, 20));
        Lines(p, QRectF(7, 7, 18, 10), 2);
        p.setPen(Qt::NoPen);
        p.setBrush(kGreen);
        // The green part is 12 wide and the light rest 6, meeting at x = 19, so the bar looks two
        // thirds full.
        p.drawRect(QRectF(7, 19, 12, 4));
        p.setBrush(kLight);
        p.drawRect(QRectF(19, 19, 6, 4));
    });
    add(338, [](QPainter& p) {
        p.setPen(Pen(kInk));
        p.drawLine(QPointF(16, 16), QPointF(4, 6));
        p.drawLine(QPointF(16, 16), QPointF(28, 6));
        p.drawLine(QPointF(16, 16), QPointF(16, 29));
        // The disc is filled after the three lines and hides the point where they meet.
        p.setBrush(kBlue);
        p.drawEllipse(QPointF(16, 16), 4.5, 4.5);
    });
    add(330, [](QPainter& p) {
        Shape(p, kPaper);
        p.drawRect(QRectF(3, 6, 26, 20));
        p.setPen(Qt::NoPen);
        p.setBrush(kGreen);
        p.drawPolygon(QPolygonF() << QPointF(5, 24) << QPointF(13, 13) << QPointF(18, 19) << QPointF(21, 16)
                                  << QPointF(27, 24));
        p.setBrush(kOrange);
        p.drawEllipse(QPointF(22, 11), 3, 3);
    });
    add(329, [](QPainter& p) {
        Shape(p, kPaper);
        p.drawRect(QRectF(3, 6, 26, 20));
        Lines(p, QRectF(7, 8, 18, 16), 3, kInk);
    });
    add(345, [](QPainter& p) {
        Brace(p, 8, 4, 28, false);
        Brace(p, 24, 4, 28, true);
    });
    add(346, [](QPainter& p) {
        Bracket(p, 7, 4, 28, false);
        Bracket(p, 25, 4, 28, true);
    });
    add(347, [](QPainter& p) {
        // One turn serves both braces: the left one becomes the top and the right one the bottom.
        QuarterTurn(p);
        Brace(p, 8, 4, 28, false);
        Brace(p, 24, 4, 28, true);
    });
    add(348, [](QPainter& p) {
        QuarterTurn(p);
        Bracket(p, 7, 4, 28, false);
        Bracket(p, 25, 4, 28, true);
    });
    add(336, [](QPainter& p) {
        Page(p, QRectF(7, 3, 18, 26), false);
        p.setPen(Qt::NoPen);
        p.setBrush(kBlue);
        p.drawRect(QRectF(10, 17, 12, 8));
    });
    add(334, [](QPainter& p) {
        p.setPen(Pen(kRed, 2.5));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(16, 16), 12, 12);
        p.setPen(Pen(kRed, 2));
        p.drawLine(QPointF(16, 8), QPointF(16, 24));
        p.drawLine(QPointF(11, 12), QPointF(21, 12));
        p.drawLine(QPointF(11, 19), QPointF(21, 19));
    });
    add(333, [](QPainter& p) {
        Shape(p, kPaper);
        p.drawRect(QRectF(3, 6, 26, 20));
        p.setPen(Pen(kRed, 2.5));
        p.drawLine(QPointF(7, 11), QPointF(20, 11));
        p.setPen(Pen(kBlue, 1.5));
        p.drawLine(QPointF(7, 16), QPointF(25, 16));
        p.setPen(Pen(kGreen, 2));
        p.drawLine(QPointF(7, 21), QPointF(17, 21));
    });
    add(2060, [](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(kPaper);
        p.drawRect(QRectF(2, 2, 28, 28));
        // Draws a corner mark as three nested squares of 10, 6 and 3 units, each painted over the
        // last; the offset 3.5 centres the smallest. It refers to the painter by reference, which
        // is fine as it is used only within this call. The pen must be off, or it would widen the
        // squares.
        auto finder = [&p](qreal x, qreal y) {
            p.setBrush(kInk);
            p.drawRect(QRectF(x, y, 10, 10));
            p.setBrush(kPaper);
            p.drawRect(QRectF(x + 2, y + 2, 6, 6));
            p.setBrush(kInk);
            p.drawRect(QRectF(x + 3.5, y + 3.5, 3, 3));
        };
        finder(3, 3);
        finder(19, 3);
        finder(3, 19);
        p.setBrush(kInk);
        // These points are the upper left corners of 3 x 3 squares, placed so that none touches a
        // corner mark.
        for (QPointF c : {QPointF(15, 4), QPointF(15, 9), QPointF(20, 15), QPointF(25, 15), QPointF(15, 15),
                          QPointF(4, 15), QPointF(9, 15), QPointF(19, 20), QPointF(24, 24), QPointF(15, 25)})
            p.drawRect(QRectF(c, QSizeF(3, 3)));
    });
    add(2062, [](QPainter& p) {
        Shape(p, kLight);
        p.drawRect(QRectF(3, 4, 26, 24));
        Page(p, QRectF(10, 8, 12, 16), true);
    });
    add(339, [](QPainter& p) {
        p.setPen(Pen(kInk, 1.5));
        p.setBrush(kLight);
        p.drawRoundedRect(QRectF(3, 8, 26, 16), 4, 4);
        Triangle(p, QRectF(13, 11, 8, 10), 1, 0, kGreen);
    });
    add(2059, [](QPainter& p) {
        QPen pen = Pen(kBlue, 1.5);
        pen.setStyle(Qt::DashLine);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(2, 4, 28, 24), 8, 8);
        // Shape sets a new pen, which ends the dashed one before the two boxes are drawn.
        Shape(p, kCard);
        p.drawRect(QRectF(7, 9, 12, 7));
        p.drawRect(QRectF(13, 18, 12, 7));
    });
    add(340, [](QPainter& p) {
        QPen pen = Pen(kGrey, 1.5);
        pen.setStyle(Qt::DashLine);
        p.setPen(pen);
        p.drawRect(QRectF(6, 6, 20, 20));
    });

    // The tips window's picture: a light bulb.
    add(
        352,
        [](QPainter& p) {
            p.setPen(Pen(kOrange, 2));
            for (int i = 0; i < 5; ++i)
            {
                // The five rays run from -150 to -30 degrees in steps of 30. As y grows downwards,
                // negative angles point up, and i = 2 gives -90, straight up. The rays start 15
                // units from the centre, 4 outside the bulb.
                const qreal a = qDegreesToRadians(-150.0 + 30.0 * i);
                p.drawLine(QPointF(24 + 15 * qCos(a), 18 + 15 * qSin(a)),
                           QPointF(24 + 19 * qCos(a), 18 + 19 * qSin(a)));
            }
            p.setPen(Pen(kInk, 2));
            p.setBrush(kCard);
            p.drawEllipse(QPointF(24, 18), 11, 11);
            p.setBrush(kGrey);
            p.drawRect(QRectF(19, 30, 10, 8));
            p.drawLine(QPointF(19, 34), QPointF(29, 34));
            p.drawLine(QPointF(21, 41), QPointF(27, 41));
        },
        48);

    // N-up print layouts.
    struct Layout
    {
        // One row per layout: the ids follow no order that could be computed from the other
        // fields, so they are listed.
        UINT id;
        bool bPortrait, bMemo;
        int n;
    };
    // Each drawing captures its own copy of the row, because l is gone once the loop moves on. The
    // row {424, true, false, 8} gives a portrait sheet with 2 columns and 4 rows.
    for (Layout l : {Layout{426, true, false, 2}, Layout{423, true, false, 4}, Layout{424, true, false, 8},
                     Layout{440, true, true, 1}, Layout{435, true, true, 2}, Layout{437, true, true, 3},
                     Layout{421, false, false, 2}, Layout{425, false, false, 4}, Layout{420, false, false, 8},
                     Layout{441, false, true, 1}, Layout{436, false, true, 2}, Layout{442, false, true, 3}})
        add(
            l.id, [l](QPainter& p) { Nup(p, l.bPortrait, l.bMemo, l.n); }, 48);

    // Sheet buttons of the outline view: previous, go to, next.
    add(526, [](QPainter& p) {
        Triangle(p, QRectF(11, 8, 14, 16), -1, 0, kInk);
        p.setPen(Pen(kInk, 3));
        p.drawLine(QPointF(8, 8), QPointF(8, 24));
    });
    // The mirror image of 526 about x = 16: the bar moves from x = 8 to x = 24.
    add(527, [](QPainter& p) {
        Triangle(p, QRectF(7, 8, 14, 16), 1, 0, kInk);
        p.setPen(Pen(kInk, 3));
        p.drawLine(QPointF(24, 8), QPointF(24, 24));
    });
    add(2009, [](QPainter& p) {
        Page(p, QRectF(5, 3, 16, 22), true);
        Triangle(p, QRectF(18, 20, 10, 7), 0, 1, kInk);
    });

    // Bar buttons: close; maximise and restore across and along the bar.
    add(2002, [](QPainter& p) {
        p.setPen(Pen(kInk, 3));
        p.drawLine(QPointF(9, 9), QPointF(23, 23));
        p.drawLine(QPointF(23, 9), QPointF(9, 23));
    });
    // Outward arrows here and inward ones in 2004. The pictures 2007 and 2008 are the same two
    // with x and y swapped.
    add(2003, [](QPainter& p) {
        Arrow(p, QPointF(14, 16), QPointF(3, 16), kInk, 2, 6);
        Arrow(p, QPointF(18, 16), QPointF(29, 16), kInk, 2, 6);
    });
    add(2004, [](QPainter& p) {
        Arrow(p, QPointF(2, 16), QPointF(13, 16), kInk, 2, 6);
        Arrow(p, QPointF(30, 16), QPointF(19, 16), kInk, 2, 6);
    });
    add(2007, [](QPainter& p) {
        Arrow(p, QPointF(16, 14), QPointF(16, 3), kInk, 2, 6);
        Arrow(p, QPointF(16, 18), QPointF(16, 29), kInk, 2, 6);
    });
    add(2008, [](QPainter& p) {
        Arrow(p, QPointF(16, 2), QPointF(16, 13), kInk, 2, 6);
        Arrow(p, QPointF(16, 30), QPointF(16, 19), kInk, 2, 6);
    });

    // Parts: not yet drawn (an hourglass), unreadable (a red cross).
    add(2005, [](QPainter& p) {
        Page(p, QRectF(5, 3, 20, 26), false);
        p.setPen(Pen(kInk, 1.5));
        p.setBrush(kCard);
        // The corners are listed so that two edges cross at (15, 17), which turns the four points
        // into two triangles tip to tip. Listing them around the outline would give a plain
        // rectangle.
        p.drawPolygon(QPolygonF() << QPointF(10, 10) << QPointF(20, 10) << QPointF(10, 24) << QPointF(20, 24));
    });
    add(2006, [](QPainter& p) {
        Page(p, QRectF(5, 3, 20, 26), false);
        p.setPen(Pen(kRed, 3));
        p.drawLine(QPointF(10, 12), QPointF(20, 23));
        p.drawLine(QPointF(20, 12), QPointF(10, 23));
    });
    // Several files and folders; one file or folder.
    add(2010, [](QPainter& p) {
        // Drawn from back to front, each item partly covering the one before.
        Folder(p, QRectF(2, 5, 18, 14));
        Page(p, QRectF(10, 9, 13, 17), false);
        Page(p, QRectF(15, 13, 13, 17), true);
    });
    add(2011, [](QPainter& p) {
        Folder(p, QRectF(2, 5, 18, 14));
        Page(p, QRectF(12, 10, 15, 19), true);
    });

    // Search: the window's icon, and the animation at rest and its frames,
    // where the glass circles over the page.
    add(2012, [](QPainter& p) {
        Page(p, QRectF(4, 2, 18, 24), true);
        Magnifier(p, QPointF(18, 18), 6);
    });
    add(
        2013,
        [](QPainter& p) {
            Page(p, QRectF(8, 4, 26, 36), true);
            Magnifier(p, QPointF(24, 24), 8);
        },
        48);
    // The frames take the ids 2014 to 2033. Twenty steps of 18 degrees make a full circle, so the
    // last frame leads into the first without a jump; changing the count means changing the step
    // too.
    for (UINT i = 0; i < 20; ++i)
        add(
            2014 + i,
            [i](QPainter& p) {
                Page(p, QRectF(8, 4, 26, 36), true);
                // Frame 0 has the glass above the centre (22, 22), at (22, 16). Because y grows
                // downwards it moves clockwise, and frame 5 is at (28, 22).
                const qreal a = qDegreesToRadians(18.0 * i - 90.0);
                Magnifier(p, QPointF(22 + 6 * qCos(a), 22 + 6 * qSin(a)), 8);
            },
            48);

    // Link samples: a picture, and the link itself.
    add(2035, [](QPainter& p) { Chain(p, QPointF(16, 16), 12); });
    add(2036, [](QPainter& p) {
        p.setPen(Pen(kInk, 1.5));
        p.setBrush(kPaper);
        p.drawRect(QRectF(3, 6, 26, 20));
        p.setPen(Qt::NoPen);
        p.setBrush(kGreen);
        // The hill and sun repeat the coordinates used for 330, but as a separate copy, so a
        // change to one does not reach the other.
        p.drawPolygon(QPolygonF() << QPointF(5, 24) << QPointF(13, 13) << QPointF(18, 19) << QPointF(21, 16)
                                  << QPointF(27, 24));
        p.setBrush(kOrange);
        p.drawEllipse(QPointF(22, 11), 3, 3);
    });

    // Results of inserting an object: its content, as an icon, linked.
    add(
        2042,
        [](QPainter& p) {
            Page(p, QRectF(6, 3, 36, 42), false);
            p.setPen(Pen(kBlue, 1.5));
            p.setBrush(kPaleBlue);
            p.drawRect(QRectF(12, 16, 24, 18));
            p.setBrush(kCard);
            p.drawEllipse(QRectF(16, 20, 10, 10));
        },
        48);
    auto asIcon = [](QPainter& p) {
        Page(p, QRectF(6, 3, 36, 42), false);
        p.setPen(Pen(kInk, 1.5));
        p.setBrush(kPaleBlue);
        p.drawRect(QRectF(18, 14, 12, 12));
        p.setPen(Pen(kGrey, 2));
        p.drawLine(QPointF(14, 32), QPointF(34, 32));
    };
    // Two ids share one drawing, and each entry keeps its own copy of it.
    add(2044, asIcon, 48);
    add(2046, asIcon, 48);
    add(
        2045,
        [](QPainter& p) {
            Page(p, QRectF(6, 3, 36, 42), true);
            Chain(p, QPointF(26, 30), 10);
        },
        48);

    for (UINT id : TamblePlaceholderIcons())
    {
        // Ids from 420 to 442 belong to the range of the print layouts and get the same 48 canvas;
        // from the present list these are 422, 427, 438 and 439. The size goes both to Placeholder
        // and to the entry, so drawing and canvas agree.
        const int size = (id >= 420 && id <= 442) ? 48 : 32;
        add(
            id, [size](QPainter& p) { Placeholder(p, size); }, size);
    }
    return d;
}

} // namespace

// The list is built on the first call and lives until the program ends, so the returned reference
// stays valid. Definitions() draws a placeholder for each id in it; once an id gets a picture of
// its own it must leave this list, or it would be added twice.
const std::vector<UINT>& TamblePlaceholderIcons()
{
    static const std::vector<UINT> ids{370, 371, 372, 422, 427, 438, 439, 2001, 2037, 2038, 2039, 2040, 2041, 2047};
    return ids;
}

void AddTambleIcons(CResourceModule& module)
{
    // The temporary list lives until the loop ends, so its elements can be changed and the drawing
    // functions moved out of them.
    for (IconDef& def : Definitions())
        module.AddIcon(MAKEINTRESOURCE(def.id), Render(def.size, std::move(def.draw)), def.size);
}

// The hot spots are given in the units of the 32 canvas and have to follow the drawings: if the
// tip of the arrow moves, its POINT must move too. Cursor 2001 is registered separately from the
// icon with the same number.
void AddTambleCursors(CResourceModule& module)
{
    // The pointer arrow with its tip at (2, 2), and a page tab below it.
    auto pointerWithTab = [](QPainter& p) {
        p.setPen(Pen(QColor(0, 0, 0), 1.2));
        p.setBrush(kPaper);
        p.drawPolygon(QPolygonF() << QPointF(2, 2) << QPointF(2, 20) << QPointF(6.5, 15.5) << QPointF(10, 23)
                                  << QPointF(13, 21.5) << QPointF(9.5, 14.5) << QPointF(15, 14.5));
        p.setPen(Pen(kInk, 1.2));
        p.setBrush(kPaleBlue);
        p.drawPolygon(QPolygonF() << QPointF(13, 24) << QPointF(15, 19) << QPointF(25, 19) << QPointF(27, 24));
    };
    module.AddCursor(MAKEINTRESOURCE(486), Render(32, pointerWithTab), POINT{2, 2});
    module.AddCursor(MAKEINTRESOURCE(2001),
                     Render(32,
                            [pointerWithTab](QPainter& p) {
                                // Builds on the plain pointer, captured by copy, and adds a box
                                // with a plus sign. Both strokes of the plus cross at (24.5, 8.5),
                                // the centre of the box.
                                pointerWithTab(p);
                                p.setPen(Pen(QColor(0, 0, 0), 1.0));
                                p.setBrush(kPaper);
                                p.drawRect(QRectF(20, 4, 9, 9));
                                p.drawLine(QPointF(22, 8.5), QPointF(27, 8.5));
                                p.drawLine(QPointF(24.5, 6), QPointF(24.5, 11));
                            }),
                     POINT{2, 2});
    // The splitter of the tab strip: a double bar with arrows to both sides.
    module.AddCursor(MAKEINTRESOURCE(2000),
                     Render(32,
                            [](QPainter& p) {
                                // Everything is symmetrical about x = 16, so the hot spot (16, 16)
                                // lies midway between the two bars.
                                p.setPen(Pen(QColor(0, 0, 0), 1.5));
                                p.drawLine(QPointF(14, 6), QPointF(14, 26));
                                p.drawLine(QPointF(18, 6), QPointF(18, 26));
                                Arrow(p, QPointF(12, 16), QPointF(3, 16), QColor(0, 0, 0), 1.5, 5);
                                Arrow(p, QPointF(20, 16), QPointF(29, 16), QColor(0, 0, 0), 1.5, 5);
                            }),
                     POINT{16, 16});
}
