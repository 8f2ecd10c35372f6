/*
 * Two owner-drawn combo boxes whose items are bare numbers instead of strings. PreCreateWindow
 * forces the styles this needs, OnCreate calls Fill to set the row heights and add the numbers,
 * and DrawItem turns each item's number back into a picture. MeasureItem and Fill work out the
 * same height from the parent's font, so a change to one formula belongs in the other as well.
 */
#include "ui/controls/ShadeComboBox.h"

#include "framework/gdi/Dc.h"
#include "framework/gdi/DcSelection.h"
#include "framework/gdi/SysColor.h"
#include "ui/controls/ComboItemData.h"

namespace
{

constexpr UINT kNoneString = 40020; // "なし"

struct ItemColors
{
    COLORREF back;
    COLORREF text;
};

// A disabled box wins over a selected item, so its selection is not highlighted.
ItemColors ColorsOf(const CWnd& combo, UINT nState)
{
    if (!combo.IsWindowEnabled())
        return {GetSysColor(COLOR_BTNFACE), GetSysColor(COLOR_BTNSHADOW)};
    if (nState & ODS_SELECTED)
        return {GetSysColor(COLOR_HIGHLIGHT), GetSysColor(COLOR_HIGHLIGHTTEXT)};
    return {GetSysColor(COLOR_WINDOW), GetSysColor(COLOR_WINDOWTEXT)};
}

// Adds the numbers nFirst to nFirst + nCount - 1 as items. Without CBS_HASSTRINGS the combo stores
// the pointer argument as item data and does not read text through it, so a number can travel in
// its place.
void AddDataItems(CComboBox& combo, int nFirst, int nCount)
{
    for (int i = 0; i < nCount; ++i)
    {
        const int n = combo.AddString(reinterpret_cast<LPCSTR>(static_cast<DWORD_PTR>(nFirst + i)));
        if (n >= 0)
            combo.SetItemData(n, static_cast<DWORD_PTR>(nFirst + i));
    }
}

} // namespace

// ---- shades

BOOL CShadeComboBox::PreCreateWindow(CREATESTRUCT& cs)
{
    // CBS_HASSTRINGS must go, or AddString would take the item numbers for text addresses.
    // CBS_SORT must go so that the items stay in the order added, and the fixed style gives all
    // rows one height.
    cs.style = (cs.style & ~(CBS_OWNERDRAWVARIABLE | CBS_HASSTRINGS | CBS_SORT)) | CBS_OWNERDRAWFIXED;
    return CComboBox::PreCreateWindow(cs);
}

int CShadeComboBox::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CComboBox::OnCreate(lpCreateStruct) == -1)
        return -1;
    Fill();
    return 0;
}

void CShadeComboBox::Fill()
{
    // A filled combo is left as it is, so calling Fill again adds no duplicates.
    if (GetCount() > 0)
        return;
    if (const int h = ParentFontHeight(*this); h > 0)
    {
        // Index -1 sets the closed field, index 0 the rows of the list. A font height of 12 gives
        // 14 for both; without a usable height the defaults stay.
        SetItemHeight(-1, static_cast<UINT>(h + 2));
        SetItemHeight(0, static_cast<UINT>(h + 2));
    }
    AddDataItems(*this, 0, ShadeCount);
}

void CShadeComboBox::MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct)
{
    if (const int h = ParentFontHeight(*this); h > 0)
        lpMeasureItemStruct->itemHeight = static_cast<UINT>(h + 2);
}

int CShadeComboBox::CompareItem(LPCOMPAREITEMSTRUCT)
{
    return 0;
}

