// Small window utilities dialogs and views share.
#pragma once

#include "framework/core/Geometry.h"
#include "framework/core/Types.h"
#include "framework/win/Wnd.h"

// Check box messages and styles
constexpr UINT BM_GETCHECK = 0x00F0;
constexpr UINT BM_SETCHECK = 0x00F1;
constexpr UINT BM_SETSTYLE = 0x00F4;
constexpr DWORD BS_AUTO3STATE = 0x0006;
constexpr int BST_UNCHECKED = 0;
constexpr int BST_CHECKED = 1;
constexpr int BST_INDETERMINATE = 2;

// List-view column messages and their column description
constexpr UINT LVM_SETCOLUMN = 0x101A;
constexpr UINT LVM_INSERTCOLUMN = 0x101B;
constexpr UINT LVM_DELETECOLUMN = 0x101C;
constexpr UINT LVCF_FMT = 0x0001;
constexpr UINT LVCF_WIDTH = 0x0002;
constexpr UINT LVCF_TEXT = 0x0004;
constexpr UINT LVCF_SUBITEM = 0x0008;
constexpr int LVCFMT_LEFT = 0x0000;
constexpr int LVCFMT_RIGHT = 0x0001;

struct LVCOLUMN
{
    UINT mask;
    int fmt;
    int cx;
    LPSTR pszText;
    int cchTextMax;
    int iSubItem;
};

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
