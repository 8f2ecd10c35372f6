/*
 * Keeps a month calendar's selection, today and range in the control itself and shows them in a
 * QCalendarWidget. The accessors send messages to the control's own window, and DefWindowProc
 * answers them; a message that changes the state ends in Show, which pushes it into the widget.
 * Days the user picks come the other way, from Qt's signals through CMonthCalSignals to
 * UserSelected, which stores the day and notifies the parent. m_bShowing keeps the two directions
 * apart. The range and conversion functions work on plain SYSTEMTIME values and need no control.
 */
#include "framework/win/MonthCalCtrl.h"

#include "framework/win/ControlFont.h"
#include "framework/win/ControlPrivate.h"
#include "framework/win/DateTimePrivate.h"
#include "framework/win/WndPrivate.h"

#include <QCalendarWidget>
#include <QDate>
#include <QTextCharFormat>

#include <algorithm>

IMPLEMENT_DYNAMIC(CMonthCalCtrl, CWnd)

namespace
{

// The comma expression registers the class while statics are initialised; the constant only gives
// that call a place to run.
const bool s_registered =
    (AfxRegisterDialogControlClass("SysMonthCal32", [] { return std::make_unique<CMonthCalCtrl>(); }), true);

QDate DateOf(const SYSTEMTIME& st)
{
    return QDate(st.wYear, st.wMonth, st.wDay);
}

// Writes only the date fields, so the time of day already in st survives.
void SetDay(SYSTEMTIME& st, const QDate& date)
{
    st.wYear = static_cast<WORD>(date.year());
    st.wMonth = static_cast<WORD>(date.month());
    st.wDay = static_cast<WORD>(date.day());
    // Qt counts Monday 1 to Sunday 7. The remainder turns Sunday into 0 and leaves the rest, so
    // Wednesday stays 3.
    st.wDayOfWeek = static_cast<WORD>(date.dayOfWeek() % 7);
}

// Compares whole days. A selection at 08:00 is not before a minimum set to 12:00 of the same day.
bool DayBefore(const SYSTEMTIME& a, const SYSTEMTIME& b)
{
    return DateOf(a) < DateOf(b);
}

} // namespace

// wDayOfWeek is not looked at; MCM_SETCURSEL and MCM_SETTODAY work it out again from the date.
bool AfxIsValidSystemTime(const SYSTEMTIME& st)
{
    return st.wYear >= 1601 && st.wYear <= 9999 && QDate::isValid(st.wYear, st.wMonth, st.wDay) && st.wHour < 24 &&
           st.wMinute < 60 && st.wSecond < 60 && st.wMilliseconds < 1000;
}

// st is written only on success, so a caller's value survives a refused date.
bool AfxSystemTimeFromOleDate(const COleDateTime& date, SYSTEMTIME& st)
{
    if (date.GetStatus() != COleDateTime::valid)
        return false;
    const int year = date.GetYear();
    if (year < 1601 || year > 9999)
        return false;
    // GetDayOfWeek counts Sunday as 1 and SYSTEMTIME counts it as 0, hence the minus one.
    st = SYSTEMTIME{static_cast<WORD>(year),
                    static_cast<WORD>(date.GetMonth()),
                    static_cast<WORD>(date.GetDayOfWeek() - 1),
                    static_cast<WORD>(date.GetDay()),
                    static_cast<WORD>(date.GetHour()),
                    static_cast<WORD>(date.GetMinute()),
                    static_cast<WORD>(date.GetSecond()),
                    0};
    return true;
}

bool AfxOleDateFromSystemTime(const SYSTEMTIME& st, COleDateTime& date)
{
    if (!AfxIsValidSystemTime(st))
        return false;
    // SetDateTime answers 0 when it accepts the values. Milliseconds are dropped.
    return date.SetDateTime(st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond) == 0;
}

