// Stand-ins until the printing, PDF and writer code of the document view
// lands; that change replaces this file whole.
#include "views/outline/DocumentView.h"

#include <algorithm>

int CDocumentView::CountSheets()
{
    return std::max(m_nSheetTotal, 1);
}

void CDocumentView::SetPrinterOrientation(CDC*, CPrintInfo*) {}

void CDocumentView::PrintOutline(CDC*, CPrintInfo*, bool) {}

bool CDocumentView::ExportPdf(const char*)
{
    return false;
}

bool CDocumentView::WriteRtf(const char*)
{
    return false;
}

bool CDocumentView::WriteHtml(const char*)
{
    return false;
}

void CDocumentView::PreparePrintSheet(CDC* pDC, CPrintInfo* pInfo)
{
    COlvoView::PreparePrintSheet(pDC, pInfo);
}

void CDocumentView::PrintSheet(CDC* pDC, CPrintInfo* pInfo)
{
    PrintOutline(pDC, pInfo, true);
}

BOOL CDocumentView::OnPreparePrinting(CPrintInfo* pInfo)
{
    return COlvoView::OnPreparePrinting(pInfo);
}

void CDocumentView::OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo)
{
    COlvoView::OnBeginPrinting(pDC, pInfo);
}

void CDocumentView::OnPrint(CDC* pDC, CPrintInfo* pInfo)
{
    PrintOutline(pDC, pInfo, false);
}

void CDocumentView::OnEndPrinting(CDC* pDC, CPrintInfo* pInfo)
{
    COlvoView::OnEndPrinting(pDC, pInfo);
}
