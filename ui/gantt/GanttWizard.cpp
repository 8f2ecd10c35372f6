/*
 * Runs the wizard pages that collect the settings of a new Gantt chart in one GanttWizardData,
 * which the sheet owns and every page points to. The place, units and columns pages copy their
 * start values from the record when constructed, keep edits in their own members and controls, and
 * write them back in OnWizardNext. Leaving one of these three with Back therefore does not change
 * the record. The last page edits nothing: it draws its sample and place text from the record.
 * Pages also switch the sheet's wizard buttons as they become active or inactive.
 */
#include "ui/gantt/GanttWizard.h"

#include "framework/core/CodePage.h"
#include "framework/win/Button.h"
#include "framework/win/ComboBox.h"
#include "framework/win/DataExchange.h"
#include "resources/Program/GanttTaskDialogs.h"
#include "ui/controls/ResourceComboBox.h"

#include <algorithm>
#include <array>

namespace
{

constexpr UINT kWizardCaption = 40494;
// Both samples use it: the columns page draws this many blank rows, the last page shows at least
// this many.
constexpr int kSampleRows = 8;

// The format lists of a middle row by its unit, of a small row by its unit.
constexpr std::array<UINT, 4> kMiddleFormatLists{40522, 40523, 40524, 40525};
// Small units 3 to 5 are the middle units 0 to 2, so they share lists: a month is index 3 here and
// 0 above, and both give 40522.
constexpr std::array<UINT, 6> kSmallFormatLists{40519, 40520, 40521, 40522, 40523, 40524};

// The position in each list is the value kept in the record, so reordering a list changes what
// stored numbers mean. Period units match the first four small units, which lets RaiseUnits
// compare the two indexes directly.
constexpr const char* kPeriodUnits[] = {"日", "週", "旬", "月"};
constexpr const char* kMiddleUnits[] = {"月", "四半期", "半期", "年"};
constexpr const char* kSmallUnits[] = {"日", "週", "旬", "月", "四半期", "半期"};

// The names are UTF-8 in the source and are converted to code page 932 for the box. Old items are
// cleared first, so a second call does not double the list.
template <size_t N> void FillUnits(CWnd& page, UINT nID, const char* const (&units)[N])
{
    auto* pCombo = static_cast<CComboBox*>(page.GetDlgItem(static_cast<int>(nID)));
    if (pCombo == nullptr)
        return;
    pCombo->ResetContent();
    for (const char* unit : units)
        pCombo->AddString(Utf8ToCp932(unit));
}

// At once rather than posted: a posted change could reach a later sheet
// that took the window's place.
void SetSheetWizardButtons(CWnd* pPage, DWORD dwFlags)
{
    // A parent that is not a property sheet gives null here, and the call does nothing.
    if (auto* pSheet = dynamic_cast<CPropertySheet*>(pPage->GetParent()))
        pSheet->SetWizardButtons(dwFlags);
}

} // namespace

// ---------------------------------------------------------------------------
// place

CGanttChartWizardSelectPage::CGanttChartWizardSelectPage(GanttWizardData* pData)
    : CPropertyPage(IDD_GANTT_WIZARD_PLACE), m_pData(pData), m_nPlace(pData->PlaceChoice)
{
}

void CGanttChartWizardSelectPage::DoDataExchange(CDataExchange* pDX)
{
    CPropertyPage::DoDataExchange(pDX);
    DDX_Radio(pDX, IDC_GWIZ_PLACE_CURRENT, m_nPlace);
}

// This page is the first one when it is used, so Back is left out.
BOOL CGanttChartWizardSelectPage::OnSetActive()
{
    SetSheetWizardButtons(this, PSWIZB_NEXT);
    return CPropertyPage::OnSetActive();
}

// Gives Back to the page that follows. The old page is deactivated before the new one is
// activated, so the new page can still choose other buttons in its OnSetActive.
BOOL CGanttChartWizardSelectPage::OnKillActive()
{
    SetSheetWizardButtons(this, PSWIZB_BACK | PSWIZB_NEXT);
    return CPropertyPage::OnKillActive();
}

