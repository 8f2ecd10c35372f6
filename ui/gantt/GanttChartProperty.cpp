/*
 * Lets the user edit one Gantt chart's settings on a property page whose tabs are child dialogs,
 * and writes them to the chart's table sheet when OK is pressed. OnInitDialog creates the tabs
 * first and then fills the controls from the sheet. Control finds a control on the page or on a
 * tab, so the other methods need not know where it sits. While the page is open, the change
 * handlers keep the period, small and middle units consistent and refill the format lists that
 * depend on them. OnOK rereads the controls, stores the goal, columns, days off and holidays, and
 * then has the chart recalculate its schedule.
 */
#include "ui/gantt/GanttChartProperty.h"

#include "foundation/calendar/EraDate.h"
#include "foundation/calendar/Holiday.h"
#include "framework/win/Button.h"
#include "framework/win/ComboBox.h"
#include "framework/win/DataExchange.h"
#include "framework/win/ListBox.h"
#include "framework/win/ListCtrl.h"
#include "framework/win/SystemMetrics.h"
#include "framework/win/TabCtrl.h"
#include "model/element/ObjectData.h"
#include "model/element/OlvoObject.h"
#include "model/render/GanttTableSample.h"
#include "resources/Program/GanttDialogs.h"
#include "resources/ProgramStrings/ProgramStrings.h"
#include "ui/controls/ResourceComboBox.h"
#include "ui/properties/PropertyPageFactory.h"

#include <algorithm>
#include <array>

namespace
{

constexpr UINT IDS_DATE_FORMATS = 40516;
constexpr UINT IDS_NO_WEEKDAY = 40020;
// Indexed by the small unit. The middle lists below reuse the last three entries, so middle unit m
// shares its formats with small unit m + 3: middle 0 and small 3 both use 40522.
constexpr std::array<UINT, 6> kPropertySmallFormatLists{40519, 40520, 40521, 40522, 40523, 40524};
constexpr std::array<UINT, 4> kPropertyMiddleFormatLists{40522, 40523, 40524, 40525};
constexpr std::array<UINT, CGanttChartProperty::TabCount> kTabTemplates{IDD_GANTT_TAB_DATE_FORMAT, IDD_GANTT_TAB_ITEMS,
                                                                        IDD_GANTT_TAB_SCALE, IDD_GANTT_TAB_NON_WORKING,
                                                                        IDD_GANTT_TAB_HOLIDAYS};
// From this small unit on, the middle unit is limited by the small one, see ApplyScaleRule.
constexpr int kSmallMonth = 3;
// The Exclusive bits the page shows; every other bit is the chart's own.
constexpr int kSaturdayOff = 0x1;
constexpr int kSundayOff = 0x2;
constexpr int kHolidaysOff = 0x4;
constexpr int kHideOffDays = 0x1000;
constexpr int kShownExclusive = kSaturdayOff | kSundayOff | kHolidaysOff | kHideOffDays;

// Ties a check box to the sheet field that holds its column and to the flag that draws the column
// in the sample. Loading, saving and drawing all loop over this one table, so a new column needs
// just one more row.
struct ColumnBox
{
    int nID;
    // The field's sign tells whether the column is shown: above zero it is, otherwise it is
    // hidden. The magnitude survives hiding.
    SHORT TableSheetProperty::*pRole;
    bool GanttTableColumns::*pSample;
};
constexpr ColumnBox kColumnBoxes[] = {
    {IDC_CHART_PERSON, &TableSheetProperty::PersonCol, &GanttTableColumns::bPerson},
    {IDC_CHART_TERM, &TableSheetProperty::TermCol, &GanttTableColumns::bTerm},
    {IDC_CHART_START_DATE, &TableSheetProperty::StartCol, &GanttTableColumns::bStart},
    {IDC_CHART_END_DATE, &TableSheetProperty::EndCol, &GanttTableColumns::bEnd},
    {IDC_CHART_PREDECESSOR, &TableSheetProperty::PrevOpeCol, &GanttTableColumns::bPredecessor},
    {IDC_CHART_ATTAIN, &TableSheetProperty::AttainCol, &GanttTableColumns::bProgress},
};

// Cuts at each newline and keeps empty pieces, so the result has at least one entry: "a\nb" gives
// two, an empty text gives one empty line, and a trailing newline adds an empty last entry. An
// entry's index serves as the stored date type, so dropping empty pieces would shift the later
// ones.
std::vector<CString> SplitPropertyLines(const CString& text)
{
    std::vector<CString> lines;
    const char* p = text.GetString();
    const char* start = p;
    for (;; ++p)
    {
        if (*p == '\n' || *p == '\0')
        {
            lines.emplace_back(start, static_cast<int>(p - start));
            if (*p == '\0')
                break;
            start = p + 1;
        }
    }
    return lines;
}

// Returns the chart's live data, not a copy: whatever is assigned through the reference changes
// the chart at once.
TableSheetProperty& ChartSheet(COlvoObject& chart)
{
    return chart.m_ObjectData.Property.TableSheet;
}

// The target is checked here because the constructor reads the chart's sheet straight away.
COlvoObjectPropertyPage* MakeGanttChartProperty(const PropertyPageArgs& args)
{
    return args.pTarget != nullptr ? new CGanttChartProperty(args.pTarget) : nullptr;
}

const PropertyPageRegistration s_registration(PropertyPageKind::GanttChartProperty, &MakeGanttChartProperty);

} // namespace

