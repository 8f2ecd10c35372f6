// The framework's message box: a modal box over the active window with the
// platform's button, icon and default-button flags and its result codes.
//
// Kept from the platform: texts are code page 932; the box offers exactly the
// buttons of the type; Escape and the close button answer IDCANCEL when the
// box has a Cancel button and IDOK for a lone OK button, and do nothing
// otherwise; 0 means the box could not be shown.
// Where this differs: the modality flags all mean modal to the application.
#pragma once

#include "framework/core/String.h"
#include "framework/core/Types.h"

#include <functional>

class QWidget;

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

// Shows the box over pParent, or over the application's active window when
// pParent is null, and returns the button pressed.
int MessageBox(QWidget* pParent, LPCSTR lpszText, LPCSTR lpszCaption, UINT nType);

// While a hook is set, every message box is answered by it instead of being
// shown (tests, headless runs). Returns the previous hook; an empty function
// removes the hook.
using MessageBoxHook = std::function<int(const CString& text, const CString& caption, UINT flags)>;
MessageBoxHook SetMessageBoxHook(MessageBoxHook hook);
