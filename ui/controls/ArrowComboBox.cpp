/*
 * Fills, measures and paints owner-drawn combo boxes whose items are sample lines with heads. The
 * shared base forces the fixed owner-draw style, fills the list on creation and paints an item's
 * background and focus, then hands the inner rectangle to the derived class's DrawSample. Both
 * derived classes store 0 to 3 as item data, which one passes on as the form of the head and the
 * other as the set of ends. Fill acts only on an empty list, so it can be called again at any
 * time.
 */
#include "ui/controls/ArrowComboBox.h"

#include "framework/gdi/Dc.h"
#include "framework/gdi/DcSelection.h"
#include "framework/win/PaintDc.h"
#include "model/render/LinePainters.h"
#include "ui/controls/ComboItemData.h"

#include <algorithm>
#include <cmath>

namespace
{

// The line-end size of the sample at 100 %.
constexpr int kLineEndSize = 10;

// Indexed by the item data, as Fill uses one index for both, so the order here must not change.
const char* const kPositionTexts[] = {"None", "Start", "End", "Both"};

} // namespace

void DrawArrowSample(CDC* pDC, const RECT& rc, int nForm, int nEnds, COLORREF clr)
{
    if (pDC == nullptr || rc.right - rc.left < 2)
        return;
    const int y = (rc.top + rc.bottom) / 2;
    const POINT start{rc.left, y};
    // The right edge lies outside the rectangle: for 10 to 50 the end point is x = 49.
    const POINT end{rc.right - 1, y};
    CPen pen(PS_SOLID, 1, clr);
    CBrush brush(clr);
    CDCSelection sel(pDC, &pen, &brush);
    pDC->MoveTo(start);
    pDC->LineTo(end);
    // The angle points from the end into the line: (sin a, cos a) is the
    // direction, so pi / 2 runs to the right.
    const double kHalfPi = std::acos(0.0);
    POINT pts[4];
    // nEnds is tested as a set of bits, so one call can draw a head at both ends.
    if (nEnds & LineEndAtStart)
    {
        const int n = MakeLineEndPoints(start, NormalizeLineAngle(kHalfPi), kLineEndSize, nForm, pts);
        pDC->Polygon(pts, n);
    }
    if (nEnds & LineEndAtEnd)
    {
        // At 3 * pi / 2 the sine is -1 and the cosine 0, so this head points left, back into the
        // line.
        const int n = MakeLineEndPoints(end, NormalizeLineAngle(3 * kHalfPi), kLineEndSize, nForm, pts);
        pDC->Polygon(pts, n);
    }
}

// ---- the shared part

BOOL CArrowComboBase::PreCreateWindow(CREATESTRUCT& cs)
{
    // Without sorting the items stay in the order Fill adds them. The variable style has to go,
    // since a combo is owner-drawn either with fixed or with variable heights.
    cs.style = (cs.style & ~(CBS_OWNERDRAWVARIABLE | CBS_SORT)) | CBS_OWNERDRAWFIXED;
    return CComboBox::PreCreateWindow(cs);
}

int CArrowComboBase::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CComboBox::OnCreate(lpCreateStruct) == -1)
        return -1;
    Fill();
    return 0;
}

void CArrowComboBase::SetHeight()
{
    // Without a usable font height the combo keeps the heights it has.
    if (const int h = ParentFontHeight(*this); h > 0)
    {
        // Index -1 is the selection field; index 0 stands for the rows of the list, which share
        // one height in this style.
        SetItemHeight(-1, static_cast<UINT>(h + ItemHeightMargin()));
        SetItemHeight(0, static_cast<UINT>(h + ItemHeightMargin()));
    }
}

void CArrowComboBase::MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct)
{
    if (const int h = ParentFontHeight(*this); h > 0)
        lpMeasureItemStruct->itemHeight = static_cast<UINT>(h + ItemHeightMargin());
}

int CArrowComboBase::CompareItem(LPCOMPAREITEMSTRUCT)
{
    return 0;
}

void CArrowComboBase::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    // A draw request that finds the list empty fills it and returns, as there is no item data to
    // draw from yet.
    if (GetCount() == 0)
    {
        Fill();
        return;
    }
    CDC* pDC = CDC::FromHandle(lpDrawItemStruct->hDC);
    if (pDC == nullptr)
        return;
    const CRect rcItem(lpDrawItemStruct->rcItem);
    // The focus frame is drawn by inverting pixels, so one more call adds or removes it and
    // nothing else needs painting.
    if (lpDrawItemStruct->itemAction == ODA_FOCUS)
    {
        pDC->DrawFocusRect(&rcItem);
        return;
    }
    const UINT state = lpDrawItemStruct->itemState;
    const auto [back, fore] = ComboItemColors(state, IsWindowEnabled() != FALSE);
    pDC->FillSolidRect(&rcItem, back);
    // With no item selected the ID is all ones, which the cast turns into -1; only the background
    // is painted then.
    const int nItem = static_cast<int>(lpDrawItemStruct->itemID);
    if (nItem >= 0)
    {
        CRect rc = rcItem;
        rc.DeflateRect(2, 2);
        DrawSample(pDC, rc, nItem, lpDrawItemStruct->itemData, fore);
    }
    if (state & ODS_FOCUS)
        pDC->DrawFocusRect(&rcItem);
}

