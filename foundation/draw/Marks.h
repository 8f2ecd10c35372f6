// The plus and cross marks of the diagram view and the element painters,
// drawn with the current pen.
#pragma once

class CDC;

// (x - s, y) to (x + s, y) and (x, y - s) to (x, y + s).
void DrawCrossMark(CDC* pDC, int x, int y, int s);
// Both diagonals, each reaching one pixel further so that its last pixel
// (which a line leaves out) is the corner itself.
void DrawXMark(CDC* pDC, int x, int y, int s);
