/*
 * Converts between step counts and dates: by arithmetic in plain calendar time, and by asking the
 * chart for working steps when there is one. Counts are held to MaxDateSteps, and the counting
 * loops also end when a step no longer moves the date.
 */
#include "ui/controls/DateSteps.h"

#include "foundation/calendar/DayComparison.h"
#include "model/element/OlvoObject.h"

#include <algorithm>
#include <cmath>

namespace
{

// Needs a chart: the callers deal with plain time before they come here.
COleDateTime StepOnce(const DateStepRule& rule, const COleDateTime& t)
{
    return rule.bHours ? rule.pChart->AddGanttHours(t, 1, false, true) : rule.pChart->AdvanceGanttDate(t, 1, false);
}

int PlainSteps(const DateStepRule& rule, const COleDateTime& first, const COleDateTime& date)
{
    if (first.GetStatus() != COleDateTime::valid || date.GetStatus() != COleDateTime::valid)
        return 0;
    const COleDateTimeSpan span = date - first;
    const double total = rule.bHours ? span.GetTotalHours() : span.GetTotalDays();
    // Written as a negation so that a NaN total gives 0 too.
    if (!(total > 0))
        return 0;
    if (rule.bHours)
    {
        // A span of 2 days and 5 hours counts as 2 * 24 + 5 = 53 steps. The sum is 64-bit so that
        // a long span is clamped and does not overflow.
        const long long n = static_cast<long long>(span.GetDays()) * 24 + span.GetHours();
        return static_cast<int>(std::clamp<long long>(n, 0, MaxDateSteps));
    }
    return static_cast<int>(std::min<double>(std::floor(total), MaxDateSteps));
}

} // namespace

COleDateTime AdvanceDateSteps(const DateStepRule& rule, const COleDateTime& start, int n)
{
    n = std::clamp(n, 0, MaxDateSteps);
    if (rule.pChart != nullptr)
        return rule.bHours ? rule.pChart->AddGanttHours(start, n, false, true)
                           : rule.pChart->AdvanceGanttDate(start, n, false);
    // 30 hours become 1 day and 6 hours.
    if (rule.bHours)
        return start + COleDateTimeSpan(n / 24, n % 24, 0, 0);
    return start + COleDateTimeSpan(n, 0, 0, 0);
}

int CountDateSteps(const DateStepRule& rule, const COleDateTime& first, const COleDateTime& date)
{
    if (rule.pChart == nullptr)
        return PlainSteps(rule, first, date);
    // Advancing from the chart's first working step keeps the count linear.
    COleDateTime t = AdvanceDateSteps(rule, first, 0);
    int i = 0;
    while (i < MaxDateSteps && CompareDays(date, t) > 0)
    {
        const COleDateTime next = StepOnce(rule, t);
        if (next == t)
            break; // a chart without working time does not move
        t = next;
        ++i;
    }
    return i;
}

int CountRangeSteps(const DateStepRule& rule, const COleDateTime& first, const COleDateTime& last)
{
    if (rule.pChart == nullptr)
        return PlainSteps(rule, first, last);
    // Starts at first as it stands, whereas CountDateSteps starts at the date an advance by 0
    // steps gives.
    COleDateTime t = first;
    int n = 0;
    while (n < MaxDateSteps && CompareDays(t, last) < 0)
    {
        const COleDateTime next = StepOnce(rule, t);
        if (next == t)
            break;
        t = next;
        ++n;
    }
    return n;
}
