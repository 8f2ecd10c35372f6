// Drag feedback shown over every window without drawing on the screen: a
// frameless tool window that stays on top, takes no mouse and no focus, and
// is shaped as a rectangle's border (or the whole rectangle), painted with a
// halftone pattern (or a pattern bitmap of the caller's). It stands in for
// the platform's XOR rectangles and bars.
#pragma once

#include "framework/core/Geometry.h"

#include <QImage>
#include <QWidget>

class CDragOutline : public QWidget
{
public:
    explicit CDragOutline(const char* pszObjectName = "AfxDragRect");

    // A pattern bitmap tiled over the shape, instead of the halftone.
    void SetPattern(const QImage& pattern);
    // Shows the outline at a screen rectangle; a thickness of 0 or less
    // fills the whole rectangle.
    void Show(const CRect& rect, int nThickness);

protected:
    void paintEvent(QPaintEvent* pEvent) override;

private:
    QImage m_pattern;
};
