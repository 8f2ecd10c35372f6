// CCalendarPopup: the drop-down month calendar of the date combo box and
// the date button. It lives with its owner and is hidden between uses; while
// shown, Enter, Alt and Escape close it without a pick, and so does a press
// outside it. A picked day reaches the owner as the calendar's WM_NOTIFY
// MCN_SELECT.
#pragma once

#include "framework/core/DateTime.h"
#include "framework/win/MonthCalCtrl.h"
#include "framework/win/Wnd.h"

#include <memory>

class QObject;

class CCalendarPopup : public CWnd
{
public:
    CCalendarPopup();
    ~CCalendarPopup() override;

    using CWnd::Create;
    BOOL Create(CWnd* pOwner, UINT nCalendarID);
    void SetToday(const COleDateTime& date);
    void SetSelection(const COleDateTime& date);
    bool GetSelection(COleDateTime& date) const;
    // Drops the calendar under the owner.
    void Show();
    // The owner's click: unless the calendar is down already, the owner
    // takes the focus and the calendar drops with date as today and picked.
    void DropFrom(const COleDateTime& date);
    // The owner's WM_NOTIFY: true for the calendar's pick, which closes it;
    // bPicked then tells whether a date was picked, and which.
    bool TakePick(LPARAM lParam, COleDateTime& picked, bool& bPicked);
    void Hide();
    bool IsShown() const;
    CMonthCalCtrl& GetCalendar() { return m_calendar; }

    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized) override;

    // A press at the screen point while shown: outside the popup it closes.
    void PressAt(const POINT& ptScreen);

private:
    void RemoveHook();

    CWnd* m_pOwnerCtl = nullptr;
    CMonthCalCtrl m_calendar;
    std::unique_ptr<QObject> m_pHook;
};
