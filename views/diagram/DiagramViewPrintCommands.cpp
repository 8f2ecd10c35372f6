// The diagram view's print command with copies, the page settings, the
// page view's page choice and jump, the find dialog and the copy of the
// page to the spreadsheet program.
#include "document/OlvoDoc.h"
#include "document/OlvoPage.h"
#include "foundation/files/TempFiles.h"
#include "foundation/office/XlsxWriter.h"
#include "framework/core/CodePage.h"
#include "framework/core/String.h"
#include "framework/os/DesktopOpen.h"
#include "framework/win/CmdUI.h"
#include "framework/win/FindReplaceDialog.h"
#include "framework/win/FrameWnd.h"
#include "framework/win/PrintInfo.h"
#include "model/element/OlvoObject.h"
#include "views/diagram/DiagramView.h"
#include "views/export/PageExport.h"

#include <QFile>

#include <cstring>

// Carries out the diagram view's printing, page view, find dialog and spreadsheet commands. The
// page view handlers act on a single selected element and keep the identifier of its shown page in
// the first bytes of that element's property, so choice, radio mark and jump read the same value.
// The spreadsheet command asks a replaceable query whether a program is there, writes the current
// page as a picture into a workbook, and hands the path to a replaceable opener. Query and opener
// are static, so all diagram views share them.
const UINT CDiagramView::s_nFindMessage = AfxFindReplaceMessage();

namespace
{
// Asked when the command's state is wanted: finding the handler starts a
// program, which start-up need not wait for.
std::function<bool()>& SpreadsheetHandlerQuery()
{
    // Until a query is set the answer is no, which keeps the spreadsheet command disabled.
    static std::function<bool()> query = [] { return false; };
    return query;
}

DesktopOpener& SpreadsheetOpener()
{
    static DesktopOpener opener = OpenWithDesktop;
    return opener;
}

constexpr int kJobNameLimit = 31;
constexpr int kJobNameCut = 29;
} // namespace

CDiagramView::FindDialogHolder::~FindDialogHolder()
{
    // OnFindReplace clears p when the dialog ends by itself, so a dialog still held here is open
    // and must be closed with its holder. The owner is released before the window goes.
    if (p != nullptr)
    {
        p->ReleaseOwner();
        p->DestroyWindow();
    }
}

CString CDiagramView::MakePrintJobName(const CString& strTitle)
{
    if (strTitle.GetLength() <= kJobNameLimit)
        return strTitle;
    // Byte 29 (the last kept) must not be the first half of a character.
    int nKeep = 0;
    const char* p = strTitle.GetString();
    // Steps over whole characters. With a two-byte character at bytes 28 and 29 counted from 0,
    // nKeep stops at 28 because the next index, 30, exceeds 29.
    while (nKeep < kJobNameCut)
    {
        const int nNext = NextCharIndex(p, strTitle.GetLength(), nKeep);
        if (nNext > kJobNameCut)
            break;
        nKeep = nNext;
    }
    return strTitle.Left(nKeep) + "...";
}

void CDiagramView::OnFilePrintCopies()
{
    CPrintInfo info;
    PrintDiagram(info);
}

BOOL CDiagramView::PrintDiagram(CPrintInfo& info)
{
    // A running text edit is ended first, before the job is prepared from the document.
    EndInPlaceEdit(true);
    if (!OnPreparePrinting(&info))
        return FALSE;
    CString strTitle;
    // The frame's window text serves only when there is no document; with neither, the job name is
    // empty.
    if (COlvoDoc* pDoc = GetDocument())
        strTitle = pDoc->GetPrintTitle();
    else if (CFrameWnd* pFrame = GetParentFrame())
        pFrame->GetWindowText(strTitle);
    return DoPrintJob(info, MakePrintJobName(strTitle), TRUE);
}

