// CGanttChartOperation: the element sheet's page of one Gantt task (876
// "　　作業　　"): its name, kind, duration, person, start and end dates, the
// tasks before and after it and the flag that shows it as critical. It
// writes the row's cells and bar only on OK, and only when something
// changed; a duration typed on the page previews the dates without leaving
// a trace in the chart.
#pragma once

#include "framework/core/DateTime.h"
#include "framework/win/Button.h"
#include "framework/win/ComboBox.h"
#include "framework/win/ListBox.h"
#include "ui/controls/DateBox.h"
#include "ui/controls/ImeEdit.h"
#include "ui/controls/NumericEdit.h"
#include "ui/gantt/GanttWizardLinkMenu.h"
#include "ui/properties/OlvoObjectPropertyPage.h"

#include <memory>
#include <vector>

class COlvoObject;
class CGanttPreviewState;

// The tasks the page's menus offer the task in row nRow (task number
// nTask), in row order: none already listed on the page, none that the
// stored links or the page's lists reach on either side (so no cycle), none
// when a list on the way is full; a link removed on the page comes back
// only on its own side; each side only tasks with room for this one.
struct GanttTaskCandidates
{
    std::vector<WORD> prev;
    std::vector<WORD> next;
};
GanttTaskCandidates FindGanttTaskCandidates(const COlvoObject& chart, int nRow, int nTask,
                                            const std::vector<WORD>& pagePrev, const std::vector<WORD>& pageNext);

class CGanttChartOperation : public COlvoObjectPropertyPage
{
public:
    // The first selected element from pList on is the task's cell.
    explicit CGanttChartOperation(COlvoObject* pList);
    ~CGanttChartOperation() override;

    BOOL OnInitDialog() override;
    BOOL OnKillActive() override;
    void OnOK() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // Whether OK would write anything.
    bool IsChanged();

    // The task IDs each menu offers, in row order.
    const std::vector<WORD>& GetPrevCandidates() const { return m_prevCandidates; }
    const std::vector<WORD>& GetNextCandidates() const { return m_nextCandidates; }
    CDateBox& GetStartBox() { return *m_pStart; }
    CDateBox& GetEndBox() { return *m_pEnd; }
    COlvoObject* GetChart() const { return m_pChart; }
    int GetTaskNumber() const { return m_nTaskNumber; }

protected:
    void OnKindChanged();
    void OnTermChanged();
    void OnStartChanged();
    void OnEndChanged();
    void OnPrevSelected();
    void OnNextSelected();
    void OnPrevAdd();
    void OnNextAdd();
    void OnPrevRemove();
    void OnNextRemove();
    DECLARE_COMMAND_MAP()

private:
    COlvoObject* Bar() const;
    COleDateTime ChartStart() const;
    // The task's start as the bar stands: chart start + (Top + Pos) terms.
    COleDateTime CurrentStart() const;
    void SetTermRange(int nKind);
    void RefreshDates();
    void FillLinkList(CListBox& list, const WORD* pIDs, int nCount);
    // Before the first entry whose number is equal or greater.
    int InsertSorted(CListBox& list, WORD wID);
    std::vector<WORD> ListIDs(const CListBox& list) const;
    void RecomputeCandidates();
    void Add(bool bPrev);
    void Remove(bool bPrev);
    void WriteLinks();
    // The row's entry text "%2d:\t%s" of a task.
    CString EntryOf(WORD wID) const;

    COlvoObject* m_pCell = nullptr;
    COlvoObject* m_pChart = nullptr;
    int m_nRow = -1;
    int m_nTaskNumber = 0;

    CImeEdit m_name;
    CImeEdit m_person;
    CNumericEdit m_term;
    CComboBox m_kind;
    CGanttLinkList m_prev;
    CGanttLinkList m_next;
    CButton m_prevAdd;
    CButton m_nextAdd;
    CButton m_critical;
    std::unique_ptr<CDateBox> m_pStart;
    std::unique_ptr<CDateBox> m_pEnd;
    CGanttLinkMenu m_menu;
    std::unique_ptr<CGanttPreviewState> m_pPreview;

    std::vector<WORD> m_prevCandidates;
    std::vector<WORD> m_nextCandidates;
    bool m_bListsChanged = false;
    // The duration the dates shown were computed for.
    int m_nPreviewTerm = -1;
    bool m_bReady = false;
};