// Only the year is tested here, and st stays untouched when it is out of range.
bool AfxSystemTimeFromTime(const CTime& time, SYSTEMTIME& st)
{
    const int year = time.GetYear();
    if (year < 1601 || year > 9999)
        return false;
    st = SYSTEMTIME{static_cast<WORD>(year),
                    static_cast<WORD>(time.GetMonth()),
                    static_cast<WORD>(time.GetDayOfWeek() - 1),
                    static_cast<WORD>(time.GetDay()),
                    static_cast<WORD>(time.GetHour()),
                    static_cast<WORD>(time.GetMinute()),
                    static_cast<WORD>(time.GetSecond()),
                    0};
    return true;
}

bool AfxTimeFromSystemTime(const SYSTEMTIME& st, CTime& time)
{
    // A time_t of local time cannot hold days before 1970 everywhere.
    if (!AfxIsValidSystemTime(st) || st.wYear < 1970 || st.wYear > 3000)
        return false;
    time = CTime(st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond);
    return true;
}

// Qt's signals reach the window only while it lives.
class CMonthCalSignals
{
public:
    // Show changes the widget's range and selection, which can raise selectionChanged; while
    // m_bShowing is set such signals are dropped, so setting a day from code is not reported as
    // the user's pick. The window is tested first because pCtl's member may be read only while it
    // lives.
    static void Selected(CMonthCalCtrl* pCtl, const QDate& date, bool bPicked)
    {
        if (AfxIsLiveWindow(pCtl) && !pCtl->m_bShowing)
            pCtl->UserSelected(date.year(), date.month(), date.day(), bPicked);
    }
};

// Today and the selection both start as the current day at midnight, since SetDay leaves the
// zeroed time fields alone.
CMonthCalCtrl::CMonthCalCtrl()
{
    const QDate today = QDate::currentDate();
    SetDay(m_today, today);
    SetDay(m_sel, today);
}

// Done here rather than left to the base destructor: messages sent during the teardown can still
// reach this class's overrides.
CMonthCalCtrl::~CMonthCalCtrl()
{
    DestroyWindow();
}

BOOL CMonthCalCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create("SysMonthCal32", nullptr, dwStyle, rect, pParentWnd, nID);
}

// The minimum size is known only once the widget exists, so the window is made empty at pt and
// then sized.
BOOL CMonthCalCtrl::Create(DWORD dwStyle, const POINT& pt, CWnd* pParentWnd, UINT nID)
{
    if (!Create(dwStyle, RECT{pt.x, pt.y, pt.x, pt.y}, pParentWnd, nID))
        return FALSE;
    return SizeMinReq(FALSE);
}

// The style is kept for Show, which tests MCS_NOTODAYCIRCLE in this copy.
BOOL CMonthCalCtrl::PreCreateWindow(CREATESTRUCT& cs)
{
    m_dwCreateStyle = static_cast<DWORD>(cs.style);
    return CWnd::PreCreateWindow(cs);
}

QWidget* CMonthCalCtrl::CreateWidget(QWidget* pParentWidget)
{
    auto* pCal = new QCalendarWidget(pParentWidget);
    pCal->setGridVisible(false);
    pCal->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    pCal->setLocale(QLocale(QLocale::Japanese, QLocale::Japan));
    pCal->setFocusPolicy(Qt::StrongFocus);
    // The widget is the context object, so both connections end with it. selectionChanged covers
    // keys and clicks but carries no date, so the day is read from the widget; clicked also fires
    // for the day already selected.
    QObject::connect(pCal, &QCalendarWidget::selectionChanged, pCal,
                     [this, pCal]() { CMonthCalSignals::Selected(this, pCal->selectedDate(), false); });
    QObject::connect(pCal, &QCalendarWidget::clicked, pCal,
                     [this](const QDate& date) { CMonthCalSignals::Selected(this, date, true); });
    // The new widget is passed in, so this first Show does not depend on GetWidget.
    Show(pCal);
    return pCal;
}

