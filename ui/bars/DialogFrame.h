// CDialogFrame: a child frame (window class "DialogToolFrame") placed in a
// dialog, a wizard sheet or the presentation window to carry a
// CDialogToolBar and a status bar. Commands and notifications of its bars
// go on to its parent unchanged, so the toolbar's commands reach the
// dialog. While the parent is not maximised and the status bar is shown,
// the frame keeps a size grip of its own in its bottom-right corner, the
// status bar narrowed to leave it free; a press on the grip sizes the
// window the frame sits in.
//
// Unlike other frames it does not delete itself when its window goes: its
// owner keeps it (as a member or a pointer it deletes), and destroying it
// destroys the window.
#pragma once

#include "framework/win/FrameWnd.h"

#include <memory>

class CSizeGripWnd;
class CDialogFrame : public CFrameWnd
{
    DECLARE_DYNCREATE(CDialogFrame)
public:
    CDialogFrame();
    ~CDialogFrame() override;

    static const char* const kClassName;

    using CFrameWnd::Create;
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd);

    // Whether the grip is drawn: the parent is not maximised and the
    // status bar exists and is visible.
    BOOL IsGripShown() const;
    // The grip's rectangle in the frame's client area (empty when hidden).
    CRect GetGripRect() const;

    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    void RecalcLayout(BOOL bNotify = TRUE) override;
    void OnSize(UINT nType, int cx, int cy) override;
    void PostNcDestroy() override;

protected:
    QWidget* CreateWidget(QWidget* pParentWidget) override;

private:
    CWnd* FindStatusBar() const;

    std::unique_ptr<CSizeGripWnd> m_pGrip;
};
