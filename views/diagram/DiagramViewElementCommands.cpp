// The other element commands of the diagram view: the heading assistant,
// the memo, hyperlinks, parts, partial diagrams, the date, the work-card
// exchange, templates, animation effects, selecting all and all of a kind,
// and the vertical text alignments.
#include "views/diagram/DiagramView.h"

#include "document/OlvoDoc.h"
#include "document/OlvoPage.h"
#include "framework/core/CodePage.h"
#include "framework/win/CmdUI.h"
#include "framework/win/CommandIds.h"
#include "framework/win/Edit.h"
#include "framework/win/WinApp.h"
#include "model/element/OlvoObject.h"
#include "model/richtext/RichTextBox.h"
#include "resources/ProgramStrings/ProgramStrings.h"
#include "views/base/FrameServices.h"
#include "views/diagram/DiagramDrawState.h"
#include "views/diagram/PointerState.h"
#include "views/editing/EditCommand.h"
#include "views/editing/OtherElementCommands.h"

#include <unistd.h>

namespace
{

constexpr int kSelectAllEnd = 0x7FFF;

} // namespace

// ---- heading assistant

void CDiagramView::OnHeadingAssistant()
{
    COlvoDoc* pDoc = GetDocument();
    COlvoObject* pHead = m_pCurrent;
    IDiagramViewDialogs* pDialogs = GetDialogs();
    if (pDoc == nullptr || pHead == nullptr || pDialogs == nullptr || !pHead->IsIsland())
        return;
    CString strHeading;
    if (!pDialogs->RunHeadingAssistant(*this, IslandChildTexts(*pHead), strHeading))
        return;
    // While the heading is being edited, the new text goes into the edit window; set on the
    // element, it could be overwritten when the edit ends.
    CWnd* pEditor = Pointer().pEdited == pHead ? pHead->GetEditWindow() : nullptr;
    if (pEditor != nullptr)
    {
        // The edit records its own step when it ends.
        pEditor->SetWindowText(strHeading);
        return;
    }
    CEditingCommand command(*this, kOtherUndoProperties);
    // Repainted before and after the change, because the new text can alter the element's size and
    // the old area has to be cleared too.
    command.Repaint(pHead);
    pHead->SetText(strHeading);
    command.Repaint(pHead);
}

void CDiagramView::OnUpdateHeadingAssistant(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_pCurrent != nullptr && m_pCurrent->IsIsland() && GetDialogs() != nullptr);
}

// ---- memo

void CDiagramView::OnEditMemo()
{
    COlvoDoc* pDoc = GetDocument();
    IDiagramViewDialogs* pDialogs = GetDialogs();
    if (pDoc == nullptr || pDialogs == nullptr || m_nSelected != 1)
        return;
    COlvoObject* pElement = MemoTarget(MakeEditContext());
    if (pElement == nullptr)
        return;
    // A running text edit is ended before the memo's step is recorded, so the typed text doesn't
    // end up inside that step.
    EndInPlaceEdit(true);
    // Whether the step was really recorded is remembered: discarding after a failed recording
    // would take away the step before it.
    const bool bRecorded = pDoc->RecordUndo(kOtherUndoProperties) != FALSE;
    BeginWaitCursor();
    const bool bChanged = pDialogs->EditMemo(*this, *pElement);
    EndWaitCursor();
    if (!bChanged)
    {
        if (bRecorded)
            pDoc->DiscardLastUndo();
        return;
    }
    pDoc->SetModified();
    InvalidateElement(m_pCurrent != nullptr ? m_pCurrent : pElement);
}

void CDiagramView::OnUpdateEditMemo(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_nSelected == 1 && GetDialogs() != nullptr);
}

// ---- hyperlink

