// The system's metrics and the non-client metrics (the fonts of captions,
// menus and the status bar), fixed at the classic scheme's values at 96 dpi
// like the system colours, so measured layouts are the same everywhere.
#pragma once

#include "framework/core/ModuleApi.h"
#include "framework/core/Types.h"
#include "framework/gdi/GdiDefs.h"

constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;
constexpr int SM_CXVSCROLL = 2;
constexpr int SM_CYMENU = 15;
constexpr int SM_CXICON = 11;
constexpr int SM_CYICON = 12;
constexpr int SM_CXSMICON = 49;
constexpr int SM_CYSMICON = 50;
constexpr int SM_CXMENUCHECK = 71;
constexpr int SM_CYMENUCHECK = 72;
constexpr int SM_CYCAPTION = 4;
constexpr int SM_CYSMCAPTION = 51;

// Thin borders and the distance a press moves before a drag.
constexpr int SM_CXBORDER = 5;
constexpr int SM_CYBORDER = 6;
constexpr int SM_CXDRAG = 68;
constexpr int SM_CYDRAG = 69;

// The height of a horizontal scroll bar.
constexpr int SM_CYHSCROLL = 3;
// The 3-D edge and the dialog frame.
constexpr int SM_CXDLGFRAME = 7;
constexpr int SM_CYDLGFRAME = 8;
// The sizing border of a resizable window.
constexpr int SM_CXFRAME = 32;
constexpr int SM_CYFRAME = 33;
// The smallest width and height of a window.
constexpr int SM_CXMIN = 28;
constexpr int SM_CYMIN = 29;
// The rectangle round a first click within which a second one is a double click.
constexpr int SM_CXDOUBLECLK = 36;
constexpr int SM_CYDOUBLECLK = 37;
constexpr int SM_CXEDGE = 45;
constexpr int SM_CYEDGE = 46;

// 0 for an index not kept.
TIVANE_MODULE_API int GetSystemMetrics(int nIndex);
// The desktop's double-click time in milliseconds, as Qt reads it.
UINT GetDoubleClickTime();

constexpr UINT SPI_GETNONCLIENTMETRICS = 0x0029;

struct NONCLIENTMETRICS
{
    UINT cbSize;
    int iBorderWidth;
    int iScrollWidth;
    int iScrollHeight;
    int iCaptionWidth;
    int iCaptionHeight;
    LOGFONT lfCaptionFont;
    int iSmCaptionWidth;
    int iSmCaptionHeight;
    LOGFONT lfSmCaptionFont;
    int iMenuWidth;
    int iMenuHeight;
    LOGFONT lfMenuFont;
    LOGFONT lfStatusFont;
    LOGFONT lfMessageFont;
};

// Only SPI_GETNONCLIENTMETRICS and SPI_GETWORKAREA are kept; FALSE for any
// other action or a
// structure of another size.
BOOL SystemParametersInfo(UINT uiAction, UINT uiParam, void* pvParam, UINT fWinIni);

// The screen's area less the desktop's panels (a RECT), in screen coordinates.
constexpr UINT SPI_GETWORKAREA = 0x0030;
// Puts a work area of its own in the place of the screen's (tests, which run
// on a screen without panels); null gives the screen's back.
void AfxSetWorkArea(const RECT* pRect);
