// GdiFlush: what the calling thread has drawn into windows through client
// and window contexts that are still open reaches the screen now, not when
// the context is released or the event loop next paints. Effects that draw
// a series of frames through one context show each frame this way.
// Where this differs: the platform queues drawing calls and GdiFlush empties
// the queue; here drawing lands in the window's image at once and GdiFlush
// has the toolkit put that image on the screen before it returns. Areas of
// the window waiting for WM_PAINT are not painted by it; they stay due.
#pragma once

#include "framework/core/Types.h"

class CDC;
class CWnd;

BOOL GdiFlush();

// The window layer's record of open client (bWindow: window) contexts.
void AfxNoteWindowDCOpened(CDC* pDC, CWnd* pWnd, bool bWindow);
void AfxNoteWindowDCClosed(CDC* pDC);