void CMonthCalCtrl::Show(QCalendarWidget* pCal)
{
    if (pCal == nullptr)
        pCal = qobject_cast<QCalendarWidget*>(GetWidget());
    if (pCal == nullptr)
        return;
    m_bShowing = true;
    // A side without a limit gets the widest day SYSTEMTIME allows.
    const QDate lo = (m_dwRange & GDTR_MIN) ? DateOf(m_range[0]) : QDate(1601, 1, 1);
    const QDate hi = (m_dwRange & GDTR_MAX) ? DateOf(m_range[1]) : QDate(9999, 12, 31);
    // The range goes in before the selection because Qt holds the selected date inside its range;
    // a day valid only in the new range would otherwise be lost.
    pCal->setDateRange(lo, hi);
    pCal->setSelectedDate(DateOf(m_sel));
    // m_nFirstDay counts Monday as 0 and Qt counts it as 1, so the default 6 becomes 7, Sunday.
    pCal->setFirstDayOfWeek(static_cast<Qt::DayOfWeek>(m_nFirstDay + 1));
    // A null date clears the formats of all days, which removes the mark from the previous today.
    pCal->setDateTextFormat(QDate(), QTextCharFormat());
    if (!(m_dwCreateStyle & MCS_NOTODAYCIRCLE))
    {
        QTextCharFormat today;
        today.setFontWeight(QFont::Bold);
        today.setForeground(QColor(255, 0, 0));
        pCal->setDateTextFormat(DateOf(m_today), today);
    }
    m_bShowing = false;
}

// A click raises both signals. With the 10th selected and the 12th clicked, selectionChanged
// stores the 12th and sends MCN_SELCHANGE; clicked then finds no move left and sends only
// MCN_SELECT. Clicking the selected day again sends MCN_SELECT alone.
void CMonthCalCtrl::UserSelected(int nYear, int nMonth, int nDay, bool bPicked)
{
    const QDate date(nYear, nMonth, nDay);
    const bool bMoved = date != DateOf(m_sel);
    if (!date.isValid() || (!bMoved && !bPicked))
        return;
    // Stored before the parent is told, so a handler that asks for the selection gets the new day.
    SetDay(m_sel, date);
    // The parent's handler may destroy the control. The comma expression sends first and then
    // tests for life, and no member is touched once the window is gone.
    if (bMoved && (Notify(MCN_SELCHANGE), !AfxIsLiveWindow(this)))
        return;
    if (bPicked)
        Notify(MCN_SELECT);
}

// Both notifications use one structure, with start and end equal because a single day is selected.
// It lives on the stack, so the parent may use the pointer only during the call.
LRESULT CMonthCalCtrl::Notify(UINT nCode)
{
    CWnd* pParent = GetParent();
    if (pParent == nullptr)
        return 0;
    NMSELCHANGE nm{};
    nm.nmhdr = NMHDR{this, static_cast<UINT_PTR>(GetDlgCtrlID()), nCode};
    nm.stSelStart = m_sel;
    nm.stSelEnd = m_sel;
    return ::SendMessage(pParent, WM_NOTIFY, static_cast<WPARAM>(GetDlgCtrlID()), reinterpret_cast<LPARAM>(&nm));
}

