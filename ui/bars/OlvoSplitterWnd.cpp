/*
 * Both mouse handlers ask the same geometric test first, so moves and presses agree on which
 * points are kept from CSplitterWnd. With fewer than two rows, or no pane at (1, 0), the test
 * answers false and the base class handles everything.
 */
#include "ui/bars/OlvoSplitterWnd.h"

#include "framework/win/Cursor.h"

IMPLEMENT_DYNCREATE(COlvoSplitterWnd, CSplitterWnd)

COlvoSplitterWnd::COlvoSplitterWnd() = default;

COlvoSplitterWnd::~COlvoSplitterWnd() = default;

bool COlvoSplitterWnd::IsAboveSecondRow(CPoint point) const
{
    if (GetRowCount() < 2)
        return false;
    CWnd* pPane = GetPane(1, 0);
    if (pPane == nullptr)
        return false;
    CRect rc;
    pPane->GetWindowRect(&rc);
    // GetWindowRect answers in screen coordinates, but mouse points arrive in client ones.
    ScreenToClient(&rc);
    return point.y < rc.top;
}

void COlvoSplitterWnd::OnMouseMove(UINT nFlags, CPoint point)
{
    if (IsAboveSecondRow(point))
    {
        ::SetCursor(LoadCursor(nullptr, IDC_ARROW));
        CWnd::OnMouseMove(nFlags, point);
        return;
    }
    CSplitterWnd::OnMouseMove(nFlags, point);
}

void COlvoSplitterWnd::OnLButtonDown(UINT nFlags, CPoint point)
{
    if (IsAboveSecondRow(point))
        return;
    CSplitterWnd::OnLButtonDown(nFlags, point);
}
