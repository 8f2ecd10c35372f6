/*
 * Builds a menu whose items are drawn here with tab stops, so that texts line up in columns.
 * AppendItem gives each item a string on the heap, passes its address as item data and keeps
 * ownership in m_texts. MeasureItem and DrawItem go back from the item id to that string through
 * FindText, so ids should be unique within the menu.
 */
#include "ui/controls/TabbedMenu.h"

#include "framework/gdi/Dc.h"
#include "framework/gdi/GdiObject.h"
#include "framework/gdi/SysColor.h"

#include <algorithm>
#include <cstring>

IMPLEMENT_DYNAMIC(CTabbedMenu, CMenu)

namespace
{

// strcmp compares bytes as unsigned characters.
int CompareBytes(const CString& a, const CString& b)
{
    return std::strcmp(a.GetString(), b.GetString());
}

} // namespace

CTabbedMenu::CTabbedMenu() = default;

CTabbedMenu::~CTabbedMenu()
{
    // The menu goes first; the strings its items point to are freed after this body.
    DestroyMenu();
}

void CTabbedMenu::AddTabStop(int nPosition)
{
    // Windows expects tab stops in ascending order, so add them that way and before the menu is
    // first measured.
    m_tabStops.push_back(nPosition);
}

const CString* CTabbedMenu::FindText(UINT nID)
{
    MENUITEMINFO mii{};
    mii.cbSize = sizeof mii;
    mii.fMask = MIIM_DATA;
    if (!GetMenuItemInfo(nID, &mii, FALSE))
        return nullptr;
    // The item data is only compared, not followed, until it matches an owned string; an item
    // added some other way yields null.
    const auto* pText = reinterpret_cast<const CString*>(mii.dwItemData);
    // Only a text of this menu's own.
    for (const auto& p : m_texts)
        if (p.get() == pText)
            return pText;
    return nullptr;
}

BOOL CTabbedMenu::AppendItem(UINT nFlags, UINT nIDNewItem, LPCSTR lpszText)
{
    auto pText = std::make_unique<CString>(lpszText != nullptr ? lpszText : "");
    const auto data = reinterpret_cast<LPCSTR>(pText.get());
    BOOL bDone = FALSE;
    if (m_bSorted)
    {
        const int nCount = GetMenuItemCount();
        for (int i = 0; i < nCount && !bDone; ++i)
        {
            const CString* pOther = FindText(GetMenuItemID(i));
            // Inserts before the first text that is not smaller: C goes between B and D, and a
            // duplicate lands ahead of its equal. Items without a text here, such as separators,
            // are passed over.
            if (pOther != nullptr && CompareBytes(*pOther, *pText) >= 0)
                bDone = InsertMenu(static_cast<UINT>(i), nFlags | MF_BYPOSITION | MF_OWNERDRAW, nIDNewItem, data);
        }
    }
    if (!bDone)
        bDone = AppendMenu(nFlags | MF_OWNERDRAW, nIDNewItem, data);
    // Ownership is taken only on success. Growing the vector moves the pointers but not the
    // strings, so addresses held by the menu stay valid.
    if (bDone)
        m_texts.push_back(std::move(pText));
    return bDone;
}

void CTabbedMenu::MeasureItem(LPMEASUREITEMSTRUCT lpMIS)
{
    if (lpMIS == nullptr)
        return;
    const CString* pText = FindText(lpMIS->itemID);
    if (pText == nullptr)
        return;
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CFont font;
    font.CreateStockObject(DEFAULT_GUI_FONT);
    CFont* pOld = dc.SelectObject(&font);
    const CSize size =
        dc.GetTabbedTextExtent(pText->GetString(), pText->GetLength(), static_cast<int>(m_tabStops.size()),
                               m_tabStops.empty() ? nullptr : m_tabStops.data());
    // A sample line sets the least height, so an empty text still gets a full row; a line of 13
    // gives 16.
    const CSize line = dc.GetTextExtent("Ag", 2);
    // The font is destroyed before the context, so it must be deselected first.
    dc.SelectObject(pOld);
    lpMIS->itemWidth = static_cast<UINT>(std::max(static_cast<int>(size.cx), 0));
    lpMIS->itemHeight = static_cast<UINT>(std::max(static_cast<int>(size.cy), static_cast<int>(line.cy)) + 3);
    m_nWidest = std::max(m_nWidest, static_cast<int>(lpMIS->itemWidth));
}

void CTabbedMenu::DrawItem(LPDRAWITEMSTRUCT lpDIS)
{
    if (lpDIS == nullptr)
        return;
    CDC* pDC = CDC::FromHandle(lpDIS->hDC);
    const CString* pText = FindText(lpDIS->itemID);
    if (pDC == nullptr || pText == nullptr)
        return;
    const bool bSelected = (lpDIS->itemState & ODS_SELECTED) != 0;
    CRect rc(lpDIS->rcItem);
    rc.InflateRect(2, 0);
    pDC->FillSolidRect(&rc, GetSysColor(bSelected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(GetSysColor(bSelected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    // The text starts 8 pixels in, but tab stops count from the item's left edge, so a stop at 100
    // falls 92 pixels after the start of the text.
    pDC->TabbedTextOut(lpDIS->rcItem.left + 8, lpDIS->rcItem.top + 1, pText->GetString(), pText->GetLength(),
                       static_cast<int>(m_tabStops.size()), m_tabStops.empty() ? nullptr : m_tabStops.data(),
                       lpDIS->rcItem.left);
}
