// One control of a dialog template, as the window tests and the demo lay
// them out: visible children at a place in dialog units.
#pragma once

#include "framework/win/DialogTemplate.h"
#include "framework/win/WinDefs.h"
#include "tests/support/Japanese.h"

// utf8 is the control's text (null for none), converted to code page 932.
inline CDialogItemTemplate DialogItem(const char* cls, UINT id, const char* utf8, DWORD style, int x, int y, int cx,
                                      int cy)
{
    CDialogItemTemplate item;
    item.strClass = cls;
    item.nID = id;
    if (utf8 != nullptr)
        item.strText = J(utf8);
    item.dwStyle = style | WS_CHILD | WS_VISIBLE;
    item.x = x;
    item.y = y;
    item.cx = cx;
    item.cy = cy;
    return item;
}
