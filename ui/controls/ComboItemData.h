// Selecting a combo box's item by its item data, and reading the data of
// the selection: the pickers keep their values as item data.
#pragma once

#include "framework/win/ComboBox.h"

// Selects the first item whose data equals the value and answers its
// index; -1 when no item has it, and the selection stays as it was.
int SelectComboItemByData(CComboBox& combo, DWORD_PTR value);
// The item data of the selected item; -1 when nothing is selected.
LONG_PTR GetComboSelectedData(const CComboBox& combo);

// Sends the parent WM_COMMAND with the combo box's id and the code, as the
// combo box's own notifications come; false when the combo box went meanwhile.
bool SendComboNotification(CComboBox& combo, WORD nCode);

// The colours of an owner-drawn item: grey text on the button face when the
// item or the box is disabled, the highlight colours when it is selected,
// the window's colours otherwise.
struct CComboItemColors
{
    COLORREF back;
    COLORREF text;
};
CComboItemColors ComboItemColors(UINT nItemState, bool bEnabled);

// The height of the parent's font (its LOGFONT height, as a positive
// number); 0 without a parent font.
int ParentFontHeight(const CWnd& wnd);
