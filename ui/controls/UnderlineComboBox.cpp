/*
 * Draws a combo box whose items show their text followed by a sample line in the style held in the
 * item data. SetUpItems attaches the style codes by position and fixes the row height that
 * MeasureItem reports; DrawItem then reads both text and code back from the list. The codes depend
 * on item order, so names must be added in the order of kUnderlineStyleCodes before SetUpItems
 * runs.
 */
#include "ui/controls/UnderlineComboBox.h"

#include "foundation/textlayout/TextDraw.h"
#include "framework/gdi/Dc.h"
#include "framework/gdi/GdiObject.h"
#include "ui/controls/ComboItemData.h"

#include <algorithm>
#include <cstdlib>

IMPLEMENT_DYNAMIC(CUnderlineComboBox, CComboBox)

namespace
{

constexpr int kDoubleWeight = 0x200;
constexpr int kDefaultFontHeight = 12;

} // namespace

CUnderlineComboBox::CUnderlineComboBox() = default;

CUnderlineComboBox::~CUnderlineComboBox() = default;

BOOL CUnderlineComboBox::PreCreateWindow(CREATESTRUCT& cs)
{
    // CBS_HASSTRINGS keeps the item text in the control, which GetLBText in DrawItem relies on.
    cs.style |= static_cast<LONG>(CBS_OWNERDRAWFIXED | CBS_HASSTRINGS);
    return CComboBox::PreCreateWindow(cs);
}

int CUnderlineComboBox::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    const int n = CComboBox::OnCreate(lpCreateStruct);
    if (n == 0)
        SetUpItems();
    return n;
}

void CUnderlineComboBox::SetUpItems()
{
    int nHeight = kDefaultFontHeight;
    if (CWnd* pParent = GetParent())
    {
        LOGFONT lf{};
        // lfHeight may be negative (character height) or positive (cell height), so only its size
        // counts: -12 gives rows of 16 pixels.
        if (CFont* pFont = pParent->GetFont(); pFont != nullptr && pFont->GetLogFont(&lf) != 0 && lf.lfHeight != 0)
            nHeight = std::abs(static_cast<int>(lf.lfHeight));
    }
    m_nItemHeight = nHeight + 4;
    SetItemHeight(-1, static_cast<UINT>(m_nItemHeight));
    SetItemHeight(0, static_cast<UINT>(m_nItemHeight));
    // Items past the seventeenth get no code here.
    const int nCount = std::min(GetCount(), static_cast<int>(kUnderlineStyleCodes.size()));
    for (int i = 0; i < nCount; ++i)
        SetItemData(i, static_cast<DWORD_PTR>(kUnderlineStyleCodes[static_cast<size_t>(i)]));
    // This resets the selection, so SelectByStyle belongs after SetUpItems.
    SetCurSel(0);
}

BOOL CUnderlineComboBox::SelectByStyle(int nCode)
{
    const int nCount = GetCount();
    for (int i = 0; i < nCount; ++i)
    {
        if (static_cast<int>(GetItemData(i)) == nCode)
        {
            SetCurSel(i);
            return TRUE;
        }
    }
    SetCurSel(-1);
    return FALSE;
}

void CUnderlineComboBox::MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct)
{
    if (lpMeasureItemStruct != nullptr && m_nItemHeight > 0)
        lpMeasureItemStruct->itemHeight = static_cast<UINT>(m_nItemHeight);
}

void CUnderlineComboBox::DrawItem(LPDRAWITEMSTRUCT lpDIS)
{
    if (lpDIS == nullptr)
        return;
    CDC* pDC = CDC::FromHandle(lpDIS->hDC);
    if (pDC == nullptr)
        return;
    if (GetCount() == 0)
        SetUpItems();
    CRect rc(lpDIS->rcItem);
    // DrawFocusRect inverts pixels, so drawing it a second time removes it; the row must not be
    // repainted in between.
    if (lpDIS->itemAction == ODA_FOCUS)
    {
        pDC->DrawFocusRect(&rc);
        return;
    }
    const auto [crBack, crText] = ComboItemColors(lpDIS->itemState, true);
    pDC->FillSolidRect(&rc, crBack);
    // An itemID of -1 means no item, and then only the background is painted.
    const int nItem = static_cast<int>(lpDIS->itemID);
    if (nItem >= 0 && nItem < GetCount())
    {
        CString text;
        GetLBText(nItem, text);
        CRect rcText = rc;
        rcText.DeflateRect(2, 2);
        const int nSaved = pDC->SaveDC();
        pDC->IntersectClipRect(&rcText);
        pDC->SetBkMode(TRANSPARENT);
        pDC->SetTextColor(crText);
        pDC->DrawText(text, &rcText, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX);
        const int nCode = static_cast<int>(lpDIS->itemData);
        if (nCode != 0)
        {
            const int x1 = rcText.left + pDC->GetTextExtent(text).cx + 2;
            int y = (rc.top + rc.bottom) / 2;
            // Code 0x203 has this bit: in a row from 0 to 16 the line moves from y 8 to 7.
            if ((nCode & kDoubleWeight) != 0)
                --y;
            // Text that fills the row leaves no room for a sample.
            if (x1 < rcText.right)
                DrawLineByStyleCode(pDC, x1, y, rcText.right, y, nCode, crText, 100);
        }
        pDC->RestoreDC(nSaved);
    }
    if ((lpDIS->itemState & ODS_FOCUS) != 0)
        pDC->DrawFocusRect(&rc);
}
