/*
 * Follows the pointer over a toolbar to keep the status bar's prompt in step, and asks the dialog
 * around the frame for the state of the buttons. OnSetCursor shows a prompt and starts the timer;
 * OnTimer then polls the pointer, because the bar gets no cursor message once the pointer is
 * outside it. Both work on m_nShownId, which spares the status bar a rewrite while the pointer
 * stays on one button.
 */
#include "ui/bars/DialogToolBar.h"

#include "framework/win/CommandIds.h"
#include "framework/win/Cursor.h"
#include "framework/win/FrameWnd.h"
#include "framework/win/Messages.h"
#include "framework/win/PropertySheet.h"
#include "framework/win/StatusBar.h"

IMPLEMENT_DYNAMIC(CDialogToolBar, COlvoToolBar)

CDialogToolBar::CDialogToolBar() = default;

CDialogToolBar::~CDialogToolBar() = default;

int CDialogToolBar::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    // The control makes its tooltip while it is created.
    ModifyStyle(0, TBSTYLE_TOOLTIPS);
    SetBarStyle(GetBarStyle() | CBRS_TOOLTIPS);
    return COlvoToolBar::OnCreate(lpCreateStruct);
}

int CDialogToolBar::ButtonIdAtCursor() const
{
    POINT pt{};
    GetCursorPos(&pt);
    ScreenToClient(&pt);
    for (int i = 0; i < GetCount(); ++i)
    {
        CRect rc;
        GetItemRect(i, &rc);
        if (rc.PtInRect(pt))
            return static_cast<int>(GetItemID(i));
    }
    return -1;
}

CStatusBar* CDialogToolBar::FindStatusBar() const
{
    // Only siblings that come after the toolbar in window order are searched, so the status bar
    // has to follow it there.
    for (CWnd* pWnd = GetWindow(GW_HWNDNEXT); pWnd != nullptr; pWnd = pWnd->GetWindow(GW_HWNDNEXT))
    {
        if (auto* pStatus = dynamic_cast<CStatusBar*>(pWnd))
            return pStatus;
    }
    return nullptr;
}

void CDialogToolBar::ShowPrompt(UINT nID)
{
    CStatusBar* pStatus = FindStatusBar();
    if (pStatus == nullptr)
        return;
    CString strText;
    strText.LoadString(nID);
    // "Save file\nSave" shows "Save file"; without a line feed Find gives -1 and the whole text is
    // shown.
    const int nl = strText.Find('\n');
    pStatus->SetPaneText(0, nl >= 0 ? strText.Left(nl) : strText);
}

BOOL CDialogToolBar::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    // While a window holds the mouse capture, as during a button press, the prompt stays as it is.
    if (GetCapture() == nullptr)
    {
        int nID = ButtonIdAtCursor();
        // An id of 0 counts as no button, like -1. Between buttons the idle prompt comes at once
        // and the timer is not needed; over a button each cursor message starts the delay afresh.
        if (nID <= 0)
        {
            KillTimer(kLeaveTimer);
            nID = static_cast<int>(AFX_IDS_IDLEMESSAGE);
        }
        else
            SetTimer(kLeaveTimer, kLeaveDelay);
        if (nID != m_nShownId)
        {
            m_nShownId = nID;
            ShowPrompt(static_cast<UINT>(nID));
        }
    }
    return COlvoToolBar::OnSetCursor(pWnd, nHitTest, message);
}

void CDialogToolBar::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != kLeaveTimer)
    {
        COlvoToolBar::OnTimer(nIDEvent);
        return;
    }
    // Still on a button: the timer keeps running and looks again after the next delay.
    if (ButtonIdAtCursor() > 0)
        return;
    // No button has this id, so coming back to the same button shows its prompt again.
    m_nShownId = -1;
    KillTimer(kLeaveTimer);
    ShowPrompt(AFX_IDS_IDLEMESSAGE);
}

void CDialogToolBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler)
{
    // The frame stands in a dialog: the dialog (or the sheet's page) answers.
    CCmdTarget* pUpdate = pTarget;
    // The active page of a property sheet comes first, then the frame's parent, and the frame
    // itself only when it has no parent.
    if (CWnd* pParent = pTarget != nullptr ? pTarget->GetParent() : nullptr)
    {
        pUpdate = pParent;
        if (auto* pSheet = dynamic_cast<CPropertySheet*>(pParent))
        {
            if (CPropertyPage* pPage = pSheet->GetActivePage())
                pUpdate = pPage;
        }
    }
    if (pUpdate == nullptr)
        return;
    COlvoToolCmdUI state(this);
    state.m_pOther = nullptr;
    state.m_nIndexMax = static_cast<UINT>(GetCount());
    for (int i = 0; i < GetCount(); ++i)
    {
        UINT nID = 0, nStyle = 0;
        int iImage = 0;
        GetButtonInfo(i, nID, nStyle, iImage);
        if (nStyle & TBBS_SEPARATOR)
            continue;
        state.m_nIndex = static_cast<UINT>(i);
        state.m_nID = nID;
        // One state object serves all buttons, so what a handler set for the previous button is
        // cleared before the next is asked.
        state.m_bEnableChanged = FALSE;
        state.m_bContinueRouting = FALSE;
        // Reflected to the bar first, then the bar's own handlers, then the dialog's.
        if (CWnd::OnCmdMsg(nID, MAKELONG(static_cast<WORD>(CN_UPDATE_COMMAND_UI), WM_COMMAND + WM_REFLECT_BASE), &state,
                           nullptr))
            continue;
        if (CWnd::OnCmdMsg(nID, CN_UPDATE_COMMAND_UI, &state, nullptr))
            continue;
        state.DoUpdate(pUpdate, bDisableIfNoHndler);
        // A handler may close the dialog.
        if (GetSafeHwnd() == nullptr)
            return;
    }
    // The controls standing in the bar.
    for (CWnd* pChild = GetWindow(GW_CHILD); pChild != nullptr; pChild = pChild->GetWindow(GW_HWNDNEXT))
    {
        const UINT nID = static_cast<UINT>(pChild->GetDlgCtrlID());
        if (nID == 0)
            continue;
        CCmdUI control;
        control.m_nID = nID;
        control.m_pOther = pChild;
        // FALSE leaves a control without an update handler as it is instead of disabling it.
        control.DoUpdate(pUpdate, FALSE);
    }
}
