// CShadeComboBox: five shades, none (item data 0) to black (4), drawn as
// filled bars; CShapeComboBox: five frame shapes, rectangle (1), rounded
// rectangles with corners of 6, 12 and 18 pixels (2 to 4) and ellipse (5).
// Any two of their items compare as equal.
#pragma once

#include "framework/win/ComboBox.h"

class CShadeComboBox : public CComboBox
{
public:
    static constexpr int ShadeCount = 5;

    void Fill();

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;
    int CompareItem(LPCOMPAREITEMSTRUCT lpCompareItemStruct) override;
};

class CShapeComboBox : public CComboBox
{
public:
    static constexpr int ShapeCount = 5;

    void Fill();

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;
    int CompareItem(LPCOMPAREITEMSTRUCT lpCompareItemStruct) override;
};
