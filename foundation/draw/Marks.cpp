/*
 * Strokes two lines through (x, y) for either mark and leaves the current position at the end of
 * the second.
 */
#include "foundation/draw/Marks.h"

#include "framework/gdi/Dc.h"

void DrawCrossMark(CDC* pDC, int x, int y, int s)
{
    pDC->MoveTo(x - s, y);
    pDC->LineTo(x + s, y);
    pDC->MoveTo(x, y - s);
    pDC->LineTo(x, y + s);
}

void DrawXMark(CDC* pDC, int x, int y, int s)
{
    pDC->MoveTo(x - s, y - s);
    pDC->LineTo(x + s + 1, y + s + 1);
    pDC->MoveTo(x + s, y - s);
    pDC->LineTo(x - s - 1, y + s + 1);
}
