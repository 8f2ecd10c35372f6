/*
 * Lays out and paints list boxes whose item data are icon handles. A CIconListBox sizes itself in
 * OnCreate and answers its own draw and delete calls, while a dialog with a plain list calls
 * FitIconListRows and passes its messages to HandleIconListMessage. Both ways paint through
 * DrawIconListItem and destroy an icon when its item is deleted, so code that adds a handle must
 * not destroy it as well.
 */
#include "folders/dialogs/IconListBox.h"

#include "framework/gdi/Dc.h"
#include "framework/gdi/Icon.h"
#include "framework/gdi/SysColor.h"
#include "framework/win/SystemMetrics.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CIconListBox, CListBox)

void FitIconListRows(CListBox& list, int cx, int cy)
{
    CRect rc;
    list.GetClientRect(&rc);
    // With a client height of 100 and cy 32, 100 / 34 gives 2 rows, each 32 + (100 - 64) / 2 = 50
    // high. At least one row is kept, so a low list causes no division by zero.
    const int rows = std::max(1, static_cast<int>(rc.Height()) / (cy + 2));
    list.SetItemHeight(0,
                       static_cast<UINT>(std::clamp(cy + (static_cast<int>(rc.Height()) - cy * rows) / rows, 1, 255)));
    list.SetColumnWidth(cx + 6);
}

bool HandleIconListMessage(UINT nID, int cx, int cy, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // wParam is the control's id in the three messages handled here; another message may carry the
    // same number and still ends in the last return false.
    if (wParam != nID)
        return false;
    if (message == WM_MEASUREITEM)
    {
        auto* mi = reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam);
        mi->itemWidth = static_cast<UINT>(cx + 6);
        mi->itemHeight = static_cast<UINT>(cy + 2);
    }
    else if (message == WM_DRAWITEM)
    {
        auto* di = reinterpret_cast<LPDRAWITEMSTRUCT>(lParam);
        DrawIconListItem(di, (di->itemState & (ODS_GRAYED | ODS_DISABLED)) != 0);
    }
    else if (message == WM_DELETEITEM)
        DestroyIcon(reinterpret_cast<HICON>(reinterpret_cast<LPDELETEITEMSTRUCT>(lParam)->itemData));
    else
        return false;
    if (pResult != nullptr)
        *pResult = TRUE;
    return true;
}

void DrawIconListItem(LPDRAWITEMSTRUCT lpDrawItemStruct, bool bDisabled)
{
    CDC* pDC = lpDrawItemStruct->hDC;
    // An itemID of -1 means the list is empty, so there is no item data to read.
    if (pDC == nullptr || lpDrawItemStruct->itemID == static_cast<UINT>(-1))
        return;
    const CRect rc(lpDrawItemStruct->rcItem);
    if (lpDrawItemStruct->itemAction != ODA_FOCUS)
    {
        // Disabled is tested first, so a selected item of a disabled list gets no highlight.
        const int colour = bDisabled                                      ? COLOR_BTNFACE
                           : (lpDrawItemStruct->itemState & ODS_SELECTED) ? COLOR_HIGHLIGHT
                                                                          : COLOR_WINDOW;
        pDC->FillSolidRect(&rc, ::GetSysColor(colour));
        auto hIcon = reinterpret_cast<HICON>(lpDrawItemStruct->itemData);
        if (hIcon != nullptr)
        {
            const CSize size = GetIconSize(hIcon);
            DrawIcon(pDC, rc.left + (rc.Width() - size.cx) / 2, rc.top + (rc.Height() - size.cy) / 2, hIcon);
        }
    }
    if (lpDrawItemStruct->itemState & ODS_FOCUS)
        pDC->DrawFocusRect(&rc);
}

CIconListBox::CIconListBox() = default;

CIconListBox::~CIconListBox()
{
    // Done here while the object is still a CIconListBox: virtual calls made during the base
    // destructor would no longer reach DeleteItem.
    DestroyWindow();
}

int CIconListBox::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CListBox::OnCreate(lpCreateStruct) == -1)
        return -1;
    CRect rc;
    GetClientRect(&rc);
    // A client height of 100 with 32-pixel icons gives 3 rows of 33, one pixel being left over.
    const int rows = rc.Height() / std::max(1, ::GetSystemMetrics(SM_CYICON));
    // Too low for one icon: one row as high as the list.
    const int side = rows > 0 ? rc.Height() / rows : std::max(1, rc.Height());
    SetItemHeight(0, static_cast<UINT>(std::min(side, 255)));
    SetColumnWidth(side);
    return 0;
}

void CIconListBox::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    DrawIconListItem(lpDrawItemStruct, !IsWindowEnabled());
}

void CIconListBox::DeleteItem(LPDELETEITEMSTRUCT lpDeleteItemStruct)
{
    DestroyIcon(reinterpret_cast<HICON>(lpDeleteItemStruct->itemData));
}
