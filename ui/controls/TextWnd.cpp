/*
 * Routes each editing command to whichever kind of window it is given, found by a run-time cast on
 * every call, so nothing is kept between calls. The plain entry is tried first and answers for
 * itself. For the rich-text box, selection, undo and text replacement go through the box's own
 * methods, while copy, cut, delete and paste go to the QTextEdit behind it. When neither cast
 * succeeds, the call falls through to an empty answer.
 */
#include "ui/controls/TextWnd.h"

#include "framework/core/CodePage.h"
#include "model/richtext/RichTextBox.h"
#include "ui/controls/TextEntry.h"

#include <QTextCursor>
#include <QTextEdit>

namespace
{

CTextEntry* EntryOf(CWnd* pWnd)
{
    // The window test comes before the cast because dynamic_cast reads the object; a failed test
    // or another class gives null, which callers take as not an entry.
    return pWnd != nullptr && ::IsWindow(pWnd) ? dynamic_cast<CTextEntry*>(pWnd) : nullptr;
}

CRichTextBox* BoxOf(CWnd* pWnd)
{
    return pWnd != nullptr && ::IsWindow(pWnd) ? dynamic_cast<CRichTextBox*>(pWnd) : nullptr;
}

// The box's clipboard work is its toolkit editor's.
QTextEdit* EditorOf(CRichTextBox* pBox)
{
    // qobject_cast gives null for a null widget or one that is no QTextEdit, and the command then
    // does nothing.
    return pBox != nullptr ? qobject_cast<QTextEdit*>(pBox->GetWidget()) : nullptr;
}

std::vector<CString> ToVector(const CStringArray& names)
{
    std::vector<CString> out;
    for (int i = 0; i < names.GetSize(); ++i)
        out.push_back(names[i]);
    return out;
}

} // namespace

bool IsRichTextWindow(CWnd* pWnd)
{
    return BoxOf(pWnd) != nullptr;
}

DWORD TextWndGetSel(CWnd* pWnd)
{
    if (CTextEntry* pEntry = EntryOf(pWnd))
        return pEntry->GetSel();
    if (CRichTextBox* pBox = BoxOf(pWnd))
    {
        int nStart = 0;
        int nEnd = 0;
        pBox->GetSel(nStart, nEnd);
        // Each end gets 16 bits: start 3 and end 7 give 0x00070003.
        return MAKELONG(static_cast<WORD>(nStart), static_cast<WORD>(nEnd));
    }
    return 0;
}

void TextWndSetSel(CWnd* pWnd, int nStart, int nEnd, bool bKeepScroll)
{
    if (CTextEntry* pEntry = EntryOf(pWnd))
    {
        // The flag is passed on as the edit's no-scroll argument; the box's SetSel below does not
        // take it.
        pEntry->SetSel(nStart, nEnd, bKeepScroll);
        if (!bKeepScroll)
            pEntry->ScrollCaret();
    }
    else if (CRichTextBox* pBox = BoxOf(pWnd))
        pBox->SetSel(nStart, nEnd);
}

bool TextWndCanUndo(CWnd* pWnd)
{
    if (CTextEntry* pEntry = EntryOf(pWnd))
        return pEntry->CanUndo();
    if (CRichTextBox* pBox = BoxOf(pWnd))
        return pBox->CanUndo() != FALSE;
    return false;
}

bool TextWndCanRedo(CWnd* pWnd)
{
    if (CTextEntry* pEntry = EntryOf(pWnd))
        return pEntry->CanRedo();
    if (CRichTextBox* pBox = BoxOf(pWnd))
        return pBox->CanRedo() != FALSE;
    return false;
}

std::vector<CString> TextWndGetUndoList(CWnd* pWnd)
{
    if (CTextEntry* pEntry = EntryOf(pWnd))
        return ToVector(pEntry->GetUndoList());
    if (CRichTextBox* pBox = BoxOf(pWnd))
        return pBox->GetUndoList();
    return {};
}

std::vector<CString> TextWndGetRedoList(CWnd* pWnd)
{
    if (CTextEntry* pEntry = EntryOf(pWnd))
        return ToVector(pEntry->GetRedoList());
    if (CRichTextBox* pBox = BoxOf(pWnd))
        return pBox->GetRedoList();
    return {};
}

bool TextWndUndo(CWnd* pWnd)
{
    if (CTextEntry* pEntry = EntryOf(pWnd))
        return pEntry->Undo();
    if (CRichTextBox* pBox = BoxOf(pWnd))
        return pBox->Undo() != FALSE;
    return false;
}

bool TextWndRedo(CWnd* pWnd)
{
    if (CTextEntry* pEntry = EntryOf(pWnd))
        return pEntry->Redo();
    if (CRichTextBox* pBox = BoxOf(pWnd))
        return pBox->Redo() != FALSE;
    return false;
}

void TextWndCopy(CWnd* pWnd)
{
    if (CTextEntry* pEntry = EntryOf(pWnd))
        pEntry->Copy();
    else if (QTextEdit* pEditor = EditorOf(BoxOf(pWnd)))
        pEditor->copy();
}

void TextWndCut(CWnd* pWnd)
{
    if (CTextEntry* pEntry = EntryOf(pWnd))
        pEntry->Cut();
    else if (QTextEdit* pEditor = EditorOf(BoxOf(pWnd)))
        pEditor->cut();
}

// textCursor() returns a copy of the editor's cursor, but removing through the copy still changes
// the document itself.
void TextWndClear(CWnd* pWnd)
{
    if (CTextEntry* pEntry = EntryOf(pWnd))
        pEntry->Clear();
    else if (QTextEdit* pEditor = EditorOf(BoxOf(pWnd)))
        pEditor->textCursor().removeSelectedText();
}

void TextWndPaste(CWnd* pWnd)
{
    if (CTextEntry* pEntry = EntryOf(pWnd))
        pEntry->Paste();
    else if (QTextEdit* pEditor = EditorOf(BoxOf(pWnd)))
        pEditor->paste();
}

void TextWndReplaceSel(CWnd* pWnd, const char* pszText, bool bCanUndo)
{
    // A null text counts as empty, so the selection is replaced by nothing. bCanUndo reaches the
    // entry alone.
    const char* psz = pszText != nullptr ? pszText : "";
    if (CTextEntry* pEntry = EntryOf(pWnd))
        pEntry->ReplaceSel(psz, bCanUndo);
    else if (CRichTextBox* pBox = BoxOf(pWnd))
        pBox->ReplaceSel(ToQString(CString(psz)));
}