// Cuts the first "(&" with its key and closing bracket and keeps what follows. "New(&N)" has nAt 3
// and nEnd 5; the two steps move nEnd to 7, leaving "New".
CString CGanttChartWizardSelectPage::StripAccessKey(const CString& strText)
{
    const int nAt = strText.Find("(&");
    if (nAt < 0)
        return strText;
    // "(", "&", the key and ")": four characters, the key perhaps two bytes.
    int nEnd = nAt + 2;
    // One step passes the key, the next the bracket. A double-byte key counts as one step of two
    // bytes, and the length checks stop at the end of a text that is cut short.
    for (int i = 0; i < 2 && nEnd < strText.GetLength(); ++i)
        nEnd += IsLeadByte932(static_cast<BYTE>(strText[nEnd])) && nEnd + 1 < strText.GetLength() ? 2 : 1;
    return strText.Left(nAt) + strText.Mid(nEnd);
}

LRESULT CGanttChartWizardSelectPage::OnWizardNext()
{
    UpdateData(TRUE);
    static constexpr UINT kButtons[] = {IDC_GWIZ_PLACE_CURRENT, IDC_GWIZ_PLACE_EMPTY, IDC_GWIZ_PLACE_NEW};
    // The index picks from kButtons below, so a value such as -1, with no button chosen, must be
    // brought into 0 to 2.
    m_pData->PlaceChoice = std::clamp(m_nPlace, 0, 2);
    CString text;
    GetDlgItemText(static_cast<int>(kButtons[m_pData->PlaceChoice]), text);
    // The label itself is stored, because the last page shows it as the chosen place.
    m_pData->PlaceText = StripAccessKey(text);
    return CPropertyPage::OnWizardNext();
}

// ---------------------------------------------------------------------------
// units

CGanttChartWizardSelectUnit::CGanttChartWizardSelectUnit(GanttWizardData* pData, bool bFirstPage)
    : CPropertyPage(IDD_GANTT_WIZARD_UNITS), m_pData(pData), m_bFirstPage(bFirstPage), m_nTermUnit(pData->TermUnit),
      m_nMiddleUnit(pData->MiddleUnit), m_nMiddleFormat(pData->MiddleFormat), m_nSmallUnit(pData->SmallUnit),
      m_nSmallFormat(pData->SmallFormat)
{
}

// The middle and small boxes report both a new selection and the closing of the list. A list can
// close with nothing changed, so these handlers must stay harmless when run again for the same
// choice.
BEGIN_COMMAND_MAP(CGanttChartWizardSelectUnit, CPropertyPage)
ON_CBN_SELCHANGE(IDC_GWIZ_PERIOD_UNIT, &CGanttChartWizardSelectUnit::OnPeriodChanged),
    ON_CBN_SELCHANGE(IDC_GWIZ_MIDDLE_UNIT, &CGanttChartWizardSelectUnit::OnMiddleChanged),
    ON_CBN_CLOSEUP(IDC_GWIZ_MIDDLE_UNIT, &CGanttChartWizardSelectUnit::OnMiddleChanged),
    ON_CBN_SELCHANGE(IDC_GWIZ_SMALL_UNIT, &CGanttChartWizardSelectUnit::OnSmallChanged),
    ON_CBN_CLOSEUP(IDC_GWIZ_SMALL_UNIT, &CGanttChartWizardSelectUnit::OnSmallChanged),
    END_COMMAND_MAP()

        void CGanttChartWizardSelectUnit::DoDataExchange(CDataExchange* pDX)
{
    CPropertyPage::DoDataExchange(pDX);
    DDX_CBIndex(pDX, IDC_GWIZ_PERIOD_UNIT, m_nTermUnit);
    DDX_CBIndex(pDX, IDC_GWIZ_MIDDLE_UNIT, m_nMiddleUnit);
    DDX_CBIndex(pDX, IDC_GWIZ_MIDDLE_FORMAT, m_nMiddleFormat);
    DDX_CBIndex(pDX, IDC_GWIZ_SMALL_UNIT, m_nSmallUnit);
    DDX_CBIndex(pDX, IDC_GWIZ_SMALL_FORMAT, m_nSmallFormat);
}

