// CDialogToolBar: the toolbar of dialogs and wizard sheets, standing in a
// CDialogFrame. The pointer over a button shows the button's prompt (its
// string up to the line feed) in the first status bar that follows the
// toolbar; 100 ms after the pointer has left the buttons the idle prompt
// "処理可能です" comes back. Buttons are updated through the dialog that
// holds the frame, or through a property sheet's active page.
#pragma once

#include "ui/bars/OlvoToolBar.h"

class CStatusBar;

class CDialogToolBar : public COlvoToolBar
{
    DECLARE_DYNAMIC(CDialogToolBar)
public:
    CDialogToolBar();
    ~CDialogToolBar() override;

    static constexpr UINT_PTR kLeaveTimer = 1;
    static constexpr UINT kLeaveDelay = 100;

    // The command whose prompt is shown (-1: none).
    int GetShownId() const { return m_nShownId; }

    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) override;
    void OnTimer(UINT_PTR nIDEvent) override;

private:
    // The command of the button under the pointer, -1 when none.
    int ButtonIdAtCursor() const;
    CStatusBar* FindStatusBar() const;
    void ShowPrompt(UINT nID);

    int m_nShownId = -1;
};
