/*
 * Keeps the buttons of a toolbar enabled or greyed to match how far the page tab strip is
 * scrolled, and passes right-button presses and releases to the tab control in screen coordinates.
 */
#include "ui/pages/PageTabButton.h"

#include "ui/pages/PageTabControl.h"

IMPLEMENT_DYNAMIC(CPageTabButton, CToolBar)

CPageTabButton::CPageTabButton(CPageTabControl* pControl) : m_pControl(pControl) {}

void CPageTabButton::OnUpdateCmdUI(CFrameWnd*, BOOL)
{
    if (m_pControl == nullptr || m_pControl->GetSafeHwnd() == nullptr)
        return;
    const BOOL bEnabled = m_pControl->IsWindowEnabled();
    CPageTabStrip& strip = m_pControl->GetStrip();
    const int nFirst = strip.GetFirstVisible();
    for (int i = 0; i < GetCount(); ++i)
    {
        const UINT nStyle = GetButtonStyle(i);
        // The low word holds the button's style and the high word its state bits, so the mask
        // compares the style alone.
        if ((nStyle & 0xFFFF) == TBBS_SEPARATOR)
            continue;
        bool bOn = bEnabled != FALSE;
        // Buttons 0 and 1 need tabs hidden before the first visible one, 2 and 3 need room to
        // scroll on. Later buttons follow the control's enabled state alone. Separators count in
        // the index.
        if (i < 2)
            bOn = bOn && nFirst > 0;
        else if (i < 4)
            bOn = bOn && nFirst < strip.GetLastFirst();
        const UINT nNew = bOn ? (nStyle & ~TBBS_DISABLED) : (nStyle | TBBS_DISABLED);
        // Set only on a change, so that repeated updates do not redraw the button each time.
        if (nNew != nStyle)
            SetButtonStyle(i, nNew);
    }
}

void CPageTabButton::OnRButtonDown(UINT, CPoint point)
{
    ClientToScreen(&point);
    m_pControl->Notify(PTN_RDOWN, -1, point.x, point.y, 0);
}

void CPageTabButton::OnRButtonUp(UINT, CPoint point)
{
    ClientToScreen(&point);
    m_pControl->Notify(PTN_RUP, -1, point.x, point.y, 0);
}