BOOL CGanttChartWizardSelectUnit::OnInitDialog()
{
    // The unit names must be in the boxes before the base call, whose data exchange selects the
    // stored indexes. The format lists depend on those selections and so come after it.
    FillUnits(*this, IDC_GWIZ_PERIOD_UNIT, kPeriodUnits);
    FillUnits(*this, IDC_GWIZ_MIDDLE_UNIT, kMiddleUnits);
    FillUnits(*this, IDC_GWIZ_SMALL_UNIT, kSmallUnits);
    CPropertyPage::OnInitDialog();
    FillMiddleFormats();
    FillSmallFormats();
    RaiseUnits(true);
    return TRUE;
}

BOOL CGanttChartWizardSelectUnit::OnSetActive()
{
    // Set when the sheet was built without the place page; there is then nothing to go back to.
    if (m_bFirstPage)
        SetSheetWizardButtons(this, PSWIZB_NEXT);
    return CPropertyPage::OnSetActive();
}

BOOL CGanttChartWizardSelectUnit::OnKillActive()
{
    if (m_bFirstPage)
        SetSheetWizardButtons(this, PSWIZB_BACK | PSWIZB_NEXT);
    return CPropertyPage::OnKillActive();
}

LRESULT CGanttChartWizardSelectUnit::OnWizardNext()
{
    UpdateData(TRUE);
    m_pData->TermUnit = m_nTermUnit;
    m_pData->MiddleUnit = m_nMiddleUnit;
    m_pData->MiddleFormat = m_nMiddleFormat;
    m_pData->SmallUnit = m_nSmallUnit;
    m_pData->SmallFormat = m_nSmallFormat;
    return CPropertyPage::OnWizardNext();
}

// Small unit n, from 3 up, is the same unit as middle unit n - 3, so the next coarser one is n -
// 2. Small month (3) with middle month (0) gives quarter (1); small half-year (5) gives year (3).
// Units below a month fit any middle unit, and a middle unit that is already coarse enough is
// kept.
int CGanttChartWizardSelectUnit::ApplyScaleRule(int nSmallUnit, int nMiddleUnit)
{
    return nSmallUnit >= 3 && nMiddleUnit < nSmallUnit - 2 ? nSmallUnit - 2 : nMiddleUnit;
}

// Gives -1 for a missing box as well as for no selection; the two fill methods then leave their
// list as it is.
int CGanttChartWizardSelectUnit::Selected(UINT nID) const
{
    auto* pCombo = static_cast<CComboBox*>(GetDlgItem(static_cast<int>(nID)));
    return pCombo != nullptr ? pCombo->GetCurSel() : -1;
}

void CGanttChartWizardSelectUnit::Select(UINT nID, int nIndex)
{
    if (auto* pCombo = static_cast<CComboBox*>(GetDlgItem(static_cast<int>(nID))))
        pCombo->SetCurSel(nIndex);
}

void CGanttChartWizardSelectUnit::FillMiddleFormats()
{
    const int nUnit = Selected(IDC_GWIZ_MIDDLE_UNIT);
    auto* pCombo = static_cast<CComboBox*>(GetDlgItem(IDC_GWIZ_MIDDLE_FORMAT));
    if (pCombo != nullptr && nUnit >= 0 && nUnit < static_cast<int>(kMiddleFormatLists.size()))
        FillComboBoxFromResource(*pCombo, kMiddleFormatLists[static_cast<size_t>(nUnit)]);
}

