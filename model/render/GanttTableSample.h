// A small schematic of a Gantt chart's task table: the header with the
// chosen columns, the total row and one row per task. Dialogs and pages
// show it as a live sample of the columns a chart will have.
#pragma once

#include "framework/core/Geometry.h"
#include "framework/core/String.h"
#include "framework/core/Types.h"

#include <vector>

class CDC;

// Which optional columns the table shows, in their order.
struct GanttTableColumns
{
    bool bPerson = true;
    bool bTerm = true;
    bool bStart = true;
    bool bEnd = true;
    bool bPredecessor = true;
    bool bProgress = true;
};

// Durations are written in the term column for the first tasks that have
// one; pDurations may be null.
void DrawGanttTable(CDC* pDC, const RECT& rect, const std::vector<CString>& names, const std::vector<WORD>* pDurations,
                    const GanttTableColumns& columns);

// As many empty rows as nRows, no durations.
void DrawGanttTableBlank(CDC* pDC, const RECT& rect, int nRows, const GanttTableColumns& columns);
