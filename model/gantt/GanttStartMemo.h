// A drawing asks for a chart's start date and length for every bar and link
// and changes nothing: while one of these lives on a thread, each chart's are
// worked out once.
#pragma once

#include <memory>

// Whether a day is off reads the chart's day rules and its calendar, and
// steps over the same days come back again and again: while one of these
// lives on a thread, each chart's answer for each date is worked out once.
// Only for work that leaves the charts' day rules and calendars as they are.
class CGanttDaysOffMemo
{
public:
    // Inside another one it changes nothing: the outer one serves.
    CGanttDaysOffMemo();
    ~CGanttDaysOffMemo();
    CGanttDaysOffMemo(const CGanttDaysOffMemo&) = delete;
    CGanttDaysOffMemo& operator=(const CGanttDaysOffMemo&) = delete;

    struct State;

private:
    std::unique_ptr<State> m_pState;
};

class CGanttStartMemo
{
public:
    // Inside another one it changes nothing: the outer one serves.
    CGanttStartMemo();
    ~CGanttStartMemo();
    CGanttStartMemo(const CGanttStartMemo&) = delete;
    CGanttStartMemo& operator=(const CGanttStartMemo&) = delete;

    struct State;

private:
    std::unique_ptr<State> m_pState;
    CGanttDaysOffMemo m_daysOff;
};
