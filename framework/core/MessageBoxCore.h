// The part of the framework's message box that code below the window layer
// needs: the platform's type flags and result codes, the test hook, and one
// entry that shows a box. The window layer installs the box itself when it
// is loaded, so libraries that only draw or compute (the resource library's
// error box among them) link no widget library. In a process without the
// window layer the text goes to standard error and the result is 0, the
// platform's answer for a box that could not be shown.
#pragma once

#include "framework/core/String.h"
#include "framework/core/Types.h"

#include <functional>

// Buttons
constexpr UINT MB_OK = 0x0000;
constexpr UINT MB_OKCANCEL = 0x0001;
constexpr UINT MB_ABORTRETRYIGNORE = 0x0002;
constexpr UINT MB_YESNOCANCEL = 0x0003;
constexpr UINT MB_YESNO = 0x0004;
constexpr UINT MB_RETRYCANCEL = 0x0005;
constexpr UINT MB_TYPEMASK = 0x000F;
// Icons
constexpr UINT MB_ICONHAND = 0x0010;
constexpr UINT MB_ICONSTOP = MB_ICONHAND;
constexpr UINT MB_ICONERROR = MB_ICONHAND;
constexpr UINT MB_ICONQUESTION = 0x0020;
constexpr UINT MB_ICONEXCLAMATION = 0x0030;
constexpr UINT MB_ICONWARNING = MB_ICONEXCLAMATION;
constexpr UINT MB_ICONASTERISK = 0x0040;
constexpr UINT MB_ICONINFORMATION = MB_ICONASTERISK;
constexpr UINT MB_ICONMASK = 0x00F0;
// Default button
constexpr UINT MB_DEFBUTTON1 = 0x0000;
constexpr UINT MB_DEFBUTTON2 = 0x0100;
constexpr UINT MB_DEFBUTTON3 = 0x0200;
constexpr UINT MB_DEFMASK = 0x0F00;
// Modality
constexpr UINT MB_APPLMODAL = 0x0000;
constexpr UINT MB_SYSTEMMODAL = 0x1000;
constexpr UINT MB_TASKMODAL = 0x2000;

// Results
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// Shows a box over the application's active window and returns the button
// pressed; the hook answers instead while one is set.
int ShowMessageBox(LPCSTR lpszText, LPCSTR lpszCaption, UINT nType);

// The window layer's box; null removes it.
using MessageBoxPresenter = int (*)(LPCSTR lpszText, LPCSTR lpszCaption, UINT nType);
void SetMessageBoxPresenter(MessageBoxPresenter presenter);

// While a hook is set, every message box is answered by it instead of being
// shown (tests, headless runs). Returns the previous hook; an empty function
// removes the hook.
using MessageBoxHook = std::function<int(const CString& text, const CString& caption, UINT flags)>;
MessageBoxHook SetMessageBoxHook(MessageBoxHook hook);
// The hook in force (empty when none).
MessageBoxHook CurrentMessageBoxHook();
// The answer that changes nothing, for a hook where nobody can answer:
// cancel, no or abort, and OK for a box with OK alone.
int CautiousMessageBoxAnswer(UINT nType);
