// The outline pickers of the figure, line, frame and island pages:
// CLineStyleComboBox lists the line styles 0 solid, 1 dash, 2 dot, 3 dash-dot
// and 4 dash-dot-dot (item index = style); CLineWidthComboBox the width codes
// 0 ("0.5"), 1 to 4 pixels and, once AddDoubleLine was called, 0x8000 for the
// double line. Both are owner-drawn without strings, the item data being the
// value shown; an item whose data lies above 0xFFFF is a pointer to a text the
// owner keeps, drawn as one line.
#pragma once

#include "ui/controls/ArrowComboBox.h"

class CLineComboBase : public CArrowComboBase
{
public:
    static constexpr int kIndexedItems = 5;

    // The item height from the parent's font, then items 0 to 4.
    void Fill() override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;

protected:
    int ItemHeightMargin() const override { return 2; }
    void DrawSample(CDC* pDC, const CRect& rc, int nItem, DWORD_PTR data, COLORREF clr) override;
    // Draws the value's sample line through the middle of rc.
    virtual void DrawValue(CDC* pDC, const CRect& rc, DWORD_PTR data, COLORREF clr) = 0;
};

class CLineStyleComboBox : public CLineComboBase
{
protected:
    void DrawValue(CDC* pDC, const CRect& rc, DWORD_PTR data, COLORREF clr) override;
};

class CLineWidthComboBox : public CLineComboBase
{
public:
    static constexpr int kDoubleLine = 0x8000;

    // Appends the double line (item data 0x8000).
    void AddDoubleLine();
    // Selects the item holding the width code; false (and nothing
    // selected) when none does.
    bool SelectWidth(int nWidth);
    // The selected item's width code; -1 when nothing is selected.
    int GetSelectedWidth() const;

protected:
    void DrawValue(CDC* pDC, const CRect& rc, DWORD_PTR data, COLORREF clr) override;
};
