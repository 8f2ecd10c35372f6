// File import into the diagram view (33161): page files become a page of
// their own, an outline fills the page's nine-cell frame, any other text
// one element per line or one table. The reading and building is the
// editing command layer's; here are the dialogs and the pages.
#include "document/OlvoDoc.h"
#include "document/OlvoPage.h"
#include "foundation/files/FileTypes.h"
#include "framework/core/Exceptions.h"
#include "framework/core/MessageBoxCore.h"
#include "framework/win/WinApp.h"
#include "model/element/OlvoObject.h"
#include "views/FrameOutline.h"
#include "views/diagram/DiagramView.h"
#include "views/editing/FileImportCommands.h"

#include <algorithm>

// Brings a chosen file into the document along one of three paths picked by its type and by the
// current page. An outline for a page with a top frame fills that frame and further pages, a page
// file takes an empty or new page, and other text becomes elements after a second dialog. The two
// file-based paths record their own undo step, while plain text runs inside an editing command. A
// path that cannot read its file says so and returns false.
void CDiagramView::OnInsertFile()
{
    IDiagramViewDialogs* pDialogs = GetDialogs();
    CString strPath;
    if (pDialogs == nullptr || !pDialogs->RunImportFileDialog(*this, strPath))
        return;
    ImportTextFile(strPath);
}

