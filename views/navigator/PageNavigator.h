// CPageNavigator: the miniature of the active view's current page in the
// tool box "全体イメージ". The whole paper with its margins and content is
// drawn once into an off-screen bitmap at a zoom that fits the window; each
// paint tints it and shows the part the view shows as a white frame, which
// the user drags to scroll the view.
//
// The frame follows the view's scrolling (the views call Redraw or
// SetScrollPosition); the view follows the frame only when the button is
// let go, in whole scroll steps within the bars' ranges. Outside the
// miniature the window is transparent to the mouse: what a press there
// means belongs to the tool box beneath.
//
// The base view asks for a new miniature by invalidating this window with
// erasing, and for a new frame by invalidating it without. The window layer
// erases on every paint it is asked for, so each paint draws the page anew.
#pragma once

#include "framework/core/Geometry.h"
#include "framework/win/Wnd.h"

#include <memory>

class CBitmapDC;
class COlvoView;

// The program's cursors over the frame.
constexpr UINT IDC_NAVIGATOR_GRAB = 584; // closed hand, while dragging
constexpr UINT IDC_NAVIGATOR_HAND = 585; // open hand, over a frame that can move

class CPageNavigator : public CWnd
{
    DECLARE_DYNAMIC(CPageNavigator)
public:
    // The drawing flags the page is drawn with.
    static constexpr int kDrawFlags = 15;

    CPageNavigator();
    ~CPageNavigator() override;

    using CWnd::Create;
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    // Attaches the view (null: blank) and renders its page when it changed.
    void SetView(COlvoView* pView);
    COlvoView* GetView() const { return m_pView; }
    // The current page drawn anew into the miniature.
    void RenderPage();
    // The view's scroll bars read again and the frame repainted.
    void Redraw();
    // The frame moved to the view's scroll positions.
    void SetScrollPosition(int nHorz, int nVert);
    // The point (client) lies on the frame and the view can scroll.
    bool HitTestFrame(CPoint point) const;
    // Set when the tool box was opened for one drag: it closes after it.
    void SetCloseAfterDrag(bool bClose) { m_bCloseAfterDrag = bClose; }
    bool GetCloseAfterDrag() const { return m_bCloseAfterDrag; }

    // Where things are now, in client coordinates: the miniature (empty
    // when blank) and the frame of the visible area.
    CRect GetMiniatureRect() const;
    CRect GetFrameRect() const;
    // Navigator pixels per 1000 view pixels; 0 while blank.
    int GetScale() const { return m_nScale; }
    // The zoom the miniature is drawn at; 0 while blank.
    int GetZoom() const { return m_nZoom; }

    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    LRESULT OnNcHitTest(CPoint point) override;
    BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) override;

protected:
    // Draws the page into the bitmap without asking for a paint.
    void RenderMiniature();
    void Blank();
    void ReadScrollInfo();
    void UpdateVisibleFrame();
    void Paint(CDC* pDC);
    // The hit test of a client point: chooses the cursor; HTCLIENT inside
    // the miniature, HTTRANSPARENT outside.
    LRESULT HitTestPoint(CPoint point);
    // A mouse message at a transparent point goes to the window beneath.
    bool PassToParent(UINT message, UINT nFlags, CPoint point);
    // Where the miniature's top-left lies in the client area.
    CPoint MiniatureOrigin() const;
    void ShowCursor(UINT nID);
    void FinishDrag();

    COlvoView* m_pView = nullptr;
    std::unique_ptr<CBitmapDC> m_pImage;
    CSize m_sizeMiniature{0, 0};
    CPoint m_ptMargin{0, 0}; // the paper's margin corner in the miniature
    int m_nScale = 0;
    int m_nZoom = 0;
    int m_nStep = 16;
    SCROLLINFO m_siHorz{};
    SCROLLINFO m_siVert{};
    CRect m_rcDrawing{0, 0, 0, 0}; // the view's drawing rectangle
    CRect m_rcFrame{0, 0, 0, 0};   // its image in the miniature
    CPoint m_ptDragStart{0, 0};
    int m_nDragStartHorz = 0;
    int m_nDragStartVert = 0;
    HCURSOR m_hCursor = nullptr;
    // The paper's geometry at the miniature's zoom: width, height, left,
    // top, right, bottom margin, header and footer positions.
    int m_form[8] = {};
    bool m_bCloseAfterDrag = false;
    // What the window shows since its last whole paint: the miniature and
    // the frame where they were drawn. A paint after the frame alone moved
    // draws only where it was and is; anything else draws it all.
    bool m_bShownWhole = false;
    CRect m_rcShownMiniature{0, 0, 0, 0};
    CRect m_rcShownFrame{0, 0, 0, 0};
};
