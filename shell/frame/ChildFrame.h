// CChildFrame: the frame of a diagram document. Its activation switches the
// main frame's bars: the view shows its controls when its frame becomes
// active, and the start layout comes back when the last document frame goes.
// The view fills the whole frame.
//
// Where Linux differs: the toolkit's MDI area sizes a maximised child to
// itself and asks no minimum or maximum tracking size, and full screen is the
// window manager's (the status bar is not pushed below the screen), so there
// is no WM_GETMINMAXINFO to answer. No document is edited in place in
// another program, so the frame always lays itself out.
#pragma once

#include "foundation/window/BaseFrame.h"

class CChildFrame : public CBaseFrame
{
    DECLARE_DYNCREATE(CChildFrame)
public:
    CChildFrame();
    ~CChildFrame() override;

    // The active view, else the first child window whose id is not negative.
    CWnd* GetChildView();

    void OnMDIActivate(BOOL bActivate, CWnd* pActivateWnd, CWnd* pDeactivateWnd) override;

protected:
    // The window shows its template's icon (the program's document icon),
    // not the toolkit's.
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnSize(UINT nType, int cx, int cy) override;
    LRESULT OnNcHitTest(CPoint point) override;
    void OnShowWindow(BOOL bShow, UINT nStatus) override;
    void OnDestroy() override;
};
