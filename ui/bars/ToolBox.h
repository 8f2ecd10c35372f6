// CToolBox: a dockable, resizable pane that hosts one child window (the
// parts palette, the overview). Docked, it draws a caption strip with a
// close and a maximise button, a sizing border on the side facing the
// frame's centre, and shares its dock bar with the other tool boxes: their
// lengths are weights in thousandths, moved by the splitter between two
// neighbours; one box of a row can be maximised to take the whole row.
// Floating, it lives in the framework's floating frame, whose eight borders
// it sizes itself and which it keeps below a panel along the top of the
// screen.
//
// The weights of a row always sum to 1000: a row whose weights sum to 0
// shares equally, and a splitter without room to move leaves them alone.
// The sizing bar is drawn on an overlay window, and the pointer is clamped
// to its range rather than confined.
#pragma once

#include "foundation/window/SubclassWnd.h"
#include "framework/win/ControlBar.h"

#include <memory>
#include <vector>

class CToolBox;
class CDragOutline;

// Every tool box that exists, in construction order.
extern std::vector<CToolBox*> g_toolBoxes;

// The code a tool box's WM_NOTIFY carries when it is closed.
constexpr UINT kToolBoxClosed = 16;

// Hooked on the window that holds a tool box; on a floating frame it keeps
// the frame's title, turns closing into closing the box and sizes the frame
// from all eight borders.
class CToolBoxHostHook : public CSubclassWnd
{
public:
    CToolBox* m_pBox = nullptr;
    int m_nSizeHit = 0; // the border being dragged (HTLEFT ... HTBOTTOMRIGHT), 0 for none
    CPoint m_ptLast;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

class CToolBox : public CControlBar
{
    DECLARE_DYNCREATE(CToolBox)
public:
    CToolBox();
    ~CToolBox() override;

    // sizes: horizontal cx, cy, vertical cx, cy. The window starts at
    // rcFloat in the frame; the hosted window is made as its child after.
    using CWnd::Create;
    BOOL Create(LPCSTR lpszTitle, DWORD dwStyle, const RECT& rcFloat, const int sizes[4], CWnd* pFrame);
    // Floats at the top left of the floating rectangle.
    void Float();
    virtual void ShowBar(BOOL bShow);
    BOOL IsVisible() const override;
    // The four sizes the bar state keeps: the horizontal width as a
    // percentage of the row, the horizontal height, the vertical width, the
    // vertical height as the row's part of the box.
    void GetSaveSizes(int sizes[4]) const;
    CSize GetFloatSize() const { return m_sizeFloat; }

    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    CSize CalcDynamicLayout(int nLength, DWORD dwMode) override;
    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;

    int GetWeight() const { return m_nWeight; }
    BOOL IsMaximized() const { return m_bMaximized; }
    CSize GetHorzSize() const { return m_sizeHorz; }
    CSize GetVertSize() const { return m_sizeVert; }
    const CString& GetTitle() const { return m_strTitle; }
    CWnd* GetHost() const { return m_pHost; }
    // The boxes of the row as the last layout found them.
    const std::vector<CToolBox*>& GetRow() const { return m_arrRow; }
    // Where the parts are now, in client coordinates.
    CRect GetCloseRect() const;
    CRect GetMaximizeRect() const;
    CRect GetSizerRect() const;
    CRect GetSplitterRect() const;

    // After a move or a resize: the floating frame kept below a top panel,
    // the hosted window fitted, the other docked boxes laid out.
    void OnWindowPosChanged(WINDOWPOS* lpwndpos) override;
    void DoPaint(CDC* pDC) override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    LRESULT OnNcHitTest(CPoint point) override;
    // The box draws its caption strip, sizer and splitter itself: its whole
    // window is client area, unlike other control bars.
    void OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* lpncsp) override;
    void OnNcPaint() override;
    BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnCaptureChanged(CWnd* pWnd) override;
    void OnClose() override;
    void OnSysCommand(UINT nID, LPARAM lParam) override;
    void OnDestroy() override;

protected:
    friend class CToolBoxHostHook;

    struct Parts
    {
        CRect rcClose, rcMaximize, rcSizer, rcSplitter, rcGrip;
    };
    // The caption strip, buttons, sizer and splitter of the box as it is docked now.
    Parts CalcParts() const;
    // Records what lies under a client point; the hit code of a button.
    int HitTest(CPoint point);
    // Moves the hook to the window that holds the box now.
    void UpdateHost();
    // Works out the shares of the row along its length; bHorz: a top or bottom row.
    void LayoutRow(bool bHorz);
    std::vector<CToolBox*> CollectRow(bool bHorz) const;
    void KeepBelowTopPanel();
    void PlaceHostedWindow();
    void Close();
    bool IsDockedHorz() const;
    bool IsDockedVert() const;
    CWnd* CentreWindow() const;
    void DrawButton(CDC* pDC, const CRect& rect, UINT nIcon, bool bPushed, bool bDisabled) const;
    void StartSizing();
    // The pointer clamped to where the sizing bar may go.
    CPoint ClampSizingPoint(CPoint ptScreen) const;
    void ShowSizingBar(CPoint ptScreen);
    void FinishSizing(CPoint ptScreen);
    void Split(CPoint ptScreen);
    void ToggleMaximize();
    void RelayoutDockingFrame();

    UINT m_nID = static_cast<UINT>(-1);
    CWnd* m_pParentFrame = nullptr;
    CString m_strTitle;
    CRect m_rcFloat;
    CSize m_sizeFloat{0, 0}; // the floating size the last layout found
    CSize m_sizeHorz{256, 128};
    CSize m_sizeVert{256, 128};
    int m_nWeight = -1;
    BOOL m_bMaximized = FALSE;
    int m_cyCaption;
    int m_cxBorder = 4;
    CPoint m_ptDrag; // the clamped pointer of a sizing drag
    std::unique_ptr<CDragOutline> m_pDragBar;
    BOOL m_bHasSplitter = FALSE;
    BOOL m_bOnSizer = FALSE;
    BOOL m_bOnSplitter = FALSE;
    BOOL m_bSizing = FALSE;
    BOOL m_bSplitting = FALSE;
    BOOL m_bClosePressed = FALSE;
    BOOL m_bMaxPressed = FALSE;
    BOOL m_bButtonDown = FALSE; // the pressed button shows pushed (the pointer is on it)
    CWnd* m_pHost = nullptr;
    std::vector<CToolBox*> m_arrRow;
    BOOL m_bVisible = FALSE;
    CToolBoxHostHook m_hostHook;
};
