// IDiagramViewDialogs: the dialogs the drawing tools open: the table and
// Gantt chart creation dialogs, the page-view settings and the insert-object
// sheet. The program installs its dialogs; tests install stand-ins.
#pragma once

#include "framework/core/Geometry.h"
#include "framework/core/Types.h"

class COlvoObject;
class CDiagramView;

struct GanttChartRequest
{
    // The optional columns in use (nOptions bits).
    enum : int
    {
        ColumnPerson = 0x01,
        ColumnTerm = 0x02,
        ColumnStart = 0x04,
        ColumnEnd = 0x08,
        ColumnPredecessors = 0x10,
        ColumnAttainment = 0x20,
        AllColumns = 0x3F
    };
    int nRows = 4;
    int nOptions = AllColumns;
    int nTermUnit = 0;
    int nMiddleUnit = 0;
    int nMiddleFormat = 0;
    int nSmallUnit = 0;
    int nSmallFormat = 0;
};

class IDiagramViewDialogs
{
public:
    virtual ~IDiagramViewDialogs() = default;
    // Rows and columns come preset; false when cancelled.
    virtual bool RunTableDialog(CDiagramView& view, int& nRows, int& nCols) = 0;
    virtual bool RunGanttDialog(CDiagramView& view, GanttChartRequest& request) = 0;
    virtual bool RunPageViewDialog(CDiagramView& view, COlvoObject& element) = 0;
    // The inserted object at the point (document units); false on failure.
    virtual bool InsertOleObject(CDiagramView& view, CPoint point) = 0;
};
