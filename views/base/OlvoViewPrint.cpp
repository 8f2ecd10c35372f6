// Undo and redo, printing and the print preview, page numbers, headers and
// footers, file information, the format buttons and the outline text of a
// page.
#include "views/base/OlvoView.h"

#include "document/OlvoDoc.h"
#include "document/OlvoPage.h"
#include "foundation/files/FileTypes.h"
#include "framework/gdi/Dc.h"
#include "framework/win/CmdUI.h"
#include "framework/win/PrintInfo.h"
#include "framework/win/Wnd.h"
#include "model/render/ElementPaint.h"
#include "model/settings/PageForm.h"
#include "resources/Tamble/Tamble.h"
#include "ui/dialogs/FileInfoDialog.h"
#include "views/base/FrameServices.h"
#include "views/base/PageOutline.h"

#include <algorithm>
#include <cstring>

namespace
{

// A header or footer text numbers its pages when an "&" is followed by a
// lower-case "p"; the character after an "&" never starts a code itself.
bool HasPageCode(const char* pszText)
{
    const size_t nLength = strnlen(pszText, sizeof(HeaderFooterData::Text));
    for (size_t i = 0; i + 1 < nLength; ++i)
    {
        if (pszText[i] != '&')
            continue;
        if (pszText[i + 1] == 'p')
            return true;
        ++i;
    }
    return false;
}

bool IsPrintJobAborted()
{
    const DrawEnvironment& env = GetDrawEnvironment();
    return env.IsPrintAborted != nullptr && env.IsPrintAborted();
}

} // namespace

bool COlvoView::ExportCurrentPage(const char* pszPath)
{
    const COlvoDoc* pDoc = GetDocument();
    return pDoc != nullptr && ExportPage(pDoc->GetCurrentPageIndex(), pszPath);
}

bool COlvoView::ExportPage(int nPage, const char* pszPath)
{
    if (pszPath == nullptr || !HasFileExtension(pszPath, "dvt"))
        return false;
    WritePageOutline(nPage, pszPath);
    return true;
}

bool COlvoView::WritePageOutline(int nPage, const char* pszPath)
{
    COlvoDoc* pDoc = GetDocument();
    return pDoc != nullptr && ::WritePageOutline(*pDoc, nPage, pszPath);
}

void COlvoView::CalcPageNumbers(int nPage, bool)
{
    COlvoDoc* pDoc = GetDocument();
    const PageModeData* pForm = pDoc != nullptr ? pDoc->GetPageFormAt(0) : nullptr;
    if (pForm == nullptr)
        return;
    m_nFirstPageNumber = pDoc->GetHeader().Reserved1 + 1;
    // Headers and footers apply to every page, so the first page's form
    // holds them.
    const HeaderFooterData& header = pForm->Form.PageInfo.Header;
    const HeaderFooterData& footer = pForm->Form.PageInfo.Footer;
    const bool bHeader = HasPageCode(header.Text);
    const bool bFooter = HasPageCode(footer.Text);
    const int nPages = pDoc->GetPageCount();
    const int s = bHeader ? header.StartPage : footer.StartPage;
    for (int i = s; i < nPage && i < nPages; ++i)
        m_nFirstPageNumber += pDoc->GetPrintSheetCount(i);
    // The last page is an index of a page that carries the line: the count
    // runs up to and including it.
    int e = nPages;
    if (bHeader && (header.Separator & HeaderFooterData::HasEndPage) != 0)
        e = header.EndPage + 1;
    else if (bFooter && (footer.Separator & HeaderFooterData::HasEndPage) != 0)
        e = footer.EndPage + 1;
    e = std::min(e, std::max(pDoc->GetLastUsedPage(), 1));
    m_nPageTotal = 0;
    for (int i = s; i < e; ++i)
        m_nPageTotal += pDoc->GetPrintSheetCount(i);
}

