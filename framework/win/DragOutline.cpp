/*
 * Shapes a widget with a mask, so that a border of the given thickness or the whole rectangle is
 * visible, and paints it with the pattern image or a halftone brush.
 */
#include "framework/win/DragOutline.h"

#include <QBrush>
#include <QPainter>
#include <QRegion>

#include <algorithm>

CDragOutline::CDragOutline(const char* pszObjectName)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(pszObjectName);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
}

void CDragOutline::SetPattern(const QImage& pattern)
{
    m_pattern = pattern.convertToFormat(QImage::Format_RGB32);
    update();
}

void CDragOutline::Show(const CRect& rect, int nThickness)
{
    // An empty or inverted rectangle still shows, as one pixel each way.
    const QRect r(rect.left, rect.top, std::max(1, static_cast<int>(rect.Width())),
                  std::max(1, static_cast<int>(rect.Height())));
    setGeometry(r);
    QRegion shape(QRect(QPoint(0, 0), r.size()));
    // With thickness 2 a 10 by 6 rectangle gets a hole of 6 by 2; with 3 no height is left, the
    // hole is not valid and the rectangle stays filled.
    const QRect inner = QRect(QPoint(0, 0), r.size()).adjusted(nThickness, nThickness, -nThickness, -nThickness);
    if (nThickness > 0 && inner.isValid())
        shape -= QRegion(inner);
    setMask(shape);
    show();
    raise();
}

void CDragOutline::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (m_pattern.isNull())
    {
        // The halftone the platform's drag rectangles are drawn with.
        painter.fillRect(rect(), QBrush(Qt::black, Qt::Dense4Pattern));
        return;
    }
    painter.fillRect(rect(), QBrush(m_pattern));
}
