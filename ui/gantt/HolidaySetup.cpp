/*
 * Edits the holiday rules of a calendar through a dialog for one rule, a sorted list editor and
 * the property page that hosts it. The page inserts a copy of each calendar rule into the editor
 * and forwards commands and notifications to it. Each row owns its copy through the item data, so
 * the calendar stays unchanged until OnApply passes the rows' rules to SaveHolidayCalendar. Detach
 * frees the copies by way of the rows and therefore has to run while the list window still exists.
 */
#include "ui/gantt/HolidaySetup.h"

#include "framework/core/Exceptions.h"
#include "framework/win/Button.h"
#include "framework/win/DataExchange.h"
#include "framework/win/Edit.h"
#include "framework/win/ListCtrl.h"
#include "framework/win/MonthCalCtrl.h"
#include "framework/win/WinApp.h"
#include "resources/Program/GanttDialogs.h"
#include "resources/ProgramStrings/ProgramStrings.h"

#include <memory>

namespace
{

constexpr UINT IDS_HOLIDAY_DATE_COLUMN = 40445;
constexpr UINT IDS_HOLIDAY_NAME_COLUMN = 40446;

// Month and day of the rule in this year; a rule the year lacks (29
// February, a fifth weekday) sorts by its own month, after that month's days.
void SortKey(const CHoliday& rule, int& nMonth, int& nDay)
{
    const COleDateTime date = rule.GetDateInYear();
    if (date.GetStatus() == COleDateTime::valid)
    {
        nMonth = date.GetMonth();
        nDay = date.GetDay();
        return;
    }
    nMonth = rule.m_Month;
    // A weekday rule keeps a week number in m_Day, so 32, beyond the last day of a month, stands
    // in for it. In a common year 29 February sorts as (2, 29) and a missing fifth weekday of May
    // as (5, 32).
    nDay = rule.m_Kind == CHoliday::kindFixed ? rule.m_Day : 32;
}

} // namespace

// ---------------------------------------------------------------------------
// The entry dialog

CHolidayEntryDialog::CHolidayEntryDialog(CWnd* pParentWnd) : CDialog(IDD_HOLIDAY_ENTRY, pParentWnd)
{
    // Today is only the starting value; a caller may replace m_Holiday before DoModal, and
    // OnInitDialog shows whatever is there by then.
    const COleDateTime today = CHoliday::GetToday();
    m_Holiday.m_Month = today.GetMonth();
    m_Holiday.m_Day = today.GetDay();
    m_Holiday.UpdateDate();
}

BOOL CHolidayEntryDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetDlgItemText(IDC_HOLIDAY_NAME, m_Holiday.m_Name);
    OnNameChanged();
    const int nRadio = m_Holiday.m_Kind == CHoliday::kindWeekday ? IDC_HOLIDAY_NTH_WEEKDAY
                       : m_Holiday.m_Kind == CHoliday::kindAuto  ? IDC_HOLIDAY_AUTO
                                                                 : IDC_HOLIDAY_FIXED;
    CheckRadioButton(IDC_HOLIDAY_FIXED, IDC_HOLIDAY_AUTO, nRadio);
    // An automatic rule on a word that no longer names an equinox (typed
    // before) is shown as a fixed date.
    OnNameChanged();
    if (auto* pCalendar = static_cast<CMonthCalCtrl*>(GetDlgItem(IDC_HOLIDAY_CALENDAR)))
    {
        const COleDateTime date = m_Holiday.GetDateInYear();
        // A rule without a date this year leaves the calendar control on the date it already
        // shows.
        if (date.GetStatus() == COleDateTime::valid)
            pCalendar->SetCurSel(date);
    }
    // Combo box indexes start at 0, so March is 2. For a weekday rule m_Day is the week number,
    // and the second week becomes index 1.
    m_nMonth = m_Holiday.m_Month - 1;
    if (m_Holiday.m_Kind == CHoliday::kindWeekday)
    {
        m_nWeek = m_Holiday.m_Day - 1;
        m_nWeekday = m_Holiday.m_Weekday;
    }
    // Sends the indexes set above to the combo boxes, so it has to follow them.
    UpdateData(FALSE);
    return TRUE;
}

void CHolidayEntryDialog::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_CBIndex(pDX, IDC_HOLIDAY_MONTH, m_nMonth);
    DDX_CBIndex(pDX, IDC_HOLIDAY_WEEK, m_nWeek);
    DDX_CBIndex(pDX, IDC_HOLIDAY_WEEKDAY, m_nWeekday);
}