// ---------------------------------------------------------------------------

BOOL CGanttDatePickButton::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // The flag is set only while the base class handles the notification. A command that reaches
    // the page during that call finds IsHandingOver true, which is how OnCommand tells a picked
    // date from a plain press.
    m_bHandingOver = true;
    const BOOL bResult = CDateButton::OnNotify(wParam, lParam, pResult);
    m_bHandingOver = false;
    return bResult;
}

// ---------------------------------------------------------------------------

int CGanttChartProperty::s_nLastTab = 0;

CGanttChartProperty::CGanttChartProperty(COlvoObject* pChart)
    : COlvoObjectPropertyPage(IDD_GANTT_CHART_PROPERTY), m_pChart(pChart), m_sample([this](CDC* pDC, const CRect& rc) {
          // Runs at each drawing of the sample and reads the check boxes at that moment, so the
          // page has no separate sample state to keep up to date.
          CRect inner = rc;
          inner.DeflateRect(2, 2);
          DrawGanttTableBlank(pDC, inner, 4, SampleColumns());
      })
{
    // These members are loaded before any control exists, so DoDataExchange has the chart's period
    // unit to show from its first exchange on.
    const TableSheetProperty& sheet = ChartSheet(*m_pChart);
    m_nTermUnit = sheet.TermUnit;
    m_nDateType = sheet.DateType;
    m_nWeekType = sheet.WeekType;
}

CGanttChartProperty::~CGanttChartProperty() = default;

// Looks on the page first, then through the tabs in order, so an ID used twice would give the
// first match. The result is null when no window has the ID, which includes the controls of a tab
// that was not created; callers have to check.
CWnd* CGanttChartProperty::Control(int nID) const
{
    if (CWnd* pOwn = GetDlgItem(nID))
        return pOwn;
    for (const auto& pTab : m_tabs)
        if (CWnd* pItem = pTab->GetDlgItem(nID))
            return pItem;
    return nullptr;
}

// Gives null for a number outside the tabs that exist; there can be fewer than TabCount when
// CreateTabs stopped early.
CTabChildDialog* CGanttChartProperty::GetTab(int nTab) const
{
    return nTab >= 0 && nTab < static_cast<int>(m_tabs.size()) ? m_tabs[static_cast<size_t>(nTab)].get() : nullptr;
}

// Returns -1 both for a missing control and for a list with nothing selected. OnOK relies on this
// to leave most of the chart's list values alone.
int CGanttChartProperty::Selected(int nID) const
{
    auto* pCombo = static_cast<CComboBox*>(Control(nID));
    return pCombo != nullptr ? pCombo->GetCurSel() : -1;
}

void CGanttChartProperty::Select(int nID, int nIndex)
{
    // A value the list has no entry for selects none, as the platform's
    // combo box does.
    if (auto* pCombo = static_cast<CComboBox*>(Control(nID)))
        pCombo->SetCurSel(nIndex >= 0 && nIndex < pCombo->GetCount() ? nIndex : -1);
}

