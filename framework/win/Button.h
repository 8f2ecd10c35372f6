// CButton: the button control (push, default push, check box, three-state,
// radio button and group box) over Qt's buttons. Clicks reach the parent as
// WM_COMMAND BN_CLICKED; the check state is the platform's: automatic
// styles change it themselves on a click (an auto radio button also clears
// the other radio buttons of its group), the other styles leave it to the
// parent; BM_GETCHECK / BM_SETCHECK / BM_CLICK / BM_SETSTYLE and
// WM_GETDLGCODE go through the window's procedure.
// Where this differs: "&" mnemonics are the dialog's keys, not Qt's
// shortcuts (Qt only draws their underline).
// BS_OWNERDRAW: the parent draws the button on WM_DRAWITEM (ODT_BUTTON, the
// state ODS_SELECTED while pushed, ODS_FOCUS, ODS_DISABLED; ODA_SELECT or
// ODA_FOCUS when only that changed), and one that leaves it to the button
// reaches DrawItem (reflection). Each paint is drawn whole, on the parent's
// background colour, or on nothing with WS_EX_TRANSPARENT.
// BS_BITMAP: a push button shows the bitmap given with BM_SETIMAGE
// (IMAGE_BITMAP) in place of its text; the caller keeps the bitmap, and the
// button shows what it holds when it is set, so a program that draws into
// it sets it again.
#pragma once

#include "framework/win/ControlDefs.h"
#include "framework/win/OwnerDraw.h"
#include "framework/win/Wnd.h"

class CButton : public CWnd
{
    DECLARE_DYNAMIC(CButton)
public:
    CButton();
    ~CButton() override;

    using CWnd::Create;
    BOOL Create(LPCSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    int GetCheck() const;
    void SetCheck(int nCheck);
    UINT GetState() const;
    void SetState(BOOL bHighlight);
    UINT GetButtonStyle() const;
    void SetButtonStyle(UINT nStyle, BOOL bRedraw = TRUE);
    // As if the user clicked it.
    void Click();
    // BM_SETIMAGE / BM_GETIMAGE with IMAGE_BITMAP; the bitmap before.
    HBITMAP SetBitmap(HBITMAP hBitmap);
    HBITMAP GetBitmap() const;

    // An owner-drawn button's drawing when the parent leaves it alone.
    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);

    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

protected:
    QWidget* CreateWidget(QWidget* pParentWidget) override;

private:
    friend class CButtonClicks;
    friend class COwnerDrawButtonWidget;
    // A click: the automatic state change, then the parent's notification.
    void Clicked();
    void ShowCheck();
    UINT Type() const { return m_dwCreateStyle & BS_TYPEMASK; }

    DWORD m_dwCreateStyle = 0;
    CString m_strCreateText;
    int m_nCheck = BST_UNCHECKED;
    bool m_bPushed = false;
    HBITMAP m_hBitmap = nullptr;
};
