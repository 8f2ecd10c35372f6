// What cards and theme frames share: their style copied and adjusted for
// the drawing mode, with the outline width at the zoom and the inner line of
// a double frame. The element's own style is never touched.
#pragma once

#include "foundation/draw/StyleData.h"
#include "framework/core/String.h"
#include "framework/core/Types.h"

class CDC;

struct CardStyle
{
    StyleData style;
    int nPenWidth = 1;
    int nInnerWidth = 0; // the inner line of a double frame, 0 for none
};

// The zoom's top bit marks something else for the callers; never a size.
inline int CardZoomValue(int nZoom)
{
    return nZoom & 0x7FFF;
}

// bThemeFrame: the sketch mode gives a frameless theme frame a frame.
// bThinCard: the card is drawn thin in mode 5 (a card without children).
CardStyle AdjustCardStyle(const StyleData& style, int nZoom, DWORD dwFlags, CDC* pDC, bool bThemeFrame, bool bThinCard);

// A text and a number, as the element code hands them round; the element
// code keeps one empty instance.
struct LabelValue
{
    LabelValue() = default;
    LabelValue(const char* pszText, int nValue) : strText(pszText != nullptr ? pszText : ""), nValue(nValue) {}

    CString strText;
    int nValue = 0;

    static const LabelValue& Empty();
};
