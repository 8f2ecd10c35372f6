// CListView: a view that is a list control. Here the view holds the control
// as a child filling it (the platform's view is the control's own window):
// the LVS_ bits of the view's style go to the control, its notifications
// reach the view as WM_NOTIFY, and the focus passes on to it.
#pragma once

#include "framework/win/ListCtrl.h"
#include "framework/win/View.h"

class CListView : public CView
{
    DECLARE_DYNAMIC(CListView)
public:
    CListView();
    ~CListView() override;

    CListCtrl& GetListCtrl() const { return const_cast<CListCtrl&>(m_list); }

    void OnDraw(CDC* pDC) override;
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnSetFocus(CWnd* pOldWnd) override;

    static constexpr UINT kListID = 0xE900; // the control's id inside the view

private:
    CListCtrl m_list;
};
