// CMiniDockFrameWnd: the small frame a floating control bar lives in. It is
// a tool window owned by the docking frame, with our own caption strip
// (title and close box) and sizing border as its non-client area; it holds
// one floating dock bar (AFX_IDW_DOCKBAR_FLOAT) and takes the size of the
// bars in it. Dragging its caption is the bar's dock drag, so the bar can
// dock again; its close box hides the bars; its sides size a bar that
// changes shape (CBRS_SIZE_DYNAMIC): the bar is laid out for the length the
// pointer asks for and the frame follows.
#pragma once

#include "framework/win/DockBar.h"
#include "framework/win/FrameWnd.h"

// Floating-frame styles.
constexpr DWORD MFS_SYNCACTIVE = 0x00000100;
constexpr DWORD MFS_4THICKFRAME = 0x00000200;
constexpr DWORD MFS_THICKFRAME = 0x00000400;
constexpr DWORD MFS_MOVEFRAME = 0x00000800;
constexpr DWORD MFS_BLOCKSYSMENU = 0x00010000;

class CMiniDockFrameWnd : public CFrameWnd
{
    DECLARE_DYNCREATE(CMiniDockFrameWnd)
public:
    CMiniDockFrameWnd();
    ~CMiniDockFrameWnd() override;

    using CFrameWnd::Create;
    using CWnd::Create;
    virtual BOOL Create(CWnd* pParent, DWORD dwBarStyle);
    void RecalcLayout(BOOL bNotify = TRUE) override;

    // The caption strip's height and the sizing border's width.
    static int CaptionHeight();
    static int BorderWidth();

    CDockBar m_wndDockBar;

    // The bar the caption drags: the one visible bar, when it docks.
    CControlBar* GetDraggedBar() const;
    // The close box, in window coordinates.
    CRect GetCloseRect() const;

    void OnClose() override;
    void PostNcDestroy() override;
    void OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* lpncsp) override;
    void OnNcPaint() override;
    LRESULT OnNcHitTest(CPoint point) override;
    void OnNcLButtonDown(UINT nHitTest, CPoint point) override;
    void OnNcLButtonUp(UINT nHitTest, CPoint point) override;
    void OnNcLButtonDblClk(UINT nHitTest, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnCaptureChanged(CWnd* pWnd) override;

protected:
    QWidget* CreateWidget(QWidget* pParentWidget) override;
    // Sizing a floating bar lays it out for the new length.
    void StartSizing(int nHitTest, CPoint point);

    BOOL m_bClosePressed = FALSE;
    BOOL m_bSizing = FALSE;
    int m_nSizeHit = 0;
    CPoint m_ptSizeLast;
    CRect m_rectSizeStart;
};
