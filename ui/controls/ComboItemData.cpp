/*
 * Stateless helpers around a combo box passed in by the caller. Two of them translate between item
 * data and the selection, one sends the parent a notification, and two supply the colours and font
 * height for drawing items. Nothing is kept between calls, so a result holds only for the moment
 * it was asked for.
 */
#include "ui/controls/ComboItemData.h"

#include "framework/gdi/GdiObject.h"
#include "framework/gdi/SysColor.h"
#include "framework/win/OwnerDraw.h"

#include <cstdlib>

int SelectComboItemByData(CComboBox& combo, DWORD_PTR value)
{
    const int n = combo.GetCount();
    for (int i = 0; i < n; ++i)
    {
        if (combo.GetItemData(i) == value)
        {
            combo.SetCurSel(i);
            return i;
        }
    }
    return -1;
}

LONG_PTR GetComboSelectedData(const CComboBox& combo)
{
    const int sel = combo.GetCurSel();
    if (sel < 0)
        return -1;
    // Data of all one bits also reads as -1, the same as no selection.
    return static_cast<LONG_PTR>(combo.GetItemData(sel));
}

bool SendComboNotification(CComboBox& combo, WORD nCode)
{
    const HWND hWnd = combo.GetSafeHwnd();
    CWnd* pParent = combo.GetParent();
    if (hWnd == nullptr || pParent == nullptr)
        return hWnd != nullptr;
    pParent->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(combo.GetDlgCtrlID()), nCode),
                         reinterpret_cast<LPARAM>(hWnd));
    // The parent's handler may destroy the combo box during the send, so only the handle taken
    // beforehand is tested here.
    return ::IsWindow(hWnd) != FALSE;
}

CComboItemColors ComboItemColors(UINT nItemState, bool bEnabled)
{
    // Disabled is tested first, so a disabled item that is also selected is drawn grey.
    if ((nItemState & (ODS_DISABLED | ODS_GRAYED)) || !bEnabled)
        return {GetSysColor(COLOR_BTNFACE), GetSysColor(COLOR_GRAYTEXT)};
    if (nItemState & ODS_SELECTED)
        return {GetSysColor(COLOR_HIGHLIGHT), GetSysColor(COLOR_HIGHLIGHTTEXT)};
    return {GetSysColor(COLOR_WINDOW), GetSysColor(COLOR_WINDOWTEXT)};
}

int ParentFontHeight(const CWnd& wnd)
{
    CWnd* pParent = wnd.GetParent();
    CFont* pFont = pParent != nullptr ? pParent->GetFont() : nullptr;
    if (pFont == nullptr)
        pFont = wnd.GetFont();
    if (pFont == nullptr || pFont->GetSafeHandle() == nullptr)
        return 0;
    LOGFONT lf{};
    pFont->GetLogFont(&lf);
    // A LOGFONT height is negative when it gives the character height: -12 is answered as 12.
    return std::abs(lf.lfHeight);
}