// Pointers travel in lParam. A null pointer gives FALSE where a value must be read or written, and
// messages not listed go on to CWnd.
LRESULT CMonthCalCtrl::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case MCM_GETCURSEL:
        if (lParam == 0)
            return FALSE;
        *reinterpret_cast<SYSTEMTIME*>(lParam) = m_sel;
        return TRUE;
    case MCM_SETCURSEL: {
        const auto* pSt = reinterpret_cast<const SYSTEMTIME*>(lParam);
        if (pSt == nullptr || !AfxIsValidSystemTime(*pSt))
            return FALSE;
        // Both limits are themselves allowed: with a range from the 5th to the 20th, the 20th is
        // taken and the 21st refused, leaving the old selection.
        if (((m_dwRange & GDTR_MIN) && DayBefore(*pSt, m_range[0])) ||
            ((m_dwRange & GDTR_MAX) && DayBefore(m_range[1], *pSt)))
            return FALSE;
        // The whole value is copied to take over its time of day; SetDay then corrects the
        // weekday, which the caller may have left wrong.
        m_sel = *pSt;
        SetDay(m_sel, DateOf(*pSt));
        Show();
        return TRUE;
    }
    case MCM_GETTODAY:
        if (lParam == 0)
            return FALSE;
        *reinterpret_cast<SYSTEMTIME*>(lParam) = m_today;
        return TRUE;
    case MCM_SETTODAY: {
        const auto* pSt = reinterpret_cast<const SYSTEMTIME*>(lParam);
        // Null goes back to the system's day.
        if (pSt == nullptr)
            SetDay(m_today, QDate::currentDate());
        else if (AfxIsValidSystemTime(*pSt))
        {
            // An invalid time skips this branch, so the old today stays.
            m_today = *pSt;
            SetDay(m_today, DateOf(*pSt));
        }
        Show();
        return 0;
    }
    case MCM_GETRANGE:
        return AfxGetTimeRange(m_dwRange, m_range, reinterpret_cast<SYSTEMTIME*>(lParam));
    // Flags of 0 remove both limits. A refused range leaves the old one and the selection alone.
    case MCM_SETRANGE:
        if (!AfxSetTimeRange(static_cast<DWORD>(wParam), reinterpret_cast<const SYSTEMTIME*>(lParam), DayBefore,
                             m_dwRange, m_range))
            return FALSE;
        // The selection moves into the range.
        if ((m_dwRange & GDTR_MIN) && DayBefore(m_sel, m_range[0]))
            SetDay(m_sel, DateOf(m_range[0]));
        // SetDay keeps the selection's time of day. As the minimum is never after the maximum, at
        // most one of the two moves applies.
        if ((m_dwRange & GDTR_MAX) && DayBefore(m_range[1], m_sel))
            SetDay(m_sel, DateOf(m_range[1]));
        Show();
        return TRUE;
    case MCM_GETFIRSTDAYOFWEEK:
        // The low word is the day, the high word tells whether a program has set it.
        return MAKELONG(static_cast<WORD>(m_nFirstDay), m_bFirstDaySet ? 1 : 0);
    case MCM_SETFIRSTDAYOFWEEK: {
        const int old = m_nFirstDay;
        // Days outside 0 to 6 are pulled in: 9 becomes 6 and -1 becomes 0.
        m_nFirstDay = std::clamp(static_cast<int>(lParam), 0, 6);
        m_bFirstDaySet = true;
        Show();
        return MAKELONG(static_cast<WORD>(old), 0);
    }
    case MCM_GETMINREQRECT: {
        auto* pRect = reinterpret_cast<RECT*>(lParam);
        QWidget* pWidget = GetWidget();
        if (pRect == nullptr || pWidget == nullptr)
            return FALSE;
        // The larger of the two hints is taken for width and height separately.
        const QSize size = pWidget->sizeHint().expandedTo(pWidget->minimumSizeHint());
        *pRect = RECT{0, 0, size.width(), size.height()};
        return TRUE;
    }
    case WM_SETFONT:
        AfxSetWidgetFont(GetWidget(), wParam, lParam);
        return 0;
    case WM_GETDLGCODE:
        // Asks a dialog to leave the arrow keys to the calendar, where they move the selected day.
        return DLGC_WANTARROWS;
    default:
        return CWnd::DefWindowProc(message, wParam, lParam);
    }
}

BOOL CMonthCalCtrl::GetCurSel(LPSYSTEMTIME pDateTime) const
{
    return static_cast<BOOL>(::SendMessage(m_hWnd, MCM_GETCURSEL, 0, reinterpret_cast<LPARAM>(pDateTime)));
}

BOOL CMonthCalCtrl::GetCurSel(COleDateTime& refDateTime) const
{
    SYSTEMTIME st{};
    if (!GetCurSel(&st))
        return FALSE;
    return AfxOleDateFromSystemTime(st, refDateTime) ? TRUE : FALSE;
}

