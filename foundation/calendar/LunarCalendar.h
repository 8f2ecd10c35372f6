// The traditional Japanese lunisolar calendar and its six-day rokuyō cycle.
// The calendar around a Gregorian year (new moons, solar terms, month numbers
// with their leap months) is computed from astronomical series once per year
// and kept in one process-wide cache, guarded so that the drawing thread and
// the user-interface thread can ask at the same time. Asking for alternate
// years rebuilds it each time.
#pragma once

#include "framework/core/DateTime.h"
#include "framework/core/String.h"

// The rokuyō name of the date: 先勝, 友引, 先負, 仏滅, 大安 or 赤口. Only the
// year, month and day count; before 1582-10-15 they are read as a date of
// the Julian calendar. A date the calendar does not reach gives 先勝.
CString GetRokuyo(const COleDateTime& date);

struct LunarDate
{
    int nMonth = 0;     // 1 to 12
    int nDay = 0;       // 1 to 30
    bool bLeap = false; // a leap month, numbered like the month before it
};

// The lunar month and day of the date, from the same cache as GetRokuyo.
// False when the date is outside the computed calendar.
bool GetLunarDate(const COleDateTime& date, LunarDate& rLunar);
