/*
 * Fills a 5 by 6 grid with pattern numbers 1 to 30 as item data, which DrawItem later turns into
 * brushes.
 */
#include "ui/properties/PatternDropList.h"

#include "foundation/draw/PatternBrush.h"
#include "framework/gdi/Dc.h"
#include "framework/gdi/SysColor.h"

CPatternDropList::CPatternDropList() = default;
CPatternDropList::~CPatternDropList() = default;

BOOL CPatternDropList::Create(const RECT& rect, CWnd* pParentWnd, UINT nID, DWORD dwStyle)
{
    if (!CDropList::Create(dwStyle, rect, pParentWnd, nID, CSize(kPopupWidth, kPopupHeight), CSize(kColumns, kRows)))
        return FALSE;
    for (int n = 1; n <= kPatternCount; ++n)
        AddString(static_cast<ULONG_PTR>(n));
    return TRUE;
}

void CPatternDropList::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    CDC* pDC = CDC::FromHandle(lpDrawItemStruct->hDC);
    if (pDC == nullptr)
        return;
    CRect rc(lpDrawItemStruct->rcItem);
    // The face is highlighted while it has the focus, a cell while chosen.
    const UINT nMark = lpDrawItemStruct->CtlType == ODT_COMBOBOX ? ODS_FOCUS : ODS_SELECTED;
    pDC->FillSolidRect(&rc, GetSysColor((lpDrawItemStruct->itemState & nMark) != 0 ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    // A negative ID means there is no item, for example an empty face: the background is painted
    // but no pattern.
    if (static_cast<int>(lpDrawItemStruct->itemID) < 0)
        return;
    rc.DeflateRect(2, 2);
    CPatternBrush brush(static_cast<UINT>(lpDrawItemStruct->itemData), RGB(255, 255, 255), RGB(0, 0, 0));
    // Tying the brush origin to the cell makes each pattern start at the same point of its cell,
    // wherever that lies. The old origin is put back for later drawing on this DC.
    const CPoint oldOrg = pDC->SetBrushOrg(rc.left + 1, rc.top + 1);
    pDC->FillRect(&rc, &brush);
    pDC->SetBrushOrg(oldOrg);
    pDC->FrameRect(&rc, CBrush::FromHandle(static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))));
}