// Fails for a selection before 1970 or after 3000, although the control itself holds it.
BOOL CMonthCalCtrl::GetCurSel(CTime& refDateTime) const
{
    SYSTEMTIME st{};
    if (!GetCurSel(&st))
        return FALSE;
    return AfxTimeFromSystemTime(st, refDateTime) ? TRUE : FALSE;
}

BOOL CMonthCalCtrl::SetCurSel(const SYSTEMTIME* pDateTime)
{
    return static_cast<BOOL>(::SendMessage(m_hWnd, MCM_SETCURSEL, 0, reinterpret_cast<LPARAM>(pDateTime)));
}

// An invalid or null date sends no message, so the selection stays.
BOOL CMonthCalCtrl::SetCurSel(const COleDateTime& refDateTime)
{
    SYSTEMTIME st{};
    return AfxSystemTimeFromOleDate(refDateTime, st) ? SetCurSel(&st) : FALSE;
}

BOOL CMonthCalCtrl::SetCurSel(const CTime& refDateTime)
{
    SYSTEMTIME st{};
    return AfxSystemTimeFromTime(refDateTime, st) ? SetCurSel(&st) : FALSE;
}

BOOL CMonthCalCtrl::GetToday(LPSYSTEMTIME pDateTime) const
{
    return static_cast<BOOL>(::SendMessage(m_hWnd, MCM_GETTODAY, 0, reinterpret_cast<LPARAM>(pDateTime)));
}

BOOL CMonthCalCtrl::GetToday(COleDateTime& refDateTime) const
{
    SYSTEMTIME st{};
    return GetToday(&st) && AfxOleDateFromSystemTime(st, refDateTime) ? TRUE : FALSE;
}

void CMonthCalCtrl::SetToday(const SYSTEMTIME* pDateTime)
{
    ::SendMessage(m_hWnd, MCM_SETTODAY, 0, reinterpret_cast<LPARAM>(pDateTime));
}

// A null or invalid date is ignored here, while a null pointer in the other form returns to the
// system's day.
void CMonthCalCtrl::SetToday(const COleDateTime& refDateTime)
{
    SYSTEMTIME st{};
    if (AfxSystemTimeFromOleDate(refDateTime, st))
        SetToday(&st);
}

// With only a minimum given, flags is GDTR_MIN and the zeroed second entry is never read. Two null
// pointers clear the range.
BOOL CMonthCalCtrl::SetRange(const SYSTEMTIME* pMinRange, const SYSTEMTIME* pMaxRange)
{
    SYSTEMTIME range[2]{};
    DWORD flags = 0;
    if (pMinRange != nullptr)
    {
        range[0] = *pMinRange;
        flags |= GDTR_MIN;
    }
    if (pMaxRange != nullptr)
    {
        range[1] = *pMaxRange;
        flags |= GDTR_MAX;
    }
    return static_cast<BOOL>(::SendMessage(m_hWnd, MCM_SETRANGE, flags, reinterpret_cast<LPARAM>(range)));
}

// Both dates are converted before anything is sent, so one bad limit leaves the old range whole.
BOOL CMonthCalCtrl::SetRange(const COleDateTime* pMinRange, const COleDateTime* pMaxRange)
{
    SYSTEMTIME lo{}, hi{};
    if ((pMinRange != nullptr && !AfxSystemTimeFromOleDate(*pMinRange, lo)) ||
        (pMaxRange != nullptr && !AfxSystemTimeFromOleDate(*pMaxRange, hi)))
        return FALSE;
    return SetRange(pMinRange != nullptr ? &lo : nullptr, pMaxRange != nullptr ? &hi : nullptr);
}

// An unset limit comes back as all zeros; the returned flags tell which entries count.
DWORD CMonthCalCtrl::GetRange(LPSYSTEMTIME pMinRange, LPSYSTEMTIME pMaxRange) const
{
    SYSTEMTIME range[2]{};
    const auto flags = static_cast<DWORD>(::SendMessage(m_hWnd, MCM_GETRANGE, 0, reinterpret_cast<LPARAM>(range)));
    if (pMinRange != nullptr)
        *pMinRange = range[0];
    if (pMaxRange != nullptr)
        *pMaxRange = range[1];
    return flags;
}

