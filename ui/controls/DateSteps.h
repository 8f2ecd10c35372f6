// Counting a date box's steps: days or hours, or, on a Gantt chart, the
// chart's working days or working hours.
#pragma once

#include "framework/core/DateTime.h"

class COlvoObject;

// Where the steps of a date box are counted: the chart (none for plain
// calendar time) and whether a step is an hour.
struct DateStepRule
{
    const COlvoObject* pChart = nullptr;
    bool bHours = false;
};

// The most steps a date box counts (its spin is 16-bit).
constexpr int MaxDateSteps = 0x7FFF;

// The start advanced by n steps (n >= 0).
COleDateTime AdvanceDateSteps(const DateStepRule& rule, const COleDateTime& start, int n);
// The steps from first to the date: on a chart the fewest steps after which
// the date is no longer after the advanced first date (compared by whole
// days, then hours), else the whole days (or hours) between them; 0 when the
// date is not after first, at most MaxDateSteps.
int CountDateSteps(const DateStepRule& rule, const COleDateTime& first, const COleDateTime& date);
// The steps of a range: on a chart one working step at a time while the
// advanced first date lies before last, else as CountDateSteps.
int CountRangeSteps(const DateStepRule& rule, const COleDateTime& first, const COleDateTime& last);
