// The dialogs that ask for the shape of a new table or Gantt chart:
// CTableDialog (rows and columns), CGanttChartDialog (tasks, shown items,
// date-scale units and formats) and CConvertToGanttDialog (the same for a
// chart made from an arrow diagram, with its placement). Each draws a live
// sample and only collects values; the view builds the element.
#pragma once

#include "framework/win/Dialog.h"
#include "model/render/GanttTableSample.h"
#include "ui/controls/NumericEdit.h"

#include <functional>

// The grid of rows x columns cells that share their border lines, centred in
// the frame less 5 pixels on each side, in the context's pen and brush.
void DrawTableSample(CDC* pDC, const RECT& rcFrame, int nRows, int nColumns);

// The sample frame of a dialog: a black frame on the button face with what
// the dialog draws into it. Drawn by the frame itself, so the group box
// round it cannot paint over it.
class CSampleFrame : public CWnd
{
public:
    using Painter = std::function<void(CDC*, const CRect&)>;
    explicit CSampleFrame(Painter paint) : m_paint(std::move(paint)) {}

    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    // Erases the sample and draws it again at once.
    void Redraw();

private:
    Painter m_paint;
};

class CTableDialog : public CDialog
{
public:
    // More cells than a table can hold.
    static constexpr int kMaxCells = 32767;
    static constexpr int kMaxRowsOrColumns = 9999;

    explicit CTableDialog(CWnd* pParent = nullptr);

    int m_nRows = 2;
    int m_nColumns = 2;

    BOOL OnInitDialog() override;
    void OnOK() override;

protected:
    void OnChangeSize();
    DECLARE_COMMAND_MAP()

private:
    // An empty or zero value counts as 1 and becomes the result.
    void ReadSize();

    CNumericEdit m_rows;
    CNumericEdit m_columns;
    CSampleFrame m_sample;
};

// What the two Gantt dialogs share: the shown items, the three units kept
// coupled, the two format lists and the sample.
class CGanttUnitsDialog : public CDialog
{
public:
    // Period units: day, week, ten days, month.
    enum
    {
        UnitDay = 0,
        UnitWeek = 1,
        UnitTenDays = 2,
        UnitMonth = 3,
        UnitQuarter = 4,
        UnitHalfYear = 5,
    };
    // Middle units: month, quarter, half-year, year.
    enum
    {
        MiddleMonth = 0,
        MiddleQuarter = 1,
        MiddleHalfYear = 2,
        MiddleYear = 3,
    };

    GanttTableColumns m_columns;
    int m_nPeriodUnit = 0;
    int m_nMiddleUnit = 0;
    int m_nSmallUnit = 0;
    // The lists' default entries show when the units are filled in.
    int m_nMiddleFormat = -1;
    int m_nSmallFormat = -1;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

protected:
    CGanttUnitsDialog(UINT nIDTemplate, CWnd* pParent);

    // The sample's number of rows; none is drawn at 0.
    virtual int SampleRows() const = 0;
    // Reads the values (with their checks) and redraws the sample.
    void OnSampleChanged();
    void OnPeriodChanged();
    void OnMiddleChanged();
    void OnSmallChanged();
    DECLARE_COMMAND_MAP()

    bool m_bReady = false;

private:
    // Fills a format list from the list of its unit.
    void FillFormats(UINT nUnitID, UINT nFormatID, const UINT* pLists, int nLists);
    void FillMiddleFormats();
    void FillSmallFormats();
    // A small unit of a month or more needs a coarser middle unit.
    void RaiseMiddleUnit();
    void SelectUnit(UINT nID, int nIndex);
    int Selected(UINT nID) const;

    CSampleFrame m_sample;
};

class CGanttChartDialog : public CGanttUnitsDialog
{
public:
    explicit CGanttChartDialog(CWnd* pParent = nullptr);

    int m_nTasks = 4;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

protected:
    int SampleRows() const override { return m_nTasks > 0 ? m_nTasks : 0; }
    void OnChangeTasks();
    DECLARE_COMMAND_MAP()
};

class CConvertToGanttDialog : public CGanttUnitsDialog
{
public:
    // Where the chart goes.
    enum
    {
        PlaceFreePage = 0,
        PlaceNewPage = 1,
        PlaceNewFile = 2,
    };

    explicit CConvertToGanttDialog(CWnd* pParent = nullptr);

    int m_nPlacement = PlaceFreePage;

    void DoDataExchange(CDataExchange* pDX) override;

protected:
    int SampleRows() const override { return 8; }
};
