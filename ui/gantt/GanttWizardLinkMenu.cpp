/*
 * Formats link entries, draws them in list boxes and runs the popup menu of candidates. Track
 * blocks while its menu is open, and in that time the owner's window procedure has to hand its
 * messages to OnOwnerMessage, which reaches the menu through m_pMenu. The list and the menu take
 * their tab stop from the same measurement, so names start at the same distance in both.
 */
#include "ui/gantt/GanttWizardLinkMenu.h"

#include "framework/gdi/Dc.h"
#include "framework/gdi/GdiObject.h"
#include "framework/gdi/SysColor.h"
#include "framework/win/Button.h"
#include "framework/win/Menu.h"
#include "framework/win/Messages.h"
#include "framework/win/OwnerDraw.h"
#include "ui/controls/TabbedMenu.h"
#include "ui/pages/TemplateMenu.h"

CString FormatGanttLinkEntry(int nNumber, const char* pszName)
{
    CString s;
    // Number 3 with the name "ABC" gives " 3:", a tab and "ABC"; a null name leaves nothing after
    // the tab.
    s.Format("%2d:\t%s", nNumber, pszName != nullptr ? pszName : "");
    return s;
}

int GetGanttLinkTabStop()
{
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CFont font;
    font.CreateStockObject(DEFAULT_GUI_FONT);
    CFont* pOld = dc.SelectObject(&font);
    const int cx = dc.GetTextExtent("00: ", 4).cx;
    // The previous font goes back first, because font is declared after dc and so is destroyed
    // before it.
    dc.SelectObject(pOld);
    return cx;
}

void CGanttLinkList::DrawItem(LPDRAWITEMSTRUCT lpDIS)
{
    CDC* pDC = lpDIS != nullptr ? CDC::FromHandle(lpDIS->hDC) : nullptr;
    // An empty list box can ask for item -1, which arrives as a huge unsigned itemID and turns
    // negative in the cast.
    if (pDC == nullptr || static_cast<int>(lpDIS->itemID) < 0 || static_cast<int>(lpDIS->itemID) >= GetCount())
        return;
    CString text;
    GetText(static_cast<int>(lpDIS->itemID), text);
    const bool bSelected = (lpDIS->itemState & ODS_SELECTED) != 0;
    const CRect rc(lpDIS->rcItem);
    pDC->FillSolidRect(&rc, GetSysColor(bSelected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(GetSysColor(bSelected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    CFont* pOld = GetFont() != nullptr ? pDC->SelectObject(GetFont()) : nullptr;
    int nTab = GetGanttLinkTabStop();
    // The tab origin equals the text's left edge, so the stop is counted from where the number
    // starts.
    pDC->TabbedTextOut(rc.left + 2, rc.top, text, text.GetLength(), 1, &nTab, rc.left + 2);
    if (pOld != nullptr)
        pDC->SelectObject(pOld);
}

UINT CGanttLinkMenu::Track(CWnd* pOwner, CButton* pButton, const std::vector<std::pair<UINT, CString>>& items)
{
    CTabbedMenu menu;
    UINT nChosen = 0;
    if (menu.CreatePopupMenu())
    {
        menu.AddTabStop(GetGanttLinkTabStop());
        for (const auto& [nID, text] : items)
            menu.AppendItem(MF_STRING, nID, text.GetString());
        CRect rc;
        pButton->GetWindowRect(&rc);
        m_pMenu = &menu;
        // TPM_RETURNCMD makes the call return the chosen id, or 0 when the menu is dismissed.
        nChosen = static_cast<UINT>(
            menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RETURNCMD, rc.left, rc.bottom, pOwner));
        m_pMenu = nullptr;
    }
    // The menu runs its own message loop, during which the button's window may be destroyed, hence
    // the handle test.
    if (pButton->GetSafeHwnd() != nullptr && (nChosen != 0 || !IsLeftButtonDownOver(pButton)))
        pButton->SetCheck(BST_UNCHECKED);
    return nChosen;
}

bool CGanttLinkMenu::OnOwnerMessage(UINT message, WPARAM, LPARAM lParam, LRESULT* pResult)
{
    if (m_pMenu == nullptr)
        return false;
    if (message == WM_MEASUREITEM)
    {
        auto* pItem = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
        // Draw messages of other owner-drawn controls, such as the link lists, are refused here so
        // that the owner still handles them.
        if (pItem == nullptr || pItem->CtlType != ODT_MENU)
            return false;
        m_pMenu->MeasureItem(pItem);
    }
    else if (message == WM_DRAWITEM)
    {
        auto* pItem = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
        if (pItem == nullptr || pItem->CtlType != ODT_MENU)
            return false;
        m_pMenu->DrawItem(pItem);
    }
    else
        return false;
    if (pResult != nullptr)
        *pResult = TRUE;
    return true;
}
