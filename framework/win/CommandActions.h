// Tool-bar buttons as Qt actions that stand for commands: triggered, an
// action sends WM_COMMAND to its window; at idle its frame runs the command's
// update handler through CActionCmdUI, which enables, checks (three states),
// radio-checks and renames the action. The button's tooltip and status tip
// are the two parts of the command's string ("prompt\ntooltip").
#pragma once

#include "framework/win/CmdUI.h"
#include "framework/win/WinDefs.h"

class QAction;
class QObject;
class QWidget;

QAction* AfxCreateCommandAction(UINT nID, CWnd* pTarget, QObject* pParent);
// The command of an action made by AfxCreateCommandAction; 0 for others.
UINT AfxGetActionCommand(const QAction* pAction);
// Updates every command action of a widget (a tool bar).
void AfxUpdateCommandActions(QWidget* pBar, CCmdTarget* pTarget, BOOL bDisableIfNoHndler);

class CActionCmdUI : public CCmdUI
{
public:
    explicit CActionCmdUI(QAction* pAction);
    void Enable(BOOL bOn = TRUE) override;
    void SetCheck(int nCheck = 1) override;
    void SetRadio(BOOL bOn = TRUE) override;
    void SetText(LPCSTR lpszText) override;

private:
    QAction* m_pAction;
};
