// CStrikeOutComboBox: the font page's strike-out list ("なし", "一重線",
// "二重線"; the index is the style's StrikeOut), each item drawn with its
// sample line after the name.
#pragma once

#include "framework/win/ComboBox.h"

class CStrikeOutComboBox : public CComboBox
{
public:
    static constexpr int kItemCount = 3;

    // Selects the item; TRUE when the index lay beyond the items (nothing
    // is selected then).
    BOOL SetSelection(int nIndex);

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;

private:
    int m_nItemHeight = 0;
};
