// The editing commands' one way into an in-place text window, whether it is
// the plain text entry (CTextEntry) or a rich-text frame's box
// (CRichTextBox). A null window or one of neither kind does nothing and
// answers 0, false or nothing.
#pragma once

#include "framework/core/String.h"
#include "framework/core/Types.h"

#include <vector>

class CWnd;

bool IsRichTextWindow(CWnd* pWnd);
// Start in the low word, end in the high word.
DWORD TextWndGetSel(CWnd* pWnd);
void TextWndSetSel(CWnd* pWnd, int nStart, int nEnd, bool bKeepScroll = false);
bool TextWndCanUndo(CWnd* pWnd);
bool TextWndCanRedo(CWnd* pWnd);
// Step names, the next one to undo (redo) first.
std::vector<CString> TextWndGetUndoList(CWnd* pWnd);
std::vector<CString> TextWndGetRedoList(CWnd* pWnd);
bool TextWndUndo(CWnd* pWnd);
bool TextWndRedo(CWnd* pWnd);
void TextWndCopy(CWnd* pWnd);
void TextWndCut(CWnd* pWnd);
void TextWndClear(CWnd* pWnd);
void TextWndPaste(CWnd* pWnd);
// Puts the code page 932 text in place of the selection.
void TextWndReplaceSel(CWnd* pWnd, const char* pszText, bool bCanUndo = true);
