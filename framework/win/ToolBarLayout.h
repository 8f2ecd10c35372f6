// Toolbar wrapping: where a bar's rows break and how large the bar then is.
// The metrics say what a button is wide: the framework's toolbar counts the
// button size only, as the platform's does; a bar may also count drop-down
// arrows, button texts and the controls that stand in it (a separator whose
// command is a control's id holds its place). The functions work on a copy
// of the bar's button records; the bar writes them back when the layout is
// committed.
#pragma once

#include "framework/core/Geometry.h"
#include "framework/win/ToolBarCtrl.h"

#include <functional>

struct CToolBarMetrics
{
    // The bar's button size (the control's).
    CSize sizeButton{24, 22};
    // The arrow part of a drop-down button; 0 when the bar draws no arrows.
    int cxDropDown = 0;
    // The width of a button's text; empty or 0: no text.
    std::function<int(int nIndex)> textWidth;
    // The current width of the control with that id; -1 when there is none.
    std::function<int(UINT nID)> controlWidth;
};

// A separator whose command is not 0 holds a control's place.
inline bool IsControlPlaceholder(const TBBUTTON& button)
{
    return (button.fsStyle & TBSTYLE_SEP) && button.idCommand != 0;
}
inline bool IsPlainSeparator(const TBBUTTON& button)
{
    return (button.fsStyle & TBSTYLE_SEP) && button.idCommand == 0;
}

// Sets the wrap bits for rows of at most nWidth where a wrap point exists;
// returns the number of rows.
int WrapToolBar(TBBUTTON* pData, int nCount, int nWidth, const CToolBarMetrics& metrics);
// The size of the buttons as their wrap bits lay them out. A control's
// width is written into its placeholder's iBitmap.
CSize CalcToolBarSize(TBBUTTON* pData, int nCount, const CToolBarMetrics& metrics);
// Wraps the buttons for a bar nLength long: horizontally the narrowest width
// that keeps the rows nLength gives, vertically rows that fit a height of
// nLength.
void SizeToolBar(TBBUTTON* pData, int nCount, int nLength, BOOL bVert, const CToolBarMetrics& metrics);
