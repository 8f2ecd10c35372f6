/*
 * Ties Qt actions to command ids in both directions. A triggered action sends WM_COMMAND to its
 * target window, and AfxUpdateCommandActions walks a bar's actions, wrapping each command action
 * in a CActionCmdUI whose overrides carry the handler's answers to the action. The id, kept as a
 * dynamic property on the action, links the two paths.
 */
#include "framework/win/CommandActions.h"

#include "framework/core/CodePage.h"
#include "framework/win/Wnd.h"
#include "framework/win/WndPrivate.h"

#include <QAction>
#include <QWidget>

namespace
{
constexpr const char* kCommandProperty = "tivaneCommandId";
} // namespace

QAction* AfxCreateCommandAction(UINT nID, CWnd* pTarget, QObject* pParent)
{
    auto* pAction = new QAction(pParent);
    pAction->setProperty(kCommandProperty, QVariant::fromValue(nID));
    CString full;
    if (full.LoadString(nID))
    {
        // "prompt\ntooltip"
        const int nl = full.Find('\n');
        // For "Open a file\nOpen" the break is at 11: the prompt is "Open a file" and the tip
        // "Open", which also becomes the action's text. With no break, or nothing after it, the
        // prompt serves for all three.
        const CString prompt = nl >= 0 ? full.Left(nl) : full;
        const CString tip = nl >= 0 ? full.Mid(nl + 1) : CString();
        pAction->setStatusTip(ToQString(prompt));
        pAction->setToolTip(ToQString(tip.IsEmpty() ? prompt : tip));
        pAction->setText(ToQString(tip.IsEmpty() ? prompt : tip));
    }
    // The action may outlive its window, so the captured pointer is checked before use. Passing
    // pAction as context ends the connection with the action.
    QObject::connect(pAction, &QAction::triggered, pAction, [pTarget, nID]() {
        if (AfxIsLiveWindow(pTarget))
            ::SendMessage(pTarget, WM_COMMAND, nID, 0);
    });
    return pAction;
}

UINT AfxGetActionCommand(const QAction* pAction)
{
    if (pAction == nullptr)
        return 0;
    const QVariant v = pAction->property(kCommandProperty);
    return v.isValid() ? v.toUInt() : 0;
}

void AfxUpdateCommandActions(QWidget* pBar, CCmdTarget* pTarget, BOOL bDisableIfNoHndler)
{
    if (pBar == nullptr || pTarget == nullptr)
        return;
    for (QAction* pAction : pBar->actions())
    {
        const UINT nID = AfxGetActionCommand(pAction);
        // Separators and actions made elsewhere carry no id and are left alone.
        if (nID == 0)
            continue;
        CActionCmdUI state(pAction);
        state.m_nID = nID;
        state.DoUpdate(pTarget, bDisableIfNoHndler);
    }
}

CActionCmdUI::CActionCmdUI(QAction* pAction) : m_pAction(pAction) {}

void CActionCmdUI::Enable(BOOL bOn)
{
    m_bEnabled = bOn;
    m_bEnableChanged = TRUE;
    m_pAction->setEnabled(bOn != FALSE);
}

void CActionCmdUI::SetCheck(int nCheck)
{
    m_nCheck = nCheck;
    // Must come first: Qt ignores setChecked on an action that is not checkable.
    m_pAction->setCheckable(true);
    // The third state shows as pressed, as an indeterminate button does.
    m_pAction->setChecked(nCheck != 0);
    m_pAction->setProperty("indeterminate", nCheck == 2);
}

void CActionCmdUI::SetRadio(BOOL bOn)
{
    m_bRadio = bOn;
    SetCheck(bOn ? 1 : 0);
}

void CActionCmdUI::SetText(LPCSTR lpszText)
{
    m_strText = lpszText;
    m_bTextChanged = TRUE;
    m_pAction->setText(Cp932ToQString(lpszText != nullptr ? lpszText : ""));
}
