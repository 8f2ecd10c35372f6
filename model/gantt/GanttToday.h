// The date the Gantt engine takes for "today". The program reads the clock;
// tests set a fixed date so that new charts and countdowns are deterministic.
#pragma once

#include "framework/core/DateTime.h"

#include <functional>

namespace GanttToday
{

// Today's date (the time of day dropped) from the current source.
COleDateTime Today();

// Replaces the source of "today"; an empty function restores the clock.
void SetSource(std::function<COleDateTime()> source);

// Fixes "today" for the lifetime of the object (tests), restoring the
// previous source afterwards.
class ScopedToday
{
public:
    explicit ScopedToday(const COleDateTime& date);
    ~ScopedToday();
    ScopedToday(const ScopedToday&) = delete;
    ScopedToday& operator=(const ScopedToday&) = delete;

private:
    std::function<COleDateTime()> m_previous;
};

} // namespace GanttToday
