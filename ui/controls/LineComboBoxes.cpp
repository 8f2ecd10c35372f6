/*
 * Fills the two line pickers with small numbers in place of strings and draws each item from its
 * number. Fill stores the value as item data, DrawSample tells a value from a text pointer by its
 * size, and DrawValue of the derived class paints the value. Selecting and reading a width go
 * through the same item data, so an item's position in the list does not matter there.
 */
#include "ui/controls/LineComboBoxes.h"

#include "foundation/draw/LineStyle.h"
#include "framework/gdi/Dc.h"
#include "framework/gdi/GdiObject.h"
#include "ui/controls/ComboItemData.h"

#include <algorithm>

namespace
{

// Item data above this is a text pointer, not a value.
constexpr DWORD_PTR kLargestValue = 0xFFFF;

} // namespace

BOOL CLineComboBase::PreCreateWindow(CREATESTRUCT& cs)
{
    // Without this style the box keeps the pointer given to AddString as item data and does not
    // read it as text. Fill depends on that, since it passes 0 to 4 as pointers.
    cs.style &= ~static_cast<LONG>(CBS_HASSTRINGS);
    return CArrowComboBase::PreCreateWindow(cs);
}

void CLineComboBase::Fill()
{
    // A filled box is left alone, so calling this again adds no duplicates.
    if (GetCount() > 0)
        return;
    SetHeight();
    for (int i = 0; i < kIndexedItems; ++i)
    {
        const int n = AddString(reinterpret_cast<LPCSTR>(static_cast<DWORD_PTR>(i)));
        if (n >= 0)
            SetItemData(n, static_cast<DWORD_PTR>(i));
    }
}

void CLineComboBase::DrawSample(CDC* pDC, const CRect& rc, int, DWORD_PTR data, COLORREF clr)
{
    // The double line's 0x8000 lies below the limit and so still counts as a value.
    if (data <= kLargestValue)
    {
        if (!rc.IsRectEmpty())
            DrawValue(pDC, rc, data, clr);
        return;
    }
    const int oldMode = pDC->SetBkMode(TRANSPARENT);
    const COLORREF oldColor = pDC->SetTextColor(clr);
    CRect rcText = rc;
    pDC->DrawText(reinterpret_cast<LPCSTR>(data), -1, &rcText, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_LEFT);
    pDC->SetTextColor(oldColor);
    pDC->SetBkMode(oldMode);
}

void CLineStyleComboBox::DrawValue(CDC* pDC, const CRect& rc, DWORD_PTR data, COLORREF clr)
{
    const int y = (rc.top + rc.bottom) / 2;
    LOGPEN style{static_cast<UINT>(data) & LS_CODE_MASK, POINT{1, 0}, clr};
    ResetDashPhase(pDC);
    DrawStyledLine(pDC, rc.left, y, rc.right, y, &style);
    FlushPendingPolygons(pDC);
}

void CLineWidthComboBox::AddDoubleLine()
{
    const int n = AddString(reinterpret_cast<LPCSTR>(static_cast<DWORD_PTR>(kDoubleLine)));
    if (n >= 0)
        SetItemData(n, static_cast<DWORD_PTR>(kDoubleLine));
}

bool CLineWidthComboBox::SelectWidth(int nWidth)
{
    // A negative width is refused before the cast, which would turn it into a huge unsigned
    // number.
    if (nWidth >= 0 && SelectComboItemByData(*this, static_cast<DWORD_PTR>(nWidth)) >= 0)
        return true;
    SetCurSel(-1);
    return false;
}

int CLineWidthComboBox::GetSelectedWidth() const
{
    return static_cast<int>(GetComboSelectedData(*this));
}

void CLineWidthComboBox::DrawValue(CDC* pDC, const CRect& rc, DWORD_PTR data, COLORREF clr)
{
    const int y = (rc.top + rc.bottom) / 2;
    const int nSaved = pDC->SaveDC();
    // The clip keeps a thick line inside the item; RestoreDC at the end lifts it.
    pDC->IntersectClipRect(&rc);
    CRect rcLine(rc.left, y, rc.right, y + 1);
    if (data == 0)
    {
        // The thinnest line: its width written at the right end.
        const char* pszText = "0.5";
        const int cxText = pDC->GetTextExtent(pszText, 3).cx;
        const int oldMode = pDC->SetBkMode(TRANSPARENT);
        const COLORREF oldColor = pDC->SetTextColor(clr);
        CRect rcText = rc;
        pDC->DrawText(pszText, -1, &rcText, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_RIGHT);
        pDC->SetTextColor(oldColor);
        pDC->SetBkMode(oldMode);
        // The line stops 4 pixels before the text: with rc from 0 to 60 and a text 18 wide it ends
        // at 38. In a narrow item it shrinks to nothing and never runs backwards.
        rcLine.right = std::max(rc.left, rc.right - cxText - 4);
        pDC->FillSolidRect(&rcLine, clr);
    }
    else if (data == kDoubleLine)
    {
        // Two rows of one pixel, with row y left free between them.
        pDC->FillSolidRect(rc.left, y - 1, rc.Width(), 1, clr);
        pDC->FillSolidRect(rc.left, y + 1, rc.Width(), 1, clr);
    }
    else
    {
        const int w = static_cast<int>(data);
        // With y = 10 a width of 3 covers rows 9 to 11 and a width of 4 rows 8 to 11.
        pDC->FillSolidRect(rc.left, y - w / 2, rc.Width(), w, clr);
    }
    pDC->RestoreDC(nSaved);
}
