// CColorComboBox: an owner-drawn list of the 16 named standard colours,
// each item a swatch and its name, the colour as item data.
#pragma once

#include "framework/win/ComboBox.h"

class CColorComboBox : public CComboBox
{
public:
    CColorComboBox();
    ~CColorComboBox() override;

    static constexpr int ColorCount = 16;
    // The name (code page 932) and colour of entry i.
    static const char* ColorName(int i);
    static COLORREF ColorValue(int i);

    // The 16 colours, once (also done when the window is made).
    void Fill();
    // The swatch part of an item as wide as nItemWidth: the item less the
    // widest name less 2, at least 4 pixels (before the 2-pixel shrink).
    int SwatchWidth(int nItemWidth) const;
    // The widest name as the last drawing measured it.
    int WidestName() const { return m_nWidestName; }

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;

private:
    int m_nWidestName = -1;
};
