// Thread hooks: keyboard (WH_KEYBOARD), mouse (WH_MOUSE) and CBT (WH_CBT)
// procedures the user-interface thread installs with SetWindowsHookEx. The
// keyboard and mouse hooks are one application-wide event filter: they see
// every key and mouse event of the process before any window does, in the
// hooks' order (the last installed first, each passing on with
// CallNextHookEx), and a non-zero answer keeps the event from its window.
// The CBT hooks hear of windows being made (HCBT_CREATEWND, before
// WM_CREATE; non-zero refuses the window), destroyed (HCBT_DESTROYWND),
// activated, focused, and of system commands (HCBT_SYSCOMMAND).
// Where this differs: there is one user-interface thread, so a hook serves
// the process whatever thread id it was given; a key that propagates from a
// widget to its parents is seen once.
#pragma once

#include "framework/win/Wnd.h"

struct HHOOK__;
using HHOOK = HHOOK__*;
using HOOKPROC = LRESULT (*)(int nCode, WPARAM wParam, LPARAM lParam);

constexpr int WH_KEYBOARD = 2;
constexpr int WH_CBT = 5;
constexpr int WH_MOUSE = 7;

constexpr int HC_ACTION = 0;
constexpr int HC_NOREMOVE = 3;

constexpr int HCBT_MOVESIZE = 0;
constexpr int HCBT_MINMAX = 1;
constexpr int HCBT_CREATEWND = 3;
constexpr int HCBT_DESTROYWND = 4;
constexpr int HCBT_ACTIVATE = 5;
constexpr int HCBT_SYSCOMMAND = 8;
constexpr int HCBT_SETFOCUS = 9;

// WH_MOUSE's lParam: wParam is the mouse message the event becomes.
struct MOUSEHOOKSTRUCT
{
    POINT pt;          // screen
    HWND hwnd;         // the window the message goes to
    UINT wHitTestCode; // where on it (HTCLIENT, a border, ...)
    ULONG_PTR dwExtraInfo;
};

// HCBT_CREATEWND's lParam (wParam: the new window).
struct CBT_CREATEWND
{
    CREATESTRUCT* lpcs;
    HWND hwndInsertAfter;
};

// HCBT_ACTIVATE's lParam (wParam: the window being activated).
struct CBTACTIVATESTRUCT
{
    BOOL fMouse;
    HWND hWndActive;
};

HHOOK SetWindowsHookEx(int idHook, HOOKPROC lpfn, HINSTANCE hmod, DWORD dwThreadId);
BOOL UnhookWindowsHookEx(HHOOK hhk);
// Hands an event on to the hooks installed before hhk; 0 past the last.
LRESULT CallNextHookEx(HHOOK hhk, int nCode, WPARAM wParam, LPARAM lParam);
DWORD GetCurrentThreadId();

// Runs the CBT hooks from the first; their answer (0 when there are none).
LRESULT AfxCallCbtHooks(int nCode, WPARAM wParam, LPARAM lParam);
