/*
 * Creates a list control inside the view once the view's own window exists, then keeps it at the
 * client size and hands it the focus.
 */
#include "framework/win/ListView.h"

IMPLEMENT_DYNAMIC(CListView, CView)

CListView::CListView() = default;

CListView::~CListView() = default;

void CListView::OnDraw(CDC*) {}

int CListView::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CView::OnCreate(lpCreateStruct) == -1)
        return -1;
    CRect client;
    GetClientRect(&client);
    // The low 16 bits are the styles private to a window class; the view's WS_ bits stay behind.
    const DWORD dwListStyles = GetStyle() & 0xFFFF;
    if (!m_list.Create(WS_CHILD | WS_VISIBLE | dwListStyles, client, this, kListID))
        return -1;
    return 0;
}

void CListView::OnSize(UINT nType, int cx, int cy)
{
    CView::OnSize(nType, cx, cy);
    if (m_list.m_hWnd != nullptr)
        m_list.MoveWindow(0, 0, cx, cy);
}

void CListView::OnSetFocus(CWnd* pOldWnd)
{
    CView::OnSetFocus(pOldWnd);
    if (m_list.m_hWnd != nullptr)
        m_list.SetFocus();
}
