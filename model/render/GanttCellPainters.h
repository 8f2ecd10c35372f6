// The cells of a Gantt chart that differ from plain text frames: a duration
// shows its unit after the number, and a bar cell draws its task's bar,
// float and progress from short-lived figure elements painted through the
// drawing entry.
#pragma once

#include "framework/core/DateTime.h"
#include "framework/core/String.h"

class CDC;
class COlvoObject;
struct TermBarProperty;

// The same day at that hour, minutes and seconds 0.
COleDateTime DateWithHour(const COleDateTime& date, int nHour);
// The name of a chart's term unit (-1 hours, 0 days ... 6 years); empty for
// any other value.
CString GetGanttUnitName(int nTermUnit);
// A bar cell's bar, float and progress, from the schedule GetTaskSchedule
// answered for it.
void DrawGanttBarCell(COlvoObject& cell, CDC* pDC, int nZoom, DWORD dwFlags, const TermBarProperty& schedule);
