// Hooks on the messages of any window. The first hook of a window replaces
// its procedure; every hook of the window sits in one chain, newest first,
// and a hook hands a message on by calling the base WindowProc (the next
// older hook, or the window's own procedure after the oldest). Hooks may be
// removed in any order; removing the last one gives the window its own
// procedure back. When the window is destroyed, all its hooks are removed
// (their window becomes null) before WM_NCDESTROY reaches the window.
// A hook's owner removes it before destroying it: the destructor does not.
#pragma once

#include "framework/core/Object.h"
#include "framework/win/Wnd.h"

class CSubclassWnd : public CObject
{
    DECLARE_DYNAMIC(CSubclassWnd)
public:
    CSubclassWnd() = default;
    ~CSubclassWnd() override = default;
    CSubclassWnd(const CSubclassWnd&) = delete;
    CSubclassWnd& operator=(const CSubclassWnd&) = delete;

    // With a window: puts this hook at the head of the window's chain. With
    // null: takes this hook out of its chain (nothing when it is not hooked).
    // Always TRUE.
    BOOL HookWindow(HWND hWnd);
    BOOL Attach(HWND hWnd) { return HookWindow(hWnd); }
    BOOL IsHooked() const { return m_hWnd != nullptr; }
    HWND GetHwnd() const { return m_hWnd; }

    // The default hands the message to the next hook or the window's own procedure.
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);

    // The head of a window's chain; null when the window has no hook.
    static CSubclassWnd* GetHeadHook(HWND hWnd);

protected:
    HWND m_hWnd = nullptr;
    WNDPROC m_pOldWndProc = nullptr; // the window's own procedure
    CSubclassWnd* m_pNext = nullptr; // the hook installed before this one

    friend LRESULT SubclassWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
};

// The procedure every hooked window gets.
LRESULT SubclassWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

// Hooked on a tool bar's window (and later on the frame it floats in): sends
// the DDE messages to the main window, tells the main window to lay out its
// bars when the hooked window moves, and sends context menus to the target.
class CBarWindowHook : public CSubclassWnd
{
    DECLARE_DYNAMIC(CBarWindowHook)
public:
    HWND m_hWndTarget = nullptr;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};
