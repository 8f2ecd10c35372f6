// CGanttChartWizard: the wizard that plans a new Gantt chart (caption
// "ガントチャート"): the place (optional), the units, the shown columns, the
// tasks, their links and a last look. It only fills its GanttWizardData;
// after Finish (ID_WIZFINISH) the caller builds the chart from it.
#pragma once

#include "framework/win/PropertySheet.h"
#include "ui/dialogs/TableDialogs.h"
#include "ui/gantt/GanttWizardData.h"
#include "ui/gantt/GanttWizardTaskPages.h"

#include <memory>

// 878 "ページの選択": where the chart goes.
class CGanttChartWizardSelectPage : public CPropertyPage
{
public:
    explicit CGanttChartWizardSelectPage(GanttWizardData* pData);

    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    LRESULT OnWizardNext() override;
    void DoDataExchange(CDataExchange* pDX) override;

    // The button's text without its access key "(&X)".
    static CString StripAccessKey(const CString& strText);

private:
    GanttWizardData* m_pData;
    int m_nPlace = 0;
};

// 893 "単位の選択": the period unit and the two rows of the date scale.
class CGanttChartWizardSelectUnit : public CPropertyPage
{
public:
    CGanttChartWizardSelectUnit(GanttWizardData* pData, bool bFirstPage);

    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    LRESULT OnWizardNext() override;
    void DoDataExchange(CDataExchange* pDX) override;

    // The middle unit the scale rule asks for the small unit.
    static int ApplyScaleRule(int nSmallUnit, int nMiddleUnit);

protected:
    void OnPeriodChanged();
    void OnMiddleChanged();
    void OnSmallChanged();
    DECLARE_COMMAND_MAP()

private:
    int Selected(UINT nID) const;
    void Select(UINT nID, int nIndex);
    void FillMiddleFormats();
    void FillSmallFormats();
    // Raises the small unit to the period; then the scale rule.
    void RaiseUnits(bool bRefillSmall);

    GanttWizardData* m_pData;
    bool m_bFirstPage;
    int m_nTermUnit = 0;
    int m_nMiddleUnit = 0;
    int m_nMiddleFormat = 0;
    int m_nSmallUnit = 0;
    int m_nSmallFormat = 0;
};

// 879 "項目の選択": the shown columns, with a sample.
class CGanttChartWizardSelectItem : public CPropertyPage
{
public:
    explicit CGanttChartWizardSelectItem(GanttWizardData* pData);

    BOOL OnInitDialog() override;
    LRESULT OnWizardNext() override;
    void DoDataExchange(CDataExchange* pDX) override;

    GanttTableColumns GetColumns() const { return m_columns; }

protected:
    void OnCheck();
    DECLARE_COMMAND_MAP()

private:
    GanttWizardData* m_pData;
    GanttTableColumns m_columns;
    CSampleFrame m_sample;
};

// 882 "作成": what will be made, and Finish.
class CGanttChartWizardCreate : public CPropertyPage
{
public:
    explicit CGanttChartWizardCreate(GanttWizardData* pData);

    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;

    // The sample's rows: the task names padded to 8, and the durations.
    static std::vector<CString> SampleNames(const GanttWizardData& data);

private:
    GanttWizardData* m_pData;
    CSampleFrame m_sample;
};

class CGanttChartWizard : public CPropertySheet
{
public:
    // The place page comes first only with bIncludePlace.
    explicit CGanttChartWizard(bool bIncludePlace, CWnd* pParentWnd = nullptr);
    ~CGanttChartWizard() override;

    GanttWizardData& GetData() { return *m_pData; }

    // The columns the record's six flags show.
    static GanttTableColumns ColumnsOf(const GanttWizardData& data);

private:
    std::unique_ptr<GanttWizardData> m_pData;
    std::unique_ptr<CGanttChartWizardSelectPage> m_pPlace;
    std::unique_ptr<CGanttChartWizardSelectUnit> m_pUnits;
    std::unique_ptr<CGanttChartWizardSelectItem> m_pItems;
    std::unique_ptr<CGanttChartWizardEntryOperation> m_pTasks;
    std::unique_ptr<CGanttChartWizardLinkOperation> m_pLinks;
    std::unique_ptr<CGanttChartWizardCreate> m_pCreate;
};
