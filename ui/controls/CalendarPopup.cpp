/*
 * Shows a month calendar in a popup window directly below the control that owns it. The owner
 * calls Create before anything else, then DropFrom for a click; Show installs an event filter on
 * the whole application and Hide takes it out again. The filter turns the closing keys into posted
 * WM_COMMAND messages and passes mouse presses to PressAt. A pick travels from the calendar
 * through OnNotify to the owner, which can hand it to TakePick to close the popup and read the
 * date.
 */
#include "ui/controls/CalendarPopup.h"

#include "framework/win/Keys.h"

#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QObject>

namespace
{

// Keys of the whole application go to the popup while it is shown; a
// press outside closes it as losing the activation would.
class CPopupHook : public QObject
{
public:
    explicit CPopupHook(CCalendarPopup* pPopup) : m_pPopup(pPopup) {}

protected:
    bool eventFilter(QObject*, QEvent* pEvent) override
    {
        switch (pEvent->type())
        {
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            const int key = static_cast<QKeyEvent*>(pEvent)->key();
            UINT vk = 0;
            if (key == Qt::Key_Return || key == Qt::Key_Enter)
                vk = VK_RETURN;
            else if (key == Qt::Key_Alt)
                vk = VK_MENU;
            else if (key == Qt::Key_Escape)
                vk = VK_ESCAPE;
            if (vk == 0)
                return false;
            // Posted rather than called, so that Hide, which removes this filter, runs after the
            // key event has been dealt with.
            if (pEvent->type() == QEvent::KeyPress)
                m_pPopup->PostMessage(WM_COMMAND, vk, 0);
            // Press and release are both kept from the rest of the program, though only the press
            // posts a command.
            return true;
        }
        case QEvent::MouseButtonPress: {
            const QPoint global = static_cast<QMouseEvent*>(pEvent)->globalPosition().toPoint();
            m_pPopup->PressAt(POINT{global.x(), global.y()});
            // The press is not used up, so it still acts on whatever lies under the mouse.
            return false;
        }
        default:
            return false;
        }
    }

private:
    CCalendarPopup* m_pPopup;
};

} // namespace

CCalendarPopup::CCalendarPopup() = default;

CCalendarPopup::~CCalendarPopup()
{
    // The hook holds a bare pointer to this popup and must get no more events once the popup is
    // going away.
    RemoveHook();
}

BOOL CCalendarPopup::Create(CWnd* pOwner, UINT nCalendarID)
{
    m_pOwnerCtl = pOwner;
    // The size is provisional: Show takes the real one from the calendar.
    if (!CreateEx(0 /* WS_EX_LEFT */, "CalendarPopup", "Calendar", WS_POPUP | WS_BORDER, CRect(0, 0, 10, 10), nullptr,
                  0))
        return FALSE;
    SetOwner(pOwner);
    // The popup is the calendar's parent, so the calendar's notifications arrive in OnNotify here.
    if (!m_calendar.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | MCS_NOTODAY, CPoint(0, 0), this, nCalendarID))
        return FALSE;
    return TRUE;
}

void CCalendarPopup::SetToday(const COleDateTime& date)
{
    m_calendar.SetToday(date);
}

void CCalendarPopup::SetSelection(const COleDateTime& date)
{
    m_calendar.SetCurSel(date);
}

bool CCalendarPopup::GetSelection(COleDateTime& date) const
{
    return m_calendar.GetCurSel(date) != FALSE;
}

bool CCalendarPopup::IsShown() const
{
    return GetSafeHwnd() != nullptr && IsWindowVisible();
}

void CCalendarPopup::DropFrom(const COleDateTime& date)
{
    if (IsShown() || m_pOwnerCtl == nullptr)
        return;
    m_pOwnerCtl->SetFocus();
    SetToday(date);
    SetSelection(date);
    Show();
}

bool CCalendarPopup::TakePick(LPARAM lParam, COleDateTime& picked, bool& bPicked)
{
    const auto* pHdr = reinterpret_cast<const NMHDR*>(lParam);
    if (pHdr == nullptr || pHdr->code != MCN_SELECT)
        return false;
    Hide();
    // Hiding leaves the calendar's window in place, so its selection can still be read. The result
    // is true even when no date could be read; bPicked is false then.
    bPicked = GetSelection(picked);
    return true;
}

void CCalendarPopup::Show()
{
    if (GetSafeHwnd() == nullptr || m_pOwnerCtl == nullptr)
        return;
    CWnd* pFrozen = m_pOwnerCtl->GetParent();
    // The owner's parent does not redraw while the popup is placed and painted. There is no return
    // between here and the matching TRUE, which must stay so or the parent would remain frozen.
    if (pFrozen != nullptr)
        pFrozen->SetRedraw(FALSE);
    CRect rcOwner, rcCal;
    m_pOwnerCtl->GetWindowRect(&rcOwner);
    m_calendar.GetWindowRect(&rcCal);
    // Always below the owner, even where the screen would rather flip it.
    SetWindowPos(nullptr, rcOwner.left, rcOwner.bottom, rcCal.Width(), rcCal.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    ShowWindow(SW_SHOWNOACTIVATE);
    m_calendar.SetFocus();
    m_calendar.UpdateWindow();
    if (pFrozen != nullptr)
        pFrozen->SetRedraw(TRUE);
    if (!m_pHook)
        m_pHook = std::make_unique<CPopupHook>(this);
    // Qt does not install the same filter twice on an object, so one removal is enough even after
    // Show has run repeatedly.
    if (QCoreApplication::instance() != nullptr)
        QCoreApplication::instance()->installEventFilter(m_pHook.get());
}

void CCalendarPopup::RemoveHook()
{
    if (m_pHook && QCoreApplication::instance() != nullptr)
        QCoreApplication::instance()->removeEventFilter(m_pHook.get());
}

void CCalendarPopup::Hide()
{
    // Hiding can deactivate the popup and so come back here through OnActivate; a second pass
    // changes nothing.
    RemoveHook();
    if (GetSafeHwnd() != nullptr)
        ShowWindow(SW_HIDE);
}

void CCalendarPopup::PressAt(const POINT& ptScreen)
{
    if (!IsShown())
        return;
    CRect rc;
    GetWindowRect(&rc);
    // The right and bottom edges count as outside: with a popup from 100 to 300, a press at x =
    // 300 closes it.
    if (!rc.PtInRect(ptScreen))
        Hide();
}

BOOL CCalendarPopup::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // A zero lParam means that no control sent the command, so a control whose ID equals one of
    // these key codes is not taken for a key.
    if (lParam == 0 && (wParam == VK_RETURN || wParam == VK_MENU || wParam == VK_ESCAPE))
    {
        Hide();
        return TRUE;
    }
    return CWnd::OnCommand(wParam, lParam);
}

BOOL CCalendarPopup::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const auto* pHdr = reinterpret_cast<const NMHDR*>(lParam);
    if (pHdr != nullptr && pHdr->code == MCN_SELECT && m_pOwnerCtl != nullptr)
    {
        if (pResult != nullptr)
            *pResult = m_pOwnerCtl->SendMessage(WM_NOTIFY, wParam, lParam);
        return TRUE;
    }
    return CWnd::OnNotify(wParam, lParam, pResult);
}

void CCalendarPopup::OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized)
{
    CWnd::OnActivate(nState, pWndOther, bMinimized);
    if (nState == WA_INACTIVE)
        Hide();
}
