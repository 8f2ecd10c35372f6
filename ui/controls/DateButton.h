// CDateButton: a button that drops the month calendar; a picked day is
// stored (at midnight) and the parent hears WM_COMMAND with code 0 (sent).
#pragma once

#include "framework/core/DateTime.h"
#include "framework/win/Button.h"
#include "ui/controls/CalendarPopup.h"

class CDateButton : public CButton
{
public:
    CDateButton();
    ~CDateButton() override;

    // Only stores the date.
    void SetDate(const COleDateTime& date) { m_date = date; }
    const COleDateTime& GetDate() const { return m_date; }
    CCalendarPopup& GetPopup() { return m_popup; }

    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    void OnDestroy() override;

private:
    COleDateTime m_date;
    CCalendarPopup m_popup;
};
