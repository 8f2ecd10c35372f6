/*
 * Applies what an update handler asks for to a menu item or a window, and records it in the object
 * in either case. DoUpdate drives it: it routes the update through the target, whose handler calls
 * back into Enable, SetCheck, SetRadio or SetText. If none of that touched the enabled state, it
 * can derive the state from whether a command handler exists.
 */
#include "framework/win/CmdUI.h"

#include "framework/win/CmdTarget.h"
#include "framework/win/Menu.h"
#include "framework/win/Messages.h"
#include "framework/win/Wnd.h"

void CCmdUI::Enable(BOOL bOn)
{
    m_bEnabled = bOn;
    // Set before the early return for popups, so DoUpdate knows the handler decided even when no
    // menu item changes.
    m_bEnableChanged = TRUE;
    if (m_pMenu != nullptr)
    {
        // A popup's own item is left to the popup's items.
        if (m_pSubMenu != nullptr)
            return;
        m_pMenu->EnableMenuItem(m_nIndex, MF_BYPOSITION | (bOn ? MF_ENABLED : (MF_DISABLED | MF_GRAYED)));
    }
    else if (m_pOther != nullptr)
    {
        // A window losing the focus as it is disabled hands it to its parent.
        if (!bOn && CWnd::GetFocus() == m_pOther && m_pOther->GetParent() != nullptr)
            m_pOther->GetParent()->SetFocus();
        m_pOther->EnableWindow(bOn);
    }
}

void CCmdUI::SetCheck(int nCheck)
{
    m_nCheck = nCheck;
    if (m_pMenu != nullptr)
    {
        if (m_pSubMenu != nullptr)
            return;
        // State 2 is checked and indeterminate at once; 0 and 1 pass false for the second mark.
        m_pMenu->CheckMenuItem(m_nIndex, MF_BYPOSITION | (nCheck != 0 ? MF_CHECKED : MF_UNCHECKED));
        AfxSetMenuItemIndeterminate(m_pMenu->m_hMenu, m_nIndex, nCheck == 2);
    }
    else if (m_pOther != nullptr)
    {
        // Button-like windows take the check message.
        m_pOther->SendMessage(BM_SETCHECK, static_cast<WPARAM>(nCheck), 0);
    }
}

void CCmdUI::SetRadio(BOOL bOn)
{
    m_bRadio = bOn;
    m_nCheck = bOn ? 1 : 0;
    if (m_pMenu != nullptr)
    {
        if (m_pSubMenu != nullptr)
            return;
        // First, last and checked are the same position, so the neighbours keep their marks.
        if (bOn)
            m_pMenu->CheckMenuRadioItem(m_nIndex, m_nIndex, m_nIndex, MF_BYPOSITION);
        else
            m_pMenu->CheckMenuItem(m_nIndex, MF_BYPOSITION | MF_UNCHECKED);
    }
    else if (m_pOther != nullptr)
    {
        m_pOther->SendMessage(BM_SETCHECK, bOn ? 1 : 0, 0);
    }
}

void CCmdUI::SetText(LPCSTR lpszText)
{
    m_strText = lpszText;
    m_bTextChanged = TRUE;
    if (m_pMenu != nullptr)
    {
        if (m_pSubMenu != nullptr)
            return;
        // Keeps the item's id, state and marks.
        MENUITEMINFO info{};
        info.cbSize = sizeof(info);
        info.fMask = MIIM_STRING;
        info.dwTypeData = const_cast<LPSTR>(lpszText != nullptr ? lpszText : "");
        m_pMenu->SetMenuItemInfo(m_nIndex, &info, TRUE);
    }
    else if (m_pOther != nullptr)
    {
        m_pOther->SetWindowText(lpszText);
    }
}

BOOL CCmdUI::DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHndler)
{
    if (pTarget == nullptr)
        return FALSE;
    // The object may serve several items in turn; an answer for the previous one must not count.
    m_bEnableChanged = FALSE;
    const BOOL bResult = pTarget->OnCmdMsg(m_nID, CN_UPDATE_COMMAND_UI, this, nullptr);
    if (bDisableIfNoHndler && !m_bEnableChanged)
    {
        // With info passed, OnCmdMsg just looks the handler up, so the command does not run.
        AFX_CMDHANDLERINFO info{nullptr};
        const BOOL bHandler = pTarget->OnCmdMsg(m_nID, CN_COMMAND, this, &info);
        Enable(bHandler);
    }
    // The result concerns the update alone: an item enabled through the lookup above can still
    // return FALSE.
    return bResult;
}
