// CTabbedMenu: a popup menu of owner-drawn items whose texts are laid out in
// columns at tab stops (the drop-down choice lists of the Gantt and style
// pages). The owner creates the popup (CreatePopupMenu), adds the tab stops
// and items, hands the menu's WM_MEASUREITEM and WM_DRAWITEM (ODT_MENU) to
// MeasureItem and DrawItem, and tracks it.
//
// With m_bSorted an item goes before the first item whose text compares
// greater than or equal to it (bytes as unsigned characters), so equal
// texts come newest first.
#pragma once

#include "framework/win/Menu.h"
#include "framework/win/OwnerDraw.h"

#include <memory>
#include <vector>

class CTabbedMenu : public CMenu
{
    DECLARE_DYNAMIC(CTabbedMenu)
public:
    CTabbedMenu();
    ~CTabbedMenu() override;

    void AddTabStop(int nPosition);
    BOOL AppendItem(UINT nFlags, UINT nIDNewItem, LPCSTR lpszText);
    // The text of the item with this command id; null when there is none.
    const CString* FindText(UINT nID);
    int GetWidestItem() const { return m_nWidest; }

    void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct);
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);

    bool m_bSorted = false;

private:
    std::vector<std::unique_ptr<CString>> m_texts;
    std::vector<int> m_tabStops;
    int m_nWidest = 0;
};
