// The export command of the diagram view: the export save dialog, then the
// current page in the format of the chosen name's extension; a PDF asks for
// its pages first when more than one page is used.
#include "views/diagram/DiagramView.h"

#include "document/OlvoDoc.h"
#include "foundation/files/FileTypes.h"
#include "framework/win/WinApp.h"
#include "resources/ProgramStrings/ProgramStrings.h"
#include "ui/filedialogs/ExportFileDialog.h"
#include "ui/filedialogs/PdfExportDialog.h"
#include "views/export/PageExport.h"

#include <algorithm>

CString CDiagramView::GetExportFilter()
{
    // The presentation is written by the program itself, so it is always
    // offered: the list's closing "|" gives way to it.
    CString strFilter = LoadProgramString(40235);
    if (strFilter.GetLength() > 0 && strFilter[strFilter.GetLength() - 1] == '|')
        strFilter = strFilter.Left(strFilter.GetLength() - 1);
    return strFilter + LoadProgramString(40449);
}

void CDiagramView::OnFileExport()
{
    EndInPlaceEdit(true);
    const CString strTitle = LoadProgramString(40083);
    const CString strFilter = GetExportFilter();
    CExportFileDialog dlg(strTitle, strFilter, this);
    if (dlg.DoModal() != IDOK)
        return;
    UpdateWindow();
    BeginWaitCursor();
    ExportCurrentPage(dlg.GetPathName());
    EndWaitCursor();
}

bool CDiagramView::ExportPage(int nPage, const char* pszPath)
{
    COlvoDoc* pDoc = GetDocument();
    if (pDoc == nullptr || pszPath == nullptr)
        return false;
    CString strError;
    bool bOk = false;
    if (HasFileExtension(pszPath, "pdf"))
    {
        int nFrom = 0;
        int nTo = 0;
        if (!ChoosePdfPages(nPage, nFrom, nTo))
            return false;
        bOk = ExportPdfPages(*pDoc, nFrom - 1, nTo - 1, pszPath, DrawPageForExport, &strError);
    }
    else
        bOk = ExportPageToFile(*pDoc, nPage, pszPath, DrawPageForExport, &strError);
    if (!bOk && !strError.IsEmpty())
        AfxMessageBox(strError, MB_ICONEXCLAMATION);
    return bOk;
}

bool CDiagramView::ChoosePdfPages(int nCurrentPage, int& nFrom, int& nTo)
{
    COlvoDoc* pDoc = GetDocument();
    const int nUsed = pDoc != nullptr ? std::max(1, pDoc->GetLastUsedPage()) : 1;
    nFrom = nTo = 1;
    if (nUsed <= 1)
        return true;
    CPdfExportDialog dlg(this);
    dlg.m_nFirstPage = 1;
    dlg.m_nLastPage = nUsed;
    if (dlg.DoModal() != IDOK)
        return false;
    CPdfExportDialog::ResolveRange(dlg.m_nChoice, dlg.m_nFirstPage, dlg.m_nLastPage, nCurrentPage + 1, nUsed, nFrom,
                                   nTo);
    return true;
}
