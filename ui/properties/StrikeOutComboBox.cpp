/*
 * Draws a three-item drop-down list itself, so that each entry shows its line style beside its
 * name. The styles are fixed before the window exists, then creation sets the item height and
 * fills the list, and drawing takes the number of lines from the item's index.
 */
#include "ui/properties/StrikeOutComboBox.h"

#include "framework/core/CodePage.h"
#include "framework/gdi/Dc.h"
#include "framework/gdi/GdiObject.h"
#include "ui/controls/ComboItemData.h"

namespace
{

constexpr int kDefaultFontHeight = 12;

} // namespace

BOOL CStrikeOutComboBox::PreCreateWindow(CREATESTRUCT& cs)
{
    // Sorting would change which index means which line style, and DrawItem needs the stored
    // strings for GetLBText.
    cs.style = (cs.style & ~static_cast<LONG>(CBS_OWNERDRAWVARIABLE | CBS_SORT)) |
               static_cast<LONG>(CBS_OWNERDRAWFIXED | CBS_HASSTRINGS);
    return CComboBox::PreCreateWindow(cs);
}

int CStrikeOutComboBox::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CComboBox::OnCreate(lpCreateStruct) == -1)
        return -1;
    const int h = ParentFontHeight(*this);
    // Four pixels of room around the text: a font height of 14 gives items of 18.
    m_nItemHeight = (h > 0 ? h : kDefaultFontHeight) + 4;
    // Index -1 sets the closed box's field; index 0 sets all the list's rows, since they share one
    // height.
    SetItemHeight(-1, static_cast<UINT>(m_nItemHeight));
    SetItemHeight(0, static_cast<UINT>(m_nItemHeight));
    if (GetCount() == 0)
        for (const char* text : {"なし", "一重線", "二重線"})
            AddString(Utf8ToCp932(text));
    SetCurSel(0);
    return 0;
}

BOOL CStrikeOutComboBox::SetSelection(int nIndex)
{
    const bool bBeyond = nIndex >= GetCount();
    SetCurSel(bBeyond ? -1 : nIndex);
    return bBeyond ? TRUE : FALSE;
}

void CStrikeOutComboBox::MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct)
{
    if (m_nItemHeight > 0)
        lpMeasureItemStruct->itemHeight = static_cast<UINT>(m_nItemHeight);
}

void CStrikeOutComboBox::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    CDC* pDC = CDC::FromHandle(lpDrawItemStruct->hDC);
    if (pDC == nullptr)
        return;
    const CComboItemColors colors = ComboItemColors(lpDrawItemStruct->itemState, IsWindowEnabled() != FALSE);
    CRect rc(lpDrawItemStruct->rcItem);
    pDC->FillSolidRect(&rc, colors.back);
    const int nItem = static_cast<int>(lpDrawItemStruct->itemID);
    // With nothing selected the item is -1, and just the background is drawn.
    if (nItem < 0 || nItem >= GetCount())
        return;
    CString text;
    GetLBText(nItem, text);
    const int oldMode = pDC->SetBkMode(TRANSPARENT);
    const COLORREF oldColor = pDC->SetTextColor(colors.text);
    CRect rcText(rc.left + 2, rc.top, rc.right, rc.bottom);
    pDC->DrawText(text, &rcText, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_LEFT);
    pDC->SetTextColor(oldColor);
    pDC->SetBkMode(oldMode);
    const int xLine = rcText.left + pDC->GetTextExtent(text).cx + 2;
    const int yMiddle = (rc.top + rc.bottom) / 2;
    // Item 0 has no line, and a name that fills the width leaves no room for one.
    if (nItem > 0 && xLine < rc.right - 2)
    {
        CPen pen(PS_SOLID, 1, colors.text);
        CPen* pOld = pDC->SelectObject(&pen);
        const auto line = [&](int y) {
            pDC->MoveTo(xLine, y);
            pDC->LineTo(rc.right - 2, y);
        };
        if (nItem == 1)
            line(yMiddle);
        else
        {
            // With an item from 0 to 18 the middle is 9, so the lines lie at 8 and 10.
            line(yMiddle - 1);
            line(yMiddle + 1);
        }
        pDC->SelectObject(pOld);
    }
    if (lpDrawItemStruct->itemState & ODS_FOCUS)
        pDC->DrawFocusRect(&rc);
}
