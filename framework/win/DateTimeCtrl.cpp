/*
 * Keeps a date and time, a "none" flag and an optional range in a control object and mirrors them
 * in a Qt date-time editor. The public setters and getters send the control a window message;
 * DefWindowProc checks it against the members, and after a change Show pushes the state into the
 * widget. User input comes the other way: Qt's signals go through CDateTimeSignals to UserChanged,
 * UserChecked or Popup, which send the parent WM_NOTIFY. m_bShowing keeps the two paths apart:
 * signals raised while Show writes to the widget are dropped, so a change by the program is not
 * reported as the user's.
 */
#include "framework/win/DateTimeCtrl.h"

#include "framework/core/CodePage.h"
#include "framework/win/ControlFont.h"
#include "framework/win/ControlPrivate.h"
#include "framework/win/DateTimePrivate.h"
#include "framework/win/WndPrivate.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QEvent>
#include <QHBoxLayout>
#include <QPointer>

#include <algorithm>
#include <cstring>

IMPLEMENT_DYNAMIC(CDateTimeCtrl, CWnd)

namespace
{

// The comma operator makes the value true whatever the call gives. What counts is the call itself,
// made during static initialisation, so the class name is known before a dialog template asks for
// it.
const bool s_registered =
    (AfxRegisterDialogControlClass("SysDateTimePick32", [] { return std::make_unique<CDateTimeCtrl>(); }), true);

// Milliseconds are left out, so two times within the same second are equal to Before and to the
// range checks built on it.
QDateTime QtOf(const SYSTEMTIME& st)
{
    return QDateTime(QDate(st.wYear, st.wMonth, st.wDay), QTime(st.wHour, st.wMinute, st.wSecond));
}

SYSTEMTIME SystemTimeOf(const QDateTime& dt, WORD wMilliseconds)
{
    const QDate d = dt.date();
    const QTime t = dt.time();
    // Qt counts the days of the week from Monday 1 to Sunday 7, SYSTEMTIME from Sunday 0 to
    // Saturday 6; % 7 changes Sunday's 7 to 0 and leaves the others. The values stand in the
    // structure's own order, with the day of the week before the day.
    return SYSTEMTIME{static_cast<WORD>(d.year()),          static_cast<WORD>(d.month()),
                      static_cast<WORD>(d.dayOfWeek() % 7), static_cast<WORD>(d.day()),
                      static_cast<WORD>(t.hour()),          static_cast<WORD>(t.minute()),
                      static_cast<WORD>(t.second()),        wMilliseconds};
}

bool Before(const SYSTEMTIME& a, const SYSTEMTIME& b)
{
    return QtOf(a) < QtOf(b);
}

// The picker: a check box with DTS_SHOWNONE, then Qt's editor.
class CDateTimeWidget : public QWidget
{
public:
    CDateTimeWidget(QWidget* pParent, bool bShowNone, bool bCalendar) : QWidget(pParent)
    {
        auto* pLayout = new QHBoxLayout(this);
        pLayout->setContentsMargins(0, 0, 0, 0);
        pLayout->setSpacing(2);
        if (bShowNone)
        {
            // The box takes no keyboard focus, so the picker stays a single stop and keys go to
            // the editor.
            check = new QCheckBox(this);
            check->setFocusPolicy(Qt::NoFocus);
            pLayout->addWidget(check);
        }
        edit = new QDateTimeEdit(this);
        edit->setCalendarPopup(bCalendar);
        edit->setLocale(QLocale(QLocale::Japanese, QLocale::Japan));
        edit->setFocusPolicy(Qt::StrongFocus);
        pLayout->addWidget(edit, 1);
        // Focus given to the outer widget, which is the one the control knows, lands in the
        // editor.
        setFocusProxy(edit);
    }
    // Null unless the picker was made with DTS_SHOWNONE, so it has to be tested before use.
    QCheckBox* check = nullptr;
    QDateTimeEdit* edit = nullptr;
};

// Tells the control when Qt's calendar popup shows and hides.
class CPopupWatch : public QObject
{
public:
    // The filter belongs to pParent and is deleted with it; the control is only pointed to.
    CPopupWatch(CDateTimeCtrl* pCtl, QObject* pParent) : QObject(pParent), m_pCtl(pCtl) {}
    bool eventFilter(QObject* pObject, QEvent* pEvent) override;

private:
    CDateTimeCtrl* m_pCtl;
};

} // namespace

