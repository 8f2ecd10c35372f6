// CMarkEntry: the combo box that edits a table cell's mark in place,
// offering the marks the cell defines (its data block: one definition per
// line, fields separated by tabs, the mark first).
#pragma once

#include "framework/core/Geometry.h"
#include "framework/win/ComboBox.h"

class COlvoObject;

class CMarkEntry : public CComboBox
{
    DECLARE_DYNAMIC(CMarkEntry)
public:
    CMarkEntry();
    ~CMarkEntry() override;

    using CComboBox::Create;
    // Made over the cell's rectangle (its list 256 pixels below it), the
    // cell's marks as items and its text selected or, when it is none of
    // them, in the edit part.
    BOOL Create(COlvoObject* pCell, CWnd* pParent, DWORD dwStyle, const RECT& rect);

    COlvoObject* GetCell() const { return m_pCell; }
    const CRect& GetCellRect() const { return m_rcCell; }
    // The user changed the cell's text through the box.
    bool IsChanged() const { return m_bChanged; }

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;
    int CompareItem(LPCOMPAREITEMSTRUCT lpCompareItemStruct) override;
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

    // Tab (bShift: Shift+Tab) as typed in the box: editing moves to the
    // cell's next (previous) field. True when the key was taken.
    bool OnTabKey(bool bShift);

private:
    void InstallTabFilter();
    void FillMarks();
    void StoreText();

    COlvoObject* m_pCell = nullptr;
    CRect m_rcCell;
    bool m_bChanged = false;
};
