// The holiday rules as the user edits them: the entry dialog of one rule
// (851), the list editor that the holiday page and the chart page's holiday
// tab share, and the holiday page of the system settings sheet (850), which
// edits the program's calendar and rewrites "Holiday.dat".
#pragma once

#include "foundation/calendar/Holiday.h"
#include "framework/win/Dialog.h"
#include "framework/win/PropertyPage.h"

#include <vector>

class CListCtrl;

class CHolidayEntryDialog : public CDialog
{
public:
    // A fixed-date rule on today's month and day.
    explicit CHolidayEntryDialog(CWnd* pParentWnd = nullptr);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    CHoliday m_Holiday;
    // Combo box indexes: month - 1, week number - 1, weekday.
    int m_nMonth = 0;
    int m_nWeek = 1;
    int m_nWeekday = 1;

private:
    // The automatic choice is there only for equinox days.
    void OnNameChanged();
};

// The list of rules of one page: each item owns a copy of its rule, the
// list is kept in this year's date order, and the rules reach a calendar
// only through Rules() on the page's OK. The page hands on the commands and
// notifications of the list and its three buttons.
class CHolidayListEditor
{
public:
    CHolidayListEditor() = default;
    CHolidayListEditor(const CHolidayListEditor&) = delete;
    CHolidayListEditor& operator=(const CHolidayListEditor&) = delete;
    ~CHolidayListEditor();

    // pOwner runs the entry dialog; the list has full-row selection and the
    // columns "月日" (a third of nWidth) and "説明" (the rest).
    void Attach(CWnd* pOwner, CListCtrl* pList, CWnd* pAdd, CWnd* pEdit, CWnd* pDelete, int nWidth);
    // Sorted insertion of a copy; the new item's index.
    int Insert(const CHoliday& rule);
    // The rules in list order (the items keep them).
    std::vector<const CHoliday*> Rules() const;
    int GetCount() const;
    // Whether a rule was added, edited or deleted since Attach.
    bool IsChanged() const { return m_bChanged; }

    // True when the command or notification was the list editor's.
    bool OnCommand(UINT nID, UINT nCode);
    bool OnNotify(const NMHDR* pHeader);
    // Frees the rules of the items still listed (the page's window goes).
    void Detach();

    void OnAdd();
    void OnEdit();
    void OnDelete();

private:
    void UpdateButtons();
    void Select(int nItem);
    CHoliday* RuleAt(int nItem) const;

    CWnd* m_pOwner = nullptr;
    CListCtrl* m_pList = nullptr;
    CWnd* m_pAdd = nullptr;
    CWnd* m_pEdit = nullptr;
    CWnd* m_pDelete = nullptr;
    bool m_bChanged = false;
};

// Replaces the calendar's rules with copies of the rules given, but only
// once they are in the calendar's file: on a file error the calendar and
// the file stay as they were and the exception goes on to the caller.
void SaveHolidayCalendar(CHolidayCalendar& calendar, const std::vector<const CHoliday*>& rules);

class CHolidaySetup : public CPropertyPage
{
public:
    explicit CHolidaySetup(CHolidayCalendar& calendar);

    BOOL OnInitDialog() override;
    BOOL OnApply() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    void OnDestroy() override;

    CHolidayListEditor& GetListEditor() { return m_list; }

private:
    CHolidayCalendar& m_calendar;
    CHolidayListEditor m_list;
};
