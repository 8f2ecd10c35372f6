/*
 * Checks the month calendar and date picker controls inside a live dialog, and the translation of
 * platform date formats into Qt ones. Apart from the format test, each test opens a modeless
 * dialog built from one template, then drives its controls through their setters or through Qt
 * input events sent straight to the inner widgets. The dialog turns the date notifications it
 * receives into lines of text, so a test can compare them, in order, with what it expects or check
 * that there are none. The Qt application has to exist before the first window, which the fixture
 * sees to.
 */
#include "framework/core/DateTime.h"
#include "framework/win/CommandIds.h"
#include "framework/win/DataExchange.h"
#include "framework/win/DateTimeCtrl.h"
#include "framework/win/Dialog.h"
#include "framework/win/MonthCalCtrl.h"
#include "tests/support/DialogItems.h"
#include "tests/support/Japanese.h"
#include "tests/support/QtApp.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTableView>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace date_time_test
{

namespace
{

// The dialog writes these numbers in front of each recorded event, so they show up in the expected
// strings as "400 " and "401 ".
constexpr UINT IDC_CAL = 400;
constexpr UINT IDC_DATE = 401;
constexpr UINT IDC_TIME = 402;

// The two pickers differ on purpose: only the date picker has DTS_SHOWNONE, so it has a check box
// and can hold no date, while the time picker has to refuse that state. The tests rely on this
// difference.
CDialogTemplate DatesTemplate()
{
    CDialogTemplate t;
    t.strCaption = J("日付");
    t.dwStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_VISIBLE;
    t.cx = 260;
    t.cy = 170;
    t.items = {
        DialogItem("SysMonthCal32", IDC_CAL, nullptr, WS_TABSTOP | WS_BORDER, 7, 7, 140, 110),
        DialogItem("SysDateTimePick32", IDC_DATE, nullptr, DTS_SHOWNONE | WS_TABSTOP, 155, 7, 90, 14),
        DialogItem("SysDateTimePick32", IDC_TIME, nullptr, DTS_TIMEFORMAT | WS_TABSTOP, 155, 27, 90, 14),
        DialogItem("Button", IDOK, "OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 140, 150, 50, 14),
        DialogItem("Button", IDCANCEL, "キャンセル", BS_PUSHBUTTON | WS_TABSTOP, 200, 150, 50, 14),
    };
    return t;
}

// Writes the date without leading zeros, so 15 May 2024 gives "2024-5-15". The time and the
// weekday are left out, so two events that differ only in those compare equal.
std::string Day(const SYSTEMTIME& st)
{
    return std::to_string(st.wYear) + "-" + std::to_string(st.wMonth) + "-" + std::to_string(st.wDay);
}

// Writes down every WM_NOTIFY of the date controls, with the date it carries.
class CDatesDialog : public CDialog
{
public:
    // Grows in the order of arrival and is emptied only by a test, so whatever the setup of a test
    // causes stays in it until cleared.
    std::vector<std::string> events;
    COleDateTime m_date;
    CTime m_time;

    CMonthCalCtrl* Cal() { return static_cast<CMonthCalCtrl*>(GetDlgItem(IDC_CAL)); }
    CDateTimeCtrl* Picker(UINT id) { return static_cast<CDateTimeCtrl*>(GetDlgItem(static_cast<int>(id))); }

    // Serves both directions, with pDX telling which: the members fill the controls when the
    // dialog opens and on UpdateData(FALSE), and are read back on UpdateData(TRUE).
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_DateTimeCtrl(pDX, IDC_DATE, m_date);
        DDX_DateTimeCtrl(pDX, IDC_TIME, m_time);
    }
    // Only records, then hands the message to the base class, so the normal handling goes on. A
    // code that is not listed leaves the line empty and is not written down.
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override
    {
        // Each notification structure begins with an NMHDR, so the code can be read first and the
        // pointer cast to the larger structure only once the code says which one it is.
        const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
        std::string line;
        if (hdr->code == MCN_SELCHANGE || hdr->code == MCN_SELECT)
            line = std::string(hdr->code == MCN_SELECT ? "MCN_SELECT " : "MCN_SELCHANGE ") +
                   Day(reinterpret_cast<const NMSELCHANGE*>(lParam)->stSelStart);
        else if (hdr->code == DTN_DATETIMECHANGE)
        {
            const auto* nm = reinterpret_cast<const NMDATETIMECHANGE*>(lParam);
            // With GDT_NONE the control has no date, so the word "none" is written and st is not
            // read.
            line = "DTN_DATETIMECHANGE " + (nm->dwFlags == GDT_NONE ? std::string("none") : Day(nm->st));
        }
        else if (hdr->code == DTN_DROPDOWN)
            line = "DTN_DROPDOWN";
        else if (hdr->code == DTN_CLOSEUP)
            line = "DTN_CLOSEUP";
        if (!line.empty())
            events.push_back(std::to_string(hdr->idFrom) + " " + line);
        return CDialog::OnNotify(wParam, lParam, pResult);
    }
};

// Fills the fields in the order SYSTEMTIME declares them, where the weekday, left at 0, comes
// between month and day. Nothing is checked, which is what lets a test build 30 February.
SYSTEMTIME St(int y, int m, int d, int h = 0, int mi = 0, int s = 0)
{
    return SYSTEMTIME{static_cast<WORD>(y),  static_cast<WORD>(m), 0, static_cast<WORD>(d), static_cast<WORD>(h),
                      static_cast<WORD>(mi), static_cast<WORD>(s), 0};
}

// sendEvent delivers straight to the widget and returns once it is handled, so the effect can be
// checked at once. A full press and release is sent, as a real key would give.
void Key(QWidget* pTarget, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(pTarget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QCoreApplication::sendEvent(pTarget, &release);
}

// The point is in the target's own coordinates. On release the set of buttons still held is empty,
// as Qt reports it when the only pressed button goes up.
void Click(QWidget* pTarget, QPoint at)
{
    QMouseEvent press(QEvent::MouseButtonPress, at, pTarget->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(pTarget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, pTarget->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(pTarget, &release);
}

// Clicks day nDay (7 to 22, which the grid shows once) of the month shown.
void ClickDay(CMonthCalCtrl* pCal, int nDay)
{
    // An ASSERT here returns from this helper only, so the calling test carries on and fails later
    // on the missing events too.
    auto* pView = pCal->GetWidget()->findChild<QTableView*>();
    ASSERT_NE(pView, nullptr);
    QAbstractItemModel* pModel = pView->model();
    // Row 0 is skipped because the calendar's model keeps its weekday names there by default. The
    // scan takes the first match, so a day such as 30 could hit the tail of the previous month;
    // hence the limit on nDay.
    for (int r = 1; r < pModel->rowCount(); ++r)
        for (int c = 0; c < pModel->columnCount(); ++c)
        {
            const QModelIndex index = pModel->index(r, c);
            if (pModel->data(index, Qt::DisplayRole).toInt() == nDay)
            {
                // visualRect is in the viewport's coordinates, and the viewport is the widget that
                // receives a table's mouse events, so the click goes there and not to the view
                // itself.
                Click(pView->viewport(), pView->visualRect(index).center());
                return;
            }
        }
    FAIL() << "no day " << nDay;
}

class DateTimeTest : public ::testing::Test
{
protected:
    void SetUp() override { EnsureQtApp(); }
    void Open(CDatesDialog& dlg)
    {
        ASSERT_TRUE(dlg.CreateIndirect(DatesTemplate(), nullptr));
        dlg.GetWidget()->activateWindow();
        // The result is not checked, so a test also goes on when the window never becomes the
        // active one.
        PumpUntil([&] { return QApplication::activeWindow() == dlg.GetWidget(); }, 2000);
    }
};

TEST_F(DateTimeTest, MonthCalendarKeepsItsSelectionTodayAndRange)
{
    CDatesDialog dlg;
    Open(dlg);
    CMonthCalCtrl* pCal = dlg.Cal();
    ASSERT_NE(pCal, nullptr);
    ASSERT_TRUE(pCal->IsKindOf(RUNTIME_CLASS(CMonthCalCtrl)));

    // The selection keeps the time it was set with; the calendar shows its day.
    ASSERT_TRUE(pCal->SetCurSel(COleDateTime(2024, 2, 29, 15, 30, 0)));
    // Read back into a fresh object, so the comparison cannot pass on a value the test put there
    // itself.
    COleDateTime sel;
    ASSERT_TRUE(pCal->GetCurSel(sel));
    EXPECT_EQ(sel, COleDateTime(2024, 2, 29, 15, 30, 0));
    auto* pWidget = qobject_cast<QCalendarWidget*>(pCal->GetWidget());
    ASSERT_NE(pWidget, nullptr);
    EXPECT_EQ(pWidget->selectedDate(), QDate(2024, 2, 29));
    SYSTEMTIME st{};
    ASSERT_TRUE(pCal->GetCurSel(&st));
    // SYSTEMTIME counts weekdays from Sunday as 0, which makes Thursday 4. The selection was set
    // without a weekday, so the control has to work it out.
    EXPECT_EQ(st.wDayOfWeek, 4); // a Thursday

    pCal->SetToday(COleDateTime(2024, 3, 1, 0, 0, 0));
    COleDateTime today;
    ASSERT_TRUE(pCal->GetToday(today));
    EXPECT_EQ(today, COleDateTime(2024, 3, 1, 0, 0, 0));

    // A range pulls the selection into it and refuses days outside it.
    const COleDateTime lo(2024, 3, 10, 0, 0, 0), hi(2024, 3, 20, 0, 0, 0);
    // The selection is still 29 February, before the lower limit, so it moves to the nearest
    // allowed day, 10 March.
    ASSERT_TRUE(pCal->SetRange(&lo, &hi));
    ASSERT_TRUE(pCal->GetCurSel(sel));
    EXPECT_EQ(sel.GetMonth(), 3);
    EXPECT_EQ(sel.GetDay(), 10);
    // One day past the upper limit is refused, while the limit itself, set next, is accepted: the
    // range includes both ends.
    EXPECT_FALSE(pCal->SetCurSel(COleDateTime(2024, 3, 21, 0, 0, 0)));
    EXPECT_TRUE(pCal->SetCurSel(COleDateTime(2024, 3, 20, 0, 0, 0)));
    COleDateTime gotLo, gotHi;
    // The flags say which limits are set; here both were given.
    EXPECT_EQ(pCal->GetRange(&gotLo, &gotHi), GDTR_MIN | GDTR_MAX);
    EXPECT_EQ(gotLo, lo);
    EXPECT_EQ(gotHi, hi);
    // A backwards range, a date that does not exist and a null date are refused.
    EXPECT_FALSE(pCal->SetRange(&hi, &lo));
    SYSTEMTIME feb30 = St(2023, 2, 30);
    EXPECT_FALSE(pCal->SetCurSel(&feb30));
    COleDateTime nullDate;
    nullDate.SetStatus(COleDateTime::null);
    EXPECT_FALSE(pCal->SetCurSel(nullDate));
    // This also covers SetRange, which moved the selection from 29 February to 10 March without a
    // notification.
    EXPECT_TRUE(dlg.events.empty()) << "setting tells nobody";
    dlg.DestroyWindow();
}

TEST_F(DateTimeTest, MonthCalendarCreatedAtAPointTakesItsMinimumSize)
{
    CDatesDialog dlg;
    Open(dlg);
    CMonthCalCtrl cal;
    // This overload takes a point and no size, so the control has to size itself. The id 500 is
    // clear of those in the template.
    ASSERT_TRUE(cal.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | MCS_NOTODAY, CPoint(0, 0), &dlg, 500));
    CRect min;
    ASSERT_TRUE(cal.GetMinReqRect(&min));
    // Only loose lower bounds, enough to rule out an empty rectangle; the exact match with the
    // window is checked below.
    EXPECT_GT(min.Width(), 100);
    EXPECT_GT(min.Height(), 80);
    CRect rc;
    cal.GetWindowRect(&rc);
    EXPECT_EQ(rc.Width(), min.Width());
    EXPECT_EQ(rc.Height(), min.Height());
    // The calendar is a child of the dialog, so its window goes here while the cal object is still
    // alive.
    dlg.DestroyWindow();
}

TEST_F(DateTimeTest, PickerKeepsItsTimeRangeAndNoneState)
{
    CDatesDialog dlg;
    Open(dlg);
    CDateTimeCtrl* pDate = dlg.Picker(IDC_DATE);
    CDateTimeCtrl* pTime = dlg.Picker(IDC_TIME);
    ASSERT_TRUE(pDate != nullptr && pTime != nullptr);

    // The date picker displays no time of day, yet 9:45:10 must survive the round trip below.
    ASSERT_TRUE(pDate->SetTime(COleDateTime(2025, 4, 1, 9, 45, 10)));
    COleDateTime got;
    ASSERT_TRUE(pDate->GetTime(got));
    EXPECT_EQ(got, COleDateTime(2025, 4, 1, 9, 45, 10));
    auto* pEdit = pDate->GetWidget()->findChild<QDateTimeEdit*>();
    ASSERT_NE(pEdit, nullptr);
    EXPECT_EQ(pEdit->text(), QStringLiteral("2025/04/01"));
    EXPECT_TRUE(pEdit->calendarPopup());
    // The time picker shows the time with arrows, no calendar.
    auto* pTimeEdit = pTime->GetWidget()->findChild<QDateTimeEdit*>();
    ASSERT_NE(pTimeEdit, nullptr);
    ASSERT_TRUE(pTime->SetTime(COleDateTime(2025, 4, 1, 9, 5, 7)));
    EXPECT_EQ(pTimeEdit->text(), QStringLiteral("9:05:07"));
    EXPECT_FALSE(pTimeEdit->calendarPopup());

    // DTS_SHOWNONE: cleared, the control has no time and says so.
    auto* pCheck = pDate->GetWidget()->findChild<QCheckBox*>();
    ASSERT_NE(pCheck, nullptr);
    EXPECT_TRUE(pCheck->isChecked());
    // The cast selects the SYSTEMTIME overload, where a null pointer means "no date".
    ASSERT_TRUE(pDate->SetTime(static_cast<const SYSTEMTIME*>(nullptr)));
    EXPECT_FALSE(pCheck->isChecked());
    SYSTEMTIME st{};
    EXPECT_EQ(pDate->GetTime(&st), GDT_NONE);
    // On failure the result is marked null, so got no longer passes for the 2025 date read
    // earlier.
    EXPECT_FALSE(pDate->GetTime(got));
    EXPECT_EQ(got.GetStatus(), COleDateTime::null);
    // Without DTS_SHOWNONE there is no "none".
    EXPECT_FALSE(pTime->SetTime(static_cast<const SYSTEMTIME*>(nullptr)));

    // The range refuses times outside it and pulls the time in.
    const COleDateTime lo(2025, 1, 1, 0, 0, 0), hi(2025, 12, 31, 23, 59, 59);
    // Gives the cleared picker a date again, one past the coming upper limit, so that SetRange has
    // something to pull in. It lands on the limit with its time, 23:59:59.
    ASSERT_TRUE(pDate->SetTime(COleDateTime(2026, 6, 1, 0, 0, 0)));
    ASSERT_TRUE(pDate->SetRange(&lo, &hi));
    ASSERT_TRUE(pDate->GetTime(got));
    EXPECT_EQ(got, hi);
    EXPECT_FALSE(pDate->SetTime(COleDateTime(2024, 12, 31, 0, 0, 0)));
    EXPECT_TRUE(pDate->SetTime(COleDateTime(2025, 7, 7, 0, 0, 0)));
    EXPECT_TRUE(dlg.events.empty()) << "setting tells nobody";

    // Formats: the long date of the style, then one of the program's own.
    ASSERT_TRUE(pDate->SetFormat(J("yyyy'年'M'月'd'日' (ddd)")));
    EXPECT_EQ(U(FromQString(pEdit->text())), "2025年7月7日 (月)");
    // A null format drops the custom one and brings back the display the control started with.
    ASSERT_TRUE(pDate->SetFormat(nullptr));
    EXPECT_EQ(pEdit->text(), QStringLiteral("2025/07/07"));
    dlg.DestroyWindow();
}

TEST_F(DateTimeTest, FormatLettersBecomeQtFormats)
{
    struct Row
    {
        const char* platform; // UTF-8
        const char* qt;
    };
    // Letter runs map to the nearest Qt run: "y" becomes "yy", "yyy" becomes "yyyy", "ddddd"
    // becomes "dddd" and "tt" becomes "AP". Everything else is quoted so that Qt does not read it
    // as a format, and neighbouring literals join into one quoted run, as in 'it''s' followed by a
    // space. "gg" has no counterpart and vanishes, leaving its space, and a quote left open is
    // closed at the end.
    const std::vector<Row> rows = {
        {"yyyy/MM/dd", "yyyy'/'MM'/'dd"},
        {"yy.M.d", "yy'.'M'.'d"},
        {"y", "yy"},
        {"yyy", "yyyy"},
        {"dddd, MMMM dd", "dddd', 'MMMM' 'dd"},
        {"ddddd", "dddd"},
        {"hh:mm:ss tt", "hh':'mm':'ss' 'AP"},
        {"H'時'mm'分'", "H'時'mm'分'"},
        {"'it''s' HH", "'it''s 'HH"},
        {"gg yyyy", "' 'yyyy"},
        {"zap", "'zap'"},
        {"'unclosed", "'unclosed'"},
        {"", ""},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.platform);
        EXPECT_EQ(AfxDateTimeFormatToQt(J(row.platform)).toStdString(), row.qt);
    }
}

TEST_F(DateTimeTest, DataExchangeMovesDatesBothWays)
{
    CDatesDialog dlg;
    // Set before Open, because the exchange that runs while the dialog is created copies the
    // members into the controls.
    dlg.m_date = COleDateTime(2023, 11, 3, 8, 0, 0);
    dlg.m_time = CTime(2023, 11, 3, 18, 20, 5);
    Open(dlg); // OnInitDialog exchanges in
    COleDateTime shown;
    ASSERT_TRUE(dlg.Picker(IDC_DATE)->GetTime(shown));
    EXPECT_EQ(shown, dlg.m_date);
    CTime shownTime;
    ASSERT_EQ(dlg.Picker(IDC_TIME)->GetTime(shownTime), GDT_VALID);
    EXPECT_EQ(shownTime, dlg.m_time);

    // The user moves the day; saving reads it back.
    auto* pEdit = dlg.Picker(IDC_DATE)->GetWidget()->findChild<QDateTimeEdit*>();
    pEdit->setFocus();
    // Up steps the section that is current, so the day has to be chosen first or another part of
    // the date might change.
    pEdit->setCurrentSection(QDateTimeEdit::DaySection);
    Key(pEdit, Qt::Key_Up);
    ASSERT_TRUE(dlg.UpdateData(TRUE));
    // Only the day moved, from 3 to 4; the hour the picker does not display is still 8.
    EXPECT_EQ(dlg.m_date, COleDateTime(2023, 11, 4, 8, 0, 0));

    // Cleared by the user, it saves a null date; a null date clears it again.
    auto* pCheck = dlg.Picker(IDC_DATE)->GetWidget()->findChild<QCheckBox*>();
    pCheck->click();
    ASSERT_TRUE(dlg.UpdateData(TRUE));
    EXPECT_EQ(dlg.m_date.GetStatus(), COleDateTime::null);
    // A real date first, so that the box is checked again and the null date after it has something
    // to clear.
    dlg.m_date = COleDateTime(2020, 1, 2, 0, 0, 0);
    ASSERT_TRUE(dlg.UpdateData(FALSE));
    EXPECT_TRUE(pCheck->isChecked());
    dlg.m_date.SetStatus(COleDateTime::null);
    ASSERT_TRUE(dlg.UpdateData(FALSE));
    EXPECT_FALSE(pCheck->isChecked());
    dlg.DestroyWindow();
}

// Table-driven: each row brings its control into a known state, performs one action and lists the
// exact notifications wanted. The rows with an empty list show that setters report nothing, in
// contrast to the same change made by the user.
TEST_F(DateTimeTest, DateControlsTellTheParentWhatTheUserDid)
{
    const std::string cal = std::to_string(IDC_CAL) + " ";
    const std::string date = std::to_string(IDC_DATE) + " ";
    struct Row
    {
        const char* control;
        const char* action;
        std::function<void(CDatesDialog&)> prepare;
        std::function<void(CDatesDialog&)> act;
        std::vector<std::string> expected;
    };
    // Starts from 10 May 2024, which lets a row tell a click on the selected day from a click on
    // another one.
    auto selectCal = [](CDatesDialog& d) { ASSERT_TRUE(d.Cal()->SetCurSel(COleDateTime(2024, 5, 10, 0, 0, 0))); };
    auto calView = [](CDatesDialog& d) { return d.Cal()->GetWidget()->findChild<QTableView*>(); };
    auto dateEdit = [](CDatesDialog& d) { return d.Picker(IDC_DATE)->GetWidget()->findChild<QDateTimeEdit*>(); };
    auto setDate = [](CDatesDialog& d) {
        ASSERT_TRUE(d.Picker(IDC_DATE)->SetTime(COleDateTime(2024, 5, 10, 0, 0, 0)));
    };
    const std::vector<Row> rows = {
        {"month calendar",
         "a click on another day",
         selectCal,
         [](CDatesDialog& d) { ClickDay(d.Cal(), 15); },
         {cal + "MCN_SELCHANGE 2024-5-15", cal + "MCN_SELECT 2024-5-15"}},
        {"month calendar",
         "a click on the selected day",
         selectCal,
         [](CDatesDialog& d) { ClickDay(d.Cal(), 10); },
         {cal + "MCN_SELECT 2024-5-10"}},
        {"month calendar",
         "the Right key",
         selectCal,
         [calView](CDatesDialog& d) {
             calView(d)->setFocus();
             // The key moves the selection from 10 to 11 May and gives only MCN_SELCHANGE;
             // MCN_SELECT is expected for clicks, even one on the day already selected.
             Key(calView(d), Qt::Key_Right);
         },
         {cal + "MCN_SELCHANGE 2024-5-11"}},
        {"month calendar",
         "SetCurSel",
         selectCal,
         [](CDatesDialog& d) { d.Cal()->SetCurSel(COleDateTime(2024, 5, 12, 0, 0, 0)); },
         {}},
        {"date picker",
         "the Up key on the day",
         setDate,
         [dateEdit](CDatesDialog& d) {
             dateEdit(d)->setFocus();
             dateEdit(d)->setCurrentSection(QDateTimeEdit::DaySection);
             Key(dateEdit(d), Qt::Key_Up);
         },
         {date + "DTN_DATETIMECHANGE 2024-5-11"}},
        {"date picker",
         "the check box cleared and set",
         setDate,
         [](CDatesDialog& d) {
             auto* pCheck = d.Picker(IDC_DATE)->GetWidget()->findChild<QCheckBox*>();
             // The first click clears the box and reports "none"; the second sets it again and
             // must bring back the former date, 10 May.
             pCheck->click();
             pCheck->click();
         },
         {date + "DTN_DATETIMECHANGE none", date + "DTN_DATETIMECHANGE 2024-5-10"}},
        {"date picker",
         "the calendar dropped and closed",
         setDate,
         [dateEdit](CDatesDialog& d) {
             // A click on the arrow drops the calendar; Escape closes it.
             QDateTimeEdit* pEdit = dateEdit(d);
             // Six pixels in from the right edge at half height, which is meant to land on the
             // drop-down arrow.
             Click(pEdit, QPoint(pEdit->width() - 6, pEdit->height() / 2));
             QCalendarWidget* pPopup = pEdit->calendarWidget();
             ASSERT_NE(pPopup, nullptr);
             ASSERT_TRUE(pPopup->window()->isVisible());
             // Escape goes to the popup's own window, since that is what has to close, not the
             // picker beneath it.
             Key(pPopup->window(), Qt::Key_Escape);
             EXPECT_FALSE(pPopup->window()->isVisible());
         },
         {date + "DTN_DROPDOWN", date + "DTN_CLOSEUP"}},
        {"date picker",
         "SetTime",
         setDate,
         [](CDatesDialog& d) { d.Picker(IDC_DATE)->SetTime(COleDateTime(2024, 6, 1, 0, 0, 0)); },
         {}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(std::string(row.control) + ": " + row.action);
        // A new dialog for each row, so no selection, focus or event carries over from the row
        // before.
        CDatesDialog dlg;
        Open(dlg);
        row.prepare(dlg);
        // Drops whatever opening and preparing caused, so the list holds the events of the action
        // alone.
        dlg.events.clear();
        row.act(dlg);
        // Lets queued messages arrive before the comparison, so a late or surplus notification is
        // caught as well.
        PumpPending();
        EXPECT_EQ(dlg.events, row.expected);
        dlg.DestroyWindow();
    }
}

} // namespace

} // namespace date_time_test
