// CCheckListCtrl: a list control whose items carry check boxes drawn from
// the owner's state images: state image 1 is unchecked, 2 checked. A click
// on the check box (in an owner-drawn list: left of the item's icon)
// toggles it and tells the parent CLN_CHECKCHANGED; the click goes no
// further. Space toggles the focused item the same way. Other clicks and
// keys are the list's own.
#pragma once

#include "framework/win/ListCtrl.h"
#include "framework/win/Wnd.h"

constexpr UINT CLN_CHECKCHANGED = 0U - 91U;

class TIVANE_MODULE_API CCheckListCtrl : public CListCtrl
{
    DECLARE_DYNAMIC(CCheckListCtrl)
public:
    CCheckListCtrl();
    ~CCheckListCtrl() override;

    // Returns the list it replaces.
    CImageList* SetStateImageList(CImageList* pImageList);
    BOOL SetCheck(int nItem, BOOL bChecked = TRUE);
    BOOL GetCheck(int nItem) const;

    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;

private:
    void Toggle(int nItem);
};
