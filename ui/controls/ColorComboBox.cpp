/*
 * Fills a combo box with named colours and paints an item as a swatch on the left with its name on
 * the right. An item carries its COLORREF as item data, so DrawItem takes the swatch from the data
 * and the text from the string. It measures the names anew at each call, and SwatchWidth gives the
 * swatch what they leave of the width.
 */
#include "ui/controls/ColorComboBox.h"

#include "framework/gdi/Dc.h"
#include "framework/gdi/SysColor.h"
#include "framework/win/PaintDc.h"
#include "ui/controls/ComboItemData.h"

#include <algorithm>

namespace
{

// Code page 932.
const char* const kNames[CColorComboBox::ColorCount] = {
    "\x8D\x95" /* 黒 */,           "\x8C\x49\x90\x46" /* 栗色 */,
    "\x97\xCE" /* 緑 */,           "\x83\x49\x83\x8A\x81\x5B\x83\x75" /* オリーブ */,
    "\x94\x5A\x8D\xAE" /* 濃紺 */, "\x8E\x87" /* 紫 */,
    "\x97\xCE\x90\xC2" /* 緑青 */, "\x8A\x44\x90\x46" /* 灰色 */,
    "\x8B\xE2" /* 銀 */,           "\x90\xD4" /* 赤 */,
    "\x89\xA9\x97\xCE" /* 黄緑 */, "\x89\xA9" /* 黄 */,
    "\x90\xC2" /* 青 */,           "\x96\xBE\x82\xE9\x82\xA2\x8E\x87" /* 明るい紫 */,
    "\x90\x85\x90\x46" /* 水色 */, "\x94\x92" /* 白 */,
};

// Must keep the order of kNames, since Fill and the two lookups use one index for both tables.
const COLORREF kColors[CColorComboBox::ColorCount] = {
    RGB(0, 0, 0),     RGB(128, 0, 0),     RGB(0, 128, 0),     RGB(128, 128, 0),   RGB(0, 0, 128), RGB(128, 0, 128),
    RGB(0, 128, 128), RGB(128, 128, 128), RGB(192, 192, 192), RGB(255, 0, 0),     RGB(0, 255, 0), RGB(255, 255, 0),
    RGB(0, 0, 255),   RGB(255, 0, 255),   RGB(0, 255, 255),   RGB(255, 255, 255),
};

} // namespace

CColorComboBox::CColorComboBox() = default;
CColorComboBox::~CColorComboBox() = default;

const char* CColorComboBox::ColorName(int i)
{
    return i >= 0 && i < ColorCount ? kNames[i] : "";
}

COLORREF CColorComboBox::ColorValue(int i)
{
    // The 0 for an index out of range is also the value of black, so the result alone does not
    // tell them apart.
    return i >= 0 && i < ColorCount ? kColors[i] : 0;
}

BOOL CColorComboBox::PreCreateWindow(CREATESTRUCT& cs)
{
    // CBS_HASSTRINGS makes the combo keep the texts that DrawItem reads back; without it AddString
    // would store the bare pointer as item data.
    cs.style |= CBS_OWNERDRAWFIXED | CBS_HASSTRINGS;
    return CComboBox::PreCreateWindow(cs);
}

int CColorComboBox::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CComboBox::OnCreate(lpCreateStruct) == -1)
        return -1;
    Fill();
    return 0;
}

void CColorComboBox::Fill()
{
    if (GetCount() > 0)
        return;
    const int h = ParentFontHeight(*this);
    if (h > 0)
    {
        // The selection field (-1) and the list's rows (0) are set separately; a font height of 16
        // gives 18 for both.
        SetItemHeight(-1, static_cast<UINT>(h + 2));
        SetItemHeight(0, static_cast<UINT>(h + 2));
    }
    for (int i = 0; i < ColorCount; ++i)
    {
        const int n = AddString(kNames[i]);
        // The index returned is used rather than i, because a sorting style could place the item
        // elsewhere. A negative value means that it was not added.
        if (n >= 0)
            SetItemData(n, kColors[i]);
    }
}

int CColorComboBox::SwatchWidth(int nItemWidth) const
{
    // An item 120 wide with a widest name of 60 leaves 58. The least width, 4, shrinks to nothing
    // when DrawItem deflates it by 2 on each side, and no swatch is drawn.
    return std::max(nItemWidth - m_nWidestName - 2, 4);
}

void CColorComboBox::MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct)
{
    const int h = ParentFontHeight(*this);
    // The same height as Fill sets; without a font height the value passed in stands.
    if (h > 0)
        lpMeasureItemStruct->itemHeight = static_cast<UINT>(h + 2);
}

void CColorComboBox::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    CDC* pDC = CDC::FromHandle(lpDrawItemStruct->hDC);
    if (pDC == nullptr)
        return;
    // The names are measured in the font they are drawn in.
    m_nWidestName = 0;
    // All the names are measured, not just this item's, so that the texts of all rows start at the
    // same x.
    for (const char* name : kNames)
        m_nWidestName = std::max(m_nWidestName, static_cast<int>(pDC->GetTextExtent(CString(name)).cx));
    const CRect rcItem(lpDrawItemStruct->rcItem);
    const bool bSelected = (lpDrawItemStruct->itemState & ODS_SELECTED) != 0;
    if (lpDrawItemStruct->itemAction == ODA_FOCUS)
    {
        pDC->DrawFocusRect(&rcItem);
        return;
    }
    pDC->FillSolidRect(&rcItem, GetSysColor(bSelected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    // An ID of -1 means that no item is selected, and only the background is painted.
    if (static_cast<int>(lpDrawItemStruct->itemID) >= 0)
    {
        CRect rcSwatch = rcItem;
        rcSwatch.right = rcSwatch.left + SwatchWidth(rcItem.Width());
        // Taken before the swatch is deflated, so the name starts two pixels to the right of its
        // frame.
        const int textLeft = rcSwatch.right;
        rcSwatch.DeflateRect(2, 2);
        if (!rcSwatch.IsRectEmpty())
        {
            pDC->FillSolidRect(&rcSwatch, static_cast<COLORREF>(lpDrawItemStruct->itemData));
            // The black frame keeps a swatch visible where its colour matches the background, such
            // as white on a white window.
            pDC->FrameRect(&rcSwatch, CBrush::FromHandle(static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))));
        }
        CString text;
        GetLBText(static_cast<int>(lpDrawItemStruct->itemID), text);
        CRect rcText = rcItem;
        rcText.left = textLeft;
        const int oldMode = pDC->SetBkMode(TRANSPARENT);
        const COLORREF oldColor = pDC->SetTextColor(GetSysColor(bSelected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
        pDC->DrawText(text, &rcText, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
        // The DC belongs to the sender of the draw request, so its text colour and mode are put
        // back.
        pDC->SetTextColor(oldColor);
        pDC->SetBkMode(oldMode);
    }
    // Drawn last, since the fill above would cover it.
    if (lpDrawItemStruct->itemState & ODS_FOCUS)
        pDC->DrawFocusRect(&rcItem);
}