void CGanttChartWizardSelectUnit::FillSmallFormats()
{
    const int nUnit = Selected(IDC_GWIZ_SMALL_UNIT);
    auto* pCombo = static_cast<CComboBox*>(GetDlgItem(IDC_GWIZ_SMALL_FORMAT));
    if (pCombo != nullptr && nUnit >= 0 && nUnit < static_cast<int>(kSmallFormatLists.size()))
        FillComboBoxFromResource(*pCombo, kSmallFormatLists[static_cast<size_t>(nUnit)]);
}

// Works from the period to the small unit to the middle unit, since each limit depends on the one
// before. It raises units and never lowers them. With period month (3), small day (0) and middle
// month (0), small becomes 3, and the scale rule then moves middle to quarter (1).
void CGanttChartWizardSelectUnit::RaiseUnits(bool bRefillSmall)
{
    const int nPeriod = Selected(IDC_GWIZ_PERIOD_UNIT);
    if (Selected(IDC_GWIZ_SMALL_UNIT) < nPeriod)
    {
        // Selecting by code sends no change message, so the format list has to be refilled here,
        // even if the caller did not ask for it.
        Select(IDC_GWIZ_SMALL_UNIT, nPeriod);
        bRefillSmall = true;
    }
    if (bRefillSmall)
        FillSmallFormats();
    const int nMiddle = Selected(IDC_GWIZ_MIDDLE_UNIT);
    const int nRaised = ApplyScaleRule(Selected(IDC_GWIZ_SMALL_UNIT), nMiddle);
    if (nRaised != nMiddle)
    {
        Select(IDC_GWIZ_MIDDLE_UNIT, nRaised);
        FillMiddleFormats();
    }
}

void CGanttChartWizardSelectUnit::OnPeriodChanged()
{
    // The small format list is rebuilt only if the new period forces the small unit up.
    RaiseUnits(false);
}

void CGanttChartWizardSelectUnit::OnMiddleChanged()
{
    const int nMiddle = Selected(IDC_GWIZ_MIDDLE_UNIT);
    // A pick that is too fine is replaced at once: with small quarter (4), choosing month (0)
    // gives half-year (2). The formats are filled afterwards so that they match the corrected
    // unit.
    Select(IDC_GWIZ_MIDDLE_UNIT, ApplyScaleRule(Selected(IDC_GWIZ_SMALL_UNIT), nMiddle));
    FillMiddleFormats();
}

void CGanttChartWizardSelectUnit::OnSmallChanged()
{
    // A small unit finer than the period is put back to the period here.
    RaiseUnits(true);
}

// ---------------------------------------------------------------------------
// shown columns

CGanttChartWizardSelectItem::CGanttChartWizardSelectItem(GanttWizardData* pData)
    : CPropertyPage(IDD_GANTT_WIZARD_ITEMS), m_pData(pData), m_columns(CGanttChartWizard::ColumnsOf(*pData)),
      m_sample([this](CDC* pDC, const CRect& rc) {
          // What the boxes show now, read straight from them.
          GanttTableColumns columns;
          // m_columns changes only in a data exchange, so it would lag behind a click that has
          // just been made.
          columns.bPerson = IsDlgButtonChecked(IDC_GWIZ_SHOW_PERSON) != 0;
          columns.bTerm = IsDlgButtonChecked(IDC_GWIZ_SHOW_TERM) != 0;
          columns.bStart = IsDlgButtonChecked(IDC_GWIZ_SHOW_START) != 0;
          columns.bEnd = IsDlgButtonChecked(IDC_GWIZ_SHOW_END) != 0;
          columns.bPredecessor = IsDlgButtonChecked(IDC_GWIZ_SHOW_PREV) != 0;
          columns.bProgress = IsDlgButtonChecked(IDC_GWIZ_SHOW_ATTAIN) != 0;
          DrawGanttTableBlank(pDC, rc, kSampleRows, columns);
      })
{
}

