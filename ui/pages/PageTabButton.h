// CPageTabButton: the page tab control's bar of scroll buttons (to the
// first tab, one left, one right, to the end). Its state follows the
// strip's scrolling, not the frame's command handlers, and its right
// button reaches the control's parent as the tab notifications do.
#pragma once

#include "framework/win/ToolBar.h"

class CPageTabControl;

class CPageTabButton : public CToolBar
{
    DECLARE_DYNAMIC(CPageTabButton)
public:
    explicit CPageTabButton(CPageTabControl* pControl);

    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;
    void OnRButtonDown(UINT nFlags, CPoint point) override;
    void OnRButtonUp(UINT nFlags, CPoint point) override;

private:
    CPageTabControl* m_pControl;
};
