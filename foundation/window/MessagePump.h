// A wait that keeps the user interface alive, and whether a scroll bar holds
// the mouse.
#pragma once

#include "framework/core/ModuleApi.h"
#include "framework/core/Types.h"

// Sleeps, then handles at most one waiting message of the thread: the oldest
// posted message when there is one; otherwise the window system's pending
// events (input, painting, timers) get one pass of the event loop.
TIVANE_MODULE_API void SleepAndPumpMessage(int nMilliseconds);

// TRUE when the window holding the mouse capture is a scroll bar control.
BOOL IsScrollBarCaptured();