// Returns true only when something was imported; a cancelled type dialog gives false as well, so
// false does not mean that a message was shown.
bool CDiagramView::ImportTextFile(const char* pszPath)
{
    COlvoDoc* pDoc = GetDocument();
    COlvoPage* pPage = GetCurrentPage();
    if (pDoc == nullptr || pPage == nullptr || pszPath == nullptr)
        return false;
    EndInPlaceEdit(true);
    // Must come before the page file test below: an outline goes into a frame if the page has one,
    // and only without a frame falls through to get its own page.
    if (IsDvtFile(pszPath))
    {
        if (COlvoObject* pFrame = FindPageTopFrame(*pPage))
            return ImportOutlineIntoFrame(pszPath, *pFrame);
    }
    // A page template or an older product's file always gets a page of its
    // own: what it holds is no outline.
    if (IsDvtFile(pszPath) || IsTemplateFile(pszPath) || IsDvpFile(pszPath))
        return ImportPageFileHere(pszPath);

    IDiagramViewDialogs* pDialogs = GetDialogs();
    TextImportRequest request;
    if (pDialogs == nullptr || !pDialogs->RunImportTypeDialog(*this, request))
        return false;
    BeginWaitCursor();
    std::vector<CString> lines;
    UINT nMessage = 0;
    if (!ReadImportFile(pszPath, lines, nMessage))
    {
        EndWaitCursor();
        AfxMessageBox(nMessage, MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    bool bDone = false;
    {
        CEditFeedback f;
        CEditingCommand command(*this, 0);
        CEditContext c = MakeEditContext();
        bDone = ImportTextLines(c, f, lines, request, [this](int nKind, int nColumns, int nRows) {
            // Counts below 1 are raised to 1, so a request for 0 columns and 5 rows makes a 1 by 5
            // object.
            return CreateObjectOfKind(nKind, 0, 0, std::max(nColumns, 1), std::max(nRows, 1), false);
        });
        EndWaitCursor();
        ApplyFeedback(f, &command);
    }
    RedrawAll();
    return bDone;
}

// Relies on ImportTextFile having found a document; pDoc is not tested again.
bool CDiagramView::ImportPageFileHere(const char* pszPath)
{
    COlvoDoc* pDoc = GetDocument();
    BeginWaitCursor();
    DeselectAll(true, true);
    // Kept so that a failed import can return to the page shown before.
    const int nHome = pDoc->GetCurrentPageIndex();
    int nPage = UseEmptyPage(nullptr, nHome);
    if (nPage < 0)
    {
        nPage = pDoc->GetPageCount();
        InsertPage(nPage, GetNewPageName());
    }
    // Copied before the import, which may put the file's name on the page; the copy is set again
    // on page and tab afterwards.
    const CString strName = pDoc->GetPageName(nPage) != nullptr ? CString(pDoc->GetPageName(nPage)) : CString();
    // Recorded after a page may have been inserted, so discarding this step on failure takes back
    // only the import's own.
    pDoc->RecordUndo(kUndoTextImport);
    BOOL bImported = FALSE;
    try
    {
        bImported = pDoc->ImportPageFile(nPage, pszPath);
    }
    catch (CException* e)
    {
        // The exception is caught by pointer, so it has to be deleted here. It then counts as an
        // ordinary failed import.
        e->Delete();
        bImported = FALSE;
    }
    if (!bImported)
    {
        // The page taken for it stays as it was, and is not the one shown.
        pDoc->DiscardLastUndo();
        SelectPage(nHome);
        EndWaitCursor();
        AfxMessageBox(kMessageImportUnreadable, MB_OK | MB_ICONEXCLAMATION);
        RedrawAll();
        return false;
    }
    pDoc->SetPageName(nPage, strName);
    GetPageTabs().SetTabText(nPage, strName);
    SelectPageTab(nPage);
    // The new page becomes the current one before the rearranging below, which is given no page
    // and so works on the current one.
    pDoc->SelectPage(nPage);
    if (IsDvpFile(pszPath))
    {
        // The mode is tested before it is reset to 0; the other way round the test would always
        // hold.
        if (pDoc->GetViewMode() < 3)
            OnIslandRearrange();
        pDoc->SetViewMode(0);
    }
    else if (IsDvtFile(pszPath))
    {
        RaiseImportedGroupingLevels(*pDoc->GetPage(nPage));
        RearrangeIslandsWithWait(false);
    }
    ApplyPageForm();
    pDoc->SetModified();
    EndWaitCursor();
    RedrawAll();
    return true;
}

// The first line is the theme's text, the second its step name, the third the frame's own text,
// and the rest the outline below it. All checks come before the undo step, so a refused file
// changes nothing.
bool CDiagramView::ImportOutlineIntoFrame(const char* pszPath, COlvoObject& frame)
{
    COlvoDoc* pDoc = GetDocument();
    COlvoPage* pPage = GetCurrentPage();
    std::vector<CString> lines;
    UINT nMessage = 0;
    if (!ReadImportFile(pszPath, lines, nMessage))
    {
        AfxMessageBox(nMessage, MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    // The frames lead no deeper than their outline is written.
    if (DeepestIndent(lines) >= MaxFrameOutlineDepth)
    {
        AfxMessageBox(kMessageImportTooDeep, MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    // Every line with a text below the frame's own may make a page.
    long long nNewPages = 0;
    // Starts at 3 to pass over those leading lines. A line of length 5 with indent 2 counts as 1;
    // one of length 2 with indent 2 has no text and counts as 0. The sum is an upper limit, as
    // empty pages may be reused.
    for (size_t i = 3; i < lines.size(); ++i)
        nNewPages += OutlineIndent(lines[i]) < lines[i].GetLength() ? 1 : 0;
    if (pDoc->GetPageCount() + nNewPages > kMaxImportPages)
    {
        AfxMessageBox(kMessageImportTooMany, MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    BeginWaitCursor();
    pDoc->RecordUndo(kUndoTextImport);
    size_t nNext = 0;
    if (nNext < lines.size())
    {
        // Without a theme its two lines are still passed over, so the third stays the frame's. A
        // file of two lines ends with nNext at 2 and leaves the frame alone.
        COlvoObject* pTheme = FindThemeBefore(*pPage, &frame);
        if (pTheme != nullptr)
            pTheme->SetText(lines[nNext]);
        ++nNext;
        if (nNext < lines.size() && pTheme != nullptr)
            pTheme->SetStepName(lines[nNext]);
        if (nNext < lines.size())
            ++nNext;
    }
    if (nNext < lines.size())
    {
        const CString& strTop = lines[nNext++];
        frame.SetText(strTop);
        // Cell 4, counted from 0, is the middle of the nine (4 = 1 * 3 + 1) and repeats the
        // frame's text.
        if (COlvoObject* pCentre = frame.GetGridCell(4))
            pCentre->SetText(strTop);
        FrameOutlineServices services;
        services.label = [this](COlvoObject* pHeld) { return GetFrameLabel(pHeld); };
        services.usePage = [this, pDoc](const CString& strName) {
            const int nPage = UseEmptyPage(strName);
            if (nPage >= 0)
                return nPage;
            InsertPage(pDoc->GetPageCount(), strName);
            // The page was appended, so it is the last: 5 pages become 6 and its index is 5.
            return pDoc->GetPageCount() - 1;
        };
        services.renamePage = [this](int nPage, const CString& strName) { RenamePage(nPage, strName); };
        services.make = [this](int nKind, int nColumns, int nRows) {
            return CreateObjectOfKind(nKind, 0, 0, std::max(nColumns, 1), std::max(nRows, 1), false);
        };
        const int nHome = pDoc->GetCurrentPageIndex();
        OutlineIntoFrames(lines, nNext, *pDoc, frame, 1, services);
        // The frame's own page stays the one shown.
        SelectPage(nHome);
    }
    pDoc->SetModified();
    EndWaitCursor();
    InvalidateDrawingRect(nullptr, false);
    RedrawAll();
    return true;
}
