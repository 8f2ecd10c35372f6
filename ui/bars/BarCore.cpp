/*
 * Hands out control-bar ids, keeps the drop-down arrow width, passes button records through to the
 * framework and draws the double grip.
 */
#include "ui/bars/BarCore.h"

#include "framework/gdi/Dc.h"
#include "framework/gdi/SysColor.h"

IMPLEMENT_DYNAMIC(CBarCore, CToolBar)

namespace
{

UINT g_nNextBarId = kFirstBarId;
int g_cxDropDown = -1;

} // namespace

UINT GetNextBarId()
{
    return g_nNextBarId++;
}

void SetNextBarId(UINT nID)
{
    g_nNextBarId = nID;
}

int GetDropDownWidth()
{
    // Negative means not yet measured; later calls return the stored width.
    if (g_cxDropDown < 0)
        g_cxDropDown = AfxToolBarDropDownWidth();
    return g_cxDropDown;
}

void GetButtonRecord(CWnd* pBar, int nIndex, TBBUTTON* pButton)
{
    AfxGetToolBarButton(pBar, nIndex, pButton);
}

void SetButtonRecord(CWnd* pBar, int nIndex, const TBBUTTON* pButton)
{
    AfxSetToolBarButton(pBar, nIndex, pButton);
}

void CBarCore::DrawDoubleGripper(CDC* pDC, CRect rc, int cxStrip)
{
    CRect inside = rc;
    DrawBorders(pDC, inside);
    const bool bHorz = IsHorz() != FALSE;
    CRect strip = rc;
    if (bHorz)
        strip.right = strip.left + cxStrip;
    else
        strip.bottom = strip.top + 9;
    pDC->FillSolidRect(&strip, GetSysColor(COLOR_BTNFACE));
    // rc is this method's own copy. On a horizontal bar with rc.left at 0, the first grip starts
    // at 1 and the step of 4 puts the second at 5.
    rc.DeflateRect(1, 1);
    DrawGripper(pDC, rc);
    if (bHorz)
        rc.left += 4;
    else
        rc.top += 4;
    DrawGripper(pDC, rc);
}
