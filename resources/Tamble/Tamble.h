// Tamble: the shared resource library of the program and its libraries.
// Every export reads Tamble's own resources, never the caller's: the same
// number names other texts and pictures in the program's own tables.
#pragma once

#include "framework/core/String.h"
#include "framework/core/Types.h"
#include "framework/gdi/GdiDefs.h"
#include "framework/gdi/Icon.h"
#include "resources/ResourceModule.h"

#define TAMBLE_API __attribute__((visibility("default")))

// The text of a string id through a 256-byte buffer (at most 255 bytes, never
// half a double-byte character); empty when the id does not exist.
TAMBLE_API CString OlvoLoadString(UINT nID);
// Copies into the caller's buffer of nSize bytes; returns the bytes copied,
// 0 when the id does not exist.
TAMBLE_API int OlvoLoadString(UINT nID, char* lpBuffer, int nSize);

// Loaders by number take the low 16 bits of the id. Icons and cursors are
// shared (never destroyed by the caller); bitmaps are the caller's to delete.
TAMBLE_API HICON OlvoLoadIcon(UINT nID);
TAMBLE_API HICON OlvoLoadIconByName(LPCSTR lpszName);
TAMBLE_API HBITMAP OlvoLoadBitmap(UINT nID);
TAMBLE_API HBITMAP OlvoLoadBitmapByName(LPCSTR lpszName);
TAMBLE_API HICON OlvoLoadCursor(UINT nID);
TAMBLE_API HICON OlvoLoadCursorByName(LPCSTR lpszName);
TAMBLE_API void* OlvoLoadImage(UINT nID, UINT nType, int cx, int cy, UINT nFlags);
TAMBLE_API void* OlvoLoadImageByName(LPCSTR lpszName, UINT nType, int cx, int cy, UINT nFlags);

// Icons of the check-box marks: the unticked, ticked and half-ticked box.
constexpr UINT IDI_UNCHECK_MARK = 272;
constexpr UINT IDI_CHECK_MARK = 273;
constexpr UINT IDI_INTERMEDIATE_MARK = 375;

// The three marks above.
TAMBLE_API HICON LoadUncheckMark();
TAMBLE_API HICON LoadCheckMark();
TAMBLE_API HICON LoadIntermediateMark();

// The key under which the programs keep their settings.
TAMBLE_API CString GetRegistryKeyName();
TAMBLE_API CString GetDefaultNormalFont();
TAMBLE_API CString GetDefaultFixedFont();
// Display name of a character-set number ("不明" for an unknown one).
TAMBLE_API CString GetCharSetString(int nCharSet);

// A message box with the text of string id and Tamble's application title
// as caption, over the active window; returns the button pressed.
TAMBLE_API int ErrMsgBox(UINT nID, UINT nType);

// Tamble's resources as a module, for the program's resource chain and for
// code that builds on them.
TAMBLE_API const CResourceModule& TambleResources();
