/*
 * Makes a dialog template usable as a tab of another window and relays its controls' messages to
 * that parent.
 */
#include "ui/dialogs/TabChildDialog.h"

#include "framework/win/ControlDefs.h"
#include "framework/win/WinDefs.h"

BOOL CTabChildDialog::CreateChild(UINT nIDTemplate, CWnd* pParentWnd)
{
    const CDialogTemplate* pTemplate = AfxFindDialogTemplate(nIDTemplate);
    if (pTemplate == nullptr)
        return FALSE;
    // Changes are made on a copy, so the template found stays intact for other users.
    CDialogTemplate child = *pTemplate;
    child.dwStyle =
        (child.dwStyle & ~(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE | WS_THICKFRAME | DS_MODALFRAME)) |
        WS_CHILD | WS_CLIPCHILDREN | WS_TABSTOP | DS_3DLOOK | DS_SETFONT;
    child.x = 0;
    child.y = 0;
    m_nIDTemplate = nIDTemplate;
    return CreateIndirect(child, pParentWnd);
}

BOOL CTabChildDialog::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (message == WM_COMMAND || message == WM_NOTIFY)
    {
        CWnd* pParent = GetParent();
        if (pParent != nullptr)
        {
            // The parent's answer is returned as the final one, so the tab's own command map does
            // not see these messages while it has a parent.
            const LRESULT lResult = pParent->SendMessage(message, wParam, lParam);
            if (pResult != nullptr)
                *pResult = lResult;
            return TRUE;
        }
    }
    return CDialog::OnWndMsg(message, wParam, lParam, pResult);
}
