// What the combo looks of our own share (the popup combo box, the drop-down
// grid list): windows that behave like a drop-down list combo box and whose
// owner draws their face and items.
#pragma once

#include "framework/win/ControlDefs.h"
#include "framework/win/OwnerDraw.h"
#include "framework/win/Wnd.h"

// Hands an owner-draw record (WM_DRAWITEM, WM_DELETEITEM) to the control's
// parent with the control's id.
inline void SendToOwnerParent(CWnd& control, UINT message, void* pRecord)
{
    if (CWnd* pParent = control.GetParent())
        pParent->SendMessage(message, static_cast<WPARAM>(control.GetDlgCtrlID()), reinterpret_cast<LPARAM>(pRecord));
}

// The messages such a control answers itself: it wants arrows and
// characters, and its items are drawn and forgotten through its own
// DrawItem and DeleteItem. False for any other message.
template <class Control> bool OwnerComboMessage(Control& control, UINT message, LPARAM lParam, LRESULT& lResult)
{
    switch (message)
    {
    case WM_GETDLGCODE:
        lResult = DLGC_WANTARROWS | DLGC_WANTCHARS;
        return true;
    case WM_DRAWITEM:
        control.DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
        lResult = TRUE;
        return true;
    case WM_DELETEITEM:
        control.DeleteItem(reinterpret_cast<LPDELETEITEMSTRUCT>(lParam));
        lResult = TRUE;
        return true;
    default:
        return false;
    }
}
