// CControlBar: a bar along an edge of a frame's client area (tool bars,
// tool boxes, the dock bars themselves). The frame lays its bars out with
// RepositionBars: each bar hears WM_SIZEPARENT, takes its size from
// CalcDynamicLayout / CalcFixedLayout (the LM_ flags tell what is asked),
// moves to its edge and leaves the rest of the rectangle to the bars after
// it and then to the view. At idle a visible bar updates its items through
// OnUpdateCmdUI with its owner frame as the target. A bar may be hidden or
// shown later (DelayShow), at the frame's next layout. With EnableDocking it
// can be dragged to another edge or to a floating frame of its own.
// Kept from the platform: the CBRS_ and LM_ values, the border and gripper
// measures, the order in which bars take their room (creation order).
#pragma once

#include "framework/core/List.h"
#include "framework/win/Wnd.h"

class CDockBar;
class CDockContext;
class CFrameWnd;

// Bar styles (the bar's own word, apart from the window style).
constexpr DWORD CBRS_ALIGN_LEFT = 0x1000;
constexpr DWORD CBRS_ALIGN_TOP = 0x2000;
constexpr DWORD CBRS_ALIGN_RIGHT = 0x4000;
constexpr DWORD CBRS_ALIGN_BOTTOM = 0x8000;
constexpr DWORD CBRS_ALIGN_ANY = 0xF000;
constexpr DWORD CBRS_BORDER_LEFT = 0x0100;
constexpr DWORD CBRS_BORDER_TOP = 0x0200;
constexpr DWORD CBRS_BORDER_RIGHT = 0x0400;
constexpr DWORD CBRS_BORDER_BOTTOM = 0x0800;
constexpr DWORD CBRS_BORDER_ANY = 0x0F00;
constexpr DWORD CBRS_TOOLTIPS = 0x0010;
constexpr DWORD CBRS_FLYBY = 0x0020;
constexpr DWORD CBRS_FLOAT_MULTI = 0x0040;
constexpr DWORD CBRS_BORDER_3D = 0x0080;
constexpr DWORD CBRS_HIDE_INPLACE = 0x0008;
constexpr DWORD CBRS_SIZE_DYNAMIC = 0x0004;
constexpr DWORD CBRS_SIZE_FIXED = 0x0002;
constexpr DWORD CBRS_FLOATING = 0x0001;
constexpr DWORD CBRS_GRIPPER = 0x00400000;
constexpr DWORD CBRS_ORIENT_HORZ = CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM;
constexpr DWORD CBRS_ORIENT_VERT = CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT;
constexpr DWORD CBRS_ORIENT_ANY = CBRS_ORIENT_HORZ | CBRS_ORIENT_VERT;
constexpr DWORD CBRS_ALL = 0x0040FFFF;
constexpr DWORD CBRS_NOALIGN = 0x00000000;
constexpr DWORD CBRS_LEFT = CBRS_ALIGN_LEFT | CBRS_BORDER_RIGHT;
constexpr DWORD CBRS_TOP = CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM;
constexpr DWORD CBRS_RIGHT = CBRS_ALIGN_RIGHT | CBRS_BORDER_LEFT;
constexpr DWORD CBRS_BOTTOM = CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP;

// What CalcDynamicLayout is asked for.
constexpr DWORD LM_STRETCH = 0x01;  // stretch to the frame's length
constexpr DWORD LM_HORZ = 0x02;     // horizontal, else vertical
constexpr DWORD LM_MRUWIDTH = 0x04; // the most recently used (floating) width
constexpr DWORD LM_HORZDOCK = 0x08; // docked horizontally
constexpr DWORD LM_VERTDOCK = 0x10; // docked vertically
constexpr DWORD LM_LENGTHY = 0x20;  // nLength is a height, else a width
constexpr DWORD LM_COMMIT = 0x40;   // remember the result (MRU width, wrapping)

// Control-bar child ids.
constexpr UINT AFX_IDW_CONTROLBAR_FIRST = 0xE800;
constexpr UINT AFX_IDW_CONTROLBAR_LAST = 0xE8FF;
constexpr UINT AFX_IDW_DOCKBAR_TOP = 0xE81B;
constexpr UINT AFX_IDW_DOCKBAR_LEFT = 0xE81C;
constexpr UINT AFX_IDW_DOCKBAR_RIGHT = 0xE81D;
constexpr UINT AFX_IDW_DOCKBAR_BOTTOM = 0xE81E;
constexpr UINT AFX_IDW_DOCKBAR_FLOAT = 0xE81F;

// WM_SIZEPARENT's lParam: the rectangle still free, the room the bars took,
// and where the moves go (null for a query that moves nothing).
struct AFX_SIZEPARENTPARAMS
{
    void* hDWP = nullptr;
    RECT rect{};
    SIZE sizeTotal{};
    BOOL bStretch = TRUE;
};

// RepositionBars' nFlags.
constexpr UINT reposDefault = 0;
constexpr UINT reposQuery = 1;
constexpr UINT reposExtra = 2;

