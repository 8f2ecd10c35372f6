// CColorButton: a push button showing a swatch of its colour; a click opens
// the colour dialog, and only a colour chosen with OK reaches the parent
// (as the button's BN_CLICKED, after which GetColor answers it). Every
// colour button hands the dialog the same 16 custom colours, so what the
// user adds in one is there in the next until the program ends.
#pragma once

#include "framework/gdi/GdiObject.h"
#include "framework/win/Button.h"

class CColorButton : public CButton
{
public:
    CColorButton();
    ~CColorButton() override;

    void SetColor(COLORREF clr);
    COLORREF GetColor() const { return m_clr; }
    void ShowColor(bool bShow);
    bool IsColorShown() const { return m_bShow; }
    // The swatch bitmap (null until the colour is first set).
    CBitmap& GetSwatch() { return m_swatch; }

    // The program's 16 custom colours.
    static COLORREF* GetCustomColors();

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    void OnEnable(BOOL bEnable) override;

private:
    void PaintSwatch();

    COLORREF m_clr = 0;
    CBitmap m_swatch;
    bool m_bShow = true;
};
