/*
 * Draws the shapes the Tamble pictures share: a filled triangle, a folded sheet of paper and a
 * neutral placeholder. Outlines come from Pen, so strokes have round ends and round joins. Each
 * painting function works between save() and restore(), so the caller gets its own pen and brush
 * back.
 */
#include "resources/Tamble/TamblePictures.h"

#include <QPainterPath>
#include <QPolygonF>
#include <algorithm>

namespace TambleLook
{

QPen Pen(const QColor& color, qreal width)
{
    QPen pen(color, width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

void Triangle(QPainter& p, const QRectF& r, int dx, int dy, const QColor& color)
{
    QPolygonF poly;
    // dx is tested first, so dy counts only when dx is 0; with both 0 the triangle points up.
    if (dx > 0)
        poly << r.topLeft() << QPointF(r.right(), r.center().y()) << r.bottomLeft();
    else if (dx < 0)
        poly << r.topRight() << QPointF(r.left(), r.center().y()) << r.bottomRight();
    else if (dy > 0)
        poly << r.topLeft() << r.topRight() << QPointF(r.center().x(), r.bottom());
    else
        poly << r.bottomLeft() << r.bottomRight() << QPointF(r.center().x(), r.top());
    p.save();
    p.setPen(Pen(color, 1.0));
    p.setBrush(color);
    p.drawPolygon(poly);
    p.restore();
}

void Page(QPainter& p, const QRectF& r, bool bLines)
{
    // Taking the shorter side keeps the fold square and inside the sheet: 20 by 30 gives 6.
    const qreal fold = std::min(r.width(), r.height()) * 0.3;
    QPolygonF sheet;
    sheet << r.topLeft() << QPointF(r.right() - fold, r.top()) << QPointF(r.right(), r.top() + fold) << r.bottomRight()
          << r.bottomLeft();
    p.save();
    p.setPen(Pen(kInk, 1.5));
    p.setBrush(kPaper);
    p.drawPolygon(sheet);
    QPolygonF corner;
    corner << QPointF(r.right() - fold, r.top()) << QPointF(r.right() - fold, r.top() + fold)
           << QPointF(r.right(), r.top() + fold);
    p.setBrush(kPaleBlue);
    p.drawPolygon(corner);
    if (bLines)
    {
        p.setPen(Pen(kGrey, 1.5));
        const qreal left = r.left() + r.width() * 0.2, right = r.right() - r.width() * 0.2;
        // On that sheet with its top at 0, y runs 9.6, 14.4, 19.2, 24 and stops before 27.
        for (qreal y = r.top() + fold + r.height() * 0.12; y < r.bottom() - r.height() * 0.1; y += r.height() * 0.16)
            p.drawLine(QPointF(left, y), QPointF(right, y));
    }
    p.restore();
}

void Placeholder(QPainter& p, qreal size)
{
    p.save();
    // A size of 32 gives a margin of 4 and a card 24 wide.
    const qreal m = size / 8;
    p.setPen(Pen(kGrey, size / 16));
    p.setBrush(kLight);
    p.drawRoundedRect(QRectF(m, m, size - 2 * m, size - 2 * m), size / 8, size / 8);
    p.setPen(Qt::NoPen);
    p.setBrush(kGrey);
    p.drawEllipse(QPointF(size / 2, size / 2), size / 12, size / 12);
    p.restore();
}

} // namespace TambleLook
