#include "foundation/calendar/DayComparison.h"

#include <cmath>
#include <tuple>

int CompareDays(const COleDateTime& a, const COleDateTime& b)
{
    const double days = std::trunc((a - b).GetTotalDays());
    if (days < 0)
        return -1;
    if (days > 0)
        return 1;
    // Less than a day apart the two may still lie on neighbouring days; the
    // whole date tells them apart across a month's end, where the day of the
    // month alone would put 1 April before 31 March.
    const auto dayA = std::make_tuple(a.GetYear(), a.GetMonth(), a.GetDay(), a.GetHour());
    const auto dayB = std::make_tuple(b.GetYear(), b.GetMonth(), b.GetDay(), b.GetHour());
    if (dayA < dayB)
        return -1;
    if (dayB < dayA)
        return 1;
    return 0;
}
