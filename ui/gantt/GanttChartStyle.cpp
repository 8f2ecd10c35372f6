/*
 * Shows the colours of the Gantt styles on buttons, writes them back on OK, and joins that page
 * and the chart page in one sheet. StyleOf reads a style without changing the table it is given,
 * while EntryToWrite, called from OnOK, adds a missing one. Both find a style by a name loaded
 * from the string resources, so that text is the key between a button and its entry. Until OK the
 * picked colours live in the buttons and the bold bit in its check box.
 */
#include "ui/gantt/GanttChartStyle.h"

#include "framework/win/Button.h"
#include "framework/win/PropertyPage.h"
#include "model/element/OlvoObject.h"
#include "model/settings/StyleSettings.h"
#include "model/style/StyleTable.h"
#include "resources/Program/GanttDialogs.h"
#include "resources/Tamble/Tamble.h"
#include "ui/gantt/GanttChartProperty.h"

#include <cstring>

namespace
{

constexpr UINT IDS_CHART_SETTINGS = 40563;
constexpr UINT IDS_NORMAL_STYLE = 40514;
constexpr UINT IDS_CRITICAL_STYLE = 40515;
constexpr UINT IDS_PROGRESS_STYLE = 40517;
constexpr UINT IDS_SLACK_STYLE = 40518;
constexpr UINT IDS_PATH_STYLE = 40519;
constexpr UINT IDS_MILESTONE_STYLE = 40520;
constexpr DWORD kBold = 0x1;

struct StyleButton
{
    int nID;
    UINT nNameID;
    // Progress and milestone bars are filled with their colour too.
    bool bBackground;
};
// Row i describes m_buttons[i], so the rows must stay in the order of the Button enum.
constexpr StyleButton kStyleButtons[CGanttChartStyle::ButtonCount] = {
    {IDC_STYLE_NORMAL, IDS_NORMAL_STYLE, false}, {IDC_STYLE_CRITICAL, IDS_CRITICAL_STYLE, false},
    {IDC_STYLE_SLACK, IDS_SLACK_STYLE, false},   {IDC_STYLE_PROGRESS, IDS_PROGRESS_STYLE, true},
    {IDC_STYLE_PATH, IDS_PATH_STYLE, false},     {IDC_STYLE_MILESTONE, IDS_MILESTONE_STYLE, true},
};

// The table's entry of the style; a table without it gets the built-in one.
StyleEntry* EntryToWrite(CStyleTable& table, UINT nNameID)
{
    const CString name = OlvoLoadString(nNameID);
    if (StyleEntry* pEntry = table.Find(name))
        return pEntry;
    bool bBuiltIn = false;
    const StyleEntry entry = CGanttChartStyle::StyleOf(nullptr, nNameID, bBuiltIn);
    // A negative result means the entry was not added; OnOK then skips the style.
    if (table.AddEntry(entry) < 0)
        return nullptr;
    // The local entry dies here, so the caller needs the one the table holds.
    return table.Find(name);
}

} // namespace

// Returns a copy, because the built-in table it may come from is a local. A null table counts as
// one that lacks the style.
StyleEntry CGanttChartStyle::StyleOf(const CStyleTable* pTable, UINT nNameID, bool& bBuiltIn)
{
    const CString name = OlvoLoadString(nNameID);
    if (pTable != nullptr)
        if (const StyleEntry* pEntry = pTable->Find(name))
        {
            bBuiltIn = false;
            return *pEntry;
        }
    bBuiltIn = true;
    CStyleTable builtIn;
    AddBuiltInStyles(builtIn);
    if (const StyleEntry* pEntry = builtIn.Find(name))
        return *pEntry;
    // Neither table has the name: zeroed data keeps the caller from reading unset fields.
    StyleEntry entry;
    std::memset(static_cast<StyleData*>(&entry), 0, sizeof(StyleData));
    return entry;
}

CGanttChartStyle::CGanttChartStyle(COlvoObject* pChart) : COlvoObjectPropertyPage(IDD_GANTT_STYLE), m_pChart(pChart) {}

BOOL CGanttChartStyle::OnInitDialog()
{
    COlvoObjectPropertyPage::OnInitDialog();
    // Without a chart the table is null and the page shows the built-in styles.
    const CStyleTable* pTable = m_pChart != nullptr ? m_pChart->m_pStyleTable : nullptr;
    for (size_t i = 0; i < m_buttons.size(); ++i)
    {
        AfxSubclassDlgItem(&m_buttons[i], kStyleButtons[i].nID, this);
        bool bBuiltIn = false;
        m_buttons[i].SetColor(StyleOf(pTable, kStyleButtons[i].nNameID, bBuiltIn).Foreground);
    }
    bool bBuiltIn = false;
    const StyleEntry critical = StyleOf(pTable, IDS_CRITICAL_STYLE, bBuiltIn);
    CheckDlgButton(IDC_STYLE_CRITICAL_BOLD, (critical.Effect & kBold) != 0 ? BST_CHECKED : BST_UNCHECKED);
    return TRUE;
}

void CGanttChartStyle::OnOK()
{
    CStyleTable* pTable = m_pChart != nullptr ? m_pChart->m_pStyleTable : nullptr;
    if (pTable != nullptr)
    {
        for (size_t i = 0; i < m_buttons.size(); ++i)
        {
            StyleEntry* pEntry = EntryToWrite(*pTable, kStyleButtons[i].nNameID);
            if (pEntry == nullptr)
                continue;
            pEntry->Foreground = m_buttons[i].GetColor();
            if (kStyleButtons[i].bBackground)
                pEntry->Background = pEntry->Foreground;
        }
        // Only bit 0 changes, so other effects survive: 6 becomes 7 when checked, and 7 goes back
        // to 6 when not.
        if (StyleEntry* pCritical = EntryToWrite(*pTable, IDS_CRITICAL_STYLE))
        {
            if (IsDlgButtonChecked(IDC_STYLE_CRITICAL_BOLD) == BST_CHECKED)
                pCritical->Effect |= kBold;
            else
                pCritical->Effect &= ~kBold;
        }
    }
    COlvoObjectPropertyPage::OnOK();
}

// ---------------------------------------------------------------------------

CGanttcgartProperty::CGanttcgartProperty(COlvoObject* pChart, CWnd* pParentWnd)
    : COlvoPropertySheet(IDS_CHART_SETTINGS, pParentWnd), m_pChartPage(std::make_unique<CGanttChartProperty>(pChart)),
      m_pStylePage(std::make_unique<CGanttChartStyle>(pChart))
{
    // The sheet gets plain pointers; the unique_ptr members keep owning the pages.
    AddPage(m_pChartPage.get());
    AddPage(m_pStylePage.get());
}

// Defined here because the header only declares CGanttChartProperty, and unique_ptr needs the full
// type to delete it.
CGanttcgartProperty::~CGanttcgartProperty() = default;

BOOL CGanttcgartProperty::OnInitDialog()
{
    const BOOL bResult = COlvoPropertySheet::OnInitDialog();
    if (CWnd* pApply = GetDlgItem(ID_APPLY_NOW))
        pApply->ShowWindow(SW_HIDE);
    return bResult;
}
