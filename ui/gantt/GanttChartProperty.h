// CGanttChartProperty (848): the first page of the chart settings sheet. It
// edits one Gantt chart: the period unit, the start or end goal, the date
// and weekday formats, the two rows of the date scale, the shown task
// columns, the days off and the chart's own holiday calendar. The page's
// template holds the unit, the goal and a tab control; five tab dialogs
// (890, 892, 903, 891, 904) hold the rest and hand their controls'
// messages to the page. Nothing reaches the chart before OK.
#pragma once

#include "ui/controls/DateButton.h"
#include "ui/controls/DateComboBox.h"
#include "ui/dialogs/TabChildDialog.h"
#include "ui/dialogs/TableDialogs.h"
#include "ui/gantt/HolidaySetup.h"
#include "ui/properties/OlvoObjectPropertyPage.h"

#include <array>
#include <memory>
#include <vector>

class COlvoObject;
class CListBox;

// A date-pick button that tells its parent of a picked date and of nothing
// else: the page adds a date only while the button is handing one over.
class CGanttDatePickButton : public CDateButton
{
public:
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    bool IsHandingOver() const { return m_bHandingOver; }

private:
    bool m_bHandingOver = false;
};

class CGanttChartProperty : public COlvoObjectPropertyPage
{
public:
    enum Tab
    {
        TabDateFormat,
        TabItems,
        TabScale,
        TabNonWorking,
        TabHolidays,
        TabCount
    };

    explicit CGanttChartProperty(COlvoObject* pChart);
    ~CGanttChartProperty() override;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    BOOL OnKillActive() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    void OnDestroy() override;

    // The control nID of the page or of one of its tabs.
    CWnd* Control(int nID) const;
    CTabChildDialog* GetTab(int nTab) const;
    // Shows tab nTab and remembers it for the next page of any chart.
    void ShowTab(int nTab);
    CHolidayListEditor& GetHolidayList() { return m_holidays; }
    CDateComboBox& GetDateBox() { return m_dateBox; }

    // The tab shown last in this run of the program.
    static int s_nLastTab;

    COlvoObject* m_pChart;
    int m_nTermUnit = 0;
    bool m_bStart = true;
    int m_nMiddleUnit = 0;
    int m_nMiddleFormat = 0;
    int m_nSmallUnit = 0;
    int m_nSmallFormat = 0;
    int m_nDateType = 0;
    int m_nWeekType = 0;
    BOOL m_bSaturday = FALSE;
    BOOL m_bSunday = FALSE;
    BOOL m_bHolidays = FALSE;
    BOOL m_bHideOffDays = FALSE;

private:
    void CreateTabs();
    void ReadMembers();
    int Selected(int nID) const;
    void Select(int nID, int nIndex);
    void FillMiddleFormats();
    void FillSmallFormats();
    // The middle unit coarser than the small one; true when it moved.
    bool ApplyScaleRule();
    void OnPeriodUnitChanged();
    void OnMiddleUnitChanged();
    void OnSmallUnitChanged();
    void OnStartOrEnd();
    void OnAddDate(int nList, int nButton);
    void OnDeleteDate(int nList, int nButton, int nAdd);
    void OnDateSelected(int nList, int nDelete);
    // Sorted insertion of "month/day".
    void InsertDate(CListBox& list, int nMonth, int nDay);
    void FillDates(int nList, const WORD* pDates);
    void ReadDates(int nList, WORD* pDates) const;
    void UpdateAddButton(int nList, int nButton);
    GanttTableColumns SampleColumns() const;

    std::vector<std::unique_ptr<CTabChildDialog>> m_tabs;
    CDateComboBox m_dateBox;
    CGanttDatePickButton m_offAdd;
    CGanttDatePickButton m_onAdd;
    CSampleFrame m_sample;
    CHolidayListEditor m_holidays;
    // The units the format lists were last filled for.
    int m_nFilledMiddle = -1;
    int m_nFilledSmall = -1;
    std::vector<CString> m_dateFormats;
};