// Measures of the bar's frame and gripper, in pixels.
constexpr int AFX_CX_BORDER = 1;
constexpr int AFX_CY_BORDER = 1;
constexpr int AFX_CX_GRIPPER = 3;
constexpr int AFX_CY_GRIPPER = 3;
constexpr int AFX_CX_BORDER_GRIPPER = 2;
constexpr int AFX_CY_BORDER_GRIPPER = 2;

class CControlBar : public CWnd
{
    DECLARE_DYNAMIC(CControlBar)
public:
    CControlBar();
    ~CControlBar() override;

    // ---- attributes
    DWORD GetBarStyle() const { return m_dwStyle; }
    void SetBarStyle(DWORD dwStyle);
    void SetBorders(int cxLeft = 0, int cyTop = 0, int cxRight = 0, int cyBottom = 0);
    void SetBorders(LPCRECT lpRect) { SetBorders(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom); }
    CRect GetBorders() const { return CRect(m_cxLeftBorder, m_cyTopBorder, m_cxRightBorder, m_cyBottomBorder); }
    // The frame the bar docks in: its floating frame while it floats.
    CFrameWnd* GetDockingFrame() const;
    BOOL IsFloating() const;
    BOOL IsHorz() const;
    virtual BOOL IsDockBar() const { return FALSE; }
    // Visible, or to be shown at the next layout.
    virtual BOOL IsVisible() const;

    // ---- layout
    // Size of a docked bar; bStretch: as long as the frame allows.
    virtual CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz);
    // Size for a length (-1: none) and the LM_ flags.
    virtual CSize CalcDynamicLayout(int nLength, DWORD dwMode);
    // The rectangle inside the borders and the gripper.
    virtual void CalcInsideRect(CRect& rect, BOOL bHorz) const;

    // ---- docking
    // The edges the bar may dock at (CBRS_ALIGN_xxx), and CBRS_FLOAT_MULTI;
    // 0 ends docking.
    void EnableDocking(DWORD dwDockStyle);

    // ---- update, show, paint
    virtual void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) = 0;
    // Shows or hides the bar at the frame's next layout.
    virtual void DelayShow(BOOL bShow);
    // Applies a pending DelayShow while the frame lays out; answers the
    // window style the bar lays out with.
    virtual DWORD RecalcDelayShow(AFX_SIZEPARENTPARAMS* lpLayout);
    virtual void DoPaint(CDC* pDC);
    virtual void DrawBorders(CDC* pDC, CRect& rect);
    virtual void DrawGripper(CDC* pDC, const CRect& rect);
    // Paints the non-client area: borders and gripper round the client.
    void EraseNonClient();
    // The borders and the gripper lie outside the client area (what
    // CalcInsideRect takes off), so the client starts where the contents do.
    // A press on them is a press in the client, which drags the bar.
    void OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* lpncsp) override;
    void OnNcPaint() override;
    LRESULT OnNcHitTest(CPoint point) override;
    virtual void OnBarStyleChange(DWORD dwOldStyle, DWORD dwNewStyle);

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // Enter in a combo box of the bar asks the box for its dropped state, as
    // the platform's dialog manager does: boxes that take typed text count
    // that question as the user's choice.
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void PostNcDestroy() override;

    BOOL m_bAutoDelete = FALSE;
    int m_cxLeftBorder = 6;
    int m_cxRightBorder = 6;
    int m_cyTopBorder = 2;
    int m_cyBottomBorder = 2;
    int m_cxDefaultGap = 2;
    // The last floating width a dynamic bar was laid out with.
    UINT m_nMRUWidth = 32767;
    // The bar style (CBRS_xxx); the window style is GetStyle's.
    DWORD m_dwStyle = 0;
    DWORD m_dwDockStyle = 0;
    CFrameWnd* m_pDockSite = nullptr;
    CDockBar* m_pDockBar = nullptr;
    CDockContext* m_pDockContext = nullptr;

    enum StateFlags
    {
        delayHide = 1,
        delayShow = 2,
        tempHide = 4,
        statusSet = 8
    };
    UINT m_nStateFlags = 0;

    // ---- handlers
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnDestroy() override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;
    virtual LRESULT OnSizeParent(WPARAM wParam, LPARAM lParam);
    virtual void OnIdleUpdateCmdUI(BOOL bDisableIfNoHndler);

protected:
    // The frame a new bar lays out in, from its parent window.
    static CFrameWnd* FrameOf(CWnd* pParentWnd);
    // Fills the non-client area with the button face; the window's
    // rectangle in window coordinates.
    CRect FillNonClient(CDC* pDC);
    // Asks for the non-client area again after its measures changed.
    void RecalcNonClient();
    // The client area within the window's rectangle: inside the borders and
    // the gripper.
    virtual void CalcClientRect(CRect& rect) const;
};

// Moves a window within a layout, in the parent's client coordinates.
void AfxRepositionWindow(AFX_SIZEPARENTPARAMS* lpLayout, CWnd* pWnd, LPCRECT lpRect);
