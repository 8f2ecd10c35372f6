// CUnderlineComboBox: an owner-drawn combo box that shows each underline
// style with a sample line after its name (the font page's underline box).
// The owner fills the names; the first 17 items carry the style codes of
// kUnderlineStyleCodes as their item data.
#pragma once

#include "framework/win/ComboBox.h"

#include <array>

// none, the five patterns in the weights single, thick and double, wavy
inline constexpr std::array<int, 17> kUnderlineStyleCodes = {
    0, 1, 3, 2, 4, 5, 0x101, 0x103, 0x102, 0x104, 0x105, 0x201, 0x203, 0x202, 0x204, 0x205, 9};

class CUnderlineComboBox : public CComboBox
{
    DECLARE_DYNAMIC(CUnderlineComboBox)
public:
    CUnderlineComboBox();
    ~CUnderlineComboBox() override;

    // Selects the first item carrying the code; with none, selects nothing.
    BOOL SelectByStyle(int nCode);
    // Gives the items their codes, the item height from the parent's font
    // and selects item 0; for an owner that fills the list after creation.
    void SetUpItems();

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;

private:
    int m_nItemHeight = 0; // from the parent's font at set-up
};
