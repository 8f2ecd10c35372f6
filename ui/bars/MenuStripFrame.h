// CMenuStripFrame: the hidden strip along the top edge of the screen that
// carries the main frame's menu bar in full-screen mode. Shown, only its lowest
// 2 pixels lie on the screen; when the pointer touches it, it drops so its
// menu shows, and it collapses again at the first tick of its half-second
// timer that finds the pointer gone (not while a window holds the capture,
// as an open menu does). Its fixed title is how a second start of the
// program finds a running one. Commands of its menu collapse it and go to
// the main frame, as do the menu messages.
#pragma once

#include "framework/win/FrameWnd.h"
#include "ui/bars/MenuPainter.h"
#include "ui/bars/OlvoMenuBar.h"

// The strip's title, by which a second start finds a running instance.
extern const char kMenuStripTitle[];

class CMenuStripFrame : public CFrameWnd
{
    DECLARE_DYNAMIC(CMenuStripFrame)
public:
    CMenuStripFrame();
    ~CMenuStripFrame() override;

    // The timer that collapses the strip once the pointer has left it.
    static constexpr UINT_PTR kCollapseTimer = 1;
    static constexpr UINT kCollapseDelay = 500;

    using CFrameWnd::Create;
    // A hidden popup owned by the frame, with the frame's menu in its menu
    // bar, lying collapsed at the rectangle (screen coordinates).
    BOOL Create(CFrameWnd* pOwner, const RECT& rect);
    // The menu bar whose menu the strip shows (null: the owner's own menu);
    // loaded at once when the strip shows another.
    void SetMenuSource(COlvoMenuBar* pSource);
    void Collapse();
    BOOL IsDropped() const;
    CRect GetCollapsedRect() const { return m_rcCollapsed; }
    COlvoMenuBar& GetMenuBar() { return m_wndMenuBar; }

    QWidget* CreateWidget(QWidget* pParentWidget) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT OnNcHitTest(CPoint point) override;
    BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) override;
    void OnTimer(UINT_PTR nIDEvent) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;

protected:
    // The pointer touched the strip: it drops with its menu up to date.
    void Drop();
    // The bar shows the source's menu, or the owner's, as it is now.
    void UpdateMenu();

    COlvoMenuBar* m_pSource = nullptr;
    CMenuPainter m_painter;
    COlvoMenuBar m_wndMenuBar;
    CRect m_rcCollapsed;
};
