// Small window utilities dialogs and views share.
#pragma once

#include "framework/core/Geometry.h"
#include "framework/core/Types.h"
#include "framework/win/Wnd.h"

// For the indeterminate state (2) the box first becomes an automatic
// three-state box; then it takes the state.
void SetButtonCheck(CWnd* pButton, int nState);
// Replaces a list view's columns with "title\nwidth\ntitle\nwidth..." of the
// string; a negative width -w gives a right-aligned column w wide.
void SetListColumnsFromString(CWnd* pListView, UINT nStringID);
// The window's rectangle in its parent's client coordinates.
void GetWindowRectInParent(CWnd* pWnd, LPRECT lpRect);
BOOL IsEditControl(HWND hWnd);
BOOL IsDialogWindow(HWND hWnd);
BOOL IsKeyToggled(int nVirtKey);
