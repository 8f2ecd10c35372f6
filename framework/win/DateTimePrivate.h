// What the date-time picker and the month calendar share: the range of
// dates they allow (DTM_SETRANGE / MCM_SETRANGE and their GET forms). Not
// for code above the framework.
#pragma once

#include "framework/win/MonthCalCtrl.h"

using AfxTimeBefore = bool (*)(const SYSTEMTIME& a, const SYSTEMTIME& b);

// Keeps the bounds flags names (GDTR_MIN: pRange[0], GDTR_MAX: pRange[1]) as
// the range and the other as none; false, changing nothing, when a bound
// named is missing or no valid time, or the two are crossed by before.
bool AfxSetTimeRange(DWORD flags, const SYSTEMTIME* pRange, AfxTimeBefore before, DWORD& dwRange,
                     SYSTEMTIME (&range)[2]);
// The range kept, into pRange when given (a bound that is none as zeros);
// answers its GDTR_ flags.
DWORD AfxGetTimeRange(DWORD dwRange, const SYSTEMTIME (&range)[2], SYSTEMTIME* pRange);