// Stops at the first tab that cannot be created. Tabs are added strictly in template order, so an
// index in m_tabs equals the tab number even when the later ones are absent.
void CGanttChartProperty::CreateTabs()
{
    auto* pTabs = static_cast<CTabCtrl*>(GetDlgItem(IDC_CHART_TABS));
    if (pTabs == nullptr)
        return;
    for (size_t i = 0; i < kTabTemplates.size(); ++i)
    {
        auto pTab = std::make_unique<CTabChildDialog>();
        if (!pTab->CreateChild(kTabTemplates[i], this))
            return;
        CString caption;
        pTab->GetWindowText(caption);
        pTabs->InsertItem(static_cast<int>(i), caption);
        m_tabs.push_back(std::move(pTab));
    }
    // The tabs fill the control's area below its row of tabs.
    CRect rcTabs, rcFirst;
    pTabs->GetWindowRect(&rcTabs);
    ScreenToClient(&rcTabs);
    pTabs->GetItemRect(0, &rcFirst);
    // The first tab's offset inside the control serves as the margin on all sides. With the
    // control at (10, 20, 310, 220) and the first tab at (2, 2, 60, 20), the children get (12, 42,
    // 308, 218): the top is 20 + 2 + 20, one margin below the row of tabs.
    const CRect rc(rcTabs.left + rcFirst.left, rcTabs.top + rcFirst.top + rcFirst.bottom, rcTabs.right - rcFirst.left,
                   rcTabs.bottom - rcFirst.top);
    for (const auto& pTab : m_tabs)
        pTab->SetWindowPos(nullptr, rc.left, rc.top, rc.Width(), rc.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
}

// A number with no tab falls back to tab 0, which also covers a remembered tab that was not
// created this time.
void CGanttChartProperty::ShowTab(int nTab)
{
    if (nTab < 0 || nTab >= static_cast<int>(m_tabs.size()))
        nTab = 0;
    for (size_t i = 0; i < m_tabs.size(); ++i)
        if (static_cast<int>(i) != nTab)
            m_tabs[i]->ShowWindow(SW_HIDE);
    if (auto* pTabs = static_cast<CTabCtrl*>(GetDlgItem(IDC_CHART_TABS));
        pTabs != nullptr && pTabs->GetCurSel() != nTab)
        pTabs->SetCurSel(nTab);
    // Static, so the next page opened, for whichever chart, starts on the same tab.
    s_nLastTab = nTab;
    if (CTabChildDialog* pTab = GetTab(nTab))
    {
        // The tab dialogs are children of the page, just like the tab control, so the shown one
        // has to be raised above the control to be visible.
        pTab->SetWindowPos(HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        pTab->ShowWindow(SW_SHOW);
    }
}

// The order matters: the tabs must exist before Control can find what is on them, the units must
// be selected before their format lists are filled, and the date lists must be filled before the
// state of their add buttons is worked out.
BOOL CGanttChartProperty::OnInitDialog()
{
    BeginWaitCursor();
    COlvoObjectPropertyPage::OnInitDialog();
    CreateTabs();
    TableSheetProperty& sheet = ChartSheet(*m_pChart);

    // The goal.
    COleDateTime goal;
    // Type 0 means the goal is the start date; any other type is shown as an end date.
    const int nGoalType = m_pChart->GetGanttGoal(goal);
    m_bStart = nGoalType == 0;
    CheckRadioButton(IDC_CHART_START, IDC_CHART_END, m_bStart ? IDC_CHART_START : IDC_CHART_END);
    m_dateFormats = SplitPropertyLines(LoadProgramString(IDS_DATE_FORMATS));
    AfxSubclassDlgItem(&m_dateBox, IDC_CHART_DATE, this);
    if (sheet.DateType >= 0 && sheet.DateType < static_cast<int>(m_dateFormats.size()))
        m_dateBox.m_strFormat = m_dateFormats[static_cast<size_t>(sheet.DateType)];
    // Week type 0 means no weekday, so types 1 to 3 become the box's options 0 to 2 and type 0
    // becomes -1.
    m_dateBox.m_nFormatOption = sheet.WeekType - 1;
    m_dateBox.SetDate(goal);

    // Tab 0: today in every date format and weekday style.
    const COleDateTime today = CHoliday::GetToday();
    if (auto* pFormats = static_cast<CListBox*>(Control(IDC_CHART_DATE_FORMAT)))
    {
        // The position in this list is the date type that gets stored, so the entries have to stay
        // in the order of m_dateFormats.
        for (const CString& format : m_dateFormats)
            pFormats->AddString(FormatDate(today, format));
        pFormats->SetCurSel(m_nDateType >= 0 && m_nDateType < pFormats->GetCount() ? m_nDateType : 0);
    }
    if (auto* pWeekday = static_cast<CComboBox*>(Control(IDC_CHART_WEEKDAY)))
    {
        // Entry 0 stands for no weekday and entry n shows style n - 1, so the selected index can
        // be used as the week type unchanged.
        pWeekday->AddString(LoadProgramString(IDS_NO_WEEKDAY));
        for (int nStyle = 0; nStyle < 3; ++nStyle)
            pWeekday->AddString(FormatWeekday(today, nStyle));
        Select(IDC_CHART_WEEKDAY, m_nWeekType);
    }

    // Tab 2: the scale.
    m_nMiddleUnit = sheet.MiddleUnit;
    m_nSmallUnit = sheet.SmallUnit;
    Select(IDC_CHART_MIDDLE_UNIT, m_nMiddleUnit);
    Select(IDC_CHART_SMALL_UNIT, m_nSmallUnit);
    // Both fills read the unit just selected. The formats can be selected only afterwards, once
    // the lists hold that unit's entries.
    FillMiddleFormats();
    FillSmallFormats();
    Select(IDC_CHART_MIDDLE_FORMAT, sheet.MiddleFormat);
    Select(IDC_CHART_SMALL_FORMAT, sheet.SmallFormat);

    // Tab 1: the shown columns and their sample.
    for (const ColumnBox& box : kColumnBoxes)
        if (auto* pBox = static_cast<CButton*>(Control(box.nID)))
            pBox->SetCheck(sheet.*box.pRole > 0 ? BST_CHECKED : BST_UNCHECKED);
    if (CTabChildDialog* pItems = GetTab(TabItems))
        AfxSubclassDlgItem(&m_sample, IDC_CHART_SAMPLE, pItems);

    // Tab 3: the days off.
    if (CTabChildDialog* pOff = GetTab(TabNonWorking))
    {
        // The button is looked up in the tab's dialog rather than the page, because it is the tab
        // that owns it.
        AfxSubclassDlgItem(&m_offAdd, IDC_CHART_EXTRA_OFF_ADD, pOff);
        AfxSubclassDlgItem(&m_onAdd, IDC_CHART_EXTRA_ON_ADD, pOff);
    }
    FillDates(IDC_CHART_EXTRA_OFF, sheet.ExclusiveDate);
    FillDates(IDC_CHART_EXTRA_ON, sheet.InclusiveDate);
    UpdateAddButton(IDC_CHART_EXTRA_OFF, IDC_CHART_EXTRA_OFF_ADD);
    UpdateAddButton(IDC_CHART_EXTRA_ON, IDC_CHART_EXTRA_ON_ADD);
    m_bSaturday = (sheet.Exclusive & kSaturdayOff) != 0;
    m_bSunday = (sheet.Exclusive & kSundayOff) != 0;
    m_bHolidays = (sheet.Exclusive & kHolidaysOff) != 0;
    m_bHideOffDays = (sheet.Exclusive & kHideOffDays) != 0;
    const std::pair<int, BOOL> checks[] = {{IDC_CHART_SATURDAY, m_bSaturday},
                                           {IDC_CHART_SUNDAY, m_bSunday},
                                           {IDC_CHART_HOLIDAY, m_bHolidays},
                                           {IDC_CHART_HIDE_OFF_DAYS, m_bHideOffDays}};
    for (const auto& [nID, bSet] : checks)
        if (auto* pBox = static_cast<CButton*>(Control(nID)))
            pBox->SetCheck(bSet ? BST_CHECKED : BST_UNCHECKED);
    // Drops the time of day, so the buttons start from the plain date of today.
    const COleDateTime midnight(today.GetYear(), today.GetMonth(), today.GetDay(), 0, 0, 0);
    m_offAdd.SetDate(midnight);
    m_onAdd.SetDate(midnight);

    // Tab 4: the chart's holidays.
    auto* pList = static_cast<CListCtrl*>(Control(IDC_HOLIDAY_LIST));
    CRect rcList;
    if (pList != nullptr)
        pList->GetClientRect(&rcList);
    // Leaves room beside the columns for a vertical scroll bar. Without a list the rectangle stays
    // empty and the width is held at 0 instead of going negative.
    m_holidays.Attach(this, pList, Control(IDC_HOLIDAY_ADD), Control(IDC_HOLIDAY_EDIT), Control(IDC_HOLIDAY_DELETE),
                      std::max(0, rcList.Width() - GetSystemMetrics(SM_CXVSCROLL)));
    if (const CHolidayCalendar* pCalendar = m_pChart->GetGanttCalendar())
        for (int i = 0; i < pCalendar->GetCount(); ++i)
            m_holidays.Insert(*pCalendar->GetAt(i));

    ShowTab(s_nLastTab);
    EndWaitCursor();
    return TRUE;
}

void CGanttChartProperty::DoDataExchange(CDataExchange* pDX)
{
    COlvoObjectPropertyPage::DoDataExchange(pDX);
    // The period unit is exchanged here because its list sits on the page itself. Controls on the
    // tabs are read through Control in ReadMembers.
    DDX_CBIndex(pDX, IDC_CHART_PERIOD_UNIT, m_nTermUnit);
}

// Copies the controls into the members and leaves the chart untouched, so the change handlers can
// call it while the user may still cancel. A list without a selection gives -1, a missing check
// box counts as unchecked.
void CGanttChartProperty::ReadMembers()
{
    UpdateData(TRUE);
    m_nMiddleUnit = Selected(IDC_CHART_MIDDLE_UNIT);
    m_nMiddleFormat = Selected(IDC_CHART_MIDDLE_FORMAT);
    m_nSmallUnit = Selected(IDC_CHART_SMALL_UNIT);
    m_nSmallFormat = Selected(IDC_CHART_SMALL_FORMAT);
    if (auto* pFormats = static_cast<CListBox*>(Control(IDC_CHART_DATE_FORMAT)))
        m_nDateType = pFormats->GetCurSel();
    m_nWeekType = Selected(IDC_CHART_WEEKDAY);
    auto checked = [this](int nID) {
        auto* pBox = static_cast<CButton*>(Control(nID));
        return pBox != nullptr && pBox->GetCheck() == BST_CHECKED ? TRUE : FALSE;
    };
    m_bSaturday = checked(IDC_CHART_SATURDAY);
    m_bSunday = checked(IDC_CHART_SUNDAY);
    m_bHolidays = checked(IDC_CHART_HOLIDAY);
    m_bHideOffDays = checked(IDC_CHART_HIDE_OFF_DAYS);
}

// A unit outside the table leaves the list as it is. The unit is remembered in either case, so
// OnMiddleUnitChanged can tell whether a refill, which would lose the chosen format, is needed.
void CGanttChartProperty::FillMiddleFormats()
{
    const int nUnit = Selected(IDC_CHART_MIDDLE_UNIT);
    auto* pCombo = static_cast<CComboBox*>(Control(IDC_CHART_MIDDLE_FORMAT));
    if (pCombo != nullptr && nUnit >= 0 && nUnit < static_cast<int>(kPropertyMiddleFormatLists.size()))
        FillComboBoxFromResource(*pCombo, kPropertyMiddleFormatLists[static_cast<size_t>(nUnit)]);
    m_nFilledMiddle = nUnit;
}

void CGanttChartProperty::FillSmallFormats()
{
    const int nUnit = Selected(IDC_CHART_SMALL_UNIT);
    auto* pCombo = static_cast<CComboBox*>(Control(IDC_CHART_SMALL_FORMAT));
    if (pCombo != nullptr && nUnit >= 0 && nUnit < static_cast<int>(kPropertySmallFormatLists.size()))
        FillComboBoxFromResource(*pCombo, kPropertySmallFormatLists[static_cast<size_t>(nUnit)]);
    m_nFilledSmall = nUnit;
}

// Keeps the middle unit coarser than the small one, from small unit 3 on: small 3 needs middle 1
// or more, small 5 needs 3, the last one there is. A smaller middle unit, or none (-1), is raised
// to that minimum. Returns true only when it changed the selection; the caller must then refill
// the middle formats.
bool CGanttChartProperty::ApplyScaleRule()
{
    const int nSmall = Selected(IDC_CHART_SMALL_UNIT);
    const int nMiddle = Selected(IDC_CHART_MIDDLE_UNIT);
    if (nSmall < kSmallMonth || nMiddle >= nSmall - 2)
        return false;
    m_nMiddleUnit = nSmall - 2;
    Select(IDC_CHART_MIDDLE_UNIT, m_nMiddleUnit);
    return true;
}

// The small unit may not be finer than the period, so it is raised first; the middle unit follows
// because its limit depends on the small one. With period 4, small 2 and middle 1, small becomes 4
// and middle 2.
void CGanttChartProperty::OnPeriodUnitChanged()
{
    ReadMembers();
    if (m_nTermUnit >= 0 && m_nSmallUnit < m_nTermUnit)
    {
        m_nSmallUnit = m_nTermUnit;
        Select(IDC_CHART_SMALL_UNIT, m_nSmallUnit);
        FillSmallFormats();
    }
    if (ApplyScaleRule())
        FillMiddleFormats();
}

// The comparison comes after the rule, so it sees the unit that finally stands. With small unit 3
// and formats filled for middle 1, picking 0 is turned back into 1, and the chosen format
// survives.
void CGanttChartProperty::OnMiddleUnitChanged()
{
    ReadMembers();
    ApplyScaleRule();
    // A list closed on the unit it had keeps its format.
    if (Selected(IDC_CHART_MIDDLE_UNIT) != m_nFilledMiddle)
        FillMiddleFormats();
}

// A pick finer than the period is put back to the period's unit before the formats are compared.
// With period 2 and formats filled for 2, picking 0 ends at 2 again and nothing is refilled.
void CGanttChartProperty::OnSmallUnitChanged()
{
    ReadMembers();
    if (m_nTermUnit >= 0 && m_nSmallUnit < m_nTermUnit)
    {
        m_nSmallUnit = m_nTermUnit;
        Select(IDC_CHART_SMALL_UNIT, m_nSmallUnit);
    }
    if (Selected(IDC_CHART_SMALL_UNIT) != m_nFilledSmall)
        FillSmallFormats();
    if (ApplyScaleRule())
        FillMiddleFormats();
}

// Switches the goal between start and end while keeping the chart where it is in time: the date
// moves back by the chart's length for a start goal and forward for an end goal. A click on the
// button already chosen must not move it again, hence the early return.
void CGanttChartProperty::OnStartOrEnd()
{
    const bool bStart = GetCheckedRadioButton(IDC_CHART_START, IDC_CHART_END) == IDC_CHART_START;
    if (bStart == m_bStart)
        return;
    m_bStart = bStart;
    const int nLength = m_pChart->CalcGanttLength();
    // Without a length there is nothing to move by; the new choice is kept and the date stays.
    if (nLength == 0)
        return;
    COleDateTime date = m_dateBox.GetDate();
    ReadMembers();
    TableSheetProperty& sheet = ChartSheet(*m_pChart);
    // The date methods belong to the chart, so the unit picked on the page is lent to the sheet
    // for the calculation and put back below. A return added in between would leave the unit
    // changed even if the user cancels.
    const SHORT nOldUnit = sheet.TermUnit;
    sheet.TermUnit = static_cast<SHORT>(m_nTermUnit);
    // With period unit 0 and days off shown, the date first passes through an advance of zero
    // terms, and both directions count from that result. In the other cases a start goal subtracts
    // directly, and an end goal leaves the date as it is when the small unit is 0 and days off are
    // shown.
    if (m_nTermUnit == 0 && !m_bHideOffDays)
    {
        date = m_pChart->AdvanceGanttDate(date, 0, false);
        date = bStart ? m_pChart->SubtractGanttTerms(date, nLength, true)
                      : m_pChart->AdvanceGanttDate(date, nLength, true);
    }
    else if (bStart)
        date = m_pChart->SubtractGanttTerms(date, nLength, true);
    else if (m_nSmallUnit != 0 || m_bHideOffDays)
        date = m_pChart->AdvanceGanttDate(date, nLength, true);
    sheet.TermUnit = nOldUnit;
    m_dateBox.SetDate(date);
}

// Keeps the list in calendar order by inserting before the first entry with the same or a later
// date; equal dates are not merged. The item data packs the month above the day, the form the
// sheet stores: 3/21 becomes 3 * 256 + 21 = 789. With 1/1 and 5/3 listed, it goes in at index 1.
void CGanttChartProperty::InsertDate(CListBox& list, int nMonth, int nDay)
{
    const int nCount = list.GetCount();
    int nAt = nCount;
    for (int i = 0; i < nCount; ++i)
    {
        const auto entry = static_cast<int>(list.GetItemData(i));
        const int m = entry >> 8, d = entry & 0xFF;
        if (m > nMonth || (m == nMonth && d >= nDay))
        {
            nAt = i;
            break;
        }
    }
    CString text;
    text.Format("%d/%d", nMonth, nDay);
    const int nItem = list.InsertString(nAt, text);
    if (nItem >= 0)
        list.SetItemData(nItem, static_cast<DWORD_PTR>((nMonth << 8) | nDay));
}

// pDates must have GetGanttDateListSize entries. Zero marks an unused slot and is skipped wherever
// it stands, so gaps and unsorted dates are accepted.
void CGanttChartProperty::FillDates(int nList, const WORD* pDates)
{
    auto* pList = static_cast<CListBox*>(Control(nList));
    if (pList == nullptr)
        return;
    for (int i = 0; i < COlvoObject::GetGanttDateListSize(); ++i)
        if (pDates[i] != 0)
            InsertDate(*pList, pDates[i] >> 8, pDates[i] & 0xFF);
}

// Clears the whole array first, so dates deleted on the page do not linger and unused slots end up
// as zero. The dates are packed from the front in list order.
void CGanttChartProperty::ReadDates(int nList, WORD* pDates) const
{
    const int nSize = COlvoObject::GetGanttDateListSize();
    std::fill(pDates, pDates + nSize, WORD{0});
    auto* pList = static_cast<CListBox*>(Control(nList));
    if (pList == nullptr)
        return;
    for (int i = 0; i < std::min(pList->GetCount(), nSize); ++i)
        pDates[i] = static_cast<WORD>(pList->GetItemData(i));
}

// The sheet has a fixed number of slots, so adding is allowed only while the list holds fewer
// dates than that.
void CGanttChartProperty::UpdateAddButton(int nList, int nButton)
{
    auto* pList = static_cast<CListBox*>(Control(nList));
    if (CWnd* pButton = Control(nButton))
        pButton->EnableWindow(pList != nullptr && pList->GetCount() < COlvoObject::GetGanttDateListSize());
}

void CGanttChartProperty::OnAddDate(int nList, int nButton)
{
    auto* pList = static_cast<CListBox*>(Control(nList));
    CGanttDatePickButton& button = nButton == IDC_CHART_EXTRA_OFF_ADD ? m_offAdd : m_onAdd;
    if (pList == nullptr || pList->GetCount() >= COlvoObject::GetGanttDateListSize())
        return;
    const COleDateTime& date = button.GetDate();
    // Only month and day are kept; the picked year is dropped.
    InsertDate(*pList, date.GetMonth(), date.GetDay());
    UpdateAddButton(nList, nButton);
}

void CGanttChartProperty::OnDeleteDate(int nList, int nButton, int nAdd)
{
    auto* pList = static_cast<CListBox*>(Control(nList));
    if (pList == nullptr)
        return;
    const int nSelected = pList->GetCurSel();
    if (nSelected >= 0)
        pList->DeleteString(static_cast<UINT>(nSelected));
    // Deleting leaves no entry selected, so the delete button goes off until OnDateSelected turns
    // it on again. A slot may have come free, so the add button is worked out afresh.
    if (CWnd* pButton = Control(nButton))
        pButton->EnableWindow(FALSE);
    UpdateAddButton(nList, nAdd);
}

void CGanttChartProperty::OnDateSelected(int nList, int nDelete)
{
    auto* pList = static_cast<CListBox*>(Control(nList));
    if (CWnd* pButton = Control(nDelete))
        pButton->EnableWindow(pList != nullptr && pList->GetCurSel() >= 0);
}

GanttTableColumns CGanttChartProperty::SampleColumns() const
{
    GanttTableColumns columns;
    for (const ColumnBox& box : kColumnBoxes)
    {
        auto* pBox = static_cast<CButton*>(Control(box.nID));
        columns.*box.pSample = pBox != nullptr && pBox->GetCheck() == BST_CHECKED;
    }
    return columns;
}

BOOL CGanttChartProperty::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int nID = LOWORD(wParam);
    const UINT nCode = HIWORD(wParam);
    // The holiday list gets each command first; the switch sees only what it does not claim.
    if (m_holidays.OnCommand(static_cast<UINT>(nID), nCode))
        return TRUE;
    switch (nID)
    {
    case IDC_CHART_PERIOD_UNIT:
        if (nCode == CBN_SELCHANGE)
            OnPeriodUnitChanged();
        break;
    case IDC_CHART_MIDDLE_UNIT:
        // Both codes are handled, so one choice can call the handler twice. The second call finds
        // the unit already filled and keeps the format.
        if (nCode == CBN_SELCHANGE || nCode == CBN_CLOSEUP)
            OnMiddleUnitChanged();
        break;
    case IDC_CHART_SMALL_UNIT:
        if (nCode == CBN_SELCHANGE || nCode == CBN_CLOSEUP)
            OnSmallUnitChanged();
        break;
    case IDC_CHART_START:
    case IDC_CHART_END:
        if (nCode == BN_CLICKED)
            OnStartOrEnd();
        break;
    case IDC_CHART_PERSON:
    case IDC_CHART_TERM:
    case IDC_CHART_START_DATE:
    case IDC_CHART_END_DATE:
    case IDC_CHART_PREDECESSOR:
    case IDC_CHART_ATTAIN:
        // Redrawing is enough, since the sample reads the check boxes as it draws.
        if (nCode == BN_CLICKED)
            m_sample.Redraw();
        break;
    case IDC_CHART_EXTRA_OFF_ADD:
        // Only a picked date adds, never a plain press of the button.
        if (m_offAdd.IsHandingOver())
            OnAddDate(IDC_CHART_EXTRA_OFF, IDC_CHART_EXTRA_OFF_ADD);
        break;
    case IDC_CHART_EXTRA_ON_ADD:
        if (m_onAdd.IsHandingOver())
            OnAddDate(IDC_CHART_EXTRA_ON, IDC_CHART_EXTRA_ON_ADD);
        break;
    case IDC_CHART_EXTRA_OFF_DELETE:
        if (nCode == BN_CLICKED)
            OnDeleteDate(IDC_CHART_EXTRA_OFF, IDC_CHART_EXTRA_OFF_DELETE, IDC_CHART_EXTRA_OFF_ADD);
        break;
    case IDC_CHART_EXTRA_ON_DELETE:
        if (nCode == BN_CLICKED)
            OnDeleteDate(IDC_CHART_EXTRA_ON, IDC_CHART_EXTRA_ON_DELETE, IDC_CHART_EXTRA_ON_ADD);
        break;
    case IDC_CHART_EXTRA_OFF:
        if (nCode == LBN_SELCHANGE)
            OnDateSelected(IDC_CHART_EXTRA_OFF, IDC_CHART_EXTRA_OFF_DELETE);
        break;
    case IDC_CHART_EXTRA_ON:
        if (nCode == LBN_SELCHANGE)
            OnDateSelected(IDC_CHART_EXTRA_ON, IDC_CHART_EXTRA_ON_DELETE);
        break;
    default:
        return COlvoObjectPropertyPage::OnCommand(wParam, lParam);
    }
    return TRUE;
}

BOOL CGanttChartProperty::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const auto* pHeader = reinterpret_cast<const NMHDR*>(lParam);
    if (pHeader != nullptr && pHeader->idFrom == IDC_CHART_TABS && pHeader->code == TCN_SELCHANGE)
    {
        if (auto* pTabs = static_cast<CTabCtrl*>(GetDlgItem(IDC_CHART_TABS)))
            ShowTab(pTabs->GetCurSel());
        return TRUE;
    }
    if (m_holidays.OnNotify(pHeader))
        return TRUE;
    return COlvoObjectPropertyPage::OnNotify(wParam, lParam, pResult);
}

