// CCmdUI: the update of one command's user-interface item. An update handler
// enables it, checks it (0 off, 1 on, 2 indeterminate), gives it the radio
// mark or a new text. The base class updates a menu item (m_pMenu and
// m_nIndex) or a window (m_pOther: enabled state, check of a button-like
// window, its text); with neither it only records what was asked, which is
// how a command is tested before it runs. Toolbar actions and status-bar
// panes have their own kinds (CommandActions.h, StatusBar.h).
#pragma once

#include "framework/core/String.h"
#include "framework/core/Types.h"

class CCmdTarget;
class CMenu;
class CWnd;

class CCmdUI
{
public:
    CCmdUI() = default;
    virtual ~CCmdUI() = default;

    UINT m_nID = 0;
    UINT m_nIndex = 0;
    CMenu* m_pMenu = nullptr;
    CMenu* m_pSubMenu = nullptr; // the popup of a popup item
    CMenu* m_pParentMenu = nullptr;
    CWnd* m_pOther = nullptr;
    UINT m_nIndexMax = 0;

    BOOL m_bEnableChanged = FALSE;
    BOOL m_bContinueRouting = FALSE;

    // What the handlers asked for, whatever the item is.
    BOOL m_bEnabled = TRUE;
    int m_nCheck = 0;
    BOOL m_bRadio = FALSE;
    BOOL m_bTextChanged = FALSE;
    CString m_strText;

    virtual void Enable(BOOL bOn = TRUE);
    virtual void SetCheck(int nCheck = 1);
    virtual void SetRadio(BOOL bOn = TRUE);
    virtual void SetText(LPCSTR lpszText);
    // Lets the command's update go on to the next target.
    void ContinueRouting() { m_bContinueRouting = TRUE; }

    // Runs the target's update handler; with bDisableIfNoHndler, an item
    // whose update handler did not enable or disable it is enabled exactly
    // when the target has a handler for the command. Returns whether an
    // update handler ran.
    BOOL DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHndler);
};
