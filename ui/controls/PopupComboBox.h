// CPopupComboBox: a window that looks and behaves like a drop-down combo box
// but lets its owner decide what drops down. It shows the owner's current
// item (drawn by DrawItem, then by the owner through WM_DRAWITEM) and a drop
// button; it posts its parent WM_COMMAND with the codes below, and the owner
// opens its popup on PCN_DROPDOWN and calls CloseUp when the choice is made.
//
// A press anywhere drops it; a press while dropped closes it without ok.
// F4 drops it, and a second F4 closes it with ok; IDOK and IDCANCEL
// commands sent to it close it with and without ok.
#pragma once

#include "framework/win/ListBox.h"
#include "framework/win/OwnerDraw.h"
#include "framework/win/Wnd.h"

constexpr WORD PCN_DBLCLK = 2;
constexpr WORD PCN_SETFOCUS = 3;
constexpr WORD PCN_KILLFOCUS = 4;
constexpr WORD PCN_DROPDOWN = 7;
constexpr WORD PCN_CLOSEUP = 8;

class CPopupComboBox : public CWnd
{
    DECLARE_DYNAMIC(CPopupComboBox)
public:
    CPopupComboBox();
    ~CPopupComboBox() override;

    using CWnd::Create;
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    void EnableBox(BOOL bEnable);
    void SetText(LPCSTR lpszText);
    void SetCurrentItem(int nData);
    int GetCurrentItem() const { return m_nCurrentItem; }
    void SetPressed(BOOL bPressed);
    BOOL IsPressed() const { return m_bPressed; }
    BOOL IsDropped() const { return m_bDropped; }
    void NotifyParent(WORD nCode);

    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
    virtual void DropDown();
    virtual void CloseUp(BOOL bOk);
    virtual void DeleteItem(LPDELETEITEMSTRUCT lpDeleteItemStruct);

    // For owners that drop a list.
    CListBox m_list;

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnSetFocus(CWnd* pOldWnd) override;
    void OnKillFocus(CWnd* pNewWnd) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;

private:
    void Measure();
    CRect InnerRect() const;
    CRect ButtonRect() const;
    CRect TextRect() const;

    CRect m_rcButton;
    bool m_bMeasured = false;
    BOOL m_bPressed = FALSE;
    BOOL m_bDropped = FALSE;
    CFont* m_pParentFont = nullptr;
    int m_nCurrentItem = -1;
};
