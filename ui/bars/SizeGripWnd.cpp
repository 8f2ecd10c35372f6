/*
 * Fills its whole client area with button face and draws the grip over it, and answers every hit
 * test with HTBOTTOMRIGHT; a press or cursor request the grip helpers do not take goes on to CWnd.
 */
#include "ui/bars/SizeGripWnd.h"

#include "foundation/draw/DrawingUtil.h"
#include "framework/gdi/SysColor.h"
#include "framework/win/GripSizing.h"
#include "framework/win/PaintDc.h"

void CSizeGripWnd::OnPaint()
{
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    dc.FillSolidRect(&rc, GetSysColor(COLOR_BTNFACE));
    DrawSizeGrip(&dc, rc, 3);
}

LRESULT CSizeGripWnd::OnNcHitTest(CPoint)
{
    return HTBOTTOMRIGHT;
}

void CSizeGripWnd::OnLButtonDown(UINT nFlags, CPoint point)
{
    if (!AfxSizeFrameFromGrip(this, point))
        CWnd::OnLButtonDown(nFlags, point);
}

BOOL CSizeGripWnd::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    return AfxSetGripCursor(this) || CWnd::OnSetCursor(pWnd, nHitTest, message);
}
