// Where a bar's button is for mouse input and pictures of the bar's widget:
// within the window, borders and gripper included, not the client area.
#pragma once

#include "framework/win/ToolBar.h"

inline CRect ItemInWindow(CToolBar& bar, int nIndex)
{
    CRect rc;
    bar.GetItemRect(nIndex, &rc);
    bar.ClientToScreen(&rc);
    CRect rcWindow;
    bar.GetWindowRect(&rcWindow);
    rc.OffsetRect(-rcWindow.left, -rcWindow.top);
    return rc;
}