// Leaving the page neither checks nor stores anything; all writing waits for OnOK.
BOOL CGanttChartProperty::OnKillActive()
{
    return TRUE;
}

// Everything goes into the sheet before RecalcGanttSchedule, which has to work from the new
// settings.
void CGanttChartProperty::OnOK()
{
    ReadMembers();
    TableSheetProperty& sheet = ChartSheet(*m_pChart);
    sheet.TermUnit = static_cast<SHORT>(m_nTermUnit);
    // A list that shows none of its entries (a value it has no entry for)
    // leaves the chart's value as it was.
    auto keep = [](SHORT& field, int nIndex) {
        if (nIndex >= 0)
            field = static_cast<SHORT>(nIndex);
    };
    keep(sheet.MiddleUnit, m_nMiddleUnit);
    keep(sheet.MiddleFormat, m_nMiddleFormat);
    keep(sheet.SmallUnit, m_nSmallUnit);
    keep(sheet.SmallFormat, m_nSmallFormat);
    // "終了" is an end goal for every unit: a day chart read it as a start
    // and moved by its length.
    const bool bStart = GetCheckedRadioButton(IDC_CHART_START, IDC_CHART_END) != IDC_CHART_END;
    m_pChart->SetGanttGoal(bStart ? 0 : 1, m_dateBox.GetDate());
    // With no weekday entry selected, the chart's own week type is passed back unchanged.
    m_pChart->SetGanttDateTypes(m_nDateType, m_nWeekType >= 0 ? m_nWeekType : sheet.WeekType);
    for (const ColumnBox& box : kColumnBoxes)
    {
        auto* pBox = static_cast<CButton*>(Control(box.nID));
        // Only the sign changes: hiding column 3 stores -3, and ticking it again brings back 3. A
        // role of 0 stays 0 and therefore reads as hidden even when ticked.
        const SHORT nMagnitude = static_cast<SHORT>(std::abs(sheet.*box.pRole));
        sheet.*box.pRole =
            pBox != nullptr && pBox->GetCheck() == BST_CHECKED ? nMagnitude : static_cast<SHORT>(-nMagnitude);
    }
    // Bits the page does not show (an hour chart's among them) stay.
    int nExclusive = sheet.Exclusive & ~kShownExclusive;
    // An Exclusive of 0x2005, with Saturday unticked and Sunday ticked on the page, first keeps
    // 0x2000 and then gains 0x2 and 0x4, giving 0x2006.
    nExclusive |= (m_bSaturday ? kSaturdayOff : 0) | (m_bSunday ? kSundayOff : 0) | (m_bHolidays ? kHolidaysOff : 0) |
                  (m_bHideOffDays ? kHideOffDays : 0);
    sheet.Exclusive = static_cast<SHORT>(nExclusive);
    ReadDates(IDC_CHART_EXTRA_OFF, sheet.ExclusiveDate);
    ReadDates(IDC_CHART_EXTRA_ON, sheet.InclusiveDate);
    // An untouched list keeps the calendar in its own order.
    CHolidayCalendar* pCalendar = m_pChart->GetGanttCalendar();
    if (pCalendar != nullptr && m_holidays.IsChanged())
    {
        // The rules are copied after the calendar has been emptied, so these pointers have to
        // remain valid without it. The count in the sheet is updated to match the new contents.
        const std::vector<const CHoliday*> rules = m_holidays.Rules();
        pCalendar->RemoveAll();
        for (const CHoliday* pRule : rules)
            pCalendar->Add(new CHoliday(*pRule));
        sheet.HolidayCount = static_cast<SHORT>(pCalendar->GetCount());
    }
    m_pChart->RecalcGanttSchedule();
    COlvoObjectPropertyPage::OnOK();
}

void CGanttChartProperty::OnDestroy()
{
    // The holiday list lets go of the page's controls before the base class handles the
    // destruction.
    m_holidays.Detach();
    COlvoObjectPropertyPage::OnDestroy();
}