BEGIN_COMMAND_MAP(CGanttChartWizardSelectItem, CPropertyPage)
ON_BN_CLICKED(IDC_GWIZ_SHOW_PERSON, &CGanttChartWizardSelectItem::OnCheck),
    ON_BN_CLICKED(IDC_GWIZ_SHOW_TERM, &CGanttChartWizardSelectItem::OnCheck),
    ON_BN_CLICKED(IDC_GWIZ_SHOW_START, &CGanttChartWizardSelectItem::OnCheck),
    ON_BN_CLICKED(IDC_GWIZ_SHOW_END, &CGanttChartWizardSelectItem::OnCheck),
    ON_BN_CLICKED(IDC_GWIZ_SHOW_PREV, &CGanttChartWizardSelectItem::OnCheck),
    ON_BN_CLICKED(IDC_GWIZ_SHOW_ATTAIN, &CGanttChartWizardSelectItem::OnCheck),
    END_COMMAND_MAP()

        BOOL CGanttChartWizardSelectItem::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    AfxSubclassDlgItem(&m_sample, IDC_GWIZ_SAMPLE, this);
    return TRUE;
}

void CGanttChartWizardSelectItem::DoDataExchange(CDataExchange* pDX)
{
    CPropertyPage::DoDataExchange(pDX);
    struct Flag
    {
        UINT nID;
        bool GanttTableColumns::*pFlag;
    };
    static constexpr Flag kFlags[] = {
        {IDC_GWIZ_SHOW_PERSON, &GanttTableColumns::bPerson},    {IDC_GWIZ_SHOW_TERM, &GanttTableColumns::bTerm},
        {IDC_GWIZ_SHOW_START, &GanttTableColumns::bStart},      {IDC_GWIZ_SHOW_END, &GanttTableColumns::bEnd},
        {IDC_GWIZ_SHOW_PREV, &GanttTableColumns::bPredecessor}, {IDC_GWIZ_SHOW_ATTAIN, &GanttTableColumns::bProgress}};
    // One loop serves both directions: the flag goes in as 0 or 1, DDX_Check sets or reads the
    // box, and the result is stored. When the boxes are being set, the flag gets its own value
    // back.
    for (const Flag& f : kFlags)
    {
        int nCheck = m_columns.*f.pFlag ? 1 : 0;
        DDX_Check(pDX, static_cast<int>(f.nID), nCheck);
        m_columns.*f.pFlag = nCheck != 0;
    }
}

void CGanttChartWizardSelectItem::OnCheck()
{
    // The draw callback reads the boxes again, so no flag needs to be passed on.
    m_sample.Redraw();
}

LRESULT CGanttChartWizardSelectItem::OnWizardNext()
{
    UpdateData(TRUE);
    // The reverse of CGanttChartWizard::ColumnsOf; a new column has to be added to both, to the
    // draw callback and to kFlags.
    m_pData->ShowPerson = m_columns.bPerson ? 1 : 0;
    m_pData->ShowTerm = m_columns.bTerm ? 1 : 0;
    m_pData->ShowStart = m_columns.bStart ? 1 : 0;
    m_pData->ShowEnd = m_columns.bEnd ? 1 : 0;
    m_pData->ShowPrevOpe = m_columns.bPredecessor ? 1 : 0;
    m_pData->ShowAttain = m_columns.bProgress ? 1 : 0;
    return CPropertyPage::OnWizardNext();
}

// ---------------------------------------------------------------------------
// create

CGanttChartWizardCreate::CGanttChartWizardCreate(GanttWizardData* pData)
    : CPropertyPage(IDD_GANTT_WIZARD_CREATE), m_pData(pData), m_sample([this](CDC* pDC, const CRect& rc) {
          // Built anew at each draw, one duration per task in the order of the names. The clamp
          // comes before the cast to WORD, which would otherwise wrap: 70000 becomes 65535 and not
          // 4464.
          std::vector<WORD> durations;
          for (const GanttWizardTask* p : m_pData->Tasks)
              durations.push_back(static_cast<WORD>(std::clamp(p->TaskTerm, 0, 0xFFFF)));
          DrawGanttTable(pDC, rc, SampleNames(*m_pData), &durations, CGanttChartWizard::ColumnsOf(*m_pData));
      })
{
}

