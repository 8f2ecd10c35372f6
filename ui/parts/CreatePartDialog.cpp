/*
 * Collects a name and a category, where the category is either a line chosen from the combo or
 * text typed into it. m_bTyped records which of the two happened last, and SelectedLine,
 * CategoryText and OnOK go by it. UpdateOK runs at the start and after each change. OnOK then
 * settles the category's number, from the chosen line or newly made.
 */
#include "ui/parts/CreatePartDialog.h"

#include "document/PartsFile.h"
#include "framework/os/TickCount.h"
#include "framework/win/ComboBox.h"
#include "resources/Program/PartsDialogs.h"

#include <utility>

CCreatePartDialog::CCreatePartDialog(std::vector<PartsCategory> categories, int nCurrent, CWnd* pParent)
    : CDialog(IDD_CREATE_PART, pParent), m_categories(std::move(categories)), m_nCurrent(nCurrent)
{
}

BEGIN_COMMAND_MAP(CCreatePartDialog, CDialog)
ON_EN_CHANGE(IDC_PARTS_NAME, &CCreatePartDialog::OnNameChange),
    ON_CBN_EDITCHANGE(IDC_PARTS_CATEGORY, &CCreatePartDialog::OnCategoryEdit),
    ON_CBN_SELCHANGE(IDC_PARTS_CATEGORY, &CCreatePartDialog::OnCategorySelect),
    END_COMMAND_MAP()

        BOOL CCreatePartDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    auto* pCombo = static_cast<CComboBox*>(GetDlgItem(IDC_PARTS_CATEGORY));
    for (const PartsCategory& category : m_categories)
    {
        const int n = pCombo->AddString(category.strName);
        // The number is stored under the index AddString answered, whatever place the line got.
        // Going through DWORD keeps 32 bits without sign extension, and OnOK reverses it, so -1 is
        // stored as 0xFFFFFFFF and comes back as -1.
        pCombo->SetItemData(n, static_cast<DWORD_PTR>(static_cast<DWORD>(category.nNumber)));
    }
    // Outside the list no line is selected, so unless the box has a text OK stays disabled until a
    // category is chosen or typed.
    if (m_nCurrent >= 0 && m_nCurrent < static_cast<int>(m_categories.size()))
        pCombo->SetCurSel(m_nCurrent);
    UpdateOK();
    return TRUE;
}

int CCreatePartDialog::SelectedLine() const
{
    // After typing, a line the combo may still hold as selected does not count.
    return m_bTyped ? -1 : static_cast<CComboBox*>(GetDlgItem(IDC_PARTS_CATEGORY))->GetCurSel();
}

CString CCreatePartDialog::CategoryText() const
{
    auto* pCombo = static_cast<CComboBox*>(GetDlgItem(IDC_PARTS_CATEGORY));
    CString text;
    // A line just chosen is not yet the box's text.
    if (const int nSel = SelectedLine(); nSel >= 0)
        pCombo->GetLBText(nSel, text);
    else
        pCombo->GetWindowText(text);
    return text;
}

void CCreatePartDialog::OnNameChange()
{
    UpdateOK();
}

void CCreatePartDialog::OnCategoryEdit()
{
    // The flag is set before UpdateOK, which reads the category through it.
    m_bTyped = true;
    UpdateOK();
}

void CCreatePartDialog::OnCategorySelect()
{
    m_bTyped = false;
    UpdateOK();
}

void CCreatePartDialog::UpdateOK()
{
    CString strName;
    GetDlgItemText(IDC_PARTS_NAME, strName);
    GetDlgItem(IDOK)->EnableWindow(!strName.IsEmpty() && !CategoryText().IsEmpty());
}

void CCreatePartDialog::OnOK()
{
    GetDlgItemText(IDC_PARTS_NAME, m_strName);
    m_strCategory = CategoryText();
    if (m_strName.IsEmpty() || m_strCategory.IsEmpty())
        return;
    auto* pCombo = static_cast<CComboBox*>(GetDlgItem(IDC_PARTS_CATEGORY));
    if (const int nSel = SelectedLine(); nSel >= 0)
        m_nNumber = static_cast<LONG>(static_cast<DWORD>(pCombo->GetItemData(nSel)));
    else
    {
        // Numbers come from the tick count; one in use would merge two
        // categories.
        std::vector<LONG> used = ReadUsedCategoryNumbers(GetPartsConfigPath());
        // The categories handed in are added to the numbers read by path, so the new number is
        // checked against both.
        for (const PartsCategory& category : m_categories)
            used.push_back(category.nNumber);
        m_nNumber = MakeCategoryNumber(GetTickCount(), used);
    }
    CDialog::OnOK();
}
