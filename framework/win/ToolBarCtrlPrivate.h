// What the toolbar control keeps and does, shared by CToolBarCtrl and by the
// framework's CToolBar, whose window is a toolbar control too: each hands
// its window's messages here from DefWindowProc.
#pragma once

#include "framework/win/ToolBarCtrl.h"

#include <memory>
#include <utility>
#include <vector>

class CDC;

struct CToolBarControlState
{
    explicit CToolBarControlState(CWnd* pWnd) : m_pWnd(pWnd) {}
    ~CToolBarControlState();
    CToolBarControlState(const CToolBarControlState&) = delete;
    CToolBarControlState& operator=(const CToolBarControlState&) = delete;

    // TRUE when the message is one of the control's; the answer in lResult.
    BOOL Handle(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& lResult);

    // The width a button takes in a row (a separator's width, or the button
    // with its drop-down arrow and text).
    int ItemWidth(int nIndex) const;
    // The width of a button's text in the control's font, 0 without one.
    int TextWidth(int nIndex) const;
    int Find(int nID) const;

    CWnd* m_pWnd;
    std::vector<TBBUTTON> m_buttons;
    std::vector<CString> m_strings;
    CSize m_sizeButton{24, 22};
    CSize m_sizeImage{16, 15};
    CImageList* m_pImages = nullptr;
    DWORD m_dwExStyle = 0;
    int m_nIndent = 0;
    // Where the first row starts: a bar keeps its borders and gripper
    // round the buttons.
    CPoint m_ptOrigin{0, 0};
    int m_nHot = -1;
    int m_nPressed = -1;          // the button held down with the mouse
    bool m_bArrowPressed = false; // ... on its drop-down arrow
    bool m_bPressedInside = false;
    CWnd* m_pNotify = nullptr;
    std::unique_ptr<CToolTipCtrl> m_pOwnTip;
    CToolTipCtrl* m_pTip = nullptr;
    // The tools made for the buttons, by command, with their rectangles.
    std::vector<std::pair<UINT_PTR, CRect>> m_tools;
    std::vector<CRect> m_rects; // item rectangles, by index
    bool m_bLayoutValid = false;
    bool m_bToolsValid = false; // m_tools follow m_rects

private:
    void Invalidate();
    void InvalidateItem(int nIndex);
    void Layout();
    const CRect& ItemRect(int nIndex);
    CSize Extent();
    void UpdateTools();
    // The layout and the tooltip's tools brought up to date, before the
    // tooltip is used.
    void SyncTools();
    CWnd* NotifyWindow() const;
    void Paint(CDC* pDC);
    void PaintButton(CDC* pDC, int nIndex);
    void DrawImage(CDC* pDC, const TBBUTTON& button, int x, int y, bool bDisabled);
    void SetHot(int nHot);
    int HitTest(POINT pt);
    bool IsArrowPart(int nIndex, POINT pt);
    bool DrawsArrows() const { return (m_dwExStyle & TBSTYLE_EX_DRAWDDARROWS) != 0; }
    void OnButtonDown(POINT pt);
    void OnButtonUp(POINT pt);
    void OnMouseMove(UINT nFlags, POINT pt);
    void Relay(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT DropDown(int nIndex);
    void Click(int nIndex);
    void SetRows(int nRows, bool bLarger, LPRECT lpRect);
    bool InsertButton(int nIndex, const TBBUTTON& button);
    bool DeleteButton(int nIndex);
    bool SetState(int nID, BYTE fsState);
};
