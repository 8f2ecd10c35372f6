// The clipboard over Qt's: open, empty (the opener becomes the owner), set
// and get data in the platform's forms, enumerate the formats.
//
// Handles: CF_BITMAP takes a bitmap handle, CF_ENHMETAFILE an enhanced
// metafile handle, CF_METAFILEPICT a memory block holding a METAFILEPICT;
// every other format a memory block. The clipboard owns what it is given
// (the metafile of a METAFILEPICT too) and deletes it when emptied; what
// GetClipboardData hands out belongs to the clipboard.
//
// Forms at the edge: CF_TEXT is code page 932 with CR LF line ends and
// travels as Unicode text with LF line ends (and back); CF_UNICODETEXT is
// UTF-16 and travels as the same text; CF_DIB is a packed DIB and travels as
// a BMP file ("image/bmp", the bytes kept exactly), as PNG ("image/png")
// and as an image; CF_BITMAP travels the same way as a 24-bit DIB (1-bit
// when monochrome); CF_ENHMETAFILE travels as its bytes ("image/emf",
// "image/x-emf"); CF_METAFILEPICT as a placeable metafile file ("image/wmf",
// "image/x-wmf") and, exactly, as the stored METAFILEPICT form for our own
// programs; a registered format travels under the MIME type
// application/x-qt-windows-mime;value="<name>", as Qt names the platform's
// formats, with its bytes unchanged ("Rich Text Format" and "HTML Format"
// under text/rtf and text/html, which other programs read). Other
// programs' images of any type Qt reads arrive as CF_DIB and CF_BITMAP.
// CF_HDROP (a DROPFILES block) travels as a list of file URLs and as the
// file managers' "x-special/gnome-copied-files"; files other programs
// copied arrive as CF_HDROP (paths code page 932 cannot hold, or of 260
// bytes and more, are left out). Other programs' text/rtf and text/html
// arrive as "Rich Text Format" and "HTML Format".
// Made on request as the platform does, and enumerated after the formats
// that were put: the text forms from each other, CF_DIB and CF_BITMAP from
// each other, CF_ENHMETAFILE from CF_METAFILEPICT.
// Where this differs: data is rendered late through
// AfxSetClipboardDataLater, not by a null handle and a render message
// (SetClipboardData with a null handle fails); CF_METAFILEPICT is not made from CF_ENHMETAFILE (no
// enhanced-to-Windows metafile conversion here); a DIB made from a bitmap
// is 24-bit whatever the screen; handles handed out for forms made on
// request or read from other programs live until the clipboard is closed;
// a bitmap put while a CBitmap still holds it stays valid for both.
#pragma once

class QString;

#include <functional>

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
// The clipboard takes the handle; the caller must not free it. Null on
// failure (also for a handle that is not of the format's kind), and then the
// handle stays the caller's.
HANDLE SetClipboardData(UINT uFormat, HANDLE hMem);
// Offers a bitmap (CF_BITMAP only) made by render the first time a reader
// here or another program asks for it, so that a large picture costs
// nothing until it is wanted. Render must not depend on what may change
// after the call; it is dropped with the clipboard's contents. FALSE when
// the clipboard is not open or the format is not CF_BITMAP.
BOOL AfxSetClipboardDataLater(UINT uFormat, std::function<HBITMAP()> render);
// A handle the clipboard keeps (valid until the clipboard is emptied or
// closed); the caller must not free it. Null when the format is missing or
// cannot be made from what is there.
HANDLE GetClipboardData(UINT uFormat);
BOOL IsClipboardFormatAvailable(UINT format);
int CountClipboardFormats();
// The format after the given one (0: the first); 0 at the end.
UINT EnumClipboardFormats(UINT format);
UINT RegisterClipboardFormat(LPCSTR lpszFormat);
// The MIME type a format travels under, on the clipboard and in drags (a
// registered format by its name).
QString AfxMimeTypeOfFormat(UINT cfFormat);
int GetClipboardFormatName(UINT format, LPSTR lpszFormatName, int cchMaxCount);
HWND GetClipboardOwner();
HWND GetOpenClipboardWindow();
