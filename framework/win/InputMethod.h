// The input method as the platform's input method manager shows it to a
// program: a window's input context with its open status, conversion and
// sentence modes and the composition string being typed.
//
// Kept from the platform: every window of the program shares the one
// default input context, so opening it for one window (a dialog in its
// OnInitDialog, an edit on WM_SETFOCUS) opens it for the controls that get
// the focus after it, and code that notes the state when the first of its
// windows comes and restores it when the last goes works as written; a
// window that is not (or no longer) a window has no context (null), and
// every call on a null context fails; the context a window gets is released
// with ImmReleaseContext.
// Where this differs: the state is ours, not the desktop's input method's:
// Qt has no call to switch an input method on or off, so the state is shown
// to it as a hint on the focused widget (a closed input method, or one in
// alphanumeric mode, asks for Latin input) and the desktop's input method
// may or may not follow it. Offscreen there is no input method at all and
// the state is still kept, so tests read back what the program set. The
// composition string is the one an edit control of ours is showing;
// cancelling or completing it tells Qt's input method to drop or commit it.
#pragma once

#include "framework/core/ModuleApi.h"
#include "framework/core/String.h"
#include "framework/win/WinDefs.h"

struct CInputContext;
using HIMC = CInputContext*;

constexpr DWORD IME_CMODE_ALPHANUMERIC = 0x0000;
constexpr DWORD IME_CMODE_NATIVE = 0x0001;
constexpr DWORD IME_CMODE_KATAKANA = 0x0002;
constexpr DWORD IME_CMODE_FULLSHAPE = 0x0008;
constexpr DWORD IME_CMODE_ROMAN = 0x0010;
constexpr DWORD IME_CMODE_CHARCODE = 0x0020;
constexpr DWORD IME_CMODE_HANJACONVERT = 0x0040;
constexpr DWORD IME_CMODE_SOFTKBD = 0x0080;
constexpr DWORD IME_CMODE_NOCONVERSION = 0x0100;

constexpr DWORD IME_SMODE_NONE = 0x0000;
constexpr DWORD IME_SMODE_PLAURALCLAUSE = 0x0001;
constexpr DWORD IME_SMODE_SINGLECONVERT = 0x0002;
constexpr DWORD IME_SMODE_AUTOMATIC = 0x0004;
constexpr DWORD IME_SMODE_PHRASEPREDICT = 0x0008;
constexpr DWORD IME_SMODE_CONVERSATION = 0x0010;

// What an edit of ours tells its window of the input method's work.
constexpr UINT WM_IME_STARTCOMPOSITION = 0x010D;
constexpr UINT WM_IME_ENDCOMPOSITION = 0x010E;
constexpr UINT WM_IME_COMPOSITION = 0x010F;

constexpr DWORD GCS_COMPSTR = 0x0008;
constexpr DWORD GCS_RESULTSTR = 0x0800;

constexpr DWORD NI_COMPOSITIONSTR = 0x0015;
constexpr DWORD CPS_COMPLETE = 0x0001;
constexpr DWORD CPS_CONVERT = 0x0002;
constexpr DWORD CPS_REVERT = 0x0003;
constexpr DWORD CPS_CANCEL = 0x0004;

// The key code a key has while the input method is working on it.
constexpr UINT VK_PROCESSKEY = 0xE5;

TIVANE_MODULE_API HIMC ImmGetContext(HWND hWnd);
TIVANE_MODULE_API BOOL ImmReleaseContext(HWND hWnd, HIMC hIMC);

TIVANE_MODULE_API BOOL ImmGetOpenStatus(HIMC hIMC);
TIVANE_MODULE_API BOOL ImmSetOpenStatus(HIMC hIMC, BOOL bOpen);
BOOL ImmGetConversionStatus(HIMC hIMC, DWORD* pdwConversion, DWORD* pdwSentence);
BOOL ImmSetConversionStatus(HIMC hIMC, DWORD dwConversion, DWORD dwSentence);

// GCS_COMPSTR: the composition being typed; GCS_RESULTSTR: the text last
// composed. The code page 932 bytes go into the buffer when dwBufLen is not
// 0 (cut to fit, never half a character); returns the bytes the text has
// (or copied), 0 for none, a negative value for a null context or another
// index.
TIVANE_MODULE_API LONG ImmGetCompositionString(HIMC hIMC, DWORD dwIndex, void* lpBuf, DWORD dwBufLen);
// NI_COMPOSITIONSTR with CPS_CANCEL drops the composition, with
// CPS_COMPLETE makes it typed text.
TIVANE_MODULE_API BOOL ImmNotifyIME(HIMC hIMC, DWORD dwAction, DWORD dwIndex, DWORD dwValue);

// For the edit controls of the framework: the composition a widget of hWnd
// shows now (empty when it ends) and the text it committed.
void AfxNoteComposition(HWND hWnd, const CString& strComposition, const CString& strResult);

// What the program last set for the window's context, for tests and for
// code that wants the whole state at once.
struct AfxInputMethodState
{
    bool bHasContext = false;
    bool bOpen = false;
    DWORD dwConversion = 0;
    DWORD dwSentence = 0;
};
AfxInputMethodState AfxGetInputMethodState(HWND hWnd);
// Back to the state the program starts with (closed, native full-width
// roman-kana conversion, phrase prediction, no composition).
void AfxResetInputMethod();