// The print-header painter comes with the printing of the diagram view.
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
    while (!IsPrintJobAborted())
    {
        AfxPumpPlatformEvents();
        MSG msg{};
        if (!::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
            return !IsPrintJobAborted();
        if (msg.message == WM_QUIT)
            return false;
        AfxPumpOneMessage(msg);
    }
    return false;
}

BOOL COlvoView::OnPreparePrinting(CPrintInfo*)
{
    return TRUE;
}

void COlvoView::OnBeginPrinting(CDC*, CPrintInfo* pInfo)
{
    m_bPrinting = true;
    if (pInfo != nullptr && pInfo->m_bPreview)
    {
        m_bPreview = true;
        if (IMainFrameServices* pFrame = GetFrameServices())
            pFrame->EnterPreviewMode(this);
    }
}

void COlvoView::OnPrint(CDC* pDC, CPrintInfo* pInfo)
{
    if (COlvoDoc* pDoc = GetDocument())
        pDoc->PrintPages(pDC, pInfo);
}

void COlvoView::OnEndPrinting(CDC*, CPrintInfo* pInfo)
{
    if (pInfo != nullptr && pInfo->m_bPreview)
    {
        m_bPreview = false;
        if (IMainFrameServices* pFrame = GetFrameServices())
            pFrame->LeavePreviewMode();
    }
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

// ---- undo and redo

void COlvoView::RestoreStep(bool bUndo)
{
    COlvoDoc* pDoc = GetDocument();
    if (pDoc == nullptr)
        return;
    if (bUndo)
        BeginWaitCursor();
    EndInPlaceEdit(true);
    const int nResult = bUndo ? pDoc->Undo() : pDoc->Redo();
    if (nResult == 2)
    {
        // The document is as it was; the history that failed goes.
        if (const UINT nMessage = pDoc->GetUndoFailureMessage(); nMessage != 0)
            ErrMsgBox(nMessage, MB_OK);
        pDoc->ClearUndo();
    }
    else if (nResult == 0)
    {
        RebuildPageTabs();
        m_wndPageTabs.Invalidate(TRUE);
        m_wndPageTabs.UpdateWindow();
        // Redo brings back a page form as undo does.
        ApplyPageForm();
        SyncSelection();
        RedrawAll();
    }
    if (bUndo)
        EndWaitCursor();
}

void COlvoView::OnEditUndo()
{
    RestoreStep(true);
}

void COlvoView::OnEditRedo()
{
    RestoreStep(false);
}

void COlvoView::OnUpdateEditUndo(CCmdUI* pCmdUI)
{
    const COlvoDoc* pDoc = GetDocument();
    pCmdUI->Enable(pDoc != nullptr && pDoc->CanUndo());
}

void COlvoView::OnUpdateEditRedo(CCmdUI* pCmdUI)
{
    const COlvoDoc* pDoc = GetDocument();
    pCmdUI->Enable(pDoc != nullptr && pDoc->CanRedo());
}

// The print preview comes with the printing of the diagram view.
void COlvoView::OnFilePrintPreview() {}

void COlvoView::OnUpdateFilePrintPreview(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(FALSE);
}

void COlvoView::OnFileInformation()
{
    COlvoDoc* pDoc = GetDocument();
    if (pDoc == nullptr)
        return;
    DocumentFileInfo info = pDoc->GetDocumentInfo();
    info.m_strTitle = pDoc->GetPageTheme();
    CFileInfoDialog dlg(&info, pDoc->GetFileVersion() != 0, this);
    if (dlg.DoModal() != IDOK)
        return;
    pDoc->GetDocumentInfo() = info;
    pDoc->SetPageTheme(info.m_strTitle);
    if (!dlg.m_bCompress)
        pDoc->SetFileVersion(0);
    else if (pDoc->GetFileVersion() == 0)
        pDoc->SetFileVersion(1);
    pDoc->SetModified();
}

void COlvoView::OnUpdateFormatButton(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_nSelected > 0);
}
