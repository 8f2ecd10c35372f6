// Names registered for the process, as the platform's global atom table:
// RegisterWindowMessage and RegisterClipboardFormat both take their numbers
// from it (0xC000 and up), so one name gives one number for both. Names are
// compared without regard to ASCII case; the first spelling is kept.
#pragma once

#include "framework/core/String.h"
#include "framework/core/Types.h"

// 0 for an empty name or when the table is full.
UINT AfxRegisterAtom(LPCSTR lpszName);
// The name of a registered number; false when there is none.
bool AfxGetAtomName(UINT nAtom, CString& rName);