BOOL CGanttChartWizardCreate::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    AfxSubclassDlgItem(&m_sample, IDC_GWIZ_SAMPLE, this);
    return TRUE;
}

// Three tasks give eight names, the last five empty; ten tasks stay ten.
std::vector<CString> CGanttChartWizardCreate::SampleNames(const GanttWizardData& data)
{
    std::vector<CString> names;
    for (const GanttWizardTask* p : data.Tasks)
        names.push_back(p->TaskName);
    if (names.size() < static_cast<size_t>(kSampleRows))
        names.resize(static_cast<size_t>(kSampleRows));
    return names;
}

// Swaps Next for Finish, then refreshes the place text and the sample on every visit, because the
// user may have gone back and changed the record.
BOOL CGanttChartWizardCreate::OnSetActive()
{
    if (CWnd* pSheet = GetParent())
    {
        if (CWnd* pNext = pSheet->GetDlgItem(ID_WIZNEXT))
            pNext->ShowWindow(SW_HIDE);
        if (CWnd* pFinish = pSheet->GetDlgItem(ID_WIZFINISH))
        {
            pFinish->ShowWindow(SW_SHOW);
            pFinish->EnableWindow(TRUE);
        }
        if (auto* pWizard = dynamic_cast<CPropertySheet*>(pSheet))
            pWizard->SetWizardButtons(PSWIZB_BACK | PSWIZB_FINISH);
    }
    SetDlgItemText(IDC_GWIZ_PLACE_TEXT, m_pData->PlaceText);
    m_sample.Redraw();
    return CPropertyPage::OnSetActive();
}

// Offers Next again for the page the user returns to.
BOOL CGanttChartWizardCreate::OnKillActive()
{
    if (auto* pWizard = dynamic_cast<CPropertySheet*>(GetParent()))
        pWizard->SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
    return CPropertyPage::OnKillActive();
}

// ---------------------------------------------------------------------------
// the sheet

CGanttChartWizard::CGanttChartWizard(bool bIncludePlace, CWnd* pParentWnd)
    : CPropertySheet(kWizardCaption, pParentWnd), m_pData(std::make_unique<GanttWizardData>())
{
    // The record must exist before the pages, whose constructors read it. It is also declared
    // before them in the class, so it is destroyed after them.
    GanttWizardData* pData = m_pData.get();
    m_pPlace = std::make_unique<CGanttChartWizardSelectPage>(pData);
    // Without the place page the units page opens the wizard and must know it.
    m_pUnits = std::make_unique<CGanttChartWizardSelectUnit>(pData, !bIncludePlace);
    m_pItems = std::make_unique<CGanttChartWizardSelectItem>(pData);
    m_pTasks = std::make_unique<CGanttChartWizardEntryOperation>(pData);
    m_pLinks = std::make_unique<CGanttChartWizardLinkOperation>(pData);
    m_pCreate = std::make_unique<CGanttChartWizardCreate>(pData);
    // The place page is constructed in both cases but joins the sheet only on request. The order
    // of the AddPage calls is the order of the wizard's steps.
    if (bIncludePlace)
        AddPage(m_pPlace.get());
    AddPage(m_pUnits.get());
    AddPage(m_pItems.get());
    AddPage(m_pTasks.get());
    AddPage(m_pLinks.get());
    AddPage(m_pCreate.get());
    SetWizardMode();
}

CGanttChartWizard::~CGanttChartWizard() = default;

// Any non-zero flag shows its column. The columns page starts from this result, and the last page
// calls it at each draw to follow the record.
GanttTableColumns CGanttChartWizard::ColumnsOf(const GanttWizardData& data)
{
    GanttTableColumns c;
    c.bPerson = data.ShowPerson != 0;
    c.bTerm = data.ShowTerm != 0;
    c.bStart = data.ShowStart != 0;
    c.bEnd = data.ShowEnd != 0;
    c.bPredecessor = data.ShowPrevOpe != 0;
    c.bProgress = data.ShowAttain != 0;
    return c;
}
