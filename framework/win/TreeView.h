// CTreeView: a view that is a tree control. Here the view holds the control
// as a child filling it (the platform's view is the control's own window):
// the TVS_ bits of the view's style go to the control, its notifications
// reach the view as WM_NOTIFY, and the focus passes on to it.
#pragma once

#include "framework/win/TreeCtrl.h"
#include "framework/win/View.h"

class CTreeView : public CView
{
    DECLARE_DYNAMIC(CTreeView)
public:
    CTreeView();
    ~CTreeView() override;

    CTreeCtrl& GetTreeCtrl() const { return const_cast<CTreeCtrl&>(m_tree); }

    void OnDraw(CDC* pDC) override;
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnSetFocus(CWnd* pOldWnd) override;

    static constexpr UINT kTreeID = 0xE900; // the control's id inside the view

private:
    CTreeCtrl m_tree;
};
