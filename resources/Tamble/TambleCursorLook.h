// The common look of cursors, on a 32 x 32 canvas: black strokes with a
// white rim so that they read on light and dark pages alike. The program's
// own cursors are drawn with the same pieces.
#pragma once

#include "resources/ResourceModule.h"

#include <QPainter>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <functional>

namespace TambleCursorLook
{
using Draw = std::function<void(QPainter&)>;

// Draws on the 32 x 32 canvas scaled to the asked size.
CResourceModule::PictureSource Render(Draw draw);

// A path stroked black over a white rim.
void Stroke(QPainter& p, const QPainterPath& path, qreal width = 1.5);
// A closed path filled with the colour and outlined black over a white rim.
void Fill(QPainter& p, const QPainterPath& path, const QColor& fill);
// The pointer arrow with its tip at tip, about 12 x 19.
void Pointer(QPainter& p, QPointF tip);
// A cross of arms of the given length around the centre, with a gap at the
// centre pixel so that the point under it stays visible.
void Crosshair(QPainter& p, QPointF centre, qreal arm);
// A line with a filled head at each end that asks for one.
void Arrow(QPainter& p, QPointF from, QPointF to, bool bHeadFrom, bool bHeadTo);
// A small white box with a black frame, for the marks beside an arrow.
void Box(QPainter& p, const QRectF& r);
// A plus sign in a small box, the copy mark.
void PlusBox(QPainter& p, const QRectF& r);
// A writing pen whose tip lies at tip, pointing to the lower left.
void Pen(QPainter& p, QPointF tip);
// A magnifying glass with its lens centred at c, a plus or minus inside.
void Magnifier(QPainter& p, QPointF c, qreal r, int sign);
// Two parallel bars through the centre, across (bVertical: upright bars,
// arrows to the left and right) with arrows out of both sides.
void SplitBar(QPainter& p, QPointF centre, bool bVertical);
} // namespace TambleCursorLook
