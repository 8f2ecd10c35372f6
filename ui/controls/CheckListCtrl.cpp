/*
 * Keeps the check marks in the list's own state image index, so there is no second store to hold
 * in step. Mouse and space bar both end in Toggle, which flips the mark before it notifies the
 * parent; the parent can therefore read the new value with GetCheck during the notification.
 * SetCheck by itself does not send CLN_CHECKCHANGED.
 */
#include "ui/controls/CheckListCtrl.h"

#include "framework/win/Keys.h"

IMPLEMENT_DYNAMIC(CCheckListCtrl, CListCtrl)

CCheckListCtrl::CCheckListCtrl() = default;

CCheckListCtrl::~CCheckListCtrl() = default;

CImageList* CCheckListCtrl::SetStateImageList(CImageList* pImageList)
{
    return SetImageList(pImageList, LVSIL_STATE);
}

BOOL CCheckListCtrl::SetCheck(int nItem, BOOL bChecked)
{
    // The index sits in bits 12 to 15: checked is 2 << 12 = 0x2000, unchecked 0x1000.
    return SetItemState(nItem, (bChecked ? 2U : 1U) << 12, LVIS_STATEIMAGEMASK);
}

BOOL CCheckListCtrl::GetCheck(int nItem) const
{
    const UINT nImage = (GetItemState(nItem, LVIS_STATEIMAGEMASK) & LVIS_STATEIMAGEMASK) >> 12;
    // An item with no state image has index 0 and counts as unchecked, so its first toggle checks
    // it.
    return nImage == 2 ? TRUE : FALSE;
}

void CCheckListCtrl::Toggle(int nItem)
{
    SetCheck(nItem, !GetCheck(nItem));
    if (CWnd* pParent = GetParent())
    {
        NMHDR hdr{};
        hdr.hwndFrom = this;
        hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID());
        hdr.code = CLN_CHECKCHANGED;
        pParent->SendMessage(WM_NOTIFY, hdr.idFrom, reinterpret_cast<LPARAM>(&hdr));
    }
}

void CCheckListCtrl::OnLButtonDown(UINT nFlags, CPoint point)
{
    UINT nHit = 0;
    const int nItem = HitTest(point, &nHit);
    if (nItem < 0)
    {
        CListCtrl::OnLButtonDown(nFlags, point);
        return;
    }
    if ((GetStyle() & LVS_OWNERDRAWFIXED) != 0)
    {
        CRect rcIcon;
        if ((nHit & LVHT_ONITEM) != 0 && GetItemRect(nItem, &rcIcon, LVIR_ICON) && point.x < rcIcon.left)
        {
            Toggle(nItem);
            return;
        }
    }
    else if ((nHit & LVHT_ONITEMSTATEICON) != 0 && nHit != LVHT_ONITEM)
    {
        // A hit that reports the whole of LVHT_ONITEM includes the state icon's bit without
        // singling it out, so the test above excludes it.
        Toggle(nItem);
        return;
    }
    CListCtrl::OnLButtonDown(nFlags, point);
}

void CCheckListCtrl::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (nChar == VK_SPACE)
    {
        const int nItem = GetNextItem(-1, LVNI_FOCUSED);
        if (nItem >= 0)
        {
            Toggle(nItem);
            return;
        }
    }
    CListCtrl::OnKeyDown(nChar, nRepCnt, nFlags);
}