BOOL CHolidayEntryDialog::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == IDC_HOLIDAY_NAME && HIWORD(wParam) == EN_CHANGE)
    {
        OnNameChanged();
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

void CHolidayEntryDialog::OnNameChanged()
{
    CString name;
    GetDlgItemText(IDC_HOLIDAY_NAME, name);
    const bool bEquinox = HasSpringEquinoxWord(name) || HasAutumnEquinoxWord(name);
    if (CWnd* pAuto = GetDlgItem(IDC_HOLIDAY_AUTO))
        pAuto->EnableWindow(bEquinox);
    if (CWnd* pNote = GetDlgItem(IDC_HOLIDAY_AUTO_NOTE))
        pNote->EnableWindow(bEquinox);
    // Moves the choice away from the button just disabled, so OnOK does not store an automatic
    // rule under a name with neither equinox word.
    if (!bEquinox && GetCheckedRadioButton(IDC_HOLIDAY_FIXED, IDC_HOLIDAY_AUTO) == IDC_HOLIDAY_AUTO)
        CheckRadioButton(IDC_HOLIDAY_FIXED, IDC_HOLIDAY_AUTO, IDC_HOLIDAY_FIXED);
}

void CHolidayEntryDialog::OnOK()
{
    // Brings the combo box choices into the index members used below; on failure the dialog stays
    // open.
    if (!UpdateData(TRUE))
        return;
    GetDlgItemText(IDC_HOLIDAY_NAME, m_Holiday.m_Name);
    switch (GetCheckedRadioButton(IDC_HOLIDAY_FIXED, IDC_HOLIDAY_AUTO))
    {
    case IDC_HOLIDAY_FIXED: {
        COleDateTime date;
        auto* pCalendar = static_cast<CMonthCalCtrl*>(GetDlgItem(IDC_HOLIDAY_CALENDAR));
        m_Holiday.m_Kind = CHoliday::kindFixed;
        // If the calendar gives no date, the month and day the rule already had are kept.
        if (pCalendar != nullptr && pCalendar->GetCurSel(date))
        {
            m_Holiday.m_Month = date.GetMonth();
            m_Holiday.m_Day = date.GetDay();
        }
        break;
    }
    case IDC_HOLIDAY_NTH_WEEKDAY:
        m_Holiday.m_Kind = CHoliday::kindWeekday;
        // An index of -1 means no choice and keeps the previous value; index 2 becomes month 3.
        if (m_nMonth >= 0)
            m_Holiday.m_Month = m_nMonth + 1;
        if (m_nWeek >= 0)
            m_Holiday.m_Day = m_nWeek + 1;
        if (m_nWeekday >= 0)
            m_Holiday.m_Weekday = m_nWeekday;
        break;
    case IDC_HOLIDAY_AUTO:
        m_Holiday.m_Kind = CHoliday::kindAuto;
        m_Holiday.m_Day = 0;
        // Spring is tested first, so a name with both words gets March. Otherwise the month is
        // September, as the automatic choice requires one of the two words.
        m_Holiday.m_Month = HasSpringEquinoxWord(m_Holiday.m_Name) ? 3 : 9;
        break;
    default:
        break;
    }
    // Runs after the switch so that it works from the final kind, month and day.
    m_Holiday.UpdateDate();
    EndDialog(IDOK);
}

// ---------------------------------------------------------------------------
// The list editor

CHolidayListEditor::~CHolidayListEditor()
{
    // Does nothing more if the owner has already detached, because the list pointer is null then.
    Detach();
}

void CHolidayListEditor::Attach(CWnd* pOwner, CListCtrl* pList, CWnd* pAdd, CWnd* pEdit, CWnd* pDelete, int nWidth)
{
    m_pOwner = pOwner;
    m_pList = pList;
    m_pAdd = pAdd;
    m_pEdit = pEdit;
    m_pDelete = pDelete;
    m_bChanged = false;
    if (m_pList == nullptr)
        return;
    m_pList->SetExtendedStyle(m_pList->GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    // The date column gets a third and the name column the rest, including the rounding: a width
    // of 200 splits into 66 and 134.
    const int nFirst = nWidth / 3;
    m_pList->InsertColumn(0, LoadProgramString(IDS_HOLIDAY_DATE_COLUMN), LVCFMT_LEFT, nFirst);
    m_pList->InsertColumn(1, LoadProgramString(IDS_HOLIDAY_NAME_COLUMN), LVCFMT_LEFT, nWidth - nFirst);
    UpdateButtons();
}

CHoliday* CHolidayListEditor::RuleAt(int nItem) const
{
    // Callers make sure that a list is attached and that the row exists.
    return reinterpret_cast<CHoliday*>(m_pList->GetItemData(nItem));
}

int CHolidayListEditor::GetCount() const
{
    return m_pList != nullptr ? m_pList->GetItemCount() : 0;
}

int CHolidayListEditor::Insert(const CHoliday& rule)
{
    if (m_pList == nullptr)
        return -1;
    int nMonth = 0, nDay = 0;
    SortKey(rule, nMonth, nDay);
    const int nCount = m_pList->GetItemCount();
    int nAt = nCount;
    for (int i = 0; i < nCount; ++i)
    {
        int m = 0, d = 0;
        SortKey(*RuleAt(i), m, d);
        // Stops at the first row that does not sort before the new rule, so a rule with an equal
        // date goes above the existing one. With rows 1/1, 3/20 and 5/3, a new 3/20 becomes row 1;
        // without a match it goes to the end.
        if (m > nMonth || (m == nMonth && d >= nDay))
        {
            nAt = i;
            break;
        }
    }
    // Held by a smart pointer until the row exists, so a failed InsertItem frees the copy. Once
    // stored as item data it belongs to the row.
    auto pCopy = std::make_unique<CHoliday>(rule);
    const int nItem = m_pList->InsertItem(nAt, rule.Format());
    if (nItem < 0)
        return -1;
    m_pList->SetItemText(nItem, 1, rule.m_Name);
    m_pList->SetItemData(nItem, reinterpret_cast<DWORD_PTR>(pCopy.release()));
    UpdateButtons();
    return nItem;
}

std::vector<const CHoliday*> CHolidayListEditor::Rules() const
{
    std::vector<const CHoliday*> rules;
    // The pointers are borrowed from the rows and become invalid once a rule is edited or deleted,
    // or the editor is detached.
    for (int i = 0; i < GetCount(); ++i)
        rules.push_back(RuleAt(i));
    return rules;
}

void CHolidayListEditor::Select(int nItem)
{
    // Accepts the -1 of a failed Insert and then leaves the selection alone.
    if (nItem < 0)
        return;
    // Several rows can be selected at once, so the others have to be cleared one by one.
    for (int i = 0; i < m_pList->GetItemCount(); ++i)
        if (i != nItem)
            m_pList->SetItemState(i, 0, LVIS_SELECTED);
    m_pList->SetItemState(nItem, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    m_pList->EnsureVisible(nItem, FALSE);
    UpdateButtons();
}

void CHolidayListEditor::UpdateButtons()
{
    if (m_pList == nullptr)
        return;
    // Editing needs exactly one rule, while deleting works on any number from one up.
    const UINT nSelected = m_pList->GetSelectedCount();
    if (m_pEdit != nullptr)
        m_pEdit->EnableWindow(nSelected == 1);
    if (m_pDelete != nullptr)
        m_pDelete->EnableWindow(nSelected >= 1);
    // A chart stores the rule count in 16 bits.
    if (m_pAdd != nullptr)
        m_pAdd->EnableWindow(GetCount() < CHolidayCalendar::kMaxHolidays);
}

void CHolidayListEditor::OnAdd()
{
    if (m_pList == nullptr || GetCount() >= CHolidayCalendar::kMaxHolidays)
        return;
    CHolidayEntryDialog dlg(m_pOwner);
    const int nSelected = m_pList->GetNextItem(-1, LVNI_SELECTED);
    if (nSelected >= 0)
    {
        // A selected rule serves as a template: its date settings are copied, but the name starts
        // empty.
        dlg.m_Holiday = *RuleAt(nSelected);
        dlg.m_Holiday.m_Name.Empty();
    }
    if (dlg.DoModal() != IDOK)
        return;
    m_bChanged = true;
    Select(Insert(dlg.m_Holiday));
}

void CHolidayListEditor::OnEdit()
{
    if (m_pList == nullptr)
        return;
    const int nSelected = m_pList->GetNextItem(-1, LVNI_SELECTED);
    if (nSelected < 0)
        return;
    CHolidayEntryDialog dlg(m_pOwner);
    dlg.m_Holiday = *RuleAt(nSelected);
    if (dlg.DoModal() != IDOK)
        return;
    m_bChanged = true;
    // The edited rule lives in the dialog, so the old copy can go. The row is removed and inserted
    // anew because a changed date may belong at another position.
    delete RuleAt(nSelected);
    m_pList->DeleteItem(nSelected);
    Select(Insert(dlg.m_Holiday));
}

void CHolidayListEditor::OnDelete()
{
    if (m_pList == nullptr)
        return;
    // Goes backwards because deleting shifts the later rows up: going forwards, after row 2 is
    // deleted the old row 3 would take its place and be skipped.
    for (int i = m_pList->GetItemCount() - 1; i >= 0; --i)
    {
        if ((m_pList->GetItemState(i, LVIS_SELECTED) & LVIS_SELECTED) == 0)
            continue;
        m_bChanged = true;
        delete RuleAt(i);
        m_pList->DeleteItem(i);
    }
    UpdateButtons();
}

bool CHolidayListEditor::OnCommand(UINT nID, UINT nCode)
{
    if (nCode != BN_CLICKED)
        return false;
    switch (nID)
    {
    case IDC_HOLIDAY_ADD:
        OnAdd();
        return true;
    case IDC_HOLIDAY_EDIT:
        OnEdit();
        return true;
    case IDC_HOLIDAY_DELETE:
        OnDelete();
        return true;
    // Anything not handled goes back to the caller, which passes it to its base class.
    default:
        return false;
    }
}

bool CHolidayListEditor::OnNotify(const NMHDR* pHeader)
{
    if (pHeader == nullptr || pHeader->idFrom != IDC_HOLIDAY_LIST)
        return false;
    if (pHeader->code == LVN_ITEMCHANGED)
        UpdateButtons();
    // Only item changes count as handled; other notifications from the list continue to the base
    // class.
    return pHeader->code == LVN_ITEMCHANGED;
}

void CHolidayListEditor::Detach()
{
    // The rules can be reached only through the rows, so the window must still exist for them to
    // be freed.
    if (m_pList != nullptr && m_pList->GetSafeHwnd() != nullptr)
    {
        for (int i = 0; i < m_pList->GetItemCount(); ++i)
        {
            delete RuleAt(i);
            // Keeps the row from pointing at the freed rule while the list is still on screen.
            m_pList->SetItemData(i, 0);
        }
    }
    // From here on GetCount gives 0, Rules is empty, and the add, edit and delete handlers return
    // at once.
    m_pList = nullptr;
    m_pAdd = m_pEdit = m_pDelete = nullptr;
}

// ---------------------------------------------------------------------------
// Saving

void SaveHolidayCalendar(CHolidayCalendar& calendar, const std::vector<const CHoliday*>& rules)
{
    // Writes the file from a separate calendar with the same file name. If Save throws, the
    // calendar in use has not been touched.
    CHolidayCalendar saved(calendar.GetFileName());
    for (const CHoliday* pRule : rules)
        saved.Add(new CHoliday(*pRule));
    saved.Save();
    // The rules are read again after this, so they must not be the calendar's own objects; the
    // page passes the copies held by its rows.
    calendar.RemoveAll();
    for (const CHoliday* pRule : rules)
        calendar.Add(new CHoliday(*pRule));
}

// ---------------------------------------------------------------------------
// The holiday page

CHolidaySetup::CHolidaySetup(CHolidayCalendar& calendar) : CPropertyPage(IDD_HOLIDAY_SETUP), m_calendar(calendar) {}

BOOL CHolidaySetup::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    auto* pList = static_cast<CListCtrl*>(GetDlgItem(IDC_HOLIDAY_LIST));
    CRect rc;
    if (pList != nullptr)
        pList->GetClientRect(&rc);
    // Attaching comes before the inserts, as Insert refuses to work without a list.
    m_list.Attach(this, pList, GetDlgItem(IDC_HOLIDAY_ADD), GetDlgItem(IDC_HOLIDAY_EDIT),
                  GetDlgItem(IDC_HOLIDAY_DELETE), rc.Width());
    for (int i = 0; i < m_calendar.GetCount(); ++i)
        m_list.Insert(*m_calendar.GetAt(i));
    // The file is rewritten on every OK, so the page always hears it.
    SetModified(TRUE);
    return TRUE;
}

BOOL CHolidaySetup::OnApply()
{
    try
    {
        SaveHolidayCalendar(m_calendar, m_list.Rules());
    }
    catch (CFileException* e)
    {
        // The message is shown before the exception object is deleted. Returning FALSE reports
        // that applying failed, and the rows keep their edits for another try.
        AfxMessageBox(e->GetErrorMessage(), MB_OK | MB_ICONEXCLAMATION);
        e->Delete();
        return FALSE;
    }
    return CPropertyPage::OnApply();
}

BOOL CHolidaySetup::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The editor sees the command first, and only what it declines reaches the base class.
    if (m_list.OnCommand(LOWORD(wParam), HIWORD(wParam)))
        return TRUE;
    return CPropertyPage::OnCommand(wParam, lParam);
}

BOOL CHolidaySetup::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (m_list.OnNotify(reinterpret_cast<const NMHDR*>(lParam)))
    {
        if (pResult != nullptr)
            *pResult = 0;
        return TRUE;
    }
    return CPropertyPage::OnNotify(wParam, lParam, pResult);
}

void CHolidaySetup::OnDestroy()
{
    // A window receives its destroy message before its child windows are destroyed, so the list
    // rows can still be read and their rules freed.
    m_list.Detach();
    CPropertyPage::OnDestroy();
}
