/*
 * Asks what imported lines are to become and hands back the kind, the column count and the
 * blank-line choice. The count and the check box travel through the data exchange, while OnOK
 * finds the kind by looking up the checked radio button in a table of button ids and element
 * kinds. The dialog opens on the card button whatever m_nKind holds, and the column field is
 * enabled only while the table button is checked.
 */
#include "ui/dialogs/ImportTypeDialog.h"

#include "framework/win/DataExchange.h"
#include "model/element/ObjectData.h"
#include "resources/Program/ValueDialogs.h"

namespace
{

struct KindButton
{
    UINT nID;
    int nKind;
};

constexpr KindButton kKinds[] = {{IDC_IMPORT_CARD, ElementKind::Card},
                                 {IDC_IMPORT_TEXT_FRAME, ElementKind::TextBox},
                                 {IDC_IMPORT_WORK_CARD, ElementKind::WorkCard},
                                 {IDC_IMPORT_TABLE, ElementKind::Table}};

} // namespace

CImportTypeDialog::CImportTypeDialog(CWnd* pParent) : CDialog(IDD_IMPORT_TYPE, pParent) {}

BEGIN_COMMAND_MAP(CImportTypeDialog, CDialog)
CCmdEntry{CCmdEntry::Command,
          IDC_IMPORT_CARD,
          IDC_IMPORT_TABLE,
          BN_CLICKED,
          nullptr,
          [](CCmdTarget* p, UINT nID, void*, LRESULT*) {
              static_cast<CImportTypeDialog*>(p)->OnKindClicked(nID);
              return TRUE;
          }},
    END_COMMAND_MAP()

        BOOL CImportTypeDialog::OnInitDialog()
{
    AfxSubclassDlgItem(&m_columns, IDC_IMPORT_COLUMNS, this);
    m_columns.SetRange(1, kMaxColumns);
    CDialog::OnInitDialog();
    CheckRadioButton(IDC_IMPORT_CARD, IDC_IMPORT_TABLE, IDC_IMPORT_CARD);
    OnKindClicked(IDC_IMPORT_CARD);
    return TRUE;
}

void CImportTypeDialog::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_IMPORT_COLUMNS, m_nColumns);
    DDV_MinMaxInt(pDX, m_nColumns, 1, kMaxColumns);
    DDX_Check(pDX, IDC_IMPORT_SKIP_BLANK, m_bSkipBlank);
}

void CImportTypeDialog::OnKindClicked(UINT /*nID*/)
{
    // The buttons between the four (the column label) are no radio buttons.
    m_columns.EnableWindow(IsDlgButtonChecked(IDC_IMPORT_TABLE) == BST_CHECKED);
}

void CImportTypeDialog::OnOK()
{
    // A count outside 1 to 9999 fails the exchange. The dialog then stays open and m_nKind keeps
    // its value.
    if (!UpdateData(TRUE))
        return;
    const int nChecked = GetCheckedRadioButton(IDC_IMPORT_CARD, IDC_IMPORT_TABLE);
    for (const KindButton& k : kKinds)
    {
        if (static_cast<int>(k.nID) == nChecked)
            m_nKind = k.nKind;
    }
    EndDialog(IDOK);
}
