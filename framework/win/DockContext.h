// CDockContext: dragging a bar to another edge of its frame or to a
// floating frame of its own. The drag shows the rectangle the bar would
// take on an overlay over the frame (not drawn into the screen with XOR):
// the docked shape while the rectangle touches a dock bar the bar may dock
// in, the floating shape (frame included) otherwise; Ctrl keeps it floating.
// The outline is a tool window shaped as a rectangle's border (object name
// "AfxDragRect"), so it shows over any window. Letting go
// docks or floats the bar there; Escape or losing the capture leaves it.
#pragma once

#include "framework/win/ControlBar.h"

class QWidget;

class CDockContext
{
public:
    explicit CDockContext(CControlBar* pBar);
    virtual ~CDockContext();
    CDockContext(const CDockContext&) = delete;
    CDockContext& operator=(const CDockContext&) = delete;

    // Starts a drag at a screen point (a press on the bar or its caption).
    virtual void StartDrag(CPoint pt);
    // Floats a docked bar, or docks a floating one where it last was.
    virtual void ToggleDocking();
    BOOL IsDragging() const { return m_bDragging; }

    // Driving a drag (the mouse handlers of the bar call these while it has
    // the capture).
    void Move(CPoint pt);
    void EndDrag(BOOL bDrop);
    // The rectangle the drag shows now (screen), and the edge it would dock
    // at (0: it would float).
    CRect GetDragRect() const;
    DWORD GetDragDockStyle() const { return m_dwOverDockStyle; }

    CControlBar* m_pBar;
    CFrameWnd* m_pDockSite = nullptr;
    // Where the bar last was docked, and its floating place.
    UINT m_uMRUDockID = 0;
    CRect m_rectMRUDockPos;
    DWORD m_dwMRUFloatStyle = 0;
    CPoint m_ptMRUFloatPos;

private:
    friend class CDockDragFilter;
    DWORD CanDock();
    void ShowFeedback();
    void HideFeedback();

    BOOL m_bDragging = FALSE;
    BOOL m_bForceFrame = FALSE;
    DWORD m_dwStyle = 0;
    CPoint m_ptLast;
    CRect m_rectDragHorz;
    CRect m_rectDragVert;
    CRect m_rectFrameDragHorz;
    DWORD m_dwOverDockStyle = 0;
    QWidget* m_pOverlay = nullptr;
    QObject* m_pFilter = nullptr;
};