// The control's friend, through which the popup filter and the signal handlers reach its private
// methods. Nothing is passed on unless the control is still a live window. Popup does not look at
// m_bShowing, since Show neither opens nor closes the calendar.
class CDateTimeSignals
{
public:
    static void Changed(CDateTimeCtrl* pCtl)
    {
        if (AfxIsLiveWindow(pCtl) && !pCtl->m_bShowing)
            pCtl->UserChanged();
    }
    static void Checked(CDateTimeCtrl* pCtl, bool bChecked)
    {
        if (AfxIsLiveWindow(pCtl) && !pCtl->m_bShowing)
            pCtl->UserChecked(bChecked);
    }
    static void Popup(CDateTimeCtrl* pCtl, bool bShown)
    {
        if (AfxIsLiveWindow(pCtl))
            pCtl->Popup(bShown);
    }
};

bool CPopupWatch::eventFilter(QObject* pObject, QEvent* pEvent)
{
    if (pEvent->type() == QEvent::Show)
        CDateTimeSignals::Popup(m_pCtl, true);
    else if (pEvent->type() == QEvent::Hide)
        CDateTimeSignals::Popup(m_pCtl, false);
    // The base answers false, so the popup still gets its own show and hide events.
    return QObject::eventFilter(pObject, pEvent);
}

