/*
 * Draws Tamble's cursors by code and registers them with their hot spots. Render wraps a drawing
 * function into a picture source that the module calls with the size it wants. The pieces in
 * TambleCursorLook rest on Stroke and Fill, which put a white rim under the black line. A drawing
 * tool's cursor is a crosshair with a badge, either an icon of the same module or a small line
 * picture. That icon is fetched when the cursor is drawn, so it has to be registered by the first
 * load of the cursor, not before AddTambleToolCursors runs.
 */
#include "resources/Tamble/TambleCursorLook.h"
#include "resources/Tamble/TamblePictures.h"

#include <QPolygonF>
#include <QtMath>
#include <utility>

namespace TambleCursorLook
{

// The returned source owns the drawing function and may run many times, so whatever that function
// refers to must live as long as the source.
CResourceModule::PictureSource Render(Draw draw)
{
    return [draw = std::move(draw)](int cx, int cy) {
        QImage img(cx, cy, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds undefined pixels, so it has to be cleared before painting.
        img.fill(Qt::transparent);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        // From here on one unit is 1/32 of the picture: at 48 x 48 it is 1.5 pixels. Unequal sides
        // stretch the drawing.
        p.scale(cx / 32.0, cy / 32.0);
        draw(p);
        p.end();
        return img;
    };
}

namespace
{

// Flat caps end a stroke exactly at its end point, where Qt's default square cap would run on by
// half the width.
QPen Line(const QColor& color, qreal width)
{
    QPen pen(color, width);
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

} // namespace

void Stroke(QPainter& p, const QPainterPath& path, qreal width)
{
    p.save();
    p.setBrush(Qt::NoBrush);
    // Two units more in width show as one unit of white on either side. The square cap carries the
    // rim past the open ends too, which the flat black stroke leaves uncovered.
    QPen rim = Line(Qt::white, width + 2);
    rim.setCapStyle(Qt::SquareCap);
    p.setPen(rim);
    p.drawPath(path);
    p.setPen(Line(Qt::black, width));
    p.drawPath(path);
    p.restore();
}

// The white pen of 3 reaches 1.5 units out from the path and the black one 0.5, which leaves a rim
// one unit wide. The fill comes with the black outline and covers the inner half of the white, so
// it should be opaque.
void Fill(QPainter& p, const QPainterPath& path, const QColor& fill)
{
    p.save();
    p.setPen(Line(Qt::white, 3));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
    p.setPen(Line(Qt::black, 1));
    p.setBrush(fill);
    p.drawPath(path);
    p.restore();
}

void Pointer(QPainter& p, QPointF tip)
{
    // Strokes run through pixel centres so the outline stays crisp.
    tip += QPointF(0.5, 0.5);
    QPainterPath path;
    // Clockwise on screen the outline would start with the slanted edge; here it goes down the
    // left side first, round the tail and back by the right corner at (12, 12).
    path.addPolygon(QPolygonF() << tip << tip + QPointF(0, 17) << tip + QPointF(4, 13) << tip + QPointF(7, 19.5)
                                << tip + QPointF(9.5, 18.5) << tip + QPointF(6.5, 12) << tip + QPointF(12, 12));
    path.closeSubpath();
    Fill(p, path, Qt::white);
}

void Crosshair(QPainter& p, QPointF c, qreal arm)
{
    // Moves from the pixel's corner to its middle: a centre of (9, 9) becomes (9.5, 9.5), and the
    // one-unit arms then cover whole pixels.
    c += QPointF(0.5, 0.5);
    QPainterPath path;
    path.moveTo(c.x() - arm, c.y());
    // The arms stop 1.5 units from the centre. The rim, 3 wide with square caps, reaches just that
    // much further, so the gap turns white and the centre pixel stands out in it.
    path.lineTo(c.x() - 1.5, c.y());
    path.moveTo(c.x() + 1.5, c.y());
    path.lineTo(c.x() + arm, c.y());
    path.moveTo(c.x(), c.y() - arm);
    path.lineTo(c.x(), c.y() - 1.5);
    path.moveTo(c.x(), c.y() + 1.5);
    path.lineTo(c.x(), c.y() + arm);
    Stroke(p, path, 1.0);
    // The centre pixel itself, so the hot spot is marked.
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawRect(QRectF(c.x() - 0.5, c.y() - 0.5, 1, 1));
    p.restore();
}

void Arrow(QPainter& p, QPointF from, QPointF to, bool bHeadFrom, bool bHeadTo)
{
    // The unit vector dir points from one end to the other and side is the same turned by 90
    // degrees. Two equal points give angle 0, an arrow to the right.
    const qreal a = qAtan2(to.y() - from.y(), to.x() - from.x());
    const QPointF dir(qCos(a), qSin(a)), side(-qSin(a), qCos(a));
    constexpr qreal kHead = 5.0, kHalf = 3.5;
    QPainterPath path;
    // The shaft stops at the base of a head, so that its blunt end does not show at the tip. From
    // (4, 0) to (13, 0) with a head at the end it runs to (8, 0), and the head's base corners lie
    // at (8, 3.5) and (8, -3.5).
    const QPointF start = bHeadFrom ? from + dir * kHead : from;
    const QPointF end = bHeadTo ? to - dir * kHead : to;
    path.moveTo(start);
    path.lineTo(end);
    Stroke(p, path, 1.5);
    auto head = [&p](QPointF tip, QPointF back, QPointF s) {
        QPainterPath h;
        h.addPolygon(QPolygonF() << tip << back + s * kHalf << back - s * kHalf);
        h.closeSubpath();
        Fill(p, h, Qt::black);
    };
    if (bHeadFrom)
        head(from, start, side);
    if (bHeadTo)
        head(to, end, side);
}

void Box(QPainter& p, const QRectF& r)
{
    QPainterPath path;
    // The half-unit shift puts the one-unit outline on whole pixels at 32 x 32.
    path.addRect(r.translated(0.5, 0.5));
    Fill(p, path, Qt::white);
}

void PlusBox(QPainter& p, const QRectF& r)
{
    Box(p, r);
    p.save();
    p.setPen(Line(Qt::black, 1.2));
    const QPointF c = r.translated(0.5, 0.5).center();
    // Just the width counts: a box 10 wide gets a plus with arms of 2.8, and a box that is not
    // square gets the same plus.
    const qreal h = r.width() * 0.28;
    p.drawLine(QPointF(c.x() - h, c.y()), QPointF(c.x() + h, c.y()));
    p.drawLine(QPointF(c.x(), c.y() - h), QPointF(c.x(), c.y() + h));
    p.restore();
}

void Pen(QPainter& p, QPointF tip)
{
    p.save();
    p.translate(tip);
    // Turning by -45 degrees makes +x run to the upper right. The pen is 30 units long, so it
    // reaches about 21 units right and up from its tip.
    p.rotate(-45);
    // Along +x from the tip: the point, the body and the cap.
    QPainterPath point;
    point.addPolygon(QPolygonF() << QPointF(0, 0) << QPointF(7, -3) << QPointF(7, 3));
    point.closeSubpath();
    QPainterPath body;
    body.addRect(QRectF(7, -3, 18, 6));
    QPainterPath cap;
    cap.addRect(QRectF(25, -3, 5, 6));
    // The point is painted after the body, so its outline closes the joint between them, and the
    // black lead goes on top of the point.
    Fill(p, body, TambleLook::kCard);
    Fill(p, cap, TambleLook::kRed);
    Fill(p, point, Qt::white);
    QPainterPath lead;
    lead.addPolygon(QPolygonF() << QPointF(0, 0) << QPointF(2.5, -1.1) << QPointF(2.5, 1.1));
    lead.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawPath(lead);
    p.restore();
}

void Magnifier(QPainter& p, QPointF c, qreal r, int sign)
{
    QPainterPath handle;
    // At 0.72 of the radius on both axes the handle starts about 1.02 radii from the centre, right
    // at the lens edge. The lens is painted later and covers the joint.
    handle.moveTo(c + QPointF(r, r) * 0.72);
    handle.lineTo(c + QPointF(r, r) * 1.75);
    p.save();
    p.setPen(Line(Qt::white, 6));
    p.drawPath(handle);
    QPen grip = Line(Qt::black, 4);
    grip.setCapStyle(Qt::RoundCap);
    p.setPen(grip);
    p.drawPath(handle);
    p.restore();
    QPainterPath lens;
    lens.addEllipse(c, r, r);
    Fill(p, lens, QColor(0xF4, 0xF8, 0xFC));
    p.save();
    p.setPen(Line(Qt::black, 1.8));
    const qreal h = r * 0.5;
    p.drawLine(QPointF(c.x() - h, c.y()), QPointF(c.x() + h, c.y()));
    // The level bar is there for whatever sign; zero or less shows a minus.
    if (sign > 0)
        p.drawLine(QPointF(c.x(), c.y() - h), QPointF(c.x(), c.y() + h));
    p.restore();
}

void SplitBar(QPainter& p, QPointF c, bool bVertical)
{
    p.save();
    p.translate(c + QPointF(0.5, 0.5));
    // The shape is laid out for upright bars and turned by a quarter for the other case, so both
    // kinds share the coordinates below.
    if (!bVertical)
        p.rotate(90);
    QPainterPath bars;
    bars.moveTo(-2, -9);
    bars.lineTo(-2, 9);
    bars.moveTo(2, -9);
    bars.lineTo(2, 9);
    Stroke(p, bars, 1.5);
    // The arrows start 2 units outside the bars. Around a centre of 16 they reach from 3.5 to
    // 29.5, inside the canvas.
    Arrow(p, QPointF(-4, 0), QPointF(-13, 0), false, true);
    Arrow(p, QPointF(4, 0), QPointF(13, 0), false, true);
    p.restore();
}

} // namespace TambleCursorLook

using namespace TambleCursorLook;

namespace
{

// A drawing tool's cursor: a crosshair whose centre is the hot spot, and at
// its lower right a small picture of what the tool makes.
constexpr QPointF kCross(9, 9);
// Starting at 15 both ways, the badge clears the crosshair, whose arms run along 9.5.
constexpr QRectF kBadge(15, 15, 16, 16);

// A pale card under the badge, so that it reads on dark pages too.
void Backdrop(QPainter& p)
{
    p.save();
    p.setPen(QPen(QColor(0x9A, 0xA4, 0xAE, 160), 1.0));
    p.setBrush(QColor(255, 255, 255, 210));
    // Grown by half a unit, the frame and its one-unit pen fill 14 to 32, exactly up to the canvas
    // edge.
    p.drawRoundedRect(kBadge.adjusted(-0.5, -0.5, 0.5, 0.5), 2.5, 2.5);
    p.restore();
}

// Line badges on the badge rectangle: the six connecting tools share one
// kind icon, so each cursor shows its own way of running.
enum class Run
{
    Straight,
    Square,
    Bezier
};

void LineBadge(QPainter& p, Run run, bool bArrow)
{
    Backdrop(p);
    const QRectF& b = kBadge;
    // On the badge these are (18, 28) at the lower left and (29, 17) at the upper right.
    const QPointF from(b.left() + 3, b.bottom() - 3), to(b.right() - 2, b.top() + 2);
    QPainterPath path(from);
    switch (run)
    {
    case Run::Straight:
        path.lineTo(to);
        break;
    case Run::Square:
        path.lineTo(from.x(), b.center().y());
        // With an arrow the run goes (18, 28), (18, 23), (29, 23), (29, 17). Without one it ends
        // at (26, 19) instead, which leaves room for the end box on the card.
        path.lineTo(to.x() - (bArrow ? 0 : 3), b.center().y());
        path.lineTo(to.x() - (bArrow ? 0 : 3), to.y() + (bArrow ? 0 : 2));
        break;
    case Run::Bezier:
        path.cubicTo(QPointF(from.x() + 10, from.y() + 1), QPointF(to.x() - 10, to.y() - 1), to);
        break;
    }
    p.save();
    if (bArrow)
    {
        p.setPen(TambleLook::Pen(TambleLook::kInk, 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
        // The head along the last piece of the run.
        const QPointF back = run == Run::Square   ? QPointF(to.x(), to.y() + 5)
                             : run == Run::Bezier ? QPointF(to.x() - 5, to.y() - 0.5)
                                                  : QPointF(to.x() - 3.5, to.y() + 3.5);
        // The angle comes from a point shortly before the end, chosen to match how the run
        // arrives: straight up for Square, nearly level for Bezier, at 45 degrees for Straight.
        const qreal a = qAtan2(to.y() - back.y(), to.x() - back.x());
        const QPointF side = QPointF(-qSin(a), qCos(a)) * 2.8;
        const QPointF base = to - QPointF(qCos(a), qSin(a)) * 5.0;
        p.setPen(TambleLook::Pen(TambleLook::kInk, 1.0));
        p.setBrush(TambleLook::kInk);
        p.drawPolygon(QPolygonF() << to << base + side << base - side);
    }
    else
    {
        p.setPen(TambleLook::Pen(TambleLook::kInk, 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
        // The two elements it connects.
        p.setPen(TambleLook::Pen(TambleLook::kInk, 1.0));
        p.setBrush(TambleLook::kPaleBlue);
        p.drawRect(QRectF(from.x() - 2.5, from.y() - 2.5, 5, 5));
        // Taken from the path because a Square run without an arrow does not end at to.
        const QPointF end = path.currentPosition();
        p.drawRect(QRectF(end.x() - 2.5, end.y() - 2.5, 5, 5));
    }
    p.restore();
}

// The kind icon of the tool, drawn at the badge's size in device pixels so
// that it stays sharp at every cursor size.
void IconBadge(QPainter& p, const CResourceModule& module, UINT icon)
{
    Backdrop(p);
    const QTransform t = p.transform();
    // The rectangle is widened to whole pixels: at 48 x 48 the badge covers 22.5 to 46.5 and the
    // icon is asked for at 25 x 25.
    const QRect device = t.mapRect(kBadge).toAlignedRect();
    // Without LR_SHARED this makes a private icon. That matters because a cursor may be drawn
    // while Shared holds the module's mutex, and asking for a shared icon here would lock it a
    // second time.
    auto* h =
        static_cast<HICON>(module.LoadImage(MAKEINTRESOURCE(icon), IMAGE_ICON, device.width(), device.height(), 0));
    // A missing icon leaves the empty card.
    if (h == nullptr)
        return;
    p.save();
    // The size is already in device pixels, so the canvas scale must not apply again.
    p.resetTransform();
    p.drawImage(device.topLeft(), GetIconImage(h));
    p.restore();
    // The private copy is this function's to destroy.
    DestroyIcon(h);
}

struct ToolCursor
{
    UINT id;
    UINT icon; // 0: a line badge
    // Read, like bArrow, just when icon is 0.
    Run run;
    bool bArrow;
};

// The cursor of each drawing tool with the kind icon it shows.
const ToolCursor kToolCursors[] = {
    {217, 312, Run::Straight, false},  {261, 313, Run::Straight, false},  {227, 314, Run::Straight, false},
    {235, 315, Run::Straight, false},  {447, 448, Run::Straight, false},  {786, 2054, Run::Straight, false},
    {266, 331, Run::Straight, false},  {267, 332, Run::Straight, false},  {214, 319, Run::Straight, false},
    {246, 316, Run::Straight, false},  {249, 317, Run::Straight, false},  {224, 318, Run::Straight, false},
    {244, 320, Run::Straight, false},  {221, 321, Run::Straight, false},  {233, 323, Run::Straight, false},
    {247, 0, Run::Straight, false},    {490, 0, Run::Square, false},      {845, 0, Run::Bezier, false},
    {212, 0, Run::Straight, true},     {843, 0, Run::Square, true},       {846, 0, Run::Bezier, true},
    {226, 325, Run::Straight, false},  {211, 327, Run::Straight, false},  {245, 322, Run::Straight, false},
    {856, 2058, Run::Straight, false}, {213, 328, Run::Straight, false},  {259, 335, Run::Straight, false},
    {844, 2055, Run::Straight, false}, {870, 2061, Run::Straight, false}, {238, 337, Run::Straight, false},
    {222, 338, Run::Straight, false},  {243, 330, Run::Straight, false},  {260, 329, Run::Straight, false},
    {341, 345, Run::Straight, false},  {342, 346, Run::Straight, false},  {343, 347, Run::Straight, false},
    {344, 348, Run::Straight, false},  {228, 336, Run::Straight, false},  {252, 334, Run::Straight, false},
    {268, 333, Run::Straight, false},  {869, 2060, Run::Straight, false}, {871, 2062, Run::Straight, false},
};

} // namespace

void AddTambleToolCursors(CResourceModule& module)
{
    const CResourceModule* pModule = &module;
    // The entry is copied into the drawing function, but the module is held by pointer. The
    // sources are stored in that same module, which cannot be copied, so the pointer stays good as
    // long as they do.
    for (const ToolCursor& t : kToolCursors)
        module.AddCursor(MAKEINTRESOURCE(t.id), Render([t, pModule](QPainter& p) {
                             Crosshair(p, kCross, 7);
                             if (t.icon != 0)
                                 IconBadge(p, *pModule, t.icon);
                             else
                                 LineBadge(p, t.run, t.bArrow);
                         }),
                         POINT{static_cast<LONG>(kCross.x()), static_cast<LONG>(kCross.y())});

    // Selection: the plain pointer.
    module.AddCursor(MAKEINTRESOURCE(265), Render([](QPainter& p) { Pointer(p, QPointF(1, 1)); }), POINT{1, 1});
    // Text editing: a pen writing at its tip.
    module.AddCursor(MAKEINTRESOURCE(242), Render([](QPainter& p) { Pen(p, QPointF(3, 28)); }), POINT{3, 28});
    // Zoom in and out: the lens centre is the point that stays put.
    module.AddCursor(MAKEINTRESOURCE(209), Render([](QPainter& p) { Magnifier(p, QPointF(12, 12), 8.5, 1); }),
                     POINT{12, 12});
    // The negative sign leaves out the upright bar.
    module.AddCursor(MAKEINTRESOURCE(210), Render([](QPainter& p) { Magnifier(p, QPointF(12, 12), 8.5, -1); }),
                     POINT{12, 12});
    // The copying tool: the pointer with the copy mark.
    module.AddCursor(MAKEINTRESOURCE(292), Render([](QPainter& p) {
                         // A tip at (1, 1) instead of the corner leaves room for the white rim.
                         Pointer(p, QPointF(1, 1));
                         PlusBox(p, QRectF(16, 17, 10, 10));
                     }),
                     POINT{1, 1});
    // The view's splitter: a double bar with arrows to both sides.
    module.AddCursor(MAKEINTRESOURCE(357), Render([](QPainter& p) { SplitBar(p, QPointF(16, 16), true); }),
                     POINT{16, 16});
}