// ---- arrow forms

void CArrowFormComboBox::Fill()
{
    if (GetCount() > 0)
        return;
    SetHeight();
    const bool bStrings = (GetStyle() & CBS_HASSTRINGS) != 0;
    for (int i = 0; i < 4; ++i)
    {
        // Without CBS_HASSTRINGS the combo stores the pointer argument itself as the item's data,
        // so the number is passed in its place.
        const int n = bStrings ? AddString("") : AddString(reinterpret_cast<LPCSTR>(static_cast<DWORD_PTR>(i)));
        if (n >= 0)
            SetItemData(n, static_cast<DWORD_PTR>(i));
    }
}

void CArrowFormComboBox::DrawSample(CDC* pDC, const CRect& rc, int, DWORD_PTR data, COLORREF clr)
{
    DrawArrowSample(pDC, rc, static_cast<int>(data), LineEndAtStart, clr);
}

// ---- arrow positions

BOOL CArrowPositionComboBox::PreCreateWindow(CREATESTRUCT& cs)
{
    return CArrowComboBase::PreCreateWindow(cs);
}

void CArrowPositionComboBox::Fill()
{
    if (GetCount() > 0)
        return;
    SetHeight();
    for (int i = 0; i < 4; ++i)
    {
        const int n = KeepsStrings() ? AddString(kPositionTexts[i])
                                     : AddString(reinterpret_cast<LPCSTR>(static_cast<DWORD_PTR>(i)));
        if (n >= 0)
            SetItemData(n, static_cast<DWORD_PTR>(i));
    }
    if (KeepsStrings())
        MeasureTexts();
}

// Finds the widest text in the parent's font, or in the combo's own if the parent has none. It
// starts again from 0, so the width can also shrink after a text has been replaced.
void CArrowPositionComboBox::MeasureTexts()
{
    CClientDC dc(this);
    CFont* pFont = GetParent() != nullptr && GetParent()->GetFont() != nullptr ? GetParent()->GetFont() : GetFont();
    CFont* pOld = pFont != nullptr ? dc.SelectObject(pFont) : nullptr;
    m_nTextWidth = 0;
    for (int i = 0; i < GetCount(); ++i)
    {
        CString text;
        GetLBText(i, text);
        m_nTextWidth = std::max(m_nTextWidth, static_cast<int>(dc.GetTextExtent(text).cx));
    }
    if (pOld != nullptr)
        dc.SelectObject(pOld);
}

void CArrowPositionComboBox::SetItemText(int nIndex, LPCSTR lpszText)
{
    if (!KeepsStrings() || nIndex < 0 || nIndex >= GetCount())
        return;
    // Deleting the string loses its item data and, if it was the selected one, the selection. Both
    // are read first and put back on the new string.
    const DWORD_PTR data = GetItemData(nIndex);
    const int sel = GetCurSel();
    // Redrawing is off until the new string is in and measured, so the list is not painted with
    // the item missing.
    SetRedraw(FALSE);
    DeleteString(static_cast<UINT>(nIndex));
    const int n = InsertString(nIndex, lpszText != nullptr ? lpszText : "");
    if (n >= 0)
        SetItemData(n, data);
    if (sel == nIndex)
        SetCurSel(nIndex);
    MeasureTexts();
    SetRedraw(TRUE);
    Invalidate();
}

void CArrowPositionComboBox::DrawSample(CDC* pDC, const CRect& rc, int nItem, DWORD_PTR data, COLORREF clr)
{
    CRect rcLine = rc;
    if (KeepsStrings())
    {
        // The texts are measured in the font they are drawn in.
        for (int i = 0; i < GetCount(); ++i)
        {
            CString each;
            GetLBText(i, each);
            // The width only grows here; MeasureTexts is where it starts from 0.
            m_nTextWidth = std::max(m_nTextWidth, static_cast<int>(pDC->GetTextExtent(each).cx));
        }
        CString text;
        GetLBText(nItem, text);
        CRect rcText = rc;
        // With rc from 2 to 102 and a width of 30 the text starts at 72, and the line's rectangle
        // ends at 68, which leaves a gap of 4.
        rcText.left = std::max(rc.left, rc.right - m_nTextWidth);
        const int oldMode = pDC->SetBkMode(TRANSPARENT);
        const COLORREF oldColor = pDC->SetTextColor(clr);
        pDC->DrawText(text, &rcText, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
        pDC->SetTextColor(oldColor);
        pDC->SetBkMode(oldMode);
        // When the texts take up all of rc this rectangle is empty, and DrawArrowSample returns
        // without drawing.
        rcLine.right = std::max(rc.left, rc.right - m_nTextWidth - 4);
    }
    DrawArrowSample(pDC, rcLine, 0, static_cast<int>(data), clr);
}
