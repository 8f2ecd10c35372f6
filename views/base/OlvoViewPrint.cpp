// Undo and redo, printing and the print preview, page numbers, headers and
// footers, file information, the format buttons and the outline text of a
// page.
#include "views/base/OlvoView.h"

#include "document/OlvoDoc.h"
#include "framework/gdi/Dc.h"

bool COlvoView::ExportCurrentPage(const char* pszPath)
{
    const COlvoDoc* pDoc = GetDocument();
    return pDoc != nullptr && ExportPage(pDoc->GetCurrentPageIndex(), pszPath);
}

bool COlvoView::ExportPage(int, const char*)
{
    return false;
}

void COlvoView::CalcPageNumbers(int, bool) {}
void COlvoView::DrawHeaderFooter(CDC*, int, int, int, int, bool, int) {}
void COlvoView::RefreshPrintPreview() {}

std::vector<CString> COlvoView::GetUndoNames()
{
    const COlvoDoc* pDoc = GetDocument();
    return pDoc != nullptr ? pDoc->GetUndoNames() : std::vector<CString>();
}

std::vector<CString> COlvoView::GetRedoNames()
{
    const COlvoDoc* pDoc = GetDocument();
    return pDoc != nullptr ? pDoc->GetRedoNames() : std::vector<CString>();
}

int COlvoView::UpdateFormatToolBar(COlvoObject*, COlvoObject*)
{
    return 0;
}

bool COlvoView::PrintAbortProc(CDC*, int)
{
    return true;
}

bool COlvoView::WritePageOutline(int, const char*)
{
    return false;
}

BOOL COlvoView::OnPreparePrinting(CPrintInfo*)
{
    return TRUE;
}

void COlvoView::OnBeginPrinting(CDC*, CPrintInfo*)
{
    m_bPrinting = true;
}

void COlvoView::OnPrint(CDC*, CPrintInfo*) {}

void COlvoView::OnEndPrinting(CDC*, CPrintInfo*)
{
    m_bPrinting = false;
}

void COlvoView::PreparePrintSheet(CDC* pDC, CPrintInfo* pInfo)
{
    OnPrepareDC(pDC, pInfo);
}

void COlvoView::PrintSheet(CDC*, CPrintInfo*) {}

BOOL COlvoView::NextDevicePage(CDC*)
{
    return FALSE;
}

void COlvoView::OnEditUndo() {}
void COlvoView::OnEditRedo() {}
void COlvoView::OnUpdateEditUndo(CCmdUI*) {}
void COlvoView::OnUpdateEditRedo(CCmdUI*) {}
void COlvoView::OnFilePrintPreview() {}
void COlvoView::OnUpdateFilePrintPreview(CCmdUI*) {}
void COlvoView::OnFileInformation() {}
void COlvoView::OnUpdateFormatButton(CCmdUI*) {}
