// The common base of the program's toolbar and menu bar, and what both
// bars share: the control-bar id counter, the width of a drop-down arrow and
// reading and writing one button record of a bar's toolbar control. Button
// records read and written here carry TBSTATE_ENABLED inverted, as a
// disabled bit, the way the framework's button styles do.
#pragma once

#include "framework/win/ToolBar.h"

// Kind of the toolbar and the menu bar.
class CBarCore : public CToolBar
{
    DECLARE_DYNAMIC(CBarCore)
protected:
    // The borders in rc and two raised grip bars at the leading edge, over
    // a strip cxStrip wide (9 high when the bar stands).
    void DrawDoubleGripper(CDC* pDC, CRect rc, int cxStrip);
};

// The first id the counter hands out (inside the framework's bar ids).
constexpr UINT kFirstBarId = 0xE880;

// The next control-bar id, counting on from it.
UINT GetNextBarId();
void SetNextBarId(UINT nID);
// The arrow part of a drop-down button, measured once.
int GetDropDownWidth();
void GetButtonRecord(CWnd* pBar, int nIndex, TBBUTTON* pButton);
// Writes the record back unless it is unchanged; the bar is not drawn while
// the button is replaced, and only what changed is invalidated.
void SetButtonRecord(CWnd* pBar, int nIndex, const TBBUTTON* pButton);