void CDiagramView::OnFollowHyperlink()
{
    COlvoDoc* pDoc = GetDocument();
    COlvoObject* pElement = GetHyperlinkTarget();
    // Without a specific link target, a single selected element serves instead.
    // OnUpdateFollowHyperlink applies the same rule, and the two have to agree for the menu state
    // to be right.
    if (pElement == nullptr && m_nSelected == 1)
        pElement = m_pCurrent;
    if (pDoc == nullptr || pElement == nullptr || !pElement->HasHyperLink())
        return;
    CString strFolder = pDoc->GetPathName();
    const int nSlash = strFolder.ReverseFind('/');
    // The folder is the part before the last slash: "/home/a/b" gives "/home/a". A document
    // without a path gives an empty folder.
    strFolder = nSlash >= 0 ? strFolder.Left(nSlash) : CString();
    CString strTarget;
    const HyperlinkAction action = ClassifyHyperlink(pElement->GetHyperLink(), strFolder, strTarget);
    BeginWaitCursor();
    bool bOpened = true;
    switch (action)
    {
    case HyperlinkAction::None:
        break;
    case HyperlinkAction::OpenDocument:
        bOpened = OpenWithOpener(strTarget, true);
        break;
    case HyperlinkAction::OpenDesktop:
        bOpened = OpenWithOpener(strTarget, false);
        break;
    case HyperlinkAction::Refused:
        bOpened = false;
        break;
    }
    EndWaitCursor();
    // A failed launch is announced only for desktop targets and refused links; for a document that
    // didn't open, this handler shows no message of its own.
    if (!bOpened && action != HyperlinkAction::OpenDocument)
        AfxMessageBox(AFX_IDP_FAILED_TO_LAUNCH, MB_ICONEXCLAMATION);
}

void CDiagramView::OnUpdateFollowHyperlink(CCmdUI* pCmdUI)
{
    const COlvoObject* pElement = GetHyperlinkTarget();
    if (pElement == nullptr && m_nSelected == 1)
        pElement = m_pCurrent;
    pCmdUI->Enable(pElement != nullptr && pElement->HasHyperLink());
}

// ---- parts

void CDiagramView::OnMakePart()
{
    COlvoPage* pPage = GetCurrentPage();
    IDiagramViewDialogs* pDialogs = GetDialogs();
    if (pPage == nullptr || pDialogs == nullptr || m_nSelected == 0 || !AreSelectionSiblings())
        return;
    // The dialog gets the page's first object, not the selection itself, so on an empty page it
    // isn't opened.
    if (COlvoObject* pFirst = pPage->GetFirstObject())
        pDialogs->MakeUserPart(*this, *pFirst);
}

void CDiagramView::OnUpdateMakePart(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_nSelected > 0 && GetDialogs() != nullptr && AreSelectionSiblings());
}

// ---- partial diagrams

void CDiagramView::OnPartialDiagramCreate()
{
    COlvoDoc* pDoc = GetDocument();
    IDiagramViewDialogs* pDialogs = GetDialogs();
    COlvoObject* pHead = m_pCurrent;
    if (pDoc == nullptr || pDialogs == nullptr || pHead == nullptr || m_nSelected != 1)
        return;
    PartialDiagramRequest request;
    if (!pDialogs->RunPartialDiagramDialog(*this, request))
        return;
    // The source index is kept because the placement below changes the current page.
    const int nSource = pDoc->GetCurrentPageIndex();
    COlvoObject* pTheme = nullptr;
    COlvoObject* pNote = nullptr;
    // Finds the first visible theme and note that aren't deleted, in page order, while the source
    // page is still at hand; later ones are ignored.
    ForEachPageElement(pDoc->GetPage(nSource), [&](COlvoObject* p) {
        if (p->IsDeleted() || !p->IsVisible())
            return;
        if (pTheme == nullptr && p->GetType() == ElementKind::Theme)
            pTheme = p;
        if (pNote == nullptr && p->GetType() == ElementKind::Note)
            pNote = p;
    });
    EndInPlaceEdit(true);
    switch (request.nPlacement)
    {
    case 0:
        // Inserted directly after the source page, so the source index stays valid. The target is
        // read from the current page index afterwards, which relies on the new page having become
        // current.
        InsertPage(nSource + 1, NextPartialDiagramName(*pDoc, m_nPartialCounter));
        break;
    case 1:
        // An unused page is preferred to a new one. If there is none, a page is appended at the
        // end.
        if (const int nUnused = FindUnusedPageFrom(*pDoc, nSource); nUnused >= 0)
            SelectPage(nUnused);
        else
        {
            CString name;
            // The counter is used and then raised: at 3 the name is made with 3 and the next one
            // gets 4.
            name.Format(LoadProgramString(kPartialDiagramNameString).GetString(), m_nPartialCounter++);
            InsertPage(pDoc->GetPageCount(), name);
        }
        break;
    default:
        // A chosen page must exist and differ from the source, as the heading can't be its own
        // partial diagram.
        if (request.nPage < 0 || request.nPage >= pDoc->GetPageCount() || request.nPage == nSource)
            return;
        SelectPage(request.nPage);
        break;
    }
    const int nTarget = pDoc->GetCurrentPageIndex();
    COlvoPage* pTarget = pDoc->GetPage(nTarget);
    // If the current page is still the source, the placement did not take effect, and copying
    // would duplicate the heading on its own page.
    if (pTarget == nullptr || nTarget == nSource)
        return;
    // The heading alone is what the copy takes, with its island and links.
    ForEachPageElement(pDoc->GetPage(nSource), [](COlvoObject* p) { p->SetSelect(false); });
    // CopyObjectsToPage is given only page numbers, so the heading is marked by its selection. The
    // mark is removed after the copy, and the selection moves to the copies on the target page.
    pHead->SetSelect(true);
    CopyObjectsToPage(nSource, nTarget, true);
    pHead->SetSelect(false);
    pTarget->UpdateOverviewFlags(false);
    // The heading keeps the target's page id and not its index, since an index would shift as soon
    // as a page is inserted in front of it.
    pHead->SetPartID(static_cast<DWORD>(pTarget->GetPageId()));
    // The theme and the note are appended as new objects, so the source page keeps its own.
    if (request.bCopyTheme && pTheme != nullptr)
        pTarget->AppendObject(new COlvoObject(pTheme));
    if (request.bCopyNote && pNote != nullptr)
        pTarget->AppendObject(new COlvoObject(pNote));
    pDoc->SetModified();
    UpdateSelectionInfo();
    CDiagramDrawState::Get().bRecompose = true;
    InvalidateDrawingRect(nullptr, false);
}

