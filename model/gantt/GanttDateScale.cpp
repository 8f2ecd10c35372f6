// The Gantt date scale: label formats, cell metrics and the laid-out cells.
#include "model/gantt/GanttDateScale.h"

#include "foundation/calendar/EraDate.h"
#include "foundation/calendar/Holiday.h"
#include "foundation/calendar/LunarCalendar.h"
#include "foundation/device/ColorUtil.h"
#include "framework/core/MulDiv.h"
#include "model/element/OlvoObject.h"
#include "model/settings/ProgramSettings.h"

#include <algorithm>
#include <climits>
#include <memory>

namespace
{

// Indices of the settings' DateScaleFormats (the two cell-date lists come
// first).
constexpr int kFirstScaleList = 2;

// Applied to day labels in this order of rank: holiday, Sunday, Saturday, then black.
constexpr COLORREF kHolidayColor = RGB(255, 128, 128);
constexpr COLORREF kSundayColor = RGB(255, 0, 0);
constexpr COLORREF kSaturdayColor = RGB(0, 0, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

// The texts are spelled as Shift-JIS bytes, so they do not depend on how the source file is
// encoded.
constexpr const char* kAm = "\x8C\xDF\x91\x4F"; // 午前
constexpr const char* kPm = "\x8C\xDF\x8C\xE3"; // 午後
constexpr const char* kUpper = "\x8F\xE3";      // 上
constexpr const char* kMiddle = "\x92\x86";     // 中
constexpr const char* kLower = "\x89\xBA";      // 下
constexpr const char* kMonthInitials = "JFMAMJJASOND";

// Days since 0000-03-01 of the proleptic Gregorian calendar: counts run on
// across month and year ends.
long DayNumber(int y, int m, int d)
{
    // January and February count as months of the year before, which puts the leap day at the very
    // end of the counted year.
    y -= m <= 2;
    // Rounds down for negative years as well, so yoe stays within 0 to 399.
    const long era = (y >= 0 ? y : y - 399) / 400;
    const long yoe = y - era * 400;
    // Gives the day within a year that begins on 1 March, as 0. For 1 January the month index is
    // 10, and (153 * 10 + 2) / 5 = 306, the number of days from March to December.
    const long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // A 400-year cycle has 146097 days. Only differences between two results matter to the
    // callers.
    return era * 146097 + doe;
}

long DayNumber(const COleDateTime& date)
{
    return DayNumber(date.GetYear(), date.GetMonth(), date.GetDay());
}

// Indices that run on across a year end, for the counters.
long MonthIndex(const COleDateTime& date)
{
    // December 2023 gives 24288 and January 2024 gives 24289, so the difference is 1 across the
    // year end.
    return date.GetYear() * 12L + date.GetMonth();
}

long PeriodIndex(const COleDateTime& date, int nMonths)
{
    // nMonths must divide 12. For quarters, November 2023 gives 2023 * 4 + 4 = 8096 and January
    // 2024 gives 2024 * 4 + 1 = 8097.
    return date.GetYear() * (12L / nMonths) + (date.GetMonth() + nMonths - 1) / nMonths;
}

CString Number(long n, const char* pszFormat = "%ld")
{
    // The argument is a long, so a format passed in needs the l modifier, as in "%02ld".
    CString s;
    s.Format(pszFormat, n);
    return s;
}

bool IsValid(const COleDateTime& date)
{
    return date.GetStatus() == COleDateTime::valid;
}

COleDateTime DateOf(int y, int m, int d, int h = 0)
{
    return COleDateTime(y, m, d, h, 0, 0);
}

COleDateTime FirstOfNextMonth(const COleDateTime& date, int nMonths = 1)
{
    // Counts months from 0 to carry the year: December plus one is 11 + 1 = 12, which gives the
    // next year and month 1. The day is always 1, whatever day the date had.
    const int m = date.GetMonth() - 1 + nMonths;
    return DateOf(date.GetYear() + m / 12, m % 12 + 1, 1);
}

COleDateTime DaysLater(const COleDateTime& date, int nDays)
{
    return date + COleDateTimeSpan(nDays, 0, 0, 0);
}

// A document can claim any length: products of it stay in range.
int Product(int a, int b)
{
    return static_cast<int>(std::clamp<long long>(static_cast<long long>(a) * b, INT_MIN, INT_MAX));
}

// The first month of the calendar period (quarter or half year) of a month.
int PeriodFirstMonth(int nMonth, int nMonths)
{
    // August gives 7 / 3 * 3 + 1 = 7 for quarters, and 7 / 6 * 6 + 1 = 7 for half years.
    return (nMonth - 1) / nMonths * nMonths + 1;
}

} // namespace

const std::vector<CString>& GetGanttScaleFormats(GanttScaleList list)
{
    // The enum value is used as an index, so the order of GanttScaleList has to match the order of
    // the settings' lists.
    return GetProgramSettings().DateScaleFormats[kFirstScaleList + static_cast<int>(list)];
}

int GetTenDayPeriod(int nDay)
{
    // The clamp keeps the 31st in the last period: 30 / 10 is 3, which becomes 2.
    return std::clamp((nDay - 1) / 10, 0, 2);
}

// Works in two passes. Format first expands the standard date codes and turns "%%" into "%"; the
// replacements below then act on the codes left over. A chart code therefore has to be written
// with a doubled percent sign, "%%q" for the quarter, or the first pass would take it.
CString ExpandGanttDateCodes(const char* pszFormat, const COleDateTime& date, const COleDateTime& start,
                             const COleDateTime& end)
{
    CString s = date.Format(pszFormat);
    if (!IsValid(date))
        return s;
    // Without a valid start the date stands in for it, and without a valid end the start does, so
    // the counters below always have dates to work with.
    const COleDateTime& st = IsValid(start) ? start : date;
    const COleDateTime& en = IsValid(end) ? end : st;

    const int hour = date.GetHour();
    const int month = date.GetMonth();
    const int period = GetTenDayPeriod(date.GetDay());
    s.Replace("%P", hour < 12 ? kAm : kPm);
    // Hours run from 00 to 11, so noon shows as 00.
    s.Replace("%i", Number(hour % 12, "%02ld"));
    s.Replace("%Y", FormatEraYear(date, FALSE));
    s.Replace("%y", FormatEraYear(date, TRUE));
    s.Replace("%H", month <= 6 ? kUpper : kLower);
    // Half year and quarter count from 1: June gives 11 / 6 = 1 and July 12 / 6 = 2.
    s.Replace("%h", Number((month + 5) / 6));
    s.Replace("%q", Number((month + 2) / 3));
    s.Replace("%b", CString(kMonthInitials[month - 1]));
    const char* periodNames[3] = {kUpper, kMiddle, kLower};
    s.Replace("%M", periodNames[period]);
    s.Replace("%m", period == 0 ? "B" : period == 1 ? "M" : "E");
    // The first day of the ten-day period: the 24th is in period 2 and gives 21.
    s.Replace("%d", Number(period * 10 + 1, "%02ld"));
    s.Replace("%W", Number(date.GetDayOfYear() / 7 + 1));
    // GetDayOfWeek counts from 1 for Sunday; the kanji lookup is given a number from 0.
    s.Replace("%a", GetWeekdayKanji(date.GetDayOfWeek() - 1));
    s.Replace("%A", GetRokuyo(date));

    if (s.Find("%s") < 0 && s.Find("%e") < 0)
        return s;
    // Days of the year count from 1, as for "%W", and on from the start's
    // year, so a year end does not turn the counters back.
    const long base = DayNumber(st.GetYear(), 1, 1) - 1;
    const long o = DayNumber(date) - base;
    const long os = DayNumber(st) - base;
    const long oe = DayNumber(en) - base;
    s.Replace("%so", Number(hour - st.GetHour() + 1));
    s.Replace("%eo", Number(en.GetHour() - hour + 1));
    s.Replace("%sy", Number(date.GetYear() - st.GetYear() + 1));
    s.Replace("%ey", Number(en.GetYear() - date.GetYear() + 1));
    s.Replace("%sh", Number(PeriodIndex(date, 6) - PeriodIndex(st, 6) + 1));
    s.Replace("%eh", Number(PeriodIndex(en, 6) - PeriodIndex(date, 6) + 1));
    s.Replace("%sq", Number(PeriodIndex(date, 3) - PeriodIndex(st, 3) + 1));
    s.Replace("%eq", Number(PeriodIndex(en, 3) - PeriodIndex(date, 3) + 1));
    s.Replace("%sm", Number(MonthIndex(date) - MonthIndex(st) + 1));
    s.Replace("%em", Number(MonthIndex(en) - MonthIndex(date) + 1));
    // Weeks are sevenths of that running day count. In the same example 367 / 7 + 1 - 364 / 7 = 1,
    // still the first week.
    s.Replace("%sw", Number(o / 7 + 1 - os / 7));
    s.Replace("%ew", Number(oe / 7 - o / 7 + 1));
    s.Replace("%sd", Number(o - os + 1));
    // The date itself is not counted here, so the end day gives 0, while "%sd" gives 1 on the
    // start day.
    s.Replace("%ed", Number(oe - o));
    return s;
}

// Works out how many lower scale cells there are and how wide, from plain numbers and without the
// chart. For most units nFirst is the width of a first cell that may be cut short and nWidth that
// of a full cell; the week and month cases below use them differently. Widths treat each month as
// 30 days.
GanttScaleMetrics CalcGanttScaleMetrics(const GanttScaleMetricsInput& in)
{
    GanttScaleMetrics r;
    r.nCount = std::max(in.nCount, 0);
    r.nCellCount = r.nCount;
    r.nWidth = std::max(in.nWidth, 0);
    // With no length or no valid dates there are no cells, and the layout loop does not run.
    if (r.nCount == 0 || !IsValid(in.start) || !IsValid(in.end))
    {
        r.nCellCount = 0;
        return r;
    }
    const int width = r.nWidth;
    const int sy = in.start.GetYear(), sm = in.start.GetMonth(), sd = in.start.GetDay();
    const int ey = in.end.GetYear(), em = in.end.GetMonth(), ed = in.end.GetDay();
    // Month difference without regard to the day: 31 January to 1 February gives 1.
    const int months = (ey - sy) * 12 + em - sm;
    const int termDays = std::max(in.nTermDays, 1);
    const int scaleDays = std::max(in.nScaleDays, 1);
    switch (in.nSmallUnit)
    {
    case 1: {
        // Rounds up to whole cells: 30 terms of one day on a seven-day scale give (7 + 29) / 7 =
        // 5. The product is taken in 64 bits because the length comes from a document.
        const long long cells = static_cast<long long>(termDays) * (scaleDays / termDays + r.nCount - 1) / scaleDays;
        // The width of every week, not just of the first. It divides by the number of days, so it
        // must come before nCount is replaced by the cell count.
        if (in.nTermUnit == 0)
            r.nFirst = MulDiv(width, 7, r.nCount);
        r.nCellCount = static_cast<int>(std::min<long long>(cells, MaxGanttScaleCells));
        r.nCount = r.nCellCount;
        break;
    }
    case 2: {
        // Days count from 0 and stop at 29, so the 31st falls into the third period. From 5
        // January to 20 February d0 is 4, d1 is 19 and k is 3 + 1 - 0 = 4, which gives five cells.
        const int d0 = std::min(sd - 1, 29);
        const int d1 = std::min(ed - 1, 29);
        const int k = months * 3 + d1 / 10 - d0 / 10;
        r.nCellCount = std::max(k + 1, 1);
        if (r.nCellCount > 1)
        {
            // t is the whole span in days. In that example 20 % 10 is 0, so n stays 4 and t is 0 +
            // 40 - 4 + 10 = 46. The first cell takes 6 parts of 46 and each full cell 10. An end
            // inside a period adds only its own days.
            const int n = k - ((d1 + 1) % 10 != 0 ? 1 : 0);
            const int t = std::max((d1 + 1) % 10 + n * 10 - d0 % 10 + 10, 1);
            r.nFirst = MulDiv(width, 10 - d0 % 10, t);
            r.nWidth = MulDiv(width, 10, t);
        }
        // A single cell fills the scale.
        if (r.nFirst == 0)
            r.nFirst = width;
        break;
    }
    case 3:
        if (in.nTermUnit == 3)
        {
            // In this case nFirst is no width but the distance by which the month grid is shifted
            // left. A start on the 16th with three months and a width of 600 gives 15 * 600 / 90 =
            // 100. The grid then ends short of the right edge, so one more cell is needed.
            r.nFirst = MulDiv(sd - 1, width, Product(r.nCount, 30));
            if (sd != 1)
                r.nCellCount++;
        }
        else
        {
            // The span is a count of days here. With 90 days, a width of 900 and a start on the
            // 11th, the first cell gets 20 days or 200 and a full month 300.
            const int whole = std::max(Product(r.nCount, termDays), 1);
            r.nFirst = MulDiv(width, 31 - sd, whole);
            r.nWidth = MulDiv(width, 30, whole);
            r.nCellCount = std::max(months + 1, 1);
        }
        break;
    case 4:
    case 5: {
        const int p = in.nSmallUnit == 4 ? 3 : 6;
        const int d = std::max(months * 30 + ed - sd, 1);
        r.nWidth = MulDiv(p * 30, width, d);
        // Months from the start month to the next period, or 0 if the start month opens one. For
        // quarters January gives 0, February 2 and March 1.
        const int t = (p - (sm + p - 1) % p) % p;
        int aligned = sm;
        if (t != 0)
        {
            // A start on 11 February leaves 2 * 30 - 11 + 1 = 50 days to the next quarter. aligned
            // becomes 2 + 2 - 3 = 1, the first month of the quarter that holds the start.
            r.nFirst = MulDiv(t * 30 - sd + 1, width, d);
            aligned = sm + t - p;
        }
        else
            r.nFirst = width;
        // Counts every period touched: February to August of one year gives (8 - 1 + 3) / 3 = 3
        // quarters.
        r.nCellCount = std::max((em + (ey - sy) * 12 - aligned + p) / p, 1);
        // When the start month opens a period and more cells follow, the first cell must not keep
        // the full width set above; it gets the rest of its own period.
        if (r.nCellCount > 1 && t == 0)
            r.nFirst = MulDiv((12 - sm) % p * 30 - sd + 30, width, d);
        break;
    }
    default:
        break;
    }
    // Caps what a document can ask for, so the layout never builds more than MaxGanttScaleCells
    // cells.
    r.nCellCount = std::clamp(r.nCellCount, 0, MaxGanttScaleCells);
    return r;
}

// ---------------------------------------------------------------------------
// Members of the chart.

namespace
{

// The chart's start, its length in terms and its last day.
struct ChartSpan
{
    COleDateTime start;
    COleDateTime end;
    int nLength = 0;
};

// Finds the dates that the counters in the labels refer to. This reads the chart's tasks, so the
// layout calls it once and passes the result on.
ChartSpan GetChartSpan(const COlvoObject& chart)
{
    ChartSpan span;
    span.nLength = chart.GetGanttStartDate(span.start);
    const int unit = chart.GetGanttTermUnit();
    if (unit == 0 && (chart.GetGanttExclusive() & 0x1000) == 0)
    {
        // One column per calendar day.
        span.end = DaysLater(span.start, std::max(span.nLength - 1, 0));
        return span;
    }
    // The length may count excluded hours as columns; the end is the last
    // working term of the tasks.
    span.end = chart.AddGanttTerms(span.start, chart.CalcGanttLength(), true);
    // Keeps the end usable and never before the start, so a chart that gives no proper end counts
    // as one day.
    if (!IsValid(span.end) || span.end < span.start)
        span.end = span.start;
    return span;
}

// The lower scale cell (bar column, row 1); null when there is none.
COlvoObject* LowerScaleCell(const COlvoObject& chart)
{
    const TableSheetProperty& ts = chart.m_ObjectData.Property.TableSheet;
    if (!chart.IsGanttChart() || ts.RowCount < 2)
        return nullptr;
    return chart.GetCell(COlvoObject::GanttRoleColumn(ts.BarCol), 1);
}

// The label of a unit's list entry, or the unit's fixed text when the list
// has no such entry (never loaded, or an index a document holds past it).
// The layout passes the chart's span, found once for all its cells.
CString FormatLabel(const COlvoObject& chart, GanttScaleList list, int nFormat, const COleDateTime& date,
                    const ChartSpan* pSpan)
{
    const std::vector<CString>& formats = GetGanttScaleFormats(list);
    if (nFormat >= 0 && static_cast<size_t>(nFormat) < formats.size())
    {
        const CString& format = formats[static_cast<size_t>(nFormat)];
        // With a span given, the search through the tasks is saved for every label. Without one,
        // the chart's own method finds the span if the format needs it.
        return pSpan ? ExpandGanttDateCodes(format, date, pSpan->start, pSpan->end)
                     : chart.ExpandGanttDateFormat(format, date);
    }
    CString s;
    switch (list)
    {
    case GanttScaleList::Hour:
        s.Format("%d", date.GetHour());
        break;
    case GanttScaleList::HalfDay:
        s = date.Format("%p");
        break;
    case GanttScaleList::Day:
        s.Format("%d", date.GetDay());
        break;
    case GanttScaleList::Week:
        s.Format("%d", date.GetDayOfYear() / 7);
        break;
    case GanttScaleList::TenDays:
        s.Format("%d", GetTenDayPeriod(date.GetDay()) + 1);
        break;
    case GanttScaleList::Month:
        s.Format("%d %d", date.GetYear(), date.GetMonth());
        break;
    case GanttScaleList::Quarter:
        s.Format("%d Q%d", date.GetYear(), (date.GetMonth() + 2) / 3);
        break;
    case GanttScaleList::HalfYear:
        s.Format("%d H%d", date.GetYear(), (date.GetMonth() + 5) / 6);
        break;
    case GanttScaleList::Year:
        s.Format("%d", date.GetYear());
        break;
    }
    return s;
}

} // namespace

CString COlvoObject::ExpandGanttDateFormat(const char* pszFormat, const COleDateTime& date) const
{
    // May be called on the chart or on one of its cells. Elsewhere the date serves as its own
    // start and end, so "%sd" gives 1.
    const COlvoObject* pChart = IsGanttChart() ? this : (IsInGanttChart() ? m_pParent : nullptr);
    const CString format(pszFormat);
    // Only "%s" and "%e" in the format can make counters, and only they need
    // the chart's span, which walks its tasks.
    if (pChart == nullptr || (format.Find("%s") < 0 && format.Find("%e") < 0))
        return ExpandGanttDateCodes(format, date, date, date);
    const ChartSpan span = GetChartSpan(*pChart);
    return ExpandGanttDateCodes(format, date, span.start, span.end);
}

CString COlvoObject::FormatGanttHourLabel(int nFormat, const COleDateTime& date) const
{
    // This and the eight methods below pass no span; a format with counters then makes each call
    // work the span out anew.
    return FormatLabel(*this, GanttScaleList::Hour, nFormat, date, nullptr);
}

CString COlvoObject::FormatGanttHalfDayLabel(int nFormat, const COleDateTime& date) const
{
    return FormatLabel(*this, GanttScaleList::HalfDay, nFormat, date, nullptr);
}

CString COlvoObject::FormatGanttDayLabel(int nFormat, const COleDateTime& date) const
{
    return FormatLabel(*this, GanttScaleList::Day, nFormat, date, nullptr);
}

CString COlvoObject::FormatGanttWeekLabel(int nFormat, const COleDateTime& date) const
{
    return FormatLabel(*this, GanttScaleList::Week, nFormat, date, nullptr);
}

CString COlvoObject::FormatGanttTenDayLabel(int nFormat, const COleDateTime& date) const
{
    return FormatLabel(*this, GanttScaleList::TenDays, nFormat, date, nullptr);
}

CString COlvoObject::FormatGanttMonthLabel(int nFormat, const COleDateTime& date) const
{
    return FormatLabel(*this, GanttScaleList::Month, nFormat, date, nullptr);
}

CString COlvoObject::FormatGanttQuarterLabel(int nFormat, const COleDateTime& date) const
{
    return FormatLabel(*this, GanttScaleList::Quarter, nFormat, date, nullptr);
}

CString COlvoObject::FormatGanttHalfYearLabel(int nFormat, const COleDateTime& date) const
{
    return FormatLabel(*this, GanttScaleList::HalfYear, nFormat, date, nullptr);
}

CString COlvoObject::FormatGanttYearLabel(int nFormat, const COleDateTime& date) const
{
    return FormatLabel(*this, GanttScaleList::Year, nFormat, date, nullptr);
}

namespace
{

// Gathers the chart's values for CalcGanttScaleMetrics and also returns the span and the scale's
// rectangle for the layout. Without a lower scale cell the result and the rectangle are empty and
// span is left alone.
GanttScaleMetrics ChartMetrics(const COlvoObject& chart, ChartSpan& span, CRect& rcScale)
{
    rcScale.SetRectEmpty();
    COlvoObject* pCell = LowerScaleCell(chart);
    if (pCell == nullptr)
        return {};
    rcScale = pCell->m_ObjectData.Rect;
    rcScale.NormalizeRect();
    // Takes 5 off at the left and the right. A cell narrower than 10 would turn inside out, so its
    // width is set to 0 instead.
    rcScale.DeflateRect(5, 0);
    if (rcScale.right < rcScale.left)
        rcScale.right = rcScale.left;

    span = GetChartSpan(chart);
    GanttScaleMetricsInput in;
    in.start = span.start;
    in.nCount = span.nLength;
    in.nTermUnit = chart.GetGanttTermUnit();
    in.nSmallUnit = chart.GetGanttSmallUnit();
    in.nTermDays = chart.GetGanttTermDays();
    in.nScaleDays = chart.GetGanttScaleDays();
    in.nWidth = rcScale.Width();
    // This end lies one day past the last column, unlike span.end, so that the metrics measure the
    // full length from the start.
    in.end = in.nTermUnit == 0 ? DaysLater(span.start, std::max(span.nLength, 0))
                               : chart.AdvanceGanttDate(span.start, span.nLength, true);
    return CalcGanttScaleMetrics(in);
}

} // namespace

// Measures afresh on each call and neither reads nor fills the cached cells.
void COlvoObject::GetGanttScaleMetrics(int& nCount, int& nCellCount, int& nWidth, int& nFirst) const
{
    ChartSpan span;
    CRect rc;
    const GanttScaleMetrics m = ChartMetrics(*this, span, rc);
    nCount = m.nCount;
    nCellCount = m.nCellCount;
    nWidth = m.nWidth;
    nFirst = m.nFirst;
}

// Decides whether the upper row gets a label at this date; on false strLabel is unchanged.
// Quarters, half years and years are labelled in their last month. bLast forces the label where
// the chart ends inside a period: an end in August still gets its half-year text.
bool COlvoObject::GetGanttMiddleLabel(const COleDateTime& date, bool bLast, CString& strLabel) const
{
    const int nFormat = GetGanttMiddleFormat();
    const int month = date.GetMonth();
    switch (GetGanttMiddleUnit())
    {
    case 0:
        strLabel = FormatGanttMonthLabel(nFormat, date);
        return true;
    case 1:
        if (!bLast && month % 3 != 0)
            return false;
        strLabel = FormatGanttQuarterLabel(nFormat, date);
        return true;
    case 2:
        if (!bLast && month % 6 != 0)
            return false;
        strLabel = FormatGanttHalfYearLabel(nFormat, date);
        return true;
    case 3:
        if (!bLast && month != 12)
            return false;
        strLabel = FormatGanttYearLabel(nFormat, date);
        return true;
    case -2:
        strLabel = FormatGanttHalfDayLabel(nFormat, date);
        return true;
    case -1:
        strLabel = FormatGanttDayLabel(nFormat, date);
        return true;
    default:
        return false;
    }
}

// Fills the four measures in every case, but returns true only if the cells were built anew. False
// means either that the cached cells still hold or that there is no lower scale cell.
bool COlvoObject::LayoutGanttScale(int& nCount, int& nCellCount, int& nWidth, int& nFirst)
{
    ChartSpan span;
    CRect rcScale;
    const GanttScaleMetrics m = ChartMetrics(*this, span, rcScale);
    nCount = m.nCount;
    nCellCount = m.nCellCount;
    nWidth = m.nWidth;
    nFirst = m.nFirst;
    COlvoObject* pLower = LowerScaleCell(*this);
    if (pLower == nullptr)
        return false;

    int nWorkStart = 0;
    int nWorkEnd = 0;
    // The key takes the hours as stored; they are read again with bFill before the loop, which
    // needs a real last hour.
    GetGanttWorkingHours(nWorkStart, nWorkEnd, false);
    GanttScaleKey key;
    key.start = span.start;
    key.nWorkStartHour = nWorkStart;
    key.nTotalTerm = GetGanttTotalTerm();
    key.nScaleDays = GetGanttScaleDays();
    key.nMiddleUnit = GetGanttMiddleUnit();
    key.nWidth = rcScale.Width();
    key.nHeight = rcScale.Height();
    key.nSmallUnit = GetGanttSmallUnit();
    key.nTermUnit = GetGanttTermUnit();
    key.nExclusive = GetGanttExclusive();
    // The cell count is compared as well, so a change of length that the key does not show still
    // leads to a new layout. Cells cut short by an invalid date fail this test and are built
    // again.
    if (m_pGanttScaleCache && m_pGanttScaleCache->key == key &&
        m_pGanttScaleCache->cells.size() == static_cast<size_t>(m.nCellCount))
        return false;

    auto pCache = std::make_shared<GanttScaleCache>();
    pCache->key = key;
    // Both scale cells drop their drawings because they show the old labels. The new cells are
    // filled in apart and become the cache only when complete.
    m_pGanttScaleCache.reset();
    pLower->ClearDrawCache();
    if (COlvoObject* pUpper = GetCell(GanttRoleColumn(m_ObjectData.Property.TableSheet.BarCol), 0))
        pUpper->ClearDrawCache();

    const int cells = m.nCellCount;
    const int left = rcScale.left;
    const int right = rcScale.right;
    const int width = rcScale.Width();
    const int smallUnit = key.nSmallUnit;
    const int termUnit = key.nTermUnit;
    const int smallFormat = GetGanttSmallFormat();
    // Each edge is worked out from the full width, not by adding up cell widths. Rounding errors
    // do not pile up, and one cell's right edge is the next one's left.
    auto equalLeft = [&](int i) { return left + MulDiv(width, i, std::max(cells, 1)); };
    // Scales of a partial first cell and full cells after it.
    auto partialLeft = [&](int i) {
        if (i == 0)
            return left;
        // With nFirst 200 and nWidth 300, cell 2 starts at left + 500. The sum is taken in 64 bits
        // and stops at the right edge.
        const long long x = left + static_cast<long long>(m.nFirst) + static_cast<long long>(m.nWidth) * (i - 1);
        return static_cast<int>(std::min<long long>(x, right));
    };
    // The last cell takes all that remains, so rounding leaves no gap at the right.
    auto partialRight = [&](int i) { return i + 1 >= cells ? right : partialLeft(i + 1); };

    pCache->cells.reserve(static_cast<size_t>(cells));
    COleDateTime date = span.start;
    const bool bDaysShown = smallUnit == 0 && (key.nExclusive & 0x1000) == 0;
    const CHolidayCalendar* pCalendar = GetGanttCalendar();
    GetGanttWorkingHours(nWorkStart, nWorkEnd, true);
    // Each pass sets next, the date of the following cell. If the calendar yields no valid date,
    // the loop ends with fewer cells.
    for (int i = 0; i < cells && IsValid(date); i++)
    {
        GanttScaleCell cell;
        cell.date = date;
        // The date the upper row reads; the quarter and half-year cells replace it below.
        cell.upperDate = date;
        cell.rect = CRect(equalLeft(i), rcScale.top, equalLeft(i + 1), rcScale.bottom);
        cell.textColor = kBlack;
        COleDateTime next;
        if (bDaysShown)
        {
            // The holiday test comes first, so a holiday on a Sunday shows the holiday colour.
            if (pCalendar != nullptr && pCalendar->IsHoliday(date))
                cell.textColor = kHolidayColor;
            else if (date.GetDayOfWeek() == 1)
                cell.textColor = kSundayColor;
            else if (date.GetDayOfWeek() == 7)
                cell.textColor = kSaturdayColor;
            cell.label = FormatLabel(*this, GanttScaleList::Day, smallFormat, date, &span);
            next = DaysLater(date, 1);
            cell.bBoundary = next.GetMonth() != date.GetMonth();
        }
        else
        {
            switch (smallUnit)
            {
            case 0:
                // Days off have no column here, so the next cell is the next working day. The step
                // can be longer than a day, hence the test of month and year for the boundary.
                next = AdvanceGanttDate(date, 1, false);
                cell.bBoundary = next.GetMonth() != date.GetMonth() || next.GetYear() != date.GetYear();
                cell.label = FormatLabel(*this, GanttScaleList::Day, smallFormat, date, &span);
                break;
            case 1:
                if (termUnit == 0)
                {
                    // nFirst is the width of one week here, so cell i starts i weeks from the
                    // left, and the last one is cut at the right edge.
                    const long long l = left + static_cast<long long>(m.nFirst) * i;
                    cell.rect.left = static_cast<int>(std::min<long long>(l, right));
                    cell.rect.right =
                        i + 1 >= cells ? right : static_cast<int>(std::min<long long>(l + m.nFirst, right));
                }
                next = DaysLater(date, key.nScaleDays);
                cell.bBoundary = next.GetMonth() != date.GetMonth() || next.GetYear() != date.GetYear();
                cell.label = FormatLabel(*this, GanttScaleList::Week, smallFormat, date, &span);
                break;
            case 2:
                cell.rect.left = partialLeft(i);
                cell.rect.right = partialRight(i);
                cell.bBoundary = date.GetDay() > 20;
                // Steps of ten days would drift against the month, so the last period jumps to the
                // 1st: a start on the 5th gives 5, 15, 25 and then the 1st.
                next = cell.bBoundary ? FirstOfNextMonth(date) : DaysLater(date, 10);
                cell.label = FormatLabel(*this, GanttScaleList::TenDays, smallFormat, date, &span);
                break;
            case 3:
                if (termUnit == 3)
                {
                    const int count = std::max(m.nCount, 1);
                    // nFirst is the shift of the month grid. With a shift of 100, a width of 600
                    // and three months, the first cell would run from -100 to 100 and is cut to 0
                    // to 100; the next runs from 100 to 300.
                    cell.rect.left = std::clamp(left - m.nFirst + MulDiv(width, i, count), left, right);
                    cell.rect.right = std::clamp(left - m.nFirst + MulDiv(width, i + 1, count), left, right);
                    if (i + 1 >= cells)
                        cell.rect.right = right;
                }
                else
                {
                    cell.rect.left = partialLeft(i);
                    cell.rect.right = partialRight(i);
                }
                cell.bBoundary = true;
                next = FirstOfNextMonth(date);
                cell.label = FormatLabel(*this, GanttScaleList::Month, smallFormat, date, &span);
                break;
            case 4:
            case 5: {
                // Cells follow calendar periods, as their widths do: the
                // first from the start, the others from each period's first
                // month; the upper row reads the period's last month.
                const int p = smallUnit == 4 ? 3 : 6;
                const int first = PeriodFirstMonth(date.GetMonth(), p);
                cell.rect.left = partialLeft(i);
                cell.rect.right = partialRight(i);
                cell.bBoundary = true;
                // For a start in February first is 1 and upperDate is 1 March. GetGanttMiddleLabel
                // tests for a period's last month, so the start date itself would give no label.
                cell.upperDate = DateOf(date.GetYear(), first + p - 1, 1);
                // Counted from the period's first month, not from the date: a start on 11 February
                // leads to 1 April, and later cells stay on period starts.
                next = FirstOfNextMonth(DateOf(date.GetYear(), first, 1), p);
                cell.label = FormatLabel(*this, smallUnit == 4 ? GanttScaleList::Quarter : GanttScaleList::HalfYear,
                                         smallFormat, date, &span);
                break;
            }
            case -1: {
                if (IsExcludedHour(date.GetHour()))
                    cell.textColor = GetLightGrayColor();
                next = date + COleDateTimeSpan(0, 1, 0, 0);
                if (key.nExclusive & 0x2000)
                    for (int n = 0; n < 24 && IsExcludedHour(next.GetHour()); n++)
                        next += COleDateTimeSpan(0, 1, 0, 0);
                // nWorkEnd is itself still shown. With hours 9 to 17, the cell after 17 would be
                // 18, so it moves to the next day.
                if (DayNumber(next) == DayNumber(date) && next.GetHour() > nWorkEnd)
                    next = DaysLater(next, 1);
                if (DayNumber(next) != DayNumber(date))
                {
                    // On a new day the hour is dropped, days off are passed over, and the day
                    // starts at the first working hour. With weekends off, Friday 17:00 is
                    // followed by Monday 9:00.
                    next = AdvanceGanttDate(DateOf(next.GetYear(), next.GetMonth(), next.GetDay()), 0, false);
                    if (IsValid(next))
                        next = DateOf(next.GetYear(), next.GetMonth(), next.GetDay(), nWorkStart);
                }
                // When the middle row shows half days, passing noon is a boundary too. The test is
                // for 12 or later because the noon hour may be hidden and 11 be followed by 13.
                cell.bBoundary = DayNumber(next) != DayNumber(date) ||
                                 (key.nMiddleUnit == -2 && date.GetHour() < 12 && next.GetHour() >= 12);
                cell.label = FormatLabel(*this, GanttScaleList::Hour, smallFormat, date, &span);
                break;
            }
            default:
                // An unknown unit is laid out like working days, with cells of equal width.
                next = AdvanceGanttDate(date, 1, false);
                cell.label = FormatLabel(*this, GanttScaleList::Day, smallFormat, date, &span);
                break;
            }
        }
        pCache->cells.push_back(std::move(cell));
        date = next;
    }
    m_pGanttScaleCache = std::move(pCache);
    return true;
}
