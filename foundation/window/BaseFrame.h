// CBaseFrame: the base of the program's document frames (the diagram
// document's frame and the folder window's). Only the active MDI child is
// enabled, so a click into an inactive frame never reaches its view; the
// frame itself then does what the system leaves undone for a disabled
// window: it is moved and sized by its caption and borders, activated by a
// click, and restored by a second press on its caption.
//
// A press over a disabled frame reaches it as WM_MOUSEACTIVATE (the window
// layer tells a disabled window's parents of presses); the frame hears it as
// WM_NCHITTEST followed by WM_NCLBUTTONDOWN and eats the press.
#pragma once

#include "framework/win/MDIFrameWnd.h"

// What a document frame asks of the main frame that holds it. The main frame
// implements it; a frame without one does without.
class IBaseFrameHost
{
public:
    virtual ~IBaseFrameHost() = default;
    virtual void SetRedraw(bool bRedraw) = 0;
    virtual void RepaintMenuBar() = 0;
    virtual void RepaintToolBars() = 0;
};

// True while the framework handles a document frame's WM_MDIACTIVATE: the
// menu bar leaves its menu alone meanwhile.
bool IsMDIActivationInProgress();

class CBaseFrame : public CMDIChildWnd
{
    DECLARE_DYNCREATE(CBaseFrame)
public:
    // Runs while the second press of a caption double click may come.
    static constexpr UINT_PTR kDoubleClickTimer = 772;

    CBaseFrame();
    ~CBaseFrame() override;

    // Enables or disables every other child of the MDI client; with
    // bInvertMinimized a minimised one gets the opposite state.
    void EnableSiblings(BOOL bEnable, BOOL bInvertMinimized);
    // Enables this frame, makes it the active child and disables the others.
    void ActivateChild();

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    void OnMDIActivate(BOOL bActivate, CWnd* pActivateWnd, CWnd* pDeactivateWnd) override;

protected:
    // The active frame hears of its deactivation before it goes, as on the
    // platform; the window layer tells only the frame that follows.
    void OnDestroy() override;
    IBaseFrameHost* GetFrameHost() const;

    void OnSysCommand(UINT nID, LPARAM lParam) override;
    int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message) override;
    BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnNcLButtonDown(UINT nHitTest, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnRButtonUp(UINT nFlags, CPoint point) override;
    void OnNcRButtonUp(UINT nHitTest, CPoint point) override;
    void OnTimer(UINT_PTR nIDEvent) override;
    LRESULT OnNcHitTest(CPoint point) override;

private:
    bool m_bActive = false;
    bool m_bZoomed = false; // as the last WM_SIZE told
    // The window rectangle in the MDI client's coordinates.
    CRect GetRectInClient() const;
    void KeepMinimizedInside();
    void RedrawAfterSizeCommand();
};
