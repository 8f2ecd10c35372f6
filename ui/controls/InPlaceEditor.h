// What the in-place editors of element texts share: the code with which they
// report Escape to their parent, and the input method's state kept across
// them (the state found when the first editor came is restored when the
// last one goes).
#pragma once

#include "framework/core/Types.h"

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
