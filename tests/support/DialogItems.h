// One control of a dialog template, as the window tests and the demo lay
// them out: visible children at a place in dialog units.
#pragma once

#include "framework/win/DialogItem.h"
#include "framework/win/WinDefs.h"
#include "tests/support/Japanese.h"

// utf8 is the control's text (null for none), converted to code page 932.
inline CDialogItemTemplate DialogItem(const char* cls, UINT id, const char* utf8, DWORD style, int x, int y, int cx,
                                      int cy)
{
    return MakeDialogItem(cls, id, utf8 != nullptr ? J(utf8) : CString(), style, x, y, cx, cy);
}
