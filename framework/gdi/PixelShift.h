// Moving the pixels of a rectangle of a picture within it, as scrolling a
// window or a device context does: what moves out of the rectangle is lost,
// what the move uncovers keeps its old pixels. In place, without a copy of
// the picture, so a scroll step costs one pass over the moved rows.
#pragma once

#include <QImage>
#include <QRect>

void AfxShiftPixels(QImage& image, const QRect& area, int dx, int dy);
