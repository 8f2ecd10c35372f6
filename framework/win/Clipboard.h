// The clipboard over Qt's: open, empty (the opener becomes the owner), set
// and get data as movable memory blocks in the platform's forms, enumerate
// the formats.
//
// Forms at the edge: CF_TEXT is code page 932 with CR LF line ends and
// travels as Unicode text with LF line ends (and back); CF_UNICODETEXT is
// UTF-16 and travels as the same text; CF_DIB is a packed DIB and travels as
// a BMP file ("image/bmp", the bytes kept exactly) and as an image; a
// registered format travels under the MIME type
// application/x-qt-windows-mime;value="<name>", as Qt names the platform's
// formats, with its bytes unchanged.
// Where this differs: data cannot be rendered late (SetClipboardData with a
// null handle fails), and the metafile forms are not carried yet.
#pragma once

#include "framework/core/Types.h"
#include "framework/win/GlobalMemory.h"
#include "framework/win/WinDefs.h"

constexpr UINT CF_TEXT = 1;
constexpr UINT CF_BITMAP = 2;
constexpr UINT CF_METAFILEPICT = 3;
constexpr UINT CF_OEMTEXT = 7;
constexpr UINT CF_DIB = 8;
constexpr UINT CF_UNICODETEXT = 13;
constexpr UINT CF_ENHMETAFILE = 14;
constexpr UINT CF_HDROP = 15;
constexpr UINT CF_LOCALE = 16;

BOOL OpenClipboard(HWND hWndNewOwner);
BOOL CloseClipboard();
// Needs the clipboard open; the window that opened it becomes the owner.
BOOL EmptyClipboard();
// The clipboard takes the block; the caller must not free it. Null on failure.
HANDLE SetClipboardData(UINT uFormat, HANDLE hMem);
// A block the clipboard keeps (valid until the clipboard is emptied or
// closed); the caller must not free it. Null when the format is missing.
HANDLE GetClipboardData(UINT uFormat);
BOOL IsClipboardFormatAvailable(UINT format);
int CountClipboardFormats();
// The format after the given one (0: the first); 0 at the end.
UINT EnumClipboardFormats(UINT format);
UINT RegisterClipboardFormat(LPCSTR lpszFormat);
int GetClipboardFormatName(UINT format, LPSTR lpszFormatName, int cchMaxCount);
HWND GetClipboardOwner();
HWND GetOpenClipboardWindow();
