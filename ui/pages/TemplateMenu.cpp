/*
 * Runs a popup of names and feeds the highlighted one to a preview callback. Track stores the menu
 * and the callback in members, then blocks in the menu's own message loop; meanwhile the owner
 * passes its messages to OnOwnerMessage, which uses those two members. Both are cleared when the
 * loop ends, so outside Track OnOwnerMessage takes nothing.
 */
#include "ui/pages/TemplateMenu.h"

#include "framework/win/Button.h"
#include "framework/win/Cursor.h"
#include "framework/win/Keys.h"
#include "framework/win/Menu.h"
#include "framework/win/Messages.h"
#include "framework/win/OwnerDraw.h"
#include "ui/controls/TabbedMenu.h"

#include <utility>

bool IsLeftButtonDownOver(CWnd* pWnd)
{
    // The high bit tells that the button is down at this moment.
    if ((GetAsyncKeyState(VK_LBUTTON) & 0x8000) == 0)
        return false;
    CPoint pt;
    GetCursorPos(&pt);
    CRect rc;
    pWnd->GetWindowRect(&rc);
    return rc.PtInRect(pt) != FALSE;
}

UINT CTemplateMenu::Track(CWnd* pOwner, CButton* pButton, const std::vector<CString>& names,
                          std::function<void(UINT)> preview)
{
    CTabbedMenu menu;
    UINT nChosen = 0;
    if (menu.CreatePopupMenu())
    {
        // Ids start at 1 because TPM_RETURNCMD answers 0 when nothing is chosen.
        UINT nID = 1;
        for (const CString& name : names)
            menu.AppendItem(MF_STRING, nID++, name.GetString());
        CRect rc;
        pButton->GetWindowRect(&rc);
        m_pMenu = &menu;
        m_preview = std::move(preview);
        nChosen = static_cast<UINT>(
            menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RETURNCMD, rc.left, rc.bottom, pOwner));
        m_pMenu = nullptr;
        // Choosing the second name returns 2 and leaves its preview standing; closing without a
        // choice calls the preview with 0.
        if (nChosen == 0 && m_preview)
            m_preview(0);
        m_preview = nullptr;
    }
    // The button's window is tested again, since the menu loop dispatches messages that may have
    // destroyed it.
    if (pButton->GetSafeHwnd() != nullptr && (nChosen != 0 || !IsLeftButtonDownOver(pButton)))
        pButton->SetCheck(BST_UNCHECKED);
    return nChosen;
}

bool CTemplateMenu::OnOwnerMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (m_pMenu == nullptr)
        return false;
    switch (message)
    {
    case WM_MEASUREITEM: {
        auto* pItem = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
        if (pItem == nullptr || pItem->CtlType != ODT_MENU)
            return false;
        m_pMenu->MeasureItem(pItem);
        break;
    }
    case WM_DRAWITEM: {
        auto* pItem = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
        if (pItem == nullptr || pItem->CtlType != ODT_MENU)
            return false;
        m_pMenu->DrawItem(pItem);
        break;
    }
    case WM_MENUSELECT: {
        const UINT nFlags = HIWORD(wParam);
        const UINT nID = LOWORD(wParam);
        // The closing notice (no menu) is answered after the loop.
        if (lParam == 0 || nFlags == 0xFFFF || m_preview == nullptr)
            return false;
        // For an item that opens a submenu the low word is a position, not a command id, so it
        // counts as no template.
        m_preview((nFlags & MF_POPUP) == 0 ? nID : 0);
        break;
    }
    default:
        return false;
    }
    if (pResult != nullptr)
        *pResult = TRUE;
    return true;
}