// Walks the format once, collecting plain text in literal and writing it out in quotes before the
// next field, so that Qt does not read letters in it as fields. "h:mm tt" becomes h':'mm' 'AP.
QString AfxDateTimeFormatToQt(const CString& strFormat)
{
    const QString in = ToQString(strFormat);
    QString out;
    // Neighbouring pieces of text gather here and are quoted once. Quoted one by one, 'a' and 'b'
    // would meet as 'a''b', where the doubled quote stands for a quote character.
    QString literal;
    auto flush = [&]() {
        if (literal.isEmpty())
            return;
        out +=
            QLatin1Char('\'') + QString(literal).replace(QLatin1String("'"), QLatin1String("''")) + QLatin1Char('\'');
        literal.clear();
    };
    const int n = static_cast<int>(in.size());
    for (int i = 0; i < n;)
    {
        const QChar c = in[i];
        if (c == QLatin1Char('\''))
        {
            // Quoted text; '' inside is one quote.
            ++i;
            // A quote that is not closed makes the rest of the format plain text.
            while (i < n)
            {
                if (in[i] == QLatin1Char('\''))
                {
                    if (i + 1 < n && in[i + 1] == QLatin1Char('\''))
                    {
                        literal += QLatin1Char('\'');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                literal += in[i++];
            }
            continue;
        }
        // A field is a run of one letter. Runs of d, M, h, H, m and s longer than the longest
        // field are cut to it: "ddddd" gives "dddd".
        int run = 1;
        while (i + run < n && in[i + run] == c)
            ++run;
        QString field;
        switch (c.unicode())
        {
        case 'd':
            field = QString(std::min(run, 4), QLatin1Char('d'));
            break;
        case 'M':
            field = QString(std::min(run, 4), QLatin1Char('M'));
            break;
        case 'y':
            // One y gives the two-digit year like yy, and three give the full year like yyyy.
            field = run <= 2 ? QStringLiteral("yy") : QStringLiteral("yyyy");
            break;
        case 'h':
        case 'H':
        case 'm':
        case 's':
            field = QString(std::min(run, 2), c);
            break;
        case 't':
            field = QStringLiteral("AP");
            break;
        case 'g':
        case 'X':
            // Eras and callback fields are not built: they show nothing.
            i += run;
            continue;
        default:
            literal += QString(run, c);
            i += run;
            continue;
        }
        flush();
        out += field;
        i += run;
    }
    // Text after the last field has no field to push it out, such as the closing day sign of the
    // long date.
    flush();
    return out;
}

CDateTimeCtrl::CDateTimeCtrl()
{
    m_st = SystemTimeOf(QDateTime::currentDateTime(), 0);
}

CDateTimeCtrl::~CDateTimeCtrl()
{
    // The window goes while the object is still a CDateTimeCtrl; in the base destructor this
    // class's overrides would no longer be called.
    DestroyWindow();
}

BOOL CDateTimeCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create("SysDateTimePick32", nullptr, dwStyle, rect, pParentWnd, nID);
}

BOOL CDateTimeCtrl::PreCreateWindow(CREATESTRUCT& cs)
{
    // CreateWidget is given only the parent widget, so the style it and Show need is kept here,
    // before the widget is made.
    m_dwCreateStyle = static_cast<DWORD>(cs.style);
    return CWnd::PreCreateWindow(cs);
}

QWidget* CDateTimeCtrl::CreateWidget(QWidget* pParentWidget)
{
    // DTS_TIMEFORMAT (0x0009) contains the DTS_UPDOWN bit (0x0001), so the whole value is
    // compared. Testing for any common bit would take a date picker with arrows for a time picker.
    const bool bTime = (m_dwCreateStyle & DTS_TIMEFORMAT) == DTS_TIMEFORMAT;
    const bool bCalendar = !bTime && !(m_dwCreateStyle & DTS_UPDOWN);
    auto* pWidget = new CDateTimeWidget(pParentWidget, (m_dwCreateStyle & DTS_SHOWNONE) != 0, bCalendar);
    // With pWidget as the context, Qt drops the connection when the widget is deleted.
    QObject::connect(pWidget->edit, &QDateTimeEdit::dateTimeChanged, pWidget,
                     [this]() { CDateTimeSignals::Changed(this); });
    if (pWidget->check != nullptr)
        QObject::connect(pWidget->check, &QCheckBox::toggled, pWidget,
                         [this](bool bChecked) { CDateTimeSignals::Checked(this, bChecked); });
    if (bCalendar)
    {
        if (QCalendarWidget* pCal = pWidget->edit->calendarWidget())
        {
            pCal->setLocale(pWidget->edit->locale());
            pCal->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
            // The calendar sits in a popup window of its own, and it is that window which shows
            // and hides, so the filter is put there.
            pCal->window()->installEventFilter(new CPopupWatch(this, pWidget));
        }
    }
    // The new widget is passed in because it has not been returned yet, and GetWidget() cannot be
    // counted on to give it.
    Show(pWidget);
    return pWidget;
}

void CDateTimeCtrl::Show(QWidget* pShow)
{
    auto* pWidget = dynamic_cast<CDateTimeWidget*>(pShow != nullptr ? pShow : GetWidget());
    if (pWidget == nullptr)
        return;
    // The setters below raise Qt's signals at once. Without the flag they would come back through
    // UserChanged or UserChecked and notify the parent.
    m_bShowing = true;
    QString format;
    // A format from SetFormat wins over the styles. The long date is tested under the mask 0x000C
    // because the century format contains its bit 0x0004: a style of 0x000C does not equal 0x0004
    // and falls through to the short date.
    if (!m_strFormat.IsEmpty())
        format = AfxDateTimeFormatToQt(m_strFormat);
    else if ((m_dwCreateStyle & DTS_TIMEFORMAT) == DTS_TIMEFORMAT)
        format = QStringLiteral("H:mm:ss");
    else if ((m_dwCreateStyle & DTS_SHORTDATECENTURYFORMAT) == DTS_LONGDATEFORMAT)
        format = QString::fromUtf8("yyyy'年'M'月'd'日'");
    else
        format = QStringLiteral("yyyy/MM/dd");
    pWidget->edit->setDisplayFormat(format);
    // Both ends are set on every call, so a bound that has been dropped opens the editor up again.
    const QDateTime lo = (m_dwRange & GDTR_MIN) ? QtOf(m_range[0]) : QDateTime(QDate(1601, 1, 1), QTime(0, 0));
    const QDateTime hi = (m_dwRange & GDTR_MAX) ? QtOf(m_range[1]) : QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59));
    // The range goes in before the time: the editor holds its value within its range, and under
    // the old range a time allowed only by the new one would not be taken as it is.
    pWidget->edit->setDateTimeRange(lo, hi);
    pWidget->edit->setDateTime(QtOf(m_st));
    pWidget->edit->setEnabled(!m_bNone);
    if (pWidget->check != nullptr)
        pWidget->check->setChecked(!m_bNone);
    m_bShowing = false;
}