void CDiagramView::OnUpdatePartialDiagramCreate(CCmdUI* pCmdUI)
{
    // The pointer tests come first because FindPartialDiagramPage takes references. A heading
    // whose partial diagram is still found can't get a second one.
    pCmdUI->Enable(m_nSelected == 1 && m_pCurrent != nullptr && GetDialogs() != nullptr && GetDocument() != nullptr &&
                   FindPartialDiagramPage(*GetDocument(), *m_pCurrent) < 0);
}

void CDiagramView::OnPartialDiagramShow()
{
    COlvoDoc* pDoc = GetDocument();
    if (pDoc == nullptr || m_pCurrent == nullptr || m_nSelected != 1)
        return;
    const int nPage = FindPartialDiagramPage(*pDoc, *m_pCurrent);
    if (nPage < 0)
    {
        // The page is gone, so the link is cleared; OnUpdatePartialDiagramShow then disables the
        // command for this heading.
        m_pCurrent->SetPartID(0);
        AfxMessageBox(kPartialDiagramMissingString, MB_ICONEXCLAMATION);
        return;
    }
    DeselectAll(true, true);
    SelectPage(nPage);
}

void CDiagramView::OnUpdatePartialDiagramShow(CCmdUI* pCmdUI)
{
    // Only the stored id is tested, not whether its page still exists; OnPartialDiagramShow deals
    // with that when it runs.
    pCmdUI->Enable(m_nSelected == 1 && m_pCurrent != nullptr && m_pCurrent->GetPartID() != 0);
}

// ---- date

void CDiagramView::OnInsertDate()
{
    IDiagramViewDialogs* pDialogs = GetDialogs();
    COlvoObject* pEdited = GetEditedElement();
    if (pDialogs == nullptr || pEdited == nullptr)
        return;
    CString strDate;
    if (!pDialogs->RunDateFormatDialog(*this, strDate))
        return;
    // The editor is looked up after the dialog has closed. A plain edit control comes first, then
    // the rich text box, which needs the date converted from CP932 to UTF-8. Either way the date
    // replaces the selected text, or goes in at the caret if nothing is selected.
    if (CEdit* pEdit = GetClipboardEditor())
        pEdit->ReplaceSel(strDate, TRUE);
    else if (CRichTextBox* pBox = GetEditedRichText())
        pBox->ReplaceSel(QString::fromStdString(Cp932ToUtf8(strDate.Str())));
}

void CDiagramView::OnUpdateInsertDate(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(GetEditedElement() != nullptr && GetDialogs() != nullptr);
}

// ---- work cards

void CDiagramView::OnExchangeWorkCards()
{
    // Tested before the command object exists, so a selection that can't be exchanged starts no
    // command.
    if (!CanExchangeWorkCards(MakeEditContext()))
        return;
    CEditingCommand command(*this, 0);
    CEditContext c = MakeEditContext();
    CEditFeedback f;
    ExchangeWorkCards(c, f);
    // The command is handed on so that repaints and changes go through it; it is still alive here
    // and ends when the handler returns.
    ApplyFeedback(f, &command);
}

void CDiagramView::OnUpdateExchangeWorkCards(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(CanExchangeWorkCards(MakeEditContext()));
}

