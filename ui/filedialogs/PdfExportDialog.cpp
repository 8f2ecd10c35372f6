/*
 * Asks which pages a PDF export covers and turns the answer into a page span. Data exchange moves
 * the choice and page numbers between members and controls. ResolveRange needs no dialog: it works
 * on the numbers it is given.
 */
#include "ui/filedialogs/PdfExportDialog.h"

#include "framework/win/Button.h"
#include "framework/win/ControlDefs.h"
#include "framework/win/DataExchange.h"
#include "resources/Program/ExportDialogs.h"

#include <algorithm>

CPdfExportDialog::CPdfExportDialog(CWnd* pParent) : CDialog(IDD_PDF_EXPORT, pParent) {}

// clang-format off
BEGIN_COMMAND_MAP(CPdfExportDialog, CDialog)
    ON_EN_CHANGE(IDC_PDF_FROM, &CPdfExportDialog::OnChangePage),
    ON_EN_CHANGE(IDC_PDF_TO, &CPdfExportDialog::OnChangePage),
END_COMMAND_MAP()
    // clang-format on

    void CPdfExportDialog::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_PDF_FROM, m_first);
    DDX_Control(pDX, IDC_PDF_TO, m_last);
    DDX_Radio(pDX, IDC_PDF_ALL, m_nChoice);
    DDX_Text(pDX, IDC_PDF_FROM, m_nFirstPage);
    DDX_Text(pDX, IDC_PDF_TO, m_nLastPage);
}

BOOL CPdfExportDialog::OnInitDialog()
{
    // Filling the boxes sends EN_CHANGE as typing does; without this flag OnChangePage would
    // select the range during setup.
    m_bInitialising = true;
    CDialog::OnInitDialog();
    CheckRadioButton(IDC_PDF_ALL, IDC_PDF_CURRENT, IDC_PDF_ALL);
    m_first.SetRange(m_nFirstPage, m_nLastPage);
    m_last.SetRange(m_nFirstPage, m_nLastPage);
    m_bInitialising = false;
    return TRUE;
}

void CPdfExportDialog::OnChangePage()
{
    if (m_bInitialising)
        return;
    CheckRadioButton(IDC_PDF_ALL, IDC_PDF_CURRENT, IDC_PDF_RANGE);
}

void CPdfExportDialog::ResolveRange(int nChoice, int nFirst, int nLast, int nCurrentPage, int nUsedPages, int& nFrom,
                                    int& nTo)
{
    // std::clamp needs a lower bound no greater than the upper one, so 0 used pages count as 1.
    nUsedPages = std::max(1, nUsedPages);
    switch (nChoice)
    {
    case ChoiceAll:
        nFrom = 1;
        nTo = nUsedPages;
        break;
    case ChoiceCurrent:
        nFrom = nTo = nCurrentPage;
        break;
    default:
        nFrom = nFirst;
        nTo = nLast;
        break;
    }
    // With 5 used pages, a typed 9 to 3 becomes 5 to 3, then 3 to 5.
    nFrom = std::clamp(nFrom, 1, nUsedPages);
    nTo = std::clamp(nTo, 1, nUsedPages);
    if (nTo < nFrom)
        std::swap(nFrom, nTo);
}