void CDiagramView::ApplyPageSettingsChange()
{
    COlvoDoc* pDoc = GetDocument();
    if (pDoc == nullptr)
        return;
    // The caches of all pages are dropped before the base class applies the change, so that no
    // element is redrawn from a picture made under the old settings.
    for (int i = 0; i < pDoc->GetPageCount(); ++i)
        if (COlvoPage* pPage = pDoc->GetPage(i))
            for (COlvoObject* p = pPage->GetFirstObject(); p != nullptr; p = p->GetNext())
                p->ClearDrawCache();
    COlvoView::ApplyPageSettingsChange();
}

namespace
{
// The page identifier a page view shows, at the start of its property.
LONG ShownPageId(const COlvoObject& element)
{
    LONG nId = 0;
    // The property is raw bytes, so the value is copied out instead of read through a cast
    // pointer. Callers check IsPageView first, since the bytes mean a page identifier for that
    // kind of element.
    std::memcpy(&nId, element.m_ObjectData.Property.Bytes, sizeof nId);
    return nId;
}
} // namespace

void CDiagramView::OnPageViewShowPage(UINT nID)
{
    COlvoDoc* pDoc = GetDocument();
    if (pDoc == nullptr || m_nSelected != 1 || m_pCurrent == nullptr || !m_pCurrent->IsPageView(true) ||
        nID < ID_PAGE_VIEW_PAGE_FIRST || nID > ID_PAGE_VIEW_PAGE_LAST)
        return;
    // The command's distance from the first identifier is the page index: ID_PAGE_VIEW_PAGE_FIRST
    // + 2 chooses index 2, the third page.
    const COlvoPage* pPage = pDoc->GetPage(static_cast<int>(nID - ID_PAGE_VIEW_PAGE_FIRST));
    if (pPage == nullptr)
        return;
    const LONG nId = pPage->GetPageId();
    // Choosing the page already shown must not mark the document as modified.
    if (ShownPageId(*m_pCurrent) == nId)
        return;
    std::memcpy(m_pCurrent->m_ObjectData.Property.Bytes, &nId, sizeof nId);
    m_pCurrent->ClearDrawCache();
    // The document now shows another page: it must be saved again.
    pDoc->SetModified();
    InvalidateElement(m_pCurrent);
}

void CDiagramView::OnUpdatePageViewShowPage(CCmdUI* pCmdUI)
{
    const COlvoDoc* pDoc = GetDocument();
    const bool bPageView = m_nSelected == 1 && m_pCurrent != nullptr && m_pCurrent->IsPageView(true);
    const int nIndex = static_cast<int>(pCmdUI->m_nID) - static_cast<int>(ID_PAGE_VIEW_PAGE_FIRST);
    const COlvoPage* pPage =
        pDoc != nullptr && pCmdUI->m_nID <= ID_PAGE_VIEW_PAGE_LAST ? pDoc->GetPage(nIndex) : nullptr;
    // The jump command shares this handler but stands for no page, so the selection alone decides.
    // It stays enabled when the shown page is gone; OnPageViewJump then finds no index and does
    // nothing.
    if (pCmdUI->m_nID == ID_PAGE_VIEW_JUMP)
    {
        pCmdUI->Enable(bPageView);
        return;
    }
    pCmdUI->Enable(bPageView && pPage != nullptr);
    // The order of the tests matters: ShownPageId dereferences m_pCurrent, which bPageView has
    // proved non-null.
    pCmdUI->SetRadio(bPageView && pPage != nullptr && ShownPageId(*m_pCurrent) == pPage->GetPageId());
}

void CDiagramView::OnPageViewJump()
{
    COlvoDoc* pDoc = GetDocument();
    if (pDoc == nullptr || m_nSelected != 1 || m_pCurrent == nullptr || !m_pCurrent->IsPageView(true))
        return;
    const int nIndex = pDoc->FindPageIndexById(ShownPageId(*m_pCurrent));
    if (nIndex >= 0)
        SelectPage(nIndex);
}

