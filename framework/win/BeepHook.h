// Tests hear MessageBeep through a hook instead of the desktop.
#pragma once

#include "framework/core/Types.h"

using AFX_BEEP_HOOK = void (*)(UINT uType);
// Installs the hook (null gives the beeps back to the desktop); the old one.
AFX_BEEP_HOOK AfxSetBeepHook(AFX_BEEP_HOOK pHook);
