// CDateTimeCtrl: the date and time picker over Qt's date-time editor: a
// date or time shown in a format and edited field by field, with a calendar
// that drops down (or, with DTS_UPDOWN and for times, arrows instead).
//
// Kept from the platform: the control keeps its time, its "none" state and
// its range and answers its messages from them; setting them tells nobody;
// a time outside the range is refused. The styles pick the format (the
// Japanese short date "yyyy/MM/dd", the long date "yyyy'年'M'月'd'日'" or
// the time "H:mm:ss"); SetFormat takes the platform's format letters (d dd
// ddd dddd, M MM MMM MMMM, y yy yyyy, h hh H HH, m mm, s ss, t tt, text in
// single quotes) and null goes back to the style's format. DTS_SHOWNONE adds
// a check box, and unchecked the control has no time (GDT_NONE). Every
// change the user makes tells the parent WM_NOTIFY DTN_DATETIMECHANGE
// (NMDATETIMECHANGE, with GDT_NONE when the box was cleared); the calendar
// dropping down and closing tell DTN_DROPDOWN and DTN_CLOSEUP.
// Where this differs: the era letters (g), callback fields (X) and
// DTS_APPCANPARSE are not built; the calendar is Qt's own popup, so
// DTM_GETMONTHCAL gives null and DTS_RIGHTALIGN is left to Qt's placing of
// it.
#pragma once

#include "framework/core/DateTime.h"
#include "framework/win/MonthCalCtrl.h"

#include <QString>

// ---- styles, messages and notifications
constexpr DWORD DTS_UPDOWN = 0x0001;
constexpr DWORD DTS_SHOWNONE = 0x0002;
constexpr DWORD DTS_SHORTDATEFORMAT = 0x0000;
constexpr DWORD DTS_LONGDATEFORMAT = 0x0004;
constexpr DWORD DTS_SHORTDATECENTURYFORMAT = 0x000C;
constexpr DWORD DTS_TIMEFORMAT = 0x0009;
constexpr DWORD DTS_APPCANPARSE = 0x0010;
constexpr DWORD DTS_RIGHTALIGN = 0x0020;

constexpr UINT DTM_FIRST = 0x1000;
constexpr UINT DTM_GETSYSTEMTIME = DTM_FIRST + 1;
constexpr UINT DTM_SETSYSTEMTIME = DTM_FIRST + 2;
constexpr UINT DTM_GETRANGE = DTM_FIRST + 3;
constexpr UINT DTM_SETRANGE = DTM_FIRST + 4;
constexpr UINT DTM_SETFORMAT = DTM_FIRST + 5;
constexpr UINT DTM_GETMONTHCAL = DTM_FIRST + 8;

constexpr LRESULT GDT_ERROR = -1;
constexpr DWORD GDT_VALID = 0;
constexpr DWORD GDT_NONE = 1;

constexpr UINT DTN_FIRST = 0U - 760U;
constexpr UINT DTN_DATETIMECHANGE = DTN_FIRST + 1;
constexpr UINT DTN_DROPDOWN = DTN_FIRST + 6;
constexpr UINT DTN_CLOSEUP = DTN_FIRST + 7;

struct NMDATETIMECHANGE
{
    NMHDR nmhdr;
    DWORD dwFlags; // GDT_VALID or GDT_NONE
    SYSTEMTIME st;
};
using LPNMDATETIMECHANGE = NMDATETIMECHANGE*;

// The platform's format letters in the Qt editor's terms (exposed for tests).
QString AfxDateTimeFormatToQt(const CString& strFormat);

class CDateTimeCtrl : public CWnd
{
    DECLARE_DYNAMIC(CDateTimeCtrl)
public:
    CDateTimeCtrl();
    ~CDateTimeCtrl() override;

    using CWnd::Create;
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    // A null or invalid date, or a null pointer, clears the control
    // (DTS_SHOWNONE only).
    BOOL SetTime(const COleDateTime& timeNew);
    BOOL SetTime(const CTime* pTimeNew);
    BOOL SetTime(const SYSTEMTIME* pTimeNew = nullptr);
    // FALSE (and a null date) when the control has no time.
    BOOL GetTime(COleDateTime& timeDest) const;
    DWORD GetTime(CTime& timeDest) const;
    DWORD GetTime(LPSYSTEMTIME pTimeDest) const;

    BOOL SetRange(const COleDateTime* pMinRange, const COleDateTime* pMaxRange);
    BOOL SetRange(const CTime* pMinRange, const CTime* pMaxRange);
    DWORD GetRange(COleDateTime* pMinRange, COleDateTime* pMaxRange) const;

    BOOL SetFormat(LPCSTR pstrFormat);
    CMonthCalCtrl* GetMonthCalCtrl() const;

    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;

protected:
    QWidget* CreateWidget(QWidget* pParentWidget) override;

private:
    friend class CDateTimeSignals;
    void UserChanged();
    void UserChecked(bool bChecked);
    void Popup(bool bShown);
    // The widget shows the control's state (null: the control's widget).
    void Show(QWidget* pShow = nullptr);
    LRESULT Notify(UINT nCode);
    BOOL SetSystemRange(DWORD flags, const SYSTEMTIME* pRange);
    bool InRange(const SYSTEMTIME& st) const;

    DWORD m_dwCreateStyle = 0;
    SYSTEMTIME m_st{};
    bool m_bNone = false;
    SYSTEMTIME m_range[2]{};
    DWORD m_dwRange = 0;
    CString m_strFormat; // empty: the style's
    bool m_bShowing = false;
};