void CDiagramView::OnEditFind()
{
    // One find dialog at a time: a second command leaves the open one as it is.
    if (m_findDialog.p != nullptr)
        return;
    auto* pDialog = new CFindReplaceDialog;
    if (!pDialog->Create(TRUE, nullptr, nullptr, FR_DOWN, this))
    {
        delete pDialog;
        return;
    }
    m_findDialog.p = pDialog;
}

LRESULT CDiagramView::OnFindReplace(WPARAM, LPARAM lParam)
{
    // The diagram view keeps the dialog's choices and does not search.
    CFindReplaceDialog* pDialog = CFindReplaceDialog::GetNotifier(lParam);
    // Comparing with the held pointer keeps a message from another dialog from clearing it. Once
    // cleared, OnEditFind can open a new dialog.
    if (pDialog != nullptr && pDialog == m_findDialog.p && pDialog->IsTerminating())
        m_findDialog.p = nullptr;
    return 0;
}

void CDiagramView::SetSpreadsheetHandlerFound(bool bFound)
{
    SpreadsheetHandlerQuery() = [bFound] { return bFound; };
}

void CDiagramView::SetSpreadsheetHandlerQuery(std::function<bool()> query)
{
    // An empty std::function would throw when called, so it is replaced by one that answers no.
    SpreadsheetHandlerQuery() = query ? std::move(query) : [] { return false; };
}

void CDiagramView::SetSpreadsheetOpener(DesktopOpener opener)
{
    SpreadsheetOpener() = opener ? std::move(opener) : DesktopOpener(OpenWithDesktop);
}

void CDiagramView::OnUpdateCopyToSpreadsheet(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(SpreadsheetHandlerQuery()() && GetDocument() != nullptr);
}

void CDiagramView::OnCopyToSpreadsheet()
{
    if (!SpreadsheetHandlerQuery()())
        return;
    EndInPlaceEdit(true);
    const CString strPath = WritePageWorkbook();
    if (!strPath.IsEmpty())
        SpreadsheetOpener()(strPath);
}

CString CDiagramView::WritePageWorkbook()
{
    COlvoDoc* pDoc = GetDocument();
    if (pDoc == nullptr)
        return CString();
    const int nPage = pDoc->GetCurrentPageIndex();
    SIZE size{};
    POINT margin{};
    if (!GetPagePixelGeometry(*pDoc, nPage, size, margin))
        return CString();
    // A private name; the picture and the workbook take it with their
    // own extensions.
    const CString strReserved = MakeTempFileName("Xls");
    if (strReserved.IsEmpty())
        return CString();
    // Cuts a dot and a three-letter extension, four characters in all, so both files share the
    // reserved name.
    const CString strBase = strReserved.Left(strReserved.GetLength() - 4);
    const CString strPng = strBase + ".png";
    const CString strBook = strBase + ".xlsx";
    CString strResult;
    if (::ExportPage(*pDoc, nPage, strPng, 0, 0, static_cast<COLORREF>(-1), DrawPageForExport))
    {
        // The file object lives in this inner block, so it is closed before the picture is removed
        // below.
        QFile file(ToQString(strPng));
        // An empty picture, or one of 1 GiB (1 << 30 bytes) or more, yields no workbook.
        if (file.open(QIODevice::ReadOnly) && file.size() > 0 && file.size() < (1LL << 30))
        {
            const QByteArray bytes = file.readAll();
            CXlsxPictureWriter writer;
            // Evaluated left to right: the workbook file is created only after the picture is
            // accepted, and its path is returned only after a successful save.
            if (writer.SetPicture(std::vector<BYTE>(bytes.begin(), bytes.end()), size.cx, size.cy) &&
                CreatePrivateFile(strBook) == 1 && writer.Save(strBook))
                strResult = strBook;
        }
    }
    QFile::remove(ToQString(strPng));
    // The reserved file goes last, holding the name while the others are written. The workbook
    // stays, since the opener needs it.
    QFile::remove(ToQString(strReserved));
    return strResult;
}
