// The line settings page's arrow combos: each item is a sample line with
// arrow heads, drawn as the element renderer draws line ends.
// CArrowFormComboBox: the four forms of arrow heads (item data 0 to 3, the
// line's Figure Brush), at the sample's start. CArrowPositionComboBox: no
// heads, at the start, at the end, at both ends (item data 0 to 3, the
// line's Figure Width), with a text beside the line when the combo keeps
// strings. Any two items compare as equal.
#pragma once

#include "framework/win/ComboBox.h"

class CDC;

// Draws the sample of an arrow combo's item: a horizontal line through the
// middle of rc in the colour, with line ends of the form at the ends given
// (LineEndAtStart, LineEndAtEnd).
void DrawArrowSample(CDC* pDC, const RECT& rc, int nForm, int nEnds, COLORREF clr);

class CArrowComboBase : public CComboBox
{
public:
    virtual void Fill() = 0;

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;
    int CompareItem(LPCOMPAREITEMSTRUCT lpCompareItemStruct) override;

protected:
    void SetHeight();
    // Pixels the items stand higher than the parent's font.
    virtual int ItemHeightMargin() const { return 4; }
    // Draws the item's sample (and text) in rc.
    virtual void DrawSample(CDC* pDC, const CRect& rc, int nItem, DWORD_PTR data, COLORREF clr) = 0;
};

class CArrowFormComboBox : public CArrowComboBase
{
public:
    void Fill() override;

protected:
    void DrawSample(CDC* pDC, const CRect& rc, int nItem, DWORD_PTR data, COLORREF clr) override;
};

class CArrowPositionComboBox : public CArrowComboBase
{
public:
    void Fill() override;
    // Replaces an item's text, keeping its item data.
    void SetItemText(int nIndex, LPCSTR lpszText);
    int GetTextWidth() const { return m_nTextWidth; }

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;

protected:
    void DrawSample(CDC* pDC, const CRect& rc, int nItem, DWORD_PTR data, COLORREF clr) override;

private:
    bool KeepsStrings() const { return (GetStyle() & CBS_HASSTRINGS) != 0; }
    void MeasureTexts();
    int m_nTextWidth = 0;
};