void CShadeComboBox::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    CDC* pDC = CDC::FromHandle(lpDrawItemStruct->hDC);
    if (pDC == nullptr)
        return;
    const CRect rcItem(lpDrawItemStruct->rcItem);
    // DrawFocusRect inverts pixels, so the same call shows the rectangle and, when repeated,
    // removes it. Repainting the item here would break that pairing.
    if (lpDrawItemStruct->itemAction == ODA_FOCUS)
    {
        pDC->DrawFocusRect(&rcItem);
        return;
    }
    const ItemColors colors = ColorsOf(*this, lpDrawItemStruct->itemState);
    pDC->FillSolidRect(&rcItem, colors.back);
    // An item id of -1 stands for an empty selection, which gets the background alone.
    if (static_cast<int>(lpDrawItemStruct->itemID) >= 0)
    {
        const auto shade = static_cast<int>(lpDrawItemStruct->itemData);
        if (shade == 0)
        {
            CString none;
            none.LoadString(kNoneString);
            CRect rcText = rcItem;
            const int oldMode = pDC->SetBkMode(TRANSPARENT);
            const COLORREF oldColor = pDC->SetTextColor(colors.text);
            pDC->DrawText(none, &rcText, DT_SINGLELINE | DT_VCENTER | DT_CENTER | DT_NOPREFIX);
            pDC->SetTextColor(oldColor);
            pDC->SetBkMode(oldMode);
        }
        else if (shade >= 1 && shade <= 4)
        {
            // Shades 1 to 4 pick entries 0 to 3, so shade 3 is drawn with DKGRAY_BRUSH. These are
            // stock objects and need no deleting.
            static const int kBrushes[] = {LTGRAY_BRUSH, GRAY_BRUSH, DKGRAY_BRUSH, BLACK_BRUSH};
            CRect rcShade = rcItem;
            rcShade.DeflateRect(2, 2);
            pDC->FillRect(&rcShade, CBrush::FromHandle(static_cast<HBRUSH>(GetStockObject(kBrushes[shade - 1]))));
        }
    }
    // The fill above wiped out any earlier rectangle, so a focused item needs it drawn again.
    if (lpDrawItemStruct->itemState & ODS_FOCUS)
        pDC->DrawFocusRect(&rcItem);
}

// ---- shapes

BOOL CShapeComboBox::PreCreateWindow(CREATESTRUCT& cs)
{
    cs.style = (cs.style & ~(CBS_OWNERDRAWVARIABLE | CBS_HASSTRINGS | CBS_SORT)) | CBS_OWNERDRAWFIXED;
    return CComboBox::PreCreateWindow(cs);
}

int CShapeComboBox::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CComboBox::OnCreate(lpCreateStruct) == -1)
        return -1;
    Fill();
    return 0;
}

void CShapeComboBox::Fill()
{
    if (GetCount() > 0)
        return;
    if (const int h = ParentFontHeight(*this); h > 0)
    {
        // Shapes get half as much height again as the font: a height of 12 gives 12 * 3 / 2 + 2 =
        // 20.
        SetItemHeight(-1, static_cast<UINT>(h * 3 / 2 + 2));
        SetItemHeight(0, static_cast<UINT>(h * 3 / 2 + 2));
    }
    // Numbering starts at 1 to match the cases in DrawItem.
    AddDataItems(*this, 1, ShapeCount);
}

void CShapeComboBox::MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct)
{
    if (const int h = ParentFontHeight(*this); h > 0)
        lpMeasureItemStruct->itemHeight = static_cast<UINT>(h * 3 / 2 + 2);
}

int CShapeComboBox::CompareItem(LPCOMPAREITEMSTRUCT)
{
    return 0;
}

void CShapeComboBox::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    CDC* pDC = CDC::FromHandle(lpDrawItemStruct->hDC);
    if (pDC == nullptr || lpDrawItemStruct->itemAction == ODA_FOCUS)
        return; // no focus rectangle here
    const CRect rcItem(lpDrawItemStruct->rcItem);
    const ItemColors colors = ColorsOf(*this, lpDrawItemStruct->itemState);
    pDC->FillSolidRect(&rcItem, colors.back);
    if (static_cast<int>(lpDrawItemStruct->itemID) < 0)
        return;
    CRect rc = rcItem;
    rc.DeflateRect(2, 2);
    // Pen and brush are declared before the selections, so they are destroyed after them; GDI
    // cannot delete an object that is still selected into a context. The brush has the background
    // colour, which leaves the shapes looking hollow.
    CPen pen(PS_SOLID, 1, colors.text);
    CBrush brush(colors.back);
    CDCSelection selPen(pDC, &pen);
    CDCSelection selBrush(pDC, &brush);
    switch (static_cast<int>(lpDrawItemStruct->itemData))
    {
    case 1:
        pDC->Rectangle(&rc);
        break;
    case 2:
    case 3:
    case 4: {
        // The corner grows by 6 for each step: item 2 gives 6, item 3 gives 12 and item 4 gives
        // 18.
        const int corner = 6 * (static_cast<int>(lpDrawItemStruct->itemData) - 1);
        pDC->RoundRect(rc.left, rc.top, rc.right, rc.bottom, corner, corner);
        break;
    }
    case 5:
        pDC->Ellipse(&rc);
        break;
    default:
        break;
    }
}
