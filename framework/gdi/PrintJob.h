// A print job on a page device context (a PDF writer's or a printer's):
// the platform's StartDoc .. EndDoc calls and the escapes of printers.
// StartPage begins a new sheet after the first one, which takes the paper
// and orientation its device holds then; the context keeps its state.
// EndDoc and AbortDoc end the painting; the printer side stops a job
// itself. Contexts of other devices give SP_ERROR.
// CDC::Escape answers GETPRINTINGOFFSET on page devices (the printable
// area's offset on the sheet, a POINT in device units) and QUERYESCSUPPORT
// for it.
#pragma once

#include "framework/gdi/Dc.h"

constexpr int QUERYESCSUPPORT = 8;
constexpr int GETPRINTINGOFFSET = 13;
constexpr int SP_ERROR = -1;

int StartDoc(HDC hdc, LPCSTR lpszDocName);
int StartPage(HDC hdc);
int EndPage(HDC hdc);
int EndDoc(HDC hdc);
int AbortDoc(HDC hdc);
