// Copy, cut and paste in the diagram view. A focused text entry, or the
// editor of the element edited in place, takes them first; otherwise the
// editing layer's clipboard commands work on the page's selection.
#include "document/OlvoDoc.h"
#include "framework/win/Clipboard.h"
#include "framework/win/CmdUI.h"
#include "framework/win/Edit.h"
#include "framework/win/Messages.h"
#include "model/element/OlvoObject.h"
#include "model/richtext/RichTextBox.h"
#include "resources/Program/CommandIds.h"
#include "ui/controls/TextEntry.h"
#include "views/diagram/DiagramView.h"
#include "views/editing/ClipboardCommands.h"

#include <string>

CEdit* CDiagramView::GetClipboardEditor()
{
    if (auto* pEntry = dynamic_cast<CTextEntry*>(CWnd::GetFocus()))
        return pEntry;
    COlvoObject* pEdited = GetEditedElement();
    return pEdited != nullptr ? dynamic_cast<CEdit*>(pEdited->GetEditWindow()) : nullptr;
}

bool CDiagramView::IsEditingRichText()
{
    COlvoObject* pEdited = GetEditedElement();
    return pEdited != nullptr && pEdited->GetEditWindow() != nullptr &&
           dynamic_cast<CEdit*>(pEdited->GetEditWindow()) == nullptr;
}

void CDiagramView::OnEditCopy()
{
    if (CEdit* pEdit = GetClipboardEditor())
    {
        pEdit->Copy();
        return;
    }
    // A rich-text frame edited in place copies its selection; without one
    // the frame goes as an element with the whole of its rich text.
    std::string richText;
    if (CRichTextBox* pBox = GetEditedRichText())
    {
        if (pBox->HasSelection())
        {
            pBox->Copy();
            return;
        }
        richText = pBox->GetRtf().toStdString();
    }
    else if (IsEditingRichText())
        return;
    CEditContext c = MakeEditContext();
    if (CopySelectionToClipboard(c, this, richText))
        Pointer().nDragPage = c.nPage;
}

void CDiagramView::OnEditCut()
{
    if (CEdit* pEdit = GetClipboardEditor())
    {
        pEdit->Cut();
        return;
    }
    if (CRichTextBox* pBox = GetEditedRichText())
    {
        pBox->Cut();
        return;
    }
    if (IsEditingRichText())
        return;
    CEditContext c = MakeEditContext();
    if (!CopySelectionToClipboard(c, this))
        return;
    Pointer().nDragPage = c.nPage;
    SendMessage(WM_COMMAND, ID_OBJECT_DELETE, 0);
}

void CDiagramView::OnUpdateEditCopy(CCmdUI* pCmdUI)
{
    if (CEdit* pEdit = GetClipboardEditor())
    {
        int nStart = 0, nEnd = 0;
        pEdit->GetSel(nStart, nEnd);
        pCmdUI->Enable(nStart != nEnd);
        return;
    }
    if (CRichTextBox* pBox = GetEditedRichText())
    {
        // Cut takes the selected text only; copy may take the frame.
        pCmdUI->Enable(pBox->HasSelection() || (pCmdUI->m_nID == ID_EDIT_COPY && CanCopySelection(MakeEditContext())));
        return;
    }
    pCmdUI->Enable(!IsEditingRichText() && CanCopySelection(MakeEditContext()));
}

void CDiagramView::OnEditPaste()
{
    if (CEdit* pEdit = GetClipboardEditor())
    {
        if (auto* pEntry = dynamic_cast<CTextEntry*>(pEdit))
            pEntry->Paste();
        else
            pEdit->Paste();
        return;
    }
    if (CRichTextBox* pBox = GetEditedRichText())
    {
        pBox->Paste();
        return;
    }
    if (IsEditingRichText())
        return;
    // Rich text and file lists without the program's own form are pasted as
    // the rich-text frame's paste and a drop of the files make them.
    const bool bOwn = IsClipboardFormatAvailable(GetElementClipboardFormat()) != FALSE;
    if (!bOwn && IsClipboardFormatAvailable(RegisterClipboardFormat("Rich Text Format")))
    {
        PasteTextAs(ElementKind::RichTextBox);
        return;
    }
    CEditContext c = MakeEditContext();
    // From a context menu the block goes where the menu opened.
    const PointerState& ps = Pointer();
    if (ps.bMenuOpen)
        c.ptLastPointer = ClientToDocument(ps.ptMenu);
    if (!bOwn && IsClipboardFormatAvailable(CF_HDROP))
    {
        PasteFileList(ps.bMenuOpen ? c.ptLastPointer : c.rcVisible.CenterPoint());
        return;
    }
    BeginWaitCursor();
    CEditFeedback f;
    {
        CEditingCommand command(*this, 0);
        PasteFromClipboard(c, f, ps.bMenuOpen, this);
        ApplyFeedback(f, &command);
    }
    EndWaitCursor();
}

void CDiagramView::OnUpdateEditPaste(CCmdUI* pCmdUI)
{
    if (GetClipboardEditor() != nullptr)
    {
        pCmdUI->Enable(IsClipboardFormatAvailable(CF_TEXT));
        return;
    }
    if (GetEditedRichText() != nullptr)
    {
        pCmdUI->Enable(CRichTextBox::CanPaste());
        return;
    }
    pCmdUI->Enable(!IsEditingRichText() && (CanPasteFromClipboard() || IsClipboardFormatAvailable(CF_HDROP) ||
                                            IsClipboardFormatAvailable(RegisterClipboardFormat("Rich Text Format"))));
}
