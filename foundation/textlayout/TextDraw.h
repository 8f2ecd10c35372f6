// Drawing element text with a font context on any device context: lines
// drawn letter by letter (letter spacing, two fonts, justification), text
// in a rectangle with alignment and the shadow, outline and relief effects,
// text along a line, and the underline and strike-out lines. Horizontal
// text runs at escapements 0 and 1800, columns at 900 and 2700.
//
// Alignment codes: 0 start, 1 centre, 2 end, 3 distribute. Text direction
// codes 0-6 choose the escapement and whether vertical ("@") faces are used.
// Every routine restores what it selects or sets in the device context,
// except DrawTextEffects, which leaves the background transparent and the
// alignment TA_BASELINE. The context is never changed: effect copies take
// their colours from the routine's own arguments.
#pragma once

#include "foundation/draw/StyleShape.h"
#include "framework/core/Color.h"
#include "framework/core/Geometry.h"

class CDC;
class CFontContext;
struct TextDecoration;

int TextDirectionToEscapement(int nDirection);
// Codes 1, 2 and 3.
bool IsVerticalTextDirection(int nDirection);

// One line letter by letter over the whole rectangle, transparent.
void DrawTextAligned(CDC* pDC, const CFontContext* pContext, const RECT& rect, const char* pszLine, int nLineStep,
                     int nTabOrigin);
void DrawTextRunsHorizontal(CDC* pDC, const CFontContext* pContext, const RECT& rect, const char* pszText,
                            int nLineStep, int nTabOrigin);
void DrawTextRunsVertical(CDC* pDC, const CFontContext* pContext, const RECT& rect, const char* pszText, int nLineStep,
                          int nTabOrigin);
// TextOut in pieces split at tabs.
void TextOutTabbed(CDC* pDC, int x, int y, const char* pszText, int nTabWidth, int nTabOrigin);
void DrawTextLine(CDC* pDC, CDC* pMeasureDC, const CFontContext* pContext, int x, int y, int nExtent, int nAlign,
                  const char* pszText);
// Box, shadow, edges and text; (text width, height used) for horizontal
// text, (width used, text length) for vertical text, (0, 0) when empty.
CSize* DrawTextInRect(CSize* pSize, CDC* pDC, const CFontContext* pContext, const RECT& rect, const char* pszText,
                      int nAlignHorz, int nAlignVert, bool bMultiLine);
CSize* DrawTextEffects(CSize* pSize, CDC* pDC, const CFontContext* pContext, int x, int y, int nWidth, int nHeight,
                       const char* pszText, int nAlignHorz, int nAlignVert, bool bMultiLine);
// The last baseline - y, or the last column position - x.
int DrawTextLinesHorizontal(CDC* pDC, CDC* pMeasureDC, const CFontContext* pContext, int x, int y, int nWidth,
                            int nHeight, const char* pszText, int nAlignHorz, int nAlignVert);
int DrawTextLinesVertical(CDC* pDC, CDC* pMeasureDC, const CFontContext* pContext, int x, int y, int nWidth,
                          int nHeight, const char* pszText, int nAlignHorz, int nAlignVert);
void DrawTextDecorations(CDC* pDC, const CFontContext* pContext, int x, int y, int nBoxWidth, int nTextWidth,
                         int nAlign);
void DrawUnderline(CDC* pDC, int x1, int y1, int x2, int y2, const TextDecoration* pDecoration);
void DrawLineByStyleCode(CDC* pDC, int x1, int y1, int x2, int y2, int nCode, COLORREF color, int nZoom);
void DrawStrikeOut(CDC* pDC, int x1, int y1, int x2, int y2, const TextDecoration* pDecoration);
void DrawStrikeOutLine(CDC* pDC, int x1, int y1, int x2, int y2, int nCode, COLORREF color, int nZoom);
// Position code 0 start, 2 end, other centre; nReserved is not used.
void DrawTextAlongLine(CDC* pDC, const CFontContext* pContext, int x1, int y1, int x2, int y2, const char* pszText,
                       int nPosition, int nReserved);
// The figure's fill (rectangle in 100 % units) and the text in the zoomed rectangle.
void DrawFilledTextBox(CDC* pDC, const CFontContext* pContext, const RECT& rect, const char* pszText,
                       const StyleShapeData& style, int nZoom);
