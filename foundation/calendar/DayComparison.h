// Comparison of two date-times by whole days, then by calendar day, then by
// hour, as the schedules step through days and working hours.
#pragma once

#include "framework/core/DateTime.h"

// -1, 0 or 1: the sign of a - b in whole days (truncated toward zero); less
// than a day apart, the calendar days decide, then the hours.
int CompareDays(const COleDateTime& a, const COleDateTime& b);
