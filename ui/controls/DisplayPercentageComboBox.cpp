/*
 * Keeps a combo box filled with fixed zoom percentages followed by the fit entries, and draws the
 * items itself. Filling is lazy: visible creation, showing, a fit update and drawing an empty list
 * call Fill, which acts only while there are no items. UpdateFitItems then swaps the entries at
 * the end for the current fit zooms. An item's own string and its drawn label can differ:
 * GetItemLabel picks the label from the item data at drawing time.
 */
#include "ui/controls/DisplayPercentageComboBox.h"

#include "framework/gdi/Dc.h"
#include "framework/gdi/GdiObject.h"
#include "framework/win/PaintDc.h"
#include "ui/controls/ComboItemData.h"

#include <algorithm>
#include <cstdlib>

IMPLEMENT_DYNAMIC(CDisplayPercentageComboBox, CComboBox)

namespace
{

constexpr UINT IDS_FIT_WIDTH = 40115;
constexpr UINT IDS_FIT_HEIGHT = 40116;
constexpr UINT IDS_WHOLE_PAGE = 40117;
constexpr int kFixedPercentages[] = {25, 50, 75, 100, 150, 200, 400, 600, 800};

CString LoadText(UINT nID)
{
    CString text;
    text.LoadString(nID);
    return text;
}

CString PercentText(int nPercent)
{
    CString text;
    text.Format("%d%%", nPercent);
    return text;
}

} // namespace

CDisplayPercentageComboBox::CDisplayPercentageComboBox() : m_nFitLabel(IDS_FIT_WIDTH) {}

CDisplayPercentageComboBox::~CDisplayPercentageComboBox() = default;

BOOL CDisplayPercentageComboBox::PreCreateWindow(CREATESTRUCT& cs)
{
    // The list must keep strings, since GetLBText and FindStringExact work on them although the
    // items are owner drawn. The fixed and variable styles exclude each other, so one is cleared.
    cs.style =
        (cs.style & ~static_cast<LONG>(CBS_OWNERDRAWVARIABLE)) | static_cast<LONG>(CBS_OWNERDRAWFIXED | CBS_HASSTRINGS);
    return CComboBox::PreCreateWindow(cs);
}

int CDisplayPercentageComboBox::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CComboBox::OnCreate(lpCreateStruct) == -1)
        return -1;
    // Made visible, it is shown without being told.
    if (lpCreateStruct->style & static_cast<LONG>(WS_VISIBLE))
        Fill();
    return 0;
}

void CDisplayPercentageComboBox::OnShowWindow(BOOL bShow, UINT nStatus)
{
    CComboBox::OnShowWindow(bShow, nStatus);
    if (bShow)
        Fill();
}

// Falls back from the control's font to the parent's. Null means neither has a usable handle, and
// callers then keep the font already in the device context.
CFont* CDisplayPercentageComboBox::TextFont() const
{
    if (CFont* pFont = GetFont(); pFont != nullptr && pFont->GetSafeHandle() != nullptr)
        return pFont;
    CWnd* pParent = GetParent();
    CFont* pFont = pParent != nullptr ? pParent->GetFont() : nullptr;
    return pFont != nullptr && pFont->GetSafeHandle() != nullptr ? pFont : nullptr;
}

int CDisplayPercentageComboBox::FontHeight() const
{
    LOGFONT lf{};
    // lfHeight is negative when it gives the character height, so -12 yields 12. Zero names no
    // size and falls through to the text metrics.
    if (CFont* pFont = TextFont(); pFont != nullptr && pFont->GetLogFont(&lf) != 0 && lf.lfHeight != 0)
        return std::abs(static_cast<int>(lf.lfHeight));
    CClientDC dc(const_cast<CDisplayPercentageComboBox*>(this));
    TEXTMETRIC tm{};
    dc.GetTextMetrics(&tm);
    return std::max(1, static_cast<int>(tm.tmHeight));
}

int CDisplayPercentageComboBox::AddEntry(const CString& text, DWORD_PTR data)
{
    const int n = AddString(text);
    if (n < 0)
        return n;
    SetItemData(n, data);
    CClientDC dc(this);
    CFont* pOld = nullptr;
    if (CFont* pFont = TextFont())
        pOld = dc.SelectObject(pFont);
    // The 4 pixels cover the 2 pixel indent DrawItem leaves on the left and as much on the right.
    const int cx = dc.GetTextExtent(text).cx + 4;
    if (pOld != nullptr)
        dc.SelectObject(pOld);
    if (cx > GetDroppedWidth())
        SetDroppedWidth(static_cast<UINT>(cx));
    return n;
}

