// CDisplayPercentageComboBox: the zoom box of the view bar. Fixed zoom
// percentages, then an entry that fits the page's width or height and one
// that shows the whole page. Item data: the percentage, 0 for the fit entry
// (drawn with the current fit label), -1 for the whole-page entry (drawn as
// "ページ全体を表示"); the items' own texts are percentages, which is what
// choosing one puts into the edit part.
#pragma once

#include "framework/win/ComboBox.h"

class CDisplayPercentageComboBox : public CComboBox
{
    DECLARE_DYNAMIC(CDisplayPercentageComboBox)
public:
    CDisplayPercentageComboBox();
    ~CDisplayPercentageComboBox() override;

    // Data of the fit entry and of the whole-page entry.
    static constexpr DWORD_PTR kFitData = 0;
    static constexpr DWORD_PTR kWholePageData = static_cast<DWORD_PTR>(-1);

    // The fixed percentages and the two fit entries, when the list is empty.
    void Fill();
    // The zoom that fits the page's width and the one that fits its height:
    // the larger becomes the fit entry (none when they are equal), the
    // smaller the whole-page entry, replacing the ones before.
    void UpdateFitItems(int nWidthFit, int nHeightFit);
    // The string id of the fit entry's label (fit the width or the height).
    UINT GetFitLabelId() const { return m_nFitLabel; }
    // The text an item is drawn with.
    CString GetItemLabel(int nIndex) const;

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnShowWindow(BOOL bShow, UINT nStatus) override;
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    int AddEntry(const CString& text, DWORD_PTR data);
    CFont* TextFont() const;
    int FontHeight() const;

    UINT m_nFitLabel;
};
