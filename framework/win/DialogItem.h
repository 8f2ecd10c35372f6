// Building a dialog template's controls in code, as the program's templates
// and the window tests do.
#pragma once

#include "framework/win/DialogTemplate.h"

// A visible child control (WS_CHILD and WS_VISIBLE added to the style) at a
// place in dialog units; the text is code page 932.
TIVANE_MODULE_API CDialogItemTemplate MakeDialogItem(const char* pszClass, UINT nID, const CString& strText,
                                                     DWORD dwStyle, int x, int y, int cx, int cy);

// A template's extended style: a caption button that asks for help on a control.
constexpr DWORD WS_EX_CONTEXTHELP = 0x00000400;