// ---- templates

void CDiagramView::OnInsertTemplate()
{
    IDiagramViewDialogs* pDialogs = GetDialogs();
    if (pDialogs == nullptr)
        return;
    TemplateChoice choice;
    if (!pDialogs->RunTemplateDialog(*this, choice))
        return;
    // The frame services are optional: without them the template is still imported and only the
    // tool bar changes are left out.
    IMainFrameServices* pFrame = GetFrameServices();
    if (pFrame != nullptr)
        pFrame->ShowDiagramToolBars(false);
    ImportTextFile(choice.strPath);
    ApplyDataInfoToNote();
    if (pFrame != nullptr)
        pFrame->ShowWizardChoice(choice.strToolBar, choice.strPartsCategory);
}

void CDiagramView::OnUpdateInsertTemplate(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(GetDialogs() != nullptr);
}

// ---- animation

void CDiagramView::OnAnimationSettings()
{
    IDiagramViewDialogs* pDialogs = GetDialogs();
    if (pDialogs == nullptr)
        return;
    // A text edit is finished first, so the dialog works on the text as it was typed.
    EndInPlaceEdit(true);
    if (pDialogs->RunAnimationSettingsDialog(*this))
        RedrawAll();
}

void CDiagramView::OnUpdateAnimationSettings(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(GetDialogs() != nullptr);
}

void CDiagramView::OnAnimationEffect(UINT nID)
{
    // The command ids run in the order of the effects: the first id is effect 0, and the id two
    // above it is effect 2.
    const int nEffect = static_cast<int>(nID - kCmdAnimationEffectFirst);
    CEditingCommand command(*this, 0);
    CEditContext c = MakeEditContext();
    CEditFeedback f;
    // The stored value follows only when the effect was applied, because the menu's radio mark is
    // drawn from it.
    if (SetSelectionAnimationEffect(c, f, nEffect))
        m_selInfo.nAnimation = nEffect;
    ApplyFeedback(f, &command);
}

void CDiagramView::OnUpdateAnimationEffect(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(TRUE);
    pCmdUI->SetRadio(m_selInfo.nAnimation == static_cast<int>(pCmdUI->m_nID - kCmdAnimationEffectFirst));
}

// ---- selecting

void CDiagramView::OnSelectAll()
{
    // Any edit control with the focus comes first, then the in-place editor, then the rich text
    // box. Only when no text is being edited are the page's elements selected, so the shortcut
    // keeps its usual meaning while typing.
    if (auto* pEdit = dynamic_cast<CEdit*>(CWnd::GetFocus()))
    {
        pEdit->SetSel(0, kSelectAllEnd);
        return;
    }
    if (CEdit* pEdit = GetClipboardEditor())
    {
        pEdit->SetSel(0, kSelectAllEnd);
        return;
    }
    if (CRichTextBox* pBox = GetEditedRichText())
    {
        // An end of -1 stands for the end of the text.
        pBox->SetSel(0, -1);
        return;
    }
    CEditContext c = MakeEditContext();
    CEditFeedback f;
    SelectAllElements(c, f);
    // No command object is passed: ApplyFeedback then recounts the selection and updates the view
    // directly, and this handler records no undo step.
    ApplyFeedback(f);
}

void CDiagramView::OnSelectSameKind()
{
    if (m_nSelected != 1 || m_pCurrent == nullptr)
        return;
    CEditContext c = MakeEditContext();
    CEditFeedback f;
    // The single selected element sets the kind to look for, which is why the handler and its menu
    // state both insist on exactly one.
    SelectAllOfSameKind(c, f);
    ApplyFeedback(f);
}

void CDiagramView::OnUpdateSelectSameKind(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_nSelected == 1 && m_pCurrent != nullptr);
}

// ---- vertical alignments

void CDiagramView::OnTextAlignVert(UINT nID)
{
    // Each id is turned into the alignment number 0 to 3, from top to justified; an id outside the
    // four changes nothing.
    switch (nID)
    {
    case ID_TEXT_ALIGN_TOP:
        SetAlignVertOfTargets(0);
        break;
    case ID_TEXT_ALIGN_MIDDLE:
        SetAlignVertOfTargets(1);
        break;
    case ID_TEXT_ALIGN_BOTTOM:
        SetAlignVertOfTargets(2);
        break;
    case ID_TEXT_ALIGN_VERT_JUSTIFY:
        SetAlignVertOfTargets(3);
        break;
    default:
        break;
    }
}
