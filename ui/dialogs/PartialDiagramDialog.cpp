/*
 * Fills a combo box with the document's other pages and returns the placement, the page and two
 * copy options. Picking a page also switches the radio buttons to the chosen-page placement, and
 * OK turns the selected row back into a page index.
 */
#include "ui/dialogs/PartialDiagramDialog.h"

#include "document/OlvoDoc.h"
#include "framework/win/DataExchange.h"
#include "resources/Program/ValueDialogs.h"

CPartialDiagramDialog::CPartialDiagramDialog(COlvoDoc* pDoc, CWnd* pParent)
    : CDialog(IDD_PARTIAL_DIAGRAM, pParent), m_pDoc(pDoc)
{
}

BEGIN_COMMAND_MAP(CPartialDiagramDialog, CDialog)
ON_CBN_SELCHANGE(IDC_PARTIAL_PAGE, &CPartialDiagramDialog::OnPageChosen), END_COMMAND_MAP()

                                                                              BOOL CPartialDiagramDialog::OnInitDialog()
{
    AfxSubclassDlgItem(&m_pages, IDC_PARTIAL_PAGE, this);
    CDialog::OnInitDialog();
    if (m_pDoc != nullptr)
    {
        const int nCurrent = m_pDoc->GetCurrentPageIndex();
        for (int i = 0; i < m_pDoc->GetPageCount(); ++i)
        {
            if (i == nCurrent)
                continue;
            const int nItem = m_pages.AddString(m_pDoc->GetPageName(i));
            // Leaving out the current page makes rows and pages differ, so each row carries its
            // page index: with page 1 of 0 to 3 current, the three rows hold 0, 2 and 3.
            m_pages.SetItemData(nItem, static_cast<DWORD_PTR>(i));
        }
    }
    if (m_pages.GetCount() > 0)
        m_pages.SetCurSel(0);
    else
    {
        GetDlgItem(IDC_PARTIAL_CHOSEN_PAGE)->EnableWindow(FALSE);
        m_pages.EnableWindow(FALSE);
    }
    return TRUE;
}

void CPartialDiagramDialog::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Radio(pDX, IDC_PARTIAL_AFTER_THIS, m_nPlacement);
    DDX_Check(pDX, IDC_PARTIAL_COPY_THEME, m_bCopyTheme);
    DDX_Check(pDX, IDC_PARTIAL_COPY_NOTES, m_bCopyNotes);
}

void CPartialDiagramDialog::OnPageChosen()
{
    // The ids do not rise in the buttons' order, so no range call.
    CheckDlgButton(IDC_PARTIAL_AFTER_THIS, BST_UNCHECKED);
    CheckDlgButton(IDC_PARTIAL_UNUSED_PAGE, BST_UNCHECKED);
    CheckDlgButton(IDC_PARTIAL_CHOSEN_PAGE, BST_CHECKED);
}

void CPartialDiagramDialog::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    const int nItem = m_pages.GetCurSel();
    // Set whatever the placement is, so m_nPage matters only together with ChosenPage; -1 means
    // the list had no selection.
    m_nPage = nItem != CB_ERR ? static_cast<int>(m_pages.GetItemData(nItem)) : -1;
    EndDialog(IDOK);
}
