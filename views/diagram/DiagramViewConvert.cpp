// The diagram conversions of the view: the placement of the result (a page
// of this document or a new document) and the commands over the editing
// layer's builders.
#include "document/OlvoDoc.h"
#include "document/OlvoPage.h"
#include "framework/win/CmdUI.h"
#include "model/element/OlvoObject.h"
#include "resources/ProgramStrings/ProgramStrings.h"
#include "views/diagram/DiagramView.h"
#include "views/editing/ConversionCommands.h"
#include "views/editing/EditCommand.h"

#include <algorithm>

namespace
{

// These values must agree with the placement that RunConversionDialog puts into the request. The
// empty-page value is not tested by name: PrepareConversionPage looks for an empty page for
// whatever is neither a new nor a chosen page, which includes a new document.
constexpr int kPlaceEmptyPage = 0;
constexpr int kPlaceNewPage = 1;
constexpr int kPlaceNewDocument = 2;
constexpr int kPlaceChosenPage = 3;

// A page whose elements are all marked deleted counts as empty and may be used for a result.
bool HoldsElements(COlvoPage* pPage)
{
    bool bAny = false;
    ForEachPageElement(pPage, [&](COlvoObject* p) { bAny = bAny || !p->IsDeleted(); });
    return bAny;
}

} // namespace

// Placements in this document return the view itself. For a new document null means that there are
// no dialogs or that no document came of it, and the caller then stops before anything is built.
CDiagramView* CDiagramView::GetConversionTargetView(int nPlacement, UINT nSuffixId)
{
    if (nPlacement != kPlaceNewDocument)
        return this;
    IDiagramViewDialogs* pDialogs = GetDialogs();
    CDiagramView* pView = pDialogs != nullptr ? pDialogs->NewConversionDocument(*this) : nullptr;
    if (pView == nullptr || pView->GetDocument() == nullptr)
        return nullptr;
    CString strTitle = GetDocument()->GetTitleText();
    strTitle += LoadProgramString(nSuffixId);
    pView->GetDocument()->SetTitle(strTitle);
    return pView;
}

void CDiagramView::PrepareConversionPage(int nPlacement, int nPage, const CString& strName)
{
    COlvoDoc* pDoc = GetDocument();
    if (pDoc == nullptr)
        return;
    if (nPlacement == kPlaceChosenPage)
    {
        SelectPage(nPage);
        return;
    }
    // When no empty page is found, UseEmptyPage returns -1 and the page is inserted at the end,
    // just as for an explicit new page.
    if (nPlacement != kPlaceNewPage && UseEmptyPage(strName) >= 0)
        return;
    InsertPage(pDoc->GetPageCount(), strName);
}

// Searches upward from nFrom, a negative start counting as 0, and returns the index of the page it
// made current or -1. A null or empty name leaves the page's name as it is.
int CDiagramView::UseEmptyPage(const char* pszName, int nFrom)
{
    COlvoDoc* pDoc = GetDocument();
    if (pDoc == nullptr)
        return -1;
    for (int i = std::max(nFrom, 0); i < pDoc->GetPageCount(); ++i)
    {
        if (HoldsElements(pDoc->GetPage(i)))
            continue;
        if (pszName != nullptr && *pszName != '\0')
        {
            RenamePage(i, pszName);
            pDoc->SetModified();
        }
        SelectPageTab(i);
        // The document's index is checked after the tab was chosen, and set directly if the tab
        // did not bring it along; the conversion builds on the document's current page.
        if (pDoc->GetCurrentPageIndex() != i)
            pDoc->SelectPage(i);
        ApplyPageForm();
        Invalidate(FALSE);
        return i;
    }
    return -1;
}

void CDiagramView::OnConvertDiagram(UINT nID)
{
    DiagramConversion conv = DiagramConversion::IslandToTree;
    if (!ConversionOfCommand(nID, conv))
        return;
    // The context is taken before DeselectAll, and the source reference comes from it. Later steps
    // must go on using this reference, as the selection no longer leads to the element.
    const CEditContext c = MakeEditContext();
    IDiagramViewDialogs* pDialogs = GetDialogs();
    if (pDialogs == nullptr || !CanConvertDiagram(c, conv))
        return;
    COlvoDoc& doc = *c.pDoc;
    COlvoPage& page = *c.pPage;
    COlvoObject& source = *c.sel.pCurrent;
    if (!IsConvertibleSource(page, source, conv))
    {
        CEditFeedback f;
        f.Message(kMsgTreeNotConvertible, MB_ICONEXCLAMATION);
        ApplyFeedback(f);
        return;
    }
    ConversionRequest request;
    request.nTemplate = ConversionDialog(conv);
    if (!pDialogs->RunConversionDialog(*this, request))
        return;
    DeselectAll(true, true);

    const UINT nSuffix = ConversionSuffix(conv);
    CDiagramView* pTarget = GetConversionTargetView(request.nPlacement, nSuffix);
    if (pTarget == nullptr)
        return;
    CString strName = ConversionSourceText(doc, page, source, conv);
    // A step is recorded only when the result goes into this document, and before
    // PrepareConversionPage, so it precedes the inserting or renaming of the page. The suffix is
    // added to the page name here; for a new document it went into the title.
    if (request.nPlacement != kPlaceNewDocument)
    {
        doc.RecordUndo(kUndoConvertDiagram);
        strName += LoadProgramString(nSuffix);
    }
    pTarget->PrepareConversionPage(request.nPlacement, request.nPage, strName);
    COlvoDoc* pTargetDoc = pTarget->GetDocument();
    if (pTargetDoc == nullptr || pTargetDoc->GetCurrentPage() == nullptr)
        return;

    // Elements are made by the target view's factory, so they take the target document's styles
    // and settings. The zero cell counts are raised to 1 for a table.
    CConversionTarget target(*pTargetDoc,
                             [pTarget](int nKind) { return pTarget->CreateObjectOfKind(nKind, 0, 0, 0, 0, false); });
    CConversionSettings settings;
    settings.nWrap = request.nWrap;
    settings.bUniform = request.bUniform;
    BeginWaitCursor();
    BuildConversion(doc, page, source, conv, settings, target);
    EndWaitCursor();

    CEditFeedback f;
    f.RepaintAll();
    f.SelectionChanged();
    f.CurrentChanged(target.GetCurrent());
    f.Changed();
    // The feedback goes to the target view, which for a new document is not the one that handled
    // the command.
    pTarget->ApplyFeedback(f);
}

void CDiagramView::OnUpdateConvertDiagram(CCmdUI* pCmdUI)
{
    DiagramConversion conv = DiagramConversion::IslandToTree;
    // The order of the conditions matters: conv holds a real choice only after ConversionOfCommand
    // has accepted the identifier.
    pCmdUI->Enable(GetDialogs() != nullptr && ConversionOfCommand(pCmdUI->m_nID, conv) &&
                   CanConvertDiagram(MakeEditContext(), conv));
}
