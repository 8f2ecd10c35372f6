// The date scale of a Gantt chart: the lower row's cells as the layout keeps
// them, the nine label format lists, and the steps of the label expansion
// and of the cell metrics that need no chart (the members on COlvoObject
// gather the chart's values and call these).
#pragma once

#include "framework/core/Color.h"
#include "framework/core/DateTime.h"
#include "framework/core/Geometry.h"
#include "framework/core/String.h"

#include <vector>

// One lower cell. Rectangles are at 100 in the coordinates of the scale
// cell's own rectangle (those of the table's cells).
struct GanttScaleCell
{
    COleDateTime date;
    // The date the upper row reads when a group ends here: the cell's date,
    // or for quarter and half-year cells the first day of the period's last
    // month.
    COleDateTime upperDate;
    CRect rect;
    COLORREF textColor = 0;
    CString label;
    // The next cell begins a new upper group.
    bool bBoundary = false;
};

// What the cells were laid out for.
struct GanttScaleKey
{
    COleDateTime start;
    int nWorkStartHour = 0;
    int nTotalTerm = 0;
    int nScaleDays = 0;
    int nMiddleUnit = 0;
    int nWidth = 0; // the lower cell less 5 units on the left and right
    int nHeight = 0;
    // Beyond the classic key: a changed unit or day-off setting changes the
    // cells themselves, so it never reuses them.
    int nSmallUnit = 0;
    int nTermUnit = 0;
    int nExclusive = 0;

    bool operator==(const GanttScaleKey&) const = default;
};

struct GanttScaleCache
{
    GanttScaleKey key;
    std::vector<GanttScaleCell> cells;
};

// A hostile document can claim any length; the scale lays out at most this
// many lower cells.
constexpr int MaxGanttScaleCells = 100000;

// The lists, in the order the units' label formatters use them.
enum class GanttScaleList
{
    Hour,
    HalfDay,
    Day,
    Week,
    TenDays,
    Month,
    Quarter,
    HalfYear,
    Year,
};
constexpr int GanttScaleListCount = 9;

// The list the program loaded at start (empty when it was not loaded).
const std::vector<CString>& GetGanttScaleFormats(GanttScaleList list);

// ExpandGanttDateFormat with the counters' start and end given: start is the
// chart's start, end its last day.
CString ExpandGanttDateCodes(const char* pszFormat, const COleDateTime& date, const COleDateTime& start,
                             const COleDateTime& end);

// The ten-day period (0, 1, 2) a day of the month is in: 1-10, 11-20, 21 on.
int GetTenDayPeriod(int nDay);

// The metrics from the chart's values.
struct GanttScaleMetricsInput
{
    COleDateTime start;
    COleDateTime end; // the day the scale ends on
    int nCount = 0;   // terms
    int nTermUnit = 0;
    int nSmallUnit = 0;
    int nTermDays = 1;
    int nScaleDays = 1;
    int nWidth = 0; // lower cell less 5 on each side
};

struct GanttScaleMetrics
{
    int nCount = 0;
    int nCellCount = 0;
    int nWidth = 0; // a full cell (equal-cell scales: all of them)
    int nFirst = 0;
};

GanttScaleMetrics CalcGanttScaleMetrics(const GanttScaleMetricsInput& in);