void CDisplayPercentageComboBox::Fill()
{
    if (GetSafeHwnd() == nullptr || GetCount() > 0)
        return;
    for (int percent : kFixedPercentages)
        AddEntry(PercentText(percent), static_cast<DWORD_PTR>(percent));
    AddEntry(LoadText(IDS_FIT_WIDTH), kFitData);
    AddEntry(LoadText(IDS_WHOLE_PAGE), kWholePageData);
}

void CDisplayPercentageComboBox::UpdateFitItems(int nWidthFit, int nHeightFit)
{
    if (GetCount() == 0)
        Fill();
    CString text;
    GetWindowText(text);
    int n = GetCount();
    if (n > 0)
    {
        // The whole-page entry is last, with the fit entry, if there is one, just before it. Equal
        // fits leave no fit entry, so the data is checked first; otherwise the fixed 800% would be
        // deleted.
        DeleteString(static_cast<UINT>(--n));
        if (n > 0 && GetItemData(n - 1) == kFitData)
            DeleteString(static_cast<UINT>(n - 1));
    }
    // With a width fit of 120 and a height fit of 80, the fit entry becomes 120% with the
    // fit-width label and the whole-page entry 80%. With 100 and 100 only the whole-page entry is
    // added.
    if (nHeightFit < nWidthFit)
    {
        m_nFitLabel = IDS_FIT_WIDTH;
        AddEntry(PercentText(nWidthFit), kFitData);
    }
    else if (nWidthFit < nHeightFit)
    {
        m_nFitLabel = IDS_FIT_HEIGHT;
        AddEntry(PercentText(nHeightFit), kFitData);
    }
    AddEntry(PercentText(std::min(nWidthFit, nHeightFit)), kWholePageData);
    // The selection is restored by the text saved before the deletions. The search runs from the
    // top, so a fixed 100% is found before a fit entry of 100%.
    if (const int found = FindStringExact(-1, text); found >= 0)
        SetCurSel(found);
}

CString CDisplayPercentageComboBox::GetItemLabel(int nIndex) const
{
    if (nIndex < 0 || nIndex >= GetCount())
        return CString();
    const DWORD_PTR data = GetItemData(nIndex);
    if (data == kFitData)
        return LoadText(m_nFitLabel);
    if (data == kWholePageData)
        return LoadText(IDS_WHOLE_PAGE);
    CString text;
    GetLBText(nIndex, text);
    return text;
}

void CDisplayPercentageComboBox::MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct)
{
    const int h = FontHeight();
    // Item -1 stands for the selection field, which gets 2 pixels more than a list row.
    lpMeasureItemStruct->itemHeight =
        static_cast<UINT>(lpMeasureItemStruct->itemID == static_cast<UINT>(-1) ? h + 2 : h);
}

void CDisplayPercentageComboBox::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    if (GetCount() == 0)
    {
        Fill();
        return;
    }
    CDC* pDC = CDC::FromHandle(lpDrawItemStruct->hDC);
    if (pDC == nullptr)
        return;
    const CRect rc(lpDrawItemStruct->rcItem);
    const auto [crBack, crText] = ComboItemColors(lpDrawItemStruct->itemState, IsWindowEnabled() != FALSE);
    pDC->FillSolidRect(&rc, crBack);
    const CString label = GetItemLabel(static_cast<int>(lpDrawItemStruct->itemID));
    if (label.IsEmpty())
        return;
    CFont* pOld = nullptr;
    if (CFont* pFont = TextFont())
        pOld = pDC->SelectObject(pFont);
    TEXTMETRIC tm{};
    pDC->GetTextMetrics(&tm);
    const int oldMode = pDC->SetBkMode(TRANSPARENT);
    const COLORREF oldColor = pDC->SetTextColor(crText);
    pDC->TextOut(rc.left + 2, rc.top + (rc.Height() - static_cast<int>(tm.tmHeight)) / 2, label);
    pDC->SetTextColor(oldColor);
    pDC->SetBkMode(oldMode);
    if (pOld != nullptr)
        pDC->SelectObject(pOld);
}

LRESULT CDisplayPercentageComboBox::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Enter in the edit part asks for the dropped state: it counts as a choice.
    if (message == CB_GETDROPPEDSTATE)
    {
        // A CB_GETDROPPEDSTATE arriving here sets off this notification, whoever sent it. If the
        // call returns false, the message is answered FALSE and the base class does not see it.
        if (!SendComboNotification(*this, CBN_SELCHANGE))
            return FALSE;
    }
    return CComboBox::DefWindowProc(message, wParam, lParam);
}
