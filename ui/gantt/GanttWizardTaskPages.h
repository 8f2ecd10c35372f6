// The Gantt chart wizard's task pages: 880 "作業の列挙" lists every task with
// its kind, duration and person; 881 "作業の関係付け" sets for each task the
// tasks before and after it. Both work on the wizard's GanttWizardData.
#pragma once

#include "framework/win/Button.h"
#include "framework/win/ComboBox.h"
#include "framework/win/ListBox.h"
#include "framework/win/ListCtrl.h"
#include "framework/win/PropertyPage.h"
#include "ui/controls/ImeEdit.h"
#include "ui/controls/NumericEdit.h"
#include "ui/gantt/GanttWizardData.h"
#include "ui/gantt/GanttWizardLinkMenu.h"

// Page that lists the tasks and edits them through one set of inputs. The list rows are the
// working order while the page is shown, so code that needs the current order must read the rows
// and not the record's Tasks.
class CGanttChartWizardEntryOperation : public CPropertyPage
{
public:
    explicit CGanttChartWizardEntryOperation(GanttWizardData* pData);

    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;

    CListCtrl& GetList() { return m_list; }

protected:
    void OnNameChanged();
    void OnKindChanged();
    void OnAdd();
    void OnChange();
    void OnDelete();
    void OnUp();
    void OnDown();
    void OnListClick(NMHDR* pNMHDR, LRESULT* pResult);
    void OnListItemChanged(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_COMMAND_MAP()

private:
    // The first selected row, or -1.
    int Selected() const;
    GanttWizardTask* TaskAt(int nItem) const;
    void RefreshButtons();
    void FillInputsFromSelection();
    // Name, kind, duration text and person into the row and its task.
    void WriteRow(int nItem, GanttWizardTask* pTask);
    void Renumber();
    // The kind decides the lower limit of the duration; bSetValue also resets the duration to that
    // limit.
    void SetKind(int nKind, bool bSetValue);
    void MoveSelected(int nBy);
    void ClearInputs();

    // Not freed by the page, and needed for as long as the page handles messages.
    GanttWizardData* m_pData;
    CImeEdit m_name;
    CImeEdit m_person;
    CNumericEdit m_term;
    CComboBox m_kind;
    CListCtrl m_list;
};

// Page that edits the links of one selected task at a time. Its three lists hold task pointers as
// item data, valid only until the task list page deletes a task, which is why activation rebuilds
// them.
class CGanttChartWizardLinkOperation : public CPropertyPage
{
public:
    explicit CGanttChartWizardLinkOperation(GanttWizardData* pData);

    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    const GanttWizardCandidates& GetCandidates() const { return m_candidates; }

protected:
    void OnTaskSelected();
    void OnPrevSelected();
    void OnNextSelected();
    void OnPrevAdd();
    void OnNextAdd();
    void OnPrevRemove();
    void OnNextRemove();
    DECLARE_COMMAND_MAP()

private:
    GanttWizardTask* SelectedTask() const;
    // Also serves as the command id in the candidate menu.
    int NumberOf(const GanttWizardTask* pTask) const;
    void RecomputeCandidates();
    void Add(bool bPrev);
    void Remove(bool bPrev);

    GanttWizardData* m_pData;
    CGanttLinkList m_tasks;
    CGanttLinkList m_prev;
    CGanttLinkList m_next;
    CButton m_prevAdd;
    CButton m_nextAdd;
    // Belongs to the current selection and links; anything that changes either has to call
    // RecomputeCandidates.
    GanttWizardCandidates m_candidates;
    // A member rather than a local of Add, because WindowProc must reach it while Add is waiting
    // for the menu.
    CGanttLinkMenu m_menu;
};
