// The mouse pointer: the system's standard cursors, the current cursor and
// the pointer position. SetCursor sets the shape over the window that is
// handling the mouse now (the window under the pointer, or the one holding
// the capture), as the platform's one global cursor looks to the user.
// Where this differs: the standard cursors are Qt's shapes; their handles
// carry no pixels (GetIconImage gives an empty image for them).
#pragma once

#include "framework/core/Geometry.h"
#include "framework/gdi/Icon.h"
#include "framework/win/WinDefs.h"

// Standard cursor names for LoadCursor(nullptr, ...)
inline const LPCSTR IDC_ARROW = reinterpret_cast<LPCSTR>(32512);
inline const LPCSTR IDC_IBEAM = reinterpret_cast<LPCSTR>(32513);
inline const LPCSTR IDC_WAIT = reinterpret_cast<LPCSTR>(32514);
inline const LPCSTR IDC_CROSS = reinterpret_cast<LPCSTR>(32515);
inline const LPCSTR IDC_UPARROW = reinterpret_cast<LPCSTR>(32516);
inline const LPCSTR IDC_SIZENWSE = reinterpret_cast<LPCSTR>(32642);
inline const LPCSTR IDC_SIZENESW = reinterpret_cast<LPCSTR>(32643);
inline const LPCSTR IDC_SIZEWE = reinterpret_cast<LPCSTR>(32644);
inline const LPCSTR IDC_SIZENS = reinterpret_cast<LPCSTR>(32645);
inline const LPCSTR IDC_SIZEALL = reinterpret_cast<LPCSTR>(32646);
inline const LPCSTR IDC_NO = reinterpret_cast<LPCSTR>(32648);
inline const LPCSTR IDC_HAND = reinterpret_cast<LPCSTR>(32649);
inline const LPCSTR IDC_APPSTARTING = reinterpret_cast<LPCSTR>(32650);
inline const LPCSTR IDC_HELP = reinterpret_cast<LPCSTR>(32651);

// Only the standard cursors (hInstance null); a module's own cursors come
// from its resources. Null for an unknown name.
HCURSOR LoadCursor(HINSTANCE hInstance, LPCSTR lpCursorName);
// Returns the previous cursor; null hides the pointer.
HCURSOR SetCursor(HCURSOR hCursor);
HCURSOR GetCursor();
BOOL GetCursorPos(LPPOINT lpPoint);
BOOL SetCursorPos(int x, int y);

// The cursor a hit-test code shows: the sizing arrows over the borders, the
// arrow anywhere else.
LPCSTR AfxHitTestCursor(int nHitTest);

// The window whose mouse message is being handled (set by the window layer).
void AfxSetCursorTarget(CWnd* pWnd);

// Confines the pointer positions windows receive to a rectangle (screen
// coordinates; right and bottom outside it); null lifts it. The positions of
// mouse messages are clamped, and the pointer itself is moved back inside
// where the window system allows a program to move it (not on Wayland).
// The clip is lifted when the mouse capture is released or taken by another
// window.
BOOL ClipCursor(const RECT* lpRect);
// FALSE when no clip is set.
BOOL GetClipCursor(LPRECT lpRect);
// The screen point clamped to the clip; unchanged without one.
POINT AfxClipCursorPoint(POINT ptScreen);

// The pointer's display count, as the platform keeps it: starts at 0, each
// call adds or takes one, and the pointer is hidden while the count is below
// 0. Returns the new count. Kept for the process (the platform keeps it per
// thread; only the interface thread shows pointers here).
int ShowCursor(BOOL bShow);

// Whether the window system lets a program move the pointer; moving it
// where that is refused does nothing and returns false.
bool AfxCanWarpPointer();
bool AfxWarpPointer(POINT ptScreen);
// Moves the pointer into the clip now and keeps moving it back when it
// leaves (ClipCursor does this).
void AfxHoldPointerInClip();