// An unset limit, or one that does not convert, is marked null in the caller's date.
DWORD CMonthCalCtrl::GetRange(COleDateTime* pMinRange, COleDateTime* pMaxRange) const
{
    SYSTEMTIME lo{}, hi{};
    const DWORD flags = GetRange(&lo, &hi);
    if (pMinRange != nullptr)
    {
        if (!(flags & GDTR_MIN) || !AfxOleDateFromSystemTime(lo, *pMinRange))
            pMinRange->SetStatus(COleDateTime::null);
    }
    if (pMaxRange != nullptr)
    {
        if (!(flags & GDTR_MAX) || !AfxOleDateFromSystemTime(hi, *pMaxRange))
            pMaxRange->SetStatus(COleDateTime::null);
    }
    return flags;
}

int CMonthCalCtrl::GetFirstDayOfWeek(BOOL* pbLocal) const
{
    const auto r = static_cast<DWORD>(::SendMessage(m_hWnd, MCM_GETFIRSTDAYOFWEEK, 0, 0));
    // True until the first day has been set through the message, even if it was set to the
    // default.
    if (pbLocal != nullptr)
        *pbLocal = HIWORD(r) == 0;
    return LOWORD(r);
}

BOOL CMonthCalCtrl::SetFirstDayOfWeek(int iDay, int* lpnOld)
{
    const auto r = static_cast<DWORD>(::SendMessage(m_hWnd, MCM_SETFIRSTDAYOFWEEK, 0, iDay));
    if (lpnOld != nullptr)
        *lpnOld = LOWORD(r);
    return TRUE;
}

BOOL CMonthCalCtrl::GetMinReqRect(RECT* pRect) const
{
    return static_cast<BOOL>(::SendMessage(m_hWnd, MCM_GETMINREQRECT, 0, reinterpret_cast<LPARAM>(pRect)));
}

BOOL CMonthCalCtrl::SizeMinReq(BOOL bRepaint)
{
    RECT rc{};
    if (!GetMinReqRect(&rc))
        return FALSE;
    // SWP_NOMOVE makes the zero position irrelevant; only the size changes.
    return SetWindowPos(nullptr, 0, 0, rc.right - rc.left, rc.bottom - rc.top,
                        SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | (bRepaint ? 0 : SWP_NOREDRAW));
}

// Every check comes before the first write, so a refused range changes nothing. The caller's
// before decides how fine the order test is: with DayBefore, a minimum at 18:00 and a maximum at
// 09:00 of the same day pass.
bool AfxSetTimeRange(DWORD flags, const SYSTEMTIME* pRange, AfxTimeBefore before, DWORD& dwRange,
                     SYSTEMTIME (&range)[2])
{
    flags &= GDTR_MIN | GDTR_MAX;
    if (flags != 0 && pRange == nullptr)
        return false;
    if (((flags & GDTR_MIN) && !AfxIsValidSystemTime(pRange[0])) ||
        ((flags & GDTR_MAX) && !AfxIsValidSystemTime(pRange[1])))
        return false;
    if (flags == (GDTR_MIN | GDTR_MAX) && before(pRange[1], pRange[0]))
        return false;
    // A limit without its flag keeps its old value in range, so readers must test dwRange first.
    dwRange = flags;
    if (flags & GDTR_MIN)
        range[0] = pRange[0];
    if (flags & GDTR_MAX)
        range[1] = pRange[1];
    return true;
}

// A null pRange asks for the flags alone.
DWORD AfxGetTimeRange(DWORD dwRange, const SYSTEMTIME (&range)[2], SYSTEMTIME* pRange)
{
    if (pRange != nullptr)
    {
        pRange[0] = (dwRange & GDTR_MIN) ? range[0] : SYSTEMTIME{};
        pRange[1] = (dwRange & GDTR_MAX) ? range[1] : SYSTEMTIME{};
    }
    return dwRange;
}
