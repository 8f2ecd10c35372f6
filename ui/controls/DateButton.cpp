/*
 * Ties a button to the month calendar it owns. A press drops the calendar from the stored date,
 * the calendar's notification comes back through OnNotify, and a picked day is stored before the
 * parent is told, so its handler can already read it.
 */
#include "ui/controls/DateButton.h"

namespace
{

constexpr UINT kDateButtonCalendarId = 1;

} // namespace

CDateButton::CDateButton()
{
    m_date = COleDateTime(0.0);
}

CDateButton::~CDateButton() = default;

int CDateButton::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CButton::OnCreate(lpCreateStruct) == -1)
        return -1;
    if (!m_popup.Create(this, kDateButtonCalendarId))
        return -1;
    return 0;
}

void CDateButton::OnDestroy()
{
    m_popup.Hide();
    if (m_popup.GetSafeHwnd() != nullptr)
        m_popup.DestroyWindow();
    CButton::OnDestroy();
}

void CDateButton::OnLButtonDown(UINT, CPoint)
{
    m_popup.DropFrom(m_date);
}

BOOL CDateButton::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    COleDateTime picked;
    bool bPicked = false;
    // What the popup does not claim goes to the base class; what it claims without a pick is
    // answered but changes nothing.
    if (!m_popup.TakePick(lParam, picked, bPicked))
        return CButton::OnNotify(wParam, lParam, pResult);
    if (bPicked)
    {
        m_date.SetDate(picked.GetYear(), picked.GetMonth(), picked.GetDay());
        if (CWnd* pParent = GetParent())
            pParent->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), 0), reinterpret_cast<LPARAM>(this));
    }
    if (pResult != nullptr)
        *pResult = 0;
    return TRUE;
}
