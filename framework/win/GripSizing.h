// Sizing grips drawn by windows without a frame of their own: such a window
// answers WM_NCHITTEST with a sizing border over its grip, and a press there
// sizes the frame it sits in, as a press on that frame's border would. The
// window calls these from its own mouse and cursor handlers.
#pragma once

#include "framework/core/Geometry.h"
#include "framework/core/Types.h"

class CWnd;

// The first frame up the parent chain: an overlapped or pop-up window.
CWnd* AfxFindSizingFrame(const CWnd* pWnd);
// When the window's hit test at the client point is a sizing border, the
// frame's size loop runs from there and the answer is TRUE.
BOOL AfxSizeFrameFromGrip(CWnd* pWnd, CPoint ptClient);
// When the hit test at the pointer is a sizing border, the cursor shows the
// direction and the answer is TRUE.
BOOL AfxSetGripCursor(CWnd* pWnd);
