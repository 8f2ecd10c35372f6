// CSpinBox: the in-place editor of a number cell of a Gantt chart: an edit
// with a spin button at its right edge that takes digits only, stores every
// valid value in the cell as it is typed and has the chart recalculated
// 500 ms after the last change, on leaving the box or on Tab. Escape is
// reported to the parent (WM_NOTIFY, NM_EDITOR_ESCAPE).
//
// Where this differs: a digit string beyond the integer range counts as the
// largest integer (so it is out of every range and stores nothing) instead
// of wrapping round.
#pragma once

#include "framework/core/String.h"
#include "framework/gdi/GdiObject.h"
#include "framework/win/Edit.h"
#include "framework/win/SpinButton.h"

class CFontContext;
class COlvoObject;

class CSpinBox : public CEdit
{
    DECLARE_DYNCREATE(CSpinBox)
public:
    // The edit's control id.
    static constexpr UINT ControlID = 0xFFFF;

    CSpinBox();
    ~CSpinBox() override;

    void SetFontAndColor(CFontContext* pFontContext, COLORREF crBack);
    using CEdit::Create;
    BOOL Create(COlvoObject* pObject, CWnd* pParent, DWORD dwStyle, const RECT& rect);
    void SetRange(int nLower, int nUpper);
    // Shows the text and sets the spin to its value; stops the pending timer.
    void SetValueText(const char* pszText);
    void SetText(const char* pszText) { SetValueText(pszText); }
    CFontContext* GetTextFont() const { return m_pFontContext; }
    CFontContext* GetFontContext() const { return m_pFontContext; }
    // Puts the box's text into the cell now.
    virtual void StoreText();
    CSpinButtonCtrl& GetSpin() { return m_spin; }
    COlvoObject* GetObject() const { return m_pObject; }
    bool IsPending() const { return m_bPending; }
    // The integer a text starts with: leading digits, capped at INT_MAX.
    static int ValueOfText(const char* pszText);
    HBRUSH CtlColor(CDC* pDC, UINT nCtlColor);
    // Escape reached the box's keyboard hook.
    void EscapePressed();

    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnDestroy() override;
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) override;
    void OnTimer(UINT_PTR nIDEvent) override;
    void OnShowWindow(BOOL bShow, UINT nStatus) override;
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

private:
    void OnChange();
    void ApplyEditedCell();
    void ApplyColors();

    COlvoObject* m_pObject = nullptr;
    CSpinButtonCtrl m_spin;
    CFontContext* m_pFontContext = nullptr;
    COLORREF m_crBack = CLR_NONE;
    CBrush m_brBack;
    bool m_bPending = false;
    bool m_bCreated = false;
};
