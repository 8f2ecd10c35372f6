// CMonthCalCtrl: the month calendar control over Qt's calendar widget: one
// month at a time, with the selected day, "today" and an optional range of
// days that may be chosen.
//
// Kept from the platform: the control keeps the selection, today and the
// range itself and answers its messages from them; setting them (SetCurSel,
// SetToday, SetRange) tells nobody; a selection outside the range is
// refused, and a new range pulls the selection into it. A day the user
// picks tells the parent WM_NOTIFY MCN_SELCHANGE (NMSELCHANGE) whenever the
// selection moves (keys, clicks) and then MCN_SELECT
// (NMSELECT) when it was picked with the mouse. The selection keeps the time
// of day it was set with. Create with a point makes the control in its
// minimum size (GetMinReqRect). MCS_NOTODAYCIRCLE leaves today unmarked.
// Where this differs: one month is shown, whatever the size; MCS_NOTODAY's
// "today" line, MCS_MULTISELECT, MCS_DAYSTATE (bold days), MCS_WEEKNUMBERS
// and the colours (MCM_SETCOLOR) are not built; dates run from 1601 to 9999
// as on the platform.
#pragma once

#include "framework/core/DateTime.h"
#include "framework/win/ControlDefs.h"
#include "framework/win/Wnd.h"

struct SYSTEMTIME
{
    WORD wYear;
    WORD wMonth;
    WORD wDayOfWeek; // 0 = Sunday
    WORD wDay;
    WORD wHour;
    WORD wMinute;
    WORD wSecond;
    WORD wMilliseconds;
};
using LPSYSTEMTIME = SYSTEMTIME*;

// The conversions the controls' COleDateTime and CTime forms go through;
// false for an invalid or null date or one out of SYSTEMTIME's range.
bool AfxSystemTimeFromOleDate(const COleDateTime& date, SYSTEMTIME& st);
bool AfxOleDateFromSystemTime(const SYSTEMTIME& st, COleDateTime& date);
bool AfxSystemTimeFromTime(const CTime& time, SYSTEMTIME& st);
bool AfxTimeFromSystemTime(const SYSTEMTIME& st, CTime& time);
// A real day from 1601 to 9999 with a real time of day.
bool AfxIsValidSystemTime(const SYSTEMTIME& st);

// ---- styles, messages and notifications
constexpr DWORD MCS_DAYSTATE = 0x0001;
constexpr DWORD MCS_MULTISELECT = 0x0002;
constexpr DWORD MCS_WEEKNUMBERS = 0x0004;
constexpr DWORD MCS_NOTODAYCIRCLE = 0x0008;
constexpr DWORD MCS_NOTODAY = 0x0010;

constexpr UINT MCM_FIRST = 0x1000;
constexpr UINT MCM_GETCURSEL = MCM_FIRST + 1;
constexpr UINT MCM_SETCURSEL = MCM_FIRST + 2;
constexpr UINT MCM_GETMINREQRECT = MCM_FIRST + 9;
constexpr UINT MCM_SETTODAY = MCM_FIRST + 12;
constexpr UINT MCM_GETTODAY = MCM_FIRST + 13;
constexpr UINT MCM_GETFIRSTDAYOFWEEK = MCM_FIRST + 16;
constexpr UINT MCM_SETFIRSTDAYOFWEEK = MCM_FIRST + 15;
constexpr UINT MCM_GETRANGE = MCM_FIRST + 17;
constexpr UINT MCM_SETRANGE = MCM_FIRST + 18;

// The limits MCM_SETRANGE / MCM_GETRANGE and DTM_SETRANGE / DTM_GETRANGE
// carry (an array of two SYSTEMTIMEs: minimum, maximum).
constexpr DWORD GDTR_MIN = 0x0001;
constexpr DWORD GDTR_MAX = 0x0002;

constexpr UINT MCN_FIRST = 0U - 750U;
constexpr UINT MCN_SELCHANGE = MCN_FIRST + 1;
constexpr UINT MCN_GETDAYSTATE = MCN_FIRST + 3;
constexpr UINT MCN_SELECT = MCN_FIRST + 4;

struct NMSELCHANGE
{
    NMHDR nmhdr;
    SYSTEMTIME stSelStart;
    SYSTEMTIME stSelEnd;
};
using NMSELECT = NMSELCHANGE;
using LPNMSELCHANGE = NMSELCHANGE*;

class CMonthCalCtrl : public CWnd
{
    DECLARE_DYNAMIC(CMonthCalCtrl)
public:
    CMonthCalCtrl();
    ~CMonthCalCtrl() override;

    using CWnd::Create;
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    // At pt in its minimum size.
    BOOL Create(DWORD dwStyle, const POINT& pt, CWnd* pParentWnd, UINT nID);

    BOOL GetCurSel(COleDateTime& refDateTime) const;
    BOOL GetCurSel(CTime& refDateTime) const;
    BOOL GetCurSel(LPSYSTEMTIME pDateTime) const;
    BOOL SetCurSel(const COleDateTime& refDateTime);
    BOOL SetCurSel(const CTime& refDateTime);
    BOOL SetCurSel(const SYSTEMTIME* pDateTime);

    BOOL GetToday(COleDateTime& refDateTime) const;
    BOOL GetToday(LPSYSTEMTIME pDateTime) const;
    void SetToday(const COleDateTime& refDateTime);
    void SetToday(const SYSTEMTIME* pDateTime);

    // Either limit may be null (no limit on that side).
    BOOL SetRange(const COleDateTime* pMinRange, const COleDateTime* pMaxRange);
    BOOL SetRange(const SYSTEMTIME* pMinRange, const SYSTEMTIME* pMaxRange);
    // GDTR_MIN / GDTR_MAX for the limits there are.
    DWORD GetRange(COleDateTime* pMinRange, COleDateTime* pMaxRange) const;
    DWORD GetRange(LPSYSTEMTIME pMinRange, LPSYSTEMTIME pMaxRange) const;

    // 0 = Monday .. 6 = Sunday, as the platform counts here.
    int GetFirstDayOfWeek(BOOL* pbLocal = nullptr) const;
    BOOL SetFirstDayOfWeek(int iDay, int* lpnOld = nullptr);

    BOOL GetMinReqRect(RECT* pRect) const;
    BOOL SizeMinReq(BOOL bRepaint = TRUE);

    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;

protected:
    QWidget* CreateWidget(QWidget* pParentWidget) override;

private:
    friend class CMonthCalSignals;
    // The user moved the selection to a day; bPicked: with the mouse.
    void UserSelected(int nYear, int nMonth, int nDay, bool bPicked);
    // The widget shows the control's state (null: the control's widget).
    void Show(class QCalendarWidget* pCal = nullptr);
    LRESULT Notify(UINT nCode);

    DWORD m_dwCreateStyle = 0;
    SYSTEMTIME m_sel{};
    SYSTEMTIME m_today{};
    SYSTEMTIME m_range[2]{};
    DWORD m_dwRange = 0;
    int m_nFirstDay = 6; // Sunday, as a Japanese system starts the week
    bool m_bFirstDaySet = false;
    bool m_bShowing = false;
};