bool CDateTimeCtrl::InRange(const SYSTEMTIME& st) const
{
    // Both bounds belong to the range, and an entry of m_range is looked at only when its flag is
    // set.
    return !((m_dwRange & GDTR_MIN) && Before(st, m_range[0])) && !((m_dwRange & GDTR_MAX) && Before(m_range[1], st));
}

void CDateTimeCtrl::UserChanged()
{
    auto* pWidget = dynamic_cast<CDateTimeWidget*>(GetWidget());
    if (pWidget == nullptr)
        return;
    // The stored milliseconds are carried over because the editor's time is not read for them;
    // otherwise the comparison below could see a change the user did not make.
    const SYSTEMTIME st = SystemTimeOf(pWidget->edit->dateTime(), m_st.wMilliseconds);
    if (std::memcmp(&st, &m_st, sizeof st) == 0)
        return;
    m_st = st;
    Notify(DTN_DATETIMECHANGE);
}

void CDateTimeCtrl::UserChecked(bool bChecked)
{
    // m_bNone is set before Notify, which takes GDT_NONE or GDT_VALID from it. m_st is left alone,
    // so ticking the box again brings the earlier time back.
    m_bNone = !bChecked;
    if (auto* pWidget = dynamic_cast<CDateTimeWidget*>(GetWidget()))
        pWidget->edit->setEnabled(bChecked);
    Notify(DTN_DATETIMECHANGE);
}

void CDateTimeCtrl::Popup(bool bShown)
{
    Notify(bShown ? DTN_DROPDOWN : DTN_CLOSEUP);
}

LRESULT CDateTimeCtrl::Notify(UINT nCode)
{
    CWnd* pParent = GetParent();
    if (pParent == nullptr)
        return 0;
    const auto id = static_cast<UINT_PTR>(GetDlgCtrlID());
    if (nCode == DTN_DATETIMECHANGE)
    {
        // The structure begins with the NMHDR a WM_NOTIFY handler expects. It lives on the stack,
        // so its pointer is good only during the send. st holds the last time even with GDT_NONE.
        NMDATETIMECHANGE nm{{this, id, nCode}, m_bNone ? GDT_NONE : GDT_VALID, m_st};
        return ::SendMessage(pParent, WM_NOTIFY, static_cast<WPARAM>(id), reinterpret_cast<LPARAM>(&nm));
    }
    NMHDR hdr{this, id, nCode};
    return ::SendMessage(pParent, WM_NOTIFY, static_cast<WPARAM>(id), reinterpret_cast<LPARAM>(&hdr));
}

BOOL CDateTimeCtrl::SetSystemRange(DWORD flags, const SYSTEMTIME* pRange)
{
    // A refused range leaves the old one and the time as they were.
    if (!AfxSetTimeRange(flags, pRange, Before, m_dwRange, m_range))
        return FALSE;
    // The time moves into the range.
    if ((m_dwRange & GDTR_MIN) && Before(m_st, m_range[0]))
        m_st = m_range[0];
    // The bounds are not crossed, so at most one of the two moves applies. The parent is not told
    // of the move.
    if ((m_dwRange & GDTR_MAX) && Before(m_range[1], m_st))
        m_st = m_range[1];
    Show();
    return TRUE;
}

