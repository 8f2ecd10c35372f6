/*
 * Creates the view's window first and the tree control inside it second, then hands size and focus
 * on to that child.
 */
#include "framework/win/TreeView.h"

IMPLEMENT_DYNAMIC(CTreeView, CView)

CTreeView::CTreeView() = default;

CTreeView::~CTreeView() = default;

void CTreeView::OnDraw(CDC*) {}

int CTreeView::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CView::OnCreate(lpCreateStruct) == -1)
        return -1;
    CRect client;
    GetClientRect(&client);
    // The low word of a style holds the class's own bits, so WS_ bits of the view stay behind.
    const DWORD dwTreeStyles = GetStyle() & 0xFFFF;
    if (!m_tree.Create(WS_CHILD | WS_VISIBLE | dwTreeStyles, client, this, kTreeID))
        return -1;
    return 0;
}

void CTreeView::OnSize(UINT nType, int cx, int cy)
{
    CView::OnSize(nType, cx, cy);
    if (m_tree.m_hWnd != nullptr)
        m_tree.MoveWindow(0, 0, cx, cy);
}

void CTreeView::OnSetFocus(CWnd* pOldWnd)
{
    CView::OnSetFocus(pOldWnd);
    if (m_tree.m_hWnd != nullptr)
        m_tree.SetFocus();
}
