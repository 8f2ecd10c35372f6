// Wrapped text blocks: the text of text frames, cards and other elements
// wrapped to the width of the text rectangle, with numbering labels per
// paragraph, aligned and spread by the style's alignments, optionally
// limited to a range of paragraphs (which then stand where they stand in
// the whole block). Layout runs at 100 % in a memory context compatible
// with the screen, so line breaks are the same at every zoom and on every
// device; only the drawing uses the zoom. Escapements 0 and 1800 give lines,
// 900 and 2700 columns.
#pragma once

#include "framework/core/Color.h"
#include "framework/core/Geometry.h"

class CDC;
class CFontContext;

// A paragraph numbering template: in the text, "#" is the paragraph number
// in the number type, a byte c below 0x20 the number in type c - 1, and
// every other byte is copied (double-byte characters whole).
struct TextNumbering
{
    const char* pszText;
    int nType;
};

// True when every paragraph from nFirst to nLast (0-based) was drawn; false
// when the box ended first or a line had no break position. An empty text
// or an empty box draws nothing and gives true. The rectangle is in 100 %
// units; the context is the one at the drawing zoom. A CUserException of
// the 100 % context passes out.
bool DrawTextBlockHorizontal(CDC* pDC, const CFontContext* pContext, const RECT& rect, const char* pszText,
                             int nAlignHorz, int nAlignVert, int nDirection, const TextNumbering* pNumbering,
                             COLORREF textColor, COLORREF backColor, int nZoom, int nFirst, int nLast);
bool DrawTextBlockVertical(CDC* pDC, const CFontContext* pContext, const RECT& rect, const char* pszText,
                           int nAlignHorz, int nAlignVert, int nDirection, const TextNumbering* pNumbering,
                           COLORREF textColor, COLORREF backColor, int nZoom, int nFirst, int nLast);
// Where the paragraph (0-based) ends in the same layout, in 100 % units: a
// y for escapements 0 and 1800, an x for 900 and 2700, in the rectangle's
// coordinates (for 1800 and 2700 counted back from the bottom or right
// edge). 0 for an empty text, -1 for an empty box or another escapement;
// the position reached when the box ends first.
int GetParagraphEndPosition(const CFontContext* pContext, const RECT& rect, const char* pszText, int nParagraph,
                            int nAlignHorz, int nAlignVert, int nDirection, const TextNumbering* pNumbering, int nZoom);
