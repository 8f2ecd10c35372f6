// What the in-place editors of element texts share: the code with which they
// report Escape to their parent, and the input method's state kept across
// them (the state found when the first editor came is restored when the
// last one goes).
#pragma once

#include "framework/core/Types.h"
#include "framework/gdi/GdiDefs.h"

class CBrush;
class CDC;
class CFontContext;
class CWnd;

// The notification code with which an in-place editor reports Escape.
constexpr UINT NM_EDITOR_ESCAPE = 16;

// An editor window came; the first one notes whether the input method is open.
void AddInPlaceImeUser(CWnd* pEditor);
// An editor window goes; after the last one an input method that was closed
// when the first came is closed again.
void RemoveInPlaceImeUser(CWnd* pEditor);
// Opens or closes the input method for the editor; nothing without a context.
void SetInPlaceImeOpen(CWnd* pEditor, bool bOpen);
// Sends the parent of the editor the Escape notification (WM_NOTIFY).
void NotifyEditorEscape(CWnd* pEditor);

// The colours an editor paints with: the font context's text colour, black
// where the background is none (CLR_NONE) or that same colour; the brush is
// the background's, or the hollow brush for none.
HBRUSH InPlaceEditorCtlColor(CDC* pDC, const CFontContext* pContext, COLORREF crBack, CBrush& brBack);
// Shows those colours on the editor's widget (a none background shows what
// lies beneath).
void ApplyInPlaceEditorColors(CWnd* pEditor, const CFontContext* pContext, COLORREF crBack, CBrush& brBack);
