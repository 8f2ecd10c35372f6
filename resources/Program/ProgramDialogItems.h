// The program's dialog templates are written with UTF-8 texts in the
// source; these make the code page 932 templates of them.
#pragma once

#include "framework/core/CodePage.h"
#include "framework/win/ControlDefs.h"
#include "framework/win/DialogItem.h"
#include "framework/win/DialogTemplate.h"
#include "framework/win/WinDefs.h"

#include <initializer_list>

inline CDialogItemTemplate ProgramDialogItem(const char* cls, UINT id, const char* utf8, DWORD style, int x, int y,
                                             int cx, int cy)
{
    return MakeDialogItem(cls, id, Utf8ToCp932(utf8), style, x, y, cx, cy);
}

// In the program's dialog font, 9 points.
inline CDialogTemplate ProgramDialogTemplate(const char* caption, DWORD style, int cx, int cy,
                                             std::initializer_list<CDialogItemTemplate> items)
{
    CDialogTemplate t;
    t.strCaption = Utf8ToCp932(caption);
    t.dwStyle = style;
    t.nPointSize = 9;
    t.cx = cx;
    t.cy = cy;
    t.items = items;
    return t;
}

// The styles most of the program's templates are written with.
namespace ProgramDialogStyles
{
// The id of controls that are never addressed.
constexpr UINT kStatic = 0xFFFF;
constexpr DWORD kDialogStyle = DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU;
constexpr DWORD kPageStyle = DS_SETFONT | WS_CHILD | WS_CAPTION | WS_DISABLED | DS_3DLOOK;
constexpr DWORD kLabel = SS_LEFT;
constexpr DWORD kButton = BS_PUSHBUTTON | WS_TABSTOP;
constexpr DWORD kEdit = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;
constexpr DWORD kRadio = BS_AUTORADIOBUTTON;
constexpr DWORD kFirstRadio = BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP;
constexpr DWORD kCheck = BS_AUTOCHECKBOX | WS_TABSTOP;
constexpr DWORD kGroup = BS_GROUPBOX;
} // namespace ProgramDialogStyles
