#include "ui/bars/BarCore.h"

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