LRESULT CDateTimeCtrl::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case DTM_GETSYSTEMTIME:
        if (lParam == 0)
            return GDT_ERROR;
        // The caller's structure is left untouched when there is no time, so the result has to be
        // checked before it is read.
        if (m_bNone)
            return GDT_NONE;
        *reinterpret_cast<SYSTEMTIME*>(lParam) = m_st;
        return GDT_VALID;
    case DTM_SETSYSTEMTIME: {
        if (wParam == GDT_NONE)
        {
            // Without the check box the user would have no way back from "none", so the state is
            // refused.
            if (!(GetStyle() & DTS_SHOWNONE))
                return FALSE;
            m_bNone = true;
            Show();
            return TRUE;
        }
        const auto* pSt = reinterpret_cast<const SYSTEMTIME*>(lParam);
        if (wParam != GDT_VALID || pSt == nullptr || !AfxIsValidSystemTime(*pSt) || !InRange(*pSt))
            return FALSE;
        m_st = *pSt;
        // The day of the week is worked out from the date, whatever the caller put there.
        // UserChanged compares whole structures, and a wrong day would look like a change.
        m_st.wDayOfWeek = static_cast<WORD>(QDate(pSt->wYear, pSt->wMonth, pSt->wDay).dayOfWeek() % 7);
        m_bNone = false;
        Show();
        return TRUE;
    }
    case DTM_GETRANGE:
        return AfxGetTimeRange(m_dwRange, m_range, reinterpret_cast<SYSTEMTIME*>(lParam));
    case DTM_SETRANGE:
        return SetSystemRange(static_cast<DWORD>(wParam), reinterpret_cast<const SYSTEMTIME*>(lParam));
    case DTM_SETFORMAT: {
        // Null empties m_strFormat, which Show reads as "use the style's format".
        const auto* psz = reinterpret_cast<LPCSTR>(lParam);
        // Bounded: a format is a short text.
        m_strFormat = psz != nullptr ? CString(psz).Left(256) : CString();
        Show();
        return TRUE;
    }
    case DTM_GETMONTHCAL:
        return 0;
    case WM_SETFONT:
        AfxSetWidgetFont(GetWidget(), wParam, lParam);
        return 0;
    case WM_GETDLGCODE:
        // Tells CDialog::IsDialogMessage to leave arrows and characters to the picker; otherwise
        // arrows would move the focus within the group and characters would be tried as mnemonics.
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    default:
        return CWnd::DefWindowProc(message, wParam, lParam);
    }
}

BOOL CDateTimeCtrl::SetTime(const SYSTEMTIME* pTimeNew)
{
    return static_cast<BOOL>(::SendMessage(m_hWnd, DTM_SETSYSTEMTIME, pTimeNew != nullptr ? GDT_VALID : GDT_NONE,
                                           reinterpret_cast<LPARAM>(pTimeNew)));
}

BOOL CDateTimeCtrl::SetTime(const COleDateTime& timeNew)
{
    SYSTEMTIME st{};
    // The cast picks the SYSTEMTIME overload; a bare nullptr would fit the CTime pointer just as
    // well.
    if (timeNew.GetStatus() != COleDateTime::valid)
        return SetTime(static_cast<const SYSTEMTIME*>(nullptr));
    return AfxSystemTimeFromOleDate(timeNew, st) ? SetTime(&st) : FALSE;
}

BOOL CDateTimeCtrl::SetTime(const CTime* pTimeNew)
{
    SYSTEMTIME st{};
    if (pTimeNew == nullptr)
        return SetTime(static_cast<const SYSTEMTIME*>(nullptr));
    return AfxSystemTimeFromTime(*pTimeNew, st) ? SetTime(&st) : FALSE;
}

DWORD CDateTimeCtrl::GetTime(LPSYSTEMTIME pTimeDest) const
{
    return static_cast<DWORD>(::SendMessage(m_hWnd, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(pTimeDest)));
}

BOOL CDateTimeCtrl::GetTime(COleDateTime& timeDest) const
{
    SYSTEMTIME st{};
    if (GetTime(&st) != GDT_VALID || !AfxOleDateFromSystemTime(st, timeDest))
    {
        timeDest.SetStatus(COleDateTime::null);
        return FALSE;
    }
    return TRUE;
}

DWORD CDateTimeCtrl::GetTime(CTime& timeDest) const
{
    SYSTEMTIME st{};
    const DWORD r = GetTime(&st);
    // A time that CTime cannot hold is reported as GDT_ERROR. With GDT_NONE timeDest keeps its old
    // value.
    if (r == GDT_VALID && !AfxTimeFromSystemTime(st, timeDest))
        return static_cast<DWORD>(GDT_ERROR);
    return r;
}

// A null pointer or a date that is not valid means no bound on that side, and with neither the
// range is removed. A date that cannot be converted returns before the message is sent, so the old
// range stays.
BOOL CDateTimeCtrl::SetRange(const COleDateTime* pMinRange, const COleDateTime* pMaxRange)
{
    SYSTEMTIME range[2]{};
    DWORD flags = 0;
    if (pMinRange != nullptr && pMinRange->GetStatus() == COleDateTime::valid)
    {
        if (!AfxSystemTimeFromOleDate(*pMinRange, range[0]))
            return FALSE;
        flags |= GDTR_MIN;
    }
    if (pMaxRange != nullptr && pMaxRange->GetStatus() == COleDateTime::valid)
    {
        if (!AfxSystemTimeFromOleDate(*pMaxRange, range[1]))
            return FALSE;
        flags |= GDTR_MAX;
    }
    return static_cast<BOOL>(::SendMessage(m_hWnd, DTM_SETRANGE, flags, reinterpret_cast<LPARAM>(range)));
}

BOOL CDateTimeCtrl::SetRange(const CTime* pMinRange, const CTime* pMaxRange)
{
    SYSTEMTIME range[2]{};
    DWORD flags = 0;
    // Unlike the COleDateTime form, only a null pointer means "no bound" here.
    if (pMinRange != nullptr)
    {
        if (!AfxSystemTimeFromTime(*pMinRange, range[0]))
            return FALSE;
        flags |= GDTR_MIN;
    }
    if (pMaxRange != nullptr)
    {
        if (!AfxSystemTimeFromTime(*pMaxRange, range[1]))
            return FALSE;
        flags |= GDTR_MAX;
    }
    return static_cast<BOOL>(::SendMessage(m_hWnd, DTM_SETRANGE, flags, reinterpret_cast<LPARAM>(range)));
}

DWORD CDateTimeCtrl::GetRange(COleDateTime* pMinRange, COleDateTime* pMaxRange) const
{
    SYSTEMTIME range[2]{};
    const auto flags = static_cast<DWORD>(::SendMessage(m_hWnd, DTM_GETRANGE, 0, reinterpret_cast<LPARAM>(range)));
    // A side without a bound, or one that cannot be converted, comes back as a null date. The
    // flags returned are the control's own, whatever the conversion did.
    if (pMinRange != nullptr && (!(flags & GDTR_MIN) || !AfxOleDateFromSystemTime(range[0], *pMinRange)))
        pMinRange->SetStatus(COleDateTime::null);
    if (pMaxRange != nullptr && (!(flags & GDTR_MAX) || !AfxOleDateFromSystemTime(range[1], *pMaxRange)))
        pMaxRange->SetStatus(COleDateTime::null);
    return flags;
}

BOOL CDateTimeCtrl::SetFormat(LPCSTR pstrFormat)
{
    return static_cast<BOOL>(::SendMessage(m_hWnd, DTM_SETFORMAT, 0, reinterpret_cast<LPARAM>(pstrFormat)));
}

CMonthCalCtrl* CDateTimeCtrl::GetMonthCalCtrl() const
{
    return reinterpret_cast<CMonthCalCtrl*>(::SendMessage(m_hWnd, DTM_GETMONTHCAL, 0, 0));
}
